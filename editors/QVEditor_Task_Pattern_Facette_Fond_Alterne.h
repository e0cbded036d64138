#pragma once
// The layout pane of the alternate rows' background (see QVEditor_Task_Pattern_Facette_Groups).
#include "editors/QVEditor_Task_Pattern_Facette_Groups.h"

class QVEditor_Task_Pattern_Facette_Fond_Alterne : public QVEditor_Task_Pattern_Facette_Groups
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Fond_Alterne();
    static const Table &table();
};
