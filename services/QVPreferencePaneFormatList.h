#pragma once
// What the panes of formats share (dates, numbers, durations, label
// pages): a list of entries on the left, an editor of the selected one on
// the right, add and delete buttons under the list, reordering by dragging
// inside the list. The pane edits a working copy of its store's entries
// and keeps a second copy as saved; the window is marked edited while they
// differ. The working copy goes back to the store on save, when the user
// leaves the pane or closes the window, and when the program quits.

#include "model/QVColumnFormatters.h"
#include "services/QVPreferencePane.h"

#include <QAbstractListModel>
#include <QVariant>

class QListView;
class QMimeData;
class QPushButton;
class QVPreferencePaneFormatList;

// The list's rows, and the drags that reorder them.
class QVFormatListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QVFormatListModel(QVPreferencePaneFormatList &pane) : mPane(pane) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    void reload();

private:
    QVPreferencePaneFormatList &mPane;
};

class QVPreferencePaneFormatList : public QVPreferencePane
{
    Q_OBJECT
public:
    QVPreferencePaneFormatList();
    ~QVPreferencePaneFormatList() override;

    void load() override;
    bool save() override;
    bool revertToSaved() override;
    bool canRevertDocumentToSaved() const override;
    bool shouldClose() override;
    bool shouldRelease() override;
    void deselectAll() override;
    bool allowsHorizontalResizing() const override { return true; }
    bool allowsVerticalResizing() const override { return true; }

    // --- the family's rules, as pure functions
    // Moves the entry at `source` to the drop position `target` (0 to the
    // count): the row it ends on, or -1 when nothing moves.
    static int moveEntry(QVariantList &entries, int source, int target);
    // The row selected after deleting `removed`, with `count` entries left;
    // -1 when none is left.
    static int selectionAfterDelete(int removed, int count);
    // Whether the delete button may be used: a row selected and at least two.
    static bool canDelete(int count, int selected) { return count >= 2 && selected >= 0; }
    // Element-wise equality of entries; formatters compare by value.
    static bool entriesEqual(const QVariantList &a, const QVariantList &b);

    const QVariantList &entries() const { return mEntries; }
    const QVariantList &savedEntries() const { return mEntriesCurrent; }
    int selectedRow() const;
    void selectRow(int row);
    QListView *tableView() const { return mTableView; }
    QPushButton *plusButton() const { return mPlusButton; }
    QPushButton *moinsButton() const { return mMoinsButton; }
    // Sets the window's edited mark from the comparison of the two copies.
    void adjustDocumentEdited();

    // What a row shows; an entry of type -1 shows nothing.
    virtual QVariant rowValue(const QVariantMap &entry) const = 0;
    // The type key of the store's entries ("QVDateType" ...).
    virtual QString typeKey() const = 0;
    virtual QString dragType() const = 0;

public slots:
    void plusButtonAction();
    // Asks first, unless Alt is held.
    void moinsButtonAction();
    // Deletes the selected entry without asking.
    void deleteSelectedEntry();

protected:
    QWidget *makeView() override;
    // The editor beside the list.
    virtual QWidget *makeEditor() = 0;
    virtual QVariantList storeEntries() const = 0;
    virtual void saveEntriesToStore(const QVariantList &entries) = 0;
    virtual QString notificationName() const = 0;
    // The entry the add button appends.
    virtual QVariantMap newEntry() const = 0;
    // The confirmation's text; empty: nothing is deleted.
    virtual QString deleteMessage(const QVariantMap &entry) const = 0;
    // Shows the selected entry in the editor (or empties it).
    virtual void refreshEditor() = 0;
    // Ends editing in the editor; false when the editor refuses.
    virtual bool endEditing() { return true; }
    // Whether delete ends editing first.
    virtual bool deleteEndsEditing() const { return true; }
    // The control that takes the keyboard after an add; null: the list keeps it.
    virtual QWidget *editorFirstResponderAfterAdd() const { return nullptr; }
    // The format an entry stands for as the columns of open lists hold it;
    // none for formats that are not columns' (label pages). The columns
    // shown with a saved format follow its edit.
    virtual QVFormatterPtr columnFormatterOfEntry(const QVariantMap &entry) const
    {
        Q_UNUSED(entry);
        return nullptr;
    }
    // Extra work of a pane when the list reaches the store (the dates' first
    // weekday); `notify` is false at quit.
    virtual void didSaveEntries(bool notify) { Q_UNUSED(notify); }
    virtual void willLoad() {}
    bool isEmptyRow(const QVariantMap &entry) const { return entry.value(typeKey()).toInt() == -1; }
    QVariantMap selectedEntry() const;
    void setSelectedEntry(const QVariantMap &entry);
    // The working copy as the store keeps it, and the saved entries it
    // edits, each format before and after, in the notification's form.
    QVariantList entriesForStore() const;
    QVariantMap changesOfSavedEntries() const;
    void reloadTable();
    // Widens the list to its longest name.
    void fitTableToEntries();
    static constexpr int kMinimumTableWidth = 200;
    void adjustDeleteButton();

    // The working copy and the saved one. Each entry read from the store
    // carries its place in the saved copy (kOriginKey) while it is edited,
    // wherever it is moved.
    static constexpr const char *kOriginKey = "QVPreferencePaneFormatOrigin";
    QVariantList mEntries;
    QVariantList mEntriesCurrent;
    QListView *mTableView = nullptr;
    QVFormatListModel *mModel = nullptr;
    QPushButton *mPlusButton = nullptr;
    QPushButton *mMoinsButton = nullptr;
    bool mLoaded = false;

    friend class QVFormatListModel;
};
