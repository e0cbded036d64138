// The document window without the program around it: what it shows, typed
// values, undo, the title, and the save, close and revert flows answered by
// script.
#include "DocumentFixture.h"

#include "controls/QVSplitView.h"
#include "document/QVDocumentFiles.h"
#include "formula/QVRelation.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormula.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVDocumentSheet.h"
#include "support/RunningLanguage.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableColumn.h"
#include "table/QVTablePair.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace DocumentTest;

namespace {

struct Opened
{
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<QVDocument> document;
    QVScriptedSheetPresenter presenter;

    // A saved fixture opened from its file, or an untitled document of it.
    explicit Opened(bool saved = true, quint32 rows = 60)
    {
        path = folder.filePath(QStringLiteral("Clients.quirel"));
        EXPECT_TRUE(writeFixture(path, rows));
        std::shared_ptr<QVList> list = QVDocumentFiles::readFile(path).list;
        EXPECT_TRUE(list);
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(std::move(list));
        opening.document->updateTableView(true);
        if (saved)
            opening.filePath = path;
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->mainWindow().resize(1000, 600);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    }
    QVDocument &doc() { return *document; }
    // Lets the undo manager close the step of the last command.
    static void settle() { QCoreApplication::processEvents(); }
    void changeAmount(double value)
    {
        ASSERT_TRUE(type(doc(), GridTest::Amount, firstDataRow(doc()), value));
        settle();
    }
};

} // namespace

TEST(Document, ShowsTheRowsOfItsListInThePairOfTables)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    const QVList &list = doc.listDocument().list();
    // Every displayed row and the total row, the name in the locked table.
    EXPECT_EQ(doc.tableView().numberOfRows(), qint32(list.numberOfDisplayedRows()) + 1);
    EXPECT_EQ(doc.tableViewLocked().numberOfColumns(), 1);
    EXPECT_EQ(doc.tableView().numberOfColumns(), 9);
    EXPECT_GT(doc.tableViewLocked().width(), 0);
    EXPECT_GT(doc.tableView().width(), 600);
    EXPECT_FALSE(doc.tableView().lineCountLabel()->text().isEmpty());
    // A list that stores no display mode shows the source pane; the docked
    // editor's place stays closed while no editor is docked.
    EXPECT_FALSE(doc.splitViewVertical().qvIsCollapsedSubView(0));
    EXPECT_EQ(doc.splitViewVertical().widget(0)->width(), QVDocument::kSourcePaneWidth);
    EXPECT_TRUE(doc.splitViewHorizontal().qvIsCollapsedSubView(1));
    // The main table reaches the window's right edge, its scroll bar shown.
    const QPoint right = doc.tableView().mapTo(&doc.mainWindow(), QPoint(doc.tableView().width(), 0));
    EXPECT_EQ(right.x(), doc.mainWindow().width());
    EXPECT_TRUE(doc.tableView().verticalScrollBar()->isVisible());
    EXPECT_EQ(doc.qvDisplayMode(), QVDocument::kDefaultDisplayMode);
    EXPECT_EQ(doc.mainWindow().windowTitle(),
              qvFormat(QVLocalized::text("%@ [%@]"),
                       {QStringLiteral("Clients"), QVLocalized::text("Display_Type_List")}) +
                  QStringLiteral("[*]"));
}

// A formula column in error shows "Erreur" in every data row, and in the
// subtotal rows when it has a total; its total row still shows the total;
// a column in error without a total shows nothing in the subtotal rows.
TEST(Document, AFormulaInErrorShowsErreurWhereItsValuesWouldShow)
{
    Opened opened(true, 24);
    QVDocument &doc = opened.doc();
    QVListDocument &core = doc.listDocument();
    for (const int column : {GridTest::Amount, GridTest::Date}) {
        const quint32 location = doc.tables().location(doc.tableView(), column);
        auto broken = std::make_shared<QVRelation>();
        broken->setFormule(QStringLiteral("1 +"));
        core.commitUseColumnRelation(location, broken);
        ASSERT_EQ(core.list().columnAtIndex(location)->relationType(), QVColumnFormula::kCompileError);
    }
    Opened::settle();
    const QString error = QVLocalized::text("Erreur");
    ASSERT_FALSE(error.isEmpty());
    const QVIntegerArray &rows = core.list().currentRows();
    int subtotals = 0;
    for (quint32 r = 0; r < rows.numberOfItems(); ++r) {
        const bool data = rows.intAtLocation(r) >= 0;
        subtotals += data ? 0 : 1;
        EXPECT_EQ(shown(doc, GridTest::Amount, int(r)).toString(), error) << r;
        EXPECT_EQ(shown(doc, GridTest::Date, int(r)).toString(), data ? error : QString()) << r;
    }
    EXPECT_GT(subtotals, 0);
    // The total row answers the column's total, whatever the formula.
    const int last = doc.tableView().numberOfRows() - 1;
    const QVariant sum = shown(doc, GridTest::Amount, last);
    EXPECT_NE(sum.toString(), error);
    const QVTableColumn *amount = doc.tableView().tableColumnAt(GridTest::Amount);
    EXPECT_EQ(sum, core.list().totalForIdentifier(*amount->identifier()));
}

// The window and the content beside the source pane are never narrower
// than the running language's texts need: 780 and 663 points in French,
// 790 and 670 in Spanish, 800 and 683 in German; 550 points high.
TEST(Document, TheNarrowestWindowFollowsTheRunningLanguage)
{
    const struct
    {
        const char *folder;
        int window, content;
    } cases[] = {{"French", 780, 663}, {"Spanish", 790, 670}, {"German", 800, 683}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        RunningLanguage language(c.folder);
        Opened opened;
        QVDocument &doc = opened.doc();
        EXPECT_EQ(doc.mainWindow().minimumSize(), QSize(c.window, 550));
        EXPECT_EQ(doc.splitViewVertical().subviewSizeMin(1), c.content);
        doc.mainWindow().resize(600, 400);
        QCoreApplication::processEvents();
        EXPECT_GE(doc.mainWindow().width(), c.window);
    }
}

// What the window shows is no change of the document: the record sheets
// (Ctrl+Alt+2), the style editor (the toolbar's Edit) and a task clicked in
// the task list leave the title without its mark, and closing asks nothing;
// each stays a step that Undo takes back. A typed value still marks it,
// and undoing that value past the view's steps clears the mark again.
TEST(Document, ViewSwitchesAndTasksClickedLeaveTheDocumentUnchanged)
{
    QVDocumentSheet::installPages();
    const auto pages = qScopeGuard([] {
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    });
    Opened opened;
    QVDocument &doc = opened.doc();
    QVListDocument &core = doc.listDocument();
    // A stored task, saved with the file; its style unchanged, so that
    // leaving the list asks nothing about it.
    core.editableList().setCurrentStyleDirty(false);
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Montants"), 0x111));
    opened.settle();
    std::optional<bool> saved;
    doc.qvSaveDocument([&saved](bool ok) { saved = ok; });
    ASSERT_EQ(saved, std::optional<bool>(true));
    ASSERT_FALSE(doc.isDocumentEdited());
    const auto unchanged = [&doc](const char *after) {
        EXPECT_FALSE(doc.isDocumentEdited()) << after;
        EXPECT_FALSE(doc.mainWindow().isWindowModified()) << after;
    };

    // Tasks clicked in the task list: every row, then the stored task.
    QVOutlineView *tasks = doc.sourceLists().taskList();
    ASSERT_TRUE(tasks);
    const auto click = [&](const QVSourceListItem *row) {
        ASSERT_TRUE(row);
        QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {},
                          tasks->visualRect(tasks->indexOfItem(row)).center());
        opened.settle();
    };
    click(tasks->itemWithType(QVOutlineView_Item::Folder)->childAtIndex(0));
    ASSERT_EQ(core.list().currentTask()->taskName(), QVListDocument::allRowsTaskName());
    unchanged("every row clicked");
    click(tasks->itemOfTaskName(QStringLiteral("Montants")));
    ASSERT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Montants"));
    unchanged("a task clicked");

    // The record sheets, by their key; the style editor, by the toolbar.
    doc.mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&doc.mainWindow()));
    QTest::keyClick(doc.mainWindow().windowHandle(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    opened.settle();
    ASSERT_EQ(doc.qvDisplayType(), 5u);
    unchanged("the record sheets");
    QTest::keyClick(doc.mainWindow().windowHandle(), Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    opened.settle();
    QAction *edit = doc.commands().toolbarItem(QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    edit->trigger();
    opened.settle();
    ASSERT_EQ(doc.qvDisplayType(), 2u);
    unchanged("the style editor");
    std::optional<bool> closed;
    doc.canCloseDocument([&closed](bool ok) { closed = ok; });
    EXPECT_EQ(closed, std::optional<bool>(true));
    EXPECT_TRUE(opened.presenter.requests().isEmpty());

    // Each is undone as it was done: the list again, then the task before.
    ASSERT_TRUE(doc.undoAction()->isEnabled());
    doc.undoAction()->trigger();
    EXPECT_EQ(doc.qvDisplayType(), 1u);
    unchanged("the style editor undone");
    doc.redoAction()->trigger();
    EXPECT_EQ(doc.qvDisplayType(), 2u);
    doc.undoAction()->trigger();
    EXPECT_EQ(doc.qvDisplayType(), 1u);
    doc.undoAction()->trigger();
    EXPECT_EQ(doc.qvDisplayType(), 5u);
    doc.undoAction()->trigger();
    EXPECT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Montants"));
    doc.undoAction()->trigger();
    EXPECT_EQ(core.list().currentTask()->taskName(), QVListDocument::allRowsTaskName());
    doc.undoAction()->trigger();
    EXPECT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Montants"));
    unchanged("the tasks undone");

    // A typed value marks the document; a view's step after it keeps the
    // mark, and undoing both clears it.
    opened.changeAmount(4321);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_TRUE(doc.mainWindow().isWindowModified());
    edit->trigger();
    opened.settle();
    ASSERT_EQ(doc.qvDisplayType(), 2u);
    EXPECT_TRUE(doc.mainWindow().isWindowModified());
    doc.undoAction()->trigger();
    EXPECT_NE(doc.qvDisplayType(), 2u);
    EXPECT_TRUE(doc.mainWindow().isWindowModified());
    doc.undoAction()->trigger();
    unchanged("the value undone");
}

TEST(Document, TypedValueIsCommittedRepaintedAndUndone)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    const int row = firstDataRow(doc);
    const QVariant before = shown(doc, GridTest::Amount, row);
    const int totalRow = doc.tableView().numberOfRows() - 1;
    const QVariant totalBefore = shown(doc, GridTest::Amount, totalRow);

    opened.changeAmount(before.toDouble() + 1000);
    EXPECT_DOUBLE_EQ(shown(doc, GridTest::Amount, row).toDouble(), before.toDouble() + 1000);
    EXPECT_DOUBLE_EQ(shown(doc, GridTest::Amount, totalRow).toDouble(), totalBefore.toDouble() + 1000);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_TRUE(doc.mainWindow().isWindowModified());
    ASSERT_TRUE(doc.undoAction()->isEnabled());
    EXPECT_TRUE(doc.undoAction()->text().contains(QVLocalized::text("changement de valeur")))
        << doc.undoAction()->text().toStdString();

    doc.undoAction()->trigger();
    EXPECT_EQ(shown(doc, GridTest::Amount, row), before);
    EXPECT_EQ(shown(doc, GridTest::Amount, totalRow), totalBefore);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_FALSE(doc.mainWindow().isWindowModified());
    EXPECT_FALSE(doc.undoAction()->isEnabled());
    EXPECT_TRUE(doc.redoAction()->isEnabled());
    doc.redoAction()->trigger();
    EXPECT_DOUBLE_EQ(shown(doc, GridTest::Amount, row).toDouble(), before.toDouble() + 1000);
}

TEST(Document, CellsThatAreComputedAreNotTypedIn)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    const int totalRow = doc.tableView().numberOfRows() - 1;
    int breakRow = -1;
    const QVIntegerArray &rows = doc.listDocument().list().currentRows();
    for (quint32 r = 0; r < rows.numberOfItems() && breakRow < 0; ++r)
        if (rows.intAtLocation(r) < 0)
            breakRow = int(r);
    ASSERT_GE(breakRow, 0);
    for (int row : {totalRow, breakRow})
        EXPECT_FALSE(type(doc, GridTest::Amount, row, 5.0)) << row;
    // The same value again records nothing.
    const int row = firstDataRow(doc);
    EXPECT_FALSE(type(doc, GridTest::Amount, row, shown(doc, GridTest::Amount, row)));
    EXPECT_FALSE(doc.listDocument().undoManager().canUndo());
}

// A quick search saved with the list is in the toolbar's field when the
// document opens, and the rows show only what it finds, line by line.
TEST(Document, AQuickSearchSavedWithTheListIsShownAndInForceWhenItOpens)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 60});
    const quint32 all = made->list().numberOfRecordedRows();
    made->editableList().setQuickSearchFilterString(QStringLiteral("Dijon"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(made->list(), &file));
    }
    // As the program opens a file.
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path));
    opening.filePath = path;
    QVDocument doc(std::move(opening));
    QVScriptedSheetPresenter presenter;
    doc.setSheetPresenter(&presenter);
    doc.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doc.mainWindow()));

    QVQuickSearch &search = *doc.commands().quickSearch();
    EXPECT_EQ(search.field().text(), QStringLiteral("Dijon"));
    EXPECT_EQ(search.filterString(), QStringLiteral("Dijon"));
    EXPECT_FALSE(search.searchesCells());
    EXPECT_EQ(doc.listDocument().rowOptions().quickSearchText, QStringLiteral("Dijon"));
    const QVList &list = doc.listDocument().list();
    const QVIntegerArray &rows = list.currentRows();
    quint32 found = 0;
    for (quint32 r = 0; r < rows.numberOfItems(); ++r) {
        if (rows.intAtLocation(r) < 0)
            continue;
        ++found;
        EXPECT_EQ(shown(doc, GridTest::Town, int(r)).toString(), QStringLiteral("Dijon")) << r;
    }
    EXPECT_GT(found, 0u);
    EXPECT_LT(found, all);
    EXPECT_EQ(doc.tableView().numberOfRows(), qint32(rows.numberOfItems()) + 1);
    EXPECT_FALSE(doc.isDocumentEdited());
    // Emptying the field shows every row again.
    search.setQuickSearchField(QString());
    EXPECT_EQ(list.currentRows().numberOfPositiveValues(), all);
}

namespace {

// A file opened as the program opens one, in a shown window.
std::unique_ptr<QVDocument> openAsTheProgramDoes(const QString &path, QVScriptedSheetPresenter &presenter)
{
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path));
    opening.filePath = path;
    auto doc = std::make_unique<QVDocument>(std::move(opening));
    doc->setSheetPresenter(&presenter);
    doc->mainWindow().resize(1000, 600);
    doc->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&doc->mainWindow()));
    return doc;
}

// The stored rows the list shows, in their order.
std::vector<qint32> dataRowsShown(const QVList &list)
{
    std::vector<qint32> rows;
    const QVIntegerArray &shown = list.currentRows();
    for (quint32 p = 0; p < shown.numberOfItems(); ++p)
        if (shown.intAtLocation(p) >= 0)
            rows.push_back(shown.intAtLocation(p));
    return rows;
}

} // namespace

struct SavedSearchCase
{
    const char *name;
    bool cells;   // the mode chosen in the field's menu
    bool add;     // a row added afterwards: the rows stay as they were left
    bool cleared; // opened with a search saved with it, the field emptied before saving
};

// A quick search typed into the toolbar's field and saved with the list
// comes back as it was left: the field shows it, in its mode, and the rows
// are those it showed, a row added among them included.
class SavedQuickSearch : public testing::TestWithParam<SavedSearchCase>
{
};

TEST_P(SavedQuickSearch, ReopensAsThePersonLeftIt)
{
    const SavedSearchCase &c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    {
        std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 60});
        if (c.cleared)
            made->editableList().setQuickSearchFilterString(QStringLiteral("Dijon"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(made->list(), &file));
    }
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> doc = openAsTheProgramDoes(path, presenter);
    const quint32 all = doc->listDocument().list().numberOfRecordedRows();
    QVQuickSearch &search = *doc->commands().quickSearch();
    if (!c.cleared) {
        search.setSearchesCells(c.cells);
        search.field().setFocus();
        QTest::keyClicks(&search.field(), QStringLiteral("Dijon"));
        QTest::keyClick(&search.field(), Qt::Key_Return);
    }
    ASSERT_EQ(search.filterString(), QStringLiteral("Dijon"));
    ASSERT_LT(dataRowsShown(doc->listDocument().list()).size(), all);
    if (c.add) {
        ASSERT_TRUE(doc->listDocument().commitAddRows(1, 1, QVListDocument::RowSelection::FirstEditableCell));
        QCoreApplication::processEvents();
        ASSERT_TRUE(doc->listDocument().list().isListDirty());
    }
    if (c.cleared) {
        search.field().clear();
        QCoreApplication::processEvents();
        ASSERT_TRUE(search.filterString().isEmpty());
    }
    const std::vector<qint32> left = dataRowsShown(doc->listDocument().list());
    bool saved = false;
    doc->qvSaveDocument([&](bool ok) { saved = ok; });
    ASSERT_TRUE(saved);
    doc.reset();

    doc = openAsTheProgramDoes(path, presenter);
    QVQuickSearch &again = *doc->commands().quickSearch();
    const QString text = c.cleared ? QString() : QStringLiteral("Dijon");
    EXPECT_EQ(again.field().text(), text);
    EXPECT_EQ(again.filterString(), text);
    EXPECT_EQ(doc->listDocument().rowOptions().quickSearchText, text);
    if (!c.cleared) {
        EXPECT_EQ(again.searchesCells(), c.cells);
    }
    EXPECT_EQ(dataRowsShown(doc->listDocument().list()), left);
    EXPECT_FALSE(doc->isDocumentEdited());
    // Emptying the field shows every row.
    again.setQuickSearchField(QString());
    EXPECT_EQ(dataRowsShown(doc->listDocument().list()).size(), all + (c.add ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Document, SavedQuickSearch,
                         testing::Values(SavedSearchCase{"lines", false, false, false},
                                         SavedSearchCase{"cells", true, false, false},
                                         SavedSearchCase{"added", false, true, false},
                                         SavedSearchCase{"cleared", false, false, true}),
                         [](const testing::TestParamInfo<SavedSearchCase> &info) {
                             return std::string(info.param.name);
                         });

// A list whose rows were saved without the quick search it stores (changed
// since it was saved, so that its rows are kept) opens with the search in
// force all the same: the rows it hides are not shown beside the field.
TEST(Document, AStoredQuickSearchIsInForceOverRowsSavedWithoutIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 60});
    const quint32 all = made->list().numberOfRecordedRows();
    ASSERT_EQ(dataRowsShown(made->list()).size(), all);
    made->editableList().setQuickSearchFilterString(QStringLiteral("Dijon"));
    made->editableList().setListDirty(true);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(made->list(), &file));
    }
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> doc = openAsTheProgramDoes(path, presenter);
    EXPECT_EQ(doc->commands().quickSearch()->field().text(), QStringLiteral("Dijon"));
    const std::vector<qint32> rows = dataRowsShown(doc->listDocument().list());
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), all);
    for (int r = 0; r < doc->tableView().numberOfRows() - 1; ++r) {
        if (doc->listDocument().list().currentRows().intAtLocation(quint32(r)) >= 0) {
            EXPECT_EQ(shown(*doc, GridTest::Town, r).toString(), QStringLiteral("Dijon")) << r;
        }
    }
}

TEST(Document, SaveWritesTheListAndClearsTheMark)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    opened.changeAmount(4321);
    bool saved = false;
    doc.qvSaveDocument([&](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_FALSE(doc.mainWindow().isWindowModified());
    std::shared_ptr<QVList> reread = QVDocumentFiles::readFile(opened.path).list;
    ASSERT_TRUE(reread);
    EXPECT_EQ(archiveOf(*reread), archiveOf(doc.listDocument().list()));
}

TEST(Document, FailedSaveKeepsTheDocumentChangedAndSaysWhy)
{
    Opened opened(false);
    QVDocument &doc = opened.doc();
    opened.changeAmount(77);
    opened.presenter.answerSavePanel(opened.folder.filePath(QStringLiteral("missing/folder/Clients")));
    opened.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    std::optional<bool> saved;
    doc.qvSaveDocumentAs([&](bool ok) { saved = ok; });
    opened.presenter.deliverAnswers();
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(*saved);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_TRUE(doc.filePath().isEmpty());
    ASSERT_EQ(opened.presenter.requests().size(), 2);
    const auto &alert = opened.presenter.requests().at(1).alert;
    EXPECT_TRUE(alert.messageText.contains(QStringLiteral("Clients.quirel")));
    EXPECT_FALSE(alert.informativeText.isEmpty());
}

struct CloseCase
{
    const char *name;
    int answer;           // to the question
    bool untitled;        // then a save panel is answered too
    bool closed;          // the window closed
    bool fileHasTheValue; // the saved file holds the typed value
};

class DocumentClose : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(DocumentClose, AsksAndDoesWhatWasAnswered)
{
    const CloseCase &c = GetParam();
    Opened opened(!c.untitled);
    QVDocument &doc = opened.doc();
    opened.changeAmount(9999);
    const QString target =
        c.untitled ? opened.folder.filePath(QStringLiteral("Nouveau.quirel")) : opened.path;
    const QByteArray before = QFile::exists(target) ? [&] {
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }()
                                                    : QByteArray();
    opened.presenter.answerAlert(QString(), c.answer);
    if (c.untitled)
        opened.presenter.answerSavePanel(target.chopped(7)); // the extension is added
    std::optional<bool> closed;
    doc.canCloseDocument([&](bool ok) { closed = ok; });
    opened.presenter.deliverAnswers();
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(*closed, c.closed);
    EXPECT_EQ(doc.mainWindow().isVisible(), !c.closed);
    EXPECT_EQ(opened.presenter.requests().first().alert.buttons.size(), 3);
    if (c.fileHasTheValue) {
        std::shared_ptr<QVList> reread = QVDocumentFiles::readFile(target).list;
        ASSERT_TRUE(reread);
        EXPECT_EQ(archiveOf(*reread), archiveOf(doc.listDocument().list()));
    } else {
        QFile file(target);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DocumentClose,
    ::testing::Values(CloseCase{"Save", QVAlert::DefaultReturn, false, true, true},
                      CloseCase{"SaveUntitled", QVAlert::DefaultReturn, true, true, true},
                      CloseCase{"DontSave", QVAlert::AlternateReturn, false, true, false},
                      CloseCase{"Cancel", QVAlert::OtherReturn, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Document, UnchangedDocumentClosesWithoutAsking)
{
    Opened opened;
    std::optional<bool> closed;
    opened.doc().canCloseDocument([&](bool ok) { closed = ok; });
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(*closed);
    EXPECT_TRUE(opened.presenter.requests().isEmpty());
}

TEST(Document, EditThatRefusesToEndKeepsTheWindowOpen)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    opened.changeAmount(5);
    doc.setEditingHooks([] { return false; }, [] {});
    std::optional<bool> closed, saved;
    doc.canCloseDocument([&](bool ok) { closed = ok; });
    doc.qvSaveDocument([&](bool ok) { saved = ok; });
    EXPECT_EQ(closed, std::optional<bool>(false));
    EXPECT_EQ(saved, std::optional<bool>(false));
    EXPECT_TRUE(doc.mainWindow().isVisible());
    EXPECT_TRUE(doc.isDocumentEdited());
}

TEST(Document, RevertReadsTheFileAgainAfterCancellingARefusedEdit)
{
    for (int answer : {QVAlert::AlternateReturn, QVAlert::DefaultReturn}) {
        Opened opened;
        QVDocument &doc = opened.doc();
        const int row = firstDataRow(doc);
        const QVariant before = shown(doc, GridTest::Amount, row);
        opened.changeAmount(123456);
        // An editor holding a value its column refuses: revert cancels it.
        bool cancelled = false;
        doc.setEditingHooks([] { return false; }, [&] { cancelled = true; });
        opened.presenter.answerAlert(QString(), answer);
        std::optional<bool> reverted;
        doc.revertDocumentToSaved([&](bool ok) { reverted = ok; });
        opened.presenter.deliverAnswers();
        EXPECT_TRUE(cancelled);
        ASSERT_TRUE(reverted.has_value());
        EXPECT_EQ(*reverted, answer == QVAlert::DefaultReturn);
        EXPECT_EQ(doc.isDocumentEdited(), answer != QVAlert::DefaultReturn);
        if (answer == QVAlert::DefaultReturn) {
            EXPECT_EQ(shown(doc, GridTest::Amount, row), before);
            EXPECT_FALSE(doc.undoAction()->isEnabled());
        } else {
            EXPECT_DOUBLE_EQ(shown(doc, GridTest::Amount, row).toDouble(), 123456);
        }
    }
}

TEST(Document, AReadAgainListKeepsOneToolbarValidationPerChange)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    int validations = 0;
    QObject::connect(&doc.commands(), &QVDocumentCommands::toolbarValidated, [&] { ++validations; });
    // What one typed value costs the toolbar before the file is read again.
    opened.changeAmount(11);
    const int perChange = validations;
    ASSERT_GT(perChange, 0);
    for (int revert = 0; revert < 3; ++revert) {
        opened.changeAmount(100 + revert);
        opened.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        std::optional<bool> reverted;
        doc.revertDocumentToSaved([&](bool ok) { reverted = ok; });
        opened.presenter.deliverAnswers();
        ASSERT_EQ(reverted, std::optional<bool>(true));
    }
    validations = 0;
    opened.changeAmount(12);
    EXPECT_EQ(validations, perChange);
}

TEST(Document, TitleDropsTheDisplayTypeWhileTheSavePanelIsUp)
{
    Opened opened(false);
    QVDocument &doc = opened.doc();
    const QString untitled = doc.displayName();
    EXPECT_TRUE(untitled.startsWith(QVLocalized::text("Sans titre")));
    doc.qvSaveDocumentAs();
    EXPECT_EQ(doc.mainWindow().windowTitle(), untitled + QStringLiteral("[*]"));
    opened.presenter.answerSavePanel(QString());
    opened.presenter.deliverAnswers();
    EXPECT_TRUE(doc.mainWindow().windowTitle().contains(QVLocalized::text("Display_Type_List")));
}

// The close question names the document plainly; the window's title keeps
// what the window shows ("Clients [Liste]*"), as the quit question finds it.
TEST(Document, TitleKeepsTheDisplayTypeWhileTheCloseQuestionIsUp)
{
    Opened opened;
    QVDocument &doc = opened.doc();
    opened.changeAmount(77);
    const QString before = doc.mainWindow().windowTitle();
    ASSERT_TRUE(before.contains(QVLocalized::text("Display_Type_List")));
    doc.performClose();
    ASSERT_EQ(opened.presenter.unansweredCount(), 1);
    const QVAlert &question = opened.presenter.requests().last().alert;
    EXPECT_TRUE(question.messageText.contains(doc.displayName()));
    EXPECT_FALSE(question.messageText.contains(QVLocalized::text("Display_Type_List")));
    EXPECT_EQ(doc.mainWindow().windowTitle(), before);
    opened.presenter.answerAlert(QString(), QVAlert::OtherReturn);
    opened.presenter.deliverAnswers();
    EXPECT_EQ(doc.mainWindow().windowTitle(), before);
    EXPECT_TRUE(doc.mainWindow().isVisible());
}
