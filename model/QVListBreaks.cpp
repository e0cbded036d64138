// Break rows: wherever a break column's value changes group from one
// displayed row to the next, subtotal, running-sum, empty-line and page-break
// rows are placed. Break columns nest: each later column ends its groups at
// the break rows already placed, so inner groups never span an outer
// boundary. Each break column rebuilds the displayed rows in one pass.
#include "model/QVList.h"

#include "model/QVColumnOrder.h"
#include "model/QVLocalDays.h"
#include "platform/QVProgress.h"
#include "platform/QVUserDefaults.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"

#include <cmath>

namespace {

bool isKnownType(quint32 type)
{
    switch (type) {
    case QVSortColumnPattern::BreakDays:
    case QVSortColumnPattern::BreakWeeks:
    case QVSortColumnPattern::BreakMonths:
    case QVSortColumnPattern::BreakYears:
    case QVSortColumnPattern::BreakFirstCharacters:
    case QVSortColumnPattern::BreakRanges:
        return true;
    default:
        return false;
    }
}

quint32 columnTypeOfBreakType(quint32 type)
{
    switch (type) {
    case QVSortColumnPattern::BreakFirstCharacters:
        return QVColumn::Text;
    case QVSortColumnPattern::BreakRanges:
        return QVColumn::Number;
    default:
        return QVColumn::Date;
    }
}

// The calendar flag stays only where it has a meaning.
quint32 settledCalendarFlag(quint32 type, qint64 n, bool flag)
{
    switch (type) {
    case QVSortColumnPattern::BreakDays:
        return flag && (n == 5 || n == 10 || n == 15);
    case QVSortColumnPattern::BreakMonths:
        return flag && (n == 2 || n == 3 || n == 4 || n == 6);
    case QVSortColumnPattern::BreakWeeks:
        return flag && n <= 52;
    default:
        return flag;
    }
}

using Day = QVLocalDays::Day;

// Decides whether a stored row's value lies in the group of the group's
// first value.
class Grouping
{
public:
    Grouping(const QVColumn &column, quint32 type, qint64 n, bool calendar, int weekFirstDay)
        : mType(type), mN(n), mCalendar(calendar), mWeekFirstDay(weekFirstDay),
          mCollation(column.collation() ? *column.collation() : QVTextCollation::running())
    {
        mStrings = dynamic_cast<const QVStringArray *>(column.contenu());
        mNumbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
        mDates = dynamic_cast<const QVDateArray *>(column.contenu());
    }

    void setFirst(quint32 row)
    {
        switch (mType) {
        case QVSortColumnPattern::BreakFirstCharacters: {
            const QStringView text = mStrings->stringViewAtLocation(row);
            mFirstLength = text.size();
            qsizetype cut = mN > 0 && text.size() > mN ? qsizetype(mN) : text.size();
            // A letter is cut with its accents.
            while (cut < text.size() && QChar::combiningClass(text[cut].unicode()) != 0)
                ++cut;
            mFirstText = text.first(cut).toString();
            break;
        }
        case QVSortColumnPattern::BreakRanges:
            mFirstNumber = numberKey(mNumbers->doubleAtLocation(row));
            break;
        case QVSortColumnPattern::BreakDays:
        case QVSortColumnPattern::BreakWeeks:
        case QVSortColumnPattern::BreakMonths:
        case QVSortColumnPattern::BreakYears:
            mFirstDay = dayOf(row);
            if (mType == QVSortColumnPattern::BreakWeeks)
                mFirstWeekStart = weekStart(mFirstDay);
            break;
        default:
            break;
        }
    }

    bool belongs(quint32 row) const
    {
        switch (mType) {
        case QVSortColumnPattern::BreakFirstCharacters: {
            const QStringView text = mStrings->stringViewAtLocation(row);
            // Texts the sort holds equal are in one group, and a group of
            // first characters takes the texts the sort puts together.
            if (mN == 0)
                return QVColumnOrder::compareText(mCollation, text, mFirstText) == 0;
            // A short first value does not take in the longer texts after it.
            if (mFirstLength < mN && text.size() > mFirstLength)
                return false;
            // The first characters compared by their letters, as the sort
            // puts them together: Pérez goes with Penalva and Pezuela under
            // "Pe", Peña not with Penalva under "Pen" in Spanish.
            return mCollation.lettersBeginWith(text, mFirstText);
        }
        case QVSortColumnPattern::BreakRanges:
            return numberKey(mNumbers->doubleAtLocation(row)) == mFirstNumber;
        case QVSortColumnPattern::BreakDays: {
            const Day v = dayOf(row);
            if (mCalendar)
                return v.year == mFirstDay.year && v.month == mFirstDay.month &&
                       daySlice(v.day) == daySlice(mFirstDay.day);
            return std::abs(v.number - mFirstDay.number) < mN;
        }
        case QVSortColumnPattern::BreakWeeks: {
            const Day v = dayOf(row);
            return std::abs(weekStart(v) - mFirstWeekStart) < 7 * mN;
        }
        case QVSortColumnPattern::BreakMonths: {
            const Day v = dayOf(row);
            if (mCalendar)
                return v.year == mFirstDay.year && (v.month - 1) / mN == (mFirstDay.month - 1) / mN;
            return std::abs(12 * qint64(mFirstDay.year - v.year) + (mFirstDay.month - v.month)) < mN;
        }
        case QVSortColumnPattern::BreakYears: {
            const Day v = dayOf(row);
            return std::abs(qint64(mFirstDay.year) - v.year) < mN;
        }
        default:
            return true;
        }
    }

private:
    // The group of a number: ranges of N units counted from 0 on each side of
    // it, in double precision. Empty values make a group of their own; huge
    // values keep their own ranges instead of all meeting at one end.
    struct NumberKey
    {
        int kind = 0; // 0 empty, 1 negative, 2 not negative
        double bucket = 0;
        bool operator==(const NumberKey &) const = default;
    };
    NumberKey numberKey(double value) const
    {
        if (std::isnan(value))
            return {0, 0};
        const double whole = std::trunc(value);
        return {whole < 0 ? 1 : 2, std::isinf(whole) ? whole : std::trunc(whole / double(mN))};
    }

    Day dayOf(quint32 row) const { return mDays.dayOf(mDates->timeIntervalAtLocation(row)); }

    // Slices of a month: 1-5 ... 21-25 and 26 to the end for 5 days; 1-10,
    // 11-20, 21 to the end for 10; 1-15, 16 to the end for 15.
    qint64 daySlice(int day) const { return std::min<qint64>((day - 1) / mN, 30 / mN - 1); }

    // The day number of the nearest day on or before it that begins a week.
    qint64 weekStart(const Day &day) const
    {
        const int w = day.weekday();
        const int move = w < mWeekFirstDay ? mWeekFirstDay - w - 7 : mWeekFirstDay - w;
        return day.number + move;
    }

    quint32 mType;
    qint64 mN;
    bool mCalendar;
    int mWeekFirstDay;
    const QVTextCollation &mCollation; // the order the column's index is in
    const QVStringArray *mStrings = nullptr;
    const QVDoubleArray *mNumbers = nullptr;
    const QVDateArray *mDates = nullptr;
    QString mFirstText;
    qsizetype mFirstLength = 0;
    NumberKey mFirstNumber;
    Day mFirstDay;
    qint64 mFirstWeekStart = 0;
    mutable QVLocalDays mDays;
};

} // namespace

void QVList::setCurrentBreaks(QVBreaksPtr breaks)
{
    mCurrentBreaks = breaks ? std::move(breaks) : std::make_shared<QVBreaks>();
}

void QVList::deleteBreakLine(quint32 n)
{
    if (n == 0 || n > mCurrentBreaks->breaksNumber())
        return;
    std::vector<QVBreakLinePtr> lines = mCurrentBreaks->breaksLines();
    lines.erase(lines.begin() + qsizetype(n - 1));
    mCurrentBreaks->setBreaksLines(std::move(lines));
    const quint32 shown = mCurrentRows.locationOfInt(-qint32(n));
    if (shown != kQVNotFound)
        mCurrentRows.deleteRowAtLocation(shown);
    auto *entries = static_cast<qint32 *>(mCurrentRows.pointerToLocation(0));
    const quint32 count = mCurrentRows.numberOfItems();
    for (quint32 p = 0; p < count; ++p)
        if (entries[p] < -qint32(n))
            ++entries[p];
    mNumberOfDisplayedRows = count;
}

bool QVList::insertBreaks()
{
    std::optional<QVBreaksLayout> layout = breaksOverRows(mCurrentRows, QVUserDefaults::weekFirstDay());
    return layout && installBreaks(std::move(*layout));
}

bool QVList::installBreaks(QVBreaksLayout layout)
{
    setCurrentRows(std::move(layout.rows));
    setCurrentBreaks(std::move(layout.breaks));
    return layout.computed;
}

std::optional<QVBreaksLayout> QVList::breaksOverRows(const QVIntegerArray &dataRows, int weekFirstDay,
                                                     QVProgress *progress) const
{
    if (dataRows.numberOfItems() == 0 || !mCurrentSort || mCurrentSort->numberOfColumns() == 0)
        return std::nullopt;
    weekFirstDay = std::clamp(weekFirstDay, 0, 6);
    auto breaks = std::make_shared<QVBreaks>();
    std::vector<qint32> rows(dataRows.constData(), dataRows.constData() + dataRows.numberOfItems());
    std::vector<qint32> next;
    qint64 k = 0;
    quint32 level = 0;
    bool result = false;
    // A pass over the rows per break column, each an equal share of the
    // progress, told as the rows are passed.
    const std::vector<QVSortColumnPatternPtr> entries = mCurrentSort->columnsSortedForBreaks();
    const qint64 share = qint64(rows.size()) + 1;
    if (progress)
        progress->setTotal(std::max<qint64>(1, qint64(entries.size())) * share);
    qint64 told = 0;
    const auto tell = [&](qint64 at) {
        if (progress && at > told) {
            progress->advance(at - told);
            told = at;
        }
        return !QVProgress::isCancelled(progress);
    };

    for (size_t e = 0; e < entries.size(); ++e) {
        const QVSortColumnPatternPtr &entry = entries[e];
        if (!tell(qint64(e) * share))
            return std::nullopt;
        const quint32 mask = entry->breakMask() & 0xF;
        if (entry->sortOrder() == 0 || entry->breakMask() == 0)
            continue;
        const QVColumnPtr column = columnWithIdentifier(entry->identifier());
        quint32 type = entry->breakType();
        if (type == 0 && column)
            type = column->type() == QVColumn::Number ? QVSortColumnPattern::BreakRanges
                   : column->type() == QVColumn::Date ? QVSortColumnPattern::BreakDays
                                                      : QVSortColumnPattern::BreakFirstCharacters;
        qint64 n = entry->breakValue().isValid() ? qint64(entry->breakValue().toDouble()) : 0;
        const bool text = column && column->type() == QVColumn::Text;
        if (n < 0)
            n = 0;
        if (n == 0 && !text)
            n = 1;
        const quint32 base = type & 0xFFFFFF;
        const bool fits = column && column->nombre() == mNumberOfRecordedRows && !column->isAppendingRows() &&
                          (!isKnownType(base) || columnTypeOfBreakType(base) == column->type());
        if (!fits || mask == 0) {
            ++level;
            continue;
        }
        const bool calendar =
            settledCalendarFlag(base, n, (type & QVSortColumnPattern::BreakCalendarFlag) != 0);
        type = base | (calendar ? quint32(QVSortColumnPattern::BreakCalendarFlag) : 0);
        Grouping grouping(*column, base, n, calendar, weekFirstDay);

        next.clear();
        next.reserve(rows.size() + rows.size() / 4 + 4);
        const size_t count = rows.size();
        size_t i = 0;
        size_t toldAt = 0;
        while (i < count) {
            if (i >= toldAt + 8192) {
                toldAt = i;
                if (!tell(qint64(e) * share + std::min<qint64>(qint64(i), share - 1)))
                    return std::nullopt;
            }
            // Break rows of earlier columns stay where they are.
            while (i < count && rows[i] < 0)
                next.push_back(rows[i++]);
            if (i == count)
                break;
            grouping.setFirst(quint32(rows[i]));
            next.push_back(rows[i++]);
            while (i < count && rows[i] >= 0 && grouping.belongs(quint32(rows[i])))
                next.push_back(rows[i++]);
            for (quint32 bit = 1; bit <= 8; bit <<= 1) {
                if (!(mask & bit) || (bit == QVBreakLine::PageBreak && i == count))
                    continue;
                ++k;
                breaks->addBreakLine(quint32(next.size()), bit, level, type, quint32(n), entry->identifier());
                next.push_back(qint32(-k));
                result = result || bit == QVBreakLine::Subtotal || bit == QVBreakLine::RunningSum;
            }
        }
        rows.swap(next);
        ++level;
    }
    if (!tell(std::max<qint64>(1, qint64(entries.size())) * share))
        return std::nullopt;

    QVBreaksLayout layout;
    layout.rows = QVIntegerArray(quint32(rows.size()));
    std::copy(rows.begin(), rows.end(), static_cast<qint32 *>(layout.rows.pointerToLocation(0)));
    layout.breaks = std::move(breaks);
    layout.computed = result;
    return layout;
}
