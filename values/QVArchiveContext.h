#pragma once
// Values that one reading of a list archive shares with every object decoded
// inside it. The list's reader sets them in the unarchiver's context before
// it decodes its columns; the value arrays read them to repair their raw
// buffers.

#include <QLatin1StringView>
#include <QString>
#include <QVariantMap>

// bool: the archive was written in the other byte order.
inline constexpr QLatin1StringView kQVArchiveSwappingNeededKey{"gQVListSwappingNeeded"};
// int: the version of the list format that wrote the archive.
inline constexpr QLatin1StringView kQVArchiveListVersionKey{"gQVListVersion"};

// Arrays read outside a list archive (no version in the context) were written
// by the current format, so they need no repair of older versions.
inline constexpr int kQVArchiveCurrentListVersion = 2;

inline bool qvArchiveSwappingNeeded(const QVariantMap &context)
{
    return context.value(QString(kQVArchiveSwappingNeededKey)).toBool();
}

inline int qvArchiveListVersion(const QVariantMap &context)
{
    const auto it = context.constFind(QString(kQVArchiveListVersionKey));
    return it == context.constEnd() ? kQVArchiveCurrentListVersion : it->toInt();
}
