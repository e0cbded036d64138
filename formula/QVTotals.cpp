#include "formula/QVTotals.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDoubleArray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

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
        if (!breakRow)
            return totalLabelText();
        if (rows.rows == 0)
            return QVariant();
        return QVariantList{column.objectValueAtLocation(quint32(rows.firstRow)),
                            column.objectValueAtLocation(quint32(rows.lastRow))};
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
    const QVIntegerArray &displayed = list.currentRows();
    const qint32 *entries = displayed.constData();
    const quint32 count = displayed.numberOfItems();
    const QVDoubleArray *numbers = numbersOf(column);
    Accumulator rows;
    for (quint32 i = 0; i < count; ++i)
        if (entries[i] >= 0)
            rows.addRow(entries[i], numberAt(numbers, entries[i]));
    return valueOfTotal(totalType, column, rows, false);
}

void QVTotals::storeBreakValuesOfColumn(QVList &list, const QVColumn &column, quint32 totalType)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    if (!breaks || breaks->breaksNumber() == 0)
        return;
    const QString identifier = column.identifier();
    switch (totalType) {
    case QVColumnPattern::TotalCount:
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage:
    case QVColumnPattern::TotalTitle:
        break;
    default:
        for (const QVBreakLinePtr &line : breaks->breaksLines())
            if (line)
                line->setBreakValueForColumn(QVariant(), identifier);
        return;
    }

    // One accumulator per level (levels read from a file are bounded by the
    // number of lines), and one for every row so far.
    quint32 deepest = 0;
    for (const QVBreakLinePtr &line : breaks->breaksLines())
        if (line)
            deepest = std::max(deepest, line->breakLevel());
    deepest = std::min(deepest, breaks->breaksNumber());
    std::vector<Accumulator> levels(std::size_t(deepest) + 1);
    Accumulator running;
    const auto levelOf = [deepest](const QVBreakLine &line) { return std::min(line.breakLevel(), deepest); };
    // The lowest level among the break rows just passed: the groups of that
    // level and the inner ones start again at the next data row.
    quint32 restartFrom = std::numeric_limits<quint32>::max();

    const QVIntegerArray &displayed = list.currentRows();
    const qint32 *entries = displayed.constData();
    const quint32 count = displayed.numberOfItems();
    const QVDoubleArray *numbers = numbersOf(column);
    for (quint32 i = 0; i < count; ++i) {
        const qint32 entry = entries[i];
        if (entry >= 0) {
            if (restartFrom <= deepest) {
                for (quint32 l = restartFrom; l <= deepest; ++l)
                    levels[l].clear();
                restartFrom = std::numeric_limits<quint32>::max();
            }
            const double number = numberAt(numbers, entry);
            for (Accumulator &level : levels)
                level.addRow(entry, number);
            running.addRow(entry, number);
            continue;
        }
        const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
        if (!line)
            continue;
        const quint32 level = levelOf(*line);
        restartFrom = std::min(restartFrom, level);
        if (line->breakMask() == QVBreakLine::Subtotal)
            line->setBreakValueForColumn(valueOfTotal(totalType, column, levels[level], true), identifier);
        else if (line->breakMask() == QVBreakLine::RunningSum)
            line->setBreakValueForColumn(valueOfTotal(totalType, column, running, true), identifier);
    }
}
