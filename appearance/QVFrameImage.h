#pragma once
// A frame picture (the outline of a graphic) of the built-in or the personal catalogue.
#include "appearance/QVCatalogueImage.h"

class QVFrameImage : public QVCatalogueImage
{
public:
    QVFrameImage(const QString &name, const QString &family, quint32 workingFlags,
                 const QVImageCatalogue *catalogue = nullptr)
        : QVCatalogueImage(QVImageSide::Frame, name, family, workingFlags, catalogue)
    {
    }
};
