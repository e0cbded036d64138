#pragma once
// A text of the string tables that tells a count: "1 date" needs its own
// sentence, not the one of "2 dates". The table holds both, the text of one
// under its own key; the count fills the "%d" of either.

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QString>

inline QString QVLocalizedCount(qint64 count, const char *oneKey, const char *manyKey)
{
    return qvFormatCounts(QVLocalizedString(QString::fromUtf8(count == 1 ? oneKey : manyKey)), {count});
}
