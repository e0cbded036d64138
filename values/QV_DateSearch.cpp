#include "values/QV_DateSearch.h"

#include "values/QVClock.h"
#include "values/QVDateAdditions.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <algorithm>

namespace {
// Only this many characters of a search text are read.
constexpr qsizetype kSearchReadLength = 20;
// Plain years share their word with the relative flags, so a plain year of
// 0x1000 or more would read as a relative one.
constexpr int kLargestPlainYear = QV_DateSearch::kAmountMask;

enum class PartKind
{
    Day,
    Month,
    Year
};

bool isSearchCharacter(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u'|':
    case u'+':
        return true;
    default:
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSign(char c)
{
    return c == '+' || c == '-';
}

// Reads a token (digits and signs) as one part of a criterion. A "+" marks
// the part ahead of today (a second "+" is refused), a "-" back from today,
// whatever else the token holds. False when the text must be refused.
bool readPart(QByteArrayView token, PartKind kind, int *part)
{
    int amount = 0;
    int plusSigns = 0;
    bool minus = false;
    for (const char c : token) {
        if (c == '+')
            ++plusSigns;
        else if (c == '-')
            minus = true;
        else if (amount <= 1000000) // larger amounts fail every check below
            amount = amount * 10 + (c - '0');
    }
    if (plusSigns > 1)
        return false;
    const int flag = minus ? QV_DateSearch::kMinusFlag : (plusSigns ? QV_DateSearch::kPlusFlag : 0);

    switch (kind) {
    case PartKind::Day:
        if (flag == 0 ? amount > 31 : amount > QV_DateSearch::kAmountMask)
            return false;
        break;
    case PartKind::Month:
        if (amount > (flag == QV_DateSearch::kPlusFlag ? 24 : 12))
            return false;
        break;
    case PartKind::Year:
        if (token == "0000") {
            *part = 0; // any year
            return true;
        }
        if (flag != 0) {
            if (amount > QV_DateSearch::kAmountMask)
                return false;
        } else {
            if (amount > kLargestPlainYear)
                return false;
            if (amount < 100)
                amount = QVDateAdditions::yearInTwoDigitWindow(amount);
        }
        break;
    }
    *part = flag | amount;
    return true;
}
// Which of two tokens is the year of a month-and-year criterion: a plain
// four-digit number beside a plain one of one or two digits; -1 when neither.
int yearOfMonthToken(QByteArrayView first, QByteArrayView second)
{
    const auto plain = [](QByteArrayView token, qsizetype from, qsizetype to) {
        return token.size() >= from && token.size() <= to &&
               std::all_of(token.begin(), token.end(), [](char c) { return isDigit(c); });
    };
    if (plain(first, 1, 2) && plain(second, 4, 4))
        return 1;
    if (plain(first, 4, 4) && plain(second, 1, 2))
        return 0;
    return -1;
}
} // namespace

int QV_DateSearch::relativeOffset(int part)
{
    if (part & kMinusFlag)
        return -(part & kAmountMask);
    if (part & kPlusFlag)
        return part & kAmountMask;
    return part;
}

QDateTime QV_DateSearch::calendarDate() const
{
    if (mYear == 0)
        return QDateTime();
    const QDate day = QVDateAdditions::dateFromYearMonthDay(mYear, mMonth, mDay);
    return day.isValid() ? day.startOfDay(Qt::LocalTime) : QDateTime();
}

int QV_DateSearch::dayOfCommonEra() const
{
    return QVDateAdditions::dayOfCommonEra(calendarDate());
}

int QV_DateSearch::dayOfYear() const
{
    return QVDateAdditions::dayOfYear(calendarDate());
}

int QV_DateSearch::dayOfWeek() const
{
    return QVDateAdditions::dayOfWeek(calendarDate());
}

QString QV_DateSearch::descriptionForSearch() const
{
    return descriptionForSearch(QVDateAdditions::dateOrdering());
}

QString QV_DateSearch::descriptionForSearch(int dateOrder) const
{
    switch (dateOrder) {
    case 2:
        return QString::asprintf("%.2d/%.4d/%.2d", mDay, mYear, mMonth);
    case 3:
        return QString::asprintf("%.2d/%.4d/%.2d", mMonth, mYear, mDay);
    case 4:
        return QString::asprintf("%.2d/%.2d/%.4d", mMonth, mDay, mYear);
    case 5:
        return QString::asprintf("%.4d/%.2d/%.2d", mYear, mDay, mMonth);
    case 6:
        return QString::asprintf("%.4d/%.2d/%.2d", mYear, mMonth, mDay);
    default:
        return QString::asprintf("%.2d/%.2d/%.4d", mDay, mMonth, mYear);
    }
}

bool QV_DateSearch::compareForSearchInSearchMask(const QDate &cellDate, int test) const
{
    return QVDateAdditions::compareDatePartsForSearch(mYear, mMonth, mDay,
                                                      QVDateAdditions::yearOfCommonEra(cellDate),
                                                      cellDate.month(), cellDate.day(), test);
}

bool QV_DateSearch::compareForSearchInSearchMask(const QDateTime &cellDate, int test) const
{
    return compareForSearchInSearchMask(cellDate.date(), test);
}

std::optional<QV_DateSearch> QV_DateSearch::dateWithYearMonthDay(int year, int month, int day)
{
    if (year == 0 || month == 0 || day == 0)
        return std::nullopt;
    return QV_DateSearch(year, month, day, 0);
}

QV_DateSearch QV_DateSearch::date()
{
    const QDate today = QVClock::today();
    return QV_DateSearch(QVDateAdditions::yearOfCommonEra(today), today.month(), today.day(), 0);
}

std::optional<QV_DateSearch> QV_DateSearch::dateWithStringForSearch(const QString &text)
{
    return dateWithStringForSearch(text, QVDateAdditions::dateOrdering());
}

std::optional<QV_DateSearch> QV_DateSearch::dateWithStringForSearch(const QString &text, int dateOrder)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1Char('*')))
        return date();
    for (const QChar c : text) {
        if (!isSearchCharacter(c))
            return std::nullopt;
    }
    const QByteArray bytes = text.left(kSearchReadLength).toLatin1();

    // Up to three tokens. A token starts at a digit or a sign and runs over
    // digits and signs, so "12-05-2024" is a single token.
    struct Token
    {
        QByteArrayView text;
        bool startsWithSign;
    };
    QVarLengthArray<Token, 3> tokens;
    for (qsizetype i = 0; i < bytes.size() && tokens.size() < 3;) {
        if (!isDigit(bytes[i]) && !isSign(bytes[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < bytes.size() && (isDigit(bytes[i]) || isSign(bytes[i])))
            ++i;
        tokens.append({QByteArrayView(bytes).sliced(start, i - start), isSign(bytes[start])});
    }
    if (tokens.isEmpty())
        return std::nullopt;

    const QDate today = QVClock::today();
    int year = QVDateAdditions::yearOfCommonEra(today);
    int month = today.month();
    int day = today.day();
    int group = 0;

    if (tokens.size() == 1) {
        const Token &token = tokens[0];
        const qsizetype length = token.text.size();
        if (token.startsWithSign) {
            if (!readPart(token.text, PartKind::Day, &day))
                return std::nullopt;
            group = 1;
        } else if (length <= 2) {
            if (!readPart(token.text, PartKind::Day, &day))
                return std::nullopt;
            // "31" typed in a shorter month means the month's last day.
            const int monthLength = DernierJourDuMois(month, year);
            if (!QV_DateSearch::isRelativePart(day) && day >= 28 && day > monthLength)
                day = monthLength;
            group = 1;
        } else if (length == 4 || length == 6 || length == 8) {
            if (!readPart(token.text.sliced(0, 2), PartKind::Day, &day) ||
                !readPart(token.text.sliced(2, 2), PartKind::Month, &month))
                return std::nullopt;
            group = 2;
            if (length > 4) {
                if (!readPart(token.text.sliced(4), PartKind::Year, &year))
                    return std::nullopt;
                group = 3;
            }
        } else {
            return date(); // a length that names no parts
        }
    } else if (const int yearToken = tokens.size() == 2 ? yearOfMonthToken(tokens[0].text, tokens[1].text)
                                                         : -1;
               yearToken >= 0) {
        // A month and a year of four digits, in either order ("01/2024",
        // "2024-01"): that month of that year, any of its days.
        if (!readPart(tokens[1 - yearToken].text, PartKind::Month, &month) ||
            !readPart(tokens[yearToken].text, PartKind::Year, &year))
            return std::nullopt;
        day = 0;
        group = 3;
    } else {
        // Numbers written apart follow the running order of day and month.
        const bool monthFirst = dateOrder == 4;
        if (!readPart(tokens[0].text, monthFirst ? PartKind::Month : PartKind::Day,
                      monthFirst ? &month : &day) ||
            !readPart(tokens[1].text, monthFirst ? PartKind::Day : PartKind::Month,
                      monthFirst ? &day : &month))
            return std::nullopt;
        group = 2;
        if (tokens.size() == 3) {
            if (!readPart(tokens[2].text, PartKind::Year, &year))
                return std::nullopt;
            group = 3;
        }
    }

    const bool allPlain = !isRelativePart(day) && !isRelativePart(month) && !isRelativePart(year);
    if (allPlain && day > 0 && month > 0 && year > 0 && day > DernierJourDuMois(month, year))
        return std::nullopt;
    return QV_DateSearch(year, month, day, group);
}
