// Formulas: the recomputation entry points, and the undoable change of a
// column's formula.
#include "document/QVListDocument.h"

#include "document/QVListDocumentSupport.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVContaining.h"

using QVListDocumentSupport::dependsOn;
using QVListDocumentSupport::kOrderFlags;

namespace {
constexpr quint32 kAllFlags = 0xFFFFFFFFu;

// Blank text is no formula, whatever the compiler makes of it.
void compileRelation(QVRelation &relation, const QVList &list, const QVColumnPtr &column)
{
    if (relation.formule().trimmed().isEmpty()) {
        relation.setColumn(column);
        relation.setExpression(nullptr);
        relation.setColumnsIdentifiers({});
        relation.setType(QVColumnFormula::kNoFormula);
        return;
    }
    relation.compileExpressionInColumn(list, column);
}
} // namespace

// The formula a column is to hold, the cells that go with it when it is no
// formula (a data column's own, kept while it computes), and the rows the
// change rebuilt. Applying it swaps all three with the column's.
struct QVListDocument::RelationChange
{
    QString identifier;
    QVRelationPtr relation;
    std::shared_ptr<QVContaining> content;
    RowsChange rows;
};

void QVListDocument::evaluateSelected(quint32 flagsMask, qint32 first, qint32 end)
{
    const QVListFormulaColumns view(*mList);
    for (const QVRelationPtr &relation : mOrder.relations())
        if (flagsMask == kAllFlags || (relation->flags() & flagsMask))
            QVRecomputation::evaluateRelationInRange(*mList, view, *relation, first, end);
}

void QVListDocument::evaluateRelations()
{
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    if (count > 0)
        evaluateRelationsInRange(0, count);
}

void QVListDocument::evaluateRelationsInRange(qint32 first, qint32 end)
{
    evaluateSelected(kAllFlags, first, end);
}

void QVListDocument::evaluateRelationsOnAddRow(qint32 row)
{
    evaluateSelected(kAllFlags, row, row + 1);
}

void QVListDocument::evaluateRelationsOnAddDeleteRows()
{
    if (overDataRows([this] { evaluateRelationsOnAddDeleteRows(); }))
        return;
    evaluateSelected(kOrderFlags, 0, qint32(mList->currentRows().numberOfItems()));
}

void QVListDocument::evaluateRelationsOnAddDeleteBreaks()
{
    evaluateRelationsOnAddDeleteRows();
}

void QVListDocument::evaluateRelationsOnPasteCommitCellValue()
{
    evaluateRelationsOnAddDeleteRows();
}

bool QVListDocument::evaluateRelationsOnUpdateTableViewRows(bool all)
{
    bool overKept = false;
    if (overDataRows([&] { overKept = evaluateRelationsOnUpdateTableViewRows(all); }))
        return overKept;
    const quint32 mask = all ? kOrderFlags | QVColumnFormula::kReadsToday : QVColumnFormula::kReadsToday;
    const QVListFormulaColumns view(*mList);
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    bool evaluated = false;
    for (const QVRelationPtr &relation : mOrder.relations()) {
        if (!(relation->flags() & mask))
            continue;
        if (relation->expression())
            evaluated = true;
        QVRecomputation::evaluateRelationInRange(*mList, view, *relation, 0, count);
    }
    return evaluated;
}

void QVListDocument::evaluateRelationsOnCommitRelationColumn(const QVColumn &column)
{
    const QVListFormulaColumns view(*mList);
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    for (const QVRelationPtr &relation : mOrder.relations())
        if (dependsOn(*relation, column.identifier()))
            QVRecomputation::evaluateRelationInRange(*mList, view, *relation, 0, count);
}

void QVListDocument::evaluateRelationsForColumn(const QVColumn &column)
{
    const auto relation = std::dynamic_pointer_cast<QVRelation>(column.relation());
    if (!relation)
        return;
    const QVListFormulaColumns view(*mList);
    QVRecomputation::evaluateRelationInRange(*mList, view, *relation, 0,
                                             qint32(mList->currentRows().numberOfItems()));
}

std::vector<QVRelationPtr>
QVListDocument::evaluateRelationsOnCommitCellValueAtRowForColumn(qint32 row, const QVColumn &column)
{
    std::vector<QVRelationPtr> recomputed;
    const QVListFormulaColumns view(*mList);
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    for (const QVRelationPtr &relation : mOrder.relations()) {
        if (!dependsOn(*relation, column.identifier()))
            continue;
        const qint32 end = (relation->flags() & kOrderFlags) ? count : row + 1;
        QVRecomputation::evaluateRelationInRange(*mList, view, *relation, row, end);
        recomputed.push_back(relation);
    }
    return recomputed;
}

void QVListDocument::evaluateRelationsOnCommitCellValueAtStoredRowForColumn(quint32 storedRow,
                                                                            const QVColumn &column)
{
    if (storedRow >= mList->numberOfRecordedRows())
        return;
    QVIntegerArray alone;
    alone.appendInt(qint32(storedRow));
    withDisplayedRows(std::move(alone), [&] {
        const QVListFormulaColumns view(*mList);
        for (const QVRelationPtr &relation : mOrder.relations())
            if (!(relation->flags() & kOrderFlags) && dependsOn(*relation, column.identifier()))
                QVRecomputation::evaluateRelationInRange(*mList, view, *relation, 0, 1);
    });
}

void QVListDocument::commitUseColumnRelation(quint32 location, const QVRelationPtr &relation)
{
    const QVColumnPtr column = mList->columnAtIndex(location);
    if (!column || !relation)
        return;
    compileRelation(*relation, *mList, column);
    const auto present = std::dynamic_pointer_cast<QVRelation>(column->relation());
    const bool presentNone = !present || present->type() == QVColumnFormula::kNoFormula;
    // No formula onto a column without one: nothing to do and nothing to undo.
    if (presentNone && relation->type() == QVColumnFormula::kNoFormula)
        return;
    auto change = std::make_shared<RelationChange>();
    change->identifier = column->identifier();
    change->relation = relation;
    applyRelationChange(change);
}

void QVListDocument::applyRelationChange(const std::shared_ptr<RelationChange> &change)
{
    const QVColumnPtr column = mList->columnWithIdentifier(change->identifier);
    if (!column)
        return;
    // Null when the column had no formula object: undoing gives it none
    // again, so the list is the one from before.
    const QVRelationPtr installed = change->relation;
    if (installed)
        compileRelation(*installed, *mList, column);
    const QVRelationPtr present = std::dynamic_pointer_cast<QVRelation>(column->relation());
    const bool presentNone = !present || present->type() == QVColumnFormula::kNoFormula;
    const bool computes = installed && installed->type() != QVColumnFormula::kNoFormula;

    // A data column's cells go with its lack of formula, to come back when
    // the formula goes.
    std::shared_ptr<QVContaining> presentContent;
    if (presentNone && computes && column->contenu())
        presentContent = std::shared_ptr<QVContaining>(column->contenu()->mutableCopy());
    // A formula taken away leaves no results behind to pass for typed data:
    // the column is emptied, unless its own data come back.
    const bool emptied = !presentNone && !computes && !change->content;
    column->setRelation(installed);
    if (change->content)
        column->changeContenu(change->content->mutableCopy());
    change->relation = present;
    change->content = std::move(presentContent);
    registerStep([this, change] { applyRelationChange(change); }, "changement de formule");
    announce(QVDocumentChange::of(QVDocumentChange::Columns, {column->identifier()}));

    updateTableViewColumns();
    // Every stored row, shown or not, in stored order: the column's new
    // values, then those of the formulas reading it, before sorting and
    // searching read them.
    withDisplayedRows(mList->sortListUsingPattern(nullptr), [&] {
        if (emptied || (installed && installed->type() == QVColumnFormula::kCompileError)) {
            // A formula that does not compile leaves its cells empty, as one
            // taken away does.
            const QVariant empty = column->emptyValue();
            column->beginAppendingRows();
            for (quint32 r = 0; r < column->nombre(); ++r)
                column->setObjectValueAtLocation(empty, r);
            column->endAppendingRows();
        } else if (computes) {
            evaluateRelationsForColumn(*column);
        }
        evaluateRelationsOnCommitRelationColumn(*column);
    });
    relayRows(std::shared_ptr<RowsChange>(change, &change->rows));
}
