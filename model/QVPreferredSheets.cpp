#include "model/QVPreferredSheets.h"

QVPreferredSheets &QVPreferredSheets::sharedManager()
{
    static QVPreferredSheets *store = [] {
        auto *made = new QVPreferredSheets;
        made->load();
        return made;
    }();
    return *store;
}

void QVPreferredSheets::load()
{
    // The folder is looked for once: one made later in the run is used
    // from the next launch.
    if (!mPathFound) {
        mPathFound = true;
        if (mFilePath.isEmpty())
            mFilePath = favoritesFilePath(QString(kFileNameKey));
    }
    loadFromFile();
    setAsideUnreadableFile();
}
