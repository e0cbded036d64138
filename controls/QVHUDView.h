#pragma once
// The plain coloured background of the floating panels: the frame drawn
// around a cell or a title by their editors, the translucent rounded
// background of the parameter panels, the switched-off background of the
// column action panel. The owner sets a colour, an alpha switch and a draw
// mode; the view fills, frames or tints accordingly.

#include <QColor>
#include <QWidget>

class QVHUDView : public QWidget
{
    Q_OBJECT
public:
    enum DrawMode : qint32
    {
        Tint = 0,        // the colour composited source-in over what lies beneath
        RoundedFill = 1, // a rounded rectangle of the whole view, radius the border size
        Frame = 2        // a frame of the border size's width inside the view
    };

    // Starts green, alpha 1, tint, border 0.
    explicit QVHUDView(QWidget *parent = nullptr);

    QColor color() const { return mColor; }
    // An invalid colour draws nothing. Redraws at once.
    void setColor(const QColor &color);
    float alpha() const { return mAlpha; }
    // Only a switch: 0 draws nothing, any other value draws the colour with
    // the colour's own alpha. Takes effect at the next redraw.
    void setAlpha(float alpha) { mAlpha = alpha; }
    qint32 drawMode() const { return mDrawMode; }
    float borderSize() const { return mBorderSize; }
    // Any mode other than the three draws nothing. Takes effect at the next redraw.
    void setDrawModeInBorderSize(qint32 mode, float borderSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mColor;
    float mAlpha = 1;
    qint32 mDrawMode = Tint;
    float mBorderSize = 0;
};
