#include "formula/QVRecomputation.h"

#include "formula/QVListFormulaColumns.h"
#include "model/QVList.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Below this many rows, placing each row in the index as it is written is
// cheaper than rebuilding the index.
constexpr qint32 kBulkRows = 8;
} // namespace

qint32 QVRecomputation::dataRowsAbove(const QVList &list, qint32 row)
{
    const QVIntegerArray &rows = list.currentRows();
    const qint32 count = std::min<qint32>(row, qint32(rows.numberOfItems()));
    qint32 above = 0;
    for (qint32 i = 0; i < count; ++i)
        if (rows.intAtLocation(quint32(i)) >= 0)
            ++above;
    return above;
}

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Stores values into a column, in place and with the sorted index rebuilt
// once at the end when the range is large, else one cell at a time with its
// index entry moved. Nothing is written, and no index rebuilt, for a value
// the cell already holds.
class CellWriter
{
public:
    CellWriter(QVColumn &column, bool bulk) : mColumn(column), mBulk(bulk) {}
    ~CellWriter()
    {
        if (mOwnAppending)
            mColumn.endAppendingRows();
    }
    // Before the first write in place.
    void willWriteInPlace()
    {
        if (!mColumn.isAppendingRows()) {
            mColumn.beginAppendingRows();
            mOwnAppending = true;
        }
    }
    bool bulk() const { return mBulk || mColumn.isAppendingRows(); }
    QVColumn &column() { return mColumn; }

private:
    QVColumn &mColumn;
    bool mBulk;
    bool mOwnAppending = false;
};

// Numbers: whole blocks of rows at a time, unless the tree reads its own
// previous row, which needs each row stored before the next is evaluated.
void numberPass(QVList &list, const QVListFormulaColumns &view, QVExpression &tree, int handle,
                QVColumn &column, qint32 first, qint32 end, qint32 rowNumber)
{
    auto *doubles = dynamic_cast<QVDoubleArray *>(const_cast<QVContaining *>(column.contenu()));
    const qint32 *entries = list.currentRows().constData();
    CellWriter writer(column, end - first >= kBulkRows);
    const qint32 stored = qint32(doubles->numberOfItems());
    const auto store = [&](qint32 row, double value) {
        if (row < 0 || row >= stored || sameBits(doubles->constData()[row], value))
            return;
        if (writer.bulk()) {
            writer.willWriteInPlace();
            doubles->setDoubleAtLocation(value, quint32(row));
        } else {
            column.setObjectValueAtLocation(value, quint32(row));
        }
    };

    if (tree.relationFlags() & QVExpression::PreviousRowFlag) {
        for (qint32 i = first; i < end; ++i) {
            tree.setEvaluationRowNumber(rowNumber);
            store(entries[i], tree.evaluateNumberRowInListInColumn(i, view, handle));
            if (entries[i] >= 0)
                ++rowNumber;
        }
        tree.setEvaluationRowNumber(rowNumber);
        return;
    }
    double values[QVExpression::kBlockRows];
    qint32 rowNumbers[QVExpression::kBlockRows];
    for (qint32 i = first; i < end; i += QVExpression::kBlockRows) {
        const qint32 count = std::min(QVExpression::kBlockRows, end - i);
        for (qint32 k = 0; k < count; ++k) {
            rowNumbers[k] = rowNumber;
            if (entries[i + k] >= 0)
                ++rowNumber;
        }
        tree.evaluateNumberBlock(QVExpression::Block{view, handle, i, count, rowNumbers}, values);
        for (qint32 k = 0; k < count; ++k)
            store(entries[i + k], values[k]);
    }
    tree.setEvaluationRowNumber(rowNumber);
}

// Texts: a text array keeps its cells in one buffer, so that storing a text
// of another length moves every cell after it. Many changes therefore make a
// new array in one sweep.
void textPass(QVList &list, const QVListFormulaColumns &view, QVExpression &tree, int handle,
              QVColumn &column, qint32 first, qint32 end, qint32 rowNumber)
{
    const auto *strings = dynamic_cast<const QVStringArray *>(column.contenu());
    const qint32 *entries = list.currentRows().constData();
    const qint32 stored = qint32(strings->numberOfItems());
    const bool sequential = tree.relationFlags() & QVExpression::PreviousRowFlag;
    std::vector<std::pair<qint32, QString>> changes;
    for (qint32 i = first; i < end; ++i) {
        tree.setEvaluationRowNumber(rowNumber);
        const qint32 row = entries[i];
        QString text = tree.evaluateTextRowInListInColumn(i, view, handle).value_or(QStringLiteral(""));
        if (row >= 0) {
            ++rowNumber;
            if (row >= stored)
                continue;
            quint32 length = 0;
            const char16_t *units = strings->charactersAtLocationIoLength(quint32(row), &length);
            const QStringView kept = QStringView(text).left(QVStringArray::storableLength(text));
            if (kept == QStringView(units, qsizetype(length)))
                continue;
            if (sequential) // the next row reads this one
                column.setObjectValueAtLocation(text, quint32(row));
            else
                changes.emplace_back(row, std::move(text));
        }
    }
    tree.setEvaluationRowNumber(rowNumber);
    if (changes.size() < std::size_t(kBulkRows)) {
        for (const auto &[row, text] : changes)
            column.setObjectValueAtLocation(text, quint32(row));
        return;
    }
    std::sort(changes.begin(), changes.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    auto rebuilt = std::make_unique<QVStringArray>();
    auto next = changes.begin();
    for (qint32 row = 0; row < stored; ++row) {
        if (next != changes.end() && next->first == row) {
            // A row displayed twice keeps its last value, as stores in turn would.
            while (std::next(next) != changes.end() && std::next(next)->first == row)
                ++next;
            rebuilt->appendString(next->second);
            ++next;
        } else {
            quint32 length = 0;
            const char16_t *units = strings->charactersAtLocationIoLength(quint32(row), &length);
            rebuilt->appendString(QStringView(units, qsizetype(length)));
        }
    }
    column.changeContenu(std::move(rebuilt));
}

} // namespace

void QVRecomputation::evaluateRelationInRange(QVList &list, const QVListFormulaColumns &view,
                                              const QVRelation &relation, qint32 first, qint32 end)
{
    const std::shared_ptr<QVExpression> &tree = relation.expression();
    const QVColumnPtr column = relation.column();
    if (!tree || !column)
        return;
    const quint32 type = column->type();
    if (type != QVColumn::Number && type != QVColumn::Date && type != QVColumn::Text)
        return;
    const int handle = view.columnHandle(column.get());
    if (handle == QVFormulaColumns::kNoColumn)
        return;
    const QVIntegerArray &rows = list.currentRows();
    first = std::max<qint32>(first, 0);
    end = std::min<qint32>(end, qint32(rows.numberOfItems()));
    if (first >= end)
        return;
    const qint32 rowNumber = 1 + dataRowsAbove(list, first);

    if (type == QVColumn::Number && dynamic_cast<const QVDoubleArray *>(column->contenu())) {
        numberPass(list, view, *tree, handle, *column, first, end, rowNumber);
        return;
    }
    if (type == QVColumn::Text && dynamic_cast<const QVStringArray *>(column->contenu())) {
        textPass(list, view, *tree, handle, *column, first, end, rowNumber);
        return;
    }

    const bool bulk = end - first >= kBulkRows && !column->isAppendingRows();
    if (bulk)
        column->beginAppendingRows();
    qint32 number = rowNumber;
    for (qint32 i = first; i < end; ++i) {
        tree->setEvaluationRowNumber(number);
        list.setObjectValueForColumnRow(tree->evaluateRowInListInColumn(i, view, handle), *column,
                                        quint32(i));
        if (rows.intAtLocation(quint32(i)) >= 0)
            ++number;
    }
    tree->setEvaluationRowNumber(number);
    if (bulk)
        column->endAppendingRows();
}
