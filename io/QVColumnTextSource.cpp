#include "io/QVColumnTextSource.h"

#include "model/QVColumn.h"
#include "model/QVColumnOrder.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVLocalDays.h"
#include "platform/QVParallel.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFormatter.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

namespace {

void readTextsInPlace(QVColumnTextSource &source)
{
    const QVColumn &column = *source.column;
    // A formatter of another class may write values its own way.
    if (column.type() != QVColumn::Text ||
        (source.formatter && (typeid(*source.formatter) != typeid(QVTextFormatter) ||
                              static_cast<const QVTextFormatter *>(source.formatter)->textFormatType() !=
                                  QVTextFormatter::Unchanged)))
        return;
    const auto *texts = dynamic_cast<const QVStringArray *>(column.contenu());
    if (texts && texts->numberOfItems() >= column.nombre())
        source.texts = texts;
}

void readNumbersInPlace(QVColumnTextSource &source)
{
    const QVColumn &column = *source.column;
    if (!source.formatter || column.type() != QVColumn::Number ||
        typeid(*source.formatter) != typeid(QVNumberFormatter))
        return;
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
    if (numbers && numbers->numberOfItems() >= column.nombre()) {
        source.numbers = numbers->constData();
        source.numberFormatter = static_cast<const QVNumberFormatter *>(source.formatter);
    }
}

// Days from which their texts are made by several threads.
constexpr quint64 kDayTextsMadeApart = 1024;
// One cell in this many is looked at for the span of a date column's days.
constexpr quint32 kDaySampleStep = 61;
// Cells of a date column looked at by one thread at least.
constexpr quint64 kDayCellsApart = 1 << 17;

// The local days a cell within QVLocalDays::kWallClockRange of 2001 can
// fall on (its offset from UTC added), as slots of a table from
// kFirstDay on; the null date takes the slot after them.
constexpr qint64 kReferenceDay = 978307200 / 86400; // 1 January 2001, in days since 1970
constexpr qint64 kDaysAround = qint64(QVLocalDays::kWallClockRange / 86400) + 2;
constexpr qint64 kFirstDay = kReferenceDay - kDaysAround;
constexpr qint64 kNullDaySlot = 2 * kDaysAround + 1;
constexpr qint64 kJulianDayOf1970 = 2440588;

qint64 floorDays(qint64 seconds)
{
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

void shareDayTexts(QVColumnTextSource &source)
{
    const QVColumn &column = *source.column;
    if (!source.formatter || column.type() != QVColumn::Date ||
        typeid(*source.formatter) != typeid(QVDateFormatter) ||
        !static_cast<const QVDateFormatter *>(source.formatter)->showsOnlyTheDay())
        return;
    const auto *dates = dynamic_cast<const QVDateArray *>(column.contenu());
    if (!dates)
        return;
    const quint32 count = std::min(column.nombre(), dates->numberOfItems());
    const double *intervals = dates->constData();
    source.dayOfEntry.resize(count);
    // Each cell's day is found once, as a slot of a table that every
    // thread marks with the first cell of each day (plus one; 0 while none
    // is seen): a look-up per cell where a map of the days met would be
    // searched. The null date is written as the formatter has it, one text
    // for every empty cell; a cell too far off to have a day is written as
    // any other (-1).
    std::vector<std::atomic<quint32>> firstOfSlot(size_t(kNullDaySlot + 1));
    const int slices = QVParallel::piecesFor(count, 2 * kDayCellsApart, int(count / kDayCellsApart) + 1);
    const auto sliceBounds = [&](int k) {
        return std::pair(quint32(quint64(count) * quint64(k) / quint64(slices)),
                         quint32(quint64(count) * quint64(k + 1) / quint64(slices)));
    };
    // The time zone is asked once for the span of the cells, seen from a
    // sample of them; each thread asks for what its cells find beyond.
    QVLocalDays prepared;
    {
        double first = std::numeric_limits<double>::infinity();
        double last = -first;
        for (quint32 entry = 0; entry < count; entry += kDaySampleStep) {
            const double interval = intervals[entry];
            if (std::fabs(interval) <= QVLocalDays::kWallClockRange) {
                first = std::min(first, interval);
                last = std::max(last, interval);
            }
        }
        prepared.prepare(first, last);
    }
    QVParallel::forEach(slices, [&](int k) {
        const auto [from, to] = sliceBounds(k);
        QVLocalDays days = prepared;
        for (quint32 entry = from; entry < to; ++entry) {
            const double interval = intervals[entry];
            qint64 slot = kNullDaySlot;
            if (interval != QVColumnOrder::kNullDateInterval) {
                slot = std::fabs(interval) <= QVLocalDays::kWallClockRange
                           ? floorDays(days.wallClockSecondsOf(interval)) - kFirstDay
                           : -1;
                if (slot < 0 || slot >= kNullDaySlot) {
                    source.dayOfEntry[entry] = -1;
                    continue;
                }
            }
            source.dayOfEntry[entry] = qint32(slot);
            std::atomic<quint32> &first = firstOfSlot[size_t(slot)];
            quint32 seen = first.load(std::memory_order_relaxed);
            while ((seen == 0 || entry + 1 < seen) &&
                   !first.compare_exchange_weak(seen, entry + 1, std::memory_order_relaxed)) {
            }
        }
    });
    // The days met, numbered in the order of the calendar, the null date last.
    std::vector<qint32> numberOfSlot(firstOfSlot.size(), -1);
    std::vector<quint32> firstEntries;
    std::vector<qint64> slotOfDay;
    for (size_t slot = 0; slot < firstOfSlot.size(); ++slot) {
        const quint32 first = firstOfSlot[slot].load(std::memory_order_relaxed);
        if (first == 0)
            continue;
        numberOfSlot[slot] = qint32(firstEntries.size());
        firstEntries.push_back(first - 1);
        slotOfDay.push_back(qint64(slot));
    }
    // A day's text is made from its date: the time zone, asked for the
    // cell's instant, would make the threads wait for one another. The
    // null date and the days before the era are made from their first cell.
    const auto *days = static_cast<const QVDateFormatter *>(source.formatter);
    const auto dayText = [&](size_t d) {
        if (slotOfDay[d] != kNullDaySlot) {
            const QDate day = QDate::fromJulianDay(kFirstDay + slotOfDay[d] + kJulianDayOf1970);
            if (day.year() > 0)
                return days->stringForDay(day);
        }
        return column.stringValueAtLocationFormatter(firstEntries[d], source.formatter);
    };
    source.dayTexts.resize(firstEntries.size());
    const int writers = QVParallel::piecesFor(firstEntries.size(), kDayTextsMadeApart, 8);
    QVParallel::forEach(writers, [&](int k) {
        for (size_t d = firstEntries.size() * size_t(k) / size_t(writers);
             d < firstEntries.size() * size_t(k + 1) / size_t(writers); ++d)
            source.dayTexts[d] = dayText(d);
    });
    QVParallel::forEach(slices, [&](int k) {
        const auto [from, to] = sliceBounds(k);
        for (quint32 entry = from; entry < to; ++entry) {
            qint32 &day = source.dayOfEntry[entry];
            if (day >= 0)
                day = numberOfSlot[size_t(day)];
        }
    });
}

} // namespace

QVColumnTextSource QVColumnTextSource::of(const QVList &list, quint32 c)
{
    const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
    const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
    if (!column)
        return {};
    return of(*column, pattern->formatter().get());
}

QVColumnTextSource QVColumnTextSource::of(const QVColumn &column, const QVFormatter *formatter)
{
    QVColumnTextSource source;
    source.column = &column;
    source.formatter = formatter;
    readTextsInPlace(source);
    readNumbersInPlace(source);
    shareDayTexts(source);
    return source;
}

QStringView QVColumnTextSource::textAt(quint32 entry, QString &scratch) const
{
    if (!column || entry >= column->nombre())
        return {};
    if (texts) {
        quint32 length = 0;
        const char16_t *units = texts->charactersAtLocationIoLength(entry, &length);
        return QStringView(units, qsizetype(length));
    }
    if (numbers) {
        scratch.truncate(0);
        numberFormatter->appendStringForNumber(scratch, numbers[entry]);
        return scratch;
    }
    if (entry < dayOfEntry.size() && dayOfEntry[entry] >= 0)
        return dayTexts[size_t(dayOfEntry[entry])];
    scratch = formatter ? column->stringValueAtLocationFormatter(entry, formatter)
                        : column->objectValueAtLocation(entry).toString();
    return scratch;
}
