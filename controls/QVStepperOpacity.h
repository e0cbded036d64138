#pragma once
// The opacity steppers of the style editor and the inspector: a percentage
// from 0 to 100 whose arrows step by 10.

#include <QSpinBox>

class QVStepperOpacity : public QSpinBox
{
    Q_OBJECT
public:
    static constexpr int kIncrement = 10;

    explicit QVStepperOpacity(QWidget *parent = nullptr) : QSpinBox(parent)
    {
        setRange(0, 100);
        setSingleStep(kIncrement);
    }
};
