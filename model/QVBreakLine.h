#pragma once
// One break row: a subtotal, a running sum, an empty line or a page break,
// with the values it shows per column (stored by the document, which
// computes counts, sums, averages, formula results and titles).

#include "platform/QVCoding.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QVColumn;
class QVIdentifier;

class QVBreakLine : public QVCoding
{
public:
    enum Mask : quint32
    {
        Subtotal = 1,
        RunningSum = 2,
        EmptyLine = 4,
        PageBreak = 8
    };

    static constexpr QLatin1StringView kPositionKey{"QVBreak_Position"};
    static constexpr QLatin1StringView kMaskKey{"QVBreak_Mask"};
    static constexpr QLatin1StringView kTypeKey{"QVBreak_Type"};
    static constexpr QLatin1StringView kValueKey{"QVBreak_Value"};
    static constexpr QLatin1StringView kColumnKey{"QVBreak_Column"};
    static constexpr QLatin1StringView kLevelKey{"QVBreak_Level"};
    static constexpr QLatin1StringView kValuesKey{"QVBreak_Values"};

    // The string-table keys of the label a subtotal and a running-sum row show.
    static constexpr QLatin1StringView kSubtotalTextKey{"SOUS-TOTAL"};
    static constexpr QLatin1StringView kRunningSumTextKey{"CUMUL"};

    QVBreakLine() = default;
    QVBreakLine(quint32 position, quint32 mask, quint32 level, quint32 type, quint32 value,
                const QString &column)
        : mBreakPosition(position), mBreakMask(mask), mBreakType(type), mBreakValue(value),
          mBreakColumn(column), mBreakLevel(level)
    {
    }

    // Where the row was inserted among the displayed rows (a hand-inserted
    // row carries its own row code); only the archive reads it back.
    quint32 breakPosition() const { return mBreakPosition; }
    void setBreakPosition(quint32 position) { mBreakPosition = position; }
    quint32 breakMask() const { return mBreakMask; }
    void setBreakMask(quint32 mask) { mBreakMask = mask; }
    // The break type with its calendar flag as the insertion settled it; 0
    // for a hand-inserted row.
    quint32 breakType() const { return mBreakType; }
    void setBreakType(quint32 type) { mBreakType = type; }
    quint32 breakValue() const { return mBreakValue; }
    void setBreakValue(quint32 value) { mBreakValue = value; }
    // The break column's identifier; null for a hand-inserted row.
    QString breakColumn() const { return mBreakColumn; }
    void setBreakColumn(const QString &column) { mBreakColumn = column; }
    quint32 breakLevel() const { return mBreakLevel; }
    void setBreakLevel(quint32 level) { mBreakLevel = level; }
    const QVariantMap &breakValues() const { return mBreakValues; }
    void setBreakValues(const QVariantMap &values) { mBreakValues = values; }

    // Stores the value the row shows in the column; nothing removes it.
    void setBreakValueForColumn(const QVariant &value, const QString &identifier);
    QVariant breakValueForColum(const QString &identifier) const { return mBreakValues.value(identifier); }
    // The stored value under the column's identifier.
    QVariant objectValueForColumn(const QVColumn &column) const;
    // What the row shows in the displayed column, by the column pattern's
    // total type: the translated label (1), the stored value (2, 16, 32,
    // 256), the title "first - second" (4096); nothing for any other type
    // and on empty lines and page breaks.
    QVariant objectValueForIdentifier(const QVIdentifier &identifier) const;

    bool showsValues() const { return mBreakMask == Subtotal || mBreakMask == RunningSum; }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVBreakLine"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    quint32 mBreakPosition = 0;
    quint32 mBreakMask = 0;
    quint32 mBreakType = 0;
    quint32 mBreakValue = 0;
    QString mBreakColumn;
    quint32 mBreakLevel = 0;
    QVariantMap mBreakValues;
};

using QVBreakLinePtr = std::shared_ptr<QVBreakLine>;
