#pragma once
// The layout pane of the running-sum rows (see QVEditor_Task_Pattern_Facette_Row).
#include "editors/QVEditor_Task_Pattern_Facette_Row.h"

class QVEditor_Task_Pattern_Facette_Cumul : public QVEditor_Task_Pattern_Facette_Row
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Cumul() : QVEditor_Task_Pattern_Facette_Row(cumulKeys()) {}
};
