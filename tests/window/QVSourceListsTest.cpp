// The task and styles source lists as widgets alone, over a headless
// document, with a recorder standing for the window: their rows, marks,
// sorts, renaming in place, context menu, keys and drops.
#include "../document/TaskStyleFixture.h"
#include "controls/QVSourceListModel.h"
#include "model/QVBuiltInStyles.h"
#include "values/gui/QVBeep.h"
#include "window/QVOutlineView.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVSourceListsOwner.h"
#include "window/QVStyles_OutlineView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace TaskStyleFixture;

namespace {

// Stands for the window: uses and renames through the document, records
// everything else.
struct Recorder : QVSourceListsOwner
{
    QVListDocument &document;
    // One entry for each recorded call, in the order received: a short word, then the arguments.
    // Tests compare whole sequences, so the order of calls counts as well as their presence.
    QStringList calls;
    // The answer endEditing gives. Set to false, it plays a grid that refuses to end its own edit.
    bool editingEnds = true;
    // The lists that count as this window's, filled by Lists once its widgets exist. A drag whose
    // source is not in here comes from elsewhere.
    std::vector<const QObject *> lists;

    explicit Recorder(QVListDocument &doc) : document(doc) {}
    QVListDocument &listDocument() override { return document; }
    bool endEditing() override
    {
        calls << QStringLiteral("endEditing");
        return editingEnds;
    }
    // Really changes the document, unlike most of the recorder: the commit comes back to the lists
    // through the document's changed signal, and that is what moves the mark to the new row.
    void useTaskFromSource(const QVTaskPtr &task) override
    {
        calls << QStringLiteral("use ") + task->taskName();
        document.commitUseTask(task);
    }
    void deleteCurrentTask() override { calls << QStringLiteral("delete"); }
    // The entry is written before the commit, while the task still has its old name, so renaming
    // "Grands" to "Hauts" reads "rename Grands Hauts".
    void renameTask(const QVTaskPtr &task, const QString &name) override
    {
        calls << QStringLiteral("rename %1 %2").arg(task->taskName(), name);
        document.commitRenameTask(task, name);
    }
    void showTaskEditor() override { calls << QStringLiteral("editor"); }
    void showListDisplayType() override { calls << QStringLiteral("list"); }
    void tasksSortOrderDidChange() override { calls << QStringLiteral("order"); }
    void quickSearchTimerStop() override { calls << QStringLiteral("timer"); }
    // Recorded without moving anything, so the tasks keep their order from one drop to the next
    // and the expected indexes stay the same.
    void moveTaskFolder(const QVTaskFolderPtr &node, quint32 index) override
    {
        calls << QStringLiteral("move %1 %2").arg(node->task()->taskName()).arg(index);
    }
    // An empty destination leaves a trailing space, as in "components Grands ". That is how tests
    // recognise a drop on the folder rather than on one task.
    void applyTaskNameComponent(const QString &source, const QString &destination) override
    {
        calls << QStringLiteral("components %1 %2").arg(source, destination);
    }
    // As with the components, an empty task name stands for the folder and leaves the entry ending
    // in a space.
    void applyStyle(const QVStylePtr &style, const QString &taskName) override
    {
        calls << QStringLiteral("style %1 %2").arg(style->styleName(), taskName);
    }
    void useStyleFromSource(const QVStylePtr &style) override
    {
        calls << QStringLiteral("use style ") + style->styleName();
        document.commitUseStyle(style);
    }
    // Compares addresses alone, so a second list built over the same owner is still foreign until
    // it is added to the vector.
    bool isSourceListOfWindow(const QObject *list) const override
    {
        return std::find(lists.begin(), lists.end(), list) != lists.end();
    }
    // Hands over the record and empties it in one step. Tests also call it without reading the
    // result, to drop what the preparation recorded.
    QStringList take() { return std::exchange(calls, {}); }
};

// Takes the place of the current beeper for its own lifetime. The destructor sets nullptr and not
// the former beeper, so two of these must not overlap: the first to go would unset the other.
class CountedBeeps : public QVBeeper
{
public:
    CountedBeeps() { QVBeeper::setCurrent(this); }
    ~CountedBeeps() override { QVBeeper::setCurrent(nullptr); }
    void beep() override { ++count; }
    int count = 0;
};

// The fixture's document with two more tasks, "2 cases" and "10 cases",
// its task list and styles list shown side by side.
struct Lists : TaskDocument
{
    // Declared before the window, so it is destroyed after it. The two lists are children of the
    // window and are built over this owner, which must therefore outlive them; the document, in
    // the base class, outlives all three.
    Recorder owner{doc};
    QWidget window;
    // Both lists belong to the window through Qt's parent and child ownership; these are plain
    // pointers and nothing here deletes them.
    QVOutlineView *tasks;
    QVStyles_OutlineView *styles;

    Lists()
    {
        EXPECT_TRUE(doc.commitSaveTask(QStringLiteral("10 cases"), QVTask::PresentationFlag));
        EXPECT_TRUE(doc.commitSaveTask(QStringLiteral("2 cases"), QVTask::SortFlag | QVTask::StyleFlag));
        // Puts every test at the same start: the no-task entry is current, and so marked and
        // selected, whatever saving the two tasks made current.
        doc.commitUseTask(doc.allRowsTask());
        forget();
        tasks = new QVOutlineView(owner, &window);
        styles = new QVStyles_OutlineView(owner, &window);
        // The widgets must exist before they can be registered. Without this, isSourceListOfWindow
        // would answer false for drags between the two lists.
        owner.lists = {tasks, styles};
        tasks->setGeometry(0, 0, 220, 400);
        styles->setGeometry(230, 0, 220, 400);
        window.resize(460, 400);
        tasks->load();
        styles->load();
        styles->updateSelection(true);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Plays the window's part in passing document changes on to the lists. A changed task
        // refreshes the task rows, and any other change just brings their marks and selection up
        // to date. Since a use made by the recorder ends up here, an item pointer taken before a
        // click may not survive it: look the row up again afterwards.
        QObject::connect(&doc, &QVListDocument::changed, [this](const QVDocumentChange &change) {
            if (change.kind == QVDocumentChange::Task)
                tasks->updateTasks();
            else
                tasks->updateTasksSelection(true);
            // Not an alternative to the test above: a style change goes through its else branch
            // first, then refreshes the styles list too.
            if (change.kind == QVDocumentChange::Style)
                styles->update(true);
        });
    }

    // The titles of the shown rows, the marked ones with a star.
    static QStringList rowsOf(QVSourceListView &view)
    {
        QStringList rows;
        // indexBelow follows the rows as displayed, entering expanded folders and skipping the
        // children of closed ones, and the invalid index after the last row ends the loop.
        for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index)) {
            const QVSourceListItem *item = view.itemAtIndex(index);
            // Folders are bold as well, so they are left out of the star: it then means the
            // current task or style and nothing else.
            rows << item->title().trimmed() +
                        (item->isTitleBold() && !item->isFolder() ? QStringLiteral("*") : QString());
        }
        return rows;
    }
    QVSourceListItem *taskRow(const QString &title) const
    {
        // The no-task entry is taken by its place, first under the folder, a place it keeps in all
        // three sort orders. Stored tasks are looked up by name.
        if (title == QVListDocument::allRowsTaskName())
            return tasks->itemWithType(QVOutlineView_Item::Folder)->childAtIndex(0);
        return tasks->itemOfTaskName(title);
    }
    QPoint centerOf(QVSourceListView &view, const QVSourceListItem *item) const
    {
        // The point is in viewport coordinates, which is why mouse and drag events are sent to the
        // viewport and not to the list itself.
        return view.visualRect(view.indexOfItem(item)).center();
    }
    void click(QVSourceListView &view, const QVSourceListItem *item)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centerOf(view, item));
        step();
    }
    QString selectedTitle(QVSourceListView &view) const
    {
        const QVSourceListItem *item = view.selectedItem();
        // An empty string means that no row is selected, which several tests expect.
        return item ? item->title().trimmed() : QString();
    }
};

} // namespace

TEST(TaskSourceList, ShowsTheFolderTheNoTaskEntryAndTheTasksWithTheCurrentOneMarked)
{
    Lists x;
    // Ascending by default: the no-task entry first, "2 cases" before "10 cases".
    EXPECT_EQ(
        text(Lists::rowsOf(*x.tasks)),
        text(QStringList{name("Tâches de la liste"), name("Toutes les lignes*"), QStringLiteral("2 cases"),
                         QStringLiteral("10 cases"), QStringLiteral("Grands"), QStringLiteral("Par texte")}));
    EXPECT_EQ(x.selectedTitle(*x.tasks), name("Toutes les lignes"));
    // Every element row has its icon, the folder none.
    const QVSourceListItem *folder = x.tasks->itemWithType(QVOutlineView_Item::Folder);
    EXPECT_TRUE(folder->image().isNull());
    for (const QVSourceListItemPtr &child : folder->children())
        EXPECT_FALSE(child->image().isNull()) << child->title().toStdString();
    // The row's font: bold for the marked row and the folder.
    QVSourceListModel &model = x.tasks->sourceModel();
    EXPECT_TRUE(model.data(x.tasks->indexOfItem(x.taskRow(QVListDocument::allRowsTaskName())), Qt::FontRole)
                    .value<QFont>()
                    .bold());
    EXPECT_FALSE(model.data(x.tasks->indexOfItem(x.taskRow(QStringLiteral("Grands"))), Qt::FontRole)
                     .value<QFont>()
                     .bold());
}

TEST(TaskSourceList, ClickingATaskUsesItAndMarksItsRow)
{
    // The whole round trip: the click asks the window to end editing, then to use the task; the
    // recorder commits it; the document's signal refreshes the list, which marks the new row and
    // unmarks the old one.
    Lists x;
    x.click(*x.tasks, x.taskRow(QStringLiteral("Par texte")));
    EXPECT_EQ(text(x.owner.take()),
              text(QStringList{QStringLiteral("endEditing"), QStringLiteral("use Par texte")}));
    EXPECT_EQ(x.list.currentTask()->taskName(), QStringLiteral("Par texte"));
    // The eight data rows in the order the task gives them. This shows that the task was applied
    // to the document and not merely marked in the list.
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{1, 4, 7, 0, 2, 5, 3, 6}));
    EXPECT_TRUE(x.taskRow(QStringLiteral("Par texte"))->isTitleBold());
    EXPECT_FALSE(x.taskRow(QVListDocument::allRowsTaskName())->isTitleBold());
    EXPECT_EQ(x.selectedTitle(*x.tasks), QStringLiteral("Par texte"));
    // The no-task entry stops the quick search's timer, then uses every row.
    x.click(*x.tasks, x.taskRow(QVListDocument::allRowsTaskName()));
    EXPECT_EQ(text(x.owner.take()), text(QStringList{QStringLiteral("endEditing"), QStringLiteral("timer"),
                                                     name("use Toutes les lignes")}));
    // The folder row shows the task editor.
    x.click(*x.tasks, x.tasks->itemWithType(QVOutlineView_Item::Folder));
    EXPECT_TRUE(x.owner.take().contains(QStringLiteral("editor")));
}

TEST(TaskSourceList, AClickTheGridRefusesKeepsTheSelection)
{
    Lists x;
    // From here the window refuses to end editing. The click must stop at that one question: no
    // task used, and the selection put back on the row of the current task.
    x.owner.editingEnds = false;
    x.click(*x.tasks, x.taskRow(QStringLiteral("Grands")));
    EXPECT_EQ(text(x.owner.take()), text(QStringList{QStringLiteral("endEditing")}));
    EXPECT_EQ(x.selectedTitle(*x.tasks), name("Toutes les lignes"));
    EXPECT_EQ(x.list.currentTask()->taskName(), name("Toutes les lignes"));
    // The keyboard asks too.
    x.tasks->setFocus();
    // Key_Down would otherwise go from the no-task entry to the row below it, "2 cases".
    QTest::keyClick(x.tasks, Qt::Key_Down);
    EXPECT_EQ(x.selectedTitle(*x.tasks), name("Toutes les lignes"));
}

TEST(TaskSourceList, AChangedTaskOrAQuickSearchOnASearchingTaskLeavesNoRowSelected)
{
    Lists x;
    x.click(*x.tasks, x.taskRow(QStringLiteral("Grands")));
    ASSERT_EQ(x.selectedTitle(*x.tasks), QStringLiteral("Grands"));
    // A quick search narrows "Grands", which records a search.
    x.doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("5"));
    x.doc.rowOptions().quickSearchText = QStringLiteral("5");
    x.doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
    x.doc.updateTableViewRows(true);
    // "Grands" already has a search of its own, so narrowing it further means the rows are no
    // longer those of the task. Its row loses both the selection and the mark.
    EXPECT_EQ(x.selectedTitle(*x.tasks), QString());
    EXPECT_FALSE(x.taskRow(QStringLiteral("Grands"))->isTitleBold());
    // Choosing it again drops the quick search and marks it again.
    x.click(*x.tasks, x.taskRow(QStringLiteral("Grands")));
    // Using the task again must clear the search words, or its row would be marked over rows still
    // narrowed by "5".
    EXPECT_TRUE(x.doc.rowOptions().quickSearchWords.empty());
    EXPECT_EQ(x.selectedTitle(*x.tasks), QStringLiteral("Grands"));
    // A changed task: no row.
    x.doc.commitUseSearch(searchOf(x.a->identifier(), QVSearchColumnPattern::Greater, QStringLiteral("3")));
    EXPECT_EQ(x.selectedTitle(*x.tasks), QString());
    for (const char *title : {"Grands", "Par texte"})
        EXPECT_FALSE(x.taskRow(QString::fromLatin1(title))->isTitleBold());
}

TEST(TaskSourceList, HeaderClicksCycleThroughTheOrders)
{
    Lists x;
    // mid(1) leaves out the folder row, so what is compared starts at the no-task entry, which
    // stays first in all orders.
    const auto order = [&] { return text(Lists::rowsOf(*x.tasks).mid(1)); };
    const QString all = name("Toutes les lignes*");
    EXPECT_EQ(x.tasks->sortOrder(), -1);
    QHeaderView *header = x.tasks->header();
    // Twenty pixels into the section and halfway down, well away from the section's edges, where a
    // header can take the press for a resize.
    const QPoint title = QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // The cycle is -1 (ascending), 1 (descending), 0 (the list's own order), then -1 again.
    EXPECT_EQ(x.tasks->sortOrder(), 1);
    EXPECT_EQ(order(), text(QStringList{all, QStringLiteral("Par texte"), QStringLiteral("Grands"),
                                        QStringLiteral("10 cases"), QStringLiteral("2 cases")}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // The list's own order happens to read the same as the descending one with these four tasks,
    // so the rows do not tell the two apart. The value of sortOrder is what shows that the second
    // click had an effect.
    EXPECT_EQ(x.tasks->sortOrder(), 0);
    EXPECT_EQ(order(), text(QStringList{all, QStringLiteral("Par texte"), QStringLiteral("Grands"),
                                        QStringLiteral("10 cases"), QStringLiteral("2 cases")}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(x.tasks->sortOrder(), -1);
    EXPECT_EQ(order(), text(QStringList{all, QStringLiteral("2 cases"), QStringLiteral("10 cases"),
                                        QStringLiteral("Grands"), QStringLiteral("Par texte")}));
    // Each click told the window, whose task menus follow the order.
    EXPECT_EQ(x.owner.calls.count(QStringLiteral("order")), 3);
    // The marked row stays selected through the rebuilds.
    EXPECT_EQ(x.selectedTitle(*x.tasks), name("Toutes les lignes"));
}

TEST(TaskSourceList, RenamingInPlaceRefusesEmptyAndUsedNames)
{
    Lists x;
    // Counts the beeps from here on: one is expected for each refused name.
    CountedBeeps beeps;
    QVSourceListItem *grands = x.taskRow(QStringLiteral("Grands"));
    x.tasks->editItem(grands);
    // The list lets its editor go once an edit ends: watched, not owned.
    QPointer<QLineEdit> editor = x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    // The whole name is selected when the editor opens, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Grands"));
    // Empty, then another task's name: Return keeps the editor open.
    for (const QString &refused : {QString(), QStringLiteral("Par texte")}) {
        editor->setText(refused);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(editor->isVisible()) << refused.toStdString();
    }
    // Two refusals, the empty name and the name of another task, make two beeps.
    EXPECT_EQ(beeps.count, 2);
    // A new name: renamed, and Return goes no further than the edit.
    editor->setText(QStringLiteral("Hauts"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Runs the event loop briefly so that a deletion put off by the list can take place. The
    // editor may then be gone, with the QPointer null, or merely hidden; both count as closed.
    QTest::qWait(1);
    EXPECT_TRUE(!editor || !editor->isVisible());
    // Looks for the one entry rather than comparing the whole record, as the window may be asked
    // other things while the edit ends.
    EXPECT_TRUE(x.owner.take().contains(QStringLiteral("rename Grands Hauts")));
    EXPECT_TRUE(x.list.taskWithName(QStringLiteral("Hauts")));
    // Its own name: the edit ends without a command.
    x.tasks->editItem(x.taskRow(QStringLiteral("Hauts")));
    // Found again, since the previous editor may have been deleted when its edit ended.
    editor = x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    // The entries are joined so that "rename" is found whatever names follow it. An unchanged name
    // must not be refused as already used, nor sent as a command.
    EXPECT_FALSE(x.owner.take().join(QLatin1Char(' ')).contains(QStringLiteral("rename")));
    // A click away drops a refused text.
    x.tasks->editItem(x.taskRow(QStringLiteral("Hauts")));
    editor = x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Par texte"));
    // Moving the focus to the other list ends the edit as a click there would. Unlike Return,
    // which keeps the editor open on a refused name, losing the focus drops the text and keeps the
    // old name.
    x.styles->setFocus(Qt::MouseFocusReason);
    QTest::qWait(1);
    EXPECT_FALSE(x.owner.take().join(QLatin1Char(' ')).contains(QStringLiteral("rename")));
    EXPECT_TRUE(x.list.taskWithName(QStringLiteral("Hauts")));
    // Only stored tasks are renamed.
    x.tasks->editItem(x.taskRow(QVListDocument::allRowsTaskName()));
    // An editor from an earlier edit may still exist as a hidden child, so finding one is not a
    // failure unless it is visible.
    EXPECT_FALSE(x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor")) &&
                 x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"))->isVisible());
}

TEST(TaskSourceList, RenameAndDeleteAreDisabledOnTheFolderAndTheNoTaskEntry)
{
    Lists x;
    struct Case
    {
        QVSourceListItem *row;
        bool enabled;
    };
    const Case cases[] = {
        {x.tasks->itemWithType(QVOutlineView_Item::Folder), false},
        {x.taskRow(QVListDocument::allRowsTaskName()), false},
        {x.taskRow(QStringLiteral("Grands")), true},
    };
    for (const Case &c : cases) {
        // The menu acts on the selected row, so the row is selected before the menu is asked for.
        x.tasks->selectItem(c.row);
        // The menu is handed to the caller, who has to delete it.
        std::unique_ptr<QMenu> menu(x.tasks->menu());
        QList<QAction *> items = menu->actions();
        // An assertion that stops the test, because the lines below index the two items without
        // checking.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), name("Renommer"));
        EXPECT_EQ(items[1]->text(), name("Supprimer"));
        for (QAction *item : items)
            EXPECT_EQ(item->isEnabled(), c.enabled) << c.row->title().toStdString();
    }
    // Delete asks the window to delete the current task.
    x.tasks->qvDeleteTask();
    EXPECT_TRUE(x.owner.take().contains(QStringLiteral("delete")));
}

TEST(TaskSourceList, ADoubleClickShowsTheListAndTheEditorAndOpensTheName)
{
    Lists x;
    x.click(*x.tasks, x.taskRow(QStringLiteral("Grands")));
    // Forgets the use made by the single click, so that the next comparison holds nothing but the
    // calls of the double click.
    x.owner.take();
    QTest::mouseDClick(x.tasks->viewport(), Qt::LeftButton, {},
                       x.centerOf(*x.tasks, x.taskRow(QStringLiteral("Grands"))));
    // The exact comparison also says what must not happen: the task is already current, so the
    // double click neither ends editing nor uses it a second time.
    EXPECT_EQ(text(x.owner.take()), text(QStringList{QStringLiteral("list"), QStringLiteral("editor")}));
    auto *editor = x.tasks->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
}

TEST(TaskSourceList, ThePaintedListHasItsBackgroundAndBoldMark)
{
    Lists x;
    QImage shot = x.tasks->viewport()->grab().toImage();
    // Below the last row: the lists' own background.
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QVSourceListView::backgroundColor());
    // The picture of both lists is written only when the variable is set; no expectation depends
    // on it.
    if (qEnvironmentVariableIsSet("QUIREL_GALLERY"))
        x.window.grab().save(QStringLiteral("/tmp/quirel-source-lists.png"));
}

// --- the styles list

TEST(StylesSourceList, TheHeaderSwitchesBetweenFoldersAndOneListKeepingTheCurrentStyle)
{
    Lists x;
    auto bleu = std::make_shared<QVStyle>();
    bleu->setStyleName(QStringLiteral("Bleu"));
    bleu->setStyleID(QStringLiteral("BLEU"));
    // The origin puts the style under the list's own folder, not among the favourites or the
    // built-in ones.
    bleu->setStyleWorkingFlags(QVStyle::kOriginList);
    x.list.addStyle(bleu);
    ASSERT_TRUE(x.doc.commitUseStyle(bleu));
    EXPECT_EQ(x.selectedTitle(*x.styles), QStringLiteral("Bleu"));
    QStringList rows = Lists::rowsOf(*x.styles);
    // Stops the test before the four rows are read by index.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0], name("Décors de la liste"));
    EXPECT_EQ(rows[1], QStringLiteral("Bleu"));
    EXPECT_EQ(rows[2], name("Décors favoris"));
    EXPECT_EQ(rows[3], name("Décors Quirel"));
    const int builtIns = int(QVBuiltInStyles::sharedManager().styles().size());
    // Three folder rows, "Bleu" and the built-in styles. The favourites must be empty for this
    // test: the built-in folder is expected right after theirs.
    EXPECT_EQ(rows.size(), 4 + builtIns);

    QHeaderView *header = x.styles->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    EXPECT_EQ(x.styles->displayMode(), quint32(QVStyles_OutlineView::Mixed));
    rows = Lists::rowsOf(*x.styles);
    // In one list the three folder rows go, which leaves "Bleu" and the built-in styles: 4 + n
    // rows become 1 + n.
    EXPECT_EQ(rows.size(), 1 + builtIns);
    EXPECT_FALSE(rows.contains(name("Décors Quirel")));
    EXPECT_EQ(x.selectedTitle(*x.styles), QStringLiteral("Bleu"));
    // With no folders there is no nesting to show, so the indentation shrinks to 1; going back to
    // folders must restore the usual one.
    EXPECT_EQ(x.styles->indentation(), 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    EXPECT_EQ(x.styles->displayMode(), quint32(QVStyles_OutlineView::Folders));
    EXPECT_EQ(Lists::rowsOf(*x.styles).size(), 4 + builtIns);
    EXPECT_EQ(x.selectedTitle(*x.styles), QStringLiteral("Bleu"));
    EXPECT_EQ(x.styles->indentation(), QVSourceListView::kIndentation);
    // Switching used nothing.
    EXPECT_FALSE(x.owner.calls.join(QLatin1Char(' ')).contains(QStringLiteral("use style")));
}

TEST(StylesSourceList, ChoosingARowUsesItsStyleAndReturnDoesNothing)
{
    Lists x;
    const QVSourceListItem *folder = x.styles->itemWithType(QVStyles_OutlineView_Item::BuiltInFolder);
    // The second child is used below, so at least two built-in styles are needed.
    ASSERT_GE(folder->numberOfChildren(), 2u);
    // Rows are rebuilt by the use: what the row stood for is kept aside.
    const QString secondName = folder->childAtIndex(1)->name();
    // Name and title are kept separately because they serve different checks: the name identifies
    // the style used, the title is what the row shows.
    const QString secondTitle = folder->childAtIndex(1)->title();
    x.click(*x.styles, folder->childAtIndex(1));
    EXPECT_TRUE(x.owner.take().contains(QStringLiteral("use style ") + secondName));
    EXPECT_EQ(x.list.currentStyle()->styleName(), secondName);
    EXPECT_EQ(x.selectedTitle(*x.styles), secondTitle);
    // Return: nothing used, nothing renamed, and the key goes no further.
    x.styles->setFocus();
    // Built by hand and sent directly, so that the test can ask the event afterwards whether it
    // was accepted. An accepted key does not travel on to the parent widget.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(x.styles, &returnKey);
    EXPECT_TRUE(returnKey.isAccepted());
    EXPECT_TRUE(x.owner.take().isEmpty());
    EXPECT_FALSE(x.styles->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor")));
    // Folders cannot be chosen.
    x.click(*x.styles, x.styles->itemWithType(QVStyles_OutlineView_Item::BuiltInFolder));
    // The click on the folder leaves the selection on the style chosen before.
    EXPECT_EQ(x.selectedTitle(*x.styles), secondTitle);
}

TEST(StylesSourceList, MinusIsRefusedWhileABuiltInRowIsSelected)
{
    Lists x;
    auto vert = std::make_shared<QVStyle>();
    vert->setStyleName(QStringLiteral("Vert"));
    vert->setStyleID(QStringLiteral("VERT"));
    // Replaces the favourites in the shared manager, which is not part of this document: the
    // change outlives the Lists object unless something else sets the styles again.
    QVPreferredStyles::sharedManager().setStyles({vert});
    // The connection in Lists listens to the document alone, so a change of the favourites has to
    // be passed on by hand. The items are fetched after this, from the refreshed rows.
    x.styles->update(true);
    const QVSourceListItem *builtIn =
        x.styles->itemWithType(QVStyles_OutlineView_Item::BuiltInFolder)->childAtIndex(0);
    const QVSourceListItem *favourite =
        x.styles->itemWithType(QVStyles_OutlineView_Item::FavoriteFolder)->childAtIndex(0);
    ASSERT_TRUE(builtIn && favourite);
    x.styles->selectItem(builtIn);
    // Whether deletion is offered depends on the folder of the selected row: refused for a
    // built-in style, allowed for a favourite.
    EXPECT_FALSE(x.styles->canDeleteSelectedStyles());
    x.styles->selectItem(favourite);
    EXPECT_TRUE(x.styles->canDeleteSelectedStyles());
    // The favourite's icon says whether the list holds it.
    EXPECT_FALSE(favourite->image().isNull());
}

// --- drops on the task list

namespace {

// A drop on the task list at a row: on it, or just above or below it.
enum class Place
{
    On,
    Above,
    Below
};

// Plays one whole drag over the task list and returns whether the move over the row was accepted.
// With perform false it asks the question without dropping. The data stays the caller's, so the
// same object can serve several drops.
bool drop(Lists &x, QMimeData *data, const QVSourceListItem *row, Place place, bool perform = true)
{
    const QRect rect = x.tasks->visualRect(x.tasks->indexOfItem(row));
    // The centre means on the row. One pixel inside the top or bottom edge is still within the
    // row's rectangle, but close enough for the list to read it as between two rows.
    QPoint at = rect.center();
    if (place == Place::Above)
        at.setY(rect.top() + 1);
    else if (place == Place::Below)
        at.setY(rect.bottom() - 1);
    // As a drag does: it enters, moves over the row, and drops or leaves.
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.tasks->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.tasks->viewport(), &move);
    // The answer comes from the move and not from the enter event, because it is the move that
    // concerns this particular row and place.
    const bool accepted = move.isAccepted();
    if (accepted && perform) {
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(x.tasks->viewport(), &event);
    } else {
        // A refused or unperformed drag ends by leaving, as a real one would, so that no drag is
        // left open on the viewport for the next call.
        QDragLeaveEvent leave;
        QApplication::sendEvent(x.tasks->viewport(), &leave);
    }
    return accepted;
}

// Makes the data of a drag that starts from the document's own task list. A task is known by its
// name alone, so the entry's identifier is empty and its origin 0, where styles fill in both. The
// caller owns the result.
QVSourceListMimeData *taskDrag(Lists &x, const QStringList &names)
{
    std::vector<QVSourceListMimeData::Entry> entries;
    for (const QString &name : names)
        entries.push_back({QVOutlineView_Item::StoredTask, name, QString(), 0});
    return new QVSourceListMimeData(x.tasks, QString::fromLatin1(QVSourceListMimeData::kTaskListType),
                                    std::move(entries));
}

} // namespace

TEST(TaskSourceListDrops, TasksMoveBetweenRowsOnlyInTheListsOwnOrder)
{
    Lists x;
    // The list's own order: Par texte, Grands, 10 cases, 2 cases.
    x.tasks->changeSortColumn(0); // ascending to descending
    x.tasks->changeSortColumn(0); // descending to the list's order
    // The indexes expected below hold in the list's own order only, so the test stops if the two
    // changes did not lead there.
    ASSERT_EQ(x.tasks->sortOrder(), 0);
    x.owner.take();
    std::unique_ptr<QMimeData> grands(taskDrag(x, {QStringLiteral("Grands")}));
    struct Case
    {
        // The row is kept as a title and looked up for each case, so no item pointer has to stay
        // valid across drops.
        const char *label;
        QString row;
        Place place;
        bool accepted;
        QString call;
    };
    // Indexes count the stored tasks without the no-task entry, with the dragged one still in
    // place: the four tasks are 0 to 3, and 4 is the end. "Grands" is at 1, so above itself is 1,
    // below itself is 2 and below "Par texte" is 1 again; all three would leave it where it is and
    // are refused.
    const Case cases[] = {
        // Below "2 cases" (the end): to index 4 of the folder's tasks.
        {"to the end", QStringLiteral("2 cases"), Place::Below, true, QStringLiteral("move Grands 4")},
        // Above "Par texte": to index 0.
        {"to the top", QStringLiteral("Par texte"), Place::Above, true, QStringLiteral("move Grands 0")},
        // Just above or below itself: no move.
        {"above itself", QStringLiteral("Grands"), Place::Above, false, {}},
        {"below itself", QStringLiteral("Grands"), Place::Below, false, {}},
        {"below the row above it", QStringLiteral("Par texte"), Place::Below, false, {}},
        // Above the no-task entry.
        {"above the no-task entry", QVListDocument::allRowsTaskName(), Place::Above, false, {}},
        // On the no-task entry.
        {"on the no-task entry", QVListDocument::allRowsTaskName(), Place::On, false, {}},
        // On itself.
        {"on itself", QStringLiteral("Grands"), Place::On, false, {}},
        // On another task: its components, to that task.
        {"on a task", QStringLiteral("Par texte"), Place::On, true,
         QStringLiteral("components Grands Par texte")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(drop(x, grands.get(), x.taskRow(c.row), c.place), c.accepted) << c.label;
        const QStringList calls = x.owner.take();
        if (c.accepted)
            EXPECT_TRUE(calls.contains(c.call)) << c.label << ": " << text(calls);
        else
            EXPECT_TRUE(calls.isEmpty()) << c.label << ": " << text(calls);
    }
    // On the folder: its components to several tasks.
    EXPECT_TRUE(drop(x, grands.get(), x.tasks->itemWithType(QVOutlineView_Item::Folder), Place::On));
    // The trailing space is the empty destination: no single task is named, so the window has to
    // choose them.
    EXPECT_TRUE(x.owner.take().contains(QStringLiteral("components Grands ")));
    // Sorted, no drop between rows.
    x.tasks->changeSortColumn(0);
    // One more change completes the cycle, from the list's order to ascending, where positions
    // follow from the names and a drop between rows means nothing.
    ASSERT_EQ(x.tasks->sortOrder(), -1);
    EXPECT_FALSE(drop(x, grands.get(), x.taskRow(QStringLiteral("Par texte")), Place::Below, false));
    // Several tasks between two rows: each moved, in order, to the same index.
    x.tasks->changeSortColumn(0);
    // Two changes again, from ascending through descending to the list's own order.
    x.tasks->changeSortColumn(0);
    std::unique_ptr<QMimeData> two(taskDrag(x, {QStringLiteral("10 cases"), QStringLiteral("2 cases")}));
    EXPECT_TRUE(drop(x, two.get(), x.taskRow(QStringLiteral("Par texte")), Place::Above));
    // Both tasks are sent with the index of the drop, 0, and in the order of the drag data. The
    // exact comparison also requires that the changes of sort above left nothing in the record.
    EXPECT_EQ(text(x.owner.take()),
              text(QStringList{QStringLiteral("move 10 cases 0"), QStringLiteral("move 2 cases 0")}));
}

TEST(TaskSourceListDrops, StylesDropOnTasksAndTheFolderAndForeignDataIsRefused)
{
    Lists x;
    auto vert = std::make_shared<QVStyle>();
    vert->setStyleName(QStringLiteral("Vert"));
    vert->setStyleID(QStringLiteral("VERT"));
    vert->setStyleWorkingFlags(QVStyle::kOriginFavorite);
    // "Vert" must be among the favourites for the entries below to find it: the drag data holds
    // names and identifiers, not the style itself.
    QVPreferredStyles::sharedManager().setStyles({vert});
    const QVStylePtr &firstBuiltIn = QVBuiltInStyles::sharedManager().styles().front();
    // Several design rows: the last one is given.
    std::unique_ptr<QMimeData> styles(new QVSourceListMimeData(
        x.styles, QString::fromLatin1(QVSourceListMimeData::kStylesListType),
        {{0x3001, firstBuiltIn->styleName(), firstBuiltIn->styleID(), QVStyle::kOriginBuiltIn},
         {0x2001, QStringLiteral("Vert"), QStringLiteral("VERT"), QVStyle::kOriginFavorite}}));
    x.owner.take();
    EXPECT_TRUE(drop(x, styles.get(), x.taskRow(QStringLiteral("Grands")), Place::On));
    // One call for two entries, naming the last of them.
    EXPECT_EQ(text(x.owner.take()), text(QStringList{QStringLiteral("style Vert Grands")}));
    EXPECT_TRUE(drop(x, styles.get(), x.tasks->itemWithType(QVOutlineView_Item::Folder), Place::On));
    // On the folder the task name is empty, so the entry ends after the space.
    EXPECT_EQ(text(x.owner.take()), text(QStringList{QStringLiteral("style Vert ")}));
    EXPECT_FALSE(drop(x, styles.get(), x.taskRow(QVListDocument::allRowsTaskName()), Place::On));
    // A style can be given to a task but has no place between two, so the same row refuses it at
    // its edge.
    EXPECT_FALSE(drop(x, styles.get(), x.taskRow(QStringLiteral("Grands")), Place::Above));
    // A design that no longer exists is left out, and the drop does nothing.
    std::unique_ptr<QMimeData> stale(new QVSourceListMimeData(
        x.styles, QString::fromLatin1(QVSourceListMimeData::kStylesListType),
        {{0x2001, QStringLiteral("Parti"), QStringLiteral("GONE"), QVStyle::kOriginFavorite}}));
    // The move is accepted although the style is gone; it is the drop that fails to find it, so
    // acceptance does not promise a call to the window.
    EXPECT_TRUE(drop(x, stale.get(), x.taskRow(QStringLiteral("Grands")), Place::On));
    EXPECT_TRUE(x.owner.take().isEmpty());
    // Another program's data under the same type: refused.
    QMimeData foreign;
    // The format name matches, but the object is a plain QMimeData and not the lists' own class.
    // The name alone must not be enough to accept it.
    foreign.setData(QString::fromLatin1(QVSourceListMimeData::kStylesListType),
                    QByteArray("\x01\x02\x03\x04"));
    EXPECT_FALSE(drop(x, &foreign, x.taskRow(QStringLiteral("Grands")), Place::On));
    foreign.setData(QString::fromLatin1(QVSourceListMimeData::kTaskListType), QByteArray("\x01\x02\x03\x04"));
    EXPECT_FALSE(drop(x, &foreign, x.taskRow(QStringLiteral("Grands")), Place::On));
    // A list of another window: refused.
    QVStyles_OutlineView elsewhere(x.owner);
    std::unique_ptr<QMimeData> fromElsewhere(new QVSourceListMimeData(
        &elsewhere, QString::fromLatin1(QVSourceListMimeData::kStylesListType),
        {{0x2001, QStringLiteral("Vert"), QStringLiteral("VERT"), QVStyle::kOriginFavorite}}));
    EXPECT_FALSE(drop(x, fromElsewhere.get(), x.taskRow(QStringLiteral("Grands")), Place::On));
    // Nothing lands on the styles list.
    const QPoint onStyles = x.styles->visualRect(x.styles->model()->index(0, 0)).center();
    // The same data was accepted on the task list above, so the refusal here comes from the target
    // and not from what is dragged.
    QDragEnterEvent enter(onStyles, Qt::MoveAction, styles.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.styles->viewport(), &enter);
    QDragMoveEvent move(onStyles, Qt::MoveAction, styles.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.styles->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
}

TEST(TaskSourceListDrops, ADragOfFolderRowsCarriesNothing)
{
    Lists x;
    // A task list of its own kind, over the same document, that lets the
    // test ask for its drag data.
    struct Peek : QVOutlineView
    {
        using QVOutlineView::dragDataForItems;
        using QVOutlineView::QVOutlineView;
    };
    // Built without a parent and on the stack, next to the list of the window; it needs its own
    // load before it has rows.
    Peek peek(x.owner);
    peek.load();
    // The folder row alone makes no data.
    QVSourceListItem *folder = peek.itemWithType(QVOutlineView_Item::Folder);
    ASSERT_TRUE(folder);
    // Null rather than an empty data object, so a caller can tell that there is no drag to start.
    EXPECT_EQ(peek.dragDataForItems({peek.sharedItem(folder)}), nullptr);
    std::unique_ptr<QMimeData> data(
        peek.dragDataForItems({peek.sharedItem(peek.itemOfTaskName(QStringLiteral("Grands")))}));
    ASSERT_TRUE(data);
    // The format is written out instead of taken from a constant, so the test also fixes the name
    // under which tasks travel.
    EXPECT_TRUE(data->hasFormat(QStringLiteral("QVOutlineView")));
}
