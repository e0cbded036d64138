/*
 * Lets formulas read a list's cells by column handle and displayed row. A handle is a position in
 * mColumns, a snapshot of raw column pointers made by takeColumns, so columnsDidChange must run
 * after the list's columns change, and handles obtained earlier may then mean another column. The
 * list's currentRows maps a displayed row to a stored one, with negative entries for break rows.
 * Numbers held in a QVDoubleArray are read straight from memory; other cells and break rows go
 * through cellValue.
 */
#include "formula/QVListFormulaColumns.h"

#include "formula/QVExpressionSupport.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "values/QVDoubleArray.h"

#include <limits>

using namespace QVExpressionSupport;

namespace {

// Whether every entry lies in [0, last]. An entry in range leaves both its
// own sign bit and that of last - entry clear; a break row (negative) sets
// the first, a row past the cells the second. Lanes of eight, so that the
// check runs on vectors.
bool allWithin(const qint32 *entries, qint32 count, quint32 last)
{
    // The sign test needs last below 2147483648: from there on, last - 0 already has its top bit
    // set and a good entry would be refused.
    if (last > quint32(std::numeric_limits<qint32>::max())) {
        for (qint32 k = 0; k < count; ++k)
            if (quint32(entries[k]) > last)
                return false;
        return true;
    }
    // With last 9, entry 4 gives 5 | 4, top bit clear; entry 12 gives 9 - 12, which wraps to
    // 4294967293, top bit set; entry -1 has the bit set itself.
    quint32 lanes[8] = {};
    qint32 k = 0;
    for (; k + 8 <= count; k += 8)
        for (int j = 0; j < 8; ++j)
            lanes[j] |= (last - quint32(entries[k + j])) | quint32(entries[k + j]);
    quint32 signs = 0;
    for (int j = 0; j < 8; ++j)
        signs |= lanes[j];
    for (; k < count; ++k)
        signs |= (last - quint32(entries[k])) | quint32(entries[k]);
    return !(signs >> 31);
}

} // namespace

QVListFormulaColumns::QVListFormulaColumns(const QVList &list) : mList(list)
{
    takeColumns();
}

QVListFormulaColumns::~QVListFormulaColumns() = default;

void QVListFormulaColumns::takeColumns()
{
    mColumns.clear();
    mHandles.clear();
    const std::vector<QVColumnPtr> &columns = mList.columns();
    mColumns.reserve(columns.size());
    for (const QVColumnPtr &column : columns) {
        Entry entry;
        entry.column = column.get();
        // A null column still takes a slot, so handles match list positions. When an identifier
        // repeats, insert() replaces the earlier handle and the later column is the one found.
        mHandles.insert(column ? column->identifier() : QString(), int(mColumns.size()));
        mColumns.push_back(entry);
    }
}

void QVListFormulaColumns::columnsDidChange()
{
    takeColumns();
    QVFormulaColumns::columnsDidChange();
}

int QVListFormulaColumns::columnHandle(const QVColumn *column) const
{
    for (std::size_t i = 0; i < mColumns.size(); ++i)
        if (mColumns[i].column == column)
            return int(i);
    return kNoColumn;
}

const QVColumn *QVListFormulaColumns::columnOfHandle(int column) const
{
    return column >= 0 && column < int(mColumns.size()) ? mColumns[std::size_t(column)].column : nullptr;
}

int QVListFormulaColumns::columnWithIdentifier(QStringView identifier) const
{
    const auto it = mHandles.constFind(identifier.toString());
    // A null column sits in the hash under an empty identifier, so the handle is checked too.
    return it == mHandles.constEnd() || !columnOfHandle(*it) ? kNoColumn : *it;
}

QString QVListFormulaColumns::identifierOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    return c ? c->identifier() : QString();
}

QString QVListFormulaColumns::titleOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    return c ? c->titre() : QString();
}

quint32 QVListFormulaColumns::typeOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    return c ? c->type() : 0xFFFFFFFFu;
}

const QVExpression *QVListFormulaColumns::compiledExpressionOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    if (!c)
        return nullptr;
    const auto *relation = dynamic_cast<const QVRelation *>(c->relation().get());
    if (!relation || relation->type() != QVColumnFormula::kCompiled)
        return nullptr;
    return relation->expression().get();
}

qint32 QVListFormulaColumns::storedRow(qint32 displayedRow) const
{
    const QVIntegerArray &rows = mList.currentRows();
    // Gives -1 outside the displayed rows and the entry itself inside them, negative for a break
    // row, so callers need only test for a negative result.
    if (displayedRow < 0 || quint32(displayedRow) >= rows.numberOfItems())
        return -1;
    return rows.constData()[displayedRow];
}

const QVDoubleArray *QVListFormulaColumns::doublesOf(const Entry &entry) const
{
    const QVContaining *contents = entry.column->contenu();
    // The cast is cached and repeated only when the column holds another contents object than last
    // time.
    if (contents != entry.contents) {
        entry.contents = contents;
        entry.doubles = dynamic_cast<const QVDoubleArray *>(contents);
    }
    return entry.doubles;
}

QVariant QVListFormulaColumns::cellValue(int column, qint32 displayedRow) const
{
    const QVColumn *c = columnOfHandle(column);
    if (!c || displayedRow < 0 || quint32(displayedRow) >= mList.currentRows().numberOfItems())
        return QVariant();
    return mList.objectValueForColumnRow(*c, quint32(displayedRow));
}

double QVListFormulaColumns::numberAtRow(int column, qint32 displayedRow) const
{
    if (column < 0 || column >= int(mColumns.size()) || !mColumns[std::size_t(column)].column)
        return 0;
    const Entry &entry = mColumns[std::size_t(column)];
    const qint32 row = storedRow(displayedRow);
    if (row >= 0) {
        // A stored row past the end of the array reads as 0.
        if (const QVDoubleArray *doubles = doublesOf(entry))
            return quint32(row) < doubles->numberOfItems() ? doubles->constData()[row] : 0.0;
    }
    // A break row, or cells of another kind.
    const QVariant value = cellValue(column, displayedRow);
    return isNumberVariant(value) ? value.toDouble() : 0.0;
}

void QVListFormulaColumns::numbersAtRows(int column, qint32 first, qint32 count, double *out) const
{
    const QVIntegerArray &rows = mList.currentRows();
    const QVDoubleArray *doubles =
        column >= 0 && column < int(mColumns.size()) && mColumns[std::size_t(column)].column
            ? doublesOf(mColumns[std::size_t(column)])
            : nullptr;
    // The sum is reached only when both are non-negative, so unsigned it is at most 4294967294 and
    // cannot wrap, where a signed one could overflow.
    if (!doubles || first < 0 || count < 0 || quint32(first) + quint32(count) > rows.numberOfItems()) {
        QVFormulaColumns::numbersAtRows(column, first, count, out);
        return;
    }
    const qint32 *entries = rows.constData() + first;
    const double *cells = doubles->constData();
    const qint32 stored = qint32(doubles->numberOfItems());
    // With no cells, last would wrap to 4294967295 below and the gather would read cells that do
    // not exist.
    if (stored == 0) {
        for (qint32 k = 0; k < count; ++k)
            out[k] = numberAtRow(column, first + k);
        return;
    }
    // Most blocks hold data rows only: gather them all in one branch-free
    // pass (a break row reads a clamped cell), then mend any break rows.
    const quint32 last = quint32(stored) - 1;
    bool allData = true;
    // With 5 stored cells, entries 2, -1, 4 read cells 2, 4, 4: -1 becomes 4294967295 and is
    // clamped to 4. The second pass replaces that value; a row past the cells is caught the same
    // way and gets 0.
    for (qint32 k = 0; k < count; ++k) {
        const quint32 row = quint32(entries[k]);
        allData &= row <= last;
        out[k] = cells[std::min(row, last)];
    }
    if (allData)
        return;
    for (qint32 k = 0; k < count; ++k)
        if (quint32(entries[k]) > last)
            out[k] = numberAtRow(column, first + k); // a break row
}

QVFormulaColumns::NumberRun QVListFormulaColumns::numberRunAtRows(int column, qint32 first, qint32 count) const
{
    const QVIntegerArray &rows = mList.currentRows();
    const QVDoubleArray *doubles =
        column >= 0 && column < int(mColumns.size()) && mColumns[std::size_t(column)].column
            ? doublesOf(mColumns[std::size_t(column)])
            : nullptr;
    if (!doubles || first < 0 || count < 0 || quint32(first) + quint32(count) > rows.numberOfItems() ||
        doubles->numberOfItems() == 0)
        return {};
    const qint32 *entries = rows.constData() + first;
    const quint32 last = doubles->numberOfItems() - 1;
    // One break row or row past the cells empties the whole run, unlike numbersAtRows, which mends
    // single values.
    if (!allWithin(entries, count, last))
        return {};
    // Nothing is copied: the pointers lead into the column's cells and the displayed rows, so they
    // hold only while neither changes.
    return {doubles->constData(), entries};
}

QVFormulaText QVListFormulaColumns::textAtRow(int column, qint32 displayedRow) const
{
    const QVariant value = cellValue(column, displayedRow);
    if (isTextVariant(value))
        return value.toString();
    return std::nullopt;
}

QVFormulaDate QVListFormulaColumns::dateAtRow(int column, qint32 displayedRow) const
{
    const QVariant value = cellValue(column, displayedRow);
    if (isDateVariant(value))
        return value.toDateTime();
    return std::nullopt;
}

qint32 QVListFormulaColumns::previousDataRow(qint32 displayedRow) const
{
    // A break row has no previous data row. For entries 7, -1, 3, displayed row 2 skips the break
    // and gives 0, and row 0 gives -1.
    if (storedRow(displayedRow) < 0)
        return -1;
    for (qint32 p = displayedRow - 1; p >= 0; --p)
        if (storedRow(p) >= 0)
            return p;
    return -1;
}

QVariant QVListFormulaColumns::totalOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    return c ? c->total() : QVariant();
}

std::shared_ptr<const QVFormatter> QVListFormulaColumns::formatterOfColumn(int column) const
{
    const QVColumn *c = columnOfHandle(column);
    if (!c)
        return nullptr;
    return mList.formatterOfColumnWithIdentifierInColumnType(c->identifier(), c->type());
}
