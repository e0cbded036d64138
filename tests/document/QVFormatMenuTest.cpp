// The Format submenu over the selected columns: which formats it lists for
// each column type, which one carries the check mark, and the columns' own
// format shown first when no stored item holds it.
#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"

#include "document/QVFormatMenu.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FormatKind = QVFormatMenuItem::Kind;

// A fixed date, passed to the menu as its reference, so that expected titles such as 14/03/2026 do
// not depend on the day the tests run.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 0));

// These values, 0 to 4, are passed as column indexes, so they must keep the order in which SetUp
// adds the columns.
enum FormatColumn : quint32
{
    TextA,
    TextB,
    NumberA,
    NumberB,
    DateA
};

struct FormatMenuCase
{
    const char *name;
    QList<quint32> columns;
    // Runs on the fixture's list after SetUp has added the columns and before the menu is built.
    std::function<void(QVList &)> prepare;
    // When false, the test expects an empty menu and returns before it reads the two members
    // below.
    bool enabled;
    // The checked item: its kind and title, or nothing checked.
    std::optional<std::pair<FormatKind, std::function<QString()>>>
        checked;       // the title read in the test's language
    bool currentFirst; // the columns' own format first, above a separator
};

// Each call makes a new object, so a formatter put in the list and the one that gives the expected
// title are never the same instance.
QVFormatterPtr numberWithFormat(const QString &format)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(format);
    return formatter;
}

void nothingToPrepare(QVList &) {}

// The title stays a function because the cases are built when the tests are registered, before a
// fixture has set the language or filled the stores. The test body calls it once both are in
// place.
std::optional<std::pair<FormatKind, std::function<QString()>>> checkedItem(FormatKind kind,
                                                                           std::function<QString()> title)
{
    return std::pair{kind, std::move(title)};
}

std::vector<FormatMenuCase> formatMenuCases()
{
    // Read at each call rather than once here, for the same reason. front() needs a store with at
    // least one format. The cases capture this lambda by value, so they can still call it after
    // this function returns.
    const auto storedFirst = [] { return QVNumbers::sharedManager().formatters().front(); };
    const auto firstDuration = [] { return QVDurations::sharedManager().durations().front().formatter; };
    return {
        {"NoColumn", {}, nothingToPrepare, false, std::nullopt, false},
        {"TextAndNumber", {TextA, NumberA}, nothingToPrepare, false, std::nullopt, false},
        {"UnchangedText",
         {TextA},
         nothingToPrepare,
         true,
         checkedItem(FormatKind::TextFormat, [=] { return QVLocalized::text("Sans (masculin)"); }),
         false},
        {"UpperCaseText",
         {TextA, TextB},
         [](QVList &l) {
             // Each column gets its own formatter object with the same format, so a single check
             // mark shows that columns agree by what their formatters hold, not by sharing one.
             for (quint32 c : {TextA, TextB})
                 l.setFormatterOfColumnAtIndex(std::make_shared<QVTextFormatter>(QStringLiteral("%M")), c);
         },
         true,
         checkedItem(FormatKind::TextFormat, [=] { return QVLocalized::text("MAJUSCULES"); }),
         false},
        {"TextsOfTwoFormats",
         {TextA, TextB},
         [](QVList &l) {
             // Only the second column changes. The two now differ, so nothing is checked and no
             // format of their own is put first, yet the menu stays enabled.
             l.setFormatterOfColumnAtIndex(std::make_shared<QVTextFormatter>(QStringLiteral("%m")), TextB);
         },
         true,
         std::nullopt,
         false},
        {"StoredNumberFormat",
         {NumberA, NumberB},
         [storedFirst](QVList &l) {
             // Copies again, so the stored item must be recognised from an equal formatter rather
             // than from the store's own object.
             for (quint32 c : {NumberA, NumberB})
                 l.setFormatterOfColumnAtIndex(storedFirst()->copy(), c);
         },
         true,
         checkedItem(FormatKind::NumberFormat, [=] { return storedFirst()->stringForObjectValue(-1000.0); }),
         false},
        {"CheckBox",
         {NumberA},
         [](QVList &l) {
             // The expected title is a localized name here, not the reference number -1000 written
             // in the format.
             l.setFormatterOfColumnAtIndex(numberWithFormat(QStringLiteral("CheckBox, small")), NumberA);
         },
         true,
         checkedItem(FormatKind::NumberFormat,
                     [=] { return QVLocalized::text("QV_Number_Format_CheckBox_Small"); }),
         false},
        {"ScoreOnOneOfTwoColumns",
         {NumberA, NumberB},
         [](QVList &l) {
             // NumberB keeps the formatter it was created with, so the two columns disagree and no
             // item may carry the check.
             l.setFormatterOfColumnAtIndex(numberWithFormat(QStringLiteral("Score, 5")), NumberA);
         },
         true,
         std::nullopt,
         false},
        {"NumberFormatOfItsOwn",
         {NumberA},
         [](QVList &l) { l.setFormatterOfColumnAtIndex(numberWithFormat(QStringLiteral("0.000")), NumberA); },
         true,
         checkedItem(
             FormatKind::Current,
             [=] { return numberWithFormat(QStringLiteral("0.000"))->stringForObjectValue(-1000.0); }),
         true},
        {"StoredDuration",
         {NumberA},
         [firstDuration](QVList &l) { l.setFormatterOfColumnAtIndex(firstDuration()->copy(), NumberA); },
         true,
         checkedItem(FormatKind::NumberFormat, [=] { return firstDuration()->durationName(); }),
         false},
        {"ChangedCopyOfAStoredDuration",
         {NumberA},
         [firstDuration](QVList &l) {
             // The copy keeps the change below out of the store's own formatter, which the
             // expected title and later tests still read.
             auto changed = firstDuration()->copy();
             // One changed separator is enough for the format to stop matching its stored
             // duration, so it is expected as the columns' own format.
             changed->setDecimalSeparator(QStringLiteral("|"));
             l.setFormatterOfColumnAtIndex(changed, NumberA);
         },
         true,
         checkedItem(FormatKind::Current,
                     [=] {
                         // The title still names the duration it came from, with the localized
                         // word in parentheses to tell it from the stored item.
                         return QStringLiteral("%1 (%2)").arg(firstDuration()->durationName(),
                                                              QVLocalized::text("Personnalise"));
                     }),
         true},
        {"StoredDateFormat",
         {DateA},
         [](QVList &l) {
             // The same format as the first one SetUp saves, so the stored item is checked and
             // nothing is added above it.
             l.setFormatterOfColumnAtIndex(
                 std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y"), true), DateA);
         },
         true,
         checkedItem(FormatKind::DateFormat, [=] { return QStringLiteral("14/03/2026"); }),
         false},
        {"DateFormatOfItsOwn",
         {DateA},
         [](QVList &l) {
             // Neither of the two saved formats is %Y, so it is shown first as the columns' own,
             // and kNow gives it the title 2026.
             l.setFormatterOfColumnAtIndex(std::make_shared<QVDateFormatter>(QStringLiteral("%Y"), true),
                                           DateA);
         },
         true,
         checkedItem(FormatKind::Current, [=] { return QStringLiteral("2026"); }),
         true},
    };
}

class FormatMenu : public ::testing::TestWithParam<FormatMenuCase>
{
protected:
    void SetUp() override
    {
        // Two date formats of the user's; numbers and durations from the bundle.
        QVariantList dates;
        for (const char *format : {"%d/%m/%Y", "%e %B %Y"}) {
            // Starting from the empty entry keeps its other keys, and only the format is replaced.
            QVariantMap entry = QVDates::emptyDate();
            entry.insert(QVDates::kFormatKey, QString::fromLatin1(format));
            dates.append(entry);
        }
        QVDates::sharedManager().saveDates(dates);
        // Passing no value drops what an earlier test may have saved, so the counts and first
        // items below start from the same state.
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
        QVList &l = *list;
        using QVListFixtures::addColumn;
        // The order of these calls gives the indexes named in FormatColumn.
        addColumn(l, QVColumn::Text, {"a", "b"});
        addColumn(l, QVColumn::Text, {"c", "d"});
        addColumn(l, QVColumn::Number, {1.0, 2.0});
        addColumn(l, QVColumn::Number, {3.0, 4.0});
        addColumn(l, QVColumn::Date, {QVListFixtures::day(2020, 1, 2), QVListFixtures::day(2021, 5, 6)});
    }
    // The shared manager outlives the fixture, so the two saved formats would otherwise reach the
    // tests that follow.
    void TearDown() override { QVDates::sharedManager().saveDates(std::nullopt); }

    Language english{QStringLiteral("English")};
    std::unique_ptr<QVList> list = QVListFixtures::listWithRows(2);
};

// Prepares the list, builds the menu once, then checks in turn whether it is enabled, which item
// is checked and what stands first.
TEST_P(FormatMenu, ListsTheFormatsOfTheColumnsType)
{
    const FormatMenuCase &item = GetParam();
    item.prepare(*list);
    const QVFormatMenu menu = QVFormatMenus::formatMenu(*list, item.columns, kNow);
    EXPECT_EQ(menu.enabled, item.enabled);
    if (!item.enabled) {
        EXPECT_TRUE(menu.items.empty());
        return;
    }
    // These pointers lead into menu.items, which is const and outlives them.
    std::vector<const QVFormatMenuItem *> checked;
    for (const QVFormatMenuItem &entry : menu.items)
        if (entry.checked)
            checked.push_back(&entry);
    if (!item.checked) {
        EXPECT_TRUE(checked.empty());
    } else {
        // Stops the test here if the count is wrong, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(checked.size(), 1u);
        EXPECT_EQ(checked.front()->kind, item.checked->first);
        EXPECT_EQ(checked.front()->title, item.checked->second());
    }
    ASSERT_GE(menu.items.size(), 2u);
    // Compares both ways: a case without a format of its own fails if one is put first.
    EXPECT_EQ(menu.items[0].kind == FormatKind::Current, item.currentFirst);
    if (item.currentFirst) {
        EXPECT_EQ(menu.items[1].kind, FormatKind::Separator);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FormatMenu, ::testing::ValuesIn(formatMenuCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Each type lists its own formats, each format once, with the titles of
// the reference value, and ends with what defines a new format.
TEST_F(FormatMenu, NumberItemsFollowTheStores)
{
    // This fixture takes parameters, but a TEST_F has none, so these tests must not call
    // GetParam().
    const std::vector<QVFormatMenuItem> items = QVFormatMenus::numberItems(-1000.0);
    const qsizetype stored = QVNumbers::sharedManager().formatters().size();
    const qsizetype durations = QVDurations::sharedManager().durations().size();
    // Stored, define, separator, three check boxes, separator, score,
    // separator, durations, define.
    ASSERT_EQ(qsizetype(items.size()), stored + durations + 9);
    // Stored formats fill indexes 0 to stored - 1, so the item that defines a number comes right
    // at stored. The 9 above counts two define items, three separators, three check boxes and the
    // score.
    EXPECT_EQ(items[size_t(stored)].kind, FormatKind::DefineNumber);
    EXPECT_EQ(items.back().kind, FormatKind::DefineDuration);
    for (qsizetype i = 0; i < stored; ++i)
        EXPECT_EQ(items[size_t(i)].title,
                  QVNumbers::sharedManager().formatters()[i]->attributedTitleForObjectValue(-1000.0).string);
    // No two stored formats are offered under one title.
    QStringList titles;
    for (qsizetype i = 0; i < stored; ++i)
        titles << items[size_t(i)].title;
    // removeDuplicates() returns how many it removed, so 0 means every title was different.
    EXPECT_EQ(titles.removeDuplicates(), 0);
}

TEST_F(FormatMenu, AFormatTheStoreHoldsTwiceIsOfferedOnce)
{
    // Two entries edited alike.
    QVariantList numbers = QVNumbers::sharedManager().mutableNumbers();
    ASSERT_GE(numbers.size(), 2);
    // The copy goes right after its original: three entries A, B, C become A, A, B, C, so four are
    // stored and three must be listed.
    numbers.insert(1, numbers.first());
    QVNumbers::sharedManager().saveNumbers(numbers);
    // Read after saving, so that the count includes the added copy.
    const qsizetype stored = QVNumbers::sharedManager().formatters().size();
    const std::vector<QVFormatMenuItem> items = QVFormatMenus::numberItems(-1000.0);
    qsizetype listed = 0;
    for (const QVFormatMenuItem &item : items) {
        // Ends the count at the stored formats, before the check boxes, score and durations.
        if (item.kind == FormatKind::DefineNumber)
            break;
        ++listed;
    }
    // Every other format once, the one held twice once.
    EXPECT_EQ(listed, stored - 1);
    // Checks that the first two titles differ: if they are equal, the expected value becomes an
    // empty string, which a title with text cannot match.
    EXPECT_EQ(items[0].title, items[1].title == items[0].title ? QString() : items[0].title);
    // TearDown resets only the dates, so the numbers are put back here.
    QVNumbers::sharedManager().saveNumbers(std::nullopt);
}

TEST_F(FormatMenu, DateItemsShowTheReferenceDate)
{
    const std::vector<QVFormatMenuItem> items = QVFormatMenus::dateItems(kNow);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].format, QStringLiteral("%d/%m/%Y"));
    EXPECT_EQ(items[0].title, QStringLiteral("14/03/2026"));
    // The month name comes from the fixture's English.
    EXPECT_EQ(items[1].title, QStringLiteral("14 March 2026"));
    EXPECT_EQ(items[2].kind, FormatKind::DefineDate);
}

TEST_F(FormatMenu, TextItemsEndWithSpellChecking)
{
    const std::vector<QVFormatMenuItem> items = QVFormatMenus::textItems();
    QStringList formats;
    for (const QVFormatMenuItem &entry : items)
        if (entry.kind == FormatKind::TextFormat)
            formats << entry.format;
    // Compares the order as well as the contents, after the loop has left out items of other
    // kinds.
    EXPECT_EQ(formats, (QStringList{"% ", "%M", "%m", "%C"}));
    EXPECT_EQ(items.back().kind, FormatKind::SpellChecking);
}

} // namespace
