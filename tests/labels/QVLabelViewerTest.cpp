// The label viewer on the real window: its pages, its cells' pixels, its
// controls, and printing to PDF read back with poppler's tools.
#include "LabelWindowFixture.h"

#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "labels/QVGetPoseNumber.h"
#include "labels/QVLabelPrintOperation.h"
#include "model/QVColumn.h"
#include "table/QVTableView.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace LabelTest;

namespace {
// "Réf. <Référence>  p. <page>" in 14-point type.
std::shared_ptr<QVLabelText> referenceText(const QVList &list)
{
    // Two attachment cells stand in the text: one is tied to the list's own "Référence" column
    // through its identifier, the other to the page function, so what prints differs by row and by
    // page.
    auto text = std::make_shared<QVLabelText>();
    text->setBounds(QRectF(10, 10, 220, 40));
    auto column = std::make_shared<QVLabelTextAttachmentCell>();
    column->setColumnIdentifier(columnNamed(list, QStringLiteral("Référence")));
    column->setTitle(QStringLiteral("Référence"));
    auto page = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    page->setFunctionCode(QVLabelTextFunctions::kPageIndex);
    page->setTitle(QStringLiteral("Page"));
    QVAttributedString contents;
    // Each U+FFFC is the place of one attachment, so the order of the two marks must match the
    // order of the attachment runs below.
    contents.string = QStringLiteral("Réf. \uFFFC  p. \uFFFC");
    // Makes a run of the given length in the common font, without an attachment. The attachment is
    // added afterwards, so the two marks keep the same type as the words around them.
    const auto plain = [](int length) {
        QVAttributedRun run{.length = length};
        run.hasFont = true;
        run.font = QVFontValue{QStringLiteral("DejaVu Sans"), 14, 0};
        return run;
    };
    QVAttributedRun first = plain(1);
    first.hasAttachment = true;
    first.attachment.cell = column;
    QVAttributedRun second = plain(1);
    second.hasAttachment = true;
    second.attachment.cell = page;
    // The run lengths have to add up to the string's length: 5 for "Réf. ", 1 for the first mark,
    // 5 for "  p. " and 1 for the second, 12 in all. A change to the words needs the matching
    // change here.
    contents.runs = {plain(5), first, plain(5), second};
    text->setContents(contents);
    return text;
}

// Sets a text and a cream rectangle on the current label directly. The tests call it before they
// show the viewer or the editor, then look for the rectangle's colour in pixels and for the text
// in the PDF.
void giveDesign(LabelWindow &w)
{
    QVDesign::Graphics graphics;
    graphics.append(referenceText(w.list()));
    graphics.append(rectangle({0, 0, 250, 150}, QColor(255, 240, 200)));
    w.list().currentLabel()->setLabelGraphics(graphics);
}

} // namespace

TEST(QVLabelViewer, PagesOfTheList)
{
    LabelWindow w(20);
    giveDesign(w);
    w.showViewer();
    QVLabelViewerGraphicView &viewer = w.viewer();
    // 20 rows, 8 per page.
    EXPECT_EQ(viewer.pageNumber(), 3);
    EXPECT_EQ(viewer.pageIndex(), 1);
    EXPECT_EQ(viewer.labelViews().size(), 8);
    EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Page 1 sur 3"));
    EXPECT_FALSE(w.side().pagePreviousButton()->isEnabled());
    EXPECT_TRUE(w.side().pageNextButton()->isEnabled());
    // The button's action is called directly, twice, to go from page 1 to page 3. Page 3 holds the
    // 4 rows left after 8 + 8.
    w.side().labelViewerPageNextButtonAction();
    w.side().labelViewerPageNextButtonAction();
    EXPECT_EQ(viewer.pageIndex(), 3);
    EXPECT_EQ(viewer.labelViews().size(), 4); // the cells stop after the last row
    EXPECT_FALSE(w.side().pageNextButton()->isEnabled());
    // Page field values: beyond the count and 0.
    w.side().labelViewerGoToPage(99);
    // A page beyond the count is brought back to the last one, so 99 gives 3.
    EXPECT_EQ(viewer.pageIndex(), 3);
    w.side().labelViewerGoToPage(1);
    EXPECT_EQ(viewer.pageIndex(), 1);

    // Every row prints once, in the order shown, never a break row.
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    // The rows come from the document as stored row numbers in printing order. The first cell of
    // page 1 must therefore hold the number at location 0, which need not be row 0.
    EXPECT_EQ(rows.numberOfItems(), 20u);
    EXPECT_EQ(viewer.labelViews()[0].row, rows.intAtLocation(0));

    // Poses: each row twice from position 3 → 42 positions, 6 pages.
    w.side().setPoseNumberAndStart(2, 3);
    // 20 rows twice make 40 positions, and the start at 3 puts 2 empty ones before them: 42
    // positions over 8 per page need 6 pages.
    EXPECT_EQ(viewer.pageNumber(), 6);
    EXPECT_TRUE(w.side().isRepeatOn());
    EXPECT_TRUE(viewer.labelViews()[0].isEmpty());
    // Cells 0 and 1 are the skipped positions, so the first row fills cells 2 and 3.
    EXPECT_EQ(viewer.labelViews()[2].row, viewer.labelViews()[3].row);
    // A Ctrl-click on cell 1 of page 1 starts there.
    emit viewer.poseStartRequested(1);
    // The signal is emitted by hand, so this covers the answer to the request and not the mouse
    // handling. The start goes from 3 back to 1.
    EXPECT_EQ(viewer.poseStart(), 1u);
}

TEST(QVLabelViewer, NoRowNoPageAndNoPrint)
{
    // The 0 in the format leaves no room for a label on a page, so the 20 rows of the list still
    // make no page.
    LabelWindow w(20, pageFormat(QVFormats::kFormRectangle, 0, 4));
    w.showViewer();
    EXPECT_EQ(w.viewer().pageNumber(), 0);
    EXPECT_EQ(w.viewer().pageIndex(), 0);
    EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Aucune page"));
    EXPECT_FALSE(w.side().printButton()->isEnabled());
    // It starts as true so that the false read below can only come from the callback. The callback
    // must also have run before printDocument returns, since nothing waits for it here.
    bool printed = true;
    w.side().printDocument([&](bool done) { printed = done; });
    EXPECT_FALSE(printed);
}

TEST(QVLabelViewer, PixelsOfFilledAndEmptyCells)
{
    // Three rows on a page of 8 positions give filled and empty cells on the same page. The oval
    // form leaves corners of the frame outside the label, which the clipping check needs.
    LabelWindow w(3, pageFormat(QVFormats::kFormOval));
    giveDesign(w);
    w.showViewer();
    QVLabelViewerGraphicView &viewer = w.viewer();
    viewer.setBorderDraw(true);
    const QList<QVLabelViewerGraphicLabelView> cells = viewer.labelViews();
    ASSERT_EQ(cells.size(), 8);
    // QImage does not initialise its pixels, so the white read back below has to be painted by
    // paintCells. The cells' frames serve directly as pixel coordinates, without a scale.
    QImage image(QSize(595, 842), QImage::Format_ARGB32);
    QPainter painter(&image);
    QVLabelPageRenderer::paintCells(painter, viewer.pageSize(), cells, viewer.design(),
                                    {viewer.borderDraw(), Qt::red});
    // Painting is ended before the pixels are read.
    painter.end();
    const QColor cream(255, 240, 200);
    // A filled cell: the rectangle's colour inside the oval, white in its
    // corners, the contour at its top.
    const QRectF filled = cells[0].frame;
    // The sample lies 40 below the centre to stay clear of the text, whose bounds cover y 10 to 50
    // of the design.
    EXPECT_EQ(image.pixelColor(filled.center().toPoint() + QPoint(0, 40)), cream);
    // The rectangle also covers this corner of the design, so white instead of cream shows that
    // the shapes are clipped to the oval.
    EXPECT_EQ(image.pixel((filled.topLeft() + QPointF(4, 4)).toPoint()), qRgb(255, 255, 255));
    // The limits leave room for a contour blended with its surroundings. Red alone would prove
    // nothing, because white and cream both have 255 there; the low green is what tells the
    // contour from them (white has 255, cream 240).
    EXPECT_GT(image.pixelColor(QPoint(int(filled.center().x()), int(filled.top()))).red(), 200);
    EXPECT_LT(image.pixelColor(QPoint(int(filled.center().x()), int(filled.top()))).green(), 100);
    // An empty cell (rows 4 to 8): white, without contour.
    const QRectF empty = cells[5].frame;
    EXPECT_TRUE(cells[5].isEmpty());
    EXPECT_EQ(image.pixel(empty.center().toPoint()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(QPoint(int(empty.center().x()), int(empty.top()))), qRgb(255, 255, 255));
}

TEST(QVLabelViewer, ThreePagesPrintToPDFEachRowOnItsPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    LabelWindow w(20);
    giveDesign(w);
    w.showViewer();
    w.viewer().setBorderDraw(true); // on screen only
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    // The page shown is kept to compare after printing, which goes through three pages of the same
    // viewer.
    const qint64 shownPage = w.viewer().pageIndex();
    ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
    // Printing did not move the page controls.
    EXPECT_EQ(w.viewer().pageIndex(), shownPage);
    EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Page 1 sur 3"));

    // The count is asserted first, because the loop below reads pages 1 to 3 by number.
    ASSERT_EQ(pdfPages(path), 3);
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    const QVColumnPtr reference =
        w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Référence")));
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfText(path, page);
        for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
            // The location i is the place in printing order, and the array gives the stored row to
            // read the value from. The check needs values that are not empty and not part of one
            // another, or a page would seem to contain a row it does not have.
            const QString value = reference->objectValueAtLocation(quint32(rows.intAtLocation(i))).toString();
            // Integer division gives the page: i = 7 is on page 1, i = 8 on page 2 and i = 19 on
            // page 3. The comparison works both ways, so a row printed on a second page fails as
            // well as a missing one.
            const bool here = int(i / 8) + 1 == page;
            EXPECT_EQ(text.contains(value), here) << "row " << i << " page " << page << "\n"
                                                  << text.toStdString();
        }
        // The page function must print the number of the page being printed, not that of the page
        // on screen, which stays 1.
        EXPECT_TRUE(text.contains(QStringLiteral("p. %1").arg(page))) << text.toStdString();
    }
}

// A cell holding line breaks (LF, CR LF, CR) prints each of its lines on a
// line of its own on the label, its words never run together.
TEST(QVLabelViewer, ACellsLinesPrintEachOnItsOwnLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Three rows, one for each kind of line break; the row number is the index in the array of
    // breaks.
    LabelWindow w(3);
    const QVColumnPtr comment =
        w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Commentaire")));
    ASSERT_TRUE(comment);
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    for (quint32 row = 0; row < 3; ++row)
        comment->setObjectValueAtLocation(
            QStringLiteral("Moved from Ohio") + breaks[row] + QStringLiteral("new address"), row);
    // This design replaces the label's graphics with a single text that prints the column, so no
    // other words mix with the lines counted below.
    w.list().currentLabel()->setLabelGraphics(
        QVDesign::Graphics{fieldsText(w.list(), QStringLiteral("[Commentaire]"), QRectF(10, 10, 220, 60))});
    w.showViewer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
    QStringList lines;
    // Labels side by side come out on one line of the extracted text, with a gap between them.
    // Splitting at two spaces separates them, and trimming removes the odd space left over: a gap
    // of 5 spaces leaves one before the second piece.
    for (const QString &line : pdfText(path, 1).split(u'\n'))
        for (const QString &piece : line.split(QStringLiteral("  "), Qt::SkipEmptyParts))
            lines.append(piece.trimmed());
    // Whole pieces are compared, so "Moved from Ohionew address" would count for neither line.
    // Three labels give three of each.
    EXPECT_EQ(lines.count(QStringLiteral("Moved from Ohio")), 3) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("new address")), 3) << lines.join(u'|').toStdString();
}

// A gradient and a picture on every label: the gradient prints as one
// picture of its shading, which the file holds once as it does the picture,
// and the file stays near the size of the same labels filled plainly.
TEST(QVLabelViewer, GradientsAndARepeatedPicturePrintSmall)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Each call makes its own window, prints it to the given path and returns the number of pages.
    // A failed print is only an EXPECT here, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    const auto print = [](bool rich, const QString &path) {
        LabelWindow w(40);
        giveDesign(w);
        QVDesign::Graphics graphics = *w.list().currentLabel()->labelGraphics();
        // The rectangle is added in both variants, so the two files differ by its fill and the
        // picture alone.
        auto ground = rectangle({5, 60, 200, 80}, QColor(250, 240, 200));
        if (rich) {
            ground->setFill(QVLabelGraphic::kFillGradient);
            ground->setFillColor2(QColor(120, 160, 230));
            ground->setFillAngle(30);
            // The pixels vary in both directions: red reaches 238, green 178, and blue wraps at
            // 256, so x = 119, y = 89 gives 10591 & 0xFF = 95. The size of 120 by 90 is also how
            // this picture is recognised in the listing below.
            QImage picture(120, 90, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) & 0xFF));
            auto image = std::make_shared<QVLabelImage>();
            image->setImage(picture);
            image->setBounds(QRectF(150, 70, 40, 30));
            graphics.prepend(image);
        }
        graphics.append(ground);
        w.list().currentLabel()->setLabelGraphics(graphics);
        w.showViewer();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The printer is set up from the renderer and the document before any page is printed.
        QVLabelPrintOperation::configureLabelPrinter(printer, w.viewer().renderer(), w.viewer().document());
        EXPECT_TRUE(QVLabelPrintOperation::printLabelPages(w.viewer().renderer(), printer));
        return w.viewer().pageNumber();
    };
    QTemporaryDir dir;
    // With this variable set, the folder and its two PDF files remain after the test, to be opened
    // by hand.
    if (qEnvironmentVariableIsSet("QUIREL_KEEP_PDF"))
        dir.setAutoRemove(false);
    const QString rich = dir.filePath(QStringLiteral("rich.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    // 40 rows at 8 per page make 5 pages, with or without the picture.
    ASSERT_EQ(print(true, rich), 5);
    ASSERT_EQ(print(false, plain), 5);
    // One picture in the file, however many labels show it.
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), rich});
    process.waitForFinished(30000);
    // The first two lines of the listing are the column titles and a rule. If the tool gives no
    // output, the list is empty and the count of 40 below fails.
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QSet<QString> pictures;
    QHash<QString, int> uses;
    int shown = 0;
    for (const QString &line : lines) {
        // Runs of spaces are collapsed so that the columns can be taken by index: 2 is the type, 3
        // the width, 4 the height and 10 the object number. The size is checked before index 10 is
        // read, and soft masks, which have another type, are left out.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() <= 10 || fields[2] != QLatin1String("image"))
            continue;
        // An object drawn again is listed again under the same number, so this counts how often
        // each stored picture is shown.
        ++uses[fields[10]];
        if (fields[3] == QLatin1String("120") && fields[4] == QLatin1String("90")) {
            pictures.insert(fields[10]);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 40);
    // Together with the count above: 40 drawings that all refer to the same object.
    EXPECT_EQ(pictures.size(), 1) << lines.join(u'\n').toStdString();
    // The gradient and the shapes' shadows, alike on every label, are one
    // picture each, shown on every label.
    EXPECT_EQ(uses.size(), 4) << lines.join(u'\n').toStdString();
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        EXPECT_EQ(it.value(), 40) << "object " << it.key().toStdString();
    // No shading of its own on each label.
    QFile file(rich);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The raw file is searched for the key that a PDF shading dictionary carries.
    EXPECT_EQ(bytes.count("/ShadingType"), 0);
    const qint64 plainSize = QFileInfo(plain).size();
    // An empty or absent plain file would leave a limit of 40000 bytes that means nothing, so it
    // stops the test.
    ASSERT_GT(plainSize, 0);
    // The limit is half as much again plus a fixed allowance for the stored pictures: a plain file
    // of 100000 bytes allows less than 190000.
    EXPECT_LT(double(QFileInfo(rich).size()), 1.5 * double(plainSize) + 40000.0)
        << QFileInfo(rich).size() << " against " << plainSize;
}

TEST(QVLabelViewer, ThePoseSheet)
{
    QVGetPoseNumber sheet;
    sheet.setPoseNumber(3);
    // The start comes first, then the highest start allowed. The sheet keeps a start that is too
    // high and turns OK off instead of lowering it.
    sheet.setPoseStartPositionInPoseStartMax(9, 8);
    // Start 9 of 8: OK off until it is 8 or less.
    EXPECT_FALSE(sheet.isOkEnabled());
    // QSpinBox limits setValue to its range, so these steps also need fields that accept the
    // values set, including the 0 below.
    sheet.findChild<QSpinBox *>(QStringLiteral("mPoseStartTextField"))->setValue(8);
    EXPECT_TRUE(sheet.isOkEnabled());
    sheet.findChild<QSpinBox *>(QStringLiteral("mPoseNumberTextField"))->setValue(0);
    EXPECT_FALSE(sheet.isOkEnabled());
    // One label per page: the start is 1 and cannot change.
    QVGetPoseNumber single;
    // A pose number of 0 and a start of 0 are both read back as 1, so OK is on without any input.
    single.setPoseNumber(0);
    single.setPoseStartPositionInPoseStartMax(0, 1);
    EXPECT_EQ(single.poseNumber(), 1);
    EXPECT_EQ(single.poseStart(), 1);
    EXPECT_FALSE(single.findChild<QSpinBox *>(QStringLiteral("mPoseStartTextField"))->isEnabled());
    EXPECT_TRUE(single.isOkEnabled());
}

TEST(QVLabelViewer, TheRepeatButtonOpensThePoseSheet)
{
    LabelWindow w(20);
    w.showViewer();
    // The answer is registered under the sheet's class name before the action that opens it. The
    // function fills in the fields as a user would and returns the dialog's result.
    w.presenter().answerSheet(QStringLiteral("QVGetPoseNumber"), [](QDialog &dialog) {
        dialog.findChild<QSpinBox *>(QStringLiteral("mPoseNumberTextField"))->setValue(2);
        dialog.findChild<QSpinBox *>(QStringLiteral("mPoseStartTextField"))->setValue(3);
        return int(QDialog::Accepted);
    });
    w.side().labelViewerRepeatButtonAction();
    // The sheet is answered through the event loop, so the new pose number is waited for and not
    // read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.viewer().poseNumber() == 2; }));
    EXPECT_EQ(w.viewer().poseStart(), 3u);
    EXPECT_TRUE(w.side().repeatButton()->isChecked());
    // Cancelled: nothing changes, the button shows the poses.
    w.presenter().answerSheet(QStringLiteral("QVGetPoseNumber"), int(QDialog::Rejected));
    w.side().labelViewerRepeatButtonAction();
    // No change is expected, so there is no condition to wait for; a short fixed time lets a wrong
    // change show itself.
    QTest::qWait(50);
    EXPECT_EQ(w.viewer().poseNumber(), 2u);
    EXPECT_TRUE(w.side().repeatButton()->isChecked());
}

// Pictures of the real window in the label editor and viewer, for a person
// to look at: written only when QUIREL_GALLERY names a folder.
TEST(QVLabelViewer, Gallery)
{
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY is not set";
    LabelWindow w(20, pageFormat(QVFormats::kFormRounded14));
    giveDesign(w);
    w.doc().mainWindow().resize(1280, 820);
    w.showEditor(true);
    // Selecting the first shape, here the text, puts a selection in the picture of the editor.
    w.canvas().selectGraphic(w.controller().graphics().first());
    w.canvas().setBorderDraw(true);
    // The event loop runs for a moment so that layout and painting are done before the window is
    // grabbed.
    QTest::qWait(100);
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/label-editor.png"));
    w.showViewer();
    w.viewer().setBorderDraw(true);
    QTest::qWait(100);
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/label-viewer.png"));
}

TEST(QVLabelViewer, ADoubleClickOnALabelSelectsItsRowInTheList)
{
    // 60 rows at 8 per page make 8 pages, and the last one holds 4 rows.
    LabelWindow w(60);
    giveDesign(w);
    w.showViewer();
    QVLabelViewerGraphicView &viewer = w.viewer();
    // The last page: its rows lie far down the list.
    w.side().labelViewerGoToPage(viewer.pageNumber());
    ASSERT_FALSE(viewer.labelViews().isEmpty());
    const auto &cell = viewer.labelViews().last();
    ASSERT_FALSE(cell.isEmpty());
    // Cell frames are in page points, while a mouse event needs widget coordinates, so the view's
    // own transform is applied.
    const QPointF at = viewer.pointsToWidget().map(cell.frame.center());
    QTest::mouseDClick(&viewer, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    w.settle();

    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::List);
    // The displayed row of the label's stored row, selected whole.
    const QVIntegerArray &shown = w.list().currentRows();
    // The array leads from displayed to stored rows, so the displayed one is found by searching
    // for the stored number. It stays -1 if the row is not shown, and the assertion below then
    // stops the test.
    int displayed = -1;
    for (quint32 r = 0; r < shown.numberOfItems(); ++r)
        if (shown.intAtLocation(r) == cell.row)
            displayed = int(r);
    ASSERT_GE(displayed, 0);
    const QVDocumentSelection &selection = w.opened->core().selection();
    ASSERT_EQ(selection.cells.size(), 1);
    // The rectangle counts in cells: x is the first column, y the displayed row, the width the
    // number of grid columns and the height one row.
    EXPECT_EQ(selection.cells.first(), QRect(0, displayed, int(w.opened->core().numberOfGridColumns()), 1));
    // And scrolled into view.
    EXPECT_TRUE(w.doc().tableView().isRowVisible(displayed)) << displayed;
}
