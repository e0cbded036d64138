/*
 * Checks how a list works out the look of its cells, headers, totals, selection and background
 * image from stored attributes. A cell or header asks the column's own attributes first, then the
 * numbered alternative the column has chosen, then the style, whose unset keys take built-in
 * defaults. At the column and alternative steps a value counts only when its switch is on, so the
 * tests often store a value and turn it off to see the lookup move on. ListWithColumn supplies the
 * list, with a writer for each of the three levels. The last test covers the cache of scaled
 * images by itself.
 */
#include "model/QVStyleAttributes.h"
#include "model/QVList.h"
#include "model/QVStyleImageCache.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

namespace {

using A = QVStyleAttributes;

QVColorValue rgb(double r, double g, double b)
{
    return QVColorValue::rgb(r, g, b);
}

QVariant colorVariant(const QVColorValue &color)
{
    return QVariant::fromValue(color);
}

// Two missing colours count as the same. Comparing has_value first also guarantees that b holds a
// colour whenever a does, before both are read.
bool sameColor(const std::optional<QVColorValue> &a, const std::optional<QVColorValue> &b)
{
    return a.has_value() == b.has_value() && (!a || A::colorsEqual(*a, *b));
}

// A list with one text column, shown, and a style with no attributes.
struct ListWithColumn
{
    QVList list;
    ListWithColumn()
    {
        QVList::ColumnRecord record;
        list.addColumnFromDictionary(record);
        // With an empty style in place, a key that a test has not set answers from the default
        // attributes.
        list.setCurrentStyle(std::make_shared<QVStyle>());
    }
    void style(QLatin1StringView key, const QVariant &value)
    {
        list.setCurrentStyleAttribute(QString(key), value);
    }
    // Writes to column 0 of the current pattern, the level that is asked before the alternative
    // and the style.
    void own(QLatin1StringView key, const QVariant &value)
    {
        list.setCurrentPatternColumnAttribute(0, QString(key), value);
    }
    // Alternatives are stored in the style, not in the column: the key is the name plus an
    // underscore and n. The column holds only the number it uses.
    void alternative(QLatin1StringView name, qint64 n, const QVariant &value)
    {
        list.setCurrentStyleAttribute(A::alternativeKey(name, n), value);
    }
};

// The strings are written out in full so that a change to a constant fails here. Attributes stored
// under one spelling cannot be found under another, so even the odd spellings and the mix of g and
// k prefixes have to stay.
TEST(StyleAttributes, KeysAreSpelledAsArchivesHaveThem)
{
    EXPECT_EQ(A::kBackImage, QLatin1StringView("gQVListPatternAttributeBackImage"));
    EXPECT_EQ(A::kBackImageName, QLatin1StringView("gQVListPatternAttributeBackImageName"));
    EXPECT_EQ(A::kBackImageImage, QLatin1StringView("gQVListPatternAttributeBackImageImage"));
    EXPECT_EQ(A::kBackImagePosition, QLatin1StringView("gQVListPatternAttributeBackImagePosition"));
    EXPECT_EQ(A::kColumnHeaderTextHeight, QLatin1StringView("gQVListPatternAttributeColumnHeaderTextHeight"));
    EXPECT_EQ(A::kColumnHeaderTextEase, QLatin1StringView("gQVListPatternAttributeColumnHeaderTextEase"));
    EXPECT_EQ(A::kColumnHeaderRelief, QLatin1StringView("gQVListPatternAttributeColumnHeaderRelief"));
    EXPECT_EQ(A::kLigneVideBackgroundAlpha,
              QLatin1StringView("kQVListPatternAttributeLigneVideBackgroundAlpha"));
    EXPECT_EQ(A::kAlternateBackgroundFrequence,
              QLatin1StringView("kQVListPatternAttributeAlternateBackgroundFrequence"));
    EXPECT_EQ(A::alternativeKey(A::kColumnAlternativeContentText, 2),
              QStringLiteral("kQVListPatternAttributeColumnAlternativeContentText_2"));
    // The seven keys with a g prefix are the ones compared above: four for the background image
    // and three for the column header.
    int gKeys = 0;
    for (const QString &key : A::knownKeys())
        gKeys += key.startsWith(u'g');
    EXPECT_EQ(gKeys, 7);
}

TEST(StyleAttributes, KindsOfKeys)
{
    // A numbered key has the kind of its base name, but only for alternative keys and only with a
    // numeric suffix: HeaderText_12 is a Bool, while HeaderText_x and BackgroundColor_1 are
    // Unknown. The prefix letter is part of the match.
    struct Case
    {
        const char *key;
        A::Kind kind;
    } cases[] = {
        {"kQVListPatternAttributeBackground", A::Kind::Bool},
        {"kQVListPatternAttributeTotalLine", A::Kind::Bool},
        {"kQVListPatternAttributeBackgroundColor", A::Kind::Color},
        {"kQVListPatternAttributeTextFont", A::Kind::Font},
        {"kQVListPatternAttributeSelectedBackgroundAlpha", A::Kind::Float},
        {"gQVListPatternAttributeColumnHeaderTextEase", A::Kind::Float},
        {"kQVListPatternAttributeCumulTextHeight", A::Kind::Float},
        {"kQVListPatternAttributeContourThickness", A::Kind::Integer},
        {"gQVListPatternAttributeBackImage", A::Kind::Integer},
        {"gQVListPatternAttributeColumnHeaderRelief", A::Kind::Integer},
        {"kQVListPatternAttributeColumnAlternative", A::Kind::Integer},
        {"gQVListPatternAttributeBackImageName", A::Kind::String},
        {"gQVListPatternAttributeBackImageImage", A::Kind::Image},
        {"kQVListPatternAttributeColumnAlternativeContentBackgroundColor_3", A::Kind::Color},
        {"kQVListPatternAttributeColumnAlternativeHeaderText_12", A::Kind::Bool},
        {"kQVListPatternAttributeColumnAlternativeHeaderText_x", A::Kind::Unknown},
        {"kQVListPatternAttributeBackgroundColor_1", A::Kind::Unknown},
        {"kQVListPatternAttributeBackImage", A::Kind::Unknown}, // "g", not "k"
        {"", A::Kind::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(A::kindOfKey(QString::fromLatin1(c.key)), c.kind) << c.key;
}

TEST(StyleAttributes, ANewStyleAnswersTheDefaults)
{
    // The count catches a default that is added or lost by accident, and the loop makes sure that
    // each default key has a known kind.
    ASSERT_EQ(A::defaultAttributes().size(), 77);
    for (auto it = A::defaultAttributes().begin(); it != A::defaultAttributes().end(); ++it)
        EXPECT_NE(A::kindOfKey(it.key()), A::Kind::Unknown) << it.key().toStdString();
    ListWithColumn fixture;
    const QVList &list = fixture.list;
    EXPECT_EQ(list.textFontDrawingFontOfColumnAtIndex(0), (QVFontValue{"Helvetica", 12.0, 0}));
    EXPECT_TRUE(A::colorsEqual(list.foregroundDrawingColorOfColumnAtIndex(0), QVColorValue::grey(0)));
    EXPECT_TRUE(
        sameColor(list.backgroundDrawingColorOfColumnAtIndexInDefault(0, true), QVColorValue::grey(1)));
    // Neither the column nor an alternative has a colour here, and without the default flag the
    // style is not asked, so nothing comes back.
    EXPECT_FALSE(list.backgroundDrawingColorOfColumnAtIndexInDefault(0, false));
    EXPECT_TRUE(A::colorsEqual(*A::colorOf(list.currentStyleAttribute(QString(A::kAlternateBackgroundColor))),
                               rgb(237 / 255.0, 243 / 255.0, 1.0)));
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kAlternateBackgroundFrequence)).toLongLong(), 2);
    EXPECT_TRUE(A::isOn(list.currentStyleAttribute(QString(A::kGridVerticalLine))));
    EXPECT_TRUE(A::isOn(list.currentStyleAttribute(QString(A::kGridHorizontalLine))));
    EXPECT_TRUE(sameColor(list.backgroundDrawingColorOfColumnHeaderAtIndex(0), rgb(0.91, 0.91, 0.91)));
    EXPECT_TRUE(sameColor(list.lineDrawingColorOfColumnHeaderAtIndex(0), A::gridColor()));
    EXPECT_EQ(list.lineDrawingThicknessOfColumnHeaderAtIndex(0), 1.0);
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kColumnHeaderRelief)).toLongLong(), 0x10001);
    EXPECT_EQ(list.textFontDrawingFontOfTotal(), (QVFontValue{"Helvetica", 12.0, 0}));
    EXPECT_FLOAT_EQ(list.selectionLineThickness(), 2.0f);
    EXPECT_EQ(list.selectionLineShadow(), 2u);
    EXPECT_FALSE(list.currentStyleBackgroundImage());
}

// A level is used only if its switch is on and its value really is a colour; otherwise the lookup
// moves to the next one. The style comes last, and only when the caller asks for the default.
TEST(StyleAttributes, CellBackgroundResolvesThroughColumnAlternativeAndStyle)
{
    const QVColorValue own = rgb(1, 0, 0), alt = rgb(0, 1, 0), styleBg = rgb(0, 0, 1);
    struct Case
    {
        const char *what;
        // An empty QVariant in the table means that this level has no value for the key.
        QVariant ownSwitch, ownColor;
        qint64 alternative;
        QVariant altSwitch, altColor;
        bool useDefault;
        std::optional<QVColorValue> expected;
    } cases[] = {
        {"own look", true, colorVariant(own), 1, true, colorVariant(alt), true, own},
        {"own switch off", false, colorVariant(own), 1, true, colorVariant(alt), true, alt},
        {"own switch on without a colour", true, {}, 1, true, colorVariant(alt), true, alt},
        {"own colour of the wrong kind", true, QStringLiteral("red"), 1, true, colorVariant(alt), true, alt},
        {"alternative switch off", {}, {}, 1, false, colorVariant(alt), true, styleBg},
        {"alternative on without a colour", {}, {}, 1, true, {}, true, styleBg},
        {"alternative of another number", {}, {}, 2, true, colorVariant(alt), true, styleBg},
        {"no default asked", {}, {}, 0, {}, {}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        ListWithColumn f;
        f.style(A::kBackgroundColor, colorVariant(styleBg));
        f.style(A::kBackground, false); // the style's switch is not looked at
        f.own(A::kColumnBackground, c.ownSwitch);
        f.own(A::kColumnBackgroundColor, c.ownColor);
        // Setters take the value first and the column index last. Both are integers here, so
        // swapping them would still compile.
        f.list.setAlternativeOfColumnAtIndex(c.alternative, 0);
        f.alternative(A::kColumnAlternativeContentBackground, 1, c.altSwitch);
        f.alternative(A::kColumnAlternativeContentBackgroundColor, 1, c.altColor);
        // Alternative 2 is off, so the case that selects it falls through to the style although
        // alternative 1 has a green background.
        f.alternative(A::kColumnAlternativeContentBackground, 2, false);
        EXPECT_TRUE(
            sameColor(f.list.backgroundDrawingColorOfColumnAtIndexInDefault(0, c.useDefault), c.expected))
            << c.what;
        // The lookup that starts from a column pattern has to agree with the one that starts from
        // an index.
        EXPECT_TRUE(sameColor(f.list.backgroundDrawingColorOfColumnInDefault(
                                  f.list.columnPatternAtIndex(0).get(), c.useDefault),
                              c.expected))
            << c.what;
    }
}

// All three levels hold a font and a colour in each case, so only the switches decide which one is
// used. With own off and the alternative on, for example, the font is Alt and the colour green.
TEST(StyleAttributes, FontsAndTextColoursResolveInTheSameOrder)
{
    const QVFontValue ownFont{"Own", 10, 0}, altFont{"Alt", 11, 0}, styleFont{"Style", 13, 0};
    const QVColorValue ownColor = rgb(1, 0, 0), altColor = rgb(0, 1, 0), styleColor = rgb(0, 0, 1);
    struct Case
    {
        const char *what;
        bool ownOn, altOn;
        QVFontValue font;
        QVColorValue color;
    } cases[] = {
        {"own", true, true, ownFont, ownColor},
        {"alternative", false, true, altFont, altColor},
        {"style", false, false, styleFont, styleColor},
    };
    for (const Case &c : cases) {
        ListWithColumn f;
        f.style(A::kTextFont, QVariant::fromValue(styleFont));
        f.style(A::kForegroundColor, colorVariant(styleColor));
        f.own(A::kColumnText, c.ownOn);
        f.own(A::kColumnTextFont, QVariant::fromValue(ownFont));
        f.own(A::kColumnForeground, c.ownOn);
        f.own(A::kColumnForegroundColor, colorVariant(ownColor));
        // The number has to match the suffix of the keys written below, or the alternative would
        // not be found.
        f.list.setAlternativeOfColumnAtIndex(3, 0);
        f.alternative(A::kColumnAlternativeContentText, 3, c.altOn);
        f.alternative(A::kColumnAlternativeContentTextFont, 3, QVariant::fromValue(altFont));
        f.alternative(A::kColumnAlternativeContentForeground, 3, c.altOn);
        f.alternative(A::kColumnAlternativeContentForegroundColor, 3, colorVariant(altColor));
        EXPECT_EQ(f.list.textFontDrawingFontOfColumnAtIndex(0), c.font) << c.what;
        EXPECT_TRUE(A::colorsEqual(f.list.foregroundDrawingColorOfColumnAtIndex(0), c.color)) << c.what;
        // Headers use their own keys: none of the cell's looks reach them,
        // and the style's header colour (on by default) comes before its text colour.
        EXPECT_EQ(f.list.textFontDrawingFontOfColumnHeaderAtIndex(0), styleFont) << c.what;
        EXPECT_TRUE(
            A::colorsEqual(f.list.foregroundDrawingColorOfColumnHeaderAtIndex(0), QVColorValue::grey(0)))
            << c.what;
        // The answer is true even in the last case, where both the column and its alternative have
        // their text switch off.
        EXPECT_EQ(f.list.textDrawingOfColumnAtIndex(0), true) << c.what;
    }
}

// Headers have one level more than cells: between the alternative and the style's text font comes
// the style's own header font, used only when its switch is on.
TEST(StyleAttributes, HeadersResolveThroughColumnAlternativeStyleHeaderAndStyle)
{
    const QVFontValue ownFont{"Own", 10, 0}, altFont{"Alt", 11, 0}, headerFont{"Header", 12, 0},
        textFont{"Text", 13, 0};
    struct Case
    {
        const char *what;
        bool ownOn, altOn, styleHeaderOn;
        QVFontValue expected;
    } cases[] = {
        {"own", true, true, true, ownFont},
        {"alternative", false, true, true, altFont},
        {"style's header font", false, false, true, headerFont},
        {"style's text font", false, false, false, textFont},
    };
    for (const Case &c : cases) {
        ListWithColumn f;
        f.style(A::kTextFont, QVariant::fromValue(textFont));
        f.style(A::kColumnHeaderText, c.styleHeaderOn);
        f.style(A::kColumnHeaderTextFont, QVariant::fromValue(headerFont));
        f.own(A::kColumnHeaderText, c.ownOn);
        f.own(A::kColumnHeaderTextFont, QVariant::fromValue(ownFont));
        f.list.setAlternativeOfColumnAtIndex(1, 0);
        f.alternative(A::kColumnAlternativeHeaderText, 1, c.altOn);
        f.alternative(A::kColumnAlternativeHeaderTextFont, 1, QVariant::fromValue(altFont));
        EXPECT_EQ(f.list.textFontDrawingFontOfColumnHeaderAtIndex(0), c.expected) << c.what;
    }

    // With the style's header background off, the header takes the general background colour, here
    // mid grey.
    ListWithColumn f;
    f.style(A::kColumnHeaderBackground, false);
    f.style(A::kBackgroundColor, colorVariant(rgb(0.5, 0.5, 0.5)));
    EXPECT_TRUE(sameColor(f.list.backgroundDrawingColorOfColumnHeaderAtIndex(0), rgb(0.5, 0.5, 0.5)));
    // Unlike cells, headers do look at the style's background switch: once it is off too, no
    // colour is left.
    f.style(A::kBackground, false);
    EXPECT_FALSE(f.list.backgroundDrawingColorOfColumnHeaderAtIndex(0));
    // The column's own switch with no colour of its own takes the style's header colour.
    f.list.setBackgroundOfColumnHeaderAtIndex(true, 0);
    EXPECT_TRUE(sameColor(f.list.backgroundDrawingColorOfColumnHeaderAtIndex(0), rgb(0.91, 0.91, 0.91)));
    // Turning off the style's header line removes colour, thickness and switch together, because
    // the column has no line setting of its own yet.
    f.style(A::kColumnHeaderLine, false);
    EXPECT_FALSE(f.list.lineDrawingColorOfColumnHeaderAtIndex(0));
    EXPECT_FALSE(f.list.lineDrawingThicknessOfColumnHeaderAtIndex(0));
    EXPECT_FALSE(f.list.lineDrawingOfColumnHeaderAtIndex(0));
    // The column's own switch is enough to bring the line back while the style's stays off.
    f.list.setLineOfColumnHeaderAtIndex(true, 0);
    EXPECT_TRUE(f.list.lineDrawingOfColumnHeaderAtIndex(0));
}

TEST(StyleAttributes, SettersKeepSwitchAndValueTogether)
{
    ListWithColumn f;
    QVList &list = f.list;
    // A nil cell background still switches the column's background on; the
    // resolver then falls through to the alternative.
    list.setAlternativeOfColumnAtIndex(1, 0);
    f.alternative(A::kColumnAlternativeContentBackground, 1, true);
    f.alternative(A::kColumnAlternativeContentBackgroundColor, 1, colorVariant(rgb(0, 1, 0)));
    // Storing no colour is not the same as switching off: the switch reads true afterwards while
    // the colour stays empty.
    list.setBackgroundColorOfColumnAtIndex(std::nullopt, 0);
    EXPECT_TRUE(list.backgroundOfColumnAtIndex(0));
    EXPECT_FALSE(list.backgroundColorOfColumnAtIndex(0));
    EXPECT_TRUE(sameColor(list.backgroundDrawingColorOfColumnAtIndexInDefault(0, true), rgb(0, 1, 0)));
    EXPECT_EQ(list.backgroundDrawingOfColumnAtIndex(0), true); // the alternative's switch

    // A header line thickness stores a number and switches the line on.
    list.setLineThicknessOfColumnHeaderAtIndex(3.0, 0);
    EXPECT_TRUE(list.lineOfColumnHeaderAtIndex(0));
    // Reads the raw attribute to check the stored form: the 3.0 passed in has to read back as the
    // whole number 3 and be of a kind that switches accept.
    const QVariant thickness = list.currentPatternColumnAttribute(0, QString(A::kColumnHeaderLineThickness));
    EXPECT_TRUE(A::isSwitchValue(thickness));
    EXPECT_EQ(thickness.toLongLong(), 3);

    // Switches seed their value from the style when the column has none.
    f.style(A::kTextFont, QVariant::fromValue(QVFontValue{"Georgia", 15, 0}));
    // Seeding also happens when the switch is turned off: the column now stores Georgia 15
    // although its text setting is not in use.
    list.setTextOfColumnAtIndex(false, 0);
    EXPECT_EQ(list.textFontOfColumnAtIndex(0), (QVFontValue{"Georgia", 15, 0}));
    EXPECT_FALSE(list.textOfColumnAtIndex(0));
    // Setting a font turns the text switch back on, which was off until here.
    list.setTextFontOfColumnAtIndex(QVFontValue{"Mono", 9, 0}, 0);
    EXPECT_TRUE(list.textOfColumnAtIndex(0));
    list.setTextOfColumnAtIndex(true, 0); // an existing value is not replaced
    EXPECT_EQ(list.textFontOfColumnAtIndex(0), (QVFontValue{"Mono", 9, 0}));
    // Only the missing part is seeded: the colour comes from the style's grid colour, while the
    // thickness of 3 set earlier is kept.
    list.setLineOfColumnHeaderAtIndex(true, 0);
    EXPECT_TRUE(sameColor(list.lineColorOfColumnHeaderAtIndex(0), A::gridColor()));
    EXPECT_EQ(list.lineThicknessOfColumnHeaderAtIndex(0), 3.0);
    // For headers, setting the text colour does turn its switch on, in contrast to the cell setter
    // tested next.
    list.setForegroundColorOfColumnHeaderAtIndex(rgb(1, 0, 1), 0);
    EXPECT_TRUE(list.foregroundOfColumnHeaderAtIndex(0));
    EXPECT_TRUE(A::colorsEqual(list.foregroundDrawingColorOfColumnHeaderAtIndex(0), rgb(1, 0, 1)));
    // A cell text colour alone does not switch the colour on.
    list.setForegroundColorOfColumnAtIndex(rgb(1, 1, 0), 0);
    EXPECT_FALSE(list.foregroundOfColumnAtIndex(0));
    // Getters fall back to the style for values, to off for switches.
    EXPECT_FALSE(list.backgroundOfColumnHeaderAtIndex(1));
    // The list has just one column, so index 7 is out of range: the result is empty, not the
    // style's font.
    EXPECT_FALSE(list.textFontOfColumnAtIndex(7));

    // The column's own pattern follows the presentation's.
    const QVColumnPatternPtr own = list.columns().front()->columnPattern();
    ASSERT_TRUE(own);
    // The list may share one pattern object or keep two. With two, all the setter calls above must
    // have reached both.
    if (own != list.columnPatternAtIndex(0)) {
        EXPECT_EQ(own->currentPatternAttributes(), list.columnPatternAtIndex(0)->currentPatternAttributes());
    }
}

// The result is an optional switch, so a plain false check means that no value was found, while
// comparing with false means that a value was found and it is off.
TEST(StyleAttributes, BackgroundSwitchIsTheColumnsOwnOrItsAlternatives)
{
    ListWithColumn f;
    EXPECT_FALSE(f.list.backgroundDrawingOfColumnAtIndex(0));
    f.own(A::kColumnBackground, false);
    EXPECT_EQ(f.list.backgroundDrawingOfColumnAtIndex(0), false);
    f.list.setAlternativeOfColumnAtIndex(2, 0);
    // Once an alternative is chosen, its switch is the one reported. Alternative 2 has none yet,
    // so the result is empty even though the column's own switch is still stored as off.
    EXPECT_FALSE(f.list.backgroundDrawingOfColumnAtIndex(0));
    f.alternative(A::kColumnAlternativeContentBackground, 2, true);
    EXPECT_EQ(f.list.backgroundDrawingOfColumnAtIndex(0), true);
    f.list.setAlternativeOfColumnAtIndex(-4, 0); // a negative number is no alternative
    EXPECT_EQ(f.list.alternativeOfColumnAtIndex(0), 0);
}

TEST(StyleAttributes, SelectionColours)
{
    ListWithColumn f;
    QVList &list = f.list;
    f.style(A::kSelectedBackground, true);
    f.style(A::kSelectedBackgroundColor, colorVariant(rgb(0, 0, 1)));
    EXPECT_TRUE(sameColor(list.selectedBackgroundColor(), rgb(0, 0, 1)));
    // Nothing has been set for the unselected state, so it shows the default grey.
    EXPECT_TRUE(sameColor(list.unselectedBackgroundColor(), A::greyColor()));
    EXPECT_FLOAT_EQ(list.selectedBackgroundAlpha(), 50.0f);

    // This preference hides both selection colours but leaves the alpha values at 50. It is kept
    // outside the list, so it has to be removed again below or later tests would run with it.
    QVUserDefaults::setBoolValueForKey(false, QStringLiteral("QVPreference_List_Contrast_Selection"));
    EXPECT_FALSE(list.selectedBackgroundColor());
    EXPECT_FALSE(list.unselectedBackgroundColor());
    EXPECT_FLOAT_EQ(list.selectedBackgroundAlpha(), 50.0f);
    EXPECT_FLOAT_EQ(list.unselectedBackgroundAlpha(), 50.0f);
    QVUserDefaults::removeObjectForKey(QStringLiteral("QVPreference_List_Contrast_Selection"));

    // The style's own switch goes further than the preference: it removes the colour and also
    // brings the alpha down to 0.
    f.style(A::kUnselectedBackground, false);
    EXPECT_FALSE(list.unselectedBackgroundColor());
    EXPECT_FLOAT_EQ(list.unselectedBackgroundAlpha(), 0.0f);

    // The selection frame: its own colour only when switched on.
    f.style(A::kForegroundColor, colorVariant(rgb(0.2, 0.2, 0.2)));
    f.style(A::kSelectionLineColor, colorVariant(rgb(1, 0.5, 0)));
    // While the frame's switch is off, its stored orange is ignored and the text colour is used.
    EXPECT_TRUE(A::colorsEqual(list.selectionLineColor(), rgb(0.2, 0.2, 0.2)));
    f.style(A::kSelectionLine, true);
    EXPECT_TRUE(A::colorsEqual(list.selectionLineColor(), rgb(1, 0.5, 0)));
    // The edition frame follows the selection frame's colour; no separate key is set for it here.
    EXPECT_TRUE(A::colorsEqual(list.editionLineColor(), rgb(1, 0.5, 0)));
    f.style(A::kSelectionLineShadow, QStringLiteral("deep")); // the wrong kind falls back to the default
    EXPECT_EQ(list.selectionLineShadow(), 2u);

    f.style(A::kSousTotalText, true);
    f.style(A::kSousTotalTextFont, QVariant::fromValue(QVFontValue{"Bold", 12, 0}));
    EXPECT_EQ(list.textFontDrawingFontOfSousTotal(), (QVFontValue{"Bold", 12, 0}));
    // Each summary line has its own switch. Only the sous total was given a font, so the cumul
    // still uses the style's text font.
    EXPECT_EQ(list.textFontDrawingFontOfCumul(), (QVFontValue{"Helvetica", 12, 0}));
}

// Kinds 1 and 2 need a name and kind 3 needs image data; 0 and unknown numbers give no image. A
// name has to be a plain file name: one with a slash or backslash, or one that is just a dot or
// two dots, yields nothing. A kind stored as the real number 2.0 counts as 2.
TEST(StyleAttributes, BackgroundImageFollowsTheStyle)
{
    struct Case
    {
        const char *what;
        QVariant kind, name, image;
        std::optional<QVStyleBackgroundImage> expected;
    } cases[] = {
        {"none", qint64(0), QStringLiteral("a.png"), {}, std::nullopt},
        {"built-in", qint64(1), QStringLiteral("a.png"), {}, QVStyleBackgroundImage{1, "a.png", {}}},
        {"personal", qint64(2), QStringLiteral("b.jpg"), {}, QVStyleBackgroundImage{2, "b.jpg", {}}},
        {"a path", qint64(2), QStringLiteral("../../etc/passwd"), {}, std::nullopt},
        {"an absolute path", qint64(1), QStringLiteral("/etc/passwd"), {}, std::nullopt},
        {"a backslash path", qint64(1), QStringLiteral("..\\x.png"), {}, std::nullopt},
        {"dot dot", qint64(2), QStringLiteral(".."), {}, std::nullopt},
        {"dot", qint64(2), QStringLiteral("."), {}, std::nullopt},
        {"a name of the wrong kind", qint64(1), qint64(5), {}, std::nullopt},
        {"own image", qint64(3), {}, QByteArray("PNG"), QVStyleBackgroundImage{3, {}, "PNG"}},
        {"own kind without an image", qint64(3), {}, {}, std::nullopt},
        {"unknown kind", qint64(9), QStringLiteral("a.png"), QByteArray("PNG"), std::nullopt},
        {"kind as a real", 2.0, QStringLiteral("c.png"), {}, QVStyleBackgroundImage{2, "c.png", {}}},
    };
    for (const Case &c : cases) {
        ListWithColumn f;
        // The attributes are filled in before the style becomes current, so the list meets the
        // complete set when it takes the style over.
        auto style = std::make_shared<QVStyle>();
        style->setStyleAttribute(QString(A::kBackImage), c.kind);
        style->setStyleAttribute(QString(A::kBackImageName), c.name);
        style->setStyleAttribute(QString(A::kBackImageImage), c.image);
        const quint64 generation = f.list.currentStyleBackgroundImageGeneration();
        f.list.useCurrentStyle(style);
        EXPECT_EQ(f.list.currentStyleBackgroundImage(), c.expected) << c.what;
        // The generation has to rise even when the result is no image, so it marks a change of
        // style and not the presence of a picture.
        EXPECT_GT(f.list.currentStyleBackgroundImageGeneration(), generation) << c.what;
    }
}

TEST(StyleAttributes, ScaledCopiesAreCachedBySize)
{
    QVStyleImageCache<int> cache;
    EXPECT_FALSE(cache.find(10, 10));
    cache.insert(10, 10, 1);
    // A fatal check, because the next line reads through the result and must not do so when
    // nothing was found.
    ASSERT_TRUE(cache.find(10, 10));
    EXPECT_EQ(*cache.find(10, 10), 1);
    EXPECT_FALSE(cache.find(10, 11));
    // Adds ten sizes, 10 by 12 up to 10 by 21. With 10 by 10 that makes eleven, which is the most
    // the cache holds.
    for (int i = 2; i <= 11; ++i)
        cache.insert(10, 10 + i, i);
    EXPECT_EQ(cache.count(), 11);
    EXPECT_TRUE(cache.find(10, 10));
    cache.insert(99, 99, 12); // the twelfth size pushes out the first
    EXPECT_EQ(cache.count(), 11);
    // The entry goes although it was looked up just before the insert: the oldest insertion is
    // dropped, and a lookup does not renew it.
    EXPECT_FALSE(cache.find(10, 10));
    EXPECT_TRUE(cache.find(99, 99));
    // Both sides have to be above zero for a size to be scalable; 1 by 1 is accepted, while a
    // single zero side is enough to refuse.
    EXPECT_FALSE(QVStyleImageCache<int>::isScalableSize(0, 0));
    EXPECT_FALSE(QVStyleImageCache<int>::isScalableSize(10, 0));
    EXPECT_TRUE(QVStyleImageCache<int>::isScalableSize(1, 1));
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
}

} // namespace
