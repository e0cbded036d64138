#pragma once
// Lists made by hand for the search, quick-search, break and pipeline tests.

#include "model/QVList.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>
#include <vector>

namespace QVListFixtures {

inline constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// The start of the day (01:00 where summer time skips midnight).
inline QDateTime day(int y, int m, int d)
{
    return QDate(y, m, d).startOfDay(Qt::LocalTime);
}

// A list of `rows` empty rows.
inline std::unique_ptr<QVList> listWithRows(quint32 rows)
{
    auto list = std::make_unique<QVList>();
    for (quint32 r = 0; r < rows; ++r)
        list->addRow(r);
    return list;
}

// A column shown by the presentation, filled with the values (one per stored row).
inline QVColumnPtr addColumn(QVList &list, quint32 type, const QVariantList &values)
{
    QVList::ColumnRecord record;
    record.columnType = type;
    EXPECT_TRUE(list.addColumnFromDictionary(record));
    for (qsizetype r = 0; r < values.size() && quint32(r) < list.numberOfRecordedRows(); ++r)
        record.column->setObjectValueAtLocation(values[r], quint32(r));
    return record.column;
}

// The same for many rows: the values put in a copy of the cells (texts
// appended, as placing one moves those after it), the index then built in
// one sort.
inline QVColumnPtr addColumnSortedOnce(QVList &list, quint32 type, const QVariantList &values)
{
    const QVColumnPtr column = addColumn(list, type, {});
    const quint32 rows = list.numberOfRecordedRows();
    std::unique_ptr<QVContaining> contents = column->contenu()->mutableCopy();
    if (type == QVColumn::Text) {
        contents->setLength(0);
        for (qsizetype r = 0; r < values.size() && quint32(r) < rows; ++r)
            contents->appendItem(values[r]);
        contents->setLength(rows);
    } else {
        for (qsizetype r = 0; r < values.size() && quint32(r) < rows; ++r)
            contents->setObjectValueAtLocation(values[r], quint32(r));
    }
    column->changeContenu(std::move(contents));
    return column;
}

inline QVIntegerArray allRows(const QVList &list)
{
    QVIntegerArray rows(list.numberOfRecordedRows());
    for (quint32 r = 0; r < list.numberOfRecordedRows(); ++r)
        rows.setIntAtLocation(qint32(r), r);
    return rows;
}

inline std::vector<qint32> toVector(const QVIntegerArray &rows)
{
    return std::vector<qint32>(rows.constData(), rows.constData() + rows.numberOfItems());
}

inline QVSearchPatternPtr searchOf(const QString &identifier, qint32 op, const QVariant &min,
                                   const QVariant &max = QVariant())
{
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("s"));
    search->addColumnWithIdentifier(identifier);
    search->setSearchMaskOfColumnAtIndex(op, 0);
    search->setMinValueOfColumnAtIndex(min, 0);
    search->setMaxValueOfColumnAtIndex(max, 0);
    return search;
}

inline std::vector<qint32> searched(const QVList &list, const QVSearchPattern &search)
{
    QVIntegerArray rows = allRows(list);
    list.searchInRowsUsingSearchPattern(rows, &search);
    return toVector(rows);
}

} // namespace QVListFixtures
