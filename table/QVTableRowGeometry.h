#pragma once
// The vertical geometry of a table's rows: where each row starts and how
// tall it is, for rows of different heights.
//
// Most rows of a list share the table's row height; break rows and the
// total row differ. Only the rows that differ are stored (row, height and
// the top of the row), so a list of a million data rows costs nothing per
// row and a row's place is found by a binary search among the rows that
// differ. Every row's rectangle is as tall as its height plus the spacing
// below it (the horizontal grid line), and rows follow one another without
// gaps.

#include <QtGlobal>

#include <utility>
#include <vector>

class QVTableRowGeometry
{
public:
    QVTableRowGeometry() = default;
    // `count` rows of `rowHeight`, each followed by `spacing`.
    QVTableRowGeometry(quint32 count, double rowHeight, double spacing);

    // Gives a row its own height. Rows are given in increasing order, in
    // the one pass that builds the geometry; a row given again, or out of
    // order, is ignored (and asserted in debug builds).
    void setHeightOfRow(quint32 row, double height);
    // Room for that many rows of their own height.
    void reserve(size_t rows);

    quint32 numberOfRows() const { return mCount; }
    double rowHeight() const { return mRowHeight; }
    double spacing() const { return mSpacing; }
    // The height of a row without its spacing; the table's row height for
    // a row out of range.
    double heightOfRow(quint32 row) const;
    // Where the row starts (the end of the rows for `numberOfRows()`).
    double topOfRow(quint32 row) const;
    // The height of the row's rectangle: its height and the spacing.
    double pitchOfRow(quint32 row) const { return heightOfRow(row) + mSpacing; }
    // The bottom of the last row.
    double totalHeight() const { return topOfRow(mCount); }

    // The row whose rectangle holds y (top inclusive, bottom exclusive); -1
    // above the first row or below the last.
    qint32 rowAtY(double y) const;
    // The rows whose rectangles meet [top, bottom): the first and how many.
    std::pair<qint32, qint32> rowsInRange(double top, double bottom) const;

    // The rows that differ.
    quint32 numberOfOwnHeights() const { return quint32(mRows.size()); }
    // The first row at or after `row` that has a height of its own;
    // numberOfRows() when none does. Between two such rows every row is as
    // tall as the table's row height, so a walk over the rows can cross
    // the run in one step.
    quint32 nextOwnHeightRow(quint32 row) const;
    // The i-th row of its own height (i < numberOfOwnHeights()) and that
    // height: a walk that goes down the rows once keeps its place in them
    // rather than searching for it at every step.
    quint32 ownHeightRowAt(size_t i) const { return mRows[i]; }
    double ownHeightAt(size_t i) const { return mHeights[i]; }
    // Bytes held, for the memory benchmark.
    size_t memoryBytes() const;

private:
    // The number of rows that differ before `row`.
    size_t ownHeightsBefore(quint32 row) const;

    quint32 mCount = 0;
    double mRowHeight = 0;
    double mSpacing = 0;
    std::vector<quint32> mRows;  // rows that differ, increasing
    std::vector<float> mHeights; // their heights
    std::vector<double> mTops;   // their tops
};
