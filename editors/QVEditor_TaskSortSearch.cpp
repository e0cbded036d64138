// The task editor's sort-and-search tab: the columns table over the sort
// and search copies, its row ordering, the header's key, the action menu,
// the row moves, the four buttons and the single-row operations the panes
// send.
#include "editors/QVColumn_Sort_Search_TableView.h"
#include "editors/QVEditor_Task.h"

#include "controls/QVActionButton.h"
#include "document/QVListDocument.h"
#include "editors/QVEditorTexts.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "table/QVTableView.h"
#include "values/QVTextCollation.h"
#include "values/QVTextFolding.h"
#include "window/QVDocumentHost.h"

#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compared with what indexOfColumnWithIdentifier returns before that is used as a row. Cast to int
// it becomes -1, the row number that stands for no selection in the table.
constexpr quint32 taskSSKNotFound = 0xFFFFFFFFu;

// What the ordering reads of one entry, gathered once per ordering.
struct taskSSRowKeys
{
    // Zero in the rank or in either mask counts as absent, as -1 does for the two indexes, so such
    // rows go after those that have a value when that field is the key.
    QString title;
    bool hasTitle = false;
    quint32 rank = 0;
    quint32 breakMask = 0;
    qint32 searchMask = 0;
    qint64 position = -1; // -1: hidden
    qint64 manual = -1;   // -1: not in the manual order
    QString identifier;
};

// Reduces a 64-bit difference to -1, 0 or 1, so that narrowing it to int cannot lose the sign and
// multiplying it by a direction cannot overflow.
int taskSSSign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int taskSSCompareTitles(const taskSSRowKeys &a, const taskSSRowKeys &b, int direction)
{
    // A missing title goes first whatever the order.
    if (a.hasTitle != b.hasTitle)
        return a.hasTitle ? 1 : -1;
    // Titles as a reader of the running language orders them (Código
    // postal before Cuota in Spanish), spellings it weighs alike by their
    // characters.
    int result = QVTextCollation::running().compare(a.title, b.title);
    // Ignores case, so titles that differ in case alone can still tie; the caller then falls back
    // on the identifiers.
    if (result == 0)
        result = taskSSSign(QString::compare(a.title, b.title, Qt::CaseInsensitive));
    return direction * result;
}

// Present values (rank, masks, position) before absent ones, whatever the
// order; present ones by value in the order's direction.
int taskSSComparePresent(bool aHas, bool bHas, qint64 a, qint64 b, int direction)
{
    // The direction is not applied here, which keeps absent values last both ways: ranks 0, 2, 1
    // come out as 1, 2, 0 ascending and 2, 1, 0 descending.
    if (aHas != bHas)
        return aHas ? -1 : 1;
    // Two absent values tie, leaving the next criterion of taskSSCompareKeys to decide between the
    // rows.
    if (!aHas)
        return 0;
    // Ranks, masks and indexes have all been widened to 64 bits by now, so the subtraction of two
    // 32-bit values cannot wrap around.
    return direction * taskSSSign(a - b);
}

// Compares by the chosen key, then by position, title and identifier, stopping at the first that
// differs. Both the single comparison and the full ordering go through here, so they agree on the
// order of two rows.
int taskSSCompareKeys(qint32 key, qint32 order, const taskSSRowKeys &a, const taskSSRowKeys &b)
{
    // Order 1 is descending; -1 and 0 both give ascending, so rows are still ordered when the
    // header shows no direction.
    const int direction = order == 1 ? -1 : 1;
    auto byPosition = [&] {
        return taskSSComparePresent(a.position >= 0, b.position >= 0, a.position, b.position, direction);
    };
    int result = 0;
    switch (key) {
    case 0:
        result = taskSSCompareTitles(a, b, direction);
        break;
    case 1:
        result = taskSSComparePresent(a.rank != 0, b.rank != 0, a.rank, b.rank, direction);
        break;
    case 2:
        result =
            taskSSComparePresent(a.breakMask != 0, b.breakMask != 0, a.breakMask, b.breakMask, direction);
        break;
    case 3:
        result =
            taskSSComparePresent(a.searchMask != 0, b.searchMask != 0, a.searchMask, b.searchMask, direction);
        break;
    // The direction is fixed at 1, so listed rows follow the manual order whatever the header
    // says. Rows missing from that order come after them and are arranged by the tie-breakers
    // below, which do follow the direction.
    case QVEditor_Task::kManualOrderKey:
        result = taskSSComparePresent(a.manual >= 0, b.manual >= 0, a.manual, b.manual, 1);
        break;
    // Key 4, ordering by position, and -1, no key, both land here with a result of 0, and the
    // position comparison that follows does the work.
    default:
        break;
    }
    if (result == 0)
        result = byPosition();
    if (result == 0)
        result = taskSSCompareTitles(a, b, direction);
    // An entry with no identifier goes first in either direction. Identifiers that differ in case
    // alone remain tied, and the stable sort then keeps such rows as they were.
    if (result == 0) {
        if (a.identifier.isEmpty() != b.identifier.isEmpty())
            result = a.identifier.isEmpty() ? -1 : 1;
        else
            result =
                direction * taskSSSign(QString::compare(a.identifier, b.identifier, Qt::CaseInsensitive));
    }
    return result;
}

// Lookup tables built once for a whole ordering, so the masks and indexes of each row cost hash
// lookups instead of scans. It refers to the list without owning it, so it must not outlive the
// list.
struct taskSSOrderingContext
{
    const QVList &list;
    QHash<QString, qint32> searchMasks;
    QHash<QString, qint64> positions;
    QHash<QString, qint64> manual;

    taskSSOrderingContext(const QVList &list, const QVSearchPattern *search) : list(list)
    {
        // With no search pattern the table stays empty and every row gets a search mask of 0,
        // which ranks as absent.
        if (search)
            for (const auto &entry : search->columns())
                if (entry)
                    searchMasks.insert(entry->identifier(), entry->searchMask());
        // Only visible columns are entered, so a failed lookup is what marks a column as hidden:
        // keysOf turns it into -1.
        const quint32 visible = list.numberOfVisibleColumns();
        for (quint32 i = 0; i < visible; ++i)
            positions.insert(list.identifierOfColumnAtIndex(i), i);
        // If an identifier occurs twice in the manual order, the later insertion replaces the
        // earlier one and the last index counts.
        const QVariantList &order = list.editorSortSortColumns();
        for (qsizetype i = 0; i < order.size(); ++i)
            manual.insert(order[i].toString(), i);
    }
    taskSSRowKeys keysOf(const QVSortColumnPattern &entry) const
    {
        taskSSRowKeys keys;
        keys.identifier = entry.identifier();
        // An entry whose column is no longer in the list keeps hasTitle false, which places it
        // ahead of the titled rows when titles are compared.
        if (const QVColumnPtr column = list.columnWithIdentifier(keys.identifier)) {
            keys.title = column->titre();
            keys.hasTitle = true;
        }
        keys.rank = entry.sortRank();
        keys.breakMask = entry.breakMask();
        keys.searchMask = searchMasks.value(keys.identifier, 0);
        keys.position = positions.value(keys.identifier, -1);
        keys.manual = manual.value(keys.identifier, -1);
        return keys;
    }
};

// The entries of `entries` for every column of the list, once each: those
// of columns that are gone are left out, missing ones are added at the end
// in the list's order. (The patterns' own expansion looks identifiers up
// one by one, which a list of thousands of columns cannot afford.)
template <class Pattern> void taskSSExpand(const QVList &list, Pattern &pattern)
{
    // Two sets make this roughly linear in the number of columns: this one tells which identifiers
    // the list still has, and `seen` which ones the pattern already covers.
    QSet<QString> present;
    present.reserve(qsizetype(list.columns().size()));
    for (const QVColumnPtr &column : list.columns())
        present.insert(column->identifier());
    using Entry = typename std::decay_t<decltype(pattern.columns())>::value_type;
    std::vector<Entry> kept;
    kept.reserve(list.columns().size());
    QSet<QString> seen;
    // Null entries are dropped and the first of several duplicates wins. With columns A, B, C and
    // entries B, X, B, this keeps one B; A and C are then added, giving B, A, C.
    for (const Entry &entry : pattern.columns())
        if (entry && present.contains(entry->identifier()) && !seen.contains(entry->identifier())) {
            seen.insert(entry->identifier());
            kept.push_back(entry);
        }
    // The kept entries must be installed before the missing ones are added, because this call
    // replaces the pattern's contents and would discard additions made earlier.
    pattern.setColumns(std::move(kept));
    for (const QVColumnPtr &column : list.columns())
        if (!seen.contains(column->identifier()))
            pattern.addColumnWithIdentifier(column->identifier());
}

} // namespace

bool QVEditor_Task::columnsTableRowLess(const QVList &list, const QVSearchPattern *search, qint32 key,
                                        qint32 order, const QVSortColumnPattern &a,
                                        const QVSortColumnPattern &b)
{
    // The whole context is built for this one comparison. To order many rows use orderSortEntries,
    // which builds it once.
    const taskSSOrderingContext context(list, search);
    return taskSSCompareKeys(key, order, context.keysOf(a), context.keysOf(b)) < 0;
}

void QVEditor_Task::orderSortEntries(const QVList &list, const QVSearchPattern *search, qint32 key,
                                     qint32 order, QVSortPattern &sort)
{
    // Keys are gathered for each row before sorting, so the comparator reads plain values and does
    // no lookups. The result goes back into the same pattern, without its null entries.
    const taskSSOrderingContext context(list, search);
    std::vector<std::pair<taskSSRowKeys, QVSortColumnPatternPtr>> rows;
    rows.reserve(sort.columns().size());
    for (const QVSortColumnPatternPtr &entry : sort.columns())
        if (entry)
            rows.emplace_back(context.keysOf(*entry), entry);
    // Stable, so rows that tie on every criterion keep their previous relative order and do not
    // jump about when the table reloads.
    std::stable_sort(rows.begin(), rows.end(), [key, order](const auto &a, const auto &b) {
        return taskSSCompareKeys(key, order, a.first, b.first) < 0;
    });
    // Only the pointers are moved: the pattern gets back the same entry objects in a new order,
    // with their settings untouched.
    std::vector<QVSortColumnPatternPtr> ordered;
    ordered.reserve(rows.size());
    for (auto &row : rows)
        ordered.push_back(std::move(row.second));
    sort.setColumns(std::move(ordered));
}

// ---- the tab's views

QWidget *QVEditor_Task::buildSortSearchTab()
{
    // Created without a parent, so the caller has to take the page over. The widgets made below
    // have it as an ancestor and are destroyed with it.
    auto *page = new QWidget;
    mColumnsTableView = new QVColumn_Sort_Search_TableView(page);
    mColumnsTableView->setObjectName(QStringLiteral("mColumnsTableView"));
    QVColumn_Sort_Search_TableView::Source source;
    // These callbacks read the members each time they are called, so replacing a copy needs no new
    // source, just a reload of the table. Before the first copy is set the table has no rows.
    source.count = [this] { return mDocumentSortPattern ? int(mDocumentSortPattern->numberOfColumns()) : 0; };
    source.row = [this](int row) {
        QVColumn_Sort_Search_TableView::Row shown;
        if (!mDocumentSortPattern || !mDocumentList)
            return shown;
        const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
        if (!entry)
            return shown;
        const QString identifier = entry->identifier();
        const QString title = mDocumentList->titleOfColumnWithIdentifier(identifier);
        // A column with no title, or one the list gives no title for, still gets a readable cell:
        // the localized placeholder between angle brackets.
        shown.title = title.isEmpty()
                          ? QStringLiteral("<%1>").arg(QVLocalizedString(QStringLiteral("Sans titre")))
                          : QVStringAdditions::qvFlattenedColumnName(title);
        shown.shown = mDocumentList->isColumnWithIdentifierVisible(identifier);
        shown.sortOrder = entry->sortOrder();
        // The search entry is found by identifier because row numbers index the sort copy alone;
        // the search copy is not kept in row order.
        if (mDocumentSearchPattern)
            if (const auto search = mDocumentSearchPattern->columnWithIdentifier(identifier))
                shown.searched = search->searchMask() != 0;
        return shown;
    };
    source.move = [this](int from, int to) { return moveColumnsTableRow(from, to); };
    source.headerClick = [this](int identifier) { columnsTableViewDidClickTableColumn(identifier); };
    source.visibility = [this](int row, bool shown) { changeColumnVisibility(row, shown); };
    mColumnsTableView->setSource(std::move(source));
    connect(mColumnsTableView, &QVColumn_Sort_Search_TableView::rowSelectionDidChange, this, [this](int row) {
        // Choosing a column leaves the summary.
        mSortSearchSyntheseButton->setChecked(false);
        loadSortSearchFacetteEditor(row);
    });

    mSortSearchFacetteBox = new QFrame(page);
    mSortSearchFacetteBox->setFrameShape(QFrame::StyledPanel);
    mSortSearchFacetteBox->setFrameShadow(QFrame::Sunken);
    auto *boxLayout = new QVBoxLayout(mSortSearchFacetteBox);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    mSortSearchFacetteBoxSubView = new QWidget(mSortSearchFacetteBox);
    auto *areaLayout = new QVBoxLayout(mSortSearchFacetteBoxSubView);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(mSortSearchFacetteBoxSubView);
    mSortSearchFacettes.setArea(mSortSearchFacetteBoxSubView);

    // A button that is its menu: it opens as it is pressed.
    mSortSearchActionButton = new QVActionButton(page);
    mSortSearchActionButton->setObjectName(QStringLiteral("mSortSearchActionButton"));
    mSortSearchActionButton->setText(QVEditorText("QVEditor_Task_Sort_Search_Action"));
    mSortSearchActionButton->setToolTip(QVEditorText("QVEditor_Task_Sort_Search_Action_Tip"));
    mSortSearchActionButton->setArrow(true);
    mSortSearchActionMenu = new QMenu(mSortSearchActionButton);
    struct Item
    {
        const char *key;
        qint32 tag;
    };
    // The tags are the keys taskSSCompareKeys switches on, in the order the menu shows them. Tag 4
    // also marks where the separator goes, after the two first items.
    const Item items[] = {
        {"QVEditor_Task_Order_By_Title", 0},  {"QVEditor_Task_Order_By_Position", 4},
        {"QVEditor_Task_Order_By_Rank", 1},   {"QVEditor_Task_Order_By_Break", 2},
        {"QVEditor_Task_Order_By_Search", 3}, {"QVEditor_Task_Order_By_Hand", kManualOrderKey}};
    for (const Item &item : items) {
        QAction *action = mSortSearchActionMenu->addAction(QVEditorText(item.key));
        action->setCheckable(true);
        action->setData(item.tag);
        // The tag is captured by value, since the items array is gone by the time an action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, tag = item.tag] { sortSearchActionMenu(tag); });
        if (item.tag == 4)
            mSortSearchActionMenu->addSeparator();
    }
    // Marks and enables the items each time the menu shows.
    connect(mSortSearchActionMenu, &QMenu::aboutToShow, this, [this] {
        // The state is read from the list at each opening because the key also changes elsewhere:
        // by header clicks, row moves, visibility changes and undo.
        const QVList &list = document().listDocument().list();
        for (QAction *action : mSortSearchActionMenu->actions()) {
            if (action->isSeparator())
                continue;
            const qint32 tag = action->data().toInt();
            action->setChecked(tag == list.editorSortSortColumn());
            // Ordering by hand can be chosen once a manual order exists, which a row move or a
            // visibility change records.
            action->setEnabled(tag != kManualOrderKey || !list.editorSortSortColumns().isEmpty());
        }
    });
    mSortSearchActionButton->setMenu(mSortSearchActionMenu);

    auto button = [page](const char *key, const char *tip) {
        auto *made = new QPushButton(QVEditorText(key), page);
        made->setToolTip(QVEditorText(tip));
        // Stops Qt from making these the default button of a dialog, where pressing Return in a
        // field would then click one of them.
        made->setAutoDefault(false);
        return made;
    };
    mSortSearchClearSortsButton = button("QVEditor_Task_Clear_Sorts", "QVEditor_Task_Clear_Sorts_Tip");
    connect(mSortSearchClearSortsButton, &QPushButton::clicked, this,
            [this] { sortSearchClearSortsButtonAction(); });
    mSortSearchClearSearchsButton = button("QVEditor_Task_Clear_Searchs", "QVEditor_Task_Clear_Searchs_Tip");
    connect(mSortSearchClearSearchsButton, &QPushButton::clicked, this,
            [this] { sortSearchClearSearchsButtonAction(); });
    mSortSearchShowAllButton = button("QVEditor_Task_Show_All", "QVEditor_Task_Show_All_Tip");
    connect(mSortSearchShowAllButton, &QPushButton::clicked, this,
            [this] { sortSearchShowAllButtonAction(); });
    mSortSearchSyntheseButton = button("QVEditor_Task_Synthese", "QVEditor_Task_Synthese_Tip");
    mSortSearchSyntheseButton->setCheckable(true);
    // Connected to clicked, not toggled: the many setChecked calls in this editor emit toggled as
    // well, and would otherwise run the action as if the user had pressed the button.
    connect(mSortSearchSyntheseButton, &QPushButton::clicked, this,
            [this] { sortSearchSyntheseButtonAction(); });

    // Undoing a change of the row ordering orders the rows again.
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(QVListDocument::kEditorSortSortColumnDidChangeNotification),
                       nullptr, [this](const QVNotification &notification) {
                           // Compared with the list the document holds when the notification
                           // arrives, so those of other open lists are ignored.
                           if (notification.object != &document().listDocument().list())
                               return;
                           // The indicator goes first because it also refreshes
                           // mColumnsTableViewSortOrder, which setSortPattern uses when the reload
                           // orders the rows. Swapped, the rows would follow the old direction.
                           adjustColumnsTableViewSortIndicator();
                           reloadCurrentSort();
                       });
    return page;
}

// ---- the copies

void QVEditor_Task::setSortPattern(std::shared_ptr<QVSortPattern> sort)
{
    // Orders the given pattern in place. The key comes from the list but the direction from the
    // editor's own member, so both must be up to date before this is called.
    mDocumentSortPattern = std::move(sort);
    if (mDocumentSortPattern && mDocumentList)
        orderSortEntries(*mDocumentList, mDocumentSearchPattern.get(), mDocumentList->editorSortSortColumn(),
                         mColumnsTableViewSortOrder, *mDocumentSortPattern);
}

void QVEditor_Task::setSearchPattern(std::shared_ptr<QVSearchPattern> search)
{
    // The search entries are left in their own order, since they are reached by identifier and not
    // by row.
    mDocumentSearchPattern = std::move(search);
}

void QVEditor_Task::reloadCurrentSort()
{
    // Refreshed first: the expansion and the ordering below both read this list, and
    // setSortPattern reaches it through the member.
    mDocumentList = document().listDocument().listPointer();
    const QVList &list = *mDocumentList;
    // The selection is remembered by identifier because the reload can put the same column on
    // another row.
    QString selected;
    const int row = mColumnsTableView->selectedRow();
    if (row >= 0 && mDocumentSortPattern)
        selected = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    // The editor works on a copy, so its edits stay out of the document's pattern until they are
    // committed. With no current sort it starts empty and the expansion gives it an entry for each
    // column.
    std::shared_ptr<QVSortPattern> copy =
        list.currentSort() ? list.currentSort()->mutableCopy() : std::make_shared<QVSortPattern>();
    taskSSExpand(list, *copy);
    copy->adjustColumnsSortedNumber();
    setSortPattern(std::move(copy));
    reloadColumnsTable();
    const quint32 index =
        selected.isEmpty() ? taskSSKNotFound : mDocumentSortPattern->indexOfColumnWithIdentifier(selected);
    // A column that has gone, or no earlier selection, clears the selection. It is set silently,
    // so callers that need the pane to follow must load it themselves.
    mColumnsTableView->selectRow(index == taskSSKNotFound ? -1 : int(index), true);
}

void QVEditor_Task::reloadCurrentSearch()
{
    mDocumentList = document().listDocument().listPointer();
    const QVList &list = *mDocumentList;
    // Like the sort copy, but the rows are not ordered again here, even when the search mask is
    // the key; that happens in setSortPattern.
    std::shared_ptr<QVSearchPattern> copy =
        list.currentSearch() ? list.currentSearch()->mutableCopy() : std::make_shared<QVSearchPattern>();
    taskSSExpand(list, *copy);
    setSearchPattern(std::move(copy));
    reloadColumnsTable();
}

void QVEditor_Task::reloadColumnsTable()
{
    mColumnsTableView->reloadData();
}

int QVEditor_Task::columnsTableSelectedRow() const
{
    return mColumnsTableView->selectedRow();
}

void QVEditor_Task::selectColumnsTableRowSilently(int row)
{
    mColumnsTableView->selectRow(row, true);
}

// ---- the header and the action menu

void QVEditor_Task::adjustColumnsTableViewSortIndicator()
{
    // Copies key and direction from the list into the members. The arrow is drawn when there is a
    // direction and the key is one of the table's own columns; otherwise any arrow is removed.
    const QVList &list = document().listDocument().list();
    mColumnsTableViewSortColumn = list.editorSortSortColumn();
    mColumnsTableViewSortOrder = list.editorSortSortOrder();
    if (mColumnsTableViewSortOrder != 0 && mColumnsTableViewSortColumn >= 0 &&
        mColumnsTableViewSortColumn <= 4 &&
        mColumnsTableView->columnOfIdentifier(mColumnsTableViewSortColumn) >= 0)
        mColumnsTableView->setIndicator(mColumnsTableViewSortColumn, mColumnsTableViewSortOrder);
    else
        mColumnsTableView->setIndicator(-1, 0);
}

void QVEditor_Task::columnsTableViewDidClickTableColumn(int identifier)
{
    if (identifier < 0)
        return;
    // Repeated clicks on one header cycle through three states. Clicking column 0 gives 0 with -1
    // (ascending), then 0 with 1 (descending), then -1 with 0 (no key); a fourth click starts
    // again.
    if (identifier == mColumnsTableViewSortColumn) {
        // Reached when the list already had this column as its key but no direction: the click
        // then supplies ascending.
        if (mColumnsTableViewSortOrder == 0) {
            mColumnsTableViewSortOrder = -1;
        } else if (mColumnsTableViewSortOrder == -1) {
            mColumnsTableViewSortOrder = 1;
        } else {
            mColumnsTableViewSortOrder = 0;
            mColumnsTableViewSortColumn = -1;
        }
    } else {
        mColumnsTableViewSortColumn = identifier;
        mColumnsTableViewSortOrder = -1;
    }
    mColumnsTableView->setIndicator(mColumnsTableViewSortColumn, mColumnsTableViewSortOrder);
    // Stored in the document before the rows are ordered, because setSortPattern takes the key
    // from the list and not from the member just set.
    document().listDocument().setEditorSortSortColumn(mColumnsTableViewSortColumn,
                                                      mColumnsTableViewSortOrder);
    QString selected;
    const int row = mColumnsTableView->selectedRow();
    if (row >= 0 && mDocumentSortPattern)
        selected = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    // Hands the present copy back to be ordered under the new key, keeping its entries rather than
    // copying the document's sort again.
    setSortPattern(mDocumentSortPattern);
    reloadColumnsTable();
    if (!selected.isEmpty())
        selectColumnsTableRowSilently(int(mDocumentSortPattern->indexOfColumnWithIdentifier(selected)));
}

void QVEditor_Task::sortSearchActionMenu(qint32 key)
{
    QVListDocument &core = document().listDocument();
    // Choosing the key already in force changes nothing and sends nothing to the document.
    if (key == core.list().editorSortSortColumn())
        return;
    core.setEditorSortKey(key);
    reloadCurrentSort();
    // The reload restores the selection silently and possibly on another row, so the pane has to
    // be given its new row number here.
    loadSortSearchFacetteEditor();
}

// ---- row moves

bool QVEditor_Task::moveColumnsTableRow(int from, int to)
{
    // `to` is a gap between rows, counted before the move: 0 is above the first row and count is
    // below the last. Returns false when nothing moves.
    if (!mDocumentSortPattern)
        return false;
    const int count = int(mDocumentSortPattern->numberOfColumns());
    if (to < 0)
        to = 0;
    // The gaps just above and just below the dragged row both leave it where it is, so they are
    // refused before anything reaches the document.
    if (from < 0 || from >= count || to == from || to == from + 1)
        return false;
    std::vector<QVSortColumnPatternPtr> entries = mDocumentSortPattern->columns();
    QVSortColumnPatternPtr moved = entries[size_t(from)];
    if (to >= count)
        entries.push_back(moved);
    else
        entries.insert(entries.begin() + to, moved);
    // The entry was inserted before being erased, so a move upwards has pushed the original down
    // by one. In A B C D, moving 3 to 1 gives A D B C D and index 4 goes; moving 0 to 3 gives B C
    // A D once index 0 goes.
    entries.erase(entries.begin() + (to < from ? from + 1 : from));
    QVariantList identifiers;
    identifiers.reserve(qsizetype(entries.size()));
    for (const QVSortColumnPatternPtr &entry : entries)
        identifiers.append(entry->identifier());
    // One step: the manual order, the rows ordered by it.
    document().listDocument().setEditorSortSortColumn(kManualOrderKey, mColumnsTableViewSortOrder,
                                                      identifiers);
    adjustColumnsTableViewSortIndicator();
    reloadCurrentSort();
    reloadCurrentSearch();
    // A move downwards loses one place when the original is erased: from 0 to gap 3, the row ends
    // at 2. Moving up, it ends at the gap itself.
    const int selected = to < from ? to : to - 1;
    // Not silent, unlike the selection made by the reload, so the selection handler can leave the
    // summary and load the pane for the moved row.
    mColumnsTableView->selectRow(selected);
    return true;
}

// ---- panes

void QVEditor_Task::loadSortSearchFacetteEditor()
{
    loadSortSearchFacetteEditor(mColumnsTableView->selectedRow());
}

void QVEditor_Task::loadSortSearchFacetteEditor(int row)
{
    const bool summary = mSortSearchSyntheseButton->isChecked();
    // With neither a summary nor a selected row, the pane already on display is left as it is.
    if (!summary && row < 0)
        return;
    const quint32 number = summary ? QVEditor_Task_Sort_Search_Facette::kSynthese
                                   : QVEditor_Task_Sort_Search_Facette::kSort_Search;
    QVEditor_Task_Sort_Search_Facette *shown = mSortSearchFacettes.pane();
    // A pane of the right kind is reused and given the new row, which avoids rebuilding it at each
    // change of selection.
    if (shown && shown->identification() == number) {
        // Called by name through Qt's meta-object system, so the pane must expose an invokable
        // setSortColumnIndex taking an int; a mismatch is not caught at compile time. The direct
        // connection makes it run before refreshUI.
        if (!summary)
            QMetaObject::invokeMethod(shown, "setSortColumnIndex", Qt::DirectConnection, Q_ARG(int, row));
        shown->refreshUI();
        return;
    }
    mSortSearchFacettes.showPane(
        number,
        [this, summary, row](QVEditor_Task_Sort_Search_Facette &pane) {
            // The editor is set before the row index, so the pane can already reach the editor
            // when the index arrives.
            pane.setTaskEditor(this);
            if (!summary)
                QMetaObject::invokeMethod(&pane, "setSortColumnIndex", Qt::DirectConnection, Q_ARG(int, row));
        },
        mColumnsTableView, mSortSearchActionButton);
}

void QVEditor_Task::sortSearchSelectColumnWithIdentifier(const QString &identifier)
{
    if (mDocumentSortPattern) {
        const quint32 index = mDocumentSortPattern->indexOfColumnWithIdentifier(identifier);
        if (index != taskSSKNotFound) {
            // The row is selected silently, so the summary button and the pane are handled
            // explicitly below. The button must be off before the pane loads, or the summary would
            // be shown instead.
            mColumnsTableView->selectRow(int(index), true);
            mColumnsTableView->scrollTo(mColumnsTableView->model()->index(int(index), 0));
            mSortSearchSyntheseButton->setChecked(false);
            loadSortSearchFacetteEditor(int(index));
        }
    }
    // The table takes the focus even when the identifier matches no row.
    mColumnsTableView->setFocus();
}

void QVEditor_Task::showSingleSelectedColumnRow()
{
    // Acts when exactly one column is selected in the document; none or several leave the editor
    // unchanged.
    const QList<int> columns = document().listDocument().selection().columns;
    if (columns.size() != 1 || columns.first() < 0 || !mDocumentSortPattern)
        return;
    // The document's column index is not a row number here, since the rows have their own
    // ordering, so the identifier links the two.
    const QString identifier =
        document().listDocument().list().identifierOfColumnAtIndex(quint32(columns.first()));
    const quint32 index = mDocumentSortPattern->indexOfColumnWithIdentifier(identifier);
    if (index == taskSSKNotFound)
        return;
    mColumnsTableView->selectRow(int(index), true);
    mColumnsTableView->scrollTo(mColumnsTableView->model()->index(int(index), 0));
    mSortSearchSyntheseButton->setChecked(false);
    loadSortSearchFacetteEditor(int(index));
}

// ---- buttons

void QVEditor_Task::updateSortSearchButtons()
{
    // The two clear buttons depend on counts held by the editor's copies, so the copies should be
    // reloaded before this runs. Show-all depends on the list itself having hidden columns.
    const QVList &list = document().listDocument().list();
    const bool columns = list.numberOfColumns() > 0;
    mSortSearchActionButton->setEnabled(columns);
    mSortSearchClearSortsButton->setEnabled(columns && mDocumentSortPattern &&
                                            mDocumentSortPattern->columnsSortedNumber() != 0);
    mSortSearchClearSearchsButton->setEnabled(columns && mDocumentSearchPattern &&
                                              mDocumentSearchPattern->columnsSearchedNumber() != 0);
    mSortSearchShowAllButton->setEnabled(columns && !list.maskedColumns().empty());
    mSortSearchSyntheseButton->setEnabled(columns);
}

void QVEditor_Task::refreshUIItemSortSearch()
{
    updateSortSearchButtons();
    loadSortSearchFacetteEditor();
}

void QVEditor_Task::finishSortSearchCommand(QWidget *focus)
{
    // Gives the focus back after a command to the widget that had it, provided it lies inside this
    // editor's view; focus elsewhere in the application is left alone.
    if (focus && view() && view()->isAncestorOf(focus))
        focus->setFocus();
}

void QVEditor_Task::sortSearchSyntheseButtonAction()
{
    // The click has already toggled the button. It is held off while editing ends, so that a pane
    // load caused by that does not show the summary, and it stays off if editing cannot end.
    const bool on = mSortSearchSyntheseButton->isChecked();
    mSortSearchSyntheseButton->setChecked(false);
    if (!endEditingInWindow())
        return;
    mSortSearchSyntheseButton->setChecked(on);
    refreshUIItem();
}

void QVEditor_Task::sortSearchClearSortsButtonAction()
{
    // Noted before the commit, which can move the focus while the interface updates.
    QWidget *focus = QApplication::focusWidget();
    QVListDocument &core = document().listDocument();
    QVList &list = core.editableList();
    QVListDocument::ComponentFlags flags;
    // Clearing passes on the present dirty state of the sort, whereas the single-row edits below
    // pass true. Both flags are read before the commit replaces the sort they describe.
    flags.componentDirty = list.isCurrentSortDirty();
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x100);
    core.commitUseSort(list.emptySortPattern(), flags);
    finishSortSearchCommand(focus);
}

void QVEditor_Task::sortSearchClearSearchsButtonAction()
{
    QWidget *focus = QApplication::focusWidget();
    QVListDocument &core = document().listDocument();
    QVList &list = core.editableList();
    QVListDocument::ComponentFlags flags;
    // The counterpart of clearing the sorts: search commits check the task with 0x10 where sort
    // commits use 0x100.
    flags.componentDirty = list.isCurrentSearchDirty();
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x10);
    core.commitUseSearch(list.emptySearchPattern(), flags);
    finishSortSearchCommand(focus);
}

void QVEditor_Task::sortSearchShowAllButtonAction()
{
    document().listDocument().commitShowAllColumns();
}

// ---- single-row operations

void QVEditor_Task::tellDocumentToSort(bool dirty)
{
    // Last step of the single-row sort edits: they change the editor's copy, then this commits the
    // whole pattern, not just the changed row.
    if (!mDocumentSortPattern)
        return;
    QVListDocument &core = document().listDocument();
    QVListDocument::ComponentFlags flags;
    flags.componentDirty = dirty;
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x100);
    // The document receives a copy of its own, so later edits in the panes cannot alter a pattern
    // already committed.
    std::shared_ptr<QVSortPattern> sort = mDocumentSortPattern->mutableCopy();
    sort->adjustColumnsSortedNumber();
    core.commitUseSort(std::move(sort), flags);
}

void QVEditor_Task::tellDocumentToSearch(bool dirty)
{
    if (!mDocumentSearchPattern)
        return;
    QVListDocument &core = document().listDocument();
    QVListDocument::ComponentFlags flags;
    flags.componentDirty = dirty;
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x10);
    // As for the sort, a separate copy is handed over, keeping the editor's pattern free for
    // further edits.
    core.commitUseSearch(mDocumentSearchPattern->mutableCopy(), flags);
}

void QVEditor_Task::changeSortOrder(int row, qint32 order)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
    // Setting the order a column already has returns early, so repeating a choice does not commit
    // or mark the sort dirty. The other single-row edits have the same kind of guard.
    if (!entry || entry->identifier().isEmpty() || entry->sortOrder() == order)
        return;
    mDocumentSortPattern->setSortOrderOfColumnAtIndex(order, quint32(row));
    tellDocumentToSort(true);
}

void QVEditor_Task::changeSortRank(int row, quint32 rank)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
    if (!entry || entry->sortRank() == rank)
        return;
    mDocumentSortPattern->setSortRankOfColumnAtIndex(rank, quint32(row));
    tellDocumentToSort(true);
}

void QVEditor_Task::changeBreakType(int row, quint32 type)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
    if (!entry)
        return;
    constexpr quint32 kCivilCalendar = 0x10000000u;
    const quint32 present = entry->breakType();
    // The civil-calendar flag alone switches on or off over the present type.
    const quint32 wanted = type == kCivilCalendar ? (present ^ kCivilCalendar) : type;
    if (wanted == present)
        return;
    mDocumentSortPattern->setBreakTypeOfColumnAtIndex(wanted, quint32(row));
    tellDocumentToSort(true);
}

void QVEditor_Task::changeBreakValue(int row, quint32 value)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
    // Validity is tested first because an invalid value converts to 0: without that test, setting
    // 0 on a column with no break value would look like no change.
    if (!entry || (entry->breakValue().isValid() && entry->breakValue().toUInt() == value))
        return;
    // Stored as a signed 64-bit number, in which the full unsigned 32-bit range stays positive.
    mDocumentSortPattern->setBreakValueOfColumnAtIndex(QVariant::fromValue<qint64>(value), quint32(row));
    tellDocumentToSort(true);
}

void QVEditor_Task::changeBreakMask(int row, quint32 mask)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    const QVSortColumnPatternPtr entry = mDocumentSortPattern->columnAtIndex(quint32(row));
    if (!entry || entry->identifier().isEmpty())
        return;
    const quint32 present = entry->breakMask();
    quint32 wanted = 0;
    // Zero clears the mask. It needs its own branch because every mask contains zero, so the test
    // below would succeed and remove nothing.
    if (mask == 0)
        wanted = 0;
    else if ((present & mask) == mask)
        wanted = present & ~mask;
    else
        wanted = present | mask;
    if (wanted == present)
        return;
    mDocumentSortPattern->setBreakMaskOfColumnAtIndex(wanted, quint32(row));
    tellDocumentToSort(true);
}

void QVEditor_Task::changeSearchMask(int row, qint32 mask)
{
    if (row < 0 || !mDocumentSortPattern || !mDocumentSearchPattern)
        return;
    const QString identifier = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    // The row leads to an identifier through the sort copy, and the identifier to the search
    // entry. That entry belongs to the editor's search copy, so setting it changes the copy that
    // is then committed.
    const auto entry =
        identifier.isEmpty() ? nullptr : mDocumentSearchPattern->columnWithIdentifier(identifier);
    if (!entry || entry->searchMask() == mask)
        return;
    entry->setSearchMask(mask);
    tellDocumentToSearch(true);
}

namespace {
// Whether a criterion typed in a pane changes the present one.
bool taskSSCriterionChanged(const QVariant &present, const QVariant &value)
{
    // Where no criterion is set, an empty string counts as no change, so leaving an untouched
    // field does not commit. A value of another type counts if it is valid.
    if (!present.isValid() || present.isNull()) {
        if (value.typeId() != QMetaType::QString)
            return value.isValid();
        return !value.toString().isEmpty();
    }
    // The types are compared first because Qt can find variants of different numeric types equal,
    // such as integer 5 and double 5.0, and that change of type would be missed.
    if (present.typeId() != value.typeId())
        return true;
    return present != value;
}
} // namespace

void QVEditor_Task::changeSearchMin(int row, const QVariant &value)
{
    if (row < 0 || !mDocumentSortPattern || !mDocumentSearchPattern)
        return;
    const QString identifier = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    const auto entry =
        identifier.isEmpty() ? nullptr : mDocumentSearchPattern->columnWithIdentifier(identifier);
    if (!entry || !taskSSCriterionChanged(entry->minValue(), value))
        return;
    entry->setMinValue(value);
    // Changing a limit also sets the entry's state to true, including when the new value is an
    // empty string that replaces an earlier one.
    entry->setState(true);
    tellDocumentToSearch(true);
}

void QVEditor_Task::changeSearchMax(int row, const QVariant &value)
{
    if (row < 0 || !mDocumentSortPattern || !mDocumentSearchPattern)
        return;
    const QString identifier = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    const auto entry =
        identifier.isEmpty() ? nullptr : mDocumentSearchPattern->columnWithIdentifier(identifier);
    if (!entry || !taskSSCriterionChanged(entry->maxValue(), value))
        return;
    // The upper limit follows the same path as the lower one; each is compared and set alone, with
    // no check that the minimum is below the maximum.
    entry->setMaxValue(value);
    entry->setState(true);
    tellDocumentToSearch(true);
}

void QVEditor_Task::changeColumnVisibility(int row, bool shown)
{
    if (row < 0 || !mDocumentSortPattern)
        return;
    // Read before anything is sent to the document, since the reload that follows may put another
    // column on this row number.
    const QString identifier = mDocumentSortPattern->identifierOfColumnAtIndex(quint32(row));
    if (identifier.isEmpty())
        return;
    QVListDocument &core = document().listDocument();
    // The rows keep the order they are seen in while columns come and go.
    QVariantList identifiers;
    for (const QVSortColumnPatternPtr &entry : mDocumentSortPattern->columns())
        identifiers.append(entry->identifier());
    // Position is a sort criterion, and hiding a column makes its position absent. Without this
    // manual order, a row could jump towards the end as its box is cleared. It is recorded even if
    // the visibility turns out to be as asked.
    core.setEditorSortSortColumn(kManualOrderKey, mColumnsTableViewSortOrder, identifiers);
    adjustColumnsTableViewSortIndicator();
    if (shown) {
        if (core.list().isColumnWithIdentifierVisible(identifier))
            return;
        const qint32 selected = core.selectedColumn();
        // The column appears just after the selected one, or after the last visible one when none
        // is selected: selected column 2 gives place 3, and no selection among 5 visible columns
        // gives place 5.
        const quint32 place = selected >= 0 ? quint32(selected) + 1 : core.list().numberOfVisibleColumns();
        core.commitShowColumnWithIdentifierAtIndex(identifier, place);
    } else if (core.list().isColumnWithIdentifierVisible(identifier)) {
        core.commitHideColumnWithIdentifier(identifier);
    }
}
