// The document window's menus: File and Edit with the commands of the file
// and of undo, and Help. The full menus of the list come with their
// commands; these are the ones every document has from the start.
#include "window/QVDocument.h"

#include "app/QVAboutPanel.h"
#include "app/QVAppCommands.h"
#include "app/QVApplication.h"
#include "app/QVHelp.h"
#include "platform/QVBundle.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using QVLocalized::text;

} // namespace

void QVDocument::buildMenus()
{
    QMenuBar *bar = mWindow->menuBar();
    QPointer<QVDocumentController> controller = mController;

    QMenu *file = bar->addMenu(text("Fichier"));
    file->setObjectName(QStringLiteral("menuFile"));
    // A new document is what the preference asks for, as at launch: empty,
    // through the template chooser, or a copy of the chosen template.
    QAction *newDocument = file->addAction(text("Nouveau"), this, [controller] {
        if (controller)
            controller->openUntitledDocumentAndDisplay(true);
    });
    newDocument->setObjectName(QStringLiteral("actionNew"));
    newDocument->setShortcut(QKeySequence::New);
    QAction *newFromModel = file->addAction(text("Nouveau d'après un modèle…"), this, [controller] {
        if (!controller)
            return;
        if (QVControlledDocument *made = controller->qvOpenUntitledDocumentAndDisplay(true))
            QVAppCommands::qvNewDocumentFromModel(*made);
    });
    newFromModel->setObjectName(QStringLiteral("actionNewFromModel"));
    QAction *open = file->addAction(text("Ouvrir…"), this, [controller] {
        if (controller)
            controller->openDocumentFromPanel();
    });
    open->setShortcut(QKeySequence::Open);
    open->setObjectName(QStringLiteral("actionOpen"));
    mRecentMenu = file->addMenu(text("Ouvrir un document récent"));
    mRecentMenu->setObjectName(QStringLiteral("menuRecent"));
    connect(mRecentMenu, &QMenu::aboutToShow, this, &QVDocument::updateRecentMenu);
    updateRecentMenu();
    file->addSeparator();
    QAction *close = file->addAction(text("Fermer"), this, [this] { performClose(); });
    // Ctrl-W first, the one the menu shows, then the platform's others
    // (a standard key given as one sequence would keep only Ctrl-F4).
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    closeKeys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcuts(closeKeys);
    QAction *save = file->addAction(text("Enregistrer"), this, [this] { qvSaveDocument(); });
    save->setShortcut(QKeySequence::Save);
    save->setObjectName(QStringLiteral("actionSave"));
    QAction *saveAs = file->addAction(text("Enregistrer sous…"), this, [this] { qvSaveDocumentAs(); });
    // The desktop's key; desktops whose scheme names none (a plain X11
    // session) get Ctrl+Shift+S, the one the help gives.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (!saveAsKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)))
        saveAsKeys.prepend(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs->setShortcuts(saveAsKeys);
    QAction *saveAsModel =
        file->addAction(text("Enregistrer comme modèle…"), this, [this] { QVAppCommands::qvSaveDocumentAsModel(*this); });
    saveAsModel->setObjectName(QStringLiteral("actionSaveAsModel"));
    QAction *revert =
        file->addAction(text("Revenir à la version enregistrée"), this, [this] { revertDocumentToSaved(); });
    revert->setObjectName(QStringLiteral("actionRevert"));
    // Revert is offered only when there is a saved version to go back to:
    // not for a list the program made from an imported file.
    connect(file, &QMenu::aboutToShow, this,
            [this, revert] { revert->setEnabled(mDocument->hasSavedVersion() && isDocumentEdited()); });
    // A template needs a column.
    connect(file, &QMenu::aboutToShow, this, [this, saveAsModel, newFromModel] {
        saveAsModel->setEnabled(QVAppCommands::canChooseModels() && mDocument->list().numberOfColumns() > 0);
        newFromModel->setEnabled(QVAppCommands::canChooseModels());
    });
    file->addSeparator();
    file->addAction(text("Importer…"), this, [this] { qvImport(); })
        ->setObjectName(QStringLiteral("actionImport"));
    QAction *exportList = file->addAction(text("Exporter…"), this, [this] { qvExport(); });
    exportList->setObjectName(QStringLiteral("actionExport"));
    // An export writes the columns shown and the rows of the table: there
    // must be one of each.
    connect(file, &QMenu::aboutToShow, this, [this, exportList] {
        exportList->setEnabled(mDocument->list().numberOfVisibleColumns() > 0 &&
                               mDocument->numberOfGridRows() > 0);
    });
    file->addSeparator();
    QAction *quit = file->addAction(text("Quitter Quirel"), this, [] {
        if (QVApplication *application = QVApplication::sharedApplication())
            application->terminate();
        else
            QCoreApplication::quit();
    });
    // Ctrl+Q where the desktop's scheme names no key for quitting.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty())
        quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    quit->setShortcuts(quitKeys);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(text("Édition"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    edit->addAction(undoAction());
    edit->addAction(redoAction());

    QMenu *help = bar->addMenu(text("Aide"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction *book = help->addAction(text("Aide Quirel"), this,
                                    [] { QVHelp::showHelp(QString::fromLatin1(QVHelp::kBookName)); });
    book->setShortcut(QKeySequence::HelpContents);
    help->addSeparator();
    help->addAction(text("Notes de version"), this, [] { QVAppCommands::qvShowReleaseNotes(); })
        ->setObjectName(QStringLiteral("actionReleaseNotes"));
    help->addAction(text("Envoyer un commentaire…"), this, [] { QVAppCommands::qvSendComment(); })
        ->setObjectName(QStringLiteral("actionSendComment"));
    QAction *crash =
        help->addAction(text("Signaler un plantage…"), this, [] { QVAppCommands::qvSendCrashReport(); });
    crash->setObjectName(QStringLiteral("actionSendCrashReport"));
    // Offered for a crash not yet reported, or with Alt held.
    connect(help, &QMenu::aboutToShow, crash,
            [crash] { crash->setEnabled(QVAppCommands::validateSendCrashReport()); });
    help->addSeparator();
    QAction *about =
        help->addAction(text("QVAbout_Menu"), this, [] { QVAboutPanel::orderFrontStandardAboutPanel(); });
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setMenuRole(QAction::AboutRole);
}

void QVDocument::updateRecentMenu()
{
    if (!mRecentMenu)
        return;
    mRecentMenu->clear();
    const QStringList paths = mController ? mController->recentDocumentPaths() : QStringList();
    QPointer<QVDocumentController> controller = mController;
    for (const QString &path : paths) {
        QAction *item = mRecentMenu->addAction(QString(), this, [controller, path] {
            if (controller)
                controller->openDocument(path);
        });
        QVMenuMnemonics::setPlainTitle(item, QFileInfo(path).fileName());
        item->setToolTip(path);
    }
    if (!paths.isEmpty())
        mRecentMenu->addSeparator();
    QAction *clear = mRecentMenu->addAction(text("Effacer le menu"), this, [controller] {
        if (controller)
            controller->clearRecentDocuments();
    });
    clear->setEnabled(!paths.isEmpty());
}
