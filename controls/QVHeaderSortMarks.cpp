/*
 * Replaces the sort arrow of one header with the program's own mark by giving that header a proxy
 * style. install() sets the style; when the header paints, the style catches the arrow primitive
 * and passes other primitives on to the style underneath. The direction is read from the header at
 * paint time, so a change of sort order needs no call here.
 */
#include "controls/QVHeaderSortMarks.h"

#include "controls/QVSortSearchTruncateTextFieldCell.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

class SortMarkStyle final : public QProxyStyle
{
public:
    explicit SortMarkStyle(QHeaderView &header) : mHeader(&header) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorHeaderArrow || !mHeader || widget != mHeader.data() || !option) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool ascending = mHeader->sortIndicatorOrder() == Qt::AscendingOrder;
        // As large as the room the style gives its arrow, square, centred.
        const QRect room = option->rect;
        // The floor of 6 wins over the room: a room 20 wide and 4 high gives side 6, and the
        // target starts 1 above the room, since (4 - 6) / 2.0 is -1.
        const int side = std::max(6, std::min({room.width(), room.height(),
                                               QVSortSearchTruncateTextFieldCell::kMarkSide}));
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap mark = QVSortSearchTruncateTextFieldCell::sortIndicator(ascending, side, ratio);
        const QRectF target(room.x() + (room.width() - side) / 2.0, room.y() + (room.height() - side) / 2.0,
                            side, side);
        painter->drawPixmap(target, mark, QRectF(mark.rect()));
    }

private:
    QPointer<QHeaderView> mHeader;
};

} // namespace

namespace QVHeaderSortMarks {

void install(QHeaderView &header)
{
    auto *style = new SortMarkStyle(header);
    // QWidget::setStyle takes no ownership, so the header is made the parent and deletes the style
    // with itself.
    style->setParent(&header);
    header.setStyle(style);
}

} // namespace QVHeaderSortMarks
