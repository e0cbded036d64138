/*
 * Keeps a column's numbers in mDoubles and translates between them and variants, text and
 * archives. Variants come in through numberAsDouble and text through textDoubleValue;
 * stringValueAtLocationFormatter reads back through objectValueAtLocation. These accessors check
 * the row against numberOfItems() first, so a row past the end changes nothing and reads as an
 * invalid variant or a null string.
 */
#include "values/QVDoubleArray.h"

#include "values/QVFormatter.h"
#include "values/QVValueConversion.h"

namespace {
// Constructed during static initialization, without a call from the class. The first name is the
// one archiveClassName() returns.
const QVRegisterClass<QVDoubleArray> registerDoubleArray(QStringLiteral("QVDoubleArray"),
                                                         {QStringLiteral("QVDoubleArray"),
                                                          QStringLiteral("NSObject")});
}

QVDoubleArray::QVDoubleArray(quint32 length, double value)
{
    mDoubles.setLength(length, value);
}

std::unique_ptr<QVDoubleArray> QVDoubleArray::arrayWithLength(quint32 length, double value)
{
    return std::make_unique<QVDoubleArray>(length, value);
}

void QVDoubleArray::swapValues()
{
    mDoubles.swapBytes();
}

void QVDoubleArray::setLength(quint32 count)
{
    mDoubles.setLength(count, 0.0);
}

void QVDoubleArray::insertRowAtLocation(quint32 location)
{
    mDoubles.insertAt(location, 0.0);
}

void QVDoubleArray::deleteRowAtLocation(quint32 location)
{
    mDoubles.removeAt(location);
}

void QVDoubleArray::setObjectValueAtLocation(const QVariant &value, quint32 location)
{
    if (location >= numberOfItems())
        return;
    // A value that gives no number leaves the cell as it was.
    if (const auto number = QVValueConversion::numberAsDouble(value))
        mDoubles.items[location] = *number;
}

QVariant QVDoubleArray::objectValueAtLocation(quint32 location) const
{
    if (location >= numberOfItems())
        return QVariant();
    // A NaN cell still comes back as a valid variant holding a double; an invalid one means the
    // row is out of range.
    return QVariant(mDoubles.items[location]);
}

void QVDoubleArray::setStringValueAtLocation(const QString &text, quint32 location)
{
    if (location < numberOfItems())
        mDoubles.items[location] = QVValueConversion::textDoubleValue(text);
}

QString QVDoubleArray::stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const
{
    if (!formatter || location >= numberOfItems())
        return QString();
    return formatter->stringForObjectValue(objectValueAtLocation(location));
}

void QVDoubleArray::appendItem(const QVariant &value)
{
    // Unlike setObjectValueAtLocation, a value without a number is not skipped but stored as 0.0,
    // so each call adds exactly one row.
    mDoubles.items.push_back(QVValueConversion::numberAsDouble(value).value_or(0.0));
}

std::unique_ptr<QVContaining> QVDoubleArray::mutableCopy() const
{
    return std::make_unique<QVDoubleArray>(*this);
}

QString QVDoubleArray::description() const
{
    return QStringLiteral("<QVDoubleArray: 0x%1> : nombre = %2 : doubles = %3")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems())
        .arg(mDoubles.hexDescription());
}

void QVDoubleArray::encodeWithCoder(QVKeyedArchiver &coder) const
{
    mDoubles.encode(coder, kDoublesKey);
}

void QVDoubleArray::initWithCoder(QVKeyedUnarchiver &coder)
{
    // Reads the key that encodeWithCoder writes; changing it would leave existing archives without
    // their numbers.
    mDoubles.decode(coder, kDoublesKey);
}
