#pragma once
// The geometry of one label of a page format, shared by the label editor,
// the label viewer, printing and tests: its size once turned, its outline
// (rectangle, rounded rectangle or oval) and the editor's sheet around it.

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

namespace QVLabelGeometry {

// The label's width and height from the format, exchanged when the
// orientation is not 0; an empty size without a format.
QSizeF labelSize(const QVariantMap &format, quint32 orientation);
// The corner radius of a form code (4, 8 or 14 points for the rounded
// forms, 0 otherwise), reduced to half the shorter side of `rect`.
qreal cornerRadius(quint32 form, const QRectF &rect);
// The outline of a label of that form filling `rect`: a rectangle for the
// rectangular form and any unknown code, a rounded rectangle, or the
// inscribed oval.
QPainterPath outline(quint32 form, const QRectF &rect);
// The editor's sheet: twice the label, and never less than an A4 page, so
// that there is always room around the label in its top-left corner.
QSizeF editorSheetSize(const QSizeF &label);

} // namespace QVLabelGeometry
