/*
 * Tests how styles compare, get their displayed names, archive and pass between the favourites,
 * the built-ins and a QVList. The plain tests build styles in memory with makeStyle and push them
 * through roundTrip, while those on the StyleStores fixture work on the shared favourites and
 * built-in managers. These managers live as long as the process, so a test that redirects the
 * favourites file or adds a built-in has to undo it before it ends. Storage failures are provoked
 * with a missing folder, damaged bytes or a full disk, and checked through both the file's bytes
 * and the pending user messages. The resource tests tie the built-in plist to its JSON source.
 */
#include "model/QVStyle.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVStorageProblems.h"
#include "support/FullDisk.h"
#include "support/TestPaths.h"
#include "tools/QVStylesSource.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

using A = QVStyleAttributes;

// With the default empty map the loop never calls setStyleAttribute, so the style keeps no
// dictionary at all rather than an empty one. Tests on missing attributes depend on that. The
// default identifier is a null QString, which leaves equality to the attributes.
QVStylePtr makeStyle(const QString &name, const QString &identifier = QString(),
                     const QVariantMap &attributes = {})
{
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(name);
    style->setStyleID(identifier);
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        style->setStyleAttribute(it.key(), it.value());
    return style;
}

// Attributes are stored as QVariant, so the colour value is wrapped here once. Components run from
// 0 to 1.
QVariant color(double r, double g, double b)
{
    return QVariant::fromValue(QVColorValue::rgb(r, g, b));
}

// Encodes the style as the root object and decodes it as a separate object, so a test can change
// one side without touching the other. The decoder checks the root against the class name given
// here.
QVStylePtr roundTrip(const QVStylePtr &style)
{
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(style));
    QVKeyedUnarchiver reader(data);
    return reader.decodeRootObjectOfClass<QVStyle>(QStringLiteral("QVStyle"));
}

// A file that cannot be opened and an empty file both give an empty array. Tests that compare
// bytes before and after a failure therefore first assert that the earlier bytes are not empty, or
// two missing files would count as a match.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test starts with no favourites, in the scratch favourites file.
class StyleStores : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so an empty path stops the test
    // before it works without a favourites file. Loading the built-ins again drops styles that an
    // earlier test added to them in memory.
    void SetUp() override
    {
        QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
        ASSERT_FALSE(favorites.filePath().isEmpty());
        favorites.setStyles({});
        QVBuiltInStyles::sharedManager().load();
    }
    void TearDown() override { QVPreferredStyles::sharedManager().setStyles({}); }
};

// Matching identifiers settle equality at once: two styles with X are equal though one is red and
// the other green. Otherwise the attributes decide, so X and Y with the same red are equal too.
// The names "A" and "B" play no part. Numbers compare by value across integer, real and boolean,
// but the number 1 is not the text "1".
TEST(Style, EqualityByIdentifierThenByAttributes)
{
    const QString bg(A::kBackgroundColor);
    struct Case
    {
        const char *what;
        QVStylePtr a, b;
        bool equal;
    } cases[] = {
        {"same identifier, other colours", makeStyle("A", "X", {{bg, color(1, 0, 0)}}),
         makeStyle("B", "X", {{bg, color(0, 1, 0)}}), true},
        {"other identifiers, same attributes", makeStyle("A", "X", {{bg, color(1, 0, 0)}}),
         makeStyle("B", "Y", {{bg, color(1, 0, 0)}}), true},
        {"no identifiers, other colours", makeStyle("A", {}, {{bg, color(1, 0, 0)}}),
         makeStyle("A", {}, {{bg, color(0, 1, 0)}}), false},
        {"a grey and the same RGB colour",
         makeStyle("A", {}, {{bg, QVariant::fromValue(QVColorValue::grey(1))}}),
         makeStyle("A", {}, {{bg, color(1, 1, 1)}}), true},
        {"an integer and a real of the same value",
         makeStyle("A", {}, {{QString(A::kTotalLineThickness), qint64(2)}}),
         makeStyle("A", {}, {{QString(A::kTotalLineThickness), 2.0}}), true},
        {"a boolean and the number 1", makeStyle("A", {}, {{QString(A::kBackground), true}}),
         makeStyle("A", {}, {{QString(A::kBackground), qint64(1)}}), true},
        {"a number and a text", makeStyle("A", {}, {{QString(A::kBackImageName), qint64(1)}}),
         makeStyle("A", {}, {{QString(A::kBackImageName), QStringLiteral("1")}}), false},
        {"one key more", makeStyle("A", {}, {{bg, color(1, 0, 0)}}),
         makeStyle("A", {}, {{bg, color(1, 0, 0)}, {QString(A::kText), true}}), false},
        {"no dictionary and an empty one", makeStyle("A"), makeStyle("A", {}, {}), true},
        {"fonts of other sizes",
         makeStyle("A", {}, {{QString(A::kTextFont), QVariant::fromValue(QVFontValue{"Helvetica", 12, 0})}}),
         makeStyle("A", {}, {{QString(A::kTextFont), QVariant::fromValue(QVFontValue{"Helvetica", 13, 0})}}),
         false},
    };
    for (const Case &c : cases) {
        // Both directions are tried, because a comparison that walks the keys of only one side
        // would miss the extra key in "one key more" when called from the smaller style.
        EXPECT_EQ(c.a->isEqualToStyle(*c.b), c.equal) << c.what;
        EXPECT_EQ(c.b->isEqualToStyle(*c.a), c.equal) << c.what;
    }
}

// A run of digits counts as one number: in "a9b" and "a10a" 9 against 10 decides before the last
// letters are reached. Since "Style 02" and "Style 2" give 0, as do "ABC" and "abc", a result of 0
// does not mean that the two texts are identical.
TEST(Style, NamesCompareWithoutCaseAndNumbersByValue)
{
    struct Case
    {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"Style 2", "Style 10", -1}, {"style 10", "Style 9", 1},
        {"ABC", "abc", 0},           {"Style 02", "Style 2", 0},
        {"Style", "Style 1", -1},    {"a9b", "a10a", -1},
        {"Zèbre", "zèbre", 0},       {"", "a", -1},
    };
    for (const Case &c : cases) {
        // The result must be exactly -1, 0 or 1, not just have the right sign, since the swapped
        // call below is checked against the negated value.
        EXPECT_EQ(QVStyle::compareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " / " << c.b;
        EXPECT_EQ(QVStyle::compareNames(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected)
            << c.b << " / " << c.a;
    }
}

// The key for a name loses its accents and gets a capital at the start of each word and small
// letters after it. The displayed name comes from that key: "Forêt" gives "Forest" in English and
// "Wald" in German, while "mon décor" comes out as the bare key "Mon Decor".
TEST(Style, DisplayedNamesAreFoldedCapitalizedAndTranslated)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
    EXPECT_EQ(QVStyle::nameKeyForName(QStringLiteral("océan PROFOND")), QStringLiteral("Ocean Profond"));
    EXPECT_EQ(makeStyle(QStringLiteral("Océan"))->localizedStyleName(), QStringLiteral("Ocean"));
    EXPECT_EQ(makeStyle(QStringLiteral("Forêt"))->localizedStyleName(), QStringLiteral("Forest"));
    EXPECT_EQ(makeStyle(QStringLiteral("mon décor"))->localizedStyleName(), QStringLiteral("Mon Decor"));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("German"));
    EXPECT_EQ(makeStyle(QStringLiteral("Forêt"))->localizedStyleName(), QStringLiteral("Wald"));
    // The main bundle is shared by the whole process, so the forced language is cleared here;
    // otherwise later tests would go on in German.
    QVBundle::mainBundle().setLanguageFolder(QString());
}

// A fresh style has a null identifier and no attribute dictionary, so code that reads
// styleAttributes() has to check it before dereferencing. The default name is held as the French
// text, not as a translation.
TEST(Style, ANewStyleIsUntitled)
{
    QVStyle style;
    EXPECT_EQ(style.styleName(), QStringLiteral("Décor sans titre"));
    EXPECT_TRUE(style.styleID().isNull());
    EXPECT_FALSE(style.styleAttributes());
    EXPECT_EQ(style.styleFlags(), 0u);
    // Two calls in direct succession must already differ, so an identifier made from a coarse
    // clock alone would not do.
    EXPECT_NE(QVStyle::uniqueID(), QVStyle::uniqueID());
}

TEST(Style, ArchiveRoundTripKeepsEveryField)
{
    QVStylePtr style = makeStyle(QStringLiteral("Décor 1"), QStringLiteral("ID-1"),
                                 {{QString(A::kBackgroundColor), color(0.2, 0.4, 0.6)},
                                  {QString(A::kTextFont), QVariant::fromValue(QVFontValue{"Georgia", 14, 0})},
                                  {QString(A::kAlternateBackgroundFrequence), qint64(3)},
                                  {QString(A::kBackImageAlpha), 42.5},
                                  {QString(A::kColumnHeaderText), true}});
    style->setStyleFlags(7);
    // Origin and customised mark share one word of flags. origin() must still give FavoriteOrigin
    // with kCustomised set, so it has to mask the other bits away.
    style->setStyleWorkingFlags(QVStyle::kOriginFavorite | QVStyle::kCustomised);
    const QVStylePtr read = roundTrip(style);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->styleName(), style->styleName());
    EXPECT_EQ(read->styleID(), style->styleID());
    EXPECT_EQ(read->styleFlags(), 7u);
    // The number is written out instead of being built from the constants, because it is what goes
    // into the archive: renumbering the constants would change the meaning of files already
    // written, and fails here.
    EXPECT_EQ(read->styleWorkingFlags(), 0x12000000u);
    EXPECT_EQ(read->origin(), quint32(QVStyle::FavoriteOrigin));
    // Both styles carry ID-1, which alone would make them equal. With the identifiers cleared, the
    // comparison has to go through all five attributes.
    read->setStyleID(QString());
    style->setStyleID(QString());
    EXPECT_TRUE(read->isEqualToStyle(*style));
    // A style without attributes stays without a dictionary.
    EXPECT_FALSE(roundTrip(makeStyle(QStringLiteral("Nu")))->styleAttributes());
}

// The image bytes go into the archive only when the kind is 3. For the other kinds tried they are
// left out, while the image name is written in each case, so the name alone has to be enough to
// find those images again.
TEST(Style, OnlyAStyleWithItsOwnImageArchivesTheImage)
{
    for (qint64 kind : {0, 1, 2, 3, 4}) {
        QVStylePtr style = makeStyle(QStringLiteral("Image"), QStringLiteral("I"),
                                     {{QString(A::kBackImage), kind},
                                      {QString(A::kBackImageName), QStringLiteral("fond.png")},
                                      {QString(A::kBackImageImage), QByteArray("\x89PNG...", 7)}});
        const QVStylePtr read = roundTrip(style);
        // Comparing with kind == 3 makes one line check both sides: present for 3, absent for 0,
        // 1, 2 and 4.
        EXPECT_EQ(read->styleAttributes()->contains(QString(A::kBackImageImage)), kind == 3) << kind;
        EXPECT_TRUE(read->styleAttributes()->contains(QString(A::kBackImageName))) << kind;
        // The style in memory keeps its image.
        EXPECT_TRUE(style->styleAttributes()->contains(QString(A::kBackImageImage)));
    }
}

// After a round trip the single grid colour and thickness are each replaced by a vertical and a
// horizontal value: a thickness of 3 becomes 3 and 3. The single keys are gone from the result, so
// code that uses a style read from an archive has to look at the four separate keys.
TEST(Style, ReadingSplitsTheOlderGridKeys)
{
    QVStylePtr style = makeStyle(
        QStringLiteral("Ancien"), {},
        {{QString(A::kGridLineColor), color(0.5, 0.5, 0.5)}, {QString(A::kGridLineThickness), qint64(3)}});
    const QVStylePtr read = roundTrip(style);
    const QVariantMap &attributes = *read->styleAttributes();
    EXPECT_FALSE(attributes.contains(QString(A::kGridLineColor)));
    EXPECT_FALSE(attributes.contains(QString(A::kGridLineThickness)));
    for (QLatin1StringView key : {A::kGridVerticalLineColor, A::kGridHorizontalLineColor})
        EXPECT_TRUE(A::valuesEqual(attributes.value(QString(key)), color(0.5, 0.5, 0.5))) << key.data();
    for (QLatin1StringView key : {A::kGridVerticalLineThickness, A::kGridHorizontalLineThickness})
        EXPECT_EQ(attributes.value(QString(key)).toLongLong(), 3) << key.data();
}

// The three inputs fail at different depths: a well-formed archive whose list holds a text, bytes
// that are no archive, and no bytes at all. They all give an empty array, so that result alone
// does not tell a caller which of them happened.
TEST(Style, ArchivesOfTheWrongShapeAreRefusedWithoutACrash)
{
    // A dictionary of attributes holding a string in place of the style.
    const QByteArray data =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{QStringLiteral("x")}));
    EXPECT_TRUE(QVBuiltInStyles::stylesFromArchive(data).empty());
    EXPECT_TRUE(QVBuiltInStyles::stylesFromArchive(QByteArray("not an archive")).empty());
    EXPECT_TRUE(QVBuiltInStyles::stylesFromArchive(QByteArray()).empty());
}

TEST_F(StyleStores, AddingReplacesInPlaceOrInsertsInNameOrder)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    // setStyles keeps the order given; a replacement keeps its place.
    store.setStyles({makeStyle("Style 10", "10"), makeStyle("Style 1", "1")});
    // The name alone decides what is replaced: identifier "10" gives way to "new". The style stays
    // in first place even though name order would put "Style 1" ahead of it.
    store.addStyle(makeStyle("Style 10", "new"));
    EXPECT_EQ(store.stylesNames(), QStringList({"Style 10", "Style 1"}));
    EXPECT_EQ(store.styleWithName("Style 10")->styleID(), QStringLiteral("new"));
    // A new name is sorted in, numbers by value.
    store.addStyle(makeStyle("Style 2", "2"));
    store.addStyle(makeStyle("alpha", "a"));
    // Adding a new name orders the whole array, not just the newcomer. "Style 1" stood behind
    // "Style 10" before and now stands ahead of it, which one insertion into the given order could
    // not bring about.
    EXPECT_EQ(store.stylesNames(), QStringList({"alpha", "Style 1", "Style 2", "Style 10"}));
}

// The same call treats a null identifier in two ways. In the favourites it finds nothing even when
// the name exists; in a QVList it means that the name is enough. Code moved from one to the other
// has to keep this in mind.
TEST_F(StyleStores, ANullIdentifierMatchesNothingInTheStoresButTheNameInTheList)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    store.addStyle(makeStyle("Bleu", "B"));
    EXPECT_FALSE(store.styleWithNameInStyleID("Bleu", QString()));
    EXPECT_TRUE(store.styleWithNameInStyleID("Bleu", "B"));
    // Lookup respects case, unlike compareNames, which takes "bleu" and "Bleu" as the same.
    EXPECT_FALSE(store.styleWithNameInStyleID("bleu", "B"));
    QVList list;
    list.addStyle(makeStyle("Bleu", "B"));
    EXPECT_TRUE(list.styleWithNameInStyleID("Bleu", QString()));
    EXPECT_FALSE(list.styleWithNameInStyleID("Bleu", "C"));
}

TEST_F(StyleStores, FavouritesAreWrittenAfterEveryChangeAndReadBack)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    int posted = 0;
    const QVObserverToken token =
        QVNotificationCenter::defaultCenter().addObserver(QString(QVPreferredStyles::kDidChangeNotification),
                                                          &store, [&](const QVNotification &) { ++posted; });
    store.addStyle(makeStyle("Vert", "V", {{QString(A::kBackgroundColor), color(0, 1, 0)}}));
    store.addStyle(makeStyle("Rouge", "R"));
    store.removeStyleWithNameInStyleID("Rouge", "R");
    // Two additions and one removal give three notifications. The count is read without running an
    // event loop, so the store must deliver each notification before the changing call returns.
    EXPECT_EQ(posted, 3);
    // Decoding the file directly, past the store, shows that the changes reached the disk and are
    // not just held in memory. The load further down then checks the store's own way of reading
    // it.
    const QVStyleArray read = QVBuiltInStyles::stylesFromArchive(readFile(store.filePath()));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->styleName(), QStringLiteral("Vert"));
    EXPECT_TRUE(read[0]->isEqualToStyle(*store.styles()[0]));
    store.load();
    EXPECT_EQ(store.stylesNames(), QStringList({"Vert"}));
    EXPECT_TRUE(QFileInfo(store.filePath()).fileName() == QStringLiteral("QVStyles.plist"));
}

TEST_F(StyleStores, AFailedSaveKeepsTheOldFile)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    store.addStyle(makeStyle("Gardé", "G"));
    const QByteArray before = readFile(store.filePath());
    ASSERT_FALSE(before.isEmpty());

    // A value that has no archived form: archiving fails, the file stays.
    store.addStyle(makeStyle("Cassé", "C", {{QString(A::kBackground), QVariant(QPoint(1, 2))}}));
    // The style that cannot be archived is kept in the store, but the failed write must not touch
    // a byte of the file.
    EXPECT_EQ(readFile(store.filePath()), before);
    // One such style blocks the saving of the whole store, so save() goes on failing until the
    // style is removed below.
    EXPECT_FALSE(store.save());
    store.removeStyleWithName("Cassé");
    EXPECT_TRUE(store.save());

    // A folder that cannot be written: the old file elsewhere is untouched,
    // and no partial file is left behind.
    QTemporaryDir dir;
    // The folder "missing" is not created by the test, and save() must not create it either: it
    // reports failure and leaves no file at the path.
    const QString path = dir.filePath(QStringLiteral("missing/QVStyles.plist"));
    const QString saved = store.filePath();
    store.setFilePath(path);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(QFile::exists(path));
    // An empty path counts as having no favourites file, and save() answers false for it as well.
    store.setFilePath(QString());
    EXPECT_FALSE(store.save());
    store.setFilePath(saved);
    // The save after "Cassé" was removed has rewritten this file, so equal bytes also require that
    // archiving the same styles twice gives the same result.
    EXPECT_EQ(readFile(saved), before);
}

TEST_F(StyleStores, ReplacingTheFileLeavesNoTemporaryBehind)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    // Three additions replace the same file in turn. The folder must then hold that one name, and
    // loading it must give three styles, which shows that the last replacement was complete.
    for (int i = 0; i < 3; ++i)
        store.addStyle(makeStyle(QStringLiteral("S%1").arg(i), QString::number(i)));
    const QDir folder = QFileInfo(store.filePath()).dir();
    EXPECT_EQ(folder.entryList({QStringLiteral("QVStyles*")}, QDir::Files), QStringList({"QVStyles.plist"}));
    store.load();
    EXPECT_EQ(store.styles().size(), 3u);
}

// A damaged favourites file is moved aside as soon as it is read, and the
// user told once; an empty one is simply empty.
TEST_F(StyleStores, UnreadableFavouritesLeaveTheStoreEmpty)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    QTemporaryDir dir;
    const QString saved = store.filePath();
    const QString path = dir.filePath(QStringLiteral("QVStyles.plist"));
    // The list of 500 below repeats this one variant, so each entry is the same style object. The
    // archive is well-formed, yet it has to be treated as damaged.
    const QVariant style = qvVariantFromObject(makeStyle("Seul", "S"));
    const struct
    {
        const char *what;
        QByteArray contents;
        bool damaged;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"garbage", QByteArray("garbage"), true},
        {"a broken header", QByteArray("bplist00\xff\xff", 10), true},
        {"one style named many times",
         QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList(500, style))), true},
    };
    for (const auto &c : cases) {
        // Problems already reported are forgotten, so the number of messages below belongs to this
        // case alone.
        QVStorageProblems::sharedManager().reset();
        // Clears the file set aside by the previous case; otherwise its contents could be mistaken
        // for those of the current one.
        QFile::remove(path + QStringLiteral(" (old)"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        // Closing flushes the bytes to disk, which must happen before the store reads the path.
        file.close();
        store.setFilePath(path);
        store.load();
        EXPECT_TRUE(store.styles().empty()) << c.what;
        EXPECT_FALSE(store.defaultStyle()) << c.what;
        const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
        EXPECT_EQ(told.size(), c.damaged ? 1 : 0) << c.what;
        // A damaged file has left its path, which frees the name for the next save. The empty file
        // stays where it is.
        EXPECT_EQ(QFile::exists(path), !c.damaged) << c.what;
        if (c.damaged) {
            // The file set aside must hold the original bytes unchanged, so that the user loses
            // nothing that might still be recovered.
            EXPECT_EQ(readFile(path + QStringLiteral(" (old)")), c.contents) << c.what;
            // value(0) gives an empty string when there is no message, so a missing message shows
            // up as a failed check instead of an index out of range.
            EXPECT_TRUE(told.value(0).contains(QStringLiteral("QVStyles.plist (old)"))) << c.what;
        }
    }
    // The next change writes a new file beside the one set aside.
    store.addStyle(makeStyle("Nouveau", "N"));
    EXPECT_TRUE(QFile::exists(path));
    // The redirected path lies in a temporary folder that is deleted with dir, so the store goes
    // back to its own file first. The load replaces the styles left over from the cases.
    store.setFilePath(saved);
    store.load();
}

// A folder that takes no file: the user hears of it once, the styles stay
// for the run; a write stopped half way leaves nothing once the next is done.
TEST_F(StyleStores, AFolderThatCannotBeWrittenIsToldOnceAndLeftoversGo)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    const QString saved = store.filePath();
    QTemporaryDir dir;
    // Without the reset, a problem reported by an earlier test could count as already told and
    // keep the expected message from appearing.
    QVStorageProblems::sharedManager().reset();
    store.setFilePath(dir.filePath(QStringLiteral("missing/QVStyles.plist")));
    store.addStyle(makeStyle("Un", "1"));
    store.addStyle(makeStyle("Deux", "2"));
    // Both additions failed to save, yet both styles are in memory and in name order. The two
    // failures must give a single message, which names the folder.
    EXPECT_EQ(store.stylesNames(), QStringList({"Deux", "Un"}));
    const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(dir.filePath(QStringLiteral("missing")))) << qPrintable(told[0]);

    // A favourites folder that cannot be made whole (a full disk takes no
    // file of it): told too.
    const QString favorites = QFileInfo(saved).absolutePath();
    QDir(favorites).removeRecursively();
    // With an empty path the store has to find its favourites folder again while loading. On the
    // full disk this fails, so the path must still be empty afterwards.
    store.setFilePath(QString());
    onAFullDisk([&] { store.load(); });
    EXPECT_TRUE(store.filePath().isEmpty());
    const QStringList toldAgain = QVStorageProblems::sharedManager().takePendingMessages();
    ASSERT_EQ(toldAgain.size(), 1);
    EXPECT_TRUE(toldAgain[0].contains(favorites)) << qPrintable(toldAgain[0]);
    // Once there is room again the folder must resolve to the same place as before, because the
    // saved path lies inside it and is handed back to the store at the end.
    ASSERT_EQ(QVFileManager::sharedManager().favoritesFolderPath(QVFileManager::NoAccessCheck), favorites);

    const QString path = dir.filePath(QStringLiteral("QVStyles.plist"));
    store.setFilePath(path);
    // The template follows the pattern by which a save recognises its own unfinished files: a dot,
    // the target's name, ".qv-" and a random ending. If that pattern changes in the saving code,
    // this name has to change with it.
    QTemporaryFile stopped(dir.filePath(QStringLiteral(".QVStyles.plist.qv-XXXXXX")));
    // Without this Qt would delete the file itself, and its absence would say nothing about the
    // save.
    stopped.setAutoRemove(false);
    ASSERT_TRUE(stopped.open());
    const QString leftover = stopped.fileName(); // named on disk from here on
    stopped.close();
    ASSERT_TRUE(QFile::exists(leftover));
    // One successful save to the same target has to clear the leftover, with no separate clean-up
    // call.
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(QFile::exists(leftover)) << qPrintable(leftover);
    store.setFilePath(saved);
}

TEST_F(StyleStores, BuiltInsComeFromTheResourceAndAreNeverWritten)
{
    QVBuiltInStyles &builtIns = QVBuiltInStyles::sharedManager();
    ASSERT_GE(builtIns.styles().size(), 5u);
    for (const QVStylePtr &style : builtIns.styles()) {
        EXPECT_FALSE(style->styleID().isEmpty()) << style->styleName().toStdString();
        EXPECT_EQ(style->origin(), quint32(QVStyle::BuiltInOrigin));
        // Asserted because the loop below dereferences the dictionary. Each key in it must be one
        // whose kind the program knows, so a misspelt key in the resource is caught here.
        ASSERT_TRUE(style->styleAttributes());
        for (const QString &key : style->styleAttributes()->keys())
            EXPECT_NE(A::kindOfKey(key), A::Kind::Unknown) << key.toStdString();
    }
    // For the built-ins false is the regular answer, not a sign of a disk problem: they are not
    // written back.
    EXPECT_FALSE(builtIns.save());
    // Saving into the built-ins stays in memory.
    const QString path =
        QVBundle::mainBundle().pathForResourceOfType(QStringLiteral("QVStyle"), QStringLiteral("plist"));
    const QByteArray before = readFile(path);
    builtIns.addStyle(makeStyle("Essai", "E"));
    EXPECT_TRUE(builtIns.styleWithNameInStyleID("Essai", "E"));
    EXPECT_EQ(readFile(path), before);
    // Loading again replaces what is in memory with the resource, which drops "Essai" and also
    // leaves the shared manager as later tests expect it.
    builtIns.load();
    EXPECT_FALSE(builtIns.styleWithName("Essai"));
}

TEST(BuiltInStylesResource, IsWhatTheToolMakesFromTheSource)
{
    QString error;
    const QVStyleArray fromSource = QVStylesSource::stylesFromSource(
        readFile(quirelSourceRoot(QStringLiteral("/resources/../tools/styles.json"))), &error);
    ASSERT_FALSE(fromSource.empty()) << error.toStdString();
    const QByteArray resource = readFile(quirelSourceRoot(QStringLiteral("/resources/QVStyle.plist")));
    // The comparison is byte for byte, so the tool's output must not depend on the time, on random
    // identifiers or on hash order. After a change to the source, the resource has to be made
    // again with the command in the message.
    EXPECT_EQ(QVStylesSource::archiveOfStyles(fromSource), resource)
        << "resources/QVStyle.plist is stale: run make_styles tools/styles.json resources/QVStyle.plist";
    const QVStyleArray committed = QVBuiltInStyles::stylesFromArchive(resource);
    ASSERT_EQ(committed.size(), fromSource.size());
    for (size_t i = 0; i < committed.size(); ++i) {
        EXPECT_EQ(committed[i]->styleName(), fromSource[i]->styleName());
        // With matching identifiers the comparison would end at once. Clearing one side is enough,
        // because an empty identifier cannot match the one the source requires, and the attributes
        // are then compared.
        committed[i]->setStyleID(QString());
        EXPECT_TRUE(committed[i]->isEqualToStyle(*fromSource[i]));
    }
}

// One slip refuses the whole source: with two styles named "A", not even the first comes back.
// Types are strict, so the number 1 is refused for the boolean "Background" although style
// equality treats true and 1 as the same. Each refusal must also give an error text.
TEST(BuiltInStylesResource, TheSourceRefusesSlips)
{
    struct Case
    {
        const char *what;
        const char *json;
    } cases[] = {
        {"not JSON", "{"},
        {"no styles", R"({"styles": []})"},
        {"unknown key",
         R"({"styles": [{"name": "A", "id": "1", "attributes": {"BackgroundColour": "#FFFFFF"}}]})"},
        {"bad colour",
         R"({"styles": [{"name": "A", "id": "1", "attributes": {"BackgroundColor": "#FFF"}}]})"},
        {"boolean as number", R"({"styles": [{"name": "A", "id": "1", "attributes": {"Background": 1}}]})"},
        {"fractional integer",
         R"({"styles": [{"name": "A", "id": "1", "attributes": {"TotalLineThickness": 1.5}}]})"},
        {"font without size",
         R"({"styles": [{"name": "A", "id": "1", "attributes": {"TextFont": {"name": "X"}}}]})"},
        {"no identifier", R"({"styles": [{"name": "A", "attributes": {}}]})"},
        {"same name twice", R"({"styles": [{"name": "A", "id": "1"}, {"name": "A", "id": "2"}]})"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(QVStylesSource::stylesFromSource(QByteArray(c.json), &error).empty()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    QString error;
    const QVStyleArray styles = QVStylesSource::stylesFromSource(
        R"({"styles": [{"name": "A", "id": "1", "attributes": {"ColumnHeaderRelief": 65537,
            "ColumnAlternativeContentBackgroundColor_2": "#10203080", "BackImageAlpha": 50}}]})",
        &error);
    ASSERT_EQ(styles.size(), 1u) << error.toStdString();
    // The short names in the source become full stored keys, written out here to pin their
    // spelling. The prefix is not uniform: this key starts with g and the next with k. The value
    // 65537 is 0x10001 and must survive whole, not cut to 16 bits.
    EXPECT_EQ(
        styles[0]->styleAttribute(QStringLiteral("gQVListPatternAttributeColumnHeaderRelief")).toLongLong(),
        0x10001);
    const auto alternative = A::colorOf(styles[0]->styleAttribute(
        QStringLiteral("kQVListPatternAttributeColumnAlternativeContentBackgroundColor_2")));
    ASSERT_TRUE(alternative);
    // The last two digits of "#10203080" are the opacity: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(alternative->alpha, 128 / 255.0, 1e-9);
    // The source gives 50 without a fraction, but this key holds a real, so the value must be
    // converted on the way in.
    EXPECT_EQ(styles[0]->styleAttribute(QString(A::kBackImageAlpha)).metaType().id(), QMetaType::Double);
}

TEST_F(StyleStores, TheDefaultStyleIsTheFirstFavouriteElseTheFirstBuiltIn)
{
    // Without favourites this is the built-in object itself, not a copy, as the pointer comparison
    // shows. One favourite is enough to take precedence.
    const QVStylePtr builtIn = QVStyle::defaultStyle();
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn, QVBuiltInStyles::sharedManager().styles().front());
    EXPECT_EQ(builtIn->styleWorkingFlags(), QVStyle::kOriginBuiltIn);
    QVPreferredStyles::sharedManager().addStyle(makeStyle("Mien", "M"));
    EXPECT_EQ(QVStyle::defaultStyle()->styleName(), QStringLiteral("Mien"));
    QVList list;
    EXPECT_EQ(list.currentStyle()->styleName(), QStringLiteral("Mien"));
    // The list works on its own copy of the default style, so editing the current style does not
    // change the favourite behind it.
    EXPECT_NE(list.currentStyle(), QVPreferredStyles::sharedManager().styles().front());
}

TEST_F(StyleStores, AFavouriteIsCarriedWhileTheCurrentStyleOrATaskUsesIt)
{
    QVPreferredStyles::sharedManager().addStyle(makeStyle("Fav", "F"));
    QVList list;
    // The list starts without styles of its own, so whatever turns up later was brought in by the
    // calls below.
    list.setStyles({});
    list.setCurrentStyle(makeStyle("Local", "L"));
    // Making a style current does not by itself add it to the document; a local style stays out.
    // Only the favourite set next is carried along.
    EXPECT_TRUE(list.styles().empty());

    list.setCurrentStyle(QVPreferredStyles::sharedManager().styleWithName("Fav"));
    EXPECT_TRUE(list.styleWithNameInStyleID("Fav", "F"));
    EXPECT_TRUE(list.stylesNames().isEmpty()); // favourites are not listed as the document's own
    list.setCurrentStyle(makeStyle("Local", "L"));
    // The carried favourite goes as soon as nothing uses it any more, so the document does not
    // collect each favourite that was tried once.
    EXPECT_FALSE(list.styleWithName("Fav"));

    // A task that applies the favourite keeps it in the document.
    list.setCurrentStyle(QVPreferredStyles::sharedManager().styleWithName("Fav"));
    // StyleFlag makes the task include the style. From then on the task counts as a user of "Fav",
    // and switching the current style away no longer removes it.
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("Avec Fav"), QVTask::StyleFlag);
    list.setCurrentStyle(makeStyle("Local", "L"));
    EXPECT_TRUE(list.styleWithName("Fav"));
}

TEST_F(StyleStores, SavingTheCurrentStyle)
{
    QVList list;
    list.setStyles({});
    list.setCurrentStyle(makeStyle("Courant", "C", {{QString(A::kBackgroundColor), color(1, 0, 0)}}));
    // Kept so that the test can show that saving stores a separate copy and leaves the current
    // style object in place.
    const QVStylePtr current = list.currentStyle();

    // Into the document: a new identifier, then the same one on re-saving.
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Doc"), 0);
    ASSERT_TRUE(list.styleWithName("Doc"));
    const QString documentID = list.styleWithName("Doc")->styleID();
    // The saved copy gets an identifier of its own. If it kept "C", it would stay equal to the
    // current style whatever was edited later, since matching identifiers settle equality.
    EXPECT_NE(documentID, QStringLiteral("C"));
    EXPECT_EQ(list.styleWithName("Doc")->origin(), quint32(QVStyle::ListOrigin));
    EXPECT_NE(list.styleWithName("Doc"), current);
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Doc"), 0);
    EXPECT_EQ(list.styleWithName("Doc")->styleID(), documentID);
    EXPECT_EQ(list.currentStyle(), current);

    // As a favourite under the name of a document style: the document's
    // style is left as it was.
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Doc"), QVStyle::kSaveToFavorites);
    const QVStylePtr favorite = QVPreferredStyles::sharedManager().styleWithName("Doc");
    ASSERT_TRUE(favorite);
    EXPECT_EQ(favorite->origin(), quint32(QVStyle::FavoriteOrigin));
    EXPECT_EQ(list.styleWithName("Doc")->styleID(), documentID);
    EXPECT_EQ(list.styleWithName("Doc")->origin(), quint32(QVStyle::ListOrigin));

    // A new favourite name goes to the document too; re-saving keeps the identifier.
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Fav"), QVStyle::kSaveToFavorites);
    const QString favoriteID = QVPreferredStyles::sharedManager().styleWithName("Fav")->styleID();
    EXPECT_TRUE(list.styleWithNameInStyleID("Fav", favoriteID));
    // The colour changes from red to blue between the two saves, so the second one stores other
    // contents under the same name. The identifier must not change, or references made by
    // identifier would be lost.
    list.setCurrentStyleAttribute(QString(A::kBackgroundColor), color(0, 0, 1));
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Fav"), QVStyle::kSaveToFavorites);
    EXPECT_EQ(QVPreferredStyles::sharedManager().styleWithName("Fav")->styleID(), favoriteID);
    // "Doc" and "Fav" make two: saving "Fav" again replaced it instead of adding a third.
    EXPECT_EQ(QVPreferredStyles::sharedManager().styles().size(), 2u);

    // Into the built-ins: memory only, working flags 0.
    list.saveCurrentStyleWithNameInFlags(QStringLiteral("Usine"), QVStyle::kSaveToBuiltIns);
    // A style saved this way has working flags 0, unlike those read from the resource, which carry
    // kOriginBuiltIn. It also stays out of the document.
    EXPECT_EQ(QVBuiltInStyles::sharedManager().styleWithName("Usine")->styleWorkingFlags(), 0u);
    EXPECT_FALSE(list.styleWithName("Usine"));
    QVBuiltInStyles::sharedManager().load();
}

TEST_F(StyleStores, AllStylesMergesTheFavourites)
{
    const QVariantMap red{{QString(A::kBackgroundColor), color(1, 0, 0)}};
    const QVariantMap blue{{QString(A::kBackgroundColor), color(0, 0, 1)}};
    // The favourites and the list use different identifiers throughout, so whether two styles of
    // one name are the same is decided by their attributes.
    QVPreferredStyles::sharedManager().setStyles(
        {makeStyle("Commun", "f1", red), makeStyle("Modifié", "f2", red), makeStyle("Seul", "f3", red)});
    QVList list;
    list.setStyles(
        {makeStyle("Commun", "l1", red), makeStyle("Local", "l2", blue), makeStyle("Modifié", "l3", blue)});
    const QVStyleArray all = list.allStyles();
    // "Commun" is red on both sides and appears once, as the favourite f1. "Modifié" is blue in
    // the list and red in the favourites, so both appear, the list's version first and marked as
    // customised. "Local" and "Seul" exist on one side only and are simply taken over, which makes
    // five entries in name order.
    ASSERT_EQ(QVStyleStore::namesOf(all), QStringList({"Commun", "Local", "Modifié", "Modifié", "Seul"}));
    EXPECT_EQ(all[0]->styleID(), QStringLiteral("f1"));
    EXPECT_EQ(all[0]->styleWorkingFlags(), QVStyle::kOriginFavorite);
    EXPECT_EQ(all[1]->styleID(), QStringLiteral("l2"));
    EXPECT_EQ(all[2]->styleID(), QStringLiteral("l3"));
    EXPECT_EQ(all[2]->styleWorkingFlags(), QVStyle::kOriginFavorite | QVStyle::kCustomised);
    EXPECT_EQ(all[3]->styleID(), QStringLiteral("f2"));
    // The customised mark is set on a copy made for the merged array. Marking the list's own style
    // would change the document merely by asking for all styles.
    EXPECT_EQ(list.styleWithName("Modifié")->styleWorkingFlags(), 0u); // the list's own is untouched
}

// A disk that fills up while the favourites are written: the file of the
// favourites stays as it was, the user hears of the full disk once, and
// the style stays for the run.
TEST_F(StyleStores, AFullDiskKeepsTheFavouritesFileWhole)
{
    QVPreferredStyles &store = QVPreferredStyles::sharedManager();
    const QString saved = store.filePath();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QVStyles.plist"));
    store.setFilePath(path);
    store.addStyle(makeStyle("Un", "1"));
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());
    // Reset after the first, successful save, so that the one message expected below can only come
    // from the full disk.
    QVStorageProblems::sharedManager().reset();
    {
        // Half the size of the old file cannot hold the new one, which has one style more, so the
        // write runs out of space part of the way through. The limit ends with this block, before
        // the checks and the restoring load.
        const SpaceLeft space(before.size() / 2);
        store.addStyle(makeStyle("Deux", "2"));
    }
    EXPECT_EQ(readFile(path), before);
    // Hidden files are listed as well, because a save writes to a name starting with a dot and a
    // leftover would not show otherwise.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QVStyles.plist"});
    EXPECT_EQ(store.stylesNames(), QStringList({"Deux", "Un"}));
    const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QVSaveFile::noSpaceReason())) << qPrintable(told[0]);
    store.setFilePath(saved);
    store.load();
}

} // namespace
