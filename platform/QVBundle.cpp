/*
 * Finds resource files and translated strings for the user's language. The resource folder and the
 * language folder are worked out on first need and kept, and a setter can override either. Lookups
 * go from the specific to the general: the American English folder where it applies, the
 * language's folder, then the root of the resources. String tables are decoded, parsed by
 * StringsParser and cached in mTables. One mutex guards this state, and methods whose names end in
 * Locked expect the caller to hold it already.
 */
#include "platform/QVBundle.h"

#include "platform/QVUserDefaults.h"

#include "platform/QVPropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>
#include <optional>

namespace {

const QString kDefaultTable = QStringLiteral("Localizable");

// Brings Localizable.strings, Localizable and an empty name to the same form, so that they share
// one entry in the cache. 8 is the length of ".strings".
QString normalizedTable(const QString &table)
{
    if (table.isEmpty())
        return kDefaultTable;
    if (table.endsWith(QLatin1String(".strings")))
        return table.chopped(8);
    return table;
}

// Old-style property-list characters that may stand without quotes.
bool isUnquotedCharacter(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'$' || c == u'+' || c == u'/' ||
           c == u':' || c == u'.' || c == u'-';
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Picks the encoding from the first two bytes: a UTF-16 mark if there is one, else a zero in one
// of them, since a file that begins with a quote starts 22 00 in little-endian UTF-16 and 00 22 in
// big-endian. Anything else is tried as UTF-8.
QString decodeStrings(const QByteArray &contents)
{
    const auto byte = [&](qsizetype i) { return uchar(contents.at(i)); };
    std::optional<QStringConverter::Encoding> encoding;
    if (contents.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        encoding = QStringConverter::Utf16LE;
    else if (contents.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        encoding = QStringConverter::Utf16BE;
    else if (contents.size() >= 2 && byte(0) == 0 && byte(1) != 0)
        encoding = QStringConverter::Utf16BE; // UTF-16 that lost its mark
    else if (contents.size() >= 2 && byte(0) != 0 && byte(1) == 0)
        encoding = QStringConverter::Utf16LE;
    if (encoding) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(contents);
    }
    // The decoder drops a leading UTF-8 mark by itself.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(contents);
    // Bytes that are not valid UTF-8 are taken as Latin-1, which has a character for every byte,
    // so this last step cannot fail.
    if (utf8.hasError())
        return QString::fromLatin1(contents);
    return text;
}

// Reads the entries of a .strings file, with i as the position its methods share. It keeps a
// reference to the text, so the text must outlive the parser; a temporary would not do.
class StringsParser
{
public:
    explicit StringsParser(const QString &text) : s(text), n(text.size()) {}

    // Returns the entries that could be read and reports the number of failures in malformed,
    // which may be null. A bad entry does not cost the whole file: if the semicolon after "a" =
    // "b" is missing, the parser meets the next line's key in its place, rejects the entry, and
    // starts again at that next line.
    QHash<QString, QString> parse(int *malformed)
    {
        QHash<QString, QString> table;
        int bad = 0;
        for (;;) {
            skipBlanks();
            if (i >= n)
                break;
            const qsizetype entryStart = i;
            QString key;
            QString value;
            bool ok = readString(key);
            if (ok) {
                skipBlanks();
                if (i < n && s.at(i) == u';') {
                    // "key"; stands for "key" = "key";
                    value = key;
                    ++i;
                } else if (i < n && s.at(i) == u'=') {
                    ++i;
                    skipBlanks();
                    ok = readString(value);
                    skipBlanks();
                    ok = ok && i < n && s.at(i) == u';';
                    if (ok)
                        ++i;
                } else {
                    ok = false;
                }
            }
            if (ok) {
                // A key that appears twice keeps its last value.
                table.insert(key, value);
            } else {
                // Resume on the line after the one the entry began on.
                ++bad;
                // Searching from the entry's start, not from i, wins back lines that a missing
                // quote swallowed. The new position is always beyond entryStart, so the loop makes
                // progress.
                const qsizetype newline = s.indexOf(u'\n', entryStart);
                i = newline < 0 ? n : newline + 1;
            }
        }
        if (malformed)
            *malformed = bad;
        return table;
    }

private:
    void skipBlanks()
    {
        // Comments count as blanks wherever this is called, also between a key and its equals
        // sign. An unclosed block comment runs to the end of the text.
        while (i < n) {
            const QChar c = s.at(i);
            // U+FEFF is skipped so that a byte-order mark still in the text does not spoil the
            // first key.
            if (c.isSpace() || c == QChar(0xFEFF)) {
                ++i;
            } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
                const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n : end + 2;
            } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'/') {
                const qsizetype end = s.indexOf(u'\n', i + 2);
                i = end < 0 ? n : end + 1;
            } else {
                break;
            }
        }
    }

    // Reads one quoted or bare string at i and, on success, leaves i just behind it. After a
    // failure out may hold part of the text. A quoted string may be empty, a bare one may not.
    bool readString(QString &out)
    {
        out.clear();
        if (i >= n)
            return false;
        if (s.at(i) != u'"') {
            const qsizetype start = i;
            while (i < n && isUnquotedCharacter(s.at(i)))
                ++i;
            out = s.mid(start, i - start);
            return i > start;
        }
        ++i;
        while (i < n) {
            const QChar c = s.at(i++);
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (i >= n)
                return false;
            const QChar e = s.at(i++);
            switch (e.unicode()) {
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'a':
                out += u'\a';
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'v':
                out += u'\v';
                break;
            case u'U':
            case u'u': {
                // Up to four hexadecimal digits, one UTF-16 unit; a pair of
                // escapes makes a surrogate pair.
                int code = 0;
                int digits = 0;
                while (digits < 4 && i < n && hexValue(s.at(i)) >= 0) {
                    code = code * 16 + hexValue(s.at(i++));
                    ++digits;
                }
                if (digits == 0)
                    return false;
                out += QChar(char16_t(code));
                break;
            }
            default:
                // Octal escapes take up to three digits: \101 is 1 * 64 + 0 * 8 + 1 = 65, the
                // letter A.
                if (e >= u'0' && e <= u'7') {
                    int code = e.unicode() - '0';
                    for (int digits = 1; digits < 3 && i < n && s.at(i) >= u'0' && s.at(i) <= u'7'; ++digits)
                        code = code * 8 + (s.at(i++).unicode() - '0');
                    out += QChar(char16_t(code));
                } else {
                    out += e; // \" \\ \' and any other character stand for themselves
                }
                break;
            }
        }
        return false; // unterminated
    }

    const QString &s;
    const qsizetype n;
    qsizetype i = 0;
};

} // namespace

QVBundle &QVBundle::mainBundle()
{
    static QVBundle bundle;
    return bundle;
}

// ---------------------------------------------------------------------------
// Resource folder and language

QString QVBundle::findResourcePath() const
{
    // The first candidate that is a folder wins: the one from the environment, then the places
    // near the program, then the one compiled in, if any. The result is empty when none exists.
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QUIREL_RESOURCES");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    // applicationDirPath() needs the application object, so before that is made these two places
    // are left out.
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        candidates << programFolder + QStringLiteral("/resources")
                   << programFolder + QStringLiteral("/../share/quirel/resources");
    }
#ifdef QUIREL_SOURCE_RESOURCES
    candidates << QStringLiteral(QUIREL_SOURCE_RESOURCES);
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return {};
}

QString QVBundle::resourcePathLocked() const
{
    // An override wins over the search. A search that found nothing leaves mResourcePath empty, so
    // it is made again on the next call.
    if (!mForcedResourcePath.isEmpty())
        return mForcedResourcePath;
    if (mResourcePath.isEmpty())
        mResourcePath = findResourcePath();
    return mResourcePath;
}

QString QVBundle::resourcePath() const
{
    QMutexLocker lock(&mMutex);
    return resourcePathLocked();
}

void QVBundle::setResourcePath(const QString &path)
{
    QMutexLocker lock(&mMutex);
    // An empty path lifts the override and brings back the search.
    mForcedResourcePath = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    mResourcePath.clear();
    // Cache keys hold the language and the table but not the resource folder, so strings from the
    // old folder would otherwise still be served.
    mTables.clear();
}

const QStringList &QVBundle::languageFolders()
{
    static const QStringList folders{QStringLiteral("English"), QStringLiteral("French"),
                                     QStringLiteral("Spanish"), QStringLiteral("German")};
    return folders;
}

QString QVBundle::folderForLanguage(Language language)
{
    switch (language) {
    case English:
        return QStringLiteral("English");
    case Spanish:
        return QStringLiteral("Spanish");
    case German:
        return QStringLiteral("German");
    default:
        return QStringLiteral("French");
    }
}

// Maps a folder name or a locale code to a language folder, ignoring case: de_DE.UTF-8 becomes
// German and fr-CA becomes French. A name it does not know gives an empty string, which callers
// take as no language.
QString QVBundle::folderForName(const QString &nameOrCode)
{
    const QString name = nameOrCode.trimmed().toLower();
    if (name.isEmpty())
        return {};
    for (const QString &folder : languageFolders()) {
        if (name == folder.toLower())
            return folder;
    }
    static const QList<std::pair<QString, QString>> codes{{QStringLiteral("en"), QStringLiteral("English")},
                                                          {QStringLiteral("fr"), QStringLiteral("French")},
                                                          {QStringLiteral("es"), QStringLiteral("Spanish")},
                                                          {QStringLiteral("de"), QStringLiteral("German")}};
    // The whole part before the first separator has to match, so en-gb gives en and is found,
    // while eng is not.
    const QString code = name.section(QRegularExpression(QStringLiteral("[_\\-.@]")), 0, 0);
    for (const auto &[prefix, folder] : codes) {
        if (code == prefix)
            return folder;
    }
    return {};
}

// Asks the environment, then the stored preference, then the system's locale, passing over a
// source that names no known language. The last step falls back to French, so the result is not
// empty.
QString QVBundle::automaticLanguageFolder() const
{
    QString folder = folderForName(qEnvironmentVariable("QUIREL_LANGUAGE"));
    if (!folder.isEmpty())
        return folder;
    const QVariant stored = QVUserDefaults::objectForKey(QStringLiteral("QVLanguage"));
    // The preference may be a list or a single string. Of a list just the first name is tried,
    // even if a later one would be known.
    const QStringList storedNames = stored.toStringList();
    folder = folderForName(storedNames.isEmpty() ? stored.toString() : storedNames.first());
    if (!folder.isEmpty())
        return folder;
    switch (QLocale::system().language()) {
    case QLocale::English:
        return folderForLanguage(English);
    case QLocale::Spanish:
        return folderForLanguage(Spanish);
    case QLocale::German:
        return folderForLanguage(German);
    default:
        return folderForLanguage(French);
    }
}

QString QVBundle::languageFolderLocked() const
{
    if (!mForcedLanguageFolder.isEmpty())
        return mForcedLanguageFolder;
    // The automatic choice is kept until reset(), so a later change to the preference or the
    // environment is not seen before that.
    if (mLanguageFolder.isEmpty())
        mLanguageFolder = automaticLanguageFolder();
    return mLanguageFolder;
}

QString QVBundle::languageFolder() const
{
    QMutexLocker lock(&mMutex);
    return languageFolderLocked();
}

QVBundle::Language QVBundle::language() const
{
    const QString folder = languageFolder();
    for (Language language : {English, French, Spanish, German}) {
        if (folderForLanguage(language) == folder)
            return language;
    }
    return OtherLanguage;
}

namespace {

// Goes up with every call of setLanguageFolder() and reset(), so a caller that remembers the
// number can tell that its translated text may be out of date. Being atomic, it is read without
// the mutex.
std::atomic<quint64> gLanguageGeneration{0};

} // namespace

quint64 QVBundle::languageGeneration()
{
    return gLanguageGeneration.load(std::memory_order_acquire);
}

void QVBundle::setLanguageFolder(const QString &languageFolder)
{
    QMutexLocker lock(&mMutex);
    // An empty or unknown name lifts the override and returns to the automatic choice. The cached
    // tables can stay, since their keys include the language.
    mForcedLanguageFolder = folderForName(languageFolder);
    gLanguageGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// Forgets what was worked out or read, not what was set: both overrides stay in force. The next
// lookup reads its tables from disk again.
void QVBundle::reset()
{
    QMutexLocker lock(&mMutex);
    mResourcePath.clear();
    mLanguageFolder.clear();
    mTables.clear();
    gLanguageGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------
// String tables

QHash<QString, QString> QVBundle::parseStringsFile(const QByteArray &contents, int *malformed)
{
    const QString text = decodeStrings(contents);
    return StringsParser(text).parse(malformed);
}

// An empty language folder means the shared table at the root of the resources. Its cache key is
// then /Localizable, beside German/Localizable for the German one. The file is read under the
// lock, so threads that ask for the same table together cause one read.
QHash<QString, QString> QVBundle::tableLocked(const QString &languageFolder, const QString &table) const
{
    const QString cacheKey = languageFolder + u'/' + table;
    auto found = mTables.constFind(cacheKey);
    if (found != mTables.cend())
        return found.value();
    // A missing table is remembered as empty all the same.
    QHash<QString, QString> entries;
    const QString root = resourcePathLocked();
    if (!root.isEmpty()) {
        QString path = root;
        if (!languageFolder.isEmpty())
            path += u'/' + languageFolder;
        QFile file(path + u'/' + table + QStringLiteral(".strings"));
        if (file.open(QIODevice::ReadOnly))
            entries = parseStringsFile(file.readAll());
    }
    mTables.insert(cacheKey, entries);
    return entries;
}

QString QVBundle::regionalFolder(const QString &languageFolder)
{
    // The territory comes from QLocale(), the program's default locale, while
    // automaticLanguageFolder() asks QLocale::system(); a call of QLocale::setDefault() therefore
    // has an effect here.
    if (folderForName(languageFolder) != folderForLanguage(English))
        return {};
    // The regions that write American English.
    switch (QLocale().territory()) {
    case QLocale::UnitedStates:
    case QLocale::UnitedStatesOutlyingIslands:
    case QLocale::UnitedStatesVirginIslands:
    case QLocale::PuertoRico:
    case QLocale::Guam:
    case QLocale::AmericanSamoa:
    case QLocale::NorthernMarianaIslands:
        return folderForLanguage(English) + QStringLiteral("/en_US");
    default:
        return {};
    }
}

// The first table that has the key wins, even if the string there is empty. For English in the
// United States these are English/en_US, then English, then the shared table. Without a hit the
// result is value, or the key itself when value is empty.
QString QVBundle::stringForKeyInLanguage(const QString &key, const QString &value, const QString &table,
                                         const QString &languageFolder) const
{
    const QString tableName = normalizedTable(table);
    const QString regional = regionalFolder(languageFolder);
    {
        QMutexLocker lock(&mMutex);
        const QString folder = folderForName(languageFolder);
        if (!regional.isEmpty()) {
            const QHash<QString, QString> own = tableLocked(regional, tableName);
            auto found = own.constFind(key);
            if (found != own.cend())
                return found.value();
        }
        if (!folder.isEmpty()) {
            const QHash<QString, QString> own = tableLocked(folder, tableName);
            auto found = own.constFind(key);
            if (found != own.cend())
                return found.value();
        }
        const QHash<QString, QString> shared = tableLocked(QString(), tableName);
        auto found = shared.constFind(key);
        if (found != shared.cend())
            return found.value();
    }
    return value.isEmpty() ? key : value;
}

QString QVBundle::localizedStringForKeyValueTable(const QString &key, const QString &value,
                                                  const QString &table) const
{
    return stringForKeyInLanguage(key, value, table, languageFolder());
}

// Lays the tables over each other in the reverse of the lookup order, since inserting a hash
// overwrites the keys both have. The region's strings come last and so win, which agrees with what
// stringForKeyInLanguage() finds for a key.
QHash<QString, QString> QVBundle::tableInLanguage(const QString &table, const QString &languageFolder) const
{
    QMutexLocker lock(&mMutex);
    const QString tableName = normalizedTable(table);
    QHash<QString, QString> result = tableLocked(QString(), tableName);
    const QString folder = folderForName(languageFolder);
    if (!folder.isEmpty())
        result.insert(tableLocked(folder, tableName));
    if (const QString regional = regionalFolder(languageFolder); !regional.isEmpty())
        result.insert(tableLocked(regional, tableName));
    return result;
}

// ---------------------------------------------------------------------------
// Files

QString QVBundle::findFileLocked(const QString &fileName, const QString &languageFolder) const
{
    // An empty result stands for no resource folder, no name, or no such file in the places tried.
    const QString root = resourcePathLocked();
    if (root.isEmpty() || fileName.isEmpty())
        return {};
    const QString folder = folderForName(languageFolder);
    // The region's own file first, as its string tables lie over the
    // language's: the built-in designs and templates of the United States.
    if (const QString regional = regionalFolder(folder); !regional.isEmpty()) {
        const QString own = root + u'/' + regional + u'/' + fileName;
        if (QFileInfo::exists(own))
            return own;
    }
    if (!folder.isEmpty()) {
        const QString localized = root + u'/' + folder + u'/' + fileName;
        if (QFileInfo::exists(localized))
            return localized;
    }
    const QString shared = root + u'/' + fileName;
    if (QFileInfo::exists(shared))
        return shared;
    return {};
}

// The type may come with or without its dot, or be empty when the name has its extension already:
// Logo with png or .png gives Logo.png.
QString QVBundle::pathForResourceOfTypeInLanguage(const QString &name, const QString &type,
                                                  const QString &languageFolder) const
{
    QString extension = type;
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    const QString fileName = extension.isEmpty() ? name : name + u'.' + extension;
    QMutexLocker lock(&mMutex);
    QString path = findFileLocked(fileName, languageFolder);
    if (path.isEmpty()) {
        // Images drawn as TIFF were converted to PNG; the old names still ask for them.
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        // Tried after the name itself was not found, so an existing TIFF is preferred. Logo.tiff
        // has 9 characters; without the 4 of its suffix, the name and its dot remain, and png
        // makes it Logo.png.
        if (suffix == QLatin1String("tiff") || suffix == QLatin1String("tif"))
            path = findFileLocked(fileName.left(fileName.size() - suffix.size()) + QStringLiteral("png"),
                                  languageFolder);
    }
    return path;
}

QString QVBundle::pathForResourceOfType(const QString &name, const QString &type) const
{
    return pathForResourceOfTypeInLanguage(name, type, languageFolder());
}

// The name is first tried as it stands, which serves names that include their extension, then with
// png, tiff and tif in that order until a file is found.
QString QVBundle::pathForImageResource(const QString &name) const
{
    QString path = pathForResourceOfType(name, QString());
    for (const char *extension : {"png", "tiff", "tif"}) {
        if (!path.isEmpty())
            break;
        path = pathForResourceOfType(name, QString::fromLatin1(extension));
    }
    return path;
}

QVariant QVBundle::propertyListForResourceInLanguage(const QString &name, const QString &languageFolder) const
{
    // Name and Name.plist ask for the same file; the test is case-sensitive, so Name.PLIST would
    // have .plist added. A file that is not found gives an invalid QVariant.
    const bool hasExtension = name.endsWith(QLatin1String(".plist"));
    const QString path = pathForResourceOfTypeInLanguage(
        name, hasExtension ? QString() : QStringLiteral("plist"), languageFolder);
    if (path.isEmpty())
        return {};
    return QVPropertyList::fromFile(path);
}

QVariant QVBundle::propertyListForResource(const QString &name) const
{
    return propertyListForResourceInLanguage(name, languageFolder());
}
