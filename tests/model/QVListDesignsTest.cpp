// The list's label and record-sheet designs: the current design, the
// favourites it carries, saving under a name, the merged list, and the
// designs through a document saved and read again.
#include "model/QVListArchive.h"
#include "tests/model/QVDesignFixtures.h"
#include "tests/model/QVListFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace QVDesignFixtures;

// Runs the same tests on both kinds of design. The traits class supplies the design type, its two
// shared stores and the list calls for that kind, so a test written here must go through the
// traits and not name labels or sheets. The stores outlive each test, so their state is set aside
// before it and put back after it.
template <typename Traits> class ListDesigns : public ::testing::Test
{
protected:
    using Design = typename Traits::Design;
    using Ptr = typename Traits::Ptr;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        mFavoritesPath = Traits::favorites().filePath();
        mFavorites = Traits::favorites().designs();
        mBuiltInsPath = Traits::builtIns().filePath();
        mBuiltIns = Traits::builtIns().designs();
        // Tests that save write to the store's file, so the path is moved into the temporary
        // folder before any test body runs.
        Traits::favorites().setFilePath(folder.filePath(QStringLiteral("favourites.plist")));
        Traits::favorites().setDesigns({});
        Traits::builtIns().setFilePath(folder.filePath(QStringLiteral("builtins.plist")));
        Traits::builtIns().setDesigns({});
        // Made after the favourites are emptied: a new list starts with the first favourite, and
        // one left from outside would enter every test.
        list = QVListFixtures::listWithRows(1);
    }
    void TearDown() override
    {
        // Path and designs are both put back, since the stores are shared with whatever runs next
        // in the same process.
        Traits::favorites().setFilePath(mFavoritesPath);
        Traits::favorites().setDesigns(mFavorites);
        Traits::builtIns().setFilePath(mBuiltInsPath);
        Traits::builtIns().setDesigns(mBuiltIns);
    }
    // Static, so that lambdas without a capture can call it too. A null identifier gives an empty
    // one, and `working` carries the origin flags.
    static Ptr make(const char *name, const char *identifier = nullptr, quint32 working = 0)
    {
        return design<Design>(QString::fromUtf8(name), identifier ? QString::fromUtf8(identifier) : QString(),
                              working);
    }
    QStringList listNames() const { return namesOf(Traits::designs(*list)); }

    // The folder and the files in it are deleted when the fixture is destroyed.
    QTemporaryDir folder;
    std::unique_ptr<QVList> list;
    QString mFavoritesPath, mBuiltInsPath;
    std::vector<Ptr> mFavorites, mBuiltIns;
};
using DesignKinds = ::testing::Types<LabelTraits, SheetTraits>;
// Each test below is run twice, once with the label traits and once with the sheet traits.
TYPED_TEST_SUITE(ListDesigns, DesignKinds);

TYPED_TEST(ListDesigns, CurrentDesignIsTheListsOwnCopy)
{
    auto given = this->make("Fiche", "A");
    TypeParam::setCurrent(*this->list, given);
    const auto current = TypeParam::current(*this->list);
    ASSERT_TRUE(current);
    // Pointers are compared here, not contents: the list must hold another object, so that editing
    // its current design leaves the given one alone.
    EXPECT_NE(current, given);
    EXPECT_EQ(current->designName(), QStringLiteral("Fiche"));
    // The current one again changes nothing.
    TypeParam::setCurrent(*this->list, current);
    EXPECT_EQ(TypeParam::current(*this->list), current);
    // A design that is not a favourite does not enter the list.
    EXPECT_TRUE(TypeParam::designs(*this->list).empty());

    // useCurrent with nothing keeps it; setCurrent with nothing removes it.
    TypeParam::useCurrent(*this->list, nullptr);
    // The same pointer as before, so passing nothing did not even replace the design by an equal
    // copy.
    EXPECT_EQ(TypeParam::current(*this->list), current);
    TypeParam::setCurrent(*this->list, nullptr);
    EXPECT_FALSE(TypeParam::current(*this->list));
}

TYPED_TEST(ListDesigns, FavouritesEnterTheListWhileCurrentOrRecordedByATask)
{
    const auto favourite = this->make("Favori", "F", QVDesign::kOriginFavorite);
    // The design carries the favourite flag and also stands in the store, as a real favourite
    // would.
    TypeParam::favorites().setDesigns({favourite});

    TypeParam::setCurrent(*this->list, favourite);
    // Fatal, because front() on an empty vector below would be undefined.
    ASSERT_EQ(TypeParam::designs(*this->list).size(), 1u);
    // A copy of the list's own: the current design's unsaved changes stay
    // out of it.
    EXPECT_NE(TypeParam::designs(*this->list).front(), TypeParam::current(*this->list));
    EXPECT_NE(TypeParam::designs(*this->list).front(), favourite);

    // Another design made current: the favourite leaves the list.
    TypeParam::setCurrent(*this->list, this->make("Autre", "O"));
    EXPECT_TRUE(TypeParam::designs(*this->list).empty());

    // A task records it: it stays after another design is made current.
    TypeParam::setCurrent(*this->list, favourite);
    // The flag limits what the task records to this kind of design, which is enough to hold the
    // favourite in the list.
    this->list->saveCurrentTaskWithNameInFlags(QStringLiteral("Tache"), TypeParam::kTaskFlag);
    TypeParam::setCurrent(*this->list, this->make("Autre", "O"));
    // Only the favourite is listed: the current design is not one, so being current does not bring
    // it in.
    EXPECT_EQ(this->listNames(), QStringList{"Favori"});
    // Made current again, it is not added twice.
    TypeParam::setCurrent(*this->list, favourite);
    EXPECT_EQ(this->listNames(), QStringList{"Favori"});
}

TYPED_TEST(ListDesigns, SavingUnderANameByFlags)
{
    using Ptr = typename TypeParam::Ptr;
    // Saving into the list is the absence of both flags, so it cannot be tested for with a bit
    // mask.
    const quint32 intoList = 0, intoFavourites = QVDesign::kSaveToFavorites,
                  intoBuiltIns = QVDesign::kSaveToBuiltIns;
    // One row of the table. The designs of the list and of the favourites are the state before
    // saving, the name and flags are the arguments of the save, and the rest is what must be found
    // afterwards.
    struct Case
    {
        const char *what;
        std::vector<Ptr> listDesigns, favourites;
        const char *name;
        quint32 flags;
        // Expected: the current design's identifier ("new" for a new one)
        // and working flags; the list's designs as "name:origin"; the
        // favourites' names.
        const char *identifier;
        quint32 working;
        QStringList listAfter, favouritesAfter;
    };
    const auto own = [](const char *name, const char *id) {
        return TestFixture::make(name, id, QVDesign::kOriginList);
    };
    const auto fav = [](const char *name, const char *id) {
        return TestFixture::make(name, id, QVDesign::kOriginFavorite);
    };
    // In the expected lists, origin 1 is the list's own and 2 a favourite. Take the third row: the
    // list holds a copy of favourite F1 named Fav, and Fav is saved into the list. The copy gives
    // way to a design with a new identifier, so the list reads Fav:1, while the store still has
    // its Fav. In the fourth row the list's own Fiche is not a copy of the favourite, so it stays
    // as Fiche:1 and only F1 is updated.
    const Case cases[] = {
        {"into the list under a design of its own keeps its identifier",
         {own("Fiche", "L1")},
         {},
         "Fiche",
         intoList,
         "L1",
         QVDesign::kOriginList,
         {"Fiche:1"},
         {}},
        {"into the list under a new name",
         {own("Fiche", "L1")},
         {},
         "Neuve",
         intoList,
         "new",
         QVDesign::kOriginList,
         {"Fiche:1", "Neuve:1"},
         {}},
        {"into the list under the name of its copy of a favourite",
         {fav("Fav", "F1")},
         {fav("Fav", "F1")},
         "Fav",
         intoList,
         "new",
         QVDesign::kOriginList,
         {"Fav:1"},
         {"Fav"}},
        {"into the favourites under the list's own name updates the favourite only",
         {own("Fiche", "L1")},
         {fav("Fiche", "F1")},
         "Fiche",
         intoFavourites,
         "F1",
         QVDesign::kOriginFavorite,
         {"Fiche:1"},
         {"Fiche"}},
        {"into the favourites under a new name adds to both",
         {},
         {},
         "Neuve",
         intoFavourites,
         "new",
         QVDesign::kOriginFavorite,
         {"Neuve:2"},
         {"Neuve"}},
        {"into the favourites over the list's copy replaces the copy",
         {fav("Fav", "F1")},
         {fav("Fav", "F1")},
         "Fav",
         intoFavourites,
         "F1",
         QVDesign::kOriginFavorite,
         {"Fav:2"},
         {"Fav"}},
        {"into the built-ins leaves identifier and flags 0",
         {},
         {},
         "Usine",
         intoBuiltIns,
         "current",
         0,
         {},
         {}},
        {"both flags: the built-ins win",
         {},
         {},
         "Usine",
         intoBuiltIns | intoFavourites,
         "current",
         0,
         {},
         {}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        // A new list starts with the first favourite: none here.
        TypeParam::favorites().setDesigns({});
        // Each row gets a fresh list, so designs saved by the row before cannot be counted in this
        // one.
        this->list = QVListFixtures::listWithRows(1);
        for (const Ptr &d : item.listDesigns)
            TypeParam::add(*this->list, d);
        // Set only once the list exists, so that the first favourite does not become part of the
        // starting state unasked.
        TypeParam::favorites().setDesigns(item.favourites);
        TypeParam::builtIns().setDesigns({});
        // The edited design starts with a name, identifier and flags that differ from those
        // expected of a save into the list or the favourites. Only the built-in rows expect the
        // identifier "current" to survive.
        auto edited = this->make("Travail", "current", QVDesign::kOriginBuiltIn);
        // Seven is just a value other than 0, so that the check for 0 after saving proves the
        // flags were cleared.
        edited->setDesignFlags(7);
        TypeParam::setCurrent(*this->list, edited);

        EXPECT_TRUE(TypeParam::save(*this->list, QString::fromUtf8(item.name), item.flags));
        const Ptr current = TypeParam::current(*this->list);
        EXPECT_EQ(current->designName(), QString::fromUtf8(item.name));
        EXPECT_EQ(current->designFlags(), 0u);
        EXPECT_EQ(current->designWorkingFlags(), item.working);
        const QString id = QString::fromUtf8(item.identifier);
        // A new identifier cannot be written in the table beforehand, so only its length is
        // checked.
        if (id == QLatin1String("new"))
            EXPECT_EQ(current->designID().size(), 36);
        else
            EXPECT_EQ(current->designID(), id);

        QStringList listAfter;
        for (const Ptr &d : TypeParam::designs(*this->list)) {
            listAfter << QStringLiteral("%1:%2").arg(d->designName()).arg(d->origin());
            // The list keeps copies, never the current design itself.
            EXPECT_NE(d, current);
            // Name and origin must both match before identifiers are compared. When Fiche is saved
            // into the favourites, the current design is F1 with origin 2 while the list keeps L1
            // with origin 1, and those two rightly differ.
            if (d->designName() == current->designName() && d->origin() == current->origin()) {
                EXPECT_EQ(d->designID(), current->designID());
            }
        }
        EXPECT_EQ(listAfter, item.listAfter);
        EXPECT_EQ(TypeParam::favorites().designsNames(), item.favouritesAfter);
        // Compared as a whole and not as a bit: the row with both flags also has the favourites
        // bit, but there nothing reaches the favourites.
        if (item.flags == intoFavourites) {
            // The same identifier in the favourites, and in their file.
            EXPECT_EQ(TypeParam::favorites().designWithName(QString::fromUtf8(item.name))->designID(),
                      current->designID());
            // The file is read again from disk, so the count shows that saving wrote the store out
            // and did not only change it in memory. A file that cannot be opened gives empty
            // bytes.
            EXPECT_EQ(QVDesignStore<typename TypeParam::Design>::designsFromArchive([&] {
                          QFile file(TypeParam::favorites().filePath());
                          return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                      }())
                          .size(),
                      item.favouritesAfter.size());
        }
        // A bit test this time, so it covers the row with both flags as well.
        if (item.flags & intoBuiltIns) {
            ASSERT_EQ(TypeParam::builtIns().designsNames(), QStringList{"Usine"});
            // The store holds a copy, so later edits of the current design do not reach the
            // built-ins.
            EXPECT_NE(TypeParam::builtIns().designs().front(), current);
        }
    }
}

TYPED_TEST(ListDesigns, SavingIntoAStoreThatCannotBeWrittenStillSavesIntoTheList)
{
    // Without a path the store has nowhere to write, which makes the save fail without touching
    // the disk.
    TypeParam::favorites().setFilePath(QString());
    TypeParam::setCurrent(*this->list, this->make("Travail"));
    // False means that the favourites were not written, not that nothing happened: the name is in
    // the list afterwards, and the cause is left in the store's last error.
    EXPECT_FALSE(TypeParam::save(*this->list, QStringLiteral("Neuve"), QVDesign::kSaveToFavorites));
    EXPECT_EQ(TypeParam::favorites().lastError().code(), QVError::FileUnwritableError);
    EXPECT_EQ(this->listNames(), QStringList{"Neuve"});
}

TYPED_TEST(ListDesigns, LookupsAdditionsAndNames)
{
    auto &list = *this->list;
    TypeParam::add(list, this->make("Label 10", "A"));
    TypeParam::add(list, this->make("Label 2", "B"));
    TypeParam::add(list, this->make("amber", "C"));
    // The order ignores case and compares numbers by value. A plain comparison of characters would
    // give Label 10, Label 2, amber.
    EXPECT_EQ(this->listNames(), (QStringList{"amber", "Label 2", "Label 10"}));
    // By name: replaced in place.
    TypeParam::add(list, this->make("Label 2", "B2"));
    // The identifier of the added design comes with it, so B is gone and B2 has its place.
    EXPECT_EQ(TypeParam::withName(list, "Label 2")->designID(), QStringLiteral("B2"));
    // By name and identifier: two designs of one name.
    TypeParam::addWithID(list, this->make("Label 2", "B3"));
    // B3 matches Label 2 by name but not by identifier, so it is added next to B2 instead of
    // replacing it.
    EXPECT_EQ(this->listNames(), (QStringList{"amber", "Label 2", "Label 2", "Label 10"}));
    EXPECT_TRUE(TypeParam::withNameAndID(list, "Label 2", "B3"));
    // An empty identifier is not a wildcard: the design exists as C and is still not found.
    EXPECT_FALSE(TypeParam::withNameAndID(list, "amber", QString()));
    TypeParam::removeWithName(list, "Label 2");
    // One call removes one design, so the second of the same name is still there.
    EXPECT_EQ(this->listNames(), (QStringList{"amber", "Label 2", "Label 10"}));
    // Removing a name the list does not have must be harmless; the names checked below show that
    // the others remain.
    TypeParam::removeWithName(list, "absent");

    // The list's own names leave its copies of favourites out.
    TypeParam::favorites().setDesigns({this->make("amber", "C")});
    // The list's amber was added without any origin flag, so it is recognised as a copy by
    // comparing it with the store, not by its own flags.
    EXPECT_EQ(TypeParam::names(list), (QStringList{"Label 2", "Label 10"}));
}

TYPED_TEST(ListDesigns, AllDesignsMergeTheFavourites)
{
    using Ptr = typename TypeParam::Ptr;
    auto &list = *this->list;
    // The three designs cover the three cases of the merge: a favourite of the same name but
    // another identifier, a favourite equal to the list's copy, and no favourite at all.
    TypeParam::add(list, this->make("Commun", "X", QVDesign::kOriginList));
    TypeParam::add(list, this->make("Partage", "S", QVDesign::kOriginFavorite));
    TypeParam::add(list, this->make("Propre", "P", QVDesign::kOriginList));
    const Ptr otherCommun = this->make("Commun", "Y", QVDesign::kOriginFavorite);
    // Its flags start at 0, so a favourite mark found on it later was put there by the merge.
    const Ptr shared = this->make("Partage", "S", 0);
    const Ptr alone = this->make("Seul", "Z", 0);
    TypeParam::favorites().setDesigns({otherCommun, shared, alone});

    const std::vector<Ptr> all = TypeParam::all(list);
    QStringList described;
    // Name and identifier are filled in by one call, so a percent sign in the name could not be
    // taken for a placeholder. The flags follow in base 16.
    for (const Ptr &d : all)
        described << QStringLiteral("%1:%2:%3")
                         .arg(d->designName(), d->designID())
                         .arg(d->designWorkingFlags(), 0, 16);
    // Flags are in hexadecimal: 1000000 is the list's origin and 2000000 the favourite's. Commun:X
    // shows 12000000, which is 2000000 plus a further bit, 10000000, that marks it as customised.
    // Commun:Y is the favourite of that name, kept beside it. Seul is in the favourites only and
    // keeps its 0. The entries come in order of name.
    EXPECT_EQ(described, (QStringList{"Commun:X:12000000", "Commun:Y:2000000", "Partage:S:2000000",
                                      "Propre:P:1000000", "Seul:Z:0"}));
    // The favourite itself stands for the list's equal copy, marked a favourite.
    EXPECT_EQ(all[2], shared);
    // The merge sets the flag on the store's own object, so calling it is not free of effects on
    // the favourites.
    EXPECT_EQ(shared->designWorkingFlags(), QVDesign::kOriginFavorite);
    // The list's design is not changed: the customised entry is a copy.
    EXPECT_EQ(TypeParam::withName(list, "Commun")->designWorkingFlags(), QVDesign::kOriginList);
}

TYPED_TEST(ListDesigns, TheUnsavedChangesOfACurrentFavouriteStayOutOfTheListsCopy)
{
    const auto favourite = this->make("Favori", "F", QVDesign::kOriginFavorite);
    favourite->setFill(QVDesign::kFillColor);
    favourite->setFillColor(QVColorValue::rgb(0.2, 0.4, 0.6));
    TypeParam::favorites().setDesigns({favourite});
    auto &list = *this->list;
    TypeParam::setCurrent(list, favourite);
    // Edited in the editor, not saved.
    TypeParam::current(list)->setFillColor(QVColorValue::rgb(0.9, 0.1, 0.1));
    ASSERT_EQ(TypeParam::designs(list).size(), 1u);
    const auto copy = TypeParam::designs(list).front();
    EXPECT_NE(copy, TypeParam::current(list));
    // The list's copy still has the colour from before the edit, so a document's copy of a
    // favourite never shows work that was not saved.
    EXPECT_EQ(copy->fillColor(), QVColorValue::rgb(0.2, 0.4, 0.6));
    EXPECT_EQ(favourite->fillColor(), QVColorValue::rgb(0.2, 0.4, 0.6));
}

TYPED_TEST(ListDesigns, SavingATaskKeepsOnlyTheFavouritesTasksStillUse)
{
    auto &list = *this->list;
    const auto first = this->make("Premier", "F1", QVDesign::kOriginFavorite);
    const auto second = this->make("Second", "F2", QVDesign::kOriginFavorite);
    TypeParam::favorites().setDesigns({first, second});
    TypeParam::setCurrent(list, first);
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("Tache"), TypeParam::kTaskFlag);
    TypeParam::setCurrent(list, second);
    // Two reasons are at work: Premier stays because the task records it, Second because it is
    // current.
    EXPECT_EQ(this->listNames(), (QStringList{"Premier", "Second"}));
    // The task saved again with the second: no task uses the first any more,
    // which is not current either, so it leaves the list.
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("Tache"), TypeParam::kTaskFlag);
    EXPECT_EQ(this->listNames(), QStringList{"Second"});
    // Saved without the design, the task lets the second go only once it is
    // no longer current.
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("Tache"), QVTask::SortFlag);
    EXPECT_EQ(this->listNames(), QStringList{"Second"});
    TypeParam::setCurrent(list, this->make("Autre", "O"));
    // With neither a task nor the current design referring to it, Second goes too; Autre is no
    // favourite and does not take its place.
    EXPECT_TRUE(this->listNames().isEmpty());
}

TYPED_TEST(ListDesigns, DesignsTravelWithTheDocument)
{
    using Design = typename TypeParam::Design;
    auto &list = *this->list;
    const auto favourite = this->make("Favori", "F", QVDesign::kOriginFavorite);
    favourite->setDesignGraphics(QVDesign::Graphics{graphic("fav")});
    TypeParam::favorites().setDesigns({favourite});
    auto own = this->make("Propre", "P", QVDesign::kOriginList);
    own->setFill(QVDesign::kFillColor);
    own->setFillColor(QVColorValue::rgb(0.2, 0.4, 0.6));
    // Two graphics, so that both their number and their order can be checked after reading.
    own->setDesignGraphics(QVDesign::Graphics{graphic("one"), graphic("two")});
    TypeParam::add(list, own);
    // The favourite is not added by hand: making it current is what brings its copy into the list.
    TypeParam::setCurrent(list, favourite);
    // The flag belongs to labels but is set in the run for sheets as well, where it shows only
    // that the flag itself is kept.
    this->list->setCurrentLabelDirty(true);

    const auto read = listWithArchivedData(archivedDataWithList(list));
    ASSERT_TRUE(read);
    EXPECT_EQ(namesOf(TypeParam::designs(*read)), (QStringList{"Favori", "Propre"}));
    const auto readOwn = TypeParam::withName(*read, "Propre");
    EXPECT_EQ(readOwn->fillColor(), QVColorValue::rgb(0.2, 0.4, 0.6));
    // Fatal, because the next line takes the element at index 1.
    ASSERT_EQ(readOwn->designGraphics()->size(), 2);
    EXPECT_EQ(valueOf(readOwn->designGraphics()->at(1)), QStringLiteral("two"));
    const auto current = TypeParam::current(*read);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->designName(), QStringLiteral("Favori"));
    EXPECT_EQ(valueOf(current->designGraphics()->front()), QStringLiteral("fav"));
    EXPECT_TRUE(read->isCurrentLabelDirty());

    // Opened where the favourite is missing, the document still has it.
    TypeParam::favorites().setDesigns({});
    const auto elsewhere = listWithArchivedData(archivedDataWithList(list));
    EXPECT_TRUE(TypeParam::withName(*elsewhere, "Favori"));
    // Uses the type alias once, so that the compiler does not warn about it.
    Q_UNUSED(sizeof(Design));
}

} // namespace
