#pragma once
// The built-in background pictures: the resources' folder "Images de fond".
#include "appearance/QVImageCatalogue.h"

class QVBuiltInBackImages : public QVImageCatalogue
{
public:
    static QVBuiltInBackImages &sharedManager();
    // The resources' folder "Images de fond".
    static QString builtInFolderPath();

private:
    QVBuiltInBackImages();
};
