/*
 * Finds interface images by name, first in the current theme's folder and then in the bundle, and
 * keeps the results in two caches, one for images and one for icons. load picks the theme and
 * empties both caches. Every lookup goes through findFiles, which yields the 1x path and its "@2x"
 * neighbour; loadFiles then decodes one of them, while iconWithName decodes both.
 */
#include "appearance/QVAmbianceManager.h"

#include "appearance/QVBuiltInAmbiances.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVSafeImageReader.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace {

bool isReadableImage(const QString &path)
{
    // canRead looks at the file's content, so a text file named "a.png" is turned down here.
    return !path.isEmpty() && QFileInfo(path).isFile() && QImageReader(path).canRead();
}

// "dir/stem@2x.ext" beside "dir/stem.ext", when it is there.
QString doubledFileOf(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString doubled = info.dir().filePath(info.completeBaseName() + QStringLiteral("@2x") +
                                                (suffix.isEmpty() ? QString() : u'.' + suffix));
    return isReadableImage(doubled) ? doubled : QString();
}

// The file of `name` in a theme's folder: as named, an old ".tiff" name as
// the ".png" it became; a name without extension as ".tiff", then ".png".
// A file that exists but does not read as an image counts as missing.
QString themeFileOf(const QString &folder, const QString &name)
{
    const QString candidate = QDir(folder).filePath(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    QStringList paths;
    if (suffix.isEmpty()) {
        paths = {candidate + QStringLiteral(".tiff"), candidate + QStringLiteral(".png")};
    } else {
        paths = {candidate};
        // Only the suffix is cut and the dot stays: "Close.tiff" loses 4 characters and gains
        // "png", giving "Close.png". The file as named is still tried first.
        if (suffix == QLatin1String("tiff") || suffix == QLatin1String("tif"))
            paths.append(candidate.left(candidate.size() - suffix.size()) + QStringLiteral("png"));
    }
    for (const QString &path : paths)
        if (isReadableImage(path))
            return path;
    return {};
}

} // namespace

QVAmbianceManager &QVAmbianceManager::sharedManager()
{
    // The lambda loads the theme during the static's initialisation, so no caller sees a manager
    // without its first load done.
    static QVAmbianceManager manager = [] {
        QVAmbianceManager made;
        made.load();
        return made;
    }();
    return manager;
}

void QVAmbianceManager::load()
{
    // Images of the former theme must go with it, since the caches are keyed by image name and do
    // not record the theme.
    mAmbiance.reset();
    mAmbianceImages.clear();
    mAmbianceIcons.clear();
    mAmbianceImages.reserve(50);
    QVBuiltInAmbiances &themes = QVBuiltInAmbiances::sharedManager();
    themes.load(); // nothing when the themes were found already
    const QString name = QVUserDefaults::stringValueForKeyInDefaultValue(
        QLatin1String(kAmbianceNameKey), QLatin1String(QVBuiltInAmbiances::kDefaultAmbianceName));
    if (!name.isEmpty())
        mAmbiance = themes.ambianceWithName(name);
    // With no themes at all, index 0 gives null; lookups then use the bundle alone.
    if (!mAmbiance)
        mAmbiance = themes.ambianceAtIndex(0); // a theme that went away: the first one
    // The themes are listed without their path, so it is resolved here, after themes.load has set
    // the folder it is built from.
    if (mAmbiance)
        mAmbiance->loadAmbiancePath();
}

qreal QVAmbianceManager::devicePixelRatio() const
{
    if (mDevicePixelRatio > 0)
        return mDevicePixelRatio;
    // Before the application object exists there is no screen to ask, so 1.0 stands in.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QVAmbianceManager::Files QVAmbianceManager::findFiles(const QString &name, bool inBundle) const
{
    Files files;
    if (name.isEmpty())
        return files;
    if (mAmbiance && !mAmbiance->ambiancePath().isEmpty())
        files.normal = themeFileOf(mAmbiance->ambiancePath(), name);
    if (files.normal.isEmpty() && inBundle) {
        const QString path = QVBundle::mainBundle().pathForImageResource(name);
        if (isReadableImage(path))
            files.normal = path;
    }
    // The "@2x" file is sought beside the file that was chosen, so a theme's 1x image is never
    // paired with the bundle's 2x one. A name whose 1x file is missing finds nothing, even if its
    // "@2x" file exists.
    if (!files.normal.isEmpty())
        files.doubled = doubledFileOf(files.normal);
    return files;
}

QImage QVAmbianceManager::loadFiles(const Files &files) const
{
    // Any ratio above 1 takes the doubled file, 1.25 included. If it fails to decode, the 1x file
    // below is used instead.
    if (!files.doubled.isEmpty() && devicePixelRatio() > 1.0) {
        QImage image = QVSafeImageReader::fromFile(files.doubled);
        if (!image.isNull()) {
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    if (files.normal.isEmpty())
        return {};
    QImage image = QVSafeImageReader::fromFile(files.normal);
    image.setDevicePixelRatio(1.0);
    return image;
}

QImage QVAmbianceManager::imageWithNameInBundle(const QString &name, bool inBundle)
{
    const auto cached = mAmbianceImages.constFind(name);
    if (cached != mAmbianceImages.cend())
        return cached.value();
    const QImage image = loadFiles(findFiles(name, inBundle));
    // Only successes are kept, so a missing name is searched on disk again at each call.
    if (!image.isNull())
        mAmbianceImages.insert(name, image);
    return image;
}

QImage QVAmbianceManager::imageWithName(const QString &name)
{
    return imageWithNameInBundle(name, true);
}

QImage QVAmbianceManager::uncachedImageWithName(const QString &name) const
{
    return loadFiles(findFiles(name, true));
}

QIcon QVAmbianceManager::iconWithName(const QString &name)
{
    const auto cached = mAmbianceIcons.constFind(name);
    if (cached != mAmbianceIcons.cend())
        return cached.value();
    const Files files = findFiles(name, true);
    QIcon icon;
    // Both resolutions go in whatever the current screen ratio, each tagged with its own, so that
    // the icon can choose when it is painted. A file that fails to decode is left out without
    // losing the other.
    for (const auto &[path, ratio] : {std::pair{files.normal, 1.0}, std::pair{files.doubled, 2.0}}) {
        if (path.isEmpty())
            continue;
        QImage image = QVSafeImageReader::fromFile(path);
        if (image.isNull())
            continue;
        image.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    if (!icon.isNull())
        mAmbianceIcons.insert(name, icon);
    return icon;
}
