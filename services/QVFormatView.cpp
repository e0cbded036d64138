/*
 * Scales a label page format into a preview and judges whether its label grid fits the page. The
 * static layoutFormat does the geometry and the static drawFormat the outlines, so both work
 * without a widget. The widget keeps the last layout: adjustFormat recomputes it when the format
 * or the size changes, and paintEvent draws from the stored rectangles, shape and colour.
 */
#include "services/QVFormatView.h"

#include "model/QVFormatLayout.h"
#include "model/QVFormats.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QVFormatView::Layout QVFormatView::layoutFormat(const QVariantMap &format, const QSizeF &viewSize)
{
    Layout layout;
    const QVFormatGrid grid = QVFormatGrid::fromFormat(format);
    // A count of 0 (a new format, one that did not pass the test) lays
    // nothing out; any other count is a format to judge.
    if (grid.count == 0 || grid.columns == 0 || grid.rows == 0)
        return layout;
    layout.laidOut = true;
    const double width = viewSize.width();
    // A page of no size, or negative counts, hold no label: the format
    // does not fit, and shows so.
    if (grid.count < 0 || grid.columns < 0 || grid.rows < 0 || !(grid.pageWidth > 0) ||
        !(grid.pageHeight > 0)) {
        // An infinite or NaN side counts as 0, so that it cannot spread into the scale and the
        // rectangle.
        const double w = std::isfinite(grid.pageWidth) ? std::max(0.0, grid.pageWidth) : 0;
        const double h = std::isfinite(grid.pageHeight) ? std::max(0.0, grid.pageHeight) : 0;
        // The page outline in proportion when one side has a size.
        const double scale = h > 0 ? viewSize.height() / h : w > 0 ? viewSize.width() / w : 0;
        layout.scale = scale;
        layout.page = QRectF(0, 0, std::min(w * scale, width), std::min(h * scale, viewSize.height()));
        layout.valid = false;
        return layout;
    }
    const double height = viewSize.height();
    const double sx = width / grid.pageWidth;
    const double sy = height / grid.pageHeight;
    // The page keeps its proportions and touches the top left corner.
    if (height * grid.pageWidth / grid.pageHeight > width) {
        layout.scale = sx;
        layout.page = QRectF(0, 0, width, grid.pageHeight * sx);
    } else {
        // A 210 by 297 page in a 180 by 220 view comes here: at full height it would be about
        // 155.6 wide, which is under 180, so the scale is 220 / 297, about 0.74.
        layout.scale = sy;
        layout.page = QRectF(0, 0, grid.pageWidth * sy, height);
    }
    const double s = layout.scale;
    // The width is a hair short so that rounding does not push a grid that exactly fills the page
    // past its right edge, which the strict comparison below would report as not fitting.
    const double lw = grid.labelWidth * s - 0.00001;
    const double lh = grid.labelHeight * s;
    const double gapH = grid.spaceH * s;
    const double gapV = grid.spaceV * s;
    const double x0 = layout.page.left() + grid.marginH * s;
    const double y0 = layout.page.top() + grid.marginV * s;
    // No more labels than the grid has cells, and no more than a page takes.
    const qint64 cells = qint64(grid.columns) * grid.rows;
    // The product of columns and rows is taken in 64 bits because it could overflow an int. With 3
    // columns, 8 rows and a count of 30, the list holds 24 labels, unless the maximum is lower.
    const int count = int(std::min<qint64>({qint64(grid.count), cells, QVFormatLayout::kMaximumLabelCount}));
    layout.labels.fill(QRectF(), count);
    layout.valid = true;
    // The loops are bounded separately from the count, since a format can name huge numbers of
    // columns or rows.
    const int columns = std::min(grid.columns, QVFormatLayout::kMaximumLabelCount);
    const int rows = std::min(grid.rows, QVFormatLayout::kMaximumLabelCount);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QRectF r(x0 + i * (lw + gapH), y0 + j * (lh + gapV), lw, lh);
            // Each visited cell is tested, including those past the count: a third column that
            // sticks out makes the format invalid even when the labels fill only two.
            if (r.right() > layout.page.right() || r.bottom() > layout.page.bottom())
                layout.valid = false;
            // Cells are numbered down each column: with 8 rows, column 1 and row 2 give index 10.
            const qint64 index = qint64(i) * grid.rows + j;
            if (index < count)
                layout.labels[int(index)] = r;
        }
    }
    return layout;
}

void QVFormatView::drawFormat(QPainter &painter, const QRectF &page, const QList<QRectF> &labels,
                              quint32 form, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(color, 1));
    // Stays at -1 for a form without a case, which is then drawn as a plain rectangle, just as
    // radius 0 is. The radii are in painter units and do not follow the page scale.
    qreal radius = -1;
    switch (form) {
    case QVFormats::kFormRectangle:
        radius = 0;
        break;
    case QVFormats::kFormRounded4:
        radius = 1.5;
        break;
    case QVFormats::kFormRounded8:
        radius = 3.0;
        break;
    case QVFormats::kFormRounded14:
        radius = 5.0;
        break;
    default:
        break;
    }
    if (form == QVFormats::kFormOval || radius > 0)
        painter.setRenderHint(QPainter::Antialiasing, true);
    for (const QRectF &r : labels) {
        if (form == QVFormats::kFormOval)
            painter.drawEllipse(r);
        else if (radius > 0)
            painter.drawRoundedRect(r, radius, radius);
        else
            painter.drawRect(r);
    }
    painter.restore();
}

QVFormatView::QVFormatView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(120, 150);
}

void QVFormatView::setFormat(const QVariantMap &format)
{
    mFormat = format;
    mHasFormat = true;
    adjustFormat();
}

void QVFormatView::clearFormat()
{
    mFormat.clear();
    mHasFormat = false;
    adjustFormat();
}

void QVFormatView::adjustFormat()
{
    mLabelsRectArray.clear();
    if (mHasFormat) {
        const Layout layout = layoutFormat(mFormat, QSizeF(size()));
        if (layout.laidOut) {
            mPageRect = layout.page;
            mLabelsRectArray = layout.labels;
            mLabelValid = layout.valid;
            // Sets the colour anew with each layout, so a colour given from outside lasts only
            // until the next change of format or size.
            setColor(mLabelValid ? QColor(Qt::blue) : QColor(Qt::red));
        }
    }
    mLabelsForm = mHasFormat ? QVFormats::labelForm(mFormat) : 0;
    // A format without the shape key is given form 0, whatever labelForm returned for it.
    if (mHasFormat && !mFormat.contains(QString(QVFormats::kLabelFormKey)))
        mLabelsForm = 0;
    update();
}

void QVFormatView::setColor(const QColor &color)
{
    mColor = color;
    update();
}

void QVFormatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The stored rectangles are in view coordinates and would no longer match the widget after a
    // resize.
    adjustFormat();
}

void QVFormatView::paintEvent(QPaintEvent *)
{
    if (!mHasFormat)
        return;
    QPainter painter(this);
    // The white page goes first, because drawFormat paints outlines only, without a brush.
    painter.fillRect(mPageRect, Qt::white);
    drawFormat(painter, mPageRect, mLabelsRectArray, mLabelsForm, color());
}
