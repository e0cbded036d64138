#include "model/QVCompletionIndex.h"

#include "model/QVColumnOrder.h"
#include "values/QVTextCollation.h"

#include <algorithm>

QVCompletionIndex::QVCompletionIndex() : mCollation(&QVTextCollation::running()) {}

QVCompletionIndex::QVCompletionIndex(const QStringList &texts) : QVCompletionIndex()
{
    for (const QString &text : texts)
        add(text);
}

bool QVCompletionIndex::Key::operator<(const Key &other) const
{
    if (weights != other.weights)
        return weights < other.weights;
    if (folded != other.folded)
        return folded < other.folded;
    return text < other.text;
}

QVCompletionIndex::Key QVCompletionIndex::keyOf(const QString &text) const
{
    Key key;
    mCollation->appendKey(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()),
                          key.weights);
    key.folded = QVColumnOrder::collationKey(text);
    key.text = text;
    return key;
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
    // The texts whose letters begin with the prefix's stand together, from
    // the prefix's letters on: every text that begins with the prefix is
    // among them, and of those, the ones whose letters differ from it in
    // accents (or whose letter after it is an accent of its last one) do
    // not begin with it.
    Key from = keyOf(prefix);
    from.weights.erase(std::find(from.weights.begin(), from.weights.end(), QVTextCollation::kLevelSeparator),
                       from.weights.end());
    from.folded.clear();
    from.text.clear();
    const std::vector<std::uint32_t> &letters = from.weights;
    for (auto it = mTexts.lower_bound(from); it != mTexts.end() && texts.size() < limit; ++it) {
        const std::vector<std::uint32_t> &weights = it->first.weights;
        if (weights.size() < letters.size() || !std::equal(letters.begin(), letters.end(), weights.begin()))
            break;
        const QString &text = it->first.text;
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
