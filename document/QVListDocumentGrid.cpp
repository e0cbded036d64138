// The grid of the Edit commands: document columns by displayed rows and the
// total row, the text each cell shows, and writing many cells as one step.
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/QVFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

// A written row whose place in its column's index moved further than this
// many times the column's rows in all makes the rest of the writes skip the
// placing: the index is then sorted once at the end, which a large paste of
// new values needs and a replace that keeps the order does not.
constexpr qint64 kShiftBudgetPerRow = 4;

// A break or total value as text: texts as they are, numbers by their plain
// decimal text, anything else by the column's formatter.
QString textOfShownValue(const QVariant &value, const QVColumnPattern *pattern, quint32 columnType)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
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

struct CellBatch
{
    std::vector<CellWrite> writes;
    QStringList columns;
    bool forward = true; // undoing runs the writes backwards, so that a cell written twice comes back
    bool dirty = true;   // the list's changed flag that applying sets
    const char *actionKey = "";
};

void writeColumnRun(std::vector<CellWrite> &writes, size_t first, size_t end, bool forward)
{
    QVColumn &column = *writes[first].column;
    const qint64 budget = kShiftBudgetPerRow * qint64(std::max<quint32>(column.nombre(), 1));
    qint64 shifted = 0;
    bool placing = true;
    for (size_t k = 0; k < end - first; ++k) {
        CellWrite &write = writes[forward ? first + k : end - 1 - k];
        QVariant old = column.objectValueAtLocation(write.row);
        const qint32 before = placing ? column.locationOfRowInIndex(write.row) : 0;
        column.setObjectValueAtLocation(write.value, write.row);
        write.value = std::move(old);
        if (!placing)
            continue;
        shifted += std::abs(qint64(column.locationOfRowInIndex(write.row)) - before);
        if (shifted > budget) {
            column.beginAppendingRows();
            placing = false;
        }
    }
    if (!placing)
        column.endAppendingRows();
}

void applyCellBatch(QVListDocument &document, const std::shared_ptr<CellBatch> &batch)
{
    // The writes come grouped by column (see commitCellWrites): each run of
    // one column is written with its own budget of index moves.
    std::vector<CellWrite> &writes = batch->writes;
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t first = 0; first < writes.size();) {
        size_t end = first + 1;
        while (end < writes.size() && writes[end].column == writes[first].column)
            ++end;
        runs.emplace_back(first, end);
        first = end;
    }
    if (!batch->forward)
        std::reverse(runs.begin(), runs.end());
    for (const auto &[first, end] : runs)
        writeColumnRun(writes, first, end, batch->forward);
    batch->forward = !batch->forward;

    QVList &list = document.editableList();
    const bool present = list.isListDirty();
    list.setListDirty(batch->dirty);
    batch->dirty = present;

    QVUndoManager &undo = document.undoManager();
    undo.registerUndo([&document, batch] { applyCellBatch(document, batch); }, &document);
    undo.setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(batch->actionKey)));
    document.announce(QVDocumentChange::cells(batch->columns));
    document.announce(QVDocumentChange::of(QVDocumentChange::Dirty));
}

} // namespace

void commitCellWrites(QVListDocument &document, std::vector<CellWrite> writes, const char *actionKey)
{
    if (writes.empty())
        return;
    auto batch = std::make_shared<CellBatch>();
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
    for (const QVColumn *column : order)
        batch->columns.append(column->identifier());
    batch->writes = std::move(writes);
    batch->actionKey = actionKey;
    applyCellBatch(document, batch);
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
