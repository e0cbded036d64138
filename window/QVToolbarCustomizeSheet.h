#pragma once
// The sheet that customises the document toolbar: the items to show, ticked
// and dragged into order, how they show and their size, and a button that
// brings the default set back. It edits a QVToolbarConfiguration and
// nothing else; the caller saves it when the sheet is accepted.
#include "window/QVToolbarConfiguration.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;

class QVToolbarCustomizeSheet : public QDialog
{
    Q_OBJECT
public:
    // `title` gives the shown name of an item identifier.
    QVToolbarCustomizeSheet(const QVToolbarConfiguration &configuration,
                            std::function<QString(const QString &identifier)> title, QWidget *parent);

    QVToolbarConfiguration configuration() const;
    void setConfiguration(const QVToolbarConfiguration &configuration);
    QListWidget &itemList() const { return *mList; }

private:
    void addRow(const QString &identifier, bool checked);

    std::function<QString(const QString &)> mTitle;
    QListWidget *mList;
    QComboBox *mShow;
    QCheckBox *mSmall;
};
