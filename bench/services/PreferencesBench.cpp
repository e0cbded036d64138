// The preferences panes and the template chooser at scale, each side by
// side with its reference in the same run (counters first_s, second_s and
// ratio; see BenchRatio.h):
//
// - the label page preview drawing 10,000 labels against a plain QPainter
//   pass framing the same rectangles;
// - a keystroke in the date pane's token field (typed, applied to the
//   selected format, the list redrawn) with 1,000 formats against 10;
// - the template chooser opened on 1,000 templates in 50 families against
//   10 templates in one, the folder scanned each time;
// - a 1,000,000-row list saved as a template without its rows against a
//   one-row list of the same columns;
// - Select on a 1,000,000-row template with its rows (the template read
//   and its list given to a new document) against opening that template
//   file as a document.
//
// Run with: quirel_preferences_bench (a Release build; see the README).
#include "services/QVBuiltInModels.h"
#include "services/QVModel.h"
#include "services/QVDateTokenField.h"
#include "services/QVFormatView.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencesController.h"

#include "../BenchRatio.h"
#include "../BenchWindowMain.h"

#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "table/GridTestList.h"
#include "model/QVFormats.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "values/QVDates.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The sizes are chosen so that a 100 by 100 grid fits the page: 100 × 5.5 + 99 × 0.4 = 589.6 of
// 600 across, and 100 × 7.5 + 99 × 0.4 = 789.6 of 800 down. More columns or rows need smaller
// labels.
QVariantMap labelPage(int columns, int rows)
{
    return {{QString(QVFormats::kPageSizeHKey), 600.0},
            {QString(QVFormats::kPageSizeVKey), 800.0},
            {QString(QVFormats::kLabelSizeHKey), 5.5},
            {QString(QVFormats::kLabelSizeVKey), 7.5},
            {QString(QVFormats::kSpaceSizeHKey), 0.4},
            {QString(QVFormats::kSpaceSizeVKey), 0.4},
            {QString(QVFormats::kLabelNumberKey), columns * rows},
            {QString(QVFormats::kLabelNumberHKey), columns},
            {QString(QVFormats::kLabelNumberVKey), rows},
            {QString(QVFormats::kLabelFormKey), int(QVFormats::kFormRectangle)}};
}

void BM_FormatViewAgainstPlainPainter(benchmark::State &state)
{
    // Laid out once, before the loop, so that the timings cover drawing alone and both sides draw
    // the very same rectangles.
    const QVFormatView::Layout layout = QVFormatView::layoutFormat(labelPage(100, 100), QSizeF(600, 800));
    QImage image(600, 800, QImage::Format_ARGB32_Premultiplied);
    double view = 0, plain = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        image.fill(Qt::white);
        timer.start();
        {
            // The painter lives in its own block so that it has finished with the image before the
            // timer is read and before the next fill. The fills stay outside the timed part.
            QPainter painter(&image);
            QVFormatView::drawFormat(painter, layout.page, layout.labels, QVFormats::kFormRectangle,
                                     Qt::blue);
        }
        view += seconds(timer);
        image.fill(Qt::white);
        timer.start();
        {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1));
            // A pen 1 wide is centred on its path, so the inset of half a unit keeps the whole
            // page frame inside the page rectangle.
            painter.drawRect(layout.page.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setPen(QPen(Qt::blue, 1));
            for (const QRectF &r : layout.labels)
                painter.drawRect(r);
        }
        plain += seconds(timer);
    }
    state.counters["labels"] = double(layout.labels.size());
    report(state, view, plain);
}
BENCHMARK(BM_FormatViewAgainstPlainPainter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A preferences window holding just the dates pane, over a chosen number of formats. The formats
// go to the shared date manager before the pane is made, and the window must be shown before a row
// is selected and the field takes the focus.
struct DatesWindow
{
    std::unique_ptr<QVPreferencesController> controller;
    QVPreferencePaneDates *pane = nullptr;
    explicit DatesWindow(int formats)
    {
        QVariantList entries;
        for (int i = 0; i < formats; ++i) {
            QVariantMap entry = QVDates::emptyDate();
            // Odd entries get the long format and even ones the short, so neighbouring rows of the
            // list differ.
            entry.insert(QString(QVDates::kFormatKey),
                         i % 2 ? QStringLiteral("%A %e %B %Y") : QStringLiteral("%d/%m/%Y"));
            entries.append(entry);
        }
        QVDates::sharedManager().saveDates(entries);
        std::vector<std::unique_ptr<QVPreferencePane>> panes;
        auto dates = std::make_unique<QVPreferencePaneDates>();
        // The plain pointer is taken before the pane is moved into the vector, since the unique
        // pointer is empty afterwards. It does not own the pane, which goes with the vector to the
        // controller.
        pane = dates.get();
        panes.push_back(std::move(dates));
        controller = std::make_unique<QVPreferencesController>(std::move(panes));
        controller->showPreferencesWindow();
        // A window that does not show is only reported on stderr; the set-up goes on and the
        // benchmark still runs.
        if (!QTest::qWaitForWindowExposed(controller->preferencesWindow()))
            std::fprintf(stderr, "PreferencesBench: the preferences window was not shown\n");
        // The middle row: 500 of 1,000 formats, or 5 of 10.
        pane->selectRow(formats / 2);
        pane->dateTokenField()->setFocus();
    }
    // One key typed and applied (the format stored, the list redrawn).
    void keystroke(QChar c)
    {
        // The key goes straight to the field. Posted events are then delivered and the event loop
        // run once, so that deferred work falls within the caller's timing, and repaint() draws
        // the list at once where update() would leave it for later.
        QTest::keyClick(pane->dateTokenField(), c.toLatin1());
        QCoreApplication::sendPostedEvents();
        QTest::qWait(0);
        pane->tableView()->viewport()->repaint();
    }
};

void BM_DateKeystrokeThousandAgainstTen(benchmark::State &state)
{
    DatesWindow few(10);
    DatesWindow many(1000);
    double large = 0, small = 0;
    QElapsedTimer timer;
    int i = 0;
    for (auto _ : state) {
        // Runs through the letters a to t and starts again at the 21st step. Both windows get the
        // same letter in a given step.
        const QChar c = QChar(u'a' + (i++ % 20));
        timer.start();
        many.keystroke(c);
        large += seconds(timer);
        timer.start();
        few.keystroke(c);
        small += seconds(timer);
    }
    report(state, large, small);
    // The date manager is shared and outlives this function, so the formats saved for the measure
    // are replaced once it is over.
    QVDates::sharedManager().saveDates(std::nullopt);
}
BENCHMARK(BM_DateKeystrokeThousandAgainstTen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// The archive of a new document's list, made without its data. One copy of these bytes serves for
// all the files of a folder tree.
QByteArray templateBytes()
{
    QVListDocument document;
    return archivedDataWithList(document.list(), QVListArchiveKind::TemplateWithoutData);
}

void writeTemplates(const QString &folder, int families, int perFamily)
{
    const QByteArray bytes = templateBytes();
    for (int f = 0; f < families; ++f) {
        // A single family is written straight into the folder, while several get a subfolder each:
        // 50 families of 20 make "Famille 0" to "Famille 49" and 1,000 files.
        const QString family = families == 1 ? folder : folder + QStringLiteral("/Famille %1").arg(f);
        QDir().mkpath(family);
        for (int t = 0; t < perFamily; ++t) {
            QFile file(family + QStringLiteral("/Modèle %1.quirelmodel").arg(t));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }
}

void BM_ChooserThousandTemplatesAgainstTen(benchmark::State &state)
{
    QTemporaryDir large, small;
    writeTemplates(large.path(), 50, 20);
    writeTemplates(small.path(), 1, 10);
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QVScriptedSheetPresenter presenter;
    double thousand = 0, ten = 0;
    QElapsedTimer timer;
    // Loading the models is part of the timed call, so each opening pays for the scan of its
    // folder. The chooser is deleted in the same call, which keeps windows from piling up over the
    // iterations and counts their removal on both sides.
    const auto open = [&](const QString &folder) {
        QVBuiltInModels::sharedManager().setFolderPath(folder);
        QVBuiltInModels::sharedManager().loadModels();
        auto *chooser =
            QVModelSelectionWindow::showModelSelectionWindowInDelegate(&parent, presenter, nullptr);
        benchmark::DoNotOptimize(chooser);
        delete chooser;
    };
    for (auto _ : state) {
        timer.start();
        open(large.path());
        thousand += seconds(timer);
        timer.start();
        open(small.path());
        ten += seconds(timer);
    }
    // The temporary folders are removed when this function ends, so the shared manager must no
    // longer point into them.
    QVBuiltInModels::sharedManager().setFolderPath(QString());
    report(state, thousand, ten);
}
BENCHMARK(BM_ChooserThousandTemplatesAgainstTen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// --- templates of a large list

void BM_TemplateWithoutRowsMillionAgainstOne(benchmark::State &state)
{
    // Both lists are built before the loop, so making the million rows is not counted.
    const auto large = GridTest::makeDocument({.rows = 1000000});
    const auto small = GridTest::makeDocument({.rows = 1});
    QTemporaryDir folder;
    const QString largePath = folder.filePath(QStringLiteral("Grande.quirelmodel"));
    const QString smallPath = folder.filePath(QStringLiteral("Petite.quirelmodel"));
    double million = 0, one = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        // Each iteration saves to the same two paths, so the sizes read after the loop are those
        // of the last save. Errors are checked only when both timings are taken.
        const QVError largeError = large->saveAsModel(largePath, {});
        million += seconds(timer);
        timer.start();
        const QVError smallError = small->saveAsModel(smallPath, {});
        one += seconds(timer);
        if (!largeError.isNull() || !smallError.isNull())
            state.SkipWithError("the template was not written");
    }
    // Both files hold the same columns and no rows.
    state.counters["bytes_large"] = double(QFileInfo(largePath).size());
    state.counters["bytes_small"] = double(QFileInfo(smallPath).size());
    report(state, million, one);
}
BENCHMARK(BM_TemplateWithoutRowsMillionAgainstOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TemplateSelectMillionRowsAgainstOpen(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("Clients.quirelmodel");
    const QString path = folder.filePath(name);
    {
        // The source document ends with this block, so its million rows are no longer held in
        // memory while the two sides are timed.
        const auto source = GridTest::makeDocument({.rows = 1000000});
        QVListDocument::ModelOptions options;
        options.keepRows = true;
        if (!source->saveAsModel(path, options).isNull()) {
            state.SkipWithError("the template was not written");
            return;
        }
    }
    // The model is given a bare file name and marked as built in, so the shared manager has to
    // know the folder before the model is loaded.
    QVBuiltInModels::sharedManager().setFolderPath(folder.path());
    QVModel model;
    model.setModelName(name);
    model.setModelWorkingFlags(QVModel::kBuiltIn);
    double select = 0, open = 0;
    quint32 selectedRows = 0, openedRows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        {
            // What Select does: a fresh copy of the template, given to the
            // new document with its rows.
            QVListDocument document;
            // The model's data is loaded anew in each iteration, inside the timing, to match the
            // other side, which reads the file each time. The document also ends before the timer
            // is read, on both sides, so freeing the rows is counted in each.
            document.adoptModelList(model.loadDataOriginal(), true);
            selectedRows = document.list().numberOfRecordedRows();
        }
        select += seconds(timer);
        timer.start();
        {
            QVListDocument document(QVDocumentFiles::readFile(path));
            openedRows = document.list().numberOfRecordedRows();
        }
        open += seconds(timer);
    }
    QVBuiltInModels::sharedManager().setFolderPath(QString());
    // A side that lost its rows would look fast and spoil the ratio, so the counts of the last
    // iteration must both be exactly 1,000,000. They start at 0, so a side that never ran fails
    // too.
    if (selectedRows != 1000000 || openedRows != 1000000)
        state.SkipWithError("both sides must hold the million rows");
    report(state, select, open);
}
// The number of iterations is fixed because each one reads the million rows twice, once per side.
BENCHMARK(BM_TemplateSelectMillionRowsAgainstOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
