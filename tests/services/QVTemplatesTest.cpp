// Saving a document as a template and making a document from one, on real
// windows offscreen with scripted sheets: the save sheet's names, the
// template written with and without its rows, found by the outlines and
// chosen with the import box on and off, a damaged template, passwords
// that never travel, and the outlines' remembered choices.
#include "../model/QVListFixtures.h"
#include "../support/RegionalPaper.h"
#include "ServicesEntries.h"
#include "../window/DocumentFixture.h"

#include "app/QVAppCommands.h"
#include "app/QVHelp.h"
#include "app/QV_Help_Button.h"
#include "controls/QVTextViewHTML.h"
#include "tools/QVTemplatesSource.h"

#include "document/QVDocumentFiles.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextLayout.h"
#include "model/QVFormats.h"
#include "model/QVListArchive.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSortColumnPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "platform/QVError.h"
#include "platform/QVFileManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVBuiltInModels.h"
#include "services/QVDocumentModel.h"
#include "services/QVGetSaveAsModelFile.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSaveWindow.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPersonalModels.h"
#include "table/QVTableView.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrlQuery>

#include <optional>

using DocumentTest::OpenedWindow;

namespace {

using ServicesTest::kOutlineKeys;

// Gives each test a French run with an empty personal folder, an empty built-in folder and no
// remembered outline choice, so the outlines list what the test itself wrote. The helpers drive
// the real commands: saveAsTemplate() writes a file through the save sheet, newDocument() makes
// the window a chooser opens on, and chooseTemplate() joins the two ends by choosing a saved
// template there.
struct TemplatesTest : ::testing::Test
{
    // Takes the place of the program's built-in folder. A test that wants a built-in template
    // writes it here and loads the registry again.
    QTemporaryDir builtIn;
    QString personal;

    void SetUp() override
    {
        // The language comes first: the registries loaded below and the texts the tests expect,
        // such as "Modèles", depend on it.
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        QVBuiltInModels::sharedManager().setFolderPath(builtIn.path());
        QVBuiltInModels::sharedManager().loadModels();
        personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
        // Must hold before the removal below: QDir takes an empty path for the working directory,
        // which removeRecursively() would then delete.
        ASSERT_FALSE(personal.isEmpty());
        QDir(personal).removeRecursively();
        // Asked for again once the old folder is gone, so the path the tests use is the answer
        // given for the emptied state.
        personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
        // A family or template remembered by an earlier test would be selected again when a
        // chooser opens.
        for (const char *key : kOutlineKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        // The files go first and the registries are loaded after, so that neither registry keeps
        // templates of this test for the next one.
        QDir(personal).removeRecursively();
        QVBuiltInModels::sharedManager().setFolderPath(QString());
        QVBuiltInModels::sharedManager().loadModels();
        QVPersonalModels::sharedManager().load();
        for (const char *key : kOutlineKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
        QVBundle::mainBundle().setLanguageFolder(QString());
    }

    // Saves the window's document as a template through the save sheet.
    QString saveAsTemplate(OpenedWindow &window, const QString &name, bool keepRows)
    {
        // The answer is registered before the command asks for the sheet. The presenter finds it
        // by class name, which is what makes the static_cast below right. The two expectations fix
        // the sheet's defaults: the box that keeps the rows can be used and starts unticked, so
        // the document saved here must have rows.
        window.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), [&](QDialog &dialog) {
            auto &sheet = static_cast<QVModelSaveWindow &>(dialog);
            sheet.nameField()->setText(name);
            EXPECT_TRUE(sheet.dataButton()->isEnabled());
            EXPECT_FALSE(sheet.dataButton()->isChecked());
            sheet.dataButton()->setChecked(keepRows);
            return int(QDialog::Accepted);
        });
        QVDocumentModel::qvSaveDocumentAsModel(window.doc());
        // The template goes to the top level of the personal folder, so the name must be a single
        // path component without the suffix: "Ventes" gives "Ventes.quirelmodel".
        const QString path = QDir(personal).filePath(name + QStringLiteral(".quirelmodel"));
        // The file may appear after the command has returned, so the wait runs the event loop
        // until it exists. Where a file of that name is already there, the wait ends at once and
        // proves nothing about the new save.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }));
        // Returned even when the wait failed, since EXPECT does not stop the helper. A test that
        // reads the file checks it again first.
        return path;
    }

    // Chooses the personal template of that name in a new document.
    std::unique_ptr<QVDocument> chooseTemplate(QVScriptedSheetPresenter &presenter, const QString &name,
                                               const std::function<void(QVModelSelectionWindow &)> &look = {})
    {
        std::unique_ptr<QVDocument> made = newDocument(presenter);
        // The lambda holds references to this call's arguments. That is sound because
        // deliverAnswers() below runs it before the function returns.
        presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
            auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
            // The family is selected first: that fills the second outline, in which the template
            // is then looked up by name.
            chooser.familyOutlineView()->selectItem(
                chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
            chooser.modelOutlineView()->selectItem(chooser.modelOutlineView()->itemWithName(name));
            // The caller looks at the chooser, or changes its import box, once the template is
            // selected and before it is chosen.
            if (look)
                look(chooser);
            // select() does the choosing. The code returned after it is what the presenter ends
            // the sheet with.
            chooser.select();
            return int(QDialog::Accepted);
        });
        QVDocumentModel::qvNewDocumentFromModel(*made);
        // Runs the scripted answer now, so the document handed back already holds the template's
        // list.
        presenter.deliverAnswers();
        return made;
    }

    // A new untitled document on which the chooser opens.
    std::unique_ptr<QVDocument> newDocument(QVScriptedSheetPresenter &presenter)
    {
        // The document is given a pointer to the caller's presenter, not a copy. Callers declare
        // the presenter before the document, so that it is destroyed after it.
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>();
        auto document = std::make_unique<QVDocument>(std::move(opening));
        // Set before the window shows, so that a sheet asked for from then on goes to the script
        // and not to a real dialog.
        document->setSheetPresenter(&presenter);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        return document;
    }
};

// Tests the path rule by itself, without a sheet or a file. The name is trimmed and given the
// suffix, and a family of one space stands for the top level. A name or family that is not one
// plain path component gives an empty path, which is how a refusal is told: a blank name, a slash,
// "." or "..", or a control character. So "  Ventes  " at the top level gives
// "/tmp/Modèles/Ventes.quirelmodel", and "a/b" gives "".
TEST(TemplateNames, TheSaveSheetTakesOnePathComponentInsideThePersonalFolder)
{
    const QString folder = QStringLiteral("/tmp/Modèles");
    const struct
    {
        const char *name;
        const char *family;
        const char *path;
    } cases[] = {
        {"Ventes", " ", "/tmp/Modèles/Ventes.quirelmodel"},
        {"  Ventes  ", " ", "/tmp/Modèles/Ventes.quirelmodel"},
        {"Ventes", "Maison", "/tmp/Modèles/Maison/Ventes.quirelmodel"},
        {"", " ", ""},
        {"   ", " ", ""},
        {"a/b", " ", ""},
        {"..", " ", ""},
        {".", " ", ""},
        {"Ventes", "..", ""},
        {"Ventes", "a/b", ""},
        {"x\u0001y", " ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            QVModelSaveWindow::modelPath(folder, QString::fromUtf8(c.family), QString::fromUtf8(c.name)),
            QString::fromUtf8(c.path))
            << c.name << " in " << c.family;
}

// One sheet goes through the states of its error text and save button: the name taken at the top
// level, the same name free in "Maison", names that cannot be used, and a new family refused and
// then made. Nothing is saved from it.
TEST_F(TemplatesTest, TheSaveSheetWarnsOfATemplateOfTheSameNameInItsFamilyOnly)
{
    OpenedWindow window(5);
    const QString saved = saveAsTemplate(window, QStringLiteral("Ventes"), false);
    ASSERT_TRUE(QFile::exists(saved));
    // Made before the sheet is shown, so that the family is there to be chosen in its pop-up.
    ASSERT_TRUE(QVFileManager::sharedManager().personalModelCreateFamily(QStringLiteral("Maison")));

    QVModelSaveInfo info;
    info.modelName = QStringLiteral("Ventes");
    // No answer is registered yet, so the sheet stays pending and its controls can be worked
    // directly. The answer given at the end of the test closes it.
    QVModelSaveWindow *sheet =
        QVModelSaveWindow::showModelSaveWindow(window.doc().window(), window.presenter, info, {});
    EXPECT_EQ(sheet->errorTextField()->text(), QVLocalizedString(QStringLiteral("Ce modele existe deja.")));
    EXPECT_EQ(sheet->saveButton()->text(), QVLocalizedString(QStringLiteral("Remplacer")));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // The top level shows the folder's name in the running language.
    EXPECT_EQ(sheet->folderPopUpButton()->itemText(0), QStringLiteral("Modèles"));
    // The same name in another family is free.
    sheet->modelUpdateFolderPopUpButton(QStringLiteral("Maison"));
    EXPECT_EQ(sheet->chosenFamily(), QStringLiteral("Maison"));
    // The text and the button are read after this call, which works them out again for the family
    // now chosen.
    sheet->validateModelSaveButton();
    EXPECT_TRUE(sheet->errorTextField()->text().isEmpty());
    EXPECT_EQ(sheet->saveButton()->text(), QVLocalizedString(QStringLiteral("Enregistrer")));
    // The same names for which modelPath() gives an empty path. The button is off for them
    // whatever the family.
    for (const char *bad : {"", "   ", "a/b", ".."}) {
        sheet->nameField()->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(sheet->saveButton()->isEnabled()) << bad;
    }
    // A family that cannot be made shows why and keeps the choice.
    sheet->nameField()->setText(QStringLiteral("Ventes"));
    // A family outside the personal folder: taken as a plain path, it would be made beside that
    // folder. The choice must stay on "Maison" and nothing may appear there.
    sheet->createModelFamily(QStringLiteral("../dehors"));
    EXPECT_EQ(sheet->chosenFamily(), QStringLiteral("Maison"));
    EXPECT_FALSE(sheet->errorTextField()->text().isEmpty());
    EXPECT_FALSE(QDir(personal).exists(QStringLiteral("../dehors")));
    // A good name makes the folder at once and chooses it, before any template is saved into it.
    sheet->createModelFamily(QStringLiteral("Bureau"));
    EXPECT_EQ(sheet->chosenFamily(), QStringLiteral("Bureau"));
    EXPECT_TRUE(QDir(personal).exists(QStringLiteral("Bureau")));
    // The sheet has been open since the start of the test; it is cancelled here, so that it does
    // not outlive the window it belongs to.
    window.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), int(QDialog::Rejected));
    window.presenter.deliverAnswers();
}

// The order of the two answers matters. Cancelling comes first and must leave the file equal to
// its first bytes; replacing comes second, because it changes those bytes for good and the
// comparison inside the sheet would fail in a later pass.
TEST_F(TemplatesTest, SavingOverATemplateOfTheSameNameAsksFirst)
{
    // Fichier › Enregistrer comme modèle… under the name of a template
    // already saved: the sheet says so and its button reads "Remplacer"
    // before anything is written; Annuler leaves the template as it was,
    // Remplacer writes the new one in its place.
    const QVAppCommands::Commands before = QVAppCommands::installed();
    // The installed commands are shared by the whole program. The guard puts the former ones back
    // even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&before] { QVAppCommands::install(before); });
    QVDocumentModel::installApplicationCommands();
    OpenedWindow window(5);
    const QString saved = saveAsTemplate(window, QStringLiteral("Ventes"), false);
    ASSERT_TRUE(QFile::exists(saved));
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The whole file as first saved, without its rows. Both passes compare with it to tell whether
    // something was written.
    const QByteArray first = bytesOf(saved);
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        bool asked = false;
        window.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), [&](QDialog &dialog) {
            auto &sheet = static_cast<QVModelSaveWindow &>(dialog);
            // Cleared and then typed key by key, so that the warning is worked out as it is for a
            // person typing, and whatever name the sheet proposed is out of the way.
            sheet.nameField()->clear();
            QTest::keyClicks(sheet.nameField(), QStringLiteral("Ventes"));
            EXPECT_EQ(sheet.errorTextField()->text(), QVLocalizedString(QStringLiteral("Ce modele existe deja.")));
            EXPECT_EQ(sheet.saveButton()->text(), QVLocalizedString(QStringLiteral("Remplacer")));
            // Compared while the sheet is still open: the warning must come before the file is
            // touched.
            EXPECT_EQ(bytesOf(saved), first);
            // The rows kept this time: the file written differs.
            sheet.dataButton()->setChecked(true);
            // Shows that the lambda ran. Without it, a menu item that opened no sheet would skip
            // the expectations above and still pass the cancelled pass.
            asked = true;
            return answer;
        });
        // The first menu of the bar. It is not opened on screen, so aboutToShow is emitted by
        // hand, to let the items refresh as they do for a real opening before the item's state is
        // read.
        QMenu *file = window.doc().mainWindow().menuBar()->actions().value(0)->menu();
        ASSERT_TRUE(file);
        emit file->aboutToShow();
        QAction *item = window.doc().mainWindow().findChild<QAction *>(QStringLiteral("actionSaveAsModel"));
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        window.presenter.deliverAnswers();
        ASSERT_TRUE(asked);
        if (answer == int(QDialog::Accepted)) {
            // A changed file can be waited for. That nothing was written cannot, so the other
            // branch runs the event loop for 50 ms and then compares, which gives a late write
            // time to show.
            EXPECT_TRUE(QTest::qWaitFor([&] { return bytesOf(saved) != first; }));
        } else {
            QTest::qWait(50);
            EXPECT_EQ(bytesOf(saved), first);
        }
    }
}

// Two templates, saved with and without rows, are each chosen with the import box on and off.
// Columns, tasks, styles and the comment arrive in the four passes; the rows arrive in one,
// "Ventes" with the box on. "Ventes" with the box off and "Ventes vides" either way give 0 rows.
TEST_F(TemplatesTest, ADocumentSavedAsTemplateIsFoundAndChosenWithAndWithoutItsRows)
{
    OpenedWindow window(12);
    QVList &list = window.list();
    list.setComment(QVLabelTextLayout::plainText(QStringLiteral("Les ventes du mois")));
    // Counted before the templates are saved, so the new documents are compared with the source as
    // it was then.
    const quint32 columns = list.numberOfColumns();
    const size_t tasks = list.tasks().size();
    const qsizetype styles = list.styles().size();
    const quint32 rows = list.numberOfRecordedRows();
    ASSERT_GT(rows, 0u);
    const QString withRows = saveAsTemplate(window, QStringLiteral("Ventes"), true);
    const QString withoutRows = saveAsTemplate(window, QStringLiteral("Ventes vides"), false);
    // The document itself is neither saved nor marked.
    EXPECT_TRUE(window.doc().filePath().isEmpty());

    for (const bool importRows : {true, false}) {
        for (const QString &name : {QStringLiteral("Ventes"), QStringLiteral("Ventes vides")}) {
            QVScriptedSheetPresenter presenter;
            std::unique_ptr<QVDocument> made = newDocument(presenter);
            bool checkedBox = false;
            presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
                auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
                QVModelFamilyOutlineView *families = chooser.familyOutlineView();
                families->selectItem(families->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
                QVModelOutlineView *models = chooser.modelOutlineView();
                // The built-in folder is empty and the personal one holds the two files just
                // saved, so a third row would be one that does not belong here.
                EXPECT_EQ(models->outlineModel().rowCount(), 2);
                models->selectItem(models->itemWithName(name));
                EXPECT_TRUE(chooser.selectButton()->isEnabled());
                EXPECT_EQ(chooser.commentTextView()->toPlainText(), QStringLiteral("Les ventes du mois"));
                // Read before the box is changed: this is the state the chooser proposes, ticked
                // for the template that has rows and unticked for the other.
                checkedBox = chooser.importModelDataButton()->isChecked();
                // A person cannot tick a disabled box, so the script does not either; the expected
                // count below is 0 for a template without rows in both cases.
                if (chooser.importModelDataButton()->isEnabled())
                    chooser.importModelDataButton()->setChecked(importRows);
                chooser.select();
                return int(QDialog::Accepted);
            });
            QVDocumentModel::qvNewDocumentFromModel(*made);
            presenter.deliverAnswers();
            const QVList &chosen = made->listDocument().list();
            const bool hadRows = name == QStringLiteral("Ventes");
            EXPECT_EQ(checkedBox, hadRows);
            EXPECT_EQ(chosen.numberOfColumns(), columns) << name.toStdString();
            EXPECT_EQ(chosen.tasks().size(), tasks);
            EXPECT_EQ(chosen.styles().size(), styles);
            EXPECT_EQ(chosen.numberOfRecordedRows(), hadRows && importRows ? rows : 0u) << name.toStdString();
            // ASSERT, since the next line reads through the comment.
            ASSERT_TRUE(chosen.comment());
            EXPECT_EQ(chosen.comment()->string, QStringLiteral("Les ventes du mois"));
            // The new document is edited and has no path: it is untitled work still to be saved,
            // not the template's file opened.
            EXPECT_TRUE(made->isDocumentEdited());
            EXPECT_TRUE(made->filePath().isEmpty());
        }
    }
    Q_UNUSED(withRows);
    Q_UNUSED(withoutRows);
}

// Once a template is chosen in the real chooser, the keyboard is in the
// new list's grid: typed letters go to the list, not to the control the
// window had before (the styles list, where "K" chose a style).
// A new untitled document shown with the window's own presenter, as the
// program shows it.
std::unique_ptr<QVDocument> shownUntitledDocument()
{
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    auto document = std::make_unique<QVDocument>(std::move(opening));
    document->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    // Keyboard focus follows the active window, so the tests that type need this one active and
    // not merely shown.
    QApplication::setActiveWindow(&document->mainWindow());
    return document;
}

// The chooser that the new-from-template command shows over the document,
// on the personal template of that name; null when it does not show.
QPointer<QVModelSelectionWindow> chooserOnPersonalTemplate(QVDocument &document, const QString &name)
{
    QVDocumentModel::qvNewDocumentFromModel(document);
    // The dialog belongs to the main window and is found as its child. The QPointer turns null
    // when the dialog is deleted, which the callers' waits depend on after it closes.
    QPointer<QVModelSelectionWindow> chooser = document.mainWindow().findChild<QVModelSelectionWindow *>();
    if (!chooser || !QTest::qWaitFor([&] { return chooser->isVisible(); }, 3000))
        return nullptr;
    // Family before template: the template's item exists once its family is selected.
    chooser->familyOutlineView()->selectItem(
        chooser->familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
    chooser->modelOutlineView()->selectItem(chooser->modelOutlineView()->itemWithName(name));
    return chooser;
}

// Uses no fixture, so it sets up the language and the personal folder itself. The keyboard is
// first put in the styles list; the test then checks that choosing a template moves it to the grid
// and that a typed "K" changes no style.
TEST(TemplateChooser, AfterATemplateIsChosenTheKeyboardIsInTheGrid)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QDir(QVFileManager::sharedManager().personalModelFolderPath(0x10)).removeRecursively();
    const QString personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
    ASSERT_FALSE(personal.isEmpty());
    // Declared before the windows, so it runs after they are destroyed, and on an early return
    // from an ASSERT too. The folder goes before the registry is loaded, so no deleted template
    // stays listed.
    const auto cleanUp = qScopeGuard([personal] {
        QDir(personal).removeRecursively();
        QVPersonalModels::sharedManager().load();
        QVBundle::mainBundle().setLanguageFolder(QString());
    });
    OpenedWindow window(5);
    // The box for the rows is left as the sheet proposes it: the columns are enough here, since
    // the test compares the number of columns and the style.
    window.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), [](QDialog &dialog) {
        static_cast<QVModelSaveWindow &>(dialog).nameField()->setText(QStringLiteral("Ventes"));
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvSaveDocumentAsModel(window.doc());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(QDir(personal).filePath(QStringLiteral("Ventes.quirelmodel"))); }));
    std::unique_ptr<QVDocument> shown = shownUntitledDocument();
    QVDocument &made = *shown;
    QWidget *styles = made.sourceLists().stylesList();
    ASSERT_TRUE(styles);
    // Without this the focus might already be in the grid, and the check at the end would hold
    // even if choosing a template moved nothing.
    styles->setFocus(Qt::OtherFocusReason);
    QPointer<QVModelSelectionWindow> chooser = chooserOnPersonalTemplate(made, QStringLiteral("Ventes"));
    ASSERT_TRUE(chooser);
    chooser->select();
    // The dialog may be hidden or already deleted at this point. The null test comes first, so
    // that isVisible() is not called through an empty pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser || !chooser->isVisible(); }, 3000));
    // Makes sure that the template's list has arrived before the focus is judged.
    ASSERT_EQ(made.listDocument().list().numberOfColumns(), window.list().numberOfColumns());
    QApplication::setActiveWindow(&made.mainWindow());
    // Asks the main window for its own focus widget, which it remembers even when it is not the
    // active window. On failure the message names the class that holds the focus instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return made.mainWindow().focusWidget() == &made.tableView(); }, 2000))
        << (made.mainWindow().focusWidget() ? made.mainWindow().focusWidget()->metaObject()->className()
                                            : "none");
    // The style's pointer is kept, so a change to another style shows even if the two look alike.
    const QVStylePtr style = made.listDocument().list().currentStyle();
    QTest::keyClick(made.mainWindow().focusWidget(), Qt::Key_K);
    QCoreApplication::processEvents();
    EXPECT_EQ(made.listDocument().list().currentStyle(), style);
}

// However the real chooser is closed on a template kept with its rows, the
// new list's grid has the keyboard with its first cell selected: two Downs
// and a typed name land in the third row's first cell (the locked name).
enum class ChooseBy
{
    Button,
    Return,
    DoubleClick,
};

// Adds the way of closing to the fixture, so each way runs as a test of its own with fresh
// folders.
class TemplateChosen : public TemplatesTest, public ::testing::WithParamInterface<ChooseBy>
{
};

// Saves 30 rows as a template, chooses it by the way given as parameter, then types through
// whichever widget has the focus. The text must land in row 2, counted from 0: the selection
// starts at (0, 0) and goes down twice.
TEST_P(TemplateChosen, TheKeysGoToTheNewListsGrid)
{
    OpenedWindow window(GridTest::makeDocument({.rows = 30, .breaks = false}));
    // The first column is locked and so is drawn by the locked table. That is why the focus is
    // expected in tableViewLocked() and not in tableView().
    ASSERT_EQ(window.list().lockStateOfColumnAtIndex(0), 1u);
    saveAsTemplate(window, QStringLiteral("Trente"), true);

    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    QVDocument made(std::move(opening));
    made.mainWindow().resize(1100, 600);
    made.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made.mainWindow()));
    QApplication::setActiveWindow(&made.mainWindow());
    // The keyboard elsewhere first, as a person may have left it.
    made.sourceLists().stylesList()->setFocus(Qt::OtherFocusReason);
    QVDocumentModel::qvNewDocumentFromModel(made);
    QPointer<QVModelSelectionWindow> chooser = made.mainWindow().findChild<QVModelSelectionWindow *>();
    ASSERT_TRUE(chooser);
    // This document has no scripted presenter, so the chooser is a real dialog and needs time to
    // show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->isVisible(); }, 3000));
    QApplication::setActiveWindow(chooser);
    chooser->familyOutlineView()->selectItem(
        chooser->familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
    QVModelOutlineView *models = chooser->modelOutlineView();
    models->selectItem(models->itemWithName(QStringLiteral("Trente")));
    // The rows have to come along: in an empty list there would be no third row to type into.
    chooser->importModelDataButton()->setChecked(true);
    switch (GetParam()) {
    case ChooseBy::Button:
        QTest::mouseClick(chooser->selectButton(), Qt::LeftButton);
        break;
    case ChooseBy::Return:
        // Return chooses from the list of templates, so the focus must be there and not among the
        // families.
        models->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(models, Qt::Key_Return);
        break;
    case ChooseBy::DoubleClick: {
        // The row's rectangle is in the viewport's coordinates, so the clicks go to the viewport.
        // An empty rectangle means the row is not laid out, and its centre would hit nothing.
        const QRect row = models->visualRect(models->currentIndex());
        ASSERT_FALSE(row.isEmpty());
        // A plain click comes before the double click, the order in which a real mouse sends them.
        QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(models->viewport(), Qt::LeftButton, {}, row.center());
        break;
    }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser || !chooser->isVisible(); }, 3000));
    const QVList &list = made.listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 30u);
    // On a display the window system answers later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &made.tableViewLocked(); }, 2000));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, &made.tableViewLocked()) << (focus ? focus->metaObject()->className() : "none");
    EXPECT_EQ(made.listDocument().selection().singleCell(), QPoint(0, 0));

    // The cell's former text, kept for the failure message alone.
    const QString third = list.stringForRowColumn(2, 0);
    // Each key to whatever has the keyboard when it is typed, as a person's.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(QApplication::focusWidget(), key);
    // Letters go in one at a time, since the first may open an editor that then takes the focus.
    // focusWidget() is asked again for each key for that reason.
    for (const QChar letter : QStringLiteral("Zed"))
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Both ends are checked: "Zed" is in row 2, and row 0 still has the source's text, so the
    // typing did not start in the first cell.
    EXPECT_EQ(list.stringForRowColumn(2, 0), QStringLiteral("Zed")) << third.toStdString();
    EXPECT_EQ(list.stringForRowColumn(0, 0), window.list().stringForRowColumn(0, 0));
}

// The lambda gives each case a readable name in place of its number. Such names must be unique and
// made of letters, digits or underscores. DoubleClick leaves the switch and takes the return after
// it, so the function returns on every path.
INSTANTIATE_TEST_SUITE_P(Ways, TemplateChosen,
                         ::testing::Values(ChooseBy::Button, ChooseBy::Return, ChooseBy::DoubleClick),
                         [](const auto &info) {
                             switch (info.param) {
                             case ChooseBy::Button:
                                 return std::string("Button");
                             case ChooseBy::Return:
                                 return std::string("Return");
                             case ChooseBy::DoubleClick:
                                 break;
                             }
                             return std::string("DoubleClick");
                         });

// Clicks the words of the box twice, through the mouse: the first click must flip its state and
// the second bring it back, whichever state the chooser proposed.
TEST_F(TemplatesTest, TheChoosersCheckBoxTicksFromAClickOnItsOwnLabel)
{
    OpenedWindow window(20);
    saveAsTemplate(window, QStringLiteral("Ventes"), true);
    std::unique_ptr<QVDocument> made = shownUntitledDocument();
    QPointer<QVModelSelectionWindow> chooser = chooserOnPersonalTemplate(*made, QStringLiteral("Ventes"));
    ASSERT_TRUE(chooser);
    QCoreApplication::processEvents();
    QAbstractButton *box = chooser->importModelDataButton();
    // The template was saved with its rows, so the box can be used; clicks on a disabled box would
    // change nothing.
    ASSERT_TRUE(box->isEnabled());
    const bool before = box->isChecked();
    // The middle of its label, as a person clicks it: the words, not the box.
    QStyleOptionButton option;
    // initFrom() takes the state and the rectangle from the widget but knows nothing of a button's
    // text, so the text is added by hand before the style is asked for the label's place.
    option.initFrom(box);
    option.text = box->text();
    const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    ASSERT_GT(label.width(), 20);
    // Half of the narrower of the label and its text. With a label 300 wide and a text 120 wide
    // the click falls 60 from the left, on the words; half of the label would be 150, past their
    // end. A text wider than its label is halved at the label's width.
    const QPoint words(label.left() +
                           std::min(label.width(), box->fontMetrics().horizontalAdvance(box->text())) / 2,
                       label.center().y());
    // No other widget lies over the words: the chooser itself finds the box at that point.
    // mouseClick() sends straight to the box and would not notice.
    EXPECT_EQ(chooser->childAt(box->mapTo(chooser, words)), box);
    QTest::mouseClick(box, Qt::LeftButton, {}, words);
    EXPECT_EQ(box->isChecked(), !before);
    QTest::mouseClick(box, Qt::LeftButton, {}, words);
    EXPECT_EQ(box->isChecked(), before);
    // Closes the dialog without choosing, before the document under it is destroyed.
    chooser->reject();
}

// The source is sorted by town and then by name, searched for amounts between 100 and 500, and
// saved as a task. The document made from the template must open on that task with the 400 rows
// recorded and the same number of them found.
TEST_F(TemplatesTest, ATemplateWhoseTaskSortsAndSearchesGivesItsRows)
{
    OpenedWindow window(400);
    QVListDocument &core = window.core();
    const QVList &list = window.list();
    const QString town = list.columnAtIndex(1)->identifier(), name = list.columnAtIndex(0)->identifier();
    const QString amount = list.columnAtIndex(3)->identifier();
    // The search below relies on column 3 being the amounts; a change in the shared fixture shows
    // here and not as a puzzling count.
    ASSERT_EQ(list.columnAtIndex(3)->titre(), QStringLiteral("Montant"));
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("villes"));
    // The last argument is the rank: towns are compared first, and names decide between rows of
    // the same town. The pattern's count of sorted columns is adjusted after both are in.
    sort->addColumnWithIdentifierInSortOrderInSortRank(town, QVSortColumnPattern::Ascending, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(name, QVSortColumnPattern::Ascending, 2);
    sort->adjustColumnsSortedNumber();
    core.commitUseSort(sort);
    core.commitUseSearch(QVListFixtures::searchOf(amount, QVSearchColumnPattern::Between, 100.0, 500.0));
    // Both flags, so the task carries the search and the sort that were just put to use.
    core.commitSaveTask(QStringLiteral("Villes 100-500"), QVTask::SearchFlag | QVTask::SortFlag);
    const quint32 shown = list.currentRows().numberOfPositiveValues();
    // The search must find some rows and leave some out. With 0 or 400 found, the comparison at
    // the end could not tell a search that ran from one that did not.
    ASSERT_GT(shown, 0u);
    ASSERT_LT(shown, 400u);
    saveAsTemplate(window, QStringLiteral("Clients 2026"), true);

    QVScriptedSheetPresenter presenter;
    QString counted;
    std::unique_ptr<QVDocument> made =
        chooseTemplate(presenter, QStringLiteral("Clients 2026"), [&](QVModelSelectionWindow &chooser) {
            // The box must be offered for this template, and it is ticked whatever state it was
            // proposed in.
            EXPECT_TRUE(chooser.importModelDataButton()->isEnabled());
            chooser.importModelDataButton()->setChecked(true);
        });
    const QVList &chosen = made->listDocument().list();
    EXPECT_EQ(chosen.currentTask()->taskName(), QStringLiteral("Villes 100-500"));
    // The recorded rows are the whole list; the positive values of the current rows are the ones
    // the search kept.
    EXPECT_EQ(chosen.numberOfRecordedRows(), 400u);
    EXPECT_EQ(chosen.currentRows().numberOfPositiveValues(), shown);
    EXPECT_EQ(chosen.numberOfDisplayedRows(), list.numberOfDisplayedRows());
    // The window shows them: its table has their rows.
    EXPECT_GE(made->tableView().numberOfRows(), qint32(shown));
}

TEST_F(TemplatesTest, CancelClosesTheNewDocument)
{
    OpenedWindow window(3);
    saveAsTemplate(window, QStringLiteral("Ventes"), false);
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> made = newDocument(presenter);
    // The spy is connected before the command runs, so no closing is missed. The count must be
    // exactly 1, and the list must still have no columns.
    QSignalSpy closed(made.get(), &QVDocument::documentDidClose);
    presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), int(QDialog::Rejected));
    QVDocumentModel::qvNewDocumentFromModel(*made);
    presenter.deliverAnswers();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }));
    EXPECT_EQ(made->listDocument().list().numberOfColumns(), 0u);
}

// The chooser's "?" looks for the templates in the book of the running
// language, by the word that book uses for them.
TEST_F(TemplatesTest, TheChoosersHelpLooksForTheRunningLanguagesWordInItsBook)
{
    QList<QUrl> opened;
    // The opener is kept by QVHelp and refers to a local list, so it has to be taken away at the
    // end of the test. Returning true reports the address as opened, and no browser starts.
    QVHelp::setUrlOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        SCOPED_TRACE(language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        QVScriptedSheetPresenter presenter;
        std::unique_ptr<QVDocument> made = newDocument(presenter);
        presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [](QDialog &chooser) {
            // The button is clicked while the chooser is open. A null check stands beside the
            // expectation because EXPECT does not stop the lambda.
            auto *help = chooser.findChild<QV_Help_Button *>();
            EXPECT_NE(help, nullptr);
            if (help)
                help->click();
            return int(QDialog::Rejected);
        });
        QVDocumentModel::qvNewDocumentFromModel(*made);
        presenter.deliverAnswers();
        ASSERT_EQ(opened.size(), 1);
        // Taken out of the list, so that the size of 1 checked above holds again for the next
        // language.
        const QUrl url = opened.takeFirst();
        // The book is told by its folder, as in "/German/index.html". The query with the word is
        // not part of the path.
        EXPECT_TRUE(
            url.path().endsWith(QLatin1Char('/') + QLatin1String(language) + QStringLiteral("/index.html")))
            << qPrintable(url.toString());
        const QString word = QUrlQuery(url).queryItemValue(QStringLiteral("search"));
        EXPECT_FALSE(word.isEmpty());
        // toLocalFile() drops the query and leaves the file itself. Searching the real book for
        // the word shows that the help would find something; letter case does not count.
        QFile book(url.toLocalFile());
        ASSERT_TRUE(book.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(book.readAll()).contains(word, Qt::CaseInsensitive))
            << qPrintable(word);
    }
    QVHelp::setUrlOpener({});
}

// A damaged template, small or huge, is refused with what is wrong with it
// (never an unknown error); a huge one is refused from its first and last
// bytes (sparse files: 2 GB and more, with a good template's start).
TEST_F(TemplatesTest, ADamagedTemplateShowsItsErrorAndCannotBeChosen)
{
    // Made in a block of its own, so that the source window is closed before the choosers open.
    QByteArray good;
    {
        OpenedWindow window(3);
        good = archivedDataWithList(window.list(), QVListArchiveKind::TemplateWithoutData);
    }
    // The expected message is built from the same error with the file's name, so the test follows
    // the wording of the texts and checks which error is shown.
    const auto damagedError = [](const QString &name) {
        return QVError(QVError::TemplateUnreadableError, {{gQVFilePathKey, name}}).localizedDescription();
    };
    // Each case is a first stretch of bytes and a length. Two begin badly, one is a good template
    // cut in half, and two are a whole good template lengthened to 2 GB and 5 GB: 2 << 30 is
    // 2147483648, one more than a signed 32-bit size can hold.
    const struct
    {
        const char *name;
        QByteArray start;
        qint64 size; // 0: the start alone
    } damaged[] = {
        {"Abîmé.quirelmodel", "bplist00 not a list at all", 0},
        {"Tronqué.quirelmodel", good.left(good.size() / 2), 0},
        {"Énorme.quirelmodel", good, qint64(2) << 30},
        {"Géant.quirelmodel", good, qint64(5) << 30},
        {"Texte.quirelmodel", QByteArray(4096, 'x'), qint64(100) << 20},
    };
    for (const auto &c : damaged) {
        const QString name = QString::fromUtf8(c.name);
        // Emptied for each case and made again, so that the outline has exactly one row, the
        // damaged file.
        QDir(personal).removeRecursively();
        QDir().mkpath(personal);
        QFile file(QDir(personal).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.start);
        if (c.size > 0) {
            // Lengthening by resize() adds zeros without writing them, so the huge files cost
            // little space where the file system keeps them sparse.
            ASSERT_TRUE(file.resize(c.size)) << c.name;
        }
        file.close();
        QVScriptedSheetPresenter presenter;
        std::unique_ptr<QVDocument> made = newDocument(presenter);
        bool stayedOpen = false;
        presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
            auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
            chooser.familyOutlineView()->selectItem(
                chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
            EXPECT_EQ(chooser.modelOutlineView()->outlineModel().rowCount(), 1);
            // The file is listed, so a person sees that it is there, but neither choosing it nor
            // importing its rows is offered.
            EXPECT_FALSE(chooser.selectButton()->isEnabled());
            EXPECT_FALSE(chooser.importModelDataButton()->isEnabled());
            // As written, its no-break spaces kept.
            EXPECT_EQ(chooser.commentTextView()->document()->toRawText(), damagedError(name)) << c.name;
            EXPECT_FALSE(
                chooser.commentTextView()->toPlainText().contains(QVLocalizedString("Erreur inconnue")));
            // Called although its button is off, as another path such as a key could do. The
            // dialog must not end as accepted.
            chooser.select();
            // Starts as false and is set here, so it also shows that the chooser opened at all.
            stayedOpen = chooser.result() != QDialog::Accepted;
            return int(QDialog::Rejected);
        });
        QVDocumentModel::qvNewDocumentFromModel(*made);
        presenter.deliverAnswers();
        EXPECT_TRUE(stayedOpen) << c.name;
    }
    // Guards the comparison above: if the text were missing from the French table, both sides
    // could agree on a message that says nothing.
    EXPECT_TRUE(damagedError(QStringLiteral("X.quirelmodel")).contains(QStringLiteral("endommagé")));
}

// Follows passwords along three ways: the document's own into a template, a template password from
// the comment sheet into its file, and that template into a new document. The second alone leaves
// a password behind, and it is hashed.
TEST_F(TemplatesTest, PasswordsNeverTravelFromADocumentToATemplateOrBack)
{
    OpenedWindow window(4);
    window.list().setPassword(QStringLiteral("secret du document"));
    const QString path = saveAsTemplate(window, QStringLiteral("Protégé"), true);
    // The document keeps its own password; the file holds none of it.
    EXPECT_EQ(window.list().password(), QStringLiteral("secret du document"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read back as a list, so the two password fields can be looked at one by one.
    const std::shared_ptr<QVList> stored = listWithArchivedData(file.readAll());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->password().isEmpty());
    EXPECT_TRUE(stored->modelPassword().isEmpty());

    // A template password from the comment sheet is stored hashed.
    QVModelSaveInfo info;
    // The file is already named here, so the command begins at the comment sheet and the save
    // sheet is not asked for.
    info.filePath = QDir(personal).filePath(QStringLiteral("Avec mot de passe.quirelmodel"));
    info.password = QStringLiteral("clé du modèle");
    window.presenter.answerSheet(QStringLiteral("QVModelCommentWindow"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVModelCommentWindow &>(dialog);
        // Asking for a password turns the OK button off until one is typed, so a template cannot
        // be given an empty password by mistake.
        sheet.passwordButton()->click();
        EXPECT_FALSE(sheet.okButton()->isEnabled());
        sheet.passwordTextField()->setText(QStringLiteral("clé du modèle"));
        EXPECT_TRUE(sheet.okButton()->isEnabled());
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvSaveDocumentAsModelGetComment(window.doc(), info);
    window.presenter.deliverAnswers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(info.filePath); }));
    QFile second(info.filePath);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    const std::shared_ptr<QVList> hashed = listWithArchivedData(second.readAll());
    ASSERT_TRUE(hashed);
    // Both checks are needed: the stored value has the form of a hash, and the typed password
    // still matches it.
    EXPECT_TRUE(QVList::isHashedPassword(hashed->modelPassword()));
    EXPECT_TRUE(QVList::passwordMatches(hashed->modelPassword(), QStringLiteral("clé du modèle")));
    EXPECT_TRUE(hashed->password().isEmpty());

    // A document made from it holds no password at all.
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> made = newDocument(presenter);
    presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
        auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
        chooser.familyOutlineView()->selectItem(
            chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
        chooser.modelOutlineView()->selectItem(
            chooser.modelOutlineView()->itemWithName(QStringLiteral("Avec mot de passe")));
        chooser.select();
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvNewDocumentFromModel(*made);
    presenter.deliverAnswers();
    // The columns prove that the template was taken. Without this, the empty passwords below would
    // hold for a document left blank as well.
    EXPECT_GT(made->listDocument().list().numberOfColumns(), 0u);
    EXPECT_TRUE(made->listDocument().list().password().isEmpty());
    EXPECT_TRUE(made->listDocument().list().modelPassword().isEmpty());
}

// First the remembered choices: each case writes them to the defaults, loads new outlines and
// checks what is selected. Then the sorting of the templates and the keys, on one more pair of
// outlines.
TEST_F(TemplatesTest, TheOutlinesRestoreTheRememberedFamilyAndTemplate)
{
    ASSERT_TRUE(QVFileManager::sharedManager().personalModelCreateFamily(QStringLiteral("Maison")));
    for (const char *name : {"Maison/Recettes.quirelmodel", "Maison/achats.quirelmodel",
                             "Maison/Bricolage.quirelmodel", "Budget.quirelmodel"})
        ASSERT_TRUE(DocumentTest::writeFixture(QDir(personal).filePath(QString::fromUtf8(name)), 2));
    // Written straight into the folders, behind the registries' backs, so both are loaded again
    // below before an outline reads them.
    ASSERT_TRUE(DocumentTest::writeFixture(builtIn.filePath(QStringLiteral("Adresses.quirelmodel")), 2));
    QVBuiltInModels::sharedManager().loadModels();
    QVPersonalModels::sharedManager().load();

    // Left to right: what the defaults remember, then what must be selected. A family that is gone
    // falls back to the personal root, and an unknown code to the root of all templates. A
    // template that is not in the selected family gives way to the first by name: "Recettes"
    // remembered with "Quirel" gives "Adresses". The top level is known by its name in several
    // languages, not just the running one.
    const struct
    {
        const char *name;
        int familyType;
        const char *familyName;
        int modelType;
        const char *modelName;
        QString expectFamily;
        const char *expectModel;
    } cases[] = {
        {"nothing remembered", 0, nullptr, 0, nullptr, QVLocalizedString(QStringLiteral("Tous les modeles")),
         "achats"},
        {"a personal family", 0x3001, "Maison", 0x3001, "Recettes", QStringLiteral("Maison"), "Recettes"},
        {"a family gone", 0x3001, "Jardin", 0, nullptr, QVLocalizedString(QStringLiteral("Personnels")),
         "achats"},
        {"another family's template", 0x2001, "Quirel", 0x3001, "Recettes", QStringLiteral("Quirel"),
         "Adresses"},
        {"the top level", 0x3001, "Mes modèles", 0x3001, "Budget",
         QVLocalizedString(QStringLiteral("Mes modeles")), "Budget"},
        // Chosen in a German run, then the language changed.
        {"the top level in German", 0x3001, "Meine Vorlagen", 0x3001, "Budget",
         QVLocalizedString(QStringLiteral("Mes modeles")), "Budget"},
        {"the top level in Spanish", 0x3001, "Mis plantillas", 0x3001, "Budget",
         QVLocalizedString(QStringLiteral("Mes modeles")), "Budget"},
        {"an unknown code", 0x4000, nullptr, 0, nullptr,
         QVLocalizedString(QStringLiteral("Tous les modeles")), "achats"},
    };
    for (const auto &c : cases) {
        QVUserDefaults::setIntValueForKey(c.familyType,
                                          QString::fromLatin1(QVModelFamilyOutlineView::kFamilyTypeKey));
        if (c.familyName)
            QVUserDefaults::setStringValueForKey(
                QString::fromUtf8(c.familyName),
                QString::fromLatin1(QVModelFamilyOutlineView::kFamilyNameKey));
        else
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVModelFamilyOutlineView::kFamilyNameKey));
        QVUserDefaults::setIntValueForKey(c.modelType,
                                          QString::fromLatin1(QVModelOutlineView::kModelTypeKey));
        if (c.modelName)
            QVUserDefaults::setStringValueForKey(QString::fromUtf8(c.modelName),
                                                 QString::fromLatin1(QVModelOutlineView::kModelNameKey));
        // New outlines for each case, because the remembered choice is read when they load.
        QVModelFamilyOutlineView families;
        QVModelOutlineView models;
        // Joins the two outlines, so it is set before families.load(): selecting the remembered
        // family there is what fills the list of templates.
        families.selectionDidChange = [&](quint32 type, const QString &family) {
            models.loadDataSourceWithFamily(type, family);
        };
        models.load();
        families.load();
        ASSERT_TRUE(families.selectedItem()) << c.name;
        EXPECT_EQ(families.selectedItem()->text(), c.expectFamily) << c.name;
        ASSERT_TRUE(models.selectedItem()) << c.name;
        EXPECT_EQ(models.selectedItem()->text(), QString::fromUtf8(c.expectModel)) << c.name;
    }

    // Sorted by name without regard to case, strictly; a header click flips
    // the order and keeps the template chosen.
    QVModelFamilyOutlineView families;
    QVModelOutlineView models;
    families.selectionDidChange = [&](quint32 type, const QString &family) {
        models.loadDataSourceWithFamily(type, family);
    };
    QVModelPtr reported;
    models.selectionDidChange = [&](const QVModelPtr &model) { reported = model; };
    models.load();
    families.load();
    // The second child of the personal root, here "Maison", as the three names expected below
    // show.
    families.selectItem(families.itemWithType(QVModelFamilyOutlineView::PersonalRoot)->child(1));
    QStringList order;
    for (int i = 0; i < models.outlineModel().rowCount(); ++i)
        order << models.outlineModel().item(i)->text();
    // "achats" comes first although a plain comparison puts small letters after capitals.
    EXPECT_EQ(order, (QStringList{"achats", "Bricolage", "Recettes"}));
    models.selectItem(models.itemWithName(QStringLiteral("Bricolage")));
    // Reverses the list, so "Recettes" is now on top, while the selection stays with "Bricolage"
    // and not with its former row.
    models.setSortOrder(1);
    EXPECT_EQ(models.outlineModel().item(0)->text(), QStringLiteral("Recettes"));
    EXPECT_EQ(models.selectedItem()->text(), QStringLiteral("Bricolage"));
    ASSERT_TRUE(reported);
    // The model's name has the file's suffix; the text shown in the outline does not.
    EXPECT_EQ(reported->modelName(), QStringLiteral("Bricolage.quirelmodel"));
    // A sort needs a strict order: a name is not less than itself. The line below asks that of "A"
    // and "a" exactly one come before the other, so names that differ by case alone have a fixed
    // order.
    EXPECT_FALSE(QVModelOutlineView::lessByName(QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_NE(QVModelOutlineView::lessByName(QStringLiteral("A"), QStringLiteral("a")),
              QVModelOutlineView::lessByName(QStringLiteral("a"), QStringLiteral("A")));

    // Left and Right move the keyboard; Return chooses.
    bool left = false, right = false;
    QVModelPtr chosen;
    models.leftKeyPressed = [&] { left = true; };
    models.didDoubleClickItem = [&](const QVModelPtr &model) { chosen = model; };
    families.rightKeyPressed = [&] { right = true; };
    // The keys go straight to the widgets, which need not be shown or have the focus. Return
    // reports the template through the same callback as a double click, and it must be the one
    // still selected.
    QTest::keyClick(&models, Qt::Key_Left);
    QTest::keyClick(&families, Qt::Key_Right);
    QTest::keyClick(&models, Qt::Key_Return);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->modelName(), QStringLiteral("Bricolage.quirelmodel"));
}

// A comment is typed in the sheet with its first word in bold, then taken as the list's comment,
// saved in a template and read again in the chooser. The text and the bold must survive the whole
// way.
TEST_F(TemplatesTest, TheCommentSheetEditsRichTextThatTheChooserShowsReadOnly)
{
    OpenedWindow window(3);
    // The sheet's view takes typed text and its formatting.
    std::optional<QVModelSaveInfo> ended;
    QVModelSaveInfo info;
    // The result is kept for code 1 alone, so a cancelled sheet leaves `ended` empty and the
    // ASSERT after the answer stops the test.
    QVModelCommentWindow *sheet = QVModelCommentWindow::showModelCommentWindow(
        window.doc().window(), window.presenter, info, [&](int code, const QVModelSaveInfo &result) {
            if (code == 1)
                ended = result;
        });
    QVTextViewHTML *view = sheet->commentTextView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isReadOnly());
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("Budget de la maison"));
    QTextCursor cursor(view->document());
    // NextWord goes to the start of the next word, so the selection is "Budget " with its space.
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    // As a paste of rich text brings it: a whole font, here bold.
    QFont font = view->font();
    font.setBold(true);
    QTextCharFormat bold;
    bold.setFont(font);
    cursor.mergeCharFormat(bold);
    window.presenter.answerSheet(QStringLiteral("QVModelCommentWindow"), int(QDialog::Accepted));
    window.presenter.deliverAnswers();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(ended->comment);
    // The string holds the plain text; the bold is not written into it as marks.
    EXPECT_EQ(ended->comment->string, QStringLiteral("Budget de la maison"));
    EXPECT_TRUE(ended->password.isEmpty());

    // The list's comment, with its bold word, travels with the template and
    // shows in the chooser's reading view.
    window.list().setComment(*ended->comment);
    saveAsTemplate(window, QStringLiteral("Budget"), true);
    QVScriptedSheetPresenter presenter;
    bool looked = false;
    // The document made is dropped at once: the checks are made inside the chooser, while it is
    // open.
    chooseTemplate(presenter, QStringLiteral("Budget"), [&](QVModelSelectionWindow &chooser) {
        QVTextViewHTML *shown = chooser.commentTextView();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isReadOnly());
        EXPECT_EQ(shown->toPlainText(), QStringLiteral("Budget de la maison"));
        QTextCursor first(shown->document());
        // charFormat() tells the format of the character before the cursor, so position 1 asks
        // about the "B" and position 0 would not.
        first.setPosition(1);
        EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
        QTextCursor last(shown->document());
        // The count includes the final paragraph mark. The text has 19 characters and the count is
        // 20, so this is position 19, just after the last letter, which must not be bold.
        last.setPosition(shown->document()->characterCount() - 1);
        EXPECT_NE(last.charFormat().fontWeight(), QFont::Bold);
        // A page just set is no edit.
        EXPECT_FALSE(shown->document()->isModified());
        looked = true;
    });
    EXPECT_TRUE(looked);
}

// The panel's callback gives a code and a map. The suffix is added unless the name already ends
// with it in capital or small letters: "Ventes.QUIRELMODEL" stays as it is, and "Ventes.txt"
// becomes "Ventes.txt.quirelmodel". A cancelled panel gives code 0 and an empty map.
TEST_F(TemplatesTest, TheTemplateFilePanelEndsWithThePathAndTheKeepRowsBox)
{
    OpenedWindow window(3);
    const struct
    {
        const char *answer; // empty: cancelled
        bool keepRows;
        int code;
        const char *path;
    } cases[] = {
        {"Ventes", true, 1, "Ventes.quirelmodel"},
        {"Ventes.quirelmodel", false, 1, "Ventes.quirelmodel"},
        {"Ventes.QUIRELMODEL", true, 1, "Ventes.QUIRELMODEL"},
        {"Ventes.txt", false, 1, "Ventes.txt.quirelmodel"},
        {"", true, 0, ""},
    };
    for (const auto &c : cases) {
        // An empty answer is the script's way to cancel, so it is not joined to the folder, which
        // would make it a path.
        const QString answer = c.answer[0] ? QDir(personal).filePath(QString::fromUtf8(c.answer)) : QString();
        window.presenter.answerSavePanelWithCheckBox(answer, c.keepRows);
        QVariantMap info;
        // Neither of the codes expected below, so a callback that is never called fails each case.
        int code = -1;
        QVGetSaveAsModelFile::getSheetForWindow(window.doc().window(), window.presenter,
                                                QStringLiteral("Ma liste"), [&](const QVariantMap &i, int k) {
                                                    info = i;
                                                    code = k;
                                                });
        window.presenter.deliverAnswers();
        // The presenter keeps the requests of the earlier cases too; the last one belongs to this
        // case.
        const QVScriptedSheetPresenter::Request &asked = window.presenter.requests().last();
        EXPECT_EQ(asked.kind, QVScriptedSheetPresenter::Kind::SavePanel);
        EXPECT_EQ(QDir(asked.savePanel.directory).absolutePath(), QDir(personal).absolutePath());
        EXPECT_EQ(asked.savePanel.fileName, QStringLiteral("Ma liste"));
        EXPECT_EQ(asked.savePanel.defaultSuffix, QStringLiteral("quirelmodel"));
        EXPECT_FALSE(asked.savePanel.checkBoxTitle.isEmpty());
        // The box is proposed unticked whatever the case answers: c.keepRows is the person's
        // answer, checked in the map below.
        EXPECT_FALSE(asked.savePanel.checkBoxState);
        EXPECT_EQ(code, c.code) << c.answer;
        if (c.code == 0) {
            EXPECT_TRUE(info.isEmpty());
            continue;
        }
        EXPECT_EQ(info.value(QStringLiteral("QVFilePath")).toString(),
                  QDir(personal).filePath(QString::fromUtf8(c.path)))
            << c.answer;
        // The box travels in the map as the number 1 or 0.
        EXPECT_EQ(info.value(QStringLiteral("QVSaveData")).toInt(), c.keepRows ? 1 : 0) << c.answer;
    }
}

// Saves a template after 0, 1 and 2 clicks on the header of the task list. The order must come
// back in three places: the new list's preferences, its task outline and the source lists.
TEST_F(TemplatesTest, TheTaskListOrderSurvivesATemplateRoundTrip)
{
    // A header click goes ascending, descending, then the list's own order.
    for (const int clicks : {0, 1, 2}) {
        OpenedWindow window(4);
        QVOutlineView *tasks = window.doc().sourceLists().taskList();
        ASSERT_TRUE(tasks);
        EXPECT_EQ(tasks->sortOrder(), -1);
        for (int k = 0; k < clicks; ++k)
            tasks->changeSortColumn(0);
        const int order = tasks->sortOrder();
        // The order goes from -1 in a new window to 1 after one click and 0 after two, so the
        // three passes save three different values.
        EXPECT_EQ(order, clicks == 0 ? -1 : clicks == 1 ? 1 : 0);
        // The files of the three passes stay in the same folder, so each has its own name: "Ordre
        // 0", "Ordre 1", "Ordre 2".
        const QString name = QStringLiteral("Ordre %1").arg(clicks);
        saveAsTemplate(window, name, false);

        QVScriptedSheetPresenter presenter;
        std::unique_ptr<QVDocument> made = chooseTemplate(presenter, name);
        // 99 is the default when the preference is missing. It is none of the three orders, so a
        // value that was not saved cannot pass for one that was.
        EXPECT_EQ(made->listDocument().list().intPreferencesForKeyInDefaultValue(
                      QString(QVList::kOutlineViewSortOrderTaskKey), 99),
                  order)
            << clicks;
        EXPECT_EQ(made->sourceLists().taskList()->sortOrder(), order) << clicks;
        EXPECT_EQ(made->sourceLists().tasksSortOrder(), order) << clicks;
    }
}

TEST_F(TemplatesTest, TheNewFolderSheetShowsOverTheRealSaveSheet)
{
    // The window's presenter shows one sheet at a time: the new-folder
    // sheet must not wait for the save sheet it belongs to.
    QWidget window;
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The presenter of a real window in place of the scripted one, because the question is whether
    // two real sheets can show together.
    QVWindowSheetPresenter presenter(&window);
    std::optional<int> ended;
    QVModelSaveInfo info;
    info.modelName = QStringLiteral("Ventes");
    QVModelSaveWindow *sheet = QVModelSaveWindow::showModelSaveWindow(
        &window, presenter, info, [&](int code, const QVModelSaveInfo &) { ended = code; });
    ASSERT_EQ(presenter.shownDialog(), sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // "Nouveau..." is the pop-up's last item.
    QComboBox *folders = sheet->folderPopUpButton();
    // Setting the index by program does not emit activated(), the signal a person's choice sends,
    // so it is emitted by hand.
    folders->setCurrentIndex(folders->count() - 1);
    emit folders->activated(folders->count() - 1);
    QDialog *panel = sheet->folderWindow();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 2000));
    EXPECT_TRUE(sheet->isVisible());
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("folderName"));
    ASSERT_TRUE(name);
    // Selects whatever name is proposed, so that the typed one replaces it and does not follow it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bureau"));
    auto *create = panel->findChild<QPushButton *>(QStringLiteral("folderCreate"));
    ASSERT_TRUE(create);
    ASSERT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 2000));
    // The new folder is made and chosen in the save sheet, which is still open behind it and has
    // not reported an end.
    EXPECT_EQ(sheet->chosenFamily(), QStringLiteral("Bureau"));
    EXPECT_TRUE(QDir(personal).exists(QStringLiteral("Bureau")));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(ended);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The callback comes once the save sheet itself closes, with code 1 for a save; the end of the
    // folder sheet did not call it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 2000));
    EXPECT_EQ(*ended, 1);
}

// Pictures of the two sheets for a developer to look at; the checks are that each one shows and
// that its picture is written.
TEST_F(TemplatesTest, GalleryOfTheTemplateSheets)
{
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QDir().mkpath(folder);
    OpenedWindow window(3);
    QVModelSaveInfo info;
    info.comment =
        QVLabelTextLayout::plainText(QStringLiteral("Les ventes du mois, par région et par ville."));
    QVModelCommentWindow *comment =
        QVModelCommentWindow::showModelCommentWindow(window.doc().window(), window.presenter, info, {});
    // The password part is opened and filled, so that the picture has its field in use.
    comment->passwordButton()->click();
    comment->passwordTextField()->setText(QStringLiteral("secret"));
    comment->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(comment));
    EXPECT_TRUE(comment->grab().save(folder + QStringLiteral("/template-comment.png")));
    info.modelName = QStringLiteral("Ventes");
    info.dataSavable = true;
    QVModelSaveWindow *save =
        QVModelSaveWindow::showModelSaveWindow(window.doc().window(), window.presenter, info, {});
    save->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(save));
    EXPECT_TRUE(save->grab().save(folder + QStringLiteral("/template-save.png")));
}

// The chooser of a German, English or Spanish run offers the built-in
// templates of that language (the French ones in a French run), with their
// comments, and a document made from the address book has its columns in
// that language: the built-in address label's fields are among them.
TEST_F(TemplatesTest, TheChooserOffersTheBuiltInTemplatesOfTheRunningLanguage)
{
    for (const char *each : QVTemplatesSource::kLanguages) {
        const QString language = QString::fromLatin1(each);
        SCOPED_TRACE(each);
        QVBundle::mainBundle().setLanguageFolder(language);
        // Replaces the fixture's temporary folder, since this test is about the program's own
        // templates. The labels are loaded after the language is set, because the address label's
        // fields must match the columns of that language.
        QVBuiltInModels::sharedManager().setFolderPath(QString());
        QVBuiltInLabels::sharedManager().load();
        QStringList expected;
        // Read with the typographic apostrophe of the program's texts,
        // whatever the file's name writes.
        for (const QVTemplatesSource::Kind kind : QVTemplatesSource::kKinds)
            expected << QVTemplatesSource::templateOf(kind, language).name.replace(u'\'', u'\u2019');
        const QVTemplatesSource::Template book =
            QVTemplatesSource::templateOf(QVTemplatesSource::Kind::AddressBook, language);
        QVScriptedSheetPresenter presenter;
        std::unique_ptr<QVDocument> made = newDocument(presenter);
        QStringList offered;
        QString comment;
        presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
            auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
            chooser.familyOutlineView()->selectItem(
                chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::BuiltInRoot));
            QStandardItemModel &rows = chooser.modelOutlineView()->outlineModel();
            // The texts are gathered as the outline shows them, without the suffix; they are
            // compared after the sheet has closed.
            for (int r = 0; r < rows.rowCount(); ++r)
                offered << rows.item(r)->text();
            chooser.modelOutlineView()->selectItem(chooser.modelOutlineView()->itemWithName(book.name));
            // As written: the no-break spaces of the French guillemets too.
            comment = chooser.commentTextView()->document()->toRawText();
            chooser.select();
            return int(QDialog::Accepted);
        });
        QVDocumentModel::qvNewDocumentFromModel(*made);
        presenter.deliverAnswers();
        // The outline sorts by name and the source lists its kinds in its own order, so both are
        // sorted before they are compared.
        offered.sort();
        expected.sort();
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(comment, book.comment);
        const QVList &chosen = made->listDocument().list();
        QStringList titles, wanted;
        // Visible columns alone, in order: the titles must be those of the source, one for one.
        for (quint32 c = 0; c < chosen.numberOfVisibleColumns(); ++c)
            titles << chosen.titleOfColumnAtIndex(c);
        for (const QVTemplatesSource::Column &column : book.columns)
            wanted << column.title;
        EXPECT_EQ(titles, wanted);
        // The address label's fields name the address book's columns.
        ASSERT_TRUE(chosen.currentLabel());
        const QVLabelText::ColumnFields fields = QVLabelText::columnFieldsOf(*chosen.currentLabel(), chosen);
        for (const QString &field : fields.titles)
            EXPECT_TRUE(wanted.contains(field)) << field.toStdString();
        // The loop above would pass with no fields at all; the count makes sure that the label
        // really names five.
        EXPECT_EQ(fields.titles.size(), 5);
    }
    QVBuiltInLabels::sharedManager().load();
}

// The bundle's templates are what the generator makes of its source.
TEST(TemplateRegistries, TheBundleTemplatesAreWhatTheGeneratorMakes)
{
    QVBuiltInModels &registry = QVBuiltInModels::sharedManager();
    registry.setFolderPath(QString());
    // Goes over folders and not languages, because the American set is a folder of its own;
    // languageOf() gives the language its folder runs in.
    for (const char *each : QVTemplatesSource::kFolders) {
        const QString language = QString::fromLatin1(each);
        SCOPED_TRACE(each);
        // The United States' set in the United States.
        std::optional<RegionalPaper> region;
        // The region holds for this pass alone: the optional is destroyed at its end, before the
        // next folder is read.
        if (QVTemplatesSource::isAmerican(language))
            region.emplace("en_US");
        QVBundle::mainBundle().setLanguageFolder(QVTemplatesSource::languageOf(language));
        ASSERT_FALSE(registry.load());
        // Together with the search by name below, this shows that each kind is there and that no
        // other template is.
        EXPECT_EQ(registry.models().size(), 3);
        for (const QVTemplatesSource::Kind kind : QVTemplatesSource::kKinds) {
            const QVTemplatesSource::Template source = QVTemplatesSource::templateOf(kind, language);
            QVModelPtr found;
            // The registry's names have the suffix and the source's do not, so it is added before
            // comparing.
            for (const QVModelPtr &model : registry.models())
                if (model->modelName() == source.name + QStringLiteral(".quirelmodel"))
                    found = model;
            ASSERT_TRUE(found) << source.name.toStdString();
            // The file as it is.
            const std::shared_ptr<QVList> bundled =
                QVDocumentFiles::readTemplate(found->fullPath().value_or(QString()));
            ASSERT_TRUE(bundled);
            const std::shared_ptr<QVList> made = QVTemplatesSource::makeTemplate(kind, language);
            // ASSERT, so that the loop below does not ask the bundled list for a column it does
            // not have.
            ASSERT_EQ(bundled->numberOfVisibleColumns(), made->numberOfVisibleColumns());
            for (quint32 c = 0; c < made->numberOfVisibleColumns(); ++c) {
                EXPECT_EQ(bundled->titleOfColumnAtIndex(c), made->titleOfColumnAtIndex(c));
                EXPECT_EQ(bundled->typeOfColumnAtIndex(c), made->typeOfColumnAtIndex(c));
            }
            // The program's templates bring columns and designs and no rows of their own.
            EXPECT_EQ(bundled->numberOfRecordedRows(), 0u);
            ASSERT_TRUE(bundled->modelComment());
            EXPECT_EQ(bundled->modelComment()->string, source.comment);
            EXPECT_EQ(bundled->currentPattern()->patternName(), made->currentPattern()->patternName());
            ASSERT_TRUE(bundled->currentLabel());
            EXPECT_EQ(bundled->currentLabel()->labelName(), QStringLiteral("Adresse"));
            EXPECT_EQ(QVLabelText::columnFieldsOf(*bundled->currentLabel(), *bundled).titles,
                      QVLabelText::columnFieldsOf(*made->currentLabel(), *made).titles);
            // On the same paper.
            EXPECT_EQ(QVFormats::pageSize(bundled->currentLabel()->labelFormat().value_or(QVariantMap())),
                      QVFormats::pageSize(made->currentLabel()->labelFormat().value_or(QVariantMap())));
            EXPECT_EQ(bundled->currentSheet()->sheetPrintInfo().paperName(),
                      made->currentSheet()->sheetPrintInfo().paperName());
            ASSERT_TRUE(bundled->currentSheet());
            EXPECT_EQ(bundled->currentSheet()->sheetName(), QStringLiteral("Liste simple"));
            // Both stand for the built-in designs, in every language.
            EXPECT_EQ(bundled->currentLabel()->origin(), quint32(QVDesign::BuiltInOrigin));
            EXPECT_EQ(bundled->currentSheet()->origin(), quint32(QVDesign::BuiltInOrigin));
            ASSERT_TRUE(bundled->currentStyle());
            EXPECT_EQ(bundled->currentStyle()->styleName(), QStringLiteral("Ardoise"));
            EXPECT_EQ(bundled->currentTask()->taskID(), made->currentTask()->taskID());
        }
    }
    // The language is set back before the registry is loaded, so that it holds the templates of
    // the default language again for later tests.
    QVBundle::mainBundle().setLanguageFolder(QString());
    registry.load();
}

} // namespace
