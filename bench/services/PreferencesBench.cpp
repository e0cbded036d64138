// The preferences panes and the template chooser at scale, each side by
// side with its reference in the same run (counters first_s, second_s and
// ratio; see BenchRatio.h):
//
// - the label page preview drawing 10,000 labels against a plain QPainter
//   pass framing the same rectangles;
// - a keystroke in the date pane's token field (typed, applied to the
//   selected format, the list redrawn) with 1,000 formats against 10;
// - the template chooser opened on 1,000 templates in 50 families against
//   10 templates in one, the folder scanned each time.
//
// Run with: quirel_preferences_bench (a Release build; see the README).
#include "services/QVBuiltInModels.h"
#include "services/QVDateTokenField.h"
#include "services/QVFormatView.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencesController.h"

#include "../BenchRatio.h"
#include "../BenchWindowMain.h"

#include "document/QVListDocument.h"
#include "model/QVFormats.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "values/QVDates.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    const QVFormatView::Layout layout = QVFormatView::layoutFormat(labelPage(100, 100), QSizeF(600, 800));
    QImage image(600, 800, QImage::Format_ARGB32_Premultiplied);
    double view = 0, plain = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        image.fill(Qt::white);
        timer.start();
        {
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

struct DatesWindow
{
    std::unique_ptr<QVPreferencesController> controller;
    QVPreferencePaneDates *pane = nullptr;
    explicit DatesWindow(int formats)
    {
        QVariantList entries;
        for (int i = 0; i < formats; ++i) {
            QVariantMap entry = QVDates::emptyDate();
            entry.insert(QString(QVDates::kFormatKey),
                         i % 2 ? QStringLiteral("%A %e %B %Y") : QStringLiteral("%d/%m/%Y"));
            entries.append(entry);
        }
        QVDates::sharedManager().saveDates(entries);
        std::vector<std::unique_ptr<QVPreferencePane>> panes;
        auto dates = std::make_unique<QVPreferencePaneDates>();
        pane = dates.get();
        panes.push_back(std::move(dates));
        controller = std::make_unique<QVPreferencesController>(std::move(panes));
        controller->showPreferencesWindow();
        QTest::qWaitForWindowExposed(controller->preferencesWindow());
        pane->selectRow(formats / 2);
        pane->dateTokenField()->setFocus();
    }
    // One key typed and applied (the format stored, the list redrawn).
    void keystroke(QChar c)
    {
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
        const QChar c = QChar(u'a' + (i++ % 20));
        timer.start();
        many.keystroke(c);
        large += seconds(timer);
        timer.start();
        few.keystroke(c);
        small += seconds(timer);
    }
    report(state, large, small);
    QVDates::sharedManager().saveDates(std::nullopt);
}
BENCHMARK(BM_DateKeystrokeThousandAgainstTen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

QByteArray templateBytes()
{
    QVListDocument document;
    return archivedDataWithList(document.list(), QVListArchiveKind::TemplateWithoutData);
}

void writeTemplates(const QString &folder, int families, int perFamily)
{
    const QByteArray bytes = templateBytes();
    for (int f = 0; f < families; ++f) {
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
    QVBuiltInModels::sharedManager().setFolderPath(QString());
    report(state, thousand, ten);
}
BENCHMARK(BM_ChooserThousandTemplatesAgainstTen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
