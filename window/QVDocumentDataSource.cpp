#include "window/QVDocumentDataSource.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVTableSelections.h"
#include "table/QVTableColumn.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"

#include <QPointer>

QVDocumentDataSource::QVDocumentDataSource(QVListDocument &document, QVListTableLayout &layout,
                                           QVTablePair &tables)
    : QVListTableDataSource(document.list(), layout), mListDocument(document), mTables(tables),
      mMain(tables.mainTable()), mLocked(tables.lockedTable())
{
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
    const quint32 displayedRow = quint32(row) + table.rowDelta();
    const quint32 location = mTables.location(table, index);
    // A docked editor holding unconfirmed changes commits the value once they
    // are confirmed: into the same record and column, found again by their
    // identity, or nowhere when they are gone.
    if (mEditorGate) {
        const QVList &list = mListDocument.list();
        const qint32 storedRow =
            displayedRow < list.numberOfDisplayedRows() ? list.currentRows().intAtLocation(displayedRow) : -1;
        const QString identifier = list.identifierOfColumnAtIndex(location);
        QVListDocument *document = &mListDocument;
        const bool now = mEditorGate([document, storedRow, identifier, value] {
            const QVList &l = document->list();
            const qint32 at = storedRow >= 0 ? l.whereIsDisplayedRecordedRow(storedRow) : -1;
            const quint32 column = l.indexOfColumnWithIdentifier(identifier);
            if (at >= 0 && column != kQVNotFound)
                document->commitCellValue(quint32(at), column, value);
        });
        if (!now)
            return false;
    }
    // The headless document commits it, recomputes what depends on the cell
    // and announces what changed; the window repaints from that.
    return mListDocument.commitCellValue(displayedRow, location, value);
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
        const qint32 shift = qint32(mTables.location(*view, 0));
        for (const QVTableSelectionPtr &cells : view->tableSelections().selections())
            selection.cells.append(cells->cells().translated(shift, 0));
        for (qint32 column : view->selectedColumnIndexes())
            selection.columns.append(column + shift);
    }
    // The same selection again (a click on what is selected, the end of a
    // click the editor held back) tells nothing: the editors keep what is
    // typed in them.
    if (selection == mListDocument.selection())
        return;
    // The docked editor may hold a change made for the selection shown (a
    // formula typed for the column): it is asked first, and the tables show
    // the document's selection again until it lets the new one come.
    if (mEditorGate) {
        QPointer<QVDocumentDataSource> self(this);
        if (!mEditorGate([self, selection] {
                if (self)
                    self->applyDocumentSelection(selection);
            })) {
            showSelectionInTables(mListDocument.selection());
            return;
        }
    }
    mListDocument.setSelection(selection);
    emit selectionChosen();
    emit selectionDidChange();
}

void QVDocumentDataSource::applyDocumentSelection(const QVDocumentSelection &selection)
{
    showSelectionInTables(selection);
    mListDocument.setSelection(selection);
    emit selectionDidChange();
}

void QVDocumentDataSource::showSelectionInTables(const QVDocumentSelection &selection)
{
    mApplying = true;
    for (QVTableView *view : {&mLocked, &mMain}) {
        const qint32 first = qint32(mTables.location(*view, 0));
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
            if (mTables.tableColumnOfLocation(quint32(column)).first == view)
                columns.append(column - first);
        if (!columns.isEmpty())
            view->selectColumnIndexes(columns, false);
        else
            // A selection naming no column of this table leaves none selected
            // in it: a step that deselects everything takes a clicked column
            // header's selection away too.
            view->qvDeselectAllColumns();
        view->setNeedsDisplay();
    }
    mApplying = false;
}
