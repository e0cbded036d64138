// Total types of the selected columns: the total menu, its items' states,
// and the undoable change, which the presentation's and the task's changed
// flags follow. The total row shows while some visible column has a total,
// so it follows the change both ways.
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"
#include "model/QVSearchPattern.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

namespace {

// The value every column gives, or nothing when they differ (or there is none).
template <typename Read> std::optional<quint32> sharedValue(const QList<quint32> &columns, Read read)
{
    // This stays empty until the first column is read, so the test below lets that first value
    // through. Values 3, 3 give 3; values 3, 5 give nothing at the second column; an empty list
    // gives nothing.
    std::optional<quint32> shared;
    for (const quint32 column : columns) {
        const quint32 value = quint32(read(column));
        if (shared && *shared != value)
            return std::nullopt;
        shared = value;
    }
    return shared;
}

// The total types of columns, by identifier, and the changed flags the step
// sets; applying it swaps both with the list's.
struct TotalChange
{
    // Holds the types to install before an application and the types they replaced after it.
    // Columns are named by identifier and looked up again on each application, so a step still
    // finds its column after the indexes have shifted.
    std::vector<std::pair<QString, quint32>> types;
    bool patternDirty = true;
    bool taskDirty = true;
};

// This is its own inverse: each run leaves the previous values in the change and registers itself
// again with the same object. Undo and redo therefore go through the same code, and nothing else
// may modify the change between runs.
void applyTotalChange(QVListDocument &document, const std::shared_ptr<TotalChange> &change)
{
    QVList &list = document.editableList();
    QStringList names;
    for (auto &[identifier, type] : change->types) {
        const quint32 index = list.indexOfColumnWithIdentifier(identifier);
        // A column that is no longer in the list is passed over. Its entry keeps the type it held,
        // and its identifier is left out of the announcements.
        if (index == kQVNotFound)
            continue;
        // The present type must be read before it is overwritten. If the entry says sum and the
        // column has no total, the column gets sum and the entry keeps "no total" for the next
        // run.
        const quint32 present = list.totalTypeOfColumnAtIndex(index);
        list.setTotalTypeOfColumnAtIndex(type, index);
        type = present;
        names.append(identifier);
    }
    // The flags found are saved before they are replaced, so undoing a change made to an
    // unmodified pattern makes it unmodified again instead of leaving it marked as changed.
    const bool pattern = list.isCurrentPatternDirty();
    const bool task = list.isCurrentTaskDirty();
    list.setCurrentPatternDirty(change->patternDirty);
    list.setCurrentTaskDirty(change->taskDirty);
    change->patternDirty = pattern;
    change->taskDirty = task;

    QVUndoManager &undo = document.undoManager();
    // The closure shares ownership of the change, which keeps it alive as long as the step exists.
    // Registering here during an undo is what provides the redo.
    undo.registerUndo([&document, change] { applyTotalChange(document, change); }, &document);
    undo.setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("changer le total")));
    // Values are brought up to date before the announcements, so listeners read the new ones.
    // While refreshes are held, these two calls only note that the values are due.
    document.adjustTotals();
    document.adjustBreaks();
    // The total row may come or go with the types: the layout of the table.
    document.announce(QVDocumentChange::of(QVDocumentChange::Columns, names));
    document.announce(QVDocumentChange::of(QVDocumentChange::Totals, names));
    document.announce(QVDocumentChange::of(QVDocumentChange::BreakValues, names));
    document.announce(QVDocumentChange::of(QVDocumentChange::Presentation));
}

} // namespace

const std::vector<std::pair<QString, quint32>> &QVListDocument::totalMenuItems()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. An entry with an empty key carries no usable type: readers must test the key
    // first, as menuState does.
    static const std::vector<std::pair<QString, quint32>> items{
        {QStringLiteral("Total_Non"), QVColumnPattern::TotalNone},
        {QString(), 0}, // a separator
        {QStringLiteral("Total_Somme"), QVColumnPattern::TotalSum},
        {QStringLiteral("Total_Moyenne"), QVColumnPattern::TotalAverage},
        {QStringLiteral("Total_Nombre"), QVColumnPattern::TotalCount},
        {QStringLiteral("Total_Relation"), QVColumnPattern::TotalFormula},
        {QStringLiteral("Total_Libelle"), QVColumnPattern::TotalLabel},
        {QStringLiteral("Total_Titre"), QVColumnPattern::TotalTitle},
    };
    return items;
}

// Both the menu's states and the command itself use this check, so an item shown as disabled is
// also refused when it is invoked.
QVMenuItemState QVListDocument::validateColumnTotal(quint32 totalType) const
{
    const QList<quint32> columns = concernedColumns();
    const QVList &list = *mList;
    bool enabled = true;
    switch (totalType) {
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage: {
        // Columns of mixed types, or no column at all, share no type, which disables sum and
        // average. One text column among numeric ones is enough.
        const auto type = sharedValue(columns, [&list](quint32 c) { return list.typeOfColumnAtIndex(c); });
        enabled = type && *type == QVColumn::Number;
        break;
    }
    case QVColumnPattern::TotalFormula: {
        const auto state =
            sharedValue(columns, [&list](quint32 c) { return list.relationTypeOfColumnAtIndex(c); });
        // The helper returns an unsigned value, so the state is cast back to signed before the
        // comparison. Each column must hold a compiled formula.
        enabled = state && qint32(*state) == QVColumnFormula::kCompiled;
        break;
    }
    case QVColumnPattern::TotalTitle:
        for (const quint32 c : columns) {
            const quint32 mask = list.breakMaskOfColumnAtIndex(c);
            // A single column that is unsorted or has an unsuitable break mask disables the item
            // for the whole selection. Masks are compared as whole values: 4 alone is refused,
            // while 5 passes.
            if (list.sortOrderOfColumnAtIndex(c) == 0 || mask == 0 || mask == 4 || mask == 8)
                enabled = false;
        }
        break;
    default:
        break;
    }
    QVMenuItemState state;
    state.enabled = enabled;
    const auto shared = sharedValue(columns, [&list](quint32 c) { return list.totalTypeOfColumnAtIndex(c); });
    // A disabled item is not checked, even when the columns all have that total type. Columns with
    // different totals leave each item unchecked.
    state.checked = enabled && shared && *shared == totalType;
    return state;
}

bool QVListDocument::commitUseColumnTotal(quint32 totalType)
{
    // An edit in progress has to close first; if it cannot, the command stops before reading or
    // changing anything.
    if (!endEditing())
        return false;
    const QVMenuItemState item = validateColumnTotal(totalType);
    if (!item.enabled) {
        beep();
        return false;
    }
    auto change = std::make_shared<TotalChange>();
    // Only columns whose type differs are recorded. Choosing sum for columns that have sum and
    // average records the second alone, and undoing gives back its average without touching the
    // first.
    for (const quint32 column : concernedColumns())
        if (mList->totalTypeOfColumnAtIndex(column) != totalType)
            change->types.emplace_back(mList->identifierOfColumnAtIndex(column), totalType);
    // When the columns already have this type, no undo step is registered and the flags stay as
    // they are.
    if (change->types.empty())
        return false;
    // A task that keeps no presentation (the all-rows task) is not changed
    // by a total, as by any other look of the columns.
    change->taskDirty = prepareDirtyFlags(DirtyComponent::Presentation).newTask;
    // The columns stay selected, undone and redone alike.
    beginCommandGroup({});
    // Must run inside the command group, so that the undo action it registers belongs to the step
    // being closed below, and after the task flag has been decided above.
    applyTotalChange(*this, change);
    endCommandGroup("changer le total", mSelection);
    return true;
}

QVMenuState QVListDocument::menuState() const
{
    QVMenuState state;
    const QVList &list = *mList;
    state.hasUnsavedChanges = list.isListDirty();
    state.numberOfColumns = list.numberOfColumns();
    state.numberOfVisibleColumns = list.numberOfVisibleColumns();
    state.numberOfRows = numberOfGridRows();
    state.datasHidden = list.datasHidden();
    state.breaksHidden = list.breaksHidden();
    state.canDeleteCurrentTask = canDeleteCurrentTask();
    state.canDeleteCurrentStyle = canDeleteCurrentStyle();
    const std::vector<QRect> rects = QVListDocumentEdit::selectionRects(*this);
    state.hasSelection = !rects.empty();
    state.hasCellSelection = !mSelection.cells.isEmpty();
    state.singleCellSelected = mSelection.singleCell() != QPoint(-1, -1);
    state.numberOfSelectedColumns = quint32(mSelection.columns.size());
    // Whole rows that a deletion would take (the total row alone is none).
    state.selectedWholeRows = canDeleteRows();
    state.canInsertRowAbove = canInsertRowAbove();
    state.canInsertRowBelow = canInsertRowBelow();
    state.canInsertBreak = canInsertBreak();
    state.canInsertBreakSame = canInsertBreakSame();
    state.canRecopy = recopyCell().has_value();
    // Covers the search pattern only; filtering by quick search words is reported separately
    // below.
    state.rowsFiltered = list.currentSearch() && list.currentSearch()->columnsSearchedNumber() > 0;
    const QVTaskPtr &task = list.currentTask();
    state.allRowsTaskShown = task && !list.isCurrentTaskDirty() && isAllRowsTaskName(task->taskName());
    state.quickSearchFilters = !mRowOptions.quickSearchWords.empty();
    // A selection rectangle can reach below the displayed rows, so the scan is limited to them:
    // with 10 displayed rows, the last one examined is 9.
    const qint32 displayed = qint32(list.currentRows().numberOfItems());
    for (const QRect &rect : rects) {
        for (qint32 c = rect.left(); c <= rect.right() && !state.selectedDataCells; ++c) {
            const QVColumnPtr column = list.columnAtIndex(quint32(c));
            // Columns with a relation are skipped, so a selection made only of such columns does
            // not count as data cells.
            if (!column || column->relationType() != 0)
                continue;
            // Entries of zero or more are data rows and negative ones stand for break lines. One
            // data row is enough: the inner break leaves the rows, the loop condition leaves the
            // columns, and the test after them leaves the rectangles.
            for (qint32 row = rect.top(); row <= std::min(rect.bottom(), displayed - 1); ++row)
                if (list.currentRows().intAtLocation(quint32(row)) >= 0) {
                    state.selectedDataCells = true;
                    break;
                }
        }
        if (state.selectedDataCells)
            break;
    }
    QList<quint32> selected;
    for (const int column : mSelection.columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns())
            selected.push_back(quint32(column));
    // Without a selected visible column, the fields below keep their defaults. Otherwise each one
    // holds the value the columns share, or nothing when they differ.
    if (!selected.empty()) {
        state.headerAlignment =
            sharedValue(selected, [&list](quint32 c) { return list.headerAlignmentOfColumnAtIndex(c); });
        state.alignment =
            sharedValue(selected, [&list](quint32 c) { return list.alignmentOfColumnAtIndex(c); });
        state.lockState =
            sharedValue(selected, [&list](quint32 c) { return list.lockStateOfColumnAtIndex(c); });
        state.columnType = sharedValue(selected, [&list](quint32 c) { return list.typeOfColumnAtIndex(c); });
        state.dataEntryAssist =
            sharedValue(selected, [&list](quint32 c) { return list.dataEntryAssistOfColumnAtIndex(c); });
        state.continuousSpellChecking = sharedValue(
            selected, [&list](quint32 c) { return list.continuousSpellCheckingOfColumnAtIndex(c); });
    }
    // These states follow the concerned columns through validateColumnTotal, not the filtered list
    // built above.
    for (const auto &[key, type] : totalMenuItems())
        if (!key.isEmpty())
            state.totalItems.emplace_back(type, validateColumnTotal(type));
    return state;
}
