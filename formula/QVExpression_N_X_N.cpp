/*
 * Reduces a list of member expressions to one number. For the logical tests numberValue evaluates
 * the members itself, so it can stop early. For the minimum, the maximum and the averages it
 * collects the values first and hands them to applyOperator, which works on plain numbers and
 * answers 0 for the logical words.
 */
#include "formula/QVExpression_N_X_N.h"

#include "formula/QVExpressionSupport.h"

#include <cmath>

using namespace QVExpressionSupport;

namespace {

// The mean of the values that are not empty. Infinities win over finite
// values (and cancel into empty when both signs meet); finite values whose
// sum overflows are averaged without forming the sum.
double average(std::span<const double> values)
{
    double sum = 0;
    qsizetype count = 0;
    for (double v : values) {
        if (std::isnan(v))
            continue;
        sum += v;
        ++count;
    }
    if (count == 0)
        return kNaN;
    // A NaN sum stays NaN through the division, so only an infinite sum needs the second look
    // below.
    if (std::isfinite(sum) || std::isnan(sum))
        return sum / double(count);
    bool infinite = false;
    for (double v : values)
        infinite = infinite || std::isinf(v);
    if (infinite)
        return sum;
    // For 1e308 and 1e308 the sum overflows, while adding 5e307 twice gives the mean 1e308.
    double mean = 0;
    for (double v : values)
        if (!std::isnan(v))
            mean += v / double(count);
    return mean;
}

// The values come in neighbouring pairs of value and weight. A pair with either half empty is
// dropped whole, so its weight does not count in the divisor. For 10, 1, 20, 3 the sum is 70 and
// the weights 4, which gives 17.5.
double weightedAverage(std::span<const double> values)
{
    double sum = 0;
    double weights = 0;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        const double value = values[i];
        const double weight = values[i + 1];
        if (std::isnan(value) || std::isnan(weight))
            continue;
        sum += value * weight;
        weights += weight;
    }
    // Covers a list without a usable pair as well as weights that cancel, such as 1 and -1.
    if (weights == 0)
        return kNaN;
    return sum / weights;
}

} // namespace

QVExpression_N_X_N::QVExpression_N_X_N(quint32 word, std::vector<QVExpressionPtr> members)
    : QVExpression(word), mMembers(std::move(members))
{
}

const QVExpression *QVExpression_N_X_N::member(qsizetype index) const
{
    return index >= 0 && index < qsizetype(mMembers.size()) ? mMembers[std::size_t(index)].get() : nullptr;
}

double QVExpression_N_X_N::applyOperator(quint32 word, std::span<const double> values)
{
    switch (word) {
    case MinimumWord:
    case MaximumWord: {
        double best = kNaN;
        for (double v : values) {
            if (std::isnan(v))
                continue;
            // Comparisons with NaN are false, so the first value that is not empty has to be taken
            // without comparing.
            if (std::isnan(best) || (word == MinimumWord ? v < best : v > best))
                best = v;
        }
        return best;
    }
    case AverageWord:
        return average(values);
    case WeightedAverageWord:
        return weightedAverage(values);
    default:
        return 0;
    }
}

double QVExpression_N_X_N::numberValue(const Evaluation &evaluation) const
{
    const quint32 word = expressionOperator();
    switch (word) {
    case AllTrueWord:
        // An empty list answers 1, while a single empty member makes the answer 0.
        for (const QVExpressionPtr &m : mMembers)
            if (!isTrue(m->numberValue(evaluation)))
                return 0;
        return 1;
    case AnyTrueWord:
        for (const QVExpressionPtr &m : mMembers)
            if (isTrue(m->numberValue(evaluation)))
                return 1;
        return 0;
    case ExactlyOneTrueWord: {
        int count = 0;
        for (const QVExpressionPtr &m : mMembers)
            if (isTrue(m->numberValue(evaluation)) && ++count > 1)
                return 0;
        return count == 1 ? 1 : 0;
    }
    case MinimumWord:
    case MaximumWord:
    case AverageWord:
    case WeightedAverageWord: {
        // A formula has a handful of members: a small buffer on the stack
        // keeps the row loop free of allocations.
        constexpr std::size_t kInline = 16;
        if (mMembers.size() <= kInline) {
            double buffer[kInline];
            for (std::size_t i = 0; i < mMembers.size(); ++i)
                buffer[i] = mMembers[i]->numberValue(evaluation);
            // Only the first mMembers.size() entries of the buffer are set, so the span must not
            // reach past them.
            return applyOperator(word, std::span<const double>(buffer, mMembers.size()));
        }
        std::vector<double> values;
        values.reserve(mMembers.size());
        for (const QVExpressionPtr &m : mMembers)
            values.push_back(m->numberValue(evaluation));
        return applyOperator(word, values);
    }
    default:
        return 0;
    }
}
