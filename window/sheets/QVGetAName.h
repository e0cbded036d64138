#pragma once
// The name-entry sheet: one name (or, for the column width, a whole number
// of points), tested while it is typed. An empty name, a reserved one or a
// width out of range disables OK with the reason; a name already used turns
// OK into "Remplacer" and makes Return answer Cancel.
#include "document/QVNameValidation.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class QVGetAName : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        Name,
        Width // a whole number of points, 40 to 5,000
    };
    struct Request
    {
        QString message;
        QString okButtonLabel;
        QString defaultName;
        QStringList forbiddenNames; // used: replacing them is confirmed
        QStringList reservedNames;  // refused
        // The message while the name goes into the program's own
        // collection (a design sheet); empty: the styles' one.
        QString builtInMessage;
        Kind kind = Kind::Name;
    };

    explicit QVGetAName(const Request &request, QWidget *parent = nullptr);

    // Tests the text as the user typed it; the buttons and the error text
    // follow.
    void testNameWithString(const QString &text);
    // Tests the field's present text again (a check box of a subclass changed).
    void testNameAgain() { testNameWithString(name()); }
    QVNameValidation::State state() const { return mState; }
    QString name() const;
    // The width typed, for the width sheet.
    std::optional<int> width() const;

    QLineEdit *nameField() const { return mNameField; }
    QLabel *messageField() const { return mMessageField; }
    QLabel *errorField() const { return mErrorField; }
    QPushButton *okButton() const { return mOkButton; }
    QPushButton *cancelButton() const { return mCancelButton; }

protected:
    // What the typed text gives; the task and design sheets add their rules.
    virtual QVNameValidation::State validate(const QString &text) const;
    // Puts a widget of a subclass under the name, above the buttons.
    void addAccessory(QWidget *widget);
    const Request &request() const { return mRequest; }
    // The OK button's title when the name is not a replacement.
    void setOkButtonLabel(const QString &label) { mRequest.okButtonLabel = label; }

private:
    Request mRequest;
    QVNameValidation::State mState = QVNameValidation::State::Empty;
    QLineEdit *mNameField;
    QLabel *mMessageField;
    QLabel *mErrorField;
    QPushButton *mOkButton;
    QPushButton *mCancelButton;
    QVBoxLayout *mLayout;
};
