#include "values/QVInternetMailboxAddressFormatter.h"

QVInternetMailboxAddressFormatter &QVInternetMailboxAddressFormatter::sharedFormatter()
{
    static QVInternetMailboxAddressFormatter formatter;
    return formatter;
}

QString QVInternetMailboxAddressFormatter::stringByDeletingSpaces(const QString &string)
{
    if (string.isEmpty())
        return string;
    // The last character is kept as it is, space or not, as the text
    // helpers of the program do.
    QString result = string.first(string.size() - 1);
    result.remove(QLatin1Char(' '));
    result.append(string.back());
    return result;
}

bool QVInternetMailboxAddressFormatter::isValid(const QString &string) const
{
    const QString address = stringByDeletingSpaces(string);
    if (address.isEmpty())
        return false;
    const QStringList parts = address.split(QLatin1Char('@'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    // The domain needs an extension: text after its last dot, within its
    // last path component (a trailing "/" does not count).
    QString domain = parts[1];
    while (domain.size() > 1 && domain.endsWith(QLatin1Char('/')))
        domain.chop(1);
    domain = domain.mid(domain.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && dot + 1 < domain.size();
}

bool QVInternetMailboxAddressFormatter::getObjectValueForStringErrorDescription(QVariant *object,
                                                                                const QString &string,
                                                                                QString *error) const
{
    if (error)
        error->clear();
    if (!isValid(string))
        return false;
    if (object)
        *object = stringByDeletingSpaces(string);
    return true;
}

QString QVInternetMailboxAddressFormatter::stringForObjectValue(const QVariant &object) const
{
    if (object.typeId() != QMetaType::QString)
        return QString();
    return stringByDeletingSpaces(object.toString());
}
