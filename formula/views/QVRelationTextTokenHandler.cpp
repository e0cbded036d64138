/*
 * Sizes and paints the token characters of the formula text view when the document's layout asks
 * for them. Both calls read the title from the character's format, so the room reserved and the
 * frame drawn agree.
 */
#include "formula/views/QVRelationTextTokenHandler.h"

#include "formula/views/QVRelationTextAttachmentCell.h"
#include "formula/views/QVRelation_TextView.h"

#include <QPainter>

QVRelationTextTokenHandler::QVRelationTextTokenHandler(QVRelation_TextView *view) : QObject(view), mView(view)
{
}

QSizeF QVRelationTextTokenHandler::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    return QVRelationTextAttachmentCell::cellSize(QVRelationTextAttachmentCell::titleOfFormat(format));
}

void QVRelationTextTokenHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *,
                                            int position, const QTextFormat &format)
{
    // The QPointer is null once the view is gone; the token then draws without hover.
    const bool hovered = mView && mView->hoveredTokenPosition() == position;
    QVRelationTextAttachmentCell::drawWithFrame(*painter, rect,
                                                QVRelationTextAttachmentCell::titleOfFormat(format), hovered);
}
