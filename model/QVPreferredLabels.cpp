#include "model/QVPreferredLabels.h"

QVPreferredLabels &QVPreferredLabels::sharedManager()
{
    static QVPreferredLabels *store = [] {
        auto *made = new QVPreferredLabels;
        made->load();
        return made;
    }();
    return *store;
}

void QVPreferredLabels::load()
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
