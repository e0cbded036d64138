#pragma once
// The drawer of tokens in the documents that lay texts out (registered for
// their object type): a column or function token is a rounded pill with its
// name, the name set on the line's baseline.

#include <QObject>
#include <QTextObjectInterface>

class QVLabelTextTokenHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};
