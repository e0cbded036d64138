/*
 * Shows a sheet's profiles by name and turns the user's clicks into signals; it stores and deletes
 * no profile itself. The owner describes the state through reload, which rebuilds the pop-up and
 * sets the delete and save buttons. The names and the profile in force kept by reload feed the
 * naming sheet, which gives back a trimmed name and tells when it would replace a profile.
 * Questions go through a presenter and are answered in a callback, so the bar may be gone by then.
 */
#include "io/sheets/QVProfileBar.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/gui/QVKeyState.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

QToolButton *segment(QWidget *parent, const char *name, const QString &symbol, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(symbol);
    button->setToolTip(tip);
    button->setAutoRaise(false);
    return button;
}

} // namespace

QVProfileBar::QVProfileBar(bool withReset, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text("Import_Profil"), this));
    mProfiles = new QComboBox(this);
    mProfiles->setObjectName(QStringLiteral("profiles"));
    mProfiles->setMinimumContentsLength(14);
    row->addWidget(mProfiles, 1);
    // The three segments, side by side as one control.
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    mDelete = segment(this, "deleteProfile", QStringLiteral("\u2212"), text("Import_Profil_Supprimer"));
    mSave = segment(this, "saveProfile", QStringLiteral("+"), text("Import_Profil_Enregistrer"));
    segments->addWidget(mDelete);
    segments->addWidget(mSave);
    if (withReset) {
        mReset = segment(this, "resetProfile", QStringLiteral("\u21BA"), text("Import_Profil_Retablir"));
        // Stays off until the owner calls setResetEnabled; reload does not touch it.
        mReset->setEnabled(false);
        segments->addWidget(mReset);
        connect(mReset, &QToolButton::clicked, this, &QVProfileBar::resetRequested);
    }
    row->addLayout(segments);
    reload({});

    // The activated signal comes from the user's choice only, so the index set in reload asks for
    // nothing. Nouveau carries no data and is dropped here.
    connect(mProfiles, &QComboBox::activated, this, [this](int index) {
        const QVariant name = mProfiles->itemData(index);
        if (name.isValid())
            emit applyRequested(name.toString());
    });
    connect(mSave, &QToolButton::clicked, this, &QVProfileBar::askToSave);
    connect(mDelete, &QToolButton::clicked, this, &QVProfileBar::askToDelete);
}

QVProfileBar::~QVProfileBar() = default;

void QVProfileBar::setPresenter(QVSheetPresenter *presenter)
{
    mPresenter.setPresenter(presenter);
}

// The presenter that shows real sheets is created once, over the window found at that first call,
// so the bar must already sit in its sheet when it first asks a question.
QVSheetPresenter &QVProfileBar::presenter()
{
    return mPresenter.over(window());
}

void QVProfileBar::reload(const QStringList &names, const QString &inForce, bool changed)
{
    mNames = names;
    mInForce = inForce;
    mChanged = changed;
    mProfiles->clear();
    // With names A and B and A in force unchanged, the pop-up holds A and B, shows A and allows
    // deletion. Once changed, Nouveau comes before them and is shown, deletion is off and saving
    // is on. A name in force that is not among the names also falls back to Nouveau.
    const bool holds = !inForce.isEmpty() && !changed && names.contains(inForce);
    if (!holds) {
        // "Nouveau": the sheet's choices, under no name yet.
        mProfiles->addItem(text("Nouveau"));
        if (!names.isEmpty())
            mProfiles->insertSeparator(1);
    }
    for (const QString &name : names)
        mProfiles->addItem(name, name);
    mProfiles->setCurrentIndex(holds ? mProfiles->findData(inForce) : 0);
    mDelete->setEnabled(holds);
    mSave->setEnabled(changed);
}

void QVProfileBar::setResetEnabled(bool enabled)
{
    if (mReset)
        mReset->setEnabled(enabled);
}

// Nouveau has no data, which converts to an empty string; askToDelete takes that as nothing to
// delete.
QString QVProfileBar::currentName() const
{
    return mProfiles->currentData().toString();
}

void QVProfileBar::askToSave()
{
    // The profile in force is proposed even after a change, when the pop-up shows Nouveau, so
    // saving over it needs no typing.
    auto *sheet = new QVProfileNameSheet(mInForce.isEmpty() ? text("QVImport_Scenario_Sans_Titre") : mInForce,
                                         mNames, window());
    QPointer<QVProfileBar> self(this);
    presenter().beginSheet(sheet, [self, sheet](int result) {
        // The name is read before the sheet is released, which happens whatever the answer and
        // even when the bar is gone; only the signal depends on the bar.
        const QString name = sheet->name();
        sheet->deleteLater();
        if (self && result == QDialog::Accepted && !name.isEmpty())
            emit self->saveRequested(name);
    });
}

void QVProfileBar::askToDelete()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // Option deletes at once, as the user who holds it means.
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        emit deleteRequested(name);
        return;
    }
    // Only this answer deletes; with any other the callback ends without a signal.
    constexpr int kDelete = 0;
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning, QLatin1String(QVAlert::kApplicationAlertTitle),
        qvFormat(text("Confirmez-vous la suppression du profil '%@' ?"), {name}), text("Annuler"), text("Supprimer"));
    QPointer<QVProfileBar> self(this);
    presenter().beginAlert(alert, [self, name](int answer) {
        if (self && answer == kDelete)
            emit self->deleteRequested(name);
    });
}

// ---- the naming sheet

QVProfileNameSheet::QVProfileNameSheet(const QString &name, const QStringList &taken, QWidget *parent)
    : QDialog(parent), mTaken(taken)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(text("Import_Profil_Nom"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Import_Profil_Nom"), this));
    mName = new QLineEdit(name, this);
    mName->setObjectName(QStringLiteral("profileName"));
    mName->selectAll();
    layout->addWidget(mName);
    mMessage = new QLabel(this);
    mMessage->setObjectName(QStringLiteral("profileMessage"));
    layout->addWidget(mMessage);
    auto *buttons = new QDialogButtonBox(this);
    mSaveButton = buttons->addButton(text("Enregistrer"), QDialogButtonBox::AcceptRole);
    mSaveButton->setObjectName(QStringLiteral("profileSave"));
    mSaveButton->setDefault(true);
    buttons->addButton(text("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (mSaveButton->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(mName, &QLineEdit::textChanged, this, &QVProfileNameSheet::validate);
    // No textChanged comes for the text given to the line edit's constructor, so the first state
    // is set here, once the message and the button exist.
    validate();
}

QString QVProfileNameSheet::name() const
{
    // Spaces at the ends do not count, and spaces alone make an empty name, which validate
    // refuses.
    return mName->text().trimmed();
}

// A taken name does not block: the button becomes Remplacer and stays enabled. The taken names
// include the profile in force, so saving changes to A opens with Remplacer, while a lower-case a
// counts as a new name because the comparison is case-sensitive.
void QVProfileNameSheet::validate()
{
    const QString typed = name();
    if (typed.isEmpty()) {
        mMessage->clear();
        mSaveButton->setText(text("Enregistrer"));
        mSaveButton->setEnabled(false);
        return;
    }
    const bool taken = mTaken.contains(typed);
    mMessage->setText(taken ? text("Ce profil existe deja.") : QString());
    mSaveButton->setText(text(taken ? "Remplacer" : "Enregistrer"));
    mSaveButton->setEnabled(true);
}
