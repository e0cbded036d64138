// The style commands of the headless document: use, new, revert, save,
// delete and giving a style to tasks, each done, undone and redone with the
// whole state compared; the choices before them; the style menu's sections.
#include "TaskStyleFixture.h"
#include "document/QVComponentMenus.h"
#include "model/QVBuiltInStyles.h"
#include "platform/QVNotificationCenter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace TaskStyleFixture;

namespace {

// The look of a style: its attributes, whatever its name, origin and identifier.
QString sameLook(const QVStylePtr &style)
{
    // A missing style gives the text "nil", so two missing styles compare as equal. A test that
    // relies on the comparison has to assert first that the style exists, as the save test does
    // with the favourite it reads back.
    if (!style)
        return QStringLiteral("nil");
    // The attributes go onto a fresh style, so the given one keeps its own name and flags; callers
    // may pass a style that is stored in the list or in the favourites.
    QVStylePtr bare = std::make_shared<QVStyle>();
    bare->setStyleAttributes(style->styleAttributes());
    return digestOf(bare);
}

// The grid line switch is the only attribute set here, and it is what makes "Bleu" (off) and
// "Vert" (on) differ in look. The origin is left to the caller, since it depends on which
// collection the style goes into.
QVStylePtr makeStyle(const QString &styleName, const QString &identifier, bool grid)
{
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(styleName);
    style->setStyleID(identifier);
    style->setStyleAttribute(QStringLiteral("QVStyle_Grid_Vertical_Line"), grid);
    return style;
}

// A document whose list holds the style "Bleu" and whose favourites hold
// "Vert"; the favourites file lives in a folder of the test's own.
struct StyleDocument : TaskDocument
{
    QTemporaryDir folder;
    // Read by the member initializer, before the constructor body points the shared manager
    // elsewhere. Read any later, it would hold the temporary path and the destructor would have
    // nothing to go back to.
    QString savedFavoritesPath = QVPreferredStyles::sharedManager().filePath();
    int favouritesNotifications = 0;
    QObject observer;

    StyleDocument()
    {
        QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
        // The path changes before any style is set, so that whatever the manager writes goes to
        // the temporary folder and not to the user's own favourites.
        favorites.setFilePath(folder.filePath(QStringLiteral("QVStyles.plist")));
        QVStylePtr vert = makeStyle(QStringLiteral("Vert"), QStringLiteral("VERT"), true);
        vert->setStyleWorkingFlags(QVStyle::kOriginFavorite);
        favorites.setStyles({vert});
        QVStylePtr bleu = makeStyle(QStringLiteral("Bleu"), QStringLiteral("BLEU"), false);
        bleu->setStyleWorkingFlags(QVStyle::kOriginList);
        list.addStyle(bleu);
        // Registered after the favourites are filled, so the count is about what a test does
        // later. The callback captures this fixture by address, so the fixture must not be copied
        // or moved.
        QVNotificationCenter::defaultCenter().addObserver(
            &observer, QString(QVPreferredStyles::kDidChangeNotification), nullptr,
            [this](const auto &) { ++favouritesNotifications; });
        forget();
    }
    // The manager is shared by the whole process, so its path has to be put back for the next
    // test. A destructor body runs before the members are destroyed, so the manager lets go of the
    // folder while it still exists.
    ~StyleDocument() { QVPreferredStyles::sharedManager().setFilePath(savedFavoritesPath); }

    // Hands out a copy, so a test can change attributes or flags without touching the stored
    // favourite. The result is null when the name is not found, which tests also use to check that
    // a favourite is gone.
    QVStylePtr favorite(const char *styleName) const
    {
        QVStylePtr found = QVPreferredStyles::sharedManager().styleWithName(name(styleName));
        return found ? found->mutableCopy() : nullptr;
    }
    QVStylePtr listStyle(const char *styleName) const
    {
        // Looks only among the styles the list carries. A favourite is found here once it has been
        // made current, because using it puts a copy into the list.
        QVStylePtr found = list.styleWithName(name(styleName));
        return found ? found->mutableCopy() : nullptr;
    }
    bool useStyle(const QVStylePtr &style)
    {
        const bool done = doc.commitUseStyle(style);
        step();
        return done;
    }
    // Another grid colour each time, so that each call changes the style.
    void changeCurrentStyle()
    {
        // The count rises before it is used: the first call gives a green of 0.05, the second
        // 0.10. The component stays within 1 for up to 20 calls on one fixture.
        ++changes;
        ASSERT_TRUE(doc.commitGridLineColor(QVColorValue::rgb(0.8, 0.05 * changes, 0.05)));
        step();
    }
    int changes = 0;
};

} // namespace

TEST(ListDocumentStyles, ChoosingAStyleAsksOnlyForAChangedCurrentStyle)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.listStyle("Bleu")));
    using Choice = QVListDocument::StyleChoice;
    // With an unchanged current style, choosing it again is Nothing and choosing another is Use.
    // After the colour change below, even choosing "Bleu" itself asks, because the current style
    // no longer matches the stored one.
    EXPECT_EQ(x.doc.styleChoice(x.listStyle("Bleu")), Choice::Nothing);
    EXPECT_EQ(x.doc.styleChoice(x.favorite("Vert")), Choice::Use);
    x.changeCurrentStyle();
    ASSERT_TRUE(x.list.isCurrentStyleDirty());
    EXPECT_EQ(x.doc.styleChoice(x.listStyle("Bleu")), Choice::ConfirmSave);
    EXPECT_EQ(x.doc.newStyleChoice(), Choice::ConfirmSave);
    {
        DefaultScope off(QVListDocument::kSaveDecorConfirmationKey, false);
        // The same changed style that gave ConfirmSave now gives Use: the preference decides only
        // whether the question is put, not whether the style can be used.
        EXPECT_EQ(x.doc.styleChoice(x.listStyle("Bleu")), Choice::Use);
    }
    // Two styles without identifier are never the same style.
    auto anonymous = makeStyle(QStringLiteral("Sans"), QString(), false);
    // This style is current, unchanged and the very object passed to styleChoice() next, yet the
    // answer is Use where "Bleu" gave Nothing. An empty identifier never matches, not even itself.
    ASSERT_TRUE(x.useStyle(anonymous));
    EXPECT_EQ(x.doc.styleChoice(anonymous), Choice::Use);
}

TEST(ListDocumentStyles, UsingAStyleMarksTheTaskAndUndoGivesEverythingBack)
{
    StyleDocument x;
    ASSERT_TRUE(x.use(name("Grands"))); // records no style: the task stays unchanged
    // expectUndoRedo() ends with the action done again. The checks after it therefore see the
    // result of the command, and a further undo() takes back that same command.
    x.expectUndoRedo([&] { return x.doc.commitUseStyle(x.listStyle("Bleu")); }, "use Bleu");
    EXPECT_EQ(x.list.currentStyle()->styleName(), QStringLiteral("Bleu"));
    EXPECT_FALSE(x.list.isCurrentTaskDirty());
    // A favourite made current is carried in the list's styles; undone, it leaves.
    x.expectUndoRedo([&] { return x.doc.commitUseStyle(x.favorite("Vert")); }, "use Vert");
    EXPECT_TRUE(x.list.styleWithNameInStyleID(QStringLiteral("Vert"), QStringLiteral("VERT")));
    x.doc.undoManager().undo();
    EXPECT_FALSE(x.list.styleWithNameInStyleID(QStringLiteral("Vert"), QStringLiteral("VERT")));
    // A task that records a style becomes changed.
    x.doc.commitSaveTask(name("Avec décor"), QVTask::StyleFlag);
    x.step();
    // The undo above made "Bleu" current again, so the task just saved records "Bleu". Using
    // "Vert" departs from it and marks the task as changed, whereas "Grands", which records no
    // style, stayed unchanged under the same kind of command.
    x.expectUndoRedo([&] { return x.doc.commitUseStyle(x.favorite("Vert")); }, "use Vert in a styled task");
    EXPECT_TRUE(x.list.isCurrentTaskDirty());
}

TEST(ListDocumentStyles, ANewStyleOpensTheListStyleEditorAndUndoReturns)
{
    StyleDocument x;
    x.expectUndoRedo([&] { return x.doc.commitUseStyle(std::make_shared<QVStyle>(), 2); }, "new style");
    // The second argument of commitUseStyle() is the display type to switch to. It belongs to the
    // same step as the style, so the single undo below brings the type back from 2 to 0.
    EXPECT_EQ(x.list.listDisplayType(), 2u);
    // The style was passed in without a name; once current, it carries the untitled name.
    EXPECT_EQ(x.list.currentStyle()->styleName(), QVListDocument::untitledStyleName());
    x.doc.undoManager().undo();
    EXPECT_EQ(x.list.listDisplayType(), 0u);
}

TEST(ListDocumentStyles, RevertFindsTheStoredStyle)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.listStyle("Bleu")));
    EXPECT_FALSE(x.doc.canRevertCurrentStyle());
    // Taken before the colour change and compared after the revert: reverting must give back the
    // whole state, including the unchanged mark, and not just the colour.
    const std::string fresh = x.state();
    x.changeCurrentStyle();
    ASSERT_TRUE(x.doc.canRevertCurrentStyle());
    x.expectUndoRedo([&] { return x.doc.revertStyle(); }, "revert");
    EXPECT_EQ(x.state(), fresh);
    // A changed style that no collection holds has nothing to go back to.
    x.doc.commitSaveStyle(QStringLiteral("Rouge"), 0);
    x.step();
    // This takes away the stored "Rouge", which flags of 0 had saved into the list and not into
    // the favourites. The colour change that follows is needed: an unchanged style cannot be
    // reverted either, so without it the last check would pass for the wrong reason.
    x.list.setStyles({});
    x.changeCurrentStyle();
    EXPECT_FALSE(x.doc.canRevertCurrentStyle());
}

TEST(ListDocumentStyles, SavingProposesTheFirstFreeUntitledName)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(std::make_shared<QVStyle>()));
    QVListDocument::StyleSaveProposal proposal = x.doc.styleSaveProposal();
    EXPECT_EQ(proposal.name, name("Décor sans nom 1"));
    EXPECT_EQ(proposal.flags, 0u);
    EXPECT_EQ(text(proposal.listNames), text(QStringList{QStringLiteral("Bleu")}));
    EXPECT_EQ(text(proposal.favoriteNames), text(QStringList{QStringLiteral("Vert")}));
    EXPECT_EQ(text(proposal.reservedNames),
              text(QStringList{name("Personnalisé"), name("Décor sans titre")}));
    // An untitled style has no place of its own to be saved to, so there is no target yet. The
    // favourite further down has one: its name together with the favourites flag.
    EXPECT_FALSE(x.doc.recordStyleTarget());
    ASSERT_TRUE(x.doc.commitSaveStyle(proposal.name, proposal.flags));
    x.step();
    // Saving under the proposed name has taken number 1, so a second untitled style is offered
    // number 2.
    ASSERT_TRUE(x.useStyle(std::make_shared<QVStyle>()));
    EXPECT_EQ(x.doc.styleSaveProposal().name, name("Décor sans nom 2"));
    // A favourite proposes its name and the favourites.
    ASSERT_TRUE(x.useStyle(x.favorite("Vert")));
    proposal = x.doc.styleSaveProposal();
    EXPECT_EQ(proposal.name, QStringLiteral("Vert"));
    EXPECT_EQ(proposal.flags, QVStyle::kSaveToFavorites);
    ASSERT_TRUE(x.doc.recordStyleTarget());
    EXPECT_EQ(*x.doc.recordStyleTarget(), std::make_pair(QStringLiteral("Vert"), QVStyle::kSaveToFavorites));
}

TEST(ListDocumentStyles, SavingAFavouriteUpdatesTheTasksAndUndoKeepsTheFavourite)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.favorite("Vert")));
    x.doc.commitSaveTask(name("Verte"), QVTask::StyleFlag | QVTask::SearchFlag);
    x.step();
    // Kept as text, because the save below is expected to replace the style the task records. The
    // text still stands for the old look afterwards, both to show that the save changed it and
    // that undo restores it.
    const QString recorded = sameLook(x.list.taskWithName(name("Verte"))->taskStyle());
    x.changeCurrentStyle();
    // Set to zero just before the save, so that the expected count of 1 belongs to the save alone.
    x.favouritesNotifications = 0;
    const std::string before = x.state();
    ASSERT_TRUE(x.doc.commitSaveStyle(QStringLiteral("Vert"), QVStyle::kSaveToFavorites));
    x.step();
    EXPECT_EQ(x.favouritesNotifications, 1);
    EXPECT_FALSE(x.list.isCurrentStyleDirty());
    const QVStylePtr saved = QVPreferredStyles::sharedManager().styleWithName(QStringLiteral("Vert"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(sameLook(saved), sameLook(x.list.currentStyle()));
    // Guards the comparison that follows: if the saved look equalled the recorded one, the task
    // would seem updated even if the save had left it alone.
    EXPECT_NE(sameLook(saved), recorded);
    // The task that recorded the favourite records the saved one.
    EXPECT_EQ(sameLook(x.list.taskWithName(name("Verte"))->taskStyle()), sameLook(saved));
    // The file was written and reads back.
    QFile file(QVPreferredStyles::sharedManager().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Decoding the bytes on disk checks the file itself. Asking the manager again would only show
    // what it holds in memory.
    const QVStyleArray written = QVBuiltInStyles::stylesFromArchive(file.readAll());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(sameLook(written.front()), sameLook(saved));

    // Undone: the list, the current style changed as it was, the task's style
    // back; the favourites keep the save.
    x.doc.undoManager().undo();
    EXPECT_TRUE(x.list.isCurrentStyleDirty());
    EXPECT_EQ(sameLook(x.list.taskWithName(name("Verte"))->taskStyle()), recorded);
    EXPECT_EQ(sameLook(QVPreferredStyles::sharedManager().styleWithName(QStringLiteral("Vert"))),
              sameLook(saved));
    x.doc.undoManager().redo();
    EXPECT_FALSE(x.list.isCurrentStyleDirty());
    EXPECT_EQ(sameLook(x.list.taskWithName(name("Verte"))->taskStyle()), sameLook(saved));
    // Only the favourite differs from before the save once it is undone again.
    x.doc.undoManager().undo();
    QVPreferredStyles::sharedManager().setStyles({});
    const std::string undone = x.state();
    EXPECT_NE(undone, before);
}

TEST(ListDocumentStyles, AFavouriteThatCannotBeWrittenChangesNothing)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.favorite("Vert")));
    x.step();
    x.changeCurrentStyle();
    x.step();
    QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
    // The QFile is local to the lambda, so it is closed before the save touches the file. A file
    // that cannot be opened gives an empty array, which the assertion below stops on; otherwise
    // the comparison at the end could match two empty contents.
    const QByteArray fileBefore = [&] {
        QFile file(favorites.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(fileBefore.isEmpty());
    const QString favouriteBefore = sameLook(favorites.styleWithName(QStringLiteral("Vert")));
    const std::string before = x.state();
    const bool couldUndo = x.doc.undoManager().canUndo();
    // The commits above already make canUndo() true, so a step wrongly added by the failed save
    // would not show there. The name of the top action can show it.
    const QString undoName = x.doc.undoManager().undoActionName();

    // The favourites' folder refuses writes, by its mode bits (the superuser
    // obeys them too here).
    const QFileDevice::Permissions mode = QFile::permissions(x.folder.path());
    // Read and search permission remain, so the existing file can still be opened for comparison.
    // Without write permission on the folder, no entry can be created, renamed or removed in it.
    ASSERT_TRUE(QFile::setPermissions(x.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVError error;
    const bool saved = x.doc.commitSaveStyle(QStringLiteral("Vert"), QVStyle::kSaveToFavorites, &error);
    x.step();
    // Put back before any expectation runs, so that a failing assertion cannot leave a folder that
    // the temporary directory is unable to empty. The second save below needs it too.
    QFile::setPermissions(x.folder.path(), mode);

    EXPECT_FALSE(saved);
    EXPECT_EQ(error.code(), QVError::FileUnwritableError);
    // Nothing changed: the list, the current style still changed, the
    // favourites in memory and on disk, and the undo stack.
    EXPECT_EQ(x.state(), before);
    EXPECT_TRUE(x.list.isCurrentStyleDirty());
    EXPECT_EQ(sameLook(favorites.styleWithName(QStringLiteral("Vert"))), favouriteBefore);
    EXPECT_EQ(x.doc.undoManager().canUndo(), couldUndo);
    EXPECT_EQ(x.doc.undoManager().undoActionName(), undoName);
    QFile file(favorites.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fileBefore);

    // Once the folder takes writes again, the same save goes through.
    EXPECT_TRUE(x.doc.commitSaveStyle(QStringLiteral("Vert"), QVStyle::kSaveToFavorites));
    EXPECT_EQ(sameLook(favorites.styleWithName(QStringLiteral("Vert"))), sameLook(x.list.currentStyle()));
}

TEST(ListDocumentStyles, DeletingAStyleATaskRecordsAlwaysAsks)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.listStyle("Bleu")));
    QVListDocument::StyleDeletionCheck check = x.doc.styleDeletionCheck(x.listStyle("Bleu"));
    EXPECT_TRUE(check.asks);
    EXPECT_TRUE(check.taskName.isEmpty());
    {
        DefaultScope off(QVListDocument::kDeleteDecorConfirmationKey, false);
        // With the question switched off and no task recording the style, nothing is asked. Once
        // the task "Bleue" records it, the check asks in spite of the preference and names that
        // task.
        EXPECT_FALSE(x.doc.styleDeletionCheck(x.listStyle("Bleu")).asks);
        x.doc.commitSaveTask(name("Bleue"), QVTask::StyleFlag);
        check = x.doc.styleDeletionCheck(x.listStyle("Bleu"));
        EXPECT_TRUE(check.asks);
        EXPECT_EQ(check.taskName, name("Bleue"));
    }
    ASSERT_TRUE(x.doc.canDeleteCurrentStyle());
    // The check only informs the caller: commitDeleteStyle() goes ahead although the task "Bleue"
    // still records this style.
    x.expectUndoRedo([&] { return x.doc.commitDeleteStyle(x.list.currentStyle()); }, "delete a list style");
    EXPECT_FALSE(x.list.styleWithName(QStringLiteral("Bleu")));
    EXPECT_EQ(x.list.currentStyle()->styleName(), QStringLiteral("Bleu")); // stays current
}

TEST(ListDocumentStyles, DeletingAFavouriteAndUndoingPostsBothTimes)
{
    StyleDocument x;
    x.expectUndoRedo([&] { return x.doc.commitDeleteStyle(x.favorite("Vert")); }, "delete a favourite");
    EXPECT_FALSE(x.favorite("Vert"));
    // Discards the posts made inside expectUndoRedo(), so the 2 expected below is one for the undo
    // and one for the redo. Unlike a save into the favourites, which undo leaves in place, a
    // deleted favourite comes back.
    x.favouritesNotifications = 0;
    x.doc.undoManager().undo();
    EXPECT_TRUE(x.favorite("Vert"));
    x.doc.undoManager().redo();
    EXPECT_EQ(x.favouritesNotifications, 2);
    // Never a built-in style.
    const QVStyleArray &builtIns = QVBuiltInStyles::sharedManager().styles();
    ASSERT_FALSE(builtIns.empty());
    QVStylePtr builtIn = builtIns.front()->mutableCopy();
    // The origin flag marks the copy as built-in, and the command answers false for such a style.
    builtIn->setStyleWorkingFlags(QVStyle::kOriginBuiltIn);
    EXPECT_FALSE(x.doc.commitDeleteStyle(builtIn));
    EXPECT_EQ(QVBuiltInStyles::sharedManager().styles().size(), builtIns.size());
}

// The list carries a copy of the favourite "Vert" (same name, same
// identifier) that another document's save into the favourites left behind.
void makeListCopyDiffer(StyleDocument &x)
{
    ASSERT_TRUE(x.useStyle(x.favorite("Vert")));
    ASSERT_TRUE(x.list.styleWithNameInStyleID(QStringLiteral("Vert"), QStringLiteral("VERT")));
    QVStylePtr changed = x.favorite("Vert");
    // "Vert" was created with this line on. Turning it off in the favourite alone leaves the
    // list's copy with the line on: same name and identifier, different look.
    changed->setStyleAttribute(QStringLiteral("QVStyle_Grid_Vertical_Line"), false);
    QVPreferredStyles::sharedManager().addStyle(changed);
    x.forget();
}

TEST(ListDocumentStyles, DeletingAChangedListCopyLeavesTheFavouriteAlone)
{
    StyleDocument x;
    makeListCopyDiffer(x);
    // This is a copy, so the flags set on it below describe the request and do not alter the style
    // held by the list. The list origin is what directs the deletion to the list, although a
    // favourite has the same name and identifier.
    QVStylePtr copy = x.listStyle("Vert");
    ASSERT_TRUE(copy);
    copy->setStyleWorkingFlags(QVStyle::kOriginList | QVStyle::kCustomised); // the row the user chose
    x.expectUndoRedo([&] { return x.doc.commitDeleteStyle(copy); }, "delete the list's copy");
    EXPECT_FALSE(x.list.styleWithName(QStringLiteral("Vert")));
    ASSERT_TRUE(x.favorite("Vert"));
    // Off is the favourite's own changed value. Finding the line on would mean that the list's
    // copy had taken its place.
    EXPECT_EQ(x.favorite("Vert")->styleAttribute(QStringLiteral("QVStyle_Grid_Vertical_Line")),
              QVariant(false));
}

TEST(ListDocumentStyles, TheStyleMenuListsSectionsWithTheirTitles)
{
    StyleDocument x;
    makeListCopyDiffer(x);
    using Kind = QVComponentMenuItem::Kind;
    const auto titles = [&]() {
        QStringList shown;
        for (const QVComponentMenuItem &item : QVComponentMenus::styleMenu(x.list, 0x70)) {
            if (item.kind == Kind::Heading && item.title == name("Décors Quirel"))
                break; // the built-in styles follow
            // A separator is written "-" and a checked item gets "*" after its title, so one
            // comparison of texts covers order, separators and check marks. "Vert*" is the current
            // style.
            shown << (item.kind == Kind::Separator
                          ? QStringLiteral("-")
                          : item.title + (item.checked ? QStringLiteral("*") : QString()));
        }
        return shown;
    };
    // The list's copy of the favourite (same name and identifier, which
    // makes them one style) shows among the favourites only.
    EXPECT_EQ(text(titles()), text(QStringList{name("Décors de la liste"), QStringLiteral("Bleu"),
                                               name("Décors favoris"), QStringLiteral("Vert*")}));
    // Changed, the current style goes first, its name before "Personnalisé".
    x.changeCurrentStyle();
    // Only the first two entries are compared: the changed style and the separator after it. In
    // the comparison above, where the style is unchanged, the menu starts directly with the list's
    // heading.
    EXPECT_EQ(text(titles().mid(0, 2)), text(QStringList{name("Vert (Personnalisé)*"), QStringLiteral("-")}));
    // An untitled style: "Personnalisé" alone.
    ASSERT_TRUE(x.useStyle(std::make_shared<QVStyle>()));
    EXPECT_EQ(text(titles().mid(0, 2)), text(QStringList{name("Personnalisé*"), QStringLiteral("-")}));
}

TEST(ListDocumentStyles, GivingAStyleToTasksIsOneStepAndTheCurrentTaskShowsIt)
{
    StyleDocument x;
    ASSERT_TRUE(x.use(name("Grands")));
    // Drops what choosing the task left on the undo stack. Without this, canUndo() would still be
    // true after the single undo below, and the test could not show that both tasks were styled in
    // one step.
    x.forget();
    const std::string before = x.state();
    // No task is called "Aucune". An unknown name is passed over as long as another one matches;
    // the last line of the test shows that with no match at all the command returns false.
    ASSERT_TRUE(x.doc.commitApplyStyleToTasks(x.favorite("Vert"),
                                              {name("Par texte"), name("Grands"), name("Aucune")}));
    x.step();
    for (const char *task : {"Par texte", "Grands"}) {
        const QVTaskPtr stored = x.list.taskWithName(name(task));
        EXPECT_TRUE(stored->taskFlags() & QVTask::StyleFlag) << task;
        EXPECT_EQ(stored->taskStyle()->styleName(), QStringLiteral("Vert")) << task;
        EXPECT_FALSE(stored->isTaskStyleDirty()) << task;
    }
    // "Grands" is the current task: it shows the style at once.
    EXPECT_EQ(x.list.currentStyle()->styleName(), QStringLiteral("Vert"));
    const std::string after = x.state();
    x.doc.undoManager().undo();
    EXPECT_EQ(x.state(), before);
    EXPECT_FALSE(x.doc.undoManager().canUndo());
    x.doc.undoManager().redo();
    EXPECT_EQ(x.state(), after);
    EXPECT_FALSE(x.doc.commitApplyStyleToTasks(x.favorite("Vert"), {name("Aucune")}));
}

TEST(ListDocumentStyles, TheListsStylesAndTheCurrentStyleSurviveSaveAndReopen)
{
    StyleDocument x;
    ASSERT_TRUE(x.useStyle(x.favorite("Vert")));
    x.changeCurrentStyle();
    // Hides the fixture's folder of the same name, so the document is saved apart from the
    // favourites file.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("decors.quirel"));
    ASSERT_TRUE(x.doc.saveToFile(path).isNull());
    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
    ASSERT_TRUE(read.list);
    // The second document is built from the file's contents alone. The current style must come
    // back with its unsaved change and still marked as changed, not replaced by the stored "Vert".
    QVListDocument again(std::move(read));
    QVList &list = again.editableList();
    EXPECT_EQ(list.currentStyle()->styleName(), QStringLiteral("Vert"));
    EXPECT_TRUE(list.isCurrentStyleDirty());
    EXPECT_TRUE(list.currentStyle()->isEqualToStyle(*x.list.currentStyle()));
    QStringList names;
    for (const QVStylePtr &style : list.styles())
        names << style->styleName();
    EXPECT_TRUE(names.contains(QStringLiteral("Bleu")));
}

TEST(ListDocumentStyles, GivingAStyleFindsTheTasksInAnyOrderOnce)
{
    struct Case
    {
        QStringList names;
        QStringList styled;
    };
    // The second column follows the order of the list's tasks, because the loop below walks those
    // and not the names given. Asking for "Grands" then "Par texte" therefore still yields "Par
    // texte" first, and a name given twice appears once.
    const Case cases[] = {
        {{name("Par texte"), name("Grands")}, {name("Par texte"), name("Grands")}},
        {{name("Grands"), name("Par texte")}, {name("Par texte"), name("Grands")}},
        {{name("Grands"), name("Grands")}, {name("Grands")}},
        {{name("Grands")}, {name("Grands")}},
        {{name("Aucune"), name("Par texte")}, {name("Par texte")}},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so every case starts from unstyled tasks. The previous one
        // is destroyed at the end of its turn and has put the favourites path back before the next
        // one reads it.
        StyleDocument x;
        const std::string before = x.state();
        ASSERT_TRUE(x.doc.commitApplyStyleToTasks(x.favorite("Vert"), c.names)) << text(c.names);
        x.step();
        QStringList styled;
        for (const QVTaskPtr &task : x.list.tasks())
            if (task->taskStyle() && task->taskStyle()->styleName() == QStringLiteral("Vert"))
                styled << task->taskName();
        EXPECT_EQ(text(styled), text(c.styled)) << text(c.names);
        // One undo has to be enough in every case, also where a task was named twice or a name
        // matched nothing.
        x.doc.undoManager().undo();
        EXPECT_EQ(x.state(), before) << text(c.names);
    }
}
