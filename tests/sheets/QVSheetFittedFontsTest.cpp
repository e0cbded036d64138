// A list block with its columns fitted to the block shrinks every text of
// the list by its scale factor, those of the break rows and the total of a
// score column too: checked on the cells the block lays out, on the sheet
// editor's and viewer's pixels and on the pixels of the printed PDF.
#include "SheetWindowFixture.h"

#include "designs/QVPrintOperation.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelListTableView.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleAttributes.h"
#include "sheets/QVSheetPrintOperation.h"
#include "table/QVTableColumn.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qreal kPixelsPerPoint = 3;

// The test list sorted by city with a subtotal and a running sum after
// every city, the score column summed; the break rows and the total take
// their columns' fonts.
std::unique_ptr<QVListDocument> scoresDocument()
{
    auto made = GridTest::makeDocument({.rows = 8, .cities = 2});
    QVList &list = made->editableList();
    const quint32 score =
        list.indexOfColumnWithIdentifier(LabelTest::columnNamed(list, QStringLiteral("Note")));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, score);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("Par ville"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(LabelTest::columnNamed(list, QStringLiteral("Ville")),
                                                       -1, 1);
    sort->setBreakMaskOfColumnAtIndex(3, 0);
    sort->adjustColumnsSortedNumber();
    list.setCurrentSort(sort);
    list.setCurrentStyleAttribute(QString(QVStyleAttributes::kSousTotalText), false);
    list.setCurrentStyleAttribute(QString(QVStyleAttributes::kTotalText), false);
    made->updateTableView(true);
    return made;
}

// A window over that list whose sheet holds a block of columns fitted to
// it: the whole list in a third of the block's width.
struct FittedSheetWindow : SheetTest::SheetWindow
{
    FittedSheetWindow() : SheetWindow(scoresDocument(), {fittedBlock()}) {}
    static QVLabelGraphicPtr fittedBlock()
    {
        auto block = std::make_shared<QVLabelList>();
        block->setBounds(QRectF(40, 60, 300, 500));
        block->setListParameters(0x1212);
        return block;
    }
};

// The special rows (subtotals, running sums, the total) of the block's
// table and its score column.
struct SpecialCells
{
    qint32 column = -1;
    QList<qint32> rows;
    QSet<int> kinds; // 1 subtotal, 2 running sum, 3 total
};

// A font's size, in pixels or points as it is given.
double sizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

SpecialCells specialCells(const QVLabelList &block)
{
    SpecialCells cells;
    const QVLabelListTableView *table = block.layout().tableView();
    if (!table || !table->dataSource())
        return cells;
    for (qint32 c = 0; c < table->numberOfColumns(); ++c)
        if (table->tableColumnAt(c)->title() == QLatin1String("Note"))
            cells.column = c;
    for (qint32 r = 0; r < table->numberOfRows(); ++r) {
        const QVTableRowInfo info = table->dataSource()->rowInfoOfTableView(*table, r);
        if (info.kind == QVTableRowInfo::TotalRow) {
            cells.rows.append(r);
            cells.kinds.insert(3);
        } else if (info.hasBreakLine && (info.breakMask == 1 || info.breakMask == 2)) {
            cells.rows.append(r);
            cells.kinds.insert(int(info.breakMask));
        }
    }
    return cells;
}

// The cell of the score column in a row, in the page's points.
QRectF cellOnPage(const QVLabelList &block, qint32 column, qint32 row)
{
    const QVLabelListTableView *table = block.layout().tableView();
    return table->frameOfCellAtColumnRow(column, row).translated(block.layout().tableViewFrame().topLeft());
}

// The first and last rows of pixels of a cell (the page's points mapped
// into the image by `toPixels`) that its text's ink reaches, from the
// cell's top; a line across the whole cell is no ink of its text.
QPair<int, int> inkRows(const QImage &image, const QTransform &toPixels, const QRectF &cell)
{
    const QRect pixels = toPixels.mapRect(cell).toAlignedRect().adjusted(2, 0, -2, 0);
    int top = -1, bottom = -1;
    for (int y = std::max(0, pixels.top()); y <= std::min(image.height() - 1, pixels.bottom()); ++y) {
        int dark = 0;
        for (int x = std::max(0, pixels.left()); x <= std::min(image.width() - 1, pixels.right()); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
        if (dark == 0 || dark > pixels.width() * 9 / 10)
            continue;
        if (top < 0)
            top = y - pixels.top();
        bottom = y - pixels.top();
    }
    return {top, bottom};
}

// In every special row the score column's value is written as high as
// the quantity column's (digits both, in the same font): not larger, cut
// at its cell's edges.
void expectTextsFitTheirCells(const QImage &image, const QTransform &toPixels, const QVLabelList &block)
{
    const SpecialCells cells = specialCells(block);
    ASSERT_GE(cells.column, 0);
    EXPECT_EQ(cells.kinds, (QSet<int>{1, 2, 3}));
    const QVLabelListTableView *table = block.layout().tableView();
    qint32 quantity = -1;
    for (qint32 c = 0; c < table->numberOfColumns(); ++c)
        if (table->tableColumnAt(c)->title() == QStringLiteral("Quantité"))
            quantity = c;
    ASSERT_GE(quantity, 0);
    if (const QString dump = qEnvironmentVariable("QUIREL_FITTED_DUMP"); !dump.isEmpty())
        image.save(dump + QStringLiteral("/fitted-%1.png").arg(image.width()));
    for (const qint32 row : cells.rows) {
        SCOPED_TRACE(row);
        const QPair<int, int> score = inkRows(image, toPixels, cellOnPage(block, cells.column, row));
        const QPair<int, int> digits = inkRows(image, toPixels, cellOnPage(block, quantity, row));
        ASSERT_GE(digits.first, 0);
        ASSERT_GE(score.first, 0);
        EXPECT_NEAR(score.first, digits.first, 2);
        EXPECT_NEAR(score.second, digits.second, 2);
    }
}

QImage paintCanvas(QVLabelGraphicView &view)
{
    const QSizeF page = view.labelSize();
    QImage image((page * kPixelsPerPoint).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(kPixelsPerPoint, kPixelsPerPoint);
    view.paintCanvas(painter, QRectF(QPointF(0, 0), page));
    return image;
}

} // namespace

TEST(SheetFittedFonts, TheScoreColumnsBreakRowsAndTotalTakeTheBlocksScale)
{
    FittedSheetWindow w;
    w.showViewer();
    const QVLabelList *block = w.viewer().page().listBlock();
    ASSERT_TRUE(block);
    const float scale = block->tableViewScaleFactor();
    ASSERT_GT(scale, 0.2f);
    ASSERT_LT(scale, 0.6f);
    const SpecialCells cells = specialCells(*block);
    ASSERT_GE(cells.column, 0);
    ASSERT_EQ(cells.kinds, (QSet<int>{1, 2, 3}));
    const QVLabelListTableView &table = *block->layout().tableView();
    // The data cell's font at the list's size times the scale, in every
    // special row: the size the other columns' values take there too.
    for (const qint32 row : cells.rows) {
        SCOPED_TRACE(row);
        const QVDataCellPtr cell = table.tableColumnAt(cells.column)->dataCellForRow(table, row);
        ASSERT_TRUE(cell);
        // (A size in pixels is rounded to whole pixels.)
        EXPECT_NEAR(sizeOf(cell->font()), 12 * scale, 0.5);
        for (qint32 c = 0; c < table.numberOfColumns(); ++c)
            EXPECT_EQ(sizeOf(table.tableColumnAt(c)->dataCellForRow(table, row)->font()),
                      sizeOf(cell->font()))
                << table.tableColumnAt(c)->title().toStdString();
    }
}

TEST(SheetFittedFonts, TheViewerAndTheEditorDrawThemInsideTheirRows)
{
    FittedSheetWindow w;
    w.showViewer();
    QVSheetViewerGraphicView &viewer = w.viewer();
    ASSERT_TRUE(viewer.page().listBlock());
    expectTextsFitTheirCells(paintCanvas(viewer), QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint),
                             *viewer.page().listBlock());

    w.showEditor();
    QVSheetEditorGraphicView &editor = w.canvas();
    std::shared_ptr<QVLabelList> block;
    for (const QVLabelGraphicPtr &graphic : w.controller().graphics())
        if (auto list = std::dynamic_pointer_cast<QVLabelList>(graphic))
            block = list;
    ASSERT_TRUE(block);
    expectTextsFitTheirCells(paintCanvas(editor), QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint),
                             *block);
}

TEST(SheetFittedFonts, ThePrintedPageDrawsThemInsideTheirRows)
{
    FittedSheetWindow w;
    w.showViewer();
    const QVLabelList *block = w.viewer().page().listBlock();
    ASSERT_TRUE(block);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    QVPrintOperation::setUpPrinter(printer, w.list().currentSheet()->sheetPrintInfo());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_EQ(QVSheetPrintOperation::printSheetPages(w.doc(), *w.list().currentSheet(), printer), 1);
    // The page as pixels, at 3 pixels a point.
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(72 * kPixelsPerPoint), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    ASSERT_NEAR(page.width(), 595 * kPixelsPerPoint, 3);
    expectTextsFitTheirCells(page, QTransform::fromScale(kPixelsPerPoint, kPixelsPerPoint), *block);
}
