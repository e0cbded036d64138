#pragma once
// What the background and the frame picture managers share: a picture by
// origin (1 built in, 2 personal) and bare file name, read from the file,
// or redrawn at a size through a cache per origin, and the pop-up of all
// pictures.
//
// Graphics ask for their pictures at every redraw, so each cache keeps one
// redrawn copy per name: a repeated request at the same size is one lookup
// and two comparisons. Another size of the same picture replaces the copy;
// a cache that already holds more than 10 copies is emptied before the next
// is stored, so it never holds more than 11.
//
// A name is used only when it is a bare file name; a picture kept in a
// family sub-folder is found by its bare name through the catalogue.

#include "appearance/QVImageCatalogue.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

class QComboBox;

class QVImageManager
{
public:
    static constexpr int kCacheLimit = 10;

    struct CacheEntry
    {
        QImage image;
        double width = 0, height = 0;           // the size it was drawn at
        double imageWidth = 0, imageHeight = 0; // the picture's own size
    };

    // One item of the pop-up of all pictures.
    struct MenuEntry
    {
        enum Kind
        {
            Item,
            Header,
            Separator
        };
        Kind kind = Item;
        QString title;
        quint32 tag = 0; // 0 none, else the picture's origin
        QString name;    // the picture's file name
        QString family;  // the picture's family
        bool operator==(const MenuEntry &) const = default;
    };
    // The item data roles of a filled pop-up: the tag, the file name, the family.
    static constexpr int kTagRole = 0x0100; // Qt::UserRole
    static constexpr int kNameRole = 0x0101;
    static constexpr int kFamilyRole = 0x0102;

    QVImageManager(QVImageSide side, QVImageCatalogue &builtIn, QVImageCatalogue &personal);
    virtual ~QVImageManager();
    QVImageManager(const QVImageManager &) = delete;
    QVImageManager &operator=(const QVImageManager &) = delete;

    QVImageSide side() const { return mSide; }
    // The catalogue of an origin; null for any other origin.
    QVImageCatalogue *catalogueOfOrigin(quint32 origin) const;

    // The file of a picture; empty when the origin is neither 1 nor 2, the
    // name no bare file name, or the file is not there.
    QString pathOfImage(quint32 origin, const QString &name) const;
    // The picture at its own size, read from the file each time; null when none.
    QImage imageInName(quint32 origin, const QString &name) const;
    // The picture redrawn at `size`; at a size not above 0 in either
    // direction, the picture at its own size and nothing cached.
    QImage imageInNameInSize(quint32 origin, const QString &name, const QSizeF &size);
    // The picture's own size, from its cache entry when there is one;
    // empty when it cannot be had.
    QSizeF imageSizeInName(quint32 origin, const QString &name) const;
    void removePersonalImageFromCache(const QString &name);
    // The cache of an origin (tests, benchmarks).
    const QHash<QString, CacheEntry> &cacheOfOrigin(quint32 origin) const;

    // The pop-up of all pictures: "none" (tag 0) and a separator, then the
    // personal pictures and the built-in ones, each family under a disabled
    // header (the top level under "Mes fonds" / "Fonds Quirel", or "Mes
    // cadres" / "Cadres Quirel").
    QList<MenuEntry> popUpMenuEntries();
    void updatePopUpMenu(QComboBox *popUp);
    // Selects the item of that origin and name, else the first item.
    static void selectPopUpMenuItem(QComboBox *popUp, quint32 origin, const QString &name);
    static int indexOfPopUpMenuItem(const QList<MenuEntry> &entries, quint32 origin, const QString &name);

    // Copies a chosen picture file into the personal folder (at its top),
    // replacing a file of the same name and forgetting its redrawn copy;
    // a file already in the personal folder stays where it is. Answers the
    // picture's bare file name, or empty with the error.
    QString importPersonalImage(const QString &sourcePath, QVError *error = nullptr);

private:
    QHash<QString, CacheEntry> *cache(quint32 origin);

    QVImageSide mSide;
    QVImageCatalogue &mBuiltIn;
    QVImageCatalogue &mPersonal;
    QHash<QString, CacheEntry> mBuiltInCache;
    QHash<QString, CacheEntry> mPersonalCache;
};
