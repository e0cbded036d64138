// The document window's display at scale: showing and hiding the panes and
// switching between the list and a registered page, at 1,000 and at
// 1,000,000 rows; one frame of the tab view's dissolve against one plain
// drawPixmap of the same area; the font panel's update with every row of
// 1,000,000 selected against a plain loop over those rows' kinds; and a
// column font change against the refresh of the columns it causes.
//
// Counters: ms (or us) per run; compare the pairs side by side.
//
// Run with: quirel_grid_bench --benchmark_filter=Display
#include "../../tests/table/GridTestList.h"

#include "controls/QVFontPanel.h"
#include "controls/QVTabView.h"
#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPainter>

#include <map>

namespace {

struct DisplayWindow
{
    std::unique_ptr<QVDocument> window;

    explicit DisplayWindow(quint32 rows)
    {
        QVDocument::setDisplayPageFactory(3, [](QVDocumentHost &) {
            QVDocumentPage page;
            page.widget = new QWidget;
            return page;
        });
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = rows});
        opening.document->updateTableView(true);
        opening.document->undoManager().removeAllActions();
        window = std::make_unique<QVDocument>(std::move(opening));
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        settle();
        QVDocument::setDisplayPageFactory(3, {});
    }
    QVDocument &doc() { return *window; }
    QVListDocument &core() { return window->listDocument(); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

DisplayWindow &displayWindow(quint32 rows)
{
    // The windows go while the application still stands, not among the
    // static objects after it.
    static std::map<quint32, std::unique_ptr<DisplayWindow>> windows;
    static const bool cleanup = [] {
        qAddPostRoutine([] { windows.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    std::unique_ptr<DisplayWindow> &made = windows[rows];
    if (!made)
        made = std::make_unique<DisplayWindow>(rows);
    return *made;
}

double ms(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---- panes and types

void BM_DisplayPanesAndTypes(benchmark::State &state)
{
    DisplayWindow &w = displayWindow(quint32(state.range(0)));
    QVDocument &doc = w.doc();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each change laid out and repainted.
        doc.qvSetDisplayModeUI32(0x100);
        DisplayWindow::settle();
        doc.qvSetDisplayModeUI32(0x111);
        DisplayWindow::settle();
        doc.qvSetDisplayTypeUI32(3);
        DisplayWindow::settle();
        doc.qvSetDisplayTypeUI32(1);
        DisplayWindow::settle();
        const double t = ms(timer);
        total += t;
        state.SetIterationTime(t / 1000.0);
    }
    state.counters["ms"] = total / double(state.iterations());
    state.counters["same_state"] = doc.qvDisplayType() == 1 && doc.qvDisplayMode() == 0x111 ? 1 : 0;
}
BENCHMARK(BM_DisplayPanesAndTypes)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// ---- a transition frame

// A page of text, as grabbed: 600 by 300 for a docked editor's pane, 1100
// by 650 for a window's page.
QImage pagePicture(const QColor &ground, const QColor &ink, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.setPen(ink);
    for (int y = 10; y < image.height(); y += 20)
        painter.drawText(10, y, QStringLiteral("Martin A.   Annecy   R-10000   1 234,50   08/01/2024"));
    return image;
}

void BM_DisplayTransitionFrame(benchmark::State &state)
{
    const QSize size(int(state.range(1)), int(state.range(2)));
    const QImage from = pagePicture(Qt::white, Qt::black, size),
                 to = pagePicture(QColor(235, 242, 255), Qt::darkBlue, size);
    QImage target(from.size(), QImage::Format_ARGB32_Premultiplied);
    const QRectF rect(QPointF(0, 0), QSizeF(from.size()));
    for (auto _ : state) {
        QPainter painter(&target);
        QVTabView::drawTransitionFrame(painter, rect, int(state.range(0)), from, to, 0.5);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DisplayTransitionFrame)
    ->ArgsProduct({{QVTabView::Dissolve, QVTabView::Swipe, QVTabView::CopyMachine}, {600}, {300}})
    ->ArgsProduct({{QVTabView::Dissolve, QVTabView::Swipe, QVTabView::CopyMachine}, {1100}, {650}})
    ->Unit(benchmark::kMicrosecond);

void BM_DisplayPlainDrawPixmap(benchmark::State &state)
{
    const QPixmap picture = QPixmap::fromImage(
        pagePicture(Qt::white, Qt::black, QSize(int(state.range(0)), int(state.range(1)))));
    QImage target(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DisplayPlainDrawPixmap)->Args({600, 300})->Args({1100, 650})->Unit(benchmark::kMicrosecond);

// ---- the font panel with every row selected

void selectEveryRow(DisplayWindow &w)
{
    QVDocumentSelection all;
    all.cells = {QRect(0, 0, int(w.core().numberOfGridColumns()), int(w.core().numberOfGridRows()))};
    w.core().setSelection(all);
}

void BM_DisplayFontPanelUpdate(benchmark::State &state)
{
    DisplayWindow &w = displayWindow(1000000);
    selectEveryRow(w);
    w.doc().orderFrontFontPanel();
    DisplayWindow::settle();
    bool multiple = false;
    for (auto _ : state) {
        w.doc().updateFontPanel();
        multiple = QVFontManager::sharedManager().isMultiple();
    }
    state.counters["multiple"] = multiple ? 1 : 0;
    QVFontPanel::sharedFontPanel().hide();
}
BENCHMARK(BM_DisplayFontPanelUpdate)->Unit(benchmark::kMillisecond);

void BM_DisplaySelectedRowKindsLoop(benchmark::State &state)
{
    DisplayWindow &w = displayWindow(1000000);
    const QVList &list = w.core().list();
    const quint32 grid = w.core().numberOfGridRows();
    for (auto _ : state) {
        // The kind of every selected row, as a plain loop finds it.
        quint32 kinds[5] = {};
        const QVIntegerArray &rows = list.currentRows();
        const quint32 displayed = list.numberOfDisplayedRows();
        for (quint32 r = 0; r < grid; ++r) {
            if (r >= displayed) {
                ++kinds[4];
                continue;
            }
            const qint32 entry = rows.intAtLocation(r);
            if (entry >= 0) {
                ++kinds[0];
                continue;
            }
            const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)));
            ++kinds[line && line->breakMask() <= 2 ? line->breakMask() : 3];
        }
        benchmark::DoNotOptimize(kinds);
    }
}
BENCHMARK(BM_DisplaySelectedRowKindsLoop)->Unit(benchmark::kMillisecond);

// ---- a column font change and the refresh it causes

void BM_DisplayColumnFontChange(benchmark::State &state)
{
    DisplayWindow &w = displayWindow(1000000);
    QVDocumentSelection column;
    column.columns = {3};
    w.core().selectAndAnnounce(column);
    DisplayWindow::settle();
    const QVFontValue fonts[2] = {{QStringLiteral("DejaVu Sans-Bold"), 12, 0},
                                  {QStringLiteral("DejaVu Sans"), 13, 0}};
    int turn = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.core().setColumnTextFont(fonts[turn++ % 2]);
        w.core().undoManager().closeImplicitGroup();
        DisplayWindow::settle();
        const double t = ms(timer);
        total += t;
        state.SetIterationTime(t / 1000.0);
    }
    w.core().undoManager().removeAllActions();
    state.counters["ms"] = total / double(state.iterations());
}
BENCHMARK(BM_DisplayColumnFontChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DisplayColumnsRefresh(benchmark::State &state)
{
    DisplayWindow &w = displayWindow(1000000);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // What the font change's announcement makes the window do.
        w.core().announce(QVDocumentChange::of(QVDocumentChange::Presentation));
        w.core().announce(QVDocumentChange::of(QVDocumentChange::Columns));
        DisplayWindow::settle();
        const double t = ms(timer);
        total += t;
        state.SetIterationTime(t / 1000.0);
    }
    state.counters["ms"] = total / double(state.iterations());
}
BENCHMARK(BM_DisplayColumnsRefresh)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
