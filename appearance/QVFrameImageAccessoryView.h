#pragma once
// The open panel's copy check box of the frame-picture choosers.
#include "appearance/QVImageAccessoryView.h"

class QVFrameImageAccessoryView : public QVImageAccessoryView
{
public:
    QVFrameImageAccessoryView() : QVImageAccessoryView(QVImageSide::Frame) {}
};
