/*
 * Turns storage failures into messages for the user and queues each problem once until reset().
 * The specific reporters build a localized text and a key, then go through report(), which drops a
 * key it has seen. Taking the queued messages leaves the keys in place, so a problem already told
 * stays silent.
 */
#include "platform/QVStorageProblems.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

QVStorageProblems &QVStorageProblems::sharedManager()
{
    static QVStorageProblems manager;
    return manager;
}

bool QVStorageProblems::report(const QString &key, const QString &message)
{
    if (!mReported.insert(key).second)
        return false;
    // Queued before the notification is posted, so an observer that answers by taking the pending
    // messages finds this one.
    mPending.append(message);
    QVNotificationCenter::defaultCenter().postNotificationName(QLatin1String(kDidReportNotification));
    return true;
}

QStringList QVStorageProblems::takePendingMessages()
{
    return std::exchange(mPending, {});
}

void QVStorageProblems::reset()
{
    mReported.clear();
    mPending.clear();
}

bool QVStorageProblems::reportUnwritableFolder(const char *whatKey, const QString &folder,
                                               const QString &reason)
{
    const QString why =
        reason.isEmpty() ? QVLocalizedString(QStringLiteral("QVStorage_Reason_Unknown")) : reason;
    const QString message =
        qvFormat(QVLocalizedString(QString::fromLatin1(whatKey)), {QDir::toNativeSeparators(folder), why});
    // The key holds the kind of files and the folder, so one folder can be told of once per kind.
    // The reason is left out: a later failure there with another reason is dropped.
    return report(QStringLiteral("unwritable:") + QString::fromLatin1(whatKey) + QLatin1Char(':') + folder,
                  message);
}

bool QVStorageProblems::reportItemsSetAside(const QString &path, const QString &aside, const QStringList &names)
{
    QStringList quoted;
    int unnamed = 0;
    for (const QString &name : names) {
        if (name.isEmpty())
            ++unnamed;
        else
            quoted << qvFormat(QVLocalizedString(QStringLiteral("QVStorage_Quoted_Name")), {name});
    }
    // Empty names are counted into one last entry: for A, empty, B, empty the list gets A and B
    // quoted, then an entry for 2. A count of 1 has its own string.
    if (unnamed > 0)
        quoted << qvFormat(QVLocalizedString(QString::fromLatin1(unnamed == 1 ? "QVStorage_One_Unnamed"
                                                                              : "QVStorage_Unnamed")),
                           {unnamed});
    const QString list = quoted.join(QVLocalizedString(QStringLiteral("QVStorage_Names_Separator")));
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString message =
        aside.isEmpty()
            ? qvFormat(QVLocalizedString(QStringLiteral("QVStorage_Items_Refused_Kept")),
                       {QFileInfo(path).fileName(), folder, list})
            : qvFormat(QVLocalizedString(QStringLiteral("QVStorage_Items_Set_Aside")),
                       {QFileInfo(path).fileName(), QFileInfo(aside).fileName(), folder, list});
    // reportFileMovedAside() builds the same key for the same path, so only the first of the two
    // reports is told.
    return report(QStringLiteral("damaged:") + path, message);
}

bool QVStorageProblems::reportFileMovedAside(const QString &path, const QString &aside)
{
    const QString message =
        aside.isEmpty()
            ? qvFormat(QVLocalizedString(QStringLiteral("QVStorage_File_Damaged_Kept")),
                       {QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())})
            : qvFormat(QVLocalizedString(QStringLiteral("QVStorage_File_Moved_Aside")),
                       {QFileInfo(path).fileName(), QFileInfo(aside).fileName(),
                        QDir::toNativeSeparators(QFileInfo(path).absolutePath())});
    return report(QStringLiteral("damaged:") + path, message);
}
