/*
 * Keeps a column's width within its limits and chooses the cell that draws a given row. The choice
 * rests on what the table's data source says of the row: a data row gets the column's shared cell,
 * another row a fresh one built from that cell, the source's style and its baselines. The fresh
 * cell is not stored in the column.
 */
#include "table/QVTableColumn.h"

#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "table/QVCell.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/QVNumberFormatter.h"

#include <algorithm>

QVTableColumn::QVTableColumn(QVIdentifierPtr identifier) : mIdentifier(std::move(identifier))
{
    mDataCell = std::make_shared<QVCell>();
}

void QVTableColumn::setWidth(qreal width)
{
    // std::clamp needs an upper bound no lower than the lower one, so the minimum wins over a
    // smaller maximum: limits 40 and 30 give 40.
    mWidth = std::clamp(width, mMinWidth, std::max(mMinWidth, mMaxWidth));
}

void QVTableColumn::setMinWidth(qreal width)
{
    mMinWidth = std::max<qreal>(0, width);
    // Fits the present width to the new limit: raising the minimum to 120 widens a column of 100,
    // and lowering it again does not narrow it.
    setWidth(mWidth);
}

void QVTableColumn::setMaxWidth(qreal width)
{
    mMaxWidth = width;
    setWidth(mWidth);
}

QVDataCellPtr QVTableColumn::dataCellForRow(const QVTableView &table, qint32 row) const
{
    const QVTableDataSource *source = table.dataSource();
    if (row < 0 || !source || !mDataCell)
        return mDataCell;
    const QVTableRowInfo info = source->rowInfoOfTableView(table, row);
    if (info.kind == QVTableRowInfo::DataRow)
        return mDataCell;

    const QVTableStyle &style = source->tableStyleOfTableView(table);
    const QVTableSpecialBaseLines baseLines = source->specialBaseLinesOfTableView(table);
    // Stays null for a break row without a line or with a mask other than 1 or 2; the data cell's
    // colour and baseline then apply.
    const QVTableStyle::RowKind *overrides = nullptr;
    float baseLine = mDataCell->baseLine();
    if (info.kind == QVTableRowInfo::TotalRow) {
        overrides = &style.total;
        baseLine = baseLines.total;
    } else if (info.hasBreakLine && (info.breakMask == 1 || info.breakMask == 2)) {
        overrides = info.breakMask == 1 ? &style.subtotal : &style.cumul;
        baseLine = info.breakMask == 1 ? baseLines.subtotal : baseLines.cumul;
        // Outer groups are closed by taller rows: their text comes down
        // with them, 2 points per level of difference.
        if (info.deepestBreakLevel != 0 && info.deepestBreakLevel > info.breakLevel)
            baseLine = float(double(baseLine) + double(info.deepestBreakLevel - info.breakLevel) * 4 * 0.5);
    }

    auto cell = std::make_shared<QVCell>();
    cell->setAlignment(mDataCell->alignment());
    // A count is a number of rows in every column, not a duration, a date
    // or an amount.
    cell->setFormatter(mTotalType == QVColumnPattern::TotalCount
                           ? QVColumnFormatters::countFormatter()
                           : QVNumberFormatter::withDurationFractionDay(mDataCell->formatter(), true));
    const std::optional<QColor> color = overrides ? overrides->foreground : std::nullopt;
    cell->setTextColor(color ? *color : mDataCell->textColor());
    if (overrides && overrides->font)
        cell->setFont(*overrides->font);
    else
        cell->setFont(mDataCell->hasFont() ? mDataCell->font() : style.textFont);
    const int thickness = overrides ? overrides->overrideLineThickness : 0;
    // A thick line pushes the text down by its thickness beyond the first point: 3 adds 2, while 0
    // and 1 add nothing.
    cell->setBaseLine(thickness >= 2 ? baseLine + float(thickness - 1) : baseLine);
    cell->setEditable(false);
    return cell;
}
