// The list-style editor at scale, each measure set side by side against
// the list display doing the same work:
// - a style change with the specimen shown, up to the repainted preview,
//   against one repaint of the list display's viewport (target: 3x);
// - one style change with a 1,000,000-row document list in the preview:
//   the preview's handling against the list display's own handling of the
//   same change (target: 2x; the copy is not made again);
// - one preview viewport painted at 1,000,000 rows against 1,000 rows
//   (target: 1.5x);
// - the break values of the preview over 10,000 groups against 100 groups
//   of as many rows, per row (target: 1.5x).
//
// Run with: quirel_grid_bench --benchmark_filter=ListEditor
#include "../../tests/table/GridTestList.h"
#include "../BenchRatio.h"

#include "document/QVListPreview.h"
#include "editors/QVEditor_Style.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Cadre.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVUndoManager.h"
#include "table/QVTablePair.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPainter>

#include <map>

namespace {

using A = QVStyleAttributes;

struct EditorWindow
{
    std::unique_ptr<QVDocument> window;

    EditorWindow(quint32 rows, bool specimen)
    {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = rows});
        opening.document->updateTableView(true);
        window = std::make_unique<QVDocument>(std::move(opening));
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        settle();
        window->qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(2, true, false, false);
        window->listEditorToggleList(specimen);
        settle();
    }
    QVDocument &doc() { return *window; }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

EditorWindow &editorWindow(quint32 rows, bool specimen)
{
    static std::map<std::pair<quint32, bool>, std::unique_ptr<EditorWindow>> windows;
    static const bool cleanup = [] {
        qAddPostRoutine([] { windows.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    std::unique_ptr<EditorWindow> &made = windows[{rows, specimen}];
    if (!made) {
        // The style editor panel, as the program makes it.
        QVEditor_Style::installFactory();
        made = std::make_unique<EditorWindow>(rows, specimen);
    }
    return *made;
}

// The table's viewport painted, as a repaint paints it.
qint64 paintViewport(const QVTableView &table)
{
    const QRectF visible = table.visibleRect();
    static QImage image;
    if (image.size() != visible.size().toSize())
        image = QImage(visible.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(-visible.topLeft());
    table.drawRect(painter, visible);
    painter.end();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// The list display's handling of a style change (QVDocument::reloadColumns).
void listDisplayStyleChange(QVDocument &doc)
{
    doc.dataSource().styleDidChange();
    doc.layout().buildTableViewColumns(doc.tableView(), doc.tableViewLocked());
    doc.layout().computeRowsHeight();
    doc.dataSource().reloadData();
    doc.tables().setLockedWidth(doc.layout().lockedWidth());
    doc.tables().reloadData();
}

void BM_ListEditorStyleChangeWithTheSpecimen(benchmark::State &state)
{
    EditorWindow &w = editorWindow(1000, true);
    QVDocument &doc = w.doc();
    QVListDocument &core = doc.listDocument();
    // The general look's pane of the style editor panel, whose height
    // stepper makes the change: the document changes, the panel and its
    // pane refresh and the preview follows.
    auto *panel = qobject_cast<QVEditor_Style *>(doc.listEditorStyleEditor());
    if (!panel) {
        state.SkipWithError("no style editor panel");
        return;
    }
    panel->loadEditor(0);
    auto *pane = dynamic_cast<QVEditor_Task_Pattern_Facette_Fond_Cadre *>(panel->editor());
    if (!pane) {
        state.SkipWithError("no general look pane");
        return;
    }
    double preview = 0, display = 0;
    int step = 1;
    for (auto _ : state) {
        const double ease = pane->textHeightText()->value();
        if (ease >= 5 || ease <= 0)
            step = ease >= 5 ? -1 : 1;
        QElapsedTimer timer;
        timer.start();
        pane->textHeightText()->stepBy(step);
        benchmark::DoNotOptimize(paintViewport(doc.listEditorTableView()));
        preview += seconds(timer);
        timer.restart();
        benchmark::DoNotOptimize(paintViewport(doc.tableView()));
        display += seconds(timer);
    }
    core.undoManager().removeAllActions();
    report(state, preview, display);
}
BENCHMARK(BM_ListEditorStyleChangeWithTheSpecimen)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_ListEditorStyleChangeAtAMillionRows(benchmark::State &state)
{
    EditorWindow &w = editorWindow(1000000, false);
    QVDocument &doc = w.doc();
    QVList &list = doc.listDocument().editableList();
    const QVList *copy = doc.listEditorList();
    double preview = 0, display = 0;
    qint64 ease = 0;
    for (auto _ : state) {
        ease = (ease + 1) % 6;
        // The same change, handled by each view on its own.
        list.setCurrentStyleAttribute(QString(A::kTextEase), ease);
        QElapsedTimer timer;
        timer.start();
        doc.listEditorUpdate();
        preview += seconds(timer);
        timer.restart();
        listDisplayStyleChange(doc);
        display += seconds(timer);
    }
    report(state, preview, display);
    // A style change alone keeps the copy, and both show as many rows.
    state.counters["copy_kept"] = doc.listEditorList() == copy ? 1 : 0;
    state.counters["same_rows"] =
        doc.listEditorTableView().numberOfRows() == doc.tableView().numberOfRows() ? 1 : 0;
}
BENCHMARK(BM_ListEditorStyleChangeAtAMillionRows)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ListEditorViewportAtAMillionRows(benchmark::State &state)
{
    EditorWindow &large = editorWindow(1000000, false);
    EditorWindow &small = editorWindow(1000, false);
    // The middle of each list.
    for (EditorWindow *w : {&large, &small}) {
        QVTableView &table = w->doc().listEditorTableView();
        table.scrollRowToVisible(table.numberOfRows() / 2);
    }
    double big = 0, little = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(paintViewport(large.doc().listEditorTableView()));
        big += seconds(timer);
        timer.restart();
        benchmark::DoNotOptimize(paintViewport(small.doc().listEditorTableView()));
        little += seconds(timer);
    }
    report(state, big, little);
}
BENCHMARK(BM_ListEditorViewportAtAMillionRows)->Iterations(50)->Unit(benchmark::kMillisecond);

// A list of `rows` rows in `groups` groups of a number with a sum and a
// title, broken by group.
std::shared_ptr<QVList> groupedList(quint32 rows, quint32 groups, bool runs)
{
    std::unique_ptr<QVListDocument> document =
        GridTest::makeDocument({.rows = rows, .cities = groups, .cityRuns = runs});
    return QVListPreview::copyOfList(document->list());
}

// Argument 0: each city's rows spread through the storage, so that a group
// of 20 rows reads 20 far-apart places where a group of 2,000 reads close
// ones; 1: each city's rows stored together, which leaves the groups' own
// cost alone in the ratio.
void BM_ListEditorBreakValuesPerRow(benchmark::State &state)
{
    const quint32 rows = 200000;
    const bool runs = state.range(0) != 0;
    static QVListPreview previews[2][2];
    QVListPreview &many = previews[runs][0];
    QVListPreview &few = previews[runs][1];
    if (!many.list()) {
        many.setList(groupedList(rows, 10000, runs));
        few.setList(groupedList(rows, 100, runs));
        for (QVListPreview *preview : {&many, &few}) {
            preview->adjustRelationsOrder();
            preview->updateRows(true);
        }
    }
    double manyGroups = 0, fewGroups = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        many.adjustBreaks();
        manyGroups += seconds(timer);
        timer.restart();
        few.adjustBreaks();
        fewGroups += seconds(timer);
    }
    // Per row: the two lists differ in their break rows.
    const double manyRows = many.list()->currentRows().numberOfItems();
    const double fewRows = few.list()->currentRows().numberOfItems();
    report(state, manyGroups / manyRows, fewGroups / fewRows);
    state.counters["rows_10000_groups"] = manyRows;
    state.counters["rows_100_groups"] = fewRows;
}
BENCHMARK(BM_ListEditorBreakValuesPerRow)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
