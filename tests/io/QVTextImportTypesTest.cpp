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

#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace {

// A failed load is reported but does not stop the test, as EXPECT_TRUE is not fatal: the parser is
// handed back all the same, and the checks that follow then run on whatever it holds.
QVFileParser loaded(const QByteArray &data)
{
    QVFileParser parser(data, QStringLiteral("QVCSVFormat"));
    EXPECT_TRUE(parser.load());
    return parser;
}

// Gives the options a test asks for, with their fields built and typed. The guess from the file
// comes first, since it creates the whole object; what the test fixes is then laid over it, so
// that no result hangs on the number format guessed. buildFieldsFor comes last, because it has to
// see the chosen format and the titles mode: a setting changed after it would leave fields typed
// under the old one.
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

// Each field's type; durations count as a type of their own.
constexpr quint32 kDurations = 0x40000;

// The duration flag goes before the field's own type, so a field of durations shows as kDurations
// and never as the type stored beside the flag. plainTypes answers in the same terms, which lets
// the two lists be compared entry by entry.
QList<quint32> typesOf(const QVTextImportOptions &options)
{
    QList<quint32> types;
    for (const QVImportMapping::Field &field : options.mapping.fields())
        types.append(field.duration ? kDurations : field.type);
    return types;
}

// The rules, plainly: every value of every data line read as a text.
QList<quint32> plainTypes(const QVFileParser &parser, const QVTextImportOptions &options)
{
    // Fields, titles and first data line are taken from the options under test; only the types are
    // worked out anew here. A wrong title or field index would therefore mislead both sides alike
    // and go unnoticed by the comparison.
    const QVImportMapping &mapping = options.mapping;
    std::vector<QStringList> valuesOf(size_t(mapping.fields().size()));
    // firstDataLine counts from one and fieldsAtLine from zero, hence the subtraction: a first
    // data line of 2, under one line of titles, starts the loop at index 1.
    for (quint32 line = mapping.firstDataLine() - 1; line < parser.lineCount(); ++line) {
        const QStringList fields = parser.fieldsAtLine(line);
        for (qsizetype f = 0; f < mapping.fields().size(); ++f) {
            const qint32 k = mapping.fields()[f].fieldIndex;
            // A line may have fewer fields than the mapping, and then gives nothing to the fields
            // beyond its end. Empty cells are left out too, so neither tells against a number or a
            // date.
            if (k < fields.size() && !fields[k].isEmpty())
                valuesOf[size_t(f)].append(fields[k]);
        }
    }
    QList<quint32> types;
    for (size_t f = 0; f < valuesOf.size(); ++f) {
        const QStringList &values = valuesOf[f];
        // The title decides which kind of digit code the values are held against, so the same
        // digits can end as text under one title and as a number under another.
        const QVTextImportOptions::DigitCode kind =
            QVTextImportOptions::digitCodeOfTitle(mapping.fields()[qsizetype(f)].title);
        // This is also true of a field without values, as all_of is on an empty range. It does no
        // harm, because codes count only together with numbers, which needs at least one value.
        const bool codes = std::all_of(values.cbegin(), values.cend(), [kind](const QString &value) {
            return QVTextImportOptions::isDigitCode(value, kind);
        });
        // One value with a code's leading zero is enough to clear this, and with it numbers, dates
        // and durations: 0, 1, 2 and then 0042 make a field of text. A field without values ends
        // as text by the same path.
        const bool some = !values.isEmpty() &&
                          std::none_of(values.cbegin(), values.cend(), QVTextImportOptions::isCodeOfDigits);
        // No number or date is written longer than this.
        const auto typable = [](const QString &value) {
            // The length is taken without the blanks around the value: 600 blanks, a 7 and 600
            // more blanks count as one character, not 1201.
            return QStringView(value).trimmed().size() <= QVTextImportOptions::kLongestTypedValue;
        };
        const bool numbers = some && std::all_of(values.cbegin(), values.cend(), [&](const QString &value) {
                                 return typable(value) && mapping.fieldIsNumberSample(value);
                             });
        // Dates are looked for only when the field is not one of numbers, so a field whose values
        // could pass as both is a number. A field that mixes the two passes neither test and falls
        // through to text.
        const bool dates =
            some && !numbers && std::all_of(values.cbegin(), values.cend(), [&](const QString &value) {
                return typable(value) && mapping.fieldIsDateSample(value);
            });
        // Durations are a narrower kind of number here: a field reaches kDurations only if its
        // values pass the number test first and are then all written as durations. A 12 after 1:45
        // leaves the field a number.
        const bool durations =
            numbers && std::all_of(values.cbegin(), values.cend(), [](const QString &value) {
                return QVImportMapping::isDurationText(value);
            });
        // Numbers that are all codes of the kind the title tells are text.
        types.append(numbers && codes ? QVColumn::Text
                     : durations      ? kDurations
                     : numbers        ? QVColumn::Number
                     : dates          ? QVColumn::Date
                                      : QVColumn::Text);
    }
    return types;
}

} // namespace

// Fields titled in the four languages as postcodes or telephone numbers
// whose values are all written in digits alone are text; so titled, a field
// of amounts, or of numbers too short to be such codes, stays a number, and
// the same digits under another title are numbers.
TEST(TextImportTypes, FieldsTitledAsPostcodesOrTelephonesOfDigitsAreText)
{
    struct Case
    {
        const char *title;
        const char *values; // ";" between the values of the lines
        quint32 type;
    };
    // The values bring out the limits of the rule. An empty value between two postcodes does not
    // spoil them; 1000 and 75 under CP stay numbers; one amount such as 12,5 turns a field of
    // telephones back into numbers; and 75014 under Montant is a number although it is written
    // like a postcode.
    const std::vector<Case> cases{
        {"Code postal", "75014;13001;;29200", QVColumn::Text},
        {"PLZ", "80331;10115", QVColumn::Text},
        {"Código postal", "46001;28013", QVColumn::Text},
        {"ZIP code", "10115;2134", QVColumn::Text},
        {"CP", "1000;75", QVColumn::Number},
        {"Téléphone", "145678901;491000000", QVColumn::Text},
        {"Telefon (privat)", "891000000;301234567", QVColumn::Text},
        {"Móvil", "606838874", QVColumn::Text},
        {"Telefon", "29,99;30", QVColumn::Number},
        {"Telefon", "30;45", QVColumn::Number},
        {"Mobile phone", "6175550123;12,5", QVColumn::Number},
        {"Montant", "75014;13001", QVColumn::Number},
        {"Nº socio", "145678901;491000000", QVColumn::Number},
    };
    for (const Case &c : cases) {
        QByteArray file = QByteArray(c.title) + ";Nom\n";
        // Splitting keeps empty parts, so 75014;13001;;29200 gives four lines, the third with
        // nothing before its separator. The x in the second field keeps such a line from being
        // blank, and a decimal comma stays inside its value because fields are cut at semicolons.
        for (const QByteArray &value : QByteArray(c.values).split(';'))
            file += value + ";x\n";
        const QVFileParser parser = loaded(file);
        const QVTextImportOptions options = typedOptions(parser, QVTextImportOptions::DecimalComma, true);
        // Fatal, because the next line takes the first field without looking whether there is one.
        ASSERT_EQ(options.mapping.fields().size(), 2);
        EXPECT_EQ(options.mapping.fields()[0].type, c.type) << c.title << ": " << c.values;
    }
}

TEST(TextImportTypes, ALeadingZeroBeforeGroupsOfDigitsIsACode)
{
    struct Case
    {
        const char *text;
        bool code;
    };
    // The literals with escapes are cut in pieces because a hexadecimal escape takes in every
    // hexadecimal digit that follows it: the 95 after \xA0 would become part of the escape. The
    // bytes are the UTF-8 forms of the no-break space and the narrow no-break space, which
    // separate groups as a plain space does. A zero alone, with or without a blank after it, is
    // the number zero; it takes another digit, as in 0 5, to make a code.
    for (const Case &c : {Case{"02 95 63 23 59", true}, Case{"06 12 34 56 78", true}, Case{"0 5", true},
                          Case{"02\xC2\xA0"
                               "95\xE2\x80\xAF"
                               "63",
                               true},
                          Case{" 06000 ", true}, Case{"2 95 63 23 59", false}, Case{"02 95 63 23 5a", false},
                          Case{"02-95-63", false}, Case{"0,5", false}, Case{"0 ", false}, Case{"0", false}})
        EXPECT_EQ(QVTextImportOptions::isCodeOfDigits(QString::fromUtf8(c.text)), c.code) << c.text;
}

// Spaces and grouping separators make a number only between groups of three
// digits of its integer part, as number formats group them: telephone
// numbers written in pairs or after a country code are no numbers.
TEST(TextImportTypes, GroupSeparatorsMakeANumberOnlyBetweenGroupsOfThree)
{
    constexpr int comma = QVTextImportOptions::DecimalComma;
    constexpr int point = QVTextImportOptions::DecimalPoint;
    // The two expectations are separate questions. The sample test is strict and decides the type
    // of a field; the reading is lenient and gives the value of a text in a field that is already
    // a number. Hence 965 79 82 46 is no sample and still reads as 965798246.
    struct Case
    {
        const char *text;
        int format;
        bool sample;
        double value; // what it reads as, NaN when it does not read
    };
    const double none = std::nan("");
    // The same mark changes its part with the format. With a decimal comma, the point groups in
    // 1.234,50 but is the decimal mark in 3.5, where no three digits follow it. With a decimal
    // point, the comma of 12,50 can only group: two digits after it make it no sample, and it
    // reads as 1250. In 12.34,5 the point can be neither, so the text does not read at all.
    const Case cases[] = {
        {"965 79 82 46", comma, false, 965798246},
        {"965 79 82 46", point, false, 965798246},
        {"+34 606 83 88 74", comma, false, 34606838874},
        {"+34606838874", point, false, 34606838874},
        {"+5", comma, false, 5},
        {"1 234 567,5", comma, true, 1234567.5},
        {"1\xE2\x80\xAF"
         "234,50",
         comma, true, 1234.5},
        {"1\xC2\xA0"
         "234,50 \xE2\x82\xAC",
         comma, true, 1234.5},
        {"1.234,50", comma, true, 1234.5},
        {"-1.234.567", comma, true, -1234567},
        {"3.5", comma, true, 3.5},
        {"12.34,5", comma, false, none},
        {"12 34,5", comma, false, 1234.5},
        {"1234 567", comma, false, 1234567},
        {"0,123 45", comma, false, 0.12345},
        {"903,00", comma, true, 903},
        {"1,234.5", point, true, 1234.5},
        {"12,50", point, false, 1250},
        {"-1 100,5", comma, true, -1100.5},
        {"5", comma, true, 5},
    };
    // This small file only gives guessedFrom something to look at. The texts of the cases go
    // straight to the mapping, so no fields are built.
    QVFileParser parser = loaded("a;b\n1;2\n");
    for (const Case &c : cases) {
        // New options for each case, so that no format is carried over from the one before.
        // applyFormats must follow the change of numberFormat, as it is the mapping, not the
        // options, that is asked below.
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.numberFormat = c.format;
        options.applyFormats();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(options.mapping.fieldIsNumberSample(text), c.sample) << c.text << " " << c.format;
        const double value = options.mapping.valueOfField(text, QVColumn::Number).toDouble();
        // NaN equals nothing, itself included, so it needs a test of its own: EXPECT_DOUBLE_EQ
        // would fail even on the right answer. A text that does not read has to give NaN, not 0,
        // which would pass for a value.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text << " " << c.format;
        } else {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text << " " << c.format;
        }
    }
}

// Durations as the program writes them read as their seconds, and a field
// of them is one of durations.
TEST(TextImportTypes, DurationsReadAsTheirSeconds)
{
    struct Case
    {
        const char *text;
        double seconds; // NaN: no duration
    };
    const double none = std::nan("");
    // Two parts are hours and minutes, three add the seconds: 1:30 is 5400 seconds, not 90, and
    // 30:01:01 is 30 * 3600 + 60 + 1 = 108061, as hours may go past a day. Minutes need two digits
    // and stay below 60, which rules out 1:5:00 and 1:60:00; a sign, a fourth part, an empty part
    // or a decimal does so as well.
    const Case cases[] = {
        {"01:30:00", 5400}, {"0:00:59", 59},    {"30:01:01", 108061}, {"1:30", 5400},   {" 12:05 ", 43500},
        {"1:60:00", none},  {"1:5:00", none},   {"1:30:00:00", none}, {"12", none},     {":30", none},
        {"1:30:", none},    {"-1:30:00", none}, {"1.30", none},       {"1:30,5", none},
    };
    for (const Case &c : cases) {
        const std::optional<double> seconds = QVImportMapping::secondsOfDuration(QString::fromLatin1(c.text));
        EXPECT_EQ(seconds.has_value(), !std::isnan(c.seconds)) << c.text;
        // Both sides must have a value before it is compared: an empty optional may not be
        // dereferenced, and a mismatch has already been reported by the line above.
        if (seconds && !std::isnan(c.seconds)) {
            EXPECT_DOUBLE_EQ(*seconds, c.seconds) << c.text;
        }
    }
    // Temps has an empty cell on its third line, which does not keep it from being durations.
    // Heure has hours and minutes alone. Fin begins with a duration but goes on with 12 and x, and
    // the x makes it text.
    const QVFileParser parser =
        loaded("Nom;Temps;Heure;Fin\nA;01:30:00;8:15;01:30:00\nB;0:00:59;12:30;12\nC;;17:45;x\n");
    const QVTextImportOptions options = typedOptions(parser, QVTextImportOptions::DecimalComma, true);
    EXPECT_EQ(typesOf(options), (QList<quint32>{QVColumn::Text, kDurations, kDurations, QVColumn::Text}));
    const auto list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    ASSERT_TRUE(list);
    // Rows count from zero, so this is 0:00:59 on the line of B, held in the list as plain
    // seconds; 17:45 on the line of C is 63900 in the same way.
    EXPECT_DOUBLE_EQ(list->columnAtIndex(1)->objectValueAtLocation(1).toDouble(), 59);
    EXPECT_DOUBLE_EQ(list->columnAtIndex(2)->objectValueAtLocation(2).toDouble(), 17 * 3600 + 45 * 60);
    // The column needs a formatter of the duration type as well as the seconds, or its cells would
    // show as bare numbers: 5400 has to come back as the 01:30:00 the file had.
    const auto shown = std::dynamic_pointer_cast<const QVNumberFormatter>(list->formatterOfColumnAtIndex(1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type(), quint32(QVNumberFormatter::Duration));
    EXPECT_EQ(shown->stringForObjectValue(5400.0), QStringLiteral("01:30:00"));
}

// What reads as a number in the chosen format is never a date: the dues of
// a Spanish export ("903,00", "5,00") are no days of January. Three groups
// of digits are dates unless they group thousands.
TEST(TextImportTypes, WhatReadsAsANumberIsNeverADate)
{
    // The day is pinned so that no reading of a text as a date can change with the day the test is
    // run.
    const PinnedToday today(QDate(2026, 1, 10));
    struct Case
    {
        const char *text;
        int format;
        bool date;
    };
    constexpr int comma = QVTextImportOptions::DecimalComma;
    constexpr int point = QVTextImportOptions::DecimalPoint;
    // No date does not mean a number: 5,00 under a decimal point and 965 79 82 46 are no samples
    // of numbers, and must still not turn into dates. 24.12.2023 and 31 03 2024 are dates under a
    // decimal comma because their groups of two and four digits cannot be thousands. 2024 alone is
    // a number, not a year.
    const Case cases[] = {
        {"903,00", comma, false},        {"5,00", comma, false},
        {"5,00", point, false},          {"5", comma, false},
        {"1.234,00", comma, false},      {"2024", point, false},
        {"965 79 82 46", comma, false},  {"15/03/2024", comma, true},
        {"24.12.2023", comma, true},     {"24.12.2023", point, true},
        {"31 03 2024", comma, true},     {"2024-03-31", point, true},
        {"5 janvier 2026", comma, true},
    };
    QVFileParser parser = loaded("a;b\n1;2\n");
    // The month name in 5 janvier 2026 is French, so the language is held for the whole loop.
    const PinnedLanguage language(QStringLiteral("French"));
    for (const Case &c : cases) {
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.numberFormat = c.format;
        // The order is set outright, since a file of 1;2 has no dates to guess it from.
        options.dateOrder = QVTextImportOptions::DayMonthYear;
        options.applyFormats();
        EXPECT_EQ(options.mapping.fieldIsDateSample(QString::fromUtf8(c.text)), c.date)
            << c.text << " " << c.format;
    }
    // A chosen format that groups with points keeps German dates dates.
    QVTextImportOptions german = QVTextImportOptions::guessedFrom(parser);
    // Here the format comes from a formatter and not from numberFormat. Both separators are set
    // before applyFormats, which hands the choice on to the mapping. With points as thousands,
    // 1.234.567 groups by three and is a number, while 24.12.2023 does not and stays a date.
    auto points = QVNumberFormatter::defaultFormatter();
    points->setDecimalSeparator(QStringLiteral(","));
    points->setThousandSeparator(QStringLiteral("."));
    german.chosenNumberFormatter = points;
    german.dateOrder = QVTextImportOptions::DayMonthYear;
    german.applyFormats();
    EXPECT_TRUE(german.mapping.fieldIsDateSample(QStringLiteral("24.12.2023")));
    EXPECT_FALSE(german.mapping.fieldIsDateSample(QStringLiteral("1.234.567")));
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
                ";1 " + QByteArray::number(100 + i % 900) + ",50\n";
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
    // Each last line changes a different part of the answer: x;x turns both fields into text, 0123
    // turns only the first, and 12 with a date keeps a number and a date.
    for (const QByteArray &last :
         {QByteArray("x;x"), QByteArray("0123;01/02/2024"), QByteArray("12;03/04/2024")}) {
        QByteArray file = "Nombre;Jour\n";
        for (int i = 0; i < 3000; ++i)
            file += QByteArray::number(i * 7) + ";" + QByteArray::number(1 + i % 28) + "/03/2024\n";
        file += last + "\n";
        const QVFileParser parser = loaded(file);
        const QVTextImportOptions options = typedOptions(parser, QVTextImportOptions::DecimalComma, true);
        const bool text = last.startsWith('x');
        // The conditional operator binds more loosely than the or, so the whole test picks the
        // type: text when the last line begins with x or with 0, a number otherwise.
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
    // Zone, day, locale and language are pinned for the whole test, so that what counts as a date
    // or a number does not vary with the machine.
    ZoneScope zone("Europe/Paris");
    const PinnedToday today(QDate(2024, 6, 15));
    const PinnedLocale locale{QLocale(QStringLiteral("fr_FR"))};
    const PinnedLanguage language(QStringLiteral("French"));
    // Column makers: the value of a column at a line; the last line of the
    // file (`last`) may break the column's pattern.
    using Maker = std::function<QByteArray(int line, bool last)>;
    // No expected type is given here, since plainTypes works it out; a new shape needs only a name
    // and a maker. Some makers keep one pattern to the end, others break it on the last line, so
    // that a reading that stops early gives the wrong type. A quoted cell may hold a line break,
    // so a line feed does not always end a line of data. The long values sit on both sides of a
    // limit: 1 and 999 zeros make 1000 digits, against 1001 sevens.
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
        {"telephones in pairs",
         [](int i, bool) {
             return QByteArray::number(910 + i % 80) + " 79 82 " + QByteArray::number(10 + i % 90);
         }},
        {"telephones after a country code",
         [](int i, bool) { return "+34 6" + QByteArray::number(10 + i % 90) + " 83 88 74"; }},
        {"international, a plain number last",
         [](int i, bool last) { return last ? QByteArray("12") : "+4930" + QByteArray::number(100000 + i); }},
        {"grouped by points",
         [](int i, bool) {
             return QByteArray::number(1 + i % 9) + "." + QByteArray::number(100 + i % 900) + ",50";
         }},
        {"points grouped wrong",
         [](int i, bool last) {
             return last ? QByteArray("12.34,5") : QByteArray::number(1 + i % 9) + ".250,5";
         }},
        {"grouped in pairs", [](int i, bool) { return "12 " + QByteArray::number(10 + i % 90) + ",5"; }},
        {"decimals grouped", [](int i, bool) { return "0," + QByteArray::number(100 + i % 900) + " 25"; }},
        {"keypad points",
         [](int i, bool) { return QByteArray::number(i % 50) + "." + QByteArray::number(i % 7); }},
        {"dues with decimals, few of them",
         [](int i, bool) { return QByteArray::number(i % 3 ? 5 : 903) + ",00"; }},
        {"days grouped as numbers", [](int i, bool) { return QByteArray::number(1 + i % 9) + ".012.100"; }},
        {"durations",
         [](int i, bool) { return QByteArray::number(i % 30) + ":0" + QByteArray::number(i % 10) + ":59"; }},
        {"durations, a number last",
         [](int i, bool last) { return last ? QByteArray("12") : QByteArray::number(i % 30) + ":45"; }},
        {"times wrong",
         [](int i, bool) { return QByteArray::number(i % 30) + ":7" + QByteArray::number(i % 10); }},
        {"dates with spaces", [](int i, bool) { return QByteArray::number(10 + i % 18) + " 03 2024"; }},
        {"zeros and halves", [](int i, bool) { return i % 2 ? QByteArray("0") : QByteArray("0,5"); }},
        {"dates",
         [](int i, bool) {
             // Days stop at 28, so each is valid in whichever month it meets.
             return QByteArray::number(1 + i % 28) + "/" + QByteArray::number(1 + i % 12) + "/2023";
         }},
        {"dates, a word last",
         [](int i, bool last) {
             return last ? QByteArray("jamais") : "0" + QByteArray::number(1 + i % 9) + ".03.2024";
         }},
        {"dates of two-digit years", [](int i, bool) { return QByteArray::number(1 + i % 28) + "/03/24"; }},
        {"dates of three-digit years", [](int i, bool) { return QByteArray::number(1 + i % 28) + "/03/204"; }},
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
             // Every other value is a bare day, which reads as a number and so is no date: neither
             // type fits the whole column, and the plain rules make it text.
             return i % 2 ? QByteArray::number(1 + i % 28) + "/03/2024" : QByteArray::number(1 + i % 28);
         }},
        {"days, a date last",
         [](int i, bool last) { return last ? QByteArray("15/03/2024") : QByteArray::number(1 + i % 28); }},
        {"negatives, a date last",
         [](int i, bool last) {
             return last ? QByteArray("15/03/2024") : "-" + QByteArray::number(100 + i % 900);
         }},
        {"names", [](int i, bool) { return "Nom" + QByteArray::number(i); }},
        {"postcodes", [](int i, bool) { return QByteArray::number(10000 + i * 7 % 89999); }},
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
        // The makers' names serve as the titles, with underscores for their spaces. Titles have a
        // say in the types, so renaming a maker can change what its column is.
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
        // The encoding is checked before the types, so that a file meant to take the other path
        // through the decoder is known to have taken it.
        EXPECT_EQ(parser.fileEncoding() == QVTextCodec::UTF8, utf8);
        for (const int format : {QVTextImportOptions::DecimalComma, QVTextImportOptions::DecimalPoint}) {
            for (const bool titles : {true, false}) {
                // Without everyChoice only the decimal comma with titles is tried, which spares
                // the large file three more plain readings of all its lines.
                if (!everyChoice && (format != QVTextImportOptions::DecimalComma || !titles))
                    continue;
                const QVTextImportOptions options = typedOptions(parser, format, titles);
                const QList<quint32> types = typesOf(options);
                const QList<quint32> plain = plainTypes(parser, options);
                // Fatal inside a lambda, this leaves only the lambda: the test goes on with its
                // next file. It comes before the loop, which uses one index for both lists.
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
    // These are the only characters beyond ASCII that the makers write: É, é and the no-break
    // space. A maker that adds another needs its pair here, or the file would mix two encodings. A
    // lone \xC9 before a letter is not valid UTF-8, which is why the check expects another
    // encoding.
    latin1.replace("\xC3\x89", "\xC9").replace("\xC3\xA9", "\xE9").replace("\xC2\xA0", "\xA0");
    check(latin1, all, false, true);
    // Over 4 MB, read in slices wherever the machine has more than one
    // thread: the values whose plain reading is quick, and long names.
    std::vector<size_t> quick;
    // The slow columns are picked out by words in their names, so a new name can move a column in
    // or out of the large file. The column ending in 1001 digits stays in, as its name says longer
    // and not length.
    for (size_t c = 0; c < makers.size(); ++c) {
        const std::string name = makers[c].first;
        if (name.find("two-digit") == std::string::npos && name.find("month") == std::string::npos &&
            name.find("length") == std::string::npos)
            quick.push_back(c);
    }
    const QByteArray large = fileOf(30000, false, quick);
    // 4 << 20 is 4194304 bytes. Should the makers one day write less, this fails, where the
    // comparison alone would still pass without having tried the reading in slices.
    ASSERT_GT(large.size(), 4 << 20);
    check(large, quick, true, false);
}
