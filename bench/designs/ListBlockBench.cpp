// The list block of record sheets at scale: the grid's test lists of 1,000
// and 1,000,000 rows (ten columns, a locked name, a subtotal row after
// each city, a total row), one sheet page laid out and drawn.
//
// - Laying out and drawing the last page of the long list costs what the
//   same page of the short list costs (target: within 1.5x).
// - The block costs little more than the grid painting the same rows and
//   columns with their titles (target: within 2x).
// - The block keeps nothing per row of the list: what its layout holds is
//   the same at both sizes.
#include "tests/table/GridTestList.h"

#include "graphics/QVLabelListLayout.h"
#include "table/QVTableHeaderView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <map>

namespace {

// A sheet page: A4 in points, the block inside margins of 18 points.
const QSize kPage(595, 842);
const QRectF kBlock(18, 18, 559, 806);

struct Scale
{
    GridTest::Grid grid;
    QVLabelListLayout layout;
    QVLabelListPageRect page;

    explicit Scale(quint32 rows)
    {
        grid = GridTest::makeGrid({.rows = rows, .cities = std::max<quint32>(4, rows / 25)});
        // The last page: as many rows as the editor's layout fits, from the
        // end of the list, the columns that fit the width.
        layout.loadTableView(&grid.main(), &grid.locked(), settings());
        const qint32 count = grid.source->numberOfRowsInTableView(grid.main());
        page = QVLabelListPageRect{0, count - layout.numberOfRows() + 1, 6, layout.numberOfRows() - 1};
    }
    static QVLabelListLayout::Settings settings() { return {kBlock, 0x1202, 0, 0}; }

    // Lays the page out and draws it; answers the cells drawn.
    qint64 drawBlock(QImage &image)
    {
        layout.loadTableViewInAnchorColumns(&grid.main(), &grid.locked(), settings(), page, true);
        QPainter painter(&image);
        layout.draw(painter);
        return qint64(layout.numberOfRows()) * layout.tableView()->numberOfColumns();
    }

    // The grid paints the same rows and columns, and their titles.
    qint64 drawGrid(QImage &image)
    {
        QPainter painter(&image);
        const QVTableRowGeometry &rows = grid.layout->rowGeometry();
        const qreal top = rows.topOfRow(quint32(page.firstRow));
        const qreal bottom = rows.topOfRow(quint32(page.firstRow + page.numberOfRows));
        const qint32 shownColumns = layout.tableView()->numberOfColumns() - grid.locked().numberOfColumns();
        qint64 cells = 0;
        qreal x = kBlock.x();
        for (QVTableView *table : {&grid.locked(), &grid.main()}) {
            const qint32 columns = table == &grid.main() ? shownColumns : table->numberOfColumns();
            if (columns <= 0)
                continue;
            const qreal width = table->rectOfColumn(columns - 1).right();
            const qreal header = table->headerHeight();
            painter.save();
            painter.translate(x, kBlock.y());
            for (qint32 c = 0; c < columns; ++c) {
                const QRectF column = table->rectOfColumn(c);
                table->headerView()->headerCellOfColumn(c).drawInteriorWithFrame(
                    painter, QRectF(column.x(), 0, column.width(), header));
            }
            painter.translate(0, header - top);
            table->drawRect(painter, QRectF(0, top, width, bottom - top));
            painter.restore();
            x += width;
            cells += qint64(page.numberOfRows) * columns;
        }
        return cells;
    }
};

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

QImage page()
{
    QImage image(kPage, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void BM_ListBlockPage(benchmark::State &state)
{
    Scale &s = scale(quint32(state.range(0)));
    QImage image = page();
    qint64 cells = 0;
    for (auto _ : state)
        cells = s.drawBlock(image);
    state.counters["cells"] = double(cells);
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_ListBlockPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The two sizes and the grid, timed in turns in one loop: their ratios.
void BM_ListBlockPageRatios(benchmark::State &state)
{
    Scale &small = scale(1000);
    Scale &large = scale(1000000);
    QImage image = page();
    double smallTime = 0, largeTime = 0, gridTime = 0;
    qint64 smallCells = 0, largeCells = 0, gridCells = 0;
    for (auto _ : state) {
        for (int round = 0; round < 20; ++round) {
            QElapsedTimer timer;
            timer.start();
            smallCells = small.drawBlock(image);
            smallTime += double(timer.nsecsElapsed());
            timer.restart();
            largeCells = large.drawBlock(image);
            largeTime += double(timer.nsecsElapsed());
            timer.restart();
            gridCells = large.drawGrid(image);
            gridTime += double(timer.nsecsElapsed());
        }
    }
    state.counters["block_small_ms"] = smallTime / 1e6 / double(state.iterations() * 20);
    state.counters["block_large_ms"] = largeTime / 1e6 / double(state.iterations() * 20);
    state.counters["grid_large_ms"] = gridTime / 1e6 / double(state.iterations() * 20);
    state.counters["large_over_small"] = largeTime / smallTime;
    state.counters["block_over_grid"] = largeTime / gridTime;
    state.counters["same_cells"] = smallCells == largeCells && largeCells == gridCells ? 1 : 0;
}
BENCHMARK(BM_ListBlockPageRatios)->Iterations(10)->Unit(benchmark::kMillisecond);

// What a laid-out block holds for the rows: its slice's geometry only.
void BM_ListBlockMemory(benchmark::State &state)
{
    Scale &small = scale(1000);
    Scale &large = scale(1000000);
    QImage image = page();
    for (auto _ : state) {
        small.drawBlock(image);
        large.drawBlock(image);
    }
    const auto bytes = [](Scale &s) {
        const QVLabelListTableView &table = *s.layout.tableView();
        return double(table.rowGeometryOfTableView(table).memoryBytes());
    };
    state.counters["slice_rows"] = large.layout.numberOfRows();
    state.counters["bytes_small"] = bytes(small);
    state.counters["bytes_large"] = bytes(large);
    state.counters["document_rows_large"] = large.grid.source->numberOfRowsInTableView(large.grid.main());
}
BENCHMARK(BM_ListBlockMemory)->Iterations(1);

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
