// The mapping sheet of a 1,000,000-line ";" file, from the file's name to
// the sheet on the screen, as the window brings it up: the whole file read
// and indexed, the number format and date order guessed, each field typed,
// the preview read, the sheet made, shown and painted.
//
// The same source builds against an earlier version of the program, so that
// two builds can take turns over the same file in one session and their
// times be set side by side:
//   quirel_sheets_bench --benchmark_filter=BM_MappingSheetUp
#include "io/QVFileParser.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVColumn.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

constexpr int kMappingSheetLines = 1000000;

// Names, towns, a code, amounts with a decimal point, counts, days, a
// telephone number and a free text: a field of each kind the sheet guesses.
QString mappingSheetFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString large = folder.filePath(QStringLiteral("clients.csv"));
        QFile file(large);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        QByteArray chunk = "Nom;Ville;Code;Montant;Quantite;Jour;Telephone;Remarque\n";
        for (int r = 0; r < kMappingSheetLines; ++r) {
            const QByteArray pair = QByteArray::number(10 + r % 90);
            chunk += "Client " + QByteArray::number(r) + ";Ville " + QByteArray::number(r % 97) + ";C" +
                     QByteArray::number(r % 10007) + ';' + QByteArray::number(r % 100000) + '.' +
                     QByteArray::number(r % 100) + ';' + QByteArray::number(r % 1000) + ';' +
                     QByteArray::number(1 + r % 28) + '/' + QByteArray::number(1 + r % 12) + '/' +
                     QByteArray::number(1990 + r % 30) + ";0" + QByteArray::number(1 + r % 9) + ' ' + pair +
                     ' ' + pair + ' ' + pair + ' ' + pair + ";texte libre de la ligne\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        return large;
    }();
    return path;
}

void BM_MappingSheetUp(benchmark::State &state)
{
    const QString path = mappingSheetFile();
    // Every build finds the file cached: it was read once before.
    benchmark::DoNotOptimize(QVFileParser::readFileData(path));
    int previewRows = 0, texts = 0, numbers = 0, dates = 0;
    for (auto _ : state) {
        std::optional<QByteArray> data = QVFileParser::readFileData(path);
        auto parser = std::make_unique<QVFileParser>(*data, QStringLiteral("QVCSVFormat"), path);
        data.reset();
        if (!parser->load()) {
            state.SkipWithError("the file could not be read");
            return;
        }
        QVTextMappingSheet sheet(std::move(parser), QFileInfo(path).fileName(), nullptr);
        sheet.show();
        sheet.repaint();
        previewRows = sheet.previewModel().rowCount();
        texts = numbers = dates = 0;
        for (const auto &field : sheet.options().mapping.fields()) {
            texts += field.type == QVColumn::Text;
            numbers += field.type == QVColumn::Number;
            dates += field.type == QVColumn::Date;
        }
        state.PauseTiming();
        sheet.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["preview_rows"] = previewRows;
    state.counters["text_fields"] = texts;
    state.counters["number_fields"] = numbers;
    state.counters["date_fields"] = dates;
}
BENCHMARK(BM_MappingSheetUp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
