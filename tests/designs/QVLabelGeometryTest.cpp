// The label's size, outline and the editor's sheet.
#include "designs/QVLabelGeometry.h"

#include "model/QVFormats.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace {
// Carries just the two sizes and the form, with the form held as a quint32, so each test states
// the values its result depends on and nothing else.
QVariantMap format(double w, double h, quint32 form)
{
    return {{QString(QVFormats::kLabelSizeHKey), w},
            {QString(QVFormats::kLabelSizeVKey), h},
            {QString(QVFormats::kLabelFormKey), form}};
}
} // namespace

// Orientation 1 swaps the two sizes whatever the form, so 200 by 100 turns into 100 by 200 and an
// oval follows the same rule. A format without sizes must give an empty size.
TEST(QVLabelGeometry, SizeTurnsWithTheOrientation)
{
    EXPECT_EQ(QVLabelGeometry::labelSize(format(200, 100, QVFormats::kFormRectangle), 0), QSizeF(200, 100));
    EXPECT_EQ(QVLabelGeometry::labelSize(format(200, 100, QVFormats::kFormRectangle), 1), QSizeF(100, 200));
    EXPECT_EQ(QVLabelGeometry::labelSize(format(100, 50, QVFormats::kFormOval), 1), QSizeF(50, 100));
    EXPECT_TRUE(QVLabelGeometry::labelSize({}, 0).isEmpty());
}

// The radius is the smaller of the form's own and half the shorter side: 14 fits a side of 50, but
// a side of 6 brings 8 down to 3.
TEST(QVLabelGeometry, CornerRadiiAreClampedToHalfTheShorterSide)
{
    struct Case
    {
        quint32 form;
        QRectF rect;
        qreal radius;
    };
    const Case cases[] = {
        {QVFormats::kFormRounded4, {0, 0, 100, 50}, 4},
        {QVFormats::kFormRounded8, {0, 0, 100, 50}, 8},
        {QVFormats::kFormRounded14, {0, 0, 100, 50}, 14},
        {QVFormats::kFormRounded14, {0, 0, 100, 20}, 10}, // 20 high: 10
        {QVFormats::kFormRounded8, {0, 0, 6, 100}, 3},
        {QVFormats::kFormRectangle, {0, 0, 100, 50}, 0},
        {0x12345, {0, 0, 100, 50}, 0}, // unknown: a rectangle
    };
    // The form is streamed in hex so that a failing unknown form prints as it stands in the table.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(QVLabelGeometry::cornerRadius(c.form, c.rect), c.radius) << std::hex << c.form;
}

TEST(QVLabelGeometry, OutlinesByForm)
{
    const QRectF r(0, 0, 200, 100);
    // A rectangle holds its corners; a rounded one and an oval do not.
    const QPainterPath rect = QVLabelGeometry::outline(QVFormats::kFormRectangle, r);
    EXPECT_TRUE(rect.contains(QPointF(0.5, 0.5)));
    // The corner arc of radius 14 is centred on (14, 14). The point (1, 1) lies about 18.4 from
    // there and so falls outside.
    const QPainterPath rounded = QVLabelGeometry::outline(QVFormats::kFormRounded14, r);
    EXPECT_FALSE(rounded.contains(QPointF(1, 1)));
    EXPECT_TRUE(rounded.contains(QPointF(14, 14)));
    // The half axes are 100 and 50 around (100, 50). For (10, 10) the ellipse sum is 0.81 + 0.64 =
    // 1.45, above 1 and so outside, while (2, 50) gives about 0.96 and lies inside.
    const QPainterPath oval = QVLabelGeometry::outline(QVFormats::kFormOval, r);
    EXPECT_FALSE(oval.contains(QPointF(10, 10)));
    EXPECT_TRUE(oval.contains(QPointF(100, 50)));
    EXPECT_TRUE(oval.contains(QPointF(2, 50)));
    EXPECT_EQ(oval.boundingRect(), r);
}

TEST(QVLabelGeometry, TheEditorSheetIsTwiceTheLabelAndAtLeastA4)
{
    // Doubling 50 by 100 gives 100 by 200, below A4 in points both ways, so A4 is used. Doubling
    // 400 by 500 exceeds it both ways and stands as it is.
    const QSizeF small = QVLabelGeometry::editorSheetSize({50, 100});
    EXPECT_NEAR(small.width(), 595.28, 0.01);
    EXPECT_NEAR(small.height(), 841.89, 0.01);
    EXPECT_EQ(QVLabelGeometry::editorSheetSize({400, 500}), QSizeF(800, 1000));
}
