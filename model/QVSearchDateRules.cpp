// The date criteria of searches: the text a user typed in a date column's
// search field, resolved against today into either one exact day (looked up
// in the column's index like any value) or a partial date (compared date by
// date). Relative parts follow the calendar: the same search gives other
// rows tomorrow.
#include "model/QVSearchColumnPattern.h"

#include "values/QVClock.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateFormatter.h"
#include "values/QV_Date.h"
#include "values/QV_DateSearch.h"

#include <algorithm>

namespace {

enum class Kind
{
    Relative,
    Given,
    Any
};

struct Part
{
    Kind kind;
    int value; // the offset of a relative part, the plain value otherwise
};

Part classify(int word)
{
    if (QV_DateSearch::isRelativePart(word))
        return {Kind::Relative, QV_DateSearch::relativeOffset(word)};
    return {word != 0 ? Kind::Given : Kind::Any, word};
}

struct Ymd
{
    int y, m, d;
};

Ymd partsOf(const QDateTime &date)
{
    const QDate day = date.date();
    return {QVDateAdditions::yearOfCommonEra(day), day.month(), day.day()};
}

// The day of month d in month m of year y, or the month's last day when
// shorter (year 0 counts as leap: February always has 29 days there).
int clampDay(int d, int m, int y)
{
    return std::min(d, DernierJourDuMois(m, y));
}

QVariant exact(int y, int m, int d)
{
    const QDate day = QVDateAdditions::dateFromYearMonthDay(y, m, d);
    if (!day.isValid())
        return QVariant();
    // The start of the day, as a date cell typed for that day holds it (in
    // some zones a day begins at 01:00, when summer time skips midnight).
    return day.startOfDay(Qt::LocalTime);
}

QVariant partial(int y, int m, int d, qint32 &mask)
{
    mask |= QVSearchColumnPattern::kDateRuleFlag;
    return QVariant::fromValue(QV_DateSearch(y, m, d));
}

// A whole month (m != 0) or a whole year (m == 0) under the operator.
QVariant period(int y, int m, int op, bool second, qint32 &mask)
{
    const int firstMonth = m != 0 ? m : 1;
    const int lastMonth = m != 0 ? m : 12;
    auto first = [&] { return exact(y, firstMonth, 1); };
    auto last = [&] { return exact(y, lastMonth, DernierJourDuMois(lastMonth, y)); };
    switch (op) {
    case QVSearchColumnPattern::Equal:
    case QVSearchColumnPattern::Different:
        return partial(y, m, 0, mask);
    case QVSearchColumnPattern::Less:
    case QVSearchColumnPattern::AtLeast:
        return first();
    case QVSearchColumnPattern::AtMost:
    case QVSearchColumnPattern::Greater:
        return last();
    case QVSearchColumnPattern::Between:
    case QVSearchColumnPattern::NotBetween:
        return second ? last() : first();
    default:
        return QVariant();
    }
}

} // namespace

namespace {

QVariant criterionOfText(const QString &text, qint32 &mask, bool second);

} // namespace

QVariant QVSearchColumnPattern::dateCriterionForSearch(const QString &text, qint32 &mask, bool second)
{
    // A range's bounds are whole days too, but which bound is the larger
    // is known only once both are read (see prepareForSearchInList).
    QVariant criterion = criterionOfText(text, mask, second);
    if (criterion.metaType() != QMetaType::fromType<QDateTime>())
        return criterion;
    // A date cell may hold a time of day (imported, or written by another
    // program): a day searched for takes in the whole of that day, never
    // only the instant it begins.
    const QDate day = criterion.toDateTime().date();
    switch (mask & ~kDateRuleFlag) {
    case Equal:
    case Different:
        return partial(QVDateAdditions::yearOfCommonEra(day), day.month(), day.day(), mask);
    case AtMost:
    case Greater:
        return day.endOfDay(Qt::LocalTime);
    default:
        return criterion;
    }
    return criterion;
}

namespace {

QVariant criterionOfText(const QString &text, qint32 &mask, bool second)
{
    QVariant read;
    if (!QVDateFormatter::shortDateFormatter()->getObjectValueForSearchForString(&read, text, nullptr) ||
        !read.isValid())
        return QVariant();
    if (read.canConvert<QV_Date>() && read.metaType() == QMetaType::fromType<QV_Date>()) {
        const QV_Date day = read.value<QV_Date>();
        return exact(day.yearOfCommonEra(), day.monthOfYear(), day.dayOfMonth());
    }
    if (read.metaType() != QMetaType::fromType<QV_DateSearch>())
        return QVariant();
    const QV_DateSearch criterion = read.value<QV_DateSearch>();
    const int op = mask & ~QVSearchColumnPattern::kDateRuleFlag;
    const bool comparing = op >= QVSearchColumnPattern::Equal && op <= QVSearchColumnPattern::NotBetween;

    const Part day = classify(criterion.dayOfMonth());
    const Part month = classify(criterion.monthOfYear());
    const Part year = classify(criterion.yearOfCommonEra());
    const int group = criterion.group();

    const QDateTime now = QVClock::now();
    const Ymd today = partsOf(now);
    auto shifted = [&](int years, int months, int days) {
        return partsOf(QVDateAdditions::dateByAddingYearsMonthsDays(now, years, months, days));
    };
    // Today's month and day, in year y (29 February becomes 28 in a common year).
    auto shiftedFrom = [&](int y, int months, int days) { return shifted(y - today.y, months, days); };
    const int ry = year.kind == Kind::Relative ? year.value : 0;
    const int rm = month.kind == Kind::Relative ? month.value : 0;

    if (day.kind == Kind::Relative) {
        const int rd = day.value;
        switch (month.kind) {
        case Kind::Relative:
            if (year.kind == Kind::Relative) {
                const Ymd s = partsOf(QVDateAdditions::dateByAddingYearsMonthsDays(
                    now.date().startOfDay(Qt::LocalTime), ry, rm, rd));
                return exact(s.y, s.m, s.d);
            }
            if (year.kind == Kind::Any) {
                const Ymd s = shifted(0, rm, rd);
                return partial(0, s.m, clampDay(s.d, s.m, 0), mask);
            } else {
                const Ymd s = shiftedFrom(year.value, rm, rd);
                return exact(s.y, s.m, clampDay(s.d, s.m, s.y));
            }
        case Kind::Given:
            if (year.kind == Kind::Relative) {
                const Ymd s = shifted(ry, 0, rd);
                return exact(s.y, month.value, clampDay(s.d, month.value, s.y));
            }
            if (year.kind == Kind::Any) {
                const Ymd s = shifted(0, 0, rd);
                return partial(0, month.value, clampDay(s.d, month.value, 0), mask);
            } else {
                const Ymd s = shiftedFrom(year.value, 0, rd);
                const int m = group < 2 ? s.m : month.value;
                const int y = group < 3 ? s.y : year.value;
                return exact(y, m, clampDay(s.d, m, y));
            }
        case Kind::Any:
            if (year.kind == Kind::Relative) {
                const Ymd s = shifted(ry, 0, rd);
                return partial(s.y, 0, clampDay(s.d, s.m, s.y), mask);
            }
            if (year.kind == Kind::Any) {
                const Ymd s = shifted(0, 0, rd);
                return partial(0, 0, clampDay(s.d, s.m, 0), mask);
            } else {
                const Ymd s = shiftedFrom(year.value, 0, rd);
                return partial(year.value, 0, clampDay(s.d, s.m, year.value), mask);
            }
        }
    }

    if (day.kind == Kind::Given) {
        const int d = day.value;
        switch (month.kind) {
        case Kind::Relative:
            if (year.kind == Kind::Relative) {
                const Ymd s = shifted(ry, rm, 0);
                return exact(s.y, s.m, clampDay(d, s.m, s.y));
            }
            if (year.kind == Kind::Any) {
                const Ymd s = shifted(0, rm, 0);
                return partial(0, s.m, clampDay(d, s.m, 0), mask);
            } else {
                const Ymd s = shiftedFrom(year.value, rm, 0);
                return exact(s.y, s.m, clampDay(d, s.m, s.y));
            }
        case Kind::Given:
            if (year.kind == Kind::Relative) {
                const Ymd s = shifted(ry, 0, 0);
                return exact(s.y, month.value, clampDay(d, month.value, s.y));
            }
            if (year.kind == Kind::Given)
                return exact(year.value, month.value, d);
            return comparing ? partial(0, month.value, d, mask) : QVariant();
        case Kind::Any:
            if (year.kind == Kind::Relative) {
                const Ymd s = shifted(ry, 0, 0);
                return partial(s.y, 0, d, mask);
            }
            if (year.kind == Kind::Given)
                return partial(year.value, 0, d, mask);
            return comparing ? partial(0, 0, d, mask) : QVariant();
        }
    }

    // The day is any: a month of one year, a whole year, or a month of any year.
    switch (month.kind) {
    case Kind::Relative:
        if (year.kind == Kind::Relative) {
            const Ymd s = shifted(ry, rm, 0);
            return period(s.y, s.m, op, second, mask);
        }
        if (year.kind == Kind::Any) {
            const Ymd s = shifted(0, rm, 0);
            return partial(0, s.m, 0, mask);
        } else {
            const Ymd s = shiftedFrom(year.value, rm, 0);
            return period(s.y, s.m, op, second, mask);
        }
    case Kind::Given:
        if (year.kind == Kind::Relative) {
            const Ymd s = shifted(ry, 0, 0);
            return period(s.y, month.value, op, second, mask);
        }
        if (year.kind == Kind::Any)
            return partial(0, month.value, 0, mask);
        return period(year.value, month.value, op, second, mask);
    case Kind::Any:
        if (year.kind == Kind::Relative) {
            const Ymd s = shifted(ry, 0, 0);
            return period(s.y, 0, op, second, mask);
        }
        if (year.kind == Kind::Given)
            return period(year.value, 0, op, second, mask);
        return QVariant();
    }
    return QVariant();
}

} // namespace
