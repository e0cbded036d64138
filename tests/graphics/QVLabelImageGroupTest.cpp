// Pictures and their masks (what the mask answers for the picture, editing
// inside the mask, moving the pair) and groups (children, lists, drawing).
#include "GraphicsTestSupport.h"

#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelHUDView.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelImageHUDView.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelPolygonHUDView.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "graphics/QVLabelStarHUDView.h"

#include <QSlider>

using namespace GraphicsTest;

namespace {

struct MaskedPicture
{
    std::shared_ptr<QVLabelImage> picture = std::make_shared<QVLabelImage>();
    std::shared_ptr<QVLabelPolygon> mask = std::make_shared<QVLabelPolygon>();

    MaskedPicture()
    {
        picture->setBounds(QRectF(10, 10, 80, 60));
        picture->setImage(quarteredPicture(QSize(80, 60)));
        picture->setStrokeColor(Qt::green);
        picture->setOpacity(70);
        mask->setBounds(QRectF(20, 15, 50, 50));
        mask->setRotation(10);
        mask->setShadow(1);
        picture->maskWithGraphic(mask);
    }
};

} // namespace

TEST(QVLabelImage, TheMaskAnswersForThePicture)
{
    MaskedPicture pair;
    QVLabelImage &picture = *pair.picture;
    // Masking styles the shape as a mask.
    EXPECT_EQ(pair.mask->fill(), 0u);
    EXPECT_EQ(pair.mask->stroke(), 0x10000u);
    EXPECT_EQ(pair.mask->strokeColor(), QColor(Qt::black));
    EXPECT_EQ(pair.mask->shadow(), 0u);
    EXPECT_TRUE(picture.isMasked());
    EXPECT_EQ(picture.bounds(), QRectF(20, 15, 50, 50));
    EXPECT_EQ(picture.ownBounds(), QRectF(10, 10, 80, 60));
    EXPECT_EQ(picture.rotation(), 10);
    EXPECT_EQ(picture.opacity(), 100);
    EXPECT_EQ(picture.strokeColor(), QColor(Qt::black));
    EXPECT_TRUE(picture.canRotate());
    picture.setStrokeColor(Qt::red);
    EXPECT_EQ(pair.mask->strokeColor(), QColor(Qt::red));
    picture.changeShadow(1, true);
    EXPECT_EQ(pair.mask->shadow(), 1u);
    // Locking the mask makes the pair uneditable.
    EXPECT_TRUE(picture.isEditable());
    pair.mask->setLock(1);
    EXPECT_TRUE(picture.isLocked());
    EXPECT_FALSE(picture.isEditable());
    pair.mask->setLock(0);

    // Unmasked, the zoom is 1 again and the picture answers for itself.
    picture.setImageZoom(2);
    picture.maskWithGraphic(nullptr);
    EXPECT_EQ(picture.imageZoom(), 1);
    EXPECT_EQ(picture.bounds(), QRectF(10, 10, 80, 60));
    EXPECT_EQ(picture.strokeColor(), QColor(Qt::green));
    EXPECT_EQ(picture.opacity(), 70);
    EXPECT_FALSE(picture.isEditable());
}

TEST(QVLabelImage, EditingInsideTheMask)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    MaskedPicture pair;
    on.canvas->add(pair.picture);
    EXPECT_EQ(pair.mask->graphicView(), on.canvas.get());
    on.canvas->select(pair.picture);

    // Outside editing, moving moves both, each undoably.
    pair.picture->moveBy(QPointF(5, 5));
    EXPECT_EQ(pair.mask->bounds(), QRectF(25, 20, 50, 50));
    EXPECT_EQ(pair.picture->ownBounds(), QRectF(15, 15, 80, 60));
    on.endEvent();
    on.undo().undo();
    EXPECT_EQ(pair.mask->bounds(), QRectF(20, 15, 50, 50));
    EXPECT_EQ(pair.picture->ownBounds(), QRectF(10, 10, 80, 60));

    // Edited, its own values answer, it turns, and only it moves; the zoom
    // panel shows under the mask.
    pair.mask->showHUDView(on.canvas.get());
    EXPECT_TRUE(pair.mask->hudView());
    pair.picture->startEditingWithEventInView(nullptr, on.canvas.get());
    EXPECT_EQ(on.canvas->editingGraphic(), pair.picture.get());
    EXPECT_FALSE(pair.mask->hudView());
    ASSERT_TRUE(pair.picture->hudView());
    EXPECT_EQ(pair.picture->strokeColor(), QColor(Qt::green));
    EXPECT_EQ(pair.picture->opacity(), 70);
    EXPECT_TRUE(pair.picture->canRotate());
    EXPECT_EQ(pair.picture->bounds(), QRectF(20, 15, 50, 50));
    pair.picture->moveBy(QPointF(-4, 0));
    EXPECT_EQ(pair.mask->bounds(), QRectF(20, 15, 50, 50));
    EXPECT_EQ(pair.picture->ownBounds(), QRectF(6, 10, 80, 60));

    // The zoom slider: 75 is 150%, shown in percent; a drag is one step.
    QSlider *slider = pair.picture->hudView()->slider();
    EXPECT_EQ(slider->value(), 50);
    on.endEvent();
    emit slider->sliderPressed();
    slider->setValue(60);
    slider->setValue(75);
    emit slider->sliderReleased();
    EXPECT_EQ(pair.picture->imageZoom(), 1.5f);
    EXPECT_EQ(pair.picture->hudView()->numberField()->text(), QStringLiteral("150 %"));
    on.endEvent();
    on.undo().undo();
    EXPECT_EQ(pair.picture->imageZoom(), 1);

    on.canvas->endEditing();
    EXPECT_FALSE(on.canvas->editingGraphic());
    EXPECT_FALSE(pair.picture->hudView());
    EXPECT_EQ(pair.picture->strokeColor(), QColor(Qt::black));
    // Its knobs are the mask's.
    const QPointF corner = pair.mask->affineTransform().map(QPointF(20, 15));
    EXPECT_EQ(pair.picture->knobUnderPoint(corner), pair.mask->knobUnderPoint(corner));
}

// A copy of a masked picture in the same canvas shares its mask; a copy
// for a design gets a mask of its own, the same shape; both keep the
// picture, its own bounds and its zoom.
TEST(QVLabelImage, CopiesShareTheMaskOrCopyIt)
{
    MaskedPicture pair;
    pair.picture->setImageZoom(1.5f);
    const auto shared = std::dynamic_pointer_cast<QVLabelImage>(pair.picture->copy());
    const auto own = pair.picture->mutableCopyAs<QVLabelImage>();
    ASSERT_TRUE(shared && own);
    EXPECT_EQ(shared->maskGraphic(), pair.mask);
    ASSERT_TRUE(own->maskGraphic());
    EXPECT_NE(own->maskGraphic(), pair.mask);
    EXPECT_EQ(own->maskGraphic()->bounds(), pair.mask->bounds());
    for (const auto &copy : {shared, own}) {
        EXPECT_EQ(copy->ownBounds(), QRectF(10, 10, 80, 60));
        EXPECT_EQ(copy->imageZoom(), 1.5f);
        EXPECT_EQ(copy->image().cacheKey(), pair.picture->image().cacheKey());
    }
    // The own mask moves alone.
    own->maskGraphic()->moveBy(QPointF(3, 0));
    EXPECT_EQ(pair.mask->bounds(), QRectF(20, 15, 50, 50));
}

TEST(QVLabelImage, APictureWithoutImageDrawsItsMaskOnly)
{
    auto picture = std::make_shared<QVLabelImage>();
    picture->setBounds(QRectF(10, 10, 40, 40));
    auto mask = std::make_shared<QVLabelCircle>();
    mask->setBounds(QRectF(10, 10, 40, 40));
    picture->maskWithGraphic(mask);
    const QImage image = render(picture, QSize(60, 60));
    EXPECT_TRUE(colourIs(image, 30, 30, Qt::white, 0));
    EXPECT_LT(image.pixelColor(10, 30).red(), 160);
    // Its own frame when it has one, at the zoomed size.
    QVLabelImage framed;
    framed.setBounds(QRectF(5, 5, 20, 20));
    framed.setStroke(0x10000);
    framed.setStrokeWidth(2);
    QImage frame(40, 40, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    framed.drawInViewIsSelected(painter, nullptr, false);
    painter.end();
    EXPECT_TRUE(colourIs(frame, 5, 15, Qt::black, 0));
    EXPECT_TRUE(colourIs(frame, 15, 15, Qt::white, 0));
}

TEST(QVLabelGroup, ChildrenDrawingAndCopies)
{
    auto front = std::make_shared<QVLabelRectangle>();
    front->setBounds(QRectF(0, 0, 30, 30));
    front->setFill(1);
    front->setFillColor(Qt::red);
    front->setShadow(0);
    auto back = std::make_shared<QVLabelRectangle>();
    back->setBounds(QRectF(10, 10, 30, 30));
    back->setFill(1);
    back->setFillColor(Qt::blue);
    back->setShadow(0);
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({front, back});
    group->setBoundsGroup(QRectF(0, 0, 40, 40));
    EXPECT_EQ(front->bounds(), QRectF(0, 0, 30, 30));
    // The first child on top, no frame of its own unless selected.
    QImage image = render(group, QSize(60, 60));
    EXPECT_TRUE(colourIs(image, 20, 20, Qt::red, 0));
    EXPECT_TRUE(colourIs(image, 35, 35, Qt::blue, 0));
    image = render({group}, QSize(60, 60), 1, false, nullptr, true);
    EXPECT_TRUE(colourIs(image, 30, 41, Qt::blue, 0)); // the blue frame 1 point outside
    EXPECT_TRUE(group->drawingBounds().contains(front->drawingBounds()));

    // A plain copy shares the children, a mutable copy copies them.
    const auto copy = std::static_pointer_cast<QVLabelGroup>(group->copy());
    EXPECT_EQ(copy->graphics()[0], front);
    const auto detached = group->mutableCopyAs<QVLabelGroup>();
    ASSERT_EQ(detached->graphics().size(), 2);
    EXPECT_NE(detached->graphics()[0], front);
    EXPECT_EQ(detached->graphics()[0]->bounds(), front->bounds());

    // No list block here: none is found, however deep.
    auto outer = std::make_shared<QVLabelGroup>();
    outer->setGraphics({group});
    EXPECT_FALSE(outer->listGraphic());
}
