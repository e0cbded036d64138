// A long list's step made with its refresh held (the window makes the step
// itself at once, then works out the rows, totals and break values on
// another thread, and installs them) leaves the list as the plain step
// does: the cut of two whole columns, their paste back and a change of
// type of the sort's column and of a summed one, each undone and redone,
// over a few thousand rows sorted on two levels with subtotals and running
// sums, totals of every kind and formulas of the row and of the rows above.
#include "../formula/FormulaDocumentHelpers.h"
#include "DocumentFixtures.h"
#include "document/QVClipboardContents.h"
#include "document/QVDocumentSelection.h"
#include "document/QVListDocument.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

constexpr quint32 kHeldRows = 3000;

QVColumnPtr heldRefreshColumn(QVList &list, quint32 type, std::unique_ptr<QVContaining> cells)
{
    QVList::ColumnRecord record;
    record.columnType = type;
    if (!list.addColumnFromDictionary(record))
        return nullptr;
    record.column->changeContenu(std::move(cells));
    return record.column;
}

// Regions, then towns written as numbers (the second sort key, whose type
// changes), amounts with holes, a running sum and a double of the amount.
std::unique_ptr<QVListDocument> heldRefreshDocument()
{
    auto list = std::make_shared<QVList>();
    list->setNumberOfRecordedRows(kHeldRows);
    auto regions = std::make_unique<QVStringArray>(), towns = std::make_unique<QVStringArray>();
    auto amounts = std::make_unique<QVDoubleArray>(), running = std::make_unique<QVDoubleArray>(),
         doubled = std::make_unique<QVDoubleArray>();
    for (quint32 r = 0; r < kHeldRows; ++r) {
        regions->appendString(QStringLiteral("R%1").arg(r % 3));
        towns->appendString(QString::number((r * 7) % 12));
        amounts->appendDouble(r % 6 == 4 ? std::numeric_limits<double>::quiet_NaN()
                                         : double(int(r * 13 % 17) - 5) + 0.25 * double(r % 4));
        running->appendDouble(std::numeric_limits<double>::quiet_NaN());
        doubled->appendDouble(std::numeric_limits<double>::quiet_NaN());
    }
    const QVColumnPtr region = heldRefreshColumn(*list, QVColumn::Text, std::move(regions));
    const QVColumnPtr town = heldRefreshColumn(*list, QVColumn::Text, std::move(towns));
    const QVColumnPtr amount = heldRefreshColumn(*list, QVColumn::Number, std::move(amounts));
    const QVColumnPtr sum = heldRefreshColumn(*list, QVColumn::Number, std::move(running));
    const QVColumnPtr twice = heldRefreshColumn(*list, QVColumn::Number, std::move(doubled));
    list->setRelationOfColumnAtIndex(formula("Previous()+" + refOf(amount)), visibleIndex(*list, sum));
    list->setRelationOfColumnAtIndex(formula(refOf(amount) + "*2"), visibleIndex(*list, twice));
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, visibleIndex(*list, region));
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, visibleIndex(*list, town));
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(*list, amount));
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, visibleIndex(*list, sum));
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalAverage, visibleIndex(*list, twice));
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by region and town"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(region->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(town->identifier(), -1, 2);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::RunningSum, 0);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 1);
    sort->adjustColumnsSortedNumber();
    list->setCurrentSort(sort);
    auto document = std::make_unique<QVListDocument>(list);
    document->updateTableView(true);
    document->undoManager().removeAllActions();
    return document;
}

// Everything the list shows, by column place (the two lists' identifiers
// differ): each column's type, total and sorted index, then every
// displayed row, its cells or its break line's values.
QString heldRefreshShown(const QVListDocument &doc)
{
    using DocumentFixtures::exactValueText;
    const QVList &list = doc.list();
    QStringList lines;
    for (const QVColumnPtr &column : list.columns()) {
        QStringList index;
        for (quint32 k = 0; k < column->index().numberOfItems(); ++k)
            index << QString::number(column->index().intAtLocation(k));
        lines << QString::number(column->type()) + QStringLiteral(" total ") +
                     exactValueText(column->total()) + QStringLiteral(" index ") +
                     index.join(QLatin1Char(','));
    }
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        QStringList cells;
        if (entry >= 0) {
            for (const QVColumnPtr &column : list.columns())
                cells << exactValueText(column->objectValueAtLocation(quint32(entry)));
        } else {
            const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)));
            cells << QStringLiteral("mask %1 level %2").arg(line->breakMask()).arg(line->breakLevel());
            for (const QVColumnPtr &column : list.columns())
                cells << exactValueText(line->breakValues().value(column->identifier()));
        }
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// What the window does over a long list: the step at once with its
// refresh held, then each part held worked out on another thread and
// installed.
void madeHeld(QVListDocument &doc, const std::function<void()> &step)
{
    doc.holdRefreshes(true);
    step();
    doc.holdRefreshes(false);
    while (doc.hasHeldRefresh()) {
        std::shared_ptr<QVListDocument::RefreshPlan> plan;
        std::unique_ptr<QThread> thread(QThread::create([&] { plan = doc.planHeldRefresh(); }));
        thread->start();
        thread->wait();
        ASSERT_NE(plan, nullptr);
        doc.applyRefreshPlan(*plan);
    }
}

void selectColumns(QVListDocument &doc, QList<int> columns)
{
    QVDocumentSelection selection;
    selection.columns = std::move(columns);
    doc.selectAndAnnounce(selection);
}

struct HeldStep
{
    const char *name;
    // The step made plainly, and as the window makes it over a long list.
    std::function<void(QVListDocument &)> plain;
    std::function<void(QVListDocument &)> held;
    // Whether holding it leaves work for another thread.
    bool holds = true;
};

void undoStep(QVListDocument &doc)
{
    doc.undoManager().undo();
}

void redoStep(QVListDocument &doc)
{
    doc.undoManager().redo();
}

} // namespace

TEST(HeldRefresh, AStepWhoseRefreshIsHeldLeavesWhatThePlainStepLeaves)
{
    Language english(QStringLiteral("English"));
    const std::unique_ptr<QVListDocument> plainDoc = heldRefreshDocument();
    const std::unique_ptr<QVListDocument> heldDoc = heldRefreshDocument();
    ASSERT_EQ(heldRefreshShown(*plainDoc), heldRefreshShown(*heldDoc));
    std::optional<QVClipboardContents> plainCut;
    std::optional<QVClipboardContents> heldCut;
    const HeldStep steps[] = {
        {"cut of the amounts and the towns",
         [&](QVListDocument &doc) {
             selectColumns(doc, {1, 2});
             plainCut = doc.cutCells();
         },
         [&](QVListDocument &doc) {
             selectColumns(doc, {1, 2});
             const std::shared_ptr<QVListDocument::CutPlan> plan = doc.planCutCells();
             heldCut = doc.applyCutPlan(std::move(*plan));
         }},
        {"cut undone", undoStep, undoStep},
        {"cut redone", redoStep, redoStep},
        {"paste back",
         [&](QVListDocument &doc) {
             selectColumns(doc, {1, 2});
             ASSERT_TRUE(plainCut);
             EXPECT_TRUE(doc.pasteCells(*plainCut));
         },
         [&](QVListDocument &doc) {
             selectColumns(doc, {1, 2});
             ASSERT_TRUE(heldCut);
             const std::shared_ptr<QVListDocument::PastePlan> plan = doc.planPasteCells(*heldCut);
             EXPECT_TRUE(doc.applyPastePlan(*plan));
         }},
        {"paste undone", undoStep, undoStep},
        {"paste redone", redoStep, redoStep},
        {"the sorted towns made numbers",
         [](QVListDocument &doc) { EXPECT_TRUE(doc.commitColumnType(1, QVColumn::Number)); },
         [](QVListDocument &doc) {
             const auto plan = doc.planColumnType(1, QVColumn::Number, nullptr);
             ASSERT_NE(plan, nullptr);
             EXPECT_TRUE(doc.applyColumnTypePlan(std::move(*plan)));
         }},
        {"the summed amounts made texts",
         [](QVListDocument &doc) { EXPECT_TRUE(doc.commitColumnType(2, QVColumn::Text)); },
         [](QVListDocument &doc) {
             const auto plan = doc.planColumnType(2, QVColumn::Text, nullptr);
             ASSERT_NE(plan, nullptr);
             EXPECT_TRUE(doc.applyColumnTypePlan(std::move(*plan)));
         }},
        {"amounts undone", undoStep, undoStep},
        {"towns undone", undoStep, undoStep},
        {"towns redone", redoStep, redoStep},
        {"amounts redone", redoStep, redoStep},
        {"amounts undone again", undoStep, undoStep},
    };
    for (const HeldStep &step : steps) {
        SCOPED_TRACE(step.name);
        step.plain(*plainDoc);
        bool held = false;
        madeHeld(*heldDoc, [&] {
            step.held(*heldDoc);
            held = heldDoc->hasHeldRefresh();
        });
        EXPECT_EQ(held, step.holds) << "the step leaves its refresh to another thread";
        EXPECT_EQ(heldRefreshShown(*heldDoc).toStdString(), heldRefreshShown(*plainDoc).toStdString());
        EXPECT_EQ(heldDoc->undoManager().undoActionName(), plainDoc->undoManager().undoActionName());
        EXPECT_EQ(heldDoc->undoManager().canRedo(), plainDoc->undoManager().canRedo());
    }
}
