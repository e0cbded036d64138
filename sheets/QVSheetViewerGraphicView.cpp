/*
 * Shows one page of the list laid out on the current sheet, as a preview. load() takes the sheet,
 * sizes the paper, cuts the pages and picks a valid index; loadPage() then builds that page into
 * mPage, and paintCanvas() draws what was built. After setPageIndex(), loadPage() must be called
 * for the new page to show.
 */
#include "sheets/QVSheetViewerGraphicView.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "window/QVDocumentHost.h"

#include <QMouseEvent>
#include <QPainter>

QVSheetViewerGraphicView::QVSheetViewerGraphicView(QWidget *parent) : QVLabelGraphicView(parent)
{
    setObjectName(QStringLiteral("mSheetViewerGraphicView"));
    // A preview: nothing is dropped on it.
    setAcceptDrops(false);
}

QVSheetViewerGraphicView::~QVSheetViewerGraphicView()
{
    // The page's graphics were built with this view as their canvas, so they go while the view is
    // still whole.
    mPage.clear();
}

void QVSheetViewerGraphicView::applyViewerDefaults()
{
    applyUserDefaults();
    // Comes after the settings are read, so that none of them can leave the grid on.
    setGridShow(false);
}

QVDesign *QVSheetViewerGraphicView::design() const
{
    // The sheet of the last cut wins over the document's current one, so paper and pages stay in
    // step until the next load().
    if (mSheet)
        return mSheet.get();
    QVDocumentHost *doc = document();
    return doc ? doc->listDocument().list().currentSheet().get() : nullptr;
}

void QVSheetViewerGraphicView::adjustLabelSize()
{
    // Without a sheet, default print settings still give the paper a size.
    const auto *current = dynamic_cast<const QVSheet *>(design());
    const QVSheetPageGeometry geometry =
        QVSheetPageGeometry::fromPrintInfo(current ? current->sheetPrintInfo() : QVPrintInfo());
    setPageWithPrintableArea(geometry.pageSize, geometry.printableArea);
}

QPainterPath QVSheetViewerGraphicView::paperPath() const
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), labelSize()));
    return path;
}

void QVSheetViewerGraphicView::load(quint32 page)
{
    // The old page and cut go before the sheet they were made from is replaced.
    mPage.clear();
    mPages.reset();
    QVDocumentHost *doc = document();
    mSheet = doc ? doc->listDocument().list().currentSheet() : nullptr;
    // Needs mSheet already set, since the size is read through design().
    adjustLabelSize();
    if (doc && mSheet)
        mPages = std::make_unique<QVSheetPages>(*doc, *mSheet);
    // With 5 pages, 0 gives page 1 and 9 gives page 5; index 0 means that there is nothing to
    // show.
    mPageIndex = mPages ? mPages->pagination().checkedIndex(page) : 0;
    loadPage();
}

void QVSheetViewerGraphicView::setPageIndex(quint32 index)
{
    if (index >= 1 && index <= pageNumber())
        mPageIndex = index;
}

void QVSheetViewerGraphicView::loadPage()
{
    mPage.clear();
    if (mPages && mPageIndex > 0)
        mPages->buildPage(mPage, this, mPageIndex);
    // Sent for an empty result too, as 0 and 0, so listeners can drop an earlier count.
    emit pageItemsDidChange(pageNumber(), mPageIndex);
    update();
}

void QVSheetViewerGraphicView::paintCanvas(QPainter &painter, const QRectF &area)
{
    Q_UNUSED(area);
    QVSheetPagePainter::Options options;
    options.contour = borderDraw();
    options.contourColor = borderColor();
    // With no sheet or no cut, the paper is plain white.
    if (!mSheet || !mPages) {
        painter.fillRect(QRectF(QPointF(0, 0), labelSize()), Qt::white);
        return;
    }
    QVSheetPagePainter::drawPage(painter, *mSheet, mPages->geometry(), mPage, this, options);
}

// The mouse changes nothing in a preview.
void QVSheetViewerGraphicView::mousePressEvent(QMouseEvent *event)
{
    // Takes the focus but leaves out the base class's handling, so a click starts no selection or
    // drag.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void QVSheetViewerGraphicView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QVSheetViewerGraphicView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QVSheetViewerGraphicView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
