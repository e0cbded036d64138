/*
 * Computes the number functions of one operand and owns that operand for the classes derived from
 * it. numberValue evaluates the operand and applies the function the word selects; numberBlock
 * does the same for a run of rows, with a loop of its own for the negation. Empty is held as NaN,
 * so it passes through the arithmetic and the mathematical functions without a separate test.
 */
#include "formula/QVExpression_N_1_N.h"

#include "formula/QVExpressionSupport.h"

#include <cmath>
#include <typeinfo>

using namespace QVExpressionSupport;

namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees)
{
    return degrees * kPi / 180;
}

double degrees(double radians)
{
    return radians * 180 / kPi;
}

} // namespace

QVExpression_N_1_N::QVExpression_N_1_N(quint32 word, QVExpressionPtr member1)
    : QVExpression(word), mMember1(std::move(member1))
{
}

// Any index but 0 answers null. A subclass with more members tests its own index first and falls
// back to this method.
const QVExpression *QVExpression_N_1_N::member(qsizetype index) const
{
    return index == 0 ? mMember1.get() : nullptr;
}

double QVExpression_N_1_N::numberValue(const Evaluation &evaluation) const
{
    const double a = mMember1->numberValue(evaluation);
    switch (expressionOperator()) {
    case NegationWord:
        // 0 - a rather than -a: the negation of nothing (0) is 0, not -0.
        return 0.0 - a;
    case CosineWord:
        return std::cos(radians(a));
    case SineWord:
        return std::sin(radians(a));
    case TangentWord:
        return std::tan(radians(a));
    case ArcCosineWord:
        return degrees(std::acos(a)); // NaN outside -1 ... 1
    case ArcSineWord:
        return degrees(std::asin(a));
    case ArcTangentWord:
        return degrees(std::atan(a));
    case HyperbolicCosineWord:
        return std::cosh(a);
    case HyperbolicSineWord:
        return std::sinh(a);
    case HyperbolicTangentWord:
        return std::tanh(a);
    case ExponentialWord:
        return std::exp(a);
    case NaturalLogarithmWord:
        return std::log(a); // 0 gives minus infinity, a negative number NaN
    case DecimalLogarithmWord:
        return std::log10(a);
    case SquareRootWord:
        return std::sqrt(a);
    case AbsoluteValueWord:
        return std::fabs(a);
    case IntegerPartWord:
        // Cuts toward zero, so -2.7 gives -2, where the rounding below gives -3.
        return std::trunc(a);
    case RoundWord:
        return std::floor(a + 0.5); // halves go up: -2.5 gives -2
    case NonZeroWord:
        // An empty operand is not true, so it gives 0 here and does not stay empty.
        return isTrue(a) ? 1 : 0;
    case IsEmptyWord:
        return std::isnan(a) ? 1 : 0;
    default:
        return std::isnan(a) ? kNaN : 0.0;
    }
}

// The exact type is tested because subclasses inherit this method, and the loop below would skip
// their own numberValue.
void QVExpression_N_1_N::numberBlock(const Block &block, double *out) const
{
    // Subclasses read texts or dates; the functions stay row by row.
    if (typeid(*this) != typeid(QVExpression_N_1_N) || expressionOperator() != NegationWord) {
        QVExpression::numberBlock(block, out);
        return;
    }
    // The operand writes its numbers straight into `out`, which is then negated in place, so no
    // second buffer is needed.
    mMember1->numberBlock(block, out);
    for (qint32 k = 0; k < block.count; ++k)
        out[k] = 0.0 - out[k];
}
