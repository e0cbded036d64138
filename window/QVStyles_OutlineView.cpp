/*
 * Shows the styles of the list, the favourites and the built-in styles, either in three folders or
 * as one sorted list, and passes the style chosen to the owner. Rows are built from copies of the
 * styles, compared by name and identifier so that an equal style is not shown twice as the list's
 * own. Marking the current style is a second step over the finished rows, so any rebuilding has to
 * be followed by it. The display mode, flipped by a click on the header, decides which way the
 * rows are built and walked.
 */
#include "window/QVStyles_OutlineView.h"

#include "appearance/QVAmbianceManager.h"
#include "document/QVListDocument.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVBundle.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVSourceListsOwner.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

using QVLocalized::text;
using Item = QVStyles_OutlineView_Item;

namespace {

// Keeps bits 24 to 27 of the working flags: 0x05000003 becomes 0x05000000.
constexpr quint32 kOriginMask = 0x0F000000;

// The style of that name and identifier in the array, when equal to `style`.
bool holdsEqual(const QVStylePtr &found, const QVStyle &style)
{
    // A null `found`, which is what a failed lookup gives, counts as not equal.
    return found && found->isEqualToStyle(style);
}

// The styles of an array by name and identifier (the first of each), so
// that long lists cost one lookup a style. A missing identifier matches
// nothing, as in the stores.
class StyleIndex
{
public:
    // The array must hold no null pointer, since each style is read without a test.
    explicit StyleIndex(const QVStyleArray &styles)
    {
        mStyles.reserve(qsizetype(styles.size()));
        for (const QVStylePtr &style : styles)
            if (!style->styleID().isNull()) {
                const QString key = keyOf(style->styleName(), style->styleID());
                // QHash::insert replaces the value of a key already there, so this test is what
                // keeps the first of two styles with the same name and identifier.
                if (!mStyles.contains(key))
                    mStyles.insert(key, style);
            }
    }
    QVStylePtr find(const QVStyle &style) const
    {
        return style.styleID().isNull() ? nullptr : mStyles.value(keyOf(style.styleName(), style.styleID()));
    }

private:
    static QString keyOf(const QString &name, const QString &identifier)
    {
        // The separator keeps the two parts apart: without it, name "ab" with identifier "c" and
        // name "a" with identifier "bc" would share the key "abc".
        return name + QChar(0x1F) + identifier;
    }
    QHash<QString, QVStylePtr> mStyles;
};

// The flags go on a copy, so the style held by the list or by a store keeps its own.
QVStylePtr copyWithFlags(const QVStylePtr &style, quint32 flags)
{
    QVStylePtr copy = style->mutableCopy();
    copy->setStyleWorkingFlags(flags);
    return copy;
}

} // namespace

// --- the rows

std::shared_ptr<Item> Item::qvOutlineViewItem(quint32 type, QVStyles_OutlineView *view, const QString &title)
{
    return std::make_shared<Item>(type, view, title, nullptr);
}

std::shared_ptr<Item> Item::qvOutlineViewItem(quint32 type, QVStyles_OutlineView *view, QVStylePtr style,
                                              const QString &title)
{
    // The row's name is the style's stored name, empty without a style. The title is set apart
    // because it can differ, as for a built-in style shown under its localized name.
    const QString name = style ? style->styleName() : QString();
    auto item = std::make_shared<Item>(type, view, name, std::move(style));
    item->setTitle(title);
    return item;
}

Item::QVStyles_OutlineView_Item(quint32 type, QVStyles_OutlineView *view, const QString &name,
                                QVStylePtr style)
    : QVSourceListItem(type, view, name), mStyle(std::move(style))
{
}

QIcon Item::image() const
{
    const char *name = nullptr;
    switch (type()) {
    case ListStyle:
        name = "decor_liste.tiff";
        break;
    case FavoriteStyle:
        // fillStoreFolder sets kHeldByList when the list has an equal style. fillMixed gives
        // favourites their origin flag alone, so there they show the plain icon.
        name = mStyle && (mStyle->styleWorkingFlags() & kHeldByList) ? "decor_favori_liste.tiff"
                                                                     : "decor_favori.tiff";
        break;
    case BuiltInStyle:
        name = "decor_quirel.tiff";
        break;
    default:
        // Folders get an empty icon.
        return {};
    }
    return QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(name));
}

// Orders rows by title, then by type value, then by identifier, so that two styles of the same
// title still have a fixed order. The column, the order and the inversion flag play no part.
int Item::compareWithItem(const QVSourceListItem &other, qint32, qint32, bool *) const
{
    const int byTitle = compareTitles(title(), other.title());
    if (byTitle != 0)
        return byTitle;
    if (type() != other.type())
        return type() < other.type() ? -1 : 1;
    // The cast relies on the other row being of this class too, as are the rows this view builds.
    const auto *styled = static_cast<const Item *>(&other);
    const QString mine = mStyle ? mStyle->styleID() : QString();
    const QString theirs = styled->mStyle ? styled->mStyle->styleID() : QString();
    const int byID = QString::compare(mine, theirs);
    // QString::compare promises only the sign of its answer, so it is brought down to -1, 0 or 1.
    return byID < 0 ? -1 : (byID > 0 ? 1 : 0);
}

// --- the list

QVStyles_OutlineView::QVStyles_OutlineView(QVSourceListsOwner &owner, QWidget *parent)
    : QVSourceListView(parent), mOwner(owner)
{
    setObjectName(QStringLiteral("QVStyles_OutlineView"));
    setColumns({QString::fromLatin1(kItemColumn)}, {text("Source_Style_Column_Title")});
    // No sort flags: the header switches between folders and one list.
    setSortFlags(0);
    header()->setToolTip(text("Source_Style_Column_Tooltip"));
}

QVStyles_OutlineView::~QVStyles_OutlineView() = default;

void QVStyles_OutlineView::loadDataSource(std::vector<QVSourceListItemPtr> &dataSource)
{
    // The mixed list has no parent rows, so it needs neither the folders' indentation nor their
    // expansion arrows.
    setIndentation(mDisplayMode == Mixed ? 1 : kIndentation);
    setRootIsDecorated(mDisplayMode == Folders);
    if (mDisplayMode == Mixed) {
        fillMixed(dataSource);
        return;
    }
    auto list =
        Item::qvOutlineViewItem(Item::ListFolder, this, QLatin1Char(' ') + text("Source_Style_Folder_List"));
    fillListFolder(*list);
    dataSource.push_back(std::move(list));
    auto favorites = Item::qvOutlineViewItem(Item::FavoriteFolder, this,
                                             QLatin1Char(' ') + text("Source_Style_Folder_Preferred"));
    fillStoreFolder(*favorites, false);
    dataSource.push_back(std::move(favorites));
    auto builtIns = Item::qvOutlineViewItem(Item::BuiltInFolder, this,
                                            QLatin1Char(' ') + text("Source_Style_Folder_BuiltIn"));
    fillStoreFolder(*builtIns, true);
    dataSource.push_back(std::move(builtIns));
}

void QVStyles_OutlineView::loadDataSourceCompletion()
{
    // Mixed rows have no children to open.
    if (mDisplayMode == Folders)
        expandAllItems();
}

void QVStyles_OutlineView::fillListFolder(Item &folder)
{
    folder.removeChildren();
    const QVList &list = mOwner.listDocument().list();
    const StyleIndex favorites(QVPreferredStyles::sharedManager().styles());
    const StyleIndex builtIns(QVBuiltInStyles::sharedManager().styles());
    for (const QVStylePtr &style : list.styles()) {
        // A copy equal to a stored style shows in that store's folder only.
        if (const QVStylePtr favorite = favorites.find(*style)) {
            // A favourite with the same name and identifier decides alone. If it differs in
            // content, the list's style gets a row here and the built-in styles are not asked,
            // even when one of them is equal.
            if (favorite->isEqualToStyle(*style))
                continue;
        } else if (holdsEqual(builtIns.find(*style), *style)) {
            continue;
        }
        QVStylePtr copy = style->mutableCopy();
        // The title is read before the call because the factory takes the style by value: the
        // order of arguments is not fixed, and the move could empty `copy` before its name was
        // read.
        const QString title = copy->styleName();
        folder.addChild(Item::qvOutlineViewItem(Item::ListStyle, this, std::move(copy), title));
    }
}

void QVStyles_OutlineView::fillStoreFolder(Item &folder, bool builtIns)
{
    folder.removeChildren();
    const QVList &list = mOwner.listDocument().list();
    const QVStyleArray &styles =
        builtIns ? QVBuiltInStyles::sharedManager().styles() : QVPreferredStyles::sharedManager().styles();
    const quint32 origin = builtIns ? QVStyle::kOriginBuiltIn : QVStyle::kOriginFavorite;
    const StyleIndex own(list.styles());
    for (const QVStylePtr &style : styles) {
        // The counterpart of the test in fillListFolder: the list's equal style is left out there
        // and leaves its trace here as a flag on the store's row. A style with the same key but
        // other content does not count as held.
        const bool held = holdsEqual(own.find(*style), *style);
        QVStylePtr copy = copyWithFlags(style, origin | (held ? Item::kHeldByList : 0));
        const QString title = builtIns ? QVListDocument::styleDisplayName(*copy) : copy->styleName();
        folder.addChild(Item::qvOutlineViewItem(builtIns ? Item::BuiltInStyle : Item::FavoriteStyle, this,
                                                std::move(copy), title));
    }
}

// Gathers the three sources in one array, sorts it and makes a top-level row of each style.
// Favourites and built-in styles are not compared with each other, so a style present in both
// stores gives two rows.
void QVStyles_OutlineView::fillMixed(std::vector<QVSourceListItemPtr> &dataSource)
{
    const QVList &list = mOwner.listDocument().list();
    const QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
    const QVBuiltInStyles &builtIns = QVBuiltInStyles::sharedManager();
    const StyleIndex favoriteIndex(favorites.styles());
    const StyleIndex builtInIndex(builtIns.styles());
    QVStyleArray styles;
    for (const QVStylePtr &style : list.styles()) {
        QVStylePtr stored = favoriteIndex.find(*style);
        if (!stored)
            stored = builtInIndex.find(*style);
        // An equal stored style stands for both. If the list's "Blue" equals the favourite "Blue",
        // one favourite row results; if they differ, there are two rows, and the list's one is
        // flagged kCustomised.
        if (stored && stored->isEqualToStyle(*style))
            continue;
        styles.push_back(copyWithFlags(style, stored ? QVStyle::kOriginList | QVStyle::kCustomised
                                                     : QVStyle::kOriginList));
    }
    for (const QVStylePtr &style : favorites.styles())
        styles.push_back(copyWithFlags(style, QVStyle::kOriginFavorite));
    for (const QVStylePtr &style : builtIns.styles())
        styles.push_back(copyWithFlags(style, QVStyle::kOriginBuiltIn));
    // The sort is stable, so styles that compare equal stay in the order they were added: the
    // list's, the favourites, the built-in ones.
    std::stable_sort(styles.begin(), styles.end(), [](const QVStylePtr &a, const QVStylePtr &b) {
        return a->compareWithNameAndOrigin(*b) < 0;
    });
    for (QVStylePtr &style : styles) {
        // Origin, type and title are all worked out before the style is moved into its row; the
        // array's element must not be read after that.
        const quint32 origin = style->origin();
        const quint32 type = origin == QVStyle::FavoriteOrigin  ? Item::FavoriteStyle
                             : origin == QVStyle::BuiltInOrigin ? Item::BuiltInStyle
                                                                : Item::ListStyle;
        const QString title =
            origin == QVStyle::BuiltInOrigin ? style->localizedStyleName() : style->styleName();
        dataSource.push_back(Item::qvOutlineViewItem(type, this, std::move(style), title));
    }
}

void QVStyles_OutlineView::update(bool reloadRows)
{
    // The rows are made first, because updateSelection walks whatever dataSource() holds at that
    // moment.
    reload(false);
    updateSelection(reloadRows);
}

// Gives the current state to rows that stand for the list's current style and takes it from the
// others. Content is not compared, only name and identifier, so several rows can match: a style
// changed in the list and the favourite it came from are both marked. With no current style, or a
// dirty one, no row matches.
void QVStyles_OutlineView::markRows(const std::vector<QVSourceListItemPtr> &rows, bool listFolder)
{
    const QVList &list = mOwner.listDocument().list();
    const QVStylePtr &current = list.currentStyle();
    const bool markable = current && !list.isCurrentStyleDirty();
    for (const QVSourceListItemPtr &row : rows) {
        const auto *item = static_cast<const Item *>(row.get());
        if (!item->style())
            continue;
        const QVStyle &style = *item->style();
        bool isCurrent = markable && style.styleName() == current->styleName();
        if (isCurrent) {
            // In the list's own styles a current style without identifier
            // is found by its name.
            const bool byName =
                (listFolder || item->type() == Item::ListStyle) && current->styleID().isNull();
            // With a current style "Plain" that has no identifier, a list row named "Plain"
            // matches, while a favourite "Plain" does not. Otherwise the identifiers must agree as
            // well as the names.
            isCurrent = byName || (!current->styleID().isNull() && style.styleID() == current->styleID());
        }
        row->setTitleBold(false);
        if (isCurrent) {
            // The first argument holds the bits to set, the second those to clear; the other
            // branch passes them the other way round.
            row->setStateInClear(QVSourceListItem::kCurrentState, 0);
            // The folder is opened before the row is selected and scrolled to, since a row in a
            // closed folder cannot be brought into view. A row without a parent has nothing to
            // open.
            if (QVSourceListItem *parent = row->parentItem())
                expand(indexOfItem(parent));
            const QModelIndex index = indexOfItem(row.get());
            if (!selectionModel()->isSelected(index)) {
                selectItem(row.get());
                scrollTo(index);
            }
        } else {
            row->setStateInClear(0, QVSourceListItem::kCurrentState);
            deselectItem(row.get());
        }
    }
}

void QVStyles_OutlineView::updateSelection(bool reloadRows)
{
    // selectionDidChange uses the style selected. The flag stays raised while the selection is
    // cleared and set again, so that marking the current style is not taken for the user choosing
    // it.
    mDelegateIgnoreSlectionDidChangeNotification = true;
    selectionModel()->clearSelection();
    if (mDisplayMode == Mixed) {
        markRows(dataSource(), false);
    } else {
        for (const QVSourceListItemPtr &folder : dataSource())
            markRows(folder->children(), folder->type() == Item::ListFolder);
    }
    // Only repaints; the rows themselves are not built again here.
    if (reloadRows)
        viewport()->update();
    // Called after the marking, so that the buttons can follow the new selection.
    mOwner.adjustStylesListSaveDeleteButton();
    mDelegateIgnoreSlectionDidChangeNotification = false;
    mOwner.stylesUpdateStyleMenu();
}

// In folder mode the first row is the folder of the list's own styles; in the mixed list it is the
// first style in sort order. An empty list is left alone.
void QVStyles_OutlineView::expandFirstItem(bool select)
{
    if (dataSource().empty())
        return;
    if (select)
        selectItem(dataSource().front().get());
    expand(indexOfItem(dataSource().front().get()));
}

bool QVStyles_OutlineView::canDeleteSelectedStyles() const
{
    const std::vector<QVSourceListItemPtr> selected = saveSelection();
    // One built-in style is enough to refuse the whole selection: two favourites and a built-in
    // one give false, as does no selection at all.
    return !selected.empty() &&
           std::none_of(selected.begin(), selected.end(),
                        [](const QVSourceListItemPtr &row) { return row->type() == Item::BuiltInStyle; });
}

void QVStyles_OutlineView::ambianceDidChange()
{
    // A repaint is enough because image() asks the ambiance manager for the icon by name at each
    // call and the row stores none.
    viewport()->update();
}

void QVStyles_OutlineView::selectionDidChange()
{
    // Comes before the early return, so that the buttons also follow a selection that has become
    // empty.
    mOwner.adjustStylesListSaveDeleteButton();
    const auto *item = static_cast<const Item *>(selectedItem());
    if (!item || !item->style())
        return;
    // The owner receives a copy, so changes made to the style in use do not reach the one held by
    // the row.
    mOwner.useStyleFromSource(item->style()->mutableCopy());
    // Done last, so that the list asks for the focus back if using the style moved it elsewhere.
    setFocus(Qt::OtherFocusReason);
}

bool QVStyles_OutlineView::shouldSelectItem(const QVSourceListItem &item) const
{
    return !item.isFolder();
}

void QVStyles_OutlineView::didClickTableColumn(int)
{
    // Whichever column is clicked, the click flips the mode, and the rows must then be rebuilt
    // because the two modes have different top-level rows.
    mDisplayMode = mDisplayMode == Folders ? Mixed : Folders;
    reload(false);
    update(true);
}

bool QVStyles_OutlineView::keyDown(QKeyEvent *event)
{
    // Return neither uses nor renames a style, and goes no further.
    if (keyDownKey(event->key(), event->text()) == 1) {
        doubleAction();
        event->accept();
        return true;
    }
    return false;
}

// Describes the dragged rows by kind, name, identifier and flags instead of handing out the styles
// themselves. Folders are passed over, and when nothing else was dragged the answer is null.
QMimeData *QVStyles_OutlineView::dragDataForItems(const std::vector<QVSourceListItemPtr> &items)
{
    std::vector<QVSourceListMimeData::Entry> entries;
    for (const QVSourceListItemPtr &row : items) {
        const auto *item = static_cast<const Item *>(row.get());
        if (item->isFolder() || !item->style())
            continue;
        // Of the working flags only the origin bits and kCustomised travel with the drag.
        entries.push_back({item->type(), item->style()->styleName(), item->style()->styleID(),
                           item->style()->styleWorkingFlags() & (kOriginMask | QVStyle::kCustomised)});
    }
    if (entries.empty())
        return nullptr;
    return new QVSourceListMimeData(this, QString::fromLatin1(QVSourceListMimeData::kStylesListType),
                                    std::move(entries));
}
