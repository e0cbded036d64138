#pragma once
// The difference from date b to date a (the second operand to the first) in
// whole years, months, days, hours, minutes or seconds, recognised by the
// code alone (33 to 38): negative when a is the earlier. Years, months and
// days count calendar units in local time (2 March is one day after 1 March
// whatever the clock change between them); hours, minutes and seconds count
// elapsed time. Empty when either date is null or not there; other codes
// give 0.

#include "formula/QVExpression_N_2_NN.h"

class QVExpression_N_2_DD : public QVExpression_N_2_NN
{
public:
    using QVExpression_N_2_NN::QVExpression_N_2_NN;

    double numberValue(const Evaluation &evaluation) const override;

    // The difference itself, for the tests.
    static double differenceInUnit(quint32 code, const QDateTime &a, const QDateTime &b);
};
