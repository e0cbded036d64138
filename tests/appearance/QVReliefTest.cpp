/*
 * Exercises QVRelief from two sides: the list of reliefs it offers in menus, and the pixels it
 * paints for them. The store tests write definition and string files into a scratch bundle, create
 * a store and compare its entries, lookups and reloads. The drawing tests paint onto small images
 * and compare single pixels, or whole columns of rows through expectBands, with colours computed
 * from a list of stops. Tables of cases feed the screen, print and export paths, so one set of
 * expected bands covers several ways of drawing. The bundle is reached through the shared
 * QVBundle::mainBundle(), so a language set in one test has to be undone before the next.
 */
#include "appearance/QVRelief.h"

#include "ReliefTestSupport.h"

#include "values/QVLocalization.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace reliefs;

namespace {

using Entry = QVRelief::MenuEntry;

// Fully saturated primaries keep the expected mixes easy to work out: half red over blue is (128,
// 0, 128), half red over white is (255, 128, 128).
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// The four built-in entries every relief menu starts with, after "none".
QList<Entry> fixedEntries(const QStringList &builtInTitles, const QString &none)
{
    // The third member set to true marks a separator, which has an empty title and code 0. These
    // six entries take indexes 0 to 5, so definitions start at index 6, and the totals of 8 and 9
    // below are six plus the number of definitions.
    return {{none, 0},
            {QString(), 0, true},
            {builtInTitles[0], 0x10001},
            {builtInTitles[1], 0x20001},
            {builtInTitles[2], 0x30001},
            {builtInTitles[3], 0x30002}};
}

// A colour stop of the expected bands: offset below the top and colour.
struct ExpectedStop
{
    // Measured in points. Two neighbouring stops may share an offset: the band between them is
    // empty and the colour jumps there instead of blending.
    double offset;
    QColor color;
};

// Checks every pixel row of `rect` (in the middle column) against the bands
// between `stops`, laid over `under`. Rows whose centre lies on no band are
// expected to show `under`.
void expectBands(const QImage &image, const QRect &rect, const QList<ExpectedStop> &stops,
                 const QColor &under, const char *label)
{
    // One column is enough because the bands run horizontally, so the pixels of a row share one
    // colour.
    const int x = rect.center().x();
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        // A pixel is compared with the gradient at its centre, half a point below its top edge.
        // For a rect starting at row 5, row 5 has centre 0.5, which on an 18 point band is a
        // fraction of 0.5 / 18, about 0.03.
        const double centre = row + 0.5 - rect.top();
        QColor expected = under;
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const ExpectedStop &from = stops[i - 1], &to = stops[i];
            // Bands are half open, so a centre exactly on a stop belongs to the band below it.
            // Pairs with equal or descending offsets are skipped, which also avoids a division by
            // zero in the fraction. With offsets 0, 0, 0, 2 only the last pair is used.
            if (from.offset < to.offset && centre >= from.offset && centre < to.offset) {
                expected = over(
                    between(from.color, to.color, (centre - from.offset) / (to.offset - from.offset)), under);
                break;
            }
        }
        // Row by row expectations do not stop at the first mismatch, so a failure lists the wrong
        // rows with the case label. The last argument is the tolerance for rounding in the
        // gradient and the blending.
        EXPECT_TRUE(sameColor(image.pixelColor(x, row), expected, 4)) << label << ", row " << row;
    }
}

QColor rgb255(int red, int green, int blue, double alpha = 1.0)
{
    // Channels are given from 0 to 255 but alpha from 0 to 1, so an opacity of 1 must not be
    // written as 255.
    return QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace

// ---------------------------------------------------------------------------
// Definitions and menus

class QVReliefStoreTest : public ::testing::Test
{
protected:
    // The language belongs to the shared main bundle and outlives the fixture. Without this reset
    // the titles seen by a later test would depend on which test ran before it.
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }
    // GoogleTest builds a new fixture for each test, so definitions written by one test do not
    // carry over through this member. Tests fill it before they create the store; later changes to
    // the file are picked up with reloadReliefs().
    ScratchBundle bundle;
};

TEST_F(QVReliefStoreTest, WithoutDefinitionsTheMenuHoldsTheFixedItems)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVRelief store;
    // Having no definitions is an ordinary state: loading reports false, yet the menu below is
    // still complete with its fixed entries.
    EXPECT_FALSE(store.hasReliefs());
    EXPECT_FALSE(store.loadReliefs());
    // Without string tables the titles are the keys.
    EXPECT_EQ(store.breakMenuEntries(),
              fixedEntries({"Eclaircie Sud", "Eclaircie Nord", "Eclaircie Est", "Eclaircie Ouest"},
                           "Sans (masculin)"));

    QMenu menu;
    // An action already in the menu must disappear. The size of exactly 6 below shows that the
    // update replaces the contents and does not append to them.
    menu.addAction(QStringLiteral("left over"));
    store.updateBreakPopUpMenu(&menu);
    const QList<QAction *> items = menu.actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->data().toUInt(), 0u);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->data().toUInt(), 0x10001u);
    EXPECT_EQ(items[5]->data().toUInt(), 0x30002u);
    // The code is stored twice on an action, as its data and as the qvTag property, and both have
    // to agree.
    EXPECT_EQ(items[5]->property("qvTag").toInt(), 0x30002);
}

TEST_F(QVReliefStoreTest, DefinitionsFollowTheBuiltInItemsWithSeparatorsForCodeZero)
{
    const qint64 a = 0x60010, b = 0x60020;
    // Four elements are written but only three count as reliefs: the plain string is dropped on
    // loading, while the nameless definition with code 0 is kept and becomes a separator. That
    // gives 6 + 3 = 9 menu entries.
    bundle.writeDefinitions({definition(QStringLiteral("Un"), a, 6), definition(QString(), 0, -1),
                             definition(QStringLiteral("Deux"), b, 7), QStringLiteral("not a definition")});
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVRelief store;
    ASSERT_TRUE(store.hasReliefs());
    EXPECT_EQ(store.reliefs().size(), 3);
    const QList<Entry> entries = store.breakMenuEntries();
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(entries.mid(6), (QList<Entry>{{"Un", quint32(a)}, {QString(), 0, true}, {"Deux", quint32(b)}}));

    QComboBox popUp;
    store.updateBreakPopUpMenu(&popUp);
    // In a combo box a separator takes up an index like any other item, so the positions match
    // those of the entry list: 6 is the first definition, 7 the separator and 8 the second
    // definition.
    ASSERT_EQ(popUp.count(), 9);
    EXPECT_EQ(popUp.itemData(6).toUInt(), quint32(a));
    EXPECT_EQ(popUp.itemText(8), QStringLiteral("Deux"));
}

TEST_F(QVReliefStoreTest, NamesAreShownAsWrittenInFrenchAndLookedUpInOtherLanguages)
{
    bundle.writeDefinitions({definition(QStringLiteral("Éclaircie douce"), 0x60001, 6),
                             definition(QStringLiteral("Crépuscule d'été"), 0x60002, 7)});
    // Relief names are looked up in QVReliefs.strings under their folded and capitalized key,
    // while the title of the "none" entry comes from Localizable.strings. Both tables are needed
    // to translate the whole menu.
    bundle.writeFile(QStringLiteral("English/QVReliefs.strings"),
                     "\"Eclaircie Douce\" = \"Soft Light\";\n\"Eclaircie Sud\" = \"Lighter at Bottom\";\n");
    bundle.writeFile(QStringLiteral("English/Localizable.strings"), "\"Sans (masculin)\" = \"None\";\n");
    QVRelief store;

    struct Case
    {
        const char *language;
        QString first, second, south, none;
    };
    // "Éclaircie douce" becomes the key "Eclaircie Douce", which the English table turns into
    // "Soft Light". German has no table here, so the keys themselves appear, without accents.
    // French skips the key and shows the name with its accents.
    const Case cases[] = {
        {"French", "Éclaircie douce", "Crépuscule d'été", "Eclaircie Sud", "Sans (masculin)"},
        // A name the table lacks shows as its key.
        {"English", "Soft Light", "Crepuscule D'ete", "Lighter at Bottom", "None"},
        {"German", "Eclaircie Douce", "Crepuscule D'ete", "Eclaircie Sud", "Sans (masculin)"},
    };
    for (const Case &c : cases) {
        // The same store serves all three languages, so titles have to be worked out when the
        // entries are asked for and not fixed when the definitions are loaded.
        QVBundle::mainBundle().setLanguageFolder(QLatin1String(c.language));
        const QList<Entry> entries = store.breakMenuEntries();
        ASSERT_EQ(entries.size(), 8) << c.language;
        EXPECT_EQ(entries[0].title, c.none) << c.language;
        EXPECT_EQ(entries[2].title, c.south) << c.language;
        EXPECT_EQ(entries[6].title, c.first) << c.language;
        EXPECT_EQ(entries[7].title, c.second) << c.language;
    }
}

TEST(QVReliefNames, LocalizationKeysAreFoldedAndCapitalized)
{
    // Accents are removed, the first letter of each word is raised and the others are lowered. A
    // tab starts a new word just as a space does, and white space is kept as it stands, including
    // leading, doubled and trailing spaces. An apostrophe does not start a word: "d'été" gives
    // "D'ete" in the test above.
    const std::pair<QString, QString> cases[] = {
        {"Éclaircie douce", "Eclaircie Douce"},   {"verre", "Verre"}, {"RELIEF creusé", "Relief Creuse"},
        {"  deux  espaces ", "  Deux  Espaces "}, {"", ""},           {"Ciel\tclair", "Ciel\tClair"},
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(QVRelief::localizationKeyForName(name), key) << qPrintable(name);
}

TEST_F(QVReliefStoreTest, TheLaterOfTwoDefinitionsOfACodeIsTheOneUsed)
{
    // The two definitions differ only in name and hue, 0 for red and 240 for blue, so the painted
    // colour tells which of them was used.
    const QVariantList redStops{stop(0, 0, 100, 100, 100), stop(100, 0, 100, 100, 100)};
    const QVariantList blueStops{stop(0, 240, 100, 100, 100), stop(100, 240, 100, 100, 100)};
    bundle.writeDefinitions({definition(QStringLiteral("Rouge"), 0x60005, 7, redStops),
                             definition(QStringLiteral("Bleu"), 0x60005, 7, blueStops)});
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVRelief store;
    const QList<Entry> entries = store.breakMenuEntries();
    ASSERT_EQ(entries.size(), 8);
    // Both definitions stay in the menu in file order, although choosing either one gives the same
    // code and therefore the later relief.
    EXPECT_EQ(entries[6].title, QStringLiteral("Rouge"));
    EXPECT_EQ(entries[7].title, QStringLiteral("Bleu"));
    EXPECT_EQ(store.reliefWithCode(0x60005).value("QVReliefName").toString(), QStringLiteral("Bleu"));

    QImage image = canvas(20, 10);
    QPainter painter(&image);
    // The colour passed in is red, as are the stops of the first definition. A blue pixel
    // therefore shows that drawing uses the same later definition as reliefWithCode().
    store.drawBreakInRectOnScreen(painter, QRectF(0, 0, 20, 10), 0x60005, kRed, 1.0);
    painter.end();
    EXPECT_TRUE(sameColor(image.pixelColor(10, 5), kBlue));
}

TEST_F(QVReliefStoreTest, AFailedReloadKeepsThePreviousDefinitionsAndTheirIndex)
{
    bundle.writeDefinitions({definition(QStringLiteral("Un"), 0x60001, 6)});
    QVRelief store;
    ASSERT_TRUE(store.hasReliefs());

    // One file cannot be parsed at all, the other is a valid property list whose root is a
    // dictionary and not a list of definitions. Either must be refused before the current
    // definitions are touched.
    const QByteArray unreadable[] = {"not a property list", "<plist><dict/></plist>"};
    for (const QByteArray &contents : unreadable) {
        bundle.writeFile(QStringLiteral("QVReliefs.plist"), contents);
        EXPECT_FALSE(store.reloadReliefs()) << contents.constData();
        EXPECT_TRUE(store.hasReliefs());
        ASSERT_EQ(store.reliefs().size(), 1);
        // The lookup by code is checked apart from the list, because a reload that cleared only
        // the index would still pass the size check.
        EXPECT_EQ(store.reliefWithCode(0x60001).value("QVReliefName").toString(), QStringLiteral("Un"));
    }

    bundle.writeDefinitions({definition(QStringLiteral("Deux"), 0x60002, 8)});
    EXPECT_TRUE(store.reloadReliefs());
    EXPECT_EQ(store.reliefs().size(), 1);
    // A successful reload replaces the definitions and does not merge them: the code of the
    // earlier file is no longer found.
    EXPECT_TRUE(store.reliefWithCode(0x60001).isEmpty());
    EXPECT_EQ(store.reliefTypeOfCode(0x60002), 8);

    QFile::remove(bundle.path() + QStringLiteral("/QVReliefs.plist"));
    QVBundle::mainBundle().reset();
    // A file that is gone is treated like an unreadable one: the reload reports false and the last
    // good definitions remain in use.
    EXPECT_FALSE(store.reloadReliefs());
    EXPECT_EQ(store.reliefTypeOfCode(0x60002), 8);
}

TEST_F(QVReliefStoreTest, FixedColourIsAnsweredByTheDefinitionsType)
{
    const QVariantList hueStop{stop(0, 120, 50, 50, 100)};
    const QVariantList noHueStop{QVariantMap{{"QVReliefParameterBrightness", 50}}};
    // Type 7 has a fixed colour even without stops, and types 6, 8 and 9 do not even though 8 and
    // 9 carry a hue here. For another type the stops decide: type 3 with a hue answers true, type
    // 3 with only a brightness answers false, and so does a definition without stops.
    bundle.writeDefinitions({
        definition("six", 0x60006, 6, hueStop),
        definition("sept", 0x60007, 7),
        definition("huit", 0x60008, 8, hueStop),
        definition("neuf", 0x60009, 9, hueStop),
        definition("autre avec teinte", 0x6000A, 3, hueStop),
        definition("autre sans teinte", 0x6000B, 3, noHueStop),
        definition("autre sans arrêt", 0x6000C, 0),
    });
    QVRelief store;
    // Codes that have no definition, whether 0, built-in or unknown such as 0x6FFFF, answer false.
    const std::pair<quint32, bool> cases[] = {
        {0, false},       {0x10001, false}, {0x20003, false}, {0x30002, false}, {0x40004, false},
        {0x50001, false}, {0x60006, false}, {0x60007, true},  {0x60008, false}, {0x60009, false},
        {0x6000A, true},  {0x6000B, false}, {0x6000C, false}, {0x6FFFF, false},
    };
    for (const auto &[code, fixed] : cases)
        EXPECT_EQ(store.reliefWithCodeFixedColor(code), fixed) << std::hex << code;
}

TEST(QVReliefBundle, TheBundleDefinitionsAreNamedInEveryLanguage)
{
    // This test writes no definitions of its own, so it checks the data the bundle supplies and
    // not the code alone. Adding a relief there means adding its name to the table of every
    // language folder.
    QVBundle::mainBundle().setResourcePath(QString());
    QVRelief store;
    ASSERT_TRUE(store.hasReliefs());
    int defined = 0;
    for (const QVariant &entry : store.reliefs()) {
        const QVariantMap relief = entry.toMap();
        const quint32 code = relief.value("QVReliefCode").toUInt();
        // Code 0 marks a separator, which has no type, stops or name to check.
        if (code == 0)
            continue;
        ++defined;
        EXPECT_GE(code, QVRelief::kFirstDefinedCode);
        EXPECT_NE(store.reliefTypeOfCode(code), 0) << std::hex << code;
        // A band is painted between two stops, so a relief with fewer would show nothing but its
        // fill.
        EXPECT_GE(relief.value("QVReliefParameters").toList().size(), 2) << std::hex << code;
        const QString key = QVRelief::localizationKeyForName(relief.value("QVReliefName").toString());
        // The control character serves as the fallback for a key that is not found, as no real
        // title would be equal to it. Getting it back means the language has no entry; comparing
        // with the key instead would reject a translation that happens to be spelled the same.
        for (const QString &language : QVBundle::languageFolders())
            EXPECT_NE(QVBundle::mainBundle().stringForKeyInLanguage(key, QStringLiteral("\x01"), "QVReliefs",
                                                                    language),
                      QStringLiteral("\x01"))
                << qPrintable(key) << " in " << qPrintable(language);
    }
    // Without this lower bound a list made only of separators would pass, since the loop would
    // have checked nothing.
    EXPECT_GE(defined, 8);
    // The built-in titles are already written in key form, so they are looked up directly without
    // localizationKeyForName().
    for (const char *key : {"Eclaircie Sud", "Eclaircie Nord", "Eclaircie Est", "Eclaircie Ouest"})
        for (const QString &language : QVBundle::languageFolders())
            EXPECT_NE(QVBundle::mainBundle().stringForKeyInLanguage(key, "\x01", "QVReliefs", language),
                      "\x01")
                << key << " in " << qPrintable(language);
}

// ---------------------------------------------------------------------------
// Dispatch and the flat relief

TEST(QVReliefDrawing, TheRectangleIsWidenedByOnePointToTheLeft)
{
    QVRelief store;
    QImage image = canvas(130, 50);
    QPainter painter(&image);
    store.drawBreakInRect(painter, QRectF(10, 20, 100, 18), 0, kRed, 1.0);
    painter.end();
    // The rectangle spans x from 10 to 110 and y from 20 to 38. One point more on the left makes
    // columns 9 to 109 painted, while the right edge and rows 20 to 37 stay as given. The points
    // sit in pairs on either side of each edge.
    const std::pair<QPoint, bool> cases[] = {
        {{8, 25}, false},  {{9, 25}, true},  {{109, 25}, true}, {{110, 25}, false},
        {{50, 19}, false}, {{50, 20}, true}, {{50, 37}, true},  {{50, 38}, false},
    };
    for (const auto &[point, painted] : cases)
        EXPECT_TRUE(sameColor(image.pixelColor(point), painted ? kRed : QColor(Qt::transparent)))
            << point.x() << "," << point.y();
}

TEST(QVReliefDrawing, CodesWithoutDefinitionDrawFlat)
{
    QVRelief store;
    // These are no relief at all, a code in the range of the built-in ones that names none of
    // them, and two codes that would need a definition. The first and the last row must match,
    // which rules out a gradient.
    for (quint32 code : {0u, 0x10004u, 0x60000u, 0x6ABCDu}) {
        QImage image = canvas(20, 10, kWhite);
        QPainter painter(&image);
        store.drawBreakInRectOnScreen(painter, QRectF(0, 0, 20, 10), code, kRed, 1.0, false, kBlue);
        painter.end();
        EXPECT_TRUE(sameColor(image.pixelColor(10, 0), kRed)) << std::hex << code;
        EXPECT_TRUE(sameColor(image.pixelColor(10, 9), kRed)) << std::hex << code;
    }
}

TEST(QVReliefDrawing, TheFlatRelief)
{
    QVRelief store;
    struct Case
    {
        const char *label;
        QColor canvas;
        double alpha;
        QColor background;
        QColor expected;
    };
    // Opacity 0 means "not set" and is taken as 1. At half opacity without a background, colour
    // lands only where the canvas already has paint, as with source-atop composition: white turns
    // pink but transparent pixels stay transparent. With a background the mix is opaque, 0.5 red +
    // 0.5 blue = (128, 0, 128).
    const Case cases[] = {
        {"opaque", kWhite, 1.0, QColor(), kRed},
        {"opacity 0 is opaque", kWhite, 0.0, QColor(), kRed},
        {"half over transparent stays transparent", Qt::transparent, 0.5, QColor(), Qt::transparent},
        {"half over white", kWhite, 0.5, QColor(), rgb255(255, 128, 128)},
        {"half over a background colour", Qt::transparent, 0.5, kBlue, rgb255(128, 0, 128)},
        {"opaque over a background colour", Qt::transparent, 1.0, kBlue, kRed},
    };
    for (const Case &c : cases) {
        QImage image = canvas(10, 10, c.canvas);
        QPainter painter(&image);
        store.drawReliefType0InRect(painter, QRectF(2, 2, 6, 6), 0, kRed, c.alpha, c.background);
        painter.end();
        EXPECT_TRUE(sameColor(image.pixelColor(5, 5), c.expected)) << c.label;
        EXPECT_TRUE(sameColor(image.pixelColor(0, 0), c.canvas)) << c.label << " outside";
    }
}

// ---------------------------------------------------------------------------
// Built-in reliefs

namespace {

struct BuiltInCase
{
    // Printed with each failure, since the cases run in a loop and the row number alone would not
    // tell which one failed.
    const char *label;
    quint32 code;
    double height;
    // The lighter colour is derived from this one by taking 0.5 off the saturation, not below 0,
    // and raising the brightness, not above 1. Red at saturation 1 becomes 0.5, which is (255,
    // 128, 128). A colour at saturation 0.3 and brightness 0.9 ends at 0 and 1, plain white;
    // halving the saturation would not give that.
    QColor color;
    // 0 stands for a default that depends on the background: opaque without one, three quarters
    // with one.
    double alpha;
    QColor background; // invalid: none
    QColor canvas;
    // Offsets count from the top of the rectangle. Colours may be translucent, in which case
    // expectBands lays them over the background or the canvas.
    QList<ExpectedStop> stops;
};

// Red: the base colour is red, the lighter one (255, 128, 128).
const QColor kLightRed = QColor::fromHsvF(0, 0.5, 1.0);

// Code 0x40001 must give these colours even when blue is passed in, so it ignores the colour. Code
// 0x40003 must give the same ones when its base is (181, 35, 22).
QList<ExpectedStop> fixedFiveBands(double h)
{
    // Inner offsets are cut to whole points, while the last stop keeps the exact height. For 18.7
    // points they are 3, 9, 13 and 17; for 18 points they are 3, 9, 13 and 16.
    return {{0, rgb255(181, 35, 22)},
            {std::trunc(h * 0.18), rgb255(255, 255, 255)},
            {std::trunc(h * 0.52), rgb255(196, 50, 37)},
            {std::trunc(h * 0.73), rgb255(255, 186, 180)},
            {std::trunc(h * 0.91), rgb255(174, 28, 15)},
            {h, rgb255(181, 35, 22)}};
}

// With equal bands the band height is truncated first and then multiplied, and the last band takes
// the rest. Three bands on 18.7 points have a step of 6, giving 0, 6, 12 and 18.7. On 2 points the
// step is 0, so only the last band shows; truncating 2 × 2 / 3 instead would put a line at 1. The
// offsets case shifts its base and clamps it: (0, 100, 200) goes to (15, 115, 215) and later to
// (0, 93, 193), where red cannot fall below 0.
const BuiltInCase kBuiltInCases[] = {
    {"south", 0x10001, 18, kRed, 1, {}, Qt::transparent, {{0, kRed}, {18, kLightRed}}},
    {"north", 0x20001, 18, kRed, 1, {}, Qt::transparent, {{0, kLightRed}, {18, kRed}}},
    {"two bands", 0x10002, 18, kRed, 1, {}, Qt::transparent, {{0, kRed}, {9, kLightRed}, {18, kRed}}},
    {"two bands reversed",
     0x20002,
     19,
     kRed,
     1,
     {},
     Qt::transparent,
     {{0, kLightRed}, {9, kRed}, {19, kLightRed}}},
    {"three bands, fractional height",
     0x20003,
     18.7,
     kRed,
     1,
     {},
     Qt::transparent,
     {{0, kLightRed}, {6, kRed}, {12, kLightRed}, {18.7, kRed}}},
    {"three bands two points high",
     0x10003,
     2,
     kRed,
     1,
     {},
     Qt::transparent,
     {{0, kRed}, {0, kLightRed}, {0, kRed}, {2, kLightRed}}},
    {"fixed colours", 0x40001, 18.7, kBlue, 1, {}, Qt::transparent, fixedFiveBands(18.7)},
    {"fixed colours from the base",
     0x40003,
     18,
     rgb255(181, 35, 22),
     1,
     {},
     Qt::transparent,
     fixedFiveBands(18)},
    {"offsets from a base without red",
     0x40002,
     20,
     rgb255(0, 100, 200),
     1,
     {},
     Qt::transparent,
     {{0, rgb255(0, 100, 200)},
      {3, kWhite},
      {10, rgb255(15, 115, 215)},
      {14, rgb255(255, 251, 255)},
      {18, rgb255(0, 93, 193)},
      {20, rgb255(0, 100, 200)}}},
    {"opacity 0 without background is opaque",
     0x10001,
     18,
     kRed,
     0,
     {},
     Qt::transparent,
     {{0, kRed}, {18, kLightRed}}},
    {"opacity 0 over a background is three quarters",
     0x10001,
     18,
     kRed,
     0,
     kBlue,
     Qt::transparent,
     {{0, over(QColor::fromRgbF(1, 0, 0, 0.75), kBlue)},
      {18, over(QColor::fromHsvF(0, 0.5, 1, 0.75), kBlue)}}},
    {"lighter colour loses saturation and gains brightness",
     0x20001,
     18,
     QColor::fromHsvF(200 / 360.0, 0.3, 0.9),
     1,
     {},
     Qt::transparent,
     {{0, kWhite}, {18, QColor::fromHsvF(200 / 360.0, 0.3, 0.9)}}},
    {"half opacity",
     0x10001,
     18,
     kRed,
     0.5,
     {},
     kWhite,
     {{0, QColor::fromRgbF(1, 0, 0, 0.5)}, {18, QColor::fromHsvF(0, 0.5, 1, 0.5)}}},
    {"own colour and opacity",
     0x50001,
     20,
     QColor::fromHsvF(0, 1, 1, 0.5),
     1,
     {},
     Qt::transparent,
     {{0, QColor::fromHsvF(0, 1, 0.38, 0.5)},
      {3, QColor::fromHsvF(0, 1, 0.82, 0.5)},
      {3, QColor::fromHsvF(0, 1, 0.38, 0.5)},
      {16, QColor::fromHsvF(0, 1, 0.93, 0.5)},
      {16, QColor::fromHsvF(0, 1, 0.65, 0.5)},
      {20, QColor::fromHsvF(0, 1, 0.43, 0.5)}}},
};

} // namespace

TEST(QVReliefBuiltIn, BandsOnScreen)
{
    QVRelief store;
    for (const BuiltInCase &c : kBuiltInCases) {
        // The margin above and below leaves rows that the relief must not touch; the row just
        // above is checked at the end of the loop.
        const int top = 5;
        QImage image = canvas(30, top + int(std::ceil(c.height)) + 5, c.canvas);
        QPainter painter(&image);
        store.drawBreakInRectOnScreen(painter, QRectF(0, top, 30, c.height), c.code, c.color, c.alpha, false,
                                      c.background);
        painter.end();
        const QColor under = c.background.isValid() ? over(c.background, c.canvas) : c.canvas;
        // The height is rounded up so that a partly covered last row is checked too. At 18.7
        // points row 18 has its centre at 18.5, still inside the last band.
        expectBands(image, QRect(0, top, 30, int(std::ceil(c.height))), c.stops, under, c.label);
        EXPECT_TRUE(sameColor(image.pixelColor(15, top - 1), c.canvas)) << c.label << " above";
    }
}

TEST(QVReliefBuiltIn, TheTransparentStripOfTheGlassRelief)
{
    // Opacities 1, 0.01, 1, 0.5, 1 of the base colour, over white.
    QVRelief store;
    QImage image = canvas(10, 100, kWhite);
    QPainter painter(&image);
    store.drawBreakInRectOnScreen(painter, QRectF(0, 0, 10, 100), 0x40004, kBlue, 1);
    painter.end();
    // Row 0 is sampled half a point into a band of 18 points that falls from opacity 1 to 0.01,
    // which leaves 1 - 0.99 × 0.5 / 18, about 0.97.
    EXPECT_TRUE(
        sameColor(image.pixelColor(5, 0), over(QColor::fromRgbF(0, 0, 1, 1 - 0.99 * 0.5 / 18), kWhite)));
    // The remaining samples are compared with the colour of the stop itself although the pixel
    // centre lies a little away from it, hence the wider tolerance of 6.
    EXPECT_TRUE(sameColor(image.pixelColor(5, 18), over(QColor::fromRgbF(0, 0, 1, 0.01), kWhite), 6));
    EXPECT_TRUE(sameColor(image.pixelColor(5, 50), kBlue, 6));
    EXPECT_TRUE(sameColor(image.pixelColor(5, 73), over(QColor::fromRgbF(0, 0, 1, 0.5), kWhite), 6));
    EXPECT_TRUE(sameColor(image.pixelColor(5, 99), kBlue, 6));
}

TEST(QVReliefBuiltIn, DiagonalReliefsRunFromCornerToCorner)
{
    QVRelief store;
    const std::pair<quint32, std::pair<QColor, QColor>> cases[] = {
        {0x30001, {kRed, kLightRed}},
        {0x30002, {kLightRed, kRed}},
    };
    for (const auto &[code, colors] : cases) {
        // Odd sides put a pixel exactly on the centre of the rectangle: pixel (50, 10) has its
        // centre at (50.5, 10.5), half of 101 by 21, so it must show the even mix of both colours.
        // Corner pixels have their centres slightly inside the corner, so they get a larger
        // tolerance.
        QImage image = canvas(101, 21);
        QPainter painter(&image);
        store.drawBreakInRectOnScreen(painter, QRectF(0, 0, 101, 21), code, kRed, 1);
        painter.end();
        EXPECT_TRUE(sameColor(image.pixelColor(0, 0), colors.first, 6)) << std::hex << code;
        EXPECT_TRUE(sameColor(image.pixelColor(100, 20), colors.second, 6)) << std::hex << code;
        EXPECT_TRUE(sameColor(image.pixelColor(50, 10), between(colors.first, colors.second, 0.5)))
            << std::hex << code;
    }
}

TEST(QVReliefBuiltIn, PrintingDrawsTheSameBandsInTheSamePlaces)
{
    QVRelief store;
    for (const BuiltInCase &c : kBuiltInCases) {
        if (c.alpha != 1)
            continue; // printing lays the image at the relief's opacity once more
        QImage screen = canvas(40, 240, c.canvas), print = canvas(40, 240, c.canvas);
        // The rectangle lies far from the origin, so an image placed or offset wrongly by the
        // print path shows up as a difference from the screen.
        const QRectF rect(3, 200, 30, c.height);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&screen);
            store.drawBreakInRectOnScreen(painter, rect, c.code, c.color, c.alpha, false, c.background);
        }
        {
            QPainter painter(&print);
            store.drawBreakInRectOffScreen(painter, rect, c.code, c.color, c.alpha, false, c.background);
        }
        // The image of a rectangle of fractional height is stretched a little.
        const int tolerance = c.height == std::trunc(c.height) ? 3 : 10;
        // The range starts one row above the rectangle and runs past the tallest case, which ends
        // at row 220, so paint spilling over either edge is caught as well.
        for (int row = 199; row < 225; ++row)
            EXPECT_TRUE(sameColor(print.pixelColor(18, row), screen.pixelColor(18, row), tolerance))
                << c.label << " row " << row;
    }
}

TEST(QVReliefBuiltIn, PrintingLaysTheImageAtTheReliefsOpacity)
{
    QVRelief store;
    QImage image = canvas(20, 10);
    QPainter painter(&image);
    store.drawBreakInRectOffScreen(painter, QRectF(0, 0, 20, 10), 0x10001, kRed, 0.5);
    painter.end();
    // The opacity acts twice, once inside the image and once when the image is laid down: 0.5 ×
    // 0.5 = 0.25.
    EXPECT_NEAR(image.pixelColor(10, 0).alphaF(), 0.25, 0.02);
}

TEST(QVReliefBuiltIn, PrintersAndPdfGoThroughTheOffScreenPath)
{
    QImage image = canvas(4, 4);
    QPainter onImage(&image);
    // Only the kind of device behind the painter matters here: an image counts as screen, while a
    // recorded picture and a PDF do not.
    EXPECT_TRUE(QVRelief::paintsOnScreen(onImage));
    onImage.end();

    QPicture picture;
    QPainter onPicture(&picture);
    EXPECT_FALSE(QVRelief::paintsOnScreen(onPicture));
    onPicture.end();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter onPdf(&pdf);
    EXPECT_FALSE(QVRelief::paintsOnScreen(onPdf));
    // A printed relief is one strip picture in the PDF, the same for every
    // cell of its height and colours.
    QVRelief store;
    // Five cells 60 points wide and one 300 points wide share height, code and colour. They must
    // all reuse one strip, so the width may not play a part in telling strips apart; otherwise the
    // count below would rise.
    for (int column = 0; column < 5; ++column)
        store.drawBreakInRect(onPdf, QRectF(100 + 60 * column, 200, 60, 40), 0x10001, kRed, 1.0);
    store.drawBreakInRect(onPdf, QRectF(100, 300, 300, 40), 0x10001, kRed, 1.0);
    // The PDF is complete only once the painter has ended, so the buffer must not be read earlier.
    onPdf.end();
    EXPECT_EQ(buffer.data().count("/Subtype /Image"), 1);
}

TEST(QVReliefBuiltIn, ExportImages)
{
    QVRelief store;
    // Code 0 and an empty size give a null image. That differs from an unknown code, which gives a
    // flat image at the end of this test.
    EXPECT_TRUE(store.buildBreakImageWithSize(QSize(40, 18), 0, kRed, 1).isNull());
    EXPECT_TRUE(store.buildBreakImageWithSize(QSize(0, 18), 0x10001, kRed, 1).isNull());

    for (const BuiltInCase &c : kBuiltInCases) {
        // The export takes a size in whole pixels, so cases with a fractional height cannot be
        // asked for.
        if (c.height != std::trunc(c.height))
            continue;
        const QImage image = store.buildBreakImageWithSize(QSize(30, int(c.height)), c.code, c.color, c.alpha,
                                                           false, c.background);
        // The image is one pixel wider than requested, matching the extra point on the left when
        // drawing into a rectangle. Callers that place it have to allow for that column.
        ASSERT_EQ(image.size(), QSize(31, int(c.height))) << c.label;
        // An exported image has no canvas beneath it, so without a background translucent bands
        // stay translucent.
        const QColor under = c.background.isValid() ? c.background : QColor(Qt::transparent);
        expectBands(image, image.rect(), c.stops, under, c.label);
    }
    // The flat relief of a code without definition.
    const QImage flat = store.buildBreakImageWithSize(QSize(10, 5), 0x6ABCD, kRed, 0.5, false, kBlue);
    ASSERT_EQ(flat.size(), QSize(11, 5));
    // Column 0 is the added one, so this also shows that it is painted and not left transparent.
    EXPECT_TRUE(sameColor(flat.pixelColor(0, 0), rgb255(128, 0, 128)));
}

// ---------------------------------------------------------------------------
// Defined reliefs

namespace {

QVariantMap typed(int type, const QVariantList &stops)
{
    // The code has no effect in these tests, because the map is handed straight to the drawing
    // methods without a lookup.
    return definition(QStringLiteral("essai"), 0x60001, type, stops);
}

QVariantMap brightness(int size, double value, double alpha = 100)
{
    // A stop without hue or saturation, in percent. Type 8 reads the value as a grey: 100 at alpha
    // 40 over red gives 0.4 × 255 = 102, so (255, 102, 102). Type 6 applies it to the colour
    // passed in, raised by 20 points: 80 gives full brightness, 30 gives 50, and 90 is held at
    // 100.
    return {{"QVReliefParameterSize", size},
            {"QVReliefParameterBrightness", value},
            {"QVReliefParameterAlpha", alpha}};
}

enum class Path
{
    // Screen and Print both paint onto an image canvas through different methods; Image is the
    // export, which builds its own.
    Screen,
    Print,
    Image
};

QImage drawDefined(Path path, const QVariantMap &relief, const QColor &color, double alpha,
                   const QColor &background, int height = 18, const QColor &under = Qt::transparent)
{
    QVRelief store;
    // The export returns its own image, so `under` has no influence on this path. Called with the
    // relief itself it keeps the requested width of 20, unlike buildBreakImageWithSize(), which
    // adds a pixel.
    if (path == Path::Image)
        return store.buildBreakImageTypeWithSize(QSize(20, height), relief, color, alpha, false, background);
    QImage image = canvas(20, height, under);
    QPainter painter(&image);
    if (path == Path::Screen)
        store.drawBreakTypeInRectOnScreen(painter, QRectF(0, 0, 20, height), relief, color, alpha, false,
                                          background);
    else
        store.drawBreakTypeInRectOffScreen(painter, QRectF(0, 0, 20, height), relief, color, alpha, false,
                                           background);
    return image;
}

struct DefinedCase
{
    const char *label;
    Path path;
    QVariantMap relief;
    QColor color;
    // At 0 over a background the types differ: type 6 falls back to three quarters, while type 7
    // shows its own colours at full strength.
    double alpha;
    QColor background;
    // Left empty when fewer than two stops are defined; expectBands then finds no band and expects
    // the fill on every row.
    QList<ExpectedStop> stops;
    QColor fill; // what shows where no band paints
};

// Brightness 30 in a type 6 stop plus the fixed raise of 20 gives 50 percent.
const QColor kDarkRed = QColor::fromHsvF(0, 1, 0.5);
// Type 7 over a blue background at opacity 0.6: 0.6 × stop + 0.4 × blue.
const QColor kGreenOverBlue = QColor::fromRgbF(0, 0.6, 0.4, 0.6 * 0.6 + 0.4);

// The first stop sits at the top whatever its size, as the 77 in the first case shows; later sizes
// are percentages of the height, cut to whole points. Type 7 ignores the alpha of its stops, so
// green at alpha 0 is still opaque, while types 8 and 9 use it. In the last case sizes 80 and 40
// of 18 points give 14 and 7: white covers rows 0 to 13, then the band between 7 and 14 is painted
// over its lower half.
const DefinedCase kDefinedCases[] = {
    {"type 6: brightness raised by 0.2, two bands",
     Path::Screen,
     typed(6, {brightness(77, 90), brightness(50, 30), brightness(100, 30)}),
     kRed,
     1,
     {},
     {{0, kRed}, {9, kDarkRed}, {18, kDarkRed}},
     kWhite},
    {"type 6 fills white where no band paints",
     Path::Screen,
     typed(6, {brightness(0, 80), brightness(50, 80)}),
     kRed,
     1,
     {},
     {{0, kRed}, {9, kRed}},
     kWhite},
    {"type 6 over a background at opacity 0",
     Path::Screen,
     typed(6, {brightness(0, 80), brightness(50, 80)}),
     kRed,
     0,
     kBlue,
     {{0, over(QColor::fromRgbF(1, 0, 0, 0.75), kBlue)}, {9, over(QColor::fromRgbF(1, 0, 0, 0.75), kBlue)}},
     kBlue},
    {"type 7 mixes its stops with the background",
     Path::Screen,
     typed(7, {stop(0, 120, 100, 100, 0), stop(100, 120, 100, 100, 0)}),
     kRed,
     0.6,
     kBlue,
     {{0, over(kGreenOverBlue, kWhite)}, {18, over(kGreenOverBlue, kWhite)}},
     kWhite},
    {"type 7 keeps its colours at opacity 0 over a background",
     Path::Screen,
     typed(7, {stop(0, 120, 100, 100, 0), stop(100, 120, 100, 100, 0)}),
     kRed,
     0,
     kBlue,
     {{0, QColor(0, 255, 0)}, {18, QColor(0, 255, 0)}},
     kWhite},
    {"type 7 fills white on screen",
     Path::Screen,
     typed(7, {stop(0, 120, 100, 100, 0), stop(50, 120, 100, 100, 0)}),
     kRed,
     1,
     {},
     {{0, QColor(0, 255, 0)}, {9, QColor(0, 255, 0)}},
     kWhite},
    {"type 7 fills with the colour when printed",
     Path::Print,
     typed(7, {stop(0, 120, 100, 100, 0), stop(50, 120, 100, 100, 0)}),
     kRed,
     1,
     {},
     {{0, QColor(0, 255, 0)}, {9, QColor(0, 255, 0)}},
     kRed},
    {"type 7 image at opacity 0 shows the relief",
     Path::Image,
     typed(7, {stop(0, 120, 100, 100, 0), stop(50, 120, 100, 100, 0)}),
     kRed,
     0,
     {},
     {{0, QColor(0, 255, 0)}, {9, QColor(0, 255, 0)}},
     kRed},
    {"type 8 lays grey shades over the colour",
     Path::Screen,
     typed(8, {brightness(0, 100, 40), brightness(100, 100, 40)}),
     kRed,
     1,
     {},
     {{0, rgb255(255, 102, 102)}, {18, rgb255(255, 102, 102)}},
     kRed},
    {"type 8 fills the colour mixed with the background",
     Path::Screen,
     typed(8, {brightness(0, 0, 0), brightness(50, 0, 50)}),
     kRed,
     0.5,
     kBlue,
     {{0, rgb255(128, 0, 128)}, {9, over(QColor::fromRgbF(0, 0, 0, 0.5), rgb255(128, 0, 128))}},
     rgb255(128, 0, 128)},
    {"type 9 lays its own colours over the colour",
     Path::Screen,
     typed(9, {stop(0, 240, 100, 100, 50), stop(100, 240, 100, 100, 50)}),
     kRed,
     1,
     {},
     {{0, rgb255(128, 0, 128)}, {18, rgb255(128, 0, 128)}},
     kRed},
    {"type 9 printed",
     Path::Print,
     typed(9, {stop(0, 240, 100, 100, 50), stop(50, 240, 100, 100, 50)}),
     kRed,
     1,
     {},
     {{0, rgb255(128, 0, 128)}, {9, rgb255(128, 0, 128)}},
     kRed},
    {"one stop draws only the fill",
     Path::Screen,
     typed(8, {brightness(0, 100, 100)}),
     kRed,
     1,
     {},
     {},
     kRed},
    {"no stops draws only the fill", Path::Print, typed(7, {}), kRed, 1, {}, {}, kRed},
    {"stops that go back up paint between their lines",
     Path::Screen,
     typed(8, {brightness(0, 100, 100), brightness(80, 100, 100), brightness(40, 0, 100)}),
     kRed,
     1,
     {},
     {{0, kWhite}, {7, kWhite}, {7, QColor(0, 0, 0)}, {14, kWhite}},
     kRed},
};

} // namespace

TEST(QVReliefDefined, StopsAndFills)
{
    for (const DefinedCase &c : kDefinedCases) {
        const QImage image = drawDefined(c.path, c.relief, c.color, c.alpha, c.background);
        ASSERT_EQ(image.size(), QSize(20, 18)) << c.label;
        // The fill is passed as the colour underneath because it covers the whole rectangle before
        // the bands are laid on it, hiding the transparent canvas.
        expectBands(image, image.rect(), c.stops, c.fill, c.label);
    }
}

TEST(QVReliefDefined, StopPositionsAreTruncatedFractionsOfTheHeight)
{
    // Sizes 30 and 100 on 18.7 points: 5.61 becomes 5.
    const QVariantMap relief =
        typed(8, {brightness(0, 100, 100), brightness(30, 0, 100), brightness(100, 0, 100)});
    QVRelief store;
    QImage image = canvas(10, 30);
    QPainter painter(&image);
    store.drawBreakTypeInRectOnScreen(painter, QRectF(0, 0, 10, 18.7), relief, kRed, 1);
    painter.end();
    // Row 4 tells the truncation apart: its centre at 4.5 is 0.9 of the way to black when the stop
    // is at 5, but only 0.8 if it were at 5.61. Row 18 is left out, as the rectangle ends inside
    // it.
    expectBands(image, QRect(0, 0, 10, 18), {{0, kWhite}, {5, QColor(0, 0, 0)}, {18.7, QColor(0, 0, 0)}},
                kRed, "fractional");
    EXPECT_TRUE(sameColor(image.pixelColor(5, 20), Qt::transparent));
}

TEST(QVReliefDefined, TypesOutsideSixToNineDrawNothingThemselves)
{
    // The values next to the range on both sides, 5 and 10, are tested along with 0 and -1.
    for (int type : {0, -1, 5, 10}) {
        const QImage image = drawDefined(
            Path::Screen, typed(type, {brightness(0, 100), brightness(100, 100)}), kRed, 1, {}, 18, kBlue);
        // The blue canvas must survive, so not even the fill may be painted for such a type.
        EXPECT_TRUE(sameColor(image.pixelColor(10, 9), kBlue)) << type;
        EXPECT_TRUE(drawDefined(Path::Image, typed(type, {}), kRed, 1, {}).isNull()) << type;
    }
}

TEST(QVReliefDefined, TheDispatchFindsDefinitionsByCode)
{
    ScratchBundle bundle;
    // The second definition uses 0x10004, a code in the range of the built-in reliefs that names
    // none of them. A definition may claim such a code, and the dispatch has to accept it.
    bundle.writeDefinitions(
        {definition("huit", 0x60008, 8, {brightness(0, 100, 40), brightness(100, 100, 40)}),
         definition("six", 0x10004, 6, {brightness(0, 80), brightness(100, 80)})});
    // The store is created after the definitions are written so that it finds them without a
    // reload.
    QVRelief store;
    const std::pair<quint32, QColor> cases[] = {{0x60008, rgb255(255, 102, 102)}, {0x10004, kRed}};
    for (const auto &[code, expected] : cases) {
        QImage screen = canvas(20, 18), print = canvas(20, 18);
        {
            QPainter painter(&screen);
            store.drawBreakInRectOnScreen(painter, QRectF(0, 0, 20, 18), code, kRed, 1);
        }
        {
            QPainter painter(&print);
            store.drawBreakInRectOffScreen(painter, QRectF(0, 0, 20, 18), code, kRed, 1);
        }
        EXPECT_TRUE(sameColor(screen.pixelColor(10, 9), expected)) << std::hex << code;
        EXPECT_TRUE(sameColor(print.pixelColor(10, 9), expected)) << std::hex << code;
        const QImage exported = store.buildBreakImageWithSize(QSize(20, 18), code, kRed, 1);
        ASSERT_EQ(exported.size(), QSize(21, 18));
        // Sampling column 0 checks that the added column carries the relief too.
        EXPECT_TRUE(sameColor(exported.pixelColor(0, 9), expected)) << std::hex << code;
    }
}
