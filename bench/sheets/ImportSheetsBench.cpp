// Import and export through the program's sheets, side by side with what
// they stand on, in one run:
//
// - BM_OpenThroughSheet: a 1,000,000-row, 8-column delimited file opened as
//   a document, the mapping sheet answered by script, until the list is
//   shown; the save beside the file that follows is timed apart
//   (save_after_shown_ms); BM_CoreImport (and BM_CoreImportReleasing, the
//   variant the program's path uses): the core's import alone (read,
//   index, build the list); BM_Sqlite3Import: sqlite3's
//   ".import" of the same file into a table, as a process. Each checks the
//   rows it ended with.
// - BM_SheetPreviewOfLargeFile: the mapping sheet with its preview over the
//   60 MB file; BM_SheetPreviewOfHead: the same sheet over a file of its
//   first 1,000 lines; BM_SheetShownOverLargeFile: the sheet shown and
//   painted; BM_PreviewRowsOfLargeFile: the preview's rows without the
//   sheet's widgets; BM_ParseFirstLines: the first 1,000 lines read and
//   split. The preview never reads the whole file, so they stay close.
// - BM_ExportHTML / BM_ExportDelimitedText: 100,000 rows written as an HTML
//   page and as delimited text.
//
// Run with: quirel_sheets_bench (offscreen by default)
#include "app/QVDocumentController.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVFileParser.h"
#include "io/QVHTMLExport.h"
#include "io/QVImportBuilder.h"
#include "io/QVTextImportOptions.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVList.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

constexpr int kImportSheetsRows = 1000000;
constexpr int kPreviewLines = 1000;

struct Files
{
    QTemporaryDir folder;
    QString large;   // 1,000,000 rows and a titles line
    QString head;    // its first 1,000 lines
    QString sqlite3; // empty when it is not installed

    Files()
    {
        large = folder.filePath(QStringLiteral("large.csv"));
        head = folder.filePath(QStringLiteral("head.csv"));
        QFile file(large);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk = "Nom;Ville;Code;Montant;Quantite;Jour;Note;Remarque\n";
        for (int r = 0; r < kImportSheetsRows; ++r) {
            chunk += "Client " + QByteArray::number(r) + ";Ville " + QByteArray::number(r % 97) + ";C" +
                     QByteArray::number(r % 10007) + ';' + QByteArray::number(r % 100000) + '.' +
                     QByteArray::number(r % 100) + ';' + QByteArray::number(r % 1000) + ';' +
                     QByteArray::number(1 + r % 28) + '/' + QByteArray::number(1 + r % 12) + '/' +
                     QByteArray::number(1990 + r % 30) + ';' + QByteArray::number(r % 5) +
                     ";texte libre de la ligne\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        file.close();
        const auto first = QVTextImportOptions::readHead(large, kPreviewLines);
        QFile headFile(head);
        headFile.open(QIODevice::WriteOnly);
        headFile.write(first->bytes);
        sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    }
    static Files &shared()
    {
        static Files files;
        return files;
    }
};

QString documentBeside(const QString &path)
{
    return QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".quirel"));
}

void BM_OpenThroughSheet(benchmark::State &state)
{
    Files &files = Files::shared();
    quint32 rows = 0;
    double saveMs = 0;
    bool saved = true;
    for (auto _ : state) {
        QFile::remove(documentBeside(files.large));
        QVScriptedSheetPresenter presenter;
        QVDocumentController controller;
        QElapsedTimer clock;
        qint64 shownNs = -1;
        qint64 endedNs = -1;
        controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
            document->setSheetPresenter(&presenter);
            QObject::connect(document.get(), &QVDocument::importedListShown,
                             [&] { shownNs = clock.nsecsElapsed(); });
            QObject::connect(document.get(), &QVDocument::importDidEnd,
                             [&] { endedNs = clock.nsecsElapsed(); });
            return document;
        });
        presenter.answerSheet(QLatin1String(QVTextMappingSheet::kObjectName), int(QDialog::Accepted));
        clock.start();
        auto *document = dynamic_cast<QVDocument *>(controller.openDocument(files.large));
        presenter.deliverAnswers();
        if (document && document->progressSheet())
            document->progressSheet()->waitForEnd();
        while (document && endedNs < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Timed until the window shows the list; the save that follows apart.
        state.SetIterationTime(double(shownNs) / 1e9);
        saveMs += double(endedNs - shownNs) / 1e6;
        rows = document ? document->listDocument().list().numberOfDisplayedRows() : 0;
        saved = saved && document && QFileInfo::exists(document->filePath()) && !document->isDocumentEdited();
        while (!controller.documents().empty())
            controller.removeDocument(controller.documents().front().get());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["same_rows"] = rows == quint32(kImportSheetsRows) ? 1 : 0;
    state.counters["saved"] = saved ? 1 : 0;
    state.counters["save_after_shown_ms"] = saveMs / double(state.iterations());
}
BENCHMARK(BM_OpenThroughSheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The core's import alone: the file read and indexed, its fields guessed
// and typed, the list built. `releasing`: the file's bytes go before the
// indexes are built, as when the program opens a file.
void coreImport(benchmark::State &state, bool releasing)
{
    Files &files = Files::shared();
    quint32 rows = 0;
    for (auto _ : state) {
        std::optional<QByteArray> data = QVFileParser::readFileData(files.large);
        auto parser = std::make_unique<QVFileParser>(*data, QStringLiteral("QVCSVFormat"));
        data.reset();
        parser->load();
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(*parser);
        options.buildFieldsFor(*parser);
        const std::unique_ptr<QVList> list =
            releasing ? QVImportBuilder::makeListFromFileParser(std::move(parser), options.mapping)
                      : QVImportBuilder::makeListFromFileParser(*parser, options.mapping);
        rows = list ? list->numberOfRecordedRows() : 0;
    }
    state.counters["rows"] = rows;
    state.counters["same_rows"] = rows == quint32(kImportSheetsRows) ? 1 : 0;
}

void BM_CoreImport(benchmark::State &state)
{
    coreImport(state, false);
}
BENCHMARK(BM_CoreImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CoreImportReleasing(benchmark::State &state)
{
    coreImport(state, true);
}
BENCHMARK(BM_CoreImportReleasing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Sqlite3Import(benchmark::State &state)
{
    Files &files = Files::shared();
    if (files.sqlite3.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(files.sqlite3, {QStringLiteral(":memory:")});
        process.write(QStringLiteral(".mode csv\n.separator ;\n.import '%1' t\nselect count(*) from t;\n")
                          .arg(files.large)
                          .toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(-1);
        rows = process.readAllStandardOutput().trimmed().toLongLong();
    }
    state.counters["rows"] = double(rows);
    state.counters["same_rows"] = rows == kImportSheetsRows ? 1 : 0;
}
BENCHMARK(BM_Sqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The head of a file read and indexed, as the sheet's preview reads it.
std::unique_ptr<QVFileParser> headParser(const QString &path)
{
    const auto head = QVTextImportOptions::readHead(path, kPreviewLines);
    auto parser = std::make_unique<QVFileParser>(head->bytes, QStringLiteral("QVCSVFormat"), path);
    parser->load();
    return parser;
}

// The sheet over a file: its head read and indexed, the fields typed and the
// preview filled.
void sheetOver(benchmark::State &state, const QString &path)
{
    int previewRows = 0;
    for (auto _ : state) {
        QVTextMappingSheet sheet(headParser(path), QFileInfo(path).fileName(), nullptr);
        previewRows = sheet.previewModel().rowCount();
    }
    state.counters["preview_rows"] = previewRows;
}

void BM_SheetPreviewOfLargeFile(benchmark::State &state)
{
    sheetOver(state, Files::shared().large);
}
BENCHMARK(BM_SheetPreviewOfLargeFile)->Unit(benchmark::kMillisecond);

// The same sheet shown and painted: from opening the file to its preview
// on the screen.
void BM_SheetShownOverLargeFile(benchmark::State &state)
{
    const QString path = Files::shared().large;
    int previewRows = 0;
    for (auto _ : state) {
        QVTextMappingSheet sheet(headParser(path), QFileInfo(path).fileName(), nullptr);
        sheet.show();
        sheet.repaint();
        previewRows = sheet.previewModel().rowCount();
        state.PauseTiming();
        sheet.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["preview_rows"] = previewRows;
}
BENCHMARK(BM_SheetShownOverLargeFile)->Unit(benchmark::kMillisecond);

// The preview alone, without the sheet's widgets: the head read and
// indexed, the guesses, the fields typed and the previewed rows read and
// marked.
void BM_PreviewRowsOfLargeFile(benchmark::State &state)
{
    const QString path = Files::shared().large;
    int previewRows = 0;
    for (auto _ : state) {
        const std::unique_ptr<QVFileParser> parser = headParser(path);
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(*parser);
        options.buildFieldsFor(*parser);
        const QVTextPreviewModel::Contents contents =
            QVTextPreviewModel::contentsOf(*parser, options, nullptr, QVTextMappingSheet::kPreviewRows);
        previewRows = int(contents.rows.size());
    }
    state.counters["preview_rows"] = previewRows;
}
BENCHMARK(BM_PreviewRowsOfLargeFile)->Unit(benchmark::kMillisecond);

void BM_SheetPreviewOfHead(benchmark::State &state)
{
    sheetOver(state, Files::shared().head);
}
BENCHMARK(BM_SheetPreviewOfHead)->Unit(benchmark::kMillisecond);

void BM_ParseFirstLines(benchmark::State &state)
{
    Files &files = Files::shared();
    qint64 fields = 0;
    for (auto _ : state) {
        QFile file(files.head);
        file.open(QIODevice::ReadOnly);
        QVFileParser parser(file.readAll(), QStringLiteral("QVCSVFormat"));
        parser.load();
        fields = 0;
        QStringList line;
        for (quint32 l = 0; l < parser.lineCount(); ++l) {
            parser.fieldsAtLine(l, line);
            fields += line.size();
        }
    }
    state.counters["fields"] = double(fields);
}
BENCHMARK(BM_ParseFirstLines)->Unit(benchmark::kMillisecond);

// The mapping sheet over the 1,000,000-line file, as it is up: the file read
// and indexed, the number format and date order guessed, each field typed
// and the preview read. Side by side in each iteration (in turns first):
// the fields typed from the first 200 data lines, as they were, and from
// every line, as they are; both type the file alike ("same_types"). The
// sheet's widgets, alike on both sides, are left out of the ratio
// (every_line_s / first_lines_s) and timed apart, with the real sheet
// (sheet_s: the file read and the sheet made, widgets and all).
namespace {

// The former typing, on the first 200 data lines.
bool formerCode(const QString &text)
{
    const QStringView digits = QStringView(text).trimmed();
    return digits.size() >= 2 && digits.front() == u'0' &&
           std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void typeFromFirstLines(QVTextImportOptions &options, const QVFileParser &parser)
{
    QVImportMapping &mapping = options.mapping;
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(mapping.lineStart() - 1));
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 end = std::min(parser.lineCount(), first + 200);
    QList<QVImportMapping::Field> &fields = mapping.fields();
    std::vector<std::vector<QString>> samples(size_t(fields.size()));
    QStringList line;
    for (quint32 l = first; l < end; ++l) {
        parser.fieldsAtLine(l, line);
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const qint32 index = fields[f].fieldIndex;
            if (index >= 0 && index < line.size() && !line[index].isEmpty())
                samples[size_t(f)].push_back(line[index]);
        }
    }
    const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
    const auto readsAsNumber = [&](const QString &text) {
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }) &&
            plain.read(text.toLatin1()))
            return true;
        return mapping.fieldReadsAsType(text, QVColumn::Number);
    };
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const std::vector<QString> &texts = samples[size_t(f)];
        const bool any = !texts.empty() && std::none_of(texts.cbegin(), texts.cend(), formerCode);
        const bool numbers = any && std::all_of(texts.cbegin(), texts.cend(), readsAsNumber);
        const bool dates = any && !numbers &&
                           std::all_of(texts.cbegin(), texts.cend(),
                                       [&](const QString &text) { return mapping.fieldIsDateSample(text); });
        fields[f].type = numbers ? QVColumn::Number : dates ? QVColumn::Date : QVColumn::Text;
    }
}

// What the sheet does before its widgets; the types it gave.
QList<quint32> sheetWork(const QString &path, bool everyLine)
{
    std::optional<QByteArray> data = QVFileParser::readFileData(path);
    auto parser = std::make_unique<QVFileParser>(*data, QStringLiteral("QVCSVFormat"), path);
    data.reset();
    parser->load();
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(*parser);
    if (everyLine)
        options.buildFieldsFor(*parser);
    else
        typeFromFirstLines(options, *parser);
    const QVTextPreviewModel::Contents contents =
        QVTextPreviewModel::contentsOf(*parser, options, nullptr, QVTextMappingSheet::kPreviewRows);
    benchmark::DoNotOptimize(contents.rows.size());
    QList<quint32> types;
    for (const QVImportMapping::Field &field : options.mapping.fields())
        types.append(field.type);
    return types;
}

} // namespace

void BM_MappingSheetTypesEveryLine(benchmark::State &state)
{
    const QString path = Files::shared().large;
    double firstLines = 0, everyLine = 0, sheet = 0;
    bool same = true;
    int turn = 0;
    for (auto _ : state) {
        QList<quint32> former, now;
        QElapsedTimer timer;
        for (int side = 0; side < 2; ++side) {
            const bool every = (side + turn) % 2 == 1;
            timer.start();
            (every ? now : former) = sheetWork(path, every);
            (every ? everyLine : firstLines) += double(timer.nsecsElapsed()) / 1e9;
        }
        ++turn;
        same = same && former == now;
        timer.start();
        {
            std::optional<QByteArray> data = QVFileParser::readFileData(path);
            auto parser = std::make_unique<QVFileParser>(*data, QStringLiteral("QVCSVFormat"), path);
            data.reset();
            parser->load();
            QVTextMappingSheet up(std::move(parser), QFileInfo(path).fileName(), nullptr);
            benchmark::DoNotOptimize(up.previewModel().rowCount());
            sheet += double(timer.nsecsElapsed()) / 1e9;
        }
    }
    const double n = double(state.iterations());
    state.counters["first_lines_s"] = firstLines / n;
    state.counters["every_line_s"] = everyLine / n;
    state.counters["ratio"] = everyLine / firstLines;
    state.counters["sheet_s"] = sheet / n;
    state.counters["same_types"] = same ? 1 : 0;
}
BENCHMARK(BM_MappingSheetTypesEveryLine)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// 100,000 rows of the large file, made a list once.
const QVList &exportedList()
{
    static const std::unique_ptr<QVList> list = [] {
        const auto head = QVTextImportOptions::readHead(Files::shared().large, 100000);
        QVFileParser parser(head->bytes, QStringLiteral("QVCSVFormat"));
        parser.load();
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.buildFieldsFor(parser);
        return QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    }();
    return *list;
}

qint64 countLines(const QString &path, const QByteArray &marker)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().count(marker);
}

void BM_ExportHTML(benchmark::State &state)
{
    const QVList &list = exportedList();
    const QString path = Files::shared().folder.filePath(QStringLiteral("export.html"));
    for (auto _ : state)
        QVHTMLExport::writeList(list, path, {});
    const qint64 rows = countLines(path, "<tr>") - 1; // the titles
    state.counters["rows"] = double(rows);
    state.counters["same_rows"] = rows == qint64(list.numberOfDisplayedRows()) ? 1 : 0;
}
BENCHMARK(BM_ExportHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportDelimitedText(benchmark::State &state)
{
    const QVList &list = exportedList();
    const QString path = Files::shared().folder.filePath(QStringLiteral("export.txt"));
    QVDelimitedTextExport::Options options;
    options.header = true;
    options.encoding = QVDelimitedTextExport::UTF8;
    for (auto _ : state)
        QVDelimitedTextExport::writeList(list, path, options);
    const qint64 rows = countLines(path, "\n"); // the titles, no end after the last
    state.counters["rows"] = double(rows);
    state.counters["same_rows"] = rows == qint64(list.numberOfDisplayedRows()) ? 1 : 0;
}
BENCHMARK(BM_ExportDelimitedText)->Unit(benchmark::kMillisecond)->UseRealTime();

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
