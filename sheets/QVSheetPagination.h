#pragma once
// How the sheet viewer cuts the list into pages of a record sheet: the
// scrolling columns into slices as wide as the list block, the displayed
// rows into bands as tall as it, every band and slice one page, numbered
// band by band and, within a band, slice by slice from the left.
//
// Pagination is a pure function of the table's metrics (QVSheetPaginationMetrics):
// the widths of the locked and the scrolling columns, the grid's spacing,
// the title strip's height, the rows' geometry, the rows that are page
// breaks. Rows that share the table's row height are crossed a whole run at
// a time, so a long list of equal rows costs a step per page, not per row.
// Each page is kept as four numbers (first column, first row, columns,
// rows).
//
// Rules beyond the plain cut:
// - A page-break row shows on no page; the page before it ends above it,
//   the next starts below it. Two in a row, or one at either end, make no
//   empty page.
// - A row taller than an empty page goes alone on its page and is cut at
//   the block's bottom; pagination always ends and no page is left empty.
// - In fixed widths, a first column wider than the block makes no empty
//   slice unless locked columns are shown beside it (the slice then shows
//   them alone); a wider column further on gets a slice of its own.

#include "graphics/QVLabelListLayout.h"

#include <QSizeF>

#include <optional>
#include <vector>

class QVList;
class QVTableRowGeometry;
class QVTableView;

struct QVSheetPaginationMetrics
{
    // The list block's size, in points of the page.
    QSizeF blockSize;
    // The block's list parameters (QVLabelListLayout's nibbles).
    quint32 listParameters = QVLabelListLayout::kDefaultListParameters;
    // The scrolling (main table's) and the locked columns' widths, in order.
    std::vector<double> columnWidths;
    std::vector<double> anchoredColumnWidths;
    // The grid's spacing between columns and below rows, and the height of
    // the title strip, all unscaled.
    double columnSpacing = 1;
    double rowSpacing = 1;
    double headerHeight = 0;
    // The table's rows (the displayed rows, then the total row when shown);
    // not owned. None: no rows.
    const QVTableRowGeometry *rows = nullptr;
    // The rows that are page breaks, ascending; never the total row.
    std::vector<quint32> pageBreakRows;

    // The scale the block draws at: 1 in fixed widths; to fit, the block's
    // width over the columns' widths (the locked ones too when shown).
    float scaleFactor() const;

    // The metrics of a document's pair of tables, for a block of that size
    // and those parameters. The page breaks are read from the list's
    // displayed rows and current breaks.
    static QVSheetPaginationMetrics fromTables(const QVTableView &main, const QVTableView *locked,
                                               const QVList &list, const QSizeF &blockSize,
                                               quint32 listParameters);
    // The displayed rows that are page-break rows, ascending.
    static std::vector<quint32> pageBreakRowsOfList(const QVList &list);
};

class QVSheetPagination
{
public:
    // No row is placed once the pages exceed this count.
    static constexpr quint64 kMaximumPages = 100000000;

    // No page.
    QVSheetPagination() = default;
    static QVSheetPagination paginate(const QVSheetPaginationMetrics &metrics);

    quint32 pageNumber() const { return quint32(mPages.size()); }
    // The number of column slices (pages per band) and the scrolling
    // columns each slice holds, from the left.
    quint32 slicesPerBand() const { return quint32(mSliceColumns.size()); }
    const std::vector<qint32> &sliceColumns() const { return mSliceColumns; }
    float scaleFactor() const { return mScaleFactor; }
    quint32 listParameters() const { return mListParameters; }
    const std::vector<QVLabelListPageRect> &pages() const { return mPages; }

    // Page `index`, counted from 1; none outside the pages.
    std::optional<QVLabelListPageRect> pageRect(quint32 index) const;
    // Whether page `index` shows the locked columns: on every page, on the
    // first slice of each band, or never, by the anchor nibble.
    bool showsAnchoredColumns(quint32 index) const;
    // A requested page made valid: 0 gives 1, past the end gives the last,
    // 0 when there is no page.
    quint32 checkedIndex(quint32 requested) const;

private:
    std::vector<QVLabelListPageRect> mPages;
    std::vector<qint32> mSliceColumns;
    float mScaleFactor = 1;
    quint32 mListParameters = QVLabelListLayout::kDefaultListParameters;
};
