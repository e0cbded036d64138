// Runs the whole delimited-text path as a process, so that it can be timed
// from outside and set against other programs: a file is read and indexed
// (parse), made a list with typed columns (build), and written back as
// delimited text (export); each phase's time and the process's memory at
// each step are printed, one figure a line ("name value"), for scripts.
//
//   quirel_import_export generate FILE [ROWS] [--kind comma|semicolon]
//       writes a file of ROWS rows (1,000,000 by default) and 8 columns with
//       a title line. comma: comma-separated, CR LF line ends, texts (some
//       quoted, holding a comma), whole and decimal numbers with a point,
//       dates as day/month/year. semicolon: ";"-separated UTF-8 with a
//       byte-order mark and LF line ends, accented texts, quoted fields
//       holding ";" and doubled quotes, some empty cells, decimal commas,
//       dates as day.month.year.
//   quirel_import_export run IN OUT [options]
//       imports IN (the first line gives the titles) and exports the list
//       to OUT, UTF-8 with a title row, separated as --separator says.
//   quirel_import_export import IN [options]
//       the import alone, with its memory figures.
//   quirel_import_export save IN DOC [options]
//       imports IN and saves the list as a document, as the program would
//       after its first rebuild of the rows.
//   quirel_import_export open DOC [--repeat N]
//       reads DOC's bytes plainly, then opens it as the program opens a
//       document (QVDocumentFiles::readFile), N times each (5 by default),
//       alternately; prints each run, the medians and their ratio, then
//       the time of the document's first rebuild of its rows, apart.
//
// Options of run, import and save:
//   --types TNDT...  one letter per field (T text, N number, D date); the
//                    fields left out are typed from the first, middle and
//                    last lines of the file: number, else date, else text
//   --decimal C      the decimal separator of numbers (default ".")
//   --dates FORMAT   the date format (default "%d/%m/%Y")
//   --separator S    the exported file's separator (default ",")
// and of run alone, a search and a sort of the imported list between the
// import and the export, each timed on its first run (the search's first
// run makes what it reads of the column) and as the median of four more:
//   --contains TITLE=TEXT     the column titled TITLE contains TEXT (case
//                             ignored), and
//   --between TITLE=LOW:HIGH  the column's number lies from LOW to HIGH;
//   --sort TITLE,-TITLE...    by these columns, "-" descending.
// The search prints the rows kept, the sum of their numbers (from 0, in the
// file's order) and of their values in the searched number column; the
// sort, the sum of (position + 1) x row number over the sorted rows: a
// peer that kept or ordered the rows otherwise prints other sums.
//
// Memory figures are resident set sizes (RSS) in MB of 10^6 bytes: start,
// before the file is read; peak_import, the highest up to the end of the
// import (the builder lets the file's bytes and line index go once the
// columns are filled, before their indexes are built); list, once the file's
// bytes and the parser are released and the freed pages handed back to the
// system; heap, the allocator's bytes in use then, with the large arrays
// mapped apart from it. With QV_SMAPS set, the
// mappings holding more than a megabyte then are listed too ("smaps"), to
// see where the list's memory lies. raw is the cells' own
// bytes: 2 per UTF-16 unit of a text, 8 per number or date.
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "io/QVConvertFiles.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVFileParser.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportMapping.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVLargePages.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quirel_import_export generate FILE [ROWS] [--kind comma|semicolon]\n"
                         "       quirel_import_export run IN OUT [options]\n"
                         "       quirel_import_export import IN [options]\n"
                         "       quirel_import_export save IN DOC [options]\n"
                         "       quirel_import_export open DOC [--repeat N]\n"
                         "options: --types TNDT... --decimal C --dates FORMAT --separator S\n"
                         "         --contains TITLE=TEXT --between TITLE=LOW:HIGH --sort TITLE,-TITLE...\n");
    return 2;
}

// --- generated files

// Gathers the text in chunks of about a megabyte on its way to the file.
class ChunkedFile
{
public:
    explicit ChunkedFile(const QString &path) : mFile(path) { mChunk.reserve(1 << 20); }
    bool open() { return mFile.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    QByteArray &chunk() { return mChunk; }
    // Called after each row.
    void rowDone()
    {
        if (mChunk.size() > (1 << 20) - 512) {
            mFile.write(mChunk);
            mChunk.clear();
        }
    }
    bool finish() { return mFile.write(mChunk) == mChunk.size() && mFile.flush(); }

private:
    QFile mFile;
    QByteArray mChunk;
};

void generateCommaRows(ChunkedFile &file, qint64 rows)
{
    static const char *const names[] = {"Martin",  "Bernard", "Dubois", "Thomas", "Robert",
                                        "Richard", "Petit",   "Durand", "Leroy",  "Moreau"};
    static const char *const towns[] = {"Lyon", "Nantes", "Lille", "Rennes", "Brest", "Metz", "Nice", "Caen"};
    std::mt19937 random(1871);
    std::uniform_int_distribution<int> pick(0, 9), town(0, 7), number(0, 99999), cents(0, 9999999),
        day(1, 28), month(1, 12), year(1950, 2030);
    QByteArray &chunk = file.chunk();
    chunk += "Nom,Prenom,Ville,Code,Montant,Date,Quantite,Ref\r\n";
    char buffer[64];
    for (qint64 row = 0; row < rows; ++row) {
        chunk += names[pick(random)];
        chunk += ',';
        chunk += names[pick(random)];
        chunk += ',';
        if (row % 3 == 0)
            chunk.append('"').append(towns[town(random)]).append(", France\"");
        else
            chunk += towns[town(random)];
        const int c = cents(random);
        const int n = std::snprintf(buffer, sizeof buffer, ",%d,%d.%02d,%02d/%02d/%d,%d,R%lld\r\n",
                                    number(random), c / 100, c % 100, day(random), month(random),
                                    year(random), number(random) % 1000, row);
        chunk.append(buffer, n);
        file.rowDone();
    }
}

// Made the way a spreadsheet of another country writes its files.
void generateSemicolonRows(ChunkedFile &file, qint64 rows)
{
    static const char *const names[] = {"Müller", "Lefèvre", "Núñez",     "Dvořák", "Ångström",
                                        "Çelik",  "Gómez",   "Østergård", "Żak",    "Bérénice Roux"};
    static const char *const streets[] = {"rue de l'Église", "Hauptstraße", "plaza Mayor", "Stortorget"};
    static const char *const towns[] = {"Besançon", "Orléans", "Nîmes",  "Saint-Étienne",
                                        "Zürich",   "Kraków",  "Málaga", "Göteborg"};
    static const char *const remarks[] = {"à rappeler", "déjà payé", "très bien, merci", "Grüße", "señal"};
    std::mt19937 random(2718);
    std::uniform_int_distribution<int> pick(0, 9), street(0, 3), town(0, 7), remark(0, 4), house(1, 240),
        cents(0, 999999), rate(0, 999), day(1, 28), month(1, 12), year(1950, 2030), quantity(0, 999),
        percent(0, 99);
    QByteArray &chunk = file.chunk();
    chunk += "\xEF\xBB\xBFNom;Adresse;Ville;Montant;Date;Quantité;Taux;Remarque\n";
    char buffer[96];
    for (qint64 row = 0; row < rows; ++row) {
        chunk += names[pick(random)];
        chunk += ';';
        // A quoted address holding the separator and doubled quotes, or a plain one.
        const int number = house(random);
        if (row % 4 == 0)
            chunk += "\"" + QByteArray::number(number) + " " + streets[street(random)] + "; bât. \"\"" +
                     char('A' + number % 6) + "\"\"\"";
        else
            chunk += QByteArray::number(number) + " " + streets[street(random)];
        chunk += ';';
        chunk += towns[town(random)];
        const int c = cents(random);
        const bool negative = percent(random) < 10;
        const int n = std::snprintf(buffer, sizeof buffer, ";%s%d,%02d;%02d.%02d.%d;", negative ? "-" : "",
                                    c / 100, c % 100, day(random), month(random), year(random));
        chunk.append(buffer, n);
        if (percent(random) >= 5)
            chunk += QByteArray::number(quantity(random));
        chunk += ';';
        chunk += "0," + QByteArray::number(rate(random)).rightJustified(3, '0');
        chunk += ';';
        switch (row % 5) {
        case 0:
            chunk += "\"Il a dit \"\"oui\"\"; puis \"\"non\"\"\"";
            break;
        case 1:
            break;
        default:
            chunk += remarks[remark(random)];
            break;
        }
        chunk += '\n';
        file.rowDone();
    }
}

int generate(const QString &path, qint64 rows, const QString &kind)
{
    ChunkedFile file(path);
    if (!file.open()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    if (kind == u"semicolon")
        generateSemicolonRows(file, rows);
    else
        generateCommaRows(file, rows);
    return file.finish() ? 0 : 1;
}

// --- measures

double seconds(QElapsedTimer &timer)
{
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return elapsed;
}

// The CPU time of the whole process, every thread's.
double cpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / 1e6;
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + QVLargePages::mappedBytes()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The cells' own bytes: 2 per UTF-16 unit of a text, 8 per number or date.
double rawCellMegabytes(const QVList &list)
{
    double bytes = 0;
    for (const QVColumnPtr &column : list.columns()) {
        if (const auto *texts = dynamic_cast<const QVStringArray *>(column->contenu())) {
            for (quint32 r = 0; r < texts->numberOfItems(); ++r)
                bytes += 2.0 * double(texts->stringViewAtLocation(r).size());
        } else if (column->type() == QVColumn::Number || column->type() == QVColumn::Date) {
            bytes += 8.0 * column->nombre();
        }
    }
    return bytes / 1e6;
}

QString typeLetters(const QVList &list)
{
    QString letters;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c) {
        const quint32 type = list.typeOfColumnAtIndex(c);
        letters += type == QVColumn::Number ? u'N' : type == QVColumn::Date ? u'D' : u'T';
    }
    return letters;
}

// --- import and export

struct Options
{
    QString types;
    QString decimal = QStringLiteral(".");
    QString dates = QStringLiteral("%d/%m/%Y");
    QString separator = QStringLiteral(",");
    int repeat = 5;
    QString contains; // TITLE=TEXT
    QString between;  // TITLE=LOW:HIGH
    QString sort;     // TITLE,-TITLE...
};

// The mapping a user would accept: titles from the first line, each
// field typed as `options` says or as its samples read.
QVImportMapping mappingFor(const QVFileParser &parser, const Options &options)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    auto numbers = QVNumberFormatter::defaultFormatter();
    numbers->setFormat(QStringLiteral("0.###;0;-0.###"));
    numbers->setDecimalSeparator(options.decimal);
    numbers->setThousandSeparator(QString());
    numbers->setHasThousandSeparators(false);
    mapping.setNumberFormatter(numbers);
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(options.dates, false));
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    const quint32 lines = parser.lineCount();
    const QList<QStringList> samples = {parser.fieldsAtLine(std::min(1u, lines - 1)),
                                        parser.fieldsAtLine(lines / 2), parser.fieldsAtLine(lines - 1)};
    for (QVImportMapping::Field &field : mapping.fields()) {
        const qsizetype k = field.fieldIndex;
        if (k < options.types.size()) {
            const QChar letter = options.types[k].toUpper();
            field.type = letter == u'N' ? QVColumn::Number : letter == u'D' ? QVColumn::Date : QVColumn::Text;
            continue;
        }
        for (const quint32 type : {quint32(QVColumn::Number), quint32(QVColumn::Date)}) {
            const bool reads = std::all_of(samples.cbegin(), samples.cend(), [&](const QStringList &sample) {
                return k < sample.size() && !sample[k].isEmpty() && mapping.fieldReadsAsType(sample[k], type);
            });
            if (reads) {
                field.type = type;
                break;
            }
        }
    }
    return mapping;
}

struct Imported
{
    std::unique_ptr<QVList> list;
    double parseTime = 0;
    double buildTime = 0;
    double cpuTime = 0;
    double startMegabytes = 0;
    double peakMegabytes = 0; // up to the end of the build
};

// The file's bytes and the parser live only as long as this call.
Imported importFile(const QString &in, const Options &options)
{
    Imported imported;
    imported.startMegabytes = residentMegabytes();
    const double cpuStart = cpuSeconds();
    QElapsedTimer timer;
    timer.start();

    // Parse: the bytes read, the encoding, quote and separator found, the
    // lines indexed.
    QVError error;
    std::optional<QByteArray> data = QVFileParser::readFileData(in, &error);
    if (!data) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
        return imported;
    }
    // The parser holds the only copy of the bytes, so that they go with it.
    auto parser = std::make_unique<QVFileParser>(*data, kQVCSVFormat, in);
    data.reset();
    if (!parser->load(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return imported;
    }
    imported.parseTime = seconds(timer);

    // Build: the mapping, then the list; the parser and the file's bytes go
    // once the columns are filled.
    const QVImportMapping mapping = mappingFor(*parser, options);
    imported.list = QVImportBuilder::makeListFromFileParser(std::move(parser), mapping);
    if (!imported.list) {
        std::fprintf(stderr, "no list\n");
        return imported;
    }
    // Dates are shown as they were read.
    for (quint32 c = 0; c < imported.list->numberOfVisibleColumns(); ++c) {
        if (imported.list->typeOfColumnAtIndex(c) == QVColumn::Date)
            imported.list->setFormatterOfColumnAtIndex(mapping.dateFormatter(), c);
    }
    imported.buildTime = seconds(timer);
    imported.cpuTime = cpuSeconds() - cpuStart;
    imported.peakMegabytes = peakMegabytes();
    return imported;
}

// The import's figures, the memory of the list left once the file is released.
void printImport(const Imported &imported)
{
    const QVList &list = *imported.list;
    const double raw = rawCellMegabytes(list);
    std::printf("rows %u\ncolumns %u %s\n", list.numberOfRecordedRows(), list.numberOfVisibleColumns(),
                qPrintable(typeLetters(list)));
    std::printf("parse %.3f s\nbuild %.3f s\nimport %.3f s (parse + build)\nimport_cpu %.3f s\n",
                imported.parseTime, imported.buildTime, imported.parseTime + imported.buildTime,
                imported.cpuTime);
    const double untrimmed = residentMegabytes();
    malloc_trim(0);
    const double resident = residentMegabytes();
    const double start = imported.startMegabytes;
    std::printf("raw %.1f MB (the cells' own bytes)\n", raw);
    std::printf("start %.1f MB (RSS before the file is read)\n", start);
    std::printf("peak_import %.1f MB (peak RSS up to the end of the import)\n", imported.peakMegabytes);
    std::printf("list %.1f MB (RSS with the file released; %.1f before freed pages were returned)\n",
                resident, untrimmed);
    std::printf("heap %.1f MB (allocated bytes in use then)\n", heapMegabytes());
    if (qEnvironmentVariableIsSet("QV_SMAPS")) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (smaps.open(QIODevice::ReadOnly)) {
            QByteArray head;
            for (const QByteArray &line : smaps.readAll().split('\n')) {
                if (!line.isEmpty() && !line.startsWith("Rss") && std::isupper(uchar(line[0])) &&
                    line.contains(':'))
                    continue;
                if (line.startsWith("Rss:")) {
                    const long kb = line.mid(4).trimmed().split(' ').value(0).toLong();
                    if (kb > 1000)
                        std::printf("smaps %ld kB %s\n", kb, head.constData());
                } else {
                    head = line;
                }
            }
        }
    }
    std::printf("peak_import_over_raw %.2f (above start; %.2f whole)\n",
                (imported.peakMegabytes - start) / raw, imported.peakMegabytes / raw);
    std::printf("list_over_raw %.2f (above start; %.2f whole)\n", (resident - start) / raw, resident / raw);
}

// --- search and sort

QVColumnPtr columnTitled(const QVList &list, const QString &title)
{
    for (const QVColumnPtr &column : list.columns())
        if (column->titre() == title)
            return column;
    std::fprintf(stderr, "no column titled %s\n", qPrintable(title));
    return nullptr;
}

// The first run, then the median of four more; `job` answers its result.
template <typename Job> auto timedRuns(const char *name, Job job)
{
    QElapsedTimer timer;
    timer.start();
    auto result = job();
    const double first = seconds(timer);
    std::vector<double> again;
    for (int k = 0; k < 4; ++k) {
        timer.restart();
        result = job();
        again.push_back(seconds(timer));
    }
    std::printf("%s_first %.4f s\n%s %.4f s (median of 4 more)\n", name, first, name, median(again));
    return result;
}

bool searchList(const QVList &list, const Options &options)
{
    const qsizetype equal = options.contains.indexOf(u'=');
    const qsizetype equal2 = options.between.indexOf(u'=');
    const QStringList bounds = options.between.mid(equal2 + 1).split(u':');
    if (equal < 0 || equal2 < 0 || bounds.size() != 2) {
        std::fprintf(stderr, "--contains TITLE=TEXT and --between TITLE=LOW:HIGH go together\n");
        return false;
    }
    const QVColumnPtr text = columnTitled(list, options.contains.left(equal));
    const QVColumnPtr number = columnTitled(list, options.between.left(equal2));
    if (!text || !number)
        return false;
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("bench"));
    search->addColumnWithIdentifier(text->identifier());
    search->setSearchMaskOfColumnAtIndex(QVSearchColumnPattern::Contains, 0);
    search->setMinValueOfColumnAtIndex(options.contains.mid(equal + 1), 0);
    search->addColumnWithIdentifier(number->identifier());
    search->setSearchMaskOfColumnAtIndex(QVSearchColumnPattern::Between, 1);
    search->setMinValueOfColumnAtIndex(bounds[0], 1);
    search->setMaxValueOfColumnAtIndex(bounds[1], 1);
    const quint32 n = list.numberOfRecordedRows();
    const QVIntegerArray kept = timedRuns("search", [&] {
        QVIntegerArray rows(n);
        auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
        for (quint32 r = 0; r < n; ++r)
            entries[r] = qint32(r);
        list.searchInRowsUsingSearchPattern(rows, search.get());
        return rows;
    });
    qint64 rowSum = 0;
    double valueSum = 0;
    for (quint32 k = 0; k < kept.numberOfItems(); ++k) {
        const qint32 row = kept.intAtLocation(k);
        rowSum += row;
        valueSum += number->objectValueAtLocation(quint32(row)).toDouble();
    }
    std::printf("search_kept %u\nsearch_row_sum %lld\nsearch_value_sum %.2f\n", kept.numberOfItems(), rowSum,
                valueSum);
    return true;
}

bool sortList(const QVList &list, const Options &options)
{
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("bench"));
    quint32 rank = 0;
    for (QString title : options.sort.split(u',', Qt::SkipEmptyParts)) {
        const bool descending = title.startsWith(u'-');
        if (descending)
            title.remove(0, 1);
        const QVColumnPtr column = columnTitled(list, title);
        if (!column)
            return false;
        sort->addColumnWithIdentifierInSortOrderInSortRank(
            column->identifier(),
            descending ? QVSortColumnPattern::Descending : QVSortColumnPattern::Ascending, ++rank);
    }
    sort->adjustColumnsSortedNumber();
    const QVIntegerArray sorted = timedRuns("sort", [&] { return list.sortListUsingPattern(sort.get()); });
    qint64 hash = 0;
    for (quint32 k = 0; k < sorted.numberOfItems(); ++k)
        hash += qint64(k + 1) * sorted.intAtLocation(k);
    std::printf("sort_rows %u\nsort_hash %lld\n", sorted.numberOfItems(), hash);
    return true;
}

int run(const QString &in, const QString &out, const Options &options)
{
    QElapsedTimer total;
    total.start();
    const Imported imported = importFile(in, options);
    if (!imported.list)
        return 1;
    printImport(imported);
    if (!options.contains.isEmpty() && !searchList(*imported.list, options))
        return 1;
    if (!options.sort.isEmpty() && !sortList(*imported.list, options))
        return 1;
    if (out.isEmpty()) {
        std::printf("total %.3f s\n", double(total.nsecsElapsed()) / 1e9);
        return 0;
    }

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    QVDelimitedTextExport::Options exportOptions;
    exportOptions.separator = options.separator;
    exportOptions.encoding = QVDelimitedTextExport::UTF8;
    exportOptions.header = true;
    QVError error;
    if (!QVDelimitedTextExport::writeList(*imported.list, out, exportOptions, nullptr, nullptr, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    std::printf("export %.3f s (with the fdatasync of a safe save)\nexport_cpu %.3f s\n", seconds(timer),
                cpuSeconds() - cpuStart);
    std::printf("peak %.1f MB (peak RSS of the whole run)\n", peakMegabytes());
    std::printf("total %.3f s\n", double(total.nsecsElapsed()) / 1e9);
    return 0;
}

// --- documents

int save(const QString &in, const QString &path, const Options &options)
{
    Imported imported = importFile(in, options);
    if (!imported.list)
        return 1;
    QVListDocument document(std::shared_ptr<QVList>(std::move(imported.list)));
    document.updateTableView(true);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeArchivedList(document.list(), &file) || !file.commit()) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return 1;
    }
    std::printf("rows %u\ncolumns %u %s\nsize %.1f MB\n", document.list().numberOfRecordedRows(),
                document.list().numberOfVisibleColumns(), qPrintable(typeLetters(document.list())),
                double(QFile(path).size()) / 1e6);
    return 0;
}

QByteArray readPlainly(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int open(const QString &path, int repeat)
{
    std::vector<double> reads, opens;
    quint32 rows = 0;
    qsizetype size = 0;
    double listMegabytes = 0;
    std::shared_ptr<QVList> last;
    for (int k = 0; k < repeat; ++k) {
        QElapsedTimer timer;
        timer.start();
        {
            const QByteArray bytes = readPlainly(path);
            size = bytes.size();
            reads.push_back(seconds(timer));
        }
        malloc_trim(0);
        const double before = residentMegabytes();
        timer.restart();
        const QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
        const std::shared_ptr<QVList> list = read.list;
        opens.push_back(seconds(timer));
        if (!list) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path),
                         qPrintable(read.error.localizedDescription()));
            return 1;
        }
        rows = list->numberOfRecordedRows();
        if (k == 0) {
            malloc_trim(0);
            listMegabytes = residentMegabytes() - before;
        }
        std::printf("run %d: read %.3f s, open %.3f s\n", k + 1, reads.back(), opens.back());
        if (k + 1 == repeat)
            last = list;
    }
    const auto range = [](const std::vector<double> &values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return std::make_pair(*low, *high);
    };
    std::printf("rows %u\nsize %.1f MB\n", rows, double(size) / 1e6);
    std::printf("read %.3f s (median; %.3f to %.3f)\n", median(reads), range(reads).first,
                range(reads).second);
    std::printf("open %.3f s (median; %.3f to %.3f)\n", median(opens), range(opens).first,
                range(opens).second);
    std::printf("open_over_read %.2f\n", median(opens) / median(reads));
    std::printf("list %.1f MB (RSS held by the opened list)\n", listMegabytes);
    // What the program does next with an opened document, once, apart.
    QElapsedTimer timer;
    timer.start();
    QVListDocument document(last);
    document.updateTableView(true);
    std::printf("rebuild %.3f s (the document's first rebuild of its rows, once, after the open)\n",
                seconds(timer));
    std::printf("peak %.1f MB\n", peakMegabytes());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Without TZ, the C library looks at the zone file again on every local
    // time conversion (one per date read or shown); naming it once keeps the
    // same zone and spares a file system call per date.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    Options options;
    QString kind = QStringLiteral("comma");
    // Options first, wherever they stand; what is left are the command and its files.
    for (qsizetype k = 1; k < arguments.size();) {
        const QString &name = arguments[k];
        if (!name.startsWith(u"--")) {
            ++k;
            continue;
        }
        if (k + 1 >= arguments.size())
            return usage();
        const QString value = arguments[k + 1];
        if (name == u"--types")
            options.types = value;
        else if (name == u"--decimal")
            options.decimal = value;
        else if (name == u"--dates")
            options.dates = value;
        else if (name == u"--separator")
            options.separator = value;
        else if (name == u"--repeat")
            options.repeat = std::max(1, value.toInt());
        else if (name == u"--kind")
            kind = value;
        else if (name == u"--contains")
            options.contains = value;
        else if (name == u"--between")
            options.between = value;
        else if (name == u"--sort")
            options.sort = value;
        else
            return usage();
        arguments.remove(k, 2);
    }
    const QString command = arguments.value(1);
    if (command == u"generate" && arguments.size() >= 3) {
        const qint64 rows = arguments.size() >= 4 ? arguments[3].toLongLong() : 1'000'000;
        return rows > 0 && (kind == u"comma" || kind == u"semicolon") ? generate(arguments[2], rows, kind)
                                                                      : usage();
    }
    if (command == u"run" && arguments.size() == 4)
        return run(arguments[2], arguments[3], options);
    if (command == u"import" && arguments.size() == 3)
        return run(arguments[2], QString(), options);
    if (command == u"save" && arguments.size() == 4)
        return save(arguments[2], arguments[3], options);
    if (command == u"open" && arguments.size() == 3)
        return open(arguments[2], options.repeat);
    return usage();
}
