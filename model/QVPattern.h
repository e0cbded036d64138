#pragma once
// A presentation: which columns the table shows, in which order and how.
// One column pattern per visible column in display order; the patterns of
// hidden columns are kept aside by identifier, so that a column comes back
// with its settings and near its old place.

#include "model/QVColumnPattern.h"
#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "values/QVContaining.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QVPattern : public QVCoding
{
public:
    static constexpr QLatin1StringView kNameKey{"QVPattern_Name"};
    static constexpr QLatin1StringView kFontKey{"QVPattern_Font"};
    static constexpr QLatin1StringView kHeaderFontKey{"QVPattern_Header_Font"};
    static constexpr QLatin1StringView kAttributesKey{"QVPattern_Attributes"}; // read only
    static constexpr QLatin1StringView kColumnsKey{"QVPattern_Columns"};
    static constexpr QLatin1StringView kHiddenColumnsKey{"QVPattern_Hidden_Columns"};

    // Position -> column pattern, as the column commands carry them.
    using PatternsByPosition = QMap<quint32, QVColumnPatternPtr>;

    // Named "Toutes les colonnes", the user's font, no columns.
    QVPattern();
    // The same name and fonts, copies of every visible and hidden pattern.
    std::shared_ptr<QVPattern> mutableCopy() const;

    // The fonts a new presentation starts with.
    static QVFontValue defaultCellFont();
    static QVFontValue defaultHeaderFont();

    QString patternName() const { return mPatternName; }
    void setPatternName(const QString &name) { mPatternName = name; }
    const QVFontValue &currentFont() const { return mCurrentFont; }
    void setCurrentFont(const QVFontValue &font) { mCurrentFont = font; }
    const QVFontValue &currentHeaderFont() const { return mCurrentHeaderFont; }
    void setCurrentHeaderFont(const QVFontValue &font) { mCurrentHeaderFont = font; }
    const std::vector<QVColumnPatternPtr> &columnPatterns() const { return mColumnPatterns; }
    void setColumnPatterns(std::vector<QVColumnPatternPtr> patterns)
    {
        mColumnPatterns = std::move(patterns);
    }
    const QMap<QString, QVColumnPatternPtr> &hiddenColumnPatterns() const { return mHiddenColumnPatterns; }
    void setHiddenColumnPatterns(QMap<QString, QVColumnPatternPtr> patterns)
    {
        mHiddenColumnPatterns = std::move(patterns);
    }
    const std::optional<QVariantMap> &patternAttributes() const { return mPatternAttributes; }
    void setPatternAttributes(const std::optional<QVariantMap> &attributes)
    {
        mPatternAttributes = attributes;
    }

    // --- the visible columns
    quint32 count() const { return quint32(mColumnPatterns.size()); }
    // Nothing past the end.
    QVColumnPatternPtr columnPatternAtIndex(quint32 index) const;
    QString identifierOfColumnPatternAtIndex(quint32 index) const;
    // The first visible position of the identifier, kQVNotFound when none.
    quint32 indexOfColumnWithIdentifier(const QString &identifier) const;
    QVColumnPatternPtr columnPatternWithIdentifier(const QString &identifier) const;
    QVColumnPatternPtr hiddenColumnPatternWithIdentifier(const QString &identifier) const;
    void addColumn(QVColumnPatternPtr pattern);

    // A copy of the formatter of the visible column, nothing when none.
    QVFormatterPtr defaultFormatterForIdentifier(const QString &identifier) const;
    bool hasColumnWithTotal() const;
    // Names, case ignored, by the locale.
    int compareWithName(const QVPattern &other) const;
    // The visible identifiers in display order joined by "*".
    QString columnsOrder() const;

    // Showing: clears the pattern's hidden order, inserts it (appends past
    // the end) and takes it out of the hidden set.
    void insertColumnAtLocation(QVColumnPatternPtr pattern, quint32 location);
    // Hiding: the pattern keeps the visible order of the moment and moves to
    // the hidden set.
    void removeColumnAtLocation(quint32 location);
    // Where the hidden column of the identifier goes back.
    quint32 columnUnmaskOrder(const QString &identifier) const;
    // Takes the pattern out at `from` and inserts it at `to`, counted after
    // the removal (appends past the end).
    void columnDidMoveFromTo(quint32 from, quint32 to);
    // In ascending order of position, each at its position (appends past the end).
    void insertPatternsFromDictionary(const PatternsByPosition &patterns);
    // Removes every visible pattern of the identifier: their former
    // positions; empty when there was none.
    PatternsByPosition getAndRemovePatternsWithIdentifier(const QString &identifier);

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVPattern"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mPatternName;
    QVFontValue mCurrentFont;
    QVFontValue mCurrentHeaderFont;
    std::vector<QVColumnPatternPtr> mColumnPatterns;
    QMap<QString, QVColumnPatternPtr> mHiddenColumnPatterns;
    std::optional<QVariantMap> mPatternAttributes;
};

using QVPatternPtr = std::shared_ptr<QVPattern>;
