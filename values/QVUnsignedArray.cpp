#include "values/QVUnsignedArray.h"

#include "values/QVFormatter.h"
#include "values/QVValueConversion.h"

#include <algorithm>

namespace {
const QVRegisterClass<QVUnsignedArray> registerUnsignedArray(QStringLiteral("QVUnsignedArray"),
                                                             {QStringLiteral("QVUnsignedArray"),
                                                              QStringLiteral("NSObject")});
}

QVUnsignedArray::QVUnsignedArray(quint32 length)
{
    mIntegers.setLength(length, 0);
}

std::unique_ptr<QVUnsignedArray> QVUnsignedArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVUnsignedArray>(length);
}

void QVUnsignedArray::swapValues()
{
    mIntegers.swapBytes();
}

void QVUnsignedArray::setLength(quint32 count)
{
    mIntegers.setLength(count, 0);
}

void QVUnsignedArray::insertRowAtLocation(quint32 location)
{
    mIntegers.insertAt(location, 0);
}

void QVUnsignedArray::deleteRowAtLocation(quint32 location)
{
    mIntegers.removeAt(location);
}

void QVUnsignedArray::setObjectValueAtLocation(const QVariant &value, quint32 location)
{
    if (location >= numberOfItems())
        return;
    if (const auto number = QVValueConversion::numberAsUnsigned(value))
        mIntegers.items[location] = *number;
}

QVariant QVUnsignedArray::objectValueAtLocation(quint32 location) const
{
    if (location >= numberOfItems())
        return QVariant();
    return QVariant(uint(mIntegers.items[location]));
}

void QVUnsignedArray::setStringValueAtLocation(const QString &text, quint32 location)
{
    if (location < numberOfItems())
        mIntegers.items[location] = quint32(QVValueConversion::textIntValue(text));
}

QString QVUnsignedArray::stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const
{
    if (!formatter || location >= numberOfItems())
        return QString();
    return formatter->stringForObjectValue(QVariant(int(mIntegers.items[location])));
}

void QVUnsignedArray::appendItem(const QVariant &value)
{
    mIntegers.items.push_back(QVValueConversion::numberAsUnsigned(value).value_or(0));
}

std::unique_ptr<QVContaining> QVUnsignedArray::mutableCopy() const
{
    return std::make_unique<QVUnsignedArray>(*this);
}

QString QVUnsignedArray::description() const
{
    return QStringLiteral("<QVUnsignedArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}

quint32 QVUnsignedArray::locationOfInt(quint32 value) const
{
    const auto &items = mIntegers.items;
    const auto it = std::find(items.begin(), items.end(), value);
    return it == items.end() ? kQVNotFound : quint32(it - items.begin());
}

void QVUnsignedArray::encodeWithCoder(QVKeyedArchiver &coder) const
{
    mIntegers.encode(coder, kIntegersKey);
}

void QVUnsignedArray::initWithCoder(QVKeyedUnarchiver &coder)
{
    mIntegers.decode(coder, kIntegersKey);
}
