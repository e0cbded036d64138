// Short recipes, each a way undo of the headless document once went wrong,
// most of them after the displayed rows were rebuilt between a step and its
// undo (a quick search or a refresh, which are no steps). Undo steps name
// what they changed by stored row, break-line object and column identifier,
// never by displayed position, which a rebuilding moves.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "DocumentSessions.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "platform/QVUndoManager.h"

#include <cmath>

using namespace QVListFixtures;

namespace {

using Rows = std::vector<qint32>;

// Eight stored rows with a number column, a text column and two formula columns. twice reads just
// its own row while running depends on the displayed order, so the pair shows both a cell that was
// not computed again and a chain followed in the wrong order.
struct Recipe
{
    Language english{QStringLiteral("English")};
    // release() gives up the fixture's ownership and the shared pointer takes the list over at
    // once.
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(8).release())};
    // Refers to the list that doc holds, so it has to stay declared after doc: members are built
    // in the order they are declared.
    QVList &list = doc.editableList();
    QVColumnPtr a, t, twice, running;

    Recipe()
    {
        a = addColumn(list, QVColumn::Number, {3.0, 1.0, 2.0, 1.0, 5.0, 2.0, 4.0, 1.0});
        t = addColumn(list, QVColumn::Text,
                      {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")});
        twice = addColumn(list, QVColumn::Number, {});
        running = addColumn(list, QVColumn::Number, {});
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, a));
        doc.updateTableView(true);
        // The formulas go through the document's own commits, after the view is first updated. The
        // two calls at the end close their group and empty the history, so that a recipe's first
        // undo meets the recipe's own step.
        doc.commitUseColumnRelation(visibleIndex(list, twice), formula(refOf(a) + "*2"));
        doc.commitUseColumnRelation(visibleIndex(list, running), formula("Previous()+" + refOf(a)));
        doc.undoManager().closeImplicitGroup();
        doc.undoManager().removeAllActions();
    }

    // Ends the group the last commit went into. Without it two commits in a row could share a
    // group, and a single undo would take back both.
    void step() { doc.undoManager().closeImplicitGroup(); }
    void undo() { doc.undoManager().undo(); }
    void redo() { doc.undoManager().redo(); }
    // An entry of 0 or more is a stored row; a negative entry -n is a break row showing break line
    // n.
    Rows rows() const { return toVector(list.currentRows()); }
    Rows dataRows() const
    {
        Rows data;
        for (qint32 entry : rows())
            if (entry >= 0)
                data.push_back(entry);
        return data;
    }
    // Displayed position of a stored row, negative while the row is hidden. Positions move when
    // the rows are rebuilt, so it is asked for right before an edit.
    qint32 placeOf(qint32 storedRow) const { return list.whereIsDisplayedRecordedRow(storedRow); }
    QVBreakLinePtr lineAt(quint32 p) const
    {
        const qint32 entry = list.currentRows().intAtLocation(p);
        return entry < 0 ? list.currentBreaks()->breakLineAtPosition(quint32(-entry)) : nullptr;
    }
    // Writes the options straight into the document and rebuilds the rows, adding no undo step. An
    // empty string lifts the quick search and shows the hidden rows again.
    void quickSearch(const QString &words)
    {
        doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(words);
        doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
        doc.updateTableViewRows(true);
    }
    // Index 0 below is the sort's one column, not a column of the list. A breakMask of 0 sorts
    // without break rows; Subtotal closes each of the groups a, b and c with one.
    void sortByText(quint32 breakMask)
    {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by text"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(t->identifier(), QVSortColumnPattern::Ascending,
                                                           1);
        sort->setBreakMaskOfColumnAtIndex(breakMask, 0);
        doc.commitUseSort(sort);
        step();
    }

    // Every break row names a line of its own, and the computed-breaks flag
    // says whether a subtotal or running-sum row shows.
    void expectSoundBreaks(const char *label) const
    {
        // One slot more than there are lines, since lines count from 1 and n is used as the index
        // directly; slot 0 stays unused.
        std::vector<bool> shown(list.currentBreaks()->breaksNumber() + 1, false);
        bool values = false;
        for (qint32 entry : rows()) {
            if (entry >= 0)
                continue;
            const quint32 n = quint32(-entry);
            // Has to be an ASSERT: a number past the last line would index beyond shown. It leaves
            // this helper only, and the calling test goes on.
            ASSERT_LE(n, list.currentBreaks()->breaksNumber()) << label << ": a break row without its line";
            EXPECT_FALSE(shown[n]) << label << ": break line " << n << " shown twice";
            shown[n] = true;
            values = values || list.currentBreaks()->breakLineAtPosition(n)->showsValues();
        }
        // Compared both ways: a flag still set after the last subtotal went is as wrong as one
        // missing while a subtotal shows.
        EXPECT_EQ(list.hasComputedBreaks(), values) << label;
        EXPECT_TRUE(list.isConsistent()) << label;
    }
    // [A]*2 on every stored row, shown or not; the running total over the
    // displayed data rows.
    void expectFormulas(const char *label) const
    {
        // Goes over the stored rows because an undo must also mend rows that a search hides at
        // that moment. Stored row 4, with A = 5, must hold 10 even when it is not displayed.
        for (quint32 r = 0; r < list.numberOfRecordedRows(); ++r) {
            const double av = a->objectValueAtLocation(r).toDouble();
            EXPECT_EQ(twice->objectValueAtLocation(r).toDouble(), av * 2) << label << " at stored row " << r;
        }
        // In stored order A gives 3, 4, 6, 7, 12, 14, 18, 19; with just stored rows 1, 3 and 7
        // displayed it gives 1, 2, 3. Hidden rows are left out, as they have no place in the
        // displayed order.
        double sum = 0;
        for (qint32 entry : dataRows()) {
            sum += a->objectValueAtLocation(quint32(entry)).toDouble();
            EXPECT_EQ(running->objectValueAtLocation(quint32(entry)).toDouble(), sum)
                << label << " at stored row " << entry;
        }
    }
};

// The break is added at displayed position 2, between stored rows 1 and 2. Once the rows are
// rebuilt, position 2 holds stored row 7, so an undo going by position would take a data row away.
TEST(ListDocumentUndoRecipes, HandBreakUndoneAfterAQuickSearchHidesNoDataRow)
{
    Recipe x;
    ASSERT_TRUE(x.doc.commitAddBreak(2, QVBreakLine::Subtotal));
    x.step();
    x.quickSearch(QStringLiteral("1")); // the rows of A = 1; the hand break goes with the rebuilding
    ASSERT_EQ(x.rows(), (Rows{1, 3, 7}));
    x.undo();
    EXPECT_EQ(x.rows(), (Rows{1, 3, 7}));
    x.expectSoundBreaks("undone");
    x.redo(); // back under stored row 1, which it stood under
    EXPECT_EQ(x.dataRows(), (Rows{1, 3, 7}));
    // Stored row 1 is now displayed at 0, so the break row stands at 1 and not at the position 2
    // it was added at.
    ASSERT_TRUE(x.lineAt(1));
    EXPECT_EQ(x.lineAt(1)->breakMask(), quint32(QVBreakLine::Subtotal));
    x.expectSoundBreaks("redone");
}

TEST(ListDocumentUndoRecipes, HandBreakUndoneAfterALaterSortIsUndone)
{
    Recipe x;
    const Rows before = x.rows();
    ASSERT_TRUE(x.doc.commitAddBreak(2, QVBreakLine::Subtotal));
    x.step();
    // Kept with its break entry, so the first undo must bring back the hand break's row and its
    // line number, not just the order of the data.
    const Rows withBreak = x.rows();
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by A"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.a->identifier(), QVSortColumnPattern::Ascending, 1);
    x.doc.commitUseSort(sort);
    x.step();
    x.undo(); // the sort: the rows it replaced come back, the hand break with them
    EXPECT_EQ(x.rows(), withBreak);
    // The running totals depend on the displayed order, so undoing the sort has to compute them
    // again for the order that came back.
    x.expectFormulas("sort undone");
    x.undo();
    EXPECT_EQ(x.rows(), before);
    x.expectSoundBreaks("break undone");
    x.expectFormulas("break undone");
}

// A deleted break row whose rows were rebuilt before the undo: the rebuilt
// breaks have a line of their own for its group, or none at all.
struct DeletedBreakCase
{
    const char *name;
    bool lastBreakRow;       // else the first
    const char *quickSearch; // null: a refresh
};

// GoogleTest finds this overload through the parameter's namespace and prints the case by name
// instead of dumping its bytes.
void PrintTo(const DeletedBreakCase &c, std::ostream *out)
{
    *out << c.name;
}

class DeletedBreakRowUndoneAfterARebuild : public ::testing::TestWithParam<DeletedBreakCase>
{
};

TEST_P(DeletedBreakRowUndoneAfterARebuild, ShowsNoLineTwiceAndNoMissingLine)
{
    Recipe x;
    x.sortByText(QVBreakLine::Subtotal); // a a a S b b b S c c S
    // The sorted rows are 1 4 7 -1 0 2 5 -2 3 6 -3, eleven entries: the first break row is at 3,
    // the last at 10.
    const quint32 row = GetParam().lastBreakRow ? quint32(x.rows().size() - 1) : 3;
    ASSERT_TRUE(x.lineAt(row));
    ASSERT_TRUE(x.doc.commitDeleteBreak(row));
    x.step();
    if (GetParam().quickSearch)
        x.quickSearch(QString::fromUtf8(GetParam().quickSearch));
    else
        x.doc.updateTableViewRows(true); // every subtotal row anew
    // Taken after the rebuilding and before the undo, which must neither add a row to these nor
    // take one away.
    const Rows rebuilt = x.rows();
    x.undo();
    EXPECT_EQ(x.rows(), rebuilt);
    x.expectSoundBreaks("undone");
}

// After the refresh group a has its subtotal row again, so putting the deleted one back would show
// a line twice. After the quick search for a, just one group and its line remain, so a row for the
// deleted third line would name a line that does not exist.
INSTANTIATE_TEST_SUITE_P(Recipes, DeletedBreakRowUndoneAfterARebuild,
                         ::testing::Values(DeletedBreakCase{"FirstAfterARefresh", false, nullptr},
                                           DeletedBreakCase{"LastAfterAQuickSearch", true, "a"}),
                         [](const ::testing::TestParamInfo<DeletedBreakCase> &info) {
                             return std::string(info.param.name);
                         });

// The hand break is made among the b rows, undone, and redone once all three groups are back. It
// has to find its place by stored row 0 and its line by identity.
TEST(ListDocumentUndoRecipes, RedoneHandBreakComesBackWithItsOwnLine)
{
    Recipe x;
    x.sortByText(QVBreakLine::Subtotal);
    x.quickSearch(QStringLiteral("b")); // b b b S: one break line
    ASSERT_EQ(x.list.currentBreaks()->breaksNumber(), 1u);
    ASSERT_TRUE(x.doc.commitAddBreak(1, QVBreakLine::RunningSum)); // under the first b row
    x.step();
    // The object is kept, not its number: after the next quick search the numbers 1 to 3 belong to
    // the three subtotals.
    const QVBreakLinePtr hand = x.lineAt(1);
    ASSERT_TRUE(hand);
    x.undo();
    x.quickSearch(QString()); // three groups, three break lines
    x.redo();
    // The rows now begin 1 4 7 -1 0, so stored row 0 is displayed at 4 and the redone break row at
    // 5.
    const qint32 under = x.placeOf(0); // stored row 0 is the first b row
    ASSERT_GE(under, 0);
    EXPECT_EQ(x.lineAt(quint32(under) + 1), hand);
    x.expectSoundBreaks("redone");
    // Its running sum covers the rows displayed above it.
    double sum = 0;
    // A over stored rows 1, 4, 7 and 0 gives 1 + 5 + 1 + 3 = 10. Among the b rows alone the same
    // line covered just the 3, so redo has to compute the value again. The subtotal row in between
    // adds nothing.
    for (qint32 p = 0; p <= under; ++p)
        if (const qint32 entry = x.rows()[size_t(p)]; entry >= 0)
            sum += x.a->objectValueAtLocation(quint32(entry)).toDouble();
    EXPECT_EQ(hand->breakValueForColum(x.a->identifier()).toDouble(), sum);
}

// The hand break is an empty line added while subtotals show, so the flag is true before and after
// that step. Its undo must not bring that true back: with no rows displayed the flag has to stay
// false.
TEST(ListDocumentUndoRecipes, BreakUndoneAfterARebuildKeepsTheComputedFlagRight)
{
    Recipe x;
    x.sortByText(QVBreakLine::Subtotal);
    ASSERT_TRUE(x.list.hasComputedBreaks());
    ASSERT_TRUE(x.doc.commitAddBreak(1, QVBreakLine::EmptyLine));
    x.step();
    x.quickSearch(QStringLiteral("zzz")); // nothing found, no break row
    ASSERT_FALSE(x.list.hasComputedBreaks());
    x.undo();
    EXPECT_TRUE(x.rows().empty());
    x.expectSoundBreaks("undone");
}

TEST(ListDocumentUndoRecipes, FormulaOfADataColumnUndoneMendsTheFormulasReadingIt)
{
    Recipe x;
    x.doc.commitUseColumnRelation(visibleIndex(x.list, x.a), formula(QStringLiteral("Row()*3")));
    x.step();
    // Stored row 1 is displayed second, so Row() is 2 there: 2 * 3 = 6 in A, and 12 in twice.
    ASSERT_EQ(x.twice->objectValueAtLocation(1).toDouble(), 12.0);
    // Gives A back its typed numbers. twice and running hold values computed from the formula, so
    // the undo has to compute both again, though neither was itself changed.
    x.undo();
    x.expectFormulas("undone");
    x.doc.updateTableViewRows(true);
    x.expectFormulas("refreshed");
    // Sorting on the formula reading the column orders by its right values.
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by twice"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.twice->identifier(), QVSortColumnPattern::Ascending,
                                                       1);
    // twice holds 6 2 4 2 10 4 8 2 by stored row. Equal values follow the stored order: 1 3 7 at
    // 2, then 2 5 at 4, 0 at 6, 6 at 8 and 4 at 10.
    x.doc.commitUseSort(sort);
    EXPECT_EQ(x.rows(), (Rows{1, 3, 7, 2, 5, 0, 6, 4}));
}

// The edit raises A in stored row 4 from 5 to 9. The undo comes while that row has no displayed
// position to go by, and must still bring twice back from 18 to 10 in it.
TEST(ListDocumentUndoRecipes, EditOfARowHiddenByAQuickSearchUndoneMendsItsFormulas)
{
    Recipe x;
    ASSERT_TRUE(x.doc.commitCellValue(quint32(x.placeOf(4)), visibleIndex(x.list, x.a), 9.0));
    x.step();
    ASSERT_EQ(x.twice->objectValueAtLocation(4).toDouble(), 18.0);
    x.quickSearch(QStringLiteral("1"));
    ASSERT_LT(x.placeOf(4), 0);
    x.undo();
    x.expectFormulas("undone while hidden");
    x.quickSearch(QString());
    x.expectFormulas("shown again");
    // Puts the 9 back with the row displayed again, so the running totals from that row down rise
    // by 4.
    x.redo();
    x.expectFormulas("redone");
}

TEST(ListDocumentUndoRecipes, EditOfARowHiddenByASearchRefreshUndoneMendsItsFormulas)
{
    Recipe x;
    // Finds stored rows 0, 2, 4, 5 and 6. Row 4 has to be among them, as the edit needs its
    // displayed position.
    x.doc.commitUseSearch(searchOf(x.a->identifier(), QVSearchColumnPattern::AtLeast, QStringLiteral("2")));
    x.step();
    ASSERT_TRUE(x.doc.commitCellValue(quint32(x.placeOf(4)), visibleIndex(x.list, x.a), 0.0));
    x.step();
    x.doc.updateTableViewRows(true); // A = 0 no longer found
    ASSERT_LT(x.placeOf(4), 0);
    // Puts 5 back into a row the refresh has dropped; twice must go from 0 to 10 in it all the
    // same.
    x.undo();
    x.expectFormulas("undone while hidden");
    // The wider set of rows comes back, so running has to be computed again over all eight.
    x.undo(); // the search
    x.expectFormulas("search undone");
}

TEST(ListDocumentUndoRecipes, TiedRowsComeBackInTheSameOrderAfterAnUndo)
{
    Recipe x;
    x.sortByText(0);
    const Rows sorted = x.rows(); // a: 1 4 7, b: 0 2 5, c: 3 6
    ASSERT_EQ(sorted, (Rows{1, 4, 7, 0, 2, 5, 3, 6}));
    // The three rows of b, then the first and the last of a: each leaves its group for z and comes
    // back. Rows within a group sort equal, so an undo that put the row back after its equals
    // would show here as a changed order.
    for (qint32 stored : {0, 2, 5, 1, 7}) {
        ASSERT_TRUE(x.doc.commitCellValue(quint32(x.placeOf(stored)), visibleIndex(x.list, x.t),
                                          QStringLiteral("z")));
        x.step();
        x.undo();
        // Sorts the rows anew, so the comparison does not merely see rows the undo brought back.
        x.doc.updateTableViewRows(true);
        EXPECT_EQ(x.rows(), sorted) << "after undoing an edit of stored row " << stored;
    }
}

// Recipes the random sessions found, shrunk, on their seed's list.
struct FoundRecipe
{
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // only.
    const char *name;
    quint32 seed;
    std::vector<DocumentSessions::Action> actions;
};

// Prints the seed and the actions in words, which together are what runSession needs to play the
// recipe again.
void PrintTo(const FoundRecipe &recipe, std::ostream *out)
{
    *out << "seed " << recipe.seed << ": " << DocumentSessions::describe(recipe.actions).toStdString();
}

class RandomRecipes : public ::testing::TestWithParam<FoundRecipe>
{
};

TEST_P(RandomRecipes, RunWithoutFault)
{
    // Empty when the session ran without fault. The checks are made inside runSession, so a recipe
    // needs no expected values of its own.
    const std::optional<DocumentSessions::Failure> failure =
        DocumentSessions::runSession(GetParam().seed, GetParam().actions);
    EXPECT_FALSE(failure) << (failure ? failure->message.toStdString() : std::string());
}

using DocumentSessions::Op;

// Each was a fault of the document before undo steps named what they
// change by identity; the seed gives the list (see DocumentSessions.h).
INSTANTIATE_TEST_SUITE_P(
    Found, RandomRecipes,
    ::testing::Values(FoundRecipe{"TiedRowsFollowStoredOrderAfterAQuickSearch",
                                  1,
                                  {{Op::Sort, 2184813343u, 4191973935u, 1867161198u},
                                   {Op::QuickSearch, 2216142988u, 1587054136u, 836620312u}}},
                      FoundRecipe{"HandBreakUndoneAfterAQuickSearch",
                                  3,
                                  {{Op::AddBreak, 4178742601u, 3424735528u, 3796147135u},
                                   {Op::QuickSearch, 1766805508u, 3337569363u, 76825155u}}},
                      FoundRecipe{"HandBreakUndoneAfterARefresh",
                                  901,
                                  {{Op::AddBreak, 13463177u, 2509867053u, 2767927211u},
                                   {Op::Refresh, 1212441299u, 1922327110u, 2729664405u}}},
                      FoundRecipe{"HandBreakBackWhenALaterSortIsUndone",
                                  2,
                                  {{Op::AddBreak, 2075386778u, 2450204034u, 164651144u},
                                   {Op::Sort, 3950817665u, 1746168248u, 3761755081u}}},
                      FoundRecipe{"DeletedHandSubtotalLeavesNoComputedFlag",
                                  302,
                                  {{Op::AddBreak, 1937694196u, 4235575252u, 3863244538u},
                                   {Op::DeleteBreak, 910182071u, 665104999u, 1798028693u}}},
                      FoundRecipe{"SortUndoneUnderAQuickSearchOfRunningValues",
                                  303,
                                  {{Op::QuickSearch, 1040775178u, 3790818768u, 2150889373u},
                                   {Op::Sort, 790168553u, 1680557296u, 209944665u}}},
                      FoundRecipe{"FormulaUndoneUnderAQuickSearch",
                                  601,
                                  {{Op::QuickSearch, 800467790u, 3727148733u, 3994087999u},
                                   {Op::Formula, 3153495715u, 1269801351u, 3561472361u}}},
                      FoundRecipe{"EditUndoneOnceAQuickSearchHidItsRow",
                                  603,
                                  {{Op::Edit, 1599231109u, 2578339962u, 3634744873u},
                                   {Op::QuickSearch, 891182204u, 3531557024u, 1672040368u}}},
                      FoundRecipe{"FormulaRemovalRedoneGivesTheSameCells",
                                  604,
                                  {{Op::Search, 3710341683u, 1983473679u, 4273121221u},
                                   {Op::QuickSearch, 3811134356u, 2627461242u, 972202253u},
                                   {Op::Formula, 3960857652u, 2831024711u, 2930747257u}}},
                      FoundRecipe{"FormulaOfADataColumnUndone",
                                  904,
                                  {{Op::Formula, 3700721556u, 1258272727u, 1944423536u}}},
                      FoundRecipe{"SearchUndoneKeepsAnEditedRowWhereItWas",
                                  1502,
                                  {{Op::Search, 932260751u, 1296230562u, 1852148467u},
                                   {Op::Edit, 2847244735u, 1180211266u, 4063585647u},
                                   {Op::Search, 2541047844u, 1597028988u, 648083772u}}},
                      FoundRecipe{"EditUnderHiddenDataRowsThenRefreshed",
                                  210,
                                  {{Op::HideBreaks, 805264265u, 1981595399u, 2285551439u},
                                   {Op::HideDatas, 642052123u, 3349366758u, 4133355105u},
                                   {Op::HideBreaks, 4144032676u, 2725904099u, 338802906u},
                                   {Op::Edit, 3947911827u, 2251559044u, 3882405335u},
                                   {Op::Refresh, 3337336936u, 1395951229u, 3209340419u}}},
                      FoundRecipe{"TwoLocksUndoneEachToWhereItStarted",
                                  1341,
                                  {{Op::Column, 2418886282u, 3375835631u, 525782941u},
                                   {Op::Column, 1370311162u, 1582850060u, 4123389191u}}},
                      // Undone after a refresh, each step shows what was
                      // shown before it; redone, what it first showed.
                      FoundRecipe{"RowsAddedAboveAHandBreakUndoneAfterARefresh",
                                  3,
                                  {{Op::AddRows, 4178742601u, 3424735528u, 3796147135u},
                                   {Op::AddBreak, 1766805508u, 3337569363u, 76825155u},
                                   {Op::Refresh, 1177360928u, 1931178489u, 50952198u}}},
                      FoundRecipe{"HandBreakUndoneAfterASearchAndARefresh",
                                  10,
                                  {{Op::AddBreak, 1616468242u, 124001281u, 102901569u},
                                   {Op::Search, 3301571002u, 733921174u, 1482841320u},
                                   {Op::Refresh, 922648106u, 2507316483u, 3187884863u}}},
                      FoundRecipe{"SortUndoneAfterAQuickSearchLeavesNoBreakLines",
                                  5,
                                  {{Op::Sort, 2354958575u, 3235832389u, 1875322381u},
                                   {Op::QuickSearch, 3111200407u, 2382597552u, 3254160378u}}},
                      FoundRecipe{"SortRedoneUnderAnEmptyQuickSearchOfAnotherMode",
                                  13,
                                  {{Op::Sort, 2625617224u, 4245264791u, 1283834637u},
                                   {Op::QuickSearch, 3077444706u, 2226762545u, 2629970984u}}}),
    [](const ::testing::TestParamInfo<FoundRecipe> &info) { return std::string(info.param.name); });

} // namespace
