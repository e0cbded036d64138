#include "appearance/QVRelief.h"

#include "platform/QVBundle.h"
#include "platform/QVPropertyList.h"
#include "values/QVLocalization.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVMenuAdditions.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <mutex>

namespace {

// ---------------------------------------------------------------------------
// Colours

qreal clamp01(qreal value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// A colour from hue, saturation, brightness and alpha, all from 0 to 1 (the
// hue -1 for a grey). Values out of range are brought back instead of giving
// an invalid colour.
QColor hsb(qreal hue, qreal saturation, qreal brightness, qreal alpha)
{
    if (hue != -1.0) {
        hue = std::fmod(hue, 1.0);
        if (std::isnan(hue))
            hue = 0.0;
        else if (hue < 0)
            hue += 1.0;
    }
    return QColor::fromHsvF(float(hue), float(clamp01(saturation)), float(clamp01(brightness)),
                            float(clamp01(alpha)));
}

QColor rgb(qreal red, qreal green, qreal blue, qreal alpha)
{
    return QColor::fromRgbF(float(clamp01(red)), float(clamp01(green)), float(clamp01(blue)),
                            float(clamp01(alpha)));
}

QColor withAlpha(const QColor &color, qreal alpha)
{
    QColor result = color.toRgb();
    result.setAlphaF(float(clamp01(alpha)));
    return result;
}

// `color` laid over `background` at the fraction `fraction`, component by
// component (red, green, blue and opacity alike).
QColor mixed(const QColor &color, const QColor &background, qreal fraction)
{
    const QColor c = color.toRgb();
    const QColor k = background.toRgb();
    auto mix = [fraction](float a, float b) { return fraction * a + (1 - fraction) * b; };
    return rgb(mix(c.redF(), k.redF()), mix(c.greenF(), k.greenF()), mix(c.blueF(), k.blueF()),
               mix(c.alphaF(), k.alphaF()));
}

// ---------------------------------------------------------------------------
// Painting helpers

bool supportsCopy(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->hasFeature(QPaintEngine::PorterDuff);
}

// Fills the rectangle replacing what lies under it, where the device can.
void fillCopy(QPainter &painter, const QRectF &rect, const QBrush &brush)
{
    painter.save();
    if (supportsCopy(painter))
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, brush);
    painter.restore();
}

// One colour stop of a stack of vertical bands: where it lies below the top
// of the rectangle, and its colour.
struct BandStop
{
    qreal offset;
    QColor color;
};

// A band shades from one stop line to the next and paints nothing outside
// them. Bands are filled without antialiasing so that neighbours meet
// without a seam whatever the rectangle's fractional position.
void drawVerticalBand(QPainter &painter, const QRectF &rect, BandStop from, BandStop to)
{
    if (from.offset == to.offset)
        return;
    if (to.offset < from.offset)
        std::swap(from, to);
    const qreal top = rect.top() + from.offset;
    const qreal bottom = rect.top() + to.offset;
    QLinearGradient shading(QPointF(rect.left(), top), QPointF(rect.left(), bottom));
    shading.setColorAt(0, from.color);
    shading.setColorAt(1, to.color);
    painter.fillRect(QRectF(rect.left(), top, rect.width(), bottom - top), shading);
}

// The printed form of a stack of bands: a strip one pixel wide holding the
// bands from the first stop line to the last, laid over the cell's width.
// A relief depends on its height and colours only, so the strips made last
// are kept: the cells of a row, and the rows alike, show one strip, which a
// printed page holds once however many cells show it.
class QVReliefStrips
{
public:
    static QVReliefStrips &shared()
    {
        static QVReliefStrips strips;
        return strips;
    }
    QImage strip(int pixels, const QList<BandStop> &stops, qreal height)
    {
        QByteArray key;
        {
            QDataStream out(&key, QIODevice::WriteOnly);
            out << pixels << height;
            for (const BandStop &stop : stops)
                out << stop.offset << stop.color.rgba64().toArgb32() << stop.color.alphaF();
        }
        const std::lock_guard lock(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
            if (it->first == key) {
                mEntries.splice(mEntries.begin(), mEntries, it);
                return mEntries.front().second;
            }
        QImage image(1, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.scale(1, pixels / height);
            painter.setRenderHint(QPainter::Antialiasing, false);
            const qreal first = stops.first().offset;
            for (qsizetype i = 1; i < stops.size(); ++i) {
                BandStop from = stops[i - 1], to = stops[i];
                from.offset -= first;
                to.offset -= first;
                // The band drawn as on screen, in the strip's place.
                if (from.offset == to.offset)
                    continue;
                if (to.offset < from.offset)
                    std::swap(from, to);
                QLinearGradient shading(QPointF(0, from.offset), QPointF(0, to.offset));
                shading.setColorAt(0, from.color);
                shading.setColorAt(1, to.color);
                painter.fillRect(QRectF(0, from.offset, 1, to.offset - from.offset), shading);
            }
        }
        mEntries.emplace_front(key, image);
        if (mEntries.size() > kEntries)
            mEntries.pop_back();
        return image;
    }

private:
    static constexpr size_t kEntries = 64;
    std::mutex mMutex;
    std::list<std::pair<QByteArray, QImage>> mEntries;
};

// The finest strip printed, in pixels per point (300 dots per inch): the
// eye sees no finer shading step.
constexpr qreal kStripPixelsPerPoint = 300.0 / 72.0;

void drawVerticalStrip(QPainter &painter, const QRectF &rect, const QList<BandStop> &stops)
{
    qreal first = stops.first().offset, last = first;
    for (const BandStop &stop : stops) {
        first = std::min(first, stop.offset);
        last = std::max(last, stop.offset);
    }
    if (!(last > first) || rect.width() <= 0)
        return;
    const qreal height = last - first;
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = std::sqrt(std::abs(toDevice.determinant()));
    const int pixels =
        int(std::clamp(std::ceil(height * std::min(scale, kStripPixelsPerPoint)), 2.0, 4096.0));
    const QImage strip = QVReliefStrips::shared().strip(pixels, stops, height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(rect.left(), rect.top() + first, rect.width(), height), strip);
    painter.restore();
}

void drawVerticalBands(QPainter &painter, const QRectF &rect, const QList<BandStop> &stops)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Printed, the bands are one strip picture kept for every cell alike.
    // On screen they are drawn band by band, which meet without a seam
    // whatever the rectangle's position.
    if (stops.size() > 1 && !QVRelief::paintsOnScreen(painter)) {
        drawVerticalStrip(painter, rect, stops);
        return;
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        drawVerticalBand(painter, rect, stops[i - 1], stops[i]);
}

// A shading from one corner of the rectangle to the opposite one: every point
// of the rectangle projects inside the segment, so the whole of it is painted.
void drawDiagonalBand(QPainter &painter, const QRectF &rect, const QColor &topLeft, const QColor &bottomRight)
{
    if (rect.isEmpty())
        return;
    QLinearGradient shading(rect.topLeft(), rect.bottomRight());
    shading.setColorAt(0, topLeft);
    shading.setColorAt(1, bottomRight);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, shading);
}

// Draws a printed relief straight into the rectangle, laid at `opacity`
// over what lies under it, or, with `copy` on a device that can, in place
// of it: no picture of the whole cell is made (a picture per title, with
// its text no longer text, weighed down every printed page).
void drawAsLayer(QPainter &painter, const QRectF &rect, qreal opacity, bool copy,
                 const std::function<void(QPainter &, const QRectF &)> &draw)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (copy && supportsCopy(painter)) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setOpacity(painter.opacity() * opacity);
    draw(painter, rect);
    painter.restore();
}

// An image of `size` drawn into from its top-left corner.
QImage drawnImage(const QSize &size, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// ---------------------------------------------------------------------------
// Built-in reliefs

// What every built-in relief starts from: its effective opacity, the base
// colour at that opacity and a lighter, paler form of it.
struct BuiltInShades
{
    qreal alpha;
    QColor base;
    QColor light;
};

// The common preparation: fills the background colour and works out the
// shades. An opacity of 0 means 0.75 over a background colour and 1 without.
BuiltInShades prepareBuiltIn(QPainter &painter, const QRectF &rect, const QColor &color, qreal opacity,
                             const QColor &backgroundColor)
{
    qreal alpha = opacity;
    if (backgroundColor.isValid()) {
        fillCopy(painter, rect, backgroundColor);
        if (alpha == 0)
            alpha = 0.75;
    }
    if (alpha == 0)
        alpha = 1.0;
    const QColor hsv = color.toHsv();
    const QColor base = hsb(hsv.hueF(), hsv.saturationF(), hsv.valueF(), alpha);
    const QColor baseHsv = base.toHsv();
    const QColor light = hsb(baseHsv.hueF(), std::max(qreal(baseHsv.saturationF()) - 0.5, 0.0),
                             std::min(qreal(baseHsv.valueF()) + 0.3, 1.0), alpha);
    return {alpha, base.toRgb(), light.toRgb()};
}

// A component of the five-band reliefs computed on the 0 to 255 scale:
// limited to 255 above and 0 below.
qreal byte255(qreal value)
{
    return std::clamp(value, 0.0, 255.0) / 255.0;
}

// The stops of the five-band reliefs: s0 at the top, s5 at the bottom, four
// stops between them at fractions of the height.
QList<BandStop> fiveBandStops(qreal height, const std::array<qreal, 4> &fractions,
                              const std::array<QColor, 6> &colors)
{
    QList<BandStop> stops;
    stops.append({0, colors[0]});
    for (int i = 0; i < 4; ++i)
        stops.append({std::trunc(height * fractions[i]), colors[i + 1]});
    stops.append({height, colors[5]});
    return stops;
}

// Draws the bands of a built-in code over what the preparation filled.
void drawBuiltInBands(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                      const BuiltInShades &shades)
{
    const QColor &B = shades.base;
    const QColor &L = shades.light;
    const qreal A = shades.alpha;
    const qreal h = rect.height();
    const int whole = int(std::trunc(h));
    const qreal H2 = whole / 2;
    const qreal H3 = whole / 3;
    const std::array<qreal, 4> common{0.18, 0.52, 0.73, 0.91};
    const QColor white = rgb(1, 1, 1, A);
    const qreal r = B.redF() * 255, g = B.greenF() * 255, b = B.blueF() * 255;

    switch (code) {
    case 0x10001:
        drawVerticalBands(painter, rect, {{0, B}, {h, L}});
        break;
    case 0x20001:
        drawVerticalBands(painter, rect, {{0, L}, {h, B}});
        break;
    case 0x30001:
        drawDiagonalBand(painter, rect, B, L);
        break;
    case 0x30002:
        drawDiagonalBand(painter, rect, L, B);
        break;
    case 0x10002:
        drawVerticalBands(painter, rect, {{0, B}, {H2, L}, {h, B}});
        break;
    case 0x20002:
        drawVerticalBands(painter, rect, {{0, L}, {H2, B}, {h, L}});
        break;
    case 0x10003:
        drawVerticalBands(painter, rect, {{0, B}, {H3, L}, {2 * H3, B}, {h, L}});
        break;
    case 0x20003:
        drawVerticalBands(painter, rect, {{0, L}, {H3, B}, {2 * H3, L}, {h, B}});
        break;
    case 0x40001: {
        auto fixed = [A](int red, int green, int blue) {
            return rgb(red / 255.0, green / 255.0, blue / 255.0, A);
        };
        drawVerticalBands(painter, rect,
                          fiveBandStops(h, common,
                                        {fixed(181, 35, 22), fixed(255, 255, 255), fixed(196, 50, 37),
                                         fixed(255, 186, 180), fixed(174, 28, 15), fixed(181, 35, 22)}));
        break;
    }
    case 0x40002: {
        auto shifted = [&](qreal dr, qreal dg, qreal db) {
            return rgb(byte255(r + dr), byte255(g + dg), byte255(b + db), A);
        };
        drawVerticalBands(
            painter, rect,
            fiveBandStops(h, common,
                          {B, white, shifted(15, 15, 15), shifted(255, 151, 158), shifted(-7, -7, -7), B}));
        break;
    }
    case 0x40003: {
        auto scaled = [&](qreal fr, qreal fg, qreal fb) {
            return rgb(byte255(r * fr), byte255(g * fg), byte255(b * fb), A);
        };
        drawVerticalBands(painter, rect,
                          fiveBandStops(h, common,
                                        {B, white, scaled(1.083, 1.428, 1.682), scaled(1.409, 5.314, 8.182),
                                         scaled(0.961, 0.8, 0.682), B}));
        break;
    }
    case 0x40004:
        drawVerticalBands(painter, rect,
                          fiveBandStops(h, {0.18, 0.5, 0.73, 0.91},
                                        {withAlpha(B, 1.0), withAlpha(B, 0.01), withAlpha(B, 1.0),
                                         withAlpha(B, 0.5), withAlpha(B, 1.0), B}));
        break;
    case 0x50001: {
        // Its own colour and opacity, not the base colour: the opacity
        // argument does not apply.
        const QColor own = color.toHsv();
        const qreal ownValue = own.valueF();
        auto shade = [&](qreal value) { return hsb(own.hueF(), own.saturationF(), value, own.alphaF()); };
        drawVerticalBands(
            painter, rect,
            fiveBandStops(h, {0.18, 0.19, 0.8, 0.81},
                          {shade(0.38), shade(0.82), shade(ownValue * 0.38), shade(ownValue * 0.93),
                           shade(ownValue * 0.65), shade(ownValue * 0.43)}));
        break;
    }
    default:
        break;
    }
}

// The whole built-in relief in `rect`: preparation and bands in a saved
// state clipped to the rectangle. Answers the effective opacity.
qreal drawBuiltIn(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color, qreal opacity,
                  const QColor &backgroundColor)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const BuiltInShades shades = prepareBuiltIn(painter, rect, color, opacity, backgroundColor);
    drawBuiltInBands(painter, rect, code, color, shades);
    painter.restore();
    return shades.alpha;
}

qreal builtInAlpha(qreal opacity, const QColor &backgroundColor)
{
    if (opacity != 0)
        return opacity;
    return backgroundColor.isValid() ? 0.75 : 1.0;
}

// ---------------------------------------------------------------------------
// Defined reliefs

struct DefinedStop
{
    int size = 0;
    qreal hue = 0, saturation = 0, brightness = 0, alpha = 0;
};

qreal number(const QVariantMap &map, const char *key)
{
    bool ok = false;
    const double value = map.value(QLatin1String(key)).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QList<DefinedStop> definedStops(const QVariantMap &relief)
{
    QList<DefinedStop> stops;
    const QVariantList parameters = relief.value(QLatin1String(QVRelief::kParametersKey)).toList();
    stops.reserve(parameters.size());
    for (const QVariant &parameter : parameters) {
        const QVariantMap map = parameter.toMap();
        DefinedStop stop;
        stop.size = int(std::clamp(number(map, QVRelief::kSizeKey), -1e6, 1e6));
        stop.hue = number(map, QVRelief::kHueKey) / 360;
        stop.saturation = number(map, QVRelief::kSaturationKey) / 100;
        stop.brightness = number(map, QVRelief::kBrightnessKey) / 100;
        stop.alpha = number(map, QVRelief::kAlphaKey) / 100;
        stops.append(stop);
    }
    return stops;
}

int definedType(const QVariantMap &relief)
{
    bool ok = false;
    const qint64 type = relief.value(QLatin1String(QVRelief::kTypeKey)).toLongLong(&ok);
    return ok && type >= 6 && type <= 9 ? int(type) : 0;
}

// What a defined relief is drawn with: its fill and the colour of each stop.
struct DefinedShading
{
    QColor fill;
    QList<BandStop> stops;
};

// The fill and stop colours of a definition of type 6 to 9. `forPrint`
// fills type 7 with the colour, as print and export images do, instead of
// white. Mixing with the background colour is by the effective opacity, so
// that an opacity of 0 (the default) keeps the relief's colours.
DefinedShading definedShading(int type, const QVariantMap &relief, const QRectF &rect, const QColor &color,
                              qreal opacity, const QColor &backgroundColor, bool forPrint)
{
    const bool hasBackground = backgroundColor.isValid();
    const qreal a6 = opacity != 0 ? opacity : (hasBackground ? 0.75 : 1.0);
    const qreal a7 = opacity != 0 ? opacity : 1.0;
    const QColor mixedColor = hasBackground ? mixed(color, backgroundColor, a7) : color.toRgb();
    auto mixedStop = [&](const QColor &stop) {
        return hasBackground ? mixed(stop, backgroundColor, a7) : stop;
    };

    DefinedShading shading;
    switch (type) {
    case 6:
        shading.fill = hasBackground ? backgroundColor : QColor(Qt::white);
        break;
    case 7:
        shading.fill = forPrint ? mixedColor : QColor(Qt::white);
        break;
    default:
        shading.fill = mixedColor;
        break;
    }

    const QColor colorHsv = color.toHsv();
    const QColor fillHsv = shading.fill.toHsv();
    const QList<DefinedStop> stops = definedStops(relief);
    const qreal h = rect.height();
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const DefinedStop &stop = stops[i];
        const qreal offset = i == 0 ? 0.0 : std::trunc(h * (stop.size / 100.0));
        QColor stopColor;
        switch (type) {
        case 6:
            stopColor =
                hsb(colorHsv.hueF(), colorHsv.saturationF(), std::min(stop.brightness + 0.2, 1.0), a6);
            break;
        case 7:
            stopColor = mixedStop(hsb(stop.hue, stop.saturation, stop.brightness, a7));
            break;
        case 8:
            stopColor = hsb(fillHsv.hueF(), 0, stop.brightness, stop.alpha);
            break;
        default:
            stopColor = mixedStop(hsb(stop.hue, stop.saturation, stop.brightness, stop.alpha));
            break;
        }
        shading.stops.append({offset, stopColor.toRgb()});
    }
    return shading;
}

void drawDefined(QPainter &painter, const QRectF &rect, int type, const QVariantMap &relief,
                 const QColor &color, qreal opacity, const QColor &backgroundColor, bool forPrint)
{
    const DefinedShading shading =
        definedShading(type, relief, rect, color, opacity, backgroundColor, forPrint);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    fillCopy(painter, rect, shading.fill);
    drawVerticalBands(painter, rect, shading.stops);
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------------------
// The store

bool QVRelief::isBuiltInCode(quint32 code)
{
    switch (code) {
    case 0x10001:
    case 0x10002:
    case 0x10003:
    case 0x20001:
    case 0x20002:
    case 0x20003:
    case 0x30001:
    case 0x30002:
    case 0x40001:
    case 0x40002:
    case 0x40003:
    case 0x40004:
    case 0x50001:
        return true;
    default:
        return false;
    }
}

QVRelief &QVRelief::sharedManager()
{
    static QVRelief store;
    return store;
}

QVRelief::QVRelief()
{
    loadReliefs();
}

namespace {

// A definition's code; 0 when it has none or it is no 32-bit code.
quint32 codeOfDefinition(const QVariantMap &definition)
{
    bool ok = false;
    const qint64 code = definition.value(QLatin1String(QVRelief::kCodeKey)).toLongLong(&ok);
    return ok && code > 0 && code <= 0xFFFFFFFFLL ? quint32(code) : 0;
}

} // namespace

QString QVRelief::userReliefsPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/QVReliefs.plist");
}

QVariant QVRelief::installedReliefs()
{
    return QVBundle::mainBundle().propertyListForResource(QLatin1String(kResourceName));
}

bool QVRelief::loadReliefs()
{
    if (mLoaded)
        return true;
    QVariant contents;
    const QString user = userReliefsPath();
    if (!user.isEmpty() && QFileInfo::exists(user))
        contents = QVPropertyList::fromFile(user);
    if (contents.metaType().id() != QMetaType::QVariantList)
        contents = installedReliefs();
    if (contents.metaType().id() != QMetaType::QVariantList)
        return false;
    QVariantList reliefs;
    QHash<quint32, QVariantMap> index;
    index.reserve(100);
    for (const QVariant &entry : contents.toList()) {
        if (entry.metaType().id() != QMetaType::QVariantMap)
            continue; // not a definition
        const QVariantMap definition = entry.toMap();
        reliefs.append(definition);
        if (const quint32 code = codeOfDefinition(definition))
            index.insert(code, definition); // a later definition of the same code wins
    }
    mReliefs = std::move(reliefs);
    mReliefsDictionary = std::move(index);
    mLoaded = true;
    return true;
}

bool QVRelief::reloadReliefs()
{
    // Read afresh, but keep what was loaded until the new reading succeeds,
    // so that the definitions and their index never disagree.
    QVariantList previous = std::move(mReliefs);
    QHash<quint32, QVariantMap> previousIndex = std::move(mReliefsDictionary);
    const bool previouslyLoaded = mLoaded;
    mReliefs.clear();
    mReliefsDictionary.clear();
    mLoaded = false;
    if (loadReliefs())
        return true;
    mReliefs = std::move(previous);
    mReliefsDictionary = std::move(previousIndex);
    mLoaded = previouslyLoaded;
    return false;
}

QVariantMap QVRelief::reliefWithCode(quint32 code) const
{
    return mReliefsDictionary.value(code);
}

int QVRelief::reliefTypeOfCode(quint32 code) const
{
    return definedType(reliefWithCode(code));
}

bool QVRelief::reliefWithCodeFixedColor(quint32 code) const
{
    const auto found = mReliefsDictionary.constFind(code);
    if (found == mReliefsDictionary.cend())
        return false;
    bool ok = false;
    const qint64 type = found->value(QLatin1String(kTypeKey)).toLongLong(&ok);
    if (ok && type == 7)
        return true;
    if (ok && type >= 6 && type <= 9)
        return false;
    // Other types bring their own colours when their first stop names a hue.
    const QVariantList stops = found->value(QLatin1String(kParametersKey)).toList();
    return !stops.isEmpty() && stops.first().toMap().contains(QLatin1String(kHueKey));
}

// ---------------------------------------------------------------------------
// Menus

QString QVRelief::localizationKeyForName(const QString &name)
{
    QString key = QVStringAdditions::uppr_str_diac(name);
    bool wordStart = true;
    for (QChar &character : key) {
        if (character.isSpace()) {
            wordStart = true;
            continue;
        }
        character = wordStart ? character.toUpper() : character.toLower();
        wordStart = false;
    }
    return key;
}

QList<QVRelief::MenuEntry> QVRelief::breakMenuEntries() const
{
    const QVBundle &bundle = QVBundle::mainBundle();
    const QString table = QLatin1String(kStringTable);
    QList<MenuEntry> entries;
    entries.append({bundle.localizedStringForKeyValueTable(QStringLiteral("Sans (masculin)")), kReliefNone});
    entries.append({QString(), 0, true});
    const std::pair<const char *, quint32> builtIn[] = {
        {"Eclaircie Sud", kReliefSouth},
        {"Eclaircie Nord", kReliefNorth},
        {"Eclaircie Est", kReliefEast},
        {"Eclaircie Ouest", kReliefWest},
    };
    for (const auto &[key, code] : builtIn)
        entries.append({bundle.localizedStringForKeyValueTable(QLatin1String(key), QString(), table), code});
    if (mReliefs.isEmpty())
        return entries;
    // The definitions carry French names; other languages find theirs in the table.
    const bool french = QVLocalization::sharedManager().currentLanguage() == QVLocalization::French;
    for (const QVariant &entry : mReliefs) {
        const QVariantMap definition = entry.toMap();
        const quint32 code = codeOfDefinition(definition);
        if (code == 0) {
            entries.append({QString(), 0, true});
            continue;
        }
        const QString name = definition.value(QLatin1String(kNameKey)).toString();
        entries.append(
            {french ? name
                    : bundle.localizedStringForKeyValueTable(localizationKeyForName(name), QString(), table),
             code});
    }
    return entries;
}

void QVRelief::updateBreakPopUpMenu(QMenu *menu) const
{
    if (!menu)
        return;
    menu->clear();
    for (const MenuEntry &entry : breakMenuEntries()) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(entry.title);
        item->setData(entry.code);
        QVMenuAdditions::setTag(item, int(entry.code));
    }
}

void QVRelief::updateBreakPopUpMenu(QComboBox *popUp) const
{
    if (!popUp)
        return;
    popUp->clear();
    for (const MenuEntry &entry : breakMenuEntries()) {
        if (entry.separator)
            popUp->insertSeparator(popUp->count());
        else
            popUp->addItem(entry.title, entry.code);
    }
}

// ---------------------------------------------------------------------------
// Drawing

bool QVRelief::paintsOnScreen(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (device && (device->devType() == QInternal::Printer || device->devType() == QInternal::Picture))
        return false;
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine)
        return true;
    switch (engine->type()) {
    case QPaintEngine::Pdf:
    case QPaintEngine::Picture:
    case QPaintEngine::SVG:
    case QPaintEngine::MacPrinter:
        return false;
    default:
        return true;
    }
}

void QVRelief::drawBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                               qreal alpha, bool backgroundImage, const QColor &backgroundColor) const
{
    const QRectF widened = rect.adjusted(-1, 0, 0, 0);
    if (paintsOnScreen(painter))
        drawBreakInRectOnScreen(painter, widened, code, color, alpha, backgroundImage, backgroundColor);
    else
        drawBreakInRectOffScreen(painter, widened, code, color, alpha, backgroundImage, backgroundColor);
}

void QVRelief::drawBreakInRectOnScreen(QPainter &painter, const QRectF &rect, quint32 code,
                                       const QColor &color, qreal alpha, bool backgroundImage,
                                       const QColor &backgroundColor) const
{
    dispatchBreakInRect(painter, rect, code, color, alpha, backgroundImage, backgroundColor, false);
}

void QVRelief::drawBreakInRectOffScreen(QPainter &painter, const QRectF &rect, quint32 code,
                                        const QColor &color, qreal alpha, bool backgroundImage,
                                        const QColor &backgroundColor) const
{
    dispatchBreakInRect(painter, rect, code, color, alpha, backgroundImage, backgroundColor, true);
}

void QVRelief::dispatchBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                                   qreal alpha, bool backgroundImage, const QColor &backgroundColor,
                                   bool forPrint) const
{
    if (code == kReliefNone) {
        drawReliefType0InRect(painter, rect, code, color, alpha, backgroundColor);
    } else if (isBuiltInCode(code) && forPrint) {
        drawAsLayer(painter, rect, builtInAlpha(alpha, backgroundColor), true,
                    [&](QPainter &layer, const QRectF &area) {
                        drawBuiltIn(layer, area, code, color, alpha, backgroundColor);
                    });
    } else if (isBuiltInCode(code)) {
        drawBuiltIn(painter, rect, code, color, alpha, backgroundColor);
    } else if (const QVariantMap relief = reliefWithCode(code); definedType(relief) == 0) {
        drawReliefType0InRect(painter, rect, code, color, alpha, backgroundColor);
    } else if (forPrint) {
        drawBreakTypeInRectOffScreen(painter, rect, relief, color, alpha, backgroundImage, backgroundColor);
    } else {
        drawBreakTypeInRectOnScreen(painter, rect, relief, color, alpha, backgroundImage, backgroundColor);
    }
}

void QVRelief::drawReliefType0InRect(QPainter &painter, const QRectF &rect, quint32, const QColor &color,
                                     qreal alpha, const QColor &backgroundColor) const
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (backgroundColor.isValid())
        fillCopy(painter, rect, backgroundColor);
    if (alpha == 0 || alpha == 1) {
        fillCopy(painter, rect, withAlpha(color, 1.0));
    } else {
        // Laid over what is there in proportion to its opacity; transparent
        // pixels stay transparent.
        if (supportsCopy(painter))
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(rect, withAlpha(color, alpha));
    }
    painter.restore();
}

void QVRelief::drawBreakTypeInRectOnScreen(QPainter &painter, const QRectF &rect, const QVariantMap &relief,
                                           const QColor &color, qreal alpha, bool,
                                           const QColor &backgroundColor) const
{
    if (const int type = definedType(relief))
        drawDefined(painter, rect, type, relief, color, alpha, backgroundColor, false);
}

void QVRelief::drawBreakTypeInRectOffScreen(QPainter &painter, const QRectF &rect, const QVariantMap &relief,
                                            const QColor &color, qreal alpha, bool,
                                            const QColor &backgroundColor) const
{
    const int type = definedType(relief);
    if (type == 0)
        return;
    if (type == 6) {
        drawDefined(painter, rect, type, relief, color, alpha, backgroundColor, true);
        return;
    }
    drawAsLayer(painter, rect, alpha != 0 ? alpha : 1.0, false, [&](QPainter &layer, const QRectF &area) {
        drawDefined(layer, area, type, relief, color, alpha, backgroundColor, true);
    });
}

QImage QVRelief::buildBreakImageWithSize(const QSize &size, quint32 code, const QColor &color, qreal alpha,
                                         bool backgroundImage, const QColor &backgroundColor) const
{
    if (code == kReliefNone || size.isEmpty())
        return {};
    const QSize widened(size.width() + 1, size.height());
    if (isBuiltInCode(code)) {
        return drawnImage(widened, [&](QPainter &painter, const QRectF &rect) {
            drawBuiltIn(painter, rect, code, color, alpha, backgroundColor);
        });
    }
    const QVariantMap relief = reliefWithCode(code);
    if (definedType(relief) != 0)
        return buildBreakImageTypeWithSize(widened, relief, color, alpha, backgroundImage, backgroundColor);
    return buildBreakImageType0WithSize(widened, code, color, alpha, backgroundColor);
}

QImage QVRelief::buildBreakImageType0WithSize(const QSize &size, quint32 code, const QColor &color,
                                              qreal alpha, const QColor &backgroundColor) const
{
    if (size.isEmpty())
        return {};
    return drawnImage(size, [&](QPainter &painter, const QRectF &rect) {
        drawReliefType0InRect(painter, rect, code, color, alpha, backgroundColor);
    });
}

QImage QVRelief::buildBreakImageTypeWithSize(const QSize &size, const QVariantMap &relief,
                                             const QColor &color, qreal alpha, bool,
                                             const QColor &backgroundColor) const
{
    const int type = definedType(relief);
    if (type == 0 || size.isEmpty())
        return {};
    return drawnImage(size, [&](QPainter &painter, const QRectF &rect) {
        drawDefined(painter, rect, type, relief, color, alpha, backgroundColor, type != 6);
    });
}
