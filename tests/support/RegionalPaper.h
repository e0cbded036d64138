#pragma once
// The program runs in a region ("en_US", "en_GB", "fr_FR"…) for one scope:
// the default locale is the region's, and new pages are on its paper (US
// Letter where lengths are measured as in the United States, else A4), as
// they are when the system's locale is the region's. The built-in label
// and sheet designs are read again for it, and once more when it ends.

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "platform/QVPrintInfo.h"

#include <QLocale>
#include <QString>

class RegionalPaper
{
public:
    explicit RegionalPaper(const char *locale) : mPrevious(QLocale())
    {
        const QLocale region(QString::fromLatin1(locale));
        QLocale::setDefault(region);
        const bool letter = region.measurementSystem() == QLocale::ImperialUSSystem;
        QVPrintInfo paper = QVPrintInfo::sharedPrintInfo();
        paper.setPaperName(letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
        paper.setPaperSize(letter ? QVPrintInfo::letterSize() : QVPrintInfo::a4Size());
        QVPrintInfo::setSharedPrintInfo(&paper);
        reload();
    }
    ~RegionalPaper()
    {
        QLocale::setDefault(mPrevious);
        QVPrintInfo::setSharedPrintInfo(nullptr);
        reload();
    }
    RegionalPaper(const RegionalPaper &) = delete;
    RegionalPaper &operator=(const RegionalPaper &) = delete;

    // The built-in designs of the running language and region.
    static void reload()
    {
        QVBuiltInLabels::sharedManager().load();
        QVBuiltInSheets::sharedManager().load();
    }

private:
    QLocale mPrevious;
};
