#pragma once
// Property lists (XML or binary) to and from QVariant through libplist.
// Dictionaries are QVariantMap, arrays QVariantList, integers qint64 (or
// quint64 above the signed range), reals double, booleans bool, strings
// QString, data QByteArray, dates QDateTime (UTC).

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace QVPropertyList {
// Invalid QVariant for anything that is not a property list, with a message.
QVariant fromData(const QByteArray &data, QString *error = nullptr);
QVariant fromFile(const QString &path, QString *error = nullptr);
enum class Format { Binary, XML };
QByteArray toData(const QVariant &value, Format format = Format::Binary);
} // namespace QVPropertyList
