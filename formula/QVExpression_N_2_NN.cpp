/*
 * Computes the operators of two number operands. numberValue answers one row through
 * applyOperator, which defines each operator and its treatment of empty (NaN). numberBlock answers
 * a run of rows: through fusedColumnBlock when both operands are plain columns, else from two
 * operand buffers, with separate loops for the four basic operators and applyOperator for the
 * others. The rules of those four are thus written in three places that must stay in step.
 */
#include "formula/QVExpression_N_2_NN.h"

#include "formula/QVExpressionSupport.h"
#include "formula/QVExpression_N_0_Column.h"

#include <cmath>
#include <typeinfo>

using namespace QVExpressionSupport;

namespace {

// Equal within 1e-10, so that 0.1 + 0.2 = 0.3; two equal infinities are equal
// too, though their difference is not a number.
bool nearlyEqual(double a, double b)
{
    // The tolerance is absolute and does not grow with the operands: above a million, neighbouring
    // doubles already lie further apart than this, so only identical numbers are equal there.
    return a == b || std::fabs(a - b) < 1e-10;
}

double roundToDecimals(double a, double b)
{
    // The number of decimals is itself rounded first, so 1.6 means 2. With a = 3.14159 and b = 2
    // the scale is 100, 314.159 rounds to 314 and the result is 3.14.
    const double n = std::round(b);
    if (n < 0)
        return kNaN;
    const double p = std::pow(10.0, n);
    const double scaled = a * p;
    // Beyond what a double holds, more decimals change nothing; an infinite
    // scale would otherwise give NaN.
    if (!std::isfinite(scaled))
        return a;
    // Halves go away from zero here: -2.5 to 0 decimals gives -3, while the rounding in
    // QVExpression_N_1_N gives -2.
    return std::round(scaled) / p;
}

} // namespace

QVExpression_N_2_NN::QVExpression_N_2_NN(quint32 word, QVExpressionPtr member1, QVExpressionPtr member2)
    : QVExpression_N_1_N(word, std::move(member1)), mMember2(std::move(member2))
{
}

const QVExpression *QVExpression_N_2_NN::member(qsizetype index) const
{
    return index == 1 ? mMember2.get() : QVExpression_N_1_N::member(index);
}

double QVExpression_N_2_NN::applyOperator(quint32 word, double a, double b)
{
    switch (word) {
    case AdditionWord:
        // An empty operand is left out of the sum instead of making it empty: empty + 5 is 5.
        if (std::isnan(a))
            return b; // empty when both are
        if (std::isnan(b))
            return a;
        return a + b;
    case SubtractionWord:
        if (std::isnan(b))
            return a;
        // Empty - 5 is -5. Subtracting from 0.0 gives 0 for a b of 0, where -b would give -0.
        if (std::isnan(a))
            return 0.0 - b;
        return a - b;
    case AndWord:
        return isTrue(a) && isTrue(b) ? 1 : 0;
    case OrWord:
        return isTrue(a) || isTrue(b) ? 1 : 0;
    case LessWord:
        // The NaN test comes first because C++ compares NaN as false: without it, an order
        // comparison with an empty operand would answer 0 instead of empty.
        return std::isnan(a) || std::isnan(b) ? kNaN : a < b ? 1 : 0;
    case LessOrEqualWord:
        return std::isnan(a) || std::isnan(b) ? kNaN : a <= b ? 1 : 0;
    case GreaterOrEqualWord:
        return std::isnan(a) || std::isnan(b) ? kNaN : a >= b ? 1 : 0;
    case GreaterWord:
        return std::isnan(a) || std::isnan(b) ? kNaN : a > b ? 1 : 0;
    case EqualWord:
        // Equality has an answer for empty operands too: two empties are equal, and an empty one
        // differs from any number, 0 included.
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b) ? 1 : 0;
        return nearlyEqual(a, b) ? 1 : 0;
    case NotEqualWord:
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b) ? 0 : 1;
        return nearlyEqual(a, b) ? 0 : 1;
    case MultiplicationWord:
        // NaN spreads by itself here, so empty * 5 is empty, unlike empty + 5.
        return a * b;
    case DivisionWord:
        return a / b; // a non-zero number divided by 0 is an infinity, 0 / 0 empty
    case PowerWord:
        // pow(NaN, 0) and pow(1, NaN) are 1 in C; an empty operand stays empty here.
        return std::isnan(a) || std::isnan(b) ? kNaN : std::pow(a, b);
    case RemainderWord:
        // The result takes the sign of a: -7 and 3 give -1.
        return std::isnan(a) || std::isnan(b) || b == 0 ? kNaN : std::fmod(a, b);
    case RoundToDecimalsWord:
        return std::isnan(a) || std::isnan(b) ? kNaN : roundToDecimals(a, b);
    default:
        return 0;
    }
}

double QVExpression_N_2_NN::numberValue(const Evaluation &evaluation) const
{
    const double a = mMember1->numberValue(evaluation);
    const double b = mMember2->numberValue(evaluation);
    return applyOperator(expressionOperator(), a, b);
}

// Two column operands over data rows: one pass reading both cells of each
// row, with no block of operands in between.
bool QVExpression_N_2_NN::fusedColumnBlock(const Block &block, double *out) const
{
    // The switch below treats the subtraction as its default, so a word let through here without a
    // case of its own would be computed as a subtraction.
    const quint32 word = expressionOperator();
    if (word != MultiplicationWord && word != DivisionWord && word != AdditionWord && word != SubtractionWord)
        return false;
    const auto *left = dynamic_cast<const QVExpression_N_0_Column *>(mMember1.get());
    const auto *right = dynamic_cast<const QVExpression_N_0_Column *>(mMember2.get());
    if (!left || !right)
        return false;
    const QVFormulaColumns::NumberRun a =
        block.list.numberRunAtRows(left->columnInList(block.list), block.first, block.count);
    const QVFormulaColumns::NumberRun b =
        block.list.numberRunAtRows(right->columnInList(block.list), block.first, block.count);
    // Without direct access to both columns' cells the method gives up. Nothing has been written
    // to `out` yet, so numberBlock can go on with the general path.
    if (!a.cells || !b.cells)
        return false;
    // One row table serves both columns, which relies on runs asked for with the same first row
    // and count naming the same rows. The cells are indexed by these row values, not by the
    // position k in the block.
    const qint32 *rows = a.rows;
    const qint32 n = block.count;
    switch (word) {
    case MultiplicationWord:
        for (qint32 k = 0; k < n; ++k)
            out[k] = a.cells[rows[k]] * b.cells[rows[k]];
        break;
    case DivisionWord:
        for (qint32 k = 0; k < n; ++k)
            out[k] = a.cells[rows[k]] / b.cells[rows[k]];
        break;
    case AdditionWord:
        for (qint32 k = 0; k < n; ++k) {
            const double x = a.cells[rows[k]], y = b.cells[rows[k]];
            out[k] = std::isnan(x) ? y : std::isnan(y) ? x : x + y;
        }
        break;
    default:
        for (qint32 k = 0; k < n; ++k) {
            const double x = a.cells[rows[k]], y = b.cells[rows[k]];
            out[k] = std::isnan(y) ? x : std::isnan(x) ? 0.0 - y : x - y;
        }
        break;
    }
    return true;
}

void QVExpression_N_2_NN::numberBlock(const Block &block, double *out) const
{
    // Subclasses compute their numbers from texts or dates.
    if (typeid(*this) != typeid(QVExpression_N_2_NN)) {
        QVExpression::numberBlock(block, out);
        return;
    }
    if (fusedColumnBlock(block, out))
        return;
    // Holds the second operand while the first sits in `out`, so block.count must not exceed
    // kBlockRows. Nested operators each take such a buffer on the stack.
    double b[kBlockRows];
    mMember1->numberBlock(block, out);
    mMember2->numberBlock(block, b);
    const qint32 n = block.count;
    // The common operators in loops of their own; the others one by one.
    switch (expressionOperator()) {
    case MultiplicationWord:
        for (qint32 k = 0; k < n; ++k)
            out[k] *= b[k];
        return;
    case DivisionWord:
        for (qint32 k = 0; k < n; ++k)
            out[k] /= b[k];
        return;
    case AdditionWord:
        // Until it is assigned, out[k] is still the first operand; the nested tests repeat the
        // rule for empty operands from applyOperator.
        for (qint32 k = 0; k < n; ++k)
            out[k] = std::isnan(out[k]) ? b[k] : std::isnan(b[k]) ? out[k] : out[k] + b[k];
        return;
    case SubtractionWord:
        for (qint32 k = 0; k < n; ++k)
            out[k] = std::isnan(b[k]) ? out[k] : std::isnan(out[k]) ? 0.0 - b[k] : out[k] - b[k];
        return;
    default: {
        const quint32 word = expressionOperator();
        for (qint32 k = 0; k < n; ++k)
            out[k] = applyOperator(word, out[k], b[k]);
        return;
    }
    }
}
