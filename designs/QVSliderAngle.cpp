/*
 * Converts between slider positions and angles, rounding to whole degrees when an angle is set.
 */
#include "designs/QVSliderAngle.h"

#include <cmath>

QVSliderAngle::QVSliderAngle(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 360);
}

float QVSliderAngle::angleOfValue(float value)
{
    const float angle = 90 - value;
    // 200 gives -110, so 250; 250 gives 200 back.
    return angle < 0 ? angle + 360 : angle;
}

float QVSliderAngle::valueOfAngle(float angle)
{
    // The same rule both ways.
    return angleOfValue(angle);
}

void QVSliderAngle::setAngleFloatValue(float angle)
{
    setValue(int(std::lround(valueOfAngle(angle))));
}
