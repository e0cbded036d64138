#pragma once
// Row, cell and page rectangles of the tables and viewers: one 16-byte
// rectangle per item in one contiguous buffer.

#include "values/QVFixedBuffer.h"
#include "values/QVGeometry.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QVRectArray
{
public:
    QVRectArray() = default;
    explicit QVRectArray(quint32 length); // every item the zero rectangle
    static std::unique_ptr<QVRectArray> arrayWithLength(quint32 length);

    void appendItem(const QVRect &rect) { mRects.items.push_back(rect); }
    QVRect rectAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mRects.items[location];
    }
    void setRectAtLocation(const QVRect &rect, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mRects.items[location] = rect;
    }
    quint32 numberOfItems() const { return mRects.count(); }
    QVRect *pointerToLocation(quint32 location) { return mRects.items.data() + location; }
    const QVRect *pointerToLocation(quint32 location) const { return mRects.items.data() + location; }

    QByteArray rects() const { return mRects.bytes(); }
    bool setRects(const QByteArray &bytes) { return mRects.setBytes(bytes); }

    QString description() const;

private:
    QVFixedBuffer<QVRect> mRects;
};
