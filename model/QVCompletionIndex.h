#pragma once
// The distinct texts of one column, kept in the order of the column's sort
// (QVColumnOrder: case ignored, accents after their letter), for
// the completion of typed text: a keystroke looks its prefix up in the
// sorted set instead of walking the column. Each text carries the number of
// cells that show it, so that an edit removes the old text and adds the new
// one without reading the column again.
//
// Texts are the cells' displayed texts (numbers and dates as their column
// formats them), never the stored values: completion works on what the user
// sees and types.

#include <QString>
#include <QStringList>

#include <map>
#include <set>

class QVCompletionIndex
{
public:
    QVCompletionIndex() = default;
    explicit QVCompletionIndex(const QStringList &texts);

    // One cell shows `text` more, or one less; empty texts are not kept.
    void add(const QString &text);
    void remove(const QString &text);
    // A cell's text changed from `before` to `after`.
    void replace(const QString &before, const QString &after);

    qsizetype count() const { return qsizetype(mTexts.size()); }
    bool contains(const QString &text) const { return mTexts.contains(keyOf(text)); }

    // The texts that begin with `prefix` without regard to case (accents
    // count), in order, at
    // most `limit` of them; every text for an empty prefix only with
    // `allowEmpty`.
    QStringList textsWithPrefix(const QString &prefix, qsizetype limit, bool allowEmpty = false) const;
    // The first text, in plain order, that begins with `prefix` exactly
    // (case counts): what typing completes in place; empty when none.
    QString completionOfPrefix(const QString &prefix) const;

private:
    // A text's key: its collation key (QVColumnOrder), a separator below
    // every character, then the text itself. Keys sort as the column's sort
    // does, texts it holds equal side by side, and a case-blind prefix
    // lookup compares plain strings.
    static QString keyOf(const QString &text);
    static QString textOfKey(const QString &key);

    std::map<QString, qint64> mTexts; // key -> number of cells showing the text
    // The same texts in plain order, where those that begin exactly with a
    // prefix stand together: completing in place is one lookup even when
    // many texts differ from the prefix only in case.
    std::set<QString> mExactTexts;
};
