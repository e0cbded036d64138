#pragma once
// The list block of a record sheet: the graphic that shows the document's
// table on the printed page, with its titles, its rows, break rows and total
// row, in the columns, fonts, colours and row heights of the list's current
// presentation and style. A sheet has one; it cannot be deleted, turned or
// filled (it always lies on white), but it takes an outline and a shadow,
// and its alignments place the table inside it.
//
// The block copies no data. Each layout (the editor's, or one page slice of
// the viewer's) rebuilds a small table of its own from the document's
// tables (QVLabelListLayout); between layouts it draws the last slice laid
// out. The archive holds the base graphic's keys alone: everything else is
// rebuilt from the document.

#include "graphics/QVLabelGraphic.h"
#include "graphics/QVLabelListLayout.h"

class QVTableView;

class QVLabelList : public QVLabelGraphic
{
public:
    // A new block: titles on every page, columns at their widths, locked
    // columns on every page, the list's background; no outline; scale 1.
    QVLabelList();
    ~QVLabelList() override;

    // --- capabilities
    bool isInvisible() const override { return false; }
    bool canDelete() const override { return false; }
    bool canFill() const override { return false; }
    quint32 fill() const override { return kFillColor; }
    QColor fillColor() const override { return QColor(Qt::white); }
    bool canStroke() const override { return true; }
    bool canShadow() const override { return true; }
    bool canOpacify() const override { return false; }
    bool canRotate() const override { return false; }
    bool canVerticalAlign() const override { return true; }
    bool canHorizontalAlign() const override { return true; }
    bool hasListParameters() const override { return true; }

    // --- layouts, from the document of the block's canvas (nothing to
    // show without one)
    // The editor's: every column from the first, the rows that fit.
    void loadTableView();
    // One page slice of the viewer, with the locked columns or without.
    void loadTableViewInAnchorColumns(const QVLabelListPageRect &page, bool anchored);
    // The scale a slice is drawn at, computed from the canvas's document
    // without laying out; kept and answered.
    float tableViewScaleFactorCompute(const QVGraphicView *view);
    float tableViewScaleFactor() const { return mLayout.tableViewScaleFactor(); }
    void setTableViewScaleFactor(float factor) { mLayout.setTableViewScaleFactor(factor); }
    // The rows of the slice laid out (row 0 is its first), scaled.
    qint32 numberOfRowsInTableView() const { return mLayout.numberOfRows(); }
    double tableViewHeightOfRow(qint32 row) const { return mLayout.heightOfRow(row); }
    QRectF tableViewRectOfRow(qint32 row) const { return mLayout.rectOfRow(row); }
    // What the last layout made: the table, the titles, the frames.
    const QVLabelListLayout &layout() const { return mLayout; }
    // The area the table takes: the clip of its drawing.
    QRectF tableFrame() const { return mLayout.tableFrame(); }

    // --- drawing
    // A rectangle around the table frame (the bounds before any layout).
    QPainterPath bezierPath() const override;
    void drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected) override;

    // --- geometry and changes: the table follows
    // Lays the table out again only while the mouse resizes the block.
    void setBounds(const QRectF &bounds) override;
    void changeBounds(const QRectF &bounds, bool dirty) override;
    void changeStroke(quint32 stroke, bool dirty) override;
    void changeStrokeWidth(float width, bool dirty) override;
    void changeVerticalAlign(quint32 align, bool dirty) override;
    void changeHorizontalAlign(quint32 align, bool dirty) override;
    void changeListParameters(quint32 parameters, bool dirty) override;

    // --- keyed archive: the base keys alone
    QString archiveClassName() const override { return QStringLiteral("QVLabelList"); }
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelList>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    QVLabelListLayout::Settings settings() const;
    // The document's main and locked tables, null without a document.
    static std::pair<const QVTableView *, const QVTableView *> documentTables(const QVGraphicView *view);

    QVLabelListLayout mLayout;
};
