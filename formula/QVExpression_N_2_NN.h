#pragma once
// The binary operators of the formula language (words 4 to 17) and the
// rounding to a number of decimals (0x20045). An empty operand (NaN) is
// ignored by the addition and the subtraction, counts as false for "and" and
// "or", makes the order comparisons, the multiplication, the power and the
// remainder empty, and equals only another empty operand. Other words
// answer 0.

#include "formula/QVExpression_N_1_N.h"

class QVExpression_N_2_NN : public QVExpression_N_1_N
{
public:
    QVExpression_N_2_NN(quint32 word, QVExpressionPtr member1, QVExpressionPtr member2);

    qsizetype memberCount() const override { return 2; }
    const QVExpression *member(qsizetype index) const override;

    double numberValue(const Evaluation &evaluation) const override;
    void numberBlock(const Block &block, double *out) const override;

    // The operators on plain numbers, for the nodes and the tests.
    static double applyOperator(quint32 word, double a, double b);

protected:
    QVExpressionPtr mMember2;

private:
    bool fusedColumnBlock(const Block &block, double *out) const;
};
