/*
 * Goes from the view to its window, native handle and screen, and falls back to 72 by 72 where a
 * step gives null.
 */
#include "controls/QVViewAdditions.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

QSizeF QVViewAdditions::qvResolution(const QWidget &view)
{
    const QWidget *window = view.window();
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    const QScreen *screen = handle ? handle->screen() : nullptr;
    if (!screen)
        return {72, 72};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}
