// The task and styles source lists and their menus at scale, in the real
// document window: after a command on a list of N stored tasks and 3N/10
// styles of its own, both lists rebuild and the task and style menus are
// filled again, against filling a plain item model with as many rows (the
// same titles, icons and bold font) and plain menus of as many checkable
// items. Target: within 3x, and linear (the time per row at 250 and at
// 1,000 tasks alike).
//
// Counters: lists_ms (both lists and both menus; tasks_ms, styles_ms and
// menus_ms its parts), plain_ms (the model and the plain menus), ratio,
// lists_vs_model, menus_vs_plain_menus, lists_us_per_row.
//
// Run with: quirel_grid_bench --benchmark_filter=SourceLists
#include "../../tests/table/GridTestList.h"

#include "model/QVStyle.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStandardItemModel>

#include <chrono>

namespace {

using ListsClock = std::chrono::steady_clock;

double listsMillisecondsSince(ListsClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(ListsClock::now() - start).count();
}

struct ListsWindow
{
    std::unique_ptr<QVDocument> window;
    QVScriptedSheetPresenter presenter;
    int tasks = 0;
    int styles = 0;

    explicit ListsWindow(int taskCount) : tasks(taskCount), styles(taskCount * 3 / 10)
    {
        std::unique_ptr<QVListDocument> document = GridTest::makeDocument({.rows = 1000});
        document->updateTableView(true);
        for (int i = 0; i < tasks; ++i)
            document->commitSaveTask(QStringLiteral("Task %1").arg(i), QVTask::SortFlag);
        for (int i = 0; i < styles; ++i) {
            auto style = std::make_shared<QVStyle>();
            style->setStyleName(QStringLiteral("Style %1").arg(i));
            style->setStyleID(QStringLiteral("ID%1").arg(i));
            style->setStyleWorkingFlags(QVStyle::kOriginList);
            document->editableList().addStyle(style);
        }
        document->undoManager().removeAllActions();
        QVDocumentController::Opening opening;
        opening.document = std::move(document);
        window = std::make_unique<QVDocument>(std::move(opening));
        window->setSheetPresenter(&presenter);
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        QCoreApplication::processEvents();
    }
};

void BM_SourceListsRebuildVsPlainModel(benchmark::State &state)
{
    ListsWindow w(int(state.range(0)));
    QVDocumentSourceLists &lists = w.window->sourceLists();
    QVDocumentCommands &commands = w.window->commands();
    const int rows = w.tasks + w.styles;
    const QIcon icon = QIcon(QPixmap(16, 16));
    QFont bold;
    bold.setBold(true);
    double listsTime = 0, plainTime = 0, plainModelTime = 0, plainMenusTime = 0, taskTime = 0, stylesTime = 0,
           menusTime = 0;
    QMenu taskMenu, styleMenu;
    for (auto _ : state) {
        auto start = ListsClock::now();
        lists.taskList()->updateTasks();
        taskTime += listsMillisecondsSince(start);
        auto part = ListsClock::now();
        lists.stylesList()->update(true);
        stylesTime += listsMillisecondsSince(part);
        part = ListsClock::now();
        commands.fillComponentMenu(&taskMenu, 6600, 0x70);
        commands.fillComponentMenu(&styleMenu, 6610, 0x70);
        menusTime += listsMillisecondsSince(part);
        listsTime += listsMillisecondsSince(start);
        if (taskMenu.actions().size() < w.tasks || styleMenu.actions().size() < w.styles)
            state.SkipWithError("the menus must list every task and style");

        start = ListsClock::now();
        QStandardItemModel plain;
        QStandardItem *root = plain.invisibleRootItem();
        for (int i = 0; i < rows; ++i) {
            auto *item = new QStandardItem(icon, i < w.tasks ? QStringLiteral("Task %1").arg(i)
                                                             : QStringLiteral("Style %1").arg(i - w.tasks));
            if (i == 0)
                item->setFont(bold);
            root->appendRow(item);
        }
        plainModelTime += listsMillisecondsSince(start);
        part = ListsClock::now();
        // Plain menus of as many checkable items, each with its action.
        QMenu plainTasks, plainStyles;
        for (int i = 0; i < rows; ++i) {
            QMenu &menu = i < w.tasks ? plainTasks : plainStyles;
            QAction *action = menu.addAction(i < w.tasks ? QStringLiteral("Task %1").arg(i)
                                                         : QStringLiteral("Style %1").arg(i - w.tasks),
                                             &menu, [] {});
            action->setCheckable(true);
        }
        plainMenusTime += listsMillisecondsSince(part);
        plainTime += listsMillisecondsSince(start);
        if (plain.rowCount() != rows || plainTasks.actions().size() + plainStyles.actions().size() != rows)
            state.SkipWithError("the plain side must hold every row");
    }
    const double n = double(state.iterations());
    state.counters["lists_ms"] = listsTime / n;
    state.counters["tasks_ms"] = taskTime / n;
    state.counters["styles_ms"] = stylesTime / n;
    state.counters["menus_ms"] = menusTime / n;
    state.counters["plain_ms"] = plainTime / n;
    state.counters["lists_vs_model"] = (taskTime + stylesTime) / plainModelTime;
    state.counters["menus_vs_plain_menus"] = menusTime / plainMenusTime;
    state.counters["ratio"] = listsTime / plainTime;
    state.counters["lists_us_per_row"] = listsTime * 1000.0 / n / double(rows);
}
BENCHMARK(BM_SourceListsRebuildVsPlainModel)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
