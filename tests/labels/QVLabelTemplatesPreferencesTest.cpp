// The label and sheet designs around the document's services: saving the
// list as a template asks first about a changed label or sheet design, in
// that order; the editor preferences saved in the preferences window reach
// the label views of an open document; saving the document keeps the label
// editor's work.
#include "LabelWindowFixture.h"

#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVRulerView.h"
#include "model/QVListArchive.h"
#include "model/QVSheet.h"
#include "platform/QVFileManager.h"
#include "services/QVDocumentModel.h"
#include "services/QVModelSaveWindow.h"
#include "services/QVPreferencePaneEditor.h"
#include "services/QVPreferencesController.h"
#include "values/gui/QVAlert.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace LabelTest;

namespace {

// Gives each test a fresh label window, an emptied folder of personal templates and the save
// question switched on. A test first queues answers on the window's presenter, then runs
// saveAsTemplate(), then looks at the presenter's requests, the list and the template read back
// from disk.
struct TemplateDesigns : ::testing::Test
{
    LabelWindow w;
    QString personal;

    void SetUp() override
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
        // QDir takes an empty path for the current directory, and the next line deletes the folder
        // with all it holds; the assertion ends SetUp before that.
        ASSERT_FALSE(personal.isEmpty());
        QDir(personal).removeRecursively();
        // removeRecursively() deletes the folder itself and not just its contents, so the path is
        // asked for again afterwards.
        personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
        // On for every test unless it says otherwise; a test that wants no question sets it to
        // false itself.
        QVUserDefaults::setBoolValueForKey(true, QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    }
    void TearDown() override
    {
        QDir(personal).removeRecursively();
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    QString pathOf(const QString &name) const
    {
        return QDir(personal).filePath(name + QStringLiteral(".quirelmodel"));
    }
    // The save sheet, when it comes, is answered with the name.
    void answerSaveSheet(const QString &name)
    {
        // The name is captured by value because the handler runs later, when deliverAnswers()
        // plays it, and by then this function has returned.
        w.presenter().answerSheet(QStringLiteral("QVModelSaveWindow"), [name](QDialog &dialog) {
            // The cast is unchecked and relies on the presenter calling this handler for the sheet
            // named QVModelSaveWindow only.
            static_cast<QVModelSaveWindow &>(dialog).nameField()->setText(name);
            return int(QDialog::Accepted);
        });
    }
    // Runs the command and the answers it gets; true when the file came.
    bool saveAsTemplate(const QString &name)
    {
        QVDocumentModel::qvSaveDocumentAsModel(w.doc());
        w.presenter().deliverAnswers();
        // A template that is not expected costs the full 500 ms before false comes back. A name
        // already saved in the same test would give true at once, so each successful save uses a
        // new name.
        return QTest::qWaitFor([&] { return QFile::exists(pathOf(name)); }, 500);
    }
    QStringList alertTitles() const
    {
        // Collects the alerts of the window's whole history, not just those since the last call,
        // so a test that saves several times sees the earlier titles again in front.
        QStringList titles;
        for (const QVScriptedSheetPresenter::Request &request : w.opened->presenter.requests())
            if (request.kind == QVScriptedSheetPresenter::Kind::Alert)
                titles << request.title;
        return titles;
    }
    std::shared_ptr<QVList> readTemplate(const QString &name) const
    {
        QFile file(pathOf(name));
        // Null when the file cannot be opened; callers assert on the result before they use it.
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return listWithArchivedData(file.readAll());
    }
};

QString localized(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

TEST_F(TemplateDesigns, AChangedLabelIsAskedAboutBeforeTheSaveSheet)
{
    const QString labelQuestion = localized("Confirm_Save_Label_Title");
    // Each row gives the state before the command, the answer to the label question, and what must
    // follow. A row can be asked and still not saved: cancelling stops the run, and so does an
    // untitled label, whose name sheet is turned down.
    const struct
    {
        const char *name;
        bool confirm;
        bool untitled;
        int answer; // to the label question
        bool asked;
        bool saved; // the template is written
        bool named; // the design's name sheet opened
    } cases[] = {
        {"Enregistrer saves the label under its name", true, false, QVAlert::DefaultReturn, true, true,
         false},
        {"Ne pas enregistrer reverts it", true, false, QVAlert::AlternateReturn, true, true, false},
        {"Annuler stops", true, false, QVAlert::OtherReturn, true, false, false},
        {"an untitled label asks its name first", true, true, QVAlert::DefaultReturn, true, false, true},
        {"no question when the preference is off", false, false, 0, false, true, false},
    };
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVUserDefaults::setBoolValueForKey(c.confirm,
                                           QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
        // The presenter keeps its requests over all rows, so the count is noted here and only what
        // lies past it is read for this row.
        const qsizetype requestsBefore = w.presenter().requests().size();
        if (c.untitled)
            w.list().currentLabel()->setLabelName(QVDesignController::untitledName());
        else
            w.list().currentLabel()->setLabelName(QStringLiteral("Adresse"));
        // One window serves all rows, and an earlier row may have saved, reverted or renamed the
        // label, so name and changed flag are set afresh each time.
        w.list().setCurrentLabelDirty(true);
        if (c.asked)
            w.presenter().answerAlert(labelQuestion, c.answer);
        // The name sheet is cancelled, so the label stays untitled and changed, and no template
        // may be written.
        if (c.named)
            w.presenter().answerSheet(QStringLiteral("QVGetALabelName"), int(QDialog::Rejected));
        // The number grows with every row, saved or not: the first row writes "Modèle 1", the
        // fourth would write "Modèle 4". No row can find the file of another.
        const QString name = QStringLiteral("Modèle %1").arg(++k);
        if (c.saved)
            answerSaveSheet(name);
        EXPECT_EQ(saveAsTemplate(name), c.saved);
        QStringList asked;
        for (qsizetype i = requestsBefore; i < w.presenter().requests().size(); ++i)
            asked << w.presenter().requests()[i].title;
        EXPECT_EQ(asked.count(labelQuestion), c.asked ? 1 : 0) << asked.join(u'|').toStdString();
        EXPECT_EQ(asked.contains(QStringLiteral("QVGetALabelName")), c.named);
        EXPECT_EQ(asked.contains(QStringLiteral("QVModelSaveWindow")), c.saved);
        // Every queued answer must have been used; one left over means that a question or sheet
        // the row expects never came.
        EXPECT_EQ(w.presenter().unusedScriptCount(), 0);
        // The row with the preference off is left out: nobody was asked there, so the label was
        // neither saved nor reverted, and the row makes no claim about its flag.
        if (c.saved && c.confirm) {
            // Saved or reverted, the design is no longer changed.
            EXPECT_FALSE(w.list().isCurrentLabelDirty());
            const std::shared_ptr<QVList> stored = readTemplate(name);
            ASSERT_TRUE(stored);
            EXPECT_FALSE(stored->isCurrentLabelDirty());
        }
        // The untitled row answers with DefaultReturn as well, but it saves nothing, and the
        // second condition keeps it out. What is left must find "Adresse" in the list under the
        // current label's own labelID.
        if (c.answer == QVAlert::DefaultReturn && c.saved) {
            EXPECT_TRUE(w.list().labelWithNameInLabelID(QStringLiteral("Adresse"),
                                                        w.list().currentLabel()->labelID()));
        }
        // After a stop the label is still marked as changed, so choosing the command again brings
        // the same question.
        if (!c.saved) {
            EXPECT_TRUE(w.list().isCurrentLabelDirty());
        }
    }
}

TEST_F(TemplateDesigns, TheLabelEditorOnShowWritesItsWorkIntoTheTemplate)
{
    // With the question off, the changed label goes straight to the save sheet, and no alert
    // answer needs to be queued.
    QVUserDefaults::setBoolValueForKey(false, QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey));
    w.showEditor();
    w.controller().insertGraphicAtIndex(rectangle(QRectF(10, 10, 80, 40)), 0);
    w.controller().insertGraphicAtIndex(rectangle(QRectF(20, 60, 80, 40), Qt::green), 1);
    ASSERT_TRUE(w.list().isCurrentLabelDirty());
    // The design itself holds nothing yet: the work is the editor's.
    ASSERT_FALSE(w.list().currentLabel()->designGraphics() &&
                 !w.list().currentLabel()->designGraphics()->isEmpty());
    answerSaveSheet(QStringLiteral("Étiquettes"));
    ASSERT_TRUE(saveAsTemplate(QStringLiteral("Étiquettes")));
    const std::shared_ptr<QVList> stored = readTemplate(QStringLiteral("Étiquettes"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->currentLabel());
    ASSERT_TRUE(stored->currentLabel()->designGraphics());
    // The design was empty just before the save, so the two graphics in the file can only have
    // come from the editor while the template was written.
    EXPECT_EQ(stored->currentLabel()->designGraphics()->size(), 2);
    // The editor goes on with its work.
    EXPECT_EQ(w.controller().graphics().size(), 2);
}

TEST_F(TemplateDesigns, ASheetDesignIsAskedAboutAfterTheLabelThroughItsController)
{
    // The record-sheet side registers its family from its controller; here
    // its commands are recorded.
    QVDesignController sheets(w.doc(), QVDesignController::Kind::Sheet);
    QStringList commands;
    QVDesignController::FamilyCommands recorded;
    // Stands in for a real save: it notes the name and the flags, in base 16, and clears the
    // changed flag as a finished save does. Without that the sheet would still count as changed
    // afterwards.
    recorded.save = [&](const QString &name, quint32 flags) {
        commands << QStringLiteral("save %1 %2").arg(name).arg(flags, 0, 16);
        w.list().setCurrentSheetDirty(false);
    };
    // Only notes the call and leaves the sheet untitled and changed, which the last step of this
    // test builds on.
    recorded.askName = [&] { commands << QStringLiteral("name"); };
    recorded.revert = [&](bool) {
        commands << QStringLiteral("revert");
        w.list().setCurrentSheetDirty(false);
    };
    // The family is looked up by the same number it is registered under, and the checks below go
    // through what the document returns, not through the controller.
    w.doc().registerDesignFamily(5, QVDesignController::designFamily(&sheets, recorded));
    const QVDesignFamily *family = w.doc().designFamily(5);
    ASSERT_TRUE(family);

    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(QStringLiteral("Fiche client"));
    w.list().setCurrentSheet(sheet);
    ASSERT_TRUE(w.list().currentSheet());
    w.list().setCurrentSheetDirty(true);
    // Both designs are marked as changed, so that the order of the two questions shows.
    w.list().setCurrentLabelDirty(true);
    EXPECT_TRUE(family->isModified());
    EXPECT_EQ(family->name(), QStringLiteral("Fiche client"));
    EXPECT_FALSE(family->isFavorite());

    // Cancel at the label stops everything.
    w.presenter().answerAlert(QString(), QVAlert::OtherReturn);
    EXPECT_FALSE(saveAsTemplate(QStringLiteral("Fiches")));
    EXPECT_EQ(alertTitles(), QStringList{localized("Confirm_Save_Label_Title")});
    // No command at all: the stop came at the label, before the sheet's turn.
    EXPECT_TRUE(commands.isEmpty());

    // The label dropped, the sheet is asked about and saved under its name,
    // then the save sheet comes.
    w.presenter().answerAlert(QString(), QVAlert::AlternateReturn);
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    answerSaveSheet(QStringLiteral("Fiches"));
    EXPECT_TRUE(saveAsTemplate(QStringLiteral("Fiches")));
    // Three titles: one label question from the cancelled run, then the label and sheet questions
    // of this run.
    EXPECT_EQ(alertTitles(),
              (QStringList{localized("Confirm_Save_Label_Title"), localized("Confirm_Save_Label_Title"),
                           localized("Confirm_Save_Sheet_Title")}));
    EXPECT_EQ(commands, QStringList{QStringLiteral("save Fiche client 0")});

    // An untitled sheet is named first; the template waits for the command
    // to be chosen again.
    w.list().currentSheet()->setSheetName(QVDesignController::untitledName());
    // The recorded save cleared this flag, so it is set again. The label was reverted in the run
    // before, so only the sheet question comes now and one answer is enough.
    w.list().setCurrentSheetDirty(true);
    EXPECT_TRUE(family->name().isEmpty());
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    // No answer for the save sheet is queued, because the run must end once the name has been
    // asked for.
    EXPECT_FALSE(saveAsTemplate(QStringLiteral("Fiches sans nom")));
    EXPECT_EQ(commands.last(), QStringLiteral("name"));

    // Ne pas enregistrer reverts it.
    w.presenter().answerAlert(QString(), QVAlert::AlternateReturn);
    answerSaveSheet(QStringLiteral("Fiches reprises"));
    EXPECT_TRUE(saveAsTemplate(QStringLiteral("Fiches reprises")));
    EXPECT_EQ(commands.last(), QStringLiteral("revert"));
    EXPECT_EQ(w.presenter().unusedScriptCount(), 0);
}

TEST(LabelPreferences, TheEditorPaneReachesTheLabelViewsOfAnOpenDocument)
{
    LabelWindow w;
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    // Values left in the stored preferences would hide the defaults, and this test starts from
    // both guides being on.
    for (const char *key : {QVPreferencePaneEditor::kGuidCenterKey, QVPreferencePaneEditor::kGuidEditorKey,
                            QVPreferencePaneEditor::kMeasureUnitKey, QVPreferencePaneEditor::kGridShowKey})
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
    // The viewer and the editor are both shown before the preferences change, so that views
    // already built have to follow.
    w.showViewer();
    w.showEditor(true);
    EXPECT_TRUE(w.canvas().guidCenter());
    EXPECT_TRUE(w.canvas().guidEditor());

    QVScriptedSheetPresenter presenter;
    // The controller is given a presenter and nothing of the document, so the label views have to
    // learn of the change through the saved preferences.
    QVPreferencesController controller;
    controller.setSheetPresenter(&presenter);
    controller.showPreferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.preferencesWindow()));
    ASSERT_TRUE(
        controller.loadPreferencePaneNamed(QVLocalizedString(QStringLiteral("QV_Preference_Pane_Editor"))));
    auto *pane = dynamic_cast<QVPreferencePaneEditor *>(controller.currentPreferencePane());
    ASSERT_TRUE(pane);
    QComboBox *units = pane->measureUnitPopUpButton();
    // Ends as the index of the last unit that differs from the canvas's, compared by item data and
    // not by position. With three entries and the first in use it ends as 2; with no other unit it
    // stays -1 and the assertion below stops the test.
    int other = -1;
    for (int i = 0; i < units->count(); ++i)
        if (units->itemData(i).toInt() != int(w.canvas().measureUnit()))
            other = i;
    ASSERT_GE(other, 0);
    const quint32 unit = quint32(units->itemData(other).toInt());
    pane->changeMeasureUnitActionInDirty(int(unit), true);
    pane->changeGuidCenterActionInDirty(false, true);
    pane->changeGuidEditorActionInDirty(false, true);
    // Nothing reaches the document before the pane is saved.
    EXPECT_TRUE(w.canvas().guidCenter());
    // The checks follow with no wait between, so the views must have taken the new values by the
    // time trigger() returns.
    controller.saveAction()->trigger();

    EXPECT_FALSE(w.canvas().guidCenter());
    EXPECT_FALSE(w.canvas().guidEditor());
    EXPECT_EQ(w.canvas().measureUnit(), unit);
    EXPECT_EQ(w.viewer().measureUnit(), unit);
    // The rulers keep a unit of their own, so those of the editor and of the viewer are checked
    // apart from the views they belong to.
    for (QVLabelGraphicScrollView *scroll :
         {&w.side().labelGraphicScrollView(), &w.side().labelViewerGraphicScrollView()}) {
        ASSERT_TRUE(scroll->horizontalRuler());
        EXPECT_EQ(scroll->horizontalRuler()->measureUnit(), unit);
        EXPECT_EQ(scroll->verticalRuler()->measureUnit(), unit);
    }
    // Stored preferences outlive the window, so the keys are removed again for the tests that
    // follow.
    for (const char *key : {QVPreferencePaneEditor::kGuidCenterKey, QVPreferencePaneEditor::kGuidEditorKey,
                            QVPreferencePaneEditor::kMeasureUnitKey, QVPreferencePaneEditor::kGridShowKey})
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(LabelSaving, SavingTheDocumentInTheEditorKeepsItsWork)
{
    LabelWindow w;
    w.showEditor();
    // The graphic is put in through the controller alone, and the test never hands it to the
    // list's label itself.
    w.controller().insertGraphicAtIndex(rectangle(QRectF(10, 10, 80, 40)), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Probe.quirel"));
    w.presenter().answerSavePanel(path);
    // Turns true only when the callback reports success, so a failed save and a callback that
    // never comes both end in the timeout below.
    bool saved = false;
    w.doc().qvSaveDocument([&](bool ok) { saved = ok; });
    w.presenter().deliverAnswers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 2000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The list is built anew from the bytes on disk, so the check does not lean on the list still
    // open in memory.
    const std::shared_ptr<QVList> stored = listWithArchivedData(file.readAll());
    ASSERT_TRUE(stored && stored->currentLabel());
    ASSERT_TRUE(stored->currentLabel()->designGraphics());
    EXPECT_EQ(stored->currentLabel()->designGraphics()->size(), 1);
    // The editor goes on as it was.
    EXPECT_EQ(w.controller().graphics().size(), 1);
    // Saving must not switch the document to another display, even though it had to gather the
    // editor's work.
    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelEditor);
}

} // namespace
