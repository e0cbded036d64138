#pragma once
// What the graphic facette of the inspector shows for a selection, worked
// out apart from its widgets: for each control a value, a mixed state (the
// selected graphics differ), or absent (no selected graphic has it), and
// whether it can be used. The facette's widgets only display this.
//
// Each group (fill, outline, shadow, turn, opacity) gathers from the
// selected graphics that are unlocked and can take it; colours compare by
// value. The proportions lock gathers from every selected graphic.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QVLabelGraphic;
using QVLabelGraphicPtr = std::shared_ptr<QVLabelGraphic>;

template <typename T> struct QVFacetteValue
{
    enum State
    {
        Absent,
        Value,
        Mixed
    };
    State state = Absent;
    T value{};

    bool isAbsent() const { return state == Absent; }
    bool isMixed() const { return state == Mixed; }
    bool hasValue() const { return state == Value; }
    // The value when there is one, else `fallback`.
    T valueOr(const T &fallback) const { return state == Value ? value : fallback; }
    void gather(const T &next)
    {
        if (state == Absent) {
            state = Value;
            value = next;
        } else if (state == Value && !(value == next)) {
            state = Mixed;
        }
    }
    bool operator==(const QVFacetteValue &) const = default;
};

struct QVGraphicFacetteState
{
    qsizetype selectedCount = 0;
    // Some selected graphic is unlocked.
    bool usable = false;
    // One graphic alone: its bounds, in points.
    std::optional<QRectF> bounds;
    QVFacetteValue<quint32> proportions;

    struct Fill
    {
        bool present = false;
        QVFacetteValue<quint32> code;
        QVFacetteValue<QColor> color;
        QVFacetteValue<QColor> color2;
        QVFacetteValue<float> angle;
        QVFacetteValue<QString> imageName;
        QVFacetteValue<quint32> imageOrigin;
        QVFacetteValue<quint32> imagePosition;
        QVFacetteValue<float> imageColorAlpha;
    } fill;
    struct Stroke
    {
        bool present = false;
        // The code's high 16 bits: none, solid or dashed, frame picture.
        QVFacetteValue<quint32> family;
        QVFacetteValue<quint32> code;
        QVFacetteValue<QColor> color;
        QVFacetteValue<float> width;
    } stroke;
    struct Shadow
    {
        bool present = false;
        QVFacetteValue<quint32> on;
        QVFacetteValue<QColor> color;
        QVFacetteValue<float> angle;
        QVFacetteValue<float> offset;
        QVFacetteValue<float> blur;
        QVFacetteValue<float> opacity;
    } shadow;
    QVFacetteValue<float> rotation;
    QVFacetteValue<float> opacity;

    // Whether the group's controls can be used: present, and the selection
    // not all locked.
    bool fillEnabled() const { return fill.present && usable; }
    bool strokeEnabled() const { return stroke.present && usable; }
    bool shadowEnabled() const { return shadow.present && usable; }
    // The position and size fields: one unlocked graphic alone.
    bool boundsEnabled() const { return selectedCount == 1 && usable; }

    static QVGraphicFacetteState ofSelection(const QList<QVLabelGraphicPtr> &selection);
};

namespace QVGraphicFacette {

// The bounds typed in the position and size fields (points), kept in
// proportion when the graphic keeps them and the width (or height) field
// was the one changed. A graphic of no width or height changes only the
// size typed: no ratio comes from nothing.
QRectF typedBounds(const QRectF &old, const QRectF &typed, bool keepProportions, bool widthChanged,
                   bool heightChanged);

} // namespace QVGraphicFacette
