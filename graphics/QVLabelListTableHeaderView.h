#pragma once
// The column titles above a list block's table (QVLabelList): the titles
// of the block's table's columns, drawn by the grid's own title cells
// across the strip's height, at the block's scale (the columns carry their
// scaled title fonts). Like the table, it is never shown: the block draws
// it into the page's painter.

#include <QRectF>

class QPainter;
class QVLabelList;
class QVLabelListTableView;

class QVLabelListTableHeaderView
{
public:
    explicit QVLabelListTableHeaderView(const QVLabelListTableView &table) : mTable(table) {}

    // The block it belongs to (not owned).
    QVLabelList *graphic() const { return mGraphic; }
    void setGraphic(QVLabelList *graphic) { mGraphic = graphic; }
    const QVLabelListTableView &tableView() const { return mTable; }

    // The strip's height, in the painter's units.
    qreal height() const { return mHeight; }
    void setHeight(qreal height) { mHeight = height; }
    // The strip as wide as the table's columns, from (0, 0).
    QRectF bounds() const;

    // Draws the titles with the painter's origin at the strip's top left.
    void drawInPainter(QPainter &painter) const;

private:
    const QVLabelListTableView &mTable;
    QVLabelList *mGraphic = nullptr;
    qreal mHeight = 0;
};
