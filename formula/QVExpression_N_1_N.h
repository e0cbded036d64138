#pragma once
// A number function of one number: the negation (word 3), the mathematical
// functions of family 0x20000 (angles in degrees) and the emptiness test
// (0x50005). A word it does not implement answers empty for an empty operand
// and 0 otherwise. The base of every node with members.

#include "formula/QVExpression.h"

class QVExpression_N_1_N : public QVExpression
{
public:
    QVExpression_N_1_N(quint32 word, QVExpressionPtr member1);

    qsizetype memberCount() const override { return 1; }
    const QVExpression *member(qsizetype index) const override;

    double numberValue(const Evaluation &evaluation) const override;
    void numberBlock(const Block &block, double *out) const override;

protected:
    QVExpressionPtr mMember1;
};
