// Quick search over formula columns compiled by the document: a column
// whose formula reads the previous row or the row number, directly or
// through another formula column, holds values that follow the display
// order and is never searched; a formula of its own row is.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVSortPattern.h"

using namespace QVListFixtures;

namespace {

struct QuickCase
{
    const char *words;
    std::vector<qint32> cells; // the rows found in cells, and in lines
};

void PrintTo(const QuickCase &c, std::ostream *out)
{
    *out << '"' << c.words << '"';
}

class FormulaQuickSearch : public ::testing::TestWithParam<QuickCase>
{
};

TEST_P(FormulaQuickSearch, OrderDependentFormulasAreNotSearched)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(std::shared_ptr<QVList>(listWithRows(4).release()));
    QVList &list = doc.editableList();
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {5.0, 6.0, 7.0, 8.0});
    const QVColumnPtr running = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr number = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr twice = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr own = addColumn(list, QVColumn::Number, {});
    doc.updateTableView(true);
    doc.commitUseColumnRelation(visibleIndex(list, running), formula("Previous()+" + refOf(a))); // 5 11 18 26
    doc.commitUseColumnRelation(visibleIndex(list, number), formula(QStringLiteral("Row()")));   // 1 2 3 4
    doc.commitUseColumnRelation(visibleIndex(list, twice), formula(refOf(running) + "*2")); // 10 22 36 52
    doc.commitUseColumnRelation(visibleIndex(list, own), formula(refOf(a) + "*3"));         // 15 18 21 24
    ASSERT_EQ(running->objectValueAtLocation(1).toDouble(), 11.0);
    ASSERT_EQ(twice->objectValueAtLocation(3).toDouble(), 52.0);

    for (const quint32 flags :
         {QVRowPipelineOptions::kQuickSearchCells, QVRowPipelineOptions::kQuickSearchLines}) {
        doc.rowOptions().quickSearchWords =
            QVQuickSearchItem::itemsWithFilterString(QString::fromUtf8(GetParam().words));
        doc.rowOptions().quickSearchFlags = flags;
        doc.updateTableViewRows(true);
        EXPECT_EQ(toVector(list.currentRows()), GetParam().cells) << GetParam().words << " flags " << flags;
        // The list's own quick search asks the real formulas the same.
        QVQuickSearchItems words =
            QVQuickSearchItem::itemsWithFilterString(QString::fromUtf8(GetParam().words));
        QVIntegerArray rows = allRows(list);
        if (flags == QVRowPipelineOptions::kQuickSearchCells)
            list.quickSearchInCellsInRows(words, rows);
        else
            list.quickSearchInLinesInRows(words, rows);
        EXPECT_EQ(toVector(rows), GetParam().cells) << GetParam().words << " flags " << flags;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, FormulaQuickSearch,
    ::testing::Values(QuickCase{"11", {}},  // a running total
                      QuickCase{"26", {}},  // the last running total
                      QuickCase{"2", {}},   // a row number
                      QuickCase{"22", {}},  // a formula reading the running total
                      QuickCase{"6", {1}},  // a data cell
                      QuickCase{"18", {1}}, // a formula of its own row (not the running 18)
                      QuickCase{"21", {2}}),
    [](const ::testing::TestParamInfo<QuickCase> &info) { return "Word" + std::string(info.param.words); });

TEST(FormulaQuickSearch, CompiledFormulasAnswerTheirFlags)
{
    Language english(QStringLiteral("English"));
    QVList list;
    list.addRow(0);
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {1.0});
    const QVColumnPtr f = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr g = addColumn(list, QVColumn::Date, {});
    const struct
    {
        QString text;
        QVColumnPtr column;
        qint32 flags;
    } cases[] = {{"Previous()+" + refOf(a), f, QVColumnFormula::kReadsPreviousRow},
                 {QStringLiteral("Row()*2"), f, QVColumnFormula::kReadsRowNumber},
                 {QStringLiteral("Today()"), g, QVColumnFormula::kReadsToday},
                 {refOf(a) + "*2", f, 0},
                 {QString(), f, 0}};
    for (const auto &c : cases) {
        const QVRelationPtr relation = formula(c.text);
        relation->compileExpressionInColumn(list, c.column);
        EXPECT_EQ(relation->relationFlags(), c.flags) << c.text.toStdString();
    }
}

} // namespace

// The rows worked out ahead on another thread, then installed, are the
// rows the plain rebuilding gives, with the formulas that follow the
// display order computed over them, and the table with its rows sorted
// descending: the same words in cells and in lines, none, and a word that
// keeps nothing.
TEST(QuickSearchPlanned, RowsWorkedOutAheadAreThoseOfThePlainRebuilding)
{
    Language english(QStringLiteral("English"));
    const auto made = [] {
        auto doc = std::make_unique<QVListDocument>(std::shared_ptr<QVList>(listWithRows(6).release()));
        QVList &list = doc->editableList();
        const QVColumnPtr a = addColumn(list, QVColumn::Number, {5.0, 6.0, 7.0, 8.0, 6.0, 1.0});
        addColumn(list, QVColumn::Text, {"Lyon", "Dijon", "lyon", "", "Dijon", "Nantes"});
        const QVColumnPtr running = addColumn(list, QVColumn::Number, {});
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("Par montant"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(a->identifier(), 1, 1);
        sort->adjustColumnsSortedNumber();
        list.setCurrentSort(sort);
        doc->updateTableView(true);
        doc->commitUseColumnRelation(visibleIndex(list, running), formula("Previous()+" + refOf(a)));
        return doc;
    };
    const auto plain = made();
    const auto planned = made();
    const auto shown = [](QVListDocument &doc) {
        QStringList cells;
        const QVList &list = doc.list();
        for (quint32 r = 0; r < list.numberOfDisplayedRows(); ++r)
            for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
                cells << list.objectValueForColumnRow(*list.columnAtIndex(c), r).toString();
        return cells;
    };
    for (const char *words : {"dijon", "6", "", "lyon 7", "zzz"})
        for (const quint32 flags :
             {QVRowPipelineOptions::kQuickSearchCells, QVRowPipelineOptions::kQuickSearchLines}) {
            SCOPED_TRACE(std::string(words) + " flags " + std::to_string(flags));
            for (QVListDocument *doc : {plain.get(), planned.get()}) {
                doc->rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QString::fromUtf8(words));
                doc->rowOptions().quickSearchFlags = flags;
            }
            plain->updateTableViewRows(true);
            planned->updateTableViewRowsWithPlan(planned->planDisplayedRows(planned->rowOptions()), true);
            EXPECT_EQ(toVector(planned->list().currentRows()), toVector(plain->list().currentRows()));
            EXPECT_EQ(shown(*planned), shown(*plain));
        }
}
