#pragma once
// The task editor: the docked editor (1) under the list that edits the
// list's current task. A head with the task pop-up and its buttons (delete,
// save, apply, record, revert) and the note button; a two-segment control
// over three tabs:
//   "1" columns: the table of column panes (properties, style, formula,
//       sort and search) beside the chosen pane for the selected columns;
//   "2" sort and search: every column of the list with its sort and search
//       marks, the chosen column's sort-and-search pane or the summary, and
//       the buttons that clear sorts and searches and show hidden columns;
//   "3" layout (chosen by identifier only): the style pop-up and its
//       buttons, the table of the style's components beside the chosen
//       layout pane.
//
// The editor keeps private copies of the current task, sort and search
// (the sort and search copies hold one entry per column of the list, the
// sort copy in the columns table's row order); the panes read and change
// them and send the document its commands. The editor follows the
// document's announcements and the grid's selection; it never writes the
// list itself. The tab shown is stored in the list on every change.
//
// The concerns are split: QVEditor_Task.cpp (the head, the tabs, the
// layout and tabs "1" and "3"), QVEditor_TaskSortSearch.cpp (tab "2").
#include "controls/QVTabView.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "editors/QVEditor_Task_Sort_Search_Facette.h"
#include "editors/QVPattern_TableView.h"
#include "window/QVEditor.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QButtonGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVActionButton;
class QVColumn_Sort_Search_TableView;
class QVList;
class QVSearchPattern;
class QVSortColumnPattern;
class QVSortPattern;
class QVTask;
class QVTableView;

class QVEditor_Task : public QVEditor, public QVPatternTableViewOwner, public QVTabViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMinimalHeight = 223;
    static constexpr int kMaximalHeight = 500;
    // Heights taken off the root and the tab view for the controls around.
    static constexpr int kHeadHeight = 51;
    static constexpr int kTableMargin = 20;
    static constexpr int kSortSearchButtonsHeight = 59;
    static constexpr int kStyleHeadHeight = 54;
    // The drag type of row moves in the columns table.
    static constexpr const char *kDragInColumnsTableViewType = "kQVEditorTaskDragInColumnsTableView";
    // The keys of the columns table's row ordering (besides the table
    // columns' own 0 to 4).
    static constexpr qint32 kManualOrderKey = 0x20001;

    explicit QVEditor_Task(QVDocumentHost &document);
    ~QVEditor_Task() override;

    // Makes the program's task editor for every document window.
    static void installFactory();

    quint32 identification() const override { return kTaskEditor; }
    int minimalHeight() const override { return kMinimalHeight; }
    int maximalHeight() const override { return kMaximalHeight; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void load() override;

    // The handshake: on tab "1" the shown column pane may hold the
    // request back.
    bool shouldHide() override;
    bool shouldHide(std::function<void()> resume) override;
    bool shouldRelease(std::function<void()> resume) override;

    // --- tabs
    void selectTabViewItemWithIdentifier(const QString &identifier) override;
    QString selectedTabViewItemIdentifier() const override;
    QVTabView &tabView() const { return *mTaskTabView; }
    // The segment under the tabs: 0 for "1", 1 for "2"; -1 on "3".
    int selectedSegment() const;
    // The segmented control's action (a click on a segment).
    void taskSegmentedControlAction(int segment);
    // Asked before another tab is shown: false when the edit cannot end or
    // a pane holds the switch back (it switches once it lets go).
    bool tabViewShouldSelectTabViewItem(int index);
    void shouldReleaseSelectTabViewItem(int index);
    // QVTabViewDelegate
    void tabViewDidSelectTabViewItem(QVTabView &tabView, int index) override;

    // --- the hooks
    void listSelectionDidChange() override;
    void currentTaskDidChange() override;
    void tasksSortOrderDidChange() override;
    void columnsDidChange() override;
    void currentPatternDidChange() override;
    void currentRelationDidChange() override;
    void currentSortDidChange() override;
    void currentSearchDidChange() override;
    void currentStyleDidChange() override;
    void tableColumnDidClick(int column) override;

    // --- refreshing
    void refreshUI();
    void refreshUIItem();
    void refreshUIItemColumn();
    void refreshUIItemPattern();
    void updateTaskMenu();
    void updateStyleMenu();
    void viewFrameDidChangeNotification();

    // Heights of the parts for a root view height (the layout rules).
    struct Heights
    {
        int tabView = 0;              // hidden at 0 or less
        int columnFacetteTable = 0;   // tab "1", hidden at 0 or less
        int columnFacetteBox = 0;     // tab "1", the pane area hidden at 0 or less
        int columnsTable = 0;         // tab "2", never hidden
        int sortSearchFacetteBox = 0; // tab "2", the pane area hidden at 0 or less
        int patternTable = 0;         // tab "3", never hidden
        int patternBox = 0;           // tab "3", the pane area hidden at 0 or less
        bool operator==(const Heights &) const = default;
    };
    static Heights heightsForRootHeight(int rootHeight);

    // --- panes
    // The entries of the pane tables ("Title", "Identifier").
    static QList<QVariantMap> columnFacetteEntries();
    static QList<QVariantMap> patternFacetteEntries();
    void loadColumnFacetteEditor(int row);
    void loadColumnFacetteEditor();
    void loadPatternFacetteEditor(int row);
    void loadPatternFacetteEditor();
    void makeFirstResponderColumnName() override;
    QVEditor_Task_Column_Facette *columnFacetteEditor() const { return mColumnFacettes.pane(); }
    QVEditor_Task_Pattern_Facette *patternFacetteEditor() const { return mPatternFacettes.pane(); }
    QVEditor_Task_Sort_Search_Facette *sortSearchFacetteEditor() const { return mSortSearchFacettes.pane(); }
    QVColumn_Facette_TableView &columnFacetteTableView() const { return *mColumnFacetteTableView; }
    QVPattern_TableView &patternTableView() const { return *mPatternTableView; }
    QWidget &columnFacetteBoxSubView() const { return *mColumnFacetteBoxSubView; }
    QWidget &patternBoxSubView() const { return *mPatternBoxSubView; }
    QWidget &sortSearchFacetteBoxSubView() const { return *mSortSearchFacetteBoxSubView; }
    // QVPatternTableViewOwner
    QVariantMap patternTableViewEntry(const QVPattern_TableView &table, int row) const override;
    void patternTableViewLoadFacetteEditor(QVPattern_TableView &table, int row) override;

    // --- what the panes read
    QVDocumentHost &qvDocument() const { return document(); }
    // The list read at the last refresh.
    const QVList *documentList() const { return mDocumentList.get(); }
    const std::shared_ptr<QVTask> &task() const { return mDocumentTask; }
    // The main table of the window (the columns the panes edit).
    QVTableView *documentTableView() const;

    // --- the head's commands
    void taskAction(int tag);
    void applyTask();
    void saveTask();
    void deleteTask();
    void recordTask();
    void revertTask();
    void taskNextEditor();
    void styleAction(int tag);
    void saveStyle();
    void deleteStyle();
    QToolButton &taskPopup() const { return *mTaskPopup; }
    QMenu &taskMenu() const { return *mTaskMenu; }
    QToolButton &stylePopup() const { return *mStylePopup; }
    QMenu &styleMenu() const { return *mStyleMenu; }
    QToolButton &taskActionButton(int tag) const;
    QToolButton &styleActionButton(int tag) const;
    QToolButton &taskRecordButton() const { return *mTaskRecordButton; }
    QToolButton &taskRevertButton() const { return *mTaskRevertButton; }
    QToolButton &taskNoteButton() const { return *mTaskNoteButton; }
    QToolButton &segmentButton(int segment) const;

    // --- tab "2" (QVEditor_TaskSortSearch.cpp)
    const std::shared_ptr<QVSortPattern> &documentSortPattern() const { return mDocumentSortPattern; }
    const std::shared_ptr<QVSearchPattern> &documentSearchPattern() const { return mDocumentSearchPattern; }
    const std::shared_ptr<QVSortPattern> &sortPattern() const { return mDocumentSortPattern; }
    const std::shared_ptr<QVSearchPattern> &searchPattern() const { return mDocumentSearchPattern; }
    void setSortPattern(std::shared_ptr<QVSortPattern> sort);
    void setSearchPattern(std::shared_ptr<QVSearchPattern> search);
    void reloadCurrentSort();
    void reloadCurrentSearch();
    qint32 columnsTableViewSortColumn() const { return mColumnsTableViewSortColumn; }
    qint32 columnsTableViewSortOrder() const { return mColumnsTableViewSortOrder; }
    void adjustColumnsTableViewSortIndicator();
    void refreshUIItemSortSearch();
    void loadSortSearchFacetteEditor(int row);
    void loadSortSearchFacetteEditor();
    void sortSearchSelectColumnWithIdentifier(const QString &identifier);
    // The header's click on a table column (its identifier).
    void columnsTableViewDidClickTableColumn(int identifier);
    void sortSearchActionMenu(qint32 key);
    void sortSearchClearSortsButtonAction();
    void sortSearchClearSearchsButtonAction();
    void sortSearchShowAllButtonAction();
    void sortSearchSyntheseButtonAction();
    // A row move by dragging: from row d to the place above row t; false
    // when refused (its own place).
    bool moveColumnsTableRow(int from, int to);
    // The single-row operations (rows of the sort copy), each committed.
    void changeSortOrder(int row, qint32 order);
    void changeSortRank(int row, quint32 rank);
    void changeBreakType(int row, quint32 type);
    void changeBreakValue(int row, quint32 value);
    void changeBreakMask(int row, quint32 mask);
    void changeSearchMask(int row, qint32 mask);
    void changeSearchMin(int row, const QVariant &value);
    void changeSearchMax(int row, const QVariant &value);
    void changeColumnVisibility(int row, bool shown);
    void tellDocumentToSort(bool dirty = true);
    void tellDocumentToSearch(bool dirty = true);
    int columnsTableSelectedRow() const;
    QVColumn_Sort_Search_TableView &columnsTableView() const { return *mColumnsTableView; }
    QVActionButton &sortSearchActionButton() const { return *mSortSearchActionButton; }
    QMenu &sortSearchActionMenu() const { return *mSortSearchActionMenu; }
    QPushButton &sortSearchClearSortsButton() const { return *mSortSearchClearSortsButton; }
    QPushButton &sortSearchClearSearchsButton() const { return *mSortSearchClearSearchsButton; }
    QPushButton &sortSearchShowAllButton() const { return *mSortSearchShowAllButton; }
    QPushButton &sortSearchSyntheseButton() const { return *mSortSearchSyntheseButton; }

    // The row ordering of the columns table: whether entry a goes before
    // entry b, for the list's key and the header's order (a strict weak
    // order: equal entries go on to the next criterion, ending on the
    // identifier).
    static bool columnsTableRowLess(const QVList &list, const QVSearchPattern *search, qint32 key,
                                    qint32 order, const QVSortColumnPattern &a, const QVSortColumnPattern &b);
    // Orders the entries of a sort copy by that ordering (stable).
    static void orderSortEntries(const QVList &list, const QVSearchPattern *search, qint32 key, qint32 order,
                                 QVSortPattern &sort);

    // Makes the window's own focus holder take the focus, ending any edit
    // in the editor; false when an edit refuses to end.
    bool endEditingInWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    QWidget *buildColumnsTab();
    QWidget *buildSortSearchTab();
    QWidget *buildPatternTab();
    void ambianceDidChange();
    void checkTaskMenu();
    void setSegment(int segment);
    QString localizedTitle(const char *key) const;
    void layoutTab(const QString &identifier, const Heights &heights);
    void selectColumnsTableRowSilently(int row);
    void showSingleSelectedColumnRow();
    void reloadColumnsTable();
    void updateSortSearchButtons();
    void finishSortSearchCommand(QWidget *focus);

    // The list at the last refresh (kept alive while shown).
    std::shared_ptr<const QVList> mDocumentList;
    bool mShown = false;

    QLabel *mTaskPopupTitle = nullptr;
    QToolButton *mTaskPopup = nullptr;
    QMenu *mTaskMenu = nullptr;
    QToolButton *mTaskActionButtons[3] = {};
    QToolButton *mTaskNoteButton = nullptr;
    QToolButton *mTaskRecordButton = nullptr;
    QToolButton *mTaskRevertButton = nullptr;
    QWidget *mTaskSegmentedControl = nullptr;
    QToolButton *mSegments[2] = {};
    QButtonGroup *mSegmentGroup = nullptr;
    QVTabView *mTaskTabView = nullptr;
    QWidget *mPages[3] = {};

    QVColumn_Facette_TableView *mColumnFacetteTableView = nullptr;
    QFrame *mColumnFacetteBox = nullptr;
    QWidget *mColumnFacetteBoxSubView = nullptr;
    QVEditor_Task_Column_Facette::Host mColumnFacettes;

    QLabel *mStylePopupTitle = nullptr;
    QToolButton *mStylePopup = nullptr;
    QMenu *mStyleMenu = nullptr;
    QToolButton *mStyleActionButtons[2] = {};
    QVPattern_TableView *mPatternTableView = nullptr;
    QFrame *mPatternBox = nullptr;
    QWidget *mPatternBoxSubView = nullptr;
    QVEditor_Task_Pattern_Facette::Host mPatternFacettes;

    QVColumn_Sort_Search_TableView *mColumnsTableView = nullptr;
    qint32 mColumnsTableViewSortColumn = -1;
    qint32 mColumnsTableViewSortOrder = 0;
    QFrame *mSortSearchFacetteBox = nullptr;
    QWidget *mSortSearchFacetteBoxSubView = nullptr;
    QVEditor_Task_Sort_Search_Facette::Host mSortSearchFacettes;
    QVActionButton *mSortSearchActionButton = nullptr;
    QMenu *mSortSearchActionMenu = nullptr;
    QPushButton *mSortSearchClearSortsButton = nullptr;
    QPushButton *mSortSearchClearSearchsButton = nullptr;
    QPushButton *mSortSearchShowAllButton = nullptr;
    QPushButton *mSortSearchSyntheseButton = nullptr;

    std::shared_ptr<QVTask> mDocumentTask;
    std::shared_ptr<QVSortPattern> mDocumentSortPattern;
    std::shared_ptr<QVSearchPattern> mDocumentSearchPattern;
    bool mSelectingSilently = false;
};
