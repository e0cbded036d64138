// A change of the sort rank of a selected column against the rows' rebuild
// it causes, on a list of 1,000,000 rows sorted on two keys with a subtotal
// after each group: the command (a copy of the sort, the change, the step
// registered, the rows rebuilt) against installing the same sort and
// rebuilding the rows directly; and undoing the change, which gives the
// former rows back without sorting again, against the change itself.
//
// Counters: ms per run; "same_rows" is 1 when both sides end with the same
// displayed rows.
//
// Run with: quirel_bench --benchmark_filter=SortRank
#include "../tests/document/DocumentFixtures.h"

#include "model/QVSortPattern.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr quint32 kSortRankRows = 1000000;

struct SortScale
{
    Language english{QStringLiteral("English")};
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(kSortRankRows);
    std::unique_ptr<QVListDocument> doc;
    // The two sorts a change of rank swaps between: the key then the date,
    // and the date then the key.
    QVSortPatternPtr keyFirst, dateFirst;

    SortScale()
    {
        QVList &list = *made.list;
        QVSortPatternPtr sort = list.currentSort()->mutableCopy();
        sort->addColumnWithIdentifierInSortOrderInSortRank(made.when->identifier(), 1, 2);
        sort->adjustColumnsSortedNumber();
        list.setCurrentSort(sort);
        doc = std::make_unique<QVListDocument>(made.list);
        doc->updateTableView(true);
        doc->undoManager().removeAllActions();
        keyFirst = sort;
        dateFirst = sort->mutableCopy();
        dateFirst->setSortRankOfColumnWithIdentifier(1, made.when->identifier());
        QVDocumentSelection date;
        date.columns = {int(visibleIndex(list, made.when))};
        doc->setSelection(date);
        // The columns' sorted indexes are built on the first sort by them:
        // both sides start with them built.
        doc->setSortRankOfSelectedColumns(1);
        doc->setSortRankOfSelectedColumns(2);
        doc->undoManager().removeAllActions();
    }
    // The date column's present rank.
    quint32 dateRank() const
    {
        return doc->editableList().sortRankOfColumnAtIndex(visibleIndex(doc->editableList(), made.when));
    }
};

SortScale &sortScale()
{
    static SortScale s;
    return s;
}

bool sameRows(const QVIntegerArray &a, const QVIntegerArray &b)
{
    return a.numberOfItems() == b.numberOfItems() &&
           std::equal(a.constData(), a.constData() + a.numberOfItems(), b.constData());
}

double ms(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_SortRankChange(benchmark::State &state)
{
    SortScale &s = sortScale();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.doc->setSortRankOfSelectedColumns(s.dateRank() == 1 ? 2 : 1);
        const double t = ms(timer);
        total += t;
        s.doc->undoManager().closeImplicitGroup();
        state.SetIterationTime(t / 1000.0);
    }
    s.doc->undoManager().removeAllActions();
    state.counters["ms"] = total / double(state.iterations());
}
BENCHMARK(BM_SortRankChange)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_SortRankCoreSort(benchmark::State &state)
{
    SortScale &s = sortScale();
    double total = 0;
    for (auto _ : state) {
        QVList &list = s.doc->editableList();
        QVSortPatternPtr next = (s.dateRank() == 1 ? s.keyFirst : s.dateFirst)->mutableCopy();
        QElapsedTimer timer;
        timer.start();
        list.setCurrentSort(next);
        s.doc->updateTableViewRows(true);
        const double t = ms(timer);
        total += t;
        state.SetIterationTime(t / 1000.0);
    }
    state.counters["ms"] = total / double(state.iterations());
}
BENCHMARK(BM_SortRankCoreSort)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_SortRankUndo(benchmark::State &state)
{
    SortScale &s = sortScale();
    double done = 0, undone = 0;
    bool same = true;
    for (auto _ : state) {
        const QVIntegerArray before = s.doc->list().currentRows();
        QElapsedTimer timer;
        timer.start();
        s.doc->setSortRankOfSelectedColumns(s.dateRank() == 1 ? 2 : 1);
        done += ms(timer);
        s.doc->undoManager().closeImplicitGroup();
        timer.restart();
        s.doc->undoManager().undo();
        const double u = ms(timer);
        undone += u;
        same = same && sameRows(s.doc->list().currentRows(), before);
        state.SetIterationTime(u / 1000.0);
        s.doc->undoManager().removeAllActions();
    }
    state.counters["do_ms"] = done / double(state.iterations());
    state.counters["undo_ms"] = undone / double(state.iterations());
    state.counters["undo_share"] = undone / done;
    state.counters["same_rows"] = same ? 1 : 0;
}
BENCHMARK(BM_SortRankUndo)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
