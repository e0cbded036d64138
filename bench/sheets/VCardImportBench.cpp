// 80,000 cards made into a new list through the program's vCard sheet (the
// file opened as a document, the cards read behind the progress sheet, the
// sheet answered by script, the list built behind it, until the window
// shows the list; the save beside the file that follows is not timed), set
// against the same cards read and built by the core alone (first through
// the sheet, second the core). Both end with the same rows.
//
// Run with: quirel_sheets_bench --benchmark_filter=VCard
#include "../BenchRatio.h"

#include "app/QVDocumentController.h"
#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVProgressSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVList.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kCards = 80000;

struct CardsFile
{
    QTemporaryDir folder;
    QString path;

    CardsFile()
    {
        path = folder.filePath(QStringLiteral("Carnet.vcf"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray cards;
        for (int k = 0; k < kCards; ++k)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nom " + QByteArray::number(k) + ";Prénom;;;\r\nFN:Prénom Nom " +
                     QByteArray::number(k) + "\r\nEMAIL;TYPE=WORK:n" + QByteArray::number(k) +
                     "@travail.fr\r\nTEL;TYPE=CELL:06 " + QByteArray::number(k) + "\r\nORG:Société " +
                     QByteArray::number(k % 300) + "\r\nADR;TYPE=HOME:;;" + QByteArray::number(k % 90) +
                     " rue du Port;Nantes;;44000;France\r\nCATEGORIES:Amis,Travail\r\nEND:VCARD\r\n";
        file.write(cards);
    }
    static CardsFile &shared()
    {
        static CardsFile file;
        return file;
    }
};

// Through the sheet: seconds until the window shows the list; its rows.
double throughTheSheet(const QString &path, quint32 *rows)
{
    QFile::remove(QFileInfo(path).dir().filePath(QStringLiteral("Carnet.quirel")));
    QVScriptedSheetPresenter presenter;
    QVDocumentController controller;
    QElapsedTimer clock;
    qint64 shownNs = -1;
    bool ended = false;
    controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
        auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
        document->setSheetPresenter(&presenter);
        QObject::connect(document.get(), &QVDocument::importedListShown, [&] { shownNs = clock.nsecsElapsed(); });
        QObject::connect(document.get(), &QVDocument::importDidEnd, [&] { ended = true; });
        return document;
    });
    presenter.answerSheet(QLatin1String(QVVCardMappingSheet::kObjectName), int(QDialog::Accepted));
    clock.start();
    auto *document = dynamic_cast<QVDocument *>(controller.openDocument(path));
    presenter.deliverAnswers();
    while (document && !ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    *rows = document ? document->listDocument().list().numberOfRecordedRows() : 0;
    while (!controller.documents().empty())
        controller.removeDocument(controller.documents().front().get());
    QCoreApplication::processEvents();
    return double(shownNs) / 1e9;
}

// The core alone: the file read, the cards read once under the stored
// treatments, the list built.
double inTheCore(const QString &path, quint32 *rows)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<QByteArray> data = QVFileParser::readFileData(path);
    QVFileParserVCF parser(*data, QStringLiteral("QVVCFFormat"), path);
    data.reset();
    QVVCardMappingOptions options = QVVCardMappingOptions::remembered();
    options.setTreatmentsBeforeLoad(parser);
    parser.load();
    options.readCards(parser);
    const std::unique_ptr<QVList> list = options.buildList(parser);
    const double elapsed = seconds(clock);
    *rows = list ? list->numberOfRecordedRows() : 0;
    return elapsed;
}

void BM_VCardImportThroughTheSheet(benchmark::State &state)
{
    const QString path = CardsFile::shared().path;
    double sheet = 0, core = 0;
    quint32 sheetRows = 0, coreRows = 0;
    for (auto _ : state) {
        sheet += throughTheSheet(path, &sheetRows);
        core += inTheCore(path, &coreRows);
    }
    report(state, sheet, core);
    state.counters["rows"] = sheetRows;
    state.counters["same_rows"] = sheetRows == quint32(kCards) && coreRows == quint32(kCards) ? 1 : 0;
}
BENCHMARK(BM_VCardImportThroughTheSheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
