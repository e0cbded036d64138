#pragma once
// The texts of a written column's data cells, as the column's formatter
// shows them, made without a value and a text per cell where the column
// allows it. The export writers share it.
#include "values/QVStringArray.h"

#include <QString>
#include <QStringView>

#include <vector>

class QVColumn;
class QVFormatter;
class QVList;
class QVNumberFormatter;

// What a data row's field needs, looked up once: the stored values and the
// formatter of a written column (what stringForRowColumn finds again for
// every cell). Their owners outlive the writing.
//
// Three kinds of columns are written without a value and a text per cell:
//  - texts shown as they stand, read in place from the column's buffer;
//  - numbers under a number formatter, whose digits are added straight to
//    the text;
//  - dates under a format that shows only the day: each cell's local day is
//    read off the buffer (QVLocalDays, no time-zone lookup per cell) and the
//    day's text, made once through the formatter from a cell of that day, is
//    shared by every cell of the day; the empty cells share theirs alike.
struct QVColumnTextSource
{
    const QVColumn *column = nullptr;
    const QVFormatter *formatter = nullptr;
    const QVStringArray *texts = nullptr; // written as they stand
    const double *numbers = nullptr;
    const QVNumberFormatter *numberFormatter = nullptr;
    std::vector<qint32> dayOfEntry; // index in dayTexts; -1: written as any cell
    std::vector<QString> dayTexts;

    // The source of the list's column at index c (an empty source when the
    // list has no such column).
    static QVColumnTextSource of(const QVList &list, quint32 c);
    // The source of a column under a formatter (none: its values' texts).
    static QVColumnTextSource of(const QVColumn &column, const QVFormatter *formatter);

    // The text of stored row `entry`, as stringForRowColumn gives it. The
    // view lasts until `scratch` or the list changes.
    QStringView textAt(quint32 entry, QString &scratch) const;

    // Hints for rows written in an order of their own (a sorted list's),
    // where each cell read would wait for memory: what a cell's place
    // holds first (a text's offset, a number, a day's number), some rows
    // ahead; what that points to (the text, the day's text) a few rows
    // later, once it is at hand.
    void prefetchCell(quint32 entry) const
    {
        if (texts)
            texts->prefetchOffset(entry);
        else if (numbers)
            __builtin_prefetch(numbers + entry);
        else if (entry < dayOfEntry.size())
            __builtin_prefetch(dayOfEntry.data() + entry);
    }
    void prefetchText(quint32 entry) const
    {
        if (texts) {
            if (entry < texts->numberOfItems())
                texts->prefetchRecord(entry);
        } else if (!numbers && entry < dayOfEntry.size() && dayOfEntry[entry] >= 0) {
            __builtin_prefetch(dayTexts.data() + dayOfEntry[entry]);
        }
    }
};
