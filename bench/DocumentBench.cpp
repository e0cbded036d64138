// The document's file and edits at scale, each side by side with the bare
// work it stands on, in one run: a list of 1,000,000 rows (a key in groups
// of about 25, an amount with a sum, a date, a running sum of the amount),
// sorted by key with a subtotal row after every group.
//
// - Opening (reading the file, then the document's rows: formula order,
//   sort, formulas, totals, breaks) against reading the archive alone:
//   target within 1.5x.
// - Saving (through a QSaveFile) against writing the archive alone onto a
//   plain file: target within 1.3x.
// - Committing one cell of the amount (its total, its subtotal and the
//   running sum below it recomputed) against a full rebuild of the
//   displayed rows: target under 5%.
//
// Each pair reports `ratio` (first side over second) and checks that both
// sides did the same work.
#include "BenchRatio.h"
#include "tests/document/DocumentFixtures.h"

#include "document/QVDocumentFiles.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr quint32 kDocumentRows = 1000000;

struct Scale
{
    Language english{QStringLiteral("English")};
    QTemporaryDir dir;
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(kDocumentRows);
    std::unique_ptr<QVListDocument> doc;
    QString file;

    Scale()
    {
        doc = std::make_unique<QVListDocument>(made.list);
        doc->updateTableView(true);
        file = dir.filePath(QStringLiteral("Million.quirel"));
        doc->saveToFile(file);
    }
};

Scale &scale()
{
    static Scale s;
    return s;
}

void BM_OpenDocumentVsReadArchive(benchmark::State &state)
{
    Scale &s = scale();
    double open = 0, read = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QVListDocument opened(QVDocumentFiles::readFile(s.file));
        open += seconds(timer);

        timer.restart();
        QFile file(s.file);
        file.open(QIODevice::ReadOnly);
        const std::shared_ptr<QVList> alone = listWithArchivedData(file.readAll());
        read += seconds(timer);

        if (!alone || opened.list().numberOfRecordedRows() != alone->numberOfRecordedRows() ||
            opened.list().currentRows().numberOfItems() != s.doc->list().currentRows().numberOfItems()) {
            state.SkipWithError("the two sides read different lists");
            return;
        }
    }
    state.counters["displayed_rows"] = double(s.doc->list().currentRows().numberOfItems());
    report(state, open, read);
}
BENCHMARK(BM_OpenDocumentVsReadArchive)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentVsWriteArchive(benchmark::State &state)
{
    Scale &s = scale();
    const QString saved = s.dir.filePath(QStringLiteral("Saved.quirel"));
    const QString plain = s.dir.filePath(QStringLiteral("Plain.quirel"));
    double save = 0, write = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QVError error = s.doc->saveToFile(saved);
        save += seconds(timer);

        timer.restart();
        QFile file(plain);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const bool written = writeArchivedList(s.doc->list(), &file);
        file.close();
        write += seconds(timer);

        if (!error.isNull() || !written || QFileInfo(saved).size() != QFileInfo(plain).size()) {
            state.SkipWithError("the two sides wrote different files");
            return;
        }
    }
    state.counters["MB"] = double(QFileInfo(saved).size()) / 1e6;
    report(state, save, write);
}
BENCHMARK(BM_SaveDocumentVsWriteArchive)->Iterations(3)->Unit(benchmark::kMillisecond);

// Arg: where the cell is, in tenths of the displayed rows (the running sum
// below it is what the commit must recompute).
void BM_CommitCellVsRebuildRows(benchmark::State &state)
{
    Scale &s = scale();
    QVListDocument &doc = *s.doc;
    QVList &list = doc.editableList();
    const quint32 amount = visibleIndex(list, s.made.amount);
    quint32 row = quint32(double(list.currentRows().numberOfItems()) * double(state.range(0)) / 10.0);
    while (list.currentRows().intAtLocation(row) < 0)
        ++row;
    double commit = 0, rebuild = 0;
    double value = 1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool committed = doc.commitCellValue(row, amount, value += 1);
        commit += seconds(timer);
        doc.undoManager().closeImplicitGroup();
        const QVariant total = s.made.running->total();

        timer.restart();
        doc.updateTableViewRows(true);
        rebuild += seconds(timer);

        // The commit left what a full rebuild gives.
        if (!committed || s.made.running->total() != total) {
            state.SkipWithError("the commit and the rebuild disagree");
            return;
        }
    }
    doc.undoManager().removeAllActions();
    state.counters["row"] = row;
    report(state, commit, rebuild);
}
BENCHMARK(BM_CommitCellVsRebuildRows)->Arg(0)->Arg(5)->Arg(9)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
