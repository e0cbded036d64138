#pragma once
// Small helpers of the tests that run formulas over whole lists.

#include "formula/QVExpression.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"

// Runs the test in one language of the bundle.
class Language
{
public:
    explicit Language(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    ~Language() { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

// The formula text that reads the column.
inline QString refOf(const QVColumnPtr &column)
{
    return QLatin1Char('[') + column->identifier() + QLatin1Char(']');
}

inline QVRelationPtr formula(const QString &text)
{
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(text);
    return relation;
}

inline quint32 visibleIndex(QVList &list, const QVColumnPtr &column)
{
    return list.indexOfColumnWithIdentifier(column->identifier());
}

// What evaluating the formula row after row over displayed rows [first,
// end) stores into its own column: the reference a pass must equal. Answers
// the row number after the last data row, as the pass leaves it.
inline qint32 evaluateRowByRow(const QVList &list, QVExpression &tree, const QVListFormulaColumns &view,
                               int handle, QVColumn &own, qint32 first, qint32 end)
{
    qint32 number = QVRecomputation::dataRowsAbove(list, first) + 1;
    for (qint32 i = first; i < end; ++i) {
        tree.setEvaluationRowNumber(number);
        const double value = tree.evaluateNumberRowInListInColumn(i, view, handle);
        const qint32 stored = list.currentRows().intAtLocation(quint32(i));
        if (stored >= 0) {
            own.setObjectValueAtLocation(value, quint32(stored));
            ++number;
        }
    }
    return number;
}
