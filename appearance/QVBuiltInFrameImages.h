#pragma once
// The built-in frame pictures: the resources' folder "Images de cadre".
#include "appearance/QVImageCatalogue.h"

class QVBuiltInFrameImages : public QVImageCatalogue
{
public:
    static QVBuiltInFrameImages &sharedManager();
    // The resources' folder "Images de cadre".
    static QString builtInFolderPath();

private:
    QVBuiltInFrameImages();
};
