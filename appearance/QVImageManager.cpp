/*
 * Serves the pictures of one side by origin and file name, drawing on a built-in and a personal
 * catalogue that it refers to but does not own. A request goes from pathOfImage, which finds the
 * file and checks that it lies in the catalogue's folder, to the reader and, for sized pictures,
 * into one cache per origin. The menu methods list both catalogues and store origin and name on
 * each row, so that a choice can be found again. Importing copies a file into the personal folder
 * and then drops its cache entry, so that the next request reads the new file.
 */
#include "appearance/QVImageManager.h"

#include "appearance/QVBackImageManager.h"
#include "appearance/QVBuiltInBackImages.h"
#include "appearance/QVBuiltInFrameImages.h"
#include "appearance/QVFrameImageManager.h"
#include "appearance/QVPersonalBackImages.h"
#include "appearance/QVPersonalFrameImages.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVSaveFile.h"
#include "values/gui/QVSafeImageReader.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardItemModel>
#include <QtMath>

namespace {

QImage readImage(const QString &path)
{
    // An empty path is how pathOfImage reports failure; it passes through here as a null image.
    if (path.isEmpty())
        return QImage();
    return QVSafeImageReader::fromFile(path);
}

bool isInside(const QString &path, const QString &folder)
{
    // Canonical paths have links and ".." resolved and are empty for a file that does not exist,
    // which then counts as outside. The added slash keeps "/a/Pics2/x.png" from passing as a file
    // of "/a/Pics".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty() &&
           canonicalPath.startsWith(canonicalFolder + u'/');
}

} // namespace

QVImageManager::QVImageManager(QVImageSide side, QVImageCatalogue &builtIn, QVImageCatalogue &personal)
    : mSide(side), mBuiltIn(builtIn), mPersonal(personal)
{
}

QVImageManager::~QVImageManager() = default;

QVImageCatalogue *QVImageManager::catalogueOfOrigin(quint32 origin) const
{
    if (origin == QVCatalogueImage::kBuiltInOrigin)
        return &mBuiltIn;
    if (origin == QVCatalogueImage::kPersonalOrigin)
        return &mPersonal;
    return nullptr;
}

QHash<QString, QVImageManager::CacheEntry> *QVImageManager::cache(quint32 origin)
{
    if (origin == QVCatalogueImage::kBuiltInOrigin)
        return &mBuiltInCache;
    if (origin == QVCatalogueImage::kPersonalOrigin)
        return &mPersonalCache;
    return nullptr;
}

const QHash<QString, QVImageManager::CacheEntry> &QVImageManager::cacheOfOrigin(quint32 origin) const
{
    // The function returns a reference, so the empty answer for an unknown origin must outlive the
    // call.
    static const QHash<QString, CacheEntry> none;
    return origin == QVCatalogueImage::kBuiltInOrigin    ? mBuiltInCache
           : origin == QVCatalogueImage::kPersonalOrigin ? mPersonalCache
                                                         : none;
}

QString QVImageManager::pathOfImage(quint32 origin, const QString &name) const
{
    QVImageCatalogue *catalogue = catalogueOfOrigin(origin);
    if (!catalogue || !QVFileManager::isBareFileName(name))
        return QString();
    const QString path = catalogue->pathOfName(name);
    // A link in the folder that leads elsewhere is no picture of it.
    if (path.isEmpty() || !isInside(path, catalogue->imagesFolderPath()))
        return QString();
    return path;
}

QImage QVImageManager::imageInName(quint32 origin, const QString &name) const
{
    return readImage(pathOfImage(origin, name));
}

QImage QVImageManager::imageInNameInSize(quint32 origin, const QString &name, const QSizeF &size)
{
    QHash<QString, CacheEntry> *entries = cache(origin);
    if (!entries)
        return QImage();
    // The cache holds one size per name: asking for another size misses here and replaces the
    // entry further down.
    const auto found = entries->constFind(name);
    if (found != entries->cend() && found->width == size.width() && found->height == size.height())
        return found->image;
    const QImage picture = imageInName(origin, name);
    // A failed read is not cached, so a picture that appears later is found at the next request.
    if (picture.isNull())
        return QImage();
    // Written as a negated comparison so that a NaN size is caught along with zero and negative
    // ones. The picture then goes back in its own size, uncached.
    if (!(size.width() > 0) || !(size.height() > 0))
        return picture;
    // The pixel size is rounded up while the drawing keeps the exact size: 99.5 by 40 makes an
    // image of 100 by 40 with the picture drawn over 99.5 of it.
    QImage sized(qCeil(size.width()), qCeil(size.height()), QImage::Format_ARGB32_Premultiplied);
    sized.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is copied into the cache and returned.
        QPainter painter(&sized);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(0, 0), size), picture, QRectF(picture.rect()));
    }
    // The cache is emptied whole instead of entry by entry. Since the test comes before the
    // insert, it can hold one entry more than kCacheLimit.
    if (entries->size() > kCacheLimit)
        entries->clear();
    // The picture's own size is stored beside the scaled one, so that imageSizeInName can answer
    // without opening the file.
    CacheEntry entry{sized, size.width(), size.height(), double(picture.width()), double(picture.height())};
    entries->insert(name, entry);
    return sized;
}

QSizeF QVImageManager::imageSizeInName(quint32 origin, const QString &name) const
{
    const QHash<QString, CacheEntry> &entries = cacheOfOrigin(origin);
    const auto found = entries.constFind(name);
    if (found != entries.cend())
        return QSizeF(found->imageWidth, found->imageHeight);
    const QString path = pathOfImage(origin, name);
    if (path.isEmpty())
        return QSizeF();
    QVSafeImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is asked for before any pixels are decoded. The rotation flag tested below is a bit
    // shared by all quarter turns, mirrored or not, so 4000 by 3000 stored sideways is answered as
    // 3000 by 4000.
    QSize size = reader.size();
    if (!size.isValid())
        size = reader.read().size(); // a format that tells its size only once read
    // A rotated photograph is as wide as it shows.
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size.isValid() ? QSizeF(size) : QSizeF();
}

void QVImageManager::removePersonalImageFromCache(const QString &name)
{
    if (!name.isNull())
        mPersonalCache.remove(name);
}

QList<QVImageManager::MenuEntry> QVImageManager::popUpMenuEntries()
{
    const bool back = mSide == QVImageSide::Back;
    QList<MenuEntry> entries;
    // The first two rows are fixed: the item for no picture, with tag 0, and a separator. The
    // searches below rely on this, starting at 2 and falling back to 0.
    entries.append({MenuEntry::Item, QVLocalized::text("Sans (feminin)"), 0, {}, {}});
    entries.append({MenuEntry::Separator, {}, 0, {}, {}});
    const auto addCatalogue = [&](QVImageCatalogue &catalogue, const char *topHeader) {
        // Loading here makes the menu follow the personal folder each time it is built. A
        // catalogue that fails or has no families adds no rows, not even a header.
        if (!catalogue.load().isNull() || catalogue.familyNames().isEmpty())
            return;
        for (const QString &family : catalogue.familyNames()) {
            const QList<QVImageCatalogue::ImagePtr> images = catalogue.imagesOfFamily(family);
            if (images.isEmpty())
                continue;
            const QString header = family == QVCatalogueImage::topFamily()
                                       ? QVLocalized::text(topHeader)
                                       : catalogue.shownFamilyName(family);
            entries.append({MenuEntry::Header, header, 0, {}, family});
            for (const QVImageCatalogue::ImagePtr &image : images)
                entries.append(
                    {MenuEntry::Item, image->shownName(), catalogue.origin(), image->imageName(), family});
        }
    };
    addCatalogue(mPersonal, back ? "Mes fonds" : "Mes cadres");
    addCatalogue(mBuiltIn, back ? "Fonds Quirel" : "Cadres Quirel");
    return entries;
}

void QVImageManager::updatePopUpMenu(QComboBox *popUp)
{
    if (!popUp)
        return;
    const QList<MenuEntry> entries = popUpMenuEntries();
    // Clearing and refilling would otherwise emit index changes that look like choices of the
    // user.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    auto *model = qobject_cast<QStandardItemModel *>(popUp->model());
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Separator) {
            // Each entry makes exactly one row, separators included, so an index from
            // indexOfPopUpMenuItem also fits the combo box.
            popUp->insertSeparator(popUp->count());
            continue;
        }
        popUp->addItem(entry.title);
        const int index = popUp->count() - 1;
        popUp->setItemData(index, entry.tag, kTagRole);
        popUp->setItemData(index, entry.name, kNameRole);
        popUp->setItemData(index, entry.family, kFamilyRole);
        if (entry.kind == MenuEntry::Header && model)
            if (QStandardItem *item = model->item(index)) {
                // A disabled row cannot be picked, so a header never becomes the choice.
                item->setEnabled(false);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
    }
}

int QVImageManager::indexOfPopUpMenuItem(const QList<MenuEntry> &entries, quint32 origin, const QString &name)
{
    if (origin == 0)
        return 0;
    for (int i = 2; i < entries.size(); ++i)
        if (entries.at(i).kind == MenuEntry::Item && entries.at(i).tag == origin &&
            entries.at(i).name == name)
            return i;
    return 0;
}

void QVImageManager::selectPopUpMenuItem(QComboBox *popUp, quint32 origin, const QString &name)
{
    if (!popUp || popUp->count() == 0)
        return;
    int index = 0;
    // Row kinds are not stored, but none is needed: headers carry tag 0 and separators no tag,
    // which also reads as 0, so neither matches a nonzero origin.
    if (origin != 0)
        for (int i = 2; i < popUp->count(); ++i)
            if (popUp->itemData(i, kTagRole).toUInt() == origin &&
                popUp->itemData(i, kNameRole).toString() == name) {
                index = i;
                break;
            }
    popUp->setCurrentIndex(index);
}

QString QVImageManager::importPersonalImage(const QString &sourcePath, QVError *error)
{
    const QString folder = mPersonal.imagesFolderPath(error);
    if (folder.isEmpty())
        return QString();
    const QFileInfo source(sourcePath);
    const QString name = source.fileName();
    if (!QVFileManager::isBareFileName(name) || !source.isFile()) {
        if (error)
            *error = QVError::withFilePath(QVError::FileUnreadableError, sourcePath);
        return QString();
    }
    // A picture already in the folder, or in one of its families, needs no copy: pathOfName finds
    // it by its bare name.
    if (isInside(sourcePath, folder))
        return name;
    const QString target = folder + u'/' + name;
    // The new file is written under a name of its own beside the old one and
    // renamed over it in one step once complete: a failed copy or rename
    // leaves the old picture whole, and no file of the user's is touched.
    QFile in(sourcePath);
    QVSaveFile out(target);
    // The target is opened only once the source is open. An empty source skips the loop and is
    // copied as an empty file.
    bool written = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (written && !in.atEnd()) {
        // Reads are limited to 1 MiB, so a file of 2.5 MiB takes three rounds. An empty chunk
        // before the end means the read failed and stops the loop.
        const QByteArray chunk = in.read(1 << 20);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    written = written && in.error() == QFileDevice::NoError;
    if (!written)
        out.cancelWriting();
    // After a cancel the first condition already holds, so commit is not called.
    if (!written || !out.commit()) {
        if (error)
            *error = out.reason().isEmpty() ? QVError::withFilePath(QVError::FileUnwritableError, target)
                                            : out.failure();
        return QString();
    }
    // The owner may read and write, group and others may read: mode 0644.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Done only after the commit: a picture of this name may have been replaced, and its old
    // pixels and size would still be answered from the cache.
    removePersonalImageFromCache(name);
    return name;
}

QVBackImageManager &QVBackImageManager::sharedManager()
{
    // The catalogues are built first, as arguments, and statics are destroyed in reverse order, so
    // they outlive the manager that refers to them.
    static QVBackImageManager shared(QVBuiltInBackImages::sharedManager(),
                                     QVPersonalBackImages::sharedManager());
    return shared;
}

QVFrameImageManager &QVFrameImageManager::sharedManager()
{
    static QVFrameImageManager shared(QVBuiltInFrameImages::sharedManager(),
                                      QVPersonalFrameImages::sharedManager());
    return shared;
}
