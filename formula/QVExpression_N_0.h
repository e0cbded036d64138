#pragma once
// A number leaf: a constant (word 1; the empty number is the constant NaN),
// the previous row of the formula's own column (0x10001) or the running
// data-row number (0x10002). Any other word answers the stored value.

#include "formula/QVExpression.h"

#include <optional>

class QVExpression_N_0 : public QVExpression
{
public:
    QVExpression_N_0(quint32 word, std::optional<double> value);

    static std::unique_ptr<QVExpression_N_0> leafWithNumber(double value);
    // A leaf without a value for the row-dependent words.
    static std::unique_ptr<QVExpression_N_0> expressionWithOperatorValue(quint32 word,
                                                                         std::optional<double> value = {});

    std::optional<double> value() const { return mValue; }

    double numberValue(const Evaluation &evaluation) const override;
    void numberBlock(const Block &block, double *out) const override;
    QVariant objectValue(const Evaluation &evaluation, ValueType type) const override;

protected:
    quint32 ownRelationFlags() const override;

private:
    std::optional<double> number(const Evaluation &evaluation) const;

    std::optional<double> mValue;
};
