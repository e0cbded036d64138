/*
 * Compiles the formulas of a list's columns and sorts the compiled ones so that each follows the
 * formulas it depends on. A rebuild collects the relations and hands them to the ordering step,
 * which can also run alone on relations already held. That step first refreshes the level-N
 * identifiers and only then sorts, because the sort decides by those identifiers.
 */
#include "formula/QVFormulaOrder.h"

#include "formula/QVListFormulaColumns.h"
#include "model/QVList.h"

#include <algorithm>

namespace {

void compileColumnInto(const QVList &list, const QVColumnPtr &column, std::vector<QVRelationPtr> &order)
{
    if (!column)
        return;
    auto relation = std::dynamic_pointer_cast<QVRelation>(column->relation());
    if (!relation || relation->formule().trimmed().isEmpty()) // blank text is no formula
        return;
    relation->compileExpressionInColumn(list, column);
    // The type is read after compiling, so a formula that did not compile is left out of the
    // order.
    if (relation->type() == QVColumnFormula::kCompiled)
        order.push_back(relation);
}

bool dependsOnOtherOf(const QVRelation &relation, const std::vector<QVRelationPtr> &rest)
{
    const auto &levelN = relation.columnsIdentifiersLevelN();
    if (!levelN)
        return false;
    for (const QVRelationPtr &other : rest) {
        // A relation never counts as its own dependency, otherwise it could not leave the rest.
        if (other.get() == &relation)
            continue;
        const QVColumnPtr column = other->column();
        if (column && levelN->contains(column->identifier()))
            return true;
    }
    return false;
}

} // namespace

void QVFormulaOrder::rebuildInList(const QVList &list)
{
    mRelations.clear();
    const quint32 visible = list.numberOfVisibleColumns();
    for (quint32 i = 0; i < visible; ++i)
        compileColumnInto(list, list.columnAtIndex(i), mRelations);
    if (visible < list.numberOfColumns()) {
        for (const QVColumnPtr &column : list.columns())
            if (!list.isColumnVisible(*column))
                compileColumnInto(list, column, mRelations);
    }
    adjustRelationsOrder(list);
}

void QVFormulaOrder::adjustRelationsOrder(const QVList &list)
{
    const QVListFormulaColumns view(list);
    for (const QVRelationPtr &relation : mRelations) {
        if (!relation->expression())
            continue;
        relation->setColumnsIdentifiersLevelN(relation->expression()->columnsIdentifiersLevelN(view));
        relation->setFlags(relation->expression()->relationFlags(view));
    }
    if (mRelations.size() < 2)
        return;

    std::vector<QVRelationPtr> rest = std::move(mRelations);
    std::vector<QVRelationPtr> order;
    order.reserve(rest.size());
    // Walking from the end keeps the lower indexes valid after an erase.
    for (auto i = rest.size(); i-- > 0;) {
        if (rest[i]->columnsIdentifiers().isEmpty()) {
            order.push_back(rest[i]);
            rest.erase(rest.begin() + qsizetype(i));
        }
    }
    // With A, B reading A and C reading B, A has already left. C still waits for B, so B moves
    // first, and C, alone in the rest, is appended after the loop.
    while (rest.size() > 1) {
        bool moved = false;
        for (auto i = rest.size(); i-- > 0;) {
            if (!dependsOnOtherOf(*rest[i], rest)) {
                order.push_back(rest[i]);
                rest.erase(rest.begin() + qsizetype(i));
                moved = true;
                break;
            }
        }
        if (!moved) // a cycle, which the compiler refuses: keep what is left as it is
            break;
    }
    order.insert(order.end(), rest.begin(), rest.end());
    mRelations = std::move(order);
}
