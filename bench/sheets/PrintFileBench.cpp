// A print of many pages into a PDF file, kept whole or not at all, side by
// side with the toolkit's engine writing the same pages straight into the
// file, in the same iterations:
//
// - BM_PrintIntoAFileKeptWhole: 500 pages of text and frames through
//   QVPrintFile (a hidden file beside the target, then the check that it is
//   whole from its header to its cross-reference table, the sync and the
//   rename through the program's checked writer), against the engine
//   writing the target itself, with no check. "ratio" is the kept-whole
//   print's time over the plain one's; "same_size" that both files hold as
//   many bytes.
#include "../BenchRatio.h"

#include "designs/QVPrintFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;

// The pages, painted as the sheets print them: lines of text and frames.
bool paintPages(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1 && !printer.newPage())
            return false;
        for (int line = 0; line < 40; ++line) {
            const QRectF row(200, 200 + line * 120, 4000, 100);
            painter.drawRect(row);
            painter.drawText(row, QStringLiteral("Page %1, ligne %2 : Anne Dupont, 12 rue des Lilas, Lyon")
                                      .arg(page)
                                      .arg(line));
        }
    }
    return painter.end();
}

qint64 sizeOf(const QString &path)
{
    return QFile(path).size();
}

void BM_PrintIntoAFileKeptWhole(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept.pdf"));
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    double keptSeconds = 0;
    double plainSeconds = 0;
    bool whole = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        QPrinter checked(QPrinter::HighResolution);
        checked.setOutputFormat(QPrinter::PdfFormat);
        checked.setOutputFileName(kept);
        timer.start();
        {
            QVPrintFile file(checked);
            const bool ended = file.ready() && paintPages(checked);
            whole = file.finish(ended) && whole;
        }
        keptSeconds += seconds(timer);

        QPrinter straight(QPrinter::HighResolution);
        straight.setOutputFormat(QPrinter::PdfFormat);
        straight.setOutputFileName(plain);
        timer.restart();
        paintPages(straight);
        plainSeconds += seconds(timer);
    }
    report(state, keptSeconds, plainSeconds);
    state.counters["same_size"] = sizeOf(kept) == sizeOf(plain) ? 1 : 0;
    state.counters["kept_whole"] = whole ? 1 : 0;
    state.counters["bytes"] = double(sizeOf(kept));
}
BENCHMARK(BM_PrintIntoAFileKeptWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
