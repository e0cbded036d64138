#pragma once
// Helpers on dictionaries of values, most of them the values of a multiple
// selection keyed by row or column: removing the entries that hold a given
// value, and finding the one value that every entry shares.

#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace QVDictionaryAdditions {

// Answers a value's property to compare by (the selector of a comparison).
using ValueSelector = std::function<QVariant(const QVariant &)>;

// Remove every entry whose value equals the given one. Number formats, fonts
// and colours compare by their own type's equality (operator==, through
// QVariant); numbers compare by value, so 2 and 2.0 are the same; values of
// different types are never equal otherwise.
void qvRemoveObjectsWithNumberFormatterValue(QVariantMap &dictionary, const QVariant &formatter);
void qvRemoveObjectsWithFontValue(QVariantMap &dictionary, const QVariant &font);
void qvRemoveObjectsWithColorValue(QVariantMap &dictionary, const QVariant &color);
void qvRemoveObjectsWithNumberValue(QVariantMap &dictionary, const QVariant &number);
// Removes every entry whose value answers `selector` as `value` does.
void qvRemoveObjectsWithValueInValueSelector(QVariantMap &dictionary, const QVariant &value,
                                             const ValueSelector &selector);

// The first value (in key order) when every other value equals it; an
// invalid QVariant when one differs or the dictionary is empty.
QVariant qvUniqueValue(const QVariantMap &dictionary);
QVariant qvUniqueFont(const QVariantMap &dictionary);
QVariant qvUniqueColor(const QVariantMap &dictionary);
// The same, comparing the values' answers to `selector` as ordered values
// (equivalent, not necessarily identical).
QVariant qvUniqueValueForSelector(const QVariantMap &dictionary, const ValueSelector &selector);

} // namespace QVDictionaryAdditions
