#pragma once
// A sort of a list: a name and one entry per column, in the order the task
// editor shows them. The keys are the entries whose order is not 0, taken by
// rank (1 the main key); the count of keys is kept with the entries.

#include "model/QVSortColumnPattern.h"
#include "model/QVColumnEntries.h"
#include "platform/QVCoding.h"
#include "values/QVContaining.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QVSortPattern : public QVCoding, public QVColumnEntries<QVSortPattern, QVSortColumnPattern>
{
public:
    static constexpr QLatin1StringView kNameKey{"QVSortPattern_Name"};
    static constexpr QLatin1StringView kColumnsKey{"QVSortPattern_Columns"};
    static constexpr QLatin1StringView kColumnsSortedNumberKey{"QVSortPattern_Columns_Sorted_Number"};

    QVSortPattern() = default;
    explicit QVSortPattern(const QString &name) : QVColumnEntries(name) {}
    static std::shared_ptr<QVSortPattern> sortPatternWithName(const QString &name)
    {
        return std::make_shared<QVSortPattern>(name);
    }
    // Every entry copied.
    std::shared_ptr<QVSortPattern> mutableCopy() const;

    // The entries themselves come with QVColumnEntries.
    // Appends an unsorted entry (also for expandWithIdentifiers; no renumbering).
    void addColumnWithIdentifier(const QString &identifier);
    // Without renumbering.
    void addColumnWithIdentifierInSortOrderInSortRank(const QString &identifier, qint32 order, quint32 rank);

    // --- per entry, by index (0 for an index past the end)
    qint32 sortOrderOfColumnAtIndex(quint32 index) const;
    quint32 sortRankOfColumnAtIndex(quint32 index) const;
    quint32 breakMaskOfColumnAtIndex(quint32 index) const;
    void setBreakMaskOfColumnAtIndex(quint32 mask, quint32 index);
    quint32 breakTypeOfColumnAtIndex(quint32 index) const;
    void setBreakTypeOfColumnAtIndex(quint32 type, quint32 index);
    QVariant breakValueOfColumnAtIndex(quint32 index) const;
    void setBreakValueOfColumnAtIndex(const QVariant &value, quint32 index);

    // --- order and rank, keeping the ranks 1..count without gap
    void setSortOrderOfColumn(qint32 order, QVSortColumnPattern &column);
    void setSortOrderOfColumnAtIndex(qint32 order, quint32 index);
    void setSortOrderOfColumnWithIdentifier(qint32 order, const QString &identifier);
    // 0 -> ascending -> descending -> 0; answers the new order (0 and no
    // change without an entry).
    qint32 toggleSortOrderOfColumnWithIdentifier(const QString &identifier);
    void setSortRankOfColumnAtIndex(quint32 rank, quint32 index);
    void setSortRankOfColumnWithIdentifier(quint32 rank, const QString &identifier);

    quint32 columnsSortedNumber() const { return mColumnsSortedNumber; }
    void setColumnsSortedNumber(quint32 number) { mColumnsSortedNumber = number; }
    // Recounts the entries whose order is not 0.
    void adjustColumnsSortedNumber();

    // The same entries by rank: unranked first for sorting, last for breaks.
    std::vector<QVSortColumnPatternPtr> columnsSortedForSorts() const;
    std::vector<QVSortColumnPatternPtr> columnsSortedForBreaks() const;

    // The sorted entries, in entry order, agree pairwise.
    bool isEqual(const QVSortPattern &other) const;
    QString description() const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSortPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    quint32 mColumnsSortedNumber = 0;
};

using QVSortPatternPtr = std::shared_ptr<QVSortPattern>;
