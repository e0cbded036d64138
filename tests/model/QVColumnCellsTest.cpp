// Many cells of a column written at once, against the same values written
// one cell at a time: the same cells, to the last bit, and the same index,
// entry for entry and tie bit for tie bit, which is also the index a rebuild
// of the values makes; written again, the former cells and index come back.
// Text, number and date columns, a few rows (written one by one), some rows
// (merged into the index) and many (the index sorted again), with empty
// cells, equal values, cases and accents.
#include "model/QVColumn.h"
#include "model/QVColumnOrder.h"
#include "support/TestNames.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A cell as stored: the text, or the bits of the number or date.
QString storedCell(const QVColumn &column, quint32 row)
{
    if (column.type() == QVColumn::Text)
        return static_cast<const QVStringArray *>(column.contenu())->stringViewAtLocation(row).toString();
    double value = 0;
    std::memcpy(&value, column.contenu()->pointerToLocation(row), sizeof value);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QString::number(bits, 16);
}

struct State
{
    std::vector<QString> cells;
    QByteArray index;

    explicit State(const QVColumn &column)
    {
        for (quint32 r = 0; r < column.nombre(); ++r)
            cells.push_back(storedCell(column, r));
        index = column.index().integers();
    }
    bool operator==(const State &other) const = default;
};

// A value of the type: few distinct ones, so that many are equal; empty
// ones; texts that differ only by case or accent.
QVariant randomValue(quint32 type, std::mt19937 &random)
{
    const unsigned pick = random() % 10;
    if (type == QVColumn::Text) {
        static const QStringList texts{QString(),           QStringLiteral("a"),   QStringLiteral("A"),
                                       QStringLiteral("é"), QStringLiteral("É"),   QStringLiteral("ab"),
                                       QStringLiteral("b"), QStringLiteral("zz"),  QStringLiteral("Zz "),
                                       QStringLiteral("m")};
        return pick == 0 ? QVariant(QStringLiteral("t%1").arg(random() % 1000)) : QVariant(texts[int(pick)]);
    }
    if (type == QVColumn::Number) {
        if (pick == 0)
            return QVariant(std::nan(""));
        if (pick == 1)
            return QVariant(-0.0);
        return QVariant(double(int(random() % 40) - 20) / 4.0);
    }
    if (pick == 0)
        return QVariant(QVDateArray::nullDate());
    return QVariant(QDateTime(QDate(2020, 1, 1).addDays(int(random() % 60)), QTime(int(random() % 3), 0),
                              Qt::UTC));
}

std::shared_ptr<QVColumn> randomColumn(quint32 type, quint32 rows, std::mt19937 &random)
{
    auto column = QVColumn::columnOfDataType(type, 0);
    column->beginAppendingRows();
    for (quint32 r = 0; r < rows; ++r)
        column->addRow(randomValue(type, random));
    column->endAppendingRows();
    return column;
}

struct CellsCase
{
    quint32 type;
    quint32 rows;
    quint32 written; // 0: every row
    unsigned seed;
};

class ColumnCells : public ::testing::TestWithParam<CellsCase>
{
};

TEST_P(ColumnCells, WrittenAtOnceAsOneByOneAndBackAgain)
{
    const CellsCase c = GetParam();
    std::mt19937 random(c.seed);
    const std::shared_ptr<QVColumn> batch = randomColumn(c.type, c.rows, random);
    // The same cells in a second column, written one by one.
    const std::shared_ptr<QVColumn> single = QVColumn::columnOfDataType(c.type, 0);
    single->changeContenu(batch->contenu()->mutableCopy());
    ASSERT_EQ(State(*single), State(*batch));
    const State before(*batch);

    // Rows ascending without repeats, and a value for each.
    std::vector<quint32> rows;
    for (quint32 r = 0; r < c.rows; ++r)
        rows.push_back(r);
    if (c.written != 0) {
        std::shuffle(rows.begin(), rows.end(), random);
        rows.resize(c.written);
        std::sort(rows.begin(), rows.end());
    }
    std::vector<QVariant> values;
    for (size_t k = 0; k < rows.size(); ++k)
        values.push_back(randomValue(c.type, random));
    for (size_t k = 0; k < rows.size(); ++k)
        single->setObjectValueAtLocation(values[k], rows[k]);

    std::unique_ptr<QVContaining> written = batch->contentsOfValues(values);
    const std::unique_ptr<QVContaining> former = batch->valuesAtLocations(rows);
    // Worked out beside the column, which stays as it was.
    QVColumn::Cells prepared = batch->cellsWithValuesAtLocations(rows, *written);
    ASSERT_NE(prepared.contents, nullptr);
    EXPECT_EQ(State(*batch), before);

    batch->exchangeValuesAtLocations(rows, written, c.seed % 2 ? &prepared : nullptr);
    const State after(*batch);
    EXPECT_EQ(after, State(*single));
    EXPECT_TRUE(batch->isIndexConsistent());
    // What the cells held comes back, and a rebuild makes the same index.
    ASSERT_EQ(written->numberOfItems(), rows.size());
    const auto itemsOf = [&](const QVContaining &values) {
        const std::shared_ptr<QVColumn> holder = QVColumn::columnOfDataType(c.type, 0);
        holder->changeContenu(values.mutableCopy());
        return State(*holder).cells;
    };
    EXPECT_EQ(itemsOf(*written), itemsOf(*former));
    batch->sortContenu();
    EXPECT_EQ(State(*batch), after);

    // Written again, the former cells come back, index and all.
    batch->exchangeValuesAtLocations(rows, written);
    EXPECT_EQ(State(*batch), before);
    EXPECT_TRUE(batch->isIndexConsistent());
    batch->exchangeValuesAtLocations(rows, written);
    EXPECT_EQ(State(*batch), after);
}

std::vector<CellsCase> cellsCases()
{
    std::vector<CellsCase> cases;
    unsigned seed = 1;
    for (const quint32 type : {quint32(QVColumn::Text), quint32(QVColumn::Number), quint32(QVColumn::Date)}) {
        for (const auto &[rows, written] : std::vector<std::pair<quint32, quint32>>{
                 {1, 1}, {40, 3}, {40, 16}, {40, 17}, {40, 0}, {5000, 20}, {5000, 70}, {5000, 79}, {5000, 2500},
                 {5000, 0}}) {
            cases.push_back({type, rows, written, seed++});
            cases.push_back({type, rows, written, seed++});
        }
    }
    // A text column long enough that its new cells are made in slices side
    // by side.
    cases.push_back({quint32(QVColumn::Text), 140000, 2000, seed++});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Random, ColumnCells, ::testing::ValuesIn(cellsCases()),
                         TestNames::by<CellsCase>([](const CellsCase &c) -> std::string {
                             const char *type = c.type == QVColumn::Text     ? "text"
                                                : c.type == QVColumn::Number ? "number"
                                                                             : "date";
                             return std::string(type) + " " + std::to_string(c.written) + " of " +
                                    std::to_string(c.rows) + " seed " + std::to_string(c.seed);
                         }));

TEST(ColumnCellsRefusals, OtherKindsAndCountsChangeNothing)
{
    std::mt19937 random(3);
    const std::shared_ptr<QVColumn> column = randomColumn(QVColumn::Number, 100, random);
    const State before(*column);
    // Values of another kind, or not one a row.
    const std::vector<quint32> rows{1, 2, 3};
    QVStringArray texts;
    texts.appendString(u"x");
    EXPECT_EQ(column->cellsWithValuesAtLocations(rows, texts).contents, nullptr);
    std::unique_ptr<QVContaining> two = column->emptyValues(2);
    EXPECT_EQ(column->cellsWithValuesAtLocations(rows, *two).contents, nullptr);
    column->exchangeValuesAtLocations(rows, two);
    EXPECT_EQ(State(*column), before);
    // Whole cells of another count or kind are refused.
    QVColumn::Cells shorter{column->emptyValues(99), QVIntegerArray(99)};
    EXPECT_FALSE(column->exchangeCells(shorter));
    QVColumn::Cells strings{std::make_shared<QVStringArray>(100), QVIntegerArray(100)};
    EXPECT_FALSE(column->exchangeCells(strings));
    EXPECT_EQ(State(*column), before);
}

TEST(ColumnCellsEmpty, TheEmptyValueOfEachKind)
{
    auto texts = QVColumn::columnOfDataType(QVColumn::Text, 2);
    texts->setObjectValueAtLocation(QStringLiteral(" "), 1);
    EXPECT_TRUE(texts->isEmptyAtLocation(0));
    EXPECT_FALSE(texts->isEmptyAtLocation(1)) << "a blank is a text";
    auto numbers = QVColumn::columnOfDataType(QVColumn::Number, 2);
    numbers->setObjectValueAtLocation(0.0, 1);
    EXPECT_TRUE(numbers->isEmptyAtLocation(0));
    EXPECT_FALSE(numbers->isEmptyAtLocation(1)) << "0 is a number";
    auto dates = QVColumn::columnOfDataType(QVColumn::Date, 2);
    dates->setObjectValueAtLocation(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), 1);
    EXPECT_TRUE(dates->isEmptyAtLocation(0));
    EXPECT_FALSE(dates->isEmptyAtLocation(1));
    EXPECT_TRUE(dates->isEmptyAtLocation(2)) << "past the rows";
}

// A column whose index waits to be made (a formula's cells) takes many cells
// at once as well, its index then made whole.
TEST(ColumnCellsDeferred, AColumnWhoseIndexWaits)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Number, 300);
    column->beginAppendingRows();
    double *cells = column->mutableNumbersForBulkWrite();
    for (quint32 r = 0; r < 300; ++r)
        cells[r] = double((r * 37) % 11);
    column->endAppendingRowsDeferringIndex();
    ASSERT_TRUE(column->isIndexDeferred());
    std::vector<quint32> rows;
    for (quint32 r = 0; r < 300; r += 3)
        rows.push_back(r);
    std::unique_ptr<QVContaining> values = column->emptyValues(quint32(rows.size()));
    column->exchangeValuesAtLocations(rows, values);
    EXPECT_FALSE(column->isIndexDeferred());
    EXPECT_TRUE(column->isIndexConsistent());
    EXPECT_TRUE(column->isEmptyAtLocation(3));
    EXPECT_DOUBLE_EQ(values->objectValueAtLocation(1).toDouble(), double((3 * 37) % 11));
}

} // namespace

namespace {

// One value many times, read once, is the value read for each.
TEST(ColumnCellsValue, OneValueManyTimesAsEachReadAlone)
{
    const QVariant values[] = {QVariant(QStringLiteral("Élan")), QVariant(2.5), QVariant(),
                               QVariant(QDateTime(QDate(2020, 2, 29), QTime(13, 0), Qt::LocalTime))};
    for (const quint32 type : {quint32(QVColumn::Text), quint32(QVColumn::Number), quint32(QVColumn::Date)})
        for (const QVariant &value : values)
            for (const quint32 count : {0u, 1u, 7u}) {
                const std::shared_ptr<QVColumn> column = QVColumn::columnOfDataType(type, 0);
                const std::unique_ptr<QVContaining> once = column->contentsOfValue(value, count);
                const std::unique_ptr<QVContaining> each =
                    column->contentsOfValues(std::vector<QVariant>(count, value));
                const auto cells = [&](const QVContaining &contents) {
                    const std::shared_ptr<QVColumn> holder = QVColumn::columnOfDataType(type, 0);
                    holder->changeContenu(contents.mutableCopy());
                    return State(*holder).cells;
                };
                EXPECT_EQ(cells(*once), cells(*each)) << type << " " << count;
            }
}

} // namespace
