/*
 * Turns the document's tables into a small table placed inside the block. Both layouts run the
 * same chain: reset, build the views, copy the columns, find the scale, scale the title strip and
 * row spacing, place the columns, set the row slice, and align the result. The steps pass values
 * on through members such as mPageRect, mScaleFactor, mSpacing and mColumnsWidth, so their order
 * matters. Drawing and the row queries afterwards only read that state, guarded by mHasTable.
 */
#include "graphics/QVLabelListLayout.h"

#include "graphics/QVLabelListTableColumn.h"
#include "table/QVTableDataSource.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Plain column widths, without the spacing between cells; a null table counts as 0.
qreal sourceWidthOf(const QVTableView *table)
{
    qreal width = 0;
    if (table)
        for (const auto &column : table->tableColumns())
            width += column->width();
    return width;
}

bool hasColumns(const QVTableView *main, const QVTableView *locked)
{
    // Locked columns alone are enough here, but both layouts also insist on a main table.
    return (main && main->numberOfColumns() > 0) || (locked && locked->numberOfColumns() > 0);
}

// The document's displayed rows with its total row.
qint32 documentRows(const QVTableView &main)
{
    const QVTableDataSource *source = main.dataSource();
    // Never negative, which the clamps in loadTableViewInAnchorColumns rely on.
    return source ? std::max(0, source->numberOfRowsInTableView(main)) : 0;
}

} // namespace

QVLabelListLayout::QVLabelListLayout() = default;

QVLabelListLayout::~QVLabelListLayout() = default;

void QVLabelListLayout::setGraphic(QVLabelList *graphic)
{
    // Views that exist already are told at once; those created later get the pointer in
    // buildTableView.
    mGraphic = graphic;
    if (mTableView)
        mTableView->setGraphic(graphic);
    if (mHeaderView)
        mHeaderView->setGraphic(graphic);
}

// Forgets the last result but keeps the view objects for reuse. The page rectangle, scale and
// column copies are left alone, so they may still describe an earlier layout when this one stops
// early.
void QVLabelListLayout::reset(const QRectF &bounds)
{
    mHeader = false;
    mTableViewFrame = QRectF();
    mHeaderViewFrame = QRectF();
    mHeaderHeight = 0;
    mColumnsWidth = 0;
    // With nothing laid out, the outline drawn around the table frame encloses the whole block.
    mTableFrame = bounds;
    mHasTable = false;
    if (mTableView)
        mTableView->removeAllTableColumns();
}

float QVLabelListLayout::tableViewScaleFactorCompute(const QVTableView *main, const QVTableView *locked,
                                                     const Settings &settings)
{
    // This must give the same number as scaleFactorOfColumns, since pages are cut with this one
    // and drawn with that one.
    if ((settings.listParameters & kSizeMask) == kSizeFixed || !hasColumns(main, locked))
        return 1;
    qreal total = sourceWidthOf(main);
    if (settings.listParameters & kAnchorMask)
        total += sourceWidthOf(locked);
    // A block 400 wide with 300 of main and 200 of locked columns gives 400 / 500 = 0.8; with
    // locked columns switched off it gives 400 / 300, about 1.33.
    return total > 0 ? float(settings.bounds.width() / total) : 1.0f;
}

float QVLabelListLayout::scaleFactorOfColumns(const Settings &settings) const
{
    // Relies on the mode set by buildTableView and the width sums made by buildTableViewColumns,
    // so both must have run for this layout.
    if (mColumnSizeMode == kSizeFixed)
        return 1;
    // Asks the option word, not whether the current slice shows the locked columns, so that the
    // scale does not change from page to page.
    const bool anchored = (settings.listParameters & kAnchorMask) != 0;
    const qreal total = mColumnsSourceWidth + (anchored ? mAnchoredColumnsSourceWidth : 0);
    return total > 0 ? float(settings.bounds.width() / total) : 1.0f;
}

void QVLabelListLayout::buildTableView(const QVTableView &main, const Settings &settings, bool withHeader)
{
    const QRectF &b = settings.bounds;
    mColumnSizeMode = settings.listParameters & kSizeMask;
    mBackground = (settings.listParameters & kBackgroundMask) != 0;
    // The table view lives from one layout to the next: only its columns
    // and its slice are made again.
    if (!mTableView) {
        mTableView = std::make_unique<QVLabelListTableView>();
        mTableView->setGraphic(mGraphic);
        // The strip refers to the table view, so the two are created together; it is declared
        // after the table and is therefore destroyed before it.
        mHeaderView = std::make_unique<QVLabelListTableHeaderView>(*mTableView);
        mHeaderView->setGraphic(mGraphic);
    }
    mHasTable = true;
    mHeader = withHeader;
    mHeaderHeight = withHeader ? main.headerHeight() : 0;
    if (withHeader) {
        // Provisional frames at the unscaled title height: applyScaleToHeader corrects the height,
        // and place() settles the final position.
        mHeaderViewFrame = QRectF(b.x(), b.y(), b.width(), mHeaderHeight);
        mTableViewFrame = QRectF(b.x(), b.y() + mHeaderHeight, b.width(), b.height() - mHeaderHeight);
    } else {
        mHeaderViewFrame = QRectF();
        mTableViewFrame = b;
    }
    mTableView->removeAllTableColumns();
    // Reads mPageRect, which the caller must have set before this point.
    mTableView->setRowDelta(quint32(std::max(0, mPageRect.firstRow)));
    // Taken afresh from the document in each layout; otherwise the scaled row spacing of one
    // layout would be scaled again by the next.
    mSpacing = main.intercellSpacing();
    mTableView->setIntercellSpacing(mSpacing);
}

void QVLabelListLayout::buildTableViewColumns(const QVTableView &main, const QVTableView *locked)
{
    mColumns.clear();
    mAnchoredColumns.clear();
    mColumnsSourceWidth = 0;
    mAnchoredColumnsSourceWidth = 0;
    if (locked)
        for (const auto &column : locked->tableColumns()) {
            mAnchoredColumns.push_back(QVLabelListTableColumn::copyOfTableColumn(*column));
            mAnchoredColumnsSourceWidth += column->width();
        }
    for (const auto &column : main.tableColumns()) {
        mColumns.push_back(QVLabelListTableColumn::copyOfTableColumn(*column));
        mColumnsSourceWidth += column->width();
    }
}

void QVLabelListLayout::applyScaleToHeader(const QVTableView &main, const Settings &settings)
{
    Q_UNUSED(main);
    if (mScaleFactor == 1)
        return;
    // A taller or shorter title strip: the rows start lower or higher.
    const qreal scaled = mHeaderHeight * mScaleFactor;
    // With titles 20 high and a scale of 1.5 the strip becomes 30, the rows start 10 lower and
    // their frame is the block's height less 30. Below 1 the growth is negative and the rows move
    // up.
    if (mHeader) {
        const qreal growth = scaled - mHeaderHeight;
        mHeaderViewFrame.setHeight(scaled);
        mTableViewFrame = QRectF(mTableViewFrame.x(), mTableViewFrame.y() + growth, mTableViewFrame.width(),
                                 settings.bounds.height() - scaled);
    }
    mHeaderHeight = scaled;
}

// Places a fresh copy in the table and leaves the stored one untouched. mScaleFactor must be final
// by now, as the copy takes it along.
void QVLabelListLayout::addColumn(const QVLabelListTableColumn &column, qreal width)
{
    std::unique_ptr<QVLabelListTableColumn> placed = QVLabelListTableColumn::copyOfTableColumn(column);
    placed->setOriginalWidth(column.originalWidth());
    placed->setScaleFactor(mScaleFactor);
    placed->setWidth(std::max<qreal>(0, width));
    // Counts one spacing after each column, the last included; place() takes that last one off
    // again.
    mColumnsWidth += placed->width() + mSpacing.width();
    mTableView->addTableColumn(std::move(placed));
}

void QVLabelListLayout::updateTableViewColumns(const Settings &settings, bool anchored)
{
    mTableView->removeAllTableColumns();
    mColumnsWidth = 0;
    const qreal w = settings.bounds.width();
    const qreal spacing = mSpacing.width();
    if (mColumnSizeMode == kSizeFixed) {
        qreal available = w;
        // Locked columns go in at full width even if they overrun the block; then nothing is left
        // and the main columns are skipped.
        if (anchored)
            for (const auto &column : mAnchoredColumns) {
                addColumn(*column, column->originalWidth());
                available -= column->originalWidth() + spacing;
            }
        const qint32 end =
            std::min<qint32>(qint32(mColumns.size()), mPageRect.firstColumn + mPageRect.numberOfColumns);
        // Columns go in at their widths while some width is left; the first
        // that does not fit is cut to what is left.
        for (qint32 c = std::max(0, mPageRect.firstColumn); c < end && available > 0; ++c) {
            const QVLabelListTableColumn &column = *mColumns[size_t(c)];
            // In a block 200 wide with spacing 1, columns of 50, 100 and 80 leave 149, then 48, so
            // the third is cut to 48. The sum with spacings is 201, and the table frame is exactly
            // 200.
            const qreal width = std::min(column.originalWidth(), available);
            addColumn(column, width);
            available -= width + spacing;
        }
        // A narrower table shifts inside the block: 151 in a block of 200 moves by 24.5 when
        // centred. Both frames move together so that titles stay above their columns, and an
        // unknown alignment value means the left edge.
        if (mColumnsWidth < w) {
            const qreal x = settings.horizontalAlign == kAlignEnd ? settings.bounds.x() + w - mColumnsWidth
                            : settings.horizontalAlign == kAlignCentre
                                ? settings.bounds.x() + (w - mColumnsWidth) / 2
                                : settings.bounds.x();
            mTableViewFrame.moveLeft(x);
            if (mHeader)
                mHeaderViewFrame.moveLeft(x);
        }
    } else {
        // Every column scaled to the block's width: one spacing between two
        // placed columns, anchored or not, so that the columns fill the
        // width exactly.
        const qreal total = mColumnsSourceWidth + (anchored ? mAnchoredColumnsSourceWidth : 0);
        // The page's column range plays no part in this mode: the main columns all go in, and
        // without the locked ones they spread over the full width.
        const size_t placed = mColumns.size() + (anchored ? mAnchoredColumns.size() : 0);
        const qreal available = std::max<qreal>(0, w - qreal(placed > 0 ? placed - 1 : 0) * spacing);
        qreal used = 0;
        const auto widthOf = [&](const QVLabelListTableColumn &column) {
            // Three columns of 100, 100 and 150 in a block 302 wide with spacing 1 share 300:
            // rounded down they get 85, 85 and 128, which leaves 2 over.
            const qreal width = total > 0 ? std::floor(column.originalWidth() * available / total) : 0;
            used += width;
            return width;
        };
        if (anchored)
            for (const auto &column : mAnchoredColumns)
                addColumn(*column, widthOf(*column));
        for (const auto &column : mColumns)
            addColumn(*column, widthOf(*column));
        // The first main column (else the first one) takes what rounding
        // left over.
        const qint32 first = anchored ? qint32(mAnchoredColumns.size()) : 0;
        if (used < available && mTableView->numberOfColumns() > 0) {
            QVTableColumn *column =
                mTableView->tableColumnAt(first < mTableView->numberOfColumns() ? first : 0);
            column->setWidth(column->width() + (available - used));
            // addColumn counted the rounded width, so the total has to grow with the column or the
            // table frame would cut off the right edge.
            mColumnsWidth += available - used;
        }
    }
    mTableView->tile();
}

void QVLabelListLayout::place(const Settings &settings)
{
    const QRectF &b = settings.bounds;
    // Measures the rows of the slice, so setSlice must have been called before.
    const QVTableRowGeometry &rows = mTableView->rowGeometryOfTableView(*mTableView);
    const qreal bottom = rows.numberOfRows() > 0 ? rows.totalHeight() : 0;
    const qreal header = mHeader ? mHeaderHeight : 0;
    const qreal content = bottom + header;
    qreal top = b.y();
    // In a block 300 high, content of 200 starts 100 down when aligned to the bottom and 50 down
    // when centred. Content taller than the block starts at the top whatever the alignment.
    if (b.height() > content) {
        if (settings.verticalAlign == kAlignEnd)
            top = b.y() + b.height() - content;
        else if (settings.verticalAlign == kAlignCentre)
            top = b.y() + (b.height() - content) / 2;
    }
    if (mHeader)
        mHeaderViewFrame = QRectF(mHeaderViewFrame.x(), top, mHeaderViewFrame.width(), header);
    mTableViewFrame = QRectF(mTableViewFrame.x(), top + header, mTableViewFrame.width(), bottom);
    mTableView->setVisibleSize(mTableViewFrame.size());
    if (mHeaderView)
        mHeaderView->setHeight(mHeader ? header : 0);
    // Only the top-left corner of this union is used; the frames are as wide as the block, while
    // the table may be narrower.
    const QRectF both = mHeader ? mHeaderViewFrame.united(mTableViewFrame) : mTableViewFrame;
    // The last column's spacing lies outside the table.
    mTableFrame =
        QRectF(both.topLeft(), QSizeF(std::max<qreal>(0, mColumnsWidth - mSpacing.width()), content));
}

void QVLabelListLayout::loadTableView(const QVTableView *main, const QVTableView *locked,
                                      const Settings &settings)
{
    // Comes before the early return, so a document that has lost its columns does not leave the
    // old table showing.
    reset(settings.bounds);
    if (!main || !hasColumns(main, locked))
        return;
    const quint32 parameters = settings.listParameters;
    // The editor shows the list's beginning, so "first page" and "every page" both count as shown,
    // for the locked columns here and for the titles below.
    const bool anchored = (parameters & kAnchorMask) != 0;
    mPageRect = QVLabelListPageRect();
    buildTableView(*main, settings, (parameters & kHeaderMask) != kHeaderNever);
    buildTableViewColumns(*main, locked);
    mScaleFactor = scaleFactorOfColumns(settings);
    applyScaleToHeader(*main, settings);
    // Known only once the columns are copied, and needed by updateTableViewColumns, which would
    // otherwise place no main columns at fixed widths.
    mPageRect.numberOfColumns = qint32(mColumns.size());
    // Only the height scales; the spacing between columns keeps its width and is deducted when the
    // columns are fitted.
    mSpacing.setHeight(mSpacing.height() * mScaleFactor);
    mTableView->setIntercellSpacing(mSpacing);
    updateTableViewColumns(settings, anchored);

    // As many rows as fit, from the first: a row that does not fit ends
    // the slice, even when a smaller one follows.
    const QVTableDataSource *source = main->dataSource();
    qreal available = settings.bounds.height() - ((parameters & kHeaderMask) ? mHeaderHeight : 0);
    qint32 count = 0;
    if (source) {
        const QVTableRowGeometry &rows = source->rowGeometryOfTableView(*main);
        const qint32 total = documentRows(*main);
        for (; count < total; ++count) {
            // A row of 20 at scale 0.5 with a scaled spacing of 0.5 takes 10.5, so 100 of height
            // holds 9 rows. A row that fits exactly is still taken.
            const qreal pitch = rows.heightOfRow(quint32(count)) * mScaleFactor + mSpacing.height();
            if (pitch > available)
                break;
            available -= pitch;
        }
    }
    mPageRect.numberOfRows = count;
    mTableView->setSlice(*main, 0, quint32(count), mScaleFactor, mBackground);
    place(settings);
}

void QVLabelListLayout::loadTableViewInAnchorColumns(const QVTableView *main, const QVTableView *locked,
                                                     const Settings &settings,
                                                     const QVLabelListPageRect &page, bool anchored)
{
    mPageRect = page;
    reset(settings.bounds);
    if (!main || !hasColumns(main, locked))
        return;
    const quint32 header = settings.listParameters & kHeaderMask;
    // "First page" is judged by the first row alone, so slices further right that start at row 0
    // have titles too. Values above kHeaderAllPages count as every page.
    const bool withHeader = header == kHeaderAllPages || header > kHeaderFirstPage ||
                            (header == kHeaderFirstPage && page.firstRow == 0);
    buildTableView(*main, settings, withHeader);
    buildTableViewColumns(*main, locked);
    // The scale of every page alike, whether this one shows the locked
    // columns or not: the viewer cut the list into pages with it.
    mScaleFactor = scaleFactorOfColumns(settings);
    applyScaleToHeader(*main, settings);
    if (mScaleFactor != 1) {
        mSpacing.setHeight(mSpacing.height() * mScaleFactor);
        mTableView->setIntercellSpacing(mSpacing);
    }
    updateTableViewColumns(settings, anchored);
    const qint32 total = documentRows(*main);
    const qint32 first = std::clamp(page.firstRow, 0, total);
    // Of 50 rows, a page asking for 10 from row 45 gets 5, and one starting at row 60 gets none.
    const qint32 count = std::clamp(page.numberOfRows, 0, total - first);
    mTableView->setSlice(*main, quint32(first), quint32(count), mScaleFactor, mBackground);
    place(settings);
}

qint32 QVLabelListLayout::numberOfRows() const
{
    // The table view outlives a reset, so mHasTable has to be asked before it; the row queries
    // below do the same.
    return mHasTable ? mTableView->numberOfRowsInTableView(*mTableView) : 0;
}

double QVLabelListLayout::heightOfRow(qint32 row) const
{
    // A negative row would turn into a huge index in the unsigned cast below.
    if (!mHasTable || row < 0)
        return 0;
    return mTableView->rowGeometryOfTableView(*mTableView).heightOfRow(quint32(row));
}

QRectF QVLabelListLayout::rectOfRow(qint32 row) const
{
    return mHasTable ? mTableView->rectOfRow(row) : QRectF();
}

void QVLabelListLayout::draw(QPainter &painter) const
{
    if (!mHasTable || mTableFrame.isEmpty())
        return;
    painter.save();
    // Set in block coordinates, before any translation. It trims the views, whose frames are as
    // wide as the block, to the placed columns.
    painter.setClipRect(mTableFrame, Qt::IntersectClip);
    if (mHeader) {
        painter.save();
        // Each view paints from its own origin, so the painter moves to the view's frame and is
        // restored before the next one.
        painter.translate(mHeaderViewFrame.topLeft());
        mHeaderView->drawInPainter(painter);
        painter.restore();
    }
    painter.save();
    painter.translate(mTableViewFrame.topLeft());
    mTableView->drawRect(painter, QRectF(QPointF(0, 0), mTableViewFrame.size()));
    painter.restore();
    painter.restore();
}
