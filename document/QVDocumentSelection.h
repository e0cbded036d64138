#pragma once
// The selection of the document's grid, as one grid: columns are document
// columns (the locked table's first, then the main table's), rows are
// displayed rows (break rows and the total row included, as the tables show
// them).
//
// The window's two tables keep the selection the user makes and report every
// change here; commands read it to know what they act on, undo steps save it
// before a change and give it back when the change is undone, and a command
// that selects what it made announces a Selection change, which the window
// applies to its tables.
#include <QList>
#include <QPoint>
#include <QRect>

#include <algorithm>

struct QVDocumentSelection
{
    // Rectangles of selected cells (x, width: document columns; y, height:
    // displayed rows), in the order they were made.
    QList<QRect> cells;
    // Whole selected columns, ascending.
    QList<int> columns;

    bool isEmpty() const { return cells.isEmpty() && columns.isEmpty(); }
    bool operator==(const QVDocumentSelection &) const = default;

    // The selected rows as rectangles over the whole grid of `columnCount`
    // columns, top first, when the cell rectangles together cover every column
    // of each row they touch; empty otherwise (nothing selected included).
    // The two tables report their parts of a row apart, so no single
    // rectangle need span the grid.
    QList<QRect> wholeRowRects(int columnCount) const;
    // The displayed rows of those rectangles, ascending.
    QList<int> selectedRows(int columnCount) const
    {
        QList<int> rows;
        for (const QRect &rect : wholeRowRects(columnCount))
            for (int row = rect.top(); row <= rect.bottom(); ++row)
                rows.append(row);
        return rows;
    }
    // The one selected cell (x = column, y = row), or an invalid point.
    QPoint singleCell() const
    {
        if (columns.isEmpty() && cells.size() == 1 && cells.first().width() == 1 &&
            cells.first().height() == 1)
            return cells.first().topLeft();
        return {-1, -1};
    }
    // The smallest rectangle holding every cell rectangle (empty when none).
    QRect bounds() const
    {
        QRect united;
        for (const QRect &rect : cells)
            united = united.isNull() ? rect : united.united(rect);
        return united;
    }
};
