// Every way out of the label and sheet editors with a changed design: the
// save question answered each way keeps, drops or stays with the work of
// the editor, and whatever is saved holds the editor's graphics.
#include "SheetWindowFixture.h"

#include "../window/ImportFixture.h"
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "window/QVDocumentSourceLists.h"
#include "graphics/QVLabelCircle.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVTask.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVAlert.h"
#include "window/sheets/QVPageSetupSheet.h"

#include <QComboBox>
#include <QPageSize>

namespace {

using namespace SheetTest;

// Counts the graphics that can be cast to QVLabelCircle, so a class derived from it would count
// too. A null design, or one without a graphics list, gives 0 just like a design without ovals. An
// expected 0 therefore does not prove that the design exists.
int ovalsIn(const QVDesign *design)
{
    int count = 0;
    if (design && design->designGraphics())
        for (const QVCodingPtr &graphic : *design->designGraphics())
            count += std::dynamic_pointer_cast<QVLabelCircle>(graphic) != nullptr;
    return count;
}

// A window whose label or sheet editor shows the design with an oval added
// from the Objet button, not saved yet.
struct Editing
{
    // Set before the constructor's body runs, because canvas(), controller() and the other
    // accessors branch on it to pick their window.
    bool label;
    // One of this pointer and the next is filled, according to label, and the other stays null.
    // The accessors dereference the chosen one without a check, so label must not change after
    // construction.
    std::unique_ptr<LabelTest::LabelWindow> labels;
    std::unique_ptr<SheetWindow> sheets;

    // The editor has to be shown before the oval is created, since the oval goes through the
    // window's canvas. The dirty check is an EXPECT because a fatal assertion returns from its
    // function, which a constructor does not allow. A failure here is recorded and the test goes
    // on.
    explicit Editing(bool isLabel) : label(isLabel)
    {
        if (label) {
            labels = std::make_unique<LabelTest::LabelWindow>();
            labels->showEditor();
        } else {
            sheets = std::make_unique<SheetWindow>();
            sheets->showEditor();
        }
        canvas().createGraphic(QVDesignController::graphicWithTag(QStringLiteral("circ")));
        settle();
        EXPECT_TRUE(controller().isEditorDirty());
    }
    QVDocument &doc() { return label ? labels->doc() : sheets->doc(); }
    QVList &list() { return label ? labels->list() : sheets->list(); }
    QVScriptedSheetPresenter &presenter() { return label ? labels->presenter() : sheets->opened->presenter; }
    // The cast brings the label canvas to the base class that both editors' canvases share, so
    // that the conditional has one type to return.
    QVLabelGraphicView &canvas() { return label ? static_cast<QVLabelGraphicView &>(labels->canvas()) : sheets->canvas(); }
    QVDesignController &controller() { return label ? labels->controller() : sheets->controller(); }
    void settle() { label ? labels->settle() : sheets->settle(); }
    quint32 editorType() const { return label ? QVDisplayType::LabelEditor : QVDisplayType::SheetEditor; }
    // stored() looks the design up in the list under this name, so it has to match the name of the
    // design that the fixture's window opens with.
    QString name() const { return label ? QStringLiteral("Adresse") : QStringLiteral("Fiche"); }
    const QVDesign *current() { return controller().currentDesign(); }
    // The design as the list keeps it under its name, as opposed to current(), which asks the
    // controller. The casts are needed because labels and sheets come back as different pointer
    // types, and a conditional needs a common one.
    const QVDesign *stored()
    {
        return label ? static_cast<const QVDesign *>(list().labelWithName(name()).get())
                     : static_cast<const QVDesign *>(list().sheetWithName(name()).get());
    }
    // Counts in the graphics the controller is working on, not in a design. Unsaved work is
    // visible here, so a test can tell an oval still being edited from one already written to the
    // design.
    int workingOvals()
    {
        int count = 0;
        for (const QVLabelGraphicPtr &graphic : controller().graphics())
            count += std::dynamic_pointer_cast<QVLabelCircle>(graphic) != nullptr;
        return count;
    }
    // The key of the question's title, which tests pass through QVLocalizedString to script an
    // answer for that question.
    const char *questionTitle() const { return label ? "Confirm_Save_Label_Title" : "Confirm_Save_Sheet_Title"; }
};

} // namespace

// Runs six times, two editors by three answers, each with a window of its own so that no answer or
// dirty flag carries over.
TEST(DesignEditorLeaving, TheDisplaySwitchQuestionKeepsDropsOrStaysWithTheWork)
{
    struct Case
    {
        int answer;
        // False in the row that stays in the editor. That row's ovalsKept is not read, because the
        // test then looks at the working graphics instead.
        bool leaves;
        int ovalsKept; // in the design and in the list's stored design
    };
    for (const bool label : {true, false})
        for (const Case &c : {Case{QVAlert::DefaultReturn, true, 1}, Case{QVAlert::AlternateReturn, true, 0},
                              Case{QVAlert::OtherReturn, false, 0}}) {
            SCOPED_TRACE(testing::Message() << (label ? "label" : "sheet") << " answer " << c.answer);
            Editing e(label);
            // Ctrl+Alt+1: the list, as the menu asks.
            e.presenter().answerAlert(QVLocalizedString(QString::fromLatin1(e.questionTitle())), c.answer);
            // The answer is scripted before this switch raises the question, and delivered after
            // it. The display type and the designs are checked once the answer has been delivered
            // and the window has settled.
            e.doc().qvSetDisplayType(1);
            e.presenter().deliverAnswers();
            e.settle();
            // One question and no more. A second one on the way out, or none at all, ends the run
            // here before the state is compared.
            ASSERT_EQ(e.presenter().requests().size(), 1);
            EXPECT_EQ(e.doc().qvDisplayType(), c.leaves ? 1u : e.editorType());
            if (c.leaves) {
                // Both copies are checked because they could differ: saving must put the oval in
                // the controller's design and in the list's, giving 1 and 1, and dropping must
                // leave it out of both, giving 0 and 0.
                EXPECT_EQ(ovalsIn(e.current()), c.ovalsKept);
                EXPECT_EQ(ovalsIn(e.stored()), c.ovalsKept);
                EXPECT_FALSE(e.controller().isEditorDirty());
            } else {
                // After staying, the oval must still be among the working graphics and still count
                // as unsaved, so that a later way out can ask again.
                EXPECT_EQ(e.workingOvals(), 1);
                EXPECT_TRUE(e.controller().isEditorDirty());
            }
        }
}

TEST(DesignEditorLeaving, SavingTheTaskOnTheWayToAnotherSavesTheEditorsWork)
{
    // The task's question ("Enregistrer" the changed task before using
    // another) saves the task with the design as its editor holds it.
    for (const bool label : {true, false}) {
        SCOPED_TRACE(label ? "label" : "sheet");
        std::unique_ptr<Editing> e;
        {
            e = std::make_unique<Editing>(label);
            QVUserDefaults::setBoolValueForKey(true,
                                               QString::fromLatin1(QVListDocument::kSaveTaskConfirmationKey));
            QVList &list = e->list();
            // "Courrier" is saved last, and it is the task expected to receive the oval when
            // "Autre" is used below. The dirty flag is then set by hand, so that the question does
            // not depend on whether adding the oval marks the task as changed.
            list.saveCurrentTaskWithNameInFlags(QStringLiteral("Autre"), QVTask::kAllComponents);
            list.saveCurrentTaskWithNameInFlags(QStringLiteral("Courrier"), QVTask::kAllComponents);
            list.setCurrentTaskDirty(true);
        }
        // Checks the starting point: without this task in the list, the later lookup could not
        // tell a failed save from a task that was never there.
        const QVTaskPtr saved = e->list().taskWithName(QStringLiteral("Courrier"));
        ASSERT_TRUE(saved);
        e->presenter().answerAlert(QVLocalizedString(QStringLiteral("Confirm_Save_Task_Title")),
                                   QVAlert::DefaultReturn);
        e->doc().sourceLists().useTaskFromSource(e->list().taskWithName(QStringLiteral("Autre")));
        e->presenter().deliverAnswers();
        e->settle();
        // A single request means that the task's question was the only one: the editor's unsaved
        // oval is not asked about separately, yet it must be in the saved task.
        ASSERT_EQ(e->presenter().requests().size(), 1);
        // Looked up again by name instead of reusing the earlier pointer, so that the check reads
        // the task the list holds after the save, even if saving put a new object in its place.
        const QVTaskPtr task = e->list().taskWithName(QStringLiteral("Courrier"));
        ASSERT_TRUE(task);
        EXPECT_EQ(ovalsIn(label ? static_cast<const QVDesign *>(task->taskLabel().get())
                                : static_cast<const QVDesign *>(task->taskSheet().get())),
                  1);
    }
}

TEST(DesignEditorLeaving, ClosingAndSavingTheDocumentKeepsTheEditorsWork)
{
    // Each run closes its document, so what follows the close reads the file and no longer asks
    // the window about its design.
    for (const bool label : {true, false}) {
        SCOPED_TRACE(label ? "label" : "sheet");
        Editing e(label);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Courrier.quirel"));
        e.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        // The document has no file of its own yet, so saving on close needs a path as well as an
        // answer. Both are scripted before performClose, which starts the exchange.
        e.presenter().answerSavePanel(path);
        e.doc().performClose();
        e.presenter().deliverAnswers();
        ASSERT_TRUE(QFileInfo::exists(path));
        // Read back from disk, so that the oval is counted in what was written and not in objects
        // left in memory.
        const auto read = QVDocumentFiles::readFile(path).list;
        ASSERT_TRUE(read);
        EXPECT_EQ(ovalsIn(label ? static_cast<const QVDesign *>(read->currentLabel().get())
                                : static_cast<const QVDesign *>(read->currentSheet().get())),
                  1);
    }
}

TEST(DesignEditorLeaving, TheSpecimensSheetEditorLeftUnchangedAsksNothing)
{
    LabelTest::Settings settings;
    QVDocumentSheet::installPages();
    {
        const QString path = QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
        DocumentTest::OpenedWindow w(std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list));
        // The order matters: the viewer comes first, then the editor, then the list, so that the
        // last step leaves an editor in which nothing was touched. No answer is scripted, and any
        // question would show up in the requests counted below.
        for (const quint32 type : {QVDisplayType::SheetViewer, QVDisplayType::SheetEditor, QVDisplayType::List}) {
            w.doc().qvSetDisplayType(type);
            QCoreApplication::processEvents();
            EXPECT_EQ(w.doc().qvDisplayType(), type);
        }
        EXPECT_TRUE(w.presenter.requests().isEmpty());
        EXPECT_FALSE(w.list().isCurrentSheetDirty());
    }
    // The factories are set on the class, not on one document, so they would outlast this test.
    // They are cleared after the block above has destroyed the window that uses the sheet pages.
    QVDocument::setDisplayPageFactory(5, {});
    QVDocument::setDisplayPageFactory(6, {});
    QVDocument::setDesignFamilyFactory(5, {});
}

TEST(DesignEditorLeaving, SaveAsClearsTheSelectionAndShowsTheDesignAgain)
{
    // Fichier › Enregistrer sous… (Ctrl+Maj+S) in the editors: the selection
    // goes, the file holds the editor's work, the editor shows the design,
    // and Édition › Annuler still undoes what was done before.
    for (const bool label : {true, false}) {
        SCOPED_TRACE(label ? "label" : "sheet");
        Editing e(label);
        // The oval just created is expected to be the selected graphic. value(0) gives a null
        // pointer when nothing is selected, which the assertion below catches.
        const QVLabelGraphicPtr oval = e.canvas().selectedGraphics().value(0);
        ASSERT_TRUE(oval);
        const QRectF before = oval->bounds();
        // Adds a second undoable step after the oval's creation. With the left edge at 50, for
        // example, the oval now starts at 60, and the undo at the end has to bring it back to 50.
        e.canvas().moveSelectedGraphicsByPoint(QPointF(10, 0));
        e.settle();
        ASSERT_EQ(oval->bounds(), before.translated(10, 0));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Copie.quirel"));
        e.presenter().answerSavePanel(path);
        e.doc().qvSaveDocumentAs();
        e.presenter().deliverAnswers();
        e.settle();
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(e.canvas().selectedGraphics().isEmpty());
        EXPECT_EQ(e.doc().qvDisplayType(), e.editorType());
        // The working graphics and the design must each hold one oval: a save that rebuilt the
        // editor could otherwise lose it or show it twice.
        EXPECT_EQ(e.workingOvals(), 1);
        EXPECT_EQ(ovalsIn(e.current()), 1);
        const auto read = QVDocumentFiles::readFile(path).list;
        ASSERT_TRUE(read);
        EXPECT_EQ(ovalsIn(label ? static_cast<const QVDesign *>(read->currentLabel().get())
                                : static_cast<const QVDesign *>(read->currentSheet().get())),
                  1);
        // The move is undone on the oval the editor shows.
        const QVLabelGraphicPtr shown = e.controller().graphics().value(0);
        // Taken from the controller again, because showing the design anew may have replaced the
        // graphic objects. Checking the earlier pointer could pass while the visible oval stayed
        // where it was.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->bounds(), before.translated(10, 0));
        // One undo must take back the move alone. The oval's creation is an earlier step, so the
        // oval remains, at its first position.
        e.doc().listDocument().undoManager().undo();
        e.settle();
        EXPECT_EQ(shown->bounds(), before);
    }
}

TEST(DesignEditorLeaving, NotSavingDropsOnlyTheWorkTheDocumentsFileLacks)
{
    // A built-in design given an oval and kept changed in the document's
    // file, reopened, given a rectangle in its editor: "Ne pas enregistrer"
    // on the way to the list drops the rectangle; the oval the file holds
    // stays, still changed, and the task is not marked changed by it.
    LabelTest::Settings settings;
    QVDocumentLabel::installPages();
    QVDocumentSheet::installPages();
    for (const bool label : {true, false}) {
        SCOPED_TRACE(label ? "label" : "sheet");
        const quint32 editorType = label ? QVDisplayType::LabelEditor : QVDisplayType::SheetEditor;
        const auto current = [label](const QVList &list) {
            return label ? static_cast<const QVDesign *>(list.currentLabel().get())
                         : static_cast<const QVDesign *>(list.currentSheet().get());
        };
        // The reference return type has to be written out: a lambda with a deduced type would
        // return the canvas by value.
        const auto canvas = [label](QVDocument &doc) -> QVLabelGraphicView & {
            return label ? static_cast<QVLabelGraphicView &>(QVDocumentLabel::of(doc)->labelGraphicView())
                         : QVDocumentSheet::of(doc)->sheetGraphicView();
        };
        // A missing design or graphics list gives -1, which cannot be mistaken for an empty list
        // or equal the count kept below, since that design holds at least the oval.
        const auto shapes = [](const QVDesign *design) {
            return design && design->designGraphics() ? design->designGraphics()->size() : qsizetype(-1);
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Courrier.quirel"));
        // Declared outside the block because it is compared after the second window has been left.
        // The block itself ends the first window before the file is read again.
        qsizetype kept = 0;
        {
            const QString specimen =
                QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
            DocumentTest::OpenedWindow w(
                std::make_unique<QVListDocument>(QVDocumentFiles::readFile(specimen).list));
            if (label)
                QVDocumentLabel::of(w.doc())->useLabel(
                    QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse")));
            else
                QVDocumentSheet::of(w.doc())->useSheet(
                    QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Liste simple")));
            w.presenter.deliverAnswers();
            w.doc().qvSetDisplayTypeUI32(editorType);
            QCoreApplication::processEvents();
            canvas(w.doc()).createGraphic(QVDesignController::graphicWithTag(QStringLiteral("circ")));
            QCoreApplication::processEvents();
            // Ctrl+W, "Enregistrer": the file holds the design changed.
            w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
            w.presenter.answerSavePanel(path);
            w.doc().performClose();
            w.presenter.deliverAnswers();
            ASSERT_TRUE(QFileInfo::exists(path));
        }
        auto read = QVDocumentFiles::readFile(path).list;
        ASSERT_TRUE(read);
        ASSERT_EQ(ovalsIn(current(*read)), 1);
        // The count includes the oval. If the built-in design had four shapes, this is five, the
        // rectangle makes six in the editor, and leaving without saving must return to five.
        kept = shapes(current(*read));
        // The list is moved into the new document, so read is empty from here on. That is why the
        // oval and the shapes are counted first.
        DocumentTest::OpenedWindow w(std::make_unique<QVListDocument>(std::move(read)));
        w.doc().qvSetDisplayTypeUI32(editorType);
        QCoreApplication::processEvents();
        canvas(w.doc()).createGraphic(QVDesignController::graphicWithTag(QStringLiteral("rect")));
        QCoreApplication::processEvents();
        // Ends the open undo group, so that the rectangle stands as a step of its own, apart from
        // what leaving the editor records.
        w.core().undoManager().closeImplicitGroup();
        // Taken after the rectangle and before the question, so that the later comparison isolates
        // what the answer does to the task's flag, whichever value it has now.
        const bool taskDirty = w.list().isCurrentTaskDirty();
        // Ctrl+Alt+1, "Ne pas enregistrer".
        w.presenter.answerAlert(QVLocalizedString(QString::fromLatin1(label ? "Confirm_Save_Label_Title"
                                                                            : "Confirm_Save_Sheet_Title")),
                                QVAlert::AlternateReturn);
        w.doc().qvSetDisplayType(1);
        w.presenter.deliverAnswers();
        QCoreApplication::processEvents();
        ASSERT_EQ(w.presenter.requests().size(), 1);
        EXPECT_EQ(w.doc().qvDisplayType(), 1u);
        EXPECT_EQ(ovalsIn(current(w.list())), 1);
        // The oval count alone would not notice a rectangle left behind, and the total alone would
        // not notice the wrong shape being dropped. Together they pin down which one went.
        EXPECT_EQ(shapes(current(w.list())), kept);
        EXPECT_TRUE(label ? w.list().isCurrentLabelDirty() : w.list().isCurrentSheetDirty());
        EXPECT_EQ(w.list().isCurrentTaskDirty(), taskDirty);
        // The viewer shows the design the file holds.
        w.doc().qvSetDisplayType(label ? QVDisplayType::LabelViewer : QVDisplayType::SheetViewer);
        QCoreApplication::processEvents();
        EXPECT_EQ(ovalsIn(current(w.list())), 1);
    }
    // Both editors were installed, so both sets of factories are cleared: family 3 with pages 3
    // and 4 for labels, family 5 with pages 5 and 6 for sheets.
    for (const quint32 family : {3u, 5u})
        QVDocument::setDesignFamilyFactory(family, {});
    for (const quint32 type : {3u, 4u, 5u, 6u})
        QVDocument::setDisplayPageFactory(type, {});
}

TEST(DesignEditorLeaving, NotSavingLeavesTheWindowUnmarkedWhenNothingElseChanged)
{
    // A document just saved, its label or sheet editor given a shape, then
    // left with "Ne pas enregistrer": the document is as its file holds it,
    // and its title carries no changed mark. The file may hold the design
    // as built in, or changed (saved from the editor before the shape).
    // Édition › Annuler brings the shape's design back, and the mark.
    LabelTest::Settings settings;
    QVDocumentLabel::installPages();
    QVDocumentSheet::installPages();
    for (const bool label : {true, false})
        for (const bool savedChanged : {false, true}) {
            SCOPED_TRACE(testing::Message() << (label ? "label" : "sheet") << (savedChanged ? " saved changed" : ""));
            const quint32 editorType = label ? QVDisplayType::LabelEditor : QVDisplayType::SheetEditor;
            const auto canvas = [label](QVDocument &doc) -> QVLabelGraphicView & {
                return label ? static_cast<QVLabelGraphicView &>(QVDocumentLabel::of(doc)->labelGraphicView())
                             : QVDocumentSheet::of(doc)->sheetGraphicView();
            };
            const QString specimen =
                QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
            DocumentTest::OpenedWindow w(std::make_unique<QVListDocument>(QVDocumentFiles::readFile(specimen).list));
            if (label)
                QVDocumentLabel::of(w.doc())->useLabel(
                    QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse")));
            else
                QVDocumentSheet::of(w.doc())->useSheet(
                    QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Liste simple")));
            w.presenter.deliverAnswers();
            w.doc().qvSetDisplayTypeUI32(editorType);
            QCoreApplication::processEvents();
            QTemporaryDir folder;
            // The path is scripted on each call because the document was built from a list and has
            // no file yet. A fatal assertion inside a lambda leaves just the lambda, so the caller
            // checks the modified mark itself afterwards.
            const auto save = [&] {
                w.presenter.answerSavePanel(folder.filePath(QStringLiteral("Courrier.quirel")));
                bool saved = false;
                w.doc().qvSaveDocument([&saved](bool done) { saved = done; });
                w.presenter.deliverAnswers();
                ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
                QCoreApplication::processEvents();
            };
            if (savedChanged) {
                canvas(w.doc()).createGraphic(QVDesignController::graphicWithTag(QStringLiteral("circ")));
                QCoreApplication::processEvents();
                // Closes the oval's undo group before saving, so that the rectangle added later
                // does not join it and the state that was saved lies between two steps.
                w.core().undoManager().closeImplicitGroup();
            }
            save();
            // The starting point of the run: the mark must be off here, or its absence after
            // leaving the editor would prove nothing.
            ASSERT_FALSE(w.doc().mainWindow().isWindowModified());
            const bool taskDirty = w.list().isCurrentTaskDirty();

            canvas(w.doc()).createGraphic(QVDesignController::graphicWithTag(QStringLiteral("rect")));
            QCoreApplication::processEvents();
            w.core().undoManager().closeImplicitGroup();
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.doc().mainWindow().isWindowModified());
            // Ctrl+Alt+1, "Ne pas enregistrer".
            w.presenter.answerAlert(QVLocalizedString(QString::fromLatin1(label ? "Confirm_Save_Label_Title"
                                                                                : "Confirm_Save_Sheet_Title")),
                                    QVAlert::AlternateReturn);
            w.doc().qvSetDisplayType(1);
            w.presenter.deliverAnswers();
            QCoreApplication::processEvents();
            ASSERT_EQ(w.doc().qvDisplayType(), 1u);
            // The window's mark and the undo manager's own state are checked separately, since the
            // title could look right while the undo manager still counted a change.
            EXPECT_FALSE(w.doc().mainWindow().isWindowModified());
            EXPECT_FALSE(w.core().undoManager().isDocumentEdited());
            EXPECT_EQ(w.list().isCurrentTaskDirty(), taskDirty);

            // Undoing moves the document away from the state its file holds, so the mark must
            // return even though the undo follows a choice not to save.
            w.core().undoManager().undo();
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.doc().mainWindow().isWindowModified());
        }
    for (const quint32 family : {3u, 5u})
        QVDocument::setDesignFamilyFactory(family, {});
    for (const quint32 type : {3u, 4u, 5u, 6u})
        QVDocument::setDisplayPageFactory(type, {});
}

// Fiches › Édition › Mise en page…: a paper chosen as it stood is no change
// of the sheet; another one is, and the document's file keeps it. Saved,
// closed and opened again: leaving for the list asks nothing after the
// first; after the second it asks, and "Ne pas enregistrer" goes back to the
// stored sheet, as it does before the document was saved and as "Revenir"
// does (A4 again, the sheet unchanged, the document changed from its file),
// so that the question does not come back each time the sheets are left.
TEST(DesignEditorLeaving, APageSetUpLeavesNothingPendingOnceSaved)
{
    LabelTest::Settings settings;
    QVDocumentSheet::installPages();
    const QString specimen =
        QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
    // In points, A4 is 595 wide and A5 is 420, so the tolerance of 0.5 used below absorbs rounding
    // and still tells the two papers apart.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const QString title = QVLocalizedString(QStringLiteral("Confirm_Save_Sheet_Title"));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "A5" : "as it stood");
        ImportTest::Program program;
        const QString path = program.folder.filePath(QStringLiteral("Fiches.quirel"));
        ASSERT_TRUE(QFile::copy(specimen, path));
        // QFile::copy carries over the permissions of the source, which may be read-only in the
        // resources. The copy has to be writable because the test saves over it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
            ASSERT_TRUE(doc);
            program.settle();
            doc->qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
            program.settle();
            // The handler is registered before runPageLayout opens the dialog. It accepts the
            // dialog in both runs, so the unchanged run tests an accepted sheet with the same
            // paper, not a cancelled one.
            program.presenter.answerSheet(
                QString::fromLatin1(QVPageSetupSheet::kObjectName), [changed](QDialog &dialog) {
                    auto &sheet = static_cast<QVPageSetupSheet &>(dialog);
                    if (changed)
                        sheet.paperMenu()->setCurrentIndex(sheet.paperMenu()->findText(QStringLiteral("A5")));
                    return int(QDialog::Accepted);
                });
            doc->runPageLayout();
            program.settle();
            // The document, the sheet and the undo stack must agree: all three report a change for
            // A5, and none of them does when the paper stays as it stood.
            EXPECT_EQ(doc->isDocumentEdited(), changed);
            EXPECT_EQ(doc->listDocument().list().isCurrentSheetDirty(), changed);
            EXPECT_EQ(doc->listDocument().undoManager().canUndo(), changed);
            // Saved from the viewer, so that it opens there again.
            doc->qvSetDisplayTypeUI32(QVDisplayType::SheetViewer);
            program.settle();
            bool saved = false;
            doc->qvSaveDocument([&saved](bool ok) { saved = ok; });
            program.settle();
            // The save has to finish before the document is closed, because no answer is scripted
            // for a question about unsaved changes.
            ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
            doc->performClose();
            program.settle();
        }
        auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
        ASSERT_TRUE(doc);
        program.settle();
        ASSERT_EQ(doc->qvDisplayType(), QVDisplayType::SheetViewer);
        EXPECT_FALSE(doc->mainWindow().isWindowModified());
        // The presenter outlives the first document, so its requests may already include earlier
        // ones. The checks below count from this number: none more for the unchanged paper, one
        // more for A5.
        const qsizetype asked = program.presenter.requests().size();
        // Affichage › Liste, "Ne pas enregistrer" if asked.
        program.presenter.answerAlert(title, QVAlert::AlternateReturn);
        doc->qvSetDisplayType(QVDisplayType::List);
        program.settle();
        EXPECT_EQ(doc->qvDisplayType(), QVDisplayType::List);
        EXPECT_EQ(program.presenter.requests().size(), asked + (changed ? 1 : 0));
        // In the A5 run, the file still holds A5 while the document has gone back to A4. The
        // document therefore differs from its file even though the sheet itself is no longer
        // marked as changed.
        EXPECT_EQ(doc->mainWindow().isWindowModified(), changed);
        EXPECT_EQ(doc->isDocumentEdited(), changed);
        const QVSheetPtr &sheet = doc->listDocument().list().currentSheet();
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(doc->listDocument().list().isCurrentSheetDirty());
        EXPECT_NEAR(sheet->sheetPrintInfo().paperSize().width(), a4.width(), 0.5);
        // The viewer and the editor lay the sheet out on A4 again, and
        // leaving them asks nothing more.
        doc->qvSetDisplayType(QVDisplayType::SheetViewer);
        program.settle();
        doc->qvSetDisplayType(QVDisplayType::SheetEditor);
        program.settle();
        EXPECT_NEAR(QVDocumentSheet::of(*doc)->sheetGraphicView().labelSize().width(), a4.width(), 0.5);
        doc->qvSetDisplayType(QVDisplayType::List);
        program.settle();
        EXPECT_EQ(doc->qvDisplayType(), QVDisplayType::List);
        // The same total as after the first departure, so passing through the viewer and the
        // editor again raised no further question.
        EXPECT_EQ(program.presenter.requests().size(), asked + (changed ? 1 : 0));
    }
    QVDocument::setDisplayPageFactory(5, {});
    QVDocument::setDisplayPageFactory(6, {});
    QVDocument::setDesignFamilyFactory(5, {});
}

// Étiquettes › Édition, another page chosen in the editor's pop-up, saved,
// closed and opened again: leaving the labels asks once, and "Ne pas
// enregistrer" goes back to the stored label with its own page, as "Revenir"
// does; the labels are then left without a question.
TEST(DesignEditorLeaving, NotSavingALabelChangedInItsFileGoesBackToTheStoredLabel)
{
    LabelTest::Settings settings;
    QVDocumentLabel::installPages();
    const QString specimen =
        QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
    const QString title = QVLocalizedString(QStringLiteral("Confirm_Save_Label_Title"));
    ImportTest::Program program;
    const QString path = program.folder.filePath(QStringLiteral("Courrier.quirel"));
    ASSERT_TRUE(QFile::copy(specimen, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The page the label editor's pop-up shows.
    const auto pageName = [](QVDocument &doc) {
        return QVDocumentLabel::of(doc)->formatPopUpButton()->currentText();
    };
    // Both names are kept outside the block, because they are compared with the pop-up of the
    // document opened again after the first one is closed.
    QString stored, chosen;
    {
        auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
        ASSERT_TRUE(doc);
        program.settle();
        doc->qvSetDisplayTypeUI32(QVDisplayType::LabelEditor);
        program.settle();
        stored = pageName(*doc);
        QComboBox *pages = QVDocumentLabel::of(*doc)->formatPopUpButton();
        ASSERT_TRUE(pages);
        ASSERT_GT(pages->count(), 1);
        // Picks an index other than the current one: 1 when the first page is shown, otherwise 0.
        // Both exist because the assertion above requires at least two pages.
        const int other = pages->currentIndex() == 0 ? 1 : 0;
        pages->setCurrentIndex(other);
        // Setting the index from code does not make a QComboBox emit activated, which it sends for
        // a user's choice, so the signal is emitted by hand to act as the user would.
        emit pages->activated(other);
        program.settle();
        chosen = pageName(*doc);
        ASSERT_NE(chosen, stored);
        ASSERT_TRUE(doc->listDocument().list().isCurrentLabelDirty());
        bool saved = false;
        doc->qvSaveDocument([&saved](bool ok) { saved = ok; });
        program.settle();
        ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
        doc->performClose();
        program.settle();
    }
    auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
    ASSERT_TRUE(doc);
    program.settle();
    // The document was saved while the label editor was showing, and it must open there again. The
    // pop-up can then be read without switching the display.
    ASSERT_EQ(doc->qvDisplayType(), QVDisplayType::LabelEditor);
    EXPECT_EQ(pageName(*doc), chosen);
    EXPECT_FALSE(doc->mainWindow().isWindowModified());
    const qsizetype asked = program.presenter.requests().size();
    program.presenter.answerAlert(title, QVAlert::AlternateReturn);
    doc->qvSetDisplayType(QVDisplayType::List);
    program.settle();
    EXPECT_EQ(doc->qvDisplayType(), QVDisplayType::List);
    EXPECT_EQ(program.presenter.requests().size(), asked + 1);
    EXPECT_FALSE(doc->listDocument().list().isCurrentLabelDirty());
    // The label matches the stored one again, but the file still holds the other page, so the
    // document counts as changed while the label does not.
    EXPECT_TRUE(doc->mainWindow().isWindowModified());
    doc->qvSetDisplayType(QVDisplayType::LabelEditor);
    program.settle();
    // Returning to the editor shows whether the page itself went back, which the cleared dirty
    // flag alone would not prove.
    EXPECT_EQ(pageName(*doc), stored);
    doc->qvSetDisplayType(QVDisplayType::List);
    program.settle();
    EXPECT_EQ(doc->qvDisplayType(), QVDisplayType::List);
    // Still one question in total: the second departure finds a label equal to the stored one and
    // has nothing to ask.
    EXPECT_EQ(program.presenter.requests().size(), asked + 1);
    QVDocument::setDisplayPageFactory(3, {});
    QVDocument::setDisplayPageFactory(4, {});
    QVDocument::setDesignFamilyFactory(3, {});
}
