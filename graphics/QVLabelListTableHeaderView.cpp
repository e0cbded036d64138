/*
 * Paints the title strip of a list block, taking each title's place from the table's own column
 * rectangles so that titles and columns line up.
 */
#include "graphics/QVLabelListTableHeaderView.h"

#include "graphics/QVLabelListTableView.h"
#include "table/QVTableHeaderView.h"

#include <QPainter>

QRectF QVLabelListTableHeaderView::bounds() const
{
    const qint32 count = mTable.numberOfColumns();
    // The last column's right edge is the width of them all; with no columns the strip has no
    // width.
    const qreal width = count > 0 ? mTable.rectOfColumn(count - 1).right() : 0;
    return QRectF(0, 0, width, mHeight);
}

void QVLabelListTableHeaderView::drawInPainter(QPainter &painter) const
{
    const QVTableHeaderView *header = mTable.headerView();
    if (!header || mHeight <= 0)
        return;
    painter.save();
    const QVTableStyle &style = mTable.tableStyle();
    // A light grey stands in when the style sets no header background.
    painter.fillRect(bounds(), style.headerBackground.value_or(QColor(0xe6, 0xe6, 0xe6)));
    for (qint32 c = 0; c < mTable.numberOfColumns(); ++c) {
        const QRectF column = mTable.rectOfColumn(c);
        header->headerCellOfColumn(c).drawInteriorWithFrame(painter,
                                                            QRectF(column.x(), 0, column.width(), mHeight));
    }
    painter.restore();
}
