#pragma once
// The hot squares of a table's visible cells: a 10-by-10 square at the
// bottom left of every cell, a handle for the row that the mouse, cursor
// and drop code test points against. Each carries a tag (the mouse code
// chooses it; the table uses the cell's row).

#include <QRectF>

#include <vector>

struct QVTableTrackingRect
{
    QRectF trackingRect;
    qint32 trackingRectTag = 0;
};

class QVTableTrackingRects
{
public:
    QVTableTrackingRects() { mTrackingRects.reserve(10); }

    void addTrackingRectInTrackingRectTag(const QRectF &rect, qint32 tag)
    {
        mTrackingRects.push_back({rect, tag});
    }
    void removeAllTrackingRects() { mTrackingRects.clear(); }
    const std::vector<QVTableTrackingRect> &trackingRects() const { return mTrackingRects; }
    // The first square in order holding the point (left and top edges in,
    // right and bottom edges out); null when none does.
    const QVTableTrackingRect *trackingRectAtPoint(const QPointF &point) const
    {
        for (const QVTableTrackingRect &rect : mTrackingRects)
            if (point.x() >= rect.trackingRect.left() && point.x() < rect.trackingRect.right() &&
                point.y() >= rect.trackingRect.top() && point.y() < rect.trackingRect.bottom())
                return &rect;
        return nullptr;
    }

private:
    std::vector<QVTableTrackingRect> mTrackingRects;
};
