#pragma once
// The base of the editors docked under the list in the document window
// (the task editor, the note editor): a view built in code that the
// window's editor slot puts in its container, the heights the pane may
// take, the editor's place in the window's Tab order, hooks the window
// calls when the document announces a change, and the handshake by which
// the window asks whether the editor may be hidden or released, or whether
// a command may go on while it holds unconfirmed changes.
//
// An editor that refuses keeps the command (the front end that asked, as a
// function) and runs it once its own confirmation has ended: the command
// then asks again, with all its checks. A held command is dropped when the
// editor is released or its window closes.
//
// Editors are made by a factory per identification (1 the task editor, 2
// the note editor, 3 the style editor panel of the list-style display); an
// identification without factory makes none.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVDocumentHost;
struct QVDocumentChange;

class QVEditor : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 kBaseEditor = 0;
    static constexpr quint32 kTaskEditor = 1;
    static constexpr quint32 kNoteEditor = 2;
    static constexpr quint32 kStyleEditor = 3;

    explicit QVEditor(QVDocumentHost &document);
    ~QVEditor() override;

    virtual quint32 identification() const { return kBaseEditor; }

    // --- the handshake: true when the editor may go, or the command run now.
    // Without a command to resume, the editor only answers.
    virtual bool shouldHide() { return true; }
    virtual bool shouldHide(std::function<void()> resume);
    virtual bool shouldRelease(std::function<void()> resume);
    // The command kept by a refusal, if any; the editor runs it with
    // resumeHeldCommand once it may (a subclass calls it at the end of its
    // own confirmation).
    bool holdsCommand() const { return bool(mHeldCommand); }
    void holdCommand(std::function<void()> command) { mHeldCommand = std::move(command); }
    void resumeHeldCommand();
    void dropHeldCommand() { mHeldCommand = nullptr; }

    // --- building, sizes, keyboard
    virtual void load() {}
    // Heights of the pane under the list, in points; 0 for none.
    virtual int initialHeight() const { return 0; }
    virtual int minimalHeight() const { return 0; }
    virtual int maximalHeight() const { return 0; }
    virtual QWidget *firstKeyView() const { return nullptr; }
    virtual QWidget *lastKeyView() const { return nullptr; }
    // The view that follows the editor's last key view in the window's Tab order.
    void setLastKeyViewNextKeyView(QWidget *view);
    QWidget *lastKeyViewNextKeyView() const { return mLastKeyViewNextKeyView; }

    // Editors with tabs show the one of that identifier; the one shown.
    virtual void selectTabViewItemWithIdentifier(const QString &) {}
    virtual QString selectedTabViewItemIdentifier() const { return QString(); }

    // --- hooks, from the document's announcements
    virtual void listSelectionDidChange() {}
    virtual void currentTaskDidChange() {}
    virtual void tasksSortOrderDidChange() {}
    virtual void columnsDidChange() {}
    virtual void currentPatternDidChange() {}
    virtual void currentRelationDidChange() {}
    virtual void currentSortDidChange() {}
    virtual void currentSearchDidChange() {}
    virtual void currentStyleDidChange() {}
    virtual void tableColumnDidClick(int) {}
    // A column was inserted: the editor that names columns takes the
    // keyboard into its title field.
    virtual void makeFirstResponderColumnName() {}
    // Calls the hooks a change of the document names.
    void documentDidChange(const QVDocumentChange &change);

    // --- the view
    QWidget *view() const { return mView; }
    bool isShown() const { return mInSuperView; }
    // Puts the view into the container, filling it.
    virtual void show(QWidget *container);
    // Takes the view out of its container; the editor stays alive.
    virtual void hide();

    QVDocumentHost &document() const { return mDocument; }

    // --- making editors
    using Factory = std::function<std::unique_ptr<QVEditor>(QVDocumentHost &document)>;
    // Installs (or, with an empty function, removes) the factory of an
    // identification.
    static void setFactory(quint32 identification, Factory factory);
    static bool hasFactory(quint32 identification);
    static std::unique_ptr<QVEditor> makeEditor(quint32 identification, QVDocumentHost &document);

protected:
    // The editor's top view, built by the subclass; the editor owns it.
    void setView(QWidget *view);

private:
    QVDocumentHost &mDocument;
    QPointer<QWidget> mView;
    bool mInSuperView = false;
    QPointer<QWidget> mLastKeyViewNextKeyView;
    std::function<void()> mHeldCommand;
};
