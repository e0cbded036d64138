#include "appearance/QVGradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Samples of the gradient along a shading: enough for smooth ramps of the
// twelve stops a gradient holds at most here.
constexpr int kSamples = 256;

QGradientStops toQtStops(const QList<std::pair<double, QColor>> &stops)
{
    QGradientStops result;
    result.reserve(stops.size());
    for (const auto &[s, color] : stops)
        result.append({s, color});
    return result;
}

} // namespace

QList<std::pair<double, QColor>> QVGradient::sampledStops(const std::function<double(double)> &positionOf,
                                                          const std::function<double(double)> &sOf) const
{
    QList<double> samples;
    samples.reserve(kSamples + 1 + 2 * mElements.size());
    for (int i = 0; i <= kSamples; ++i)
        samples.append(double(i) / kSamples);
    // On both sides of each stop, so that two stops at one position make a
    // sharp step rather than a ramp one sample wide.
    constexpr double kStep = 1e-4;
    for (const QVGradientElement &element : mElements) {
        const double s = sOf(element.position);
        if (s > kStep && s < 1 - kStep)
            samples << s << s + kStep;
    }
    std::sort(samples.begin(), samples.end());
    samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
    QList<std::pair<double, QColor>> stops;
    stops.reserve(samples.size());
    for (double s : samples)
        stops.append({s, colorAtPosition(float(positionOf(s)))});
    return stops;
}

QList<std::pair<double, QColor>> QVGradient::axialStops() const
{
    const auto identity = [](double s) { return s; };
    // Drawn, a shading blends its stops' colours with their opacity in;
    // the gradient blends them apart. The two agree when every stop has one
    // opacity (a graphic's fill: its opacity in both colours).
    const bool plain =
        !mElements.isEmpty() && std::all_of(mElements.begin(), mElements.end(),
                                            [alpha = mElements.first().alpha](const QVGradientElement &e) {
                                                return e.position >= 0 && e.position <= 1 && e.alpha == alpha;
                                            });
    if (mBlendingMode != Linear || !plain)
        return sampledStops(identity, identity);
    // The colours between two stops are the straight blend of theirs, as
    // the shading draws them: the stops alone, the ends held flat up to 0
    // and 1, two stops at one place a step.
    QList<std::pair<double, QColor>> stops;
    const auto colorOf = [](const QVGradientElement &e) {
        return QColor::fromRgbF(std::clamp(e.red, 0.0f, 1.0f), std::clamp(e.green, 0.0f, 1.0f),
                                std::clamp(e.blue, 0.0f, 1.0f), std::clamp(e.alpha, 0.0f, 1.0f));
    };
    constexpr double kStep = 1e-4;
    for (const QVGradientElement &element : mElements) {
        double position = element.position;
        if (!stops.isEmpty() && position <= stops.last().first)
            position = std::min(1.0, stops.last().first + kStep);
        // At the very end a second stop never shows: the first one there
        // ends the ramp.
        if (stops.isEmpty() || position > stops.last().first)
            stops.append({position, colorOf(element)});
    }
    if (stops.isEmpty())
        return sampledStops(identity, identity);
    if (stops.first().first > 0)
        stops.prepend({0.0, stops.first().second});
    if (stops.last().first < 1)
        stops.append({1.0, stops.last().second});
    return stops;
}

void QVGradient::fillRect(QPainter &painter, const QRectF &rect, float angle) const
{
    if (rect.isEmpty())
        return;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    QPointF start, end;
    if (angle == 0) {
        start = {x, y};
        end = {x + w, y};
    } else if (angle == 90) {
        start = {x, y};
        end = {x, y + h};
    } else {
        // The axis runs through the centre over the rectangle's extent along
        // the direction of the angle.
        const double theta = float(angle * M_PI / 180);
        const double extent = w * std::abs(std::cos(theta)) + h * std::abs(std::sin(theta));
        const QPointF half(std::cos(theta) * extent / 2, std::sin(theta) * extent / 2);
        start = rect.center() - half;
        end = rect.center() + half;
    }
    QLinearGradient shading(start, end);
    shading.setStops(toQtStops(axialStops()));
    painter.fillRect(rect, shading);
}

void QVGradient::drawSwatchInRect(QPainter &painter, const QRectF &rect) const
{
    fillRect(painter, rect, 45);
}

void QVGradient::fillBezierPath(QPainter &painter, const QPainterPath &path, float angle,
                                const QRectF &area) const
{
    // Turn the path so that the angle lies along x, fill it there from left
    // to right and turn the drawing back: the gradient spans the path's
    // extent along the angle.
    QTransform turn;
    turn.rotate(-angle);
    const QPainterPath turned = turn.map(path);
    const QRectF extent = turned.boundingRect();
    if (extent.isEmpty())
        return;
    // The path filled with the shading itself, without a clip: a printed
    // page then holds one shading per fill.
    QLinearGradient shading(extent.topLeft(), extent.topRight());
    shading.setStops(toQtStops(axialStops()));
    painter.save();
    painter.setTransform(turn.inverted(), true);
    if (area.isNull()) {
        painter.fillPath(turned, shading);
    } else {
        QPainterPath whole;
        whole.addRect(area);
        painter.fillPath(turn.map(whole), shading);
    }
    painter.restore();
}

void QVGradient::radialFillRect(QPainter &painter, const QRectF &rect) const
{
    if (rect.isEmpty())
        return;
    const QPointF centre = rect.center();
    const double longer = std::max(rect.width(), rect.height());
    const double shorter = std::min(rect.width(), rect.height());
    const double radius = longer / 2;
    // The shading starts from a circle of radius -1: position 0 lies just
    // inside the centre, which gets (1 / (radius + 1)) of the way.
    QRadialGradient shading(centre, radius);
    shading.setStops(toQtStops(sampledStops([radius](double s) { return (s * radius + 1) / (radius + 1); },
                                            [radius](double p) { return (p * (radius + 1) - 1) / radius; })));
    // Squeezed along the shorter side: the outer circle becomes the ellipse
    // inscribed in the rectangle.
    QTransform squeeze;
    squeeze.translate(centre.x(), centre.y());
    if (rect.width() >= rect.height())
        squeeze.scale(1, shorter / longer);
    else
        squeeze.scale(shorter / longer, 1);
    squeeze.translate(-centre.x(), -centre.y());
    QBrush brush(shading);
    brush.setTransform(squeeze);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, brush);
    painter.restore();
}

void QVGradient::radialFillBezierPath(QPainter &painter, const QPainterPath &path) const
{
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    radialFillRect(painter, path.boundingRect());
    painter.restore();
}
