/*
 * Gives formula tests an in-memory set of columns to compile against and evaluate over. A test
 * adds columns, optionally lays out displayed rows, then passes the list to compile() and the
 * resulting tree to runPass(), which writes the results back into the same list, where later rows
 * can read them. Reads and writes of cells take displayed rows and go through storedRow(), which
 * turns them into stored rows or a negative number for a break row. Compiling leaves the list as
 * it is, so a test about formulas that read each other must put each tree into its column's
 * formula itself.
 */
#pragma once
// A list for the formula tests: columns with identifiers, titles, types,
// cells, totals, formatters and compiled formulas, displayed rows with break
// rows, and a pinned today. Plus the compile and pass helpers the tests share.

#include "formula/QVExpression.h"
#include "formula/QVExpression_Compiler.h"
#include "formula/QVExpression_Error.h"
#include "formula/QVFunctions.h"
#include "platform/QVBundle.h"
#include "values/QVDateAdditions.h"
#include "values/QVFormatter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace FormulaTest {

// NaN compares unequal even to itself, so results that may be NaN need sameNumber() and not ==.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A handle is a position in mColumns. The const overrides answer a handle out of range with the
// defaults of an empty column, while column() throws.
class TestList : public QVFormulaColumns
{
public:
    // Columns may have cells lists of different lengths; a row past the end of one reads as an
    // invalid QVariant.
    struct Column
    {
        QString identifier;
        QString title;
        quint32 type = NumberColumn;
        QVariantList cells; // by stored row
        QVariant total;
        std::shared_ptr<const QVFormatter> formatter;
        std::shared_ptr<QVExpression> formula; // compiled formula, or null
    };

    // Adds a column "Rang <number>" and answers its handle.
    int addColumn(int number, quint32 type, const QString &title, const QVariantList &cells = {})
    {
        Column column;
        column.identifier = QStringLiteral("Rang %1").arg(number);
        column.title = title;
        column.type = type;
        column.cells = cells;
        mColumns.push_back(column);
        columnsDidChange();
        return int(mColumns.size()) - 1;
    }
    // The reference lasts only until the next addColumn() or removeColumn(), as either may move
    // the columns in memory.
    Column &column(int handle) { return mColumns.at(std::size_t(handle)); }
    // The handles above the removed one drop by one: after removing 1, the column that was 2 is 1.
    // The handle must be that of an existing column.
    void removeColumn(int handle)
    {
        mColumns.erase(mColumns.begin() + handle);
        columnsDidChange();
    }

    // Displayed rows: a stored row, or -1 for a break row. Without any, every
    // stored row of the first column in stored order.
    std::vector<qint32> displayed;
    // Values of break rows: (displayed row, column) -> value.
    QHash<QPair<qint32, int>, QVariant> breakValues;
    QDate todayDate = QDate(2024, 2, 29);

    // Without a layout the first column alone sets the count, so rows that only a later column has
    // are not displayed. An empty layout means no layout, not zero rows.
    qint32 displayedCount() const
    {
        if (!displayed.empty())
            return qint32(displayed.size());
        return mColumns.empty() ? 0 : qint32(mColumns.front().cells.size());
    }
    // With displayed = {0, -1, 1}, row 2 gives 1, row 1 gives -1, and row 5, past the end, gives
    // -1 like a break row. Without a layout the number comes back unchecked.
    qint32 storedRow(qint32 displayedRow) const
    {
        if (displayed.empty())
            return displayedRow;
        return displayedRow >= 0 && displayedRow < qint32(displayed.size())
                   ? displayed[std::size_t(displayedRow)]
                   : -1;
    }
    QVariant valueAt(int column, qint32 displayedRow) const
    {
        if (column < 0 || column >= int(mColumns.size()))
            return QVariant();
        const qint32 row = storedRow(displayedRow);
        // Break values are keyed by the displayed row, since several break rows share the same
        // stored -1.
        if (row < 0)
            return breakValues.value({displayedRow, column});
        const QVariantList &cells = mColumns[std::size_t(column)].cells;
        return row < cells.size() ? cells.at(row) : QVariant();
    }
    // Break rows keep nothing: a value written to one is dropped, and breakValues is left alone.
    // Unlike valueAt(), this needs a valid column handle.
    void setValueAt(int column, qint32 displayedRow, const QVariant &value)
    {
        const qint32 row = storedRow(displayedRow);
        if (row < 0)
            return;
        QVariantList &cells = mColumns[std::size_t(column)].cells;
        // Pads a short column up to the row written: with two cells, writing row 4 appends three
        // invalid ones first.
        while (cells.size() <= row)
            cells.append(QVariant());
        cells[row] = value;
    }

    // --- QVFormulaColumns
    int columnWithIdentifier(QStringView identifier) const override
    {
        // The match is exact, case and blanks included, and the first of two equal identifiers
        // wins.
        for (std::size_t i = 0; i < mColumns.size(); ++i)
            if (mColumns[i].identifier == identifier)
                return int(i);
        return kNoColumn;
    }
    QString identifierOfColumn(int column) const override { return at(column).identifier; }
    QString titleOfColumn(int column) const override { return at(column).title; }
    quint32 typeOfColumn(int column) const override { return at(column).type; }
    const QVExpression *compiledExpressionOfColumn(int column) const override
    {
        return at(column).formula.get();
    }
    double numberAtRow(int column, qint32 displayedRow) const override
    {
        ++numberReads;
        const QVariant value = valueAt(column, displayedRow);
        // Only a cell holding a double counts as a number. An int cell 5 reads as 0.0, so cells
        // have to be given as 1.0 and not 1.
        return value.typeId() == QMetaType::Double ? value.toDouble() : 0.0;
    }
    QVFormulaText textAtRow(int column, qint32 displayedRow) const override
    {
        const QVariant value = valueAt(column, displayedRow);
        // A null QString still has the type QString and is answered as a text; a missing cell or
        // one of another type gives nullopt.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return std::nullopt;
    }
    QVFormulaDate dateAtRow(int column, qint32 displayedRow) const override
    {
        const QVariant value = valueAt(column, displayedRow);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime();
        return std::nullopt;
    }
    // Skips break rows on the way up: with displayed = {0, -1, 1}, row 2 gives 0. The first row
    // has none before it, and a break row itself gets -1 even with data above.
    qint32 previousDataRow(qint32 displayedRow) const override
    {
        if (storedRow(displayedRow) < 0)
            return -1;
        for (qint32 i = displayedRow - 1; i >= 0; --i)
            if (storedRow(i) >= 0)
                return i;
        return -1;
    }
    QVariant totalOfColumn(int column) const override { return at(column).total; }
    std::shared_ptr<const QVFormatter> formatterOfColumn(int column) const override
    {
        return at(column).formatter;
    }
    QDate today() const override { return todayDate; }

    // Counts calls of numberAtRow(), including those that find no number. It is mutable because
    // that method is const.
    mutable qint64 numberReads = 0;

private:
    // Stands in an empty column for a bad handle, kNoColumn included if negative, so the overrides
    // need no checks of their own.
    const Column &at(int column) const
    {
        static const Column none;
        return column >= 0 && column < int(mColumns.size()) ? mColumns[std::size_t(column)] : none;
    }

    std::vector<Column> mColumns;
};

// The English catalogue, with a few functions of a family of the tests' own
// whose types no shipped function has.
inline const QVFunctions::Index &testFunctions()
{
    // Built once, on the first call, and kept to the end of the program, so the compiler can be
    // given its address. The English catalogue is asked for by name, whatever language the test
    // has set.
    static const QVFunctions::Index index = [] {
        QVariantList list = QVBundle::mainBundle()
                                .propertyListForResourceInLanguage(QStringLiteral("QVFunctions"), "English")
                                .toList();
        const auto parameters = [](std::initializer_list<int> types) {
            QVariantList result;
            for (int type : types)
                result.append(QVariantMap{{"QVParameterType", type}});
            return result;
        };
        const auto function = [&](const QString &name, int code, int returnType,
                                  std::initializer_list<int> types) {
            QVariantMap f{
                {"QVFunctionName", name}, {"QVFunctionCode", code}, {"QVFunctionReturnType", returnType}};
            if (types.size() > 0)
                f.insert("QVFunctionParameters", parameters(types));
            return f;
        };
        // The compiler tests rely on these signatures: Mixed(1;"a") must be refused as undeclared
        // and Four(1;2;3;4) as unknown.
        list.append(QVariantMap{
            {"QVFamilyName", "Tests"},
            {"QVFamilyCode", 6},
            {"QVFamilyFunctions",
             QVariantList{function("Mixed", 1, 2, {2, 3}), function("Four", 2, 2, {2, 2, 2, 2}),
                          function("DateOfDate", 3, 4, {4}), function("TextAny", 4, 3, {0}),
                          function("Unknown3", 5, 2, {2, 2, 2})}},
        });
        return QVFunctions::Index::fromPropertyList(list);
    }();
    return index;
}

inline const QString kOperators = QStringLiteral("+-&|<≤=≥>≠*/^%");

// A compile with the tests' catalogue, the shipped operators and ".".
inline QVExpressionPtr compile(const TestList &list, int column, const QString &text, QChar separator = u'.',
                               const QString &operators = kOperators)
{
    // The compiler is set up afresh for each call, and the settings must come before
    // compileExpression().
    QVExpression_Compiler compiler(list, column);
    compiler.setFunctions(&testFunctions());
    compiler.setDecimalSeparator(separator);
    compiler.setOperatorString(operators);
    return compiler.compileExpression(text);
}

// Null for a tree that compiled, but also for a null tree, which a blank text can give; a null
// answer alone does not prove success.
inline const QVExpression_Error *asError(const QVExpressionPtr &tree)
{
    return tree && tree->isError() ? static_cast<const QVExpression_Error *>(tree.get()) : nullptr;
}

// For failure messages: the text "1 2" in a number column gives "error ErrSyntaxe at 1+2", that is
// location 1, length 2.
inline QString describe(const QVExpressionPtr &tree)
{
    if (!tree)
        return QStringLiteral("(null)");
    if (const QVExpression_Error *error = asError(tree))
        return QStringLiteral("error %1 at %2+%3")
            .arg(error->errorKey())
            .arg(error->errorRange().location)
            .arg(error->errorRange().length);
    return QStringLiteral("tree");
}

// The evaluation pass as recomputation runs it: the running row number from
// 1, one value stored per row, nothing stored as the column's substitute.
inline void runPass(TestList &list, QVExpression &tree, int column)
{
    // The number advances only after a data row. With displayed = {0, -1, 1} the rows are
    // evaluated with 1, 2 and 2: the break row sees the number of the data row that follows it.
    qint32 rowNumber = 1;
    for (qint32 row = 0; row < list.displayedCount(); ++row) {
        tree.setEvaluationRowNumber(rowNumber);
        // Each result is stored before the next row is evaluated, so a formula that reads the
        // previous row finds the new value.
        list.setValueAt(column, row, tree.evaluateRowInListInColumn(row, list, column));
        if (list.storedRow(row) >= 0)
            ++rowNumber;
    }
}

inline QDateTime localDate(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Two NaNs count as equal, and infinities must have the same sign; they are settled first because
// their difference would be NaN. Otherwise the tolerance follows b, the expected value: 1e-6 for
// 1000, and never less than 1e-9, so that values near 0 can still match.
inline bool sameNumber(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

} // namespace FormulaTest
