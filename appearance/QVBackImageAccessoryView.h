#pragma once
// The open panel's copy check box of the background-picture choosers.
#include "appearance/QVImageAccessoryView.h"

class QVBackImageAccessoryView : public QVImageAccessoryView
{
public:
    QVBackImageAccessoryView() : QVImageAccessoryView(QVImageSide::Back) {}
};
