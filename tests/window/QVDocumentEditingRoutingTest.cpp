// The events around the grid's floating editors, on the real window: the
// Close key while a cell is edited, Ctrl-Return, the wheel and header
// clicks over an open editor, a key with no focus in the window, the first
// click into an inactive window, read-only documents, the editor dimmed
// while the window is not active, the crosshair over the hot squares, and
// the Undo and Redo keys in a cell editor.
#include "EditingWindow.h"

#include "controls/QVHUDView.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableViewEditionViewCheck.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollBar>
#include <QWheelEvent>

using namespace DocumentTest;
using EditingTest::at;

namespace {

struct RoutingWindow : EditingTest::Window
{
    // Sends a wheel turn (one notch down) to the main table's viewport.
    void wheel()
    {
        QWidget *viewport = main().viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent turn(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &turn);
        QCoreApplication::processEvents();
    }
    // Presses on the title of a column of the main table.
    void pressHeader(int column)
    {
        QVTableHeaderView *header = main().headerView();
        const QRectF title = main().rectOfColumn(column).translated(-main().visibleRect().x(), 0);
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(title.center().x()), header->height() / 2));
        QCoreApplication::processEvents();
    }
};

// The key state of a test while it lives.
struct RoutingKeyState : QVFixedKeyState
{
    RoutingKeyState() { QVKeyState::setCurrent(this); }
    ~RoutingKeyState() override { QVKeyState::setCurrent(nullptr); }
};

} // namespace

TEST(DocumentEditingRouting, TheCloseKeyCommitsTheEditThenClosesAndARefusedValueKeepsTheWindow)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    const QByteArray original = w.archive();
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    ASSERT_NE(w.field(), nullptr);
    w.beeps.reset();
    w.key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_GE(w.beeps.count(), 1);
    EXPECT_NE(w.editor(), nullptr);
    EXPECT_TRUE(w.presenter.requests().isEmpty()); // the window does not ask to close
    EXPECT_EQ(w.archive(), original);

    w.field()->setText(QStringLiteral("77"));
    w.key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 77);
    // Then the close goes on: the changed document asks to be saved.
    ASSERT_EQ(w.presenter.requests().size(), 1);
    EXPECT_EQ(w.presenter.requests().first().kind, QVScriptedSheetPresenter::Kind::Alert);
    w.doc().undoAction()->trigger();
    EXPECT_EQ(w.archive(), original);
}

TEST(DocumentEditingRouting, CtrlReturnIsTheReturnOfTheFocusedWidgetNeverAShortcut)
{
    RoutingWindow w;
    int shortcuts = 0;
    QAction shortcut(QStringLiteral("a shortcut of Ctrl-Return"));
    shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    QObject::connect(&shortcut, &QAction::triggered, [&shortcuts] { ++shortcuts; });
    w.doc().mainWindow().addAction(&shortcut);

    const int row = firstDataRow(w.doc());
    // In the cell editor: commits and goes down to the next data row, at
    // the main table's first column, as Return does.
    w.editing().selectCell(w.main(), 1, row);
    w.typeText(QStringLiteral("5"));
    w.key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(at(&w.editor()->tableView() == &w.locked() ? 'L' : 'M', w.editor()->editedColumn(),
                 w.editor()->editedRow()),
              at('M', 0, row + 1));
    w.key(Qt::Key_Escape);
    // On the table: the selection goes down as with Return.
    w.editing().selectCell(w.main(), 2, row);
    w.key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.single(), at('L', 0, row + 1));
    EXPECT_EQ(shortcuts, 0);
    // Any other Ctrl key still reaches the shortcuts.
    shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    w.key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 1);
}

// The cell editor keeps no undo of its own, as the grid's editor never did:
// Ctrl+Z and Ctrl+Shift+Z in it are the Edit menu's Undo and Redo, which end
// the edit first. After Return the next row's editor is open, and Ctrl+Z
// there undoes the value just typed; a text typed and not yet committed is
// committed and undone, leaving the cell as it was.
TEST(DocumentEditingRouting, UndoAndRedoKeysInACellEditorAreTheDocumentsUndoAndRedo)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    const QString before = w.value('M', 0, row).toString();
    const QString next = w.value('M', 0, row + 1).toString();
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("7"));
    w.key(Qt::Key_Return);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.value('M', 0, row).toDouble(), 7.0);

    w.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.value('M', 0, row).toString(), before);
    EXPECT_EQ(w.editor(), nullptr);
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.value('M', 0, row).toDouble(), 7.0);

    w.editing().selectCell(w.main(), 0, row + 1);
    w.typeText(QStringLiteral("9"));
    ASSERT_NE(w.field(), nullptr);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.value('M', 0, row + 1).toString(), next);
    EXPECT_EQ(w.value('M', 0, row).toDouble(), 7.0);
    EXPECT_EQ(w.beeps.count(), 0);
}

TEST(DocumentEditingRouting, AKeyWithNoFocusInTheWindowGoesToTheMainTable)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.main(), 1, row);
    w.main().clearFocus();
    ASSERT_EQ(w.doc().mainWindow().focusWidget(), nullptr);
    QTest::keyClick(&w.doc().mainWindow(), Qt::Key_Down);
    EXPECT_EQ(w.single(), at('M', 1, row + 1));
    EXPECT_TRUE(w.main().hasFocus());
}

TEST(DocumentEditingRouting, TheWheelOverTheGridEndsTheEditFirstAndARefusedValueStopsTheScroll)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    QScrollBar *bar = w.main().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    w.beeps.reset();
    const int top = bar->value();
    w.wheel();
    EXPECT_EQ(bar->value(), top);
    EXPECT_NE(w.editor(), nullptr);
    EXPECT_GE(w.beeps.count(), 1);

    w.field()->setText(QStringLiteral("31"));
    w.wheel();
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 31);
    EXPECT_GT(bar->value(), top);
    // Without an edit the wheel just scrolls.
    const int now = bar->value();
    w.wheel();
    EXPECT_GT(bar->value(), now);
}

TEST(DocumentEditingRouting, APressOnAColumnTitleEndsTheEditOrBringsARefusingEditorBack)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    w.beeps.reset();
    w.pressHeader(1);
    EXPECT_NE(w.editor(), nullptr);
    EXPECT_TRUE(w.field()->hasFocus());
    EXPECT_TRUE(w.main().selectedColumnIndexes().isEmpty());
    EXPECT_GE(w.beeps.count(), 1);

    w.field()->setText(QStringLiteral("8"));
    w.pressHeader(1);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 8);
    EXPECT_EQ(w.main().selectedColumnIndexes(), QList<qint32>{1});
}

TEST(DocumentEditingRouting, AReadOnlyDocumentIgnoresTheMouseAndEditsNothing)
{
    RoutingWindow w;
    const int row = firstDataRow(w.doc());
    w.doc().setReadOnly(true);
    w.editing().selectCell(w.locked(), 0, row);
    const QByteArray original = w.archive();
    w.click(w.main(), 1, row + 1);
    EXPECT_EQ(w.single(), at('L', 0, row));
    EXPECT_TRUE(w.locked().hasFocus());
    QTest::mouseDClick(w.main().viewport(), Qt::LeftButton, Qt::NoModifier, w.cellCenter(w.main(), 1, row));
    EXPECT_EQ(w.editor(), nullptr);
    w.beeps.reset();
    w.typeText(QStringLiteral("x"));
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.beeps.count(), 1);
    EXPECT_EQ(w.archive(), original);

    w.doc().setReadOnly(false);
    w.click(w.main(), 1, row + 1);
    EXPECT_EQ(w.single(), at('M', 1, row + 1));
}

TEST(DocumentEditingRouting, TheFirstClickIntoAnInactiveWindowOnlyActivatesIt)
{
    RoutingWindow w;
    QVManualTimerFactory clock;
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.main(), 1, row);
    w.deactivate();
    w.click(w.main(), 2, row + 2);
    EXPECT_EQ(w.single(), at('M', 1, row));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
    w.click(w.main(), 2, row + 2);
    EXPECT_EQ(w.single(), at('M', 2, row + 2));

    // With an edit left open, the first click gives it the focus back.
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("4"));
    w.deactivate();
    w.click(w.main(), 2, row + 3);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
    clock.advance(100);
    EXPECT_TRUE(w.field()->hasFocus());
    EXPECT_EQ(w.field()->text(), QStringLiteral("4"));
}

TEST(DocumentEditingRouting, AClickThatTheEditorRefusesBringsItBackAfterATenthOfASecond)
{
    RoutingWindow w;
    QVManualTimerFactory clock;
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    w.beeps.reset();
    w.click(w.locked(), 1, row + 2);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.single(), at('M', 0, row));
    EXPECT_EQ(w.beeps.count(), 1);
    // Whatever took the focus meanwhile, the editor has it again 0.1 s later.
    w.locked().setFocus();
    clock.advance(99);
    EXPECT_FALSE(w.field()->hasFocus());
    clock.advance(1);
    EXPECT_TRUE(w.field()->hasFocus());
    EXPECT_EQ(w.field()->text(), QStringLiteral("zz"));
}

TEST(DocumentEditingRouting, TheEditorIsDimmedWhileTheWindowIsInactiveAndComesBackWithItsSelection)
{
    RoutingWindow w;
    QVManualTimerFactory clock;
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.locked(), 0, row);
    w.typeText(QStringLiteral("Dupont"));
    auto *text = qobject_cast<QVTableViewEditionView *>(w.editor());
    ASSERT_NE(text, nullptr);
    const QColor frame = text->frameView().color();
    text->textField().setSelection(2, 3);

    w.deactivate();
    EXPECT_TRUE(text->isDimmed());
    EXPECT_EQ(text->frameView().color(), QVTableViewEditionView::dimmedFrameColor());
    EXPECT_NE(frame, QVTableViewEditionView::dimmedFrameColor());

    w.activate();
    text->textField().deselect(); // whatever the window did meanwhile
    clock.advance(0);
    EXPECT_FALSE(text->isDimmed());
    EXPECT_EQ(text->frameView().color(), frame);
    EXPECT_TRUE(text->textField().hasFocus());
    EXPECT_EQ(text->textField().selectionStart(), 2);
    EXPECT_EQ(text->textField().selectedText(), QStringLiteral("pon"));

    // The check box's white frame does not change; it comes back all the same.
    w.key(Qt::Key_Escape);
    w.editing().selectCell(w.main(), 2, row);
    w.key(Qt::Key_Enter);
    auto *check = qobject_cast<QVTableViewEditionViewCheck *>(w.editor());
    ASSERT_NE(check, nullptr);
    w.deactivate();
    EXPECT_TRUE(check->isDimmed());
    w.activate();
    clock.advance(0);
    EXPECT_FALSE(check->isDimmed());
    EXPECT_TRUE(check->button().hasFocus());
}

TEST(DocumentEditingRouting, TheCursorTimerShowsTheCrosshairOverTheHotSquares)
{
    RoutingWindow w;
    QVManualTimerFactory clock;
    RoutingKeyState keys;
    const int row = firstDataRow(w.doc());
    QVTableView &table = w.main();
    table.cursorTimerStart();
    const auto global = [&table](const QPointF &inTable) {
        return table.viewport()->mapToGlobal((inTable - table.visibleRect().topLeft()).toPoint());
    };
    const QRectF cell = table.frameOfCellAtColumnRow(1, row);
    const QPointF hot(cell.left() + 3, cell.bottom() - 3);
    ASSERT_FALSE(table.hotSquareAtPoint(hot).isEmpty());

    keys.cursor = global(hot);
    clock.advance(QVTableView::kCursorTimerInterval);
    EXPECT_TRUE(table.cursorCrosshair());
    EXPECT_EQ(table.viewport()->cursor().shape(), Qt::CrossCursor);

    keys.cursor = global(cell.center());
    clock.advance(QVTableView::kCursorTimerInterval);
    EXPECT_FALSE(table.cursorCrosshair());
    EXPECT_EQ(table.viewport()->cursor().shape(), Qt::ArrowCursor);

    // Leaving the table for another view gives the arrow back too.
    keys.cursor = global(hot);
    clock.advance(QVTableView::kCursorTimerInterval);
    ASSERT_TRUE(table.cursorCrosshair());
    keys.cursor = table.headerView()->mapToGlobal(table.headerView()->rect().center());
    clock.advance(QVTableView::kCursorTimerInterval);
    EXPECT_FALSE(table.cursorCrosshair());

    // While the window is not active nothing changes.
    w.deactivate();
    keys.cursor = global(hot);
    clock.advance(QVTableView::kCursorTimerInterval);
    EXPECT_FALSE(table.cursorCrosshair());
    table.cursorTimerStop();
}
