// Recomputing formula columns through the headless document: the order of
// dependent formulas, what a cell edit recomputes, previous-row and
// row-number formulas across sorting and break rows, and the undoable
// change of a formula. Expected values are computed here from the data
// columns, never by a formula.
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "FormulaDocumentHelpers.h"
#include "formula/QVFormulaOrder.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

#include <cmath>

using namespace QVListFixtures;

namespace {

double number(const QVColumnPtr &column, qint32 storedRow)
{
    return column->objectValueAtLocation(quint32(storedRow)).toDouble();
}

// Every cell of every column by stored row, and each column's formula text.
QVariantList snapshot(const QVList &list)
{
    QVariantList all;
    for (const QVColumnPtr &column : list.columns()) {
        all << (column->relation() ? column->relation()->formule() : QString());
        for (quint32 r = 0; r < column->nombre(); ++r)
            all << column->objectValueAtLocation(r);
    }
    return all;
}

std::shared_ptr<QVList> listOf(quint32 rows)
{
    return std::shared_ptr<QVList>(listWithRows(rows).release());
}

// X reads Y and A, Y reads A: the columns are shown X, Y, A, so that the
// display order is the reverse of the dependency order.
struct Chain
{
    Language english{QStringLiteral("English")};
    QVListDocument doc{listOf(5)};
    QVColumnPtr x, y, a;
    Chain()
    {
        QVList &list = doc.editableList();
        x = addColumn(list, QVColumn::Number, {});
        y = addColumn(list, QVColumn::Number, {});
        a = addColumn(list, QVColumn::Number, {3.0, 1.0, 4.0, 1.0, 5.0});
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, x), formula(refOf(y) + "+" + refOf(a)));
        doc.commitUseColumnRelation(visibleIndex(list, y), formula(refOf(a) + "*2"));
    }
    void expectComputed() const
    {
        for (qint32 r = 0; r < 5; ++r) {
            const double expectedY = number(a, r) * 2;
            EXPECT_EQ(number(y, r), expectedY) << r;
            EXPECT_EQ(number(x, r), expectedY + number(a, r)) << r;
        }
        EXPECT_TRUE(x->isIndexConsistent());
        EXPECT_TRUE(y->isIndexConsistent());
    }
};

TEST(Recomputation, OrderPutsEveryFormulaAfterTheColumnsItReads)
{
    Chain c;
    const auto &order = c.doc.relationsOrder().relations();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->column(), c.y);
    EXPECT_EQ(order[1]->column(), c.x);
    EXPECT_EQ(order[1]->columnsIdentifiersLevelN(), (QStringList{c.y->identifier(), c.a->identifier()}));
    c.expectComputed();
}

TEST(Recomputation, CellEditRecomputesDependentFormulasInOrderInThatRowOnly)
{
    Chain c;
    QVList &list = c.doc.editableList();
    const qint32 stored = list.currentRows().intAtLocation(2);
    // A stale value elsewhere shows that only the edited row is recomputed.
    c.x->setObjectValueAtLocation(-1.0, quint32(list.currentRows().intAtLocation(0)));
    list.setObjectValueForColumnRow(10.0, *c.a, 2);
    const auto recomputed = c.doc.evaluateRelationsOnCommitCellValueAtRowForColumn(2, *c.a);
    ASSERT_EQ(recomputed.size(), 2u);
    EXPECT_EQ(recomputed[0]->column(), c.y);
    EXPECT_EQ(recomputed[1]->column(), c.x);
    EXPECT_EQ(number(c.y, stored), 20.0);
    EXPECT_EQ(number(c.x, stored), 30.0);
    EXPECT_EQ(number(c.x, list.currentRows().intAtLocation(0)), -1.0);
    // A cell of a column no formula reads recomputes nothing.
    EXPECT_TRUE(c.doc.evaluateRelationsOnCommitCellValueAtRowForColumn(2, *c.x).empty());
    c.doc.evaluateRelations();
    c.expectComputed();
}

TEST(Recomputation, EmptyListChangesNothing)
{
    Chain c;
    c.doc.editableList().setCurrentRows(QVIntegerArray());
    c.x->setObjectValueAtLocation(-1.0, 0);
    c.doc.evaluateRelations();
    EXPECT_EQ(number(c.x, 0), -1.0);
}

// R numbers the data rows, S is a running sum of A down the displayed rows.
TEST(Recomputation, PreviousRowAndRowNumberFollowTheDisplayOrderAndSkipBreaks)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(listOf(6));
    QVList &list = doc.editableList();
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {3.0, 1.0, 4.0, 1.0, 5.0, 9.0});
    const QVColumnPtr r = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr s = addColumn(list, QVColumn::Number, {});
    doc.updateTableView(true);
    doc.commitUseColumnRelation(visibleIndex(list, r), formula(QStringLiteral("Row()")));
    doc.commitUseColumnRelation(visibleIndex(list, s), formula("Previous()+" + refOf(a)));

    const auto expectFollowsDisplay = [&](const char *label) {
        const QVIntegerArray &rows = list.currentRows();
        double n = 0, sum = 0;
        for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
            const qint32 stored = rows.intAtLocation(i);
            if (stored < 0) // a break row neither counts nor interrupts the sum
                continue;
            sum += number(a, stored);
            EXPECT_EQ(number(r, stored), ++n) << label << " row " << i;
            EXPECT_EQ(number(s, stored), sum) << label << " row " << i;
        }
        EXPECT_EQ(n, 6.0) << label;
    };
    expectFollowsDisplay("stored order");

    struct Case
    {
        qint32 order;
        quint32 breakMask;
    };
    for (const Case sortCase : {Case{1, 0}, Case{-1, 0}, Case{-1, 1}}) {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(a->identifier(), sortCase.order, 1);
        sort->setBreakMaskOfColumnAtIndex(sortCase.breakMask, 0);
        list.setCurrentSort(sort);
        doc.updateTableViewRows(true);
        if (sortCase.breakMask) {
            const std::vector<qint32> shown = toVector(list.currentRows());
            EXPECT_LT(*std::min_element(shown.begin(), shown.end()), 0);
        }
        expectFollowsDisplay(sortCase.order > 0 ? "ascending" : "descending");

        // An edit halfway down recomputes the running sum from there on,
        // continuing the numbering of the rows above.
        const quint32 middle = list.currentRows().numberOfItems() / 2;
        const qint32 stored = list.whereIsRecordedDisplayedRow(middle);
        ASSERT_GE(stored, 0);
        list.setObjectValueForColumnRow(number(a, stored) + 100.0, *a, middle);
        doc.evaluateRelationsOnCommitCellValueAtRowForColumn(qint32(middle), *a);
        expectFollowsDisplay("after an edit");
        list.setObjectValueForColumnRow(number(a, stored) - 100.0, *a, middle);
        doc.evaluateRelationsOnCommitCellValueAtRowForColumn(qint32(middle), *a);
    }
    EXPECT_TRUE(s->isIndexConsistent());
    EXPECT_TRUE(r->isIndexConsistent());
}

TEST(Recomputation, AddedRowIsComputedThenOrderDependentFormulasAgain)
{
    Chain c;
    QVList &list = c.doc.editableList();
    list.addRow(5);
    list.setObjectValueForColumnRow(6.0, *c.a, 5);
    c.doc.evaluateRelationsOnAddRow(5);
    c.doc.evaluateRelationsOnAddDeleteRows();
    EXPECT_EQ(number(c.y, 5), 12.0);
    EXPECT_EQ(number(c.x, 5), 18.0);
}

TEST(Recomputation, FormulaChangeIsUndoableAndComputesHiddenRows)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(listOf(5));
    QVList &list = doc.editableList();
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0, 4.0, 5.0});
    const QVColumnPtr b = addColumn(list, QVColumn::Number, {10.0, 20.0, 30.0, 40.0, 50.0});
    list.setCurrentSearch(searchOf(a->identifier(), 5, QStringLiteral("2"))); // greater than 2
    doc.updateTableView(true);
    ASSERT_EQ(list.currentRows().numberOfItems(), 3u);
    const QVariantList before = snapshot(list);

    doc.commitUseColumnRelation(visibleIndex(list, b), formula(refOf(a) + "+1"));
    for (qint32 row = 0; row < 5; ++row) // also the rows the search hides
        EXPECT_EQ(number(b, row), row + 2.0) << row;
    const QVariantList with = snapshot(list);
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Change Formula"));

    doc.undoManager().undo();
    EXPECT_EQ(snapshot(list), before);
    EXPECT_EQ(b->relationType(), QVColumnFormula::kNoFormula);
    doc.undoManager().redo();
    EXPECT_EQ(snapshot(list), with);
    EXPECT_EQ(b->relationType(), QVColumnFormula::kCompiled);
    doc.undoManager().undo();
    EXPECT_EQ(snapshot(list), before);
    doc.undoManager().redo();

    // Removing the formula leaves no result behind as typed data: every
    // stored value is emptied, displayed or not; undo gives the formula and
    // its results back.
    doc.commitUseColumnRelation(visibleIndex(list, b), formula(QStringLiteral("  ")));
    EXPECT_EQ(b->relationType(), QVColumnFormula::kNoFormula);
    for (qint32 row = 0; row < 5; ++row)
        EXPECT_TRUE(std::isnan(number(b, row))) << row;
    doc.undoManager().undo();
    EXPECT_EQ(snapshot(list), with);
    EXPECT_EQ(b->relationType(), QVColumnFormula::kCompiled);
    EXPECT_TRUE(b->isIndexConsistent());
}

TEST(Recomputation, BlankFormulaOnADataColumnChangesNothing)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(listOf(3));
    QVList &list = doc.editableList();
    const QVColumnPtr b = addColumn(list, QVColumn::Number, {7.0, 8.0, 9.0});
    doc.updateTableView(true);
    const QVariantList before = snapshot(list);
    for (const QString &blank : {QString(), QStringLiteral(" ")}) {
        doc.commitUseColumnRelation(visibleIndex(list, b), formula(blank));
        EXPECT_EQ(snapshot(list), before);
        EXPECT_FALSE(doc.undoManager().canUndo());
    }
}

} // namespace
