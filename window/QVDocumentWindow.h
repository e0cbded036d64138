#pragma once
// The main window of a document: closing it (its close button, the window
// manager) asks the document, which confirms, saves or refuses.

#include <QMainWindow>

class QVDocument;

class QVDocumentWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit QVDocumentWindow(QVDocument &document);
    QVDocument &document() const { return mDocument; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // The active window's document gets the font panel.
    void changeEvent(QEvent *event) override;
    // Tab goes through the window's areas in the order they read.
    bool focusNextPrevChild(bool next) override;

private:
    QVDocument &mDocument;
};
