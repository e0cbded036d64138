#pragma once
// What the property list reader and writer share.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace QVPropertyList::Support {

// The key of a keyed archive's object reference, {"CF$UID": n}.
inline const QString kUIDKey = QStringLiteral("CF$UID");

// Dates are stored as seconds from this moment.
inline const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

inline void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace QVPropertyList::Support
