/*
 * Runs the sheets that collect what saving a template needs: one for name, folder and row data,
 * with a nested sheet for a new folder, and one for a comment and a password. Each show function
 * hands a new sheet to a presenter, whose callback leads to sheetDidEnd(); this completes the
 * sheet's own copy of the info, calls the owner and schedules the deletion. In the save sheet,
 * changes of name or family end in validateModelSaveButton(), and item 0 of the folder pop-up
 * records the chosen family. The template itself is not written here; only a new folder is
 * created.
 */
#include "services/QVModelSaveWindow.h"

#include "controls/QVTextViewHTML.h"
#include "graphics/QVLabelTextLayout.h"
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "platform/QVFileManager.h"
#include "services/QVModel.h"
#include "services/QVPersonalModels.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowAdditions.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using QVLocalized::text;
using QVStringAdditions::trimBlanks;

namespace {

QLabel *modelSaveErrorLabel()
{
    // Made without a parent: the layout it joins brings it under the dialog, which then owns it.
    // showError() relies on this to reach the sheet through window().
    auto *label = new QLabel;
    label->setWordWrap(true);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    label->setPalette(red);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.92);
    label->setFont(small);
    return label;
}

// A refusal wraps within the sheet, which grows to show all of its lines.
void showError(QLabel *label, const QString &message)
{
    label->setText(message);
    QVWindowAdditions::growToFitContents(label->window());
}

// Callers take an empty result as a failure and read the reason from error if they passed one.
QString modelSavePersonalFolder(QVError *error = nullptr)
{
    return QVFileManager::sharedManager().personalModelFolderPath(0, error);
}

} // namespace

bool QVModelSaveWindow::isAcceptableName(const QString &name)
{
    const QString trimmed = trimBlanks(name);
    return !trimmed.isEmpty() && QVFileManager::isValidFamilyName(trimmed);
}

// Builds the file path for a name, with an empty string as the one sign of refusal. For the folder
// "/m", the name " Devis " gives "/m/Devis." plus the extension in the top family, and
// "/m/Ventes/Devis." plus the extension in the family "Ventes".
QString QVModelSaveWindow::modelPath(const QString &folder, const QString &family, const QString &name)
{
    const QString trimmed = trimBlanks(name);
    if (folder.isEmpty() || !isAcceptableName(trimmed))
        return QString();
    // The top family's key is not a folder name, so it is exempt from this test and adds no part
    // to the path.
    if (family != QVModel::kTopFamily && !QVFileManager::isValidFamilyName(family))
        return QString();
    QDir dir(folder);
    // Base and path are both cleaned before they are compared, so ".." parts are resolved first.
    // The slash added to base in the comparison keeps "/m2/Devis" from passing as inside "/m".
    const QString base = QDir::cleanPath(dir.absolutePath());
    const QString path =
        QDir::cleanPath((family == QVModel::kTopFamily ? base : base + QLatin1Char('/') + family) +
                        QLatin1Char('/') + trimmed + QLatin1Char('.') + QLatin1String(kModelExtension));
    // Only a file inside the personal folder.
    if (!path.startsWith(base + QLatin1Char('/')))
        return QString();
    return path;
}

QVModelSaveWindow *QVModelSaveWindow::showModelSaveWindow(QWidget *parent, QVSheetPresenter &presenter,
                                                          const QVModelSaveInfo &info, Ended ended)
{
    auto *sheet = new QVModelSaveWindow(parent, presenter, info, std::move(ended));
    // The sheet can be destroyed, with its parent for instance, before the presenter reports an
    // end; the QPointer then turns the callback into nothing. The pointer returned must not be
    // used once the sheet has ended, since sheetDidEnd() schedules its deletion.
    QPointer<QVModelSaveWindow> self(sheet);
    presenter.beginSheet(sheet, [self](int code) {
        if (self)
            self->sheetDidEnd(code);
    });
    return sheet;
}

QVModelSaveWindow::QVModelSaveWindow(QWidget *parent, QVSheetPresenter &presenter,
                                     const QVModelSaveInfo &info, Ended ended)
    : QDialog(parent), mPresenter(presenter), mInfo(info), mEnded(std::move(ended))
{
    setObjectName(QStringLiteral("QVModelSaveWindow"));
    setWindowTitle(text("QVModelSave_Title"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    auto *form = new QFormLayout;
    mModelName = new QLineEdit;
    mModelName->setObjectName(QStringLiteral("modelName"));
    mModelName->setMinimumWidth(260);
    form->addRow(text("QVModelSave_Name"), mModelName);
    mModelErrorTextField = modelSaveErrorLabel();
    mModelErrorTextField->setObjectName(QStringLiteral("modelError"));
    form->addRow(QString(), mModelErrorTextField);
    mModelFolderPopUpButton = new QComboBox;
    mModelFolderPopUpButton->setObjectName(QStringLiteral("modelFolder"));
    form->addRow(text("QVModelSave_Folder"), mModelFolderPopUpButton);
    layout->addLayout(form);
    mModelDataButton = new QCheckBox(text("QVModelSave_Keep_Rows"));
    mModelDataButton->setObjectName(QStringLiteral("modelData"));
    layout->addWidget(mModelDataButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(text("Annuler"));
    // In a QDialog an auto-default button that has the focus answers Return. Turning this off
    // leaves Return to the save button.
    cancel->setAutoDefault(false);
    mModelSaveButton = new QPushButton(text("Enregistrer"));
    mModelSaveButton->setObjectName(QStringLiteral("modelSave"));
    mModelSaveButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(mModelSaveButton);
    layout->addLayout(buttons);

    // The controls have to exist by now, as setText() below already sets off a validation. The
    // pop-up is still empty at that moment, a case chosenFamily() answers with the top family.
    connect(mModelName, &QLineEdit::textChanged, this, &QVModelSaveWindow::validateModelSaveButton);
    // activated comes from the user's choice and not from setCurrentIndex(), so rebuilding the
    // pop-up in this handler does not call it again. "Nouveau..." is recognised by being the one
    // selectable item without data.
    connect(mModelFolderPopUpButton, &QComboBox::activated, this, [this](int index) {
        const QVariant family = mModelFolderPopUpButton->itemData(index);
        if (!family.isValid()) {
            // "Nouveau...": the choice stays as it was while the folder is named.
            mModelFolderPopUpButton->setCurrentIndex(0);
            showCreateFolderWindow();
            return;
        }
        modelUpdateFolderPopUpButton(family.toString());
        validateModelSaveButton();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mModelSaveButton, &QPushButton::clicked, this, &QDialog::accept);

    mModelName->setText(mInfo.modelName);
    modelUpdateFolderPopUpButton(QVModel::kTopFamily);
    // Needed although setText() can validate too: an empty name put into an empty field changes
    // nothing and sends no signal.
    validateModelSaveButton();
    // If the rows cannot be saved, the box is greyed and also unticked whatever dataSave says, so
    // sheetDidEnd() reads false from it.
    mModelDataButton->setEnabled(mInfo.dataSavable);
    mModelDataButton->setChecked(mInfo.dataSavable && mInfo.dataSave);
}

QVModelSaveWindow::~QVModelSaveWindow() = default;

// If the caller's presenter is a QVWindowSheetPresenter, the nested sheet gets another one made
// for this window; any other kind of presenter is shared. The own presenter is made on first use
// and kept for later openings.
QVSheetPresenter &QVModelSaveWindow::folderPresenter()
{
    if (!dynamic_cast<QVWindowSheetPresenter *>(&mPresenter))
        return mPresenter;
    if (!mOwnPresenter)
        mOwnPresenter = std::make_unique<QVWindowSheetPresenter>(this);
    return *mOwnPresenter;
}

// Reads item 0 and not the current index, since the pop-up keeps the choice there. Without a
// personal folder item 0 is a separator that has no data, and the answer is the top family.
QString QVModelSaveWindow::chosenFamily() const
{
    if (mModelFolderPopUpButton->count() == 0)
        return QVModel::kTopFamily;
    const QVariant family = mModelFolderPopUpButton->itemData(0);
    return family.isValid() ? family.toString() : QVModel::kTopFamily;
}

// Brings the button and the message in line with the typed name, the chosen family and the disk.
// An empty name disables saving without a complaint. A file that exists is no refusal: the button
// stays enabled and reads "Remplacer".
void QVModelSaveWindow::validateModelSaveButton()
{
    const QString name = trimBlanks(mModelName->text());
    if (name.isEmpty()) {
        mModelSaveButton->setText(text("Enregistrer"));
        mModelSaveButton->setEnabled(false);
        mModelErrorTextField->clear();
        return;
    }
    // The folder is tested by itself first. modelPath() answers a missing folder with the same
    // empty string as a bad name, and the message would then blame the name.
    QVError error;
    const QString folder = modelSavePersonalFolder(&error);
    if (folder.isEmpty()) {
        showError(mModelErrorTextField, error.localizedDescription());
        mModelSaveButton->setEnabled(false);
        return;
    }
    const QString path = modelPath(folder, chosenFamily(), name);
    if (path.isEmpty()) {
        showError(mModelErrorTextField, text("QVModelSave_Invalid_Name"));
        mModelSaveButton->setText(text("Enregistrer"));
        mModelSaveButton->setEnabled(false);
        return;
    }
    if (QFileInfo::exists(path)) {
        showError(mModelErrorTextField, text("Ce modele existe deja."));
        mModelSaveButton->setText(text("Remplacer"));
    } else {
        mModelErrorTextField->clear();
        mModelSaveButton->setText(text("Enregistrer"));
    }
    mModelSaveButton->setEnabled(true);
}

// Rebuilds the pop-up as chosen family, separator, top folder, other folders, separator,
// "Nouveau...". With the folders "Devis" and "Ventes" and the family "Ventes", these are items 0
// to 6; findData() gives 4, and item 0 takes over that item's title and data while the list below
// stays complete.
void QVModelSaveWindow::modelUpdateFolderPopUpButton(const QString &family)
{
    mUpdating = true;
    mModelFolderPopUpButton->clear();
    const QString folder = modelSavePersonalFolder();
    QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);
    const QString topTitle = folder.isEmpty() ? QString() : QVFileManager::displayNameAtPath(folder);
    if (!folder.isEmpty())
        mModelFolderPopUpButton->addItem(folderIcon, topTitle, QVModel::kTopFamily);
    const std::optional<QStringList> families = QVPersonalModels::sharedManager().familiesFolders();
    QStringList others;
    if (families)
        for (const QString &name : *families)
            if (name != QVModel::kTopFamily)
                others.append(name);
    // Same order as in the family outline: by folded case, then by code units for names that
    // differ in case alone.
    std::sort(others.begin(), others.end(), [](const QString &a, const QString &b) {
        const int folded = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
        return folded != 0 ? folded < 0 : a < b;
    });
    // Without other folders, item 0 already shows the only choice and the list below it is left
    // out.
    if (!folder.isEmpty() && !others.isEmpty()) {
        mModelFolderPopUpButton->insertSeparator(mModelFolderPopUpButton->count());
        mModelFolderPopUpButton->addItem(folderIcon, topTitle, QVModel::kTopFamily);
        for (const QString &name : std::as_const(others))
            mModelFolderPopUpButton->addItem(folderIcon, name, name);
    }
    mModelFolderPopUpButton->insertSeparator(mModelFolderPopUpButton->count());
    mModelFolderPopUpButton->addItem(text("Nouveau..."));
    // Item 0 shows the chosen family.
    if (family != QVModel::kTopFamily && mModelFolderPopUpButton->count() > 0) {
        const int found = mModelFolderPopUpButton->findData(family);
        // Item 0 still holds the top family's key here, so a match lies above 0. For a folder that
        // is not listed findData() gives -1, and the top family stays chosen.
        if (found > 0) {
            mModelFolderPopUpButton->setItemText(0, mModelFolderPopUpButton->itemText(found));
            mModelFolderPopUpButton->setItemData(0, family);
        }
    }
    mModelFolderPopUpButton->setCurrentIndex(0);
    mUpdating = false;
}

void QVModelSaveWindow::showCreateFolderWindow()
{
    // Built once as a child of this sheet and used again; later openings only reset the name and
    // its checks.
    if (!mFolderWindow) {
        mFolderWindow = new QDialog(this);
        mFolderWindow->setObjectName(QStringLiteral("QVModelSaveFolderWindow"));
        mFolderWindow->setWindowTitle(text("QVModelSave_New_Folder"));
        mFolderWindow->setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(mFolderWindow);
        auto *form = new QFormLayout;
        mFolderName = new QLineEdit;
        mFolderName->setObjectName(QStringLiteral("folderName"));
        mFolderName->setMinimumWidth(220);
        form->addRow(text("QVModelSave_Folder_Name"), mFolderName);
        mFolderErrorTextField = modelSaveErrorLabel();
        mFolderErrorTextField->setObjectName(QStringLiteral("folderError"));
        form->addRow(QString(), mFolderErrorTextField);
        layout->addLayout(form);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(text("Annuler"));
        cancel->setAutoDefault(false);
        mFolderCreateButton = new QPushButton(text("QVModelSave_Create"));
        mFolderCreateButton->setObjectName(QStringLiteral("folderCreate"));
        mFolderCreateButton->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(mFolderCreateButton);
        layout->addLayout(buttons);
        connect(mFolderName, &QLineEdit::textChanged, this, [this] {
            const QString name = trimBlanks(mFolderName->text());
            const std::optional<QStringList> families = QVPersonalModels::sharedManager().familiesFolders();
            // A blank name disables the button silently, while a malformed or existing one also
            // says why. The checks run in this order, so only a well-formed name is looked up
            // among the folders.
            if (name.isEmpty()) {
                mFolderErrorTextField->clear();
                mFolderCreateButton->setEnabled(false);
            } else if (!QVFileManager::isValidFamilyName(name)) {
                showError(mFolderErrorTextField, text("QVModelSave_Invalid_Name"));
                mFolderCreateButton->setEnabled(false);
            } else if (families && families->contains(name)) {
                showError(mFolderErrorTextField, text("Ce dossier existe deja."));
                mFolderCreateButton->setEnabled(false);
            } else {
                mFolderErrorTextField->clear();
                mFolderCreateButton->setEnabled(true);
            }
        });
        connect(cancel, &QPushButton::clicked, mFolderWindow, &QDialog::reject);
        connect(mFolderCreateButton, &QPushButton::clicked, mFolderWindow, &QDialog::accept);
    }
    mFolderName->setText(text("Dossier sans titre"));
    // setText() sends no signal if the text is unchanged, as on a second opening after the
    // proposed name was accepted. Sending it by hand repeats the checks, so a proposed name that
    // has become a folder in the meantime is refused.
    emit mFolderName->textChanged(mFolderName->text());
    mFolderName->selectAll();
    const QString before = chosenFamily();
    QPointer<QVModelSaveWindow> self(this);
    // The folder sheet is hidden and not deleted when it closes, so its field can still be read in
    // the callback. Cancelling rebuilds the pop-up around the family noted before the sheet
    // opened.
    folderPresenter().beginSheet(mFolderWindow, [self, before](int result) {
        if (!self)
            return;
        if (result == QDialog::Accepted)
            self->createModelFamily(self->mFolderName->text());
        else
            self->modelUpdateFolderPopUpButton(before);
    });
}

void QVModelSaveWindow::createModelFamily(const QString &typed)
{
    const QString name = trimBlanks(typed);
    QVError error;
    if (!QVFileManager::sharedManager().personalModelCreateFamily(name, &error)) {
        // chosenFamily() is evaluated before the call empties the pop-up, so the former choice
        // survives. No validation follows, because it would replace the error shown next.
        modelUpdateFolderPopUpButton(chosenFamily());
        showError(mModelErrorTextField,
                  error.isNull() ? text("QVModelSave_Invalid_Name") : error.localizedDescription());
        return;
    }
    // The pop-up goes first, since the validation reads the family from its item 0.
    modelUpdateFolderPopUpButton(name);
    validateModelSaveButton();
}

// Only acceptance changes mInfo. The path is worked out again from folder, family and name, and is
// empty if the folder cannot be had by then. The typed name reaches the owner only as part of this
// path.
void QVModelSaveWindow::sheetDidEnd(int code)
{
    int result = code == QDialog::Accepted ? 1 : 0;
    if (result == 1) {
        const QString folder = modelSavePersonalFolder();
        mInfo.filePath = modelPath(folder, chosenFamily(), mModelName->text());
        mInfo.dataSave = mModelDataButton->isChecked();
    }
    if (mEnded)
        mEnded(result, mInfo);
    // Deferred because this runs inside the presenter's callback, possibly within a signal of the
    // sheet itself; a direct delete could remove the object while its code is still running.
    deleteLater();
}

// ---- the comment sheet

QVModelCommentWindow *QVModelCommentWindow::showModelCommentWindow(QWidget *parent,
                                                                   QVSheetPresenter &presenter,
                                                                   const QVModelSaveInfo &info, Ended ended)
{
    // Lives and ends like the save sheet, but is not given the presenter, as it opens no sheet of
    // its own.
    auto *sheet = new QVModelCommentWindow(parent, info, std::move(ended));
    QPointer<QVModelCommentWindow> self(sheet);
    presenter.beginSheet(sheet, [self](int code) {
        if (self)
            self->sheetDidEnd(code);
    });
    return sheet;
}

QVModelCommentWindow::QVModelCommentWindow(QWidget *parent, const QVModelSaveInfo &info, Ended ended)
    : QDialog(parent), mInfo(info), mEnded(std::move(ended))
{
    setObjectName(QStringLiteral("QVModelCommentWindow"));
    setWindowTitle(text("QVModelComment_Title"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("QVModelComment_Comment")));
    // The comment is rich text the user types; its links stay clickable.
    mCommentTextView = new QVTextViewHTML;
    mCommentTextView->setObjectName(QStringLiteral("comment"));
    mCommentTextView->setReadOnly(false);
    mCommentTextView->setUndoRedoEnabled(true);
    mCommentTextView->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
    // The temporary document takes the view's font before the text goes in, so that text without a
    // font of its own looks like typed text. Clearing the undo stacks afterwards keeps Undo from
    // taking the loaded comment away.
    if (mInfo.comment && !mInfo.comment->string.isEmpty()) {
        QTextDocument rich;
        rich.setDefaultFont(mCommentTextView->document()->defaultFont());
        QVLabelTextLayout::setDocumentText(rich, *mInfo.comment);
        mCommentTextView->setContentWithAttributedString(rich);
        mCommentTextView->document()->clearUndoRedoStacks();
    }
    mCommentTextView->setMinimumSize(360, 140);
    layout->addWidget(mCommentTextView, 1);
    auto *passwordRow = new QHBoxLayout;
    mPasswordButton = new QCheckBox(text("QVModelComment_Password"));
    mPasswordButton->setObjectName(QStringLiteral("passwordButton"));
    mPasswordTextField = new QLineEdit;
    mPasswordTextField->setObjectName(QStringLiteral("password"));
    mPasswordTextField->setEchoMode(QLineEdit::Password);
    // Matches the box, which starts unticked; passwordButtonAction() enables the field once it is
    // ticked.
    mPasswordTextField->setEnabled(false);
    passwordRow->addWidget(mPasswordButton);
    passwordRow->addWidget(mPasswordTextField, 1);
    layout->addLayout(passwordRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(text("Annuler"));
    cancel->setAutoDefault(false);
    mOKButton = new QPushButton(text("D'accord"));
    mOKButton->setObjectName(QStringLiteral("ok"));
    mOKButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(mOKButton);
    layout->addLayout(buttons);
    // clicked answers the user and not setChecked(), so code that ticks the box has to call
    // passwordButtonAction() as well.
    connect(mPasswordButton, &QCheckBox::clicked, this, &QVModelCommentWindow::passwordButtonAction);
    connect(mPasswordTextField, &QLineEdit::textChanged, this, &QVModelCommentWindow::controlTextDidChange);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mOKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void QVModelCommentWindow::passwordButtonAction()
{
    const bool on = mPasswordButton->isChecked();
    mPasswordTextField->setEnabled(on);
    if (on)
        mPasswordTextField->setFocus(Qt::OtherFocusReason);
    // The text has not changed, but the condition for the OK button has: ticking the box over an
    // empty field disables it, unticking enables it again. Text left in the field stays there and
    // is not read while the box is unticked.
    controlTextDidChange();
}

void QVModelCommentWindow::controlTextDidChange()
{
    // The text is not trimmed, so a single blank counts as a password.
    mOKButton->setEnabled(!mPasswordButton->isChecked() || !mPasswordTextField->text().isEmpty());
}

// The password is copied into mInfo before its field is emptied, and the field is emptied on
// cancelling too. The owner is called last, with 0 and the info unchanged after a cancel.
void QVModelCommentWindow::sheetDidEnd(int code)
{
    const int result = code == QDialog::Accepted ? 1 : 0;
    if (result == 1) {
        if (!mCommentTextView->document()->isEmpty())
            mInfo.comment = QVLabelTextLayout::textOfDocument(*mCommentTextView->document());
        if (mPasswordButton->isChecked())
            mInfo.password = mPasswordTextField->text();
    }
    // The password is not kept in the sheet once handed over.
    mPasswordTextField->clear();
    if (mEnded)
        mEnded(result, mInfo);
    deleteLater();
}
