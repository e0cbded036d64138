// The tab view with transitions: identifiers, the delegate's messages, a
// change without and with a transition (on the manual clock: no nested
// loop, input ignored until it ends, half a second or three after a
// Shift-click), the styles that fall back to the dissolve, and frames drawn
// at progress 0.5 checked at pixels the same geometry places.
#include "controls/QVTabView.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace TabViewTest {

struct Recorder : QVTabViewDelegate
{
    std::vector<int> selected;
    void tabViewDidSelectTabViewItem(QVTabView &, int index) override { selected.push_back(index); }
};

QWidget *page(const QColor &color)
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

QImage filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

struct Shown
{
    QVManualTimerFactory clock;
    QVTabView view;
    Recorder recorder;
    QLineEdit *field = new QLineEdit;

    Shown()
    {
        view.addTabViewItem(page(Qt::red), QStringLiteral("1"), QStringLiteral("Un"));
        QWidget *blue = page(Qt::blue);
        field->setParent(blue);
        view.addTabViewItem(blue, QStringLiteral("2"), QStringLiteral("Deux"));
        view.addTabViewItem(page(Qt::green), QStringLiteral("3"));
        view.setDelegate(&recorder);
        view.resize(300, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
};

TEST(TabView, PagesAreFoundByTheirIdentifiers)
{
    QVTabView view;
    view.addTabViewItem(new QWidget, QStringLiteral("1"));
    view.addTabViewItem(new QWidget, QStringLiteral("5"));
    EXPECT_EQ(view.indexOfTabViewItemWithIdentifier(QStringLiteral("5")), 1);
    EXPECT_EQ(view.indexOfTabViewItemWithIdentifier(QStringLiteral("2")), -1);
    view.selectTabViewItemWithIdentifier(QStringLiteral("5"));
    EXPECT_EQ(view.selectedIdentifier(), QStringLiteral("5"));
    view.setTabless(true);
    EXPECT_FALSE(view.tabBar()->isVisibleTo(&view));
}

TEST(TabView, WithoutTransitionTheDelegateHearsOnceAndTheSamePageNothing)
{
    Shown shown;
    shown.view.selectTabViewItemAtIndex(1);
    EXPECT_EQ(shown.recorder.selected, std::vector<int>{1});
    EXPECT_FALSE(shown.view.isAnimating());
    shown.view.selectTabViewItemAtIndex(1);
    EXPECT_EQ(shown.recorder.selected, std::vector<int>{1});
}

TEST(TabView, ATransitionReturnsAtOnceIgnoresInputAndEndsAfterHalfASecond)
{
    Shown shown;
    shown.view.setTransitionStyle(QVTabView::Dissolve);
    shown.view.selectTabViewItemAtIndex(1);
    // The new page is current as soon as the call returns; the delegate
    // heard of it before the grab and again when it became current.
    EXPECT_EQ(shown.view.currentIndex(), 1);
    EXPECT_EQ(shown.recorder.selected, (std::vector<int>{1, 1}));
    ASSERT_TRUE(shown.view.isAnimating());
    EXPECT_EQ(shown.view.imageRect().size(), shown.view.currentWidget()->size());

    // Typing into the new page waits for the end.
    shown.field->setFocus();
    QTest::keyClicks(shown.field, QStringLiteral("abc"));
    EXPECT_TRUE(shown.field->text().isEmpty());

    shown.clock.advance(250);
    EXPECT_TRUE(shown.view.isAnimating());
    EXPECT_NEAR(shown.view.animationProgress(), 0.5, 0.05);
    // The frame after the half second ends it.
    shown.clock.advance(250 + QVTabView::kFrameInterval);
    EXPECT_FALSE(shown.view.isAnimating());
    QTest::keyClicks(shown.field, QStringLiteral("abc"));
    EXPECT_EQ(shown.field->text(), QStringLiteral("abc"));
}

TEST(TabView, AShiftClickMakesTheNextTransitionLastThreeSeconds)
{
    Shown shown;
    shown.view.setTransitionStyle(QVTabView::Swipe);
    QVFixedKeyState shift;
    shift.modifiers = Qt::ShiftModifier;
    QVKeyState::setCurrent(&shift);
    QTabBar *bar = shown.view.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::ShiftModifier, bar->tabRect(2).center());
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(shown.view.currentIndex(), 2);
    EXPECT_TRUE(shown.view.isAnimating());
    EXPECT_TRUE(shown.view.slowMotionDemo());
    shown.clock.advance(2900);
    EXPECT_TRUE(shown.view.isAnimating());
    shown.clock.advance(200);
    EXPECT_FALSE(shown.view.isAnimating());
    EXPECT_FALSE(shown.view.slowMotionDemo());
}

TEST(TabView, AShiftClickWithoutTransitionKeepsTheFlagForTheNextOne)
{
    Shown shown;
    QVFixedKeyState shift;
    shift.modifiers = Qt::ShiftModifier;
    QVKeyState::setCurrent(&shift);
    QTest::mouseClick(shown.view.tabBar(), Qt::LeftButton, Qt::ShiftModifier,
                      shown.view.tabBar()->tabRect(1).center());
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(shown.view.currentIndex(), 1);
    EXPECT_TRUE(shown.view.slowMotionDemo());
    shown.view.selectTabViewItemAtIndexInTransitionStyle(0, QVTabView::Flash);
    EXPECT_TRUE(shown.view.isAnimating());
    shown.clock.advance(600);
    EXPECT_TRUE(shown.view.isAnimating());
    shown.view.finishTransition();
    EXPECT_FALSE(shown.view.slowMotionDemo());
    // A style given with one selection lasts for it only.
    EXPECT_EQ(shown.view.transitionStyle(), QVTabView::NoTransition);
}

TEST(TabView, StylesWithoutTheirPictureDissolve)
{
    struct Case
    {
        int style;
        bool mask, shading;
        int plays;
    };
    const Case cases[] = {
        {2, false, false, 3}, {2, true, false, 2},  {6, false, false, 3},  {6, false, true, 6},
        {7, false, true, 7},  {9, false, true, 7},  {12, false, false, 3}, {8, false, false, 8},
        {1, false, false, 1}, {0, false, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVTabView::effectiveStyle(c.style, c.mask, c.shading), c.plays) << c.style;
}

TEST(TabView, AFrameAtHalfWayMixesOrSplitsThePages)
{
    const QSize size(200, 100);
    const QImage red = filled(size, Qt::red), blue = filled(size, Qt::blue);
    const QRectF rect(QPointF(0, 0), size);
    auto frame = [&](int style, qreal t, const QImage &mask = QImage(), const QImage &shading = QImage()) {
        QImage image = filled(size, Qt::black);
        QPainter painter(&image);
        QVTabView::drawTransitionFrame(painter, rect, style, red, blue, t, mask, shading);
        painter.end();
        return image;
    };
    // The dissolve: half of each page.
    const QColor mixed = frame(QVTabView::Dissolve, 0.5).pixelColor(100, 50);
    EXPECT_NEAR(mixed.red(), 128, 3);
    EXPECT_NEAR(mixed.blue(), 127, 3);
    EXPECT_EQ(frame(QVTabView::Dissolve, 0).pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(frame(QVTabView::Dissolve, 1).pixelColor(10, 10), QColor(Qt::blue));

    // Mixed straight into the image or drawn through the painter (a clip
    // takes that way), the dissolve gives the same pixels.
    QImage textured(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            textured.setPixel(x, y, qRgba(x % 256, y * 2 % 256, (x * y) % 256, 255));
    QImage direct = filled(size, Qt::black), drawn = filled(size, Qt::black);
    for (QImage *image : {&direct, &drawn}) {
        QPainter painter(image);
        if (image == &drawn)
            painter.setClipRect(rect);
        QVTabView::drawTransitionFrame(painter, rect, QVTabView::Dissolve, textured, red, 0.3);
    }
    int largest = 0;
    for (int y = 0; y < size.height(); y += 7)
        for (int x = 0; x < size.width(); x += 5) {
            const QRgb a = direct.pixel(x, y), b = drawn.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(largest, 3); // the painter rounds twice

    // The swipe and the copier: the incoming page left of the moving edge,
    // straight into the image or through the painter (clipped).
    for (int style : {int(QVTabView::Swipe), int(QVTabView::CopyMachine)}) {
        for (const bool clipped : {false, true}) {
            QImage image = filled(size, Qt::black);
            QPainter painter(&image);
            if (clipped)
                painter.setClipRect(rect);
            QVTabView::drawTransitionFrame(painter, rect, style, red, blue, 0.5);
            painter.end();
            const int edge = int(QVTabView::sweepEdgeX(rect, 0.5));
            EXPECT_EQ(edge, 100);
            EXPECT_EQ(image.pixelColor(edge - 30, 50).blue(), 255) << style << clipped;
            EXPECT_EQ(image.pixelColor(edge + 30, 50), QColor(Qt::red)) << style << clipped;
            if (style == QVTabView::Swipe) {
                // In the band the new page fades out over the old one.
                const QColor band = image.pixelColor(edge + 4, 50);
                EXPECT_GT(band.blue(), 20) << clipped;
                EXPECT_GT(band.red(), 20) << clipped;
            } else {
                // The copier's light lies just behind the edge, brightest
                // at seven tenths of its width (10 points here), and
                // nowhere else.
                EXPECT_GT(image.pixelColor(edge - 3, 50).green(), 150) << clipped;
                EXPECT_GT(image.pixelColor(edge - 3, 99).green(), 150) << clipped;
                EXPECT_EQ(image.pixelColor(edge - 12, 50), QColor(Qt::blue)) << clipped;
            }
        }
    }
    // The disintegrate: where the mask is darker than the time, the new page.
    QImage mask(2, 1, QImage::Format_Grayscale8);
    mask.setPixel(0, 0, qRgb(20, 20, 20));
    mask.setPixelColor(0, 0, QColor(20, 20, 20));
    mask.setPixelColor(1, 0, QColor(230, 230, 230));
    const QImage disintegrated = frame(QVTabView::Disintegrate, 0.5, mask);
    EXPECT_EQ(disintegrated.pixelColor(20, 50), QColor(Qt::blue));
    EXPECT_EQ(disintegrated.pixelColor(180, 50), QColor(Qt::red));
    // The ripple: the new page inside the wave.
    const QImage rippled = frame(QVTabView::Ripple, 0.5, QImage(), filled(QSize(8, 8), Qt::gray));
    EXPECT_EQ(rippled.pixelColor(100, 50), QColor(Qt::blue));
    EXPECT_EQ(rippled.pixelColor(2, 2), QColor(Qt::red));
    // The page curl: the new page shows at the turned corner.
    const QImage curled = frame(QVTabView::PageCurl, 0.5, QImage(), filled(QSize(8, 8), Qt::gray));
    EXPECT_EQ(curled.pixelColor(198, 2), QColor(Qt::blue));
    EXPECT_EQ(curled.pixelColor(2, 98), QColor(Qt::red));
}

} // namespace TabViewTest
