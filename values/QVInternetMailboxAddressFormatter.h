#pragma once
// Formatter of e-mail address cells: spaces typed inside an address are
// dropped, and an address must read "name@domain.ext".

#include <QString>
#include <QVariant>

class QVInternetMailboxAddressFormatter
{
public:
    static QVInternetMailboxAddressFormatter &sharedFormatter();

    // The text without its spaces is a valid address.
    bool isValid(const QString &string) const;
    // On a valid text, `*object` becomes the text without its spaces and the
    // result is true; on an invalid one the result is false, with no error text.
    bool getObjectValueForStringErrorDescription(QVariant *object, const QString &string,
                                                 QString *error = nullptr) const;
    // The text without its spaces of a string value; "" for anything else.
    QString stringForObjectValue(const QVariant &object) const;

    // Deletes every space but one that ends the text.
    static QString stringByDeletingSpaces(const QString &string);

private:
    QVInternetMailboxAddressFormatter() = default;
};
