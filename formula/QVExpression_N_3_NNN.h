#pragma once
// A number function of three numbers: between (0x20011: b <= a <= c) and
// outside (0x20012: a < b or a > c), empty when any operand is empty; and
// the condition "if" for number columns (0x50001): b when a is true (neither
// 0 nor empty), else c. Other words answer 0.

#include "formula/QVExpression_N_2_NN.h"

class QVExpression_N_3_NNN : public QVExpression_N_2_NN
{
public:
    QVExpression_N_3_NNN(quint32 word, QVExpressionPtr member1, QVExpressionPtr member2,
                         QVExpressionPtr member3);

    qsizetype memberCount() const override { return 3; }
    const QVExpression *member(qsizetype index) const override;

    double numberValue(const Evaluation &evaluation) const override;
    void numberBlock(const Block &block, double *out) const override;

protected:
    QVExpressionPtr mMember3;
};
