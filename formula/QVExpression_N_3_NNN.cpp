/*
 * Evaluates the three-operand range tests and the condition, either for one row or over a block of
 * rows. The block path handles the condition alone and leaves the other words to the base block
 * routine. Both paths decide truth with isTrue, so a row gets the same branch either way.
 */
#include "formula/QVExpression_N_3_NNN.h"

#include "formula/QVExpressionSupport.h"

#include <cmath>
#include <typeinfo>

using namespace QVExpressionSupport;

QVExpression_N_3_NNN::QVExpression_N_3_NNN(quint32 word, QVExpressionPtr member1, QVExpressionPtr member2,
                                           QVExpressionPtr member3)
    : QVExpression_N_2_NN(word, std::move(member1), std::move(member2)), mMember3(std::move(member3))
{
}

const QVExpression *QVExpression_N_3_NNN::member(qsizetype index) const
{
    return index == 2 ? mMember3.get() : QVExpression_N_2_NN::member(index);
}

double QVExpression_N_3_NNN::numberValue(const Evaluation &evaluation) const
{
    const quint32 word = expressionOperator();
    if (word == IfWord) {
        // Members have no side effects: only the branch taken is evaluated.
        return isTrue(mMember1->numberValue(evaluation)) ? mMember2->numberValue(evaluation)
                                                         : mMember3->numberValue(evaluation);
    }
    if (word != BetweenWord && word != OutsideWord)
        return 0;
    const double a = mMember1->numberValue(evaluation);
    const double b = mMember2->numberValue(evaluation);
    const double c = mMember3->numberValue(evaluation);
    // Without this test an empty a would fail both comparisons below and answer 0 where the result
    // must be empty.
    if (std::isnan(a) || std::isnan(b) || std::isnan(c))
        return kNaN;
    if (word == BetweenWord)
        return a >= b && a <= c ? 1 : 0;
    return a < b || a > c ? 1 : 0;
}

void QVExpression_N_3_NNN::numberBlock(const Block &block, double *out) const
{
    // Derived classes inherit this method but give numberValue another meaning, so only this exact
    // type may take the fast path.
    if (typeid(*this) != typeid(QVExpression_N_3_NNN) || expressionOperator() != IfWord) {
        QVExpression::numberBlock(block, out);
        return;
    }
    // Both branches over the block, then the choice row by row.
    double whenTrue[kBlockRows];
    double whenFalse[kBlockRows];
    // out holds the conditions until the last loop replaces them row by row. block.count must not
    // exceed kBlockRows, the size of the two buffers.
    mMember1->numberBlock(block, out);
    mMember2->numberBlock(block, whenTrue);
    mMember3->numberBlock(block, whenFalse);
    for (qint32 k = 0; k < block.count; ++k)
        out[k] = isTrue(out[k]) ? whenTrue[k] : whenFalse[k];
}
