// Committing amounts of a list sorted by key with a subtotal after every
// group, a sum total and a running sum of the amount (formula total): at the
// top, in the middle and at the end of the displayed rows, every cell of the
// running sum, every total and every break value is, to the bit, what
// recomputing everything gives, after each commit and after its undo and
// redo. In the long list the running sum below the top and the middle is
// more rows than a pass stores in one loop (it splits its work over
// threads); in the short one every pass is one loop.
#include "DocumentFixtures.h"

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

// Each running cell is what its formula gives over the cell above as it is
// stored; from the first row down, that is what one pass over every row
// stores. Then totals and break values against a recomputation of them all.
void expectRunningCommitAsRecomputed(QVListDocument &doc, const DocumentFixtures::TotalsList &made,
                                     const std::string &when)
{
    QVList &list = doc.editableList();
    const auto relation = std::dynamic_pointer_cast<QVRelation>(made.running->relation());
    ASSERT_TRUE(relation && relation->expression()) << when;
    const QVExpression &tree = *relation->expression();
    const QVListFormulaColumns view(list);
    const int handle = view.columnHandle(made.running.get());
    const auto *cells = dynamic_cast<const QVDoubleArray *>(made.running->contenu());
    ASSERT_TRUE(cells) << when;
    const QVIntegerArray &rows = list.currentRows();
    qint64 wrong = 0;
    qint32 firstWrong = -1;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0)
            continue;
        const double expected = tree.evaluateNumberRowInListInColumn(qint32(p), view, handle);
        if (std::bit_cast<quint64>(expected) != std::bit_cast<quint64>(cells->constData()[entry])) {
            if (wrong++ == 0)
                firstWrong = qint32(p);
        }
    }
    EXPECT_EQ(wrong, 0) << when << ": first at displayed row " << firstWrong;

    const QString kept = DocumentFixtures::totalsAndBreakRowsText(list);
    doc.adjustTotals();
    doc.adjustBreaks();
    EXPECT_TRUE(kept == DocumentFixtures::totalsAndBreakRowsText(list)) << when << ": totals or break values";
}

struct RunningCommitEdit
{
    const char *name;
    double fraction; // where among the displayed data rows, 0 to 1
    QVariant value;
};

// Whole numbers keep every partial sum exact; fractions make the order of
// the additions show in the bits; an empty amount is passed over; infinities
// of both signs make one running value no number, after which the sum
// starts again from the next amount.
const RunningCommitEdit kRunningCommitEdits[] = {
    {"whole at the top", 0.0, 9.0},
    {"fraction in the middle", 0.5, 0.1},
    {"fraction at the end", 1.0, 2.7},
    {"empty at the top", 0.0, QVariant()},
    {"negative zero at the top", 0.0, -0.0},
    {"fraction at the top", 0.0, 1e-3},
    {"infinity near the top", 0.05, std::numeric_limits<double>::infinity()},
    {"minus infinity in the middle", 0.5, -std::numeric_limits<double>::infinity()},
    {"empty in the middle", 0.5, QVariant()},
    {"huge at the top", 0.0, 1e300},
};

struct RunningCommitCase
{
    const char *name;
    quint32 rows;
    bool split; // the running sum below the top row is stored in three steps
};

class RunningCommitTest : public ::testing::TestWithParam<RunningCommitCase>
{
};

TEST_P(RunningCommitTest, CellsTotalsAndBreakValuesAreWhatRecomputingGives)
{
    const RunningCommitCase &param = GetParam();
    Language english(QStringLiteral("English"));
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(param.rows);
    QVListDocument doc(made.list);
    doc.updateTableView(true);
    QVList &list = doc.editableList();
    ASSERT_TRUE(list.hasComputedBreaks());
    const quint32 amount = visibleIndex(list, made.amount);

    std::vector<quint32> dataRows;
    for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p)
        if (list.currentRows().intAtLocation(p) >= 0)
            dataRows.push_back(p);
    const auto shown = qint64(list.currentRows().numberOfItems());
    EXPECT_EQ(shown - qint64(dataRows.front()) >= QVRecomputation::kSplitRunningRows, param.split);
    EXPECT_EQ(shown - qint64(dataRows[dataRows.size() / 2]) >= QVRecomputation::kSplitRunningRows,
              param.split);
    EXPECT_LT(shown - qint64(dataRows.back()), QVRecomputation::kSplitRunningRows);
    expectRunningCommitAsRecomputed(doc, made, "at the start");

    for (const RunningCommitEdit &edit : kRunningCommitEdits) {
        const quint32 row =
            dataRows[std::min(dataRows.size() - 1, size_t(edit.fraction * double(dataRows.size())))];
        ASSERT_TRUE(doc.commitCellValue(row, amount, edit.value)) << edit.name;
        doc.undoManager().closeImplicitGroup();
        expectRunningCommitAsRecomputed(doc, made, edit.name);
    }
    for (auto it = std::rbegin(kRunningCommitEdits); it != std::rend(kRunningCommitEdits); ++it) {
        doc.undoManager().undo();
        expectRunningCommitAsRecomputed(doc, made, std::string("undone: ") + it->name);
    }
    for (const RunningCommitEdit &edit : kRunningCommitEdits) {
        doc.undoManager().redo();
        expectRunningCommitAsRecomputed(doc, made, std::string("redone: ") + edit.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RunningCommitTest,
    ::testing::Values(RunningCommitCase{"Short", 3000, false},
                      RunningCommitCase{"Long", quint32(QVRecomputation::kSplitRunningRows) * 2 + 6000,
                                        true}),
    [](const ::testing::TestParamInfo<RunningCommitCase> &info) { return std::string(info.param.name); });

} // namespace
