#pragma once
// A number function of a list of numbers: minimum (0x20001), maximum
// (0x20002), average (0x20051) and weighted average (0x20052: pairs of value
// and weight), which leave empty members out and are empty when nothing is
// left; and the logical tests all true (0x50002), any true (0x50003) and
// exactly one true (0x50004), which stop as soon as the answer is known.
// Other words answer nothing.

#include "formula/QVExpression.h"

#include <span>
#include <vector>

class QVExpression_N_X_N : public QVExpression
{
public:
    QVExpression_N_X_N(quint32 word, std::vector<QVExpressionPtr> members);

    qsizetype memberCount() const override { return qsizetype(mMembers.size()); }
    const QVExpression *member(qsizetype index) const override;

    double numberValue(const Evaluation &evaluation) const override;

    // The functions on plain numbers, for the node and the tests.
    static double applyOperator(quint32 word, std::span<const double> values);

protected:
    std::vector<QVExpressionPtr> mMembers;
};
