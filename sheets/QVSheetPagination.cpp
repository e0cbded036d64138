#include "sheets/QVSheetPagination.h"

#include "model/QVBreaks.h"
#include "model/QVList.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableRowGeometry.h"
#include "table/QVTableView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Heights are sums of floats scaled by a float: a row that fits exactly
// must not be pushed to the next page by rounding.
constexpr double kTolerance = 1e-6;

double sum(const std::vector<double> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

} // namespace

float QVSheetPaginationMetrics::scaleFactor() const
{
    using L = QVLabelListLayout;
    if ((listParameters & L::kSizeMask) == L::kSizeFixed)
        return 1;
    double total = sum(columnWidths);
    if (listParameters & L::kAnchorMask)
        total += sum(anchoredColumnWidths);
    return total > 0 ? float(blockSize.width() / total) : 1.0f;
}

std::vector<quint32> QVSheetPaginationMetrics::pageBreakRowsOfList(const QVList &list)
{
    std::vector<quint32> rows;
    const QVBreaks *breaks = list.currentBreaks().get();
    if (!breaks || breaks->breaksNumber() == 0)
        return rows;
    const QVIntegerArray &displayed = list.currentRows();
    const qint32 *entries = displayed.constData();
    const quint32 count = displayed.numberOfItems();
    for (quint32 r = 0; r < count; ++r) {
        if (entries[r] >= 0)
            continue;
        const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entries[r])));
        if (line && line->breakMask() == QVBreakLine::PageBreak)
            rows.push_back(r);
    }
    return rows;
}

QVSheetPaginationMetrics QVSheetPaginationMetrics::fromTables(const QVTableView &main,
                                                              const QVTableView *locked, const QVList &list,
                                                              const QSizeF &blockSize, quint32 listParameters)
{
    QVSheetPaginationMetrics metrics;
    metrics.blockSize = blockSize;
    metrics.listParameters = listParameters;
    for (const auto &column : main.tableColumns())
        metrics.columnWidths.push_back(column->width());
    if (locked)
        for (const auto &column : locked->tableColumns())
            metrics.anchoredColumnWidths.push_back(column->width());
    metrics.columnSpacing = main.intercellSpacing().width();
    metrics.rowSpacing = main.intercellSpacing().height();
    metrics.headerHeight = main.headerHeight();
    if (const QVTableDataSource *source = main.dataSource();
        source && source->numberOfRowsInTableView(main) > 0)
        metrics.rows = &source->rowGeometryOfTableView(main);
    metrics.pageBreakRows = pageBreakRowsOfList(list);
    return metrics;
}

QVSheetPagination QVSheetPagination::paginate(const QVSheetPaginationMetrics &metrics)
{
    using L = QVLabelListLayout;
    QVSheetPagination result;
    result.mListParameters = metrics.listParameters;
    const quint32 total = metrics.rows ? metrics.rows->numberOfRows() : 0;
    const double W = metrics.blockSize.width();
    const double H = metrics.blockSize.height();
    if (total == 0 || !(W > 0) || !(H > 0))
        return result;

    const quint32 P = metrics.listParameters;
    const quint32 headerMode = P & L::kHeaderMask;
    const quint32 anchorMode = P & L::kAnchorMask;
    const float s = metrics.scaleFactor();
    result.mScaleFactor = s;

    // --- column slices
    std::vector<qint32> &slices = result.mSliceColumns;
    if ((P & L::kSizeMask) != L::kSizeFixed) {
        slices.push_back(qint32(metrics.columnWidths.size()));
    } else {
        double available = W;
        // The locked columns stand at the left of every slice with their
        // spacing, as the block places them.
        if (anchorMode != 0)
            for (double w : metrics.anchoredColumnWidths)
                available -= w + metrics.columnSpacing;
        double remaining = available;
        qint32 count = 0;
        for (double w : metrics.columnWidths) {
            if (w > remaining) {
                // Even a slice without a scrolling column counts (a first
                // column wider than the block): its pages show the locked
                // columns, and the pages after it keep their numbers.
                slices.push_back(count);
                remaining = available;
                count = 0;
            }
            remaining -= w + metrics.columnSpacing;
            ++count;
        }
        if (count > 0)
            slices.push_back(count);
    }
    if (slices.empty())
        return result;

    // --- row bands
    const QVTableRowGeometry &rows = *metrics.rows;
    const double h = metrics.headerHeight * s;
    const double v = metrics.rowSpacing * s;
    const double equalPitch = rows.rowHeight() * s + v;
    const auto &breaks = metrics.pageBreakRows;
    auto nextBreak = std::lower_bound(breaks.begin(), breaks.end(), 0u);
    const auto breakRow = [&]() { return nextBreak != breaks.end() ? *nextBreak : total; };

    std::vector<QVLabelListPageRect> &pages = result.mPages;
    // Room for the pages the rows at the table's height would make: a long
    // list then writes its pages once, rather than into ever larger fresh
    // copies.
    if (equalPitch > 0 && H > equalPitch) {
        const double perPage = std::floor(H / equalPitch);
        const double bands = std::ceil(double(total) / perPage) + double(breaks.size()) + 1;
        pages.reserve(size_t(std::min(bands, double(kMaximumPages))) * slices.size());
    }
    quint64 pageCount = 0;
    double remaining = 0;
    qint32 first = 0;
    qint32 placed = 0;
    quint32 k = 0;
    // The rows of their own height at or after k start at ownIndex; k only
    // grows, so the walk keeps its place in them.
    size_t ownIndex = 0;
    const size_t ownCount = rows.numberOfOwnHeights();
    const auto startPage = [&]() {
        remaining = H;
        if ((headerMode == L::kHeaderFirstPage && pageCount == 0) || headerMode == L::kHeaderAllPages)
            remaining -= h;
    };
    const auto closePage = [&]() {
        qint32 column = 0;
        for (qint32 count : slices) {
            pages.push_back(QVLabelListPageRect{column, first, count, placed});
            column += count;
        }
        pageCount += slices.size();
        placed = 0;
        startPage();
    };
    const auto place = [&](quint32 count) {
        if (placed == 0)
            first = qint32(k);
        placed += qint32(count);
        k += count;
    };

    startPage();
    while (k < total && pageCount <= kMaximumPages) {
        if (k == breakRow()) {
            ++nextBreak;
            if (placed > 0) {
                ++k;
                closePage();
            } else {
                ++k;
            }
            continue;
        }
        while (ownIndex < ownCount && rows.ownHeightRowAt(ownIndex) < k)
            ++ownIndex;
        const quint32 own = ownIndex < ownCount ? rows.ownHeightRowAt(ownIndex) : rows.numberOfRows();
        if (own == k) {
            const double pitch = rows.ownHeightAt(ownIndex) * s + v;
            if (pitch <= remaining + kTolerance) {
                remaining -= pitch;
                place(1);
            } else if (placed > 0) {
                closePage();
            } else {
                // Taller than an empty page: alone, cut at the bottom.
                place(1);
                closePage();
            }
            continue;
        }
        // A run of rows at the table's row height, up to the next row of
        // its own height or the next page break.
        const quint32 end = std::min({own, breakRow(), total});
        const quint32 run = end - k;
        quint64 fit = run;
        if (equalPitch > 0)
            fit = std::min<quint64>(
                run, quint64(std::max(0.0, std::floor((remaining + kTolerance) / equalPitch))));
        if (fit == run) {
            remaining -= double(run) * equalPitch;
            place(run);
        } else if (fit > 0) {
            place(quint32(fit));
            closePage();
        } else if (placed > 0) {
            closePage();
        } else {
            place(1);
            closePage();
        }
    }
    if (placed > 0 && pageCount <= kMaximumPages)
        closePage();
    return result;
}

std::optional<QVLabelListPageRect> QVSheetPagination::pageRect(quint32 index) const
{
    if (index == 0 || index > mPages.size())
        return std::nullopt;
    return mPages[index - 1];
}

bool QVSheetPagination::showsAnchoredColumns(quint32 index) const
{
    const quint32 mode = mListParameters & QVLabelListLayout::kAnchorMask;
    if (mode == QVLabelListLayout::kAnchorNever)
        return false;
    if (mode == QVLabelListLayout::kAnchorFirstPage)
        return slicesPerBand() <= 1 || index % slicesPerBand() == 1;
    return true;
}

quint32 QVSheetPagination::checkedIndex(quint32 requested) const
{
    if (mPages.empty())
        return 0;
    return std::clamp<quint32>(requested, 1, pageNumber());
}
