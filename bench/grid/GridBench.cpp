// The list grid at scale: real lists of 1,000 and 1,000,000 rows (ten
// columns, a subtotal row after each city, a total row, reliefs), shown in a
// pair of tables, side by side in one run.
//
// - Painting one full viewport (about 40 rows by 10 columns, the last page:
//   the last subtotal and the total row) costs the same at both sizes.
// - Scrolling a page down and back repaints the viewport only.
// - Row geometry of a million rows of mixed heights is built in one pass
//   and answers rowAtY in O(log n).
// - The grid adds little memory to the list, and no object per row.
// - 100,000 one-cell selections merge fast, as the literal rule would.
//
// Run with: quirel_grid_bench (offscreen by default)
#include "../BenchMemory.h"
#include "tests/model/TableSelectionsReference.h"
#include "tests/table/GridTestList.h"

#include "table/QVTableDrawing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <chrono>
#include <map>
#include <random>

namespace {

constexpr int kViewportRows = 40;

double residentBytes()
{
    return processStatusKilobytes("VmRSS:") * 1024.0;
}

// Counts the pixels a viewport paints.
class PaintCounter : public QObject
{
public:
    qint64 pixels = 0;
    int events = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            for (const QRect &rect : region)
                pixels += qint64(rect.width()) * rect.height();
            ++events;
        }
        return false;
    }
};

struct Scale
{
    GridTest::Grid grid;
    double listBytes = 0;         // resident memory the list and its document took
    double gridBytes = 0;         // what the layout and the source keep for the rows
    double gridResidentBytes = 0; // what building and showing the tables added
    PaintCounter counter;

    explicit Scale(quint32 rows)
    {
        // Cities in groups of about 25 rows, so that every page holds breaks.
        const GridTest::Options options{.rows = rows, .cities = std::max<quint32>(4, rows / 25)};
        const double start = residentBytes();
        grid.document = GridTest::makeDocument(options);
        const double listed = residentBytes();
        GridTest::attachTables(grid);
        const double pitch = grid.layout->rowGeometry().pitchOfRow(0);
        grid.pair->resize(1200, int(kViewportRows * pitch) + grid.main().headerHeight() + 40);
        grid.pair->show();
        QCoreApplication::processEvents();
        QVTableView &main = grid.main();
        main.verticalScrollBar()->setValue(main.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        main.viewport()->installEventFilter(&counter);
        listBytes = listed - start;
        gridResidentBytes = residentBytes() - listed;
        gridBytes = double(grid.layout->rowGeometry().memoryBytes() + grid.source->memoryBytes());
    }
};

// The grids hold widgets, which must go before the application object.
std::map<quint32, std::unique_ptr<Scale>> &scales()
{
    static std::map<quint32, std::unique_ptr<Scale>> made;
    return made;
}

Scale &scale(quint32 rows)
{
    auto &found = scales()[rows];
    if (!found)
        found = std::make_unique<Scale>(rows);
    return *found;
}

// One full viewport of both tables drawn into images.
qint64 paintViewport(GridTest::Grid &grid, QImage &lockedImage, QImage &mainImage)
{
    qint64 cells = 0;
    for (auto [table, image] :
         {std::pair{&grid.locked(), &lockedImage}, std::pair{&grid.main(), &mainImage}}) {
        const QRectF visible = table->visibleRect();
        if (image->size() != visible.size().toSize())
            *image = QImage(visible.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(image);
        painter.translate(-visible.topLeft());
        table->drawRect(painter, visible);
        cells += qint64(table->rowsInRect(visible).second) * table->columnIndexesInRect(visible).second;
    }
    return cells;
}

void BM_GridPaintViewport(benchmark::State &state)
{
    Scale &s = scale(quint32(state.range(0)));
    QImage locked, main;
    qint64 cells = 0;
    for (auto _ : state)
        cells = paintViewport(s.grid, locked, main);
    const QVTableView &table = s.grid.main();
    state.counters["rows"] = double(table.rowsInRect(table.visibleRect()).second);
    state.counters["cells"] = double(cells);
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_GridPaintViewport)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The two sizes timed in turns in one loop: their ratio.
void BM_GridPaintRatio(benchmark::State &state)
{
    Scale &small = scale(1000);
    Scale &large = scale(1000000);
    QImage a, b;
    double smallTime = 0, largeTime = 0;
    qint64 smallCells = 0, largeCells = 0;
    for (auto _ : state) {
        for (int round = 0; round < 20; ++round) {
            QElapsedTimer timer;
            timer.start();
            smallCells = paintViewport(small.grid, a, b);
            smallTime += double(timer.nsecsElapsed());
            timer.restart();
            largeCells = paintViewport(large.grid, a, b);
            largeTime += double(timer.nsecsElapsed());
        }
    }
    state.counters["large_over_small"] = largeTime / smallTime;
    state.counters["same_cells"] = smallCells == largeCells ? 1 : 0;
}
BENCHMARK(BM_GridPaintRatio)->Iterations(10)->Unit(benchmark::kMillisecond);

// A page down and back, each step painted as the window system asks.
void BM_GridScrollPage(benchmark::State &state)
{
    Scale &s = scale(quint32(state.range(0)));
    QVTableView &main = s.grid.main();
    QScrollBar *bar = main.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    s.counter.pixels = 0;
    s.counter.events = 0;
    qint64 steps = 0;
    for (auto _ : state) {
        for (int direction : {1, -1}) {
            bar->setValue(bar->value() + direction * bar->pageStep());
            QCoreApplication::processEvents(); // paint what the scroll exposed
            ++steps;
        }
    }
    const double viewport = double(main.viewport()->width()) * main.viewport()->height();
    state.counters["painted_per_viewport"] = double(s.counter.pixels) / (viewport * double(steps));
    state.counters["paints_per_step"] = double(s.counter.events) / double(steps);
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_GridScrollPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Geometry of a million rows, one in nine of its own height, in one pass.
std::vector<double> &mixedHeights()
{
    static std::vector<double> heights = [] {
        std::vector<double> result(1000000, 17);
        std::mt19937 random(11);
        for (double &height : result)
            if (random() % 9 == 0)
                height = 2 + double(random() % 40);
        return result;
    }();
    return heights;
}

void BM_GridRowGeometryBuild(benchmark::State &state)
{
    const std::vector<double> &heights = mixedHeights();
    const quint32 count = quint32(state.range(0));
    for (auto _ : state) {
        QVTableRowGeometry rows(count, 17, 1);
        for (quint32 r = 0; r < count; ++r)
            if (heights[r] != 17)
                rows.setHeightOfRow(r, heights[r]);
        benchmark::DoNotOptimize(rows.totalHeight());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GridRowGeometryBuild)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The real list's rows: its layout walks the displayed rows once.
void BM_GridComputeRowsHeight(benchmark::State &state)
{
    Scale &s = scale(quint32(state.range(0)));
    for (auto _ : state)
        s.grid.layout->computeRowsHeight();
    state.counters["own_heights"] = s.grid.layout->rowGeometry().numberOfOwnHeights();
    state.SetItemsProcessed(state.iterations() * s.grid.layout->rowGeometry().numberOfRows());
}
BENCHMARK(BM_GridComputeRowsHeight)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Building the columns and the row heights of both tables (every row kind,
// the subtotal rows of a million rows included) against one bare pass over
// the displayed rows that reads each break row's kind: target within 3x.
void BM_GridLayoutVsOnePass(benchmark::State &state)
{
    Scale &s = scale(quint32(state.range(0)));
    GridTest::Grid &grid = s.grid;
    const QVList &list = grid.list();
    double layout = 0, pass = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        grid.layout->buildTableViewColumns(grid.main(), grid.locked());
        grid.layout->computeRowsHeight();
        layout += double(timer.nsecsElapsed());

        timer.restart();
        const QVIntegerArray &rows = list.currentRows();
        quint64 kinds = 0;
        quint32 visited = 0;
        for (; visited < rows.numberOfItems(); ++visited) {
            const qint32 entry = rows.intAtLocation(visited);
            if (entry < 0)
                if (const QVBreakLinePtr line =
                        list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry))))
                    kinds += line->breakMask();
        }
        benchmark::DoNotOptimize(kinds);
        pass += double(timer.nsecsElapsed());

        // Both went over every displayed row (the layout adds the total row).
        if (grid.layout->rowGeometry().numberOfRows() != visited + (grid.layout->hasRowTotal() ? 1 : 0)) {
            state.SkipWithError("the layout and the pass saw different rows");
            return;
        }
    }
    state.counters["layout_ms"] = layout / 1e6 / double(state.iterations());
    state.counters["pass_ms"] = pass / 1e6 / double(state.iterations());
    state.counters["ratio"] = layout / pass;
}
BENCHMARK(BM_GridLayoutVsOnePass)->Arg(1000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_GridRowAtY(benchmark::State &state)
{
    const std::vector<double> &heights = mixedHeights();
    const quint32 count = quint32(state.range(0));
    QVTableRowGeometry rows(count, 17, 1);
    for (quint32 r = 0; r < count; ++r)
        if (heights[r] != 17)
            rows.setHeightOfRow(r, heights[r]);
    std::mt19937 random(3);
    std::vector<double> probes(4096);
    for (double &y : probes)
        y = double(random()) / double(std::mt19937::max()) * rows.totalHeight();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.rowAtY(probes[i++ & 4095]));
}
BENCHMARK(BM_GridRowAtY)->Arg(1000)->Arg(1000000);

// What the grid adds to a list of a million rows.
void BM_GridMemory(benchmark::State &state)
{
    Scale &s = scale(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.gridBytes);
    state.counters["list_MB"] = s.listBytes / 1e6;
    state.counters["grid_rows_MB"] = s.gridBytes / 1e6;
    state.counters["grid_resident_MB"] = s.gridResidentBytes / 1e6;
    // Freed memory is reused, so the resident growth can read low: the
    // larger of the two counts.
    state.counters["grid_over_list"] = std::max(s.gridBytes, s.gridResidentBytes) / s.listBytes;
    state.counters["own_heights"] = s.grid.layout->rowGeometry().numberOfOwnHeights();
}
BENCHMARK(BM_GridMemory)->Iterations(1);

// --- merging selections

std::vector<QRect> pastedCells(int rows, int columns, bool holes)
{
    std::vector<QRect> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!holes || (r * 7 + c * 3) % 11 != 0)
                cells.emplace_back(c, r, 1, 1);
    return cells;
}

std::vector<QRect> mergedHere(const std::vector<QRect> &cells)
{
    QVTableSelections set;
    std::vector<QVTableSelectionPtr> selections;
    selections.reserve(cells.size());
    for (const QRect &cell : cells)
        selections.push_back(std::make_shared<QVTableSelection>(cell));
    set.addSelections(selections);
    std::vector<QRect> result;
    for (const QVTableSelectionPtr &selection : set.selections())
        result.push_back(selection->cells());
    return result;
}

// args: rows, columns, holes
void BM_SelectionsMerge(benchmark::State &state)
{
    const std::vector<QRect> cells =
        pastedCells(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    size_t left = 0;
    for (auto _ : state)
        left = mergedHere(cells).size();
    state.counters["cells"] = double(cells.size());
    state.counters["rectangles_left"] = double(left);
}
BENCHMARK(BM_SelectionsMerge)
    ->Args({400, 250, 0})
    ->Args({400, 250, 1})
    ->Args({100000, 1, 1})
    ->Args({40, 50, 1})
    ->Unit(benchmark::kMillisecond);

// The literal rule on a block small enough for it, with its result checked
// against the merging above.
void BM_SelectionsMergeLiterally(benchmark::State &state)
{
    const std::vector<QRect> cells =
        pastedCells(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    std::vector<QRect> literal;
    for (auto _ : state)
        literal = TableSelectionsReference::mergedLiterally(cells);
    state.counters["cells"] = double(cells.size());
    state.counters["rectangles_left"] = double(literal.size());
    state.counters["same_result"] = literal == mergedHere(cells) ? 1 : 0;
}
BENCHMARK(BM_SelectionsMergeLiterally)->Args({40, 50, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scales().clear();
    return 0;
}
