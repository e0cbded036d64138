#pragma once
// What every pane of the docked editors is: a plain object owning a small
// view built in code, shown inside an area of its host (the task editor's
// tabs, the style editor panel) one at a time, reading the document's list
// and changing it only by the document's commands.
//
// The three kinds of pane (layout, column, sort and search) share this
// protocol; each kind adds what its hosts ask of it only
// (QVEditor_Task_Pattern_Facette, QVEditor_Task_Column_Facette,
// QVEditor_Task_Sort_Search_Facette).
//
// Holding a command back. Before something takes away what a pane shows,
// its host asks shouldRelease (or, for column panes, shouldHide) with the
// command to resume. A pane that first needs the user's word (unapplied
// edits) keeps the command with holdBack, opens its question and answers
// false: the asker stops. When the question ends with "go on" the pane
// calls goOn, which runs the command once; it then asks again from the
// start and is answered true. On cancel the pane calls dropHeldCommand and
// the request is gone. A held command dies with its pane, and the command
// itself does nothing once the host that made it is gone.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVDocumentHost;

class QVEditor_Facette : public QObject
{
    Q_OBJECT
public:
    QVEditor_Facette();
    // Hides the pane, then frees its view.
    ~QVEditor_Facette() override;

    // The pane's number in its host's table; 0 for none (the bases).
    virtual quint32 identification() const { return 0; }

    // Sent once, after the document (and the task editor) are set, before
    // the first show.
    virtual void load() {}
    // Puts the view into the host area, filling it; a second show while
    // inside a host keeps the first placement.
    virtual void show(QWidget *host);
    // Takes the view out of its host; nothing when it is not inside one.
    virtual void hide();
    bool isInSuperView() const { return mInSuperView; }

    // False to stay: the host keeps this pane and drops its request.
    virtual bool shouldHide() { return true; }
    // Asked before what the pane shows is taken away; `resume` runs the
    // request again once a pane that held it back lets go.
    virtual bool shouldRelease(std::function<void()> resume);
    bool shouldRelease() { return shouldRelease(std::function<void()>()); }

    // Heights the pane asks for, in points; 0 for none.
    virtual float initialHeight() const { return 0.0f; }
    virtual float minimalHeight() const { return 0.0f; }
    virtual float maximalHeight() const { return 0.0f; }

    // The pane's first and last focusable controls.
    virtual QWidget *firstKeyView() const { return nullptr; }
    virtual QWidget *lastKeyView() const { return nullptr; }
    // The control that focus reaches after the pane's last one.
    void setLastKeyViewNextKeyView(QWidget *view);
    QWidget *lastKeyViewNextKeyView() const { return mLastKeyViewNextKeyView; }

    // The document whose list the pane shows (not owned; null once gone).
    void setQVDocument(QVDocumentHost *document);
    QVDocumentHost *qvDocument() const;

    // Reads every shown value again from the document and its list.
    virtual void refreshUI() {}

    QWidget *view() const { return mView; }

    // --- holding a command back
    bool holdsCommand() const { return bool(mShouldReleaseCommand); }
    // Keeps the command (replacing any kept before).
    void holdBack(std::function<void()> resume) { mShouldReleaseCommand = std::move(resume); }
    // The question ended with "go on": the kept command runs, once.
    void goOn();
    // The question ended with cancel: the kept command is dropped.
    void dropHeldCommand() { mShouldReleaseCommand = nullptr; }

protected:
    // The pane's root view, built by the pane; the pane owns it.
    void setView(QWidget *view);

private:
    QPointer<QWidget> mView;
    bool mInSuperView = false;
    QPointer<QWidget> mLastKeyViewNextKeyView;
    QPointer<QObject> mQVDocument;
    std::function<void()> mShouldReleaseCommand;
};
