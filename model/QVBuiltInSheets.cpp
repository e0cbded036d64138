#include "model/QVBuiltInSheets.h"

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
    mFilePath = builtInFilePath(QString(kResourceName), QString(kResourceType));
    loadFromFile();
    sortForLanguage();
}
