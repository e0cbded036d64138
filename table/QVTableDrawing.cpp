/*
 * Paints a table in layers, each covering the ones before it: background, grid, cell contents,
 * contour, shadow, selection and watermark. drawRect sets the clip and runs the layers in that
 * order; the table gives the geometry, the style the colours and thicknesses, and the data source
 * the row kinds and values. The background layer also decides how later fills look: once an image
 * has been drawn, break, total and alternate rows are painted with their own alpha so that it
 * shows through, otherwise opaque. Nothing is kept between calls.
 */
#include "table/QVTableDrawing.h"

#include "appearance/QVRelief.h"
#include "platform/QVBundle.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/gui/QVColorAdditions.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace QVTableDrawing {

namespace {

// A run of rows or columns, with end() one past the last, so a count of 0 makes the loops over it
// do nothing.
struct Span
{
    qint32 first = 0;
    qint32 count = 0;
    qint32 end() const { return first + count; }
};

Span rowsIn(const QVTableView &table, const QRectF &clip)
{
    const auto [first, count] = table.rowsInRect(clip);
    return {first, count};
}

Span columnsIn(const QVTableView &table, const QRectF &clip)
{
    const auto [first, count] = table.columnIndexesInRect(clip);
    return {first, count};
}

// The columns' own colours (not the style's), as special rows draw over them.
std::vector<std::optional<QColor>> ownColumnColors(const QVTableView &table, Span columns)
{
    std::vector<std::optional<QColor>> colors;
    colors.reserve(size_t(columns.count));
    // The colours are stored from the first column of the span, so readers index them with c -
    // columns.first and must use the same span.
    for (qint32 c = columns.first; c < columns.end(); ++c)
        colors.push_back(table.dataSource()->backgroundColorOfColumn(table, c, false));
    return colors;
}

// A break row's or the total row's relief, cell by cell for the built-in
// reliefs, in runs of cells for the defined ones (spanning reliefs), each
// cell with a colour of its own drawn over that colour.
void drawReliefRow(QPainter &painter, const QVTableView &table, const QRectF &row, Span columns,
                   const std::vector<std::optional<QColor>> &colors, const QColor &color, double alpha,
                   quint32 code, bool image)
{
    const QVRelief &relief = QVRelief::sharedManager();
    // Without an image below, the relief covers what is drawn: fully opaque.
    const auto drawPlain = [&](const QRectF &rect) {
        if (image)
            relief.drawBreakInRect(painter, rect, code, color, alpha, true);
        else
            relief.drawBreakInRect(painter, rect, code, color, 1.0, false);
    };
    // Codes from kFirstDefinedCode on are drawn over a whole run of cells at once, so neighbouring
    // cells without a colour gather in `pending`; lower codes are drawn at once, cell by cell.
    const bool spanning = code >= QVRelief::kFirstDefinedCode;
    QRectF pending;
    const auto flush = [&] {
        if (!pending.isEmpty())
            drawPlain(pending);
        pending = QRectF();
    };
    for (qint32 c = columns.first; c < columns.end(); ++c) {
        const QRectF cell = table.rectOfColumn(c).intersected(row);
        const std::optional<QColor> &own = colors[size_t(c - columns.first)];
        if (own) {
            // The run so far must be drawn before a coloured cell: kept pending, it would be
            // united with the cells after this one and cover it. With columns plain, plain,
            // coloured, plain, the spanning relief is drawn as two runs, one on each side of the
            // coloured cell.
            flush();
            relief.drawBreakInRect(painter, cell, code, color, alpha, image, *own);
        } else if (spanning) {
            pending = pending.isEmpty() ? cell : pending.united(cell);
        } else {
            drawPlain(cell);
        }
    }
    // The last run has no coloured cell after it to push it out.
    flush();
}

// Mixes channel by channel, alpha included: a fraction of 0 gives `from`, 1 gives `to`, and red
// 0.2 towards 0.8 at 0.5 gives 0.5. Both colours are turned to RGB first so that their channels
// can be read alike.
QColor blended(const QColor &from, const QColor &to, double fraction)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    const auto mix = [fraction](double x, double y) { return x * (1 - fraction) + y * fraction; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

void drawAlternateRow(QPainter &painter, const QVTableView &table, const QRectF &row, Span columns,
                      const std::vector<std::optional<QColor>> &colors, const QVTableStyle &style, bool image)
{
    // The caller must have checked that the style has an alternate colour, since it is read here
    // without a test.
    const QColor alternate = *style.alternate;
    const double alpha = style.alternateAlpha;
    const auto paint = [&](const QRectF &rect, const QColor &color) {
        if (image) {
            QVRelief::sharedManager().drawReliefType0InRect(painter, rect, 0, color, alpha);
        } else {
            // With no image to show through, the alpha is dropped and the row is painted solid.
            QColor opaque = color;
            opaque.setAlphaF(1.0);
            painter.fillRect(rect, opaque);
        }
    };
    QRectF pending;
    for (qint32 c = columns.first; c < columns.end(); ++c) {
        const QRectF cell = table.rectOfColumn(c).intersected(row);
        if (const std::optional<QColor> &own = colors[size_t(c - columns.first)]) {
            if (!pending.isEmpty())
                paint(pending, alternate);
            pending = QRectF();
            // The column's colour is mixed in beforehand, so that it still shows when the fill is
            // opaque: with an alternateAlpha of 0.25, the cell is three quarters its own colour
            // and one quarter the alternate one.
            paint(cell, blended(*own, alternate, alpha));
        } else {
            pending = pending.isEmpty() ? cell : pending.united(cell);
        }
    }
    if (!pending.isEmpty())
        paint(pending, alternate);
}

void drawPageBreak(QPainter &painter, const QVTableView &table, const QRectF &row, const QVTableStyle &style)
{
    const QRectF mark = row.intersected(table.columnsArea());
    if (mark.isEmpty())
        return;
    QPen pen(style.pageBreak, 3.0);
    // The default square cap would lengthen each dash by half a pen width at both ends and shorten
    // the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({10.0 / 3.0, 10.0 / 3.0}); // in pen widths: 10 points on, 10 off
    painter.save();
    painter.setPen(pen);
    // The pen is 3 wide, so the line covers from 3.5 to 0.5 above the row's bottom and stays
    // inside the row.
    const qreal y = mark.bottom() - 2;
    painter.drawLine(QPointF(mark.left(), y), QPointF(mark.right(), y));
    painter.restore();
}

// Finds the look of a break row from its mask, for the background and for the separator lines.
// Just the three single values have one: a page break (8) or a combined mask such as 3 gives null,
// which callers take as nothing to draw. The pointer leads into `style` and lives no longer than
// it.
const QVTableStyle::RowKind *breakKind(const QVTableStyle &style, quint32 mask)
{
    switch (mask) {
    case 1:
        return &style.subtotal;
    case 2:
        return &style.cumul;
    case 4:
        return &style.emptyLine;
    default:
        return nullptr;
    }
}

// A separable box blur of radius 1, three times: close to a gaussian blur
// of the platform's radius 3.
void blurImage(QImage &image, int passes)
{
    // The pixels are read and written as 32-bit values, and the colours are averaged along with
    // the alpha, which comes out right with premultiplied pixels; the caller passes such an image.
    const int w = image.width(), h = image.height();
    std::vector<quint32> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < passes; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // Each pass runs over the columns first, then over the rows of the result, which gives
            // a square blur from two cheap one-way blurs.
            const int outer = horizontal ? h : w, inner = horizontal ? w : h;
            for (int o = 0; o < outer; ++o) {
                const auto pixel = [&](int i) -> QRgb & {
                    const int x = horizontal ? i : o, y = horizontal ? o : i;
                    return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
                };
                // The line is copied before it is written, or a pixel already blurred would flow
                // into the next one's sum.
                for (int i = 0; i < inner; ++i)
                    line[size_t(i)] = pixel(i);
                for (int i = 0; i < inner; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int k = i - 1; k <= i + 1; ++k) {
                        // Pixels past the edge count as transparent while the sum is still divided
                        // by 3, so ink at the border fades; the image needs an empty margin. A
                        // lone alpha of 90 becomes 30, 30, 30 along its line, and 10, 20, 30, 20,
                        // 10 the next time.
                        const QRgb value = k >= 0 && k < inner ? line[size_t(k)] : 0;
                        sum[0] += qAlpha(value);
                        sum[1] += qRed(value);
                        sum[2] += qGreen(value);
                        sum[3] += qBlue(value);
                    }
                    pixel(i) = qRgba(sum[1] / 3, sum[2] / 3, sum[3] / 3, sum[0] / 3);
                }
            }
        }
    }
}

// Used both to measure and to draw the watermark, so the two agree. Only the full size of 70 is
// bold; the sizes below it are lighter and so also narrower.
QFont watermarkFont(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(size);
    font.setBold(size == 70);
    return font;
}

} // namespace

void drawRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty)
{
    if (table.drawingDisable() || !table.dataSource())
        return;
    painter.save();
    // The clip is intersected with the painter's own, so a narrower clip set by the caller still
    // holds.
    painter.setClipRect(dirty, Qt::IntersectClip);
    drawBackgroundInClipRect(painter, table, style, dirty);
    drawGridInClipRect(painter, table, style, dirty);
    drawRowsInClipRect(painter, table, style, dirty);
    if (table.qvDrawsContour())
        drawContour(painter, table, style, dirty);
    if (table.qvDrawsShadow())
        drawShadow(painter, table, style, dirty);
    // The selection comes after the cells, so its tints lie over their contents, and its frames
    // over the grid and contour.
    drawSelectionInClipRect(painter, table, style, dirty);
    if (table.borderDraw() && table.numberOfColumns() > 0 && table.numberOfRows() > 0)
        drawWatermark(painter, table, style, dirty);
    painter.restore();
}

void drawBackgroundInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                              const QRectF &clip)
{
    if (table.drawingDisable() || !table.dataSource())
        return;
    const QVTableDataSource &source = *table.dataSource();
    // The fill covers the whole frame from the visible corner, so the space beside and below the
    // cells is painted too.
    const QRectF background(table.visibleRect().topLeft(), table.frameSize());
    painter.fillRect(background, style.background);
    if (table.numberOfRows() == 0) {
        drawBackgroundImage(painter, table, style, clip);
        return;
    }

    const Span columns = columnsIn(table, clip);
    // Column colours stop at the last row's bottom, leaving the space below in the style's
    // background colour.
    const qreal rowsBottom = table.rowsArea().bottom();
    for (qint32 c = columns.first; c < columns.end(); ++c) {
        if (!source.backgroundDrawingOfColumn(table, c))
            continue;
        // The style's own colour is accepted here as a fallback, while the `colors` read further
        // down leave it out: special rows mix only with a colour that belongs to the column.
        if (const std::optional<QColor> color = source.backgroundColorOfColumn(table, c, true)) {
            QRectF rect = table.rectOfColumn(c);
            rect.setBottom(rowsBottom);
            painter.fillRect(rect, *color);
        }
    }
    // The image goes over the column colours and under the special rows, so it must be drawn
    // between the two, and its result is needed before the first relief.
    const bool image = drawBackgroundImage(painter, table, style, clip);

    const std::vector<std::optional<QColor>> colors = ownColumnColors(table, columns);
    const Span rows = rowsIn(table, clip);
    for (qint32 r = rows.first; r < rows.end(); ++r) {
        const QRectF row = table.rectOfRow(r);
        const QVTableRowInfo info = source.rowInfoOfTableView(table, r);
        switch (info.kind) {
        case QVTableRowInfo::TotalRow:
            if (style.total.background)
                drawReliefRow(painter, table, row, columns, colors, *style.total.background,
                              style.total.alpha, style.total.relief, image);
            break;
        case QVTableRowInfo::BreakRow:
            if (!info.hasBreakLine)
                break;
            // Page breaks are taken out first because breakKind knows no look for them; they get a
            // dashed line instead of a relief.
            if (info.breakMask == 8) {
                drawPageBreak(painter, table, row, style);
            } else if (const QVTableStyle::RowKind *kind = breakKind(style, info.breakMask);
                       kind && kind->background) {
                const QColor color = QVColorAdditions::qvBreakColor(*kind->background, int(info.breakLevel));
                drawReliefRow(painter, table, row, columns, colors, color, kind->alpha, kind->relief, image);
            }
            break;
        case QVTableRowInfo::DataRow: {
            // n is a divisor, so it must not be 0 when an alternate colour is set. With n at 2,
            // ordinals 1, 3, 5 are coloured; with 3, ordinals 2, 5, 8. The test for 0 matters when
            // n is 1: each row but the first of its group is then coloured.
            const int n = style.alternateFrequency;
            if (style.alternate && info.ordinal != 0 && info.ordinal % n == n - 1)
                drawAlternateRow(painter, table, row, columns, colors, style, image);
            break;
        }
        }
    }
}

// Draws the style's image as its position asks and returns whether it was drawn; the caller uses
// that to choose between translucent and opaque rows. A missing image, an empty area or a scaled
// copy the source cannot give returns false.
bool drawBackgroundImage(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                         const QRectF &clip)
{
    Q_UNUSED(clip);
    const QVTableDataSource *source = table.dataSource();
    if (!source)
        return false;
    const QImage original = source->backgroundImageOfTableView(table);
    if (original.isNull() || original.width() <= 0 || original.height() <= 0)
        return false;
    const QRectF visible = table.visibleRect();
    // The cells' visible area; the whole visible rectangle of a table
    // without rows, which shows its image all the same.
    QRectF area = visible.intersected(table.columnsArea().isEmpty() ? visible : table.columnsArea());
    if (table.numberOfRows() > 0)
        area = area.intersected(table.rowsArea());
    if (area.isEmpty())
        return false;

    painter.save();
    // With SourceAtop the image marks only pixels that are already painted and leaves their alpha
    // as it was, so the background fill has to come first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.setOpacity(style.backImageAlpha);
    bool drawn = true;
    switch (style.backImagePosition) {
    case 1: { // fit
        // The smaller ratio keeps the whole image inside the area with its proportions, enlarging
        // it if need be. An image of 600 by 200 in an area of 300 by 200 gets a scale of 0.5,
        // becomes 300 by 100 and starts 50 below the area's top.
        const double scale = std::min(area.width() / original.width(), area.height() / original.height());
        const QSize size(int(std::floor(original.width() * scale)),
                         int(std::floor(original.height() * scale)));
        const QImage fitted =
            size.isEmpty() ? QImage() : source->backgroundImageOfTableViewWithSize(table, size);
        // A very thin area can round a side down to 0, which also ends here. The break leaves the
        // switch, not the function, so the painter is still restored.
        if (fitted.isNull()) {
            drawn = false;
            break;
        }
        painter.drawImage(QPointF(std::floor(area.center().x() - size.width() / 2.0),
                                  std::floor(area.center().y() - size.height() / 2.0)),
                          fitted);
        break;
    }
    case 2: // centre
        painter.drawImage(QPointF(std::floor(area.center().x() - original.width() / 2.0),
                                  std::floor(area.center().y() - original.height() / 2.0)),
                          original);
        break;
    case 3: // tile, from the area's top left
        painter.setClipRect(area, Qt::IntersectClip);
        painter.drawTiledPixmap(area, QPixmap::fromImage(original));
        break;
    default: { // stretch over the visible rectangle
        // Any position other than 1, 2 or 3 comes here. The size is that of the visible rectangle
        // and not of the cells, so the image stays put while the table scrolls under it.
        const QImage stretched = source->backgroundImageOfTableViewWithSize(table, visible.size().toSize());
        if (stretched.isNull()) {
            drawn = false;
            break;
        }
        painter.drawImage(visible.topLeft(), stretched);
        break;
    }
    }
    painter.restore();
    return drawn;
}

void drawGridInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                        const QRectF &clip)
{
    const qint32 numberOfRows = table.numberOfRows();
    if (table.drawingDisable() || numberOfRows == 0 || !table.dataSource())
        return;
    const Span columns = columnsIn(table, clip);
    const Span rows = rowsIn(table, clip);
    // Without this return, columns.end() - 1 below would name a column before the first one of the
    // span.
    if (columns.count == 0 || rows.count == 0)
        return;
    const QVTableDataSource &source = *table.dataSource();
    const int tV = style.verticalThickness;
    // Without a horizontal line the thickness counts as 0, whatever the style says, so that the
    // separators below are not shifted to make room for it.
    const int tH = style.horizontalLine ? style.horizontalThickness : 0;
    const qreal x0 = table.rectOfColumn(columns.first).left();
    const qreal wc = table.rectOfColumn(columns.end() - 1).right() - x0;
    const QRectF rowsArea = table.rowsArea();

    if (style.verticalLine)
        for (qint32 c = columns.first; c < columns.end(); ++c) {
            // The line lies inside its column, ending at the right edge cut to a whole point. The
            // band reaches half a point past the clip at both ends and is then kept to the rows,
            // so it does not run into the empty space below.
            const qreal right = std::trunc(table.rectOfColumn(c).right());
            const QRectF band(right - tV, clip.y() - 0.5, tV, clip.height() + 1);
            painter.fillRect(band.intersected(rowsArea), *style.verticalLine);
        }

    // Separators look one row ahead, so the loop must stop asking before the total row or the end.
    // With 10 rows and a total, the last row before the total is 8: row 7 still asks about row 8,
    // and row 8 asks nothing.
    const qint32 lastDataRow = table.hasRowTotal() ? numberOfRows - 2 : numberOfRows - 1;
    for (qint32 r = rows.first; r < rows.end(); ++r) {
        const QRectF row = table.rectOfRow(r);
        // A line of tH straddles the row's bottom edge, its odd point above.
        const qreal y = row.bottom() - std::ceil(tH / 2.0);
        if (style.horizontalLine)
            painter.fillRect(QRectF(x0, y, wc, tH), *style.horizontalLine);
        if (r >= lastDataRow)
            continue;
        // A break row's separator is drawn with the row above it, on the edge they share.
        const QVTableRowInfo next = source.rowInfoOfTableView(table, r + 1);
        if (next.kind != QVTableRowInfo::BreakRow || !next.hasBreakLine)
            continue;
        const QVTableStyle::RowKind *kind = breakKind(style, next.breakMask);
        if (!kind || !kind->lineColor)
            continue;
        // A thinner separator shares the grid line's bottom edge.
        const int tL = kind->lineThickness;
        // With a grid line of 3 and a separator of 1, the separator starts 2 lower and covers the
        // last point of the grid line. One as thick or thicker starts at the same y and reaches
        // further down.
        painter.fillRect(QRectF(x0, y + (tL < tH ? tH - tL : 0), wc, tL), *kind->lineColor);
    }

    // The total's line begins a point above its row, so it is also drawn when only the row before
    // the total is in the clip: with 10 rows, as soon as row 8 is among them.
    if (table.hasRowTotal() && rows.end() >= numberOfRows - 1 && style.total.lineColor) {
        const QRectF total = table.rectOfRow(numberOfRows - 1);
        const int tT = style.total.lineThickness;
        painter.fillRect(QRectF(x0, total.y() - 1 + (tT < tH ? tH - tT : 0), wc, tT), *style.total.lineColor);
    }
}

void drawRowsInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &, const QRectF &clip)
{
    if (table.drawingDisable() || !table.dataSource())
        return;
    const QVTableDataSource &source = *table.dataSource();
    const Span columns = columnsIn(table, clip);
    const Span rows = rowsIn(table, clip);
    for (qint32 r = rows.first; r < rows.end(); ++r)
        for (qint32 c = columns.first; c < columns.end(); ++c) {
            const QVTableColumn &column = *table.tableColumnAt(c);
            // The cell is asked for row by row, since a column may answer with a different one for
            // each row; null leaves the place empty. The value is fetched only once there is a
            // cell to draw it.
            const QVDataCellPtr cell = column.dataCellForRow(table, r);
            if (!cell)
                continue;
            cell->drawWithFrame(painter, table.frameOfCellAtColumnRow(c, r),
                                source.objectValueForTableColumnRow(table, column, r), &table);
        }
}

void drawContour(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty)
{
    const int t = style.contourThickness;
    if (!style.contour || t < 1 || !style.contourColor || table.numberOfColumns() == 0 ||
        table.numberOfRows() == 0)
        return;
    // Just the bottom and right sides are drawn, both starting one point inside the content. For
    // content of 100 by 50 at the origin and a thickness of 3, the bottom band covers y 49 to 52
    // and the right one x 99 to 102, going down to 52 so that the corner is filled.
    const QRectF content = table.contentRect();
    painter.fillRect(QRectF(content.x(), content.bottom() - 1, content.width(), t), *style.contourColor);
    // The right side is left out until the repainted area reaches the end of the columns.
    if (dirty.right() >= table.columnsArea().right())
        painter.fillRect(QRectF(content.right() - 1, content.y() - 1, t, content.height() + t),
                         *style.contourColor);
}

void drawShadow(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty)
{
    const int depth = style.contourShadow;
    if (depth <= 0 || table.numberOfColumns() == 0 || table.numberOfRows() == 0)
        return;
    QRectF content = table.contentRect();
    if (style.contour && style.contourThickness >= 1) {
        // The contour starts one point inside the content, so it sticks out by its thickness less
        // one; the shadow has to start from that outer edge.
        const qreal grow = style.contourThickness - 1;
        content.adjust(-grow, -grow, grow, grow);
    }
    QPainterPath path(QPointF(content.left(), content.bottom()));
    path.lineTo(content.right(), content.bottom());
    // The right leg follows the same test as the contour's right side, so both appear together.
    if (dirty.right() >= table.columnsArea().right())
        path.lineTo(content.right(), content.top());
    drawShadowOfPath(painter, path, QPointF(depth + 1, depth + 1), 3.0, QColor::fromRgbF(0, 0, 0, 0.75f),
                     dirty);
}

void drawBackgroundSelectionInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                                       const QRectF &clip)
{
    // The partner's selection counts too: once something is selected in either table, cells that
    // are not selected get the unselected tint in both.
    const QVTableView *other = table.partner();
    const bool anything =
        !table.selectedColumnIndexes().isEmpty() || !table.tableSelections().isEmpty() ||
        (other && (!other->selectedColumnIndexes().isEmpty() || !other->tableSelections().isEmpty()));
    if (!anything || (!style.selectedTint && !style.unselectedTint))
        return;
    const Span rows = rowsIn(table, clip);
    const Span columns = columnsIn(table, clip);
    if (rows.count == 0 || columns.count == 0)
        return;
    // Only the rectangles that meet the clip's cells are asked.
    const QRect cells(columns.first, rows.first, columns.count, rows.count);
    std::vector<QRect> meeting;
    for (const QVTableSelectionPtr &selection : table.tableSelections().selections())
        if (selection->cells().intersects(cells))
            meeting.push_back(selection->cells());
    const QList<qint32> &selectedColumns = table.selectedColumnIndexes();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    for (qint32 r = rows.first; r < rows.end(); ++r) {
        const QRectF row = table.rectOfRow(r);
        for (qint32 c = columns.first; c < columns.end(); ++c) {
            // The test is made cell by cell, so a cell inside several selections is tinted once
            // and does not grow darker.
            const bool selected = selectedColumns.contains(c) ||
                                  std::any_of(meeting.begin(), meeting.end(),
                                              [&](const QRect &rect) { return rect.contains(c, r); });
            const std::optional<QColor> &tint = selected ? style.selectedTint : style.unselectedTint;
            if (tint)
                painter.fillRect(table.rectOfColumn(c).intersected(row), *tint);
        }
    }
    painter.restore();
}

// Frames the columns `first` to `last`, both included, shifted to sit on the vertical lines of
// thickness tV. The left edge moves over the line of the column before, which the table's first
// column does not have. The right edge moves by dx + dw, the same in both cases: 0 up to a tV of
// 2, then -1, -2 and, from 5, -3. With tV 3, a run at x 100 and 80 wide becomes x 98 and 81 wide.
QRectF columnRunFrame(const QVTableView &table, int first, int last, int tV)
{
    QRectF frame = table.rectOfColumn(first).united(table.rectOfColumn(last)).intersected(table.rowsArea());
    const bool atStart = first == 0;
    qreal dx = 0, dw = 0;
    switch (std::clamp(tV, 0, 10)) {
    case 0:
    case 1:
        dx = atStart ? 0 : -1, dw = atStart ? 0 : 1;
        break;
    case 2:
        dx = atStart ? 0 : -2, dw = atStart ? 0 : 2;
        break;
    case 3:
        dx = atStart ? 0 : -2, dw = atStart ? -1 : 1;
        break;
    case 4:
        dx = atStart ? 0 : -2, dw = atStart ? -2 : 0;
        break;
    default: // 5 to 10
        dx = atStart ? 0 : -2, dw = atStart ? -3 : -1;
        break;
    }
    return QRectF(frame.x() + dx, frame.y(), frame.width() + dw, frame.height());
}

QRectF cellSelectionFrame(const QVTableView &table, const QVTableSelection &selection, int tV, int tH)
{
    const QRect cells = selection.cells();
    const QRectF rows = table.rectOfRow(cells.y()).united(table.rectOfRow(cells.y() + cells.height() - 1));
    const QRectF columns =
        table.rectOfColumn(cells.x()).united(table.rectOfColumn(cells.x() + cells.width() - 1));
    // The selected rows cross the selected columns in the block of cells; from its first and last
    // row and column the whole is known.
    QRectF frame = rows.intersected(columns);
    if (frame.isEmpty())
        return frame;
    qreal x = frame.x(), width = frame.width();
    const bool atStart = cells.x() == 0;
    // These shifts are not those of columnRunFrame, so a change to one table of numbers does not
    // carry over to the other. With tV 3, a block at x 100 and 80 wide becomes x 99 and 79 wide;
    // from 6 on, the frame moves 2 to the left and keeps its width.
    switch (std::clamp(tV, 0, 10)) {
    case 0:
    case 1:
        if (!atStart)
            x -= 1, width += 1;
        break;
    case 2:
        if (!atStart)
            x -= 2, width += 2;
        break;
    case 3:
        if (atStart)
            width -= 1;
        else
            x -= 1, width -= 1;
        break;
    case 4:
        width -= atStart ? 2 : 3;
        break;
    case 5:
        width -= atStart ? 3 : 4;
        break;
    default: // 6 to 10
        if (!atStart)
            x -= 2;
        break;
    }
    qreal y = frame.y(), height = frame.height();
    // The first row has no line above it and keeps its top. For the others, a tH of 2 moves the
    // top up by 1 and the bottom down by 1, while 3 to 5 only lift the bottom by 1.
    if (cells.y() != 0) {
        if (tH <= 1)
            y -= 1, height += 1;
        else if (tH == 2)
            y -= 1, height += 2;
        else if (tH <= 5)
            height -= 1;
        else
            height += 1;
    }
    return QRectF(x, y, width, height);
}

void frameRectWithWidth(QPainter &painter, const QRectF &rect, qreal width, const QColor &color)
{
    if (rect.isEmpty() || width <= 0)
        return;
    // Bands are limited to half the rectangle so that opposite ones cannot overlap, and the sides
    // run only between top and bottom, so a translucent colour is not laid twice at the corners. A
    // rectangle of 10 by 4 with a width of 3 gets bands 2 high and sides of no height.
    const qreal w = std::min(width, rect.width() / 2), h = std::min(width, rect.height() / 2);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), h), color);
    painter.fillRect(QRectF(rect.left(), rect.bottom() - h, rect.width(), h), color);
    painter.fillRect(QRectF(rect.left(), rect.top() + h, w, rect.height() - 2 * h), color);
    painter.fillRect(QRectF(rect.right() - w, rect.top() + h, w, rect.height() - 2 * h), color);
}

void drawShadowOfPath(QPainter &painter, const QPainterPath &path, const QPointF &offset, qreal blur,
                      const QColor &color, const QRectF &clip)
{
    // The margin leaves room for the spread of the blur and half the pen: 5 for a blur of 3. The
    // clip is widened by it as well, so ink just outside still blurs into the visible part, while
    // a long path costs an image no larger than the clip needs.
    const int margin = int(std::ceil(blur)) + 2;
    const QRectF bounds = path.boundingRect()
                              .translated(offset)
                              .adjusted(-margin, -margin, margin, margin)
                              .intersected(clip.adjusted(-margin, -margin, margin, margin));
    if (bounds.isEmpty())
        return;
    const QRect area = bounds.toAlignedRect();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner painter must end before blurImage writes to the pixels, hence the block. It
        // has a pen and no brush, so the path casts the shadow of its outline, not of its inside.
        QPainter shadow(&image);
        // Moves the path into the image's own coordinates: with the image at (90, 40) and an
        // offset of 3, the point (100, 50) lands on (13, 13).
        shadow.translate(-QPointF(area.topLeft()) + offset);
        shadow.setPen(QPen(color, 1.0));
        shadow.drawPath(path);
    }
    blurImage(image, blur >= 3 ? 3 : 1);
    painter.drawImage(area.topLeft(), image);
}

void drawSelectionInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                             const QRectF &clip)
{
    // This also leaves out the drag rectangle and the drop mark below.
    if (table.drawingSelectionDisable())
        return;
    const QColor line = style.selectionLineColor;
    const qreal width = style.selectionLineThickness;
    const quint32 shadow = style.selectionLineShadow;
    painter.save();
    drawBackgroundSelectionInClipRect(painter, table, style, clip);
    const int tV = style.selectionVerticalGrid, tH = style.selectionHorizontalGrid;
    const auto drawFrameShadow = [&](const QRectF &frame) {
        // The path runs along the bottom and right edges alone, the sides on which the offset
        // makes the shadow fall.
        QPainterPath path(QPointF(frame.left(), frame.bottom()));
        path.lineTo(frame.right(), frame.bottom());
        path.lineTo(frame.right(), frame.top());
        drawShadowOfPath(painter, path, QPointF(shadow + 1, shadow + 1), 3.0, Qt::black, clip);
    };
    if (table.numberOfRows() > 0) {
        const QList<qint32> &columns = table.selectedColumnIndexes();
        // Selected columns take precedence: cell selections are framed only when no column is
        // selected.
        if (!columns.isEmpty()) {
            for (qsizetype i = 0; i < columns.size();) {
                qsizetype j = i;
                // Neighbouring columns share one frame: 1, 2, 3, 6 give a frame for 1 to 3 and
                // another for 6. This relies on the indexes being in ascending order.
                while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
                    ++j;
                const QRectF frame = columnRunFrame(table, columns[i], columns[j], tV);
                if (shadow > 0)
                    drawFrameShadow(frame);
                frameRectWithWidth(painter, frame, width, line);
                i = j + 1;
            }
        } else {
            for (const QVTableSelectionPtr &selection : table.tableSelections().selections()) {
                if (!table.tableSelectionRect(*selection).intersects(clip))
                    continue;
                const QRectF frame = cellSelectionFrame(table, *selection, tV, tH);
                if (shadow > 0)
                    drawFrameShadow(frame);
                // Here the width is cut to whole points, so 1.5 draws 1 and anything below 1 draws
                // nothing; column frames keep the fraction.
                frameRectWithWidth(painter, frame, std::floor(width), line);
            }
        }
        if (table.mouseDraggingRect().width() != 0)
            frameRectWithWidth(painter, table.mouseDraggingRect(), width, line);
    }
    if (table.isDragging() && table.draggingRowDestination() >= 0) {
        QRectF mark = table.rectOfRow(table.draggingRowDestination()).intersected(table.columnsArea());
        if (!mark.isEmpty()) {
            // The mark is 2 high and straddles the top edge of the destination row, one point on
            // each side.
            mark.moveTop(mark.top() - 1);
            mark.setHeight(2);
            painter.fillRect(mark, Qt::black);
        }
    }
    painter.restore();
}

// Finds the largest size, from 70 down in steps of 2, at which the text fits, or 0 when none from
// `smallest` up does. The width is held against the area's height as well, because the text is
// drawn tilted. With a smallest of 12, size 12 is still tried and 10 gives 0.
int watermarkFontSize(const QString &text, const QSizeF &area, int smallest)
{
    int size = 70;
    qreal width = QFontMetricsF(watermarkFont(size)).horizontalAdvance(text);
    while (width > area.width() || width > area.height()) {
        size -= 2;
        if (size < smallest)
            return 0;
        width = QFontMetricsF(watermarkFont(size)).horizontalAdvance(text);
    }
    return size;
}

void drawWatermark(QPainter &painter, const QVTableView &table, const QVTableStyle &, const QRectF &dirty)
{
    // Taking the visible part of the content keeps the text in the middle of what is seen,
    // wherever the table is scrolled.
    const QRectF area = table.visibleRect().intersected(table.contentRect());
    if (area.isEmpty())
        return;
    const QString text =
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("S P E C I M E N"), QString());
    const int size = watermarkFontSize(text, area.size());
    if (size == 0)
        return;
    const QFont font = watermarkFont(size);
    const qreal height = QFontMetricsF(font).height();
    const QRectF rect(area.x(), area.center().y() - height / 2, area.width(), height);
    painter.save();
    // The painter turns about its origin, so the origin is brought to the text's centre and taken
    // back afterwards. The negative angle makes the text rise to the right.
    painter.translate(rect.center());
    painter.rotate(-20);
    painter.translate(-rect.center());
    // The white glow behind the letters.
    QPainterPath letters;
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    // addText places the baseline and not the top, hence the ascent; half the text width puts the
    // outline where the centred drawText below puts the letters.
    letters.addText(QPointF(rect.center().x() - textWidth / 2, rect.y() + QFontMetricsF(font).ascent()), font,
                    text);
    // The strokes are 12, 8 and 4 wide and lie on top of one another, so the glow is densest next
    // to the letters and thins outwards.
    for (int grow : {6, 4, 2})
        painter.strokePath(
            letters, QPen(QColor(255, 255, 255, 60), grow * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setFont(font);
    // The letters come after the glow, which would otherwise whiten them.
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.75f));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
    Q_UNUSED(dirty);
}

} // namespace QVTableDrawing
