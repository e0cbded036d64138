#pragma once
// A catalogue of pictures: the files of one folder, sorted into families by
// one level of sub-folders. The built-in catalogues read the folders "Images
// de fond" and "Images de cadre" of the resources once per run; the personal
// ones read the user's folders (QVFileManager) again at every load, so that
// they always show what the folder holds.
//
// A family sub-folder is never a picture itself, and sub-folders of a family
// add nothing. Names beginning with "." and "Icon\r" are skipped.
//
// Loaders answer a null text on success and a failure text otherwise
// ("Erreur" for a missing folder, the folder error's description for a
// personal folder that cannot be had).

#include "appearance/QVCatalogueImage.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class QVImageCatalogue
{
public:
    using ImagePtr = std::shared_ptr<QVCatalogueImage>;
    // The catalogue's folder; empty with an error when it cannot be had.
    using FolderFunction = std::function<QString(QVError *error)>;

    // `scansOnce`: the built-in kind, which reads its folder only while it is empty.
    QVImageCatalogue(QVImageSide side, quint32 origin, FolderFunction folder, bool scansOnce);
    virtual ~QVImageCatalogue();
    QVImageCatalogue(const QVImageCatalogue &) = delete;
    QVImageCatalogue &operator=(const QVImageCatalogue &) = delete;

    QVImageSide side() const { return mSide; }
    quint32 origin() const { return mOrigin; }

    QString load();
    QString loadImages();
    // Scans one folder at level 0 (the catalogue's) or 1 (a family's).
    QString loadImagesFolderInLevel(const QString &path, int level);
    void buildFamilies();

    const QList<ImagePtr> &images() const { return mImages; }
    void setImages(const QList<ImagePtr> &images) { mImages = images; }
    // Family name to its pictures; " " for the top of the folder.
    const QHash<QString, QList<ImagePtr>> &families() const { return mFamilies; }
    // The families in menu order: " " first when it has pictures, then the
    // sub-folders: built-in ones by their shown names, personal ones in
    // listing order.
    const QStringList &familyNames() const { return mFamilyNames; }
    // The name a person reads for a family: a built-in family's name in the
    // running language (the folder's name when the side's table lacks it),
    // a personal family's folder name as the user gave it.
    QString shownFamilyName(const QString &family) const;
    QList<ImagePtr> imagesOfFamily(const QString &family) const { return mFamilies.value(family); }
    QStringList imagesNames() const;

    // The folder; empty (and the error) when it cannot be had.
    QString imagesFolderPath(QVError *error = nullptr) const;
    // " " and every sub-folder of the folder, each to "": the families a
    // picture may be put in. Empty when the folder cannot be had.
    QMap<QString, QString> familiesFolders() const;

    // The picture of that file name: the top-level one first, else the first
    // of a family; null when none (or the name is no bare file name).
    ImagePtr imageNamed(const QString &name) const;
    // The file a stored name stands for: a bare file name at the top of the
    // folder, else found through the catalogue in a family; empty when none.
    QString pathOfName(const QString &name, QVError *error = nullptr);

    // The order of the pictures inside each built-in family, by language
    // (2 French): on the background side French keeps the listing order.
    static bool sortsFamiliesInLanguage(QVImageSide side, int language);

private:
    ImagePtr makeImage(const QString &name, const QString &family) const;

    QVImageSide mSide;
    quint32 mOrigin;
    FolderFunction mFolder;
    bool mScansOnce;
    QList<ImagePtr> mImages;
    QHash<QString, QList<ImagePtr>> mFamilies;
    QStringList mFamilyNames;
    // The language the built-in families were put in order for.
    int mOrderedLanguage = 0;
};
