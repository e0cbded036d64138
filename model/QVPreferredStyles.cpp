/*
 * Keeps the user's styles in memory and mirrors them to one archive file: load fills the list from
 * the file, and save archives the whole list before any byte is written.
 */
#include "model/QVPreferredStyles.h"

#include "model/QVBuiltInStyles.h"
#include "platform/QVKeyedArchiver.h"

QVPreferredStyles &QVPreferredStyles::sharedManager()
{
    static QVPreferredStyles *store = [] {
        auto *made = new QVPreferredStyles;
        made->load();
        return made;
    }();
    return *store;
}

void QVPreferredStyles::load()
{
    // Cleared before the path is looked for, so that the early return leaves an empty store; an
    // empty path is looked for again at each load.
    mStyles.clear();
    if (mFilePath.isEmpty()) {
        mFilePath = favoritesFilePath(QString(kFileNameKey));
        if (mFilePath.isEmpty())
            return;
    }
    bool readable = true;
    QStringList refused;
    mStyles = QVBuiltInStyles::stylesFromArchive(readFile(), &readable, &refused);
    setFileUnreadable(!readable);
    setRefusedNames(refused);
    setAsideUnreadableFile();
}

bool QVPreferredStyles::save()
{
    QVariantList root;
    for (const QVStylePtr &style : mStyles)
        root.append(qvVariantFromObject(style));
    QByteArray data;
    try {
        data = QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
    } catch (const QVArchiveException &) {
        return false;
    }
    return writeFile(data);
}
