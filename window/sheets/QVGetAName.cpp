/*
 * Asks for a name, or for a width when the request's kind says so, and judges the text at each
 * keystroke. testNameWithString is the centre: it gets a state from validate, stores it, and sets
 * the error line, the OK button's label and state, and the button that Return presses. The
 * constructor builds every widget before its first call, because that call touches them all.
 */
#include "window/sheets/QVGetAName.h"

#include "values/gui/QVWindowAdditions.h"
#include "window/sheets/QVSheetSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using QVSheetSupport::text;
using State = QVNameValidation::State;

QVGetAName::QVGetAName(const Request &request, QWidget *parent) : QDialog(parent), mRequest(request)
{
    setObjectName(QStringLiteral("QVGetAName"));
    // The label is settled once here, because testNameWithString puts it back whenever the button
    // stops offering to replace.
    if (mRequest.okButtonLabel.isEmpty())
        mRequest.okButtonLabel = text("D'accord");
    mMessageField = new QLabel(mRequest.message, this);
    mMessageField->setObjectName(QStringLiteral("messageField"));
    mNameField = new QLineEdit(this);
    mNameField->setObjectName(QStringLiteral("nameField"));
    mNameField->setMinimumWidth(260);
    mErrorField = new QLabel(this);
    mErrorField->setObjectName(QStringLiteral("errorField"));
    mErrorField->setWordWrap(true);
    QPalette error = mErrorField->palette();
    error.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    mErrorField->setPalette(error);
    QDialogButtonBox *buttons = QVSheetSupport::okCancelButtons(this, mRequest.okButtonLabel);
    mOkButton = buttons->findChild<QPushButton *>(QStringLiteral("okButton"));
    mCancelButton = buttons->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    mLayout = new QVBoxLayout(this);
    mLayout->addWidget(mMessageField);
    mLayout->addWidget(mNameField);
    mLayout->addWidget(mErrorField);
    mLayout->addWidget(buttons);
    // textEdited is emitted for the user's typing but not for setText, so the default name below
    // has to be tested by an explicit call.
    connect(mNameField, &QLineEdit::textEdited, this, &QVGetAName::testNameWithString);
    mNameField->setText(mRequest.defaultName);
    testNameWithString(mRequest.defaultName);
    // The default name is selected whole, so that typing replaces it.
    mNameField->selectAll();
}

QString QVGetAName::name() const
{
    return mNameField->text();
}

// Holds no value when the text is not an accepted width. It reads the field directly, whatever the
// kind of the request.
std::optional<int> QVGetAName::width() const
{
    return QVNameValidation::widthFromText(mNameField->text());
}

void QVGetAName::addAccessory(QWidget *widget)
{
    // Under the error line, above the buttons.
    mLayout->insertWidget(mLayout->count() - 1, widget);
}

// For a width, blank text is tested first so that it counts as empty and not as refused: clearing
// the field shows no error, while 12 gives the message about limits.
QVNameValidation::State QVGetAName::validate(const QString &typed) const
{
    if (mRequest.kind == Kind::Width) {
        // The whole-number field: a width from 40 to 5,000 or nothing.
        return typed.trimmed().isEmpty()                ? State::Empty
               : QVNameValidation::widthFromText(typed) ? State::Valid
                                                        : State::Refused;
    }
    return QVNameValidation::testName(typed, mRequest.forbiddenNames, mRequest.reservedNames);
}

void QVGetAName::testNameWithString(const QString &typed)
{
    mState = validate(typed);
    const bool used = mState == State::Used;
    mOkButton->setText(used ? text(QVNameValidation::kReplaceTitle) : mRequest.okButtonLabel);
    // Replacing is what Return must not do by surprise: it answers Cancel.
    mOkButton->setDefault(!used);
    // The automatic default is switched along with the default, since an auto-default button would
    // become the default again on getting the focus.
    mOkButton->setAutoDefault(!used);
    mCancelButton->setDefault(used);
    mCancelButton->setAutoDefault(used);
    switch (mState) {
    // A used name is still accepted: OK stays enabled under its replace label, so replacing takes
    // a deliberate press of that button.
    case State::Used:
        mErrorField->setText(text(QVNameValidation::kUsedMessage));
        mOkButton->setEnabled(true);
        break;
    case State::Reserved:
        mErrorField->setText(text(QVNameValidation::kReservedMessage));
        mOkButton->setEnabled(false);
        break;
    case State::Refused:
        mErrorField->setText(text("Largeur_Hors_Limites"));
        mOkButton->setEnabled(false);
        break;
    case State::Valid:
        mErrorField->clear();
        mOkButton->setEnabled(true);
        break;
    // Nothing usable has been typed yet, so OK is disabled without an error message.
    case State::Empty:
    case State::NoContent:
        mErrorField->clear();
        mOkButton->setEnabled(false);
        break;
    }
    // A message wraps within the sheet, which grows to show it whole.
    if (!mErrorField->text().isEmpty())
        QVWindowAdditions::growToFitContents(this);
}
