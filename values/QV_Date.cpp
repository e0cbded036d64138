#include "values/QV_Date.h"

#include "platform/QVKeyedArchiver.h"
#include "values/QVClock.h"
#include "values/QVDateAdditions.h"
#include "values/QVLocalization.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <cmath>

namespace {
const QVRegisterClass<QV_Date> register_Date(QStringLiteral("QV_Date"),
                                             {QStringLiteral("QV_Date"), QStringLiteral("NSObject")});

// Only this many characters of a typed date are read.
constexpr qsizetype kReadLength = 20;
constexpr int kLargestYear = 32766;

// The decimal value of a run of digits, held below a bound so that long
// runs cannot overflow (they fail the range checks anyway).
int digitsValue(QByteArrayView digits)
{
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 10000000)
            return 10000000;
    }
    return value;
}

bool isTypedDateCharacter(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u'|':
        return true;
    default:
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    }
}

// The year a typed year field stands for: the two-digit window for a year
// written with fewer than four digits.
int typedYear(QByteArrayView digits)
{
    const int value = digitsValue(digits);
    if (digits.size() < 4 && value < 100)
        return QVDateAdditions::yearInTwoDigitWindow(value);
    return value;
}
} // namespace

int QV_Date::compare(const QV_Date *other) const
{
    if (!other)
        return 1;
    return mYymd < other->mYymd ? -1 : (mYymd > other->mYymd ? 1 : 0);
}

QDateTime QV_Date::calendarDate() const
{
    return QVDateAdditions::calendarDateWithYYMD(mYymd);
}

QString QV_Date::shortDate() const
{
    return QVDateAdditions::shortDate(calendarDate());
}

QString QV_Date::longDate() const
{
    return QVDateAdditions::longDate(calendarDate());
}

QString QV_Date::fullDate() const
{
    return QVDateAdditions::fullDate(calendarDate());
}

int QV_Date::dayOfCommonEra() const
{
    return QVDateAdditions::dayOfCommonEra(calendarDate());
}

int QV_Date::dayOfYear() const
{
    return QVDateAdditions::dayOfYear(calendarDate());
}

int QV_Date::dayOfWeek() const
{
    return QVDateAdditions::dayOfWeek(calendarDate());
}

QString QV_Date::ageRelativeToDateFormat(const QV_Date *other, bool detailed) const
{
    // No other date means now.
    const QDateTime reference = other ? other->calendarDate() : QDateTime();
    return QVDateAdditions::ageRelativeToDateFormat(calendarDate(), reference, detailed);
}

QV_Date QV_Date::dateByAddingYearsMonthsDays(int years, int months, int days) const
{
    return QV_Date(QVDateAdditions::yymd(
        QVDateAdditions::dateByAddingYearsMonthsDays(calendarDate(), years, months, days)));
}

namespace {
// The day the seconds since 1800 count from.
QDate day1800Origin()
{
    return QDate(1799, 12, 31);
}
} // namespace

double QV_Date::getAsSeconds() const
{
    // Whole days of 86,400 seconds on the calendar, not the instant of the
    // local midnight: the same day gives the same count in every zone, and
    // a day whose midnight summer time skips still counts whole.
    const QDate day =
        isNull() ? QDate()
                 : QVDateAdditions::dateFromYearMonthDay(yearOfCommonEra(), monthOfYear(), dayOfMonth());
    const qint64 days = day.isValid() ? day1800Origin().daysTo(day) : 0;
    return days > 0 ? double(days) * 86400.0 : 0.0;
}

std::optional<QV_Date> QV_Date::dateWithYearMonthDay(int year, int month, int day)
{
    if (year < 0 || month <= 0 || day <= 0 || year > 0xFFFF || month > 0xFF || day > 0xFF)
        return std::nullopt;
    return QV_Date(quint32(year) << 16 | quint32(month) << 8 | quint32(day));
}

std::optional<QV_Date> QV_Date::dateWithYYMD(quint32 yymd)
{
    if (yymd == 0)
        return std::nullopt;
    return QV_Date(yymd);
}

QV_Date QV_Date::date()
{
    return QV_Date(QVDateAdditions::yymd(QVClock::today().startOfDay(Qt::LocalTime)));
}

std::optional<QV_Date> QV_Date::dateWithDATE(double secondsSince1800)
{
    // Beyond the last year a packed date holds, there is no day to give.
    constexpr double kLargest = 65536.0 * 366 * 86400;
    if (!(secondsSince1800 > 0.0) || !(secondsSince1800 < kLargest))
        return std::nullopt;
    const QDate day = day1800Origin().addDays(qint64(std::floor(secondsSince1800 / 86400.0)));
    return dateWithYearMonthDay(QVDateAdditions::yearOfCommonEra(day), day.month(), day.day());
}

std::optional<QV_Date> QV_Date::dateWithString(const QString &text)
{
    const int order = QVDateAdditions::dateOrdering();
    if (std::optional<QV_Date> read = dateWithString(text, order))
        return read;
    // Numbers that make no date in the running order may make one day first.
    if (order != QVLocalization::DMY)
        return dateWithString(text, QVLocalization::DMY);
    return std::nullopt;
}

std::optional<QV_Date> QV_Date::dateWithString(const QString &text, int dateOrder)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1Char('*')))
        return date();
    for (const QChar c : text) {
        if (!isTypedDateCharacter(c))
            return std::nullopt;
    }
    const QByteArray bytes = text.left(kReadLength).toLatin1();

    // Up to three runs of digits; any other character separates them.
    QVarLengthArray<QByteArrayView, 3> runs;
    for (qsizetype i = 0; i < bytes.size() && runs.size() < 3;) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
        runs.append(QByteArrayView(bytes).sliced(start, i - start));
    }
    if (runs.isEmpty())
        return std::nullopt;

    // The fields in the order of the running language: "DMY", "MDY", "YMD"...
    const QString order = QVLocalization::dateOrderingString(dateOrder);
    const auto without = [&order](QChar letter) {
        QString fewer = order;
        fewer.remove(letter);
        return fewer;
    };

    const QDate today = QVClock::today();
    int day = 0;
    int month = today.month();
    int year = QVDateAdditions::yearOfCommonEra(today);
    const auto take = [&](QChar letter, QByteArrayView digits) {
        if (letter == u'D')
            day = digitsValue(digits);
        else if (letter == u'M')
            month = digitsValue(digits);
        else
            year = typedYear(digits);
    };
    if (runs.size() == 1) {
        const QByteArrayView run = runs[0];
        const qsizetype length = run.size();
        if (length <= 2) {
            day = digitsValue(run);
        } else if (length % 2 == 1) {
            return std::nullopt;
        } else if (length >= 10) {
            return date();
        } else if (length == 4) {
            // Day and month, two digits each, in their running order.
            const QString fields = without(u'Y');
            take(fields.at(0), run.sliced(0, 2));
            take(fields.at(1), run.sliced(2, 2));
        } else {
            // Six digits are three fields of two; of eight, the year has four.
            qsizetype at = 0;
            for (const QChar letter : order) {
                const qsizetype width = letter == u'Y' && length == 8 ? 4 : 2;
                take(letter, run.sliced(at, width));
                at += width;
            }
        }
    } else {
        const QString fields = runs.size() == 3 ? order : without(u'Y');
        for (qsizetype i = 0; i < runs.size(); ++i)
            take(fields.at(i), runs[i]);
    }

    if (day < 1 || day > 31 || month < 1 || month > 12 || year > kLargestYear)
        return std::nullopt;
    if (day > DernierJourDuMois(month, year))
        return std::nullopt;
    return dateWithYearMonthDay(year, month, day);
}

void QV_Date::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeIntForKey(qint32(mYymd), QStringLiteral("QV_Date"));
}

void QV_Date::initWithCoder(QVKeyedUnarchiver &coder)
{
    mYymd = quint32(coder.decodeIntForKey(QStringLiteral("QV_Date")));
}
