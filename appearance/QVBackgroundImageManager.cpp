/*
 * Lists the picture files of one folder and serves them to list styles by file name. The
 * constructor runs load, which fills the name list; the pop-up menu is built from that list, and a
 * picture is read only if its name is in it. Pop-up items carry their kind and name as item data,
 * which selectPopUpMenuItem relies on to find a row again.
 */
#include "appearance/QVBackgroundImageManager.h"

#include "appearance/QVImageManager.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "values/QVImageTypeFromFileExtension.h"
#include "values/gui/QVSafeImageReader.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>

QVBackgroundImageManager &QVBackgroundImageManager::sharedManager()
{
    // The folder is searched for once, at the first call; a later load lists that same path again.
    static QVBackgroundImageManager shared(machineFolderPath());
    return shared;
}

QVBackgroundImageManager::QVBackgroundImageManager(const QString &folderPath) : mFolderPath(folderPath)
{
    load();
}

QString QVBackgroundImageManager::machineFolderPath()
{
    // The locations come in order of priority, the user's own data folder first, and the first
    // match ends the search.
    for (const QString &base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString path = base + QStringLiteral("/Quirel/Images de fond");
        if (QFileInfo(path).isDir())
            return path;
    }
    return QString();
}

void QVBackgroundImageManager::load()
{
    // Cleared before the checks, so a folder that has vanished or cannot be read leaves an empty
    // list, not the former names.
    mBuiltInImages.clear();
    mBuiltInImages.reserve(10);
    if (mFolderPath.isEmpty() || !QFileInfo(mFolderPath).isReadable())
        return;
    const QFileInfoList entries =
        QDir(mFolderPath)
            .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    if (entries.isEmpty())
        return;
    QSet<QString> readable;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        readable.insert(QString::fromLatin1(format));
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.') || name == QLatin1StringView("Icon\r") || entry.isDir())
            continue;
        const qsizetype dot = name.lastIndexOf(u'.');
        // Drops names without a dot (-1), with only a leading one (0) or with nothing after the
        // last: "photo." is skipped, while "photo.v2.jpg" goes on with "jpg".
        if (dot <= 0 || dot == name.size() - 1)
            continue;
        const QString extension = name.mid(dot + 1);
        if (QVImageTypeFromFileExtension(extension) != QVImageTypeNone || readable.contains(extension))
            mBuiltInImages.append(name);
    }
}

QImage QVBackgroundImageManager::backgroundImageForListInTypeInName(const QVList *, quint32 kind,
                                                                    const QString &name) const
{
    // Only a listed bare name: a document cannot reach other files.
    if (kind != kFolderImage || !QVFileManager::isBareFileName(name) || !mBuiltInImages.contains(name))
        return QImage();
    // Nothing is cached here: each call decodes the file again.
    return QVSafeImageReader::fromFile(mFolderPath + u'/' + name);
}

void QVBackgroundImageManager::updatePopUpMenu(QComboBox *popUp) const
{
    if (!popUp)
        return;
    // Clearing and refilling would otherwise emit index changes that look like choices of the
    // user.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    popUp->addItem(QVLocalized::text("Sans (feminin)"));
    popUp->setItemData(0, 0u, QVImageManager::kTagRole);
    if (mBuiltInImages.isEmpty())
        return;
    // The separator takes row 1, so the pictures start at row 2; selectPopUpMenuItem counts on
    // this layout.
    popUp->insertSeparator(popUp->count());
    for (const QString &name : mBuiltInImages) {
        popUp->addItem(name);
        popUp->setItemData(popUp->count() - 1, kFolderImage, QVImageManager::kTagRole);
        popUp->setItemData(popUp->count() - 1, name, QVImageManager::kNameRole);
    }
}

void QVBackgroundImageManager::selectPopUpMenuItem(QComboBox *popUp, quint32 kind, const QString &name)
{
    if (!popUp || popUp->count() == 0)
        return;
    // Row 0, "none", is the answer for kNoImage and for a picture no longer listed.
    int index = 0;
    if (kind != kNoImage)
        for (int i = 2; i < popUp->count(); ++i)
            if (popUp->itemData(i, QVImageManager::kTagRole).toUInt() == kind && popUp->itemText(i) == name) {
                index = i;
                break;
            }
    // Signals are not blocked here, so a change of row reaches the connected slots.
    popUp->setCurrentIndex(index);
}

void QVBackgroundShadow::updatePopUpMenu(QComboBox *popUp)
{
    if (!popUp)
        return;
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    popUp->addItem(QVLocalized::text("Sans (feminin)"));
    // Tag 0 is the same "no picture" value as in the menu above.
    popUp->setItemData(0, 0u, QVImageManager::kTagRole);
}
