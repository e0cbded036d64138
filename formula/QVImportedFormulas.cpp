/*
 * Turns formulas that an import left as text into computed columns. compileFormulas works in two
 * passes: it first compiles each imported formula, then orders the ones that compiled and
 * evaluates them. Evaluation waits for the second pass because a formula may read a column whose
 * own formula comes later in the list.
 */
#include "formula/QVImportedFormulas.h"

#include "formula/QVExpression_Compiler.h"
#include "formula/QVFormulaOrder.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"

QVRelationPtr QVImportedFormulas::makeFormula(const QString &text, qint32 state)
{
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(text);
    relation->setType(state);
    return relation;
}

void QVImportedFormulas::compileFormulas(QVList &list)
{
    std::vector<QVRelationPtr> compiled;
    for (const QVColumnPtr &column : list.columns()) {
        const auto relation = std::dynamic_pointer_cast<QVRelation>(column->relation());
        if (!relation || relation->type() != QVColumnFormula::kImported || relation->formule().isEmpty())
            continue;
        QVExpressionPtr tree =
            QVExpression_Compiler::compileExpressionInListInColumn(relation->formule(), list, *column);
        if (!tree)
            continue; // nothing to compile: the formula stays as it was imported
        // Set ahead of the error test, so a formula that failed to compile still knows its column.
        relation->setColumn(column);
        if (tree->isError()) {
            relation->setType(QVColumnFormula::kCompileError);
            relation->setExpression(std::move(tree));
            continue;
        }
        relation->setType(QVColumnFormula::kCompiled);
        // Read from the tree before std::move empties it on the next line.
        relation->setColumnsIdentifiers(tree->columnsIdentifiers());
        relation->setExpression(std::move(tree));
        compiled.push_back(relation);
    }
    if (compiled.empty())
        return;

    QVFormulaOrder order;
    order.setRelations(std::move(compiled));
    order.adjustRelationsOrder(list);
    const qint32 count = qint32(list.currentRows().numberOfItems());
    const QVListFormulaColumns view(list);
    for (const QVRelationPtr &relation : order.relations())
        QVRecomputation::evaluateRelationInRange(list, view, *relation, 0, count);
}
