// The vCard sheet's options: the treatments cut the cards into other
// fields, the treatments of the last import are remembered, profiles give
// back the treatments and the fields imported (matched by code), and the
// list is built as they say.
#include "io/QVVCardMappingOptions.h"

#include "io/QVConvertFiles.h"
#include "io/QVImportProfiles.h"
#include "model/QVList.h"
#include "model/QVTask.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

namespace {

using CardOptions = QVVCardMappingOptions;

// The upper sixteen bits tell the kind of field and the lower ones the type of address: work and
// home mail differ only below and share the upper half of kOneMail. This is what lets a test mask
// a code with 0xFFFF0000 to catch all telephones at once.
constexpr quint32 kWorkMail = 0x56060100, kHomeMail = 0x56060200, kOneMail = 0x56060000;
constexpr quint32 kTelephones = 0x56070000;

// Anne has two mails of different types, which one treatment parts and another joins, and two
// categories in one property. Bruno has no mail, and his category Homework contains the word Work
// without being that category.
const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nEMAIL;TYPE=WORK:anne@travail.fr\r\n"
                          "EMAIL;TYPE=HOME:anne@maison.fr\r\nTEL;TYPE=CELL:0601\r\nCATEGORIES:Amis,Work\r\n"
                          "END:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nTEL;TYPE=WORK:0102\r\n"
                          "CATEGORIES:Homework\r\nEND:VCARD\r\n";

std::shared_ptr<QVFileParserVCF> cardsParser(const QByteArray &cards)
{
    auto parser = std::make_shared<QVFileParserVCF>(cards, kQVVCFFormat);
    EXPECT_TRUE(parser->load());
    return parser;
}

// The codes come in the order of the fields, so a position found in this list is also the row that
// setFieldOn and mapping.fields() take.
QList<quint32> codesOf(const CardOptions &options)
{
    QList<quint32> codes;
    for (const QVImportMapping::Field &field : options.mapping.fields())
        codes.append(field.code);
    return codes;
}

// Stored defaults outlive a test, so they are cleared through the same table that names them: a
// treatment added to kTreatments is cleared here without further change.
void forgetTreatments()
{
    for (const CardOptions::Treatment &treatment : CardOptions::kTreatments)
        QVUserDefaults::removeObjectForKey(QLatin1String(treatment.defaultsKey));
}

} // namespace

TEST(QVVCardMappingOptions, TreatmentsCutTheCardsIntoOtherFields)
{
    auto parser = cardsParser(kCards);
    CardOptions options;
    options.readCards(*parser);
    // By type at first: a column for each kind of address.
    EXPECT_TRUE(codesOf(options).contains(kWorkMail));
    EXPECT_TRUE(codesOf(options).contains(kHomeMail));
    ASSERT_TRUE(options.setMailTreatment(CardOptions::AllInOne));
    // Setting a treatment only records the choice. The fields change when the cards are read
    // again, and that reading also hands the treatment to the parser, as checked below.
    options.readCards(*parser);
    EXPECT_FALSE(codesOf(options).contains(kWorkMail));
    EXPECT_TRUE(codesOf(options).contains(kOneMail));
    EXPECT_EQ(parser->mailTreatment(), quint32(CardOptions::AllInOne));
    // Modes a treatment does not have change nothing; flags stay.
    options.mailTreatment |= 0x10000;
    EXPECT_FALSE(options.setMailTreatment(3));
    EXPECT_TRUE(options.setMailTreatment(CardOptions::FirstOnly));
    EXPECT_EQ(options.mailTreatment, 0x10000u | CardOptions::FirstOnly);
    EXPECT_FALSE(options.setAddressTreatment(1, true));
    EXPECT_TRUE(options.setAddressTreatment(CardOptions::FirstAddressOnly, false));
    EXPECT_FALSE(options.splitsStreet());
    EXPECT_FALSE(options.setNameTreatment(3));
    // A field keeps its on state across a change that keeps its title.
    options.readCards(*parser);
    // The code looked up is that of the first field, so the row found is 0. The last check uses
    // the same row after another reading, which holds because a change to the telephones leaves
    // the first field in its place.
    const int name = int(codesOf(options).indexOf(options.mapping.fields().front().code));
    options.setFieldOn(name, false);
    ASSERT_TRUE(options.setTelTreatment(CardOptions::AllInOne));
    options.readCards(*parser);
    EXPECT_FALSE(options.mapping.fields()[name].on);
}

TEST(QVVCardMappingOptions, TheTreatmentsOfTheLastImportAreRemembered)
{
    forgetTreatments();
    // Options made directly have the built-in treatments, which makes them the measure for what
    // remembered gives when nothing is stored.
    const CardOptions defaults;
    EXPECT_EQ(CardOptions::remembered().adrTreatment, defaults.adrTreatment);
    EXPECT_TRUE(CardOptions::remembered().splitsStreet());
    EXPECT_TRUE(CardOptions::remembered().categoryTasks());

    // The choices are made to differ from one another, so that values stored under each other's
    // keys would show in the comparison below.
    CardOptions options;
    options.setNameTreatment(CardOptions::FormattedThenName);
    options.setMailTreatment(CardOptions::AllInOne);
    options.setTelTreatment(CardOptions::FirstOnly);
    options.setFaxTreatment(CardOptions::AllInOne);
    options.setAddressTreatment(CardOptions::FirstAddressOnly, false);
    options.setCategoryTasks(false);
    options.rememberTreatments();
    const CardOptions remembered = CardOptions::remembered();
    for (const CardOptions::Treatment &treatment : CardOptions::kTreatments)
        EXPECT_EQ(remembered.*treatment.member, options.*treatment.member) << treatment.defaultsKey;
    // A damaged stored value reads as its default.
    QVUserDefaults::setObjectValueForKey(QStringLiteral("beaucoup"),
                                         QLatin1String(CardOptions::kAdrTreatmentKey));
    // The two bad values differ in kind: a word where a number belongs, and a number below zero.
    // Each must fall back by itself to the default of its own treatment.
    QVUserDefaults::setObjectValueForKey(qint64(-4), QLatin1String(CardOptions::kNameTreatmentKey));
    EXPECT_EQ(CardOptions::remembered().adrTreatment, defaults.adrTreatment);
    EXPECT_EQ(CardOptions::remembered().nameTreatment, defaults.nameTreatment);
    forgetTreatments();
}

TEST(QVVCardMappingOptions, AProfileGivesBackTreatmentsAndFieldsByCode)
{
    // The list of names is compared as a whole further down, so profiles left by an earlier run
    // have to go first.
    QVUserDefaults::removeObjectForKey(QLatin1String(CardOptions::kProfilesKey));
    auto parser = cardsParser(kCards);
    // The first address only, the telephones left out.
    CardOptions saved;
    // The treatments go before readCards, which makes the fields from them; the fields are
    // switched off after it, as their rows do not exist earlier.
    saved.setMailTreatment(CardOptions::FirstOnly);
    saved.setCategoryTasks(false);
    saved.readCards(*parser);
    for (int row = 0; row < saved.mapping.fields().size(); ++row)
        if ((saved.mapping.fields()[row].code & 0xFFFF0000) == kTelephones)
            saved.setFieldOn(row, false);
    // The blanks around the name are dropped on saving, and the profile is then found under the
    // bare name.
    QVImportProfiles::save(CardOptions::kProfilesKey, QStringLiteral(" Courriels "), saved.profile());
    EXPECT_EQ(QVImportProfiles::names(CardOptions::kProfilesKey), QStringList{"Courriels"});

    // Another file, whose fields come in another order.
    const QByteArray other = "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=HOME:0203\r\nEMAIL:chloe@ici.fr\r\n"
                             "FN:Chloé Fort\r\nEND:VCARD\r\n";
    auto otherParser = cardsParser(other);
    CardOptions applied;
    // This starts from another treatment than the saved one, so the comparison can succeed only if
    // the profile really replaces it.
    applied.setMailTreatment(CardOptions::AllInOne);
    applied.readCards(*otherParser);
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(CardOptions::kProfilesKey, QStringLiteral("Courriels"));
    ASSERT_TRUE(profile);
    // The parser is passed along because other treatments mean other fields: the cards are read
    // again, and the on states are then matched to the new fields. The mode found in the parser
    // afterwards shows that reading took place.
    applied.applyProfile(*profile, *otherParser);
    for (const CardOptions::Treatment &treatment : CardOptions::kTreatments)
        EXPECT_EQ(applied.*treatment.member, saved.*treatment.member) << treatment.profileKey;
    EXPECT_EQ(otherParser->mailTreatment() & CardOptions::kModeMask, quint32(CardOptions::FirstOnly));
    // Without fields the loop below would check nothing and pass.
    ASSERT_FALSE(applied.mapping.fields().isEmpty());
    // The telephone comes first in this file and after the mails in the other, so on states
    // matched by row would switch off the wrong fields.
    for (const QVImportMapping::Field &field : applied.mapping.fields())
        EXPECT_EQ(field.on, (field.code & 0xFFFF0000) != kTelephones) << std::hex << field.code;
    // Saved again from the same file, the profile is the same.
    CardOptions again;
    again.applyProfile(saved.profile(), *parser);
    EXPECT_EQ(again.profile(), saved.profile());

    QVImportProfiles::remove(CardOptions::kProfilesKey, QStringLiteral("Courriels"));
    EXPECT_TRUE(QVImportProfiles::names(CardOptions::kProfilesKey).isEmpty());
}

TEST(QVVCardMappingOptions, CategoryTasksAreMadeOnlyWhereTheyCanBe)
{
    auto parser = cardsParser(kCards);
    CardOptions options;
    options.readCards(*parser);
    ASSERT_TRUE(options.categoryTasks());
    EXPECT_TRUE(options.makesCategoryTasks(*parser));
    std::unique_ptr<QVList> list = options.buildList(*parser);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfRecordedRows(), 2u);
    QStringList names;
    for (const QVTaskPtr &task : list->tasks())
        names.append(task->taskName());
    // Whole names are compared, so Homework cannot stand in for a missing Work. The two categories
    // of Anne's single property must each have a task of their own.
    for (const char *category : {"Amis", "Work", "Homework"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(category))) << names.join(',').toStdString();

    // Not when the categories are not imported, or not as text; the choice
    // itself stays.
    const int row = int(codesOf(options).indexOf(QVFileParserVCF::Categories));
    // indexOf gives -1 when the code is absent, and that would be used as a row below.
    ASSERT_GE(row, 0);
    options.setFieldOn(row, false);
    EXPECT_FALSE(options.makesCategoryTasks(*parser));
    options.setFieldOn(row, true);
    // The type is changed on the field itself and the cards are not read again, so the answer has
    // to come from the mapping as it stands. It is put back before the next step, which would
    // otherwise not show that the choice alone stops the tasks.
    options.mapping.fields()[row].type = QVColumn::Number;
    EXPECT_FALSE(options.makesCategoryTasks(*parser));
    options.mapping.fields()[row].type = QVColumn::Text;
    EXPECT_TRUE(options.makesCategoryTasks(*parser));
    options.setCategoryTasks(false);
    // The same options and parser build a second list here. Only the choice has changed since the
    // first, so tasks left over from that one would show.
    list = options.buildList(*parser);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->tasks().empty());

    // Cards of one category get its task when the choice asks for it.
    auto single =
        cardsParser("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nCATEGORIES:Amis\r\nEND:VCARD\r\n");
    CardOptions one;
    one.readCards(*single);
    EXPECT_TRUE(one.categoryTasksOffered(*single));
    list = one.buildList(*single);
    ASSERT_TRUE(list);
    // Fatal, as front on an empty collection is undefined. The exact count also shows that the one
    // category gives one task and no more.
    ASSERT_EQ(list->tasks().size(), 1u);
    EXPECT_EQ(list->tasks().front()->taskName(), QStringLiteral("Amis"));
    one.setCategoryTasks(false);
    list = one.buildList(*single);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->tasks().empty());
}

TEST(QVVCardMappingOptions, TheListIsBuiltWithTheTreatmentsOfTheOptions)
{
    auto parser = cardsParser(kCards);
    CardOptions options;
    options.setMailTreatment(CardOptions::AllInOne);
    options.readCards(*parser);
    // A parser read otherwise since reads the cards again as the options say.
    parser->setMailTreatment(CardOptions::ByType);
    parser->loadCards();
    std::unique_ptr<QVList> list = options.buildList(*parser);
    ASSERT_TRUE(list);
    EXPECT_EQ(parser->mailTreatment(), quint32(CardOptions::AllInOne));
    bool oneMail = false;
    // The column is found by its content and not by its place. Read by type, each address would
    // sit in a column of its own and no single value would contain both.
    for (const QVColumnPtr &column : list->columns()) {
        const QString value = column->objectValueAtLocation(0).toString();
        oneMail = oneMail || (value.contains(QStringLiteral("anne@travail.fr")) &&
                              value.contains(QStringLiteral("anne@maison.fr")));
    }
    EXPECT_TRUE(oneMail);
}
