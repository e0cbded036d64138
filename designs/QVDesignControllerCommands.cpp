// The commands of the editor's buttons on the selection (lock, group,
// ungroup, vertical alignment, mask) and the changes of the design's page.
// Each is one named undo step whose both ends refresh the buttons.
#include "designs/QVDesignController.h"

#include "designs/QVLabelGraphicView.h"
#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"
#include "model/QVDesign.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

#include <algorithm>

namespace {
// Scope guard that makes one undo step of a whole command: every inverse registered while it lives
// falls into the same undo group. The commands declare it after their early returns, so a command
// with nothing to do opens no empty group.
class ControllerStepGroup
{
public:
    // A null manager is accepted and turns the guard into nothing, in line with registerStep,
    // which then registers nothing either.
    explicit ControllerStepGroup(QVUndoManager *undo) : mUndo(undo)
    {
        if (mUndo)
            mUndo->beginUndoGrouping();
    }
    // Runs on every way out of the scope, which keeps begin and end balanced. The manager is not
    // owned and has to outlive the guard.
    ~ControllerStepGroup()
    {
        if (mUndo)
            mUndo->endUndoGrouping();
    }

private:
    QVUndoManager *mUndo;
};
} // namespace

// All selected graphics are asked for the same state, so a mixed selection ends uniform: with one
// locked and two free graphics, locking calls changeLock(1) on all three.
void QVDesignController::lockSelection(bool lock)
{
    if (!mCanvas || mCanvas->selectedGraphics().isEmpty())
        return;
    {
        ControllerStepGroup group(undoManager());
        // The refresh is registered before and after the changes because undo runs a group
        // backwards: this first one then runs last, once the graphics are restored, while redo
        // ends with the other one. With a single registration, one direction would refresh the
        // buttons from the state before the change.
        registerRefresh();
        for (const QVLabelGraphicPtr &graphic : mCanvas->selectedGraphics())
            graphic->changeLock(lock ? 1 : 0, true);
        emit selectionDidChange();
        registerRefresh();
        setActionName(lock ? "Label_Editor_Undo_Lock" : "Label_Editor_Undo_Unlock");
    }
}

// Goes through removeGraphic and insertGraphicAtIndex rather than touching the working list, so
// each move leaves its own inverse in the step; undo takes the group out and then puts the members
// back in reverse order.
void QVDesignController::groupSelection()
{
    // The cast also covers a missing canvas, since qobject_cast gives null for null.
    auto *canvas = qobject_cast<QVLabelGraphicView *>(mCanvas.data());
    if (!canvas || canvas->selectedGraphics().size() < 2)
        return;
    ControllerStepGroup step(undoManager());
    registerRefresh();
    // A copy, because the selection is cleared below while the members are still needed.
    QList<QVLabelGraphicPtr> members = canvas->selectedGraphics();
    // Sorted front to back while the indexes are still those of the full list, hence before any
    // removal. With A, B, C, D in the list and D selected before B, the members become B, D, and
    // the group keeps their stacking.
    std::stable_sort(members.begin(), members.end(), [this](const auto &a, const auto &b) {
        return indexOfGraphic(a.get()) < indexOfGraphic(b.get());
    });
    canvas->clearSelection();
    auto group = std::make_shared<QVLabelGroup>();
    QRectF rect;
    for (const QVLabelGraphicPtr &graphic : members) {
        // The first graphic seeds the union. Bounds (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
        // 30, 15).
        rect = rect.isNull() ? graphic->bounds() : rect.united(graphic->bounds());
        group->graphics().append(graphic);
        removeGraphic(graphic.get());
    }
    group->setBoundsGroup(rect);
    // Index 0 is the front, so the group rises above graphics that lay between its members: A, B,
    // C, D with B and D grouped becomes group, A, C.
    insertGraphicAtIndex(group, 0);
    canvas->selectGraphic(group);
    emit selectionDidChange();
    registerRefresh();
    setActionName("Label_Editor_Undo_Group");
}

// The children take the group's place in the stacking instead of going to the front, and end up
// selected.
void QVDesignController::ungroupSelection()
{
    auto *canvas = qobject_cast<QVLabelGraphicView *>(mCanvas.data());
    if (!canvas || canvas->selectedGraphics().size() != 1)
        return;
    const auto group = std::dynamic_pointer_cast<QVLabelGroup>(canvas->selectedGraphics().first());
    if (!group)
        return;
    ControllerStepGroup step(undoManager());
    registerRefresh();
    canvas->clearSelection();
    // The children are inserted from the group's own index on, which pushes the group back. In X,
    // G, Y with children a and b, at starts at 1 and gives X, a, b, G, Y, then X, a, b, Y once the
    // group is removed. A negative index counts as 0.
    qsizetype at = std::max<qsizetype>(indexOfGraphic(group.get()), 0);
    // The group's own list is not emptied, so undo, which puts the same group back, finds its
    // children still in it.
    const QList<QVLabelGraphicPtr> children = group->graphics();
    for (const QVLabelGraphicPtr &child : children) {
        insertGraphicAtIndex(child, at++);
        canvas->selectGraphic(child);
    }
    // Removed by pointer, as the insertions have moved its index.
    removeGraphic(group.get());
    emit selectionDidChange();
    registerRefresh();
    setActionName("Label_Editor_Undo_Ungroup");
}

void QVDesignController::verticalAlignSelection(quint32 alignment)
{
    textAlignSelection(false, alignment);
}

void QVDesignController::horizontalAlignSelection(quint32 alignment)
{
    textAlignSelection(true, alignment);
}

// One body for both directions. Locked graphics, and those that cannot align in the direction
// asked for, are passed over while the rest of the selection still changes.
void QVDesignController::textAlignSelection(bool horizontal, quint32 alignment)
{
    if (!mCanvas || mCanvas->selectedGraphics().isEmpty())
        return;
    ControllerStepGroup step(undoManager());
    registerRefresh();
    for (const QVLabelGraphicPtr &graphic : mCanvas->selectedGraphics()) {
        if (graphic->isLocked())
            continue;
        if (horizontal && graphic->canHorizontalAlign())
            graphic->changeHorizontalAlign(alignment, true);
        else if (!horizontal && graphic->canVerticalAlign())
            graphic->changeVerticalAlign(alignment, true);
    }
    emit selectionDidChange();
    registerRefresh();
    // The key carries the alignment, so it is built here instead of going through setActionName: a
    // horizontal alignment of 2 asks for "Label_Editor_Undo_Center_Horizontal_2".
    if (QVUndoManager *undo = undoManager())
        undo->setActionName(
            QVLocalizedString((horizontal ? QStringLiteral("Label_Editor_Undo_Center_Horizontal_%1")
                                          : QStringLiteral("Label_Editor_Undo_Center_Vertical_%1"))
                                  .arg(alignment)));
}

// Mask and unmask are each other's inverse: undo calls unmaskGraphic, which registers maskGraphic
// again for redo. The captured shared pointers keep the picture and its shape alive as long as the
// undo stack holds the step.
void QVDesignController::maskGraphic(const QVLabelGraphicPtr &graphic, const QVLabelGraphicPtr &mask,
                                     bool dirty)
{
    if (!graphic || !mask)
        return;
    registerStep([this, graphic](bool oldDirty) { unmaskGraphic(graphic, oldDirty); });
    setActionName("Label_Editor_Undo_Mask");
    graphic->maskWithGraphic(mask);
    if (mCanvas) {
        graphic->showHUDView(mCanvas);
        // The picture now lies where its mask does.
        mCanvas->updateRulers();
    }
    invalidate(graphic.get());
    emit selectionDidChange();
    // Comes after registerStep, which reads the flag as it stands. On an unchanged design, masking
    // sets true and its undo calls unmaskGraphic with false.
    setEditorDirty(dirty);
}

void QVDesignController::unmaskGraphic(const QVLabelGraphicPtr &graphic, bool dirty)
{
    if (!graphic || !graphic->isMasked())
        return;
    // Fetched before the mask comes off, so that the inverse puts back the very same shape.
    const QVLabelGraphicPtr mask = graphic->maskGraphic();
    registerStep([this, graphic, mask](bool oldDirty) { maskGraphic(graphic, mask, oldDirty); });
    setActionName("Label_Editor_Undo_Unmask");
    if (mCanvas)
        mCanvas->endEditing();
    graphic->maskWithGraphic(nullptr);
    if (mCanvas)
        mCanvas->updateRulers();
    invalidate(graphic.get());
    emit selectionDidChange();
    setEditorDirty(dirty);
}

// Tags are matched exactly, case included. The new graphic is in no list yet; placing it is up to
// the caller. Each tag of maskShapeTags has a branch here, so maskSelection gets a shape for any
// tag it lets through.
QVLabelGraphicPtr QVDesignController::graphicWithTag(const QString &tag)
{
    if (tag == QLatin1String("rect"))
        return std::make_shared<QVLabelRectangle>();
    if (tag == QLatin1String("recr"))
        return std::make_shared<QVLabelRectangleRounded>();
    if (tag == QLatin1String("circ"))
        return std::make_shared<QVLabelCircle>();
    if (tag == QLatin1String("tria"))
        return std::make_shared<QVLabelTriangle>();
    if (tag == QLatin1String("trir"))
        return std::make_shared<QVLabelTriangleRight>();
    if (tag == QLatin1String("poly"))
        return std::make_shared<QVLabelPolygon>();
    if (tag == QLatin1String("line"))
        return std::make_shared<QVLabelLine>();
    if (tag == QLatin1String("text"))
        return std::make_shared<QVLabelText>();
    return nullptr;
}

// Without a canvas the list is empty, so the tests below answer false with no check of their own.
QList<QVLabelGraphicPtr> QVDesignController::selectedGraphics() const
{
    return mCanvas ? mCanvas->selectedGraphics() : QList<QVLabelGraphicPtr>();
}

bool QVDesignController::canGroupSelection() const
{
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    // The count is tested first because all_of is true for an empty selection.
    return selection.size() >= 2 && std::all_of(selection.begin(), selection.end(), [](const auto &g) {
               return !g->isLocked() && g->canGroup();
           });
}

bool QVDesignController::canUngroupSelection() const
{
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    return selection.size() == 1 && selection.first()->isGrouped() && !selection.first()->isLocked();
}

bool QVDesignController::canLockSelection() const
{
    return canSetLockOfSelection(true);
}

bool QVDesignController::canUnlockSelection() const
{
    return canSetLockOfSelection(false);
}

bool QVDesignController::canSetLockOfSelection(bool lock) const
{
    // One graphic that can be locked and is not (or is); of several, one
    // that is not (or is).
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    if (selection.size() == 1)
        return selection.first()->canLock() && selection.first()->isLocked() != lock;
    // With one locked and one free graphic both locking and unlocking are possible, so both
    // buttons are enabled.
    return selection.size() >= 2 && std::any_of(selection.begin(), selection.end(),
                                                [lock](const auto &g) { return g->isLocked() != lock; });
}

const QStringList &QVDesignController::maskShapeTags()
{
    static const QStringList tags = {QStringLiteral("rect"), QStringLiteral("recr"), QStringLiteral("circ"),
                                     QStringLiteral("tria"), QStringLiteral("trir"), QStringLiteral("poly")};
    return tags;
}

bool QVDesignController::canMaskSelection() const
{
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    return selection.size() == 1 && selection.first()->canMask() && !selection.first()->isMasked();
}

bool QVDesignController::canUnmaskSelection() const
{
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    return selection.size() == 1 && selection.first()->canMask() && selection.first()->isMasked();
}

void QVDesignController::maskSelection(const QString &shapeTag)
{
    // Passing this test also proves that there is a canvas with exactly one graphic selected, on
    // which the next lines rely.
    if (!canMaskSelection() || !maskShapeTags().contains(shapeTag))
        return;
    const QVLabelGraphicPtr picture = mCanvas->selectedGraphics().first();
    const QVLabelGraphicPtr shape = graphicWithTag(shapeTag);
    // The shape gets its place before it becomes the mask, so the step holds it already laid out
    // and redo needs no new computation.
    shape->setBounds(QVLabelGraphic::maskingBoundsInGraphic(mCanvas, *picture));
    maskGraphic(picture, shape, true);
}

void QVDesignController::unmaskSelection()
{
    if (canUnmaskSelection())
        unmaskGraphic(mCanvas->selectedGraphics().first(), true);
}

// Serves as its own inverse: undo calls it with the earlier format and flag, and that call
// registers the way back. An equal format returns before anything is registered, so choosing the
// current page again adds no step.
void QVDesignController::changeFormat(const std::optional<QVariantMap> &format, bool dirty)
{
    QVDesign *design = currentDesign();
    if (!design || design->designFormat() == format)
        return;
    const std::optional<QVariantMap> old = design->designFormat();
    registerStep([this, old](bool oldDirty) { changeFormat(old, oldDirty); });
    setActionName(mKind == Kind::Sheet ? "Sheet_Editor_Undo_Set_Format" : "Label_Editor_Undo_Set_Format");
    design->setDesignFormat(format);
    setEditorDirty(dirty);
    emit pageDidChange();
    if (mCanvas)
        mCanvas->updateInspector();
}

// The action name is kept as a bare pointer in the undo step, so it must stay valid as long as the
// undo stack does; a string literal fits.
void QVDesignController::changeDesignGraphics(const QList<QVCodingPtr> &graphics, bool dirty,
                                              const char *actionName)
{
    QVDesign *design = currentDesign();
    if (!design)
        return;
    // A design without graphics is remembered as an empty list.
    const QVDesign::Graphics old = design->designGraphics().value_or(QVDesign::Graphics());
    registerStep([this, old, actionName](bool oldDirty) { changeDesignGraphics(old, oldDirty, actionName); });
    setActionName(actionName);
    design->setDesignGraphics(graphics);
    setEditorDirty(dirty);
    // Reloaded only after the design holds the new graphics, as the editor copies them from there.
    if (mLoaded)
        editorLoad();
    emit graphicsDidChange();
}

void QVDesignController::changeOrientation(quint32 orientation, bool dirty)
{
    QVDesign *design = currentDesign();
    if (!design || design->designOrientation() == orientation)
        return;
    // Read before the design changes. Going from 0 to 1 registers changeOrientation(0) with the
    // flag found at that moment.
    const quint32 old = design->designOrientation();
    registerStep([this, old](bool oldDirty) { changeOrientation(old, oldDirty); });
    setActionName(mKind == Kind::Sheet ? "Sheet_Editor_Undo_Set_Orientation"
                                       : "Label_Editor_Undo_Set_Orientation");
    design->setDesignOrientation(orientation);
    setEditorDirty(dirty);
    emit pageDidChange();
    if (mCanvas)
        mCanvas->updateInspector();
}
