#include "graphics/QVLabelGraphicsArchive.h"

#include "platform/QVKeyedArchiver.h"

namespace QVLabelGraphicsArchive {

QByteArray archivedDataWithGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    QVariantList list;
    for (const QVLabelGraphicPtr &graphic : graphics)
        list.append(QVariant::fromValue(std::static_pointer_cast<QVCoding>(graphic)));
    return QVKeyedArchiver::archivedDataWithRootObject(QVariant(list));
}

QList<QVLabelGraphicPtr> graphicsWithData(const QByteArray &data, QString *error)
{
    QList<QVLabelGraphicPtr> graphics;
    if (error)
        error->clear();
    try {
        QVKeyedUnarchiver unarchiver(data);
        unarchiver.setRefusesCycles(true);
        const QVariant root = unarchiver.decodeTopObjectOfClasses(
            {QStringLiteral("NSArray"), QStringLiteral("QVLabelGraphic")});
        for (const QVariant &item : root.toList())
            if (const auto graphic = qvObjectFromVariant<QVLabelGraphic>(item))
                graphics.append(graphic);
    } catch (const std::exception &e) {
        graphics.clear();
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return graphics;
}

} // namespace QVLabelGraphicsArchive
