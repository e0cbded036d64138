#pragma once
// The look of a table as its drawing passes use it: every style attribute
// of the list's current style that the grid reads, resolved once into
// colours, thicknesses and codes, so that a pass reads plain fields and
// never looks a key up per row.
//
// Fonts of the grid are sized in pixels equal to the style's points: the
// design's points are pixels at scale 1.

#include "platform/QVFoundationValues.h"

#include <QColor>
#include <QFont>

#include <optional>

class QVList;

class QVTableStyle
{
public:
    // A kind of special row: total, subtotal (SousTotal), running sum
    // (Cumul) or empty line (LigneVide).
    struct RowKind
    {
        // The kind's own colour when its switch is on, else the style's
        // background colour (set or not, whatever its switch says).
        std::optional<QColor> background;
        // The relief's opacity: the percentage over 100 when above 0, else
        // as it stands (0 when missing).
        double alpha = 0;
        quint32 relief = 0;
        // The separator drawn above the row (the line on top of the total
        // row): nothing when its switch is off; a thickness of 1 to 10.
        std::optional<QColor> lineColor;
        int lineThickness = 1;
        // Text of the row's cells, where the style says so.
        std::optional<QColor> foreground;
        std::optional<QFont> font;
        int overrideLineThickness = 0; // the line's thickness when its switch is on, else 0
    };

    QVTableStyle();
    static QVTableStyle fromList(const QVList &list);

    // A font of the style, `size` points as pixels.
    static QFont tableFont(const QVFontValue &value);
    static QColor color(const QVColorValue &value);
    // The grid colour of the platform, where a switch is on without colour.
    static QColor gridColor();

    // --- backgrounds
    QColor background = Qt::white;
    std::optional<QColor> backgroundColor; // the style's colour, whatever its switch
    std::optional<QColor> alternate;       // alternate rows, when on
    double alternateAlpha = 1;             // 0 to 1
    int alternateFrequency = 2;            // 2 to 10
    RowKind total, subtotal, cumul, emptyLine;
    QColor pageBreak;

    // --- grid lines: a thickness of 1 to 10; no colour when a switch is off
    std::optional<QColor> verticalLine;
    int verticalThickness = 1;
    std::optional<QColor> horizontalLine;
    int horizontalThickness = 1;
    // The thicknesses as the selection frames count them: 0 to 10 (1 for
    // anything else), 0 when the switch is off.
    int selectionVerticalGrid = 1;
    int selectionHorizontalGrid = 1;

    // --- contour and shadow
    bool contour = false;
    std::optional<QColor> contourColor;
    int contourThickness = 0;
    int contourShadow = 0;

    // --- selection
    QColor selectionLineColor = Qt::red;
    double selectionLineThickness = 2;
    quint32 selectionLineShadow = 0;
    std::optional<QColor> selectedTint;   // with its opacity
    std::optional<QColor> unselectedTint; // with its opacity

    // --- background image
    quint32 backImagePosition = 0; // 1 fit, 2 centre, 3 tile, else stretch
    double backImageAlpha = 1;

    // --- text
    QFont textFont;
    QColor foreground = Qt::black;

    // --- column titles
    QFont headerFont;
    std::optional<QColor> headerBackground;
    QColor headerForeground = Qt::black;
    quint32 headerRelief = 0;
    std::optional<QColor> headerLine;
    int headerLineThickness = 1;
    // The title strip's extra height, and the older absolute height that
    // stands in for it in styles that have no extra height.
    std::optional<double> headerEase;
    std::optional<double> headerOlderHeight;
};
