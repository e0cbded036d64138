#pragma once
// The Undo and Redo actions of a document window, over the headless
// document's undo manager: their titles ("Annuler la saisie") and whether
// they are enabled follow the manager's notifications; triggering one ends
// the edit in progress and undoes or redoes the last step. The window never
// registers undo itself.

#include "platform/QVNotificationCenter.h"

#include <QObject>

#include <functional>

class QAction;
class QVUndoManager;

class QVUndoActions : public QObject
{
    Q_OBJECT
public:
    // `endEditing` answers false when the edit in progress refuses to end;
    // the action then does nothing.
    QVUndoActions(QVUndoManager &manager, std::function<bool()> endEditing, QObject *parent = nullptr);

    QAction *undoAction() const { return mUndo; }
    QAction *redoAction() const { return mRedo; }
    // Reads the titles and states again.
    void update();
    // Who undoes or redoes the step once the edit has ended (a long list's
    // window, behind its progress sheet); the manager at once when none.
    void setStepRunner(std::function<void(bool redo)> run) { mStepRunner = std::move(run); }

signals:
    // After every update: the document's edited state may have changed too.
    void didUpdate();

private:
    void runStep(bool redo);

    QVUndoManager *mManager;
    std::function<bool()> mEndEditing;
    std::function<void(bool redo)> mStepRunner;
    QAction *mUndo;
    QAction *mRedo;
    QVObserverToken mObserver;
};
