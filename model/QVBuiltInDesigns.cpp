/*
 * Makes, on first use, the one store of built-in designs for each kind, labels or sheets: it picks
 * a file by paper, loads it, then sorts it for the language.
 */
#include "model/QVBuiltInDesigns.h"

#include "model/QVLabelStore.h"
#include "model/QVSheetStore.h"
#include "platform/QVBundle.h"
#include "platform/QVPrintInfo.h"

template <typename Store> QVBuiltInDesigns<Store> &QVBuiltInDesigns<Store>::sharedManager()
{
    static QVBuiltInDesigns *store = [] {
        auto *made = new QVBuiltInDesigns;
        made->load();
        return made;
    }();
    return *store;
}

template <typename Store> void QVBuiltInDesigns<Store>::load()
{
    // Where new pages are US Letter (the locale's paper in the United
    // States), the same designs laid out on Letter.
    this->mFilePath.clear();
    if (QVPrintInfo::sharedPrintInfo().paperName() == QLatin1String("Letter"))
        this->mFilePath = QVBundle::mainBundle().pathForResourceOfType(QString(kLetterResourceName),
                                                                       QString(kResourceType));
    // Also taken when the Letter lookup gives an empty path.
    if (this->mFilePath.isEmpty())
        this->mFilePath = this->builtInFilePath(QString(kResourceName), QString(kResourceType));
    this->loadFromFile();
    this->sortForLanguage();
}

// The template's members are defined here, so a store type not listed would fail to link
// elsewhere.
template class QVBuiltInDesigns<QVLabelStore>;
template class QVBuiltInDesigns<QVSheetStore>;
