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

QTransform QVLabelViewerGraphicLabelView::affineTransform() const
{
    if (orientation != 1)
        return {};
    // In the cell's own coordinates: the design, laid out with the cell's
    // width and height exchanged, turned about the cell's centre.
    const QPointF c(frame.width() / 2, frame.height() / 2);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-90);
    t.translate(-c.y(), -c.x());
    return t;
}

QVLabelViewerGraphicView::QVLabelViewerGraphicView(QWidget *parent) : QVGraphicView(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QVLabelViewerGraphicView::~QVLabelViewerGraphicView() = default;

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
    if (mDesignSource)
        return mDesignSource();
    if (QVDocumentHost *doc = document())
        return doc->listDocument().list().currentLabel().get();
    return nullptr;
}

void QVLabelViewerGraphicView::setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format,
                                                                quint32 orientation)
{
    mLabelFormat = format;
    mLabelOrientation = orientation;
    updateContentSize();
    update();
}

QSizeF QVLabelViewerGraphicView::pageSize() const
{
    return mLabelFormat ? QVFormats::pageSize(*mLabelFormat) : QSizeF();
}

void QVLabelViewerGraphicView::updateContentSize()
{
    if (QVLabelGraphicScrollView *scroll = scrollView())
        scroll->setContentSize(pageSize());
}

void QVLabelViewerGraphicView::load(qint64 page)
{
    mLabelViews.clear();
    if (!mLabelFormat) {
        emit pageItemsDidChange(0, 0);
        return;
    }
    if (mRowsSource)
        mLabelRows = mRowsSource();
    else if (QVDocumentHost *doc = document())
        mLabelRows = doc->listDocument().rowsForLabels();
    else
        mLabelRows = QVIntegerArray();
    const QVLabelPageFormat format = QVLabelPageFormat::fromFormat(*mLabelFormat);
    if (mLabelRows.numberOfItems() > 0)
        mLabelFormatLabelNumber = format.perPage();
    mPagination = QVLabelViewerLayout::paginate(mLabelRows.numberOfItems(), mLabelPoseNumber, mLabelPoseStart,
                                                format.perPage(), page);
    if (mPagination.pageNumber == 0) {
        report();
        update();
        return;
    }
    loadPage();
}

void QVLabelViewerGraphicView::setPageIndex(qint64 index)
{
    if (mPagination.pageNumber == 0)
        return;
    mPagination.pageIndex = std::clamp<qint64>(index, 1, mPagination.pageNumber);
}

QList<QVLabelViewerGraphicLabelView> QVLabelViewerGraphicView::cellsForPage(qint64 page)
{
    QList<QVLabelViewerGraphicLabelView> cells;
    if (!mLabelFormat)
        return cells;
    const QVLabelPageFormat format = QVLabelPageFormat::fromFormat(*mLabelFormat);
    const QList<QVLabelCell> layout = QVLabelViewerLayout::layoutPage(format, mPagination, page);
    const QVLabel *label = design();
    QVList *list = mList ? mList : (document() ? &document()->listDocument().editableList() : nullptr);
    cells.reserve(layout.size());
    for (const QVLabelCell &place : layout) {
        QVLabelViewerGraphicLabelView cell;
        cell.frame = place.frame;
        cell.labelNumber = place.labelNumber;
        if (place.slot >= 0) {
            cell.row = mLabelRows.intAtLocation(quint32(place.slot));
            cell.outline = QVLabelGeometry::outline(format.form, place.frame);
            cell.orientation = mLabelOrientation;
            if (label && label->labelGraphics()) {
                for (const QVCodingPtr &item : *label->labelGraphics()) {
                    const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item);
                    if (!graphic)
                        continue;
                    QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
                    // The copies know the page, so that file and task names
                    // print.
                    copy->setGraphicView(this);
                    if (auto *text = dynamic_cast<QVLabelText *>(copy.get()))
                        text->adjustTextStorage(list, cell.row, qint32(mPagination.pageNumber), qint32(page));
                    else if (auto *group = dynamic_cast<QVLabelGroup *>(copy.get()))
                        group->adjustTextStorage(list, cell.row, qint32(mPagination.pageNumber),
                                                 qint32(page));
                    // A row's long values wrap into more lines than the
                    // design's box was drawn for: none of them is lost.
                    QVLabelText::fitContentsToBounds(*copy);
                    cell.graphics.append(copy);
                }
            }
        }
        cells.append(cell);
    }
    return cells;
}

void QVLabelViewerGraphicView::loadPage()
{
    mLabelViews.clear();
    if (!mLabelFormat)
        return;
    mLabelViews = cellsForPage(mPagination.pageIndex);
    report();
    update();
}

void QVLabelViewerGraphicView::report()
{
    emit pageItemsDidChange(mPagination.pageNumber, mPagination.pageIndex);
}

// --- drawing

void QVLabelViewerGraphicView::paintCell(QPainter &painter, const QVLabelViewerGraphicLabelView &cell,
                                         const QVDesign *design, const PaintOptions &options)
{
    if (cell.isEmpty())
        return;
    painter.save();
    painter.translate(cell.frame.topLeft());
    const QTransform turn = cell.affineTransform();
    const QPainterPath outline = cell.outline.translated(-cell.frame.topLeft());
    const QSizeF size = cell.frame.size();
    const QRectF designArea(QPointF(0, 0), cell.orientation == 1 ? size.transposed() : size);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (design)
        QVLabelGraphicView::paintDesignBackground(painter, *design, outline, designArea, turn);
    painter.setTransform(turn, true);
    for (qsizetype i = cell.graphics.size() - 1; i >= 0; --i) {
        painter.save();
        cell.graphics[i]->drawInViewIsSelected(painter, nullptr, false);
        painter.restore();
    }
    painter.restore();
    if (design)
        QVLabelGraphicView::paintDesignFrame(painter, *design, outline, designArea, turn);
    if (options.border) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(options.borderColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    painter.restore();
}

void QVLabelViewerGraphicView::paintPage(QPainter &painter, const QSizeF &pageSize,
                                         const QList<QVLabelViewerGraphicLabelView> &cells,
                                         const QVDesign *design, const PaintOptions &options)
{
    painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
    for (const QVLabelViewerGraphicLabelView &cell : cells)
        paintCell(painter, cell, design, options);
}

void QVLabelViewerGraphicView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark).lighter(130));
    painter.setTransform(pointsToWidget());
    const QSizeF page = pageSize();
    if (page.isEmpty())
        return;
    // A faint shadow under the sheet.
    painter.fillRect(QRectF(QPointF(3, 3), page), QColor(0, 0, 0, 40));
    paintPage(painter, page, mLabelViews, design(), {borderDraw(), borderColor()});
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
    percent = std::clamp(percent, QVLabelGraphicView::kMinimumScale, QVLabelGraphicView::kMaximumScale);
    if (percent == mScale)
        return;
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
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        QVBeep();
        return;
    }
    QVGraphicView::keyPressEvent(event);
}
