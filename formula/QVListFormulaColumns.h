#pragma once
// The list as formulas see it: QVFormulaColumns over a QVList. Handles are
// positions in the list's column array. Number cells are read in place from
// the columns' value arrays, so that evaluating a number formula over many
// rows allocates nothing per row.
//
// A view for one operation: a compile, a pass over rows, the totals. The
// columns of the list must not be added, removed or retyped while it is in
// use; call columnsDidChange() (or make a new view) after they are. Cells
// may change: a pass stores into the formula's own column as it goes.

#include "formula/QVFormulaColumns.h"

#include <QHash>

#include <vector>

class QVColumn;
class QVContaining;
class QVDoubleArray;
class QVList;

class QVListFormulaColumns : public QVFormulaColumns
{
public:
    explicit QVListFormulaColumns(const QVList &list);
    ~QVListFormulaColumns() override;

    const QVList &list() const { return mList; }
    // The handle of a column of the list, kNoColumn when it is not there.
    int columnHandle(const QVColumn *column) const;
    const QVColumn *columnOfHandle(int column) const;
    // Takes the list's columns again after they were added, removed or retyped.
    void columnsDidChange();

    int columnWithIdentifier(QStringView identifier) const override;
    QString identifierOfColumn(int column) const override;
    QString titleOfColumn(int column) const override;
    quint32 typeOfColumn(int column) const override;
    const QVExpression *compiledExpressionOfColumn(int column) const override;

    double numberAtRow(int column, qint32 displayedRow) const override;
    QVFormulaText textAtRow(int column, qint32 displayedRow) const override;
    QVFormulaDate dateAtRow(int column, qint32 displayedRow) const override;
    void numbersAtRows(int column, qint32 first, qint32 count, double *out) const override;
    NumberRun numberRunAtRows(int column, qint32 first, qint32 count) const override;
    qint32 previousDataRow(qint32 displayedRow) const override;
    QVariant totalOfColumn(int column) const override;
    std::shared_ptr<const QVFormatter> formatterOfColumn(int column) const override;

private:
    struct Entry
    {
        const QVColumn *column = nullptr;
        // The number array last seen in the column, looked up again when the
        // column's contents are replaced.
        mutable const QVContaining *contents = nullptr;
        mutable const QVDoubleArray *doubles = nullptr;
    };
    void takeColumns();
    // The stored row shown at a displayed row; negative for a break row or
    // a row out of range.
    qint32 storedRow(qint32 displayedRow) const;
    const QVDoubleArray *doublesOf(const Entry &entry) const;
    QVariant cellValue(int column, qint32 displayedRow) const;

    const QVList &mList;
    std::vector<Entry> mColumns;
    QHash<QString, int> mHandles;
};
