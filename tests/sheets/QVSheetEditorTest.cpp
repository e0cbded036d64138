// The record-sheet editor and viewer in a real document window: the page
// from the print settings, the list block the editor adds and keeps, its
// contextual menu, function tokens, the inspector under the editor, the
// viewer's pages and controls, and the pixels of both views.
#include "SheetWindowFixture.h"

#include "../graphics/ListWithColumns.h"
#include "../window/ImportFixture.h"
#include "appearance/QVPersonalBackImages.h"
#include "controls/QVFontPanel.h"
#include "controls/QVPopupButtonArrow.h"
#include "controls/QVSplitView.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVDesignMenu.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVGraphicViewInspectorGraphic.h"
#include "designs/QVInspectorColorButton.h"
#include "designs/QVPrintOperation.h"
#include "designs/QVSliderAngle.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVDocumentFiles.h"
#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextTokenCell.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVLabelTextViewChooser.h"
#include "graphics/QVPicture.h"
#include "labels/QVGraphicViewInspectorLabelProperties.h"
#include "model/QVSheet.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVDocumentSheet.h"
#include "sheets/QVGraphicViewInspectorSheetProperties.h"
#include "sheets/QVSheetEditorGraphicView.h"
#include "sheets/QVSheetViewerGraphicView.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontManager.h"
#include "values/gui/QVImageCache.h"
#include "values/gui/QVMenuAdditions.h"
#include "window/QVDocumentCommands.h"
#include "window/sheets/QVPageSetupSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace SheetTest;

namespace {

// Opens document windows on a known list and design, drives the sheet editor, the viewer and the
// inspector by mouse, keys, menus or direct calls, and reads back graphics, undo steps, stored
// settings or pixels. A few tests do the same in the label editor, for the parts the two share.
// The usual path is to show the editor, select a graphic through the canvas, and load the
// inspector's facette for that selection, since the facette shows whatever is selected. Tests that
// count steps empty the undo stack after this preparation and then undo one step at a time.
// Formats, beeper and interface language belong to the whole program, so a test that changes them
// puts them back.
struct CountingBeeper : QVBeeper
{
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Routes the program's beeps to a counter while it lives. Tests declare it before their window, so
// it outlives the window. The address of its member is registered, so the object must not be
// copied or moved meanwhile.
struct BeeperScope
{
    CountingBeeper beeper;
    BeeperScope() { QVBeeper::setCurrent(&beeper); }
    ~BeeperScope() { QVBeeper::setCurrent(nullptr); }
};

// Builds a list block that isn't yet in a design. Its options are packed into one number that the
// tests compare whole: choosing a menu item turns 0x1011 into 0x1012, for example.
std::shared_ptr<QVLabelList> block(const QRectF &bounds, quint32 parameters = 0x1212)
{
    auto b = std::make_shared<QVLabelList>();
    b->setBounds(bounds);
    b->setListParameters(parameters);
    return b;
}

} // namespace

TEST(SheetEditor, PageFromThePrintSettings)
{
    struct Case
    {
        double scaling;
        QSizeF page;
    };
    // The design's page is the A4 paper divided by the scale: at 2 the width is 595.2756 / 2 =
    // 297.6378, at 0.5 it is 1190.5512. A scale of 0 counts as 1.
    const Case cases[] = {{0, {595.2756, 841.8898}},
                          {1, {595.2756, 841.8898}},
                          {2, {297.6378, 420.9449}},
                          {0.5, {1190.5512, 1683.7796}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scaling);
        // No graphics are given, so the page size comes from the print settings alone.
        SheetWindow w(5, {}, a4(c.scaling));
        w.showEditor();
        const double s = c.scaling == 0 ? 1 : c.scaling;
        EXPECT_NEAR(w.canvas().labelSize().width(), c.page.width(), 0.01);
        EXPECT_NEAR(w.canvas().labelSize().height(), c.page.height(), 0.01);
        EXPECT_EQ(w.canvas().bounds().topLeft(), QPointF(0, 0));
        // A sheet prints on the whole paper: its printable area is the page.
        EXPECT_EQ(w.canvas().labelBounds(), w.canvas().bounds());
        (void)s;
        // The sheet shown is at least an A4 page, else twice the page.
        const QSizeF sheet = w.canvas().contentSize();
        // At scale 2, twice the page is 2 × 297.6378 = 595.2756, exactly the A4 width. At scale 1
        // it is 1190.5512, so twice the page wins.
        EXPECT_NEAR(sheet.width(), std::max(2 * c.page.width(), 595.2756), 0.01);
        EXPECT_NEAR(sheet.height(), std::max(2 * c.page.height(), 841.8898), 0.01);
    }
    // A 10 × 10 cm page still shows an A4 sheet.
    QVPrintInfo small = a4();
    small.setPaperSize(QSizeF(283.46, 283.46));
    SheetWindow w(5, {}, small);
    w.showEditor();
    // 283.46 points are 10 cm. Twice that is 566.92, less than A4 in both directions, so the A4
    // size is used for width and height alike.
    EXPECT_NEAR(w.canvas().contentSize().width(), 595.2756, 0.01);
    EXPECT_NEAR(w.canvas().contentSize().height(), 841.8898, 0.01);
}

TEST(SheetEditor, ADesignWithoutBlockGetsOneUnchangedWithoutUndo)
{
    SheetWindow w(10, {LabelTest::rectangle(QRectF(50, 50, 80, 40))});
    w.showEditor();
    // The design was given just a rectangle, so this block is the one the editor added by itself.
    const std::shared_ptr<QVLabelList> added = w.canvas().listGraphic();
    ASSERT_TRUE(added);
    EXPECT_EQ(w.controller().graphics().first(), added);
    // The added block starts out as large as the printable area, and it stands first among the
    // graphics.
    EXPECT_EQ(added->bounds(), w.canvas().labelBounds());
    // Nothing the user did: leaving the editor asks nothing.
    EXPECT_FALSE(w.list().isCurrentSheetDirty());
    EXPECT_FALSE(w.undo().canUndo());
    // Leaving the editor stores the block in the design.
    w.doc().qvSetDisplayType(QVDisplayType::List);
    w.settle();
    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::List);
    // No question about saving came up, because adding the block had not marked the design as
    // changed.
    EXPECT_TRUE(w.opened->presenter.requests().isEmpty());
    // The block is looked for in the stored design and not in the editor, so this shows that
    // leaving the editor wrote it there without a changed mark.
    EXPECT_TRUE(QVSheetPage::findListBlock(QVSheetPage::graphicsOfSheet(*w.list().currentSheet())));

    // A block inside a group is found: nothing is added.
    auto group = std::make_shared<QVLabelGroup>();
    // The list block is nested one level down, where a search among the top-level graphics alone
    // would miss it and a second one would be added.
    group->setGraphics({block(QRectF(40, 40, 300, 300)), LabelTest::rectangle(QRectF(10, 10, 20, 20))});
    SheetWindow grouped(10, {group});
    grouped.showEditor();
    EXPECT_EQ(grouped.controller().graphics().size(), 1);
    EXPECT_FALSE(grouped.list().isCurrentSheetDirty());
    EXPECT_TRUE(grouped.canvas().listGraphic());
}

TEST(SheetEditor, TheBlockIsNeitherDeletedNorPastedAlone)
{
    BeeperScope beeps;
    auto rectangle = LabelTest::rectangle(QRectF(400, 700, 80, 40));
    SheetWindow w(10, {block(QRectF(36, 60, 500, 500)), rectangle});
    w.showEditor();
    QVSheetEditorGraphicView &c = w.canvas();
    // The canvas is asked for its own block, and that object is the one selected.
    const std::shared_ptr<QVLabelList> listBlock = c.listGraphic();
    c.selectGraphic(listBlock);
    w.settle();
    w.undo().removeAllActions();
    // The block is the whole selection, so the key has nothing it may remove: one beep, and both
    // graphics stay.
    QTest::keyClick(&c, Qt::Key_Delete);
    EXPECT_EQ(beeps.beeper.beeps, 1);
    EXPECT_EQ(w.controller().graphics().size(), 2);
    EXPECT_FALSE(c.canDelete());

    // Cut with the rectangle: the rectangle goes, the clipboard holds both.
    c.selectGraphic(w.controller().graphics().at(1));
    // selectGraphic() adds to the selection, so the block and the rectangle are both selected when
    // the cut runs.
    c.cut();
    w.settle();
    EXPECT_EQ(w.controller().graphics().size(), 1);
    const QByteArray copied =
        QApplication::clipboard()->mimeData()->data(QString::fromLatin1(QVLabelGraphicView::kPboardType));
    const auto onClipboard = QVLabelGraphicsArchive::graphicsWithPasteboardData(copied);
    ASSERT_TRUE(onClipboard);
    // Two on the clipboard but one left in the design: the block is copied like the rest and
    // merely spared from removal.
    EXPECT_EQ(onClipboard->size(), 2);

    // A clipboard holding the block alone pastes nothing.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(QVLabelGraphicView::kPboardType),
                  QVLabelGraphicsArchive::pasteboardDataWithGraphics({block(QRectF(0, 0, 50, 50))}));
    // The clipboard takes ownership of the data object, so the test doesn't delete it.
    QApplication::clipboard()->setMimeData(data);
    c.paste();
    w.settle();
    // The count is unchanged and nothing is selected, so the refused paste did not add a block and
    // then take it out.
    EXPECT_EQ(w.controller().graphics().size(), 1);
    EXPECT_TRUE(c.selectedGraphics().isEmpty());
    // A group holding a block goes in whole; the block in front is the one
    // that counts.
    auto group = std::make_shared<QVLabelGroup>();
    // Given options that differ from the existing block's 0x1212, so the last check can tell which
    // of the two blocks the canvas reports.
    auto inner = block(QRectF(10, 10, 100, 100), 0x0001);
    group->setGraphics({inner, LabelTest::rectangle(QRectF(0, 0, 20, 20))});
    auto *groupData = new QMimeData;
    groupData->setData(QString::fromLatin1(QVLabelGraphicView::kPboardType),
                       QVLabelGraphicsArchive::pasteboardDataWithGraphics({group}));
    QApplication::clipboard()->setMimeData(groupData);
    c.paste();
    w.settle();
    // The original block and the pasted group. A design may hold two list blocks this way, and the
    // canvas then answers with the options of the one inside the group.
    EXPECT_EQ(w.controller().graphics().size(), 2);
    EXPECT_EQ(c.listParameters(), 0x0001u);
}

TEST(SheetEditor, ContextMenuSetsTheBlockOptionsInOneStep)
{
    auto rectangle = LabelTest::rectangle(QRectF(400, 700, 80, 40));
    auto listBlock = block(QRectF(36, 60, 500, 500), 0x1011);
    SheetWindow w(10, {listBlock, rectangle});
    w.showEditor();
    w.undo().removeAllActions();
    QVSheetEditorGraphicView &c = w.canvas();
    // The caller owns the menu returned, so it is held in a unique_ptr. The point (100, 100) lies
    // inside the block, which spans 36 to 536 across and 60 to 560 down.
    std::unique_ptr<QMenu> menu(c.menuForPoint(QPointF(100, 100), nullptr));
    const QList<QAction *> items = menu->actions();
    // Asserted before an item is taken by its place. A menu of another length would make index 3 a
    // different command.
    ASSERT_EQ(items.size(), 15);
    QAction *allPages = items[3];
    EXPECT_EQ(allPages->text(), QVLocalizedString(QStringLiteral("Sheet_Editor_Column_Header_All_Pages")));
    EXPECT_FALSE(allPages->isChecked());
    allPages->trigger();
    w.settle();
    const std::shared_ptr<QVLabelList> working = c.listGraphic();
    // From 0x1011 to 0x1012: the item changes the last digit and leaves the other options alone.
    EXPECT_EQ(working->listParameters(), 0x1012u);
    EXPECT_TRUE(w.list().isCurrentSheetDirty());
    EXPECT_TRUE(w.undo().canUndo());
    w.undo().undo();
    // Read through the same pointer as before, so the undo restores the block in place instead of
    // replacing it.
    EXPECT_EQ(working->listParameters(), 0x1011u);
    // Elsewhere, an empty menu.
    std::unique_ptr<QMenu> away(c.menuForPoint(QPointF(440, 720), nullptr));
    EXPECT_TRUE(away->isEmpty());
    // The point (440, 720) was inside the rectangle and (580, 830) is bare paper near the corner
    // of the A4 page. Both get a menu object with no items, not a null pointer.
    std::unique_ptr<QMenu> paper(c.menuForPoint(QPointF(580, 830), nullptr));
    EXPECT_TRUE(paper->isEmpty());
}

TEST(SheetEditor, FunctionTokenGoesIntoANewTextBesideTheSelection)
{
    auto a = LabelTest::rectangle(QRectF(300, 600, 40, 40));
    auto b = LabelTest::rectangle(QRectF(400, 600, 40, 40));
    SheetWindow w(10, {block(QRectF(36, 60, 500, 400)), a, b});
    w.showEditor();
    QVSheetEditorGraphicView &c = w.canvas();
    c.selectGraphic(w.controller().graphics().at(1));
    c.selectGraphic(w.controller().graphics().at(2));
    w.settle();
    ASSERT_EQ(c.selectedGraphics().size(), 2);
    // The function is given twice over: by the name a person reads and by its identifier.
    c.createTextTokenFunction(
        QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex),
        QVLabelTextFunctions::kPageIndex);
    w.settle();
    // The new text is left open for typing, so it is found as the graphic being edited and has a
    // text editor attached.
    auto *text = dynamic_cast<QVLabelText *>(c.editingGraphic());
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->editor());
    // A token isn't spelled out in the text: Qt marks its place with the object replacement
    // character.
    EXPECT_TRUE(text->editor()->toPlainText().contains(QChar::ObjectReplacementCharacter));
    // Two rectangles and the new text: the text joins the selection without clearing it.
    EXPECT_EQ(c.selectedGraphics().size(), 3);
    // The bar's token menu offers the functions, not the columns.
    QMenu menu;
    w.side().editorBar().updateTokenMenu(&menu);
    const QList<QAction *> functions = menu.actions();
    ASSERT_FALSE(functions.isEmpty());
    // Looks for a function other than the one just inserted, by its tag, so the check doesn't
    // depend on the language of the menu.
    EXPECT_TRUE(std::any_of(functions.begin(), functions.end(), [](QAction *item) {
        return QVMenuAdditions::tag(item) == int(QVLabelTextFunctions::kPageCount);
    }));
}

TEST(SheetEditor, PixelsOfThePage)
{
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300), 0x0212),
                       LabelTest::rectangle(QRectF(300, 600, 100, 60), Qt::red)});
    // The design is prepared before the editor is shown, so the editor picks these values up when
    // it loads the sheet.
    QVSheet &sheet = *w.list().currentSheet();
    sheet.setFill(QVDesign::kFillColor);
    sheet.setFillColor(QVColorAdditions::qvColorValueFromColor(QColor(200, 255, 200)));
    // Transparent but for its first column. Spread over a page 595 points wide, one of 60 columns
    // covers about 10 points, so the blue band takes in x = 5 but not the middle of the page.
    QImage frame(60, 84, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    for (int y = 0; y < frame.height(); ++y)
        frame.setPixelColor(0, y, Qt::blue);
    sheet.setStroke(QVDesign::kStrokeFrameImage);
    sheet.setStrokeImage(QVariant::fromValue(QVPicture::valueFromImage(frame)));
    w.showEditor();
    w.canvas().setBorderDraw(true);
    w.canvas().setBorderColor(QColor(255, 0, 255));
    QImage image = w.render(w.canvas());
    // The background over the whole paper, the frame along its left edge,
    // the rectangle, and the contour on the printable area.
    EXPECT_EQ(image.pixelColor(580, 830), QColor(200, 255, 200));
    // Compared with a threshold, because scaling the small picture may blend the blue a little at
    // this place.
    EXPECT_GT(image.pixelColor(5, 400).blue(), 240);
    EXPECT_EQ(image.pixelColor(350, 630), QColor(Qt::red));
    // At x = 0 the blue frame and the contour meet. Magenta here means that the contour is drawn
    // over the frame.
    EXPECT_EQ(image.pixelColor(0, 700), QColor(255, 0, 255));

    // The viewer: the same background, the page's rows in the block, no
    // contour on a printed page.
    w.showViewer();
    // Pixels of a page make sense only if there is one, so this is asserted before the viewer is
    // rendered.
    ASSERT_GT(w.viewer().pageNumber(), 0u);
    w.viewer().setBorderDraw(true);
    w.viewer().setBorderColor(QColor(255, 0, 255));
    image = w.render(w.viewer());
    EXPECT_EQ(image.pixelColor(580, 830), QColor(200, 255, 200));
    EXPECT_EQ(image.pixelColor(350, 630), QColor(Qt::red));
    EXPECT_GT(image.pixelColor(5, 400).blue(), 240);
    // With its border switched on, the viewer draws the contour on screen as the editor does.
    EXPECT_EQ(image.pixelColor(0, 700), QColor(255, 0, 255));
    // Counts dark pixels inside the block's rectangle. The background (200, 255, 200) has a grey
    // value of 227, far above 100, so it adds nothing. Of 150,000 pixels more than 200 must be
    // dark, which text reaches easily and an empty block does not.
    int dark = 0;
    for (int y = 60; y < 360; ++y)
        for (int x = 36; x < 536; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 200) << "the block shows the rows' text";
}

TEST(SheetViewer, PagesControlsAndAReadOnlyView)
{
    BeeperScope beeps;
    SheetWindow w(120, {block(QRectF(36, 60, 500, 300))});
    w.showViewer();
    QVSheetViewerGraphicView &v = w.viewer();
    // At least three pages are needed, so that page 2, reached with next(), is neither the first
    // nor the last.
    ASSERT_GT(v.pageNumber(), 2u);
    // Pages are counted from 1, and the number 0 is left for a viewer without pages.
    EXPECT_EQ(v.pageIndex(), 1u);
    QVViewerPageControls &controls = w.side().pageControls();
    EXPECT_EQ(controls.pageNumberButton()->text(), QStringLiteral("Page 1 sur %1").arg(v.pageNumber()));
    EXPECT_FALSE(controls.previousButton()->isEnabled());
    controls.next();
    EXPECT_EQ(v.pageIndex(), 2u);
    // A number beyond the end is brought back to the last page and not refused.
    controls.goToPage(9999);
    EXPECT_EQ(v.pageIndex(), v.pageNumber());
    EXPECT_FALSE(controls.nextButton()->isEnabled());
    // Nothing changes from the keyboard or the mouse.
    w.undo().removeAllActions();
    QTest::keyClick(&v, Qt::Key_A);
    QTest::keyClick(&v, Qt::Key_Backspace);
    // One beep for the letter and one for the erase key: the viewer refuses both audibly.
    EXPECT_EQ(beeps.beeper.beeps, 2);
    // The click lands inside the block, so an empty selection shows that the viewer doesn't select
    // and not that nothing was hit.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(v.selectedGraphics().isEmpty());
    EXPECT_FALSE(w.undo().canUndo());
    EXPECT_FALSE(v.acceptDrops());
    // A list without rows: no page, "Aucune page", nothing to print.
    SheetWindow empty(0, {block(QRectF(36, 60, 500, 300))});
    empty.showViewer();
    // The design has a block, but the list has no rows to fill it, so no page comes of it.
    EXPECT_EQ(empty.viewer().pageNumber(), 0u);
    EXPECT_EQ(empty.side().pageControls().pageNumberButton()->text(), QStringLiteral("Aucune page"));
    EXPECT_FALSE(empty.side().pageControls().printButton()->isEnabled());
}

TEST(SheetEditor, InspectorUnderTheEditorEditsAWidthInOneStep)
{
    auto rectangle = LabelTest::rectangle(QRectF(300, 600, 100, 60));
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300)), rectangle});
    w.showEditor();
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->view()->isVisibleTo(w.side().sheetEditorSubView1()));
    // Three rows for a sheet. The inspector under the label editor has two.
    EXPECT_EQ(inspector->rows().size(), 3u);
    w.canvas().selectGraphic(w.controller().graphics().at(1));
    w.settle();
    inspector->loadInspectorGraphic();
    // Set to points so that 150 in the field means 150 points on the canvas. The inspector is
    // updated afterwards, because its fields were filled in the former unit.
    w.canvas().setMeasureUnit(QVGraphicView::kUnitPoints);
    inspector->update();
    auto *facette = dynamic_cast<QVGraphicViewInspectorGraphic *>(inspector->currentFacette());
    ASSERT_TRUE(facette);
    w.undo().removeAllActions();
    // setValue() sends the same change signal as typing, so the edit takes the path of a person's
    // input.
    facette->widthField()->setValue(150);
    w.settle();
    EXPECT_DOUBLE_EQ(w.controller().graphics().at(1)->bounds().width(), 150);
    EXPECT_TRUE(w.list().isCurrentSheetDirty());
    ASSERT_TRUE(w.undo().canUndo());
    w.undo().undo();
    EXPECT_DOUBLE_EQ(w.controller().graphics().at(1)->bounds().width(), 100);
    // The stack is empty after one undo, so one entry in the field made one step.
    EXPECT_FALSE(w.undo().canUndo());
}

namespace {

// The item of the View menu that runs `command`.
QVCommandAction *displayItem(QVDocument &doc, QVMenuCommand command)
{
    // Found by object name and not by title, so it works in whatever language the menu is shown.
    // The caller gets null if the menu or the item is missing.
    QMenu *menu = doc.mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuDisplay"));
    if (!menu)
        return nullptr;
    // A menu also holds separators and other plain actions; the cast gives null for those and they
    // are passed over.
    for (QAction *action : menu->actions())
        if (auto *item = qobject_cast<QVCommandAction *>(action); item && item->command() == command)
            return item;
    return nullptr;
}

// The graphic facette of the sheet editor's inspector, for the selected
// graphics (or the sheet when none is).
QVGraphicViewInspectorGraphic *graphicFacette(SheetWindow &w)
{
    QVGraphicViewInspector *inspector = w.side().inspector();
    if (!inspector)
        return nullptr;
    // The graphic row is opened first and then brought up to date. Otherwise currentFacette()
    // would be whichever row was open before, and the cast below would give null.
    inspector->loadInspectorGraphic();
    inspector->update();
    return dynamic_cast<QVGraphicViewInspectorGraphic *>(inspector->currentFacette());
}

// Chooses a colour in the dialog a colour well opens.
void chooseColour(QToolButton *well, const QColor &colour)
{
    // The click returns while the dialog is still open, so the dialog can be looked up afterwards
    // as a child of the well.
    QTest::mouseClick(well, Qt::LeftButton);
    auto *dialog = well->findChild<QColorDialog *>();
    // A failure here leaves this helper alone: the calling test goes on with its next line.
    ASSERT_TRUE(dialog);
    dialog->setCurrentColor(colour);
    dialog->accept();
    // Lets the events started by accepting the colour run before the caller reads the result.
    QCoreApplication::processEvents();
}

} // namespace

// The rulers and the grid have their items in the View menu, with keys;
// their titles say what the item will do.
TEST(SheetEditor, RulersAndGridFromTheViewMenuAndTheirKeys)
{
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300))});
    QVCommandAction *rulers = displayItem(w.doc(), QVMenuCommand::ToggleRuler);
    QVCommandAction *grid = displayItem(w.doc(), QVMenuCommand::ToggleGrid);
    ASSERT_TRUE(rulers);
    ASSERT_TRUE(grid);
    EXPECT_EQ(rulers->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    EXPECT_EQ(grid->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
    // Over the list: nothing to show them on.
    EXPECT_FALSE(w.doc().commands().validate(*rulers).enabled);
    // Both items exist from the start but are refused while the list is displayed, since it has
    // neither rulers nor a grid.
    EXPECT_FALSE(w.doc().commands().validate(*grid).enabled);

    w.showEditor();
    QMenu *menu = w.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuDisplay"));
    // The titles and the enabled state are refreshed when the menu is about to show, so the signal
    // is sent by hand before they are read, and again after a change.
    emit menu->aboutToShow();
    EXPECT_TRUE(grid->isEnabled());
    // Whether the grid starts visible is not taken for granted: the test remembers the state and
    // expects its opposite.
    const bool gridBefore = w.canvas().gridShow();
    // The menu title may carry a mnemonic sign, which is taken out before the comparison. With a
    // visible grid the title offers to hide it.
    EXPECT_EQ(
        QString(grid->text()).remove(u'&'),
        QVLocalizedString(QString::fromLatin1(gridBefore ? "Masquer la grille" : "Afficher la grille")));
    // Sent to the canvas, which has to let the shortcut through to the menu instead of treating it
    // as typing.
    QTest::keyClick(&w.canvas(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    w.settle();
    EXPECT_EQ(w.canvas().gridShow(), !gridBefore);
    emit menu->aboutToShow();
    EXPECT_EQ(
        QString(grid->text()).remove(u'&'),
        QVLocalizedString(QString::fromLatin1(!gridBefore ? "Masquer la grille" : "Afficher la grille")));
    const bool rulersBefore = w.canvas().rulersVisible();
    QTest::keyClick(&w.canvas(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    w.settle();
    EXPECT_EQ(w.canvas().rulersVisible(), !rulersBefore);
    emit menu->aboutToShow();
    EXPECT_EQ(
        QString(rulers->text()).remove(u'&'),
        QVLocalizedString(QString::fromLatin1(!rulersBefore ? "Masquer les regles" : "Afficher les regles")));

    // In the viewer: the rulers, not the grid.
    w.showViewer();
    emit menu->aboutToShow();
    EXPECT_TRUE(rulers->isEnabled());
    EXPECT_FALSE(grid->isEnabled());
    // The viewer has a ruler state of its own to compare with, read from the viewer and not from
    // the editor.
    const bool viewerRulers = w.viewer().rulersVisible();
    rulers->trigger();
    w.settle();
    EXPECT_EQ(w.viewer().rulersVisible(), !viewerRulers);
}

// The new titles are in the four string tables: no key shows.
TEST(SheetEditor, TheRulerAndGridTitlesAreInTheStringTables)
{
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        // Switches the tables for the whole program, so the lookups below read this language.
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        for (const char *key : {"Afficher les regles", "Masquer les regles", "Afficher la grille",
                                "Masquer la grille", "Graphic_Inspector_Image_Position",
                                "Graphic_Inspector_Image_Over_Color", "Graphic_Inspector_Image_Color_Opacity",
                                "Sheet_Inspector_Grid_Color", "Sheet_Inspector_Contour_Color"}) {
            // A key that a table lacks answers the value given.
            const QString text = QVLocalizedString(QString::fromLatin1(key), QStringLiteral("\x01"));
            EXPECT_NE(text, QStringLiteral("\x01")) << language << " " << key;
            EXPECT_FALSE(text.isEmpty()) << language << " " << key;
        }
    }
    // The choice outlasts this test, so it is put back before the last check and for the tests
    // that follow.
    QVBundle::mainBundle().setLanguageFolder(QString());
    // The key is written "regles" and the French text "règles", so a program that showed the bare
    // key would fail here.
    EXPECT_EQ(QVLocalizedString(QStringLiteral("Afficher les regles")),
              QStringLiteral("Afficher les règles"));
}

// A picture fill: where it lies, whether it lies over a colour, and that
// colour's opacity, for a graphic and for the sheet itself.
TEST(SheetInspector, PictureFillItsPlaceAndTheColourUnderIt)
{
    auto rectangle = LabelTest::rectangle(QRectF(300, 600, 100, 60));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    rectangle->setFill(QVLabelGraphic::kFillImage);
    rectangle->setFillImage(picture);
    rectangle->setFillImageName(QStringLiteral("/tmp/vert.png"));
    // Begins at zero opacity, which would leave a colour invisible. The click below has to raise
    // it.
    rectangle->setFillImageColorAlpha(0);
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300)), rectangle});
    w.showEditor();
    // Taken from the editor's controller, so the checks read the graphic that the editor really
    // works on.
    const QVLabelGraphicPtr shown = w.controller().graphics().at(1);
    w.canvas().selectGraphic(shown);
    w.settle();
    QVGraphicViewInspectorGraphic *facette = graphicFacette(w);
    ASSERT_TRUE(facette);
    EXPECT_TRUE(facette->fillImageControls()->isVisibleTo(facette->view()));
    // The fill is a picture alone, so the box for a colour under it is off and the opacity field
    // can't be used.
    EXPECT_FALSE(facette->fillImageColorButton()->isChecked());
    EXPECT_FALSE(facette->fillImageColorAlphaText()->isEnabled());
    EXPECT_EQ(facette->fillImagePositionMenu()->currentData().toUInt(), QVLabelGraphic::kPositionFit);

    // Over a colour: one step; no opacity becomes half.
    w.undo().removeAllActions();
    // Clicked near its left end, where the box itself is. The middle of a wide control could fall
    // beside its text.
    QTest::mouseClick(facette->fillImageColorButton(), Qt::LeftButton, {},
                      QPoint(8, facette->fillImageColorButton()->height() / 2));
    w.settle();
    // The fill changes kind and the opacity goes from 0 to 50. A single undo at the end must take
    // both back.
    EXPECT_EQ(shown->fill(), QVLabelGraphic::kFillColorImage);
    EXPECT_EQ(shown->fillImageColorAlpha(), 50.0f);
    EXPECT_TRUE(facette->fillImageColorAlphaText()->isEnabled());
    EXPECT_TRUE(w.list().isCurrentSheetDirty());
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Fill_Color")));
    // The colour under it and its opacity.
    chooseColour(qobject_cast<QToolButton *>(facette->fillImageColorWell()), QColor(10, 20, 200));
    w.settle();
    EXPECT_EQ(shown->fillColor(), QColor(10, 20, 200));
    // Opacity is given in percent here: 30 in the field is stored as 30, not as 0.3.
    facette->fillImageColorAlphaText()->setValue(30);
    w.settle();
    EXPECT_EQ(shown->fillImageColorAlpha(), 30.0f);
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Fill_Image_Color_Opacity")));
    // Its place.
    QComboBox *place = facette->fillImagePositionMenu();
    const int tile = place->findData(QVLabelGraphic::kPositionTile);
    ASSERT_GE(tile, 0);
    // Setting the index doesn't emit activated(), so the signal a person's choice would send is
    // emitted as well.
    place->setCurrentIndex(tile);
    emit place->activated(tile);
    w.settle();
    EXPECT_EQ(shown->fillImagePosition(), QVLabelGraphic::kPositionTile);
    // Each change is a step of its own, undone in turn.
    w.undo().undo();
    EXPECT_EQ(shown->fillImagePosition(), QVLabelGraphic::kPositionFit);
    w.undo().undo();
    EXPECT_EQ(shown->fillImageColorAlpha(), 50.0f);
    // Four steps were made. The place and the opacity are undone above; these two undo the colour
    // and then the box, which had set the fill and the 50 % together.
    w.undo().undo();
    w.undo().undo();
    EXPECT_EQ(shown->fill(), QVLabelGraphic::kFillImage);
    EXPECT_FALSE(w.undo().canUndo());

    // Nothing selected: the sheet's own background.
    w.canvas().clearSelection();
    w.settle();
    // Written straight into the sheet, behind the inspector's back, so the facette is loaded again
    // below to show it.
    w.list().currentSheet()->setFill(QVDesign::kFillImage);
    w.list().currentSheet()->setFillImage(QVariant::fromValue(QVPicture::valueFromImage(picture)));
    facette = graphicFacette(w);
    ASSERT_TRUE(facette);
    EXPECT_TRUE(facette->fillImageControls()->isVisibleTo(facette->view()));
    QTest::mouseClick(facette->fillImageColorButton(), Qt::LeftButton, {},
                      QPoint(8, facette->fillImageColorButton()->height() / 2));
    w.settle();
    // With nothing selected the same box acts on the page, so the result is read from the canvas
    // and not from a graphic.
    EXPECT_EQ(w.canvas().fill(), quint32(QVDesign::kFillColorImage));
    place = facette->fillImagePositionMenu();
    const int stretch = place->findData(QVLabelGraphic::kPositionStretch);
    place->setCurrentIndex(stretch);
    emit place->activated(stretch);
    w.settle();
    EXPECT_EQ(w.canvas().fillImagePosition(), QVLabelGraphic::kPositionStretch);
}

// The gradient and shadow angles can be typed; a drag of an angle slider is
// one undo step, however many values it passes.
TEST(SheetInspector, AnglesTypedAndOneStepPerSliderDrag)
{
    auto rectangle = LabelTest::rectangle(QRectF(300, 600, 100, 60));
    // The angle controls belong to a gradient and to a shadow. Without both, their fields would be
    // hidden and the visibility checks below would fail.
    rectangle->setFill(QVLabelGraphic::kFillGradient);
    rectangle->setShadow(1);
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300)), rectangle});
    w.showEditor();
    const QVLabelGraphicPtr shown = w.controller().graphics().at(1);
    w.canvas().selectGraphic(shown);
    w.settle();
    QVGraphicViewInspectorGraphic *facette = graphicFacette(w);
    ASSERT_TRUE(facette);
    ASSERT_TRUE(facette->fillAngleText()->isVisibleTo(facette->view()));
    ASSERT_TRUE(facette->shadowAngleText()->isVisibleTo(facette->view()));
    w.undo().removeAllActions();
    facette->fillAngleText()->setValue(45);
    w.settle();
    EXPECT_EQ(shown->fillAngle(), 45.0f);
    // The slider follows the number typed, so the two controls of an angle don't drift apart.
    EXPECT_EQ(facette->fillAngleSlider()->angleFloatValue(), 45.0f);
    facette->shadowAngleText()->setValue(300);
    w.settle();
    EXPECT_EQ(shown->shadowAngle(), 300.0f);
    EXPECT_EQ(facette->shadowAngleSlider()->angleFloatValue(), 300.0f);
    // Two values were typed, one for each angle, so two undos must empty the stack.
    w.undo().undo();
    w.undo().undo();
    EXPECT_FALSE(w.undo().canUndo());
    // The angles after these undos are the values that the three drags and their undos must come
    // back to.
    const float fillAngle = shown->fillAngle(), shadowAngle = shown->shadowAngle();

    // A drag over ten values, the events ending in between: one step.
    for (QVSliderAngle *slider :
         {facette->fillAngleSlider(), facette->shadowAngleSlider(), facette->rotationSlider()}) {
        w.undo().removeAllActions();
        // Filled in by hand because a slider's own way of preparing this option is protected. The
        // style needs it to tell where the handle is drawn.
        const QStyleOptionSlider option = [slider] {
            QStyleOptionSlider o;
            o.initFrom(slider);
            o.orientation = slider->orientation();
            o.minimum = slider->minimum();
            o.maximum = slider->maximum();
            o.sliderPosition = slider->sliderPosition();
            o.sliderValue = slider->value();
            o.subControls = QStyle::SC_SliderHandle;
            return o;
        }();
        const QPoint handle =
            slider->style()
                ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
                .center();
        // The press has to land on the handle. Beside it, a slider jumps by a page or not at all,
        // and there would be no drag.
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        // Ten moves of 3 pixels, 30 in all. settle() closes the implicit undo group after each
        // one, so a single step at the end can't come from all the moves falling into the same
        // round of events.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(slider, handle + QPoint(step * 3, 0));
            w.settle();
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(30, 0));
        w.settle();
        ASSERT_TRUE(w.undo().canUndo()) << slider->objectName().toStdString();
        w.undo().undo();
        // Nothing remains after one undo, although the angle was set again and again during the
        // drag.
        EXPECT_FALSE(w.undo().canUndo()) << slider->objectName().toStdString();
    }
    EXPECT_EQ(shown->fillAngle(), fillAngle);
    EXPECT_EQ(shown->shadowAngle(), shadowAngle);
    EXPECT_EQ(shown->rotation(), 0.0f);
}

// The grid and contour colours of the editor are set from the sheet's
// facette, stored at once and shown by the editor.
TEST(SheetInspector, GridAndContourColours)
{
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300))});
    w.showEditor();
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    // The first row is the sheet's own facette, the one that holds the grid and contour settings.
    inspector->loadInspectorRow(0);
    auto *facette = dynamic_cast<QVGraphicViewInspectorSheetProperties *>(inspector->currentFacette());
    ASSERT_TRUE(facette);
    ASSERT_TRUE(facette->gridColorWell());
    ASSERT_TRUE(facette->borderColorWell());
    // The contour's colour well ends the facette's keyboard order, so the Tab key can reach the
    // new controls.
    EXPECT_EQ(facette->lastKeyView(), facette->borderColorWell());
    // Off with their box.
    if (w.canvas().gridShow())
        facette->gridButton()->click();
    EXPECT_FALSE(facette->gridColorWell()->isEnabled());
    // The grid is certainly off at this point, so this click turns it on and the well becomes
    // usable. A click on a disabled well would open no dialog.
    facette->gridButton()->click();
    EXPECT_TRUE(facette->gridColorWell()->isEnabled());
    chooseColour(facette->gridColorWell(), QColor(0, 128, 0));
    EXPECT_EQ(w.canvas().gridColor(), QColor(0, 128, 0));
    EXPECT_EQ(facette->gridColorWell()->color(), QColor(0, 128, 0));
    // Clicked just when the contour is off, because the button toggles and would otherwise switch
    // it off.
    if (!w.canvas().borderDraw())
        facette->borderButton()->click();
    chooseColour(facette->borderColorWell(), QColor(200, 0, 100));
    EXPECT_EQ(w.canvas().borderColor(), QColor(200, 0, 100));
    // Stored: a new editor reads them back.
    const QVColorValue grid = QVUserDefaults::colorValueForKeyInDefaultValue(
        QStringLiteral("QVGraphicViewSheetEditor - Grid - Color"), QVColorValue{});
    EXPECT_EQ(QVColorAdditions::qvColorFromValue(grid), QColor(0, 128, 0));
    const QVColorValue contour = QVUserDefaults::colorValueForKeyInDefaultValue(
        QStringLiteral("QVGraphicViewSheetEditor - Contour - Color"), QVColorValue{});
    EXPECT_EQ(QVColorAdditions::qvColorFromValue(contour), QColor(200, 0, 100));
    // A second editor that shares nothing with the first but the stored settings, so its colours
    // can have come from nowhere else.
    QVSheetEditorGraphicView other;
    other.applyUserDefaults();
    EXPECT_EQ(other.gridColor(), QColor(0, 128, 0));
    EXPECT_EQ(other.borderColor(), QColor(200, 0, 100));
}

namespace {

// A sheet whose rectangle, filled with a gradient, is selected, and one of
// the user's pictures (Cyan.png) that the fill pop-up offers; the picture
// goes with the window.
struct GradientFillWindow
{
    QString file;
    // A pointer, because the picture has to be on disk before the window is built and fills its
    // pop-up.
    std::unique_ptr<SheetWindow> w;
    QVLabelGraphicPtr shown;

    GradientFillWindow()
    {
        QVError error;
        const QString personal = QVPersonalBackImages::sharedManager().imagesFolderPath(&error);
        EXPECT_FALSE(personal.isEmpty());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::cyan);
        file = personal + QStringLiteral("/Cyan.png");
        // The file goes into the folder of the user's pictures, and its name, Cyan.png, is what
        // the pop-up shows.
        EXPECT_TRUE(picture.save(file));
        auto rectangle = LabelTest::rectangle(QRectF(300, 600, 100, 60));
        rectangle->setFill(QVLabelGraphic::kFillGradient);
        w = std::make_unique<SheetWindow>(10, QVDesign::Graphics{block(QRectF(36, 60, 500, 300)), rectangle});
        w->showEditor();
        // The rectangle's place is 1, after the list block. This is the object that the tests read
        // the fill from.
        shown = w->controller().graphics().at(1);
        w->canvas().selectGraphic(shown);
        w->settle();
    }
    ~GradientFillWindow() { QFile::remove(file); }
};

} // namespace

// Stepping through the fill pop-up with the arrow keys passes over the
// chooser: no file panel opens.
TEST(SheetInspector, ArrowKeysPassOverTheImageChooser)
{
    GradientFillWindow window;
    SheetWindow &w = *window.w;
    const QVLabelGraphicPtr shown = window.shown;
    QVGraphicViewInspectorGraphic *facette = graphicFacette(w);
    ASSERT_TRUE(facette);
    QComboBox *fill = facette->fillMenu();
    // The gradient is the third entry. The tests start from it because the image chooser lies
    // below it and above the picture.
    ASSERT_EQ(fill->currentIndex(), 2);
    fill->setFocus();
    QTest::keyClick(fill, Qt::Key_Down);
    w.settle();
    // Opening a file panel would be recorded as a request, so an empty list shows that the chooser
    // was passed over and not opened and cancelled.
    EXPECT_TRUE(w.opened->presenter.requests().isEmpty());
    EXPECT_EQ(shown->fill(), QVLabelGraphic::kFillImage);
    EXPECT_EQ(shown->fillImageName(), QStringLiteral("Cyan.png"));
    // The picture is remembered by its name and its origin, the user's own folder.
    EXPECT_EQ(shown->fillImageOrigin(), QVLabelGraphic::kOriginPersonal);
    // And back up: over the chooser to the gradient.
    QTest::keyClick(facette->fillMenu(), Qt::Key_Up);
    w.settle();
    EXPECT_TRUE(w.opened->presenter.requests().isEmpty());
    EXPECT_EQ(shown->fill(), QVLabelGraphic::kFillGradient);
    // The same in the sheet's frame pop-up.
    w.canvas().clearSelection();
    w.settle();
    // Nothing is selected now, so the facette is fetched again and its controls stand for the
    // sheet itself.
    facette = graphicFacette(w);
    QComboBox *frame = facette->framePopUp();
    ASSERT_TRUE(frame->isVisibleTo(facette->view()));
    frame->setFocus();
    QTest::keyClick(frame, Qt::Key_Down);
    w.settle();
    EXPECT_TRUE(w.opened->presenter.requests().isEmpty());
}

// The other keys that choose in the fill pop-up without opening it (Page
// Down and Page Up, Home and End, letters) pass over the chooser too.
TEST(SheetInspector, PageHomeEndAndLettersPassOverTheImageChooser)
{
    GradientFillWindow window;
    SheetWindow &w = *window.w;
    const QVLabelGraphicPtr shown = window.shown;
    QVGraphicViewInspectorGraphic *facette = graphicFacette(w);
    ASSERT_TRUE(facette);
    ASSERT_EQ(facette->fillMenu()->currentIndex(), 2);
    // Located by its text, and asserted to lie below the gradient. If it stood above, going down
    // would not cross it.
    const int chooser =
        facette->fillMenu()->findText(QVLocalizedString(QStringLiteral("Choisir une image...")));
    ASSERT_GT(chooser, 2);
    // Each key in turn, from the gradient; the letters typed apart.
    const std::pair<Qt::Key, quint32> keys[] = {
        {Qt::Key_PageDown, QVLabelGraphic::kFillImage}, {Qt::Key_PageUp, QVLabelGraphic::kFillGradient},
        {Qt::Key_End, QVLabelGraphic::kFillImage},      {Qt::Key_Home, QVLabelGraphic::kFillNone},
        {Qt::Key_C, QVLabelGraphic::kFillColor},        {Qt::Key_C, QVLabelGraphic::kFillImage}};
    // The keys form one walk, each starting where the one before ended: gradient, picture,
    // gradient, picture, none, colour, picture. The last C goes on from the colour past "Choisir
    // une image...", which also begins with C, to Cyan.png.
    for (const auto &[key, fill] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // Fetched again on each round instead of keeping the pop-up from the round before, since
        // choosing a fill may rebuild the controls.
        facette = graphicFacette(w);
        ASSERT_TRUE(facette);
        QComboBox *popUp = facette->fillMenu();
        popUp->setFocus();
        QTest::keyClick(popUp, key);
        w.settle();
        EXPECT_TRUE(w.opened->presenter.requests().isEmpty());
        // The fill alone could look right while the pop-up rested on the chooser, so its index is
        // checked too.
        EXPECT_NE(graphicFacette(w)->fillMenu()->currentIndex(), chooser);
        EXPECT_EQ(shown->fill(), fill);
    }
}

// A graphic filled with one of the user's pictures, chosen by name, shows
// it on the canvas and on the printed page alike.
TEST(SheetEditor, APictureChosenByNameIsDrawn)
{
    QVError error;
    const QString personal = QVPersonalBackImages::sharedManager().imagesFolderPath(&error);
    ASSERT_FALSE(personal.isEmpty());
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(0, 200, 200));
    const QString file = personal + QStringLiteral("/Turquoise.png");
    ASSERT_TRUE(picture.save(file));
    auto rectangle = LabelTest::rectangle(QRectF(300, 600, 100, 60));
    // Shadow and outline are switched off, so the pixel sampled below can come from the picture
    // alone.
    rectangle->setShadow(0);
    rectangle->setStroke(QVLabelGraphic::kStrokeNone);
    rectangle->setFill(QVLabelGraphic::kFillImage);
    // The picture is given by origin and name, with no image data, so drawing it means finding the
    // file in the user's folder.
    rectangle->setFillImageOrigin(QVLabelGraphic::kOriginPersonal);
    rectangle->setFillImageName(QStringLiteral("Turquoise.png"));
    rectangle->setFillImagePosition(QVLabelGraphic::kPositionStretch);
    SheetWindow w(10, {block(QRectF(36, 60, 500, 300)), rectangle});
    w.showEditor();
    const QImage shown = w.render(w.canvas());
    // The exact centre of the rectangle: 300 + 100 / 2 and 600 + 60 / 2. Stretched and of one
    // colour, the picture gives its colour there unmixed.
    EXPECT_EQ(shown.pixelColor(350, 630), QColor(0, 200, 200));
    QFile::remove(file);
}

// The list block's shadow runs down its whole right side on screen, where
// the canvas lies below other views of the window, as it does in print.
TEST(SheetEditor, TheBlocksShadowRunsDownItsWholeSide)
{
    // 720 points tall, from y = 60 to 780, so that it reaches below the part of the window where
    // the canvas's own height would end if counted from the window's top.
    auto list = block(QRectF(36, 60, 400, 720));
    list->setShadow(1);
    list->setShadowOffset(6);
    list->setShadowBlur(2);
    list->setShadowOpacity(100);
    SheetWindow w(60, {list});
    w.showEditor();
    QVSheetEditorGraphicView &canvas = w.canvas();
    QWidget &window = w.doc().mainWindow();
    const QPoint below = canvas.mapTo(&window, QPoint(0, 0));
    // The canvas has to lie below something. At the very top, window and canvas positions would
    // agree and the test would prove nothing.
    ASSERT_GT(below.y(), 0);
    // The whole window is captured and not the canvas alone, so the canvas is painted at its real
    // offset.
    const QImage shot = window.grab().toImage();
    const QRectF frame = w.controller().graphics().at(0)->bezierPath().boundingRect();
    // Beside the block's right edge, from its top to the canvas's bottom.
    const int x =
        canvas.mapTo(&window, canvas.pointsToWidget().map(QPointF(frame.right() + 4, 0)).toPoint()).x();
    // Starts 20 points below the block's top, clear of the corner where a shadow set off from its
    // shape begins.
    const int top =
        canvas.mapTo(&window, canvas.pointsToWidget().map(QPointF(0, frame.top() + 20)).toPoint()).y();
    // Stops at the block's end or 4 pixels above the canvas's bottom, whichever comes first, so no
    // sample falls on another view.
    const int bottom =
        std::min(below.y() + canvas.height() - 4,
                 canvas.mapTo(&window, canvas.pointsToWidget().map(frame.bottomRight()).toPoint()).y());
    // Positions are counted from the window's top. The samples have to go past a y equal to the
    // canvas's height, because a shadow cut off there would otherwise go unnoticed.
    ASSERT_GT(bottom, canvas.height()) << "the block must reach below the canvas's own height";
    int shaded = 0, lit = 0;
    // Every fourth row is sampled in the column beside the block. A grey below 235 counts as
    // shaded, the rest as lit, and one lit sample is enough to fail.
    for (int y = top; y < bottom; y += 4)
        (qGray(shot.pixel(x, y)) < 235 ? shaded : lit) += 1;
    EXPECT_EQ(lit, 0) << shaded << " shaded, " << lit << " lit";
}

TEST(LabelEditor, InspectorUnderTheEditorWithTheLabelFacette)
{
    LabelTest::LabelWindow w(12);
    // The store of formats is shared by the program, so it is emptied of earlier changes here and
    // again at the end.
    QVFormats::sharedManager().reset();
    // The store: one other format; the label's own is not in it.
    QVariantMap other = LabelTest::pageFormat(QVFormats::kFormRectangle, 3, 8);
    other[QString(QVFormats::kNameKey)] = QStringLiteral("Petit");
    // Millimetres into points: 70 × 72 / 25.4 is about 198.4 and 37 gives about 104.9. The
    // description below turns them back into 7.00 x 3.70 cm.
    other[QString(QVFormats::kLabelSizeHKey)] = 70 * 72 / 25.4;
    other[QString(QVFormats::kLabelSizeVKey)] = 37 * 72 / 25.4;
    ASSERT_TRUE(QVFormats::sharedManager().saveFormats(QVariantList{other}));
    // The unit is stored before the editor is shown, so the editor and its inspector start out in
    // centimetres.
    QVUserDefaults::setObjectValueForKey(int(QVGraphicView::kUnitCentimeters),
                                         QStringLiteral("QVPreference_Editeur_Measure_Unit"));
    w.showEditor();
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->rows().size(), 2u);
    inspector->loadInspectorRow(0);
    auto *facette = dynamic_cast<QVGraphicViewInspectorLabelProperties *>(inspector->currentFacette());
    ASSERT_TRUE(facette);
    EXPECT_FALSE(inspector->recordButton()->isVisibleTo(inspector->view()));
    // The label's format first, a separator, then the store's.
    QComboBox *popUp = facette->formatPopUpButton();
    // The label's own format, the separator and the stored one make three, so "Petit" is at index
    // 2 and not 1.
    ASSERT_EQ(popUp->count(), 3);
    EXPECT_EQ(popUp->itemText(0), QStringLiteral("Essai 2 × 4"));
    EXPECT_EQ(popUp->itemText(2), QStringLiteral("Petit"));
    // The label is 250 by 150 points: 250 × 2.54 / 72 is 8.82 cm and 150 gives 5.29 cm. The
    // numbers are written in the current locale, as the program does.
    EXPECT_EQ(facette->formatDescription()->text(), QLocale().toString(250 * 2.54 / 72, 'f', 2) +
                                                        QStringLiteral(" x ") +
                                                        QLocale().toString(150 * 2.54 / 72, 'f', 2) + u' ' +
                                                        QVLocalizedString(QStringLiteral("Measure_Unit_cm")));
    // Choosing the store's format changes the label in one step.
    w.undo().removeAllActions();
    // The index is set first and the signal emitted after it, as with a person's choice, where the
    // pop-up already shows the new entry.
    popUp->setCurrentIndex(2);
    emit popUp->activated(2);
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelFormat()->value(QString(QVFormats::kNameKey)).toString(),
              QStringLiteral("Petit"));
    EXPECT_EQ(facette->formatDescription()->text(), QLocale().toString(7.0, 'f', 2) + QStringLiteral(" x ") +
                                                        QLocale().toString(3.7, 'f', 2) + u' ' +
                                                        QVLocalizedString(QStringLiteral("Measure_Unit_cm")));
    EXPECT_TRUE(w.undo().canUndo());
    // The changed design can be recorded.
    EXPECT_TRUE(inspector->recordButton()->isVisibleTo(inspector->view()));
    // Either orientation button turns the label.
    facette->portraitButton()->click();
    w.settle();
    // The portrait button was clicked, and still the label now lies across: the pair acts as one
    // switch and the landscape button takes the mark.
    EXPECT_EQ(w.list().currentLabel()->labelOrientation(), 1u);
    EXPECT_TRUE(facette->landscapeButton()->isChecked());
    // In points, no description.
    EXPECT_TRUE(
        QVGraphicViewInspectorLabelProperties::formatDescriptionOf({100, 50}, QVGraphicView::kUnitPoints)
            .isEmpty());
    // Puts the store back, so "Petit" isn't offered in the tests that run later.
    QVFormats::sharedManager().reset();
}

TEST(LabelEditor, TheOpacityRowGoesWithNothingSelected)
{
    // The Objets facette of the inspector: with nothing selected it edits
    // the label itself, which has no opacity; its whole row hides.
    LabelTest::LabelWindow w(12);
    w.showEditor();
    auto r = LabelTest::rectangle(QRectF(20, 20, 80, 40));
    // The rectangle is put in before the facette is loaded, so that the second pass has something
    // to select.
    w.add({r});
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    inspector->loadInspectorRow(1);
    auto *facette = dynamic_cast<QVGraphicViewInspectorGraphic *>(inspector->currentFacette());
    ASSERT_TRUE(facette);
    // Hidden, shown, hidden: the third pass checks that the row goes away again after it was
    // visible, and not just that it starts hidden.
    for (const bool selected : {false, true, false}) {
        SCOPED_TRACE(selected);
        if (selected)
            w.canvas().selectGraphic(r);
        else
            w.canvas().clearSelection();
        w.settle();
        EXPECT_EQ(facette->opacityTitle()->isVisibleTo(inspector->view()), selected);
        EXPECT_EQ(facette->opacityField()->isVisibleTo(inspector->view()), selected);
    }
}

TEST(SheetEditor, Gallery)
{
    // Saves pictures of the windows for people to look at and compares nothing. It runs on
    // request, when the environment names a folder, and otherwise counts as skipped.
    const QString folder = qEnvironmentVariable("QUIREL_SHEET_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SHEET_GALLERY names no folder";
    SheetWindow w(120, {block(QRectF(36, 80, 523, 600)), LabelTest::rectangle(QRectF(36, 700, 200, 60))});
    // A fixed window size keeps the pictures comparable from one run to the next.
    w.doc().mainWindow().resize(1300, 900);
    w.showEditor();
    w.canvas().selectGraphic(w.controller().graphics().at(1));
    w.settle();
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/sheet-editor.png"));
    w.showViewer();
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/sheet-viewer.png"));
    LabelTest::LabelWindow labels(12);
    labels.doc().mainWindow().resize(1300, 900);
    labels.showEditor();
    labels.doc().mainWindow().grab().save(folder + QStringLiteral("/label-editor.png"));
}

TEST(SheetEditor, ItsPageChangesCarryTheSheetsUndoNames)
{
    SheetWindow w;
    w.showEditor();
    w.undo().removeAllActions();
    QVariantMap format = LabelTest::pageFormat();
    // Called on the controller that both editors build on, so this checks that the sheet editor
    // gives the step its own name and not the label's.
    w.controller().changeFormat(format, true);
    w.settle();
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Sheet_Editor_Undo_Set_Format")));
    w.controller().changeOrientation(1, true);
    w.settle();
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Sheet_Editor_Undo_Set_Orientation")));
    // The four string tables name them.
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        // The table is opened as a file, so the four languages are checked without switching the
        // running program.
        const QString table = QVBundle::mainBundle().resourcePath() +
                              QStringLiteral("/%1/Localizable.strings").arg(QString::fromLatin1(language));
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        const QByteArray strings = file.readAll();
        // Looks for the quoted key followed by an equals sign in the raw bytes, so a mere mention
        // of the key elsewhere doesn't count.
        EXPECT_TRUE(strings.contains("\"Sheet_Editor_Undo_Set_Format\" =")) << language;
        EXPECT_TRUE(strings.contains("\"Sheet_Editor_Undo_Set_Orientation\" =")) << language;
    }
}

// In a narrow window, in the language of the longest titles, the editor's
// bar keeps each of its buttons whole and apart: they go on in a second row.
TEST(SheetEditor, TheBarKeepsEveryButtonWholeInANarrowWindow)
{
    SheetWindow w;
    w.doc().mainWindow().resize(1100, 700);
    // Shown for real, because the positions of the buttons are final only once the bar has been
    // laid out in a visible window.
    w.doc().mainWindow().show();
    w.showEditor();
    auto *bar = w.doc().mainWindow().findChild<QWidget *>(QStringLiteral("mSheetEditorBar"));
    ASSERT_TRUE(bar);
    // Waits up to two seconds for the bar to be visible with a width; until then the rectangles
    // would be empty or provisional.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->width() > 0; }, 2000));
    QCoreApplication::processEvents();
    std::vector<QRect> places;
    // Direct children only, so buttons inside other controls of the bar, placed in the coordinates
    // of their own parent, aren't compared with these.
    for (QAbstractButton *button : bar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
        if (!button->isVisibleTo(bar))
            continue;
        const QRect place = button->geometry();
        EXPECT_TRUE(bar->rect().contains(place)) << button->text().toStdString();
        // A button squeezed below its size hint would cut its title, even if it still lay inside
        // the bar.
        EXPECT_GE(place.width(), button->sizeHint().width()) << button->text().toStdString();
        // Compared with the buttons seen before it, so each pair is tested once.
        for (const QRect &other : places)
            EXPECT_FALSE(place.intersects(other)) << button->text().toStdString();
        places.push_back(place);
    }
    // Guards the loop above: with no visible buttons it would pass without checking a thing.
    EXPECT_GT(places.size(), 8u);
}

TEST(SheetEditor, PageSetupIsOfferedWhereverAPageIsPrinted)
{
    // The list and the sheet viewer print pages; the sheet editor designs
    // one.
    SheetWindow w;
    QMenu *file = w.doc().commands().menuNamed(QStringLiteral("menuFile"));
    ASSERT_TRUE(file);
    auto *setup = file->findChild<QVCommandAction *>(QStringLiteral("actionPageSetup"));
    ASSERT_TRUE(setup);
    // The item is refreshed when its menu is about to show. The state is read in between, and the
    // closing signal follows, so the menu is left as after a real visit.
    const auto offered = [&] {
        emit file->aboutToShow();
        const bool enabled = setup->isEnabled();
        emit file->aboutToHide();
        return enabled;
    };
    EXPECT_TRUE(offered());
    w.showEditor();
    EXPECT_TRUE(offered());
    w.showViewer();
    EXPECT_TRUE(offered());

    // From the list, the paper chosen is the one the list prints on, one
    // undo step.
    w.doc().qvSetDisplayTypeUI32(QVDisplayType::List);
    w.settle();
    ASSERT_TRUE(offered());
    // The answer is queued first, since triggering the command is what opens the sheet.
    w.opened->presenter.answerSheet(QString::fromLatin1(QVPageSetupSheet::kObjectName), [](QDialog &dialog) {
        auto &sheet = static_cast<QVPageSetupSheet &>(dialog);
        sheet.paperMenu()->setCurrentIndex(sheet.paperMenu()->findData(int(QPageSize::Letter)));
        return int(QDialog::Accepted);
    });
    setup->trigger();
    w.opened->presenter.deliverAnswers();
    w.settle();
    // Read from the current design: the paper chosen over the list is kept in the same print
    // settings that the sheet editor uses.
    EXPECT_EQ(w.list().currentSheet()->sheetPrintInfo().paperSize(), QVPrintInfo::letterSize());
    w.undo().undo();
    EXPECT_EQ(w.list().currentSheet()->sheetPrintInfo().paperSize(), QVPrintInfo::a4Size());
}

// "Format d'impression…" from the inspector opens the program's own sheet
// on the design's page; what is chosen there stays with the design (the
// inspector says so), undo and redo give it back, it is saved with the
// document and read back, and the printed pages take it.
TEST(SheetEditor, PageSetupKeepsWhatIsChosenThroughUndoSavingAndPrinting)
{
    SheetWindow w(30, {block(QRectF(36, 60, 400, 300))});
    w.showEditor();
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    // The row is searched by its identifier instead of trusting its position.
    for (size_t row = 0; row < inspector->rows().size(); ++row)
        if (inspector->rows()[row].identifier == QVGraphicViewInspectorFacette::kSheetProperties)
            inspector->loadInspectorRow(int(row));
    auto *properties = dynamic_cast<QVGraphicViewInspectorSheetProperties *>(inspector->currentFacette());
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->orientationDescription()->text(), QVLocalized::text("Portrait"));
    // The sheet offers no margins: the design's stay as they were.
    const QVPrintInfo &first = w.list().currentSheet()->sheetPrintInfo();
    // Copied into a vector at once, because the reference above follows the design's print
    // settings, which the test is about to change.
    const std::vector<double> margins{first.leftMargin(), first.rightMargin(), first.topMargin(),
                                      first.bottomMargin()};
    w.undo().removeAllActions();
    QVScriptedSheetPresenter &presenter = w.opened->presenter;
    // The size comes from Qt in points, about 420 by 595. The comparisons below allow half a
    // point, since such sizes may be rounded to whole points.
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    // A5, across, at 80 %.
    presenter.answerSheet(QString::fromLatin1(QVPageSetupSheet::kObjectName), [](QDialog &dialog) {
        auto &sheet = static_cast<QVPageSetupSheet &>(dialog);
        // The sheet has to open on the design's present settings: A4, upright, 100 %.
        EXPECT_EQ(sheet.paperMenu()->currentText(), QStringLiteral("A4"));
        EXPECT_EQ(sheet.orientationMenu()->currentText(), QVLocalized::text("Portrait"));
        EXPECT_EQ(sheet.scaleField()->value(), 100);
        EXPECT_TRUE(sheet.scaleField()->isVisibleTo(&sheet));
        sheet.paperMenu()->setCurrentIndex(sheet.paperMenu()->findText(QStringLiteral("A5")));
        sheet.orientationMenu()->setCurrentIndex(1);
        sheet.scaleField()->setValue(80);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(properties->formatButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    w.settle();
    // The paper size stays upright even when the design lies across: width is still A5's shorter
    // side, and the orientation alone tells the turn. The scale field's 80 is kept as the factor
    // 0.8. The canvas shows the turned page, 595 / 0.8 or about 744 points wide.
    const auto expectChosen = [&](const QVPrintInfo &info, const char *when) {
        EXPECT_EQ(info.orientation(), QVPrintInfo::Landscape) << when;
        EXPECT_NEAR(info.paperSize().width(), a5.width(), 0.5) << when;
        EXPECT_NEAR(info.paperSize().height(), a5.height(), 0.5) << when;
        EXPECT_DOUBLE_EQ(info.scalingFactor(), 0.8) << when;
        EXPECT_EQ(std::vector<double>(
                      {info.leftMargin(), info.rightMargin(), info.topMargin(), info.bottomMargin()}),
                  margins)
            << when;
    };
    expectChosen(w.list().currentSheet()->sheetPrintInfo(), "chosen");
    EXPECT_TRUE(w.list().isCurrentSheetDirty());
    // Asked for again, because the facette may have been replaced when the page changed.
    properties = dynamic_cast<QVGraphicViewInspectorSheetProperties *>(inspector->currentFacette());
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->orientationDescription()->text(), QVLocalized::text("Paysage"));
    // The editor's page turns with it: A5 across, over the scale.
    EXPECT_NEAR(w.canvas().labelSize().width(), a5.height() / 0.8, 0.5);
    ASSERT_TRUE(w.undo().canUndo());
    w.undo().undo();
    EXPECT_EQ(w.list().currentSheet()->sheetPrintInfo().orientation(), QVPrintInfo::Portrait);
    // The one undo brings back orientation and scale together, so the choices made in the sheet
    // are a single step.
    EXPECT_DOUBLE_EQ(w.list().currentSheet()->sheetPrintInfo().scalingFactor(), 1);
    EXPECT_EQ(properties->orientationDescription()->text(), QVLocalized::text("Portrait"));
    w.undo().redo();
    expectChosen(w.list().currentSheet()->sheetPrintInfo(), "redone");

    // The sheet opens again on what was chosen; Cancel changes nothing.
    presenter.answerSheet(QString::fromLatin1(QVPageSetupSheet::kObjectName), [](QDialog &dialog) {
        auto &sheet = static_cast<QVPageSetupSheet &>(dialog);
        EXPECT_EQ(sheet.paperMenu()->currentText(), QStringLiteral("A5"));
        EXPECT_EQ(sheet.orientationMenu()->currentIndex(), 1);
        EXPECT_EQ(sheet.scaleField()->value(), 80);
        // Changed before cancelling, so the check that follows would notice a choice that slipped
        // through without acceptance.
        sheet.orientationMenu()->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    // The second time the sheet is opened by the document's own command and not by the inspector's
    // button, so both ways start from the same settings.
    w.doc().runPageLayout();
    presenter.deliverAnswers();
    expectChosen(w.list().currentSheet()->sheetPrintInfo(), "cancelled");

    // Saved with the document and read back.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Fiches.quirel"));
    presenter.answerSavePanel(path);
    bool saved = false;
    // Saving may finish later, so its callback sets a flag and the test waits for that, up to 30
    // seconds, before it reads the file.
    w.doc().qvSaveDocumentAs([&](bool ok) { saved = ok; });
    presenter.deliverAnswers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 30000));
    // Read straight from the file into a new list, so the values can't come from the open
    // document.
    const std::shared_ptr<QVList> read = QVDocumentFiles::readFile(path).list;
    ASSERT_TRUE(read && read->currentSheet());
    expectChosen(read->currentSheet()->sheetPrintInfo(), "read back");

    // Printed from the viewer: A5 pages lying across.
    w.showViewer();
    const QString pdf = folder.filePath(QStringLiteral("fiches.pdf"));
    // Sends printing to a PDF file instead of a printer. The path is captured by value, because
    // the function is kept by the program after this call.
    QVPrintOperation::setPrinterDestination([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    presenter.answerSheet(QStringLiteral("QVPrintDialog"), QDialog::Accepted);
    bool printed = false;
    w.doc().printDocument([&](bool done) { printed = done; });
    presenter.deliverAnswers();
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed; }, 60000));
    // The destination is set for the whole program, so it is cleared before a later test prints.
    QVPrintOperation::setPrinterDestination({});
    const QSizeF page = LabelTest::pdfPageSize(pdf);
    // Width and height are exchanged: the pages lie across. The 80 % doesn't show here, because it
    // scales what is on the page and not the paper.
    EXPECT_NEAR(page.width(), a5.height(), 1);
    EXPECT_NEAR(page.height(), a5.width(), 1);
}

TEST(SheetEditor, APictureIsMaskedFromTheObjetMenu)
{
    SheetWindow w;
    w.showEditor();
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(w.canvas().makeNewImage(photo, QPointF(60, 60)));
    w.settle();
    // A new graphic goes in at the front of the list, ahead of the list block, so the picture is
    // first.
    const QVLabelGraphicPtr picture = w.controller().graphics().first();
    // Nothing to unmask yet, so the item is disabled. It is chosen successfully further down, once
    // a mask is there.
    EXPECT_FALSE(LabelTest::objectItemEnabled(w.doc(), QVDesignMenu::Unmask));
    // The mask shapes have consecutive numbers from MaskFirst, so this takes the third one.
    ASSERT_TRUE(LabelTest::chooseObjectItem(w.doc(), QVDesignMenu::MaskFirst + 2));
    w.settle();
    EXPECT_TRUE(picture->isMasked());
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Mask")));
    ASSERT_TRUE(LabelTest::chooseObjectItem(w.doc(), QVDesignMenu::Unmask));
    w.settle();
    EXPECT_FALSE(picture->isMasked());
}

TEST(SheetEditor, TheFontPanelSetsATextAndItsFunctionAsOneStep)
{
    SheetWindow w(10, {block(QRectF(36, 60, 500, 400))});
    w.showEditor();
    QVSheetEditorGraphicView &c = w.canvas();
    c.createTextTokenFunction(
        QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex),
        QVLabelTextFunctions::kPageIndex);
    w.settle();
    // Editing ends first, so the font applies to the selected graphic as a whole and not to a
    // stretch of text under the cursor.
    c.endEditing();
    w.settle();
    auto text = std::dynamic_pointer_cast<QVLabelText>(w.controller().graphics().first());
    ASSERT_TRUE(text);
    // selectGraphic() adds to the selection, so it is cleared to make sure that the text alone is
    // selected.
    c.clearSelection();
    c.selectGraphic(text);
    w.settle();
    w.undo().removeAllActions();
    w.doc().orderFrontFontPanel();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(20);
    chosen.setItalic(true);
    // Stands for a choice made in the font panel, which reaches the document through the font
    // manager.
    QVFontManager::sharedManager().fontPanelDidChooseFont(chosen);
    w.settle();
    ASSERT_FALSE(text->contents().runs.isEmpty());
    // The text holds nothing but the token, so the first run is the token's. A token keeps a font
    // of its own, which has to change along with the text's.
    const auto token =
        std::dynamic_pointer_cast<QVLabelTextTokenCell>(text->contents().runs.first().attachment.cell);
    ASSERT_TRUE(token && token->textFont());
    EXPECT_EQ(token->textFont()->pointSizeF(), 20);
    EXPECT_TRUE(token->textFont()->italic());
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Font")));
    w.undo().undo();
    // The font of the text and that of its token were set together: after one undo nothing is
    // left.
    EXPECT_FALSE(w.undo().canUndo());
    // The cell is looked up again, because the undo may have put another object in its place.
    const auto restored =
        std::dynamic_pointer_cast<QVLabelTextTokenCell>(text->contents().runs.first().attachment.cell);
    EXPECT_NE(restored->textFont()->pointSizeF(), 20);
    // The panel is shared by the whole program and outlives this window, so it is hidden by hand.
    QVFontPanel::sharedFontPanel().hide();
}

TEST(SheetEditor, ASheetsTextOffersFunctionsOnlyWithTheirOwnImages)
{
    // A column whose title begins like the page functions: the label's text
    // offers it beside them, the sheet's text offers the functions only.
    // Each row shows the program's image of its kind.
    const auto chooserFor = [](QVLabelGraphicView &canvas) -> QVLabelTextViewChooser * {
        // Adding an empty text opens it for editing at once, which gives the test a place to type.
        canvas.createGraphic(std::make_shared<QVLabelText>());
        auto *text = dynamic_cast<QVLabelText *>(canvas.editingGraphic());
        if (!text || !text->editor())
            return nullptr;
        QVLabelTextView *view = text->editor();
        view->setFocus();
        // These letters begin both the column "Pages lues" and the page functions, so a column
        // missing from the choices was left out on purpose and didn't just fail to match.
        QTest::keyClicks(view, QStringLiteral("Pag"));
        view->complete();
        return view->completionChooser();
    };
    const QImage columnImage = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_column.tiff"));
    const QImage functionImage = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_function.tiff"));
    ASSERT_FALSE(columnImage.isNull());
    ASSERT_FALSE(functionImage.isNull());
    // Returns the kinds of choice offered and, on the way, compares the icon of each row with the
    // image of its kind. The rows of the list and the items have the same order, so one index
    // serves both.
    const auto kindsOf = [&](QVLabelTextViewChooser &chooser) {
        QSet<quint32> kinds;
        for (int row = 0; row < chooser.list()->count(); ++row) {
            const quint32 kind = chooser.items().at(row).type;
            kinds.insert(kind);
            // Asked for at the image's own size, so the icon isn't scaled and can be compared
            // pixel by pixel.
            const QImage shown = chooser.list()->item(row)->icon().pixmap(columnImage.size()).toImage();
            const QImage &own = kind == QVLabelTextCompletionItem::kColumn ? columnImage : functionImage;
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                      own.convertToFormat(QImage::Format_ARGB32))
                << chooser.items().at(row).title.toStdString();
        }
        return kinds;
    };
    // A window takes its document over, so the label window and the sheet window each need a new
    // one.
    const auto made = [] {
        return std::make_unique<QVListDocument>(
            GraphicsTest::listWithColumns({QStringLiteral("Pages lues"), QStringLiteral("Nom")}));
    };
    {
        // The label window lives in a block of its own and is closed before the sheet window opens
        // on the same kind of list.
        LabelTest::LabelWindow w(made());
        w.showEditor();
        QVLabelTextViewChooser *chooser = chooserFor(w.canvas());
        ASSERT_TRUE(chooser);
        EXPECT_EQ(kindsOf(*chooser),
                  (QSet<quint32>{QVLabelTextCompletionItem::kColumn, QVLabelTextCompletionItem::kFunction}));
    }
    SheetWindow w(made(), {});
    w.showEditor();
    QVLabelTextViewChooser *chooser = chooserFor(w.canvas());
    ASSERT_TRUE(chooser);
    EXPECT_GE(chooser->items().size(), 2);
    // Equal to a set of one kind: no row is a column, although the list has one that matches.
    EXPECT_EQ(kindsOf(*chooser), QSet<quint32>{QVLabelTextCompletionItem::kFunction});
}

TEST(SheetEditor, TheBarHasTheFormatPopUpAndTheOrientationOfThePrintSettings)
{
    // A sheet is one page: its pop-up offers the stored formats of a whole
    // page, not the label sheets of the label editor.
    QVFormats::sharedManager().reset();
    QVariantList stored;
    // Two formats of a whole page, one across and one down, and a sheet of 2 × 4 labels. "Grand"
    // has about the size of A4 and "Petit" that of letter paper.
    const struct
    {
        const char *name;
        double width, height;
        quint32 across, down;
    } formats[] = {{"Grand", 595, 842, 1, 1}, {"Étiquettes", 595, 842, 2, 4}, {"Petit", 612, 792, 1, 1}};
    for (const auto &f : formats) {
        QVariantMap format = LabelTest::pageFormat(QVFormats::kFormRectangle, f.across, f.down);
        format[QString(QVFormats::kNameKey)] = QString::fromUtf8(f.name);
        format[QString(QVFormats::kPageSizeHKey)] = f.width;
        format[QString(QVFormats::kPageSizeVKey)] = f.height;
        stored.append(format);
    }
    struct Case
    {
        const char *format;
        int selected;
        QVPrintInfo::Orientation orientation;
        bool letter; // the print settings' paper
    };
    // A format no longer stored is not offered again: the page format of
    // the print settings' paper is shown, else the first.
    for (const Case &c :
         {Case{"Petit", 1, QVPrintInfo::Portrait, false}, Case{"Disparu", 0, QVPrintInfo::Landscape, false},
          Case{"Disparu", 1, QVPrintInfo::Portrait, true}}) {
        SCOPED_TRACE(testing::Message() << c.format << (c.letter ? " letter" : ""));
        QVPrintInfo info = a4();
        info.setOrientation(c.orientation);
        if (c.letter)
            info.setPaperSize(QVPrintInfo::letterSize());
        SheetWindow w(10, {}, info);
        // Stored before the editor is shown, so its format pop-up has them to offer.
        ASSERT_TRUE(QVFormats::sharedManager().saveFormats(stored));
        // The design carries a full format of its own, and its name decides whether the pop-up
        // recognises it among the stored ones.
        QVariantMap own = LabelTest::pageFormat();
        own[QString(QVFormats::kNameKey)] = QString::fromLatin1(c.format);
        w.list().currentSheet()->setDesignFormat(own);
        w.showEditor();
        w.undo().removeAllActions();
        QComboBox *popUp = w.side().sheetFormatPopUpButton();
        ASSERT_TRUE(popUp && popUp->isVisibleTo(w.side().editorPage()));
        // Two of the three: "Étiquettes" divides its page into labels and is left out.
        EXPECT_EQ(popUp->count(), 2);
        // "Petit" is found by name, at 1, although the paper is A4. "Disparu" is not stored: on A4
        // paper the page of "Grand" is shown, at 0, and on letter paper, 612 by 792, that of
        // "Petit", at 1. Lying across doesn't disturb the match.
        EXPECT_EQ(popUp->currentIndex(), c.selected);
        EXPECT_EQ(popUp->findText(QStringLiteral("Disparu")), -1);
        EXPECT_EQ(popUp->findText(QString::fromUtf8("Étiquettes")), -1);
        // The orientation comes from the print settings; the button only
        // shows it.
        QToolButton *orientation = w.side().sheetOrientationButton();
        ASSERT_TRUE(orientation && orientation->isVisibleTo(w.side().editorPage()));
        EXPECT_FALSE(orientation->isEnabled());
        EXPECT_EQ(orientation->isChecked(), c.orientation == QVPrintInfo::Landscape);
        // Choosing the other format is one step of the sheet's.
        const int other = 1 - popUp->currentIndex();
        // With two entries, 1 minus the index is the other one: from 1 to 0 and from 0 to 1.
        popUp->setCurrentIndex(other);
        emit popUp->activated(other);
        w.settle();
        EXPECT_EQ(w.list().currentSheet()->designFormat()->value(QString(QVFormats::kNameKey)).toString(),
                  popUp->itemText(other));
        EXPECT_EQ(w.undo().undoActionName(), DocumentTest::localized("Sheet_Editor_Undo_Set_Format"));
        w.undo().undo();
        w.settle();
        // The undo also gives back "Disparu", which the store doesn't know, so the step must keep
        // the former format itself and not just a place in the pop-up.
        EXPECT_EQ(w.list().currentSheet()->designFormat()->value(QString(QVFormats::kNameKey)).toString(),
                  QString::fromLatin1(c.format));
        // The pop-up follows the undo and shows the same entry as at the start.
        EXPECT_EQ(popUp->currentIndex(), c.selected);
    }
    QVFormats::sharedManager().reset();
}

TEST(SheetEditor, TheInspectorShowsAWholeFacetteAndItsDividerMoves)
{
    // A window as tall as on a 1400 × 900 screen; a shape with a gradient
    // and a shadow selected: its Objets facette shows whole.
    SheetWindow w;
    w.doc().mainWindow().resize(1100, 740);
    w.showEditor();
    auto shape = LabelTest::rectangle(QRectF(100, 100, 80, 40));
    // Gradient and shadow bring extra rows into the facette, which makes it taller and so harder
    // to show whole.
    shape->setFill(QVLabelGraphic::kFillGradient);
    shape->setShadow(1);
    w.controller().insertGraphicAtIndex(shape, 0);
    w.canvas().selectGraphic(shape);
    w.settle();
    QVGraphicViewInspector *inspector = w.side().inspector();
    ASSERT_TRUE(inspector);
    // The second row is the graphic facette, which describes the selected shape.
    inspector->loadInspectorRow(1);
    w.settle();
    auto *scroll = inspector->view()->findChild<QScrollArea *>(QStringLiteral("mInspectorScrollView"));
    ASSERT_TRUE(scroll);
    // A scroll range of 0 means that the whole content fits. A failure prints the inspector's
    // height.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << w.side().sheetEditorSubView1()->height();
    // The divider shows and moves; the height given is kept for next time.
    auto *split = qobject_cast<QVSplitView *>(w.side().sheetEditorSubView1()->parentWidget());
    ASSERT_TRUE(split);
    EXPECT_GT(split->dividerThickness(), 0);
    const int before = w.side().sheetEditorSubView1()->height();
    // A negative delta moves the divider up, and the inspector below it gains what the canvas
    // loses: 60 points of height.
    split->resizeSubviewsWithDelta(-60);
    w.settle();
    EXPECT_EQ(w.side().sheetEditorSubView1()->height(), before + 60);
    // The divider was moved by a direct call, so the height is stored by hand. Leaving the editor
    // and coming back then shows whether it is read again.
    split->qvSaveSubviewsSizeWithKey();
    w.doc().qvSetDisplayTypeUI32(QVDisplayType::List);
    w.settle();
    w.showEditor();
    EXPECT_EQ(w.side().sheetEditorSubView1()->height(), before + 60);
}

TEST(SheetEditor, APaperChosenInPageSetupKeepsItsOwnSize)
{
    // A4 across, chosen in the page set-up: 29,70 x 21,00 cm (11,69 x 8,27
    // in), not the whole points 842 x 595 (20,99 cm, 8,26 in).
    for (const quint32 unit :
         {quint32(QVGraphicView::kUnitCentimeters), quint32(QVGraphicView::kUnitInches)}) {
        SCOPED_TRACE(unit);
        SheetWindow w(10);
        // Set once the window exists and before the editor is shown, so the inspector writes its
        // sizes in this unit.
        QVUserDefaults::setObjectValueForKey(int(unit), QStringLiteral("QVPreference_Editeur_Measure_Unit"));
        w.showEditor();
        QVGraphicViewInspector *inspector = w.side().inspector();
        ASSERT_TRUE(inspector);
        inspector->loadInspectorRow(0);
        auto *properties = dynamic_cast<QVGraphicViewInspectorSheetProperties *>(inspector->currentFacette());
        ASSERT_TRUE(properties);
        w.opened->presenter.answerSheet(
            QString::fromLatin1(QVPageSetupSheet::kObjectName), [](QDialog &dialog) {
                auto &sheet = static_cast<QVPageSetupSheet &>(dialog);
                // A4 is chosen explicitly although the design already has it, so the size checked
                // below is the one the page set-up writes.
                sheet.paperMenu()->setCurrentIndex(sheet.paperMenu()->findText(QStringLiteral("A4")));
                sheet.orientationMenu()->setCurrentIndex(1);
                return int(QDialog::Accepted);
            });
        QTest::mouseClick(properties->formatButton(), Qt::LeftButton);
        w.opened->presenter.deliverAnswers();
        w.settle();
        properties = dynamic_cast<QVGraphicViewInspectorSheetProperties *>(inspector->currentFacette());
        ASSERT_TRUE(properties);
        const QLocale locale;
        const bool cm = unit == QVGraphicView::kUnitCentimeters;
        // Lying across, the longer side comes first. The numbers are formatted with the locale, so
        // the decimal sign matches the one in the inspector.
        const QString expected = QStringLiteral("%1 x %2").arg(locale.toString(cm ? 29.70 : 11.69, 'f', 2),
                                                               locale.toString(cm ? 21.00 : 8.27, 'f', 2));
        EXPECT_TRUE(properties->formatDescription()->text().startsWith(expected))
            << properties->formatDescription()->text().toStdString();
        // The stored paper stays upright, so its width is the shorter side. The tolerance of a
        // thousandth rejects a width rounded to 595.
        EXPECT_NEAR(w.list().currentSheet()->sheetPrintInfo().paperSize().width(), 595.2756, 0.001);
    }
}

// The inspector's divider moved, the document saved from the sheet editor,
// closed and opened again: the editor comes back with its inspector as tall
// as it was, and the height kept for next time is still that one.
TEST(SheetEditor, TheInspectorComesBackAsTallAsItWasSaved)
{
    LabelTest::Settings settings;
    // No sheet fixture is used here, so the pages are registered by hand and taken out again at
    // the end.
    QVDocumentSheet::installPages();
    ImportTest::Program program;
    const QString path = program.folder.filePath(QStringLiteral("Fiches.quirel"));
    ASSERT_TRUE(
        QFile::copy(QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel"), path));
    // The copy can take over read-only permissions from the bundled document, and saving needs to
    // write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString key = QStringLiteral("QVSheetEditor - Inspector Height");
    // Looks the inspector up anew on each call, because the document is closed and another one
    // opened halfway through.
    const auto inspector = [](QVDocument &doc) { return QVDocumentSheet::of(doc)->sheetEditorSubView1(); };
    int given = 0;
    {
        // The pointer lives in this inner block only, so it can't be used after the document has
        // been closed.
        auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
        ASSERT_TRUE(doc);
        program.settle();
        doc->qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
        program.settle();
        // The divider moved up by 40: the inspector grows.
        auto *split = qobject_cast<QVSplitView *>(inspector(*doc)->parentWidget());
        ASSERT_TRUE(split);
        const int before = inspector(*doc)->height();
        split->resizeSubviewsWithDelta(-40);
        program.settle();
        given = inspector(*doc)->height();
        ASSERT_EQ(given, before + 40);
        // Stored before the document is saved and closed, so the height is there for the next
        // opening.
        split->qvSaveSubviewsSizeWithKey();
        bool saved = false;
        doc->qvSaveDocument([&saved](bool ok) { saved = ok; });
        program.settle();
        // Closing has to wait until the save has finished; otherwise it could meet a document that
        // is still changed.
        ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
        doc->performClose();
        program.settle();
    }
    // Checked before the document is opened again, so a wrong height later can be blamed on the
    // reading and not on the storing.
    ASSERT_EQ(QVUserDefaults::doubleValueOf(QVUserDefaults::objectForKey(key)), given);
    auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
    ASSERT_TRUE(doc);
    program.settle();
    // The document comes back in the sheet editor without being told to: the display chosen was
    // saved with it.
    ASSERT_EQ(doc->qvDisplayType(), QVDisplayType::SheetEditor);
    // The height may settle over several rounds of layout, so it is given up to a second to reach
    // the value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspector(*doc)->height() == given; }, 1000))
        << inspector(*doc)->height() << " for " << given;
    // While the window is laid out, the inspector can pass through other heights, and none of them
    // may be stored over the person's own.
    EXPECT_EQ(QVUserDefaults::doubleValueOf(QVUserDefaults::objectForKey(key)), given);
    // Clears the page and family factories, so a later test without sheet pages doesn't find them.
    QVDocument::setDisplayPageFactory(5, {});
    QVDocument::setDisplayPageFactory(6, {});
    QVDocument::setDesignFamilyFactory(5, {});
}
