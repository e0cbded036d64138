#pragma once
// The layout pane of the selection: its frame and the backgrounds of selected and other rows (see
// QVEditor_Task_Pattern_Facette_Groups).
#include "editors/QVEditor_Task_Pattern_Facette_Groups.h"

class QVEditor_Task_Pattern_Facette_Selection : public QVEditor_Task_Pattern_Facette_Groups
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Selection();
    static const Table &table();
};
