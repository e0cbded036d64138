#pragma once
// The vertical tool strip of the editors: grey at the top, white at the bottom.
#include "appearance/QVGradientView.h"

class QVLabelToolViewV : public QVGradientView
{
    Q_OBJECT
public:
    explicit QVLabelToolViewV(QWidget *parent = nullptr);
};
