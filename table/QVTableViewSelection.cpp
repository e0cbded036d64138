// The selection commands of a table of the pair. Two kinds of selection:
// whole columns (the column selection, which the titles select) and cells
// (rectangles). The commands keep the rules of the pair:
// - selecting columns clears the cell selections of both tables;
// - selecting cells or rows clears the column selection of both tables, so
//   that the two kinds never stand together;
// - whatever concerns both tables is applied to the partner explicitly, in
//   its own column indices;
// - the delegate hears of each table whose selection changed.
#include "table/QVTableHeaderView.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "table/QVTableViewDelegate.h"

#include <algorithm>

namespace {

// Raises a table's drawing switch for a scope and puts the former back.
class DrawingSuspended
{
public:
    explicit DrawingSuspended(QVTableView &table) : mTable(table), mSaved(table.setDrawingDisable(true)) {}
    ~DrawingSuspended() { mTable.setDrawingDisable(mSaved); }

private:
    QVTableView &mTable;
    bool mSaved;
};

} // namespace

void QVTableView::tellSelectionDidChange()
{
    if (mDelegate)
        mDelegate->tableViewSelectionDidChange(*this);
    emit selectionDidChange();
}

void QVTableView::setSelectedColumns(QList<qint32> columns)
{
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    columns.removeIf([this](qint32 c) { return c < 0 || c >= numberOfColumns(); });
    // Two empty lists are equal without a comparison: Qt's compares their
    // buffers, and an empty list may have none.
    if ((columns.isEmpty() && mSelectedColumns.isEmpty()) || columns == mSelectedColumns)
        return;
    mSelectedColumns = std::move(columns);
    tellSelectionDidChange();
}

void QVTableView::selectRowIndexes(const QList<qint32> &rows, bool extend)
{
    qvDeselectAllColumns();
    if (QVTableView *other = partner())
        other->qvDeselectAllColumns();
    if (!extend) {
        removeAllSelections();
        if (QVTableView *other = partner())
            other->removeAllSelections();
        displaySelections();
    }
    QList<qint32> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // All rows at once: whole rows only meet along their columns, so merging
    // them together gives what adding them one by one gives.
    std::vector<QVTableSelectionPtr> added;
    added.reserve(size_t(sorted.size()));
    for (qint32 row : sorted)
        if (numberOfColumns() > 0)
            added.push_back(std::make_shared<QVTableSelection>(QRect(0, row, numberOfColumns(), 1)));
    mTableSelections.addSelections(added);
    setNeedsDisplay();
    if (QVTableView *other = partner())
        other->setNeedsDisplay();
    tellSelectionDidChange();
}

void QVTableView::selectColumnIndexes(const QList<qint32> &columns, bool extend)
{
    removeAllSelections();
    if (QVTableView *other = partner())
        other->removeAllSelections();
    {
        DrawingSuspended suspended(*this);
        setSelectedColumns(extend ? mSelectedColumns + columns : columns);
    }
    setNeedsDisplay();
    if (QVTableView *other = partner())
        other->setNeedsDisplay();
}

void QVTableView::deselectColumn(qint32 column)
{
    displaySelections();
    QList<qint32> columns = mSelectedColumns;
    columns.removeAll(column);
    setSelectedColumns(columns);
    if (emptySelection()) {
        setNeedsDisplay();
        if (QVTableView *other = partner())
            other->setNeedsDisplay();
    }
    mHeaderView->update();
    if (QVTableView *other = partner())
        other->mHeaderView->update();
}

void QVTableView::deselectAll()
{
    const bool hadColumns = !mSelectedColumns.isEmpty();
    {
        DrawingSuspended suspended(*this);
        setSelectedColumns({});
    }
    if (hadColumns) {
        setNeedsDisplay();
        if (QVTableView *other = partner())
            other->setNeedsDisplay();
    }
}

void QVTableView::selectAll()
{
    QVTableView *other = partner();
    const bool columns = !mSelectedColumns.isEmpty();
    {
        DrawingSuspended suspended(*this);
        deselectAll();
        removeAllSelections();
        if (other) {
            other->deselectAll();
            other->removeAllSelections();
        }
    }
    if (columns) {
        QList<qint32> all;
        for (qint32 c = 0; c < numberOfColumns(); ++c)
            all << c;
        selectColumnIndexes(all, false);
        return;
    }
    const qint32 rows = numberOfRows();
    mTableSelections.addSelection(QRect(0, 0, numberOfColumns(), rows));
    displaySelectionsRect(QRectF());
    tellSelectionDidChange();
    if (other && other->numberOfColumns() > 0) {
        // As tall as this table: the two show the same rows.
        other->mTableSelections.addSelection(QRect(0, 0, other->numberOfColumns(), rows));
        other->displaySelectionsRect(QRectF());
        other->tellSelectionDidChange();
    }
}

bool QVTableView::isRowSelected(qint32) const
{
    return false;
}

bool QVTableView::isColumnSelected(qint32 column) const
{
    return !mDrawing && mSelectedColumns.contains(column);
}

void QVTableView::qvDeselectAllColumns()
{
    if (mSelectedColumns.isEmpty())
        return;
    if (tableStyle().unselectedTint)
        setNeedsDisplay();
    for (qint32 column : QList<qint32>(mSelectedColumns))
        deselectColumn(column);
}

void QVTableView::qvSelectColumn(qint32 column)
{
    // The column alone over the pair: the other table keeps nothing.
    QVTableView *other = partner();
    const bool otherEmpty =
        !other || (other->selectedColumnIndexes().isEmpty() && other->tableSelections().isEmpty());
    if (mSelectedColumns == QList<qint32>{column} && otherEmpty)
        return;
    deselectAll();
    removeAllSelections();
    for (QVTableView *each : {lockPartner(), other})
        if (each && each != this) {
            each->deselectAll();
            each->removeAllSelections();
        }
    selectColumnIndexes({column}, false);
    scrollColumnToVisible(column);
    setNeedsDisplay();
    if (QVTableView *other = partner())
        other->setNeedsDisplay();
}

void QVTableView::qvSelectAllColumns()
{
    {
        DrawingSuspended suspended(*this);
        deselectAll();
        removeAllSelections();
    }
    QList<qint32> all;
    for (qint32 c = 0; c < numberOfColumns(); ++c)
        all << c;
    selectColumnIndexes(all, false);
}

void QVTableView::setTableSelections(const QVTableSelections &selections)
{
    mTableSelections.removeAllSelections();
    std::vector<QVTableSelectionPtr> copies;
    copies.reserve(size_t(selections.count()));
    for (const QVTableSelectionPtr &selection : selections.selections())
        copies.push_back(selection->mutableCopy());
    mTableSelections.addSelections(copies);
    if (!mTableSelections.isEmpty()) {
        DrawingSuspended suspended(*this);
        setSelectedColumns({});
        if (QVTableView *other = partner()) {
            DrawingSuspended otherSuspended(*other);
            other->setSelectedColumns({});
        }
    }
}

void QVTableView::removeAllSelections()
{
    if (mTableSelections.isEmpty())
        return;
    const QRectF area = tableSelectionsRect();
    mTableSelections.removeAllSelections();
    if (area.isEmpty())
        return;
    const bool saved = setDrawingDisable(false);
    setNeedsDisplayInRect(area);
    setDrawingDisable(saved);
}

bool QVTableView::emptySelection() const
{
    if (!mSelectedColumns.isEmpty() || !mTableSelections.isEmpty())
        return false;
    const QVTableView *other = partner();
    if (!other)
        return true;
    return other->mSelectedColumns.isEmpty() && other->mTableSelections.isEmpty();
}

QVTableSelections QVTableView::tableSelectionsFromSelectedColumns() const
{
    QVTableSelections selections;
    const qint32 rows = numberOfRows();
    for (qint32 column : mSelectedColumns)
        selections.addSelection(QRect(column, 0, 1, rows));
    return selections;
}

bool QVTableView::qvDrawBackgroundColumnSelection() const
{
    const QVTableView *other = partner();
    return !mSelectedColumns.isEmpty() || (other && !other->mSelectedColumns.isEmpty());
}
