/*
 * Answers Home and End itself with a scroll and accepts the event, so QTableView's own handling,
 * which would move the current cell, is bypassed.
 */
#include "editors/QVSearchSort_TableView.h"

#include <QKeyEvent>

QVSearchSort_TableView::QVSearchSort_TableView(QWidget *parent) : QTableView(parent) {}

void QVSearchSort_TableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        scrollToTop();
        event->accept();
        return;
    case Qt::Key_End:
        scrollToBottom();
        event->accept();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}
