/*
 * Ties two actions to an undo manager: the manager's notifications refresh titles and states, and
 * a triggered action goes through runStep. The manager is kept as a plain pointer, so it must
 * outlive this object.
 */
#include "window/QVUndoActions.h"

#include "platform/QVUndoManager.h"

#include <QAction>

QVUndoActions::QVUndoActions(QVUndoManager &manager, std::function<bool()> endEditing, QObject *parent)
    : QObject(parent), mManager(&manager), mEndEditing(std::move(endEditing)), mUndo(new QAction(this)),
      mRedo(new QAction(this))
{
    mUndo->setShortcut(QKeySequence::Undo);
    // Ctrl+Shift+Z on every desktop, first; Ctrl+Y, which some schemes
    // give Redo, inserts a column.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // For bindings Ctrl+Y and Ctrl+Shift+Z the result is Ctrl+Shift+Z alone. It is removed before
    // being put in front so that it is not listed twice.
    redoKeys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoKeys.removeAll(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    mRedo->setShortcuts(redoKeys);
    connect(mUndo, &QAction::triggered, this, [this] { runStep(false); });
    connect(mRedo, &QAction::triggered, this, [this] { runStep(true); });
    // Every notification of the manager (a step closed, undone, redone)
    // may change what the actions say.
    mObserver = QVNotificationCenter::defaultCenter().addObserver(
        QString(), mManager, [this](const QVNotification &) { update(); });
    update();
}

void QVUndoActions::runStep(bool redo)
{
    // The edit is asked to end only when there is a step to run; with none, it stays open.
    if ((redo ? mManager->canRedo() : mManager->canUndo()) && (!mEndEditing || mEndEditing())) {
        if (mStepRunner)
            mStepRunner(redo);
        else if (redo)
            mManager->redo();
        else
            mManager->undo();
    }
    // Runs even when no step was taken, so didUpdate follows every trigger.
    update();
}

void QVUndoActions::update()
{
    mUndo->setText(mManager->undoMenuItemTitle());
    mUndo->setEnabled(mManager->canUndo());
    mRedo->setText(mManager->redoMenuItemTitle());
    mRedo->setEnabled(mManager->canRedo());
    emit didUpdate();
}
