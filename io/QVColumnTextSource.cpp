#include "io/QVColumnTextSource.h"

#include "model/QVColumn.h"
#include "model/QVColumnOrder.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVLocalDays.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFormatter.h"

#include <cmath>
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
    QVLocalDays days;
    std::unordered_map<qint64, qint32> known;
    source.dayOfEntry.assign(count, -1);
    qint32 nullText = -1;
    for (quint32 entry = 0; entry < count; ++entry) {
        const double interval = intervals[entry];
        // The null date lies far before this range: it is written as the
        // formatter has it, once for every empty cell.
        if (interval == QVColumnOrder::kNullDateInterval) {
            if (nullText < 0) {
                nullText = qint32(source.dayTexts.size());
                source.dayTexts.push_back(column.stringValueAtLocationFormatter(entry, source.formatter));
            }
            source.dayOfEntry[entry] = nullText;
            continue;
        }
        if (!(std::fabs(interval) <= QVLocalDays::kWallClockRange))
            continue;
        const qint64 local = days.wallClockSecondsOf(interval);
        const qint64 day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
        const auto [at, added] = known.try_emplace(day, qint32(source.dayTexts.size()));
        if (added)
            source.dayTexts.push_back(column.stringValueAtLocationFormatter(entry, source.formatter));
        source.dayOfEntry[entry] = at->second;
    }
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
