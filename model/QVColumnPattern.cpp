/*
 * Holds the display settings of one column and moves them in and out of a keyed archive. The data
 * type is not stored: it picks the alignment and formatter at construction and is later looked up
 * in the list by identifier, so a formatter can stop fitting its column, and formatterForType()
 * replaces it when next asked. The style attributes and the mask order are archived only when
 * present, so that reading can tell an absent value from an empty one.
 */
#include "model/QVColumnPattern.h"

#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"

namespace {

// A namespace-scope constant, so the class is registered during static initialization. The name is
// the one archiveClassName() answers, and the two must change together.
const QVRegisterClass<QVColumnPattern> registerColumnPattern(QStringLiteral("QVColumnPattern"),
                                                             {QStringLiteral("QVColumnPattern"),
                                                              QStringLiteral("NSObject")});

} // namespace

QVColumnPattern::QVColumnPattern() : QVColumnPattern(QVColumn::Text, QString()) {}

QVColumnPattern::QVColumnPattern(quint32 type, const QString &identifier)
    : mIdentifier(identifier), mAlignment(defaultAlignmentForType(type)),
      mFormatter(QVColumnFormatters::defaultFormatterForType(type))
{
}

std::shared_ptr<QVColumnPattern> QVColumnPattern::patternOfDataType(quint32 type, const QString &identifier)
{
    return std::make_shared<QVColumnPattern>(type, identifier);
}

std::shared_ptr<QVColumnPattern> QVColumnPattern::mutableCopy() const
{
    // The copy constructor leaves both patterns pointing at one formatter, so it has to be
    // replaced next, or a change to one column's format would show in the other.
    auto copy = std::make_shared<QVColumnPattern>(*this);
    copy->mFormatter = QVColumnFormatters::copyFormatter(mFormatter.get());
    if (mFormatter && !copy->mFormatter)
        copy->mFormatter = mFormatter; // a class the model cannot copy is shared rather than lost
    return copy;
}

quint32 QVColumnPattern::defaultAlignmentForType(quint32 type)
{
    switch (type) {
    case QVColumn::Number:
        return AlignRight;
    case QVColumn::Date:
        return AlignCenter;
    default:
        return AlignLeft;
    }
}

const QVFormatterPtr &QVColumnPattern::formatterForType(quint32 type)
{
    // An invalid type leaves the formatter as it is, even when null. The answer refers to the
    // member itself, so a later replacement changes what a caller holding the reference sees.
    if (QVColumn::isValidType(type) && !QVColumnFormatters::formatterFitsType(mFormatter.get(), type))
        mFormatter = QVColumnFormatters::defaultFormatterForType(type);
    return mFormatter;
}

QVariant QVColumnPattern::currentPatternAttribute(const QString &key) const
{
    return mCurrentPatternAttributes ? mCurrentPatternAttributes->value(key) : QVariant();
}

void QVColumnPattern::setCurrentPatternAttribute(const QString &key, const QVariant &value)
{
    // An invalid value for a pattern without a dictionary makes an empty one, removes nothing and
    // drops it again below, so the pattern still ends with none.
    if (!mCurrentPatternAttributes)
        mCurrentPatternAttributes = QVariantMap();
    if (value.isValid()) {
        mCurrentPatternAttributes->insert(key, value);
        return;
    }
    // A column whose last own look is taken has none again, not an empty
    // set, so that undoing a first look gives the column back as it was.
    mCurrentPatternAttributes->remove(key);
    if (mCurrentPatternAttributes->isEmpty())
        mCurrentPatternAttributes.reset();
}

quint32 QVColumnPattern::type(const QVList &list) const
{
    return list.typeOfColumnWithIdentifier(mIdentifier);
}

void QVColumnPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(mIdentifier.isNull() ? QVariant() : QVariant(mIdentifier), kIdentifierKey);
    // A formatter that is not also a QVCoding casts to null here, so its settings do not reach the
    // archive.
    coder.encodeObjectForKey(std::dynamic_pointer_cast<QVCoding>(mFormatter), kFormatterKey);
    coder.encodeFloatForKey(mWidth, kWidthKey);
    coder.encodeIntForKey(qint32(mAlignment), kAlignmentKey);
    coder.encodeIntForKey(qint32(mHeaderAlignment), kHeaderAlignmentKey);
    coder.encodeIntForKey(qint32(mTotalType), kTotalKey);
    coder.encodeIntForKey(qint32(mLockState), kLockKey);
    coder.encodeIntForKey(qint32(mDataEntryAssist), kDataEntryAssistKey);
    coder.encodeIntForKey(qint32(mContinuousSpellChecking), kContinuousSpellCheckingKey);
    if (mCurrentPatternAttributes)
        coder.encodeObjectForKey(QVariant(*mCurrentPatternAttributes), kAttributesKey);
    if (!mColumnsMaskOrder.isNull())
        coder.encodeObjectForKey(QVariant(mColumnsMaskOrder), kMaskOrderKey);
}

void QVColumnPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mIdentifier =
        coder.containsValueForKey(kIdentifierKey) ? coder.decodeStringForKey(kIdentifierKey) : QString();
    const QVariant formatter = coder.decodeObjectForKey(kFormatterKey);
    mFormatter = std::dynamic_pointer_cast<QVFormatter>(qvObjectFromVariant<QVCoding>(formatter));
    mWidth = coder.decodeFloatForKey(kWidthKey);
    mAlignment = quint32(coder.decodeIntForKey(kAlignmentKey));
    mHeaderAlignment = quint32(coder.decodeIntForKey(kHeaderAlignmentKey));
    mTotalType = quint32(coder.decodeIntForKey(kTotalKey));
    mLockState = quint32(coder.decodeIntForKey(kLockKey));
    mDataEntryAssist = quint32(coder.decodeIntForKey(kDataEntryAssistKey));
    mContinuousSpellChecking = quint32(coder.decodeIntForKey(kContinuousSpellCheckingKey));
    // Reading into a pattern that already has a dictionary must clear it when the key is absent,
    // or the old style would stay.
    if (coder.containsValueForKey(kAttributesKey))
        mCurrentPatternAttributes = coder.decodeDictionaryForKey(kAttributesKey);
    else
        mCurrentPatternAttributes.reset();
    mColumnsMaskOrder =
        coder.containsValueForKey(kMaskOrderKey) ? coder.decodeStringForKey(kMaskOrderKey) : QString();
}
