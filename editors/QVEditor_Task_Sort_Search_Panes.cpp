// The two sort-and-search panes: the columns tab's (on the current sort and
// search of the list) and the sort-and-search tab's (on the task editor's
// copies).
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"

#include "document/QVListDocument.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "window/QVDocumentHost.h"

#include <QApplication>
#include <QWidget>

using Controls = QVEditor_Task_Sort_Search_Controls;

namespace {

// The values go in by position, so their order has to follow the members of Controls::SortEntry.
Controls::SortEntry sortPaneEntry(const QVSortColumnPattern &entry)
{
    return {entry.sortOrder(), entry.sortRank(), entry.breakMask(), entry.breakType(), entry.breakValue()};
}

Controls::SearchEntry searchPaneEntry(const QVSearchColumnPattern &entry)
{
    return {entry.searchOperator(), entry.minValue(), entry.maxValue()};
}

// The new break mask for a chosen item: none clears, bits all present are
// taken out, others are added.
quint32 sortPaneMask(quint32 present, quint32 tag)
{
    // Zero has to be tested first: with tag 0 the next test would hold for every mask and give the
    // mask back unchanged, so nothing would be cleared.
    if (tag == 0)
        return 0;
    // The bits of a tag count as one item: with 0x6 present, tag 0x2 leaves 0x4; with 0x2 present,
    // tag 0x3 is not wholly there, so it is added and gives 0x3.
    if ((present & tag) == tag)
        return present & ~tag;
    return present | tag;
}

// A bound typed in a field changes the stored one.
bool sortPaneBoundChanged(const QVariant &present, const QString &text)
{
    // An empty field on an unset bound is no change, so leaving an untouched field starts no new
    // search.
    if (!present.isValid() || present.isNull())
        return !text.isEmpty();
    // A stored bound that is not a string counts as changed even when it reads the same: a stored
    // number 5 is replaced by the typed "5", while a stored string "5" is left alone.
    return present.typeId() != QMetaType::QString || present.toString() != text;
}

// Hands an edited copy to the document as the sort to use. The dirty flags are read before the
// commit, while the list still has the sort it had, so they tell of the state before this change.
void sortPaneCommitSort(QVListDocument &core, std::shared_ptr<QVSortPattern> sort)
{
    QVListDocument::ComponentFlags flags;
    flags.componentDirty = core.list().isCurrentSortDirty();
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x100);
    // The callers change entries directly, so the count of sorted columns, which the panes show
    // through sortedCount, is brought up to date before the pattern is given away.
    sort->adjustColumnsSortedNumber();
    core.commitUseSort(std::move(sort), flags);
}

// Same order of steps as sortPaneCommitSort, with the task asked about bit 0x10 in place of 0x100
// and no count to adjust.
void sortPaneCommitSearch(QVListDocument &core, std::shared_ptr<QVSearchPattern> search)
{
    QVListDocument::ComponentFlags flags;
    flags.componentDirty = core.list().isCurrentSearchDirty();
    flags.taskDirty = core.currentTaskCheckFlagsDirty(0x10);
    core.commitUseSearch(std::move(search), flags);
}

// The focus comes back where it was after a command.
class SortPaneFocus
{
public:
    // Has to be created before the command runs, since it notes the focus at that moment; the
    // destructor gives it back at the end of the enclosing block.
    SortPaneFocus() : mFocus(QApplication::focusWidget()) {}
    ~SortPaneFocus()
    {
        // Null when nothing had the focus, or when the widget was destroyed while the command ran.
        if (mFocus)
            mFocus->setFocus();
    }

private:
    // A QPointer, because a command may lead to the widget being deleted; it then turns null by
    // itself instead of dangling.
    QPointer<QWidget> mFocus;
};

} // namespace

// ---- the columns tab's pane

QVEditor_Task_Column_Facette_Sort_Search::QVEditor_Task_Column_Facette_Sort_Search()
{
    Controls::Actions actions;
    // Order and rank are applied by the document to all its selected columns, whereas the breaks
    // and searches below go through a copy and need exactly one selected column.
    actions.sortOrder = [this](qint32 order) {
        if (QVDocumentHost *document = qvDocument()) {
            SortPaneFocus focus;
            document->listDocument().setSortOrderOfSelectedColumns(order, false);
        }
    };
    actions.sortRank = [this](quint32 rank) {
        if (QVDocumentHost *document = qvDocument())
            document->listDocument().setSortRankOfSelectedColumns(rank);
    };
    actions.clearOtherSorts = [this] {
        QVDocumentHost *document = qvDocument();
        if (!document)
            return;
        // A column not sorted yet becomes the only key, ascending.
        const auto order = mControls->state().order;
        SortPaneFocus focus;
        // A shown order of 1 stays 1; an order of 0, or none at all, becomes -1. The last argument
        // is what differs from the plain sortOrder action, which passes false.
        document->listDocument().setSortOrderOfSelectedColumns(order && *order != 0 ? *order : -1, true);
    };
    actions.breakMask = [this](quint32 tag) {
        changeSortCopy([tag](QVSortColumnPattern &entry) {
            const quint32 mask = sortPaneMask(entry.breakMask(), tag);
            // Returning false makes changeSortCopy drop its copy, so choosing "none" on a column
            // without breaks commits nothing.
            if (mask == entry.breakMask())
                return false;
            entry.setBreakMask(mask);
            return true;
        });
    };
    actions.breakType = [this](quint32 tag) {
        changeSortCopy([tag](QVSortColumnPattern &entry) {
            const quint32 present = entry.breakType();
            // The calendar tag flips its own bit and keeps the rest of the type, so choosing it
            // twice gives back the first type. Another tag replaces the whole type, and a calendar
            // bit it does not contain is lost.
            const quint32 type = tag == Controls::kCivilCalendar ? present ^ Controls::kCivilCalendar : tag;
            if (type == present)
                return false;
            entry.setBreakType(type);
            return true;
        });
    };
    actions.breakValue = [this](quint32 value) {
        changeSortCopy([value](QVSortColumnPattern &entry) {
            // An invalid variant converts to 0, so without the isValid() test choosing 0 for a
            // value never set would pass for no change and would not be stored.
            if (entry.breakValue().isValid() && entry.breakValue().toUInt() == value)
                return false;
            entry.setBreakValue(QVariant::fromValue<qint64>(value));
            return true;
        });
    };
    actions.searchOperator = [this](qint32 searchOperator) {
        changeSearchCopy([searchOperator](QVSearchPattern &, QVSearchColumnPattern &entry) {
            if (entry.searchOperator() == searchOperator)
                return false;
            // The operator is read with searchOperator() but written with setSearchMask(); the
            // bounds already in the entry stay as they are.
            entry.setSearchMask(searchOperator);
            return true;
        });
    };
    actions.searchMinimum = [this](const QString &text) {
        changeSearchCopy([text](QVSearchPattern &, QVSearchColumnPattern &entry) {
            if (!sortPaneBoundChanged(entry.minValue(), text))
                return false;
            // The typed text is stored as a string, which is why sortPaneBoundChanged compares
            // against strings.
            entry.setMinValue(text);
            entry.setState(true);
            return true;
        });
    };
    actions.searchMaximum = [this](const QString &text) {
        changeSearchCopy([text](QVSearchPattern &, QVSearchColumnPattern &entry) {
            if (!sortPaneBoundChanged(entry.maxValue(), text))
                return false;
            entry.setMaxValue(text);
            entry.setState(true);
            return true;
        });
    };
    actions.clearOtherSearches = [this] {
        changeSearchCopy([](QVSearchPattern &search, QVSearchColumnPattern &kept) {
            // The entries are compared by address, as `kept` belongs to this same copy. The others
            // stay in the pattern, emptied of operator and bounds.
            for (const auto &entry : search.columns())
                if (entry && entry.get() != &kept) {
                    entry->setSearchMask(0);
                    entry->setMinValue(QVariant());
                    entry->setMaxValue(QVariant());
                }
            // Commits even when no other column had a search, since nothing here records whether
            // an entry really changed.
            return true;
        });
    };
    // Gives the formatter for the bound fields, and whether the column holds dates. With no
    // column, or several, selected the identifier is empty and there is no formatter.
    actions.boundFormatter = [this]() -> std::pair<QVFormatterPtr, bool> {
        QVDocumentHost *document = qvDocument();
        quint32 location = 0;
        const QString identifier = columnIdentifier(&location);
        if (!document || identifier.isEmpty())
            return {nullptr, false};
        const QVList &list = document->listDocument().list();
        const quint32 type = list.typeOfColumnWithIdentifier(identifier);
        return {list.formatterOfColumnAtIndexInColumnType(location, type), type == QVColumn::Date};
    };
    // The actions capture `this` and are kept by the controls, which the pane owns. The first
    // argument is false here and true for the tab's pane.
    mControls = std::make_unique<Controls>(false, std::move(actions));
    QWidget *view = mControls->takeView();
    view->setObjectName(QStringLiteral("QVEditor_Task_Column_Facette_Sort_Search"));
    setView(view);
}

QVEditor_Task_Column_Facette_Sort_Search::~QVEditor_Task_Column_Facette_Sort_Search() = default;

void QVEditor_Task_Column_Facette_Sort_Search::registerPane()
{
    // Until this has run, a host asked for kSort_Search finds no factory and leaves its area
    // empty. Running it again merely replaces the factory.
    Registry::setFactory(kSort_Search,
                         [] { return std::make_unique<QVEditor_Task_Column_Facette_Sort_Search>(); });
}

void QVEditor_Task_Column_Facette_Sort_Search::show(QWidget *host)
{
    // The host calls refreshUI() only on a pane already shown, so a new pane has to fill its
    // controls itself here.
    QVEditor_Task_Column_Facette::show(host);
    refreshUI();
}

// Gives the identifier of the selected column when there is exactly one, else an empty string.
// `location` is written only on success, so callers must test the identifier before using it.
QString QVEditor_Task_Column_Facette_Sort_Search::columnIdentifier(quint32 *location) const
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return QString();
    const QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    QList<int> columns;
    // Indexes outside the visible columns and repeats are dropped before counting: with five
    // visible columns, a selection of 3, 3 and 9 counts as column 3 alone, while 1 and 3 give no
    // column.
    for (int column : core.selection().columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns() && !columns.contains(column))
            columns << column;
    if (columns.size() != 1)
        return QString();
    if (location)
        *location = quint32(columns.first());
    return list.identifierOfColumnAtIndex(quint32(columns.first()));
}

// Reads the list's current sort and search. Without a single selected column the input goes back
// with its defaults; a column absent from a pattern leaves that entry unset, though the pattern's
// count is still given.
Controls::Input QVEditor_Task_Column_Facette_Sort_Search::input() const
{
    Controls::Input in;
    QVDocumentHost *document = qvDocument();
    const QString identifier = columnIdentifier();
    if (!document || identifier.isEmpty())
        return in;
    const QVList &list = document->listDocument().list();
    in.hasColumn = true;
    in.columnType = list.typeOfColumnWithIdentifier(identifier);
    if (const QVSortPatternPtr &sort = list.currentSort()) {
        in.sortedCount = sort->columnsSortedNumber();
        if (const auto entry = sort->columnWithIdentifier(identifier))
            in.sort = sortPaneEntry(*entry);
    }
    if (const QVSearchPatternPtr &search = list.currentSearch()) {
        in.searchedCount = search->columnsSearchedNumber();
        if (const auto entry = search->columnWithIdentifier(identifier))
            in.search = searchPaneEntry(*entry);
    }
    return in;
}

void QVEditor_Task_Column_Facette_Sort_Search::refreshUI()
{
    mControls->apply(Controls::stateFor(input()));
}

// Applies one change to the selected column's entry in a copy of the current sort. The list's own
// pattern is not edited; if `change` returns false the copy is dropped, along with any entry just
// added to it.
void QVEditor_Task_Column_Facette_Sort_Search::changeSortCopy(
    const std::function<bool(QVSortColumnPattern &)> &change)
{
    QVDocumentHost *document = qvDocument();
    const QString identifier = columnIdentifier();
    if (!document || identifier.isEmpty())
        return;
    QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    // Without a current sort the change starts from an empty pattern, so a break can be set on a
    // list not yet sorted.
    std::shared_ptr<QVSortPattern> sort =
        list.currentSort() ? list.currentSort()->mutableCopy() : std::make_shared<QVSortPattern>();
    if (!sort->columnWithIdentifier(identifier))
        sort->addColumnWithIdentifier(identifier);
    const auto entry = sort->columnWithIdentifier(identifier);
    if (!entry || !change(*entry))
        return;
    SortPaneFocus focus;
    sortPaneCommitSort(core, std::move(sort));
}

// The search counterpart of changeSortCopy. `change` also receives the whole pattern, which
// clearOtherSearches needs to reach the entries of the other columns.
void QVEditor_Task_Column_Facette_Sort_Search::changeSearchCopy(
    const std::function<bool(QVSearchPattern &, QVSearchColumnPattern &)> &change)
{
    QVDocumentHost *document = qvDocument();
    const QString identifier = columnIdentifier();
    if (!document || identifier.isEmpty())
        return;
    QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    std::shared_ptr<QVSearchPattern> search =
        list.currentSearch() ? list.currentSearch()->mutableCopy() : std::make_shared<QVSearchPattern>();
    if (!search->columnWithIdentifier(identifier))
        search->addColumnWithIdentifier(identifier);
    const auto entry = search->columnWithIdentifier(identifier);
    if (!entry || !change(*search, *entry))
        return;
    SortPaneFocus focus;
    sortPaneCommitSearch(core, std::move(search));
}

// ---- the sort-and-search tab's pane

QVEditor_Task_Sort_Search_Facette_Sort_Search::QVEditor_Task_Sort_Search_Facette_Sort_Search()
{
    Controls::Actions actions;
    // Gives the task editor only while there is a document too. Actions that have tested its
    // result can therefore use qvDocument() without testing it again.
    auto editor = [this]() -> QVEditor_Task * { return qvDocument() ? taskEditor() : nullptr; };
    actions.sortOrder = [this, editor](qint32 order) {
        if (QVEditor_Task *task = editor()) {
            SortPaneFocus focus;
            // mSortColumnIndex is a place in the task's sort pattern, not among the visible
            // columns. It is read through `this` when the action runs, so it is the index of that
            // moment.
            task->changeSortOrder(mSortColumnIndex, order);
        }
    };
    actions.sortRank = [this, editor](quint32 rank) {
        if (QVEditor_Task *task = editor())
            task->changeSortRank(mSortColumnIndex, rank);
    };
    actions.clearOtherSorts = [this, editor] {
        QVEditor_Task *task = editor();
        if (!task || !task->documentSortPattern() || mSortColumnIndex < 0)
            return;
        // Works on a copy, so the task's own pattern keeps its entries until the document takes
        // the new sort.
        std::shared_ptr<QVSortPattern> sort = task->documentSortPattern()->mutableCopy();
        const auto kept = sort->columnAtIndex(quint32(mSortColumnIndex));
        if (!kept)
            return;
        // Hidden columns and breaks of the others go too.
        for (const auto &entry : sort->columns())
            if (entry && entry != kept) {
                // Order, rank and break mask are zeroed; break type and value are left in the
                // entry.
                entry->setSortOrder(0);
                entry->setSortRank(0);
                entry->setBreakMask(0);
            }
        // With the other ranks at 0, the kept column becomes rank 1 whatever it was before: a
        // third key moves up to first. Its breaks are kept.
        kept->setSortRank(1);
        // A column not sorted yet becomes the only key, ascending.
        if (kept->sortOrder() == 0)
            kept->setSortOrder(-1);
        SortPaneFocus focus;
        sortPaneCommitSort(qvDocument()->listDocument(), std::move(sort));
    };
    actions.breakMask = [this, editor](quint32 mask) {
        if (QVEditor_Task *task = editor())
            task->changeBreakMask(mSortColumnIndex, mask);
    };
    actions.breakType = [this, editor](quint32 type) {
        if (QVEditor_Task *task = editor())
            task->changeBreakType(mSortColumnIndex, type);
    };
    actions.breakValue = [this, editor](quint32 value) {
        if (QVEditor_Task *task = editor())
            task->changeBreakValue(mSortColumnIndex, value);
    };
    actions.searchOperator = [this, editor](qint32 searchOperator) {
        QVEditor_Task *task = editor();
        const QString identifier = columnIdentifier();
        if (!task || identifier.isEmpty() || !task->documentSearchPattern())
            return;
        // Edited in place, unlike in clearOtherSearches: this is the task editor's own pattern,
        // and the document is told to search afterwards.
        QVSearchPattern &search = *task->documentSearchPattern();
        if (!search.columnWithIdentifier(identifier))
            search.addColumnWithIdentifier(identifier);
        const auto entry = search.columnWithIdentifier(identifier);
        if (!entry || entry->searchOperator() == searchOperator)
            return;
        entry->setSearchMask(searchOperator);
        // Operator 0 switches the entry off but leaves its bounds; any other operator switches it
        // on.
        entry->setState(searchOperator != 0);
        SortPaneFocus focus;
        task->tellDocumentToSearch(true);
    };
    actions.searchMinimum = [this, editor](const QString &text) {
        if (QVEditor_Task *task = editor())
            task->changeSearchMin(mSortColumnIndex, text);
    };
    actions.searchMaximum = [this, editor](const QString &text) {
        if (QVEditor_Task *task = editor())
            task->changeSearchMax(mSortColumnIndex, text);
    };
    actions.clearOtherSearches = [this, editor] {
        QVEditor_Task *task = editor();
        const QString identifier = columnIdentifier();
        if (!task || identifier.isEmpty() || !task->documentSearchPattern())
            return;
        std::shared_ptr<QVSearchPattern> search = task->documentSearchPattern()->mutableCopy();
        // The identifier comes from the sort pattern, so the kept entry is found by name, not by
        // index. If the column has no search entry, all entries are cleared.
        for (const auto &entry : search->columns())
            if (entry && entry->identifier() != identifier) {
                entry->setSearchMask(0);
                entry->setState(false);
                entry->setMinValue(QVariant());
                entry->setMaxValue(QVariant());
            }
        SortPaneFocus focus;
        // Goes straight to the document with the copy, not through tellDocumentToSearch() as the
        // operator does.
        sortPaneCommitSearch(qvDocument()->listDocument(), std::move(search));
    };
    actions.mask = [this] {
        QVDocumentHost *document = qvDocument();
        const QString identifier = columnIdentifier();
        if (!document || identifier.isEmpty())
            return;
        SortPaneFocus focus;
        QVListDocument &core = document->listDocument();
        // One action serves both ways: visibility is asked of the list at the click, not taken
        // from the state the controls last showed.
        if (core.list().isColumnWithIdentifierVisible(identifier))
            core.commitHideColumnWithIdentifier(identifier);
        else
            core.commitShowColumns({identifier}); // where the presentation last had it
    };
    actions.boundFormatter = [this]() -> std::pair<QVFormatterPtr, bool> {
        QVDocumentHost *document = qvDocument();
        const QString identifier = columnIdentifier();
        if (!document || identifier.isEmpty())
            return {nullptr, false};
        const QVList &list = document->listDocument().list();
        const quint32 type = list.typeOfColumnWithIdentifier(identifier);
        const quint32 location = list.indexOfColumnWithIdentifier(identifier);
        // A hidden column has no place among the visible ones from which to take a formatter, so
        // it gets the default one for its type.
        const QVFormatterPtr formatter = location < list.numberOfVisibleColumns()
                                             ? list.formatterOfColumnAtIndexInColumnType(location, type)
                                             : QVColumn::defaultFormatterForType(type);
        return {formatter, type == QVColumn::Date};
    };
    mControls = std::make_unique<Controls>(true, std::move(actions));
    QWidget *view = mControls->takeView();
    view->setObjectName(QStringLiteral("QVEditor_Task_Sort_Search_Facette_Sort_Search"));
    setView(view);
}

QVEditor_Task_Sort_Search_Facette_Sort_Search::~QVEditor_Task_Sort_Search_Facette_Sort_Search()
{
    // Taken out of its window while its controls live: the bound fields'
    // checks of what they hold, run as the keyboard leaves them, use them.
    hide();
}

void QVEditor_Task_Sort_Search_Facette_Sort_Search::registerPane()
{
    Registry::setFactory(kSort_Search,
                         [] { return std::make_unique<QVEditor_Task_Sort_Search_Facette_Sort_Search>(); });
}

void QVEditor_Task_Sort_Search_Facette_Sort_Search::show(QWidget *host)
{
    // As in the columns tab, the controls are filled here because the host does not refresh a pane
    // it has just shown.
    QVEditor_Task_Sort_Search_Facette::show(host);
    refreshUI();
}

// The sort pattern serves as the list of columns for this tab, so the search actions that ask for
// an identifier need it too. A negative index means no column and gives an empty string.
QString QVEditor_Task_Sort_Search_Facette_Sort_Search::columnIdentifier() const
{
    QVEditor_Task *task = taskEditor();
    if (!task || !task->documentSortPattern() || mSortColumnIndex < 0)
        return QString();
    return task->documentSortPattern()->identifierOfColumnAtIndex(quint32(mSortColumnIndex));
}

Controls::Input QVEditor_Task_Sort_Search_Facette_Sort_Search::input() const
{
    Controls::Input in;
    // Set before the early return, so the controls know they are in the tab even when no column is
    // chosen.
    in.tab = true;
    QVDocumentHost *document = qvDocument();
    QVEditor_Task *task = taskEditor();
    const QString identifier = columnIdentifier();
    if (!document || !task || identifier.isEmpty())
        return in;
    const QVList &list = document->listDocument().list();
    in.hasColumn = true;
    in.columnType = list.typeOfColumnWithIdentifier(identifier);
    in.hidden = !list.isColumnWithIdentifierVisible(identifier);
    // Needs no null test: columnIdentifier() is empty without a sort pattern, and that case has
    // returned above.
    const QVSortPattern &sort = *task->documentSortPattern();
    in.sortedCount = sort.columnsSortedNumber();
    if (const auto entry = sort.columnAtIndex(quint32(mSortColumnIndex)))
        in.sort = sortPaneEntry(*entry);
    // The search is looked up by identifier, as mSortColumnIndex is valid for the sort pattern
    // alone. Without an entry, in.search stays unset.
    if (const auto &search = task->documentSearchPattern()) {
        in.searchedCount = search->columnsSearchedNumber();
        if (const auto entry = search->columnWithIdentifier(identifier))
            in.search = searchPaneEntry(*entry);
    }
    return in;
}

void QVEditor_Task_Sort_Search_Facette_Sort_Search::refreshUI()
{
    // Everything is worked out anew from the task's copies and the list, so this can be called
    // after any change without regard to what was shown before.
    mControls->apply(Controls::stateFor(input()));
}
