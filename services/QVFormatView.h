#pragma once
// The preview of a label page format: the page scaled into the view, its
// outline in black, and the grid of label shapes over it, in blue when
// every label lies inside the page and in red when one does not. The pane
// of page formats gives it the selected format after every change and asks
// it whether the format fits.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QVariantMap>
#include <QWidget>

class QPainter;

class QVFormatView : public QWidget
{
    Q_OBJECT
public:
    // The layout of a format in a view of the given size.
    struct Layout
    {
        bool laidOut = false; // false: no format, or a count, columns or rows of 0
        double scale = 0;
        QRectF page;
        QList<QRectF> labels; // column by column, at most columns × rows
        bool valid = false;
    };
    static Layout layoutFormat(const QVariantMap &format, const QSizeF &viewSize);
    // Draws a format's page and labels as laid out; the one drawing of the
    // preview, on screen and in tests.
    static void drawFormat(QPainter &painter, const QRectF &page, const QList<QRectF> &labels, quint32 form,
                           const QColor &color);

    explicit QVFormatView(QWidget *parent = nullptr);

    void setFormat(const QVariantMap &format);
    void clearFormat();
    bool hasFormat() const { return mHasFormat; }
    void adjustFormat();
    bool isFormatValid() const { return mLabelValid; }
    QColor color() const { return mColor.isValid() ? mColor : QColor(Qt::blue); }
    void setColor(const QColor &color);
    QRectF pageRect() const { return mPageRect; }
    const QList<QRectF> &labelsRects() const { return mLabelsRectArray; }

    QSize sizeHint() const override { return QSize(180, 220); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVariantMap mFormat;
    bool mHasFormat = false;
    QColor mColor;
    QRectF mPageRect;
    quint32 mLabelsForm = 0;
    bool mLabelValid = false;
    QList<QRectF> mLabelsRectArray;
};
