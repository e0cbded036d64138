#pragma once
// One calendar day packed in a 32-bit word: year << 16 | month << 8 | day,
// so that the numeric order of the word is calendar order and the word is
// its own hash. The word 0 means no date. Typed dates are read into it and
// compared by it.

#include "platform/QVCoding.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

class QV_Date : public QVCoding
{
public:
    static constexpr int kClassVersion = 1;

    QV_Date() = default; // no date
    explicit QV_Date(quint32 yymd) : mYymd(yymd) {}

    quint32 yymd() const { return mYymd; }
    bool isNull() const { return mYymd == 0; }
    int yearOfCommonEra() const { return int(mYymd >> 16); }
    int monthOfYear() const { return int(mYymd >> 8 & 0xFF); }
    int dayOfMonth() const { return int(mYymd & 0xFF); }

    // -1, 0 or 1 by the packed words; 1 when `other` is null.
    int compare(const QV_Date *other) const;
    int compare(const QV_Date &other) const { return compare(&other); }
    bool isEqual(const QV_Date *other) const { return other && other->mYymd == mYymd; }
    quint32 hash() const { return mYymd; }
    friend bool operator==(const QV_Date &a, const QV_Date &b) { return a.mYymd == b.mYymd; }
    friend std::strong_ordering operator<=>(const QV_Date &a, const QV_Date &b)
    {
        return a.mYymd <=> b.mYymd;
    }

    // 00:00:00 of the day in local time; invalid for no date.
    QDateTime calendarDate() const;
    QV_Date yymdDate() const { return *this; }

    QString shortDate() const;
    QString longDate() const;
    QString fullDate() const;
    int dayOfCommonEra() const;
    int dayOfYear() const;
    int dayOfWeek() const; // 0 Sunday ... 6 Saturday
    // The age text of this day at `other` (today when null); see
    // QVDateAdditions::ageRelativeToDateFormat.
    QString ageRelativeToDateFormat(const QV_Date *other, bool detailed) const;
    // Years and months move together and the day is clamped to the month
    // reached, then the days are added. No date stays no date.
    QV_Date dateByAddingYearsMonthsDays(int years, int months, int days) const;
    // Whole days since 31 December 1799, in seconds (86,400 a day), the same
    // in every time zone; 0 for no date and for days before 1800.
    double getAsSeconds() const;

    // Nothing when the year is negative or month or day is 0, or when a part
    // does not fit its field of the word (year above 65535, month or day above 255).
    static std::optional<QV_Date> dateWithYearMonthDay(int year, int month, int day);
    // Nothing for 0.
    static std::optional<QV_Date> dateWithYYMD(quint32 yymd);
    // Today (QVClock).
    static QV_Date date();
    // The day that many seconds (86,400 a day) after 31 December 1799
    // begins, in every time zone; nothing unless the seconds are positive.
    static std::optional<QV_Date> dateWithDATE(double secondsSince1800);
    // The typed-date reader: numbers in the running order of day, month and
    // year (QVLocalization), missing parts from today, "*" for today. Where
    // that order is not day first and reads no date, day before month
    // before year ("25/12/2024" is Christmas everywhere). Nothing when the
    // text is not a date.
    static std::optional<QV_Date> dateWithString(const QString &text);
    // The same in the order `dateOrder` (QVLocalization::DateOrder).
    static std::optional<QV_Date> dateWithString(const QString &text, int dateOrder);

    // Keyed archive: the word as a 32-bit integer under "QV_Date".
    QString archiveClassName() const override { return QStringLiteral("QV_Date"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    quint32 mYymd = 0;
};

inline size_t qHash(const QV_Date &date, size_t seed = 0)
{
    return qHash(date.hash(), seed);
}

Q_DECLARE_METATYPE(QV_Date)
