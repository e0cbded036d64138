#pragma once
// The vocabulary of style attributes: every key a style or a column pattern
// may hold, the kind of value each one takes, the built-in defaults, and the
// typed readings that the resolvers use.
//
// Keys are written in archives exactly as here. Most begin with
// "kQVListPatternAttribute"; seven begin with "gQVListPatternAttribute" and
// must keep that spelling. A switch key (ending in Background, Foreground,
// Text or Line) turns on the value keys that share its name and add Color,
// Font, Thickness or Alpha. Alternative looks of a column are the same
// "ColumnAlternative…" names followed by "_" and the alternative's number.
//
// Values are QVariants: bool, integers (qint64 after reading), doubles,
// QVColorValue, QVFontValue, QString, and QByteArray for a style's own
// background image (encoded image file data; the window layer decodes it).

#include "platform/QVFoundationValues.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#define QV_STYLE_KEY(name) static constexpr QLatin1StringView k##name{"kQVListPatternAttribute" #name};
#define QV_STYLE_GKEY(name) static constexpr QLatin1StringView k##name{"gQVListPatternAttribute" #name};

class QVStyleAttributes
{
public:
    // --- keys with a built-in default
    QV_STYLE_KEY(Background)
    QV_STYLE_KEY(BackgroundColor)
    QV_STYLE_KEY(Foreground)
    QV_STYLE_KEY(ForegroundColor)
    QV_STYLE_KEY(Text)
    QV_STYLE_KEY(TextFont)
    QV_STYLE_KEY(Contour)
    QV_STYLE_KEY(ContourColor)
    QV_STYLE_KEY(ContourThickness)
    QV_STYLE_GKEY(BackImage)
    QV_STYLE_KEY(BackImageAlpha)
    QV_STYLE_KEY(AlternateBackground)
    QV_STYLE_KEY(AlternateBackgroundColor)
    QV_STYLE_KEY(AlternateBackgroundAlpha)
    QV_STYLE_KEY(AlternateBackgroundFrequence)
    QV_STYLE_KEY(ColumnBackground)
    QV_STYLE_KEY(ColumnBackgroundColor)
    QV_STYLE_KEY(ColumnForeground)
    QV_STYLE_KEY(ColumnForegroundColor)
    QV_STYLE_KEY(TotalBackground)
    QV_STYLE_KEY(TotalBackgroundColor)
    QV_STYLE_KEY(TotalBackgroundAlpha)
    QV_STYLE_KEY(TotalForeground)
    QV_STYLE_KEY(TotalForegroundColor)
    QV_STYLE_KEY(TotalLine)
    QV_STYLE_KEY(TotalLineColor)
    QV_STYLE_KEY(TotalLineThickness)
    QV_STYLE_KEY(TotalText)
    QV_STYLE_KEY(SousTotalBackground)
    QV_STYLE_KEY(SousTotalBackgroundColor)
    QV_STYLE_KEY(SousTotalBackgroundAlpha)
    QV_STYLE_KEY(SousTotalForeground)
    QV_STYLE_KEY(SousTotalForegroundColor)
    QV_STYLE_KEY(SousTotalLine)
    QV_STYLE_KEY(SousTotalLineColor)
    QV_STYLE_KEY(SousTotalLineThickness)
    QV_STYLE_KEY(SousTotalText)
    QV_STYLE_KEY(CumulBackground)
    QV_STYLE_KEY(CumulBackgroundColor)
    QV_STYLE_KEY(CumulBackgroundAlpha)
    QV_STYLE_KEY(CumulForeground)
    QV_STYLE_KEY(CumulForegroundColor)
    QV_STYLE_KEY(CumulLine)
    QV_STYLE_KEY(CumulLineColor)
    QV_STYLE_KEY(CumulLineThickness)
    QV_STYLE_KEY(CumulText)
    QV_STYLE_KEY(LigneVideBackground)
    QV_STYLE_KEY(LigneVideBackgroundColor)
    QV_STYLE_KEY(LigneVideBackgroundAlpha)
    QV_STYLE_KEY(LigneVideLine)
    QV_STYLE_KEY(LigneVideLineColor)
    QV_STYLE_KEY(LigneVideLineThickness)
    QV_STYLE_KEY(GridVerticalLine)
    QV_STYLE_KEY(GridVerticalLineColor)
    QV_STYLE_KEY(GridVerticalLineThickness)
    QV_STYLE_KEY(GridHorizontalLine)
    QV_STYLE_KEY(GridHorizontalLineColor)
    QV_STYLE_KEY(GridHorizontalLineThickness)
    QV_STYLE_KEY(ColumnHeaderBackground)
    QV_STYLE_KEY(ColumnHeaderBackgroundColor)
    QV_STYLE_KEY(ColumnHeaderBackgroundAlpha)
    QV_STYLE_KEY(ColumnHeaderForeground)
    QV_STYLE_KEY(ColumnHeaderForegroundColor)
    QV_STYLE_KEY(ColumnHeaderLine)
    QV_STYLE_KEY(ColumnHeaderLineColor)
    QV_STYLE_KEY(ColumnHeaderLineThickness)
    QV_STYLE_KEY(ColumnHeaderText)
    QV_STYLE_GKEY(ColumnHeaderRelief)
    QV_STYLE_KEY(SelectionLine)
    QV_STYLE_KEY(SelectionLineThickness)
    QV_STYLE_KEY(SelectionLineShadow)
    QV_STYLE_KEY(SelectedBackground)
    QV_STYLE_KEY(SelectedBackgroundColor)
    QV_STYLE_KEY(SelectedBackgroundAlpha)
    QV_STYLE_KEY(UnselectedBackground)
    QV_STYLE_KEY(UnselectedBackgroundColor)
    QV_STYLE_KEY(UnselectedBackgroundAlpha)

    // --- keys without a default: a style holds them only when set
    QV_STYLE_KEY(ColumnHeaderTextFont)
    QV_STYLE_KEY(SousTotalTextFont)
    QV_STYLE_KEY(CumulTextFont)
    QV_STYLE_KEY(TotalTextFont)
    // Extra height added to a row kind's computed height.
    QV_STYLE_KEY(TextEase)
    QV_STYLE_KEY(SousTotalTextEase)
    QV_STYLE_KEY(CumulTextEase)
    QV_STYLE_KEY(TotalTextEase)
    QV_STYLE_GKEY(ColumnHeaderTextEase)
    // Older absolute heights, which the document turns into extra heights.
    QV_STYLE_KEY(SousTotalTextHeight)
    QV_STYLE_KEY(CumulTextHeight)
    QV_STYLE_KEY(TotalTextHeight)
    QV_STYLE_KEY(LigneVideTextHeight)
    QV_STYLE_GKEY(ColumnHeaderTextHeight)
    // Relief codes of the drawing layer; stored only.
    QV_STYLE_KEY(SousTotalRelief)
    QV_STYLE_KEY(CumulRelief)
    QV_STYLE_KEY(TotalRelief)
    QV_STYLE_KEY(LigneVideRelief)
    // The background image: a file name for kinds 1 and 2, the image itself
    // for kind 3, and a placement code for the drawing layer.
    QV_STYLE_GKEY(BackImageName)
    QV_STYLE_GKEY(BackImageImage)
    QV_STYLE_GKEY(BackImagePosition)
    QV_STYLE_KEY(ContourShadow)
    QV_STYLE_KEY(SelectionLineColor)
    // Older grid keys, converted when a style is read.
    QV_STYLE_KEY(GridLineColor)
    QV_STYLE_KEY(GridLineThickness)

    // --- per-column keys (in a column pattern's own dictionary)
    QV_STYLE_KEY(ColumnText)
    QV_STYLE_KEY(ColumnTextFont)
    QV_STYLE_KEY(ColumnAlternative)

    // --- names of the alternative looks; the keys add "_" and the number
    QV_STYLE_KEY(ColumnAlternativeContentText)
    QV_STYLE_KEY(ColumnAlternativeContentTextFont)
    QV_STYLE_KEY(ColumnAlternativeContentForeground)
    QV_STYLE_KEY(ColumnAlternativeContentForegroundColor)
    QV_STYLE_KEY(ColumnAlternativeContentBackground)
    QV_STYLE_KEY(ColumnAlternativeContentBackgroundColor)
    QV_STYLE_KEY(ColumnAlternativeHeaderText)
    QV_STYLE_KEY(ColumnAlternativeHeaderTextFont)
    QV_STYLE_KEY(ColumnAlternativeHeaderForeground)
    QV_STYLE_KEY(ColumnAlternativeHeaderForegroundColor)

    // Kinds of the background image.
    enum BackImageKind : quint32
    {
        NoBackImage = 0,
        BuiltInBackImage = 1,
        PersonalBackImage = 2,
        OwnBackImage = 3
    };

    // The relief of column headers when a style names none.
    static constexpr qint64 kDefaultColumnHeaderRelief = 0x10001;

    enum class Kind
    {
        Unknown,
        Bool,
        Integer,
        Float,
        Color,
        Font,
        String,
        Image
    };

    // The built-in defaults: one value for each of the 77 keys that have one.
    static const QVariantMap &defaultAttributes();
    // The colours of the platform that the defaults name.
    static QVColorValue gridColor() { return QVColorValue::grey(0.8); }
    static QVColorValue greyColor() { return QVColorValue::grey(0.5); }

    // The kind of value a key takes; an alternative key ("…_3") takes its
    // name's kind. Unknown for keys outside the vocabulary.
    static Kind kindOfKey(QStringView key);
    // Every key of the vocabulary, alternative names without a number.
    static QStringList knownKeys();

    // "name_N".
    static QString alternativeKey(QLatin1StringView name, qint64 alternative);

    // Typed readings. A value of another kind reads as absent, so a damaged
    // document never makes the drawing code misread a value.
    static bool isOn(const QVariant &value); // a number or boolean that is not 0
    static bool isSwitchValue(const QVariant &value);
    static std::optional<QVColorValue> colorOf(const QVariant &value);
    static std::optional<QVFontValue> fontOf(const QVariant &value);
    static std::optional<double> numberOf(const QVariant &value);
    // The unsigned value of a number, as a code (0 for anything else).
    static quint32 unsignedOf(const QVariant &value);

    // Colours equal when their RGBA components agree to 16 bits, whatever
    // their colour space; fonts when their names and sizes agree.
    static bool colorsEqual(const QVColorValue &a, const QVColorValue &b);
    static bool fontsEqual(const QVFontValue &a, const QVFontValue &b);
    // Values of the same class and equal (numbers numerically).
    static bool valuesEqual(const QVariant &a, const QVariant &b);

    // A background image name from a document: only a bare file name is
    // taken, so that a document cannot point the program at other files.
    static bool isBareFileName(const QString &name);
};

#undef QV_STYLE_KEY
#undef QV_STYLE_GKEY
