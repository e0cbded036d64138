// A "Titre" total on the document's break rows: the group's value when its
// first and last values are equal; otherwise the last number, the last day
// of the month (or year) of the later date, or the beginning the texts share
// followed by "..." (when the break cuts the texts). The lines of an inner
// column's breaks show the title column's last value of the group. What the
// grid shows of them is that value, formatted as the column's cells are.
#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

namespace {

struct Titled
{
    Language english{QStringLiteral("English")};
    QVListDocument doc;
    QVList &list;
    QVColumnPtr key;

    Titled(quint32 type, const QVariantList &keys, quint32 breakType, const QVariant &breakValue)
        : doc(std::shared_ptr<QVList>(listWithRows(quint32(keys.size())).release())), list(doc.editableList())
    {
        key = addColumn(list, type, keys);
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, visibleIndex(list, key));
        doc.updateTableView(true);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(key->identifier(), QVSortColumnPattern::Ascending,
                                                           1);
        sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
        sort->setBreakTypeOfColumnAtIndex(breakType, 0);
        if (breakValue.isValid())
            sort->setBreakValueOfColumnAtIndex(breakValue, 0);
        doc.commitUseSort(sort);
    }
    // What the subtotal rows show in the column, as the grid writes it.
    QStringList shownTitles(const QVColumnPtr &column) const
    {
        QStringList titles;
        const quint32 c = visibleIndex(list, column);
        for (quint32 r = 0; r < list.currentRows().numberOfItems(); ++r)
            if (list.currentRows().intAtLocation(r) < 0)
                titles << doc.gridCellText(c, r);
        return titles;
    }
};

TEST(ListDocumentBreakTitles, EachTypeShowsItsGroupsTitle)
{
    const struct
    {
        const char *name;
        quint32 type;
        QVariantList keys;
        quint32 breakType;
        QVariant breakValue;
        QStringList titles;
    } cases[] = {
        {"equal texts: the text", QVColumn::Text, {"Annecy", "Lyon", "Annecy"}, 0, {}, {"Annecy", "Lyon"}},
        {"texts cut to 3 characters: their common beginning",
         QVColumn::Text,
         {"Marty", "Paris", "Martin", "Marc"},
         0x30001,
         3,
         {"Mar...", "Paris"}},
        {"texts cut to 3 characters sharing more",
         QVColumn::Text,
         {"Martin", "Marty"},
         0x30001,
         3,
         {"Mart..."}},
        {"texts not longer than the cut: the first", QVColumn::Text, {"Ma", "Mab"}, 0x30001, 2, {"Ma"}},
        {"numbers by tens: the last", QVColumn::Number, {3.0, 12.0, 7.0}, 0x40001, 10, {"7,00", "12,00"}},
        {"dates by months: the month's last day",
         QVColumn::Date,
         {day(2024, 2, 20), day(2024, 2, 3), day(2024, 3, 9)},
         0x20002,
         1,
         {"29/02/2024", "09/03/2024"}},
        {"dates by years: 31 December",
         QVColumn::Date,
         {day(2023, 5, 1), day(2023, 7, 9), day(2024, 1, 1)},
         0x20004,
         1,
         {"31/12/2023", "01/01/2024"}},
        {"dates by days: the later date",
         QVColumn::Date,
         {day(2024, 1, 1), day(2024, 1, 2), day(2024, 1, 9)},
         0x20001,
         3,
         {"02/01/2024", "09/01/2024"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Titled t(c.type, c.keys, c.breakType, c.breakValue);
        EXPECT_EQ(t.shownTitles(t.key), c.titles);
        for (const QString &title : t.shownTitles(t.key))
            EXPECT_FALSE(title.contains(QStringLiteral(" - "))) << title.toStdString();
    }
}

// Two break columns: the inner column's subtotal rows show the title
// column's last value of their group; a running sum shows its own group's
// title, not the first value since the top.
TEST(ListDocumentBreakTitles, InnerBreaksAndRunningSumsShowTheirGroupsTitle)
{
    Titled t(QVColumn::Text, {"Annecy", "Lyon", "Annecy", "Lyon", "Annecy"}, 0, {});
    const QVColumnPtr n = addColumn(t.list, QVColumn::Number, {1.0, 1.0, 2.0, 1.0, 2.0});
    t.doc.updateTableView(true);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("two"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(t.key->identifier(), QVSortColumnPattern::Ascending,
                                                       1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(n->identifier(), QVSortColumnPattern::Ascending, 2);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal | QVBreakLine::RunningSum, 0);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 1);
    t.doc.commitUseSort(sort);
    // Annecy 1 | n | Annecy 2, 2 | n | city, running | Lyon 1, 1 | n | city, running
    EXPECT_EQ(t.shownTitles(t.key),
              (QStringList{"Annecy", "Annecy", "Annecy", "Annecy", "Lyon", "Lyon", "Lyon"}));
}

// An edit that changes a group's last value changes its title.
TEST(ListDocumentBreakTitles, AnEditRetitlesItsGroup)
{
    Titled t(QVColumn::Number, {3.0, 12.0, 7.0}, 0x40001, 10);
    ASSERT_EQ(t.shownTitles(t.key), (QStringList{"7,00", "12,00"}));
    const qint32 seven = t.list.whereIsDisplayedRecordedRow(2);
    ASSERT_TRUE(t.doc.commitCellValue(quint32(seven), visibleIndex(t.list, t.key), 8.0));
    EXPECT_EQ(t.shownTitles(t.key), (QStringList{"8,00", "12,00"}));
}

} // namespace
