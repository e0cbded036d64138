#pragma once
// A ruler of the graphic editors and viewers, along the top or the left of
// their scroll view: ticks in the measure unit from the design's origin,
// numbered at a "nice" spacing for the zoom, the edge markers of the
// single selected graphic, and echo lines of the rectangle being dragged.
// A marker can be dragged; the client says where it may go.

#include <QList>
#include <QWidget>

#include <functional>

class QVRulerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 22;

    struct Marker
    {
        QString name;        // "Left Edge", "Right Edge", "Top Edge", "Bottom Edge"
        double location = 0; // points
    };

    QVRulerView(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return mOrientation; }
    // Where the design's origin lies in the ruler's pixels, and pixels per
    // point.
    void setOriginAndScale(double origin, double scale);
    double origin() const { return mOrigin; }
    double pixelsPerPoint() const { return mScale; }
    void setMeasureUnit(quint32 unit);
    quint32 measureUnit() const { return mUnit; }
    void setMarkers(const QList<Marker> &markers);
    const QList<Marker> &markers() const { return mMarkers; }
    // Two echo lines (points); an empty span removes them.
    void setEchoLines(double first, double second);
    void clearEchoLines();

    // The tick spacing, points, and how many ticks make a numbered one, for
    // a unit and a zoom: numbers at least about 48 pixels apart.
    struct Ticks
    {
        double minor = 0;
        int perLabel = 1;
        double unitPoints = 1; // points per unit shown in the numbers
    };
    static Ticks ticksFor(quint32 unit, double pixelsPerPoint);

    // The client: where a dragged marker may stand (it moves the graphic),
    // and the drag's start and end.
    std::function<double(const QString &name, double location, bool keepSize)> moveMarker;
    std::function<void()> beginMarkerDrag;
    std::function<void()> endMarkerDrag;

    double pointAt(double pixel) const { return (pixel - mOrigin) / mScale; }
    double pixelAt(double point) const { return mOrigin + point * mScale; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Orientation mOrientation;
    double mOrigin = 0;
    double mScale = 1;
    quint32 mUnit = 0x30001;
    QList<Marker> mMarkers;
    double mEchoFirst = -1;
    double mEchoSecond = -1;
    int mDraggedMarker = -1;
};
