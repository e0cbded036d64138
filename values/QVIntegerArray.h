#pragma once
// A table of signed 32-bit integers in one contiguous buffer: a column's
// sorted row index, the list's displayed rows (a negative entry -n stands for
// break row n), the line starts of an import.

#include "values/QVContaining.h"
#include "values/QVFixedBuffer.h"

#include <QByteArray>

class QVIntegerArray final : public QVContaining
{
public:
    QVIntegerArray() = default;
    explicit QVIntegerArray(quint32 length); // every item 0
    static std::unique_ptr<QVIntegerArray> arrayWithLength(quint32 length);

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
    QVariant objectValueAtLocation(quint32 location) const override; // an int
    void setStringValueAtLocation(const QString &text, quint32 location) override;
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override;
    void appendItem(const QVariant &value) override;
    quint32 numberOfItems() const override { return mIntegers.count(); }
    std::unique_ptr<QVContaining> mutableCopy() const override;
    QString description() const override;

    qint32 intAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mIntegers.items[location];
    }
    void setIntAtLocation(qint32 value, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mIntegers.items[location] = value;
    }
    void appendInt(qint32 value) { mIntegers.items.push_back(value); }
    // The first location holding the value, kQVNotFound when none does.
    quint32 locationOfInt(qint32 value) const;
    const qint32 *constData() const { return mIntegers.items.data(); }

    // Keep only the negative items (break rows), or only the others (data
    // rows), in their order; the array shrinks to what is kept.
    void keepNegativeValues();
    void keepPositiveValues();
    // The number of items >= 0.
    quint32 numberOfPositiveValues() const;

    QByteArray integers() const { return mIntegers.bytes(); }
    bool setIntegers(const QByteArray &bytes) { return mIntegers.setBytes(bytes); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVIntegerArray"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static constexpr QLatin1StringView kIntegersKey{"QVIntegerArray_Integers"};

private:
    QVFixedBuffer<qint32> mIntegers;
};
