/*
 * Checks how a text too wide for its space is shortened, then how it is drawn. The first test
 * compares the shortened strings for each line break mode; the second paints black text on a white
 * image and looks at which columns became dark, so it needs no stored picture.
 */
#include "values/gui/QVTruncateAdditions.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace QVStringAdditions;

namespace {
// The columns of the image that hold any dark pixel: where text was drawn.
std::pair<int, int> inkedColumns(const QImage &image)
{
    // Starts with the ends crossed: an image without dark pixels gives its width and -1, so
    // callers find that nothing was drawn by checking that the first is below the last.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}
} // namespace

TEST(QVTruncateAdditions, TruncatesByTheLineBreakMode)
{
    QFont font;
    font.setPixelSize(12);
    const QString text = QStringLiteral("A rather long title for a narrow column");
    // A third of the full width, measured in the same font, so the text is sure not to fit
    // whatever font the system supplies.
    const qreal narrow = QFontMetricsF(font).horizontalAdvance(text) / 3;
    const QString tail = truncatedStringToWidth(text, narrow, font, LineBreakByTruncatingTail);
    const QString head = truncatedStringToWidth(text, narrow, font, LineBreakByTruncatingHead);
    const QString middle = truncatedStringToWidth(text, narrow, font, LineBreakByTruncatingMiddle);
    EXPECT_TRUE(tail.startsWith(u"A rather") && tail.endsWith(QChar(0x2026)));
    EXPECT_TRUE(head.startsWith(QChar(0x2026)) && head.endsWith(u"column"));
    EXPECT_TRUE(middle.startsWith(u'A') && middle.endsWith(u'n') && middle.contains(QChar(0x2026)));
    // Clipping leaves the string whole even at the narrow width, and a text that fits gets no
    // ellipsis.
    EXPECT_EQ(truncatedStringToWidth(text, narrow, font, LineBreakByClipping), text);
    EXPECT_EQ(truncatedStringToWidth(text, 10000, font, LineBreakByTruncatingTail), text);
}

TEST(QVTruncateAdditions, DrawsInsideTheInsetRectangleAndAnswersTheNaturalWidth)
{
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QFont font;
    font.setPixelSize(14);
    const QString text = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    qreal natural = 0;
    {
        QPainter painter(&image);
        natural = drawStringInRectFontTextColorWithTypeAlignment(
            painter, text, QRectF(50, 0, 60, 30), &font, Qt::black, LineBreakByTruncatingTail, Qt::AlignLeft);
    }
    // The answer is the width of the whole text, not of the shortened one drawn in 60, so a caller
    // can tell that it did not fit.
    EXPECT_DOUBLE_EQ(natural, QFontMetricsF(font).horizontalAdvance(text));
    EXPECT_GT(natural, 60);
    const auto [first, last] = inkedColumns(image);
    ASSERT_LT(first, last) << "nothing was drawn";
    // The rectangle runs from 50 to 110 and the text keeps 2 from each side, so ink may lie from
    // 52 to 108.
    EXPECT_GE(first, 52);
    EXPECT_LE(last, 108);

    // Right alignment puts a short text against the right inset.
    image.fill(Qt::white);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        drawStringInRectTextColorWithTypeAlignment(painter, QStringLiteral("W"), QRectF(0, 0, 200, 30),
                                                   Qt::black, LineBreakByTruncatingTail, Qt::AlignRight);
    }
    const auto [rightFirst, rightLast] = inkedColumns(image);
    ASSERT_LT(rightFirst, rightLast) << "nothing was drawn";
    // The right inset is at 200 - 2 = 198. One letter at 14 pixels stays near it, while left or
    // centred text would begin well before 170.
    EXPECT_GT(rightFirst, 170);
    EXPECT_LE(rightLast, 198);
}
