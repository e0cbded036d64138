// Record-sheet pages over a real document window: the page's geometry from
// the sheet's print settings, the pages cut over the document's tables,
// each page's copies with their page tokens and list block, the pixels the
// one page painter puts, printing to PDF read back with poppler's tools,
// and the document's Print and Page Setup commands.
#include "../graphics/GraphicsTestSupport.h"

#include "designs/QVPrintOperation.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVPicture.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVSheet.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVSheetPage.h"
#include "sheets/QVSheetPrintOperation.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/sheets/QVPageSetupSheet.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace GraphicsTest;

namespace {

QVAttributedRun run(int length)
{
    QVAttributedRun r{.length = length};
    r.hasFont = true;
    r.font = QVFontValue{QStringLiteral("DejaVu Sans"), 14, 0};
    return r;
}

// "Page <index>/<count>" with the two page tokens.
std::shared_ptr<QVLabelText> pageText(const QRectF &bounds)
{
    auto text = std::make_shared<QVLabelText>();
    QVAttributedString contents;
    const auto piece = [&](const QString &s) {
        contents.string += s;
        contents.runs.append(run(int(s.size())));
    };
    const auto token = [&](quint32 code) {
        auto cell = std::make_shared<QVLabelTextFunctionAttachmentCell>();
        cell->setFunctionCode(code);
        cell->setTitle(QVLabelTextFunctions::sharedManager().functionName(code));
        contents.string += QChar::ObjectReplacementCharacter;
        QVAttributedRun r = run(1);
        r.hasAttachment = true;
        r.attachment.cell = cell;
        contents.runs.append(r);
    };
    piece(QStringLiteral("Feuille "));
    token(QVLabelTextFunctions::kPageIndex);
    piece(QStringLiteral(" sur "));
    token(QVLabelTextFunctions::kPageCount);
    text->setContents(contents);
    text->setBounds(bounds);
    return text;
}

const QRectF kRectangle(400, 760, 100, 40);

// A sheet of A4: a page text at the top, the list block, a red rectangle
// at the bottom, a green background and a frame picture.
QVSheetPtr makeSheet(const QRectF &block, double scaling = 1)
{
    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(QStringLiteral("Fiche d’essai"));
    QVPrintInfo info;
    info.setPaperSize(QVPrintInfo::a4Size());
    info.setOrientation(QVPrintInfo::Portrait);
    info.setScalingFactor(scaling);
    sheet->setSheetPrintInfo(&info);
    auto list = std::make_shared<QVLabelList>();
    list->setBounds(block);
    // Columns fitted to the block: one page per band.
    list->setListParameters(0x1212);
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->setBounds(kRectangle);
    rectangle->setFill(QVLabelGraphic::kFillColor);
    rectangle->setFillColor(Qt::red);
    rectangle->setStroke(QVLabelGraphic::kStrokeNone);
    rectangle->setShadow(0);
    sheet->setSheetGraphics(QVDesign::Graphics{pageText(QRectF(36, 12, 300, 40)), list, rectangle});
    sheet->setFill(QVDesign::kFillColor);
    sheet->setFillColor(QVColorAdditions::qvColorValueFromColor(QColor(200, 255, 200)));
    // A frame: a blue band 20 points wide along the left edge of the page.
    QImage frame(60, 84, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < 2; ++x)
            frame.setPixelColor(x, y, Qt::blue);
    sheet->setStroke(QVDesign::kStrokeFrameImage);
    sheet->setStrokeImage(QVariant::fromValue(QVPicture::valueFromImage(frame)));
    return sheet;
}

struct SheetOnDocument : CanvasOnDocument
{
    explicit SheetOnDocument(quint32 rows, const QRectF &block = QRectF(36, 60, 523, 300))
        : CanvasOnDocument(rows)
    {
        list().setCurrentSheet(makeSheet(block));
        list().setCurrentSheetDirty(false);
    }
    QVSheet &sheet() { return *list().currentSheet(); }
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the sheet's pages over the document to a PDF file; the pages
// printed.
int printToPdf(SheetOnDocument &on, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    QVPrintOperation::setUpPrinter(printer, on.sheet().sheetPrintInfo());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return QVSheetPrintOperation::printSheetPages(*on.document, on.sheet(), printer);
}

int pdfPages(const QString &path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(SheetPageGeometry, PageFromThePrintSettings)
{
    struct Row
    {
        double scaling;
        QSizeF page;
    };
    // 0 counts as 1; 2 halves the page; 0.5 doubles it.
    for (const Row &row :
         {Row{0, {595, 842}}, Row{1, {595, 842}}, Row{2, {297.5, 421}}, Row{0.5, {1190, 1684}}}) {
        SCOPED_TRACE(row.scaling);
        QVPrintInfo info;
        info.setPaperSize({595, 842});
        info.setScalingFactor(row.scaling);
        info.setMargins(10, 20, 30, 40);
        const QVSheetPageGeometry g = QVSheetPageGeometry::fromPrintInfo(info);
        EXPECT_EQ(g.pageSize, row.page);
        const double s = row.scaling > 0 ? row.scaling : 1;
        EXPECT_EQ(g.printableArea, QRectF(10 / s, 20 / s, 555 / s, 782 / s));
    }
    // Landscape turns the page.
    QVPrintInfo turned;
    turned.setPaperSize({595, 842});
    turned.setOrientation(QVPrintInfo::Landscape);
    EXPECT_EQ(QVSheetPageGeometry::fromPrintInfo(turned).pageSize, QSizeF(842, 595));
}

TEST(SheetPageGeometry, WholePointRectanglesRoundHalvesUp)
{
    QVPrintInfo info;
    info.setPaperSize({595.3, 841.9});
    info.setMargins(0, 0, 0, 0);
    EXPECT_EQ(info.paperRect(), QRectF(0, 0, 595, 842));
    info.setMargins(18.5, 36.4, 18.2, 36.5);
    // x 19, y 36, width 595.3 - 19 - 18.2 = 558.1 -> 558, height 841.9 -
    // 36 - 36.5 = 769.4 -> 769.
    EXPECT_EQ(info.pageRect(), QRectF(19, 36, 558, 769));
    EXPECT_EQ(QVPrintInfo::roundHalfUp(2.5), 3);
    EXPECT_EQ(QVPrintInfo::roundHalfUp(-0.5), 0);
    EXPECT_EQ(QVPrintInfo::roundHalfUp(2.49), 2);
}

TEST(SheetPages, PagesOfTheDocumentAndTheirCopies)
{
    SheetOnDocument on(60);
    const QVSheetPages pages(*on.document, on.sheet());
    ASSERT_GE(pages.pageNumber(), 2u);
    QVSheetPage page;
    for (quint32 index = 1; index <= pages.pageNumber(); ++index) {
        SCOPED_TRACE(index);
        pages.buildPage(page, on.canvas.get(), index);
        ASSERT_EQ(page.pageIndex(), index);
        ASSERT_EQ(page.graphics().size(), 3);
        // The block of the page is the copy of the sheet's, laid out for the
        // page's slice of the list.
        ASSERT_NE(page.listBlock(), nullptr);
        EXPECT_EQ(page.listBlock(), page.graphics()[1].get());
        EXPECT_EQ(page.listBlock()->layout().pageRect(), *pages.pagination().pageRect(index));
        EXPECT_EQ(page.listBlock()->numberOfRowsInTableView(),
                  pages.pagination().pageRect(index)->numberOfRows);
        const auto text = std::dynamic_pointer_cast<QVLabelText>(page.graphics()[0]);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->contents().string,
                  QStringLiteral("Feuille %1 sur %2").arg(index).arg(pages.pageNumber()));
    }
    // The sheet itself is untouched: its text keeps its tokens.
    const auto original = std::dynamic_pointer_cast<QVLabelText>((*on.sheet().sheetGraphics())[0]);
    EXPECT_TRUE(original->contents().string.contains(QChar::ObjectReplacementCharacter));
    // Outside the pages: a blank page.
    pages.buildPage(page, on.canvas.get(), pages.pageNumber() + 1);
    EXPECT_EQ(page.pageIndex(), 0u);
    EXPECT_TRUE(page.graphics().isEmpty());
    pages.buildPage(page, on.canvas.get(), 0);
    EXPECT_EQ(page.pageIndex(), 0u);
}

// The task token of a sheet prints the all-rows task as the list shows it,
// in the running language, whatever language stored its name; a saved
// task prints its own name.
TEST(SheetPages, TheTaskTokenPrintsTheAllRowsTaskInTheRunningLanguage)
{
    const struct
    {
        const char *folder;
        const char *stored;
        const char *printed;
    } cases[] = {
        {"Spanish", "Toutes les lignes", "Todas las filas"},
        {"German", "Toutes les lignes", "Alle Zeilen"},
        {"French", "Alle Zeilen", "Toutes les lignes"},
        {"Spanish", "Payés", "Payés"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.stored);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.folder));
        const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
        {
            SheetOnDocument on(12);
            on.list().currentTask()->setTaskName(QString::fromUtf8(c.stored));
            auto text = std::make_shared<QVLabelText>();
            QVAttributedString contents;
            auto cell = std::make_shared<QVLabelTextFunctionAttachmentCell>();
            cell->setFunctionCode(QVLabelTextFunctions::kTaskName);
            cell->setTitle(
                QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kTaskName));
            contents.string = QChar::ObjectReplacementCharacter;
            QVAttributedRun r = run(1);
            r.hasAttachment = true;
            r.attachment.cell = cell;
            contents.runs.append(r);
            text->setContents(contents);
            text->setBounds(QRectF(36, 12, 300, 40));
            on.sheet().setSheetGraphics(QVDesign::Graphics{text});
            const QVSheetPages pages(*on.document, on.sheet());
            QVSheetPage page;
            pages.buildPage(page, on.canvas.get(), 1);
            // The page's copy of the text, beside the list block it was given.
            std::shared_ptr<QVLabelText> printed;
            for (const QVLabelGraphicPtr &graphic : page.graphics())
                if (const auto copy = std::dynamic_pointer_cast<QVLabelText>(graphic))
                    printed = copy;
            ASSERT_TRUE(printed);
            EXPECT_EQ(printed->contents().string, QString::fromUtf8(c.printed));
        }
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
}

TEST(SheetPages, TheFirstBlockMetFrontToBackOrADefaultOne)
{
    SheetOnDocument on(20);
    // A block inside a group, in front of a second block.
    auto first = std::make_shared<QVLabelList>();
    first->setBounds(QRectF(40, 100, 200, 200));
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({first});
    auto second = std::make_shared<QVLabelList>();
    second->setBounds(QRectF(300, 100, 200, 200));
    const QList<QVLabelGraphicPtr> graphics{group, second};
    EXPECT_EQ(QVSheetPage::findListBlock(graphics), first);
    EXPECT_EQ(QVSheetPage::findListBlock({second, group}), second);
    EXPECT_EQ(QVSheetPage::findListBlock({}), nullptr);

    // A sheet without block gets one over the printable area, in front.
    on.sheet().setSheetGraphics(QVDesign::Graphics{});
    const QVSheetPages pages(*on.document, on.sheet());
    ASSERT_GE(pages.pageNumber(), 1u);
    QVSheetPage page;
    pages.buildPage(page, on.canvas.get(), 1);
    ASSERT_EQ(page.graphics().size(), 1);
    EXPECT_EQ(page.listBlock()->bounds(), pages.geometry().printableArea);
    EXPECT_EQ(page.listBlock()->listParameters(), 0x1202u);
}

TEST(SheetPagePainter, BackgroundFrameGraphicsRowsAndContour)
{
    SheetOnDocument on(60);
    const QVSheetPages pages(*on.document, on.sheet());
    QVSheetPage page;
    pages.buildPage(page, on.canvas.get(), 1);
    const QVSheetPageGeometry &g = pages.geometry();
    const auto paint = [&](bool contour) {
        QImage image(g.pageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        QVSheetPagePainter::drawPage(painter, on.sheet(), g, page, on.canvas.get(), {contour, Qt::magenta});
        painter.end();
        return image;
    };
    const QImage printed = paint(false);
    if (const QString dump = qEnvironmentVariable("QUIREL_SHEET_GALLERY"); !dump.isEmpty())
        paint(true).save(dump + QStringLiteral("/sheet-page.png"));
    // The background covers the paper.
    EXPECT_TRUE(colourIs(printed, 300, 600, QColor(200, 255, 200)));
    EXPECT_TRUE(colourIs(printed, 590, 5, QColor(200, 255, 200)));
    // The frame picture over the background, along the left edge.
    EXPECT_TRUE(colourIs(printed, 5, 400, Qt::blue, 40));
    // The graphics over both.
    EXPECT_TRUE(colourIs(printed, int(kRectangle.center().x()), int(kRectangle.center().y()), Qt::red));
    // The page's rows inside the block: its table frame holds ink other
    // than the background, and nothing of the table lies below the block.
    const QRectF table = page.listBlock()->tableFrame();
    ASSERT_FALSE(table.isEmpty());
    int ink = 0;
    for (int y = int(table.top()) + 2; y < int(table.bottom()) - 2; y += 2)
        for (int x = int(table.left()) + 2; x < int(table.right()) - 2; x += 2)
            if (printed.pixelColor(x, y).lightness() < 120)
                ++ink;
    EXPECT_GT(ink, 50);
    EXPECT_LE(table.bottom(), page.listBlock()->bounds().bottom() + 0.5);
    // The contour on screen only, around the printable area (the whole
    // page: a sheet prints without margins).
    EXPECT_FALSE(colourIs(printed, 300, 0, Qt::magenta, 40));
    const QImage screen = paint(true);
    EXPECT_TRUE(colourIs(screen, 300, 0, Qt::magenta, 40));
    // A blank page: white, nothing else.
    QVSheetPage blank;
    QImage empty(g.pageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&empty);
    QVSheetPagePainter::drawPage(painter, on.sheet(), g, blank, on.canvas.get());
    painter.end();
    EXPECT_TRUE(colourIs(empty, 300, 600, Qt::white));
}

namespace {

// A block height that gives the list exactly `count` pages.
double blockHeightForPages(SheetOnDocument &on, quint32 count)
{
    for (double height = 60; height < 800; height += 5) {
        auto block = QVSheetPage::findListBlock(QVSheetPage::graphicsOfSheet(on.sheet()));
        QRectF bounds = block->bounds();
        bounds.setHeight(height);
        block->setBounds(bounds);
        const quint32 pages = QVSheetPages(*on.document, on.sheet()).pageNumber();
        if (pages == count)
            return height;
        if (qEnvironmentVariableIsSet("QUIREL_DEBUG_PAGES"))
            qDebug() << height << pages;
    }
    return 0;
}

} // namespace

TEST(SheetPrinting, ThreePagesToPDFInOrder)
{
    SheetOnDocument on(40);
    ASSERT_GT(blockHeightForPages(on, 3), 0);
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QUIREL_KEEP_PDF"))
        dir.setAutoRemove(false);
    const QString path = dir.filePath(QStringLiteral("fiche.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    QVPrintOperation::setUpPrinter(printer, on.sheet().sheetPrintInfo());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_EQ(QVSheetPrintOperation::printSheetPages(*on.document, on.sheet(), printer), 3);
    ASSERT_EQ(pdfPages(path), 3);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QLatin1String("595 x 842 pts"))) << info.toStdString();
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QStringList pagesText = text.split(u'\f');
    ASSERT_GE(pagesText.size(), 3);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(pagesText[k - 1].contains(QStringLiteral("Feuille %1 sur 3").arg(k)));
    }
    // The first row of the list on page 1, the total row's on page 3.
    EXPECT_TRUE(pagesText[0].contains(QLatin1String("Martin")));

    // A page range prints only its pages.
    const QString second = dir.filePath(QStringLiteral("deux.pdf"));
    printer.setOutputFileName(second);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    EXPECT_EQ(QVSheetPrintOperation::printSheetPages(*on.document, on.sheet(), printer), 2);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {second, QStringLiteral("-")})
                    .contains(QLatin1String("Feuille 2 sur 3")));
}

// The list block shows a duration's data cell as the grid does: a format
// that shows long durations as days prints two days as "2,0 j".
TEST(SheetPrinting, TheListBlockShowsLongDurationsAsDays)
{
    SheetOnDocument on(10);
    QVListDocument &core = on.document->listDocument();
    ASSERT_TRUE(GridTest::useDaysDurationFormat(core, 3));
    const QVIntegerArray &rows = on.list().currentRows();
    quint32 row = 0;
    while (row < rows.numberOfItems() && rows.intAtLocation(row) < 0)
        ++row;
    ASSERT_TRUE(core.commitCellValue(row, 3, 172800.0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("durees.pdf"));
    ASSERT_GE(printToPdf(on, path), 1);
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("2,0 j"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2 0:00")));
}

// A cell holding a line break prints as the grid shows it: its words apart
// ("Moved from Ohio new address") in the list block's rows of one line,
// never "Ohionew".
TEST(SheetPrinting, ALineBreakInACellPrintsAsASpace)
{
    SheetOnDocument on(10);
    QVListDocument &core = on.document->listDocument();
    const QVIntegerArray &rows = on.list().currentRows();
    quint32 row = 0;
    while (row < rows.numberOfItems() && rows.intAtLocation(row) < 0)
        ++row;
    const quint32 comment = GridTest::Comment + 1;
    ASSERT_TRUE(core.commitCellValue(row, comment, QStringLiteral("Moved from Ohio\nnew")));
    ASSERT_TRUE(core.commitCellValue(row + 1, comment, QStringLiteral("Called\r\nback")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lignes.pdf"));
    ASSERT_GE(printToPdf(on, path), 1);
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Moved from Ohio new"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Called back"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ohionew")) || text.contains(QStringLiteral("Calledback")));
}

// The column titles print as text, as the cells do, over reliefs drawn as
// shadings: a page holds no picture per title, and its titles can be found.
TEST(SheetPrinting, ColumnTitlesPrintAsTextWithoutPictures)
{
    SheetOnDocument on(40);
    ASSERT_GT(blockHeightForPages(on, 3), 0);
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QUIREL_KEEP_PDF"))
        dir.setAutoRemove(false);
    const QString path = dir.filePath(QStringLiteral("titres.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    QVPrintOperation::setUpPrinter(printer, on.sheet().sheetPrintInfo());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_EQ(QVSheetPrintOperation::printSheetPages(*on.document, on.sheet(), printer), 3);
    const QStringList pagesText = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).split(u'\f');
    ASSERT_GE(pagesText.size(), 3);
    for (int k = 0; k < 3; ++k)
        for (const char *title : {"Nom", "Ville", "Référence", "Montant", "Quantité"})
            EXPECT_TRUE(pagesText[k].contains(QString::fromUtf8(title))) << "page " << k + 1 << " " << title;
    // The pictures: the sheet's frame on each page, the cells' own (check
    // boxes, scores), the reliefs' strips under the titles and the break
    // rows: each put into the file once however often it shows.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    QSet<QString> frames, strips;
    int stripUses = 0;
    for (const QString &line : images) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() <= 10 || fields[2] != QLatin1String("image"))
            continue;
        if (fields[3] == QLatin1String("60") && fields[4] == QLatin1String("84"))
            frames.insert(fields[10]);
        if (fields[3] == QLatin1String("1")) {
            strips.insert(fields[10]);
            ++stripUses;
        }
    }
    EXPECT_EQ(frames.size(), 1) << images.join(u'\n').toStdString();
    EXPECT_GE(stripUses, 30);
    EXPECT_LE(strips.size(), 4) << images.join(u'\n').toStdString();
    EXPECT_LT(QFileInfo(path).size() / 3, 40 * 1024) << QFileInfo(path).size();
}

TEST(SheetPrinting, PrintFromTheListAsksTheDialogUnlessAltIsHeld)
{
    SheetOnDocument on(40);
    ASSERT_GT(blockHeightForPages(on, 3), 0);
    QVScriptedSheetPresenter presenter;
    on.document->setSheetPresenter(&presenter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    QVPrintOperation::setPrinterDestination([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    });
    ASSERT_EQ(on.document->qvDisplayType(), 0u);

    // Alt held: printed at once, no dialog (the pages a slow machine does
    // not print at once follow behind the progress sheet).
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&alt);
    bool printed = false;
    on.document->printDocument([&](bool done) { printed = done; });
    QVKeyState::setCurrent(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed; }, 60000));
    EXPECT_TRUE(presenter.requests().isEmpty());
    EXPECT_EQ(pdfPages(path), 3);

    // Without Alt the dialog comes first; cancelling prints nothing.
    QFile::remove(path);
    presenter.answerSheet(QStringLiteral("QVPrintDialog"), QDialog::Rejected);
    printed = true;
    on.document->printDocument([&](bool done) { printed = done; });
    presenter.deliverAnswers();
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(presenter.requests().size(), 1);
    presenter.answerSheet(QStringLiteral("QVPrintDialog"), QDialog::Accepted);
    on.document->printDocument([&](bool done) { printed = done; });
    presenter.deliverAnswers();
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed; }, 60000));
    EXPECT_EQ(pdfPages(path), 3);
    QVPrintOperation::setPrinterDestination({});
    on.document->setSheetPresenter(nullptr);

    // The File menu holds Print, enabled over the list.
    QMenu *file = on.document->commands().menuNamed(QStringLiteral("menuFile"));
    ASSERT_NE(file, nullptr);
    auto *item = file->findChild<QVCommandAction *>(QStringLiteral("actionPrint"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(on.document->commands().validate(*item).enabled);
}

TEST(SheetPrinting, PageLayoutChangeIsUndoableAndMarksTheSheet)
{
    SheetOnDocument on(10);
    QVScriptedSheetPresenter presenter;
    on.document->setSheetPresenter(&presenter);
    presenter.answerSheet(QString::fromLatin1(QVPageSetupSheet::kObjectName), [](QDialog &dialog) {
        auto &setup = static_cast<QVPageSetupSheet &>(dialog);
        setup.orientationMenu()->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    bool accepted = false;
    on.document->runPageLayout([&](bool done) { accepted = done; });
    presenter.deliverAnswers();
    on.endEvent();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(on.sheet().sheetPrintInfo().orientation(), QVPrintInfo::Landscape);
    EXPECT_TRUE(on.list().isCurrentSheetDirty());
    EXPECT_NEAR(QVSheetPageGeometry::fromPrintInfo(on.sheet().sheetPrintInfo()).pageSize.width(),
                QVPrintInfo::a4Size().height(), 0.5);
    ASSERT_TRUE(on.undo().canUndo());
    on.undo().undo();
    EXPECT_EQ(on.sheet().sheetPrintInfo().orientation(), QVPrintInfo::Portrait);
    EXPECT_FALSE(on.list().isCurrentSheetDirty());
    on.undo().redo();
    EXPECT_EQ(on.sheet().sheetPrintInfo().orientation(), QVPrintInfo::Landscape);
    EXPECT_TRUE(on.list().isCurrentSheetDirty());
    on.document->setSheetPresenter(nullptr);
}

TEST(SheetPrinting, ListParametersAndPrintSettingsThroughASavedDocument)
{
    SheetOnDocument on(10);
    auto block = QVSheetPage::findListBlock(QVSheetPage::graphicsOfSheet(on.sheet()));
    block->setListParameters(0x0111);
    QVPrintInfo info = on.sheet().sheetPrintInfo();
    info.setOrientation(QVPrintInfo::Landscape);
    info.setScalingFactor(0.75);
    on.sheet().setSheetPrintInfo(&info);
    const QByteArray archive = archivedDataWithList(on.list());
    ASSERT_FALSE(archive.isEmpty());
    const std::shared_ptr<QVList> read = listWithArchivedData(archive);
    ASSERT_TRUE(read && read->currentSheet());
    const QVSheet &sheet = *read->currentSheet();
    const auto readBlock = QVSheetPage::findListBlock(QVSheetPage::graphicsOfSheet(sheet));
    ASSERT_TRUE(readBlock);
    EXPECT_EQ(readBlock->listParameters(), 0x0111u);
    EXPECT_EQ(readBlock->bounds(), block->bounds());
    EXPECT_EQ(sheet.sheetPrintInfo().orientation(), QVPrintInfo::Landscape);
    EXPECT_DOUBLE_EQ(sheet.sheetPrintInfo().scalingFactor(), 0.75);
}

// A document of the grid's list with the test sheet, written where
// QUIREL_SHEET_GALLERY says, to open in the program and print.
TEST(SheetPrinting, GalleryDocument)
{
    const QString folder = qEnvironmentVariable("QUIREL_SHEET_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SHEET_GALLERY names no folder";
    SheetOnDocument on(120);
    QFile file(folder + QStringLiteral("/Commandes.quirel"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archivedDataWithList(on.list()));
}
