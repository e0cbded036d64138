/*
 * Holds the sort settings of one column as plain values, which the setters store unchecked. The
 * column itself is fixed by the constructor or by decoding, as the identifier has no setter.
 * Direction, rank and breaks are independent fields: changing one leaves the others alone, so a
 * caller that drops a key must reset whatever else should go with it.
 */
#pragma once
// One entry of a sort: a column, whether it is a key and in which direction,
// its rank among the keys, and how its changes break the sorted rows into
// groups.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariant>

#include <memory>

class QVSortColumnPattern : public QVCoding
{
public:
    // Zero means the column is no key, so a test against None finds keys of both directions. The
    // numbers are archived as they are; renumbering them would change the meaning of saved sorts.
    enum SortOrder : qint32
    {
        Ascending = -1,
        None = 0,
        Descending = 1
    };
    // Break kinds (sum of) and break types.
    enum BreakMask : quint32
    {
        // Each kind has its own bit: a subtotal with a page break is 1 + 8 = 9.
        BreakSubtotal = 1,
        BreakRunningSum = 2,
        BreakEmptyLine = 4,
        BreakPage = 8
    };
    // Unlike the kinds, these exclude one another and must be compared whole: BreakDays |
    // BreakMonths would give 0x20003, which is BreakWeeks.
    enum BreakType : quint32
    {
        BreakDefault = 0,
        BreakDays = 0x20001,
        BreakMonths = 0x20002,
        BreakWeeks = 0x20003,
        BreakYears = 0x20004,
        BreakFirstCharacters = 0x30001,
        BreakRanges = 0x40001,
        // Shares no bit with the types above, so it can be joined to one: with BreakMonths it
        // gives 0x10020002. Mask it off before comparing the type.
        BreakCalendarFlag = 0x10000000
    };

    // The texts are part of the archive format; changing one leaves values saved under the old key
    // unread.
    static constexpr QLatin1StringView kIdentifierKey{"QVSortColumnPattern_Identifier"};
    static constexpr QLatin1StringView kSortOrderKey{"QVSortColumnPattern_Sort_Order"};
    static constexpr QLatin1StringView kSortRankKey{"QVSortColumnPattern_Sort_Rank"};
    static constexpr QLatin1StringView kBreakMaskKey{"QVSortColumnPattern_Break_Mask"};
    static constexpr QLatin1StringView kBreakTypeKey{"QVSortColumnPattern_Break_Type"};
    static constexpr QLatin1StringView kBreakValueKey{"QVSortColumnPattern_Break_Value"};

    QVSortColumnPattern() = default;
    QVSortColumnPattern(const QString &identifier, qint32 sortOrder, quint32 sortRank)
        : mIdentifier(identifier), mSortOrder(sortOrder), mSortRank(sortRank)
    {
    }
    static std::shared_ptr<QVSortColumnPattern>
    sortColumnPatternWithIdentifier(const QString &identifier, qint32 sortOrder, quint32 sortRank)
    {
        return std::make_shared<QVSortColumnPattern>(identifier, sortOrder, sortRank);
    }
    // Takes every field, the break settings included, into a separate entry.
    std::shared_ptr<QVSortColumnPattern> mutableCopy() const
    {
        return std::make_shared<QVSortColumnPattern>(*this);
    }

    QString identifier() const { return mIdentifier; }
    qint32 sortOrder() const { return mSortOrder; }
    void setSortOrder(qint32 order) { mSortOrder = order; }
    quint32 sortRank() const { return mSortRank; }
    void setSortRank(quint32 rank) { mSortRank = rank; }
    quint32 breakMask() const { return mBreakMask; }
    void setBreakMask(quint32 mask) { mBreakMask = mask; }
    quint32 breakType() const { return mBreakType; }
    void setBreakType(quint32 type) { mBreakType = type; }
    // A number, or nothing.
    const QVariant &breakValue() const { return mBreakValue; }
    // Decoding drops what isn't a number, but this setter doesn't, so the caller must pass a
    // number or an invalid QVariant.
    void setBreakValue(const QVariant &value) { mBreakValue = value; }

    // Identifiers only.
    bool isEqual(const QVSortColumnPattern &other) const { return mIdentifier == other.mIdentifier; }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSortColumnPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mIdentifier;
    // A new entry starts as no key and without breaks.
    qint32 mSortOrder = None;
    quint32 mSortRank = 0;
    quint32 mBreakMask = 0;
    quint32 mBreakType = 0;
    QVariant mBreakValue;
};

using QVSortColumnPatternPtr = std::shared_ptr<QVSortColumnPattern>;
