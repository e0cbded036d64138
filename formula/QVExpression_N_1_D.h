#pragma once
// A number function of one date: the year (of the common era), month, day,
// hour, minute and second (0x40001 to 0x40006) and the emptiness test
// (0x50005). The null date gives empty; a date that is not there gives 0
// (the emptiness test answers 1 for both). Other words answer empty for the
// null date and 0 otherwise.
//
// Over the totals it looks at the kind of its operand's total: for a date
// the null date gives empty (the emptiness test too) and the parts apply;
// for a number only the emptiness test applies; anything else gives 0.

#include "formula/QVExpression_N_1_N.h"

class QVExpression_N_1_D : public QVExpression_N_1_N
{
public:
    using QVExpression_N_1_N::QVExpression_N_1_N;

    double numberValue(const Evaluation &evaluation) const override;

private:
    double datePart(const QDateTime &date) const;
};
