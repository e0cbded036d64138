// The labels and sheets browsers as widgets alone, over a headless
// document, with a recorder standing for the window: their folders and
// flat list, the marks of the current design, choosing, the "-" button,
// drags onto the task list; and the headless commands that give a design
// to tasks.
#include "../document/TaskStyleFixture.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "window/QVLabels_OutlineView.h"
#include "window/QVOutlineView.h"
#include "window/QVSheets_OutlineView.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVSourceListsOwner.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace TaskStyleFixture;

namespace {

// Each request from a browser becomes one line of text in calls, so a test can compare both what
// was asked and how often. The document is held by reference and must outlive the recorder; in
// Browsers it belongs to the base class, which is built first and destroyed last.
struct Recorder : QVSourceListsOwner
{
    QVListDocument &document;
    QStringList calls;
    // Keeps the very pointers handed over, so that a test can tell a copy from the design held by
    // a row.
    std::vector<QVDesignPtr> used;
    // The widgets that count as belonging to the window. They are compared by address only and are
    // not owned here.
    std::vector<const QObject *> lists;

    explicit Recorder(QVListDocument &doc) : document(doc) {}
    QVListDocument &listDocument() override { return document; }
    void useLabelFromSource(const QVLabelPtr &label) override
    {
        calls << QStringLiteral("use label ") + label->labelName();
        used.push_back(label);
        // Unlike the sheet counterpart below, which only records, this really makes the label
        // current in the document. The dirty flag is then cleared because a changed current design
        // has no selected row.
        document.editableList().useCurrentLabel(label);
        document.editableList().setCurrentLabelDirty(false);
    }
    void useSheetFromSource(const QVSheetPtr &sheet) override
    {
        calls << QStringLiteral("use sheet ") + sheet->sheetName();
        used.push_back(sheet);
    }
    void applyLabel(const QVLabelPtr &label, const QString &task) override
    {
        // The first arg call fills %1 and %2 in one pass, and the second writes the working flags
        // in hexadecimal into %3. A drop on "Grands" reads "label Colis Grands 2000000"; an empty
        // task name leaves two spaces in a row.
        calls << QStringLiteral("label %1 %2 %3")
                     .arg(label->labelName(), task)
                     .arg(label->labelWorkingFlags(), 0, 16);
    }
    void applySheet(const QVSheetPtr &sheet, const QString &task) override
    {
        calls << QStringLiteral("sheet %1 %2").arg(sheet->sheetName(), task);
    }
    bool isSourceListOfWindow(const QObject *list) const override
    {
        return std::find(lists.begin(), lists.end(), list) != lists.end();
    }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the previous one.
    QStringList take() { return std::exchange(calls, {}); }
};

// Makes a new object at each call. Two calls with the same name and identifier give designs that
// are equal in content but differ in address, which the tests for copies rely on. The qualified
// call is needed because the parameter hides the fixture's function of the same name.
template <typename Design> std::shared_ptr<Design> design(const char *name, const char *identifier)
{
    auto d = std::make_shared<Design>();
    d->setDesignName(TaskStyleFixture::name(name));
    d->setDesignID(QString::fromLatin1(identifier));
    return d;
}

// The stores of the test: two favourites and two built-in label designs,
// one favourite and one built-in sheet; given back empty at the end.
struct Stores
{
    // The managers are shared by the whole process, so the designs set here are visible to every
    // view until the destructor empties them. "Colis" with identifier COL is in both label stores
    // on purpose, to test which of two equal designs gets selected.
    Stores()
    {
        QVPreferredLabels::sharedManager().setLabels(
            {design<QVLabel>("Adresse", "ADR"), design<QVLabel>("Colis", "COL")});
        QVBuiltInLabels::sharedManager().setLabels(
            {design<QVLabel>("Badge", "BAD"), design<QVLabel>("Colis", "COL")});
        QVPreferredSheets::sharedManager().setSheets({design<QVSheet>("Fiche client", "CLI")});
        QVBuiltInSheets::sharedManager().setSheets({design<QVSheet>("Inventaire", "INV")});
    }
    ~Stores()
    {
        QVPreferredLabels::sharedManager().setLabels({});
        QVBuiltInLabels::sharedManager().setLabels({});
        QVPreferredSheets::sharedManager().setSheets({});
        QVBuiltInSheets::sharedManager().setSheets({});
    }
};

// The fixture's document with two label designs of its own ("Adresse",
// equal to the favourite, and "Mes étiquettes"), the browsers and the task
// list side by side.
struct Browsers : TaskDocument
{
    // Declared before the window so that the stores are filled before any browser loads, and
    // emptied only after the window has deleted its child views.
    Stores stores;
    Recorder owner{doc};
    // Parent and owner of the three views below. Being declared after owner, it is destroyed
    // first, so the views go while the recorder they refer to still exists.
    QWidget window;
    QVOutlineView *tasks;
    QVLabels_OutlineView *labels;
    QVSheets_OutlineView *sheets;

    Browsers()
    {
        list.addLabel(design<QVLabel>("Adresse", "ADR"));
        list.addLabel(design<QVLabel>("Mes étiquettes", "MES"));
        // The current label is a separate object with the same name and identifier as the one just
        // added. Its row is nevertheless expected to be selected, so the match does not depend on
        // the address.
        list.useCurrentLabel(design<QVLabel>("Mes étiquettes", "MES"));
        list.setCurrentLabelDirty(false);
        tasks = new QVOutlineView(owner, &window);
        labels = new QVLabels_OutlineView(owner, &window);
        sheets = new QVSheets_OutlineView(owner, &window);
        // Must list the views before any drag, since isSourceListOfWindow answers from this
        // vector.
        owner.lists = {tasks, labels, sheets};
        tasks->setGeometry(0, 0, 200, 400);
        labels->setGeometry(210, 0, 200, 400);
        sheets->setGeometry(420, 0, 200, 400);
        window.resize(630, 400);
        tasks->load();
        for (QVDesigns_OutlineView *browser :
             {static_cast<QVDesigns_OutlineView *>(labels), static_cast<QVDesigns_OutlineView *>(sheets)}) {
            browser->load();
            browser->updateSelection(true);
        }
        window.show();
        // The helpers aim mouse clicks at row rectangles, so the window has to be on screen and
        // laid out before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The titles of the shown rows; the selected ones with a star.
    static QStringList rowsOf(QVSourceListView &view)
    {
        QStringList rows;
        // indexBelow walks the rows in display order and enters a folder only when it is open, so
        // the children of a closed folder would be missing from the result. An empty view gives an
        // empty list, as its first index is already invalid.
        for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index))
            rows << view.itemAtIndex(index)->title().trimmed() +
                        (view.selectionModel()->isSelected(index) ? QStringLiteral("*") : QString());
        return rows;
    }
    void click(QVSourceListView &view, const QVSourceListItem *item)
    {
        // The click goes to the viewport because visualRect gives viewport coordinates and an item
        // view takes its mouse events there.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.indexOfItem(item)).center());
        step();
    }
    void clickHeader(QVSourceListView &view)
    {
        // The header is a view of its own, so the click has to go to its viewport and not to that
        // of the list.
        QHeaderView *header = view.header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    }
    // Gives the design row at a position inside a folder, or null when the view has no such
    // folder. The position counts shown rows, not stored designs. The cast is unchecked, so folder
    // must be a type whose children are design rows.
    const QVDesigns_OutlineView_Item *row(QVDesigns_OutlineView &view, quint32 folder, int index)
    {
        QVSourceListItem *f = view.itemWithType(folder);
        return f ? static_cast<const QVDesigns_OutlineView_Item *>(f->childAtIndex(quint32(index))) : nullptr;
    }
};

using Item = QVDesigns_OutlineView_Item;

} // namespace

TEST(LabelsBrowser, FoldersShowEachDesignOnceWithItsOriginAndTheCurrentOneSelected)
{
    Browsers x;
    // "Adresse" of the list equals the favourite: only the favourite shows
    // it, marked as held by the list; the list's copy and the favourite's
    // carry their origins.
    EXPECT_EQ(text(Browsers::rowsOf(*x.labels)),
              text({name("Étiquettes de la liste"), name("Mes étiquettes*"), name("Étiquettes favorites"),
                    QStringLiteral("Adresse"), QStringLiteral("Colis"), name("Étiquettes Quirel"),
                    QStringLiteral("Badge"), QStringLiteral("Colis")}));
    // Row 0 is "Mes étiquettes", although it was added second: "Adresse" is left out of this
    // folder because the favourite stands for it.
    const Item *own = x.row(*x.labels, Item::ListFolder, 0);
    const Item *adresse = x.row(*x.labels, Item::FavoriteFolder, 0);
    const Item *colis = x.row(*x.labels, Item::FavoriteFolder, 1);
    const Item *builtIn = x.row(*x.labels, Item::BuiltInFolder, 0);
    ASSERT_TRUE(own && adresse && colis && builtIn);
    EXPECT_EQ(own->design()->designWorkingFlags(), QVDesign::kOriginList);
    EXPECT_EQ(own->design()->designFlags(), QVDesign::kOriginList);
    // The mark is an extra bit beside the origin. "Colis", a favourite which the list does not
    // hold, carries the origin alone.
    EXPECT_EQ(adresse->design()->designWorkingFlags(), QVDesign::kOriginFavorite | Item::kHeldByList);
    EXPECT_EQ(colis->design()->designWorkingFlags(), QVDesign::kOriginFavorite);
    EXPECT_EQ(builtIn->design()->designWorkingFlags(), QVDesign::kOriginBuiltIn);
    // Rows hold copies, never the stored designs.
    EXPECT_NE(own->design().get(), x.list.labels().back().get());
    // Each origin has its picture; folders have none.
    for (const Item *item : {own, adresse, colis, builtIn})
        EXPECT_FALSE(item->image().isNull()) << item->title().toStdString();
    EXPECT_TRUE(x.labels->itemWithType(Item::ListFolder)->image().isNull());
    // Both are favourites, so the different pictures come from the mark of being held by the list.
    EXPECT_NE(adresse->image().cacheKey(), colis->image().cacheKey());

    // A changed current design has no row selected; saved again, its row is.
    x.list.setCurrentLabelDirty(true);
    // The selection is brought up to date by an explicit call after each change of the flag or of
    // the current label.
    x.labels->updateSelection(false);
    // Joining the titles lets one search for a star cover all rows.
    EXPECT_FALSE(Browsers::rowsOf(*x.labels).join(QString()).contains(QLatin1Char('*')));
    x.list.setCurrentLabelDirty(false);
    x.labels->updateSelection(false);
    EXPECT_TRUE(Browsers::rowsOf(*x.labels).contains(name("Mes étiquettes*")));

    // A favourite and a built-in design of the same name and identifier,
    // current: both stand for it, the later one stays selected.
    x.list.useCurrentLabel(design<QVLabel>("Colis", "COL"));
    x.labels->updateSelection(true);
    QStringList rows = Browsers::rowsOf(*x.labels);
    // Two rows match the current label, yet a single one carries the star. It is the last row
    // shown, which belongs to the built-in folder.
    EXPECT_EQ(rows.count(QStringLiteral("Colis*")), 1);
    EXPECT_EQ(rows.last(), QStringLiteral("Colis*"));
    // Moving the selection from code must not count as a choice, otherwise each update would make
    // the window use a label again.
    EXPECT_TRUE(x.owner.take().isEmpty());
}

TEST(LabelsBrowser, TheHeaderSwitchesToOneListByNameAndOriginAndBack)
{
    Browsers x;
    x.list.useCurrentLabel(design<QVLabel>("Colis", "COL"));
    x.labels->updateSelection(true);
    x.clickHeader(*x.labels);
    EXPECT_EQ(x.labels->displayMode(), quint32(QVDesigns_OutlineView::Mixed));
    EXPECT_EQ(x.labels->indentation(), 1);
    // The list's own before the favourite before the built-in design.
    EXPECT_EQ(text(Browsers::rowsOf(*x.labels)),
              text({QStringLiteral("Adresse"), QStringLiteral("Badge"), QStringLiteral("Colis"),
                    QStringLiteral("Colis*"), name("Mes étiquettes")}));
    // The titles cannot tell the two "Colis" rows apart, so the row types are compared too: the
    // favourite comes first, then the built-in one.
    std::vector<quint32> kinds;
    for (const QVSourceListItemPtr &row : x.labels->dataSource())
        kinds.push_back(row->type());
    EXPECT_EQ(kinds, (std::vector<quint32>{Item::FavoriteDesign, Item::BuiltInDesign, Item::FavoriteDesign,
                                           Item::BuiltInDesign, Item::ListDesign}));
    // No favourite is marked as held by the list in one list.
    EXPECT_EQ(static_cast<const Item *>(x.labels->dataSource()[0].get())->design()->designWorkingFlags(),
              QVDesign::kOriginFavorite);
    // The favourites' folder is not rebuilt in one list.
    x.labels->updatePreferred(true);
    // Five rows are the two favourites, the two built-in designs and the one label that only the
    // list holds. A rebuilt favourites' folder would change this number.
    EXPECT_EQ(Browsers::rowsOf(*x.labels).size(), 5);

    x.clickHeader(*x.labels);
    EXPECT_EQ(x.labels->displayMode(), quint32(QVDesigns_OutlineView::Folders));
    EXPECT_EQ(x.labels->indentation(), QVSourceListView::kIndentation);
    const QStringList rows = Browsers::rowsOf(*x.labels);
    // The sum is 3 folders + 1 label of the list + 2 favourites + 2 built-in designs = 8. A folder
    // left closed after the switch would give fewer.
    EXPECT_EQ(rows.size(), 8); // three folders, all open
    EXPECT_EQ(rows.last(), QStringLiteral("Colis*"));
    // Switching chose nothing.
    EXPECT_TRUE(x.owner.take().isEmpty());
}

TEST(LabelsBrowser, ChoosingARowUsesACopyFoldersAndReturnDoNothingAndMinusSparesBuiltIns)
{
    Browsers x;
    const Item *badge = x.row(*x.labels, Item::BuiltInFolder, 0);
    ASSERT_TRUE(badge);
    // Only the address is kept, for comparison after the click; it is not used to reach the design
    // again.
    const QVDesign *rowCopy = badge->design().get();
    x.click(*x.labels, badge);
    EXPECT_EQ(text(x.owner.take()), text({QStringLiteral("use label Badge")}));
    ASSERT_EQ(x.owner.used.size(), 1u);
    EXPECT_NE(x.owner.used.front().get(), rowCopy);
    // The copy keeps its origin, so the receiver can still tell that the label came from the
    // built-in designs.
    EXPECT_EQ(x.owner.used.front()->designWorkingFlags(), QVDesign::kOriginBuiltIn);
    // Built-in rows cannot be deleted; the list's can.
    EXPECT_FALSE(x.labels->canDeleteSelectedLabels());
    // From here to the end of the test the recorder is not emptied, so the last check covers this
    // selection from code, the cleared selection, the click on a folder and the Return key
    // together.
    x.labels->selectItem(x.row(*x.labels, Item::ListFolder, 0));
    EXPECT_TRUE(x.labels->canDeleteSelectedLabels());
    ASSERT_EQ(x.labels->selectedDeletableDesigns().size(), 1u);
    EXPECT_EQ(x.labels->selectedDeletableDesigns().front()->designName(), name("Mes étiquettes"));
    x.labels->selectionModel()->clearSelection();
    EXPECT_FALSE(x.labels->canDeleteSelectedLabels());
    // A folder is never chosen; Return does nothing and goes no further.
    x.click(*x.labels, x.labels->itemWithType(Item::FavoriteFolder));
    // The selection was cleared just above, so null here means that the click on the folder
    // selected nothing.
    EXPECT_EQ(x.labels->selectedItem(), nullptr);
    x.labels->setFocus();
    // The event is sent directly so that its accepted state can be read afterwards. Left ignored,
    // the key would travel on to the parent widget.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(x.labels, &returnKey);
    EXPECT_TRUE(returnKey.isAccepted());
    // No title editor may be open: Return does not start renaming a design here.
    EXPECT_FALSE(x.labels->findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor")));
    EXPECT_TRUE(x.owner.take().isEmpty());
}

TEST(SheetsBrowser, TheSameBrowserOverSheetDesigns)
{
    Browsers x;
    x.list.addSheet(design<QVSheet>("Fiche client", "CLI"));
    x.list.addSheet(design<QVSheet>("Planning", "PLA"));
    x.list.useCurrentSheet(design<QVSheet>("Planning", "PLA"));
    x.list.setCurrentSheetDirty(false);
    // The sheets were added after the browser had loaded, so it has to be updated before its rows
    // are compared.
    x.sheets->update(true);
    EXPECT_EQ(x.sheets->objectName(), QStringLiteral("QVSheets_OutlineView"));
    EXPECT_EQ(text(Browsers::rowsOf(*x.sheets)),
              text({QStringLiteral("Fiches de la liste"), QStringLiteral("Planning*"),
                    QStringLiteral("Fiches favorites"), QStringLiteral("Fiche client"),
                    QStringLiteral("Fiches Quirel"), QStringLiteral("Inventaire")}));
    const auto *favourite =
        static_cast<const QVSheets_OutlineView_Item *>(x.row(*x.sheets, Item::FavoriteFolder, 0));
    ASSERT_TRUE(favourite);
    // "Fiche client" is in the list and among the favourites. As with labels, it is shown once, in
    // the favourites' folder, with the mark added to its origin.
    EXPECT_EQ(favourite->sheet()->sheetWorkingFlags(), QVDesign::kOriginFavorite | Item::kHeldByList);
    x.click(*x.sheets, x.row(*x.sheets, Item::BuiltInFolder, 0));
    EXPECT_EQ(text(x.owner.take()), text({QStringLiteral("use sheet Inventaire")}));
    EXPECT_FALSE(x.sheets->canDeleteSelectedSheets());
    // The label pictures and the sheet pictures differ.
    EXPECT_NE(x.row(*x.sheets, Item::BuiltInFolder, 0)->image().cacheKey(),
              x.row(*x.labels, Item::BuiltInFolder, 0)->image().cacheKey());
}

namespace {

// Plays a whole drag over one task row and tells whether the move was accepted. True does not mean
// that a design was given: the drop may still find nothing, so callers also check the recorder.
// The data stays with the caller, who can drop it several times.
bool dropOn(Browsers &x, QMimeData *data, const QVSourceListItem *row)
{
    const QPoint at = x.tasks->visualRect(x.tasks->indexOfItem(row)).center();
    // Enter comes before move, as in a real drag, and both go to the viewport with the same point.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.tasks->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(x.tasks->viewport(), &move);
    const bool accepted = move.isAccepted();
    if (accepted) {
        QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(x.tasks->viewport(), &event);
    } else {
        // A refused drag ends with a leave, so the view does not go on believing that a drag is
        // over it when the next call begins.
        QDragLeaveEvent leave;
        QApplication::sendEvent(x.tasks->viewport(), &leave);
    }
    return accepted;
}

// The using declarations make the drag data callable from a test and take over the constructors,
// so no real mouse drag has to be started.
struct PeekLabels : QVLabels_OutlineView
{
    using QVLabels_OutlineView::dragDataForItems;
    using QVLabels_OutlineView::QVLabels_OutlineView;
};

} // namespace

TEST(DesignBrowserDrags, DesignsDropOnTasksByIdentityAndFolderRowsSpoilTheDrag)
{
    Browsers x;
    PeekLabels peek(x.owner);
    // Registers the extra browser as one of the window's lists, so that isSourceListOfWindow
    // answers true for it. It is a local declared after x and therefore goes before the recorder
    // it refers to.
    x.owner.lists.push_back(&peek);
    peek.load();
    // childAtIndex gives a plain pointer, while the drag data is made from shared items;
    // sharedItem finds the matching one.
    const auto rowOf = [&](quint32 folder, quint32 index) {
        return peek.sharedItem(peek.itemWithType(folder)->childAtIndex(index));
    };
    // The drag carries kind, name, identifier and origin; the drop finds the
    // design again in its store and gives a copy to the task.
    std::unique_ptr<QMimeData> data(
        peek.dragDataForItems({rowOf(Item::BuiltInFolder, 0), rowOf(Item::FavoriteFolder, 1)}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("QVLabels_OutlineView")));
    const auto *drag = QVSourceListMimeData::fromMimeData(data.get());
    ASSERT_TRUE(drag);
    // The entries follow the order of the rows passed in: "Badge" from the built-in folder, then
    // "Colis" from the favourites.
    ASSERT_EQ(drag->entries().size(), 2u);
    EXPECT_EQ(drag->entries()[1].name, QStringLiteral("Colis"));
    EXPECT_EQ(drag->entries()[1].identifier, QStringLiteral("COL"));
    EXPECT_EQ(drag->entries()[1].origin, QVDesign::kOriginFavorite);
    x.owner.take();
    EXPECT_TRUE(dropOn(x, data.get(), x.tasks->itemOfTaskName(QStringLiteral("Grands"))));
    // Two labels were dragged but a single call is expected, for "Colis", the second entry. The
    // number is its working flags in hexadecimal.
    EXPECT_EQ(text(x.owner.take()), text({QStringLiteral("label Colis Grands 2000000")}));
    // A drop on the folder of tasks is accepted too and reaches the window with an empty task
    // name, hence the two spaces in the expected text.
    EXPECT_TRUE(dropOn(x, data.get(), x.tasks->itemWithType(QVOutlineView_Item::Folder)));
    EXPECT_EQ(text(x.owner.take()), text({QStringLiteral("label Colis  2000000")}));

    // A folder row dragged with a design leaves an empty entry: refused.
    std::unique_ptr<QMimeData> mixed(peek.dragDataForItems(
        {peek.sharedItem(peek.itemWithType(Item::ListFolder)), rowOf(Item::ListFolder, 0)}));
    ASSERT_TRUE(mixed);
    // The folder row still counts as an entry. One such entry is enough to refuse the whole drag,
    // although the label beside it could be given.
    EXPECT_EQ(QVSourceListMimeData::fromMimeData(mixed.get())->entries().size(), 2u);
    EXPECT_FALSE(dropOn(x, mixed.get(), x.tasks->itemOfTaskName(QStringLiteral("Grands"))));
    // Folder rows alone make no drag.
    EXPECT_EQ(peek.dragDataForItems({peek.sharedItem(peek.itemWithType(Item::ListFolder))}), nullptr);
    // Another program's bytes under the same type: refused.
    QMimeData foreign;
    foreign.setData(QStringLiteral("QVLabels_OutlineView"), QByteArray(8, '\x01'));
    EXPECT_FALSE(dropOn(x, &foreign, x.tasks->itemOfTaskName(QStringLiteral("Grands"))));
    // A design gone since the drag: nothing is given.
    QVPreferredLabels::sharedManager().setLabels({});
    // The move is still accepted; the search in the store comes with the drop. A built-in "Colis"
    // with the same identifier remains, and so does "Badge", but neither is given in place of the
    // missing favourite.
    EXPECT_TRUE(dropOn(x, data.get(), x.tasks->itemOfTaskName(QStringLiteral("Grands"))));
    EXPECT_TRUE(x.owner.take().isEmpty());
}

// --- giving a design to tasks (the headless document)

TEST(ApplyDesignToTasks, ALabelGoesToTasksAsOneStepThatUndoesAndRedoes)
{
    TaskDocument x;
    auto label = design<QVLabel>("Colis", "COL");
    // The lambda does the commit and returns its result, leaving the fixture to run the step
    // through undo and redo. The checks that follow find the label on the task, so it ends in the
    // redone state.
    x.expectUndoRedo([&] { return x.doc.commitApplyLabelToTasks(label, {QStringLiteral("Grands")}); },
                     "label to a task");
    const QVTaskPtr grands = x.list.taskWithName(QStringLiteral("Grands"));
    ASSERT_TRUE(grands && grands->taskLabel());
    EXPECT_EQ(grands->taskLabel()->labelName(), QStringLiteral("Colis"));
    // The task holds a copy, so a later change to the label passed in does not reach it.
    EXPECT_NE(grands->taskLabel().get(), label.get());
    EXPECT_TRUE(grands->taskFlags() & QVTask::LabelFlag);
    EXPECT_FALSE(grands->isTaskLabelDirty());
    // Unknown names are left out; none known: nothing done.
    EXPECT_FALSE(x.doc.commitApplyLabelToTasks(label, {QStringLiteral("Nulle part")}));
    auto sheet = design<QVSheet>("Planning", "PLA");
    x.expectUndoRedo(
        [&] {
            // Both tasks get the sheet in one commit, so one undo covers the two.
            return x.doc.commitApplySheetToTasks(sheet,
                                                 {QStringLiteral("Grands"), QStringLiteral("Par texte")});
        },
        "sheet to two tasks");
    EXPECT_EQ(x.list.taskWithName(QStringLiteral("Par texte"))->taskSheet()->sheetName(),
              QStringLiteral("Planning"));
}

TEST(ApplyDesignToTasks, GivingADesignToTheCurrentTaskUsesItAgainAndKeepsTheListsChangedFlag)
{
    TaskDocument x;
    // The task has to be current before the commit, since the test is about the current label
    // following the label of its task.
    ASSERT_TRUE(x.use(QStringLiteral("Grands")));
    x.list.setListDirty(true);
    auto label = design<QVLabel>("Colis", "COL");
    ASSERT_TRUE(x.doc.commitApplyLabelToTasks(label, {QStringLiteral("Grands")}));
    x.step();
    EXPECT_EQ(x.list.currentLabel()->labelName(), QStringLiteral("Colis"));
    EXPECT_TRUE(x.list.isListDirty());
    x.doc.undoManager().undo();
    // There may be no current label after the undo, so the null case is read as an empty name.
    EXPECT_NE(x.list.currentLabel() ? x.list.currentLabel()->labelName() : QString(),
              QStringLiteral("Colis"));
    EXPECT_TRUE(x.list.isListDirty());
    // The flag is turned round before the redo. It was true across the commit and the undo and
    // must now stay false, which shows that neither direction sets it to a fixed value.
    x.list.setListDirty(false);
    x.doc.undoManager().redo();
    EXPECT_EQ(x.list.currentLabel()->labelName(), QStringLiteral("Colis"));
    EXPECT_FALSE(x.list.isListDirty());
}
