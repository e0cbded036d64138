#pragma once
// Lays out and draws the column tokens of a formula text view: each token is
// an inline object of the view's document, sized and drawn by
// QVRelationTextAttachmentCell, in its hover colour while the mouse is over it.

#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>

class QVRelation_TextView;

class QVRelationTextTokenHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit QVRelationTextTokenHandler(QVRelation_TextView *view);
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    QPointer<QVRelation_TextView> mView;
};
