#pragma once
// The cells of a copy as they were when copied: its rectangles, in order,
// the cells of each rectangle row by row, one after the other, and the
// tab-separated text of the whole.
//
// A large copy of data cells keeps only the values and formats it read, and
// makes its cells and text the first time either is asked for (a paste, or
// another program reading the clipboard): a copy or a cut of a whole column
// then costs a copy of its values, and the texts of a million cells are
// made only if something reads them. Whatever changes in the list after the
// copy, what is made is what the cells held and showed when copied. Asked
// from several threads at once, the cells are made once.
#include "document/QVCopiedCell.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class QVCopiedCells
{
public:
    // Fills the cells (as many as the rectangles hold) and the text.
    using Maker = std::function<void(std::vector<QVCopiedCell> &cells, QString &text)>;

    // A copy made already.
    QVCopiedCells(std::vector<QRect> rects, std::vector<QVCopiedCell> cells, QString text);
    // A copy made by `make` when first read.
    QVCopiedCells(std::vector<QRect> rects, Maker make);

    const std::vector<QRect> &rects() const { return mRects; }
    // The number of cells, without making them.
    std::size_t count() const { return mCount; }
    const std::vector<QVCopiedCell> &cells() const;
    const QString &text() const;
    bool isMade() const;

private:
    void make() const;

    std::vector<QRect> mRects;
    std::size_t mCount = 0;
    mutable std::once_flag mMade;
    mutable std::atomic<bool> mIsMade{false};
    mutable Maker mMake;
    mutable std::vector<QVCopiedCell> mCells;
    mutable QString mText;
};
