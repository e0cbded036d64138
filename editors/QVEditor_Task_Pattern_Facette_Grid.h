#pragma once
// The layout pane of the grid's vertical and horizontal lines (see QVEditor_Task_Pattern_Facette_Groups).
#include "editors/QVEditor_Task_Pattern_Facette_Groups.h"

class QVEditor_Task_Pattern_Facette_Grid : public QVEditor_Task_Pattern_Facette_Groups
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Grid();
    static const Table &table();
};
