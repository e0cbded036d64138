/*
 * Turns image names into bundle paths, reads the files and keeps what was read in a hash that
 * grows until cleanCache empties it.
 */
#include "values/gui/QVImageCache.h"

#include "platform/QVBundle.h"
#include "values/gui/QVSafeImageReader.h"

QVImageCache &QVImageCache::sharedCache()
{
    static QVImageCache cache;
    return cache;
}

QImage QVImageCache::loadBundleImage(const QString &name)
{
    if (name.isEmpty())
        return QImage();
    const QString path = QVBundle::mainBundle().pathForImageResource(name);
    return path.isEmpty() ? QImage() : QVSafeImageReader::fromFile(path);
}

QImage QVImageCache::imageWithName(const QString &name)
{
    const auto found = mImageList.constFind(name);
    if (found != mImageList.constEnd())
        return found.value();
    const QImage image = loadBundleImage(name);
    // A failure is not remembered, so the next request for that name searches the bundle again.
    if (!image.isNull()) {
        if (mImageList.isEmpty())
            mImageList.reserve(10);
        mImageList.insert(name, image);
    }
    return image;
}

QImage QVImageCache::uncachedImageWithName(const QString &name) const
{
    return loadBundleImage(name);
}

void QVImageCache::cleanCache()
{
    // Images already handed out stay valid, since QImage shares its data by reference count.
    mImageList.clear();
}
