#pragma once
// The per-column change that the attribute and format commands share: each
// concerned column, by identifier, with the value it had and the value it
// gets. Forward gives every column its new value, backward its own former
// one. Not for the document's callers.
#include "model/QVList.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace QVListDocumentColumnValues {

template <typename T> struct Entry
{
    QString identifier;
    T before;
    T after;
};

// The change of the columns whose new value (`after`) differs from the
// present one (`get`, compared by `same`); an empty change when none does.
// `list` answers the document's list when the change is applied.
template <typename T, typename Get, typename Set, typename After, typename Same>
std::function<void(bool)> change(std::function<QVList &()> list, const QList<quint32> &columns, Get get,
                                 Set set, After after, Same same)
{
    std::vector<Entry<T>> entries;
    QVList &present = list();
    for (quint32 column : columns) {
        T before = get(present, column);
        std::optional<T> next = after(column, before);
        if (!next || same(before, *next))
            continue;
        entries.push_back({present.identifierOfColumnAtIndex(column), std::move(before), std::move(*next)});
    }
    if (entries.empty())
        return {};
    auto shared = std::make_shared<const std::vector<Entry<T>>>(std::move(entries));
    return [list = std::move(list), shared, set](bool forward) {
        QVList &target = list();
        for (const Entry<T> &entry : *shared)
            if (const quint32 at = target.indexOfColumnWithIdentifier(entry.identifier); at != kQVNotFound)
                set(target, forward ? entry.after : entry.before, at);
    };
}

} // namespace QVListDocumentColumnValues
