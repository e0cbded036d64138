#include "model/QVPreferredDesigns.h"

#include "model/QVLabelStore.h"
#include "model/QVSheetStore.h"

template <typename Store> QVPreferredDesigns<Store> &QVPreferredDesigns<Store>::sharedManager()
{
    static QVPreferredDesigns *store = [] {
        auto *made = new QVPreferredDesigns;
        made->load();
        return made;
    }();
    return *store;
}

template <typename Store> void QVPreferredDesigns<Store>::load()
{
    // The folder is looked for once: one made later in the run is used
    // from the next launch.
    if (!mPathFound) {
        mPathFound = true;
        if (this->mFilePath.isEmpty())
            this->mFilePath = this->favoritesFilePath(QString(kFileNameKey));
    }
    this->loadFromFile();
    this->setAsideUnreadableFile();
}

template class QVPreferredDesigns<QVLabelStore>;
template class QVPreferredDesigns<QVSheetStore>;
