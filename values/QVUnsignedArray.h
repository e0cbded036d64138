#pragma once
// A table of unsigned 32-bit integers in one contiguous buffer; among other
// uses, the offset table of a text array.

#include "values/QVContaining.h"
#include "values/QVFixedBuffer.h"

#include <QByteArray>

class QVUnsignedArray final : public QVContaining
{
public:
    QVUnsignedArray() = default;
    explicit QVUnsignedArray(quint32 length); // every item 0
    static std::unique_ptr<QVUnsignedArray> arrayWithLength(quint32 length);

    // QVContaining
    void swapValues() override;
    void setLength(quint32 count) override;
    void insertRowAtLocation(quint32 location) override;
    void deleteRowAtLocation(quint32 location) override;
    void *pointerToLocation(quint32 location) override { return mIntegers.items.data() + location; }
    const void *pointerToLocation(quint32 location) const override
    {
        return mIntegers.items.data() + location;
    }
    void setObjectValueAtLocation(const QVariant &value, quint32 location) override;
    QVariant objectValueAtLocation(quint32 location) const override; // a uint
    void setStringValueAtLocation(const QString &text, quint32 location) override;
    // The formatter sees the stored word as a signed int.
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override;
    void appendItem(const QVariant &value) override;
    quint32 numberOfItems() const override { return mIntegers.count(); }
    std::unique_ptr<QVContaining> mutableCopy() const override;
    QString description() const override;

    quint32 intAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mIntegers.items[location];
    }
    void setIntAtLocation(quint32 value, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mIntegers.items[location] = value;
    }
    void appendInt(quint32 value) { mIntegers.items.push_back(value); }
    // The first location holding the value, kQVNotFound when none does.
    quint32 locationOfInt(quint32 value) const;
    const quint32 *constData() const { return mIntegers.items.data(); }

    QByteArray integers() const { return mIntegers.bytes(); }
    bool setIntegers(const QByteArray &bytes) { return mIntegers.setBytes(bytes); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVUnsignedArray"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static constexpr QLatin1StringView kIntegersKey{"QVUnsignedArray_Integers"};

private:
    friend class QVStringArray; // keeps its offsets here and shifts them in place
    QVFixedBuffer<quint32> mIntegers;
};
