#pragma once
// The user's frame pictures: the personal folder "Stroke.localized".
#include "appearance/QVImageCatalogue.h"

class QVPersonalFrameImages : public QVImageCatalogue
{
public:
    static QVPersonalFrameImages &sharedManager();

private:
    QVPersonalFrameImages();
};
