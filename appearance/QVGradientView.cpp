/*
 * Paints gradient backgrounds for widgets in two ways. QVGradientView keeps two colours and an
 * angle; its paint event opens a painter and calls the virtual drawContents, which hands them to
 * drawGradient, and subclasses choose the colours or draw more on top. The unified and aqua views
 * derive from QWidget instead, take preset gradients from QVGradient, and pair a static
 * drawContents with a paint event of their own. Both kinds pass the whole widget rectangle at each
 * paint.
 */
#include "appearance/QVGradientView.h"

#include "appearance/QVGradient.h"
#include "appearance/QVGradientViewAquaNormal.h"
#include "appearance/QVGradientViewSourcePopUp.h"
#include "appearance/QVGradientViewUnifiedNormal.h"
#include "appearance/QVGradientViewUnifiedPressed.h"
#include "appearance/QVGradientViewUnifiedSelected.h"
#include "appearance/QVLabelToolViewH.h"
#include "appearance/QVLabelToolViewV.h"

#include <QPainter>

#include <cmath>

namespace {

// The system's plain greys: half white, and two thirds white.
const QColor kGray(128, 128, 128);
const QColor kLightGray(170, 170, 170);

} // namespace

QVGradientView::QVGradientView(QWidget *parent) : QVGradientView(Qt::white, kGray, 270, parent) {}

QVGradientView::QVGradientView(const QColor &begin, const QColor &end, float angle, QWidget *parent)
    : QWidget(parent), mColorBegin(begin), mColorEnd(end), mAngle(angle)
{
}

void QVGradientView::drawGradient(QPainter &painter, const QRectF &rect, const QColor &begin,
                                  const QColor &end, float angle)
{
    const QColor from = begin.isValid() ? begin : QColor(Qt::transparent);
    const QColor to = end.isValid() ? end : QColor(Qt::transparent);
    // The painter's y grows downward: the angle is mirrored so that it keeps
    // its unflipped meaning.
    const float mirrored = std::fmod(360.0f - std::fmod(angle, 360.0f), 360.0f);
    // An angle of 270 became 360 - 270 = 90 above; -90 became 450, which the outer remainder also
    // brings to 90; 0 became 360 and so 0 again.
    QVGradient::gradientWithBeginningColorEndingColor(from, to).fillRect(painter, rect, mirrored);
}

void QVGradientView::drawContents(QPainter &painter, const QRectF &bounds)
{
    drawGradient(painter, bounds, mColorBegin, mColorEnd, mAngle);
}

void QVGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter, QRectF(rect()));
}

// At 90 degrees the begin colour lies at the bottom, so the darker one is given first.
QVGradientViewSourcePopUp::QVGradientViewSourcePopUp(QWidget *parent)
    : QVGradientView(QColor(206, 212, 222), QColor(237, 243, 255), 90, parent)
{
}

void QVGradientViewSourcePopUp::drawContents(QPainter &painter, const QRectF &bounds)
{
    // The gradient goes first, or it would cover the line. The right() of a QRectF is left plus
    // width: in a view 200 wide the line covers x from 199 to 200.
    QVGradientView::drawContents(painter, bounds);
    // A one-point line on the right edge, inside the view.
    painter.fillRect(QRectF(bounds.right() - 1, bounds.top(), 1, bounds.height()), kLightGray);
}

// The default colours swapped: grey on top, white at the bottom.
QVLabelToolViewV::QVLabelToolViewV(QWidget *parent) : QVGradientView(kGray, Qt::white, 270, parent) {}

QVLabelToolViewH::QVLabelToolViewH(QWidget *parent) : QVGradientView(Qt::white, kGray, 270, parent) {}

namespace {

// A one-point frame just inside the rectangle.
void frameRect(QPainter &painter, const QRectF &bounds, const QColor &color)
{
    // Below 2 in either direction opposite edges would overlap and the side height could turn
    // negative, so the area is filled whole.
    if (bounds.width() < 2 || bounds.height() < 2) {
        painter.fillRect(bounds, color);
        return;
    }
    painter.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), 1), color);
    painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), color);
    // The sides skip the rows of the top and bottom edges, so no corner is painted twice. For 10
    // by 6 they start at y 1 and are 4 high.
    painter.fillRect(QRectF(bounds.left(), bounds.top() + 1, 1, bounds.height() - 2), color);
    painter.fillRect(QRectF(bounds.right() - 1, bounds.top() + 1, 1, bounds.height() - 2), color);
}

} // namespace

void QVGradientViewUnifiedNormal::drawContents(QPainter &painter, const QRectF &bounds)
{
    QVGradient::unifiedNormalGradient().drawSwatchInRect(painter, bounds);
}

void QVGradientViewUnifiedNormal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter, QRectF(rect()));
}

void QVGradientViewUnifiedPressed::drawContents(QPainter &painter, const QRectF &bounds)
{
    QVGradient::unifiedPressedGradient().drawSwatchInRect(painter, bounds);
}

void QVGradientViewUnifiedPressed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter, QRectF(rect()));
}

void QVGradientViewUnifiedSelected::drawContents(QPainter &painter, const QRectF &bounds)
{
    QVGradient::unifiedSelectedGradient().drawSwatchInRect(painter, bounds);
    frameRect(painter, bounds, kGray);
}

void QVGradientViewUnifiedSelected::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter, QRectF(rect()));
}

void QVGradientViewAquaNormal::drawContents(QPainter &painter, const QRectF &bounds)
{
    QVGradient::aquaNormalGradient().fillRect(painter, bounds, 0);
    frameRect(painter, bounds, QColor(Qt::green));
}

void QVGradientViewAquaNormal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter, QRectF(rect()));
}
