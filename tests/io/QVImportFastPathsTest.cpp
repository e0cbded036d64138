// The import's shortcuts (fields read off the file's bytes, plain numbers
// parsed directly, each date text read once) against the general reading
// they stand for, on the cases where the two could part.
#include "io/QVImportBuilder.h"
#include "io/QVTextCodec.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVDateTestSupport.h"

#include <QStringDecoder>

#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

QVFileParser fastPathParser(const QByteArray &data, const QString &type = QStringLiteral("QVCSVFormat"))
{
    QVFileParser parser(data, type);
    QVError error;
    EXPECT_TRUE(parser.load(&error)) << error.description().toStdString();
    return parser;
}

bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

QString decodedField(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return QString(decoder.decode(bytes)).trimmed();
}

// Lines that split, decode or tidy in every way the shortcuts must honour.
const char *const kTrickyLines[] = {
    "plain,fields,here",
    "  spaced  , \t tabbed\t,",
    ",,",
    "\"quoted, with comma\",b,c",
    "\"doubled \"\"quote\"\"\",b,c",
    "\"tail\" after,b,c",
    "  \"spaces before quote\",b,c",
    "\"line\r\nbreak\",b,c",
    "\"lone\rCR\",b,c",
    "\"lone\nLF\",b,c",
    "zero\0byte,b,c",
    "\"never closed,b,c",
    "Élodie,Noël,ça",
    "\xC2\xA0nbsp edges\xC2\xA0,\xE2\x80\xAFnarrow,b",
    "\xEF\xBB\xBFmark,b,c",
    "short",
    "a,b,c,d,e",
    "a,mid\"quote,\"last\"",
    "b,  \"spaced, quoted\", \"x\" tail",
};

QByteArray trickyFile(char separator)
{
    QByteArray data = "t1,t2,t3\n";
    for (int round = 0; round < 3; ++round) {
        for (const char *line : kTrickyLines) {
            // Lines may hold zero bytes: the length is the literal's own.
            QByteArray bytes = line == kTrickyLines[10] ? QByteArray(line, 13) : QByteArray(line);
            bytes.replace(',', separator);
            data += bytes + "\n";
        }
    }
    return data;
}

} // namespace

TEST(QVImportFastPaths, FieldBytesReadAsTheFieldsDo)
{
    for (const char separator : {',', ';', '\t'}) {
        QVFileParser parser = fastPathParser(trickyFile(separator));
        // Chosen as a mapping sheet would: the bytes must follow the change.
        parser.setFieldsSeparator(QString(QChar(separator)));
        int found = 0, absent = 0, notPlain = 0;
        for (quint32 line = 0; line < parser.lineCount(); ++line) {
            for (qsizetype field = 0; field <= qsizetype(parser.fieldsCount()); ++field) {
                QByteArrayView bytes;
                const std::optional<QString> text = parser.fieldAtLine(line, field);
                switch (parser.fieldBytesAtLine(line, field, &bytes)) {
                case QVFileParser::FieldBytes::Found:
                    ++found;
                    ASSERT_TRUE(text) << line << " " << field;
                    EXPECT_EQ(decodedField(bytes), *text) << line << " " << field;
                    ASSERT_TRUE(bytes.isEmpty() || (bytes.front() != ' ' && bytes.back() != ' '));
                    break;
                case QVFileParser::FieldBytes::Absent:
                    ++absent;
                    EXPECT_FALSE(text) << line << " " << field;
                    break;
                case QVFileParser::FieldBytes::NotPlain:
                    ++notPlain;
                    break;
                }
            }
        }
        EXPECT_GT(found, 0);
        EXPECT_GT(absent, 0);
        EXPECT_GT(notPlain, 0);
        // The field count, found on the bytes, is the widest split of the lines' text.
        qsizetype widest = 0;
        for (quint32 line = 0; line < parser.lineCount(); ++line)
            widest = std::max(widest, parser.fieldsAtLine(line).size());
        EXPECT_EQ(qsizetype(parser.fieldsCount()), widest) << separator;
        // A line split no further than its first fields gives them alike.
        std::vector<QVFileParser::FieldSpan> all, first;
        for (quint32 line = 0; line < parser.lineCount(); ++line) {
            if (!parser.fieldBytesOfLine(line, all))
                continue;
            for (const size_t most : {size_t(1), size_t(2), size_t(3), all.size() + 1}) {
                ASSERT_TRUE(parser.fieldBytesOfLine(line, first, most));
                ASSERT_EQ(first.size(), std::min(most, all.size())) << line << " " << most;
                for (size_t f = 0; f < first.size(); ++f) {
                    EXPECT_EQ(first[f].bytes, all[f].bytes) << line << " " << f;
                    EXPECT_EQ(first[f].found, all[f].found) << line << " " << f;
                }
            }
        }
    }
}

// Lines of hundreds of fields are read from checkpoints along the line:
// any field, before, on and after a checkpoint, reads as the whole line's
// split gives it, and a field past a short line's end is absent.
TEST(QVImportFastPaths, FieldsOfWideLinesReadAsTheFieldsDo)
{
    QByteArray data;
    for (int round = 0; round < 2; ++round) {
        for (const char *line : kTrickyLines) {
            QByteArray bytes = line == kTrickyLines[10] ? QByteArray(line, 13) : QByteArray(line);
            bytes.replace(',', ';');
            QByteArrayList repeated;
            for (int k = 0; k < 60 + round * 50; ++k)
                repeated.append(bytes);
            data += repeated.join(';') + "\n";
        }
    }
    const QVFileParser parser = fastPathParser(data);
    ASSERT_EQ(parser.fieldsSeparator(), ";");
    ASSERT_GT(parser.fieldsCount(), 300u);
    int found = 0;
    for (quint32 line = 0; line < parser.lineCount(); ++line) {
        const QStringList fields = parser.fieldsAtLine(line);
        for (qsizetype field = 0; field <= qsizetype(parser.fieldsCount()); ++field) {
            const std::optional<QString> text = parser.fieldAtLine(line, field);
            ASSERT_EQ(text.has_value(), field < fields.size()) << line << " " << field;
            if (text) {
                ASSERT_EQ(*text, fields[field]) << line << " " << field;
            }
            QByteArrayView bytes;
            if (parser.fieldBytesAtLine(line, field, &bytes) == QVFileParser::FieldBytes::Found) {
                ++found;
                ASSERT_TRUE(text) << line << " " << field;
                ASSERT_EQ(decodedField(bytes), *text) << line << " " << field;
            }
        }
    }
    EXPECT_GT(found, 1000);
}

// What fieldAtLine and fieldBytesAtLine answer for every field of every line.
std::vector<std::string> everyFieldAnswer(const QVFileParser &parser)
{
    std::vector<std::string> answers;
    for (quint32 line = 0; line < parser.lineCount(); ++line) {
        for (qsizetype field = 0; field <= qsizetype(parser.fieldsCount()); ++field) {
            const std::optional<QString> text = parser.fieldAtLine(line, field);
            QByteArrayView bytes;
            const auto kind = parser.fieldBytesAtLine(line, field, &bytes);
            answers.push_back(
                (text ? "text " + text->toStdString() : std::string("none")) + " | " +
                std::to_string(int(kind)) + " " +
                (kind == QVFileParser::FieldBytes::Found ? bytes.toByteArray().toStdString() : ""));
        }
    }
    return answers;
}

// What fieldBytesOfLines answers for every field of every line, read in
// blocks of `block` lines, as everyFieldAnswer lists it (fieldAtLine's text
// taken from there: only the bytes are read in blocks).
std::vector<std::string> everyFieldAnswerByBlocks(const QVFileParser &parser, quint32 block)
{
    const quint32 lines = parser.lineCount();
    std::vector<QVFileParser::FieldBytes> kinds(lines + 1);
    std::vector<QByteArrayView> bytes(lines + 1);
    std::vector<std::string> answers(size_t(lines) * (parser.fieldsCount() + 1));
    for (qsizetype field = 0; field <= qsizetype(parser.fieldsCount()); ++field) {
        // A block that reaches past the last line stops there.
        for (quint32 from = 0; from < lines; from += block)
            parser.fieldBytesOfLines(from, from + block, field, kinds.data() + from, bytes.data() + from);
        for (quint32 line = 0; line < lines; ++line) {
            const std::optional<QString> text = parser.fieldAtLine(line, field);
            const auto kind = kinds[line];
            answers[size_t(line) * (parser.fieldsCount() + 1) + size_t(field)] =
                (text ? "text " + text->toStdString() : std::string("none")) + " | " +
                std::to_string(int(kind)) + " " +
                (kind == QVFileParser::FieldBytes::Found ? bytes[line].toByteArray().toStdString() : "");
        }
    }
    return answers;
}

// Once every field's start is found in one pass for an import, fields read
// from there as they read without it, in every shape of line: quoted,
// doubled, tidied, short, wide, and with a field too long for the table.
TEST(QVImportFastPaths, FieldsReadTheSameFromTheirStarts)
{
    QByteArray wide;
    for (const char *line : kTrickyLines) {
        QByteArray bytes = line == kTrickyLines[10] ? QByteArray(line, 13) : QByteArray(line);
        QByteArrayList repeated;
        for (int k = 0; k < 7; ++k)
            repeated.append(bytes);
        wide += repeated.join(',') + "\n";
    }
    QByteArray longLine = trickyFile(',');
    longLine += "\"" + QByteArray(300, 'x') + "\",b,c\n" + QByteArray(300, 'y') + ",after,\"q\"\nz," +
                QByteArray(300, 'w') + "\n";
    int made = 0;
    for (const QByteArray &data : {trickyFile(','), trickyFile(';'), trickyFile('\t'), wide, longLine}) {
        const QVFileParser parser = fastPathParser(data);
        const std::vector<std::string> before = everyFieldAnswer(parser);
        EXPECT_EQ(everyFieldAnswerByBlocks(parser, 5), before);
        made += parser.prepareFieldStarts() ? 1 : 0;
        EXPECT_EQ(everyFieldAnswer(parser), before);
        // Read a block of lines at a time, they read alike too.
        for (const quint32 block : {1u, 3u, 256u})
            EXPECT_EQ(everyFieldAnswerByBlocks(parser, block), before) << block;
        parser.releaseFieldStarts();
        EXPECT_EQ(everyFieldAnswer(parser), before);
    }
    EXPECT_GE(made, 3);
    // Not made where fields are not read off the bytes, nor for lines so wide
    // that they are read from checkpoints.
    EXPECT_FALSE(fastPathParser("a,b,c\n\x8E"
                                "t\xE9,b,c\nx,y,z\n")
                     .prepareFieldStarts());
    EXPECT_FALSE(
        fastPathParser(QByteArray(200, ',') + "\n" + QByteArray(200, ',') + "\n").prepareFieldStarts());
}

TEST(QVImportFastPaths, FieldBytesNeedUTF8)
{
    // Mac OS Roman: the fields must be decoded by the general path.
    const QVFileParser parser = fastPathParser("a,b,c\n\x8E"
                                               "t\xE9,b,c\nx,y,z\n");
    ASSERT_NE(parser.workingEncoding(), quint32(QVTextCodec::UTF8));
    QByteArrayView bytes;
    EXPECT_EQ(parser.fieldBytesAtLine(1, 0, &bytes), QVFileParser::FieldBytes::NotPlain);
}

TEST(QVImportFastPaths, PlainNumbersReadAsTheFormatterDoes)
{
    struct Format
    {
        const char *format;
        const char *decimal;
        const char *grouping;
        const char *currency;
        bool plainExpected; // whether the shortcut is on at all
    };
    const Format formats[] = {
        {"0.##;0;-0.##", ".", "", "", true}, {"#,##0.00", ",", ".", "", true},
        {"#,##0.00", ".", ",", "", true},    {"0.00 %", ".", "", "", true},
        {"$#,##0.00", ".", ",", "$", true},  {"0.00;(0.00)", ".", "", "", true},
        {"0.00", ".", "-", "", false}, // a grouping separator a number holds
        {"0.00", ".", "", "1", false}, // a currency symbol beginning with a digit
    };
    const char *const texts[] = {
        "0",
        "-0",
        "42",
        "-42",
        "3.25",
        "3,25",
        "-3.25",
        "1.234,5",
        "1,234.5",
        "12.",
        ".5",
        "-",
        "--5",
        "5-",
        "1e5",
        "00012",
        "0.000",
        "123456789012345678901234567890",
        "1.2.3",
        "(5)",
        "+5",
        "5 %",
        "$5",
        "\xC2\xA0"
        "5",
        "١٢",
        "9.99999999999999999999",
        "1 234",
        "1 234 567,5",
        "1 234 567.5",
        "1,234,567",
        "12 34",
        "965 79 82 46",
        "1234 567",
        "0,123 456",
        "0.123 456",
        "- 5",
        "+34 606 83 88 74",
        "1.234,50",
        "12,50",
        " 1 234 ",
    };
    for (const Format &format : formats) {
        auto numbers = QVNumberFormatter::defaultFormatter();
        numbers->setFormat(QString::fromUtf8(format.format));
        numbers->setDecimalSeparator(QString::fromUtf8(format.decimal));
        numbers->setThousandSeparator(QString::fromUtf8(format.grouping));
        numbers->setCurrencySymbol(QString::fromUtf8(format.currency));
        QVImportMapping mapping;
        mapping.setNumberFormatter(numbers);
        const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
        int read = 0;
        for (const char *text : texts) {
            const std::optional<double> fast = plain.read(QByteArrayView(text));
            EXPECT_EQ(plain.reads(QByteArrayView(text)), fast.has_value()) << format.format << " " << text;
            // The type guess's shortcuts tell a number sample as the plain
            // rule does.
            const bool sample = mapping.fieldIsNumberSample(QString::fromUtf8(text));
            if (fast) {
                EXPECT_TRUE(sample) << format.format << " " << text;
            }
            EXPECT_EQ(plain.readsGroupedSample(QByteArrayView(text)),
                      plain.readGrouped(QByteArrayView(text)).has_value() && sample)
                << format.format << " " << text;
            if (!fast)
                continue;
            ++read;
            const double expected =
                mapping.valueOfField(QString::fromUtf8(text), QVColumn::Number).toDouble();
            EXPECT_TRUE(sameNumber(*fast, expected)) << format.format << " " << text;
        }
        EXPECT_EQ(read > 0, format.plainExpected) << format.format;
    }
}

// Short numbers are read without from_chars: every one reads as from_chars
// reads it, to the last bit, across lengths, decimals and both signs.
TEST(QVImportFastPaths, ShortPlainNumbersReadAsFromChars)
{
    QVImportMapping mapping;
    auto numbers = QVNumberFormatter::defaultFormatter();
    numbers->setFormat(QStringLiteral("0.##;0;-0.##"));
    numbers->setDecimalSeparator(QStringLiteral("."));
    numbers->setThousandSeparator(QString());
    mapping.setNumberFormatter(numbers);
    const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
    std::vector<std::string> texts = {"0",     "0.0",  "-0.000", "9007199254740993", "999999999999999",
                                      "0.1",   "0.3",  "1.005",  "123456789012.345", "0.000000000000001",
                                      "-0.01", "2.675", "00000000000000012.5"};
    quint64 seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int k = 0; k < 200000; ++k) {
        const int digits = 1 + int(next() % 18);
        std::string text = next() % 4 == 0 ? "-" : "";
        const int point = int(next() % quint64(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += char('0' + next() % 10);
        }
        texts.push_back(text);
    }
    int fast = 0;
    for (const std::string &text : texts) {
        const std::optional<double> read = plain.read(QByteArrayView(text.data(), qsizetype(text.size())));
        ASSERT_TRUE(read) << text;
        const bool negative = text[0] == '-';
        double expected = 0;
        std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), expected);
        if (negative && expected != 0)
            expected = -expected;
        ASSERT_TRUE(sameNumber(*read, expected)) << text;
        fast += text.size() - (negative ? 1 : 0) - (text.find('.') != std::string::npos ? 1 : 0) <= 15 ? 1 : 0;
    }
    EXPECT_GT(fast, 1000);
}

TEST(QVImportFastPaths, LargeImportsReadEveryCellAsTheMappingDoes)
{
    const ZoneScope zone("Europe/Paris");
    const PinnedToday today(QDate(2024, 3, 31));
    // Texts, numbers and dates of every kind, many rows so that columns are
    // filled on threads of their own; dates repeat, so that most are known.
    const char *const texts[] = {"plain",
                                 " spaced ",
                                 "\"quoted, comma\"",
                                 "\"doubled \"\"q\"\"\"",
                                 "\"tail\" more",
                                 "\"line\r\nbreak\"",
                                 "zero\0x",
                                 "Élodie",
                                 "\xC2\xA0nbsp\xC2\xA0",
                                 "",
                                 "\xEF\xBB\xBFmark"};
    const char *const numbers[] = {"12", "-3.5", "0",   "-0",    "1 234,5", "12.", ".5",
                                   "x",  "",     "1e3", "\"7\"", "  8  ",   "(4)", "99999999999999999999"};
    const char *const dates[] = {"31/03/2024", "30/03/2024",      "27/10/2024",     "1/1/1970",
                                 "31/02/2024", "2024-03-31",      "3 4 2021",       "",
                                 "nonsense",   "12/11",           "\"05/06/2007\"", " 28/02/1999 ",
                                 "29/02/2023", "31/03/2024 02:30"};
    QByteArray data = "Texte,Nombre,Date,Fin\n";
    const quint32 rows = 6000;
    for (quint32 r = 0; r < rows; ++r) {
        const char *text = texts[r % std::size(texts)];
        data += text == texts[6] ? QByteArray(text, 6) : QByteArray(text);
        data += ',';
        data += numbers[(r / 3) % std::size(numbers)];
        data += ',';
        data += dates[(r / 7) % std::size(dates)];
        if (r % 11 != 4) // some lines end early
            data += ",R" + QByteArray::number(r);
        data += '\n';
    }
    const QVFileParser parser = fastPathParser(data);
    ASSERT_EQ(parser.fieldsSeparator(), QStringLiteral(","));
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y"), false));
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->numberOfRecordedRows(), rows);
    for (quint32 r = 0; r < rows; ++r) {
        const QStringList fields = parser.fieldsAtLine(r + 1);
        for (quint32 c = 0; c < 4; ++c) {
            const quint32 type = list->typeOfColumnAtIndex(c);
            QString field = fields.value(qsizetype(c));
            if (mapping.flattensLineBreaks()) {
                field.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                field.replace(u'\r', u' ');
                field.replace(u'\n', u' ');
            }
            const QVariant expected = c < quint32(fields.size()) ? mapping.valueOfField(field, type)
                                                                 : QVColumn::defaultValueForType(type);
            const QVariant value = list->columnAtIndex(c)->objectValueAtLocation(r);
            if (type == QVColumn::Number) {
                EXPECT_TRUE(sameNumber(value.toDouble(), expected.toDouble()))
                    << r << " " << fields.value(int(c)).toStdString();
            } else if (type == QVColumn::Date) {
                EXPECT_EQ(QVDateArray::timeIntervalFromDateTime(value.toDateTime()),
                          QVDateArray::timeIntervalFromDateTime(expected.toDateTime()))
                    << r << " " << fields.value(int(c)).toStdString();
            } else {
                EXPECT_EQ(value, expected) << r << " " << c;
            }
        }
    }
    for (quint32 c = 0; c < 4; ++c)
        EXPECT_TRUE(list->columnAtIndex(c)->isIndexConsistent());
}
