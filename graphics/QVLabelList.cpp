/*
 * Joins a sheet graphic to its table layout: the base class keeps bounds, stroke, alignments and
 * options, settings() bundles what the layout needs from them, and the tables come from the merge
 * context of the block's view. The change methods store through the base class and then lay out
 * again, so the picture follows the new value. Drawing reads only what the last layout left behind
 * and never starts a layout itself.
 */
#include "graphics/QVLabelList.h"

#include "graphics/QVGraphicView.h"
#include "graphics/QVMergeContext.h"

#include <QPainter>

namespace {

QVRegisterClass<QVLabelList> listRegistration(QStringLiteral("QVLabelList"),
                                              {QStringLiteral("QVLabelList"),
                                               QStringLiteral("QVLabelGraphic"), QStringLiteral("NSObject")});

} // namespace

QVLabelList::QVLabelList()
{
    // The block always lies on white: the stored fill says so too, so that
    // its archive reads the same anywhere.
    mFill = kFillColor;
    mFillColor = Qt::white;
    mStroke = kStrokeNone;
    mListParameters = QVLabelListLayout::kDefaultListParameters;
    // The layout keeps this bare pointer and hands it to the views it creates; as a member it
    // cannot outlive the block.
    mLayout.setGraphic(this);
}

QVLabelList::~QVLabelList() = default;

std::pair<const QVTableView *, const QVTableView *> QVLabelList::documentTables(const QVGraphicView *view)
{
    const QVMergeContext *document = view ? view->mergeContext() : nullptr;
    // Two nulls make the layout reset itself and stop, so a block without a document ends up with
    // no table rather than a stale one.
    if (!document)
        return {nullptr, nullptr};
    return {&document->tableView(), &document->tableViewLocked()};
}

QVLabelListLayout::Settings QVLabelList::settings() const
{
    return QVLabelListLayout::Settings{bounds(), listParameters(), verticalAlign(), horizontalAlign()};
}

void QVLabelList::loadTableView()
{
    const auto [main, locked] = documentTables(graphicView());
    mLayout.loadTableView(main, locked, settings());
}

void QVLabelList::loadTableViewInAnchorColumns(const QVLabelListPageRect &page, bool anchored)
{
    const auto [main, locked] = documentTables(graphicView());
    mLayout.loadTableViewInAnchorColumns(main, locked, settings(), page, anchored);
}

float QVLabelList::tableViewScaleFactorCompute(const QVGraphicView *view)
{
    const auto [main, locked] = documentTables(view);
    const float factor = QVLabelListLayout::tableViewScaleFactorCompute(main, locked, settings());
    // Only the number is stored: a table already laid out keeps its old columns and rows until the
    // next layout, which works out its own factor.
    mLayout.setTableViewScaleFactor(factor);
    return factor;
}

QPainterPath QVLabelList::bezierPath() const
{
    QPainterPath path;
    const QRectF frame = mLayout.tableFrame();
    // The frame is null until a first layout has run; a layout that finds nothing to show sets it
    // to the bounds.
    path.addRect(frame.isNull() ? bounds() : frame);
    return path;
}

void QVLabelList::drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected)
{
    const bool hasTable = mLayout.tableView() != nullptr;
    painter.save();
    painter.setTransform(affineTransform(), true);
    if (hasTable) {
        // The white ground, the outline and the shadow, then the table over
        // them, then the outline again so that no grid line covers it.
        QVLabelGraphic::drawInViewIsSelected(painter, view, false);
        // The clip stays on for the second outline below, which therefore repaints only the part
        // inside the table frame, where grid lines can run.
        painter.setClipRect(mLayout.tableFrame(), Qt::IntersectClip);
        mLayout.draw(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        paintStroke(painter, bezierPath(), std::nullopt, painter.deviceTransform());
    }
    if (view && view->editingView()) {
        // Where the block lies on the sheet, in editors only.
        QPen pen(QColor(211, 211, 211), 0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds().adjusted(-1, -1, 1, 1));
    }
    painter.restore();
    // The handles come after restore(), so neither the block's transform nor the table's clip
    // applies to them.
    if (selected || (view && view->editingGraphic() == this))
        drawHandlesInView(painter, view);
}

void QVLabelList::setBounds(const QRectF &bounds)
{
    // Must come before the layout, because settings() reads the rectangle back through bounds().
    QVLabelGraphic::setBounds(bounds);
    // During a mouse resize the table follows the mouse.
    if (isManipulatingBounds())
        loadTableView();
}

void QVLabelList::changeBounds(const QRectF &bounds, bool dirty)
{
    QVLabelGraphic::changeBounds(bounds, dirty);
    loadTableView();
}

void QVLabelList::changeStroke(quint32 stroke, bool dirty)
{
    QVLabelGraphic::changeStroke(stroke, dirty);
    loadTableView();
}

void QVLabelList::changeStrokeWidth(float width, bool dirty)
{
    QVLabelGraphic::changeStrokeWidth(width, dirty);
    loadTableView();
}

void QVLabelList::changeVerticalAlign(quint32 align, bool dirty)
{
    QVLabelGraphic::changeVerticalAlign(align, dirty);
    loadTableView();
}

void QVLabelList::changeHorizontalAlign(quint32 align, bool dirty)
{
    QVLabelGraphic::changeHorizontalAlign(align, dirty);
    loadTableView();
}

void QVLabelList::changeListParameters(quint32 parameters, bool dirty)
{
    // The option word decides titles, column sizing, locked columns and background, so the whole
    // table is rebuilt from it.
    QVLabelGraphic::changeListParameters(parameters, dirty);
    loadTableView();
}

void QVLabelList::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelGraphic::initWithCoder(coder);
    // Whatever an archive says, the block lies on white.
    mFill = kFillColor;
    mFillColor = Qt::white;
}

void QVLabelList::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelGraphic::copyInto(copy, mutableCopy);
    // Only the scale is carried over. The copy has a layout of its own, tied to itself by its
    // constructor, and shows no table until it is laid out.
    if (auto *list = dynamic_cast<QVLabelList *>(&copy))
        list->setTableViewScaleFactor(tableViewScaleFactor());
}
