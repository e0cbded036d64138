#pragma once
// One page of the list laid out on a record sheet, and the one painter of
// such a page: the sheet viewer on screen, printing, PDF and the tests all
// build pages here and paint them with QVSheetPagePainter.
//
// - The page's geometry comes from the sheet's print settings: the paper
//   over the scaling factor is the page, the imageable area over it the
//   printable area (the block a sheet without list block gets, and the
//   viewer's contour).
// - A page is copies of the sheet's graphics on a canvas, their page-number
//   and page-count tokens merged with the page, and one list block: the
//   first met front to back (inside groups too), or a default block over
//   the printable area; the block is laid out for the page's slice of the
//   list. The copies change nothing of the sheet.
// - QVSheetPages ties the pagination to a document: it measures the
//   document's tables over the sheet's block, cuts the pages once, and
//   builds any page of the job from that one cut.

#include "sheets/QVSheetPagination.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;
class QVDocumentHost;
class QVGraphicView;
class QVLabelGraphic;
class QVLabelList;
class QVList;
class QVNamedPictureSource;
class QVPrintInfo;
class QVSheet;
using QVLabelGraphicPtr = std::shared_ptr<QVLabelGraphic>;

struct QVSheetPageGeometry
{
    // The page in points (the paper over the scaling factor), the printable
    // area in it, and the factor (1 for none).
    QSizeF pageSize;
    QRectF printableArea;
    double scalingFactor = 1;

    static QVSheetPageGeometry fromPrintInfo(const QVPrintInfo &info);
    QRectF pageBounds() const { return QRectF(QPointF(0, 0), pageSize); }
};

class QVSheetPage
{
public:
    // The first list block of graphics front to back, nested ones too;
    // null when there is none.
    static std::shared_ptr<QVLabelList> findListBlock(const QList<QVLabelGraphicPtr> &graphics);
    // The sheet's graphics (those that are graphics), front to back.
    static QList<QVLabelGraphicPtr> graphicsOfSheet(const QVSheet &sheet);
    // A new list block with the default parameters over `area`.
    static std::shared_ptr<QVLabelList> defaultListBlock(const QRectF &area);

    // Builds page `index` (counted from 1) of `pagination`: copies of the
    // sheet's graphics attached to `canvas` (whose document the block lays
    // out), tokens merged with the page. An index outside the pages builds
    // nothing: the page is blank.
    void build(const QVSheet &sheet, QVList *list, QVGraphicView *canvas, const QVSheetPagination &pagination,
               quint32 index, const QRectF &printableArea);
    void clear();

    const QList<QVLabelGraphicPtr> &graphics() const { return mGraphics; }
    QVLabelList *listBlock() const { return mListBlock.get(); }
    // The page built (0: none) and the count it was merged with.
    quint32 pageIndex() const { return mPageIndex; }
    quint32 pageCount() const { return mPageCount; }

private:
    QList<QVLabelGraphicPtr> mGraphics;
    std::shared_ptr<QVLabelList> mListBlock;
    quint32 mPageIndex = 0;
    quint32 mPageCount = 0;
};

namespace QVSheetPagePainter {

struct Options
{
    // The printable area's outline, on screen only.
    bool contour = false;
    QColor contourColor = QColor(Qt::blue);
};

// Paints a page in its points (the painter already scaled to the device):
// white, then, when there is a page, the sheet's background over the whole
// page, its frame picture, the graphics back to front, and the contour.
void drawPage(QPainter &painter, const QVSheet &sheet, const QVSheetPageGeometry &geometry,
              const QVSheetPage &page, QVGraphicView *view, const Options &options = {});
// The background alone (fill colour, gradient or picture) over `bounds`.
void drawBackground(QPainter &painter, const QVSheet &sheet, const QRectF &bounds);
// The frame picture alone over `bounds`: the sheet's own, or a named one
// of the frame pictures (from the source a test installs, else the frame
// picture manager's catalogues).
void drawFrame(QPainter &painter, const QVSheet &sheet, const QRectF &bounds);
void setFramePictureSource(QVNamedPictureSource *source);

} // namespace QVSheetPagePainter

// The pages of one sheet over one document: measured and cut once.
class QVSheetPages
{
public:
    // Measures the document's tables over the sheet's list block (or a
    // default block over the printable area) and cuts the pages.
    QVSheetPages(QVDocumentHost &document, const QVSheet &sheet);

    const QVSheetPageGeometry &geometry() const { return mGeometry; }
    const QVSheetPagination &pagination() const { return mPagination; }
    quint32 pageNumber() const { return mPagination.pageNumber(); }
    // Builds page `index` on `canvas` (which must show this document).
    void buildPage(QVSheetPage &page, QVGraphicView *canvas, quint32 index) const;

private:
    QVDocumentHost &mDocument;
    const QVSheet &mSheet;
    QVSheetPageGeometry mGeometry;
    QVSheetPagination mPagination;
};
