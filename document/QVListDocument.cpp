#include "document/QVListDocument.h"

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVTotals.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/QVContaining.h"

namespace {
constexpr quint32 kOrderFlags = QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber;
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

QString localized(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key));
}

// The compiled formula of a column, or null.
const QVRelation *compiledRelationOf(const QVColumn &column)
{
    const auto *relation = dynamic_cast<const QVRelation *>(column.relation().get());
    return relation && relation->type() == QVColumnFormula::kCompiled && relation->expression() ? relation
                                                                                                : nullptr;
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
    QVRowPipelineOptions options = mRowOptions;
    options.afterRowsInstalled = [this, reloadRelations](QVList &) {
        evaluateRelationsOnUpdateTableViewRows(reloadRelations);
        adjustTotals();
    };
    options.afterBreaksInserted = [this](QVList &) { adjustBreaks(); };
    rebuildDisplayedRows(*mList, std::move(options));
}

void QVListDocument::updateTableView(bool reloadRelations)
{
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
    compileRelation(*installed, *mList, column);
    QVRelationPtr present = std::dynamic_pointer_cast<QVRelation>(column->relation());
    if (!present)
        present = std::make_shared<QVRelation>();

    const auto install = [&] {
        if (installed->type() == QVColumnFormula::kNoFormula)
            column->setRelation(installed); // every stored value stays
        else
            mList->setRelationOfColumnAtIndex(installed, change->location);
    };
    if (mUndoManager->isUndoing()) {
        install();
        if (change->content)
            column->changeContenu(change->content->mutableCopy());
        change->content.reset();
    } else {
        if (present->type() == QVColumnFormula::kNoFormula)
            change->content =
                column->contenu() ? std::shared_ptr<QVContaining>(column->contenu()->mutableCopy()) : nullptr;
        install();
    }
    change->relation = present;

    mUndoManager->registerUndo([this, change] { commitRelationChange(change); }, this);
    mUndoManager->setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("changement de formule")));

    if (installed->type() != QVColumnFormula::kNoFormula) {
        // Every stored row, hidden or not, in stored order, before sorting
        // and searching read the new values.
        mList->setCurrentRows(mList->sortListUsingPattern(mList->emptySortPattern().get()));
        updateTableViewColumns();
        evaluateRelationsForColumn(*column);
        evaluateRelationsOnCommitRelationColumn(*column);
    }
    updateTableView(true);
}

void QVListDocument::computeTotalForColumn(QVColumn &column)
{
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    QVariant total;
    if (totalType == QVColumnPattern::TotalFormula) {
        if (const QVRelation *relation = compiledRelationOf(column)) {
            const QVListFormulaColumns view(*mList);
            total = relation->expression()->evaluateTotalInListForType(view, column.type());
        }
    } else {
        total = QVTotals::totalOfColumnOverDisplayedRows(*mList, column, totalType);
    }
    column.setTotal(total);
}

void QVListDocument::adjustTotals()
{
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            computeTotalForColumn(*column);
    // A formula total column that is not in the order has no total.
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
            column->setTotal(QVariant());
    for (const QVRelationPtr &relation : mOrder.relations())
        if (const QVColumnPtr column = relation->column())
            if (QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
                computeTotalForColumn(*column);
}

void QVListDocument::computeBreaksForColumn(QVColumn &column)
{
    if (!mList->hasComputedBreaks())
        return;
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    if (totalType != QVColumnPattern::TotalFormula) {
        QVTotals::storeBreakValuesOfColumn(*mList, column, totalType);
        return;
    }
    const QVBreaksPtr &breaks = mList->currentBreaks();
    const QVRelation *relation = compiledRelationOf(column);
    const QVListFormulaColumns view(*mList);
    const int handle = view.columnHandle(&column);
    const QVIntegerArray &rows = mList->currentRows();
    qint32 dataRowsAbove = 0;
    for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
        const qint32 entry = rows.intAtLocation(i);
        if (entry >= 0) {
            ++dataRowsAbove;
            continue;
        }
        const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
        if (!line || !line->showsValues())
            continue;
        QVariant value;
        if (relation && handle != QVFormulaColumns::kNoColumn) {
            // A break row sees the number of the data row that follows it.
            relation->expression()->setEvaluationRowNumber(dataRowsAbove + 1);
            value = relation->expression()->evaluateRowInListInColumn(qint32(i), view, handle);
        }
        line->setBreakValueForColumn(value, column.identifier());
    }
}

void QVListDocument::adjustBreaks()
{
    if (!mList->hasComputedBreaks())
        return;
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            computeBreaksForColumn(*column);
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula &&
            !compiledRelationOf(*column))
            computeBreaksForColumn(*column);
    for (const QVRelationPtr &relation : mOrder.relations())
        if (const QVColumnPtr column = relation->column())
            if (QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
                computeBreaksForColumn(*column);
}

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
    mList->cellValueFromDictionary(*record);
    mUndoManager->registerUndo([this, record] { applyCellEdit(record); }, this);
    mUndoManager->setActionName(localized("saisie"));

    quint32 row = kQVNotFound;
    mList->cellLocationFromDictionary(*record, &row, nullptr);
    if (row == kQVNotFound || !record->column)
        return; // not displayed: no displayed formula, total or break reads it
    QVColumn &column = *record->column;
    computeTotalForColumn(column);
    computeBreaksForColumn(column);
    for (const QVRelationPtr &relation :
         evaluateRelationsOnCommitCellValueAtRowForColumn(qint32(row), column))
        if (const QVColumnPtr formulaColumn = relation->column()) {
            computeTotalForColumn(*formulaColumn);
            computeBreaksForColumn(*formulaColumn);
        }
}

void QVListDocument::commitUseSort(std::shared_ptr<QVSortPattern> sort)
{
    const std::shared_ptr<QVSortPattern> old = mList->currentSort();
    mList->setCurrentSort(sort);
    mList->setCurrentSortDirty(true);
    mList->setCurrentTaskDirty(true);
    const std::shared_ptr<QVSortPattern> &installed = mList->currentSort();
    if (!old || !installed || !old->isEqual(*installed)) {
        mUndoManager->registerUndo([this, old] { commitUseSort(old); }, this);
        mUndoManager->setActionName(localized("changement de tri"));
    }
    updateTableViewRows(true);
}

void QVListDocument::commitUseSearch(std::shared_ptr<QVSearchPattern> search)
{
    const std::shared_ptr<QVSearchPattern> old = mList->currentSearch();
    mList->setCurrentSearch(search);
    mList->setCurrentSearchDirty(true);
    mList->setCurrentTaskDirty(true);
    if (old != mList->currentSearch()) {
        mUndoManager->registerUndo([this, old] { commitUseSearch(old); }, this);
        mUndoManager->setActionName(localized("changement de recherche"));
    }
    updateTableViewRows(true);
}

bool QVListDocument::commitAddBreak(quint32 displayedRow, quint32 mask)
{
    const bool oneBit = mask == QVBreakLine::Subtotal || mask == QVBreakLine::RunningSum ||
                        mask == QVBreakLine::EmptyLine || mask == QVBreakLine::PageBreak;
    if (!oneBit || displayedRow > mList->currentRows().numberOfItems())
        return false;
    if (!mList->currentBreaks())
        mList->setCurrentBreaks(std::make_shared<QVBreaks>());
    QVBreaks &breaks = *mList->currentBreaks();
    const qint32 entry = -qint32(breaks.breaksNumber() + 1);
    // A hand-made line records its own row code as its position.
    breaks.addBreakLine(quint32(entry), mask, 0, 0, 0, QString());
    const bool totals = mask == QVBreakLine::Subtotal || mask == QVBreakLine::RunningSum;
    placeBreakRow(true, displayedRow, entry, mList->hasComputedBreaks() || totals,
                  breaks.breakLineAtPosition(breaks.breaksNumber()));
    return true;
}

bool QVListDocument::commitDeleteBreak(quint32 displayedRow)
{
    if (displayedRow >= mList->currentRows().numberOfItems())
        return false;
    const qint32 entry = mList->currentRows().intAtLocation(displayedRow);
    if (entry >= 0)
        return false;
    placeBreakRow(false, displayedRow, entry, mList->hasComputedBreaks(), nullptr);
    return true;
}

void QVListDocument::placeBreakRow(bool insert, quint32 displayedRow, qint32 entry, bool computedBreaks,
                                   const QVBreakLinePtr &added)
{
    const bool before = mList->hasComputedBreaks();
    if (added && mList->currentBreaks()) {
        QVBreaks &breaks = *mList->currentBreaks();
        std::vector<QVBreakLinePtr> lines = breaks.breaksLines();
        if (insert && lines.size() == size_t(-qint64(entry)) - 1)
            lines.push_back(added);
        else if (!insert && !lines.empty() && lines.back() == added)
            lines.pop_back();
        breaks.setBreaksLines(std::move(lines));
    }
    if (insert)
        mList->addBreakRow(displayedRow, entry);
    else
        mList->deleteBreakRow(displayedRow);
    mList->setHasComputedBreaks(computedBreaks);
    mUndoManager->registerUndo([this, insert, displayedRow, entry, before, added] {
        placeBreakRow(!insert, displayedRow, entry, before, added);
    }, this);
    evaluateRelationsOnAddDeleteBreaks();
    adjustBreaks();
}
