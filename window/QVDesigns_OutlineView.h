#pragma once
// A browser of label or record-sheet designs in the document window's
// source pane: the list's own designs, the favourites and the built-in
// designs, in three folders or as one list ordered by name (a click on the
// header switches). The rows of the current design are selected while it is
// not changed; choosing a row uses a copy of its design; design rows are
// dragged onto tasks. Return does nothing, nothing is renamed in place and
// nothing can be dropped here.
//
// One code serves both kinds: QVLabels_OutlineView and QVSheets_OutlineView
// only name it. Every row holds a copy of its design, never the stored one,
// with its origin in the copy's working flags.
#include "controls/QVSourceListView.h"
#include "window/QVDesigns_OutlineView_Item.h"

#include <vector>

class QVList;
class QVSourceListsOwner;

class QVDesigns_OutlineView : public QVSourceListView
{
    Q_OBJECT
public:
    enum class Kind
    {
        Label,
        Sheet
    };
    enum DisplayMode : quint32
    {
        Folders = 0,
        Mixed = 1
    };
    static constexpr const char *kItemColumn = "'item',QV_TruncateTextField_Tail";

    QVDesigns_OutlineView(QVSourceListsOwner &owner, Kind kind, QWidget *parent = nullptr);
    ~QVDesigns_OutlineView() override;

    QVSourceListsOwner &owner() const { return mOwner; }
    Kind kind() const { return mKind; }
    quint32 displayMode() const { return mDisplayMode; }
    // The drag type: the class name of the browser.
    QString dragType() const;

    // Rebuilds the rows from the list and the two stores (folders keep
    // their open or closed state), then marks the current design.
    void update(bool reloadRows);
    // Marks the current design's rows again without rebuilding.
    void updateSelection(bool reloadRows);
    // Folders: the favourites folder is built again; one list: nothing.
    void updatePreferred(bool reloadRows);
    // Selects the first row (when asked) and opens the first folder.
    void expandFirstItem(bool select);
    // The "-" button: rows are selected and none is a built-in design.
    bool canDeleteSelectedDesigns() const;
    // The designs the selected rows stand for (copies), built-in ones left
    // out: what the delete command removes.
    std::vector<QVDesignPtr> selectedDeletableDesigns() const;
    // The theme changed: the pictures are read again.
    void ambianceDidChange();

    // The designs of the three sources and the current one, for this kind.
    struct Sources
    {
        std::vector<QVDesignPtr> list, favorites, builtIns;
        QVDesignPtr current;
        bool currentDirty = false;
    };
    Sources sources() const;
    // A copy of the design of this kind.
    static QVDesignPtr copyOf(const QVDesign &design);

protected:
    // A row of the browser's own item class.
    virtual std::shared_ptr<QVDesigns_OutlineView_Item> makeItem(quint32 type, const QString &title,
                                                                 QVDesignPtr design)
    {
        return std::make_shared<QVDesigns_OutlineView_Item>(type, this, title, std::move(design));
    }
    void loadDataSource(std::vector<QVSourceListItemPtr> &dataSource) override;
    void loadDataSourceCompletion() override;
    void selectionDidChange() override;
    bool shouldSelectItem(const QVSourceListItem &item) const override;
    // Two rows never stand for the same node across a rebuild: the current
    // design is found again by updateSelection.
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
    QString folderTitle(quint32 type) const;
    void fillListFolder(QVSourceListItem &folder, const Sources &sources);
    void fillStoreFolder(QVSourceListItem &folder, const Sources &sources, bool builtIns);
    void fillMixed(std::vector<QVSourceListItemPtr> &dataSource, const Sources &sources);
    void markRows(const std::vector<QVSourceListItemPtr> &rows, const Sources &sources);
    std::shared_ptr<QVDesigns_OutlineView_Item> element(quint32 type, QVDesignPtr copy);

    QVSourceListsOwner &mOwner;
    Kind mKind;
    quint32 mDisplayMode = Folders;
};
