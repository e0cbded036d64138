#include "model/QVBuiltInSheets.h"

#include "platform/QVBundle.h"
#include "platform/QVPrintInfo.h"

QVBuiltInSheets &QVBuiltInSheets::sharedManager()
{
    static QVBuiltInSheets *store = [] {
        auto *made = new QVBuiltInSheets;
        made->load();
        return made;
    }();
    return *store;
}

void QVBuiltInSheets::load()
{
    // Where new pages are US Letter (the locale's paper in the United
    // States), the same sheets laid out on it.
    mFilePath.clear();
    if (QVPrintInfo::sharedPrintInfo().paperName() == QLatin1String("Letter"))
        mFilePath = QVBundle::mainBundle().pathForResourceOfType(QString(kLetterResourceName),
                                                                 QString(kResourceType));
    if (mFilePath.isEmpty())
        mFilePath = builtInFilePath(QString(kResourceName), QString(kResourceType));
    loadFromFile();
    sortForLanguage();
}
