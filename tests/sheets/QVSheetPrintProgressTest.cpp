// A long print of record sheets behind the progress sheet of the real
// window: the window goes on drawing, the sheet counts the pages printed of
// the pages to print, and its Cancel button, Escape and Ctrl+. stop the run
// half way, leaving no part of the PDF file and the file it would have
// replaced as it was.
#include "../graphics/GraphicsTestSupport.h"
#include "../graphics/PrintToFile.h"

#include "io/sheets/QVProgressSheet.h"
#include "model/QVList.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace GraphicsTest;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The grid's list over a sheet of a page a row, in a shown window.
struct LongPrint : CanvasOnDocument, PrintToFile
{
    explicit LongPrint(quint32 rows) : CanvasOnDocument(rows), PrintToFile(QStringLiteral("fiches.pdf"))
    {
        list().setCurrentSheet(pageARowSheet());
        document->mainWindow().resize(900, 600);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    }
    void print() { PrintToFile::print(*document); }
};

// Counts the paint events of the object it watches.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

enum class Stop
{
    Button,
    Escape,
    CtrlPeriod
};

void PrintTo(Stop stop, std::ostream *out)
{
    *out << (stop == Stop::Button ? "Button" : stop == Stop::Escape ? "Escape" : "CtrlPeriod");
}

class SheetPrintCancel : public testing::TestWithParam<Stop>
{
};

TEST(SheetPrintProgress, ALongPrintCountsItsPagesKeepsTheWindowDrawingAndPrintsEveryPage)
{
    LongPrint on(12);
    on.print();
    // The print goes on behind the sheet: the command has returned.
    ASSERT_FALSE(on.printed.has_value());
    const QPointer<QVProgressSheet> sheet = on.document->progressSheet();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isModal());
    const qint64 total = sheet->progress().total();
    ASSERT_GE(total, 10);
    // The window draws while the pages are printed.
    PaintCounter paints;
    on.document->mainWindow().installEventFilter(&paints);
    on.document->mainWindow().update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return on.printed.has_value() || paints.count > 0; }, 60000));
    EXPECT_FALSE(on.printed.has_value()) << "the window drew only once the print had ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || sheet->progress().completed() >= 2; }, 60000));
    ASSERT_FALSE(sheet.isNull());
    auto *counts = sheet->findChild<QLabel *>(QStringLiteral("counts"));
    ASSERT_NE(counts, nullptr);
    // The counts follow the pages printed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !sheet || (counts->text().endsWith(QStringLiteral(" sur %1").arg(total)) &&
                              !counts->text().startsWith(u'0'));
        },
        5000))
        << counts->text().toStdString();
    EXPECT_TRUE(counts->text().contains(QStringLiteral("pages imprimées"))) << counts->text().toStdString();
    // No file in the folder until every page is in.
    EXPECT_FALSE(QFile::exists(on.path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return on.printed.has_value(); }, 120000));
    EXPECT_TRUE(*on.printed);
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_EQ(on.pages(), int(total));
    EXPECT_EQ(on.entries(), QStringList{QStringLiteral("fiches.pdf")});
}

TEST_P(SheetPrintCancel, HalfWayLeavesNoFileAndTheOldOneWhole)
{
    // Over an old file with the button, a new one with every key.
    for (const bool existing : {false, true}) {
        if (existing && GetParam() != Stop::Button)
            continue;
        SCOPED_TRACE(existing ? "over an old file" : "new file");
        LongPrint on(12);
        const QByteArray old = "l'ancien fichier\n";
        if (existing) {
            QFile file(on.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        on.print();
        const QPointer<QVProgressSheet> sheet = on.document->progressSheet();
        ASSERT_FALSE(sheet.isNull());
        const qint64 total = sheet->progress().total();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return on.printed.has_value() || sheet->progress().completed() >= total / 2; }, 60000));
        ASSERT_FALSE(on.printed.has_value()) << "the print ended before half way";
        // Half the pages are in the hidden file beside the one asked for.
        EXPECT_EQ(on.entries().size(), existing ? 2 : 1) << on.entries().join(u',').toStdString();
        switch (GetParam()) {
        case Stop::Button:
            QTest::mouseClick(sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
            break;
        case Stop::Escape:
            QTest::keyClick(sheet.data(), Qt::Key_Escape);
            break;
        case Stop::CtrlPeriod:
            QTest::keyClick(sheet.data(), Qt::Key_Period, Qt::ControlModifier);
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return on.printed.has_value(); }, 30000));
        EXPECT_FALSE(*on.printed);
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
        if (existing) {
            EXPECT_EQ(on.entries(), QStringList{QStringLiteral("fiches.pdf")});
            EXPECT_EQ(fileBytes(on.path), old);
        } else {
            EXPECT_TRUE(on.entries().isEmpty()) << on.entries().join(u',').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SheetPrintCancel,
                         testing::Values(Stop::Button, Stop::Escape, Stop::CtrlPeriod),
                         [](const testing::TestParamInfo<Stop> &info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
