#pragma once
// The base of the column panes of the task editor's columns tab: the
// properties, style, formula and sort-and-search settings of the columns
// selected in the list. Panes register their factory under their number
// (QVFacetteHost.h).
#include "editors/QVEditor_Facette.h"
#include "editors/QVFacetteHost.h"

#include <QPointer>

class QVEditor_Task;

class QVEditor_Task_Column_Facette : public QVEditor_Facette
{
    Q_OBJECT
public:
    enum Number : quint32
    {
        kProperties = 1,
        kStyle = 2,
        kFormule = 3,
        kSort_Search = 4,
    };
    using Registry = QVFacetteRegistry<QVEditor_Task_Column_Facette>;
    using Host = QVFacetteHost<QVEditor_Task_Column_Facette>;

    void setTaskEditor(QVEditor_Task *editor);
    QVEditor_Task *taskEditor() const;

    using QVEditor_Facette::shouldHide;
    // Asked before the user picks another column pane; `resume` picks it
    // again once a pane that held it back lets go.
    virtual bool shouldHide(std::function<void()> resume);

    // The host has laid the pane area out again.
    virtual void viewFrameDidChangeNotification() {}

private:
    QPointer<QObject> mTaskEditor;
};
