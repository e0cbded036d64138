#pragma once
// The layout pane of the column header row (see QVEditor_Task_Pattern_Facette_Row).
#include "editors/QVEditor_Task_Pattern_Facette_Row.h"

class QVEditor_Task_Pattern_Facette_Column_Header : public QVEditor_Task_Pattern_Facette_Row
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Column_Header() : QVEditor_Task_Pattern_Facette_Row(columnHeaderKeys()) {}
};
