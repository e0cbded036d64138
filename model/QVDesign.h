#pragma once
// What the list needs of a label or record-sheet design: a name, an
// identifier, flags and working flags, held by the list and archived with
// it under the design class's own keys. The graphics of a design, its page
// format and its other settings belong to its editor, which completes the
// class; until then, values put in `otherValues` are written with the design
// under their own keys.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariantMap>

class QVDesign : public QVCoding
{
public:
    // Working flag of a design that came from a built-in store.
    static constexpr quint32 kBuiltInOrigin = 0x4000000;

    // The keys a design class archives its fields under.
    struct Keys
    {
        QLatin1StringView name;
        QLatin1StringView identifier;
        QLatin1StringView flags;
        QLatin1StringView workingFlags;
    };

    QString designName() const { return mName; }
    void setDesignName(const QString &name) { mName = name; }
    QString designID() const { return mID; }
    void setDesignID(const QString &identifier) { mID = identifier; }
    quint32 designFlags() const { return mFlags; }
    void setDesignFlags(quint32 flags) { mFlags = flags; }
    quint32 designWorkingFlags() const { return mWorkingFlags; }
    void setDesignWorkingFlags(quint32 flags) { mWorkingFlags = flags; }
    // Names by the locale, case ignored: -1, 0 or 1.
    int compareWithName(const QVDesign &other) const;

    // The design's other archived values, by key, written back as they are.
    const QVariantMap &otherValues() const { return mOtherValues; }
    void setOtherValues(const QVariantMap &values) { mOtherValues = values; }

protected:
    void encodeDesignWithCoder(QVKeyedArchiver &coder, const Keys &keys) const;
    void initDesignWithCoder(QVKeyedUnarchiver &coder, const Keys &keys);

private:
    QString mName;
    QString mID;
    quint32 mFlags = 0;
    quint32 mWorkingFlags = 0;
    QVariantMap mOtherValues;
};
