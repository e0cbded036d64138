#pragma once
// The relief store: the shaded bars behind column titles, break rows, the
// total row and the row count. One shared store reads the relief definitions
// of the bundle ("QVReliefs.plist") and draws a relief code into a rectangle,
// on screen, for printing, and into images for the HTML export.
//
// Codes: 0 the flat relief; the built-in codes are drawn in code; every other
// code is looked up among the definitions (types 6 to 9); a code without a
// definition draws flat.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>

#include <QHash>

class QMenu;
class QObject;
class QPainter;

class QVRelief
{
public:
    // The built-in codes drawn in code.
    static constexpr quint32 kReliefNone = 0;
    static constexpr quint32 kFirstDefinedCode = 0x60000;
    static bool isBuiltInCode(quint32 code);

    static QVRelief &sharedManager();

    // Reads the definitions when none are loaded; true when some are.
    bool loadReliefs();
    // Reads the definitions again; a failed reading keeps the previous ones
    // and their index together.
    bool reloadReliefs();
    const QVariantList &reliefs() const { return mReliefs; }
    bool hasReliefs() const { return mLoaded; }
    // The definition of a code, empty when it has none.
    QVariantMap reliefWithCode(quint32 code) const;
    // Whether the relief brings its own colours, so that the user's colour
    // does not apply.
    bool reliefWithCodeFixedColor(quint32 code) const;

    // Fills a menu with the relief choices: "none", the built-in reliefs and
    // the defined ones; each action's data is its code.
    void updateBreakPopUpMenu(QMenu *menu) const;

    // Draws the relief of `code` into `rect` in `color` at `alpha` (0 to 1),
    // over `backgroundColor` when it is valid. Printing (a painter on a
    // printer or a PDF) goes through the off-screen path.
    void drawBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                         qreal alpha, bool backgroundImage = false,
                         const QColor &backgroundColor = QColor()) const;
    // The flat relief: the colour over the background colour.
    void drawReliefType0InRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                               qreal alpha, const QColor &backgroundColor = QColor()) const;
    // An image of the relief for the HTML export; a null image when the
    // relief has none (code 0, type 6).
    QImage buildBreakImageWithSize(const QSize &size, quint32 code, const QColor &color, qreal alpha,
                                   bool backgroundImage = false,
                                   const QColor &backgroundColor = QColor()) const;

private:
    QVRelief();
    QVariantList mReliefs;
    QHash<quint32, QVariantMap> mReliefsDictionary;
    bool mLoaded = false;
};
