/*
 * Turns a column of the document's tables into one a list block can draw with. copyOfTableColumn()
 * takes over the widths, title and totals and gives the copy a data cell of its own, so the
 * printing settings stay off the source's cell. setScaleFactor() comes second, because it changes
 * the cell and title font already in place.
 */
#include "graphics/QVLabelListTableColumn.h"

#include "table/QVTableButtonCell.h"

#include <cmath>

std::unique_ptr<QVLabelListTableColumn> QVLabelListTableColumn::copyOfTableColumn(const QVTableColumn &source)
{
    auto column = std::make_unique<QVLabelListTableColumn>();
    column->setIdentifier(source.identifier());
    // A column cut to the width left on the page may be narrower than any
    // column of the list.
    column->setMinWidth(0);
    column->setMaxWidth(source.maxWidth());
    column->setWidth(source.width());
    column->setOriginalWidth(source.width());
    column->setTitle(source.title());
    column->setTitleFont(source.titleFont());
    column->setTitleAlignment(source.titleAlignment());
    column->setTotalType(source.totalType());
    column->setDataEntryAssist(source.dataEntryAssist());
    // The printed page shows no sort marks.
    column->setSortOrder(0);
    column->setSortRank(0);
    if (const QVDataCellPtr &cell = source.dataCell()) {
        QVDataCellPtr copy = cell->copy();
        copy->setEditable(false);
        if (auto *button = dynamic_cast<QVTableButtonCell *>(copy.get()))
            button->setPrinting(true);
        column->setDataCell(std::move(copy));
    } else {
        column->setDataCell(nullptr);
    }
    return column;
}

void QVLabelListTableColumn::setScaleFactor(float factor)
{
    mScaleFactor = factor;
    // The remaining steps would multiply sizes, so a factor that is zero, negative or not finite
    // leaves them alone.
    if (factor == 1 || factor <= 0 || !std::isfinite(factor))
        return;
    if (dataCell())
        dataCell()->setScaleFactor(factor);
    // A QFont holds its size in pixels or in points, and the unset one reads as -1. Pixel sizes
    // are whole numbers: 9 at 0.5 gives 4.5, rounded to 5, and never less than 1.
    QFont font = titleFont();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * double(factor)))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * double(factor));
    setTitleFont(font);
}
