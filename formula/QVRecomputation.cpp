#include "formula/QVRecomputation.h"

#include "formula/QVExpression_N_0.h"
#include "formula/QVExpression_N_0_Column.h"
#include "formula/QVExpression_N_2_NN.h"
#include "formula/QVListFormulaColumns.h"
#include "model/QVList.h"
#include "platform/QVPoolChunks.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {
// Below this many rows, placing each row in the index as it is written is
// cheaper than rebuilding the index.
constexpr qint32 kBulkRows = 8;
} // namespace

namespace {

// Counting the data rows of this many displayed rows waits on memory more
// than it computes: past it, chunks of them are counted side by side.
constexpr qint32 kSplitCountRows = 1 << 18;
constexpr qint32 kCountChunkRows = 1 << 16;

qint32 dataRowsAmong(const qint32 *entries, qint32 count)
{
    // Branch-free, so that the count runs through whole vectors of rows.
    qint32 above = 0;
    for (qint32 i = 0; i < count; ++i)
        above += entries[i] >= 0 ? 1 : 0;
    return above;
}

} // namespace

qint32 QVRecomputation::dataRowsAbove(const QVList &list, qint32 row)
{
    const QVIntegerArray &rows = list.currentRows();
    const qint32 count = std::max(0, std::min<qint32>(row, qint32(rows.numberOfItems())));
    const qint32 *entries = rows.constData();
    if (count < kSplitCountRows)
        return dataRowsAmong(entries, count);
    const int chunks = int((count + kCountChunkRows - 1) / kCountChunkRows);
    std::vector<qint32> counted(std::size_t(chunks), 0);
    QVPoolChunks::run(chunks, QVPoolChunks::helpersFor(3), [&](int c) {
        const qint32 from = qint32(c) * kCountChunkRows;
        counted[std::size_t(c)] = dataRowsAmong(entries + from, std::min(kCountChunkRows, count - from));
    });
    qint32 above = 0;
    for (const qint32 n : counted)
        above += n;
    return above;
}

namespace {

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Stores numbers into a column: in place when the range is large, the
// sorted index then left to be made when something reads it (a running sum
// below an edited cell rewrites every row under it, and nothing may sort or
// search by it before the next edit); else one cell at a time with its index
// entry moved. Nothing is written for a value the cell already holds.
class NumberWriter
{
public:
    NumberWriter(QVColumn &column, const QVDoubleArray &doubles, bool bulk)
        : mColumn(column), mCells(doubles.constData()), mStored(qint32(doubles.numberOfItems())),
          mBulk(bulk || column.isAppendingRows())
    {
    }
    ~NumberWriter()
    {
        if (mOwnAppending)
            mColumn.endAppendingRowsDeferringIndex();
    }
    NumberWriter(const NumberWriter &) = delete;
    NumberWriter &operator=(const NumberWriter &) = delete;

    void store(qint32 row, double value)
    {
        if (row < 0 || row >= mStored || sameBits(mCells[row], value))
            return;
        if (!mBulk) {
            mColumn.setObjectValueAtLocation(value, quint32(row));
            return;
        }
        if (!mWritable) {
            if (!mColumn.isAppendingRows()) {
                mColumn.beginAppendingRows();
                mOwnAppending = true;
            }
            mWritable = mColumn.mutableNumbersForBulkWrite();
        }
        mWritable[row] = value;
    }
    // True when every stored row among rows[0 ... count) already holds the
    // value of the same index, to the bit. One branch-free sweep: the usual
    // answer of a pass that changes nothing.
    bool holdsBlock(const qint32 *rows, const double *values, qint32 count) const
    {
        if (mStored == 0)
            return true;
        std::uint64_t differ = 0;
        for (qint32 k = 0; k < count; ++k) {
            const quint32 row = quint32(rows[k]);
            const bool inside = row < quint32(mStored);
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(mCells[inside ? row : 0]) ^
                                       std::bit_cast<std::uint64_t>(values[k]);
            differ |= inside ? bits : 0;
        }
        return differ == 0;
    }
    // store() for each row of a block in turn.
    void storeBlock(const qint32 *rows, const double *values, qint32 count)
    {
        if (!mWritable) {
            for (qint32 k = 0; k < count; ++k)
                store(rows[k], values[k]);
            return;
        }
        // Once the cells are open for writing the index is made again anyway,
        // and a value written over its own bits changes nothing.
        for (qint32 k = 0; k < count; ++k)
            if (quint32(rows[k]) < quint32(mStored))
                mWritable[rows[k]] = values[k];
    }
    // The cells open for writing in place, the index to be rebuilt at the
    // end; null when the writer stores cell by cell.
    double *writableCells()
    {
        if (mBulk && !mWritable && mStored > 0) {
            if (!mColumn.isAppendingRows()) {
                mColumn.beginAppendingRows();
                mOwnAppending = true;
            }
            mWritable = mColumn.mutableNumbersForBulkWrite();
        }
        return mWritable;
    }
    // The stored rows the column has: it reads 0 at any other.
    qint32 stored() const { return mStored; }
    const double *cells() const { return mCells; }

private:
    QVColumn &mColumn;
    const double *mCells; // writes in place never move the cells
    qint32 mStored;
    bool mBulk;
    bool mOwnAppending = false;
    double *mWritable = nullptr;
};

bool isPreviousRowLeaf(const QVExpression *node)
{
    return node && typeid(*node) == typeid(QVExpression_N_0) &&
           node->expressionOperator() == QVExpression::PreviousRowWord;
}

// A formula whose root is a binary operator with the previous-row leaf as one
// operand and, as the other, a tree that neither reads the previous row nor
// the own column: Previous()+[A], [A]-Previous() ... The other operand then
// evaluates by blocks, and only the operator runs row after row, carrying
// the value just stored.
struct RunningForm
{
    quint32 word = 0;
    const QVExpression *other = nullptr;
    bool previousFirst = true;
};

std::optional<RunningForm> runningForm(const QVExpression &tree, const QVListFormulaColumns &view, int handle)
{
    if (typeid(tree) != typeid(QVExpression_N_2_NN))
        return std::nullopt;
    const bool previousFirst = isPreviousRowLeaf(tree.member(0));
    const QVExpression *other = previousFirst                       ? tree.member(1)
                                : isPreviousRowLeaf(tree.member(1)) ? tree.member(0)
                                                                    : nullptr;
    if (!other || (other->relationFlags() & QVExpression::PreviousRowFlag) ||
        other->crossReferenceInColumn(view, handle))
        return std::nullopt;
    return RunningForm{tree.expressionOperator(), other, previousFirst};
}

// The data rows among rows[0 ... count): the entries that are not break
// rows. Lanes of eight, so that the count runs on vectors.
qint32 dataRowsIn(const qint32 *rows, qint32 count)
{
    quint32 lanes[8] = {};
    qint32 k = 0;
    for (; k + 8 <= count; k += 8)
        for (int j = 0; j < 8; ++j)
            lanes[j] += quint32(rows[k + j]) >> 31;
    quint32 breaks = 0;
    for (int j = 0; j < 8; ++j)
        breaks += lanes[j];
    for (; k < count; ++k)
        breaks += quint32(rows[k]) >> 31;
    return count - qint32(breaks);
}

// Moves `rowNumber` past the data rows of a block; when the tree reads row
// numbers, first gives each row of the block the number it shows.
void numberBlockRows(const qint32 *rows, qint32 count, bool numbered, qint32 *rowNumbers, qint32 &rowNumber)
{
    if (!numbered) {
        rowNumber += dataRowsIn(rows, count);
        return;
    }
    for (qint32 k = 0; k < count; ++k) {
        rowNumbers[k] = rowNumber;
        if (rows[k] >= 0)
            ++rowNumber;
    }
}

// One block of the running form: a cell holds exactly the number stored
// into it, so the value carried on is the one just computed (0 for a row the
// column lacks) and the stores can follow the block. Kept out of line so
// that the carried value stays in a register.
template <typename Combine>
[[gnu::noinline]] double carryAcross(const qint32 *rows, const double *x, double *values, qint32 count,
                                     qint32 stored, double carry, Combine combine)
{
    for (qint32 k = 0; k < count; ++k) {
        const qint32 row = rows[k];
        double value = 0.0;
        if (row >= 0) {
            value = combine(carry, x[k]);
            carry = row < stored ? value : 0.0;
        }
        values[k] = value;
    }
    return carry;
}

// The running form whose other operand is a number column's cells: one
// loop over the displayed rows reads the operand's cell, carries the value
// and sets it beside the own cell, with no block in between. A data row past
// the operand's cells reads 0, as the column leaf answers there.
struct Carried
{
    qint32 next;     // the displayed row the loop stopped at
    double carry;    // the value carried into it
    qint32 dataRows; // the data rows passed
};

// Displayed rows in a sorted list visit the cells in no order: the cells a
// few rows ahead are asked for early, so that the loop does not wait on one
// cache miss after another.
constexpr qint32 kCarryAhead = 24;
// The pool's threads a split pass asks for, besides the calling one.
constexpr int kSplitHelpers = 7;

inline void prefetchCarryRow(const qint32 *entries, qint32 i, qint32 end, const double *x, quint32 xCount,
                             const double *cells, quint32 stored)
{
    // Near the end the last row is asked for again (a condition that left
    // the function early made the compiler drop the prefetches).
    const quint32 ahead = quint32(entries[std::min(i + kCarryAhead, end - 1)]);
    if (ahead < xCount)
        __builtin_prefetch(x + ahead);
    if (ahead < stored)
        __builtin_prefetch(cells + ahead, 1);
}

// While every own cell already holds its value: stops at the first row whose
// cell differs, before anything is stored for it.
template <typename Combine>
[[gnu::noinline]] Carried carryComparing(const qint32 *entries, qint32 i, qint32 end, const double *x,
                                         quint32 xCount, const double *cells, quint32 stored, double carry,
                                         Combine combine)
{
    qint32 dataRows = 0;
    for (; i < end; ++i) {
        prefetchCarryRow(entries, i, end, x, xCount, cells, stored);
        const qint32 row = entries[i];
        if (row < 0)
            continue;
        const double value = combine(carry, quint32(row) < xCount ? x[row] : 0.0);
        if (quint32(row) < stored) {
            if (!sameBits(cells[row], value))
                break;
            carry = value;
        } else {
            carry = 0.0;
        }
        ++dataRows;
    }
    return {i, carry, dataRows};
}

// The same loop storing every value through `put` (row, value) into `cells`.
template <typename Combine, typename Put>
[[gnu::noinline]] Carried carryStoring(const qint32 *entries, qint32 i, qint32 end, const double *x,
                                       quint32 xCount, const double *cells, quint32 stored, double carry,
                                       Combine combine, Put put)
{
    qint32 dataRows = 0;
    for (; i < end; ++i) {
        prefetchCarryRow(entries, i, end, x, xCount, cells, stored);
        const qint32 row = entries[i];
        if (row < 0)
            continue;
        const double value = combine(carry, quint32(row) < xCount ? x[row] : 0.0);
        if (quint32(row) < stored) {
            put(row, value);
            carry = value;
        } else {
            carry = 0.0;
        }
        ++dataRows;
    }
    return {i, carry, dataRows};
}

// From kSplitRunningRows rows on, storing a running form is split in three:
// the operand's cells gathered in displayed order into one contiguous run,
// on several threads; the values carried along that run, on one, in the
// same order as carryStoring, so that they are the same to the bit; then
// stored into the own cells, on several threads again. Each thread waits on
// its own cache misses, side by side, and the carrying reads memory in
// order. The threads take chunks of this many rows in turn.
constexpr qint32 kSplitChunkRows = 1 << 14;

// The sum that passes over an empty operand and starts again from the
// operand after an empty value: Previous()+[A].
struct SkippingSum
{
    double operator()(double p, double x) const { return std::isnan(p) ? x : std::isnan(x) ? p : p + x; }
};

// The contiguous run of a split pass, kept on the thread from one pass to
// the next: a new one would have its pages mapped one by one as the
// gathering first writes them, for as long as a good part of the gathering.
double *splitRun(qint32 count)
{
    thread_local std::vector<double> run;
    if (run.size() < std::size_t(count))
        run.resize(std::size_t(count));
    return run.data();
}

// The sum carried along the run of terms, in place. Out of line, so that the
// carried value stays in a register: one addition a row is all the loop
// waits on.
[[gnu::noinline]] double addAlongRun(const qint32 *rows, double *run, qint32 count, const double *x,
                                     quint32 xCount, double carry)
{
    for (qint32 k = 0; k < count; ++k) {
        double value = carry + run[k];
        if (std::isnan(value)) [[unlikely]] {
            // The term stands for no number, or the carried value is none:
            // the exact operator on what the row reads.
            const qint32 row = rows[k];
            value = row < 0 ? carry : SkippingSum()(carry, quint32(row) < xCount ? x[row] : 0.0);
        }
        run[k] = value;
        carry = value;
    }
    return carry;
}

// Any other operator carried along the run of operands, in place.
template <typename Combine>
[[gnu::noinline]] double carryAlongRun(const qint32 *rows, double *run, qint32 count, double carry,
                                       Combine combine, qint32 &dataRows)
{
    for (qint32 k = 0; k < count; ++k)
        if (rows[k] >= 0) {
            carry = combine(carry, run[k]);
            run[k] = carry;
            ++dataRows;
        }
    return carry;
}

// True when the displayed rows visit the cells in no order, each read and
// store a cache miss of its own: judged from the steps between neighbours
// at a few places. Rows in stored order, or in its reverse, stream through
// memory, which one loop does faster than the split.
bool visitsCellsScattered(const qint32 *rows, qint32 count)
{
    constexpr int kSamples = 64;
    int near = 0;
    for (int s = 0; s < kSamples; ++s) {
        const qint32 k = qint32(qint64(count - 2) * s / kSamples);
        const qint64 step = qint64(rows[k + 1]) - qint64(rows[k]);
        if (step >= -8 && step <= 8)
            ++near;
    }
    return near < kSamples / 2;
}

// carryStoring into the cells open for writing, split as above; nothing
// (false) when a data row lies past the own cells, where the value carried
// starts again at 0: carryStoring does that. A stored row is displayed once
// at most, so that no two chunks store into one cell.
template <typename Combine>
[[gnu::noinline]] bool carrySplit(const qint32 *entries, qint32 first, qint32 end, const double *x,
                                  quint32 xCount, double *cells, quint32 stored, Carried &done,
                                  Combine combine)
{
    // The sum only needs each row's operand as a term to add to the value
    // carried: -0.0, which leaves any number as it is, for an empty operand
    // and for a break row. The carrying is then one addition a row, with
    // the exact operator only where a value is not a number.
    constexpr bool adds = std::is_same_v<Combine, SkippingSum>;
    const qint32 count = end - first;
    const qint32 *rows = entries + first;
    double *run = splitRun(count);
    const int chunks = int((count + kSplitChunkRows - 1) / kSplitChunkRows);
    const int helpers = QVPoolChunks::helpersFor(kSplitHelpers);
    const auto chunkOf = [count](int c) {
        const qint32 from = qint32(c) * kSplitChunkRows;
        return std::pair<qint32, qint32>(from, std::min(count, from + kSplitChunkRows));
    };
    std::atomic<bool> pastCells{false};
    QVPoolChunks::run(chunks, helpers, [&](int c) {
        const auto [from, to] = chunkOf(c);
        quint32 highest = 0;
        for (qint32 k = from; k < to; ++k) {
            const quint32 ahead = quint32(rows[std::min(k + kCarryAhead, to - 1)]);
            if (ahead < xCount)
                __builtin_prefetch(x + ahead);
            const qint32 row = rows[k];
            const double operand = quint32(row) < xCount ? x[row] : 0.0;
            if constexpr (adds)
                run[k] = row < 0 || std::isnan(operand) ? -0.0 : operand;
            else
                run[k] = operand; // a break row's is never read
            highest = std::max(highest, row < 0 ? 0u : quint32(row));
        }
        if (to > from && highest >= stored)
            pastCells.store(true, std::memory_order_relaxed);
    });
    if (pastCells.load(std::memory_order_relaxed))
        return false;
    double carry = done.carry;
    if constexpr (adds) {
        carry = addAlongRun(rows, run, count, x, xCount, carry);
        done.dataRows += dataRowsIn(rows, count);
    } else {
        carry = carryAlongRun(rows, run, count, carry, combine, done.dataRows);
    }
    QVPoolChunks::run(chunks, helpers, [&](int c) {
        const auto [from, to] = chunkOf(c);
        for (qint32 k = from; k < to; ++k) {
            const quint32 ahead = quint32(rows[std::min(k + kCarryAhead, to - 1)]);
            if (ahead < stored)
                __builtin_prefetch(cells + ahead, 1);
            const quint32 row = quint32(rows[k]);
            if (row < stored)
                cells[row] = run[k];
        }
    });
    done.next = end;
    done.carry = carry;
    return true;
}

// The number cells a column leaf reads, when the other operand is one and
// its column keeps doubles; null otherwise.
const QVDoubleArray *operandCells(const RunningForm &form, const QVListFormulaColumns &view)
{
    if (typeid(*form.other) != typeid(QVExpression_N_0_Column))
        return nullptr;
    const int handle = static_cast<const QVExpression_N_0_Column *>(form.other)->columnInList(view);
    const QVColumn *column = view.columnOfHandle(handle);
    return column ? dynamic_cast<const QVDoubleArray *>(column->contenu()) : nullptr;
}

// The running form over [first, end). The previous-row leaf answers 0 at
// displayed row 0 and where no data row is above; else the cell of the data
// row above, which this pass has just stored when it lies in the range. A
// break row's value is stored nowhere and read by no one, so it is skipped.
template <typename Combine>
void runningPass(const QVList &list, const QVListFormulaColumns &view, const RunningForm &form, int handle,
                 NumberWriter &writer, qint32 first, qint32 end, qint32 &rowNumber, Combine combine)
{
    const qint32 *entries = list.currentRows().constData();
    double carry = 0.0;
    for (qint32 p = first - 1; p >= 0; --p)
        if (entries[p] >= 0) {
            carry = view.numberAtRow(handle, p);
            break;
        }
    const qint32 stored = writer.stored();
    if (const QVDoubleArray *operand = operandCells(form, view)) {
        const double *x = operand->constData();
        const quint32 xCount = operand->numberOfItems();
        Carried done =
            carryComparing(entries, first, end, x, xCount, writer.cells(), quint32(stored), carry, combine);
        rowNumber += done.dataRows;
        if (done.next == end)
            return;
        if (double *cells = writer.writableCells()) {
            Carried split{done.next, done.carry, 0};
            if (end - done.next >= QVRecomputation::kSplitRunningRows &&
                visitsCellsScattered(entries + done.next, end - done.next) &&
                carrySplit(entries, done.next, end, x, xCount, cells, quint32(stored), split, combine))
                done = split;
            else
                done = carryStoring(entries, done.next, end, x, xCount, cells, quint32(stored), done.carry,
                                    combine, [cells](qint32 row, double value) { cells[row] = value; });
        } else {
            done =
                carryStoring(entries, done.next, end, x, xCount, writer.cells(), quint32(stored), done.carry,
                             combine, [&writer](qint32 row, double value) { writer.store(row, value); });
        }
        rowNumber += done.dataRows;
        return;
    }
    // Row numbers only for an operand that reads them.
    const bool numbered = form.other->relationFlags() & QVExpression::RowNumberFlag;
    double x[QVExpression::kBlockRows];
    double values[QVExpression::kBlockRows];
    qint32 rowNumbers[QVExpression::kBlockRows] = {};
    for (qint32 i = first; i < end; i += QVExpression::kBlockRows) {
        const qint32 count = std::min(QVExpression::kBlockRows, end - i);
        const qint32 *rows = entries + i;
        numberBlockRows(rows, count, numbered, rowNumbers, rowNumber);
        form.other->numberBlock(QVExpression::Block{view, handle, i, count, rowNumbers}, x);
        carry = carryAcross(rows, x, values, count, stored, carry, combine);
        if (!writer.holdsBlock(rows, values, count))
            writer.storeBlock(rows, values, count);
    }
}

// An operand of a binary operator read straight from memory: the cells of
// a number column (a data row past them reads 0, as the column leaf answers
// there) or a constant (no cells: every row reads it).
struct DirectOperand
{
    const double *cells = nullptr;
    quint32 count = 0;
    double otherwise = 0.0;

    double at(qint32 row) const { return quint32(row) < count ? cells[row] : otherwise; }
};

std::optional<DirectOperand> directOperand(const QVExpression *node, const QVListFormulaColumns &view,
                                           int handle)
{
    if (!node)
        return std::nullopt;
    if (typeid(*node) == typeid(QVExpression_N_0) && node->expressionOperator() == QVExpression::ConstantWord)
        return DirectOperand{nullptr, 0, static_cast<const QVExpression_N_0 *>(node)->value().value_or(0.0)};
    if (typeid(*node) != typeid(QVExpression_N_0_Column))
        return std::nullopt;
    const int column = static_cast<const QVExpression_N_0_Column *>(node)->columnInList(view);
    if (column == handle) // it would read what the pass writes
        return std::nullopt;
    const QVColumn *c = view.columnOfHandle(column);
    const auto *doubles = c ? dynamic_cast<const QVDoubleArray *>(c->contenu()) : nullptr;
    if (!doubles)
        return std::nullopt;
    return DirectOperand{doubles->constData(), doubles->numberOfItems(), 0.0};
}

// A tree that is one of the common operators over two such operands runs as
// a single loop over the displayed rows, with no block in between: Product
// [A]*[B], [A]*2, [C1]+[B] ... The operators compute exactly what
// applyOperator does.
struct PairDone
{
    qint32 next;     // the displayed row the loop stopped at
    qint32 dataRows; // the data rows passed
};

// While every own cell already holds its value: stops at the first row whose
// cell differs, before anything is stored for it.
template <typename Operator>
[[gnu::noinline]] PairDone pairComparing(const qint32 *entries, qint32 i, qint32 end, DirectOperand a,
                                         DirectOperand b, const double *cells, quint32 stored, Operator op)
{
    qint32 dataRows = 0;
    for (; i < end; ++i) {
        const qint32 row = entries[i];
        if (row < 0)
            continue;
        if (quint32(row) < stored && !sameBits(cells[row], op(a.at(row), b.at(row))))
            break;
        ++dataRows;
    }
    return {i, dataRows};
}

// The same loop storing every value through `put` (row, value).
template <typename Operator, typename Put>
[[gnu::noinline]] PairDone pairStoring(const qint32 *entries, qint32 i, qint32 end, DirectOperand a,
                                       DirectOperand b, quint32 stored, Operator op, Put put)
{
    qint32 dataRows = 0;
    for (; i < end; ++i) {
        const qint32 row = entries[i];
        if (row < 0)
            continue;
        if (quint32(row) < stored)
            put(row, op(a.at(row), b.at(row)));
        ++dataRows;
    }
    return {i, dataRows};
}

template <typename Operator>
void pairPass(const qint32 *entries, NumberWriter &writer, DirectOperand a, DirectOperand b, qint32 first,
              qint32 end, qint32 &rowNumber, Operator op)
{
    const quint32 stored = quint32(writer.stored());
    PairDone done = pairComparing(entries, first, end, a, b, writer.cells(), stored, op);
    rowNumber += done.dataRows;
    if (done.next == end)
        return;
    if (double *cells = writer.writableCells())
        done = pairStoring(entries, done.next, end, a, b, stored, op,
                           [cells](qint32 row, double value) { cells[row] = value; });
    else
        done = pairStoring(entries, done.next, end, a, b, stored, op,
                           [&writer](qint32 row, double value) { writer.store(row, value); });
    rowNumber += done.dataRows;
}

// True when the tree ran as such a loop.
bool directPass(const QVList &list, const QVListFormulaColumns &view, const QVExpression &tree, int handle,
                NumberWriter &writer, qint32 first, qint32 end, qint32 &rowNumber)
{
    if (typeid(tree) != typeid(QVExpression_N_2_NN))
        return false;
    const quint32 word = tree.expressionOperator();
    if (word != QVExpression::MultiplicationWord && word != QVExpression::DivisionWord &&
        word != QVExpression::AdditionWord && word != QVExpression::SubtractionWord)
        return false;
    const std::optional<DirectOperand> a = directOperand(tree.member(0), view, handle);
    const std::optional<DirectOperand> b = a ? directOperand(tree.member(1), view, handle) : std::nullopt;
    if (!a || !b)
        return false;
    const qint32 *entries = list.currentRows().constData();
    switch (word) {
    case QVExpression::MultiplicationWord:
        pairPass(entries, writer, *a, *b, first, end, rowNumber, [](double x, double y) { return x * y; });
        break;
    case QVExpression::DivisionWord:
        pairPass(entries, writer, *a, *b, first, end, rowNumber, [](double x, double y) { return x / y; });
        break;
    case QVExpression::AdditionWord:
        pairPass(entries, writer, *a, *b, first, end, rowNumber, [](double x, double y) {
            return std::isnan(x) ? y : std::isnan(y) ? x : x + y;
        });
        break;
    default:
        pairPass(entries, writer, *a, *b, first, end, rowNumber, [](double x, double y) {
            return std::isnan(y) ? x : std::isnan(x) ? 0.0 - y : x - y;
        });
        break;
    }
    return true;
}

// Numbers: whole blocks of rows at a time. A tree reading its own previous
// row needs each row's value before the next row: the running form carries
// it along, any other such tree goes row by row, storing as it goes.
void numberPass(QVList &list, const QVListFormulaColumns &view, QVExpression &tree, int handle,
                QVColumn &column, qint32 first, qint32 end, qint32 rowNumber)
{
    const auto &doubles = dynamic_cast<const QVDoubleArray &>(*column.contenu());
    const qint32 *entries = list.currentRows().constData();
    NumberWriter writer(column, doubles, end - first >= kBulkRows);

    if (tree.relationFlags() & QVExpression::PreviousRowFlag) {
        if (const std::optional<RunningForm> form = runningForm(tree, view, handle)) {
            const quint32 word = form->word;
            if (word == QVExpression::AdditionWord && form->previousFirst)
                runningPass(list, view, *form, handle, writer, first, end, rowNumber, SkippingSum());
            else if (form->previousFirst)
                runningPass(
                    list, view, *form, handle, writer, first, end, rowNumber,
                    [word](double p, double x) { return QVExpression_N_2_NN::applyOperator(word, p, x); });
            else
                runningPass(
                    list, view, *form, handle, writer, first, end, rowNumber,
                    [word](double p, double x) { return QVExpression_N_2_NN::applyOperator(word, x, p); });
        } else {
            for (qint32 i = first; i < end; ++i) {
                tree.setEvaluationRowNumber(rowNumber);
                writer.store(entries[i], tree.evaluateNumberRowInListInColumn(i, view, handle));
                if (entries[i] >= 0)
                    ++rowNumber;
            }
        }
        tree.setEvaluationRowNumber(rowNumber);
        return;
    }
    if (directPass(list, view, tree, handle, writer, first, end, rowNumber)) {
        tree.setEvaluationRowNumber(rowNumber);
        return;
    }
    // Row numbers only for a tree that reads them.
    const bool numbered = tree.relationFlags() & QVExpression::RowNumberFlag;
    double values[QVExpression::kBlockRows];
    qint32 rowNumbers[QVExpression::kBlockRows] = {};
    for (qint32 i = first; i < end; i += QVExpression::kBlockRows) {
        const qint32 count = std::min(QVExpression::kBlockRows, end - i);
        const qint32 *rows = entries + i;
        numberBlockRows(rows, count, numbered, rowNumbers, rowNumber);
        tree.evaluateNumberBlock(QVExpression::Block{view, handle, i, count, rowNumbers}, values);
        if (!writer.holdsBlock(rows, values, count))
            writer.storeBlock(rows, values, count);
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
    if (!sequential)
        changes.reserve(std::size_t(end - first));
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
    // The change of each stored row; a row displayed twice keeps its last
    // value, as stores in turn would.
    std::vector<qint32> changeOfRow(std::size_t(stored), -1);
    for (std::size_t j = 0; j < changes.size(); ++j)
        changeOfRow[std::size_t(changes[j].first)] = qint32(j);
    auto rebuilt = std::make_unique<QVStringArray>();
    for (qint32 row = 0; row < stored; ++row) {
        if (const qint32 j = changeOfRow[std::size_t(row)]; j >= 0) {
            rebuilt->appendString(changes[std::size_t(j)].second);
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
