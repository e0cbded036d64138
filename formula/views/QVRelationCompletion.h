#pragma once
// The completion candidates of the formula text view: column titles and
// function names whose folded form (upper case, no accents) begins with the
// folded word, columns and functions mixed in title order.
//
// The index keeps the folded titles and names sorted, so that a lookup is a
// range search whatever the number of columns; it is rebuilt when the
// columns or the catalogue change.

#include "formula/views/QVRelationTextForms.h"

#include <QString>
#include <QStringList>

#include <vector>

class QVRelationTextCompletionItem
{
public:
    enum Type : quint32
    {
        ColumnType = 1,
        FunctionType = 2
    };

    QVRelationTextCompletionItem() = default;
    QVRelationTextCompletionItem(quint32 type, const QString &title, const QString &reference = QString())
        : mType(type), mTitle(title), mReference(reference)
    {
    }

    quint32 type() const { return mType; }
    void setType(quint32 type) { mType = type; }
    // A column's flattened title, or a function's name.
    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }
    // A column's identifier; none for a function.
    QString reference() const { return mReference; }
    void setReference(const QString &reference) { mReference = reference; }

    // The titles compared as the interface sorts names: by the locale,
    // without regard to case.
    int compareWithTitle(const QVRelationTextCompletionItem &other) const;

    bool operator==(const QVRelationTextCompletionItem &) const = default;

private:
    quint32 mType = 0;
    QString mTitle;
    QString mReference;
};

class QVRelationCompletionIndex
{
public:
    // The list's columns in its order; the edited one is left out.
    void setColumns(const std::vector<QVRelationTextForms::Column> &columns, const QString &editedIdentifier);
    void setFunctionNames(const QStringList &names);

    // The candidates of a word, in title order; none for an empty word.
    QList<QVRelationTextCompletionItem> candidates(const QString &word) const;

    qsizetype size() const { return qsizetype(mEntries.size()); }

private:
    struct Entry
    {
        QString folded;
        int rank = 0; // place in title order
        QVRelationTextCompletionItem item;
    };
    void rebuild() const;

    std::vector<QVRelationTextCompletionItem> mColumns;
    std::vector<QVRelationTextCompletionItem> mFunctions;
    mutable std::vector<Entry> mEntries;
    mutable bool mDirty = true;
};
