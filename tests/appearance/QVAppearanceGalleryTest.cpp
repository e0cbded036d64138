// Sample sheets of the reliefs, gradients and theme images, for a person to
// look at: run with QUIREL_GALLERY=<folder> to write them there as PNG.
#include "appearance/QVAmbianceManager.h"
#include "appearance/QVBuiltInAmbiances.h"
#include "appearance/QVGradient.h"
#include "appearance/QVRelief.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Unset and empty give the same empty string, on which the tests skip. The folder must already
// exist, as saving an image does not create it.
QString galleryFolder()
{
    return qEnvironmentVariable("QUIREL_GALLERY");
}

// Width and height are in points. With the ratio set on the image, painters work in points too, so
// the same drawing code serves each scale: sheet(100, 50, 2) has 200 by 100 pixels.
QImage sheet(int width, int height, qreal scale)
{
    QImage image(QSize(width, height) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(246, 246, 247));
    return image;
}

} // namespace

TEST(QVAppearanceGallery, Reliefs)
{
    if (galleryFolder().isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QVBundle::mainBundle().setResourcePath(QString());
    // Set before the menu entries are asked for, and cleared at the end because the main bundle is
    // shared with other tests.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
    QVRelief store;
    const QList<QVRelief::MenuEntry> entries = store.breakMenuEntries();
    // Codes and titles are parallel lists: row i takes its label from one and its relief from the
    // other, so whatever is added to one must be added to the other.
    QList<quint32> codes{0x10002, 0x10003, 0x20002, 0x20003, 0x40001, 0x40002, 0x40003, 0x40004, 0x50001};
    QStringList titles{"0x10002", "0x10003", "0x20002", "0x20003", "0x40001",
                       "0x40002", "0x40003", "0x40004", "0x50001"};
    // Prepending puts the menu's entries above the fixed codes in reverse order: A, B becomes B,
    // A, 0x10002 and so on. Separators have no relief to draw.
    for (const QVRelief::MenuEntry &entry : entries) {
        if (!entry.separator) {
            codes.prepend(entry.code);
            titles.prepend(entry.title);
        }
    }
    const QColor colors[] = {QColor(120, 160, 220), QColor(220, 120, 90), QColor(140, 190, 120),
                             QColor(200, 200, 205)};
    const int rowHeight = 26, labelWidth = 150, cellWidth = 150;
    for (qreal scale : {1.0, 2.0}) {
        // The 4 is the number of colours, here and in the inner loop. The width is 150 + 4 * 150 +
        // 20 = 770 points, and the nine fixed codes alone need 9 * 26 + 20 = 254 in height.
        QImage image = sheet(labelWidth + 4 * cellWidth + 20, int(codes.size()) * rowHeight + 20, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const qreal y = 10 + i * rowHeight;
            // Set again for each row, because the cells of the row before leave the pen at a
            // translucent black.
            painter.setPen(Qt::black);
            painter.drawText(QRectF(10, y, labelWidth - 10, 20), Qt::AlignVCenter, titles[i]);
            for (int c = 0; c < 4; ++c) {
                const QRectF cell(labelWidth + c * cellWidth, y, cellWidth - 8, 20);
                store.drawBreakInRect(painter, cell, codes[i], colors[c], 0, false, QColor(Qt::white));
                // The word is drawn after the relief, so that the sheet shows how text reads on
                // it.
                painter.setPen(QColor(0, 0, 0, 200));
                painter.drawText(cell.adjusted(6, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Total"));
            }
        }
        painter.end();
        ASSERT_TRUE(image.save(QDir(galleryFolder()).filePath(QStringLiteral("reliefs@%1x.png").arg(scale))));
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(QVAppearanceGallery, Gradients)
{
    if (galleryFolder().isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    const std::pair<const char *, QVGradient> gradients[] = {
        {"unifiedNormal", QVGradient::unifiedNormalGradient()},
        {"unifiedPressed", QVGradient::unifiedPressedGradient()},
        {"sourceListSelected", QVGradient::sourceListSelectedGradient()},
        {"aquaNormal", QVGradient::aquaNormalGradient()},
        {"aquaSelected", QVGradient::aquaSelectedGradient()},
        {"rainbow", QVGradient::rainbowGradient()},
        {"hydrogen", QVGradient::hydrogenSpectrumGradient()},
        {"red-blue inverse", QVGradient::gradientWithBeginningColorEndingColor(Qt::red, Qt::blue)
                                 .gradientWithBlendingMode(QVGradient::InverseChromatic)},
    };
    // Eight gradients give 8 * 60 + 20 = 500 points in height, hence an image of 1120 by 1000
    // pixels.
    QImage image = sheet(560, int(std::size(gradients)) * 60 + 20, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    int row = 0;
    for (const auto &[name, gradient] : gradients) {
        const qreal y = 10 + row++ * 60;
        painter.setPen(Qt::black);
        painter.drawText(QRectF(10, y, 130, 50), Qt::AlignVCenter, QLatin1String(name));
        // Each row shows three fills side by side: a rectangle with 0, a rounded path with 90 and
        // a radial one. The last ends at 430 + 120 = 550, within the sheet's 560 points.
        gradient.fillRect(painter, QRectF(140, y, 160, 50), 0);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(310, y, 110, 50), 12, 12);
        gradient.fillBezierPath(painter, rounded, 90);
        gradient.radialFillRect(painter, QRectF(430, y, 120, 50));
    }
    painter.end();
    ASSERT_TRUE(image.save(QDir(galleryFolder()).filePath(QStringLiteral("gradients@2x.png"))));
}

TEST(QVAppearanceGallery, Themes)
{
    if (galleryFolder().isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QVBundle::mainBundle().setResourcePath(QString());
    // Emptied so that load() reads the program's themes even if an earlier test left others. The
    // names are asked for after load(), which fills the list.
    QVBuiltInAmbiances::sharedManager().setAmbiances({});
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    manager.load();
    const QStringList names = QVBuiltInAmbiances::sharedManager().ambiancesNames();
    const char *images[] = {"HC_Sort.tiff",        "HC_Search.tiff",     "HC_Edit.tiff",
                            "HC_Select.tiff",      "HC_Sort_a.tiff",     "HC_Search_a.tiff",
                            "HC_Edit_a.tiff",      "HC_Select_a.tiff",   "tb_insertcolumn.png",
                            "tb_edit.png",         "Taches_Aspect.tiff", "i_style_list_plus",
                            "i_style_list_plus_a", "check_cell_on",      "check_cell_off"};
    const QColor backgrounds[] = {QColor(246, 246, 247), QColor(53, 55, 60)};
    for (qreal scale : {1.0, 2.0}) {
        manager.setDevicePixelRatio(scale);
        // Each theme takes two rows, one for each background, which is the 2 in the height.
        // Fifteen images at 40 points each make the width 620.
        QImage image = sheet(40 * int(std::size(images)) + 20, int(names.size()) * 2 * 44 + 20, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int row = 0;
        for (const QString &name : names) {
            QVUserDefaults::setStringValueForKey(name, QLatin1String(QVAmbianceManager::kAmbianceNameKey));
            // Needed for each theme: it takes up the name just stored and drops the images cached
            // for the previous theme or scale, which have the same names.
            manager.load();
            for (const QColor &background : backgrounds) {
                const qreal y = 10 + row++ * 44;
                // The image's width is in pixels, so at scale 2 the band runs past the sheet's
                // right edge and is clipped there.
                painter.fillRect(QRectF(0, y - 4, image.width(), 44), background);
                for (int i = 0; i < int(std::size(images)); ++i) {
                    const QImage found = manager.imageWithName(QLatin1String(images[i]));
                    QSizeF size = found.deviceIndependentSize();
                    // The check boxes have 72 pixels in a single file meant for print. At their
                    // own size they would cover the neighbouring 40-point columns, so they are
                    // drawn at 18 points.
                    if (QLatin1String(images[i]).startsWith(QLatin1String("check_cell")))
                        size = QSizeF(18, 18);
                    painter.drawImage(QRectF(QPointF(10 + i * 40, y), size), found);
                }
            }
        }
        painter.end();
        ASSERT_TRUE(image.save(QDir(galleryFolder()).filePath(QStringLiteral("themes@%1x.png").arg(scale))));
    }
    // The name and the ratio are reset before the last load(), so that the shared manager does not
    // keep this test's final theme and scale.
    QVUserDefaults::removeObjectForKey(QLatin1String(QVAmbianceManager::kAmbianceNameKey));
    manager.setDevicePixelRatio(0);
    manager.load();
}
