#pragma once
// Several graphics of a design held as one: the group draws its children
// (the first on top), moves and resizes them with itself, passes a row's
// merge on to the texts inside it, and finds a list block nested anywhere
// in it. Groups hold groups. Its children belong to it alone.
//
// A change of the group's bounds moves and resizes every child by the same
// amounts, not in proportion: widening the group by 20 points widens each
// child by 20 points. Through changeBounds (the inspector, alignments, a
// knob drag's end, undo) the children follow too, in the same undo step,
// and an undo puts each of them back exactly where it was.

#include "graphics/QVLabelGraphic.h"

#include <QList>

#include <vector>

class QVList;
class QVMergeContext;

class QVLabelGroup : public QVLabelGraphic
{
public:
    static constexpr QLatin1StringView kGraphicsKey{"QVLabelGroup_Graphics"};

    // No outline, no children.
    QVLabelGroup();

    const QList<QVLabelGraphicPtr> &graphics() const { return mGraphics; }
    QList<QVLabelGraphicPtr> &graphics() { return mGraphics; }
    void setGraphics(const QList<QVLabelGraphicPtr> &graphics) { mGraphics = graphics; }
    // The group's own bounds, the children left where they are (when the
    // group is made from them).
    void setBoundsGroup(const QRectF &bounds);

    void setBounds(const QRectF &bounds) override;
    void changeBounds(const QRectF &bounds, bool dirty) override;
    void startBoundsManipulation() override;
    void stopBoundsManipulation() override;
    void moveBy(const QPointF &offset) override;
    // Square on the smaller side, the children following.
    void makeNaturalSize() override;
    void setGraphicView(QVGraphicView *view) override;
    // The first list block among the children, depth first; none here until
    // the sheets bring it.
    QVLabelGraphicPtr listGraphic() const;
    // Merges a row and a page into every text and group inside.
    void adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex);
    void adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                           QVMergeContext *document);
    void mergeRow(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                  QVMergeContext *document) override;

    bool isInvisible() const override;
    bool canFill() const override { return false; }
    bool canStroke() const override { return false; }
    bool canShadow() const override { return false; }
    bool canOpacify() const override { return false; }
    bool canRotate() const override { return false; }
    bool isGrouped() const override { return true; }
    QPainterPath bezierPath() const override;
    void drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected) override;
    // A blue frame one point outside the bounds.
    void drawSelectionMarkInView(QPainter &painter, QVGraphicView *view) override;
    QRectF drawingBounds() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelGroup"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // Children that are not graphics are left out.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelGroup>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    // The bounds of the group and of everything inside it, to put back.
    using Snapshot = std::vector<std::pair<QVLabelGraphic *, QRectF>>;
    Snapshot snapshot() const;
    void collect(Snapshot &into) const;
    static void restore(const Snapshot &snapshot);
    // Puts a snapshot back as one undoable change.
    void applySnapshot(const Snapshot &snapshot, bool dirty);

    QList<QVLabelGraphicPtr> mGraphics;
    Snapshot mManipulationSnapshot;
};
