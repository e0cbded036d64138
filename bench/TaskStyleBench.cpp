// The task and style commands at scale, each side by side with the bare
// work of the core it stands on, in one run.
//
// - Using a task (a two-column sort with a subtotal per group, a search) on
//   a list of 1,000,000 rows, as one undoable step, against the core
//   installing the same components and rebuilding the displayed rows:
//   target within 1.2x. Undoing that use against the use itself: target
//   under 0.5x. The bytes per row of the list that the undone use keeps for
//   its redo (the task's rows, breaks and order-dependent values), and
//   what is left of them once another rebuild let them go, are reported.
// - Giving a style to 1,000 tasks as one step against setting a copy of it
//   on each task: target within 3x.
//
// Each pair reports `ratio` (first side over second) and checks that both
// sides did the same work.
#include "BenchRatio.h"
#include "tests/document/DocumentFixtures.h"

#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <malloc.h>

namespace {

constexpr quint32 kTaskRows = 1000000;
constexpr int kTasks = 1000;

size_t heapInUse()
{
    // Large blocks are mapped apart: counted too.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A list of 1,000,000 rows (a key in groups of about 25, an amount, a date)
// and the stored task "Payés": key ascending then date descending, a
// subtotal per key, the rows whose amount is above 0.
struct TaskScale
{
    Language english{QStringLiteral("English")};
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(kTaskRows);
    std::unique_ptr<QVListDocument> doc;
    QVTaskPtr stored;

    TaskScale()
    {
        doc = std::make_unique<QVListDocument>(made.list);
        doc->updateTableView(true);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("two"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(made.key->identifier(), -1, 1);
        sort->addColumnWithIdentifierInSortOrderInSortRank(made.when->identifier(), 1, 2);
        sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
        sort->adjustColumnsSortedNumber();
        doc->commitUseSort(sort);
        auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("above"));
        search->addColumnWithIdentifier(made.amount->identifier());
        search->setSearchMaskOfColumnAtIndex(QVSearchColumnPattern::Greater, 0);
        search->setMinValueOfColumnAtIndex(QStringLiteral("0"), 0);
        doc->commitUseSearch(search);
        doc->commitSaveTask(QStringLiteral("Paid"),
                            QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag);
        stored = doc->list().taskWithName(QStringLiteral("Paid"));
        reset();
    }
    // Back to every row, nothing to undo.
    void reset()
    {
        doc->commitUseTask(doc->allRowsTask());
        doc->undoManager().closeImplicitGroup();
        doc->undoManager().removeAllActions();
    }
    quint32 shown() const { return doc->list().currentRows().numberOfItems(); }
};

TaskScale &taskScale()
{
    static TaskScale s;
    return s;
}

void BM_UseTaskVsCoreRebuild(benchmark::State &state)
{
    TaskScale &s = taskScale();
    double use = 0, core = 0, undo = 0;
    double keptBytes = 0, leftBytes = 0;
    for (auto _ : state) {
        QVTaskPtr task = s.stored->mutableCopy();
        const quint32 before = s.shown();
        QElapsedTimer timer;
        timer.start();
        s.doc->commitUseTask(task);
        use += seconds(timer);
        s.doc->undoManager().closeImplicitGroup();
        const quint32 used = s.shown();

        timer.restart();
        s.doc->undoManager().undo();
        undo += seconds(timer);
        if (s.shown() != before || used == before)
            state.SkipWithError("the use must narrow the rows and its undo give them back");
        // The undone step keeps the task's rows and breaks for its redo (the
        // all rows it replaced may cost nothing), until another rebuild lets
        // them go.
        const size_t withStep = heapInUse();
        s.doc->updateTableView(true);
        const size_t rebuilt = heapInUse();
        s.doc->undoManager().removeAllActions();
        const size_t without = heapInUse();
        keptBytes += double(withStep) - double(without);
        leftBytes += double(rebuilt) - double(without);
        s.reset();

        // The core: the same components installed, the rows rebuilt.
        task = s.stored->mutableCopy();
        timer.restart();
        s.doc->editableList().useCurrentTaskWithFlags(task, task->taskFlags());
        s.doc->updateTableView(true);
        core += seconds(timer);
        if (s.shown() != used)
            state.SkipWithError("both sides must show the same rows");
        s.reset();
    }
    const double n = double(state.iterations());
    state.counters["use_s"] = use / n;
    state.counters["core_s"] = core / n;
    state.counters["ratio"] = use / core;
    state.counters["undo_s"] = undo / n;
    state.counters["undo_ratio"] = undo / use;
    state.counters["step_bytes_per_row"] = keptBytes / n / double(kTaskRows);
    state.counters["after_rebuild_bytes_per_row"] = leftBytes / n / double(kTaskRows);
}
BENCHMARK(BM_UseTaskVsCoreRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list of 1,000 rows with 1,000 stored tasks (sort only).
struct StyleScale
{
    Language english{QStringLiteral("English")};
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(1000);
    std::unique_ptr<QVListDocument> doc;
    QStringList names;
    QVStylePtr style = std::make_shared<QVStyle>();

    StyleScale()
    {
        doc = std::make_unique<QVListDocument>(made.list);
        doc->updateTableView(true);
        for (int i = 0; i < kTasks; ++i) {
            names << QStringLiteral("Task %1").arg(i);
            doc->commitSaveTask(names.back(), QVTask::SortFlag);
        }
        doc->commitUseTask(doc->allRowsTask());
        doc->undoManager().closeImplicitGroup();
        doc->undoManager().removeAllActions();
        style->setStyleName(QStringLiteral("Ocean"));
        style->setStyleID(QStringLiteral("OCEAN"));
        style->setStyleAttribute(QStringLiteral("QVStyle_Grid_Vertical_Line"), true);
    }
    int styled() const
    {
        int count = 0;
        for (const QVTaskPtr &task : doc->list().tasks())
            count += task->taskStyle() && task->taskStyle()->styleName() == QStringLiteral("Ocean");
        return count;
    }
    void unstyle()
    {
        for (const QVTaskPtr &task : doc->list().tasks()) {
            task->setTaskStyle(nullptr);
            task->setTaskFlags(QVTask::SortFlag);
        }
    }
};

void BM_StyleToTasksVsCore(benchmark::State &state)
{
    static StyleScale s;
    double command = 0, core = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.doc->commitApplyStyleToTasks(s.style, s.names);
        command += seconds(timer);
        s.doc->undoManager().closeImplicitGroup();
        if (s.styled() != kTasks)
            state.SkipWithError("the command must style every task");
        s.doc->undoManager().removeAllActions();
        s.unstyle();

        timer.restart();
        for (const QVTaskPtr &task : s.doc->list().tasks()) {
            task->setTaskStyle(s.style->mutableCopy());
            task->setTaskStyleDirty(false);
            task->setTaskFlags(task->taskFlags() | QVTask::StyleFlag);
        }
        core += seconds(timer);
        if (s.styled() != kTasks)
            state.SkipWithError("the core must style every task");
        s.unstyle();
    }
    const double n = double(state.iterations());
    state.counters["command_s"] = command / n;
    state.counters["core_s"] = core / n;
    state.counters["ratio"] = command / core;
}
BENCHMARK(BM_StyleToTasksVsCore)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace
