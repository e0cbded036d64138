#include "graphics/QVLabelHUDView.h"

#include "controls/QVHUDView.h"
#include "controls/QV_Panel.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelStar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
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

QRectF QVLabelHUDView::panelFrame(const QRectF &bounds, qreal scale, qreal height)
{
    const qreal s = scale / 100;
    qreal width = bounds.width() * s;
    qreal x = bounds.x() * s - 1;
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
    mSlider->setFocusPolicy(Qt::NoFocus);
    mNumberField = new QLabel(mView);
    mNumberField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    fillControls();
    connect(mSlider, &QSlider::sliderPressed, this, &QVLabelHUDView::sliderPressed);
    connect(mSlider, &QSlider::valueChanged, this, &QVLabelHUDView::sliderMoved);
    connect(mSlider, &QSlider::sliderReleased, this, &QVLabelHUDView::sliderReleased);
    mWindow->followRect(mGraphicView, [this]() -> QRect {
        // Not while the canvas is being destroyed.
        const QVGraphicView *view = qobject_cast<const QVGraphicView *>(mGraphicView.data());
        if (!view)
            return {};
        return panelFrame(mGraphic->bounds(), view->scale()).toAlignedRect();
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

void QVLabelHUDView::sliderMoved(int value)
{
    if (mFilling)
        return;
    if (mDragging)
        setValueSilently(value);
    else
        changeValue(value);
    // The field shows what the graphic took.
    mNumberField->setText(numberText());
}

void QVLabelHUDView::sliderReleased()
{
    if (!mDragging)
        return;
    mDragging = false;
    const int reached = sliderValueOfGraphic();
    if (reached == mDragStart)
        return;
    // The whole drag as one step, from the value it started at.
    setValueSilently(mDragStart);
    changeValue(reached);
    mNumberField->setText(numberText());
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
    return QObject::eventFilter(watched, event);
}

void QVLabelHUDView::windowDidBecomeActive()
{
    if (!mWindowHiddenOnResign)
        return;
    mWindowHiddenOnResign = false;
    // Once the window has finished becoming active.
    QTimer::singleShot(0, this, [this] {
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

// --- the polygon and the star

std::unique_ptr<QVLabelPolygonHUDView> QVLabelPolygonHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                                   QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelPolygonHUDView> controller(new QVLabelPolygonHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

void QVLabelPolygonHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = int(QVLabelPolygon::kMinimumSides);
    *maximum = int(QVLabelPolygon::kMaximumSides);
}

int QVLabelPolygonHUDView::sliderValueOfGraphic() const
{
    return int(static_cast<QVLabelPolygon *>(mGraphic)->sides());
}

QString QVLabelPolygonHUDView::numberText() const
{
    return QString::number(sliderValueOfGraphic());
}

void QVLabelPolygonHUDView::setValueSilently(int value)
{
    auto *polygon = static_cast<QVLabelPolygon *>(mGraphic);
    polygon->setSides(quint32(value));
    polygon->didChange();
}

void QVLabelPolygonHUDView::changeValue(int value)
{
    static_cast<QVLabelPolygon *>(mGraphic)->changeSides(quint32(value), true);
}

std::unique_ptr<QVLabelStarHUDView> QVLabelStarHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                             QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelStarHUDView> controller(new QVLabelStarHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

int QVLabelStarHUDView::sliderValueOfGraphic() const
{
    return int(static_cast<QVLabelStar *>(mGraphic)->sides());
}

QString QVLabelStarHUDView::numberText() const
{
    return QString::number(sliderValueOfGraphic());
}

void QVLabelStarHUDView::setValueSilently(int value)
{
    auto *star = static_cast<QVLabelStar *>(mGraphic);
    star->setSides(quint32(value));
    star->didChange();
}

void QVLabelStarHUDView::changeValue(int value)
{
    static_cast<QVLabelStar *>(mGraphic)->changeSides(quint32(value), true);
}

// --- the rounded rectangle

std::unique_ptr<QVLabelRectangleRoundedHUDView>
QVLabelRectangleRoundedHUDView::showHUDViewInGraphic(QVGraphicView *view, QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelRectangleRoundedHUDView> controller(
        new QVLabelRectangleRoundedHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

void QVLabelRectangleRoundedHUDView::adjustRadius()
{
    fillControls();
}

void QVLabelRectangleRoundedHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = 0;
    *maximum = std::max(0, int(std::floor(mGraphic->bounds().height() * 0.5)));
}

int QVLabelRectangleRoundedHUDView::sliderValueOfGraphic() const
{
    return int(std::lround(static_cast<QVLabelRectangleRounded *>(mGraphic)->radius()));
}

QString QVLabelRectangleRoundedHUDView::numberText() const
{
    return QLocale().toString(static_cast<QVLabelRectangleRounded *>(mGraphic)->radius(), 'f', 0);
}

void QVLabelRectangleRoundedHUDView::setValueSilently(int value)
{
    auto *shape = static_cast<QVLabelRectangleRounded *>(mGraphic);
    shape->setRadius(float(value));
    shape->didChange();
}

void QVLabelRectangleRoundedHUDView::changeValue(int value)
{
    static_cast<QVLabelRectangleRounded *>(mGraphic)->changeRadius(float(value), true);
}

// --- the picture's zoom

std::unique_ptr<QVLabelImageHUDView> QVLabelImageHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                               QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelImageHUDView> controller(new QVLabelImageHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

void QVLabelImageHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = 5;
    *maximum = 250;
}

int QVLabelImageHUDView::sliderValueOfGraphic() const
{
    return int(static_cast<QVLabelImage *>(mGraphic)->imageZoom() * 50);
}

QString QVLabelImageHUDView::numberText() const
{
    // The zoom in percent: a truncated factor would show 1 for 150%.
    return QStringLiteral("%1 %").arg(std::lround(static_cast<QVLabelImage *>(mGraphic)->imageZoom() * 100));
}

void QVLabelImageHUDView::setValueSilently(int value)
{
    auto *image = static_cast<QVLabelImage *>(mGraphic);
    image->setImageZoom(float(value / 50.0));
    image->didChange();
}

void QVLabelImageHUDView::changeValue(int value)
{
    static_cast<QVLabelImage *>(mGraphic)->changeImageZoom(float(value / 50.0), true);
}
