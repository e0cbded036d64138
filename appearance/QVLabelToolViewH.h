#pragma once
// The horizontal tool strip of the list-style, label and sheet editors:
// white at the top, grey at the bottom.
#include "appearance/QVGradientView.h"

class QVLabelToolViewH : public QVGradientView
{
    Q_OBJECT
public:
    explicit QVLabelToolViewH(QWidget *parent = nullptr);
};
