/*
 * Runs the whole chain that turns a list's current sort, search and quick search into the rows on
 * display, then checks how that chain reports progress and stops. The first test changes options
 * and list settings step by step on one small list, so its later expectations depend on the
 * earlier calls. The second uses a long list and RecordedProgress, which notes the position at
 * each report and can cancel from inside one.
 */
#include "QVListFixtures.h"

#include "model/QVRowPipeline.h"
#include "platform/QVProgress.h"

#include <vector>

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
    // City ranks before amount, so rows group by town and then by rising amount. The break is set
    // on city alone, which gives one break row per town.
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

    // The search has already dropped row 1, whose amount is 1. Of the rest, pa keeps the Paris
    // rows, by amount 3, 5, 12: rows 2, 0, 5. The hook sees them without the break row -1, so it
    // runs before breaks are added, and dataRows leaves that row out too.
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
    // With no words the quick search flags have no effect, and Lyon and Nice return. Break rows
    // are negative, numbered from -1 downwards, and follow the group they close.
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

// The bar's place, in thousandths, at each report; cancelled once it
// passes `cancelAt`.
class RecordedProgress final : public QVProgress
{
public:
    // The default of 1001 lies above a full bar, 1000, so such a progress does not cancel itself.
    explicit RecordedProgress(qint64 cancelAt = 1001) : mCancelAt(cancelAt) {}
    std::vector<qint64> thousandths;

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        // Multiplying before dividing keeps the fraction: 20000 of 40000 gives 500, where dividing
        // first would give 0. A total of zero counts as 0 and avoids the division.
        thousandths.push_back(total > 0 ? completed * 1000 / total : 0);
        if (thousandths.back() >= mCancelAt)
            cancel();
    }

private:
    qint64 mCancelAt;
};

// A sort of two keys, a search and a quick search over rows enough for
// several reports each: the bar moves forward through each pass in small
// steps (none filling a third of it at once), ends full, and a cancel part
// way answers no rows.
TEST(RowPipeline, EachPassMovesTheProgressInSmallStepsAndACancelAnswersNoRows)
{
    constexpr quint32 kRows = 40000;
    auto list = listWithRows(kRows);
    QVariantList towns;
    QVariantList amounts;
    for (quint32 r = 0; r < kRows; ++r) {
        towns << QStringLiteral("Ville %1").arg(r % 40);
        amounts << double(r % 1000);
    }
    const QVColumnPtr town = addColumnSortedOnce(*list, QVColumn::Text, towns);
    const QVColumnPtr amount = addColumnSortedOnce(*list, QVColumn::Number, amounts);
    auto sort = QVSortPattern::sortPatternWithName(u"s"_qs);
    sort->addColumnWithIdentifierInSortOrderInSortRank(town->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(amount->identifier(), -1, 2);
    list->setCurrentSort(sort);
    list->setCurrentSearch(searchOf(amount->identifier(), 5, u"1"_qs)); // greater than 1
    QVRowPipelineOptions options;
    options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(u"ville 1"_qs);
    options.quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;

    RecordedProgress progress;
    // The same rows must come out with and without a progress. That there are some matters for the
    // end of the test, where none are expected after a cancel.
    const QVIntegerArray rows = displayedDataRows(*list, options, &progress);
    const QVIntegerArray plain = displayedDataRows(*list, options);
    EXPECT_EQ(toVector(rows), toVector(plain));
    EXPECT_GT(rows.numberOfItems(), 0u);
    ASSERT_FALSE(progress.thousandths.empty());
    EXPECT_EQ(progress.thousandths.back(), 1000);
    // The first report is measured from zero, so a large jump at the very start counts as well.
    qint64 longest = progress.thousandths.front();
    for (size_t k = 1; k < progress.thousandths.size(); ++k) {
        EXPECT_GE(progress.thousandths[k], progress.thousandths[k - 1]) << "at report " << k;
        longest = std::max(longest, progress.thousandths[k] - progress.thousandths[k - 1]);
    }
    EXPECT_LT(longest, 300) << "a pass fills its share of the bar as it goes";

    // One cancel falls early and one late in the bar, and even the late one must not hand back a
    // partly filtered list.
    for (const qint64 at : {150, 750}) {
        RecordedProgress cancelled(at);
        EXPECT_EQ(displayedDataRows(*list, options, &cancelled).numberOfItems(), 0u) << at;
        EXPECT_TRUE(cancelled.isCancelled());
    }
}

} // namespace
