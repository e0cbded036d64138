/*
 * Floats a panel with a slider and a number below a graphic and lets the slider change one value
 * of it. showHUDView has to run first: it builds the controls, makes the panel follow the graphic
 * and starts watching the editor window; until then fillControls and adjustPosition do nothing.
 * While the slider is dragged the graphic changes silently, and the release turns the drag into
 * one named change. The panel is hidden when the editor window loses activation and shown again
 * when it regains it.
 */
#include "graphics/QVLabelHUDView.h"

#include "controls/QVHUDView.h"
#include "controls/QV_Panel.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <cmath>

QVLabelHUDView::QVLabelHUDView(QVGraphicView *view, QVLabelGraphic *graphic)
    : mGraphicView(view), mGraphic(graphic)
{
}

QVLabelHUDView::~QVLabelHUDView()
{
    if (mEditorWindow)
        mEditorWindow->removeEventFilter(this);
    delete mWindow;
}

// The scale is a percentage. At 200, a graphic at (100, 50) of 300 by 40 gives x 199, y 184 and
// width 600, provided that is not below kMinimumWidth.
QRectF QVLabelHUDView::panelFrame(const QRectF &bounds, qreal scale, qreal height)
{
    const qreal s = scale / 100;
    qreal width = bounds.width() * s;
    qreal x = bounds.x() * s - 1;
    // Half of the missing width goes on each side, which keeps the panel centred under a narrow
    // graphic.
    if (width < kMinimumWidth) {
        x -= (kMinimumWidth - width) / 2;
        width = kMinimumWidth;
    }
    const qreal y = (bounds.y() + bounds.height()) * s + 2 * s;
    return QRectF(x, y, width, height);
}

void QVLabelHUDView::showHUDView()
{
    if (!mGraphicView)
        return;
    mView = new QVHUDView;
    mView->setColor(QColor(0, 0, 0, int(0.7 * 255)));
    mView->setDrawModeInBorderSize(QVHUDView::RoundedFill, 5);
    mSlider = new QSlider(Qt::Horizontal, mView);
    // Using the slider leaves the keyboard focus where it was.
    mSlider->setFocusPolicy(Qt::NoFocus);
    mNumberField = new QLabel(mView);
    mNumberField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the text "500 %" is reserved, so the slider beside it does not change length as the
    // digits change.
    mNumberField->setMinimumWidth(mNumberField->fontMetrics().horizontalAdvance(QStringLiteral("500 %")) + 4);
    QPalette palette = mNumberField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    mNumberField->setPalette(palette);
    auto *layout = new QHBoxLayout(mView);
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(8);
    layout->addWidget(mSlider, 1);
    layout->addWidget(mNumberField);

    mWindow = new QV_Panel(mGraphicView->window());
    mWindow->setObjectName(QString::fromLatin1(metaObject()->className()));
    mWindow->setContentView(mView);
    // Filled before the signals are connected, so the first range and value reach no slot.
    fillControls();
    connect(mSlider, &QSlider::sliderPressed, this, &QVLabelHUDView::sliderPressed);
    connect(mSlider, &QSlider::valueChanged, this, &QVLabelHUDView::sliderMoved);
    connect(mSlider, &QSlider::sliderReleased, this, &QVLabelHUDView::sliderReleased);
    // The function reads members through this, so the panel must not outlive this object; the
    // destructor deletes it.
    mWindow->followRect(mGraphicView, [this]() -> QRect {
        // Not while the canvas is being destroyed.
        const QVGraphicView *view = qobject_cast<const QVGraphicView *>(mGraphicView.data());
        if (!view)
            return {};
        // The canvas draws its points scrolled: the panel goes where the
        // graphic is drawn.
        const QTransform toWidget = view->pointsToWidget();
        return panelFrame(mGraphic->bounds(), view->scale())
            .translated(toWidget.dx(), toWidget.dy())
            .toAlignedRect();
    });
    mGraphicView->addFloatingPanel(mWindow);
    mEditorWindow = mGraphicView->window();
    mEditorWindow->installEventFilter(this);
    mWindow->orderFront();
}

void QVLabelHUDView::adjustPosition()
{
    if (mWindow)
        mWindow->updatePosition();
}

void QVLabelHUDView::fillControls()
{
    if (!mSlider)
        return;
    // setValue emits valueChanged, and so does setRange when it has to clamp the old value. The
    // flag makes sliderMoved ignore both, so showing a value does not write it back to the
    // graphic.
    mFilling = true;
    int minimum = 0, maximum = 0;
    sliderRange(&minimum, &maximum);
    mSlider->setRange(minimum, maximum);
    mSlider->setValue(sliderValueOfGraphic());
    mNumberField->setText(numberText());
    mFilling = false;
}

void QVLabelHUDView::sliderPressed()
{
    mDragging = true;
    mDragStart = sliderValueOfGraphic();
}

// Steps of a drag are applied silently and recorded on release. A change without a drag, such as a
// click in the slider's groove, is recorded at once.
void QVLabelHUDView::sliderMoved(int value)
{
    if (mFilling)
        return;
    if (mDragging)
        setValueSilently(value);
    else
        changeValueFromSlider(value);
    // The field shows what the graphic took.
    mNumberField->setText(numberText());
}

// For a drag from 20 to 35 the graphic is silently put back to 20 and then changed to 35, so the
// recorded change starts at 20 and not at the last step of the drag. A drag that ends where it
// began records nothing.
void QVLabelHUDView::sliderReleased()
{
    if (!mDragging)
        return;
    mDragging = false;
    // Asked of the graphic, not the slider, as the graphic may have taken another value than the
    // one offered.
    const int reached = sliderValueOfGraphic();
    if (reached == mDragStart)
        return;
    // The whole drag as one step, from the value it started at.
    setValueSilently(mDragStart);
    changeValueFromSlider(reached);
    mNumberField->setText(numberText());
}

void QVLabelHUDView::changeValueFromSlider(int sliderValue)
{
    changeValue(sliderValue);
    // Named after the change, so that the name goes to the step just made.
    if (QVUndoManager *undo = mGraphicView ? mGraphicView->undoManager() : nullptr)
        undo->setActionName(QVLocalized::text(actionNameKey()));
}

bool QVLabelHUDView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mEditorWindow) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            windowDidBecomeActive();
            break;
        case QEvent::WindowDeactivate:
            windowDidResign();
            break;
        default:
            break;
        }
    }
    // The events are only observed: the base returns false, and the window still handles them.
    return QObject::eventFilter(watched, event);
}

void QVLabelHUDView::windowDidBecomeActive()
{
    // Only a panel that windowDidResign hid is brought back.
    if (!mWindowHiddenOnResign)
        return;
    mWindowHiddenOnResign = false;
    // Once the window has finished becoming active.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the window may have lost activation, or the panel may be gone,
        // before the timer fires. With this as the timer's context, the call is dropped if the
        // object is destroyed first.
        if (mWindow && !mWindowHiddenOnResign)
            mWindow->orderFront();
    });
}

void QVLabelHUDView::windowDidResign()
{
    if (!mWindow)
        return;
    mWindowHiddenOnResign = true;
    mWindow->orderOut();
}
