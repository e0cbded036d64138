/*
 * Lets the grid draw a slice of the document's list as if it were a whole table. setSlice() stores
 * the source table, scale and background choice and builds a scaled style and row geometry. The
 * grid then puts its questions to this object, which returns those stored results or forwards the
 * question to the document's data source. Until there is a source table with a data source, the
 * forwarded questions get empty answers.
 */
#include "graphics/QVLabelListTableView.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <cmath>

QVLabelListTableView::QVLabelListTableView(QWidget *parent) : QVTableView(parent)
{
    // The slice is never scrolled: no room goes to scroll bars.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDataSource(this);
}

QFont QVLabelListTableView::scaledFont(const QFont &font, float scale)
{
    if (scale == 1 || scale <= 0 || !std::isfinite(scale))
        return font;
    QFont scaled = font;
    if (scaled.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(scaled.pixelSize() * double(scale)))));
    else if (scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * double(scale));
    return scaled;
}

// Works on a copy, so the document's style keeps its own fonts and colours.
QVTableStyle QVLabelListTableView::scaledStyle(const QVTableStyle &style, float scale, bool background)
{
    QVTableStyle scaled = style;
    if (!background) {
        scaled.background = Qt::white;
        scaled.backgroundColor.reset();
    }
    // Tested only after the background is dropped, because that applies at scale 1 too.
    if (scale == 1)
        return scaled;
    scaled.textFont = scaledFont(style.textFont, scale);
    scaled.headerFont = scaledFont(style.headerFont, scale);
    // A row kind without a font of its own stays without one, so only the fonts that are set are
    // scaled.
    for (QVTableStyle::RowKind *kind : {&scaled.total, &scaled.subtotal, &scaled.cumul, &scaled.emptyLine})
        if (kind->font)
            kind->font = scaledFont(*kind->font, scale);
    return scaled;
}

// The total row is kept only when the slice ends the list: of 100 rows, a slice of 20 from row 80
// reaches 100 and has it, one from row 60 does not. The sum is made in 64 bits, as two 32-bit
// counts could wrap.
void QVLabelListTableView::setSlice(const QVTableView &source, quint32 firstRow, quint32 rowCount,
                                    float scale, bool background)
{
    mSource = &source;
    // An unusable scale counts as 1, since row heights and baselines are multiplied by it without
    // another check.
    mScale = scale > 0 && std::isfinite(scale) ? scale : 1;
    mBackground = background;
    setRowDelta(firstRow);
    const QVTableDataSource *documentSource = source.dataSource();
    mRowCount = documentSource ? rowCount : 0;
    mStyle = documentSource ? scaledStyle(documentSource->tableStyleOfTableView(source), mScale, background)
                            : QVTableStyle();
    // With no data source the row count is already 0 and the style a default one; geometry and
    // total are emptied to match, so nothing of an earlier slice stays behind.
    if (!documentSource) {
        setHasRowTotal(false);
        mGeometry = QVTableRowGeometry();
        reloadData();
        return;
    }
    // The grid draws the line above the total on the table's last row: the
    // slice has the total only when it reaches the end of the list.
    setHasRowTotal(source.hasRowTotal() && qint64(firstRow) + qint64(mRowCount) ==
                                               qint64(documentSource->numberOfRowsInTableView(source)));
    // Only the rows of the slice: their heights from the document's rows.
    const QVTableRowGeometry &rows = documentSource->rowGeometryOfTableView(source);
    const double factor = mScale;
    // The usual height serves all rows, and only the rows that differ get their own entry. At
    // scale 0.5, with a usual height of 20 and a row of 30, the geometry holds 10 and that row 15.
    mGeometry = QVTableRowGeometry(mRowCount, rows.rowHeight() * factor, rows.spacing() * factor);
    for (quint32 r = 0; r < mRowCount; ++r) {
        // Slice rows count from 0, document rows from the start of the list: row 2 of a slice from
        // row 40 reads the height of row 42.
        const double height = rows.heightOfRow(firstRow + r);
        if (height != rows.rowHeight())
            mGeometry.setHeightOfRow(r, height * factor);
    }
    // Comes last, when row count, style and geometry all describe the new slice.
    reloadData();
}

void QVLabelListTableView::setVisibleSize(const QSizeF &size)
{
    // The table is never shown: its viewport takes the size from a resize
    // event sent by hand, below the room the title strip keeps above it.
    const QSize old = this->size();
    // Rounded up so that a fraction of a unit is not cut off: a width of 200.3 gives 201. An empty
    // size still gives 1 by 1.
    const QSize viewport(std::max(1, int(std::ceil(size.width()))),
                         std::max(1, int(std::ceil(size.height()))));
    resize(viewport.width(), viewport.height() + headerHeight());
    // Qt holds back the resize event of a hidden widget until it is shown. The old size was read
    // before resize(), so the event carries the real change.
    QResizeEvent event(this->size(), old);
    QCoreApplication::sendEvent(this, &event);
}

qint32 QVLabelListTableView::numberOfRowsInTableView(const QVTableView &) const
{
    return qint32(mRowCount);
}

// The row goes on as the slice counts it, without adding the first row here. The source is given
// `table` along with it, whose row delta holds that offset; adding it here as well would count it
// twice.
QVariant QVLabelListTableView::objectValueForTableColumnRow(const QVTableView &table,
                                                            const QVTableColumn &column, qint32 row) const
{
    const QVTableDataSource *source = sourceDataSource();
    return source ? source->objectValueForTableColumnRow(table, column, row) : QVariant();
}

const QVTableRowGeometry &QVLabelListTableView::rowGeometryOfTableView(const QVTableView &) const
{
    return mGeometry;
}

QVTableRowInfo QVLabelListTableView::rowInfoOfTableView(const QVTableView &table, qint32 row) const
{
    const QVTableDataSource *source = sourceDataSource();
    return source ? source->rowInfoOfTableView(table, row) : QVTableRowInfo();
}

// Hands out the stored style by reference; the next setSlice() changes it in place.
const QVTableStyle &QVLabelListTableView::tableStyleOfTableView(const QVTableView &) const
{
    return mStyle;
}

QVTableSpecialBaseLines QVLabelListTableView::specialBaseLinesOfTableView(const QVTableView &) const
{
    const QVTableDataSource *source = sourceDataSource();
    if (!source)
        return {};
    // Asked for the document's table, so the baselines come back unscaled and are scaled here: 12
    // at 0.5 becomes 6. mSource cannot be null at this point, because a data source was found
    // through it.
    QVTableSpecialBaseLines lines = source->specialBaseLinesOfTableView(*mSource);
    lines.total *= mScale;
    lines.subtotal *= mScale;
    lines.cumul *= mScale;
    return lines;
}

std::optional<QColor> QVLabelListTableView::backgroundColorOfColumn(const QVTableView &table, qint32 column,
                                                                    bool useDefault) const
{
    const QVTableDataSource *source = sourceDataSource();
    if (!source)
        return std::nullopt;
    // Without the list's background, a column keeps only its own colour.
    return source->backgroundColorOfColumn(table, column, useDefault && mBackground);
}

bool QVLabelListTableView::backgroundDrawingOfColumn(const QVTableView &table, qint32 column) const
{
    const QVTableDataSource *source = sourceDataSource();
    return source && source->backgroundDrawingOfColumn(table, column);
}

// Pictures are asked for the document's table, not for this one. A null image means that there is
// nothing to draw, either for want of a source or because the block left the background out.
QImage QVLabelListTableView::backgroundImageOfTableView(const QVTableView &) const
{
    const QVTableDataSource *source = sourceDataSource();
    return source && mBackground ? source->backgroundImageOfTableView(*mSource) : QImage();
}

QImage QVLabelListTableView::backgroundImageOfTableViewWithSize(const QVTableView &, const QSize &size) const
{
    const QVTableDataSource *source = sourceDataSource();
    return source && mBackground ? source->backgroundImageOfTableViewWithSize(*mSource, size) : QImage();
}
