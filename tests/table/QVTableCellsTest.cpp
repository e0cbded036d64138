// The data cells on their own: text cell, check box, score.
#include "GridTestList.h"

#include "support/TestNames.h"
#include "table/QVCell.h"
#include "table/QVTableCheckCell.h"
#include "table/QVTableScoreCell.h"
#include "values/QVDateFormatter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

// The fonts are loaded before one is asked for. Qt puts another family in place of a missing one
// without an error, and every measure below would then change.
QFont testFont(int pixels)
{
    GridTest::loadTestFonts();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

// A new QImage holds undefined pixels, so it is filled before use. White keeps the background from
// being taken for ink.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The lowest row holding a dark pixel, -1 when none.
int lowestInk(const QImage &image, int left, int right)
{
    // The scan goes upwards from the bottom, so the first dark pixel found gives the answer. The
    // right bound is not included, and the limit of 100 leaves out the pale edges of smoothed
    // glyphs.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return y;
    return -1;
}

TEST(TableTextCell, EmptyValue)
{
    QVCell cell;
    cell.setFont(testFont(12));
    EXPECT_EQ(cell.defaultLineWidth(), 0);
    // With no value the width is 0, but the height is still that of a line of text, so an empty
    // cell does not flatten its row.
    EXPECT_DOUBLE_EQ(cell.defaultLineHeight(), QFontMetricsF(cell.font()).size(0, u"Texte"_qs).height());
    QImage image = blank(60, 20);
    QPainter painter(&image);
    cell.drawWithFrame(painter, QRectF(0, 0, 60, 20), QVariant(), nullptr);
    // The painter is ended before the pixels are read, so that all its drawing has reached the
    // image.
    painter.end();
    EXPECT_EQ(lowestInk(image, 0, 60), -1);
}

// An alignment and the x expected for a text 30 wide in a frame 100 wide.
struct AlignmentCase
{
    quint32 alignment;
    qreal origin;
};

class TextCellAlignment : public ::testing::TestWithParam<AlignmentCase>
{
};

// On the right the text stops 2 short of the edge: 100 - 30 - 2 = 68. Centred it starts at (100 -
// 30) / 2 = 35. On the left it starts at 3, and alignment 4 does the same.
TEST_P(TextCellAlignment, PlacesTheText)
{
    QVCell cell;
    cell.setAlignment(GetParam().alignment);
    EXPECT_DOUBLE_EQ(cell.textOrigin(QRectF(0, 0, 100, 18), 30), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(Table, TextCellAlignment,
                         ::testing::Values(AlignmentCase{1, 68}, AlignmentCase{0, 3}, AlignmentCase{2, 35},
                                           AlignmentCase{4, 3}),
                         TestNames::by<AlignmentCase>([](const AlignmentCase &c) -> std::string {
                             return "alignment " + std::to_string(c.alignment);
                         }));

// Texts of different sizes given one baseline share it.
TEST(TableTextCell, CellsOfOneRowShareTheBaseline)
{
    QImage image = blank(200, 40);
    QPainter painter(&image);
    QVCell small, large;
    small.setFont(testFont(11));
    large.setFont(testFont(22));
    // The baseline is measured from the top of the frame, not of the image: with a frame starting
    // at 4 it falls at 4 + 28 = 32, and the lowest ink is in pixel row 31.
    small.setBaseLine(28);
    large.setBaseLine(28);
    small.drawWithFrame(painter, QRectF(0, 4, 100, 34), u"HHH"_qs, nullptr);
    // Each text has its own half of the image, so lowestInk can search one without meeting the
    // other.
    large.drawWithFrame(painter, QRectF(100, 4, 100, 34), u"HHH"_qs, nullptr);
    painter.end();
    // "H" sits on the baseline: its lowest ink is the pixel row above it.
    EXPECT_EQ(lowestInk(image, 0, 100), 4 + 28 - 1);
    EXPECT_EQ(lowestInk(image, 100, 200), 4 + 28 - 1);
}

TEST(TableTextCell, FormatterColourWinsOverTheCellsColour)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(u"0.00"_qs);
    formatter->setNegativeColor(QVColorAdditions::qvColorValueFromColor(QColor(255, 0, 0)));
    QVCell cell;
    cell.setFormatter(formatter);
    cell.setTextColor(QColor(0, 0, 255));
    EXPECT_EQ(cell.colorForValue(-3.0), QColor(255, 0, 0));
    // The formatter has a colour for negative numbers only, so a positive one falls back to the
    // cell's colour.
    EXPECT_EQ(cell.colorForValue(3.0), QColor(0, 0, 255));
}

// Each factor applies to the current size, not to the first one: 12 becomes 18, then 36, then 18
// again. The baseline follows, from 14 to 21.
TEST(TableTextCell, ScalingCompounds)
{
    QVCell cell;
    cell.setFont(testFont(12));
    cell.setBaseLine(14);
    cell.setScaleFactor(1.5f);
    EXPECT_EQ(cell.font().pixelSize(), 18);
    EXPECT_FLOAT_EQ(cell.baseLine(), 21);
    cell.setScaleFactor(2.0f);
    cell.setScaleFactor(0.5f);
    EXPECT_EQ(cell.font().pixelSize(), 18);
}

// A long date in a column too narrow for it, centred as dates are: it reads
// from its start and ends with an ellipsis, as the program's other cut texts
// do, rather than losing both ends to the column's edges. A date that fits
// stays centred.
TEST(TableTextCell, ADateTooLongForItsColumnEndsWithAnEllipsis)
{
    QVCell cell;
    cell.setFont(testFont(12));
    cell.setBaseLine(14);
    cell.setAlignment(QVDataCell::AlignCenter);
    cell.setFormatter(std::make_shared<QVDateFormatter>(QStringLiteral("%A %e %B %Y"), false));
    const QVariant day = QDateTime(QDate(2025, 9, 17), QTime(12, 0));
    const QString text = cell.stringForValue(day);
    ASSERT_FALSE(text.isEmpty());
    const QFontMetricsF metrics(cell.font());
    const QRectF narrow(0, 0, 80, 20);
    // If the text fitted, nothing would be cut and the comparison below would prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(text), narrow.width());
    // Draws on a fresh white image of the frame's size, so that the cell's result and the expected
    // one can be compared pixel for pixel.
    const auto drawn = [&](const QRectF &frame, const std::function<void(QPainter &)> &draw) {
        QImage image = blank(int(frame.width()), int(frame.height()));
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    const QImage cut = drawn(narrow, [&](QPainter &p) { cell.drawWithFrame(p, narrow, day, nullptr); });
    // The 5 is the margins together, 3 on the left and 2 on the right, which leaves 75 of the 80
    // for the text and its ellipsis.
    const QString ended = metrics.elidedText(text, Qt::ElideRight, narrow.width() - 5);
    ASSERT_TRUE(ended.endsWith(QChar(0x2026)));
    // The expected image is drawn by hand at x = 3 on the cell's baseline of 14: once cut, the
    // text is placed as if left-aligned.
    const QImage expected = drawn(narrow, [&](QPainter &p) {
        p.setFont(cell.font());
        p.setPen(Qt::black);
        p.drawText(QPointF(3, 14), ended);
    });
    EXPECT_EQ(cut, expected);
    // The rectangle given for the value must agree with what is drawn, from 3 to at most 78.
    const QRectF where = cell.drawingRectForObjectValue(narrow, day);
    EXPECT_DOUBLE_EQ(where.x(), 3);
    EXPECT_LE(where.right(), narrow.width() - 2);

    // Wide enough, it is centred whole.
    const QRectF wide(0, 0, 400, 20);
    const qreal width = metrics.horizontalAdvance(text);
    EXPECT_DOUBLE_EQ(cell.drawingRectForObjectValue(wide, day).x(), (400 - width) / 2);
}

// An amount too wide for its column, right-aligned as numbers are: it ends
// with an ellipsis rather than losing its first figures to the column's
// left edge, which would show another amount.
TEST(TableTextCell, AnAmountTooWideForItsColumnEndsWithAnEllipsis)
{
    QVCell cell;
    cell.setFont(testFont(12));
    cell.setBaseLine(14);
    cell.setAlignment(QVDataCell::AlignRight);
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(u"#,##0.00"_qs);
    cell.setFormatter(formatter);
    const QVariant amount = 20617214.25;
    const QString text = cell.stringForValue(amount);
    ASSERT_FALSE(text.isEmpty());
    const QFontMetricsF metrics(cell.font());
    const QRectF narrow(0, 0, 60, 20);
    ASSERT_GT(metrics.horizontalAdvance(text), narrow.width());
    // Each painter below lives in its own block, so it has finished with its image before the two
    // are compared.
    QImage cut = blank(60, 20), expected = blank(60, 20);
    {
        QPainter painter(&cut);
        cell.drawWithFrame(painter, narrow, amount, nullptr);
    }
    const QString ended = metrics.elidedText(text, Qt::ElideRight, narrow.width() - 5);
    ASSERT_TRUE(ended.endsWith(QChar(0x2026)));
    // The first figure must survive the cut; the text keeps its start and loses its end, even
    // though the cell is right-aligned.
    ASSERT_TRUE(ended.startsWith(text.left(1)));
    {
        QPainter painter(&expected);
        painter.setFont(cell.font());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(3, 14), ended);
    }
    EXPECT_EQ(cut, expected);
    // Wide enough, it stands whole at the right.
    const QRectF wide(0, 0, 400, 20);
    EXPECT_DOUBLE_EQ(cell.drawingRectForObjectValue(wide, amount).right(), 400 - 2);
}

// Without a formatter the rectangle is empty, even for a plain string. With one, it starts at the
// left margin of 3 and is as wide as the text, not as the frame.
TEST(TableTextCell, DrawingRectNeedsAFormatter)
{
    QVCell cell;
    cell.setFont(testFont(12));
    EXPECT_TRUE(cell.drawingRectForObjectValue(QRectF(0, 0, 100, 18), u"abc"_qs).isEmpty());
    cell.setFormatter(QVColumnFormatters::defaultFormatterForType(QVColumn::Text));
    const QRectF text = cell.drawingRectForObjectValue(QRectF(0, 0, 100, 18), u"abc"_qs);
    EXPECT_DOUBLE_EQ(text.x(), 3);
    EXPECT_DOUBLE_EQ(text.width(), QFontMetricsF(cell.font()).horizontalAdvance(u"abc"_qs));
}

// There is no third state: anything above 0 is on, and 0 or less is off, so -1 gives 0 and 2 gives
// 1.
TEST(TableCheckCell, StateIsOnOrOff)
{
    QVTableCheckCell cell;
    cell.setState(-1);
    EXPECT_EQ(cell.state(), 0);
    cell.setState(2);
    EXPECT_EQ(cell.state(), 1);
    cell.setState(0);
    EXPECT_EQ(cell.state(), 0);
}

// The factors are applied to one cell in the order given; the size is the one left at the end.
struct ScaleCase
{
    std::vector<float> factors;
    QVTableButtonCell::ControlSize size;
};

class CheckCellScale : public ::testing::TestWithParam<ScaleCase>
{
};

// A factor below 1 can make the box smaller, and one above 1 never makes it larger. The steps are
// not undone either: 0.8 then 1.2 stays small.
TEST_P(CheckCellScale, StepsTheSizeDownOnly)
{
    QVTableCheckCell cell;
    for (float factor : GetParam().factors)
        cell.setScaleFactor(factor);
    EXPECT_EQ(cell.controlSize(), GetParam().size);
}

// The pair 1.2 and 0.8 shows that factors are not multiplied together: their product, 0.96, is
// close to full size, yet the 0.8 alone makes the box small.
INSTANTIATE_TEST_SUITE_P(Table, CheckCellScale,
                         ::testing::Values(ScaleCase{{0.8f}, QVTableButtonCell::SmallSize},
                                           ScaleCase{{0.5f}, QVTableButtonCell::MiniSize},
                                           ScaleCase{{1.2f}, QVTableButtonCell::RegularSize},
                                           ScaleCase{{1.2f, 0.8f}, QVTableButtonCell::SmallSize},
                                           ScaleCase{{0.8f, 1.2f}, QVTableButtonCell::SmallSize}),
                         TestNames::by<ScaleCase>([](const ScaleCase &c) -> std::string {
                             // The factors are written as whole percentages in their order, so the
                             // two mixed cases get different names: "scale 120 80" and "scale 80
                             // 120".
                             std::string name = "scale";
                             for (float f : c.factors)
                                 name += " " + std::to_string(int(f * 100));
                             return name;
                         }));

TEST(TableCheckCell, SizesAndPrintedPlace)
{
    auto regular = QVTableCheckCell::checkBoxCellWithAlignment(QVNumberFormatter::CheckBoxRegular, 1);
    auto small = QVTableCheckCell::checkBoxCellWithAlignment(QVNumberFormatter::CheckBoxSmall, 0);
    auto mini = QVTableCheckCell::checkBoxCellWithAlignment(QVNumberFormatter::CheckBoxMini, 2);
    EXPECT_EQ(regular->defaultLineHeight(), 18);
    EXPECT_EQ(small->defaultLineHeight(), 16);
    EXPECT_EQ(mini->defaultLineWidth(), 13);
    regular->setPrinting(true);
    // The printed box is 18 by 18. It ends 1 short of the right edge, 50 - 18 - 1 = 31, and its
    // bottom meets the frame's, 20 - 18 = 2.
    EXPECT_EQ(regular->boxRect(QRectF(0, 0, 50, 20)), QRectF(31, 2, 18, 18));
}

TEST(TableScoreCell, PrintedStars)
{
    QVTableScoreCell cell;
    cell.setPrinting(true);
    cell.setScaleFactor(2);
    // At a scale of 2 a star is 26 wide and the next starts 28 further on, which leaves a gap of
    // 2: they start at 0, 28 and 56.
    const std::vector<QRectF> stars = cell.printedStarRects(QRectF(0, 0, 200, 26), 3);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(stars[0], QRectF(0, 0, 26, 26));
    EXPECT_EQ(stars[1].x(), 28);
    EXPECT_EQ(stars[2].x(), 56);
    EXPECT_TRUE(cell.printedStarRects(QRectF(0, 0, 200, 26), 0).empty());
    // The value is cut down, not rounded, so 3.9 gives 3 stars. More than 5 is held at 5, and a
    // value that is not a number gives none.
    EXPECT_EQ(QVTableScoreCell::starsForValue(3.9), 3);
    EXPECT_EQ(QVTableScoreCell::starsForValue(9.0), 5);
    EXPECT_EQ(QVTableScoreCell::starsForValue(std::nan("")), 0);
}

TEST(TableScoreCell, ScreenBand)
{
    auto right = QVTableScoreCell::scoreCellWithAlignment(QVNumberFormatter::ScoreFiveStars, 1);
    // The band is 65 by 13. On the right it starts at 100 - 65 = 35, and its height is centred in
    // whole pixels: (20 - 13) / 2 = 3.5 becomes 3.
    EXPECT_EQ(right->bandRect(QRectF(0, 0, 100, 20)), QRectF(35, 3, 65, 13));
    auto centred = QVTableScoreCell::scoreCellWithAlignment(QVNumberFormatter::ScoreFiveStars, 2);
    // Centred, (100 - 65) / 2 = 17.5 is cut down to 17 in the same way.
    EXPECT_EQ(centred->bandRect(QRectF(0, 0, 100, 20)), QRectF(17, 3, 65, 13));
    auto left = QVTableScoreCell::scoreCellWithAlignment(QVNumberFormatter::ScoreFiveStars, 0);
    // A frame of 12 is lower than the band's 13. The band is then the frame itself, so it neither
    // starts above the frame nor runs out of it.
    EXPECT_EQ(left->bandRect(QRectF(10, 0, 100, 12)), QRectF(10, 0, 100, 12));
    EXPECT_EQ(left->defaultLineWidth(), 66);
}

} // namespace
