#pragma once
// A list for the document's file tests and benchmarks, built in memory by
// the headless core at any size: a text key (groups of about 25 rows), an
// amount with a sum total, a date, and a running sum of the amount
// ("Previous()+[amount]", formula total), sorted by key with a subtotal
// row closing every group.
// Free of the test framework, so that the benchmarks use it too.
#include "../formula/FormulaDocumentHelpers.h"
#include "document/QVListDocument.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"

#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <QDate>
#include <QStringList>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace DocumentFixtures {

struct TotalsList
{
    std::shared_ptr<QVList> list;
    QVColumnPtr key, amount, when, running;
};

// A column of the type, shown by the presentation, holding the cells.
inline QVColumnPtr filledColumn(QVList &list, quint32 type, std::unique_ptr<QVContaining> cells)
{
    QVList::ColumnRecord record;
    record.columnType = type;
    if (!list.addColumnFromDictionary(record))
        return nullptr;
    if (cells)
        record.column->changeContenu(std::move(cells));
    return record.column;
}

// The list before any document rebuilt its rows (its formula still to be
// compiled): the formula text is English, so build it in that language.
inline TotalsList totalsList(quint32 rows)
{
    TotalsList made;
    made.list = std::make_shared<QVList>();
    QVList &list = *made.list;
    list.setNumberOfRecordedRows(rows);
    QVIntegerArray all(rows);
    for (quint32 r = 0; r < rows; ++r)
        all.setIntAtLocation(qint32(r), r);
    list.setCurrentRows(all);
    list.setNumberOfDisplayedRows(rows);

    const quint32 groups = std::max<quint32>(2, rows / 25);
    const double start = QVDateArray::timeIntervalFromDateTime(QDate(2020, 1, 1).startOfDay(Qt::LocalTime));
    auto keys = std::make_unique<QVStringArray>();
    auto amounts = std::make_unique<QVDoubleArray>(), running = std::make_unique<QVDoubleArray>();
    auto dates = std::make_unique<QVDateArray>();
    for (quint32 r = 0; r < rows; ++r) {
        keys->appendString(QStringLiteral("group %1").arg((r * 7919u) % groups, 6, 10, QLatin1Char('0')));
        amounts->appendDouble(r % 11 == 5 ? std::nan("") : double((r * 37) % 101) - 20.0);
        running->appendDouble(std::nan(""));
        dates->appendTimeInterval(start + double(r % 900) * 86400.0);
    }
    made.key = filledColumn(list, QVColumn::Text, std::move(keys));
    made.amount = filledColumn(list, QVColumn::Number, std::move(amounts));
    made.when = filledColumn(list, QVColumn::Date, std::move(dates));
    made.running = filledColumn(list, QVColumn::Number, std::move(running));
    list.setRelationOfColumnAtIndex(formula("Previous()+" + refOf(made.amount)),
                                    visibleIndex(list, made.running));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, visibleIndex(list, made.key));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, made.amount));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, visibleIndex(list, made.running));
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by key"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(made.key->identifier(), -1, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    sort->adjustColumnsSortedNumber();
    list.setCurrentSort(sort);
    return made;
}

// A value as text to the bit: doubles by their bits, lists part by part.
inline QString exactValueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return QString::number(std::bit_cast<quint64>(value.toDouble()), 16);
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &part : value.toList())
            parts << exactValueText(part);
        return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return value.isValid() ? QLatin1Char('"') + value.toString() + QLatin1Char('"') : QStringLiteral("nil");
}

// Every total and every displayed break row's mask, level and values,
// exactly: two lists compare equal by it when their sums are the same to the bit.
inline QString totalsAndBreakRowsText(const QVList &list)
{
    QStringList lines;
    for (const QVColumnPtr &column : list.columns())
        lines << column->identifier() + QStringLiteral(" total ") + exactValueText(column->total());
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0)
            continue;
        const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)));
        QStringList values;
        for (auto it = line->breakValues().begin(); it != line->breakValues().end(); ++it)
            values << it.key() + QLatin1Char('=') + exactValueText(it.value());
        lines << QStringLiteral("row %1 mask %2 level %3: ")
                         .arg(p)
                         .arg(line->breakMask())
                         .arg(line->breakLevel()) +
                     values.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace DocumentFixtures
