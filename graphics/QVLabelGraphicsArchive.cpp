/*
 * Turns a list of graphics into keyed-archive bytes and back, in two forms: a bare array, and a
 * dictionary with the array under "Graphics". Both readers refuse cycles and name the classes they
 * accept before anything is decoded. They differ in strictness: the array form skips an item that
 * is not a graphic, while the dictionary form rejects the whole archive because of it. A
 * std::exception raised while reading becomes the reader's failure result, with its text in the
 * optional error.
 */
#include "graphics/QVLabelGraphicsArchive.h"

#include "platform/QVKeyedArchiver.h"

namespace QVLabelGraphicsArchive {

QByteArray archivedDataWithGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    QVariantList list;
    // Each item goes in as a pointer to its QVCoding base, so the variant's type is the same
    // whatever the graphic's class.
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
        // Graphics appended before the exception are dropped, so a failure does not return part of
        // a list.
        graphics.clear();
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return graphics;
}

QByteArray pasteboardDataWithGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    QVariantList list;
    for (const QVLabelGraphicPtr &graphic : graphics)
        list.append(QVariant::fromValue(std::static_pointer_cast<QVCoding>(graphic)));
    QVariantMap root;
    root.insert(QStringLiteral("Graphics"), list);
    return QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
}

std::optional<QList<QVLabelGraphicPtr>> graphicsWithPasteboardData(const QByteArray &data, QString *error)
{
    QList<QVLabelGraphicPtr> graphics;
    if (error)
        error->clear();
    try {
        QVKeyedUnarchiver unarchiver(data);
        unarchiver.setRefusesCycles(true);
        const QVariant root = unarchiver.decodeTopObjectOfClasses(
            {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("QVLabelGraphic")});
        // Without this check toMap() on, say, a list would give an empty map, which would pass for
        // an archive without the key.
        if (root.metaType() != QMetaType::fromType<QVariantMap>())
            throw std::runtime_error("the archive holds no dictionary");
        const QVariant items = root.toMap().value(QStringLiteral("Graphics"));
        // A missing key is not a failure: the optional holds an empty list and the error stays
        // empty.
        if (!items.isValid())
            return graphics;
        if (items.metaType() != QMetaType::fromType<QVariantList>())
            throw std::runtime_error("the graphics are not an array");
        for (const QVariant &item : items.toList()) {
            const auto graphic = qvObjectFromVariant<QVLabelGraphic>(item);
            if (!graphic)
                throw std::runtime_error("an item is not a graphic");
            graphics.append(graphic);
        }
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    return graphics;
}

} // namespace QVLabelGraphicsArchive
