/*
 * Checks the reader of Corvanel 3 files against files made in memory by writeCorvanel3. Tests of
 * whole files fill a Corvanel3Description, write it and pass the bytes to read(), which expects
 * success, or to refusal(), which expects an UnarchiveError. The helpers for formats, formulas and
 * characters are also called directly with tables of inputs. The round trip, truncation,
 * corruption and seed tests share richList() as their sample, so their expected numbers depend on
 * its values. To find the bytes it patches, the corruption test uses the Corvanel3Layout that the
 * writer fills in.
 */
#include "io/QVCorvanel3File.h"
#include "io/Corvanel3Writer.h"
#include "support/TestNames.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <bit>
#include <cmath>
#include <limits>

using F = QVCorvanel3File;

namespace {

// A list of every column kind: texts with Mac OS Roman, plain, currency and
// percentage numbers, dates with an empty one, a column without values and
// a formula.
Corvanel3Description richList(quint16 version)
{
    // The seed files on disk are built from this list too: an edit that changes the written bytes
    // makes SeedFilesAreTheWritersOwn fail until they are written again.
    Corvanel3Description d;
    d.version = version;
    d.fontSize = 10;
    d.rows = 3;
    // This differs from the stored order, so a reader that simply numbered the rows would not
    // pass.
    d.displayedRows = {2, 0, 1};
    // Two words are not 0, so two blocks of 6 columns x 10 bytes stand between the records and the
    // columns. Version 0x20 has neither records nor blocks.
    d.records = {0, 7, 0, 1};
    // Only version 0x22 writes this; the writer leaves it out of the others.
    d.extra = QByteArray("extra", 5);
    d.decimalSeparator = ',';
    d.thousandSeparator = '.';
    d.currency = "F";
    d.numberFlags = F::IntegerDigitZeroFlag | F::FractionDigitZeroFlag | F::LeadingMinusFlag;
    d.dateOrder = 1;
    d.dateFlags = F::FourDigitYearFlag | F::DayLeadingZeroFlag;
    d.dateSeparator = '/';

    Corvanel3Column name;
    name.title = "Nom\r";
    name.fileType = 0;
    name.flags = F::UpperCaseFlag;
    // These take 4, 0 and 6 bytes, so the text area is 10 bytes long and its ends are 4, 4 and 10.
    // The corruption test counts on these numbers.
    name.texts = {"caf\x8E", "", "Z\x9Frich"};
    Corvanel3Column amount;
    amount.title = "Montant\rTTC\r";
    amount.fileType = 2;
    amount.decimals = 2;
    amount.alignment = 2;
    amount.total = 1;
    amount.width = 80;
    amount.numbers = {1.5, -2.25, 0};
    Corvanel3Column share;
    share.title = "Part\r";
    share.fileType = 3;
    share.decimals = 1;
    share.flags = F::ZeroShownBlankFlag;
    share.total = 2;
    share.numbers = {0.5, std::numeric_limits<double>::infinity(), -0.0};
    Corvanel3Column day;
    day.title = "Jour\r";
    day.fileType = 4;
    day.alignment = 1;
    day.total = 3;
    day.dates = {{2004, 2, 29}, {0, 0, 0}, {1999, 12, 31}};
    Corvanel3Column empty;
    empty.title = "Vide\r";
    empty.fileType = 1;
    // Only the title and the third text follow this descriptor. The reader must step over that
    // text by its length and then expect no values, or it misses the start of the next column.
    empty.hasValues = false;
    empty.total = 5;
    empty.third = "third text";
    Corvanel3Column total;
    total.title = "Total\r";
    total.fileType = 1;
    total.formula = "C2+C3";
    total.numbers = {1, 2, 3};
    d.columns = {name, amount, share, day, empty, total};
    return d;
}

F read(const QByteArray &data)
{
    QVError error;
    const std::optional<F> file = F::readFromData(data, &error);
    EXPECT_TRUE(file.has_value()) << error.description().toStdString();
    // On failure the test is marked as failed but goes on with a default F, not with an unset
    // optional.
    return file.value_or(F());
}

QVError refusal(const QByteArray &data)
{
    QVError error;
    // A refusal must carry the domain, the code and some description. The error is returned so
    // that a caller can look for particular words in it.
    EXPECT_FALSE(F::readFromData(data, &error).has_value());
    EXPECT_EQ(error.domain(), gQVErrorDomain);
    EXPECT_EQ(error.code(), QVError::UnarchiveError);
    EXPECT_FALSE(error.description().isEmpty());
    return error;
}

} // namespace

class QVCorvanel3FileVersion : public testing::TestWithParam<quint16>
{
};

TEST_P(QVCorvanel3FileVersion, ReadsBackWhatWasWritten)
{
    const Corvanel3Description d = richList(GetParam());
    const F file = read(writeCorvanel3(d));

    EXPECT_EQ(file.version, d.version);
    // Version 0x20 stores no record count and only 0x22 has an extra length; the reader gives 0
    // for what a version lacks.
    EXPECT_EQ(file.recordCount, d.version == 0x20 ? 0 : 4);
    EXPECT_EQ(file.extraLength, d.version == 0x22 ? 5u : 0u);
    EXPECT_EQ(file.fontSize, 10);
    EXPECT_EQ(file.numberOfRows, 3);
    EXPECT_EQ(file.displayedRows, (QList<qint32>{2, 0, 1}));
    EXPECT_EQ(file.decimalSeparator, ",");
    EXPECT_EQ(file.thousandSeparator, ".");
    EXPECT_EQ(file.currencySymbol, "F");
    // The minus flag gives the "-", the two digit flags give the zeros, and the symbol comes last
    // because the flag that puts it in front is not set.
    EXPECT_EQ(file.numberPrototype, "-0.0F");
    EXPECT_EQ(file.dateFormat.format, "%d/%m/%Y");
    EXPECT_TRUE(file.dateFormat.allowNaturalLanguage);
    ASSERT_EQ(file.columns.size(), 6);

    const F::Column &name = file.columns[0];
    EXPECT_EQ(name.type, F::TextType);
    EXPECT_EQ(name.title, "Nom");
    EXPECT_TRUE(name.upperCase);
    EXPECT_EQ(name.textFormat, "%M");
    EXPECT_FALSE(name.numberFormat);
    EXPECT_FALSE(name.dateFormat);
    EXPECT_EQ(name.texts, (QStringList{QStringLiteral("café"), QString(), QStringLiteral("Zürich")}));
    EXPECT_EQ(name.valueAtRow(2), QVariant(QStringLiteral("Zürich")));
    EXPECT_EQ(name.alignment, F::LeftAlignment);
    EXPECT_EQ(name.headerAlignment, F::CenterAlignment);
    EXPECT_FALSE(name.totalType);

    const F::Column &amount = file.columns[1];
    EXPECT_EQ(amount.type, F::NumberType);
    EXPECT_EQ(amount.title, "Montant\nTTC\r");
    EXPECT_TRUE(amount.isCurrency);
    EXPECT_EQ(amount.width, 80);
    EXPECT_EQ(amount.alignment, F::RightAlignment);
    EXPECT_EQ(amount.totalType, F::SumTotal);
    // The three sections are for positive, zero and negative values. The outer two keep a point
    // whatever the list's separator is, while the zero section uses the list's comma.
    EXPECT_EQ(amount.numberFormat, (F::NumberFormat{"0.00F;0,00F;-0.00F", ",", ".", true}));
    EXPECT_EQ(amount.numbers, (QList<double>{1.5, -2.25, 0}));

    const F::Column &share = file.columns[2];
    EXPECT_TRUE(share.isPercentage);
    EXPECT_FALSE(share.showZero);
    EXPECT_EQ(share.totalType, F::AverageTotal);
    // ZeroShownBlankFlag reduces the zero section to a single space.
    EXPECT_EQ(share.numberFormat->format, "0.0 %; ;-0.0 %");
    EXPECT_TRUE(std::isinf(share.numbers[1]));
    // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(share.numbers[2]));

    const F::Column &day = file.columns[3];
    EXPECT_EQ(day.type, F::DateType);
    EXPECT_EQ(day.alignment, F::CenterAlignment);
    EXPECT_EQ(day.totalType, F::CountTotal);
    EXPECT_EQ(day.dateFormat, file.dateFormat);
    EXPECT_EQ(day.valueAtRow(0), QVariant(QDate(2004, 2, 29)));
    // The stored 0/0/0 is the empty date, and the row's value is then an invalid QDate.
    EXPECT_TRUE(day.dates[1].isEmpty());
    EXPECT_FALSE(day.valueAtRow(1).toDate().isValid());
    EXPECT_EQ(day.dates[2], (F::Date{1999, 12, 31}));

    const F::Column &empty = file.columns[4];
    EXPECT_EQ(empty.title, "Vide");
    EXPECT_FALSE(empty.hasValues);
    EXPECT_TRUE(empty.numbers.isEmpty());
    // A column without values gives an invalid QVariant, not a 0 that could pass for a stored
    // number.
    EXPECT_FALSE(empty.valueAtRow(0).isValid());
    EXPECT_EQ(empty.totalType, F::LabelTotal);

    const F::Column &total = file.columns[5];
    EXPECT_TRUE(total.hasFormula());
    EXPECT_EQ(total.formula, "C2+C3");
    EXPECT_EQ(total.adjustedFormula, "[Rang 2]+[Rang 3]");
    EXPECT_EQ(total.numbers, (QList<double>{1, 2, 3}));
    EXPECT_FALSE(file.columns[0].hasFormula());
    EXPECT_TRUE(file.columns[0].adjustedFormula.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Versions, QVCorvanel3FileVersion, testing::Values(0x20, 0x21, 0x22),
                         TestNames::by<quint16>([](quint16 c) -> std::string {
                             // The two hexadecimal digits make the name: 0x21 splits into 2 and 1
                             // and gives "version 21".
                             return "version " + std::to_string(c >> 4) + std::to_string(c & 0xF);
                         }));

TEST(QVCorvanel3File, DisplayedRowCountByVersion)
{
    // Version 0x20 shows every stored row, whatever its header says;
    // the later versions may show fewer, in their own order.
    Corvanel3Description d;
    d.rows = 4;
    d.version = 0x20;
    d.displayedRows = {3, 2, 1, 0};
    d.displayedCount = 1;
    EXPECT_EQ(read(writeCorvanel3(d)).displayedRows, (QList<qint32>{3, 2, 1, 0}));
    d.version = 0x21;
    d.displayedRows = {3, 1};
    // Without this the override of 1 would still be written, and the header would announce one row
    // where two follow.
    d.displayedCount.reset();
    EXPECT_EQ(read(writeCorvanel3(d)).displayedRows, (QList<qint32>{3, 1}));
}

TEST(QVCorvanel3File, ExtraBlockMovesTheRest)
{
    // A length of 1 moves the rest to odd offsets, and 300 does not fit in one byte.
    for (int n : {0, 1, 300}) {
        Corvanel3Description d = richList(0x22);
        d.extra = QByteArray(n, '\x5A');
        Corvanel3Layout layout;
        const QByteArray data = writeCorvanel3(d, &layout);
        EXPECT_EQ(layout.displayedRowsOffset, 462 + n);
        const F file = read(data);
        EXPECT_EQ(file.extraLength, quint32(n));
        // The last column comes out right only if all before it was found in its place. value(5)
        // gives a default column instead of reading out of range when columns are missing.
        EXPECT_EQ(file.columns.value(5).numbers, (QList<double>{1, 2, 3}));
    }
}

TEST(QVCorvanel3File, OnlyFilledRecordsHaveBlocks)
{
    Corvanel3Description d = richList(0x21);
    Corvanel3Layout layout;
    d.records = {0, 0};
    // Only the layout is wanted here; the bytes are dropped.
    writeCorvanel3(d, &layout);
    const qint64 noBlocks = layout.columnOffsets[0];
    d.records = {0, 1, 0, 0xFFFFFFFF};
    const QByteArray data = writeCorvanel3(d, &layout);
    // Two more records take 6 bytes each, and the two words that are not 0 bring a block each of 6
    // columns x 10 bytes: 12 + 120 = 132.
    EXPECT_EQ(layout.columnOffsets[0] - noBlocks, 2 * 6 + 2 * 6 * 10);
    EXPECT_EQ(read(data).columns.size(), 6);
}

TEST(QVCorvanel3File, VersionsNotRead)
{
    // These include the neighbours of the known versions, and 0x2000 and 0x2100, which are 0x20
    // and 0x21 with their bytes swapped. The writer lays them all out like 0x20, so the version
    // number alone must cause the refusal.
    for (quint16 version : {0x0000, 0x001F, 0x0023, 0x2000, 0x2100, 0xFFFF}) {
        Corvanel3Description d = richList(0x20);
        d.version = version;
        EXPECT_TRUE(refusal(writeCorvanel3(d)).description().contains(u"version")) << version;
    }
    refusal(QByteArray());
    // One byte is still too short for the version, which takes two. The length is given because a
    // zero byte would otherwise end the string.
    refusal(QByteArray("\0", 1));
}

TEST(QVCorvanel3File, ColumnTypes)
{
    struct Case
    {
        quint8 fileType;
        int type;
        bool currency;
        bool percentage;
    };
    // Codes 2 and 3 are numbers with a mark of their own, and codes past 4 are read as plain
    // numbers instead of being refused.
    const Case cases[] = {
        {0, F::TextType, false, false},     {1, F::NumberType, false, false},
        {2, F::NumberType, true, false},    {3, F::NumberType, false, true},
        {4, F::DateType, false, false},     {5, F::NumberType, false, false},
        {255, F::NumberType, false, false},
    };
    for (const Case &c : cases) {
        Corvanel3Description d;
        d.rows = 1;
        d.displayedRows = {0};
        Corvanel3Column column;
        column.fileType = c.fileType;
        d.columns = {column};
        const F file = read(writeCorvanel3(d));
        ASSERT_EQ(file.columns.size(), 1);
        EXPECT_EQ(file.columns[0].type, c.type) << int(c.fileType);
        EXPECT_EQ(file.columns[0].isCurrency, c.currency) << int(c.fileType);
        EXPECT_EQ(file.columns[0].isPercentage, c.percentage) << int(c.fileType);
        // The description lists no value, but the writer stores a default one for the row, so the
        // variant is valid for each type. For the date type it holds an invalid QDate.
        EXPECT_EQ(file.columns[0].valueAtRow(0).isValid(), true);
    }
}

TEST(QVCorvanel3File, AlignmentsAndTotals)
{
    // Codes other than 1 and 2 fall back to the left.
    const std::pair<quint8, int> alignments[] = {{0, F::LeftAlignment},
                                                 {1, F::CenterAlignment},
                                                 {2, F::RightAlignment},
                                                 {3, F::LeftAlignment},
                                                 {255, F::LeftAlignment}};
    // Code 4 lies between known codes and still gives no total, as do those past 5.
    const std::pair<quint8, std::optional<int>> totals[] = {
        {0, std::nullopt}, {1, F::SumTotal},   {2, F::AverageTotal}, {3, F::CountTotal},
        {4, std::nullopt}, {5, F::LabelTotal}, {6, std::nullopt},    {255, std::nullopt}};
    Corvanel3Description d;
    for (const auto &[code, alignment] : alignments) {
        Corvanel3Column column;
        column.alignment = code;
        d.columns.append(column);
    }
    for (const auto &[code, total] : totals) {
        Corvanel3Column column;
        column.total = code;
        d.columns.append(column);
    }
    const F file = read(writeCorvanel3(d));
    ASSERT_EQ(file.columns.size(), std::size(alignments) + std::size(totals));
    // The index runs on through both loops, so they must follow the order in which the columns
    // were appended: 5 alignments, then 8 totals.
    qsizetype i = 0;
    for (const auto &[code, alignment] : alignments)
        EXPECT_EQ(file.columns[i++].alignment, alignment) << int(code);
    for (const auto &[code, total] : totals)
        EXPECT_EQ(file.columns[i++].totalType, total) << int(code);
}

TEST(QVCorvanel3File, TextFormatOnlyForUpperCaseText)
{
    Corvanel3Description d;
    for (quint8 type : {0, 1, 4})
        for (quint8 flags : {0, 0x04, 0xFF}) {
            Corvanel3Column column;
            column.fileType = type;
            column.flags = flags;
            d.columns.append(column);
        }
    const F file = read(writeCorvanel3(d));
    for (const F::Column &column : file.columns) {
        // The flags 0xFF are set on number and date columns too, where they must bring no text
        // format: the type and the flag are both needed.
        const bool upperText = column.type == F::TextType && (column.flags & F::UpperCaseFlag);
        EXPECT_EQ(column.textFormat, upperText ? "%M" : "")
            << int(column.fileType) << " " << int(column.flags);
        EXPECT_EQ(column.numberFormat.has_value(), column.type == F::NumberType);
        EXPECT_EQ(column.dateFormat.has_value(), column.type == F::DateType);
    }
}

TEST(QVCorvanel3File, Titles)
{
    // Only the first carriage return is treated: as the last byte it is dropped, elsewhere it
    // becomes a line feed. Later ones stay as they are, so "a\r\r" gives "a\n\r" and keeps its
    // final return.
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"\r", ""},
        {"Prix\r", "Prix"},
        {"Prix\rTTC\r", "Prix\nTTC\r"},
        {"Prix\rTTC", "Prix\nTTC"},
        {"a\r\r", "a\n\r"},
        {"Sans retour", "Sans retour"},
        {"\x8E"
         "t\x8E\r",
         QStringLiteral("été")},
    };
    Corvanel3Description d;
    for (const auto &[stored, title] : cases) {
        Corvanel3Column column;
        column.title = stored;
        d.columns.append(column);
    }
    const F file = read(writeCorvanel3(d));
    for (qsizetype i = 0; i < file.columns.size(); ++i)
        EXPECT_EQ(file.columns[i].title, cases[i].second) << i;
}

TEST(QVCorvanel3File, Texts)
{
    Corvanel3Description d;
    d.rows = 4;
    Corvanel3Column column;
    // A carriage return inside a text is kept, unlike in a title. Bytes A5 and DB are the bullet
    // and the euro sign in Mac OS Roman.
    column.texts = {"", "a\rb", "", "\xA5\xDB"};
    d.columns = {column, column};
    // The texts stay in the description but are not written, so none may come back.
    d.columns[1].hasValues = false;
    const F file = read(writeCorvanel3(d));
    EXPECT_EQ(file.columns[0].texts, (QStringList{"", "a\rb", "", QStringLiteral("•€")}));
    EXPECT_TRUE(file.columns[1].texts.isEmpty());
    EXPECT_FALSE(file.columns[1].hasValues);
}

TEST(QVCorvanel3File, Dates)
{
    struct Case
    {
        Corvanel3Date stored;
        QDate date;
    };
    // Only 0/0/0 is empty. An impossible date, such as 29 February 2023 or a month 13, gives an
    // invalid QDate as well, but isEmpty() must stay false for it.
    const Case cases[] = {
        {{0, 0, 0}, QDate()},        {{2024, 1, 31}, QDate(2024, 1, 31)},
        {{1, 1, 1}, QDate(1, 1, 1)}, {{2023, 2, 29}, QDate()},
        {{2000, 13, 1}, QDate()},    {{2000, 0, 1}, QDate()},
        {{0, 5, 5}, QDate()},        {{65535, 12, 31}, QDate(65535, 12, 31)},
    };
    Corvanel3Description d;
    d.rows = quint16(std::size(cases));
    Corvanel3Column column;
    column.fileType = 4;
    for (const Case &c : cases)
        column.dates.append(c.stored);
    d.columns = {column};
    const F file = read(writeCorvanel3(d));
    for (int i = 0; i < d.rows; ++i) {
        EXPECT_EQ(file.columns[0].dates[i].toDate(), cases[i].date) << i;
        EXPECT_EQ(file.columns[0].dates[i].isEmpty(), i == 0) << i;
    }
}

TEST(QVCorvanel3File, NumbersKeepTheirBits)
{
    // -4.9e-324 has only its sign and its lowest bit set, so it would show a half that is lost or
    // swapped.
    const double values[] = {0.0,
                             -0.0,
                             1e308,
                             -4.9e-324,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity(),
                             123456.789};
    Corvanel3Description d;
    d.rows = quint16(std::size(values));
    Corvanel3Column column;
    column.fileType = 1;
    column.numbers = QList<double>(std::begin(values), std::end(values));
    d.columns = {column};
    const F file = read(writeCorvanel3(d));
    // The bits are compared because NaN is not equal even to itself, and because -0.0 == 0.0 would
    // hide a lost sign.
    for (int i = 0; i < d.rows; ++i)
        EXPECT_EQ(std::bit_cast<quint64>(file.columns[0].numbers[i]), std::bit_cast<quint64>(values[i])) << i;
}

TEST(QVCorvanel3File, FormatSettings)
{
    struct Case
    {
        quint8 decimal;
        quint8 thousand;
        QByteArray currency;
        QString decimalText, thousandText, symbol;
    };
    // The settings are Mac OS Roman bytes, so CA is a no-break space. A separator byte of 0 means
    // no separator. The symbol ends at its first zero byte: "a\0c", built with an explicit length
    // to hold that byte, gives "a".
    const Case cases[] = {
        {'.', ',', "", ".", ",", ""},
        {',', ' ', "FF", ",", " ", "FF"},
        {',', 0xCA, "\xDB", ",", QStringLiteral("\u00A0"), QStringLiteral("€")},
        {'.', 0, "abc", ".", "", "abc"},
        {0, '\'', QByteArray("a\0c", 3), "", "'", "a"},
    };
    for (const Case &c : cases) {
        Corvanel3Description d;
        d.decimalSeparator = c.decimal;
        d.thousandSeparator = c.thousand;
        d.currency = c.currency;
        const F file = read(writeCorvanel3(d));
        EXPECT_EQ(file.decimalSeparator, c.decimalText);
        EXPECT_EQ(file.thousandSeparator, c.thousandText);
        EXPECT_EQ(file.currencySymbol, c.symbol);
    }
}

TEST(QVCorvanel3File, NumberPrototypes)
{
    // Without the minus flag, negative numbers are put in parentheses. The sign or parenthesis
    // stands outside a leading symbol: "-$#.#" and not "$-#.#".
    const std::tuple<quint8, const char *, QString> cases[] = {
        {F::LeadingMinusFlag, "", "-#.#"},
        {0, "", "(#.#)"},
        {F::LeadingMinusFlag | F::IntegerDigitZeroFlag | F::FractionDigitZeroFlag, "F", "-0.0F"},
        {F::LeadingMinusFlag | F::CurrencyBeforeFlag, "$", "-$#.#"},
        {F::CurrencyBeforeFlag | F::IntegerDigitZeroFlag, "SFr", "(SFr0.#)"},
        {F::FractionDigitZeroFlag, "DM", "(#.0DM)"},
    };
    for (const auto &[flags, symbol, proto] : cases)
        EXPECT_EQ(F::numberPrototypeWithFlags(flags, QString::fromLatin1(symbol)), proto) << int(flags);
}

TEST(QVCorvanel3File, NumberFormats)
{
    struct Case
    {
        QString proto;
        QString decimal;
        int digits;
        bool showZero, currency, percent;
        QString format;
    };
    // The fraction's digit is repeated once per decimal: "-0.#" with 3 gives "0.###". With 0
    // decimals the point goes too. In the zero section a hash before the point becomes a space and
    // those after it vanish, so "#.##" gives " .". The symbol is kept only for a currency, and "
    // %" is added for a percentage; when both are set the currency wins. 40 decimals are cut to
    // maxDecimals.
    const Case cases[] = {
        {"-0.0F", ",", 2, true, true, false, "0.00F;0,00F;-0.00F"},
        {"-0.0F", ",", 2, false, true, false, "0.00F; ;-0.00F"},
        {"-0.0F", ",", 2, true, false, false, "0.00;0,00;-0.00"},
        {"-#.#", ".", 1, true, false, true, "#.# %; . %;-#.# %"},
        {"-#.#", ".", 0, true, false, false, "#; ;-#"},
        {"-0.#", ".", 3, true, false, false, "0.###;0.;-0.###"},
        {"(#.#)", ".", 2, true, false, false, "#.##; .;(#.##)"},
        {"($0.0)", ".", 2, true, true, false, "$0.00;$0.00;($0.00)"},
        {"($0.0)", ".", 2, true, false, true, "0.00 %;0.00 %;(0.00 %)"},
        {"(0.0 DM)", ",", 1, true, true, true, "0.0 DM;0,0 DM;(0.0 DM)"},
        {"-0.0", ".", 40, true, false, false, QString("0.%1;0.%1;-0.%1").arg(QString(F::maxDecimals, u'0'))},
        // Not a prototype: plain hashes with a minus.
        {"", ".", 1, true, false, false, "#.#; .;-#.#"},
    };
    for (const Case &c : cases) {
        const F::NumberFormat format =
            F::numberFormatWithProto(c.proto, c.decimal, ",", c.digits, c.showZero, c.currency, c.percent);
        EXPECT_EQ(format.format, c.format) << c.proto.toStdString() << " " << c.digits;
        EXPECT_EQ(format.decimalSeparator, c.decimal);
        EXPECT_EQ(format.thousandSeparator, ",");
        EXPECT_TRUE(format.hasThousandSeparators);
    }
}

TEST(QVCorvanel3File, ColumnNumberFormatsFollowTheList)
{
    // The reader's formats are those of the prototype it reports, also when
    // the currency symbol itself holds a point.
    for (const QByteArray &symbol : {QByteArray("F"), QByteArray("F."), QByteArray(".0")})
        for (quint8 flags : {0x00, 0x10, 0x20, 0x30, 0xF0}) {
            Corvanel3Description d;
            d.currency = symbol;
            d.numberFlags = flags;
            Corvanel3Column column;
            column.fileType = 2;
            column.decimals = 2;
            d.columns = {column};
            const F file = read(writeCorvanel3(d));
            // As used here, 0x20 is the leading minus, 0x80 a zero before the point, 0x40 zeros
            // after it, and 0x10 the symbol in front. With "F", flags 0x30 give "F#.##" for
            // positive numbers and "-F#.##" for negative ones.
            const bool minus = flags & 0x20;
            const QString digits = flags & 0x80 ? "0" : "#";
            const QString fraction = QString(2, flags & 0x40 ? u'0' : u'#');
            const QString prefix = flags & 0x10 ? QString::fromLatin1(symbol) : QString();
            const QString suffix = flags & 0x10 ? QString() : QString::fromLatin1(symbol);
            const QString positive = prefix + digits + "." + fraction + suffix;
            // Only the outer sections are checked here; the zero section is covered by the
            // comparison below, for symbols without a point.
            EXPECT_EQ(file.columns[0].numberFormat->format.split(u';').first(), positive);
            EXPECT_EQ(file.columns[0].numberFormat->format.split(u';').last(),
                      (minus ? "-" : "(") + positive + (minus ? "" : ")"));
            // A point in the symbol makes the prototype ambiguous: ".0" with flags 0xF0 gives
            // "-.00.0", where the first point belongs to the symbol. The prototype is therefore
            // parsed back only for symbols without one.
            if (!symbol.contains('.')) {
                EXPECT_EQ(file.columns[0].numberFormat,
                          F::numberFormatWithProto(file.numberPrototype, ".", ",", 2, true, true, false));
            }
        }
}

TEST(QVCorvanel3File, DateFormats)
{
    struct Case
    {
        quint8 order;
        quint8 flags;
        QString separator;
        QString format;
    };
    // Orders past 5 fall back to order 0. Flag 0x20 chooses %d over %e and 0x80 chooses %Y over
    // %y; the other bits of 0xFF change nothing. A separator that is a letter must not be mixed up
    // with the fields: order 0 with "y" gives %m, y, %e, y, %Y.
    const Case cases[] = {
        {0, 0x20, "/", "%m/%d/%y"}, {1, 0x20, "/", "%d/%m/%y"}, {2, 0x20, "/", "%y/%m/%d"},
        {3, 0x20, "/", "%m/%y/%d"}, {4, 0x20, "/", "%d/%y/%m"}, {5, 0x20, "/", "%y/%d/%m"},
        {1, 0xA0, "/", "%d/%m/%Y"}, {1, 0x80, "/", "%e/%m/%Y"}, {1, 0x00, ".", "%e.%m.%y"},
        {2, 0xFF, "-", "%Y-%m-%d"}, {6, 0x20, "/", "%m/%d/%y"}, {255, 0x00, "/", "%m/%e/%y"},
        {0, 0x20, "", "%m %d %y"},  {0, 0x80, "y", "%my%ey%Y"}, {0, 0x00, "d", "%md%ed%y"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(F::dateFormatWithOrder(c.order, c.flags, c.separator), c.format)
            << int(c.order) << " " << int(c.flags);
}

TEST(QVCorvanel3File, FormulaReferences)
{
    // A reference takes the longest number that names a column: among 12 columns, C13 is C1
    // followed by a 3. The number may not start with 0, and only a capital C and ASCII digits
    // count, so U+0661, a digit of another script, is left alone. Twenty nines do not fit in 64
    // bits; with 65535 columns the reference stops after four of them, as 99999 is too high.
    const std::tuple<QString, int, QString> cases[] = {
        {"C1+C12", 12, "[Rang 1]+[Rang 12]"},
        {"C12+C1", 12, "[Rang 12]+[Rang 1]"},
        {"C13", 12, "[Rang 1]3"},
        {"C123", 200, "[Rang 123]"},
        {"C1234", 200, "[Rang 123]4"},
        {"C0+C01+C", 12, "C0+C01+C"},
        {"c1", 12, "c1"},
        {"SOMME(C2)*CC3", 3, "SOMME([Rang 2])*C[Rang 3]"},
        {"C1", 0, "C1"},
        {"C" + QString(20, u'9'), 65535, "[Rang 9999]" + QString(16, u'9')},
        {"C\u0661", 5, "C\u0661"},
    };
    for (const auto &[formula, columns, adjusted] : cases)
        EXPECT_EQ(F::adjustFormula(formula, columns), adjusted) << formula.toStdString();
}

TEST(QVCorvanel3File, FormulaReferencesAsReplacedFromTheHighest)
{
    // The one-pass rewrite gives what a replacement per column number gives.
    const QString alphabet = "C0123456789+ ";
    // The fixed start makes the 2000 formulas the same in each run, so a failure can be repeated.
    quint32 seed = 12345;
    // The comma operator updates seed first and then takes 15 of its upper bits, since the lowest
    // bits of such a generator repeat after a few steps. The capture by reference carries the
    // state from call to call.
    const auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 2000; ++round) {
        QString formula;
        const int length = int(next() % 12);
        for (int i = 0; i < length; ++i)
            formula += alphabet[next() % alphabet.size()];
        // From 0 to 129 columns, so that references of one, two and three digits can occur, and
        // also none.
        const int columns = int(next() % 130);
        QString expected = formula;
        // The highest number goes first, or C1 would take the start of C12 and leave "[Rang 1]2".
        // The inserted text holds no capital C, so a later pass cannot change it again.
        for (int n = columns; n >= 1; --n)
            expected.replace(QString("C%1").arg(n), QString("[Rang %1]").arg(n));
        ASSERT_EQ(F::adjustFormula(formula, columns), expected) << formula.toStdString() << " " << columns;
    }
}

TEST(QVCorvanel3File, FormulaOfTwelveColumns)
{
    Corvanel3Description d;
    Corvanel3Column number;
    number.fileType = 1;
    d.columns = QList<Corvanel3Column>(12, number);
    // The formula names its own, last column. If the reader counted only the columns before it,
    // 11, C12 would come out as "[Rang 1]2".
    d.columns[11].formula = "C1+C12";
    const F file = read(writeCorvanel3(d));
    EXPECT_EQ(file.columns[11].formula, "C1+C12");
    EXPECT_EQ(file.columns[11].adjustedFormula, "[Rang 1]+[Rang 12]");
}

TEST(QVCorvanel3File, MacRoman)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = F::stringFromMacRoman(all);
    // One character per byte is needed for the indexing below.
    ASSERT_EQ(text.size(), 256);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(text[i].unicode(), i);
    // These are samples of the upper half. Byte F0 maps to U+F8FF, in the private use area.
    const std::pair<int, char16_t> high[] = {{0x80, u'Ä'}, {0x8E, u'é'}, {0xA5, u'•'},   {0xCA, 0x00A0},
                                             {0xD0, u'–'}, {0xDB, u'€'}, {0xF0, 0xF8FF}, {0xFF, u'ˇ'}};
    for (const auto &[byte, character] : high)
        EXPECT_EQ(text[byte].unicode(), character) << byte;
    // No two bytes may share a character, which also catches a repeated entry among the bytes not
    // sampled above.
    EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

// Malformed files.

TEST(QVCorvanel3File, EveryTruncationIsRefused)
{
    // The cuts go down to the last byte. The file ends with unused bytes of its last column, so
    // the reader must require those as well as the values. ASSERT stops at the first length
    // accepted instead of reporting each one.
    for (quint16 version : {0x20, 0x21, 0x22}) {
        const QByteArray data = writeCorvanel3(richList(version));
        for (qsizetype size = 0; size < data.size(); ++size) {
            QVError error;
            ASSERT_FALSE(F::readFromData(data.left(size), &error)) << version << " " << size;
            ASSERT_EQ(error.code(), QVError::UnarchiveError);
            ASSERT_FALSE(error.description().isEmpty());
        }
        // The whole file reads, so the refusals above come from the cut alone.
        EXPECT_TRUE(F::readFromData(data));
    }
}

TEST(QVCorvanel3File, TrailingBytesAreIgnored)
{
    const QByteArray data = writeCorvanel3(richList(0x21)) + QByteArray(10, 'x');
    EXPECT_EQ(read(data).columns.size(), 6);
}

TEST(QVCorvanel3File, CorruptedCountsAndOffsetsAreRefused)
{
    // Version 0x22 has a record count, an extra length and records, so each of them can be
    // corrupted in one file.
    const Corvanel3Description rich = richList(0x22);
    Corvanel3Layout layout;
    const QByteArray good = writeCorvanel3(rich, &layout);
    const qint64 h = layout.headerOffset;
    const qint64 text = layout.columnOffsets[0];
    const qint64 amount = layout.columnOffsets[1];
    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> corrupt;
        const char *message;
    };
    // Raised counts announce more bytes than the file has: 0xFFFF columns make each record block
    // 655350 bytes long. An extra length of 6 instead of 5 moves all later parts by one byte. With
    // no rows, the first displayed row, 2, already names a missing one. The amount column turned
    // to text has filler as its text area length, A5A5 or 42405 bytes.
    const Case cases[] = {
        {"extra length", [](QByteArray &b) { putCorvanel3U32(b, 44, 0xFFFFFFFF); }, "header"},
        {"extra length one more", [](QByteArray &b) { putCorvanel3U32(b, 44, 6); }, ""},
        {"rows", [&](QByteArray &b) { putCorvanel3U16(b, h + Corvanel3Field::headerRows, 0xFFFF); }, ""},
        {"no rows", [&](QByteArray &b) { putCorvanel3U16(b, h + Corvanel3Field::headerRows, 0); },
         "Displayed row"},
        {"displayed count",
         [&](QByteArray &b) { putCorvanel3U16(b, h + Corvanel3Field::headerDisplayedCount, 0xFFFF); }, ""},
        {"columns", [&](QByteArray &b) { putCorvanel3U16(b, h + Corvanel3Field::headerColumns, 0xFFFF); },
         "record"},
        {"record count", [&](QByteArray &b) { putCorvanel3U16(b, layout.recordCountOffset, 0xFFFF); }, ""},
        {"record word",
         [&](QByteArray &b) {
             // A record is 2 unused bytes and then its word, hence the + 2. Four filled records
             // instead of two announce 120 bytes of blocks that were not written.
             for (int i = 0; i < 4; ++i)
                 putCorvanel3U32(b, layout.recordsOffset + 6 * i + 2, 1);
         },
         ""},
        {"displayed row", [&](QByteArray &b) { putCorvanel3U16(b, layout.displayedRowsOffset + 2, 3); },
         "names row 3"},
        {"title length",
         [&](QByteArray &b) { putCorvanel3U16(b, text + Corvanel3Field::titleLength, 0xFFFF); },
         "title of column 1"},
        {"formula length",
         [&](QByteArray &b) { putCorvanel3U16(b, amount + Corvanel3Field::formulaLength, 0xFFFF); }, ""},
        {"third length",
         [&](QByteArray &b) { putCorvanel3U16(b, amount + Corvanel3Field::thirdLength, 0xFFFF); }, ""},
        {"text area",
         [&](QByteArray &b) { putCorvanel3U16(b, text + Corvanel3Field::textAreaLength, 0xFFFF); }, ""},
        {"text end past the area",
         [&](QByteArray &b) {
             // The ends come after the 10 bytes of the text area and 3 x 4 + 2 unused bytes.
             const qint64 ends = layout.valuesOffsets[0] + 10 + 3 * 4 + 2;
             // The third end is 10, the whole area, so 11 lies one byte past it.
             putCorvanel3U16(b, ends + 4, 11);
         },
         "row 3 of column 1"},
        {"text ends decreasing",
         [&](QByteArray &b) {
             const qint64 ends = layout.valuesOffsets[0] + 10 + 3 * 4 + 2;
             // The first end is 4, so a second end of 2 would give row 2 a negative length.
             putCorvanel3U16(b, ends + 2, 2);
         },
         "row 2 of column 1"},
        {"type turned to text", [&](QByteArray &b) { b[amount + Corvanel3Field::type] = 0; }, ""},
    };
    for (const Case &c : cases) {
        // Each case starts from the undamaged file, so one change is judged at a time.
        QByteArray bad = good;
        c.corrupt(bad);
        const QVError error = refusal(bad);
        EXPECT_TRUE(error.description().contains(QLatin1StringView(c.message)))
            << c.name << ": " << error.description().toStdString();
    }
}

TEST(QVCorvanel3File, LargeCountsNeedTheirBytes)
{
    // Counts at their highest with the bytes they announce read; one byte
    // less is refused.
    Corvanel3Description d;
    d.version = 0x21;
    d.rows = 0xFFFF;
    // Names each row once, from 65534 down to 0.
    for (int i = 0; i < 0xFFFF; ++i)
        d.displayedRows.append(quint16(0xFFFE - i));
    d.records = QList<quint32>(0xFFFF, 0);
    // One filled record at the very end brings a single block of 2 columns x 10 bytes after the
    // 65535 words.
    d.records.back() = 1;
    Corvanel3Column number;
    number.fileType = 1;
    number.numbers = QList<double>(0xFFFF, 2.5);
    Corvanel3Column text;
    text.texts = QList<QByteArray>(0xFFFF, QByteArray());
    // The ends stay 0 up to the last row, whose end is 3.
    text.texts.back() = "end";
    d.columns = {number, text};
    const QByteArray data = writeCorvanel3(d);
    const F file = read(data);
    EXPECT_EQ(file.displayedRows.size(), 0xFFFF);
    EXPECT_EQ(file.displayedRows.front(), 0xFFFE);
    EXPECT_EQ(file.columns[0].numbers.back(), 2.5);
    EXPECT_EQ(file.columns[1].texts.back(), "end");
    // The text column is written last, so the byte taken away belongs to the end of its last row.
    refusal(data.chopped(1));
}

TEST(QVCorvanel3File, SeedFilesAreTheWritersOwn)
{
    // The fuzzer starts from these; set QUIREL_WRITE_CORVANEL3_SEEDS to
    // write them again after a change of the writer.
    const QDir folder(quirelTestData(QStringLiteral("/corvanel3")));
    // While writing, nothing is compared: the test must run again without the variable to check
    // the files.
    const bool write = qEnvironmentVariableIsSet("QUIREL_WRITE_CORVANEL3_SEEDS");
    if (write)
        QDir().mkpath(folder.path());
    const std::pair<const char *, QByteArray> seeds[] = {
        {"rich-20.c3l", writeCorvanel3(richList(0x20))},
        {"rich-21.c3l", writeCorvanel3(richList(0x21))},
        {"rich-22.c3l", writeCorvanel3(richList(0x22))},
        {"empty-21.c3l", writeCorvanel3(Corvanel3Description{})},
    };
    for (const auto &[name, data] : seeds) {
        QFile file(folder.filePath(QLatin1StringView(name)));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(data);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // The comparison includes the filler, so a change to bytes the reader ignores is noticed
        // as well.
        EXPECT_EQ(file.readAll(), data) << name;
    }
}
