/*
 * Builds the icons of the editors' buttons, preferring the theme's images and painting a simple
 * picture when the theme has none. setButtonImage gets its icon from icon, which looks in the
 * theme first and otherwise passes the given Drawing to drawn, once for each resolution and
 * colour. The remaining functions return such Drawings: closures that scale their strokes by the
 * side they receive and take the ink from the painter's pen.
 */
#include "editors/QVEditorImages.h"

#include "appearance/QVAmbianceManager.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace QVEditorImages {

namespace {

QPixmap drawn(const Drawing &drawing, int side, qreal ratio, const QColor &ink)
{
    // At side 16 and ratio 2 the pixmap is 32 pixels wide, but as the ratio is set before painting
    // starts, the drawing still works in coordinates 0 to 16.
    QPixmap pixmap(int(side * ratio), int(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    drawing(painter, side);
    return pixmap;
}

} // namespace

QIcon icon(const QString &name, const Drawing &fallback, int side)
{
    QVAmbianceManager &themes = QVAmbianceManager::sharedManager();
    const QIcon normal = themes.iconWithName(name + QStringLiteral(".tiff"));
    QIcon made;
    if (!normal.isNull()) {
        // Both resolutions, so that a window moved to a dense screen stays sharp.
        const QIcon pressed = themes.iconWithName(name + QStringLiteral("_a.tiff"));
        for (qreal ratio : {1.0, 2.0}) {
            made.addPixmap(normal.pixmap(QSize(side, side), ratio), QIcon::Normal, QIcon::Off);
            // Without a pressed image no On picture is added, and Qt then shows the Off one for a
            // checked button.
            if (!pressed.isNull())
                made.addPixmap(pressed.pixmap(QSize(side, side), ratio), QIcon::Normal, QIcon::On);
        }
        return made;
    }
    // Calling an empty Drawing would throw, so the caller gets a null icon instead.
    if (!fallback)
        return made;
    for (qreal ratio : {1.0, 2.0}) {
        made.addPixmap(drawn(fallback, side, ratio, QColor(60, 60, 60)), QIcon::Normal, QIcon::Off);
        made.addPixmap(drawn(fallback, side, ratio, QColor(20, 70, 160)), QIcon::Normal, QIcon::On);
        made.addPixmap(drawn(fallback, side, ratio, QColor(160, 160, 160)), QIcon::Disabled, QIcon::Off);
    }
    return made;
}

void setButtonImage(QAbstractButton &button, const QString &name, const Drawing &fallback, int side)
{
    const QIcon made = icon(name, fallback, side);
    button.setIcon(made);
    button.setIconSize(QSize(side, side));
}

Drawing alignment(quint32 alignment)
{
    return [alignment](QPainter &p, int side) {
        const qreal widths[] = {0.8, 0.55, 0.8, 0.45};
        for (int line = 0; line < 4; ++line) {
            const qreal w = side * widths[line];
            // At side 16 the lines lie at 3.52, 6.56, 9.6 and 12.64. The second, 8.8 wide, starts
            // at 1.6 on the left, 3.6 centred and 5.6 on the right, where it ends at 14.4.
            const qreal y = side * (0.22 + line * 0.19);
            qreal x = side * 0.1;
            if (alignment == 2)
                x = (side - w) / 2;
            else if (alignment == 1)
                x = side * 0.9 - w;
            p.drawLine(QPointF(x, y), QPointF(x + w, y));
        }
    };
}

Drawing digit(int number)
{
    return [number](QPainter &p, int side) {
        QFont font = p.font();
        font.setPixelSize(int(side * 0.8));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::number(number));
    };
}

Drawing plus()
{
    return [](QPainter &p, int side) {
        p.drawLine(QPointF(side * 0.5, side * 0.2), QPointF(side * 0.5, side * 0.8));
        p.drawLine(QPointF(side * 0.2, side * 0.5), QPointF(side * 0.8, side * 0.5));
    };
}

Drawing minus()
{
    return [](QPainter &p, int side) {
        p.drawLine(QPointF(side * 0.2, side * 0.5), QPointF(side * 0.8, side * 0.5));
    };
}

Drawing recycle()
{
    return [](QPainter &p, int side) {
        const QRectF r(side * 0.2, side * 0.2, side * 0.6, side * 0.6);
        // Angles count in sixteenths of a degree, counterclockwise from three o'clock: the arc
        // starts at 60 degrees and spans 270, leaving a quarter open.
        p.drawArc(r, 60 * 16, 270 * 16);
        // This is where the arc starts: centre 0.5 and radius 0.3 at 60 degrees give 0.65 across
        // and 0.24 down. Both strokes of the arrowhead leave from it.
        const QPointF tip(side * 0.65, side * 0.24);
        p.drawLine(tip, tip + QPointF(side * 0.16, side * 0.02));
        p.drawLine(tip, tip + QPointF(side * 0.02, side * 0.16));
    };
}

Drawing note()
{
    return [](QPainter &p, int side) {
        p.drawRect(QRectF(side * 0.2, side * 0.12, side * 0.6, side * 0.76));
        for (int line = 0; line < 3; ++line) {
            const qreal y = side * (0.32 + line * 0.18);
            p.drawLine(QPointF(side * 0.32, y), QPointF(side * 0.68, y));
        }
    };
}

Drawing sortOrder(qint32 order)
{
    return [order](QPainter &p, int side) {
        if (order == 0) {
            for (int line = 0; line < 3; ++line) {
                const qreal y = side * (0.3 + line * 0.2);
                const qreal w = side * (line == 1 ? 0.4 : 0.6);
                p.drawLine(QPointF(side * 0.2, y), QPointF(side * 0.2 + w, y));
            }
            return;
        }
        QPainterPath path;
        const bool up = order < 0;
        // As y grows downwards, a negative order has its tip at 3.2 and its base at 11.2 for side
        // 16; a positive one has them at 12.8 and 4.8.
        path.moveTo(side * 0.5, up ? side * 0.2 : side * 0.8);
        path.lineTo(side * 0.2, up ? side * 0.7 : side * 0.3);
        path.lineTo(side * 0.8, up ? side * 0.7 : side * 0.3);
        path.closeSubpath();
        // drawn starts without a brush, so the triangle would stay an outline without this.
        p.setBrush(p.pen().color());
        p.drawPath(path);
    };
}

} // namespace QVEditorImages
