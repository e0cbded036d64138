/*
 * Fills and drives a tree of label or sheet designs, taking a fresh snapshot of the list and the
 * two stores whenever it builds or marks rows. A rebuild compares the list's designs with the
 * stores by name and identifier and then by content, copies what is to be shown, and records the
 * origin in the copy's working flags. Those flags later give the row its picture, its place in the
 * sorted list and its drag entry. Marking comes after a rebuild, because it looks for the current
 * design among the new rows. Both steps suppress selection reactions, so they do not pass for a
 * choice by the person, which hands a copy to the owner.
 */
#include "window/QVDesigns_OutlineView.h"

#include "appearance/QVAmbianceManager.h"
#include "document/QVListDocument.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVSourceListsOwner.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

using QVLocalized::text;
using Item = QVDesigns_OutlineView_Item;

namespace {

template <typename T> std::vector<QVDesignPtr> asDesigns(const std::vector<std::shared_ptr<T>> &designs)
{
    // Converts pointer by pointer to the base type; the designs themselves stay shared with their
    // owner, so callers copy them before changing flags.
    return {designs.begin(), designs.end()};
}

// The designs of an array by name and identifier (the first of each), so
// that long lists cost one lookup a design. A design without identifier
// matches nothing, as in the stores.
class DesignIndex
{
public:
    explicit DesignIndex(const std::vector<QVDesignPtr> &designs)
    {
        mDesigns.reserve(qsizetype(designs.size()));
        for (const QVDesignPtr &design : designs)
            if (!design->designID().isNull()) {
                const QString key = keyOf(*design);
                // QHash::insert would replace an earlier entry, so this test is what keeps the
                // first of several designs with the same key.
                if (!mDesigns.contains(key))
                    mDesigns.insert(key, design);
            }
    }
    QVDesignPtr find(const QVDesign &design) const
    {
        // An unknown key gives a null pointer too, the default value of the hash.
        return design.designID().isNull() ? nullptr : mDesigns.value(keyOf(design));
    }
    // The array holds a design of that name and identifier equal to it.
    bool holdsSame(const QVDesign &design) const
    {
        // The key narrows the search to one candidate and the comparison decides. A design that
        // shares name and identifier with a favourite but differs in content is not the same, and
        // keeps its row among the list's own.
        const QVDesignPtr found = find(design);
        return found && found->isEqualToDesign(design);
    }

private:
    static QString keyOf(const QVDesign &design)
    {
        // The separator keeps the two parts apart: "AB" with "C" and "A" with "BC" would otherwise
        // both give "ABC".
        return design.designName() + QChar(0x1F) + design.designID();
    }
    QHash<QString, QVDesignPtr> mDesigns;
};

// Built-in designs are stored under French names: they show the names the
// running language's table gives them (in French too, where the table
// writes them as they read: "Liste à l’italienne ajustée").
QString titleOf(const QVDesign &design, quint32 type)
{
    return type == Item::BuiltInDesign ? design.localizedDesignName() : design.designName();
}

} // namespace

// --- the rows

Item::QVDesigns_OutlineView_Item(quint32 type, QVDesigns_OutlineView *view, const QString &title,
                                 QVDesignPtr design)
    : QVSourceListItem(type, view, design ? design->designName() : title), mDesign(std::move(design))
{
    // The base starts with the design's stored name, and the title to show then replaces it; for a
    // built-in design the two can differ. The base is initialized before mDesign, so the design is
    // still there to be read when its name is taken.
    setTitle(title);
}

QIcon Item::image() const
{
    const char *origin = nullptr;
    switch (type()) {
    case ListDesign:
        origin = "decor_liste";
        break;
    case FavoriteDesign:
        // The flag is set by fillStoreFolder and not by fillMixed, so in the single list a
        // favourite shows the plain picture even when the list holds the same design.
        origin =
            mDesign && (mDesign->designWorkingFlags() & kHeldByList) ? "decor_favori_liste" : "decor_favori";
        break;
    case BuiltInDesign:
        origin = "decor_quirel";
        break;
    default:
        return {};
    }
    // Each kind has its own pictures of the four origins (a label, a page);
    // a theme that draws only the common ones is followed.
    const auto *view = static_cast<const QVDesigns_OutlineView *>(outlineView());
    // A row without a view falls back to the label pictures.
    const QString kind = view && view->kind() == QVDesigns_OutlineView::Kind::Sheet
                             ? QStringLiteral("_fiche")
                             : QStringLiteral("_etiquette");
    QVAmbianceManager &ambiances = QVAmbianceManager::sharedManager();
    // A list design in a sheet browser asks for "decor_liste_fiche.tiff" first, then for
    // "decor_liste.tiff".
    QIcon icon = ambiances.iconWithName(QString::fromLatin1(origin) + kind + QStringLiteral(".tiff"));
    if (icon.isNull())
        icon = ambiances.iconWithName(QString::fromLatin1(origin) + QStringLiteral(".tiff"));
    return icon;
}

// --- the browser

QVDesigns_OutlineView::QVDesigns_OutlineView(QVSourceListsOwner &owner, Kind kind, QWidget *parent)
    : QVSourceListView(parent), mOwner(owner), mKind(kind)
{
    // dragType() reads mKind, which the initializer list has already set.
    setObjectName(dragType());
    const bool labels = kind == Kind::Label;
    setColumns({QString::fromLatin1(kItemColumn)},
               {text(labels ? "Source_Label_Column_Title" : "Source_Sheet_Column_Title")});
    // No sort flags: the header switches between folders and one list.
    setSortFlags(0);
    header()->setToolTip(text(labels ? "Source_Label_Column_Tooltip" : "Source_Sheet_Column_Tooltip"));
}

QVDesigns_OutlineView::~QVDesigns_OutlineView() = default;

QString QVDesigns_OutlineView::dragType() const
{
    return QString::fromLatin1(mKind == Kind::Label ? QVSourceListMimeData::kLabelsListType
                                                    : QVSourceListMimeData::kSheetsListType);
}

QVDesigns_OutlineView::Sources QVDesigns_OutlineView::sources() const
{
    // The vectors are new but their pointers lead to the designs of the list and the stores.
    // Whoever makes rows from them goes through copyOf first, or the working flags would be
    // written into the stored designs.
    Sources sources;
    const QVList &list = mOwner.listDocument().list();
    if (mKind == Kind::Label) {
        sources.list = asDesigns(list.labels());
        sources.favorites = asDesigns(QVPreferredLabels::sharedManager().labels());
        sources.builtIns = asDesigns(QVBuiltInLabels::sharedManager().labels());
        sources.current = list.currentLabel();
        sources.currentDirty = list.isCurrentLabelDirty();
    } else {
        sources.list = asDesigns(list.sheets());
        sources.favorites = asDesigns(QVPreferredSheets::sharedManager().sheets());
        sources.builtIns = asDesigns(QVBuiltInSheets::sharedManager().sheets());
        sources.current = list.currentSheet();
        sources.currentDirty = list.isCurrentSheetDirty();
    }
    return sources;
}

// The real class of the design decides, not the browser's kind. Anything but a label or a sheet
// gives null, and the fill methods use the result at once, so a further kind of design needs its
// own branch here.
QVDesignPtr QVDesigns_OutlineView::copyOf(const QVDesign &design)
{
    if (const auto *label = dynamic_cast<const QVLabel *>(&design))
        return label->mutableCopy();
    if (const auto *sheet = dynamic_cast<const QVSheet *>(&design))
        return sheet->mutableCopy();
    return nullptr;
}

QString QVDesigns_OutlineView::folderTitle(quint32 type) const
{
    static const char *const labels[] = {"Source_Label_Folder_List_Title",
                                         "Source_Label_Folder_Preferred_Title",
                                         "Source_Label_Folder_BuiltIn_Title"};
    static const char *const sheets[] = {"Source_Sheet_Folder_List_Title",
                                         "Source_Sheet_Folder_Preferred_Title",
                                         "Source_Sheet_Folder_BuiltIn_Title"};
    // The thousands digit picks the text: 0x1000 gives 0, 0x2000 gives 1 and 0x3000 gives 2. A
    // type outside these three groups would index beyond the arrays.
    const int index = int(type / 0x1000) - 1;
    const char *key = (mKind == Kind::Label ? labels : sheets)[index];
    // A missing text shows its key.
    return QLatin1Char(' ') + QVLocalizedString(QString::fromLatin1(key), QString::fromLatin1(key));
}

std::shared_ptr<Item> QVDesigns_OutlineView::element(quint32 type, QVDesignPtr copy)
{
    // The title is read before the copy is moved into the row.
    const QString title = titleOf(*copy, type);
    return makeItem(type, title, std::move(copy));
}

void QVDesigns_OutlineView::loadDataSource(std::vector<QVSourceListItemPtr> &dataSource)
{
    // Indentation and root decoration follow the mode at each load, so changing mDisplayMode shows
    // its effect at the next reload.
    setIndentation(mDisplayMode == Mixed ? 1 : kIndentation);
    setRootIsDecorated(mDisplayMode == Folders);
    const Sources designs = sources();
    if (mDisplayMode == Mixed) {
        fillMixed(dataSource, designs);
        return;
    }
    // The order here is the order on screen, and a folder without designs still gets its row.
    for (const quint32 type : {Item::ListFolder, Item::FavoriteFolder, Item::BuiltInFolder}) {
        auto folder = makeItem(type, folderTitle(type), nullptr);
        if (type == Item::ListFolder)
            fillListFolder(*folder, designs);
        else
            fillStoreFolder(*folder, designs, type == Item::BuiltInFolder);
        dataSource.push_back(std::move(folder));
    }
}

void QVDesigns_OutlineView::loadDataSourceCompletion()
{
    // This opens the folders after a load; update() closes again those that were closed before.
    if (mDisplayMode == Folders)
        expandAllItems();
}

void QVDesigns_OutlineView::fillListFolder(QVSourceListItem &folder, const Sources &sources)
{
    folder.removeChildren();
    const DesignIndex favorites(sources.favorites);
    const DesignIndex builtIns(sources.builtIns);
    for (const QVDesignPtr &design : sources.list) {
        // A design equal to a stored one shows in that store's folder only.
        if (favorites.holdsSame(*design) || builtIns.holdsSame(*design))
            continue;
        QVDesignPtr copy = copyOf(*design);
        copy->setDesignWorkingFlags(QVDesign::kOriginList);
        // This folder's copies carry their origin in the design flags as well; copies made by
        // fillStoreFolder and fillMixed keep the design flags they came with.
        copy->setDesignFlags(QVDesign::kOriginList);
        folder.addChild(element(Item::ListDesign, std::move(copy)));
    }
}

void QVDesigns_OutlineView::fillStoreFolder(QVSourceListItem &folder, const Sources &sources, bool builtIns)
{
    folder.removeChildren();
    const DesignIndex own(sources.list);
    const quint32 origin = builtIns ? QVDesign::kOriginBuiltIn : QVDesign::kOriginFavorite;
    for (const QVDesignPtr &design : builtIns ? sources.builtIns : sources.favorites) {
        QVDesignPtr copy = copyOf(*design);
        // The assignment replaces the copy's working flags as a whole. The held flag is the
        // counterpart of the skip in fillListFolder: a list design equal to a favourite has no row
        // of its own there, and the favourite's row tells that the list holds it.
        copy->setDesignWorkingFlags(origin | (own.holdsSame(*design) ? Item::kHeldByList : 0));
        folder.addChild(element(builtIns ? Item::BuiltInDesign : Item::FavoriteDesign, std::move(copy)));
    }
}

void QVDesigns_OutlineView::fillMixed(std::vector<QVSourceListItemPtr> &dataSource, const Sources &sources)
{
    const DesignIndex favorites(sources.favorites);
    const DesignIndex builtIns(sources.builtIns);
    std::vector<QVDesignPtr> designs;
    // An upper bound, since list designs equal to a stored one are left out below.
    designs.reserve(sources.list.size() + sources.favorites.size() + sources.builtIns.size());
    // The origin set here travels with the copy through the sort, and the last loop derives the
    // row type from it.
    const auto take = [&](const QVDesignPtr &design, quint32 origin) {
        QVDesignPtr copy = copyOf(*design);
        copy->setDesignWorkingFlags(origin);
        designs.push_back(std::move(copy));
    };
    for (const QVDesignPtr &design : sources.list)
        if (!favorites.holdsSame(*design) && !builtIns.holdsSame(*design))
            take(design, QVDesign::kOriginList);
    // The two stores are not compared with each other: a design in both gets two rows.
    for (const QVDesignPtr &design : sources.favorites)
        take(design, QVDesign::kOriginFavorite);
    for (const QVDesignPtr &design : sources.builtIns)
        take(design, QVDesign::kOriginBuiltIn);
    // By the names they show (a built-in design's in the running language),
    // as a person reads the list, then the list's own before the favourite
    // before the built-in design.
    const auto shownName = [](const QVDesign &design) {
        // Sorting by titleOf keeps the order in step with the titles element() gives the rows; a
        // built-in design stored as "A" but shown as "Z" sorts under Z.
        const quint32 origin = design.designWorkingFlags() & QVDesign::kOriginMask;
        return titleOf(design, origin == QVDesign::kOriginBuiltIn ? Item::BuiltInDesign : Item::ListDesign);
    };
    // Designs with equal names and the same origin keep the order of their source.
    std::stable_sort(designs.begin(), designs.end(),
                     [&shownName](const QVDesignPtr &a, const QVDesignPtr &b) {
                         const int byName = QVDesign::compareNames(shownName(*a), shownName(*b));
                         if (byName != 0)
                             return byName < 0;
                         // The order of origins rests on the numeric values of the kOrigin
                         // constants.
                         return (a->designWorkingFlags() & QVDesign::kOriginMask) <
                                (b->designWorkingFlags() & QVDesign::kOriginMask);
                     });
    for (QVDesignPtr &design : designs) {
        const quint32 origin = design->designWorkingFlags() & QVDesign::kOriginMask;
        const quint32 type = origin == QVDesign::kOriginFavorite  ? Item::FavoriteDesign
                             : origin == QVDesign::kOriginBuiltIn ? Item::BuiltInDesign
                                                                  : Item::ListDesign;
        dataSource.push_back(element(type, std::move(design)));
    }
}

void QVDesigns_OutlineView::update(bool reloadRows)
{
    // The folders keep their open or closed state across the rebuild.
    std::vector<quint32> closed;
    // Types are remembered rather than rows, because the reload replaces the row objects.
    if (mDisplayMode == Folders && isLoaded())
        for (const QVSourceListItemPtr &folder : dataSource())
            if (!isExpanded(indexOfItem(folder.get())))
                closed.push_back(folder->type());
    withSelectionReactionsSuppressed([&] { reload(false); });
    for (const quint32 type : closed)
        if (QVSourceListItem *folder = itemWithType(type))
            collapse(indexOfItem(folder));
    // This comes after the folders are closed again, since markRows opens the folder of a current
    // design: a closed folder that holds it ends up open.
    updateSelection(reloadRows);
}

void QVDesigns_OutlineView::updatePreferred(bool reloadRows)
{
    if (mDisplayMode != Folders || !isLoaded())
        return;
    // The rebuild covers all three folders, because a change of favourites also decides which
    // designs the list's folder leaves out.
    update(reloadRows);
}

void QVDesigns_OutlineView::markRows(const std::vector<QVSourceListItemPtr> &rows, const Sources &sources)
{
    const QVDesignPtr &current = sources.current;
    // With no current design, or a changed one, nothing matches and the loop clears the mark and
    // selection of the design rows.
    const bool markable = current && !sources.currentDirty;
    for (const QVSourceListItemPtr &row : rows) {
        const auto *item = static_cast<const Item *>(row.get());
        if (!item->design())
            continue;
        // Content is not compared, so several rows can match, for instance a favourite and a list
        // design with the same name and identifier.
        const bool isCurrent = markable && item->design()->designID() == current->designID() &&
                               item->design()->designName() == current->designName();
        if (isCurrent) {
            row->setStateInClear(QVSourceListItem::kCurrentState, 0);
            // The folder opens before the row is selected and scrolled to; a row without a parent
            // skips this.
            if (QVSourceListItem *parent = row->parentItem())
                expand(indexOfItem(parent));
            const QModelIndex index = indexOfItem(row.get());
            // Each row standing for it becomes the only selected one in
            // turn: the last one in display order stays selected.
            selectItem(row.get());
            scrollTo(index);
        } else {
            row->setStateInClear(0, QVSourceListItem::kCurrentState);
            deselectItem(row.get());
        }
    }
}

void QVDesigns_OutlineView::updateSelection(bool reloadRows)
{
    if (!isLoaded())
        return;
    // Without the suppression, selecting the current design's row would reach selectionDidChange
    // and hand that design to the owner again.
    withSelectionReactionsSuppressed([&] {
        selectionModel()->clearSelection();
        const Sources designs = sources();
        if (mDisplayMode == Mixed) {
            markRows(dataSource(), designs);
        } else {
            for (const QVSourceListItemPtr &folder : dataSource())
                markRows(folder->children(), designs);
        }
        if (reloadRows)
            viewport()->update();
        // selectionDidChange, which otherwise refreshes the buttons, is suppressed here, so they
        // are refreshed directly.
        mOwner.adjustStylesListSaveDeleteButton();
    });
}

void QVDesigns_OutlineView::expandFirstItem(bool select)
{
    if (dataSource().empty())
        return;
    if (select)
        selectItem(dataSource().front().get());
    expand(indexOfItem(dataSource().front().get()));
}

bool QVDesigns_OutlineView::canDeleteSelectedDesigns() const
{
    const std::vector<QVSourceListItemPtr> selected = saveSelection();
    // none_of is true for an empty selection, hence the separate test.
    return !selected.empty() &&
           std::none_of(selected.begin(), selected.end(),
                        [](const QVSourceListItemPtr &row) { return row->type() == Item::BuiltInDesign; });
}

std::vector<QVDesignPtr> QVDesigns_OutlineView::selectedDeletableDesigns() const
{
    std::vector<QVDesignPtr> designs;
    for (const QVSourceListItemPtr &row : saveSelection()) {
        const auto *item = static_cast<const Item *>(row.get());
        // One favourite and one built-in design selected together give the favourite alone,
        // although canDeleteSelectedDesigns refuses that selection; the two answers differ on
        // purpose of use, so callers ask both.
        if ((item->type() == Item::ListDesign || item->type() == Item::FavoriteDesign) && item->design())
            designs.push_back(item->design());
    }
    return designs;
}

void QVDesigns_OutlineView::ambianceDidChange()
{
    // The rows store no picture: image() looks it up by name at each call, so drawing again is
    // enough.
    viewport()->update();
}

void QVDesigns_OutlineView::selectionDidChange()
{
    // Comes before the early return, so that an emptied selection updates the buttons too.
    mOwner.adjustStylesListSaveDeleteButton();
    const auto *item = static_cast<const Item *>(selectedItem());
    if (!item || !item->design())
        return;
    // The document gets a copy of its own: the row keeps its copy.
    const QVDesignPtr chosen = copyOf(*item->design());
    // The casts rely on sources() supplying designs of mKind alone. The row is not touched after
    // the call, since using a design can rebuild the rows.
    if (mKind == Kind::Label)
        mOwner.useLabelFromSource(std::static_pointer_cast<QVLabel>(chosen));
    else
        mOwner.useSheetFromSource(std::static_pointer_cast<QVSheet>(chosen));
    setFocus(Qt::OtherFocusReason);
}

bool QVDesigns_OutlineView::shouldSelectItem(const QVSourceListItem &item) const
{
    return !item.isFolder();
}

void QVDesigns_OutlineView::didClickTableColumn(int)
{
    mDisplayMode = mDisplayMode == Folders ? Mixed : Folders;
    // Closed folders are not remembered here, unlike in update(): going to the single list and
    // back opens them all.
    withSelectionReactionsSuppressed([&] { reload(false); });
    updateSelection(true);
}

bool QVDesigns_OutlineView::keyDown(QKeyEvent *event)
{
    // Return neither uses nor renames a design, and goes no further.
    if (keyDownKey(event->key(), event->text()) == 1) {
        doubleAction();
        event->accept();
        return true;
    }
    return false;
}

QMimeData *QVDesigns_OutlineView::dragDataForItems(const std::vector<QVSourceListItemPtr> &items)
{
    // Identities only (kind, name, identifier, origin): the drop finds the
    // design again where it came from.
    // A dragged folder row leaves an empty entry at the end, which the task
    // list refuses.
    std::vector<QVSourceListMimeData::Entry> entries;
    // Two designs and one folder give three entries, the last one default-constructed.
    size_t folders = 0;
    for (const QVSourceListItemPtr &row : items) {
        const auto *item = static_cast<const Item *>(row.get());
        if (item->isFolder() || !item->design()) {
            ++folders;
            continue;
        }
        entries.push_back({item->type(), item->design()->designName(), item->design()->designID(),
                           item->design()->designWorkingFlags() & QVDesign::kOriginMask});
    }
    // Folders alone start no drag data at all; the padding below applies when at least one design
    // is dragged.
    if (entries.empty())
        return nullptr;
    entries.resize(entries.size() + folders);
    return new QVSourceListMimeData(this, dragType(), std::move(entries));
}
