// Redoing a step shows what the step showed when it was first done, even
// when the rows were refreshed after it: the displayed rows and their order,
// the break rows (the very lines), the totals and every cell. Each recipe is
// done step by step on a list of ten rows, the state noted after each step;
// then everything is undone and redone, the state compared after each redo.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "ShownState.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"

#include <QLocale>

#include <cmath>
#include <vector>

using namespace QVListFixtures;

namespace {

struct TenRows
{
    Language english{QStringLiteral("English")};
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(10).release())};
    QVList &list = doc.editableList();
    QVColumnPtr n, t, twice, running;
    std::vector<QString> afterSteps; // the state after each step, first done

    TenRows()
    {
        n = addColumn(list, QVColumn::Number, {4.0, -5.0, 2.0, 8.0, 7.0, 1.0, 0.0, 9.0, -4.0, 3.0});
        t = addColumn(list, QVColumn::Text,
                      {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("a"),
                       QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"),
                       QStringLiteral("c"), QStringLiteral("a")});
        twice = addColumn(list, QVColumn::Number, {});
        running = addColumn(list, QVColumn::Number, {});
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, n));
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, running));
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, twice), formula(refOf(n) + "*2"));
        doc.commitUseColumnRelation(visibleIndex(list, running), formula("Previous()+" + refOf(n)));
        doc.undoManager().closeImplicitGroup();
        doc.undoManager().removeAllActions();
    }

    // Ends the step just done and notes what it left.
    void step()
    {
        doc.undoManager().closeImplicitGroup();
        afterSteps.push_back(state());
    }
    void refresh() { doc.updateTableViewRows(true); }
    quint32 placeOf(qint32 storedRow) const { return quint32(list.whereIsDisplayedRecordedRow(storedRow)); }
    std::vector<qint32> dataRows() const
    {
        std::vector<qint32> rows;
        for (qint32 entry : toVector(list.currentRows()))
            if (entry >= 0)
                rows.push_back(entry);
        return rows;
    }

    // Everything the tables show.
    QString state() const
    {
        const QVColumnPtr columns[] = {n, t, twice, running};
        return ShownState::of(list, columns);
    }

    // Undoes every step, then redoes them one by one: each redo must show
    // what its step first showed.
    void undoAllThenRedoAll()
    {
        for (size_t i = 0; i < afterSteps.size(); ++i)
            doc.undoManager().undo();
        ASSERT_FALSE(doc.undoManager().canUndo());
        for (size_t i = 0; i < afterSteps.size(); ++i) {
            doc.undoManager().redo();
            EXPECT_EQ(state().toStdString(), afterSteps[i].toStdString()) << "after redoing step " << i + 1;
        }
    }
};

TEST(ListDocumentRedoRecipes, RedoneDeletionOfAComputedBreakRowLeavesItOutAfterARefresh)
{
    TenRows x;
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by text"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.t->identifier(), QVSortColumnPattern::Ascending, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    x.doc.commitUseSort(sort);
    x.step(); // a a a a S b b b S c c c S
    ASSERT_LT(x.list.currentRows().intAtLocation(4), 0);
    ASSERT_TRUE(x.doc.commitDeleteBreak(4));
    x.step();
    x.refresh(); // a subtotal row for every group again, of new lines
    ASSERT_LT(x.list.currentRows().intAtLocation(4), 0);
    x.undoAllThenRedoAll();
    EXPECT_GE(x.list.currentRows().intAtLocation(4), 0) << "the deleted break row shows again";
}

TEST(ListDocumentRedoRecipes, RedoneSearchShowsTheOrderItFirstShowedNotTheOrderOfALaterEdit)
{
    TenRows x;
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by number"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.n->identifier(), QVSortColumnPattern::Ascending, 1);
    x.doc.commitUseSort(sort);
    x.step();
    x.doc.commitUseSearch(searchOf(x.n->identifier(), QVSearchColumnPattern::AtLeast, QStringLiteral("-3")));
    x.step();
    ASSERT_EQ(x.dataRows(), (std::vector<qint32>{6, 5, 2, 9, 0, 4, 3, 7}));
    // Stored row 5 (1) goes before stored row 6 (0) once refreshed.
    ASSERT_TRUE(x.doc.commitCellValue(x.placeOf(5), visibleIndex(x.list, x.n), -1.0));
    x.step();
    x.refresh();
    ASSERT_EQ(x.dataRows(), (std::vector<qint32>{5, 6, 2, 9, 0, 4, 3, 7}));
    x.undoAllThenRedoAll();
}

TEST(ListDocumentRedoRecipes, RedoneSearchShowsARowThatALaterEditHid)
{
    TenRows x;
    x.doc.commitUseSearch(searchOf(x.n->identifier(), QVSearchColumnPattern::AtLeast, QStringLiteral("0")));
    x.step();
    ASSERT_EQ(x.dataRows(), (std::vector<qint32>{0, 2, 3, 4, 5, 6, 7, 9}));
    ASSERT_TRUE(x.doc.commitCellValue(x.placeOf(2), visibleIndex(x.list, x.n), -2.0));
    x.step();
    x.refresh(); // stored row 2 is no longer found
    ASSERT_EQ(x.dataRows(), (std::vector<qint32>{0, 3, 4, 5, 6, 7, 9}));
    x.undoAllThenRedoAll();
}

} // namespace
