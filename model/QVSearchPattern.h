#pragma once
// A search of a list: a name and one entry per column, in the order the
// task editor shows them, which is also the order the entries apply in. The
// entries combine by conjunction; the list evaluates a search with
// QVList::searchInRowsUsingSearchPattern.

#include "model/QVSearchColumnPattern.h"
#include "platform/QVCoding.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QVSearchPattern : public QVCoding
{
public:
    static constexpr QLatin1StringView kNameKey{"QVSearchPattern_Name"};
    static constexpr QLatin1StringView kColumnsKey{"QVSearchPattern_Columns"};

    QVSearchPattern() = default;
    explicit QVSearchPattern(const QString &name) : mName(name) {}
    static std::shared_ptr<QVSearchPattern> searchPatternWithName(const QString &name)
    {
        return std::make_shared<QVSearchPattern>(name);
    }
    // Every entry copied (without converted criteria).
    std::shared_ptr<QVSearchPattern> mutableCopy() const;

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    const std::vector<QVSearchColumnPatternPtr> &columns() const { return mColumns; }
    void setColumns(std::vector<QVSearchColumnPatternPtr> columns) { mColumns = std::move(columns); }
    // Names by the locale, case ignored: -1, 0 or 1.
    int compareWithName(const QVSearchPattern &other) const;

    // --- the column-collection family (plain indexes into the entries)
    quint32 numberOfColumns() const { return quint32(mColumns.size()); }
    QVSearchColumnPatternPtr columnAtIndex(quint32 index) const;
    QVSearchColumnPatternPtr columnWithIdentifier(const QString &identifier) const;
    quint32 indexOfColumnWithIdentifier(const QString &identifier) const;
    QString identifierOfColumnAtIndex(quint32 index) const;
    QStringList identifiersOfColumns() const;
    // Appends an inactive entry.
    void addColumnWithIdentifier(const QString &identifier);
    void addColumn(QVSearchColumnPatternPtr column);
    // Appends an inactive entry per missing identifier, then removes the
    // entries of identifiers not given (last to first).
    void expandWithIdentifiers(const QStringList &identifiers);
    void moveColumnAtIndexToIndex(quint32 from, quint32 to);

    // --- per entry, by index (0 or nothing past the end)
    qint32 searchMaskOfColumnAtIndex(quint32 index) const;
    void setSearchMaskOfColumnAtIndex(qint32 mask, quint32 index);
    QVariant minValueOfColumnAtIndex(quint32 index) const;
    void setMinValueOfColumnAtIndex(const QVariant &value, quint32 index);
    QVariant maxValueOfColumnAtIndex(quint32 index) const;
    void setMaxValueOfColumnAtIndex(const QVariant &value, quint32 index);
    void setStateOfColumnAtIndex(bool state, quint32 index);

    // The number of entries whose operator is not 0.
    quint32 columnsSearchedNumber() const;
    QString description() const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSearchPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mName;
    std::vector<QVSearchColumnPatternPtr> mColumns;
};

using QVSearchPatternPtr = std::shared_ptr<QVSearchPattern>;
