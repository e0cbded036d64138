#pragma once
// A background view that paints all of its rectangle with a two-colour
// gradient along an angle. The angle is read as in an unflipped view, y
// growing upward: at 270 degrees the begin colour is on top and the end
// colour at the bottom, at 0 the begin colour on the left. Each subclass
// sets its colours and angle when made; the owner may change the colours
// and then repaints the view.
//
// Every paint draws the ramp of the whole rectangle, whatever part is
// repainted, so partial repaints join seamlessly.

#include <QColor>
#include <QWidget>

class QVGradientView : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientView(QWidget *parent = nullptr);

    QColor colorBegin() const { return mColorBegin; }
    QColor colorEnd() const { return mColorEnd; }
    // The view does not repaint itself: the caller does.
    void setColorBegin(const QColor &color) { mColorBegin = color; }
    void setColorEnd(const QColor &color) { mColorEnd = color; }
    float angle() const { return mAngle; }

    // The gradient from `begin` to `end` at `angle` (unflipped, as above)
    // over `rect` of a painter whose y grows downward. An invalid colour
    // counts as transparent.
    static void drawGradient(QPainter &painter, const QRectF &rect, const QColor &begin, const QColor &end,
                             float angle);

protected:
    QVGradientView(const QColor &begin, const QColor &end, float angle, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;
    // What the view draws over its whole rectangle.
    virtual void drawContents(QPainter &painter, const QRectF &bounds);

private:
    QColor mColorBegin;
    QColor mColorEnd;
    float mAngle = 270;
};
