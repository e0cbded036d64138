#pragma once
// What a total row and the subtotal and running-sum break rows show in a
// column, by the column pattern's total type: a label, the count of data
// rows, the sum or the average of a number column (empty numbers skipped),
// the title (first and last value of a group), or the column's formula
// evaluated over the totals or at the break row.
//
// Sums follow double arithmetic: a sum that meets an infinity is that
// infinity, and so is the average; infinities of both signs cancel into the
// empty number. The sum of no number is 0, their average empty.

#include "model/QVBreakLine.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QVBreaks;
class QVColumn;
class QVIntegerArray;
class QVList;

namespace QVTotals {

// The data rows of one group (a break's group, the rows so far, or every
// displayed row) as a total needs them.
struct Accumulator
{
    quint32 rows = 0;
    quint32 numbers = 0; // non-empty numbers
    double sum = 0;
    qint32 firstRow = -1; // stored rows
    qint32 lastRow = -1;

    void addRow(qint32 storedRow, double number);
    void clear() { *this = Accumulator(); }
    double average() const;
};

// The text a total row shows for the label and title types.
QString totalLabelText();

// The total type of the column as the list shows it (the presentation's
// column pattern, else the column's own); 0 for none.
quint32 totalTypeOfColumn(const QVList &list, const QVColumn &column);

// The value of a count, sum, average, label or title total over the rows of
// the accumulator, in the column; nothing for other types or kinds of
// column. A total row's title is the label; break rows' titles are stored
// by storeBreakValuesOfColumn, which sees the groups of every level.
QVariant valueOfTotal(quint32 totalType, const QVColumn &column, const Accumulator &rows, bool breakRow);

// A break row's title over a group whose first and last values are given,
// for a column of that type: the first value when both are equal; else a
// number column's last value, a date column's later date (the last day of
// its month or year for breaks by months, 0x20002, or years, 0x20004), or
// the beginning that a text column's two texts share, at least `breakValue`
// characters long, followed by "..." (the first text when the break does not
// cut texts or the first is not longer than that).
QVariant breakTitle(quint32 columnType, const QVariant &first, const QVariant &last, quint32 breakType,
                    quint32 breakValue);

// The total of a data column over the list's displayed data rows (the
// formula type answers nothing here).
QVariant totalOfColumnOverDisplayedRows(const QVList &list, const QVColumn &column, quint32 totalType);

// Stores into every subtotal and running-sum line of the list's current
// breaks the value of the column by the total type: a subtotal line covers
// the data rows since the previous break rows of its level or an outer
// level, a running-sum line every data row displayed above it; a title line
// gets the title of its group (breakTitle), and the lines of other columns'
// breaks the title of this column's next break at their level or an outer
// one. Other types remove the column's stored values. Formula totals are the
// document's.
void storeBreakValuesOfColumn(QVList &list, const QVColumn &column, quint32 totalType);
// The values storeBreakValuesOfColumn would store, each line with its value
// for the column, in the order it would store them (a line may come more
// than once: its last value is the one that stays); the list is only read,
// so that a long list's are worked out on another thread.
std::vector<std::pair<QVBreakLinePtr, QVariant>>
breakValuesOfColumn(const QVList &list, const QVColumn &column, quint32 totalType);

// After the data cell at displayed row `row` of the column changed: stores
// what storeBreakValuesOfColumn would, into the lines whose values can
// change, only. Those are the lines below the row up to the first data row
// past a break row of the outermost level, whose groups all start again
// there; the pass starts after the last such break row above. Running-sum
// lines read every row above them: with one among the breaks, every line
// is stored. Answers the end of the displayed rows whose lines it may have
// changed: none from that row on.
quint32 storeBreakValuesOfColumnAroundRow(QVList &list, const QVColumn &column, quint32 totalType,
                                          quint32 row);

// The sum of a number column's numbers over the displayed data rows, with
// what it takes to tell whether it is exact: when every number is a whole
// number and their magnitudes add up to less than 2^53, every partial
// sum, in any order, is a whole number held exactly. Such a sum can be
// corrected for one changed cell and give, to the bit, what a new pass
// would.
struct DisplayedSum
{
    Accumulator rows;
    bool wholeNumbers = true;
    double magnitude = 0; // the sum of the numbers' absolute values

    bool isExact() const;
    // Takes `before` (NaN: empty) out and puts `after` in; false, and the
    // sum no longer exact, when the result might not be what a pass gives.
    bool replaceNumber(double before, double after);
};
DisplayedSum sumOfColumnOverDisplayedRows(const QVList &list, const QVColumn &column);

} // namespace QVTotals
