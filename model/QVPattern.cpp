/*
 * Holds a column layout: an ordered list of visible column patterns, a map of hidden ones by
 * identifier, a name and two fonts. Hiding a column moves its pattern from the list to the map and
 * stores in it the order of the columns at that moment; columnUnmaskOrder later reads that order
 * to find where the column should return, and insertColumnAtLocation puts it back. Patterns are
 * held by shared pointer and changed in place, so a layout that is to change on its own must come
 * from mutableCopy. Encoding and decoding carry both collections.
 */
#include "model/QVPattern.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"

namespace {

const QVRegisterClass<QVPattern> registerPattern(QStringLiteral("QVPattern"),
                                                 {QStringLiteral("QVPattern"), QStringLiteral("NSObject")});

// Joins identifiers in columnsOrder and splits them again in columnUnmaskOrder, so an identifier
// must not contain this character.
const QChar kOrderSeparator = QLatin1Char('*');

} // namespace

// A new layout has no columns; its name is looked up in the bundle's localized strings under the
// French text.
QVPattern::QVPattern()
    : mPatternName(QVBundle::mainBundle().localizedStringForKeyValueTable(
          QStringLiteral("Toutes les colonnes"), QString())),
      mCurrentFont(defaultCellFont()), mCurrentHeaderFont(defaultHeaderFont())
{
}

QVFontValue QVPattern::defaultCellFont()
{
    return QVFontValue{QStringLiteral("Helvetica"), 12.0, 0};
}

QVFontValue QVPattern::defaultHeaderFont()
{
    return QVFontValue{QStringLiteral("LucidaGrande"), 13.0, 0};
}

// The copy constructor copies just the pointers, so each pattern is then replaced by its own copy.
// Without this, hiding a column in the copy would also write its mask order into the source
// layout. The loops need non-null entries, which is why the methods that add patterns refuse or
// skip null.
std::shared_ptr<QVPattern> QVPattern::mutableCopy() const
{
    auto copy = std::make_shared<QVPattern>(*this);
    for (QVColumnPatternPtr &pattern : copy->mColumnPatterns)
        pattern = pattern->mutableCopy();
    for (auto it = copy->mHiddenColumnPatterns.begin(); it != copy->mHiddenColumnPatterns.end(); ++it)
        it.value() = it.value()->mutableCopy();
    return copy;
}

// Answers null past the end, which the lookups by identifier below rely on.
QVColumnPatternPtr QVPattern::columnPatternAtIndex(quint32 index) const
{
    return index < mColumnPatterns.size() ? mColumnPatterns[index] : nullptr;
}

QString QVPattern::identifierOfColumnPatternAtIndex(quint32 index) const
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(index);
    return pattern ? pattern->identifier() : QString();
}

quint32 QVPattern::indexOfColumnWithIdentifier(const QString &identifier) const
{
    for (quint32 i = 0; i < mColumnPatterns.size(); ++i)
        if (mColumnPatterns[i]->identifier() == identifier)
            return i;
    return kQVNotFound;
}

// A miss passes kQVNotFound on as an index, which has to lie past the end of the list for the
// answer to be null.
QVColumnPatternPtr QVPattern::columnPatternWithIdentifier(const QString &identifier) const
{
    return columnPatternAtIndex(indexOfColumnWithIdentifier(identifier));
}

QVColumnPatternPtr QVPattern::hiddenColumnPatternWithIdentifier(const QString &identifier) const
{
    return mHiddenColumnPatterns.value(identifier);
}

// Appends without touching the hidden map or the mask order, unlike insertColumnAtLocation.
void QVPattern::addColumn(QVColumnPatternPtr pattern)
{
    if (pattern)
        mColumnPatterns.push_back(std::move(pattern));
}

// Hands out a copy, not the pattern's own formatter; only visible columns are searched, and an
// unknown identifier gives null.
QVFormatterPtr QVPattern::defaultFormatterForIdentifier(const QString &identifier) const
{
    const QVColumnPatternPtr pattern = columnPatternWithIdentifier(identifier);
    return pattern ? QVColumnFormatters::copyFormatter(pattern->formatter().get()) : nullptr;
}

// Looks at visible columns alone: a total set on a hidden column does not count.
bool QVPattern::hasColumnWithTotal() const
{
    for (const QVColumnPatternPtr &pattern : mColumnPatterns)
        if (pattern->totalType() != 0)
            return true;
    return false;
}

// Names that differ only in case compare as equal, so 0 does not mean the names are identical. The
// result is brought to -1, 0 or 1 because the Qt call promises no more than a sign.
int QVPattern::compareWithName(const QVPattern &other) const
{
    const int result =
        QString::localeAwareCompare(mPatternName.toCaseFolded(), other.mPatternName.toCaseFolded());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

QString QVPattern::columnsOrder() const
{
    QStringList identifiers;
    for (const QVColumnPatternPtr &pattern : mColumnPatterns)
        identifiers.append(pattern->identifier());
    return identifiers.join(kOrderSeparator);
}

void QVPattern::insertColumnAtLocation(QVColumnPatternPtr pattern, quint32 location)
{
    if (!pattern)
        return;
    // A null mask order marks a column that is not hidden; columnUnmaskOrder tests for it.
    pattern->setColumnsMaskOrder(QString());
    // Drops the hidden entry so that the column is not both visible and hidden. The by-value
    // pointer keeps the pattern alive if the map held its last other reference.
    mHiddenColumnPatterns.remove(pattern->identifier());
    if (location >= mColumnPatterns.size())
        mColumnPatterns.push_back(std::move(pattern));
    else
        mColumnPatterns.insert(mColumnPatterns.begin() + location, std::move(pattern));
}

void QVPattern::removeColumnAtLocation(quint32 location)
{
    if (location >= mColumnPatterns.size())
        return;
    QVColumnPatternPtr pattern = mColumnPatterns[location];
    // The order must be taken before the erase, since columnUnmaskOrder needs to find the column's
    // own identifier in it.
    pattern->setColumnsMaskOrder(columnsOrder());
    mColumnPatterns.erase(mColumnPatterns.begin() + location);
    mHiddenColumnPatterns.insert(pattern->identifier(), pattern);
}

// Finds the first visible column that stood after the hidden one when it was hidden. With the
// order A*B*C*D, B hidden and A, C, D visible, B is at 1 and C at 2, so the answer is index 1.
// Without a stored order or a later column the answer is count().
quint32 QVPattern::columnUnmaskOrder(const QString &identifier) const
{
    const QVColumnPatternPtr hidden = hiddenColumnPatternWithIdentifier(identifier);
    if (!hidden || hidden->columnsMaskOrder().isNull())
        return count();
    const QStringList order = hidden->columnsMaskOrder().split(kOrderSeparator);
    const qsizetype own = order.indexOf(identifier);
    if (own < 0)
        return count();
    // A column added since the hiding is absent from the order, so indexOf gives -1 and it is
    // passed over.
    for (quint32 i = 0; i < mColumnPatterns.size(); ++i)
        if (order.indexOf(mColumnPatterns[i]->identifier()) > own)
            return i;
    return count();
}

// The target index counts the list after the column has been taken out: in A, B, C, D, moving 0 to
// 2 gives B, C, A, D. A target past the end appends.
void QVPattern::columnDidMoveFromTo(quint32 from, quint32 to)
{
    if (from >= mColumnPatterns.size())
        return;
    QVColumnPatternPtr pattern = mColumnPatterns[from];
    mColumnPatterns.erase(mColumnPatterns.begin() + from);
    if (to >= mColumnPatterns.size())
        mColumnPatterns.push_back(std::move(pattern));
    else
        mColumnPatterns.insert(mColumnPatterns.begin() + to, std::move(pattern));
}

// Undoes getAndRemovePatternsWithIdentifier. The keys are positions in the list before the
// removal, so the old order returns when they are visited in ascending order: with B, C left, A at
// 0 gives A, B, C, and A at 2 then gives A, B, A, C.
void QVPattern::insertPatternsFromDictionary(const PatternsByPosition &patterns)
{
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it) {
        if (!it.value())
            continue;
        if (it.key() >= mColumnPatterns.size())
            mColumnPatterns.push_back(it.value());
        else
            mColumnPatterns.insert(mColumnPatterns.begin() + it.key(), it.value());
    }
}

// Takes out every visible column with this identifier, duplicates included, keyed by its original
// index. The patterns do not go to the hidden map, so the caller holds what is needed to put them
// back.
QVPattern::PatternsByPosition QVPattern::getAndRemovePatternsWithIdentifier(const QString &identifier)
{
    PatternsByPosition removed;
    std::vector<QVColumnPatternPtr> kept;
    for (quint32 i = 0; i < mColumnPatterns.size(); ++i) {
        if (mColumnPatterns[i]->identifier() == identifier)
            removed.insert(i, mColumnPatterns[i]);
        else
            kept.push_back(mColumnPatterns[i]);
    }
    mColumnPatterns = std::move(kept);
    return removed;
}

void QVPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(QVariant(mPatternName), kNameKey);
    coder.encodeObjectForKey(QVariant::fromValue(mCurrentFont), kFontKey);
    coder.encodeObjectForKey(QVariant::fromValue(mCurrentHeaderFont), kHeaderFontKey);
    QVariantList columns;
    for (const QVColumnPatternPtr &pattern : mColumnPatterns)
        columns.append(qvVariantFromObject(pattern));
    coder.encodeObjectForKey(QVariant(columns), kColumnsKey);
    QVariantMap hidden;
    for (auto it = mHiddenColumnPatterns.constBegin(); it != mHiddenColumnPatterns.constEnd(); ++it)
        hidden.insert(it.key(), qvVariantFromObject(it.value()));
    coder.encodeObjectForKey(QVariant(hidden), kHiddenColumnsKey);
}

void QVPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mPatternName = coder.decodeStringForKey(kNameKey);
    const QVariant font = coder.decodeObjectForKey(kFontKey);
    // A missing or unusable font falls back to the default instead of failing, unlike a bad column
    // below.
    mCurrentFont = font.canConvert<QVFontValue>() ? font.value<QVFontValue>() : defaultCellFont();
    const QVariant headerFont = coder.decodeObjectForKey(kHeaderFontKey);
    mCurrentHeaderFont =
        headerFont.canConvert<QVFontValue>() ? headerFont.value<QVFontValue>() : defaultHeaderFont();
    // Without this key the attributes already in the object stay as they are.
    if (coder.containsValueForKey(kAttributesKey))
        mPatternAttributes = coder.decodeDictionaryForKey(kAttributesKey);
    mColumnPatterns.clear();
    for (const QVariant &item : coder.decodeArrayForKey(kColumnsKey)) {
        QVColumnPatternPtr pattern = qvObjectFromVariant<QVColumnPattern>(item);
        // By now the name, the fonts and perhaps some columns have been replaced, so an object
        // whose decoding threw is only partly read.
        if (!pattern)
            throw QVArchiveException(QVArchiveException::BadValue,
                                     QStringLiteral("QVPattern: a visible column is not a column pattern"));
        mColumnPatterns.push_back(std::move(pattern));
    }
    mHiddenColumnPatterns.clear();
    const QVariantMap hidden = coder.decodeDictionaryForKey(kHiddenColumnsKey);
    for (auto it = hidden.constBegin(); it != hidden.constEnd(); ++it) {
        QVColumnPatternPtr pattern = qvObjectFromVariant<QVColumnPattern>(it.value());
        if (!pattern)
            throw QVArchiveException(QVArchiveException::BadValue,
                                     QStringLiteral("QVPattern: a hidden column is not a column pattern"));
        // Filed under the archive's key, not the pattern's own identifier;
        // hiddenColumnPatternWithIdentifier searches by that key.
        mHiddenColumnPatterns.insert(it.key(), std::move(pattern));
    }
}
