#pragma once
// The cells of a copy as they were when copied: its rectangles, in order,
// and the cells of each rectangle row by row, one after the other.
#include "document/QVCopiedCell.h"

#include <QRect>

#include <vector>

struct QVCopiedCells
{
    std::vector<QRect> rects;
    std::vector<QVCopiedCell> cells;
};
