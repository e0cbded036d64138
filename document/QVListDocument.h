#pragma once
// The document's side of formula columns, without any window: it owns the
// list, the undo manager and the order of formula columns, rebuilds the
// displayed rows with formulas recomputed before break rows are inserted,
// and recomputes only what each change can affect, as the relation flags of
// each formula allow (1 previous row, 2 row number: the display order and
// the rows above matter; 4 today: the day matters).
//
// Every undoable command is registered here and nowhere else. A step
// remembers what it changed by identity (the stored row, the break-line
// object, the column's identifier), never by displayed position, which any
// rebuilding of the rows moves; applying a step swaps the old and the new,
// so that the same code undoes and redoes it.
//
// The class is split by concern: QVListDocument.cpp (the table view: the
// rebuilding of the displayed rows), QVListDocumentUndo.cpp (registering
// steps, and the displayed rows a step that rebuilds them gives back),
// QVListDocumentFormulas.cpp (recomputation and the formula of a column),
// QVListDocumentTotals.cpp (totals and break values),
// QVListDocumentCells.cpp (cell values), QVListDocumentSortSearch.cpp (the
// current sort and search), QVListDocumentBreaks.cpp (hand-inserted breaks),
// QVListDocumentGroups.cpp (announcements, the selection, commands of
// several steps).
#include "document/QVDocumentChange.h"
#include "document/QVDocumentSelection.h"
#include "document/QVEditCommands.h"
#include "document/QVMenuValidation.h"
#include "formula/QVFormulaOrder.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"
#include "platform/QVError.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVColumn;
class QVContaining;
class QVList;
class QVSearchPattern;
class QVSortPattern;
class QVUndoManager;

class QVListDocument : public QObject
{
    Q_OBJECT

public:
    // A document over a new, empty list.
    QVListDocument();
    explicit QVListDocument(std::shared_ptr<QVList> list, QObject *parent = nullptr);
    ~QVListDocument() override;
    QVListDocument(const QVListDocument &) = delete;
    QVListDocument &operator=(const QVListDocument &) = delete;

    QVList &list() { return *mList; }
    const std::shared_ptr<QVList> &listPointer() const { return mList; }
    QVUndoManager &undoManager() { return *mUndoManager; }
    const QVFormulaOrder &relationsOrder() const { return mOrder; }

    // Quick search of the document, applied by every rebuilding of the rows
    // (a quick search is not undoable).
    QVRowPipelineOptions &rowOptions() { return mRowOptions; }

    // What rebuilding the table columns does for formulas: recompiles every
    // formula and rebuilds the order.
    void updateTableViewColumns();
    // Rebuilds the displayed rows (sort, search, quick search, then the
    // formulas and the totals, then break rows and their values);
    // reloadRelations asks for every order-dependent formula, else only those
    // reading today are recomputed. Hand-inserted break rows do not survive it.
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
    // After a cell of `column` at a stored row that is not displayed
    // changed: the formulas depending on the column that read their own row
    // only, at that stored row, so that they are right when it shows again
    // (the order-dependent ones are recomputed whenever rows show).
    void evaluateRelationsOnCommitCellValueAtStoredRowForColumn(quint32 storedRow, const QVColumn &column);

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
    // Undoing gives back the displayed rows as they were, hand-inserted
    // breaks included, unless the rows were rebuilt since; then they are
    // rebuilt again.
    void commitUseSort(std::shared_ptr<QVSortPattern> sort);
    void commitUseSearch(std::shared_ptr<QVSearchPattern> search);
    // Inserts a hand-made break row of one mask bit (subtotal, running sum,
    // empty line or page break) at a displayed position: a new line of the
    // current breaks at level 0, without column ("Intercaler"). Deleting
    // takes the break row at a displayed position out of the displayed rows,
    // its line staying in the breaks ("Supprimer une rupture"). Each is the
    // other's undo, the row coming back between the rows it stood between;
    // the computed-breaks flag then says whether a subtotal or running-sum
    // row is displayed, and order-dependent formulas, totals and break values
    // are recomputed. False, and nothing registered, for a position out of
    // range, a mask that is not one bit of the four, a data row, or an
    // insertion while break rows are hidden.
    bool commitAddBreak(quint32 displayedRow, quint32 mask);
    bool commitDeleteBreak(quint32 displayedRow);

    // --- what the views ask of the document and tell it
    // The views' selection, as one grid (see QVDocumentSelection). The views
    // report every change of theirs with setSelection; a command that
    // selects what it made uses selectAndAnnounce, which the views apply.
    const QVDocumentSelection &selection() const { return mSelection; }
    void setSelection(const QVDocumentSelection &selection) { mSelection = selection; }
    void selectAndAnnounce(const QVDocumentSelection &selection);
    // Every command first ends the edit in progress in a window (committing
    // it); the window installs the gate. False when the editor refuses to
    // end (an invalid value being typed): the command then does nothing.
    void setEditingGate(std::function<bool()> endEditing) { mEndEditing = std::move(endEditing); }
    bool endEditing() const { return !mEndEditing || mEndEditing(); }
    // The warning sound of a refused command; the window installs it.
    void setBeep(std::function<void()> beep) { mBeep = std::move(beep); }
    void beep() const
    {
        if (mBeep)
            mBeep();
    }
    // Announces a change to the views. Within a command of several steps
    // (and while one is undone or redone) the changes are held and announced
    // once, without repeats, when the last step of the direction has run.
    void announce(const QVDocumentChange &change);

    // --- commands of several steps
    // A command that makes several undoable steps is one step of the Edit
    // menu and refreshes the display once in each direction. Between begin
    // and end, and while the group is undone or redone, inCommandGroup() is
    // true: steps then leave formulas, totals, break values and the
    // selection alone, and `refresh` does that once, as the last thing of
    // each direction. Undoing ends with the selection from before the
    // command; doing and redoing end with `selectAfter` when it is given.
    void beginCommandGroup(std::function<void()> refresh);
    void endCommandGroup(const char *actionKey, std::optional<QVDocumentSelection> selectAfter = {});
    bool inCommandGroup() const { return mGroupDepth > 0 || mGroupReplay > 0; }

    // --- clipboard, find and replace, total types, menu state
    // (QVListDocumentPaste.cpp, QVListDocumentFind.cpp,
    // QVListDocumentTotalTypes.cpp, QVMenuValidation.cpp)
    // The grid the commands walk: document columns (the visible columns, the
    // locked run first) by displayed rows, plus the total row when one shows.
    quint32 numberOfGridColumns() const;
    quint32 numberOfGridRows() const;
    // Whether the total row shows: some visible column has a total type.
    bool hasRowTotal() const;
    // The text a grid cell shows (the column formatter's text of the value,
    // of a break row's value or of the total).
    QString gridCellText(quint32 column, quint32 row) const;

    // Copy writes the selected cells as the private cells type and as
    // tab-separated text; nothing when nothing is selected.
    bool canCopy() const;
    bool canCut() const;
    std::optional<QVClipboardContents> copyCells() const;
    // Copies, then empties the selected data cells as one step ("Couper").
    std::optional<QVClipboardContents> cutCells();
    // Whether pasting the contents would write something.
    bool canPaste(const QVClipboardContents &contents) const;
    // Pastes as one step ("Coller"): the cells type when it decodes, else the
    // text. `atRow` (a drop between rows) adds a row there for the block.
    // False, with `error` set for text of uneven rows, when nothing was done.
    bool pasteCells(const QVClipboardContents &contents, std::optional<quint32> atRow = {},
                    QVError *error = nullptr);

    // Find and replace over the grid (break rows never; the total row is
    // found but never replaced). Find selects the match and answers true;
    // nothing found beeps and answers false. Replace answers the number of
    // cells changed, as one step ("Document_Undo_Replace"); none beeps.
    bool findNext(const QVFindOptions &options);
    bool findPrevious(const QVFindOptions &options);
    qint32 replaceCells(const QVFindOptions &options, bool everyCell);
    bool canReplace(const QVFindOptions &options, bool everyCell) const;
    // The result label of a find (-1) or of a replace of `count` cells.
    static QString findResultText(qint32 count);

    // Total types of the selected columns (all visible columns when none):
    // the menu's items (empty without selected columns), each item's state,
    // and the undoable change ("changer le total").
    static const std::vector<std::pair<QString, quint32>> &totalMenuItems();
    QVMenuItemState validateColumnTotal(quint32 totalType) const;
    bool commitUseColumnTotal(quint32 totalType);

    // What menu validation reads of the document (QVMenuValidation).
    QVMenuState menuState() const;

signals:
    void changed(const QVDocumentChange &change);

public:
    // --- undoable change of a column's formula
    // Gives the column at the visible index the formula (compiled here);
    // blank text is no formula. A data column becoming a formula column keeps
    // its contents for undo; removing a formula keeps every stored value.
    // Applying no formula to a column without one does nothing. Every stored
    // row, shown or not, of the column and of the formulas reading it is
    // recomputed, in either direction. Registers its inverse on the undo
    // manager as "changement de formule".
    void commitUseColumnRelation(quint32 location, const QVRelationPtr &relation);

private:
    // --- the displayed rows as a whole (QVListDocumentUndo.cpp)
    // What a rebuilding of the rows replaces: the displayed rows, the breaks
    // their negative entries name, the flags that go with them, and the
    // generation of the rows (each rebuilding makes a new one).
    struct Layout
    {
        QVIntegerArray rows;
        QVBreaksPtr breaks;
        bool computedBreaks = false;
        bool manualBreaks = false;
        std::optional<QVIntegerArray> rowsBeforeHideDatas;
        std::optional<QVIntegerArray> rowsBeforeHideBreaks;
        quint64 generation = 0;
    };
    // The part of a step that rebuilds the rows: the layout it replaced, and
    // the generation it left. While the rows are still that generation,
    // applying the step again swaps the layouts back; once anything else
    // rebuilt them, it rebuilds them too.
    struct RowsChange
    {
        std::optional<Layout> replaced;
        quint64 left = 0;
    };
    Layout currentLayout() const;
    void installLayout(Layout layout);
    // Rebuilds the rows for a step, or swaps back the layout it replaced.
    // The change is shared with the step that holds it.
    void relayRows(const std::shared_ptr<RowsChange> &change);
    // A rebuilding that is no step's makes every kept layout useless: they
    // are let go at once.
    void forgetReplacedLayouts();
    void rebuildRows(bool reloadRelations);
    // Registers the step's application as the undo (or redo) of what was
    // just done, under the action name of the string-table key.
    void registerStep(std::function<void()> apply, const char *actionKey);

    // --- steps (one source file each, by concern)
    struct RelationChange;
    struct PatternChange;
    struct BreakChange;
    void applyRelationChange(const std::shared_ptr<RelationChange> &change);
    void applyCellEdit(const std::shared_ptr<QVList::CellEditRecord> &record);
    void commitPatternChange(const std::shared_ptr<PatternChange> &change, bool same);
    void installPattern(PatternChange &change);
    void applyPatternChange(const std::shared_ptr<PatternChange> &change);
    void applyBreakChange(const std::shared_ptr<BreakChange> &change);
    void showBreakLine(BreakChange &change);
    void hideBreakLine(BreakChange &change);
    void settleComputedBreaksFlag();

    struct GroupMarker;
    void applyGroupMarker(const std::shared_ptr<GroupMarker> &marker);
    void flushAnnouncements();

    void evaluateSelected(quint32 flagsMask, qint32 first, qint32 end);
    // Runs `work` with `rows` (stored rows) as the displayed rows, then puts
    // the displayed rows back.
    void withDisplayedRows(QVIntegerArray rows, const std::function<void()> &work);

    std::shared_ptr<QVList> mList;
    std::unique_ptr<QVUndoManager> mUndoManager;
    QVFormulaOrder mOrder;
    QVRowPipelineOptions mRowOptions;
    quint64 mGeneration = 0;                             // of the displayed rows
    quint64 mLastGeneration = 0;                         // the last one made
    std::vector<std::weak_ptr<RowsChange>> mRowsChanges; // those keeping a layout

    QVDocumentSelection mSelection;
    std::function<bool()> mEndEditing;
    std::function<void()> mBeep;
    int mGroupDepth = 0;  // commands of several steps being done
    int mGroupReplay = 0; // groups being undone or redone
    std::vector<QVDocumentChange> mHeldChanges;
    std::shared_ptr<GroupMarker> mGroupOpener; // of the group being done
};
