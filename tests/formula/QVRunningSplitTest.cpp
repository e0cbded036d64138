// A running formula over more displayed rows than a pass stores in one loop:
// the pass gathers the operand on several threads, carries the values along
// and stores them on several threads again. It must store exactly what
// evaluating the tree row after row stores, each value stored before the
// next row: with fractions (the order of the additions shows in the bits),
// empty amounts, negative zeros, infinities of both signs (a value that is
// no number, after which a sum starts again) and break rows; from the top,
// from a row whose previous row holds an older value or no number, and over
// a tail short enough for one loop.
#include "document/QVListDocument.h"

#include "FormulaDocumentHelpers.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "support/TestNames.h"
#include "values/QVDoubleArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr quint32 kSplitTestRows = quint32(QVRecomputation::kSplitRunningRows) * 2 + 500;

QVColumnPtr splitTestColumn(QVList &list, std::vector<double> values)
{
    QVList::ColumnRecord record;
    record.columnType = QVColumn::Number;
    EXPECT_TRUE(list.addColumnFromDictionary(record));
    auto cells = std::make_unique<QVDoubleArray>();
    for (const double value : values)
        cells->appendDouble(value);
    record.column->changeContenu(std::move(cells));
    return record.column;
}

std::vector<double> splitTestCells(const QVColumn &column)
{
    const auto *cells = dynamic_cast<const QVDoubleArray *>(column.contenu());
    return cells ? std::vector<double>(cells->constData(), cells->constData() + cells->numberOfItems())
                 : std::vector<double>();
}

// Every cell to the same value, without moving index entries one by one.
void splitTestFill(QVColumn &column, double value)
{
    column.beginAppendingRows();
    for (quint32 r = 0; r < column.nombre(); ++r)
        column.setObjectValueAtLocation(value, r);
    column.endAppendingRows();
}

class RunningSplitTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(RunningSplitTest, SplitPassStoresWhatRowAfterRowEvaluationStores)
{
    Language english(QStringLiteral("English"));
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    auto made = std::make_shared<QVList>();
    QVList &list = *made;
    list.setNumberOfRecordedRows(kSplitTestRows);
    QVIntegerArray all(kSplitTestRows);
    for (quint32 r = 0; r < kSplitTestRows; ++r)
        all.setIntAtLocation(qint32(r), r);
    list.setCurrentRows(all);
    list.setNumberOfDisplayedRows(kSplitTestRows);
    std::vector<double> a, k;
    for (quint32 r = 0; r < kSplitTestRows; ++r) {
        double value = double(r % 17) * 0.1 - 0.45;
        if (r % 97 == 5)
            value = std::numeric_limits<double>::quiet_NaN();
        else if (r % 89 == 7)
            value = -0.0;
        else if (r == 40000)
            value = kInfinity;
        else if (r == 90000)
            value = -kInfinity;
        a.push_back(value);
        k.push_back(double((r * 7919u) % 1013u));
    }
    const QVColumnPtr data = splitTestColumn(list, a);
    const QVColumnPtr key = splitTestColumn(list, k);
    const QVColumnPtr own = splitTestColumn(list, std::vector<double>(kSplitTestRows, 0.0));
    QVListDocument doc(made);
    doc.updateTableView(true);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by key"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(key->identifier(), 1, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    list.setCurrentSort(sort);
    doc.updateTableViewRows(true);
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(QString::fromLatin1(GetParam()).replace(QLatin1String("A"), refOf(data)));
    doc.commitUseColumnRelation(list.indexOfColumnWithIdentifier(own->identifier()), relation);
    ASSERT_TRUE(relation->expression() && !relation->expression()->isError()) << GetParam();
    QVExpression &tree = *relation->expression();

    const QVListFormulaColumns view(list);
    const int handle = view.columnHandle(own.get());
    const qint32 shown = qint32(list.currentRows().numberOfItems());
    ASSERT_GT(shown, qint32(kSplitTestRows)); // break rows among them
    // A pass starting at an empty amount after a negative zero must keep its
    // sign.
    qint32 empty = shown / 4;
    while (list.currentRows().intAtLocation(quint32(empty)) < 0 ||
           !std::isnan(a[std::size_t(list.currentRows().intAtLocation(quint32(empty)))]))
        ++empty;
    struct Range
    {
        qint32 first, end;
        double before; // what every cell but the first row's holds before the pass
    };
    // The first row's cell holds another value, so that the pass stores
    // from the first row on (it passes over cells that hold their values).
    const auto prepare = [&](const Range &range) {
        splitTestFill(*own, range.before);
        qint32 first = range.first;
        while (list.currentRows().intAtLocation(quint32(first)) < 0)
            ++first;
        own->setObjectValueAtLocation(7.0, quint32(list.currentRows().intAtLocation(quint32(first))));
    };
    for (const Range range : {Range{0, shown, 1000.0}, Range{shown / 3, shown, 1000.0},
                              Range{shown / 3, shown, std::numeric_limits<double>::quiet_NaN()},
                              Range{empty, shown, -0.0}, Range{shown - 2000, shown, -5.0}}) {
        prepare(range);
        own->beginAppendingRows();
        const qint32 number = evaluateRowByRow(list, tree, view, handle, *own, range.first, range.end);
        own->endAppendingRows();
        const std::vector<double> expected = splitTestCells(*own);

        prepare(range);
        QVRecomputation::evaluateRelationInRange(list, view, *relation, range.first, range.end);
        const std::vector<double> stored = splitTestCells(*own);
        ASSERT_EQ(stored.size(), expected.size());
        EXPECT_EQ(std::memcmp(stored.data(), expected.data(), stored.size() * sizeof(double)), 0)
            << GetParam() << " rows " << range.first << "-" << range.end;
        EXPECT_EQ(tree.evaluationRowNumber(), number) << GetParam();
        EXPECT_TRUE(own->isIndexConsistent()) << GetParam();
    }
}

// The sum runs the addition of its own; the other operators the general
// carrying.
INSTANTIATE_TEST_SUITE_P(
    Formulas, RunningSplitTest,
    ::testing::Values("Previous()+A", "A+Previous()", "Previous()-A", "A-Previous()", "Previous()*A"),
    TestNames::by<const char *>([](const char *c) -> std::string { return std::string(c); }));

} // namespace

// Past a few hundred thousand displayed rows the data rows above a row are
// counted in chunks side by side: the same count at any row, chunk
// boundaries included.
TEST(RunningSplitCount, DataRowsAboveCountsEveryDataRowOfALongList)
{
    constexpr quint32 kShown = (1u << 19) + 777;
    QVIntegerArray rows(kShown);
    for (quint32 p = 0; p < kShown; ++p)
        rows.setIntAtLocation(p % 26 == 25 || p % 65536 == 0 ? -qint32(1 + p / 26) : qint32(p), p);
    QVList list;
    list.setCurrentRows(rows);
    std::vector<qint32> above(kShown + 1, 0);
    for (quint32 p = 0; p < kShown; ++p)
        above[p + 1] = above[p] + (rows.intAtLocation(p) >= 0 ? 1 : 0);
    for (const qint64 row :
         {qint64(0), qint64(1), qint64(1 << 16), qint64(1 << 18) - 1, qint64(1 << 18), qint64(1 << 18) + 1,
          qint64(300001), qint64(1 << 19), qint64(kShown) - 1, qint64(kShown), qint64(kShown) + 5})
        EXPECT_EQ(QVRecomputation::dataRowsAbove(list, qint32(row)), above[std::min<qint64>(row, kShown)])
            << "row " << row;
}
