/*
 * Serves cursors by image name: a name already asked for is answered from the hash, another is
 * loaded from the bundle and kept once its image proves readable.
 */
#include "graphics/QVCursorCache.h"

#include "values/gui/QVImageCache.h"

#include <QPixmap>

QVCursorCache &QVCursorCache::sharedCache()
{
    static QVCursorCache cache;
    return cache;
}

std::optional<QCursor> QVCursorCache::cursorWithImageNameInHotSpot(const QString &name, const QPoint &hotSpot)
{
    if (const auto found = mCursors.constFind(name); found != mCursors.constEnd())
        return *found;
    // The dense screens' drawing when the bundle has one.
    QImage image = QVImageCache::loadBundleImage(name + QStringLiteral("@2x"));
    // At ratio 2 a drawing 32 pixels wide measures 16 points; without it the cursor would show
    // twice as large.
    if (!image.isNull())
        image.setDevicePixelRatio(2);
    else
        image = QVImageCache::loadBundleImage(name);
    if (image.isNull())
        return std::nullopt;
    const QCursor cursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
    mCursors.reserve(10);
    mCursors.insert(name, cursor);
    return cursor;
}
