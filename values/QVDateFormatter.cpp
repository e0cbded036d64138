/*
 * Writes dates as text through a percent-style format and reads typed text back into dates.
 * Setting a format divides it once into pieces and derives an ordering string of field letters;
 * rendering walks the pieces, while reading first matches a year-first shape, then backtracks
 * through the folded pieces, then tries QV_Date, and at last scans loose words and digit runs with
 * the ordering string. The search variant starts from QV_DateSearch instead and yields a day or a
 * criterion. Fields a text leaves out are generally filled from today, with midnight for a missing
 * time. Names and locale formats come from the shared localization, held for the length of each
 * operation.
 */
#include "values/QVDateFormatter.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVCalendarFormat.h"
#include "values/QVClock.h"
#include "values/QVDateAdditions.h"
#include "values/QVDates.h"
#include "values/QVLocalization.h"
#include "values/QVTextFolding.h"
#include "values/QV_Date.h"
#include "values/QV_DateSearch.h"

#include <QRegularExpression>

#include <atomic>
#include <cstdlib>

namespace {

// The year two-digit years are placed around. Asking the clock costs a
// conversion to local time, and reading a column of samples tries the
// year at every step: the year is kept for a second.
int windowYear()
{
    // A fixed clock bypasses the cached year, so a year kept from the running clock never mixes
    // with a fixed date.
    if (QVClock::hasFixedNow())
        return QVDateAdditions::yearOfCommonEra(QVClock::today());
    // No year yet (0) is asked at once; a clock set back asks again.
    static std::atomic<qint64> askedAt{0};
    // The two atomics are not updated as a pair. Threads that find the year stale at the same
    // moment each ask the clock and store their result, which costs a repeated question but needs
    // no lock.
    static std::atomic<int> year{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 asked = askedAt.load(std::memory_order_relaxed);
    if (year.load(std::memory_order_relaxed) == 0 || now < asked || now - asked >= 1000) {
        year.store(QVDateAdditions::yearOfCommonEra(QVClock::today()), std::memory_order_relaxed);
        askedAt.store(now, std::memory_order_relaxed);
    }
    return year.load(std::memory_order_relaxed);
}

const QStringList kDateFormatterChain = {QStringLiteral("QVDateFormatter"), QStringLiteral("NSDateFormatter"),
                                         QStringLiteral("NSFormatter"), QStringLiteral("NSObject")};
// Registration reads the chain above, so it must stay below it: within one source file, such
// objects are initialized in the order they are defined.
const QVRegisterClass<QVDateFormatter> registerDateFormatter(QStringLiteral("QVDateFormatter"),
                                                             kDateFormatterChain);

using C = QVDateFormatter::Conversion;
using Values = QVLocalization::Values;

// The fields each conversion gives typed numbers to; "*" stands for the
// localization's date order.
const char *const kOrderingLetters[27] = {"",  "",  "",  "",  "*",   "D", "D", "",  "H",
                                          "H", "H", "H", "X", "X",   "M", "N", "M", "H",
                                          "S", "",  "W", "*", "HNS", "Y", "Y", "",  ""};

// Digit runs are read up to this value: enough for any field, and far from overflow.
constexpr qint64 kLargestRunValue = 99999999;
// Formats of more components than this are not used for reading: no real
// date format comes near, and reading recurses once per component.
constexpr std::size_t kLongestReadFormat = 256;

bool isTimeLetter(QChar c)
{
    return c == u'H' || c == u'N' || c == u'S';
}

bool isDateLetter(QChar c)
{
    return c == u'X' || c == u'W' || c == u'D' || c == u'M' || c == u'Y';
}

// Saturates instead of overflowing: "123456789" gives 99999999. The cap also lets callers narrow
// the result to int without loss. A character without a digit value counts as 0.
qint64 runValue(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        value = value * 10 + std::max(0, c.digitValue());
        if (value > kLargestRunValue)
            return kLargestRunValue;
    }
    return value;
}

// The digits are gathered lowest first and then written backwards. Width counts digits without the
// sign, so -5 at width 2 becomes "-05"; a longer number is never cut. The do loop makes sure that
// 0 still writes one digit.
void appendNumber(QString &out, qint64 value, int width)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    char16_t buffer[24];
    int length = 0;
    do {
        buffer[length++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = length; i < width; ++i)
        out += u'0';
    while (length > 0)
        out += QChar(buffer[--length]);
}

// Cuts a format into pairs of conversion code and source text, with code -1 for literal text.
// "%d/%m" gives "%d", the literal "/" and "%m". Joining the texts gives back the format, since
// unknown pairs and a trailing percent sign remain in the literals.
std::vector<std::pair<int, QString>> dividePieces(const QString &format)
{
    std::vector<std::pair<int, QString>> pieces;
    qsizetype literalStart = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format.at(i) == u'%' && i + 1 < format.size()) {
            const qsizetype code = QVDateFormatter::kConversionCharacters.indexOf(format.at(i + 1));
            if (code >= 0) {
                if (i > literalStart)
                    pieces.emplace_back(-1, format.mid(literalStart, i - literalStart));
                pieces.emplace_back(int(code), format.mid(i, 2));
                i += 2;
                literalStart = i;
            } else {
                // Both characters are passed over together, so the second one cannot be taken for
                // the start of another conversion.
                i += 2; // stays inside the literal text
            }
            continue;
        }
        ++i;
    }
    if (literalStart < format.size())
        pieces.emplace_back(-1, format.mid(literalStart));
    return pieces;
}

// Lists the conversions that use the localization values. Rendering and reading leave the values
// pointer null when no piece of the format is listed here, and renderConversion uses it without a
// test, so a new conversion that reads the values must be added.
bool needsLocalization(int code)
{
    switch (code) {
    case C::ShortWeekday:
    case C::Weekday:
    case C::ShortMonth:
    case C::Month:
    case C::DateAndTime:
    case C::Date:
    case C::Time:
    case C::Meridiem:
        return true;
    default:
        return false;
    }
}

QString localizedFormat(int code, const Values &values)
{
    switch (code) {
    case C::DateAndTime:
        return values.dateTimeFormatString;
    case C::Date:
        return values.dateFormatString;
    default:
        return values.timeFormatString;
    }
}

// The parts of the date being written, taken apart once.
struct DateParts
{
    explicit DateParts(const QDateTime &dateTime)
        : date(dateTime), day(dateTime.date()), time(dateTime.time())
    {
        day.getDate(&year, &month, &dayOfMonth);
        // Year -1 becomes 0 and -2 becomes -1, so the years count on without a gap across the
        // change of era.
        if (year < 0)
            ++year; // QDate has no year 0: count astronomically
    }
    // A reference, not a copy: the QDateTime must outlive this object, as it does in renderInto.
    const QDateTime &date;
    QDate day;
    QTime time;
    int year = 0, month = 0, dayOfMonth = 0;
    bool wholeYears = false; // %y written as %Y
};

// One conversion written into `out`. The locale's formats (%c %x %X) are
// written through the same conversions, but only one level deep.
void renderConversion(QString &out, int code, const DateParts &parts, const Values *values, int depth);

void renderFormat(QString &out, const QString &format, const DateParts &parts, const Values *values,
                  int depth)
{
    for (const auto &[code, text] : dividePieces(format)) {
        if (code < 0)
            out += text;
        else
            renderConversion(out, code, parts, values, depth);
    }
}

// Appends one conversion to the output. The values pointer may be null, but only for codes that
// needsLocalization does not list. An unknown code writes nothing.
void renderConversion(QString &out, int code, const DateParts &parts, const Values *values, int depth)
{
    const QDate &day = parts.day;
    const QTime &time = parts.time;
    // An index outside the list yields empty text, which covers a short list as well as the month
    // and weekday of an invalid date.
    const auto symbol = [](const QStringList &list, int index) {
        return index >= 0 && index < list.size() ? list.at(index) : QString();
    };
    switch (code) {
    case C::ShortWeekday:
        // Qt numbers Sunday 7; the remainder turns it into 0, the first entry of the symbol lists,
        // and leaves Monday to Saturday at 1 to 6.
        out += symbol(values->formatShortWeekdaySymbols, day.dayOfWeek() % 7);
        break;
    case C::Weekday:
        out += symbol(values->formatWeekdaySymbols, day.dayOfWeek() % 7);
        break;
    case C::ShortMonth:
        out += symbol(values->formatShortMonthSymbols, parts.month - 1);
        break;
    case C::Month:
        out += symbol(values->formatMonthSymbols, parts.month - 1);
        break;
    case C::DateAndTime:
    case C::Date:
    case C::Time:
        // A locale format that names a locale format itself writes nothing at the second level, so
        // the two functions cannot call each other without end.
        if (depth == 0)
            renderFormat(out, localizedFormat(code, *values), parts, values, depth + 1);
        break;
    case C::Day:
        appendNumber(out, parts.dayOfMonth, 2);
        break;
    case C::DayUnpadded:
        appendNumber(out, parts.dayOfMonth, 1);
        break;
    case C::Fraction:
        // The fraction is a constant: milliseconds of the date do not show in the text.
        out += QLatin1StringView("000");
        break;
    case C::Hour:
        appendNumber(out, time.hour(), 2);
        break;
    case C::HourUnpadded:
        appendNumber(out, time.hour(), 1);
        break;
    case C::Hour12:
    case C::Hour12Unpadded:
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        appendNumber(out, time.hour() % 12 == 0 ? 12 : time.hour() % 12, code == C::Hour12 ? 2 : 1);
        break;
    case C::DayOfYear:
        appendNumber(out, day.dayOfYear(), 3);
        break;
    case C::DayOfYearUnpadded:
        appendNumber(out, day.dayOfYear(), 1);
        break;
    case C::MonthNumber:
        appendNumber(out, parts.month, 2);
        break;
    case C::Minute:
        appendNumber(out, time.minute(), 2);
        break;
    case C::MonthNumberUnpadded:
        appendNumber(out, parts.month, 1);
        break;
    case C::Meridiem:
        out += time.hour() < 12 ? values->amSymbol : values->pmSymbol;
        break;
    case C::Second:
        appendNumber(out, time.second(), 2);
        break;
    case C::WeekdayNumber:
        appendNumber(out, day.dayOfWeek() % 7, 1);
        break;
    case C::Week:
        appendNumber(out, QVCalendarFormat::weekOfYear(day), 1);
        break;
    case C::ShortYear:
        // A formatter from writingWholeYears writes 2024 here; others write 24. The absolute value
        // keeps a sign out of the two-digit form.
        if (parts.wholeYears)
            appendNumber(out, parts.year, 4);
        else
            appendNumber(out, std::abs(parts.year) % 100, 2);
        break;
    case C::Year:
        appendNumber(out, parts.year, 4);
        break;
    case C::ZoneName:
        out += parts.date.timeZoneAbbreviation();
        break;
    case C::ZoneOffset:
        out += QVCalendarFormat::render(parts.date, QStringLiteral("%z"));
        break;
    default:
        break;
    }
}

// ---- Reading through the format

// What the format's reading has found so far; -1 until set.
struct FormatFields
{
    int year = -1, month = -1, day = -1, hour = -1, hour12 = -1, meridiem = -1, minute = -1, second = -1,
        dayOfYear = -1, week = -1;
};

// The date that Mondays count to: the n-th Monday of `year` (week n).
QDate nthMonday(int year, qint64 n)
{
    const QDate first = QVDateAdditions::dateFromYearMonthDay(year, 1, 1);
    const int d = first.dayOfWeek() % 7; // 0 = Sunday
    // Here d is the weekday of 1 January. In 2025 it is 3, so week 1 gives 7 + 1 - 3 = 5 days,
    // which is Monday 6 January. When the year starts on a Sunday or Monday the sum lands a week
    // late, hence the 7 days taken off: in 2024, which starts on a Monday, week 1 is 1 January
    // itself.
    qint64 offset = 7 * n + 1 - d;
    if (d <= 1)
        offset -= 7;
    return first.addDays(offset);
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

// Matches a whole text against the format's pieces by recursion with backtracking. Text and
// literals must both be folded beforehand, since characters are compared exactly apart from spaces
// and separators. The pieces and values are borrowed and must live until the read ends. After a
// successful read the result is in `found`.
struct FormatReader
{
    QString text;                                                 // folded
    const std::vector<std::pair<int, QString>> *pieces = nullptr; // literals folded
    const Values *values = nullptr;
    int budget = 20000; // steps of backtracking, against pathological formats
    FormatFields found;

    qsizetype skipSpaces(qsizetype pos) const
    {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
        return pos;
    }

    // Literal text: a space stands for any spaces (or none), the date
    // separators "/", "-" and "." for one another, and spaces may surround
    // any character.
    qsizetype matchLiteral(qsizetype pos, const QString &literal) const
    {
        // Returns the position after the literal, or -1 when it does not match. A space in the
        // literal asks for nothing, so "5 / 3" and "5/3" both match a format whose literal is "/"
        // or " / ".
        for (const QChar c : literal) {
            pos = skipSpaces(pos);
            if (c.isSpace())
                continue;
            if (pos >= text.size())
                return -1;
            const QChar t = text.at(pos);
            if (t != c && !(isSeparator(t) && isSeparator(c)))
                return -1;
            ++pos;
        }
        return pos;
    }

    // The most digits one conversion may take. This is what separates fields that touch: under
    // "%Y%m%d", "20240305" is cut after four digits and then after two.
    static int widthOf(int code)
    {
        switch (code) {
        case C::WeekdayNumber:
            return 1;
        case C::DayOfYear:
        case C::DayOfYearUnpadded:
        case C::Fraction:
            return 3;
        case C::Year:
            return 4;
        default:
            return 2;
        }
    }

    // Puts a number in the field of its conversion. Apart from the weekday number, ranges are not
    // checked here but in dateFromFormatFields, after the whole text has matched. An impossible
    // month therefore makes the date invalid and does not send the reader back to try shorter
    // numbers.
    static bool store(FormatFields &fields, int code, int value, qsizetype digits)
    {
        switch (code) {
        case C::Day:
        case C::DayUnpadded:
            fields.day = value;
            break;
        case C::MonthNumber:
        case C::MonthNumberUnpadded:
            fields.month = value;
            break;
        case C::Hour:
        case C::HourUnpadded:
            fields.hour = value;
            break;
        case C::Hour12:
        case C::Hour12Unpadded:
            fields.hour12 = value;
            break;
        case C::Minute:
            fields.minute = value;
            break;
        case C::Second:
            fields.second = value;
            break;
        case C::DayOfYear:
        case C::DayOfYearUnpadded:
            fields.dayOfYear = value;
            break;
        case C::Week:
            fields.week = value;
            break;
        case C::ShortYear:
        case C::Year:
            // A year of two digits or less is placed in the two-digit window.
            fields.year = digits <= 2 ? QVDateAdditions::yearInTwoDigitWindow(value, windowYear()) : value;
            break;
        case C::WeekdayNumber:
            // The weekday number is checked but not kept, so it has no influence on the date.
            return value <= 6;
        default:
            break;
        }
        return true;
    }

    enum class NameField
    {
        None,
        Month,
        Meridiem
    };

    // A name read as any of its spellings, the longest first.
    bool matchNames(std::size_t index, qsizetype pos, const FormatFields &fields,
                    const std::vector<std::pair<QString, int>> &readings, NameField field)
    {
        for (const auto &[name, value] : readings) {
            if (!QStringView(text).sliced(pos).startsWith(name))
                continue;
            // Each attempt works on its own copy of the fields, so a name that fits but leads to a
            // dead end leaves nothing behind for the next one. A weekday name must match, yet its
            // value is dropped, even if it disagrees with the date.
            FormatFields next = fields;
            if (field == NameField::Month)
                next.month = value;
            else if (field == NameField::Meridiem)
                next.meridiem = value;
            if (read(index + 1, pos + name.size(), next))
                return true;
        }
        return false;
    }

    // Matches the pieces from `index` on against the text from `pos` on. It returns true as soon
    // as one way through succeeds, so the first complete reading is the one kept.
    bool read(std::size_t index, qsizetype pos, const FormatFields &fields)
    {
        // The budget is shared by all branches of the recursion. When it runs out, each pending
        // call fails in turn and the text counts as unreadable.
        if (--budget < 0)
            return false;
        if (index == pieces->size()) {
            // The whole text must be used up; nothing but spaces may follow the last piece.
            if (skipSpaces(pos) != text.size())
                return false;
            found = fields;
            return true;
        }
        const auto &[code, literal] = (*pieces)[index];
        if (code < 0) {
            const qsizetype next = matchLiteral(pos, literal);
            return next >= 0 && read(index + 1, next, fields);
        }
        pos = skipSpaces(pos);
        switch (code) {
        case C::ShortWeekday:
        case C::Weekday:
            return matchNames(index, pos, fields, values->weekdayReadings, NameField::None);
        case C::ShortMonth:
        case C::Month:
            return matchNames(index, pos, fields, values->monthReadings, NameField::Month);
        case C::Meridiem:
            return matchNames(index, pos, fields, values->meridiemReadings, NameField::Meridiem);
        case C::ZoneName: {
            // An abbreviation ("CEST", "GMT+1") or a name ("Europe/Paris").
            const auto inName = [](QChar c) {
                return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u':' || c == u'/' || c == u'_';
            };
            qsizetype end = pos;
            while (end < text.size() && inName(text.at(end)))
                ++end;
            // The zone is recognized but not stored: the clock time is later taken as local time.
            // The run is taken at its full length, without trying shorter ones.
            return end > pos && read(index + 1, end, fields);
        }
        case C::ZoneOffset: {
            qsizetype end = pos;
            if (end < text.size() && (text.at(end) == u'+' || text.at(end) == u'-'))
                ++end;
            // The limit of 5 characters includes the sign, so "+0200" is taken whole. As with the
            // zone name, the offset is passed over and does not shift the time.
            while (end < text.size() && end - pos < 5 && text.at(end).isDigit())
                ++end;
            return end > pos && read(index + 1, end, fields);
        }
        default:
            break;
        }
        // A number: the longest run the conversion allows first, then shorter ones.
        qsizetype available = 0;
        while (pos + available < text.size() && available < widthOf(code) &&
               text.at(pos + available).isDigit())
            ++available;
        // Shorter runs matter where fields touch. With "%d%m" and the text "11", the day first
        // takes both digits and leaves none for the month; the second attempt gives day 1 and
        // month 1. Without any digit the loop does not run and the match fails.
        for (qsizetype width = available; width >= 1; --width) {
            FormatFields next = fields;
            if (!store(next, code, int(runValue(QStringView(text).sliced(pos, width))), width))
                continue;
            if (read(index + 1, pos + width, next))
                return true;
        }
        return false;
    }
};

// The date of what the format's reading found; invalid when the fields
// name no existing date and time (a clock time that summer time skips is
// taken past the change).
QDateTime dateFromFormatFields(const FormatFields &f)
{
    // Today only when a part is missing: asking the clock costs a conversion to local time.
    QDate today;
    // Tests the same three fields that the code below replaces from today; a new use of `today`
    // must be covered here too, or it would read an invalid date.
    if (f.year < 0 || f.month < 0 || f.day < 0)
        today = QVClock::today();
    const int year = f.year >= 0 ? f.year : QVDateAdditions::yearOfCommonEra(today);

    int hour = 0;
    // A 12-hour field wins over a 24-hour one. The remainder turns 12 into 0 before the afternoon
    // is added, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
    if (f.hour12 >= 0) {
        if (f.hour12 < 1 || f.hour12 > 12)
            return QDateTime();
        hour = f.hour12 % 12 + (f.meridiem == 1 ? 12 : 0);
    } else if (f.hour >= 0) {
        if (f.hour > 23)
            return QDateTime();
        // A 24-hour field beside a PM sign is shifted only below 12: "3 PM" becomes 15, while "15
        // PM" stays 15.
        hour = f.hour < 12 && f.meridiem == 1 ? f.hour + 12 : f.hour;
    }
    if (f.minute > 59 || f.second > 59)
        return QDateTime();

    QDate day;
    // The first kind of day found decides: month or day, then day of the year, then week. A day of
    // the year beside a month is therefore ignored.
    if (f.month >= 0 || f.day >= 0) {
        const int month = f.month >= 0 ? f.month : today.month();
        if (month < 1 || month > 12)
            return QDateTime();
        const int length = DernierJourDuMois(month, year);
        // A missing day is today's, shortened to the month: on the 31st, a text that names only
        // April gives 30 April. A day that was written is not shortened but refused below.
        const int dayOfMonth = f.day >= 0 ? f.day : std::min(today.day(), length);
        if (dayOfMonth < 1 || dayOfMonth > length)
            return QDateTime();
        day = QVDateAdditions::dateFromYearMonthDay(year, month, dayOfMonth);
    } else if (f.dayOfYear >= 0) {
        const QDate first = QVDateAdditions::dateFromYearMonthDay(year, 1, 1);
        if (f.dayOfYear < 1 || f.dayOfYear > first.daysInYear())
            return QDateTime();
        // Day 1 is 1 January. Day 60 is 29 February in a leap year and 1 March in others.
        day = first.addDays(f.dayOfYear - 1);
    } else if (f.week >= 0) {
        day = nthMonday(year, f.week);
    } else {
        // Reached when the text gives at most a year and a time. The minimum matters on 29
        // February, which becomes 28 February in a year that is not a leap year.
        const int length = DernierJourDuMois(today.month(), year);
        day = QVDateAdditions::dateFromYearMonthDay(year, today.month(), std::min(today.day(), length));
    }
    if (!day.isValid())
        return QDateTime();
    return QVDateAdditions::localDateTime(day, QTime(hour, std::max(f.minute, 0), std::max(f.second, 0)));
}

// The years accepted from the format's own reading, from 0 to the largest format year. A valid
// date outside them is treated by the callers as not read.
bool inFormatYears(const QDateTime &date)
{
    const int year = QVDateAdditions::yearOfCommonEra(date.date());
    return year >= 0 && year <= QVDateFormatter::kLargestFormatYear;
}

QString invalidDateText()
{
    return QVLocalizedString(QStringLiteral("QVDateFormatter_Invalid_Date"));
}

// The maximal runs of decimal digits of a text.
QStringList componentsWithDigits(const QString &text)
{
    QStringList runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
        runs << text.mid(start, i - start);
    }
    return runs;
}

// Cuts a run from the left into fields of the given widths. The widths must not add up to more
// than the run's length, because sliced does not tolerate going past the end; the callers choose
// them by the length.
QStringList cutRun(QStringView run, std::initializer_list<int> widths)
{
    QStringList fields;
    qsizetype at = 0;
    for (int width : widths) {
        fields << run.sliced(at, width).toString();
        at += width;
    }
    return fields;
}

QString listDescription(const QStringList &list)
{
    QStringList quoted;
    for (const QString &item : list)
        quoted << u'"' + item + u'"';
    return u'(' + quoted.join(QStringLiteral(", ")) + u')';
}

} // namespace

// ---- Creation and format

QVDateFormatter::QVDateFormatter() : QVDateFormatter(QString(), false) {}

QVDateFormatter::QVDateFormatter(const QString &dateFormat, bool allowNaturalLanguage)
    : mAllowsNaturalLanguage(allowNaturalLanguage)
{
    setDateFormat(dateFormat);
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::copy() const
{
    return std::make_shared<QVDateFormatter>(*this);
}

// Works on a copy, so the formatter it is called on keeps writing two-digit years. The flag
// changes the writing of %y alone; reading does not look at it, and it is not archived.
std::shared_ptr<QVDateFormatter> QVDateFormatter::writingWholeYears() const
{
    auto whole = copy();
    whole->mWritesWholeYears = true;
    return whole;
}

// Uses the locale's short date format, with a fixed fallback so that the formatter does not end up
// with an empty format.
std::shared_ptr<QVDateFormatter> QVDateFormatter::shortDateFormatter()
{
    QString format = QVDates::localeDateFormat(QVDates::ShortStyle);
    if (format.isEmpty())
        format = kFallbackShortFormat;
    return std::make_shared<QVDateFormatter>(format, false);
}

// The two steps must run in this order, since the ordering is collected from the pieces that the
// division produces. Everything derived from the format is rebuilt here, so the format must not be
// assigned elsewhere without them.
void QVDateFormatter::setDateFormat(const QString &dateFormat)
{
    mDateFormat = dateFormat;
    divideDateFormat();
    collectOrdering();
}

// Fills the parallel forms of the format. "%d/%m/%Y" gives five components, with dictionary
// entries at the positions 0, 2 and 4. The dictionary uses the size of the component array as its
// key, so it has to be filled before the component is appended.
void QVDateFormatter::divideDateFormat()
{
    mComponentArray.clear();
    mFormatDictionary.clear();
    mPieces.clear();
    mReadPieces.clear();
    mNeedsLocalization = false;
    mReadsLocaleFormats = false;
    for (auto &[code, text] : dividePieces(mDateFormat)) {
        if (code >= 0)
            mFormatDictionary.insert(int(mComponentArray.size()), code);
        mComponentArray << text;
        mNeedsLocalization = mNeedsLocalization || needsLocalization(code);
        mReadsLocaleFormats =
            mReadsLocaleFormats || code == C::DateAndTime || code == C::Date || code == C::Time;
        // Reading compares with folded input and so needs folded literals, while mPieces keeps the
        // text as typed for writing. The move into mPieces comes last because it empties `text`.
        mReadPieces.emplace_back(code, code < 0 ? QVLocalization::foldedText(text) : text);
        mPieces.push_back({code, std::move(text)});
    }
}

// Derives the letters by which digitSearch assigns loose numbers: D, M, Y for the date, H, N, S
// for the time, X for a day of the year and W for a week. A format with year, month, day, hour and
// minute gives "YMDHN". Incomplete dates and times are completed, so that a user may type more
// than the format shows.
void QVDateFormatter::collectOrdering()
{
    QString localOrder; // asked for only when needed
    const auto localization = [&localOrder]() -> const QString & {
        if (localOrder.isEmpty())
            localOrder = QVLocalization::sharedManager().dateOrderingString();
        return localOrder;
    };

    QString letters;
    for (const Piece &piece : mPieces) {
        if (piece.code < 0)
            continue;
        const char *own = kOrderingLetters[piece.code];
        const QString add = own[0] == '*' ? localization() : QString::fromLatin1(own);
        // Each letter is kept once, at its first place: a format with both the month's name and
        // its number still has a single M.
        for (const QChar letter : add) {
            if (!letters.contains(letter))
                letters += letter;
        }
    }
    // A format without any such field, as an empty one, reads numbers in the locale's date order.
    if (letters.isEmpty()) {
        mOrderingString = localization();
        return;
    }

    // Returns the first unbroken stretch of letters of one kind and where it starts. Later
    // stretches are not looked at, so a date split by time letters counts as incomplete.
    const auto firstRun = [&letters](bool (*inSet)(QChar)) {
        qsizetype start = 0;
        while (start < letters.size() && !inSet(letters.at(start)))
            ++start;
        qsizetype end = start;
        while (end < letters.size() && inSet(letters.at(end)))
            ++end;
        return std::make_pair(start, letters.mid(start, end - start));
    };

    QString datePart;
    const QString dateRun = firstRun(isDateLetter).second;
    if (!dateRun.isEmpty()) {
        // A leading X or W is kept and followed by the locale's order. Three plain letters are
        // taken as they stand. Anything else, such as "MY", is replaced by the locale's full
        // order.
        const bool countsDays = dateRun.contains(u'X') || dateRun.contains(u'W');
        if (dateRun.front() == u'X' || dateRun.front() == u'W')
            datePart = dateRun.front() + localization();
        else if (!countsDays && dateRun.size() == 3)
            datePart = dateRun;
        else
            datePart = localization();
    }

    QString timePart;
    const auto [timeStart, timeRun] = firstRun(isTimeLetter);
    // Times are completed from the hour down: "N" becomes "HN" and "S" becomes "HNS". Two letters
    // stay only when they are the hour and minute, so "NS" becomes "HNS" too. This way a first
    // number is not taken for minutes when the hour was typed before it.
    switch (timeRun.size()) {
    case 1:
        timePart = timeRun == QLatin1StringView("H")   ? QStringLiteral("H")
                   : timeRun == QLatin1StringView("N") ? QStringLiteral("HN")
                                                       : QStringLiteral("HNS");
        break;
    case 2:
        timePart = timeRun.contains(u'H') && timeRun.contains(u'N') ? timeRun : QStringLiteral("HNS");
        break;
    case 3:
        timePart = timeRun;
        break;
    default:
        break;
    }

    if (timePart.isEmpty())
        mOrderingString = datePart;
    else if (timeStart == 0)
        mOrderingString = timePart + datePart;
    else
        mOrderingString = datePart + timePart;
}

// ---- Rendering

bool QVDateFormatter::showsOnlyTheDay() const
{
    // Lists the conversions that depend on the date alone. The locale formats fall under the
    // default, as their content is not examined here, and so would a new conversion until it is
    // added.
    for (const Piece &piece : mPieces) {
        switch (piece.code) {
        case -1:
        case ShortWeekday:
        case Weekday:
        case ShortMonth:
        case Month:
        case Day:
        case DayUnpadded:
        case Fraction:
        case DayOfYear:
        case DayOfYearUnpadded:
        case MonthNumber:
        case MonthNumberUnpadded:
        case WeekdayNumber:
        case Week:
        case ShortYear:
        case Year:
            break;
        default:
            return false;
        }
    }
    return true;
}

// Formats dates and passes other types on as plain text: a number is written as a number, not read
// as an instant. An empty variant, an invalid date and the null date all give an empty string.
QString QVDateFormatter::stringForObjectValue(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::QDate: {
        const QDate day = value.toDate();
        // The start of the day is used because some zones skip midnight when summer time begins.
        return day.isValid() ? stringForObjectValue(QVariant(day.startOfDay(Qt::LocalTime))) : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        // The null date lies before the era (in 2 or 3 BC on the local
        // calendar, by the zone); only dates there need the exact test.
        if (!date.isValid() || (date.date().year() < 0 && qvEqualToDistantPast(date)))
            return QString();
        QString out;
        out.reserve(mDateFormat.size() + 16);
        renderInto(out, date);
        return out;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QV_Date>()) {
        const QV_Date day = value.value<QV_Date>();
        // Goes through the branch for QDateTime above, so both kinds of date are written alike.
        return day.isNull() ? QString() : stringForObjectValue(QVariant(day.calendarDate()));
    }
    return value.toString();
}

// Meant for formats that pass showsOnlyTheDay: the time is a midnight in UTC, so a zone conversion
// would show UTC and not the local zone. UTC has no skipped hours, so this midnight exists on each
// day.
QString QVDateFormatter::stringForDay(QDate day) const
{
    if (!day.isValid())
        return QString();
    QString out;
    out.reserve(mDateFormat.size() + 16);
    // A day-only format reads nothing but the date.
    renderInto(out, QDateTime(day, QTime(0, 0), Qt::UTC));
    return out;
}

void QVDateFormatter::renderInto(QString &out, const QDateTime &date) const
{
    // The shared pointer holds the values until the text is complete, since renderConversion gets
    // just the raw pointer. It stays null for a format that needs no names or locale formats.
    std::shared_ptr<const Values> values;
    if (mNeedsLocalization)
        values = QVLocalization::sharedManager().values();
    DateParts parts(date);
    parts.wholeYears = mWritesWholeYears;
    for (const Piece &piece : mPieces) {
        if (piece.code < 0)
            out += piece.text;
        else
            renderConversion(out, piece.code, parts, values.get(), 0);
    }
}

QVAttributedString
QVDateFormatter::attributedStringForObjectValue(const QVariant &value,
                                                const QVAttributedRun &defaultAttributes) const
{
    QVAttributedString string;
    QVStringAdditions::qvAppendStringAttributes(string, stringForObjectValue(value), defaultAttributes);
    return string;
}

// ---- Reading

namespace {

// A sign that no date is written with: a currency ("$8.50"), a percent, a
// mathematical sign. Such a text is an amount or a formula typed in the
// wrong column, not a date to be guessed from its numbers.
bool holdsSignOfNoDate(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSymbol() || c == u'%' || c == u'#' || c == u'@' || c == u'&' || c == u'\\' ||
            c == u'_' || c == u'=')
            return true;
    }
    return false;
}

// A date typed year first, as "2024-03-05" or "2024/3/5", perhaps with a
// time: four digits are no day and no month, so such a date reads as year,
// month and day whatever the column's order; a month or a day that names
// no day of the calendar ("2025-02-31") makes it no date. Nothing for any
// other text.
std::optional<QDateTime> yearFirstDate(const QString &text, bool &refused)
{
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{4})\\s*[-/.]\\s*([0-9]{1,2})\\s*[-/.]\\s*([0-9]{1,2})"
                       "(?:(?:\\s+|T)([0-9]{1,2})[:h]([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int n) {
        // Groups the text does not contain count as 0, which makes the time of a bare date
        // midnight.
        return match.capturedView(n).isEmpty() ? 0 : match.capturedView(n).toInt();
    };
    const int year = field(1), month = field(2), day = field(3);
    // The tests stop at the first failure, so the month's length is asked for only with a month
    // between 1 and 12.
    const QDate date = month >= 1 && month <= 12 && day >= 1 && day <= DernierJourDuMois(month, year)
                           ? QVDateAdditions::dateFromYearMonthDay(year, month, day)
                           : QDate();
    if (!date.isValid()) {
        // Tells a text of this shape with an impossible day from a text of another shape. The
        // caller then stops, so that "2025-02-31" is not handed to looser readers that could make
        // another date of it.
        refused = true;
        return std::nullopt;
    }
    // Unlike the day, the time is not refused but limited: "2024-03-05 25:70" gives 23:59.
    const QTime time(std::min(field(4), 23), std::min(field(5), 59), std::min(field(6), 59));
    return QVDateAdditions::localDateTime(date, time);
}

} // namespace

// Tries the readers from the strictest to the loosest and takes the first date found. On failure
// it returns false, with an empty variant in `out` and a message in `error` if that is given.
// Blank text is a success with an empty variant, which lets a cell be cleared.
bool QVDateFormatter::getObjectValueForString(QVariant *out, const QString &text, QString *error) const
{
    if (!out)
        return false;
    *out = QVariant();
    if (error)
        error->clear();
    const QString trimmed = QVStringAdditions::trimBlanks(text);
    if (trimmed.isEmpty())
        return true;

    bool refused = false;
    if (const std::optional<QDateTime> yearFirst = yearFirstDate(trimmed, refused)) {
        *out = *yearFirst;
        return true;
    }
    if (refused) {
        if (error)
            *error = invalidDateText();
        return false;
    }
    const QDateTime formatted = dateFromFormat(trimmed);
    // A valid date outside the format's years is not accepted, and the test before the scan then
    // keeps it from being guessed again from its digits. The day reader in between still gets its
    // chance.
    if (formatted.isValid() && inFormatYears(formatted)) {
        *out = formatted;
        return true;
    }
    // The day-first reader takes one run of ten digits or more for today:
    // such a run is rather read as the format's fields by the scan below.
    const bool longRun = trimmed.size() >= 10 && std::all_of(trimmed.begin(), trimmed.end(),
                                                             [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (const std::optional<QV_Date> day = longRun ? std::nullopt : QV_Date::dateWithString(trimmed)) {
        const QDateTime date = day->calendarDate();
        if (date.isValid()) {
            *out = date;
            return true;
        }
    }
    if (!formatted.isValid() && !holdsSignOfNoDate(trimmed)) {
        // The scan is told to accept only days that exist where both day and month are written, so
        // an entry such as 31 February is refused and not moved to the month's end.
        const QDateTime scanned = scanEntry(text, true);
        if (scanned.isValid()) {
            *out = scanned;
            return true;
        }
    }
    if (error)
        *error = invalidDateText();
    return false;
}

// Reads a text typed as a search. On success `out` holds a QV_DateSearch or a QV_Date, or nothing
// for blank text; a time in the text is dropped. The return value and `error` work as in
// getObjectValueForString.
bool QVDateFormatter::getObjectValueForSearchForString(QVariant *out, const QString &text,
                                                       QString *error) const
{
    if (!out)
        return false;
    *out = QVariant();
    if (error)
        error->clear();
    const QString trimmed = QVStringAdditions::trimBlanks(text);
    if (trimmed.isEmpty())
        return true;

    if (const std::optional<QV_DateSearch> criterion = QV_DateSearch::dateWithStringForSearch(trimmed)) {
        // A criterion with no year, month or day would restrict nothing, so it is reported as an
        // invalid date.
        if (criterion->yearOfCommonEra() == 0 && criterion->monthOfYear() == 0 &&
            criterion->dayOfMonth() == 0) {
            if (error)
                *error = invalidDateText();
            return false;
        }
        *out = QVariant::fromValue(*criterion);
        return true;
    }
    QDateTime date = dateFromFormat(trimmed);
    // Clearing the date here does not lead to the scan, because the other branch belongs to the
    // same test: a date out of range ends as an error.
    if (date.isValid() && !inFormatYears(date))
        date = QDateTime();
    else if (!date.isValid() && !holdsSignOfNoDate(trimmed))
        date = scanEntryString(text);
    const std::optional<QV_Date> day =
        date.isValid() ? QV_Date::dateWithYearMonthDay(QVDateAdditions::yearOfCommonEra(date.date()),
                                                       date.date().month(), date.date().day())
                       : std::nullopt;
    if (!day) {
        if (error)
            *error = invalidDateText();
        return false;
    }
    *out = QVariant::fromValue(*day);
    return true;
}

// Reads the text strictly through the format and returns an invalid date when it does not fit. No
// range of years is applied; the callers do that.
QDateTime QVDateFormatter::dateFromFormat(const QString &text) const
{
    if (mPieces.empty() || text.isEmpty())
        return QDateTime();
    FormatReader reader;
    std::shared_ptr<const Values> values;
    if (mNeedsLocalization) {
        // Held here for the whole read, as the reader keeps a raw pointer to the values.
        values = QVLocalization::sharedManager().values();
        reader.values = values.get();
    }
    reader.text = QVLocalization::foldedText(text);
    reader.pieces = &mReadPieces;
    std::vector<std::pair<int, QString>> expanded;
    // The three locale conversions are also listed in needsLocalization, so the values are loaded
    // whenever this branch runs.
    if (mReadsLocaleFormats) {
        // The locale's formats are read as the conversions they are made of.
        for (const auto &[code, literal] : mReadPieces) {
            if (code != C::DateAndTime && code != C::Date && code != C::Time) {
                expanded.emplace_back(code, literal);
                continue;
            }
            for (auto &[inner, innerLiteral] : dividePieces(localizedFormat(code, *values))) {
                // Locale formats inside a locale format are left out, matching the single level
                // that rendering allows.
                if (inner == C::DateAndTime || inner == C::Date || inner == C::Time)
                    continue;
                expanded.emplace_back(inner,
                                      inner < 0 ? QVLocalization::foldedText(innerLiteral) : innerLiteral);
            }
        }
        reader.pieces = &expanded;
    }
    // The length is tested after the expansion, because the recursion goes one level deeper for
    // each piece actually read.
    if (reader.pieces->size() > kLongestReadFormat || !reader.read(0, 0, FormatFields()))
        return QDateTime();
    return dateFromFormatFields(reader.found);
}

// ---- Scanning

QDateTime QVDateFormatter::scanEntryString(const QString &text) const
{
    return scanEntry(text, false);
}

// Builds a date from the words and numbers of a text, wherever they stand. Words are searched
// first, because a month's name changes how the numbers are assigned. With existingDaysOnly a
// written day must exist in its month; without it, the day is lowered to the month's last.
QDateTime QVDateFormatter::scanEntry(const QString &text, bool existingDaysOnly) const
{
    if (text.isEmpty())
        return QDateTime();
    // An asterisk anywhere stands for the present moment, with its time, whatever the natural
    // language flag says.
    if (text.contains(u'*'))
        return QVClock::now();

    // Month names are read whatever the flag: they name a part of the date
    // as its digits do. The flag allows the words relative to today.
    Fields fields = naturalLanguageSearch(text, mAllowsNaturalLanguage);
    // A text with a word that belongs to no date is turned down here, so that a number inside
    // ordinary prose is not taken for a day. A relative word such as tomorrow has already shown
    // that a date is meant.
    if (!fields.dayWord && !writesOnlyDateWords(text))
        return QDateTime();
    digitSearch(text, fields);
    if (fields.refused)
        return QDateTime();
    // Without this, a text in which nothing was found would become today, since missing fields are
    // filled in below.
    if (fields.year < 0 && fields.month < 0 && fields.day < 0 && fields.hour < 0 && fields.minute < 0 &&
        fields.second < 0)
        return QDateTime();
    // Written with its month's name, a date is held to the years the format's own reading takes.
    if (fields.monthNamed && fields.year > kLargestFormatYear)
        return QDateTime();

    const QDate today = QVClock::today();
    const int year = fields.year >= 0 ? fields.year : QVDateAdditions::yearOfCommonEra(today);
    const int month = fields.month >= 0 ? fields.month : today.month();
    int day = fields.day >= 0 ? fields.day : today.day();
    // Checks the numbers as typed, since digitSearch has already limited the ones in day and
    // month: a typed month 13 is stored as 12 but remembered as 13. A day typed alone is not
    // checked, so "31" is accepted in a shorter month and lowered below.
    if (existingDaysOnly && fields.writtenDay >= 0 && (fields.writtenMonth >= 0 || fields.monthNamed)) {
        const int writtenMonth = fields.writtenMonth >= 0 ? fields.writtenMonth : month;
        if (writtenMonth < 1 || writtenMonth > 12 || fields.writtenDay < 1 ||
            fields.writtenDay > DernierJourDuMois(writtenMonth, year))
            return QDateTime();
    }
    // A day past the month's end falls back to the month's last day: a day
    // typed alone is this month's, which may be shorter than the one meant.
    day = std::min(day, DernierJourDuMois(month, year));
    const QDate date = QVDateAdditions::dateFromYearMonthDay(year, month, day);
    if (!date.isValid())
        return QDateTime();
    const QTime time(std::max(fields.hour, 0), std::max(fields.minute, 0), std::max(fields.second, 0));
    return QVDateAdditions::localDateTime(date, time);
}

// Looks for one meaning in the words and returns at the first match: relative days, then month
// names, then weekday names. Numbers are not read here; digitSearch adds them to the fields
// afterwards. Month names are searched even when relativeWords is false.
QVDateFormatter::Fields QVDateFormatter::naturalLanguageSearch(const QString &text,
                                                               bool relativeWords) const
{
    Fields fields;
    const QDate today = QVClock::today();
    const std::shared_ptr<const Values> values = QVLocalization::sharedManager().values();
    const QString folded = QVLocalization::foldedText(text);
    // Finds the word anywhere, also inside a longer one, unlike findIn, which asks for whole
    // words. The test for an empty word is needed because each string contains the empty string,
    // which would make any text match.
    const auto contains = [&folded](const QString &word) { return !word.isEmpty() && folded.contains(word); };
    const auto setDay = [&fields](const QDate &day) {
        fields.year = QVDateAdditions::yearOfCommonEra(day);
        fields.month = day.month();
        fields.day = day.day();
    };

    const auto setDayByWord = [&fields, &setDay](const QDate &day) {
        setDay(day);
        fields.dayWord = true;
    };
    if (relativeWords && (folded.contains(u'*') || contains(values->thisDayWord))) {
        setDayByWord(today);
        return fields;
    }
    // The day after tomorrow is looked for first: its name holds tomorrow's in every language.
    if (relativeWords && contains(values->nextNextDayWord)) {
        setDayByWord(today.addDays(2));
        return fields;
    }
    if (relativeWords && contains(values->nextDayWord)) {
        setDayByWord(today.addDays(1));
        return fields;
    }
    if (relativeWords && contains(values->priorDayWord)) {
        setDayByWord(today.addDays(-1));
        return fields;
    }

    // The first name of a list found as a whole word; an abbreviation also without its point.
    const auto findIn = [&folded](const QStringList &names) -> int {
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            if (name.isEmpty())
                continue;
            if (QVStringAdditions::qvFindWord(folded, name))
                return int(i);
            if (name.size() > 1 && name.endsWith(u'.') &&
                QVStringAdditions::qvFindWord(folded, name.chopped(1)))
                return int(i);
        }
        return -1;
    };
    // Full names come before short ones. The return after a month leaves a weekday beside it
    // unread, so in "Monday 5 March" the date comes from the 5 and the month.
    for (const QStringList *names : {&values->foldedMonthNames, &values->foldedShortMonthNames}) {
        const int month = findIn(*names);
        if (month >= 0) {
            fields.month = month + 1;
            fields.monthNamed = true;
            return fields;
        }
    }
    if (!relativeWords)
        return fields;
    for (const QStringList *names : {&values->foldedWeekdayNames, &values->foldedShortWeekdayNames}) {
        const int weekday = findIn(*names);
        if (weekday >= 0) {
            // Picks the weekday within the current week, counted from Sunday to Saturday. On a
            // Wednesday (3), Monday (1) gives 1 - 3 = -2, the Monday just past and not the coming
            // one.
            setDay(today.addDays(weekday - today.dayOfWeek() % 7));
            return fields;
        }
    }
    return fields;
}

// True when each word is one the localization knows for dates, one from the format's own literal
// text, or an ordinal ending. A text without letters passes at once.
bool QVDateFormatter::writesOnlyDateWords(const QString &text) const
{
    const QString folded = QVLocalization::foldedText(text);
    if (std::none_of(folded.begin(), folded.end(), [](QChar c) { return c.isLetter(); }))
        return true;
    const std::shared_ptr<const Values> values = QVLocalization::sharedManager().values();
    // The endings of ordinal numbers, written on the number: French "1er",
    // "2e", English "1st", Spanish "1º".
    static const QSet<QString> ordinalEndings = {
        QStringLiteral("ER"), QStringLiteral("RE"), QStringLiteral("E"),  QStringLiteral("EME"),
        QStringLiteral("ST"), QStringLiteral("ND"), QStringLiteral("RD"), QStringLiteral("TH"),
        QStringLiteral("O"),  QStringLiteral("A"),  QString(QChar(0xBA)), QString(QChar(0xAA))};
    QStringList formatWords;
    // Words the format itself writes must be readable again, so the letters of its literals are
    // allowed too.
    for (const Piece &piece : mPieces)
        if (piece.code < 0)
            formatWords += QVLocalization::lettersRuns(QVLocalization::foldedText(piece.text));
    for (qsizetype i = 0; i < folded.size();) {
        if (!folded.at(i).isLetter()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < folded.size() && (folded.at(i).isLetter() || folded.at(i).isMark()))
            ++i;
        const QString word = folded.sliced(start, i - start);
        if (values->dateWords.contains(word) || formatWords.contains(word))
            continue;
        // An ending counts only directly after a digit: "1st" passes, while the same letters
        // standing alone need to be known as a word in their own right.
        if (start > 0 && folded.at(start - 1).isDigit() && ordinalEndings.contains(word))
            continue;
        return false;
    }
    return true;
}

// Splits one run of digits into date fields, or returns nothing for a length it cannot divide. A
// value that can be a day, or a week or day of the year where the ordering has one, stays whole.
// "0503" becomes "05" and "03".
QStringList QVDateFormatter::decoupeDate(QStringView digits, const QString &orderingString)
{
    const qint64 n = runValue(digits);
    if ((orderingString.contains(u'X') && n >= 1 && n <= 366) || (orderingString.contains(u'W') && n <= 53) ||
        (n >= 1 && n <= 31))
        return {digits.toString()};
    switch (digits.size()) {
    case 4:
        return cutRun(digits, {2, 2});
    case 6:
        return cutRun(digits, {2, 2, 2});
    case 8: {
        QString dmy;
        for (const QChar c : orderingString) {
            if (c == u'D' || c == u'M' || c == u'Y')
                dmy += c;
        }
        // Eight digits hold a four-digit year, and its place among D, M and Y decides the cut:
        // "20240305" with the year first gives 2024, 03 and 05, and "05032024" with the year last
        // gives 05, 03 and 2024.
        const qsizetype year = dmy.indexOf(u'Y');
        if (year == 0)
            return cutRun(digits, {4, 2, 2});
        if (year == 1)
            return cutRun(digits, {2, 4, 2});
        return cutRun(digits, {2, 2, 4});
    }
    default:
        return {};
    }
}

// Splits one run into time fields, with at most two digits for each time letter of the ordering.
// Under "HN", "1430" gives 14 and 30, while six digits give nothing. Lengths of three and five are
// refused, as the cut would be ambiguous.
QStringList QVDateFormatter::decoupeTime(QStringView digits, const QString &orderingString)
{
    const auto timeLetters = std::count_if(orderingString.begin(), orderingString.end(), isTimeLetter);
    if (digits.size() > 2 * timeLetters)
        return {};
    switch (digits.size()) {
    case 1:
    case 2:
        return {digits.toString()};
    case 4:
        return cutRun(digits, {2, 2});
    case 6:
        return cutRun(digits, {2, 2, 2});
    default:
        return {};
    }
}

// Pairs the numbers of the text with the letters of the ordering string, first to first. Several
// runs are taken as they are separated; a single run is first cut by decoupeDate and decoupeTime.
// A text without digits leaves the fields as the words set them.
void QVDateFormatter::digitSearch(const QString &text, Fields &fields) const
{
    const QStringList runs = componentsWithDigits(text);
    if (runs.isEmpty())
        return;
    // A month written as its name leaves the numbers to the other fields:
    // "5 mars 2030" is the day and the year.
    QString ordering = mOrderingString;
    if (fields.monthNamed)
        ordering.remove(u'M');
    QStringList parts;
    if (runs.size() == 1 && fields.monthNamed) {
        // One number beside a month's name: a year when it has more than
        // two digits ("mars 2024"), else the day ("5 mars").
        const QString &run = runs.front();
        if (run.size() > 2) {
            fields.year = int(runValue(run));
            return;
        }
        parts = runs;
        ordering = QStringLiteral("D");
    } else if (runs.size() == 1) {
        const QString &run = runs.front();
        const qsizetype length = run.size();
        const auto timeLetters = std::count_if(ordering.begin(), ordering.end(), isTimeLetter);
        const auto dateLetters = std::count_if(ordering.begin(), ordering.end(), isDateLetter);
        const bool timeFirst = timeLetters > 0 && isTimeLetter(ordering.front());
        if (!timeFirst) {
            // The date takes up to eight digits and the time gets the rest. Under "DMYHN",
            // "050320241430" is cut into 05, 03 and 2024, then 14 and 30.
            const qsizetype taken = std::min<qsizetype>(length, 8);
            parts = decoupeDate(QStringView(run).left(taken), ordering);
            if (!parts.isEmpty() && timeLetters > 0 && length > taken)
                parts += decoupeTime(QStringView(run).sliced(taken), ordering);
        } else {
            // With the time first, it takes two digits for each of its letters and the date gets
            // the rest: under "HNDMY", "143005032024" is 14:30 on 5 March 2024.
            const qsizetype taken = std::min<qsizetype>(2 * timeLetters, length);
            parts = decoupeTime(QStringView(run).left(taken), ordering);
            if (!parts.isEmpty() && dateLetters > 0 && length > taken)
                parts += decoupeDate(QStringView(run).sliced(taken), ordering);
        }
        // Digits that no field takes make the run unreadable, rather than
        // a date read from part of it.
        qsizetype used = 0;
        for (const QString &part : parts)
            used += part.size();
        if (used < length)
            return;
    } else {
        parts = runs;
    }

    // Letters without a number leave their fields unset, to be filled from today or midnight;
    // numbers beyond the ordering are ignored.
    const qsizetype count = std::min(parts.size(), ordering.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString &part = parts.at(i);
        const qint64 value = runValue(part);
        const QChar letter = ordering.at(i);
        // A day or a month has two digits at most: a longer number (a year
        // where a month was expected) is no such field, not its largest value.
        if ((letter == u'D' || letter == u'M') && part.size() > 2) {
            fields.refused = true;
            return;
        }
        switch (letter.unicode()) {
        case u'D':
            // The typed number is kept beside the limited one, so that scanEntry can still refuse
            // a day that does not exist. A 0 becomes 1, and 45 becomes 31.
            fields.writtenDay = int(value);
            fields.day = value > 31 ? 31 : value == 0 ? 1 : int(value);
            break;
        case u'M':
            fields.writtenMonth = int(value);
            fields.month = value > 12 ? 12 : value == 0 ? 1 : int(value);
            break;
        case u'H':
            fields.hour = int(std::min<qint64>(value, 23));
            break;
        case u'N':
            fields.minute = int(std::min<qint64>(value, 59));
            break;
        case u'S':
            fields.second = int(std::min<qint64>(value, 59));
            break;
        case u'Y':
            // Two digits at most are placed in the window of years near the present; a longer
            // number is the year itself, so "0024" is the year 24.
            fields.year = value <= 99 && part.size() <= 2 ? QVDateAdditions::yearInTwoDigitWindow(int(value))
                                                          : int(value);
            break;
        case u'W':
        case u'X': {
            // A week or a day of the year counts within the current year. It fixes year, month and
            // day at once, so the numbers after it are not read.
            const int currentYear = QVDateAdditions::yearOfCommonEra(QVClock::today());
            const QDate first = QVDateAdditions::dateFromYearMonthDay(currentYear, 1, 1);
            const QDate day =
                ordering.at(i) == u'W' ? nthMonday(currentYear, value) : first.addDays(value - 1);
            if (day.isValid()) {
                fields.year = QVDateAdditions::yearOfCommonEra(day);
                fields.month = day.month();
                fields.day = day.day();
            }
            return;
        }
        default:
            break;
        }
    }
}

// ---- Description and archive

QString QVDateFormatter::description() const
{
    // Lists the positions of the conversions in the component array with their codes, as
    // divideDateFormat recorded them.
    QStringList dictionary;
    for (auto it = mFormatDictionary.begin(); it != mFormatDictionary.end(); ++it)
        dictionary << QString::number(it.key()) + QStringLiteral(" = ") + QString::number(it.value()) + u';';
    const QString inherited =
        QStringLiteral("<QVDateFormatter: 0x") + QString::number(quintptr(this), 16) + u'>';
    return qvFormat(QStringLiteral("%@\n\tdateFormat: %@\n\tallowsNaturalLanguage: %i\n\torderingString: "
                                   "%@\n\tcomponentArray: %@\n\tformatDictionary: %@\n"),
                    {inherited, mDateFormat, int(mAllowsNaturalLanguage), mOrderingString,
                     listDescription(mComponentArray), u'{' + dictionary.join(u' ') + u'}'});
}

QStringList QVDateFormatter::archiveClassChain() const
{
    return kDateFormatterChain;
}

// The format and the language flag are enough, because the pieces and the ordering are derived
// from the format when it is read back.
void QVDateFormatter::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(QVariant(mDateFormat), kFormatKey);
    coder.encodeBoolForKey(mAllowsNaturalLanguage, kNaturalLanguageKey);
}

void QVDateFormatter::initWithCoder(QVKeyedUnarchiver &coder)
{
    mAllowsNaturalLanguage = coder.decodeBoolForKey(kNaturalLanguageKey);
    // Goes through setDateFormat and not a plain assignment, so that the pieces and the ordering
    // string are rebuilt. The ordering may depend on the locale in use when the archive is read.
    setDateFormat(coder.decodeStringForKey(kFormatKey));
}
