#pragma once
// The document window's routing of a few events before they reach their
// widgets, so that clicks, Ctrl-Return and the scroll wheel behave around
// the grid's floating editors:
// - a press on a column header while a cell is edited first ends the edit;
//   when the editor refuses its value, the editor takes the focus back and
//   the press does nothing;
// - a key while no widget of the window has the focus goes to the main
//   table, which takes the focus;
// - Ctrl-Return is the Return of the widget with the focus (the cell
//   editor goes down a row, a field validates), never a shortcut;
// - the wheel over the grid first ends the edit; when the editor refuses
//   its value, the grid does not scroll (the refusal beeps).
// It watches the application's events, keeping only those of its window.

#include <QObject>

class QKeyEvent;
class QVDocument;
class QWidget;

class QVDocumentEventRouting : public QObject
{
    Q_OBJECT
public:
    // A child of the document; installs itself on the application.
    explicit QVDocumentEventRouting(QVDocument &document);
    ~QVDocumentEventRouting() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool routeMousePress(QWidget *receiver);
    bool routeShortcutOverride(QWidget *receiver, QKeyEvent *event);
    bool routeKeyPress(QWidget *receiver, QKeyEvent *event);
    bool routeWheel(QWidget *receiver);
    static bool isCommandReturn(const QKeyEvent *event);

    QVDocument &mDocument;
};
