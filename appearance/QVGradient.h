#pragma once
// The program's colour gradient: colour stops kept in order of position, a
// blending mode that says how the colours between two stops are found, and
// fills of rectangles and paths along an angle or from the centre. Presets
// give the gradients of the window's bars and buttons.
//
// A gradient is a value: the operations that add or remove stops answer a
// changed copy. Gradients are built when drawn and not kept.

#include "platform/QVCoding.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <functional>

class QPainter;

// One colour stop: straight (not premultiplied) components from 0 to 1 and
// a position, nominally from 0 to 1 but not checked.
struct QVGradientElement
{
    float red = 0, green = 0, blue = 0, alpha = 0, position = 0;
    bool operator==(const QVGradientElement &) const = default;
};

class QVGradient : public QVCoding
{
public:
    enum BlendingMode : int
    {
        Linear = 0,           // each component from one stop to the next
        Chromatic = 1,        // through the hues, upward from one stop's to the next
        InverseChromatic = 2, // through the hues, downward
    };
    static constexpr const char *kElementCountKey = "QVGradientElementCount";
    static constexpr const char *kBlendingModeKey = "QVGradientBlendingMode";

    QVGradient() = default;

    // ---- Stops
    qsizetype numberOfElements() const { return mElements.size(); }
    const QList<QVGradientElement> &elements() const { return mElements; }
    // Inserts a copy of the stop after every stop at a lower or equal position.
    void addElement(const QVGradientElement &element);
    // The stop at that index; null past the end.
    const QVGradientElement *elementAtIndex(qsizetype index) const;
    // Removes and answers the stop at that index, or the first stop at
    // exactly that position; the empty element (position NaN) when none.
    QVGradientElement removeElementAtIndex(qsizetype index);
    QVGradientElement removeElementAtPosition(float position);
    static QVGradientElement emptyElement();

    // ---- Blending
    int blendingMode() const { return mBlendingMode; }
    // Throws std::invalid_argument for anything but the three modes, and
    // keeps the mode it had.
    void setBlendingMode(int mode);

    // ---- Colour stops (each answers a new gradient)
    // Throws std::out_of_range past the last stop.
    QColor colorStopAtIndex(qsizetype index) const;
    QVGradient addColorStopAtPosition(const QColor &color, float position) const;
    // Throw std::out_of_range when there is no such stop.
    QVGradient removeColorStopAtIndex(qsizetype index) const;
    QVGradient removeColorStopAtPosition(float position) const;
    QVGradient gradientWithBlendingMode(int mode) const;
    // Every stop with that opacity; the copy blends linearly.
    QVGradient gradientWithAlphaComponent(float alpha) const;
    // The colour the gradient gives at a position: opaque white without
    // stops, the first stop's colour before it and the last's after it.
    QColor colorAtPosition(float position) const;
    // The same as red, green, blue and alpha.
    std::array<float, 4> evaluate(float position) const;

    // ---- Drawing, in the painter's own coordinates. The angle is in
    // degrees from the x axis toward the y axis: at 0 position 0 lies on the
    // left, at 90 on the side of the smaller y (the top, for a widget), at
    // 270 on the side of the greater y. The gradient spans the shape's
    // extent along that direction.
    void fillRect(QPainter &painter, const QRectF &rect, float angle) const;
    // fillRect at 45 degrees.
    void drawSwatchInRect(QPainter &painter, const QRectF &rect) const;
    // The path filled along `angle`, the gradient spanning the path's extent
    // that way. Given `area` (in the path's coordinates), that rectangle is
    // filled with the shading the path would get, and the path is not.
    void fillBezierPath(QPainter &painter, const QPainterPath &path, float angle,
                        const QRectF &area = {}) const;
    // From the centre (just before position 0) to the ellipse inscribed in
    // the rectangle (position 1); the last colour goes on to the corners.
    void radialFillRect(QPainter &painter, const QRectF &rect) const;
    void radialFillBezierPath(QPainter &painter, const QPainterPath &path) const;

    // ---- Making gradients
    // Linear, from the first colour at 0 to the second at 1.
    static QVGradient gradientWithBeginningColorEndingColor(const QColor &beginning, const QColor &ending);
    static QVGradient unifiedNormalGradient();
    static QVGradient unifiedPressedGradient();
    static QVGradient unifiedSelectedGradient();
    static QVGradient unifiedDarkGradient();
    static QVGradient sourceListUnselectedGradient();
    static QVGradient sourceListSelectedGradient();
    static QVGradient aquaNormalGradient();
    static QVGradient aquaNormalGradient2();
    static QVGradient aquaPressedGradient();
    static QVGradient aquaSelectedGradient();
    static QVGradient rainbowGradient();
    static QVGradient hydrogenSpectrumGradient();

    // ---- Colour conversions of the chromatic modes, hue in degrees.
    // The hue is NaN for a grey.
    static std::array<float, 3> transformRGB_HSV(float red, float green, float blue);
    // Hues are taken modulo 359; a negative hue gives black.
    static std::array<float, 3> transformHSV_RGB(float hue, float saturation, float value);

    // ---- Keyed archive: the stops' five components as anonymous values
    // ("$0", "$1", ... in order), then the count and the mode.
    QString archiveClassName() const override { return QStringLiteral("QVGradient"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // Throws QVArchiveException for a mode it does not know or stops that
    // are missing.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    // The stops on both sides of a position, as the evaluations use them:
    // `t` is negative at or before the lower stop, above 1 at or after the
    // upper one.
    struct Bracket
    {
        const QVGradientElement *lower;
        const QVGradientElement *upper;
        float t;
    };
    Bracket bracket(float position) const;
    // The gradient as stops Qt can draw: the evaluation sampled at
    // `positionOf(s)` for s from 0 to 1, and on both sides of each stop
    // that `sOf` places between 0 and 1, so that steps stay sharp.
    QList<std::pair<double, QColor>> sampledStops(const std::function<double(double)> &positionOf,
                                                  const std::function<double(double)> &sOf) const;
    // The stops of an axial shading from 0 to 1: a linear blend of stops of
    // one opacity is its own stops (one ramp per pair, which a printed page
    // keeps small); other blends are sampled.
    QList<std::pair<double, QColor>> axialStops() const;

    QList<QVGradientElement> mElements;
    int mBlendingMode = Linear;
};
