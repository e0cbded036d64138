/*
 * Keeps a list's break rows and answers what each shows in a column. The holder keeps the lines in
 * order, and a line's place, counted from 1, is the number the displayed rows refer to, so that
 * order must survive adding, saving and loading. A question about line n finds the line and passes
 * to it; the line reads its map of values by column identifier and lets the column's pattern
 * decide the form. Both classes save and load their state under fixed keys.
 */
#include "model/QVBreaks.h"

#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVIdentifier.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"

namespace {

const QVRegisterClass<QVBreaks> breaksRegistration(QStringLiteral("QVBreaks"),
                                                   {QStringLiteral("QVBreaks"), QStringLiteral("NSObject")});
const QVRegisterClass<QVBreakLine> lineRegistration(QStringLiteral("QVBreakLine"),
                                                    {QStringLiteral("QVBreakLine"),
                                                     QStringLiteral("NSObject")});

QString textOf(const QVariant &value, const QVColumnPattern &pattern)
{
    if (const QVFormatterPtr &formatter = pattern.formatter())
        return formatter->stringForObjectValue(value);
    return value.toString();
}

} // namespace

// --- QVBreakLine

void QVBreakLine::setBreakValueForColumn(const QVariant &value, const QString &identifier)
{
    // An invalid value erases the column's entry, so an earlier value does not linger.
    if (value.isValid())
        mBreakValues.insert(identifier, value);
    else
        mBreakValues.remove(identifier);
}

QVariant QVBreakLine::objectValueForColumn(const QVColumn &column) const
{
    return mBreakValues.value(column.identifier());
}

QVariant QVBreakLine::objectValueForIdentifier(const QVIdentifier &identifier) const
{
    // showsValues() compares the whole mask, not single bits, so a mask of 9, subtotal with page
    // break, shows nothing.
    if (!showsValues() || !identifier.pattern())
        return QVariant();
    const QVColumnPattern &pattern = *identifier.pattern();
    // The data column's identifier is the lookup key; the pattern's own serves only when there is
    // no data column.
    const QString columnIdentifier =
        identifier.data() ? identifier.data()->identifier() : pattern.identifier();
    switch (pattern.totalType()) {
    case QVColumnPattern::TotalLabel:
        return QVBundle::mainBundle().localizedStringForKeyValueTable(
            mBreakMask == Subtotal ? QString(kSubtotalTextKey) : QString(kRunningSumTextKey), QString());
    case QVColumnPattern::TotalCount:
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage:
    case QVColumnPattern::TotalFormula:
        return mBreakValues.value(columnIdentifier);
    case QVColumnPattern::TotalTitle: {
        const QVariant value = mBreakValues.value(columnIdentifier);
        if (value.metaType().id() == QMetaType::QVariantList) {
            const QVariantList pair = value.toList();
            // Without a formatter a pair of 2 and 5 shows as "2 - 5"; a list with fewer than two
            // items is returned raw. The two-argument arg fills both places in one pass, so a "%2"
            // inside the first text stays as it is.
            if (pair.size() >= 2)
                return QStringLiteral("%1 - %2").arg(textOf(pair[0], pattern), textOf(pair[1], pattern));
        }
        return value;
    }
    default:
        return QVariant();
    }
}

void QVBreakLine::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // The signed cast keeps the bits: 4294967295 is written as -1, and the cast in initWithCoder
    // turns it back.
    coder.encodeIntForKey(qint32(mBreakPosition), kPositionKey);
    coder.encodeIntForKey(qint32(mBreakMask), kMaskKey);
    coder.encodeIntForKey(qint32(mBreakType), kTypeKey);
    coder.encodeIntForKey(qint32(mBreakValue), kValueKey);
    // A null column goes out as an empty variant, while an empty but non-null one goes out as a
    // string.
    coder.encodeObjectForKey(mBreakColumn.isNull() ? QVariant() : QVariant(mBreakColumn), kColumnKey);
    coder.encodeIntForKey(qint32(mBreakLevel), kLevelKey);
    coder.encodeObjectForKey(mBreakValues.isEmpty() ? QVariant() : QVariant(mBreakValues), kValuesKey);
}

void QVBreakLine::initWithCoder(QVKeyedUnarchiver &coder)
{
    mBreakPosition = quint32(coder.decodeIntForKey(kPositionKey));
    mBreakMask = quint32(coder.decodeIntForKey(kMaskKey));
    mBreakType = quint32(coder.decodeIntForKey(kTypeKey));
    mBreakValue = quint32(coder.decodeIntForKey(kValueKey));
    mBreakColumn = coder.containsValueForKey(kColumnKey) ? coder.decodeStringForKey(kColumnKey) : QString();
    mBreakLevel = quint32(coder.decodeIntForKey(kLevelKey));
    mBreakValues =
        coder.containsValueForKey(kValuesKey) ? coder.decodeDictionaryForKey(kValuesKey) : QVariantMap();
}

// --- QVBreaks

void QVBreaks::addBreakLine(quint32 position, quint32 mask, quint32 level, quint32 type, quint32 value,
                            const QString &column)
{
    mBreaksLines.push_back(std::make_shared<QVBreakLine>(position, mask, level, type, value, column));
    mBreakLevel = std::max(mBreakLevel, level);
}

quint32 QVBreaks::appendBreakLine(QVBreakLinePtr line)
{
    // The level is read before the move empties `line`, which must not be null.
    mBreakLevel = std::max(mBreakLevel, line->breakLevel());
    mBreaksLines.push_back(std::move(line));
    return quint32(mBreaksLines.size());
}

quint32 QVBreaks::positionOfBreakLine(const QVBreakLine *line) const
{
    // Compares addresses, not contents: a copy of a line gives 0.
    for (size_t i = 0; i < mBreaksLines.size(); ++i)
        if (mBreaksLines[i].get() == line)
            return quint32(i + 1);
    return 0;
}

QVariant QVBreaks::objectValueForIdentifierInBreak(const QVIdentifier &identifier, quint32 n) const
{
    const QVBreakLinePtr line = breakLineAtPosition(n);
    return line ? line->objectValueForIdentifier(identifier) : QVariant();
}

QVariant QVBreaks::objectValueForColumnInBreak(const QVColumn &column, quint32 n) const
{
    const QVBreakLinePtr line = breakLineAtPosition(n);
    return line ? line->objectValueForColumn(column) : QVariant();
}

void QVBreaks::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVariantList lines;
    for (const QVBreakLinePtr &line : mBreaksLines)
        lines.append(qvVariantFromObject(line));
    coder.encodeObjectForKey(QVariant(lines), kLinesKey);
    coder.encodeIntForKey(qint32(mBreakLevel), kLevelKey);
}

void QVBreaks::initWithCoder(QVKeyedUnarchiver &coder)
{
    mBreaksLines.clear();
    for (const QVariant &item : coder.decodeArrayForKey(kLinesKey)) {
        QVBreakLinePtr line = qvObjectFromVariant<QVBreakLine>(item);
        // Skipping a bad item would shift the numbers of the lines after it, and the rows'
        // negative entries would point to the wrong ones.
        if (!line)
            throw QVArchiveException(QVArchiveException::BadValue,
                                     QStringLiteral("QVBreaks: a line is not a break line"));
        mBreaksLines.push_back(std::move(line));
    }
    // The level is taken from the archive, not worked out again from the lines.
    mBreakLevel = quint32(coder.decodeIntForKey(kLevelKey));
}
