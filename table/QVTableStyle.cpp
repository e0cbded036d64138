/*
 * Translates the keyed attributes of a list's current style into the plain fields of a
 * QVTableStyle. fromList starts from the constructor's defaults, wraps the list in a Reader and
 * overwrites fields as switches and values allow; rowKind does the same for the four special rows,
 * building their keys from a name. The selection's colours and sizes come from the list's own
 * accessors instead. The result is a copy, so a later change to the list's style shows only after
 * another call to fromList.
 */
#include "table/QVTableStyle.h"

#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"

#include <algorithm>

namespace {

using A = QVStyleAttributes;

// Looks attributes up in the list's current style and converts them. It holds the list by
// reference, so it must not outlive the list; fromList keeps it as a local.
struct Reader
{
    const QVList &list;
    QVariant value(QLatin1StringView key) const { return list.currentStyleAttribute(QString(key)); }
    QVariant value(const QString &key) const { return list.currentStyleAttribute(key); }
    bool on(const QString &key) const { return A::isOn(value(key)); }
    std::optional<QColor> color(const QString &key) const
    {
        if (const auto color = A::colorOf(value(key)))
            return QVTableStyle::color(*color);
        return std::nullopt;
    }
    double number(const QString &key, double fallback = 0) const
    {
        return A::numberOf(value(key)).value_or(fallback);
    }
    // A colour behind a switch; the platform's grid colour when the switch
    // is on without one (lines only).
    std::optional<QColor> lineColor(const QString &flag, const QString &key) const
    {
        // The switch outranks the colour: a stored colour is ignored while its switch is off, so
        // an empty result means that no line is drawn.
        if (!on(flag))
            return std::nullopt;
        return color(key).value_or(QVTableStyle::gridColor());
    }
};

QString key(const char *name)
{
    return QStringLiteral("kQVListPatternAttribute") + QLatin1String(name);
}

// A thickness as the grid pass uses it.
int gridThickness(double value)
{
    // The fraction is cut off, so 2.7 gives 2. A value out of range falls back to 1 and not to the
    // nearer limit: both 0 and 12 give 1.
    return value >= 1 && value <= 10 ? int(value) : 1;
}

QVTableStyle::RowKind rowKind(const Reader &style, const char *kind, bool withText)
{
    const QString base = key(kind);
    QVTableStyle::RowKind row;
    // The kind's colour can still be empty with its switch on, when none is stored; the test that
    // follows covers that case as well as the switch being off.
    if (style.on(base + QStringLiteral("Background")))
        row.background = style.color(base + QStringLiteral("BackgroundColor"));
    if (!row.background)
        row.background = style.color(QString(A::kBackgroundColor));
    const double alpha = style.number(base + QStringLiteral("BackgroundAlpha"));
    row.alpha = alpha > 0 ? alpha / 100.0 : alpha;
    row.relief = A::unsignedOf(style.value(base + QStringLiteral("Relief")));
    row.lineColor = style.lineColor(base + QStringLiteral("Line"), base + QStringLiteral("LineColor"));
    row.lineThickness = gridThickness(style.number(base + QStringLiteral("LineThickness"), 1));
    if (withText) {
        if (style.on(base + QStringLiteral("Foreground")))
            row.foreground = style.color(base + QStringLiteral("ForegroundColor"));
        if (style.on(base + QStringLiteral("Text")))
            if (const auto font = A::fontOf(style.value(base + QStringLiteral("TextFont"))))
                row.font = QVTableStyle::tableFont(*font);
        // This is the stored number without the range check that lineThickness gets. A stored 12
        // gives 12 here and 1 there; a missing one gives 0 here and 1 there.
        if (style.on(base + QStringLiteral("Line")))
            row.overrideLineThickness = int(style.number(base + QStringLiteral("LineThickness")));
    }
    return row;
}

} // namespace

QVTableStyle::QVTableStyle()
{
    // A default style must be usable without a list. The title font copies the text font, so the
    // text font is set first, and pageBreak needs a colour because a default QColor is invalid.
    textFont = tableFont(QVFontValue{QStringLiteral("Helvetica"), 12.0, 0});
    headerFont = textFont;
    pageBreak = gridColor();
}

QFont QVTableStyle::tableFont(const QVFontValue &value)
{
    QFont font = QVFontAdditions::qvFontFromValue(value);
    // Sizes of 0 or less count as 12. Rounding could still give 0, as for 0.3, and QFont refuses a
    // pixel size of 0, hence the lower limit of 1.
    font.setPixelSize(std::max(1, qRound(value.size > 0 ? value.size : 12.0)));
    return font;
}

QColor QVTableStyle::color(const QVColorValue &value)
{
    return QVColorAdditions::qvColorFromValue(value);
}

QColor QVTableStyle::gridColor()
{
    return color(A::gridColor());
}

QVTableStyle QVTableStyle::fromList(const QVList &list)
{
    const Reader style{list};
    QVTableStyle s;

    if (style.on(QString(A::kBackground)))
        if (const auto color = style.color(QString(A::kBackgroundColor)))
            s.background = *color;
    s.backgroundColor = style.color(QString(A::kBackgroundColor));
    if (style.on(QString(A::kAlternateBackground))) {
        s.alternate = style.color(QString(A::kAlternateBackgroundColor));
        s.alternateAlpha = style.number(QString(A::kAlternateBackgroundAlpha)) / 100.0;
        const QVariant frequency = style.value(A::kAlternateBackgroundFrequence);
        // A missing frequency and an unusable one differ: nothing stored gives 2, while a stored
        // 1, 15 or something that is not a number gives 10. A stored 3.7 is cut to 3.
        if (!frequency.isValid())
            s.alternateFrequency = 2;
        else {
            const double n = A::numberOf(frequency).value_or(0);
            s.alternateFrequency = n >= 2 && n <= 10 ? int(n) : 10;
        }
    }
    s.total = rowKind(style, "Total", true);
    s.subtotal = rowKind(style, "SousTotal", true);
    s.cumul = rowKind(style, "Cumul", true);
    s.emptyLine = rowKind(style, "LigneVide", false);

    // The first choice with both its switch on and a colour stored wins: the horizontal grid line,
    // then the text colour at half opacity, then the platform's grid colour. A grid line switched
    // on without a colour therefore falls through to the text colour.
    if (style.on(QString(A::kGridHorizontalLine)) && style.color(QString(A::kGridHorizontalLineColor)))
        s.pageBreak = *style.color(QString(A::kGridHorizontalLineColor));
    else if (style.on(QString(A::kForeground)) && style.color(QString(A::kForegroundColor))) {
        s.pageBreak = *style.color(QString(A::kForegroundColor));
        s.pageBreak.setAlphaF(0.5);
    } else
        s.pageBreak = gridColor();

    s.verticalLine = style.lineColor(QString(A::kGridVerticalLine), QString(A::kGridVerticalLineColor));
    s.horizontalLine = style.lineColor(QString(A::kGridHorizontalLine), QString(A::kGridHorizontalLineColor));
    const double vertical = style.number(QString(A::kGridVerticalLineThickness), 1);
    const double horizontal = style.number(QString(A::kGridHorizontalLineThickness), 1);
    s.verticalThickness = gridThickness(vertical);
    s.horizontalThickness = gridThickness(horizontal);
    // Unlike gridThickness, this lets 0 through. With the line on, a stored 0 is drawn as a line
    // of 1 but counts as 0 for the selection frames; a stored 12 is 1 for both.
    const auto selectionGrid = [](bool on, double value) {
        if (!on)
            return 0;
        return value >= 0 && value <= 10 ? int(value) : 1;
    };
    s.selectionVerticalGrid = selectionGrid(s.verticalLine.has_value(), vertical);
    s.selectionHorizontalGrid = selectionGrid(s.horizontalLine.has_value(), horizontal);

    s.contour = style.on(QString(A::kContour));
    s.contourColor = style.color(QString(A::kContourColor));
    s.contourThickness = int(style.number(QString(A::kContourThickness)));
    s.contourShadow = int(style.number(QString(A::kContourShadow)));

    s.selectionLineColor = color(list.selectionLineColor());
    s.selectionLineThickness = list.selectionLineThickness();
    s.selectionLineShadow = list.selectionLineShadow();
    const auto tint = [](const std::optional<QVColorValue> &value, float alpha) -> std::optional<QColor> {
        if (!value)
            return std::nullopt;
        QColor tint = color(*value).toRgb();
        // The list's percentage replaces whatever opacity the colour had: 25 gives 0.25, and
        // values beyond 0 to 100 are held at the limits.
        tint.setAlphaF(std::clamp(alpha / 100.0, 0.0, 1.0));
        return tint;
    };
    s.selectedTint = tint(list.selectedBackgroundColor(), list.selectedBackgroundAlpha());
    s.unselectedTint = tint(list.unselectedBackgroundColor(), list.unselectedBackgroundAlpha());

    s.backImagePosition = A::unsignedOf(style.value(A::kBackImagePosition));
    s.backImageAlpha = double(A::unsignedOf(style.value(A::kBackImageAlpha))) / 100.0;

    // The text font has no switch: a readable font in the style is enough to replace the default.
    if (const auto font = A::fontOf(style.value(A::kTextFont)))
        s.textFont = tableFont(*font);
    if (style.on(QString(A::kForeground)))
        if (const auto color = style.color(QString(A::kForegroundColor)))
            s.foreground = *color;

    // Copied only once the text font is settled, so that titles follow the style's text font
    // unless their own switch is on and their own font can be read.
    s.headerFont = s.textFont;
    if (style.on(QString(A::kColumnHeaderText)))
        if (const auto font = A::fontOf(style.value(A::kColumnHeaderTextFont)))
            s.headerFont = tableFont(*font);
    if (style.on(QString(A::kColumnHeaderBackground)))
        s.headerBackground = style.color(QString(A::kColumnHeaderBackgroundColor));
    if (style.on(QString(A::kColumnHeaderForeground)))
        if (const auto color = style.color(QString(A::kColumnHeaderForegroundColor)))
            s.headerForeground = *color;
    const QVariant relief = style.value(A::kColumnHeaderRelief);
    // The test is for presence, not for value: only a missing relief takes the default code, so a
    // style can store a code of its own, 0 included.
    s.headerRelief = relief.isValid() ? A::unsignedOf(relief) : quint32(A::kDefaultColumnHeaderRelief);
    s.headerLine = style.lineColor(QString(A::kColumnHeaderLine), QString(A::kColumnHeaderLineColor));
    // Out-of-range values go to the nearer limit here, unlike the grid's: 15 gives 10 and 0 gives
    // 1. Without a title line the thickness keeps its default of 1.
    if (s.headerLine)
        s.headerLineThickness =
            std::clamp(int(A::numberOf(style.value(A::kColumnHeaderLineThickness)).value_or(1)), 1, 10);
    // Both heights stay optional, so that code using them can tell a missing value from a stored
    // 0.
    s.headerEase = A::numberOf(style.value(A::kColumnHeaderTextEase));
    s.headerOlderHeight = A::numberOf(style.value(A::kColumnHeaderTextHeight));
    return s;
}
