#pragma once
// Foundation values that the keyed archive carries in the platform's own
// keyed forms, for the headless layers that cannot use QtGui: colours,
// fonts, attributed strings with their paragraph styles and attachments,
// images, sets and dictionaries with number keys. The window layers convert
// them to QColor, QFont, QImage and rich text.

#include "platform/QVCoding.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// NSColor: calibrated or device RGB, or white, with alpha.
struct QVColorValue
{
    enum Space : int
    {
        CalibratedRGB = 1,
        DeviceRGB = 2,
        CalibratedWhite = 3,
        DeviceWhite = 4
    };
    int space = CalibratedRGB;
    double red = 0, green = 0, blue = 0; // RGB spaces
    double white = 0;                    // white spaces
    double alpha = 1;

    static QVColorValue rgb(double r, double g, double b, double a = 1.0)
    {
        return {CalibratedRGB, r, g, b, 0, a};
    }
    static QVColorValue grey(double w, double a = 1.0) { return {CalibratedWhite, 0, 0, 0, w, a}; }
    bool isWhiteSpace() const { return space == CalibratedWhite || space == DeviceWhite; }
    bool operator==(const QVColorValue &) const = default;
};
Q_DECLARE_METATYPE(QVColorValue)

// NSFont: name, point size and the archive's flag word.
struct QVFontValue
{
    QString name;
    double size = 12.0;
    int flags = 0;
    bool operator==(const QVFontValue &) const = default;
};
Q_DECLARE_METATYPE(QVFontValue)

// NSTextTab: a tab stop of a paragraph, its location in points and its
// alignment (0 left, 1 right, 2 centre, 3 justified, 4 natural).
struct QVTextTabValue
{
    double location = 0;
    int alignment = 0;
    bool operator==(const QVTextTabValue &) const = default;
};
Q_DECLARE_METATYPE(QVTextTabValue)

// NSParagraphStyle: the settings of a paragraph that texts keep. Lengths in
// points; 0 is the platform's "not set" for the line heights and the
// multiple.
struct QVParagraphStyleValue
{
    enum Alignment : int
    {
        Left = 0,
        Right = 1,
        Centre = 2,
        Justified = 3,
        Natural = 4
    };
    int alignment = Natural;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    int lineBreakMode = 0; // 0 wraps at words
    QList<QVTextTabValue> tabStops;
    bool operator==(const QVParagraphStyleValue &) const = default;
};
Q_DECLARE_METATYPE(QVParagraphStyleValue)

// NSTextAttachment: what stands at an attachment character (U+FFFC) of a
// text. The program's attachments are cells of its own classes (the tokens
// of label texts), archived with the text; an attachment whose cell is
// missing or of no class the program knows keeps its place without one.
struct QVTextAttachmentValue
{
    QVCodingPtr cell;
    bool operator==(const QVTextAttachmentValue &) const = default;
};
Q_DECLARE_METATYPE(QVTextAttachmentValue)

// NSAttributedString with the attributes the program stores: font,
// foreground colour, paragraph style and attachment per run, and what a
// rich text the user writes may carry besides (a link, underline and
// strikethrough, a background colour, superscript or subscript). Runs cover
// the text without gaps, in UTF-16 units.
struct QVAttributedRun
{
    int length = 0;
    bool hasFont = false;
    QVFontValue font{};
    bool hasColor = false;
    QVColorValue color{};
    bool hasParagraphStyle = false;
    QVParagraphStyleValue paragraphStyle{};
    bool hasAttachment = false;
    QVTextAttachmentValue attachment{};
    // NSLink: the address the run leads to; empty for none.
    QString link{};
    // NSUnderline and NSStrikethrough: the platform's line style, 0 none,
    // 1 single, 2 thick, 9 double.
    int underline = 0;
    int strikethrough = 0;
    // NSBackgroundColor.
    bool hasBackgroundColor = false;
    QVColorValue backgroundColor{};
    // NSSuperScript: 1 superscript, -1 subscript, 0 on the line.
    int superscript = 0;
    bool operator==(const QVAttributedRun &) const = default;
};

struct QVAttributedString
{
    QString string;
    QList<QVAttributedRun> runs;
    // Written as a text storage (NSTextStorage), the form of texts that an
    // editor keeps; read back so from one.
    bool textStorage = false;
    bool operator==(const QVAttributedString &) const = default;
};
Q_DECLARE_METATYPE(QVAttributedString)

// NSImage: a picture kept as the bytes of its file (PNG, JPEG, TIFF, ...)
// with its size in points. The window layers decode it.
struct QVImageValue
{
    QByteArray data;
    double width = 0;
    double height = 0;
    bool operator==(const QVImageValue &) const = default;
};
Q_DECLARE_METATYPE(QVImageValue)

// NSSet: unordered in meaning; kept in the order read.
struct QVSetValue
{
    QVariantList objects;
    bool operator==(const QVSetValue &other) const { return objects == other.objects; }
};
Q_DECLARE_METATYPE(QVSetValue)

// NSDictionary with keys that are not all strings: the platform's own
// archiver writes number keys as number objects, and each key keeps its type
// (qint64, double or bool; strings stay strings). Keys and their objects in
// the order read; a dictionary whose keys are all strings reads as a
// QVariantMap instead.
struct QVDictionaryValue
{
    QVariantList keys;
    QVariantList objects;

    // The entries under the text of their keys, for readers that ask for a
    // dictionary of string keys.
    QVariantMap toMap() const
    {
        QVariantMap map;
        for (qsizetype i = 0; i < keys.size() && i < objects.size(); ++i)
            map.insert(keys[i].toString(), objects[i]);
        return map;
    }
    bool operator==(const QVDictionaryValue &) const = default;
};
Q_DECLARE_METATYPE(QVDictionaryValue)

// NSMutableString and NSMutableData keep their mutable class names through a
// round trip only when the caller asks for it with these wrappers.
struct QVMutableString
{
    QString string;
    bool operator==(const QVMutableString &) const = default;
};
Q_DECLARE_METATYPE(QVMutableString)

struct QVMutableData
{
    QByteArray data;
    bool operator==(const QVMutableData &) const = default;
};
Q_DECLARE_METATYPE(QVMutableData)
