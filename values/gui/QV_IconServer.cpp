/*
 * Finds icons by name in one process-wide hash that registration and lookup share, so an image
 * registered before the first request hides a bundle resource of the same name.
 */
#include "values/gui/QV_IconServer.h"

#include "platform/QVBundle.h"

QHash<QString, QImage> &QV_IconServer::sharedDictionary()
{
    static QHash<QString, QImage> dictionary = [] {
        QHash<QString, QImage> icons;
        icons.reserve(40);
        return icons;
    }();
    return dictionary;
}

void QV_IconServer::registerImageWithName(const QImage &image, const QString &name)
{
    // Registering a name again replaces its image, including one loaded from the bundle.
    if (!image.isNull() && !name.isEmpty())
        sharedDictionary().insert(name, image);
}

QImage QV_IconServer::imageWithNameForObject(const QString &name, const QObject *)
{
    if (name.isEmpty())
        return QImage();
    QHash<QString, QImage> &icons = sharedDictionary();
    const auto found = icons.constFind(name);
    if (found != icons.constEnd())
        return found.value();
    const QVBundle &bundle = QVBundle::mainBundle();
    for (const char *type : {"tiff", "png"}) {
        const QString path = bundle.pathForResourceOfType(name, QLatin1String(type));
        if (path.isEmpty())
            continue;
        const QImage image(path);
        if (image.isNull())
            continue; // an unreadable file counts as missing
        icons.insert(name, image);
        return image;
    }
    // A miss is not remembered: the next request for this name searches the bundle again.
    return QImage();
}
