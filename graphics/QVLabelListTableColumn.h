#pragma once
// A column of a list block's table (QVLabelList): a copy of a column of
// the document's tables, with the width it had there (its source width)
// and the scale the block draws it at. Its data cell is a copy that no one
// edits, check boxes and scores drawn as printed; scaled, the cell and the
// title draw their texts at the scale.
//
// Break rows and the total row draw with cells the column makes per row
// (QVTableColumn::dataCellForRow) from the block's style, whose fonts the
// block has scaled.

#include "table/QVTableColumn.h"

#include <memory>

class QVLabelListTableColumn : public QVTableColumn
{
public:
    // A copy of `source`, at its width and scale 1.
    static std::unique_ptr<QVLabelListTableColumn> copyOfTableColumn(const QVTableColumn &source);

    // The width of the document's column it copies.
    qreal originalWidth() const { return mOriginalWidth; }
    void setOriginalWidth(qreal width) { mOriginalWidth = width; }

    float scaleFactor() const { return mScaleFactor; }
    // Scales the data cell's text and the title's font by `factor` (set
    // once, on a fresh copy); 1 changes nothing.
    void setScaleFactor(float factor);

private:
    qreal mOriginalWidth = 0;
    float mScaleFactor = 1;
};
