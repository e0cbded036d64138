#include "values/QVIntegerArray.h"

#include "values/QVFormatter.h"
#include "values/QVValueConversion.h"

#include <algorithm>

namespace {
const QVRegisterClass<QVIntegerArray> registerIntegerArray(QStringLiteral("QVIntegerArray"),
                                                           {QStringLiteral("QVIntegerArray"),
                                                            QStringLiteral("NSObject")});
}

QVIntegerArray::QVIntegerArray(quint32 length)
{
    mIntegers.setLength(length, 0);
}

std::unique_ptr<QVIntegerArray> QVIntegerArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVIntegerArray>(length);
}

void QVIntegerArray::swapValues()
{
    mIntegers.swapBytes();
}

void QVIntegerArray::setLength(quint32 count)
{
    mIntegers.setLength(count, 0);
}

void QVIntegerArray::insertRowAtLocation(quint32 location)
{
    mIntegers.insertAt(location, 0);
}

void QVIntegerArray::deleteRowAtLocation(quint32 location)
{
    mIntegers.removeAt(location);
}

void QVIntegerArray::setObjectValueAtLocation(const QVariant &value, quint32 location)
{
    if (location >= numberOfItems())
        return;
    if (const auto number = QVValueConversion::numberAsInt(value))
        mIntegers.items[location] = *number;
}

QVariant QVIntegerArray::objectValueAtLocation(quint32 location) const
{
    if (location >= numberOfItems())
        return QVariant();
    return QVariant(int(mIntegers.items[location]));
}

void QVIntegerArray::setStringValueAtLocation(const QString &text, quint32 location)
{
    if (location < numberOfItems())
        mIntegers.items[location] = QVValueConversion::textIntValue(text);
}

QString QVIntegerArray::stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const
{
    if (!formatter || location >= numberOfItems())
        return QString();
    return formatter->stringForObjectValue(objectValueAtLocation(location));
}

void QVIntegerArray::appendItem(const QVariant &value)
{
    mIntegers.items.push_back(QVValueConversion::numberAsInt(value).value_or(0));
}

std::unique_ptr<QVContaining> QVIntegerArray::mutableCopy() const
{
    return std::make_unique<QVIntegerArray>(*this);
}

QString QVIntegerArray::description() const
{
    return QStringLiteral("<QVIntegerArray: 0x%1> : nombre = %2 : integers = %3")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems())
        .arg(mIntegers.hexDescription());
}

quint32 QVIntegerArray::locationOfInt(qint32 value) const
{
    const auto &items = mIntegers.items;
    const auto it = std::find(items.begin(), items.end(), value);
    return it == items.end() ? kQVNotFound : quint32(it - items.begin());
}

void QVIntegerArray::keepNegativeValues()
{
    auto &items = mIntegers.items;
    items.erase(std::remove_if(items.begin(), items.end(), [](qint32 v) { return v >= 0; }), items.end());
}

void QVIntegerArray::keepPositiveValues()
{
    auto &items = mIntegers.items;
    items.erase(std::remove_if(items.begin(), items.end(), [](qint32 v) { return v < 0; }), items.end());
}

quint32 QVIntegerArray::numberOfPositiveValues() const
{
    const auto &items = mIntegers.items;
    return quint32(std::count_if(items.begin(), items.end(), [](qint32 v) { return v >= 0; }));
}

void QVIntegerArray::encodeWithCoder(QVKeyedArchiver &coder) const
{
    mIntegers.encode(coder, kIntegersKey);
}

void QVIntegerArray::initWithCoder(QVKeyedUnarchiver &coder)
{
    mIntegers.decode(coder, kIntegersKey);
}
