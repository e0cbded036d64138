// Style attributes of the list: the current style's values over the
// built-in defaults, the per-column values of the current presentation,
// and the resolvers that tell the drawing code what to draw with: a
// column's own look first, then its alternative look in the style, then
// the style's. At every step a switch counts as on only when its value is a
// true number, and a missing or ill-typed value falls through to the next.
#include "model/QVList.h"

#include "model/QVStyleAttributes.h"
#include "platform/QVUserDefaults.h"

using A = QVStyleAttributes;

namespace {

const QString key(QLatin1StringView name)
{
    return QString(name);
}

// A column without a pattern reads as an invalid variant, the same as a value that was not set.
QVariant ownValue(const QVColumnPattern *pattern, QLatin1StringView name)
{
    return pattern ? pattern->currentPatternAttribute(QString(name)) : QVariant();
}

bool ownOn(const QVColumnPattern *pattern, QLatin1StringView name)
{
    return A::isOn(ownValue(pattern, name));
}

// Zero means no alternative look. Missing, ill-typed and negative values all end there, and
// fractions are cut off, so 2.7 selects look 2 and 0.5 selects none.
qint64 alternativeOf(const QVColumnPattern *pattern)
{
    const qint64 alternative = qint64(A::numberOf(ownValue(pattern, A::kColumnAlternative)).value_or(0));
    return alternative > 0 ? alternative : 0;
}

constexpr const char *kContrastSelectionKey = "QVPreference_List_Contrast_Selection";

} // namespace

// --- style level

QVariant QVList::defaultStyleAttribute(const QString &attributeKey) const
{
    return A::defaultAttributes().value(attributeKey);
}

// Only an unset value gives way to the default here. One of the wrong type is returned as it is,
// and the typed readers of StyleReader deal with it.
QVariant QVList::currentStyleAttribute(const QString &attributeKey) const
{
    const QVariant value = mCurrentStyle ? mCurrentStyle->styleAttribute(attributeKey) : QVariant();
    return value.isValid() ? value : defaultStyleAttribute(attributeKey);
}

// Creates a style when there is none, so the value is not lost. The background image is not
// derived again; after changing its keys, adjustCurrentStyleBackgroundImage has to be called.
void QVList::setCurrentStyleAttribute(const QString &attributeKey, const QVariant &value)
{
    if (!mCurrentStyle)
        mCurrentStyle = std::make_shared<QVStyle>();
    mCurrentStyle->setStyleAttribute(attributeKey, value);
}

namespace {

// Typed readings of the current style, falling back to the default when the
// style's value has the wrong kind.
struct StyleReader
{
    // Held by reference, so a reader must not outlive the list. Here readers are built on the
    // stack for the length of one call.
    const QVList &list;

    QVariant value(const QString &k) const { return list.currentStyleAttribute(k); }
    // There is no second look at the default as in the readers below: an ill-typed switch is
    // simply off, while a missing one has already been replaced by its default in value().
    bool on(const QString &k) const { return A::isOn(value(k)); }
    // The second reading matters only when the style holds a value that is not a colour, as
    // value() already covers a missing one. The result is empty only if the default is no colour
    // either.
    std::optional<QVColorValue> color(const QString &k) const
    {
        if (auto found = A::colorOf(value(k)))
            return found;
        return A::colorOf(list.defaultStyleAttribute(k));
    }
    std::optional<QVFontValue> font(const QString &k) const
    {
        if (auto found = A::fontOf(value(k)))
            return found;
        return A::fontOf(list.defaultStyleAttribute(k));
    }
    std::optional<double> number(const QString &k) const
    {
        if (auto found = A::numberOf(value(k)))
            return found;
        return A::numberOf(list.defaultStyleAttribute(k));
    }
    QVFontValue textFont() const
    {
        // The argument of value_or is evaluated even when the style has a font. The default table
        // must therefore always hold a readable text font, or value() throws.
        return font(key(A::kTextFont))
            .value_or(A::fontOf(A::defaultAttributes().value(key(A::kTextFont))).value());
    }
    // Never empty: grey level 0 stands in when neither the style nor the defaults have a colour.
    QVColorValue foregroundColor() const
    {
        return color(key(A::kForegroundColor)).value_or(QVColorValue::grey(0.0));
    }
    // The alternative look N's switch and value, when the switch is on and
    // the value exists.
    template <typename T, typename Reader>
    std::optional<T> alternative(qint64 n, QLatin1StringView switchName, QLatin1StringView valueName,
                                 Reader read) const
    {
        // Look 0 means none was chosen, so no numbered key is built for it.
        if (n < 1 || !on(A::alternativeKey(switchName, n)))
            return std::nullopt;
        // Read directly, without the retry on the default that color() and font() make. An
        // ill-typed value yields nothing, and the caller moves on to its next step.
        return read(value(A::alternativeKey(valueName, n)));
    }
};

} // namespace

void QVList::setCurrentStyleBackgroundImage(const std::optional<QVStyleBackgroundImage> &image)
{
    mCurrentStyleBackgroundImage = image;
    // Moves on with every call, even when the new image equals the old one or is empty.
    ++mCurrentStyleBackgroundImageGeneration;
}

// The image is a cached reading of the current style, so this must run after the style or its
// image keys change. It starts out empty, so an unknown kind or an unusable value clears the
// previous image.
void QVList::adjustCurrentStyleBackgroundImage()
{
    const StyleReader style{*this};
    const quint32 kind = A::unsignedOf(style.value(key(A::kBackImage)));
    std::optional<QVStyleBackgroundImage> image;
    if (kind == A::BuiltInBackImage || kind == A::PersonalBackImage) {
        // Only a bare file name is looked for in the image folders.
        const QVariant name = style.value(key(A::kBackImageName));
        // The exact type is checked first because toString() would also turn a number into text,
        // and 5 would pass as the file name "5".
        if (name.metaType().id() == QMetaType::QString && A::isBareFileName(name.toString()))
            image = QVStyleBackgroundImage{kind, name.toString(), QByteArray()};
    } else if (kind == A::OwnBackImage) {
        const QVariant data = style.value(key(A::kBackImageImage));
        // toByteArray() would convert a string as well, so only real byte data is accepted as an
        // image.
        if (data.metaType().id() == QMetaType::QByteArray && !data.toByteArray().isEmpty())
            image = QVStyleBackgroundImage{A::OwnBackImage, QString(), data.toByteArray()};
    }
    setCurrentStyleBackgroundImage(image);
}

// --- selection and special rows

std::optional<QVColorValue> QVList::unselectedBackgroundColor() const
{
    const StyleReader style{*this};
    // The user's preference, on unless set otherwise, and the style's switch must both be on. An
    // empty result means that no such background is to be used.
    if (!QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kContrastSelectionKey), true) ||
        !style.on(key(A::kUnselectedBackground)))
        return std::nullopt;
    return style.color(key(A::kUnselectedBackgroundColor));
}

std::optional<QVColorValue> QVList::selectedBackgroundColor() const
{
    const StyleReader style{*this};
    if (!QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kContrastSelectionKey), true) ||
        !style.on(key(A::kSelectedBackground)))
        return std::nullopt;
    return style.color(key(A::kSelectedBackgroundColor));
}

// Looks at the style's switch only. The user's contrast preference, which
// unselectedBackgroundColor also checks, does not bring the alpha to 0.
float QVList::unselectedBackgroundAlpha() const
{
    const StyleReader style{*this};
    if (!style.on(key(A::kUnselectedBackground)))
        return 0;
    return float(style.number(key(A::kUnselectedBackgroundAlpha)).value_or(0));
}

// As for unselected rows, the preference that can suppress the colour has no effect on this value.
float QVList::selectedBackgroundAlpha() const
{
    const StyleReader style{*this};
    if (!style.on(key(A::kSelectedBackground)))
        return 0;
    return float(style.number(key(A::kSelectedBackgroundAlpha)).value_or(0));
}

// The 2 applies only when neither the style nor the defaults hold a number. A thickness of 0 in
// the style is kept.
float QVList::selectionLineThickness() const
{
    return float(StyleReader{*this}.number(key(A::kSelectionLineThickness)).value_or(2));
}

quint32 QVList::selectionLineShadow() const
{
    const double shadow = StyleReader{*this}.number(key(A::kSelectionLineShadow)).value_or(0);
    // Converting a negative double such as -3 to an unsigned type is undefined, so it becomes 0
    // first. Fractions are cut off: 2.9 gives 2.
    return shadow > 0 ? quint32(shadow) : 0;
}

// Always yields a colour: the line's own if switched on, else the text's foreground, and red only
// if even the defaults have no readable foreground.
QVColorValue QVList::selectionLineColor() const
{
    const StyleReader style{*this};
    if (style.on(key(A::kSelectionLine)))
        if (const auto color = style.color(key(A::kSelectionLineColor)))
            return *color;
    if (const auto color = style.color(key(A::kForegroundColor)))
        return *color;
    return QVColorValue::rgb(1.0, 0.0, 0.0);
}

namespace {

// Shared by the three kinds of summary row. A row's font counts only while its switch is on;
// otherwise the row is drawn in the style's text font.
QVFontValue rowFont(const StyleReader &style, QLatin1StringView switchName, QLatin1StringView fontName)
{
    if (style.on(key(switchName)))
        if (const auto font = style.font(key(fontName)))
            return *font;
    return style.textFont();
}

} // namespace

QVFontValue QVList::textFontDrawingFontOfSousTotal() const
{
    return rowFont(StyleReader{*this}, A::kSousTotalText, A::kSousTotalTextFont);
}

QVFontValue QVList::textFontDrawingFontOfCumul() const
{
    return rowFont(StyleReader{*this}, A::kCumulText, A::kCumulTextFont);
}

QVFontValue QVList::textFontDrawingFontOfTotal() const
{
    return rowFont(StyleReader{*this}, A::kTotalText, A::kTotalTextFont);
}

// --- per column: stored values

QVariant QVList::currentPatternColumnAttribute(quint32 visibleIndex, const QString &attributeKey) const
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    return pattern ? pattern->currentPatternAttribute(attributeKey) : QVariant();
}

// Writes to the pattern in use and, if that is a different object, to the column's own pattern
// too, so both hold the same value. An index without a pattern changes nothing. An invalid value
// makes later readings fall through to the style.
void QVList::setCurrentPatternColumnAttribute(quint32 visibleIndex, const QString &attributeKey,
                                              const QVariant &value)
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    if (!pattern)
        return;
    pattern->setCurrentPatternAttribute(attributeKey, value);
    const QVColumnPatternPtr own = ownPatternOfColumnAtIndex(visibleIndex);
    if (own && own != pattern)
        own->setCurrentPatternAttribute(attributeKey, value);
}

qint64 QVList::alternativeOfColumnAtIndex(quint32 visibleIndex) const
{
    // The returned pointer object lives until the end of the statement, so the raw pointer stays
    // valid during the call.
    return alternativeOf(columnPatternAtIndex(visibleIndex).get());
}

void QVList::setAlternativeOfColumnAtIndex(qint64 alternative, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnAlternative), alternative);
}

namespace {

// The stored value for display or editing, whatever the switches say; the resolvers further down
// are the ones that honour them. An own value of the wrong type falls through to the style's value
// under the same key, which itself falls back to the default when missing.
template <typename T, typename Read>
std::optional<T> ownOrStyle(const QVColumnPattern *pattern, const StyleReader &style, QLatin1StringView name,
                            Read read)
{
    if (auto own = read(ownValue(pattern, name)))
        return own;
    return read(style.value(key(name)));
}

} // namespace

std::optional<QVFontValue> QVList::textFontOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVFontValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                   A::kColumnTextFont, A::fontOf);
}

// Tells only whether the column itself switches its font on. textDrawingOfColumnAtIndex also takes
// the style into account.
bool QVList::textOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnText);
}

std::optional<QVColorValue> QVList::foregroundColorOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVColorValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                    A::kColumnForegroundColor, A::colorOf);
}

bool QVList::foregroundOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnForeground);
}

// Only the column's own colour, with no fallback to the style, unlike the text colour above and
// the header background below. Empty means that the column has none.
std::optional<QVColorValue> QVList::backgroundColorOfColumnAtIndex(quint32 visibleIndex) const
{
    return A::colorOf(ownValue(columnPatternAtIndex(visibleIndex).get(), A::kColumnBackgroundColor));
}

bool QVList::backgroundOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnBackground);
}

std::optional<QVFontValue> QVList::textFontOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVFontValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                   A::kColumnHeaderTextFont, A::fontOf);
}

bool QVList::textOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderText);
}

std::optional<QVColorValue> QVList::foregroundColorOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVColorValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                    A::kColumnHeaderForegroundColor, A::colorOf);
}

bool QVList::foregroundOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderForeground);
}

// Goes on to the style's header background when the column has no colour.
// backgroundDrawingColorOfColumnHeaderAtIndex relies on this.
std::optional<QVColorValue> QVList::backgroundColorOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVColorValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                    A::kColumnHeaderBackgroundColor, A::colorOf);
}

bool QVList::backgroundOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderBackground);
}

std::optional<QVColorValue> QVList::lineColorOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<QVColorValue>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                                    A::kColumnHeaderLineColor, A::colorOf);
}

// The number comes back as stored, whether or not the line is switched on, so it cannot tell
// whether a line is drawn.
std::optional<double> QVList::lineThicknessOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOrStyle<double>(columnPatternAtIndex(visibleIndex).get(), StyleReader{*this},
                              A::kColumnHeaderLineThickness, A::numberOf);
}

bool QVList::lineOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderLine);
}

// --- per column: setters

namespace {

// No font becomes an invalid variant, which the readers treat as unset. Storing it is how a
// column's own value is cleared.
QVariant fontVariant(const std::optional<QVFontValue> &font)
{
    return font ? QVariant::fromValue(*font) : QVariant();
}

QVariant colorVariant(const std::optional<QVColorValue> &color)
{
    return color ? QVariant::fromValue(*color) : QVariant();
}

} // namespace

// Gives a column a value to go with its switch, copied from the style in force, but only if it has
// none, so an earlier choice survives switching off and on. From then on the column holds its own
// copy and no longer follows the style for that value. The do-while makes the macro a single
// statement, and it works only inside methods of the list.
#define QV_SEED(visibleIndex, targetName, styleName)                                                         \
    do {                                                                                                     \
        if (!currentPatternColumnAttribute(visibleIndex, key(targetName)).isValid()) {                       \
            const QVariant seed = currentStyleAttribute(key(styleName));                                     \
            if (seed.isValid())                                                                              \
                setCurrentPatternColumnAttribute(visibleIndex, key(targetName), seed);                       \
        }                                                                                                    \
    } while (false)

void QVList::setTextFontOfColumnAtIndex(const std::optional<QVFontValue> &font, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnTextFont), fontVariant(font));
    // Choosing a font also turns it on. Clearing it leaves the switch alone; if that is on, the
    // resolver finds no font and goes on to the alternative look.
    if (font)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnText), true);
}

void QVList::setTextOfColumnAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnText), on);
    // Seeded from the style's general text font, as the source key differs from the target. This
    // also happens when switching off.
    QV_SEED(visibleIndex, A::kColumnTextFont, A::kTextFont);
}

// Stores the colour only; whether it is used depends on the switch set by
// setForegroundOfColumnAtIndex.
void QVList::setForegroundColorOfColumnAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnForegroundColor), colorVariant(color));
}

void QVList::setForegroundOfColumnAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnForeground), on);
    // Source and target share one key here: the style's value for columns is copied into the
    // column.
    QV_SEED(visibleIndex, A::kColumnForegroundColor, A::kColumnForegroundColor);
}

void QVList::setBackgroundColorOfColumnAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex)
{
    // Set whether or not a colour is given. Without one, the resolver skips the column's own step
    // for lack of a colour and tries the alternative look.
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnBackground), true);
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnBackgroundColor), colorVariant(color));
}

void QVList::setBackgroundOfColumnAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnBackground), on);
    QV_SEED(visibleIndex, A::kColumnBackgroundColor, A::kColumnBackgroundColor);
}

void QVList::setTextFontOfColumnHeaderAtIndex(const std::optional<QVFontValue> &font, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderTextFont), fontVariant(font));
    // Passing no font clears the value without touching the switch, so the column's header can
    // still be marked as on.
    if (font)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderText), true);
}

void QVList::setTextOfColumnHeaderAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderText), on);
    // The seed is the style's general text font, not its header font, so a header switched on
    // without a font of its own takes on the look of the cells' default text.
    QV_SEED(visibleIndex, A::kColumnHeaderTextFont, A::kTextFont);
}

void QVList::setForegroundColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color,
                                                     quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderForegroundColor), colorVariant(color));
    // Unlike the setter for the cells' text colour, giving a header colour also switches it on.
    if (color)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderForeground), true);
}

void QVList::setForegroundOfColumnHeaderAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderForeground), on);
    QV_SEED(visibleIndex, A::kColumnHeaderForegroundColor, A::kColumnHeaderForegroundColor);
}

void QVList::setBackgroundColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color,
                                                     quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderBackgroundColor), colorVariant(color));
    // Here clearing the colour leaves the switch as it was, whereas the setter for cells turns it
    // on in either case.
    if (color)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderBackground), true);
}

void QVList::setBackgroundOfColumnHeaderAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderBackground), on);
    QV_SEED(visibleIndex, A::kColumnHeaderBackgroundColor, A::kColumnHeaderBackgroundColor);
}

void QVList::setLineColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderLineColor), colorVariant(color));
    if (color)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderLine), true);
}

// Fractions are cut off, not rounded: 1.9 is stored as 1 and 0.5 as 0.
void QVList::setLineThicknessOfColumnHeaderAtIndex(const std::optional<double> &thickness,
                                                   quint32 visibleIndex)
{
    // Thicknesses are whole points, stored as numbers like the style's.
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderLineThickness),
                                     thickness ? QVariant(qint64(*thickness)) : QVariant());
    // Tests whether a thickness was given, not its size, so 0 also switches the line on.
    if (thickness)
        setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderLine), true);
}

void QVList::setLineOfColumnHeaderAtIndex(bool on, quint32 visibleIndex)
{
    setCurrentPatternColumnAttribute(visibleIndex, key(A::kColumnHeaderLine), on);
    // A line needs both a colour and a thickness, so each is filled in separately, and one already
    // chosen is kept.
    QV_SEED(visibleIndex, A::kColumnHeaderLineColor, A::kColumnHeaderLineColor);
    QV_SEED(visibleIndex, A::kColumnHeaderLineThickness, A::kColumnHeaderLineThickness);
}

#undef QV_SEED

// --- per column: resolvers of cells

QVFontValue QVList::textFontDrawingFontOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPattern *pattern = columnPatternAtIndex(visibleIndex).get();
    const StyleReader style{*this};
    // An own font counts only with its switch on and a readable value. If either is missing, the
    // search goes on, so a half-set column still gets a font.
    if (ownOn(pattern, A::kColumnText))
        if (const auto font = A::fontOf(ownValue(pattern, A::kColumnTextFont)))
            return *font;
    if (const auto font =
            style.alternative<QVFontValue>(alternativeOf(pattern), A::kColumnAlternativeContentText,
                                           A::kColumnAlternativeContentTextFont, A::fontOf))
        return *font;
    // The end of the chain always yields a font, so callers need no fallback of their own.
    return style.textFont();
}

// Follows the same three steps as the font, each attribute on its own: a column can take its font
// from itself and its colour from the alternative look.
QVColorValue QVList::foregroundDrawingColorOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPattern *pattern = columnPatternAtIndex(visibleIndex).get();
    const StyleReader style{*this};
    if (ownOn(pattern, A::kColumnForeground))
        if (const auto color = A::colorOf(ownValue(pattern, A::kColumnForegroundColor)))
            return *color;
    if (const auto color =
            style.alternative<QVColorValue>(alternativeOf(pattern), A::kColumnAlternativeContentForeground,
                                            A::kColumnAlternativeContentForegroundColor, A::colorOf))
        return *color;
    return style.foregroundColor();
}

std::optional<QVColorValue> QVList::backgroundDrawingColorOfColumnAtIndexInDefault(quint32 visibleIndex,
                                                                                   bool useDefault) const
{
    return backgroundDrawingColorOfColumnInDefault(columnPatternAtIndex(visibleIndex).get(), useDefault);
}

// Takes the pattern directly for callers that have no visible index; null is allowed and counts as
// a column without a look of its own.
std::optional<QVColorValue> QVList::backgroundDrawingColorOfColumnInDefault(const QVColumnPattern *pattern,
                                                                            bool useDefault) const
{
    const StyleReader style{*this};
    if (ownOn(pattern, A::kColumnBackground))
        if (const auto color = A::colorOf(ownValue(pattern, A::kColumnBackgroundColor)))
            return color;
    if (const auto color =
            style.alternative<QVColorValue>(alternativeOf(pattern), A::kColumnAlternativeContentBackground,
                                            A::kColumnAlternativeContentBackgroundColor, A::colorOf))
        return color;
    // The style's background is returned without checking its switch. Without useDefault, an empty
    // result tells the caller that the column has no special background.
    if (useDefault)
        return style.color(key(A::kBackgroundColor));
    return std::nullopt;
}

// Combines the column's switch with the style's general one. The switch of an alternative look is
// not consulted here, although textFontDrawingFontOfColumnAtIndex may take its font from that
// look.
bool QVList::textDrawingOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnText) ||
           StyleReader{*this}.on(key(A::kText));
}

bool QVList::foregroundDrawingOfColumnAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnForeground) ||
           StyleReader{*this}.on(key(A::kForeground));
}

std::optional<bool> QVList::backgroundDrawingOfColumnAtIndex(quint32 visibleIndex) const
{
    return backgroundDrawingOfColumn(columnPatternAtIndex(visibleIndex).get());
}

// Three answers: on, off, or empty when the deciding value is no switch at all. A column with an
// alternative look is judged by that look's switch in the style; its own switch counts only when
// it has none.
std::optional<bool> QVList::backgroundDrawingOfColumn(const QVColumnPattern *pattern) const
{
    const qint64 alternative = alternativeOf(pattern);
    // For alternative 2 the numbered key of look 2 is read from the style, falling back to the
    // defaults when missing there.
    const QVariant value =
        alternative == 0
            ? ownValue(pattern, A::kColumnBackground)
            : currentStyleAttribute(A::alternativeKey(A::kColumnAlternativeContentBackground, alternative));
    if (!A::isSwitchValue(value))
        return std::nullopt;
    return A::isOn(value);
}

bool QVList::paintsBackgroundOfColumn(const QVColumnPattern *pattern) const
{
    // The own switch is tested separately because backgroundDrawingOfColumn ignores it once an
    // alternative is chosen. With own on and look 2 off, that method answers false, but the
    // background is still painted. An undecided answer counts as no.
    return ownOn(pattern, A::kColumnBackground) || backgroundDrawingOfColumn(pattern).value_or(false);
}

// --- per column: resolvers of headers

QVFontValue QVList::textFontDrawingFontOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    const QVColumnPattern *pattern = columnPatternAtIndex(visibleIndex).get();
    const StyleReader style{*this};
    // Headers have one step more than cells: own font, alternative look, the style's header font,
    // and last the style's text font.
    if (ownOn(pattern, A::kColumnHeaderText))
        if (const auto font = A::fontOf(ownValue(pattern, A::kColumnHeaderTextFont)))
            return *font;
    if (const auto font =
            style.alternative<QVFontValue>(alternativeOf(pattern), A::kColumnAlternativeHeaderText,
                                           A::kColumnAlternativeHeaderTextFont, A::fontOf))
        return *font;
    // Needs the style's header switch; with it off, a header font stored in the style is passed
    // over.
    if (style.on(key(A::kColumnHeaderText)))
        if (const auto font = style.font(key(A::kColumnHeaderTextFont)))
            return *font;
    return style.textFont();
}

QVColorValue QVList::foregroundDrawingColorOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    const QVColumnPattern *pattern = columnPatternAtIndex(visibleIndex).get();
    const StyleReader style{*this};
    if (ownOn(pattern, A::kColumnHeaderForeground))
        if (const auto color = A::colorOf(ownValue(pattern, A::kColumnHeaderForegroundColor)))
            return *color;
    if (const auto color =
            style.alternative<QVColorValue>(alternativeOf(pattern), A::kColumnAlternativeHeaderForeground,
                                            A::kColumnAlternativeHeaderForegroundColor, A::colorOf))
        return *color;
    // The alternative look comes before this, so a column with such a look keeps its header colour
    // even when the style sets one for all headers.
    if (style.on(key(A::kColumnHeaderForeground)))
        if (const auto color = style.color(key(A::kColumnHeaderForegroundColor)))
            return *color;
    return style.foregroundColor();
}

// Alternative looks play no part in header backgrounds. The order is column, style's header,
// style's general background, and an empty result means nothing to fill.
std::optional<QVColorValue> QVList::backgroundDrawingColorOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    const StyleReader style{*this};
    if (ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderBackground))
        if (const auto color = backgroundColorOfColumnHeaderAtIndex(visibleIndex))
            return color;
    if (style.on(key(A::kColumnHeaderBackground)))
        if (const auto color = style.color(key(A::kColumnHeaderBackgroundColor)))
            return color;
    // Unlike the cells' resolver with useDefault, the general background is used here only when
    // its switch is on.
    if (style.on(key(A::kBackground)))
        return style.color(key(A::kBackgroundColor));
    return std::nullopt;
}

// The colour depends on the style alone, so it is the same for every column. It is empty when the
// style's header line is off.
std::optional<QVColorValue> QVList::lineDrawingColorOfColumnHeaderAtIndex(quint32) const
{
    const StyleReader style{*this};
    if (!style.on(key(A::kColumnHeaderLine)))
        return std::nullopt;
    return style.color(key(A::kColumnHeaderLineColor));
}

// Also taken from the style alone, under the same switch as the colour, so with that switch off
// both are empty together.
std::optional<double> QVList::lineDrawingThicknessOfColumnHeaderAtIndex(quint32) const
{
    const StyleReader style{*this};
    if (!style.on(key(A::kColumnHeaderLine)))
        return std::nullopt;
    return style.number(key(A::kColumnHeaderLineThickness));
}

bool QVList::lineDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderLine) ||
           StyleReader{*this}.on(key(A::kColumnHeaderLine));
}

// Falls back to the style's general text switch, whereas the foreground and background checks
// below use the style's header switches.
bool QVList::textDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderText) ||
           StyleReader{*this}.on(key(A::kText));
}

bool QVList::foregroundDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderForeground) ||
           StyleReader{*this}.on(key(A::kColumnHeaderForeground));
}

// The style's general background switch is not considered. With only that one on, this answers
// false, while backgroundDrawingColorOfColumnHeaderAtIndex still returns the general colour.
bool QVList::backgroundDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const
{
    return ownOn(columnPatternAtIndex(visibleIndex).get(), A::kColumnHeaderBackground) ||
           StyleReader{*this}.on(key(A::kColumnHeaderBackground));
}
