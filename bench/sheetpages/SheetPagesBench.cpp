// Record-sheet pages at scale, side by side in one run (ratios reported):
//
// - Pagination: 1,000,000 rows of mixed heights (a subtotal row of its own
//   height every 25 rows, a page break every 2,000) against 100,000 rows of
//   the same make; time per row within 1.5x. The pages are kept as four
//   numbers each.
// - A page of the grid's test list (ten columns, a locked name, a
//   subtotal after each city, a total row) of 1,000,000 rows against
//   1,000 rows, once paginated: the last page laid out and painted with
//   the sheet's background; within 1.5x.
// - Printing N sheet pages to PDF: time per page at 1,000 pages against 10
//   pages; within 1.5x. The counters also give the file's bytes per page
//   (a page of titles and rows with the list style's reliefs).
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/table/GridTestList.h"

#include "BenchRatio.h"

#include "designs/QVPrintOperation.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelListLayout.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "sheets/QVSheetPage.h"
#include "sheets/QVSheetPagination.h"
#include "sheets/QVSheetPrintOperation.h"
#include "table/QVTableRowGeometry.h"
#include "values/gui/QVColorAdditions.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <map>

namespace {

// --- pagination alone

struct MixedRows
{
    QVTableRowGeometry geometry;
    std::vector<quint32> breaks;
    explicit MixedRows(quint32 count) : geometry(count, 17, 1)
    {
        for (quint32 r = 24; r < count; r += 25)
            geometry.setHeightOfRow(r, 23);
        for (quint32 r = 1999; r < count; r += 2000)
            breaks.push_back(r);
    }
    QVSheetPaginationMetrics metrics() const
    {
        QVSheetPaginationMetrics m;
        m.blockSize = {523, 700};
        m.listParameters = 0x1202;
        m.columnWidths = {80, 60, 90, 70, 50, 60, 80, 40, 70, 90};
        m.anchoredColumnWidths = {100};
        m.headerHeight = 17;
        m.rows = &geometry;
        m.pageBreakRows = breaks;
        return m;
    }
};

void BM_PaginationPerRow(benchmark::State &state)
{
    const MixedRows small(100000), large(1000000);
    const QVSheetPaginationMetrics ms = small.metrics(), ml = large.metrics();
    double smallTime = 0, largeTime = 0;
    quint32 smallPages = 0, largePages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QVSheetPagination ps = QVSheetPagination::paginate(ms);
        smallTime += seconds(timer);
        timer.restart();
        const QVSheetPagination pl = QVSheetPagination::paginate(ml);
        largeTime += seconds(timer);
        smallPages = ps.pageNumber();
        largePages = pl.pageNumber();
        benchmark::DoNotOptimize(pl.pages().data());
    }
    // Per row: the large list has ten times the rows.
    report(state, largeTime / 1000000, smallTime / 100000);
    state.counters["pages_small"] = smallPages;
    state.counters["pages_large"] = largePages;
    state.counters["bytes_per_page"] = double(sizeof(QVLabelListPageRect));
}
BENCHMARK(BM_PaginationPerRow)->Iterations(20)->Unit(benchmark::kMillisecond);

// --- one page of the grid's list

struct PageScale
{
    GridTest::Grid grid;
    QVSheetPagination pagination;
    QVLabelListLayout layout;
    QVSheet sheet;
    static QRectF block() { return QRectF(36, 60, 523, 740); }

    explicit PageScale(quint32 rows)
    {
        grid = GridTest::makeGrid({.rows = rows, .cities = std::max<quint32>(4, rows / 25)});
        pagination = QVSheetPagination::paginate(QVSheetPaginationMetrics::fromTables(
            grid.main(), &grid.locked(), grid.list(), block().size(), 0x1202));
        sheet.setFill(QVDesign::kFillGradient);
        sheet.setFillColor(QVColorAdditions::qvColorValueFromColor(QColor(240, 240, 255)));
    }
    // Lays out and paints the last page; answers the rows shown.
    qint64 paintLastPage(QImage &image)
    {
        const quint32 index = pagination.pageNumber();
        const QVLabelListPageRect rect = *pagination.pageRect(index);
        layout.loadTableViewInAnchorColumns(&grid.main(), &grid.locked(), {block(), 0x1202, 0, 0}, rect,
                                            pagination.showsAnchoredColumns(index));
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        QVSheetPagePainter::drawBackground(painter, sheet, QRectF(0, 0, 595, 842));
        layout.draw(painter);
        return rect.numberOfRows;
    }
};

void BM_SheetPageOfLongList(benchmark::State &state)
{
    PageScale small(1000), large(1000000);
    QImage image(595, 842, QImage::Format_ARGB32_Premultiplied);
    double smallTime = 0, largeTime = 0;
    qint64 smallRows = 0, largeRows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i)
            smallRows = small.paintLastPage(image);
        smallTime += seconds(timer);
        timer.restart();
        for (int i = 0; i < 10; ++i)
            largeRows = large.paintLastPage(image);
        largeTime += seconds(timer);
    }
    report(state, largeTime, smallTime);
    state.counters["rows_small"] = double(smallRows);
    state.counters["rows_large"] = double(largeRows);
    state.counters["pages_large"] = large.pagination.pageNumber();
}
BENCHMARK(BM_SheetPageOfLongList)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- printing to PDF

struct PrintScale
{
    GraphicsTest::CanvasOnDocument on;
    explicit PrintScale(quint32 rows) : on(rows) { on.list().setCurrentSheet(GraphicsTest::pageARowSheet()); }
    int print(const QString &path)
    {
        QPrinter printer(QPrinter::HighResolution);
        QVPrintOperation::setUpPrinter(printer, on.list().currentSheet()->sheetPrintInfo());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return QVSheetPrintOperation::printSheetPages(*on.document, *on.list().currentSheet(), printer);
    }
};

void BM_PrintPagesToPDF(benchmark::State &state)
{
    PrintScale small(50), large(5000);
    QTemporaryDir dir;
    double smallTime = 0, largeTime = 0;
    int smallPages = 0, largePages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        smallPages = small.print(dir.filePath(QStringLiteral("small.pdf")));
        smallTime += seconds(timer);
        timer.restart();
        largePages = large.print(dir.filePath(QStringLiteral("large.pdf")));
        largeTime += seconds(timer);
    }
    // Per page.
    report(state, largeTime / std::max(1, largePages), smallTime / std::max(1, smallPages));
    state.counters["pages_small"] = smallPages;
    state.counters["pages_large"] = largePages;
    state.counters["bytes_per_page"] =
        double(QFileInfo(dir.filePath(QStringLiteral("large.pdf"))).size()) / std::max(1, largePages);
    state.counters["seconds_per_page"] = largeTime / double(state.iterations()) / std::max(1, largePages);
}
BENCHMARK(BM_PrintPagesToPDF)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
