/*
 * Checks how a list's sorted rows are split into groups, and how the break rows put between the
 * groups are shown, measured in levels and archived. breaksOf builds a sort pattern from
 * BreakColumn entries, orders the rows by it and has the list insert its breaks. groups then turns
 * the displayed rows into a short text such as "0 1 | 2 |" for comparing. Break rows are negative
 * entries that point into the list's current breaks, so rows and breaks must come from the same
 * insertBreaks call. A separate test holds the day arithmetic of QVLocalDays against Qt's dates.
 */
#include "QVListFixtures.h"

#include "model/QVColumnPattern.h"
#include "model/QVLocalDays.h"
#include "model/QVRowPipeline.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUserDefaults.h"
#include "support/TestNames.h"
#include "support/ZoneScope.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"

using namespace QVListFixtures;
using Rows = std::vector<qint32>;

namespace {

// One column of the sort with the break it asks for. Each bit of the mask asks for its own break
// row; type and value tell how the column's values are grouped. Type 0 leaves the grouping to the
// kind of column: days of 1 for dates, whole values for text.
struct BreakColumn
{
    QString identifier;
    quint32 mask;
    quint32 type;
    qint32 value;
    // -1 sorts the column ascending; 0 leaves it unsorted, and breaksOf then gives it rank 0.
    qint32 order = -1;
};

// Sorts by the break columns (ascending, by rank) and inserts the breaks.
bool breaksOf(QVList &list, const std::vector<BreakColumn> &columns)
{
    auto sort = QVSortPattern::sortPatternWithName(u"s"_qs);
    quint32 rank = 0;
    for (const BreakColumn &c : columns) {
        // Ranks start at 1 and rise for sorted columns alone: orders -1, -1, 0 give ranks 1, 2, 0.
        sort->addColumnWithIdentifierInSortOrderInSortRank(c.identifier, c.order, c.order ? ++rank : 0);
        // The break setters take an index, and the column just added is the last one.
        const quint32 index = sort->numberOfColumns() - 1;
        sort->setBreakMaskOfColumnAtIndex(c.mask, index);
        sort->setBreakTypeOfColumnAtIndex(c.type, index);
        sort->setBreakValueOfColumnAtIndex(c.value, index);
    }
    sort->adjustColumnsSortedNumber();
    // insertBreaks takes no arguments: it works from the sort and the rows held by the list, so
    // both are set first, with the rows already in sorted order.
    list.setCurrentSort(sort);
    list.setCurrentRows(list.sortListUsingPattern(sort.get()));
    return list.insertBreaks();
}

// The displayed rows written as groups of stored rows: "0 1 2 | 3 4".
std::string groups(const QVList &list)
{
    std::string text;
    for (qint32 entry : toVector(list.currentRows())) {
        if (entry < 0) {
            const auto line = list.currentBreaks()->breakLineAtPosition(quint32(-entry));
            // A line carries one bit of the mask, so a column with mask 1 | 4 gives two lines and
            // two marks, "| _". The last mark, "#", takes whatever is not 1, 2 or 4; the tests use
            // it for 8.
            text += line->breakMask() == 1   ? "|"
                    : line->breakMask() == 2 ? "+"
                    : line->breakMask() == 4 ? "_"
                                             : "#";
        } else {
            text += std::to_string(entry);
        }
        text += ' ';
    }
    // Each entry leaves a space behind it. With no rows there is none to drop, and pop_back on an
    // empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// One case of the table below. As the dates ascend, sorting leaves the stored row numbers in
// order, and expected can be read as 0, 1, 2 and on.
struct DateCase
{
    const char *name;
    quint32 type;
    qint32 value;
    std::vector<QDate> dates; // in ascending order
    const char *expected;
};

class DateBreaks : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(DateBreaks, GroupByTheType)
{
    const DateCase &c = GetParam();
    // The week case counts on Monday as the first day, so the setting is fixed before the breaks
    // are made.
    QVUserDefaults::setIntValueForKey(1, QString::fromLatin1(QVUserDefaults::kWeekFirstDayKey));
    auto list = listWithRows(quint32(c.dates.size()));
    QVariantList values;
    for (const QDate &date : c.dates)
        values.append(QDateTime(date, QTime(0, 0)));
    const QVColumnPtr column = addColumn(*list, QVColumn::Date, values);
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, c.type, c.value}}));
    EXPECT_EQ(groups(*list), c.expected) << c.name;
}

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Several cases choose dates that would group differently if counted the other way. Calendar
// slices of 10 days part 9 from 12 January, though both lie within 10 days of the 3rd. Seven days
// count from the first date: 5 + 7 = 12, so the 11th stays with the 5th and the 12th opens a
// group. Calendar quarters part December from January, which three months counted from December
// would join.
INSTANTIATE_TEST_SUITE_P(
    Table, DateBreaks,
    ::testing::Values(
        DateCase{"days, 3, counted from each group's first date",
                 0x20001,
                 3,
                 {d(2024, 1, 1), d(2024, 1, 2), d(2024, 1, 3), d(2024, 1, 4), d(2024, 1, 5), d(2024, 1, 6),
                  d(2024, 1, 7), d(2024, 1, 8), d(2024, 1, 9), d(2024, 1, 10)},
                 "0 1 2 | 3 4 5 | 6 7 8 | 9 |"},
        DateCase{"default type of a date column is days of 1",
                 0,
                 0,
                 {d(2024, 1, 1), d(2024, 1, 2), d(2024, 1, 4)},
                 "0 | 1 | 2 |"},
        DateCase{"calendar slices of 10 days",
                 0x10020001,
                 10,
                 {d(2024, 1, 3), d(2024, 1, 9), d(2024, 1, 12), d(2024, 1, 25)},
                 "0 1 | 2 | 3 |"},
        DateCase{"calendar slices of 5 days: 26 to the month's end",
                 0x10020001,
                 5,
                 {d(2024, 1, 26), d(2024, 1, 31), d(2024, 2, 1)},
                 "0 1 | 2 |"},
        DateCase{"7 days drop the calendar flag",
                 0x10020001,
                 7,
                 {d(2024, 1, 5), d(2024, 1, 11), d(2024, 1, 12)},
                 "0 1 | 2 |"},
        DateCase{"weeks from Monday: Sunday and the next Monday split",
                 0x20003,
                 1,
                 {d(2024, 1, 7), d(2024, 1, 8), d(2024, 1, 14), d(2024, 1, 15)},
                 "0 | 1 2 | 3 |"},
        DateCase{"months", 0x20002, 2, {d(2024, 1, 31), d(2024, 2, 1), d(2024, 3, 1)}, "0 1 | 2 |"},
        DateCase{"calendar quarters",
                 0x10020002,
                 3,
                 {d(2023, 12, 1), d(2024, 1, 1), d(2024, 2, 1), d(2024, 4, 1)},
                 "0 | 1 2 | 3 |"},
        DateCase{"years", 0x20004, 10, {d(2000, 1, 1), d(2009, 12, 31), d(2010, 1, 1)}, "0 1 | 2 |"}),
    TestNames::by<DateCase>([](const DateCase &c) -> std::string { return std::string(c.name); }));

TEST(Breaks, NumberRangesGroupInDoublePrecision)
{
    auto list = listWithRows(10);
    const QVColumnPtr column =
        addColumn(*list, QVColumn::Number, {-12.0, -9.9, -1.0, -0.5, 0.0, 9.9, 10.0, 19.9, kEmpty, 1e12});
    // The ranges are not a plain floor of value / 10: that would put -0.5 with -1, while it is
    // expected with 0 and 9.9. 1e12 is there because it is far beyond a 32-bit integer.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0x40001, 10}}));
    // Empty first, then -12 | -9.9 and -1 | -0.5, 0 and 9.9 | 10 and 19.9 | 1e12.
    EXPECT_EQ(groups(*list), "8 | 0 | 1 2 | 3 4 5 | 6 7 | 9 |");
}

TEST(Breaks, FirstCharacters)
{
    auto list = listWithRows(5);
    const QVColumnPtr column =
        addColumn(*list, QVColumn::Text, {u"a"_qs, u"ab"_qs, u"abc"_qs, u"ABD"_qs, u"b"_qs});
    // Two characters are compared without regard to case, so "ABD" joins "ab" and "abc". "a" is
    // shorter than two and stays alone.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0x30001, 2}}));
    EXPECT_EQ(groups(*list), "0 | 1 2 3 | 4 |");
    // The same list can be sorted and broken again: the new sort, rows and breaks take the place
    // of the earlier ones.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0, 0}}));
    EXPECT_EQ(groups(*list), "0 | 1 | 2 | 3 | 4 |");
}

TEST(Breaks, MasksGiveRowsInTheirOrderAndTheResult)
{
    auto list = listWithRows(3);
    const QVColumnPtr column = addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs, u"c"_qs});
    // Mask 8 puts a row between groups but none after the last, unlike the other three bits. Alone
    // it makes insertBreaks return false, as does 4; with 1 or 2 in the mask the result is true.
    EXPECT_FALSE(breaksOf(*list, {{column->identifier(), 8, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "0 # 1 # 2");
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1 | 4, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "0 | _ 1 | _ 2 | _");
    EXPECT_FALSE(breaksOf(*list, {{column->identifier(), 4, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "0 _ 1 _ 2 _");
    // After the last group only the 2 row remains, since the 8 row has no group to follow it.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 2 | 8, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "0 + # 1 + # 2 +");
    const auto line = list->currentBreaks()->breakLineAtPosition(1);
    EXPECT_EQ(line->breakPosition(), 1u);
    EXPECT_EQ(line->breakColumn(), column->identifier());
    EXPECT_EQ(line->breakType(), 0x30001u);
}

TEST(Breaks, NestedColumnsPutInnerRowsFirstAndCountLevels)
{
    auto list = listWithRows(4);
    const QVColumnPtr outer = addColumn(*list, QVColumn::Text, {u"a"_qs, u"a"_qs, u"b"_qs, u"b"_qs});
    const QVColumnPtr inner = addColumn(*list, QVColumn::Number, {1.0, 2.0, 2.0, 2.0});
    // Rows 1 and 2 both hold 2.0 in the inner column, yet the inner group closes between them
    // because the outer value changes from a to b. The inner row comes before the outer one.
    EXPECT_TRUE(breaksOf(*list, {{outer->identifier(), 1, 0, 0}, {inner->identifier(), 4, 0, 0}}));
    EXPECT_EQ(groups(*list), "0 _ 1 _ | 2 3 _ |");
    const auto &breaks = *list->currentBreaks();
    // Levels count from 0 at the outermost column, so two columns give 1 as the deepest.
    EXPECT_EQ(breaks.breakLevel(), 1u);
    // The displayed entries are 0 _ 1 _ | and so on: location 3 is the inner row after row 1, and
    // location 4 the outer row beside it.
    const qint32 firstBoundary = list->currentRows().intAtLocation(3);
    const qint32 secondBoundary = list->currentRows().intAtLocation(4);
    EXPECT_EQ(breaks.breakLineAtPosition(quint32(-firstBoundary))->breakLevel(), 1u);
    EXPECT_EQ(breaks.breakLineAtPosition(quint32(-secondBoundary))->breakLevel(), 0u);
}

TEST(Breaks, AMisfitTypeInsertsNothingButTakesALevelAndUnsortedEntriesTakeNone)
{
    auto list = listWithRows(2);
    const QVColumnPtr number = addColumn(*list, QVColumn::Number, {1.0, 2.0});
    const QVColumnPtr text = addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs});
    const QVColumnPtr other = addColumn(*list, QVColumn::Text, {u"x"_qs, u"y"_qs});
    // The first entry asks for a text grouping on a number column, so it adds no rows but still
    // uses level 0, which leaves level 1 to the text column. The third has order 0: its mask of 4
    // would show as "_", and none appears.
    EXPECT_TRUE(breaksOf(*list, {{number->identifier(), 1, 0x30001, 1},
                                 {text->identifier(), 1, 0, 0},
                                 {other->identifier(), 4, 0, 0, 0}}));
    EXPECT_EQ(groups(*list), "0 | 1 |");
    EXPECT_EQ(list->currentBreaks()->breakLineAtPosition(1)->breakLevel(), 1u);
}

TEST(Breaks, EmptyRowsKeepThePreviousBreaks)
{
    auto list = listWithRows(2);
    const QVColumnPtr text = addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs});
    ASSERT_TRUE(breaksOf(*list, {{text->identifier(), 1, 0, 0}}));
    const QVBreaksPtr before = list->currentBreaks();
    // Without rows insertBreaks returns false and leaves the current breaks as they were, the very
    // same object.
    list->setCurrentRows(std::nullopt);
    EXPECT_FALSE(list->insertBreaks());
    EXPECT_EQ(list->currentBreaks(), before);
    // Setting null leaves an empty QVBreaks in place, so callers can read the current breaks
    // without a null check.
    list->setCurrentBreaks(nullptr);
    EXPECT_TRUE(list->currentBreaks());
    EXPECT_EQ(list->currentBreaks()->breaksNumber(), 0u);
}

TEST(Breaks, BreakRowsShowTheirLineValues)
{
    auto list = listWithRows(2);
    const QVColumnPtr text = addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs});
    const QVColumnPtr number = addColumn(*list, QVColumn::Number, {1.0, 2.0});
    ASSERT_TRUE(breaksOf(*list, {{text->identifier(), 1 | 2 | 4, 0, 0}}));
    ASSERT_EQ(groups(*list), "0 | + _ 1 | + _");
    const auto &breaks = *list->currentBreaks();
    breaks.breakLineAtPosition(1)->setBreakValueForColumn(1.0, number->identifier());
    breaks.breakLineAtPosition(1)->setBreakValueForColumn(QVariantList{u"a"_qs, u"z"_qs}, text->identifier());
    const QVIdentifierPtr textId =
        list->identifierForVisibleColumnAtIndex(list->indexOfColumnWithIdentifier(text->identifier()));
    const QVIdentifierPtr numberId =
        list->identifierForVisibleColumnAtIndex(list->indexOfColumnWithIdentifier(number->identifier()));

    // The total type of the visible column decides what a break row shows: a stored value appears
    // under TotalSum and is held back under TotalNone. Data rows show their value either way.
    numberId->pattern()->setTotalType(QVColumnPattern::TotalSum);
    EXPECT_EQ(list->objectValueForIdentifierRow(*numberId, 1), QVariant(1.0));
    EXPECT_EQ(list->objectValueForColumnRow(*number, 1), QVariant(1.0));
    EXPECT_FALSE(list->objectValueForIdentifierRow(*numberId, 3).isValid()); // an empty line
    numberId->pattern()->setTotalType(QVColumnPattern::TotalNone);
    EXPECT_FALSE(list->objectValueForIdentifierRow(*numberId, 1).isValid());
    EXPECT_EQ(list->objectValueForIdentifierRow(*numberId, 0), QVariant(1.0)); // a data row

    // For a title the two stored texts, first and last, are joined with " - ".
    textId->pattern()->setTotalType(QVColumnPattern::TotalTitle);
    EXPECT_EQ(list->objectValueForIdentifierRow(*textId, 1), QVariant(u"a - z"_qs));
    textId->pattern()->setTotalType(QVColumnPattern::TotalLabel);
    // The label depends on the line's mask: row 1 has bit 1 and row 2 has bit 2, so their texts
    // must differ.
    const QString subtotal = list->objectValueForIdentifierRow(*textId, 1).toString();
    const QString running = list->objectValueForIdentifierRow(*textId, 2).toString();
    EXPECT_FALSE(subtotal.isEmpty());
    EXPECT_NE(subtotal, running);
    EXPECT_NE(subtotal, u"SOUS-TOTAL"_qs); // translated
}

TEST(Breaks, ArchiveKeepsLinesAndValues)
{
    auto breaks = std::make_shared<QVBreaks>();
    // The deeper line is added first and the second has level 0, so the breakLevel of 2 checked
    // below is the highest of the lines and not the last one's.
    breaks->addBreakLine(3, 1, 2, 0x10020002, 3, u"Rang 1"_qs);
    breaks->addBreakLine(7, 8, 0, 0, 0, QString());
    breaks->breakLineAtPosition(1)->setBreakValueForColumn(4.5, u"Rang 2"_qs);
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(breaks));
    const auto copy =
        qvObjectFromVariant<QVBreaks>(QVKeyedUnarchiver::unarchiveObjectWithData(data, {u"QVBreaks"_qs}));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->breaksNumber(), 2u);
    EXPECT_EQ(copy->breakLevel(), 2u);
    const auto line = copy->breakLineAtPosition(1);
    EXPECT_EQ(line->breakPosition(), 3u);
    EXPECT_EQ(line->breakType(), 0x10020002u);
    EXPECT_EQ(line->breakColumn(), u"Rang 1"_qs);
    EXPECT_EQ(line->breakValueForColum(u"Rang 2"_qs), QVariant(4.5));
    // A null column name must come back null and not merely empty.
    EXPECT_TRUE(copy->breakLineAtPosition(2)->breakColumn().isNull());
    // A position past the last line gives null.
    EXPECT_FALSE(copy->breakLineAtPosition(3));
}

TEST(LocalDays, AgreeWithTheCalendarAcrossTimeZoneChanges)
{
    for (const char *tz : {"Europe/Paris", "America/New_York", "Australia/Lord_Howe", "UTC"}) {
        const ZoneScope zone(tz);
        // One object serves every instant of a zone, first in rising order and then with wide
        // jumps, so its answers must not depend on the order of the calls. It is made after the
        // zone is set.
        QVLocalDays days;
        // Every hour over two years around DST changes, then scattered instants back to the null date.
        std::vector<double> instants;
        // A step of 3599 seconds, one short of an hour, shifts each sample within its hour, so
        // instants fall on both sides of midnight and of clock changes, not just on the full hour.
        for (double t = 631152000.0 - 978307200.0; t < 631152000.0 - 978307200.0 + 2 * 365 * 86400.0;
             t += 3599.0)
            instants.push_back(t);
        for (double t : {QVDateArray::kNullTimeInterval, -3e9, 0.0, 1e9, 86399.0})
            instants.push_back(t);
        for (double t : instants) {
            const QDate expected = QVDateArray::dateTimeFromTimeInterval(t).date();
            const QVLocalDays::Day day = days.dayOf(t);
            ASSERT_EQ(day.year, QVDateAdditions::yearOfCommonEra(expected)) << tz << " " << t;
            ASSERT_EQ(day.month, expected.month()) << tz << " " << t;
            ASSERT_EQ(day.day, expected.day()) << tz << " " << t;
            // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and keeps the
            // others.
            ASSERT_EQ(day.weekday(), expected.dayOfWeek() % 7) << tz << " " << t;
        }
    }
}

} // namespace

// Accented first letters group with their plain letter, as the collation
// sorts them among its names, and a letter groups with its other spelling
// (composed or not); whole texts that differ by an accent stay apart.
TEST(Breaks, AccentedFirstLettersGroupWithTheirPlainLetter)
{
    auto list = listWithRows(7);
    const QVColumnPtr column = addColumn(
        *list, QVColumn::Text,
        {u"Zúñiga"_qs, u"Álvarez"_qs, u"Azur"_qs, u"A\u0301balos"_qs, u"Écija"_qs, u"Eva"_qs, u"Alvarez"_qs});
    // Row 3 writes its accent as a separate combining character, yet its first letter still counts
    // as A, like the composed one of row 1.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0x30001, 1}}));
    EXPECT_EQ(groups(*list), "3 6 1 2 | 4 5 | 0 |");
    // With value 0 the whole text counts, so Alvarez and Álvarez, rows 6 and 1, no longer share a
    // group.
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "3 | 6 | 1 | 2 | 4 | 5 | 0 |");
}

TEST(Breaks, AWholeTextGroupsItsSpellingsTogether)
{
    auto list = listWithRows(3);
    // The first two differ in case and in how the ñ is written, and form one group. The third has
    // a plain n, so it stays apart and sorts ahead of them.
    const QVColumnPtr column =
        addColumn(*list, QVColumn::Text, {u"Muñoz"_qs, u"MUN\u0303OZ"_qs, u"Munoz"_qs});
    EXPECT_TRUE(breaksOf(*list, {{column->identifier(), 1, 0x30001, 0}}));
    EXPECT_EQ(groups(*list), "2 | 0 1 |");
}
