/*
 * Filters the application's events down to left presses, keys and wheel turns on widgets of one
 * window, and hands each to a route by its type. A route answers true to stop the event there and
 * false to let it reach its widget unchanged. Mouse and wheel routes act only while a cell is
 * being edited and turn on whether that edit agrees to end. Key routes may send an event on
 * themselves, which brings it through this same filter again.
 */
#include "window/QVDocumentEventRouting.h"

#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "window/QVDocument.h"
#include "window/QVDocumentEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

QVDocumentEventRouting::QVDocumentEventRouting(QVDocument &document) : QObject(&document), mDocument(document)
{
    qApp->installEventFilter(this);
}

QVDocumentEventRouting::~QVDocumentEventRouting()
{
    qApp->removeEventFilter(this);
}

bool QVDocumentEventRouting::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress &&
        type != QEvent::ShortcutOverride && type != QEvent::Wheel)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    QWidget *frame = mDocument.window();
    // A dialog is its own window(), so its events pass untouched even when the document's window
    // is its parent.
    if (!frame || receiver->window() != frame)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && routeMousePress(receiver);
    case QEvent::ShortcutOverride:
        return routeShortcutOverride(receiver, static_cast<QKeyEvent *>(event));
    case QEvent::KeyPress:
        return routeKeyPress(receiver, static_cast<QKeyEvent *>(event));
    case QEvent::Wheel:
        return routeWheel(receiver);
    default:
        return false;
    }
}

bool QVDocumentEventRouting::routeMousePress(QWidget *receiver)
{
    if (!qobject_cast<QVTableHeaderView *>(receiver) || !mDocument.editing().isEditing())
        return false;
    if (mDocument.endEditing())
        return false;
    mDocument.editing().makeEditorKeyWindow();
    return true;
}

// Other modifiers may be held too: Ctrl+Shift+Return also matches. The keypad's Key_Enter does
// not.
bool QVDocumentEventRouting::isCommandReturn(const QKeyEvent *event)
{
    // The shortcut question comes before the press, with the same key.
    return event->key() == Qt::Key_Return && (event->modifiers() & Qt::ControlModifier);
}

bool QVDocumentEventRouting::routeShortcutOverride(QWidget *receiver, QKeyEvent *event)
{
    Q_UNUSED(receiver);
    // Taken from the shortcuts, so that it comes as a key press below.
    if (!isCommandReturn(event))
        return false;
    // The accept mark is what makes Qt skip the shortcuts and deliver the key as a press;
    // returning true alone only stops the event.
    event->accept();
    return true;
}

bool QVDocumentEventRouting::routeKeyPress(QWidget *receiver, QKeyEvent *event)
{
    QWidget *frame = mDocument.window();
    if (receiver == frame) {
        // Only a key sent to the window itself, not one its focus widget
        // passed on to its parents.
        if (frame->focusWidget() && frame->focusWidget() != frame)
            return false;
        if (mDocument.qvDisplayType() != QVDocument::kDisplayTypeList)
            return false;
        QVTableView &table = mDocument.tableView();
        // Focus moves first: a Ctrl-Return sent on re-enters this filter, which converts it only
        // for the widget holding the focus.
        table.setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(&table, event);
        return true;
    }
    if (!isCommandReturn(event) || receiver != QApplication::focusWidget())
        return false;
    // The widget with the focus gets the plain Return: its own newline.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, event->modifiers() & ~Qt::ControlModifier,
                    QStringLiteral("\r"), event->isAutoRepeat(), ushort(event->count()));
    // Without Control the copy fails isCommandReturn on its way back through the filter, so it
    // cannot loop. Shift survives: Ctrl+Shift+Return arrives as Shift+Return.
    QCoreApplication::sendEvent(receiver, &plain);
    return true;
}

bool QVDocumentEventRouting::routeWheel(QWidget *receiver)
{
    if (!mDocument.editing().isEditing())
        return false;
    for (QVTableView *table : {&mDocument.tableView(), &mDocument.tableViewLocked()}) {
        // The viewport and scroll bars are widgets of their own and receive wheel events directly,
        // so comparing with the table alone would miss them.
        const bool overTable = receiver == table || receiver == table->viewport() ||
                               receiver == table->horizontalScrollBar() ||
                               receiver == table->verticalScrollBar();
        if (overTable)
            return !mDocument.endEditing();
    }
    return false;
}
