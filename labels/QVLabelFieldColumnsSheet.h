#pragma once
// The sheet that points the fields of a label design that name no column
// of the list at columns the person picks: one pop-up of the list's columns
// for each such field, "Aucune colonne" first. A window-modal dialog opened
// with open() through the document's presenter; its end hands the chosen
// column identifier of each field's title (fields left on "Aucune colonne"
// are not in it) and whether OK was chosen.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QVList;
class QVSheetPresenter;

class QVLabelFieldColumnsSheet : public QDialog
{
    Q_OBJECT
public:
    // The fields' titles, in order; the columns the list offers, by title.
    QVLabelFieldColumnsSheet(const QStringList &fields, const QVList &list, QWidget *parent = nullptr);

    // The pop-up of a field (tests choose in it as the person does).
    QComboBox *columnPopUp(const QString &field) const;
    // Field title → chosen column identifier.
    QHash<QString, QString> choices() const;

    static QVLabelFieldColumnsSheet *
    getSheetForWindow(QWidget *window, QVSheetPresenter &presenter, const QStringList &fields,
                      const QVList &list,
                      std::function<void(const QHash<QString, QString> &, bool accepted)> ended);

private:
    QStringList mFields;
    QList<QComboBox *> mPopUps;
};
