// Tasks and the commands around them, through the real window: a total
// chosen under the all-rows task, the task pop-ups before and after a save,
// the shipped specimen's task, renaming a task from its menu, the task
// editor's tabs and the column commands that show it.
#include "DocumentFixture.h"

#include "../support/RunningLanguage.h"

#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "table/QVTableHeaderCell.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/gui/QVMenuMnemonics.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"
#include "editors/QVEditor_Note.h"
#include "editors/QVEditor_Task.h"
#include "document/QVDocumentFiles.h"
#include "app/QVDocumentController.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace DocumentTest;

// The list under the all-rows task, unchanged.
std::unique_ptr<QVListDocument> underAllRows()
{
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 20});
    made->editableList().setCurrentTaskDirty(false);
    return made;
}

// Liste > Colonnes > Totaliser > Somme over two number columns: the
// all-rows task, which keeps no presentation, stays as it was, and the two
// columns stay selected; undo and redo keep them selected too.
TEST(TaskWindow, ATotalLeavesTheAllRowsTaskAndTheSelectedColumns)
{
    OpenedWindow w(underAllRows());
    QVListDocument &core = w.core();
    ASSERT_TRUE(core.isAllRowsTaskName(core.list().currentTask()->taskName()));
    QVTableView &table = w.doc().tableView();
    table.selectColumnIndexes({GridTest::Amount, GridTest::Discount}, false);
    QCoreApplication::processEvents();
    const QList<qint32> selected{GridTest::Amount, GridTest::Discount};
    ASSERT_EQ(table.selectedColumnIndexes(), selected);

    QAction *sum = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Totaliser", "Total_Somme"});
    ASSERT_TRUE(sum);
    ASSERT_TRUE(sum->isEnabled());
    sum->trigger();
    QCoreApplication::processEvents();
    const quint32 locked = w.doc().tableViewLocked().numberOfColumns();
    EXPECT_EQ(core.list().totalTypeOfColumnAtIndex(locked + GridTest::Discount), QVColumnPattern::TotalSum);
    EXPECT_FALSE(core.list().isCurrentTaskDirty());
    EXPECT_EQ(table.selectedColumnIndexes(), selected);

    for (const bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        if (undoing)
            core.undoManager().undo();
        else
            core.undoManager().redo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(core.list().isCurrentTaskDirty());
        EXPECT_EQ(table.selectedColumnIndexes(), selected);
    }
}

// Liste > Colonnes > Totaliser follows the selected columns: with none
// (nothing selected, or only cells) the item is off and its menu empty;
// with columns it lists the total types, each on when the columns can take
// it (sum and average for numbers, formula for a computed column, title for
// a sorted column with subtotals) and ticked when it is every column's own.
TEST(TaskWindow, TheTotalMenuListsTheTypesOnlyForSelectedColumns)
{
    struct Item
    {
        quint32 type;
        bool enabled;
        bool checked;
    };
    struct Case
    {
        const char *name;
        QList<qint32> columns;
        bool cell;
        std::vector<Item> items;
    };
    using P = QVColumnPattern;
    const Case cases[] = {
        {"nothing selected", {}, false, {}},
        {"a cell selected", {}, true, {}},
        {"the amount, summed",
         {GridTest::Amount},
         false,
         {{P::TotalNone, true, false},
          {P::TotalSum, true, true},
          {P::TotalAverage, true, false},
          {P::TotalCount, true, false},
          {P::TotalFormula, false, false},
          {P::TotalLabel, true, false},
          {P::TotalTitle, false, false}}},
        {"the town, sorted with subtotals, titled",
         {GridTest::Town},
         false,
         {{P::TotalNone, true, false},
          {P::TotalSum, false, false},
          {P::TotalAverage, false, false},
          {P::TotalCount, true, false},
          {P::TotalFormula, false, false},
          {P::TotalLabel, true, false},
          {P::TotalTitle, true, true}}},
        {"the amount and the quantity, totalled apart",
         {GridTest::Amount, GridTest::Quantity},
         false,
         {{P::TotalNone, true, false},
          {P::TotalSum, true, false},
          {P::TotalAverage, true, false},
          {P::TotalCount, true, false},
          {P::TotalFormula, false, false},
          {P::TotalLabel, true, false},
          {P::TotalTitle, false, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedWindow w(underAllRows());
        QVTableView &table = w.doc().tableView();
        if (c.cell)
            w.core().selectAndAnnounce(QVDocumentSelection{.cells = {QRect(3, 1, 1, 1)}, .columns = {}});
        else if (!c.columns.isEmpty())
            table.selectColumnIndexes(c.columns, false);
        QCoreApplication::processEvents();

        QAction *totals = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Totaliser"});
        ASSERT_TRUE(totals && totals->menu());
        EXPECT_EQ(totals->isEnabled(), !c.items.empty());
        std::vector<Item> shown;
        for (QAction *item : totals->menu()->actions())
            if (auto *command = qobject_cast<QVCommandAction *>(item))
                shown.push_back({quint32(command->tag()), command->isEnabled(), command->isChecked()});
        ASSERT_EQ(shown.size(), c.items.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(c.items[i].type);
            EXPECT_EQ(shown[i].type, c.items[i].type);
            EXPECT_EQ(shown[i].enabled, c.items[i].enabled);
            EXPECT_EQ(shown[i].checked, c.items[i].checked);
        }
    }
}

} // namespace

namespace {

// What the task editor's head shows: the pop-up's title and whether the
// record ("Enregistrer") and revert ("Rétablir") buttons show.
struct TaskHead
{
    QString title;
    bool record = false;
    bool revert = false;
    bool operator==(const TaskHead &) const = default;
};

void PrintTo(const TaskHead &head, std::ostream *out)
{
    *out << head.title.toStdString() << (head.record ? " +record" : "") << (head.revert ? " +revert" : "");
}

TaskHead taskHeadOf(QVDocument &document)
{
    auto *editor = qobject_cast<QVEditor_Task *>(document.qvEditor());
    EXPECT_TRUE(editor);
    if (!editor)
        return {};
    return {editor->taskPopup().text(), !editor->taskRecordButton().isHidden(),
            !editor->taskRevertButton().isHidden()};
}

} // namespace

// A sort changed under "Toutes les lignes" shows the changed task at once,
// with its record and revert buttons, and the same after the list is saved
// and opened again.
TEST(TaskWindow, TheTaskPopUpTellsOneStoryBeforeAndAfterSaving)
{
    QVEditor_Task::installFactory();
    const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Liste.quirel"));
    ASSERT_TRUE(writeFixture(path, 20));
    const TaskHead changed{QStringLiteral("%1 (%2)").arg(localized("Personnalisee"), localized("Toutes les lignes")),
                           true, true};
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "before saving");
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
        opening.filePath = path;
        QVDocument doc(std::move(opening));
        QVScriptedSheetPresenter presenter;
        doc.setSheetPresenter(&presenter);
        doc.showWindow();
        ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("1")));
        QCoreApplication::processEvents();
        QVListDocument &core = doc.listDocument();
        if (!reopened) {
            ASSERT_TRUE(core.isAllRowsTaskName(core.list().currentTask()->taskName()));
            EXPECT_EQ(taskHeadOf(doc), (TaskHead{localized("Toutes les lignes"), false, false}));
            QVDocumentSelection amount;
            amount.columns = {int(doc.tableViewLocked().numberOfColumns()) + GridTest::Amount};
            core.selectAndAnnounce(amount);
            core.setSortOrderOfSelectedColumns(1, false);
            QCoreApplication::processEvents();
            ASSERT_TRUE(core.list().isCurrentTaskDirty());
        }
        EXPECT_EQ(taskHeadOf(doc), changed);
        if (!reopened) {
            bool saved = false;
            doc.qvSaveDocument([&saved](bool done) { saved = done; });
            presenter.deliverAnswers();
            ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
        }
    }
}

// The specimen the program ships, opened as a document: its sort is a
// change of the all-rows task, shown as such with its record and revert
// buttons, and "Rétablir" goes back to the all-rows task unsorted. The
// sort dropped was the document's: the window shows a change (closing
// asks), and Édition > Annuler brings the saved state back unchanged.
TEST(TaskWindow, TheShippedSpecimenOpensTellingOneStory)
{
    QVEditor_Task::installFactory();
    const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
    const QString path = QVBundle::mainBundle().pathForResourceOfType(QStringLiteral("QVList_Specimen"),
                                                                      QStringLiteral("quirel"));
    ASSERT_FALSE(path.isEmpty());
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
    opening.filePath = path;
    QVDocument doc(std::move(opening));
    QVScriptedSheetPresenter presenter;
    doc.setSheetPresenter(&presenter);
    doc.showWindow();
    ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("1")));
    QCoreApplication::processEvents();
    const QVList &list = doc.listDocument().list();
    ASSERT_TRUE(list.currentSort());
    EXPECT_GT(list.currentSort()->columnsSortedNumber(), 0u);
    EXPECT_EQ(taskHeadOf(doc),
              (TaskHead{QStringLiteral("%1 (%2)").arg(localized("Personnalisee"), localized("Toutes les lignes")),
                        true, true}));
    EXPECT_FALSE(doc.mainWindow().isWindowModified());

    auto *editor = qobject_cast<QVEditor_Task *>(doc.qvEditor());
    ASSERT_TRUE(editor);
    editor->taskRevertButton().click();
    presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(taskHeadOf(doc), (TaskHead{localized("Toutes les lignes"), false, false}));
    EXPECT_EQ(list.currentSort()->columnsSortedNumber(), 0u);
    EXPECT_TRUE(doc.mainWindow().isWindowModified());
    EXPECT_TRUE(doc.isDocumentEdited());

    ASSERT_TRUE(doc.undoAction());
    doc.undoAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_GT(list.currentSort()->columnsSortedNumber(), 0u);
    EXPECT_FALSE(doc.mainWindow().isWindowModified());
}

// Renaming a task from its row's context menu, while another task is the
// current one with a change not yet recorded: the task renamed is not
// used, the current task keeps its change, and the rename is a step of its
// own that undo takes back alone.
TEST(TaskWindow, RenamingFromTheMenuLeavesTheCurrentTask)
{
    OpenedWindow w(underAllRows());
    QVListDocument &core = w.core();
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Autre"), QVTask::PresentationFlag | QVTask::SortFlag));
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Courante"), QVTask::PresentationFlag | QVTask::SortFlag));
    // A change of the presentation, not recorded.
    QVDocumentSelection amount;
    amount.columns = {int(w.doc().tableViewLocked().numberOfColumns()) + GridTest::Amount};
    core.selectAndAnnounce(amount);
    ASSERT_TRUE(core.commitColumnWidth(150));
    ASSERT_TRUE(core.list().isCurrentTaskDirty());
    QCoreApplication::processEvents();
    const QByteArray changed = archiveOf(core.list());

    QVOutlineView *tasks = w.doc().sourceLists().taskList();
    ASSERT_TRUE(tasks);
    QVSourceListItem *other = tasks->itemOfTaskName(QStringLiteral("Autre"));
    ASSERT_TRUE(other);
    const QPoint at = tasks->visualRect(tasks->indexOfItem(other)).center();
    QWindow *window = w.doc().mainWindow().windowHandle();
    const QPoint inWindow = tasks->viewport()->mapTo(&w.doc().mainWindow(), at);
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        // Platforms that open the menu on release only, or not at all from
        // synthetic presses: the view's own context-menu event.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tasks->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tasks->viewport(), &event);
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    ASSERT_TRUE(menu);
    QAction *rename = menu->findChild<QAction *>(QStringLiteral("qvRenameTask"));
    ASSERT_TRUE(rename);
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    menu->close();
    QCoreApplication::processEvents();
    // Nothing used: the current task and its change are as they were.
    EXPECT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Courante"));
    EXPECT_TRUE(core.list().isCurrentTaskDirty());
    EXPECT_EQ(archiveOf(core.list()), changed);

    auto *editor = tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Autre"));
    editor->setText(QStringLiteral("Renommée"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    EXPECT_TRUE(core.list().taskWithName(QStringLiteral("Renommée")));
    EXPECT_FALSE(core.list().taskWithName(QStringLiteral("Autre")));
    EXPECT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Courante"));
    EXPECT_TRUE(core.list().isCurrentTaskDirty());

    // Undo takes the rename back alone.
    core.undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(archiveOf(core.list()), changed);
}

// A list that stores the task editor's layout tab "3" opens on it, and the
// note editor's button goes back to it; a stored tab the editor does not
// have opens the columns tab.
TEST(TaskWindow, AStoredLayoutTabIsReached)
{
    QVEditor_Task::installFactory();
    QVEditor_Note::installFactory();
    const auto noEditors = qScopeGuard([] {
        QVEditor::setFactory(QVEditor::kTaskEditor, {});
        QVEditor::setFactory(QVEditor::kNoteEditor, {});
    });
    const struct
    {
        const char *stored;
        const char *shown;
    } cases[] = {{"3", "3"}, {"2", "2"}, {"1", "1"}, {"4", "1"}, {"x", "1"}, {"", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        std::unique_ptr<QVListDocument> made = underAllRows();
        made->setEditorState(QVEditor::kTaskEditor, QString::fromLatin1(c.stored));
        made->editableList().setListDisplayMode(0x111);
        OpenedWindow w(std::move(made));
        ASSERT_TRUE(w.doc().qvEditor());
        EXPECT_EQ(w.doc().qvEditor()->identification(), QVEditor::kTaskEditor);
        EXPECT_EQ(w.doc().qvEditor()->selectedTabViewItemIdentifier().toStdString(), c.shown);
        // To the note editor and back.
        w.doc().qvShowTaskNextEditor();
        ASSERT_EQ(w.doc().qvEditor()->identification(), QVEditor::kNoteEditor);
        w.doc().qvShowNoteNextEditor();
        ASSERT_EQ(w.doc().qvEditor()->identification(), QVEditor::kTaskEditor);
        EXPECT_EQ(w.doc().qvEditor()->selectedTabViewItemIdentifier().toStdString(), c.shown);
    }
}

// Every way of inserting a column shows the task editor on its columns tab,
// the properties pane with the keyboard in the title field: what is typed
// names the new column at once.
TEST(TaskWindow, AnInsertedColumnIsNamedAtOnce)
{
    QVEditor_Task::installFactory();
    QVEditor_Note::installFactory();
    const auto noEditors = qScopeGuard([] {
        QVEditor::setFactory(QVEditor::kTaskEditor, {});
        QVEditor::setFactory(QVEditor::kNoteEditor, {});
    });
    enum Way
    {
        CtrlY,
        CtrlShiftY,
        Toolbar,
        Sheet
    };
    const struct
    {
        Way way;
        const char *name;
    } ways[] = {{CtrlY, "Ctrl+Y"}, {CtrlShiftY, "Ctrl+Maj+Y"}, {Toolbar, "toolbar"}, {Sheet, "sheet"}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        OpenedWindow w(underAllRows());
        QVDocument &doc = w.doc();
        QApplication::setActiveWindow(&doc.mainWindow());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&doc.mainWindow()));
        // The note editor docked, the grid with the keyboard.
        ASSERT_TRUE(doc.showNoteEditor(QStringLiteral("1")));
        doc.tableView().qvSelectColumn(GridTest::Amount);
        doc.tableView().setFocus();
        QCoreApplication::processEvents();
        const quint32 columns = w.core().list().numberOfVisibleColumns();
        QWindow *window = doc.mainWindow().windowHandle();
        switch (way.way) {
        case CtrlY:
            QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
            break;
        case CtrlShiftY:
            QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Toolbar:
            doc.commands().toolbarItem(QStringLiteral("InsertColumn"))->trigger();
            break;
        case Sheet:
            w.presenter.answerSheet(QStringLiteral("QVGetInsertColumnFlags"), int(QDialog::Accepted));
            QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
            w.presenter.deliverAnswers();
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(w.core().list().numberOfVisibleColumns(), columns + 1);
        ASSERT_TRUE(doc.qvEditor());
        EXPECT_EQ(doc.qvEditor()->identification(), QVEditor::kTaskEditor);
        EXPECT_EQ(doc.qvEditor()->selectedTabViewItemIdentifier().toStdString(), "1");
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus->objectName().toStdString(), "mColumnTitleText");
        const int added = w.core().selectedColumn();
        ASSERT_GE(added, 0);
        QTest::keyClicks(focus, QStringLiteral("Nouvelle"));
        QTest::keyClick(focus, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.core().list().titleOfColumnAtIndex(quint32(added)).toStdString(), "Nouvelle");
    }
}

// "Ajuster la largeur" leaves a title its whole width: beside its sort mark
// and rank when the column is sorted, with room to spare when it is not.
TEST(TaskWindow, AFittedColumnShowsItsWholeTitle)
{
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "not sorted");
        OpenedWindow w(underAllRows());
        QVListDocument &core = w.core();
        QVDocument &doc = w.doc();
        const quint32 locked = doc.tableViewLocked().numberOfColumns();
        const quint32 date = locked + GridTest::Date;
        ASSERT_TRUE(core.commitColumnTitle(date, QStringLiteral("Date d'anniversaire")));
        QVDocumentSelection column;
        column.columns = {int(date)};
        core.selectAndAnnounce(column);
        if (sorted)
            core.setSortOrderOfSelectedColumns(-1, false); // the second key, after the town
        core.selectAndAnnounce(column);
        QCoreApplication::processEvents();
        QAction *fit =
            menuBarItemOfKeys(doc, {"Liste", "QVContextual_Menu_Item_Column", "Ajuster la largeur"});
        ASSERT_TRUE(fit);
        fit->trigger();
        QCoreApplication::processEvents();
        QVTableView &table = doc.tableView();
        const QVTableHeaderCell cell = table.headerView()->headerCellOfColumn(GridTest::Date);
        ASSERT_EQ(cell.sortOrder(), sorted ? -1 : 0);
        const QRectF frame = table.headerView()->headerRectOfColumn(GridTest::Date);
        const qreal title = QFontMetricsF(cell.font()).horizontalAdvance(QStringLiteral("Date d'anniversaire"));
        EXPECT_GE(cell.rectsForDrawingInFrame(frame).text.width(), title);
        EXPECT_GE(frame.width(), cell.defaultLineWidth() + 12);
    }
}

// The quick-search field emptied by "Toutes les lignes" (the toolbar's item,
// or the all-rows task) loses its clear button with its text.
TEST(TaskWindow, TheQuickSearchClearButtonGoesWithItsText)
{
    for (const bool task : {false, true}) {
        SCOPED_TRACE(task ? "the all-rows task" : "the toolbar's item");
        OpenedWindow w(underAllRows());
        QApplication::setActiveWindow(&w.doc().mainWindow());
        QVQuickSearch *search = w.doc().commands().quickSearch();
        ASSERT_TRUE(search);
        QLineEdit &field = search->field();
        QAction *clear = field.findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        ASSERT_TRUE(clear);
        // The field's clear button: the tool button of its clear action.
        const auto clearShown = [&] {
            for (QToolButton *button : field.findChildren<QToolButton *>())
                if (button->defaultAction() == clear)
                    return button->isVisibleTo(&field);
            return false;
        };
        QTest::keyClicks(&field, w.core().gridCellText(1, 0).left(4));
        QTest::keyClick(&field, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(clearShown, 2000));
        if (task)
            w.doc().sourceLists().useEmptyTask();
        else
            w.doc().commands().toolbarItem(QStringLiteral("AllRows"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(field.text().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !clearShown(); }, 2000));
    }
}

// The Format menu of a number column names each look once: a column whose
// format reads as one of the user's (the same look written as another
// program writes it) checks that item rather than adding a second one reading alike.
TEST(FormatMenuWindow, ANumberFormatThatReadsAsAStoredOneIsThatOne)
{
    RunningLanguage language("English");
    const QLocale former;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The user's formats as the locale makes them.
    QVNumbers::sharedManager().reloadNumbers();
    const auto back = qScopeGuard([former] {
        QLocale::setDefault(former);
        QVNumbers::sharedManager().reloadNumbers();
    });
    OpenedWindow w(underAllRows());
    QVListDocument &core = w.core();
    const QVNumberFormatterConstPtr stored = QVNumbers::sharedManager().numbers().first().formatter;
    ASSERT_TRUE(stored);
    // The same look written as another program writes it.
    ASSERT_EQ(stored->format(), QStringLiteral(",0.00;0.00;-,0.00"));
    auto spelled = stored->copy();
    spelled->setFormat(QStringLiteral("#,##0.00;0.00;-#,##0.00"));
    ASSERT_FALSE(spelled->isEqual(*stored));
    const QString title = stored->stringForObjectValue(-1000.0);
    ASSERT_EQ(spelled->stringForObjectValue(-1000.0), title);
    QVDocumentSelection quantity;
    quantity.columns = {int(w.doc().tableViewLocked().numberOfColumns()) + GridTest::Quantity};
    core.selectAndAnnounce(quantity);
    ASSERT_TRUE(core.commitUseNumberFormat(spelled));
    core.selectAndAnnounce(quantity);
    QCoreApplication::processEvents();

    QAction *format = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Format"});
    ASSERT_TRUE(format && format->menu());
    QStringList alike;
    for (QAction *item : format->menu()->actions())
        if (QVMenuMnemonics::plainTitleOf(item) == title)
            alike << (item->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    EXPECT_EQ(alike.join(u' ').toStdString(), "checked");
}
