/*
 * Checks how theme folders are found in a bundle, how the current theme is chosen and where its
 * images come from. The fixture's tests put folders and one-colour PNG files in a scratch bundle,
 * call load(), and tell by the colour of one pixel which file answered. The theme list, the
 * manager and the user defaults are shared between tests, so each fixture test clears the list and
 * the stored name first and puts the program's bundle back afterwards. The last two tests read the
 * program's own resources instead.
 */
#include "appearance/QVAmbianceManager.h"
#include "appearance/QVBuiltInAmbiances.h"

#include "ReliefTestSupport.h"

#include "platform/QVUserDefaults.h"
#include "values/gui/QVImageCache.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace reliefs;

namespace {

const QString kNameKey = QLatin1String(QVAmbianceManager::kAmbianceNameKey);

// Puts the shared theme list and manager back on the program's bundle.
void reloadProgramThemes()
{
    // The path, the list and the stored name are reset before load(), because load() chooses the
    // theme from them. The list has to be emptied: load() leaves a filled one as it is, so the old
    // bundle's themes would stay.
    QVBundle::mainBundle().setResourcePath(QString());
    QVBuiltInAmbiances::sharedManager().setAmbiances({});
    QVUserDefaults::removeObjectForKey(kNameKey);
    QVAmbianceManager::sharedManager().setDevicePixelRatio(0);
    QVAmbianceManager::sharedManager().load();
}

// A scratch bundle with themes: each image is a small square of one colour.
class QVAmbianceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A list filled by an earlier test would keep load() from reading this test's folders, and
        // a name left in the defaults would decide the current theme.
        QVBuiltInAmbiances::sharedManager().setAmbiances({});
        QVUserDefaults::removeObjectForKey(kNameKey);
    }
    // TearDown runs while the fixture's members still exist, so the shared objects have left the
    // scratch folder before its owner is destroyed.
    void TearDown() override { reloadProgramThemes(); }

    // The path is relative to the bundle's root: "Ambiances/Quirel/x.png" makes a theme's image,
    // "x.png" one of the bundle. Parent folders are made first because QImage::save does not
    // create them. A failed assertion ends this helper, not the test that called it.
    void writeImage(const QString &relativePath, const QColor &color, int side = 4) const
    {
        const QString path = QDir(bundle.path()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QImage image = canvas(side, side, color);
        ASSERT_TRUE(image.save(path, "PNG")) << qPrintable(path);
    }
    // An empty folder is enough to count as a theme.
    void makeTheme(const QString &name) const
    {
        QDir(bundle.path()).mkpath(QStringLiteral("Ambiances/") + name);
    }

    // A null image gives an invalid colour, so QColor() in the tables below stands for "not
    // found".
    static QColor colorOf(const QImage &image) { return image.isNull() ? QColor() : image.pixelColor(0, 0); }

    ScratchBundle bundle;
};

// The order ignores case: by character code "Quirel" would come before "alpha". The hidden folder,
// the name ending in a carriage return and the plain file notes.txt are all left out.
TEST_F(QVAmbianceTest, ThemesAreTheVisibleSubFoldersInOrderOfName)
{
    for (const char *name : {"Quirel", "alpha", ".cache", "Icon\r", "Zinc"})
        makeTheme(QLatin1String(name));
    bundle.writeFile(QStringLiteral("Ambiances/notes.txt"), "not a theme");
    QVBuiltInAmbiances &themes = QVBuiltInAmbiances::sharedManager();
    // A null string means success; a folder that cannot be read gives "Erreur", as the next test
    // shows.
    EXPECT_TRUE(themes.load().isNull());
    EXPECT_EQ(themes.ambiancesNames(), (QStringList{"alpha", "Quirel", "Zinc"}));
    EXPECT_EQ(QVBuiltInAmbiances::ambiancesFolderPath(), QDir(bundle.path()).filePath("Ambiances"));
    for (const QVAmbiancePtr &theme : themes.ambiances())
        EXPECT_EQ(theme->ambianceWorkingFlags(), QVAmbiance::kOriginBuiltIn);

    // Names are matched without regard to case, and index 1 is "Quirel" in the sorted list. An
    // unknown name or an index outside 0 to 2 gives a null pointer.
    EXPECT_EQ(themes.ambianceWithName("QUIREL"), themes.ambianceAtIndex(1));
    EXPECT_EQ(themes.ambianceWithName("Nothing"), nullptr);
    EXPECT_EQ(themes.ambianceAtIndex(-1), nullptr);
    EXPECT_EQ(themes.ambianceAtIndex(3), nullptr);

    // Found once: a later load changes nothing.
    makeTheme("Beta");
    EXPECT_TRUE(themes.load().isNull());
    EXPECT_EQ(themes.ambiances().size(), 3);
    // Unlike load(), this reads the folder again even when the list is filled. Four themes, not 3
    // + 4 = 7, show that the earlier entries are not kept beside the new ones.
    EXPECT_TRUE(themes.loadAmbiances().isNull());
    EXPECT_EQ(themes.ambiances().size(), 4);
}

TEST_F(QVAmbianceTest, WithoutThemesFolderTheListStaysEmpty)
{
    QVBuiltInAmbiances &themes = QVBuiltInAmbiances::sharedManager();
    EXPECT_EQ(themes.load(), QStringLiteral("Erreur"));
    EXPECT_TRUE(themes.ambiances().isEmpty());
    EXPECT_EQ(themes.loadAmbiancesFolder(QDir(bundle.path()).filePath("missing")), QStringLiteral("Erreur"));

    // With no theme at all the manager still loads, has a null current theme and finds images in
    // the bundle itself.
    writeImage("tb_edit.png", Qt::green);
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    manager.load();
    EXPECT_EQ(manager.ambiance(), nullptr);
    EXPECT_EQ(colorOf(manager.imageWithName("tb_edit")), QColor(Qt::green));
    EXPECT_TRUE(manager.imageWithNameInBundle("other", false).isNull());
}

TEST_F(QVAmbianceTest, TheCurrentThemeIsTheUsersElseQuirelElseTheFirst)
{
    for (const char *name : {"Alpha", "Quirel", "Zinc"})
        makeTheme(QLatin1String(name));
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    struct Case
    {
        const char *stored; // nullptr: unset
        const char *current;
    };
    // "Quirel" is the choice only while nothing is stored. A stored name that matches no theme,
    // the empty one included, leads to the first of the list, "Alpha", and "zinc" finds "Zinc"
    // despite its case.
    const Case cases[] = {{nullptr, "Quirel"}, {"zinc", "Zinc"}, {"Gone", "Alpha"}, {"", "Alpha"}};
    for (const Case &c : cases) {
        // Removing the key and storing an empty string are different cases here: the first gives
        // "Quirel", the second "Alpha".
        if (c.stored)
            QVUserDefaults::setStringValueForKey(QLatin1String(c.stored), kNameKey);
        else
            QVUserDefaults::removeObjectForKey(kNameKey);
        manager.load();
        ASSERT_NE(manager.ambiance(), nullptr) << c.current;
        EXPECT_EQ(manager.ambiance()->ambianceName(), QLatin1String(c.current));
        EXPECT_EQ(manager.ambiance()->ambiancePath(),
                  QDir(bundle.path()).filePath(QStringLiteral("Ambiances/") + c.current));
    }
    // The stored name is left as the user wrote it.
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(kNameKey, "x"), QString());
}

TEST_F(QVAmbianceTest, ImagesComeFromTheThemeThenFromTheBundle)
{
    makeTheme("Quirel");
    writeImage("Ambiances/Quirel/tb_edit.png", Qt::red);
    writeImage("Ambiances/Quirel/HC_Sort.png", Qt::blue);
    writeImage("Ambiances/Quirel/i_plain.tiff.png", Qt::cyan);
    // A theme file that cannot be read as an image does not end the search: the yellow one in the
    // bundle answers instead.
    bundle.writeFile("Ambiances/Quirel/broken.png", "not an image");
    writeImage("tb_edit.png", Qt::green);
    writeImage("broken.png", Qt::yellow);
    writeImage("bundle_only.png", Qt::magenta);
    writeImage("i_kept.png", Qt::gray);
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    manager.load();

    // The extension asked for does not have to be the file's: "HC_Sort.tiff" is answered by
    // HC_Sort.png. Where theme and bundle both have a usable image, as for tb_edit, the theme's
    // red one wins over the green.
    const std::pair<const char *, QColor> cases[] = {
        {"tb_edit.png", Qt::red},  {"tb_edit", Qt::red},       {"HC_Sort.tiff", Qt::blue},
        {"HC_Sort", Qt::blue},     {"broken.png", Qt::yellow}, {"bundle_only", Qt::magenta},
        {"i_kept.tiff", Qt::gray}, {"missing", QColor()},      {"", QColor()},
    };
    for (const auto &[name, color] : cases) {
        // The uncached look-up goes first, before imageWithName has cached that name. The second
        // call also leaves "bundle_only" in the cache, which the last check of this test needs.
        EXPECT_EQ(colorOf(manager.uncachedImageWithName(QLatin1String(name))), color) << name;
        EXPECT_EQ(colorOf(manager.imageWithName(QLatin1String(name))), color) << name;
    }
    // False keeps the search out of the bundle. The grey image was cached above as "i_kept.tiff",
    // and that entry does not answer for "i_kept.png".
    EXPECT_TRUE(manager.imageWithNameInBundle("i_kept.png", false).isNull());
    // The cache is consulted first, whatever the flag.
    EXPECT_EQ(colorOf(manager.imageWithNameInBundle("bundle_only", false)), QColor(Qt::magenta));
}

TEST_F(QVAmbianceTest, TheCacheHoldsImagesUntilTheNextLoad)
{
    for (const char *name : {"Quirel", "Zinc"})
        makeTheme(QLatin1String(name));
    writeImage("Ambiances/Quirel/tb_edit.png", Qt::red);
    writeImage("Ambiances/Zinc/tb_edit.png", Qt::blue);
    writeImage("Ambiances/Quirel/fleeting.png", Qt::green);
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    manager.load();

    EXPECT_EQ(colorOf(manager.imageWithName("tb_edit.png")), QColor(Qt::red));
    // An uncached look-up leaves nothing behind.
    EXPECT_EQ(colorOf(manager.uncachedImageWithName("fleeting")), QColor(Qt::green));
    // With the file gone, a green answer could come only from a cache entry left by the uncached
    // look-up.
    QFile::remove(QDir(bundle.path()).filePath("Ambiances/Quirel/fleeting.png"));
    EXPECT_TRUE(manager.imageWithName("fleeting").isNull());

    // Storing another name has no effect by itself. The following load() both changes the theme
    // and drops the images cached from the old one.
    QVUserDefaults::setStringValueForKey("Zinc", kNameKey);
    EXPECT_EQ(colorOf(manager.imageWithName("tb_edit.png")), QColor(Qt::red)); // still cached
    manager.load();
    EXPECT_EQ(colorOf(manager.imageWithName("tb_edit.png")), QColor(Qt::blue));
}

TEST_F(QVAmbianceTest, DoubleResolutionFilesServeDenseScreens)
{
    makeTheme("Quirel");
    writeImage("Ambiances/Quirel/HC_Edit.png", Qt::red, 24);
    writeImage("Ambiances/Quirel/HC_Edit@2x.png", Qt::blue, 48);
    writeImage("single.png", Qt::green, 16);
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();

    struct Case
    {
        qreal screens;
        const char *name;
        QSize pixels;
        qreal ratio;
        QColor color;
    };
    // Any ratio above 1 in the table takes the @2x file when there is one: at 1.5 the image has 48
    // pixels at ratio 2.0, which is still 24 points. Without such a file, "single" keeps its 16
    // pixels at ratio 1.0.
    const Case cases[] = {
        {1.0, "HC_Edit.tiff", {24, 24}, 1.0, Qt::red},
        {2.0, "HC_Edit.tiff", {48, 48}, 2.0, Qt::blue},
        {1.5, "HC_Edit", {48, 48}, 2.0, Qt::blue},
        {2.0, "single", {16, 16}, 1.0, Qt::green},
    };
    for (const Case &c : cases) {
        // The ratio is set before load(), which empties the cache; otherwise "HC_Edit.tiff" at 2.0
        // would be answered by the image cached at 1.0.
        manager.setDevicePixelRatio(c.screens);
        manager.load();
        const QImage image = manager.imageWithName(QLatin1String(c.name));
        EXPECT_EQ(image.size(), c.pixels) << c.name << " at " << c.screens;
        EXPECT_EQ(image.devicePixelRatio(), c.ratio) << c.name << " at " << c.screens;
        EXPECT_EQ(colorOf(image), c.color) << c.name << " at " << c.screens;
    }

    // The icon carries both files whatever the manager's ratio, which is 2.0 after the last case:
    // a 24-point pixmap is red at 1.0 and blue at 2.0.
    const QIcon icon = manager.iconWithName("HC_Edit.tiff");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(24, 24), 1.0).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(24, 24), 2.0).toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(manager.iconWithName("missing").isNull());
}

TEST_F(QVAmbianceTest, ThemesCompareByNameThenOrigin)
{
    auto theme = [](const char *name, quint32 flags) {
        QVAmbiance ambiance;
        ambiance.setAmbianceName(QLatin1String(name));
        ambiance.setModelWorkingFlags(flags);
        return ambiance;
    };
    struct Case
    {
        QVAmbiance a, b;
        int byName, byNameAndOrigin;
    };
    // The origin counts only between equal names: 0x2000000 sorts after 0x1000000 for "Quirel",
    // but "zinc" with 0 still follows "Alpha" with 0x2000000. Results are exactly -1, 0 or 1.
    const Case cases[] = {
        {theme("alpha", 0x1000000), theme("Beta", 0x1000000), -1, -1},
        {theme("Quirel", 0x1000000), theme("quirel", 0x1000000), 0, 0},
        {theme("Quirel", 0x2000000), theme("quirel", 0x1000000), 0, 1},
        {theme("Quirel", 0x1000005), theme("quirel", 0x2000000), 0, -1},
        {theme("zinc", 0), theme("Alpha", 0x2000000), 1, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a.compareWithName(c.b), c.byName) << qPrintable(c.a.ambianceName());
        EXPECT_EQ(c.a.compareWithNameAndOrigin(c.b), c.byNameAndOrigin) << qPrintable(c.a.ambianceName());
    }
    // A theme with these flags gets no path from loadAmbiancePath().
    QVAmbiance personal = theme("Perso", 0x2000000);
    personal.loadAmbiancePath();
    EXPECT_TRUE(personal.ambiancePath().isEmpty());
}

// ---------------------------------------------------------------------------
// The program's own themes

TEST(QVAmbianceBundle, EveryThemeAnswersTheImagesTheWindowsAskFor)
{
    reloadProgramThemes();
    QVBuiltInAmbiances &themes = QVBuiltInAmbiances::sharedManager();
    ASSERT_TRUE(themes.ambiancesNames().contains("Quirel"));
    ASSERT_GE(themes.ambiances().size(), 2);
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    // Sizes are in points, so one table serves both ratios: a 24-point image has 24 pixels at 1.0
    // and 48 at 2.0.
    const std::pair<const char *, QSize> images[] = {
        {"HC_Sort.tiff", {24, 24}},
        {"HC_Sort_a.tiff", {24, 24}},
        {"HC_Search.tiff", {24, 24}},
        {"HC_Search_a.tiff", {24, 24}},
        {"HC_Edit.tiff", {24, 24}},
        {"HC_Edit_a.tiff", {24, 24}},
        {"HC_Select.tiff", {24, 24}},
        {"HC_Select_a.tiff", {24, 24}},
        {"tb_insertcolumn.png", {32, 32}},
        {"tb_edit.png", {32, 32}},
        {"Taches_Aspect.tiff", {32, 32}},
        {"i_style_list_plus.tiff", {16, 16}},
        {"i_style_list_plus_a.tiff", {16, 16}},
    };
    for (const QString &name : themes.ambiancesNames()) {
        QVUserDefaults::setStringValueForKey(name, QLatin1String(QVAmbianceManager::kAmbianceNameKey));
        for (qreal ratio : {1.0, 2.0}) {
            manager.setDevicePixelRatio(ratio);
            manager.load();
            // Makes sure the stored name was really taken up, since a fallback to another theme
            // would let the image checks pass for the wrong one.
            ASSERT_EQ(manager.ambiance()->ambianceName(), name);
            for (const auto &[image, points] : images) {
                const QImage found = manager.imageWithName(QLatin1String(image));
                ASSERT_FALSE(found.isNull()) << image << " in " << qPrintable(name);
                EXPECT_EQ(found.deviceIndependentSize().toSize(), points)
                    << image << " in " << qPrintable(name);
                // At 2.0 this fails for an image that has no @2x file, because the single one
                // comes back with ratio 1.0.
                EXPECT_EQ(found.devicePixelRatio(), ratio) << image << " in " << qPrintable(name);
            }
        }
    }
    reloadProgramThemes();
}

TEST(QVAmbianceBundle, TheCheckBoxImagesArePrintable)
{
    QVBundle::mainBundle().setResourcePath(QString());
    for (const char *name : {"check_cell_on", "check_cell_off"}) {
        const QImage image = QVImageCache::loadBundleImage(QLatin1String(name));
        ASSERT_FALSE(image.isNull()) << name;
        // Drawn into an 18-point square on paper: four times that in pixels.
        EXPECT_EQ(image.size(), QSize(72, 72)) << name;
        // The corner must let the paper through, while the centre, 72 / 2 = 36, must be opaque.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << name;
        EXPECT_EQ(image.pixelColor(36, 36).alpha(), 255) << name;
    }
}

} // namespace
