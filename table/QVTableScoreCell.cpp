/*
 * Turns a cell's value into a count of stars and paints them, by one of two layouts. drawWithFrame
 * gets the count from starsForValue, then takes its squares from printedStarRects when printing,
 * or divides the band from bandRect into five places on screen. Both layouts follow the cell's
 * alignment, but only the printed one applies the scale, and they round differently. Each star is
 * the same path, fitted to its square.
 */
#include "table/QVTableScoreCell.h"

#include "values/gui/QVBezierPathAdditions.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The star of the score, one point up, filling the square.
QPainterPath starInSquare(const QRectF &square)
{
    // QTransform applies the last call first: the path is turned a quarter turn, so that a point
    // at (1, 0) goes to the top, then scaled by half the square's sides and moved to its centre.
    // Coordinates from -1 to 1 thus cover the square.
    QTransform transform;
    transform.translate(square.x() + square.width() * 0.5, square.y() + square.height() * 0.5);
    transform.scale(square.width() * 0.5, square.height() * 0.5);
    transform.rotate(-90);
    QPainterPath star = transform.map(QVBezierPathAdditions::bezierPathForRegularStar5());
    star.setFillRule(Qt::WindingFill);
    return star;
}

} // namespace

std::shared_ptr<QVTableScoreCell> QVTableScoreCell::scoreCellWithAlignment(quint32, quint32 alignment)
{
    auto cell = std::make_shared<QVTableScoreCell>();
    // An alignment other than right or centre becomes left, so the layouts need no case for
    // further codes.
    cell->setAlignment(alignment == AlignRight || alignment == AlignCenter ? alignment : AlignLeft);
    return cell;
}

int QVTableScoreCell::starsForValue(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    // Clamped before the cast, since converting a huge double to int is undefined. 3.9 shows 3
    // stars, -2 shows none and 1e300 shows 5.
    return int(std::clamp(std::trunc(number), 0.0, double(kStars)));
}

QRectF QVTableScoreCell::bandRect(const QRectF &frame) const
{
    QRectF band = frame;
    // A frame 18 high puts the band floor(2.5) = 2 below its top. A frame no larger than the band
    // is kept as it is, and a left-aligned one keeps its full width, because the places are
    // counted from its left edge.
    if (band.height() > kBandHeight) {
        band.moveTop(band.y() + std::floor((band.height() - kBandHeight) * 0.5));
        band.setHeight(kBandHeight);
    }
    if (band.width() > kBandWidth && mAlignment == AlignCenter) {
        band.moveLeft(band.x() + std::floor((band.width() - kBandWidth) * 0.5));
        band.setWidth(kBandWidth);
    } else if (band.width() > kBandWidth && mAlignment == AlignRight) {
        band.moveLeft(band.x() + std::floor(band.width() - kBandWidth));
        band.setWidth(kBandWidth);
    }
    return band;
}

std::vector<QRectF> QVTableScoreCell::printedStarRects(const QRectF &frame, int stars) const
{
    const qreal scale = effectiveScale();
    qreal x = frame.x(), y = frame.y();
    const qreal band = std::floor(scale * kBandWidth);
    if (frame.width() > scale * kBandWidth) {
        if (mAlignment == AlignRight)
            x += std::floor(frame.width() - band);
        else if (mAlignment == AlignCenter)
            x += std::floor((frame.width() - band) * 0.5);
    }
    const qreal side = std::floor(scale * kBandHeight);
    // Rounded up, where the screen band rounds down. At scale 1.5 the side is floor(19.5) = 19, so
    // a frame 27 high moves the stars down by 4, and each star starts floor(1.5 + 19) = 20 after
    // the one before.
    if (frame.height() > side)
        y += std::ceil((frame.height() - side) * 0.5);
    std::vector<QRectF> squares;
    for (int i = 0; i < stars; ++i) {
        squares.emplace_back(x, y, side, side);
        x += std::floor(scale + side);
    }
    return squares;
}

void QVTableScoreCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                                     const QWidget *) const
{
    const int stars = starsForValue(value);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (mPrinting) {
        painter.setBrush(QColor::fromRgbF(0.5, 0.5, 0.5));
        for (const QRectF &square : printedStarRects(frame, stars))
            painter.drawPath(starInSquare(square));
    } else {
        // The platform's rating: the score's stars, and a dot in each place
        // left empty.
        const QRectF band = bandRect(frame);
        // In a frame lower than the band the places shrink with it: a height of 10 gives squares
        // of 10, set 10 apart.
        const qreal side = std::min(band.height(), kBandHeight);
        for (int i = 0; i < kStars; ++i) {
            const QRectF place(band.x() + i * side, band.y() + (band.height() - side) * 0.5, side, side);
            if (i < stars) {
                painter.setBrush(QColor(0x4a, 0x4a, 0x4a));
                // The inset of half a pixel on each side keeps a full pixel between the squares of
                // neighbouring stars.
                painter.drawPath(starInSquare(place.adjusted(0.5, 0.5, -0.5, -0.5)));
            } else {
                painter.setBrush(QColor(0xb4, 0xb4, 0xb4));
                painter.drawEllipse(place.center(), 1.5, 1.5);
            }
        }
    }
    painter.restore();
}
