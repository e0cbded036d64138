#include "appearance/QVGradient.h"

#include "platform/QVKeyedArchiver.h"

#include <cmath>
#include <limits>
#include <stdexcept>

static QVRegisterClass<QVGradient> registerGradient(QStringLiteral("QVGradient"),
                                                    {QStringLiteral("QVGradient"),
                                                     QStringLiteral("NSObject")});

// ---------------------------------------------------------------------------
// Stops

QVGradientElement QVGradient::emptyElement()
{
    QVGradientElement empty;
    empty.position = std::numeric_limits<float>::quiet_NaN();
    return empty;
}

void QVGradient::addElement(const QVGradientElement &element)
{
    // After every stop at a lower or equal position: stops added at the same
    // place keep the order they were added in.
    auto at =
        std::upper_bound(mElements.begin(), mElements.end(), element.position,
                         [](float position, const QVGradientElement &e) { return position < e.position; });
    mElements.insert(at, element);
}

const QVGradientElement *QVGradient::elementAtIndex(qsizetype index) const
{
    return index >= 0 && index < mElements.size() ? &mElements[index] : nullptr;
}

QVGradientElement QVGradient::removeElementAtIndex(qsizetype index)
{
    if (index < 0 || index >= mElements.size())
        return emptyElement();
    return mElements.takeAt(index);
}

QVGradientElement QVGradient::removeElementAtPosition(float position)
{
    for (qsizetype i = 0; i < mElements.size(); ++i)
        if (mElements[i].position == position)
            return mElements.takeAt(i);
    return emptyElement();
}

void QVGradient::setBlendingMode(int mode)
{
    if (mode != Linear && mode != Chromatic && mode != InverseChromatic)
        throw std::invalid_argument(
            "Invalid parameter not satisfying: \"blending mode not supported\" && NO");
    mBlendingMode = mode;
}

// ---------------------------------------------------------------------------
// Colour stops

QColor QVGradient::colorStopAtIndex(qsizetype index) const
{
    const QVGradientElement *element = elementAtIndex(index);
    if (!element)
        throw std::out_of_range("-[QVGradient colorStopAtIndex:]: index (" + std::to_string(index) +
                                ") beyond bounds");
    return QColor::fromRgbF(element->red, element->green, element->blue, element->alpha);
}

QVGradient QVGradient::addColorStopAtPosition(const QColor &color, float position) const
{
    // Colours of other specs (a grey, HSV) are read as RGB; an invalid
    // colour adds a transparent black stop.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(0, 0, 0, 0);
    QVGradient copy = *this;
    copy.addElement({rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF(), position});
    return copy;
}

QVGradient QVGradient::removeColorStopAtIndex(qsizetype index) const
{
    QVGradient copy = *this;
    if (std::isnan(copy.removeElementAtIndex(index).position))
        throw std::out_of_range("-[QVGradient removeColorStopAtIndex:]: index (" + std::to_string(index) +
                                ") beyond bounds");
    return copy;
}

QVGradient QVGradient::removeColorStopAtPosition(float position) const
{
    QVGradient copy = *this;
    if (std::isnan(copy.removeElementAtPosition(position).position))
        throw std::out_of_range("-[QVGradient removeColorStopAtPosition:]: no such colorStop at position (" +
                                QString::number(position, 'f', 6).toStdString() + ")");
    return copy;
}

QVGradient QVGradient::gradientWithBlendingMode(int mode) const
{
    QVGradient copy = *this;
    copy.setBlendingMode(mode);
    return copy;
}

QVGradient QVGradient::gradientWithAlphaComponent(float alpha) const
{
    QVGradient copy;
    for (QVGradientElement element : mElements) {
        element.alpha = alpha;
        copy.addElement(element);
    }
    return copy;
}

QColor QVGradient::colorAtPosition(float position) const
{
    const std::array<float, 4> c = evaluate(position);
    auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]));
}

// ---------------------------------------------------------------------------
// Evaluation

QVGradient::Bracket QVGradient::bracket(float position) const
{
    const QVGradientElement *first = mElements.constData();
    const QVGradientElement *end = first + mElements.size();
    const QVGradientElement *lower = first;
    const QVGradientElement *upper = mElements.size() > 1 ? first + 1 : nullptr;
    while (upper && position > upper->position) {
        lower = upper;
        upper = upper + 1 < end ? upper + 1 : nullptr;
    }
    if (!upper)
        upper = lower;
    if (position <= lower->position)
        return {lower, upper, -1};
    if (position >= upper->position)
        return {lower, upper, 2};
    return {lower, upper, (position - lower->position) / (upper->position - lower->position)};
}

std::array<float, 3> QVGradient::transformRGB_HSV(float red, float green, float blue)
{
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    float hue = std::numeric_limits<float>::quiet_NaN();
    if (max != min) {
        const float range = max - min;
        if (max == red)
            hue = 60 * (green - blue) / range + (green < blue ? 360 : 0);
        else if (max == green)
            hue = 60 * (blue - red) / range + 120;
        else
            hue = 60 * (red - green) / range + 240;
    }
    const float saturation = max == 0 ? 0 : 1 - min / max;
    return {hue, saturation, max};
}

std::array<float, 3> QVGradient::transformHSV_RGB(float hue, float saturation, float value)
{
    const float h = std::fmod(hue, 359.0f) / 60;
    int i = int(std::floor(h));
    i %= 6;
    const float f = h - i;
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float r = value * (1 - saturation * (1 - f));
    switch (i) {
    case 0:
        return {value, r, p};
    case 1:
        return {q, value, p};
    case 2:
        return {p, value, r};
    case 3:
        return {p, q, value};
    case 4:
        return {r, p, value};
    case 5:
        return {value, p, q};
    default:
        return {0, 0, 0};
    }
}

std::array<float, 4> QVGradient::evaluate(float position) const
{
    if (mElements.isEmpty())
        return {1, 1, 1, 1};
    const Bracket b = bracket(position);
    const QVGradientElement &lower = *b.lower;
    const QVGradientElement &upper = *b.upper;
    auto lerp = [](float from, float to, float t) { return from + (to - from) * t; };

    if (mBlendingMode == Linear) {
        if (b.t < 0)
            return {lower.red, lower.green, lower.blue, lower.alpha};
        if (b.t > 1)
            return {upper.red, upper.green, upper.blue, upper.alpha};
        return {lerp(lower.red, upper.red, b.t), lerp(lower.green, upper.green, b.t),
                lerp(lower.blue, upper.blue, b.t), lerp(lower.alpha, upper.alpha, b.t)};
    }

    std::array<float, 3> from = transformRGB_HSV(lower.red, lower.green, lower.blue);
    std::array<float, 3> to = transformRGB_HSV(upper.red, upper.green, upper.blue);
    // A grey has no hue: it takes the other stop's, or 0 when both are grey.
    if (std::isnan(from[0])) {
        from[0] = to[0] = std::isnan(to[0]) ? 0 : to[0];
    } else if (std::isnan(to[0])) {
        to[0] = from[0];
    }
    // The hue always rises from one stop to the next (falls, inversely).
    if (mBlendingMode == Chromatic && from[0] > to[0])
        to[0] += 360;
    else if (mBlendingMode == InverseChromatic && to[0] > from[0])
        from[0] += 360;

    std::array<float, 3> hsv;
    float alpha;
    if (b.t < 0) {
        hsv = from;
        alpha = lower.alpha;
    } else if (b.t > 1) {
        hsv = to;
        alpha = upper.alpha;
    } else {
        hsv = {lerp(from[0], to[0], b.t), lerp(from[1], to[1], b.t), lerp(from[2], to[2], b.t)};
        alpha = lerp(lower.alpha, upper.alpha, b.t);
    }
    const std::array<float, 3> rgb = transformHSV_RGB(hsv[0], hsv[1], hsv[2]);
    return {rgb[0], rgb[1], rgb[2], alpha};
}

// ---------------------------------------------------------------------------
// Making gradients

namespace {

QVGradient withStops(std::initializer_list<std::array<float, 4>> stops, int mode = QVGradient::Linear)
{
    QVGradient gradient;
    for (const auto &[position, red, green, blue] : stops)
        gradient.addElement({red, green, blue, 1, position});
    gradient.setBlendingMode(mode);
    return gradient;
}

std::array<float, 4> grey(float position, float level)
{
    return {position, level, level, level};
}

} // namespace

QVGradient QVGradient::gradientWithBeginningColorEndingColor(const QColor &beginning, const QColor &ending)
{
    return QVGradient().addColorStopAtPosition(beginning, 0).addColorStopAtPosition(ending, 1);
}

QVGradient QVGradient::unifiedNormalGradient()
{
    return withStops({grey(0, 0.75f), grey(1, 0.90f)});
}

QVGradient QVGradient::unifiedPressedGradient()
{
    return withStops({grey(0, 0.60f), grey(1, 0.75f)});
}

QVGradient QVGradient::unifiedSelectedGradient()
{
    return withStops({grey(0, 0.85f), grey(1, 0.95f)});
}

QVGradient QVGradient::unifiedDarkGradient()
{
    return withStops({grey(0, 0.68f), grey(1, 0.83f)});
}

QVGradient QVGradient::sourceListUnselectedGradient()
{
    return withStops({grey(0, 0.43f), grey(1, 0.60f)});
}

QVGradient QVGradient::sourceListSelectedGradient()
{
    return withStops({{0, 0.06f, 0.37f, 0.85f}, {1, 0.30f, 0.60f, 0.92f}});
}

QVGradient QVGradient::aquaNormalGradient()
{
    return withStops({grey(0, 0.95f), grey(0.5f, 0.83f), grey(0.5f, 0.95f), grey(1, 0.92f)});
}

QVGradient QVGradient::aquaNormalGradient2()
{
    return withStops({grey(0, 0.98f), grey(0.5f, 0.94f), grey(0.5f, 0.98f), grey(1, 0.96f)});
}

QVGradient QVGradient::aquaPressedGradient()
{
    return withStops({grey(0, 0.80f), grey(0.5f, 0.64f), grey(0.5f, 0.80f), grey(1, 0.77f)});
}

QVGradient QVGradient::aquaSelectedGradient()
{
    return withStops({{0, 0.58f, 0.86f, 0.98f},
                      {0.5f, 0.42f, 0.68f, 0.90f},
                      {0.5f, 0.64f, 0.80f, 0.94f},
                      {1, 0.56f, 0.70f, 0.90f}});
}

QVGradient QVGradient::rainbowGradient()
{
    return withStops({{0, 1, 0, 0}, {1, 0.54f, 0, 1}}, Chromatic);
}

QVGradient QVGradient::hydrogenSpectrumGradient()
{
    // Four spectral lines: hue, centre and half width. Each is a bright
    // stop between two nearly black ones.
    const std::array<float, 3> lines[] = {
        {22, 0.145f, 0.01f}, {200, 0.71f, 0.008f}, {253, 0.885f, 0.005f}, {275, 0.965f, 0.003f}};
    QVGradient gradient;
    for (const auto &[hue, centre, halfWidth] : lines) {
        const std::array<std::array<float, 3>, 3> stops{
            {{centre - halfWidth, hue - 180 * halfWidth, 0.001f},
             {centre, hue, 1.0f},
             {centre + halfWidth, hue + 180 * halfWidth, 0.001f}}};
        for (const auto &[position, stopHue, value] : stops) {
            const std::array<float, 3> rgb = transformHSV_RGB(stopHue, 1, value);
            gradient.addElement({rgb[0], rgb[1], rgb[2], 1, position});
        }
    }
    gradient.setBlendingMode(Chromatic);
    return gradient;
}

// ---------------------------------------------------------------------------
// Keyed archive

namespace {

// The keys the keyed archiver gives values written without a key.
QString anonymousKey(qsizetype index)
{
    return u'$' + QString::number(index);
}

} // namespace

void QVGradient::encodeWithCoder(QVKeyedArchiver &coder) const
{
    qsizetype key = 0;
    for (const QVGradientElement &e : mElements)
        for (float component : {e.red, e.green, e.blue, e.alpha, e.position})
            coder.encodeFloatForKey(component, anonymousKey(key++));
    coder.encodeIntForKey(qint32(mElements.size()), QLatin1String(kElementCountKey));
    coder.encodeIntForKey(mBlendingMode, QLatin1String(kBlendingModeKey));
}

void QVGradient::initWithCoder(QVKeyedUnarchiver &coder)
{
    mElements.clear();
    const qint32 mode = coder.decodeIntForKey(QLatin1String(kBlendingModeKey));
    if (mode != Linear && mode != Chromatic && mode != InverseChromatic)
        throw QVArchiveException(QVArchiveException::BadValue, QStringLiteral("blending mode not supported"));
    mBlendingMode = mode;
    const qint32 count = coder.decodeIntForKey(QLatin1String(kElementCountKey));
    if (count < 0)
        throw QVArchiveException(QVArchiveException::BadValue,
                                 QStringLiteral("negative number of colour stops"));
    qsizetype key = 0;
    for (qint32 i = 0; i < count; ++i) {
        std::array<float, 5> values;
        for (float &value : values) {
            // A count beyond the stops written is refused before it costs anything.
            if (!coder.containsValueForKey(anonymousKey(key)))
                throw QVArchiveException(QVArchiveException::BadValue, QStringLiteral("missing colour stop"));
            value = coder.decodeFloatForKey(anonymousKey(key++));
        }
        addElement({values[0], values[1], values[2], values[3], values[4]});
    }
}
