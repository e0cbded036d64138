#pragma once
// A record-sheet design, as far as the list needs it: a name, an identifier, flags
// and working flags, held by the list and archived with it. The graphics of
// the design, its paper format and its other settings belong to the sheet
// editor, which completes this class; until then, values put in
// `otherValues` are written with the design under their own keys.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QVSheet : public QVCoding
{
public:
    // Working flag of a design that came from the built-in store.
    static constexpr quint32 kBuiltInOrigin = 0x4000000;

    static constexpr QLatin1StringView kNameKey{"QVSheet_Name"};
    static constexpr QLatin1StringView kIDKey{"QVSheet_ID"};
    static constexpr QLatin1StringView kFlagsKey{"QVSheet_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVSheet_Working_Flags"};

    QVSheet() = default;
    // The design a new list makes current.
    static std::shared_ptr<QVSheet> defaultSheet();
    std::shared_ptr<QVSheet> mutableCopy() const { return std::make_shared<QVSheet>(*this); }
    // Names, case ignored, by the locale.
    int compareWithName(const QVSheet &other) const;

    QString sheetName() const { return mName; }
    void setSheetName(const QString &name) { mName = name; }
    QString sheetID() const { return mID; }
    void setSheetID(const QString &identifier) { mID = identifier; }
    quint32 sheetFlags() const { return mFlags; }
    void setSheetFlags(quint32 flags) { mFlags = flags; }
    quint32 sheetWorkingFlags() const { return mWorkingFlags; }
    void setSheetWorkingFlags(quint32 flags) { mWorkingFlags = flags; }

    // The design's other archived values, by key, written back as they are.
    const QVariantMap &otherValues() const { return mOtherValues; }
    void setOtherValues(const QVariantMap &values) { mOtherValues = values; }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSheet"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mName;
    QString mID;
    quint32 mFlags = 0;
    quint32 mWorkingFlags = 0;
    QVariantMap mOtherValues;
};

using QVSheetPtr = std::shared_ptr<QVSheet>;
