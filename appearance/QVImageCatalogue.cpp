/*
 * Turns a folder of picture files into a list of image objects and groups them into families for
 * menus. load() decides whether the disk must be read, loadImages() scans the folder and its
 * direct sub-folders into mImages, and buildFamilies() derives the family map and the name order
 * from that list. The name lookups work on the list of the last load, while pathOfName looks on
 * disk first and loads only when the top of the folder has no such file. The four shared
 * catalogues at the end differ in side, origin, folder function and whether they scan once.
 */
#include "appearance/QVImageCatalogue.h"

#include "appearance/QVBackImage.h"
#include "appearance/QVBuiltInBackImages.h"
#include "appearance/QVBuiltInFrameImages.h"
#include "appearance/QVFrameImage.h"
#include "appearance/QVPersonalBackImages.h"
#include "appearance/QVPersonalFrameImages.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "values/QVLocalization.h"
#include "values/QVNameOrder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kFailure = QStringLiteral("Erreur");

// The carriage return belongs to the name: it is the file in which the macOS Finder keeps a
// folder's custom icon.
bool isSkippedName(const QString &name)
{
    return name.startsWith(u'.') || name == QLatin1StringView("Icon\r");
}

// The folder's entries in listing order: by name, as the desktop's file
// browser lists them.
QFileInfoList listFolder(const QString &path)
{
    // Case is ignored, so "b.png" comes between "A.png" and "C.png" instead of after both.
    return QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name | QDir::IgnoreCase);
}

} // namespace

QVImageCatalogue::QVImageCatalogue(QVImageSide side, quint32 origin, FolderFunction folder, bool scansOnce)
    : mSide(side), mOrigin(origin), mFolder(std::move(folder)), mScansOnce(scansOnce)
{
}

QVImageCatalogue::~QVImageCatalogue() = default;

QString QVImageCatalogue::imagesFolderPath(QVError *error) const
{
    return mFolder ? mFolder(error) : QString();
}

QString QVImageCatalogue::load()
{
    // An empty list does not count as loaded: a built-in catalogue that found nothing scans again
    // at the next call.
    if (mScansOnce && !mImages.isEmpty()) {
        // The names of built-in pictures follow the language: so does their order.
        if (mOrderedLanguage != QVLocalization::sharedManager().currentLanguage())
            buildFamilies();
        return QString();
    }
    QVError error;
    const QString folder = imagesFolderPath(&error);
    // With the folder out of reach, list and families are emptied so that pictures of an earlier
    // load do not linger. A built-in catalogue goes on to loadImages, whose folder test reports
    // the failure.
    if (folder.isEmpty() && !mScansOnce) {
        mImages.clear();
        mFamilies.clear();
        mFamilyNames.clear();
        const QString text = error.localizedDescription();
        // Callers take a null text for success, so an error without a description still has to
        // give some text.
        return text.isEmpty() ? kFailure : text;
    }
    return loadImages();
}

QString QVImageCatalogue::loadImages()
{
    mImages.clear();
    mImages.reserve(10);
    const QString result = loadImagesFolderInLevel(imagesFolderPath(), 0);
    // The test is for null, not for empty: null alone means success.
    if (result.isNull())
        buildFamilies();
    else {
        mFamilies.clear();
        mFamilyNames.clear();
    }
    return result;
}

QVImageCatalogue::ImagePtr QVImageCatalogue::makeImage(const QString &name, const QString &family) const
{
    // The origin sits in the top byte of the flags: an origin of 2 would give 0x02000000, with the
    // lower 24 bits left at zero.
    const quint32 flags = mOrigin << 24;
    if (mSide == QVImageSide::Back)
        return std::make_shared<QVBackImage>(name, family, flags, this);
    return std::make_shared<QVFrameImage>(name, family, flags, this);
}

QString QVImageCatalogue::loadImagesFolderInLevel(const QString &path, int level)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir())
        return kFailure;
    const QString family = level == 0 ? QVCatalogueImage::topFamily() : folder.fileName();
    // Files and sub-folders come mixed in name order, so "a.png", the folder "Flowers" and "z.png"
    // put the pictures of Flowers between the other two. buildFamilies sorts them apart later.
    for (const QFileInfo &entry : listFolder(path)) {
        const QString name = entry.fileName();
        if (isSkippedName(name))
            continue;
        if (entry.isDir()) {
            // Families do not nest; a family folder is no picture itself.
            if (level != 0)
                continue;
            // Level 1 is the deepest: the call below meets sub-folders with a level other than 0
            // and passes over them, which bounds the recursion.
            const QString result = loadImagesFolderInLevel(entry.filePath(), 1);
            if (!result.isNull())
                return result;
            continue;
        }
        mImages.append(makeImage(name, family));
    }
    return QString();
}

bool QVImageCatalogue::sortsFamiliesInLanguage(QVImageSide side, int language)
{
    // False only for French backgrounds; frames are sorted in every language.
    return side == QVImageSide::Frame || language != QVLocalization::French;
}

void QVImageCatalogue::buildFamilies()
{
    // The map is a hash without an order of its own, so mFamilyNames records the order in which
    // families first turn up in mImages, and the sorting below works on that list.
    mFamilies.clear();
    mFamilyNames.clear();
    for (const ImagePtr &image : std::as_const(mImages)) {
        auto found = mFamilies.find(image->imageFamily());
        if (found == mFamilies.end()) {
            mFamilies.insert(image->imageFamily(), QList<ImagePtr>{image});
            mFamilyNames.append(image->imageFamily());
        } else {
            found->append(image);
        }
    }
    // The top of the folder comes first in menus.
    const qsizetype top = mFamilyNames.indexOf(QVCatalogueImage::topFamily());
    // The index is -1 when no picture lies at the top and 0 when that family already leads;
    // neither needs a move.
    if (top > 0)
        mFamilyNames.move(top, 0);
    if (mOrigin != QVCatalogueImage::kBuiltInOrigin)
        return; // personal families keep the listing order
    const int language = QVLocalization::sharedManager().currentLanguage();
    // load() compares this with the current language and rebuilds only when they differ, so it is
    // set before the early return below, which also leaves a finished order.
    mOrderedLanguage = language;
    // Built-in families in the order of the names a person reads, after the top.
    std::stable_sort(mFamilyNames.begin() + (mFamilyNames.value(0) == QVCatalogueImage::topFamily() ? 1 : 0),
                     mFamilyNames.end(), [this](const QString &a, const QString &b) {
                         return qvCompareNames(shownFamilyName(a), shownFamilyName(b)) < 0;
                     });
    if (!sortsFamiliesInLanguage(mSide, language))
        return;
    // French gets this far only for frames, where compareWithName decides; other languages compare
    // the localized names.
    const bool french = language == QVLocalization::French;
    for (QList<ImagePtr> &family : mFamilies) {
        if (french) {
            std::stable_sort(family.begin(), family.end(),
                             [](const ImagePtr &a, const ImagePtr &b) { return a->compareWithName(*b) < 0; });
        } else {
            // The display names are looked up once each, not at every comparison.
            QHash<const QVCatalogueImage *, QString> names;
            // Raw pointers can serve as keys because the family list holds its pictures for as
            // long as this table lives.
            for (const ImagePtr &image : std::as_const(family))
                names.insert(image.get(), image->localizedImageName());
            std::stable_sort(family.begin(), family.end(), [&names](const ImagePtr &a, const ImagePtr &b) {
                return qvCompareNames(names.value(a.get()), names.value(b.get())) < 0;
            });
        }
    }
}

// Personal families and the top family keep their raw name; only built-in sub-folders are looked
// up in the side's string table.
QString QVImageCatalogue::shownFamilyName(const QString &family) const
{
    if (mOrigin != QVCatalogueImage::kBuiltInOrigin || family == QVCatalogueImage::topFamily())
        return family;
    return QVBundle::mainBundle().localizedStringForKeyValueTable(
        QVCatalogueImage::localizationKeyForText(family), family, QVCatalogueImage::stringTableOfSide(mSide));
}

QStringList QVImageCatalogue::imagesNames() const
{
    QStringList names;
    names.reserve(mImages.size());
    for (const ImagePtr &image : mImages)
        names.append(image->imageName());
    return names;
}

QMap<QString, QString> QVImageCatalogue::familiesFolders() const
{
    // Read from the disk and not from mFamilies, so that sub-folders without pictures are offered
    // too and no load is needed beforehand.
    const QString folder = imagesFolderPath();
    if (folder.isEmpty())
        return {};
    QMap<QString, QString> families{{QVCatalogueImage::topFamily(), QStringLiteral("")}};
    for (const QFileInfo &entry : listFolder(folder))
        if (entry.isDir() && !isSkippedName(entry.fileName()))
            families.insert(entry.fileName(), QStringLiteral(""));
    return families;
}

QVImageCatalogue::ImagePtr QVImageCatalogue::imageNamed(const QString &name) const
{
    if (!QVFileManager::isBareFileName(name))
        return nullptr;
    ImagePtr inFamily;
    for (const ImagePtr &image : mImages) {
        if (image->imageName() != name)
            continue;
        // A top-level picture wins wherever it stands in the list, so the search runs on after a
        // match in a family and keeps only the first of those.
        if (image->isTopLevel())
            return image;
        if (!inFamily)
            inFamily = image;
    }
    return inFamily;
}

QString QVImageCatalogue::pathOfName(const QString &name, QVError *error)
{
    if (!QVFileManager::isBareFileName(name))
        return QString();
    const QString folder = imagesFolderPath(error);
    if (folder.isEmpty())
        return QString();
    const QFileInfo top(folder + u'/' + name);
    if (top.isFile())
        return top.filePath();
    // A picture kept in a family is stored by its bare name: find it.
    load();
    // The load above read a personal folder afresh, so a picture just added to a family is found;
    // a built-in catalogue answers from the list it has.
    const ImagePtr image = imageNamed(name);
    return image ? image->fullPath(error) : QString();
}

// ---------------------------------------------------------------------------
// The shared catalogues

namespace {

QString personalFolder(QVImageSide side, QVError *error)
{
    QVFileManager &files = QVFileManager::sharedManager();
    return side == QVImageSide::Back
               ? files.personalBackImagesFolderPath(QVFileManager::NoAccessCheck, error)
               : files.personalFrameImagesFolderPath(QVFileManager::NoAccessCheck, error);
}

} // namespace

QString QVBuiltInBackImages::builtInFolderPath()
{
    return QVBundle::mainBundle().resourcePath() + QStringLiteral("/Images de fond");
}

// The folder function runs at each request for the path, not here, so building the catalogue
// touches no folder.
QVBuiltInBackImages::QVBuiltInBackImages()
    : QVImageCatalogue(
          QVImageSide::Back, QVCatalogueImage::kBuiltInOrigin, [](QVError *) { return builtInFolderPath(); },
          true)
{
}

QVBuiltInBackImages &QVBuiltInBackImages::sharedManager()
{
    // Built at the first call and kept until the program ends; every caller shares its list and
    // families.
    static QVBuiltInBackImages shared;
    return shared;
}

QVPersonalBackImages::QVPersonalBackImages()
    : QVImageCatalogue(
          QVImageSide::Back, QVCatalogueImage::kPersonalOrigin,
          [](QVError *error) { return personalFolder(QVImageSide::Back, error); }, false)
{
}

QVPersonalBackImages &QVPersonalBackImages::sharedManager()
{
    static QVPersonalBackImages shared;
    return shared;
}

QString QVBuiltInFrameImages::builtInFolderPath()
{
    return QVBundle::mainBundle().resourcePath() + QStringLiteral("/Images de cadre");
}

QVBuiltInFrameImages::QVBuiltInFrameImages()
    : QVImageCatalogue(
          QVImageSide::Frame, QVCatalogueImage::kBuiltInOrigin, [](QVError *) { return builtInFolderPath(); },
          true)
{
}

QVBuiltInFrameImages &QVBuiltInFrameImages::sharedManager()
{
    static QVBuiltInFrameImages shared;
    return shared;
}

QVPersonalFrameImages::QVPersonalFrameImages()
    : QVImageCatalogue(
          QVImageSide::Frame, QVCatalogueImage::kPersonalOrigin,
          [](QVError *error) { return personalFolder(QVImageSide::Frame, error); }, false)
{
}

QVPersonalFrameImages &QVPersonalFrameImages::sharedManager()
{
    static QVPersonalFrameImages shared;
    return shared;
}
