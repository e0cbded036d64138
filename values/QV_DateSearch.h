#pragma once
// A partial or relative date held by a search criterion: a year, month and
// day where 0 means "any", read from the text of a search field, and its
// comparison with a cell's date.
//
// A part read from a signed number ("+3", "-2") is relative to today: it
// carries kPlusFlag or kMinusFlag with the amount in the low 12 bits, and is
// resolved into a plain value by the search before any comparison.

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

class QV_DateSearch
{
public:
    static constexpr int kPlusFlag = 0x1000;
    static constexpr int kMinusFlag = 0x2000;
    static constexpr int kFlagMask = 0xF000;
    static constexpr int kAmountMask = 0x0FFF;

    QV_DateSearch() = default;
    QV_DateSearch(int year, int month, int day, int group = 0)
        : mYear(year), mMonth(month), mDay(day), mGroup(group)
    {
    }

    int yearOfCommonEra() const { return mYear; }
    int monthOfYear() const { return mMonth; }
    int dayOfMonth() const { return mDay; }
    // How many parts the text gave: 0 today or a text naming no parts,
    // 1 the day (or one signed number), 2 day and month, 3 day, month and year.
    int group() const { return mGroup; }

    // Parts: whether one is relative, and its signed offset (amount ahead,
    // minus the amount back; the plain value itself when not relative).
    static bool isRelativePart(int part) { return (part & kFlagMask) != 0; }
    static int relativeOffset(int part);

    // 00:00:00 local time of the day; invalid when the year is 0 or the
    // parts name no existing day.
    QDateTime calendarDate() const;
    int dayOfCommonEra() const;
    int dayOfYear() const;
    int dayOfWeek() const;

    // The parts as numbers, "%.2d" for day and month and "%.4d" for the
    // year, joined by "/" in the date order (1 DMY ... 6 YMD; the running
    // order when omitted).
    QString descriptionForSearch() const;
    QString descriptionForSearch(int dateOrder) const;

    // Whether the cell's day stands in relation `test` (the search operators
    // 1 equal ... 6 at least) to this criterion, comparing only the parts it
    // gives, year first (see QVDateAdditions::compareDatePartsForSearch).
    bool compareForSearchInSearchMask(const QDate &cellDate, int test) const;
    bool compareForSearchInSearchMask(const QDateTime &cellDate, int test) const;

    static QV_DateSearch dateWithYearForSearchMonthDayGroup(int year, int month, int day, int group)
    {
        return QV_DateSearch(year, month, day, group);
    }
    static QV_DateSearch dateWithYearForSearchMonthDay(int year, int month, int day)
    {
        return QV_DateSearch(year, month, day, 0);
    }
    // Nothing when any part is 0.
    static std::optional<QV_DateSearch> dateWithYearMonthDay(int year, int month, int day);
    // Today's full date, group 0.
    static QV_DateSearch date();
    // The search-field reader; nothing when the text is not accepted. The
    // numbers are read day first, or month first under the date order 4
    // (month/day/year) when two or three are written apart. Two numbers of
    // which one has four digits are a month and its year, any day of it
    // ("01/2024": January 2024).
    static std::optional<QV_DateSearch> dateWithStringForSearch(const QString &text);
    static std::optional<QV_DateSearch> dateWithStringForSearch(const QString &text, int dateOrder);

    friend bool operator==(const QV_DateSearch &, const QV_DateSearch &) = default;

private:
    qint32 mYear = 0;
    qint32 mMonth = 0;
    qint32 mDay = 0;
    qint32 mGroup = 0;
};

Q_DECLARE_METATYPE(QV_DateSearch)
