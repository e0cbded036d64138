#pragma once
// What the document controller and the application need of an open
// document. The document's window side (window/QVDocument) implements it;
// the application layer never sees the window classes, and makes documents
// through the factory the program installs at start-up
// (QVDocumentController::setDocumentFactory).

#include <QString>

#include <functional>

class QVListDocument;
class QWidget;

class QVControlledDocument
{
public:
    virtual ~QVControlledDocument() = default;

    virtual QVListDocument &listDocument() = 0;
    // The saved file; empty for an untitled document.
    virtual QString filePath() const = 0;
    // The name the window shows, without the display type.
    virtual QString displayName() const = 0;
    virtual bool isDocumentEdited() const = 0;
    virtual QWidget *window() const = 0;
    // An untitled document the person has not touched: no file, nothing
    // changed, an empty list, no sheet up on it. Opening a file closes it,
    // as it would otherwise stay behind the file's window, empty.
    virtual bool isUntouchedUntitled() const { return false; }

    virtual void showWindow() = 0;
    // Ends the edit in progress, committing it; false when the editor
    // refuses (the value being typed is not valid).
    virtual bool endEditing() = 0;
    // Gives the focus back to an open cell editor.
    virtual void makeEditorKeyWindow() = 0;
    // Asks to close: the edits end, a changed document asks whether to save
    // (save, don't save, cancel). `done` learns whether the document closed;
    // a closed document has told the controller, which lets it go later.
    virtual void canCloseDocument(std::function<void(bool closed)> done) = 0;
    // A new, empty document made for a delimited text or vCard file: it asks
    // how the file maps onto a list and makes the list, or closes.
    virtual void makeListFromImportedFile(const QString &path, const QString &type)
    {
        Q_UNUSED(path);
        Q_UNUSED(type);
    }
};
