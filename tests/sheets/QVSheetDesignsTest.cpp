// Record sheets used, saved under a name, reverted and deleted in a real
// document window, through the inspector under the sheet editor and the
// sheets browser: each change one undo step. Ctrl+Alt while saving writes
// the built-in sheets, only where their file may be written.
#include "../labels/LabelWindowFixture.h"

#include "designs/QVGraphicViewInspector.h"
#include "graphics/QVLabelList.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVListArchive.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVDocumentSheet.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentSourceLists.h"
#include "window/sheets/QVGetASheetName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives a real document window through the sheet editor's inspector, then reads back the list,
// the undo stack and the shared stores to see what each action on a design changed. Every pass
// builds its own DesignsWindow, which points the stores at a temporary folder, opens a list with
// two designs of one and two blocks, and empties the undo stack, so a block count tells which
// design or which state is shown. Answers to sheets and alerts are queued with the presenter
// before the action that asks for them. After an action, settle() runs the pending events and
// closes the implicit undo group, and the checks come after that. Tests that count steps empty the
// undo stack once their preparation is done, so a single undo has to bring back the state just
// before the action.
QVSheetPtr namedSheet(const QString &name, const QString &identifier, int blocks = 1)
{
    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(name);
    sheet->setSheetID(identifier);
    QVDesign::Graphics graphics;
    for (int i = 0; i < blocks; ++i) {
        auto block = std::make_shared<QVLabelList>();
        // Blocks are 80 high and start 100 apart, so they don't overlap: the first spans y 40 to
        // 120, the second 140 to 220.
        block->setBounds(QRectF(40, 40 + 100 * i, 300, 80));
        graphics.append(block);
    }
    sheet->setSheetGraphics(graphics);
    sheet->setDesignWorkingFlags(QVDesign::kOriginList);
    return sheet;
}

// The shared stores of sheets read and write files of the test's own, and
// come back as they were.
struct Stores
{
    // Declared first, so it is destroyed last: the folder is still there while the destructor's
    // body moves the stores back to their own files.
    QTemporaryDir dir;
    // These four members are filled before the constructor's body runs, so they hold the stores'
    // state from before the redirection. The vectors are copies, but their elements are shared
    // pointers: a test that edited a stored sheet in place would change it for good.
    QString builtInPath = QVBuiltInSheets::sharedManager().filePath();
    std::vector<QVSheetPtr> builtIns = QVBuiltInSheets::sharedManager().sheets();
    QString favoritesPath = QVPreferredSheets::sharedManager().filePath();
    std::vector<QVSheetPtr> favorites = QVPreferredSheets::sharedManager().sheets();
    Stores()
    {
        QVBuiltInSheets::sharedManager().setFilePath(dir.filePath(QStringLiteral("QVSheet.plist")));
        QVPreferredSheets::sharedManager().setFilePath(dir.filePath(QStringLiteral("QVSheets.plist")));
        // The favourites start empty, so a lookup by name finds only what the test itself saved.
        // The built-in store is not emptied: the German test still looks up "Liste simple" in it.
        QVPreferredSheets::sharedManager().setSheets({});
    }
    ~Stores()
    {
        // For both stores the path goes back first and the sheets second, so whatever setting the
        // path does to the sheets held, the ones kept at the start are put in last.
        QVBuiltInSheets::sharedManager().setFilePath(builtInPath);
        QVBuiltInSheets::sharedManager().setSheets(builtIns);
        QVPreferredSheets::sharedManager().setFilePath(favoritesPath);
        QVPreferredSheets::sharedManager().setSheets(favorites);
    }
};

// Makes the program see the given modifier keys as held for as long as the object lives. It
// registers its own address, so it must stay in place while it is current, and it covers just the
// statements of its scope.
struct HeldKeys : QVFixedKeyState
{
    explicit HeldKeys(Qt::KeyboardModifiers held)
    {
        modifiers = held;
        QVKeyState::setCurrent(this);
    }
    // Clears the current state instead of putting a former one back, so two of these can't be
    // nested.
    ~HeldKeys() override { QVKeyState::setCurrent(nullptr); }
};

// A window over a list that holds the sheets "Fiche" (current) and
// "Planning", shown in the sheet editor with nothing to undo.
struct DesignsWindow
{
    // The order of these members matters: settings and stores are in place before the window is
    // opened, and they outlast it when everything is taken down.
    LabelTest::Settings settings;
    Stores stores;
    std::unique_ptr<DocumentTest::OpenedWindow> opened;

    DesignsWindow()
    {
        // The sheet pages are registered before the window is opened. The destructor clears the
        // page and family registrations again, so tests that run later don't inherit them.
        QVDocumentSheet::installPages();
        opened = std::make_unique<DocumentTest::OpenedWindow>(20);
        list().addSheet(namedSheet(QStringLiteral("Fiche"), QStringLiteral("FIC")));
        list().addSheet(namedSheet(QStringLiteral("Planning"), QStringLiteral("PLA"), 2));
        // Both designs are in the list before one is made current, and the changed mark is then
        // cleared, so the tests begin on an unchanged "Fiche".
        list().useCurrentSheet(list().sheetWithName(QStringLiteral("Fiche")));
        list().setCurrentSheetDirty(false);
        // The sheets went into the list directly and not through a document command, so the
        // browser's list is brought up to date by hand.
        doc().sourceLists().sheetsList()->update(true);
        doc().qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
        settle();
        // Comes after settle(), so a step registered by an event still pending when the editor
        // opened is dropped as well.
        undo().removeAllActions();
    }
    ~DesignsWindow()
    {
        // The window goes while the page factories are still set and the stores still point at the
        // test's folder, since the members are destroyed after this body.
        opened.reset();
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
    QVDocument &doc() { return opened->doc(); }
    QVList &list() { return opened->list(); }
    QVUndoManager &undo() { return opened->core().undoManager(); }
    QVScriptedSheetPresenter &presenter() { return opened->presenter; }
    QVDocumentSheet &side() { return *QVDocumentSheet::of(doc()); }
    QVGraphicViewInspector &inspector() { return *side().inspector(); }
    // Gives a null string when the list has no current sheet, so a comparison with a design's name
    // then fails instead of crashing.
    QString current() { return list().currentSheet() ? list().currentSheet()->sheetName() : QString(); }
    // Events come first, because work still queued may register undo actions. Closing the implicit
    // group afterwards makes the next action start a step of its own, without which two actions
    // could be undone together.
    void settle()
    {
        QCoreApplication::processEvents();
        undo().closeImplicitGroup();
    }
    // The editor's work changed: a second list block.
    void change()
    {
        auto block = std::make_shared<QVLabelList>();
        block->setBounds(QRectF(40, 400, 200, 60));
        // The block goes into the editor's working graphics, and the design becomes changed. The
        // list's stored "Fiche" keeps its single block until something stores the work, which is
        // why the tests tell 1 from 2.
        side().controller().insertGraphicAtIndex(block, 0, true);
        settle();
    }
    // The name sheet answered with the name and the favourites box.
    void answerName(const QString &name, bool favorite, quint32 *asked = nullptr, bool *red = nullptr,
                    QString *prompt = nullptr, QString *proposed = nullptr)
    {
        // The closure runs later, when the name sheet comes up. It copies the pointers and not
        // what they point to, so the caller's variables must still exist by then.
        presenter().answerSheet(QStringLiteral("QVGetASheetName"), [=](QDialog &dialog) {
            auto *sheet = qobject_cast<QVGetASheetName *>(&dialog);
            EXPECT_TRUE(sheet);
            // EXPECT_TRUE records the failure and goes on, so the null pointer has to be caught
            // here. A fatal ASSERT can't be used, because it returns no value from a closure that
            // must return an int.
            if (!sheet)
                return int(QDialog::Rejected);
            if (asked)
                *asked = sheet->sheetFlags();
            if (prompt)
                *prompt = sheet->messageField()->text();
            // Read before the answer is typed below, which would overwrite the name the sheet
            // proposed.
            if (proposed)
                *proposed = dialog.findChild<QLineEdit *>()->text();
            // Set to true when two things hold together: the prompt is the one for built-in sheets
            // and the favourites box can't be used.
            if (red)
                *red =
                    sheet->messageField()->text() == DocumentTest::localized("Sheet_Name_Prompt_BuiltIn") &&
                    !sheet->preferredButton()->isEnabled();
            // The box is ticked just when it is enabled. When saving to the built-in sheets, a
            // caller's true therefore has no effect.
            if (sheet->preferredButton()->isEnabled())
                sheet->preferredButton()->setChecked(favorite);
            dialog.findChild<QLineEdit *>()->setText(name);
            return int(QDialog::Accepted);
        });
    }
    QStringList alertTitles()
    {
        QStringList titles;
        // The presenter also records other requests, such as the name sheet, so alerts are picked
        // out by their kind.
        for (const auto &request : presenter().requests())
            if (request.kind == QVScriptedSheetPresenter::Kind::Alert)
                titles << request.alert.messageText;
        return titles;
    }
};

} // namespace

TEST(SheetDesigns, SavedUnderANameIntoTheListOrAlsoTheFavouritesAsOneStep)
{
    // Each pass has a new window and new stores, so the second one can't find a favourites file
    // left by the first.
    for (const bool favorite : {false, true}) {
        SCOPED_TRACE(favorite);
        DesignsWindow w;
        w.change();
        ASSERT_TRUE(w.list().isCurrentSheetDirty());
        // Drops the step of the added block. The undo further down must then be the save's own
        // step and still give back the two-block work.
        w.undo().removeAllActions();
        // Starts at 1 so that the 0 expected below proves the name sheet really came up and was
        // read.
        quint32 asked = 1;
        QString prompt;
        w.answerName(QStringLiteral("Fiche client"), favorite, &asked, nullptr, &prompt);
        w.inspector().saveButton()->click();
        w.settle();
        EXPECT_EQ(asked, 0u);
        // The sheet asks a sheet's name, and names its step as a sheet's.
        EXPECT_EQ(prompt, QStringLiteral("Nom de la fiche :"));
        EXPECT_EQ(w.undo().undoActionName(), QStringLiteral("enregistrer le format"));
        EXPECT_EQ(w.current(), QStringLiteral("Fiche client"));
        EXPECT_FALSE(w.list().isCurrentSheetDirty());
        const QVSheetPtr saved = w.list().sheetWithName(QStringLiteral("Fiche client"));
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->sheetGraphics());
        // One block from the original design and one from change(): the editor's work was saved,
        // not the stored version.
        EXPECT_EQ(saved->sheetGraphics()->size(), 2);
        EXPECT_EQ(bool(QVPreferredSheets::sharedManager().sheetWithName(QStringLiteral("Fiche client"))),
                  favorite);
        // The temporary folder begins empty, so the file exists just when the favourites were
        // written.
        EXPECT_EQ(QFile::exists(w.stores.dir.filePath(QStringLiteral("QVSheets.plist"))), favorite);
        // The former design's changed work is given back by the undo.
        ASSERT_TRUE(w.undo().canUndo());
        w.undo().undo();
        w.settle();
        // One undo takes back the current design and the new entry in the list together. The
        // editor still shows two blocks, because the change made before the save is not part of
        // that step.
        EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
        EXPECT_FALSE(w.list().sheetWithName(QStringLiteral("Fiche client")));
        EXPECT_EQ(w.side().controller().graphics().size(), 2);
        w.undo().redo();
        w.settle();
        EXPECT_EQ(w.current(), QStringLiteral("Fiche client"));
        EXPECT_TRUE(w.list().sheetWithName(QStringLiteral("Fiche client")));
    }
}

TEST(SheetDesigns, RecordSavesUnderTheCurrentNameAndReplacesTheListsDesign)
{
    DesignsWindow w;
    // isVisibleTo() asks whether the button itself is hidden inside the inspector, whatever the
    // state of the window around it.
    EXPECT_FALSE(w.inspector().recordButton()->isVisibleTo(w.inspector().view()));
    w.change();
    EXPECT_TRUE(w.inspector().recordButton()->isVisibleTo(w.inspector().view()));
    w.undo().removeAllActions();
    w.inspector().recordButton()->click();
    w.settle();
    EXPECT_FALSE(w.list().isCurrentSheetDirty());
    ASSERT_TRUE(w.list().sheetWithName(QStringLiteral("Fiche"))->sheetGraphics());
    EXPECT_EQ(w.list().sheetWithName(QStringLiteral("Fiche"))->sheetGraphics()->size(), 2);
    // No request at all: neither the name sheet nor a question came up, since the design already
    // has a name.
    EXPECT_EQ(w.presenter().requests().size(), 0);
    w.undo().undo();
    w.settle();
    // Back to one block, so the step kept the design that the save replaced in the list.
    EXPECT_EQ(w.list().sheetWithName(QStringLiteral("Fiche"))->sheetGraphics()->size(), 1);
}

TEST(SheetDesigns, ADesignIsUsedFromTheInspectorOrTheBrowserAsOneStep)
{
    for (const bool browser : {false, true}) {
        SCOPED_TRACE(browser);
        DesignsWindow w;
        if (browser) {
            // The browser's way hands over a copy of the design, so using it must not depend on
            // receiving the list's own object.
            w.doc().sourceLists().useSheetFromSource(
                w.list().sheetWithName(QStringLiteral("Planning"))->mutableCopy());
        } else {
            QComboBox *popUp = w.inspector().formatPopUpButton();
            // The menu is refilled before the search, so it lists the designs the test has added.
            // The entry is found by its data, which holds the design's name, and findData() gives
            // -1 when there is none.
            w.inspector().updateFormatMenu();
            EXPECT_TRUE(popUp->isEnabled());
            const int index = popUp->findData(QStringLiteral("Planning"));
            ASSERT_GE(index, 0);
            // Qt emits activated() when a person chooses an entry and not when a program sets the
            // index, so the test emits it.
            emit popUp->activated(index);
        }
        w.settle();
        EXPECT_EQ(w.current(), QStringLiteral("Planning"));
        EXPECT_EQ(w.side().controller().graphics().size(), 2);
        // Named as a sheet, not with the labels' words.
        EXPECT_EQ(w.undo().undoActionName(), DocumentTest::localized("Sheet_Undo_Use"));
        // The check above reads the same string tables as the program, so this literal is what
        // shows that the text itself is right.
        EXPECT_EQ(w.undo().undoActionName(), QStringLiteral("utiliser le format"));
        // Choosing the current, unchanged design again does nothing.
        w.side().useSheet(w.list().sheetWithName(QStringLiteral("Planning")));
        w.settle();
        // If choosing "Planning" again had registered a step, this undo would take back that step
        // and leave "Planning" current.
        w.undo().undo();
        w.settle();
        EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
        EXPECT_EQ(w.side().controller().graphics().size(), 1);
        // Nothing is left to undo, so the whole change of design was one step.
        EXPECT_FALSE(w.undo().canUndo());
    }
}

TEST(SheetDesigns, AChangedDesignIsAskedAboutBeforeAnotherIsUsed)
{
    // The answer given to the question, the design expected to be current afterwards, and whether
    // the list's "Fiche" then holds the added block.
    struct Case
    {
        int answer;
        const char *current;
        bool savedWork;
    };
    // Three ways out of the question: save and go on, go on without saving, or stay. When staying,
    // the stored "Fiche" still has one block, because the change remains in the editor alone.
    for (const Case &c :
         {Case{QVAlert::DefaultReturn, "Planning", true}, Case{QVAlert::AlternateReturn, "Planning", false},
          Case{QVAlert::OtherReturn, "Fiche", false}}) {
        SCOPED_TRACE(c.answer);
        DesignsWindow w;
        w.change();
        // Queued before useSheet(), which is the call that puts the question.
        w.presenter().answerAlert(DocumentTest::localized("Confirm_Save_Sheet_Title"), c.answer);
        w.side().useSheet(w.list().sheetWithName(QStringLiteral("Planning")));
        w.settle();
        EXPECT_EQ(w.current(), QString::fromLatin1(c.current));
        EXPECT_EQ(w.list().sheetWithName(QStringLiteral("Fiche"))->sheetGraphics()->size(),
                  c.savedWork ? 2 : 1);
    }
}

// In German the built-in "Liste simple" shows as "Einfache Liste". Saved
// without a name asked (the inspector's Sichern, or Sichern in the question
// before another design or the list is shown) it is kept under the name the
// person sees, never the built-in store's French one; the document read
// again shows it unchanged.
TEST(SheetDesigns, ABuiltInSheetSavedInGermanKeepsTheNameShown)
{
    // Set before the windows are made and held to the end of the test, so their titles and the
    // design names shown are German.
    RunningLanguage german("German");
    enum class Way
    {
        Record,
        UseAnother,
        ShowTheList
    };
    for (const Way way : {Way::Record, Way::UseAnother, Way::ShowTheList}) {
        SCOPED_TRACE(int(way));
        DesignsWindow w;
        const QVSheetPtr builtIn =
            QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Liste simple"));
        ASSERT_TRUE(builtIn);
        const QString shown = builtIn->localizedDesignName();
        ASSERT_EQ(shown, QStringLiteral("Einfache Liste"));
        // The built-in design is used first and changed afterwards, because the button and the
        // question both need unsaved work to appear.
        w.side().useSheet(builtIn);
        w.settle();
        w.change();
        const QString title = DocumentTest::localized("Confirm_Save_Sheet_Title");
        switch (way) {
        case Way::Record:
            w.inspector().recordButton()->click();
            break;
        case Way::UseAnother:
            w.presenter().answerAlert(title, QVAlert::DefaultReturn);
            w.side().useSheet(w.list().sheetWithName(QStringLiteral("Planning")));
            break;
        case Way::ShowTheList:
            w.presenter().answerAlert(title, QVAlert::DefaultReturn);
            // Ansicht › Liste.
            w.doc().qvSetDisplayType(QVDisplayType::List);
            break;
        }
        w.settle();
        // Events are run on both sides of deliverAnswers(), so an answer still waiting after the
        // first round, and the work it starts, are finished before the list is read.
        w.presenter().deliverAnswers();
        w.settle();
        const QVSheetPtr saved = w.list().sheetWithName(shown);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->sheetGraphics());
        // Exactly one block more than the store's own design, which also shows that editing did
        // not reach the built-in sheet itself.
        EXPECT_EQ(saved->sheetGraphics()->size(), builtIn->sheetGraphics()->size() + 1);
        EXPECT_FALSE(w.list().sheetWithName(QStringLiteral("Liste simple")));
        // The other two ways have left this design or the editor, so the rereading below is done
        // just after Record, where the saved design is still the one being edited.
        if (way != Way::Record)
            continue;
        EXPECT_EQ(w.current(), shown);
        // Read again, in a window of its own: no changed mark.
        const std::shared_ptr<QVList> reread = listWithArchivedData(archivedDataWithList(w.list()));
        ASSERT_TRUE(reread);
        EXPECT_FALSE(reread->isCurrentSheetDirty());
        // The first check looks at the list as read. The one at the end repeats it after the
        // editor and its format menu were shown, because opening them must not mark the design as
        // changed.
        DocumentTest::OpenedWindow again(std::make_unique<QVListDocument>(reread));
        again.doc().qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
        QCoreApplication::processEvents();
        QVGraphicViewInspector &inspector = *QVDocumentSheet::of(again.doc())->inspector();
        EXPECT_FALSE(inspector.recordButton()->isVisibleTo(inspector.view()));
        inspector.updateFormatMenu();
        EXPECT_EQ(inspector.formatPopUpButton()->currentText(), shown);
        EXPECT_FALSE(again.list().isCurrentSheetDirty());
    }
}

TEST(SheetDesigns, RevertGivesTheStoredDesignBack)
{
    DesignsWindow w;
    // An unchanged design has nothing to go back to.
    EXPECT_FALSE(w.side().canRevertCurrentSheet());
    w.change();
    EXPECT_TRUE(w.side().canRevertCurrentSheet());
    EXPECT_TRUE(w.inspector().revertButton()->isVisibleTo(w.inspector().view()));
    w.undo().removeAllActions();
    w.inspector().revertButton()->click();
    w.settle();
    EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
    EXPECT_FALSE(w.list().isCurrentSheetDirty());
    EXPECT_EQ(w.side().controller().graphics().size(), 1);
    // Reverting is itself a step: undoing it gives back both the second block and the changed
    // mark.
    w.undo().undo();
    w.settle();
    EXPECT_TRUE(w.list().isCurrentSheetDirty());
    EXPECT_EQ(w.side().controller().graphics().size(), 2);
}

TEST(SheetDesigns, DeletingAsksFirstNamingTheTaskThatUsesTheDesign)
{
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used);
        DesignsWindow w;
        if (used) {
            // The saved task carries the current design, so deleting "Fiche" affects it and the
            // question should name it. Its own undo step is then dropped.
            ASSERT_TRUE(w.opened->core().commitSaveTask(QStringLiteral("Fiches"), QVTask::SheetFlag));
            w.settle();
            w.undo().removeAllActions();
        }
        EXPECT_TRUE(w.side().canDeleteCurrentSheet());
        // Cancelled, nothing goes.
        w.presenter().answerAlert(QString(), QVAlert::AlternateReturn);
        w.inspector().deleteButton()->click();
        w.settle();
        // The delete is tried once through the button and once through the direct call, so both
        // ways are shown to ask first.
        EXPECT_TRUE(w.list().sheetWithNameInSheetID(QStringLiteral("Fiche"), QStringLiteral("FIC")));
        w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        w.side().deleteCurrentSheet();
        w.settle();
        EXPECT_FALSE(w.list().sheetWithNameInSheetID(QStringLiteral("Fiche"), QStringLiteral("FIC")));
        const auto &requests = w.presenter().requests();
        // One alert for each attempt. The count is asserted because last(), used below for the
        // accepted question, needs a list that isn't empty.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.last().alert.informativeText.contains(QStringLiteral("Fiches")), used);
        EXPECT_TRUE(requests.last().alert.messageText.contains(QStringLiteral("Fiche")));
        EXPECT_EQ(w.undo().undoActionName(), DocumentTest::localized("Sheet_Undo_Delete"));
        w.undo().undo();
        w.settle();
        EXPECT_TRUE(w.list().sheetWithNameInSheetID(QStringLiteral("Fiche"), QStringLiteral("FIC")));
    }
}

TEST(SheetDesigns, CtrlAltSavesIntoTheBuiltInSheetsOnlyWhereTheirFileMayBeWritten)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        DesignsWindow w;
        // The built-in file gets a folder of its own, so write access can be taken from it without
        // touching the favourites file beside it.
        const QString folder = w.stores.dir.filePath(QStringLiteral("bundle"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/QVSheet.plist");
        QVBuiltInSheets::sharedManager().setFilePath(path);
        // Nobody may write in the folder, so the store can't create its file there. This works for
        // an ordinary user; root is not held back by such permissions.
        if (!writable)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        w.change();
        w.undo().removeAllActions();
        quint32 asked = 0;
        bool red = false;
        // Asks for the favourites box too, although it should be disabled here. The later check
        // that the favourites lack the design covers that request.
        w.answerName(QStringLiteral("Fiche Quirel"), true, &asked, &red);
        if (!writable)
            w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        {
            // The keys are held for the click alone and are gone before settle() and the checks
            // run.
            HeldKeys keys(Qt::ControlModifier | Qt::AltModifier);
            w.inspector().saveButton()->click();
        }
        w.settle();
        EXPECT_EQ(asked, quint32(QVDesign::kSaveToBuiltIns));
        EXPECT_TRUE(red);
        const QVSheetPtr stored =
            QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Fiche Quirel"));
        EXPECT_EQ(bool(stored), writable);
        EXPECT_EQ(QFile::exists(path), writable);
        EXPECT_FALSE(QVPreferredSheets::sharedManager().sheetWithName(QStringLiteral("Fiche Quirel")));
        if (writable) {
            EXPECT_TRUE(w.alertTitles().isEmpty());
            EXPECT_EQ(w.current(), QStringLiteral("Fiche Quirel"));
            EXPECT_FALSE(w.list().isCurrentSheetDirty());
        } else {
            // Nothing claims a save: an alert says why and the design stays
            // changed under its name.
            EXPECT_EQ(w.alertTitles(), QStringList{DocumentTest::localized("Sheet_Save_Store_Error_Title")});
            // Its button is the program's own "D'accord", from the string tables.
            const QList<QVAlert::Button> &buttons = w.presenter().requests().last().alert.buttons;
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(buttons.first().title, QVAlert::okButtonTitle());
            EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
            EXPECT_TRUE(w.list().isCurrentSheetDirty());
            // A refused save leaves no step behind. The stack was emptied before the click, so one
            // entry would show here.
            EXPECT_FALSE(w.undo().canUndo());
            // Write access comes back so that the temporary folder can be cleared with whatever it
            // holds.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
}

TEST(SheetDesigns, ApplyingASheetToTheCurrentTaskKeepsTheListsModifiedFlag)
{
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        DesignsWindow w;
        QVListDocument &core = w.opened->core();
        ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Fiches"), QVTask::SheetFlag));
        // Set after the task is saved, so the value compared later is the test's own and not a
        // side effect of saving the task.
        w.list().setListDirty(modified);
        ASSERT_TRUE(core.commitApplySheetToTasks(w.list().sheetWithName(QStringLiteral("Planning")),
                                                 {QStringLiteral("Fiches")}));
        w.settle();
        EXPECT_EQ(w.current(), QStringLiteral("Planning"));
        // The flag must survive both the applying and its undo, whichever value it had: neither
        // set when clear nor cleared when set.
        EXPECT_EQ(w.list().isListDirty(), modified);
        w.undo().undo();
        w.settle();
        EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
        EXPECT_EQ(w.list().isListDirty(), modified);
    }
}

TEST(SheetDesigns, ATaskBringingAnotherSheetReloadsTheEditorAndItsUndoGivesTheWorkBack)
{
    DesignsWindow w;
    QVListDocument &core = w.opened->core();
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Envois"), QVTask::SheetFlag));
    w.settle();
    // The editor holds unsaved work on "Fiche": a second block.
    w.change();
    ASSERT_EQ(w.side().controller().graphics().size(), 2);
    // Keeps hold of the old design, which stops being the current one below but is still inspected
    // afterwards.
    const QVSheetPtr fiche = w.list().currentSheet();
    // "Registre" is not among the list's designs and arrives with the task. It has one block, so
    // the editor's two-block work can't be mistaken for it.
    ASSERT_TRUE(core.commitApplySheetToTasks(namedSheet(QStringLiteral("Registre"), QStringLiteral("REG"), 1),
                                             {QStringLiteral("Envois")}));
    w.settle();
    EXPECT_EQ(w.current(), QStringLiteral("Registre"));
    // The editor shows the new sheet; the work stayed in the old one.
    EXPECT_EQ(w.side().controller().graphics().size(), 1);
    ASSERT_TRUE(fiche->sheetGraphics());
    EXPECT_EQ(fiche->sheetGraphics()->size(), 2);
    w.undo().undo();
    w.settle();
    EXPECT_EQ(w.current(), QStringLiteral("Fiche"));
    // Two blocks again: the undo gives back the work as it stood in the editor, although it was
    // never saved by hand.
    EXPECT_EQ(w.side().controller().graphics().size(), 2);
}
