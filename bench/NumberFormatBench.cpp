// Showing and reading a million numbers: what a large number column costs
// when it is drawn, exported or imported.
#include "values/QVNumberFormatter.h"

#include <QLocale>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times a number formatter on a million doubles: writing them as text, reading the texts back, and
// doing both, in the default format and in a duration format. The benchmarks draw on one vector of
// numbers, built on first use, and set the default locale to French before they obtain a
// formatter. Their loops add up lengths or values and hand the total to DoNotOptimize, which keeps
// the compiler from dropping the work.
constexpr int kNumberFormatCount = 1000000;

const std::vector<double> &sampleNumbers()
{
    // The fixed seed gives the same numbers on each run with a given standard library. The callers
    // ask for them before their timed loops, so building them is not measured.
    static const std::vector<double> numbers = [] {
        std::mt19937_64 random(42);
        // Whole cents divided by 100 give amounts from -10,000,000.00 to 10,000,000.00 with at
        // most two decimals: 123456 becomes 1234.56.
        std::uniform_int_distribution<qint64> cents(-1000000000, 1000000000);
        std::vector<double> values(kNumberFormatCount);
        for (double &value : values)
            value = double(cents(random)) / 100.0;
        return values;
    }();
    return numbers;
}

std::shared_ptr<QVNumberFormatter> frenchDefaultFormatter()
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    return QVNumberFormatter::defaultFormatter();
}

void BM_FormatMillionNumbers(benchmark::State &state)
{
    const auto formatter = frenchDefaultFormatter();
    const std::vector<double> &numbers = sampleNumbers();
    for (auto _ : state) {
        qsizetype length = 0;
        for (double value : numbers)
            length += formatter->stringForObjectValue(value).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kNumberFormatCount);
}
BENCHMARK(BM_FormatMillionNumbers)->Unit(benchmark::kMillisecond);

void BM_ParseMillionNumbers(benchmark::State &state)
{
    const auto formatter = frenchDefaultFormatter();
    QStringList texts;
    texts.reserve(kNumberFormatCount);
    // Writing the texts here, ahead of the loop, leaves only the reading in the measured time.
    for (double value : sampleNumbers())
        texts.append(formatter->stringForObjectValue(value));
    for (auto _ : state) {
        double sum = 0;
        QVariant value;
        for (const QString &text : texts) {
            formatter->getObjectValueForString(&value, text, nullptr);
            sum += value.toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNumberFormatCount);
}
BENCHMARK(BM_ParseMillionNumbers)->Unit(benchmark::kMillisecond);

void BM_FormatAndParseMillionNumbers(benchmark::State &state)
{
    const auto formatter = frenchDefaultFormatter();
    const std::vector<double> &numbers = sampleNumbers();
    for (auto _ : state) {
        double sum = 0;
        QVariant value;
        for (double number : numbers) {
            formatter->getObjectValueForString(&value, formatter->stringForObjectValue(number), nullptr);
            sum += value.toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNumberFormatCount);
}
BENCHMARK(BM_FormatAndParseMillionNumbers)->Unit(benchmark::kMillisecond);

void BM_FormatAndParseMillionDurations(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    QVNumberFormatter formatter;
    formatter.setFormat(
        QStringLiteral("Duration:QVDurationName\u0002D\u0001QVDurationKeyBaseUnit\u00020\u0001"
                       "QVDurationKeyDecimalNumber\u00022\u0001QVDurationKeyShowCompleteDay\u000224"));
    const std::vector<double> &numbers = sampleNumbers();
    for (auto _ : state) {
        double sum = 0;
        QVariant value;
        for (double number : numbers) {
            // The samples include negative numbers; their absolute value is what is written and
            // read back as a duration.
            formatter.getObjectValueForString(&value, formatter.stringForObjectValue(std::abs(number)),
                                              nullptr);
            sum += value.toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNumberFormatCount);
}
BENCHMARK(BM_FormatAndParseMillionDurations)->Unit(benchmark::kMillisecond);

} // namespace
