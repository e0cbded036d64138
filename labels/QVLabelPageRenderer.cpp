/*
 * Turns stored rows and a label design into pages and paints them. paginate() derives mPagination
 * from the rows, the poses and the format; page lookups and cellsForPage() read that result, so it
 * must run again after one of those inputs changes. cellsForPage() then fills the cells with
 * merged copies of the design's graphics, and paintPage() passes them to the static painting
 * functions, which use no renderer state. The list and the design fall back on the document when
 * none was set.
 */
#include "labels/QVLabelPageRenderer.h"

#include "designs/QVDesignPainting.h"
#include "designs/QVLabelGeometry.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelGraphic.h"
#include "graphics/QVMergeContext.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVList.h"

#include <QPainter>

#include <algorithm>

QTransform QVLabelViewerGraphicLabelView::affineTransform() const
{
    if (orientation != 1)
        return {};
    // In the cell's own coordinates: the design, laid out with the cell's
    // width and height exchanged, turned about the cell's centre.
    const QPointF c(frame.width() / 2, frame.height() / 2);
    // Qt applies the last step to a point first. For a cell 200 wide and 100 high the centre is
    // (100, 50) and the design is 100 by 200: its corner (0, 0) moves to (-50, -100), turns to
    // (-100, 50) and lands at (0, 100), the cell's bottom left. The design's top edge thus runs up
    // the cell's left side.
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-90);
    t.translate(-c.y(), -c.x());
    return t;
}

QVLabelPageRenderer::QVLabelPageRenderer() = default;

QVLabelPageRenderer::QVLabelPageRenderer(QVMergeContext *document) : mDocument(document) {}

QVLabelPageRenderer::~QVLabelPageRenderer() = default;
QVLabelPageRenderer::QVLabelPageRenderer(const QVLabelPageRenderer &) = default;
QVLabelPageRenderer &QVLabelPageRenderer::operator=(const QVLabelPageRenderer &) = default;

QVList *QVLabelPageRenderer::list() const
{
    if (mList)
        return mList;
    return mDocument ? &mDocument->listDocument().editableList() : nullptr;
}

void QVLabelPageRenderer::setDesign(std::shared_ptr<const QVLabel> design)
{
    // The closure shares ownership, so the design lives at least as long as this source. A null
    // design still counts as a set source: design() then returns null and does not fall back on
    // the document's current label.
    mDesignSource = [design = std::move(design)] { return design.get(); };
}

const QVLabel *QVLabelPageRenderer::design() const
{
    if (mDesignSource)
        return mDesignSource();
    return mDocument ? mDocument->listDocument().list().currentLabel().get() : nullptr;
}

void QVLabelPageRenderer::setLabelFormat(const std::optional<QVariantMap> &format, quint32 orientation)
{
    mLabelFormat = format;
    mLabelOrientation = orientation;
}

QSizeF QVLabelPageRenderer::pageSize() const
{
    return mLabelFormat ? QVFormats::pageSize(*mLabelFormat) : QSizeF();
}

const QVLabelPagination &QVLabelPageRenderer::paginate(qint64 page)
{
    const quint32 perPage = mLabelFormat ? QVLabelPageFormat::fromFormat(*mLabelFormat).perPage() : 0;
    mPagination =
        QVLabelViewerLayout::paginate(mRows.numberOfItems(), mPoseNumber, mPoseStart, perPage, page);
    return mPagination;
}

void QVLabelPageRenderer::setPageIndex(qint64 index)
{
    // std::clamp needs a lower bound no greater than the upper one, which 1 … 0 would break. With
    // 5 pages, 0 becomes 1 and 9 becomes 5.
    if (mPagination.pageNumber == 0)
        return;
    mPagination.pageIndex = std::clamp<qint64>(index, 1, mPagination.pageNumber);
}

qint32 QVLabelPageRenderer::firstRowOfPage(qint64 page) const
{
    const qint64 slot = QVLabelViewerLayout::firstSlotOfPage(mPagination, page);
    // The sign is tested before the cast, since -1 as quint32 would be a huge location.
    return slot < 0 ? -1 : mRows.intAtLocation(quint32(slot));
}

QList<QVLabelViewerGraphicLabelView> QVLabelPageRenderer::cellsForPage(qint64 page) const
{
    QList<QVLabelViewerGraphicLabelView> cells;
    if (!mLabelFormat)
        return cells;
    const QVLabelPageFormat format = QVLabelPageFormat::fromFormat(*mLabelFormat);
    const QList<QVLabelCell> layout = QVLabelViewerLayout::layoutPage(format, mPagination, page);
    // Design and list are fetched once, so all cells of the page show the same ones even when a
    // source could answer differently later.
    const QVLabel *label = design();
    QVList *rowsList = list();
    cells.reserve(layout.size());
    for (const QVLabelCell &place : layout) {
        QVLabelViewerGraphicLabelView cell;
        cell.frame = place.frame;
        cell.labelNumber = place.labelNumber;
        // A place without a slot keeps row -1, which makes the cell empty for paintCell(). It is
        // still appended with its frame and number, so the cells match the layout one for one.
        if (place.slot >= 0) {
            // The slot is a position in mRows, not a row itself: with rows 7, 2, 9, slot 1 shows
            // stored row 2.
            cell.row = mRows.intAtLocation(quint32(place.slot));
            cell.outline = QVLabelGeometry::outline(format.form, place.frame);
            cell.orientation = mLabelOrientation;
            if (label && label->labelGraphics()) {
                for (const QVCodingPtr &item : *label->labelGraphics()) {
                    const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item);
                    if (!graphic)
                        continue;
                    // A copy on no canvas: the document's name and task
                    // come from the renderer's document.
                    QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
                    // A row's long values wrap into more lines than the
                    // design's box was drawn for: none of them is lost.
                    copy->mergeRow(rowsList, cell.row, qint32(mPagination.pageNumber), qint32(page),
                                   mDocument);
                    cell.graphics.append(copy);
                }
            }
        }
        cells.append(cell);
    }
    return cells;
}

void QVLabelPageRenderer::paintPage(QPainter &painter, qint64 page, const PaintOptions &options) const
{
    // The cells are built and merged anew at each call; a caller that repaints the same page can
    // keep them and use paintCells().
    paintCells(painter, pageSize(), cellsForPage(page), design(), options);
}

void QVLabelPageRenderer::paintCell(QPainter &painter, const QVLabelViewerGraphicLabelView &cell,
                                    const QVDesign *design, const PaintOptions &options)
{
    if (cell.isEmpty())
        return;
    painter.save();
    // From here the cell's top left is the origin, so the outline, which is in page coordinates,
    // is shifted back by the same amount.
    painter.translate(cell.frame.topLeft());
    const QTransform turn = cell.affineTransform();
    const QPainterPath outline = cell.outline.translated(-cell.frame.topLeft());
    const QSizeF size = cell.frame.size();
    // For orientation 1 the design has its sides exchanged: a cell of 200 by 100 gives a design
    // area of 100 by 200, which `turn` fits back into the cell.
    const QRectF designArea(QPointF(0, 0), cell.orientation == 1 ? size.transposed() : size);
    // This inner state holds the clip and the turn. Its restore comes before the frame and the
    // contour, which are therefore drawn unturned and without this clip.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (design)
        QVDesignPainting::paintBackground(painter, *design, outline, designArea, turn);
    // `true` combines the turn with the current transform; replacing it would lose the cell's
    // place on the page.
    painter.setTransform(turn, true);
    // A graphic wholly beyond the label's edge shows nothing: it is not
    // drawn, so that a printed file does not carry it unseen (a picture
    // would be embedded on every label).
    const QRectF seen = outline.boundingRect();
    // Graphics are stored front to back, so they are painted from the last to the first and the
    // front one ends on top.
    for (qsizetype i = cell.graphics.size() - 1; i >= 0; --i) {
        if (!turn.mapRect(cell.graphics[i]->drawingBounds()).intersects(seen))
            continue;
        // Saved around each graphic so that a pen, clip or transform it sets does not reach the
        // next one.
        painter.save();
        cell.graphics[i]->drawInViewIsSelected(painter, nullptr, false);
        painter.restore();
    }
    painter.restore();
    if (design)
        QVDesignPainting::paintFrame(painter, *design, outline, designArea, turn);
    if (options.border) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The line is centred on the outline, so one unit of its width lies outside the label;
        // under the clip above, that half would be cut off.
        painter.setPen(QPen(options.borderColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    painter.restore();
}

void QVLabelPageRenderer::paintCells(QPainter &painter, const QSizeF &pageSize,
                                     const QList<QVLabelViewerGraphicLabelView> &cells,
                                     const QVDesign *design, const PaintOptions &options)
{
    // The whole page is whitened before the first cell, since doing it later would wipe out labels
    // already painted.
    painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
    for (const QVLabelViewerGraphicLabelView &cell : cells)
        paintCell(painter, cell, design, options);
}
