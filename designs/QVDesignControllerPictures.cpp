// Pictures of graphics for the pasteboard: a PNG and a PDF of their
// drawing bounds, drawn by the graphics' own drawing on white.
#include "designs/QVDesignController.h"

#include "graphics/QVLabelRenderingView.h"
#include "platform/QVBundle.h"

#include <QBuffer>
#include <QImage>

// The error is optional and is filled in only for an empty area. The caller can tell that case by
// the empty bytes alone.
QByteArray QVDesignController::pngRepresentationForGraphics(const QList<QVLabelGraphicPtr> &graphics,
                                                            QVError *error)
{
    const QRectF area = drawingBoundsForGraphics(graphics);
    // A QRectF is empty as soon as one side is zero or less, so an area of 40 by 0 gives no
    // picture.
    if (area.isEmpty()) {
        if (error) {
            const QString table = QStringLiteral("ErrorStrings");
            QVBundle &bundle = QVBundle::mainBundle();
            *error = QVError(QStringLiteral("QVErrorDomain"), int(kEmptyPictureError),
                             bundle.localizedStringForKeyValueTable(
                                 QStringLiteral("An image could not be made because it would be empty."),
                                 QString(), table),
                             {{QStringLiteral("NSLocalizedFailureReason"),
                               bundle.localizedStringForKeyValueTable(
                                   QStringLiteral("The image would be empty."), QString(), table)}});
        }
        return {};
    }
    const QImage image = QVLabelRenderingView(area, graphics).imageOfRect(area, 2);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is why the array is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes the same area as the PNG, so both pictures cover the same part of the design. An empty
// area gives empty bytes without an error.
QByteArray QVDesignController::pdfRepresentationForGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    const QRectF area = drawingBoundsForGraphics(graphics);
    if (area.isEmpty())
        return {};
    return QVLabelRenderingView(area, graphics).dataWithPDFInsideRect(area);
}
