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

#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <unordered_map>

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

// Cells of a slice of a date column looked at by one thread, and days from
// which their texts are made by several.
constexpr quint32 kDaySliceCells = 1 << 16;
constexpr quint64 kDayTextsMadeApart = 1024;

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
    source.dayOfEntry.assign(count, -1);
    // Slices of the cells side by side, each finding its days; the days are
    // then numbered once for all, each day's text made once (side by side
    // too) from the first cell found of it. The null date lies far before
    // the range of days: it is written as the formatter has it, one text for
    // every empty cell, and numbered as one day more.
    constexpr qint64 kNullDay = std::numeric_limits<qint64>::min();
    struct Slice
    {
        std::vector<qint64> days;     // in the order met
        std::vector<quint32> entries; // the first cell of each
    };
    const int slices = QVParallel::piecesFor(count, 2 * kDaySliceCells,
                                             int((quint64(count) + kDaySliceCells - 1) / kDaySliceCells));
    std::vector<Slice> found(size_t(std::max(slices, 1)));
    QVParallel::forEach(slices, [&](int k) {
        const quint32 from = quint32(quint64(count) * quint64(k) / quint64(slices));
        const quint32 to = quint32(quint64(count) * quint64(k + 1) / quint64(slices));
        QVLocalDays days;
        // Cells of a day mostly hold the same instant (its midnight): each
        // instant's day is found once.
        std::unordered_map<quint64, qint32> ofInstant;
        std::unordered_map<qint64, qint32> known;
        Slice &slice = found[size_t(k)];
        for (quint32 entry = from; entry < to; ++entry) {
            const double interval = intervals[entry];
            const auto instant = std::bit_cast<quint64>(interval);
            if (const auto seen = ofInstant.find(instant); seen != ofInstant.end()) {
                source.dayOfEntry[entry] = seen->second;
                continue;
            }
            qint64 day = kNullDay;
            if (interval != QVColumnOrder::kNullDateInterval) {
                if (!(std::fabs(interval) <= QVLocalDays::kWallClockRange))
                    continue;
                const qint64 local = days.wallClockSecondsOf(interval);
                day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
            }
            const auto [at, added] = known.try_emplace(day, qint32(slice.days.size()));
            if (added) {
                slice.days.push_back(day);
                slice.entries.push_back(entry);
            }
            ofInstant.emplace(instant, at->second);
            source.dayOfEntry[entry] = at->second;
        }
    });
    // Each slice's own numbers become the shared ones.
    std::unordered_map<qint64, qint32> shared;
    std::vector<quint32> firstEntries;
    std::vector<std::vector<qint32>> renumbered(found.size());
    for (size_t k = 0; k < found.size(); ++k) {
        const Slice &slice = found[k];
        renumbered[k].reserve(slice.days.size());
        for (size_t d = 0; d < slice.days.size(); ++d) {
            const auto [at, added] = shared.try_emplace(slice.days[d], qint32(firstEntries.size()));
            if (added)
                firstEntries.push_back(slice.entries[d]);
            renumbered[k].push_back(at->second);
        }
    }
    source.dayTexts.resize(firstEntries.size());
    const int writers = QVParallel::piecesFor(firstEntries.size(), kDayTextsMadeApart, 8);
    QVParallel::forEach(writers, [&](int k) {
        for (size_t d = firstEntries.size() * size_t(k) / size_t(writers);
             d < firstEntries.size() * size_t(k + 1) / size_t(writers); ++d)
            source.dayTexts[d] = column.stringValueAtLocationFormatter(firstEntries[d], source.formatter);
    });
    QVParallel::forEach(slices, [&](int k) {
        const quint32 from = quint32(quint64(count) * quint64(k) / quint64(slices));
        const quint32 to = quint32(quint64(count) * quint64(k + 1) / quint64(slices));
        const std::vector<qint32> &numbers = renumbered[size_t(k)];
        for (quint32 entry = from; entry < to; ++entry) {
            qint32 &day = source.dayOfEntry[entry];
            if (day >= 0)
                day = numbers[size_t(day)];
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
