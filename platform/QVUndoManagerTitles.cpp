// The Edit menu's titles of the undo manager, from the bundle's string table.
#include "platform/QVUndoManager.h"

#include "platform/QVBundle.h"

// Builds the Undo and Redo titles by passing a localized format and an action name to
// menuItemTitle; the argument-less methods supply the manager's current action name.
QString QVUndoManager::undoMenuTitleForUndoActionName(const QString &actionName)
{
    return menuItemTitle(QVLocalizedString(QString::fromLatin1(kUndoTitleFormatKey)), actionName);
}

QString QVUndoManager::redoMenuTitleForUndoActionName(const QString &actionName)
{
    return menuItemTitle(QVLocalizedString(QString::fromLatin1(kRedoTitleFormatKey)), actionName);
}

QString QVUndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString QVUndoManager::redoMenuItemTitle() const
{
    // Despite "Undo" in the called method's name, it takes the redo action's name here.
    return redoMenuTitleForUndoActionName(redoActionName());
}
