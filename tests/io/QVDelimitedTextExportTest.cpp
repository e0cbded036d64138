/*
 * Checks the delimited text export from three sides: single fields and titles, the text of a whole
 * list, and files written in four encodings. Small lists have their expected text written out; for
 * large ones it is built cell by cell through the column formatters, or taken from textOfList and
 * bytesOfText, and compared with what writeList puts on disk. Other tests read the export back
 * through QVFileParser and QVImportBuilder and compare cells. Random data comes from generators
 * with fixed seeds, and tests that depend on the time zone set it first, so a failure repeats.
 */
#include "io/QVDelimitedTextExport.h"
#include "io/QVColumnTextSource.h"
#include "io/QVImportBuilder.h"
#include "io/QVTextCodec.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVIntegerArray.h"
#include "values/QVNumberFormatter.h"

#include "support/ProgressRecorder.h"
#include "support/ZoneScope.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using Export = QVDelimitedTextExport;

namespace {

// A list of a text and a number column shown in the presentation.
std::unique_ptr<QVList> makeList(const QList<QPair<QString, double>> &rows)
{
    auto list = std::make_unique<QVList>();
    const quint32 types[] = {QVColumn::Text, QVColumn::Number};
    const QString titles[] = {QStringLiteral("Nom\rcomplet"), QStringLiteral("Prix")};
    for (quint32 c = 0; c < 2; ++c) {
        const QVColumnPtr column = list->addColumnOfDataType(types[c]);
        column->setTitre(titles[c]);
        list->insertColumnPatternAtIndex(QVColumnPattern::patternOfDataType(types[c], column->identifier()),
                                         c);
    }
    // Separators every encoding holds (a locale's may be a narrow space).
    auto numbers = std::make_shared<QVNumberFormatter>();
    // The three parts are for positive, zero and negative numbers: 1234.25 becomes "1,234.25" and
    // -2 becomes "-2.00".
    numbers->setFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    numbers->setDecimalSeparator(QStringLiteral("."));
    numbers->setThousandSeparator(QStringLiteral(","));
    list->setFormatterOfColumnAtIndex(numbers, 1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        list->addRow(quint32(r));
        list->columnAtIndex(0)->setObjectValueAtLocation(rows[r].first, quint32(r));
        list->columnAtIndex(1)->setObjectValueAtLocation(rows[r].second, quint32(r));
    }
    return list;
}

std::unique_ptr<QVList> readBack(const QByteArray &bytes, const QString &separator, int encoding,
                                 const QVFormatterPtr &numbers)
{
    QVFileParser parser(bytes,
                        separator == ";" ? QStringLiteral("QVCSVFormat") : QStringLiteral("QVTEXT1Format"));
    EXPECT_TRUE(parser.load());
    parser.setFileEncoding(Export::codecEncoding(encoding));
    parser.setFieldsDelimiter(QStringLiteral("\""));
    parser.setFieldsSeparator(separator);
    QVImportMapping mapping;
    // Line breaks inside quoted fields must come back unchanged, as the text with two lines is
    // compared with the original.
    mapping.setFlattensLineBreaks(false);
    mapping.setNumberFormatter(std::dynamic_pointer_cast<QVNumberFormatter>(numbers));
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    // The fields are built from the title line, so the type of the second one can be set only once
    // they exist; the size test keeps a badly split line from being indexed out of range.
    if (mapping.fields().size() > 1)
        mapping.fields()[1].type = QVColumn::Number;
    return QVImportBuilder::makeListFromFileParser(parser, mapping);
}

// Each row holds one difficulty: a separator, quotes, a line break, a tab among accented letters,
// and an empty row. The accented letters exist in all four encodings, which lets the round trip
// demand no replaced character. The numbers are exact at two decimals, so they can be compared for
// equality after being read back.
const QList<QPair<QString, double>> kTrickyRows = {
    {QStringLiteral("un;deux"), 1.5},
    {QStringLiteral("dit \"bonjour\""), -2},
    {QStringLiteral("ligne 1\nligne 2"), 1234.25},
    {QString::fromUtf8("Zürich café\tà"), 0},
    {QString(), std::nan("")},
};

} // namespace

TEST(QVDelimitedTextExport, FieldsThatWouldSplitAreQuoted)
{
    // Whether a field is quoted depends on the separator in use: a;b is quoted for a semicolon and
    // left alone for a tab. A quote inside the field is doubled, so x"y becomes "x""y".
    const struct
    {
        const char *field;
        const char *separator;
        const char *written;
    } cases[] = {
        {"plain", ";", "plain"},        {"a;b", ";", "\"a;b\""},     {"a;b", "\t", "a;b"},
        {"a\tb", "\t", "\"a\tb\""},     {"x\"y", ";", "\"x\"\"y\""}, {"l1\nl2", ";", "\"l1\nl2\""},
        {"l1\rl2", "\t", "\"l1\rl2\""},
        // What another program would take for a formula, or drop.
        {"=1+1", ";", "\"=1+1\""},    {"@SUM(A1:A2)", "\t", "\"@SUM(A1:A2)\""},
        {"+33 6", ";", "\"+33 6\""},  {"-1+2", ";", "\"-1+2\""},
        // A signed number is no formula.
        {"-12,50", ";", "-12,50"},    {"+1\u00A0234.5", ";", "+1\u00A0234.5"},
        {"\tx", ";", "\"\tx\""},      {"\rx", ";", "\"\rx\""},
        {"a=b-c", ";", "a=b-c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Export::quotedField(QString::fromUtf8(c.field), QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.written))
            << c.field;
    // Line breaks in a title become spaces and the ends are trimmed, which keeps the title row on
    // a single line.
    EXPECT_EQ(Export::flattenedTitle(QStringLiteral(" a\rb\nc ")), "a b c");
}

// What is quoted reads back as it was, by each separator; a quote that
// does not close a field where it ends is text.
TEST(QVDelimitedTextExport, QuotedFieldsReadBackAsTheyWere)
{
    const QStringList fields{QStringLiteral("plain"),   QStringLiteral("a;b,c"), QStringLiteral("x\"y"),
                             QStringLiteral("l1\r\nl2"), QStringLiteral("\t@x"),  QStringLiteral("-5"),
                             QStringLiteral("\""),       QString()};
    for (const QString &separator : {QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral(",")}) {
        QString text;
        for (int row = 0; row < 2; ++row) {
            if (row > 0)
                text += QStringLiteral("\r\n");
            for (qsizetype k = 0; k < fields.size(); ++k) {
                if (k > 0)
                    text += separator;
                Export::appendField(text, fields[k], separator);
            }
        }
        // The separator is passed as one character, so this way of reading serves separators of
        // length one. The null text at the end compares equal to the empty string read back, as Qt
        // treats the two alike in comparisons.
        EXPECT_EQ(Export::recordsOfText(text, separator.front()), (QList<QStringList>{fields, fields}))
            << text.toStdString();
    }
    // In the first field the quote after Yes is followed by more text, so both quotes stay. The
    // one before open is never closed, and the field still ends at the tab.
    EXPECT_EQ(Export::recordsOfText(u"\"Yes\" she said\tb\n\"open\tc", u'\t'),
              (QList<QStringList>{{"\"Yes\" she said", "b"}, {"\"open", "c"}}));
}

TEST(QVDelimitedTextExport, LinesEndWithLineFeedsAndEmptyRowsStay)
{
    const auto list = makeList({{"a", 1}, {"", std::nan("")}});
    Export::Options options;
    // The second row has an empty text and a NaN, which is written as nothing, so the separator
    // alone is left. No line feed follows the last row.
    EXPECT_EQ(Export::textOfList(*list, options), "a;1.00\n;");
    // The file too, in every encoding: no carriage return anywhere.
    QTemporaryDir dir;
    for (const int encoding : {Export::MacOSRoman, Export::ISOLatin1, Export::UTF8, Export::UTF16}) {
        options.encoding = encoding;
        const QString path = dir.filePath(QStringLiteral("lines%1.txt").arg(encoding));
        ASSERT_TRUE(Export::writeList(*list, path, options));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QVTextCodec::decode(file.readAll(), Export::codecEncoding(encoding)).value_or(QString()),
                  u"a;1.00\n;"_qs)
            << encoding;
    }
    options.encoding = Export::MacOSRoman;
    options.header = true;
    EXPECT_TRUE(Export::textOfList(*list, options).startsWith("Nom complet;Prix\n"));

    // One column: an empty row is written so that it reads back.
    options.columns = {0};
    options.header = false;
    // With a single column there is no separator to mark an empty row, so it is written as two
    // quotes.
    EXPECT_EQ(Export::textOfList(*list, options), "a\n\"\"");
    const auto empty = makeList({});
    // An empty column choice means all the columns, as the two titles below show.
    options.columns.clear();
    options.header = true;
    EXPECT_EQ(Export::textOfList(*empty, options), "Nom complet;Prix");
}

TEST(QVDelimitedTextExport, BreakAndTotalRowsComeFromTheirSource)
{
    struct Texts : Export::RowTexts
    {
        QString textOfBreakRow(quint32 p, qint32 entry, quint32 c) const override
        {
            return QStringLiteral("b%1.%2.%3").arg(p).arg(entry).arg(c);
        }
        QString textOfTotalRow(quint32 c) const override { return QStringLiteral("t%1").arg(c); }
    } texts;
    const auto list = makeList({{"a", 1}, {"b", 2}});
    list->addBreakRow(1, -1);
    Export::Options options;
    options.separator = QStringLiteral("\t");
    // With neither option set, break and total rows are left out, even though the list has a break
    // row and a source is given.
    EXPECT_EQ(Export::textOfList(*list, options, &texts), "a\t1.00\nb\t2.00");
    options.breaks = true;
    options.total = true;
    // The middle line reads as position 1, entry -1, columns 0 and 1, and the total row comes
    // last.
    EXPECT_EQ(Export::textOfList(*list, options, &texts), "a\t1.00\nb1.-1.0\tb1.-1.1\nb\t2.00\nt0\tt1");
}

TEST(QVDelimitedTextExport, ExportedListsReadBackIntoTheSameCells)
{
    const auto list = makeList(kTrickyRows);
    QTemporaryDir dir;
    for (const QString &separator : {QStringLiteral(";"), QStringLiteral("\t")}) {
        for (const int encoding : {Export::MacOSRoman, Export::ISOLatin1, Export::UTF8, Export::UTF16}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(separator).arg(encoding).toStdString());
            Export::Options options;
            options.separator = separator;
            options.encoding = encoding;
            options.header = true;
            // The name depends on the encoding alone, so the round with tabs writes over the files
            // of the round with semicolons and must leave nothing of them behind.
            const QString path = dir.filePath(QStringLiteral("out%1.txt").arg(encoding));
            Export::Report report;
            QVError error;
            ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report, &error));
            EXPECT_EQ(report.unencodableCount, 0);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();

            const auto back = readBack(bytes, separator, encoding, list->formatterOfColumnAtIndex(1));
            ASSERT_TRUE(back);
            ASSERT_EQ(back->numberOfVisibleColumns(), 2u);
            EXPECT_EQ(back->titleOfColumnAtIndex(0), "Nom complet");
            ASSERT_EQ(back->numberOfRecordedRows(), quint32(kTrickyRows.size()));
            for (quint32 r = 0; r < quint32(kTrickyRows.size()); ++r) {
                EXPECT_EQ(back->columnAtIndex(0)->objectValueAtLocation(r).toString(), kTrickyRows[r].first)
                    << r;
                const double number = back->columnAtIndex(1)->objectValueAtLocation(r).toDouble();
                if (std::isnan(kTrickyRows[r].second))
                    EXPECT_TRUE(std::isnan(number)) << r;
                else
                    EXPECT_EQ(number, kTrickyRows[r].second) << r;
            }
        }
    }
}

TEST(QVDelimitedTextExport, UnencodableCharactersAreReported)
{
    // Four characters outside ASCII, one of them twice. Mac OS Roman has the euro sign and lacks
    // the other two, which gives 3; ISO Latin 1 lacks all three, which gives 4. The count takes
    // repeats, while the list of characters names each once in order of appearance.
    const QString text = QString::fromUtf8("ok \u2713 \u0151 \u2713 \u20AC");
    const struct
    {
        int encoding;
        qsizetype count;
        QStringList characters;
    } cases[] = {
        {Export::MacOSRoman, 3, {QString::fromUtf8("\u2713"), QString::fromUtf8("\u0151")}},
        {Export::ISOLatin1,
         4,
         {QString::fromUtf8("\u2713"), QString::fromUtf8("\u0151"), QString::fromUtf8("\u20AC")}},
        {Export::UTF8, 0, {}},
        {Export::UTF16, 0, {}},
        {99, 3, {QString::fromUtf8("\u2713"), QString::fromUtf8("\u0151")}}, // unknown: Mac OS Roman
    };
    for (const auto &c : cases) {
        Export::Report report;
        const QByteArray bytes = Export::bytesOfText(text, c.encoding, &report);
        EXPECT_EQ(report.unencodableCount, c.count) << c.encoding;
        EXPECT_EQ(report.unencodableCharacters, c.characters) << c.encoding;
        EXPECT_FALSE(bytes.isEmpty());
    }
}

// The lines of the file a character was replaced on, as a text editor
// counts them (a field holding line breaks spans several), in every
// encoding and over rows written in slices side by side.
TEST(QVDelimitedTextExport, TheLinesOfUnencodableCharactersAreReported)
{
    QList<QPair<QString, double>> rows(30000, {QStringLiteral("ok"), 1});
    rows[1].first = QString::fromUtf8("Łódź");
    rows[5].first = QStringLiteral("two\r\nbreaks\rhere");
    rows[20000].first = QStringLiteral("x") + QChar(0xD800); // a lone surrogate
    rows[29999].first = QString::fromUtf8("\u20AC");
    const auto list = makeList(rows);
    // The euro sign in the title is lost in ISO Latin 1 and fits the other three encodings, so
    // inTitles is true in one case.
    list->columnAtIndex(1)->setTitre(QString::fromUtf8("Prix \u20AC"));
    const struct
    {
        int encoding;
        qsizetype count;
        bool inTitles;
        QList<quint64> lines;
    } cases[] = {
        {Export::MacOSRoman, 3, false, {3, 20004}}, // "Ł", "ź" and the surrogate
        {Export::ISOLatin1, 5, true, {1, 3, 20004, 30003}},
        {Export::UTF8, 1, false, {20004}},
        {Export::UTF16, 1, false, {20004}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        Export::Options options;
        options.encoding = c.encoding;
        options.header = true;
        Export::Report report;
        ASSERT_TRUE(Export::writeList(*list, dir.filePath(QStringLiteral("rows.txt")), options, nullptr, &report));
        EXPECT_EQ(report.unencodableCount, c.count);
        EXPECT_EQ(report.inTitleRow, c.inTitles);
        EXPECT_EQ(report.lines, c.lines);
        EXPECT_FALSE(report.inTotalRow);
    }
}

TEST(QVDelimitedTextExport, UnwritablePathsAreErrors)
{
    const auto list = makeList({{"a", 1}});
    QTemporaryDir dir;
    // The first path lies in a folder that does not exist, the second is a folder itself; the
    // error must carry the path as it was given.
    for (const QString &path : {dir.filePath(QStringLiteral("missing/x.txt")), dir.path()}) {
        QVError error;
        EXPECT_FALSE(Export::writeList(*list, path, {}, nullptr, nullptr, &error)) << path.toStdString();
        EXPECT_EQ(error.code(), QVError::FileUnwritableError);
        EXPECT_EQ(error.filePath(), path);
    }
}

// Lists this large are written in slices and read back a column per thread:
// every row in its place, quoted fields intact, indexes whole, the progress
// told in order.
TEST(QVDelimitedTextExport, LargeListsReadBackIntoTheSameCells)
{
    QList<QPair<QString, double>> rows;
    // The row number is added to the texts and numbers that are not empty, so a row read back into
    // the wrong place shows up. The numbers keep at most two decimals, such as 1234.25 + 2 =
    // 1236.25, so the format loses nothing.
    for (int r = 0; r < 30000; ++r) {
        const auto &tricky = kTrickyRows[r % kTrickyRows.size()];
        rows.append({tricky.first.isEmpty() ? QString() : tricky.first + QString::number(r),
                     std::isnan(tricky.second) ? tricky.second : tricky.second + r});
    }
    const auto list = makeList(rows);
    Export::Options options;
    options.encoding = Export::UTF8;
    options.header = true;
    const QString text = Export::textOfList(*list, options);
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nom complet;Prix\n\"un;deux0\";1.50\n")));

    // Written in pieces, the file holds the same text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    Export::Report report;
    ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report));
    EXPECT_EQ(report.unencodableCount, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes == Export::bytesOfText(text, options.encoding));

    // The reading is set up here and not through readBack, because the progress recorder has to be
    // handed to makeListFromFileParser.
    QVFileParser parser(bytes, QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    parser.setFileEncoding(Export::codecEncoding(options.encoding));
    parser.setFieldsDelimiter(QStringLiteral("\""));
    parser.setFieldsSeparator(QStringLiteral(";"));
    QVImportMapping mapping;
    mapping.setFlattensLineBreaks(false);
    mapping.setNumberFormatter(
        std::dynamic_pointer_cast<QVNumberFormatter>(list->formatterOfColumnAtIndex(1)));
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    ProgressRecorder progress;
    const auto back = QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr, &progress);
    ASSERT_TRUE(back);
    // The file starts with a title line, so a count equal to the rows written shows that this line
    // was not taken for a record.
    ASSERT_EQ(back->numberOfRecordedRows(), quint32(rows.size()));
    for (quint32 r = 0; r < quint32(rows.size()); ++r) {
        // ASSERT stops at the first wrong cell; one row out of place would otherwise report
        // thousands of failures.
        ASSERT_EQ(back->columnAtIndex(0)->objectValueAtLocation(r).toString(), rows[r].first) << r;
        const double number = back->columnAtIndex(1)->objectValueAtLocation(r).toDouble();
        if (std::isnan(rows[r].second))
            ASSERT_TRUE(std::isnan(number)) << r;
        else
            ASSERT_EQ(number, rows[r].second) << r;
    }
    for (quint32 c = 0; c < 2; ++c)
        EXPECT_TRUE(back->columnAtIndex(c)->isIndexConsistent()) << c;
    EXPECT_TRUE(back->isConsistent());
    EXPECT_EQ(progress.completed(), progress.total());
    EXPECT_TRUE(progress.stayedWithinTotal());
}

// A large list is encoded in chunks side by side: the file and the report
// must be those of the whole text encoded at once.
TEST(QVDelimitedTextExport, LargeListsReportWhatTheEncodingCannotHold)
{
    QList<QPair<QString, double>> rows;
    qsizetype marked = 0;
    // Multiples of 997 get a check mark, which ISO Latin 1 lacks while it has é. From 0 to 39880
    // that makes 41 marks, spread far enough apart to fall in different stretches of the list.
    for (int r = 0; r < 40000; ++r) {
        const bool mark = r % 997 == 0;
        marked += mark ? 1 : 0;
        rows.append({QString::fromUtf8(mark ? "coché \u2713 %1" : "café %1").arg(r), double(r)});
    }
    const auto list = makeList(rows);
    Export::Options options;
    options.encoding = Export::ISOLatin1;
    const QByteArray whole = Export::bytesOfText(Export::textOfList(*list, options), options.encoding);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin.txt"));
    Export::Report report;
    ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report));
    EXPECT_EQ(report.unencodableCount, marked);
    EXPECT_EQ(report.unencodableCharacters, QStringList{QString::fromUtf8("\u2713")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == whole);
}

// UTF-8 is written straight from the cells, a field at a time: the file and
// the report must still be those of the whole text encoded at once, for
// characters of one to four bytes, quotes, separators, line breaks, empty
// rows and lone surrogates (written as the encoder writes them, and told).
TEST(QVDelimitedTextExport, UTF8IsWrittenAsTheWholeTextEncodesIt)
{
    // This is also the first half of the emoji below, so the encoder has to look at the following
    // unit to tell a pair from a half on its own.
    const QString lone = QString(QChar(0xD83D));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList texts = {QStringLiteral("plain"),
                               QString::fromUtf8("Zürich café ß"),
                               QString::fromUtf8("日本語 €"),
                               emoji + QStringLiteral(" et ") + emoji,
                               QStringLiteral("dit \"oui\"; puis \"non\""),
                               QStringLiteral("ligne 1\r\nligne 2"),
                               QStringLiteral("avant ") + lone + QStringLiteral(" après"),
                               lone,
                               QString(QChar(0xDC00)) + QStringLiteral("\"x\""),
                               QString()};
    QList<QPair<QString, double>> rows;
    // The ten texts and the empty number in every seventh row combine differently along the list.
    // Row 49 has both an empty text and a NaN, so nothing but the separator is written for it.
    for (int r = 0; r < 20000; ++r)
        rows.append({texts[r % texts.size()], r % 7 == 0 ? std::nan("") : double(r) / 4});
    const auto list = makeList(rows);
    for (const QString &separator : {QStringLiteral(";"), QStringLiteral("\t")}) {
        Export::Options options;
        options.encoding = Export::UTF8;
        options.header = true;
        options.separator = separator;
        Export::Report expected;
        const QByteArray whole =
            Export::bytesOfText(Export::textOfList(*list, options), options.encoding, &expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("utf8.csv"));
        Export::Report report;
        ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == whole);
        EXPECT_EQ(report.unencodableCount, expected.unencodableCount);
        EXPECT_EQ(report.unencodableCount, 6000); // three rows in ten hold a lone surrogate
        EXPECT_EQ(report.unencodableCharacters, expected.unencodableCharacters);
    }
}

// Number cells and date cells under a day-only format are written without
// a value per cell (digits straight into the line, one text per local day):
// the text must be the formatter's own, cell by cell, on both sides of
// daylight-saving changes, for the null date and in every slice of rows;
// dates shown with two-digit years (day-only, with a time, and the locale's
// short date) are written with their years whole, as the plain formatter
// writing whole years writes them. The file in ISO Latin 1 holds the same
// text and tells the same characters it could not write.
TEST(QVDelimitedTextExport, ColumnsWrittenWholeGiveEachCellsOwnText)
{
    // The zone, the locale and the language are pinned for the length of the test, as local days,
    // the names of weekdays and the %x date can depend on them.
    const ZoneScope zone("Europe/Paris");
    const PinnedLocale locale{QLocale(QStringLiteral("en_US"))};
    const PinnedLanguage running(QStringLiteral("English"));
    auto list = std::make_unique<QVList>();
    const quint32 types[] = {QVColumn::Number, QVColumn::Date, QVColumn::Date, QVColumn::Number,
                             QVColumn::Text,   QVColumn::Date, QVColumn::Date};
    constexpr quint32 kColumns = std::size(types);
    for (quint32 c = 0; c < kColumns; ++c) {
        const QVColumnPtr column = list->addColumnOfDataType(types[c]);
        list->insertColumnPatternAtIndex(QVColumnPattern::patternOfDataType(types[c], column->identifier()),
                                         c);
    }
    auto numbers = std::make_shared<QVNumberFormatter>();
    numbers->setFormat(QString::fromUtf8(",0.0# €;0 €;(,0.0# €)"));
    numbers->setDecimalSeparator(QStringLiteral(","));
    numbers->setThousandSeparator(QStringLiteral("."));
    list->setFormatterOfColumnAtIndex(numbers, 0);
    // Day-only, with the weekday and the day of the year, while the next column adds hours and
    // minutes and so cannot share one text per day.
    list->setFormatterOfColumnAtIndex(
        std::make_shared<QVDateFormatter>(QStringLiteral("%a %d/%m/%Y, %j"), false), 1);
    list->setFormatterOfColumnAtIndex(
        std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y %H:%M"), false), 2);
    list->setFormatterOfColumnAtIndex(
        std::make_shared<QVDateFormatter>(QString::fromUtf8("%d\u2013%m\u2013%y"), false), 5);
    list->setFormatterOfColumnAtIndex(std::make_shared<QVDateFormatter>(QStringLiteral("%x %H:%M"), false),
                                      6);
    auto duration = std::make_shared<QVNumberFormatter>();
    duration->setFormat(QStringLiteral("Duration=QVDurationKeyBaseUnit\u00020"));
    list->setFormatterOfColumnAtIndex(duration, 3);

    std::mt19937 random(7);
    const QDateTime change(QDate(2021, 3, 28), QTime(0, 0), Qt::UTC); // spring forward at 01:00 UTC
    const quint32 rows = 20000;
    for (quint32 r = 0; r < rows; ++r) {
        list->addRow(r);
        // Values run from -2500 to 2500 in steps of 0.0025, finer than the two decimals of the
        // format, so rounding is exercised too. Every seventh row holds NaN.
        const double number = r % 7 == 0 ? std::nan("") : (double(random() % 2000001) - 1000000) / 400;
        list->columnAtIndex(0)->setObjectValueAtLocation(number, r);
        list->columnAtIndex(3)->setObjectValueAtLocation(std::fabs(number) * 37, r);
        const QString texts[] = {QStringLiteral("a;b"),   QStringLiteral("dit \"x\""), QString(),
                                 QStringLiteral(" pad "), QStringLiteral("l1\nl2"),    QString::number(r)};
        list->columnAtIndex(4)->setObjectValueAtLocation(texts[r % 6], r);
        // Every quarter of an hour around the change, then days far apart.
        const QDateTime date = r < 400 ? change.addSecs(qint64(r) * 900 - 180000)
                                       : change.addSecs(qint64(random() % 4000000000u) - 2000000000);
        for (const quint32 c : {1u, 2u, 5u, 6u}) {
            // In every eleventh row the date cells are not set and keep the null date.
            if (r % 11 != 0)
                list->columnAtIndex(c)->setObjectValueAtLocation(date.toLocalTime(), r);
        }
    }
    // Each cell through the plain formatter it is written with.
    QStringList lines;
    // Recorded cells are looked up through the displayed position, and writtenFormatter gives the
    // variant that writes years whole; using the column's own formatter here would expect
    // two-digit years.
    for (quint32 p = 0; p < rows; ++p) {
        const qint32 entry = list->whereIsRecordedDisplayedRow(p);
        QStringList fields;
        for (quint32 c = 0; c < kColumns; ++c)
            fields << Export::quotedField(
                list->columnAtIndex(c)->stringValueAtLocationFormatter(
                    quint32(entry), Export::writtenFormatter(list->formatterOfColumnAtIndex(c)).get()),
                QStringLiteral(";"));
        lines << fields.join(u';');
    }
    const QString written = Export::textOfList(*list, Export::Options());
    // These four checks make sure the cases meant are in the text at all: a negative number, the
    // day of the change, and the two ways of writing a short year whole.
    EXPECT_TRUE(written.contains(u'('));
    EXPECT_TRUE(written.contains(QStringLiteral("28/03/2021")));
    EXPECT_TRUE(written.contains(QString::fromUtf8("28\u201303\u20132021")));
    EXPECT_TRUE(written.contains(QStringLiteral("3/28/2021 ")));
    EXPECT_EQ(written, lines.join(u'\n'));

    Export::Report expected;
    const QByteArray latin = Export::bytesOfText(written, Export::ISOLatin1, &expected);
    EXPECT_GT(expected.unencodableCount, 0);
    Export::Options options;
    options.encoding = Export::ISOLatin1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin.csv"));
    Export::Report report;
    ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == latin);
    EXPECT_EQ(report.unencodableCount, expected.unencodableCount);
    // The euro sign comes first since the number column stands before the dates with en dashes;
    // each is named once.
    EXPECT_EQ(report.unencodableCharacters,
              (QStringList{QString::fromUtf8("\u20AC"), QString::fromUtf8("\u2013")}));
}

// A long date column under a day-only format, its texts shared by the cells
// of each local day: every cell's text is the formatter's own, in two time
// zones, across daylight-saving changes, for the null date and for instants
// too far off to have a day.
TEST(QVColumnTextSource, DaysSharedByTheirCellsGiveEachCellTheFormattersText)
{
    for (const char *zoneName : {"Europe/Paris", "America/Sao_Paulo"}) {
        SCOPED_TRACE(zoneName);
        const ZoneScope zone(zoneName);
        std::mt19937 random(11);
        auto dates = std::make_unique<QVDateArray>();
        const quint32 rows = 150000;
        const double change =
            QVDateArray::timeIntervalFromDateTime(QDateTime(QDate(2021, 3, 28), QTime(0, 0), Qt::UTC));
        for (quint32 r = 0; r < rows; ++r) {
            double interval = change + double(qint64(random() % 4000000u)) - 2000000.0;
            // The tests are taken in order: row 0 is null though it is also a multiple of 997 and
            // 5, row 997 is the far instant, row 5 is spread widely, and the remaining rows stay
            // close to the change.
            if (r % 13 == 0)
                interval = QVDateArray::kNullTimeInterval;
            else if (r % 997 == 0)
                interval = 1.0e12; // no day of its own
            else if (r % 5 == 0)
                interval = change + double(qint64(random() % 3000000000u)) - 1500000000.0;
            dates->appendTimeInterval(interval);
        }
        const QVColumnPtr column = QVColumn::columnOfDataType(QVColumn::Date, 0);
        column->setContenu(std::move(dates));
        // As shown, and as the delimited text writes two-digit years.
        const QVDateFormatter shown(QStringLiteral("%a %d/%m/%Y"), false);
        const std::shared_ptr<QVDateFormatter> whole =
            QVDateFormatter(QStringLiteral("%a %d/%m/%y"), false).writingWholeYears();
        // The cast makes both entries pointers to const; with two different types the braces would
        // not form one list.
        for (const QVDateFormatter *formatter : {&shown, static_cast<const QVDateFormatter *>(whole.get())}) {
            // Sharing texts by day is valid only for a format without a time of day, so this has
            // to hold before the source is examined.
            ASSERT_TRUE(formatter->showsOnlyTheDay());
            const QVColumnTextSource source = QVColumnTextSource::of(*column, formatter);
            ASSERT_EQ(source.dayOfEntry.size(), size_t(rows));
            // A quarter of the rows is 37500. A source that did not share its texts would hold one
            // per entry, 150000 in all, and fail here.
            EXPECT_LT(source.dayTexts.size(), size_t(rows / 4)) << "texts shared by their day";
            QString scratch;
            quint32 wrong = 0;
            // Wrong cells are counted, and one number is checked at the end, so a fault shared by
            // a whole day does not print a message per cell. Each text is compared before the next
            // call reuses the scratch string.
            for (quint32 r = 0; r < rows; ++r)
                wrong += source.textAt(r, scratch) != column->stringValueAtLocationFormatter(r, formatter);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// The UTF-8 file is written straight from the cells, with shortcuts for
// plain text, whole numbers and short decimals, and texts made once per
// local day: in a list shown in an order of its own, its bytes and its
// report are those of each cell's text as the column's formatter gives it,
// quoted and encoded, for texts with quotes, separators, line breaks,
// characters of one to four bytes and lone surrogates, numbers under every
// kind of format, dates shown by the day or to the minute in two zones, and
// separators of one character or more.
TEST(QVDelimitedTextExport, UTF8FilesHoldEachCellsOwnTextInTheListsOrder)
{
    const QString lone = QString(QChar(0xD83D));
    // Every separator tried below occurs in some text: a;b, a,b, the tab and x | y. With another
    // separator the same text may go unquoted, so a shortcut for plain text must look at the
    // separator in use.
    const QStringList texts = {QStringLiteral("plain"),
                               QStringLiteral("a;b"),
                               QStringLiteral("a,b"),
                               QStringLiteral("tab\there"),
                               QStringLiteral("x | y"),
                               QStringLiteral("dit \"oui\" puis \"non\""),
                               QStringLiteral("ligne 1\nligne 2"),
                               QStringLiteral("l1\r\nl2\rl3"),
                               QStringLiteral("=SUM(A1)"),
                               QStringLiteral("-12,5"),
                               QStringLiteral(" pad "),
                               QString(),
                               QString::fromUtf8("Zürich café ß"),
                               QString::fromUtf8("日本語 €"),
                               QString::fromUtf8("\xF0\x9F\x98\x80 emoji"),
                               QStringLiteral("a long line of plain ASCII words with nothing to quote"),
                               QString::fromUtf8("plain ASCII until the very last é"),
                               QStringLiteral("before ") + lone + QStringLiteral(" after"),
                               QStringLiteral("quote at the end\"")};
    struct NumberFormat
    {
        const char *format, *decimal, *grouping;
    };
    // The first format uses a decimal comma, so 0.5 becomes 0,5 and needs quotes when the comma
    // separates the fields. The last one adds a euro sign and a narrow no-break space, each three
    // bytes long in UTF-8.
    const NumberFormat numberFormats[] = {{"0.###;0;-0.###", ",", ""},
                                          {",0.00;0.00;-,0.00", ",", "."},
                                          {"\u20AC #,##0.00;(#,##0.00)", ".", "\u202F"}};
    // Two-digit years, written whole, by the day and to the minute.
    const char *const dateFormats[] = {"%d.%m.%y", "%a %d %B %Y", "%d/%m/%y %H:%M"};
    // Enough cells to be written in slices side by side.
    const quint32 rows = 8000;

    for (const char *zoneName : {"Europe/Paris", "America/Sao_Paulo"}) {
        SCOPED_TRACE(zoneName);
        const ZoneScope zone(zoneName);
        auto list = std::make_unique<QVList>();
        const quint32 types[] = {QVColumn::Text, QVColumn::Number, QVColumn::Number, QVColumn::Number,
                                 QVColumn::Date, QVColumn::Date,   QVColumn::Date,   QVColumn::Text};
        for (quint32 c = 0; c < 8; ++c) {
            const QVColumnPtr column = list->addColumnOfDataType(types[c]);
            column->setTitre(c == 0 ? QStringLiteral("Nom\rcomplet") : QStringLiteral("C%1").arg(c));
            list->insertColumnPatternAtIndex(
                QVColumnPattern::patternOfDataType(types[c], column->identifier()), c);
        }
        for (quint32 k = 0; k < 3; ++k) {
            auto numbers = std::make_shared<QVNumberFormatter>();
            numbers->setFormat(QString::fromUtf8(numberFormats[k].format));
            numbers->setDecimalSeparator(QString::fromUtf8(numberFormats[k].decimal));
            numbers->setThousandSeparator(QString::fromUtf8(numberFormats[k].grouping));
            list->setFormatterOfColumnAtIndex(numbers, 1 + k);
            list->setFormatterOfColumnAtIndex(
                std::make_shared<QVDateFormatter>(QString::fromUtf8(dateFormats[k]), false), 4 + k);
        }
        std::mt19937 random(74);
        const QDateTime change(QDate(2021, 3, 28), QTime(1, 0), Qt::UTC);
        for (quint32 r = 0; r < rows; ++r) {
            list->addRow(r);
            list->columnAtIndex(0)->setObjectValueAtLocation(texts[random() % texts.size()], r);
            list->columnAtIndex(7)->setObjectValueAtLocation(texts[random() % texts.size()], r);
            // All six values are drawn for every row and one is picked per column, so the sequence
            // of random numbers does not depend on the picks. Adding 0.0005 puts a value such as
            // 0.0015 half-way between two thousandths, where rounding is decided.
            const double numbers[] = {std::nan(""),
                                      double(random() % 100000),
                                      -double(random() % 100000000) / 100,
                                      double(random() % 1000000) / 1000 + 0.0005,
                                      double(random() % 1000) * 1e12,
                                      1.0 / double(1 + random() % 1000)};
            for (quint32 c = 1; c <= 3; ++c)
                list->columnAtIndex(c)->setObjectValueAtLocation(numbers[random() % 6], r);
            // Local midnights, instants around a change of summer time, any
            // instant over two centuries, the null date.
            const QDate day = QDate(1900, 1, 1).addDays(qint64(random() % 73000));
            // At the start of the day a text shared by day changes over, so an instant put on the
            // wrong side would show here. For Paris the change is the very instant summer time
            // began in 2021.
            const QDateTime dates[] = {day.startOfDay(), change.addSecs(qint64(random() % 400000) - 200000),
                                       QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(qint64(random() % 86400)),
                                       QDateTime()};
            const QDateTime date = dates[random() % 4];
            for (quint32 c = 4; c <= 6; ++c) {
                if (date.isValid())
                    list->columnAtIndex(c)->setObjectValueAtLocation(date.toLocalTime(), r);
            }
        }
        // Shown in an order of their own.
        std::vector<qint32> order(rows);
        std::iota(order.begin(), order.end(), 0);
        // Displayed and recorded rows now differ, so an export that confused the two would put the
        // cells in the wrong lines.
        std::shuffle(order.begin(), order.end(), random);
        QVIntegerArray shown;
        for (const qint32 entry : order)
            shown.appendInt(entry);
        list->setCurrentRows(std::move(shown));

        // Each cell's text through the formatter it is written with, row by
        // row as shown.
        std::vector<QStringList> cells;
        // The texts do not depend on the separator, so they are made once per zone and quoted
        // again for each separator below.
        for (quint32 p = 0; p < rows; ++p) {
            const auto entry = quint32(list->whereIsRecordedDisplayedRow(p));
            QStringList row;
            for (quint32 c = 0; c < 8; ++c)
                row << list->columnAtIndex(c)->stringValueAtLocationFormatter(
                    entry, Export::writtenFormatter(list->formatterOfColumnAtIndex(c)).get());
            cells.push_back(row);
        }
        // A high surrogate is alone unless a low one follows, a low one unless a high one
        // precedes. For the pair D83D DE00 both units answer false; for D83D before a space the
        // answer is true. The end and the start of the text are tested before the neighbour is
        // read.
        const auto isLone = [](QStringView text, qsizetype i) {
            return text[i].isHighSurrogate()
                       ? i + 1 == text.size() || !text[i + 1].isLowSurrogate()
                       : text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
        };
        for (const QString &separator :
             {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t"), QStringLiteral(" | ")}) {
            SCOPED_TRACE(separator.toStdString());
            QStringList lines;
            QStringList titles;
            for (quint32 c = 0; c < 8; ++c)
                titles << Export::quotedField(Export::flattenedTitle(list->titleOfColumnAtIndex(c)),
                                              separator);
            lines << titles.join(separator);
            QList<quint64> lonesAt;
            quint64 line = 2;
            for (const QStringList &row : cells) {
                QStringList fields;
                for (const QString &cell : row)
                    fields << Export::quotedField(cell, separator);
                const QString text = fields.join(separator);
                bool hasLone = false;
                quint64 breaks = 0;
                // A CR directly before an LF is skipped and the LF counted, so CR LF is one break.
                // A row whose one broken text is l1 CR LF l2 CR l3 has two, and the next row
                // starts three lines further.
                for (qsizetype i = 0; i < text.size(); ++i) {
                    hasLone = hasLone || isLone(text, i);
                    breaks += text[i] == u'\n' ||
                              (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
                }
                // The line kept is the one the row starts on, once per row, even if both text
                // columns hold a lone surrogate or another field has line breaks before it.
                if (hasLone)
                    lonesAt.append(line);
                line += 1 + breaks;
                lines << text;
            }
            Export::Report expected;
            const QByteArray whole = Export::bytesOfText(lines.join(u'\n'), Export::UTF8, &expected);

            Export::Options options;
            options.encoding = Export::UTF8;
            options.header = true;
            options.separator = separator;
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("list.csv"));
            Export::Report report;
            ASSERT_TRUE(Export::writeList(*list, path, options, nullptr, &report));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray written = file.readAll();
            // The sizes are compared first, as two numbers say more on failure than the bare
            // condition after them.
            EXPECT_EQ(written.size(), whole.size());
            EXPECT_TRUE(written == whole);
            // Without a lone surrogate in the data the report checks would compare zeros and empty
            // lists.
            EXPECT_GT(expected.unencodableCount, 0);
            EXPECT_EQ(report.unencodableCount, expected.unencodableCount);
            EXPECT_EQ(report.unencodableCharacters, expected.unencodableCharacters);
            EXPECT_FALSE(report.inTitleRow);
            EXPECT_EQ(report.lines, lonesAt);
        }
    }
}
