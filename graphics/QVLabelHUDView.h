#pragma once
// The floating slider panels of graphics: a translucent rounded panel under
// the single selected graphic of an editor, with one slider and the value
// it sets (the sides of a polygon or a star, the corner radius of a rounded
// rectangle, the zoom of a picture edited inside its mask). Moving the
// slider changes the graphic at once; a whole drag of the slider is one
// undo step.
//
// The panel is a child widget over the editor's window (QV_Panel): it
// follows the graphic when the canvas scrolls, resizes or zooms, hides while
// the window is inactive and comes back, after a zero delay, when it is
// active again. The graphic owns its controller: it makes it when it shows
// its panel and drops it when it hides it. The four members differ only in
// their slider and the value it sets.

#include "controls/QV_Panel.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>

class QLabel;
class QSlider;
class QVGraphicView;
class QVHUDView;
class QVLabelGraphic;
class QV_Panel;

class QVLabelHUDView : public QObject
{
    Q_OBJECT
public:
    // The panel's least width, and the height of its content.
    static constexpr qreal kMinimumWidth = 150;
    static constexpr qreal kHeight = 30;

    ~QVLabelHUDView() override;

    // Where the panel stands for a graphic of those bounds (points) at that
    // zoom (percent): in the canvas's widget coordinates, one pixel left of
    // the graphic, 2 points (zoomed) under it, as wide as the zoomed graphic
    // but not narrower than kMinimumWidth, then centred under it.
    static QRectF panelFrame(const QRectF &bounds, qreal scale, qreal height = kHeight);

    // Places the panel under the graphic again; the graphic sends it after
    // its bounds changed.
    void adjustPosition();
    QV_Panel *window() const { return mWindow; }
    QSlider *slider() const { return mSlider; }
    QLabel *numberField() const { return mNumberField; }
    QVHUDView *contentView() const { return mView; }
    // Whether the panel is out because its window went inactive.
    bool isHiddenOnResign() const { return mWindowHiddenOnResign; }

protected:
    QVLabelHUDView(QVGraphicView *view, QVLabelGraphic *graphic);
    // Builds, fills and shows the panel (the members call it once made).
    void showHUDView();
    // The member's value: the slider's range, the graphic's value as the
    // slider's, the text of the value, and the value set from the slider
    // silently (during a drag) or as an undoable change.
    virtual void sliderRange(int *minimum, int *maximum) const = 0;
    virtual int sliderValueOfGraphic() const = 0;
    virtual QString numberText() const = 0;
    virtual void setValueSilently(int sliderValue) = 0;
    virtual void changeValue(int sliderValue) = 0;
    // The key of the undo step a change from the slider makes (the default
    // string table), so that Édition names it.
    virtual const char *actionNameKey() const = 0;
    // Refills the slider and the field from the graphic.
    void fillControls();

    QPointer<QVGraphicView> mGraphicView;
    QVLabelGraphic *mGraphic; // owns the controller

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void sliderPressed();
    void sliderMoved(int value);
    void sliderReleased();
    // The value changed from the slider, as one named undo step.
    void changeValueFromSlider(int sliderValue);
    void windowDidBecomeActive();
    void windowDidResign();

    QPointer<QV_Panel> mWindow;
    QVHUDView *mView = nullptr;
    QSlider *mSlider = nullptr;
    QLabel *mNumberField = nullptr;
    QPointer<QWidget> mEditorWindow;
    bool mWindowHiddenOnResign = false;
    bool mFilling = false;
    // A drag of the slider: the value when it began.
    bool mDragging = false;
    int mDragStart = 0;
};
