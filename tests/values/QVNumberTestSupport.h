#pragma once
// Helpers of the number and duration tests: pinning the locale, and the
// four locales every formatter is tested under.

#include <QLocale>
#include <QString>
#include <QStringList>

// Sets the default locale for the lifetime of the object.
class QVLocaleScope
{
public:
    explicit QVLocaleScope(const QString &name) : mSaved(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~QVLocaleScope() { QLocale::setDefault(mSaved); }
    QVLocaleScope(const QVLocaleScope &) = delete;
    QVLocaleScope &operator=(const QVLocaleScope &) = delete;

private:
    QLocale mSaved;
};

inline const QStringList &qvTestLocales()
{
    static const QStringList locales = {QStringLiteral("fr_FR"), QStringLiteral("en_US"),
                                        QStringLiteral("de_DE"), QStringLiteral("es_ES")};
    return locales;
}
