#pragma once
// The slider the inspector shows every angle with (a gradient's, a
// shadow's, a turn): 0 to 360 along the slider, the angle running the other
// way from 90 at the start, so that the knob moves as a compass needle.
// Slider value V shows the angle 90 - V, plus 360 when that is negative;
// the same rule turns an angle into the slider's value.

#include <QSlider>

class QVSliderAngle : public QSlider
{
    Q_OBJECT
public:
    explicit QVSliderAngle(QWidget *parent = nullptr);

    static float angleOfValue(float value);
    static float valueOfAngle(float angle);

    float angleFloatValue() const { return angleOfValue(float(value())); }
    void setAngleFloatValue(float angle);
};
