// The list block as a graphic of a record sheet: what it answers, its
// archive inside a sheet that travels with the document, its drawing over
// the table it lays out, and its changes as steps of the document's undo.
#include "GraphicsTestSupport.h"

#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelListTableView.h"
#include "graphics/QVLabelRectangle.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVFormats.h"
#include "model/QVListArchive.h"
#include "model/QVSheet.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace GraphicsTest;

namespace {

// Exercises the list block alone and placed on a canvas over a document, covering its settings,
// archived bytes, painted pixels and undo steps, and ends with the built-in designs. The drawing
// and undo tests start from this helper, which adds the block to the canvas before loading its
// table view, because a block without a document gets no table view. Later changes in those tests
// don't call loadTableView() again, so they also show that the block refreshes its own layout. The
// last test reloads shared stores and puts their former contents back at its end.
std::shared_ptr<QVLabelList> placedBlock(CanvasOnDocument &on, const QRectF &bounds)
{
    auto block = on.canvas->add(std::make_shared<QVLabelList>());
    block->setBounds(bounds);
    block->loadTableView();
    return block;
}

} // namespace

TEST(QVLabelList, NewBlockAndWhatItAnswers)
{
    QVLabelList block;
    EXPECT_EQ(block.listParameters(), 0x1202u);
    EXPECT_EQ(block.stroke(), QVLabelGraphic::kStrokeNone);
    EXPECT_EQ(block.tableViewScaleFactor(), 1.0f);
    EXPECT_EQ(block.fill(), QVLabelGraphic::kFillColor);
    EXPECT_EQ(block.fillColor(), QColor(Qt::white));
    // A sheet always keeps its block, even unlocked; it lies flat on white.
    EXPECT_FALSE(block.isLocked());
    EXPECT_FALSE(block.canDelete());
    EXPECT_FALSE(block.isInvisible());
    EXPECT_FALSE(block.canFill());
    EXPECT_FALSE(block.canRotate());
    EXPECT_FALSE(block.canOpacify());
    EXPECT_TRUE(block.canStroke());
    EXPECT_TRUE(block.canShadow());
    EXPECT_TRUE(block.canVerticalAlign());
    EXPECT_TRUE(block.canHorizontalAlign());
    EXPECT_TRUE(block.hasListParameters());
    // Without a document there is nothing to show: the table frame is the
    // block itself.
    block.setBounds(QRectF(10, 20, 200, 100));
    block.loadTableView();
    EXPECT_EQ(block.layout().tableView(), nullptr);
    EXPECT_EQ(block.tableFrame(), QRectF(10, 20, 200, 100));
    EXPECT_EQ(block.bezierPath().boundingRect(), QRectF(10, 20, 200, 100));
    // A copy carries the scale over.
    block.setTableViewScaleFactor(0.5f);
    EXPECT_EQ(block.mutableCopyAs<QVLabelList>()->tableViewScaleFactor(), 0.5f);
}

TEST(QVLabelList, ArchiveWritesTheBaseKeysTheBlockUses)
{
    auto block = std::make_shared<QVLabelList>();
    auto rectangle = std::make_shared<QVLabelRectangle>();
    // Both archives are searched as raw bytes, so a key counts as present wherever its name
    // appears. The rectangle is the control: the same three keys must be missing from it.
    const QByteArray blockArchive = QVLabelGraphicsArchive::archivedDataWithGraphics({block});
    const QByteArray rectangleArchive = QVLabelGraphicsArchive::archivedDataWithGraphics({rectangle});
    for (const char *key :
         {"QVLabel_List_Parameters", "QVLabel_Vertical_Align", "QVLabel_Horizontal_Align"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(blockArchive.contains(key));
        EXPECT_FALSE(rectangleArchive.contains(key));
    }
    // No outline: no outline keys.
    EXPECT_FALSE(blockArchive.contains("QVLabel_Stroke_Width"));
    // This can't be satisfied by the keys checked above, since "QVLabel_List_Parameters" has an
    // underscore where the class name has none.
    EXPECT_TRUE(blockArchive.contains("QVLabelList"));
}

TEST(QVLabelList, TravelsInsideASheetWithTheDocument)
{
    CanvasOnDocument on;
    auto block = std::make_shared<QVLabelList>();
    // The half point in the origin must survive the archive. List parameters, stroke and scale
    // also differ from a new block's, so a value lost on the way would come back as the default
    // and fail below.
    block->setBounds(QRectF(36, 72.5, 520, 610));
    block->setListParameters(0x0111);
    block->setVerticalAlign(1);
    block->setHorizontalAlign(2);
    block->setStroke(QVLabelGraphic::kStrokeDash3);
    block->setStrokeColor(QColor(200, 30, 40));
    block->setStrokeWidth(1.5f);
    block->setShadow(1);
    block->setShadowOffset(4);
    block->setTableViewScaleFactor(0.75f);
    auto title = std::make_shared<QVLabelRectangle>();
    title->setBounds(QRectF(36, 20, 520, 40));

    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(QStringLiteral("Relevé"));
    // The title goes first and the block second; the checks below read them back at indexes 0 and
    // 1, so the order of the graphics is tested too.
    sheet->setSheetGraphics(QVDesign::Graphics{title, block});
    on.list().addSheet(sheet);

    // The whole list goes to bytes and back, so the sheet read here is a separate object. The
    // ASSERT lines that follow stop the test before a null pointer is dereferenced.
    const std::shared_ptr<QVList> read = listWithArchivedData(archivedDataWithList(on.list()));
    ASSERT_TRUE(read);
    const QVSheetPtr readSheet = read->sheetWithName(QStringLiteral("Relevé"));
    ASSERT_TRUE(readSheet);
    ASSERT_TRUE(readSheet->sheetGraphics());
    ASSERT_EQ(readSheet->sheetGraphics()->size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLabelRectangle>(readSheet->sheetGraphics()->at(0)));
    const auto back = std::dynamic_pointer_cast<QVLabelList>(readSheet->sheetGraphics()->at(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds(), block->bounds());
    EXPECT_EQ(back->listParameters(), 0x0111u);
    EXPECT_EQ(back->verticalAlign(), 1u);
    EXPECT_EQ(back->horizontalAlign(), 2u);
    EXPECT_EQ(back->stroke(), QVLabelGraphic::kStrokeDash3);
    EXPECT_EQ(back->strokeColor(), QColor(200, 30, 40));
    EXPECT_EQ(back->strokeLineWidth(), 1.5f);
    EXPECT_EQ(back->shadow(), 1u);
    EXPECT_EQ(back->shadowOffset(), 4.0f);
    EXPECT_EQ(back->fill(), QVLabelGraphic::kFillColor);
    // The scale is rebuilt from the document by each layout, not archived.
    EXPECT_EQ(back->tableViewScaleFactor(), 1.0f);

    // Written again, the same bytes.
    const QByteArray once = QVLabelGraphicsArchive::archivedDataWithGraphics({back});
    // The first bytes come from the block already read back, and are then read and written once
    // more. Any value that changed in a read and write cycle would make the two differ.
    const QByteArray twice =
        QVLabelGraphicsArchive::archivedDataWithGraphics(QVLabelGraphicsArchive::graphicsWithData(once));
    EXPECT_EQ(once, twice);
}

TEST(QVLabelList, DrawsItsOutlineOverTheTableItLaysOut)
{
    CanvasOnDocument on;
    const QRectF bounds(20, 15, 330, 240);
    auto block = placedBlock(on, bounds);
    block->setStroke(QVLabelGraphic::kStrokeSolid);
    block->setStrokeColor(QColor(220, 0, 0));
    block->setStrokeWidth(2);
    ASSERT_TRUE(block->layout().tableView());
    // At least three rows, so row 1, which is probed below, exists and is not the last.
    ASSERT_GT(block->numberOfRowsInTableView(), 2);

    // Drawn as printed (no canvas), and the table alone from the same layout.
    const QImage drawn = render(block, QSize(400, 300));
    // The reference image has the same size and a white ground, and gets only the layout's own
    // drawing, without the block's outline.
    QImage table(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    table.fill(Qt::white);
    {
        // The inner scope destroys the painter, which ends painting before the image's pixels are
        // read.
        QPainter painter(&table);
        block->layout().draw(painter);
    }
    const QRectF frame = block->tableFrame();
    const QPointF origin = block->layout().tableViewFrame().topLeft();
    const QVLabelListTableView &view = *block->layout().tableView();
    // The vertical grid line at the right of the first column, in a data row.
    const int lineX = int(origin.x() + view.rectOfColumn(0).right()) - 1;
    const int rowY = int(origin.y() + view.rectOfRow(1).center().y());
    EXPECT_TRUE(colourIs(drawn, lineX, rowY, *view.tableStyle().verticalLine, 0));
    // The title strip and a row drawn as the table draws them.
    const QRectF strip = block->layout().headerViewFrame();
    ASSERT_FALSE(strip.isEmpty());
    // Three probes inside the block: the title strip, the grid line, and a cell near its left
    // edge. They must match the reference exactly, so the outline may not disturb the inside.
    for (const QPoint probe : {QPoint(int(strip.left()) + 8, int(strip.center().y())), QPoint(lineX, rowY),
                               QPoint(int(origin.x()) + 4, rowY)})
        EXPECT_EQ(drawn.pixelColor(probe), table.pixelColor(probe)) << probe.x() << "," << probe.y();
    // The outline on the table frame's edges, drawn over the grid.
    EXPECT_TRUE(colourIs(drawn, int(frame.left()), int(frame.center().y()), QColor(220, 0, 0), 40));
    EXPECT_TRUE(colourIs(drawn, int(frame.center().x()), int(frame.top()), QColor(220, 0, 0), 40));
    // Nothing beyond the outline.
    EXPECT_TRUE(colourIs(drawn, int(frame.right()) + 4, int(frame.center().y()), Qt::white, 0));
    EXPECT_TRUE(colourIs(drawn, int(frame.center().x()), int(frame.bottom()) + 4, Qt::white, 0));
}

TEST(QVLabelList, ChangesAreUndoableStepsThatLayTheTableOutAgain)
{
    CanvasOnDocument on;
    auto block = placedBlock(on, QRectF(20, 20, 330, 240));
    // The header must be there at the start, or its absence after the change would prove nothing.
    ASSERT_TRUE(block->layout().headerView());
    const QRectF frame = block->tableFrame();

    // 0x1200 differs from the starting 0x1202 only in bit 0x0002, and clearing that bit takes the
    // header view away.
    block->changeListParameters(0x1200, true);
    on.endEvent();
    EXPECT_EQ(block->layout().headerView(), nullptr);
    EXPECT_TRUE(on.canvas->mDirty);
    ASSERT_TRUE(on.undo().canUndo());
    on.undo().undo();
    // Undo has to bring back the value, the header view built from it and the same table frame,
    // and also clear the canvas's dirty mark.
    EXPECT_EQ(block->listParameters(), 0x1202u);
    EXPECT_TRUE(block->layout().headerView());
    EXPECT_EQ(block->tableFrame(), frame);
    EXPECT_FALSE(on.canvas->mDirty);
    on.undo().redo();
    EXPECT_EQ(block->listParameters(), 0x1200u);
    EXPECT_EQ(block->layout().headerView(), nullptr);
    // Back to 0x1202 with its header, so that the frame saved at the start is still the right one
    // to compare with after the drag.
    on.undo().undo();

    // A mouse resize: the table follows the mouse, and the whole drag is
    // one step.
    on.undo().removeAllActions();
    // The two sizes set before the stop belong to one drag. A single undo must therefore go from
    // 250 x 150 straight to 330 x 240, without stopping at 200 x 120.
    block->startBoundsManipulation();
    block->setBounds(QRectF(20, 20, 200, 120));
    // Checked in mid-drag: the table frame has already shrunk, before the manipulation is stopped.
    EXPECT_LT(block->tableFrame().height(), frame.height());
    block->setBounds(QRectF(20, 20, 250, 150));
    block->stopBoundsManipulation();
    on.endEvent();
    EXPECT_EQ(block->bounds(), QRectF(20, 20, 250, 150));
    on.undo().undo();
    EXPECT_EQ(block->bounds(), QRectF(20, 20, 330, 240));
    EXPECT_EQ(block->tableFrame(), frame);
    // Nothing is left after one undo, which proves that the drag made one step and not two.
    EXPECT_FALSE(on.undo().canUndo());
}

TEST(QVLabelList, BuiltInDesignsLoadAndEverySheetHoldsAListBlock)
{
    // The bundle's files, as the built-in stores read them.
    auto &labels = QVBuiltInLabels::sharedManager();
    auto &sheets = QVBuiltInSheets::sharedManager();
    const QString labelsPath = labels.filePath(), sheetsPath = sheets.filePath();
    // Plain auto makes copies, even if designs() returns a reference, so the lists saved here keep
    // their entries when load() replaces those of the stores.
    const auto savedLabels = labels.designs();
    const auto savedSheets = sheets.designs();
    labels.load();
    sheets.load();
    EXPECT_EQ(QFileInfo(labels.filePath()).fileName(), QStringLiteral("QVLabel.plist"));
    EXPECT_FALSE(labels.isFileUnreadable());
    EXPECT_FALSE(sheets.isFileUnreadable());
    // At least three designs of each kind, so the loops below can't pass by having nothing to
    // check.
    ASSERT_GE(labels.designs().size(), 3u);
    ASSERT_GE(sheets.designs().size(), 3u);
    for (const QVLabelPtr &label : labels.designs()) {
        SCOPED_TRACE(label->designName().toStdString());
        EXPECT_FALSE(label->designID().isEmpty());
        ASSERT_TRUE(label->labelFormat());
        // A missing or non-numeric value converts to 0, so this checks that the entry is present
        // as well as positive.
        EXPECT_GT(label->labelFormat()->value(QString(QVFormats::kLabelSizeHKey)).toDouble(), 0);
        ASSERT_TRUE(label->designGraphics());
        EXPECT_FALSE(label->designGraphics()->isEmpty());
    }
    for (const QVSheetPtr &sheet : sheets.designs()) {
        SCOPED_TRACE(sheet->designName().toStdString());
        ASSERT_TRUE(sheet->sheetGraphics());
        // Graphics of other types are skipped by the cast. The count must end at exactly 1, so a
        // sheet with no list block fails just as one with two does.
        int blocks = 0;
        for (const QVCodingPtr &graphic : *sheet->sheetGraphics())
            if (const auto block = std::dynamic_pointer_cast<QVLabelList>(graphic)) {
                ++blocks;
                EXPECT_GT(block->bounds().width(), 300);
            }
        EXPECT_EQ(blocks, 1);
    }
    // The stores are shared by the whole process, so their paths and designs are put back for
    // whatever test runs next.
    labels.setFilePath(labelsPath);
    labels.setDesigns(savedLabels);
    sheets.setFilePath(sheetsPath);
    sheets.setDesigns(savedSheets);
}
