// The small controls: the two truncating cells (text after the icon, marks on
// the right, white on a selected row), the arrow keys of the pop-up button
// with its veto and its beeps at the ends, the widening pop-up button, the
// toolbar item's sizes, the framed views and the screen resolution of a view.
#include "controls/QVLabelView.h"
#include "controls/QVPopupButton.h"
#include "controls/QVPopupButtonArrow.h"
#include "controls/QVSortSearchTruncateTextFieldCell.h"
#include "controls/QVStepperOpacity.h"
#include "controls/QVToolbarItem.h"
#include "controls/QVView.h"
#include "controls/QVViewAdditions.h"
#include "controls/QV_TruncateTextFieldCell.h"
#include "values/gui/QVBeep.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace SmallControlsTest {

// Covers columns 10 to 169 and rows 4 to 19, which leaves a margin on every side of the 200 x 24
// canvas.
const QRect kFrame(10, 4, 160, 16);

// Dark grey to black: the text, not the coloured marks.
bool isDark(QRgb pixel)
{
    // The alpha test matters: a fully transparent pixel reads as black and would otherwise pass
    // for text.
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100 && qAlpha(pixel) > 128;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240 && qAlpha(pixel) > 200;
}

// The leftmost column of the image holding a pixel for which `test` holds, -1 for none.
template <typename Test> int leftmost(const QImage &image, const QRect &area, Test test)
{
    // Going column by column makes the first hit the leftmost one. The area has to lie inside the
    // image, as its pixels are read directly.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (test(image.pixel(x, y)))
                return x;
    return -1;
}

QFont testFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size in pixels keeps the text the same height whatever the screen's resolution.
    font.setPixelSize(12);
    return font;
}

QPixmap solid(const QSize &size, const QColor &color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QImage canvas(const QColor &ground = Qt::transparent)
{
    QImage image(200, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    return image;
}

TEST(TruncateCell, TheTextStartsTwoPointsInOrAfterTheIcon)
{
    QV_TruncateTextFieldCell cell;
    QV_TruncateTextFieldCell::Look look;
    look.text = QStringLiteral("IIII");
    look.font = testFont();
    const QPixmap icon = solid(QSize(20, 14), Qt::red);
    for (const bool withIcon : {false, true}) {
        QImage image = canvas();
        QPainter painter(&image);
        cell.drawInteriorWithFrame(painter, QRectF(kFrame), look, withIcon ? &icon : nullptr);
        // Painting is finished before the pixels are read.
        painter.end();
        // The red icon does not count as dark, so the search passes over it and finds the text.
        const int textX = leftmost(image, kFrame, isDark);
        // "I" has almost no side bearing: its stem is at the text's start.
        const int expected = kFrame.x() + (withIcon ? 25 : 2);
        // Without an icon the text is expected at 10 + 2 = 12. With one it is 10 + 25 = 35: 2
        // before the icon, its width of 20 and 3 more. Up to 2 columns are allowed for the glyph's
        // bearing and its soft edge.
        EXPECT_GE(textX, expected) << withIcon;
        EXPECT_LE(textX, expected + 2) << withIcon;
        if (withIcon) {
            EXPECT_EQ(leftmost(image, kFrame, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 50; }),
                      kFrame.x() + 2);
        }
    }
}

TEST(TruncateCell, SelectedTextTurnsWhiteOnlyInTheFocusedView)
{
    QV_TruncateTextFieldCell cell;
    QV_TruncateTextFieldCell::Look look;
    look.text = QStringLiteral("HHHH");
    look.font = testFont();
    look.textColor = Qt::black;
    struct Case
    {
        bool highlighted, focused, white;
    };
    // White needs both a highlighted cell and a focused view; either one alone keeps the text
    // black.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        look.highlighted = c.highlighted;
        look.viewIsFirstResponder = c.focused;
        // A dark blue ground is not white itself, so a white pixel can only come from the text.
        QImage image = canvas(QColor(0, 0, 160));
        QPainter painter(&image);
        cell.drawInteriorWithFrame(painter, QRectF(kFrame), look, nullptr);
        painter.end();
        EXPECT_EQ(leftmost(image, kFrame, isWhite) >= 0, c.white) << c.highlighted << c.focused;
    }
}

TEST(SortSearchCell, MarksSitInTheLastTwentyFourPointsAndTurnWhiteWhenSelected)
{
    QVSortSearchTruncateTextFieldCell cell;
    QVSortSearchTruncateTextFieldCell::Look look;
    // Long enough to overflow the frame, which is what would push text under the marks if their
    // room were not kept.
    look.text = QStringLiteral("A long column title that will not fit in the room left to it");
    look.font = testFont();
    const QPixmap sort = solid(QSize(12, 12), Qt::blue);
    const QPixmap search = solid(QSize(12, 12), Qt::green);
    for (const bool selected : {false, true}) {
        look.highlighted = selected;
        look.viewIsFirstResponder = false;
        // White marks need a ground that is not white. The unselected round uses a transparent
        // one, which isDark does not take for text.
        QImage image = canvas(selected ? QColor(0, 0, 0) : QColor(Qt::transparent));
        QPainter painter(&image);
        cell.drawInteriorWithFrame(painter, QRectF(kFrame), look, &sort, &search);
        painter.end();
        // right() is the last column, 169, so the edge is 170. The marks take 12 columns each, 146
        // to 157 and 158 to 169, and are read at columns 152 and 164.
        const int right = kFrame.right() + 1;
        const QRgb sortPixel = image.pixel(right - 24 + 6, kFrame.y() + 6);
        const QRgb searchPixel = image.pixel(right - 12 + 6, kFrame.y() + 6);
        if (selected) {
            // White marks, whatever has the focus; the text stays dark.
            EXPECT_TRUE(isWhite(sortPixel));
            EXPECT_TRUE(isWhite(searchPixel));
            EXPECT_EQ(
                leftmost(image, QRect(kFrame.x(), kFrame.y(), kFrame.width() - 24, kFrame.height()), isWhite),
                -1);
        } else {
            EXPECT_EQ(QColor(sortPixel), QColor(Qt::blue));
            EXPECT_EQ(QColor(searchPixel), QColor(Qt::green));
        }
        // The truncated text leaves the marks' room free.
        if (!selected) {
            // Blue and green marks do not count as dark, so a dark pixel in these 24 columns could
            // only be text running over.
            for (int x = right - 24; x < right; ++x)
                EXPECT_FALSE(isDark(image.pixel(x, kFrame.y() + 14))) << x;
        }
    }
    // An invalid colour leaves the picture as it was; a valid one replaces the colour of its
    // pixels.
    EXPECT_EQ(QVSortSearchTruncateTextFieldCell::colorizedImage(sort, QColor()).toImage(), sort.toImage());
    EXPECT_EQ(QVSortSearchTruncateTextFieldCell::colorizedImage(sort, Qt::white).toImage().pixelColor(3, 3),
              QColor(Qt::white));
}

// --- the arrow keys

struct ArrowCase
{
    const char *items; // e: enabled, d: disabled, s: separator, v: vetoed
    int start;
    Qt::Key key;
    int expected; // -1: beep, selection kept
};

class ArrowStepTest : public testing::TestWithParam<ArrowCase>
{
};

TEST_P(ArrowStepTest, StepsOverWhatCannotBeTakenAndBeepsAtTheEnds)
{
    const ArrowCase &c = GetParam();
    QVPopupButtonArrow button;
    const QString items = QString::fromLatin1(c.items);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i] == u's') {
            // A separator takes up an index like an item does, so positions in the string and in
            // the button stay the same.
            button.insertSeparator(i);
            continue;
        }
        button.addItem(QStringLiteral("Item %1").arg(i));
        // The combo box has no call to disable one item, so this goes through its model.
        if (items[i] == u'd')
            qobject_cast<QStandardItemModel *>(button.model())->item(i)->setEnabled(false);
    }
    int asked = 0;
    // Returning false vetoes the item. The letters are captured by value, while the counter is a
    // reference, to be read after the key press.
    button.setDelegate([&asked, items](QVPopupButtonArrow &, int index) {
        ++asked;
        return items[index] != u'v';
    });
    button.setCurrentIndex(c.start);
    QSignalSpy taken(&button, &QComboBox::activated);
    // Made just before the key press, so it counts the beeps of that key alone.
    QVBeepCounter beeps;
    QTest::keyClick(&button, c.key);
    if (c.expected < 0) {
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(button.currentIndex(), c.start);
        EXPECT_EQ(taken.count(), 0);
    } else {
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(button.currentIndex(), c.expected);
        // Passing over several items still reports a single choice, the final one.
        ASSERT_EQ(taken.count(), 1);
        EXPECT_EQ(taken.first().first().toInt(), c.expected);
    }
    // Only the items that could be taken were put to the delegate.
    EXPECT_LE(asked, int(items.size()));
}

// In "edse" a step right from 0 passes the disabled 1 and the separator 2 and lands on 3. In "vde"
// a step left from 2 passes the disabled 1, is refused 0 and ends in a beep with 2 still selected.
INSTANTIATE_TEST_SUITE_P(
    Steps, ArrowStepTest,
    testing::Values(ArrowCase{"eee", 1, Qt::Key_Right, 2}, ArrowCase{"eee", 1, Qt::Key_Left, 0},
                    ArrowCase{"eee", 0, Qt::Key_Left, -1}, ArrowCase{"eee", 2, Qt::Key_Right, -1},
                    ArrowCase{"edse", 0, Qt::Key_Right, 3}, ArrowCase{"evve", 0, Qt::Key_Right, 3},
                    // the only items left are vetoed: a beep
                    ArrowCase{"evv", 0, Qt::Key_Right, -1}, ArrowCase{"vde", 2, Qt::Key_Left, -1},
                    // up and down step as left and right do
                    ArrowCase{"eve", 0, Qt::Key_Down, 2}, ArrowCase{"eve", 2, Qt::Key_Up, 0},
                    ArrowCase{"ee", 1, Qt::Key_Down, -1}));

// The wheel over a pop-up whose owner vetoes items steps past them as the
// arrows do.
TEST(PopupButtonArrow, TheWheelStepsPastVetoedItems)
{
    QVPopupButtonArrow button;
    // The first item added to an empty combo box becomes the current one, so the wheel starts from
    // 0.
    button.addItems({QStringLiteral("a"), QStringLiteral("choose"), QStringLiteral("b")});
    button.setDelegate([](QVPopupButtonArrow &, int index) { return index != 1; });
    QSignalSpy taken(&button, &QComboBox::activated);
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&button, &down);
    EXPECT_EQ(button.currentIndex(), 2);
    // The vetoed item in between must not be reported as chosen on the way.
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken.first().first().toInt(), 2);
}

TEST(PopupButtonArrow, OtherKeysAreTheComboBoxsOwn)
{
    QVPopupButtonArrow button;
    button.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QVBeepCounter beeps;
    // End is not one of the stepping keys, so it jumps to the last item without a beep.
    QTest::keyClick(&button, Qt::Key_End);
    EXPECT_EQ(button.currentIndex(), 1);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(button.hasShouldSelectItem());
}

// --- the widening pop-up button

class FittedButton : public QVPopupButton
{
public:
    FittedButton(QWidget *parent, int fitted) : QVPopupButton(parent), mFitted(fitted) {}
    int fittedWidth() const override { return mFitted; }

private:
    int mFitted;
};

TEST(PopupButton, WidensToItsTitleKeepingTwentyPointsToTheEdgeAndNeverNarrowerThanAtFirst)
{
    // The room is the parent's width less 20 and less the button's left edge: 120 - 20 - 10 = 90
    // cuts the wanted 150 down. With 400 there is room for all 150, and with 90 only 60 is left,
    // so the first width of 80 holds.
    EXPECT_EQ(QVPopupButton::widenedWidth(10, 150, 80, 120), 90);
    EXPECT_EQ(QVPopupButton::widenedWidth(10, 150, 80, 400), 150);
    EXPECT_EQ(QVPopupButton::widenedWidth(10, 150, 80, 90), 80);

    QWidget parent;
    parent.resize(300, 40);
    FittedButton button(&parent, 150);
    button.setGeometry(10, 5, 80, 22);
    parent.show();
    // A hidden widget gets its resize event only when it is shown, so the parent has to be visible
    // for its resizing to reach the button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.resize(120, 40);
    EXPECT_EQ(button.width(), 90);
    EXPECT_EQ(button.height(), 22);
    // The room is now 500 - 20 - 10 = 470, so the fitted 150 is the limit. The minimum frame must
    // still have the first width of 80, not one of the later ones.
    parent.resize(500, 40);
    EXPECT_EQ(button.width(), 150);
    EXPECT_EQ(button.minFrame().width(), 80);
}

TEST(ToolbarItem, ItsViewIsThirtyTwoPointsSquareAndTwentyFourInTheSmallSize)
{
    QVToolbarItem item(QStringLiteral("DisplayType"));
    auto *view = new QWidget;
    item.setView(view);
    EXPECT_EQ(view->size(), QSize(32, 32));
    item.configureForDisplayModeAndSizeMode(QVToolbarItem::kDisplayModeIconAndLabel,
                                            QVToolbarItem::kSizeModeSmall);
    // The size mode changes the view already in place as well as the item's minimum size.
    EXPECT_EQ(view->size(), QSize(24, 24));
    EXPECT_EQ(item.minSize(), QSize(24, 24));
    item.configureForDisplayModeAndSizeMode(QVToolbarItem::kDisplayModeIconOnly,
                                            QVToolbarItem::kSizeModeRegular);
    EXPECT_EQ(view->size(), QSize(32, 32));
    EXPECT_TRUE(item.labelView()->isHidden());
}

TEST(FramedViews, TheLabelViewFramesItsBoundsInLightGreyTheViewItsRedrawInRed)
{
    QVLabelView label;
    label.resize(40, 30);
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 15), QColor(Qt::lightGray));
    // The bottom right pixel shows that the frame lies inside the bounds, on their last row and
    // column.
    EXPECT_EQ(image.pixelColor(39, 29), QColor(Qt::lightGray));
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::white));

    QVView view;
    // The default colour is a grey, yet the frame below is red: it does not follow color().
    EXPECT_EQ(view.color(), QColor::fromHsvF(0, 0, 0.65, 1));
    view.resize(40, 30);
    // Clears the label's grey frame before the same image is used again.
    image.fill(Qt::white);
    // The empty region asks for the whole view, so here the frame of the redrawn part runs along
    // the view's own edges.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(39, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::white));
}

TEST(ViewResolution, SeventyTwoWithoutAWindowTheScreensOnceShown)
{
    QWidget view;
    EXPECT_EQ(QVViewAdditions::qvResolution(view), QSizeF(72, 72));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // windowHandle() is null until the native window exists, so the screen can only be asked for
    // after the showing.
    const QScreen *screen = view.windowHandle()->screen();
    EXPECT_EQ(QVViewAdditions::qvResolution(view),
              QSizeF(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()));
}

TEST(StepperOpacity, StepsByTen)
{
    QVStepperOpacity stepper;
    stepper.setValue(40);
    stepper.stepUp();
    EXPECT_EQ(stepper.value(), 50);
}

} // namespace SmallControlsTest
