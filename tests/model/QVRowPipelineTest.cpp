#include "QVListFixtures.h"

#include "model/QVRowPipeline.h"

using namespace QVListFixtures;
using Rows = std::vector<qint32>;

namespace {

TEST(RowPipeline, SortSearchQuickSearchHookThenBreaks)
{
    auto list = listWithRows(6);
    const QVColumnPtr city = addColumn(
        *list, QVColumn::Text, {u"Paris"_qs, u"Lyon"_qs, u"Paris"_qs, u"Nice"_qs, u"Lyon"_qs, u"Paris"_qs});
    const QVColumnPtr amount = addColumn(*list, QVColumn::Number, {5.0, 1.0, 3.0, 8.0, 2.0, 12.0});
    auto sort = QVSortPattern::sortPatternWithName(u"s"_qs);
    sort->addColumnWithIdentifierInSortOrderInSortRank(city->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(amount->identifier(), -1, 2);
    sort->setBreakMaskOfColumnAtIndex(1, 0);
    list->setCurrentSort(sort);
    auto search = searchOf(amount->identifier(), 5, u"1"_qs); // greater than 1
    search->addColumnWithIdentifier(u"Rang 77"_qs);           // a column that is gone
    search->setSearchMaskOfColumnAtIndex(1, 1);
    list->setCurrentSearch(search);

    QVRowPipelineOptions options;
    options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(u"paris lyon"_qs);
    options.quickSearchFlags = QVRowPipelineOptions::kQuickSearchLines;
    Rows seenByHook;
    options.afterRowsInstalled = [&](QVList &l) { seenByHook = toVector(l.currentRows()); };
    list->setHasManualBreaks(true);
    // Lines mode needs both words in a row: none has; cells mode is not asked.
    QVRowPipelineResult result = rebuildDisplayedRows(*list, options);
    EXPECT_EQ(result.dataRows, 0u);

    options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(u"pa"_qs); // Paris, not Lyon or Nice
    options.quickSearchFlags =
        QVRowPipelineOptions::kQuickSearchCells | QVRowPipelineOptions::kQuickSearchLines;
    result = rebuildDisplayedRows(*list, options);
    EXPECT_EQ(seenByHook, (Rows{2, 0, 5}));
    EXPECT_EQ(result.dataRows, 3u);
    EXPECT_TRUE(result.hasComputedBreaks);
    EXPECT_TRUE(list->hasComputedBreaks());
    EXPECT_FALSE(list->hasManualBreaks());
    EXPECT_EQ(toVector(list->currentRows()), (Rows{2, 0, 5, -1}));

    options.quickSearchWords.clear();
    result = rebuildDisplayedRows(*list, options);
    EXPECT_EQ(toVector(list->currentRows()), (Rows{4, -1, 3, -2, 2, 0, 5, -3}));

    list->setDatasHidden(true);
    rebuildDisplayedRows(*list, options);
    EXPECT_EQ(toVector(list->currentRows()), (Rows{-1, -2, -3}));
    list->setDatasHidden(false);
    list->setBreaksHidden(true);
    result = rebuildDisplayedRows(*list, options);
    EXPECT_FALSE(result.hasComputedBreaks);
    EXPECT_EQ(toVector(list->currentRows()), (Rows{4, 3, 2, 0, 5}));
}

} // namespace
