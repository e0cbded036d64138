#pragma once
// What the Edit commands of the headless document share (clipboard, find and
// replace): writing many cells as one undoable step; not for its callers.
#include "document/QVListDocument.h"

#include <QRect>

#include <vector>

namespace QVListDocumentEdit {

// One cell to write: the column and the stored row, by identity.
struct CellWrite
{
    QVColumnPtr column;
    quint32 row = 0;
    QVariant value;
};

// Writes the cells as one step registered under the action key, which
// applying again undoes (the list's changed flag swaps with it). Meant to run
// inside a command group, whose refresh recomputes formulas, totals and
// break values once.
void commitCellWrites(QVListDocument &document, std::vector<CellWrite> writes, const char *actionKey);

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
