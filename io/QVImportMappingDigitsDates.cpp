// Dates written as three groups of digits ("24/12/2023", "2023-12-24"),
// read straight from their digits. A sample of a date column is read many
// times before the import (to type its field, to mark it in the preview, to
// see whether it reads differently in another order), and the full reading
// builds a local date and time at every step: for these texts the steps are
// followed here on the digits alone, and only what they cannot decide is
// left to the full reading.
#include "io/QVImportMapping.h"

#include "values/QVDateAdditions.h"

namespace {

// The order of the formats the import's date choices make ("%d %m %Y",
// "%m %d %Y", "%Y %m %d"): the place of the day, the month and the year
// among the groups; nothing for any other formatter.
struct DigitsDateOrder
{
    int day, month, year;
};

std::optional<DigitsDateOrder> digitsDateOrderOf(const QVDateFormatter &formatter)
{
    if (formatter.allowsNaturalLanguage())
        return std::nullopt;
    const QString format = formatter.dateFormat();
    if (format == QLatin1String("%d %m %Y"))
        return DigitsDateOrder{0, 1, 2};
    if (format == QLatin1String("%m %d %Y"))
        return DigitsDateOrder{1, 0, 2};
    if (format == QLatin1String("%Y %m %d"))
        return DigitsDateOrder{2, 1, 0};
    return std::nullopt;
}

// The day of a year, month and day when it exists, in the years whose
// readings this file follows.
std::optional<QDate> digitsDateDay(int year, int month, int day)
{
    if (year < 1 || year > QVDateFormatter::kLargestFormatYear || month < 1 || month > 12 || day < 1 ||
        day > DernierJourDuMois(month, year))
        return std::nullopt;
    return QVDateAdditions::dateFromYearMonthDay(year, month, day);
}

} // namespace

std::optional<QVImportMapping::DigitsDate> QVImportMapping::dateOfDigits(QStringView text) const
{
    if (!mDateFormatter)
        return std::nullopt;
    const std::optional<DigitsDateOrder> order = digitsDateOrderOf(*mDateFormatter);
    if (!order)
        return std::nullopt;
    text = text.trimmed();
    // Three groups of one to four ASCII digits, a "/", "." or "-" between
    // two groups, nothing else.
    int values[3] = {0, 0, 0};
    qsizetype lengths[3] = {0, 0, 0};
    qsizetype at = 0;
    for (int group = 0; group < 3; ++group) {
        if (group > 0) {
            if (at >= text.size())
                return std::nullopt;
            const char16_t c = text[at].unicode();
            if (c != u'/' && c != u'.' && c != u'-')
                return std::nullopt;
            ++at;
        }
        const qsizetype start = at;
        while (at < text.size() && at - start <= 4 && text[at].unicode() >= u'0' &&
               text[at].unicode() <= u'9') {
            values[group] = values[group] * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        lengths[group] = at - start;
        if (lengths[group] < 1 || lengths[group] > 4)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;

    // First through the format, the separators made spaces: each group is
    // one field of the order, a day and a month of at most two digits, a
    // year of at most four (the format's own reading cannot take the text
    // as written, whose separators are no spaces).
    if (lengths[order->day] <= 2 && lengths[order->month] <= 2 && lengths[order->year] <= 4) {
        // A year of two digits is placed in a window of years: left to the full reading.
        if (lengths[order->year] <= 2)
            return std::nullopt;
        const int year = values[order->year];
        const int month = values[order->month];
        const int day = values[order->day];
        const bool exists = month >= 1 && month <= 12 && day >= 1 && day <= DernierJourDuMois(month, year);
        if (exists) {
            if (const std::optional<QDate> read = digitsDateDay(year, month, day))
                return DigitsDate{*read, true};
            return std::nullopt;
        }
    }
    // Then the typed-date reader, the day first whatever the order.
    if (lengths[2] < 4 && values[2] < 100)
        return std::nullopt;
    if (const std::optional<QDate> read = digitsDateDay(values[2], values[1], values[0])) {
        // Its day starts at its midnight, or where summer time lets it; a
        // day the zone skips whole is not read by it but scanned.
        const bool midnight = QDateTime(*read, QTime(0, 0), Qt::LocalTime).isValid();
        if (!midnight && !read->startOfDay(Qt::LocalTime).isValid())
            return std::nullopt;
        return DigitsDate{*read, false, midnight};
    }
    // What neither reads is scanned leniently: left to the full reading.
    return std::nullopt;
}

QDateTime QVImportMapping::DigitsDate::dateTime() const
{
    // As each reading makes it: the format's at midnight, the typed-date
    // reader's at the day's first instant.
    return throughFormat ? QVDateAdditions::localDateTime(day, QTime(0, 0)) : day.startOfDay(Qt::LocalTime);
}

bool QVImportMapping::DigitsDate::readsAsSame(const DigitsDate &other) const
{
    if (day != other.day)
        return false;
    if (throughFormat == other.throughFormat)
        return true;
    // A day whose midnight exists starts at it, and both readings give
    // that midnight; one summer time skips is compared as each makes it.
    const DigitsDate &typed = throughFormat ? other : *this;
    if (typed.midnightExists)
        return true;
    return dateTime() == other.dateTime();
}
