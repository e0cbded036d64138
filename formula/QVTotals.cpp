#include "formula/QVTotals.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDateAdditions.h"
#include "values/QVDoubleArray.h"
#include "values/QVTextFolding.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr quint32 kMonthBreak = 0x20002;
constexpr quint32 kYearBreak = 0x20004;
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// The number cells of a number column read in place; null for other columns.
const QVDoubleArray *numbersOf(const QVColumn &column)
{
    return column.type() == QVColumn::Number ? dynamic_cast<const QVDoubleArray *>(column.contenu())
                                             : nullptr;
}

double numberAt(const QVDoubleArray *numbers, qint32 storedRow)
{
    return numbers && storedRow >= 0 && quint32(storedRow) < numbers->numberOfItems()
               ? numbers->constData()[storedRow]
               : kNoNumber;
}

} // namespace

void QVTotals::Accumulator::addRow(qint32 storedRow, double number)
{
    ++rows;
    if (firstRow < 0)
        firstRow = storedRow;
    lastRow = storedRow;
    if (!std::isnan(number)) {
        ++numbers;
        sum += number;
    }
}

double QVTotals::Accumulator::average() const
{
    return numbers ? sum / double(numbers) : kNoNumber;
}

QString QVTotals::totalLabelText()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("TOTAL"));
}

quint32 QVTotals::totalTypeOfColumn(const QVList &list, const QVColumn &column)
{
    QVColumnPatternPtr pattern =
        list.currentPattern() ? list.columnPatternWithIdentifier(column.identifier()) : nullptr;
    if (!pattern)
        pattern = column.columnPattern();
    return pattern ? pattern->totalType() : QVColumnPattern::TotalNone;
}

QVariant QVTotals::valueOfTotal(quint32 totalType, const QVColumn &column, const Accumulator &rows,
                                bool breakRow)
{
    switch (totalType) {
    case QVColumnPattern::TotalLabel:
        return breakRow ? QVariant() : QVariant(totalLabelText()); // break lines show their own label
    case QVColumnPattern::TotalCount:
        return double(rows.rows);
    case QVColumnPattern::TotalSum:
        return column.type() == QVColumn::Number ? QVariant(rows.sum) : QVariant();
    case QVColumnPattern::TotalAverage:
        return column.type() == QVColumn::Number ? QVariant(rows.average()) : QVariant();
    case QVColumnPattern::TotalTitle:
        return breakRow ? QVariant() : QVariant(totalLabelText()); // break titles need every level's group
    default:
        return QVariant();
    }
}

QVariant QVTotals::breakTitle(quint32 columnType, const QVariant &first, const QVariant &last,
                              quint32 breakType, quint32 breakValue)
{
    switch (columnType) {
    case QVColumn::Number:
        return first == last ? first : last;
    case QVColumn::Date: {
        const QDateTime a = first.toDateTime();
        const QDateTime b = last.toDateTime();
        if (a == b)
            return first;
        const QDateTime later = a.isValid() && (!b.isValid() || a > b) ? a : b;
        if (!later.isValid())
            return last;
        const QDate day = later.date();
        // With the calendar flag the break's type is another one.
        switch (breakType) {
        case kMonthBreak:
            return QVDateAdditions::localDateTime(
                QDate(day.year(), day.month(), DernierJourDuMois(day.month(), day.year())), QTime(0, 0));
        case kYearBreak:
            return QVDateAdditions::localDateTime(QDate(day.year(), 12, 31), QTime(0, 0));
        default:
            return later;
        }
    }
    case QVColumn::Text: {
        const QString a = first.toString();
        const QString b = last.toString();
        if (a == b)
            return first;
        const qsizetype n = qsizetype(breakValue);
        if (n != 0 && n < a.size())
            return QStringLiteral("%1...").arg(
                QVStringAdditions::qvGreatestPrefixWithStringFromIndex(a, b, n));
        return first;
    }
    default:
        return QVariant();
    }
}

QVariant QVTotals::totalOfColumnOverDisplayedRows(const QVList &list, const QVColumn &column,
                                                  quint32 totalType)
{
    switch (totalType) {
    case QVColumnPattern::TotalCount:
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage:
        break;
    default:
        return valueOfTotal(totalType, column, Accumulator(), false);
    }
    return valueOfTotal(totalType, column, sumOfColumnOverDisplayedRows(list, column).rows, false);
}

namespace {

// Where a pass puts the value of the column it computes for a line: into
// the line, or into a record of them.
using BreakValueSink = std::function<void(const QVBreakLinePtr &line, const QVariant &value)>;

BreakValueSink storingInto(const QVColumn &column)
{
    return [identifier = column.identifier()](const QVBreakLinePtr &line, const QVariant &value) {
        line->setBreakValueForColumn(value, identifier);
    };
}

struct BreakLevels
{
    quint32 deepest = 0; // levels read from a file are bounded by the number of lines
    bool runningLines = false;
    // The levels that some subtotal line closes: only theirs are ever read.
    std::vector<bool> subtotalled;
    quint32 subtotalledCount = 0;
};

BreakLevels levelsOf(const QVBreaks &breaks)
{
    // One pass over the lines (each a visit to memory of its own).
    BreakLevels levels;
    for (const QVBreakLinePtr &line : breaks.breaksLines())
        if (line) {
            levels.deepest = std::max(levels.deepest, line->breakLevel());
            levels.runningLines = levels.runningLines || line->breakMask() == QVBreakLine::RunningSum;
        }
    levels.deepest = std::min(levels.deepest, breaks.breaksNumber());
    levels.subtotalled.assign(std::size_t(levels.deepest) + 1, false);
    for (const QVBreakLinePtr &line : breaks.breaksLines())
        if (line && line->breakMask() == QVBreakLine::Subtotal) {
            const quint32 level = std::min(line->breakLevel(), levels.deepest);
            if (!levels.subtotalled[level]) {
                levels.subtotalled[level] = true;
                ++levels.subtotalledCount;
            }
        }
    return levels;
}

// The levels a run of consecutive break rows closes with a subtotal; once
// it closes every subtotalled level, every group read later starts after it.
class ClosedLevels
{
public:
    explicit ClosedLevels(const BreakLevels &levels)
        : mLevels(levels), mClosed(levels.subtotalled.size(), false)
    {
    }
    void close(quint32 level)
    {
        if (mLevels.subtotalled[level] && !mClosed[level]) {
            mClosed[level] = true;
            ++mCount;
        }
    }
    bool all() const { return mCount > 0 && mCount == mLevels.subtotalledCount; }
    void clear()
    {
        if (mCount == 0)
            return;
        std::fill(mClosed.begin(), mClosed.end(), false);
        mCount = 0;
    }

private:
    const BreakLevels &mLevels;
    std::vector<bool> mClosed;
    quint32 mCount = 0;
};

// The break-value pass over displayed rows [first, end) with every group
// starting empty at `first`; lines before `writeFrom` are passed but not
// stored. A subtotal line closes the group of its own level alone; empty
// lines, page breaks and running sums close nothing, so a line put in by hand
// leaves the sums of the groups around it whole. With `stopAfterOuter`, the
// pass ends at the first data row at or after `writeFrom` that follows break
// rows closing every subtotalled level. Answers the displayed row the pass
// ended at.
quint32 storeBreakValuesInRange(const QVList &list, const QVColumn &column, quint32 totalType, quint32 first,
                                quint32 end, quint32 writeFrom, bool stopAfterOuter,
                                const BreakValueSink &store)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    // One accumulator per level, and one for every row so far.
    const BreakLevels bounds = levelsOf(*breaks);
    const quint32 deepest = bounds.deepest;
    std::vector<QVTotals::Accumulator> levels(std::size_t(deepest) + 1);
    QVTotals::Accumulator running;
    const auto levelOf = [deepest](const QVBreakLine &line) { return std::min(line.breakLevel(), deepest); };
    ClosedLevels closed(bounds);

    const qint32 *entries = list.currentRows().constData();
    const QVDoubleArray *numbers = numbersOf(column);
    for (quint32 i = first; i < end; ++i) {
        const qint32 entry = entries[i];
        if (entry >= 0) {
            if (stopAfterOuter && i >= writeFrom && closed.all())
                return i;
            closed.clear();
            const double number = numberAt(numbers, entry);
            for (QVTotals::Accumulator &level : levels)
                level.addRow(entry, number);
            running.addRow(entry, number);
            continue;
        }
        const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
        if (!line)
            continue;
        const quint32 level = levelOf(*line);
        if (line->breakMask() == QVBreakLine::Subtotal) {
            if (i >= writeFrom)
                store(line, QVTotals::valueOfTotal(totalType, column, levels[level], true));
            levels[level].clear();
            closed.close(level);
        } else if (line->breakMask() == QVBreakLine::RunningSum && i >= writeFrom) {
            store(line, QVTotals::valueOfTotal(totalType, column, running, true));
        }
    }
    return end;
}

// The titles of the column's break rows: each group's first and last values
// per level; a group of a level ends at the next data row after a break row
// of that level, whatever column made it. The lines of other columns' breaks
// wait for this column's next break at their level or an outer one and show
// its last value (its title for a date column).
void storeTitlesOfColumn(const QVList &list, const QVColumn &column, const BreakValueSink &store)
{
    const quint32 columnType = column.type();
    if (columnType != QVColumn::Number && columnType != QVColumn::Date && columnType != QVColumn::Text)
        return;
    const QVBreaks &breaks = *list.currentBreaks();
    const QString identifier = column.identifier();
    const quint32 deepest = levelsOf(breaks).deepest;
    const auto levelOf = [deepest](const QVBreakLine &line) { return std::min(line.breakLevel(), deepest); };
    // Stored rows, so that a row costs no cell read.
    constexpr qint32 kNone = -1;
    std::vector<qint32> firsts(std::size_t(deepest) + 1, kNone);
    std::vector<qint32> lasts(std::size_t(deepest) + 1, kNone);
    const auto cell = [&column](qint32 row) {
        return row == kNone ? QVariant() : column.objectValueAtLocation(quint32(row));
    };
    std::vector<quint32> levelsPassed;
    std::vector<QVBreakLinePtr> pending;
    QVariant lastTitle;
    const qint32 *entries = list.currentRows().constData();
    const quint32 count = list.currentRows().numberOfItems();
    for (quint32 i = 0; i < count; ++i) {
        const qint32 entry = entries[i];
        if (entry >= 0) {
            for (const quint32 level : levelsPassed)
                firsts[level] = lasts[level] = kNone;
            levelsPassed.clear();
            for (quint32 l = 0; l <= deepest; ++l) {
                if (firsts[l] == kNone)
                    firsts[l] = entry;
                lasts[l] = entry;
            }
            continue;
        }
        const QVBreakLinePtr line = breaks.breakLineAtPosition(quint32(-qint64(entry)));
        if (!line)
            continue;
        const quint32 level = levelOf(*line);
        levelsPassed.push_back(level);
        const QString made = line->breakColumn();
        if (!made.isEmpty() && made != identifier) {
            if (line->showsValues()) {
                store(line, QVariant());
                pending.push_back(line);
            }
            continue;
        }
        if (line->showsValues()) {
            const QVariant last = cell(lasts[level]);
            const QVariant title = QVTotals::breakTitle(columnType, cell(firsts[level]), last,
                                                        line->breakType(), line->breakValue());
            lastTitle = columnType == QVColumn::Date ? title : last;
            store(line, title);
        }
        for (const QVBreakLinePtr &other : pending)
            if (other->breakLevel() >= line->breakLevel())
                store(other, lastTitle);
        pending.clear();
    }
}

bool storesValuesOfRows(quint32 totalType)
{
    switch (totalType) {
    case QVColumnPattern::TotalCount:
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage:
    case QVColumnPattern::TotalTitle:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

void passBreakValuesOfColumn(const QVList &list, const QVColumn &column, quint32 totalType,
                             const BreakValueSink &store)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    if (!breaks || breaks->breaksNumber() == 0)
        return;
    if (!storesValuesOfRows(totalType)) {
        for (const QVBreakLinePtr &line : breaks->breaksLines())
            if (line)
                store(line, QVariant());
        return;
    }
    if (totalType == QVColumnPattern::TotalTitle)
        storeTitlesOfColumn(list, column, store);
    else
        storeBreakValuesInRange(list, column, totalType, 0, list.currentRows().numberOfItems(), 0, false,
                                store);
}

} // namespace

void QVTotals::storeBreakValuesOfColumn(QVList &list, const QVColumn &column, quint32 totalType)
{
    passBreakValuesOfColumn(list, column, totalType, storingInto(column));
}

std::vector<std::pair<QVBreakLinePtr, QVariant>>
QVTotals::breakValuesOfColumn(const QVList &list, const QVColumn &column, quint32 totalType)
{
    std::vector<std::pair<QVBreakLinePtr, QVariant>> values;
    passBreakValuesOfColumn(
        list, column, totalType,
        [&values](const QVBreakLinePtr &line, const QVariant &value) { values.emplace_back(line, value); });
    return values;
}

quint32 QVTotals::storeBreakValuesOfColumnAroundRow(QVList &list, const QVColumn &column, quint32 totalType,
                                                    quint32 row)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    const quint32 count = list.currentRows().numberOfItems();
    if (!breaks || breaks->breaksNumber() == 0 || row >= count)
        return std::min(row + 1, count);
    // A count reads no value; other types store no value of the rows.
    if (!storesValuesOfRows(totalType) || totalType == QVColumnPattern::TotalCount)
        return row + 1;
    if (totalType == QVColumnPattern::TotalTitle) {
        // A title reads its group's first and last rows at every level: one
        // pass over the rows.
        storeTitlesOfColumn(list, column, storingInto(column));
        return count;
    }
    const BreakLevels bounds = levelsOf(*breaks);
    const quint32 deepest = bounds.deepest;
    if (bounds.runningLines)
        return storeBreakValuesInRange(list, column, totalType, 0, count, 0, false, storingInto(column));
    // After the last run of break rows above the row that closes every
    // subtotalled level, every group read starts again.
    const qint32 *entries = list.currentRows().constData();
    ClosedLevels closed(bounds);
    quint32 first = row;
    while (first > 0) {
        const qint32 entry = entries[first - 1];
        if (entry >= 0) {
            if (closed.all())
                break;
            closed.clear();
        } else if (const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)))) {
            if (line->breakMask() == QVBreakLine::Subtotal)
                closed.close(std::min(line->breakLevel(), deepest));
        }
        --first;
    }
    return storeBreakValuesInRange(list, column, totalType, first, count, row + 1, true, storingInto(column));
}

bool QVTotals::DisplayedSum::isExact() const
{
    // Below 2^53 the rounded magnitude was the true one, and so was every
    // partial sum.
    return wholeNumbers && magnitude < 9007199254740992.0;
}

bool QVTotals::DisplayedSum::replaceNumber(double before, double after)
{
    if (!isExact() || (!std::isnan(after) && after != std::trunc(after))) {
        wholeNumbers = false;
        return false;
    }
    if (!std::isnan(before)) {
        --rows.numbers;
        rows.sum -= before;
        magnitude -= std::fabs(before);
    }
    if (!std::isnan(after)) {
        ++rows.numbers;
        rows.sum += after;
        magnitude += std::fabs(after);
    }
    return isExact();
}

QVTotals::DisplayedSum QVTotals::sumOfColumnOverDisplayedRows(const QVList &list, const QVColumn &column)
{
    const QVIntegerArray &displayed = list.currentRows();
    const qint32 *entries = displayed.constData();
    const quint32 count = displayed.numberOfItems();
    const QVDoubleArray *numbers = numbersOf(column);
    DisplayedSum sum;
    for (quint32 i = 0; i < count; ++i)
        if (entries[i] >= 0) {
            const double number = numberAt(numbers, entries[i]);
            sum.rows.addRow(entries[i], number);
            if (!std::isnan(number)) {
                sum.wholeNumbers = sum.wholeNumbers && number == std::trunc(number);
                sum.magnitude += std::fabs(number);
            }
        }
    return sum;
}
