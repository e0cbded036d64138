// Rows and cells: rows added and deleted (data rows and break rows, many at
// once as one step), cells cleared, the value to recopy from the row above,
// break rows or data rows hidden and shown, and breaks inserted above, below
// or around the selection.
//
// A step names its rows by what they show (a stored row, a break-line
// object), never by displayed position. Stored rows taken out come back at
// the very stored rows they had, so that every older step, which names its
// rows by stored row too, still names the same data; displayed rows come
// back below the row they stood under (else above the one they stood over).
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"

#include "model/QVList.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"

#include <QHash>

#include <algorithm>

using QVListDocumentEdit::applyColumnWrites;
using QVListDocumentEdit::ColumnWrites;
using QVListDocumentEdit::finishProgress;
using QVListDocumentEdit::prepareColumnWrites;
using QVListDocumentEdit::rowsByRow;

// The rows' steps are member types of the document and hold these, so they
// have a name of their own rather than an anonymous one.
namespace QVListDocumentRowSteps {

// A displayed row by what it shows: a stored row, a break line, or one end
// of the displayed rows.
struct Shown
{
    enum Kind
    {
        Start,
        End,
        Stored,
        Line
    };
    Kind kind = Start;
    qint32 stored = -1;
    QVBreakLinePtr line;
};

Shown shownAt(const QVList &list, qint64 p)
{
    const QVIntegerArray &rows = list.currentRows();
    if (p < 0)
        return {};
    if (p >= qint64(rows.numberOfItems()))
        return {Shown::End, -1, nullptr};
    const qint32 entry = rows.intAtLocation(quint32(p));
    if (entry >= 0)
        return {Shown::Stored, entry, nullptr};
    return {Shown::Line, -1, list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)))};
}

// Where every stored row and break line shows now, found in one pass.
class Places
{
public:
    explicit Places(const QVList &list) : mStored(list.numberOfRecordedRows(), -1)
    {
        const QVBreaksPtr &breaks = list.currentBreaks();
        const quint32 lines = breaks ? breaks->breaksNumber() : 0;
        mLines.assign(lines + 1, -1);
        for (quint32 n = 1; n <= lines; ++n)
            mLineNumbers.insert(breaks->breakLineAtPosition(n).get(), n);
        const QVIntegerArray &rows = list.currentRows();
        const qint32 *entries = rows.constData();
        for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
            const qint32 entry = entries[p];
            if (entry >= 0 && quint32(entry) < mStored.size())
                mStored[quint32(entry)] = qint32(p);
            else if (entry < 0 && quint32(-qint64(entry)) <= lines)
                mLines[quint32(-qint64(entry))] = qint32(p);
        }
    }
    // -1 when it does not show.
    qint64 of(const Shown &row) const
    {
        if (row.kind == Shown::Stored)
            return row.stored < qint32(mStored.size()) ? mStored[quint32(row.stored)] : -1;
        if (row.kind == Shown::Line) {
            const quint32 n = lineNumber(row.line.get());
            return n ? mLines[n] : -1;
        }
        return -1;
    }
    // 0 when the line is not in the breaks.
    quint32 lineNumber(const QVBreakLine *line) const { return mLineNumbers.value(line, 0); }
    // The entry of the row when it is to be shown again and is not yet.
    std::optional<qint32> entryToShow(const Shown &row)
    {
        if (row.kind == Shown::Stored && row.stored < qint32(mStored.size()) &&
            mStored[quint32(row.stored)] < 0) {
            mStored[quint32(row.stored)] = kShownAgain;
            return row.stored;
        }
        if (row.kind == Shown::Line)
            if (const quint32 n = lineNumber(row.line.get()); n && mLines[n] < 0) {
                mLines[n] = kShownAgain;
                return -qint32(n);
            }
        return std::nullopt;
    }

private:
    static constexpr qint32 kShownAgain = -2;
    std::vector<qint32> mStored;
    std::vector<qint32> mLines;
    QHash<const QVBreakLine *, quint32> mLineNumbers;
};

// The rows the selection covers: its cell rectangles, or every row when only
// whole columns are selected; nothing when nothing is selected.
std::optional<std::pair<qint32, qint32>> selectedRowSpan(const QVDocumentSelection &selection, qint32 rows)
{
    if (!selection.cells.isEmpty()) {
        const QRect bounds = selection.bounds();
        return std::make_pair(bounds.top(), bounds.bottom());
    }
    if (!selection.columns.isEmpty())
        return std::make_pair(0, std::max(0, rows - 1));
    return std::nullopt;
}

// Whether rows kept aside still fit the list: stored rows it has, break
// lines of its present breaks, each once. A rebuilding replaces the breaks,
// and with them what the numbers of break lines mean.
bool namesItsRows(const QVList &list, const QVIntegerArray &rows, const QVBreaksPtr &breaks)
{
    const quint32 lines = breaks ? breaks->breaksNumber() : 0;
    std::vector<bool> seen(lines + 1, false);
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0) {
            if (quint32(entry) >= list.numberOfRecordedRows())
                return false;
            continue;
        }
        const quint32 n = quint32(-qint64(entry));
        if (n > lines || seen[n])
            return false;
        seen[n] = true;
    }
    return true;
}

QVDocumentSelection wholeRow(qint32 row, quint32 columns)
{
    QVDocumentSelection selection;
    if (row >= 0 && columns > 0)
        selection.cells = {QRect(0, row, int(columns), 1)};
    return selection;
}

} // namespace QVListDocumentRowSteps

using namespace QVListDocumentRowSteps;

// Stored rows (and break rows) that are in the list or out of it; applying
// the step puts them in or takes them out, and turns it into its inverse.
struct QVListDocument::RowsEdit
{
    // A run of consecutive displayed rows taken out together, and the rows
    // around it, to find its place again.
    struct Run
    {
        Shown above;
        Shown below;
        quint32 place = 0; // where it stood, when neither neighbour shows any more
        std::vector<Shown> rows;
    };
    bool adding = true;                      // what applying it does next
    std::vector<quint32> stored;             // ascending
    std::vector<QVBreakLinePtr> lines;       // break rows taken out with them (a deletion's)
    QVList::StoredRowsValues values;         // the stored rows' cells while they are out
    std::vector<Run> runs;                   // where they showed, while they are out
    std::optional<QVIntegerArray> keptDatas; // the hide modes' rows, swapped with the list's
    std::optional<QVIntegerArray> keptBreaks;
    // The list's changed-rows flag to swap in, for the changes that set it.
    std::optional<bool> listDirty;
    const char *actionKey = "Inserer une ligne";
};

// The cells cleared, column by column: applying it swaps their values with
// those it keeps, the empty ones first.
struct QVListDocument::CellsClear
{
    std::vector<ColumnWrites> columns;
    bool listDirty = true; // the list's changed flag that applying sets
    const char *actionKey = "Effacer";
};

// The cells a clear empties, found and worked out ahead.
struct QVListDocument::ClearPlan
{
    std::vector<ColumnWrites> columns;
};

// One hide mode switched: the rows the change replaced, to give back while
// nothing rebuilt them since.
struct QVListDocument::HideChange
{
    bool breaks = true; // the mode: break rows, else data rows
    bool hide = true;   // what applying it does next
    RowsChange rows;
    const char *actionKey = "";
};

// --- where rows go

bool QVListDocument::hasRowTotal() const
{
    if (mList->numberOfDisplayedRows() == 0)
        return false;
    for (quint32 i = 0; i < mList->numberOfVisibleColumns(); ++i)
        if (mList->totalTypeOfColumnAtIndex(i) != 0)
            return true;
    return false;
}

qint32 QVListDocument::insertRowPosition(quint32 position) const
{
    const QVIntegerArray &rows = mList->currentRows();
    const qint32 count = qint32(rows.numberOfItems());
    const auto isBreak = [&](qint32 p) { return p >= 0 && p < count && rows.intAtLocation(quint32(p)) < 0; };
    const auto span = selectedRowSpan(mSelection, count);
    if (!span)
        return position == 1 ? 0 : count;
    if (position == 1) {
        qint32 r = std::max(0, span->first);
        if (r >= count) { // the total row
            if (count > 0 && !isBreak(count - 1))
                return count;
            r = count - 1;
        }
        // Into the group above, before its break rows.
        while (r > 0 && isBreak(r) && isBreak(r - 1))
            --r;
        return std::max(0, r);
    }
    qint32 r = span->second + 1;
    if (r >= count)
        return count;
    if (!isBreak(r - 1))
        return std::max(0, r);
    // Below a break row: at the start of the next group.
    while (r < count && isBreak(r))
        ++r;
    return r;
}

qint32 QVListDocument::insertBreakPosition(quint32 position) const
{
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    const auto span = selectedRowSpan(mSelection, count);
    if (!span)
        return -1;
    if (position == 1)
        return std::clamp(span->first, 0, count);
    return std::clamp(span->second + 1, 0, count);
}

bool QVListDocument::canInsertRowAbove() const
{
    return !mList->datasHidden() && mList->numberOfVisibleColumns() > 0 && insertRowPosition(1) >= 0;
}

bool QVListDocument::canInsertRowBelow() const
{
    return !mList->datasHidden() && mList->numberOfVisibleColumns() > 0 && insertRowPosition(2) >= 0;
}

QVListDocument::InsertRowsOptions QVListDocument::insertRowsOptions() const
{
    InsertRowsOptions options;
    options.count = std::max<quint32>(1, mInsertRows.count);
    const bool above = canInsertRowAbove();
    options.position = (mInsertRows.position == 2 && canInsertRowBelow()) || !above ? 2 : 1;
    return options;
}

// --- adding and deleting rows

bool QVListDocument::insertRow(quint32 position)
{
    if (!endEditing())
        return false;
    if (position == 1 ? !canInsertRowAbove() : !canInsertRowBelow()) {
        beep();
        return false;
    }
    return commitAddRows(quint32(insertRowPosition(position)), 1, RowSelection::FirstEditableCell);
}

bool QVListDocument::insertRows(const InsertRowsOptions &options)
{
    if (!endEditing())
        return false;
    mInsertRows.position = options.position;
    if (options.count == 0 || (options.position == 1 ? !canInsertRowAbove() : !canInsertRowBelow())) {
        beep();
        return false;
    }
    mInsertRows.count = options.count;
    return commitAddRows(quint32(insertRowPosition(options.position)), options.count, RowSelection::LastRow);
}

bool QVListDocument::commitAddRows(quint32 displayedRow, quint32 count, RowSelection select)
{
    if (!endEditing())
        return false;
    const quint32 columns = mList->numberOfVisibleColumns();
    const quint32 stored = mList->numberOfRecordedRows();
    if (count == 0 || columns == 0 || mList->datasHidden() ||
        quint64(stored) + count > quint64(kQVNotFound)) {
        beep();
        return false;
    }
    const quint32 d = std::min(displayedRow, mList->currentRows().numberOfItems());
    const std::shared_ptr<RowsEdit> change = additionOfRows(d, count);
    // The rows stand where they were put, among the rows and breaks shown.
    change->listDirty = true;

    QVDocumentSelection after;
    if (select == RowSelection::FirstEditableCell) {
        quint32 editable = 0;
        for (quint32 i = 0; i < columns; ++i)
            if (const QVColumnPtr column = mList->columnAtIndex(i); column && column->relationType() == 0) {
                editable = i;
                break;
            }
        after.cells = {QRect(int(editable), int(d), 1, 1)};
    } else {
        after = wholeRow(qint32(d + count - 1), columns);
    }
    runRowsEdit(change, "Inserer une ligne", after);
    return true;
}

std::shared_ptr<QVListDocument::RowsEdit> QVListDocument::additionOfRows(quint32 d, quint32 count) const
{
    // New stored rows, numbered after the others, shown from d on.
    const quint32 stored = mList->numberOfRecordedRows();
    auto change = std::make_shared<RowsEdit>();
    change->adding = true;
    change->stored.resize(count);
    RowsEdit::Run run{shownAt(*mList, qint64(d) - 1), shownAt(*mList, d), d, {}};
    run.rows.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        change->stored[i] = stored + i;
        run.rows[i] = {Shown::Stored, qint32(stored + i), nullptr};
    }
    change->runs.push_back(std::move(run));
    return change;
}

void QVListDocument::commitAppendStoredRows(quint32 count, QVList::StoredRowsValues values,
                                            const char *actionKey)
{
    const quint32 d = mList->currentRows().numberOfItems();
    const std::shared_ptr<RowsEdit> change = additionOfRows(d, count);
    change->actionKey = actionKey;
    change->values = std::move(values);
    // Imported rows are the file's, not a choice of the user's: nothing is
    // selected, so that no key removes them, or anything else, unasked.
    runRowsEdit(change, actionKey, QVDocumentSelection());
}

void QVListDocument::commitAppendRows(quint32 count, QVList::StoredRowsValues values)
{
    if (count == 0)
        return;
    const quint32 d = mList->currentRows().numberOfItems();
    const std::shared_ptr<RowsEdit> change = additionOfRows(d, count);
    change->actionKey = "Inserer une ligne";
    change->values = std::move(values);
    // Rows added by hand stand where they were put, not where the sort
    // would put them.
    change->listDirty = true;
    runRowsEdit(change, change->actionKey, wholeRow(qint32(d + count - 1), mList->numberOfVisibleColumns()));
}

bool QVListDocument::canDeleteRows() const
{
    if (mList->datasHidden())
        return false;
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    const QList<QRect> rows = mSelection.wholeRowRects(int(mList->numberOfVisibleColumns()));
    return std::any_of(rows.begin(), rows.end(),
                       [count](const QRect &run) { return run.bottom() >= 0 && run.top() < count; });
}

bool QVListDocument::deleteSelectedRows(const char *actionKey)
{
    if (!endEditing())
        return false;
    return commitDeleteRows(mSelection.selectedRows(int(mList->numberOfVisibleColumns())), actionKey);
}

bool QVListDocument::commitDeleteRows(const QList<int> &displayedRows, const char *actionKey)
{
    if (!endEditing())
        return false;
    if (mList->datasHidden()) {
        beep();
        return false;
    }
    const QVIntegerArray &rows = mList->currentRows();
    const qint32 count = qint32(rows.numberOfItems());
    auto change = std::make_shared<RowsEdit>();
    change->adding = false;
    change->actionKey = actionKey;
    std::vector<bool> seen(std::size_t(std::max(0, count)), false);
    qint32 smallest = count;
    quint32 removed = 0;
    for (const int p : displayedRows) {
        if (p < 0 || p >= count || seen[std::size_t(p)])
            continue; // the total row and rows that are not there stay
        seen[std::size_t(p)] = true;
        ++removed;
        smallest = std::min(smallest, qint32(p));
        const Shown row = shownAt(*mList, p);
        if (row.kind == Shown::Stored)
            change->stored.push_back(quint32(row.stored));
        else if (row.line)
            change->lines.push_back(row.line);
    }
    if (removed == 0) {
        beep();
        return false;
    }
    std::sort(change->stored.begin(), change->stored.end());
    // The rows left stay as they show, without the break rows taken out
    // (a sort of the rows would make the computed ones again).
    change->listDirty = true;
    // Deleting break rows alone is named for them.
    if (change->stored.empty() && qstrcmp(actionKey, "Supprimer") == 0)
        change->actionKey = actionKey = "Supprimer un intercalaire";
    const qint32 left = count - qint32(removed);
    runRowsEdit(change, actionKey,
                wholeRow(left > 0 ? std::min(smallest, left - 1) : -1, mList->numberOfVisibleColumns()));
    return true;
}

void QVListDocument::runRowsEdit(const std::shared_ptr<RowsEdit> &change, const char *actionKey,
                                 std::optional<QVDocumentSelection> selectAfter)
{
    beginCommandGroup([this, change] { refreshAfterRows(*change); });
    applyRowsEdit(change);
    endCommandGroup(actionKey, std::move(selectAfter));
}

void QVListDocument::applyRowsEdit(const std::shared_ptr<RowsEdit> &change)
{
    const bool adding = change->adding;
    if (adding)
        putRowsBack(*change);
    else
        takeRowsOut(*change);
    change->adding = !adding;
    // The rows kept by the hide modes no longer name the same rows: they go
    // with the change, and come back with its undo.
    mList->exchangeCurrentRowsBeforeHide(change->keptDatas, change->keptBreaks);
    if (change->listDirty) {
        const bool present = mList->isListDirty();
        mList->setListDirty(*change->listDirty);
        change->listDirty = present;
    }
    if (!mList->breaksHidden())
        settleBreakFlags();
    registerStep([this, change] { applyRowsEdit(change); }, change->actionKey);
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
    if (!inCommandGroup())
        refreshAfterRows(*change);
}

void QVListDocument::takeRowsOut(RowsEdit &change)
{
    const QVIntegerArray &rows = mList->currentRows();
    const quint32 count = rows.numberOfItems();
    const quint32 storedCount = mList->numberOfRecordedRows();
    std::vector<bool> storedOut(storedCount, false);
    for (const quint32 r : change.stored)
        if (r < storedCount)
            storedOut[r] = true;
    const Places places(*mList);
    std::vector<bool> lineOut(mList->currentBreaks() ? mList->currentBreaks()->breaksNumber() + 1 : 1, false);
    for (const QVBreakLinePtr &line : change.lines)
        lineOut[places.lineNumber(line.get())] = true;
    lineOut[0] = false;
    const qint32 *entries = rows.constData();
    const auto isOut = [&](quint32 p) {
        const qint32 entry = entries[p];
        if (entry >= 0)
            return quint32(entry) < storedCount && storedOut[quint32(entry)];
        const quint32 n = quint32(-qint64(entry));
        return n < lineOut.size() && lineOut[n];
    };

    change.runs.clear();
    QVIntegerArray kept(count);
    auto *out = static_cast<qint32 *>(kept.pointerToLocation(0));
    quint32 k = 0;
    for (quint32 p = 0; p < count; ++p) {
        if (!isOut(p)) {
            out[k++] = entries[p];
            continue;
        }
        if (p == 0 || !isOut(p - 1))
            change.runs.push_back({shownAt(*mList, qint64(p) - 1), {}, k, {}});
        RowsEdit::Run &run = change.runs.back();
        run.rows.push_back(shownAt(*mList, p));
        if (p + 1 == count || !isOut(p + 1))
            run.below = shownAt(*mList, qint64(p) + 1);
    }
    kept.setLength(k);
    mList->setCurrentRows(std::move(kept));
    change.values = mList->deleteRecordedRows(change.stored);
}

void QVListDocument::putRowsBack(RowsEdit &change)
{
    mList->insertRecordedRows(change.stored, change.values);
    change.values = {};
    Places places(*mList);
    const QVIntegerArray &rows = mList->currentRows();
    const quint32 count = rows.numberOfItems();
    // Each run goes below the row it stood under, else above the one it
    // stood over; an end of the rows is always there.
    std::vector<std::pair<quint32, const RowsEdit::Run *>> insertions;
    for (const RowsEdit::Run &run : change.runs) {
        qint64 at = -1;
        if (run.above.kind == Shown::Start)
            at = 0;
        else if (const qint64 above = places.of(run.above); above >= 0)
            at = above + 1;
        else if (run.below.kind == Shown::End)
            at = count;
        else if (const qint64 below = places.of(run.below); below >= 0)
            at = below;
        else
            at = std::min(run.place, count);
        insertions.emplace_back(quint32(at), &run);
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QVIntegerArray shown;
    const qint32 *entries = rows.constData();
    std::size_t next = 0;
    const auto insertUpTo = [&](quint32 p) {
        for (; next < insertions.size() && insertions[next].first <= p; ++next)
            for (const Shown &row : insertions[next].second->rows)
                if (const std::optional<qint32> entry = places.entryToShow(row))
                    shown.appendInt(*entry);
    };
    for (quint32 p = 0; p < count; ++p) {
        insertUpTo(p);
        shown.appendInt(entries[p]);
    }
    insertUpTo(count);
    mList->setCurrentRows(std::move(shown));
    change.runs.clear();
}

void QVListDocument::refreshAfterRows(const RowsEdit &change)
{
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
    if (!change.adding) {
        // The rows are in: every formula at each of them, run by run.
        std::vector<bool> in(mList->numberOfRecordedRows(), false);
        for (const quint32 r : change.stored)
            if (r < in.size())
                in[r] = true;
        const QVIntegerArray &rows = mList->currentRows();
        const qint32 count = qint32(rows.numberOfItems());
        std::vector<std::pair<qint32, qint32>> runs;
        qint32 first = -1;
        for (qint32 p = 0; p <= count; ++p) {
            const qint32 entry = p < count ? rows.intAtLocation(quint32(p)) : -1;
            const bool inRun = entry >= 0 && quint32(entry) < in.size() && in[quint32(entry)];
            if (inRun && first < 0)
                first = p;
            else if (!inRun && first >= 0) {
                runs.emplace_back(first, p);
                first = -1;
            }
        }
        // Each evaluation has a cost of its own: many scattered rows are
        // evaluated in one span from the first to the last.
        if (runs.size() > 64)
            runs = {{runs.front().first, runs.back().second}};
        for (const auto &[from, to] : runs)
            evaluateRelationsInRange(from, to);
    }
    evaluateRelationsOnAddDeleteRows();
    adjustTotals();
    adjustBreaks();
    announce(QVDocumentChange::of(QVDocumentChange::Totals));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
}

// --- clearing cells

bool QVListDocument::canClear() const
{
    const QVIntegerArray &rows = mList->currentRows();
    const qint32 count = qint32(rows.numberOfItems());
    for (const QRect &rect : mSelection.cells)
        for (qint32 p = std::max(0, rect.top()); p <= std::min(rect.bottom(), count - 1); ++p)
            if (rows.intAtLocation(quint32(p)) >= 0)
                return true;
    return !mSelection.columns.isEmpty() && mList->numberOfRecordedRows() > 0 &&
           std::any_of(rows.constData(), rows.constData() + count, [](qint32 e) { return e >= 0; });
}

namespace {

// The rows of `column` that the rectangles select, as ascending runs
// [first, last] within [0, count).
std::vector<std::pair<qint32, qint32>> selectedRuns(const QList<QRect> &rects, qint32 column, qint32 count)
{
    std::vector<std::pair<qint32, qint32>> runs;
    for (const QRect &rect : rects)
        if (rect.left() <= column && column <= rect.right()) {
            const qint32 first = std::max(0, rect.top());
            const qint32 last = std::min(rect.bottom(), count - 1);
            if (first <= last)
                runs.emplace_back(first, last);
        }
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<qint32, qint32>> merged;
    for (const auto &run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace

std::shared_ptr<QVListDocument::ClearPlan> QVListDocument::planClearSelection(QVProgress *progress) const
{
    const QVIntegerArray &rows = mList->currentRows();
    const qint32 count = qint32(rows.numberOfItems());
    QList<QRect> rects = mSelection.cells;
    for (const int column : mSelection.columns)
        rects.append(QRect(column, 0, 1, std::max(1, count)));
    QRect bounds;
    for (const QRect &rect : rects)
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    // Column by column: the selected data rows whose cell is not empty yet.
    std::vector<std::pair<QVColumnPtr, std::vector<std::pair<qint32, qint32>>>> targets;
    qint64 cells = 0;
    for (qint32 c = std::max(0, bounds.left()); c <= bounds.right() && !rects.isEmpty(); ++c) {
        const QVIdentifierPtr identifier = mList->identifierForVisibleColumnAtIndex(quint32(c));
        const QVColumnPtr column = identifier ? identifier->data() : nullptr;
        if (!column || column->relationType() != 0)
            continue; // formula columns keep theirs
        std::vector<std::pair<qint32, qint32>> runs = selectedRuns(rects, c, count);
        for (const auto &[first, last] : runs)
            cells += last - first + 1;
        if (!runs.empty())
            targets.emplace_back(column, std::move(runs));
    }
    // A step per cell looked at, then as many as its column's rows per
    // column worked out.
    if (progress) {
        qint64 columnRows = 0;
        for (const auto &target : targets)
            columnRows += target.first->nombre();
        progress->setTotal(cells + columnRows);
    }
    QVProgressSteps steps(progress, std::max<qint64>(1, cells / 200));
    auto plan = std::make_shared<ClearPlan>();
    for (const auto &[column, runs] : targets) {
        std::vector<quint32> marked;
        for (const auto &[first, last] : runs)
            for (qint32 p = first; p <= last; ++p) {
                if (!steps.step())
                    return nullptr;
                const qint32 entry = rows.intAtLocation(quint32(p));
                if (entry >= 0 && !column->isEmptyAtLocation(quint32(entry))) // break rows keep their values
                    marked.push_back(quint32(entry));
            }
        if (marked.empty())
            continue;
        // A column shown twice is cleared once.
        const auto same =
            std::find_if(plan->columns.begin(), plan->columns.end(),
                         [&shown = column](const ColumnWrites &w) { return w.column == shown; });
        if (same != plan->columns.end()) {
            marked.insert(marked.end(), same->rows.begin(), same->rows.end());
            plan->columns.erase(same);
        }
        ColumnWrites writes;
        writes.column = column;
        writes.rows = rowsByRow(std::move(marked), column->nombre());
        writes.values = column->emptyValues(quint32(writes.rows.size()));
        plan->columns.push_back(std::move(writes));
    }
    steps.flush();
    if (progress && !prepareColumnWrites(plan->columns, progress))
        return nullptr;
    // Cells empty already and columns written one cell at a time: done.
    if (!finishProgress(progress))
        return nullptr;
    return plan;
}

bool QVListDocument::applyClearPlan(ClearPlan &&plan, const char *actionKey)
{
    if (plan.columns.empty())
        return false; // every cell is empty already: nothing to undo
    auto change = std::make_shared<CellsClear>();
    change->columns = std::move(plan.columns);
    change->actionKey = actionKey;
    beginCommandGroup([this, change] { refreshAfterClear(*change); });
    applyCellsClear(change);
    endCommandGroup(actionKey, mSelection);
    return true;
}

bool QVListDocument::clearSelection(const char *actionKey)
{
    if (!endEditing())
        return false;
    if (!canClear()) {
        beep();
        return false;
    }
    return applyClearPlan(std::move(*planClearSelection()), actionKey);
}

void QVListDocument::applyCellsClear(const std::shared_ptr<CellsClear> &change)
{
    applyColumnWrites(change->columns);
    const bool present = mList->isListDirty();
    mList->setListDirty(change->listDirty);
    change->listDirty = present;
    QStringList columns;
    for (const ColumnWrites &writes : change->columns)
        columns.append(writes.column->identifier());
    registerStep([this, change] { applyCellsClear(change); }, change->actionKey);
    announce(QVDocumentChange::cells(columns));
    announce(QVDocumentChange::of(QVDocumentChange::Dirty));
    if (!inCommandGroup())
        refreshAfterClear(*change);
}

void QVListDocument::refreshAfterClear(const CellsClear &change)
{
    std::vector<bool> shown(mList->numberOfRecordedRows(), false);
    const QVIntegerArray &rows = mList->currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p)
        if (const qint32 entry = rows.intAtLocation(p); entry >= 0 && quint32(entry) < shown.size())
            shown[quint32(entry)] = true;
    QStringList changed;
    for (const ColumnWrites &writes : change.columns) {
        for (const quint32 row : writes.rows)
            if (row >= shown.size() || !shown[row])
                evaluateRelationsOnCommitCellValueAtStoredRowForColumn(row, *writes.column);
        evaluateRelationsOnCommitRelationColumn(*writes.column);
        changed.append(writes.column->identifier());
    }
    for (const QVRelationPtr &relation : mOrder.relations())
        if (const QVColumnPtr column = relation->column())
            changed.append(column->identifier());
    announce(QVDocumentChange::cells(changed));
    adjustTotals();
    adjustBreaks();
    announce(QVDocumentChange::of(QVDocumentChange::Totals));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
}

// --- recopy

std::optional<QVariant> QVListDocument::recopyValue(quint32 displayedRow, quint32 visibleIndex) const
{
    const QVColumnPtr column = mList->columnAtIndex(visibleIndex);
    if (displayedRow == 0 || !column || column->relationType() != 0 ||
        mList->whereIsRecordedDisplayedRow(displayedRow) < 0)
        return std::nullopt;
    const QVariant value = mList->objectValueForColumnPreviousRow(*column, displayedRow);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

std::optional<QPoint> QVListDocument::recopyCell() const
{
    const QPoint cell = mSelection.singleCell();
    if (cell.y() <= 0 || cell.x() < 0)
        return std::nullopt;
    const QVIdentifierPtr identifier = mList->identifierForVisibleColumnAtIndex(quint32(cell.x()));
    if (!identifier || !mList->shouldEditForIdentifierRow(*identifier, quint32(cell.y())))
        return std::nullopt;
    return cell;
}

// --- hiding and showing break rows or data rows

bool QVListDocument::showHideBreaks()
{
    return showHide(true);
}

bool QVListDocument::showHideDatas()
{
    return showHide(false);
}

bool QVListDocument::showHide(bool breaks)
{
    if (!endEditing())
        return false;
    auto change = std::make_shared<HideChange>();
    change->breaks = breaks;
    change->hide = !(breaks ? mList->breaksHidden() : mList->datasHidden());
    if (breaks)
        change->actionKey = change->hide ? "Masquer les intercalaires" : "Afficher les intercalaires";
    else
        change->actionKey = change->hide ? "Masquer les donnees" : "Afficher les donnees";
    // The rows shown change under the selection: done, undone or redone,
    // the switch leaves nothing selected.
    selectAndAnnounce(QVDocumentSelection());
    beginCommandGroup([this] { refreshAfterHide(); });
    applyHideChange(change);
    endCommandGroup(change->actionKey, QVDocumentSelection());
    return true;
}

void QVListDocument::applyHideChange(const std::shared_ptr<HideChange> &change)
{
    const bool hide = change->hide;
    RowsChange &rows = change->rows;
    if (rows.replaced && rows.left == mGeneration &&
        namesItsRows(*mList, rows.replaced->rows, rows.replaced->breaks)) {
        // Nothing rebuilt the rows since: the rows it replaced are still right.
        Layout shown = currentLayout();
        installLayout(std::move(*rows.replaced));
        rows.replaced = std::move(shown);
    } else {
        rows.replaced = currentLayout();
        const std::optional<QVIntegerArray> &kept =
            change->breaks ? mList->currentRowsBeforeHideBreaks() : mList->currentRowsBeforeHideDatas();
        if (hide) {
            const QVIntegerArray &present = mList->currentRows();
            QVIntegerArray left;
            for (quint32 p = 0; p < present.numberOfItems(); ++p)
                if (const qint32 entry = present.intAtLocation(p); change->breaks ? entry >= 0 : entry < 0)
                    left.appendInt(entry);
            if (change->breaks)
                mList->setCurrentRowsBeforeHideBreaks(present);
            else
                mList->setCurrentRowsBeforeHideDatas(present);
            mList->setCurrentRows(std::move(left));
        } else if (kept && namesItsRows(*mList, *kept, mList->currentBreaks())) {
            // The other kind of row may have been hidden since: it stays
            // hidden, and showing it later brings back all the rows kept.
            const bool otherHidden = change->breaks ? mList->datasHidden() : mList->breaksHidden();
            if (otherHidden) {
                QVIntegerArray left;
                for (quint32 p = 0; p < kept->numberOfItems(); ++p)
                    if (const qint32 entry = kept->intAtLocation(p); change->breaks ? entry < 0 : entry >= 0)
                        left.appendInt(entry);
                const QVIntegerArray all = *kept;
                if (change->breaks)
                    mList->setCurrentRowsBeforeHideDatas(all);
                else
                    mList->setCurrentRowsBeforeHideBreaks(all);
                mList->setCurrentRows(std::move(left));
            } else {
                mList->setCurrentRows(QVIntegerArray(*kept));
            }
        } else {
            // Nothing kept (rows were added or deleted meanwhile): the rows
            // are rebuilt with the mode off.
            if (change->breaks)
                mList->setBreaksHidden(false);
            else
                mList->setDatasHidden(false);
            rebuildRows(true);
        }
        std::erase_if(mRowsChanges, [](const std::weak_ptr<RowsChange> &held) { return held.expired(); });
        mRowsChanges.push_back(std::shared_ptr<RowsChange>(change, &change->rows));
    }
    rows.left = mGeneration;
    if (change->breaks)
        mList->setBreaksHidden(hide);
    else
        mList->setDatasHidden(hide);
    if (!mList->breaksHidden())
        settleBreakFlags();
    change->hide = !hide;
    registerStep([this, change] { applyHideChange(change); }, change->actionKey);
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
    if (!inCommandGroup())
        refreshAfterHide();
}

void QVListDocument::refreshAfterHide()
{
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
    // What follows the display order, and break values, went stale while
    // their rows were hidden.
    evaluateRelationsOnAddDeleteRows();
    adjustTotals();
    adjustBreaks();
    announce(QVDocumentChange::of(QVDocumentChange::Totals));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
}

// --- inserting breaks above, below or around the selection

QVListDocument::InsertBreakOptions QVListDocument::insertBreakOptions() const
{
    InsertBreakOptions options = mInsertBreak;
    if (options.masks == 0)
        options.masks = QVBreakLine::Subtotal;
    if (options.position == 0)
        options.position = quint32(
            QVUserDefaults::intValueForKeyInDefaultValue(QString::fromLatin1(kInsertBreakPositionKey), 2));
    if (options.position < 1 || options.position > 3)
        options.position = 2;
    return options;
}

bool QVListDocument::canInsertBreak() const
{
    return !mList->datasHidden() && !mList->breaksHidden() && mList->numberOfVisibleColumns() > 0 &&
           insertBreakPosition(0) > 0;
}

bool QVListDocument::canInsertBreakSame() const
{
    if (mList->datasHidden() || mList->breaksHidden() || mList->numberOfVisibleColumns() == 0 ||
        mInsertBreak.masks == 0)
        return false;
    switch (mInsertBreak.position) {
    case 0:
        return false;
    case 1:
        return insertBreakPosition(1) > 0;
    case 2:
        return insertBreakPosition(2) > 0;
    case 3:
        return insertBreakPosition(1) > 0 && insertBreakPosition(2) > 0;
    default:
        return true;
    }
}

bool QVListDocument::insertBreakWithMasks(const InsertBreakOptions &options)
{
    const qint32 above = insertBreakPosition(1);
    const qint32 below = insertBreakPosition(2);
    if (!endEditing())
        return false;
    std::vector<quint32> kinds;
    for (const quint32 kind :
         {QVBreakLine::Subtotal, QVBreakLine::RunningSum, QVBreakLine::EmptyLine, QVBreakLine::PageBreak})
        if (options.masks & kind)
            kinds.push_back(kind);
    const bool wantsAbove = options.position == 1 || options.position == 3;
    const bool wantsBelow = options.position == 2 || options.position == 3;
    if (kinds.empty() || (!wantsAbove && !wantsBelow) || mList->datasHidden() || mList->breaksHidden() ||
        (wantsAbove && above <= 0) || (wantsBelow && below <= 0)) {
        beep();
        return false;
    }
    // The first break row made is shown once done or redone: the one above
    // when there is one.
    const qint32 shown = wantsAbove ? above : below;
    beginCommandGroup([this, shown] {
        evaluateRelationsOnAddDeleteBreaks();
        adjustTotals();
        adjustBreaks();
        announce(QVDocumentChange::of(QVDocumentChange::Totals));
        announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
        if (!mUndoManager->isUndoing())
            announce({QVDocumentChange::Reveal, {}, shown, shown, {}});
    });
    // Below first, so that the place above stays where it was.
    if (wantsBelow)
        for (std::size_t i = 0; i < kinds.size(); ++i)
            commitAddBreak(quint32(below) + quint32(i), kinds[i]);
    if (wantsAbove)
        for (std::size_t i = 0; i < kinds.size(); ++i)
            commitAddBreak(quint32(above) + quint32(i), kinds[i]);
    // The break rows come in with nothing selected; undo gives the
    // selection back.
    endCommandGroup("Intercaler", QVDocumentSelection());
    mInsertBreak = options;
    // Above or below is proposed again next time, in any document; around
    // is not.
    if (options.position == 1 || options.position == 2)
        QVUserDefaults::setIntValueForKey(int(options.position),
                                          QString::fromLatin1(kInsertBreakPositionKey));
    return true;
}
