#pragma once
// One entry of a search: a column, an operator and up to two criteria as the
// user typed them. Before each evaluation the entry is copied and its
// criteria are converted for the column's type (a number read by the
// column's formatter, a date criterion resolved against today); the
// converted criteria live on that copy only and are never archived.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariant>

#include <memory>

class QVList;

class QVSearchColumnPattern : public QVCoding
{
public:
    // Search operators (the low bits of the mask).
    enum SearchOperator : qint32
    {
        Inactive = 0,
        Equal = 1,
        Different = 2,
        Less = 3,
        AtMost = 4,
        Greater = 5,
        AtLeast = 6,
        Between = 7,
        NotBetween = 8,
        BeginsWith = 9,
        NotBeginsWith = 10,
        Contains = 11,
        NotContains = 12
    };
    // Set on a prepared copy whose criterion is a partial date, compared
    // date by date instead of through the column's index.
    static constexpr qint32 kDateRuleFlag = 0x10000000;

    static constexpr QLatin1StringView kIdentifierKey{"QVSearchColumnPattern_Identifier"};
    static constexpr QLatin1StringView kMinValueKey{"QVSearchColumnPattern_Min_Value"};
    static constexpr QLatin1StringView kMaxValueKey{"QVSearchColumnPattern_Max_Value"};
    static constexpr QLatin1StringView kMaskKey{"QVSearchColumnPattern_Mask"};
    static constexpr QLatin1StringView kStateKey{"QVSearchColumnPattern_State"};

    QVSearchColumnPattern() = default;
    explicit QVSearchColumnPattern(const QString &identifier) : mIdentifier(identifier) {}
    static std::shared_ptr<QVSearchColumnPattern> searchColumnPatternWithIdentifier(const QString &identifier)
    {
        return std::make_shared<QVSearchColumnPattern>(identifier);
    }
    // Identifier, criteria, operator and state; not the converted criteria.
    std::shared_ptr<QVSearchColumnPattern> mutableCopy() const;

    QString identifier() const { return mIdentifier; }
    void setIdentifier(const QString &identifier) { mIdentifier = identifier; }
    qint32 searchMask() const { return mSearchMask; }
    void setSearchMask(qint32 mask) { mSearchMask = mask; }
    // The operator without the date-rule flag.
    qint32 searchOperator() const { return mSearchMask & ~kDateRuleFlag; }
    bool isDateRule() const { return (mSearchMask & kDateRuleFlag) != 0; }
    const QVariant &minValue() const { return mMinValue; }
    void setMinValue(const QVariant &value) { mMinValue = value; }
    const QVariant &maxValue() const { return mMaxValue; }
    void setMaxValue(const QVariant &value) { mMaxValue = value; }
    bool state() const { return mState; }
    void setState(bool state) { mState = state; }
    // A range (between, not between) whose two bounds are still blank, as
    // just after the operator is chosen: it keeps every row rather than
    // only the empty cells, until a bound is typed.
    bool isRangeWithoutBounds() const;

    // The converted criteria: a QString, a double, a QDateTime (an exact
    // day), a QV_DateSearch (a partial date), or nothing.
    const QVariant &minValueForSearch() const { return mMinValueForSearch; }
    const QVariant &maxValueForSearch() const { return mMaxValueForSearch; }

    // Converts the criteria for a column of the type (0 text, 16 number,
    // 32 date) and answers whether the entry takes part.
    bool prepareForSearchInList(quint32 columnType, const QVList *list);
    void prepareMinValueForSearchInList(quint32 columnType, const QVList *list);
    void prepareMaxValueForSearchInList(quint32 columnType, const QVList *list);
    void takeInTheLastDayOfTheRange();

    // Identifiers only.
    bool isEqual(const QVSearchColumnPattern &other) const { return mIdentifier == other.mIdentifier; }
    QString description() const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSearchColumnPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    // The resolution of a date criterion typed as text (relative and
    // partial dates), against QVClock's now. Sets the date-rule flag on
    // `mask` when the answer is a partial date. `second` is true for the
    // second criterion of "between" and "not between".
    static QVariant dateCriterionForSearch(const QString &text, qint32 &mask, bool second);

private:
    QVariant convertedCriterion(const QVariant &criterion, quint32 columnType, const QVList *list,
                                bool second);

    QString mIdentifier;
    qint32 mSearchMask = Inactive;
    QVariant mMinValue;
    QVariant mMinValueForSearch;
    QVariant mMaxValue;
    QVariant mMaxValueForSearch;
    bool mState = false;
};

using QVSearchColumnPatternPtr = std::shared_ptr<QVSearchColumnPattern>;
