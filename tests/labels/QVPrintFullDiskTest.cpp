// The window's Print command into a PDF file that cannot be written: a
// full disk (the program's test switch, and a file cut short by the system
// under the toolkit's own engine) and a read-only folder. The print ends
// with one alert telling the file and why, the PDF it would have replaced
// stays whole to the byte, and nothing is left beside it. Also the check
// that tells a whole PDF from one cut short.
#include "../graphics/GraphicsTestSupport.h"
#include "LabelWindowFixture.h"

#include "designs/QVPrintFile.h"
#include "platform/QVWrittenPdf.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace LabelTest;

namespace {

const QByteArray kOldPrint = "%PDF-1.4\nthe print of last week\n%%EOF\n";

// What the window prints: the label viewer's pages, or the list laid out
// over its record sheet.
enum class Printed
{
    Labels,
    List
};

// How the file cannot be written.
enum class Failure
{
    FullDisk, // the program's switch: the disk fills up half way
    CutShort, // the system refuses the engine's writes past 1,000 bytes
    ReadOnly, // no file can be made in the folder
};

struct PrintWindow : LabelWindow
{
    QTemporaryDir folder;
    QString path;

    explicit PrintWindow(Printed what) : LabelWindow(12), path(folder.filePath(QStringLiteral("clients.pdf")))
    {
        list().currentLabel()->setLabelGraphics(QVDesign::Graphics{rectangle(QRectF(10, 10, 120, 40))});
        list().setCurrentSheet(GraphicsTest::pageARowSheet());
        if (what == Printed::Labels)
            showViewer();
        // Each print runs whole within the command, so that a limit set
        // around the command covers the engine's every write.
        QVPrintOperation::setPrintAtOnceMs(600000);
    }
    ~PrintWindow() { QVPrintOperation::setPrintAtOnceMs(60); }

    // Fichier > Imprimer…: the labels print at once (Alt held, no
    // dialog); the list's print dialog is answered as the person sends the
    // pages to the file.
    void print(Printed what)
    {
        QVFixedKeyState keys;
        if (what == Printed::Labels) {
            keys.modifiers = Qt::AltModifier;
            QVPrintOperation::setPrinterDestination([this](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
            });
        } else {
            presenter().answerSheet(QStringLiteral("QVPrintDialog"), [this](QDialog &dialog) {
                QPrinter *printer = qobject_cast<QPrintDialog *>(&dialog)->printer();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
                return int(QDialog::Accepted);
            });
        }
        QVKeyState::setCurrent(&keys);
        QAction *item = DocumentTest::menuBarItemOfKeys(doc(), {"Fichier", "Document_Menu_Print"});
        EXPECT_NE(item, nullptr);
        EXPECT_TRUE(item && item->isEnabled());
        if (item && item->isEnabled())
            item->trigger();
        presenter().deliverAnswers();
        QVKeyState::setCurrent(nullptr);
        QVPrintOperation::setPrinterDestination({});
    }
};

QString reasonOf(Failure failure)
{
    switch (failure) {
    case Failure::FullDisk:
        return QVSaveFile::noSpaceReason();
    case Failure::CutShort:
        return QVLocalizedString(QStringLiteral("QVPrint_File_Cut_Short"));
    case Failure::ReadOnly:
        return FullDisk::readOnlyReason();
    }
    return {};
}

// A PDF of `pages` pages with some text, as the engine writes it.
QByteArray enginePdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Page %1 de la liste des clients").arg(page));
        painter.drawRect(QRectF(50, 50, 400, 200));
    }
    painter.end();
    return bytes;
}

} // namespace

TEST(PrintFullDisk, APrintIntoAFileThatCannotBeWrittenEndsWithOneAlertAndKeepsTheOldPdf)
{
    const struct
    {
        Printed what;
        Failure failure;
    } cases[] = {{Printed::Labels, Failure::FullDisk}, {Printed::Labels, Failure::CutShort},
                 {Printed::Labels, Failure::ReadOnly}, {Printed::List, Failure::FullDisk},
                 {Printed::List, Failure::CutShort},   {Printed::List, Failure::ReadOnly}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.what == Printed::Labels ? "labels" : "list") << ", failure " << int(c.failure));
        PrintWindow window(c.what);
        ASSERT_TRUE(FullDisk::put(window.path, kOldPrint));
        window.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = window.presenter().requests().size();
        const auto print = [&] { window.print(c.what); };
        switch (c.failure) {
        case Failure::FullDisk: {
            const SpaceLeft space(500);
            print();
            break;
        }
        case Failure::CutShort:
            // Nothing may be printed meanwhile: the test's output is a file.
            withFilesOfAtMost(1000, print);
            break;
        case Failure::ReadOnly: {
            const ReadOnlyFolder readOnly(window.folder.path());
            print();
            break;
        }
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window.settle();
                return !FullDisk::alertsSince(window.presenter(), from).isEmpty();
            },
            30000))
            << FullDisk::entriesOf(window.folder.path()).join(u' ').toStdString() << " "
            << FullDisk::bytesOf(window.path).size() << " requests "
            << window.presenter().requests().size() - from;
        // Time for a second alert, were there one.
        QTest::qWait(100);
        window.settle();
        FullDisk::expectOneAlertTelling(FullDisk::alertsSince(window.presenter(), from), window.path,
                                        reasonOf(c.failure),
                                        QVLocalizedString(QStringLiteral("QVPrint_Echec_Titre")));
        EXPECT_EQ(FullDisk::bytesOf(window.path), kOldPrint);
        EXPECT_EQ(FullDisk::entriesOf(window.folder.path()), QStringList{"clients.pdf"});
    }
}

// With room on the disk the same print replaces the old PDF with the new
// one, keeps its permissions, and shows no alert.
TEST(PrintFullDisk, WithRoomThePrintReplacesTheOldPdfAndSaysNothing)
{
    for (const Printed what : {Printed::Labels, Printed::List}) {
        SCOPED_TRACE(what == Printed::Labels ? "labels" : "list");
        PrintWindow window(what);
        ASSERT_TRUE(FullDisk::put(window.path, kOldPrint));
        const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                                              QFileDevice::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(window.path, kept));
        const qsizetype from = window.presenter().requests().size();
        window.print(what);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window.settle();
                return FullDisk::bytesOf(window.path) != kOldPrint &&
                       FullDisk::entriesOf(window.folder.path()).size() == 1;
            },
            30000));
        EXPECT_TRUE(FullDisk::alertsSince(window.presenter(), from).isEmpty());
        const QByteArray pdf = FullDisk::bytesOf(window.path);
        EXPECT_GT(pdf.size(), 1000) << "too small for the cut-short case";
        EXPECT_TRUE(QVWrittenPdf::isWhole(pdf));
        EXPECT_EQ(QFile::permissions(window.path), kept);
        EXPECT_EQ(FullDisk::entriesOf(window.folder.path()), QStringList{"clients.pdf"});
    }
}

// The engine's whole PDF passes; the same bytes cut short anywhere, or
// with a stretch lost in the middle, do not.
TEST(PrintFullDisk, AWrittenPdfIsWholeOnlyWithEveryByte)
{
    const QByteArray whole = enginePdf(3);
    ASSERT_TRUE(QVWrittenPdf::isWhole(whole));
    EXPECT_TRUE(QVWrittenPdf::isWhole(whole + "\n"));
    for (qsizetype cut = 0; cut < whole.size() - 1; cut += std::max<qsizetype>(1, cut / 7)) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(QVWrittenPdf::isWhole(whole.first(cut)));
    }
    // The last line lost but its line end (the end mark unfinished).
    EXPECT_FALSE(QVWrittenPdf::isWhole(whole.first(whole.size() - 3)));
    for (const qsizetype at : {qsizetype(20), whole.size() / 3, whole.size() / 2}) {
        SCOPED_TRACE(at);
        for (const qsizetype lost : {qsizetype(1), qsizetype(512), qsizetype(4096)}) {
            QByteArray holed = whole;
            holed.remove(at, std::min(lost, whole.size() / 4));
            EXPECT_FALSE(QVWrittenPdf::isWhole(holed));
        }
    }
    EXPECT_FALSE(QVWrittenPdf::isWhole(QByteArray()));
    EXPECT_FALSE(QVWrittenPdf::isWhole(kOldPrint + "startxref\n9\n%%EOF\n"));
}
