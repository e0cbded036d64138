// The types the mapping sheets give the fields of a text file, told by every
// line: codes with a leading zero far down a column, telephone numbers
// written in groups, and the fast reading of every line against a plain
// evaluation of the rules on files of every shape.
#include "io/QVImportBuilder.h"
#include "io/QVTextCodec.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "support/ZoneScope.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

namespace {

QVFileParser loaded(const QByteArray &data)
{
    QVFileParser parser(data, QStringLiteral("QVCSVFormat"));
    EXPECT_TRUE(parser.load());
    return parser;
}

QVTextImportOptions typedOptions(const QVFileParser &parser, int numberFormat, bool titles)
{
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.numberFormat = numberFormat;
    options.applyFormats();
    options.mapping.setTargetMode(titles ? QVImportMapping::FirstLineTitles
                                         : QVImportMapping::AutomaticTitles);
    options.buildFieldsFor(parser);
    return options;
}

QList<quint32> typesOf(const QVTextImportOptions &options)
{
    QList<quint32> types;
    for (const QVImportMapping::Field &field : options.mapping.fields())
        types.append(field.type);
    return types;
}

// The rules, plainly: every value of every data line read as a text.
QList<quint32> plainTypes(const QVFileParser &parser, const QVTextImportOptions &options)
{
    const QVImportMapping &mapping = options.mapping;
    std::vector<QStringList> valuesOf(size_t(mapping.fields().size()));
    for (quint32 line = mapping.firstDataLine() - 1; line < parser.lineCount(); ++line) {
        const QStringList fields = parser.fieldsAtLine(line);
        for (qsizetype f = 0; f < mapping.fields().size(); ++f) {
            const qint32 k = mapping.fields()[f].fieldIndex;
            if (k < fields.size() && !fields[k].isEmpty())
                valuesOf[size_t(f)].append(fields[k]);
        }
    }
    QList<quint32> types;
    for (const QStringList &values : valuesOf) {
        const bool some = !values.isEmpty() &&
                          std::none_of(values.cbegin(), values.cend(), QVTextImportOptions::isCodeOfDigits);
        // No number or date is written longer than this.
        const auto typable = [](const QString &value) {
            return QStringView(value).trimmed().size() <= QVTextImportOptions::kLongestTypedValue;
        };
        const bool numbers = some && std::all_of(values.cbegin(), values.cend(), [&](const QString &value) {
                                 return typable(value) && mapping.fieldReadsAsType(value, QVColumn::Number);
                             });
        const bool dates =
            some && !numbers && std::all_of(values.cbegin(), values.cend(), [&](const QString &value) {
                return typable(value) && mapping.fieldIsDateSample(value);
            });
        types.append(numbers ? QVColumn::Number : dates ? QVColumn::Date : QVColumn::Text);
    }
    return types;
}

} // namespace

TEST(TextImportTypes, ALeadingZeroBeforeGroupsOfDigitsIsACode)
{
    struct Case
    {
        const char *text;
        bool code;
    };
    for (const Case &c : {Case{"02 95 63 23 59", true}, Case{"06 12 34 56 78", true}, Case{"0 5", true},
                          Case{"02\xC2\xA0"
                               "95\xE2\x80\xAF"
                               "63",
                               true},
                          Case{" 06000 ", true}, Case{"2 95 63 23 59", false}, Case{"02 95 63 23 5a", false},
                          Case{"02-95-63", false}, Case{"0,5", false}, Case{"0 ", false}, Case{"0", false}})
        EXPECT_EQ(QVTextImportOptions::isCodeOfDigits(QString::fromUtf8(c.text)), c.code) << c.text;
}

// A ";" file as the program writes it: telephone numbers in groups, a code
// column whose first few hundred rows have no leading zero, amounts with a
// decimal comma and grouped thousands.
TEST(TextImportTypes, CodesFarDownAColumnAndTelephoneNumbersStayText)
{
    QByteArray file = "Nom;Téléphone;Code;Montant\n";
    for (int i = 0; i < 1000; ++i)
        file += "Nom " + QByteArray::number(i) + ";0" + QByteArray::number(1 + i % 9) + " 95 63 23 " +
                QByteArray::number(10 + i % 90) + ";" + (i == 700 ? "09000" : QByteArray::number(20000 + i)) +
                ";1 " + QByteArray::number(100 + i) + ",50\n";
    const QVFileParser parser = loaded(file);
    const QVTextImportOptions options = typedOptions(parser, QVTextImportOptions::DecimalComma, true);
    EXPECT_EQ(typesOf(options),
              (QList<quint32>{QVColumn::Text, QVColumn::Text, QVColumn::Text, QVColumn::Number}));
    const auto list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("01 95 63 23 10"));
    EXPECT_EQ(list->columnAtIndex(2)->objectValueAtLocation(700).toString(), QStringLiteral("09000"));
    EXPECT_EQ(list->columnAtIndex(2)->objectValueAtLocation(1).toString(), QStringLiteral("20001"));
    EXPECT_DOUBLE_EQ(list->columnAtIndex(3)->objectValueAtLocation(2).toDouble(), 1102.5);
}

// The last line alone tells a column of numbers or dates from one of text.
TEST(TextImportTypes, TheLastLineDecidesAsMuchAsTheFirst)
{
    for (const QByteArray &last :
         {QByteArray("x;x"), QByteArray("0123;01/02/2024"), QByteArray("12;03/04/2024")}) {
        QByteArray file = "Nombre;Jour\n";
        for (int i = 0; i < 3000; ++i)
            file += QByteArray::number(i * 7) + ";" + QByteArray::number(1 + i % 28) + "/03/2024\n";
        file += last + "\n";
        const QVFileParser parser = loaded(file);
        const QVTextImportOptions options = typedOptions(parser, QVTextImportOptions::DecimalComma, true);
        const bool text = last.startsWith('x');
        EXPECT_EQ(options.mapping.fields()[0].type,
                  quint32(text || last.startsWith('0') ? QVColumn::Text : QVColumn::Number))
            << last.constData();
        EXPECT_EQ(options.mapping.fields()[1].type, quint32(text ? QVColumn::Text : QVColumn::Date))
            << last.constData();
    }
}

// Files of every shape, small and large enough to be read in slices side by
// side, typed as the plain rules type them.
TEST(TextImportTypes, EveryLineIsReadAsThePlainRulesRead)
{
    ZoneScope zone("Europe/Paris");
    const PinnedToday today(QDate(2024, 6, 15));
    const PinnedLocale locale{QLocale(QStringLiteral("fr_FR"))};
    const PinnedLanguage language(QStringLiteral("French"));
    // Column makers: the value of a column at a line; the last line of the
    // file (`last`) may break the column's pattern.
    using Maker = std::function<QByteArray(int line, bool last)>;
    const std::vector<std::pair<const char *, Maker>> makers = {
        {"integers", [](int i, bool) { return QByteArray::number(i * 13 % 5000); }},
        {"integers, a code last",
         [](int i, bool last) { return last ? QByteArray("0042") : QByteArray::number(i); }},
        {"integers, a word last",
         [](int i, bool last) { return last ? QByteArray("n/a") : QByteArray::number(i); }},
        {"integers, empty cells", [](int i, bool) { return i % 3 ? QByteArray::number(i) : QByteArray(); }},
        {"decimal commas",
         [](int i, bool) { return QByteArray::number(i % 700) + "," + QByteArray::number(i % 10); }},
        {"decimal points",
         [](int i, bool) { return QByteArray::number(i % 700) + "." + QByteArray::number(i % 10); }},
        {"grouped", [](int i, bool) { return "-1 " + QByteArray::number(100 + i % 900) + ",5"; }},
        {"grouped with a point", [](int i, bool) { return QByteArray::number(1 + i % 9) + ".000,25"; }},
        {"grouped by NBSP", [](int i, bool) { return "12\xC2\xA0" + QByteArray::number(100 + i % 900); }},
        {"telephones", [](int i, bool) { return "0" + QByteArray::number(1 + i % 9) + " 12 34 56 78"; }},
        {"zeros and halves", [](int i, bool) { return i % 2 ? QByteArray("0") : QByteArray("0,5"); }},
        {"dates",
         [](int i, bool) {
             return QByteArray::number(1 + i % 28) + "/" + QByteArray::number(1 + i % 12) + "/2023";
         }},
        {"dates, a word last",
         [](int i, bool last) {
             return last ? QByteArray("jamais") : "0" + QByteArray::number(1 + i % 9) + ".03.2024";
         }},
        {"dates of two-digit years", [](int i, bool) { return QByteArray::number(1 + i % 28) + "/03/24"; }},
        {"dates with month names",
         [](int i, bool) {
             return QByteArray::number(1 + i % 28) + (i % 2 ? " février 2024" : " mars 2024");
         }},
        {"years and days",
         [](int i, bool) {
             return "2024-0" + QByteArray::number(1 + i % 9) + "-1" + QByteArray::number(i % 10);
         }},
        {"days and dates",
         [](int i, bool) {
             return i % 2 ? QByteArray::number(1 + i % 28) + "/03/2024" : QByteArray::number(1 + i % 28);
         }},
        {"days, a date last",
         [](int i, bool last) { return last ? QByteArray("15/03/2024") : QByteArray::number(1 + i % 28); }},
        {"negatives, a date last",
         [](int i, bool last) {
             return last ? QByteArray("15/03/2024") : "-" + QByteArray::number(100 + i % 900);
         }},
        {"names", [](int i, bool) { return "Nom" + QByteArray::number(i); }},
        {"quoted numbers", [](int i, bool) { return "\"" + QByteArray::number(i) + "\""; }},
        {"quoted with doubled quotes", [](int i, bool) { return "\"" + QByteArray::number(i) + "\"\"\""; }},
        {"quoted line breaks", [](int i, bool) { return i % 50 ? QByteArray::number(i) : "\"1\n2\""; }},
        {"accented", [](int i, bool) { return i % 2 ? QByteArray("Élodie") : QByteArray::number(i); }},
        {"short lines", [](int i, bool) { return i % 5 ? QByteArray::number(i) : QByteArray(); }},
        {"numbers, one longer than any is written, last",
         [](int i, bool last) { return last ? QByteArray(1001, '7') : QByteArray::number(i); }},
        {"numbers of the longest length written",
         [](int i, bool) { return QByteArray::number(1 + i % 9) + QByteArray(999, '0'); }},
        {"numbers padded with blanks past that length",
         [](int i, bool) { return QByteArray(600, ' ') + QByteArray::number(i) + QByteArray(600, ' '); }},
        {"long names",
         [](int i, bool) { return "Nom de la ligne " + QByteArray::number(i) + QByteArray(40, 'x'); }},
    };
    // The file of the makers in `columns` (all when empty).
    const auto fileOf = [&](int lines, bool shortLines, const std::vector<size_t> &columns) {
        QByteArray file;
        for (size_t c = 0; c < columns.size(); ++c)
            file += (c ? ";" : "") + QByteArray(makers[columns[c]].first).replace(' ', '_');
        file += '\n';
        for (int i = 0; i < lines; ++i) {
            const size_t width = shortLines && i % 7 == 3 ? columns.size() / 2 : columns.size();
            for (size_t c = 0; c < width; ++c)
                file += (c ? ";" : "") + makers[columns[c]].second(i, i == lines - 1);
            file += '\n';
        }
        return file;
    };
    const auto check = [&](const QByteArray &data, const std::vector<size_t> &columns, bool utf8,
                           bool everyChoice) {
        const QVFileParser parser = loaded(data);
        EXPECT_EQ(parser.fileEncoding() == QVTextCodec::UTF8, utf8);
        for (const int format : {QVTextImportOptions::DecimalComma, QVTextImportOptions::DecimalPoint}) {
            for (const bool titles : {true, false}) {
                if (!everyChoice && (format != QVTextImportOptions::DecimalComma || !titles))
                    continue;
                const QVTextImportOptions options = typedOptions(parser, format, titles);
                const QList<quint32> types = typesOf(options);
                const QList<quint32> plain = plainTypes(parser, options);
                ASSERT_EQ(types.size(), qsizetype(columns.size()));
                for (size_t c = 0; c < columns.size(); ++c)
                    EXPECT_EQ(types[qsizetype(c)], plain[qsizetype(c)])
                        << makers[columns[c]].first << ", " << data.size() << " bytes, format " << format
                        << (titles ? ", titles" : "");
            }
        }
    };
    std::vector<size_t> all(makers.size());
    std::iota(all.begin(), all.end(), size_t(0));
    const QByteArray small = fileOf(40, true, all);
    check(small, all, true, true);
    QByteArray latin1 = small;
    latin1.replace("\xC3\x89", "\xC9").replace("\xC3\xA9", "\xE9").replace("\xC2\xA0", "\xA0");
    check(latin1, all, false, true);
    // Over 4 MB, read in slices wherever the machine has more than one
    // thread: the values whose plain reading is quick, and long names.
    std::vector<size_t> quick;
    for (size_t c = 0; c < makers.size(); ++c) {
        const std::string name = makers[c].first;
        if (name.find("two-digit") == std::string::npos && name.find("month") == std::string::npos &&
            name.find("length") == std::string::npos)
            quick.push_back(c);
    }
    const QByteArray large = fileOf(30000, false, quick);
    ASSERT_GT(large.size(), 4 << 20);
    check(large, quick, true, false);
}
