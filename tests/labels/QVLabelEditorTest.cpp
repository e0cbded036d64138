// The label editor on the real window and its headless document: drags,
// the Alt constraint, groups, order, the clipboard and pixels of the
// canvas, each checked with the undo manager the document uses.
#include "LabelWindowFixture.h"

#include "controls/QV_Panel.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVIntegerArray.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace LabelTest;

TEST(QVLabelEditor, ADragIsOneUndoStepAndUnderTwoPointsNone)
{
    LabelWindow w;
    w.showEditor();
    const auto r = rectangle({50, 50, 100, 60});
    w.add({r});

    // A press that selects, and a move of one point: no drag.
    w.drag({{100, 80}, {101, 80.5}});
    EXPECT_EQ(r->bounds(), QRectF(50, 50, 100, 60));
    EXPECT_TRUE(w.canvas().graphicIsSelected(r.get()));
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Selection_Change")));
    EXPECT_FALSE(w.list().isCurrentLabelDirty());

    // A drag in several moves: one step, the design changed.
    w.drag({{100, 80}, {110, 85}, {140, 100}, {160, 120}});
    EXPECT_EQ(r->bounds(), QRectF(110, 90, 100, 60));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Bounds_Move")));
    w.undo().undo();
    EXPECT_EQ(r->bounds(), QRectF(50, 50, 100, 60));
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    // What remains is the selection step.
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Selection_Change")));
    w.undo().redo();
    EXPECT_EQ(r->bounds(), QRectF(110, 90, 100, 60));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
}

TEST(QVLabelEditor, AltKeepsTheDragOnItsFirstAxis)
{
    LabelWindow w;
    w.showEditor();
    const auto r = rectangle({50, 50, 100, 60});
    w.add({r});
    // More sideways than down at first: horizontal only, however it goes on.
    w.drag({{100, 80}, {130, 85}, {160, 180}, {170, 200}}, Qt::AltModifier);
    EXPECT_EQ(r->bounds(), QRectF(120, 50, 100, 60));
    // More down than sideways: vertical only.
    w.drag({{170, 80}, {172, 100}, {260, 120}}, Qt::AltModifier);
    EXPECT_EQ(r->bounds(), QRectF(120, 90, 100, 60));
}

TEST(QVLabelEditor, ADragSnapsToTheGridAndShowsItsGuide)
{
    LabelWindow w;
    w.showEditor();
    w.canvas().setGuides(false, false, false, 1);
    w.canvas().setGridSpacing(25);
    const auto r = rectangle({0, 0, 40, 40});
    w.add({r});
    // Left edge brought to 48 (2 from 50) and top to 73 (2 from 75).
    w.press({20, 20});
    w.move({50, 60});
    w.move({68, 93});
    EXPECT_EQ(r->bounds().topLeft(), QPointF(50, 75));
    EXPECT_TRUE(w.canvas().isMoving());
    w.release({68, 93});
    EXPECT_FALSE(w.canvas().isMoving());
}

// A selected group is drawn with a blue frame one point outside its bounds,
// beside its knobs; deselected, it has none.
TEST(QVLabelEditor, ASelectedGroupIsFramedInBlue)
{
    LabelWindow w;
    w.showEditor();
    w.add({rectangle({10, 10, 30, 30}), rectangle({60, 20, 30, 30})});
    w.canvas().selectAll();
    w.settle();
    w.controller().groupSelection();
    w.settle();
    // A quarter along the top edge, away from the knobs and the children.
    const auto blueNear = [&w] {
        w.canvas().update();
        w.settle();
        const QImage image = w.canvas().grab().toImage();
        const QPoint at = w.widgetPoint({30, 9}).toPoint();
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = image.pixelColor(at + QPoint(0, dy));
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blueNear());
    w.canvas().clearSelection();
    w.settle();
    EXPECT_FALSE(blueNear());
}

TEST(QVLabelEditor, GroupAndUndo)
{
    LabelWindow w;
    w.showEditor();
    const auto a = rectangle({10, 10, 30, 30}), b = rectangle({60, 20, 30, 30}),
               c = rectangle({20, 70, 40, 20});
    w.add({a, b, c});
    w.canvas().selectAll();
    w.settle();
    w.controller().groupSelection();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    auto group = std::dynamic_pointer_cast<QVLabelGroup>(w.controller().graphics().first());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->bounds(), QRectF(10, 10, 80, 80));
    EXPECT_EQ(group->graphics(), (QList<QVLabelGraphicPtr>{a, b, c}));
    EXPECT_TRUE(w.canvas().graphicIsSelected(group.get()));
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Group")));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());

    w.undo().undo();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{a, b, c}));
    EXPECT_TRUE(w.canvas().graphicIsSelected(a.get()));
    EXPECT_TRUE(w.canvas().graphicIsSelected(c.get()));
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    // The buttons follow the selection at both ends.
    EXPECT_TRUE(w.side().groupButton()->isEnabled());

    w.undo().redo();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    w.controller().ungroupSelection();
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{a, b, c}));
}

TEST(QVLabelEditor, MovingInTheOrderLandsBeforeTheTarget)
{
    LabelWindow w;
    w.showEditor();
    const auto g0 = rectangle({0, 0, 10, 10}), g1 = rectangle({0, 0, 10, 10}), g2 = rectangle({0, 0, 10, 10}),
               g3 = rectangle({0, 0, 10, 10});
    w.add({g0, g1, g2, g3});
    w.controller().moveGraphicToIndex(g0, 3, true);
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{g1, g2, g0, g3}));
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{g0, g1, g2, g3}));
    w.controller().moveGraphicToIndex(g3, 0, true);
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{g3, g0, g1, g2}));
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{g0, g1, g2, g3}));
    // Bring to front keeps the selection's order.
    w.canvas().selectGraphic(g2);
    w.canvas().selectGraphic(g3);
    w.canvas().bringToFront();
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{g2, g3, g0, g1}));
}

TEST(QVLabelEditor, PastesCascadeAndAForeignCopyLandsInPlace)
{
    LabelWindow w;
    w.showEditor();
    const auto a = rectangle({10, 10, 30, 30}), b = rectangle({60, 20, 30, 30}),
               c = rectangle({20, 70, 40, 20});
    w.add({a, b, c});
    w.canvas().selectAll();
    w.canvas().copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("QVLabelPboardType")));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("application/pdf")));

    w.canvas().paste();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 6);
    // The copies at the front, in their order, 10 points right and down.
    EXPECT_EQ(w.controller().graphics()[0]->bounds(), QRectF(20, 20, 30, 30));
    EXPECT_EQ(w.controller().graphics()[1]->bounds(), QRectF(70, 30, 30, 30));
    EXPECT_EQ(w.controller().graphics()[2]->bounds(), QRectF(30, 80, 40, 20));
    EXPECT_EQ(w.canvas().selectedGraphics().size(), 3);
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Paste")));
    w.canvas().paste();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 9);
    EXPECT_EQ(w.controller().graphics()[0]->bounds(), QRectF(30, 30, 30, 30));
    // One undo takes the second paste away.
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics().size(), 6);

    // Graphics put on the clipboard by anyone else land where they were.
    auto *foreign = new QMimeData;
    foreign->setData(QStringLiteral("QVLabelPboardType"),
                     QVLabelGraphicsArchive::pasteboardDataWithGraphics({rectangle({5, 6, 7, 8})}));
    QApplication::clipboard()->setMimeData(foreign);
    w.canvas().paste();
    w.settle();
    EXPECT_EQ(w.controller().graphics()[0]->bounds(), QRectF(5, 6, 7, 8));
}

TEST(QVLabelEditor, AForeignArchiveIsRefusedWithAnAlert)
{
    LabelWindow w;
    w.showEditor();
    w.add({rectangle({10, 10, 30, 30})});
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    // An archive of something that is not a graphic, and bytes that are no
    // archive at all.
    const QByteArray notGraphics = QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantMap{
        {QStringLiteral("Graphics"), QVariantList{QVariant::fromValue(std::static_pointer_cast<QVCoding>(
                                         std::make_shared<QVIntegerArray>(3)))}}}));
    for (const QByteArray &bytes : {notGraphics, QByteArray("bplist00 garbage")}) {
        QMimeData data;
        data.setData(QStringLiteral("QVLabelPboardType"), bytes);
        EXPECT_FALSE(w.canvas().pasteMimeData(&data));
        EXPECT_EQ(w.controller().graphics().size(), 1);
    }
    int alerts = 0;
    for (const auto &request : w.presenter().requests()) {
        alerts += request.kind == QVScriptedSheetPresenter::Kind::Alert;
        // Answered with the program's own "D'accord".
        ASSERT_EQ(request.alert.buttons.size(), 1);
        EXPECT_EQ(request.alert.buttons.first().title, QVAlert::okButtonTitle());
    }
    EXPECT_EQ(alerts, 2);
    EXPECT_FALSE(w.undo().canUndo());
}

TEST(QVLabelEditor, ClipboardArchiveRoundTrip)
{
    const auto a = rectangle({10, 10, 30, 30}, Qt::red);
    a->setRotation(30);
    const QByteArray bytes = QVLabelGraphicsArchive::pasteboardDataWithGraphics({a, rectangle({1, 2, 3, 4})});
    QString error;
    const auto back = QVLabelGraphicsArchive::graphicsWithPasteboardData(bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->size(), 2);
    EXPECT_EQ(back->at(0)->bounds(), a->bounds());
    EXPECT_EQ(back->at(0)->fillColor(), QColor(Qt::red));
    EXPECT_EQ(QVLabelGraphicsArchive::pasteboardDataWithGraphics(*back), bytes);
    // A dictionary without the key pastes nothing, and is no error.
    const auto none = QVLabelGraphicsArchive::graphicsWithPasteboardData(
        QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantMap{{QStringLiteral("Other"), 1}})));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST(QVLabelEditor, AlignAndSizesLeaveLockedGraphicsInPlace)
{
    LabelWindow w;
    w.showEditor();
    const auto locked = rectangle({10, 10, 30, 30}), free = rectangle({60, 50, 50, 20});
    locked->setLock(1);
    w.add({locked, free});
    w.canvas().selectGraphic(free);
    w.canvas().selectGraphic(locked);
    w.canvas().alignLeftEdges();
    w.settle();
    EXPECT_EQ(free->bounds(), QRectF(10, 50, 50, 20));
    EXPECT_EQ(locked->bounds(), QRectF(10, 10, 30, 30));
    w.canvas().makeSameHeight();
    w.settle();
    EXPECT_EQ(locked->bounds(), QRectF(10, 10, 30, 20));
    EXPECT_EQ(w.undo().undoActionName(),
              QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Make Same Height"),
                                                                     QStringLiteral("Make Same Height"),
                                                                     QStringLiteral("UndoStrings")));
    // Deleting keeps the locked one.
    w.canvas().deleteSelection();
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{locked}));
}

// Each alignment of two graphics, the first selected {10, 10, 30, 30}, the
// second {60, 50, 50, 20}: the edges go to those of both together
// {10, 10, 100, 60}, the centres to the first one's, which stays; one undo
// step named after the alignment, which undoes it.
TEST(QVLabelEditor, EachAlignmentMovesToItsEdgeOrCentre)
{
    using View = QVLabelGraphicView;
    struct Case
    {
        void (View::*align)();
        QRectF first, second;
        const char *step; // after "Label_Editor_Undo_Set_Bounds_Align_"
    };
    const Case cases[] = {
        {&View::alignLeftEdges, {10, 10, 30, 30}, {10, 50, 50, 20}, "Left"},
        {&View::alignRightEdges, {80, 10, 30, 30}, {60, 50, 50, 20}, "Right"},
        {&View::alignTopEdges, {10, 10, 30, 30}, {60, 10, 50, 20}, "Top"},
        {&View::alignBottomEdges, {10, 40, 30, 30}, {60, 50, 50, 20}, "Bottom"},
        {&View::alignHorizontalCenters, {10, 10, 30, 30}, {0, 50, 50, 20}, "Horizontal"},
        {&View::alignVerticalCenters, {10, 10, 30, 30}, {60, 15, 50, 20}, "Vertical"},
    };
    LabelWindow w;
    w.showEditor();
    const auto first = rectangle({10, 10, 30, 30}), second = rectangle({60, 50, 50, 20});
    w.add({first, second});
    for (const Case &item : cases) {
        SCOPED_TRACE(item.step);
        // One graphic selected: nothing moves.
        w.canvas().selectGraphic(first);
        (w.canvas().*item.align)();
        w.settle();
        EXPECT_EQ(first->bounds(), QRectF(10, 10, 30, 30));
        w.canvas().selectGraphic(second);
        (w.canvas().*item.align)();
        w.settle();
        EXPECT_EQ(first->bounds(), item.first);
        EXPECT_EQ(second->bounds(), item.second);
        EXPECT_EQ(w.undo().undoActionName(),
                  QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Bounds_Align_") + item.step));
        w.undo().undo();
        w.settle();
        EXPECT_EQ(first->bounds(), QRectF(10, 10, 30, 30));
        EXPECT_EQ(second->bounds(), QRectF(60, 50, 50, 20));
        w.canvas().clearSelectionWithoutUndo();
    }
}

TEST(QVLabelEditor, ARulerMarkerDragIsOneStepThatChangesTheDesign)
{
    LabelWindow w;
    w.showEditor();
    const auto r = rectangle({50, 50, 100, 60});
    w.add({r});
    w.canvas().selectGraphic(r);
    w.settle();
    w.canvas().rulerDidBeginMarkerDrag();
    w.canvas().rulerWillMoveMarker(QStringLiteral("Left Edge"), 70, false);
    // Past the right edge it stops 5 points short.
    EXPECT_EQ(w.canvas().rulerWillMoveMarker(QStringLiteral("Left Edge"), 400, false), 145);
    w.canvas().rulerDidEndMarkerDrag();
    w.settle();
    EXPECT_EQ(r->bounds(), QRectF(145, 50, 5, 60));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    w.undo().undo();
    EXPECT_EQ(r->bounds(), QRectF(50, 50, 100, 60));
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
}

TEST(QVLabelEditor, AReloadDuringADragWaitsForTheRelease)
{
    LabelWindow w;
    w.showEditor();
    const auto r = rectangle({50, 50, 100, 60});
    w.add({r});
    w.press({100, 80});
    w.move({130, 90});
    bool reloaded = false;
    w.canvas().runAfterTracking([&] { reloaded = true; });
    EXPECT_FALSE(reloaded);
    w.release({140, 100});
    EXPECT_TRUE(reloaded);
}

TEST(QVLabelEditor, PixelsOfTheCanvas)
{
    // An oval label with a blue background: its corners stay white; the
    // contour shows on screen.
    LabelWindow w(12, pageFormat(QVFormats::kFormOval));
    w.list().currentLabel()->setFill(QVDesign::kFillColor);
    w.list().currentLabel()->setFillColor(QVColorValue::rgb(0, 0, 1));
    w.showEditor();
    w.canvas().setBorderDraw(true);
    w.canvas().setBorderColor(Qt::red);
    const QSizeF size = w.canvas().labelSize();
    ASSERT_EQ(size, QSizeF(250, 150));
    QImage image(QSize(300, 200), QImage::Format_ARGB32);
    QPainter painter(&image);
    w.canvas().paintCanvas(painter, QRectF(0, 0, 300, 200));
    painter.end();
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 255, 255));                          // a corner of the label
    EXPECT_EQ(image.pixel(125, 75), qRgb(0, 0, 255));                           // the middle of the oval
    EXPECT_EQ(image.pixel(280, 180), QColor::fromRgbF(0.98, 0.98, 0.98).rgb()); // the sheet
    const QColor contour = image.pixelColor(125, 0);                            // the contour at the top
    EXPECT_GT(contour.red(), 200);
    EXPECT_LT(contour.green(), 80);
}

// A masked picture shows its mask's knobs black while selected, and blue
// while it is edited inside its mask (a double click): nothing draws the
// black ones over them.
TEST(QVLabelEditor, AMaskedPictureEditedShowsBlueKnobs)
{
    LabelWindow w;
    w.showEditor();
    auto picture = std::make_shared<QVLabelImage>();
    picture->setBounds(QRectF(40, 40, 100, 60));
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    picture->setImage(image);
    auto mask = std::make_shared<QVLabelRectangle>();
    mask->setBounds(QRectF(40, 40, 100, 60));
    mask->setShadow(0);
    picture->maskWithGraphic(mask);
    w.add({picture});
    const auto knobColour = [&w] {
        QImage drawn(QSize(200, 160), QImage::Format_ARGB32);
        QPainter painter(&drawn);
        w.canvas().paintCanvas(painter, QRectF(0, 0, 200, 160));
        painter.end();
        // The frame of the top-left knob, left of its white square, and of
        // the bottom-right one.
        return std::pair{drawn.pixel(37, 40), drawn.pixel(137, 98)};
    };
    w.press({90, 70});
    w.release({90, 70});
    ASSERT_TRUE(w.canvas().graphicIsSelected(picture.get()));
    EXPECT_EQ(knobColour(), std::pair(qRgb(0, 0, 0), qRgb(0, 0, 0)));
    w.send(QEvent::MouseButtonDblClick, {90, 70}, Qt::LeftButton, Qt::NoModifier);
    w.release({90, 70});
    ASSERT_EQ(w.canvas().editingGraphic(), picture.get());
    EXPECT_EQ(knobColour(), std::pair(qRgb(0, 0, 255), qRgb(0, 0, 255)));
    // Editing ended: black again on the selected pair.
    w.canvas().endEditing();
    w.canvas().selectGraphic(picture);
    w.settle();
    EXPECT_EQ(knobColour(), std::pair(qRgb(0, 0, 0), qRgb(0, 0, 0)));
}

// A masked picture edited inside its mask (a double click) is dragged
// inside the unmoved mask, at any zoom of the canvas: the mask then shows
// another part of it. The drag is one undo step, still editing.
TEST(QVLabelEditor, AMaskedPictureEditedMovesInsideItsMask)
{
    for (const int zoom : {100, 282}) {
        SCOPED_TRACE(zoom);
        LabelWindow w;
        w.showEditor();
        w.canvas().setScale(zoom);
        w.settle();
        auto picture = std::make_shared<QVLabelImage>();
        picture->setBounds(QRectF(40, 40, 100, 60));
        // Red on the left, green on the right.
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter halves(&image);
        halves.fillRect(50, 0, 50, 60, Qt::green);
        halves.end();
        picture->setImage(image);
        auto mask = std::make_shared<QVLabelRectangle>();
        mask->setBounds(QRectF(40, 40, 100, 60));
        mask->setShadow(0);
        picture->maskWithGraphic(mask);
        w.add({picture});
        const auto seen = [&w](const QPointF &p) {
            QImage drawn(QSize(200, 160), QImage::Format_ARGB32);
            QPainter painter(&drawn);
            w.canvas().paintCanvas(painter, QRectF(0, 0, 200, 160));
            painter.end();
            return drawn.pixelColor(p.toPoint());
        };
        w.press({90, 70});
        w.release({90, 70});
        w.send(QEvent::MouseButtonDblClick, {90, 70}, Qt::LeftButton, Qt::NoModifier);
        w.release({90, 70});
        ASSERT_EQ(w.canvas().editingGraphic(), picture.get());
        w.undo().removeAllActions();
        EXPECT_EQ(seen({60, 70}), QColor(Qt::red));

        // Dragged 50 points left and 10 up: the picture goes, the mask stays
        // and shows the green half where the red one was.
        w.drag({{90, 70}, {70, 65}, {40, 60}});
        EXPECT_EQ(picture->ownBounds(), QRectF(-10, 30, 100, 60));
        EXPECT_EQ(mask->bounds(), QRectF(40, 40, 100, 60));
        EXPECT_EQ(picture->bounds(), QRectF(40, 40, 100, 60));
        EXPECT_EQ(w.canvas().editingGraphic(), picture.get());
        EXPECT_EQ(seen({60, 70}), QColor(Qt::green));
        EXPECT_TRUE(w.list().isCurrentLabelDirty());
        EXPECT_EQ(w.undo().undoActionName(),
                  QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Bounds_Move")));

        // One undo puts the picture back where it was in its mask.
        w.undo().undo();
        w.settle();
        EXPECT_EQ(picture->ownBounds(), QRectF(40, 40, 100, 60));
        EXPECT_EQ(mask->bounds(), QRectF(40, 40, 100, 60));
        EXPECT_FALSE(w.list().isCurrentLabelDirty());
        EXPECT_FALSE(w.undo().canUndo());
        EXPECT_EQ(seen({60, 70}), QColor(Qt::red));
        w.undo().redo();
        EXPECT_EQ(picture->ownBounds(), QRectF(-10, 30, 100, 60));
        EXPECT_EQ(mask->bounds(), QRectF(40, 40, 100, 60));
    }
}

TEST(QVLabelEditor, UndoingAResizeGivesTheClampedRadiusBackInTheSameStep)
{
    LabelWindow w;
    w.showEditor();
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setBounds(QRectF(50, 50, 100, 40));
    rounded->setRadius(15);
    w.add({rounded});
    w.canvas().selectGraphic(rounded);
    w.settle();
    QVLabelRectangleRoundedHUDView *panel = rounded->hudView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->slider()->maximum(), 20);
    // The bottom knob dragged up in two moves: each clamps the radius to
    // half the height.
    w.drag({{100, 90}, {100, 76}, {100, 66}});
    EXPECT_EQ(rounded->bounds(), QRectF(50, 50, 100, 16));
    EXPECT_EQ(rounded->radius(), 8.0f);
    EXPECT_EQ(panel->slider()->maximum(), 8);
    EXPECT_EQ(panel->slider()->value(), 8);
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Bounds_Size_By_Knob")));
    // One undo: the height and the radius together, the design unchanged.
    w.undo().undo();
    EXPECT_EQ(rounded->bounds(), QRectF(50, 50, 100, 40));
    EXPECT_EQ(rounded->radius(), 15.0f);
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    EXPECT_EQ(panel->slider()->maximum(), 20);
    EXPECT_EQ(panel->slider()->value(), 15);
    EXPECT_EQ(panel->numberField()->text(), QStringLiteral("15"));
    // What remains is the selection.
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Selection_Change")));
    w.undo().redo();
    EXPECT_EQ(rounded->bounds(), QRectF(50, 50, 100, 16));
    EXPECT_EQ(rounded->radius(), 8.0f);
    EXPECT_EQ(panel->slider()->value(), 8);

    // A drag of the radius knob is one step too, named for the corners.
    w.undo().undo();
    w.drag({{65, 50}, {60, 50}, {55, 50}});
    EXPECT_EQ(rounded->radius(), 5.0f);
    EXPECT_EQ(rounded->bounds(), QRectF(50, 50, 100, 40));
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Radius")));
    w.undo().undo();
    EXPECT_EQ(rounded->radius(), 15.0f);
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
}

// A rounded rectangle's radius is bounded by half its height alone, at the
// knob and on the panel: a shape narrower than twice its radius keeps the
// radius, drawn with half its width, and widened again shows it whole. The
// corner's curve crosses its diagonal 0.29 × the radius in (8.8 points for
// a radius drawn as 30, 12 for 41).
TEST(QVLabelEditor, ANarrowShapeKeepsItsRadius)
{
    LabelWindow w;
    w.showEditor();
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setBounds(QRectF(20, 20, 60, 120));
    rounded->setFill(QVLabelGraphic::kFillColor);
    rounded->setFillColor(Qt::blue);
    rounded->setShadow(0);
    w.add({rounded});
    w.canvas().selectGraphic(rounded);
    w.settle();
    QVLabelRectangleRoundedHUDView *panel = rounded->hudView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->slider()->maximum(), 60);
    const auto drawn = [&w] {
        QImage image(QSize(160, 160), QImage::Format_ARGB32);
        QPainter painter(&image);
        w.canvas().paintCanvas(painter, QRectF(0, 0, 160, 160));
        painter.end();
        return image;
    };
    // The knob dragged in several moves past half the width keeps going.
    w.drag({{25, 20}, {30, 20}, {35, 20}});
    w.drag({{35, 20}, {45, 20}, {55, 20}, {61, 20}});
    EXPECT_EQ(rounded->radius(), 41.0f);
    EXPECT_EQ(panel->slider()->value(), 41);
    EXPECT_EQ(panel->numberField()->text(), QStringLiteral("41"));
    QImage image = drawn();
    EXPECT_EQ(image.pixel(20 + 7, 20 + 7), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20 + 10, 20 + 10), qRgb(0, 0, 255));

    // Widened, narrowed and widened again: the radius stays and is drawn
    // whole once the shape is wide enough.
    w.drag({{80, 80}, {120, 80}, {140, 80}});
    EXPECT_EQ(rounded->bounds(), QRectF(20, 20, 120, 120));
    w.drag({{140, 80}, {100, 80}, {80, 80}});
    EXPECT_EQ(rounded->bounds(), QRectF(20, 20, 60, 120));
    EXPECT_EQ(rounded->radius(), 41.0f);
    w.drag({{80, 80}, {120, 80}, {140, 80}});
    EXPECT_EQ(rounded->radius(), 41.0f);
    EXPECT_EQ(panel->slider()->value(), 41);
    image = drawn();
    EXPECT_EQ(image.pixel(20 + 10, 20 + 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20 + 15, 20 + 15), qRgb(0, 0, 255));

    // Past half the height the knob stops there.
    w.drag({{61, 20}, {90, 20}, {110, 20}});
    EXPECT_EQ(rounded->radius(), 60.0f);
    EXPECT_EQ(panel->slider()->value(), 60);

    // Deselected and saved, the design holds the radius dragged.
    w.canvas().clearSelection();
    w.settle();
    w.side().editorSave();
    const auto saved = std::dynamic_pointer_cast<QVLabelRectangleRounded>(
        w.list().currentLabel()->designGraphics()->first());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->radius(), 60.0f);
}

// A square's radius knob dragged to 41 in several drags: once deselected
// the canvas draws corners of 41, as it did while selected, and so does the
// printed label. The corner's curve crosses its diagonal 0.31 × the radius
// in (12.8 points; 7.8 for a radius of 25).
TEST(QVLabelEditor, TheCornersDrawnDeselectedAreTheRadiusDragged)
{
    LabelWindow w;
    w.showEditor();
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setBounds(QRectF(20, 20, 120, 120));
    rounded->setFill(QVLabelGraphic::kFillColor);
    rounded->setFillColor(Qt::blue);
    rounded->setShadow(0);
    w.add({rounded});
    w.canvas().selectGraphic(rounded);
    w.settle();
    w.drag({{25, 20}, {30, 20}, {35, 20}});
    w.drag({{35, 20}, {45, 20}, {55, 20}});
    w.drag({{55, 20}, {58, 20}, {61, 20}});
    ASSERT_EQ(rounded->radius(), 41.0f);
    const auto drawn = [&w] {
        QImage image(QSize(160, 160), QImage::Format_ARGB32);
        QPainter painter(&image);
        w.canvas().paintCanvas(painter, QRectF(0, 0, 160, 160));
        painter.end();
        return image;
    };
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "deselected");
        if (!selected) {
            w.canvas().clearSelection();
            w.settle();
        }
        const QImage image = drawn();
        // Inside the curve of a radius of 25, outside that of 41.
        EXPECT_EQ(image.pixel(20 + 10, 20 + 10), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(140 - 10, 140 - 10), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(20 + 15, 20 + 15), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(80, 80), qRgb(0, 0, 255));
    }
    // Saved and printed, the first label (at 40, 60 on the page) the same,
    // a pixel a point.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    w.side().editorSave();
    w.showViewer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
    const QImage page = pdfPageImage(path, 1, 72);
    ASSERT_FALSE(page.isNull());
    const QPoint corner(40 + 20, 60 + 20);
    EXPECT_EQ(page.pixel(corner + QPoint(9, 9)), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(corner + QPoint(120 - 10, 9)), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(corner + QPoint(16, 16)), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(corner + QPoint(60, 60)), qRgb(0, 0, 255));
}

TEST(QVLabelEditor, TheRadiusSliderNamesItsStep)
{
    LabelWindow w;
    w.showEditor();
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setBounds(QRectF(50, 50, 100, 60));
    w.add({rounded});
    w.canvas().selectGraphic(rounded);
    w.settle();
    ASSERT_TRUE(rounded->hudView());
    QSlider *slider = rounded->hudView()->slider();
    // A drag of the slider, then a click on its track: a named step each.
    emit slider->sliderPressed();
    for (int radius : {8, 14, 22})
        slider->setValue(radius);
    emit slider->sliderReleased();
    w.settle();
    EXPECT_EQ(rounded->radius(), 22.0f);
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Radius")));
    slider->setValue(25);
    w.settle();
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Radius")));
    w.undo().undo();
    EXPECT_EQ(rounded->radius(), 22.0f);
    w.undo().undo();
    EXPECT_EQ(rounded->radius(), 5.0f);
}

TEST(QVLabelEditor, TheRadiusPanelStaysUnderItsShapeWhenTheCanvasScrollsAndZooms)
{
    LabelWindow w;
    w.showEditor();
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setBounds(QRectF(40, 200, 120, 60));
    w.add({rounded});
    w.canvas().selectGraphic(rounded);
    w.settle();
    ASSERT_TRUE(rounded->hudView());
    QV_Panel *panel = rounded->hudView()->window();
    QWidget *window = panel->parentWidget();
    // Where the panel must stand: 1 pixel left of the shape as drawn (a
    // panel wider than the shape centred under it), 2 points (zoomed) under
    // it, at least 150 wide.
    const auto expected = [&] {
        const qreal s = w.canvas().scale() / 100.0;
        const qreal width = std::max(150.0, 120 * s);
        const QPointF corner = w.canvas().pointsToWidget().map(rounded->bounds().bottomLeft());
        const QPointF at(corner.x() - 1 - (width - 120 * s) / 2, corner.y() + 2 * s);
        return QRect(w.canvas().mapTo(window, at.toPoint()), QSize(int(width), int(QVLabelHUDView::kHeight)));
    };
    EXPECT_EQ(panel->contentFrame(), expected());
    // The canvas scrolled down by its own offset: the panel rises with the
    // shape at once.
    QScrollBar *vertical = w.side().labelGraphicScrollView().verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 80);
    const QRect before = panel->contentFrame();
    vertical->setValue(80);
    w.settle();
    EXPECT_EQ(w.canvas().pointsToWidget().dy(), -80);
    EXPECT_EQ(panel->contentFrame(), before.translated(0, -80));
    EXPECT_EQ(panel->contentFrame(), expected());
    // Zoomed from the pop-up: the panel follows too.
    w.canvas().setScale(200);
    w.settle();
    EXPECT_EQ(panel->contentFrame(), expected());
    vertical->setValue(vertical->value() + 30);
    w.settle();
    EXPECT_EQ(panel->contentFrame(), expected());
}
