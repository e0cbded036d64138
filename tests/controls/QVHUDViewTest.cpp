/*
 * Checks what the HUD view paints by rendering it into an image and reading single pixels, without
 * showing it on the screen. The painting tests make a 40 x 30 view, give it a colour, alpha, mode
 * and border, and render it over a transparent or white ground. The last test needs a shown window
 * instead, because it counts the paint events that reach the view after its setters are called.
 */
#include "controls/QVHUDView.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kBlue(0, 0, 255);

// What the view draws over a transparent ground, or over `ground`.
QImage rendered(QVHUDView &view, const QColor &ground = Qt::transparent, const QRegion &part = QRegion())
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    // DrawChildren without DrawWindowBackground keeps the widget's own background out, so the
    // ground shows wherever the view paints nothing. An empty region stands for the whole widget.
    view.render(&image, QPoint(), part, QWidget::DrawChildren);
    return image;
}

// The parent owns the view and deletes it when the test ends. At 40 x 30 the last pixel is (39,
// 29), on which the coordinates in the tests rely.
QVHUDView *made(QWidget *parent, qint32 mode, float border, float alpha = 1, const QColor &color = kBlue)
{
    auto *view = new QVHUDView(parent);
    view->resize(40, 30);
    view->setColor(color);
    view->setAlpha(alpha);
    view->setDrawModeInBorderSize(mode, border);
    return view;
}

TEST(QVHUDView, StartsGreenSwitchedOnTinting)
{
    QVHUDView view;
    EXPECT_EQ(view.color(), QColor(Qt::green));
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(view.drawMode(), QVHUDView::Tint);
    EXPECT_EQ(view.borderSize(), 0.0f);
}

TEST(QVHUDView, AlphaZeroOrNoColourOrAnUnknownModeDrawsNothing)
{
    QWidget owner;
    struct Case
    {
        qint32 mode;
        float alpha;
        QColor color;
    } cases[] = {
        {QVHUDView::Tint, 0, kBlue},
        {QVHUDView::RoundedFill, 0, kBlue},
        {QVHUDView::Frame, 0, kBlue},
        {QVHUDView::RoundedFill, 1, QColor()},
        {7, 1, kBlue},
        {-1, 1, kBlue},
    };
    for (const Case &c : cases) {
        QVHUDView *view = made(&owner, c.mode, 3, c.alpha, c.color);
        const QImage image = rendered(*view, Qt::white);
        // The corners would catch a frame, the centre a fill or a tint.
        for (QPoint p : {QPoint(0, 0), QPoint(20, 15), QPoint(39, 29)})
            EXPECT_EQ(image.pixelColor(p), QColor(Qt::white)) << c.mode << ' ' << c.alpha;
    }
}

TEST(QVHUDView, TheRoundedFillTakesTheColoursOwnAlphaAndRoundsItsCorners)
{
    QWidget owner;
    // Were the 0.3 multiplied in, the middle would have an alpha of about 128 * 0.3 = 38, far
    // outside the tolerance of 2.
    QVHUDView *view = made(&owner, QVHUDView::RoundedFill, 10, 0.3f, QColor(0, 0, 255, 128));
    const QImage image = rendered(*view);
    const QColor middle = image.pixelColor(20, 15);
    EXPECT_EQ(middle.blue(), 255);
    EXPECT_NEAR(middle.alpha(), 128, 2); // the alpha is only a switch
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(39, 29).alpha(), 0);
    EXPECT_NEAR(image.pixelColor(20, 0).alpha(), 128, 2);
}

TEST(QVHUDView, TheFrameIsDrawnInsideTheWholeViewHoweverSmallThePartRedrawn)
{
    QWidget owner;
    QVHUDView *view = made(&owner, QVHUDView::Frame, 3);
    // A border of 3 covers columns 0 to 2 and 37 to 39, and rows 0 to 2 and 27 to 29. The pixels
    // just inside it must stay clear.
    const QImage whole = rendered(*view);
    EXPECT_EQ(whole.pixelColor(0, 0), kBlue);
    EXPECT_EQ(whole.pixelColor(2, 15), kBlue);
    EXPECT_EQ(whole.pixelColor(3, 15).alpha(), 0);
    EXPECT_EQ(whole.pixelColor(37, 15), kBlue);
    EXPECT_EQ(whole.pixelColor(36, 15).alpha(), 0);
    EXPECT_EQ(whole.pixelColor(20, 27), kBlue);
    EXPECT_EQ(whole.pixelColor(20, 26).alpha(), 0);

    // Redrawing a strip across the top: the frame stays the view's, not the strip's.
    const QImage strip = rendered(*view, Qt::transparent, QRegion(0, 0, 40, 6));
    // A frame laid around the strip would also colour rows 3 to 5, so (20, 5) tells the two apart.
    EXPECT_EQ(strip.pixelColor(20, 1), kBlue);
    EXPECT_EQ(strip.pixelColor(20, 5).alpha(), 0);
    EXPECT_EQ(strip.pixelColor(1, 5), kBlue);
}

TEST(QVHUDView, TheTintColoursWhatLiesBeneathAndLeavesTransparencyAlone)
{
    QWidget owner;
    QVHUDView *view = made(&owner, QVHUDView::Tint, 0);
    EXPECT_EQ(rendered(*view).pixelColor(20, 15).alpha(), 0);
    EXPECT_EQ(rendered(*view, Qt::white).pixelColor(20, 15), kBlue);
}

class CountingHUDView : public QVHUDView
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QVHUDView::paintEvent(event);
    }
};

TEST(QVHUDView, OnlyANewColourRedrawsAtOnce)
{
    CountingHUDView view;
    view.resize(40, 30);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Paints still pending from the showing must be delivered before the count is reset.
    QCoreApplication::processEvents();
    view.paints = 0;
    view.setAlpha(0.5f);
    view.setDrawModeInBorderSize(QVHUDView::Frame, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paints, 0);
    view.setColor(Qt::red);
    QCoreApplication::processEvents();
    // At least one, since the platform may add paints of its own.
    EXPECT_GE(view.paints, 1);
}

} // namespace
