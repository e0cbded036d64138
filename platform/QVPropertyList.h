#pragma once
// Property lists (XML or binary) to and from QVariant: read through
// libplist, written by the program's own writers in time linear in their
// size. Dictionaries are QVariantMap, arrays QVariantList, integers qint64
// (or quint64 above the signed range), reals double, booleans bool, strings
// QString, data QByteArray, dates QDateTime (UTC). A keyed-archive UID is
// the dictionary {"CF$UID": n}, as the XML form writes it. A float is
// written as a 4-byte real in the binary form, and read back as a double.
//
// Reading is safe on any input: anything that is not a property list, or
// nests deeper than maximumDepth, gives an invalid QVariant and a message.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace QVPropertyList {
// Containers nested deeper than this are refused, on reading and writing.
inline constexpr int maximumDepth = 512;

// Invalid QVariant for anything that is not a property list, with a message.
QVariant fromData(const QByteArray &data, QString *error = nullptr);
QVariant fromFile(const QString &path, QString *error = nullptr);

enum class Format
{
    Binary,
    XML
};
// Empty data (and a message) when the value holds something a property list
// cannot: a null value, a type other than those above, or too deep a nesting.
QByteArray toData(const QVariant &value, Format format = Format::Binary, QString *error = nullptr);
// Writes through a temporary file renamed over the old one.
bool toFile(const QVariant &value, const QString &path, Format format = Format::Binary,
            QString *error = nullptr);
} // namespace QVPropertyList
