#pragma once
// The document's side of formula columns, without any window: it owns the
// list, the undo manager and the order of formula columns, rebuilds the
// displayed rows with formulas recomputed before break rows are inserted,
// and recomputes only what each change can affect, as the relation flags of
// each formula allow (1 previous row, 2 row number: the display order and
// the rows above matter; 4 today: the day matters).
#include "formula/QVFormulaOrder.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"

#include <memory>
#include <vector>

class QVColumn;
class QVContaining;
class QVList;
class QVSearchPattern;
class QVSortPattern;
class QVUndoManager;

class QVListDocument
{
public:
    // A document over a new, empty list.
    QVListDocument();
    explicit QVListDocument(std::shared_ptr<QVList> list);
    ~QVListDocument();
    QVListDocument(const QVListDocument &) = delete;
    QVListDocument &operator=(const QVListDocument &) = delete;

    QVList &list() { return *mList; }
    const std::shared_ptr<QVList> &listPointer() const { return mList; }
    QVUndoManager &undoManager() { return *mUndoManager; }
    const QVFormulaOrder &relationsOrder() const { return mOrder; }

    // Quick search of the document, applied by every rebuilding of the rows.
    QVRowPipelineOptions &rowOptions() { return mRowOptions; }

    // What rebuilding the table columns does for formulas: recompiles every
    // formula and rebuilds the order.
    void updateTableViewColumns();
    // Rebuilds the displayed rows (sort, search, quick search, then the
    // formulas and the totals, then break rows and their values);
    // reloadRelations asks for every order-dependent formula, else only those
    // reading today are recomputed.
    void updateTableViewRows(bool reloadRelations);
    // Both, as after reading a document.
    void updateTableView(bool reloadRelations);

    // --- recomputation entry points (displayed rows)
    // Every formula over every displayed row; nothing without rows.
    void evaluateRelations();
    void evaluateRelationsInRange(qint32 first, qint32 end);
    // Every formula at that row only.
    void evaluateRelationsOnAddRow(qint32 row);
    // The formulas reading the previous row or the row number, all rows.
    void evaluateRelationsOnAddDeleteRows();
    void evaluateRelationsOnAddDeleteBreaks();
    void evaluateRelationsOnPasteCommitCellValue();
    // all: those reading the previous row, the row number or today; else
    // only those reading today. True when some selected formula has a tree.
    bool evaluateRelationsOnUpdateTableViewRows(bool all);
    // The formulas that depend, at any depth, on the column.
    void evaluateRelationsOnCommitRelationColumn(const QVColumn &column);
    // The column's own formula over every displayed row.
    void evaluateRelationsForColumn(const QVColumn &column);
    // After a cell of `column` at displayed row `row` changed: the formulas
    // depending on the column, at that row alone, or from it to the last
    // displayed row when they are order-dependent. Answers the formulas
    // recomputed, in order, so that the caller can refresh their totals.
    std::vector<QVRelationPtr> evaluateRelationsOnCommitCellValueAtRowForColumn(qint32 row,
                                                                                const QVColumn &column);

    // --- totals and the values of break rows (what each shows follows the
    // column pattern's total type, see QVTotals)
    // Every column's total over the displayed data rows, then the formula
    // totals in formula order, so that a formula total reads the totals of
    // the columns it names, formula totals included.
    void adjustTotals();
    void computeTotalForColumn(QVColumn &column);
    // The values of every subtotal and running-sum row, when the list has
    // computed breaks; formula columns in formula order, evaluated at the
    // break row, where column references read the break's values.
    void adjustBreaks();
    void computeBreaksForColumn(QVColumn &column);

    // --- undoable commands
    // Stores the value into the data cell at a displayed row and visible
    // column, then recomputes the formulas that depend on the column, the
    // column's total and break values and those of the formulas recomputed.
    // False, and nothing registered, at a break row, in a formula column or
    // when the cell already holds the value.
    bool commitCellValue(quint32 displayedRow, quint32 visibleIndex, const QVariant &value);
    // Installs the sort (breaks come with it) or the search and rebuilds the
    // rows; undoable as "changement de tri" when the sorts differ and as
    // "changement de recherche" when the searches are not the same object.
    void commitUseSort(std::shared_ptr<QVSortPattern> sort);
    void commitUseSearch(std::shared_ptr<QVSearchPattern> search);
    // Inserts a hand-made break row of one mask bit (subtotal, running sum,
    // empty line or page break) at a displayed position: a new line of the
    // current breaks at level 0, without column. Deleting takes the break
    // row at a displayed position out of the displayed rows. Each is the
    // other's undo; order-dependent formulas and break values are then
    // recomputed. False, and nothing registered, for a position out of
    // range, a mask that is not one bit of the four, or a data row.
    bool commitAddBreak(quint32 displayedRow, quint32 mask);
    bool commitDeleteBreak(quint32 displayedRow);

    // --- undoable change of a column's formula
    // Gives the column at the visible index the formula (compiled here);
    // blank text is no formula. A data column becoming a formula column keeps
    // its contents for undo; removing a formula keeps every stored value.
    // Applying no formula to a column without one does nothing. Registers
    // its inverse on the undo manager as "changement de formule".
    void commitUseColumnRelation(quint32 location, const QVRelationPtr &relation);

private:
    struct RelationChange
    {
        quint32 location = 0;
        QVRelationPtr relation;
        std::shared_ptr<QVContaining> content;
    };
    void commitRelationChange(const std::shared_ptr<RelationChange> &change);
    void applyCellEdit(const std::shared_ptr<QVList::CellEditRecord> &record);
    // Shows break row `entry` at the displayed position, or takes it away,
    // with the computed-breaks flag it leaves, and registers the inverse.
    // `added` is the line a hand-made insertion appended: it goes with the
    // row, so that undoing the insertion leaves the breaks as they were.
    void placeBreakRow(bool insert, quint32 displayedRow, qint32 entry, bool computedBreaks,
                       const QVBreakLinePtr &added);
    void evaluateSelected(quint32 flagsMask, qint32 first, qint32 end);

    std::shared_ptr<QVList> mList;
    std::unique_ptr<QVUndoManager> mUndoManager;
    QVFormulaOrder mOrder;
    QVRowPipelineOptions mRowOptions;
};
