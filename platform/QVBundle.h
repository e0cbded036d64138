#pragma once
// The program's bundle: the resources/ folder beside the installed program
// (or in the source tree for tests) with one folder per language, "English",
// "French", "Spanish", "German", holding string tables (".strings" files in
// the "key" = "value"; text form), per-language property lists and images.
// Files outside the language folders are shared by every language.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

class QVBundle
{
public:
    // Languages as the program numbers them.
    enum Language : int
    {
        OtherLanguage = 0,
        English = 1,
        French = 2,
        Spanish = 3,
        German = 4
    };

    static QVBundle &mainBundle();

    // The root folder of the resources. Found, in this order, from the
    // QUIREL_RESOURCES environment variable, beside the program
    // ("resources", "../share/quirel/resources") and in the source tree.
    QString resourcePath() const;
    // Points the bundle at another folder (tests); empty restores the search.
    // Forgets cached tables.
    void setResourcePath(const QString &path);

    // The running language: forced by setLanguageFolder, else by the
    // QUIREL_LANGUAGE environment variable, else by the user default
    // "QVLanguage" (a folder name or a language code such as "en"), else
    // from the system locale; French for any language the bundle has no
    // folder for.
    QString languageFolder() const; // "French", "English", "Spanish", "German"
    Language language() const;
    // Forces the running language (tests, a language menu); empty restores
    // the automatic choice. Accepts folder names and language codes.
    void setLanguageFolder(const QString &languageFolder);
    static QString folderForLanguage(Language language);
    // The folder for a folder name or code ("fr", "French", "fr_CA"); empty
    // when the bundle has none.
    static QString folderForName(const QString &nameOrCode);
    static const QStringList &languageFolders();
    // Forgets cached tables and the language, after a setting changed.
    void reset();
    // Grows each time the running language may have changed (forced, or
    // the bundle reset): what is kept for one language is made again when
    // it differs.
    static quint64 languageGeneration();

    // The region's spelling of a language: "English/en_US", the words that
    // American English writes otherwise than the folder's British English,
    // for the default locale's regions of the United States; empty for
    // every other region and language. Its tables lie over the language's.
    static QString regionalFolder(const QString &languageFolder);

    // The text of `key` in `table` ("" or "Localizable" for the default
    // table) of the running language (its region's spelling first), else of
    // the shared folder; `value` when absent, or the key itself when
    // `value` is empty.
    QString localizedStringForKeyValueTable(const QString &key, const QString &value = QString(),
                                            const QString &table = QString()) const;
    // The same in a given language folder.
    QString stringForKeyInLanguage(const QString &key, const QString &value, const QString &table,
                                   const QString &languageFolder) const;
    // Every entry of a table in a language, the shared folder's under the
    // language's own.
    QHash<QString, QString> tableInLanguage(const QString &table, const QString &languageFolder) const;

    // Path of a resource "name.type" (or "name" when the type is empty): the
    // running language's region's folder (regionalFolder) first, then the
    // language's folder, then the shared folder; empty when absent. An image
    // asked as ".tiff" is answered by the ".png" of the same name.
    QString pathForResourceOfType(const QString &name, const QString &type) const;
    QString pathForResourceOfTypeInLanguage(const QString &name, const QString &type,
                                            const QString &languageFolder) const;
    // An image by name, with or without its extension ("i_growbox",
    // "i_column.tiff"): the file as named, else ".png", ".tiff", ".tif".
    QString pathForImageResource(const QString &name) const;

    // A property list resource (XML or binary) read through libplist:
    // dictionaries become QVariantMap, arrays QVariantList, integers
    // qint64, reals double, booleans bool, strings QString, data
    // QByteArray, dates QDateTime. Invalid QVariant when absent or unreadable.
    QVariant propertyListForResource(const QString &name) const;
    QVariant propertyListForResourceInLanguage(const QString &name, const QString &languageFolder) const;

    // Parses the text of a ".strings" file (UTF-8 or UTF-16 with a byte-order
    // mark; comments, escapes \" \\ \n \t \r \U). Malformed entries are
    // skipped and counted in `malformed`.
    static QHash<QString, QString> parseStringsFile(const QByteArray &contents, int *malformed = nullptr);

private:
    QVBundle() = default;
    QString findResourcePath() const;
    QString automaticLanguageFolder() const;
    QString languageFolderLocked() const;
    QString resourcePathLocked() const;
    QHash<QString, QString> tableLocked(const QString &languageFolder, const QString &table) const;
    QString findFileLocked(const QString &fileName, const QString &languageFolder) const;

    mutable QMutex mMutex;
    QString mForcedResourcePath;
    QString mForcedLanguageFolder;
    mutable QString mResourcePath;
    mutable QString mLanguageFolder;
    mutable QHash<QString, QHash<QString, QString>> mTables; // "French/Localizable" -> table
};

// Shorthand for the default table, as the program's texts are looked up.
inline QString QVLocalizedString(const QString &key, const QString &value = QString())
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(key, value);
}

namespace QVLocalized {
// The text of a key of the default table, for code that names its keys as
// literals.
inline QString text(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}
} // namespace QVLocalized
