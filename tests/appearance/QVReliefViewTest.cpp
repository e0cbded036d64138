// The relief sample views: what each shows without a definition, a colour
// or a known type, that the code view draws through the store as the grid
// does (top at the top), and when each redraws.
#include "appearance/QVReliefView.h"
#include "appearance/QVRelief.h"
#include "appearance/QVReliefViewIB.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ReliefViewTest {

QImage rendered(QWidget &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ReliefView, NothingWithoutAColourTheFrameAloneForAnUnknownType)
{
    QVReliefView view;
    view.resize(60, 20);
    QVariantMap flat;
    flat.insert(QString::fromLatin1(QVRelief::kTypeKey), 0);
    view.setRelief(flat);
    // No colour: not even the frame.
    QImage image = rendered(view);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white));

    view.setColor(QColor(Qt::blue));
    for (const int type : {0, -1}) {
        flat.insert(QString::fromLatin1(QVRelief::kTypeKey), type);
        view.setRelief(flat);
        image = rendered(view);
        EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::darkGray)) << type;
        EXPECT_EQ(image.pixelColor(59, 19), QColor(Qt::darkGray)) << type;
        EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white)) << type;
    }
}

TEST(ReliefView, ADefinitionDrawsByItsTypeInsideTheFrame)
{
    const QVariantList definitions = QVRelief::sharedManager().reliefs();
    ASSERT_FALSE(definitions.isEmpty());
    QVReliefView view;
    view.resize(60, 20);
    view.setColor(QColor(40, 90, 200));
    view.setRelief(definitions.first().toMap());
    const QImage image = rendered(view);
    QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    QVReliefView::drawRelief(painter, QRectF(view.rect()), definitions.first().toMap(), QColor(40, 90, 200));
    painter.end();
    EXPECT_EQ(image, expected);
    EXPECT_NE(image.pixelColor(30, 10), QColor(Qt::white));
}

TEST(ReliefViewIB, ANewViewShowsTheNorthReliefInMidGreyTopAtTheTop)
{
    QVReliefViewIB view;
    EXPECT_EQ(view.relief(), QVRelief::kReliefNorth);
    EXPECT_EQ(view.color(), QColor::fromHsvF(0, 0, 0.65, 1));
    EXPECT_EQ(view.alpha(), 1.0f);
    view.resize(80, 24);
    const QImage image = rendered(view);
    // The same pixels as the store's own drawing in the view's downward
    // coordinates, as the grid draws its break rows.
    QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    QVRelief::sharedManager().drawBreakInRect(painter, QRectF(view.rect()), QVRelief::kReliefNorth,
                                              QColor::fromHsvF(0, 0, 0.65, 1), 1.0);
    painter.end();
    EXPECT_EQ(image, expected);
    // "Lighter toward the top": the top row is lighter than the bottom one.
    EXPECT_GT(qGray(image.pixel(40, 1)), qGray(image.pixel(40, 22)));
}

TEST(ReliefViewIB, ANewColourShowsAtTheNextRedisplay)
{
    QVReliefViewIB view;
    view.resize(40, 20);
    const QImage before = rendered(view);
    view.setColor(QColor(Qt::red));
    view.setRelief(QVRelief::kReliefSouth);
    EXPECT_EQ(view.color(), QColor(Qt::red));
    EXPECT_NE(rendered(view), before);
}

} // namespace ReliefViewTest
