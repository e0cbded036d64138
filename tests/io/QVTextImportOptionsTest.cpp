// The options of the text mapping sheets without a window: the head a
// preview reads, the date samples that read differently in another order,
// the profiles and their order, and the types guessed from the samples.
#include "io/QVTextImportOptions.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportProfiles.h"
#include "model/QVList.h"

#include "platform/QVUserDefaults.h"
#include "support/ZoneScope.h"
#include "values/QVClock.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// Uses one fixed name, so a second call with the same folder replaces the first file. The QFile
// closes when the function returns, which puts the bytes in place before the caller opens the
// path. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value.
QString writeFile(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("data.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The options guessed from a file read with a decimal comma, its first line
// giving the titles, with a field for each of its columns.
QVTextImportOptions decimalCommaFieldsOf(const QVFileParser &parser)
{
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    // Replaces the guess, so the result does not hang on the running locale when the samples
    // settle nothing.
    options.numberFormat = QVTextImportOptions::DecimalComma;
    // Hands the chosen format to the mapping. This has to precede buildFieldsFor, which reads the
    // samples through the mapping to guess their types.
    options.applyFormats();
    options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    options.buildFieldsFor(parser);
    return options;
}

} // namespace

TEST(TextImportOptions, HeadReadsOnlyItsLines)
{
    QTemporaryDir folder;
    QByteArray bytes;
    // Each line takes 49 bytes plus the digits of its number, which makes 263890 bytes in all. The
    // limit of 200 * 1024, or 204800, checked below can therefore be met only if the head leaves
    // part of the file out.
    for (int i = 0; i < 5000; ++i)
        bytes += "ligne " + QByteArray::number(i) + ";" + QByteArray(40, 'x') + "\r\n";
    const QString path = writeFile(folder, bytes);
    const auto head = QVTextImportOptions::readHead(path, 100);
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->whole);
    EXPECT_EQ(head->fileSize, bytes.size());
    EXPECT_LT(head->bytes.size(), 200 * 1024);
    QVFileParser parser(head->bytes, QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    // The head may hold more lines than were asked for, but not fewer.
    EXPECT_GE(parser.lineCount(), 100u);
    // Numbering starts at 0, so index 99 is the hundredth line. Finding its field intact shows
    // that the last line asked for was not cut.
    EXPECT_EQ(parser.fieldsAtLine(99).value(0), QStringLiteral("ligne 99"));

    // A short file is read whole; a missing one is an error.
    const auto whole = QVTextImportOptions::readHead(writeFile(folder, "a;b\nc;d"), 100);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->whole);
    QVError error;
    EXPECT_FALSE(QVTextImportOptions::readHead(folder.filePath(QStringLiteral("absent")), 10, &error));
    EXPECT_EQ(error.code(), int(QVError::FileDoesntExistError));
}

// A sample is flagged when another order reads it as another date. 03/04/2024 is 3 April or 4
// March; 25/12/2023 has no second reading because there is no month 25; 12/12/2023 is the same day
// both ways. An empty text has no date to confuse.
TEST(TextImportOptions, DatesThatReadDifferentlyInAnotherOrderAreFlagged)
{
    for (const char *zone : {"Europe/Paris", "America/Sao_Paulo"}) {
        ZoneScope scope(zone);
        QVTextImportOptions options;
        options.dateOrder = QVTextImportOptions::DayMonthYear;
        // Setting dateOrder alone is not enough: applyFormats passes it on to the mapping, and so
        // it is called again after the change below.
        options.applyFormats();
        struct Case
        {
            const char *text;
            bool flagged;
        };
        for (const Case &c : {Case{"03/04/2024", true}, Case{"25/12/2023", false}, Case{"", false},
                              Case{"12/12/2023", false}, Case{"13/01/2024", false}})
            EXPECT_EQ(options.readsDifferentlyInAnotherOrder(QString::fromUtf8(c.text)), c.flagged) << c.text;
        // Month first, the same samples.
        options.dateOrder = QVTextImportOptions::MonthDayYear;
        options.applyFormats();
        EXPECT_TRUE(options.readsDifferentlyInAnotherOrder(QStringLiteral("03/04/2024")));
        EXPECT_FALSE(options.readsDifferentlyInAnotherOrder(QStringLiteral("12/12/2023")));
    }
}

// Dates read from their digits read as the full reading reads them: the
// same date and time, the same answer to "reads as a date", and the same
// flag for a sample that reads differently in another order, in every order
// and in zones whose midnights summer time skips or repeats.
TEST(TextImportOptions, DatesReadFromTheirDigitsReadAsInFull)
{
    // Keeps readings that lean on the current day the same from run to run. The clock is shared by
    // the whole program, so it is released at the end of the test.
    QVClock::setFixedNow(QDateTime(QDate(2024, 7, 14), QTime(12, 0)));
    // Groups of digits around every bound of the readings: days and months
    // past their ends, years of two, three and four digits, past 2100.
    const QStringList groups{QStringLiteral("0"),    QStringLiteral("1"),    QStringLiteral("01"),
                             QStringLiteral("09"),   QStringLiteral("12"),   QStringLiteral("13"),
                             QStringLiteral("29"),   QStringLiteral("31"),   QStringLiteral("32"),
                             QStringLiteral("99"),   QStringLiteral("100"),  QStringLiteral("0999"),
                             QStringLiteral("1582"), QStringLiteral("2011"), QStringLiteral("2024"),
                             QStringLiteral("2100"), QStringLiteral("2101"), QStringLiteral("12345")};
    const QString separators = QStringLiteral("/.-");
    QStringList texts;
    int k = 0;
    // Builds all 18 * 18 * 18 = 5832 triples, most of them no dates at all, since both ways of
    // reading must also agree on what they refuse.
    for (const QString &a : groups)
        for (const QString &b : groups)
            for (const QString &c : groups) {
                const QChar first = separators[k % 3];
                // The separators follow k, some pairs alike and some mixed: k = 1 gives 0.0/1 and
                // k = 4 gives 0.0.12. Without the shift at multiples of 7 the pairs would repeat
                // every 9 steps, and as 18 is a multiple of 9, each third group would always meet
                // the same pair.
                const QChar second = separators[(k / 3 + (k % 7 == 0 ? 1 : 0)) % 3];
                texts.append(a + first + b + second + c);
                ++k;
            }
    // Shapes the triples do not cover: spaces around, a stray letter, missing or surplus parts,
    // other separators, month ends, a time after the date, blank texts, and digits that are not
    // ASCII.
    for (const char *text : {" 24/12/2023 ",
                             "24/12/2023x",
                             "24//2023",
                             "24/12",
                             "1/2/3/4",
                             "24,12,2023",
                             "24 12 2023",
                             "2023-12-24",
                             "29/02/2024",
                             "29/02/2023",
                             "31/04/2024",
                             "30/12/2011",
                             "31/12/2011",
                             "12/30/2011",
                             "2011-12-30",
                             "05/11/2023",
                             "11/05/2023",
                             "15/10/2023",
                             "10/15/2023",
                             "2023-10-15",
                             "1/1/2000",
                             "",
                             "  ",
                             "abc",
                             "Client 12",
                             "24/12/2023 10:30",
                             "\u0662\u0664/12/2023"})
        texts.append(QString::fromUtf8(text));
    // São Paulo skipped midnight on 4 November 2018, Havana repeated it on 5 November 2023, and
    // Apia had no 30 December 2011 at all. Paris changes its clocks away from midnight and serves
    // as the ordinary case.
    for (const char *zone : {"Europe/Paris", "America/Sao_Paulo", "America/Havana", "Pacific/Apia"}) {
        ZoneScope scope(zone);
        // The readings of one day by the format and by the typed-date
        // reader, on days whose midnight summer time skips or repeats.
        for (const QDate day : {QDate(2023, 11, 5), QDate(2018, 11, 4), QDate(2011, 12, 30),
                                QDate(2011, 12, 31), QDate(2024, 3, 31), QDate(2024, 7, 14)}) {
            const QVImportMapping::DigitsDate format{day, true};
            // The last value tells whether Qt counts local midnight of that day as valid, which
            // the typed reading needs to know.
            const QVImportMapping::DigitsDate typed{day, false, QDateTime(day, QTime(0, 0)).isValid()};
            // readsAsSame is held to its meaning: it must say yes exactly when the two full
            // date-times are equal.
            EXPECT_EQ(format.readsAsSame(typed), format.dateTime() == typed.dateTime())
                << zone << ' ' << qPrintable(day.toString(Qt::ISODate));
        }
        // Walks the orders as integers, which relies on their values being consecutive from
        // DayMonthYear to YearMonthDay.
        for (int order = QVTextImportOptions::DayMonthYear; order <= QVTextImportOptions::YearMonthDay;
             ++order) {
            QVTextImportOptions options;
            options.dateOrder = order;
            options.applyFormats();
            const QVImportMapping &mapping = options.mapping;
            // Made once, after the formats are applied, and then used for all the texts of this
            // order. Its answers are compared below with those of readsDifferentlyInAnotherOrder.
            const QVTextImportOptions::OtherDateOrders others(options);
            int fromDigits = 0;
            for (const QString &text : std::as_const(texts)) {
                // The full reading is the reference for the checks that follow.
                const std::optional<QVariant> full = mapping.readValue(text, QVColumn::Date);
                const bool flagged = options.readsDifferentlyInAnotherOrder(text);
                // A blank text fits the type even though it holds no date, so it is accepted
                // whatever readValue gives.
                EXPECT_EQ(mapping.fieldReadsAsType(text, QVColumn::Date),
                          full.has_value() || text.trimmed().isEmpty())
                    << zone << ' ' << order << ' ' << qPrintable(text);
                // No value here means that the digits alone do not settle the text. It is not an
                // error, and there is then nothing more to compare.
                const std::optional<QVImportMapping::DigitsDate> digits = mapping.dateOfDigits(text);
                if (!digits)
                    continue;
                // Counted because the loop would also pass if dateOfDigits declined each text. The
                // check for more than 100 after the loop rules that out.
                ++fromDigits;
                // Digits must not yield a date that the full reading refuses. Stopping here also
                // keeps the next line from reading an empty optional.
                ASSERT_TRUE(full) << zone << ' ' << order << ' ' << qPrintable(text);
                EXPECT_EQ(full->toDateTime(), digits->dateTime())
                    << zone << ' ' << order << ' ' << qPrintable(text);
                EXPECT_EQ(others.readDifferently(text, *digits), flagged)
                    << zone << ' ' << order << ' ' << qPrintable(text);
            }
            // The dates among the texts are read from their digits.
            EXPECT_GT(fromDigits, 100) << zone << ' ' << order;
        }
    }
    // Without this the tests run afterwards would still see 14 July 2024.
    QVClock::clearFixedNow();
}

TEST(TextImportOptions, TypesFollowTheSamples)
{
    // Row B leaves the price blank, which does not count against a number column, whereas the
    // single x in the last row is enough to turn the days into text.
    QVFileParser parser("Nom;Prix;Jour\nA;1,5;01/02/2024\nB;;03/02/2024\nC;2;x\n",
                        QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    const QVTextImportOptions options = decimalCommaFieldsOf(parser);
    // Checked first because the lines below index the fields directly.
    ASSERT_EQ(options.mapping.fields().size(), 3);
    EXPECT_EQ(options.mapping.fields()[0].type, quint32(QVColumn::Text));
    EXPECT_EQ(options.mapping.fields()[1].type, quint32(QVColumn::Number));
    EXPECT_EQ(options.mapping.fields()[2].type, quint32(QVColumn::Text)); // "x" is no date
}

// Digits with a leading zero are codes (postal codes, references): a column
// of them stays text and keeps "06000" as written. "0" and decimals such as
// "0,5" or "0.5" are numbers.
TEST(TextImportOptions, DigitsWithALeadingZeroAreTextSamples)
{
    struct Case
    {
        const char *text;
        bool code;
    };
    // A code, once the spaces around it are dropped, is made of digits only, begins with 0 and has
    // at least two of them. So 00 and 0123 pass, while a lone 0, a sign, a letter or a decimal
    // mark rules the text out.
    for (const Case &c : {Case{"06000", true}, Case{"00", true}, Case{" 0123 ", true}, Case{"0", false},
                          Case{"0,5", false}, Case{"0.5", false}, Case{"60000", false}, Case{"-06", false},
                          Case{"0a", false}, Case{"", false}})
        EXPECT_EQ(QVTextImportOptions::isCodeOfDigits(QString::fromUtf8(c.text)), c.code) << c.text;

    // In the Code column 75001 and 69001 would read as numbers, but 06000 and 06600 make the whole
    // column text. Quantite holds a bare 0 and Part holds 0,5, and neither of these is a code.
    QVFileParser parser("Ville;Code;Quantite;Part\nNice;06000;0;0,5\nParis;75001;12;1,5\n"
                        "Lyon;69001;3;0,25\nAntibes;06600;0;2\n",
                        QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    const QVTextImportOptions options = decimalCommaFieldsOf(parser);
    ASSERT_EQ(options.mapping.fields().size(), 4);
    EXPECT_EQ(options.mapping.fields()[1].type, quint32(QVColumn::Text));
    EXPECT_EQ(options.mapping.fields()[2].type, quint32(QVColumn::Number));
    EXPECT_EQ(options.mapping.fields()[3].type, quint32(QVColumn::Number));
    const auto list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    ASSERT_TRUE(list);
    // The title line takes no row, so Nice is row 0 and Antibes row 3. Read as a number, 06000
    // would have come back as 6000.
    EXPECT_EQ(list->columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("06000"));
    EXPECT_EQ(list->columnAtIndex(1)->objectValueAtLocation(3).toString(), QStringLiteral("06600"));
}

// Texts the lenient date reading would take for dates by dropping their
// letters are no date samples; names of months and weekdays are letters a
// date may hold.
TEST(TextImportOptions, OnlyDatesWithoutOtherLettersMakeADateColumn)
{
    const PinnedToday today(QDate(2024, 6, 15));
    // Month names are looked for in the running language, so each pass pins the locale and the
    // language together and writes its file with matching names.
    for (const auto &[locale, language] : {std::pair{"fr_FR", "French"}, std::pair{"en_US", "English"}}) {
        const PinnedLocale pinned{QLocale(QString::fromLatin1(locale))};
        const PinnedLanguage running(QString::fromLatin1(language));
        const bool french = qstrcmp(locale, "fr_FR") == 0;
        QByteArray file = "Nom;Jour;Mois;Code\n";
        // Days run from 1 to 28 and so exist in any month, and the two months alternate. For i =
        // 29 the French line is Name000029;2/03/2024;2 juillet 2024;X2. Each arg fills the lowest
        // marker still left, so the order of the calls matters.
        for (int i = 0; i < 60; ++i)
            file += QStringLiteral("Name%1;%2/03/2024;%3 %4 2024;X%5\n")
                        .arg(i, 6, 10, QLatin1Char('0'))
                        .arg(i % 28 + 1)
                        .arg(i % 28 + 1)
                        .arg(french ? (i % 2 ? "juillet" : "mars") : (i % 2 ? "July" : "March"))
                        .arg(i % 28 + 1)
                        .toUtf8();
        QVFileParser parser(file, QStringLiteral("QVCSVFormat"));
        ASSERT_TRUE(parser.load());
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
        options.buildFieldsFor(parser);
        ASSERT_EQ(options.mapping.fields().size(), 4);
        // Name000001 and X5 both hold digits that a lenient reading could make a date of once the
        // letters are gone; the letters must keep both columns text.
        EXPECT_EQ(options.mapping.fields()[0].type, quint32(QVColumn::Text)) << locale << " Name000001";
        EXPECT_EQ(options.mapping.fields()[1].type, quint32(QVColumn::Date)) << locale;
        EXPECT_EQ(options.mapping.fields()[2].type, quint32(QVColumn::Date)) << locale << " month names";
        EXPECT_EQ(options.mapping.fields()[3].type, quint32(QVColumn::Text)) << locale << " X5";

        const QVImportMapping &mapping = options.mapping;
        // Letters rule a text out wherever they stand, before the digits or after them, joined to
        // them or apart.
        for (const char *text : {"Name000000", "Name000001", "Rang 12", "A1", "12 rue"})
            EXPECT_FALSE(mapping.fieldIsDateSample(QString::fromUtf8(text))) << text;
        for (const char *text : {"12/03/2024", "1/3/2024"})
            EXPECT_TRUE(mapping.fieldIsDateSample(QString::fromUtf8(text))) << text;
        // The one kind of word that is accepted: a month of the running language, here with an
        // accent in French.
        EXPECT_TRUE(
            mapping.fieldIsDateSample(QString::fromUtf8(french ? "3 février 2024" : "3 February 2024")));
    }
}

TEST(TextImportOptions, ProfilesAreSavedListedInAStrictOrderAndDeleted)
{
    const char *key = QVTextImportOptions::kNewListProfilesKey;
    // Clears what an earlier run may have left under the key, since the names are compared as a
    // complete list below.
    QVUserDefaults::removeObjectForKey(QLatin1String(key));
    QVTextImportOptions options;
    options.separator = QStringLiteral("\t");
    options.quote = QStringLiteral("\"");
    options.numberFormat = QVTextImportOptions::DecimalComma;
    options.dateOrder = QVTextImportOptions::YearMonthDay;
    options.mapping.setLineStart(3);
    // Saved out of order, so the sorted result cannot come from the order of saving.
    for (const char *name : {"b", "B", "a", "A"})
        QVImportProfiles::save(key, QString::fromUtf8(name), options.profile());
    const QStringList names = QVImportProfiles::names(key);
    // Letters are compared without regard to case first, and case then breaks the tie with the
    // capital ahead. No two different names rank as equal, which keeps the order the same each
    // time.
    EXPECT_EQ(names, (QStringList{"A", "a", "B", "b"}));

    // A fresh object, so the values checked below do not come from the options that were saved.
    QVTextImportOptions applied;
    // Dereferenced without a check, which is right only because a was saved just above. The last
    // line of the test shows that a name not present gives nothing.
    applied.applyProfile(*QVImportProfiles::named(key, QStringLiteral("a")));
    EXPECT_EQ(applied.separator, QStringLiteral("\t"));
    EXPECT_EQ(applied.quote, QStringLiteral("\""));
    EXPECT_EQ(applied.numberFormat, QVTextImportOptions::DecimalComma);
    EXPECT_EQ(applied.dateOrder, QVTextImportOptions::YearMonthDay);
    EXPECT_EQ(applied.mapping.lineStart(), 3u);

    // Loops over the list fetched earlier, so removing profiles does not disturb the loop. It also
    // leaves the key empty for other tests.
    for (const QString &name : names)
        QVImportProfiles::remove(key, name);
    EXPECT_TRUE(QVImportProfiles::names(key).isEmpty());
    EXPECT_FALSE(QVImportProfiles::named(key, QStringLiteral("a")));
}

TEST(TextImportOptions, NumberFormatAndDateOrderAreGuessedFromTheSamples)
{
    struct Case
    {
        const char *file;
        int numberFormat; // -1: the running locale's
        int dateOrder;    // -1: the running locale's
    };
    // What settles a number is a mark that can only be decimal or only be grouping. In 12,50 two
    // digits follow the comma; in 1.234,5 the last mark is the decimal one; in 1.234.567 the
    // repeated point can only group. For dates it is a part above 12, as in 24/12/2023, or a year
    // in front. The stray case has two commas against one point, and two dates with the day first
    // against one with the month first.
    const Case cases[] = {
        {"Nom;Prix;Jour\nA;12,50;24/12/2023\nB;3;01/02/2024\n", QVTextImportOptions::DecimalComma,
         QVTextImportOptions::DayMonthYear},
        {"Nom,Prix,Jour\nA,12.50,12/24/2023\nB,3,01/02/2024\n", QVTextImportOptions::DecimalPoint,
         QVTextImportOptions::MonthDayYear},
        {"Nom;Prix;Jour\nA;1.234,5;2023-12-24\nB;1.234.567;2024-02-01\n", QVTextImportOptions::DecimalComma,
         QVTextImportOptions::YearMonthDay},
        {"Nom\tPrix\nA\t1,234.5\nB\t1 234 567\n", QVTextImportOptions::DecimalPoint, -1},
        // "1,234" and "03/04/2024" read either way: nothing is told.
        {"Nom;Prix;Jour\nA;1,234;03/04/2024\nB;;\n", -1, -1},
        // The majority wins over a stray sample.
        {"P;J\n0,5;13/01/2024\n1,5;14/01/2024\n2.5;01/13/2024\n", QVTextImportOptions::DecimalComma,
         QVTextImportOptions::DayMonthYear},
        {"Texte\nabc\n", -1, -1},
    };
    // The two locales differ in both decimal mark and date order. A guess that quietly fell back
    // on the locale would therefore fail in one of the passes.
    for (const char *locale : {"en_US", "fr_FR"}) {
        // A default QLocale copies the current default, which is put back after the cases so that
        // later tests do not inherit the last one set here.
        const QLocale before;
        QLocale::setDefault(QLocale(QString::fromUtf8(locale)));
        for (const Case &c : cases) {
            QVFileParser parser(QByteArray(c.file), QStringLiteral("QVCSVFormat"));
            ASSERT_TRUE(parser.load()) << c.file;
            const QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
            // Where the samples tell nothing, the expected value is asked of the running locale at
            // this moment and so changes with each pass.
            EXPECT_EQ(options.numberFormat,
                      c.numberFormat < 0 ? QVTextImportOptions::runningNumberFormat() : c.numberFormat)
                << locale << ' ' << c.file;
            EXPECT_EQ(options.dateOrder,
                      c.dateOrder < 0 ? QVTextImportOptions::runningDateOrder() : c.dateOrder)
                << locale << ' ' << c.file;
        }
        QLocale::setDefault(before);
    }
}

// Into a list's columns, the line above the first one imported titles the
// fields: they pair with the columns of their titles, and a profile saved so
// finds them by title in a file of another order.
TEST(TextImportOptions, TheLineAboveTheFirstImportedTitlesTheFieldsOfAListsColumns)
{
    // The list has the town first and the amount second, while the first file below has them the
    // other way round. Pairing by position would therefore give a different result from pairing by
    // title.
    QVList list;
    const auto columns = list.addColumnsOfDataTypes({QVColumn::Text, QVColumn::Number}, {"Ville", "Montant"});
    const QStringList identifiers{columns[0]->identifier(), columns[1]->identifier()};
    // Imports bytes into the list's columns and returns the pairing as text together with the
    // profile that would be saved. Calling it with a profile replays the saved fields on another
    // file.
    const auto pairedOf = [&](const QByteArray &bytes, const std::optional<QVariantMap> &profile) {
        QVFileParser parser(bytes, QStringLiteral("QVCSVFormat"));
        EXPECT_TRUE(parser.load());
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.mapping.setLineStart(2);
        options.buildTemplateFieldsFor(parser, list, identifiers);
        // Applied after the fields are built, since the saved choices are laid over the fields of
        // this file.
        if (profile)
            options.applyProfileFields((*profile)[QStringLiteral("QVList_Profil_Columns")].toList());
        QStringList paired;
        // Writes each field as its index in the file, then > and the title of its column. A field
        // that is off has nothing after the >, as in 1>.
        for (const QVImportMapping::Field &field : options.mapping.fields())
            paired.append(QString::number(field.fieldIndex) + u'>' +
                          (field.on ? list.titleOfColumnWithIdentifier(field.templateIdentifier) : QString()));
        return std::pair{paired, options.profile()};
    };
    // By title: the amount is not taken for a town.
    const auto [first, saved] = pairedOf("Montant;Ville\n12;Lyon\n", std::nullopt);
    EXPECT_EQ(first, (QStringList{"0>Montant", "1>Ville"}));
    // The profile was saved with the amount at index 0, but here index 0 is the town and the
    // amount has moved to 2, so saved positions would pair wrongly. Note matches no column of the
    // list and stays off.
    const auto [again, unused] = pairedOf("Ville;Note;Montant\nNice;x;3\n", saved);
    EXPECT_EQ(again, (QStringList{"0>Ville", "1>", "2>Montant"}));
}
