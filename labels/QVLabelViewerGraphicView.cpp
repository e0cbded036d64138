/*
 * Shows one page of labels on screen and turns clicks on it into requests. Loading flows one way:
 * load hands the rows to the page renderer, which paginates them, and loadPage stores the filled
 * cells of the current page in mLabelViews. Painting and hit-testing both read those stored cells
 * through pointsToWidget, so they agree on where a label is. Zoom, offset and rulers depend on an
 * enclosing scroll view, looked up at each use, and the viewer copes without one.
 */
#include "labels/QVLabelViewerGraphicView.h"

#include "designs/QVLabelGeometry.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentHost.h"

#include "designs/QVRulerView.h"
#include "model/QVFormats.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

QVLabelViewerGraphicView::QVLabelViewerGraphicView(QWidget *parent) : QVGraphicView(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QVLabelViewerGraphicView::~QVLabelViewerGraphicView() = default;

// The measure unit comes first because setRulersVisible passes the current unit on to the rulers.
// A border colour is set only if one is stored, otherwise the present colour stays.
void QVLabelViewerGraphicView::applyUserDefaults()
{
    setMeasureUnit(quint32(QVUserDefaults::intValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Measure_Unit"), QVMeasure::sharedManager().measureUnit())));
    setRulersVisible(QVUserDefaults::boolValueForKeyInDefaultValue(rulersUserDefaultsKey(), true));
    setBorderDraw(QVUserDefaults::boolValueForKeyInDefaultValue(borderDrawUserDefaultsKey(), false));
    if (QVUserDefaults::objectForKey(borderColorUserDefaultsKey()).isValid())
        setBorderColor(QVColorAdditions::qvColorFromValue(QVUserDefaults::colorValueForKeyInDefaultValue(
            borderColorUserDefaultsKey(), QVColorAdditions::qvColorValueFromColor(borderColor()))));
}

void QVLabelViewerGraphicView::toggleBorder()
{
    setBorderDraw(!borderDraw());
    QVUserDefaults::setBoolValueForKey(borderDraw(), borderDrawUserDefaultsKey());
    QVUserDefaults::synchronize();
    // The border setting is announced with the document as sender; toggleRuler stores its own
    // without a notification.
    QVNotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification), document());
}

void QVLabelViewerGraphicView::toggleRuler()
{
    setRulersVisible(!rulersVisible());
    QVUserDefaults::setBoolValueForKey(rulersVisible(), rulersUserDefaultsKey());
    QVUserDefaults::synchronize();
}

const QVLabel *QVLabelViewerGraphicView::design() const
{
    // A source that was set has the last word: if it returns null, the document's label is not
    // tried.
    if (mDesignSource)
        return mDesignSource();
    if (QVDocumentHost *doc = document())
        return doc->listDocument().list().currentLabel().get();
    return nullptr;
}

void QVLabelViewerGraphicView::setDesignSource(std::function<const QVLabel *()> source)
{
    mDesignSource = std::move(source);
    configureRenderer();
}

void QVLabelViewerGraphicView::setList(QVList *list)
{
    mList = list;
    configureRenderer();
}

// Passes the viewer's current context, list and design source on to the renderer. load repeats
// this each time, so a context that changed since the last setter call is picked up before the
// rows are paginated.
void QVLabelViewerGraphicView::configureRenderer()
{
    mRenderer.setMergeContext(mergeContext());
    mRenderer.setList(mList);
    mRenderer.setDesignSource(mDesignSource);
}

// Changes the sheet and the scrollable area but lays out no cells: mLabelViews holds the former
// ones until load or loadPage runs.
void QVLabelViewerGraphicView::setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format,
                                                                quint32 orientation)
{
    mRenderer.setLabelFormat(format, orientation);
    updateContentSize();
    update();
}

void QVLabelViewerGraphicView::updateContentSize()
{
    if (QVLabelGraphicScrollView *scroll = scrollView())
        scroll->setContentSize(pageSize());
}

// Cells go first, so no early return leaves labels of an older load behind. Rows come from the
// rows source, else the document, else an empty array.
void QVLabelViewerGraphicView::load(qint64 page)
{
    mLabelViews.clear();
    configureRenderer();
    if (!mRenderer.labelFormat()) {
        emit pageItemsDidChange(0, 0);
        return;
    }
    if (mRowsSource)
        mRenderer.setRows(mRowsSource());
    else if (QVDocumentHost *doc = document())
        mRenderer.setRows(doc->listDocument().rowsForLabels());
    else
        mRenderer.setRows(QVIntegerArray());
    // Skipped when there are no rows, in which case labelNumber() keeps its previous value.
    if (mRenderer.rows().numberOfItems() > 0)
        mLabelFormatLabelNumber = QVLabelPageFormat::fromFormat(*mRenderer.labelFormat()).perPage();
    // Zero pages means no rows or a format without labels. Listeners are still told, and the
    // repaint shows the sheet without cells.
    if (mRenderer.paginate(page).pageNumber == 0) {
        report();
        update();
        return;
    }
    loadPage();
}

// Moves the index only; loadPage must follow for the cells to match it.
void QVLabelViewerGraphicView::setPageIndex(qint64 index)
{
    mRenderer.setPageIndex(index);
}

QList<QVLabelViewerGraphicLabelView> QVLabelViewerGraphicView::cellsForPage(qint64 page) const
{
    return mRenderer.cellsForPage(page);
}

void QVLabelViewerGraphicView::loadPage()
{
    mLabelViews.clear();
    if (!mRenderer.labelFormat())
        return;
    mLabelViews = mRenderer.cellsForPage(mRenderer.pagination().pageIndex);
    report();
    update();
}

void QVLabelViewerGraphicView::report()
{
    emit pageItemsDidChange(mRenderer.pageCount(), mRenderer.pagination().pageIndex);
}

// --- drawing

void QVLabelViewerGraphicView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Filled in widget coordinates before the transform is set, and before the return for an empty
    // page, so the exposed area is covered in every case.
    painter.fillRect(event->rect(), palette().color(QPalette::Dark).lighter(130));
    painter.setTransform(pointsToWidget());
    const QSizeF page = pageSize();
    if (page.isEmpty())
        return;
    // A faint shadow under the sheet.
    painter.fillRect(QRectF(QPointF(3, 3), page), QColor(0, 0, 0, 40));
    QVLabelPageRenderer::paintCells(painter, page, mLabelViews, design(), {borderDraw(), borderColor()});
}

// --- zoom and scrolling

QVLabelGraphicScrollView *QVLabelViewerGraphicView::scrollView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QVLabelGraphicScrollView *>(w))
            return scroll;
    return nullptr;
}

void QVLabelViewerGraphicView::setScale(int percent)
{
    // Clamped before the comparison, so asking for more than the maximum while already there does
    // nothing.
    percent = std::clamp(percent, QVLabelGraphicView::kMinimumScale, QVLabelGraphicView::kMaximumScale);
    if (percent == mScale)
        return;
    // Stored before the scroll view is told, so a call coming back with the same percent would
    // stop at the test above.
    mScale = percent;
    if (QVLabelGraphicScrollView *scroll = scrollView()) {
        scroll->setScaleFactor(float(percent) / 100);
        scroll->selectScale(percent);
    }
    update();
}

QTransform QVLabelViewerGraphicView::pointsToWidget() const
{
    const qreal s = mScale / 100.0;
    QPointF offset;
    if (QVLabelGraphicScrollView *scroll = scrollView())
        offset = scroll->offset();
    // The offset is in widget pixels, subtracted after scaling. At 200 % with an offset of 50,
    // page x 100 lands on 200 - 50 = 150; the inverse used for the mouse gives (150 + 50) / 2 =
    // 100.
    return QTransform(s, 0, 0, s, -offset.x(), -offset.y());
}

bool QVLabelViewerGraphicView::rulersVisible() const
{
    QVLabelGraphicScrollView *scroll = scrollView();
    return scroll && scroll->rulersVisible();
}

void QVLabelViewerGraphicView::setRulersVisible(bool visible)
{
    if (QVLabelGraphicScrollView *scroll = scrollView()) {
        scroll->horizontalRuler()->setMeasureUnit(measureUnit());
        scroll->verticalRuler()->setMeasureUnit(measureUnit());
        scroll->setRulersVisible(visible);
    }
}

// --- mouse and keys

const QVLabelViewerGraphicLabelView *QVLabelViewerGraphicView::cellAtPoint(const QPointF &point) const
{
    // Edges count as inside, so on a border shared by two cells the earlier one wins. The pointer
    // leads into mLabelViews and is good only until the next load or loadPage.
    for (const QVLabelViewerGraphicLabelView &cell : mLabelViews)
        if (cell.frame.contains(point))
            return &cell;
    return nullptr;
}

void QVLabelViewerGraphicView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QVLabelViewerGraphicLabelView *cell =
        cellAtPoint(pointsToWidget().inverted().map(event->position()));
    if (!cell)
        return;
    // Label numbers start again on each page, so only on page 1 do they name a pose start. Empty
    // cells are accepted too, which lets the start move back to a position skipped so far. The
    // viewer changes nothing itself; the receiver of the signal does.
    if ((event->modifiers() & Qt::ControlModifier) && pageIndex() == 1)
        emit poseStartRequested(cell->labelNumber);
}

void QVLabelViewerGraphicView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QVLabelViewerGraphicLabelView *cell =
        cellAtPoint(pointsToWidget().inverted().map(event->position()));
    // An empty cell shows no row: a double click on it does nothing.
    if (cell && !cell->isEmpty() && displayRowForLabel)
        displayRowForLabel(cell->row);
}

void QVLabelViewerGraphicView::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Typed characters have no use here and beep. Keys without printable text, such as the arrows,
    // and Ctrl combinations go on to the base class.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        QVBeep();
        return;
    }
    QVGraphicView::keyPressEvent(event);
}
