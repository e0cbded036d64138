#pragma once
// The user's background pictures: the personal folder "Fill.localized".
#include "appearance/QVImageCatalogue.h"

class QVPersonalBackImages : public QVImageCatalogue
{
public:
    static QVPersonalBackImages &sharedManager();

private:
    QVPersonalBackImages();
};
