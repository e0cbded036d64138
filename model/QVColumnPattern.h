#pragma once
// The display attributes of one column in a presentation: formatter, width,
// alignments, anchoring, typing help, spell checking, total type and the
// column's own style attributes. A hidden column's pattern also remembers
// the presentation's visible order at the moment it was hidden.

#include "model/QVColumnFormatters.h"
#include "platform/QVCoding.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVList;

class QVColumnPattern : public QVCoding
{
public:
    // Alignments: the platform's text alignments.
    enum Alignment : quint32
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2,
        AlignNatural = 4 // asked for by a type change: the type's default
    };
    enum TotalType : quint32
    {
        TotalNone = 0,
        TotalLabel = 1,
        TotalCount = 2,
        TotalSum = 16,
        TotalAverage = 32,
        TotalFormula = 256,
        TotalTitle = 4096
    };

    static constexpr QLatin1StringView kIdentifierKey{"QVColumnPattern_Identifier"};
    static constexpr QLatin1StringView kFormatterKey{"QVColumnPattern_Formatter"};
    static constexpr QLatin1StringView kWidthKey{"QVColumnPattern_Width"};
    static constexpr QLatin1StringView kAlignmentKey{"QVColumnPattern_Alignment"};
    static constexpr QLatin1StringView kHeaderAlignmentKey{"QVColumnPattern_Header_Alignment"};
    static constexpr QLatin1StringView kTotalKey{"QVColumnPattern_Total"};
    static constexpr QLatin1StringView kLockKey{"QVColumnPattern_Lock"};
    static constexpr QLatin1StringView kDataEntryAssistKey{"QVColumnPattern_Data_Entry_Assist"};
    static constexpr QLatin1StringView kContinuousSpellCheckingKey{
        "QVColumnPattern_Continuous_Spell_Checking"};
    static constexpr QLatin1StringView kAttributesKey{"QVColumnPattern_Attributes"};
    static constexpr QLatin1StringView kMaskOrderKey{"QVColumnPattern_Mask_Order"};

    static constexpr float kDefaultWidth = 100.0f;

    // Type 0, no identifier.
    QVColumnPattern();
    // The type's default formatter and alignment, width 100, header centred.
    QVColumnPattern(quint32 type, const QString &identifier);
    static std::shared_ptr<QVColumnPattern> patternOfDataType(quint32 type, const QString &identifier);
    // Every field copied: the formatter as a copy.
    std::shared_ptr<QVColumnPattern> mutableCopy() const;

    static quint32 defaultAlignmentForType(quint32 type);

    QString identifier() const { return mIdentifier; }
    void setIdentifier(const QString &identifier) { mIdentifier = identifier; }
    const QVFormatterPtr &formatter() const { return mFormatter; }
    void setFormatter(QVFormatterPtr formatter) { mFormatter = std::move(formatter); }
    // The formatter when its class fits the type; otherwise the type's
    // default formatter replaces it and is answered.
    const QVFormatterPtr &formatterForType(quint32 type);
    float width() const { return mWidth; }
    void setWidth(float width) { mWidth = width; }
    quint32 alignment() const { return mAlignment; }
    void setAlignment(quint32 alignment) { mAlignment = alignment; }
    quint32 headerAlignment() const { return mHeaderAlignment; }
    void setHeaderAlignment(quint32 alignment) { mHeaderAlignment = alignment; }
    quint32 lockState() const { return mLockState; }
    void setLockState(quint32 state) { mLockState = state; }
    quint32 dataEntryAssist() const { return mDataEntryAssist; }
    void setDataEntryAssist(quint32 assist) { mDataEntryAssist = assist; }
    quint32 continuousSpellChecking() const { return mContinuousSpellChecking; }
    void setContinuousSpellChecking(quint32 checking) { mContinuousSpellChecking = checking; }
    quint32 totalType() const { return mTotalType; }
    void setTotalType(quint32 totalType) { mTotalType = totalType; }

    const std::optional<QVariantMap> &currentPatternAttributes() const { return mCurrentPatternAttributes; }
    // Nothing removes the dictionary.
    void setCurrentPatternAttributes(const std::optional<QVariantMap> &attributes)
    {
        mCurrentPatternAttributes = attributes;
    }
    QVariant currentPatternAttribute(const QString &key) const;
    // Makes the dictionary when missing; an invalid value removes the key.
    void setCurrentPatternAttribute(const QString &key, const QVariant &value);

    // Null while the column is shown.
    QString columnsMaskOrder() const { return mColumnsMaskOrder; }
    void setColumnsMaskOrder(const QString &order) { mColumnsMaskOrder = order; }

    // The type of the list's column with this pattern's identifier.
    quint32 type(const QVList &list) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVColumnPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mIdentifier;
    quint32 mAlignment = AlignLeft;
    quint32 mHeaderAlignment = AlignCenter;
    QVFormatterPtr mFormatter;
    float mWidth = kDefaultWidth;
    quint32 mLockState = 0;
    quint32 mDataEntryAssist = 0;
    quint32 mContinuousSpellChecking = 0;
    quint32 mTotalType = TotalNone;
    std::optional<QVariantMap> mCurrentPatternAttributes;
    QString mColumnsMaskOrder;
};

using QVColumnPatternPtr = std::shared_ptr<QVColumnPattern>;
