#pragma once
// What the Edit commands of the headless document share (clipboard, find and
// replace): writing many cells as one undoable step; not for its callers.
#include "document/QVListDocument.h"

#include "model/QVColumn.h"

#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class QVProgress;

namespace QVListDocumentEdit {

// One cell to write: the column and the stored row, by identity.
struct CellWrite
{
    QVColumnPtr column;
    quint32 row = 0;
    QVariant value;
};

// The cells of one column to write, by stored row.
struct ColumnWrites
{
    QVColumnPtr column;
    std::vector<quint32> rows;            // ascending, without repeats
    std::unique_ptr<QVContaining> values; // one a row, of the column's kind
    // The column's cells with the values written, worked out ahead; once
    // written `whole`, the column's other cells (what applying installs
    // next), and no values.
    std::optional<QVColumn::Cells> prepared;
    bool whole = false;
};

// The places in `rows` (stored rows, any order; those from `count` on left
// out) of each row once, by ascending row; a row found again keeps its last
// place. Sorted for a few rows, through a table a row for many.
std::vector<size_t> placesByRow(const std::vector<quint32> &rows, quint32 count);
// The rows themselves so: ascending, each once, none from `count` on.
std::vector<quint32> rowsByRow(std::vector<quint32> rows, quint32 count);
// Whether the rows are so already (a list shown in its stored order).
bool rowsAreByRow(const std::vector<quint32> &rows, quint32 count);
// One column's writes from cells in any order (values[k] for rows[k]), or
// of one value in every cell.
ColumnWrites columnWritesOfCells(const QVColumnPtr &column, const std::vector<quint32> &rows,
                                 std::vector<QVariant> values);
ColumnWrites columnWritesOfValue(const QVColumnPtr &column, const std::vector<quint32> &rows,
                                 const QVariant &value);
// The writes grouped by column, in the order of each column's first write;
// a cell written twice takes its last value.
std::vector<ColumnWrites> columnWritesOf(std::vector<CellWrite> writes);
// Works out each column's cells with its values written (reading the list
// only, so on any thread), the columns side by side; a column of a few
// rows is left to be written one cell at a time. Each column made is told
// to the progress as steps as many as its rows (the caller counts them in
// the total). False once it is cancelled.
bool prepareColumnWrites(std::vector<ColumnWrites> &columns, QVProgress *progress = nullptr);
// Tells the steps left of a job that found less to do than it counted;
// false when it is cancelled (at its last step too).
bool finishProgress(QVProgress *progress);
// Writes each column's values (what is not prepared is worked out first),
// keeping in their place what the cells held: applying it again undoes it.
void applyColumnWrites(std::vector<ColumnWrites> &columns);

// Writes the cells as one step registered under the action key, which
// applying again undoes (the list's changed flag swaps with it). Meant to run
// inside a command group, whose refresh recomputes formulas, totals and
// break values once.
void commitCellWrites(QVListDocument &document, std::vector<CellWrite> writes, const char *actionKey);
void commitColumnWrites(QVListDocument &document, std::vector<ColumnWrites> columns, const char *actionKey);

// A group's refresh after cells were written: every formula over the
// displayed rows, totals and break values.
std::function<void()> refreshAfterWrites(QVListDocument &document);

// The document's selection as rectangles of the grid, whole selected columns
// as columns of every grid row.
std::vector<QRect> selectionRects(const QVListDocument &document);

// The first rectangle's smallest column at or right of `from` selected in
// the row, or -1.
qint32 firstSelectedInRow(const std::vector<QRect> &rects, qint32 row, qint32 from, qint32 columns);

} // namespace QVListDocumentEdit
