#pragma once
// Bookkeeping shared by the patterns that hold one entry per column (sorts
// and searches): entries are found by their column identifier.

#include "values/QVContaining.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace QVColumnEntries {

template <typename Ptr> quint32 indexOfIdentifier(const std::vector<Ptr> &entries, const QString &identifier)
{
    for (quint32 i = 0; i < entries.size(); ++i)
        if (entries[i]->identifier() == identifier)
            return i;
    return kQVNotFound;
}

template <typename Ptr> QStringList identifiers(const std::vector<Ptr> &entries)
{
    QStringList result;
    for (const Ptr &entry : entries)
        result.append(entry->identifier());
    return result;
}

// Names are ordered without regard to case, as the user reads them.
inline int compareNames(const QString &a, const QString &b)
{
    const int result = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace QVColumnEntries
