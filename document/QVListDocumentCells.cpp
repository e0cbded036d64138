// Cell values: the undoable edit of one data cell.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "platform/QVUndoManager.h"

bool QVListDocument::commitCellValue(quint32 displayedRow, quint32 visibleIndex, const QVariant &value)
{
    const QVIdentifierPtr identifier = mList->identifierForVisibleColumnAtIndex(visibleIndex);
    if (!identifier || !mList->shouldEditForIdentifierRow(*identifier, displayedRow))
        return false;
    const std::optional<QVList::CellEditRecord> record =
        mList->prepareToSetObjectValueForIdentifierRow(value, identifier, displayedRow);
    if (!record)
        return false;
    applyCellEdit(std::make_shared<QVList::CellEditRecord>(*record));
    return true;
}

void QVListDocument::applyCellEdit(const std::shared_ptr<QVList::CellEditRecord> &record)
{
    // Swaps the cell with the record's value: the record now undoes itself.
    // It names the cell by its column and stored row, wherever it shows now.
    mList->cellValueFromDictionary(*record);
    registerStep([this, record] { applyCellEdit(record); }, "changement de valeur");

    if (!record->column)
        return;
    QVColumn &column = *record->column;
    const QString name = column.identifier();
    quint32 row = kQVNotFound;
    mList->cellLocationFromDictionary(*record, &row, nullptr);
    if (row == kQVNotFound) {
        // Not displayed: no total, break value or order-dependent formula
        // reads it, but the formulas of its own row must be right when it
        // shows again.
        evaluateRelationsOnCommitCellValueAtStoredRowForColumn(record->location, column);
        return;
    }
    if (inCommandGroup()) {
        // The group recomputes formulas, totals and break values once.
        announce(QVDocumentChange::cells({name}, qint32(row), qint32(row)));
        return;
    }
    // Undone or redone, the cell that changed is the one selected, brought
    // into view, so that the person sees what Undo or Redo did.
    if (mUndoManager->isUndoing() || mUndoManager->isRedoing()) {
        quint32 visible = kQVNotFound;
        mList->cellLocationFromDictionary(*record, nullptr, &visible);
        if (visible != kQVNotFound) {
            QVDocumentSelection cell;
            cell.cells = {QRect(qint32(visible), qint32(row), 1, 1)};
            selectAndAnnounce(cell);
        }
    }
    refreshAfterCellEdit(column, row, record->location, record->value);
}
