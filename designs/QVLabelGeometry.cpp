/*
 * Computes label sizes, outlines and the editor's sheet purely from the arguments, keeping no
 * state.
 */
#include "designs/QVLabelGeometry.h"

#include "model/QVFormats.h"
#include "values/QVMeasure.h"

#include <algorithm>

namespace QVLabelGeometry {

QSizeF labelSize(const QVariantMap &format, quint32 orientation)
{
    if (format.isEmpty())
        return {};
    const QSizeF size = QVFormats::labelSize(format);
    return orientation == 0 ? size : size.transposed();
}

qreal cornerRadius(quint32 form, const QRectF &rect)
{
    const qreal radius = QVFormats::labelCornerRadius(form);
    // A radius of 14 in a rectangle 60 by 20 becomes 10, so the rounded corners meet but do not
    // overlap.
    return std::min({radius, rect.width() / 2, rect.height() / 2});
}

QPainterPath outline(quint32 form, const QRectF &rect)
{
    QPainterPath path;
    if (form == QVFormats::kFormOval) {
        path.addEllipse(rect);
    } else if (const qreal radius = cornerRadius(form, rect); radius > 0) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

QSizeF editorSheetSize(const QSizeF &label)
{
    const qreal pointsPerCentimetre = QVMeasure::kPointsPerInch / QVMeasure::kCentimetersPerInch;
    // Each side is decided on its own: a label of 15 by 5 cm gets a sheet of 30 by 29.7 cm.
    return {std::max(2 * label.width(), 21 * pointsPerCentimetre),
            std::max(2 * label.height(), 29.7 * pointsPerCentimetre)};
}

} // namespace QVLabelGeometry
