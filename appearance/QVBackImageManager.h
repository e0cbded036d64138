#pragma once
// The shared manager of background pictures (styles, label and sheet
// backgrounds, filled graphics), over the built-in and personal catalogues.
#include "appearance/QVImageManager.h"

class QVList;

class QVBackImageManager : public QVImageManager
{
public:
    static QVBackImageManager &sharedManager();
    // A manager over other catalogues (tests, benchmarks).
    QVBackImageManager(QVImageCatalogue &builtIn, QVImageCatalogue &personal)
        : QVImageManager(QVImageSide::Back, builtIn, personal)
    {
    }

    void load() {}
    QImage backgroundImageInName(quint32 origin, const QString &name) const
    {
        return imageInName(origin, name);
    }
    // The list is not used: a style's picture is the same in every list.
    QImage backgroundImageForListInTypeInName(const QVList *, quint32 origin, const QString &name) const
    {
        return imageInName(origin, name);
    }
    QImage backgroundImageInNameInSize(quint32 origin, const QString &name, const QSizeF &size)
    {
        return imageInNameInSize(origin, name, size);
    }
    QImage backgroundImageForListInTypeInNameInSize(const QVList *, quint32 origin, const QString &name,
                                                    const QSizeF &size)
    {
        return imageInNameInSize(origin, name, size);
    }
    QSizeF backgroundImageSizeInName(quint32 origin, const QString &name) const
    {
        return imageSizeInName(origin, name);
    }
};
