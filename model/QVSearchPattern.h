#pragma once
// A search of a list: a name and one entry per column, in the order the
// task editor shows them, which is also the order the entries apply in. The
// entries combine by conjunction; the list evaluates a search with
// QVList::searchInRowsUsingSearchPattern.

#include "model/QVSearchColumnPattern.h"
#include "model/QVColumnEntries.h"
#include "platform/QVCoding.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QVSearchPattern : public QVCoding, public QVColumnEntries<QVSearchPattern, QVSearchColumnPattern>
{
public:
    static constexpr QLatin1StringView kNameKey{"QVSearchPattern_Name"};
    static constexpr QLatin1StringView kColumnsKey{"QVSearchPattern_Columns"};

    QVSearchPattern() = default;
    explicit QVSearchPattern(const QString &name) : QVColumnEntries(name) {}
    static std::shared_ptr<QVSearchPattern> searchPatternWithName(const QString &name)
    {
        return std::make_shared<QVSearchPattern>(name);
    }
    // Every entry copied (without converted criteria).
    std::shared_ptr<QVSearchPattern> mutableCopy() const;

    // The entries themselves come with QVColumnEntries.
    // Appends an inactive entry (also for expandWithIdentifiers).
    void addColumnWithIdentifier(const QString &identifier);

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
};

using QVSearchPatternPtr = std::shared_ptr<QVSearchPattern>;
