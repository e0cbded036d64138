// The bundle's interface images are drawn as SVG under resources/Artwork and
// kept as PNG where the program looks for them: Artwork/Bundle in the
// resources folder, Artwork/<Theme> in Ambiances/<Theme>. Each is kept at
// its size in points and, as "name@2x.png", at twice that; the check boxes,
// which are only printed, at four times their size in one file.
//
// This test checks that every PNG is the rendering of its source. After
// changing a source, run it with QUIREL_WRITE_ARTWORK=1 to write the PNGs.
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kResources = quirelSourceRoot(QStringLiteral("/resources"));

struct Rendering
{
    QString source;
    QString target;
    int scale;
};

QList<Rendering> renderings()
{
    QList<Rendering> result;
    const QDir artwork(kResources + QStringLiteral("/Artwork"));
    const QStringList folders = artwork.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QString targetFolder = folder == QLatin1String("Bundle")
                                         ? kResources
                                         : kResources + QStringLiteral("/Ambiances/") + folder;
        const QStringList sources =
            QDir(artwork.filePath(folder)).entryList({"*.svg"}, QDir::Files, QDir::Name);
        for (const QString &source : sources) {
            const QString stem = QFileInfo(source).completeBaseName();
            const QString path = artwork.filePath(folder + u'/' + source);
            if (stem.startsWith(QLatin1String("check_cell"))) {
                result.append({path, targetFolder + u'/' + stem + QStringLiteral(".png"), 4});
            } else {
                result.append({path, targetFolder + u'/' + stem + QStringLiteral(".png"), 1});
                result.append({path, targetFolder + u'/' + stem + QStringLiteral("@2x.png"), 2});
            }
        }
    }
    return result;
}

QImage render(const QString &source, int scale)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The mean and the largest difference of two images' components, in 255ths.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            for (int d : {qRed(p[column]) - qRed(q[column]), qGreen(p[column]) - qGreen(q[column]),
                          qBlue(p[column]) - qBlue(q[column]), qAlpha(p[column]) - qAlpha(q[column])}) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    return {total / (4.0 * x.width() * x.height()), largest};
}

} // namespace

TEST(QVArtwork, EveryImageIsTheRenderingOfItsSource)
{
    const bool write = qEnvironmentVariableIntValue("QUIREL_WRITE_ARTWORK") == 1;
    const QList<Rendering> all = renderings();
    ASSERT_GE(all.size(), 20);
    for (const Rendering &r : all) {
        const QImage rendered = render(r.source, r.scale);
        ASSERT_FALSE(rendered.isNull()) << qPrintable(r.source);
        if (write) {
            QDir().mkpath(QFileInfo(r.target).path());
            ASSERT_TRUE(rendered.save(r.target, "PNG")) << qPrintable(r.target);
            continue;
        }
        const QImage kept(r.target);
        ASSERT_FALSE(kept.isNull()) << qPrintable(r.target) << " is missing: run with QUIREL_WRITE_ARTWORK=1";
        ASSERT_EQ(kept.size(), rendered.size()) << qPrintable(r.target);
        const auto [mean, largest] = difference(kept, rendered);
        // Renderers of other versions may round antialiased edges otherwise.
        EXPECT_LT(mean, 1.0) << qPrintable(r.target);
        EXPECT_LT(largest, 64) << qPrintable(r.target);
    }
}
