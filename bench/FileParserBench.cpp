// Opening a delimited text file indexes every line and counts the fields of
// each before the mapping sheet shows; the import then splits every line.
// These benchmarks run the parser on a generated file of a million rows of
// eight columns held in memory (about 60 MB), plain and with quoted fields.
#include "io/QVConvertFiles.h"
#include "io/QVFileParser.h"
#include "io/QVTextImportOptions.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kFileParserRows = 1'000'000;

// Names, towns, numbers and dates as an address list holds them. With
// `quoted`, comma-separated with every third row quoting a field that holds
// a comma, and some a doubled quote; with `latin`, some Mac OS Roman bytes;
// with `breaks`, every fourth row's note quoted and holding a line break,
// as a Windows file (CR LF) or an old Mac file (CR) writes it.
QByteArray generatedFile(char separator, bool quoted, bool latin, bool breaks = false)
{
    static const char *const names[] = {"Martin", "Bernard", "Dubois", "Thomas",
                                        "Robert", "Richard", "Petit"};
    static const char *const towns[] = {"Lyon", "Nantes", "Lille", "Rennes", "Brest", "Metz", "Nice", "Caen"};
    std::mt19937 random(1871);
    std::uniform_int_distribution<int> pick(0, 6), number(0, 99999), day(1, 28), month(1, 12);
    QByteArray data;
    data.reserve(qsizetype(kFileParserRows) * 64);
    const char sep = separator;
    data += "Nom";
    for (const char *title : {"Prenom", "Ville", "Code", "Montant", "Date", "Note", "Ref"})
        data.append(sep).append(title);
    data += "\r\n";
    for (int row = 0; row < kFileParserRows; ++row) {
        data += names[pick(random)];
        data.append(sep).append(latin && row % 5 == 0 ? "Ren\x8E" : names[pick(random)]);
        if (quoted && row % 3 == 0)
            data.append(sep).append("\"").append(towns[pick(random)]).append(", France\"");
        else
            data.append(sep).append(towns[pick(random)]);
        data.append(sep).append(QByteArray::number(number(random)));
        data.append(sep).append(QByteArray::number(number(random) / 100.0, 'f', 2));
        data.append(sep)
            .append(QByteArray::number(day(random)))
            .append('/')
            .append(QByteArray::number(month(random)));
        if (breaks && row % 4 == 0)
            data.append(sep).append(row % 8 == 0 ? "\"ligne 1\r\nligne 2\"" : "\"ligne 1\rligne 2\"");
        else
            data.append(sep).append(quoted && row % 7 == 0 ? "\"dit \"\"oui\"\"\"" : "ok");
        data.append(sep).append("R").append(QByteArray::number(row));
        data += "\r\n";
    }
    return data;
}

const QByteArray &plainFile()
{
    static const QByteArray data = generatedFile(';', false, false);
    return data;
}

const QByteArray &quotedFile()
{
    static const QByteArray data = generatedFile(',', true, false);
    return data;
}

const QByteArray &macRomanFile()
{
    static const QByteArray data = generatedFile('\t', false, true);
    return data;
}

const QByteArray &breaksFile()
{
    static const QByteArray data = generatedFile(',', true, false, true);
    return data;
}

void runLoad(benchmark::State &state, const QByteArray &data, const QString &type)
{
    for (auto _ : state) {
        QVFileParser parser(data, type);
        const bool ok = parser.load();
        if (!ok || parser.lineCount() != kFileParserRows + 1 || parser.fieldsCount() != 8)
            state.SkipWithError("unexpected parse");
        benchmark::DoNotOptimize(parser.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_FileParserLoadPlain(benchmark::State &state)
{
    runLoad(state, plainFile(), kQVCSVFormat);
}
BENCHMARK(BM_FileParserLoadPlain)->Unit(benchmark::kMillisecond);

void BM_FileParserLoadQuoted(benchmark::State &state)
{
    runLoad(state, quotedFile(), kQVCSVFormat);
}
BENCHMARK(BM_FileParserLoadQuoted)->Unit(benchmark::kMillisecond);

void BM_FileParserLoadMacRoman(benchmark::State &state)
{
    runLoad(state, macRomanFile(), kQVText1Format);
}
BENCHMARK(BM_FileParserLoadMacRoman)->Unit(benchmark::kMillisecond);

// What the import does after the sheet: every line split into its fields.
void runFields(benchmark::State &state, const QByteArray &data)
{
    QVFileParser parser(data, kQVCSVFormat);
    if (!parser.load()) {
        state.SkipWithError("load failed");
        return;
    }
    QStringList fields;
    for (auto _ : state) {
        qsizetype total = 0;
        for (quint32 line = 0; line < parser.lineCount(); ++line) {
            parser.fieldsAtLine(line, fields);
            total += fields.size();
        }
        if (total != qsizetype(kFileParserRows + 1) * 8)
            state.SkipWithError("unexpected field count");
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_FileParserFieldsOfEveryLinePlain(benchmark::State &state)
{
    runFields(state, plainFile());
}
BENCHMARK(BM_FileParserFieldsOfEveryLinePlain)->Unit(benchmark::kMillisecond);

void BM_FileParserFieldsOfEveryLineQuoted(benchmark::State &state)
{
    runFields(state, quotedFile());
}
BENCHMARK(BM_FileParserFieldsOfEveryLineQuoted)->Unit(benchmark::kMillisecond);

void BM_FileParserFieldsOfEveryLineWithBreaks(benchmark::State &state)
{
    runFields(state, breaksFile());
}
BENCHMARK(BM_FileParserFieldsOfEveryLineWithBreaks)->Unit(benchmark::kMillisecond);

// The mapping sheet types every field from every line. A field of numbers
// whose title tells it holds postcodes is read once more, to find whether
// every value is a code written in digits: side by side, the same million
// lines with the field titled "Code" and "Code postal" (every value a
// postcode, the dearest case: it is read to its end and becomes text).
void BM_TypeGuessOfAField(benchmark::State &state)
{
    const bool postcodes = state.range(0) != 0;
    QByteArray data = postcodes ? "Nom;Code postal;Montant\n" : "Nom;Code;Montant\n";
    data.reserve(qsizetype(kFileParserRows) * 24);
    for (int row = 0; row < kFileParserRows; ++row)
        data.append("Martin;")
            .append(QByteArray::number(10000 + row % 90000))
            .append(';')
            .append(QByteArray::number(row % 5000))
            .append(",50\n");
    QVFileParser parser(data, kQVCSVFormat);
    if (!parser.load()) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
        options.buildFieldsFor(parser);
        if (options.mapping.fields().size() != 3 ||
            options.mapping.fields()[1].type != (postcodes ? QVColumn::Text : QVColumn::Number))
            state.SkipWithError("unexpected type");
        benchmark::DoNotOptimize(options.mapping.fields().size());
    }
    state.SetLabel(postcodes ? "titled Code postal" : "titled Code");
}
BENCHMARK(BM_TypeGuessOfAField)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
