#pragma once
// A column reference (word 2): the referenced column's cell at the displayed
// row, or its total in a total evaluation. One class serves the three result
// types; the compiler has checked the column's type. A formula column is
// read from its stored cells, never evaluated again. A column that is no
// longer in the list reads nothing.

#include "formula/QVExpression_N_0.h"
#include "formula/QVExpression_Variable_Column.h"

class QVExpression_N_0_Column : public QVExpression_N_0
{
public:
    explicit QVExpression_N_0_Column(const QVExpression_Variable_Column &variable);
    static std::unique_ptr<QVExpression_N_0_Column>
    leafWithVariableColumn(const QVExpression_Variable_Column &variable);

    const QVExpression_Variable_Column &variable() const { return mVariable; }
    QString columnIdentifier() const override { return mVariable.identifier(); }
    // The referenced column's handle in `list`, kNoColumn when it is gone.
    int columnInList(const QVFormulaColumns &list) const;

    double numberValue(const Evaluation &evaluation) const override;
    void numberBlock(const Block &block, double *out) const override;
    QVFormulaText textValue(const Evaluation &evaluation) const override;
    QVFormulaDate dateValue(const Evaluation &evaluation) const override;
    QVariant objectValue(const Evaluation &evaluation, ValueType type) const override;

private:
    QVExpression_Variable_Column mVariable;
    // The handle found at the last lookup, valid while the list's serial is
    // the same: a pass looks its columns up once, not at every row.
    mutable quint64 mColumnsSerial = 0;
    mutable int mColumn = QVFormulaColumns::kNoColumn;
};
