/*
 * Keeps one remembered folder for the open and save dialogs and sets up the program's personal
 * folders on disk. The documents folder lives in mDocumentsFolderPath: the constructor fills it
 * from the user defaults, and a confirmed open or a save replaces it in memory and in the defaults
 * together. The personal folder getters all go through personalFolderPath, which moves aside what
 * stands in the way, takes over or creates the folder, has localizeFolderAtPath write its names,
 * then checks access. displayNameAtPath looks up the same keys of the string table without reading
 * those files. Failures reach the caller as an empty path or false, with the QVError filled in
 * when one was passed.
 */
#include "platform/QVFileManager.h"

#include "platform/QVUserDefaults.h"

#include "platform/QVBundle.h"
#include "platform/QVSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>

#include <filesystem>
#include <system_error>

namespace {

QVariant storedValue(const QString &key)
{
    return QVUserDefaults::objectForKey(key);
}

// Takes key then value, like storedValue, whereas the user defaults call takes the value first.
void storeValue(const QString &key, const QVariant &value)
{
    QVUserDefaults::setObjectValueForKey(value, key);
}

// Goes through QFile::encodeName so that std::filesystem gets the same bytes for a name as Qt's
// own file calls.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// True for anything at that path, a dangling link included.
bool itemExists(const QString &path)
{
    // With an error code passed, symlink_status does not throw. A path whose status cannot be read
    // gives a type other than not_found, so it counts as existing and moveItemAside will not pick
    // it as a free name.
    std::error_code ignored;
    return std::filesystem::symlink_status(fsPath(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

// Follows links, unlike itemExists: a link to a folder is a folder here, while a dangling link is
// not, though itemExists still sees it.
bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

void setError(QVError *error, const QVError &value)
{
    if (error)
        *error = value;
}

struct FolderNames
{
    const char *name;
    const char *olderName; // under the base folder; nullptr when none
    bool olderNameLocalized;
};

// Indexed by the Folder enum of the class, so the rows must stay in its order: Favorites,
// FrameImages, BackImages, Templates.
const FolderNames kFolders[] = {
    {"Favorites.localized", nullptr, false},
    {"Stroke.localized", "Images de cadre", false},
    {"Fill.localized", "Images de fond", false},
    {"Template.localized", "Modeles", true}, // the older name is the localized text of "Modeles"
};

QString quotedForStrings(const QString &text)
{
    QString result = text;
    // Backslashes go first; done after the quotes, this would double the backslashes that the
    // quote step had just added. A name a"b comes out as "a\"b".
    result.replace(u'\\', QStringLiteral("\\\\"));
    result.replace(u'"', QStringLiteral("\\\""));
    return u'"' + result + u'"';
}

} // namespace

// Built on the first call, which reads the user defaults and may create the default documents
// folder, so the defaults must be usable by then.
QVFileManager &QVFileManager::sharedManager()
{
    static QVFileManager manager;
    return manager;
}

QVFileManager::QVFileManager()
{
    loadDocumentsFolder();
}

// ---------------------------------------------------------------------------
// Documents folder

void QVFileManager::loadDocumentsFolder()
{
    // Cleared first, so that each early return below leaves no folder rather than the previous
    // one.
    mDocumentsFolderPath.clear();
    QString stored = storedValue(QString::fromLatin1(documentsFolderPathKey)).toString();
    if (!stored.isEmpty()) {
        // "~/Work" becomes the home path plus "/Work", since mid(1) drops only the tilde. A form
        // such as "~name/Work" is not expanded.
        if (stored == QLatin1String("~") || stored.startsWith(QLatin1String("~/")))
            stored = QDir::homePath() + stored.mid(1);
        // A stored folder that is gone is not replaced: the dialogs then
        // open where the system chooses until the next open or save.
        if (isFolder(stored))
            mDocumentsFolderPath = QDir::cleanPath(stored);
        return;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return;
    // The default is set in memory but not stored, so it is worked out again at each load until an
    // open or a save stores a folder.
    const QString folder = documents + QStringLiteral("/Quirel");
    if (QDir().mkpath(folder))
        mDocumentsFolderPath = folder;
}

// The one place that changes memory and user default together; loadDocumentsFolder sets the member
// directly because it only reads the default.
void QVFileManager::setDocumentsFolderPath(const QString &path)
{
    mDocumentsFolderPath = path;
    storeValue(QString::fromLatin1(documentsFolderPathKey), path);
}

void QVFileManager::adjustAfterOpenDocumentInReturnCode(const QString &directory, int returnCode)
{
    if (returnCode == 1 && !directory.isEmpty())
        setDocumentsFolderPath(QDir::cleanPath(directory));
}

// "/home/a/Work/x.doc" gives "/home/a/Work"; a relative path is first resolved against the current
// directory.
void QVFileManager::adjustAfterSaveDocument(const QString &filePath)
{
    if (!filePath.isEmpty())
        setDocumentsFolderPath(QFileInfo(filePath).absolutePath());
}

// ---------------------------------------------------------------------------
// Personal folders

QString QVFileManager::baseFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString QVFileManager::moveItemAside(const QString &path)
{
    if (!itemExists(path))
        return {};
    // With "Fill.localized (old)" already taken, the second attempt tries "Fill.localized (old
    // 2)". Taken names are skipped because a rename could replace what stands there. After 999
    // taken names the item stays where it is and the answer is empty.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString candidate =
            attempt == 1 ? path + QStringLiteral(" (old)") : path + QStringLiteral(" (old %1)").arg(attempt);
        if (itemExists(candidate))
            continue;
        std::error_code failure;
        // Renames the item itself, so a link is moved and not what it leads to. A failed rename
        // ends the search: no further name is tried.
        std::filesystem::rename(fsPath(path), fsPath(candidate), failure);
        return failure ? QString() : candidate;
    }
    return {};
}

int QVFileManager::removeSaveLeftovers(const QString &path)
{
    // A save writes a hidden temporary file beside the file, named by the
    // program's own pattern, then renames it over the file; stopped in
    // between, it stays. Only names of that pattern go: a person names no
    // file so, whereas "<file>.backup" may well be theirs.
    const QFileInfo saved(path);
    const QDir folder = saved.dir();
    // hasMatch() below accepts a match anywhere in a name, so the pattern has to anchor both of
    // its ends itself.
    const QRegularExpression leftover(QVSaveFile::scratchNamePattern(saved.fileName()));
    // Listed whole: a name filter would read "[" or "*" of the name as a pattern.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : names) {
        // Type and owner are read again for each name just before its removal. A file that cannot
        // be removed is left and simply not counted.
        const QFileInfo candidate(folder.filePath(name));
        if (!leftover.match(name).hasMatch() || candidate.isSymLink() || !candidate.isFile() ||
            candidate.ownerId() != saved.ownerId())
            continue;
        if (QFile::remove(candidate.filePath()))
            ++removed;
    }
    return removed;
}

QString QVFileManager::personalFolderPath(Folder folder, unsigned flags, QVError *error)
{
    // Forgets the last path first, so that the entry stays empty if any step below fails.
    mFolderPaths[folder].clear();
    const QString base = baseFolderPath();
    if (base.isEmpty()) {
        setError(error, QVError::withFolderPath(QVError::FolderCreationError, base));
        return {};
    }
    const FolderNames &names = kFolders[folder];
    const QString path = base + u'/' + QString::fromLatin1(names.name);
    const auto failed = [&](int code) {
        setError(error, QVError::withFolderPath(code, path));
        return QString();
    };

    // The older folder is taken over only while no folder has the current name; once both exist,
    // the older one is left untouched.
    if (!isFolder(path) && names.olderName) {
        const QString olderName = names.olderNameLocalized
                                      ? QVLocalizedString(QString::fromLatin1(names.olderName))
                                      : QString::fromLatin1(names.olderName);
        const QString older = base + u'/' + olderName;
        // The older name may come from a translation, so it must be a single path component. An
        // empty one would name the base folder itself, and one with "/" would reach another level.
        if (!olderName.isEmpty() && !olderName.contains(u'/') && isFolder(older)) {
            // A user's file standing where the folder goes is kept, renamed.
            moveItemAside(path);
            if (!QDir().rename(older, path))
                return failed(QVError::FolderCreationError);
            // localizeFolderAtPath has already filled in its own error, so this returns directly
            // instead of going through failed, which would overwrite it.
            if (!localizeFolderAtPath(path, error))
                return {};
        }
    }
    if (!isFolder(path)) {
        // The result needs no check: if the item could not be moved, mkpath fails on it and the
        // creation error is reported.
        moveItemAside(path);
        if (!QDir().mkpath(path))
            return failed(QVError::FolderCreationError);
        if (!localizeFolderAtPath(path, error))
            return {};
    }
    const QFileInfo info(path);
    // The two flags are separate bits, so 0x11 asks for both. Reading is tested first: a folder
    // that allows neither reports the unreadable error.
    if ((flags & MustBeReadable) && !info.isReadable())
        return failed(QVError::FolderUnreadableError);
    if ((flags & MustBeWritable) && !info.isWritable())
        return failed(QVError::FolderUnwritableError);
    mFolderPaths[folder] = path;
    return path;
}

QString QVFileManager::favoritesFolderPath(unsigned flags, QVError *error)
{
    return personalFolderPath(Favorites, flags, error);
}

QString QVFileManager::personalFrameImagesFolderPath(unsigned flags, QVError *error)
{
    return personalFolderPath(FrameImages, flags, error);
}

QString QVFileManager::personalBackImagesFolderPath(unsigned flags, QVError *error)
{
    return personalFolderPath(BackImages, flags, error);
}

QString QVFileManager::displayNameAtPath(const QString &path)
{
    // cleanPath drops a trailing "/", after which fileName() would be empty. A folder named just
    // ".localized" keeps its full name, as nothing would be left without the suffix.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const QLatin1StringView suffix(".localized");
    if (!name.endsWith(suffix) || name.size() == suffix.size())
        return name;
    // Indexed by the bundle's language number. Zero or a number past the end skips the lookup, and
    // "Fill.localized" then shows as "Fill".
    static const char *const codes[] = {"", "en", "fr", "es", "de"};
    const int language = int(QVBundle::mainBundle().language());
    if (language > 0 && language < int(std::size(codes))) {
        const QString shown = QVBundle::mainBundle().localizedStringForKeyValueTable(
            name + QLatin1Char('.') + QLatin1String(codes[language]), QStringLiteral("#"),
            QStringLiteral("Unlocalizable"));
        if (!shown.isEmpty() && shown != QLatin1String("#"))
            return shown;
    }
    return name.chopped(suffix.size());
}

QString QVFileManager::personalModelFolderPath(unsigned flags, QVError *error)
{
    return personalFolderPath(Templates, flags, error);
}

bool QVFileManager::localizeFolderAtPath(const QString &path, QVError *error)
{
    const auto failed = [&]() {
        setError(error, QVError::withFolderPath(QVError::FolderLocalizationError, path));
        return false;
    };
    const QString localized = path + QStringLiteral("/.localized");
    if (!isFolder(localized)) {
        moveItemAside(localized);
        if (!QDir().mkpath(localized))
            return failed();
    }
    // Cuts at the last dot only: "Fill.localized" gives "Fill", and the key for French is then
    // "Fill.localized.fr".
    const QString name = QFileInfo(path).completeBaseName();
    for (const char *code : {"en", "fr", "es", "de"}) {
        const QString languageCode = QString::fromLatin1(code);
        const QString key = name + QStringLiteral(".localized.") + languageCode;
        // "#" is passed as the value to get back for a missing key, so it must never be a real
        // translation.
        const QString shown = QVBundle::mainBundle().localizedStringForKeyValueTable(
            key, QStringLiteral("#"), QStringLiteral("Unlocalizable"));
        if (shown.isEmpty() || shown == QLatin1String("#"))
            continue;
        // The byte-order mark first, then the single line, in UTF-16.
        const QString line = QChar(0xFEFF) + quotedForStrings(name) + QStringLiteral(" = ") +
                             quotedForStrings(shown) + QStringLiteral(" ;");
        // This encoder adds no byte-order mark by default, so the one put into the text above is
        // the only one in the file.
        QStringEncoder encoder(QStringConverter::Utf16LE);
        const QByteArray bytes = encoder.encode(line);
        if (!QVSaveFile::writeFile(localized + u'/' + languageCode + QStringLiteral(".strings"), bytes))
            return failed();
    }
    return true;
}

bool QVFileManager::isValidFamilyName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c.unicode() == 0 || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool QVFileManager::personalModelCreateFamily(const QString &name, QVError *error)
{
    const QString templates = personalModelFolderPath(NoAccessCheck, error);
    if (templates.isEmpty())
        return false;
    const QString path = templates + u'/' + name;
    // Must come before the folder test: for ".." the path leads to the base folder, which exists,
    // and the call would report success.
    if (!isValidFamilyName(name)) {
        setError(error, QVError::withFolderPath(QVError::FolderCreationError, path));
        return false;
    }
    if (isFolder(path))
        return true;
    // One level only: the family goes directly in the templates folder.
    if (!QDir(templates).mkdir(name)) {
        setError(error, QVError::withFolderPath(QVError::FolderCreationError, path));
        return false;
    }
    return true;
}

// Differs from isValidFamilyName in both directions: a backslash is refused here, while control
// characters other than NUL are accepted.
bool QVFileManager::isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}
