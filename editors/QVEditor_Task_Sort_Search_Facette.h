#pragma once
// The base of the panes of the task editor's sort-and-search tab: one
// column's sort and search, or the summary. Panes register their factory
// under their number (QVFacetteHost.h).
#include "editors/QVEditor_Facette.h"
#include "editors/QVFacetteHost.h"

#include <QPointer>

class QVEditor_Task;

class QVEditor_Task_Sort_Search_Facette : public QVEditor_Facette
{
    Q_OBJECT
public:
    enum Number : quint32
    {
        kSort_Search = 1,
        kSynthese = 2,
    };
    using Registry = QVFacetteRegistry<QVEditor_Task_Sort_Search_Facette>;
    using Host = QVFacetteHost<QVEditor_Task_Sort_Search_Facette>;

    void setTaskEditor(QVEditor_Task *editor);
    QVEditor_Task *taskEditor() const;

    // The host has laid the pane area out again.
    virtual void viewFrameDidChangeNotification() {}
    // The tab is about to be left: drop what is shown.
    virtual void willHide() {}

private:
    QPointer<QObject> mTaskEditor;
};
