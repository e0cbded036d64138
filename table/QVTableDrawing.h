#pragma once
// The drawing of a table, pass by pass. Each pass is a function of a
// painter (whose origin is the table's own), the table (geometry, rows,
// selections, its data source), the style it draws with and the clip
// rectangle; none changes anything, so that tests draw any pass into an
// image and painting never has side effects.
//
// The order of one drawing (drawRect): backgrounds and special rows with
// the background image, grid lines, the cells of the rows, the contour and
// its shadow, the selection (tints, frames, rubber band, drop mark), and the
// specimen watermark.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QImage;
class QPainter;
class QVTableSelection;
class QVTableStyle;
class QVTableView;

namespace QVTableDrawing {

// Every pass over the dirty rectangle, in order.
void drawRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty);

// Background colour, column colours, the background image, alternate rows,
// break rows and the total row with their reliefs.
void drawBackgroundInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                              const QRectF &clip);
// The style's image over the cells' visible area, fitted, centred, tiled or
// stretched; true when there was an image to draw.
bool drawBackgroundImage(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                         const QRectF &clip);
// Grid lines, with the separators above break rows and the line on top of
// the total row.
void drawGridInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                        const QRectF &clip);
// The cells: each drawn by the cell its column answers for the row.
void drawRowsInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                        const QRectF &clip);
// The contour's bottom and right bars, and the drop shadow under them.
void drawContour(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty);
void drawShadow(QPainter &painter, const QVTableView &table, const QVTableStyle &style, const QRectF &dirty);
// Tints, then the frames of selected columns or cells, the rubber band and
// the insertion mark of a row drag.
void drawSelectionInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                             const QRectF &clip);
// The tints laid over selected and unselected cells while something is
// selected in the pair.
void drawBackgroundSelectionInClipRect(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                                       const QRectF &clip);
// The rotated "S P E C I M E N" of the list-style editor's preview.
void drawWatermark(QPainter &painter, const QVTableView &table, const QVTableStyle &style,
                   const QRectF &dirty);

// --- pieces, for the passes and their tests
// The frame of a run of selected columns from `first` to `last`, by the
// vertical grid thickness of the selection pass.
QRectF columnRunFrame(const QVTableView &table, int first, int last, int verticalGrid);
// The frame of one cell selection, by the two grid thicknesses.
QRectF cellSelectionFrame(const QVTableView &table, const QVTableSelection &selection, int verticalGrid,
                          int horizontalGrid);
// Fills the frame of `rect` `width` wide, inside it.
void frameRectWithWidth(QPainter &painter, const QRectF &rect, qreal width, const QColor &color);
// Strokes `path` one pixel wide, blurred by `blur` and moved by `offset`:
// a drop shadow. Only what lies in `clip` is drawn.
void drawShadowOfPath(QPainter &painter, const QPainterPath &path, const QPointF &offset, qreal blur,
                      const QColor &color, const QRectF &clip);
// The watermark's text size: from 70 down by 2 while the text is wider than
// the area or than its height; 0 (nothing drawn) below the smallest size.
int watermarkFontSize(const QString &text, const QSizeF &area, int smallest = 8);

} // namespace QVTableDrawing
