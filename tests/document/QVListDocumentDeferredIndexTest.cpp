// A committed cell rewrites the running sum below it without sorting the
// running sum's index; sorting and searching by that column afterwards,
// after an inserted row, and after undo and redo find what sorting its
// values by hand finds.
#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"
#include "document/QVDocumentSelection.h"
#include "model/QVColumnOrder.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

constexpr quint32 kDeferredListRows = 2000;

struct DeferredIndexDocument
{
    Language english{QStringLiteral("English")};
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(kDeferredListRows);
    QVListDocument doc{made.list};

    DeferredIndexDocument() { doc.updateTableView(true); }

    QVList &list() { return doc.editableList(); }
    std::uint64_t keyOf(quint32 row) const
    {
        return QVColumnOrder::numberKey(made.running->objectValueAtLocation(row).toDouble());
    }
    // The stored rows by running sum, equal sums in stored order either way.
    std::vector<qint32> byHand(bool ascending) const
    {
        std::vector<qint32> rows(made.running->nombre());
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(), [&](qint32 a, qint32 b) {
            return ascending ? keyOf(quint32(a)) < keyOf(quint32(b)) : keyOf(quint32(a)) > keyOf(quint32(b));
        });
        return rows;
    }
    std::vector<qint32> sorted(bool ascending)
    {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by running sum"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(made.running->identifier(), ascending ? -1 : 1, 1);
        sort->adjustColumnsSortedNumber();
        return QVListFixtures::toVector(list().sortListUsingPattern(sort.get()));
    }
    // Every reading of the running sum's index against the values by hand.
    void expectReadings(const char *when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(sorted(true), byHand(true));
        EXPECT_EQ(sorted(false), byHand(false));
        EXPECT_TRUE(made.running->isIndexConsistent());
        // At least the running sum of a middle row, and equal to it.
        const double middle = made.running->objectValueAtLocation(made.running->nombre() / 2).toDouble();
        for (const qint32 op : {QVSearchColumnPattern::AtLeast, QVSearchColumnPattern::Equal}) {
            std::vector<qint32> expected;
            for (quint32 r = 0; r < made.running->nombre(); ++r) {
                const double value = made.running->objectValueAtLocation(r).toDouble();
                if (op == QVSearchColumnPattern::Equal ? value == middle : value >= middle)
                    expected.push_back(qint32(r));
            }
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(QVListFixtures::searched(
                          list(), *QVListFixtures::searchOf(made.running->identifier(), op, middle)),
                      expected);
        }
    }
    quint32 firstDataRow(quint32 from)
    {
        while (doc.list().currentRows().intAtLocation(from) < 0)
            ++from;
        return from;
    }
};

TEST(ListDocumentDeferredIndex, SortingAndSearchingTheRunningSumAfterEditsUndoAndRedo)
{
    DeferredIndexDocument x;
    x.expectReadings("at the start");
    const quint32 amount = visibleIndex(x.list(), x.made.amount);
    int steps = 0;
    for (const double fraction : {0.0, 0.5, 0.9}) {
        const quint32 row =
            x.firstDataRow(quint32(fraction * double(x.list().currentRows().numberOfItems() - 30)));
        ASSERT_TRUE(x.doc.commitCellValue(row, amount, 1000.0 + fraction));
        x.doc.undoManager().closeImplicitGroup();
        ++steps;
        // The path under test: the running sum below the cell was rewritten
        // in place and its index left to be made.
        EXPECT_TRUE(x.made.running->isIndexDeferred());
        x.expectReadings("after an edit");
    }
    // A row inserted while the index waits.
    ASSERT_TRUE(x.doc.commitCellValue(x.firstDataRow(3), amount, -500.0));
    x.doc.undoManager().closeImplicitGroup();
    ++steps;
    ASSERT_TRUE(x.made.running->isIndexDeferred());
    QVDocumentSelection selection;
    selection.cells = {QRect(0, int(x.firstDataRow(10)), int(x.list().numberOfVisibleColumns()), 1)};
    x.doc.setSelection(selection);
    ASSERT_TRUE(x.doc.insertRowBelow());
    x.doc.undoManager().closeImplicitGroup();
    ++steps;
    x.expectReadings("after an inserted row");
    for (int i = 0; i < steps; ++i) {
        x.doc.undoManager().undo();
        x.expectReadings("undone");
    }
    for (int i = 0; i < steps; ++i) {
        x.doc.undoManager().redo();
        x.expectReadings("redone");
    }
}

} // namespace
