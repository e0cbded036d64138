#include "values/gui/QVWindowSheetPresenter.h"

#include "platform/QVBundle.h"
#include "values/gui/QVFileKindNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

QMessageBox::ButtonRole roleOfButton(const QVAlert::Button &button, bool first, bool cancels)
{
    if (first)
        return QMessageBox::AcceptRole;
    if (cancels || button.returnCode == QVAlert::OtherReturn)
        return QMessageBox::RejectRole;
    // The alternate answer ("Ne pas enregistrer", "Remplacer") discards
    // something: the layouts set it apart from the other two.
    return button.returnCode == QVAlert::AlternateReturn ? QMessageBox::DestructiveRole
                                                         : QMessageBox::ActionRole;
}

QMessageBox::Icon iconOfAlert(const QVAlert &alert)
{
    switch (alert.kind()) {
    case QVAlert::Kind::Question:
        return QMessageBox::Question;
    case QVAlert::Kind::Information:
        return QMessageBox::Information;
    case QVAlert::Kind::Critical:
        return QMessageBox::Critical;
    case QVAlert::Kind::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// A save panel whose documents are folders of one extension (a site): the
// name of such a folder chooses it, once the person agrees to replace it,
// where a file dialog would open the folder and save inside it.
class PackageSaveDialog final : public QFileDialog
{
public:
    PackageSaveDialog(QWidget *parent, const QString &title, const QString &directory, QString suffix)
        : QFileDialog(parent, title, directory), mSuffix(std::move(suffix))
    {
        // The folders are told apart here, which a desktop's own panel does not let us do.
        setOption(QFileDialog::DontUseNativeDialog);
        // A double click or Return on such a folder in the list opens it
        // without asking the panel: the panel steps back out and takes it
        // as the chosen one instead.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &entered) {
            const QFileInfo folder(entered);
            if (!isPackage(folder) || mChoosingEntered)
                return;
            mChoosingEntered = true;
            setDirectory(folder.absolutePath());
            selectFile(folder.fileName());
            mChoosingEntered = false;
            QMetaObject::invokeMethod(this, &PackageSaveDialog::accept, Qt::QueuedConnection);
        });
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QFileInfo chosen(files.value(0));
        if (files.isEmpty() || !isPackage(chosen)) {
            QFileDialog::accept();
            return;
        }
        auto *question = new QMessageBox(
            QMessageBox::Warning, QString::fromLatin1(QVAlert::kApplicationAlertTitle),
            QVLocalizedString(QStringLiteral("Ce nom existe deja. Voulez-vous le remplacer ?")),
            QMessageBox::NoButton, this);
        question->setObjectName(QStringLiteral("QVSavePanelReplace"));
        question->setInformativeText(chosen.fileName());
        QPushButton *replace =
            question->addButton(QVLocalizedString(QStringLiteral("Remplacer")), QMessageBox::AcceptRole);
        question->setEscapeButton(question->addButton(QVAlert::cancelButtonTitle(), QMessageBox::RejectRole));
        question->setDefaultButton(replace);
        question->setWindowModality(Qt::WindowModal);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QMessageBox::finished, this, [this, question, replace] {
            if (question->clickedButton() == replace)
                QDialog::accept();
        });
        question->open();
    }

private:
    bool isPackage(const QFileInfo &entry) const
    {
        return entry.isDir() && entry.suffix().compare(mSuffix, Qt::CaseInsensitive) == 0;
    }

    QString mSuffix;
    bool mChoosingEntered = false;
};

} // namespace

QVWindowSheetPresenter::QVWindowSheetPresenter(QWidget *window) : mWindow(window), mWindowless(!window) {}

QVWindowSheetPresenter::~QVWindowSheetPresenter()
{
    mWaiting.clear();
    if (QDialog *dialog = mShown.data()) {
        // No continuation runs: what it captured may be going away with us.
        QObject::disconnect(mShownConnection);
        if (!QCoreApplication::instance())
            return;
        dialog->hide();
        if (mShownOwned)
            dialog->deleteLater();
    }
}

void QVWindowSheetPresenter::enqueue(Opening opening)
{
    mWaiting.push_back(std::move(opening));
    showNext();
}

void QVWindowSheetPresenter::showNext()
{
    while (!mShown && !mWaiting.empty()) {
        Opening opening = std::move(mWaiting.front());
        mWaiting.pop_front();
        if (QDialog *dialog = opening())
            open(dialog);
    }
}

void QVWindowSheetPresenter::open(QDialog *dialog)
{
    mShown = dialog;
    if (mWindowless) {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    } else {
        dialog->open();
    }
}

void QVWindowSheetPresenter::ended()
{
    QObject::disconnect(mShownConnection);
    if (mShown && mShownOwned)
        mShown->deleteLater();
    mShown = nullptr;
    mShownOwned = false;
}

void QVWindowSheetPresenter::whenEnded(QDialog *dialog, bool owned, std::function<void(int)> deliver)
{
    mShownOwned = owned;
    // One connection per showing: the caller may show its own sheet again.
    mShownConnection = QObject::connect(dialog, &QDialog::finished, dialog,
                                        [this, deliver = std::move(deliver)](int result) {
                                            ended();
                                            deliver(result);
                                            showNext();
                                        });
}

namespace {

// What every file dialog of the program's shows as the person reads it.
void dressFileDialog(QFileDialog &dialog)
{
    // The files' kinds in the running language, the program's own by name.
    QVFileKindNames::installOn(dialog);
    // The kinds of file read whole in the closed pop-up: the panel is made
    // as wide as the longest (all the kinds together, which comes first).
    if (auto *kinds = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
        kinds->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        kinds->setMinimumWidth(kinds->sizeHint().width());
    }
    // The columns of files beside the names (size, kind, date) read whole,
    // titles ("Dernière modification") and what they show ("207 octets",
    // "document CSV"), whatever width the panel last gave them: each is
    // widened, never narrowed, once its titles are set and again each time
    // the list shows other files: a folder read, files added, and a folder
    // entered, which the panel may have read before it showed it (while
    // completing a path the person types), so that no reading follows.
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const auto widen = [files] {
            QHeaderView *titles = files->header();
            for (int section = 1; section < titles->count(); ++section)
                titles->resizeSection(section,
                                      std::max({titles->sectionSize(section), titles->sectionSizeHint(section),
                                                static_cast<const QAbstractItemView *>(files)->sizeHintForColumn(section)}));
            // And the panel is as wide as its columns, the last one included.
            const int scrollBar = files->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files);
            files->setMinimumWidth(titles->length() + 2 * files->frameWidth() + scrollBar);
        };
        widen();
        // Once the list has laid out what changed, and once for a burst of
        // changes.
        const auto queued = std::make_shared<bool>(false);
        const auto later = [files, widen, queued] {
            if (std::exchange(*queued, true))
                return;
            QMetaObject::invokeMethod(
                files,
                [widen, queued] {
                    *queued = false;
                    widen();
                },
                Qt::QueuedConnection);
        };
        if (auto *model = dialog.findChild<QFileSystemModel *>()) {
            QObject::connect(model, &QFileSystemModel::directoryLoaded, files, later);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, files, later);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, files, later);
        }
        QObject::connect(&dialog, &QFileDialog::directoryEntered, files, later);
    }
    // The places beside them read whole ("Computer" is "Computer" in German
    // and longer than the room Qt gives them).
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places));
}

} // namespace

QFileDialog *QVWindowSheetPresenter::fileDialog(const QString &title, const QString &directory,
                                                const QStringList &nameFilters) const
{
    auto *dialog = new QFileDialog(mWindow, title, directory);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    dressFileDialog(*dialog);
    return dialog;
}

void QVWindowSheetPresenter::beginAlert(const QVAlert &alert, AlertEnded ended)
{
    enqueue([this, alert, ended = std::move(ended)]() -> QDialog * {
        auto *box = new QMessageBox(mWindow);
        box->setWindowTitle(QString::fromLatin1(QVAlert::kApplicationAlertTitle));
        box->setIcon(iconOfAlert(alert));
        box->setText(alert.messageText);
        box->setInformativeText(alert.informativeText);
        QHash<QAbstractButton *, int> codes;
        // Escape, and closing the alert, leave everything as it is.
        const int closedCode = alert.escapeReturn();
        for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
            const QVAlert::Button &button = alert.buttons.at(i);
            QPushButton *pushButton = box->addButton(
                button.title,
                roleOfButton(button, i == 0, alert.buttons.size() > 1 && button.returnCode == closedCode));
            codes.insert(pushButton, button.returnCode);
            if (i == 0)
                box->setDefaultButton(pushButton);
            if (button.returnCode == closedCode)
                box->setEscapeButton(pushButton);
        }
        whenEnded(box, true, [box, codes, closedCode, ended](int) {
            if (ended)
                ended(codes.value(box->clickedButton(), closedCode));
        });
        return box;
    });
}

void QVWindowSheetPresenter::beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended)
{
    beginSavePanelWithCheckBox(panel, [ended = std::move(ended)](const QString &path, bool) {
        if (ended)
            ended(path);
    });
}

void QVWindowSheetPresenter::beginSavePanelWithCheckBox(const QVSavePanel &panel,
                                                        SavePanelWithCheckBoxEnded ended)
{
    enqueue([this, panel, ended = std::move(ended)]() -> QDialog * {
        QFileDialog *dialog = nullptr;
        if (panel.packageSuffix.isEmpty()) {
            dialog = fileDialog(panel.title, panel.directory, panel.nameFilters);
        } else {
            dialog = new PackageSaveDialog(mWindow, panel.title, panel.directory, panel.packageSuffix);
            if (!panel.nameFilters.isEmpty())
                dialog->setNameFilters(panel.nameFilters);
            dressFileDialog(*dialog);
        }
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(panel.defaultSuffix);
        if (!panel.fileName.isEmpty())
            dialog->selectFile(panel.fileName);
        QPointer<QCheckBox> checkBox;
        if (!panel.checkBoxTitle.isEmpty())
            checkBox = addCheckBox(dialog, panel.checkBoxTitle, panel.checkBoxState,
                                   QStringLiteral("QVSavePanelCheckBox"));
        const bool startState = panel.checkBoxState;
        whenEnded(dialog, true, [dialog, checkBox, startState, ended](int result) {
            const QStringList files = dialog->selectedFiles();
            if (ended)
                ended(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString(),
                      checkBox ? checkBox->isChecked() : startState);
        });
        return dialog;
    });
}

QCheckBox *QVWindowSheetPresenter::addCheckBox(QFileDialog *dialog, const QString &title, bool state,
                                               const QString &objectName)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    auto *checkBox = new QCheckBox(title, dialog);
    checkBox->setObjectName(objectName);
    checkBox->setChecked(state);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(checkBox, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(checkBox);
    return checkBox;
}

void QVWindowSheetPresenter::beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended)
{
    beginOpenPanelWithCheckBox(panel, [ended = std::move(ended)](const QStringList &paths, bool) {
        if (ended)
            ended(paths);
    });
}

void QVWindowSheetPresenter::beginOpenPanelWithCheckBox(const QVOpenPanel &panel,
                                                        OpenPanelWithCheckBoxEnded ended)
{
    enqueue([this, panel, ended = std::move(ended)]() -> QDialog * {
        QFileDialog *dialog = fileDialog(panel.title, panel.directory, panel.nameFilters);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(panel.choosesDirectories        ? QFileDialog::Directory
                            : panel.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
        QPointer<QCheckBox> checkBox;
        if (!panel.checkBoxTitle.isEmpty())
            checkBox = addCheckBox(dialog, panel.checkBoxTitle, panel.checkBoxState,
                                   QStringLiteral("QVOpenPanelCheckBox"));
        const bool startState = panel.checkBoxState;
        whenEnded(dialog, true, [dialog, checkBox, startState, ended](int result) {
            if (ended)
                ended(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList(),
                      checkBox ? checkBox->isChecked() : startState);
        });
        return dialog;
    });
}

void QVWindowSheetPresenter::beginSheet(QDialog *sheet, SheetEnded ended)
{
    QPointer<QDialog> guarded(sheet);
    enqueue([this, guarded, ended = std::move(ended)]() -> QDialog * {
        QDialog *sheet = guarded.data();
        if (!sheet)
            return nullptr;
        if (mWindow && sheet->parentWidget() != mWindow)
            sheet->setParent(mWindow, sheet->windowFlags() | Qt::Dialog);
        whenEnded(sheet, false, [ended](int result) {
            if (ended)
                ended(result);
        });
        return sheet;
    });
}
