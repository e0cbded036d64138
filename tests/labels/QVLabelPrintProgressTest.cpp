// A long print of label pages from the label viewer behind the progress
// sheet of the real window: the sheet counts the pages printed of the
// pages to print, every page is printed when nothing stops it, and its
// Cancel button stops the run half way, leaving no part of the PDF file.
#include "LabelWindowFixture.h"
#include "../graphics/PrintToFile.h"

#include "io/sheets/QVProgressSheet.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace LabelTest;

namespace {

// The label viewer over `rows` rows, eight labels a page.
struct LongLabelPrint : LabelWindow, PrintToFile
{
    explicit LongLabelPrint(quint32 rows) : LabelWindow(rows), PrintToFile(QStringLiteral("étiquettes.pdf"))
    {
        list().currentLabel()->setLabelGraphics(QVDesign::Graphics{rectangle(QRectF(10, 10, 120, 40))});
        showViewer();
    }
    void print() { PrintToFile::print(doc()); }
};

} // namespace

TEST(LabelPrintProgress, ALongPrintCountsItsPagesAndPrintsEveryPage)
{
    LongLabelPrint w(80);
    const qint64 pages = w.viewer().pageNumber();
    ASSERT_EQ(pages, 10);
    w.print();
    ASSERT_FALSE(w.printed.has_value());
    const QPointer<QVProgressSheet> sheet = w.doc().progressSheet();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->progress().total(), pages);
    auto *counts = sheet->findChild<QLabel *>(QStringLiteral("counts"));
    ASSERT_NE(counts, nullptr);
    EXPECT_TRUE(counts->text().endsWith(QLatin1String("sur 10"))) << counts->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.printed.has_value(); }, 120000));
    EXPECT_TRUE(*w.printed);
    EXPECT_EQ(w.pages(), int(pages));
    EXPECT_EQ(w.entries(), QStringList{QStringLiteral("étiquettes.pdf")});
}

TEST(LabelPrintProgress, CancelledHalfWayLeavesNoFile)
{
    LongLabelPrint w(160);
    const qint64 pages = w.viewer().pageNumber();
    ASSERT_EQ(pages, 20);
    w.print();
    const QPointer<QVProgressSheet> sheet = w.doc().progressSheet();
    ASSERT_FALSE(sheet.isNull());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.printed.has_value() || sheet->progress().completed() >= pages / 2; }, 60000));
    ASSERT_FALSE(w.printed.has_value()) << "the print ended before half way";
    QTest::mouseClick(sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.printed.has_value(); }, 30000));
    EXPECT_FALSE(*w.printed);
    EXPECT_TRUE(w.entries().isEmpty()) << w.entries().join(u',').toStdString();
}
