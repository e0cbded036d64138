#pragma once
// Where the services' own windows first appear: centred on the screen the
// pointer is on, inside its free area, once; afterwards where the user
// left them.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace QVWindowPlacement {

inline void centerOnFirstShow(QWidget *window)
{
    if (!window || window->property("qvPlaced").toBool())
        return;
    window->setProperty("qvPlaced", true);
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), window->size().boundedTo(area.size()));
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace QVWindowPlacement
