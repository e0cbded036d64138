// Escape on every question the document window asks leaves everything as
// it was: each question is asked through the real window's commands and
// answered as the Escape key answers it; the list, its undo and what the
// window shows are then compared with what they were.
#include "../labels/LabelWindowFixture.h"

#include "model/QVColumn.h"
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "model/QVStyle.h"
#include "model/QVTask.h"
#include "sheets/QVDocumentSheet.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "window/QVDocumentSourceLists.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace DocumentTest;

namespace {

// A window over the grid's list that holds a task "Membres" (recording
// the style, the label and the sheet), a style "Rouge", a label "Enveloppe"
// and a sheet "Fiche" of its own; nothing to undo.
struct QuestionWindow
{
    // Declared before the window, so the folder is removed after it. The revert question saves its
    // file here.
    QTemporaryDir folder;
    std::unique_ptr<LabelTest::LabelWindow> window;

    QuestionWindow()
    {
        // Comes before the window is made, so that the sheet pages are already in place when it
        // opens.
        QVDocumentSheet::installPages();
        window = std::make_unique<LabelTest::LabelWindow>(12);
        QVList &list = window->list();
        auto style = std::make_shared<QVStyle>();
        style->setStyleName(QStringLiteral("Rouge"));
        style->setStyleWorkingFlags(QVStyle::kOriginList);
        list.addStyle(style);
        auto label = std::make_shared<QVLabel>();
        label->setLabelName(QStringLiteral("Enveloppe"));
        label->setLabelID(QStringLiteral("ENV"));
        label->setDesignWorkingFlags(QVDesign::kOriginList);
        list.addLabel(label);
        auto sheet = std::make_shared<QVSheet>();
        sheet->setSheetName(QStringLiteral("Fiche"));
        sheet->setSheetID(QStringLiteral("FIC"));
        sheet->setDesignWorkingFlags(QVDesign::kOriginList);
        list.addSheet(sheet);
        // Saved only after the style, the label and the sheet are in the list, so that the task
        // can record them.
        EXPECT_TRUE(
            core().commitSaveTask(QStringLiteral("Membres"), QVTask::PresentationFlag | QVTask::StyleFlag |
                                                                 QVTask::LabelFlag | QVTask::SheetFlag));
        // Pending work is finished before the undo is emptied; an action registered later would
        // otherwise survive into the test.
        settle();
        core().undoManager().removeAllActions();
    }
    ~QuestionWindow()
    {
        // The window goes first, while the factories are still set. They are static and outlive
        // this object, so they are then emptied to keep them from reaching the next test.
        window.reset();
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
    QVDocument &doc() { return window->doc(); }
    QVListDocument &core() { return window->opened->core(); }
    QVList &list() { return window->list(); }
    QVScriptedSheetPresenter &presenter() { return window->presenter(); }
    void settle()
    {
        // Answers come first: what they start in the window is then left for the window's own
        // settling.
        presenter().deliverAnswers();
        window->settle();
    }
};

// One case of the test. What prepare changes belongs to the state compared against; ask has to
// raise exactly one question.
struct Question
{
    const char *name;
    // Brings the window where the question is asked (may be empty).
    std::function<void(QuestionWindow &)> prepare;
    // Asks it.
    std::function<void(QuestionWindow &)> ask;
};

} // namespace

TEST(AlertsEscape, EscapeOnEveryQuestionLeavesEverythingAsItWas)
{
    // A column of the main table, as a click on its title selects it (the
    // locked name comes first in the window's count).
    const auto selectColumn = [](QuestionWindow &w, int column) {
        // The window counts the locked name as location 0, so column 0 of the main table is
        // location 1. The lookup returns the table that holds the column and the column's index
        // inside that table.
        const auto [table, at] = w.doc().tables().tableColumnOfLocation(quint32(column) + 1);
        table->qvSelectColumn(at);
    };
    // Empty braces leave prepare unset, and the loop then skips it. The type change aims at the
    // town column because its names don't read as numbers, so a conversion would lose them.
    const Question questions[] = {
        {"delete the task", {}, [](QuestionWindow &w) { w.doc().sourceLists().deleteCurrentTask(); }},
        {"delete the style",
         {},
         [](QuestionWindow &w) {
             w.doc().sourceLists().deleteStyle(w.list().styleWithName(QStringLiteral("Rouge")));
         }},
        {"delete the label",
         {},
         [](QuestionWindow &w) {
             // The argument picks the kind of design: 3 handles the label here and 5 the sheet
             // below.
             w.doc().designFamily(3)->deleteDesign(
                 w.list().labelWithNameInLabelID(QStringLiteral("Enveloppe"), QStringLiteral("ENV")));
         }},
        {"delete the sheet",
         {},
         [](QuestionWindow &w) {
             w.doc().designFamily(5)->deleteDesign(
                 w.list().sheetWithNameInSheetID(QStringLiteral("Fiche"), QStringLiteral("FIC")));
         }},
        {"apply the style to the task",
         {},
         [](QuestionWindow &w) {
             w.doc().sourceLists().applyStyle(w.list().styleWithName(QStringLiteral("Rouge")),
                                              QStringLiteral("Membres"));
         }},
        {"apply the label to the task",
         {},
         [](QuestionWindow &w) {
             w.doc().sourceLists().applyLabel(
                 w.list().labelWithNameInLabelID(QStringLiteral("Enveloppe"), QStringLiteral("ENV")),
                 QStringLiteral("Membres"));
         }},
        {"apply the sheet to the task",
         {},
         [](QuestionWindow &w) {
             w.doc().sourceLists().applySheet(
                 w.list().sheetWithNameInSheetID(QStringLiteral("Fiche"), QStringLiteral("FIC")),
                 QStringLiteral("Membres"));
         }},
        {"delete a column", [&](QuestionWindow &w) { selectColumn(w, GridTest::Comment); },
         [](QuestionWindow &w) { w.doc().deleteColumn(); }},
        {"a type that empties cells", [&](QuestionWindow &w) { selectColumn(w, GridTest::Town); },
         [](QuestionWindow &w) { w.doc().changeColumnTypeOfSelectedColumn(QVColumn::Number); }},
        {"revert to the saved file",
         [](QuestionWindow &w) {
             // The save panel's answer is scripted before the command that opens the panel. The
             // value is typed after saving, so the document differs from its file and there is
             // something to revert. A failing ASSERT leaves only this lambda; the loop still goes
             // on to ask.
             w.presenter().answerSavePanel(w.folder.filePath(QStringLiteral("Membres.quirel")));
             w.doc().qvSaveDocumentAs();
             w.settle();
             ASSERT_FALSE(w.doc().filePath().isEmpty());
             ASSERT_TRUE(type(w.doc(), GridTest::Amount, firstDataRow(w.doc()), 4242.0));
             w.settle();
         },
         [](QuestionWindow &w) { w.doc().revertDocumentToSaved(); }},
        {"close a changed document",
         [](QuestionWindow &w) {
             // The document has never been saved here; the typed amount alone makes it a changed
             // one.
             ASSERT_TRUE(type(w.doc(), GridTest::Amount, firstDataRow(w.doc()), 4242.0));
             w.settle();
         },
         [](QuestionWindow &w) { w.doc().performClose(); }},
        {"leave a changed label",
         [](QuestionWindow &w) {
             w.window->showEditor();
             w.window->add({LabelTest::rectangle(QRectF(10, 10, 40, 20))});
             // The list and the label controller each keep a dirty mark of their own, and the test
             // sets both by hand.
             w.list().setCurrentLabelDirty(true);
             w.window->controller().setEditorDirty(true);
             w.settle();
         },
         [](QuestionWindow &w) {
             // Going back to the list display is what raises the question. After Escape the
             // display type must still be the one noted before, which the loop checks.
             w.doc().qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(QVDisplayType::List, true, true,
                                                                          true);
         }},
    };
    for (const Question &question : questions) {
        SCOPED_TRACE(question.name);
        // A new window for each question, so that nothing a question leaves behind can reach the
        // next.
        QuestionWindow w;
        if (question.prepare)
            question.prepare(w);
        // Everything is noted after prepare, so its own edits, and the undo they may add, count as
        // the state to keep.
        const QByteArray before = archiveOf(w.list());
        const bool couldUndo = w.core().undoManager().canUndo();
        const quint32 displayType = w.doc().qvDisplayType();
        // Requests made during prepare are counted here, so that only those raised by ask are
        // judged.
        const qsizetype asked = w.presenter().requests().size();
        // The Escape has to be scripted before the question is asked; settle() delivers it, so the
        // checks wait until after that call.
        w.presenter().answerAlertWithEscape();
        question.ask(w);
        w.settle();
        // Exactly one more request: none means the command went ahead unasked, two that Escape led
        // to another question. Being an ASSERT, it also protects last() below from an empty list,
        // and it ends the whole test, later questions included.
        ASSERT_EQ(w.presenter().requests().size(), asked + 1) << "no question was asked";
        const QVAlert &alert = w.presenter().requests().last().alert;
        // With a single button there would be no choice to escape from.
        EXPECT_GE(alert.buttons.size(), 2);
        // The archive's bytes stand for the whole list, so a change to its styles, labels, sheets
        // or tasks that reaches the archive shows up as well as one to a cell.
        EXPECT_EQ(archiveOf(w.list()), before);
        EXPECT_EQ(w.core().undoManager().canUndo(), couldUndo);
        EXPECT_EQ(w.doc().qvDisplayType(), displayType);
        // Matters most for the closing question, where Escape must keep the window open.
        EXPECT_TRUE(w.doc().mainWindow().isVisible());
    }
}
