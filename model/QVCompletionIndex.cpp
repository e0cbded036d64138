#include "model/QVCompletionIndex.h"

#include "model/QVColumnOrder.h"

QVCompletionIndex::QVCompletionIndex(const QStringList &texts)
{
    for (const QString &text : texts)
        add(text);
}

QString QVCompletionIndex::keyOf(const QString &text)
{
    return QVColumnOrder::collationKey(text) + QChar(0) + text;
}

QString QVCompletionIndex::textOfKey(const QString &key)
{
    return key.mid(key.indexOf(QChar(0)) + 1);
}

void QVCompletionIndex::add(const QString &text)
{
    if (!text.isEmpty() && ++mTexts[keyOf(text)] == 1)
        mExactTexts.insert(text);
}

void QVCompletionIndex::remove(const QString &text)
{
    const auto found = mTexts.find(keyOf(text));
    if (found != mTexts.end() && --found->second <= 0) {
        mTexts.erase(found);
        mExactTexts.erase(text);
    }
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
    // Every key that begins with the prefix's key sorts at or after it, and
    // they all stand together; of those, the texts whose letter after the
    // prefix's is an accent of its last one do not begin with it.
    const QString folded = QVColumnOrder::collationKey(prefix);
    for (auto it = mTexts.lower_bound(folded); it != mTexts.end() && texts.size() < limit; ++it) {
        if (!it->first.startsWith(folded))
            break;
        const QString text = textOfKey(it->first);
        if (QVColumnOrder::beginsWith(text, prefix))
            texts.append(text);
    }
    return texts;
}

QString QVCompletionIndex::completionOfPrefix(const QString &prefix) const
{
    if (prefix.isEmpty())
        return QString();
    const auto found = mExactTexts.lower_bound(prefix);
    return found != mExactTexts.end() && found->startsWith(prefix) ? *found : QString();
}
