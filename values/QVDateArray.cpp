/*
 * Stores one double per date cell, in seconds from the reference date, and converts at the edges:
 * date-times, variants and text pass through timeIntervalFromDateTime() and
 * dateTimeFromTimeInterval(). Cells without a date hold kNullTimeInterval, which also fills added
 * and inserted rows. Text is read by readDate(), which picks the pattern and the order of the
 * parts, then leaves validation to makeDateTime(). Decoding an old archive adds a pass that
 * rewrites two older empty values to the current one.
 */
#include "values/QVDateArray.h"

#include "values/QVDateAdditions.h"

#include "values/QVFormatter.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <optional>

namespace {

const QVRegisterClass<QVDateArray> registerDateArray(QStringLiteral("QVDateArray"),
                                                     {QStringLiteral("QVDateArray"),
                                                      QStringLiteral("NSObject")});

// Two-digit years fall in the window from 94 years before to 5 years after
// the current year.
int expandedYear(int twoDigits)
{
    const int start = QDate::currentDate().year() - 94;
    // C++ remainders keep the sign of the dividend, so 100 is added before the second one. With a
    // start of 1930, 29 gives -1901 % 100 = -1, then 99, hence 2029; 30 gives 0, hence 1930.
    return start + (((twoDigits - start) % 100) + 100) % 100;
}

std::optional<QDateTime> makeDateTime(int year, int month, int day, const QString &hours,
                                      const QString &minutes, const QString &seconds)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // No captured hours means midnight; missing seconds mean 0. An hour of 25 or a minute of 75
    // fails the whole date rather than being dropped.
    if (!hours.isEmpty()) {
        time = QTime(hours.toInt(), minutes.toInt(), seconds.isEmpty() ? 0 : seconds.toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    const QDateTime dateTime(date, time);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

// The order of day, month and year in the current locale's short dates:
// index 0 is the role of the first number ('d', 'M' or 'y').
std::array<QChar, 3> localeDateOrder()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Sorting the letters by where they first occur in the pattern gives the order: M/d/yy has M
    // at 0, d at 2 and y at 5, so month, day, year. A pattern lacking one of them falls back to
    // day, month, year.
    std::array<std::pair<qsizetype, QChar>, 3> positions{
        {{format.indexOf(u'd'), u'd'}, {format.indexOf(u'M'), u'M'}, {format.indexOf(u'y'), u'y'}}};
    for (const auto &p : positions) {
        if (p.first < 0)
            return {u'd', u'M', u'y'};
    }
    std::sort(positions.begin(), positions.end());
    return {positions[0].second, positions[1].second, positions[2].second};
}

// A small reader of typed dates, enough for pasted and imported text:
// ISO dates, and numeric dates in the locale's order, each with an optional
// time. The full date readers of the formatters handle everything else.
std::optional<QDateTime> readDate(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:(?:T|\s+)(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    // The backreference requires the second separator to repeat the first, so 3/4-2024 is refused.
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{1,4})([/.\-])(\d{1,4})\2(\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString trimmed = text.trimmed();
    if (const auto m = iso.match(trimmed); m.hasMatch())
        return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4), m.captured(5), m.captured(6));
    const auto m = numeric.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    const std::array<QString, 3> parts{m.captured(1), m.captured(3), m.captured(4)};
    // A long first number can only be a year: year, month, day.
    const std::array<QChar, 3> order =
        parts[0].size() > 2 ? std::array<QChar, 3>{u'y', u'M', u'd'} : localeDateOrder();
    int day = 0, month = 0, year = 0;
    for (size_t i = 0; i < 3; ++i) {
        const int value = parts[i].toInt();
        if (order[i] == u'y') {
            // One or two digits go through the century window; three or four are taken literally,
            // so 125 is the year 125.
            year = parts[i].size() <= 2 ? expandedYear(value) : value;
        } else {
            // Day and month have at most two digits; 3/2024/5 is no date unless the locale puts
            // the year in the middle.
            if (parts[i].size() > 2)
                return std::nullopt;
            (order[i] == u'd' ? day : month) = value;
        }
    }
    return makeDateTime(year, month, day, m.captured(5), m.captured(6), m.captured(7));
}
} // namespace

QVDateArray::QVDateArray(quint32 length)
{
    mDates.setLength(length, kNullTimeInterval);
}

std::unique_ptr<QVDateArray> QVDateArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVDateArray>(length);
}

double QVDateArray::timeIntervalFromDateTime(const QDateTime &dateTime)
{
    return qvTimeIntervalSinceReferenceDate(dateTime);
}

QDateTime QVDateArray::dateTimeFromTimeInterval(double interval)
{
    return qvDateFromTimeIntervalSinceReferenceDate(interval);
}

void QVDateArray::swapValues()
{
    mDates.swapBytes();
}

void QVDateArray::setLength(quint32 count)
{
    mDates.setLength(count, kNullTimeInterval);
}

void QVDateArray::insertRowAtLocation(quint32 location)
{
    mDates.insertAt(location, kNullTimeInterval);
}

void QVDateArray::deleteRowAtLocation(quint32 location)
{
    mDates.removeAt(location);
}

void QVDateArray::setObjectValueAtLocation(const QVariant &value, quint32 location)
{
    if (location >= numberOfItems())
        return;
    // An invalid variant empties the cell, whereas a valid one of another type leaves it
    // unchanged.
    if (!value.isValid())
        mDates.items[location] = kNullTimeInterval;
    else if (value.metaType() == QMetaType::fromType<QDateTime>())
        mDates.items[location] = timeIntervalFromDateTime(value.toDateTime());
}

QVariant QVDateArray::objectValueAtLocation(quint32 location) const
{
    if (location >= numberOfItems())
        return QVariant();
    // An empty cell comes back as the date for kNullTimeInterval inside a valid variant; an
    // invalid variant means the location was past the end.
    return QVariant(dateTimeFromTimeInterval(mDates.items[location]));
}

void QVDateArray::setStringValueAtLocation(const QString &text, quint32 location)
{
    if (location >= numberOfItems())
        return;
    const auto date = readDate(text);
    // Unreadable text empties the cell instead of keeping its former value.
    mDates.items[location] = date ? timeIntervalFromDateTime(*date) : kNullTimeInterval;
}

QString QVDateArray::stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const
{
    if (!formatter || location >= numberOfItems())
        return QString();
    return formatter->stringForObjectValue(objectValueAtLocation(location));
}

void QVDateArray::appendItem(const QVariant &value)
{
    // The row is added before the value is stored, so a value of the wrong type still leaves one,
    // holding the null interval.
    mDates.items.push_back(kNullTimeInterval);
    setObjectValueAtLocation(value, numberOfItems() - 1);
}

std::unique_ptr<QVContaining> QVDateArray::mutableCopy() const
{
    return std::make_unique<QVDateArray>(*this);
}

QString QVDateArray::description() const
{
    return QStringLiteral("<QVDateArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}

QDateTime QVDateArray::dateAtLocation(quint32 location) const
{
    return location < numberOfItems() ? dateTimeFromTimeInterval(mDates.items[location]) : QDateTime();
}

void QVDateArray::setDateAtLocation(const QDateTime &date, quint32 location)
{
    if (location < numberOfItems())
        mDates.items[location] = timeIntervalFromDateTime(date);
}

void QVDateArray::checkDistantPastValues()
{
    for (double &value : mDates.items) {
        if (value == kOldEmptyTimeInterval1 || value == kOldEmptyTimeInterval2)
            value = kNullTimeInterval;
    }
}

void QVDateArray::encodeWithCoder(QVKeyedArchiver &coder) const
{
    mDates.encode(coder, kDatesKey);
}

void QVDateArray::initWithCoder(QVKeyedUnarchiver &coder)
{
    mDates.decode(coder, kDatesKey); // swapped when the archive asks for it
    // The comparison with the older values is exact and needs native byte order, so it must follow
    // decode(); from version 2 on the values are left as read.
    if (qvArchiveListVersion(coder.context()) < 2)
        checkDistantPastValues();
}
