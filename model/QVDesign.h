#pragma once
// What label designs (QVLabel) and record-sheet designs (QVSheet) share:
// a name, two flag words and an identifier; the page format the design is
// printed on, its orientation and print settings; the background of the
// label or page (a fill: colours, gradient or picture) and a frame picture
// around it; and the graphic objects laid out on it.
//
// The graphics are objects of the graphics library, which draws them; the
// model only holds them as archived objects, writes them with the design
// and copies them through QVMutableCopying. Colours are the platform's
// colour values, pictures the platform's image values, the page format a
// dictionary (QVFormats), the print settings a QVPrintInfo.
//
// Both design classes archive the same fields under the same conditions,
// each under its own keys (Keys); what differs (older forms read, how the
// print information is normalised, the string table of the built-in names)
// is given by each kind's traits (QVDesignTraits) to QVDesignOf, which
// the kinds derive from.
//
// The working flags say where a design comes from (origin flags below);
// the lists, the stores, the menus and the comparators share them.

#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "platform/QVPrintInfo.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDesign : public QVCoding
{
public:
    // --- origin flags, in the working flags
    static constexpr quint32 kOriginMask = 0xF000000;
    static constexpr quint32 kOriginList = 0x1000000;
    static constexpr quint32 kOriginFavorite = 0x2000000;
    static constexpr quint32 kOriginBuiltIn = 0x4000000;
    // A list design that differs from the favourite or built-in of its name.
    static constexpr quint32 kCustomised = 0x10000000;
    // Kept for the list's reader, which knew only this one.
    static constexpr quint32 kBuiltInOrigin = kOriginBuiltIn;
    enum Origin : quint32
    {
        NoOrigin = 0,
        ListOrigin = 1,
        FavoriteOrigin = 2,
        BuiltInOrigin = 4
    };
    // --- where saving a design under a name puts it (the list's
    // saveCurrent...WithNameInFlags); neither flag: into the list alone.
    static constexpr quint32 kSaveToFavorites = 0x10000000;
    static constexpr quint32 kSaveToBuiltIns = 0x20000000;

    // --- background and frame codes, those of the graphics
    static constexpr quint32 kFillNone = 0;
    static constexpr quint32 kFillColor = 1;
    static constexpr quint32 kFillGradient = 2;
    static constexpr quint32 kFillImage = 3;
    static constexpr quint32 kFillColorImage = 4;
    static constexpr quint32 kStrokeNone = 0;
    static constexpr quint32 kStrokeFrameImage = 0x20000;
    // Older frame codes: the frame picture named among the built-in (1) or
    // the personal (2) frame pictures.
    static constexpr quint32 kStrokeFrameImageBuiltIn = 0x20001;
    static constexpr quint32 kStrokeFrameImagePersonal = 0x20002;
    // Picture origins: a named built-in or personal picture; any other
    // value the picture embedded in the design.
    static constexpr quint32 kImageOriginBuiltIn = 1;
    static constexpr quint32 kImageOriginPersonal = 2;
    static constexpr float kDefaultFillImageAlpha = 50;

    // The keys a design class archives its fields under, in the order
    // they are written: the class's name, then the field's
    // ("QVLabel_Fill_Color"); the page format's key is the class's own.
    struct Keys
    {
        Keys(QLatin1StringView className, QLatin1StringView formatKey,
             QLatin1StringView millimetreFormatKey = {});

        QString name;
        QString flags;
        QString workingFlags;
        QString identifier;
        QString format;
        QString orientation;
        QString graphics;
        QString printInfo;
        QString fill;
        QString fillColor;
        QString fillColor2;
        QString fillAngle;
        QString fillImageOrigin;
        QString fillImageName;
        QString fillImage;
        QString fillImagePosition;
        QString fillImageAlpha;
        QString stroke;
        QString strokeImageOrigin;
        QString strokeImageName;
        QString strokeImage;
        // An older page format in millimetres, read when the archive has no
        // `format` and never written; empty for a class without one.
        QString millimetreFormat;
    };

    using Graphics = QList<QVCodingPtr>;
    // A picture as the archive gives it; invalid for none.
    using DesignImage = QVariant;

    ~QVDesign() override = default;

    // --- identity
    QString designName() const { return mName; }
    void setDesignName(const QString &name) { mName = name; }
    // A second flag word, kept and copied; nothing here reads it.
    quint32 designFlags() const { return mFlags; }
    void setDesignFlags(quint32 flags) { mFlags = flags; }
    quint32 designWorkingFlags() const { return mWorkingFlags; }
    void setDesignWorkingFlags(quint32 flags) { mWorkingFlags = flags; }
    // The origin nibble of the working flags (Origin).
    quint32 origin() const { return (mWorkingFlags >> 24) & 0xF; }
    // Null when the design has none.
    QString designID() const { return mID; }
    void setDesignID(const QString &identifier) { mID = identifier; }
    // A new identifier, unique in the world.
    static QString uniqueID();

    // --- page
    // The page format in points (QVFormats' keys); none when unset.
    const std::optional<QVariantMap> &designFormat() const { return mFormat; }
    void setDesignFormat(const std::optional<QVariantMap> &format) { mFormat = format; }
    // 0 portrait, 1 landscape (the viewers turn the page for any value but 0).
    quint32 designOrientation() const { return mOrientation; }
    void setDesignOrientation(quint32 orientation) { mOrientation = orientation; }
    // The design's own print settings, normalised as its class wants
    // (margins 0; a label also prints at scale 1). Made from the shared
    // print information on first use, printing the width to fit and not
    // centred.
    const QVPrintInfo &designPrintInfo() const;
    // Keeps a normalised copy; null forgets it (the next reading makes one
    // again).
    void setDesignPrintInfo(const QVPrintInfo *info);
    bool hasDesignPrintInfo() const { return mPrintInfo != nullptr; }

    // --- graphics, front to back: the first is drawn last, on top. None
    // until set.
    const std::optional<Graphics> &designGraphics() const { return mGraphics; }
    void setDesignGraphics(const std::optional<Graphics> &graphics) { mGraphics = graphics; }

    // --- background and frame, with the graphics' names and meanings so
    // that canvases and the inspector treat a design as their background
    bool canFill() const { return true; }
    quint32 fill() const { return mFill; }
    void setFill(quint32 fill) { mFill = fill; }
    // None when unset.
    const std::optional<QVColorValue> &fillColor() const { return mFillColor; }
    void setFillColor(const std::optional<QVColorValue> &color) { mFillColor = color; }
    const std::optional<QVColorValue> &fillColor2() const { return mFillColor2; }
    void setFillColor2(const std::optional<QVColorValue> &color) { mFillColor2 = color; }
    float fillAngle() const { return mFillAngle; }
    void setFillAngle(float angle) { mFillAngle = angle; }
    // The embedded picture, none when unset.
    const DesignImage &fillImage() const { return mFillImage; }
    void setFillImage(const DesignImage &image) { mFillImage = image; }
    // Null when unset.
    QString fillImageName() const { return mFillImageName; }
    void setFillImageName(const QString &name) { mFillImageName = name; }
    quint32 fillImageOrigin() const { return mFillImageOrigin; }
    void setFillImageOrigin(quint32 origin) { mFillImageOrigin = origin; }
    quint32 fillImagePosition() const { return mFillImagePosition; }
    void setFillImagePosition(quint32 position) { mFillImagePosition = position; }
    // Percent.
    float fillImageColorAlpha() const { return mFillImageAlpha; }
    void setFillImageColorAlpha(float alpha) { mFillImageAlpha = alpha; }
    quint32 stroke() const { return mStroke; }
    void setStroke(quint32 stroke) { mStroke = stroke; }
    const DesignImage &strokeImage() const { return mStrokeImage; }
    void setStrokeImage(const DesignImage &image) { mStrokeImage = image; }
    QString strokeImageName() const { return mStrokeImageName; }
    void setStrokeImageName(const QString &name) { mStrokeImageName = name; }
    quint32 strokeImageOrigin() const { return mStrokeImageOrigin; }
    void setStrokeImageOrigin(quint32 origin) { mStrokeImageOrigin = origin; }

    // --- names, equality and order
    // The name as shown, for built-in designs (named in French): the name
    // folded to capitals without accents, each word then capitalized,
    // translated by the design class's string table (whose French table
    // gives the accents back); the folded form when the table lacks it.
    QString localizedDesignName() const;
    // Equal identifiers; a design without identifier equals nothing.
    bool isEqualToDesign(const QVDesign &other) const;
    // Case ignored, runs of digits compared by value ("Label 2" before
    // "Label 10"): -1, 0 or 1. A strict order: a run of digits compares
    // with any other character as the digit zero does.
    static int compareNames(const QString &a, const QString &b);
    int compareWithName(const QVDesign &other) const { return compareNames(mName, other.mName); }
    int compareWithLocalizedName(const QVDesign &other) const;
    // The shown names in the program's order of names, then the
    // list's own before the favourites before the built-ins.
    int compareWithNameAndOrigin(const QVDesign &other) const;

    // "<class> : <name> : <identifier>", for debugging.
    QString description() const;

protected:
    // Named with "Decor sans titre" of the "Unlocalizable" table, picture
    // opacity 50, every other field 0 or none.
    QVDesign();
    QVDesign(const QVDesign &) = default;
    QVDesign &operator=(const QVDesign &) = default;

    // Gives `copy` every field: the same name, flags, identifier,
    // orientation and background; its own page format, print settings and
    // a mutable copy of each graphic, in order.
    void copyDesignInto(QVDesign &copy) const;

    // How the class keeps a print information it is given.
    virtual void normalizePrintInfo(QVPrintInfo &info) const = 0;
    // The string table that translates built-in names.
    virtual QString nameTable() const = 0;

    void encodeDesignWithCoder(QVKeyedArchiver &coder, const Keys &keys) const;
    void initDesignWithCoder(QVKeyedUnarchiver &coder, const Keys &keys);

private:
    // A page format read from the archive: a dictionary, or none.
    static std::optional<QVariantMap> formatOf(const QVariant &value);
    static std::optional<QVColorValue> colorOf(const QVariant &value);
    static DesignImage imageOf(const QVariant &value);
    QString decodeOptionalString(QVKeyedUnarchiver &coder, const QString &key);

    QString mName;
    quint32 mFlags = 0;
    quint32 mWorkingFlags = 0;
    QString mID;
    std::optional<QVariantMap> mFormat;
    quint32 mOrientation = 0;
    // Made on first reading; shared only between a design and its plain
    // copies (a mutable copy has its own).
    mutable QVPrintInfoPtr mPrintInfo;
    std::optional<Graphics> mGraphics;
    quint32 mFill = 0;
    std::optional<QVColorValue> mFillColor;
    std::optional<QVColorValue> mFillColor2;
    float mFillAngle = 0;
    DesignImage mFillImage;
    QString mFillImageName;
    quint32 mFillImageOrigin = 0;
    quint32 mFillImagePosition = 0;
    float mFillImageAlpha = kDefaultFillImageAlpha;
    quint32 mStroke = 0;
    DesignImage mStrokeImage;
    QString mStrokeImageName;
    quint32 mStrokeImageOrigin = 0;
};
