#include "values/gui/QVWindowAdditions.h"

#include <QKeySequence>
#include <QLayout>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace QVWindowAdditions {

void closeOnEscape(QWidget *window, std::function<void()> cancel)
{
    if (!window)
        return;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setObjectName(QStringLiteral("QVCloseOnEscape"));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, cancel = std::move(cancel)] {
        if (cancel)
            cancel();
        else
            window->close();
    });
}

namespace {

void growNow(QWidget *window)
{
    QLayout *layout = window->layout();
    if (layout) {
        layout->invalidate();
        layout->activate();
    }
    // Wrapped texts need the height their lines take at the present width.
    const int needed = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                       : window->hasHeightForWidth()         ? window->heightForWidth(window->width())
                                                             : window->sizeHint().height();
    if (needed > window->height())
        window->resize(window->width(), needed);
}

} // namespace

void growToFitContents(QWidget *window)
{
    if (!window)
        return;
    growNow(window);
    // Once more when the window has been laid out for the screen (a window
    // not shown yet has no final fonts and margins).
    QPointer<QWidget> later(window);
    QTimer::singleShot(0, window, [later] {
        if (later)
            growNow(later);
    });
}

} // namespace QVWindowAdditions
