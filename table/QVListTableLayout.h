#pragma once
// How a list lays out in its pair of tables, from its current presentation
// and style: the table columns (which table, width, data cell by column
// kind, font, colour, alignment, formatter, total type, title), the common
// row height and text baseline, the grid's spacing, the locked pane's width,
// the baselines of the total, subtotal and running-sum rows, and the height
// of every row kind, built into the rows' geometry in one pass over the
// displayed rows.
//
// The window's document will own one per pair; it reads the list and
// writes only into the tables it is given.

#include "table/QVTableDataSource.h"
#include "table/QVTableRowGeometry.h"

#include <QFont>
#include <QSizeF>

class QVList;
class QVTableView;

class QVListTableLayout
{
public:
    explicit QVListTableLayout(const QVList &list) : mList(list) {}

    // Removes every column of both tables and makes one per visible
    // column: the leading run of locked columns to the locked table, the
    // others to the main table. Then updateTableViewColumns, without the
    // rows: the caller follows with computeRowsHeight and reloads the tables.
    void buildTableViewColumns(QVTableView &main, QVTableView &locked);
    // Sets every attribute of the existing columns and their cells from the
    // presentation and the style, the tables' row spacing and total row,
    // and the baselines; with `reload`, the rows' geometry as well.
    void updateTableViewColumns(QVTableView &main, QVTableView &locked, bool reload);
    // The sort marks of every title from the list's current sort, the
    // titles redrawn: a change of the sort alone leaves the rest as it is.
    void updateTableViewSortMarks(QVTableView &main, QVTableView &locked);
    // The rows' geometry from the list's displayed rows (and the total row).
    void computeRowsHeight();
    // For a preview that keeps its own copy of the style: the total,
    // subtotal and running-sum kinds without an extra height get one
    // stored in `list` (the list laid out): what an older absolute height
    // adds to the computed height, else 0. The rows are then as high as
    // before. Call after the columns are built; true when something was
    // stored (the columns' baselines then need updateTableViewColumns).
    bool storeSpecialRowEases(QVList &list);

    // The height of one displayed row (the total row after the last), in
    // whole pixels.
    double computeRowHeight(quint32 displayedRow) const;
    double computedTotalHeight() const;
    double computedSousTotalHeight() const;
    double computedCumulHeight() const;
    double computedLigneVideHeight() const;

    const QVTableRowGeometry &rowGeometry() const { return mRowGeometry; }
    // The row height and the common baseline of data rows.
    double rowHeight() const { return mRowHeight; }
    float baseLine() const { return mBaseLine; }
    // The vertical and the horizontal grid thickness, each 1 to 10.
    QSizeF intercellSpacing() const { return mSpacing; }
    const QVTableSpecialBaseLines &specialBaseLines() const { return mBaseLines; }
    float totalBaseLine() const { return mBaseLines.total; }
    float sousTotalBaseLine() const { return mBaseLines.subtotal; }
    float cumulBaseLine() const { return mBaseLines.cumul; }
    // The list's width of a column the grid shows `width` wide: the grid
    // adds what a vertical line thicker than one point takes.
    double columnWidthOfTableWidth(double width) const;
    // The width of the locked pane; 0 without locked columns.
    double lockedWidth() const { return mLockedWidth; }
    // A column of the presentation shows a total.
    bool hasRowTotal() const { return mHasRowTotal; }
    // The table rows: the displayed rows, and the total row when shown
    // (none at all without displayed rows).
    quint32 numberOfRows() const;

private:
    // A kind of special row: its font, line and extra height.
    struct SpecialRow
    {
        QFont font;
        bool hasFont = false;
        int lineThickness = 0;
        double ease = 0;              // added to the computed height
        std::optional<double> height; // the older absolute height, when it wins
    };
    double exactRowHeight(quint32 displayedRow) const;
    SpecialRow specialRow(const char *kind) const;
    double computedHeight(const SpecialRow &row) const;
    double withEase(const SpecialRow &row) const;
    float specialBaseLine(const char *kind) const;
    QFont textFont() const;

    const QVList &mList;
    QVTableRowGeometry mRowGeometry;
    double mRowHeight = 17;
    float mBaseLine = 12;
    QSizeF mSpacing{1, 1};
    QVTableSpecialBaseLines mBaseLines;
    double mLockedWidth = 0;
    bool mHasRowTotal = false;
};
