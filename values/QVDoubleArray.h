#pragma once
// The cells of a number column: one 64-bit double per row in one contiguous
// buffer. An empty number cell holds a quiet NaN, put there by the column;
// the array itself fills new items with 0.0.

#include "values/QVContaining.h"
#include "values/QVFixedBuffer.h"

#include <QByteArray>

class QVDoubleArray final : public QVContaining
{
public:
    QVDoubleArray() = default;
    explicit QVDoubleArray(quint32 length, double value = 0.0); // initArrayWithLength(:value:)
    static std::unique_ptr<QVDoubleArray> arrayWithLength(quint32 length, double value = 0.0);

    // QVContaining
    void swapValues() override;
    void setLength(quint32 count) override;
    // The same without a value for the new cells, for a filler that writes
    // every one of them before any is read (in slices side by side).
    void setLengthUnset(quint32 count) { mDoubles.setLengthUnset(count); }
    void insertRowAtLocation(quint32 location) override;
    void deleteRowAtLocation(quint32 location) override;
    void *pointerToLocation(quint32 location) override { return mDoubles.items.data() + location; }
    const void *pointerToLocation(quint32 location) const override
    {
        return mDoubles.items.data() + location;
    }
    void setObjectValueAtLocation(const QVariant &value, quint32 location) override;
    QVariant objectValueAtLocation(quint32 location) const override;
    void setStringValueAtLocation(const QString &text, quint32 location) override;
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override;
    void appendItem(const QVariant &value) override;
    quint32 numberOfItems() const override { return mDoubles.count(); }
    std::unique_ptr<QVContaining> mutableCopy() const override;
    QString description() const override;

    // Raw access, for code that walks many cells.
    double doubleAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mDoubles.items[location];
    }
    void setDoubleAtLocation(double value, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mDoubles.items[location] = value;
    }
    void appendDouble(double value) { mDoubles.items.push_back(value); }
    const double *constData() const { return mDoubles.items.data(); }

    // The buffer as bytes in the running machine's order. setDoubles refuses
    // (returns false, keeps the contents) bytes that are not whole doubles.
    QByteArray doubles() const { return mDoubles.bytes(); }
    bool setDoubles(const QByteArray &bytes) { return mDoubles.setBytes(bytes); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVDoubleArray"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static constexpr QLatin1StringView kDoublesKey{"QVDoubleArray_Doubles"};

private:
    QVFixedBuffer<double> mDoubles;
};
