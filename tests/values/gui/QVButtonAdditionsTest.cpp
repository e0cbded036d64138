// The small image buttons and state pictures made from the bundle's images.
#include "values/gui/QVButtonAdditions.h"

#include "values/gui/QV_IconServer.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(ButtonAdditions, TheBundleHasTheStatePictures)
{
    // The buttons and icons below are made from such images, so a missing one is reported here by
    // its name.
    for (const char *name : {"i_arrwUp", "i_arrwDwn", "i_alert", "i_checked", "QVAbout"})
        EXPECT_FALSE(QV_IconServer::imageWithNameForObject(QString::fromLatin1(name)).isNull()) << name;
}

TEST(ButtonAdditions, AnImageButtonIsAToggleOfItsAlternateImagesSize)
{
    // The two images differ in size and colour: the size tells which one the button was fitted to,
    // and the colour which one it shows.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QImage alternate(12, 10, QImage::Format_ARGB32);
    alternate.fill(Qt::blue);
    // A button of the class asked for.
    auto *push = QVButtonAdditions::buttonWithImageAltImage<QPushButton>(image, alternate);
    EXPECT_TRUE(push->isCheckable());
    EXPECT_EQ(push->size(), QSize(12, 10));
    // Unchecked shows the first image and checked the alternate. The point (2, 2) lies inside
    // both, even if the 8 by 8 image is not scaled up.
    EXPECT_EQ(push->icon().pixmap(QSize(12, 10), QIcon::Normal, QIcon::Off).toImage().pixelColor(2, 2),
              QColor(Qt::red));
    EXPECT_EQ(push->icon().pixmap(QSize(12, 10), QIcon::Normal, QIcon::On).toImage().pixelColor(2, 2),
              QColor(Qt::blue));
    // The button was made without a parent, so the test has to delete it.
    delete push;

    QToolButton *sorted = QVButtonAdditions::sortedState();
    EXPECT_TRUE(sorted->isCheckable());
    EXPECT_TRUE(sorted->autoRaise());
    // The size is compared in device-independent units, so a picture stored at a higher resolution
    // still matches the widget.
    EXPECT_EQ(
        sorted->size(),
        QV_IconServer::imageWithNameForObject(QStringLiteral("i_arrwDwn")).deviceIndependentSize().toSize());
    delete sorted;

    QCheckBox *box = QVButtonAdditions::checkboxes();
    EXPECT_EQ(box->geometry(), QRect(0, 0, 26, 18));
    delete box;
}

TEST(ButtonAdditions, StatePicturesShowNothingOffAndTheirImageOn)
{
    for (const QIcon &icon : {QVButtonAdditions::alertState(), QVButtonAdditions::checkedState()}) {
        const QImage off = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
        const QImage on = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
        // Both flags start at the value that a pixel can change: one visible pixel spoils the
        // blank picture, and one is enough for the drawn one. A picture without pixels therefore
        // counts as blank, and fails as the drawn one.
        bool offBlank = true;
        bool onDrawn = false;
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x)
                offBlank = offBlank && off.pixelColor(x, y).alpha() == 0;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                onDrawn = onDrawn || on.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(offBlank);
        EXPECT_TRUE(onDrawn);
    }
}
