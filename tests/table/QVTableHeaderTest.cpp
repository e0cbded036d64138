// The header of the list's tables: one line height and one strip height
// for the titles of both tables, the title cell's measures and sort marks,
// the corner's lock button, the title editor's place, and the hover logic
// that opens the column action panel.
#include "GridTestList.h"

#include "controls/QVColumnActionPanel.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableColumn.h"
#include "table/QVTableCornerView.h"
#include "table/QVTableHeaderCell.h"
#include "table/QVTableHeaderView.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

using Metrics = QVTableHeaderView::TitleMetrics;

// One set of titles with the ascender and descender they must share. Each title gives its
// descender, negative below the baseline, then its ascender and its number of lines.
struct SharedCase
{
    const char *name;
    std::vector<Metrics> titles;
    qreal ascender;
    qreal descender;
};

} // namespace

// Ascenders round up and descenders round down, so no title is cut: 12.1 gives 13 and -3.2 gives
// -4. A multi-line title's own line counts as long as the single lines fit in its block. In the
// tall case the scale is 1 + 2/6, so 4 becomes 5.33 and rounds to 6, and -2 becomes -2.67 and
// rounds to -3.
TEST(TableHeader, SharedMetricsComeFromTheTitlesOfBothTables)
{
    const SharedCase cases[] = {
        {"no title", {}, 0, 0},
        {"single lines: the extremes, whole", {{-3.2, 10.4, 1}, {-2.0, 12.1, 1}}, 13, -4},
        {"multi-line titles set the metrics", {{-3.0, 10.0, 1}, {-3.5, 11.2, 2}}, 12, -4},
        // A block of 2 lines of 6 around the middle 1 spans -5..7: the
        // single-line ascender 9 sticks out by 2, so both grow by 1 + 2/6.
        {"a tall single line scales the block",
         {{-1.0, 9.0, 1}, {-2.0, 4.0, 2}},
         std::ceil(4 * (1 + 2.0 / 6)),
         std::floor(-2 * (1 + 2.0 / 6))},
        {"multi-line alone", {{-2.4, 9.5, 3}}, 10, -3},
    };
    for (const SharedCase &c : cases) {
        const auto shared = QVTableHeaderView::sharedMetrics(c.titles);
        EXPECT_DOUBLE_EQ(shared.ascender, c.ascender) << c.name;
        EXPECT_DOUBLE_EQ(shared.descender, c.descender) << c.name;
    }
}

// The older height counts only where no extra height is set, and then as a minimum: 40 beats 30,
// 20 does not. An extra height of 0.0 still counts as set and keeps the older 40 out, so an empty
// optional and a zero are different inputs.
TEST(TableHeader, HeightAddsTheLineAndTheStylesExtraWithoutWritingIt)
{
    struct Case
    {
        const char *name;
        qreal tallest;
        int line;
        std::optional<double> ease, older;
        qreal height;
    } cases[] = {
        {"titles and bottom line", 26, 1, {}, {}, 30},
        {"no title", 0, 0, {}, {}, 0},
        {"extra height", 26, 1, 5.0, {}, 35},
        {"older height larger wins", 26, 1, {}, 40.0, 40},
        {"older height smaller loses", 26, 1, {}, 20.0, 30},
        {"extra height beats the older one", 26, 1, 0.0, 40.0, 30},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(QVTableHeaderView::headerHeight(c.tallest, c.line, c.ease, c.older), c.height)
            << c.name;
}

TEST(TableHeader, AMultiLineTitleInOneTableRaisesBothHeaders)
{
    ASSERT_TRUE(GridTest::loadTestFonts());
    GridTest::Grid grid = GridTest::makeGrid({.rows = 12});
    grid.pair->resize(900, 400);
    grid.pair->show();
    const int single = grid.main().headerHeight();
    EXPECT_EQ(grid.locked().headerHeight(), single);
    const int oneLine = grid.main().headerView()->preferredHeight();

    // Two lines in the main table: both headers grow by one shared line.
    grid.list().setTitleOfColumnAtIndex(QStringLiteral("Montant\nTTC"), GridTest::Amount + 1);
    grid.rebuild();
    const QVTableHeaderCell cell = grid.main().headerView()->headerCellOfColumn(GridTest::Amount);
    const QVTableHeaderCell locked = grid.locked().headerView()->headerCellOfColumn(0);
    EXPECT_EQ(cell.numberOfLines(), 2);
    EXPECT_EQ(locked.numberOfLines(), 1);
    EXPECT_DOUBLE_EQ(cell.maxLineHeight(), locked.maxLineHeight()) << "one line height for the pair";
    EXPECT_EQ(grid.main().headerView()->preferredHeight(), oneLine + int(cell.maxLineHeight()));
    EXPECT_EQ(grid.locked().headerView()->preferredHeight(), grid.main().headerView()->preferredHeight());
    EXPECT_EQ(grid.locked().headerHeight(), grid.main().headerHeight());
    EXPECT_GT(grid.main().headerHeight(), single);
    // Each strip still counts the lines of its own titles; only the line height and the strip's
    // height are shared.
    EXPECT_EQ(grid.main().headerView()->numberOfLines(), 2);
    EXPECT_EQ(grid.locked().headerView()->numberOfLines(), 1);
}

TEST(TableHeaderCell, MeasuresLinesWidthsAndSortMarks)
{
    QVTableHeaderCell cell;
    cell.setStringValue(QStringLiteral("Nom\nPrénom"));
    EXPECT_EQ(cell.numberOfLines(), 2);
    // The 4 is the margin of 2 above and 2 below that contentRectForFrameRect() takes off again.
    // At the sides it takes 4 each, so a frame of 120 by 30 leaves 112 by 26.
    EXPECT_DOUBLE_EQ(cell.needsFrameHeight(), 2 * cell.maxLineHeight() + 4);
    cell.setStringValue(QString());
    EXPECT_EQ(cell.numberOfLines(), 0);
    EXPECT_DOUBLE_EQ(cell.defaultLineWidth(), 0);
    EXPECT_GT(cell.defaultLineHeight(), 0) << "an empty title measures like a title";

    const QRectF frame(10, 0, 120, 30);
    const QRectF content = QVTableHeaderCell::contentRectForFrameRect(frame);
    EXPECT_EQ(content, QRectF(14, 2, 112, 26));
    struct Case
    {
        qint32 order;
        quint32 rank;
        quint32 alignment;
        qreal lost; // width the title loses to the mark
        bool markOnLeft;
    } cases[] = {{0, 0, 0, 0, false},
                 {1, 0, 0, 12, false},
                 {-1, 3, 2, 17, false},
                 {1, 12, 0, 22, false},
                 {-1, 0, 1, 12, true}};
    // A mark alone costs 12 and each digit of its rank 5 more: rank 3 gives 17, rank 12 gives 22,
    // and rank 0 adds nothing. The direction of the sort does not change the width. Alignment 1
    // puts the mark left of the title, 0 and 2 put it on the right.
    for (const Case &c : cases) {
        cell.setSortOrder(c.order);
        cell.setSortRank(c.rank);
        cell.setAlignment(c.alignment);
        const auto rects = cell.rectsForDrawingInFrame(frame);
        EXPECT_DOUBLE_EQ(rects.text.width(), content.width() - c.lost) << c.order << ' ' << c.rank;
        if (c.order == 0)
            continue;
        EXPECT_EQ(rects.image.x() < rects.text.x(), c.markOnLeft) << c.alignment;
    }
}

// The text is carried over but the type falls back to unset, so code that copies a cell has to set
// the type again where it matters.
TEST(TableHeaderCell, ACopyForgetsItsKind)
{
    QVTableHeaderCell cell;
    cell.setType(QVTableHeaderCell::kTypeLastTitle);
    cell.setStringValue(QStringLiteral("Ville"));
    const QVTableHeaderCell copy = cell.copy();
    EXPECT_EQ(copy.type(), QVTableHeaderCell::kTypeUnset);
    EXPECT_EQ(copy.stringValue(), QStringLiteral("Ville"));
}

// The title spans 100 to 180. The editor's right edge, x + width, is at 178 up to thickness 2,
// then at 177, 176 and 175 for 3, 4 and 5, while its left edge lies 1 further out from 2 to 5.
// Thickness 6 gives the same rectangle as 0 and 1.
TEST(TableHeader, TheEditorRectangleFollowsTheGridLine)
{
    const QRectF title(100, 0, 80, 24);
    struct Case
    {
        quint32 thickness;
        qreal x, width;
    } cases[] = {{0, 100, 78}, {1, 100, 78}, {2, 99, 79}, {3, 99, 78},
                 {4, 99, 77},  {5, 99, 76},  {6, 100, 78}};
    for (const Case &c : cases) {
        const QRectF rect = QVTableHeaderView::editorRectForHeaderRect(title, c.thickness);
        EXPECT_DOUBLE_EQ(rect.x(), c.x) << c.thickness;
        EXPECT_DOUBLE_EQ(rect.width(), c.width) << c.thickness;
    }
}

TEST(TableHeader, TheCornerLockMakesBothTablesTitlesEditable)
{
    ASSERT_TRUE(GridTest::loadTestFonts());
    GridTest::Grid grid = GridTest::makeGrid({.rows = 12});
    grid.pair->resize(900, 400);
    grid.pair->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    QVTableCornerView *corner = grid.main().headerView()->cornerView();
    ASSERT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->height(), grid.main().headerHeight());
    // isHidden() asks for the button's own flag, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(corner->lockButton()->isHidden());
    corner->lockButton()->click();
    EXPECT_TRUE(grid.main().columnsTitleEditable());
    EXPECT_TRUE(grid.locked().columnsTitleEditable());
    EXPECT_TRUE(grid.main().headerView()->headerCellOfColumn(0).columnsTitleEditable());
    // The click has already set this state, so the first call has nothing to change and still
    // returns true; the second one takes the editing away again.
    EXPECT_TRUE(corner->setTableHeaderSetLockButtonState(true)) << "the same state answers at once";
    EXPECT_TRUE(corner->setTableHeaderSetLockButtonState(false));
    EXPECT_FALSE(grid.main().columnsTitleEditable());
    EXPECT_FALSE(grid.locked().columnsTitleEditable());

    // Without columns the lock goes away.
    grid.main().removeAllTableColumns();
    grid.main().numberOfColumnsDidChange();
    EXPECT_TRUE(corner->lockButton()->isHidden());
}

// Ticks are fed in by hand, so the test needs no real pointer movement. The states it meets are 0
// at rest, 1 tracking, 2 panel open and 4 fading. Option is needed only to start: the tick that
// opens the panel passes false for it.
TEST(TableHeader, ThePanelShowsOnlyOverTheRestingMiddleOfATitle)
{
    ASSERT_TRUE(GridTest::loadTestFonts());
    GridTest::Grid grid = GridTest::makeGrid({.rows = 12});
    grid.pair->resize(900, 400);
    grid.pair->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    QVTableHeaderView &header = *grid.main().headerView();
    const QRectF title = header.headerRectOfColumn(GridTest::Amount);
    const qreal y = title.center().y();
    // Twelve ticks are more than the eight that a restarted count needs, so a state still at 0
    // afterwards means that tracking did not begin.
    auto rest = [&](QPointF point, int ticks, bool option) {
        for (int i = 0; i < ticks; ++i)
            header.cursorTimerTick(point, true, option, false);
    };
    // 3 points from the left edge, or within 20 of the right: never.
    rest(QPointF(title.x() + 3, y), 12, true);
    EXPECT_EQ(header.cursorState(), 0);
    rest(QPointF(title.right() - 10, y), 12, true);
    EXPECT_EQ(header.cursorState(), 0);
    // Without Option nothing starts.
    rest(title.center(), 12, false);
    EXPECT_EQ(header.cursorState(), 0);
    // Option starts tracking; resting ticks then open it.
    rest(title.center(), 1, true);
    EXPECT_EQ(header.cursorState(), 1);
    rest(title.center(), 1, false);
    EXPECT_EQ(header.cursorState(), 2) << "the first tick after the start already counts past 7";
    ASSERT_TRUE(header.actionView());
    EXPECT_EQ(header.actionView()->column(), GridTest::Amount);
    // Leaving the title fades it out; the state comes back to 0 when it goes.
    header.cursorTimerTick(std::nullopt, true, false, false);
    EXPECT_EQ(header.cursorState(), 4);
    EXPECT_FALSE(header.actionView());

    // Moving 4 points while tracking restarts the count.
    header.setCursorState(0);
    rest(title.center(), 1, true);
    rest(title.center() + QPointF(4, 0), 1, false);
    EXPECT_EQ(header.cursorState(), 1);
    // The count has to pass 7: after the restart seven resting ticks still leave the state at
    // tracking, and the eighth opens the panel.
    rest(title.center() + QPointF(4, 0), 7, false);
    EXPECT_EQ(header.cursorState(), 1);
    rest(title.center() + QPointF(4, 0), 1, false);
    EXPECT_EQ(header.cursorState(), 2);
    header.hideActionView();
}

// While the panel shows, ticks with the pointer on the title or on the
// panel keep it; the panel lies over the window, not over the strip.
TEST(TableHeader, ThePanelStaysWhileThePointerIsOnTheTitleOrOnThePanel)
{
    ASSERT_TRUE(GridTest::loadTestFonts());
    GridTest::Grid grid = GridTest::makeGrid({.rows = 12});
    grid.pair->resize(900, 400);
    grid.pair->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    QVTableHeaderView &header = *grid.main().headerView();
    const QRectF title = header.headerRectOfColumn(GridTest::Amount);
    header.cursorTimerTick(title.center(), true, true, false);
    header.cursorTimerTick(title.center(), true, false, false);
    ASSERT_EQ(header.cursorState(), 2);
    // A QPointer turns null when the panel is destroyed, so the later checks and the delete cannot
    // touch a dead object.
    QPointer<QVColumnActionPanel> panel = header.actionView();
    ASSERT_TRUE(panel);
    for (int i = 0; i < 5; ++i)
        header.cursorTimerTick(title.center() + QPointF(1, 0), true, false, false);
    EXPECT_EQ(header.cursorState(), 2);
    EXPECT_EQ(header.actionView(), panel.data());
    // The sort button, below the strip, in the strip's coordinates.
    const QPoint sort =
        header.mapFromGlobal(panel->sortButton()->mapToGlobal(panel->sortButton()->rect().center()));
    EXPECT_GT(sort.y(), header.height());
    header.cursorTimerTick(QPointF(sort), true, false, false);
    EXPECT_EQ(header.cursorState(), 2);
    EXPECT_EQ(header.actionView(), panel.data());
    // Below the panel: it fades.
    header.cursorTimerTick(QPointF(sort.x(), sort.y() + 200), true, false, false);
    EXPECT_EQ(header.cursorState(), 4);
    EXPECT_FALSE(header.actionView());
    // Destroying the panel at once, without waiting for its fade, must bring the header back to
    // rest.
    delete panel.data();
    EXPECT_EQ(header.cursorState(), 0);
}

// The button starts kButtonDelta below its final place, so its position has to be read right after
// construction, before the fade-in moves it. The handler adds the column to sorts: one click gives
// 4, and a click that got through during the fade-out would make it 8.
TEST(ColumnActionPanel, FadesInWithItsButtonsAndSignalsNothingOnceFading)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto *panel = new QVColumnActionPanel(&window, 4, QPoint(200, 150));
    const QPoint sortPlace = panel->sortButton()->pos();
    int sorts = 0;
    QObject::connect(panel, &QVColumnActionPanel::sortAction, [&](qint32 column) { sorts += column; });
    EXPECT_TRUE(panel->isFading());
    EXPECT_EQ(panel->alphaValue(), 0);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return !panel->isFading(); }, 3000));
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 1);
    EXPECT_EQ(panel->sortButton()->pos().y(), sortPlace.y() - QVColumnActionPanel::kButtonDelta)
        << "back at its place after sliding in";
    panel->sortButton()->click();
    EXPECT_EQ(sorts, 4);
    // The panel destroys itself at the end of its fade-out, so the test does not delete it and
    // watches a QPointer turn null.
    QPointer<QVColumnActionPanel> watch(panel);
    panel->fadeOut();
    panel->sortButton()->click();
    EXPECT_EQ(sorts, 4) << "a fading panel calls nobody";
    EXPECT_TRUE(QTest::qWaitFor([&watch] { return watch.isNull(); }, 3000)) << "gone once faded out";
}
