/*
 * Gathers column titles and function names into one table and answers a typed prefix from it. The
 * setters only store their items and mark the table stale; the next lookup of a non-empty word
 * rebuilds it, so several changes in a row cost one rebuild. The table is ordered by folded text
 * for the binary search, while each entry keeps its rank in locale order, by which the matches are
 * sorted before they are returned.
 */
#include "formula/views/QVRelationCompletion.h"

#include "values/QVTextFolding.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

const QCollator &titleCollator()
{
    // Built once, on the first comparison; a default locale set later does not reach it.
    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int QVRelationTextCompletionItem::compareWithTitle(const QVRelationTextCompletionItem &other) const
{
    const int order = titleCollator().compare(mTitle, other.mTitle);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void QVRelationCompletionIndex::setColumns(const std::vector<QVRelationTextForms::Column> &columns,
                                           const QString &editedIdentifier)
{
    mColumns.clear();
    mColumns.reserve(columns.size());
    for (const QVRelationTextForms::Column &column : columns)
        if (column.identifier != editedIdentifier)
            mColumns.emplace_back(QVRelationTextCompletionItem::ColumnType,
                                  QVStringAdditions::qvFlattenedColumnName(column.title), column.identifier);
    mDirty = true;
}

void QVRelationCompletionIndex::setFunctionNames(const QStringList &names)
{
    mFunctions.clear();
    mFunctions.reserve(names.size());
    for (const QString &name : names)
        mFunctions.emplace_back(QVRelationTextCompletionItem::FunctionType, name);
    mDirty = true;
}

void QVRelationCompletionIndex::rebuild() const
{
    mEntries.clear();
    mEntries.reserve(mColumns.size() + mFunctions.size());
    for (const auto *items : {&mColumns, &mFunctions})
        for (const QVRelationTextCompletionItem &item : *items)
            mEntries.push_back(Entry{QVStringAdditions::uppr_str_diac(item.title()), 0, item});
    // Columns come before functions of the same title, as they are added first.
    std::vector<std::size_t> order(mEntries.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted, not entries: for the titles b, a the order is 1, 0, which gives entry 0
    // the rank 1 and entry 1 the rank 0.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return mEntries[a].item.compareWithTitle(mEntries[b].item) < 0;
    });
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        mEntries[order[rank]].rank = int(rank);
    // The binary search compares folded texts in the same plain string order; under the locale's
    // order its range could be wrong.
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const Entry &a, const Entry &b) { return a.folded < b.folded; });
    mDirty = false;
}

QList<QVRelationTextCompletionItem> QVRelationCompletionIndex::candidates(const QString &word) const
{
    QList<QVRelationTextCompletionItem> result;
    if (word.isEmpty())
        return result;
    if (mDirty)
        rebuild();
    const QString folded = QVStringAdditions::uppr_str_diac(word);
    auto first = std::lower_bound(mEntries.begin(), mEntries.end(), folded,
                                  [](const Entry &entry, const QString &key) { return entry.folded < key; });
    std::vector<const Entry *> found;
    // Entries that share a prefix are adjacent, so the walk stops at the first one without it.
    for (auto it = first; it != mEntries.end() && it->folded.startsWith(folded); ++it)
        found.push_back(&*it);
    std::sort(found.begin(), found.end(), [](const Entry *a, const Entry *b) { return a->rank < b->rank; });
    result.reserve(qsizetype(found.size()));
    for (const Entry *entry : found)
        result.append(entry->item);
    return result;
}
