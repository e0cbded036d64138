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
#include "model/QVColumn.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QVCopiedCells
{
public:
    // Fills the cells (as many as the rectangles hold) and the text.
    using Maker = std::function<void(std::vector<QVCopiedCell> &cells, QString &text)>;

    // A copy made already.
    QVCopiedCells(std::vector<QRect> rects, std::vector<QVCopiedCell> cells, QString text);
    // What a copy of one rectangle of data cells keeps of each of its
    // columns, left to right: the copied rows' values in their order, in a
    // column of their own (no index), and a copy of the column's format.
    // A rectangle that ends on the total row keeps that row's cell, made
    // at once, and the text it showed. A whole column shown in its stored
    // order keeps its index too (`indexed`: the values' column holds it),
    // so that a paste of it over a whole column sorts nothing.
    // A whole column shown in another order (its rows sorted, break rows
    // among them) keeps the stored row of each value, every row once, and
    // the column's index and collation: a paste over the same rows in the
    // same order gives the column back its cells and index as they were,
    // and sorts nothing either.
    struct KeptColumn
    {
        QVColumnPtr values;
        QVFormatterPtr formatter;
        bool indexed = false;
        std::optional<QVCopiedCell> total;
        QString totalText;
        std::shared_ptr<const std::vector<quint32>> storedRows;
        QVIntegerArray storedIndex;
        const QVTextCollation *storedCollation = nullptr;
    };
    // A copy made by `make` when first read.
    QVCopiedCells(std::vector<QRect> rects, Maker make);
    // The same, keeping the columns `make` reads: a paste reads them where
    // they are, without making the cells.
    QVCopiedCells(std::vector<QRect> rects, std::vector<KeptColumn> kept, Maker make);

    const std::vector<QRect> &rects() const { return mRects; }
    // The number of cells, without making them.
    std::size_t count() const { return mCount; }
    const std::vector<QVCopiedCell> &cells() const;
    const QString &text() const;
    bool isMade() const;
    // The kept columns of a copy of one rectangle of data cells; none for
    // a copy made at once.
    const std::vector<KeptColumn> &keptColumns() const { return mKept; }

private:
    void make() const;

    std::vector<QRect> mRects;
    std::size_t mCount = 0;
    std::vector<KeptColumn> mKept;
    mutable std::once_flag mMade;
    mutable std::atomic<bool> mIsMade{false};
    mutable Maker mMake;
    mutable std::vector<QVCopiedCell> mCells;
    mutable QString mText;
};
