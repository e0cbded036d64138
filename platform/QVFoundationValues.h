#pragma once
// Foundation values that the keyed archive carries in the platform's own
// keyed forms, for the headless layers that cannot use QtGui: colours,
// fonts, attributed strings, sets and dictionaries with number keys. The
// window layers convert them to QColor, QFont and rich text.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// NSColor: calibrated or device RGB, or white, with alpha.
struct QVColorValue
{
    enum Space : int { CalibratedRGB = 1, DeviceRGB = 2, CalibratedWhite = 3, DeviceWhite = 4 };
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

// NSAttributedString with the attributes the program stores: font and
// foreground colour per run. Runs cover the text without gaps, in UTF-16 units.
struct QVAttributedRun
{
    int length = 0;
    bool hasFont = false;
    QVFontValue font;
    bool hasColor = false;
    QVColorValue color;
    bool operator==(const QVAttributedRun &) const = default;
};

struct QVAttributedString
{
    QString string;
    QList<QVAttributedRun> runs;
    bool operator==(const QVAttributedString &) const = default;
};
Q_DECLARE_METATYPE(QVAttributedString)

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
