#pragma once
// The shared cache of the application's interface images, loaded by name
// from the bundle's image resources on first use. Main thread only.

#include <QHash>
#include <QImage>
#include <QString>

class QVImageCache
{
public:
    static QVImageCache &sharedCache();

    // The cached image of that name; else the bundle's image resource of
    // that name, loaded and cached. A null image when the bundle has none
    // (nothing is cached then).
    QImage imageWithName(const QString &name);
    // The bundle's image resource loaded afresh, not cached.
    QImage uncachedImageWithName(const QString &name) const;
    void cleanCache();

    // The bundle image of `name`, with or without its extension
    // ("i_column.tiff", "i_growbox"); null when absent or unreadable.
    static QImage loadBundleImage(const QString &name);

private:
    QVImageCache() = default;

    QHash<QString, QImage> mImageList;
};
