#pragma once
// A label design, as far as the list needs it (see QVDesign).

#include "model/QVDesign.h"

#include <memory>

class QVLabel : public QVDesign
{
public:
    static constexpr QLatin1StringView kNameKey{"QVLabel_Name"};
    static constexpr QLatin1StringView kIDKey{"QVLabel_ID"};
    static constexpr QLatin1StringView kFlagsKey{"QVLabel_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVLabel_Working_Flags"};

    QVLabel() = default;
    // The design a new list makes current.
    static std::shared_ptr<QVLabel> defaultLabel();
    std::shared_ptr<QVLabel> mutableCopy() const { return std::make_shared<QVLabel>(*this); }

    QString labelName() const { return designName(); }
    void setLabelName(const QString &name) { setDesignName(name); }
    QString labelID() const { return designID(); }
    void setLabelID(const QString &identifier) { setDesignID(identifier); }
    quint32 labelFlags() const { return designFlags(); }
    void setLabelFlags(quint32 flags) { setDesignFlags(flags); }
    quint32 labelWorkingFlags() const { return designWorkingFlags(); }
    void setLabelWorkingFlags(quint32 flags) { setDesignWorkingFlags(flags); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVLabel"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { encodeDesignWithCoder(coder, kKeys); }
    void initWithCoder(QVKeyedUnarchiver &coder) override { initDesignWithCoder(coder, kKeys); }

private:
    static constexpr Keys kKeys{kNameKey, kIDKey, kFlagsKey, kWorkingFlagsKey};
};

using QVLabelPtr = std::shared_ptr<QVLabel>;
