#pragma once
// The layout pane of the empty-line rows (see QVEditor_Task_Pattern_Facette_Row).
#include "editors/QVEditor_Task_Pattern_Facette_Row.h"

class QVEditor_Task_Pattern_Facette_Ligne_Vide : public QVEditor_Task_Pattern_Facette_Row
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Ligne_Vide() : QVEditor_Task_Pattern_Facette_Row(ligneVideKeys()) {}
};
