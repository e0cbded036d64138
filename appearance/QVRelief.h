#pragma once
// The relief store: the shaded bars behind column titles, break rows, the
// total row and the row count. One shared store reads the relief definitions
// of the bundle ("QVReliefs.plist") and draws a relief code into a rectangle,
// on screen, for printing, and into images for the HTML export.
//
// Codes: 0 the flat relief; the built-in codes are drawn in code; every other
// code is looked up among the definitions (types 6 to 9); a code without a
// definition draws flat.
//
// Rectangles are in the painter's coordinates with y growing downward, as
// the table and header views draw. Opacities run from 0 to 1; 0 stands for
// the relief's own default (1, or 0.75 over a background colour).
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QHash>

class QComboBox;
class QMenu;
class QObject;
class QPainter;

class QVRelief
{
public:
    // The built-in codes drawn in code.
    static constexpr quint32 kReliefNone = 0;
    static constexpr quint32 kReliefSouth = 0x10001; // "Eclaircie Sud": lighter toward the bottom
    static constexpr quint32 kReliefNorth = 0x20001; // "Eclaircie Nord": lighter toward the top
    static constexpr quint32 kReliefEast = 0x30001;  // "Eclaircie Est": lighter toward the right
    static constexpr quint32 kReliefWest = 0x30002;  // "Eclaircie Ouest": lighter toward the left
    static constexpr quint32 kFirstDefinedCode = 0x60000;
    static bool isBuiltInCode(quint32 code);

    // Keys of a definition and of its stops.
    static constexpr const char *kNameKey = "QVReliefName";
    static constexpr const char *kCodeKey = "QVReliefCode";
    static constexpr const char *kTypeKey = "QVReliefType";
    static constexpr const char *kParametersKey = "QVReliefParameters";
    static constexpr const char *kSizeKey = "QVReliefParameterSize";
    static constexpr const char *kHueKey = "QVReliefParameterHue";
    static constexpr const char *kSaturationKey = "QVReliefParameterSaturation";
    static constexpr const char *kBrightnessKey = "QVReliefParameterBrightness";
    static constexpr const char *kAlphaKey = "QVReliefParameterAlpha";
    // The bundle resource of the definitions and the string table of names.
    static constexpr const char *kResourceName = "QVReliefs";
    static constexpr const char *kStringTable = "QVReliefs";
    // Posted (object none) by whoever reloads the definitions, once done.
    static constexpr const char *kDidChangeNotification = "QVReliefsDidChangeNotification";

    // The user's own definitions, written by the reliefs preference pane
    // ("QVReliefs.plist" in the application's data folder): read before the
    // installed ones, which stay the factory list and are never written. A
    // damaged or absent file leaves the installed definitions in force.
    static QString userReliefsPath();
    // The installed definitions, as the resources hold them.
    static QVariant installedReliefs();

    static QVRelief &sharedManager();
    // A store of its own, reading the bundle's definitions now. The program
    // uses the shared store; tests and previews may make their own.
    QVRelief();

    // Reads the definitions when none are loaded; true when some are.
    bool loadReliefs();
    // Reads the definitions again; a failed reading keeps the previous ones
    // and their index together, and answers false.
    bool reloadReliefs();
    const QVariantList &reliefs() const { return mReliefs; }
    bool hasReliefs() const { return mLoaded; }
    // The definition of a code, empty when it has none.
    QVariantMap reliefWithCode(quint32 code) const;
    // The drawing type of a code's definition (6 to 9), 0 when it has none.
    int reliefTypeOfCode(quint32 code) const;
    // Whether the relief brings its own colours, so that the user's colour
    // does not apply.
    bool reliefWithCodeFixedColor(quint32 code) const;

    // One entry of a relief menu: a separator, or a title and its code.
    struct MenuEntry
    {
        QString title;
        quint32 code = 0;
        bool separator = false;
        bool operator==(const MenuEntry &) const = default;
    };
    // The relief choices in menu order: "none", a separator, the four
    // built-in reliefs, then the definitions in file order (code 0 makes a
    // separator), named in the running language.
    QList<MenuEntry> breakMenuEntries() const;
    // Fills a menu with the relief choices; each action's data is its code.
    void updateBreakPopUpMenu(QMenu *menu) const;
    // The same for a pop-up button: each item's data is its code.
    void updateBreakPopUpMenu(QComboBox *popUp) const;

    // Draws the relief of `code` into `rect` in `color` at `alpha` (0 to 1),
    // over `backgroundColor` when it is valid. Printing (a painter on a
    // printer or a PDF) goes through the off-screen path. The rectangle is
    // widened by one point to the left, as the grid's cells leave that
    // point to their left neighbour's relief.
    void drawBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                         qreal alpha, bool backgroundImage = false,
                         const QColor &backgroundColor = QColor()) const;
    // The two drawing paths, without the widening. The off-screen one lays
    // the shaded reliefs over the page at their opacity, their stacks of
    // bands as a strip picture kept per height and colours, so that a
    // printed page holds each strip once for all the cells that show it.
    void drawBreakInRectOnScreen(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                                 qreal alpha, bool backgroundImage = false,
                                 const QColor &backgroundColor = QColor()) const;
    void drawBreakInRectOffScreen(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                                  qreal alpha, bool backgroundImage = false,
                                  const QColor &backgroundColor = QColor()) const;
    // Whether a painter draws for the screen (or an image) rather than for
    // print (a printer, a PDF, a picture).
    static bool paintsOnScreen(const QPainter &painter);

    // The flat relief: the colour over the background colour.
    void drawReliefType0InRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                               qreal alpha, const QColor &backgroundColor = QColor()) const;
    // A definition of type 6 to 9 drawn by its type (anything else draws
    // nothing), on screen or for print. The relief sample views call these
    // with the definition being edited.
    void drawBreakTypeInRectOnScreen(QPainter &painter, const QRectF &rect, const QVariantMap &relief,
                                     const QColor &color, qreal alpha, bool backgroundImage = false,
                                     const QColor &backgroundColor = QColor()) const;
    void drawBreakTypeInRectOffScreen(QPainter &painter, const QRectF &rect, const QVariantMap &relief,
                                      const QColor &color, qreal alpha, bool backgroundImage = false,
                                      const QColor &backgroundColor = QColor()) const;

    // An image of the relief for the HTML export, one pixel wider than asked
    // (the widening of drawBreakInRect); a null image for code 0 or an
    // empty size.
    QImage buildBreakImageWithSize(const QSize &size, quint32 code, const QColor &color, qreal alpha,
                                   bool backgroundImage = false,
                                   const QColor &backgroundColor = QColor()) const;
    // The flat relief and a definition's relief as images of exactly `size`.
    QImage buildBreakImageType0WithSize(const QSize &size, quint32 code, const QColor &color, qreal alpha,
                                        const QColor &backgroundColor = QColor()) const;
    QImage buildBreakImageTypeWithSize(const QSize &size, const QVariantMap &relief, const QColor &color,
                                       qreal alpha, bool backgroundImage = false,
                                       const QColor &backgroundColor = QColor()) const;

    // The key of a definition's name in the string table "QVReliefs": the
    // name in capitals without accents, then capitalized ("Éclaircie douce"
    // gives "Eclaircie Douce").
    static QString localizationKeyForName(const QString &name);

private:
    // The dispatch of a code, the same on both paths.
    void dispatchBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                             qreal alpha, bool backgroundImage, const QColor &backgroundColor,
                             bool forPrint) const;

    QVariantList mReliefs;
    QHash<quint32, QVariantMap> mReliefsDictionary;
    bool mLoaded = false;
};
