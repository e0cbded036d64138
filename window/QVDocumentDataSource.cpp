#include "window/QVDocumentDataSource.h"

#include "document/QVListDocument.h"
#include "model/QVColumnPattern.h"
#include "model/QVIdentifier.h"
#include "model/QVTableSelections.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"

QVDocumentDataSource::QVDocumentDataSource(QVListDocument &document, QVListTableLayout &layout,
                                           QVTableView &main, QVTableView &locked)
    : QVListTableDataSource(document.list(), layout), mListDocument(document), mMain(main), mLocked(locked)
{
}

qint32 QVDocumentDataSource::displayIndex(const QVTableView &table, qint32 column) const
{
    return &table == &mMain ? column + mLocked.numberOfColumns() : column;
}

bool QVDocumentDataSource::tableViewSetObjectValueForTableColumnRow(QVTableView &table,
                                                                    const QVTableColumn &column, qint32 row,
                                                                    const QVariant &value)
{
    if (!shouldEditTableColumnRow(table, column, row))
        return false;
    qint32 index = -1;
    for (qint32 c = 0; c < table.numberOfColumns(); ++c)
        if (table.tableColumnAt(c) == &column)
            index = c;
    if (index < 0)
        return false;
    // The headless document commits it, recomputes what depends on the cell
    // and announces what changed; the window repaints from that.
    return mListDocument.commitCellValue(quint32(row) + table.rowDelta(), quint32(displayIndex(table, index)),
                                         value);
}

bool QVDocumentDataSource::tableViewShouldEditTableColumnRow(const QVTableView &table,
                                                             const QVTableColumn &column, int row) const
{
    return shouldEditTableColumnRow(table, column, row);
}

void QVDocumentDataSource::tableViewSelectionDidChange(QVTableView &table)
{
    Q_UNUSED(table);
    if (mApplying)
        return;
    QVDocumentSelection selection;
    for (QVTableView *view : {&mLocked, &mMain}) {
        const qint32 shift = displayIndex(*view, 0);
        for (const QVTableSelectionPtr &cells : view->tableSelections().selections())
            selection.cells.append(cells->cells().translated(shift, 0));
        for (qint32 column : view->selectedColumnIndexes())
            selection.columns.append(column + shift);
    }
    mListDocument.setSelection(selection);
    if (selection.columns.size() != 1)
        mSelectedColumnIdentifier.clear();
}

void QVDocumentDataSource::applyDocumentSelection(const QVDocumentSelection &selection)
{
    mApplying = true;
    const qint32 lockedCount = mLocked.numberOfColumns();
    for (QVTableView *view : {&mLocked, &mMain}) {
        const qint32 first = displayIndex(*view, 0);
        const QRect band(first, 0, view->numberOfColumns(), std::numeric_limits<int>::max());
        // Merged once for all the rectangles: a selection of 100,000 rows
        // must not merge 100,000 times.
        std::vector<QVTableSelectionPtr> parts;
        parts.reserve(size_t(selection.cells.size()));
        for (const QRect &rect : selection.cells) {
            const QRect part = rect.intersected(band);
            if (!part.isEmpty())
                parts.push_back(std::make_shared<QVTableSelection>(part.translated(-first, 0)));
        }
        QVTableSelections cells;
        cells.addSelections(parts);
        view->setTableSelections(cells);
        QList<qint32> columns;
        for (int column : selection.columns)
            if ((view == &mLocked) == (column < lockedCount))
                columns.append(column - first);
        if (!columns.isEmpty())
            view->selectColumnIndexes(columns, false);
        view->setNeedsDisplay();
    }
    mApplying = false;
    mListDocument.setSelection(selection);
}

void QVDocumentDataSource::tableViewDidClickTableColumn(QVTableView &table, qint32 column, bool alone)
{
    const qint32 index = displayIndex(table, column);
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn)
        return;
    table.qvSelectColumn(column);
    emit columnClicked(index);
    const QString identifier = tableColumn->identifier() && tableColumn->identifier()->pattern()
                                   ? tableColumn->identifier()->pattern()->identifier()
                                   : QString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A second click on the same column within two seconds sorts by it;
    // `alone` (Alt held) sorts by it alone, at any time.
    if (!identifier.isEmpty() && identifier == mSelectedColumnIdentifier &&
        (alone || mSelectedColumnDate.msecsTo(now) <= 2000) && mListDocument.endEditing()) {
        mListDocument.commitUseSort(
            mListDocument.list().sortPatternUsingColumnInCompleCurrentPatten(quint32(index), !alone));
        mSelectedColumnIdentifier.clear();
        return;
    }
    mSelectedColumnIdentifier = identifier;
    mSelectedColumnDate = now;
}

void QVDocumentDataSource::tableViewColumnDidMove(QVTableView &table, qint32 oldColumn, qint32 newColumn)
{
    emit columnMoved(displayIndex(table, oldColumn), displayIndex(table, newColumn));
}

void QVDocumentDataSource::tableViewColumnDidResize(QVTableView &table, qint32 column, double oldWidth)
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (tableColumn)
        emit columnResized(displayIndex(table, column), oldWidth, tableColumn->width());
}
