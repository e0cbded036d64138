#pragma once
// The sample of a relief code in windows built from layouts: the relief
// drawn through the shared relief store over the whole view, top at the top
// as the grid draws it. A new view shows the relief "Eclaircie Nord" in a
// mid grey at full opacity. Setting the code or the colour does not redraw:
// the change shows at the next redisplay.

#include <QColor>
#include <QWidget>

class QVReliefViewIB : public QWidget
{
    Q_OBJECT
public:
    explicit QVReliefViewIB(QWidget *parent = nullptr);

    void setRelief(quint32 relief) { mRelief = relief; }
    void setColor(const QColor &color) { mColor = color; }
    quint32 relief() const { return mRelief; }
    QColor color() const { return mColor; }
    float alpha() const { return mAlpha; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 mRelief;
    QColor mColor;
    float mAlpha = 1.0f;
};
