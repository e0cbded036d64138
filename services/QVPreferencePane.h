#pragma once
// The base of every pane of the preferences window. A pane builds its view
// once (makeView), fills it from the stored settings (load), keeps the
// user's changes in its own fields, each undoable in the window's undo
// manager and marking the window edited, and stores them on save.
//
// How a pane changes a setting: the control's action calls the pane's change
// operation with the new value and dirty = true. When the value is the
// current one nothing happens; otherwise the inverse call is registered with
// undoManager() under the setting's undo name, the value goes into the
// field and the control, and the window is marked edited when dirty. Undo
// and redo go through the same operation. Values reach the user defaults
// only in save().

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;

class QVPreferencesController;
class QVUndoManager;

class QVPreferencePane : public QObject
{
    Q_OBJECT
public:
    QVPreferencePane();
    ~QVPreferencePane() override;

    // The pane's name in the running language: its identity in the window
    // (toolbar item, title). By default the text of paneNameKey().
    virtual QString paneName() const;
    // The string-table key of the name: the same in every language, so it
    // is what the window remembers as the last pane shown.
    virtual QString paneNameKey() const { return QString(); }
    virtual QString paneToolTip() const { return QString(); }
    virtual QWidget *paneFirstResponder() const { return mPaneFirstResponder; }
    virtual void adjustKeyViewLoop() {}
    virtual bool allowsHorizontalResizing() const { return false; }
    virtual bool allowsVerticalResizing() const { return false; }
    virtual QSize minSize() const { return mMinSize; }

    // Asked before another pane replaces this one and before the window
    // closes; false keeps the pane and the window.
    virtual bool shouldClose() { return true; }
    // Asked when the program quits; false cancels the quit. The base stores
    // the changes not yet saved, so that no pane loses them at quit.
    virtual bool shouldRelease();
    virtual void load() {}
    virtual bool save() { return true; }
    virtual bool canSaveDocumentAs() const { return false; }
    virtual bool saveAs() { return true; }
    virtual void deselectAll() {}
    // Loads the stored values again, clears the edited mark and the undo steps.
    virtual bool revertToSaved();
    virtual bool canRevertDocumentToSaved() const;

    // The window's undo manager; null while the pane is in no window.
    QVUndoManager *undoManager() const;
    // The image named after the pane's class: the theme's, else the
    // bundle's (".png", with its "@2x" beside it, or ".svg").
    virtual QIcon paneIcon() const;
    // The class's name, which names the pane's resources.
    virtual QString paneClassName() const;
    // The view, built on first use; its size hint becomes the minimum size.
    QWidget *paneView();

    // Whether the window holds changes of this pane that save() has not stored.
    bool isEdited() const;
    void setEdited(bool edited);

    QVPreferencesController *controller() const { return mController; }
    void setController(QVPreferencesController *controller) { mController = controller; }

protected:
    // Gives a switch setting its new value as one undoable step named
    // undoName, the box following; undoing calls restore with the old value.
    // The same value only puts the box back, which a click may have changed.
    void changeSwitch(bool &field, QCheckBox *button, bool value, bool dirty, const QString &undoName,
                      std::function<void(bool old)> restore);

    // Builds the pane's view; null when it cannot.
    virtual QWidget *makeView() { return nullptr; }

    QPointer<QWidget> mView;
    QSize mMinSize;
    QPointer<QWidget> mPaneFirstResponder;

private:
    QVPreferencesController *mController = nullptr;
};
