// Column commands of the document: inserting, deleting, moving, renaming,
// showing, hiding, locking and retyping columns, rebuilding a column's
// index, and the places where new columns, rows and breaks go next to the
// selection. Each command is one Edit-menu step made of changes that name
// their columns by identifier; applying a change forward does (or redoes)
// it, backward undoes it.
#include "document/QVListDocument.h"

#include "formula/QVListRelation.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"

#include <algorithm>

// One undoable change and the modified flags that travel with it.
struct QVListDocument::ColumnStep
{
    ColumnChange change;
    const char *actionKey = "";
    std::optional<DirtyFlags> flags;
    bool forward = true;
};

namespace {

QVDocumentSelection columnsSelection(QList<int> columns)
{
    std::sort(columns.begin(), columns.end());
    QVDocumentSelection selection;
    selection.columns = std::move(columns);
    return selection;
}

// The selected whole columns that show, ascending, each once.
QList<quint32> selectedColumnsOf(const QVList &list, const QVDocumentSelection &selection)
{
    QList<quint32> columns;
    for (int column : selection.columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns())
            columns.append(quint32(column));
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

// Where the column of the identifier shows now; kQVNotFound when hidden.
quint32 placeOf(const QVList &list, const QString &identifier)
{
    return list.indexOfColumnWithIdentifier(identifier);
}

} // namespace

// --- the steps

void QVListDocument::applyColumnStep(const std::shared_ptr<ColumnStep> &step)
{
    const bool forward = step->forward;
    step->change(forward);
    if (step->flags)
        carryDirtyFlags(*step->flags, forward);
    step->forward = !forward;
    registerStep([this, step] { applyColumnStep(step); }, step->actionKey);
}

bool QVListDocument::runColumnSteps(const char *actionKey, std::vector<ColumnChange> changes, quint32 refresh,
                                    const std::function<QVDocumentSelection()> &selectAfter,
                                    bool presentationFlags, std::optional<DirtyFlags> givenFlags)
{
    std::erase_if(changes, [](const ColumnChange &change) { return !change; });
    if (changes.empty())
        return false;
    const std::shared_ptr<RowsChange> rows =
        (refresh & (RefreshRows | RefreshFormulas)) ? std::make_shared<RowsChange>() : nullptr;
    beginCommandGroup([this, refresh, rows] {
        if (refresh & RefreshFormulas)
            updateTableViewColumns();
        if (rows) {
            // Every stored row, shown or not, in stored order, before the
            // rows are sorted and searched again (or given back as they were).
            withDisplayedRows(mList->sortListUsingPattern(nullptr), [this] { evaluateRelations(); });
            relayRows(rows);
        } else if (refresh & RefreshValues) {
            adjustTotals();
            adjustBreaks();
            announce(QVDocumentChange::of(QVDocumentChange::Totals));
            announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
        }
        announce(QVDocumentChange::of(QVDocumentChange::Columns));
    });
    const std::optional<DirtyFlags> flags =
        !presentationFlags ? std::nullopt
        : givenFlags       ? givenFlags
                           : std::optional(prepareDirtyFlags(DirtyComponent::Presentation));
    for (ColumnChange &change : changes) {
        auto step = std::make_shared<ColumnStep>();
        step->change = std::move(change);
        step->actionKey = actionKey;
        step->flags = flags;
        applyColumnStep(step);
    }
    endCommandGroup(actionKey, selectAfter ? selectAfter() : mSelection);
    return true;
}

// --- where things go

quint32 QVListDocument::lockedColumnCount() const
{
    const quint32 count = mList->numberOfVisibleColumns();
    quint32 locked = 0;
    while (locked < count && mList->lockStateOfColumnAtIndex(locked) != 0)
        ++locked;
    return locked;
}

QList<quint32> QVListDocument::concernedColumns() const
{
    QList<quint32> columns = selectedColumnsOf(*mList, mSelection);
    if (columns.isEmpty())
        for (quint32 i = 0; i < mList->numberOfVisibleColumns(); ++i)
            columns.append(i);
    return columns;
}

qint32 QVListDocument::selectedColumn() const
{
    qint32 first = -1;
    for (int column : mSelection.columns)
        if (column >= 0 && quint32(column) < mList->numberOfVisibleColumns() && (first < 0 || column < first))
            first = column;
    return first;
}

quint32 QVListDocument::insertColumnLocation(InsertColumnsOptions::Position position) const
{
    const quint32 locked = lockedColumnCount();
    const quint32 count = mList->numberOfVisibleColumns();
    // The first selected column of the main table.
    std::optional<quint32> selected;
    for (int column : mSelection.columns)
        if (column >= 0 && quint32(column) >= locked && quint32(column) < count &&
            (!selected || quint32(column) < *selected))
            selected = quint32(column);
    if (position == InsertColumnsOptions::Before)
        return selected ? *selected : locked;
    // After the last column, not one past it; and never inside the locked
    // run, which would split it.
    return selected ? *selected + 1 : count;
}

// --- inserting and deleting

namespace {

// A column added or deleted, and its place in the current sort while it is
// away: applying it swaps the list's sort with `sort`.
struct ColumnPresence
{
    QVList::ColumnRecord record;
    bool present = false;
    std::optional<QVSortPatternPtr> sort;
};

void swapSort(QVList &list, ColumnPresence &presence)
{
    if (!presence.sort)
        return;
    QVSortPatternPtr other = list.currentSort();
    list.setCurrentSort(std::move(*presence.sort));
    presence.sort = std::move(other);
}

// Forward adds a column that is absent, or deletes one that is present.
std::function<void(bool)> presenceChange(QVListDocument &doc, std::shared_ptr<ColumnPresence> presence)
{
    return [&doc, presence](bool) {
        QVList &list = doc.editableList();
        if (presence->present) {
            // The sort keeps the column's entry without order while it is away.
            const QString identifier = presence->record.column->identifier();
            if (const QVSortPatternPtr &sort = list.currentSort())
                if (const auto entry = sort->columnWithIdentifier(identifier);
                    entry && entry->sortOrder() != 0) {
                    QVSortPatternPtr without = sort->mutableCopy();
                    without->columnWithIdentifier(identifier)->setSortOrder(0);
                    presence->sort = std::move(without);
                }
            swapSort(list, *presence);
            list.deleteColumnFromDictionary(presence->record);
        } else {
            list.addColumnFromDictionary(presence->record);
            swapSort(list, *presence);
            presence->sort.reset();
        }
        presence->present = !presence->present;
    };
}

} // namespace

bool QVListDocument::commitInsertColumns(const InsertColumnsOptions &options)
{
    if (!endEditing())
        return false;
    if (!QVColumn::isValidType(options.type) || options.count == 0)
        return refuse();
    const quint32 location = insertColumnLocation(options.position);
    std::vector<ColumnChange> changes;
    for (quint32 n = 0; n < options.count; ++n) {
        auto presence = std::make_shared<ColumnPresence>();
        presence->record.columnType = options.type;
        // Each new column comes before the one inserted just before it.
        presence->record.location = location;
        changes.push_back(presenceChange(*this, presence));
    }
    QList<int> inserted;
    for (quint32 n = 0; n < options.count; ++n)
        inserted.append(int(location + n));
    return runColumnSteps("Inserer une colonne", std::move(changes), RefreshFormulas,
                          [inserted] { return columnsSelection(inserted); });
}

QVListDocument::ColumnDeletionCheck QVListDocument::checkColumnDeletion() const
{
    ColumnDeletionCheck check;
    for (int column : mSelection.columns)
        if (column >= 0 && quint32(column) < mList->numberOfVisibleColumns())
            if (QVColumnPtr c = mList->columnAtIndex(quint32(column)))
                check.columns.push_back(std::move(c));
    for (const QVColumnPtr &column : check.columns) {
        const auto referrers =
            QVListRelation::columnsWithRelationColumnInIgnoreColumns(*mList, *column, check.columns);
        if (!referrers.empty()) {
            if (check.related++ == 0)
                check.firstReferrers = referrers;
        } else if (column->containsData()) {
            ++check.withData;
        } else {
            continue;
        }
        if (!check.first)
            check.first = column;
    }
    return check;
}

bool QVListDocument::commitDeleteColumns()
{
    if (!endEditing())
        return false;
    const ColumnDeletionCheck check = checkColumnDeletion();
    // The main table must have a selected column.
    const quint32 locked = lockedColumnCount();
    if (check.columns.empty() ||
        std::none_of(mSelection.columns.begin(), mSelection.columns.end(),
                     [locked](int column) { return column >= 0 && quint32(column) >= locked; }))
        return refuse();
    bool sorted = false;
    std::vector<ColumnChange> changes;
    for (const QVColumnPtr &column : check.columns) {
        const quint32 at = placeOf(*mList, column->identifier());
        sorted = sorted || mList->sortOrderOfColumnAtIndex(at) != 0;
        auto presence = std::make_shared<ColumnPresence>();
        presence->record.column = column;
        presence->present = true;
        changes.push_back(presenceChange(*this, presence));
    }
    return runColumnSteps("Supprimer une colonne", std::move(changes),
                          RefreshFormulas | (sorted ? quint32(RefreshRows) : 0u),
                          [] { return QVDocumentSelection(); });
}

// --- moving, titles

bool QVListDocument::commitMoveColumn(quint32 from, quint32 to)
{
    if (!endEditing())
        return false;
    const quint32 count = mList->numberOfVisibleColumns();
    const quint32 locked = lockedColumnCount();
    // Each table moves its columns among its own.
    if (from >= count || to >= count || (from < locked) != (to < locked))
        return refuse();
    if (from == to)
        return false;
    const QString identifier = mList->identifierOfColumnAtIndex(from);
    auto target = std::make_shared<quint32>(to);
    ColumnChange change = [this, identifier, target](bool) {
        const quint32 at = placeOf(*mList, identifier);
        if (at == kQVNotFound)
            return;
        mList->moveColumnFromTo(at, *target);
        *target = at;
    };
    return runColumnSteps("deplacement de colonne", {std::move(change)}, RefreshLayout,
                          [to] { return columnsSelection({int(to)}); });
}

bool QVListDocument::commitColumnTitle(quint32 location, const QString &title,
                                       std::optional<QVFontValue> font)
{
    if (!endEditing())
        return false;
    if (location >= mList->numberOfVisibleColumns())
        return refuse();
    const bool newTitle = title != mList->titleOfColumnAtIndex(location);
    const bool newFont = font && font != mList->textFontOfColumnHeaderAtIndex(location);
    if (!newTitle && !newFont)
        return false;
    struct Title
    {
        QString identifier;
        std::optional<QString> title;
        std::optional<std::optional<QVFontValue>> font;
    };
    auto swap = std::make_shared<Title>();
    swap->identifier = mList->identifierOfColumnAtIndex(location);
    if (newTitle)
        swap->title = title;
    if (newFont)
        swap->font = font;
    ColumnChange change = [this, swap](bool) {
        const quint32 at = placeOf(*mList, swap->identifier);
        if (at == kQVNotFound)
            return;
        if (swap->title) {
            const QString present = mList->titleOfColumnAtIndex(at);
            mList->setTitleOfColumnAtIndex(*swap->title, at);
            swap->title = present;
        }
        if (swap->font) {
            const std::optional<QVFontValue> present = mList->textFontOfColumnHeaderAtIndex(at);
            mList->setTextFontOfColumnHeaderAtIndex(*swap->font, at);
            swap->font = present;
        }
    };
    // Undone or redone, the title shows on its column, selected alone.
    if (!inCommandGroup())
        mSelection = columnsSelection({int(location)});
    // A title is the column's own, not the presentation's.
    return runColumnSteps(
        "changement de titre", {std::move(change)}, RefreshLayout,
        [location] { return columnsSelection({int(location)}); }, false);
}

// --- showing and hiding

namespace {

// Columns shown or hidden, in the order they were shown: hiding takes them
// out from the last, showing puts each back where the presentation then
// says (the first time) or where it was.
struct ShownColumns
{
    struct Entry
    {
        QString identifier;
        std::optional<quint32> place;
        QVColumnPatternPtr pattern;
    };
    std::vector<Entry> entries;
};

std::function<void(bool)> showChange(QVListDocument &doc, std::shared_ptr<ShownColumns> shown,
                                     bool showForward)
{
    return [&doc, shown, showForward](bool forward) {
        QVList &list = doc.editableList();
        if (forward == showForward) {
            for (ShownColumns::Entry &entry : shown->entries) {
                if (placeOf(list, entry.identifier) != kQVNotFound)
                    continue;
                if (!entry.place) {
                    entry.place = list.currentPattern()->columnUnmaskOrder(entry.identifier);
                    entry.pattern = list.defaultPatternForColumnWithIdentifier(entry.identifier);
                }
                list.insertColumnPatternAtIndex(entry.pattern, *entry.place);
            }
            return;
        }
        for (auto it = shown->entries.rbegin(); it != shown->entries.rend(); ++it) {
            const quint32 at = placeOf(list, it->identifier);
            if (at == kQVNotFound)
                continue;
            it->place = at;
            it->pattern = list.columnPatternAtIndex(at);
            list.removeColumnPatternAtIndex(at);
        }
    };
}

// The columns of the identifiers, where they show now.
QVDocumentSelection columnsOf(const QVList &list, const QStringList &identifiers)
{
    QList<int> columns;
    for (const QString &identifier : identifiers)
        if (const quint32 at = placeOf(list, identifier); at != kQVNotFound)
            columns.append(int(at));
    return columnsSelection(columns);
}

} // namespace

bool QVListDocument::commitHideColumns()
{
    if (!endEditing())
        return false;
    const QList<quint32> columns = selectedColumnsOf(*mList, mSelection);
    if (columns.isEmpty())
        return refuse();
    auto shown = std::make_shared<ShownColumns>();
    for (quint32 column : columns)
        shown->entries.push_back({mList->identifierOfColumnAtIndex(column), column, nullptr});
    return runColumnSteps("masquer colonne", {showChange(*this, shown, false)}, RefreshValues,
                          [] { return QVDocumentSelection(); });
}

bool QVListDocument::commitShowColumns(const QStringList &identifiers)
{
    if (!endEditing())
        return false;
    auto shown = std::make_shared<ShownColumns>();
    for (const QString &identifier : identifiers)
        if (mList->columnWithIdentifier(identifier) && placeOf(*mList, identifier) == kQVNotFound &&
            std::none_of(shown->entries.begin(), shown->entries.end(),
                         [&identifier](const ShownColumns::Entry &e) { return e.identifier == identifier; }))
            shown->entries.push_back({identifier, std::nullopt, nullptr});
    if (shown->entries.empty())
        return false;
    QStringList shownIdentifiers;
    for (const ShownColumns::Entry &entry : shown->entries)
        shownIdentifiers.append(entry.identifier);
    // The shown columns are selected, found where they went.
    return runColumnSteps("montrer la colonne", {showChange(*this, shown, true)}, RefreshValues,
                          [this, shownIdentifiers] { return columnsOf(*mList, shownIdentifiers); });
}

bool QVListDocument::commitHideColumnWithIdentifier(const QString &identifier)
{
    if (!endEditing())
        return false;
    const quint32 at = placeOf(*mList, identifier);
    if (at == kQVNotFound)
        return false;
    auto shown = std::make_shared<ShownColumns>();
    shown->entries.push_back({identifier, at, nullptr});
    return runColumnSteps("masquer colonne", {showChange(*this, shown, false)}, RefreshValues,
                          [] { return QVDocumentSelection(); });
}

bool QVListDocument::commitShowColumnWithIdentifierAtIndex(const QString &identifier, quint32 place)
{
    if (!endEditing())
        return false;
    if (!mList->columnWithIdentifier(identifier) || placeOf(*mList, identifier) != kQVNotFound)
        return false;
    // Hidden again, the column takes back the hidden look it had (with the
    // order it was hidden from), not one made from where it stands.
    const QVColumnPatternPtr hidden = mList->hiddenColumnPatternWithIdentifier(identifier);
    const QVColumnPatternPtr pattern = mList->defaultPatternForColumnWithIdentifier(identifier);
    const quint32 at = std::min(place, mList->numberOfVisibleColumns());
    ColumnChange change = [this, identifier, hidden, pattern, at](bool forward) {
        QVList &list = *mList;
        const quint32 present = placeOf(list, identifier);
        if (forward) {
            if (present == kQVNotFound)
                list.insertColumnPatternAtIndex(pattern, at);
            return;
        }
        if (present == kQVNotFound)
            return;
        list.removeColumnPatternAtIndex(present);
        if (hidden) {
            QMap<QString, QVColumnPatternPtr> patterns = list.currentPattern()->hiddenColumnPatterns();
            patterns.insert(identifier, hidden);
            list.currentPattern()->setHiddenColumnPatterns(std::move(patterns));
        }
    };
    return runColumnSteps("montrer la colonne", {std::move(change)}, RefreshValues,
                          [this, identifier] { return columnsOf(*mList, {identifier}); });
}

bool QVListDocument::commitShowAllColumns()
{
    QStringList identifiers;
    for (const QVColumnPtr &column : mList->maskedColumns())
        identifiers.append(column->identifier());
    return commitShowColumns(identifiers);
}

// --- locking

bool QVListDocument::commitFixColumns()
{
    if (!endEditing())
        return false;
    const QList<quint32> columns = selectedColumnsOf(*mList, mSelection);
    if (columns.isEmpty())
        return refuse();
    const quint32 state = mList->lockStateOfColumnAtIndex(columns.first());
    for (quint32 column : columns)
        if (mList->lockStateOfColumnAtIndex(column) != state)
            return refuse();
    const bool lock = state == 0;
    struct Fixed
    {
        struct Entry
        {
            QString identifier;
            quint32 from = 0; // where its move started, for the way back
        };
        std::vector<Entry> entries; // by original place, ascending
    };
    auto fixed = std::make_shared<Fixed>();
    for (quint32 column : columns)
        fixed->entries.push_back({mList->identifierOfColumnAtIndex(column), column});
    ColumnChange change = [this, fixed, lock](bool forward) {
        QVList &list = *mList;
        // Locked columns join the end of the locked run in their order;
        // freed ones leave it from its end. Each move shifts the columns
        // between its ends, so the way back undoes the moves one by one in
        // the opposite order, each to where it started.
        const auto move = [&list, lock, forward](Fixed::Entry &entry, quint32 to) {
            const quint32 at = placeOf(list, entry.identifier);
            list.setLockStateOfColumnAtIndex(lock == forward ? 1 : 0, at);
            if (forward)
                entry.from = at;
            list.moveColumnFromTo(at, forward ? to : entry.from);
        };
        quint32 a = lockedColumnCount();
        // Locking moves the entries first to last, freeing last to first.
        if (lock == forward) {
            if (forward)
                for (Fixed::Entry &entry : fixed->entries)
                    move(entry, a++);
            else
                for (Fixed::Entry &entry : fixed->entries)
                    move(entry, 0);
        } else {
            for (auto it = fixed->entries.rbegin(); it != fixed->entries.rend(); ++it)
                move(*it, forward ? --a : 0);
        }
    };
    QStringList identifiers;
    for (const Fixed::Entry &entry : fixed->entries)
        identifiers.append(entry.identifier);
    return runColumnSteps("ancrer la colonne", {std::move(change)}, RefreshLayout,
                          [this, identifiers] { return columnsOf(*mList, identifiers); });
}

// --- type and index

bool QVListDocument::commitColumnType(quint32 location, quint32 type, const QVFormatterPtr &formatter)
{
    return commitColumnTypeWithCells(location, type, formatter, {});
}

std::shared_ptr<QVListDocument::ColumnTypePlan> QVListDocument::planColumnType(quint32 location, quint32 type,
                                                                              const QVFormatterPtr &formatter,
                                                                              QVProgress *progress) const
{
    const QVColumnPtr column =
        location < mList->numberOfVisibleColumns() ? mList->columnAtIndex(location) : nullptr;
    if (!column || !QVColumn::isValidType(type) || column->type() == type)
        return nullptr;
    auto plan = std::make_shared<ColumnTypePlan>();
    plan->identifier = column->identifier();
    plan->fromType = column->type();
    plan->type = type;
    plan->formatter = formatter;
    // Read as the step's first application reads it: the present formatter
    // writes numbers and dates as texts, the new one reads texts.
    const QVFormatterPtr present = mList->formatterOfColumnAtIndex(location);
    plan->cells = column->convertedCells(type, present.get(), formatter.get(), progress);
    if (!plan->cells.contents)
        return nullptr;
    return plan;
}

bool QVListDocument::applyColumnTypePlan(ColumnTypePlan &&plan)
{
    const quint32 location = mList->indexOfColumnWithIdentifier(plan.identifier);
    const QVColumnPtr column = mList->columnWithIdentifier(plan.identifier);
    if (location >= mList->numberOfVisibleColumns() || !column)
        return refuse();
    // Cells worked out for another state of the column are converted anew.
    if (column->type() != plan.fromType || plan.cells.contents->numberOfItems() != column->nombre())
        plan.cells = {};
    return commitColumnTypeWithCells(location, plan.type, plan.formatter, std::move(plan.cells));
}

bool QVListDocument::commitColumnTypeWithCells(quint32 location, quint32 type, const QVFormatterPtr &formatter,
                                               QVColumn::Cells prepared)
{
    if (!endEditing())
        return false;
    if (location >= mList->numberOfVisibleColumns() || !QVColumn::isValidType(type))
        return refuse();
    if (mList->typeOfColumnAtIndex(location) == type)
        return false;
    // The column's other state: at first the type to give, with its
    // formatter (none: the type's own) and the alignment that type takes;
    // once converted, the state it had, cells and index whole. Each
    // application after the first exchanges the two whole: undoing and
    // redoing neither convert nor sort again.
    struct Retype
    {
        QString identifier;
        quint32 type = 0;
        QVFormatterPtr formatter;
        quint32 alignment = QVColumnPattern::AlignNatural;
        QVColumn::Cells cells; // none until converted
        QVColumn::Cells prepared; // converted ahead, for the first application
    };
    auto retype = std::make_shared<Retype>();
    retype->identifier = mList->identifierOfColumnAtIndex(location);
    retype->type = type;
    retype->formatter = formatter;
    retype->prepared = std::move(prepared);
    ColumnChange change = [this, retype](bool) {
        QVList &list = *mList;
        const quint32 at = placeOf(list, retype->identifier);
        const QVColumnPtr column = list.columnWithIdentifier(retype->identifier);
        if (at == kQVNotFound || !column)
            return;
        const quint32 present = column->type();
        QVFormatterPtr presentFormatter = list.formatterOfColumnAtIndex(at);
        const quint32 presentAlignment = list.alignmentOfColumnAtIndex(at);
        if (!retype->cells.contents) {
            list.setTypeOfColumnAtIndex(retype->type, at, presentFormatter.get(), retype->formatter, nullptr,
                                        QVColumnPattern::AlignNatural, &retype->cells, &retype->prepared);
            retype->prepared = {};
        } else {
            quint32 other = retype->type;
            if (!column->exchangeTypedCells(other, retype->cells))
                return;
            list.setFormatterOfColumnAtIndex(
                retype->formatter ? retype->formatter : QVColumn::defaultFormatterForType(column->type()),
                at);
            list.setAlignmentOfColumnAtIndex(retype->alignment, at);
        }
        retype->type = present;
        retype->formatter = std::move(presentFormatter);
        retype->alignment = presentAlignment;
    };
    // The formulas are compiled again for the column's new type: its own
    // formula then computes at once, as do those that read it.
    return runColumnSteps("changement de type", {std::move(change)}, RefreshRows | RefreshFormulas,
                          [location] { return columnsSelection({int(location)}); });
}

bool QVListDocument::rebuildIndexOfColumn(quint32 location)
{
    if (!endEditing())
        return false;
    const QVColumnPtr column =
        location < mList->numberOfVisibleColumns() ? mList->columnAtIndex(location) : nullptr;
    if (!column)
        return refuse();
    column->sortContenu();
    updateTableViewRows(true);
    mList->setListDirty(true);
    mUndoManager->updateChangeCount(QVUndoManager::ChangeDone);
    selectAndAnnounce(columnsSelection({int(location)}));
    announce(QVDocumentChange::of(QVDocumentChange::Dirty));
    return true;
}
