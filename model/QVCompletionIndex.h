#pragma once
// The distinct texts of one column, kept sorted without regard to case, for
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

class QVCompletionIndex
{
public:
    // Case-blind order, then exact order among texts that differ only in case.
    struct CaseBlindLess
    {
        bool operator()(const QString &a, const QString &b) const
        {
            const int blind = QString::compare(a, b, Qt::CaseInsensitive);
            return blind != 0 ? blind < 0 : a < b;
        }
    };

    QVCompletionIndex() = default;
    explicit QVCompletionIndex(const QStringList &texts);

    // One cell shows `text` more, or one less; empty texts are not kept.
    void add(const QString &text);
    void remove(const QString &text);
    // A cell's text changed from `before` to `after`.
    void replace(const QString &before, const QString &after);

    qsizetype count() const { return qsizetype(mTexts.size()); }
    bool contains(const QString &text) const { return mTexts.contains(text); }

    // The texts that begin with `prefix` without regard to case, in order, at
    // most `limit` of them; every text for an empty prefix only with
    // `allowEmpty`.
    QStringList textsWithPrefix(const QString &prefix, qsizetype limit, bool allowEmpty = false) const;
    // The first text, in order, that begins with `prefix` exactly (case
    // counts): what typing completes in place; empty when none.
    QString completionOfPrefix(const QString &prefix) const;

private:
    std::map<QString, qint64, CaseBlindLess> mTexts;
};
