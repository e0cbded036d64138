/*
 * Makes the cells and the text at the first read of either: cells() and text() both go through
 * make(), while the rectangles, the count and the kept columns answer without it.
 */
#include "document/QVCopiedCells.h"

QVCopiedCells::QVCopiedCells(std::vector<QRect> rects, std::vector<QVCopiedCell> cells, QString text)
    : mRects(std::move(rects)), mCount(cells.size()), mCells(std::move(cells)), mText(std::move(text))
{
    // Spends the flag, so that make() finds its work done and never calls the empty mMake.
    std::call_once(mMade, [this] { mIsMade = true; });
}

QVCopiedCells::QVCopiedCells(std::vector<QRect> rects, Maker make)
    : QVCopiedCells(std::move(rects), {}, std::move(make))
{
}

QVCopiedCells::QVCopiedCells(std::vector<QRect> rects, std::vector<KeptColumn> kept, Maker make)
    : mRects(std::move(rects)), mKept(std::move(kept)), mMake(std::move(make))
{
    // The maker is handed this many cells: rectangles of 3 by 4 and 2 by 5 give 12 + 10 = 22.
    for (const QRect &r : mRects)
        mCount += std::size_t(r.width()) * std::size_t(r.height());
}

void QVCopiedCells::make() const
{
    std::call_once(mMade, [this] {
        mCells.resize(mCount);
        mMake(mCells, mText);
        // What the maker kept (the values and formats read) goes with it.
        mMake = nullptr;
        mIsMade = true;
    });
}

const std::vector<QVCopiedCell> &QVCopiedCells::cells() const
{
    make();
    return mCells;
}

const QString &QVCopiedCells::text() const
{
    make();
    return mText;
}

bool QVCopiedCells::isMade() const
{
    return mIsMade;
}
