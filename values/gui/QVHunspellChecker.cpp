/*
 * Finds a Hunspell dictionary on disk, opens it and asks it about single words. The constructor
 * takes the path from findDictionary and keeps the engine only if the dictionary's encoding can be
 * written. From then on a null engine means that there is no checker, and isCorrect accepts
 * whatever word it is given.
 */
#include "values/gui/QVHunspellChecker.h"

#include "values/QVLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#ifdef QUIREL_HAVE_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

#include <string>

struct QVHunspellChecker::Engine
{
#ifdef QUIREL_HAVE_HUNSPELL
    Engine(const QString &affix, const QString &dictionary)
        : hunspell(QFile::encodeName(affix).constData(), QFile::encodeName(dictionary).constData()),
          encoder(QString::fromStdString(hunspell.get_dict_encoding()).toLatin1().constData())
    {
    }
    // Must stay declared before the encoder, whose constructor asks this object for the
    // dictionary's encoding.
    Hunspell hunspell;
    mutable QStringEncoder encoder;
#endif
};

QVHunspellChecker::QVHunspellChecker(const QStringList &names)
{
#ifdef QUIREL_HAVE_HUNSPELL
    const QString dictionary = findDictionary(names);
    if (dictionary.isEmpty())
        return;
    // Swaps the four characters ".dic" for ".aff": "/usr/share/hunspell/fr.dic" gives
    // "/usr/share/hunspell/fr.aff", which findDictionary has already seen to exist.
    const QString affix = dictionary.chopped(4) + QStringLiteral(".aff");
    auto engine = std::make_unique<Engine>(affix, dictionary);
    // A dictionary in an encoding Qt cannot write is of no use.
    if (!engine->encoder.isValid())
        return;
    mEngine = std::move(engine);
    mDictionaryPath = dictionary;
#else
    (void)names;
#endif
}

// Defined here because the unique_ptr can only delete Engine where that type is complete.
QVHunspellChecker::~QVHunspellChecker() = default;

bool QVHunspellChecker::isAvailable() const
{
    return mEngine != nullptr;
}

bool QVHunspellChecker::isCorrect(const QString &word) const
{
#ifdef QUIREL_HAVE_HUNSPELL
    if (!mEngine)
        return true;
    const QByteArray encoded = mEngine->encoder.encode(word);
    // A word the dictionary's encoding cannot hold is not its to judge.
    if (mEngine->encoder.hasError()) {
        // The encoder remembers an error until it is reset; without this, later words would be
        // accepted unchecked.
        mEngine->encoder.resetState();
        return true;
    }
    return mEngine->hunspell.spell(std::string(encoded.constData(), size_t(encoded.size())));
#else
    (void)word;
    return true;
#endif
}

QStringList QVHunspellChecker::dictionaryNamesForLanguage(int language)
{
    switch (language) {
    case QVLocalization::French:
        return {QStringLiteral("fr_FR"), QStringLiteral("fr")};
    case QVLocalization::Spanish:
        return {QStringLiteral("es_ES"), QStringLiteral("es")};
    case QVLocalization::German:
        return {QStringLiteral("de_DE"), QStringLiteral("de")};
    default:
        return {QStringLiteral("en_US"), QStringLiteral("en_GB"), QStringLiteral("en")};
    }
}

QStringList QVHunspellChecker::dictionaryFolders()
{
    // Skipping empty parts matters: an empty folder name would make QDir search the current
    // directory.
    QStringList folders = qEnvironmentVariable("DICPATH").split(u':', Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
            << QStringLiteral("/usr/share/myspell/dicts");
    return folders;
}

QString QVHunspellChecker::findDictionary(const QStringList &names)
{
    const QStringList folders = dictionaryFolders();
    // Names go before folders: "fr_FR" in the last folder wins over "fr" in the first.
    for (const QString &name : names)
        for (const QString &folder : folders) {
            const QDir dir(folder);
            const QString dictionary = dir.filePath(name + QStringLiteral(".dic"));
            if (QFileInfo::exists(dictionary) &&
                QFileInfo::exists(dir.filePath(name + QStringLiteral(".aff"))))
                return dictionary;
        }
    return QString();
}
