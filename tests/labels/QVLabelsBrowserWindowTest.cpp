// The labels browser in a real document window: it fills the source pane's
// labels page, chooses designs through the label side (one undo step),
// follows the changed flag, and the head's "+" and "-" act on labels there.
// Tasks that bring another design reload the editor and start the viewer at
// the first pose again.
#include "LabelWindowFixture.h"

#include "model/QVBuiltInLabels.h"
#include "model/QVTask.h"
#include "sheets/QVDocumentSheet.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVDragExecution.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVOutlineView_Item.h"
#include "window/QVLabels_OutlineView.h"
#include "window/QVSheets_OutlineView.h"
#include "window/sheets/QVGetALabelName.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace LabelTest;

namespace {

// Makes a new label on each call. Two calls with the same name and identifier give separate
// objects, which is how the tests get a current design that only corresponds to the stored one.
QVLabelPtr named(const QString &name, const QString &identifier)
{
    auto label = std::make_shared<QVLabel>();
    label->setLabelName(name);
    label->setLabelID(identifier);
    label->setLabelFormat(pageFormat());
    // The graphics are set to an empty list, so the label has a design without shapes.
    label->setLabelGraphics(QVDesign::Graphics());
    return label;
}

// A label window with two stored designs, "Adresse" and "Colis", the first of them current and
// unchanged, shown in the viewer with an empty undo stack.
struct BrowserWindow : LabelWindow
{
    BrowserWindow()
    {
        list().addLabel(named(QStringLiteral("Adresse"), QStringLiteral("ADR")));
        list().addLabel(named(QStringLiteral("Colis"), QStringLiteral("COL")));
        // The current label is a separate object with the name and identifier of the stored
        // "Adresse". The browser has to find its row by these and not by the pointer.
        list().useCurrentLabel(named(QStringLiteral("Adresse"), QStringLiteral("ADR")));
        // A changed design has no row selected, so the flag is cleared before the browser is
        // updated.
        list().setCurrentLabelDirty(false);
        // The labels were added to the list directly, so the browser is told to reload its rows.
        browser().update(true);
        showViewer();
        // Setting up may leave undo steps; they are dropped so that the first undo of a test takes
        // back the test's own action.
        undo().removeAllActions();
    }
    QVLabels_OutlineView &browser() { return *doc().sourceLists().labelsList(); }
    QString selected() const
    {
        // The const_cast is needed only because browser() is not const; nothing is changed. No
        // selected row gives an empty string.
        const QVSourceListItem *item = const_cast<BrowserWindow *>(this)->browser().selectedItem();
        return item ? item->title() : QString();
    }
    const QVSourceListItem *row(const QString &title)
    {
        // Only the direct children of the list's own folder are searched, and the first with that
        // title is returned, or null. The pointer is borrowed from the browser's items, so the
        // tests look the row up again after a change.
        const QVSourceListItem *folder = browser().itemWithType(QVDesigns_OutlineView_Item::ListFolder);
        for (const QVSourceListItemPtr &child : folder->children())
            if (child->title() == title)
                return child.get();
        return nullptr;
    }
    void click(const QVSourceListItem *item)
    {
        // The click goes to the viewport, because item views receive their mouse events there. The
        // row's rectangle comes from the view, so the row has to be visible.
        QTest::mouseClick(browser().viewport(), Qt::LeftButton, {},
                          browser().visualRect(browser().indexOfItem(item)).center());
        settle();
    }
    QToolButton *headButton(const char *name)
    {
        // Null when no button has this object name.
        return doc().mainWindow().findChild<QToolButton *>(QString::fromLatin1(name));
    }
};

} // namespace

TEST(QVLabelsBrowserWindow, ChoosingARowUsesTheDesignAsOneStepAndTheMarksFollowTheChangedFlag)
{
    BrowserWindow w;
    // The browser fills the labels page of the source pane.
    QWidget *page = w.doc().mainWindow().findChild<QWidget *>(QStringLiteral("mLabelsOutlineView"));
    ASSERT_TRUE(page);
    // The page is found by its object name in the main window, and the browser has to be somewhere
    // inside it.
    EXPECT_TRUE(page->isAncestorOf(&w.browser()));
    EXPECT_EQ(w.selected(), QStringLiteral("Adresse"));

    w.click(w.row(QStringLiteral("Colis")));
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Colis"));
    EXPECT_EQ(w.selected(), QStringLiteral("Colis"));
    // Asserted before undo() so that the lines after it test the step made by the click. One undo
    // must bring back both the design and its selected row.
    ASSERT_TRUE(w.undo().canUndo());
    w.undo().undo();
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Adresse"));
    EXPECT_EQ(w.selected(), QStringLiteral("Adresse"));
    w.undo().redo();
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Colis"));

    // Changed, the design has no row selected; unchanged again, it has.
    w.controller().setEditorDirty(true);
    EXPECT_EQ(w.selected(), QString());
    w.controller().setEditorDirty(false);
    EXPECT_EQ(w.selected(), QStringLiteral("Colis"));
}

TEST(QVLabelsBrowserWindow, PlusMakesANewDesignAndMinusDeletesTheSelectedOnes)
{
    BrowserWindow w;
    // These two buttons carry style names but act on labels while the labels page is shown.
    QToolButton *plus = w.headButton("mStylesSaveButton");
    QToolButton *minus = w.headButton("mStylesDeleteButton");
    ASSERT_TRUE(plus && minus);
    EXPECT_TRUE(plus->isEnabled());
    // The current design's row is selected: it may be deleted.
    EXPECT_TRUE(minus->isEnabled());
    // The answer is registered before the click, since deleting asks for confirmation first.
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    minus->click();
    w.settle();
    // The design must be gone from the list's stored labels as well as from the browser's rows,
    // while "Colis" stays in place.
    EXPECT_FALSE(w.list().labelWithNameInLabelID(QStringLiteral("Adresse"), QStringLiteral("ADR")));
    EXPECT_FALSE(w.row(QStringLiteral("Adresse")));
    EXPECT_TRUE(w.row(QStringLiteral("Colis")));

    plus->click();
    w.settle();
    // A new design opens in the editor and stays untitled until it is saved under a name.
    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelEditor);
    EXPECT_TRUE(QVDocumentLabel::isUntitled(w.list().currentLabel().get()));
    // Undoing the new design goes back to the viewer and its design.
    w.undo().undo();
    // The kind of display is part of the undo step, so a single undo also leaves the editor.
    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelViewer);
}

TEST(QVLabelsBrowserWindow, SavingAsksTheNameInTheLabelNameSheet)
{
    BrowserWindow w;
    w.showEditor();
    w.add({rectangle({10, 10, 40, 40})});
    // The changed flag is set by hand, so the save has something to record.
    w.controller().setEditorDirty(true);
    // Set by the sheet's answer function. Without it, a save that never opened the sheet would
    // skip the checks inside that function unnoticed.
    bool asked = false;
    w.presenter().answerSheet(QStringLiteral("QVGetALabelName"), [&](QDialog &dialog) {
        asked = true;
        // The cast gives null for another class of dialog; the check is an EXPECT because the
        // function must still return a result.
        auto *sheet = qobject_cast<QVGetALabelName *>(&dialog);
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_TRUE(sheet->preferredButton());
            // The box is offered but not ticked, and the flags agree with it: 0 until the user
            // chooses otherwise.
            EXPECT_FALSE(sheet->preferredButton()->isChecked());
            EXPECT_EQ(sheet->labelFlags(), 0u);
        }
        if (auto *field = dialog.findChild<QLineEdit *>())
            field->setText(QStringLiteral("Étiquette colis"));
        return int(QDialog::Accepted);
    });
    // saveLabel asks for the name, and settle lets the sheet be answered and the save finish
    // before the results are read.
    w.side().saveLabel();
    w.settle();
    EXPECT_TRUE(asked);
    // The name must reach three places: the current label, the list's stored labels and the
    // browser's rows.
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Étiquette colis"));
    EXPECT_TRUE(w.list().labelWithName(QStringLiteral("Étiquette colis")));
    EXPECT_TRUE(w.row(QStringLiteral("Étiquette colis")));
}

// In German the built-in "Badge" shows as "Namensschild": the name sheet
// asks a label's name (not a style's) and offers that name, and a save
// without the sheet keeps it under that name, never under the built-in
// store's French one.
TEST(QVLabelsBrowserWindow, ABuiltInLabelIsSavedUnderTheNameShownAndNamedAsALabel)
{
    // Declared before the window so that it is destroyed after it: the language stays German for
    // as long as the window exists.
    LanguageFolder german("German");
    BrowserWindow w;
    // The built-in store is searched by its own name, "Badge", even in German; only
    // localizedDesignName gives the translated one.
    const QVLabelPtr builtIn = QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Badge"));
    ASSERT_TRUE(builtIn);
    const QString shown = builtIn->localizedDesignName();
    ASSERT_EQ(shown, QStringLiteral("Namensschild"));
    w.side().useLabel(builtIn);
    w.showEditor();
    w.add({rectangle({10, 10, 40, 40})});
    w.controller().setEditorDirty(true);
    // Filled in by the sheet's answer function and read after the save has settled; both stay
    // empty if the sheet never opens.
    QString prompt, proposed;
    w.presenter().answerSheet(QStringLiteral("QVGetALabelName"), [&](QDialog &dialog) {
        if (auto *sheet = qobject_cast<QVGetALabelName *>(&dialog))
            prompt = sheet->messageField()->text();
        if (auto *field = dialog.findChild<QLineEdit *>())
            proposed = field->text();
        // The sheet is refused after its texts are read, so nothing is saved yet and the design is
        // still changed for the save below.
        return int(QDialog::Rejected);
    });
    w.side().saveLabel();
    w.settle();
    EXPECT_EQ(prompt, QStringLiteral("Name des Etiketts:"));
    EXPECT_EQ(proposed, shown);
    // recordLabel saves without asking, so the name comes from the label itself and has to be the
    // translated one.
    w.side().recordLabel();
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelName(), shown);
    EXPECT_TRUE(w.list().labelWithName(shown));
    EXPECT_FALSE(w.list().labelWithName(QStringLiteral("Badge")));
    EXPECT_TRUE(w.row(shown));
    // The save without the sheet also clears the changed flag.
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
}

TEST(QVLabelsBrowserWindow, ATaskBringingAnotherDesignReloadsTheEditorAndResetsThePoses)
{
    BrowserWindow w;
    QVListDocument &core = w.opened->core();
    // The task is saved with the label flag, so it records a design. A new design given to it
    // later therefore also becomes the current one.
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Envois"), QVTask::LabelFlag));
    w.settle();
    // The viewer at pose 3, starting at 2.
    w.side().setPoseNumberAndStart(3, 2);
    EXPECT_TRUE(w.side().isRepeatOn());
    // The editor holds unsaved work on "Adresse".
    w.showEditor();
    w.add({rectangle({10, 10, 40, 40})});
    // Kept before the design is replaced: once "Colis" is current, the list no longer leads to
    // this object.
    const QVLabelPtr adresse = w.list().currentLabel();
    // The design goes to the task named in the list, through the document core and not through the
    // label side, so the window has to follow a change it did not start itself.
    ASSERT_TRUE(core.commitApplyLabelToTasks(named(QStringLiteral("Colis"), QStringLiteral("COL")),
                                             {QStringLiteral("Envois")}));
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Colis"));
    // The editor shows the new design; the work stayed in the old one.
    EXPECT_EQ(w.controller().graphics().size(), 0);
    // The rectangle was never saved by the user, yet it must be in the former label's own
    // graphics: 1 shape there, 0 in the editor.
    ASSERT_TRUE(adresse->labelGraphics());
    EXPECT_EQ(adresse->labelGraphics()->size(), 1);
    // Pose 3 and start 2 belonged to the former design, so both go back to 1 and the repeat button
    // goes off.
    EXPECT_EQ(w.viewer().poseNumber(), 1u);
    EXPECT_EQ(w.viewer().poseStart(), 1u);
    EXPECT_FALSE(w.side().isRepeatOn());
    // Undone, the old design comes back with the work.
    w.undo().undo();
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Adresse"));
    // The one rectangle is back in the editor, so changing designs did not lose the work.
    EXPECT_EQ(w.controller().graphics().size(), 1);
}

TEST(QVLabelsBrowserWindow, ADesignDroppedOnATaskIsGivenToItAfterTheQuestion)
{
    BrowserWindow w;
    QVListDocument &core = w.opened->core();
    // The task starts with the presentation flag alone, so a label flag found later can only come
    // from the design given to it.
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Envois"), QVTask::PresentationFlag));
    // Another task is made current, so the design goes to a task that is not in use.
    ASSERT_TRUE(core.commitUseTask(core.allRowsTask()));
    w.settle();
    // Saving and choosing the tasks left steps behind; without them, the undo below takes back the
    // gift of the design alone.
    w.undo().removeAllActions();
    QString asked;
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    w.doc().sourceLists().applyLabel(named(QStringLiteral("Colis"), QStringLiteral("COL")),
                                     QStringLiteral("Envois"));
    w.settle();
    // Title and explanation are joined so that the check does not depend on which of the two names
    // the design.
    for (const auto &request : w.presenter().requests())
        asked += request.alert.messageText + request.alert.informativeText;
    EXPECT_TRUE(asked.contains(QStringLiteral("Colis"))) << asked.toStdString();
    const QVTaskPtr envois = w.list().taskWithName(QStringLiteral("Envois"));
    ASSERT_TRUE(envois && envois->taskLabel());
    EXPECT_EQ(envois->taskLabel()->labelName(), QStringLiteral("Colis"));
    EXPECT_TRUE(envois->taskFlags() & QVTask::LabelFlag);
    w.undo().undo();
    // The task is looked up again by name, so the check reads the task the list holds after the
    // undo.
    EXPECT_FALSE(w.list().taskWithName(QStringLiteral("Envois"))->taskFlags() & QVTask::LabelFlag);
    // A name that no longer names a task: nothing is asked or given.
    const auto before = w.presenter().requests().size();
    w.doc().sourceLists().applyLabel(named(QStringLiteral("Colis"), QStringLiteral("COL")),
                                     QStringLiteral("Partie"));
    EXPECT_EQ(w.presenter().requests().size(), before);
}

TEST(QVLabelsBrowserWindow, ARowDraggedFromTheBrowserOntoATaskGivesItTheDesign)
{
    // The "Colis" row dragged with the mouse from the browser: the press
    // chooses nothing, the window system carries the browser's drag to the
    // task list's row, where a stored task takes the design after the
    // question; "Toutes les lignes" records no design and refuses the drop.
    BrowserWindow w;
    QVListDocument &core = w.opened->core();
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Envois"), QVTask::PresentationFlag));
    ASSERT_TRUE(core.commitUseTask(core.allRowsTask()));
    w.settle();
    QVOutlineView &tasks = *w.doc().sourceLists().taskList();
    // The task list is refreshed so that the saved task has a row to drop on.
    tasks.updateTasks();
    // Plays the window system's part over a task row: enter, move, then drop, sent to the viewport
    // in that order. It returns whether the row took the drop.
    const auto drop = [&](const QMimeData *data, const QVSourceListItem *row) {
        const QPoint at = tasks.visualRect(tasks.indexOfItem(row)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tasks.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tasks.viewport(), &move);
        // The view accepts or refuses in answer to the move. After a refusal the pointer leaves
        // and no drop is sent, as in a real drag.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(tasks.viewport(), &leave);
            return false;
        }
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tasks.viewport(), &event);
        return true;
    };
    // Drags the "Colis" row with real mouse events and drops it on the target row. The drop takes
    // place inside the runner, while the browser is still handling the mouse move.
    const auto dragColisOnto = [&](const QVSourceListItem *target) {
        int drops = 0;
        bool dropped = false;
        // The runner stands in for the drag's own event loop, which would wait for a real pointer.
        // It hands the browser's mime data to drop() and reports the action a window system would
        // return.
        QVDragExecution::setRunner([&](QDrag &drag, Qt::DropActions, Qt::DropAction) {
            ++drops;
            dropped = drop(drag.mimeData(), target);
            return dropped ? Qt::MoveAction : Qt::IgnoreAction;
        });
        const QPoint from = w.browser().visualRect(w.browser().indexOfItem(w.row(QStringLiteral("Colis")))).center();
        // The pointer moves in two steps, 8 and then 24 pixels from the press, to pass the
        // distance at which Qt starts a drag (10 by default).
        QTest::mousePress(w.browser().viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(w.browser().viewport(), from + QPoint(0, 8));
        QTest::mouseMove(w.browser().viewport(), from + QPoint(0, 24));
        // The runner refers to local variables of this function, so it is removed before they go
        // out of scope.
        QVDragExecution::setRunner({});
        QTest::mouseRelease(w.browser().viewport(), Qt::LeftButton, {}, from + QPoint(0, 24));
        // A question asked by the drop is answered here, after the drag is over and the button
        // released.
        w.presenter().deliverAnswers();
        w.settle();
        // The two moves must start one drag, not two.
        EXPECT_EQ(drops, 1);
        return dropped;
    };
    // The refused drop comes first, while no answer is registered, so a question asked by mistake
    // shows up in the empty request list.
    EXPECT_FALSE(dragColisOnto(tasks.itemWithType(QVOutlineView_Item::NoTask)));
    EXPECT_TRUE(w.presenter().requests().isEmpty());
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    ASSERT_TRUE(dragColisOnto(tasks.itemOfTaskName(QStringLiteral("Envois"))));
    // Exactly one question: the refused drag added none.
    ASSERT_EQ(w.presenter().requests().size(), 1);
    const QVTaskPtr envois = w.list().taskWithName(QStringLiteral("Envois"));
    ASSERT_TRUE(envois && envois->taskLabel());
    EXPECT_EQ(envois->taskLabel()->labelName(), QStringLiteral("Colis"));
    EXPECT_TRUE(envois->taskFlags() & QVTask::LabelFlag);
    // The design was only given: the current label stays "Adresse".
    EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Adresse"));
}

TEST(QVLabelsBrowserWindow, TheSheetsBrowserChoosesASheetAsOneStep)
{
    // The sheet side's pages and commands, for the windows made here.
    struct SheetSide
    {
        // The constructor registers the sheet pages and the destructor empties the same entries,
        // so windows made by later tests do not get them. This holds even when an assertion ends
        // the test early.
        SheetSide() { QVDocumentSheet::installPages(); }
        ~SheetSide()
        {
            QVDocument::setDisplayPageFactory(5, {});
            QVDocument::setDisplayPageFactory(6, {});
            QVDocument::setDesignFamilyFactory(5, {});
        }
    } sheetSide;
    // Made after sheetSide, so the pages are registered when the window is built and the window is
    // gone before they are removed.
    BrowserWindow w;
    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(QStringLiteral("Planning"));
    sheet->setSheetID(QStringLiteral("PLA"));
    w.list().addSheet(sheet);
    QVSheets_OutlineView &sheets = *w.doc().sourceLists().sheetsList();
    sheets.update(true);
    const QVSourceListItem *folder = sheets.itemWithType(QVDesigns_OutlineView_Item::ListFolder);
    // One child is expected, the sheet just added, which makes index 0 below the right row.
    ASSERT_TRUE(folder && folder->numberOfChildren() == 1);
    const QVSheetPtr before = w.list().currentSheet();
    // What the browser sends for the row chosen: a copy of its design.
    const auto *row = static_cast<const QVSheets_OutlineView_Item *>(folder->childAtIndex(0));
    w.doc().sourceLists().useSheetFromSource(row->sheet()->mutableCopy());
    w.settle();
    EXPECT_EQ(w.list().currentSheet()->sheetName(), QStringLiteral("Planning"));
    // The current sheet has the stored sheet's name but is another object, so editing it does not
    // change the stored one.
    EXPECT_NE(w.list().currentSheet().get(), sheet.get());
    w.undo().undo();
    ASSERT_TRUE(w.list().currentSheet() && before);
    // Names are compared, not pointers, so undo may bring back the former sheet as another object.
    EXPECT_EQ(w.list().currentSheet()->sheetName(), before->sheetName());
    w.undo().redo();
    const auto selected = [&sheets] {
        const QVSourceListItem *item = sheets.selectedItem();
        return item ? item->title() : QString();
    };
    EXPECT_EQ(selected(), QStringLiteral("Planning"));

    // Changed, the sheet has no row selected; unchanged again, it has.
    QVDesignController &controller = QVDocumentSheet::of(w.doc())->controller();
    // The sheet side has its own design controller, and its changed flag drives the sheets browser
    // as the label side's does the labels browser.
    controller.setEditorDirty(true);
    EXPECT_EQ(selected(), QString());
    controller.setEditorDirty(false);
    EXPECT_EQ(selected(), QStringLiteral("Planning"));
}

TEST(QVLabelsBrowserWindow, ADesignIsNotSavedIntoBuiltInLabelsWhoseFileMayNotBeWritten)
{
    QVBuiltInLabels &builtIns = QVBuiltInLabels::sharedManager();
    // The built-in store is shared by the whole process, so its path and labels are kept here and
    // put back at the end.
    const QString formerPath = builtIns.filePath();
    const std::vector<QVLabelPtr> formerLabels = builtIns.labels();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("bundle"));
    ASSERT_TRUE(QDir().mkpath(folder));
    builtIns.setFilePath(folder + QStringLiteral("/QVLabel.plist"));
    // Write permission is taken from the folder itself, so the file cannot be created in it.
    // Execute permission stays, so the folder can still be entered.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
    {
        // The window lives in its own block and is destroyed before the store gets its former path
        // back.
        BrowserWindow w;
        w.showEditor();
        w.add({rectangle({10, 10, 40, 40})});
        w.controller().setEditorDirty(true);
        w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        // The save reports failure through its return value as well as through the alert checked
        // below.
        EXPECT_FALSE(w.side().commitSaveLabel(QStringLiteral("Adresse Quirel"), QVDesign::kSaveToBuiltIns));
        w.settle();
        ASSERT_EQ(w.presenter().requests().size(), 1);
        EXPECT_EQ(w.presenter().requests().first().alert.messageText,
                  DocumentTest::localized("Label_Save_Store_Error_Title"));
        // Nothing claims a save: the design keeps its name and stays changed.
        EXPECT_FALSE(builtIns.labelWithName(QStringLiteral("Adresse Quirel")));
        EXPECT_EQ(w.list().currentLabel()->labelName(), QStringLiteral("Adresse"));
        EXPECT_TRUE(w.list().isCurrentLabelDirty());
        // A save that failed must not leave an undo step, which would take back something that
        // never happened.
        EXPECT_FALSE(w.undo().canUndo());
    }
    // Write permission comes back so that the temporary folder can be removed with whatever it
    // holds.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    builtIns.setFilePath(formerPath);
    // The labels are put back after the path, from the copy made at the start.
    builtIns.setLabels(formerLabels);
}
