#include "model/QVPreferredStyles.h"

#include "model/QVBuiltInStyles.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVKeyedArchiver.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    mStyles.clear();
    if (mFilePath.isEmpty()) {
        const QString folder =
            QVFileManager::sharedManager().favoritesFolderPath(QVFileManager::NoAccessCheck);
        if (folder.isEmpty())
            return;
        mFilePath = QDir(folder).filePath(QVLocalizedString(QString(kFileNameKey)));
    }
    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    mStyles = QVBuiltInStyles::stylesFromArchive(file.readAll());
}

bool QVPreferredStyles::save()
{
    if (mFilePath.isEmpty())
        return false;
    QVariantList root;
    for (const QVStylePtr &style : mStyles)
        root.append(qvVariantFromObject(style));
    QByteArray data;
    try {
        data = QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
    } catch (const QVArchiveException &) {
        return false;
    }
    if (data.isEmpty())
        return false;
    QSaveFile file(mFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
