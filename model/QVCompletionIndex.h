#pragma once
// The distinct texts of one column, kept in the order of the column's sort
// (the running language's collation, then the folded order: QVColumnOrder),
// for the completion of typed text: a keystroke looks its prefix up in the
// sorted set instead of walking the column. Each text carries the number of
// cells that show it, so that an edit removes the old text and adds the new
// one without reading the column again.
//
// Texts are the cells' displayed texts (numbers and dates as their column
// formats them), never the stored values: completion works on what the user
// sees and types.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class QVTextCollation;

class QVCompletionIndex
{
public:
    // In the running language's collation, kept for the index's life.
    QVCompletionIndex();
    explicit QVCompletionIndex(const QStringList &texts);

    // One cell shows `text` more, or one less; empty texts are not kept.
    void add(const QString &text);
    void remove(const QString &text);
    // A cell's text changed from `before` to `after`.
    void replace(const QString &before, const QString &after);

    qsizetype count() const { return qsizetype(mTexts.size()); }
    bool contains(const QString &text) const { return mTexts.contains(keyOf(text)); }

    // The texts that begin with `prefix` without regard to case (accents
    // count), in order, at most `limit` of them; every text for an empty
    // prefix only with `allowEmpty`.
    QStringList textsWithPrefix(const QString &prefix, qsizetype limit, bool allowEmpty = false) const;
    // The first text, in plain order, that begins with `prefix` exactly
    // (case counts): what typing completes in place; empty when none.
    QString completionOfPrefix(const QString &prefix) const;

private:
    // A text's place: its key in the collation, then its folded key
    // (QVColumnOrder), which orders the texts the collation weighs alike,
    // then the text itself, which tells apart those that differ in case.
    struct Key
    {
        std::vector<std::uint32_t> weights;
        QString folded;
        QString text;
        bool operator<(const Key &other) const;
    };
    Key keyOf(const QString &text) const;

    const QVTextCollation *mCollation;
    std::map<Key, qint64> mTexts; // key -> number of cells showing the text
    // The same texts in plain order, where those that begin exactly with a
    // prefix stand together: completing in place is one lookup even when
    // many texts differ from the prefix only in case.
    std::set<QString> mExactTexts;
};
