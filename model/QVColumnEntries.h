#pragma once
// What the patterns that hold one entry per column (sorts and searches)
// share: a name and the entries, in the order the task editor shows them,
// found by their column identifier.

#include "values/QVContaining.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

template <typename Derived, typename Entry> class QVColumnEntries
{
public:
    using EntryPtr = std::shared_ptr<Entry>;

    QVColumnEntries() = default;
    explicit QVColumnEntries(const QString &name) : mName(name) {}

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    const std::vector<EntryPtr> &columns() const { return mColumns; }
    void setColumns(std::vector<EntryPtr> columns) { mColumns = std::move(columns); }
    // Names by the locale, case ignored, as the user reads them: -1, 0 or 1.
    int compareWithName(const Derived &other) const
    {
        const int result = QString::localeAwareCompare(mName.toCaseFolded(), other.mName.toCaseFolded());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }

    // --- the column-collection family (plain indexes into the entries)
    quint32 numberOfColumns() const { return quint32(mColumns.size()); }
    EntryPtr columnAtIndex(quint32 index) const { return index < mColumns.size() ? mColumns[index] : nullptr; }
    EntryPtr columnWithIdentifier(const QString &identifier) const
    {
        return columnAtIndex(indexOfColumnWithIdentifier(identifier));
    }
    quint32 indexOfColumnWithIdentifier(const QString &identifier) const
    {
        for (quint32 i = 0; i < mColumns.size(); ++i)
            if (mColumns[i]->identifier() == identifier)
                return i;
        return kQVNotFound;
    }
    QString identifierOfColumnAtIndex(quint32 index) const
    {
        return index < mColumns.size() ? mColumns[index]->identifier() : QString();
    }
    QStringList identifiersOfColumns() const
    {
        QStringList result;
        for (const EntryPtr &entry : mColumns)
            result.append(entry->identifier());
        return result;
    }
    void addColumn(EntryPtr column)
    {
        if (column)
            mColumns.push_back(std::move(column));
    }
    // Appends a new entry (the pattern's addColumnWithIdentifier) per missing
    // identifier, then removes the entries of identifiers not given (last to
    // first).
    void expandWithIdentifiers(const QStringList &identifiers)
    {
        for (const QString &identifier : identifiers)
            if (indexOfColumnWithIdentifier(identifier) == kQVNotFound)
                static_cast<Derived *>(this)->addColumnWithIdentifier(identifier);
        for (qsizetype i = qsizetype(mColumns.size()) - 1; i >= 0; --i)
            if (!identifiers.contains(mColumns[size_t(i)]->identifier()))
                mColumns.erase(mColumns.begin() + i);
    }
    void moveColumnAtIndexToIndex(quint32 from, quint32 to)
    {
        if (from >= mColumns.size())
            return;
        EntryPtr column = mColumns[from];
        mColumns.erase(mColumns.begin() + from);
        mColumns.insert(mColumns.begin() + std::min<size_t>(to, mColumns.size()), std::move(column));
    }

protected:
    QString mName;
    std::vector<EntryPtr> mColumns;
};
