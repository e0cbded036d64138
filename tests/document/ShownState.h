#pragma once
// What the tables of a list show, as one text that tests compare between a
// step and its undo or redo: each displayed row (a stored row with its
// cells, or a break line by identity with its values), then the totals.

#include "../model/QVListFixtures.h"
#include "model/QVList.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <functional>
#include <optional>
#include <span>

namespace ShownState {

// A value as the comparisons read it: numbers shortest, an error "-",
// texts quoted, nothing "nil".
inline QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return std::isnan(value.toDouble()) ? QStringLiteral("-")
                                            : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.isValid() ? QLatin1Char('"') + value.toString() + QLatin1Char('"') : QStringLiteral("nil");
}

inline QString of(const QVList &list, std::span<const QVColumnPtr> columns)
{
    QStringList lines;
    for (qint32 entry : QVListFixtures::toVector(list.currentRows())) {
        QStringList cells;
        if (entry >= 0) {
            for (const QVColumnPtr &column : columns)
                cells << valueText(column->objectValueAtLocation(quint32(entry)));
            lines << QStringLiteral("row %1: %2").arg(entry).arg(cells.join(QLatin1Char(' ')));
            continue;
        }
        const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-entry));
        if (!line) {
            lines << QStringLiteral("a break row without its line");
            continue;
        }
        for (const QVColumnPtr &column : columns)
            cells << valueText(line->breakValueForColum(column->identifier()));
        lines << QStringLiteral("line %1 mask %2: %3")
                     .arg(quintptr(line.get()), 0, 16)
                     .arg(line->breakMask())
                     .arg(cells.join(QLatin1Char(' ')));
    }
    QStringList totals;
    for (const QVColumnPtr &column : columns)
        totals << valueText(column->total());
    lines << QStringLiteral("totals ") + totals.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// Where a formula of the display order holds another value than a plain
// evaluation over the displayed rows gives: the row number counts the data
// rows, the previous row is the data row shown above (its own value, 0
// above the first), and an empty operand adds nothing. `held` and `added`
// read the formula's and the added column's values at a displayed row; no
// `added`: the formula is the row number. `name` names the formula.
inline std::optional<QString> orderFormulaFault(const QVIntegerArray &rows, const QString &name,
                                                const std::function<double(quint32)> &held,
                                                const std::function<double(quint32)> &added)
{
    double previous = 0;
    qint32 number = 0;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0)
            continue;
        ++number;
        double expected = number;
        if (added) {
            const double a = added(p);
            expected = std::isnan(a) ? previous : std::isnan(previous) ? a : previous + a;
        }
        const double value = held(p);
        if (!(value == expected || (std::isnan(value) && std::isnan(expected))))
            return QStringLiteral("%1 of stored row %2, shown as data row %3, holds %4 where the rows shown "
                                  "give %5")
                .arg(name)
                .arg(entry)
                .arg(number)
                .arg(value)
                .arg(expected);
        previous = value;
    }
    return std::nullopt;
}

} // namespace ShownState
