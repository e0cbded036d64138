// Formulas reading their own previous row, and the operators the pass runs
// as loops of their own, over more rows than one block, across break rows
// and sorted display orders: the pass must store exactly what evaluating the
// tree row after row, each value stored before the next row, stores. The
// reference below does just that, for the whole range or from a row in the
// middle (whose previous row then holds an older value).
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "FormulaDocumentHelpers.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "support/TestNames.h"

#include <cstring>

using namespace QVListFixtures;

namespace {

constexpr quint32 kRows = 1300; // past two blocks of rows

std::vector<double> cells(const QVColumn &column)
{
    std::vector<double> values;
    for (quint32 r = 0; r < column.nombre(); ++r)
        values.push_back(column.objectValueAtLocation(r).toDouble());
    return values;
}

// The same bits, so that the kind of empty value and the sign of 0 count too.
bool sameCells(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void fill(QVColumn &column, double start)
{
    for (quint32 r = 0; r < column.nombre(); ++r)
        column.setObjectValueAtLocation(start - double(r % 13), r);
}

struct RunningCase
{
    const char *formula; // "A" stands for the data column, K for the sort key column
    qint32 sortOrder;    // 0: stored order
    quint32 breakMask;
};

class RunningFormulaTest : public ::testing::TestWithParam<RunningCase>
{
};

TEST_P(RunningFormulaTest, PassStoresWhatRowAfterRowEvaluationStores)
{
    const RunningCase c = GetParam();
    Language english(QStringLiteral("English"));
    QVListDocument doc(std::shared_ptr<QVList>(listWithRows(kRows).release()));
    QVList &list = doc.editableList();
    QVariantList a, k;
    for (quint32 r = 0; r < kRows; ++r) {
        a << (r % 11 == 3 ? QVariant(kEmpty) : QVariant(double(r % 17) - 4.5));
        k << double((r * 7) % 5);
    }
    const QVColumnPtr data = addColumn(list, QVColumn::Number, a);
    const QVColumnPtr key = addColumn(list, QVColumn::Number, k);
    const QVColumnPtr own = addColumn(list, QVColumn::Number, {});
    doc.updateTableView(true);
    if (c.sortOrder != 0) {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(key->identifier(), c.sortOrder, 1);
        sort->setBreakMaskOfColumnAtIndex(c.breakMask, 0);
        list.setCurrentSort(sort);
        doc.updateTableViewRows(true);
    }
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(QString::fromLatin1(c.formula)
                             .replace(QLatin1String("A"), refOf(data))
                             .replace(QLatin1String("K"), refOf(key)));
    doc.commitUseColumnRelation(list.indexOfColumnWithIdentifier(own->identifier()), relation);
    ASSERT_TRUE(relation->expression() && !relation->expression()->isError()) << c.formula;
    QVExpression &tree = *relation->expression();

    const QVListFormulaColumns view(list);
    const int handle = view.columnHandle(own.get());
    const qint32 shown = qint32(list.currentRows().numberOfItems());
    if (c.breakMask) {
        ASSERT_GT(shown, qint32(kRows));
    }
    struct Range
    {
        qint32 first, end;
    };
    for (const Range range : {Range{0, shown}, Range{shown / 2 - 1, shown}, Range{700, 1100}, Range{3, 9},
                              Range{0, 5}, Range{511, 513}}) {
        fill(*own, 1000.0);
        const qint32 number = evaluateRowByRow(list, tree, view, handle, *own, range.first, range.end);
        const std::vector<double> expected = cells(*own);

        fill(*own, 1000.0);
        QVRecomputation::evaluateRelationInRange(list, view, *relation, range.first, range.end);
        EXPECT_TRUE(sameCells(cells(*own), expected))
            << c.formula << " rows " << range.first << "-" << range.end;
        EXPECT_EQ(tree.evaluationRowNumber(), number) << c.formula;
        EXPECT_TRUE(own->isIndexConsistent()) << c.formula;

        // The cells hold their values up to one in the middle of the range:
        // the pass finds them unchanged, then stores from that row on.
        const qint32 middle = list.currentRows().intAtLocation(quint32((range.first + range.end) / 2));
        if (middle >= 0)
            own->setObjectValueAtLocation(12345.0, quint32(middle));
        QVRecomputation::evaluateRelationInRange(list, view, *relation, range.first, range.end);
        EXPECT_TRUE(sameCells(cells(*own), expected))
            << c.formula << " again, rows " << range.first << "-" << range.end;
        EXPECT_EQ(tree.evaluationRowNumber(), number) << c.formula;
        EXPECT_TRUE(own->isIndexConsistent()) << c.formula;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, RunningFormulaTest,
    ::testing::Values(RunningCase{"Previous()+A", 0, 0}, RunningCase{"Previous()+A", 1, 1},
                      RunningCase{"Previous()+A", -1, 1}, RunningCase{"A+Previous()", -1, 1},
                      RunningCase{"Previous()-A", 1, 1}, RunningCase{"A-Previous()", 1, 1},
                      RunningCase{"Previous()*A", 1, 0}, RunningCase{"Previous()+Row()*K", 1, 1},
                      RunningCase{"Previous()>A", -1, 1}, RunningCase{"Previous()/2+A", 1, 1},
                      RunningCase{"If(Previous()>20;A;Previous()+A)", 1, 1},
                      // Operators over two number operands, which the pass runs
                      // as one loop of its own: empties, 0 divisors, break rows.
                      RunningCase{"A*K", 1, 1}, RunningCase{"A+K", -1, 1}, RunningCase{"A-K", 1, 1},
                      RunningCase{"K-A", 0, 0}, RunningCase{"A/K", 1, 1}, RunningCase{"K/A", -1, 1},
                      RunningCase{"A*2", 1, 1}, RunningCase{"2-A", 0, 0}, RunningCase{"A+Row()", 1, 1}),
    TestNames::by<RunningCase>([](const RunningCase &c) -> std::string {
        return std::string(c.formula) + " order " + std::to_string(c.sortOrder) + " breaks " +
               std::to_string(c.breakMask);
    }));

} // namespace
