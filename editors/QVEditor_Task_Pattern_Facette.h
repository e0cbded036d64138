#pragma once
// The base of the layout panes: one per component of the list's look,
// shown by the task editor's layout tab and the style editor panel. Panes
// register their factory under their number (QVFacetteHost.h).
#include "editors/QVEditor_Facette.h"
#include "editors/QVFacetteHost.h"

class QVEditor_Task_Pattern_Facette : public QVEditor_Facette
{
    Q_OBJECT
public:
    // The components' numbers (no 9).
    enum Number : quint32
    {
        kFond_Cadre = 1,
        kFond_Alterne = 2,
        kColumn_Header = 3,
        kTotal = 4,
        kCumul = 5,
        kSous_Total = 6,
        kLigne_Vide = 7,
        kGrid = 8,
        kColumn_Alternative = 10,
        kSelection = 11,
    };
    using Registry = QVFacetteRegistry<QVEditor_Task_Pattern_Facette>;
    using Host = QVFacetteHost<QVEditor_Task_Pattern_Facette>;
};
