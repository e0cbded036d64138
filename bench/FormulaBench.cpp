// Evaluating the formula [A]*[B] over a million displayed rows, the way a
// recomputation pass does (one value stored per row), against a hand loop
// that reads and writes the same arrays, and through the list itself.
#include "formula/QVExpression_Compiler.h"
#include "formula/QVFormulaColumns.h"
#include "formula/QVListFormulaColumns.h"
#include "model/QVList.h"
#include "values/QVDoubleArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr qint32 kRows = 1000000;

// Two number columns and the result, with displayed rows that run through
// the stored rows backwards, so that the indirection is real.
class BenchColumns : public QVFormulaColumns
{
public:
    BenchColumns()
    {
        for (auto &column : mValues)
            column.resize(kRows);
        for (qint32 i = 0; i < kRows; ++i) {
            mValues[0][std::size_t(i)] = 0.5 * i;
            mValues[1][std::size_t(i)] = i % 7 == 0 ? std::nan("") : 3.0;
            mDisplayed.push_back(kRows - 1 - i);
        }
    }
    int columnWithIdentifier(QStringView identifier) const override
    {
        if (identifier == u"Rang 1")
            return 0;
        if (identifier == u"Rang 2")
            return 1;
        if (identifier == u"Rang 3")
            return 2;
        return kNoColumn;
    }
    QString identifierOfColumn(int column) const override
    {
        return QStringLiteral("Rang %1").arg(column + 1);
    }
    QString titleOfColumn(int column) const override { return QString(QChar(u'A' + column)); }
    quint32 typeOfColumn(int) const override { return NumberColumn; }
    const QVExpression *compiledExpressionOfColumn(int) const override { return nullptr; }
    double numberAtRow(int column, qint32 displayedRow) const override
    {
        const qint32 row = mDisplayed[std::size_t(displayedRow)];
        return row >= 0 ? mValues[std::size_t(column)][std::size_t(row)] : 0.0;
    }
    QVFormulaText textAtRow(int, qint32) const override { return std::nullopt; }
    QVFormulaDate dateAtRow(int, qint32) const override { return std::nullopt; }
    qint32 previousDataRow(qint32 displayedRow) const override { return displayedRow - 1; }
    QVariant totalOfColumn(int) const override { return QVariant(); }

    std::vector<double> mValues[3];
    std::vector<qint32> mDisplayed;
};

BenchColumns &benchColumns()
{
    static BenchColumns columns;
    return columns;
}

void BM_FormulaProductThroughInterface(benchmark::State &state)
{
    BenchColumns &columns = benchColumns();
    const QVExpressionPtr tree =
        QVExpression_Compiler::compileExpressionInListInColumn("[Rang 1]*[Rang 2]", columns, 2);
    if (!tree || tree->isError()) {
        state.SkipWithError("the formula did not compile");
        return;
    }
    std::vector<double> &result = columns.mValues[2];
    for (auto _ : state) {
        tree->setEvaluationRowNumber(1);
        for (qint32 row = 0; row < kRows; ++row) {
            result[std::size_t(columns.mDisplayed[std::size_t(row)])] =
                tree->evaluateNumberRowInListInColumn(row, columns, 2);
            tree->setEvaluationRowNumber(tree->evaluationRowNumber() + 1);
        }
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormulaProductThroughInterface)->Unit(benchmark::kMillisecond);

void BM_FormulaProductHandLoop(benchmark::State &state)
{
    BenchColumns &columns = benchColumns();
    const std::vector<double> &a = columns.mValues[0];
    const std::vector<double> &b = columns.mValues[1];
    std::vector<double> &result = columns.mValues[2];
    for (auto _ : state) {
        for (qint32 row = 0; row < kRows; ++row) {
            const qint32 stored = columns.mDisplayed[std::size_t(row)];
            result[std::size_t(stored)] = a[std::size_t(stored)] * b[std::size_t(stored)];
        }
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormulaProductHandLoop)->Unit(benchmark::kMillisecond);

// The same formula over a real list: number cells read in place from the
// columns' arrays, the result stored back into the formula's column.
void BM_FormulaProductOverList(benchmark::State &state)
{
    static const std::unique_ptr<QVList> list = [] {
        auto l = std::make_unique<QVList>();
        for (int i = 0; i < 3; ++i)
            l->addColumnOfDataType(QVColumn::Number);
        l->populateWithTypeInLines(0, quint32(kRows));
        // Whole arrays at once: the columns sort their indexes once.
        auto a = std::make_unique<QVDoubleArray>(quint32(kRows));
        for (quint32 r = 0; r < quint32(kRows); ++r)
            a->setDoubleAtLocation(0.5 * r, r);
        l->columns()[0]->changeContenu(std::move(a));
        l->columns()[1]->changeContenu(std::make_unique<QVDoubleArray>(quint32(kRows), 3.0));
        return l;
    }();
    const QVListFormulaColumns columns(*list);
    const int own = columns.columnHandle(list->columns()[2].get());
    const QString formula =
        QStringLiteral("[%1]*[%2]").arg(list->columns()[0]->identifier(), list->columns()[1]->identifier());
    const QVExpressionPtr tree =
        QVExpression_Compiler::compileExpressionInListInColumn(formula, columns, own);
    if (!tree || tree->isError()) {
        state.SkipWithError("the formula did not compile");
        return;
    }
    QVDoubleArray *result =
        dynamic_cast<QVDoubleArray *>(const_cast<QVContaining *>(list->columns()[2]->contenu()));
    const qint32 count = qint32(list->currentRows().numberOfItems());
    for (auto _ : state) {
        for (qint32 row = 0; row < count; ++row)
            result->setDoubleAtLocation(tree->evaluateNumberRowInListInColumn(row, columns, own),
                                        quint32(list->currentRows().intAtLocation(quint32(row))));
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FormulaProductOverList)->Unit(benchmark::kMillisecond);

} // namespace
