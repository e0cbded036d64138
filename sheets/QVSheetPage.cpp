/*
 * Turns a sheet's print settings, graphics and pagination into pages that can be painted.
 * QVSheetPages measures the document's tables over the sheet's list block and cuts the pages once;
 * its buildPage() then fills a QVSheetPage with copies of the sheet's graphics, laid out for one
 * slice of the list. QVSheetPagePainter draws the result in layers, from white paper up to the
 * optional contour. A page must be built before it is drawn, since an unbuilt one paints as blank
 * paper. The frame picture source is shared by all painting.
 */
#include "sheets/QVSheetPage.h"

#include "appearance/QVFrameImageManager.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVPicture.h"
#include "model/QVSheet.h"
#include "values/gui/QVColorAdditions.h"
#include "window/QVDocumentHost.h"

#include <QPainter>

namespace {

// Not owned: whoever installs a source must keep it alive until it is replaced or reset to null.
// Null means the shared frame image manager is used.
QVNamedPictureSource *gFramePictures = nullptr;

QColor colorOf(const std::optional<QVColorValue> &value)
{
    // A missing colour becomes an invalid QColor, which callers can test with isValid().
    return value ? QVColorAdditions::qvColorFromValue(*value) : QColor();
}

QImage imageOf(const QVariant &value)
{
    // The variant must hold exactly a QVImageValue; anything else, an empty variant included,
    // gives a null image.
    if (value.metaType() == QMetaType::fromType<QVImageValue>())
        return QVPicture::imageFromValue(value.value<QVImageValue>());
    return {};
}

} // namespace

QVSheetPageGeometry QVSheetPageGeometry::fromPrintInfo(const QVPrintInfo &info)
{
    QVSheetPageGeometry geometry;
    geometry.scalingFactor = info.scalingFactor();
    QSizeF paper = info.orientedPaperSize();
    if (paper.isEmpty())
        paper = QVPrintInfo::a4Size();
    const double s = geometry.scalingFactor;
    // Dividing makes a reduced print cover a larger page: at a factor of 0.5, paper of 595 x 842
    // gives a page of 1190 x 1684, and a margin of 36 becomes 72.
    geometry.pageSize = paper / s;
    QSizeF imageable = info.imageablePageSize();
    QRectF area(QPointF(info.leftMargin(), info.topMargin()), imageable);
    // Without a usable imageable size the margins are dropped too, and the whole paper counts as
    // printable.
    if (imageable.isEmpty())
        area = QRectF(QPointF(0, 0), paper);
    geometry.printableArea = QRectF(area.x() / s, area.y() / s, area.width() / s, area.height() / s);
    return geometry;
}

// --- the page

std::shared_ptr<QVLabelList> QVSheetPage::findListBlock(const QList<QVLabelGraphicPtr> &graphics)
{
    for (const QVLabelGraphicPtr &graphic : graphics) {
        if (auto block = std::dynamic_pointer_cast<QVLabelList>(graphic))
            return block;
        if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(graphic))
            if (auto block = std::dynamic_pointer_cast<QVLabelList>(group->listGraphic()))
                return block;
    }
    return nullptr;
}

QList<QVLabelGraphicPtr> QVSheetPage::graphicsOfSheet(const QVSheet &sheet)
{
    QList<QVLabelGraphicPtr> graphics;
    // Entries that are null or not label graphics are left out; the order of the rest is kept.
    if (const auto &stored = sheet.sheetGraphics())
        for (const QVCodingPtr &object : *stored)
            if (auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(object))
                graphics.append(graphic);
    return graphics;
}

std::shared_ptr<QVLabelList> QVSheetPage::defaultListBlock(const QRectF &area)
{
    auto block = std::make_shared<QVLabelList>();
    block->setBounds(area);
    return block;
}

void QVSheetPage::clear()
{
    // The graphics are shared pointers that others may still hold, so each is detached from the
    // canvas before the page lets go of it.
    for (const QVLabelGraphicPtr &graphic : std::as_const(mGraphics))
        graphic->setGraphicView(nullptr);
    mGraphics.clear();
    mListBlock.reset();
    mPageIndex = 0;
    mPageCount = 0;
}

void QVSheetPage::build(const QVSheet &sheet, QVList *list, QVGraphicView *canvas,
                        const QVSheetPagination &pagination, quint32 index, const QRectF &printableArea)
{
    clear();
    // The count is set before the index is checked, so a page outside the range still reports it,
    // while its index stays 0 and marks it as blank.
    mPageCount = pagination.pageNumber();
    const std::optional<QVLabelListPageRect> rect = pagination.pageRect(index);
    if (!rect)
        return;
    mPageIndex = index;
    for (const QVLabelGraphicPtr &graphic : graphicsOfSheet(sheet)) {
        // Merging tokens and laying out the block change the graphics, so this is done on copies
        // and the sheet stays as it was.
        QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
        if (!copy)
            continue;
        copy->setGraphicView(canvas);
        if (const auto text = std::dynamic_pointer_cast<QVLabelText>(copy)) {
            text->adjustTextStorage(list, -1, qint32(mPageCount), qint32(index));
        } else if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(copy)) {
            group->adjustTextStorage(list, -1, qint32(mPageCount), qint32(index));
            // Only the first list block met is laid out for the page. Any later one stays among
            // the graphics as a plain copy.
            if (!mListBlock)
                mListBlock = std::dynamic_pointer_cast<QVLabelList>(group->listGraphic());
        } else if (!mListBlock) {
            mListBlock = std::dynamic_pointer_cast<QVLabelList>(copy);
        }
        mGraphics.append(copy);
    }
    if (!mListBlock) {
        mListBlock = defaultListBlock(printableArea);
        mListBlock->setGraphicView(canvas);
        // The list runs front to back, so prepending puts the default block in front: it is
        // painted last.
        mGraphics.prepend(mListBlock);
    }
    // The block is laid out only after the loop, once it is known whether the sheet supplied one;
    // by now it is attached to the canvas in either case.
    mListBlock->tableViewScaleFactorCompute(canvas);
    mListBlock->loadTableViewInAnchorColumns(*rect, pagination.showsAnchoredColumns(index));
}

// --- the painter

void QVSheetPagePainter::setFramePictureSource(QVNamedPictureSource *source)
{
    gFramePictures = source;
}

void QVSheetPagePainter::drawBackground(QPainter &painter, const QVSheet &sheet, const QRectF &bounds)
{
    const quint32 fill = sheet.fill();
    if (fill == QVDesign::kFillNone)
        return;
    // The page's background is painted as a graphic paints its fill, over
    // a rectangle as large as the page: the same colours, gradient and
    // picture positions as the graphics on it.
    QVLabelRectangle ground;
    ground.setBounds(bounds);
    // No stroke, no shadow and full opacity leave the fill as the only thing this rectangle
    // paints.
    ground.setStroke(QVLabelGraphic::kStrokeNone);
    ground.setShadow(0);
    ground.setOpacity(100);
    ground.setFill(fill);
    const QColor first = colorOf(sheet.fillColor());
    // A sheet with a fill but no first colour falls back to white; a missing second colour is
    // passed on as invalid.
    ground.setFillColor(first.isValid() ? first : QColor(Qt::white));
    ground.setFillColor2(colorOf(sheet.fillColor2()));
    ground.setFillAngle(sheet.fillAngle());
    ground.setFillImage(imageOf(sheet.fillImage()));
    ground.setFillImageName(sheet.fillImageName());
    ground.setFillImageOrigin(sheet.fillImageOrigin());
    ground.setFillImagePosition(sheet.fillImagePosition());
    ground.setFillImageColorAlpha(sheet.fillImageColorAlpha());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ground.drawInViewIsSelected(painter, nullptr, false);
    painter.restore();
}

void QVSheetPagePainter::drawFrame(QPainter &painter, const QVSheet &sheet, const QRectF &bounds)
{
    const quint32 stroke = sheet.stroke();
    if (stroke != QVDesign::kStrokeFrameImage && stroke != QVDesign::kStrokeFrameImageBuiltIn &&
        stroke != QVDesign::kStrokeFrameImagePersonal)
        return;
    // The stored origin counts only for the general frame stroke; the built-in and personal
    // strokes each impose their own.
    quint32 origin = sheet.strokeImageOrigin();
    if (stroke == QVDesign::kStrokeFrameImageBuiltIn)
        origin = QVDesign::kImageOriginBuiltIn;
    else if (stroke == QVDesign::kStrokeFrameImagePersonal)
        origin = QVDesign::kImageOriginPersonal;
    QImage image;
    // Named pictures are asked for at the page's size. Any other origin uses the picture stored in
    // the sheet itself.
    if (origin == QVDesign::kImageOriginBuiltIn || origin == QVDesign::kImageOriginPersonal) {
        const QString name = sheet.strokeImageName();
        if (gFramePictures && !name.isEmpty())
            image = gFramePictures->image(origin, name, bounds.size());
        else if (!name.isEmpty())
            image = QVFrameImageManager::sharedManager().imageInNameInSize(origin, name, bounds.size());
    } else {
        image = imageOf(sheet.strokeImage());
    }
    // An empty name, an unknown picture or a sheet without one all end here, and the page simply
    // has no frame.
    if (image.isNull())
        return;
    // Painted plainly over the background: printed PDF pages have no
    // composition modes, and the background is all the frame lies on.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(bounds, image, QRectF(QPointF(0, 0), image.deviceIndependentSize()));
    painter.restore();
}

void QVSheetPagePainter::drawPage(QPainter &painter, const QVSheet &sheet,
                                  const QVSheetPageGeometry &geometry, const QVSheetPage &page,
                                  QVGraphicView *view, const Options &options)
{
    const QRectF bounds = geometry.pageBounds();
    painter.fillRect(bounds, Qt::white);
    // Index 0 means nothing was built, so the paper stays white, without background or frame.
    if (page.pageIndex() == 0)
        return;
    drawBackground(painter, sheet, bounds);
    // The frame lies under the graphics on a printed sheet.
    drawFrame(painter, sheet, bounds);
    const QList<QVLabelGraphicPtr> &graphics = page.graphics();
    // Walking from the last graphic to the first paints back to front. The index is signed so that
    // the loop can end at -1, also for an empty list.
    for (qsizetype i = graphics.size() - 1; i >= 0; --i) {
        // Saving around each graphic keeps its pen, clip or transform from leaking into the next
        // one.
        painter.save();
        graphics[i]->drawInViewIsSelected(painter, view, false);
        painter.restore();
    }
    // Drawn last, so the outline stays visible over the graphics.
    if (options.contour && !geometry.printableArea.isEmpty()) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(options.contourColor, 2.0));
        painter.drawRect(geometry.printableArea);
        painter.restore();
    }
}

// --- the pages of a document

QVSheetPages::QVSheetPages(QVDocumentHost &document, const QVSheet &sheet)
    : mDocument(document), mSheet(sheet)
{
    mGeometry = QVSheetPageGeometry::fromPrintInfo(sheet.sheetPrintInfo());
    // Searched in the same front-to-back order as build() uses, so the pages are cut for the block
    // that is later laid out.
    const std::shared_ptr<QVLabelList> block =
        QVSheetPage::findListBlock(QVSheetPage::graphicsOfSheet(sheet));
    // Without a block, the printable area and the default parameters stand in, matching the
    // default block that build() adds.
    const QRectF area = block ? block->bounds() : mGeometry.printableArea;
    const quint32 parameters = block ? block->listParameters() : QVLabelListLayout::kDefaultListParameters;
    // The cut is made once, here: later changes to the tables, the block's size or the print
    // settings need a new QVSheetPages.
    mPagination = QVSheetPagination::paginate(
        QVSheetPaginationMetrics::fromTables(document.tableView(), &document.tableViewLocked(),
                                             document.listDocument().list(), area.size(), parameters));
}

void QVSheetPages::buildPage(QVSheetPage &page, QVGraphicView *canvas, quint32 index) const
{
    // The document and the sheet are held by reference and read again on each call, so both must
    // outlive this object.
    page.build(mSheet, &mDocument.listDocument().editableList(), canvas, mPagination, index,
               mGeometry.printableArea);
}
