/*
 * Checks the way from a file's bytes to a typed list: how a mapping titles, orders and reads
 * fields, then what the builder makes of a parser and that mapping. A builder test for a delimited
 * file loads the bytes, gives the mapping its fields, usually sets their types and only then
 * builds the list, since setting a type on a field needs the field to exist. Cells are read back
 * and compared with values written out in the test or worked out by the same mapping. Dates,
 * numbers and made titles depend on the locale, the day and the running language, so the tests
 * that rest on these pin them with objects that last as long as their scope.
 */
#include "io/QVImportBuilder.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateTestSupport.h"
#include "values/QVNumberFormatter.h"

#include "support/CardMapping.h"
#include "support/ProgressRecorder.h"

#include "support/RunningLanguage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reports a failed load with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the test then goes on with the parser as it is.
QVFileParser loadedParser(const QByteArray &data, const QString &type = QStringLiteral("QVCSVFormat"))
{
    QVFileParser parser(data, type);
    QVError error;
    EXPECT_TRUE(parser.load(&error)) << error.description().toStdString();
    return parser;
}

// The column counts in shown order, not in the title order of namesOfColumns; the row counts
// recorded rows from 0, so a title line is not among them.
QVariant cell(const QVList &list, quint32 column, quint32 row)
{
    return list.columnAtIndex(column)->objectValueAtLocation(row);
}

// A date that cannot be read is held as the Date type's default value, so it is told by comparing
// with that value and not by asking whether the variant is null.
bool isEmptyDate(const QVariant &value)
{
    return value.toDateTime() == QVColumn::defaultValueForType(QVColumn::Date).toDateTime();
}

} // namespace

TEST(QVImportMapping, TypesCycleTextNumberDateText)
{
    QVImportMapping mapping;
    mapping.buildFields(1, {"a"});
    // Three steps come back to the starting type; the fourth shows that the cycle goes round again
    // instead of stopping at Text.
    const quint32 expected[] = {QVColumn::Number, QVColumn::Date, QVColumn::Text, QVColumn::Number};
    for (const quint32 type : expected) {
        mapping.cycleTypeOfField(0);
        EXPECT_EQ(mapping.fields()[0].type, type);
    }
}

TEST(QVImportMapping, ModesTitleTheRowsAndKeepTypedTitles)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::AutomaticTitles);
    mapping.buildFields(5, {"x", "y", "z"});
    ASSERT_EQ(mapping.fields().size(), 5);
    // The number in a made title is the field's index plus one, so index 1 gives 2.
    EXPECT_EQ(mapping.fields()[1].title, "Colonne 2");
    EXPECT_TRUE(mapping.fields()[2].on);
    EXPECT_FALSE(mapping.fields()[3].on); // beyond the first line's fields
    // A typed title must outlive a rebuild of the fields: the second buildFields call gets the
    // same texts and still shows "Nom" and not "Colonne 1".
    mapping.setTitleOfField(QStringLiteral("Nom"), 0);
    mapping.buildFields(5, {"x", "y", "z"});
    EXPECT_EQ(mapping.fields()[0].title, "Nom");

    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.setLineStart(3);
    EXPECT_EQ(mapping.firstDataLine(), 4u);
    mapping.buildFields(4, {"x", "y", "z"});
    EXPECT_EQ(mapping.fields()[0].title, "x"); // the file's title shows
    EXPECT_EQ(mapping.fields()[0].typedTitle, "Nom");
    // Four fields for three titles: the last has none to show, yet it stays on, unlike the extra
    // fields under automatic titles.
    EXPECT_EQ(mapping.fields()[3].title, "<Sans titre>");
    EXPECT_TRUE(mapping.fields()[3].on);
}

TEST(QVImportMapping, TitlesItMakesAreInTheRunningLanguage)
{
    const struct
    {
        const char *language;
        const char *numbered;
        const char *untitled;
    } cases[] = {
        {"French", "Colonne 2", "<Sans titre>"},
        {"English", "Column 2", "<Untitled>"},
        {"Spanish", "Columna 2", "<Sin t\u00edtulo>"},
        {"German", "Spalte 2", "<Ohne Titel>"},
    };
    for (const auto &c : cases) {
        // Made before the mapping and renewed at each turn, so that both titles are made while
        // this case's language is running.
        RunningLanguage language(c.language);
        QVImportMapping mapping;
        mapping.setTargetMode(QVImportMapping::AutomaticTitles);
        // One text for three fields: index 1 takes a numbered title in the first mode, and index
        // 2, which has no text on the title line, takes the untitled one in the second.
        mapping.buildFields(3, {"x"});
        EXPECT_EQ(mapping.fields()[1].title, QString::fromUtf8(c.numbered)) << c.language;
        mapping.setTargetMode(QVImportMapping::FirstLineTitles);
        mapping.buildFields(3, {"x"});
        EXPECT_EQ(mapping.fields()[2].title, QString::fromUtf8(c.untitled)) << c.language;
    }
}

TEST(QVImportMapping, SwitchingOffMovesBehindTheRowsThatAreOn)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(4, {"a", "b", "c", "d"});
    // The value returned is the row where the field lands. Field 1 goes behind the three that stay
    // on, to row 3, and the others close up.
    EXPECT_EQ(mapping.setFieldOn(false, 1), 3);
    QList<qint32> order;
    for (const auto &field : mapping.fields())
        order.append(field.fieldIndex);
    EXPECT_EQ(order, QList<qint32>({0, 2, 3, 1}));
    // The argument is the row where the field now stands, not its index in the file: row 3 holds
    // field 1, which goes back between 0 and 2.
    EXPECT_EQ(mapping.setFieldOn(true, 3), 1);
    order.clear();
    for (const auto &field : mapping.fields())
        order.append(field.fieldIndex);
    EXPECT_EQ(order, QList<qint32>({0, 1, 2, 3}));
    EXPECT_EQ(mapping.numberOfFieldsOn(), 4);
}

TEST(QVImportMapping, TheTypeCheckMarksSamplesThatDoNotRead)
{
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    QVImportMapping mapping;
    // With no date formatter given, the sample "31 12 2020" must still read as a date under the
    // pinned French locale.
    mapping.setDateFormatter(nullptr);
    mapping.buildFields(4, {"a", "b", "c", "d"});
    mapping.fields()[0].type = QVColumn::Number;
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    // One sample per field, in order: the same "abc" is an error for the number in field 0 and
    // none for the text in field 3.
    mapping.validateTypes({"abc", "", "31 12 2020", "abc"});
    EXPECT_TRUE(mapping.fields()[0].typeError);
    EXPECT_FALSE(mapping.fields()[1].typeError); // empty samples pass
    EXPECT_FALSE(mapping.fields()[2].typeError);
    EXPECT_FALSE(mapping.fields()[3].typeError); // text always reads
}

TEST(QVImportMapping, DatesReadInTheRunningOrderAndBadFieldsAreEmpty)
{
    // "3 avril" below names no year, so the day is pinned to keep the reading from changing with
    // the date of the run.
    const PinnedToday today(QDate(2024, 6, 15));
    {
        // The inner scope ends this pin before the French one begins. The same text is 4 March
        // here and 3 April below.
        const PinnedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
        QVImportMapping mapping;
        EXPECT_EQ(mapping.valueOfField(QStringLiteral("03/04/2020"), QVColumn::Date).toDate(),
                  QDate(2020, 3, 4));
    }
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    QVImportMapping mapping;
    EXPECT_EQ(mapping.valueOfField(QStringLiteral("03/04/2020"), QVColumn::Date).toDate(), QDate(2020, 4, 3));
    // Unreadable and missing texts end alike, as the empty date, so a caller cannot tell one from
    // the other by the value.
    EXPECT_TRUE(isEmptyDate(mapping.valueOfField(QStringLiteral("n'importe"), QVColumn::Date)));
    EXPECT_TRUE(isEmptyDate(mapping.valueOfField(QString(), QVColumn::Date)));
    EXPECT_FALSE(isEmptyDate(mapping.valueOfField(QStringLiteral("3 avril"), QVColumn::Date)));
    EXPECT_TRUE(std::isnan(mapping.valueOfField(QStringLiteral("douze"), QVColumn::Number).toDouble()));
    // A text is the field as its reader gave it (a quoted field's own tab stays).
    EXPECT_EQ(mapping.valueOfField(QStringLiteral("\ttexte"), QVColumn::Text).toString(), "\ttexte");
}

TEST(QVImportBuilder, BuildsTypedColumnsFromTheMapping)
{
    const PinnedToday today(QDate(2024, 6, 15));
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    // Four rows follow the titles: a full one, one whose number and date do not read, one of
    // separators alone, and one that stops after its first field.
    const QVFileParser parser =
        loadedParser("Nom;Prix;Jour;Note\nPomme;12;03/04/2020;x\nPoire;abc;demain?;y\n;;;\nKiwi\n");
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    // Done after the types are set, because switching a field off can move rows; "Note" is already
    // last, so here the order stays and three columns are left.
    mapping.setFieldOn(false, 3);

    ProgressRecorder progress;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr, &progress);
    ASSERT_TRUE(list);
    EXPECT_EQ(progress.total(), 4 * 3); // a step per cell
    EXPECT_EQ(progress.completed(), progress.total());
    EXPECT_TRUE(list->isConsistent());
    ASSERT_EQ(list->numberOfVisibleColumns(), 3u);
    EXPECT_EQ(list->numberOfRecordedRows(), 4u);
    EXPECT_EQ(list->numberOfDisplayedRows(), 4u);
    EXPECT_EQ(list->titleOfColumnAtIndex(0), "Nom");
    EXPECT_EQ(list->typeOfColumnAtIndex(1), quint32(QVColumn::Number));
    EXPECT_EQ(list->widthOfColumnAtIndex(1), 100.f);
    EXPECT_EQ(list->headerAlignmentOfColumnAtIndex(1), 0u);
    // The new number column shows as a new number column does.
    EXPECT_EQ(list->formatterOfColumnAtIndex(1)->stringForObjectValue(1234.5),
              QVColumn::defaultFormatterForType(QVColumn::Number)->stringForObjectValue(1234.5));

    EXPECT_EQ(cell(*list, 0, 0).toString(), "Pomme");
    EXPECT_EQ(cell(*list, 1, 0).toDouble(), 12.0);
    EXPECT_EQ(cell(*list, 2, 0).toDate(), QDate(2020, 4, 3));
    // A field that does not read empties its own cell and nothing more: the row stays, with NaN
    // for the number and the empty date beside it.
    EXPECT_TRUE(std::isnan(cell(*list, 1, 1).toDouble()));
    EXPECT_TRUE(isEmptyDate(cell(*list, 2, 1)));
    // "Kiwi" at row 3 shows that the line of separators alone was kept, as row 2.
    EXPECT_EQ(cell(*list, 0, 3).toString(), "Kiwi");
    EXPECT_TRUE(std::isnan(cell(*list, 1, 3).toDouble())); // beyond the line's fields
    for (quint32 c = 0; c < 3; ++c)
        EXPECT_TRUE(list->columnAtIndex(c)->isIndexConsistent());
}

// Numbers read with the file's separators show with the program's own, as
// typed numbers do: the file's way of writing them is for reading only.
TEST(QVImportBuilder, NewNumberColumnsShowInTheProgramsLanguage)
{
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    const PinnedLanguage language(QStringLiteral("French"));
    // Semicolons part the fields, so the commas inside 99,976,166.41 stay in the number as
    // thousand separators.
    const QVFileParser parser = loadedParser("Nom;Montant\nA;99,976,166.41\nB;2.5\n");
    QVImportMapping mapping;
    // A copy of the default formatter, changed in its two separators alone, so that the shared
    // default is left as it was.
    auto fileNumbers = std::make_shared<QVNumberFormatter>(*QVNumberFormatter::defaultFormatter());
    fileNumbers->setDecimalSeparator(QStringLiteral("."));
    fileNumbers->setThousandSeparator(QStringLiteral(","));
    mapping.setNumberFormatter(fileNumbers);
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr, nullptr);
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(cell(*list, 1, 0).toDouble(), 99976166.41);
    EXPECT_DOUBLE_EQ(cell(*list, 1, 1).toDouble(), 2.5);
    const QVFormatterPtr typed = QVColumn::defaultFormatterForType(QVColumn::Number);
    for (const double value : {99976166.41, 2.5}) {
        const QString shown = list->formatterOfColumnAtIndex(1)->stringForObjectValue(value);
        EXPECT_EQ(shown, typed->stringForObjectValue(value));
        // Guards the line above: were the two formatters to write the value alike, matching the
        // typed form would prove nothing.
        EXPECT_NE(shown, fileNumbers->stringForObjectValue(value));
    }
    // 2.5 has no thousands, so a comma in it can only be the decimal separator.
    EXPECT_TRUE(list->formatterOfColumnAtIndex(1)->stringForObjectValue(2.5).contains(u','));
    // The column's own pattern shows alike.
    EXPECT_EQ(list->columnAtIndex(1)->columnPattern()->formatter()->stringForObjectValue(2.5),
              typed->stringForObjectValue(2.5));
}

// An empty file, or one of blank lines, is no error: it makes an empty list.
TEST(QVImportBuilder, AnEmptyFileMakesAnEmptyList)
{
    // The second file has line ends but no field; both must give no columns, and with no cell to
    // fill the progress has a total of 0.
    for (const QByteArray &data : {QByteArray(), QByteArray("\r\n\n")}) {
        const QVFileParser parser = loadedParser(data);
        for (const auto mode : {QVImportMapping::FirstLineTitles, QVImportMapping::AutomaticTitles}) {
            QVImportMapping mapping;
            mapping.setTargetMode(mode);
            mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
            ProgressRecorder progress;
            const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr, &progress);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->numberOfRecordedRows(), 0u);
            EXPECT_EQ(list->numberOfColumns(), 0u);
            EXPECT_TRUE(list->isConsistent());
            EXPECT_EQ(progress.total(), 0);
        }
    }
}

// The list keeps its columns in title order, whatever the order of the
// file's fields, for a small file and for a wide one.
TEST(QVImportBuilder, ColumnsAreInTitleOrder)
{
    const QVFileParser parser = loadedParser("Zebre;ane;cerise;Abricot\n1;2;3;4\n");
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping);
    ASSERT_TRUE(list);
    // Case is ignored in this order: by plain character codes "Zebre" would come before "ane".
    EXPECT_EQ(list->namesOfColumns(), (QStringList{"Abricot", "ane", "cerise", "Zebre"}));
    // Shown in the file's order.
    EXPECT_EQ(list->titleOfColumnAtIndex(0), "Zebre");
    EXPECT_EQ(list->titleOfColumnAtIndex(3), "Abricot");

    // Wide enough to be filled a column per thread.
    QByteArray wide;
    // Fields are numbered downwards, so the one shown at position i is 2999 - i: the first is
    // C2999, and the last, C0, holds "0" on each data line.
    for (int line = 0; line < 9; ++line) {
        for (int c = 2999; c >= 0; --c)
            wide += (line == 0 ? "C" : "") + QByteArray::number(c) + (c > 0 ? ";" : "\n");
    }
    const QVFileParser wideParser = loadedParser(wide);
    mapping.buildFields(wideParser.fieldsCount(), wideParser.fieldsAtLine(0));
    const auto wideList = QVImportBuilder::makeListFromFileParser(wideParser, mapping);
    ASSERT_TRUE(wideList);
    ASSERT_EQ(wideList->numberOfColumns(), 3000u);
    const QStringList names = wideList->namesOfColumns();
    // Compares as the list must sort, with case folded and by the locale's rules; a plain
    // comparison of strings could refuse a right order.
    EXPECT_TRUE(std::is_sorted(names.cbegin(), names.cend(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0;
    }));
    EXPECT_EQ(wideList->titleOfColumnAtIndex(0), "C2999");
    EXPECT_EQ(wideList->columnAtIndex(2999)->objectValueAtLocation(2).toString(), "0");
}

TEST(QVImportBuilder, LongFilesReportProgressAboutAHundredTimes)
{
    QByteArray data = "a;b\n";
    for (int i = 0; i < 250; ++i)
        data += QByteArray::number(i) + ";x\n";
    const QVFileParser parser = loadedParser(data);
    // No target mode is set, and the default one must leave the title line out: 251 lines give 250
    // rows, and two columns make 500 steps.
    QVImportMapping mapping;
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    ProgressRecorder progress;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr, &progress);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfRecordedRows(), 250u);
    EXPECT_EQ(progress.total(), 500);
    EXPECT_EQ(progress.completed(), 500);
    EXPECT_TRUE(progress.stayedWithinTotal());
    // Steps are reported in groups: 500 taken by fours make 125 advances, by fives 100. The upper
    // bound leaves room for one more, and both bounds keep the reports near a hundred.
    EXPECT_LE(progress.advances(), 126);
    EXPECT_GE(progress.advances(), 90);
}

// Large files are filled a column per thread, texts straight into their
// buffer: each cell must hold what the mapping makes of its field (trimmed,
// empty beyond a short line), texts longer than the first rows' included,
// and the index must sort them.
TEST(QVImportBuilder, LargeFilesFillEachCellAsTheMappingReadsIt)
{
    QByteArray data = "a;b;c\n";
    const quint32 rows = 9000;
    for (quint32 r = 0; r < rows; ++r) {
        // Rows 5, 102, 199 and so on have a single field with spaces round it, which tries
        // trimming and the cells beyond a short line together.
        if (r % 97 == 5) {
            data += " seul \n";
            continue;
        }
        // Spaces come before the text, after it, on both sides or on neither, by the remainders of
        // r. Multiplying by 7919 scatters the numbers, and they come round again after 1000 rows,
        // so the index meets unsorted and equal texts.
        data += (r % 3 ? "  t" : "t") + QByteArray::number((r * 7919) % 1000) + (r % 5 ? " ;" : ";");
        // Up to row 3000 the text is one letter; after it, lengths run from 0 to 299, so room
        // judged by the first rows is too small. Row 3300 gives an empty text.
        data += (r > 3000 ? QByteArray(r % 300, 'x') : QByteArray("y")) + ";" + QByteArray::number(r) + "\n";
    }
    const QVFileParser parser = loadedParser(data);
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[2].type = QVColumn::Number;
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->numberOfRecordedRows(), rows);
    EXPECT_TRUE(list->isConsistent());
    for (quint32 r = 0; r < rows; ++r) {
        const QStringList fields = parser.fieldsAtLine(r + 1);
        for (quint32 c = 0; c < 3; ++c) {
            const QVariant expected = c < quint32(fields.size())
                                          ? mapping.valueOfField(fields[c], list->typeOfColumnAtIndex(c))
                                          : QVColumn::defaultValueForType(list->typeOfColumnAtIndex(c));
            const QVariant value = cell(*list, c, r);
            // NaN is not equal to itself, so the empty number cells of short lines need a test of
            // their own.
            if (c == 2 && std::isnan(expected.toDouble()))
                EXPECT_TRUE(std::isnan(value.toDouble())) << r;
            else
                ASSERT_EQ(value, expected) << r << " " << c;
        }
    }
    for (quint32 c = 0; c < 3; ++c)
        EXPECT_TRUE(list->columnAtIndex(c)->isIndexConsistent());
}

TEST(QVImportBuilder, FillsATemplateByColumnIdentifier)
{
    auto model = std::make_unique<QVList>();
    const QVColumnPtr name = model->addColumnOfDataType(QVColumn::Text);
    const QVColumnPtr amount = model->addColumnOfDataType(QVColumn::Number);
    // A row already in the template must not stay among the imported ones: two lines give two
    // rows, not three.
    model->addRow(0);
    const QVFileParser parser = loadedParser("7;Jean\n8;Luc\n");
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::Template);
    // Identifiers stand in the order of the file's fields: the first field goes to the number
    // column, though the template added the text column first.
    mapping.buildTemplateFields(parser.fieldsCount(), {amount->identifier(), name->identifier()});
    const auto list = QVImportBuilder::makeListFromFileParser(parser, mapping, std::move(model));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfRecordedRows(), 2u);
    // Read through the pointers taken before the template was handed over, which shows that the
    // template's own columns were filled and not copies of them.
    EXPECT_EQ(name->objectValueAtLocation(1).toString(), "Luc");
    EXPECT_EQ(amount->objectValueAtLocation(0).toDouble(), 7.0);
    EXPECT_TRUE(list->isConsistent());
    // Template mode has nothing to fill without a template, so the builder gives no list.
    EXPECT_FALSE(QVImportBuilder::makeListFromFileParser(parser, mapping, nullptr));
}

TEST(QVImportBuilder, BuildsFromCards)
{
    // Only the first card has categories, so the column must exist for both and be empty for Bob.
    QVFileParserVCF parser("BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nCATEGORIES:Amis\nEND:VCARD\n"
                           "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\nEND:VCARD\n",
                           QStringLiteral("QVVCFFormat"));
    ASSERT_TRUE(parser.load());
    QVImportMapping mapping = cardMapping(parser);
    ASSERT_GE(mapping.fields().size(), 2);
    const auto list = QVImportBuilder::makeListFromVCardParser(parser, mapping);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfRecordedRows(), 2u);
    EXPECT_TRUE(list->isConsistent());
    bool sawCategories = false;
    for (quint32 c = 0; c < list->numberOfVisibleColumns(); ++c) {
        const QVColumnPtr column = list->columnAtIndex(c);
        // Found by its content code, so the test rests neither on the column's place nor on its
        // title.
        if (column->contentType() == QVImportBuilder::kCategoriesCode) {
            sawCategories = true;
            EXPECT_TRUE(column->objectValueAtLocation(0).toString().startsWith("Amis"));
            EXPECT_EQ(column->objectValueAtLocation(1).toString(), "");
        }
    }
    // Without this, a list with no categories column would pass, as the checks in the loop would
    // not run.
    EXPECT_TRUE(sawCategories);
}
