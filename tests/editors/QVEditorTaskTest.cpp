// The task editor's shell and the pane protocol: hosting steps, holding a
// command back, the layout rules, the colour tables, the stored tab.
#include "EditorFixture.h"

#include "editors/QVColumn_Sort_Search_TableView.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "editors/QVEditor_Task_Sort_Search_Facette.h"
#include "editors/QVPattern_TableView.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

using namespace EditorTest;

namespace {

using ColumnPane = FakePane<QVEditor_Task_Column_Facette>;
using LayoutPane = FakePane<QVEditor_Task_Pattern_Facette>;

} // namespace

// --- the pane protocol on its own

TEST(QVEditorFacette, ShowTwiceKeepsTheFirstPlacementAndHideIsIdempotent)
{
    // The host is 300 by 200, so a pane shown in it has to fill exactly (0, 0, 300, 200); that is
    // how the first placement is recognised below.
    QWidget host;
    host.resize(300, 200);
    ColumnPane pane(1);
    pane.hide(); // not shown: nothing
    EXPECT_FALSE(pane.isInSuperView());
    pane.show(&host);
    ASSERT_TRUE(pane.isInSuperView());
    EXPECT_EQ(pane.view()->parentWidget(), &host);
    EXPECT_EQ(pane.view()->geometry(), QRect(0, 0, 300, 200));
    // Moved by hand so that a second show would betray itself: placing the view again would put it
    // back to a full area, or into the other widget.
    pane.view()->setGeometry(5, 6, 70, 80);
    QWidget other;
    pane.show(&other);
    EXPECT_EQ(pane.view()->parentWidget(), &host);
    EXPECT_EQ(pane.view()->geometry(), QRect(5, 6, 70, 80));
    pane.hide();
    EXPECT_FALSE(pane.isInSuperView());
    EXPECT_EQ(pane.view()->parentWidget(), nullptr);
    pane.hide();
    EXPECT_FALSE(pane.isInSuperView());
}

// A view that was never shown has no parent widget, so Qt's parent and child ownership will not
// delete it. The pane has to do it when it dies.
TEST(QVEditorFacette, FreeingAPaneNeverShownLeavesNoView)
{
    // Declared outside the inner block to outlive the pane. A QPointer turns null once its widget
    // is destroyed, so it can be read after the pane has gone.
    QPointer<QWidget> view;
    {
        ColumnPane pane(1);
        view = pane.view();
        ASSERT_TRUE(view);
    }
    EXPECT_FALSE(view);
}

TEST(QVEditorFacette, HostingStepsRefreshRefuseReplaceAndEmpty)
{
    RegisteredFactory<QVEditor_Task_Column_Facette> one(1, [] { return std::make_unique<ColumnPane>(1); });
    RegisteredFactory<QVEditor_Task_Column_Facette> two(2, [] { return std::make_unique<ColumnPane>(2); });
    // An empty factory makes 9 a number without a pane, which is how the area gets emptied at the
    // end.
    RegisteredFactory<QVEditor_Task_Column_Facette> none(9, {});
    // The focus chain lives in one window.
    QWidget window;
    // The three widgets are children of the window, which deletes them. The host is declared after
    // the window and so goes first, while its area still exists.
    auto &before = *new QWidget(&window);
    auto &area = *new QWidget(&window);
    auto &after = *new QWidget(&window);
    before.setFocusPolicy(Qt::StrongFocus);
    after.setFocusPolicy(Qt::StrongFocus);
    QVEditor_Task_Column_Facette::Host host(&area);
    using H = QVEditor_Task_Column_Facette::Host;

    EXPECT_EQ(host.showPane(1, {}, &before, &after), H::Shown);
    // The cast holds because the factory registered for 1 makes a ColumnPane.
    auto *first = static_cast<ColumnPane *>(host.pane());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->loads, 1);
    EXPECT_TRUE(first->isInSuperView());
    // Tab order is spliced around the pane: from the widget before it to the pane's first field,
    // and from its last field to the widget after it.
    EXPECT_EQ(before.nextInFocusChain(), first->first);
    EXPECT_EQ(first->lastKeyViewNextKeyView(), &after);

    // The same number only refreshes, keeping the pane and its state.
    EXPECT_EQ(host.showPane(1), H::Refreshed);
    EXPECT_EQ(host.pane(), first);
    EXPECT_EQ(first->refreshes, 1);

    // A pane refusing to go stays, and nothing new is made.
    first->refuseToHide = true;
    // The count is shared by all ColumnPanes, whatever test made them, so only the difference from
    // this reading means anything.
    const int made = ColumnPane::made();
    EXPECT_EQ(host.showPane(2), H::Refused);
    EXPECT_EQ(host.pane(), first);
    EXPECT_EQ(ColumnPane::made(), made);

    first->refuseToHide = false;
    const int freed = ColumnPane::freed();
    EXPECT_EQ(host.showPane(2), H::Shown);
    EXPECT_EQ(ColumnPane::freed(), freed + 1);
    EXPECT_EQ(host.pane()->identification(), 2u);

    // A number without pane empties the area.
    EXPECT_EQ(host.showPane(9), H::Empty);
    EXPECT_EQ(host.pane(), nullptr);
    // The reading was taken before pane 1 went, so pane 1 and now pane 2 make two.
    EXPECT_EQ(ColumnPane::freed(), freed + 2);
    // Clearing the host's pointer is not enough: the old view must have left the area as well.
    EXPECT_TRUE(area.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(QVEditorFacette, HeldCommandRunsOnceOnGoOnAndNeverAfterCancelOrDeath)
{
    int runs = 0;
    ColumnPane pane(1);
    pane.holding = true;
    // A refusal is also a promise: with false the pane keeps the command and the caller must not
    // run it itself. It is run later, by goOn.
    EXPECT_FALSE(pane.shouldRelease([&runs] { ++runs; }));
    EXPECT_TRUE(pane.holdsCommand());
    pane.holding = false;
    pane.goOn();
    // The first goOn uses the command up, so this one finds nothing to run and the count stays at
    // 1.
    pane.goOn();
    EXPECT_EQ(runs, 1);

    pane.holding = true;
    EXPECT_FALSE(pane.shouldRelease([&runs] { ++runs; }));
    // Dropping forgets the command without running it. The count below is still the 1 left by the
    // first half.
    pane.dropHeldCommand();
    pane.goOn();
    EXPECT_EQ(runs, 1);
    // shouldRelease without a command answers as with one.
    pane.holding = false;
    EXPECT_TRUE(pane.shouldRelease());
}

// --- the layout rules

struct HeightCase
{
    int root;
    // Seven heights, all derived from the root's. The first is the root less 51; the second,
    // third, fourth and sixth are that less 20, the fifth that less 59, the seventh that less 54.
    // A root of 223 gives 172, then 152, 113 and 118.
    QVEditor_Task::Heights heights;
};

TEST(QVEditorTask, HeightRules)
{
    // The pairs 51 and 52, 110 and 111 sit on either side of the point where a height reaches
    // zero. Heights below zero are returned as they are, not raised to zero; a root of 51 gives
    // -20 and -59.
    const HeightCase cases[] = {
        {223, {172, 152, 152, 152, 113, 152, 118}},
        {500, {449, 429, 429, 429, 390, 429, 395}},
        {51, {0, -20, -20, -20, -59, -20, -54}},
        {52, {1, -19, -19, -19, -58, -19, -53}},
        // Tab "2" with a tab view of 59: the pane area goes, the table stays.
        {110, {59, 39, 39, 39, 0, 39, 5}},
        {111, {60, 40, 40, 40, 1, 40, 6}},
    };
    for (const HeightCase &c : cases)
        EXPECT_EQ(QVEditor_Task::heightsForRootHeight(c.root), c.heights) << c.root;
}

TEST(QVEditorTask, ShownTabsFollowTheHeightRules)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    QWidget *root = task.view();
    // Both limits are lifted first, since Qt keeps a resize within a widget's minimum and maximum
    // and the small heights below would never be reached.
    root->setMinimumHeight(0);
    root->setMaximumHeight(QWIDGETSIZE_MAX);
    root->resize(root->width(), 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(task.tabView().isVisible());
    // 300 less 51 is 249 for the tab view, and 20 less again is 229 for the table.
    EXPECT_EQ(task.tabView().height(), 249);
    EXPECT_EQ(task.columnsTableView().height(), 229);
    root->resize(root->width(), 110);
    QCoreApplication::processEvents();
    // At 110 the pane area's height comes to 0 and it is hidden, while the table still has 39 and
    // stays.
    EXPECT_TRUE(task.columnsTableView().isVisible());
    EXPECT_FALSE(task.sortSearchFacetteBoxSubView().isVisible());
    root->resize(root->width(), 51);
    QCoreApplication::processEvents();
    // At 51 the tab view itself is left with 0, so it is hidden rather than given an empty or
    // negative size.
    EXPECT_FALSE(task.tabView().isVisible());
}

// --- the editor's tabs

TEST(QVEditorTask, ShowsAtTheStoredTabAndStoresEveryChange)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("2"));
    // Segments count from 0 and tab identifiers from "1", so tab "2" is segment 1.
    EXPECT_EQ(task.selectedSegment(), 1);
    task.taskSegmentedControlAction(0);
    // A switch made through the segments runs as a transition; it is brought to its end before the
    // tab is read.
    task.tabView().finishTransition();
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("1"));
    EXPECT_EQ(window.list().taskEditorTabViewItemIdentifier(), QStringLiteral("1"));
    // "3" by identifier only: the segments show none of theirs.
    task.selectTabViewItemWithIdentifier(QStringLiteral("3"));
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("3"));
    EXPECT_EQ(task.selectedSegment(), -1);
    EXPECT_EQ(window.list().taskEditorTabViewItemIdentifier(), QStringLiteral("3"));
    // A click on a list header goes back to "1" without a transition.
    task.tableColumnDidClick(0);
    EXPECT_FALSE(task.tabView().isAnimating());
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("1"));
    EXPECT_EQ(task.selectedSegment(), 0);
    // On "1" such a click changes nothing.
    task.tableColumnDidClick(1);
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("1"));
}

TEST(QVEditorTask, NewEditorShowsNoColumnPaneUntilARowIsChosen)
{
    // Registered before the window opens, so pane 1 could be made at once. That none appears shows
    // the editor chooses no row by itself.
    RegisteredFactory<QVEditor_Task_Column_Facette> one(1, [] { return std::make_unique<ColumnPane>(1); });
    EditorWindow window(20);
    QVEditor_Task &task = window.task();
    EXPECT_EQ(task.columnFacetteEditor(), nullptr);
    // A row of -1 means no choice: it must not fall back to the first row.
    task.loadColumnFacetteEditor(-1);
    EXPECT_EQ(task.columnFacetteEditor(), nullptr);
    task.columnFacetteTableView().selectRow(0);
    ASSERT_NE(task.columnFacetteEditor(), nullptr);
    EXPECT_EQ(task.columnFacetteEditor()->identification(), 1u);
    EXPECT_TRUE(task.columnFacetteEditor()->view()->isVisible());
    // The pane of a number no one has registered leaves the area empty.
    RegisteredFactory<QVEditor_Task_Column_Facette> three(3, {});
    task.columnFacetteTableView().selectRow(2);
    EXPECT_EQ(task.columnFacetteEditor(), nullptr);
}

// The switch is handed to the pane as a command. While the pane holds it, tab, segment and stored
// identifier stay as they were; goOn then carries out the whole switch.
TEST(QVEditorTask, AHeldBackTabSwitchWaitsThenHappensOnce)
{
    RegisteredFactory<QVEditor_Task_Column_Facette> one(1, [] { return std::make_unique<ColumnPane>(1); });
    EditorWindow window(20);
    QVEditor_Task &task = window.task();
    task.columnFacetteTableView().selectRow(0);
    auto *pane = static_cast<ColumnPane *>(task.columnFacetteEditor());
    ASSERT_NE(pane, nullptr);
    pane->holding = true;

    int switches = 0;
    // Connected only now, so that the changes made while opening are not counted.
    QObject::connect(&task.tabView(), &QTabWidget::currentChanged, [&switches] { ++switches; });
    task.taskSegmentedControlAction(1);
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("1"));
    EXPECT_EQ(task.selectedSegment(), 0);
    EXPECT_EQ(switches, 0);
    EXPECT_TRUE(pane->holdsCommand());

    // The question ends with "go on".
    pane->holding = false;
    pane->goOn();
    task.tabView().finishTransition();
    EXPECT_EQ(task.selectedTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(task.selectedSegment(), 1);
    EXPECT_EQ(switches, 1);
    pane->goOn();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(window.list().taskEditorTabViewItemIdentifier(), QStringLiteral("2"));
}

TEST(QVEditorTask, AHeldBackPaneSwitchResumesWithTheRowAsked)
{
    RegisteredFactory<QVEditor_Task_Column_Facette> one(1, [] { return std::make_unique<ColumnPane>(1); });
    RegisteredFactory<QVEditor_Task_Column_Facette> two(2, [] { return std::make_unique<ColumnPane>(2); });
    EditorWindow window(20);
    QVEditor_Task &task = window.task();
    task.columnFacetteTableView().selectRow(0);
    auto *pane = static_cast<ColumnPane *>(task.columnFacetteEditor());
    ASSERT_NE(pane, nullptr);
    // Column panes are asked by shouldHide(resume); the fake holds through
    // shouldRelease, which the base's shouldHide does not call: hold by hand.
    struct Holding : ColumnPane
    {
        using ColumnPane::ColumnPane;
        // The resume command is moved into the pane and false tells the caller to stop. Overriding
        // one shouldHide hides the base's other overloads, hence the using line below.
        bool shouldHide(std::function<void()> resume) override
        {
            if (!holding)
                return true;
            holdBack(std::move(resume));
            return false;
        }
        using ColumnPane::shouldHide;
    };
    RegisteredFactory<QVEditor_Task_Column_Facette> held(1, [] { return std::make_unique<Holding>(1); });
    // The pane on show was made by the earlier factory. Going to row 1 and back frees it and has
    // the new factory make a Holding, without which the cast below would be wrong.
    task.columnFacetteTableView().selectRow(1);
    task.columnFacetteTableView().selectRow(0);
    auto *holding = static_cast<Holding *>(task.columnFacetteEditor());
    ASSERT_NE(holding, nullptr);
    holding->holding = true;
    task.columnFacetteTableView().selectRow(1);
    EXPECT_EQ(task.columnFacetteEditor(), holding);
    // The table's selection goes back to the row of the pane still on show, so the two never
    // disagree while the switch waits.
    EXPECT_EQ(task.columnFacetteTableView().selectedRow(), 0);
    holding->holding = false;
    // The resumed command remembers the row that was asked for: pane 2 and row 1 follow without a
    // second click.
    holding->goOn();
    ASSERT_NE(task.columnFacetteEditor(), nullptr);
    EXPECT_EQ(task.columnFacetteEditor()->identification(), 2u);
    EXPECT_EQ(task.columnFacetteTableView().selectedRow(), 1);
}

TEST(QVEditorTask, TheLayoutTabShowsItsTableAndAnEmptyAreaUntilPanesAreRegistered)
{
    EditorWindow window(20, QStringLiteral("3"));
    QVEditor_Task &task = window.task();
    EXPECT_EQ(task.patternTableView().numberOfRows(), 10);
    // Row and identifier part ways towards the end: row 3 is identifier 4, but row 8 is 10. Take
    // the identifier from the entry, not from the row number.
    EXPECT_EQ(task.patternTableView().entries()[8].value(QStringLiteral("Identifier")).toString(),
              QStringLiteral("10"));
    RegisteredFactory<QVEditor_Task_Pattern_Facette> four(4, {});
    task.patternTableView().selectRow(3);
    EXPECT_EQ(task.patternFacetteEditor(), nullptr);
    RegisteredFactory<QVEditor_Task_Pattern_Facette> total(4, [] { return std::make_unique<LayoutPane>(4); });
    // Row 3 is already selected, so choosing it again would be no change. Passing through row 2
    // makes the table ask for pane 4 anew, now with a factory that makes one.
    task.patternTableView().selectRow(2);
    task.patternTableView().selectRow(3);
    ASSERT_NE(task.patternFacetteEditor(), nullptr);
    EXPECT_TRUE(task.patternFacetteEditor()->view()->isVisible());
}

// --- the colour tables

namespace {

// Plays a drag by hand in Qt's order: enter, move, then the drop if asked. Events go to the
// viewport, where an item view receives its drags. Without a drop no leave is sent, so what the
// move selected can still be read.
void dragColorOver(QAbstractItemView &table, const QPoint &at, const QColor &color, bool drop,
                   bool *accepted = nullptr)
{
    // The events keep only a pointer to this data, so it has to live until the last one is
    // delivered.
    QMimeData mime;
    mime.setColorData(color);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &move);
    // Read after the move and before the drop: it tells whether the table would take the colour at
    // that point.
    if (accepted)
        *accepted = move.isAccepted();
    if (drop) {
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table.viewport(), &dropped);
    }
}

} // namespace

TEST(QVPatternTableView, AttributeKeysByComponentAndMode)
{
    using T = QVPattern_TableView;
    EXPECT_EQ(T::attributeKey(4, 1), QStringLiteral("kQVListPatternAttributeTotalBackgroundColor"));
    EXPECT_EQ(T::attributeKey(3, 3), QStringLiteral("kQVListPatternAttributeColumnHeaderLineColor"));
    EXPECT_EQ(T::attributeKey(1, 2), QStringLiteral("kQVListPatternAttributeForegroundColor"));
    EXPECT_EQ(T::attributeKey(7, 3), QStringLiteral("kQVListPatternAttributeLigneVideLineColor"));
    // These components have no colour in any mode. The single checks after the loop are components
    // that have a key in one mode but lack it in another, such as 7, with a line colour but no
    // text colour.
    for (int none : {8, 9, 10, 11, 0, 12})
        for (quint32 mode : {1u, 2u, 3u})
            EXPECT_TRUE(T::attributeKey(none, mode).isEmpty()) << none << " " << mode;
    EXPECT_TRUE(T::attributeKey(2, 2).isEmpty());
    EXPECT_TRUE(T::attributeKey(7, 2).isEmpty());
    EXPECT_TRUE(T::attributeKey(1, 3).isEmpty());
    EXPECT_TRUE(T::attributeKey(4, 0).isEmpty());
}

TEST(QVPatternTableView, AColourDroppedInMode1IsOneOpaqueUndoableStyleChange)
{
    EditorWindow window(20, QStringLiteral("3"));
    QVEditor_Task &task = window.task();
    QVPattern_TableView &table = task.patternTableView();
    table.setDisplayMode(QVPattern_TableView::Background);
    // The archived bytes of the whole list are compared, so undo and redo are held to everything
    // the list stores and not to this one colour.
    const QByteArray before = snapshot(window.list());
    const QString key = QStringLiteral("kQVListPatternAttributeTotalBackgroundColor");

    QColor color(40, 120, 200);
    // Half transparent on purpose: the stored colour must come out opaque. QColor's rgb() always
    // reports full alpha, so the alpha needs its own check below.
    color.setAlphaF(0.5);
    bool accepted = false;
    dragColorOver(table, table.rowRect(3).center(), color, false, &accepted);
    // Selected and shown before the drop.
    EXPECT_TRUE(accepted);
    EXPECT_EQ(table.selectedRow(), 3);
    dragColorOver(table, table.rowRect(3).center(), color, true);
    const auto stored = QVStyleAttributes::colorOf(window.list().currentStyleAttribute(key));
    ASSERT_TRUE(stored);
    EXPECT_EQ(QVColorAdditions::qvColorFromValue(*stored).rgb(), QColor(40, 120, 200).rgb());
    EXPECT_DOUBLE_EQ(stored->alpha, 1.0);
    // The row is painted in it.
    ASSERT_TRUE(table.rowColor(3));
    EXPECT_EQ(table.rowColor(3)->rgb(), QColor(40, 120, 200).rgb());
    const QByteArray after = snapshot(window.list());

    QVUndoManager &undo = window.core().undoManager();
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(snapshot(window.list()), before);
    // One undo restores the list and leaves nothing more to undo, so the drop was a single step.
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(snapshot(window.list()), after);
}

TEST(QVPatternTableView, DropsThatChangeNothing)
{
    EditorWindow window(20, QStringLiteral("3"));
    QVPattern_TableView &table = window.task().patternTableView();
    const QByteArray before = snapshot(window.list());
    // Mode 2 on the alternate rows: selected, not changed, not painted.
    table.setDisplayMode(QVPattern_TableView::Text);
    // Row 1 is component 2, which has no key for text. The hover still selects the row, but the
    // drop has nowhere to store the colour.
    dragColorOver(table, table.rowRect(1).center(), Qt::red, true);
    EXPECT_EQ(table.selectedRow(), 1);
    EXPECT_FALSE(table.rowColor(1));
    // Mode 0: a plain table.
    table.setDisplayMode(QVPattern_TableView::None);
    dragColorOver(table, table.rowRect(3).center(), Qt::red, true);
    EXPECT_EQ(table.selectedRow(), 3);
    EXPECT_FALSE(table.rowColor(3));
    EXPECT_EQ(snapshot(window.list()), before);
    EXPECT_FALSE(window.core().undoManager().canUndo());

    // Below the last row, or text: refused.
    table.setDisplayMode(QVPattern_TableView::Background);
    // Made taller so that there is empty space below the last row to drag over.
    table.resize(table.width(), 400);
    // Starts as true, so the false expected below can only come from the table's answer.
    bool accepted = true;
    dragColorOver(table, QPoint(10, table.rowRect(9).bottom() + 20), Qt::red, false, &accepted);
    EXPECT_FALSE(accepted);
    QMimeData text;
    text.setText(QStringLiteral("rouge"));
    // Row 2 is a proper row, so the text is the only ground for refusing.
    QDragMoveEvent move(table.rowRect(2).center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(snapshot(window.list()), before);
}

TEST(QVPatternTableView, Mode3PaintsTheLineColoursOfTheirRowsOnly)
{
    EditorWindow window(20, QStringLiteral("3"));
    QVPattern_TableView &table = window.task().patternTableView();
    table.setDisplayMode(QVPattern_TableView::Line);
    for (int row = 0; row < table.numberOfRows(); ++row) {
        const int identifier = table.entries()[row].value(QStringLiteral("Identifier")).toInt();
        // Only identifiers 3 to 7 have a line colour; the others must answer with no colour at
        // all, not a default one.
        const bool lined = identifier >= 3 && identifier <= 7;
        EXPECT_EQ(bool(table.rowColor(row)), lined) << identifier;
    }
    // Painted where the geometry says.
    const QImage image = table.viewport()->grab().toImage();
    const QRect total = table.rowRect(3);
    const QColor expected = *table.rowColor(3);
    // The point lies inside row 3, three pixels in from the right and two below the top. A colour
    // that rowColor reports but the table does not draw there fails here.
    EXPECT_EQ(QColor(image.pixel(total.right() - 3, total.top() + 2)).rgb(), expected.rgb());
}

// --- what the list keeps

TEST(QVEditorTask, StoredTabAndColumnsTableStateSurviveTheArchive)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    task.columnsTableViewDidClickTableColumn(0);
    // The second click on the same column turns the order round; 1 is Qt's descending order.
    task.columnsTableViewDidClickTableColumn(0); // descending
    // Moving a row by hand replaces the sort key with the manual one and records a place for each
    // column, while the descending order stays.
    ASSERT_TRUE(task.moveColumnsTableRow(5, 2));
    const QVList &list = window.list();
    const qint32 key = list.editorSortSortColumn();
    const qint32 order = list.editorSortSortOrder();
    const QVariantList manual = list.editorSortSortColumns();
    EXPECT_EQ(key, QVEditor_Task::kManualOrderKey);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(manual.size(), qsizetype(list.numberOfColumns()));

    QVError error;
    // Written out and read into a new list, so the values below come from the archive alone and
    // not from the open window.
    std::shared_ptr<QVList> read = listWithArchivedData(snapshot(list), &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->taskEditorTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(read->editorSortSortColumn(), key);
    EXPECT_EQ(read->editorSortSortOrder(), order);
    EXPECT_EQ(read->editorSortSortColumns(), manual);
}
