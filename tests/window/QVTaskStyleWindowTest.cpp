// Tasks and styles in the real document window: the task list and the
// styles list of the source pane, the task menus, the task-name sheet and
// the drops between the lists, driven by clicks and the scripted presenter,
// with the grid compared after each command and its undo.
#include "../model/QVListFixtures.h"
#include "DocumentFixture.h"

#include "controls/QVSourceListModel.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVPreferredStyles.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVStorageProblems.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVDragExecution.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVStyles_OutlineView.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetATaskName.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace DocumentTest;

namespace {

QString paidTaskName()
{
    return QString::fromUtf8("Payés");
}

// A window over 40 rows whose list holds the task "Payés" (the paid rows,
// searched), saved through the window's own "Memoriser" and its sheet, and
// the all-rows task current again; the favourites hold "Vert", in a
// folder of the test's own.
struct TaskWindow : OpenedWindow
{
    QTemporaryDir folder;
    QString savedFavoritesPath = QVPreferredStyles::sharedManager().filePath();

    TaskWindow() : OpenedWindow(40)
    {
        QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
        favorites.setFilePath(folder.filePath(QStringLiteral("QVStyles.plist")));
        auto vert = std::make_shared<QVStyle>();
        vert->setStyleName(QStringLiteral("Vert"));
        vert->setStyleID(QStringLiteral("VERT"));
        vert->setStyleWorkingFlags(QVStyle::kOriginFavorite);
        favorites.setStyles({vert});
        lists().stylesList()->update(true);

        const QString paid = list().columnsWithTitle(QString::fromUtf8("Payé")).front()->identifier();
        core().commitUseSearch(
            QVListFixtures::searchOf(paid, QVSearchColumnPattern::Greater, QStringLiteral("0")));
        presenter.answerSheet(QStringLiteral("QVGetATaskName"), [](QDialog &dialog) {
            auto &sheet = static_cast<QVGetATaskName &>(dialog);
            sheet.nameField()->setText(paidTaskName());
            return int(QDialog::Accepted);
        });
        lists().saveTask();
        presenter.deliverAnswers();
        EXPECT_TRUE(list().taskWithName(paidTaskName()));
        lists().useEmptyTask();
        core().undoManager().closeImplicitGroup();
        core().undoManager().removeAllActions();
    }
    ~TaskWindow()
    {
        QVPreferredStyles::sharedManager().setStyles({});
        QVPreferredStyles::sharedManager().setFilePath(savedFavoritesPath);
    }

    QVDocumentSourceLists &lists() { return doc().sourceLists(); }
    QVOutlineView &tasks() { return *lists().taskList(); }
    QVStyles_OutlineView &styles() { return *lists().stylesList(); }
    QVSourceListItem *allRowsRow() { return tasks().folderItem()->childAtIndex(0); }

    // Data rows the grid shows, read from the table the user sees.
    int shownDataRows()
    {
        int count = 0;
        const QVIntegerArray &rows = list().currentRows();
        for (quint32 r = 0; r < rows.numberOfItems(); ++r)
            count += rows.intAtLocation(r) >= 0;
        return count;
    }
    int tableRows() { return doc().tableView().numberOfRows(); }

    void click(QVSourceListView &view, const QVSourceListItem *item)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.indexOfItem(item)).center());
        core().undoManager().closeImplicitGroup();
    }
    QString selected(QVSourceListView &view)
    {
        const QVSourceListItem *item = view.selectedItem();
        return item ? item->title().trimmed() : QString();
    }
};

// A drag over the task list at a row (on it), dropped when accepted.
bool dropOn(QVOutlineView &tasks, QMimeData *data, const QVSourceListItem *row)
{
    const QPoint at = tasks.visualRect(tasks.indexOfItem(row)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tasks.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tasks.viewport(), &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(tasks.viewport(), &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tasks.viewport(), &drop);
    return true;
}

} // namespace

TEST(TaskStyleWindow, ClickingATaskChangesTheGridBoldsItsRowAndUndoGivesItBack)
{
    TaskWindow w;
    const int all = w.tableRows();
    ASSERT_EQ(w.shownDataRows(), 40);
    EXPECT_TRUE(w.allRowsRow()->isTitleBold());
    QVSourceListItem *paid = w.tasks().itemOfTaskName(paidTaskName());
    ASSERT_TRUE(paid);
    w.click(w.tasks(), paid);
    // Rows 1, 2, 4, 5 ...: the paid ones, two in three.
    EXPECT_EQ(w.shownDataRows(), 26);
    EXPECT_LT(w.tableRows(), all);
    EXPECT_TRUE(w.tasks().itemOfTaskName(paidTaskName())->isTitleBold());
    EXPECT_FALSE(w.allRowsRow()->isTitleBold());
    EXPECT_EQ(w.selected(w.tasks()), paidTaskName());
    if (qEnvironmentVariableIsSet("QUIREL_GALLERY"))
        w.doc().mainWindow().grab().save(QStringLiteral("/tmp/quirel-task-window.png"));
    // Undone through the window's own Edit menu.
    ASSERT_TRUE(w.doc().undoAction()->isEnabled());
    w.doc().undoAction()->trigger();
    EXPECT_EQ(w.shownDataRows(), 40);
    EXPECT_EQ(w.tableRows(), all);
    EXPECT_TRUE(w.allRowsRow()->isTitleBold());
    EXPECT_EQ(w.selected(w.tasks()), QVListDocument::allRowsTaskName());
}

// A task being renamed in the task list is ended, its new name kept, by
// whatever ends the edits: a command of the document, a toolbar item.
TEST(TaskStyleWindow, EndingTheEditsEndsATaskBeingRenamed)
{
    TaskWindow w;
    const QString renamed[] = {QStringLiteral("Payés seulement"), QStringLiteral("Réglés")};
    const auto rename = [&](const QString &from, const QString &to) -> QLineEdit * {
        w.tasks().editItem(w.tasks().itemOfTaskName(from));
        auto *editor = qobject_cast<QLineEdit *>(w.tasks().indexWidget(w.tasks().currentIndex()));
        if (editor)
            editor->setText(to);
        return editor;
    };
    // A command of the document: the row inserted, the task renamed.
    QPointer<QLineEdit> editor = rename(paidTaskName(), renamed[0]);
    ASSERT_TRUE(editor);
    const quint32 rows = w.list().numberOfRecordedRows();
    ASSERT_TRUE(w.core().insertRowBelow());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().numberOfRecordedRows(), rows + 1);
    EXPECT_TRUE(w.list().taskWithName(renamed[0]));
    EXPECT_FALSE(w.list().taskWithName(paidTaskName()));
    EXPECT_TRUE(!editor || !editor->isVisible());
    EXPECT_FALSE(w.tasks().indexWidget(w.tasks().currentIndex()));
    // A toolbar item.
    editor = rename(renamed[0], renamed[1]);
    ASSERT_TRUE(editor);
    QAction *insertColumn =
        w.doc().commands().toolbar()->findChild<QAction *>(QStringLiteral("InsertColumn"));
    ASSERT_TRUE(insertColumn);
    const quint32 columns = w.list().numberOfVisibleColumns();
    insertColumn->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns + 1);
    EXPECT_TRUE(w.list().taskWithName(renamed[1]));
    EXPECT_TRUE(!editor || !editor->isVisible());
}

TEST(TaskStyleWindow, TheTaskMenuRunsItsItemsAndRefreshIsOneStep)
{
    TaskWindow w;
    QMenu menu;
    w.doc().commands().fillComponentMenu(&menu, 6600, 0x70);
    QAction *paid = nullptr;
    QAction *save = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->text() == paidTaskName())
            paid = action;
        if (action->text() == QVLocalizedString(QStringLiteral("Memoriser")))
            save = action;
    }
    ASSERT_TRUE(paid && save);
    paid->trigger();
    EXPECT_EQ(w.list().currentTask()->taskName(), paidTaskName());
    EXPECT_EQ(w.shownDataRows(), 26);
    // The menu marks the current task.
    w.doc().commands().fillComponentMenu(&menu, 6600, 0x70);
    for (QAction *action : menu.actions())
        if (action->text() == paidTaskName()) {
            EXPECT_TRUE(action->isChecked());
        }
    // Hidden rows come back with "Refresh", as one step.
    w.list().setDatasHidden(true);
    w.core().updateTableView(true);
    ASSERT_EQ(w.shownDataRows(), 0);
    w.core().undoManager().removeAllActions();
    w.lists().applyCurrentTask();
    w.core().undoManager().closeImplicitGroup();
    EXPECT_EQ(w.shownDataRows(), 26);
    EXPECT_FALSE(w.list().isCurrentTaskDirty());
    w.core().undoManager().undo();
    EXPECT_EQ(w.shownDataRows(), 0);
    EXPECT_FALSE(w.core().undoManager().canUndo());
}

// Ctrl+E is the key of "Toutes les lignes", the first item of the List
// menu's task submenu: it shows every row, from the grid, before that
// submenu was ever opened. Finding the selection takes Ctrl+Shift+E.
TEST(TaskStyleWindow, CtrlEShowsEveryRowAsTheTaskSubmenusFirstItem)
{
    TaskWindow w;
    // The item carries the mark while every row shows, and only then.
    QAction *all = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Task", "Toutes les lignes"});
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->isChecked());
    w.click(w.tasks(), w.tasks().itemOfTaskName(paidTaskName()));
    ASSERT_EQ(w.shownDataRows(), 26);
    all = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Task", "Toutes les lignes"});
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->isChecked());
    QApplication::setActiveWindow(&w.doc().mainWindow());
    w.doc().tableView().setFocus();
    QTest::keyClick(&w.doc().tableView(), Qt::Key_E, Qt::ControlModifier);
    w.core().undoManager().closeImplicitGroup();
    EXPECT_EQ(w.shownDataRows(), 40);
    EXPECT_TRUE(w.allRowsRow()->isTitleBold());
    // Undone as one step.
    w.doc().undoAction()->trigger();
    EXPECT_EQ(w.shownDataRows(), 26);

    all = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Task", "Toutes les lignes"});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(all->isEnabled());
    all->trigger();
    w.core().undoManager().closeImplicitGroup();
    EXPECT_EQ(w.shownDataRows(), 40);
    QAction *find = menuBarItemOfKeys(w.doc(), {"Édition", "Rechercher", "Rechercher la sélection"});
    ASSERT_TRUE(find);
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // No other item of the window answers Ctrl+E.
    const QList<QAction *> windowItems = w.doc().mainWindow().actions();
    QSet<QAction *> items(windowItems.begin(), windowItems.end());
    for (QAction *item : w.doc().mainWindow().findChildren<QAction *>())
        items.insert(item);
    int keyed = 0;
    for (QAction *item : std::as_const(items))
        keyed += item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(keyed, 1);
}

TEST(TaskStyleWindow, TheStylesListKeepsTheCurrentStyleAcrossItsHeaderAndRefusesMinusOnBuiltIns)
{
    TaskWindow w;
    QVStyles_OutlineView &styles = w.styles();
    const QVSourceListItem *vert = nullptr;
    const auto findVert = [&] {
        vert = nullptr;
        for (QModelIndex index = styles.model()->index(0, 0); index.isValid();
             index = styles.indexBelow(index))
            if (styles.itemAtIndex(index)->title().trimmed() == QStringLiteral("Vert") &&
                !styles.itemAtIndex(index)->isFolder())
                vert = styles.itemAtIndex(index);
    };
    findVert();
    ASSERT_TRUE(vert);
    w.click(styles, vert);
    EXPECT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Vert"));
    EXPECT_EQ(w.selected(styles), QStringLiteral("Vert"));
    // The header switches between folders and one list; the current style
    // stays selected in both.
    const quint32 mode = styles.displayMode();
    QHeaderView *header = styles.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_NE(styles.displayMode(), mode);
    EXPECT_EQ(w.selected(styles), QStringLiteral("Vert"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(styles.displayMode(), mode);
    EXPECT_EQ(w.selected(styles), QStringLiteral("Vert"));
    // Return does nothing.
    const std::string before = DocumentTest::archiveOf(w.list()).toHex().toStdString();
    styles.setFocus();
    QTest::keyClick(styles.viewport(), Qt::Key_Return);
    EXPECT_EQ(DocumentTest::archiveOf(w.list()).toHex().toStdString(), before);
    // "-" refused on a built-in row.
    for (QModelIndex index = styles.model()->index(0, 0); index.isValid(); index = styles.indexBelow(index)) {
        const QVSourceListItem *item = styles.itemAtIndex(index);
        if (!item->isFolder() && (item->type() & 0xF000) == 0x3000) {
            styles.selectItem(item);
            EXPECT_FALSE(w.lists().canDeleteSelectedStyles()) << item->title().toStdString();
            break;
        }
    }
}

TEST(TaskStyleWindow, AStyleDroppedOnATaskIsGivenAfterTheQuestionAndUndoneInOneStep)
{
    TaskWindow w;
    const QVTaskPtr before = w.list().taskWithName(paidTaskName());
    ASSERT_TRUE(before);
    const quint32 flags = before->taskFlags();
    std::unique_ptr<QMimeData> vert(new QVSourceListMimeData(
        &w.styles(), QString::fromLatin1(QVSourceListMimeData::kStylesListType),
        {{0x2001, QStringLiteral("Vert"), QStringLiteral("VERT"), QVStyle::kOriginFavorite}}));
    w.presenter.answerAlert(QString(), 1);
    ASSERT_TRUE(dropOn(w.tasks(), vert.get(), w.tasks().itemOfTaskName(paidTaskName())));
    w.presenter.deliverAnswers();
    const QVTaskPtr after = w.list().taskWithName(paidTaskName());
    ASSERT_TRUE(after && after->taskStyle());
    EXPECT_EQ(after->taskStyle()->styleName(), QStringLiteral("Vert"));
    EXPECT_EQ(after->taskFlags(), flags | QVTask::StyleFlag);
    w.core().undoManager().closeImplicitGroup();
    w.core().undoManager().undo();
    EXPECT_EQ(w.list().taskWithName(paidTaskName())->taskFlags(), flags);
    // Data another program put under the same name is refused.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(QVSourceListMimeData::kStylesListType), QByteArray("Vert"));
    EXPECT_FALSE(dropOn(w.tasks(), &foreign, w.tasks().itemOfTaskName(paidTaskName())));
    // Nothing lands on the no-task entry.
    EXPECT_FALSE(dropOn(w.tasks(), vert.get(), w.allRowsRow()));
}

// A style row dragged with the mouse from the styles list onto a task, from
// a row that is not the selected one: the press chooses nothing, the drag
// carries the row, the drop asks and gives the task the style, and the list
// marks the current style again.
TEST(TaskStyleWindow, AStyleRowDraggedOntoATaskIsGivenToItWithoutBeingUsed)
{
    TaskWindow w;
    QVStyles_OutlineView &styles = w.styles();
    QVOutlineView &tasks = w.tasks();
    const auto findVert = [&] {
        const QVSourceListItem *found = nullptr;
        for (QModelIndex index = styles.model()->index(0, 0); index.isValid();
             index = styles.indexBelow(index))
            if (!styles.itemAtIndex(index)->isFolder() &&
                styles.itemAtIndex(index)->title().trimmed() == QStringLiteral("Vert"))
                found = styles.itemAtIndex(index);
        return found;
    };
    const QVSourceListItem *vert = findVert();
    ASSERT_TRUE(vert);
    const QString current = w.list().currentStyle() ? w.list().currentStyle()->styleName() : QString();
    ASSERT_NE(current, QStringLiteral("Vert"));
    ASSERT_NE(w.selected(styles), QStringLiteral("Vert"));
    // The window system's drag, carried to the task's row.
    int drops = 0;
    QVDragExecution::setRunner([&](QDrag &drag, Qt::DropActions, Qt::DropAction) {
        ++drops;
        return dropOn(tasks, drag.mimeData(), tasks.itemOfTaskName(paidTaskName())) ? Qt::MoveAction
                                                                                    : Qt::IgnoreAction;
    });
    w.presenter.answerAlert(QString(), 1);
    const QPoint from = styles.visualRect(styles.indexOfItem(vert)).center();
    QTest::mousePress(styles.viewport(), Qt::LeftButton, {}, from);
    EXPECT_EQ(w.list().currentStyle() ? w.list().currentStyle()->styleName() : QString(), current);
    QTest::mouseMove(styles.viewport(), from + QPoint(0, 8));
    QTest::mouseMove(styles.viewport(), from + QPoint(0, 24));
    QVDragExecution::setRunner({});
    w.presenter.deliverAnswers();
    ASSERT_EQ(drops, 1);
    const QVTaskPtr paid = w.list().taskWithName(paidTaskName());
    ASSERT_TRUE(paid && paid->taskStyle());
    EXPECT_EQ(paid->taskStyle()->styleName(), QStringLiteral("Vert"));
    // The style was only given: the list's current style stays, and its row
    // is the selected one again.
    EXPECT_EQ(w.list().currentStyle() ? w.list().currentStyle()->styleName() : QString(), current);
    EXPECT_NE(w.selected(styles), QStringLiteral("Vert"));
    // A plain click on the row still uses the style, at its release.
    vert = findVert();
    ASSERT_TRUE(vert);
    w.click(styles, vert);
    EXPECT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Vert"));
}

TEST(TaskStyleWindow, RenameAndDeleteAreOffOnTheFolderAndTheNoTaskEntry)
{
    TaskWindow w;
    const auto enabled = [&](const QVSourceListItem *row, const char *action) {
        w.tasks().selectItem(row);
        std::unique_ptr<QMenu> menu(w.tasks().menu());
        QAction *found = menu->findChild<QAction *>(QString::fromLatin1(action));
        return found && found->isEnabled();
    };
    for (const char *action : {"qvRenameTask", "qvDeleteTask"}) {
        EXPECT_FALSE(enabled(w.tasks().folderItem(), action)) << action;
        EXPECT_FALSE(enabled(w.allRowsRow(), action)) << action;
        EXPECT_TRUE(enabled(w.tasks().itemOfTaskName(paidTaskName()), action)) << action;
    }
}

TEST(TaskStyleWindow, TheSaveTaskConfirmationCancelsSavesOrDropsTheChanges)
{
    TaskWindow w;
    const QString key = QString::fromLatin1(QVListDocument::kSaveTaskConfirmationKey);
    QVUserDefaults::setObjectValueForKey(true, key);
    // The all-rows task, its search changed: "Payés" records a search too.
    const QString amount = w.list().columnsWithTitle(QStringLiteral("Montant")).front()->identifier();
    w.core().commitUseSearch(
        QVListFixtures::searchOf(amount, QVSearchColumnPattern::Greater, QStringLiteral("100")));
    ASSERT_TRUE(w.list().isCurrentTaskDirty());
    const int searched = w.shownDataRows();
    // "Annuler": nothing changes, no row is marked.
    w.presenter.answerAlert(QString(), QVAlert::OtherReturn);
    w.click(w.tasks(), w.tasks().itemOfTaskName(paidTaskName()));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentTask()->taskName(), QVListDocument::allRowsTaskName());
    EXPECT_EQ(w.shownDataRows(), searched);
    EXPECT_EQ(w.selected(w.tasks()), QString());
    // "Enregistrer" on the all-rows task asks a name first and does not
    // switch; the name sheet cancelled, nothing is saved.
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.presenter.answerSheet(QStringLiteral("QVGetATaskName"), int(QDialog::Rejected));
    w.click(w.tasks(), w.tasks().itemOfTaskName(paidTaskName()));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentTask()->taskName(), QVListDocument::allRowsTaskName());
    EXPECT_EQ(w.list().tasksNames().size(), 1);
    // "Ne pas enregistrer": the task is used.
    w.presenter.answerAlert(QString(), QVAlert::AlternateReturn);
    w.click(w.tasks(), w.tasks().itemOfTaskName(paidTaskName()));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentTask()->taskName(), paidTaskName());
    EXPECT_EQ(w.shownDataRows(), 26);
    EXPECT_EQ(w.selected(w.tasks()), paidTaskName());
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
    QVUserDefaults::setObjectValueForKey(QVariant(), key);
}

TEST(TaskStyleWindow, AFavouriteSavedInOneWindowShowsInTheOthersStylesList)
{
    TaskWindow w;
    OpenedWindow other(20);
    const auto hasStyle = [](QVStyles_OutlineView &styles, const QString &title) {
        for (QModelIndex index = styles.model()->index(0, 0); index.isValid();
             index = styles.indexBelow(index))
            if (styles.itemAtIndex(index)->title().trimmed() == title)
                return true;
        return false;
    };
    QVStyles_OutlineView &elsewhere = *other.doc().sourceLists().stylesList();
    EXPECT_TRUE(hasStyle(elsewhere, QStringLiteral("Vert")));
    EXPECT_FALSE(hasStyle(elsewhere, QStringLiteral("Rose")));
    ASSERT_TRUE(w.core().commitSaveStyle(QStringLiteral("Rose"), QVStyle::kSaveToFavorites));
    EXPECT_TRUE(hasStyle(elsewhere, QStringLiteral("Rose")));
    EXPECT_TRUE(hasStyle(w.styles(), QStringLiteral("Rose")));
    // The favourites file reads back with it.
    QFile file(QVPreferredStyles::sharedManager().filePath());
    EXPECT_TRUE(file.exists());
}

TEST(TaskStyleWindow, AFavouriteThatCannotBeWrittenIsToldAndChangesNothing)
{
    TaskWindow w;
    // The favourites' folder refuses writes by its mode bits, which the
    // store obeys for every user.
    const QFileDevice::Permissions mode = QFile::permissions(w.folder.path());
    ASSERT_TRUE(QFile::setPermissions(w.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Never told of that folder before in this run.
    QVStorageProblems::sharedManager().reset();
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    const qsizetype before = w.presenter.requests().size();
    const bool saved = w.lists().commitSaveStyle(QStringLiteral("Rose"), QVStyle::kSaveToFavorites);
    w.presenter.deliverAnswers();
    QFile::setPermissions(w.folder.path(), mode);
    EXPECT_FALSE(saved);
    ASSERT_EQ(w.presenter.requests().size(), before + 1);
    EXPECT_EQ(w.presenter.requests().last().alert.messageText,
              QVLocalizedString(QStringLiteral("Style_Save_Favorites_Error_Title")));
    // One message: the storage alert would say the change holds until the
    // program quits, when nothing was kept.
    const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'\n'));
    EXPECT_FALSE(QVPreferredStyles::sharedManager().styleWithName(QStringLiteral("Rose")));
    EXPECT_FALSE(w.list().styleWithName(QStringLiteral("Rose")));
    EXPECT_NE(w.list().currentStyle() ? w.list().currentStyle()->styleName() : QString(),
              QStringLiteral("Rose"));
    EXPECT_FALSE(w.core().undoManager().canUndo());
}

namespace {

// Plain pages for the list-style editor (2) and the labels (3), so the
// window can leave the styles' display types.
struct StylePages
{
    StylePages()
    {
        for (quint32 type : {2u, 3u})
            QVDocument::setDisplayPageFactory(type, [type](QVDocumentHost &) {
                QVDocumentPage page;
                page.widget = new QWidget;
                page.widget->setObjectName(QStringLiteral("Page%1").arg(type));
                return page;
            });
    }
    ~StylePages()
    {
        for (quint32 type : {2u, 3u})
            QVDocument::setDisplayPageFactory(type, {});
        QVUserDefaults::setBoolValueForKey(true, QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    }
};

} // namespace

TEST(TaskStyleWindow, LeavingTheStyleEditorWithAChangedStyleSavesOrRevertsIt)
{
    StylePages pages;
    TaskWindow w;
    QVUserDefaults::setBoolValueForKey(true, QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    QVSourceListItem *vert = nullptr;
    for (QModelIndex index = w.styles().model()->index(0, 0); index.isValid();
         index = w.styles().indexBelow(index))
        if (w.styles().itemAtIndex(index)->title().trimmed() == QStringLiteral("Vert") &&
            !w.styles().itemAtIndex(index)->isFolder())
            vert = w.styles().itemAtIndex(index);
    ASSERT_TRUE(vert);
    w.click(w.styles(), vert);
    ASSERT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Vert"));
    const QString key(QVStyleAttributes::kGridVerticalLineThickness);
    const auto thickness = [&] { return w.list().currentStyleAttribute(key).toDouble(); };
    const auto favoriteThickness = [&] {
        for (const QVStylePtr &style : QVPreferredStyles::sharedManager().styles())
            if (style->styleName() == QStringLiteral("Vert"))
                return style->styleAttribute(key).toDouble();
        return -1.0;
    };

    // In the style editor, the style changed, then off to the labels with
    // the alert answered.
    const auto changeAndLeave = [&](double value, int answer) {
        w.doc().qvSetDisplayTypeUI32(2);
        ASSERT_EQ(w.doc().qvDisplayType(), 2u);
        ASSERT_TRUE(w.core().commitStyleAttributes({{key, value}}));
        ASSERT_TRUE(w.list().isCurrentStyleDirty());
        w.presenter.answerAlert(QString(), answer);
        w.doc().qvSetDisplayType(3);
        w.presenter.deliverAnswers();
        EXPECT_EQ(w.doc().qvDisplayType(), 3u);
        EXPECT_FALSE(w.list().isCurrentStyleDirty());
    };

    // "Enregistrer": the changed favourite is saved, in the list and the
    // favourites, and the window goes on to the labels.
    changeAndLeave(3.0, QVAlert::DefaultReturn);
    EXPECT_EQ(thickness(), 3.0);
    EXPECT_EQ(favoriteThickness(), 3.0);
    ASSERT_TRUE(w.list().styleWithName(QStringLiteral("Vert")));
    EXPECT_EQ(w.list().styleWithName(QStringLiteral("Vert"))->styleAttribute(key).toDouble(), 3.0);

    // "Ne pas enregistrer": the change is dropped, the saved style comes back.
    changeAndLeave(5.0, QVAlert::AlternateReturn);
    EXPECT_EQ(thickness(), 3.0);
    EXPECT_EQ(favoriteThickness(), 3.0);
    const int alerts =
        int(std::count_if(w.presenter.requests().begin(), w.presenter.requests().end(),
                          [](const auto &r) { return r.kind == QVScriptedSheetPresenter::Kind::Alert; }));
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
}

TEST(TaskStyleWindow, PlusSavesTheStyleAndMinusFollowsTheSelectedRow)
{
    TaskWindow w;
    auto *plus = w.doc().sourcePane().findChild<QToolButton *>(QStringLiteral("mStylesSaveButton"));
    auto *minus = w.doc().sourcePane().findChild<QToolButton *>(QStringLiteral("mStylesDeleteButton"));
    ASSERT_TRUE(plus && minus);
    EXPECT_TRUE(plus->isEnabled());
    QVStyles_OutlineView &styles = w.styles();
    bool sawBuiltIn = false;
    bool sawVert = false;
    for (QModelIndex index = styles.model()->index(0, 0); index.isValid(); index = styles.indexBelow(index)) {
        const QVSourceListItem *item = styles.itemAtIndex(index);
        if (item->isFolder())
            continue;
        if (!sawBuiltIn && (item->type() & 0xF000) == 0x3000) {
            w.click(styles, item);
            EXPECT_FALSE(minus->isEnabled()) << item->title().toStdString();
            sawBuiltIn = true;
        } else if (item->title().trimmed() == QStringLiteral("Vert")) {
            w.click(styles, item);
            EXPECT_TRUE(minus->isEnabled());
            sawVert = true;
        }
    }
    EXPECT_TRUE(sawBuiltIn && sawVert);
    // "+" with Alt opens the style-name sheet; cancelled, nothing is saved.
    const qsizetype before = w.presenter.requests().size();
    w.presenter.answerSheet(QStringLiteral("QVGetAStyleName"), int(QDialog::Rejected));
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&alt);
    QTest::mouseClick(plus, Qt::LeftButton, Qt::AltModifier);
    QVKeyState::setCurrent(nullptr);
    w.presenter.deliverAnswers();
    ASSERT_EQ(w.presenter.requests().size(), before + 1);
    EXPECT_EQ(w.presenter.requests().last().kind, QVScriptedSheetPresenter::Kind::Sheet);
    EXPECT_EQ(w.presenter.requests().last().title, QStringLiteral("QVGetAStyleName"));
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
}

namespace {

// What the screen shows of the main table: the window as it was last
// drawn, not drawn again for the reading.
QImage onScreen(QVDocument &document)
{
    QWidget &window = document.mainWindow();
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    QWidget *viewport = document.tableView().viewport();
    const qreal ratio = shot.devicePixelRatio();
    const QRect area(viewport->mapTo(&window, QPoint(0, 0)) * ratio, viewport->size() * ratio);
    return shot.copy(area).convertToFormat(QImage::Format_RGB32);
}

int pixelsOf(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (color & 0xFFFFFF);
    }
    return count;
}

} // namespace

// A style chosen in the styles list, then undone and redone from the Edit
// menu again and again: after each, the grid on the screen shows the style
// now current, its alternate rows in their colour, without anything else
// having to draw it again.
TEST(TaskStyleWindow, UndoAndRedoOfAStyleShowItsColoursOnTheGridAtOnce)
{
    TaskWindow w;
    QVStylePtr foret;
    for (const QVStylePtr &style : QVBuiltInStyles::sharedManager().styles())
        if (style->styleName() == QString::fromUtf8("Forêt"))
            foret = style;
    ASSERT_TRUE(foret);
    const QRgb alternate = qRgb(0xEE, 0xF5, 0xEC);
    QTest::qWait(20);
    ASSERT_EQ(pixelsOf(onScreen(w.doc()), alternate), 0);
    QVSourceListItem *item = nullptr;
    w.styles().update(true);
    for (const QVSourceListItemPtr &folder : w.styles().dataSource())
        for (const QVSourceListItemPtr &row : folder->children())
            if (row->title().trimmed() == foret->styleName())
                item = row.get();
    ASSERT_TRUE(item);
    w.click(w.styles(), item);
    ASSERT_EQ(w.list().currentStyle()->styleName(), foret->styleName());
    QTest::qWait(20);
    EXPECT_GT(pixelsOf(onScreen(w.doc()), alternate), 1000);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const bool undo = round % 2 == 0;
        QAction *action = undo ? w.doc().undoAction() : w.doc().redoAction();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QTest::qWait(20);
        ASSERT_EQ(w.list().currentStyle()->styleName() == foret->styleName(), !undo);
        const int shown = pixelsOf(onScreen(w.doc()), alternate);
        if (undo)
            EXPECT_EQ(shown, 0);
        else
            EXPECT_GT(shown, 1000);
    }
}

// A person's styles keep the names they were given in the List menu's
// styles, in French and in German; only the built-in ones are translated.
TEST(TaskStyleWindow, AFavouriteKeepsItsOwnNameInTheStyleMenu)
{
    QVBuiltInStyles::sharedManager().load();
    const struct
    {
        const char *folder;
        const char *foret;
    } languages[] = {{"French", "Forêt"}, {"German", "Wald"}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.folder);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language.folder));
        const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
        {
            TaskWindow w;
            const QStringList own{QStringLiteral("MeinStil"), QString::fromUtf8("Mon décor à l’été")};
            for (const QString &name : own)
                ASSERT_TRUE(w.core().commitSaveStyle(name, QVStyle::kSaveToFavorites));
            QStringList titles;
            walkMenuBar(w.doc(), [&titles](QAction &item, const QStringList &path) {
                if (path.size() == 3 && path[1] == localized("QVContextual_Menu_Item_Style"))
                    titles << item.text();
            });
            for (const QString &name : own)
                EXPECT_TRUE(titles.contains(name)) << name.toStdString() << "\n"
                                                   << titles.join(u'\n').toStdString();
            EXPECT_FALSE(titles.contains(QStringLiteral("Meinstil")));
            if (QVBuiltInStyles::sharedManager().styleWithName(QString::fromUtf8("Forêt"))) {
                EXPECT_TRUE(titles.contains(QString::fromUtf8(language.foret)));
            }
        }
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
}

// Renaming a task in the source list to the all-rows task's name, in any
// language, is refused as the save sheet refuses it: the editor stays open
// on the text and the task keeps its name.
TEST(TaskStyleWindow, ATaskCannotBeRenamedAsTheAllRowsTask)
{
    for (const char *folder : {"French", "German", "Spanish"}) {
        SCOPED_TRACE(folder);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
        const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
        {
            TaskWindow w;
            for (const char *reserved :
                 {"Toutes les lignes", "Alle Zeilen", "Todas las filas", "All rows", "Personnalisee"}) {
                SCOPED_TRACE(reserved);
                const QString name = QByteArray(reserved) == "Personnalisee"
                                         ? QVListDocument::customisedTaskName()
                                         : QString::fromUtf8(reserved);
                w.tasks().editItem(w.tasks().itemOfTaskName(paidTaskName()));
                QPointer<QLineEdit> editor =
                    qobject_cast<QLineEdit *>(w.tasks().indexWidget(w.tasks().currentIndex()));
                ASSERT_TRUE(editor);
                const bool shown = editor->isVisible();
                editor->setText(name);
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents();
                EXPECT_TRUE(editor && editor->isVisible() == shown) << "the editor stays on the text";
                EXPECT_EQ(w.tasks().indexWidget(w.tasks().currentIndex()), editor.data());
                EXPECT_TRUE(w.list().taskWithName(paidTaskName()));
                EXPECT_FALSE(w.list().taskWithName(name));
                QTest::keyClick(editor, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            // The save sheet reserves the same names.
            const QStringList reserved = w.core().taskSaveProposal().reservedNames;
            for (const char *name : {"Toutes les lignes", "Alle Zeilen", "Todas las filas", "All rows"})
                EXPECT_TRUE(reserved.contains(QString::fromUtf8(name))) << name;
            // Another name is taken.
            w.tasks().editItem(w.tasks().itemOfTaskName(paidTaskName()));
            auto *editor = qobject_cast<QLineEdit *>(w.tasks().indexWidget(w.tasks().currentIndex()));
            ASSERT_TRUE(editor);
            editor->setText(QStringLiteral("Réglés"));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.list().taskWithName(QStringLiteral("Réglés")));
        }
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
}

// Choosing another style in the styles list while the current one is
// changed asks first: Annuler keeps everything (the changed style selects
// no row), Ne pas enregistrer uses the style chosen, Enregistrer saves a
// named style under its name and then uses the one chosen, and asks a name
// for an untitled one without using the one chosen.
TEST(TaskStyleWindow, AChangedStyleIsAskedAboutBeforeAnotherIsUsed)
{
    TaskWindow w;
    const QString key = QString::fromLatin1(QVListDocument::kSaveDecorConfirmationKey);
    QVUserDefaults::setObjectValueForKey(true, key);
    const auto off = qScopeGuard([&key] { QVUserDefaults::setObjectValueForKey(QVariant(), key); });
    const auto rowOf = [&w](const QString &title) -> const QVSourceListItem * {
        QVStyles_OutlineView &styles = w.styles();
        for (QModelIndex index = styles.model()->index(0, 0); index.isValid();
             index = styles.indexBelow(index))
            if (!styles.itemAtIndex(index)->isFolder() &&
                styles.itemAtIndex(index)->title().trimmed() == title)
                return styles.itemAtIndex(index);
        return nullptr;
    };
    const auto change = [&w] {
        ASSERT_TRUE(w.core().changeCurrentPatternAttribute(
            QString(QVStyleAttributes::kTextEase), qint64(w.list().currentStyle()->styleName().size())));
        ASSERT_TRUE(w.list().isCurrentStyleDirty());
    };
    ASSERT_TRUE(w.core().commitSaveStyle(QStringLiteral("Bleu"), 0));
    w.styles().update(true);
    change();
    // Annuler.
    w.presenter.answerAlert(QString(), QVAlert::OtherReturn);
    w.click(w.styles(), rowOf(QStringLiteral("Vert")));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Bleu"));
    EXPECT_TRUE(w.list().isCurrentStyleDirty());
    // Marked again: a changed style is no row of the list.
    EXPECT_EQ(w.selected(w.styles()), QString());
    // Enregistrer: "Bleu" saved as it is, then "Vert" used.
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.click(w.styles(), rowOf(QStringLiteral("Vert")));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Vert"));
    ASSERT_TRUE(w.list().styleWithName(QStringLiteral("Bleu")));
    EXPECT_EQ(QVStyleAttributes::numberOf(w.list()
                                              .styleWithName(QStringLiteral("Bleu"))
                                              ->styleAttribute(QString(QVStyleAttributes::kTextEase))),
              4.0);
    // Ne pas enregistrer: "Bleu" used, the change dropped.
    change();
    w.presenter.answerAlert(QString(), QVAlert::AlternateReturn);
    w.click(w.styles(), rowOf(QStringLiteral("Bleu")));
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Bleu"));
    EXPECT_FALSE(w.list().isCurrentStyleDirty());
    // Enregistrer on an untitled style: its name is asked (cancelled here),
    // and the style chosen is not used.
    ASSERT_TRUE(w.core().commitUseStyle(std::make_shared<QVStyle>()));
    change();
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.presenter.answerSheet(QStringLiteral("QVGetAStyleName"), int(QDialog::Rejected));
    w.click(w.styles(), rowOf(QStringLiteral("Vert")));
    w.presenter.deliverAnswers();
    EXPECT_TRUE(QVListDocument::isUntitledStyleName(w.list().currentStyle()->styleName()));
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
}

// The favourite in use, deleted with "−" in the source pane and Supprimer,
// leaves the favourites and the list alike: no row, no menu item and no
// copy of it stays behind. Undo gives back exactly what was there, and redo
// takes it again exactly as the deletion did, Liste › Décors › Supprimer
// included.
TEST(TaskStyleWindow, DeletingTheFavouriteInUseTakesTheListsCopyWithIt)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("German"));
    const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
    TaskWindow w;
    const QString mine = QStringLiteral("MeinStil");
    ASSERT_TRUE(w.core().commitSaveStyle(mine, QVStyle::kSaveToFavorites));
    w.styles().update(true);
    const auto rowOf = [&w](const QString &title) -> const QVSourceListItem * {
        QVStyles_OutlineView &styles = w.styles();
        for (QModelIndex index = styles.model()->index(0, 0); index.isValid();
             index = styles.indexBelow(index))
            if (!styles.itemAtIndex(index)->isFolder() &&
                styles.itemAtIndex(index)->title().trimmed() == title)
                return styles.itemAtIndex(index);
        return nullptr;
    };
    // Another style, then "MeinStil" chosen among the favourites.
    w.click(w.styles(), rowOf(QStringLiteral("Vert")));
    ASSERT_EQ(w.list().currentStyle()->styleName(), QStringLiteral("Vert"));
    ASSERT_TRUE(rowOf(mine));
    w.click(w.styles(), rowOf(mine));
    ASSERT_EQ(w.list().currentStyle()->styleName(), mine);
    ASSERT_TRUE(w.list().styleWithName(mine)) << "using a favourite carries a copy in the list";

    // What a person sees and what the stores hold.
    const auto state = [&w, &rowOf, &mine] {
        QStringList seen;
        for (const QVStylePtr &style : QVPreferredStyles::sharedManager().styles())
            seen << QStringLiteral("favourite ") + style->styleName();
        for (const QVStylePtr &style : w.list().styles())
            seen << QStringLiteral("list ") + style->styleName() + QLatin1Char(' ') + style->styleID();
        seen << QStringLiteral("row ") + (rowOf(mine) ? mine : QStringLiteral("-"));
        walkMenuBar(w.doc(), [&seen](QAction &item, const QStringList &path) {
            if (path.size() == 3 && path[1] == localized("QVContextual_Menu_Item_Style") &&
                !item.text().isEmpty())
                seen << QStringLiteral("menu ") + item.text() +
                            (item.isEnabled() ? QString() : QStringLiteral(" (off)"));
        });
        seen << QStringLiteral("current ") + w.list().currentStyle()->styleName() +
                    (w.list().isCurrentStyleDirty() ? QStringLiteral(" changed") : QString());
        return seen;
    };
    const QStringList before = state();
    EXPECT_TRUE(before.contains(QStringLiteral("menu ") + localized("Supprimer"))) << before.join(u'\n').toStdString();

    auto *minus = w.doc().sourcePane().findChild<QToolButton *>(QStringLiteral("mStylesDeleteButton"));
    ASSERT_TRUE(minus && minus->isEnabled());
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    QTest::mouseClick(minus, Qt::LeftButton);
    w.presenter.deliverAnswers();
    w.core().undoManager().closeImplicitGroup();
    const QStringList after = state();
    EXPECT_FALSE(QVPreferredStyles::sharedManager().styleWithName(mine));
    EXPECT_FALSE(w.list().styleWithName(mine)) << after.join(u'\n').toStdString();
    EXPECT_FALSE(rowOf(mine)) << "no row of it in the styles list";
    for (const QString &line : after)
        EXPECT_FALSE(line.startsWith(QStringLiteral("menu ") + mine)) << line.toStdString();
    EXPECT_EQ(w.list().currentStyle()->styleName(), mine) << "it stays current";
    EXPECT_EQ(w.core().undoManager().undoActionName(), localized("supprimer le style"));

    w.core().undoManager().undo();
    EXPECT_EQ(state().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    w.core().undoManager().redo();
    EXPECT_EQ(state().join(u'\n').toStdString(), after.join(u'\n').toStdString());
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
}

// The all-rows task's name with blanks around it reads as the name itself:
// the rename in the source list refuses it and says why in the save
// sheet's words, beside the editor, and the save sheet refuses it too, in
// every language's name. A name another task bears is refused with its own
// reason.
namespace {

// Types the text key by key, as a keyboard would (any character).
void typeInto(QLineEdit *field, const QString &typed)
{
    for (const QChar character : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &release);
    }
}

} // namespace

TEST(TaskStyleWindow, TheAllRowsNameWithBlanksIsRefusedWithItsReason)
{
    for (const char *folder : {"French", "German"}) {
        SCOPED_TRACE(folder);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
        const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
        TaskWindow w;
        ASSERT_TRUE(w.core().commitSaveTask(QStringLiteral("Réglés"), QVTask::SortFlag));
        const QString reserved = localized("Ce nom est reserve.");
        const struct
        {
            const char *typed;
            const char *reason;
        } cases[] = {
            {"Toutes les lignes ", "Ce nom est reserve."},
            {" Toutes les lignes", "Ce nom est reserve."},
            {"Alle Zeilen ", "Ce nom est reserve."},
            {"Alle Zeilen\u00a0", "Ce nom est reserve."},
            {"Todas las filas ", "Ce nom est reserve."},
            {"Réglés", "Cette tache existe deja."},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            const QString typed = QString::fromUtf8(c.typed);
            w.tasks().editItem(w.tasks().itemOfTaskName(paidTaskName()));
            QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(w.tasks().indexWidget(w.tasks().currentIndex()));
            ASSERT_TRUE(editor);
            editor->selectAll();
            typeInto(editor, typed);
            ASSERT_EQ(editor->text(), typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(w.tasks().indexWidget(w.tasks().currentIndex()), editor.data()) << "the editor stays";
            EXPECT_EQ(w.list().tasksNames(), (QStringList{paidTaskName(), QStringLiteral("Réglés")}));
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), localized(c.reason));
            // Typing on takes the word away.
            QTest::keyClick(editor, Qt::Key_X);
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(w.list().tasksNames(), (QStringList{paidTaskName(), QStringLiteral("Réglés")}));
        // The document refuses it as well.
        EXPECT_FALSE(w.core().commitRenameTask(w.list().taskWithName(paidTaskName()),
                                               localized("Toutes les lignes") + QLatin1Char(' ')));

        // The save sheet.
        for (const char *typed : {"Toutes les lignes ", "Alle Zeilen "}) {
            SCOPED_TRACE(typed);
            bool refused = false;
            QString said;
            w.presenter.answerSheet(QStringLiteral("QVGetATaskName"), [&](QDialog &dialog) {
                auto &sheet = static_cast<QVGetATaskName &>(dialog);
                sheet.nameField()->selectAll();
                typeInto(sheet.nameField(), QString::fromUtf8(typed));
                refused = !sheet.okButton()->isEnabled();
                said = sheet.errorField()->text();
                return int(QDialog::Rejected);
            });
            w.lists().saveTask();
            w.presenter.deliverAnswers();
            EXPECT_TRUE(refused);
            EXPECT_EQ(said, reserved);
        }
        EXPECT_EQ(w.list().tasksNames(), (QStringList{paidTaskName(), QStringLiteral("Réglés")}));
        EXPECT_EQ(w.presenter.unansweredCount(), 0);
    }
}
