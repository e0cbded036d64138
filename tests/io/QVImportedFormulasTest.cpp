// Earlier-product lists with formulas, imported with the formula layer's
// support installed: formulas rewritten, compiled against the new list and
// computed over its displayed rows; a formula that does not compile keeps
// its text in the error state and its column the values of the file.
#include "formula/QVImportedFormulas.h"
#include "io/Corvanel3Writer.h"
#include "io/QVConvertFiles.h"
#include "io/QVCorvanel3Import.h"
#include "model/QVList.h"

#include <gtest/gtest.h>

namespace {

class QVImportedFormulasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVCorvanel3Import::setFormulaSupport(
            {&QVImportedFormulas::makeFormula, &QVImportedFormulas::compileFormulas});
    }
    void TearDown() override { QVCorvanel3Import::setFormulaSupport({}); }
};

Corvanel3Column numberColumn(const QByteArray &title, const QList<double> &numbers,
                             const QByteArray &formula = {})
{
    Corvanel3Column column;
    column.fileType = 1;
    column.title = title + '\r';
    column.numbers = numbers;
    column.formula = formula;
    return column;
}

// Twelve columns, three stored rows of which rows 2 and 0 are displayed.
// The stored values of the formula columns are what the earlier product
// last computed, deliberately wrong so that recomputing shows.
Corvanel3Description listWithFormulas()
{
    Corvanel3Description d;
    d.version = 0x21;
    d.rows = 3;
    d.displayedRows = {2, 0};
    for (int c = 1; c <= 12; ++c)
        d.columns.append(numberColumn("N" + QByteArray::number(c), {double(c), 10.0 * c, 100.0 * c}));
    d.columns[1] = numberColumn("Sum", {-1, -1, -1}, "C1+C12");        // reads 1 and 12
    d.columns[2] = numberColumn("Double", {-2, -2, -2}, "C4*2");       // reads a formula after it
    d.columns[3] = numberColumn("Next", {-3, -3, -3}, "C1+1");         //
    d.columns[4] = numberColumn("Broken", {7, 8, 9}, "C1+");           // does not compile
    d.columns[5] = numberColumn("Unknown", {4, 5, 6}, "C1+[Rang 99]"); // names no column
    Corvanel3Column text;
    text.title = "Copy\r";
    text.texts = {"a", "b", "c"};
    text.formula = "C8";
    d.columns[6] = text;
    Corvanel3Column source;
    source.title = "Source\r";
    source.texts = {"x", "y", "z"};
    d.columns[7] = source;
    return d;
}

double numberAt(const QVList &list, quint32 column, quint32 storedRow)
{
    return list.columnAtIndex(column)->objectValueAtLocation(storedRow).toDouble();
}

TEST_F(QVImportedFormulasTest, FormulasAreConvertedCompiledAndComputed)
{
    const auto list = QVCorvanel3Import::makeListFromCorvanel3(writeCorvanel3(listWithFormulas()));
    ASSERT_TRUE(list);

    struct Case
    {
        quint32 column;
        const char *text;
        qint32 state;
    };
    const Case cases[] = {
        {1, "[Rang 1]+[Rang 12]", QVColumnFormula::kCompiled},
        {2, "[Rang 4]*2", QVColumnFormula::kCompiled},
        {3, "[Rang 1]+1", QVColumnFormula::kCompiled},
        {4, "[Rang 1]+", QVColumnFormula::kCompileError},
        {5, "[Rang 1]+[Rang 99]", QVColumnFormula::kCompileError},
        {6, "[Rang 8]", QVColumnFormula::kCompiled},
    };
    for (const Case &c : cases) {
        const auto relation =
            std::dynamic_pointer_cast<QVRelation>(list->columnAtIndex(c.column)->relation());
        ASSERT_TRUE(relation) << c.column;
        EXPECT_EQ(relation->formule(), QString::fromLatin1(c.text)) << c.column;
        EXPECT_EQ(relation->type(), c.state) << c.column;
        ASSERT_TRUE(relation->expression()) << c.column;
        EXPECT_EQ(relation->expression()->isError(), c.state == QVColumnFormula::kCompileError) << c.column;
        EXPECT_EQ(relation->column(), list->columnAtIndex(c.column)) << c.column;
    }
    EXPECT_FALSE(list->columnAtIndex(0)->relation());

    // Displayed stored rows 2 and 0 are computed; row 1, not displayed,
    // keeps what the file stored.
    EXPECT_EQ(numberAt(*list, 1, 2), 100.0 + 1200.0);
    EXPECT_EQ(numberAt(*list, 1, 0), 1.0 + 12.0);
    EXPECT_EQ(numberAt(*list, 1, 1), -1.0);
    // A formula reading a formula column to its right sees that column's
    // new values.
    EXPECT_EQ(numberAt(*list, 3, 2), 101.0);
    EXPECT_EQ(numberAt(*list, 2, 2), 202.0);
    EXPECT_EQ(numberAt(*list, 2, 0), 4.0);
    EXPECT_EQ(list->columnAtIndex(6)->objectValueAtLocation(2).toString(), "z");
    EXPECT_EQ(list->columnAtIndex(6)->objectValueAtLocation(1).toString(), "b");

    // Formulas in error lose no data.
    for (quint32 r = 0; r < 3; ++r) {
        EXPECT_EQ(numberAt(*list, 4, r), 7.0 + r);
        EXPECT_EQ(numberAt(*list, 5, r), 4.0 + r);
    }
    for (quint32 c = 0; c < 12; ++c)
        EXPECT_TRUE(list->columnAtIndex(c)->isIndexConsistent()) << c;
    EXPECT_TRUE(list->isConsistent());
}

TEST_F(QVImportedFormulasTest, FormulasReadingEachOtherAreRefused)
{
    Corvanel3Description d;
    d.rows = 1;
    d.displayedRows = {0};
    d.columns = {numberColumn("A", {1}, "C2+1"), numberColumn("B", {2}, "C1+1")};
    const auto list = QVCorvanel3Import::makeListFromCorvanel3(writeCorvanel3(d));
    ASSERT_TRUE(list);
    int errors = 0;
    for (quint32 c = 0; c < 2; ++c)
        errors += list->columnAtIndex(c)->relation()->relationType() == QVColumnFormula::kCompileError;
    EXPECT_EQ(errors, 1);
}

TEST_F(QVImportedFormulasTest, TheDispatcherShowsComputedValues)
{
    const QByteArray data = writeCorvanel3(listWithFormulas());
    const auto table = QVConvertFiles::makeTableFrom(data, kQVCorvanel3Format);
    const auto list = QVCorvanel3Import::makeListFromCorvanel3(data);
    ASSERT_TRUE(table && list);
    ASSERT_EQ(table->rows.size(), 2);
    EXPECT_EQ(numberAt(*list, 1, 0), 13.0);
    EXPECT_EQ(table->rows[1][1], list->stringForRowColumn(1, 1));
    EXPECT_EQ(table->rows[1][6], "x");
}

} // namespace
