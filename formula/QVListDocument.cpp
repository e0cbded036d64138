/*
 * Keeps the formula columns of a list computed as cells, rows and formulas change. mOrder holds
 * the formulas in the order they are to run; updateTableViewColumns rebuilds it, and the evaluate
 * methods other than evaluateRelationsForColumn walk it, choosing formulas by their flags or by
 * the columns they depend on. A formula edit goes from commitUseColumnRelation to
 * commitRelationChange, which installs it, registers its undo and recomputes.
 */
#include "formula/QVListDocument.h"

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/QVContaining.h"

namespace {
// Formulas whose result depends on where a row stands, so adding, deleting or reordering rows can
// change it although no cell was edited.
constexpr quint32 kOrderFlags = QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber;
// A sentinel that evaluateSelected compares as a whole: a mask test alone would leave out formulas
// whose flags are 0.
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

bool dependsOn(const QVRelation &relation, const QString &identifier)
{
    const auto &levelN = relation.columnsIdentifiersLevelN();
    return levelN && levelN->contains(identifier);
}
} // namespace

QVListDocument::QVListDocument() : QVListDocument(std::make_shared<QVList>()) {}

QVListDocument::QVListDocument(std::shared_ptr<QVList> list)
    : mList(std::move(list)), mUndoManager(std::make_unique<QVUndoManager>())
{
}

QVListDocument::~QVListDocument() = default;

void QVListDocument::updateTableViewColumns()
{
    mOrder.rebuildInList(*mList);
}

void QVListDocument::updateTableViewRows(bool reloadRelations)
{
    // A copy, so the callback is set for this rebuild only and mRowOptions stays as it was.
    QVRowPipelineOptions options = mRowOptions;
    options.afterRowsInstalled = [this, reloadRelations](QVList &) {
        evaluateRelationsOnUpdateTableViewRows(reloadRelations);
    };
    rebuildDisplayedRows(*mList, std::move(options));
}

void QVListDocument::updateTableView(bool reloadRelations)
{
    // The order comes first because the row rebuild evaluates formulas through its callback, which
    // walks mOrder.
    updateTableViewColumns();
    updateTableViewRows(reloadRelations);
}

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
    // Formulas that read today's date are recomputed either way, place-dependent ones only when
    // `all` is true.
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
        // After an edit in row 3 of 10, an ordinary formula runs for row 3 alone, while one with
        // an order flag runs for rows 3 to 9, since each row below may build on the one above.
        // Rows above the edit keep their values.
        const qint32 end = (relation->flags() & kOrderFlags) ? count : row + 1;
        QVRecomputation::evaluateRelationInRange(*mList, view, *relation, row, end);
        recomputed.push_back(relation);
    }
    return recomputed;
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
    change->location = location;
    change->relation = relation;
    commitRelationChange(change);
}

void QVListDocument::commitRelationChange(const std::shared_ptr<RelationChange> &change)
{
    const QVColumnPtr column = mList->columnAtIndex(change->location);
    if (!column)
        return;
    const QVRelationPtr installed = change->relation;
    // Compiled again on each pass, undo and redo included, so the tree fits the list's columns as
    // they are now.
    compileRelation(*installed, *mList, column);
    QVRelationPtr present = std::dynamic_pointer_cast<QVRelation>(column->relation());
    // Undo needs a relation to put back, so a column without one gets an empty one.
    if (!present)
        present = std::make_shared<QVRelation>();

    const auto install = [&] {
        if (installed->type() == QVColumnFormula::kNoFormula)
            column->setRelation(installed); // every stored value stays
        else
            mList->setRelationOfColumnAtIndex(installed, change->location);
    };
    // The saved cells go back after install(), so they end up as the column's contents. The copy
    // is then dropped, as a redo takes its own below.
    if (mUndoManager->isUndoing()) {
        install();
        if (change->content)
            column->changeContenu(change->content->mutableCopy());
        change->content.reset();
    } else {
        // Values of a column without a formula can't be recomputed, so they are copied before
        // install(). Those of a formula column are not kept, since its formula produces them
        // again.
        if (present->type() == QVColumnFormula::kNoFormula)
            change->content =
                column->contenu() ? std::shared_ptr<QVContaining>(column->contenu()->mutableCopy()) : nullptr;
        install();
    }
    // The swap lets one function serve both ways: after going from formula A to B the change holds
    // A, and the next run installs A and holds B.
    change->relation = present;

    mUndoManager->registerUndo([this, change] { commitRelationChange(change); }, this);
    mUndoManager->setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("changement de formule")));

    if (installed->type() != QVColumnFormula::kNoFormula) {
        // Every stored row, hidden or not, in stored order, before sorting
        // and searching read the new values.
        mList->setCurrentRows(mList->sortListUsingPattern(mList->emptySortPattern().get()));
        // mOrder predates the new formula, so it is rebuilt before dependents are picked from it.
        // The column itself is computed first because they read it.
        updateTableViewColumns();
        evaluateRelationsForColumn(*column);
        evaluateRelationsOnCommitRelationColumn(*column);
    }
    // The values were just computed in stored order; passing true recomputes those that depend on
    // a row's place once the displayed rows are installed.
    updateTableView(true);
}
