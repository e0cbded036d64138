#include "controls/QVTabView.h"

#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kIdentifierProperty = "qvTabViewItemIdentifier";

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A grabbed page as plain pixels in the format the transitions mix.
QImage pixelsOf(const QPixmap &grabbed)
{
    QImage image = grabbed.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

// `image` drawn over the whole rectangle.
void drawWhole(QPainter &painter, const QRectF &rect, const QImage &image)
{
    if (!image.isNull())
        painter.drawImage(rect, image, QRectF(image.rect()));
}

// The part of `image` under `part` of `rect` (the picture covers `rect`).
void drawPart(QPainter &painter, const QRectF &rect, const QRectF &part, const QImage &image)
{
    if (image.isNull() || part.isEmpty())
        return;
    const qreal sx = image.width() / rect.width(), sy = image.height() / rect.height();
    const QRectF source((part.x() - rect.x()) * sx, (part.y() - rect.y()) * sy, part.width() * sx,
                        part.height() * sy);
    painter.drawImage(part, image, source);
}

// Each channel of two premultiplied pixels mixed, weights out of 256.
inline quint32 mixPixels(quint32 x, quint32 a, quint32 y, quint32 b)
{
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    return (x & 0xff00ff00) | t;
}

// The two pictures mixed in one pass into `out` (all of one size and format).
void mixImages(const QImage &from, const QImage &to, qreal t, QImage &out)
{
    const quint32 b = quint32(std::lround(t * 256));
    const quint32 a = 256 - b;
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const auto *p = reinterpret_cast<const quint32 *>(from.constScanLine(y));
        const auto *q = reinterpret_cast<const quint32 *>(to.constScanLine(y));
        auto *o = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            o[x] = mixPixels(p[x], a, q[x], b);
    }
}

bool mixable(const QImage &image, const QSize &size)
{
    return image.size() == size && image.format() == QImage::Format_ARGB32_Premultiplied;
}

void dissolve(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    // Mixed straight into an image the pictures cover pixel for pixel; else
    // the new picture drawn at the time's opacity over the old one.
    auto *target = dynamic_cast<QImage *>(painter.device());
    const QTransform transform = painter.deviceTransform();
    const QRect pixels = transform.mapRect(rect).toRect();
    if (target && transform.type() <= QTransform::TxTranslate && pixels == target->rect() &&
        !painter.hasClipping() && painter.opacity() == 1 && mixable(*target, from.size()) &&
        mixable(from, from.size()) && mixable(to, from.size())) {
        mixImages(from, to, t, *target);
        return;
    }
    drawWhole(painter, rect, from);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * t);
    drawWhole(painter, rect, to);
    painter.setOpacity(opacity);
}

// The incoming picture left of a moving edge, with a soft band of `band`
// points after it where it fades out.
void softSweep(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal edge,
               qreal band)
{
    drawWhole(painter, rect, from);
    drawPart(painter, rect,
             QRectF(rect.left(), rect.top(), edge - rect.left(), rect.height()).intersected(rect), to);
    const QRectF soft = QRectF(edge, rect.top(), band, rect.height()).intersected(rect);
    if (soft.width() < 1 || to.isNull())
        return;
    const qreal sx = to.width() / rect.width();
    QImage piece =
        to.copy(QRect(int((soft.x() - rect.x()) * sx), 0, std::max(1, int(soft.width() * sx)), to.height()))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter fade(&piece);
    fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient gradient(0, 0, piece.width(), 0);
    gradient.setColorAt(0, QColor(0, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    fade.fillRect(piece.rect(), gradient);
    fade.end();
    painter.drawImage(soft, piece, QRectF(piece.rect()));
}

void copyMachine(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    const qreal edge = QVTabView::sweepEdgeX(rect, t);
    drawWhole(painter, rect, from);
    drawPart(painter, rect, QRectF(rect.left(), rect.top(), edge - rect.left(), rect.height()), to);
    // The copier's light: a bright bar just behind the edge.
    const qreal bar = std::max<qreal>(6, rect.width() * 0.05);
    QLinearGradient light(edge - bar, 0, edge, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.7, QColor(235, 245, 255, 200));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(edge - bar, rect.top(), bar, rect.height()).intersected(rect), light);
}

void flash(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    drawWhole(painter, rect, t < 0.5 ? from : to);
    const qreal strength = t < 0.5 ? t * 2 : (1 - t) * 2;
    QRadialGradient glow(rect.center(), std::hypot(rect.width(), rect.height()) / 2);
    glow.setColorAt(0, QColor(255, 255, 255, int(255 * strength)));
    glow.setColorAt(1, QColor(255, 255, 255, int(200 * strength * strength)));
    painter.fillRect(rect, glow);
}

void modStripes(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    drawWhole(painter, rect, from);
    const qreal period = std::max<qreal>(8, rect.width() / 16);
    QPainterPath stripes;
    for (qreal x = rect.left(); x < rect.right(); x += period)
        stripes.addRect(QRectF(x, rect.top(), period * t, rect.height()));
    painter.save();
    painter.setClipPath(stripes, Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
}

void disintegrate(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
                  const QImage &mask)
{
    const QImage source = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result = source;
    const QImage target = to.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage scaled = mask.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int threshold = int(std::lround(t * 256));
    for (int y = 0; y < result.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(target.constScanLine(y));
        const uchar *level = scaled.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            if (level[x] < threshold)
                out[x] = in[x];
    }
    drawWhole(painter, rect, result);
}

void pageCurl(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
              const QImage &shading)
{
    // The page turns from its top-right corner toward the bottom left, the
    // fold at right angles to that way (-45 degrees).
    const qreal w = rect.width(), h = rect.height();
    const qreal reach = t * (w + h);
    const QPointF corner = rect.topRight();
    // The turned part: points whose (right - x) + (y - top) is under reach.
    QPolygonF turned;
    turned << corner << QPointF(corner.x() - reach, corner.y()) << QPointF(corner.x(), corner.y() + reach);
    QPainterPath turnedPath;
    turnedPath.addPolygon(turned);
    turnedPath.closeSubpath();
    QPainterPath page;
    page.addRect(rect);
    drawWhole(painter, rect, from);
    painter.save();
    painter.setClipPath(page.intersected(turnedPath), Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
    // The back of the turned part lies over the page, mirrored across the fold.
    const qreal half = reach / 2;
    QPolygonF back;
    // The corner mirrored across the fold lies at (right - reach, top + reach).
    back << QPointF(corner.x() - reach, corner.y()) << QPointF(corner.x(), corner.y() + reach)
         << QPointF(corner.x() - reach, corner.y() + reach);
    QPainterPath backPath;
    backPath.addPolygon(back);
    backPath.closeSubpath();
    backPath = backPath.intersected(page);
    painter.save();
    painter.setClipPath(backPath, Qt::IntersectClip);
    QLinearGradient paper(QPointF(corner.x() - half, corner.y() + half),
                          QPointF(corner.x() - reach, corner.y() + reach));
    paper.setColorAt(0, QColor(250, 250, 250));
    paper.setColorAt(1, QColor(205, 205, 205));
    painter.fillRect(rect, paper);
    painter.setOpacity(painter.opacity() * 0.35);
    drawWhole(painter, rect, shading);
    painter.restore();
}

void ripple(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
            const QImage &shading)
{
    const qreal radius = t * std::hypot(rect.width(), rect.height()) / 2;
    drawWhole(painter, rect, from);
    QPainterPath disc;
    disc.addEllipse(rect.center(), radius, radius);
    painter.save();
    painter.setClipPath(disc, Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
    // The wave front: a ring lit by the shading picture.
    const qreal ring = std::max<qreal>(4, std::min(rect.width(), rect.height()) * 0.04);
    QPainterPath band;
    band.addEllipse(rect.center(), radius + ring, radius + ring);
    band.addEllipse(rect.center(), std::max<qreal>(0, radius - ring), std::max<qreal>(0, radius - ring));
    painter.save();
    painter.setClipPath(band, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * 0.5);
    drawWhole(painter, rect, shading);
    painter.fillRect(rect, QColor(255, 255, 255, 60));
    painter.restore();
}

} // namespace

// The transition under way: both pictures, the style as it plays, its clock.
struct QVTabView::Transition
{
    QImage from;
    QImage to;
    QImage mask;
    QImage shading;
    int style = NoTransition;
    qint64 start = 0;
    int duration = kDuration;
    qreal progress = 0;
    QPointer<QWidget> overlay;
    std::unique_ptr<QVTimer> timer;
};

// The widget the transition plays on, over the pages.
class QVTabView::Overlay : public QWidget
{
public:
    Overlay(QVTabView &view) : QWidget(&view), mView(view) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!mView.mTransition)
            return;
        const Transition &t = *mView.mTransition;
        // The frame is made at the pictures' own pixels, then shown.
        if (mFrame.size() != t.from.size())
            mFrame = QImage(t.from.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter frame(&mFrame);
            QVTabView::drawTransitionFrame(frame, QRectF(mFrame.rect()), t.style, t.from, t.to, t.progress,
                                           t.mask, t.shading);
        }
        QPainter painter(this);
        painter.drawImage(QRectF(rect()), mFrame, QRectF(mFrame.rect()));
    }

private:
    QVTabView &mView;
    QImage mFrame;
};

QVTabView::QVTabView(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (mDelegate && index >= 0)
            mDelegate->tabViewDidSelectTabViewItem(*this, index);
    });
}

QVTabView::~QVTabView()
{
    if (mTransition)
        qApp->removeEventFilter(this);
}

void QVTabView::setTabless(bool tabless)
{
    mTabless = tabless;
    setDocumentMode(tabless);
    tabBar()->setVisible(!tabless);
}

int QVTabView::addTabViewItem(QWidget *page, const QString &identifier, const QString &label)
{
    page->setProperty(kIdentifierProperty, identifier);
    const int index = addTab(page, label.isEmpty() ? identifier : label);
    if (mTabless)
        tabBar()->setVisible(false);
    return index;
}

QString QVTabView::identifierOfTabViewItemAtIndex(int index) const
{
    const QWidget *page = widget(index);
    return page ? page->property(kIdentifierProperty).toString() : QString();
}

int QVTabView::indexOfTabViewItemWithIdentifier(const QString &identifier) const
{
    for (int i = 0; i < count(); ++i)
        if (identifierOfTabViewItemAtIndex(i) == identifier)
            return i;
    return -1;
}

QWidget *QVTabView::tabViewItemWithIdentifier(const QString &identifier) const
{
    return widget(indexOfTabViewItemWithIdentifier(identifier));
}

void QVTabView::selectTabViewItemAtIndex(int index)
{
    selectTabViewItemAtIndexInTransitionStyle(index, mTransitionStyle);
}

void QVTabView::selectTabViewItemWithIdentifier(const QString &identifier)
{
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void QVTabView::selectTabViewItemWithIdentifierInTransitionStyle(const QString &identifier, int style)
{
    selectTabViewItemAtIndexInTransitionStyle(indexOfTabViewItemWithIdentifier(identifier), style);
}

void QVTabView::selectTabViewItemAtIndexInTransitionStyle(int index, int style)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    if (mTransition)
        finishTransition();
    const int plays = effectiveStyle(style, !mInputMaskImage.isNull(), !mInputShadingImage.isNull());
    // Nothing to animate from when no page shows yet, or the view is not
    // on screen.
    if (plays == NoTransition || currentIndex() < 0 || !isVisible()) {
        setCurrentIndex(index);
        return;
    }
    startTransition(index, plays);
}

void QVTabView::startTransition(int index, int style)
{
    QWidget *outgoing = currentWidget();
    QWidget *incoming = widget(index);
    incoming->setGeometry(outgoing->geometry());
    // The owner fills the incoming page before it is grabbed.
    if (mDelegate)
        mDelegate->tabViewDidSelectTabViewItem(*this, index);
    auto transition = std::make_unique<Transition>();
    transition->from = pixelsOf(outgoing->grab(outgoing->rect()));
    setCurrentIndex(index);
    if (incoming->layout())
        incoming->layout()->activate();
    transition->to = pixelsOf(incoming->grab(incoming->rect()));
    if (transition->to.size() != transition->from.size())
        transition->to = transition->to.scaled(transition->from.size());
    transition->mask = mInputMaskImage;
    transition->shading = mInputShadingImage;
    transition->style = style;
    transition->duration = mSlowMotionDemo ? kSlowDuration : kDuration;
    mImageRect = QRect(outgoing->mapTo(this, QPoint(0, 0)), outgoing->size())
                     .united(QRect(incoming->mapTo(this, QPoint(0, 0)), incoming->size()));
    QVTimerFactory &clock = QVTimerFactory::current();
    transition->start = clock.msecsSinceStart();
    transition->timer = clock.createTimer(true, [this] { tick(); });
    auto *overlay = new Overlay(*this);
    overlay->setGeometry(mImageRect);
    overlay->show();
    overlay->raise();
    transition->overlay = overlay;
    mTransition = std::move(transition);
    // Input to the tab view waits for the end.
    qApp->installEventFilter(this);
    mTransition->timer->start(kFrameInterval);
}

qreal QVTabView::animationProgress() const
{
    return mTransition ? mTransition->progress : 0;
}

void QVTabView::tick()
{
    if (!mTransition)
        return;
    const qint64 elapsed = QVTimerFactory::current().msecsSinceStart() - mTransition->start;
    const qreal linear = std::clamp(qreal(elapsed) / mTransition->duration, qreal(0), qreal(1));
    mTransition->progress = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(linear);
    if (linear >= 1) {
        finishTransition();
        return;
    }
    if (mTransition->overlay)
        mTransition->overlay->update();
}

void QVTabView::finishTransition()
{
    if (!mTransition)
        return;
    std::unique_ptr<Transition> ended = std::move(mTransition);
    ended->timer.reset();
    delete ended->overlay.data();
    qApp->removeEventFilter(this);
    mSlowMotionDemo = false;
    update();
    emit transitionDidEnd();
}

int QVTabView::effectiveStyle(int style, bool hasMask, bool hasShading)
{
    switch (style) {
    case NoTransition:
    case CopyMachine:
    case Dissolve:
    case Flash:
    case Mod:
    case Swipe:
        return style;
    case Disintegrate:
        return hasMask ? Disintegrate : Dissolve;
    case PageCurl:
        return hasShading ? PageCurl : Dissolve;
    default:
        if (style < 0)
            return NoTransition;
        return hasShading ? Ripple : Dissolve;
    }
}

qreal QVTabView::sweepEdgeX(const QRectF &rect, qreal t)
{
    return rect.left() + std::clamp(t, qreal(0), qreal(1)) * rect.width();
}

void QVTabView::drawTransitionFrame(QPainter &painter, const QRectF &rect, int style, const QImage &from,
                                    const QImage &to, qreal t, const QImage &mask, const QImage &shading)
{
    t = std::clamp(t, qreal(0), qreal(1));
    switch (effectiveStyle(style, !mask.isNull(), !shading.isNull())) {
    case NoTransition:
        drawWhole(painter, rect, t < 1 ? from : to);
        break;
    case CopyMachine:
        copyMachine(painter, rect, from, to, t);
        break;
    case Disintegrate:
        disintegrate(painter, rect, from, to, t, mask);
        break;
    case Flash:
        flash(painter, rect, from, to, t);
        break;
    case Mod:
        modStripes(painter, rect, from, to, t);
        break;
    case PageCurl:
        pageCurl(painter, rect, from, to, t, shading);
        break;
    case Ripple:
        ripple(painter, rect, from, to, t, shading);
        break;
    case Swipe:
        softSweep(painter, rect, from, to, sweepEdgeX(rect, t), std::max<qreal>(8, rect.width() * 0.08));
        break;
    case Dissolve:
    default:
        dissolve(painter, rect, from, to, t);
        break;
    }
}

bool QVTabView::eventFilter(QObject *watched, QEvent *event)
{
    if (mTransition && isInputEvent(event->type())) {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            return true;
    }
    if (watched == tabBar() && !mTransition) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (QVKeyState::current().keyboardModifiers() & Qt::ShiftModifier)
                    mSlowMotionDemo = true;
                const int index = tabBar()->tabAt(mouse->position().toPoint());
                if (index >= 0)
                    selectTabViewItemAtIndex(index);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
                const int step = key->key() == Qt::Key_Left ? -1 : 1;
                const int index = currentIndex() + (isRightToLeft() ? -step : step);
                if (index >= 0 && index < count())
                    selectTabViewItemAtIndex(index);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void QVTabView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier) && count() > 1) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        selectTabViewItemAtIndex((currentIndex() + (back ? count() - 1 : 1)) % count());
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
