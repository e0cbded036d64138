#pragma once
// The profile controls every mapping sheet shares: a menu of the saved
// profiles (choosing one applies it) and three buttons side by side, to
// delete the profile in force, to save the sheet's choices under a name and
// to reset the sheet to what the file tells.
//
// The menu shows whether the profile in force still holds: once the sheet
// is changed after a profile was applied or saved, "Nouveau" comes back at
// its top and is chosen, deleting is off and saving is on. Saving asks for
// a name in a small sheet of its own (QVProfileNameSheet), which says when
// the name is taken and then offers to replace that profile; deleting asks
// first, unless Option (Alt) is held down.
//
// The bar asks and tells; the sheet does what the signals say, then gives
// the bar its names and state again (reload).

#include "io/sheets/QVNestedPresenter.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>


class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class QVProfileBar : public QWidget
{
    Q_OBJECT
public:
    explicit QVProfileBar(bool withReset, QWidget *parent = nullptr);
    ~QVProfileBar() override;

    // Where the naming sheet and the question show: the window's presenter.
    // A presenter that shows real sheets on the window is not used as it
    // stands (its window is busy with the mapping sheet): the bar then
    // shows them over the mapping sheet itself. Without one, likewise.
    void setPresenter(QVSheetPresenter *presenter);

    // The saved names (in the order to show), the profile in force (empty:
    // none) and whether the sheet changed since it was applied or saved.
    void reload(const QStringList &names, const QString &inForce = QString(), bool changed = false);
    void setResetEnabled(bool enabled);
    // The profile chosen in the menu; empty for "Nouveau".
    QString currentName() const;
    bool isChanged() const { return mChanged; }

    // What the buttons do, for the buttons and for tests.
    void askToSave();
    void askToDelete();

signals:
    void applyRequested(const QString &name);
    void saveRequested(const QString &name);
    void deleteRequested(const QString &name);
    void resetRequested();

private:
    QVSheetPresenter &presenter();

    QComboBox *mProfiles = nullptr;
    QToolButton *mDelete = nullptr;
    QToolButton *mSave = nullptr;
    QToolButton *mReset = nullptr;
    QStringList mNames;
    QString mInForce;
    bool mChanged = false;
    QVNestedPresenter mPresenter;
};

// The small sheet that names a profile: the name, a line that says when it
// is taken, and a button that saves ("Enregistrer") or replaces
// ("Remplacer"), off while the name is blank.
class QVProfileNameSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVProfileNameSheet";

    QVProfileNameSheet(const QString &name, const QStringList &taken, QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *nameField() const { return mName; }

private:
    void validate();

    QStringList mTaken;
    QLineEdit *mName = nullptr;
    QLabel *mMessage = nullptr;
    QPushButton *mSaveButton = nullptr;
};
