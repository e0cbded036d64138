// The document window's display types and modes on the real window, with
// plain pages registered for types 2 and 3 and a test editor docked: types
// switched by the toolbar and the menus, the design check answered by
// script, undone and redone; the panes each mode lays out, read from the
// real split views; the toolbar's pictures, tags and Alt steps; the quick
// search off in type 2; a refusing editor that defers a command and resumes
// it; the real font panel on columns and rows; a relief change repainting;
// the docked editor and its tab back after saving and reopening.
#include "DocumentFixture.h"

#include "appearance/QVAmbianceManager.h"
#include "appearance/QVRelief.h"
#include "controls/QVDecorButton.h"
#include "controls/QVFontPanel.h"
#include "controls/QVPopupIcon.h"
#include "controls/QVSplitView.h"
#include "controls/QVTabView.h"
#include "controls/QVToolbarItem.h"
#include "document/QVDocumentFiles.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "support/TestNames.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentCommands.h"
#include "window/QVEditor.h"
#include "window/QVQuickSearch.h"

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

using namespace DocumentTest;

namespace DisplayTest {

// A docked editor for the tests: two tabs, a field, the task editor's
// heights; it refuses to go while `refuses` is set.
class TestEditor : public QVEditor
{
public:
    // Read each time shouldHide() is asked, so a test can flip it between two commands on the same
    // docked editor.
    bool refuses = false;
    QString tab = QStringLiteral("1");
    // A child of the view handed to setView(), so it lives and dies with that view. It serves as
    // both the first and the last key view, which makes the editor's key loop a single stop.
    QLineEdit *field;

    explicit TestEditor(QVDocumentHost &document, quint32 identification)
        : QVEditor(document), mIdentification(identification)
    {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("TestEditorView"));
        field = new QLineEdit(view);
        setView(view);
    }
    quint32 identification() const override { return mIdentification; }
    bool shouldHide() override { return !refuses; }
    // 223 and the 500 below are the limits the pane tests count on: an editor without a stored
    // height opens at 223, a stored 1e30 is cut to 500, and because the two differ the pane gets a
    // divider.
    int minimalHeight() const override { return 223; }
    int maximalHeight() const override { return 500; }
    QWidget *firstKeyView() const override { return field; }
    QWidget *lastKeyView() const override { return field; }
    void selectTabViewItemWithIdentifier(const QString &identifier) override { tab = identifier; }
    QString selectedTabViewItemIdentifier() const override { return tab; }
    // Its own confirmation ends: it agrees from now on and runs what it kept.
    void confirm()
    {
        // Cleared before resuming: a resumed command asks shouldHide() again, and with the flag
        // still set it would be held once more instead of running.
        refuses = false;
        resumeHeldCommand();
    }

private:
    quint32 mIdentification;
};

// The pages and the style family the tests register, and what they saw.
struct Registrations
{
    // Indexed by the display type itself, hence seven slots for types 0 to 6; the factories below
    // count types 2 and 3. The counts run over undo and redo too, which is how a test sees that
    // those enter and leave a page like an ordinary change.
    int entered[7] = {};
    int left[7] = {};
    // What the latest page to go was told, whichever page it was; a later leave overwrites it.
    bool savedOnLeave = false;
    // Stands for the style's unsaved changes: a test sets it, the family's isModified reads it,
    // and save and revert clear it. A test that wants a second modified state has to set it again.
    bool styleModified = false;
    QString styleName = QStringLiteral("Bleu");
    // The order of the calls matters as much as their presence: leaving the style editor with Save
    // must give "editor" before "save Bleu 0".
    QStringList familyCalls;

    // The factories are static on the document class and capture this object's address. It must
    // therefore stay in place and outlive the documents that use its pages, and be destroyed
    // before another one registers, since its destructor clears the same slots.
    Registrations()
    {
        for (quint32 type : {2u, 3u}) {
            // The type is captured by value because the factory runs long after the loop variable
            // has changed. The enter and leave handlers copy it again for the same reason.
            QVDocument::setDisplayPageFactory(type, [this, type](QVDocumentHost &) {
                QVDocumentPage page;
                page.widget = new QWidget;
                page.widget->setObjectName(QStringLiteral("Page%1").arg(type));
                // Type 2 alone brings a lower split view. Its fixed height of 202 is what the
                // style editor's lower pane must show in the mode test; type 3 leaves both fields
                // of the page at their defaults.
                if (type == 2) {
                    auto *split = new QVSplitView(Qt::Vertical, page.widget);
                    split->setObjectName(QStringLiteral("ListEditorSplit"));
                    split->addWidget(new QWidget);
                    split->addWidget(new QWidget);
                    auto *layout = new QVBoxLayout(page.widget);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->addWidget(split);
                    page.lowerSplit = split;
                    page.lowerPaneHeight = 202;
                }
                page.enter = [this, type] { ++entered[type]; };
                page.leave = [this, type](bool save) {
                    ++left[type];
                    savedOnLeave = save;
                };
                return page;
            });
        }
        // Family 1 covers types 1 and 2: going between those two raises no question, while going
        // from either to 3 does. No family is registered for the labels.
        QVDocument::setDesignFamilyFactory(1, [this](QVDocumentHost &) {
            QVDesignFamily style;
            style.isModified = [this] { return styleModified; };
            style.name = [this] { return styleName; };
            style.isFavorite = [] { return false; };
            // Clears the flag as a real save would, so that a design just saved no longer counts
            // as modified, and logs the name with the flags, as in "save Bleu 0".
            style.save = [this](const QString &name, quint32 flags) {
                familyCalls << QStringLiteral("save %1 %2").arg(name).arg(flags);
                styleModified = false;
            };
            // Records the request and leaves the style both unnamed and modified. Nothing goes on
            // from here, so a type change that ends in this call stays undone.
            style.askName = [this] { familyCalls << QStringLiteral("ask"); };
            style.revert = [this] {
                familyCalls << QStringLiteral("revert");
                styleModified = false;
            };
            style.saveEditor = [this] { familyCalls << QStringLiteral("editor"); };
            return style;
        });
    }
    // Empty functions take the registrations away, because they hold a pointer to this object and
    // would otherwise be called by the next test's document. The save confirmation is put back to
    // true since it is a user default shared by the whole run and one case turns it off. The note
    // editor's factory isn't covered: a test that sets it removes it itself.
    ~Registrations()
    {
        for (quint32 type : {2u, 3u})
            QVDocument::setDisplayPageFactory(type, {});
        QVDocument::setDesignFamilyFactory(1, {});
        QVEditor::setFactory(QVEditor::kTaskEditor, {});
        QVUserDefaults::setBoolValueForKey(true, QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    }
    // The task editor's factory: test editors, the last one kept.
    TestEditor *lastEditor = nullptr;
    void dockableTaskEditor()
    {
        // The document owns the editor through the returned pointer, and lastEditor merely watches
        // it. It is good for as long as that editor stays docked, and it moves on when the factory
        // runs again, for example when a file is reopened.
        QVEditor::setFactory(QVEditor::kTaskEditor, [this](QVDocumentHost &document) {
            auto editor = std::make_unique<TestEditor>(document, QVEditor::kTaskEditor);
            lastEditor = editor.get();
            return editor;
        });
    }
};

// An opened document window with everything it leans on. The registrations and the key state are
// declared before the window, so they are ready when it is built and still there when it goes.
// Most tests drive the document through these helpers, which let the event loop settle before
// returning.
struct Window
{
    Registrations registrations;
    // No key held unless a click says so: a modifier a former click left in
    // the system's state would change what the toolbar items do.
    QVFixedKeyState noKeys;
    // Held by pointer so that the window can be built in the constructor's body, after the key
    // state and the editor's factory are in place, and torn down first in the destructor.
    std::unique_ptr<OpenedWindow> opened;

    explicit Window(bool editor = false, quint32 rows = 40)
    {
        // The order counts here: the key state first, then the factory, then the window. The
        // opening window docks the editor its list records, and it can do so only if the factory
        // is already registered.
        QVKeyState::setCurrent(&noKeys);
        if (editor)
            registrations.dockableTaskEditor();
        opened = std::make_unique<OpenedWindow>(rows);
        settle();
    }
    ~Window()
    {
        // The window goes while the registrations and the key state it may still call are alive.
        // The global key state is let go after that, because it points to a member about to be
        // destroyed.
        opened.reset();
        QVKeyState::setCurrent(nullptr);
    }
    QVDocument &doc() { return opened->doc(); }
    QVListDocument &core() { return opened->core(); }
    QVScriptedSheetPresenter &presenter() { return opened->presenter; }
    QVDocumentCommands &commands() { return doc().commands(); }
    static void settle()
    {
        // Two passes, so that events still queued after the first, such as a layout requested
        // while handling another event, get their turn before a test reads sizes.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QVPopupIcon *icon(const char *identifier)
    {
        // Null when there is no such toolbar item or when its view isn't a pop-up icon; callers
        // that can't be sure test it before reading the picture.
        auto *item = qobject_cast<QVToolbarItem *>(commands().toolbarItem(QString::fromLatin1(identifier)));
        return item ? qobject_cast<QVPopupIcon *>(item->view()) : nullptr;
    }
    void click(const char *identifier, Qt::KeyboardModifiers modifiers = {})
    {
        // The modifiers are given twice, once through the key state that the toolbar items read
        // and once on the mouse event, so that both tell the same story. The assertion returns
        // from the function, which is why this helper has to return void.
        QVFixedKeyState keys;
        keys.modifiers = modifiers;
        QVKeyState::setCurrent(&keys);
        QVPopupIcon *button = icon(identifier);
        ASSERT_TRUE(button) << identifier;
        QTest::mouseClick(button, Qt::LeftButton, modifiers, button->rect().center());
        QVKeyState::setCurrent(&noKeys);
        settle();
    }
    // The item of a menu of the menu bar, found by its title's key.
    QVCommandAction *menuItem(const char *menuName, const char *titleKey)
    {
        QMenu *menu = doc().mainWindow().menuBar()->findChild<QMenu *>(QString::fromLatin1(menuName));
        if (!menu)
            return nullptr;
        // Compares the text as shown, so the key goes through the localization first.
        // QMenu::actions() lists the menu's own entries, which leaves items inside submenus out.
        // The first matching text ends the search, giving null if that entry isn't a command
        // action.
        for (QAction *action : menu->actions())
            if (action->text() == QVLocalized::text(titleKey))
                return qobject_cast<QVCommandAction *>(action);
        return nullptr;
    }
    // The item of a menu of the menu bar, found by its command.
    QVCommandAction *commandItem(const char *menuName, QVMenuCommand command)
    {
        QMenu *menu = doc().mainWindow().menuBar()->findChild<QMenu *>(QString::fromLatin1(menuName));
        if (!menu)
            return nullptr;
        // Separators and other plain actions fail the cast and are passed over, so the search goes
        // on until a command action carries the command asked for.
        for (QAction *action : menu->actions())
            if (auto *item = qobject_cast<QVCommandAction *>(action); item && item->command() == command)
                return item;
        return nullptr;
    }
    // Answers false instead of triggering a disabled action, which would do nothing without a
    // word. A test can then assert that there was a step to undo.
    bool undo()
    {
        QAction *undo = doc().undoAction();
        if (!undo->isEnabled())
            return false;
        undo->trigger();
        settle();
        return true;
    }
    bool redo()
    {
        QAction *redo = doc().redoAction();
        if (!redo->isEnabled())
            return false;
        redo->trigger();
        settle();
        return true;
    }
    // The page's identifier is a display type written as text, but types 0 and 1 share the list
    // page: a fresh window has type 0 and shows "1".
    QString shownPage() { return doc().tabView().selectedIdentifier(); }
};

// ---- the design check, by family, preference and modified flag

struct CheckCase
{
    // Becomes the end of the generated test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char *name;
    // The types the window is in and is asked to go to. Types 1 and 2 belong to the style family
    // and 3 to the labels.
    quint32 from, to;
    bool modified, preference;
    int answer; // the alert's answer; 99: no alert is expected
    // The type expected once the answer has been delivered: the same as from after a cancel,
    // otherwise the same as to.
    quint32 after;
    // The expected log of the family's calls, joined by commas; an empty text means that the
    // family wasn't called to save, ask or revert.
    const char *calls;
};

class DesignCheckTest : public testing::TestWithParam<CheckCase>
{
};

TEST_P(DesignCheckTest, LeavingAModifiedDesignAsksWhenThePreferenceSays)
{
    const CheckCase &c = GetParam();
    Window w;
    // The starting type is set before the style is marked modified, so that getting there can't
    // raise the question under test.
    w.doc().qvSetDisplayTypeUI32(c.from);
    w.registrations.styleModified = c.modified;
    QVUserDefaults::setBoolValueForKey(c.preference,
                                       QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    // The answer is queued before the type change that raises the alert and handed over afterwards
    // by deliverAnswers(). Without a queued answer the case expects no alert at all, which the
    // count below checks.
    if (c.answer != 99)
        w.presenter().answerAlert(QString(), c.answer);
    w.doc().qvSetDisplayType(c.to);
    w.presenter().deliverAnswers();
    Window::settle();
    // Counts the alerts among the recorded requests, so another kind of sheet wouldn't be mistaken
    // for the question.
    const int alerts =
        int(std::count_if(w.presenter().requests().begin(), w.presenter().requests().end(),
                          [](const auto &r) { return r.kind == QVScriptedSheetPresenter::Kind::Alert; }));
    EXPECT_EQ(alerts, c.answer == 99 ? 0 : 1);
    if (alerts == 1) {
        const QVAlert &alert = w.presenter().requests().first().alert;
        EXPECT_EQ(alert.style, QVAlert::Style::Critical);
        EXPECT_EQ(alert.messageText, QVLocalized::text("Confirm_Save_Style_Title"));
        // Fatal, unlike its neighbours, because the next line indexes the buttons.
        ASSERT_EQ(alert.buttons.size(), 3);
        EXPECT_EQ(alert.buttons[0].title, QVLocalized::text("Enregistrer"));
    }
    EXPECT_EQ(w.doc().qvDisplayType(), c.after);
    EXPECT_EQ(w.registrations.familyCalls.join(u','), QString::fromLatin1(c.calls));
    // Without the preference a modified design stays modified.
    if (!c.preference) {
        // For "PreferenceOff", which goes from 1 to 3 with a modified style, the type changes, no
        // call is logged and the flag is still true: the design is neither saved nor dropped.
        EXPECT_EQ(w.registrations.styleModified, c.modified);
    }
}

// -1 cancels, 0 drops the changes and 1 saves them. In "SaveFromTheStyleEditor", going from 2 to 3
// with answer 1 first has the editor write its contents into the style and then saves the style,
// hence "editor,save Bleu 0". From type 1 no editor is open, and the same answer gives just "save
// Bleu 0".
INSTANTIATE_TEST_SUITE_P(
    Families, DesignCheckTest,
    testing::Values(CheckCase{"WithinTheStyleFamily", 1, 2, true, true, 99, 2, ""},
                    CheckCase{"BackToTheList", 2, 1, true, true, 99, 1, ""},
                    CheckCase{"Cancel", 1, 3, true, true, -1, 1, ""},
                    CheckCase{"DontSave", 1, 3, true, true, 0, 3, "revert"},
                    CheckCase{"Save", 1, 3, true, true, 1, 3, "save Bleu 0"},
                    CheckCase{"SaveFromTheStyleEditor", 2, 3, true, true, 1, 3, "editor,save Bleu 0"},
                    CheckCase{"PreferenceOff", 1, 3, true, false, 99, 3, ""},
                    CheckCase{"NotModified", 1, 3, false, true, 99, 3, ""},
                    // the label family has no registration here: never asked
                    CheckCase{"LabelsBackToTheList", 3, 1, true, true, 99, 1, ""}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST(DisplayTypes, AnUntitledStyleIsNamedFirstAndTheTypeStays)
{
    Window w;
    w.registrations.styleModified = true;
    // Looked up in the program's own table instead of being written out, so that it equals the
    // name an unnamed style carries whatever the language of the run.
    w.registrations.styleName = QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    w.doc().qvSetDisplayType(3);
    w.presenter().deliverAnswers();
    // 0 is the type a fresh window starts with. The answer led to askName() instead of save(), and
    // as that merely logs here, the change to type 3 wasn't carried out.
    EXPECT_EQ(w.doc().qvDisplayType(), 0u);
    EXPECT_EQ(w.registrations.familyCalls, QStringList{QStringLiteral("ask")});
}

TEST(DisplayTypes, UndoAndRedoApplyAtOnceAskingNothingAndKeepADesignModified)
{
    Window w;
    QVDocument &doc = w.doc();
    w.registrations.styleModified = true;
    // This answer drops the changes, which the log at the end shows as a single "revert".
    w.presenter().answerAlert(QString(), QVAlert::AlternateReturn);
    doc.qvSetDisplayType(3);
    w.presenter().deliverAnswers();
    Window::settle();
    ASSERT_EQ(doc.qvDisplayType(), 3u);
    // The baseline for the undo and redo below: still one request after both means that neither
    // asked.
    ASSERT_EQ(w.presenter().requests().size(), 1);
    ASSERT_TRUE(w.undo());
    EXPECT_EQ(doc.qvDisplayType(), 0u);
    // Modified again, the style is left by the redo without a question.
    w.registrations.styleModified = true;
    ASSERT_TRUE(w.redo());
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_EQ(w.presenter().requests().size(), 1);
    EXPECT_TRUE(w.registrations.styleModified);
    // The one call belongs to the first change. Had the redo gone through the design check, a
    // second entry would follow it and the style would no longer be modified.
    EXPECT_EQ(w.registrations.familyCalls, QStringList{QStringLiteral("revert")});
}

// ---- switching by the toolbar and the menus, undone and redone

TEST(DisplayTypes, TheToolbarGoesOnToTheNextFamilyTheWindowCanShowAndUndoRedoLayOut)
{
    Window w;
    QVDocument &doc = w.doc();
    EXPECT_EQ(doc.qvDisplayType(), 0u);
    EXPECT_EQ(w.shownPage(), QStringLiteral("1"));
    // No sheet pages: a click goes from the list to the labels.
    EXPECT_EQ(w.commands().displayTypeItemTag(), 3);
    w.click("DisplayType");
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_EQ(w.shownPage(), QStringLiteral("3"));
    EXPECT_EQ(doc.stylesTabView().selectedIdentifier(), QStringLiteral("3"));
    // Exactly one entry so far; the undo adds a leave and the redo a second entry, so the page's
    // hooks stay paired through the undo stack.
    EXPECT_EQ(w.registrations.entered[3], 1);
    EXPECT_TRUE(doc.mainWindow().windowTitle().contains(QVLocalized::text("Display_Type_Label")));
    EXPECT_EQ(w.commands().displayTypeItemTag(), 1);
    // The family's picture and pop-up follow.
    EXPECT_EQ(w.icon("DisplayType")->image().toImage(),
              QVAmbianceManager::sharedManager()
                  .iconWithName(QStringLiteral("tb_type_label.tiff"))
                  .pixmap(QSize(32, 32))
                  .toImage());
    EXPECT_TRUE(doc.stylesPopUpButton(3)->isVisibleTo(&doc.mainWindow()));
    EXPECT_FALSE(doc.stylesPopUpButton(1)->isVisibleTo(&doc.mainWindow()));

    ASSERT_TRUE(w.undo());
    EXPECT_EQ(doc.qvDisplayType(), 0u);
    EXPECT_EQ(w.shownPage(), QStringLiteral("1"));
    EXPECT_EQ(w.registrations.left[3], 1);
    ASSERT_TRUE(w.redo());
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_EQ(w.registrations.entered[3], 2);

    // The menu's list item goes back; the sheets' item is off.
    QVCommandAction *list = w.menuItem("menuDisplay", "Display_Type_List");
    QVCommandAction *sheets = w.menuItem("menuDisplay", "Display_Type_Sheet");
    // Both pointers are used below, and menuItem() gives null for a title it doesn't find.
    ASSERT_TRUE(list && sheets);
    EXPECT_FALSE(w.commands().validate(*sheets).enabled);
    EXPECT_TRUE(*w.commands().validate(*w.menuItem("menuDisplay", "Display_Type_Label")).checked);
    list->trigger();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayType(), 1u);
    // Made just before the trigger, so it counts the beep of the refused command and nothing
    // earlier. A command whose validation says no has to refuse when triggered directly as well,
    // leaving the type alone.
    QVBeepCounter beeps;
    sheets->trigger();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(doc.qvDisplayType(), 1u);
}

TEST(DisplayTypes, TheStyleEditorTurnsTheQuickSearchOffAndSelectsEdit)
{
    Window w;
    QVDocument &doc = w.doc();
    QAction *edit = w.commands().toolbarItem(QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isEnabled());
    QLineEdit &search = w.commands().quickSearch()->field();
    EXPECT_TRUE(search.isEnabled());
    // The Edit item is a toggle between the style editor and the list: the first trigger goes from
    // 0 to 2, the second from 2 to 1 and not back to 0.
    edit->trigger();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayType(), 2u);
    EXPECT_EQ(w.shownPage(), QStringLiteral("2"));
    // The style editor has a page of its own, yet its lists stay on tab 1, because types 1 and 2
    // share the style family.
    EXPECT_EQ(doc.stylesTabView().selectedIdentifier(), QStringLiteral("1"));
    EXPECT_FALSE(search.isEnabled());
    EXPECT_TRUE(edit->isChecked());
    edit->trigger();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayType(), 1u);
    EXPECT_TRUE(search.isEnabled());
    EXPECT_FALSE(edit->isChecked());
    // Leaving through the Edit item tells the page to save what it holds.
    EXPECT_TRUE(w.registrations.savedOnLeave);
}

TEST(DisplayTypes, AStoredTypeWithoutItsPageShowsTheListAndIsKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Fiches.quirel"));
    {
        // The block closes the file and destroys the first document before the path is read again;
        // without it, bytes still in the file's buffer could be missing from what is read.
        std::unique_ptr<QVListDocument> document = GridTest::makeDocument({.rows = 10});
        document->editableList().setListDisplayType(5);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(document->list(), &file));
    }
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
    // Type 5 is in the file but has no page, and nothing is registered in this test. The window
    // falls back to 1 for what it shows, while the list keeps 5, so a later save wouldn't lose the
    // type.
    QVDocument doc(std::move(opening));
    EXPECT_EQ(doc.qvDisplayType(), 1u);
    EXPECT_EQ(doc.tabView().selectedIdentifier(), QStringLiteral("1"));
    EXPECT_EQ(doc.listDocument().displayType(), 5u);
}

// ---- the panes of each mode, read from the split views

TEST(DisplayModes, EachModeLaysThePanesOutInTheListAndInTheStyleEditor)
{
    Window w(true);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.showTaskEditor());
    Window::settle();
    struct Case
    {
        // The mode is a set of bits: 0x010 shows the source pane, 0x001 the editor pane, and 0x100
        // is set in all four cases. So 0x101 is the list with the editor and without the source
        // pane.
        quint32 mode;
        bool source, editor;
    };
    for (const Case c : {Case{0x100, false, false}, Case{0x101, false, true}, Case{0x110, true, false},
                         Case{0x111, true, true}}) {
        // Printed in decimal when a check fails: 256, 257, 272 and 273 for the four modes in
        // order.
        SCOPED_TRACE(c.mode);
        doc.qvSetDisplayMode(c.mode);
        Window::settle();
        // The source pane is sub view 0 of the vertical split and the editor pane is sub view 1 of
        // the horizontal one, so the two are read at different indexes.
        QVSplitView &vertical = doc.splitViewVertical();
        QVSplitView &horizontal = doc.splitViewHorizontal();
        EXPECT_EQ(vertical.qvIsCollapsedSubView(0), !c.source);
        if (c.source) {
            EXPECT_EQ(vertical.sizes()[0], QVDocument::kSourcePaneWidth);
            EXPECT_EQ(vertical.subviewSizeMin(0), doc.sourcePaneMinimum());
        } else {
            // A hidden pane has to give up its minimum too, since a minimum left in force would
            // contradict a pane of no width. When the pane returns, its minimum must return with
            // it, as the branch above checks.
            EXPECT_EQ(vertical.subviewSizeMin(0), 0);
        }
        EXPECT_EQ(horizontal.qvIsCollapsedSubView(1), !c.editor);
        if (c.editor) {
            // The editor's heights: no initial height, so its minimum.
            EXPECT_EQ(horizontal.sizes()[1], 223);
            EXPECT_EQ(horizontal.subviewSizeMin(1), 223);
            EXPECT_EQ(horizontal.subviewSizeMax(1), 500);
            // The editor may vary between 223 and 500, so there is something to drag. With the
            // pane hidden the divider takes no room at all.
            EXPECT_GT(horizontal.dividerThickness(), 0);
        } else {
            EXPECT_EQ(horizontal.dividerThickness(), 0);
        }
        // The pane item shows the mode.
        EXPECT_EQ(doc.qvDisplayMode(), c.mode);
    }
    // In the style editor the lower pane is fixed at 202, without a divider.
    doc.qvToggleEdit();
    Window::settle();
    ASSERT_EQ(doc.qvDisplayType(), 2u);
    QVSplitView *lower = doc.lowerSplitForType(2);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->sizes()[1], 202);
    EXPECT_EQ(lower->subviewSizeMax(1), 202);
    // The upper part keeps the minimum of a work area, while the lower pane has 202 as both its
    // size and its maximum.
    EXPECT_EQ(lower->subviewSizeMin(0), QVDocument::kWorkAreaMinimum);
    EXPECT_EQ(lower->dividerThickness(), 0);
    doc.qvShowHideEditor();
    Window::settle();
    EXPECT_TRUE(lower->qvIsCollapsedSubView(1));
}

TEST(DisplayModes, AnEditorWhoseMinimumIsItsMaximumHasNoDivider)
{
    Window w;
    QVEditor::setFactory(QVEditor::kTaskEditor, [](QVDocumentHost &document) {
        // Only the maximum differs from the plain test editor: 223 for both limits leaves no room
        // to drag, so the divider must be 0 thick even though the pane is shown. The window above
        // was built without the factory, so this editor is the first one docked. The
        // registrations' destructor removes the factory.
        struct Fixed : TestEditor
        {
            using TestEditor::TestEditor;
            int maximalHeight() const override { return 223; }
        };
        return std::make_unique<Fixed>(document, QVEditor::kTaskEditor);
    });
    ASSERT_TRUE(w.doc().showTaskEditor());
    Window::settle();
    EXPECT_EQ(w.doc().splitViewHorizontal().dividerThickness(), 0);
    EXPECT_EQ(w.doc().splitViewHorizontal().sizes()[1], 223);
}

// A double click on the source pane's divider folds the pane and clears the
// mode's source bit; the divider stays, and a second double click opens the
// pane again at its width, sets the bit and gives the pane its minimum back.
TEST(DisplayModes, ADoubleClickOnTheSourceDividerFoldsAndOpensThePane)
{
    Window w;
    QVDocument &doc = w.doc();
    QVSplitView &vertical = doc.splitViewVertical();
    // The editor bit is set although no editor is docked here: the mode records which panes are
    // wanted, not what they hold.
    ASSERT_EQ(doc.qvDisplayMode(), 0x111u);
    ASSERT_EQ(vertical.sizes()[0], QVDocument::kSourcePaneWidth);
    // In a QSplitter, handle(1) lies between the first and the second widget; handle(0) is there
    // but stays hidden.
    QSplitterHandle *divider = vertical.handle(1);
    ASSERT_TRUE(divider && divider->isVisible());
    // Kept for the comparison after the pane has been opened again, when the toolbar must show the
    // very same picture.
    const QImage opened = w.icon("DisplayMode") ? w.icon("DisplayMode")->image().toImage() : QImage();
    QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
    Window::settle();
    EXPECT_TRUE(vertical.qvIsCollapsedSubView(0));
    EXPECT_EQ(doc.qvDisplayMode(), 0x101u);
    // The list's own mode is read as well as the window's, since a fold that changed just the
    // window would be lost on saving.
    EXPECT_EQ(w.core().displayMode(), 0x101u);
    ASSERT_TRUE(w.icon("DisplayMode"));
    EXPECT_EQ(w.icon("DisplayMode")->image().toImage(),
              QVAmbianceManager::sharedManager()
                  .iconWithName(QStringLiteral("tb_mode_liste_editor.tiff"))
                  .pixmap(QSize(32, 32))
                  .toImage());
    // Folding by the divider arranges the window and leaves no step to undo.
    EXPECT_FALSE(w.core().undoManager().canUndo());
    // The divider is still there to be clicked again.
    divider = vertical.handle(1);
    ASSERT_TRUE(divider && divider->isVisible());
    EXPECT_GT(vertical.dividerThickness(), 0);
    QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
    Window::settle();
    EXPECT_FALSE(vertical.qvIsCollapsedSubView(0));
    EXPECT_EQ(vertical.sizes()[0], QVDocument::kSourcePaneWidth);
    EXPECT_EQ(vertical.subviewSizeMin(0), doc.sourcePaneMinimum());
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    // 0x111 went to 0x101 and back, and the picture has followed both ways.
    EXPECT_EQ(w.icon("DisplayMode")->image().toImage(), opened);
    // Folded by its divider, the pane opens from the View menu as well.
    QTest::mouseDClick(vertical.handle(1), Qt::LeftButton, {}, vertical.handle(1)->rect().center());
    Window::settle();
    ASSERT_EQ(doc.qvDisplayMode(), 0x101u);
    // The menu's command must know the width from before the fold, although the fold came from the
    // divider and not from a command.
    doc.qvShowHideSource();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    EXPECT_EQ(vertical.sizes()[0], QVDocument::kSourcePaneWidth);
    EXPECT_EQ(vertical.subviewSizeMin(0), doc.sourcePaneMinimum());
}

TEST(DisplayModes, FullScreenRemembersThePanesAndAltStepsThroughTheFourWithoutUndo)
{
    Window w;
    QVDocument &doc = w.doc();
    ASSERT_EQ(doc.qvDisplayMode(), 0x111u);
    // A plain click toggles full screen: 0x111 becomes 0x100 and the panes are remembered, then
    // the next click puts 0x111 back. These clicks can be undone, so the undo below returns to
    // 0x100.
    w.click("DisplayMode");
    EXPECT_EQ(doc.qvDisplayMode(), 0x100u);
    EXPECT_EQ(doc.displayModeBeforeFullScreen(), 0x111u);
    EXPECT_EQ(w.icon("DisplayMode")->image().toImage(),
              QVAmbianceManager::sharedManager()
                  .iconWithName(QStringLiteral("tb_mode_liste.tiff"))
                  .pixmap(QSize(32, 32))
                  .toImage());
    w.click("DisplayMode");
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    ASSERT_TRUE(w.undo());
    EXPECT_EQ(doc.qvDisplayMode(), 0x100u);

    // Emptied so that the check at the end speaks of the Alt clicks alone; the plain clicks above
    // left steps behind.
    w.core().undoManager().removeAllActions();
    // Starting from 0x100, the state after the undo: source pane, editor pane, both, none. After
    // four clicks the cycle is back where it began.
    const quint32 steps[] = {0x110, 0x101, 0x111, 0x100};
    for (quint32 expected : steps) {
        w.click("DisplayMode", Qt::AltModifier);
        EXPECT_EQ(doc.qvDisplayMode(), expected);
    }
    EXPECT_FALSE(w.core().undoManager().canUndo());
}

TEST(DisplayModes, FullScreenLeftWithNothingRememberedShowsTheEditorWithBothPanes)
{
    Window w(true);
    QVDocument &doc = w.doc();
    // The window opened with the editor the list records: it goes first.
    ASSERT_TRUE(doc.qvEditor());
    // Released for good, so that the toggle has to dock a new editor. The mode is then set
    // directly to 0x100, not through the toggle, which leaves no panes remembered; the toggle
    // falls back to 0x111.
    ASSERT_TRUE(doc.releaseCurrentEditor());
    doc.qvSetDisplayModeUI32(0x100);
    ASSERT_FALSE(doc.qvEditor());
    doc.qvToggleFullScreen();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    ASSERT_TRUE(doc.qvEditor());
    EXPECT_EQ(doc.qvEditor()->identification(), QVEditor::kTaskEditor);
}

// ---- the docked editor's handshake

TEST(DockedEditor, ARefusingEditorDefersAModeChangeThenResumesIt)
{
    Window w(true);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("2")));
    TestEditor *editor = w.registrations.lastEditor;
    ASSERT_TRUE(editor);
    // The tab is passed on to the editor when it is docked. Asking again for the same editor must
    // reuse it, as the unchanged lastEditor shows; a second run of the factory would replace that
    // pointer.
    EXPECT_EQ(editor->tab, QStringLiteral("2"));
    // The task editor again only shows its tab.
    ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("1")));
    EXPECT_EQ(w.registrations.lastEditor, editor);
    EXPECT_EQ(editor->tab, QStringLiteral("1"));
    // Leaves the initial 0 for 1, so that undoing the held type change has a distinct type to
    // return to.
    doc.qvSetDisplayTypeUI32(1);

    editor->refuses = true;
    QVCommandAction *hide = w.commandItem("menuDisplay", QVMenuCommand::ShowHideEditor);
    ASSERT_TRUE(hide);
    hide->trigger();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    EXPECT_TRUE(editor->holdsCommand());
    // A type change is held too, in place of the first command.
    doc.qvSetDisplayType(3);
    EXPECT_EQ(doc.qvDisplayType(), 1u);

    editor->confirm();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_FALSE(editor->holdsCommand());
    ASSERT_TRUE(w.undo());
    EXPECT_EQ(doc.qvDisplayType(), 1u);

    // The hiding asked again, and runs at once now.
    hide->trigger();
    Window::settle();
    // Also proof that the first hiding was dropped. The command is a toggle: had it run on
    // confirming, this second trigger would have shown the pane again and given 0x111, not 0x110.
    EXPECT_EQ(doc.qvDisplayMode(), 0x110u);
}

TEST(DockedEditor, CommandsThatChangeTheListAskFirstAndAHeldCommandGoesWithTheEditor)
{
    Window w(true);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.showTaskEditor());
    TestEditor *editor = w.registrations.lastEditor;
    editor->refuses = true;
    // Taken before any command; the count must stay at this while the insertion is held and be one
    // more after the confirmation.
    const quint32 columns = w.core().list().numberOfVisibleColumns();
    QAction *insert = w.commands().toolbarItem(QStringLiteral("InsertColumn"));
    ASSERT_TRUE(insert);
    insert->trigger();
    Window::settle();
    EXPECT_EQ(w.core().list().numberOfVisibleColumns(), columns);
    EXPECT_TRUE(editor->holdsCommand());
    editor->confirm();
    Window::settle();
    EXPECT_EQ(w.core().list().numberOfVisibleColumns(), columns + 1);

    // Held, then the editor goes: the command is dropped.
    editor->refuses = true;
    insert->trigger();
    EXPECT_TRUE(editor->holdsCommand());
    // The flag is cleared without confirm(), so the release is allowed but the held insertion
    // isn't resumed. From the release on, the pointer to the editor must not be used.
    editor->refuses = false;
    ASSERT_TRUE(doc.releaseCurrentEditor());
    Window::settle();
    // One more than at the start, not two: the second insertion went away with the editor.
    EXPECT_EQ(w.core().list().numberOfVisibleColumns(), columns + 1);
    EXPECT_FALSE(doc.qvEditor());
    // Without an editor every question answers yes.
    EXPECT_TRUE(doc.shouldReleaseCurrentEditor());
    EXPECT_TRUE(doc.shouldHideCurrentEditor());
    EXPECT_TRUE(doc.releaseCurrentEditor());
}

TEST(DockedEditor, ACellTypedWhileTheEditorRefusesLandsInItsRecordOnceConfirmed)
{
    Window w(true);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.showTaskEditor());
    TestEditor *editor = w.registrations.lastEditor;
    const int row = firstDataRow(doc);
    // The record's own number, taken from its displayed place. Displayed rows change with sorting
    // and this number doesn't, so it can find the record again after the rows have moved.
    const qint32 stored = w.core().list().currentRows().intAtLocation(quint32(row));
    editor->refuses = true;
    // False because the value was held; the cell still shows the old one. 4321 is chosen to be
    // unlike what the cell held, which the next check confirms.
    EXPECT_FALSE(type(doc, GridTest::Amount, row, 4321.0));
    EXPECT_NE(shown(doc, GridTest::Amount, row).toDouble(), 4321.0);
    // The rows move meanwhile: the value still goes to its record.
    doc.listDocument().commitUseSort(doc.listDocument().editableList().emptySortPattern());
    Window::settle();
    editor->confirm();
    Window::settle();
    const qint32 at = w.core().list().whereIsDisplayedRecordedRow(stored);
    // A negative place would mean that the record isn't displayed, and reading a cell there would
    // make no sense.
    ASSERT_GE(at, 0);
    EXPECT_DOUBLE_EQ(shown(doc, GridTest::Amount, at).toDouble(), 4321.0);
}

TEST(DockedEditor, ASaveWaitsForTheEditorsConfirmation)
{
    // Declared before the document, so the document and its editor are destroyed while the
    // factory's captured object still exists.
    Registrations registrations;
    registrations.dockableTaskEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Attente.quirel"));
    ASSERT_TRUE(writeFixture(path, 12));
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
    opening.filePath = path;
    QVDocument doc(std::move(opening));
    ASSERT_TRUE(doc.qvEditor());
    // Gives the save something to do and the last check something to watch: the edited mark must
    // survive the refusal and go once the file is written.
    doc.listDocument().markEdited();
    registrations.lastEditor->refuses = true;
    // Optional, to tell "not answered yet" from "answered no". The refusal has to be reported at
    // once, with false, before any event is processed; a caller waiting for the save isn't left
    // hanging.
    std::optional<bool> answered;
    doc.qvSaveDocument([&answered](bool saved) { answered = saved; });
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*answered);
    EXPECT_TRUE(doc.isDocumentEdited());
    registrations.lastEditor->confirm();
    // The confirmation resumes the save, whose end is seen by the edited mark going away. It is
    // waited for, since the save may finish in a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&doc] { return !doc.isDocumentEdited(); }));
}

TEST(DockedEditor, ItHearsOfTitleClicksAndOfChangesAndSwitchesToTheOtherEditor)
{
    Window w(true);
    QVDocument &doc = w.doc();
    struct Hooks : TestEditor
    {
        using TestEditor::TestEditor;
        // Kept as texts in order of arrival. The test looks for entries instead of comparing the
        // whole list, because one action may cause more than one notice.
        QStringList heard;
        void tableColumnDidClick(int column) override { heard << QStringLiteral("click %1").arg(column); }
        void currentSortDidChange() override { heard << QStringLiteral("sort"); }
        void columnsDidChange() override { heard << QStringLiteral("columns"); }
    };
    Hooks *hooks = nullptr;
    // The lambda refers to a local variable of this test, and the registrations don't clear this
    // factory, so the test removes it at its end.
    QVEditor::setFactory(QVEditor::kNoteEditor, [&hooks](QVDocumentHost &document) {
        auto editor = std::make_unique<Hooks>(document, QVEditor::kNoteEditor);
        hooks = editor.get();
        return editor;
    });
    ASSERT_TRUE(doc.qvEditor());
    doc.qvShowTaskNextEditor();
    ASSERT_TRUE(hooks);
    EXPECT_EQ(doc.qvEditor(), hooks);
    // The switch is recorded in the list too, which is what lets a saved file reopen with the same
    // editor.
    EXPECT_EQ(w.core().list().editorIdentifier(), QVEditor::kNoteEditor);
    doc.tableView().qvSelectColumn(1);
    emit doc.tableView().headerView()->columnClicked(1, false);
    w.core().commitUseSort(w.core().editableList().emptySortPattern());
    w.core().commitInsertColumns({});
    Window::settle();
    // The editor hears of columns counted over both tables, the locked ones first. Column 1 of the
    // scrolling table with one locked column is thus "click 2".
    EXPECT_TRUE(
        hooks->heard.contains(QStringLiteral("click %1").arg(1 + doc.tableViewLocked().numberOfColumns())));
    EXPECT_TRUE(hooks->heard.contains(QStringLiteral("sort")));
    EXPECT_TRUE(hooks->heard.contains(QStringLiteral("columns")));
    doc.qvShowNoteNextEditor();
    EXPECT_EQ(doc.qvEditor()->identification(), QVEditor::kTaskEditor);
    QVEditor::setFactory(QVEditor::kNoteEditor, {});
}

// A new untitled document shows an empty list; a list without any column
// opens the task editor on its first tab, its pane shown.
TEST(DockedEditor, AListWithoutColumnsOpensTheTaskEditorOnItsFirstTab)
{
    Registrations registrations;
    TestEditor *made = nullptr;
    QVEditor::setFactory(QVEditor::kTaskEditor, [&made](QVDocumentHost &document) {
        auto editor = std::make_unique<TestEditor>(document, QVEditor::kTaskEditor);
        // Starts on the other tab on purpose: the check for "1" below can then pass only if the
        // document selected it.
        editor->tab = QStringLiteral("2"); // the tab it would show of itself
        made = editor.get();
        return editor;
    });
    OpenedWindow opened(std::make_unique<QVListDocument>());
    QCoreApplication::processEvents();
    QVDocument &doc = opened.doc();
    EXPECT_EQ(doc.tableView().numberOfRows(), 0);
    // The columns are split between the locked and the scrolling table, so both must be empty for
    // the list to have none.
    EXPECT_EQ(doc.tableView().numberOfColumns() + doc.tableViewLocked().numberOfColumns(), 0);
    ASSERT_NE(doc.qvEditor(), nullptr);
    EXPECT_EQ(doc.qvEditor()->identification(), QVEditor::kTaskEditor);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tab, QStringLiteral("1"));
    EXPECT_FALSE(doc.splitViewHorizontal().qvIsCollapsedSubView(1));
}

TEST(DockedEditor, WithoutAFactoryShowingAnswersNo)
{
    Window w;
    // No factory is registered by default, and showing an editor then has to answer false and
    // leave nothing docked.
    EXPECT_FALSE(w.doc().showTaskEditor());
    EXPECT_FALSE(w.doc().showNoteEditor());
    EXPECT_FALSE(w.doc().qvEditor());
}

TEST(DockedEditor, TheEditorAndItsTabReturnAfterSavingAndReopening)
{
    Registrations registrations;
    registrations.dockableTaskEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Atelier.quirel"));
    ASSERT_TRUE(writeFixture(path, 12));
    {
        // The first document lives in this block alone, so the reopened one can take its contents
        // from the file and from nothing left in memory.
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
        opening.filePath = path;
        QVDocument doc(std::move(opening));
        QVScriptedSheetPresenter presenter;
        doc.setSheetPresenter(&presenter);
        ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("2")));
        bool saved = false;
        doc.qvSaveDocument([&saved](bool done) { saved = done; });
        presenter.deliverAnswers();
        // Saved stays false both when no answer comes and when the save fails, so either ends the
        // wait in a failure.
        ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
    }
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
    // Read from the file before a window is opened on it. A failure here points to the saving,
    // while one further down points to restoring the editor.
    EXPECT_EQ(opening.document->list().editorIdentifier(), QVEditor::kTaskEditor);
    EXPECT_EQ(opening.document->list().taskEditorTabViewItemIdentifier(), QStringLiteral("2"));
    opening.filePath = path;
    QVDocument reopened(std::move(opening));
    ASSERT_TRUE(reopened.qvEditor());
    EXPECT_EQ(reopened.qvEditor()->identification(), QVEditor::kTaskEditor);
    // The factory ran again for the reopened window, so this pointer now names the new editor. A
    // test editor starts on "1", so "2" can't come from its default.
    EXPECT_EQ(registrations.lastEditor->tab, QStringLiteral("2"));
}

// ---- the dividers' places, kept in the document

// A document window over the file at `path`, shown 1100 by 700 with the
// test editor docked (223 to 500 high), as a person opens it.
struct FileWindow
{
    // Declared before the document, which keeps a pointer to it, so that the presenter is
    // destroyed after the document.
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;

    explicit FileWindow(const QString &path)
    {
        // Non-fatal checks throughout, because a fatal assertion returns from the function and
        // can't be used in a constructor.
        EXPECT_TRUE(GridTest::loadTestFonts());
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list);
        opening.filePath = path;
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        // A fixed size before showing: pane sizes of two openings can be compared only if the
        // windows have the same room to share out.
        document->mainWindow().resize(1100, 700);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        Window::settle();
    }
    QVDocument &doc() { return *document; }
    bool save()
    {
        // Starts unset, so the wait ends as soon as an answer of either kind arrives, and the
        // result is true just for a successful save.
        std::optional<bool> saved;
        document->qvSaveDocument([&saved](bool done) { saved = done; });
        presenter.deliverAnswers();
        return QTest::qWaitFor([&saved] { return saved.has_value(); }) && *saved;
    }
    // The source pane's width, the design lists' height, the docked
    // editor's height.
    QList<int> places() const
    {
        return {document->splitViewVertical().sizes()[0], document->splitViewSource().sizes()[1],
                document->splitViewHorizontal().sizes()[1]};
    }
};

// Drags the divider of `split` by `delta` pixels, as a person does.
void dragDivider(QVSplitView &split, int delta)
{
    QSplitterHandle *divider = split.handle(1);
    ASSERT_TRUE(divider && divider->isVisible());
    const QPoint from = divider->rect().center();
    // Four steps, as a single jump may not count as a drag. The division is between whole numbers,
    // so use multiples of four: 80 gives steps of 20 and -60 steps of -15, but 50 would give 12
    // and lose two pixels. Positions are relative to the divider, which may itself move under the
    // mouse, so the distance covered need not equal the delta; callers read the sizes afterwards.
    const QPoint step = split.orientation() == Qt::Horizontal ? QPoint(delta / 4, 0) : QPoint(0, delta / 4);
    QTest::mousePress(divider, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(divider, from + step * i);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, from + step * 4);
    Window::settle();
}

void waitForAnimations(QVDocument &doc)
{
    // Folding the design lists is animated, and sizes read before it ends would be somewhere in
    // between.
    EXPECT_TRUE(QTest::qWaitFor([&doc] { return !doc.splitViewSource().isSplitterAnimating(); }));
    Window::settle();
}

// Moving the dividers changes nothing of the document: no mark in the
// title, no question on closing. Saved, the document reopens with its
// dividers where they were.
TEST(SplitPositions, MovedDividersComeBackWhereTheyWereAfterSavingAndReopening)
{
    Registrations registrations;
    registrations.dockableTaskEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Rangement.quirel"));
    ASSERT_TRUE(writeFixture(path, 12));
    // Outside the block, because the places must outlive the first window to be compared with the
    // reopened one.
    QList<int> moved;
    {
        FileWindow w(path);
        QVDocument &doc = w.doc();
        ASSERT_TRUE(doc.qvEditor());
        const QList<int> before = w.places();
        dragDivider(doc.splitViewVertical(), 80);
        dragDivider(doc.splitViewSource(), -60);
        dragDivider(doc.splitViewHorizontal(), -100);
        moved = w.places();
        // The threshold shows that each drag really moved its divider. Without it, three dividers
        // that ignored the mouse would pass the comparison after reopening.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(std::abs(moved[i] - before[i]), 40) << i;
        EXPECT_FALSE(doc.isDocumentEdited());
        EXPECT_FALSE(doc.mainWindow().isWindowModified());
        ASSERT_TRUE(w.save());
        // Saving reads the places and must not shift them, and it must leave the document
        // unedited.
        EXPECT_EQ(w.places(), moved);
        EXPECT_FALSE(doc.isDocumentEdited());
        // Moved again and closed: no question, and the file keeps the
        // places it was saved with.
        dragDivider(doc.splitViewVertical(), 40);
        EXPECT_FALSE(doc.isDocumentEdited());
        doc.performClose();
        w.presenter.deliverAnswers();
        EXPECT_TRUE(w.presenter.requests().isEmpty());
        EXPECT_FALSE(doc.mainWindow().isVisible());
    }
    FileWindow reopened(path);
    // The places of the save, not those after the last drag, which closed unsaved.
    EXPECT_EQ(reopened.places(), moved);
    EXPECT_FALSE(reopened.doc().isDocumentEdited());
    QVUserDefaults::setStringValueForKey(QString(), QVDocument::windowFrameKeyForPath(path));
}

// A source pane folded by its divider's double click, and design lists
// folded by their head, come back folded, and open to the sizes they had
// before they were folded.
TEST(SplitPositions, FoldedPanesComeBackFoldedAndOpenToTheirSizes)
{
    Registrations registrations;
    registrations.dockableTaskEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Plie.quirel"));
    ASSERT_TRUE(writeFixture(path, 12));
    int sourceWidth = 0;
    int listsHeight = 0;
    {
        FileWindow w(path);
        QVDocument &doc = w.doc();
        dragDivider(doc.splitViewVertical(), 72);
        dragDivider(doc.splitViewSource(), -52);
        sourceWidth = doc.splitViewVertical().sizes()[0];
        listsHeight = doc.splitViewSource().sizes()[1];
        // A width equal to the default would prove nothing, since a window that had forgotten it
        // would open at the default as well.
        ASSERT_NE(sourceWidth, QVDocument::kSourcePaneWidth);
        doc.toggleStyleList();
        waitForAnimations(doc);
        ASSERT_FALSE(doc.stylesListUnfolded());
        QSplitterHandle *divider = doc.splitViewVertical().handle(1);
        QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
        Window::settle();
        ASSERT_TRUE(doc.splitViewVertical().qvIsCollapsedSubView(0));
        ASSERT_EQ(doc.qvDisplayMode(), 0x101u);
        EXPECT_FALSE(doc.isDocumentEdited());
        ASSERT_TRUE(w.save());
    }
    FileWindow reopened(path);
    QVDocument &doc = reopened.doc();
    EXPECT_EQ(doc.qvDisplayMode(), 0x101u);
    EXPECT_TRUE(doc.splitViewVertical().qvIsCollapsedSubView(0));
    EXPECT_FALSE(doc.stylesListUnfolded());
    // Opened by the command this time. The width has to come from the file, because this window
    // has never shown the pane open.
    doc.qvShowHideSource();
    Window::settle();
    EXPECT_EQ(doc.qvDisplayMode(), 0x111u);
    EXPECT_EQ(doc.splitViewVertical().sizes()[0], sourceWidth);
    EXPECT_EQ(doc.splitViewVertical().subviewSizeMin(0), doc.sourcePaneMinimum());
    doc.toggleStyleList();
    waitForAnimations(doc);
    EXPECT_EQ(doc.splitViewSource().sizes()[1], listsHeight);
}

// Every pane of `split` lies whole inside it, at least as large as its
// minimum and, where it has one, no larger than its maximum.
void expectPanesReachable(QVSplitView &split, const char *name)
{
    const QRect inside = split.rect();
    for (int i = 0; i < 2; ++i) {
        const QWidget *pane = split.widget(i);
        const int size = split.sizes()[i];
        // A limit of 0 means that there is none, so it isn't compared. For the docked editor both
        // apply, and its pane has to be from 223 to 500 high.
        if (split.subviewSizeMin(i) > 0) {
            EXPECT_GE(size, split.subviewSizeMin(i)) << name << " pane " << i;
        }
        if (split.subviewSizeMax(i) > 0) {
            EXPECT_LE(size, split.subviewSizeMax(i)) << name << " pane " << i;
        }
        // Also catches a pane without a minimum that has shrunk to nothing, which the comparison
        // above would skip. The design lists folded to their head, 24 high, still pass.
        EXPECT_GE(size, 2) << name << " pane " << i;
        EXPECT_TRUE(inside.contains(pane->geometry())) << name << " pane " << i;
    }
}

struct StoredCase
{
    // Free text here, as TestNames::by makes the test's name from it; "huge, folded" couldn't
    // serve as it is.
    const char *name;
    // Empty means that no preferences are set, so the window opens at its default places.
    QVariantMap stored;
    // Written to the file with the places and able to disagree with them: "zero" stores a source
    // width of 0 but a mode that shows the pane.
    quint32 mode;
    // The source pane's width, the design lists' height and the editor's
    // height expected; 0 where any reachable size will do.
    int places[3];
};

class StoredPositionsTest : public testing::TestWithParam<StoredCase>
{
};

// What a file holds under the dividers' keys is outside input: the
// window reads it and keeps every pane within the window, whatever it is.
TEST_P(StoredPositionsTest, StoredPlacesAreReadAndKeptWithinTheWindow)
{
    const StoredCase &c = GetParam();
    Registrations registrations;
    registrations.dockableTaskEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Abimee.quirel"));
    {
        std::unique_ptr<QVListDocument> document = GridTest::makeDocument({.rows = 12});
        // Put straight into the list's preferences and archived, which gets values into the file
        // that dragging a divider couldn't produce.
        if (!c.stored.isEmpty())
            document->editableList().setPreferences(c.stored);
        document->editableList().setListDisplayMode(c.mode);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(document->list(), &file) &&
                    file.flush());
    }
    FileWindow w(path);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.qvEditor());
    // Reads the mode anew at each call, so the same check fits a pane that is shown and one that
    // has just been hidden. The design lists are checked in both cases, since folding them leaves
    // their head.
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        if (doc.qvDisplayMode() & QVDocument::kDisplayModeSourcePane)
            expectPanesReachable(doc.splitViewVertical(), "vertical");
        else
            EXPECT_TRUE(doc.splitViewVertical().qvIsCollapsedSubView(0));
        expectPanesReachable(doc.splitViewSource(), "source");
        if (doc.qvDisplayMode() & QVDocument::kDisplayModeEditorPane)
            expectPanesReachable(doc.splitViewHorizontal(), "horizontal");
        else
            EXPECT_TRUE(doc.splitViewHorizontal().qvIsCollapsedSubView(1));
    };
    check("opened");
    // Taken before the toggles, which may move the panes to other valid sizes.
    const QList<int> places = w.places();
    for (int i = 0; i < 3; ++i)
        if (c.places[i] != 0) {
            EXPECT_EQ(places[i], c.places[i]) << i;
        }
    // Correcting a place that doesn't fit must not count as an edit, or a document just opened
    // would ask to be saved on closing.
    EXPECT_FALSE(doc.isDocumentEdited());
    // Each pane folded and opened, or opened and folded, stays within the
    // window.
    const std::pair<const char *, std::function<void()>> toggles[] = {
        {"source pane", [&doc] { doc.qvShowHideSource(); }},
        {"design lists", [&doc] { doc.toggleStyleList(); }},
        {"editor", [&doc] { doc.qvShowHideEditor(); }}};
    for (const auto &[what, toggle] : toggles) {
        // Twice, which brings each pane back to its first state and checks both states on the way.
        // This is where a bad size from before the fold would show, as it isn't used until the
        // pane opens.
        for (int times = 0; times < 2; ++times) {
            toggle();
            waitForAnimations(doc);
            check(what);
        }
    }
}

QVariantMap storedPlaces(const QVariant &vertical, const QVariant &verticalBeforeFold, const QVariant &source,
                         const QVariant &sourceBeforeFold, const QVariant &horizontal)
{
    // The vertical split and the design lists have two values, the place and the size before
    // folding, and the horizontal split has just its place. The values are variants so that texts
    // can be stored as well as numbers.
    return {{QString(QVList::kSplitViewVerticalKey), vertical},
            {QString(QVList::kSplitViewVerticalSBCKey), verticalBeforeFold},
            {QString(QVList::kSplitViewSourceKey), source},
            {QString(QVList::kSplitViewSourceSBCKey), sourceBeforeFold},
            {QString(QVList::kSplitViewHorizontalKey), horizontal}};
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// In "plain" the panes are open, so 263, 301 and 347 come back and the sizes before folding, 240
// and 170, have no effect. In "huge" the editor's 1e30 is cut to its maximum, 500; in "tiny" its 1
// is raised to the minimum, 223. Negative numbers count as nothing stored and give the defaults,
// 225 for the lists. In "huge, folded" the lists keep 24, their head's height, whatever was stored
// for before the fold.
INSTANTIATE_TEST_SUITE_P(
    SplitPositions, StoredPositionsTest,
    testing::Values(
        // Today's places: the source pane 200 wide, the design lists one
        // and a half times their unfolded height, the editor its minimum.
        StoredCase{"none", {}, 0x111, {QVDocument::kSourcePaneWidth, 225, 223}},
        StoredCase{"plain", storedPlaces(263.0, 240.0, 301.0, 170.0, 347.0), 0x111, {263, 301, 347}},
        StoredCase{"folded", storedPlaces(0.0, 251.0, 301.0, 170.0, 347.0), 0x101, {0, 301, 347}},
        StoredCase{"huge", storedPlaces(1e30, 1e30, 1e30, 1e30, 1e30), 0x111, {0, 0, 500}},
        StoredCase{"huge, folded", storedPlaces(0.0, 1e30, 24.0, 1e30, 1e30), 0x101, {0, 24, 500}},
        StoredCase{"zero", storedPlaces(0.0, 0.0, 0.0, 0.0, 0.0), 0x111, {0, 0, 223}},
        StoredCase{"tiny", storedPlaces(1.0, 1.0, 1.0, 1.0, 1.0), 0x101, {0, 0, 223}},
        StoredCase{"negative",
                   storedPlaces(-1e9, -1e9, -1e9, -1e9, -1e9),
                   0x111,
                   {QVDocument::kSourcePaneWidth, 225, 223}},
        StoredCase{"not a number", storedPlaces(kNaN, kNaN, kNaN, kNaN, kNaN), 0x101, {0, 225, 223}},
        StoredCase{"infinite",
                   storedPlaces(kInfinity, -kInfinity, kInfinity, kInfinity, -kInfinity),
                   0x111,
                   {0, 0, 223}},
        // A text reads as the number it starts with: 0 here, which folds
        // the design lists to their head.
        StoredCase{"texts",
                   storedPlaces(QStringLiteral("large"), QStringLiteral("x"), QStringLiteral(""),
                                QStringLiteral("y"), QStringLiteral("z")),
                   0x111,
                   {QVDocument::kSourcePaneWidth, 24, 223}}),
    TestNames::by<StoredCase>([](const StoredCase &c) -> std::string { return std::string(c.name); }));

// ---- the font panel, the reliefs

// A click on the family the panel already highlights applies it: two
// columns of different fonts, the first one's family highlighted, both take
// it in one step.
TEST(FontPanel, AClickOnTheHighlightedFamilyAppliesIt)
{
    Window w;
    QVDocument &doc = w.doc();
    QVListDocument &core = w.core();
    QVDocumentSelection one;
    // Column 3 alone gets another font first, so that selecting 2 and 3 together then shows two
    // different families.
    one.columns = {3};
    core.selectAndAnnounce(one);
    Window::settle();
    ASSERT_TRUE(core.setColumnTextFont(
        QVFontAdditions::qvFontValueFromFont(QFont(QStringLiteral("DejaVu Serif"), 12))));
    QVDocumentSelection two;
    two.columns = {2, 3};
    core.selectAndAnnounce(two);
    Window::settle();
    // Drops the step made by the preparation, so that one undo followed by an empty stack proves
    // the click to be a single step.
    core.undoManager().removeAllActions();
    doc.orderFrontFontPanel();
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(QVFontManager::sharedManager().isMultiple());
    const auto familyOf = [&core](quint32 column) {
        return QVFontAdditions::qvFontFromValue(core.list().textFontDrawingFontOfColumnAtIndex(column))
            .family();
    };
    const QString family = familyOf(2);
    // If both columns had the same family, the click would have nothing to change and the test
    // would pass for no reason.
    ASSERT_NE(familyOf(3), family);
    // The first list view found in the font dialog is taken for the family list. This leans on the
    // order of the dialog's children, and the check that its current entry is column 2's family
    // confirms the choice.
    QListView *families = panel.fontDialog().findChildren<QListView *>().value(0);
    ASSERT_TRUE(families);
    const QModelIndex highlighted = families->currentIndex();
    ASSERT_TRUE(highlighted.isValid());
    ASSERT_EQ(highlighted.data().toString(), family);
    // Brings the entry into the viewport first; the rectangle of an entry scrolled out of view
    // lies outside it, and the click would miss.
    families->scrollTo(highlighted);
    // The entry clicked is already the current one, so the list announces no change of its current
    // entry. The choice has to be picked up from the click itself.
    QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(highlighted).center());
    Window::settle();
    EXPECT_EQ(familyOf(2), family);
    EXPECT_EQ(familyOf(3), family);
    EXPECT_EQ(core.undoManager().undoActionName(), QStringLiteral("changer la police"));
    ASSERT_TRUE(w.undo());
    EXPECT_FALSE(core.undoManager().canUndo());
    // The panel is shared, so it is closed here and the next test doesn't begin with it open.
    panel.hide();
}

TEST(FontPanel, TwoColumnsTakeTheFontInOneStepDataAndTotalRowsInTwo)
{
    Window w;
    QVDocument &doc = w.doc();
    QVListDocument &core = w.core();
    doc.orderFrontFontPanel();
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    ASSERT_TRUE(panel.isVisible());
    // Nothing selected: the style's font, as several.
    EXPECT_TRUE(QVFontManager::sharedManager().isMultiple());

    QVDocumentSelection columns;
    columns.columns = {2, 3};
    core.selectAndAnnounce(columns);
    Window::settle();
    core.undoManager().removeAllActions();
    // The table stays scrolled where it was.
    QScrollBar *scroll = doc.tableView().verticalScrollBar();
    // Halfway down, because a table already at the top couldn't show that applying a font resets
    // the scrolling. The assertion below makes sure there was something to scroll.
    scroll->setValue(scroll->maximum() / 2);
    Window::settle();
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 0);
    const QFont chosen(QStringLiteral("DejaVu Sans"), 15, QFont::Bold);
    // Setting the dialog's font from code stands for a choice made in it and goes the same way to
    // the selected columns.
    panel.fontDialog().setCurrentFont(chosen);
    Window::settle();
    const QVFontValue value = QVFontAdditions::qvFontValueFromFont(chosen);
    EXPECT_EQ(core.list().textFontDrawingFontOfColumnAtIndex(2), value);
    EXPECT_EQ(core.list().textFontDrawingFontOfColumnAtIndex(3), value);
    // Column 4 wasn't selected, which tells a change of the two columns from a change of the whole
    // style.
    EXPECT_NE(core.list().textFontDrawingFontOfColumnAtIndex(4), value);
    EXPECT_EQ(core.undoManager().undoActionName(), QStringLiteral("changer la police"));
    EXPECT_EQ(scroll->value(), scrolled);
    ASSERT_TRUE(w.undo());
    EXPECT_FALSE(core.undoManager().canUndo());
    EXPECT_NE(core.list().textFontDrawingFontOfColumnAtIndex(2), value);

    // The last data row and the total row: two kinds, two steps.
    const int columnCount = int(core.numberOfGridColumns());
    QVDocumentSelection rows;
    const int total = int(core.list().numberOfDisplayedRows());
    ASSERT_TRUE(core.hasRowTotal());
    // A rectangle two rows high from the last displayed row: with 40 rows it covers 39 and 40, and
    // the total row is the one after the last displayed row.
    rows.cells = {QRect(0, total - 1, columnCount, 2)};
    // A negative number means that the last displayed row isn't a record. Row 0 is taken instead,
    // as a rectangle of its own beside the total row.
    if (core.list().currentRows().intAtLocation(quint32(total - 1)) < 0)
        rows.cells = {QRect(0, 0, columnCount, 1), QRect(0, total, columnCount, 1)};
    core.selectAndAnnounce(rows);
    Window::settle();
    const QFont serif(QStringLiteral("DejaVu Sans"), 9);
    panel.fontDialog().setCurrentFont(serif);
    Window::settle();
    const QVFontValue serifValue = QVFontAdditions::qvFontValueFromFont(serif);
    EXPECT_EQ(core.list().textFontDrawingFontOfTotal(), serifValue);
    // Steps are undone last first: this one gives the total row its font back, and the next one
    // the data rows, whose font is the style's text font. The empty stack at the end confirms that
    // there were exactly two.
    ASSERT_TRUE(w.undo());
    EXPECT_NE(core.list().textFontDrawingFontOfTotal(), serifValue);
    ASSERT_TRUE(w.undo());
    EXPECT_NE(
        QVStyleAttributes::fontOf(core.list().currentStyleAttribute(QString(QVStyleAttributes::kTextFont))),
        serifValue);
    EXPECT_FALSE(core.undoManager().canUndo());
    panel.hide();
}

TEST(FontPanel, StaysAboveTheDocumentWindowAClickBringsForward)
{
    Window first;
    QWidget *window = first.doc().window();
    QApplication::setActiveWindow(window);
    // The panel follows the active window, so the test has to wait until the system has really
    // made it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    first.doc().orderFrontFontPanel();
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    ASSERT_TRUE(panel.isVisible());
    // A tool window of the document's window: the window manager keeps it
    // above that window, whatever is clicked in it.
    EXPECT_TRUE(panel.isWindow());
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_EQ(panel.parentWidget(), window);
    // The native window is missing until a widget has been shown, and the next line goes through
    // this pointer.
    ASSERT_NE(panel.windowHandle(), nullptr);
    EXPECT_EQ(panel.windowHandle()->transientParent(), window->windowHandle());
    QTest::mouseClick(first.doc().tableView().viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    Window::settle();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowHandle()->transientParent(), window->windowHandle());
    // Another document brought forward takes the panel above it.
    {
        Window second;
        QWidget *other = second.doc().window();
        QApplication::setActiveWindow(other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(other));
        second.doc().tableView().setFocus();
        Window::settle();
        // Asked for afresh rather than through the reference above, since the panel now has a
        // different parent.
        ASSERT_TRUE(QVFontPanel::hasSharedFontPanel());
        EXPECT_EQ(QVFontPanel::sharedFontPanel().parentWidget(), other);
        EXPECT_TRUE(QVFontPanel::sharedFontPanel().isVisible());
        // Given back to the first before the second closes with it.
        QApplication::setActiveWindow(window);
        first.doc().tableView().setFocus();
        Window::settle();
    }
    // Qt destroys a widget's children with it. Had the panel still belonged to the second window,
    // it would have gone when that window closed; finding it here shows that it had moved back.
    ASSERT_TRUE(QVFontPanel::hasSharedFontPanel());
    EXPECT_EQ(QVFontPanel::sharedFontPanel().parentWidget(), window);
    QVFontPanel::sharedFontPanel().hide();
}

TEST(FontPanel, APaneThatOwnsThePanelGetsItsChoicesUntilItGoes)
{
    Window w;
    struct Pane : QObject, QVFontPanelTarget
    {
        int changes = 0;
        void changeFont(QVFontManager &) override { ++changes; }
        void updateFontPanel() override {}
    };
    // Owned by the test, not by the document, which is told of it and must cope with its deletion.
    auto *pane = new Pane;
    w.doc().setFontManagerTarget(pane);
    // Set by hand because the panel is never opened here; the font manager must reach the
    // document, which passes the choice on to the pane.
    QVFontManager::sharedManager().setTarget(&w.doc());
    QVDocumentSelection columns;
    columns.columns = {2};
    // Column 2 is selected the whole time. While the pane takes the choices the column must stay
    // untouched, hence the empty undo stack; once the pane is gone the same choice changes the
    // column.
    w.core().setSelection(columns);
    QVFontManager::sharedManager().fontPanelDidChooseFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    EXPECT_EQ(pane->changes, 1);
    EXPECT_FALSE(w.core().undoManager().canUndo());
    // Held weakly: a pane gone counts as none, and the columns take the font.
    delete pane;
    QVFontManager::sharedManager().fontPanelDidChooseFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    EXPECT_TRUE(w.core().undoManager().canUndo());
    // Hiding the editor pane takes the panel back from a pane.
    auto *other = new Pane;
    w.doc().setFontManagerTarget(other);
    // 0x110 keeps the source pane and clears the editor bit. The pane still exists at this point,
    // so the null target comes from the hiding and not from a deletion.
    w.doc().qvSetDisplayModeUI32(0x110);
    EXPECT_EQ(w.doc().fontManagerTarget(), nullptr);
    delete other;
}

TEST(Reliefs, AChangeOfTheDefinitionsRepaintsTablesAndHeaders)
{
    Window w;
    struct Counter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Returns false below so that the events still reach their widgets: it counts the
            // painting and must not stop it.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    QVTableView &table = w.doc().tableView();
    // Counter is declared after the window and goes first. Qt drops a destroyed object from the
    // event filters by itself, so nothing has to be removed.
    table.viewport()->installEventFilter(&counter);
    QWidget *header = table.headerView();
    header->installEventFilter(&counter);
    Window::settle();
    // Reset after settling, so that the painting of the opening window isn't counted as an answer
    // to the notification.
    counter.paints = 0;
    QVNotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVRelief::kDidChangeNotification));
    // Waited for, because a requested repaint is delivered by a later turn of the event loop, not
    // during the notification.
    ASSERT_TRUE(QTest::qWaitFor([&counter] { return counter.paints >= 2; }));
}

} // namespace DisplayTest
