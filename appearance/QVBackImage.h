#pragma once
// A background picture of the built-in or the personal catalogue.
#include "appearance/QVCatalogueImage.h"

class QVBackImage : public QVCatalogueImage
{
public:
    QVBackImage(const QString &name, const QString &family, quint32 workingFlags,
                const QVImageCatalogue *catalogue = nullptr)
        : QVCatalogueImage(QVImageSide::Back, name, family, workingFlags, catalogue)
    {
    }
};
