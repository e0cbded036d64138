// Runs the whole delimited-text path as a process, so that it can be timed
// from outside and set against other programs: a file is read and indexed
// (parse), made a list with typed columns (build), and written back as
// delimited text (export); each phase's time is printed.
//
//   quirel_import_export generate FILE [ROWS]
//       writes a comma-separated file of ROWS rows (1,000,000 by default)
//       and 8 columns, with a title line: texts (some quoted, holding a
//       comma), whole and decimal numbers, and dates as day/month/year.
//   quirel_import_export run IN OUT [--types TNDT...]
//       imports IN (the first line gives the titles) and exports the list
//       to OUT, comma-separated UTF-8 with a title row. Column types are
//       read from the first, middle and last lines of the file: number,
//       else date, else text, unless --types gives one letter per field (T text, N number,
//       D date). Numbers are read and written with a point as decimal
//       separator, dates as day/month/year.
#include "io/QVConvertFiles.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVFileParser.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportMapping.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quirel_import_export generate FILE [ROWS]\n"
                         "       quirel_import_export run IN OUT [--types TNDT...]\n");
    return 2;
}

int generate(const QString &path, qint64 rows)
{
    static const char *const names[] = {"Martin",  "Bernard", "Dubois", "Thomas", "Robert",
                                        "Richard", "Petit",   "Durand", "Leroy",  "Moreau"};
    static const char *const towns[] = {"Lyon", "Nantes", "Lille", "Rennes", "Brest", "Metz", "Nice", "Caen"};
    std::mt19937 random(1871);
    std::uniform_int_distribution<int> pick(0, 9), town(0, 7), number(0, 99999), cents(0, 9999999),
        day(1, 28), month(1, 12), year(1950, 2030);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    QByteArray chunk;
    chunk.reserve(1 << 20);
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
        if (chunk.size() > (1 << 20) - 256) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.flush() ? 0 : 1;
}

double seconds(QElapsedTimer &timer)
{
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return elapsed;
}

int run(const QString &in, const QString &out, const QString &types)
{
    QElapsedTimer timer;
    QElapsedTimer total;
    timer.start();
    total.start();

    // Parse: the bytes read, the encoding, quote and separator found, the
    // lines indexed.
    QVError error;
    const std::optional<QByteArray> data = QVFileParser::readFileData(in, &error);
    if (!data) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
        return 1;
    }
    QVFileParser parser(*data, kQVCSVFormat, in);
    if (!parser.load(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const double parseTime = seconds(timer);

    // Build: the mapping a user would accept, then the list.
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    auto numbers = QVNumberFormatter::defaultFormatter();
    numbers->setFormat(QStringLiteral("0.##;0;-0.##"));
    numbers->setDecimalSeparator(QStringLiteral("."));
    numbers->setThousandSeparator(QString());
    numbers->setHasThousandSeparators(false);
    mapping.setNumberFormatter(numbers);
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y"), false));
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    const quint32 lines = parser.lineCount();
    const QList<QStringList> samples = {parser.fieldsAtLine(std::min(1u, lines - 1)),
                                        parser.fieldsAtLine(lines / 2), parser.fieldsAtLine(lines - 1)};
    for (QVImportMapping::Field &field : mapping.fields()) {
        const qsizetype k = field.fieldIndex;
        if (k < types.size()) {
            const QChar letter = types[k].toUpper();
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
    const std::unique_ptr<QVList> list = QVImportBuilder::makeListFromFileParser(parser, mapping);
    if (!list) {
        std::fprintf(stderr, "no list\n");
        return 1;
    }
    // Dates are shown as they were read.
    for (quint32 c = 0; c < list->numberOfVisibleColumns(); ++c) {
        if (list->typeOfColumnAtIndex(c) == QVColumn::Date)
            list->setFormatterOfColumnAtIndex(mapping.dateFormatter(), c);
    }
    const double buildTime = seconds(timer);

    // Export.
    QVDelimitedTextExport::Options options;
    options.separator = QStringLiteral(",");
    options.encoding = QVDelimitedTextExport::UTF8;
    options.header = true;
    if (!QVDelimitedTextExport::writeList(*list, out, options, nullptr, nullptr, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const double exportTime = seconds(timer);

    QString typeLetters;
    for (quint32 c = 0; c < list->numberOfVisibleColumns(); ++c) {
        const quint32 type = list->typeOfColumnAtIndex(c);
        typeLetters += type == QVColumn::Number ? u'N' : type == QVColumn::Date ? u'D' : u'T';
    }
    std::printf("rows %u, columns %u (%s)\n", list->numberOfRecordedRows(), list->numberOfVisibleColumns(),
                qPrintable(typeLetters));
    std::printf("parse  %.3f s\nbuild  %.3f s\nimport %.3f s (parse + build)\nexport %.3f s\ntotal  %.3f s\n",
                parseTime, buildTime, parseTime + buildTime, exportTime, double(total.nsecsElapsed()) / 1e9);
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
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments[1] == u"generate") {
        const qint64 rows = arguments.size() >= 4 ? arguments[3].toLongLong() : 1'000'000;
        return rows > 0 ? generate(arguments[2], rows) : usage();
    }
    if (arguments.size() >= 4 && arguments[1] == u"run") {
        QString types;
        for (qsizetype k = 4; k + 1 < arguments.size(); k += 2) {
            if (arguments[k] != u"--types")
                return usage();
            types = arguments[k + 1];
        }
        return run(arguments[2], arguments[3], types);
    }
    return usage();
}
