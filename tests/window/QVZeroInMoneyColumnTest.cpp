// A nought typed in the grid of a column whose money format writes its zero
// with a decimal comma ("0,00 €", as lists made in French hold it) shows as
// a nought of money, not as "000 €".
#include "EditingWindow.h"

#include "document/QVDocumentSelection.h"
#include "values/QVDateTestSupport.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace DocumentTest;
using EditingWindow = EditingTest::Window;

TEST(ZeroInMoneyColumn, ANoughtTypedInTheGridShowsAsANoughtOfMoney)
{
    const PinnedLocale locale{QLocale(QStringLiteral("fr_FR"))};
    const PinnedLanguage language(QStringLiteral("French"));
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    ASSERT_GE(row, 0);
    // The amount, first column of the main table, takes the money format.
    const quint32 amount = quint32(w.locked().numberOfColumns());
    auto money = std::make_shared<QVNumberFormatter>();
    money->setFormat(QStringLiteral("#,##0.00 €;0,00 €;-#,##0.00 €"));
    money->setDecimalSeparator(QStringLiteral(","));
    money->setThousandSeparator(QStringLiteral("\u202f"));
    QVDocumentSelection column;
    column.columns = {int(amount)};
    w.core().setSelection(column);
    ASSERT_TRUE(w.core().commitUseNumberFormat(money));

    // Typed in the amount's cell of a row as a person does: Enter, the
    // text, Return, then Escape to leave the next row's editor.
    const auto typeAmount = [&](int at, const QString &text) {
        w.editing().selectCell(w.main(), 0, at);
        w.key(Qt::Key_Enter);
        ASSERT_NE(w.field(), nullptr);
        w.typeText(text);
        w.key(Qt::Key_Return);
        w.key(Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    typeAmount(row, QStringLiteral("0"));
    EXPECT_EQ(w.value('M', 0, row).toDouble(), 0.0);
    EXPECT_EQ(w.core().gridCellText(amount, quint32(row)), QStringLiteral("0,00 €"));
    // Its neighbours show their amounts as before.
    typeAmount(row + 1, QStringLiteral("-1234,5"));
    EXPECT_EQ(w.core().gridCellText(amount, quint32(row + 1)), QStringLiteral("-1\u202f234,50 €"));
}
