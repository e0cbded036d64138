// The canvas's mouse and keys: a press chooses what the drag does (a
// rubber band, a move of the selection, a knob), each move event steps it
// and the release ends it. Moves and resizes snap through the pure
// snapping functions and bracket the graphics' bounds changes, so that a
// drag is one undo step.
#include "designs/QVLabelGraphicView.h"

#include "designs/QVDesignController.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVLabelSnapping.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVBeep.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include <cmath>

// --- hit testing

QVLabelGraphicPtr QVLabelGraphicView::graphicUnderPoint(const QPointF &point) const
{
    // The list runs front to back, so the first hit is the topmost graphic.
    for (const QVLabelGraphicPtr &graphic : graphics())
        if (graphic->drawingBounds().contains(point) &&
            graphic->hitTestIsSelected(point, graphicIsSelected(graphic.get())))
            return graphic;
    return nullptr;
}

// Searches the selection alone, so a selected graphic is found even when another one covers it.
// The press and the cursor ask this before graphicUnderPoint.
QVLabelGraphicPtr QVLabelGraphicView::selectedGraphicUnderPoint(const QPointF &point) const
{
    for (const QVLabelGraphicPtr &graphic : selectedGraphics())
        if (graphic->drawingBounds().contains(point) && graphic->hitTestIsSelected(point, true))
            return graphic;
    return nullptr;
}

// Starts behind the rearmost graphic of the given list: with those at indices 1 and 3, the search
// begins at 4. Graphics lying between them are not considered.
QVLabelGraphicPtr
QVLabelGraphicView::graphicUnderPointUnderGraphics(const QPointF &point,
                                                   const QList<QVLabelGraphicPtr> &over) const
{
    const QList<QVLabelGraphicPtr> all = graphics();
    qsizetype rearmost = -1;
    // indexOf gives -1 for a graphic not in the list, which the maximum ignores; an empty list
    // therefore searches from the front.
    for (const QVLabelGraphicPtr &graphic : over)
        rearmost = std::max(rearmost, all.indexOf(graphic));
    for (qsizetype i = rearmost + 1; i < all.size(); ++i)
        if (all[i]->drawingBounds().contains(point) &&
            all[i]->hitTestIsSelected(point, graphicIsSelected(all[i].get())))
            return all[i];
    return nullptr;
}

// Goes by drawing bounds, not by shape. A rectangle without width or height finds nothing, as
// QRectF::intersects is false for it.
QList<QVLabelGraphicPtr> QVLabelGraphicView::graphicsIntersectingRect(const QRectF &rect) const
{
    QList<QVLabelGraphicPtr> found;
    for (const QVLabelGraphicPtr &graphic : graphics())
        if (graphic->drawingBounds().intersects(rect))
            found.append(graphic);
    return found;
}

// Lets createGraphic see whether a place is taken. Both coordinates of the top left corner must
// lie within the tolerance.
QVLabelGraphicPtr QVLabelGraphicView::graphicWithBoundsOrigin(const QPointF &point) const
{
    for (const QVLabelGraphicPtr &graphic : graphics()) {
        const QPointF o = graphic->bounds().topLeft();
        if (QVLabelSnapping::distance(o.x(), point.x()) <= originTolerance() &&
            QVLabelSnapping::distance(o.y(), point.y()) <= originTolerance())
            return graphic;
    }
    return nullptr;
}

// --- events

void QVLabelGraphicView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored mouse event goes on to the parent widget.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    press(pointFromWidget(event->position()), event->modifiers(), false);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so this has to
// do the whole work of a press.
void QVLabelGraphicView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    press(pointFromWidget(event->position()), event->modifiers(), true);
}

void QVLabelGraphicView::mouseMoveEvent(QMouseEvent *event)
{
    if (mTracking == Tracking::None || !(event->buttons() & Qt::LeftButton))
        return;
    drag(pointFromWidget(event->position()), event->modifiers());
}

void QVLabelGraphicView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    release(pointFromWidget(event->position()), event->modifiers());
}

// Runs the action at once when no drag is on, otherwise queues it for release, which runs the
// queue in order. This keeps the graphics from being replaced in the middle of a drag.
void QVLabelGraphicView::runAfterTracking(std::function<void()> action)
{
    if (mTracking == Tracking::None)
        action();
    else
        mAfterTracking.push_back(std::move(action));
}

void QVLabelGraphicView::press(const QPointF &p, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    // A drag whose release did not arrive is finished first, so that its bounds manipulation is
    // closed and its queued actions run before new state is set up.
    if (mTracking != Tracking::None)
        release(p, modifiers);
    mPressPoint = p;
    // A selected graphic wins over an unselected one in front of it, so it can be dragged although
    // covered.
    QVLabelGraphicPtr g = selectedGraphicUnderPoint(p);
    if (!g)
        g = graphicUnderPoint(p);
    // A press on the graphic being edited keeps the editing open and goes straight to a knob or a
    // move, without touching the selection.
    if (editingGraphic() && g && g.get() == editingGraphic()) {
        if (const quint32 knob = g->knobUnderPoint(p))
            startKnob(g, knob, p);
        else
            startMove(p, modifiers);
        return;
    }
    // A press anywhere else ends the editing before the selection changes or another editor opens.
    if (editingGraphic())
        endEditing();
    // A double click on a graphic that cannot be edited falls through and acts as a single press.
    if (doubleClick && g && g->isEditable()) {
        startEditingGraphic(g);
        return;
    }
    selectAndTrack(p, modifiers);
}

// Shift adds to the selection or takes from it, Control reaches for the graphic behind the
// selected ones, and Alt over empty canvas makes the band deselect.
void QVLabelGraphicView::selectAndTrack(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool behind = modifiers & Qt::ControlModifier;
    QVLabelGraphicPtr g;
    // When nothing lies behind, the search falls back to the topmost graphic, so repeated Control
    // presses go round a stack: with A over B over C and A selected, they pick B, then C, then A
    // again.
    if (behind && !selectedGraphics().isEmpty()) {
        g = graphicUnderPointUnderGraphics(p, selectedGraphics());
        if (!g)
            g = graphicUnderPoint(p);
    }
    if (!g) {
        g = selectedGraphicUnderPoint(p);
        if (!g)
            g = graphicUnderPoint(p);
    }
    const bool selected = g && graphicIsSelected(g.get());
    // A press on a selected graphic keeps the whole selection, so that several can be dragged
    // together. Any other press without Shift drops it, also over empty canvas.
    if (!extend && !selected)
        clearSelection();
    if (!g) {
        // Without Shift the selection has just been cleared, so a deselecting band has graphics to
        // remove only when Shift is held with Alt.
        startRubberband(p, modifiers & Qt::AltModifier);
        return;
    }
    if (extend) {
        if (selected) {
            if (const quint32 knob = g->knobUnderPoint(p)) {
                startKnob(g, knob, p);
            } else {
                deselectGraphic(g);
                // Absorb does nothing on drag or release, yet counts as tracking: the rest of this
                // press is swallowed and actions given to runAfterTracking wait for its end.
                mTracking = Tracking::Absorb;
            }
            return;
        }
    } else if (selected) {
        // Knobs respond only on a graphic that was selected before the press; a press that newly
        // selects one does not resize it.
        if (const quint32 knob = g->knobUnderPoint(p)) {
            startKnob(g, knob, p);
            return;
        }
    }
    // Reached by a newly picked graphic and by a selected one pressed off its knobs.
    selectGraphic(g);
    loadInspectorGraphic();
    // A locked graphic can be selected, but its press starts no move, not even of the others
    // selected with it.
    if (g->isLocked())
        mTracking = Tracking::Absorb;
    else
        startMove(p, modifiers);
}

void QVLabelGraphicView::drag(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    switch (mTracking) {
    case Tracking::Rubberband:
        dragRubberband(p);
        break;
    case Tracking::Move:
        dragMove(p);
        break;
    case Tracking::Knob:
        dragKnob(p, modifiers);
        break;
    // None and Absorb end up here and ignore the pointer.
    default:
        break;
    }
}

void QVLabelGraphicView::release(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    const Tracking was = mTracking;
    // Cleared before the case runs, so an action handed to runAfterTracking from here on runs at
    // once instead of joining the queue.
    mTracking = Tracking::None;
    switch (was) {
    case Tracking::Rubberband: {
        // Copied, because the members are emptied before the loop that uses the list.
        const QList<QVLabelGraphicPtr> band = mRubberbandGraphics;
        const bool deselecting = mRubberbandIsDeselecting;
        mRubberbandRect = QRectF();
        mRubberbandGraphics.clear();
        for (const QVLabelGraphicPtr &graphic : band) {
            if (deselecting)
                deselectGraphic(graphic);
            else
                selectGraphic(graphic);
        }
        update();
        break;
    }
    case Tracking::Move: {
        if (rulersVisible())
            stopEchoingMoveToRulers();
        // A press that stayed below the threshold did not start the bounds manipulation, so there
        // is nothing to stop. Each start in dragMove needs its stop here.
        if (mMove && mMove->started) {
            for (const QVLabelGraphicPtr &graphic : mMove->graphics)
                graphic->stopBoundsManipulation();
            // A click, or a drag that snapping held in place, leaves no action name behind.
            if (mMove->moved && mController)
                mController->setActionName("Label_Editor_Undo_Set_Bounds_Move");
        }
        mMove.reset();
        break;
    }
    case Tracking::Knob: {
        if (rulersVisible())
            stopEchoingMoveToRulers();
        if (mKnob) {
            // startKnob opens the manipulation at the press, without a threshold, so it is closed
            // here even if the pointer did not move.
            mKnob->graphic->stopBoundsManipulation();
            updateRulers();
            // Checked again as well as at the start, since the edited graphic may have changed
            // during the drag.
            if (mKnob->editing && mKnob->graphic.get() == editingGraphic())
                mKnob->graphic->makeEditorFirstResponder();
            // Compared with the bounds at the press, so a knob dragged away and back to the same
            // size names no step.
            if (mKnob->graphic->bounds() != mKnob->startBounds && mController)
                mController->setActionName("Label_Editor_Undo_Set_Bounds_Size_By_Knob");
        }
        mKnob.reset();
        break;
    }
    default:
        break;
    }
    Q_UNUSED(p);
    // Takes the guides off the canvas after a move or a knob drag.
    if (mMoving) {
        mMoving = false;
        resetGuides();
        update();
    }
    updateInspector();
    // What waited for the drag's end (a reload of the design).
    std::vector<std::function<void()>> after;
    // Swapped into a local list, so an action that queues another one does not change the list
    // being walked. The new one waits for the next release.
    after.swap(mAfterTracking);
    for (const auto &action : after)
        action();
}

// --- rubber band

void QVLabelGraphicView::startRubberband(const QPointF &, bool deselecting)
{
    mTracking = Tracking::Rubberband;
    mRubberbandIsDeselecting = deselecting;
    // The null rectangle tells paintCanvas that there is no band yet, and a click without a drag
    // finds no graphics to select.
    mRubberbandRect = QRectF();
    mRubberbandGraphics.clear();
}

void QVLabelGraphicView::dragRubberband(const QPointF &p)
{
    // Back at the press point the band is gone and its list empty, so letting go there changes
    // nothing.
    if (p == mPressPoint) {
        mRubberbandRect = QRectF();
        mRubberbandGraphics.clear();
        update();
        return;
    }
    // Normalized, as the drag may go left or up: from (50, 60) to (20, 90) gives the origin (20,
    // 60) and a size of 30 by 30.
    const QRectF band = QRectF(mPressPoint, p).normalized();
    if (band == mRubberbandRect)
        return;
    mRubberbandRect = band;
    // Found afresh at each step, so graphics the band has left drop out. The selection itself
    // changes only in release.
    mRubberbandGraphics = graphicsIntersectingRect(band);
    update();
}

// --- move

void QVLabelGraphicView::resetGuides()
{
    // Minus one stands for none, both in the guide positions and in their extents; paintCanvas
    // tests for it.
    for (QPointF *p :
         {&mMovingGridPointMin, &mMovingGridPointMax, &mMovingGuidPointMin, &mMovingGuidPointMax,
          &mMovingGuidPointMid, &mMovingGuidPointMinX, &mMovingGuidPointMaxX, &mMovingGuidPointMidX,
          &mMovingGuidPointMinY, &mMovingGuidPointMaxY, &mMovingGuidPointMidY})
        *p = {-1, -1};
}

// The graphics a move can align with. The edited one stays in the list even while it moves,
// because its bounds, the mask, stay in place.
QList<QVLabelGraphicPtr> QVLabelGraphicView::snapOthers(const QList<QVLabelGraphicPtr> &moving) const
{
    QList<QVLabelGraphicPtr> others;
    for (const QVLabelGraphicPtr &graphic : graphics())
        if (!moving.contains(graphic) || graphic.get() == editingGraphic())
            others.append(graphic);
    return others;
}

void QVLabelGraphicView::startMove(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    resetGuides();
    mMoving = true;
    const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
    if (selection.size() == 1 && selection.first().get() == editingGraphic() &&
        dynamic_cast<const QVLabelText *>(editingGraphic())) {
        // Presses in the text's editor belong to the editor. A picture
        // edited inside its mask is dragged: it moves alone, the mask stays.
        mMoving = false;
        // The tracking is still None here, so mouseMoveEvent drops what follows of this press.
        return;
    }
    mMove = std::make_unique<MoveState>();
    mMove->graphics = selection;
    mMove->startUnion = QVDesignController::boundsForGraphics(selection);
    // Where the pointer took hold of the selection: a press at (110, 55) on a union at (100, 50)
    // gives (10, 5). dragMove subtracts it to find the wanted corner.
    mMove->offset = p - mMove->startUnion.topLeft();
    // The pointer position last applied, after snapping. Each step moves the graphics by the
    // difference from it.
    mMove->previous = p;
    // Alt counts at the press; pressing or releasing it later in the drag has no effect.
    mMove->constrain = modifiers & Qt::AltModifier;
    mTracking = Tracking::Move;
    if (rulersVisible())
        beginEchoingMoveToRulers(mMove->startUnion);
}

// Snaps the selection's union as one rectangle, turns the result back into a pointer position and
// moves each graphic by the difference from the last step, so the graphics keep their places
// relative to each other.
void QVLabelGraphicView::dragMove(const QPointF &p)
{
    MoveState &m = *mMove;
    // The move begins once either direction reaches the threshold. From then on small steps count
    // too, so the pointer can return close to the press.
    if (!m.started) {
        if (std::fabs(p.x() - mPressPoint.x()) < kDragThreshold &&
            std::fabs(p.y() - mPressPoint.y()) < kDragThreshold) {
            updateInspector();
            return;
        }
        m.started = true;
        m.firstAfterStart = true;
        // Has to come before the first moveBy, and release stops it for the same list of graphics.
        for (const QVLabelGraphicPtr &graphic : m.graphics)
            graphic->startBoundsManipulation();
    }
    resetGuides();
    // Only the size of this rectangle is used. The position comes from the pointer, so the shifts
    // made by snapping do not add up from step to step.
    const QRectF u = QVDesignController::boundsForGraphics(m.graphics);
    const QPointF t = p - m.offset;
    const QList<QVLabelGraphicPtr> others = snapOthers(m.graphics);
    // A value of 1 snaps to the grid even when it is hidden, 2 only while it shows, and others not
    // at all.
    const bool gridOn = mGridGuidShow == 1 || (mGridGuidShow == 2 && gridShow());
    const bool anyGuide = mGuidCenter || mGuidBorder || mGuidEditor;
    const QRectF label = paperRect();
    QVLabelSnapping::MoveAxis ax, ay;
    ax.position = t.x();
    ax.length = u.width();
    ay.position = t.y();
    ay.length = u.height();
    ax.step = ay.step = gridSpacing();
    ax.grid = ay.grid = gridOn;
    ax.edges = ay.edges = mGuidBorder;
    ax.centres = ay.centres = mGuidCenter;
    ax.label = ay.label = mGuidEditor && !label.isEmpty();
    ax.labelSpan = {label.x(), label.width()};
    ay.labelSpan = {label.y(), label.height()};
    if (anyGuide) {
        // Filled in the order of the list of others, because snapMove answers with indices that
        // are used on that list below.
        for (const QVLabelGraphicPtr &other : others) {
            const QRectF b = other->bounds();
            ax.others.append({b.x(), b.width()});
            ay.others.append({b.y(), b.height()});
        }
    }
    const QVLabelSnapping::MoveAxisResult rx = QVLabelSnapping::snapMove(ax);
    const QVLabelSnapping::MoveAxisResult ry = QVLabelSnapping::snapMove(ay);
    mMovingGridPointMin = {rx.gridMin, ry.gridMin};
    mMovingGridPointMax = {rx.gridMax, ry.gridMax};
    mMovingGuidPointMin = {rx.guideMin, ry.guideMin};
    mMovingGuidPointMax = {rx.guideMax, ry.guideMax};
    mMovingGuidPointMid = {rx.guideMid, ry.guideMid};
    // Guide extents: between the moved selection and the graphic joined.
    const QRectF moved(QPointF(rx.position, ry.position), u.size());
    // The extent of a vertical guide, top and bottom packed into a point: a selection from 100 to
    // 140 joined to a graphic from 20 to 60 gives (20, 140). A negative index means no graphic was
    // joined, and the guide runs across the area.
    const auto spanY = [&](int other) -> QPointF {
        if (other < 0)
            return {-1, -1};
        const QRectF o = others[other]->bounds();
        return {std::min(moved.top(), o.top()), std::max(moved.bottom(), o.bottom())};
    };
    const auto spanX = [&](int other) -> QPointF {
        if (other < 0)
            return {-1, -1};
        const QRectF o = others[other]->bounds();
        return {std::min(moved.left(), o.left()), std::max(moved.right(), o.right())};
    };
    // The trailing X names the guide's position axis, so these members hold vertical ranges; those
    // ending in Y hold horizontal ones.
    mMovingGuidPointMinX = spanY(rx.minOther);
    mMovingGuidPointMaxX = spanY(rx.maxOther);
    mMovingGuidPointMidX = spanY(rx.midOther);
    mMovingGuidPointMinY = spanX(ry.minOther);
    mMovingGuidPointMaxY = spanX(ry.maxOther);
    mMovingGuidPointMidY = spanX(ry.midOther);

    // Adding the offset makes this comparable with the previous position. With the offset (10, 5),
    // a corner snapped to (110, 53) gives (120, 58); from (110, 55) the graphics move by (10, 3).
    QPointF snapped = QPointF(rx.position, ry.position) + m.offset;
    if (m.constrain) {
        // The direction is chosen at the first step and kept: 1 is across, 2 is up and down.
        // Fractions are cut before comparing, so 3.9 across and 3.2 down are equal, and a tie goes
        // to up and down.
        if (m.axis == 0) {
            const double dx = std::fabs(std::trunc(snapped.x() - m.previous.x()));
            const double dy = std::fabs(std::trunc(snapped.y() - m.previous.y()));
            m.axis = dx > dy ? 1 : 2;
        }
        // The other coordinate repeats the previous one, so it stays at its value from the press
        // for the whole drag.
        if (m.axis == 1)
            snapped.setY(m.previous.y());
        else
            snapped.setX(m.previous.x());
    }
    const QPointF delta = snapped - m.previous;
    const bool guideShown = rx.snapped || ry.snapped;
    if (!delta.isNull()) {
        // Locked graphics in a mixed selection stay where they are.
        for (const QVLabelGraphicPtr &graphic : m.graphics)
            if (!graphic->isLocked())
                graphic->moveBy(delta);
        m.moved = true;
        m.previous = snapped;
        if (rulersVisible())
            continueEchoingMoveToRulers(QVDesignController::boundsForGraphics(m.graphics));
        mPasteCascadeDelta += delta;
        update();
    } else if (m.firstAfterStart && guideShown) {
        // Snapping can hold the selection still at the first step; without this repaint the guide
        // that holds it would not appear.
        update();
    }
    m.firstAfterStart = false;
    // Follows the snapped point, not the raw pointer.
    scrollRectToVisible(QRectF(snapped, QSizeF(1, 1)));
    updateInspector();
}

// --- knobs

void QVLabelGraphicView::startKnob(const QVLabelGraphicPtr &graphic, quint32 knob, const QPointF &)
{
    // Makes paintCanvas show guides for a resize as it does for a move.
    mMoving = true;
    resetGuides();
    mKnob = std::make_unique<KnobState>();
    mKnob->graphic = graphic;
    mKnob->knob = knob;
    // Every step resizes from these bounds, not from the last result, and release compares with
    // them.
    mKnob->startBounds = graphic->bounds();
    mKnob->editing = graphic.get() == editingGraphic();
    graphic->startBoundsManipulation();
    mTracking = Tracking::Knob;
    if (rulersVisible())
        beginEchoingMoveToRulers(mKnob->startBounds);
}

void QVLabelGraphicView::dragKnob(const QPointF &pointer, Qt::KeyboardModifiers modifiers)
{
    KnobState &k = *mKnob;
    // Invalidated before the resize and again after it, to cover the old place and the new one.
    invalidateGraphic(k.graphic.get());
    resetGuides();
    // Knobs 2 and 7 take the pointer's horizontal position as it is, and knobs 4 and 5 its
    // vertical one. The others snap in both directions.
    const bool snapX = k.knob != 2 && k.knob != 7;
    const bool snapY = k.knob != 4 && k.knob != 5;
    const bool gridOn = mGridGuidShow == 1 || (mGridGuidShow == 2 && gridShow());
    const QRectF label = paperRect();
    // Only the resized graphic is left out; other selected graphics stand still during a resize
    // and can be aligned with.
    QList<QVLabelGraphicPtr> others;
    for (const QVLabelGraphicPtr &graphic : graphics())
        if (graphic != k.graphic)
            others.append(graphic);
    QVLabelSnapping::KnobAxis ax, ay;
    ax.point = pointer.x();
    ay.point = pointer.y();
    ax.step = ay.step = gridSpacing();
    ax.grid = ay.grid = gridOn;
    ax.label = ay.label = mGuidEditor && !label.isEmpty();
    ax.labelSpan = {label.x(), label.width()};
    ay.labelSpan = {label.y(), label.height()};
    ax.edges = ay.edges = mGuidBorder;
    for (const QVLabelGraphicPtr &other : others) {
        const QRectF b = other->bounds();
        ax.others.append({b.x(), b.width()});
        ay.others.append({b.y(), b.height()});
    }
    QPointF p = pointer;
    int otherX = -1, otherY = -1;
    if (snapX) {
        const auto r = QVLabelSnapping::snapKnob(ax);
        p.setX(r.point);
        // A resize moves one point, so only the Min guides are used; Max and Mid stay at -1 from
        // resetGuides.
        if (r.gridGuide >= 0)
            mMovingGridPointMin.setX(r.gridGuide);
        if (r.guide >= 0)
            mMovingGuidPointMin.setX(r.guide);
        otherX = r.other;
    }
    if (snapY) {
        const auto r = QVLabelSnapping::snapKnob(ay);
        p.setY(r.point);
        if (r.gridGuide >= 0)
            mMovingGridPointMin.setY(r.gridGuide);
        if (r.guide >= 0)
            mMovingGuidPointMin.setY(r.guide);
        otherY = r.other;
    }
    const QPointF asked = p;
    // The graphic may change the point and may answer with another knob. That knob is kept for the
    // next step, where it also decides which directions snap.
    k.knob = k.graphic->resizeByMovingKnobToPointInEventInOriginalBounds(k.knob, p, modifiers, k.startBounds);
    scrollRectToVisible(QRectF(p, QSizeF(1, 1)));
    if (p != asked) {
        // The graphic moved the point (kept proportions): guides that no
        // longer meet it go.
        for (QPointF *g : {&mMovingGridPointMin, &mMovingGuidPointMin}) {
            // A guide at 100 stays when the point ends at 100.6 and goes when it ends at 101.5.
            if (g->x() >= 0 && QVLabelSnapping::distance(g->x(), p.x()) >= 1)
                g->setX(-1);
            if (g->y() >= 0 && QVLabelSnapping::distance(g->y(), p.y()) >= 1)
                g->setY(-1);
        }
    }
    const QRectF b = k.graphic->bounds();
    // The extent is set even if the guide was dropped just above; paintCanvas looks at the guide's
    // position first and then ignores it.
    if (otherX >= 0) {
        const QRectF o = others[otherX]->bounds();
        mMovingGuidPointMinX = {std::min(b.top(), o.top()), std::max(b.bottom(), o.bottom())};
    }
    if (otherY >= 0) {
        const QRectF o = others[otherY]->bounds();
        mMovingGuidPointMinY = {std::min(b.left(), o.left()), std::max(b.right(), o.right())};
    }
    invalidateGraphic(k.graphic.get());
    updateInspector();
    if (rulersVisible())
        continueEchoingMoveToRulers(b);
    update();
}

// --- keys

void QVLabelGraphicView::moveSelectedGraphicsByPoint(const QPointF &delta)
{
    // A copy, so the loop holds even if a move should alter the selection. Key moves go straight
    // to the graphics, without snapping or guides.
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    if (selection.isEmpty())
        return;
    for (const QVLabelGraphicPtr &graphic : selection)
        if (!graphic->isLocked())
            graphic->moveBy(delta);
    if (mController)
        mController->setActionName("Label_Editor_Undo_Set_Bounds_Move_By_Point");
}

void QVLabelGraphicView::keyPressEvent(QKeyEvent *event)
{
    // One point for each key press, ten with Shift.
    const qreal step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        moveSelectedGraphicsByPoint({-step, 0});
        return;
    case Qt::Key_Right:
        moveSelectedGraphicsByPoint({step, 0});
        return;
    case Qt::Key_Up:
        moveSelectedGraphicsByPoint({0, -step});
        return;
    case Qt::Key_Down:
        moveSelectedGraphicsByPoint({0, step});
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        deleteSelection();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only the first character is checked. Alt is let through, since some keyboard layouts need it
    // to type a character.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        insertText(text);
        return;
    }
    QVGraphicView::keyPressEvent(event);
}

bool QVLabelGraphicView::event(QEvent *event)
{
    // Tab moves nothing here: the canvas keeps the keys it is given.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a normal press instead of firing a
        // shortcut bound to it, so Backspace and Delete reach keyPressEvent.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete))
            event->accept();
    }
    return QVGraphicView::event(event);
}

// Typing on the canvas goes to the text being edited, or opens the one selected text first. With
// several graphics selected, or none, it beeps.
void QVLabelGraphicView::insertText(const QString &text)
{
    QVLabelText *target = dynamic_cast<QVLabelText *>(editingGraphic());
    if (!target) {
        const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
        if (selection.size() == 1 && std::dynamic_pointer_cast<QVLabelText>(selection.first()) &&
            selection.first()->isEditable()) {
            startEditingGraphic(selection.first());
            target = dynamic_cast<QVLabelText *>(editingGraphic());
        }
    }
    if (!target || !target->editor()) {
        QVBeep();
        return;
    }
    // Moving to the end also drops a selection in the editor, so the typed text is appended and
    // replaces nothing.
    QTextCursor cursor = target->editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    target->editor()->setTextCursor(cursor);
    target->editor()->insertPlainText(text);
}

// --- in-place editing and creation

void QVLabelGraphicView::startEditingGraphic(const QVLabelGraphicPtr &graphic)
{
    if (!graphic || !graphic->isEditable())
        return;
    graphic->startEditingWithEventInView(nullptr, this);
}

void QVLabelGraphicView::endEditing()
{
    QVLabelGraphic *graphic = editingGraphic();
    if (!graphic)
        return;
    auto *text = dynamic_cast<QVLabelText *>(graphic);
    // Taken before the editing ends, because ending may store new contents; nameContentsStep
    // compares the two.
    const QVAttributedString before = text ? text->contents() : QVAttributedString();
    graphic->endEditingInView(this);
    nameContentsStep(text, before);
    invalidateGraphic(graphic);
    setEditingGraphicEditorView(nullptr, nullptr);
    // Gives the keys back to the canvas once the editor is gone.
    setFocus(Qt::OtherFocusReason);
}

// Ends text editing so that the undo about to follow meets the typed text as a step of its own.
// Other graphics, or a view without an undo manager, end the plain way.
void QVLabelGraphicView::endEditingBeforeUndoStep()
{
    auto *text = dynamic_cast<QVLabelText *>(editingGraphic());
    QVUndoManager *undo = undoManager();
    if (!text || !undo) {
        endEditing();
        return;
    }
    // What the event registered so far is a step of its own, and so is
    // what was typed.
    undo->closeImplicitGroup();
    const QVAttributedString before = text->contents();
    const std::optional<QVAttributedString> redone = text->endEditingKeepingRedoInView(this);
    nameContentsStep(text, before);
    undo->closeImplicitGroup();
    if (redone) {
        // Typed, then undone in the text: a step done and undone at once
        // waits on the window's Redo.
        text->changeContents(*redone, true);
        if (mController)
            mController->setActionName(kContentsStepName);
        // Closed first, so that the undo takes back this change alone.
        undo->closeImplicitGroup();
        undo->undo();
    }
    invalidateGraphic(text);
    setEditingGraphicEditorView(nullptr, nullptr);
    setFocus(Qt::OtherFocusReason);
}

// The first closing parts the typing from what the event did before, the second from the graphic
// about to be added, so that each can be undone by itself.
void QVLabelGraphicView::endEditingBeforeAdding()
{
    if (!editingGraphic())
        return;
    QVUndoManager *undo = undoManager();
    if (undo)
        undo->closeImplicitGroup();
    endEditing();
    if (undo)
        undo->closeImplicitGroup();
}

// The caller takes the earlier contents before ending the editing. The text is null when the
// edited graphic is not a text, and no name is set then.
void QVLabelGraphicView::nameContentsStep(const QVLabelText *text, const QVAttributedString &before)
{
    // Ending stores the text anew only when it changed.
    if (text && mController && !(text->contents() == before))
        mController->setActionName(kContentsStepName);
}

// Stores what is being edited but leaves the editor open.
void QVLabelGraphicView::saveEditing()
{
    if (QVLabelGraphic *graphic = editingGraphic())
        graphic->saveEditingInView(this);
}

QVLabelGraphicPtr QVLabelGraphicView::createGraphic(const QVLabelGraphicPtr &graphic)
{
    if (!graphic || !mController)
        return nullptr;
    // Ended before the insertion, so that text typed elsewhere does not fall into the creation's
    // undo step.
    endEditingBeforeAdding();
    graphic->setGraphicView(this);
    const QRectF start = QVLabelGraphic::creatingBounds(this);
    QRectF bounds = start;
    // The cascade runs on while it stays in sight on the sheet, not only
    // on the label: on a small label the second shape would land on the
    // first.
    const QRectF visible = creationArea();
    // Shifts by 10 points each way until no graphic starts there: with a start of (20, 20) and
    // graphics at (20, 20) and (30, 30), the new one goes to (40, 40). Past the right or bottom
    // edge of the visible part it returns to the start and accepts the overlap, which also ends
    // the loop.
    while (graphicWithBoundsOrigin(bounds.topLeft())) {
        bounds.translate(10, 10);
        if (bounds.right() > visible.right() || bounds.bottom() > visible.bottom()) {
            bounds = start;
            break;
        }
    }
    graphic->setBounds(bounds);
    // Index 0 puts the new graphic in front of all others.
    mController->insertGraphicAtIndex(graphic, 0);
    scrollRectToVisible(bounds);
    selectGraphic(graphic);
    update();
    if (graphic->isEditable())
        startEditingGraphic(graphic);
    loadInspectorGraphic();
    // Set last, after the selection and the editor, so the name given here is the one that stands.
    mController->setActionName("Label_Editor_Undo_Create");
    return graphic;
}

// Looks for a text to take the token in this order: the one being edited, the single selected one
// if it can be edited, then a new one. The result can be null when no editor could be started.
QVLabelText *QVLabelGraphicView::textForToken(bool keepSelection)
{
    auto *text = dynamic_cast<QVLabelText *>(editingGraphic());
    // The cursor is left alone here, so the token lands where the user is typing.
    if (text)
        return text;
    const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
    if (selection.size() == 1 && std::dynamic_pointer_cast<QVLabelText>(selection.first()) &&
        selection.first()->isEditable()) {
        startEditingGraphic(selection.first());
        text = dynamic_cast<QVLabelText *>(editingGraphic());
        if (text && text->editor()) {
            QTextCursor cursor = text->editor()->textCursor();
            cursor.movePosition(QTextCursor::End);
            text->editor()->setTextCursor(cursor);
        }
        return text;
    }
    if (!keepSelection)
        clearSelection();
    createGraphic(std::make_shared<QVLabelText>());
    return dynamic_cast<QVLabelText *>(editingGraphic());
}

void QVLabelGraphicView::createTextTokenColumn(const QString &identifier, const QString &title)
{
    // Counted before textForToken, which may add a graphic.
    const qsizetype before = mController ? mController->graphics().size() : 0;
    QVLabelText *text = textForToken(false);
    if (!text || !text->editor())
        return;
    const QTextCursor cursor = text->editor()->textCursor();
    // The range is a start and a length: a selection from 3 to 8 gives 3 and 5, a bare cursor a
    // length of 0.
    text->editor()->addColumnTokenInRange(identifier, title, cursor.selectionStart(),
                                          cursor.selectionEnd() - cursor.selectionStart());
    keepTokenWithNewText(text, before);
}

void QVLabelGraphicView::createTextTokenFunction(const QString &name, quint32 code)
{
    const qsizetype before = mController ? mController->graphics().size() : 0;
    // The graphics selected before stay selected beside a new text.
    QVLabelText *text = textForToken(true);
    if (!text || !text->editor())
        return;
    const QTextCursor cursor = text->editor()->textCursor();
    text->editor()->addFunctionTokenInRange(name, code, cursor.selectionStart(),
                                            cursor.selectionEnd() - cursor.selectionStart());
    keepTokenWithNewText(text, before);
}

// Both callers pass the count from before textForToken, so a larger count now means the text is
// new. A text that already existed keeps the editor's undo steps.
void QVLabelGraphicView::keepTokenWithNewText(QVLabelText *text, qsizetype graphicsBefore)
{
    // A text made to hold the token and the token are one step: the text
    // stores it now, in the step that made it, and the editor keeps no
    // undo of its own for it, so that undo takes the new text away whole.
    if (!mController || mController->graphics().size() <= graphicsBefore)
        return;
    saveEditing();
    text->editor()->document()->clearUndoRedoStacks();
}

// Searches in the same order as a press, so the cursor shows a knob just where a press would take
// hold of one.
void QVLabelGraphicView::cursorTick()
{
    // During a drag the cursor stays as it was, even when the pointer leaves the knob.
    if (!window() || !window()->isActiveWindow() || mTracking != Tracking::None)
        return;
    const QPointF p = pointFromWidget(mapFromGlobal(QCursor::pos()));
    QVLabelGraphicPtr g = selectedGraphicUnderPoint(p);
    if (!g)
        g = graphicUnderPoint(p);
    // The pointer is read from the screen and can be outside the widget, where a knob scrolled out
    // of sight must not change the cursor.
    if (g && graphicIsSelected(g.get()) && rect().contains(mapFromGlobal(QCursor::pos()))) {
        if (const quint32 knob = g->knobUnderPoint(p)) {
            setCursor(g->knobCursor(knob));
            return;
        }
    }
    unsetCursor();
}
