// What the window shows and which of its panes: kept in the list, changed as
// plain steps that swap the former value back at once when undone or
// redone. Also the small services the presentation commands share: ending
// or cancelling the edit in progress, and the task's changed flag after a
// change of components.
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"

quint32 QVListDocument::displayType() const
{
    return mList->listDisplayType();
}

quint32 QVListDocument::displayMode() const
{
    const quint32 mode = mList->listDisplayMode();
    return mode == 0 ? kDisplayModeAll : mode;
}

quint32 QVListDocument::displayTypeFamily(quint32 type)
{
    using namespace QVDisplayType;
    if (type == LabelViewer || type == LabelEditor)
        return LabelViewer;
    if (type == SheetViewer || type == SheetEditor)
        return SheetViewer;
    return List;
}

void QVListDocument::setDisplayType(quint32 type, bool registerUndo)
{
    applyDisplayValue(true, type, registerUndo);
}

void QVListDocument::setDisplayMode(quint32 mode, bool registerUndo)
{
    applyDisplayValue(false, mode, registerUndo);
}

void QVListDocument::applyDisplayValue(bool type, quint32 value, bool registerUndo)
{
    const quint32 old = type ? displayType() : displayMode();
    if (type)
        mList->setListDisplayType(value);
    else
        mList->setListDisplayMode(value);
    // A value set again lays the window out again; it is no step. What the
    // window shows is no change of the document.
    if (registerUndo && old != value) {
        registerViewStep([this, type, old] { applyDisplayValue(type, old, true); },
                         type ? "Document_Undo_Set_Display_Type" : "Document_Undo_Set_Display_Mode");
    }
    announce(QVDocumentChange::of(QVDocumentChange::Display));
}

void QVListDocument::setEditorState(quint32 identification, const QString &tab)
{
    mList->setEditorIdentifier(identification);
    if (tab.isEmpty())
        return;
    if (identification == 2)
        mList->setNoteEditorTabViewItemIdentifier(tab);
    else
        mList->setTaskEditorTabViewItemIdentifier(tab);
}

void QVListDocument::setFloatPreferencesForKey(float value, const QString &key)
{
    mList->setFloatPreferencesForKey(value, key);
}

namespace {

// An absent text and an empty one are the same to the user.
bool sameText(const std::optional<QVAttributedString> &a, const std::optional<QVAttributedString> &b)
{
    const bool aEmpty = !a || a->string.isEmpty();
    const bool bEmpty = !b || b->string.isEmpty();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return a->string == b->string && a->runs == b->runs;
}

} // namespace

bool QVListDocument::setListComment(const std::optional<QVAttributedString> &comment)
{
    if (sameText(mList->comment(), comment))
        return false;
    mList->setComment(comment);
    markEdited();
    return true;
}

bool QVListDocument::setListNote(const std::optional<QVAttributedString> &note)
{
    if (sameText(mList->note(), note))
        return false;
    mList->setNote(note);
    markEdited();
    return true;
}

void QVListDocument::applyCurrentTask()
{
    mList->setDatasHidden(false);
    mList->setBreaksHidden(false);
    updateTableViewRows(true);
}

void QVListDocument::endOrCancelEditing()
{
    // While a step is undone or redone the value being typed cannot join it:
    // it is dropped (the Undo command ends the edit before it undoes).
    const bool replaying = mUndoManager->isUndoing() || mUndoManager->isRedoing();
    if (replaying || !endEditing()) {
        if (mCancelEditing)
            mCancelEditing();
    }
}
