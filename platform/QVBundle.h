#pragma once
// The program's bundle: the resources/ folder beside the installed program
// (or in the source tree for tests) with one folder per language, "English",
// "French", "Spanish", "German", holding string tables (".strings" files in
// the "key" = "value"; text form), per-language property lists and images.
// Files outside the language folders are shared by every language.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QVBundle
{
public:
    // Languages as the program numbers them.
    enum Language : int { OtherLanguage = 0, English = 1, French = 2, Spanish = 3, German = 4 };

    static QVBundle &mainBundle();

    // The root folder of the resources. Found, in this order, from the
    // QUIREL_RESOURCES environment variable, beside the program
    // ("resources", "../share/quirel/resources") and in the source tree.
    QString resourcePath() const;
    void setResourcePath(const QString &path); // tests

    // The running language: forced by the user default "QVLanguage" (a
    // folder name) when set, else from the system locale; French for any
    // language the bundle has no folder for.
    QString languageFolder() const; // "French", "English", "Spanish", "German"
    Language language() const;
    static QString folderForLanguage(Language language);
    // Forgets cached tables and the language, after a setting changed.
    void reset();

    // The text of `key` in `table` ("" or "Localizable" for the default
    // table) of the running language, else of the shared folder; `value`
    // when absent, or the key itself when `value` is empty.
    QString localizedStringForKeyValueTable(const QString &key, const QString &value = QString(),
                                            const QString &table = QString()) const;
    // The same in a given language folder.
    QString stringForKeyInLanguage(const QString &key, const QString &value, const QString &table,
                                   const QString &languageFolder) const;

    // Path of a resource "name.type": the running language's folder first,
    // then the shared folder; empty when absent. An image asked as ".tiff"
    // is answered by the ".png" of the same name.
    QString pathForResourceOfType(const QString &name, const QString &type) const;
    QString pathForResourceOfTypeInLanguage(const QString &name, const QString &type,
                                            const QString &languageFolder) const;

    // A property list resource (XML or binary) read through libplist:
    // dictionaries become QVariantMap, arrays QVariantList, integers
    // qint64, reals double, booleans bool, strings QString, data
    // QByteArray, dates QDateTime. Invalid QVariant when absent or unreadable.
    QVariant propertyListForResource(const QString &name) const;
    QVariant propertyListForResourceInLanguage(const QString &name, const QString &languageFolder) const;

    // Parses the text of a ".strings" file (UTF-8 or UTF-16 with a byte-order
    // mark; comments, escapes \" \\ \n \t \U). Malformed lines are skipped.
    static QHash<QString, QString> parseStringsFile(const QByteArray &contents);

private:
    QVBundle();
    const QHash<QString, QString> &table(const QString &languageFolder, const QString &table) const;

    QString mResourcePath;
    mutable QString mLanguageFolder;
    mutable QHash<QString, QHash<QString, QString>> mTables; // "French/Localizable" -> table
};

// Shorthand for the default table, as the program's texts are looked up.
inline QString QVLocalizedString(const QString &key, const QString &value = QString())
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(key, value);
}
