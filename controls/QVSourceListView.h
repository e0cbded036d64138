#pragma once
// The base of the source lists: the short hierarchical lists of a narrow
// pane (the tasks and styles of the document window; the label, sheet,
// template and function lists build on it too). A tree view over its own
// model whose rows are nodes the list builds from its model objects
// (QVSourceListItem); the list is its own delegate.
//
// What every member shares: building and rebuilding the nodes (load,
// reload), remembering and restoring the selected rows, sorting by a click
// on a column header, the look of folder and element rows, the background,
// reading the columns' identifiers, the codes of the keys, renaming in
// place, the context menu, the double action and drag and drop. Each member
// adds its node kinds and its reactions by overriding the hooks below.
//
// Selection changes the list makes itself are made with selection
// reactions suppressed (mDelegateIgnoreSlectionDidChangeNotification), so
// that only the user's choices act.
#include "controls/QVSourceListItem.h"

#include <QTreeView>

#include <optional>

class QMenu;
class QMimeData;
class QVSourceListModel;

class QVSourceListView : public QTreeView
{
    Q_OBJECT
public:
    // Sort flags.
    static constexpr quint32 kSortByHeaderClick = 0x1;  // a header click sorts; load takes the defaults
    static constexpr quint32 kSortShowsIndicator = 0x2; // the sort column shows its indicator after a build
    static constexpr quint32 kSortChildren = 0x8;       // sorting the top level sorts every folder's children
    // The background of the lists: red 231, green 237, blue 248.
    static QColor backgroundColor() { return QColor(231, 237, 248); }
    static constexpr int kIndentation = 9;

    // A column identifier as written for a source list: a four-character
    // code between single quotes, then optionally a comma and a cell kind
    // ("'item',QV_TruncateTextField_Tail"). The code is read as a big-endian
    // 32-bit number; nothing when the text is not of that form.
    struct ColumnIdentifier
    {
        qint32 code = 0;
        QString cellKind;
        bool operator==(const ColumnIdentifier &) const = default;
    };
    static std::optional<ColumnIdentifier> readColumnIdentifier(const QString &identifier);
    // The code of a key for the lists: 1 Return, Enter, line feed, form
    // feed, line separator; 2 space; 3 delete; 4 to 7 left, right, up, down;
    // 0 any other.
    static int keyDownKey(int key, const QString &text);

    explicit QVSourceListView(QWidget *parent = nullptr);
    ~QVSourceListView() override;

    // The columns, by identifier (see readColumnIdentifier) and title.
    void setColumns(const QStringList &identifiers, const QStringList &titles);
    qint32 codeOfColumn(int column) const;
    int columnWithCode(qint32 code) const; // -1 when none

    QVSourceListModel &sourceModel() const { return *mModel; }

    // --- building
    void load();
    void reload(bool keepSelection);
    bool isLoaded() const { return mIsLoaded; }
    const std::vector<QVSourceListItemPtr> &dataSource() const;
    void expandAllItems();
    QVSourceListItem *itemWithType(quint32 type) const;

    // --- selection and nodes
    QVSourceListItem *selectedItem() const;
    // The nodes of the selected rows in row order; empty when none.
    std::vector<QVSourceListItemPtr> saveSelection() const;
    void restoreSelection(const std::vector<QVSourceListItemPtr> &nodes) { restoreSelection(nodes, true); }
    // With check, each node's row is the first whose node compares equal
    // to it; without, its index among the top-level nodes.
    void restoreSelection(const std::vector<QVSourceListItemPtr> &nodes, bool checkItemValue);
    // The row (counted over every shown row) of the first node comparing
    // equal to the node; -1 when none.
    int findItemAllLevels(const QVSourceListItem &node) const;
    QModelIndex indexOfItem(const QVSourceListItem *item) const;
    QVSourceListItem *itemAtIndex(const QModelIndex &index) const;
    QVSourceListItemPtr sharedItem(const QVSourceListItem *item) const;
    // Selects the row of the node (replacing the selection or adding to
    // it), with selection reactions suppressed.
    void selectItem(const QVSourceListItem *item, bool extend = false);
    void deselectItem(const QVSourceListItem *item);
    bool ignoresSelectionChanges() const { return mDelegateIgnoreSlectionDidChangeNotification; }
    // Runs `work` with selection reactions suppressed, the former setting kept.
    void withSelectionReactionsSuppressed(const std::function<void()> &work);

    // --- sorting
    void setSortFlags(quint32 flags) { mSortFlags = flags; }
    quint32 sortFlags() const { return mSortFlags; }
    void setSortColumnDefault(qint32 code) { mSortColumnDefault = code; }
    void setSortOrderDefault(qint32 order) { mSortOrderDefault = order; }
    qint32 sortColumn() const { return mSortColumn; }
    qint32 sortOrder() const { return mSortOrder; }
    virtual void changeSortColumn(int column);
    virtual void setSortColumnInSortOrder(qint32 code, qint32 order);
    void sortDataSource(bool keepSelection);
    void setSortColumnIndicator(int column, qint32 order);
    void resetSortColumnIndicator(qint32 code);
    void loadSortColumnAndOrder();
    void saveSortColumnAndOrder() {}

    // Opens the row's title for editing with its text selected.
    void editItem(const QVSourceListItem *item);
    // Ends a title being typed in place as a click elsewhere would: an
    // accepted text is kept, a refused one dropped.
    void endEditing();

signals:
    // The list built its rows again.
    void didReload();

protected:
    // --- what each member provides
    // Creates the top-level nodes (appending to the data source).
    virtual void loadDataSource(std::vector<QVSourceListItemPtr> &dataSource) = 0;
    virtual void loadDataSourceCompletion() {}
    virtual void selectionDidChange() {}
    // Asked before a click or a key changes the selection; false keeps it.
    virtual bool selectionShouldChange() { return true; }
    virtual bool shouldSelectItem(const QVSourceListItem &) const { return true; }
    virtual bool shouldEditItem(const QVSourceListItem &) const { return false; }
    // Whether a row stands for a node saved before a rebuild (a saved
    // selection is found again by it): by comparison by default.
    virtual bool itemMatches(const QVSourceListItem &row, const QVSourceListItem &saved) const
    {
        return row.compareWithItem(saved) == 0;
    }
    // A name typed in place may end the edit (Return, or a click away).
    virtual bool textShouldEndEditing(const QVSourceListItem &, const QString &) { return true; }
    // Why a refused text cannot be the row's title, in the person's words,
    // shown beside the editor when Return is refused; empty says nothing.
    virtual QString textRefusalReason(const QVSourceListItem &, const QString &) const { return {}; }
    virtual void didClickTableColumn(int column);
    virtual void doubleAction() {}
    // The context menu for the row of menuItem(); null for none.
    virtual QMenu *contextMenu() { return nullptr; }
    // The row the context menu is for: the row right-clicked, which the
    // click does not choose, or the selected row when the menu was asked
    // from the keyboard.
    QVSourceListItem *menuItem() const;
    // Chooses the row as a click on it would: the list is asked first, then
    // acts on the row chosen.
    void chooseItem(const QVSourceListItem *item);
    // A key: true when the list acted on it and it goes no further.
    virtual bool keyDown(QKeyEvent *event);
    // Drag and drop. The data a drag of these rows carries (null: no drag).
    virtual QMimeData *dragDataForItems(const std::vector<QVSourceListItemPtr> &) { return nullptr; }
    // A drop on `item` (child index -1) or between its children (the index
    // among them); item null for the top level.
    virtual bool validateDrop(const QMimeData *, QVSourceListItem *, int) { return false; }
    virtual void acceptDrop(const QMimeData *, QVSourceListItem *, int) {}
    // Lists whose choice rebuilds them (a design used) choose a row pressed
    // when the click ends: a press that goes on into a drag drags the row
    // without choosing it, and the list keeps its rows for the drag.
    virtual bool choosesRowOnRelease() const { return false; }
    // Such a drag ended: the list marks its chosen row again.
    virtual void dragDidEndWithoutChoice() {}

public:
    // Where a drop at the point lands: the node and child index, as above;
    // nothing when outside every row.
    struct DropTarget
    {
        QVSourceListItem *item = nullptr;
        int childIndex = -1;
        bool valid = false;
    };
    DropTarget dropTargetAt(const QPoint &viewportPoint) const;
    // The drop being proposed, while a drag hovers (for drawing its mark).
    const DropTarget &proposedDrop() const { return mProposedDrop; }
    // Answers a text typed in place (the rename editor asks).
    bool editorTextShouldEnd(const QModelIndex &index, const QString &text);
    QString editorTextRefusalReason(const QModelIndex &index, const QString &text) const;

protected:
    // QAbstractItemView
    void commitData(QWidget *editor) override;
    // QTreeView
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QFont elementFont() const;

    // Fields of the family.
    bool mIsLoaded = false;
    bool mDelegateIgnoreSlectionDidChangeNotification = false;
    quint32 mSortFlags = 0;
    qint32 mSortColumn = 0;
    qint32 mSortColumnDefault = 0;
    qint32 mSortOrder = 0;
    qint32 mSortOrderDefault = 0;

private:
    // Set while a typed title is handed over: the commands it runs end
    // every edit first, which must not hand it over again.
    bool mCommitting = false;
    void buildDataSource();
    bool dropAllowed(QDropEvent *event);
    void runDrag();

    QVSourceListModel *mModel;
    DropTarget mProposedDrop;
    // A press on a row not chosen is under way; the row it selected is
    // chosen at the release (choosesRowOnRelease).
    bool mPressing = false;
    bool mChoiceWaits = false;
    // The row of the context menu (see menuItem).
    QPersistentModelIndex mMenuIndex;
};
