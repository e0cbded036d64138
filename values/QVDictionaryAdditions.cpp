/*
 * Filters and compares the values of a QVariantMap; keys play no part in any test. Two templates
 * do the walking: removeIf erases matches in place, and uniqueValue checks the entries against the
 * first one. The exported functions differ in the comparison they hand over, which is same()
 * except in qvUniqueValueForSelector.
 */
#include "values/QVDictionaryAdditions.h"

namespace QVDictionaryAdditions {

namespace {

template <typename Matches> void removeIf(QVariantMap &dictionary, Matches matches)
{
    // erase() invalidates the iterator it is given and returns the next one, so the loop steps
    // forward itself only when it keeps an entry.
    for (auto it = dictionary.begin(); it != dictionary.end();) {
        if (matches(it.value()))
            it = dictionary.erase(it);
        else
            ++it;
    }
}

template <typename Same> QVariant uniqueValue(const QVariantMap &dictionary, Same same)
{
    // Leaves before begin() is dereferenced. With a single entry the loop below makes no
    // comparison and that entry is the answer.
    if (dictionary.isEmpty())
        return {};
    auto it = dictionary.cbegin();
    const QVariant first = it.value();
    for (++it; it != dictionary.cend(); ++it) {
        if (!same(first, it.value()))
            return {};
    }
    return first;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    // Booleans count as numbers, so true matches 1.
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Numbers by value whatever their stored type; anything else by the
// equality of its type. QVariant alone would also take the text "2" for the
// number 2.
bool same(const QVariant &a, const QVariant &b)
{
    // This has to come before the type test: an int 2 and a double 2.0 differ in type and would
    // fail there. A NaN is unordered, so it matches nothing, not even another NaN.
    if (isNumber(a) && isNumber(b))
        return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

void qvRemoveObjectsWithNumberFormatterValue(QVariantMap &dictionary, const QVariant &formatter)
{
    removeIf(dictionary, [&](const QVariant &value) { return same(value, formatter); });
}

void qvRemoveObjectsWithFontValue(QVariantMap &dictionary, const QVariant &font)
{
    removeIf(dictionary, [&](const QVariant &value) { return same(value, font); });
}

void qvRemoveObjectsWithColorValue(QVariantMap &dictionary, const QVariant &color)
{
    removeIf(dictionary, [&](const QVariant &value) { return same(value, color); });
}

void qvRemoveObjectsWithNumberValue(QVariantMap &dictionary, const QVariant &number)
{
    removeIf(dictionary, [&](const QVariant &value) { return same(value, number); });
}

void qvRemoveObjectsWithValueInValueSelector(QVariantMap &dictionary, const QVariant &value,
                                             const ValueSelector &selector)
{
    // The wanted answer is taken once, before any entry is erased.
    const QVariant wanted = selector(value);
    removeIf(dictionary, [&](const QVariant &entry) { return same(selector(entry), wanted); });
}

QVariant qvUniqueValue(const QVariantMap &dictionary)
{
    return uniqueValue(dictionary, same);
}

QVariant qvUniqueFont(const QVariantMap &dictionary)
{
    return uniqueValue(dictionary, same);
}

QVariant qvUniqueColor(const QVariantMap &dictionary)
{
    return uniqueValue(dictionary, same);
}

QVariant qvUniqueValueForSelector(const QVariantMap &dictionary, const ValueSelector &selector)
{
    return uniqueValue(dictionary, [&](const QVariant &a, const QVariant &b) {
        // Bypasses same(), so no type check comes first. Answers of a type without an ordering
        // compare as unordered and count as different. The result is the first entry itself, not
        // its answer.
        return QVariant::compare(selector(a), selector(b)) == QPartialOrdering::Equivalent;
    });
}

} // namespace QVDictionaryAdditions
