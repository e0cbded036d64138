#pragma once
// The styles source list of the document window's source pane: the list's
// own styles, the favourites and the built-in styles, in three folders or as
// one list sorted by name (a click on the header switches). The row of the
// current style is selected when it is not changed; choosing a row uses its
// style; style rows are dragged onto tasks. Return does nothing, nothing is
// renamed in place and nothing can be dropped here.
#include "controls/QVSourceListView.h"
#include "window/QVStyles_OutlineView_Item.h"

class QVSourceListsOwner;

class QVStyles_OutlineView : public QVSourceListView
{
    Q_OBJECT
public:
    enum DisplayMode : quint32
    {
        Folders = 0,
        Mixed = 1
    };
    static constexpr const char *kItemColumn = "'item',QV_TruncateTextField_Tail";

    explicit QVStyles_OutlineView(QVSourceListsOwner &owner, QWidget *parent = nullptr);
    ~QVStyles_OutlineView() override;

    QVSourceListsOwner &owner() const { return mOwner; }
    quint32 displayMode() const { return mDisplayMode; }

    // Rebuilds the rows from the list and the two stores, then marks the
    // current style.
    void update(bool reloadRows);
    // Marks the current style again without rebuilding.
    void updateSelection(bool reloadRows);
    // Selects the first row (when asked) and unfolds the first folder.
    void expandFirstItem(bool select);
    // The "-" button: rows are selected and none is a built-in style.
    bool canDeleteSelectedStyles() const;
    bool canSaveCurrentStyle() const { return true; }
    // The theme changed: the icons are read again.
    void ambianceDidChange();

protected:
    void loadDataSource(std::vector<QVSourceListItemPtr> &dataSource) override;
    void loadDataSourceCompletion() override;
    void selectionDidChange() override;
    bool shouldSelectItem(const QVSourceListItem &item) const override;
    // Two style rows never stand for the same node: the current style is
    // found again by updateSelection, never by a saved selection.
    bool itemMatches(const QVSourceListItem &, const QVSourceListItem &) const override { return false; }
    void didClickTableColumn(int column) override;
    bool keyDown(QKeyEvent *event) override;
    QMimeData *dragDataForItems(const std::vector<QVSourceListItemPtr> &items) override;
    bool validateDrop(const QMimeData *, QVSourceListItem *, int) override { return false; }
    // Using a row rebuilds the list: a row is used when its click ends, and
    // a row dragged onto a task is only given to the task.
    bool choosesRowOnRelease() const override { return true; }
    void dragDidEndWithoutChoice() override { updateSelection(true); }

private:
    void fillListFolder(QVStyles_OutlineView_Item &folder);
    void fillStoreFolder(QVStyles_OutlineView_Item &folder, bool builtIns);
    void fillMixed(std::vector<QVSourceListItemPtr> &dataSource);
    void markRows(const std::vector<QVSourceListItemPtr> &rows, bool listFolder);

    QVSourceListsOwner &mOwner;
    quint32 mDisplayMode = Folders;
};
