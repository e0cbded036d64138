// The document window's slot for one docked editor under the list: showing
// the task or the note editor (made by their factories), switching between
// them when the one docked agrees to go, and the questions the window's
// commands ask it first. Which editor and which of its tabs were shown last
// are kept in the list, so that the document reopens with them.
#include "window/QVDocument.h"

#include "controls/QVSplitView.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "table/QVTableView.h"
#include "window/QVEditor.h"

namespace {

// The task editor opens on the tab the list stores, its layout tab "3"
// among them; a tab it does not have opens it on "1".
QString taskTabOf(const QString &stored)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok && value >= 1 && value <= 3 ? QString::number(value) : QStringLiteral("1");
}

} // namespace

bool QVDocument::showTaskEditor(const QString &tab)
{
    return showEditor(QVEditor::kTaskEditor, tab);
}

bool QVDocument::showNoteEditor(const QString &tab)
{
    return showEditor(QVEditor::kNoteEditor, tab);
}

bool QVDocument::showEditor(quint32 identification, const QString &tab)
{
    if (mEditor && mEditor->identification() == identification) {
        if (!tab.isEmpty())
            mEditor->selectTabViewItemWithIdentifier(tab);
        rememberEditor();
        qvSetDisplayModeUI32(mDisplayMode | kDisplayModeEditorPane);
        return true;
    }
    if (!QVEditor::hasFactory(identification))
        return false;
    if (mEditor && !releaseCurrentEditor())
        return false;
    std::unique_ptr<QVEditor> editor = QVEditor::makeEditor(identification, *this);
    if (!editor)
        return false;
    editor->load();
    editor->show(mEditorView);
    if (!tab.isEmpty())
        editor->selectTabViewItemWithIdentifier(tab);
    mEditor = std::move(editor);
    // Tab goes from the list into the editor, and from it to the source pane.
    if (QWidget *first = mEditor->firstKeyView())
        QWidget::setTabOrder(&tableView(), first);
    mEditor->setLastKeyViewNextKeyView(mTasksView);
    rememberEditor();
    qvSetDisplayModeUI32(mDisplayMode | kDisplayModeEditorPane);
    // The pane takes the editor's heights even when it showed already.
    layoutDisplayMode();
    return true;
}

void QVDocument::rememberEditor()
{
    if (!mEditor)
        return;
    mDocument->setEditorState(mEditor->identification(), mEditor->selectedTabViewItemIdentifier());
}

void QVDocument::qvShowEditor()
{
    const QVList &list = mDocument->list();
    if (list.editorIdentifier() == QVEditor::kNoteEditor) {
        const QString tab = list.noteEditorTabViewItemIdentifier();
        showNoteEditor(tab.isEmpty() ? QStringLiteral("1") : tab);
        return;
    }
    showTaskEditor(taskTabOf(list.taskEditorTabViewItemIdentifier()));
}

void QVDocument::qvShowNoteNextEditor()
{
    showTaskEditor(taskTabOf(mDocument->list().taskEditorTabViewItemIdentifier()));
}

void QVDocument::qvShowTaskNextEditor()
{
    const QString tab = mDocument->list().noteEditorTabViewItemIdentifier();
    showNoteEditor(tab.isEmpty() ? QStringLiteral("1") : tab);
}

bool QVDocument::releaseCurrentEditor()
{
    if (!mEditor)
        return true;
    if (!mEditor->shouldHide())
        return false;
    rememberEditor();
    // Its held command, if any, goes with it.
    std::unique_ptr<QVEditor> released = std::move(mEditor);
    released->hide();
    // A pane of it that owned the font panel goes with it: the weak target
    // then counts as none.
    released.reset();
    // The place stays closed until another editor comes.
    mSplitViewHorizontal->qvSetDividerThickness(0);
    mSplitViewHorizontal->qvCollapseSubViewInSave(1, false);
    return true;
}

bool QVDocument::shouldReleaseCurrentEditor(std::function<void()> resume)
{
    return !mEditor || mEditor->shouldRelease(std::move(resume));
}

bool QVDocument::shouldHideCurrentEditor(std::function<void()> resume)
{
    return !mEditor || mEditor->shouldHide(std::move(resume));
}
