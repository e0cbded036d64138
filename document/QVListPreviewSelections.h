#pragma once
// The selections of a pair of tables (the list-style editor's two preview
// tables, and the list's own) taken as one, in global column coordinates:
// the locked table's columns first (0 to B - 1), then the scrolling
// table's (B + its own index); A is the scrolling table's column count.
// Headless: the window reads its tables' sets into these and puts the
// results back.

#include "model/QVTableSelections.h"

#include <QList>

#include <optional>
#include <vector>

class QVList;

namespace QVListPreviewSelections {

// One table's set, and whether the table has columns (a table without
// columns counts as having no selection).
struct TableSet
{
    QVTableSelections selections;
    bool hasColumns = false;
};

// The joined set: the scrolling table's rectangles shifted right by B, the
// locked table's added to them (merged).
QVTableSelections join(const TableSet &locked, qint32 lockedColumns, const TableSet &main);

// A global set put back into the two tables: wrapped when its bounding
// rectangle is one column wide (or one row high) and has left the table,
// clipped to the columns and rows there are, and split at column B.
struct Split
{
    QVTableSelections locked;
    QVTableSelections main;
};
Split distribute(const QVTableSelections &global, qint32 lockedColumns, qint32 mainColumns, qint32 rows);

// The joined set moved by n rows or columns; the caller puts it back.
QVTableSelections moved(const QVTableSelections &global, qint32 down, qint32 right);

// The selected rows: only when every rectangle spans all columns of both
// tables; their rows' union, ascending. Nothing otherwise.
std::optional<QList<qint32>> selectedRows(const QVTableSelections &global, qint32 allColumns);

// Whole columns selected by global index, each shifted: the indexes that
// go to the locked table and, as its own, to the scrolling table. An index
// at or beyond A + B (or negative) wraps to 0 when it is the only one, else
// is dropped.
struct ColumnTargets
{
    QList<qint32> locked;
    QList<qint32> main;
};
ColumnTargets columnTargets(const QList<qint32> &indexes, qint32 shift, qint32 lockedColumns,
                            qint32 mainColumns);

// Kinds of rows that have a font of their own in the style.
enum class RowKind
{
    Data,
    Subtotal,
    RunningSum,
    Total,
};
// The kinds among the given table rows of the preview list, in the order
// they first occur; `hasRowTotal`: the row after the displayed rows is the
// total row. Other break rows have no kind.
std::vector<RowKind> kindsOfRows(const QVList &list, bool hasRowTotal, const QList<qint32> &rows);
// The switch and font attributes of a kind.
const char *switchAttribute(RowKind kind);
const char *fontAttribute(RowKind kind);

} // namespace QVListPreviewSelections
