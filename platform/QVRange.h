#pragma once
// A run of positions (rows, index entries or characters): where it starts
// and how many it holds. Held in a QVariant where a list of ranges is kept
// among other values.

#include <QMetaType>
#include <QtGlobal>

#include <algorithm>
#include <limits>

struct QVRange
{
    quint32 location = 0;
    quint32 length = 0;
    bool operator==(const QVRange &) const = default;
};
Q_DECLARE_METATYPE(QVRange)

// Orders ranges by their start: the start of `range` minus that of
// `other`, negative, zero or positive (not only -1, 0 and 1); ranges that
// start together are equal whatever their lengths. A difference beyond 32
// bits is held at the nearest end, so that starts far apart keep their order.
inline qint32 compareRange(const QVRange &range, const QVRange &other)
{
    const qint64 difference = qint64(range.location) - qint64(other.location);
    return qint32(std::clamp<qint64>(difference, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}
