#pragma once
// A plain view that keeps a colour, an opacity, a draw mode and a border
// size for its owner, and frames what it redraws in red: a layout aid that
// shows which parts of a window are redrawn. The colour and the rest take
// no part in the drawing.

#include <QColor>
#include <QWidget>

class QVView : public QWidget
{
    Q_OBJECT
public:
    // Starts with a mid grey (brightness 0.65), opacity 1, draw mode 0,
    // border 0.
    explicit QVView(QWidget *parent = nullptr);

    QColor color() const { return mColor; }
    // Redraws the view at once.
    void setColor(const QColor &color);
    float alpha() const { return mAlpha; }
    void setAlpha(float alpha) { mAlpha = alpha; }
    int drawMode() const { return mDrawMode; }
    float borderSize() const { return mBorderSize; }
    void setDrawModeInBorderSize(int mode, float borderSize)
    {
        mDrawMode = mode;
        mBorderSize = borderSize;
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mColor;
    float mAlpha = 1;
    int mDrawMode = 0;
    float mBorderSize = 0;
};
