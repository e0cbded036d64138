#pragma once
// The row of profile controls the mapping sheets share: the saved profiles
// (choosing one applies it), a name for a new one, and the buttons that
// save and delete, with a reset button for the sheets that have one. The
// sheet does what the signals ask and then reloads the names.

#include <QWidget>

class QComboBox;
class QLineEdit;

class QVProfileBar : public QWidget
{
    Q_OBJECT
public:
    explicit QVProfileBar(bool withReset, QWidget *parent = nullptr);

    // The names in the menu, after "no profile"; `current` selected.
    void reload(const QStringList &names, const QString &current = QString());
    // The profile chosen; empty for none.
    QString currentName() const;

signals:
    void applyRequested(const QString &name);
    void saveRequested(const QString &name);
    void deleteRequested(const QString &name);
    void resetRequested();

private:
    QComboBox *mProfiles = nullptr;
    QLineEdit *mName = nullptr;
};
