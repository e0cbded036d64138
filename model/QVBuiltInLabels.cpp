#include "model/QVBuiltInLabels.h"

#include "platform/QVBundle.h"
#include "platform/QVPrintInfo.h"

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
    // Where new pages are US Letter (the locale's paper in the United
    // States), the same designs on the Letter sheets of labels sold there.
    mFilePath.clear();
    if (QVPrintInfo::sharedPrintInfo().paperName() == QLatin1String("Letter"))
        mFilePath = QVBundle::mainBundle().pathForResourceOfType(QString(kLetterResourceName),
                                                                 QString(kResourceType));
    if (mFilePath.isEmpty())
        mFilePath = builtInFilePath(QString(kResourceName), QString(kResourceType));
    loadFromFile();
    sortForLanguage();
}
