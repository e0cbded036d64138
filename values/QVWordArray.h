#pragma once
// A table of 32-bit words in one contiguous buffer, signed or not: the body
// that QVIntegerArray (signed) and QVUnsignedArray share. They differ only
// in the sign of their items, in their archive names and in what each adds
// of its own; `Derived` names the class, so that a copy is of its kind.
//
// A formatter always sees a word as a signed int, as the items of the
// table views read them.

#include "values/QVContaining.h"
#include "values/QVFixedBuffer.h"
#include "values/QVFormatter.h"
#include "values/QVValueConversion.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

template <typename Word, typename Derived> class QVWordArray : public QVContaining
{
    static_assert(std::is_same_v<Word, qint32> || std::is_same_v<Word, quint32>);

public:
    QVWordArray() = default;
    explicit QVWordArray(quint32 length) { mIntegers.setLength(length, 0); } // every item 0
    static std::unique_ptr<Derived> arrayWithLength(quint32 length)
    {
        return std::make_unique<Derived>(length);
    }

    // QVContaining
    void swapValues() override { mIntegers.swapBytes(); }
    void setLength(quint32 count) override { mIntegers.setLength(count, 0); }
    void insertRowAtLocation(quint32 location) override { mIntegers.insertAt(location, 0); }
    void deleteRowAtLocation(quint32 location) override { mIntegers.removeAt(location); }
    void *pointerToLocation(quint32 location) override { return mIntegers.items.data() + location; }
    const void *pointerToLocation(quint32 location) const override
    {
        return mIntegers.items.data() + location;
    }
    void setObjectValueAtLocation(const QVariant &value, quint32 location) override
    {
        if (location >= numberOfItems())
            return;
        if (const auto number = wordOfNumber(value))
            mIntegers.items[location] = *number;
    }
    // An int, or a uint for unsigned words.
    QVariant objectValueAtLocation(quint32 location) const override
    {
        if (location >= numberOfItems())
            return QVariant();
        return QVariant(mIntegers.items[location]);
    }
    void setStringValueAtLocation(const QString &text, quint32 location) override
    {
        if (location < numberOfItems())
            mIntegers.items[location] = Word(QVValueConversion::textIntValue(text));
    }
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override
    {
        if (!formatter || location >= numberOfItems())
            return QString();
        return formatter->stringForObjectValue(QVariant(int(mIntegers.items[location])));
    }
    void appendItem(const QVariant &value) override
    {
        mIntegers.items.push_back(wordOfNumber(value).value_or(0));
    }
    quint32 numberOfItems() const override { return mIntegers.count(); }
    std::unique_ptr<QVContaining> mutableCopy() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }

    Word intAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mIntegers.items[location];
    }
    void setIntAtLocation(Word value, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mIntegers.items[location] = value;
    }
    void appendInt(Word value) { mIntegers.items.push_back(value); }
    // The first location holding the value, kQVNotFound when none does.
    quint32 locationOfInt(Word value) const
    {
        const auto &items = mIntegers.items;
        const auto it = std::find(items.begin(), items.end(), value);
        return it == items.end() ? kQVNotFound : quint32(it - items.begin());
    }
    const Word *constData() const { return mIntegers.items.data(); }

    QByteArray integers() const { return mIntegers.bytes(); }
    bool setIntegers(const QByteArray &bytes) { return mIntegers.setBytes(bytes); }

    // QVCoding
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        mIntegers.encode(coder, Derived::kIntegersKey);
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override { mIntegers.decode(coder, Derived::kIntegersKey); }

protected:
    static std::optional<Word> wordOfNumber(const QVariant &value)
    {
        if constexpr (std::is_signed_v<Word>)
            return QVValueConversion::numberAsInt(value);
        else
            return QVValueConversion::numberAsUnsigned(value);
    }

    QVFixedBuffer<Word> mIntegers;
};
