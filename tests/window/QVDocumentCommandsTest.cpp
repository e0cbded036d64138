// The window's commands driven as a user does: menu items and their
// validation, shortcuts, the clipboard, the find bar, the toolbar's quick
// search, total types from the column menu and breaks inserted by hand.
#include "DocumentFixture.h"

#include "app/QVAppCommands.h"
#include "controls/QVPopupIcon.h"
#include "document/QVDocumentFiles.h"
#include "model/QVBreakLine.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencesController.h"
#include "services/QVServices.h"
#include "table/QVTableView.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVTimers.h"
#include "window/QVCellsMimeData.h"
#include "window/QVDocumentCommands.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"
#include "window/QVToolbarConfiguration.h"
#include "window/sheets/QVGetInsertBreakFlags.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace DocumentTest;

namespace {

// The fixture opens a saved list in a real window for each test, then drives it through menus,
// keys and the clipboard. Sheets and alerts are answered by the scripted presenter: a test queues
// an answer, chooses the command, then calls deliverAnswers(). Results are read from the list, the
// grid text and the undo manager. archiveOf() serves as a whole-list comparison, so one equality
// shows that an undo or a refusal left nothing changed.
class Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here or in show() keeps the test body from running, so the tests may use
        // `window` without checking it.
        path = folder.filePath(QStringLiteral("Clients.quirel"));
        ASSERT_TRUE(writeFixture(path, 60));
        std::shared_ptr<QVList> list = QVDocumentFiles::readFile(path).list;
        ASSERT_TRUE(list);
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(std::move(list));
        // Here the document is built from the bare list and its table rows are worked out by this
        // call. reopen() hands over the whole read result instead and makes no such call, so what
        // it shows rests on what was read from the file.
        opening.document->updateTableView(true);
        opening.filePath = path;
        show(std::move(opening));
    }
    // The file at `path` opened as the program opens a file.
    void reopen()
    {
        QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
        ASSERT_TRUE(read.list);
        QVDocumentController::Opening opening;
        // The path is copied out before `read` is moved into the document on the next line; the
        // other way round it would be taken from a moved-from object.
        opening.filePath = read.filePath;
        opening.document = std::make_unique<QVListDocument>(std::move(read));
        show(std::move(opening));
    }
    void show(QVDocumentController::Opening opening)
    {
        window = std::make_unique<QVDocument>(std::move(opening));
        // The presenter is in place before the window shows, so no command can open a sheet that
        // would wait for a real user.
        window->setSheetPresenter(&presenter);
        // A fixed size keeps the checks on visible rows and on the search field's width from
        // depending on a default window size.
        window->mainWindow().resize(1000, 600);
        window->showWindow();
        // Key presses, focus and row visibility need a window that is really on screen, hence the
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->mainWindow()));
    }

    // These accessors go through `window` at each call, so after reopen() they give the new
    // document. A reference kept from before window.reset() must not be used again.
    QVListDocument &doc() { return window->listDocument(); }
    QVList &list() { return doc().editableList(); }
    QVDocumentCommands &commands() { return window->commands(); }
    // Runs the events already queued and returns; it does not wait for timers that are still to
    // come.
    static void settle() { QCoreApplication::processEvents(); }

    // The item of a menu of the window (nested menus too) with that title key.
    QVCommandAction *item(const char *menu, const char *titleKey)
    {
        // The menu's object name narrows the search, because one title can occur in several menus:
        // "Supprimer" is both in the rows menu and among the styles.
        QMenu *found = commands().menuNamed(QString::fromLatin1(menu));
        if (!found)
            return nullptr;
        // Titles are compared as they read now. An item that changes its title, such as the one
        // that hides or shows breaks, is found only under its present one, so a test that toggles
        // it keeps the pointer.
        const QString title = QVLocalizedString(QString::fromUtf8(titleKey));
        for (QAction *action : found->actions())
            if (action->text() == title)
                return qobject_cast<QVCommandAction *>(action);
        return nullptr;
    }
    // Validates the item's menu as when it shows, then chooses the item.
    bool choose(QVCommandAction *action)
    {
        // A null action gives false, so ASSERT_TRUE(choose(item(...))) also catches a menu or a
        // title that does not exist.
        if (!action)
            return false;
        // Validation comes before isEnabled() is read: an item of a closed menu stays enabled
        // whatever the selection, and its state would otherwise say nothing.
        if (auto *menu = qobject_cast<QMenu *>(action->parent()))
            commands().validateMenu(*menu);
        if (!action->isEnabled())
            return false;
        action->trigger();
        settle();
        return true;
    }
    void select(const QRect &cells)
    {
        // Starts from an empty selection, so earlier columns or cells do not linger. In the
        // rectangle x is the column and y the grid row: QRect(1, 4, 2, 3) covers columns 1 and 2
        // of rows 4 to 6.
        QVDocumentSelection selection;
        selection.cells = {cells};
        doc().selectAndAnnounce(selection);
        settle();
    }
    int lastDataRow()
    {
        // An entry of currentRows() is a stored row when it is zero or more, and a break row when
        // it is negative. With entries 4, 2, -1 the walk from the end passes the break and returns
        // 1, the position of the entry 2. The index is signed so that the loop ends at -1, which
        // is also the answer when no data row exists.
        const QVIntegerArray &rows = list().currentRows();
        for (qint32 r = qint32(rows.numberOfItems()) - 1; r >= 0; --r)
            if (rows.intAtLocation(quint32(r)) >= 0)
                return r;
        return -1;
    }

    // Declared first and so destroyed last: the directory holding the file is removed only after
    // the window is gone.
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<QVDocument> window;
    QVScriptedSheetPresenter presenter;
};

TEST_F(Commands, MenusHoldTheirItemsWithCommandsAndTags)
{
    QMenuBar *bar = window->mainWindow().menuBar();
    // Object names are compared rather than titles, which are translated. Actions without a
    // submenu are passed over, and the comparison also fixes the order of the menus.
    QStringList names;
    for (QAction *menu : bar->actions())
        if (menu->menu())
            names << menu->menu()->objectName();
    EXPECT_EQ(names, (QStringList{"menuFile", "menuEdit", "menuList", "menuDisplay", "menuHelp"}));
    QVCommandAction *hide = item("menuColumns", "Masquer");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->command(), QVMenuCommand::HideColumn);
    EXPECT_EQ(hide->tag(), 7110);
    // The parent tag ties a command to the submenu it sits in: 7110 belongs to 7100 and 7215 to
    // 7200, the same tags the table's context menu uses for its two entries.
    EXPECT_EQ(hide->parentTag(), 7100);
    ASSERT_TRUE(item("menuRows", "Supprimer"));
    EXPECT_EQ(item("menuRows", "Supprimer")->tag(), 7215);
    EXPECT_EQ(item("menuRows", "Supprimer")->parentTag(), 7200);
    EXPECT_EQ(item("menuEdit", "Copier")->shortcut(), QKeySequence(QKeySequence::Copy));
}

TEST_F(Commands, ValidationEnablesItemsFromTheSelection)
{
    QVCommandAction *copy = item("menuEdit", "Copier");
    ASSERT_TRUE(copy);
    doc().setSelection({});
    // The selection alone does not refresh the item here; the test validates the menu by hand
    // after each change, as opening it would.
    commands().validateMenu(*qobject_cast<QMenu *>(copy->parent()));
    EXPECT_FALSE(copy->isEnabled());
    select(QRect(1, 0, 2, 2));
    commands().validateMenu(*qobject_cast<QMenu *>(copy->parent()));
    EXPECT_TRUE(copy->isEnabled());
    // The toggles take the title of what they will do.
    QVCommandAction *breaks = item("menuList", "Masquer les intercalaires");
    ASSERT_TRUE(breaks);
    ASSERT_TRUE(choose(breaks));
    // The title is read after a further validation. Looking the item up again under its first
    // title would fail by now, so the pointer from before the toggle is used.
    commands().validateMenu(*qobject_cast<QMenu *>(breaks->parent()));
    EXPECT_EQ(breaks->text(), QVLocalizedString(QStringLiteral("Afficher les intercalaires")));
}

TEST_F(Commands, AnInvalidShortcutBeepsAndDoesNothing)
{
    // Created before the key is pressed, so that the one beep expected below is counted.
    QVBeepCounter beeps;
    doc().setSelection({});
    QVCommandAction *copy = item("menuEdit", "Copier");
    ASSERT_TRUE(copy);
    // Closed menus leave their items enabled: validation decides.
    EXPECT_TRUE(copy->isEnabled());
    // A known text in the clipboard shows whether the copy wrote anything: an empty clipboard
    // could not tell a refused copy from an empty one.
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
    window->tableView().setFocus();
    // The key goes through the window's shortcut handling rather than trigger(). Qt does not fire
    // the shortcut of a disabled action, so the item has to be enabled for the command to be
    // reached and to beep.
    QTest::keyClick(&window->mainWindow(), Qt::Key_C, Qt::ControlModifier);
    settle();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
}

TEST_F(Commands, SelectAllReachesTheFocusedTable)
{
    // The command acts on whatever holds the focus, so the table takes it first; in a text field
    // the same item would concern the text.
    window->tableView().setFocus();
    ASSERT_TRUE(choose(item("menuEdit", "Tout sélectionner")));
    EXPECT_FALSE(doc().selection().cells.isEmpty());
    const QRect bounds = doc().selection().bounds();
    // The table has one row more than the list displays, and the selection is expected to include
    // that row as well.
    EXPECT_EQ(bounds.height(), window->tableView().numberOfRows());
}

TEST_F(Commands, ABlockPastedOnTheLastRowAppendsRowsAndOneUndoRestoresAll)
{
    // The archive is taken before anything is pasted; equality with it after one undo covers
    // overwritten cells and appended rows together.
    const QByteArray before = archiveOf(list());
    const quint32 stored = list().numberOfRecordedRows();
    const int first = firstDataRow(*window);
    // Names, towns and references of three rows.
    select(QRect(0, first, 3, 3));
    ASSERT_TRUE(choose(item("menuEdit", "Copier")));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The clipboard carries the program's own format next to plain text. Three rows give two line
    // breaks, since none follows the last row.
    EXPECT_TRUE(data->hasFormat(QStringLiteral("CorvanelCellsPboardType")));
    EXPECT_EQ(data->text().count(u'\n'), 2);
    EXPECT_EQ(data->text().section(u'\n', 0, 0).section(u'\t', 1, 1), doc().gridCellText(1, quint32(first)));

    const int last = lastDataRow();
    // One selected cell is enough as a target: it is the top left corner, and the block of three
    // by three spreads from it.
    select(QRect(0, last, 1, 1));
    ASSERT_TRUE(choose(item("menuEdit", "Coller")));
    // The last row took the first copied row; two rows were appended.
    EXPECT_EQ(list().numberOfRecordedRows(), stored + 2);
    EXPECT_EQ(doc().gridCellText(1, quint32(last)), doc().gridCellText(1, quint32(first)));
    EXPECT_EQ(doc().undoManager().undoActionName(), QVLocalizedString(QStringLiteral("Coller")));
    doc().undoManager().undo();
    settle();
    EXPECT_EQ(list().numberOfRecordedRows(), stored);
    EXPECT_EQ(archiveOf(list()), before);
}

TEST_F(Commands, TextFromAnotherProgramIsPastedAndUnevenRowsAreRefusedWithAMessage)
{
    const int first = firstDataRow(*window);
    select(QRect(1, first, 1, 1));
    // The text ends its lines with a carriage return and a line feed, the last line too. It holds
    // two rows of two fields, which go to columns 1 and 2 from the selected cell; neither the line
    // endings nor the final one may end up in a cell.
    QGuiApplication::clipboard()->setText(QStringLiteral("Quimper\tR-1\r\nBrest\tR-2\r\n"));
    ASSERT_TRUE(choose(item("menuEdit", "Coller")));
    EXPECT_EQ(doc().gridCellText(1, quint32(first)), QStringLiteral("Quimper"));
    EXPECT_EQ(doc().gridCellText(2, quint32(first)), QStringLiteral("R-1"));

    const QByteArray before = archiveOf(list());
    // The first line has two fields and the second only one, so the rows do not form a rectangle.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc"));
    // The alert says why in its own sentence.
    presenter.answerAlert(QVLocalizedString(QStringLiteral("QVPaste_Uneven_Rows")), QVAlert::DefaultReturn);
    select(QRect(1, first, 1, 1));
    commands().paste();
    settle();
    presenter.deliverAnswers();
    EXPECT_EQ(presenter.unansweredCount(), 0);
    // The first line would have fitted by itself, yet not even that one is written: the refusal
    // concerns the whole paste.
    EXPECT_EQ(archiveOf(list()), before);
}

// Copied cells whose text would split a row or read as a formula in
// another program go into the clipboard's text quoted as the export quotes
// them; that text pasted back (as from another program) gives the cells
// again, one for one.
TEST_F(Commands, CopiedTextQuotesCellsAsTheExportDoesAndPastesBackWhole)
{
    const QStringList values{QStringLiteral("Ligne 1\nLigne 2"), QStringLiteral("@SUM(A1:A2)"),
                             QStringLiteral("=1+1"),              QStringLiteral("+33 6 12"),
                             QStringLiteral("-5"),                QStringLiteral("The City's \"Last\" King"),
                             QStringLiteral("a\tb"),              QStringLiteral("Simple")};
    // Each entry is the written form of the value at the same index. Line feeds and tabs inside a
    // cell call for quotes, and so do a leading @, = or +. The plain number -5 stays bare although
    // it begins with a sign, and quotes inside a cell are doubled.
    const QStringList written{QStringLiteral("\"Ligne 1\nLigne 2\""), QStringLiteral("\"@SUM(A1:A2)\""),
                              QStringLiteral("\"=1+1\""),              QStringLiteral("\"+33 6 12\""),
                              QStringLiteral("-5"),                    QStringLiteral("\"The City's \"\"Last\"\" King\""),
                              QStringLiteral("\"a\tb\""),              QStringLiteral("Simple")};
    const int first = firstDataRow(*window);
    const QVIntegerArray &rows = list().currentRows();
    for (int k = 0; k < values.size(); ++k) {
        // The values are laid on consecutive grid rows from `first`, so all eight must be stored
        // rows. A break row among them would take no value and throw the pairs out of step.
        ASSERT_GE(rows.intAtLocation(quint32(first + k)), 0) << k;
        ASSERT_TRUE(doc().commitCellValue(quint32(first + k), 2, values[k])) << k;
    }
    // The references (the list is sorted by town, which they leave alone).
    select(QRect(2, first, 1, int(values.size())));
    ASSERT_TRUE(choose(item("menuEdit", "Copier")));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The rows are joined by the same line feed that stands inside the first cell; only the quotes
    // tell the two apart.
    EXPECT_EQ(data->text(), written.join(u'\n'));

    // Another program hands the text alone back.
    QGuiApplication::clipboard()->setText(written.join(QStringLiteral("\r\n")));
    // Into the comments.
    select(QRect(9, first, 1, 1));
    ASSERT_TRUE(choose(item("menuEdit", "Coller")));
    // The line feed and the tab inside quotes must not count as row or field ends; if they did,
    // the rows would be uneven and an alert would have been asked for.
    EXPECT_EQ(presenter.requests().size(), 0);
    for (int k = 0; k < values.size(); ++k)
        EXPECT_EQ(doc().gridCellText(9, quint32(first + k)), values[k]) << k;
}

TEST_F(Commands, FindThenReplaceAllIsOneUndo)
{
    QVFindBar *bar = commands().findBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(choose(item("menuFind", "Rechercher…")));
    EXPECT_TRUE(bar->isVisible());
    const QString town = doc().gridCellText(1, quint32(firstDataRow(*window)));
    QTest::keyClicks(&bar->findField(), town);
    QTest::keyClick(&bar->findField(), Qt::Key_Return);
    settle();
    // The search shows its find by selecting exactly one cell. The test compares that cell's text
    // and leaves open which of the town's rows was found.
    ASSERT_EQ(doc().selection().cells.size(), 1);
    EXPECT_EQ(doc().gridCellText(quint32(doc().selection().cells.front().x()),
                                 quint32(doc().selection().cells.front().y())),
              town);
    // A word found nowhere says so.
    bar->setFindText(QStringLiteral("zzz-nowhere"));
    EXPECT_FALSE(bar->findNext());
    EXPECT_EQ(bar->findResult(), QVListDocument::findResultText(-1));

    const QByteArray before = archiveOf(list());
    bar->setFindText(town);
    bar->setReplaceText(QStringLiteral("Quimper"));
    // The find above left one cell selected; this target makes the replacement cover the whole
    // list rather than that cell.
    bar->setReplaceTarget(QVFindBar::kTargetEveryCell);
    // A click on a disabled button does nothing, so the state is checked first to make a failure
    // point at its cause.
    ASSERT_TRUE(bar->replaceButton().isEnabled());
    QTest::mouseClick(&bar->replaceButton(), Qt::LeftButton);
    settle();
    const QString result = bar->findResult();
    EXPECT_NE(result, QString());
    // Taken straight after the replacement, to be compared with the list after redo.
    const QByteArray after = archiveOf(list());
    EXPECT_FALSE(bar->findNext()); // the town is gone
    // The search just above wrote its own message over the replacement's result. The saved one is
    // put back, so that undo has something to clear.
    bar->setFindResult(result);
    EXPECT_EQ(doc().undoManager().undoActionName(),
              QVLocalizedString(QStringLiteral("Document_Undo_Replace")));
    // Undone from the Edit menu: the cells and no result any more.
    window->undoAction()->trigger();
    settle();
    EXPECT_EQ(archiveOf(list()), before);
    EXPECT_EQ(bar->findResult(), QString());
    // Redone after other texts were typed: the replace's texts and result.
    bar->setFindText(QStringLiteral("autre"));
    bar->setReplaceText(QStringLiteral("chose"));
    window->redoAction()->trigger();
    settle();
    EXPECT_EQ(archiveOf(list()), after);
    EXPECT_EQ(bar->findText(), town);
    EXPECT_EQ(bar->replaceText(), QStringLiteral("Quimper"));
    EXPECT_EQ(bar->findResult(), result);
}

TEST_F(Commands, QuickSearchFiltersAfterItsDelayAndAllRowsRestores)
{
    // Time moves only through advance() in this test, so the delays are checked to the millisecond
    // without waiting. The factory is created before the first key, which starts a timer.
    QVManualTimerFactory time;
    QVQuickSearch *search = commands().quickSearch();
    ASSERT_TRUE(search);
    const quint32 all = list().numberOfDisplayedRows();
    const QString town = doc().gridCellText(1, quint32(firstDataRow(*window)));
    QAction *allRows = commands().toolbar()->findChild<QAction *>(QStringLiteral("AllRows"));
    ASSERT_TRUE(allRows);
    // With no search in force there is nothing to restore. The button is expected to be enabled
    // only while rows are filtered out.
    EXPECT_FALSE(allRows->isEnabled());

    QTest::keyClicks(&search->field(), town.left(2));
    EXPECT_TRUE(search->isTimerActive());
    // Stops one millisecond short of the delay for the first two letters, so no search has run and
    // the two letters cannot appear among the recent ones.
    time.advance(QVQuickSearch::kLongDelayMs - 1);
    EXPECT_EQ(list().numberOfDisplayedRows(), all); // not yet
    QTest::keyClicks(&search->field(), town.mid(2));
    // Once the rest of the word is typed, the short delay is enough: how long the field waits
    // depends on how much has been typed.
    time.advance(QVQuickSearch::kShortDelayMs);
    EXPECT_FALSE(search->isTimerActive());
    const quint32 filtered = list().numberOfDisplayedRows();
    EXPECT_LT(filtered, all);
    EXPECT_GT(filtered, 0u);
    // The table follows the filter and keeps its one extra row: with 7 rows displayed by the list
    // it would have 8.
    EXPECT_EQ(window->tableView().numberOfRows(), qint32(filtered) + 1);
    // Only the whole word is among the recent searches.
    EXPECT_EQ(search->recentSearches(), QStringList{town});
    EXPECT_TRUE(allRows->isEnabled());

    // The all-rows task again: every stored row, in the order it keeps them.
    allRows->trigger();
    settle();
    // Compared with the stored rows and not with `all`, because the displayed count includes break
    // rows as well.
    EXPECT_EQ(list().currentRows().numberOfPositiveValues(), list().numberOfRecordedRows());
    EXPECT_TRUE(search->field().text().isEmpty());
    EXPECT_FALSE(allRows->isEnabled());
}

TEST_F(Commands, ReturnSearchesAtOnce)
{
    QVManualTimerFactory time;
    QVQuickSearch *search = commands().quickSearch();
    const quint32 all = list().numberOfDisplayedRows();
    QTest::keyClicks(&search->field(), QStringLiteral("zzz"));
    // Time is never advanced in this test, so the filtering can come only from the Return key. The
    // stopped timer shows that no second search is left pending.
    QTest::keyClick(&search->field(), Qt::Key_Return);
    EXPECT_FALSE(search->isTimerActive());
    EXPECT_LT(list().numberOfDisplayedRows(), all);
}

TEST_F(Commands, ATotalTypeIsSetFromTheColumnMenu)
{
    QVTableView &table = window->tableView();
    // The column is selected in the table; the list's own index for it is read from the document's
    // selection further down.
    table.selectColumnIndexes({GridTest::Quantity}, false);
    settle();
    QMenu *totals = commands().menuNamed(QStringLiteral("menuTotals"));
    ASSERT_TRUE(totals);
    // This signal is what Qt sends when a menu opens. Emitting it prepares the submenu for the
    // selected column without putting a menu on screen.
    emit totals->aboutToShow();
    QVCommandAction *average = nullptr;
    // The item is found by tag because the tag is also the value stored: the item tagged 32 sets
    // the column's total type to 32.
    for (QAction *action : totals->actions())
        if (auto *command = qobject_cast<QVCommandAction *>(action); command && command->tag() == 32)
            average = command;
    ASSERT_TRUE(average);
    EXPECT_TRUE(average->isEnabled());
    const quint32 column = quint32(doc().selection().columns.front());
    const quint32 before = list().totalTypeOfColumnAtIndex(column);
    // Were the column already of this type, the change and its undo would prove nothing.
    ASSERT_NE(before, 32u);
    average->trigger();
    settle();
    EXPECT_EQ(list().totalTypeOfColumnAtIndex(column), 32u);
    EXPECT_NE(doc().undoManager().undoActionName(), QVLocalizedString(QStringLiteral("alignement colonne")));
    // The tick is worked out when the menu opens, so it is opened again and its items are looked
    // up afresh.
    emit totals->aboutToShow();
    for (QAction *action : totals->actions()) {
        if (auto *command = qobject_cast<QVCommandAction *>(action); command && command->tag() == 32) {
            EXPECT_TRUE(command->isChecked());
        }
    }
    doc().undoManager().undo();
    EXPECT_EQ(list().totalTypeOfColumnAtIndex(column), before);
}

TEST_F(Commands, AHandBreakIsInsertedFromItsSheetAndUndone)
{
    const QByteArray before = archiveOf(list());
    const quint32 displayed = list().numberOfDisplayedRows();
    const int first = firstDataRow(*window);
    select(QRect(1, first, 1, 1));
    bool answered = false;
    // The answer is written as a function because the test has to handle the sheet before
    // accepting it. It captures by reference, which holds as long as deliverAnswers() is called
    // within this test.
    presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [&](QDialog &dialog) {
        // The program's own sheet: no kind ticked, no OK.
        auto *sheet = qobject_cast<QVGetInsertBreakFlags *>(&dialog);
        // EXPECT and an explicit return are used since ASSERT returns without a value, which a
        // function returning int cannot do.
        EXPECT_TRUE(sheet);
        if (!sheet)
            return int(QDialog::Rejected);
        // Without this flag a sheet that never opened would go unnoticed, and the checks in here
        // with it.
        answered = true;
        EXPECT_TRUE(sheet->kindButton(0)->isChecked()) << "a sub-total is proposed";
        EXPECT_TRUE(sheet->okButton()->isEnabled());
        for (int kind = 0; kind < 4; ++kind)
            sheet->kindButton(kind)->setChecked(false);
        EXPECT_FALSE(sheet->okButton()->isEnabled()) << "no kind, no OK";
        sheet->kindButton(2)->setChecked(true); // an empty line
        EXPECT_TRUE(sheet->okButton()->isEnabled());
        sheet->insertPositionMenu()->setCurrentIndex(1); // below
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(choose(item("menuBreaks", "Intercaler…")));
    presenter.deliverAnswers();
    settle();
    EXPECT_TRUE(answered) << "the menu opens the insert-break sheet";
    EXPECT_EQ(list().numberOfDisplayedRows(), displayed + 1);
    EXPECT_LT(list().currentRows().intAtLocation(quint32(first + 1)), 0);
    // The list shows one row more than before and the table always one more than the list, hence
    // two.
    EXPECT_EQ(window->tableView().numberOfRows(), qint32(displayed) + 2);
    // The same again, from its own item, at a cell selected again (the
    // insertion leaves nothing selected).
    EXPECT_TRUE(doc().selection().isEmpty());
    select(QRect(1, first, 1, 1));
    // No answer is queued for this one: the item repeats the last choice, an empty line below,
    // without opening a sheet.
    ASSERT_TRUE(choose(item("menuBreaks", "Intercaler le meme")));
    EXPECT_EQ(list().numberOfDisplayedRows(), displayed + 2);
    // Each insertion is its own undo step, so two undos are needed to get back to the archive
    // taken at the start.
    doc().undoManager().undo();
    doc().undoManager().undo();
    settle();
    EXPECT_EQ(list().numberOfDisplayedRows(), displayed);
    EXPECT_EQ(archiveOf(list()), before);
}

// A hand break comes in with nothing selected and in view, wherever the
// list was scrolled; undo gives the selection back.
TEST_F(Commands, AHandBreakComesInWithNothingSelectedAndInView)
{
    // A break below the last data row lands at `last + 1`, as far as possible from the top of the
    // list, where the table is scrolled to.
    const int last = lastDataRow();
    select(QRect(1, last, 1, 1));
    // A copy, since the document's own selection is emptied by the insertion and the undo is
    // checked against this one.
    const QVDocumentSelection selected = doc().selection();
    // Scrolled after the selection is made, so that nothing the selection does to the view can
    // bring the last row back.
    window->tableView().scrollRowToVisible(0);
    settle();
    // If the place were in view already, the visibility check after the insertion would prove
    // nothing.
    ASSERT_FALSE(window->tableView().isRowVisible(last + 1));
    presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [](QDialog &dialog) {
        // Only the position is changed; the kind stays at the sub-total that the sheet proposes.
        static_cast<QVGetInsertBreakFlags &>(dialog).insertPositionMenu()->setCurrentIndex(1); // below
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(choose(item("menuBreaks", "Intercaler…")));
    presenter.deliverAnswers();
    settle();
    ASSERT_LT(list().currentRows().intAtLocation(quint32(last + 1)), 0);
    EXPECT_TRUE(doc().selection().isEmpty());
    EXPECT_TRUE(window->tableView().isRowVisible(last + 1));
    doc().undoManager().undo();
    settle();
    EXPECT_EQ(doc().selection(), selected);
    // Undo may leave the place in view, so the table is scrolled away again and the redo has to
    // bring it back by itself.
    window->tableView().scrollRowToVisible(0);
    settle();
    doc().undoManager().redo();
    settle();
    EXPECT_TRUE(doc().selection().isEmpty());
    EXPECT_TRUE(window->tableView().isRowVisible(last + 1)) << "redone, it comes into view again";
}

// Saved, closed and opened again, the list shows the break rows inserted
// by hand where they were.
TEST_F(Commands, AHandBreakFromTheMenuIsThereWhenTheSavedDocumentIsOpenedAgain)
{
    const int first = firstDataRow(*window);
    select(QRect(1, first, 1, 1));
    presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetInsertBreakFlags &>(dialog);
        sheet.kindButton(0)->setChecked(false);
        sheet.kindButton(2)->setChecked(true);          // an empty line
        // Two kinds ticked in one sheet make two break rows, one under the other, at `first + 1`
        // and `first + 2`.
        sheet.kindButton(3)->setChecked(true);          // and a page break
        sheet.insertPositionMenu()->setCurrentIndex(1); // below
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(choose(item("menuBreaks", "Intercaler…")));
    presenter.deliverAnswers();
    settle();
    // The lambda asks list() at each call, so the same one reads the list of the first window and
    // later that of the reopened one. It returns a copy, which outlives the window.
    const auto rowsShown = [this] {
        std::vector<qint32> rows;
        for (quint32 r = 0; r < list().currentRows().numberOfItems(); ++r)
            rows.push_back(list().currentRows().intAtLocation(r));
        return rows;
    };
    const std::vector<qint32> made = rowsShown();
    ASSERT_LT(made[std::size_t(first) + 1], 0);
    ASSERT_LT(made[std::size_t(first) + 2], 0);
    const qint32 tableRows = window->tableView().numberOfRows();

    bool saved = false;
    // The outcome is checked with no event processing in between: the callback is expected to have
    // run by the time the call returns.
    window->qvSaveDocument([&saved](bool ok) { saved = ok; });
    ASSERT_TRUE(saved);
    // The first window is destroyed before the file is read again, so nothing of what is compared
    // below can come from the list in memory.
    window.reset();
    reopen();
    settle();
    EXPECT_EQ(rowsShown(), made);
    EXPECT_EQ(window->tableView().numberOfRows(), tableRows);
    for (const int r : {first + 1, first + 2}) {
        // A break row holds the negated position of its break line: an entry of -3 leads to the
        // line at position 3.
        const QVBreakLinePtr line =
            list().currentBreaks()->breakLineAtPosition(quint32(-made[std::size_t(r)]));
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->breakColumn().isEmpty()) << "made by hand";
        // The mask has one bit per kind, 1 shifted left by the button's index: the empty line,
        // kind 2, gives 4 and the page break, kind 3, gives 8. The empty line comes first.
        EXPECT_EQ(line->breakMask(), r == first + 1 ? 4u : 8u);
    }
}

// An empty line or a page break put in by hand inside a town closes no
// group: the town's subtotal still sums and counts every row of the town,
// and so it does after a cell above the line is typed again.
TEST_F(Commands, AHandEmptyLineOrPageBreakLeavesItsTownsSubtotalWhole)
{
    const int first = firstDataRow(*window);
    QVTableView &table = window->tableView();
    // The first town's subtotal row, below `from`, and the values it shows.
    const auto subtotalRow = [this](int from) {
        // Starts at the town's first row and stops at the first break whose mask is exactly that
        // of a sub-total. Breaks put in by hand, with other masks, are passed over.
        for (quint32 r = quint32(from); r < list().currentRows().numberOfItems(); ++r)
            if (const qint32 entry = list().currentRows().intAtLocation(r); entry < 0)
                if (list().currentBreaks()->breakLineAtPosition(quint32(-entry))->breakMask() ==
                    QVBreakLine::Subtotal)
                    return int(r);
        return -1;
    };
    // The row is searched for again at each reading, because every hand break pushes it down: a
    // sub-total at row 5 is at row 6 after the empty line and at 7 after the page break.
    const auto subtotal = [&](int column) { return shown(*window, column, subtotalRow(first)); };
    const QVariant sum = subtotal(GridTest::Amount);
    const QVariant count = subtotal(GridTest::Quantity);
    // With a single row the town would end there, and a break below it would not fall inside the
    // group.
    ASSERT_GT(count.toDouble(), 1) << "a town of several rows";
    // The first break stays when the second goes in, so the last pass has both inside the town.
    // The second goes directly under the first row again, above the earlier one.
    for (const int kind : {2, 3}) { // an empty line, a page break
        SCOPED_TRACE(kind);
        select(QRect(1, first, 1, 1));
        presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [kind](QDialog &dialog) {
            auto &sheet = static_cast<QVGetInsertBreakFlags &>(dialog);
            sheet.kindButton(0)->setChecked(false);
            sheet.kindButton(kind)->setChecked(true);
            sheet.insertPositionMenu()->setCurrentIndex(1); // below
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(choose(item("menuBreaks", "Intercaler…")));
        presenter.deliverAnswers();
        settle();
        ASSERT_LT(list().currentRows().intAtLocation(quint32(first + 1)), 0);
        EXPECT_EQ(subtotal(GridTest::Amount), sum);
        EXPECT_EQ(subtotal(GridTest::Quantity), count);
    }
    // The first row's amount typed again: its town's sum follows it alone.
    const double before = shown(*window, GridTest::Amount, first).toDouble();
    // An edit makes the sub-total be worked out anew with both breaks present. If the group were
    // cut at a break, the sum would cover only the rows on one side; a full group gives the old
    // sum plus 1000 and the same count.
    ASSERT_TRUE(type(*window, GridTest::Amount, first, before + 1000));
    settle();
    EXPECT_DOUBLE_EQ(subtotal(GridTest::Amount).toDouble(), sum.toDouble() + 1000);
    EXPECT_EQ(subtotal(GridTest::Quantity), count);
    EXPECT_EQ(table.numberOfRows(), qint32(list().numberOfDisplayedRows()) + 1);
}

// A subtotal row of the towns shows its town, as the cells do, not the
// group's first and last values.
TEST_F(Commands, SubtotalRowsShowTheirTownAsTitle)
{
    QVTableView &table = window->tableView();
    int checked = 0;
    // Starts at 1 because each break row is compared with the row above it. No hand break is made
    // in this test, so the negative entries are the list's own sub-totals.
    for (qint32 r = 1; r < qint32(list().currentRows().numberOfItems()); ++r) {
        if (list().currentRows().intAtLocation(quint32(r)) >= 0)
            continue;
        const QVariant title =
            window->dataSource().objectValueForTableColumnRow(table, *table.tableColumnAt(GridTest::Town), r);
        const QVariant above = window->dataSource().objectValueForTableColumnRow(
            table, *table.tableColumnAt(GridTest::Town), r - 1);
        EXPECT_EQ(title.toString(), above.toString()) << r;
        ++checked;
    }
    // Without this the test would pass on a list with no sub-totals at all; two are the least that
    // show each group has its own title.
    EXPECT_GT(checked, 1);
}

TEST_F(Commands, ToolbarHoldsItsItems)
{
    QToolBar *toolbar = commands().toolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("QVDocumentToolbar"));
    QStringList identifiers;
    // Actions without an object name, such as separators, are left out, so the comparison fixes
    // the named items and their order only.
    for (QAction *action : toolbar->actions())
        if (!action->objectName().isEmpty())
            identifiers << action->objectName();
    EXPECT_EQ(identifiers,
              (QStringList{"InsertColumn", "InsertRow", "Remove", "AllRows", "AllColumns", "Refresh",
                           "DisplayType", "Edit", "DisplayMode", "QuickSearch", "Help"}));
    EXPECT_GE(commands().quickSearch()->field().width(), 250);
}

// The item of `menu` with that tag, its submenu filled and validated as when
// it is about to show.
QVCommandAction *taggedItem(QMenu &menu, int tag)
{
    // The cast comes first: separators and plain actions have no tag and are passed over. Submenus
    // are not searched, so the tag must belong to this very menu.
    for (QAction *action : menu.actions())
        if (auto *command = qobject_cast<QVCommandAction *>(action); command && command->tag() == tag)
            return command;
    return nullptr;
}

QMenu *shownSubMenu(QVDocumentCommands &commands, QMenu &menu, int tag)
{
    // The parent menu is validated first, then the submenu is told it is opening, the order in
    // which a user would reach it. Null comes back when the tag is absent or its item has no
    // submenu. Opening again may replace the items, so pointers into the submenu are to be fetched
    // after each call.
    commands.validateMenu(menu);
    QVCommandAction *parent = taggedItem(menu, tag);
    if (!parent || !parent->menu())
        return nullptr;
    emit parent->menu()->aboutToShow();
    return parent->menu();
}

QAction *itemTitled(QMenu &menu, const QString &title)
{
    // Gives a plain action, so that headings which are not commands can be found too; callers that
    // need the command cast the result.
    for (QAction *action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

QStringList toolbarIdentifiers(QToolBar &toolbar)
{
    QStringList identifiers;
    for (QAction *action : toolbar.actions())
        if (!action->objectName().isEmpty())
            identifiers << action->objectName();
    return identifiers;
}

TEST_F(Commands, AFormatIsChosenFromTheFormatMenuAndUndone)
{
    // The program's preferences window, which the define items open.
    QVServices::installApplicationCommands();
    const QByteArray before = archiveOf(list());
    window->tableView().selectColumnIndexes({GridTest::Quantity}, false);
    settle();
    QMenu *formats = shownSubMenu(commands(), *commands().menuNamed(QStringLiteral("menuColumns")), 7135);
    ASSERT_TRUE(formats);
    EXPECT_TRUE(taggedItem(*commands().menuNamed(QStringLiteral("menuColumns")), 7135)->isEnabled());
    auto *regular = qobject_cast<QVCommandAction *>(
        itemTitled(*formats, QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Regular"))));
    ASSERT_TRUE(regular);
    EXPECT_TRUE(regular->isEnabled());
    EXPECT_FALSE(regular->isChecked());
    // The define item opens the preferences at the numbers' pane.
    auto *define = qobject_cast<QVCommandAction *>(
        itemTitled(*formats, QVLocalizedString(QStringLiteral("QV_Number_Format_Define"))));
    ASSERT_TRUE(define);
    EXPECT_TRUE(define->isEnabled());
    define->trigger();
    QVPreferencesController *preferences = QVPreferencesController::sharedController(false);
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(preferences->currentPreferencePane());
    EXPECT_EQ(preferences->currentPreferencePane()->paneName(),
              QVLocalizedString(QStringLiteral("QV_Preference_Pane_Numbers")));
    // The controller and the application commands are shared by the whole process. Both are put
    // back here, before the format itself is tested, so they do not reach into other tests.
    QVPreferencesController::releaseController();
    QVAppCommands::install({});
    formats = shownSubMenu(commands(), *commands().menuNamed(QStringLiteral("menuColumns")), 7135);
    regular = qobject_cast<QVCommandAction *>(
        itemTitled(*formats, QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Regular"))));
    ASSERT_TRUE(regular);

    // The title is kept as text because the item may not survive the next opening of the menu,
    // where it is looked up by this title.
    const QString regularTitle = regular->text();
    regular->trigger();
    settle();
    const quint32 column = quint32(doc().selection().columns.front());
    const auto *formatter =
        dynamic_cast<const QVNumberFormatter *>(list().formatterOfColumnAtIndex(column).get());
    // The cast gives null for a column without a formatter or with one of another kind, so this
    // check comes before the type is read.
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->type(), quint32(QVNumberFormatter::CheckBoxRegular));
    formats = shownSubMenu(commands(), *commands().menuNamed(QStringLiteral("menuColumns")), 7135);
    // Filled again: the items are new.
    EXPECT_TRUE(itemTitled(*formats, regularTitle)->isChecked());
    doc().undoManager().undo();
    settle();
    EXPECT_EQ(archiveOf(list()), before);
}

TEST_F(Commands, TextFormatShowsInTheGrid)
{
    window->tableView().selectColumnIndexes({GridTest::Town}, false);
    settle();
    QMenu *formats = shownSubMenu(commands(), *commands().menuNamed(QStringLiteral("menuColumns")), 7135);
    ASSERT_TRUE(formats);
    // A text column with no format chosen has this item ticked.
    EXPECT_TRUE(itemTitled(*formats, QVLocalizedString(QStringLiteral("Sans (masculin)")))->isChecked());
    auto *upper = qobject_cast<QVCommandAction *>(
        itemTitled(*formats, QVLocalizedString(QStringLiteral("MAJUSCULES"))));
    ASSERT_TRUE(upper);
    const quint32 row = quint32(firstDataRow(*window));
    const quint32 column = quint32(doc().selection().columns.front());
    const QString town = doc().gridCellText(column, row);
    upper->trigger();
    settle();
    // The column and row are those read before the change, so the same cell is compared with its
    // own earlier text.
    EXPECT_EQ(doc().gridCellText(column, row), town.toUpper());
}

TEST_F(Commands, FormatIsOffForColumnsOfTwoTypes)
{
    // An amount and a date have no format in common, so there is nothing the menu could offer for
    // both.
    window->tableView().selectColumnIndexes({GridTest::Amount, GridTest::Date}, false);
    settle();
    QMenu &columns = *commands().menuNamed(QStringLiteral("menuColumns"));
    QMenu *formats = shownSubMenu(commands(), columns, 7135);
    ASSERT_TRUE(formats);
    EXPECT_FALSE(taggedItem(columns, 7135)->isEnabled());
    // shownSubMenu() opens the submenu even though its item is disabled, which lets the test see
    // that no format is left in it.
    EXPECT_TRUE(formats->actions().isEmpty());
}

TEST_F(Commands, ContextMenuListsTasksAndDesignsFirst)
{
    QMenu *context = window->tableView().findChild<QMenu *>(QStringLiteral("tableActionMenu"));
    ASSERT_TRUE(context);
    QList<int> tags;
    // An entry that is not a command, such as a separator, is noted as 0. The single 0 expected in
    // fifth place therefore also fixes where the divide falls.
    for (QAction *action : context->actions())
        tags << (qobject_cast<QVCommandAction *>(action) ? qobject_cast<QVCommandAction *>(action)->tag()
                                                         : 0);
    EXPECT_EQ(tags, (QList<int>{6601, 6610, 6630, 6620, 0, 7100, 7200, 7000}));
    // A new list shows every row: "all rows" is its task, and acts.
    QMenu *tasks = shownSubMenu(commands(), *context, 6601);
    ASSERT_TRUE(tasks);
    QAction *allRows = itemTitled(*tasks, QVLocalizedString(QStringLiteral("Toutes les lignes")));
    ASSERT_TRUE(allRows);
    EXPECT_TRUE(allRows->isEnabled());
    EXPECT_TRUE(allRows->isChecked());
    // Styles are listed under their disabled headings and act; "Supprimer"
    // acts only on a style that can be deleted (not a built-in one).
    QMenu *styles = shownSubMenu(commands(), *context, 6610);
    ASSERT_TRUE(styles);
    ASSERT_FALSE(styles->actions().isEmpty());
    const QString remove = QVLocalizedString(QStringLiteral("Supprimer"));
    const bool canDelete = window->listDocument().canDeleteCurrentStyle();
    for (QAction *action : styles->actions()) {
        if (action->isSeparator())
            continue;
        const auto *command = qobject_cast<QVCommandAction *>(action);
        // Three cases: a heading is not a command and must be disabled; the delete item follows
        // `canDelete`; the remaining commands must be enabled.
        const bool expected = command && (action->text() != remove || canDelete);
        EXPECT_EQ(action->isEnabled(), expected) << action->text().toStdString();
    }
}

TEST_F(Commands, ToolbarPopupsOfferWhatTheWindowShows)
{
    QAction *displayType = commands().toolbarItem(QStringLiteral("DisplayType"));
    ASSERT_TRUE(displayType);
    // The toolbar action and its pop-up icon share one object name; the type asked for tells them
    // apart.
    auto *icon = window->mainWindow().findChild<QVPopupIcon *>(QStringLiteral("DisplayType"));
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->menu());
    emit icon->willShowMenu(icon->menu());
    QStringList states;
    for (QAction *action : icon->menu()->actions())
        states << QStringLiteral("%1%2").arg(action->isEnabled() ? "on" : "off",
                                             action->isChecked() ? "*" : "");
    EXPECT_EQ(states, (QStringList{"on*", "off", "off"}));
    // The task pop-up is not in the default set.
    EXPECT_FALSE(commands().toolbarItem(QStringLiteral("Task")));
}

TEST_F(Commands, ToolbarIsCustomisedInItsSheet)
{
    QToolBar *toolbar = commands().toolbar();
    presenter.answerSheet(QStringLiteral("QVToolbarCustomizeSheet"), [](QDialog &sheet) {
        auto *items = sheet.findChild<QListWidget *>(QStringLiteral("items"));
        for (int i = 0; i < items->count(); ++i) {
            // Items are recognised by the identifier stored with them, not by their translated
            // label.
            const QString identifier = items->item(i)->data(Qt::UserRole).toString();
            if (identifier == QLatin1String("Help"))
                items->item(i)->setCheckState(Qt::Unchecked);
            if (identifier == QLatin1String("Task"))
                items->item(i)->setCheckState(Qt::Checked);
        }
        sheet.findChild<QCheckBox *>(QStringLiteral("small"))->setChecked(true);
        return int(QDialog::Accepted);
    });
    commands().customizeToolbar();
    presenter.deliverAnswers();
    settle();
    const QStringList identifiers = toolbarIdentifiers(*toolbar);
    EXPECT_FALSE(identifiers.contains(QStringLiteral("Help")));
    // An item newly ticked goes after those already there, so Task ends the toolbar once Help has
    // left it.
    EXPECT_EQ(identifiers.last(), QStringLiteral("Task"));
    EXPECT_EQ(toolbar->iconSize(), QSize(24, 24));
    EXPECT_EQ(commands().quickSearch()->field().height(), 26);
    EXPECT_GE(commands().quickSearch()->field().width(), 250);
    // Loaded afresh from the stored settings, which shows that the choice was saved and not just
    // applied to this toolbar.
    EXPECT_TRUE(QVToolbarConfiguration::load().small);

    // Cancelled, the sheet changes nothing; the default set comes back.
    presenter.answerSheet(QStringLiteral("QVToolbarCustomizeSheet"), int(QDialog::Rejected));
    commands().customizeToolbar();
    presenter.deliverAnswers();
    EXPECT_EQ(toolbarIdentifiers(*toolbar), identifiers);
    presenter.answerSheet(QStringLiteral("QVToolbarCustomizeSheet"), [](QDialog &sheet) {
        sheet.findChild<QPushButton *>(QStringLiteral("defaultSet"))->click();
        sheet.findChild<QCheckBox *>(QStringLiteral("small"))->setChecked(false);
        return int(QDialog::Accepted);
    });
    commands().customizeToolbar();
    presenter.deliverAnswers();
    settle();
    EXPECT_EQ(toolbarIdentifiers(*toolbar),
              (QStringList{"InsertColumn", "InsertRow", "Remove", "AllRows", "AllColumns", "Refresh",
                           "DisplayType", "Edit", "DisplayMode", "QuickSearch", "Help"}));
    // The settings outlive the window, and the test of the default toolbar relies on none being
    // stored, so all three keys are removed.
    for (const char *key : {QVToolbarConfiguration::kItemsKey, QVToolbarConfiguration::kShowKey,
                            QVToolbarConfiguration::kSmallKey})
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
}

TEST_F(Commands, RecentSearchesAreKeptWithTheList)
{
    QVManualTimerFactory time;
    QVQuickSearch *search = commands().quickSearch();
    const QString town = doc().gridCellText(1, quint32(firstDataRow(*window)));
    QTest::keyClicks(&search->field(), town);
    time.advance(QVQuickSearch::kLongDelayMs);
    EXPECT_EQ(list().quickSearchRecentSearches(), QStringList{town});
    // Remembering a search is not an edit: it must not make the list count as changed.
    EXPECT_FALSE(doc().list().isListDirty());
    // Shared by every list when the user prefers.
    QVUserDefaults::setIntValueForKey(0, QString::fromLatin1(QVQuickSearch::kListRecentsKey));
    search->field().clear();
    QTest::keyClicks(&search->field(), QStringLiteral("zz"));
    time.advance(QVQuickSearch::kLongDelayMs);
    EXPECT_EQ(search->recentSearches(), QStringList{QStringLiteral("zz")});
    // The search made in shared mode must leave the list's own entry as it was.
    EXPECT_EQ(list().quickSearchRecentSearches(), QStringList{town});
    // Cleared while the shared mode is still on, so only the shared searches go. With the
    // preference removed first, this call would concern the list's own, and the last check would
    // find them gone.
    search->clearRecentSearches();
    QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVQuickSearch::kListRecentsKey));
    QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVQuickSearch::kSharedRecentsKey));
    EXPECT_EQ(search->recentSearches(), QStringList{town});
}

} // namespace
