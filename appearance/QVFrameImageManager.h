#pragma once
// The shared manager of frame pictures (the outlines of graphics), over the
// built-in and personal catalogues.
#include "appearance/QVImageManager.h"

class QVList;

class QVFrameImageManager : public QVImageManager
{
public:
    static QVFrameImageManager &sharedManager();
    // A manager over other catalogues (tests, benchmarks).
    QVFrameImageManager(QVImageCatalogue &builtIn, QVImageCatalogue &personal)
        : QVImageManager(QVImageSide::Frame, builtIn, personal)
    {
    }

    void load() {}
    QImage frameImageForListInTypeInName(const QVList *, quint32 origin, const QString &name) const
    {
        return imageInName(origin, name);
    }
    QImage frameImageForListInTypeInNameInSize(const QVList *, quint32 origin, const QString &name,
                                               const QSizeF &size)
    {
        return imageInNameInSize(origin, name, size);
    }
};
