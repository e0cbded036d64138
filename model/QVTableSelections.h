#pragma once
// The selected cells of one table: rectangles (QVTableSelection) kept in
// the order they were added, merged as they are added. The same class,
// archived, is the content of the cells pasteboard type, its rectangles then
// carrying the copied values.
//
// Merging joins two rectangles when one holds the other, or when they span
// the same rows (or the same columns) and touch or overlap along the other
// axis; the rectangle earlier in the array survives, except where the later
// one holds it or starts before it. Rectangles that overlap without sharing
// the rows or the columns stay apart, so a set may hold overlapping
// rectangles. Empty rectangles select nothing and are not added.

#include "model/QVTableSelection.h"

#include <QSize>

#include <memory>
#include <vector>

class QVTableSelections : public QVCoding
{
public:
    static constexpr QLatin1StringView kSelectionsKey{"0"};

    QVTableSelections() { mSelections.reserve(10); }
    // The cells of tab-separated text (makeSelectionsWithString).
    explicit QVTableSelections(const QString &text);

    const std::vector<QVTableSelectionPtr> &selections() const { return mSelections; }
    qsizetype count() const { return qsizetype(mSelections.size()); }
    bool isEmpty() const { return mSelections.empty(); }
    // Takes the array as it is (the same objects), unmerged.
    void setSelections(const std::vector<QVTableSelectionPtr> &selections) { mSelections = selections; }

    void addSelection(const QRect &cells);
    // Appends the same objects, then merges.
    void addSelections(const std::vector<QVTableSelectionPtr> &selections);
    // Removes that very object.
    void removeSelection(const QVTableSelection *selection);
    void removeAllSelections() { mSelections.clear(); }
    // Grows the last rectangle to hold the cell (x = column, y = row), then merges.
    void extendLastSelection(const QPoint &cell);

    // The first rectangle in array order that holds the cell, or nothing.
    QVTableSelectionPtr selectionAtRowAtColumn(qint32 row, qint32 column) const;
    // True when none of the `count` cells of the row from `firstColumn` on
    // is selected; a count of 0 or less answers true.
    bool emptySelectionAtRowInColumnOriginInColumnSize(qint32 row, qint32 firstColumn, qint32 count) const;
    // The only rectangle when there is one, of one cell; else nothing.
    QVTableSelectionPtr singleCellSelection() const;
    // The bounding rectangle of every rectangle (empty when none) and its size.
    QRect cells() const;
    QSize size() const { return cells().size(); }

    // By top row, then left column.
    void sortSelections();
    void selectionsMoveDown(qint32 n);
    void selectionsMoveRight(qint32 n);
    void shiftRightSelections(qint32 n);

    // Appends one 1-by-1 rectangle per non-empty field of the text, with
    // its text and, where they read as such, its number and date, under its
    // line and field numbers; nothing merged. Text whose lines do not all
    // have the first line's number of fields adds nothing.
    void makeSelectionsWithString(const QString &text)
    {
        makeSelectionsWithStringInFieldSeparator(text, QStringLiteral("\t"));
    }
    void makeSelectionsWithStringInFieldSeparator(const QString &text, const QString &separator);

    // Every rectangle added again, merged, without values.
    std::shared_ptr<QVTableSelections> mutableCopy() const;
    QString description() const;

    // Merges the rectangles in place. Not quadratic: a pasted block of
    // 100,000 single cells merges in a few tens of milliseconds.
    void groupSelections();

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVTableSelections"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    std::vector<QVTableSelectionPtr> mSelections;
};

using QVTableSelectionsPtr = std::shared_ptr<QVTableSelections>;

// The merging of rectangles on its own, for the selections and their tests:
// rectangles in array order; `kept[i]` tells whether rectangle i survives,
// and the survivors' new extents are written back in place.
namespace QVTableSelectionMerging {
void mergeRects(std::vector<QRect> &rects, std::vector<bool> &kept);
} // namespace QVTableSelectionMerging
