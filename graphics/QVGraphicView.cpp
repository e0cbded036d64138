/*
 * Holds the display state that canvases share and turns changes to it into repaints or refreshes.
 * Graphics reach it through invalidateGraphic, which also prunes the selection, and through the
 * undo manager of the document, while panels are tracked by weak pointers because they come and go
 * on their own. Sizes are in points, and pointsToWidget is the one place where the zoom enters.
 */
#include "graphics/QVGraphicView.h"

#include "controls/QV_Panel.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelGraphic.h"
#include "graphics/QVMergeContext.h"
#include "values/QVMeasure.h"

#include <QPageSize>

QVGraphicView::QVGraphicView(QWidget *parent)
    : QWidget(parent),
      mMeasureUnit(QVMeasure::sharedManager().measureSystem() == QVMeasure::MetricSystem ? kUnitCentimeters
                                                                                         : kUnitInches)
{
}

QVGraphicView::~QVGraphicView()
{
    // The floating panels of its graphics stop following it: they may
    // outlive it (the undo manager keeps their graphics), and it is no
    // canvas any more once its own part is gone.
    for (const QPointer<QV_Panel> &panel : std::as_const(mFloatingPanels))
        if (panel && panel->followedWidget() == this)
            panel->stopFollowing();
    if (mEditingGraphic && mEditingGraphic->graphicView() == this)
        mEditingGraphic = nullptr;
}

void QVGraphicView::updateFloatingPanels()
{
    // A panel may have been deleted, or may follow another canvas by now; both are passed over,
    // and their entries stay in the list.
    for (const QPointer<QV_Panel> &panel : std::as_const(mFloatingPanels))
        if (panel && panel->followedWidget() == this)
            panel->updatePosition();
}

void QVGraphicView::addFloatingPanel(QV_Panel *panel)
{
    // Entries of deleted panels are dropped here, so that the list does not grow with every panel
    // opened.
    mFloatingPanels.removeIf([](const QPointer<QV_Panel> &p) { return !p; });
    mFloatingPanels.append(panel);
}

QVUndoManager *QVGraphicView::undoManager() const
{
    return mMergeContext ? &mMergeContext->listDocument().undoManager() : nullptr;
}

void QVGraphicView::setSelectedGraphics(const QList<std::shared_ptr<QVLabelGraphic>> &graphics)
{
    mSelectedGraphics = graphics;
    update();
}

bool QVGraphicView::graphicIsSelected(const QVLabelGraphic *graphic) const
{
    for (const auto &selected : mSelectedGraphics)
        if (selected.get() == graphic)
            return true;
    return false;
}

bool QVGraphicView::graphicShowsOnRulers(const QVLabelGraphic *graphic) const
{
    // The first test merely compares pointers, but the mask is read from the entry itself, hence
    // the null check.
    for (const auto &selected : mSelectedGraphics)
        if (selected.get() == graphic || (selected && selected->maskGraphic().get() == graphic))
            return true;
    return false;
}

void QVGraphicView::invalidateGraphic(QVLabelGraphic *graphic)
{
    update();
    // A graphic outside the selection needs the redraw alone, which spares fetching and searching
    // the whole design. With the empty graphics() of this class, a selected graphic leaves the
    // selection.
    if (!graphic || !graphicIsSelected(graphic))
        return;
    const QList<std::shared_ptr<QVLabelGraphic>> all = graphics();
    const bool present =
        std::any_of(all.begin(), all.end(), [graphic](const auto &g) { return g.get() == graphic; });
    if (!present)
        mSelectedGraphics.removeIf([graphic](const auto &g) { return g.get() == graphic; });
}

void QVGraphicView::setEditingGraphicEditorView(QVLabelGraphic *graphic, QWidget *editor)
{
    mEditingGraphic = graphic;
    mEditorView = editor;
}

void QVGraphicView::endEditing()
{
    // Nothing is cleared here: mEditingGraphic stays set until the graphic calls
    // setEditingGraphicEditorView with null.
    if (mEditingGraphic)
        mEditingGraphic->endEditingInView(this);
}

QTransform QVGraphicView::pointsToWidget() const
{
    // At 150 percent the factor is 1.5, so the point (20, 10) lands on pixel (30, 15).
    const qreal s = scale() / 100.0;
    return QTransform::fromScale(s, s);
}

QRectF QVGraphicView::visibleRect() const
{
    // The visible region is empty while the widget is hidden; its whole rectangle then stands in,
    // so that creationArea still has an extent.
    const QRect shown = visibleRegion().boundingRect();
    return pointsToWidget().inverted().mapRect(QRectF(shown.isEmpty() ? rect() : shown));
}

QSizeF QVGraphicView::labelDocumentSize() const
{
    return defaultPageSize();
}

QSizeF QVGraphicView::defaultPageSize()
{
    // In whole points, A4 is 595 by 842 and Letter 612 by 792.
    const bool letter = QVMeasure::sharedManager().measureSystem() != QVMeasure::MetricSystem;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Point);
}

void QVGraphicView::setGridShow(bool show)
{
    if (show == mGridShow)
        return;
    mGridShow = show;
    update();
}

float QVGraphicView::gridSpacing()
{
    // Zero means "not set". A step once derived no longer follows the unit: about 28.35 points (72
    // / 2.54) stay after a change from centimetres to inches, until setGridSpacing(0) has the next
    // call derive it again.
    if (mGridSpacing != 0)
        return mGridSpacing;
    switch (mMeasureUnit) {
    case kUnitInches:
        mGridSpacing = QVMeasure::kPointsPerInch;
        break;
    case kUnitCentimeters:
        mGridSpacing = float(QVMeasure::kPointsPerInch / QVMeasure::kCentimetersPerInch);
        break;
    case kUnitPoints:
        mGridSpacing = 25;
        break;
    // An unknown unit leaves the step at 0, which callers must expect before they divide or loop
    // by it.
    default:
        break;
    }
    return mGridSpacing;
}

void QVGraphicView::setGridSpacing(float spacing)
{
    if (spacing == mGridSpacing)
        return;
    mGridSpacing = spacing;
    update();
}

QColor QVGraphicView::gridColor() const
{
    // The field stays invalid while unset, so storing an invalid colour brings this light grey
    // back.
    return mGridColor.isValid() ? mGridColor : QColor(204, 204, 204);
}

void QVGraphicView::setGridColor(const QColor &color)
{
    if (color == mGridColor)
        return;
    mGridColor = color;
    update();
}

void QVGraphicView::setBorderDraw(bool draw)
{
    if (draw == mBorderDraw)
        return;
    mBorderDraw = draw;
    update();
}

QColor QVGraphicView::borderColor() const
{
    return mBorderColor.isValid() ? mBorderColor : QColor(0, 0, 255);
}

void QVGraphicView::setBorderColor(const QColor &color)
{
    if (color == mBorderColor)
        return;
    mBorderColor = color;
    update();
}

void QVGraphicView::setMeasureUnit(quint32 unit)
{
    // Stored before the two refreshes, so that overrides asking measureUnit() get the new unit.
    // Setting the same unit again refreshes too.
    mMeasureUnit = unit;
    updateInspector();
    updateRulers();
}
