#pragma once
// The layout pane of the subtotal rows (see QVEditor_Task_Pattern_Facette_Row).
#include "editors/QVEditor_Task_Pattern_Facette_Row.h"

class QVEditor_Task_Pattern_Facette_Sous_Total : public QVEditor_Task_Pattern_Facette_Row
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Sous_Total() : QVEditor_Task_Pattern_Facette_Row(sousTotalKeys()) {}
};
