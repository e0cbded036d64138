/*
 * Defines the vocabulary of style attributes: which keys are known, what kind of value a key
 * takes, which defaults apply, and how untyped values are read and compared. kAllKeys is the base
 * table: knownKeys lists it, and kindOfKey checks membership in it before deducing the kind,
 * mostly from the end of the name. The number readers share isSwitchValue, which decides whether a
 * variant counts as a number. valuesEqual combines it with the colour and font readers to compare
 * values by meaning, so that a switch stored as a boolean matches one stored as an integer.
 */
#include "model/QVStyleAttributes.h"

#include "platform/QVFileManager.h"

#include <QSet>

#include <algorithm>
#include <array>

#include <cmath>

namespace {

using A = QVStyleAttributes;

// A key has to be listed here to be known: kindOfKey answers Unknown for others. The alternative
// names stand without their "_N" number, which kindOfKey cuts off before looking them up. The
// order of the table is the order knownKeys() returns.
const QLatin1StringView kAllKeys[] = {
    A::kBackground, A::kBackgroundColor, A::kForeground, A::kForegroundColor, A::kText, A::kTextFont,
    A::kContour, A::kContourColor, A::kContourThickness, A::kBackImage, A::kBackImageAlpha,
    A::kAlternateBackground, A::kAlternateBackgroundColor, A::kAlternateBackgroundAlpha,
    A::kAlternateBackgroundFrequence, A::kColumnBackground, A::kColumnBackgroundColor, A::kColumnForeground,
    A::kColumnForegroundColor, A::kTotalBackground, A::kTotalBackgroundColor, A::kTotalBackgroundAlpha,
    A::kTotalForeground, A::kTotalForegroundColor, A::kTotalLine, A::kTotalLineColor, A::kTotalLineThickness,
    A::kTotalText, A::kSousTotalBackground, A::kSousTotalBackgroundColor, A::kSousTotalBackgroundAlpha,
    A::kSousTotalForeground, A::kSousTotalForegroundColor, A::kSousTotalLine, A::kSousTotalLineColor,
    A::kSousTotalLineThickness, A::kSousTotalText, A::kCumulBackground, A::kCumulBackgroundColor,
    A::kCumulBackgroundAlpha, A::kCumulForeground, A::kCumulForegroundColor, A::kCumulLine,
    A::kCumulLineColor, A::kCumulLineThickness, A::kCumulText, A::kLigneVideBackground,
    A::kLigneVideBackgroundColor, A::kLigneVideBackgroundAlpha, A::kLigneVideLine, A::kLigneVideLineColor,
    A::kLigneVideLineThickness, A::kGridVerticalLine, A::kGridVerticalLineColor,
    A::kGridVerticalLineThickness, A::kGridHorizontalLine, A::kGridHorizontalLineColor,
    A::kGridHorizontalLineThickness, A::kColumnHeaderBackground, A::kColumnHeaderBackgroundColor,
    A::kColumnHeaderBackgroundAlpha, A::kColumnHeaderForeground, A::kColumnHeaderForegroundColor,
    A::kColumnHeaderLine, A::kColumnHeaderLineColor, A::kColumnHeaderLineThickness, A::kColumnHeaderText,
    A::kColumnHeaderRelief, A::kSelectionLine, A::kSelectionLineThickness, A::kSelectionLineShadow,
    A::kSelectedBackground, A::kSelectedBackgroundColor, A::kSelectedBackgroundAlpha,
    A::kUnselectedBackground, A::kUnselectedBackgroundColor, A::kUnselectedBackgroundAlpha,
    // without a default
    A::kColumnHeaderTextFont, A::kSousTotalTextFont, A::kCumulTextFont, A::kTotalTextFont, A::kTextEase,
    A::kSousTotalTextEase, A::kCumulTextEase, A::kTotalTextEase, A::kColumnHeaderTextEase,
    A::kSousTotalTextHeight, A::kCumulTextHeight, A::kTotalTextHeight, A::kLigneVideTextHeight,
    A::kColumnHeaderTextHeight, A::kSousTotalRelief, A::kCumulRelief, A::kTotalRelief, A::kLigneVideRelief,
    A::kBackImageName, A::kBackImageImage, A::kBackImagePosition, A::kContourShadow, A::kSelectionLineColor,
    A::kGridLineColor, A::kGridLineThickness,
    // per column
    A::kColumnText, A::kColumnTextFont, A::kColumnAlternative,
    // alternative names
    A::kColumnAlternativeContentText, A::kColumnAlternativeContentTextFont,
    A::kColumnAlternativeContentForeground, A::kColumnAlternativeContentForegroundColor,
    A::kColumnAlternativeContentBackground, A::kColumnAlternativeContentBackgroundColor,
    A::kColumnAlternativeHeaderText, A::kColumnAlternativeHeaderTextFont,
    A::kColumnAlternativeHeaderForeground, A::kColumnAlternativeHeaderForegroundColor};

// Built on the first call and kept, so kindOfKey does not search the table linearly each time.
const QSet<QString> &knownKeySet()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (QLatin1StringView key : kAllKeys)
            set.insert(QString(key));
        return set;
    }();
    return keys;
}

// Recognises the names that may carry a "_N" number. kColumnAlternative shares the prefix but is
// an ordinary per-column key, so it is excluded.
bool isAlternativeName(QStringView key)
{
    return key.startsWith(QLatin1StringView("kQVListPatternAttributeColumnAlternative")) &&
           key != A::kColumnAlternative;
}

QVariant color(const QVColorValue &value)
{
    return QVariant::fromValue(value);
}

// Clamping first keeps the result within 0..65535. For example 0.5 gives 32767.5, rounded to
// 32768, and 237/255 gives 60909. Differences too small to change the 16-bit number vanish in the
// comparison.
int component16(double value)
{
    return int(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0));
}

} // namespace

// Built once and returned by reference; copy the map to change it. The stored types agree with
// kindOfKey: booleans for switches, qint64 for integers such as thicknesses, doubles for alphas.
// Keys that are known but have no default are absent from the map.
const QVariantMap &QVStyleAttributes::defaultAttributes()
{
    static const QVariantMap defaults = [] {
        const QVariant white = color(QVColorValue::grey(1.0));
        const QVariant black = color(QVColorValue::grey(0.0));
        const QVariant grid = color(gridColor());
        QVariantMap map;
        auto put = [&map](QLatin1StringView key, const QVariant &value) { map.insert(QString(key), value); };
        put(kBackground, true);
        put(kBackgroundColor, white);
        put(kForeground, true);
        put(kForegroundColor, black);
        put(kText, true);
        put(kTextFont, QVariant::fromValue(QVFontValue{QStringLiteral("Helvetica"), 12.0, 0}));
        put(kContour, true);
        put(kContourColor, black);
        put(kContourThickness, qint64(0));
        put(kBackImage, qint64(0));
        put(kBackImageAlpha, 100.0);
        put(kAlternateBackground, true);
        put(kAlternateBackgroundColor, color(QVColorValue::rgb(237.0 / 255.0, 243.0 / 255.0, 1.0, 1.0)));
        put(kAlternateBackgroundAlpha, 100.0);
        put(kAlternateBackgroundFrequence, qint64(2));
        put(kColumnBackground, false);
        put(kColumnBackgroundColor, white);
        put(kColumnForeground, false);
        put(kColumnForegroundColor, black);
        // Totals, subtotals and running sums share one pattern.
        for (QLatin1StringView row :
             {QLatin1StringView("Total"), QLatin1StringView("SousTotal"), QLatin1StringView("Cumul")}) {
            // These keys are assembled from text rather than taken from the constants, so both
            // spellings must stay identical: "Total" and "Line" give
            // "kQVListPatternAttributeTotalLine". A mismatch would add an unknown key and leave
            // the real one without a default.
            const QString base = QStringLiteral("kQVListPatternAttribute") + row;
            map.insert(base + QStringLiteral("Background"), false);
            map.insert(base + QStringLiteral("BackgroundColor"), white);
            map.insert(base + QStringLiteral("BackgroundAlpha"), 100.0);
            map.insert(base + QStringLiteral("Foreground"), false);
            map.insert(base + QStringLiteral("ForegroundColor"), black);
            map.insert(base + QStringLiteral("Line"), false);
            map.insert(base + QStringLiteral("LineColor"), black);
            map.insert(base + QStringLiteral("LineThickness"), qint64(1));
            map.insert(base + QStringLiteral("Text"), false);
        }
        // Has to follow the loop, which has just stored false under this key.
        put(kTotalLine, true); // the total row alone is ruled by default
        // These rows are written out because they have no foreground or text entries and so do not
        // fit the pattern of the loop above.
        put(kLigneVideBackground, false);
        put(kLigneVideBackgroundColor, white);
        put(kLigneVideBackgroundAlpha, 100.0);
        put(kLigneVideLine, false);
        put(kLigneVideLineColor, black);
        put(kLigneVideLineThickness, qint64(1));
        put(kGridVerticalLine, true);
        put(kGridVerticalLineColor, grid);
        put(kGridVerticalLineThickness, qint64(1));
        put(kGridHorizontalLine, true);
        put(kGridHorizontalLineColor, grid);
        put(kGridHorizontalLineThickness, qint64(1));
        put(kColumnHeaderBackground, true);
        put(kColumnHeaderBackgroundColor,
            color(QVColorValue{QVColorValue::DeviceRGB, 0.91, 0.91, 0.91, 0, 1.0}));
        put(kColumnHeaderBackgroundAlpha, 100.0);
        put(kColumnHeaderForeground, true);
        put(kColumnHeaderForegroundColor, black);
        put(kColumnHeaderLine, true);
        put(kColumnHeaderLineColor, grid);
        put(kColumnHeaderLineThickness, qint64(1));
        put(kColumnHeaderText, false);
        put(kColumnHeaderRelief, kDefaultColumnHeaderRelief);
        put(kSelectionLine, false);
        put(kSelectionLineThickness, qint64(2));
        put(kSelectionLineShadow, qint64(2));
        put(kSelectedBackground, false);
        put(kSelectedBackgroundColor, white);
        put(kSelectedBackgroundAlpha, 50.0);
        put(kUnselectedBackground, true);
        put(kUnselectedBackgroundColor, color(greyColor()));
        put(kUnselectedBackgroundAlpha, 50.0);
        return map;
    }();
    return defaults;
}

// Tests run from the particular to the general: number suffix, membership, the three background
// image keys, then the ending of the name. A new key listed in kAllKeys gets its kind from its
// ending, and becomes a Bool if no ending matches.
QVStyleAttributes::Kind QVStyleAttributes::kindOfKey(QStringView key)
{
    // "name_N" takes the kind of its alternative name.
    const qsizetype underscore = key.lastIndexOf(u'_');
    // An alternative name followed by "_3" is cut to the name and goes on as if it had no number;
    // "_x" or a bare "_" makes the key Unknown. An underscore in another key is left alone, and
    // the key must then be known as a whole.
    if (underscore > 0 && isAlternativeName(key.left(underscore))) {
        bool ok = false;
        (void)key.mid(underscore + 1).toUInt(&ok);
        if (!ok)
            return Kind::Unknown;
        key = key.left(underscore);
    }
    // Membership comes before the endings, or an invented name ending in "Color" would pass as a
    // colour.
    if (!knownKeySet().contains(key.toString()))
        return Kind::Unknown;
    if (key == kBackImageName)
        return Kind::String;
    if (key == kBackImageImage)
        return Kind::Image;
    // Matches none of the endings below and would come out as a Bool, although its value is a
    // number choosing the kind of image.
    if (key == kBackImage)
        return Kind::Integer;
    if (key.endsWith(u"Color"))
        return Kind::Color;
    if (key.endsWith(u"Font"))
        return Kind::Font;
    if (key.endsWith(u"Alpha") || key.endsWith(u"Ease") || key.endsWith(u"Height"))
        return Kind::Float;
    for (const char16_t *suffix :
         {u"Thickness", u"Frequence", u"Relief", u"Shadow", u"Position", u"Alternative"})
        if (key.endsWith(QStringView(suffix)))
            return Kind::Integer;
    // What remains are the on/off keys, such as kBackground or kTotalLine.
    return Kind::Bool;
}

QStringList QVStyleAttributes::knownKeys()
{
    QStringList keys;
    for (QLatin1StringView key : kAllKeys)
        keys.append(QString(key));
    return keys;
}

// Alternative 3 gives "name_3", the form kindOfKey takes apart again. That side reads the number
// as an unsigned 32-bit integer, so a negative alternative would produce a key of Unknown kind.
QString QVStyleAttributes::alternativeKey(QLatin1StringView name, qint64 alternative)
{
    return QStringLiteral("%1_%2").arg(name).arg(alternative);
}

// Goes by the stored type, not by what could be converted: the text "1" is no switch value, though
// QVariant could turn it into a number.
bool QVStyleAttributes::isSwitchValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool QVStyleAttributes::isOn(const QVariant &value)
{
    if (!isSwitchValue(value))
        return false;
    // Fractions are tested as doubles, because converting 0.4 to an integer would give 0 and read
    // as off.
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return value.toDouble() != 0.0;
    return value.toLongLong() != 0;
}

// The exact type is required because value() on another type may convert it or give a
// default-constructed colour; the empty optional tells "not a colour" apart from such a default.
// fontOf works the same way.
std::optional<QVColorValue> QVStyleAttributes::colorOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QVColorValue>())
        return std::nullopt;
    return value.value<QVColorValue>();
}

std::optional<QVFontValue> QVStyleAttributes::fontOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QVFontValue>())
        return std::nullopt;
    return value.value<QVFontValue>();
}

// Booleans count as numbers here: true gives 1.0 and false 0.0. Other types give no number rather
// than 0.
std::optional<double> QVStyleAttributes::numberOf(const QVariant &value)
{
    if (!isSwitchValue(value))
        return std::nullopt;
    return value.toDouble();
}

// Answers 0 for anything that is not a number, so a missing attribute reads as 0.
quint32 QVStyleAttributes::unsignedOf(const QVariant &value)
{
    if (!isSwitchValue(value))
        return 0;
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        const double number = value.toDouble();
        // Converting a double outside the target's range is undefined in C++, hence the test
        // first: 2.7 gives 2, while -1.0, infinity and NaN give 0.
        return std::isfinite(number) && number >= 0 && number <= 4294967295.0 ? quint32(number) : 0;
    }
    // Integers keep their low 32 bits, so a flag word stored as a negative signed number comes
    // back with the same bits.
    return quint32(value.toLongLong());
}

// Compares what is shown, not how it is stored: a grey is spread over red, green and blue, so
// white 1.0 equals an RGB colour of 1.0, 1.0, 1.0 with the same alpha. The colour space itself is
// not compared.
bool QVStyleAttributes::colorsEqual(const QVColorValue &a, const QVColorValue &b)
{
    auto components = [](const QVColorValue &c) {
        if (c.isWhiteSpace())
            return std::array<int, 4>{component16(c.white), component16(c.white), component16(c.white),
                                      component16(c.alpha)};
        return std::array<int, 4>{component16(c.red), component16(c.green), component16(c.blue),
                                  component16(c.alpha)};
    };
    return components(a) == components(b);
}

// Name and size decide, both exactly; the remaining part of the font value is ignored.
bool QVStyleAttributes::fontsEqual(const QVFontValue &a, const QVFontValue &b)
{
    return a.name == b.name && a.size == b.size;
}

bool QVStyleAttributes::valuesEqual(const QVariant &a, const QVariant &b)
{
    // Numbers are compared across types, so true, 1 and 1.0 are equal, but a number never equals a
    // value of another sort. Past this point neither value is a number.
    if (isSwitchValue(a) || isSwitchValue(b))
        return isSwitchValue(a) && isSwitchValue(b) && a.toDouble() == b.toDouble();
    if (a.metaType() != b.metaType())
        return false;
    // The type test above guarantees that b holds a colour whenever a does, so its optional can be
    // dereferenced unchecked; the same goes for fonts.
    if (const auto color = colorOf(a))
        return colorsEqual(*color, *colorOf(b));
    if (const auto font = fontOf(a))
        return fontsEqual(*font, *fontOf(b));
    // Strings, images and other types fall back on QVariant's own comparison; two invalid variants
    // are equal.
    return a == b;
}

bool QVStyleAttributes::isBareFileName(const QString &name)
{
    return QVFileManager::isBareFileName(name);
}
