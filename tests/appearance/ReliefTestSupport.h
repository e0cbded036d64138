#pragma once
// What the relief and gradient tests share: a scratch bundle with relief
// definitions, images to draw into and colour comparisons with a tolerance.

#include "platform/QVBundle.h"
#include "platform/QVPropertyList.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace reliefs {

// A bundle of its own for the duration of a test: language folders, the
// relief definitions and string tables the test writes. The main bundle
// points at it until the scope ends.
class ScratchBundle
{
public:
    ScratchBundle()
    {
        for (const char *language : {"French", "English", "Spanish", "German"})
            QDir(mDir.path()).mkpath(QLatin1String(language));
        QVBundle::mainBundle().setResourcePath(mDir.path());
    }
    ~ScratchBundle()
    {
        QVBundle::mainBundle().setResourcePath(QString());
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    ScratchBundle(const ScratchBundle &) = delete;
    ScratchBundle &operator=(const ScratchBundle &) = delete;

    QString path() const { return mDir.path(); }

    void writeDefinitions(const QVariantList &definitions) const
    {
        ASSERT_TRUE(QVPropertyList::toFile(definitions, mDir.filePath(QStringLiteral("QVReliefs.plist")),
                                           QVPropertyList::Format::XML));
        QVBundle::mainBundle().reset();
    }
    void writeFile(const QString &relativePath, const QByteArray &contents) const
    {
        QFile file(mDir.filePath(relativePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        QVBundle::mainBundle().reset();
    }

private:
    QTemporaryDir mDir;
};

inline QVariantMap stop(int size, double hue, double saturation, double brightness, double alpha)
{
    return {{"QVReliefParameterSize", size},
            {"QVReliefParameterHue", hue},
            {"QVReliefParameterSaturation", saturation},
            {"QVReliefParameterBrightness", brightness},
            {"QVReliefParameterAlpha", alpha}};
}

inline QVariantMap definition(const QString &name, qint64 code, int type, const QVariantList &stops = {})
{
    return {{"QVReliefName", name},
            {"QVReliefCode", code},
            {"QVReliefType", type},
            {"QVReliefParameters", stops}};
}

inline QImage canvas(int width, int height, const QColor &fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Whether two colours agree within `tolerance` units of 255 on every
// component, opacity included.
inline ::testing::AssertionResult sameColor(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    const QColor a = actual.toRgb();
    const QColor e = expected.toRgb();
    const int worst = std::max({std::abs(a.red() - e.red()), std::abs(a.green() - e.green()),
                                std::abs(a.blue() - e.blue()), std::abs(a.alpha() - e.alpha())});
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << qPrintable(a.name(QColor::HexArgb)) << ", expected "
                                         << qPrintable(e.name(QColor::HexArgb));
}

// `top` laid over `bottom` (source over), in straight components.
inline QColor over(const QColor &top, const QColor &bottom)
{
    const QColor t = top.toRgb(), b = bottom.toRgb();
    const double ta = t.alphaF(), ba = b.alphaF();
    const double a = ta + ba * (1 - ta);
    if (a == 0)
        return QColor(0, 0, 0, 0);
    auto c = [&](double tc, double bc) { return (tc * ta + bc * ba * (1 - ta)) / a; };
    return QColor::fromRgbF(c(t.redF(), b.redF()), c(t.greenF(), b.greenF()), c(t.blueF(), b.blueF()), a);
}

// The colour a band from `from` to `to` gives at the fraction t.
inline QColor between(const QColor &from, const QColor &to, double t)
{
    const QColor f = from.toRgb(), e = to.toRgb();
    auto c = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(c(f.redF(), e.redF()), c(f.greenF(), e.greenF()), c(f.blueF(), e.blueF()),
                            c(f.alphaF(), e.alphaF()));
}

} // namespace reliefs
