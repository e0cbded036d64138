#pragma once
// A label design, as far as the list needs it: a name, an identifier, flags
// and working flags, held by the list and archived with it. The graphics of
// the design, its page format and its other settings belong to the label
// editor, which completes this class; until then, values put in
// `otherValues` are written with the design under their own keys.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QVLabel : public QVCoding
{
public:
    // Working flag of a design that came from the built-in store.
    static constexpr quint32 kBuiltInOrigin = 0x4000000;

    static constexpr QLatin1StringView kNameKey{"QVLabel_Name"};
    static constexpr QLatin1StringView kIDKey{"QVLabel_ID"};
    static constexpr QLatin1StringView kFlagsKey{"QVLabel_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVLabel_Working_Flags"};

    QVLabel() = default;
    // The design a new list makes current.
    static std::shared_ptr<QVLabel> defaultLabel();
    std::shared_ptr<QVLabel> mutableCopy() const { return std::make_shared<QVLabel>(*this); }
    // Names, case ignored, by the locale.
    int compareWithName(const QVLabel &other) const;

    QString labelName() const { return mName; }
    void setLabelName(const QString &name) { mName = name; }
    QString labelID() const { return mID; }
    void setLabelID(const QString &identifier) { mID = identifier; }
    quint32 labelFlags() const { return mFlags; }
    void setLabelFlags(quint32 flags) { mFlags = flags; }
    quint32 labelWorkingFlags() const { return mWorkingFlags; }
    void setLabelWorkingFlags(quint32 flags) { mWorkingFlags = flags; }

    // The design's other archived values, by key, written back as they are.
    const QVariantMap &otherValues() const { return mOtherValues; }
    void setOtherValues(const QVariantMap &values) { mOtherValues = values; }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVLabel"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mName;
    QString mID;
    quint32 mFlags = 0;
    quint32 mWorkingFlags = 0;
    QVariantMap mOtherValues;
};

using QVLabelPtr = std::shared_ptr<QVLabel>;
