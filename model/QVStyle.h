#pragma once
// A style (the interface calls it a decor): a named set of display
// attributes of the list, held as a dictionary of attribute keys
// (QVStyleAttributes). Styles live in the list's own collection, in the
// user's favourites and in the built-in store; the list's current style is
// a private copy that the document's commands edit.
//
// Two styles are the same style when their identifiers are equal, whatever
// their attributes; otherwise they are equal when their attributes are.

#include "platform/QVCoding.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVStyle : public QVCoding
{
public:
    // Origin of a style, in the working flags.
    static constexpr quint32 kOriginList = 0x1000000;
    static constexpr quint32 kOriginFavorite = 0x2000000;
    static constexpr quint32 kOriginBuiltIn = 0x4000000;
    // A document style that differs from the favourite of the same name.
    static constexpr quint32 kCustomised = 0x10000000;
    // Where saveCurrentStyleWithNameInFlags puts the style.
    static constexpr quint32 kSaveToFavorites = 0x10000000;
    static constexpr quint32 kSaveToBuiltIns = 0x20000000;
    // origin(): (working flags >> 24) & 0xF.
    enum Origin : quint32
    {
        NoOrigin = 0,
        ListOrigin = 1,
        FavoriteOrigin = 2,
        BuiltInOrigin = 4
    };

    static constexpr QLatin1StringView kNameKey{"QVStyle_Name"};
    static constexpr QLatin1StringView kFlagsKey{"QVStyle_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVStyle_Working_Flags"};
    static constexpr QLatin1StringView kIDKey{"QVStyle_ID"};
    static constexpr QLatin1StringView kAttributesKey{"QVStyle_Attributes"};

    // The string table that translates style names.
    static constexpr QLatin1StringView kNameTable{"QVStyle"};

    // Named with "Decor sans titre" of the "Unlocalizable" table; no
    // identifier, no attributes.
    QVStyle();
    static QString uniqueID();
    // The first favourite; else the first built-in style, marked as coming
    // from the built-ins; else a new style.
    static std::shared_ptr<QVStyle> defaultStyle();
    // The same name, flags and identifier, a copy of the attributes.
    std::shared_ptr<QVStyle> mutableCopy() const { return std::make_shared<QVStyle>(*this); }

    QString styleName() const { return mStyleName; }
    void setStyleName(const QString &name) { mStyleName = name; }
    quint32 styleFlags() const { return mStyleFlags; }
    void setStyleFlags(quint32 flags) { mStyleFlags = flags; }
    quint32 styleWorkingFlags() const { return mStyleWorkingFlags; }
    void setStyleWorkingFlags(quint32 flags) { mStyleWorkingFlags = flags; }
    quint32 origin() const { return (mStyleWorkingFlags >> 24) & 0xF; }
    // Null when the style has none.
    QString styleID() const { return mStyleID; }
    void setStyleID(const QString &identifier) { mStyleID = identifier; }
    // Absent until the first attribute is stored.
    const std::optional<QVariantMap> &styleAttributes() const { return mStyleAttributes; }
    void setStyleAttributes(const std::optional<QVariantMap> &attributes) { mStyleAttributes = attributes; }
    QVariant styleAttribute(const QString &key) const;
    // An invalid value removes the key.
    void setStyleAttribute(const QString &key, const QVariant &value);

    // The name as shown: folded to capitals without accents, then with each
    // word capitalized, and translated by the "QVStyle" table when it has
    // the result. Characters outside Latin scripts are kept as they are.
    QString localizedStyleName() const;
    // The displayed form before translation.
    static QString nameKeyForName(const QString &name);

    // Case ignored, numbers inside the names compared by value
    // ("Style 2" before "Style 10"): -1, 0 or 1.
    static int compareNames(const QString &a, const QString &b);
    int compareWithName(const QVStyle &other) const { return compareNames(mStyleName, other.mStyleName); }
    int compareWithLocalizedName(const QVStyle &other) const;
    // Localized names, then the list's own before favourites before built-ins.
    int compareWithNameAndOrigin(const QVStyle &other) const;
    bool isEqualToStyle(const QVStyle &other) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVStyle"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mStyleName;
    quint32 mStyleFlags = 0;
    quint32 mStyleWorkingFlags = 0;
    QString mStyleID;
    std::optional<QVariantMap> mStyleAttributes;
};

using QVStylePtr = std::shared_ptr<QVStyle>;
