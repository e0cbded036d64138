// The column action panel in a real document window: Alt held over a
// title, read through the key state as the program reads it, opens the
// panel on the header's own timer; the pointer may go down onto its
// buttons, the sort button sorts the list undoably, an Alt+click between
// the buttons reaches the title under them, search and select show
// the column in the task editor, and the window may close while the panel
// shows.
#include "DocumentFixture.h"

#include "controls/QVColumnActionPanel.h"
#include "editors/QVEditor_Task.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableHeaderView.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace DocumentTest;

namespace {

// The keys and the pointer as the test moves them, in force while it lives.
struct HandKeys : QVFixedKeyState
{
    HandKeys() { QVKeyState::setCurrent(this); }
    ~HandKeys() override { QVKeyState::setCurrent(nullptr); }
};

struct PanelWindow : OpenedWindow
{
    PanelWindow() : OpenedWindow(40)
    {
        QApplication::setActiveWindow(&doc().mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&doc().mainWindow()));
    }
    QVTableHeaderView &header() { return *doc().tableView().headerView(); }
    QPoint titleCentre(int column)
    {
        return header().mapToGlobal(header().headerRectOfColumn(column).center().toPoint());
    }
    // Waits for the header's timer to open a panel.
    QVColumnActionPanel *waitForPanel()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return header().actionView() != nullptr; }, 5000));
        return header().actionView();
    }
    // The amounts of the data rows in each run between break rows.
    std::vector<std::vector<double>> amountRuns()
    {
        std::vector<std::vector<double>> runs(1);
        const QVIntegerArray &rows = list().currentRows();
        for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
            if (rows.intAtLocation(p) < 0) {
                runs.emplace_back();
                continue;
            }
            runs.back().push_back(shown(doc(), GridTest::Amount, int(p)).toDouble());
        }
        return runs;
    }
};

bool sortedWithinRuns(const std::vector<std::vector<double>> &runs)
{
    for (const auto &run : runs)
        if (!std::is_sorted(run.begin(), run.end(), [](double a, double b) {
                return (std::isnan(a) ? -1e300 : a) < (std::isnan(b) ? -1e300 : b);
            }))
            return false;
    return true;
}

} // namespace

TEST(ColumnActionPanelWindow, AltOverATitleOpensThePanelAndItsSortButtonSorts)
{
    PanelWindow w;
    QVTableHeaderView &header = w.header();
    ASSERT_TRUE(header.isCursorTimerRunning());
    ASSERT_FALSE(sortedWithinRuns(w.amountRuns())) << "the fixture's amounts start unsorted";
    HandKeys keys;
    keys.cursor = w.titleCentre(GridTest::Amount);

    // Resting without Alt: nothing.
    QTest::qWait(1200);
    EXPECT_EQ(header.actionView(), nullptr);

    // Alt over the title: the panel opens over the column, centred on the
    // pointer, and stays while the pointer rests, Alt released or not.
    keys.modifiers = Qt::AltModifier;
    QPointer<QVColumnActionPanel> panel = w.waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->column(), GridTest::Amount);
    EXPECT_LE(
        (panel->geometry().center() - panel->parentWidget()->mapFromGlobal(keys.cursor)).manhattanLength(), 2)
        << "centred on the pointer";
    keys.modifiers = {};
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isFading(); }, 3000));
    QTest::qWait(500);
    EXPECT_EQ(header.actionView(), panel.data());

    // Down onto the sort button, below the strip: the panel stays.
    QToolButton *sort = panel->sortButton();
    keys.cursor = sort->mapToGlobal(sort->rect().center());
    EXPECT_FALSE(header.rect().contains(header.mapFromGlobal(keys.cursor)))
        << "the button hangs below the titles";
    QTest::qWait(500);
    ASSERT_EQ(header.actionView(), panel.data());
    ASSERT_TRUE(sort->isVisible());

    // Its click sorts the list by the amounts within the current sort by
    // city, undoably: the subtotal closing every city stays; the panel too.
    const auto breakRows = [&] {
        const QVIntegerArray &rows = w.list().currentRows();
        return rows.numberOfItems() - rows.numberOfPositiveValues();
    };
    const quint32 breaks = breakRows();
    ASSERT_GT(breaks, 1u) << "the fixture closes every city with a subtotal";
    QTest::mouseClick(sort, Qt::LeftButton, {}, sort->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sortedWithinRuns(w.amountRuns()));
    EXPECT_EQ(breakRows(), breaks);
    EXPECT_EQ(w.amountRuns().size(), size_t(breaks) + 1);
    EXPECT_TRUE(w.core().undoManager().canUndo());
    QTest::qWait(300);
    EXPECT_EQ(header.actionView(), panel.data());
    w.core().undoManager().undo();
    EXPECT_FALSE(sortedWithinRuns(w.amountRuns()));
    EXPECT_EQ(breakRows(), breaks);

    // With Alt the amounts alone make the sort: the cities' subtotals go.
    keys.modifiers = Qt::AltModifier;
    QTest::mouseClick(sort, Qt::LeftButton, Qt::AltModifier, sort->rect().center());
    QCoreApplication::processEvents();
    keys.modifiers = {};
    EXPECT_EQ(breakRows(), 0u);
    EXPECT_EQ(w.amountRuns().size(), 1u);
    EXPECT_TRUE(sortedWithinRuns(w.amountRuns()));
    w.core().undoManager().undo();
    EXPECT_EQ(breakRows(), breaks);

    // Away from the title and the panel: it fades out and goes.
    keys.cursor = w.doc().mainWindow().mapToGlobal(QPoint(5, w.doc().mainWindow().height() - 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000));
    EXPECT_EQ(header.actionView(), nullptr);
    EXPECT_EQ(header.cursorState(), 0);

    // Onto another title: another panel.
    keys.cursor = w.titleCentre(GridTest::Reference);
    keys.modifiers = Qt::AltModifier;
    panel = w.waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->column(), GridTest::Reference);
}

// A person holds Alt before the click, so the panel opens under the pointer
// first: it takes the pointer only on its buttons, and an Alt+click between
// them, through the window as a click comes, reaches the title and sorts
// by that column alone.
TEST(ColumnActionPanelWindow, AnAltClickBetweenItsButtonsReachesTheTitleUnderThePanel)
{
    PanelWindow w;
    QVTableHeaderView &header = w.header();
    HandKeys keys;
    QMainWindow &window = w.doc().mainWindow();
    const QPoint title = header.headerRectOfColumn(GridTest::Amount).center().toPoint();
    keys.cursor = header.mapToGlobal(title);
    const QPoint at = window.mapFromGlobal(keys.cursor);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.core().selection().columns,
              QList<int>{int(w.doc().tableViewLocked().numberOfColumns()) + GridTest::Amount});
    ASSERT_FALSE(sortedWithinRuns(w.amountRuns()));

    keys.modifiers = Qt::AltModifier;
    QPointer<QVColumnActionPanel> panel = w.waitForPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isFading(); }, 3000));
    ASSERT_TRUE(panel->geometry().contains(at)) << "the panel lies over the pointer";
    // Its buttons take their clicks where they lie.
    keys.modifiers = {};
    QToolButton *sort = panel->sortButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      window.mapFromGlobal(sort->mapToGlobal(sort->rect().center())));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sortedWithinRuns(w.amountRuns()));
    EXPECT_GT(w.amountRuns().size(), 1u) << "the cities keep their subtotals";
    w.core().undoManager().undo();
    ASSERT_FALSE(sortedWithinRuns(w.amountRuns()));
    ASSERT_EQ(header.actionView(), panel.data());
    keys.modifiers = Qt::AltModifier;
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::AltModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().currentSort()->columnsSortedNumber(), 1u);
    EXPECT_EQ(w.amountRuns().size(), 1u) << "the cities' subtotals go";
    EXPECT_TRUE(sortedWithinRuns(w.amountRuns()));
}

// Every command and toolbar item ends the edits first: a column action
// panel shown goes (the panel's own sort leaves it, above), and a title
// being typed over the header is kept, as its editor's end keeps it,
// before the command runs.
TEST(ColumnActionPanelWindow, ACommandHidesThePanelAndKeepsTheTitleBeingTyped)
{
    PanelWindow w;
    QVTableHeaderView &header = w.header();
    HandKeys keys;
    QAction *refresh = w.doc().commands().toolbarItem(QStringLiteral("Refresh"));
    ASSERT_NE(refresh, nullptr);
    const auto run = [&](QAction *item) {
        item->trigger();
        QCoreApplication::processEvents();
    };

    keys.cursor = w.titleCentre(GridTest::Amount);
    keys.modifiers = Qt::AltModifier;
    QPointer<QVColumnActionPanel> panel = w.waitForPanel();
    ASSERT_TRUE(panel);
    keys.modifiers = {};
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isFading(); }, 3000));
    run(refresh);
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(header.actionView(), nullptr);
    QTest::qWait(400);
    EXPECT_EQ(header.actionView(), nullptr) << "the pointer resting there without Alt opens none";
    w.core().undoManager().removeAllActions();

    // A title typed, then a column inserted from the toolbar: the title is
    // the column's before the new one comes after it, and the click's one
    // step undoes both.
    const quint32 location = quint32(w.doc().tableViewLocked().numberOfColumns()) + GridTest::Amount;
    const QString title = w.list().titleOfColumnAtIndex(location);
    const quint32 columns = w.list().numberOfVisibleColumns();
    w.doc().editColumnTitle(location);
    ASSERT_NE(header.headerEditionView(), nullptr);
    QTest::keyClicks(header.headerEditionView()->editionTextView(), QStringLiteral("Montant TTC"));
    run(w.doc().commands().toolbarItem(QStringLiteral("InsertColumn")));
    EXPECT_EQ(header.headerEditionView(), nullptr);
    EXPECT_EQ(w.list().titleOfColumnAtIndex(location), QStringLiteral("Montant TTC"));
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns + 1);
    w.core().undoManager().undo();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns);
    EXPECT_EQ(w.list().titleOfColumnAtIndex(location), title);
    EXPECT_FALSE(w.core().undoManager().canUndo());
    w.core().undoManager().redo();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns + 1);
    EXPECT_EQ(w.list().titleOfColumnAtIndex(location), QStringLiteral("Montant TTC"));
}

TEST(ColumnActionPanelWindow, TheWindowClosesWhileThePanelShows)
{
    for (const bool byClose : {true, false}) {
        auto w = std::make_unique<PanelWindow>();
        HandKeys keys;
        keys.modifiers = Qt::AltModifier;
        keys.cursor = w->titleCentre(GridTest::Town);
        QPointer<QVColumnActionPanel> panel = w->waitForPanel();
        ASSERT_TRUE(panel);
        QPointer<QVTableHeaderView> header(&w->header());
        if (byClose) {
            // Closed as the user closes it: the timers stop, the panel goes.
            std::optional<bool> closed;
            w->doc().canCloseDocument([&](bool ok) { closed = ok; });
            ASSERT_EQ(closed, std::optional<bool>(true));
            EXPECT_TRUE(panel.isNull());
            EXPECT_FALSE(header->isCursorTimerRunning());
            QTest::qWait(400); // ticks that would come after it
        }
        // The window and its header go with the panel shown or not.
        w.reset();
        EXPECT_TRUE(panel.isNull());
        EXPECT_TRUE(header.isNull());
        QTest::qWait(300);
    }
}

TEST(ColumnActionPanelWindow, SearchAndSelectShowTheTaskEditorOnTheColumn)
{
    QVEditor_Task::installFactory();
    PanelWindow w;
    HandKeys keys;
    const int locked = int(w.doc().tableViewLocked().numberOfColumns());
    const struct
    {
        int column;
        bool search;
        const char *tab;
    } cases[] = {{GridTest::Amount, true, "2"}, {GridTest::Reference, false, "1"}};
    for (const auto &c : cases) {
        keys.cursor = w.titleCentre(c.column);
        keys.modifiers = Qt::AltModifier;
        QPointer<QVColumnActionPanel> panel = w.waitForPanel();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->column(), c.column);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isFading(); }, 3000));
        keys.modifiers = {};
        QToolButton *button = c.search ? panel->searchButton() : panel->selectButton();
        keys.cursor = button->mapToGlobal(button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
        // The column alone selected, the task editor on the tab.
        auto *editor = qobject_cast<QVEditor_Task *>(w.doc().qvEditor());
        ASSERT_NE(editor, nullptr) << c.tab;
        EXPECT_EQ(editor->selectedTabViewItemIdentifier(), QString::fromLatin1(c.tab));
        EXPECT_TRUE(w.doc().editorView().isVisible());
        EXPECT_EQ(w.core().selection().columns, QList<int>{locked + c.column}) << c.tab;
        keys.cursor = w.doc().mainWindow().mapToGlobal(QPoint(5, w.doc().mainWindow().height() - 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000));
    }
    QVEditor::setFactory(QVEditor::kTaskEditor, {});
}
