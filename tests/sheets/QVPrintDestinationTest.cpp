// Where a print of the list over its sheet goes: with no printer, Print
// with Alt held (at once, no dialog) says so instead of doing nothing; the
// print dialog proposes a file in the document's folder, or in the folder
// printed to last, named after the document.
#include "SheetWindowFixture.h"

#include "designs/QVPrintOperation.h"
#include "platform/QVFileManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVKeyState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace SheetTest;

namespace {

// No printer installed, and nothing remembered of earlier prints, for the
// test's length.
struct NoPrinter
{
    NoPrinter()
    {
        QVPrintOperation::setInstalledPrinterForTesting(false);
        forget();
    }
    ~NoPrinter()
    {
        QVPrintOperation::setInstalledPrinterForTesting(std::nullopt);
        forget();
    }
    static void forget()
    {
        QVUserDefaults::removeObjectForKey(QLatin1String(QVPrintOperation::kOutputFolderKey));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVPrintOperation::kOutputToFileKey));
    }
};

} // namespace

TEST(PrintDestination, PrintingAtOnceWithoutAPrinterSaysSo)
{
    const NoPrinter none;
    SheetWindow w(20);
    QVScriptedSheetPresenter &presenter = w.opened->presenter;
    presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&alt);
    std::optional<bool> printed;
    w.doc().printDocument([&](bool done) { printed = done; });
    QVKeyState::setCurrent(nullptr);
    presenter.deliverAnswers();
    EXPECT_EQ(printed, std::optional<bool>(false));
    ASSERT_EQ(presenter.requests().size(), 1);
    EXPECT_EQ(presenter.requests().first().alert.messageText, QVLocalized::text("QVPrint_No_Printer_Title"));
}

TEST(PrintDestination, TheDialogProposesAFileInTheDocumentsFolderOrTheLastOne)
{
    const NoPrinter none;
    SheetWindow w(20);
    QVScriptedSheetPresenter &presenter = w.opened->presenter;
    QTemporaryDir documents, elsewhere, saved;
    // A documents folder that is there, whatever an earlier test left.
    QVFileManager::sharedManager().adjustAfterOpenDocumentInReturnCode(documents.path(), 1);
    const auto printThrough = [&](const std::function<void(QPrinter &)> &look) {
        presenter.answerSheet(QStringLiteral("QVPrintDialog"), [&look](QDialog &dialog) {
            look(*static_cast<QPrintDialog &>(dialog).printer());
            return int(QDialog::Accepted);
        });
        std::optional<bool> printed;
        w.doc().printDocument([&](bool done) { printed = done; });
        presenter.deliverAnswers();
        EXPECT_TRUE(QTest::qWaitFor([&] { return printed.has_value(); }, 60000));
        return printed.value_or(false);
    };

    // Untitled, never printed: the documents folder, the document's name.
    const QString printedTo = elsewhere.filePath(QStringLiteral("feuille.pdf"));
    EXPECT_TRUE(printThrough([&](QPrinter &printer) {
        EXPECT_EQ(QFileInfo(printer.outputFileName()).absolutePath(),
                  QFileInfo(documents.path()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(printer.outputFileName()).fileName(),
                  w.doc().displayName() + QStringLiteral(".pdf"));
        printer.setOutputFileName(printedTo);
    }));
    EXPECT_TRUE(QFileInfo(printedTo).size() > 0);

    // Again: the folder printed to last.
    EXPECT_TRUE(printThrough([&](QPrinter &printer) {
        EXPECT_EQ(QFileInfo(printer.outputFileName()).absolutePath(),
                  QFileInfo(elsewhere.path()).absoluteFilePath());
    }));

    // A document with a file: its folder and its name.
    w.opened->core().setFilePath(saved.filePath(QStringLiteral("Ventes.quirel")));
    EXPECT_TRUE(printThrough([&](QPrinter &printer) {
        EXPECT_EQ(printer.outputFileName(),
                  QDir(saved.path()).absoluteFilePath(QStringLiteral("Ventes.pdf")));
    }));
    EXPECT_TRUE(QFileInfo(saved.filePath(QStringLiteral("Ventes.pdf"))).size() > 0);
}
