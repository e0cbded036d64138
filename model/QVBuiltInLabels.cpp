#include "model/QVBuiltInLabels.h"

QVBuiltInLabels &QVBuiltInLabels::sharedManager()
{
    static QVBuiltInLabels *store = [] {
        auto *made = new QVBuiltInLabels;
        made->load();
        return made;
    }();
    return *store;
}

void QVBuiltInLabels::load()
{
    mFilePath = builtInFilePath(QString(kResourceName), QString(kResourceType));
    loadFromFile();
    sortForLanguage();
}
