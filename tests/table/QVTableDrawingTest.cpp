// The drawing passes rendered into images: pixels checked at places the
// table's own geometry gives (grid lines, selection frames, break rows with
// their relief, the total row, check boxes, scores), and the passes' pieces
// on their own (frames by grid thickness, watermark sizes, images).
#include "GridTestList.h"

#include "appearance/QVRelief.h"
#include "platform/QVFileManager.h"
#include "support/TestNames.h"
#include "table/QVTableCheckCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDrawing.h"
#include "table/QVTableScoreCell.h"
#include "table/QVTableStyle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace GridTest;

using A = QVStyleAttributes;

// A test grid shown in a real window. The pair is sized before it is shown, and that size decides
// how much of each table an image from render() covers.
struct Drawn
{
    GridTest::Grid grid;
    explicit Drawn(GridTest::Options options = {}) : grid(GridTest::makeGrid(options))
    {
        grid.pair->resize(1100, 600);
        grid.pair->show();
        // The window has to be on screen before a test asks the tables for their rectangles.
        // EXPECT and not ASSERT, because ASSERT returns from the function and googletest does not
        // allow that in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    }
    QVTableView &main() { return grid.main(); }
    void style(QLatin1StringView key, const QVariant &value)
    {
        grid.list().setCurrentStyleAttribute(QString(key), value);
        grid.source->styleDidChange();
    }
};

// The table's visible part drawn into an image whose pixel (0, 0) is the
// visible rectangle's top left.
QImage render(const QVTableView &table)
{
    const QRectF visible = table.visibleRect();
    QImage image(visible.size().toSize(), QImage::Format_ARGB32);
    // Magenta marks what no pass painted: it is far from the colours the tests expect, so an
    // unpainted pixel cannot match one of them by chance.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // drawRect works in the table's own coordinates. With the visible part starting at y 400, what
    // it draws at 410 lands on pixel row 10.
    painter.translate(-visible.topLeft());
    table.drawRect(painter, visible);
    return image;
}

// One pass alone over the visible rectangle.
template <typename Pass> QImage renderPass(const QVTableView &table, Pass pass)
{
    const QRectF visible = table.visibleRect();
    QImage image(visible.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.translate(-visible.topLeft());
    pass(painter, table, table.tableStyle(), visible);
    return image;
}

// Reads the pixel under a point given in table coordinates. Floor picks the pixel that contains
// the point: 20.5 reads pixel 20. The point has to lie in the visible part, since QImage answers
// an invalid colour elsewhere, and the channels of that read 0, like black.
QColor at(const QImage &image, const QVTableView &table, const QPointF &point)
{
    const QPointF p = point - table.visibleRect().topLeft();
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Compares channel by channel and ignores alpha. The tolerance is inclusive: with the default 8, a
// red of 191 matches 199 but not 200.
bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The right and bottom of a QRectF are the first coordinates past it, so the last pixel is at
// right() - 1 or bottom() - 1. The white probes at - 2 prove that a line is one pixel thick.
TEST(TableDrawing, GridLines)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    const QImage image = render(main);
    const QColor grid = QVTableStyle::gridColor();
    const qint32 row = 0; // a data row, not an alternate one
    const QRectF rowRect = main.rectOfRow(row);
    const QRectF column = main.rectOfColumn(Reference);
    // The vertical line at the column's right edge, one pixel wide.
    EXPECT_TRUE(near(at(image, main, {column.right() - 1, rowRect.center().y()}), grid));
    EXPECT_TRUE(near(at(image, main, {column.right() - 2, rowRect.center().y()}), Qt::white));
    // The horizontal line: the row's last pixel row.
    EXPECT_TRUE(near(at(image, main, {column.x() + 1, rowRect.bottom() - 1}), grid));
    EXPECT_TRUE(near(at(image, main, {column.x() + 1, rowRect.bottom() - 2}), Qt::white));

    // Thicker lines straddle the row's edge, the odd pixel above it.
    drawn.style(A::kGridHorizontalLineThickness, qint64(3));
    const QImage thick = render(main);
    // A thickness of 3 covers bottom() - 2, bottom() - 1 and bottom(): two pixels in this row and
    // one in the next. At bottom() - 3 the line has not begun.
    EXPECT_TRUE(near(at(thick, main, {column.x() + 1, rowRect.bottom() - 2}), grid));
    EXPECT_TRUE(near(at(thick, main, {column.x() + 1, rowRect.bottom()}), grid));
    EXPECT_FALSE(near(at(thick, main, {column.x() + 1, rowRect.bottom() - 3}), grid));
}

// The reference is an image made by the relief store itself, not a list of fixed colours, so the
// test follows a change in the relief's look. The number and the colour given to drawBreakInRect
// must stay those the table uses.
TEST(TableDrawing, BreakRowWithItsRelief)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    const qint32 subtotal = drawn.grid.findRow(true, 1);
    ASSERT_GE(subtotal, 0);
    const QImage image = render(main);
    const QRectF cell = main.rectOfColumn(Date).intersected(main.rectOfRow(subtotal));

    // What the relief store draws there, on its own.
    QImage expected(cell.size().toSize(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        QVRelief::sharedManager().drawBreakInRect(painter, QRectF(QPointF(), cell.size()), 0x10001,
                                                  QColor(222, 231, 243), 1.0);
    }
    for (qreal y : {cell.height() * 0.25, cell.height() * 0.5})
        EXPECT_TRUE(near(at(image, main, cell.topLeft() + QPointF(2, y)), expected.pixelColor(2, int(y))))
            << "y " << y;
    // The separator line above the row, in its colour.
    const QRectF above = main.rectOfRow(subtotal - 1);
    // The separator takes the last pixel row of the row above, not the first of the break row,
    // hence the rectangle of subtotal - 1.
    EXPECT_TRUE(near(at(image, main, {cell.x() + 2, above.bottom() - 1}), QColor(120, 140, 170)));
}

TEST(TableDrawing, TotalRow)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    // The last row may lie below the visible part, where at() has no pixel to read, so the
    // scrolling has to come before render().
    main.scrollRowToVisible(main.numberOfRows() - 1);
    const QImage image = render(main);
    const QRectF total = main.rectOfRow(main.numberOfRows() - 1);
    const QRectF cell = main.rectOfColumn(Date).intersected(total);
    QImage expected(cell.size().toSize(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        QVRelief::sharedManager().drawBreakInRect(painter, QRectF(QPointF(), cell.size()), 0x20001,
                                                  QColor(200, 214, 234), 1.0);
    }
    EXPECT_TRUE(near(at(image, main, cell.topLeft() + QPointF(2, cell.height() / 2)),
                     expected.pixelColor(2, int(cell.height() / 2))));
    // The total line, 2 thick, starts one pixel above the row.
    EXPECT_TRUE(near(at(image, main, {cell.x() + 2, total.y() - 1}), Qt::black));
    EXPECT_TRUE(near(at(image, main, {cell.x() + 2, total.y()}), Qt::black));
    EXPECT_FALSE(near(at(image, main, {cell.x() + 2, total.y() + 1}), Qt::black));
    // Its sum is drawn in the amount column.
    const QRectF amount = main.frameOfCellAtColumnRow(Amount, main.numberOfRows() - 1);
    // Counts the dark pixels along one horizontal line, 3 above the text's baseline, where the
    // strokes of the digits cross it. More than 3 of them show that text is there, whatever the
    // exact shapes of the font.
    int ink = 0;
    for (int x = int(amount.left()); x < int(amount.right()); ++x)
        ink += qGray(at(image, main, {qreal(x), amount.y() + drawn.grid.layout->totalBaseLine() - 3}).rgb()) <
               128;
    EXPECT_GT(ink, 3);
}

TEST(TableDrawing, SelectionFramesAndTints)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    drawn.style(A::kSelectionLine, true);
    drawn.style(A::kSelectionLineColor, GridTest::color(255, 0, 0));
    drawn.style(A::kSelectionLineShadow, qint64(0));
    const qint32 row = drawn.grid.findRow(false, 0, 2);
    // The selection's rectangle counts cells: x is the column, y the row, and width and height are
    // numbers of columns and rows.
    main.tableSelections().addSelection(QRect(Reference, row, 1, 1));
    const QImage image = render(main);
    const QVTableStyle &style = main.tableStyle();
    const QRectF frame =
        QVTableDrawing::cellSelectionFrame(main, *main.tableSelections().selections().front(),
                                           style.selectionVerticalGrid, style.selectionHorizontalGrid);
    // The cell grows one pixel left and up over the grid lines (thickness 1),
    // and a frame of 2 lies inside.
    const QRectF cell = main.rectOfColumn(Reference).intersected(main.rectOfRow(row));
    EXPECT_EQ(frame, cell.adjusted(-1, -1, 0, 0));
    const qreal middle = frame.center().y();
    EXPECT_TRUE(near(at(image, main, {frame.left(), middle}), Qt::red));
    EXPECT_TRUE(near(at(image, main, {frame.left() + 1, middle}), Qt::red));
    // With a frame of 2, left and left + 1 are line and left + 2 is already inside. On the far
    // sides the outermost pixel is at - 1.
    EXPECT_FALSE(near(at(image, main, {frame.left() + 2, middle}), Qt::red));
    EXPECT_TRUE(near(at(image, main, {frame.right() - 1, middle}), Qt::red));
    EXPECT_TRUE(near(at(image, main, {frame.center().x(), frame.bottom() - 1}), Qt::red));
    // Unselected cells lie under the grey tint while something is selected.
    const QRectF other = main.rectOfColumn(Date).intersected(main.rectOfRow(row));
    const QColor tinted = at(image, main, other.topLeft() + QPointF(2, 3));
    // White under the tint reads 191, three quarters of 255. The tolerance of 3 is tighter than
    // the default, so a slightly different tint fails.
    EXPECT_TRUE(near(tinted, QColor(191, 191, 191), 3)) << tinted.name().toStdString();
    EXPECT_TRUE(near(at(image, main, {frame.right() - 6, frame.top() + 3}), Qt::white));
}

// Both columns share one frame, cut to the rows' area. Only its left side moves, by one pixel over
// the grid line, whereas a cell's frame can move its top as well.
TEST(TableDrawing, ColumnSelectionFrame)
{
    Drawn drawn({.rows = 10});
    QVTableView &main = drawn.main();
    main.selectColumnIndexes({Amount, Date}, false);
    const QRectF frame = QVTableDrawing::columnRunFrame(main, Amount, Date, 1);
    const QRectF run = main.rectOfColumn(Amount).united(main.rectOfColumn(Date)).intersected(main.rowsArea());
    EXPECT_EQ(frame, run.adjusted(-1, 0, 0, 0));
    const QImage image = render(main);
    const QColor line = main.tableStyle().selectionLineColor;
    EXPECT_TRUE(near(at(image, main, {frame.left(), main.rectOfRow(3).center().y()}), line));
}

// One expected result: the vertical grid thickness handed to cellSelectionFrame(), whether the
// cell is in column 0, and how far the frame's x and width differ from the cell's. The right edge
// moves by dx + dw: for thickness 3 away from the start, -1 and -1 put it 2 pixels in.
struct FrameCase
{
    int tV;
    bool atStart;
    qreal dx, dw;
};

class CellFrameByGrid : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(CellFrameByGrid, AdjustsItsSides)
{
    // Made at the first case and then shared, since the cases only read geometry. It is never
    // deleted, so its widgets are not destroyed during static destruction, when the application
    // object may already be gone.
    static Drawn *drawn = new Drawn({.rows = 10});
    const FrameCase &c = GetParam();
    QVTableView &main = drawn->main();
    const int column = c.atStart ? 0 : 2;
    const QVTableSelection selection(QRect(column, 0, 1, 1));
    const QRectF cell = main.rectOfColumn(column).intersected(main.rectOfRow(0));
    const QRectF frame = QVTableDrawing::cellSelectionFrame(main, selection, c.tV, 1);
    EXPECT_DOUBLE_EQ(frame.x(), cell.x() + c.dx) << c.tV;
    EXPECT_DOUBLE_EQ(frame.width(), cell.width() + c.dw) << c.tV;
    EXPECT_DOUBLE_EQ(frame.y(), cell.y()); // the first row is never moved
}

// Away from column 0, the left side goes out by the whole line at thickness 1 and 2, by 1 at 3,
// and not at all at 4 and 5, while the right side comes in by 2, 3 and 4 at thickness 3, 4 and 5.
// Thickness 7 leaves that series: 2 out on the left, 2 in on the right. In column 0 the left side
// stays put.
INSTANTIATE_TEST_SUITE_P(Table, CellFrameByGrid,
                         ::testing::Values(FrameCase{1, true, 0, 0}, FrameCase{1, false, -1, 1},
                                           FrameCase{2, false, -2, 2}, FrameCase{3, true, 0, -1},
                                           FrameCase{3, false, -1, -1}, FrameCase{4, true, 0, -2},
                                           FrameCase{4, false, 0, -3}, FrameCase{5, false, 0, -4},
                                           FrameCase{7, true, 0, 0}, FrameCase{7, false, -2, 0}),
                         TestNames::by<FrameCase>([](const FrameCase &c) -> std::string {
                             // Thickness and position together make the name. googletest refuses
                             // duplicate names, so a new case needs a pair that is not used yet.
                             return "grid " + std::to_string(c.tV) + (c.atStart ? " at start" : "");
                         }));

// A run follows the single cell's rules on its outer sides: at thickness 2 its left goes out by 2,
// unless it starts at column 0, and at 4 its right comes in by 2, as in FrameCase{4, true, 0, -2}.
TEST(TableDrawing, ColumnRunsByGrid)
{
    Drawn drawn({.rows = 10});
    QVTableView &main = drawn.main();
    const QRectF run = main.rectOfColumn(2).united(main.rectOfColumn(4)).intersected(main.rowsArea());
    EXPECT_EQ(QVTableDrawing::columnRunFrame(main, 2, 4, 2), run.adjusted(-2, 0, 0, 0));
    const QRectF first = main.rectOfColumn(0).united(main.rectOfColumn(1)).intersected(main.rowsArea());
    EXPECT_EQ(QVTableDrawing::columnRunFrame(main, 0, 1, 2), first);
    EXPECT_EQ(QVTableDrawing::columnRunFrame(main, 0, 1, 4), first.adjusted(0, 0, -2, 0));
}

// Walks the data rows in view and checks two cells in each. A check box must match the same cell
// drawn alone, pixel by pixel; a score must show as many dark stars as its value gives.
TEST(TableDrawing, CheckBoxesAndScores)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    const QImage image = render(main);
    const QVTableColumn &paid = *main.tableColumnAt(Paid);
    // A cast to a reference throws std::bad_cast if the column has another kind of cell, which
    // fails the test.
    const auto &check = dynamic_cast<const QVTableCheckCell &>(*paid.dataCell());
    const QVTableColumn &score = *main.tableColumnAt(Score);
    // Counted so that the loop cannot pass by meeting one state only, or no data row at all.
    int checkedSeen = 0, uncheckedSeen = 0;
    const auto [first, count] = main.rowsInRect(main.visibleRect());
    for (qint32 row = first; row < first + count; ++row) {
        if (drawn.grid.source->rowInfoOfTableView(main, row).kind != QVTableRowInfo::DataRow)
            continue;
        // Check box: the same pixels as the cell draws on its own, over the
        // row's background.
        const QRectF frame = main.frameOfCellAtColumnRow(Paid, row);
        // A cell cut by the edge of the visible part has pixels the image does not hold, so its
        // row is left out, score included.
        if (!main.visibleRect().contains(frame))
            continue;
        const QVariant value = drawn.grid.source->objectValueForTableColumnRow(main, paid, row);
        QImage alone(frame.size().toSize(), QImage::Format_ARGB32);
        // Taking the background from the rendered row makes the comparison work on plain and
        // alternate rows alike.
        alone.fill(at(image, main, frame.topLeft() + QPointF(1, 1)));
        {
            QPainter painter(&alone);
            painter.translate(-frame.topLeft());
            check.drawWithFrame(painter, frame, value, &main);
        }
        const QRectF box = check.boxRect(frame);
        int differing = 0, dark = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                const QColor drawnPixel = at(image, main, {qreal(x), qreal(y)});
                differing += !near(drawnPixel, alone.pixelColor(x - int(frame.x()), y - int(frame.y())), 16);
                dark += qGray(drawnPixel.rgb()) < 110;
            }
        EXPECT_EQ(differing, 0) << "row " << row;
        (QVTableCheckCell::isOnValue(value) ? checkedSeen : uncheckedSeen) += 1;
        if (QVTableCheckCell::isOnValue(value)) {
            EXPECT_GT(dark, 4) << "a checked box shows its mark, row " << row;
        }

        // Score: a star where the score reaches, a light dot beyond.
        const QRectF band = dynamic_cast<const QVTableScoreCell &>(*score.dataCell())
                                .bandRect(main.frameOfCellAtColumnRow(Score, row));
        const int stars = QVTableScoreCell::starsForValue(
            drawn.grid.source->objectValueForTableColumnRow(main, score, row));
        for (int i = 0; i < QVTableScoreCell::kStars; ++i) {
            // Places are 13 wide with the centre 6.5 in: the third one, i = 2, is probed at
            // band.x() + 32.5. Stars must be darker than 110 and dots lighter than 150, so a gray
            // in between fails either way.
            const QPointF centre(band.x() + i * 13 + 6.5, band.y() + 6.5);
            const int gray = qGray(at(image, main, centre).rgb());
            if (i < stars)
                EXPECT_LT(gray, 110) << "row " << row << " star " << i;
            else
                EXPECT_GT(gray, 150) << "row " << row << " place " << i;
        }
    }
    EXPECT_GT(checkedSeen, 0);
    EXPECT_GT(uncheckedSeen, 0);
}

// Needs content that ends inside the window: the probes at content.bottom() and content.right()
// read the first pixel past the cells. Six rows without breaks leave that room.
TEST(TableDrawing, ContourAndAlternateRows)
{
    Drawn drawn({.rows = 6, .breaks = false});
    QVTableView &main = drawn.main();
    drawn.style(A::kContourThickness, qint64(2));
    drawn.style(A::kContourColor, GridTest::color(0, 0, 200));
    const QImage image = render(main);
    const QRectF content = main.contentRect();
    EXPECT_TRUE(near(at(image, main, {content.center().x(), content.bottom() - 1}), QColor(0, 0, 200)));
    EXPECT_TRUE(near(at(image, main, {content.center().x(), content.bottom()}), QColor(0, 0, 200)));
    EXPECT_TRUE(near(at(image, main, {content.right(), content.center().y()}), QColor(0, 0, 200)));
    // Alternate rows: the second, fourth, ... data row of each group.
    const QColor alternate(237, 243, 255);
    const QRectF cell0 = main.rectOfColumn(Date).intersected(main.rectOfRow(0));
    const QRectF cell1 = main.rectOfColumn(Date).intersected(main.rectOfRow(1));
    // The alternate colour differs from white by 18 in red, 12 in green and nothing in blue, so
    // these two checks allow a difference of only 2.
    EXPECT_TRUE(near(at(image, main, cell0.topLeft() + QPointF(1, 2)), Qt::white, 2));
    EXPECT_TRUE(near(at(image, main, cell1.topLeft() + QPointF(1, 2)), alternate, 2));
}

TEST(TableDrawing, PageBreakMark)
{
    Drawn drawn({.rows = 10, .breaks = false});
    ASSERT_TRUE(drawn.grid.document->commitAddBreak(4, 8));
    // The break was put into the document; the tables have to take up the changed rows before row
    // 4 is measured.
    drawn.grid.rowsDidChange();
    QVTableView &main = drawn.main();
    const QImage image = render(main);
    const QRectF row = main.rectOfRow(4);
    EXPECT_DOUBLE_EQ(row.height(), 3); // 2 high, and the grid line
    const qreal y = row.bottom() - 2;
    // A 3-point dashed line 2 points above the row's bottom: 10 on, 10 off.
    const qreal x = main.columnsArea().left();
    // Dashes start at the columns' left edge: x + 5 is the middle of the first dash, 0 to 10, and
    // x + 15 the middle of the gap, 10 to 20.
    EXPECT_FALSE(near(at(image, main, {x + 5, y}), Qt::white));
    EXPECT_TRUE(near(at(image, main, {x + 15, y}), Qt::white) ||
                near(at(image, main, {x + 15, y}), QVTableStyle::gridColor()));
}

// A large area gives the ceiling of 70, a smaller one an even size below it, and an area that no
// size fits gives 0.
TEST(TableDrawing, WatermarkShrinksAndStopsAtItsSmallestSize)
{
    // The sizes depend on the width of the text, so the fonts come first.
    GridTest::loadTestFonts();
    const QString text = u"S P E C I M E N"_qs;
    EXPECT_EQ(QVTableDrawing::watermarkFontSize(text, QSizeF(5000, 5000)), 70);
    const int fitted = QVTableDrawing::watermarkFontSize(text, QSizeF(300, 300));
    EXPECT_GT(fitted, 8);
    EXPECT_LT(fitted, 70);
    EXPECT_EQ(fitted % 2, 0);
    // Too small for any size: nothing, and no endless loop.
    EXPECT_EQ(QVTableDrawing::watermarkFontSize(text, QSizeF(10, 10)), 0);
    EXPECT_EQ(QVTableDrawing::watermarkFontSize(text, QSizeF(0, 0)), 0);

    Drawn drawn({.rows = 3, .breaks = false});
    drawn.main().setBorderDraw(true);
    EXPECT_FALSE(drawn.main().copiesOnScroll());
    const QImage image = render(drawn.main());
    EXPECT_FALSE(image.isNull());
}

TEST(TableDrawing, BackgroundImagesOfEveryPlacement)
{
    Drawn drawn({.rows = 20, .breaks = false});
    QVTableView &main = drawn.main();
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(QColor(0, 160, 0));
    QByteArray png;
    {
        // The block closes the buffer before the bytes in png are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
    }
    QVStyleBackgroundImage own;
    own.kind = QVStyleAttributes::OwnBackImage;
    own.data = png;
    drawn.grid.list().setCurrentStyleBackgroundImage(own);
    drawn.style(A::kAlternateBackground, false);
    for (qint64 position : {1, 2, 3, 4}) {
        drawn.style(A::kBackImagePosition, position);
        EXPECT_FALSE(main.copiesOnScroll());
        const QImage image = renderPass(main, QVTableDrawing::drawBackgroundInClipRect);
        const QRectF content = main.contentRect().intersected(main.visibleRect());
        // The centre is the one place that must be green under all four placements, even where the
        // 8 by 8 image is drawn only once. A tolerance of 40 accepts a green of 120 to 200, while
        // white and magenta stay far off with a red of 255.
        const QColor centre = at(image, main, content.center());
        EXPECT_TRUE(near(centre, QColor(0, 160, 0), 40)) << position << centre.name().toStdString();
        // Fitted, centred and tiled images stay inside the cells' area.
        if (position != 4) {
            EXPECT_FALSE(
                near(at(image, main, {content.right() + 3, content.center().y()}), QColor(0, 160, 0), 40))
                << position;
        }
    }
    // An image that is no image tiles nothing and draws nothing.
    QVStyleBackgroundImage broken = own;
    broken.data = "not an image";
    drawn.grid.list().setCurrentStyleBackgroundImage(broken);
    drawn.style(A::kBackImagePosition, qint64(3));
    QImage image(100, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    EXPECT_FALSE(QVTableDrawing::drawBackgroundImage(painter, main, main.tableStyle(), main.visibleRect()));
}

// A bare name is found in a subfolder of the personal pictures: Pelouse.png lies in Jardin. A name
// with a path in it draws nothing, even when the path leads to the file, and neither does a
// personal picture's name given as a built-in one.
TEST(TableDrawing, BuiltInAndPersonalPicturesDrawByTheirBareNames)
{
    Drawn drawn({.rows = 20, .breaks = false});
    QVTableView &main = drawn.main();
    // A personal picture of the user's, in a family of its own.
    const QString folder =
        QVFileManager::sharedManager().personalBackImagesFolderPath(QVFileManager::NoAccessCheck);
    // An empty folder would send the next calls to the working directory and to the root of the
    // file system.
    ASSERT_FALSE(folder.isEmpty());
    QDir(folder).mkpath(QStringLiteral("Jardin"));
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(QColor(0, 160, 0));
    ASSERT_TRUE(tile.save(folder + QStringLiteral("/Jardin/Pelouse.png")));
    drawn.style(A::kAlternateBackground, false);
    const struct
    {
        quint32 kind;
        const char *name;
        bool draws;
    } cases[] = {{QVStyleAttributes::BuiltInBackImage, "Vagues.jpg", true},
                 {QVStyleAttributes::PersonalBackImage, "Pelouse.png", true},
                 {QVStyleAttributes::BuiltInBackImage, "Pelouse.png", false},
                 {QVStyleAttributes::PersonalBackImage, "../Pelouse.png", false},
                 {QVStyleAttributes::PersonalBackImage, "Jardin/Pelouse.png", false},
                 {QVStyleAttributes::BuiltInBackImage, "Absente.png", false}};
    for (const auto &c : cases) {
        QVStyleBackgroundImage named;
        named.kind = c.kind;
        named.name = QString::fromUtf8(c.name);
        drawn.grid.list().setCurrentStyleBackgroundImage(named);
        drawn.style(A::kBackImagePosition, qint64(4));
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        EXPECT_EQ(QVTableDrawing::drawBackgroundImage(painter, main, main.tableStyle(), main.visibleRect()),
                  c.draws)
            << c.name;
    }
    // The style still holds the loop's last case, Absente.png, so no green may show. A case added
    // at the end of the table changes what is checked here.
    const QImage image = renderPass(main, QVTableDrawing::drawBackgroundInClipRect);
    EXPECT_FALSE(near(at(image, main, main.contentRect().intersected(main.visibleRect()).center()),
                      QColor(0, 160, 0), 40));
    QVStyleBackgroundImage personal;
    personal.kind = QVStyleAttributes::PersonalBackImage;
    personal.name = QStringLiteral("Pelouse.png");
    drawn.grid.list().setCurrentStyleBackgroundImage(personal);
    drawn.style(A::kBackImagePosition, qint64(4));
    // Same pass, placement and probe as above, but with a name that is found: now the centre must
    // be green.
    const QImage green = renderPass(main, QVTableDrawing::drawBackgroundInClipRect);
    EXPECT_TRUE(near(at(green, main, main.contentRect().intersected(main.visibleRect()).center()),
                     QColor(0, 160, 0), 40));
}

// One table holds a column selection, the other a cell selection. The images are thrown away,
// because only the state left after drawing matters.
TEST(TableDrawing, DrawingChangesNothing)
{
    Drawn drawn({.rows = 30});
    QVTableView &main = drawn.main();
    main.selectColumnIndexes({Date}, false);
    drawn.grid.locked().tableSelections().addSelection(QRect(0, 2, 1, 1));
    render(main);
    render(drawn.grid.locked());
    // Drawing a column selection leaves the other table's cells to the
    // commands: nothing is removed while painting.
    EXPECT_EQ(main.selectedColumnIndexes(), QList<qint32>{Date});
    EXPECT_EQ(drawn.grid.locked().tableSelections().count(), 1);
}

} // namespace
