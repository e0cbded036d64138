#pragma once
// One picture of a catalogue of background or frame pictures: its file name,
// its family (the sub-folder that holds it, or " " at the top of the
// catalogue's folder) and its origin (built in or personal) in the working
// flags. The picture itself is read only when asked for and kept until
// released. QVBackImage and QVFrameImage are the two sides; they differ in
// their string table of display names and in how they compare names.

#include "platform/QVError.h"

#include <QImage>
#include <QString>

class QVImageCatalogue;

enum class QVImageSide
{
    Back,
    Frame
};

class QVCatalogueImage
{
public:
    // Origins: 1 built in, 2 personal; in the working flags, bits 24 to 27.
    static constexpr quint32 kBuiltInOrigin = 1;
    static constexpr quint32 kPersonalOrigin = 2;
    static constexpr quint32 kOriginMask = 0xF000000;
    static constexpr quint32 kBuiltInFlag = 0x1000000;
    static constexpr quint32 kPersonalFlag = 0x2000000;
    // The family of the pictures at the top of a catalogue's folder.
    static QString topFamily() { return QStringLiteral(" "); }
    // The string table of display names of a side ("QVBackImage", "QVFrameImage").
    static QString stringTableOfSide(QVImageSide side);

    // `catalogue` gives the folder of the picture's origin; it outlives the picture.
    QVCatalogueImage(QVImageSide side, const QString &name, const QString &family, quint32 workingFlags,
                     const QVImageCatalogue *catalogue = nullptr);
    virtual ~QVCatalogueImage() = default;

    QVImageSide side() const { return mSide; }
    QString imageName() const { return mImageName; }
    void setImageName(const QString &name) { mImageName = name; }
    QString imageFamily() const { return mImageFamily; }
    void setImageFamily(const QString &family) { mImageFamily = family; }
    quint32 imageWorkingFlags() const { return mImageWorkingFlags; }
    void setImageWorkingFlags(quint32 flags) { mImageWorkingFlags = flags; }
    // 1 built in, 2 personal, from the working flags.
    quint32 origin() const { return (mImageWorkingFlags & kOriginMask) >> 24; }
    bool isTopLevel() const { return mImageFamily == topFamily(); }
    // The file name without its extension.
    QString title() const;
    // The name a person reads in menus: a built-in picture's display name
    // in the running language (its title when the table lacks it), a
    // personal picture's title, as the user named the file.
    QString shownName() const;

    // The display name: the key formed from the name (localizationKeyForName)
    // looked up in the side's string table; a key without translation
    // comes back as it stands.
    QString localizedImageName() const;
    // The name without extension, in capitals without accents, then
    // capitalized: "étoile bleue.jpg" gives "Etoile Bleue".
    static QString localizationKeyForName(const QString &fileName);
    // The same key for a text with no extension, such as a family name.
    static QString localizationKeyForText(const QString &text);

    // -1, 0 or 1. By file name: case ignored, digit runs by value.
    int compareWithName(const QVCatalogueImage &other) const;
    // The same on the display names.
    int compareWithLocalizedName(const QVCatalogueImage &other) const;
    // By name (background pictures: by the locale, case ignored; frame
    // pictures: case ignored, digit runs by value), then the built-in
    // picture before the personal one.
    int compareWithNameAndOrigin(const QVCatalogueImage &other) const;

    // The folder of its origin, the family unless at the top, the name;
    // empty when the folder cannot be had (the error says why).
    QString fullPath(QVError *error = nullptr) const;
    // Reads the picture once and keeps it; a null image when it cannot.
    QImage loadData(QVError *error = nullptr);
    void releaseData() { mImageData = QImage(); }
    bool hasData() const { return !mImageData.isNull(); }
    // "<class> : Nom = <name> : Nom = <display name> : Famille = <family>", for debugging.
    QString description() const;

private:
    QVImageSide mSide;
    QString mImageName;
    QString mImageFamily;
    quint32 mImageWorkingFlags = 0;
    QImage mImageData;
    const QVImageCatalogue *mCatalogue = nullptr;
};
