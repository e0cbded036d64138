// Recomputing formula columns over a million displayed rows, each formula
// against a hand loop that computes the same values into a plain array:
//
//   Product        [A]*[B]
//   RunningSum     Previous()+[A]
//   Concat         Concat([T];"-";[U])
//   Chain          C1 = [A]*2, C2 = [C1]+[B], C3 = [C2]*[C1] (three passes)
//
// For each formula:
//   Hand           the hand loop, values only, into a plain array;
//   Tree           the formula's tree over the displayed rows, values only,
//                  into a plain array (numbers: block evaluation);
//   PassUnchanged  the real recomputation pass, every value already in its
//                  cell: evaluation and comparison, nothing stored;
//   PassChanged    the real pass with every cell stale: evaluation, storing,
//                  and the column's sorted index brought up to date.
// IndexRebuild alone is the cost of sorting a column's index of a million
// numbers, which a pass that changes many cells of a column pays once;
// TextIndexRebuild the same for the concatenated texts.
// The fair comparison of the evaluation engine is Tree (or PassUnchanged)
// against Hand; PassChanged against HandSorted, Hand plus a sort of the values.
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// This one count sizes the stored rows, the displayed rows and each output array. It must fit a
// qint32, because row positions are cast to that type throughout.
constexpr quint32 kFormulaRows = 1000000;

// Fixture shared by the benchmarks. It holds the list with its formulas, and plain copies of the
// same inputs for the hand loops. State carries over from one benchmark to the next, so each must
// leave the computed columns holding their formulas' values: the PassUnchanged runs depend on
// finding them there.
struct BenchList
{
    std::unique_ptr<QVList> list = std::make_unique<QVList>();
    QVColumnPtr a, b, t, u, product, running, concat, c1, c2, c3;
    // Plain copies of the cells of a, b, t and u, indexed by stored row. NaN stands for an empty
    // number.
    std::vector<double> av, bv;
    std::vector<QString> tv, uv;
    // Maps a displayed position to its stored row: position 0 gives 999999 and position 999999
    // gives 0.
    std::vector<qint32> displayed;
    QVRelationPtr productF, runningF, concatF, c1F, c2F, c3F;

    // The order matters: columns and their contents first, then the displayed rows, then the
    // formulas, which name the columns, and last a pass of each formula, which reads all of these.
    BenchList()
    {
        // Set before anything is compiled, since the formula texts below are written with the
        // English names Previous and Concat.
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
        const auto number = [&] { return list->addColumnOfDataType(QVColumn::Number); };
        const auto text = [&] { return list->addColumnOfDataType(QVColumn::Text); };
        a = number();
        b = number();
        t = text();
        u = text();
        product = number();
        running = number();
        concat = text();
        c1 = number();
        c2 = number();
        c3 = number();
        list->populateWithTypeInLines(0, kFormulaRows);
        auto aa = std::make_unique<QVDoubleArray>(kFormulaRows);
        auto ba = std::make_unique<QVDoubleArray>(kFormulaRows);
        // Number arrays are created at full length and written by position, whereas text arrays
        // start empty and grow, so their strings must be appended in stored row order.
        auto ta = std::make_unique<QVStringArray>();
        auto ua = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < kFormulaRows; ++r) {
            // Values run from 0 to 499.5 in steps of a half and are never empty. A double holds
            // such multiples exactly, so the running sum reaches 249,750,000 without rounding.
            av.push_back(0.5 * (r % 1000));
            // Rows 0, 7, 14 and so on are empty, the others hold 3. This makes the formulas meet
            // empty operands: a product with one is empty, while a sum keeps its other operand.
            bv.push_back(r % 7 == 0 ? std::nan("") : 3.0);
            // The two cycles, of 100 and 37, share no factor, so the joined texts take 3,700
            // different values, each repeated about 270 times.
            tv.push_back(QStringLiteral("key %1").arg(r % 100));
            uv.push_back(QStringLiteral("v%1").arg(r % 37));
            aa->setDoubleAtLocation(av.back(), r);
            ba->setDoubleAtLocation(bv.back(), r);
            ta->appendString(tv.back());
            ua->appendString(uv.back());
        }
        a->changeContenu(std::move(aa));
        b->changeContenu(std::move(ba));
        t->changeContenu(std::move(ta));
        u->changeContenu(std::move(ua));
        // Displayed rows run through the stored rows backwards, so that the
        // indirection is real.
        QVIntegerArray rows(kFormulaRows);
        // The value comes first and the position second in setIntAtLocation. Both tables are
        // filled in the same loop so that the hand loops and the list walk the rows in the same
        // order.
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            rows.setIntAtLocation(qint32(kFormulaRows - 1 - i), i);
            displayed.push_back(qint32(kFormulaRows - 1 - i));
        }
        list->setCurrentRows(rows);

        productF = compile(product, ref(a) + "*" + ref(b));
        runningF = compile(running, "Previous()+" + ref(a));
        concatF = compile(concat, "Concat(" + ref(t) + ";\"-\";" + ref(u) + ")");
        c1F = compile(c1, ref(a) + "*2");
        c2F = compile(c2, ref(c1) + "+" + ref(b));
        c3F = compile(c3, ref(c2) + "*" + ref(c1));
        // This first pass fills the computed columns. C1, C2 and C3 must stay in that order,
        // because each reads cells stored by the one before.
        for (const QVRelationPtr &f : {productF, runningF, concatF, c1F, c2F, c3F})
            pass(*f);
    }
    static QString ref(const QVColumnPtr &column) { return "[" + column->identifier() + "]"; }
    // Attaches the relation to the column whether or not it compiled, but returns null unless its
    // type is kCompiled.
    QVRelationPtr compile(const QVColumnPtr &column, const QString &text)
    {
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(text);
        relation->compileExpressionInColumn(*list, column);
        column->setRelation(relation);
        return relation->type() == QVColumnFormula::kCompiled ? relation : nullptr;
    }
    // Covers every displayed row, from 0 up to but not including kFormulaRows. The view is built
    // anew on each call, so its cost is part of the measured pass.
    void pass(const QVRelation &relation)
    {
        const QVListFormulaColumns view(*list);
        QVRecomputation::evaluateRelationInRange(*list, view, relation, 0, qint32(kFormulaRows));
    }
    // Makes every cell of a number column stale without touching its index.
    static void spoil(const QVColumnPtr &column)
    {
        // The raw cell pointer is used only between the begin and end calls, which bracket the
        // bulk write.
        column->beginAppendingRows();
        double *cells = column->mutableNumbersForBulkWrite();
        // Stale values run from -1 down to -1,000,000. The number formulas here give zero,
        // positive or empty results, so no stale cell can equal its new value and be passed over
        // as unchanged.
        for (quint32 r = 0; r < kFormulaRows; ++r)
            cells[r] = -1.0 - r;
        column->endAppendingRows();
    }
    static void spoilText(const QVColumnPtr &column)
    {
        auto strings = std::make_unique<QVStringArray>();
        // Every real result starts with "key ", so this text always differs from it.
        for (quint32 r = 0; r < kFormulaRows; ++r)
            strings->appendString(u"stale");
        column->changeContenu(std::move(strings));
    }
};

// Built on the first call, so a run filtered to other benchmarks does not pay for it. Callers
// fetch it before their timed loop, which keeps the construction out of the figures.
BenchList &bench()
{
    static BenchList list;
    return list;
}

// SkipWithError does not leave the calling function, so a caller must return when this gives
// false, before it uses the formulas.
bool ready(benchmark::State &state, std::initializer_list<QVRelationPtr> formulas)
{
    for (const QVRelationPtr &f : formulas)
        if (!f) {
            state.SkipWithError("a formula did not compile");
            return false;
        }
    return true;
}

// Values of a number tree into a plain array, block by block.
void treeInto(const BenchList &l, const QVRelation &f, const QVColumnPtr &own, std::vector<double> &out)
{
    const QVListFormulaColumns view(*l.list);
    const int handle = view.columnHandle(own.get());
    std::vector<qint32> rowNumbers(QVExpression::kBlockRows);
    for (qint32 i = 0; i < qint32(kFormulaRows); i += QVExpression::kBlockRows) {
        // The last block is cut to the rows that remain, so neither the row numbers nor the output
        // run past the end.
        const qint32 count = std::min<qint32>(QVExpression::kBlockRows, qint32(kFormulaRows) - i);
        // Row numbers count from 1 while positions count from 0: the block at position 0 starts
        // with number 1.
        for (qint32 k = 0; k < count; ++k)
            rowNumbers[std::size_t(k)] = i + k + 1;
        // Results land by displayed position, unlike the hand loops, which write by stored row.
        // The same values therefore appear in reverse order.
        f.expression()->evaluateNumberBlock(QVExpression::Block{view, handle, i, count, rowNumbers.data()},
                                            out.data() + i);
    }
}

// --- [A]*[B]

void productByHand(const BenchList &l, std::vector<double> &out)
{
    for (quint32 i = 0; i < kFormulaRows; ++i) {
        const qint32 r = l.displayed[i];
        // NaN times anything is NaN, so an empty factor gives an empty product without a test.
        out[std::size_t(r)] = l.av[std::size_t(r)] * l.bv[std::size_t(r)];
    }
}

void BM_Formula_Product_Hand(benchmark::State &state)
{
    BenchList &l = bench();
    std::vector<double> out(kFormulaRows);
    for (auto _ : state) {
        productByHand(l, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Product_Hand)->Unit(benchmark::kMillisecond);

// The hand loop's counterpart of PassChanged: the same values, then put in
// order as a plain sort would (empties last), which is what keeping the
// column's index costs a hand-written program.
void BM_Formula_Product_HandSorted(benchmark::State &state)
{
    BenchList &l = bench();
    std::vector<double> out(kFormulaRows);
    for (auto _ : state) {
        // Refilled each time round, otherwise the sort would be given its own sorted output from
        // the second iteration on.
        productByHand(l, out);
        // The NaN tests give std::sort the strict ordering it requires, which a bare x < y would
        // break. With 3 and NaN, 3 comes first; NaN against NaN is false both ways.
        std::sort(out.begin(), out.end(), [](double x, double y) {
            return std::isnan(y) ? !std::isnan(x) : (!std::isnan(x) && x < y);
        });
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Product_HandSorted)->Unit(benchmark::kMillisecond);

void BM_Formula_Product_Tree(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.productF}))
        return;
    std::vector<double> out(kFormulaRows);
    for (auto _ : state) {
        treeInto(l, *l.productF, l.product, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Product_Tree)->Unit(benchmark::kMillisecond);

void BM_Formula_Product_PassUnchanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.productF}))
        return;
    for (auto _ : state)
        l.pass(*l.productF);
}
BENCHMARK(BM_Formula_Product_PassUnchanged)->Unit(benchmark::kMillisecond);

void BM_Formula_Product_PassChanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.productF}))
        return;
    for (auto _ : state) {
        // The pass stores the right values, so the column must be spoiled again before each
        // iteration. The clock is stopped meanwhile to leave that work out.
        state.PauseTiming();
        BenchList::spoil(l.product);
        state.ResumeTiming();
        l.pass(*l.productF);
    }
}
BENCHMARK(BM_Formula_Product_PassChanged)->Unit(benchmark::kMillisecond);

void BM_Formula_IndexRebuild(benchmark::State &state)
{
    BenchList &l = bench();
    // Sorting leaves the cells as they are, so each iteration works on the same products: at most
    // 1,000 different numbers, plus the empties.
    for (auto _ : state)
        l.product->sortContenu();
}
BENCHMARK(BM_Formula_IndexRebuild)->Unit(benchmark::kMillisecond);

void BM_Formula_TextIndexRebuild(benchmark::State &state)
{
    BenchList &l = bench();
    for (auto _ : state)
        l.concat->sortContenu();
}
BENCHMARK(BM_Formula_TextIndexRebuild)->Unit(benchmark::kMillisecond);

// --- Previous()+[A]

void BM_Formula_RunningSum_Hand(benchmark::State &state)
{
    BenchList &l = bench();
    std::vector<double> out(kFormulaRows);
    for (auto _ : state) {
        double sum = 0;
        // Here the displayed order decides the result, not just the memory access. Position 0 is
        // stored row 999999 and gives 499.5; the next adds 499 and gives 998.5.
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            const qint32 r = l.displayed[i];
            const double a = l.av[std::size_t(r)];
            sum = std::isnan(a) ? sum : sum + a;
            out[std::size_t(r)] = sum;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_RunningSum_Hand)->Unit(benchmark::kMillisecond);

void BM_Formula_RunningSum_PassUnchanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.runningF}))
        return;
    for (auto _ : state)
        l.pass(*l.runningF);
}
BENCHMARK(BM_Formula_RunningSum_PassUnchanged)->Unit(benchmark::kMillisecond);

void BM_Formula_RunningSum_PassChanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.runningF}))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        BenchList::spoil(l.running);
        state.ResumeTiming();
        l.pass(*l.runningF);
    }
}
BENCHMARK(BM_Formula_RunningSum_PassChanged)->Unit(benchmark::kMillisecond);

// --- Concat([T];"-";[U])

void BM_Formula_Concat_Hand(benchmark::State &state)
{
    BenchList &l = bench();
    std::vector<QString> out(kFormulaRows);
    for (auto _ : state) {
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            const std::size_t r = std::size_t(l.displayed[i]);
            // Stored row 999999, for example, gives "key 99-v0".
            out[r] = l.tv[r] + u'-' + l.uv[r];
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Concat_Hand)->Unit(benchmark::kMillisecond);

void BM_Formula_Concat_Tree(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.concatF}))
        return;
    // The view and handle are made once, outside the timed loop, so only the row by row evaluation
    // is measured.
    const QVListFormulaColumns view(*l.list);
    const int handle = view.columnHandle(l.concat.get());
    std::vector<QString> out(kFormulaRows);
    for (auto _ : state) {
        // Results go by stored row, as in the hand loop, and a row without a text result becomes
        // an empty string.
        for (quint32 i = 0; i < kFormulaRows; ++i)
            out[std::size_t(l.displayed[i])] = l.concatF->expression()
                                                   ->evaluateTextRowInListInColumn(qint32(i), view, handle)
                                                   .value_or(QString());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Concat_Tree)->Unit(benchmark::kMillisecond);

void BM_Formula_Concat_PassUnchanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.concatF}))
        return;
    for (auto _ : state)
        l.pass(*l.concatF);
}
BENCHMARK(BM_Formula_Concat_PassUnchanged)->Unit(benchmark::kMillisecond);

void BM_Formula_Concat_PassChanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.concatF}))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        BenchList::spoilText(l.concat);
        state.ResumeTiming();
        l.pass(*l.concatF);
    }
}
BENCHMARK(BM_Formula_Concat_PassChanged)->Unit(benchmark::kMillisecond);

// --- C1 = [A]*2, C2 = [C1]+[B], C3 = [C2]*[C1]

void BM_Formula_Chain_Hand(benchmark::State &state)
{
    BenchList &l = bench();
    std::vector<double> c1(kFormulaRows), c2(kFormulaRows), c3(kFormulaRows);
    for (auto _ : state) {
        // Three separate loops, rather than one doing all the steps, mirror the three passes over
        // the rows that the formulas make.
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            const std::size_t r = std::size_t(l.displayed[i]);
            c1[r] = std::isnan(l.av[r]) ? l.av[r] : l.av[r] * 2;
        }
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            const std::size_t r = std::size_t(l.displayed[i]);
            const double x = c1[r], y = l.bv[r];
            // An empty operand of the sum is ignored, and two empties stay empty. In stored row 7,
            // C1 is 7 and B is empty, so C2 is 7 and C3 is 49; in row 8, C1 is 8, C2 is 11 and C3
            // is 88.
            c2[r] = std::isnan(x) ? y : std::isnan(y) ? x : x + y;
        }
        for (quint32 i = 0; i < kFormulaRows; ++i) {
            const std::size_t r = std::size_t(l.displayed[i]);
            c3[r] = c2[r] * c1[r];
        }
        benchmark::DoNotOptimize(c3.data());
    }
}
BENCHMARK(BM_Formula_Chain_Hand)->Unit(benchmark::kMillisecond);

void BM_Formula_Chain_Tree(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.c1F, l.c2F, l.c3F}))
        return;
    // One array serves all three formulas, each overwriting the last. Nothing is lost by it, since
    // no formula reads its input from here.
    std::vector<double> out(kFormulaRows);
    for (auto _ : state) {
        // Each formula reads the stored cells of the one before.
        treeInto(l, *l.c1F, l.c1, out);
        treeInto(l, *l.c2F, l.c2, out);
        treeInto(l, *l.c3F, l.c3, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Formula_Chain_Tree)->Unit(benchmark::kMillisecond);

void BM_Formula_Chain_PassUnchanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.c1F, l.c2F, l.c3F}))
        return;
    for (auto _ : state) {
        l.pass(*l.c1F);
        l.pass(*l.c2F);
        l.pass(*l.c3F);
    }
}
BENCHMARK(BM_Formula_Chain_PassUnchanged)->Unit(benchmark::kMillisecond);

void BM_Formula_Chain_PassChanged(benchmark::State &state)
{
    BenchList &l = bench();
    if (!ready(state, {l.c1F, l.c2F, l.c3F}))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        // All three columns are spoiled before the first pass, so each pass has every cell to
        // store.
        BenchList::spoil(l.c1);
        BenchList::spoil(l.c2);
        BenchList::spoil(l.c3);
        state.ResumeTiming();
        // The order is essential here. Were C2 computed first, stored row 8 would add 3 to the
        // stale -9 and store -6 instead of 11.
        l.pass(*l.c1F);
        l.pass(*l.c2F);
        l.pass(*l.c3F);
    }
}
BENCHMARK(BM_Formula_Chain_PassChanged)->Unit(benchmark::kMillisecond);

} // namespace
