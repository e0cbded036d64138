/*
 * Measures and paints one header cell. Drawing enters at drawInteriorWithFrame, which branches on
 * the cell's kind: a cell with a kind gets its background, then its sort mark and title, while an
 * unset one gets only a grey background made by a temporary copy. The title passes through
 * rectsForDrawingInFrame, which shares the frame between mark and text, and calcWithTextFrame,
 * which places the lines. Both line height and baseline rest on the ascender and descender stored
 * in the cell, and setFont leaves these as they were. The drawing methods are const and change
 * only the painter's target.
 */
#include "table/QVTableHeaderCell.h"

#include "appearance/QVRelief.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/gui/QVFontManager.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The colour mixed with black by `level` (0 keeps it, 1 is black).
QColor shadowWithLevel(const QColor &color, qreal level)
{
    // Scales the three channels and keeps alpha: white at level 0.4 becomes 0.6 in each channel, a
    // grey of 153.
    return QColor::fromRgbF(float(color.redF() * (1 - level)), float(color.greenF() * (1 - level)),
                            float(color.blueF() * (1 - level)), color.alphaF());
}

QFont smallSystemFont()
{
    QFont font = QApplication::font();
    // A size in pixels makes setScaleFactor take its pixel branch for this font.
    font.setPixelSize(11);
    return font;
}

} // namespace

QVTableHeaderCell::QVTableHeaderCell() : mFont(smallSystemFont())
{
    // The descender comes first because the ascender is derived from it. Both round outward or up:
    // a descent of 2.4 and a line height of 13 give -3 and ceil(13 - 3) = 10, so maxLineHeight()
    // is 13.
    mMaxDescender = std::floor(fontDescender(mFont));
    mMaxAscender = std::ceil(defaultLineHeight() + mMaxDescender);
}

QVTableHeaderCell QVTableHeaderCell::copy() const
{
    // The copy also keeps the table pointer, so it reads the same table's style and flags.
    QVTableHeaderCell cell(*this);
    cell.mType = kTypeUnset;
    return cell;
}

void QVTableHeaderCell::setStringValue(const QString &title)
{
    mStringValue = title;
    // A null title has no lines, an empty one has one, and "A\nB" or "A\n" has two. The count
    // serves centring and needsFrameHeight; drawing splits the title again by itself.
    mNumberOfLines = title.isNull() ? 0 : qint32(title.count(u'\n')) + 1;
}

qreal QVTableHeaderCell::fontDescender(const QFont &font)
{
    // Qt gives the descent as a positive distance; the sign is turned so that adding it to a line
    // height leaves the ascender.
    return -QFontMetricsF(font).descent();
}

qreal QVTableHeaderCell::defaultLineHeight() const
{
    // Every line of a title, an empty one ("Titres") too, is as high as a
    // line of the cell's font: the shared measure of that font.
    return QVFontManager::sharedManager().defaultLineHeightForFont(mFont);
}

qreal QVTableHeaderCell::defaultLineWidth() const
{
    if (mStringValue.isEmpty())
        return 0;
    qreal width = 0;
    const QFontMetricsF metrics(mFont);
    for (const QString &line : mStringValue.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width + 8;
}

QRectF QVTableHeaderCell::contentRectForFrameRect(const QRectF &frame)
{
    return {frame.x() + 4, frame.y() + 2, frame.width() - 8, frame.height() - 4};
}

QVTableHeaderCell::LineMetrics QVTableHeaderCell::calcWithTextFrame(const QRectF &textFrame) const
{
    const qreal lineHeight = maxLineHeight();
    // The block is centred with the line height cut to an even whole number, so that half of it is
    // whole too; the lines themselves still advance by the full height.
    const qreal even = std::floor(std::trunc(lineHeight) / 2) * 2;
    // With a text height of 30, two lines, a shared ascender of 10 and descender of -3, the line
    // height is 13 and the even one 12, so the first line starts at 15 - 12 = 3. If the font's own
    // ascender is only 8, the last term adds 2 and the title moves down to 5.
    const qreal offset = textFrame.height() / 2 - mNumberOfLines * even / 2 +
                         (mMaxAscender - std::ceil(defaultLineHeight() + fontDescender(mFont)));
    return {offset, lineHeight};
}

QVTableHeaderCell::LineMetrics QVTableHeaderCell::calcWithTextFrame(const QRectF &textFrame,
                                                                    const QFont &font, qint32 lines) const
{
    const qreal lineHeight = maxLineHeight();
    const qreal d = QVFontManager::sharedManager().defaultLineHeightForFont(font);
    // Here the line height is not made even: one line of 13 in a height of 30 starts at 15 - 6.5 =
    // 8.5, before the ascender correction for the given font.
    const qreal offset =
        textFrame.height() / 2 - lines * lineHeight / 2 + (mMaxAscender - std::ceil(d + fontDescender(font)));
    return {offset, lineHeight};
}

QVTableHeaderCell::DrawingRects QVTableHeaderCell::rectsForDrawingInFrame(const QRectF &frame) const
{
    QRectF content = contentRectForFrameRect(frame);
    if (mSortOrder == 0)
        return {QRectF(), content};
    // The room for the mark grows with its rank: 9 for the triangle alone, 14 with one digit, 19
    // from rank 10 on. A gap of 3 separates it from the title.
    const qreal mark = mSortRank == 0 ? 9 : mSortRank < 10 ? 14 : 19;
    const qreal textWidth = std::max<qreal>(0, content.width() - (mark + 3));
    // A right-aligned title has its mark on the left, so that the text still ends at the right
    // edge of the content. In a frame 100 wide at x 0 with rank 2, the mark is at 4 and the title
    // runs from 21 to 96.
    if (mAlignment == 1)
        return {QRectF(content.x(), content.y(), 9, 9),
                QRectF(content.x() + mark + 3, content.y(), textWidth, content.height())};
    // The separator is drawn inside the cell's right edge, so the mark moves left by each pixel
    // beyond the first and stays 3 pixels clear of the line.
    if (mVerticalLineThickness > 1)
        content.setWidth(content.width() - (mVerticalLineThickness - 1));
    return {QRectF(content.x() + content.width() - mark, content.y(), 9, 9),
            QRectF(content.x(), content.y(), textWidth, content.height())};
}

void QVTableHeaderCell::setScaleFactor(qreal factor)
{
    // pixelSize() is -1 for a font sized in points. The pixel size is a whole number of at least
    // 1, so 11 scaled by 1.5 becomes 17. Factors apply to the current values, so repeated calls
    // multiply.
    if (mFont.pixelSize() > 0)
        mFont.setPixelSize(std::max(1, int(std::lround(mFont.pixelSize() * factor))));
    else
        mFont.setPointSizeF(mFont.pointSizeF() * factor);
    mMaxAscender *= factor;
    mMaxDescender *= factor;
}

QColor QVTableHeaderCell::drawnTextColor() const
{
    if (!mColumnsTitleEditable)
        return mTextColor;
    // The contrast with white as the accessibility guidelines measure it;
    // below 3 to 1 a title cannot be read.
    const auto linear = [](float c) {
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    // The channels are read as RGB, whatever model the colour was specified in.
    const QColor rgb = mTextColor.toRgb();
    const float luminance = 0.2126f * linear(rgb.redF()) + 0.7152f * linear(rgb.greenF()) +
                            0.0722f * linear(rgb.blueF());
    const float alpha = rgb.alphaF();
    // A translucent colour shows the white through it.
    const float shown = alpha * luminance + (1 - alpha);
    // Yellow has a luminance of about 0.93 and a contrast near 1.07, so it turns black; pure red,
    // near 4, stays. Black at half opacity shows as 0.5, a contrast of about 1.9, and becomes
    // opaque black.
    return 1.05f / (shown + 0.05f) < 3 ? QColor(Qt::black) : mTextColor;
}

void QVTableHeaderCell::drawStringInRect(QPainter &painter, const QRectF &textRect) const
{
    painter.save();
    // The clip cuts lines that overflow the rectangle in height; the save and restore around it
    // keep the caller's clip intact.
    painter.setClipRect(textRect, Qt::IntersectClip);
    const LineMetrics metrics = calcWithTextFrame(textRect);
    painter.setFont(mFont);
    painter.setPen(drawnTextColor());
    const QFontMetricsF fontMetrics(mFont);
    const QStringList lines = mStringValue.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const qreal width = fontMetrics.horizontalAdvance(line);
        qreal x = textRect.x();
        // A cut line keeps x at the left edge whatever the alignment.
        if (width > textRect.width()) {
            // A title too long for its column reads from its start and ends
            // with an ellipsis, as the grid's cut dates and amounts do,
            // rather than losing both ends to the edges ("ommand").
            line = fontMetrics.elidedText(line, Qt::ElideRight, std::max<qreal>(textRect.width(), 0));
        } else if (mAlignment == 1) {
            x = textRect.x() + textRect.width() - std::ceil(width);
        } else if (mAlignment == 2) {
            // The added 0.49 rounds an exact half down: 5 spare pixels put the text 2 in, 6 put it
            // 3 in.
            x = textRect.x() + std::floor((textRect.width() - width) / 2 + 0.49);
        }
        const qreal top = textRect.y() + metrics.offsetToFirstLine + qreal(i) * metrics.lineHeight;
        // The line's baseline sits the shared ascender below its top.
        painter.drawText(QPointF(x, top + mMaxAscender), line);
    }
    painter.restore();
}

void QVTableHeaderCell::drawTextAndImageWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (mEdited)
        return;
    QRectF f = frame;
    // The bottom separator is taken off first, so that title and mark are centred in the space
    // above it.
    if (mHorizontalLineColor && mHorizontalLineThickness != 0)
        f.setHeight(f.height() - mHorizontalLineThickness);
    const DrawingRects rects = rectsForDrawingInFrame(f);
    // A cell without a table draws its mark. When the table declines marks, the title still keeps
    // the narrower rectangle computed above.
    if (mSortOrder != 0 && (!mTableView || mTableView->qvDrawsSortOrder())) {
        painter.save();
        painter.setClipRect(contentRectForFrameRect(f), Qt::IntersectClip);
        QFont markFont(QStringLiteral("Helvetica"));
        markFont.setPixelSize(10);
        // The mark is placed as a single line in its own small font, so it is centred in height
        // even beside a title of several lines. This font does not follow setScaleFactor.
        const LineMetrics metrics = calcWithTextFrame(rects.text, markFont, 1);
        const qreal y0 = rects.text.y() + metrics.offsetToFirstLine;
        const QRectF mark(rects.image.x(), y0 + 1, 8, 9);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath triangle;
        // As y grows downward, ascending gives a triangle pointing up and descending one pointing
        // down. Another nonzero order leaves the path empty.
        if (mSortOrder == -1) {
            triangle.moveTo(mark.left(), mark.bottom());
            triangle.lineTo(mark.right(), mark.bottom());
            triangle.lineTo(mark.center().x(), mark.top());
        } else if (mSortOrder == 1) {
            triangle.moveTo(mark.left(), mark.top());
            triangle.lineTo(mark.right(), mark.top());
            triangle.lineTo(mark.center().x(), mark.bottom());
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, drawnTextColor());
        if (mSortRank != 0) {
            painter.setFont(markFont);
            painter.setPen(drawnTextColor());
            // The rank starts 1 pixel right of the 8-pixel triangle; drawText takes a baseline,
            // hence the added ascent.
            painter.drawText(QPointF(mark.x() + 9, y0 + QFontMetricsF(markFont).ascent()),
                             QString::number(mSortRank));
        }
        painter.restore();
    }
    drawStringInRect(painter, rects.text);
}

void QVTableHeaderCell::drawInteriorWithFrame(QPainter &painter, const QRectF &frame) const
{
    const QVTableStyle *style = mTableView ? &mTableView->tableStyle() : nullptr;
    const bool contour =
        mContourThickness != 0 && mContourColor && (!mTableView || mTableView->qvDrawsContour());
    if (mType != kTypeUnset) {
        drawBackgroundWithFrame(painter, frame, mHighlighted);
        drawTextAndImageWithFrame(painter, frame);
        // The bar starts on the cell's last pixel column, so a thickness of 3 reaches 2 pixels
        // past the frame, and it goes below the frame by its full thickness. The painter's clip
        // must leave room for it.
        if (mType == kTypeLastTitle && contour)
            painter.fillRect(
                QRectF(frame.right() - 1, frame.y(), mContourThickness, frame.height() + mContourThickness),
                *mContourColor);
        return;
    }
    // A cell whose kind was never set: a grey relief without title.
    painter.fillRect(frame, Qt::white);
    // The grey settings go into a copy, since this method is const. Calling its background method
    // directly skips the title, and the contour then follows on the left side instead of the
    // right.
    QVTableHeaderCell grey(*this);
    grey.mRelief = style ? style->headerRelief : mRelief;
    grey.mColumnColor = QColor(Qt::lightGray);
    grey.mColumnHeaderColorAlpha = 0.5;
    grey.mType = kTypeUnset;
    grey.drawBackgroundWithFrame(painter, frame, false);
    if (contour)
        painter.fillRect(QRectF(frame.x(), frame.y(), mContourThickness, frame.height() + mContourThickness),
                         *mContourColor);
}

void QVTableHeaderCell::drawBackgroundWithFrame(QPainter &painter, const QRectF &frame, bool highlight) const
{
    // This test comes before the kind, so an editable cell of any kind gets the white box, without
    // relief, separators or tint.
    if (mColumnsTitleEditable) {
        // A white box with grey lines at the top, bottom and right.
        painter.save();
        painter.fillRect(frame, shadowWithLevel(Qt::white, 0.4));
        // The grey fill shows through only where the white one is inset: one pixel at the top,
        // bottom and right.
        painter.fillRect(QRectF(frame.x(), frame.y() + 1, frame.width() - 1, frame.height() - 2), Qt::white);
        painter.restore();
        return;
    }
    if (mType == kTypeCorner) {
        const QColor base = highlight ? QApplication::palette().highlight().color() : mBackgroundColor;
        painter.save();
        painter.fillRect(frame, shadowWithLevel(base, 0.4));
        painter.fillRect(QRectF(frame.x(), frame.y(), frame.width() - 1, frame.height() - 1), base);
        const qreal band = frame.height() / 10;
        // A vertical gradient in ten steps: the first band is 9% darker than the base, the fifth
        // 5%, the last equals it. The bands stop one pixel short of the right, which keeps the
        // dark edge there.
        for (int i = 0; i < 10; ++i)
            painter.fillRect(QRectF(frame.x(), frame.y() + i * band, frame.width() - 1, band),
                             shadowWithLevel(base, 0.09 - 0.01 * i));
        if (mHorizontalLineColor && mHorizontalLineThickness != 0)
            painter.fillRect(QRectF(frame.x(), frame.bottom() - mHorizontalLineThickness, frame.width(),
                                    mHorizontalLineThickness),
                             *mHorizontalLineColor);
        painter.fillRect(QRectF(frame.x(), frame.y(), 1, frame.height()), QVTableStyle::gridColor());
        painter.restore();
        return;
    }
    const bool horizontal = mHorizontalLineColor && mHorizontalLineThickness != 0;
    const qreal reliefHeight = horizontal ? frame.height() - mHorizontalLineThickness : frame.height();
    const QRectF reliefRect(frame.x(), frame.y(), frame.width(), reliefHeight);
    painter.save();
    // White goes under the column's colour so that a translucent one blends with white and not
    // with what the painter held before.
    painter.fillRect(reliefRect, Qt::white);
    if (mColumnColor)
        painter.fillRect(reliefRect, *mColumnColor);
    QVRelief::sharedManager().drawBreakInRect(
        painter, reliefRect, mRelief, mColumnHeaderColor.value_or(mBackgroundColor), mColumnHeaderColorAlpha,
        false, mColumnColor.value_or(QColor()));
    painter.restore();
    if (mVerticalLineColor && mVerticalLineThickness != 0) {
        // For an unset cell the line's colour and thickness only decide whether a line is drawn;
        // it is then one pixel wide in the grid colour.
        if (mType != kTypeUnset)
            painter.fillRect(QRectF(frame.right() - mVerticalLineThickness, frame.y(), mVerticalLineThickness,
                                    frame.height()),
                             *mVerticalLineColor);
        else
            painter.fillRect(QRectF(frame.right() - 1, frame.y(), 1, frame.height()),
                             QVTableStyle::gridColor());
    }
    if (horizontal)
        painter.fillRect(QRectF(frame.x(), frame.bottom() - mHorizontalLineThickness, frame.width(),
                                mHorizontalLineThickness),
                         *mHorizontalLineColor);
    if (mTableView && mTableView->qvDrawBackgroundColumnSelection()) {
        const QVTableStyle &style = mTableView->tableStyle();
        std::optional<QColor> selected = style.selectedTint;
        std::optional<QColor> unselected = style.unselectedTint;
        // The default grey applies only when the style has neither tint. With just one of them
        // set, cells in the other state stay untinted.
        if (!selected && !unselected)
            unselected = QColor(128, 128, 128, 128);
        const std::optional<QColor> &tint = highlight ? selected : unselected;
        if (tint) {
            painter.save();
            // This mode keeps the target's alpha, so the tint colours only what is already
            // painted. Drawn last, it covers the separators too.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(frame, *tint);
            painter.restore();
        }
    }
}

QImage QVTableHeaderCell::colorizedImage(const QImage &image, const std::optional<QColor> &color)
{
    if (!color)
        return image;
    // In this format the colour channels are not premultiplied, so they can be replaced while each
    // pixel keeps its alpha; the alpha of the given colour is not used. scanLine detaches the
    // data, so the source image stays unchanged.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgba(color->red(), color->green(), color->blue(), qAlpha(line[x]));
    }
    return result;
}

QString QVTableHeaderCell::description() const
{
    return QStringLiteral(
               "QVTableHeaderCell \"%1\"\n\tmaxAscender: %2\n\tmaxDescender: %3\nnumberOfLines: %4\n")
        .arg(mStringValue)
        .arg(mMaxAscender, 0, 'f', 2)
        .arg(mMaxDescender, 0, 'f', 2)
        .arg(mNumberOfLines);
}
