/*
 * Finds where a row lies, and which row lies at a given y, by stepping from the nearest row with a
 * height of its own. setHeightOfRow fills three parallel vectors in one pass down the rows, which
 * leaves both rows and tops sorted. The queries binary search them and cross the ordinary rows in
 * between by a constant pitch, the row height plus the spacing. The total height is the top of the
 * row after the last, and rowAtY checks its own division against topOfRow.
 */
#include "table/QVTableRowGeometry.h"

#include <algorithm>
#include <cmath>

QVTableRowGeometry::QVTableRowGeometry(quint32 count, double rowHeight, double spacing)
    : mCount(count), mRowHeight(std::max(rowHeight, 0.0)), mSpacing(std::max(spacing, 0.0))
{
}

size_t QVTableRowGeometry::ownHeightsBefore(quint32 row) const
{
    return size_t(std::lower_bound(mRows.begin(), mRows.end(), row) - mRows.begin());
}

quint32 QVTableRowGeometry::nextOwnHeightRow(quint32 row) const
{
    const size_t e = ownHeightsBefore(row);
    return e < mRows.size() ? mRows[e] : mCount;
}

void QVTableRowGeometry::setHeightOfRow(quint32 row, double height)
{
    const bool inOrder = row < mCount && (mRows.empty() || row > mRows.back());
    Q_ASSERT(inOrder);
    if (!inOrder)
        return;
    height = std::max(height, 0.0);
    // Compared as floats because heights are stored as floats. A height equal to the common one is
    // left out, so the vectors hold just the rows that differ.
    if (float(height) == float(mRowHeight))
        return;
    // Rows come in order: the top follows from the last row of its own
    // height, without a search.
    const double pitch = mRowHeight + mSpacing;
    // With a row height of 17 and a spacing of 1, row 3 of height 30 starts at 3 * 18 = 54. If row
    // 5 is given next, it starts at 54 + 30 + 1 + 1 * 18 = 103.
    const double top = mRows.empty() ? double(row) * pitch
                                     : mTops.back() + double(mHeights.back()) + mSpacing +
                                           double(row - mRows.back() - 1) * pitch;
    mRows.push_back(row);
    mHeights.push_back(float(height));
    mTops.push_back(top);
}

void QVTableRowGeometry::reserve(size_t rows)
{
    mRows.reserve(rows);
    mHeights.reserve(rows);
    mTops.reserve(rows);
}

double QVTableRowGeometry::heightOfRow(quint32 row) const
{
    const auto found = std::lower_bound(mRows.begin(), mRows.end(), row);
    if (found != mRows.end() && *found == row)
        return mHeights[size_t(found - mRows.begin())];
    return mRowHeight;
}

double QVTableRowGeometry::topOfRow(quint32 row) const
{
    row = std::min(row, mCount);
    const double pitch = mRowHeight + mSpacing;
    const size_t before = ownHeightsBefore(row);
    if (before == 0)
        return double(row) * pitch;
    const size_t e = before - 1;
    return mTops[e] + double(mHeights[e]) + mSpacing + double(row - mRows[e] - 1) * pitch;
}

qint32 QVTableRowGeometry::rowAtY(double y) const
{
    // The negated test also turns away a NaN, which y < 0 would let through.
    if (mCount == 0 || !(y >= 0) || y >= totalHeight())
        return -1;
    const double pitch = mRowHeight + mSpacing;
    // The last row of its own height that starts at or above y.
    const size_t after = size_t(std::upper_bound(mTops.begin(), mTops.end(), y) - mTops.begin());
    quint32 first = 0; // the first row of the run of ordinary rows holding y
    double start = 0;  // its top
    if (after > 0) {
        const size_t e = after - 1;
        const double end = mTops[e] + double(mHeights[e]) + mSpacing;
        if (y < end)
            return qint32(mRows[e]);
        first = mRows[e] + 1;
        start = end;
    }
    // If row 3 starts at 54 and ends at 85 with its spacing, y = 90 gives first = 4 and floor(5 /
    // 18) = 0, hence row 4. The test on the pitch avoids a division by zero when rows have neither
    // height nor spacing.
    quint32 row = first + (pitch > 0 ? quint32(std::floor((y - start) / pitch)) : 0);
    row = std::min(row, mCount - 1);
    // Rounding of fractional heights: settle on the row whose span holds y.
    while (row > first && topOfRow(row) > y)
        --row;
    while (row + 1 < mCount && topOfRow(row + 1) <= y)
        ++row;
    return qint32(row);
}

std::pair<qint32, qint32> QVTableRowGeometry::rowsInRange(double top, double bottom) const
{
    const double total = totalHeight();
    if (mCount == 0 || !(bottom > top) || bottom <= 0 || top >= total)
        return {0, 0};
    const qint32 first = top <= 0 ? 0 : rowAtY(top);
    qint32 last = bottom >= total ? qint32(mCount) - 1 : rowAtY(bottom);
    // The bottom is exclusive. At a pitch of 18, a range from 0 to 36 finds row 2 starting exactly
    // at 36; it is dropped, and rows 0 and 1 remain.
    if (last > first && topOfRow(quint32(last)) >= bottom)
        --last;
    return {first, last - first + 1};
}

size_t QVTableRowGeometry::memoryBytes() const
{
    return sizeof(*this) + mRows.capacity() * sizeof(quint32) + mHeights.capacity() * sizeof(float) +
           mTops.capacity() * sizeof(double);
}
