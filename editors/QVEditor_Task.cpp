/*
 * Builds the task editor and keeps it in step with the document: a head with the task pop-up and
 * its commands, and a tab view whose items "1", "2" and "3" hold the column panes, sorting and
 * searching, and the layout panes. The document's change hooks mostly refresh just the shown tab;
 * another tab is read when it is selected. Leaving a tab or a column pane is a negotiation: the
 * focused field must end its edit, then the column pane may hold the change back and resume it
 * later through a callback. Geometry is computed by hand from the root's size. mDocumentList and
 * mDocumentTask hold what the last refresh read, so they are renewed before the code that uses
 * them runs.
 */
#include "editors/QVEditor_Task.h"

#include "appearance/QVAmbianceManager.h"
#include "controls/QVActionButton.h"
#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "editors/QVColumn_Sort_Search_TableView.h"
#include "editors/QVEditorImages.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Column_Facette_Formule.h"
#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Column_Facette_Style.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVMenuMnemonics.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentSourceLists.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The identifier is stored as text; the pane loaders turn it back into a number with toUInt().
QVariantMap taskEdEntry(const char *titleKey, const char *identifier)
{
    return {{QStringLiteral("Title"), QVEditorText(titleKey)},
            {QStringLiteral("Identifier"), QString::fromLatin1(identifier)}};
}

// The button gets no image here, since ambianceDidChange() sets it. With Qt::TabFocus a click does
// not take the focus out of a text field, so the commands have to end a pending edit themselves
// through endEditingInWindow().
QToolButton *taskEdImageButton(QWidget *parent, const char *toolTipKey)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(26, 24);
    button->setToolTip(QVEditorText(toolTipKey));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Two layouts are nested: the box keeps one point free for its frame around the area, and the area
// carries an empty layout without margins, so a pane placed in it can fill it completely.
QWidget *taskEdPaneArea(QFrame *box)
{
    auto *area = new QWidget(box);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(area);
    return area;
}

QFrame *taskEdPaneBox(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    return box;
}

// A frame whose height only changes when it is above 0 and differs.
void taskEdSetHeight(QWidget *view, int x, int y, int width, int height)
{
    // A height of 0 or less leaves the old geometry in place, so a caller that wants the view gone
    // must also hide it. A negative width is raised to 0.
    if (height > 0 &&
        (view->height() != height || view->x() != x || view->y() != y || view->width() != width))
        view->setGeometry(x, y, qMax(0, width), height);
}

} // namespace

QVEditor_Task::QVEditor_Task(QVDocumentHost &document) : QVEditor(document)
{
    // The view comes first, because building it creates the areas in which the pane hosts show
    // their panes.
    buildView();
    mColumnFacettes.setDocument(&document);
    mPatternFacettes.setDocument(&document);
    mSortSearchFacettes.setDocument(&document);
}

QVEditor_Task::~QVEditor_Task()
{
    // The observer's callback captures this editor, so it must be gone before the editor is.
    QVNotificationCenter::defaultCenter().removeObserver(this);
    // The table of sort and search reads this editor: the view, hidden and
    // laid out once more as the editor goes, must find nothing there.
    if (mColumnsTableView)
        mColumnsTableView->setSource({});
    // The panes go before the views that host them.
    mSortSearchFacettes.releasePane();
    mPatternFacettes.releasePane();
    mColumnFacettes.releasePane();
}

void QVEditor_Task::installFactory()
{
    // The panes this editor brings; the formula and layout panes register
    // themselves with their own code (the layout panes also serve the style
    // editor panel).
    QVEditor_Task_Column_Facette_Properties::registerPane();
    // All panes are registered before the factory is set, so an editor made through the factory
    // finds each pane number known.
    QVEditor_Task_Column_Facette_Style::registerPane();
    QVEditor_Task_Column_Facette_Sort_Search::registerPane();
    QVEditor_Task_Sort_Search_Facette_Sort_Search::registerPane();
    QVEditor_Task_Sort_Search_Facette_Synthese::registerPane();
    QVEditor_Task_Column_Facette_Formule::installFactory();
    QVEditor_Task_Pattern_Facette::registerPanes();
    QVEditor::setFactory(kTaskEditor, [](QVDocumentHost &document) -> std::unique_ptr<QVEditor> {
        return std::make_unique<QVEditor_Task>(document);
    });
}

// ---- the view

void QVEditor_Task::buildView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("QVEditor_Task"));
    // The window may shrink the panel to nothing; the layout code copes with heights of 0 and
    // below.
    root->setMinimumHeight(0);
    // The root and the three pages report their Resize events to eventFilter(), which runs the
    // layout again.
    root->installEventFilter(this);

    mTaskPopupTitle = new QLabel(QVEditorText("QVEditor_Task_Task_Caption"), root);
    mTaskPopup = new QToolButton(root);
    mTaskPopup->setObjectName(QStringLiteral("mTaskPopup"));
    mTaskPopup->setPopupMode(QToolButton::InstantPopup);
    mTaskPopup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mTaskPopup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mTaskMenu = new QMenu(mTaskPopup);
    mTaskPopup->setMenu(mTaskMenu);
    // The menu is rebuilt at each opening, so it shows the tasks as they are then.
    connect(mTaskMenu, &QMenu::aboutToShow, this, [this] { updateTaskMenu(); });
    // The pop-up shows the chosen entry's text at once; updateTaskMenu() works the title out again
    // from the document when the task changes.
    connect(mTaskMenu, &QMenu::triggered, this,
            [this](QAction *action) { mTaskPopup->setText(QVMenuMnemonics::withoutMarker(action->text())); });
    // The order here fixes the tags: 0 deletes, 1 saves and 2 applies. taskAction() and the images
    // in ambianceDidChange() count on the same order.
    const char *taskTips[] = {"QVEditor_Task_Delete_Task", "QVEditor_Task_Save_Task",
                              "QVEditor_Task_Apply_Task"};
    for (int tag = 0; tag < 3; ++tag) {
        mTaskActionButtons[tag] = taskEdImageButton(root, taskTips[tag]);
        connect(mTaskActionButtons[tag], &QToolButton::clicked, this, [this, tag] { taskAction(tag); });
    }
    mTaskRecordButton = new QToolButton(root);
    mTaskRecordButton->setText(QVEditorText("QVEditor_Task_Record"));
    mTaskRecordButton->setToolTip(QVEditorText("QVEditor_Task_Record_Tip"));
    connect(mTaskRecordButton, &QToolButton::clicked, this, [this] { recordTask(); });
    mTaskRevertButton = new QToolButton(root);
    mTaskRevertButton->setText(QVEditorText("QVEditor_Task_Revert"));
    mTaskRevertButton->setToolTip(QVEditorText("QVEditor_Task_Revert_Tip"));
    connect(mTaskRevertButton, &QToolButton::clicked, this, [this] { revertTask(); });
    mTaskNoteButton = taskEdImageButton(root, "QVEditor_Task_Note");
    connect(mTaskNoteButton, &QToolButton::clicked, this, [this] { taskNextEditor(); });

    // Two segments, for tabs "1" and "2".
    mTaskSegmentedControl = new QWidget(root);
    auto *segments = new QHBoxLayout(mTaskSegmentedControl);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    mSegmentGroup = new QButtonGroup(this);
    // On tab "3" neither segment is checked, a state an exclusive group would not allow once one
    // of them had been checked.
    mSegmentGroup->setExclusive(false);
    const char *segmentKeys[] = {"QVEditor_Task_Segment_Columns", "QVEditor_Task_Segment_Sort_Search"};
    for (int segment = 0; segment < 2; ++segment) {
        auto *button = new QToolButton(mTaskSegmentedControl);
        button->setCheckable(true);
        button->setText(QVEditorText(segmentKeys[segment]));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::TabFocus);
        mSegments[segment] = button;
        mSegmentGroup->addButton(button, segment);
        segments->addWidget(button);
        // The button has already toggled itself when this arrives, so each path through
        // taskSegmentedControlAction() sets the segments again.
        connect(button, &QToolButton::clicked, this,
                [this, segment] { taskSegmentedControlAction(segment); });
    }

    mTaskTabView = new QVTabView(root);
    mTaskTabView->setTabless(true);
    mTaskTabView->setDelegate(this);
    // All three pages are built before the first is added, so whatever runs on adding or selecting
    // a tab finds the widgets of every page.
    mPages[0] = buildColumnsTab();
    mPages[1] = buildSortSearchTab();
    mPages[2] = buildPatternTab();
    mTaskTabView->addTabViewItem(mPages[0], QStringLiteral("1"));
    mTaskTabView->addTabViewItem(mPages[1], QStringLiteral("2"));
    mTaskTabView->addTabViewItem(mPages[2], QStringLiteral("3"));
    // A page can be resized by the tab view after the root's own layout pass, so the pages are
    // watched too.
    for (QWidget *page : mPages)
        page->installEventFilter(this);
    // Marks the segment of the first tab; it does not select the tab.
    setSegment(0);

    setView(root);
    // This touches the buttons of the head and of the pattern tab, so it has to wait until both
    // have been built.
    ambianceDidChange();
}

QWidget *QVEditor_Task::buildColumnsTab()
{
    auto *page = new QWidget;
    mColumnFacetteTableView = new QVColumn_Facette_TableView(page);
    mColumnFacetteTableView->setObjectName(QStringLiteral("mColumnFacetteTableView"));
    mColumnFacetteTableView->setOwner(this);
    mColumnFacetteTableView->setEntries(columnFacetteEntries());
    // The loader also selects rows itself and blocks this signal while it does, or it would call
    // itself again.
    connect(mColumnFacetteTableView, &QVPattern_TableView::rowSelectionDidChange, this,
            [this](int row) { loadColumnFacetteEditor(row); });
    mColumnFacetteBox = taskEdPaneBox(page);
    mColumnFacetteBoxSubView = taskEdPaneArea(mColumnFacetteBox);
    mColumnFacettes.setArea(mColumnFacetteBoxSubView);
    return page;
}

QWidget *QVEditor_Task::buildPatternTab()
{
    auto *page = new QWidget;
    mStylePopupTitle = new QLabel(QVEditorText("QVEditor_Task_Style_Caption"), page);
    mStylePopup = new QToolButton(page);
    mStylePopup->setObjectName(QStringLiteral("mStylePopup"));
    mStylePopup->setPopupMode(QToolButton::InstantPopup);
    mStylePopup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mStyleMenu = new QMenu(mStylePopup);
    mStylePopup->setMenu(mStyleMenu);
    connect(mStyleMenu, &QMenu::aboutToShow, this, [this] { updateStyleMenu(); });
    // Tag 0 deletes and tag 1 saves, as in styleAction() and ambianceDidChange().
    const char *styleTips[] = {"QVEditor_Task_Delete_Style", "QVEditor_Task_Save_Style"};
    for (int tag = 0; tag < 2; ++tag) {
        mStyleActionButtons[tag] = taskEdImageButton(page, styleTips[tag]);
        connect(mStyleActionButtons[tag], &QToolButton::clicked, this, [this, tag] { styleAction(tag); });
    }
    mPatternTableView = new QVPattern_TableView(page);
    mPatternTableView->setObjectName(QStringLiteral("mPatternTableView"));
    mPatternTableView->setOwner(this);
    mPatternTableView->setEntries(patternFacetteEntries());
    connect(mPatternTableView, &QVPattern_TableView::rowSelectionDidChange, this,
            [this](int row) { loadPatternFacetteEditor(row); });
    mPatternBox = taskEdPaneBox(page);
    mPatternBoxSubView = taskEdPaneArea(mPatternBox);
    mPatternFacettes.setArea(mPatternBoxSubView);
    return page;
}

// Each identifier must stay the row plus one. loadColumnFacetteEditor() finds the row of a shown
// pane by subtracting 1, and the sort and search hooks compare the selected row in the same way.
QList<QVariantMap> QVEditor_Task::columnFacetteEntries()
{
    return {taskEdEntry("QVEditor_Task_Pattern_Facette_Properties", "1"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Style", "2"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Formule", "3"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Sort_Search", "4")};
}

// No such rule holds here: there is no 9, so row 8 carries "10" and row 9 carries "11". The number
// has to be read from the entry.
QList<QVariantMap> QVEditor_Task::patternFacetteEntries()
{
    return {taskEdEntry("QVEditor_Task_Pattern_Facette_Fond_Cadre", "1"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Fond_Alterne", "2"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Column_Header", "3"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Total", "4"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Cumul", "5"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Sous_Total", "6"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Ligne_Vide", "7"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Grid", "8"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Column_Alternative", "10"),
            taskEdEntry("QVEditor_Task_Pattern_Facette_Selection", "11")};
}

// Runs once when the view is built, at load(), and again at each ambiance notification. All six
// image buttons must exist by then.
void QVEditor_Task::ambianceDidChange()
{
    using namespace QVEditorImages;
    setButtonImage(*mTaskActionButtons[0], QStringLiteral("Tache_Moins"), minus());
    setButtonImage(*mTaskActionButtons[1], QStringLiteral("Tache_Plus"), plus());
    setButtonImage(*mTaskActionButtons[2], QStringLiteral("Tache_Recycle"), recycle());
    setButtonImage(*mStyleActionButtons[0], QStringLiteral("Style_Moins"), minus());
    setButtonImage(*mStyleActionButtons[1], QStringLiteral("Style_Plus"), plus());
    setButtonImage(*mTaskNoteButton, QStringLiteral("Notes2"), note());
}

QWidget *QVEditor_Task::firstKeyView() const
{
    return mTaskPopup;
}

QWidget *QVEditor_Task::lastKeyView() const
{
    // The last view depends on the shown tab; the default covers the first tab and the case of no
    // tab at all.
    switch (mTaskTabView->currentIndex()) {
    case 1:
        return mSortSearchSyntheseButton;
    case 2:
        return mPatternTableView;
    default:
        return mColumnFacetteTableView;
    }
}

void QVEditor_Task::load()
{
    // The showing: the theme's images follow it, everything is read from
    // the document, the tabs dissolve into each other.
    QVNotificationCenter::defaultCenter().removeObserver(this);
    // The old registration was removed just before, so a second load() does not leave two
    // observers that both set the images.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr,
        [this](const QVNotification &) { ambianceDidChange(); });
    mShown = true;
    ambianceDidChange();
    refreshUI();
    // This applies to tabs chosen by the user. The changes made by
    // selectTabViewItemWithIdentifier() and tableColumnDidClick() ask for no transition.
    mTaskTabView->setTransitionStyle(QVTabView::Dissolve);
    adjustColumnsTableViewSortIndicator();
    // The layout comes last because refreshUI() may have shown or hidden the record and revert
    // buttons, which moves the head's controls.
    viewFrameDidChangeNotification();
}

bool QVEditor_Task::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize &&
        (watched == view() || std::find(std::begin(mPages), std::end(mPages), watched) != std::end(mPages)))
        viewFrameDidChangeNotification();
    return QVEditor::eventFilter(watched, event);
}

// ---- the layout

QVEditor_Task::Heights QVEditor_Task::heightsForRootHeight(int rootHeight)
{
    // The differences are not clamped: a low root gives 0 or negative heights, and the layout code
    // reads those as no room, hiding the widget or leaving its geometry alone.
    Heights heights;
    heights.tabView = rootHeight - kHeadHeight;
    heights.columnFacetteTable = heights.tabView - kTableMargin;
    heights.columnFacetteBox = heights.tabView - kTableMargin;
    heights.columnsTable = heights.tabView - kTableMargin;
    heights.sortSearchFacetteBox = heights.tabView - kSortSearchButtonsHeight;
    heights.patternTable = heights.tabView - kTableMargin;
    heights.patternBox = heights.tabView - kStyleHeadHeight;
    return heights;
}

void QVEditor_Task::viewFrameDidChangeNotification()
{
    // The view is null until buildView() hands it over at its end, and a layout pass can be asked
    // for before that.
    QWidget *root = view();
    if (!root)
        return;
    const int width = root->width();
    const Heights heights = heightsForRootHeight(root->height());

    // The head: the task controls on the first line, the segments under.
    int x = 8;
    const int y = 4;
    mTaskPopupTitle->adjustSize();
    mTaskPopupTitle->move(x, y + (24 - mTaskPopupTitle->height()) / 2);
    x += mTaskPopupTitle->width() + 6;
    // A quarter of the width within bounds: 800 gives 200, 400 is raised from 100 to 120, and 1200
    // is cut from 300 to 260.
    const int popupWidth = qBound(120, width / 4, 260);
    mTaskPopup->setGeometry(x, y, popupWidth, 24);
    x += popupWidth + 4;
    for (QToolButton *button : mTaskActionButtons) {
        button->move(x, y);
        x += button->width() + 2;
    }
    x += 8;
    mTaskRecordButton->adjustSize();
    mTaskRecordButton->setGeometry(x, y, mTaskRecordButton->width(), 24);
    // A hidden record button gives its place to revert. isVisibleTo() answers for the button
    // itself even while the whole panel is not on screen, where isVisible() would say no.
    if (mTaskRecordButton->isVisibleTo(root))
        x += mTaskRecordButton->width() + 4;
    mTaskRevertButton->adjustSize();
    mTaskRevertButton->setGeometry(x, y, mTaskRevertButton->width(), 24);
    mTaskNoteButton->move(width - 8 - mTaskNoteButton->width(), y);
    // The segments are centred and at most 340 wide. A width of 800 puts them at x 230; a width of
    // 300 gives them 284 at x 8.
    const int segmentsWidth = qMin(width - 16, 340);
    mTaskSegmentedControl->setGeometry((width - segmentsWidth) / 2, 28, segmentsWidth, 22);

    // With no height left for the tabs, the pass ends with the head and the tab view is hidden
    // until a later pass finds room.
    if (heights.tabView <= 0) {
        mTaskTabView->hide();
        return;
    }
    mTaskTabView->show();
    // Resizing the tab view can resize a page, whose event leads back here through eventFilter().
    // By then the sizes match and nothing more is set.
    if (mTaskTabView->height() != heights.tabView || mTaskTabView->width() != width)
        mTaskTabView->setGeometry(0, kHeadHeight, width, heights.tabView);
    // Just the shown tab is laid out. A tab selected later gets its turn from
    // tabViewDidSelectTabViewItem().
    layoutTab(selectedTabViewItemIdentifier(), heights);
}

void QVEditor_Task::layoutTab(const QString &identifier, const Heights &heights)
{
    const int width = mTaskTabView->width();
    // The result is at least 150, so it can serve below as the upper bound of a clamp whose lower
    // bound is 150.
    int tableWidth = qBound(150, width / 5, 230);
    // The column pane keeps the room its texts need in every language: the
    // list of panes beside it gives up width first.
    if (identifier == QLatin1String("1"))
        tableWidth =
            std::clamp(width - 3 * 8 - mColumnFacetteBox->minimumSizeHint().width(), 150, tableWidth);
    // For tab "1" with a width of 1000 and a box that needs 800, the table shrinks from 200 to
    // 176. The box then starts at 192 and gets exactly 800.
    const int boxX = 8 + tableWidth + 8;
    const int boxWidth = width - boxX - 8;
    if (identifier == QLatin1String("1")) {
        // taskEdSetHeight() ignores a height of 0 or less, so the visibility is set separately
        // from the same number.
        mColumnFacetteTableView->setVisible(heights.columnFacetteTable > 0);
        taskEdSetHeight(mColumnFacetteTableView, 8, 8, tableWidth, heights.columnFacetteTable);
        mColumnFacetteBoxSubView->setVisible(heights.columnFacetteBox > 0);
        mColumnFacetteBox->setVisible(heights.columnFacetteBox > 0);
        taskEdSetHeight(mColumnFacetteBox, boxX, 8, boxWidth, heights.columnFacetteBox);
        // The pane is told after its box has its new frame, so that it can arrange itself by the
        // new size.
        if (QVEditor_Task_Column_Facette *pane = mColumnFacettes.pane())
            pane->viewFrameDidChangeNotification();
    } else if (identifier == QLatin1String("2")) {
        const int columnsWidth = qBound(180, width / 4, 280);
        const int sortBoxX = 8 + columnsWidth + 8;
        taskEdSetHeight(mColumnsTableView, 8, 8, columnsWidth, heights.columnsTable);
        mSortSearchFacetteBoxSubView->setVisible(heights.sortSearchFacetteBox > 0);
        mSortSearchFacetteBox->setVisible(heights.sortSearchFacetteBox > 0);
        taskEdSetHeight(mSortSearchFacetteBox, sortBoxX, 8, width - sortBoxX - 8,
                        heights.sortSearchFacetteBox);
        // The buttons under the pane area.
        const int buttonsY = 8 + qMax(0, heights.sortSearchFacetteBox) + 8;
        int bx = sortBoxX;
        // Each button takes the width of its translated text, and bx carries the next free x from
        // one call to the next.
        auto place = [&bx, buttonsY](QWidget *button) {
            button->adjustSize();
            button->setGeometry(bx, buttonsY, button->width(), 26);
            bx += button->width() + 6;
        };
        place(mSortSearchActionButton);
        place(mSortSearchClearSortsButton);
        place(mSortSearchClearSearchsButton);
        place(mSortSearchShowAllButton);
        place(mSortSearchSyntheseButton);
        if (QVEditor_Task_Sort_Search_Facette *pane = mSortSearchFacettes.pane())
            pane->viewFrameDidChangeNotification();
    } else if (identifier == QLatin1String("3")) {
        taskEdSetHeight(mPatternTableView, 8, 8, tableWidth, heights.patternTable);
        int sx = boxX;
        mStylePopupTitle->adjustSize();
        mStylePopupTitle->move(sx, 8 + (24 - mStylePopupTitle->height()) / 2);
        sx += mStylePopupTitle->width() + 6;
        const int popupWidth = qBound(120, boxWidth / 3, 260);
        mStylePopup->setGeometry(sx, 8, popupWidth, 24);
        sx += popupWidth + 4;
        // The row of style controls is 24 high from y 8 and so ends at 32; the pattern box below
        // starts at 42.
        for (QToolButton *button : mStyleActionButtons) {
            button->move(sx, 8);
            sx += button->width() + 2;
        }
        mPatternBoxSubView->setVisible(heights.patternBox > 0);
        mPatternBox->setVisible(heights.patternBox > 0);
        taskEdSetHeight(mPatternBox, boxX, 8 + 34, boxWidth, heights.patternBox);
    }
}

// ---- tabs

QString QVEditor_Task::selectedTabViewItemIdentifier() const
{
    return mTaskTabView->selectedIdentifier();
}

int QVEditor_Task::selectedSegment() const
{
    for (int segment = 0; segment < 2; ++segment)
        if (mSegments[segment]->isChecked())
            return segment;
    // No segment is checked while tab "3" is shown.
    return -1;
}

void QVEditor_Task::setSegment(int segment)
{
    // Any number other than 0 and 1 clears both segments; the callers pass -1 for that.
    for (int s = 0; s < 2; ++s)
        mSegments[s]->setChecked(s == segment);
}

QToolButton &QVEditor_Task::segmentButton(int segment) const
{
    return *mSegments[qBound(0, segment, 1)];
}

void QVEditor_Task::taskSegmentedControlAction(int segment)
{
    // Kept before anything else runs, because each refusal below has to put the segments back to
    // this tab. The click has already changed the clicked one.
    const int shown = mTaskTabView->currentIndex();
    auto backToShown = [this, shown] {
        // On "3" the segments show none.
        setSegment(shown < 2 ? shown : -1);
    };
    // The document ends the edit in its table first, then the editor ends one in its own fields.
    // If either refuses, the tab stays.
    if (!document().endEditing()) {
        backToShown();
        return;
    }
    if (!endEditingInWindow()) {
        backToShown();
        return;
    }
    // Clicking the active segment has unchecked it, so it must be checked again even though the
    // tab does not change.
    if (segment == shown) {
        backToShown();
        return;
    }
    if (tabViewShouldSelectTabViewItem(segment)) {
        setSegment(segment);
        mTaskTabView->selectTabViewItemAtIndex(segment);
        if (segment == 0)
            mColumnFacetteTableView->setFocus();
        else
            mColumnsTableView->setFocus();
    } else {
        // The column pane may still be deciding. The segments show the old tab in the meantime,
        // and shouldReleaseSelectTabViewItem() sets both segment and tab if the pane lets go
        // later.
        backToShown();
    }
}

bool QVEditor_Task::tabViewShouldSelectTabViewItem(int index)
{
    if (!endEditingInWindow())
        return false;
    // The callback can be called after the editor is gone, so it holds a guarded pointer instead
    // of this.
    QPointer<QVEditor_Task> self(this);
    if (!shouldRelease([self, index] {
            if (self)
                self->shouldReleaseSelectTabViewItem(index);
        }))
        return false;
    // The test is on the tab about to be shown, not on the one being left: the sort and search
    // pane is told before the columns tab comes.
    if (mTaskTabView->identifierOfTabViewItemAtIndex(index) == QLatin1String("1"))
        if (QVEditor_Task_Sort_Search_Facette *pane = mSortSearchFacettes.pane())
            pane->willHide();
    return true;
}

void QVEditor_Task::shouldReleaseSelectTabViewItem(int index)
{
    // The questions are not asked again here, since the pane calls this as its consent. Index 2
    // has no segment and clears both.
    setSegment(index < 2 ? index : -1);
    mTaskTabView->selectTabViewItemAtIndex(index);
}

void QVEditor_Task::selectTabViewItemWithIdentifier(const QString &identifier)
{
    const int index = mTaskTabView->indexOfTabViewItemWithIdentifier(identifier);
    if (index < 0)
        return;
    // Selecting the tab that is already shown would change nothing, so the delegate's method is
    // called directly to refresh its contents all the same. An unknown identifier was turned away
    // above.
    if (index == mTaskTabView->currentIndex())
        tabViewDidSelectTabViewItem(*mTaskTabView, index);
    else
        mTaskTabView->selectTabViewItemAtIndexInTransitionStyle(index, QVTabView::NoTransition);
    setSegment(index < 2 ? index : -1);
}

void QVEditor_Task::tabViewDidSelectTabViewItem(QVTabView &, int index)
{
    // The new tab is laid out before it is filled, because layout passes made while it was hidden
    // left it out.
    viewFrameDidChangeNotification();
    const QString identifier = mTaskTabView->identifierOfTabViewItemAtIndex(index);
    if (identifier == QLatin1String("2")) {
        // The sort and the search are read from the document first, since the refresh after them
        // shows what was read.
        reloadCurrentSort();
        reloadCurrentSearch();
        refreshUIItemSortSearch();
    } else if (identifier == QLatin1String("3")) {
        refreshUIItemPattern();
    } else if (identifier == QLatin1String("1")) {
        refreshUIItemColumn();
    }
    // Kept in the list, so that the document opens the editor on it again.
    document().listDocument().setEditorState(kTaskEditor, identifier);
    if (identifier == QLatin1String("2")) {
        loadSortSearchFacetteEditor();
        showSingleSelectedColumnRow();
    }
    // The focus moves just when the editor is visible, so restoring a tab in a hidden panel does
    // not take it from another view.
    if (!view() || !view()->isVisible())
        return;
    if (identifier == QLatin1String("1"))
        mColumnFacetteTableView->setFocus();
    else if (identifier == QLatin1String("2"))
        mColumnsTableView->setFocus();
    else if (identifier == QLatin1String("3"))
        mPatternTableView->setFocus();
}

bool QVEditor_Task::endEditingInWindow()
{
    // An edit in one of the editor's fields ends when it loses the focus;
    // the window's own cell edit is ended by the document.
    QWidget *focus = QApplication::focusWidget();
    // A focus outside this editor, or none, means there is nothing to end here, and the answer is
    // yes.
    if (focus && view() && view()->isAncestorOf(focus)) {
        focus->clearFocus();
        // A field that still has the focus after clearFocus() has refused to end its edit, so the
        // caller must stop.
        if (QApplication::focusWidget() == focus)
            return false;
    }
    return true;
}

// ---- the handshake

bool QVEditor_Task::shouldHide()
{
    // This form just ends the edit. The one that takes a callback also asks the column pane.
    return endEditingInWindow();
}

bool QVEditor_Task::shouldRelease(std::function<void()> resume)
{
    // Just the column panes of tab "1" can hold a change back; the other tabs let go at once.
    if (mTaskTabView->selectedIdentifier() != QLatin1String("1"))
        return true;
    // In this case the callback is dropped, not kept: nothing resumes later, and the user has to
    // ask again.
    if (!endEditingInWindow())
        return false;
    QVEditor_Task_Column_Facette *pane = mColumnFacettes.pane();
    // True means that the caller goes on by itself. False from the pane means that it has the
    // callback and may call it later.
    return !pane || pane->shouldRelease(std::move(resume));
}

bool QVEditor_Task::shouldHide(std::function<void()> resume)
{
    return shouldRelease(std::move(resume));
}

// ---- hooks

QVTableView *QVEditor_Task::documentTableView() const
{
    return &document().tableView();
}

void QVEditor_Task::listSelectionDidChange()
{
    // The document's list may be another object than before, so the kept pointer is renewed before
    // anything draws from it.
    mDocumentList = document().listDocument().listPointer();
    if (selectedTabViewItemIdentifier() == QLatin1String("1"))
        refreshUIItemColumn();
}

void QVEditor_Task::currentTaskDidChange()
{
    const QVList &list = document().listDocument().list();
    // The editor keeps its own copy of the task, or null when there is none. It must be set before
    // updateTaskMenu(), because checkTaskMenu() tests it to choose the title.
    mDocumentTask = list.currentTask() ? list.currentTask()->mutableCopy() : nullptr;
    updateTaskMenu();
}

void QVEditor_Task::tasksSortOrderDidChange()
{
    updateTaskMenu();
}

void QVEditor_Task::columnsDidChange()
{
    reloadCurrentSort();
    reloadCurrentSearch();
}

void QVEditor_Task::currentPatternDidChange()
{
    mDocumentList = document().listDocument().listPointer();
    // Just the shown tab is refreshed; the others read the document when they are selected.
    refreshUIItem();
}

void QVEditor_Task::currentRelationDidChange()
{
    currentPatternDidChange();
}

void QVEditor_Task::currentSortDidChange()
{
    reloadCurrentSort();
    // Tab "1" depends on the sort in one pane alone, the fourth, so it is refreshed just when that
    // row is selected. Tab "3" needs nothing.
    const QString identifier = selectedTabViewItemIdentifier();
    if (identifier == QLatin1String("2"))
        refreshUIItemSortSearch();
    else if (identifier == QLatin1String("1") &&
             mColumnFacetteTableView->selectedRow() == int(QVEditor_Task_Column_Facette::kSort_Search) - 1)
        refreshUIItemColumn();
}

void QVEditor_Task::currentSearchDidChange()
{
    reloadCurrentSearch();
    // The same choice as for a changed sort, since one pane serves both.
    const QString identifier = selectedTabViewItemIdentifier();
    if (identifier == QLatin1String("2"))
        refreshUIItemSortSearch();
    else if (identifier == QLatin1String("1") &&
             mColumnFacetteTableView->selectedRow() == int(QVEditor_Task_Column_Facette::kSort_Search) - 1)
        refreshUIItemColumn();
}

void QVEditor_Task::currentStyleDidChange()
{
    refreshUI();
}

void QVEditor_Task::tableColumnDidClick(int)
{
    const QString identifier = selectedTabViewItemIdentifier();
    if (identifier == QLatin1String("2")) {
        showSingleSelectedColumnRow();
    } else if (identifier == QLatin1String("3")) {
        // A click on a column while the layout tab is shown leads to the columns tab. No pane has
        // to agree, because shouldRelease() lets go at once on any tab but "1".
        setSegment(0);
        mTaskTabView->blockSignals(true);
        QVTabViewDelegate *delegate = mTaskTabView->delegate();
        // Without its delegate the tab view cannot run tabViewDidSelectTabViewItem(), which would
        // move the focus into this editor. The needed parts of that method, the stored state, the
        // layout and the refresh, follow by hand.
        mTaskTabView->setDelegate(nullptr);
        mTaskTabView->selectTabViewItemAtIndexInTransitionStyle(0, QVTabView::NoTransition);
        mTaskTabView->setDelegate(delegate);
        mTaskTabView->blockSignals(false);
        document().listDocument().setEditorState(kTaskEditor, QStringLiteral("1"));
        viewFrameDidChangeNotification();
        refreshUIItem();
    }
}

// ---- refreshing

void QVEditor_Task::refreshUI()
{
    // List, task, menu, tab: each step reads what the one before has set. The list is dereferenced
    // at once, so the document must have one here.
    mDocumentList = document().listDocument().listPointer();
    const QVList &list = *mDocumentList;
    mDocumentTask = list.currentTask() ? list.currentTask()->mutableCopy() : nullptr;
    updateTaskMenu();
    refreshUIItem();
}

void QVEditor_Task::refreshUIItem()
{
    const QString identifier = selectedTabViewItemIdentifier();
    if (identifier == QLatin1String("1")) {
        refreshUIItemColumn();
    } else if (identifier == QLatin1String("2")) {
        // Both are reloaded before the refresh, in the same order as when the tab is selected.
        reloadCurrentSort();
        reloadCurrentSearch();
        refreshUIItemSortSearch();
    } else if (identifier == QLatin1String("3")) {
        refreshUIItemPattern();
    }
}

void QVEditor_Task::refreshUIItemColumn()
{
    loadColumnFacetteEditor();
    mColumnFacetteTableView->setDocument(&document());
    mColumnFacetteTableView->setList(mDocumentList.get());
    // In a Qt scroll area the contents are painted on the viewport, so that is the widget to
    // repaint.
    mColumnFacetteTableView->viewport()->update();
}

void QVEditor_Task::refreshUIItemPattern()
{
    updateStyleMenu();
    loadPatternFacetteEditor();
    // The selected row's pane is put in place first, then told to read the document again, since
    // it may be the same pane as before.
    if (QVEditor_Task_Pattern_Facette *pane = mPatternFacettes.pane())
        pane->refreshUI();
    mPatternTableView->setDocument(&document());
    mPatternTableView->setList(mDocumentList.get());
    mPatternTableView->viewport()->update();
}

// ---- the panes

QVariantMap QVEditor_Task::patternTableViewEntry(const QVPattern_TableView &table, int row) const
{
    // The entries come from the table that asks, so one method serves both the column and the
    // pattern table.
    const QList<QVariantMap> &entries = table.entries();
    return row >= 0 && row < entries.size() ? entries[row] : QVariantMap();
}

void QVEditor_Task::patternTableViewLoadFacetteEditor(QVPattern_TableView &table, int row)
{
    if (&table == mPatternTableView)
        loadPatternFacetteEditor(row);
    else if (&table == mColumnFacetteTableView)
        loadColumnFacetteEditor(row);
}

void QVEditor_Task::loadColumnFacetteEditor()
{
    loadColumnFacetteEditor(mColumnFacetteTableView->selectedRow());
}

void QVEditor_Task::loadColumnFacetteEditor(int row)
{
    // With nothing selected the row is negative, and the shown pane stays as it is.
    if (row < 0 || row >= mColumnFacetteTableView->entries().size())
        return;
    // Another pane than the one shown may wait for the shown one's word.
    if (QVEditor_Task_Column_Facette *pane = mColumnFacettes.pane()) {
        const quint32 wanted =
            mColumnFacetteTableView->entries()[row].value(QStringLiteral("Identifier")).toUInt();
        // Loading the shown pane again skips the question, so a plain refresh cannot be held back
        // by it.
        if (pane->identification() != wanted) {
            QPointer<QVEditor_Task> self(this);
            // If the pane agrees later, the callback starts this method again from the top with
            // the row that was wanted.
            if (!pane->shouldHide([self, row] {
                    if (self)
                        self->loadColumnFacetteEditor(row);
                })) {
                // The table shows the pane that stays.
                const int shownRow = int(pane->identification()) - 1;
                // Without the blocker, selecting the row would signal a new choice and come back
                // here. If pane 2 refuses to give way to row 3, row 1 is selected again.
                QSignalBlocker block(mColumnFacetteTableView);
                mColumnFacetteTableView->selectRow(shownRow);
                return;
            }
        }
    }
    const quint32 number =
        mColumnFacetteTableView->entries()[row].value(QStringLiteral("Identifier")).toUInt();
    QPointer<QVEditor_Task> self(this);
    // The pane is given its way back to this editor by the setup function; the layout panes are
    // shown without one.
    mColumnFacettes.showPane(
        number, [this](QVEditor_Task_Column_Facette &pane) { pane.setTaskEditor(this); },
        mColumnFacetteTableView, mColumnFacetteTableView);
    // The pane shown may need more room than the last one.
    viewFrameDidChangeNotification();
    // The row may have been loaded without being selected, as when a colour is dragged over it or
    // a pane agrees late. The table catches up silently.
    if (mColumnFacetteTableView->selectedRow() != row) {
        QSignalBlocker block(mColumnFacetteTableView);
        mColumnFacetteTableView->selectRow(row);
    }
}

void QVEditor_Task::loadPatternFacetteEditor()
{
    loadPatternFacetteEditor(mPatternTableView->selectedRow());
}

// Unlike the column panes, the shown layout pane is not asked before another replaces it.
void QVEditor_Task::loadPatternFacetteEditor(int row)
{
    if (row < 0 || row >= mPatternTableView->entries().size())
        return;
    const quint32 number = mPatternTableView->entries()[row].value(QStringLiteral("Identifier")).toUInt();
    mPatternFacettes.showPane(number, {}, mPatternTableView, mStylePopup);
}

void QVEditor_Task::makeFirstResponderColumnName()
{
    // Row 0 holds pane 1. Selecting it loads the pane through the signal, but a row already
    // selected may give no signal, so the pane is also loaded directly.
    mColumnFacetteTableView->selectRow(0);
    loadColumnFacetteEditor(0);
    // The method is looked up by name because the host returns the general pane type. If the shown
    // pane has no such method, the call just fails. The direct connection runs it before this
    // returns.
    if (QVEditor_Task_Column_Facette *pane = mColumnFacettes.pane())
        QMetaObject::invokeMethod(pane, "makeFirstResponderColumnName", Qt::DirectConnection);
}

// ---- the task pop-up and its commands

void QVEditor_Task::updateTaskMenu()
{
    const QVList &list = document().listDocument().list();
    mTaskMenu->clear();
    // A task counts here just when the list has columns as well.
    const bool hasTask = list.numberOfColumns() > 0 && list.currentTask();
    if (hasTask) {
        document().commands().fillComponentMenu(mTaskMenu, QVComponentMenus::TaskMenuTag,
                                                QVComponentMenus::UntitledWhenEmpty);
        // This reads the checked entries, so the menu must be filled first. It also sets the title
        // and the record and revert buttons.
        checkTaskMenu();
        mTaskPopup->setEnabled(true);
        mTaskPopupTitle->setEnabled(true);
        mTaskActionButtons[0]->setEnabled(document().listDocument().canDeleteCurrentTask());
        mTaskActionButtons[1]->setEnabled(true);
        mTaskActionButtons[2]->setEnabled(true);
        return;
    }
    if (list.numberOfColumns() > 0)
        document().commands().fillComponentMenu(mTaskMenu, QVComponentMenus::TaskMenuTag,
                                                QVComponentMenus::UntitledWhenEmpty);
    // A list without columns leaves the menu empty. One entry is added so that first() below has
    // something to return.
    if (mTaskMenu->actions().isEmpty())
        mTaskMenu->addAction(QVLocalizedString(QStringLiteral("Toutes les lignes")));
    mTaskPopup->setText(QVMenuMnemonics::withoutMarker(mTaskMenu->actions().first()->text()));
    mTaskPopup->setEnabled(false);
    mTaskPopupTitle->setEnabled(false);
    for (QToolButton *button : mTaskActionButtons)
        button->setEnabled(false);
    mTaskRecordButton->hide();
    mTaskRevertButton->hide();
}

void QVEditor_Task::checkTaskMenu()
{
    const QVList &list = document().listDocument().list();
    QAction *selected = nullptr;
    const QList<QAction *> actions = mTaskMenu->actions();
    // A changed task skips the search even if an entry is checked, and so takes its title from the
    // first entry. The same happens when no entry is checked.
    if (!list.isCurrentTaskDirty() && mDocumentTask) {
        // The menu marks the current task, the all-rows one included under
        // whatever name the list was saved with.
        for (QAction *action : actions)
            if (!action->isSeparator() && action->isChecked()) {
                selected = action;
                break;
            }
    }
    // Item 0 stands for the changed task.
    if (!selected && !actions.isEmpty())
        selected = actions.first();
    // With an empty menu nothing is selected and the old title stays.
    if (selected)
        mTaskPopup->setText(QVMenuMnemonics::withoutMarker(selected->text()));
    // Both visibilities are set before the layout pass, because the place of the revert button
    // depends on whether record is shown.
    mTaskRecordButton->setVisible(list.isCurrentTaskDirty());
    mTaskRevertButton->setVisible(document().listDocument().canRevertCurrentTask());
    viewFrameDidChangeNotification();
}

QToolButton &QVEditor_Task::taskActionButton(int tag) const
{
    // A tag out of range gives the nearest button instead of reading past the array.
    return *mTaskActionButtons[qBound(0, tag, 2)];
}

QToolButton &QVEditor_Task::styleActionButton(int tag) const
{
    return *mStyleActionButtons[qBound(0, tag, 1)];
}

void QVEditor_Task::taskAction(int tag)
{
    // This covers delete and apply, which do not end the edit themselves. Save asks once more,
    // which costs nothing when the edit has already ended.
    if (!endEditingInWindow())
        return;
    switch (tag) {
    case 0:
        deleteTask();
        break;
    case 1:
        saveTask();
        break;
    case 2:
        applyTask();
        break;
    default:
        break;
    }
}

void QVEditor_Task::applyTask()
{
    document().sourceLists().applyCurrentTask();
}

void QVEditor_Task::deleteTask()
{
    document().sourceLists().deleteCurrentTask();
}

void QVEditor_Task::saveTask()
{
    if (endEditingInWindow())
        document().sourceLists().saveTask();
}

void QVEditor_Task::recordTask()
{
    // The record and revert buttons are connected straight to their methods, not through
    // taskAction(), so each of them ends the edit first.
    if (endEditingInWindow())
        document().sourceLists().recordTask();
}

void QVEditor_Task::revertTask()
{
    if (endEditingInWindow())
        document().sourceLists().revertTask();
}

void QVEditor_Task::taskNextEditor()
{
    if (!endEditingInWindow())
        return;
    // After this click has ended: the document replaces this editor.
    QPointer<QVDocumentHost> document(&this->document());
    // The callback holds the document and not this editor, which may be gone when it runs. A
    // document destroyed before then cancels the call.
    QTimer::singleShot(0, document, [document] {
        if (document)
            document->qvShowTaskNextEditor();
    });
}

// ---- the style pop-up and its commands

void QVEditor_Task::updateStyleMenu()
{
    const QVList &list = document().listDocument().list();
    mStyleMenu->clear();
    document().commands().fillComponentMenu(mStyleMenu, QVComponentMenus::StyleMenuTag,
                                            QVComponentMenus::UntitledWhenEmpty);
    // The first checked entry names the current style and gives the pop-up its title.
    QAction *checked = nullptr;
    for (QAction *action : mStyleMenu->actions())
        if (action->isChecked()) {
            checked = action;
            break;
        }
    const bool hasStyle = list.numberOfColumns() > 0 && checked;
    // The added entry keeps first() valid below. It is unchecked and added after hasStyle was
    // computed, so it does not count as a style.
    if (mStyleMenu->actions().isEmpty())
        mStyleMenu->addAction(QVLocalizedString(QStringLiteral("Toutes les lignes")));
    if (!hasStyle) {
        mStylePopup->setText(mStyleMenu->actions().first()->text());
        mStylePopup->setEnabled(false);
        mStylePopupTitle->setEnabled(false);
        for (QToolButton *button : mStyleActionButtons)
            button->setEnabled(false);
        // Returning here leaves the delete question unasked when there is no style to delete.
        return;
    }
    mStylePopup->setText(checked->text());
    mStylePopup->setEnabled(true);
    mStylePopupTitle->setEnabled(true);
    mStyleActionButtons[0]->setEnabled(document().listDocument().canDeleteCurrentStyle());
    mStyleActionButtons[1]->setEnabled(true);
}

void QVEditor_Task::styleAction(int tag)
{
    if (tag == 0)
        deleteStyle();
    else if (tag == 1)
        saveStyle();
}

void QVEditor_Task::saveStyle()
{
    document().sourceLists().saveStyle();
}

void QVEditor_Task::deleteStyle()
{
    // Like the other commands, this changes no control here; currentStyleDidChange() is where the
    // editor reads the result.
    document().sourceLists().deleteCurrentStyle();
}
