#pragma once
// The six components of a task as the sheets show them: their flag, the
// string-table key of their title and the name of their check box, in the
// order of the boxes.
#include "model/QVTask.h"

#include <array>

namespace QVTaskComponents {

struct Component
{
    quint32 flag;
    const char *title;
    const char *name;
};

inline constexpr std::array<Component, 6> kComponents{{
    {QVTask::PresentationFlag, "Composant_Presentation", "mPatternButton"},
    {QVTask::SearchFlag, "Composant_Recherche", "mSearchButton"},
    {QVTask::SortFlag, "Composant_Tri", "mSortButton"},
    {QVTask::StyleFlag, "Composant_Decor", "mStyleButton"},
    {QVTask::SheetFlag, "Composant_Fiche", "mSheetButton"},
    {QVTask::LabelFlag, "Composant_Etiquettes", "mLabelButton"},
}};

} // namespace QVTaskComponents
