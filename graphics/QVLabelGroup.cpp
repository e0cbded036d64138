/*
 * Treats several graphics as one by passing geometry, drawing, merging, archiving and copying down
 * a list of children, nested groups included. Undoable geometry changes work on snapshots, flat
 * lists of the rectangles of the group and everything inside it. A change is first carried out
 * with setBounds, its result is recorded, the old rectangles are put back, and applySnapshot then
 * makes the change as one undo step. A drag does the same, with startBoundsManipulation taking the
 * first snapshot and stopBoundsManipulation recording the step.
 */
#include "graphics/QVLabelGroup.h"

#include "graphics/QVLabelText.h"
#include "platform/QVKeyedArchiver.h"

#include <QPainter>

namespace {
QVRegisterClass<QVLabelGroup> groupRegistration(QStringLiteral("QVLabelGroup"),
                                                {QStringLiteral("QVLabelGroup"),
                                                 QStringLiteral("QVLabelGraphic"),
                                                 QStringLiteral("NSObject")});
} // namespace

QVLabelGroup::QVLabelGroup()
{
    mStroke = kStrokeNone;
}

// Goes straight to the base, because the override below would shift the children too.
void QVLabelGroup::setBoundsGroup(const QRectF &bounds)
{
    QVLabelGraphic::setBounds(bounds);
}

// Adds the change in position and size to each child's rectangle, and a nested group passes it on
// in turn. When the group goes from (0, 0, 100, 50) to (10, 0, 120, 50), a child at (20, 10, 30,
// 30) is set to (30, 10, 50, 30).
void QVLabelGroup::setBounds(const QRectF &bounds)
{
    // Copied before the base call at the end replaces mBounds, since the differences need the old
    // rectangle.
    const QRectF old = mBounds;
    if (!mGraphics.isEmpty()) {
        const qreal dx = bounds.x() - old.x(), dy = bounds.y() - old.y();
        const qreal dw = bounds.width() - old.width(), dh = bounds.height() - old.height();
        for (const QVLabelGraphicPtr &child : std::as_const(mGraphics)) {
            const QRectF b = child->bounds();
            child->setBounds(QRectF(b.x() + dx, b.y() + dy, b.width() + dw, b.height() + dh));
        }
    }
    QVLabelGraphic::setBounds(bounds);
}

QVLabelGroup::Snapshot QVLabelGroup::snapshot() const
{
    Snapshot result;
    collect(result);
    return result;
}

// Appends the group, then its children in list order with nested groups expanded in place. The
// fixed order lets two snapshots of an unchanged tree be compared with ==. The pointers are raw,
// so a snapshot may be used only while its graphics live; the const_cast is there because restore
// writes through them.
void QVLabelGroup::collect(Snapshot &into) const
{
    into.emplace_back(const_cast<QVLabelGroup *>(this), mBounds);
    for (const QVLabelGraphicPtr &child : mGraphics) {
        if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(child))
            group->collect(into);
        else
            into.emplace_back(child.get(), child->bounds());
    }
}

void QVLabelGroup::restore(const Snapshot &snapshot)
{
    // Each graphic's own rectangle alone: the groups' children are in the
    // snapshot too.
    for (const auto &[graphic, bounds] : snapshot) {
        if (auto *group = dynamic_cast<QVLabelGroup *>(graphic))
            group->QVLabelGraphic::setBounds(bounds);
        else
            graphic->setBounds(bounds);
    }
}

// Registers its own inverse: undoing calls this method again with the earlier rectangles and dirty
// flag, and that call registers an inverse in turn, which gives redo. The current state is taken
// as the one to return to, so callers that have already moved the graphics must restore the old
// rectangles first. An unchanged target adds no undo step.
void QVLabelGroup::applySnapshot(const Snapshot &target, bool dirty)
{
    const Snapshot before = snapshot();
    if (before == target)
        return;
    didChange();
    // Read before viewSetEditorDirty below replaces it, so that undo can bring the old flag back.
    const bool oldDirty = viewIsEditorDirty();
    // The inverse keeps the children alive with the group: they are its own.
    registerUndo([before, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelGroup &>(graphic).applySnapshot(before, oldDirty);
    });
    restore(target);
    viewSetEditorDirty(dirty);
    didChange();
}

// Moves everything once only to learn where each child ends up, then puts it all back and lets
// applySnapshot make the real change. During a manipulation it just moves, because
// stopBoundsManipulation records the whole drag later.
void QVLabelGroup::changeBounds(const QRectF &bounds, bool dirty)
{
    if (bounds == mBounds)
        return;
    if (mManipulating) {
        setBounds(bounds);
        return;
    }
    const Snapshot before = snapshot();
    setBounds(bounds);
    const Snapshot after = snapshot();
    restore(before);
    applySnapshot(after, dirty);
}

void QVLabelGroup::startBoundsManipulation()
{
    QVLabelGraphic::startBoundsManipulation();
    // The state that stopBoundsManipulation compares with and makes the undo step return to.
    mManipulationSnapshot = snapshot();
}

void QVLabelGroup::stopBoundsManipulation()
{
    // A stop without a running manipulation, or a second stop, adds no undo step.
    if (!mManipulating)
        return;
    mManipulating = false;
    const Snapshot reached = snapshot();
    // Taken out of the member, so no raw pointers to children stay in the group after the drag.
    const Snapshot start = std::move(mManipulationSnapshot);
    mManipulationSnapshot.clear();
    if (reached == start)
        return;
    restore(start);
    applySnapshot(reached, true);
}

void QVLabelGroup::moveBy(const QPointF &offset)
{
    changeBounds(mBounds.translated(offset), true);
}

// The top-left corner stays: a group of 120 by 80 becomes 80 by 80, and each child is set 40
// narrower with its height unchanged.
void QVLabelGroup::makeNaturalSize()
{
    const qreal side = std::min(mBounds.width(), mBounds.height());
    changeBounds(QRectF(mBounds.topLeft(), QSizeF(side, side)), true);
}

void QVLabelGroup::setGraphicView(QVGraphicView *view)
{
    for (const QVLabelGraphicPtr &child : std::as_const(mGraphics))
        child->setGraphicView(view);
    QVLabelGraphic::setGraphicView(view);
}

// A nested group is searched to its end before the next sibling is looked at. Null means that
// nothing inside has list parameters.
QVLabelGraphicPtr QVLabelGroup::listGraphic() const
{
    for (const QVLabelGraphicPtr &child : mGraphics) {
        if (child->hasListParameters())
            return child;
        if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(child))
            if (QVLabelGraphicPtr found = group->listGraphic())
                return found;
    }
    return nullptr;
}

// Children that are neither texts nor groups are passed over.
void QVLabelGroup::adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex)
{
    for (const QVLabelGraphicPtr &child : std::as_const(mGraphics)) {
        if (const auto text = std::dynamic_pointer_cast<QVLabelText>(child))
            text->adjustTextStorage(list, row, pageCount, pageIndex);
        else if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(child))
            group->adjustTextStorage(list, row, pageCount, pageIndex);
    }
}

// The same walk, with the merge context handed on to each text.
void QVLabelGroup::adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                                     QVMergeContext *document)
{
    for (const QVLabelGraphicPtr &child : std::as_const(mGraphics)) {
        if (const auto text = std::dynamic_pointer_cast<QVLabelText>(child))
            text->adjustTextStorage(list, row, pageCount, pageIndex, document);
        else if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(child))
            group->adjustTextStorage(list, row, pageCount, pageIndex, document);
    }
}

bool QVLabelGroup::isInvisible() const
{
    // With no children all_of is true, so the base's answer alone decides for an empty group.
    if (QVLabelGraphic::isInvisible() && std::all_of(mGraphics.begin(), mGraphics.end(),
                                                     [](const auto &child) { return child->isInvisible(); }))
        return true;
    return false;
}

QPainterPath QVLabelGroup::bezierPath() const
{
    QPainterPath path;
    path.addRect(mBounds);
    return path;
}

void QVLabelGroup::drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected)
{
    // Runs from the last child to the first, so that index 0 is painted last and lies on top.
    // Children are drawn as unselected, which leaves the selection frame and knobs to the group.
    for (qsizetype i = mGraphics.size() - 1; i >= 0; --i)
        mGraphics[i]->drawInViewIsSelected(painter, view, false);
    if (!selected)
        return;
    drawSelectionMarkInView(painter, view);
    drawHandlesInView(painter, view);
}

void QVLabelGroup::drawSelectionMarkInView(QPainter &painter, QVGraphicView *view)
{
    painter.save();
    const qreal z = viewZoom(view);
    // Dividing by the zoom keeps the line one screen pixel wide: at a zoom of 2 the pen is half a
    // point.
    painter.setPen(QPen(Qt::blue, 1 / z));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(mBounds.adjusted(-1, -1, 1, 1));
    painter.restore();
}

QRectF QVLabelGroup::drawingBounds() const
{
    // The children's drawings (their shadows, their turns) with the group's
    // own frame and knobs.
    QRectF result = QVLabelGraphic::drawingBounds();
    for (const QVLabelGraphicPtr &child : mGraphics)
        result |= child->drawingBounds();
    mDrawingBounds = result;
    return result;
}

void QVLabelGroup::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelGraphic::encodeWithCoder(coder);
    QVariantList children;
    for (const QVLabelGraphicPtr &child : mGraphics)
        children.append(QVariant::fromValue(std::static_pointer_cast<QVCoding>(child)));
    coder.encodeObjectForKey(children, kGraphicsKey);
}

void QVLabelGroup::initWithCoder(QVKeyedUnarchiver &coder)
{
    // The groups being read, outermost first: a group of a damaged archive
    // that holds one of them would hold itself.
    static thread_local std::vector<const QVLabelGroup *> reading;
    reading.push_back(this);
    // Takes the entry off on every way out, exceptions included. A leftover one would be a
    // dangling pointer in a list that lives as long as the thread.
    struct Pop
    {
        ~Pop() { reading.pop_back(); }
    } pop;
    QVLabelGraphic::initWithCoder(coder);
    mGraphics.clear();
    const QVariantList children =
        coder
            .decodeObjectOfClassesForKey({QStringLiteral("NSArray"), QStringLiteral("QVLabelGraphic")},
                                         kGraphicsKey)
            .toList();
    for (const QVariant &child : children) {
        const auto graphic = qvObjectFromVariant<QVLabelGraphic>(child);
        // A child that is this group or one around it is left out. Shared pointers in a ring would
        // never be freed, and recursive walks such as collect would not end.
        if (graphic && std::find(reading.begin(), reading.end(), graphic.get()) == reading.end())
            mGraphics.append(graphic);
    }
}

// An immutable copy shares the child objects with the original, while a mutable one gets mutable
// copies of its own, so moving them leaves the original's children alone. The cast relies on the
// copy being a QVLabelGroup, as newGraphic makes it.
void QVLabelGroup::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelGraphic::copyInto(copy, mutableCopy);
    auto &group = static_cast<QVLabelGroup &>(copy);
    // setBounds above moved no child: the copy had none yet.
    if (!mutableCopy) {
        group.mGraphics = mGraphics;
        return;
    }
    group.mGraphics.clear();
    for (const QVLabelGraphicPtr &child : mGraphics)
        group.mGraphics.append(child->mutableCopyGraphic());
}

void QVLabelGroup::mergeRow(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                            QVMergeContext *document)
{
    // The texts take the row's contents first, because the fitting that follows has to work on the
    // merged text.
    adjustTextStorage(list, row, pageCount, pageIndex, document);
    QVLabelText::fitContentsToBounds(*this);
}
