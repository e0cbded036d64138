// The favourite and built-in stores of label and record-sheet designs,
// on files in temporary folders.
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "platform/QVStorageProblems.h"
#include "tests/formula/FormulaDocumentHelpers.h"
#include "tests/model/QVDesignFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace QVDesignFixtures;

// A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
// Tests that must tell them apart ask QFile::exists().
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so nothing of a longer earlier file stays behind. A failed open or a short
// write gives false.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Points the shared favourites store at an empty temporary folder for one test and puts it back
// afterwards. The path it had before stays in mFavoritesPath, both for restoring and for the test
// that checks where favourites normally live.
template <typename Traits> class DesignStores : public ::testing::Test
{
protected:
    using Design = typename Traits::Design;
    using Ptr = typename Traits::Ptr;
    using Store = std::remove_reference_t<decltype(Traits::favorites())>;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Saved before the two setters below, which would otherwise overwrite what TearDown() has
        // to give back.
        mFavoritesPath = Traits::favorites().filePath();
        mFavorites = Traits::favorites().designs();
        Traits::favorites().setFilePath(path(Traits::kFavoritesFile));
        Traits::favorites().setDesigns({});
    }
    void TearDown() override
    {
        // A test that made the folder read only may have stopped at a failed ASSERT. Without write
        // permission the temporary folder could not delete its entries when it is destroyed after
        // this.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Traits::favorites().setFilePath(mFavoritesPath);
        Traits::favorites().setDesigns(mFavorites);
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Decodes the bytes on disk without going through the store's memory, so it shows what was
    // really written.
    static std::vector<Ptr> read(const QString &file)
    {
        return QVDesignStore<Design>::designsFromArchive(readFile(file));
    }

    QTemporaryDir folder;
    QString mFavoritesPath;
    std::vector<Ptr> mFavorites;
};
using DesignKinds = ::testing::Types<LabelTraits, SheetTraits>;
// Every TYPED_TEST of this suite runs once for labels and once for sheets, with TypeParam being
// the traits.
TYPED_TEST_SUITE(DesignStores, DesignKinds);

TYPED_TEST(DesignStores, FavouritesFileIsNamedByTheTableInTheFavouritesFolder)
{
    // Uses the path saved by SetUp(), since the store itself already points into the temporary
    // folder.
    EXPECT_EQ(QFileInfo(this->mFavoritesPath).fileName(), QString::fromLatin1(TypeParam::kFavoritesFile));
    EXPECT_TRUE(this->mFavoritesPath.contains(QStringLiteral("Favorites.localized")));
}

TYPED_TEST(DesignStores, AddingKeepsNameOrderAndReplacesInPlace)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    EXPECT_TRUE(store.addDesign(design<Design>("amber", "1")));
    EXPECT_TRUE(store.addDesign(design<Design>("Cyan", "2")));
    EXPECT_TRUE(store.addDesign(design<Design>("Blue", "3")));
    // Added as amber, Cyan, Blue, so the list is sorted and not merely appended to. Case does not
    // count: by character codes the capitals would come before amber.
    EXPECT_EQ(store.designsNames(), (QStringList{"amber", "Blue", "Cyan"}));
    store.addDesign(design<Design>("Label 10", "4"));
    store.addDesign(design<Design>("Label 2", "5"));
    // Digits compare as numbers: 2 comes before 10, where a comparison by characters would put
    // "Label 10" first.
    EXPECT_EQ(store.designsNames(), (QStringList{"amber", "Blue", "Cyan", "Label 2", "Label 10"}));

    // Out of order on purpose: a replacement keeps the place and sorts nothing.
    store.setDesigns({design<Design>("zed", "z"), design<Design>("amber", "1")});
    // The name matches but the identifier differs, "other" against "z": a replacement is found by
    // name alone.
    const auto replacement = design<Design>("zed", "other");
    store.addDesign(replacement);
    EXPECT_EQ(store.designsNames(), (QStringList{"zed", "amber"}));
    // Equal pointers: the store keeps the object it was given, not a copy.
    EXPECT_EQ(store.designs().front(), replacement);

    // The file holds what the store holds, in its order.
    EXPECT_EQ(namesOf(this->read(store.filePath())), (QStringList{"zed", "amber"}));
    EXPECT_FALSE(store.addDesign(nullptr));
}

TYPED_TEST(DesignStores, LookupsByNameAndIdentifier)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    const auto anonymous = design<Design>("Sans", QString());
    const auto first = design<Design>("Fiche", "A");
    store.setDesigns({anonymous, first, design<Design>("Fiche", "B")});
    // Two designs are called Fiche; a lookup by name alone gives the earlier one.
    EXPECT_EQ(store.designWithName("Fiche"), first);
    // With an identifier both parts must match: B picks the second Fiche, and C finds nothing
    // though the name exists.
    EXPECT_EQ(store.designWithNameInID("Fiche", "B")->designID(), QStringLiteral("B"));
    EXPECT_FALSE(store.designWithNameInID("Fiche", "C"));
    // A null identifier finds nothing, even a design without one.
    EXPECT_FALSE(store.designWithNameInID("Sans", QString()));
    // The default is simply the first design of the store, whatever its identifier, and null when
    // the store is empty.
    EXPECT_EQ(store.defaultDesign(), anonymous);
    store.setDesigns({});
    EXPECT_FALSE(store.defaultDesign());
    EXPECT_TRUE(store.designsNames().isEmpty());
}

TYPED_TEST(DesignStores, RemovingRewritesTheFileEvenWhenNothingIsFound)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    store.addDesign(design<Design>("Fiche", "A"));
    store.addDesign(design<Design>("Fiche 2", "B"));
    // With the file gone, its return after the next call can only come from a new write.
    ASSERT_TRUE(QFile::remove(store.filePath()));
    // True reports that the file was written, not that a design was found.
    EXPECT_TRUE(store.removeDesignWithName("Absent"));
    EXPECT_EQ(namesOf(this->read(store.filePath())), (QStringList{"Fiche", "Fiche 2"}));
    // The name exists with identifier A only, so nothing is removed and both designs remain.
    EXPECT_TRUE(store.removeDesignWithNameInID("Fiche", "other"));
    EXPECT_EQ(store.designsNames().size(), 2);
    store.removeDesignWithNameInID("Fiche", "A");
    store.removeDesignWithName("Fiche 2");
    EXPECT_TRUE(store.designsNames().isEmpty());
    EXPECT_TRUE(this->read(store.filePath()).empty());
}

TYPED_TEST(DesignStores, DesignsRoundTripThroughTheFile)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    auto full = design<Design>("Fiche", "A", QVDesign::kOriginFavorite);
    full->setDesignGraphics(QVDesign::Graphics{graphic("one")});
    full->setFill(QVDesign::kFillGradient);
    full->setFillColor(QVColorValue::rgb(0, 0, 1));
    full->setFillColor2(QVColorValue::rgb(1, 1, 1));
    full->setDesignFormat(QVariantMap{{QStringLiteral("QVFormatName"), QStringLiteral("A4")}});
    ASSERT_TRUE(store.addDesign(full));
    // Replaces the designs in memory with ones decoded from the file, so the checks below read
    // what was archived.
    store.load();
    ASSERT_EQ(store.designs().size(), 1u);
    const auto &read = *store.designs().front();
    // `full` keeps the original alive, so a different address proves that this is another object.
    EXPECT_NE(&read, full.get());
    EXPECT_EQ(read.designID(), QStringLiteral("A"));
    EXPECT_EQ(read.designWorkingFlags(), QVDesign::kOriginFavorite);
    EXPECT_EQ(valueOf(read.designGraphics()->front()), QStringLiteral("one"));
    EXPECT_EQ(read.fillColor2(), QVColorValue::rgb(1, 1, 1));
    EXPECT_EQ(read.designFormat(), full->designFormat());
}

// A file that cannot be read is moved aside as soon as it is read, and the
// user told once, with the names; what can be read stays where it is.
TYPED_TEST(DesignStores, MissingEmptyOrUnreadableFilesLeaveTheStoreEmpty)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    const QString file = store.filePath();
    QVariantList two{qvVariantFromObject(design<Design>("Un", "1")),
                     qvVariantFromObject(design<Design>("Deux", "2"))};
    // Serves twice: cut in half for the truncated case, and complete after the loop to show that a
    // good file still loads.
    const QByteArray whole = QVKeyedArchiver::archivedDataWithRootObject(QVariant(two));
    // A design whose graphics hold the design itself.
    const auto looped = design<Design>("Boucle", "B");
    // The design now holds a shared pointer to itself.
    looped->setDesignGraphics(QVDesign::Graphics{looped});
    const QByteArray cycle =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{qvVariantFromObject(looped)}));
    // Breaks that cycle once the archive is made; otherwise the design would never be freed.
    looped->setDesignGraphics(std::nullopt);
    // One design named many times: a store never names a design twice.
    const QVariant one = qvVariantFromObject(design<Design>("Seul", "S"));
    // The list repeats one variant a thousand times, so each entry stands for the same object and
    // not for an equal copy.
    const QByteArray repeated =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList(1000, one)));
    struct Case
    {
        const char *what;
        // No value means that there is no file at all; an empty array means a file of zero bytes.
        std::optional<QByteArray> contents;
        bool unreadable;
    } cases[] = {
        {"missing", std::nullopt, false},
        {"empty", QByteArray(), false},
        {"an empty array", QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList())), false},
        {"not an archive", QByteArray("garbage"), true},
        {"an archive of something else",
         QVKeyedArchiver::archivedDataWithRootObject(QVariant(QStringLiteral("x"))), true},
        {"an array of other things",
         QVKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{QStringLiteral("x")})), true},
        {"a truncated store", whole.left(whole.size() / 2), true},
        {"a design that contains itself", cycle, true},
        {"one design named a thousand times", repeated, true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        // Problems are told once and remembered in a shared manager, so each case starts afresh
        // for its message count to be its own.
        QVStorageProblems::sharedManager().reset();
        QFile::remove(file);
        // The previous case may have left this file, and the name must be free for the aside path
        // expected below.
        QFile::remove(file + QStringLiteral(" (old)"));
        if (item.contents) {
            ASSERT_TRUE(writeFile(file, *item.contents));
        }
        // A design in memory beforehand shows that load() empties the store even when it reads
        // nothing.
        store.setDesigns({design<Design>("left over")});
        store.load();
        EXPECT_TRUE(store.designs().empty());
        EXPECT_FALSE(store.defaultDesign());
        // False for the unreadable cases too: by now the bad file has been moved, so it no longer
        // stands in the way of writing.
        EXPECT_FALSE(store.isFileUnreadable());
        const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
        if (item.unreadable) {
            const QString aside = file + QStringLiteral(" (old)");
            EXPECT_EQ(store.movedAsidePath(), aside);
            EXPECT_FALSE(QFile::exists(file));
            // Moved byte for byte, so the user can still recover something from it.
            EXPECT_EQ(readFile(aside), *item.contents);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QFileInfo(file).fileName()));
            EXPECT_TRUE(told[0].contains(QFileInfo(aside).fileName()));
        } else {
            EXPECT_TRUE(store.movedAsidePath().isEmpty());
            // An empty or valid file stays in place, and loading does not create a missing one.
            EXPECT_EQ(QFile::exists(file), item.contents.has_value());
            EXPECT_TRUE(told.isEmpty());
        }
    }
    // What can be read still is.
    ASSERT_TRUE(writeFile(file, whole));
    store.load();
    // File order is kept: sorting by name would have put Deux before Un.
    EXPECT_EQ(store.designsNames(), (QStringList{"Un", "Deux"}));
}

TYPED_TEST(DesignStores, AMovedFileIsToldOnceAndTheNextWriteStartsAnew)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    const QString file = store.filePath();
    // Clears what earlier tests reported, so the count below belongs to this file alone.
    QVStorageProblems::sharedManager().reset();
    ASSERT_TRUE(writeFile(file, "not an archive"));
    store.load();
    const QString aside = file + QStringLiteral(" (old)");
    EXPECT_EQ(store.movedAsidePath(), aside);
    EXPECT_EQ(QVStorageProblems::sharedManager().takePendingMessages().size(), 1);
    // Read again: nothing more to tell.
    store.load();
    EXPECT_TRUE(QVStorageProblems::sharedManager().takePendingMessages().isEmpty());

    // The first write after the move makes a new file with this design alone and leaves the moved
    // one untouched. It also clears movedAsidePath().
    ASSERT_TRUE(store.addDesign(design<Design>("Nouveau", "N")));
    EXPECT_EQ(namesOf(this->read(file)), (QStringList{"Nouveau"}));
    EXPECT_EQ(readFile(aside), QByteArray("not an archive"));
    EXPECT_TRUE(store.movedAsidePath().isEmpty());
    // A second aside file would mean that the write had moved something again.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(" (old 2)")));
}

// A write stopped between making its temporary file and putting it in
// place leaves that file beside the store; the next write removes it, and
// only it: files of the person's beside the store stay.
TYPED_TEST(DesignStores, TheNextWriteRemovesTheLeftoversOfAStoppedWrite)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    const QString file = store.filePath();
    const QString name = QFileInfo(file).fileName();
    QStringList leftovers;
    for (int i = 0; i < 2; ++i) {
        // For labels the template is ".QVLabels.plist.qv-XXXXXX", and QTemporaryFile replaces the
        // six X's with random characters.
        QTemporaryFile stopped(QFileInfo(file).dir().filePath(u'.' + name + QStringLiteral(".qv-XXXXXX")));
        // Otherwise the file would be deleted at the end of each pass, before the store's write
        // could be seen to remove it.
        stopped.setAutoRemove(false);
        ASSERT_TRUE(stopped.open());
        stopped.write("half");
        leftovers << stopped.fileName();
    }
    // None has both the leading dot and the ".qv-" part. The last ends in six letters like a
    // temporary file's name, so a match on the ending alone would wrongly delete it.
    const QStringList others{file + QStringLiteral(".bak"), file + QStringLiteral(".backup"),
                             file + QStringLiteral(".AbCdEf")};
    for (const QString &other : others)
        ASSERT_TRUE(writeFile(other, "keep"));
    ASSERT_TRUE(store.addDesign(design<Design>("Fiche", "A")));
    for (const QString &leftover : leftovers)
        EXPECT_FALSE(QFile::exists(leftover)) << qPrintable(leftover);
    for (const QString &other : others)
        EXPECT_EQ(readFile(other), QByteArray("keep")) << qPrintable(other);
}

TYPED_TEST(DesignStores, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    ASSERT_TRUE(store.addDesign(design<Design>("Ancien", "A")));
    const QByteArray before = readFile(store.filePath());
    // Only the folder loses write permission; the file keeps its own. The write fails because the
    // store needs to make a new file beside the old one. This needs a user bound by permission
    // bits, which the superuser is not.
    ASSERT_TRUE(QFile::setPermissions(this->folder.path(), QFile::ReadOwner | QFile::ExeOwner));

    // Placed after the successful write, so only the failures below are counted.
    QVStorageProblems::sharedManager().reset();
    EXPECT_FALSE(store.addDesign(design<Design>("Nouveau", "N")));
    EXPECT_EQ(store.lastError().code(), QVError::FileUnwritableError);
    EXPECT_EQ(store.lastError().filePath(), store.filePath());
    EXPECT_FALSE(store.lastError().localizedDescription().isEmpty());
    EXPECT_EQ(readFile(store.filePath()), before);
    // The store keeps what it was given for the run, and the user hears of
    // the folder once, however many writes fail.
    EXPECT_EQ(store.designsNames(), (QStringList{"Ancien", "Nouveau"}));
    // A second failure in the same folder, which must add no second message.
    EXPECT_FALSE(store.addDesign(design<Design>("Autre", "O")));
    const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
    ASSERT_EQ(told.size(), 1);
    // The message names the folder, not the file, since the folder is what the user has to change.
    EXPECT_TRUE(told[0].contains(this->folder.path())) << qPrintable(told[0]);

    ASSERT_TRUE(
        QFile::setPermissions(this->folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Nothing is added here: save() writes the designs kept in memory through both failures, and
    // its success clears the error.
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.lastError().isNull());
}

TYPED_TEST(DesignStores, WithoutAFileNothingIsWritten)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::favorites();
    // With no path, loading gives an empty store, and adding fails with the same error code as a
    // folder that refuses writing.
    store.setFilePath(QString());
    store.load();
    EXPECT_TRUE(store.designs().empty());
    EXPECT_FALSE(store.addDesign(design<Design>("Fiche", "A")));
    EXPECT_EQ(store.lastError().code(), QVError::FileUnwritableError);
}

// The built-in store, over a bundle of our own in a temporary folder.
template <typename Traits> class BuiltInDesigns : public DesignStores<Traits>
{
protected:
    using Design = typename Traits::Design;
    void SetUp() override
    {
        // Comes first because it makes the folder that the files below go into and empties the
        // favourites, which would otherwise win over the built-ins as default.
        DesignStores<Traits>::SetUp();
        mBuiltIns = Traits::builtIns().designs();
        mBuiltInsPath = Traits::builtIns().filePath();
        QDir(this->folder.path()).mkpath(QStringLiteral("English"));
        QDir(this->folder.path()).mkpath(QStringLiteral("French"));
        // The translations turn the order round: Zebre becomes Aardvark and Abeille becomes
        // Zucchini. The key has no accent, yet the design called Zèbre is expected to find it.
        // French gets no table.
        const QString table = QStringLiteral("\"Zebre\" = \"Aardvark\";\n\"Abeille\" = \"Zucchini\";\n");
        writeFile(
            this->folder.filePath(QStringLiteral("English/%1.strings").arg(QLatin1String(Traits::kTable))),
            table.toUtf8());
        QVariantList designs;
        for (const char *name : {"Zèbre", "Abeille", "Milieu"})
            designs.append(qvVariantFromObject(design<Design>(QString::fromUtf8(name), QStringLiteral("B"))));
        // Written in an order that is neither alphabetical nor translated, so each ordering can be
        // told from the others.
        writeFile(this->path(Traits::kBuiltInFile),
                  QVKeyedArchiver::archivedDataWithRootObject(QVariant(designs)));
        // The untitled design's name comes from the shared table.
        QFile::copy(QVBundle::mainBundle().resourcePath() + QStringLiteral("/Unlocalizable.strings"),
                    this->folder.filePath(QStringLiteral("Unlocalizable.strings")));
        // Last, because the copy above still reads from the real resource folder; switched
        // earlier, it would look for the table in the temporary one.
        QVBundle::mainBundle().setResourcePath(this->folder.path());
    }
    void TearDown() override
    {
        // Takes the bundle off the temporary folder before that folder is deleted.
        QVBundle::mainBundle().setResourcePath(QString());
        Traits::builtIns().setFilePath(mBuiltInsPath);
        Traits::builtIns().setDesigns(mBuiltIns);
        // The base goes last; it makes the folder writable again, which its deletion needs after
        // the read-only test.
        DesignStores<Traits>::TearDown();
    }
    std::vector<typename Traits::Ptr> mBuiltIns;
    QString mBuiltInsPath;
};
TYPED_TEST_SUITE(BuiltInDesigns, DesignKinds);

TYPED_TEST(BuiltInDesigns, FileOrderInFrenchTranslatedOrderElsewhere)
{
    auto &store = TypeParam::builtIns();
    {
        // The block ends the life of this language object before the English one is made.
        Language french(QStringLiteral("French"));
        store.load();
        EXPECT_EQ(store.designsNames(), (QStringList{QString::fromUtf8("Zèbre"), "Abeille", "Milieu"}));
    }
    Language english(QStringLiteral("English"));
    store.load();
    // Sorted by translation: Aardvark, Milieu, which has no entry and stands for itself, then
    // Zucchini. The names returned are still the untranslated ones.
    EXPECT_EQ(store.designsNames(), (QStringList{QString::fromUtf8("Zèbre"), "Milieu", "Abeille"}));
    // No test code set this path: load() took it from the bundle's resource folder.
    EXPECT_EQ(store.filePath(), this->path(TypeParam::kBuiltInFile));
}

TYPED_TEST(BuiltInDesigns, SavedWhereTheBundleIsWritableRefusedElsewhere)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::builtIns();
    Language french(QStringLiteral("French"));
    store.load();
    ASSERT_TRUE(store.addDesign(design<Design>("Ajout", "C")));
    // The three designs written by SetUp() and the one just added.
    EXPECT_EQ(this->read(store.filePath()).size(), 4u);

    // An installed bundle: the folder and the file are read only.
    const QByteArray before = readFile(store.filePath());
    // The file is closed to writing as well as the folder, so neither writing in place nor
    // replacing the file can succeed.
    ASSERT_TRUE(
        QFile::setPermissions(store.filePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(this->folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(store.addDesign(design<Design>("Refus", "D")));
    EXPECT_EQ(store.lastError().code(), QVError::FileUnwritableError);
    // Removing rewrites the file too, so it reports the failure even though Ajout is in the store.
    EXPECT_FALSE(store.removeDesignWithName("Ajout"));
    EXPECT_EQ(readFile(store.filePath()), before);
}

TYPED_TEST(BuiltInDesigns, MissingResourceIsCreatedInTheSharedFolder)
{
    using Design = typename TypeParam::Design;
    auto &store = TypeParam::builtIns();
    // SetUp() wrote this file; without it the bundle has no built-in designs.
    ASSERT_TRUE(QFile::remove(this->path(TypeParam::kBuiltInFile)));
    store.load();
    EXPECT_TRUE(store.designs().empty());
    // The path is set even though nothing was there to read, which lets the next addition create
    // the file.
    EXPECT_EQ(store.filePath(), this->path(TypeParam::kBuiltInFile));
    EXPECT_TRUE(store.addDesign(design<Design>("Premier", "P")));
    EXPECT_EQ(namesOf(this->read(this->path(TypeParam::kBuiltInFile))), QStringList{"Premier"});
}

TYPED_TEST(BuiltInDesigns, DefaultDesignIsTheFirstFavouriteElseTheFirstBuiltIn)
{
    using Design = typename TypeParam::Design;
    Language french(QStringLiteral("French"));
    auto &builtIns = TypeParam::builtIns();
    // Loaded here so that the store holds this folder's designs. SetUp() left the favourites
    // empty, so the built-ins decide.
    builtIns.load();
    const auto first = TypeParam::defaultDesign();
    // The stored built-in itself, marked as one.
    EXPECT_EQ(first, builtIns.designs().front());
    // SetUp() archived the designs with working flags of 0, so the mark does not come from the
    // file.
    EXPECT_EQ(first->designWorkingFlags(), QVDesign::kOriginBuiltIn);

    const auto favourite = design<Design>("Favori", "F");
    TypeParam::favorites().setDesigns({favourite});
    // A favourite wins although the built-ins are still loaded.
    EXPECT_EQ(TypeParam::defaultDesign(), favourite);

    TypeParam::favorites().setDesigns({});
    builtIns.setDesigns({});
    // With both stores empty the default is a new untitled design rather than null. Its name needs
    // the table that SetUp() copied into the folder.
    const auto untitled = TypeParam::defaultDesign();
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->designName(), QString::fromUtf8("Décor sans titre"));
}

} // namespace
