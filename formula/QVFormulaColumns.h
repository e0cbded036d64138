#pragma once
// What the formula compiler and the expression tree need of a list: its
// columns by identifier, their cells at displayed rows, their totals, and
// today's date. The list model answers through an adapter; the tests answer
// with tables of their own.
//
// Columns are named by handles, 0 to n-1, that the implementation hands out
// from columnWithIdentifier. A handle is valid as long as the columns of the
// list do not change; an implementation that outlives such a change calls
// columnsDidChange(), which makes every tree look its columns up again.
//
// Values that cross this interface:
//  - numbers are doubles; the empty number is NaN. A number that is not there
//    at all ("nothing": a break row without a value, a column of another type)
//    reads as 0, as every number operation of a formula reads it.
//  - texts are QVFormulaText: a string, or nothing (std::nullopt).
//  - dates are QVFormulaDate: a date and time, the null date (the empty date
//    of a date column, qvDistantPast()), or nothing.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>

class QVExpression;
class QVFormatter;

using QVFormulaText = std::optional<QString>;
using QVFormulaDate = std::optional<QDateTime>;

class QVFormulaColumns
{
public:
    // Column types, as the list numbers them.
    enum ColumnType : quint32
    {
        TextColumn = 0,
        NumberColumn = 16,
        DateColumn = 32
    };
    static constexpr int kNoColumn = -1;

    QVFormulaColumns();
    virtual ~QVFormulaColumns();
    QVFormulaColumns(const QVFormulaColumns &) = delete;
    QVFormulaColumns &operator=(const QVFormulaColumns &) = delete;

    // --- columns
    // The handle of the column with exactly that identifier ("Rang 3"), or
    // kNoColumn.
    virtual int columnWithIdentifier(QStringView identifier) const = 0;
    virtual QString identifierOfColumn(int column) const = 0;
    virtual QString titleOfColumn(int column) const = 0;
    // 0 text, 16 number (check boxes, scores and durations too), 32 date.
    virtual quint32 typeOfColumn(int column) const = 0;
    // The tree of the column's formula when that formula is compiled, else
    // null. The walks that follow formulas from column to column (cross
    // references, relation flags, dependencies) go through it.
    virtual const QVExpression *compiledExpressionOfColumn(int column) const = 0;

    // --- cells at displayed rows (an index into the list's displayed rows:
    // data rows and break rows). At a data row the column's cell; at a break
    // row the break's value for that column.
    virtual double numberAtRow(int column, qint32 displayedRow) const = 0;
    virtual QVFormulaText textAtRow(int column, qint32 displayedRow) const = 0;
    virtual QVFormulaDate dateAtRow(int column, qint32 displayedRow) const = 0;
    // numberAtRow for `count` consecutive displayed rows from `first`, into
    // out[0 ... count).
    virtual void numbersAtRows(int column, qint32 first, qint32 count, double *out) const;
    // The stored cells of a number column and the displayed-row entries of
    // `count` rows from `first`, when every one of those rows is a data row
    // with a cell: cells[rows[k]] is then numberAtRow(column, first + k).
    // Both null otherwise (break rows, cells of another kind).
    struct NumberRun
    {
        const double *cells = nullptr;
        const qint32 *rows = nullptr;
    };
    virtual NumberRun numberRunAtRows(int column, qint32 first, qint32 count) const;
    // The nearest data row above a displayed row, skipping break rows; -1
    // when the row itself is a break row or no data row lies above it.
    virtual qint32 previousDataRow(qint32 displayedRow) const = 0;

    // --- totals
    // The column's current total, whatever its kind: a number (double or
    // integer) for a count, a sum or an average, a string for a label, a date,
    // or an invalid QVariant when the column shows no total.
    virtual QVariant totalOfColumn(int column) const = 0;

    // The formatter the list shows a number column with, for the text of a
    // number read from that column; null to use the plain default formatter.
    virtual std::shared_ptr<const QVFormatter> formatterOfColumn(int column) const;

    // Today's day in local time (QVClock unless overridden).
    virtual QDate today() const;

    // Changes whenever the handles may have changed; trees compare it to
    // know when to look their columns up again.
    quint64 columnsSerial() const { return mColumnsSerial; }

protected:
    void columnsDidChange();

private:
    quint64 mColumnsSerial;
};
