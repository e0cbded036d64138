// The grid of the Edit commands: document columns by displayed rows and the
// total row, the text each cell shows, and writing many cells as one step.
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"

#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "values/QVFormatter.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>

namespace {

// A break or total value as text: texts as they are, numbers by their plain
// decimal text, anything else by the column's formatter.
QString textOfShownValue(const QVariant &value, const QVColumnPattern *pattern, quint32 columnType)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // A count is a number of rows in every column.
    if (pattern && pattern->totalType() == QVColumnPattern::TotalCount)
        return QVColumnFormatters::countFormatter()->stringForObjectValue(value);
    if (pattern && pattern->formatter() &&
        (columnType != QVColumn::Text || value.typeId() != QMetaType::Double))
        return pattern->formatter()->stringForObjectValue(value);
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'g', 15) : value.toString();
}

} // namespace

quint32 QVListDocument::numberOfGridColumns() const
{
    return mList->numberOfVisibleColumns();
}

quint32 QVListDocument::numberOfGridRows() const
{
    const quint32 displayed = mList->currentRows().numberOfItems();
    return displayed == 0 ? 0 : displayed + (hasRowTotal() ? 1 : 0);
}

QString QVListDocument::gridCellText(quint32 column, quint32 row) const
{
    const quint32 displayed = mList->currentRows().numberOfItems();
    if (row < displayed && mList->currentRows().intAtLocation(row) >= 0)
        return mList->stringForRowColumn(row, column);
    const QVIdentifierPtr identifier = mList->identifierForVisibleColumnAtIndex(column);
    if (!identifier)
        return QString();
    const QVColumnPatternPtr pattern = mList->columnPatternAtIndex(column);
    const quint32 type = mList->typeOfColumnAtIndex(column);
    if (row >= displayed)
        return row == displayed && hasRowTotal()
                   ? textOfShownValue(mList->totalForIdentifier(*identifier), pattern.get(), type)
                   : QString();
    return textOfShownValue(mList->objectValueForIdentifierRow(*identifier, row), pattern.get(), type);
}

namespace QVListDocumentEdit {

namespace {

// The writes of one run of a column's cell writes.
ColumnWrites columnWritesOfRun(std::vector<CellWrite> &writes, size_t first, size_t end)
{
    std::vector<quint32> rows;
    std::vector<QVariant> values;
    rows.reserve(end - first);
    values.reserve(end - first);
    for (size_t k = first; k < end; ++k) {
        rows.push_back(writes[k].row);
        values.push_back(std::move(writes[k].value));
    }
    return columnWritesOfCells(writes[first].column, rows, std::move(values));
}

// Cells written as one step: applying it writes each column's values and
// keeps what they replaced, so that applying it again undoes it.
struct CellBatch
{
    std::vector<ColumnWrites> columns;
    QStringList identifiers;
    bool dirty = true; // the list's changed flag that applying sets
    const char *actionKey = "";
};

void applyCellBatch(QVListDocument &document, const std::shared_ptr<CellBatch> &batch)
{
    applyColumnWrites(batch->columns);
    // A column written whole keeps its other cells and index whole, which
    // is all applying again needs: its list of written rows (a million of
    // them for a whole column pasted) would be kept for nothing.
    for (ColumnWrites &writes : batch->columns)
        if (writes.whole)
            std::vector<quint32>().swap(writes.rows);

    QVList &list = document.editableList();
    const bool present = list.isListDirty();
    list.setListDirty(batch->dirty);
    batch->dirty = present;

    QVUndoManager &undo = document.undoManager();
    undo.registerUndo([&document, batch] { applyCellBatch(document, batch); }, &document);
    undo.setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(batch->actionKey)));
    document.announce(QVDocumentChange::cells(batch->identifiers));
    document.announce(QVDocumentChange::of(QVDocumentChange::Dirty));
}

} // namespace

std::vector<size_t> placesByRow(const std::vector<quint32> &rows, quint32 count)
{
    std::vector<size_t> places;
    if (rowsAreByRow(rows, count)) {
        places.resize(rows.size());
        std::iota(places.begin(), places.end(), size_t(0));
        return places;
    }
    if (rows.size() * 16 < count) {
        places.reserve(rows.size());
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k] < count)
                places.push_back(k);
        std::stable_sort(places.begin(), places.end(), [&](size_t a, size_t b) { return rows[a] < rows[b]; });
        // Of a row found again, the last place.
        std::vector<size_t> kept;
        kept.reserve(places.size());
        for (const size_t k : places) {
            if (!kept.empty() && rows[kept.back()] == rows[k])
                kept.back() = k;
            else
                kept.push_back(k);
        }
        return kept;
    }
    std::vector<qint64> last(count, -1);
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k] < count)
            last[rows[k]] = qint64(k);
    places.reserve(rows.size());
    for (quint32 row = 0; row < count; ++row)
        if (last[row] >= 0)
            places.push_back(size_t(last[row]));
    return places;
}

bool rowsAreByRow(const std::vector<quint32> &rows, quint32 count)
{
    return std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<quint32>()) == rows.end() &&
           (rows.empty() || rows.back() < count);
}

std::vector<quint32> rowsByRow(std::vector<quint32> rows, quint32 count)
{
    if (rowsAreByRow(rows, count))
        return rows;
    std::vector<quint32> ordered;
    for (const size_t k : placesByRow(rows, count))
        ordered.push_back(rows[k]);
    return ordered;
}

ColumnWrites columnWritesOfCells(const QVColumnPtr &column, const std::vector<quint32> &rows,
                                 std::vector<QVariant> values)
{
    ColumnWrites out;
    out.column = column;
    const std::vector<size_t> places = placesByRow(rows, column->nombre());
    std::vector<QVariant> ordered;
    ordered.reserve(places.size());
    out.rows.reserve(places.size());
    for (const size_t k : places) {
        out.rows.push_back(rows[k]);
        ordered.push_back(std::move(values[k]));
    }
    out.values = column->contentsOfValues(ordered);
    return out;
}

ColumnWrites columnWritesOfValue(const QVColumnPtr &column, const std::vector<quint32> &rows,
                                 const QVariant &value)
{
    ColumnWrites out;
    out.column = column;
    out.rows = rowsByRow(rows, column->nombre());
    out.values = column->contentsOfValue(value, quint32(out.rows.size()));
    return out;
}

std::vector<ColumnWrites> columnWritesOf(std::vector<CellWrite> writes)
{
    // Grouped by column, in the order of each column's first write, each
    // column's writes in their own order: a stable bucket sort, the group of
    // each write found once.
    std::vector<QVColumn *> order;
    std::vector<quint32> group(writes.size());
    std::vector<size_t> sizes;
    for (size_t i = 0; i < writes.size(); ++i) {
        QVColumn *column = writes[i].column.get();
        if (i == 0 || column != writes[i - 1].column.get()) {
            const auto found = std::find(order.begin(), order.end(), column);
            group[i] = quint32(found - order.begin());
            if (found == order.end()) {
                order.push_back(column);
                sizes.push_back(0);
            }
        } else {
            group[i] = group[i - 1];
        }
        ++sizes[group[i]];
    }
    if (order.size() > 1) {
        std::vector<size_t> next(order.size(), 0);
        for (size_t g = 1; g < order.size(); ++g)
            next[g] = next[g - 1] + sizes[g - 1];
        std::vector<CellWrite> grouped(writes.size());
        for (size_t i = 0; i < writes.size(); ++i)
            grouped[next[group[i]]++] = std::move(writes[i]);
        writes = std::move(grouped);
    }
    std::vector<ColumnWrites> columns;
    for (size_t first = 0; first < writes.size();) {
        size_t end = first + 1;
        while (end < writes.size() && writes[end].column == writes[first].column)
            ++end;
        if (writes[first].column)
            columns.push_back(columnWritesOfRun(writes, first, end));
        first = end;
    }
    return columns;
}

bool prepareColumnWrites(std::vector<ColumnWrites> &columns, QVProgress *progress)
{
    std::vector<ColumnWrites *> waiting;
    for (ColumnWrites &writes : columns)
        if (!writes.prepared && !writes.column->writesOneByOne(writes.rows.size()))
            waiting.push_back(&writes);
    // The columns side by side, each told to the progress once made.
    std::atomic<bool> cancelled = false;
    QVParallel::forEach(int(waiting.size()), [&](int k) {
        if (cancelled || QVProgress::isCancelled(progress)) {
            cancelled = true;
            return;
        }
        ColumnWrites &writes = *waiting[size_t(k)];
        writes.prepared = writes.column->cellsWithValuesAtLocations(writes.rows, *writes.values);
        if (progress)
            progress->advance(writes.column->nombre());
    });
    return !cancelled && !QVProgress::isCancelled(progress);
}

bool finishProgress(QVProgress *progress)
{
    if (progress && progress->completed() < progress->total())
        progress->advance(progress->total() - progress->completed());
    return !QVProgress::isCancelled(progress);
}

void applyColumnWrites(std::vector<ColumnWrites> &columns)
{
    prepareColumnWrites(columns);
    for (ColumnWrites &writes : columns) {
        QVColumn &column = *writes.column;
        if (writes.whole) {
            column.exchangeCells(*writes.prepared);
            continue;
        }
        // A good part of the column written: its former cells and index are
        // kept whole (at most four times what the written cells alone would
        // keep), so that the cells they held need no copy and undoing and
        // redoing only exchange them again.
        if (writes.prepared && writes.rows.size() * 4 >= column.nombre() &&
            column.exchangeCells(*writes.prepared)) {
            writes.whole = true;
            writes.values.reset();
            continue;
        }
        column.exchangeValuesAtLocations(writes.rows, writes.values,
                                         writes.prepared ? &*writes.prepared : nullptr);
        writes.prepared.reset();
    }
}

void commitColumnWrites(QVListDocument &document, std::vector<ColumnWrites> columns, const char *actionKey)
{
    if (columns.empty())
        return;
    auto batch = std::make_shared<CellBatch>();
    for (const ColumnWrites &writes : columns)
        batch->identifiers.append(writes.column->identifier());
    batch->columns = std::move(columns);
    batch->actionKey = actionKey;
    applyCellBatch(document, batch);
}

void commitCellWrites(QVListDocument &document, std::vector<CellWrite> writes, const char *actionKey)
{
    commitColumnWrites(document, columnWritesOf(std::move(writes)), actionKey);
}

std::function<void()> refreshAfterWrites(QVListDocument &document)
{
    return [&document] {
        document.evaluateRelations();
        document.adjustTotals();
        document.adjustBreaks();
        document.announce(QVDocumentChange::cells({}));
        document.announce(QVDocumentChange::of(QVDocumentChange::Totals));
        document.announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
    };
}

std::vector<QRect> selectionRects(const QVListDocument &document)
{
    const QVDocumentSelection &selection = document.selection();
    std::vector<QRect> rects(selection.cells.begin(), selection.cells.end());
    const qint32 rows = qint32(document.numberOfGridRows());
    if (rows > 0)
        for (const int column : selection.columns)
            rects.emplace_back(column, 0, 1, rows);
    std::erase_if(rects, [](const QRect &rect) { return rect.width() <= 0 || rect.height() <= 0; });
    return rects;
}

qint32 firstSelectedInRow(const std::vector<QRect> &rects, qint32 row, qint32 from, qint32 columns)
{
    qint32 best = -1;
    for (const QRect &rect : rects)
        if (row >= rect.top() && row <= rect.bottom() && rect.right() >= from) {
            const qint32 candidate = std::max(rect.left(), from);
            if (candidate < columns && (best < 0 || candidate < best))
                best = candidate;
        }
    return best;
}

} // namespace QVListDocumentEdit
