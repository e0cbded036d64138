#pragma once
// The current theme and its image cache: windows ask it for their
// interface images by name, so that a change of theme changes them once the
// windows fetch them again. Main thread only.

#include "appearance/QVAmbiance.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>

class QVAmbianceManager
{
public:
    // The user default naming the current theme.
    static constexpr const char *kAmbianceNameKey = "QVPreference_Ambiance_Name";
    // Posted (object none) by the preferences once the theme has changed
    // and the manager has loaded it; windows then fetch their images again.
    static constexpr const char *kDidChangeNotification = "QVCurrentAmbianceDidChangeNotification";

    static QVAmbianceManager &sharedManager();

    // Chooses the current theme again (the user's, else the first found)
    // and empties the image cache.
    void load();
    QVAmbiancePtr ambiance() const { return mAmbiance; }

    // The interface image of that name: from the current theme's folder,
    // else from the bundle; null when neither has it. Cached under the name
    // as given until the next load. A name without extension is tried as
    // ".tiff" then ".png"; an old ".tiff" name finds the ".png" of the same
    // stem. Where a "@2x" file stands beside the image and the screens need
    // it, that one is answered, with its device pixel ratio set.
    QImage imageWithName(const QString &name);
    // The same, consulting the bundle only when `inBundle` is set.
    QImage imageWithNameInBundle(const QString &name, bool inBundle);
    // The same search, neither reading nor filling the cache.
    QImage uncachedImageWithName(const QString &name) const;
    // The image as an icon holding every resolution found (for buttons,
    // which pick the one their screen needs). Cached like the images.
    QIcon iconWithName(const QString &name);

    // The device pixel ratio images are chosen for; 0 (the default) asks
    // the application for its screens' highest.
    void setDevicePixelRatio(qreal ratio) { mDevicePixelRatio = ratio; }
    qreal devicePixelRatio() const;

private:
    QVAmbianceManager() = default;
    // Paths of the image's files at 1x and 2x (either may be empty).
    struct Files
    {
        QString normal, doubled;
    };
    Files findFiles(const QString &name, bool inBundle) const;
    QImage loadFiles(const Files &files) const;

    QVAmbiancePtr mAmbiance;
    QHash<QString, QImage> mAmbianceImages;
    QHash<QString, QIcon> mAmbianceIcons;
    qreal mDevicePixelRatio = 0;
};
