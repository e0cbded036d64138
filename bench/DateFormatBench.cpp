// Showing and reading a million dates: what a large date column costs when
// it is drawn, exported or imported, in a numeric format and in one with
// names.
#include "platform/QVBundle.h"
#include "values/QVClock.h"
#include "values/QVDateFormatter.h"

#include <QLocale>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kDateFormatCount = 1000000;

// French, with today pinned, as a user in France would run it.
void pinFrench()
{
    // These settings belong to the whole process, and another benchmark in the program sets
    // English ones, so each benchmark below calls this function again before it builds its
    // formatter.
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVClock::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::LocalTime));
}

// Days from 1950 to 2049 at midnight, local time, as date cells hold them.
const std::vector<QVariant> &sampleDates()
{
    // Built on the first call and then shared. Both callers fetch the dates before their timed
    // loop, so the cost of making them is not measured.
    static const std::vector<QVariant> dates = [] {
        // A fixed seed repeats the same sequence, so runs of one build work on the same dates.
        std::mt19937 random(42);
        const qint64 first = QDate(1950, 1, 1).toJulianDay();
        // Both ends are included. Julian days are consecutive integers, so a uniform draw needs no
        // care for month lengths or leap years.
        std::uniform_int_distribution<qint64> day(first, QDate(2049, 12, 31).toJulianDay());
        std::vector<QVariant> values;
        values.reserve(kDateFormatCount);
        for (int i = 0; i < kDateFormatCount; ++i)
            values.emplace_back(QDate::fromJulianDay(day(random)).startOfDay(Qt::LocalTime));
        return values;
    }();
    return dates;
}

QString formatOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? QStringLiteral("%d/%m/%Y") : QStringLiteral("%A %e %B %Y");
}

void BM_FormatMillionDates(benchmark::State &state)
{
    pinFrench();
    const QVDateFormatter formatter(formatOf(state), false);
    const std::vector<QVariant> &dates = sampleDates();
    for (auto _ : state) {
        qsizetype length = 0;
        for (const QVariant &date : dates)
            length += formatter.stringForObjectValue(date).size();
        // The summed lengths give the texts a use, so the compiler cannot drop the formatting as
        // dead work.
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kDateFormatCount);
}
// 0: "%d/%m/%Y", 1: "%A %e %B %Y"
BENCHMARK(BM_FormatMillionDates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseMillionDates(benchmark::State &state)
{
    pinFrench();
    const QVDateFormatter formatter(formatOf(state), false);
    QStringList texts;
    texts.reserve(kDateFormatCount);
    // The formatter that reads the texts also writes them here, outside the timed loop, so each
    // text is in the format it is read with.
    for (const QVariant &date : sampleDates())
        texts.append(formatter.stringForObjectValue(date));
    for (auto _ : state) {
        qint64 sum = 0;
        QVariant value;
        for (const QString &text : texts) {
            formatter.getObjectValueForString(&value, text, nullptr);
            // Taking the day out of the value is timed along with the reading.
            sum += value.toDateTime().date().day();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDateFormatCount);
}
BENCHMARK(BM_ParseMillionDates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Short typed entries ("3/7", "25"), read by the day-first reader and the scan.
void BM_ParseMillionTypedEntries(benchmark::State &state)
{
    pinFrench();
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%Y"), true);
    QStringList texts;
    texts.reserve(kDateFormatCount);
    std::mt19937 random(7);
    // Day and month are drawn independently, so an entry such as "31/2", which is no calendar
    // date, can occur. The three kinds are equally likely.
    std::uniform_int_distribution<int> day(1, 31), month(1, 12), kind(0, 2);
    for (int i = 0; i < kDateFormatCount; ++i) {
        switch (kind(random)) {
        case 0:
            // No zero padding and no year: day 3 and month 7 give "3/7".
            texts.append(QString::number(day(random)) + u'/' + QString::number(month(random)));
            break;
        case 1:
            texts.append(QString::number(day(random)));
            break;
        default:
            // French for "tomorrow", an entry without digits.
            texts.append(QStringLiteral("demain"));
            break;
        }
    }
    for (auto _ : state) {
        qint64 sum = 0;
        QVariant value;
        for (const QString &text : texts) {
            formatter.getObjectValueForString(&value, text, nullptr);
            sum += value.toDateTime().date().day();
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts entries over all iterations, so the reported rate is per entry, not per pass over the
    // million.
    state.SetItemsProcessed(state.iterations() * kDateFormatCount);
}
BENCHMARK(BM_ParseMillionTypedEntries)->Unit(benchmark::kMillisecond);

} // namespace
