#pragma once
// The break lines of a list: the objects the negative entries of the
// displayed rows point to (entry -n is line n, counted from 1).

#include "model/QVBreakLine.h"
#include "platform/QVCoding.h"
#include "values/QVIntegerArray.h"

#include <memory>
#include <vector>

class QVBreaks : public QVCoding
{
public:
    static constexpr QLatin1StringView kLinesKey{"QVBreaks_Lines"};
    static constexpr QLatin1StringView kLevelKey{"QVBreaks_Level"};

    QVBreaks() { mBreaksLines.reserve(10); }

    const std::vector<QVBreakLinePtr> &breaksLines() const { return mBreaksLines; }
    void setBreaksLines(std::vector<QVBreakLinePtr> lines) { mBreaksLines = std::move(lines); }
    // The highest level of any line added so far.
    quint32 breakLevel() const { return mBreakLevel; }
    void setBreakLevel(quint32 level) { mBreakLevel = level; }
    quint32 breaksNumber() const { return quint32(mBreaksLines.size()); }
    // Line n, counted from 1; nothing outside 1..breaksNumber().
    QVBreakLinePtr breakLineAtPosition(quint32 n) const
    {
        return n >= 1 && n <= mBreaksLines.size() ? mBreaksLines[n - 1] : nullptr;
    }
    void addBreakLine(quint32 position, quint32 mask, quint32 level, quint32 type, quint32 value,
                      const QString &column);
    // Appends a line made elsewhere; answers its number.
    quint32 appendBreakLine(QVBreakLinePtr line);
    // The number of the line, 0 when it is not one of these.
    quint32 positionOfBreakLine(const QVBreakLine *line) const;
    void reserve(size_t count) { mBreaksLines.reserve(count); }

    // What line n shows in the displayed column; the raw stored value of line n for the column.
    QVariant objectValueForIdentifierInBreak(const QVIdentifier &identifier, quint32 n) const;
    QVariant objectValueForColumnInBreak(const QVColumn &column, quint32 n) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVBreaks"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    std::vector<QVBreakLinePtr> mBreaksLines;
    quint32 mBreakLevel = 0;
};

using QVBreaksPtr = std::shared_ptr<QVBreaks>;

// Displayed rows with the break rows of a list's sort placed among them
// (QVList::breaksOverRows), worked out ahead of being installed.
struct QVBreaksLayout
{
    QVIntegerArray rows;
    QVBreaksPtr breaks;
    // A subtotal or running-sum row is among them.
    bool computed = false;
};
