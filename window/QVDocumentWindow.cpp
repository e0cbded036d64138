/*
 * Passes closing, activation and Tab moves on to the window's document and keeps Qt's own handling
 * for the rest.
 */
#include "window/QVDocumentWindow.h"

#include "window/QVDocument.h"

#include <QCloseEvent>

QVDocumentWindow::QVDocumentWindow(QVDocument &document) : mDocument(document) {}

void QVDocumentWindow::closeEvent(QCloseEvent *event)
{
    // Once the document is closing, the event must pass; asking again would ignore it each time.
    if (mDocument.mClosing) {
        event->accept();
        return;
    }
    // The document decides, perhaps after a sheet: the window stays until then.
    event->ignore();
    mDocument.performClose();
}

void QVDocumentWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The same event comes when activation is lost, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        mDocument.windowDidBecomeMain();
}

bool QVDocumentWindow::focusNextPrevChild(bool next)
{
    return mDocument.focusNextInWindow(next) || QMainWindow::focusNextPrevChild(next);
}
