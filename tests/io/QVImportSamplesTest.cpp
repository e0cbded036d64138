// What a text file's values tell the import, in each of the program's
// languages: telephone numbers in every usual national form are no dates
// (a date is a value written in one of the forms of dates, whatever a
// lenient reading makes of it), a value the chosen type would read as
// another is counted as replaced, and a new number column takes the look its
// values are written in.
#include "io/QVImportBuilder.h"
#include "io/QVImportPairing.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "support/ProgramLanguages.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

namespace {

const char *const kTelephones[] = {"(617) 555-0142", "617-555-0142",   "617.555.0142", "+1 617 555 0142",
                                   "06 12 34 56 78", "030 1234567",    "(860) 555-0154", "860.555.0154",
                                   "+33 6 12 34 56 78", "0612345678", "555-0142"};

QVTextImportOptions optionsInOrder(const QVFileParser &parser, int order)
{
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.dateOrder = order;
    options.applyFormats();
    return options;
}

} // namespace

TEST(ImportSamples, TelephoneNumbersAreNoDatesAndDatesAreInEveryLanguage)
{
    const PinnedToday today(QDate(2026, 1, 10));
    QVFileParser parser("a;b\n1;2\n", QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        const PinnedLocale locale{QLocale(QString::fromLatin1(language.locale))};
        const PinnedLanguage running(QString::fromLatin1(language.folder));
        const QLocale names(QString::fromLatin1(language.locale));
        for (int order = QVTextImportOptions::DayMonthYear; order <= QVTextImportOptions::YearMonthDay; ++order) {
            const QVTextImportOptions options = optionsInOrder(parser, order);
            const QVImportMapping &mapping = options.mapping;
            for (const char *telephone : kTelephones) {
                const QString text = QString::fromUtf8(telephone);
                EXPECT_FALSE(mapping.fieldIsDateSample(text)) << telephone << " order " << order;
                EXPECT_NE(QVImportPairing::fateOfValue(mapping, text, QVColumn::Date), QVImportPairing::Fate::Kept)
                    << telephone;
            }
            // The day written in the running language's long and short forms.
            const QDate day(2024, 3, 5);
            for (const QString &written :
                 {names.toString(day, QLocale::LongFormat), names.toString(day, QStringLiteral("d MMMM yyyy")),
                  names.toString(day, QStringLiteral("d MMM yyyy")), QStringLiteral("2024-03-05")}) {
                EXPECT_TRUE(mapping.fieldIsDateSample(written)) << written.toStdString();
                EXPECT_EQ(mapping.readValue(written, QVColumn::Date)->toDateTime().toLocalTime().date(), day)
                    << written.toStdString();
            }
        }
    }
}

// A customer list with telephones: the field is text, and made a date
// column by hand it tells every value it would replace or lose.
TEST(ImportSamples, ACustomerListsTelephonesStayTextAndADateColumnTellsWhatItReplaces)
{
    const PinnedLocale locale{QLocale(QStringLiteral("en_US"))};
    const PinnedLanguage running(QStringLiteral("English"));
    QByteArray file = "Name,Phone,Since\n";
    for (int i = 0; i < 300; ++i)
        file += QStringLiteral("Customer %1,(860) 555-%2,%3/%4/2019\n")
                    .arg(i)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(i % 12 + 1)
                    .arg(i % 28 + 1)
                    .toUtf8();
    QVFileParser parser(file, QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    options.buildFieldsFor(parser);
    ASSERT_EQ(options.mapping.fields().size(), 3);
    EXPECT_EQ(options.mapping.fields()[1].type, quint32(QVColumn::Text));
    EXPECT_EQ(options.mapping.fields()[2].type, quint32(QVColumn::Date));
    EXPECT_TRUE(options.losses(parser, nullptr, 1000).fields.isEmpty());

    options.mapping.fields()[1].type = QVColumn::Date;
    const QVImportPairing::Losses losses = options.losses(parser, nullptr, 1000);
    EXPECT_EQ(losses.lost + losses.replaced, 300);
    EXPECT_EQ(losses.fields, QList<qint32>{1});
    options.keepFieldsAsText(losses.fields);
    EXPECT_EQ(options.mapping.fields()[1].type, quint32(QVColumn::Text));
    const auto list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->columnAtIndex(1)->objectValueAtLocation(154).toString(), QStringLiteral("(860) 555-0154"));
}

// A new number column shows its values as the file writes them: years with
// no decimals and no grouping, prices with their sign and two decimals,
// grouped amounts grouped.
TEST(ImportSamples, ANewNumberColumnTakesTheLookOfItsValues)
{
    const PinnedLocale locale{QLocale(QStringLiteral("en_US"))};
    const PinnedLanguage running(QStringLiteral("English"));
    QVFileParser parser("Year,Price,Amount,Rate\n"
                        "1970,$12.50,\"1,234,567\",0.5\n"
                        "1984,$3.05,12,0.125\n"
                        "2001,$100.00,\"2,000\",1\n",
                        QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    options.buildFieldsFor(parser);
    ASSERT_EQ(options.mapping.fields().size(), 4);
    for (const QVImportMapping::Field &field : options.mapping.fields())
        EXPECT_EQ(field.type, quint32(QVColumn::Number)) << field.title.toStdString();
    const auto list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
    ASSERT_TRUE(list);
    const auto shown = [&list](quint32 column, quint32 row) {
        return list->formatterOfColumnAtIndex(column)->stringForObjectValue(
            list->columnAtIndex(column)->objectValueAtLocation(row));
    };
    EXPECT_EQ(shown(0, 0), QStringLiteral("1970"));
    EXPECT_EQ(shown(1, 0), QStringLiteral("$12.50"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("$3.05"));
    EXPECT_EQ(shown(2, 0), QStringLiteral("1,234,567"));
    EXPECT_EQ(shown(3, 1), QStringLiteral("0.125"));
    EXPECT_EQ(shown(3, 2), QStringLiteral("1.000"));
}
