/*
 * Converts between the selections of two side-by-side tables and one set in shared column numbers.
 * A move goes through join, then moved, then distribute: moved lets rectangles leave the table,
 * and distribute wraps or clips them and splits them again. The remaining functions read the
 * result: which whole rows are selected, where shifted columns land, and which kinds of row, hence
 * which style attributes, are concerned. Nothing is kept between calls.
 */
#include "document/QVListPreviewSelections.h"

#include "model/QVList.h"

#include <algorithm>
#include <set>

namespace QVListPreviewSelections {

QVTableSelections join(const TableSet &locked, qint32 lockedColumns, const TableSet &main)
{
    // A set left over from a table that has no columns is ignored.
    const QVTableSelections lockedSet = locked.hasColumns ? locked.selections : QVTableSelections();
    QVTableSelections mainSet = main.hasColumns ? main.selections : QVTableSelections();
    if (mainSet.isEmpty())
        return lockedSet;
    // Copies: the tables keep their own rectangles.
    QVTableSelections joined;
    // The shift is 0 when the locked table has no columns, whatever lockedColumns says. With two
    // locked columns, main column 3 becomes 5.
    for (const QVTableSelectionPtr &selection : mainSet.selections())
        joined.addSelection(selection->cells().translated(locked.hasColumns ? lockedColumns : 0, 0));
    std::vector<QVTableSelectionPtr> lockedCopies;
    for (const QVTableSelectionPtr &selection : lockedSet.selections())
        lockedCopies.push_back(std::make_shared<QVTableSelection>(selection->cells()));
    joined.addSelections(lockedCopies);
    return joined;
}

Split distribute(const QVTableSelections &global, qint32 lockedColumns, qint32 mainColumns, qint32 rows)
{
    Split split;
    const qint32 columns = lockedColumns + mainColumns;
    // Rectangles are held by value, so wrapping them leaves the global set untouched.
    std::vector<QRect> rects;
    for (const QVTableSelectionPtr &selection : global.selections())
        rects.push_back(selection->cells());
    const QRect bounds = global.cells();
    // A single column or row that left the table comes in again at the
    // other end.
    if (bounds.width() == 1 && columns > 0) {
        // Bounds one column wide mean that every rectangle is in that column, so all can be sent
        // to the same place and keep their rows. With 5 columns, -1 becomes 4 and 5 becomes 0.
        if (bounds.x() < 0)
            for (QRect &rect : rects)
                rect.moveLeft(columns - 1);
        else if (bounds.x() + bounds.width() - 1 > columns - 1)
            for (QRect &rect : rects)
                rect.moveLeft(0);
    }
    if (bounds.height() == 1 && rows > 0) {
        if (bounds.y() < 0)
            for (QRect &rect : rects)
                rect.moveTop(rows - 1);
        else if (bounds.y() + bounds.height() - 1 > rows - 1)
            for (QRect &rect : rects)
                rect.moveTop(0);
    }
    for (const QRect &rect : rects) {
        // 64-bit, so that adding a position and a size cannot overflow.
        qint64 x = rect.x();
        qint64 w = rect.width();
        qint64 y = rect.y();
        qint64 h = rect.height();
        // Clipped to the cells there are.
        if (x < 0) {
            // The part left of the table is cut off: x = -1 with w = 3 becomes x = 0 with w = 2.
            w += x;
            x = 0;
        }
        if (x + w > columns)
            w = columns - x;
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (y + h > rows)
            h = rows - y;
        // A rectangle wholly outside ends with no size: x = -3 with w = 2 gives w = -1.
        if (w <= 0 || h <= 0)
            continue;
        if (x + w <= lockedColumns) {
            split.locked.addSelection(QRect(int(x), int(y), int(w), int(h)));
        } else if (x >= lockedColumns) {
            split.main.addSelection(QRect(int(x - lockedColumns), int(y), int(w), int(h)));
        } else {
            // Straddles the boundary. With two locked columns, x = 1 and w = 3 give one column at
            // 1 in the locked table and two columns from 0 in the main one.
            split.locked.addSelection(QRect(int(x), int(y), int(lockedColumns - x), int(h)));
            split.main.addSelection(QRect(0, int(y), int(x + w - lockedColumns), int(h)));
        }
    }
    return split;
}

// Positions may turn negative or pass the end here; distribute deals with that.
QVTableSelections moved(const QVTableSelections &global, qint32 down, qint32 right)
{
    QVTableSelections result;
    std::vector<QVTableSelectionPtr> copies;
    for (const QVTableSelectionPtr &selection : global.selections())
        copies.push_back(std::make_shared<QVTableSelection>(selection->cells().translated(right, down)));
    // Moved together, they keep their arrangement: no merging.
    result.setSelections(copies);
    return result;
}

std::optional<QList<qint32>> selectedRows(const QVTableSelections &global, qint32 allColumns)
{
    if (global.isEmpty() || allColumns <= 0)
        return std::nullopt;
    // The set sorts the rows and drops duplicates: rectangles over rows 3 to 4 and 1 to 3 give 1,
    // 2, 3, 4.
    std::set<qint32> rows;
    for (const QVTableSelectionPtr &selection : global.selections()) {
        const QRect &cells = selection->cells();
        // Each rectangle must span the full width by itself. One that does not voids the whole
        // answer, even if others beside it complete the row.
        if (cells.x() != 0 || cells.width() != allColumns)
            return std::nullopt;
        for (qint32 row = cells.y(); row < cells.y() + cells.height(); ++row)
            rows.insert(row);
    }
    return QList<qint32>(rows.begin(), rows.end());
}

ColumnTargets columnTargets(const QList<qint32> &indexes, qint32 shift, qint32 lockedColumns,
                            qint32 mainColumns)
{
    ColumnTargets targets;
    const qint32 columns = lockedColumns + mainColumns;
    for (const qint32 index : indexes) {
        qint32 target = index + shift;
        if (target < 0 || target >= columns) {
            // A lone index wraps to 0 from either end, unlike distribute, which sends a leftward
            // exit to the last column. With 5 columns and a shift of 1, index 4 alone gives 0,
            // while 3 and 4 together give 4 and drop the other.
            if (indexes.size() == 1 && columns > 0)
                target = 0;
            else
                continue;
        }
        if (target < lockedColumns)
            targets.locked.append(target);
        else
            targets.main.append(target - lockedColumns);
    }
    return targets;
}

std::vector<RowKind> kindsOfRows(const QVList &list, bool hasRowTotal, const QList<qint32> &rows)
{
    std::vector<RowKind> kinds;
    const auto add = [&kinds](RowKind kind) {
        // A linear search keeps the order of first occurrence, and there are at most four kinds to
        // look through.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    };
    const QVIntegerArray &displayed = list.currentRows();
    const quint32 count = displayed.numberOfItems();
    for (const qint32 row : rows) {
        if (row < 0)
            continue;
        // Tested before the range check below, which would discard this row as past the end.
        if (hasRowTotal && quint32(row) == count) {
            add(RowKind::Total);
            continue;
        }
        if (quint32(row) >= count)
            continue;
        const qint32 entry = displayed.intAtLocation(quint32(row));
        if (entry >= 0) {
            add(RowKind::Data);
            continue;
        }
        const QVBreakLinePtr line = list.currentBreaks()
                                        ? list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)))
                                        : nullptr;
        if (line && line->breakMask() == QVBreakLine::Subtotal)
            add(RowKind::Subtotal);
        else if (line && line->breakMask() == QVBreakLine::RunningSum)
            add(RowKind::RunningSum);
    }
    return kinds;
}

// Data leaves the switch for the plain text attribute, which also serves a value outside the
// enumeration. The names are string literals, so the caller has nothing to free.
const char *switchAttribute(RowKind kind)
{
    switch (kind) {
    case RowKind::Subtotal:
        return "kQVListPatternAttributeSousTotalText";
    case RowKind::RunningSum:
        return "kQVListPatternAttributeCumulText";
    case RowKind::Total:
        return "kQVListPatternAttributeTotalText";
    case RowKind::Data:
        break;
    }
    return "kQVListPatternAttributeText";
}

// Each name is the one switchAttribute gives for the same kind with "Font" appended; a new kind
// needs a case in both.
const char *fontAttribute(RowKind kind)
{
    switch (kind) {
    case RowKind::Subtotal:
        return "kQVListPatternAttributeSousTotalTextFont";
    case RowKind::RunningSum:
        return "kQVListPatternAttributeCumulTextFont";
    case RowKind::Total:
        return "kQVListPatternAttributeTotalTextFont";
    case RowKind::Data:
        break;
    }
    return "kQVListPatternAttributeTextFont";
}

} // namespace QVListPreviewSelections
