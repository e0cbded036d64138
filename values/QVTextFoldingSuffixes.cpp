// The duration suffixes come from the string table, so that a duration typed
// as "1 h 30 min" is read in the user's language.
#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"

namespace QVStringAdditions {

namespace {
bool equalsSuffix(QStringView text, const char *key)
{
    return text.compare(QVLocalizedString(QString::fromLatin1(key)), Qt::CaseInsensitive) == 0;
}
} // namespace

bool isYear(QStringView text)
{
    return equalsSuffix(text, "DURATION_YEAR_SUFFIX");
}
bool isMonth(QStringView text)
{
    return equalsSuffix(text, "DURATION_MONTH_SUFFIX");
}
bool isDay(QStringView text)
{
    return equalsSuffix(text, "DURATION_DAY_SUFFIX");
}
bool isHour(QStringView text)
{
    return equalsSuffix(text, "DURATION_HOUR_SUFFIX");
}
bool isMinute(QStringView text)
{
    return equalsSuffix(text, "DURATION_MINUTE_SUFFIX");
}
bool isSecond(QStringView text)
{
    return equalsSuffix(text, "DURATION_SECOND_SUFFIX");
}
bool isMilliSecond(QStringView text)
{
    return equalsSuffix(text, "DURATION_MILLISECOND_SUFFIX");
}
bool isMicroSecond(QStringView text)
{
    return equalsSuffix(text, "DURATION_MICROSECOND_SUFFIX");
}
bool isNanoSecond(QStringView text)
{
    return equalsSuffix(text, "DURATION_NANOSECOND_SUFFIX");
}

} // namespace QVStringAdditions
