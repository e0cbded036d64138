/*
 * Keeps the entries of a search in order and lets callers copy, edit, count and archive them.
 * Entries sit in mColumns behind shared pointers, and the calls by index check the bound before
 * handing over to the entry, so a change shows to whoever else holds that entry. No null pointer
 * may enter the list, since the loops dereference what they find there; decoding keeps this rule
 * by refusing foreign items.
 */
#include "model/QVSearchPattern.h"

#include "platform/QVKeyedArchiver.h"
#include "values/QVContaining.h"

#include <algorithm>

namespace {

const QVRegisterClass<QVSearchPattern> registerSearchPattern(QStringLiteral("QVSearchPattern"),
                                                             {QStringLiteral("QVSearchPattern"),
                                                              QStringLiteral("NSObject")});

} // namespace

// Copies entry by entry, because copying the vector alone would share the pointers and an edit of
// the copy would alter this search too.
std::shared_ptr<QVSearchPattern> QVSearchPattern::mutableCopy() const
{
    auto copy = std::make_shared<QVSearchPattern>(mName);
    copy->mColumns.reserve(mColumns.size());
    for (const QVSearchColumnPatternPtr &column : mColumns)
        copy->mColumns.push_back(column->mutableCopy());
    return copy;
}

void QVSearchPattern::addColumnWithIdentifier(const QString &identifier)
{
    mColumns.push_back(QVSearchColumnPattern::searchColumnPatternWithIdentifier(identifier));
}

// Answers the raw mask, date-rule flag included. Past the end, 0 reads the same as Inactive, so
// the result alone doesn't tell a missing entry from an unused one.
qint32 QVSearchPattern::searchMaskOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->searchMask() : 0;
}

void QVSearchPattern::setSearchMaskOfColumnAtIndex(qint32 mask, quint32 index)
{
    // The index is unsigned: a -1 passed in arrives as 4294967295 and, like 3 in a search of three
    // entries, changes nothing.
    if (index < mColumns.size())
        mColumns[index]->setSearchMask(mask);
}

QVariant QVSearchPattern::minValueOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->minValue() : QVariant();
}

void QVSearchPattern::setMinValueOfColumnAtIndex(const QVariant &value, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setMinValue(value);
}

QVariant QVSearchPattern::maxValueOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->maxValue() : QVariant();
}

void QVSearchPattern::setMaxValueOfColumnAtIndex(const QVariant &value, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setMaxValue(value);
}

void QVSearchPattern::setStateOfColumnAtIndex(bool state, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setState(state);
}

quint32 QVSearchPattern::columnsSearchedNumber() const
{
    // Only the mask counts, neither the criteria nor the state: masks 0, 1 and 7 give 2.
    return quint32(std::count_if(mColumns.begin(), mColumns.end(),
                                 [](const QVSearchColumnPatternPtr &c) { return c->searchMask() != 0; }));
}

QString QVSearchPattern::description() const
{
    QString text = QStringLiteral("QVSearchPattern \"%1\" (%2 entries)\n").arg(mName).arg(mColumns.size());
    for (const QVSearchColumnPatternPtr &column : mColumns)
        text += column->description();
    return text;
}

void QVSearchPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // A null name goes out as an invalid QVariant, an empty one as a string.
    coder.encodeObjectForKey(mName.isNull() ? QVariant() : QVariant(mName), kNameKey);
    QVariantList columns;
    for (const QVSearchColumnPatternPtr &column : mColumns)
        columns.append(qvVariantFromObject(column));
    coder.encodeObjectForKey(QVariant(columns), kColumnsKey);
}

void QVSearchPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    // Entries are appended below, so decoding into a search already filled would otherwise keep
    // its old ones in front.
    mColumns.clear();
    for (const QVariant &item : coder.decodeArrayForKey(kColumnsKey)) {
        QVSearchColumnPatternPtr column = qvObjectFromVariant<QVSearchColumnPattern>(item);
        // One bad item rejects the whole search: skipping it would drop a condition from the
        // conjunction and let more rows through.
        if (!column)
            throw QVArchiveException(
                QVArchiveException::BadValue,
                QStringLiteral("QVSearchPattern: an entry is not a search column pattern"));
        mColumns.push_back(std::move(column));
    }
}
