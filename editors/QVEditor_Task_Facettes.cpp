// The two bases of the task editor's panes: they know their task editor.
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Sort_Search_Facette.h"

// The pane keeps only a reference to the editor handed in here, which taskEditor() reads back.
void QVEditor_Task_Column_Facette::setTaskEditor(QVEditor_Task *editor)
{
    mTaskEditor = editor;
}

QVEditor_Task *QVEditor_Task_Column_Facette::taskEditor() const
{
    // The setter accepts nothing but a QVEditor_Task, so this unchecked cast restores the type
    // that was stored; null stays null.
    return static_cast<QVEditor_Task *>(mTaskEditor.data());
}

bool QVEditor_Task_Column_Facette::shouldHide(std::function<void()>)
{
    // Agrees at once; the callback is neither kept nor called.
    return true;
}

void QVEditor_Task_Sort_Search_Facette::setTaskEditor(QVEditor_Task *editor)
{
    mTaskEditor = editor;
}

QVEditor_Task *QVEditor_Task_Sort_Search_Facette::taskEditor() const
{
    return static_cast<QVEditor_Task *>(mTaskEditor.data());
}
