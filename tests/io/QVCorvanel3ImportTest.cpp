/*
 * Describes one list in memory, turns it into file bytes with writeCorvanel3 and checks what the
 * importer makes of them. The tests share listOfEveryKind, so a change to its rows, order or flags
 * moves the expected values of several tests at once. The formula support is static state of the
 * importer: the test that installs one puts an empty one back for the tests after it. The last
 * test goes through the general converter, which returns finished strings in displayed order.
 */
#include "io/QVCorvanel3Import.h"
#include "io/Corvanel3Writer.h"
#include "io/QVConvertFiles.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

using F = QVCorvanel3File;

namespace {

// A formula object of the tests: text and state, nothing compiled.
class FakeFormula : public QVColumnFormula
{
public:
    FakeFormula(QString text, qint32 state) : mText(std::move(text)), mState(state) {}
    qint32 relationType() const override { return mState; }
    QString formule() const override { return mText; }
    QVColumnFormulaPtr mutableCopyFormula() const override
    {
        return std::make_shared<FakeFormula>(mText, mState);
    }
    QString archiveClassName() const override { return QStringLiteral("FakeFormula"); }
    void encodeWithCoder(QVKeyedArchiver &) const override {}
    void initWithCoder(QVKeyedUnarchiver &) override {}

private:
    QString mText;
    qint32 mState;
};

Corvanel3Description listOfEveryKind()
{
    Corvanel3Description d;
    d.version = 0x21;
    d.rows = 3;
    // Two of the three rows are shown, last first: displayed row 0 is recorded row 2 and displayed
    // row 1 is recorded row 0. Row 1 stays recorded but out of sight.
    d.displayedRows = {2, 0};
    d.decimalSeparator = ',';
    d.thousandSeparator = '.';
    d.numberFlags = F::IntegerDigitZeroFlag | F::FractionDigitZeroFlag | F::LeadingMinusFlag;
    d.dateOrder = 1;
    d.dateFlags = F::FourDigitYearFlag | F::DayLeadingZeroFlag;
    d.dateSeparator = '/';
    Corvanel3Column name;
    name.title = "Nom\r";
    name.flags = F::UpperCaseFlag;
    // The byte 0x8E is é in Mac OS Roman, and the import must turn it into Unicode. The escape
    // ends its literal, as a hexadecimal digit after it would be read as part of it.
    name.texts = {"caf\x8E", "", "b"};
    Corvanel3Column amount;
    amount.title = "Montant\r";
    amount.fileType = 1;
    amount.decimals = 2;
    amount.alignment = 2;
    amount.total = 1;
    amount.width = 80;
    amount.numbers = {1.5, -2.25, 0};
    Corvanel3Column day;
    day.title = "Jour\r";
    day.fileType = 4;
    day.dates = {{2004, 2, 29}, {0, 0, 0}, {1999, 12, 31}};
    Corvanel3Column blank;
    blank.title = "Vide\r";
    blank.fileType = 1;
    // No values are stored for this column, yet the import must still give it three cells; the
    // test reads the last one as NaN.
    blank.hasValues = false;
    Corvanel3Column sum;
    sum.title = "Total\r";
    sum.fileType = 1;
    sum.formula = "C2+C4";
    sum.numbers = {1, 2, 3};
    d.columns = {name, amount, day, blank, sum};
    return d;
}

} // namespace

TEST(QVCorvanel3Import, BuildsTheListTheFileDescribes)
{
    QVError error;
    const auto list = QVCorvanel3Import::makeListFromCorvanel3(writeCorvanel3(listOfEveryKind()), &error);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isConsistent());
    EXPECT_EQ(list->numberOfRecordedRows(), 3u);
    ASSERT_EQ(list->numberOfVisibleColumns(), 5u);
    EXPECT_EQ(list->numberOfDisplayedRows(), 2u);
    EXPECT_EQ(list->currentRows().intAtLocation(0), 2);
    EXPECT_EQ(list->currentRows().intAtLocation(1), 0);

    const QStringList titles = {"Nom", "Montant", "Jour", "Vide", "Total"};
    const quint32 types[] = {QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Number,
                             QVColumn::Number};
    for (quint32 c = 0; c < 5; ++c) {
        // The titles were written with a closing carriage return, which must be gone here.
        EXPECT_EQ(list->titleOfColumnAtIndex(c), titles[c]);
        EXPECT_EQ(list->typeOfColumnAtIndex(c), types[c]);
        EXPECT_EQ(list->identifierOfColumnAtIndex(c), QVList::columnIdentifierWithNumber(c + 1));
        EXPECT_EQ(list->columnAtIndex(c)->nombre(), 3u);
    }
    EXPECT_EQ(list->widthOfColumnAtIndex(1), 80.f);
    EXPECT_EQ(list->alignmentOfColumnAtIndex(1), quint32(F::RightAlignment));
    EXPECT_EQ(list->headerAlignmentOfColumnAtIndex(1), quint32(F::CenterAlignment));
    EXPECT_EQ(list->totalTypeOfColumnAtIndex(1), quint32(F::SumTotal));

    const auto text = std::dynamic_pointer_cast<QVTextFormatter>(list->formatterOfColumnAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textFormat(), "%M");
    const auto number = std::dynamic_pointer_cast<QVNumberFormatter>(list->formatterOfColumnAtIndex(1));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->decimalSeparator(), ",");
    const auto date = std::dynamic_pointer_cast<QVDateFormatter>(list->formatterOfColumnAtIndex(2));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->dateFormat(), "%d/%m/%Y");

    const QVColumn &name = *list->columnAtIndex(0);
    // The upper-case flag lives in the formatter alone: the stored value keeps its small letters.
    EXPECT_EQ(name.objectValueAtLocation(0).toString(), QString::fromUtf8("café"));
    EXPECT_EQ(list->columnAtIndex(1)->objectValueAtLocation(1).toDouble(), -2.25);
    EXPECT_EQ(list->columnAtIndex(2)->objectValueAtLocation(0).toDate(), QDate(2004, 2, 29));
    // The row here is a displayed position: 1 leads to recorded row 0, whose amount is 1.5,
    // whereas objectValueAtLocation above takes recorded rows.
    EXPECT_EQ(list->stringForRowColumn(1, 1), number->stringForObjectValue(1.5));
    EXPECT_TRUE(std::isnan(list->columnAtIndex(3)->objectValueAtLocation(2).toDouble()));
    for (quint32 c = 0; c < 5; ++c)
        EXPECT_TRUE(list->columnAtIndex(c)->isIndexConsistent()) << c;
}

TEST(QVCorvanel3Import, FormulasAreRewrittenThroughTheFormulaSupport)
{
    const QByteArray data = writeCorvanel3(listOfEveryKind());
    {
        // Clears whatever support is installed, so the result does not depend on the order of the
        // tests: without one, the formula column is built with no relation.
        QVCorvanel3Import::setFormulaSupport({});
        const auto list = QVCorvanel3Import::makeListFromCorvanel3(data);
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->columnAtIndex(4)->relation());
    }
    QVCorvanel3Import::setFormulaSupport(
        {[](const QString &text, qint32 state) { return std::make_shared<FakeFormula>(text, state); }, {}});
    const auto list = QVCorvanel3Import::makeListFromCorvanel3(data);
    // The support is removed before the first ASSERT, because a failed ASSERT leaves the test at
    // once and would keep the fake one installed for later tests.
    QVCorvanel3Import::setFormulaSupport({});
    ASSERT_TRUE(list);
    const QVColumnFormulaPtr relation = list->columnAtIndex(4)->relation();
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->formule(), "[Rang 2]+[Rang 4]");
    EXPECT_EQ(relation->relationType(), QVColumnFormula::kImported);
    EXPECT_FALSE(list->columnAtIndex(1)->relation());
}

TEST(QVCorvanel3Import, UnreadableFilesGiveNoList)
{
    QByteArray data = writeCorvanel3(listOfEveryKind());
    // Half a file, two bytes and no bytes at all. The length 2 is given because the first byte is
    // zero and a plain C string would end there.
    for (const QByteArray &bad : {data.left(data.size() / 2), QByteArray("\x00\x30", 2), QByteArray()}) {
        QVError error;
        EXPECT_FALSE(QVCorvanel3Import::makeListFromCorvanel3(bad, &error));
        EXPECT_EQ(error.code(), QVError::UnarchiveError);
    }
}

TEST(QVCorvanel3Import, TheDispatcherGivesTheShownTexts)
{
    QVError error;
    const auto table =
        QVConvertFiles::makeTableFrom(writeCorvanel3(listOfEveryKind()), kQVCorvanel3Format, &error);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->titles, QStringList({"Nom", "Montant", "Jour", "Vide", "Total"}));
    ASSERT_EQ(table->rows.size(), 2);
    // Displayed row 0 is recorded row 2, so "b" comes first, and the upper-case flag of the column
    // shows it as "B".
    EXPECT_EQ(table->rows[0][0], "B");
    EXPECT_EQ(table->rows[1][0], QString::fromUtf8("CAFÉ"));
    EXPECT_EQ(table->rows[0][2], "31/12/1999");
}
