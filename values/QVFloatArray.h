#pragma once
// Row heights of the tables: one 32-bit float per row in one contiguous
// buffer. Made at its final length; it never grows or shrinks.

#include "values/QVFixedBuffer.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QVFloatArray
{
public:
    QVFloatArray() = default;
    explicit QVFloatArray(quint32 length); // every item 0.0
    static std::unique_ptr<QVFloatArray> arrayWithLength(quint32 length);

    float floatAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mFloats.items[location];
    }
    void setFloatAtLocation(float value, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mFloats.items[location] = value;
    }
    quint32 numberOfItems() const { return mFloats.count(); }
    float *pointerToLocation(quint32 location) { return mFloats.items.data() + location; }
    const float *pointerToLocation(quint32 location) const { return mFloats.items.data() + location; }

    QByteArray floats() const { return mFloats.bytes(); }
    bool setFloats(const QByteArray &bytes) { return mFloats.setBytes(bytes); }

    QString description() const;

private:
    QVFixedBuffer<float> mFloats;
};
