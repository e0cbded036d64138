/*
 * Checks the search by criteria, where a search pattern holds entries of a column, an operator
 * number and one or two bounds, and a row stays only if it passes the entries that apply. The
 * first part pins results by hand on small lists: a table of operators for texts, numbers and
 * dates, then accents, reversed bounds, time zones and missing columns. Two tests cover the
 * pattern itself, its archive and the empty pattern a list offers. The last part compares the
 * search with naiveKeeps, a plain filter that looks at one row at a time, on random lists and on
 * one long enough to be searched in chunks.
 */
#include "QVListFixtures.h"

#include "model/QVColumnOrder.h"
#include "platform/QVKeyedArchiver.h"
#include "support/TestNames.h"
#include "support/ZoneScope.h"
#include "values/QVClock.h"
#include "values/QVTextCollation.h"

#include <QRandomGenerator>

using namespace QVListFixtures;
using Rows = std::vector<qint32>;

namespace {

// Texts: case-blind but accent-aware equality; "" is the empty value. In
// order: "", ab, abc and ABC, ábc (its accent breaks the tie with abc), abd, b.
const QVariantList kTexts{u"abc"_qs, u"ABC"_qs, u"ábc"_qs, u"abd"_qs, u"b"_qs, u""_qs, u"ab"_qs};
// Row 4 is the empty number, which sorts before the others: less than 2 keeps rows 0, 4 and 6.
// Rows 1 and 2 are equal, so an operator that includes its bound must take both.
const QVariantList kNumbers{1.0, 2.0, 2.0, 3.0, kEmpty, 5.0, -1.0};
// The dates stand on the edges of May 2010 and of the year: first and last day of the month, the
// day before it, the last day of 2009 and the first of 2011. Row 3 has no date and sorts first;
// rows 0 and 6 are the same day.
const QVariantList kDates{day(2010, 5, 1),  day(2010, 5, 31),  day(2011, 1, 1), QVariant(),
                          day(2010, 4, 30), day(2009, 12, 31), day(2010, 5, 1)};

struct Case
{
    const char *name;
    int column; // 0 text, 1 number, 2 date
    // Operator numbers, as the table uses them: 0 inactive, 1 equal, 2 different, 3 less, 4 at
    // most, 5 greater, 6 at least, 7 between, 8 not between, 9 begins with, 10 does not begin
    // with, 11 contains, 12 does not contain.
    qint32 op;
    // Operators with a single criterion take it from min; max serves only between and not between.
    // Values for numbers and dates are given as text, as typed. An invalid QVariant means no
    // argument, which is not the same as an empty text: begins with keeps no row for the first and
    // every row for the second.
    QVariant min;
    QVariant max;
    Rows expected;
};

// GoogleTest finds this function through the namespace of Case and prints the name for a failing
// parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class SearchOperators : public ::testing::TestWithParam<Case>
{
};

TEST_P(SearchOperators, KeepTheRowsOfTheOperator)
{
    const Case &c = GetParam();
    auto list = listWithRows(7);
    // The order of this array is what Case::column indexes, so it has to stay text, number, date.
    // All three columns are in the list for each case, and the search must read only the one it
    // names.
    const QVColumnPtr columns[] = {addColumn(*list, QVColumn::Text, kTexts),
                                   addColumn(*list, QVColumn::Number, kNumbers),
                                   addColumn(*list, QVColumn::Date, kDates)};
    const auto search = searchOf(columns[c.column]->identifier(), c.op, c.min, c.max);
    EXPECT_EQ(searched(*list, *search), c.expected) << c.name;
}

// A zero in a typed date leaves that part open: 0/5/2010 means the whole of May 2010, so equal
// keeps rows 0, 1 and 6, less stops before 1 May and at most runs to 31 May. An unreadable number
// or date counts as the empty value, which sorts first, so at least abc keeps every row. Bounds
// may come in either order: 5 and 3.5 find row 5. On numbers and dates begins with keeps nothing,
// its opposite keeps all, and contains does not filter.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchOperators,
    ::testing::Values(
        Case{"text equal ignores case, not accents", 0, 1, u"abc"_qs, {}, {0, 1}},
        Case{"text different", 0, 2, u"ABC"_qs, {}, {2, 3, 4, 5, 6}},
        Case{"text less", 0, 3, u"abc"_qs, {}, {5, 6}},
        Case{"text at most", 0, 4, u"abc"_qs, {}, {0, 1, 5, 6}},
        Case{"text greater", 0, 5, u"abd"_qs, {}, {4}},
        Case{"text at least", 0, 6, u"abd"_qs, {}, {3, 4}},
        Case{"text between", 0, 7, u"ab"_qs, u"abd"_qs, {0, 1, 2, 3, 6}},
        Case{"text between reversed", 0, 7, u"abd"_qs, u"ab"_qs, {0, 1, 2, 3, 6}},
        Case{"text between reversed, nothing between the bounds", 0, 7, u"abd"_qs, u"abcz"_qs, {3}},
        Case{"text less keeps the empty text", 0, 3, u"ab"_qs, {}, {5}},
        Case{"text not between", 0, 8, u"ab"_qs, u"abd"_qs, {4, 5}},
        Case{"text begins with, case and accents aside", 0, 9, u"AB"_qs, {}, {0, 1, 2, 3, 6}},
        Case{"text does not begin with", 0, 10, u"ab"_qs, {}, {4, 5}},
        Case{"text begins with the empty text: every row", 0, 9, u""_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"text begins with an empty argument: every row", 0, 9, QString(), {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"text does not begin with the empty text: none", 0, 10, u""_qs, {}, {}},
        Case{"text does not begin with an empty argument: none", 0, 10, QString(), {}, {}},
        Case{"text begins with no argument: none", 0, 9, QVariant(), {}, {}},
        Case{"text does not begin with no argument: every row", 0, 10, QVariant(), {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"text contains", 0, 11, u"B"_qs, {}, {0, 1, 2, 3, 4, 6}},
        Case{"text contains ignores case not accents", 0, 11, u"ÁB"_qs, {}, {2}},
        Case{"text does not contain", 0, 12, u"c"_qs, {}, {3, 4, 5, 6}},
        Case{"contains the empty text: nothing", 0, 11, u""_qs, {}, {}},
        Case{"does not contain the empty text: everything", 0, 12, u""_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"inactive entry with criteria", 0, 0, u"abc"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"number equal", 1, 1, u"2"_qs, {}, {1, 2}},
        Case{"number different", 1, 2, u"2"_qs, {}, {0, 3, 4, 5, 6}},
        Case{"number less: the empty number first", 1, 3, u"2"_qs, {}, {0, 4, 6}},
        Case{"number at most: the empty number first", 1, 4, u"2"_qs, {}, {0, 1, 2, 4, 6}},
        Case{"number greater", 1, 5, u"2"_qs, {}, {3, 5}},
        Case{"number at least", 1, 6, u"2"_qs, {}, {1, 2, 3, 5}},
        Case{"number between", 1, 7, u"1"_qs, u"3"_qs, {0, 1, 2, 3}},
        Case{"number between reversed", 1, 7, u"3"_qs, u"1"_qs, {0, 1, 2, 3}},
        Case{"number not between", 1, 8, u"1"_qs, u"3"_qs, {4, 5, 6}},
        Case{"number between reversed, nothing between the bounds", 1, 7, u"5"_qs, u"3.5"_qs, {5}},
        Case{"number not between reversed, nothing between the bounds",
             1,
             8,
             u"5"_qs,
             u"3.5"_qs,
             {0, 1, 2, 3, 4, 6}},
        Case{"number begins with keeps nothing", 1, 9, u"2"_qs, {}, {}},
        Case{"number does not begin with keeps all", 1, 10, u"2"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"number contains does not filter", 1, 11, u"2"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"unreadable number finds the empty cells", 1, 1, u"abc"_qs, {}, {4}},
        Case{"at most an unreadable number finds the empty cells", 1, 4, u"abc"_qs, {}, {4}},
        Case{"between an unreadable number and 0: the empty cells too", 1, 7, u"abc"_qs, u"0"_qs, {4, 6}},
        Case{"at least an unreadable number finds every row", 1, 6, u"abc"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"different from an unreadable number finds every number",
             1,
             2,
             u"abc"_qs,
             {},
             {0, 1, 2, 3, 5, 6}},
        Case{"date equal", 2, 1, u"01/05/2010"_qs, {}, {0, 6}},
        Case{"date different", 2, 2, u"01/05/2010"_qs, {}, {1, 2, 3, 4, 5}},
        Case{"date less: the empty date first", 2, 3, u"01/05/2010"_qs, {}, {3, 4, 5}},
        Case{"date at most: the empty date first", 2, 4, u"01/05/2010"_qs, {}, {0, 3, 4, 5, 6}},
        Case{"date at least an unreadable date: every row, the empty date too",
             2,
             6,
             u"pas une date"_qs,
             {},
             {0, 1, 2, 3, 4, 5, 6}},
        Case{"date between a year and an unreadable date: the empty date too",
             2,
             7,
             u"0/0/2010"_qs,
             u"pas une date"_qs,
             {3, 5}},
        Case{"date between a later year and an unreadable date",
             2,
             7,
             u"0/0/2024"_qs,
             u"pas une date"_qs,
             {0, 1, 2, 3, 4, 5, 6}},
        Case{"date less than a year: the empty date too", 2, 3, u"0/0/2011"_qs, {}, {0, 1, 3, 4, 5, 6}},
        Case{"date greater", 2, 5, u"01/05/2010"_qs, {}, {1, 2}},
        Case{"date at least", 2, 6, u"01/05/2010"_qs, {}, {0, 1, 2, 6}},
        Case{"date between", 2, 7, u"30/04/2010"_qs, u"31/05/2010"_qs, {0, 1, 4, 6}},
        Case{"date not between", 2, 8, u"30/04/2010"_qs, u"31/05/2010"_qs, {2, 3, 5}},
        Case{"date between reversed, nothing between the bounds",
             2,
             7,
             u"31/05/2010"_qs,
             u"15/05/2010"_qs,
             {1}},
        Case{"date not between reversed, nothing between the bounds",
             2,
             8,
             u"01/01/2011"_qs,
             u"01/06/2010"_qs,
             {0, 1, 3, 4, 5, 6}},
        Case{"date begins with keeps nothing", 2, 9, u"01/05/2010"_qs, {}, {}},
        Case{"date does not begin with keeps all", 2, 10, u"01/05/2010"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"date contains does not filter", 2, 11, u"2010"_qs, {}, {0, 1, 2, 3, 4, 5, 6}},
        Case{"a month of a year, equal: a partial date", 2, 1, u"0/5/2010"_qs, {}, {0, 1, 6}},
        Case{"a month of a year, less: before its first day", 2, 3, u"0/5/2010"_qs, {}, {3, 4, 5}},
        Case{"a month of a year, at most: up to its last day", 2, 4, u"0/5/2010"_qs, {}, {0, 1, 3, 4, 5, 6}},
        Case{"a month of a year, different", 2, 2, u"0/5/2010"_qs, {}, {2, 3, 4, 5}},
        Case{"a whole year", 2, 1, u"0/0/2010"_qs, {}, {0, 1, 4, 6}},
        Case{"a year, greater: after December 31", 2, 5, u"0/0/2010"_qs, {}, {2}},
        Case{"a day and month of any year", 2, 1, u"31/12/0000"_qs, {}, {5}},
        Case{"a day of any month: no empty cell", 2, 1, u"1/0/0000"_qs, {}, {0, 2, 6}},
        Case{"a month of any year, less: no empty cell", 2, 3, u"0/5/0000"_qs, {}, {2, 4}},
        Case{"a month of any year, begins with: every row, the empty cells too",
             2,
             9,
             u"0/5/0000"_qs,
             {},
             {0, 1, 2, 3, 4, 5, 6}},
        Case{"a month of any year, different: the empty cells too",
             2,
             2,
             u"0/1/0000"_qs,
             {},
             {0, 1, 3, 4, 5, 6}},
        Case{"a month of any year between a month of one year",
             2,
             7,
             u"0/4/0000"_qs,
             u"0/5/2010"_qs,
             {0, 1, 4, 5, 6}}),
    TestNames::by<Case>([](const Case &c) -> std::string { return std::string(c.name); }));

// A Spanish list: accented first letters stand right after their plain
// letter, so a range of letters takes them in, and a beginning takes them
// in too (in the test's language, where ñ is an n with an accent).
TEST(Search, AccentedNamesStandWithTheirLetter)
{
    // Row 12 spells its ñ as N followed by a combining tilde, while row 6 uses the single
    // character. The two must count as the same text, so muñoz finds both.
    const QVariantList names{u"Zúñiga"_qs,  u"Álvarez"_qs, u"Écija"_qs,      u"Ñíguez"_qs,  u"Úbeda"_qs,
                             u"Muro"_qs,    u"Muñoz"_qs,   u"Alvarez"_qs,    u"Fuentes"_qs, u"Öztürk"_qs,
                             u"O’Brien"_qs, u"Oz"_qs,      u"MUN\u0303OZ"_qs};
    auto list = listWithRows(quint32(names.size()));
    const QVColumnPtr column = addColumn(*list, QVColumn::Text, names);
    struct Search
    {
        const char *name;
        qint32 op;
        QVariant min;
        QVariant max;
        Rows expected;
    };
    // A bound is a text, not a letter range: Fuentes sorts after F, so between A and F leaves row
    // 8 out and between A and Fz takes it in. Equality counts accents, so alvarez finds row 7 but
    // not Álvarez in row 1, while a beginning ignores them, so o and Ö find the same three rows.
    const std::vector<Search> searches{
        {"between A and F", 7, u"A"_qs, u"F"_qs, {1, 2, 7}},
        {"between A and Fz", 7, u"a"_qs, u"fz"_qs, {1, 2, 7, 8}},
        {"less than B", 3, u"B"_qs, {}, {1, 7}},
        {"greater than Z", 5, u"Z"_qs, {}, {0}},
        {"at least N", 6, u"N"_qs, {}, {0, 3, 4, 9, 10, 11}},
        {"equal, accents counted, spellings alike", 1, u"muñoz"_qs, {}, {6, 12}},
        {"equal, the plain letter", 1, u"alvarez"_qs, {}, {7}},
        {"begins with the plain letter", 9, u"o"_qs, {}, {9, 10, 11}},
        {"begins with the accented letter", 9, u"Ö"_qs, {}, {9, 10, 11}},
        {"begins with, ñ an n with an accent", 9, u"Mun"_qs, {}, {6, 12}},
        {"begins with, the letter before", 9, u"MU"_qs, {}, {5, 6, 12}},
        {"does not begin with", 10, u"o"_qs, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}},
    };
    for (const Search &s : searches)
        EXPECT_EQ(searched(*list, *searchOf(column->identifier(), s.op, s.min, s.max)), s.expected) << s.name;
}

TEST(Search, BoundsTypedInReverseTakeInTheCellsOnTheBounds)
{
    auto list = listWithRows(3);
    const QVColumnPtr number = addColumn(*list, QVColumn::Number, {7.0, -10.0, 20.0});
    const QVColumnPtr date =
        addColumn(*list, QVColumn::Date, {day(2023, 10, 17), day(2023, 1, 2), day(2024, 3, 31)});
    // Typed as 7 then -3.5, the range is still -3.5 to 7, and 7.0 lies on its edge and belongs to
    // it. Not between must give exactly the other rows, so a cell on a bound is never in both
    // answers or in neither. The dates repeat this with 17 October and 30 July 2023.
    EXPECT_EQ(searched(*list, *searchOf(number->identifier(), 7, u"7"_qs, u"-3.5"_qs)), (Rows{0}));
    EXPECT_EQ(searched(*list, *searchOf(number->identifier(), 8, u"7"_qs, u"-3.5"_qs)), (Rows{1, 2}));
    EXPECT_EQ(searched(*list, *searchOf(date->identifier(), 7, u"17/10/2023"_qs, u"30/07/2023"_qs)),
              (Rows{0}));
    EXPECT_EQ(searched(*list, *searchOf(date->identifier(), 8, u"17/10/2023"_qs, u"30/07/2023"_qs)),
              (Rows{1, 2}));
}

TEST(Search, ADayThatBeginsAfterMidnightIsFound)
{
    // 4 November 2018 began at 01:00 in Sao Paulo.
    const ZoneScope zone("America/Sao_Paulo");
    auto list = listWithRows(3);
    const QVColumnPtr date =
        addColumn(*list, QVColumn::Date, {day(2018, 11, 4), QVariant(), day(2018, 11, 5)});
    // Midnight did not exist on that day, so a search that looks for 00:00 exactly would miss row
    // 0. Row 1, without a date, comes before all days: at most takes it in, while between, typed
    // here in reverse, leaves it out.
    EXPECT_EQ(searched(*list, *searchOf(date->identifier(), 1, u"04/11/2018"_qs)), (Rows{0}));
    EXPECT_EQ(searched(*list, *searchOf(date->identifier(), 4, u"04/11/2018"_qs)), (Rows{0, 1}));
    EXPECT_EQ(searched(*list, *searchOf(date->identifier(), 7, u"05/11/2018"_qs, u"04/11/2018"_qs)),
              (Rows{0, 2}));
}

TEST(Search, EntriesCombineWhateverTheirOrderAndRowsKeepTheirOrder)
{
    auto list = listWithRows(7);
    const QVColumnPtr text = addColumn(*list, QVColumn::Text, kTexts);
    const QVColumnPtr number = addColumn(*list, QVColumn::Number, kNumbers);
    auto search = searchOf(text->identifier(), 9, u"ab"_qs);
    search->addColumnWithIdentifier(number->identifier());
    search->setSearchMaskOfColumnAtIndex(6, 1);
    search->setMinValueOfColumnAtIndex(u"2"_qs, 1);
    // The texts beginning with ab are rows 0, 1, 2, 3 and 6, and the numbers of at least 2 are
    // rows 1, 2, 3 and 5. Both hold for 1, 2 and 3, which must come out in the order given, 3, 2,
    // 1.
    QVIntegerArray rows;
    for (qint32 r : {6, 3, 2, 1, 0})
        rows.appendInt(r);
    list->searchInRowsUsingSearchPattern(rows, search.get());
    EXPECT_EQ(toVector(rows), (Rows{3, 2, 1}));
    search->moveColumnAtIndexToIndex(1, 0);
    // The first search has already shortened its array, so the second run, with the entries
    // swapped, needs a fresh one.
    QVIntegerArray again;
    for (qint32 r : {6, 3, 2, 1, 0})
        again.appendInt(r);
    list->searchInRowsUsingSearchPattern(again, search.get());
    EXPECT_EQ(toVector(again), (Rows{3, 2, 1}));
}

TEST(Search, AnEntryOfAMissingColumnIsIgnored)
{
    auto list = listWithRows(7);
    const QVColumnPtr text = addColumn(*list, QVColumn::Text, kTexts);
    auto search = searchOf(u"Rang 99"_qs, 1, u"zzz"_qs);
    // With only an entry for a column the list does not have, nothing is filtered and all 7 rows
    // stay, although its criterion zzz matches none of the texts. The entry added next still
    // applies: b finds row 4.
    EXPECT_EQ(searched(*list, *search).size(), 7u);
    search->addColumnWithIdentifier(text->identifier());
    search->setSearchMaskOfColumnAtIndex(1, 1);
    search->setMinValueOfColumnAtIndex(u"b"_qs, 1);
    EXPECT_EQ(searched(*list, *search), (Rows{4}));
}

TEST(Search, TheCallersSearchIsNotTouched)
{
    auto list = listWithRows(7);
    const QVColumnPtr date = addColumn(*list, QVColumn::Date, kDates);
    const auto search = searchOf(date->identifier(), 1, u"0/5/2010"_qs);
    EXPECT_EQ(searched(*list, *search), (Rows{0, 1, 6}));
    EXPECT_EQ(search->searchMaskOfColumnAtIndex(0), 1);
    // The typed 0/5/2010 has to be turned into a range of days before rows can be compared. That
    // work must not be written back to the caller's entry, so its operator is still 1 and its
    // value for the search still unset.
    EXPECT_FALSE(search->columnAtIndex(0)->minValueForSearch().isValid());
}

TEST(SearchPattern, ExpandCopyCountAndArchive)
{
    auto search = searchOf(u"b"_qs, 7, u"1"_qs, u"3"_qs);
    search->addColumnWithIdentifier(u"gone"_qs);
    search->setStateOfColumnAtIndex(true, 0);
    // Expanding fits the pattern to a set of columns: b keeps its place and its criteria, gone is
    // dropped because it is not in the set, and a is appended as an inactive entry. Only b then
    // counts as searched.
    search->expandWithIdentifiers({u"a"_qs, u"b"_qs});
    EXPECT_EQ(search->identifiersOfColumns(), (QStringList{u"b"_qs, u"a"_qs}));
    EXPECT_EQ(search->columnsSearchedNumber(), 1u);
    EXPECT_EQ(search->indexOfColumnWithIdentifier(u"zz"_qs), kQVNotFound);
    EXPECT_FALSE(search->columnWithIdentifier(u"zz"_qs));

    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(search));
    const auto read = QVKeyedUnarchiver::unarchiveObjectWithData(data, {u"QVSearchPattern"_qs});
    const auto copy = qvObjectFromVariant<QVSearchPattern>(read);
    // The assertion stops the test if reading back gave no pattern, since the lines below
    // dereference it. A maximum that was never set must come back as an invalid value, not as an
    // empty text.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), u"s"_qs);
    ASSERT_EQ(copy->numberOfColumns(), 2u);
    EXPECT_EQ(copy->searchMaskOfColumnAtIndex(0), 7);
    EXPECT_EQ(copy->minValueOfColumnAtIndex(0), QVariant(u"1"_qs));
    EXPECT_EQ(copy->maxValueOfColumnAtIndex(0), QVariant(u"3"_qs));
    EXPECT_TRUE(copy->columnAtIndex(0)->state());
    EXPECT_FALSE(copy->maxValueOfColumnAtIndex(1).isValid());
}

TEST(SearchPattern, AListsEmptySearchHasAnInactiveEntryPerColumnInTitleOrder)
{
    auto list = listWithRows(1);
    const QVColumnPtr b = addColumn(*list, QVColumn::Text, {});
    b->setTitre(u"b"_qs);
    const QVColumnPtr a = addColumn(*list, QVColumn::Number, {});
    a->setTitre(u"A"_qs);
    // The columns are created b first, and the pattern lists A first, so titles decide and not the
    // order of creation. Asking for this pattern does not install it: the list's current search
    // still has no entries.
    const auto search = list->emptySearchPattern();
    EXPECT_EQ(search->identifiersOfColumns(), (QStringList{a->identifier(), b->identifier()}));
    EXPECT_EQ(search->columnsSearchedNumber(), 0u);
    EXPECT_EQ(list->currentSearch()->numberOfColumns(), 0u);
}

// A filter written row by row, by value, to compare the index-based search with.
bool naiveKeeps(const QVColumn &column, quint32 row, qint32 op, const QVariant &a, const QVariant &b)
{
    // The sign tells where the cell stands against the criterion: below zero before it, zero
    // equal, above zero after it. Numbers are compared through their sort keys and not as doubles,
    // so an empty cell has a place in the order too. The tests pass text and number columns only.
    auto cmp = [&](const QVariant &criterion) {
        if (column.type() == QVColumn::Text)
            return QVColumnOrder::compareText(column.objectValueAtLocation(row).toString(),
                                              criterion.toString());
        const std::uint64_t key = QVColumnOrder::numberKey(column.objectValueAtLocation(row).toDouble());
        return QVColumnOrder::compareKeys(key, QVColumnOrder::numberKey(criterion.toDouble()));
    };
    const QString text = column.objectValueAtLocation(row).toString();
    switch (op) {
    case 1:
        return cmp(a) == 0;
    case 2:
        return cmp(a) != 0;
    case 3:
        return cmp(a) < 0;
    case 4:
        return cmp(a) <= 0;
    case 5:
        return cmp(a) > 0;
    case 6:
        return cmp(a) >= 0;
    case 7:
    case 8: {
        // The bounds are put in order by the same comparison the cells use, then both ends are
        // included. With 1.5 and -2.0, low is -2.0 and high 1.5. Operator 8 is the plain negation
        // of 7.
        const bool ordered = (column.type() == QVColumn::Text
                                  ? QVColumnOrder::compareText(a.toString(), b.toString())
                                  : QVColumnOrder::compareKeys(QVColumnOrder::numberKey(a.toDouble()),
                                                               QVColumnOrder::numberKey(b.toDouble()))) <= 0;
        const QVariant &low = ordered ? a : b;
        const QVariant &high = ordered ? b : a;
        const bool inside = cmp(low) >= 0 && cmp(high) <= 0;
        return op == 7 ? inside : !inside;
    }
    case 9:
        // A number column never begins with anything, so 9 rejects all its rows and 10 keeps them
        // all.
        return column.type() == QVColumn::Text && QVTextCollation::running().lettersBeginWith(text, a.toString());
    case 10:
        return !(column.type() == QVColumn::Text && QVTextCollation::running().lettersBeginWith(text, a.toString()));
    case 11:
        // Number columns pass both 11 and 12, which do not filter them. The empty criterion is
        // settled before containsText is asked: nothing contains it for 11, and 12 keeps every
        // row.
        return column.type() != QVColumn::Text ||
               (!a.toString().isEmpty() && QVColumnOrder::containsText(text, a.toString()));
    case 12:
        return column.type() != QVColumn::Text || a.toString().isEmpty() ||
               !QVColumnOrder::containsText(text, a.toString());
    // Operator 0, an inactive entry, ends here and lets the row through.
    default:
        return true;
    }
}

TEST(Search, AgreesWithARowByRowFilterOnRandomListsAndCriteria)
{
    // The seed is fixed, so a failing round comes back with the same list and criteria on the next
    // run.
    QRandomGenerator random(20240611);
    const QStringList words{u"a"_qs, u"A"_qs,  u"ab"_qs, u"aB"_qs, u"abc"_qs,
                            u"b"_qs, u"ba"_qs, u"é"_qs,  u"E"_qs,  u""_qs};
    for (int round = 0; round < 300; ++round) {
        const quint32 rows = random.bounded(1, 80);
        auto list = listWithRows(rows);
        QVariantList texts, numbers;
        for (quint32 r = 0; r < rows; ++r) {
            texts.append(words[random.bounded(words.size())]);
            // About one number in eight is empty and the others go from -2 to 2 by halves. So few
            // values make ties frequent and put many cells exactly on a bound, where at most and
            // less part ways.
            numbers.append(random.bounded(8) == 0 ? kEmpty : double(random.bounded(-4, 5)) / 2);
        }
        const QVColumnPtr text = addColumn(*list, QVColumn::Text, texts);
        const QVColumnPtr number = addColumn(*list, QVColumn::Number, numbers);
        auto search = QVSearchPattern::searchPatternWithName(u"r"_qs);
        // The column pointer is borrowed from text or number, which outlive the criteria within
        // the round. The values a and b are kept as typed doubles or texts for naiveKeeps, while
        // the search gets numbers as strings.
        struct Criterion
        {
            const QVColumn *column;
            qint32 op;
            QVariant a, b;
        };
        std::vector<Criterion> criteria;
        for (int e = 0, entries = random.bounded(1, 4); e < entries; ++e) {
            const bool isText = random.bounded(2) == 0;
            // The upper limit of bounded() is not included, so this draws 0 to 12: all the
            // operators and the inactive entry. An entry may name a column already used, and both
            // entries then apply.
            const qint32 op = random.bounded(0, 13);
            QVariant a, b, typedA, typedB;
            if (isText) {
                a = typedA = words[random.bounded(words.size())];
                b = typedB = words[random.bounded(words.size())];
            } else {
                // Criteria go from -2.5 to 2.5, half a step beyond the cells at both ends, so some
                // lie outside all the values. Halves are exact in binary and in the short text of
                // QString::number, so the string and the double name the same number.
                const double x = double(random.bounded(-5, 6)) / 2, y = double(random.bounded(-5, 6)) / 2;
                a = QString::number(x);
                b = QString::number(y);
                typedA = x;
                typedB = y;
            }
            const QVColumnPtr column = isText ? text : number;
            search->addColumnWithIdentifier(column->identifier());
            search->setSearchMaskOfColumnAtIndex(op, quint32(e));
            search->setMinValueOfColumnAtIndex(a, quint32(e));
            search->setMaxValueOfColumnAtIndex(b, quint32(e));
            criteria.push_back({column.get(), op, typedA, typedB});
        }
        // Rows in a shuffled order: the search keeps it.
        QVIntegerArray input = allRows(*list);
        // A shuffle from the end: position i - 1 is swapped with a random position at or before it
        // and is then settled.
        for (quint32 i = rows; i > 1; --i) {
            const quint32 j = random.bounded(i);
            const qint32 t = input.intAtLocation(i - 1);
            input.setIntAtLocation(input.intAtLocation(j), i - 1);
            input.setIntAtLocation(t, j);
        }
        Rows expected;
        // The expected rows are worked out before the search runs, because the search shortens
        // input itself.
        for (qint32 r : toVector(input)) {
            bool keep = true;
            for (const Criterion &c : criteria)
                keep = keep && naiveKeeps(*c.column, quint32(r), c.op, c.a, c.b);
            if (keep)
                expected.push_back(r);
        }
        list->searchInRowsUsingSearchPattern(input, search.get());
        ASSERT_EQ(toVector(input), expected) << "round " << round << "\n"
                                             << search->description().toStdString();
    }
}

// A long list is searched in chunks side by side: the rows kept, in their
// order, are still those of a row-by-row filter, at the chunks' seams too.
TEST(Search, ChunksOfALongListKeepWhatARowByRowFilterKeeps)
{
    QRandomGenerator random(20251215);
    const QStringList words{u"a"_qs, u"Ab"_qs, u"abc"_qs, u"b"_qs, u"ba"_qs, u"é"_qs, u"É"_qs, u""_qs};
    // This number is prime, so no chunk size above 1 divides it and equal chunks cannot cover the
    // list exactly.
    const quint32 rows = 100003;
    auto list = listWithRows(rows);
    QVariantList texts, numbers;
    for (quint32 r = 0; r < rows; ++r) {
        // Two words, so that "contains" tells more than "begins with".
        texts.append(words[random.bounded(words.size())] + words[random.bounded(words.size())]);
        // Quarters from -10 to 10 give 81 values, so even a search for a single number such as
        // 9.75 can expect many rows spread over the whole list. Quarters are exact in binary and
        // print in full.
        numbers.append(random.bounded(8) == 0 ? kEmpty : double(random.bounded(-40, 41)) / 4);
    }
    const QVColumnPtr text = addColumnSortedOnce(*list, QVColumn::Text, texts);
    const QVColumnPtr number = addColumnSortedOnce(*list, QVColumn::Number, numbers);
    QVIntegerArray shuffled = allRows(*list);
    for (quint32 i = rows; i > 1; --i) {
        const quint32 j = random.bounded(i);
        const qint32 t = shuffled.intAtLocation(i - 1);
        shuffled.setIntAtLocation(shuffled.intAtLocation(j), i - 1);
        shuffled.setIntAtLocation(t, j);
    }
    struct Criterion
    {
        bool isText;
        qint32 op;
        QVariant a, b;
    };
    // The sets mix one to three entries over texts and numbers, with bounds in both orders: 1.5
    // and -2.0 are typed in reverse. The last set contains the empty text, which nothing contains,
    // so it must leave no row at all.
    const std::vector<std::vector<Criterion>> searches = {
        {{false, 7, 1.5, -2.0}, {true, 11, u"b"_qs, {}}},
        {{false, 8, 0.0, 5.0}, {true, 12, u"AB"_qs, {}}, {true, 9, u"a"_qs, {}}},
        {{true, 11, u"ée"_qs, {}}},
        {{false, 2, 0.0, {}}, {false, 3, 2.25, {}}},
        {{true, 5, u"b"_qs, {}}, {false, 6, -1.0, {}}, {true, 11, u"ab"_qs, {}}},
        {{false, 1, 9.75, {}}},
        {{true, 1, u"aba"_qs, {}}, {true, 11, u""_qs, {}}},
    };
    for (size_t k = 0; k < searches.size(); ++k) {
        auto search = QVSearchPattern::searchPatternWithName(u"r"_qs);
        quint32 e = 0;
        for (const Criterion &c : searches[k]) {
            search->addColumnWithIdentifier((c.isText ? text : number)->identifier());
            search->setSearchMaskOfColumnAtIndex(c.op, e);
            // Numbers are handed over as text, as a user would type them. An absent second value
            // becomes 0 here, which does no harm because only operators 7 and 8 read it, and the
            // sets that use them on numbers give both values.
            search->setMinValueOfColumnAtIndex(c.isText ? c.a : QVariant(QString::number(c.a.toDouble())), e);
            search->setMaxValueOfColumnAtIndex(c.isText ? c.b : QVariant(QString::number(c.b.toDouble())), e);
            ++e;
        }
        Rows expected;
        for (qint32 r : toVector(shuffled)) {
            bool keep = true;
            for (const Criterion &c : searches[k])
                keep = keep && naiveKeeps(c.isText ? *text : *number, quint32(r), c.op, c.a, c.b);
            if (keep)
                expected.push_back(r);
        }
        // Each search works on its own copy, since it removes rows in place and the shuffled order
        // is needed again for the next set.
        QVIntegerArray kept = shuffled;
        list->searchInRowsUsingSearchPattern(kept, search.get());
        ASSERT_EQ(toVector(kept), expected) << "search " << k << "\n" << search->description().toStdString();
    }
}

} // namespace
