#pragma once
// A record-sheet design, as far as the list needs it (see QVDesign).

#include "model/QVDesign.h"

#include <memory>

class QVSheet : public QVDesign
{
public:
    static constexpr QLatin1StringView kNameKey{"QVSheet_Name"};
    static constexpr QLatin1StringView kIDKey{"QVSheet_ID"};
    static constexpr QLatin1StringView kFlagsKey{"QVSheet_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVSheet_Working_Flags"};

    QVSheet() = default;
    // The design a new list makes current.
    static std::shared_ptr<QVSheet> defaultSheet();
    std::shared_ptr<QVSheet> mutableCopy() const { return std::make_shared<QVSheet>(*this); }

    QString sheetName() const { return designName(); }
    void setSheetName(const QString &name) { setDesignName(name); }
    QString sheetID() const { return designID(); }
    void setSheetID(const QString &identifier) { setDesignID(identifier); }
    quint32 sheetFlags() const { return designFlags(); }
    void setSheetFlags(quint32 flags) { setDesignFlags(flags); }
    quint32 sheetWorkingFlags() const { return designWorkingFlags(); }
    void setSheetWorkingFlags(quint32 flags) { setDesignWorkingFlags(flags); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSheet"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { encodeDesignWithCoder(coder, kKeys); }
    void initWithCoder(QVKeyedUnarchiver &coder) override { initDesignWithCoder(coder, kKeys); }

private:
    static constexpr Keys kKeys{kNameKey, kIDKey, kFlagsKey, kWorkingFlagsKey};
};

using QVSheetPtr = std::shared_ptr<QVSheet>;
