#pragma once
// What the closed shapes of designs share (rectangle, oval, triangles,
// polygon, star, rounded rectangle): the look of a new one (a gradient from
// blue to pale green at 50 degrees, the default shadow, a thin black
// outline), the turn, and the natural size: a square on the smaller side.
// The archive knows each shape by its own class; this class is not archived.

#include "graphics/QVLabelGraphic.h"

class QVLabelShape : public QVLabelGraphic
{
public:
    QVLabelShape();

    bool canRotate() const override { return true; }
    // The bounds made square with the smaller of width and height, the
    // origin kept, as one undoable change.
    void makeNaturalSize() override;

    // The colours of a new shape's gradient.
    static QColor defaultFillColor();
    static QColor defaultFillColor2();
};
