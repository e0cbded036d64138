// The list-style editor's preview list, headless: its rows, formulas,
// totals and break values, its selections in global columns, and the
// bundle's specimen.
#include "document/QVListPreview.h"
#include "../model/QVListFixtures.h"
#include "document/QVListPreviewSelections.h"
#include "formula/QVRelation.h"
#include "formula/QVTotals.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "platform/QVBundle.h"
#include "tools/QVSpecimenSource.h"
#include "values/QVDateFormatter.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace QVListFixtures;
namespace S = QVListPreviewSelections;

namespace {

// A list sorted by its first column, with a subtotal (and whatever else
// `mask` adds) closing each group.
struct Grouped
{
    // Shared with the preview, which is given this same list and leaves the displayed rows in it;
    // the tests read them from here.
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    QVColumnPtr key;

    // keyType and keys make the sorted column; the last three arguments set its breaks. A mask
    // such as 1 | 2 asks for several break rows per group, while breakType and breakValue say how
    // values are grouped, by month or by their first characters for instance.
    Grouped(quint32 keyType, const QVariantList &keys, quint32 mask = 1, quint32 breakType = 0,
            const QVariant &breakValue = QVariant())
    {
        for (qsizetype r = 0; r < keys.size(); ++r)
            list->addRow(quint32(r));
        key = addColumn(*list, keyType, keys);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
        // An order of -1 is ascending: the keys b, a, a are displayed a, a, b.
        sort->addColumnWithIdentifierInSortOrderInSortRank(key->identifier(), -1, 1);
        sort->setBreakMaskOfColumnAtIndex(mask, 0);
        sort->setBreakTypeOfColumnAtIndex(breakType, 0);
        // Left alone when no value is given, so the pattern keeps its own default instead of
        // receiving an invalid variant.
        if (breakValue.isValid())
            sort->setBreakValueOfColumnAtIndex(breakValue, 0);
        sort->adjustColumnsSortedNumber();
        list->setCurrentSort(sort);
        list->setCurrentStyle(std::make_shared<QVStyle>());
    }
    quint32 indexOf(const QVColumnPtr &column) const
    {
        return list->indexOfColumnWithIdentifier(column->identifier());
    }
    // The values the break rows show in the column, in displayed order.
    QVariantList breakValues(const QVColumnPtr &column, quint32 mask = 1) const
    {
        QVariantList values;
        const QVIntegerArray &rows = list->currentRows();
        for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
            // A negative entry -n names break line n, while i stays the displayed position, which
            // is what objectValueForColumnRow is asked with.
            const qint32 entry = rows.intAtLocation(i);
            if (entry >= 0)
                continue;
            const QVBreakLinePtr line = list->currentBreaks()->breakLineAtPosition(quint32(-entry));
            // Equality, not a bit test: a mask of 1 | 2 gives separate break rows, each with one
            // of the two values, so subtotals and running sums can be read apart.
            if (line && line->breakMask() == mask)
                values << list->objectValueForColumnRow(*column, i);
        }
        return values;
    }
};

} // namespace

TEST(QVListPreview, WithoutATotalColumnThereIsNoTotalRow)
{
    Grouped g(QVColumn::Text, {u"b"_qs, u"a"_qs, u"a"_qs});
    QVListPreview preview;
    preview.setList(g.list);
    preview.adjustRelationsOrder();
    preview.updateRows(true);
    // No column has a total type here. The break rows are made all the same, as they come from the
    // sort and not from the totals.
    EXPECT_FALSE(preview.hasRowTotal());
    // Two groups, each closed by its subtotal.
    EXPECT_EQ(toVector(g.list->currentRows()), (std::vector<qint32>{1, 2, -1, 0, -2}));
}

TEST(QVListPreview, SumsAndAveragesSkipEmptyNumbers)
{
    struct Case
    {
        quint32 totalType;
        double expected;
    };
    // 2 + 4 gives 6, and the average is 6 / 2 = 3, not 6 / 3 = 2. Count does include the empty
    // cell and gives 3.
    for (const Case &c : {Case{QVColumnPattern::TotalSum, 6.0}, Case{QVColumnPattern::TotalAverage, 3.0},
                          Case{QVColumnPattern::TotalCount, 3.0}}) {
        SCOPED_TRACE(c.totalType);
        // Three equal keys make a single group, so its subtotal must equal the list's total in
        // each case.
        Grouped g(QVColumn::Text, {u"x"_qs, u"x"_qs, u"x"_qs});
        const QVColumnPtr numbers = addColumn(*g.list, QVColumn::Number, {2.0, kEmpty, 4.0});
        g.list->setTotalTypeOfColumnAtIndex(c.totalType, g.indexOf(numbers));
        QVListPreview preview;
        preview.setList(g.list);
        preview.updateRows(true);
        ASSERT_TRUE(preview.hasRowTotal());
        EXPECT_DOUBLE_EQ(numbers->total().toDouble(), c.expected);
        const QVariantList subtotals = g.breakValues(numbers);
        ASSERT_EQ(subtotals.size(), 1);
        EXPECT_DOUBLE_EQ(subtotals[0].toDouble(), c.expected);
    }
}

TEST(QVListPreview, RunningSumsAndSubtotalsOfTwoGroups)
{
    // Sorted, group a holds 1 and 2, group b 10 and 20. The subtotals 3 and 30 start afresh in
    // each group; the running sums 3 and 33 carry on, so the last one equals the total.
    Grouped g(QVColumn::Text, {u"a"_qs, u"b"_qs, u"a"_qs, u"b"_qs}, 1 | 2);
    const QVColumnPtr numbers = addColumn(*g.list, QVColumn::Number, {1.0, 10.0, 2.0, 20.0});
    g.list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, g.indexOf(numbers));
    QVListPreview preview;
    preview.setList(g.list);
    preview.updateRows(true);
    const QVariantList subtotals = g.breakValues(numbers, 1);
    const QVariantList running = g.breakValues(numbers, 2);
    ASSERT_EQ(subtotals.size(), 2);
    ASSERT_EQ(running.size(), 2);
    EXPECT_DOUBLE_EQ(subtotals[0].toDouble(), 3);
    EXPECT_DOUBLE_EQ(subtotals[1].toDouble(), 30);
    EXPECT_DOUBLE_EQ(running[0].toDouble(), 3);
    EXPECT_DOUBLE_EQ(running[1].toDouble(), 33);
    EXPECT_DOUBLE_EQ(numbers->total().toDouble(), 33);
}

TEST(QVListPreview, TextTitlesKeepTheCommonBeginningOfTheGroup)
{
    struct Case
    {
        QVariantList names;
        // Given to the sort as its break value: the number of leading characters that make a
        // group, 0 meaning the whole value.
        qint32 characters;
        QString title;
    };
    const Case cases[] = {
        {{u"Martin"_qs, u"Marty"_qs}, 3, u"Mart..."_qs}, // grouped by "Mar"
        {{u"Martin"_qs, u"Martin"_qs}, 3, u"Martin"_qs}, // one value
        {{u"Martin"_qs, u"Marty"_qs}, 0, u"Martin"_qs},  // whole values: the first
        {{u"Ma"_qs, u"Ma"_qs}, 3, u"Ma"_qs},
    };
    // Martin and Marty share Mart, one letter beyond the three that group them, so the title is
    // not simply the grouping prefix; the dots mark what was cut off. Equal values are shown
    // whole, even when shorter than the prefix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        Grouped g(QVColumn::Text, c.names, 1, 0, c.characters);
        g.list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, g.indexOf(g.key));
        QVListPreview preview;
        preview.setList(g.list);
        preview.updateRows(true);
        const QVariantList titles = g.breakValues(g.key);
        ASSERT_FALSE(titles.isEmpty());
        // In the third case Martin and Marty are two groups with a title each, so just the first
        // title is compared.
        EXPECT_EQ(titles.first().toString(), c.title);
    }
}

TEST(QVListPreview, NumberTitlesShowTheLastValue)
{
    // Called without a list: of the two values 2.0 and 7.0 the second is the title. Column type 99
    // gives an invalid variant rather than one of the values.
    EXPECT_EQ(QVTotals::breakTitle(QVColumn::Number, 2.0, 7.0, 0, 0).toDouble(), 7.0);
    EXPECT_FALSE(QVTotals::breakTitle(99, 2.0, 7.0, 0, 0).isValid());
}

// Run again under summer-time zones (tests/CMakeLists.txt): titles are
// local days at midnight.
TEST(ListPreviewDates, MonthAndYearTitles)
{
    struct Case
    {
        quint32 breakType;
        QDate first;
        QDate last;
        QDate title;
    };
    // In the fifth case plain 0x20002 would give 31 March. The type is thus taken as a whole
    // value, extra bit included, and the later date is shown as it is. The last case would be 31
    // December if a single date were not left alone.
    const Case cases[] = {
        {0x20002, {2024, 2, 3}, {2024, 2, 20}, {2024, 2, 29}},            // months: the month's last day
        {0x20002, {2023, 11, 30}, {2023, 11, 2}, {2023, 11, 30}},         // the later date's month
        {0x20004, {2024, 3, 1}, {2024, 10, 9}, {2024, 12, 31}},           // years: 31 December
        {0x20001, {2024, 3, 1}, {2024, 3, 4}, {2024, 3, 4}},              // days and weeks: the later date
        {0x10000000 | 0x20002, {2024, 3, 1}, {2024, 3, 4}, {2024, 3, 4}}, // the civil flag: another type
        {0x20004, {2024, 5, 5}, {2024, 5, 5}, {2024, 5, 5}},              // one date: itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toString(Qt::ISODate).toStdString());
        const QVariant title =
            QVTotals::breakTitle(QVColumn::Date, day(c.first.year(), c.first.month(), c.first.day()),
                                 day(c.last.year(), c.last.month(), c.last.day()), c.breakType, 0);
        // Turned to local time before the date is read, as the same instant can fall on the
        // neighbouring day in another zone.
        const QDateTime shown = title.toDateTime().toLocalTime();
        EXPECT_EQ(shown.date(), c.title);
        // Where both dates are the same the title is that date itself, with no new start of day
        // made for it, so just its day is checked.
        if (c.first != c.last) {
            // startOfDay and not 00:00, because in some zones the clocks go forward at midnight
            // and the day begins at 01:00.
            EXPECT_EQ(shown.time(), QDate(c.title).startOfDay().time());
        }
    }
}

TEST(ListPreviewDates, MonthGroupsOfAListAreTitledByTheirLastDay)
{
    // 0x20002 groups by month: 5 and 20 January make the first group, 2 February the second.
    Grouped g(QVColumn::Date, {day(2024, 1, 5), day(2024, 1, 20), day(2024, 2, 2)}, 1, 0x20002);
    g.list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, g.indexOf(g.key));
    QVListPreview preview;
    preview.setList(g.list);
    preview.updateRows(true);
    const QVariantList titles = g.breakValues(g.key);
    ASSERT_EQ(titles.size(), 2);
    // The group's last date is 20 January, but the title is the end of its month.
    EXPECT_EQ(titles[0].toDateTime().date(), QDate(2024, 1, 31));
    // A group of one date shows that date.
    EXPECT_EQ(titles[1].toDateTime().date(), QDate(2024, 2, 2));
}

TEST(QVListPreview, AnotherColumnsBreakTakesTheNextTitle)
{
    // Sorted by A then B; B has the title total, A's breaks come after B's
    // last one of the group and take its title.
    auto list = std::make_shared<QVList>();
    for (quint32 r = 0; r < 4; ++r)
        list->addRow(r);
    const QVColumnPtr a = addColumn(*list, QVColumn::Text, {u"x"_qs, u"x"_qs, u"y"_qs, u"y"_qs});
    const QVColumnPtr b = addColumn(*list, QVColumn::Number, {1.0, 2.0, 3.0, 4.0});
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
    // A sorts at rank 1 and B at rank 2, so A's groups are the outer ones and close after B's last
    // group inside them.
    sort->addColumnWithIdentifierInSortOrderInSortRank(a->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(b->identifier(), -1, 2);
    // Indices 0 and 1 are places in the sort, for A and B; the total type below is set by the
    // column's index in the list instead.
    sort->setBreakMaskOfColumnAtIndex(1, 0);
    sort->setBreakMaskOfColumnAtIndex(1, 1);
    sort->adjustColumnsSortedNumber();
    list->setCurrentSort(sort);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle,
                                      list->indexOfColumnWithIdentifier(b->identifier()));
    QVListPreview preview;
    preview.setList(list);
    preview.updateRows(true);
    // Every row of B is its own group: its subtotals show each value. A's
    // subtotals, of an outer level, wait for B's next title, which only
    // rows of its level or deeper take: they show nothing in B.
    QVariantList shown;
    const QVIntegerArray &rows = list->currentRows();
    for (quint32 i = 0; i < rows.numberOfItems(); ++i)
        if (rows.intAtLocation(i) < 0)
            shown << list->objectValueForColumnRow(*b, i);
    // With letters for the break rows, the list shows 0 B 1 B A 2 B 3 B A: four of B and two of A.
    // A's two are shown[2] and shown[5], where an invalid value is expected.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].toDouble(), 1);
    EXPECT_EQ(shown[1].toDouble(), 2);
    EXPECT_FALSE(shown[2].isValid());
    EXPECT_EQ(shown[3].toDouble(), 3);
    EXPECT_FALSE(shown[5].isValid());
}

TEST(QVListPreview, DataHiddenLeavesTheBreakRows)
{
    Grouped g(QVColumn::Text, {u"b"_qs, u"a"_qs, u"a"_qs});
    g.list->setDatasHidden(true);
    QVListPreview preview;
    preview.setList(g.list);
    preview.updateRows(true);
    // The same keys give 1 2 -1 0 -2 with the data shown. Hiding it drops the stored rows alone;
    // the groups are still formed and their lines keep the numbers 1 and 2.
    EXPECT_EQ(toVector(g.list->currentRows()), (std::vector<qint32>{-1, -2}));
}

TEST(QVListPreview, FormulasFollowTheirColumnsAndACycleKeepsItsOrder)
{
    auto list = listWithRows(2);
    const QVColumnPtr a = addColumn(*list, QVColumn::Number, {1.0, 2.0});
    const QVColumnPtr b = addColumn(*list, QVColumn::Number, {0.0, 0.0});
    const QVColumnPtr c = addColumn(*list, QVColumn::Number, {0.0, 0.0});
    const QVColumnPtr d = addColumn(*list, QVColumn::Number, {0.0, 0.0});
    const QVColumnPtr e = addColumn(*list, QVColumn::Number, {0.0, 0.0});
    // A formula names a column by its identifier in square brackets.
    const auto ref = [](const QVColumnPtr &column) { return u'[' + column->identifier() + u']'; };
    const auto formula = [&](const QVColumnPtr &column, const QString &text) {
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(text);
        relation->compileExpressionInColumn(*list, column);
        // A text that fails to compile is reported here, with the formula, rather than as a
        // puzzling order further down.
        EXPECT_EQ(relation->type(), QVColumnFormula::kCompiled) << text.toStdString();
        return relation;
    };
    // c reads b, b reads a; d reads e and e reads d (a cycle, made by
    // compiling each before the other held its formula).
    const auto fc = formula(c, ref(b) + u"+1"_qs);
    const auto fb = formula(b, ref(a) + u"*2"_qs);
    const auto fd = formula(d, ref(e) + u"+1"_qs);
    const auto fe = formula(e, ref(d) + u"+1"_qs);
    const auto fconst = formula(a, u"3"_qs);
    QVFormulaOrder order;
    // Handed over out of order: fc stands before the fb it reads, and fconst, which fb reads,
    // comes last.
    order.setRelations({fd, fc, fe, fb, fconst});
    order.adjustRelationsOrder(*list);
    // fconst fills a, which b reads, and c reads b, so these three come in that order. fd and fe
    // wait for each other and neither can be ready first; they go last, fd before fe as they were
    // given. Pointers are compared, so the very relations handed in must come back.
    std::vector<QVRelationPtr> expected{fconst, fb, fc, fd, fe};
    EXPECT_EQ(order.relations(), expected);
}

TEST(QVListPreview, TheSpecimenShowsEveryKindOfRow)
{
    const std::shared_ptr<QVList> specimen = QVListPreview::specimenList();
    ASSERT_TRUE(specimen);
    QVListPreview preview;
    preview.setList(specimen);
    preview.adjustRelationsOrder();
    preview.updateRows(true);
    EXPECT_TRUE(preview.hasRowTotal());
    EXPECT_EQ(specimen->lockStateOfColumnAtIndex(0), 1u);
    EXPECT_EQ(specimen->currentBreaks()->breakLevel(), 1u);
    // A set, because what counts is which masks occur, not how many rows have them. A mask besides
    // 1, 2 and 4 would fail too.
    std::set<quint32> masks;
    const QVIntegerArray &rows = specimen->currentRows();
    for (quint32 i = 0; i < rows.numberOfItems(); ++i)
        if (rows.intAtLocation(i) < 0)
            masks.insert(
                specimen->currentBreaks()->breakLineAtPosition(quint32(-rows.intAtLocation(i)))->breakMask());
    EXPECT_EQ(masks, (std::set<quint32>{1, 2, 4}));
    std::set<quint32> types;
    for (const QVColumnPtr &column : specimen->columns())
        types.insert(column->type());
    EXPECT_EQ(types, (std::set<quint32>{QVColumn::Text, QVColumn::Number, QVColumn::Date}));
    // The formula column's values are the amounts with tax.
    const QVColumnPtr amount = specimen->columnAtIndex(4);
    const QVColumnPtr withTax = specimen->columnAtIndex(5);
    // Column 5 must hold a compiled formula, not stored numbers that happen to fit.
    EXPECT_EQ(withTax->relationType(), QVColumnFormula::kCompiled);
    // Stored row 0 stands for the whole column. The factor 1.2 has no exact binary form, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(withTax->objectValueAtLocation(0).toDouble(),
                amount->objectValueAtLocation(0).toDouble() * 1.2, 1e-9);
}

// Declared ahead because the next test calls it and its body follows later. It returns void, as
// GoogleTest's ASSERT macros need in a function of their own.
void expectSameSpecimen(const QVList &bundledList, const QVList &madeList);

// Each language's specimen (and the United States' English), read from the
// bundle in that language, is what the generator makes.
TEST(QVListPreview, TheBundleSpecimenIsWhatTheGeneratorMakes)
{
    for (const char *each : QVSpecimenSource::kFolders) {
        const QString folder = QString::fromLatin1(each);
        SCOPED_TRACE(each);
        // A default-constructed QLocale is the current default, kept here to be put back. The
        // default locale and the main bundle's language folder are shared by the whole process, so
        // both must be restored in each round.
        const QLocale locale;
        QLocale::setDefault(QVSpecimenSource::isAmerican(folder)
                                ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVBundle::mainBundle().setLanguageFolder(QVSpecimenSource::languageOf(folder));
        const std::shared_ptr<QVList> bundled = QVListPreview::specimenList();
        // A specimen that could not be read is null and must not be dereferenced; the test reports
        // it once the settings are back. The generated list is made here, under the same default
        // locale as the bundled one was read.
        if (bundled)
            expectSameSpecimen(*bundled, *QVSpecimenSource::makeSpecimen(folder));
        QVBundle::mainBundle().setLanguageFolder(QString());
        QLocale::setDefault(locale);
        // Comes last because a failed ASSERT returns from the test at once and would leave later
        // tests with this folder's language and locale. An ASSERT that fails inside
        // expectSameSpecimen leaves only that function, so the restoring still runs.
        ASSERT_TRUE(bundled);
    }
}

void expectSameSpecimen(const QVList &bundledList, const QVList &madeList)
{
    const QVList *bundled = &bundledList;
    const QVList *made = &madeList;
    // The sizes are asserted first, since the loops below take their limits from made and index
    // bundled with them.
    ASSERT_EQ(bundled->numberOfColumns(), made->numberOfColumns());
    ASSERT_EQ(bundled->numberOfRecordedRows(), made->numberOfRecordedRows());
    for (quint32 c = 0; c < made->numberOfColumns(); ++c) {
        const QVColumnPtr a = bundled->columnAtIndex(c);
        const QVColumnPtr b = made->columnAtIndex(c);
        EXPECT_EQ(a->titre(), b->titre());
        EXPECT_EQ(a->type(), b->type());
        EXPECT_EQ(bundled->widthOfColumnAtIndex(c), made->widthOfColumnAtIndex(c)) << c;
        EXPECT_EQ(bundled->totalTypeOfColumnAtIndex(c), made->totalTypeOfColumnAtIndex(c));
        // Its formats too: the money's, its zero written with a point.
        const QVFormatterPtr shown = bundled->formatterOfColumnAtIndex(c);
        const QVFormatterPtr meant = made->formatterOfColumnAtIndex(c);
        // Both have a formatter or neither has. Where there is none the casts below give null and
        // their blocks are skipped.
        ASSERT_EQ(bool(shown), bool(meant)) << c;
        // The kind is taken from the generated list. A bundled formatter of another kind casts to
        // null, and the ASSERT stops the comparison before it is read.
        if (const auto number = std::dynamic_pointer_cast<const QVNumberFormatter>(meant)) {
            const auto bundledNumber = std::dynamic_pointer_cast<const QVNumberFormatter>(shown);
            ASSERT_TRUE(bundledNumber) << c;
            EXPECT_EQ(bundledNumber->format(), number->format()) << c;
            EXPECT_EQ(bundledNumber->decimalSeparator(), number->decimalSeparator()) << c;
            EXPECT_EQ(bundledNumber->thousandSeparator(), number->thousandSeparator()) << c;
        }
        // And the dates', as the language writes them ("9. März 2025").
        if (const auto date = std::dynamic_pointer_cast<const QVDateFormatter>(meant)) {
            const auto bundledDate = std::dynamic_pointer_cast<const QVDateFormatter>(shown);
            ASSERT_TRUE(bundledDate) << c;
            EXPECT_EQ(bundledDate->dateFormat(), date->dateFormat()) << c;
        }
        for (quint32 r = 0; r < made->numberOfRecordedRows(); ++r) {
            const QVariant x = a->objectValueAtLocation(r);
            const QVariant y = b->objectValueAtLocation(r);
            // Dates are compared as instants in UTC, since the two lists may carry them in
            // different time specifications. A NaN never equals itself, so a number that is NaN
            // needs a test on each side instead of a comparison.
            if (a->type() == QVColumn::Date)
                EXPECT_EQ(x.toDateTime().toUTC(), y.toDateTime().toUTC()) << c << "," << r;
            else if (a->type() == QVColumn::Number && std::isnan(x.toDouble()))
                EXPECT_TRUE(std::isnan(y.toDouble()));
            else
                EXPECT_EQ(x, y) << c << "," << r;
        }
    }
    EXPECT_EQ(bundled->currentSort()->name(), made->currentSort()->name());
    // And it reads back unchanged through its own archive.
    const std::shared_ptr<QVList> again = QVListPreview::copyOfList(*bundled);
    ASSERT_TRUE(again);
    // Comparing the archives catches a difference in anything archived, beyond the fields checked
    // one by one above.
    EXPECT_EQ(archivedDataWithList(*again), archivedDataWithList(*bundled));
}

TEST(QVListPreview, ACopyHoldsTheListsRowsAndNoTemplateFields)
{
    Grouped g(QVColumn::Text, {u"b"_qs, u"a"_qs});
    QVListPreview preview;
    preview.setList(g.list);
    // The rows are built before the copy is taken. No preview is set up for the copy, so its
    // displayed rows, break rows included, have to come with copyOfList.
    preview.updateRows(true);
    const std::shared_ptr<QVList> copy = QVListPreview::copyOfList(*g.list);
    ASSERT_TRUE(copy);
    EXPECT_EQ(toVector(copy->currentRows()), toVector(g.list->currentRows()));
    // Stored row 1 holds a although it is displayed first: the copy keeps the stored order and not
    // the sorted one.
    EXPECT_EQ(copy->columnAtIndex(0)->objectValueAtLocation(1).toString(), u"a"_qs);
}

// ---- selections in global columns

TEST(QVListPreviewSelections, MovesWrapAndSplit)
{
    struct Case
    {
        const char *name;
        // x is a column and y a row. Global columns 0 and 1 are the locked ones, 2 to 4 the
        // scrolling ones.
        QRect start; // global cells
        qint32 down;
        qint32 right;
        std::vector<QRect> locked;
        // In the scrolling table's own columns, which start again at 0: global column 4 is column
        // 2 here.
        std::vector<QRect> main;
    };
    // Two locked columns and three scrolling ones, ten rows.
    const Case cases[] = {
        {"last column right wraps to 0", {4, 3, 1, 1}, 0, 1, {{0, 3, 1, 1}}, {}},
        {"column 0 left wraps to the last", {0, 3, 1, 1}, 0, -1, {}, {{2, 3, 1, 1}}},
        {"last row down wraps to row 0", {3, 9, 1, 1}, 1, 0, {}, {{1, 0, 1, 1}}},
        {"row 0 up wraps to the last row", {3, 0, 1, 1}, -1, 0, {}, {{1, 9, 1, 1}}},
        {"from the last locked column: all scrolling", {1, 2, 2, 1}, 0, 1, {}, {{0, 2, 2, 1}}},
        {"one column earlier: split", {0, 2, 2, 1}, 0, 1, {{1, 2, 1, 1}}, {{0, 2, 1, 1}}},
        {"a wide rectangle is clipped, not wrapped", {3, 2, 2, 2}, 0, 1, {}, {{2, 2, 1, 2}}},
    };
    // A single column 4 moved right becomes 5 and comes back as 0. Columns 0 and 1 moved right
    // become 1 and 2, which lie on both sides of the border, hence one rectangle in each table.
    // Columns 3 and 4 become 4 and 5; 5 is cut off and 4 stays, as column 2 of the scrolling
    // table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVTableSelections start;
        start.addSelection(c.start);
        // moved is given no table sizes, so wrapping and clipping are left to distribute, which
        // knows the two locked columns, the three scrolling ones and the ten rows.
        const S::Split split = S::distribute(S::moved(start, c.down, c.right), 2, 3, 10);
        std::vector<QRect> locked, main;
        for (const auto &s : split.locked.selections())
            locked.push_back(s->cells());
        for (const auto &s : split.main.selections())
            main.push_back(s->cells());
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(main, c.main);
    }
}

TEST(QVListPreviewSelections, JoinShiftsTheScrollingTable)
{
    // true says that the table has columns; with false its selections are left out of the join.
    S::TableSet locked{{}, true};
    locked.selections.addSelection(QRect(1, 0, 1, 2));
    S::TableSet main{{}, true};
    main.selections.addSelection(QRect(0, 0, 2, 2));
    // The locked count, 2, is added to the scrolling columns, so 0 and 1 become 2 and 3. Together
    // with locked column 1 that is columns 1 to 3: x = 1, width 3.
    const QVTableSelections joined = S::join(locked, 2, main);
    // The locked column 1 and the scrolling columns 0 and 1 touch: one rectangle.
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(joined.cells(), QRect(1, 0, 3, 2));
    // A table without columns has no selection.
    S::TableSet none{{}, false};
    none.selections.addSelection(QRect(0, 0, 1, 1));
    EXPECT_TRUE(S::join(none, 0, S::TableSet{}).isEmpty());
}

TEST(QVListPreviewSelections, RowsAreSelectedOnlyAcrossEveryColumn)
{
    QVTableSelections whole;
    // Columns 0 to 4 are all five, so rows 1 and 2 count as selected; the next rectangle adds row
    // 6.
    whole.addSelection(QRect(0, 1, 5, 2));
    whole.addSelection(QRect(0, 6, 5, 1));
    EXPECT_EQ(S::selectedRows(whole, 5), (QList<qint32>{1, 2, 6}));
    QVTableSelections partial;
    partial.addSelection(QRect(0, 1, 5, 1));
    // Starts at column 1 and so misses column 0. One such rectangle is enough for the answer to
    // hold no rows at all, not even row 1, which is whole.
    partial.addSelection(QRect(1, 3, 4, 1));
    EXPECT_FALSE(S::selectedRows(partial, 5));
}

// The arguments are the global columns, the shift, and the numbers of locked and scrolling
// columns: 2 + 4 makes global columns 0 to 5.
TEST(QVListPreviewSelections, ColumnTargets)
{
    // Columns 2 and 3 of the scrolling table with two locked columns are 4 and 5.
    const S::ColumnTargets shifted = S::columnTargets({4, 5}, 0, 2, 4);
    EXPECT_TRUE(shifted.locked.isEmpty());
    EXPECT_EQ(shifted.main, (QList<qint32>{2, 3}));
    // One column past the end comes back at 0; among several it is dropped.
    EXPECT_EQ(S::columnTargets({5}, 1, 2, 4).locked, (QList<qint32>{0}));
    const S::ColumnTargets some = S::columnTargets({4, 5}, 1, 2, 4);
    // 4 moves to 5, which is column 3 of the scrolling table; 5 moves to 6 and does not come back
    // at 0 as it did alone.
    EXPECT_EQ(some.main, (QList<qint32>{3}));
    EXPECT_TRUE(some.locked.isEmpty());
}

TEST(QVListPreviewSelections, KindsOfRowsInTheOrderTheyOccur)
{
    Grouped g(QVColumn::Text, {u"b"_qs, u"a"_qs}, 1 | 2 | 4);
    const QVColumnPtr numbers = addColumn(*g.list, QVColumn::Number, {1.0, 2.0});
    g.list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, g.indexOf(numbers));
    QVListPreview preview;
    preview.setList(g.list);
    preview.updateRows(true);
    const QVIntegerArray &rows = g.list->currentRows();
    // -1 stands for not found, since 0 is a displayed position too; the asserts after the loop
    // rule it out before the two are used. The loop keeps the first row of each kind.
    qint32 subtotal = -1, running = -1;
    for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
        const qint32 entry = rows.intAtLocation(i);
        if (entry >= 0)
            continue;
        const quint32 mask = g.list->currentBreaks()->breakLineAtPosition(quint32(-entry))->breakMask();
        if (mask == 1 && subtotal < 0)
            subtotal = qint32(i);
        if (mask == 2 && running < 0)
            running = qint32(i);
    }
    ASSERT_GE(subtotal, 0);
    ASSERT_GE(running, 0);
    // The total row is no entry of currentRows; it is numbered one past the last displayed row.
    const qint32 total = qint32(rows.numberOfItems());
    // Rows in any order: kinds in the order the rows are given, once each.
    const auto kinds = S::kindsOfRows(*g.list, preview.hasRowTotal(), {total, running, 0, subtotal, 1});
    // Each group has one data row, so row 0 is data and row 1 already a break row. It repeats a
    // kind named before it, which is why five rows give four kinds.
    EXPECT_EQ(kinds, (std::vector<S::RowKind>{S::RowKind::Total, S::RowKind::RunningSum, S::RowKind::Data,
                                              S::RowKind::Subtotal}));
}
