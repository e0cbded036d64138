#include "model/QVCompletionIndex.h"

QVCompletionIndex::QVCompletionIndex(const QStringList &texts)
{
    for (const QString &text : texts)
        add(text);
}

void QVCompletionIndex::add(const QString &text)
{
    if (!text.isEmpty())
        ++mTexts[text];
}

void QVCompletionIndex::remove(const QString &text)
{
    const auto found = mTexts.find(text);
    if (found != mTexts.end() && --found->second <= 0)
        mTexts.erase(found);
}

void QVCompletionIndex::replace(const QString &before, const QString &after)
{
    if (before == after)
        return;
    remove(before);
    add(after);
}

QStringList QVCompletionIndex::textsWithPrefix(const QString &prefix, qsizetype limit, bool allowEmpty) const
{
    QStringList texts;
    if (prefix.isEmpty() && !allowEmpty)
        return texts;
    // Every text that begins with the prefix, whatever its case, sorts at or
    // after the prefix itself, and they all stand together.
    for (auto it = mTexts.lower_bound(prefix); it != mTexts.end() && texts.size() < limit; ++it) {
        if (!it->first.startsWith(prefix, Qt::CaseInsensitive))
            break;
        texts.append(it->first);
    }
    return texts;
}

QString QVCompletionIndex::completionOfPrefix(const QString &prefix) const
{
    if (prefix.isEmpty())
        return QString();
    for (auto it = mTexts.lower_bound(prefix); it != mTexts.end(); ++it) {
        if (!it->first.startsWith(prefix, Qt::CaseInsensitive))
            break;
        if (it->first.startsWith(prefix))
            return it->first;
    }
    return QString();
}
