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
// The class is split by concern, one source file each:
// - QVListDocument.cpp: the table view: the formula order, the displayed rows rebuilt.
// - QVListDocumentUndo.cpp: registering steps; the displayed rows each step gives back when undone or redone.
// - QVListDocumentGroups.cpp: announcements, the selection, commands of several steps.
// - QVListDocumentFormulas.cpp: recomputation, the formula of a column.
// - QVListDocumentTotals.cpp: totals and break values.
// - QVListDocumentCellRefresh.cpp: what one changed cell recomputes.
// - QVListDocumentCells.cpp: the edit of one cell.
// - QVListDocumentRows.cpp: rows added and deleted, cells cleared, recopy, the hide modes, breaks inserted
//   around the selection.
// - QVListDocumentBreaks.cpp: one hand-inserted break row.
// - QVListDocumentSortSearch.cpp: the current sort and search, the quick search's recent searches.
// - QVListDocumentColumns.cpp: columns inserted, deleted, moved, titled, shown, hidden, locked, retyped,
//   reindexed.
// - QVListDocumentColumnAttributes.cpp: widths, alignments, spelling, typing assistance.
// - QVListDocumentColumnFormats.cpp: number, date and text formats.
// - QVListDocumentColumnColors.cpp: a column's own colours.
// - QVListDocumentStyleColors.cpp: colours dropped on the grid's rows.
// - QVListDocumentTotalTypes.cpp: the total menu and its change.
// - QVListDocumentDirtyFlags.cpp: the modified flags the steps carry.
// - QVListDocumentGrid.cpp: the grid of the Edit commands; many cells written as one step.
// - QVListDocumentPaste.cpp: copy, cut and paste.
// - QVListDocumentFind.cpp: find and replace.
// - QVListDocumentImport.cpp: rows imported from a file or another list.
// - QVListDocumentFile.cpp: the list a file gave, saving, reverting, the edited state, the name.
#include "document/QVClipboardContents.h"
#include "document/QVDocumentChange.h"
#include "document/QVDocumentFiles.h"
#include "document/QVDocumentSelection.h"
#include "document/QVFindOptions.h"
#include "document/QVMenuValidation.h"
#include "formula/QVFormulaOrder.h"
#include "formula/QVTotals.h"
#include "model/QVColumnFormatters.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"
#include "platform/QVError.h"
#include "platform/QVFileStamp.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVColumn;
class QVFileParser;
class QVImportMapping;
class QVProgress;
class QVContaining;
class QVList;
class QVPattern;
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
    // A document over the list a file gave, with its file and type, ready
    // to show: the formula order built, and the displayed rows rebuilt
    // unless the list was saved while modified (its displayed rows are then
    // kept as they were), formulas, totals and break values recomputed. A
    // template's document has no file and is edited from the start.
    explicit QVListDocument(QVDocumentFiles::ReadResult read, QObject *parent = nullptr);
    ~QVListDocument() override;
    QVListDocument(const QVListDocument &) = delete;
    QVListDocument &operator=(const QVListDocument &) = delete;

    // The list, to read: every change goes through the commands below, so
    // that it is undoable and announced.
    const QVList &list() const { return *mList; }
    std::shared_ptr<const QVList> listPointer() const { return mList; }
    // The list to change in place, for the headless core's own helpers and
    // the tests that set a list up; the window layers never take it.
    QVList &editableList() { return *mList; }
    QVUndoManager &undoManager() { return *mUndoManager; }
    const QVFormulaOrder &relationsOrder() const { return mOrder; }

    // Quick search of the document, applied by every rebuilding of the rows
    // (a quick search is not undoable).
    QVRowPipelineOptions &rowOptions() { return mRowOptions; }
    // The quick searches typed last, newest first, kept with the list (and
    // saved with it); not undoable.
    const QStringList &quickSearchRecentSearches() const;
    void setQuickSearchRecentSearches(const QStringList &searches);
    // The mode of the quick search saved with the list, in the list's own
    // preferences: 1 cells (stored only then), 2 lines.
    static constexpr const char *kQuickSearchModePreference = "QuickSearch Mode";

    // What rebuilding the table columns does for formulas: recompiles every
    // formula and rebuilds the order.
    void updateTableViewColumns();
    // Rebuilds the displayed rows (sort, search, quick search, then the
    // formulas and the totals, then break rows and their values);
    // reloadRelations asks for every order-dependent formula, else only those
    // reading today are recomputed, and those of the display order only when
    // the data rows come out otherwise than they showed. Hand-inserted break
    // rows do not survive it.
    void updateTableViewRows(bool reloadRelations);
    // The data rows that rebuilding would display (sort, search, and the
    // quick search of `options`, a copy of rowOptions taken on the window's
    // thread), worked out reading the list only, so that a long list's are
    // worked out on another thread; then the rebuilding from them.
    QVIntegerArray planDisplayedRows(const QVRowPipelineOptions &options, QVProgress *progress = nullptr) const;
    void updateTableViewRowsWithPlan(QVIntegerArray rows, bool reloadRelations);

    // --- refreshes held for a long job
    // While held (a long list's command, or its undo or redo, applied on the
    // window's thread as one step), what the step would then work out over
    // the whole list is kept instead: the rows sorted and searched again
    // (a step's rows rebuilt), and every total and break value. Formulas
    // are still computed at once. planHeldRefresh works out the next part
    // held, reading the list only (on any thread, while nothing changes
    // the list); applyRefreshPlan installs it on the document's thread, and
    // may hold the next part (the values of the rows installed). Once
    // nothing is held, the list is what the step made at once.
    void holdRefreshes(bool hold);
    bool hasHeldRefresh() const;
    // The parts held still to work out (the rows, then their values).
    int heldRefreshParts() const;
    struct RefreshPlan;
    std::shared_ptr<RefreshPlan> planHeldRefresh(QVProgress *progress = nullptr) const;
    void applyRefreshPlan(RefreshPlan &plan);
    // Every part held, planned and installed at once.
    void applyHeldRefresh();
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
    // breaks included, even when the rows were rebuilt since, unless they
    // would now be made otherwise (another quick search, rows hidden or
    // shown); then they are rebuilt again.
    //
    // The caller gives the changed flags the new sort or search and the task
    // take; by default the component is changed and the task takes
    // currentTaskCheckFlagsDirty of its bit. Undoing gives back the flags
    // found. The edit in progress ends first, or is cancelled when it
    // refuses: the change goes ahead in any case.
    struct ComponentFlags
    {
        bool componentDirty = true;
        bool taskDirty = false;
    };
    void commitUseSort(std::shared_ptr<QVSortPattern> sort, std::optional<ComponentFlags> flags = {});
    void commitUseSearch(std::shared_ptr<QVSearchPattern> search, std::optional<ComponentFlags> flags = {});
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

    // --- rows, cells and the hide modes (QVListDocumentRows.cpp)
    // Each command below first ends the edit in progress (and does nothing
    // when the editor refuses), beeps when it cannot act where it is asked,
    // and is one step of the Edit menu that recomputes once in each
    // direction: undoing it gives back the selection from before it, doing
    // and redoing it select what it made. A step names its rows by stored
    // row and break-line object: rows taken out come back at their stored
    // rows, so that every older step still names the same data.
    //
    // The total row: shown below the displayed rows when there is one and
    // some visible column has a total; its displayed index is the number of
    // displayed rows.
    bool hasRowTotal() const;
    // Where new rows go for a position (1 above the selection, 2 below): a
    // new row joins the group above a break row it is inserted at and opens
    // the group after one it is inserted below; -1 where none can go.
    qint32 insertRowPosition(quint32 position) const;
    // Where a break row goes (1 above the selection, else below it; never on
    // or past the total row); -1 when nothing is selected.
    qint32 insertBreakPosition(quint32 position) const;
    bool canInsertRowAbove() const;
    bool canInsertRowBelow() const;
    bool canInsertRows() const { return canInsertRowAbove() || canInsertRowBelow(); }
    // What the insert-rows sheet edits; the document proposes the number and
    // position used last (1 row, above, the first time).
    struct InsertRowsOptions
    {
        quint32 count = 1;
        quint32 position = 1; // 1 above, 2 below
    };
    InsertRowsOptions insertRowsOptions() const;
    // One empty row above or below the selection, its first editable cell
    // selected ("Inserer une ligne").
    bool insertRow(quint32 position);
    bool insertRowAbove() { return insertRow(1); }
    bool insertRowBelow() { return insertRow(2); }
    // The sheet's end: `count` empty rows at the position, one after the
    // other, as one step; the last of them is selected. Remembers the options.
    bool insertRows(const InsertRowsOptions &options);
    // `count` new empty rows, stored last and displayed from `displayedRow`
    // on (the end when past it), as one step; selects the first editable
    // cell of the first new row, or the whole last new row.
    enum class RowSelection
    {
        FirstEditableCell,
        LastRow
    };
    bool commitAddRows(quint32 displayedRow, quint32 count, RowSelection select);
    // Deletion of whole selected rows ("Supprimer"): data rows leave the
    // list, break rows leave the displayed rows (their lines stay in the
    // breaks), the total row stays. Afterwards the row at the smallest
    // deleted index is selected. Refused while data rows are hidden: the rows
    // kept to show them again must stay whole.
    bool canDeleteRows() const;
    bool deleteSelectedRows(const char *actionKey = "Supprimer");
    bool commitDeleteRows(const QList<int> &displayedRows, const char *actionKey = "Supprimer");
    // Import into the list (QVListDocumentImport.cpp): the parser's lines
    // from the mapping's first data line on, appended after the displayed
    // rows as one step ("Importer"); each mapping field that is on fills the
    // column of the list whose identifier it names (templateIdentifier).
    // A field that does not read as its number or date column becomes an
    // empty cell and is counted. Nothing changes when nothing is imported
    // or the progress is cancelled.
    struct ImportReport
    {
        quint32 rows = 0;
        quint32 unreadableFields = 0;
    };
    bool importFromFileParser(const QVFileParser &parser, const QVImportMapping &mapping,
                              ImportReport *report = nullptr, QVProgress *progress = nullptr);
    // The same in two steps, for a long import: the plan reads the file and
    // the list (on any thread, while the list does not change) and makes
    // the new rows aside; applying it appends them as one step, on the
    // document's thread. No plan when nothing is to be imported or the
    // progress is cancelled; a plan made for a list that has changed since
    // is not applied.
    struct ImportPlan;
    std::shared_ptr<ImportPlan> planImportFromFileParser(const QVFileParser &parser,
                                                         const QVImportMapping &mapping,
                                                         QVProgress *progress = nullptr) const;
    bool applyImportPlan(ImportPlan &plan, ImportReport *report = nullptr);
    // The data rows of another list (an earlier product's), each source
    // column identifier of `columns` filling the list's column it maps to;
    // values of another type are read from their text by the mapping.
    // `titles` (list column identifiers to titles) renames columns in the
    // same step.
    bool importFromList(const QVList &source, const QHash<QString, QString> &columns,
                        const QVImportMapping &mapping, ImportReport *report = nullptr,
                        const QHash<QString, QString> &titles = {});
    // Clear: every selected cell of a data row in a column without formula
    // takes its column's empty value ("Effacer", "Couper" for a cut).
    bool canClear() const;
    bool clearSelection(const char *actionKey = "Effacer");
    // Clear as a long job, in two parts: the cells to empty are found and
    // each column with them emptied is worked out first, reading the list
    // only (on any thread; a cancelled progress finds nothing: null), then
    // installed as one step on the document's thread, with the same answer
    // as clearSelection. The caller ends the edit in progress and checks
    // canClear before it plans.
    struct ClearPlan;
    std::shared_ptr<ClearPlan> planClearSelection(QVProgress *progress = nullptr) const;
    bool applyClearPlan(ClearPlan &&plan, const char *actionKey = "Effacer");
    // Recopy: the value of the same column in the nearest data row displayed
    // above (break rows skipped), to put into the cell's editor; nothing at
    // row 0, at a break row, in a formula column or without a data row above.
    std::optional<QVariant> recopyValue(quint32 displayedRow, quint32 visibleIndex) const;
    // The cell the Recopy command acts on without an edit in progress: the
    // one selected cell, when it can be edited and is not on row 0.
    std::optional<QPoint> recopyCell() const;
    // Break rows or data rows hidden and shown ("Masquer les intercalaires",
    // "Afficher les intercalaires", "Masquer les donnees", "Afficher les
    // donnees"): hiding keeps the displayed rows to give back when showing;
    // adding or deleting rows lets them go, and showing then rebuilds.
    bool showHideBreaks();
    bool showHideDatas();
    // The insert-break options sheet: kinds (break masks 1, 2, 4, 8) and a
    // position (1 above, 2 below, 3 around); the document proposes those used
    // last (a subtotal, the first time, at the position last chosen above or
    // below in any document, kept in the user defaults; below at first).
    static constexpr const char *kInsertBreakPositionKey = "QVUserDefaults_Insert_Break_Position";
    struct InsertBreakOptions
    {
        quint32 masks = 0;
        quint32 position = 0;
    };
    InsertBreakOptions insertBreakOptions() const;
    bool canInsertBreak() const;
    bool canInsertBreakSame() const;
    // One break row per kind, in the order 1, 2, 4, 8, above, below or
    // around the selection ("Intercaler"); remembers the options.
    bool insertBreakWithMasks(const InsertBreakOptions &options);
    bool insertBreakSame() { return canInsertBreakSame() && insertBreakWithMasks(mInsertBreak); }

private:
    struct RowsEdit;
    struct CellsClear;
    struct HideChange;
    void applyRowsEdit(const std::shared_ptr<RowsEdit> &change);
    void takeRowsOut(RowsEdit &change);
    void putRowsBack(RowsEdit &change);
    void refreshAfterRows(const RowsEdit &change);
    void runRowsEdit(const std::shared_ptr<RowsEdit> &change, const char *actionKey,
                     std::optional<QVDocumentSelection> selectAfter);
    // `count` new stored rows holding the values, shown after the displayed
    // rows, as one step that leaves nothing selected.
    void commitAppendStoredRows(quint32 count, QVList::StoredRowsValues values, const char *actionKey);
    // The step that adds `count` empty stored rows shown from displayed row d on.
    std::shared_ptr<RowsEdit> additionOfRows(quint32 d, quint32 count) const;
    void applyCellsClear(const std::shared_ptr<CellsClear> &change);
    void refreshAfterClear(const CellsClear &change);
    bool showHide(bool breaks);
    void applyHideChange(const std::shared_ptr<HideChange> &change);
    void refreshAfterHide();
    // While data rows are hidden (only break rows show), runs `work` over the
    // rows kept to show again, and answers true: the caller does nothing
    // more. False when data rows show, and while the data rows themselves
    // are read (a rebuilding, or `work`).
    bool overDataRows(const std::function<void()> &work);
    bool mOverDataRows = false;
    InsertRowsOptions mInsertRows{0, 0};
    InsertBreakOptions mInsertBreak;

public:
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
    // Commands that sort and search the rows again (a sort, a search, their
    // break rows) are handed to the runner when one is installed (the
    // window's): it runs the command, over a long list with its refresh
    // held, then works the refresh out behind its progress sheet.
    using RowsCommandRunner = std::function<void(const std::function<void()> &command)>;
    void setRowsCommandRunner(RowsCommandRunner runner) { mRowsCommandRunner = std::move(runner); }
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

    // --- the file (QVListDocumentFile.cpp)
    // The file the document was read from or last saved to; empty while
    // untitled. Its type is always "Quirel" once read or saved.
    QString filePath() const { return mFilePath; }
    // The file from now on, as it stands on disk now (see fileChangedOnDisk),
    // holding the document's saved version (see hasSavedVersion).
    void setFilePath(const QString &path);
    QString fileType() const { return mFileType; }
    // Writes the list as a document onto the file (kept whole when anything
    // fails: the error says why). On success the file becomes the
    // document's and the document is no longer edited.
    QVError saveToFile(const QString &path);
    // The same save in three parts, for a save behind the progress sheet:
    // the list made ready on the window's thread (the only part that
    // changes it), written with QVDocumentFiles::writeList on the thread
    // pool (the list only read meanwhile), then, once the file is whole,
    // taken as saved: the file becomes the document's and the state
    // written is the saved one.
    // `saved`: the path as the save left it (QVDocumentFiles::Replacing),
    // read when the file was put in place, so that a save of another
    // instance right after it is news to the next save.
    void prepareToSave();
    void noteSavedToFile(const QString &path, const QVFileStamp &saved);
    // The file as the document last read or wrote it: what a save expects
    // to replace.
    const QVFileStamp &fileStamp() const { return mFileStamp; }
    // Writes a copy (a template, an export of the archive) without
    // changing the document's file or edited state.
    QVError saveCopyToFile(const QString &path, QVListArchiveKind kind) const;
    // What a list saved as a template carries besides itself.
    struct ModelOptions
    {
        bool keepRows = false;
        // The template's own password, from the template comment sheet;
        // the document's password never goes into a template.
        QString modelPassword;
        // The task outline's sort order, so that a document made from the
        // template shows its tasks alike.
        int taskSortOrder = -1;
    };
    static constexpr const char *kTaskSortOrderPreference = "OutlineView Sort Order Task";
    // Writes the list as a template file (atomically): its comment becomes
    // the template's comment, the options are stored in it (and stay in the
    // list), without rows unless kept. The document's file, edited state and
    // undo are untouched.
    QVError saveAsModel(const QString &path, const ModelOptions &options);
    // A list read from a template becomes this document's: without its rows
    // unless kept, its comment the template's, no password of any kind; the
    // document is changed and keeps no file.
    void adoptModelList(std::shared_ptr<QVList> list, bool keepRows);
    // Replaces the list by another (the file read again): undo forgotten,
    // the document not edited, the rows rebuilt as when opening, the
    // selection emptied, the display type and mode kept; announces List.
    void revertToList(std::shared_ptr<QVList> list);
    // Reads the document's file again and reverts to it; on failure the
    // document stays as it was and the error says why.
    QVError revertToSaved();
    // Whether the file holds a version the person opened or saved, that
    // Revert can go back to: not a list the program made from an imported
    // or converted file and wrote there itself, until the person saves it.
    bool hasSavedVersion() const { return mHasSavedVersion && !mFilePath.isEmpty(); }
    void setHasSavedVersion(bool saved) { mHasSavedVersion = saved; }
    // Whether another program, or another instance of this one, has written
    // or replaced the document's file since the document read it or last
    // wrote it: saving now would lose what was written there. A file that
    // is gone has not changed (saving puts it back); a link put in its
    // place has, even one that leads nowhere.
    bool fileChangedOnDisk() const;
    // The edited state, kept by the undo manager: each step done or redone
    // counts one more, each undone one less. A Dirty announcement follows
    // every turn of the edited state.
    int changeCount() const;
    bool isDocumentEdited() const;
    // Marks the document changed once, without an undo step (a template
    // opened as a new document, a list installed from a template file).
    void markEdited();
    // The name of the document: the file's name without the document
    // extension, or `untitledName` while it has no file.
    QString baseDisplayName(const QString &untitledName) const;
    // The window's title: the name with the display type shown (0 and 1 the
    // list, 2 the list style editor, 3 and 4 the label viewer and editor,
    // 5 and 6 the sheet viewer and editor); the plain name while saving.
    static QString displayNameForDisplayType(const QString &name, quint32 displayType, bool saving = false);

    // --- clipboard, find and replace, total types, menu state
    // (QVListDocumentPaste.cpp, QVListDocumentFind.cpp,
    // QVListDocumentTotalTypes.cpp, QVMenuValidation.cpp)
    // The grid the commands walk: document columns (the visible columns, the
    // locked run first) by displayed rows, plus the total row when one shows.
    quint32 numberOfGridColumns() const;
    quint32 numberOfGridRows() const;
    // The text a grid cell shows (the column formatter's text of the value,
    // of a break row's value or of the total).
    QString gridCellText(quint32 column, quint32 row) const;

    // Copy writes the selected cells as the private cells type and as
    // tab-separated text; nothing when nothing is selected.
    bool canCopy() const;
    bool canCut() const;
    // With a progress (a long copy on another thread): nothing once it is
    // cancelled.
    std::optional<QVClipboardContents> copyCells(QVProgress *progress = nullptr) const;
    // Copies, then empties the selected data cells as one step ("Couper"),
    // as Clear does.
    std::optional<QVClipboardContents> cutCells();
    // Cut as a long job, as Clear's: the copy and the cells to empty worked
    // out first (null once cancelled), then the cells emptied as one step;
    // the answer is cutCells's.
    struct CutPlan;
    std::shared_ptr<CutPlan> planCutCells(QVProgress *progress = nullptr) const;
    std::optional<QVClipboardContents> applyCutPlan(CutPlan &&plan);
    // Whether pasting the contents would write something.
    bool canPaste(const QVClipboardContents &contents) const;
    // What a paste wrote otherwise than it was given: the values that no
    // cell of their column's type reads (a word into a number column, a
    // date that does not exist into a date column), each written as the
    // column's empty value, and the titles of their columns in the grid's
    // order.
    struct PasteReport
    {
        qint64 unreadableValues = 0;
        QStringList unreadableColumns;
    };
    // Pastes as one step ("Coller"): the cells type when it decodes, else the
    // text. `atRow` (a drop between rows) adds a row there for the block.
    // False, with `error` set for text of uneven rows, when nothing was done;
    // when it pasted, `report` tells the values it could not read.
    bool pasteCells(const QVClipboardContents &contents, std::optional<quint32> atRow = {},
                    QVError *error = nullptr, PasteReport *report = nullptr);
    // A paste (not a drop) as a long job, in two parts: the contents are
    // read and every cell's place and value worked out first, reading the
    // list only (on any thread; a cancelled progress works out nothing),
    // then written as one step on the document's thread, with the same
    // answer and error as pasteCells (a cancelled plan writes nothing and
    // says nothing). The caller ends the edit in progress before it plans.
    struct PastePlan;
    std::shared_ptr<PastePlan> planPasteCells(const QVClipboardContents &contents,
                                              QVProgress *progress = nullptr);
    bool applyPastePlan(PastePlan &plan, QVError *error = nullptr, PasteReport *report = nullptr);
    // `count` new rows holding the values (empty in the other columns),
    // shown after the displayed rows, as one step ("Inserer une ligne") that
    // marks the list's rows as changed: a paste's appended rows, added at once.
    void commitAppendRows(quint32 count, QVList::StoredRowsValues values);

    // Find and replace over the grid (break rows never; the total row is
    // found but never replaced). Find selects the match and answers true;
    // nothing found beeps and answers false. Replace answers the number of
    // cells changed, as one step ("Document_Undo_Replace"); none beeps.
    bool findNext(const QVFindOptions &options);
    bool findPrevious(const QVFindOptions &options);
    qint32 replaceCells(const QVFindOptions &options, bool everyCell);
    // Replace as a long job, in two parts: the cells to change are found
    // first, reading the list only (on any thread; a cancelled progress
    // finds nothing: null), then written as one step on the document's
    // thread, with the same answer as replaceCells. The caller ends the
    // edit in progress before it plans.
    struct ReplacePlan;
    std::shared_ptr<ReplacePlan> planReplaceCells(const QVFindOptions &options, bool everyCell,
                                                  QVProgress *progress = nullptr) const;
    qint32 applyReplacePlan(ReplacePlan &&plan);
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

    // --- tasks (QVListDocumentTasks.cpp)
    // Using, re-applying, saving, recording, reverting, deleting, renaming
    // and moving tasks, and copying components from one task to others.
    // Each is one step of the Edit menu. A step that installs components
    // keeps the whole current state it replaced (the current task object,
    // every component with its changed flag, the task's changed flag, the
    // list's styles, the quick search and the hidden rows) and swaps it
    // back; the displayed rows come back through the rows' own swap. Tasks
    // of the folder are named by their nodes, not by name or position.
    // Every command announces Task (and Rows, Columns, Style, SortSearch
    // when it installs components).
    //
    // The user defaults read by the task commands.
    static constexpr const char *kSaveTaskConfirmationKey = "gQVUserDefaultsSaveTaskConfirmation";
    static constexpr const char *kDeleteTaskConfirmationKey = "gQVUserDefaultsDeleteTaskConfirmation";
    static constexpr const char *kSaveDecorConfirmationKey = "gQVUserDefaultsSaveDecorConfirmation";
    static constexpr const char *kDeleteDecorConfirmationKey = "gQVUserDefaultsDeleteDecorConfirmation";

    // The localized names of the all-rows task and of a changed task, both
    // reserved, and the untitled name a saved task starts from.
    static QString allRowsTaskName();
    static QString customisedTaskName();
    static QString untitledTaskName();
    // The names no stored task may take, saved or renamed: the changed
    // task's, and the all-rows task's in every language (a list opened in
    // another language reads any of them as the all-rows task).
    static QStringList reservedTaskNames();
    // Whether a task name stands for the all-rows task: empty, the built-in
    // name or its text in any language, unless a stored task bears it.
    bool isAllRowsTaskName(const QString &name) const;
    // A new all-rows task of the list (search and sort reset).
    QVTaskPtr allRowsTask() { return mList->emptyTask(); }

    // True when the current task records every one of the component bits
    // (QVTask::Flag); the Dirty form answers the task's present changed
    // flag otherwise: what a command changing those components makes the
    // task's changed flag.
    bool qvDocumentCurrentTaskCheckFlags(quint32 flags) const;
    bool qvDocumentCurrentTaskCheckFlagsDirty(quint32 flags) const;

    // Whether the current task is narrowed by a quick search that a new
    // use of it would drop: it records a search and quick-search words are set.
    bool currentTaskIsQuickSearched() const;
    // The task a menu item or a row of the task list stands for, to use:
    // the all-rows task for `allRows`, a copy of the stored task of that
    // name otherwise; nothing when choosing it would change nothing (the
    // current task, unchanged, chosen again, unless it is the all-rows task
    // or a quick search narrows it) or no task has the name.
    QVTaskPtr taskToUse(const QString &name, bool allRows);
    // Using the task first asks to save the changed current task: the user
    // default asks it, the current task is changed and so is one of the
    // components the new task records.
    bool useTaskNeedsSaveConfirmation(const QVTaskPtr &task) const;
    // Installs the task's components ("utiliser la tache"): those its flags
    // name, less the style in the list-style editor (display type 2); the
    // quick search is dropped when it records a search; the rows are
    // rebuilt. False, and nothing done, when the edit cannot end.
    bool commitUseTask(const QVTaskPtr &task);
    // The current task's components installed again and the rows rebuilt,
    // as one step ("utiliser la tache"); with `showHidden` hidden data rows
    // and break rows show again first. An edit that refuses to end is
    // cancelled. False without a current task.
    bool commitApplyCurrentTask(bool showHidden = false);

    // What the task-name sheet proposes for a save of the current task: the
    // task's name and flags, or for an unnamed or all-rows task the first
    // "Tache sans nom X" that names no task with presentation, search and
    // sort; the names to confirm replacing and the reserved ones.
    struct TaskSaveProposal
    {
        QString name;
        quint32 flags = 0;
        QStringList usedNames;
        QStringList reservedNames;
    };
    TaskSaveProposal taskSaveProposal();
    // The design whose changes a save or a record of the current task first
    // asks to keep, when the user default asks it: the current style, label
    // or sheet design, changed and recorded by the task (in that order).
    enum class TaskDesign
    {
        None,
        Style,
        Label,
        Sheet
    };
    TaskDesign taskDesignToConfirm();
    // The name and flags a record of the current task saves under, without
    // asking; nothing for an unnamed or all-rows task (a name is asked).
    std::optional<std::pair<QString, quint32>> recordTaskTarget();
    // Records the current components chosen by the flags under the name
    // ("memoriser la tache"), replacing a task of that name in its place;
    // the current task becomes unchanged. False for an empty name or no flags.
    bool commitSaveTask(const QString &name, quint32 flags);
    // Revert: the stored task of the current task's name used again (the
    // all-rows task for its name), when the current task is changed.
    bool canRevertCurrentTask() const;
    bool revertTask();
    // Delete: the stored task named as the current task, unchanged
    // ("supprimer la tache"); the current task stays current.
    bool canDeleteCurrentTask() const;
    bool commitDeleteCurrentTask();
    // A new name for a stored task (the current task's too when it bears
    // the old one); "renommer la tache". False for an empty or used name.
    bool commitRenameTask(const QVTaskPtr &task, const QString &name);
    // The node of a task to `index` among the folder's children ("deplacer
    // la tache"); false when it stays where it is.
    bool commitMoveTaskFolder(const QVTaskFolderPtr &node, quint32 index);
    // The components of the stored task `source` named by the flags (those
    // it records) copied to each destination task, as one step ("appliquer
    // les composants"); a destination that is the current task is installed
    // again. Unknown names are left out; false when nothing changes.
    bool commitApplyTaskComponents(const QString &source, const QStringList &destinations, quint32 flags);

    // --- styles (QVListDocumentStyles.cpp)
    // Using, making, reverting, recording under a name, deleting styles, and
    // giving one to tasks. The favourites are shared by every document: a
    // save or a deletion there is not undone with the document's step, and
    // their store tells every document ("QVPreferredStylesDidChangeNotification").
    //
    // The untitled name ("Decor sans titre" of "Unlocalizable"), whether a
    // name is untitled (empty or that), and the name a style shows (built-in
    // styles translated outside French).
    static QString untitledStyleName();
    static bool isUntitledStyleName(const QString &name);
    static QString styleDisplayName(const QVStyle &style);
    // The name a person reads for a style: the untitled one and a list's
    // copy of a built-in style in the running language too.
    static QString shownStyleName(const QVStyle &style);
    // What choosing a style does: nothing (the current style, unchanged,
    // again), use it at once, or first ask to save the changed current one.
    enum class StyleChoice
    {
        Nothing,
        Use,
        ConfirmSave
    };
    StyleChoice styleChoice(const QVStylePtr &style) const;
    // A new untitled style made current asks the same, without the test of
    // the same style.
    StyleChoice newStyleChoice() const;
    // Makes a copy of the style current and not changed ("utiliser le
    // style"); the task becomes changed when it keeps a style or nothing.
    // `displayType` other than 0 is the display type to show with it (a new
    // style opens the list-style editor); undoing gives the former one back.
    // An edit that refuses to end is cancelled first.
    bool commitUseStyle(const QVStylePtr &style, quint32 displayType = 0);
    // The style a revert makes current (see canRevertCurrentStyle).
    QVStylePtr styleToRevertTo() const;
    bool revertStyle();
    bool canRevertCurrentStyle() const;
    bool canSaveCurrentStyle() const { return true; }
    bool canDeleteCurrentStyle() const;
    // The favourites flag (0x10000000) of a save of the current style: it
    // comes from the favourites and they still hold it.
    quint32 currentStyleSaveFlags() const;
    // What the style-name sheet proposes: the name (the first "Decor sans
    // nom X" free among the list's styles for an untitled style), the flags,
    // the names of the three collections and the reserved names.
    struct StyleSaveProposal
    {
        QString name;
        quint32 flags = 0;
        QStringList listNames;
        QStringList favoriteNames;
        QStringList builtInNames;
        QStringList reservedNames;
    };
    StyleSaveProposal styleSaveProposal() const;
    // The name and flags a record saves under without asking; nothing for
    // an untitled style.
    std::optional<std::pair<QString, quint32>> recordStyleTarget() const;
    // Saves the current style under the name, into the list or, with
    // QVStyle::kSaveToFavorites, the favourites too ("enregistrer le
    // style"); the tasks that recorded it under its identifier take the
    // saved style. Undoing gives the list, the current style with its
    // changed flag and those tasks back; the favourites keep the save.
    // When the favourites cannot be written, nothing changes (list,
    // favourites, undo) and the answer is false, with why in `error`.
    bool commitSaveStyle(const QString &name, quint32 flags, QVError *error = nullptr);
    // Deleting asks first when the user default asks it, and always when a
    // task records the style (the answer names that task).
    struct StyleDeletionCheck
    {
        bool asks = false;
        QString taskName; // a task recording the style, if any
    };
    StyleDeletionCheck styleDeletionCheck(const QVStylePtr &style) const;
    // Removes the style from where its origin (working flags) says it was
    // chosen: the list's own styles or the favourites, never the built-in
    // ones ("supprimer le style"). The current style stays current. False
    // when that collection does not hold it.
    bool commitDeleteStyle(const QVStylePtr &style);
    // Gives a copy of the style to each task named, as one step
    // ("appliquer le decor"); a task that is the current one is installed
    // again. Unknown names are left out; false when none is known.
    bool commitApplyStyleToTasks(const QVStylePtr &style, const QStringList &names);
    // The same with a label or record-sheet design, except that the list's
    // changed flag stays as it was.
    bool commitApplyLabelToTasks(const QVLabelPtr &label, const QStringList &names);
    bool commitApplySheetToTasks(const QVSheetPtr &sheet, const QStringList &names);

private:
    struct TaskState;
    struct TaskStep;
    struct TaskFields;
    struct TaskFolderStep;
    struct StyleUseStep;
    struct StyleSaveStep;
    struct StyleDeleteStep;
    TaskState currentTaskState();
    void installTaskState(TaskState &state);
    void applyTaskStep(const std::shared_ptr<TaskStep> &step);
    bool commitColumnTypeWithCells(quint32 location, quint32 type, const QVFormatterPtr &formatter,
                                   QVColumn::Cells prepared);
    void registerTaskStep(const std::shared_ptr<TaskStep> &step);
    void applyTaskFolderStep(const std::shared_ptr<TaskFolderStep> &step);
    void applyStyleUseStep(const std::shared_ptr<StyleUseStep> &step);
    void applyStyleSaveStep(const std::shared_ptr<StyleSaveStep> &step);
    void applyStyleDeleteStep(const std::shared_ptr<StyleDeleteStep> &step);
    // Steps that install components: the state `install` leaves (the task
    // with its components) swapped with the present one, the rows rebuilt.
    // Installing marks the list's data saved unless told to keep its flag.
    bool runTaskStep(const char *actionKey, const std::function<void()> &install,
                     std::vector<TaskFields> fields, bool clearsListDirty = true);
    // The same changing no task's fields (an overload: a default vector of
    // a type only declared here would not compile everywhere).
    bool runTaskStep(const char *actionKey, const std::function<void()> &install);
    // A step that changes the fields of tasks; when the current task is
    // among them, it is used again as saved.
    bool runTaskFieldsStep(const char *actionKey, const QVTaskPtr &currentDestination,
                           std::vector<TaskFields> fields, bool clearsListDirty = true);
    // Gives each task named the component `set` fills in, as one step.
    bool applyComponentToTasks(quint32 component, const std::function<void(TaskFields &)> &set,
                               const QStringList &names, bool clearsListDirty);
    void announceTaskChange(bool components);
    // The display type a new style opens (the list-style editor).
    void showDisplayTypeForStyle(quint32 type);
    // Ends the edit in progress, cancelling one that refuses.
    void endOrCancelTaskEditing();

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

    // --- column commands (QVListDocumentColumns.cpp: insert, delete, move,
    // title, show, hide, lock, type, index and the places where things are
    // inserted; QVListDocumentColumnAttributes.cpp: widths, alignments,
    // spell checking, typing assistance; QVListDocumentColumnFormats.cpp:
    // number, date and text formats; QVListDocumentDirtyFlags.cpp: the
    // modified flags that travel with them)
    //
    // Columns are named by display index: the visible columns of the current
    // presentation, the locked ones first. A command on "the concerned
    // columns" takes the selected whole columns, or every visible column
    // when none is selected. Every command first ends the edit in progress
    // (nothing happens when it cannot end), beeps and answers false when it
    // is refused, answers false without a step when it would change nothing,
    // and is otherwise one step of the Edit menu that gives back the
    // selection from before it when undone. Steps remember columns by
    // identifier. Each marks the presentation modified (and the task, when
    // the task keeps the presentation), and its undo gives back the flags it
    // found.

    // The insert-columns sheet's choice.
    struct InsertColumnsOptions
    {
        enum Position : quint32
        {
            Before = 1,
            After = 2
        };
        quint32 type = 0; // QVColumn::Type
        quint32 count = 1;
        Position position = After;
    };
    // What deleting the selected columns would lose, for its confirmation.
    struct ColumnDeletionCheck
    {
        std::vector<std::shared_ptr<QVColumn>> columns;        // those to delete
        qint32 related = 0;                                    // columns that formulas left in place read
        qint32 withData = 0;                                   // other columns holding a value
        std::shared_ptr<QVColumn> first;                       // the first counted
        std::vector<std::shared_ptr<QVColumn>> firstReferrers; // formulas reading the first related one
        bool needsConfirmation() const { return related + withData > 0; }
    };
    // The limits of a column width: 40 points, 70 for a score column, 5,000.
    static constexpr float kMinimumColumnWidth = 40.0f;
    static constexpr float kMinimumScoreColumnWidth = 70.0f;
    static constexpr float kMaximumColumnWidth = 5000.0f;

    // The columns of the locked table: the leading run of locked columns.
    quint32 lockedColumnCount() const;
    // The selected whole columns, or every visible column without any.
    QList<quint32> concernedColumns() const;
    // The first selected whole column (the locked table's first), or -1.
    qint32 selectedColumn() const;
    // Where a new column goes: before or after the selected main-table
    // column, else before the first or after the last main-table column.
    quint32 insertColumnLocation(InsertColumnsOptions::Position position) const;
    // The width a column may take, between its minimum and 5,000.
    float clampedWidthOfColumnAtIndex(float width, quint32 visibleIndex) const;

    // Inserts `count` new columns of the type at the insert location; they
    // are selected.
    bool commitInsertColumns(const InsertColumnsOptions &options);
    ColumnDeletionCheck checkColumnDeletion() const;
    // Deletes the selected whole columns (the window has confirmed).
    bool commitDeleteColumns();
    // Moves a column within its table (locked or main).
    bool commitMoveColumn(quint32 from, quint32 to);
    // A new title and, when given, header font.
    bool commitColumnTitle(quint32 location, const QString &title, std::optional<QVFontValue> font = {});
    // Hides the selected whole columns; shows hidden columns where the
    // presentation last had them (all hidden ones for showAll).
    bool commitHideColumns();
    bool commitShowColumns(const QStringList &identifiers);
    bool commitShowAllColumns();
    // One column by identifier: hidden where it shows, or shown at a place
    // (past the end: last) with its best known look.
    bool commitHideColumnWithIdentifier(const QString &identifier);
    bool commitShowColumnWithIdentifierAtIndex(const QString &identifier, quint32 place);
    // Locks the selected columns at the end of the locked run, or frees
    // them when they are all locked.
    bool commitFixColumns();
    // Converts the column to the type (QVColumn::Type), with the formatter
    // or the type's own; the undo gives back values, formatter, alignment.
    bool commitColumnType(quint32 location, quint32 type, const QVFormatterPtr &formatter = nullptr);
    // The same change worked out ahead, the list only read (on another
    // thread, behind the progress sheet): the column's cells converted and
    // their index; null when cancelled or nothing to convert. Applied, it is
    // the step commitColumnType makes, without converting again.
    struct ColumnTypePlan
    {
        QString identifier;
        quint32 fromType = 0;
        quint32 type = 0;
        QVFormatterPtr formatter;
        QVColumn::Cells cells;
    };
    std::shared_ptr<ColumnTypePlan> planColumnType(quint32 location, quint32 type, const QVFormatterPtr &formatter,
                                                   QVProgress *progress = nullptr) const;
    bool applyColumnTypePlan(ColumnTypePlan &&plan);
    // Rebuilds the column's sorted index; not undoable, the list is changed.
    bool rebuildIndexOfColumn(quint32 location);

    // Per concerned column.
    bool commitColumnWidth(float width);
    // One column's width, whatever is selected (the edge of its title
    // dragged): one "largeur de colonne" step, kept within the limits;
    // false, and nothing recorded, when the width stays as it is.
    bool commitColumnWidthAtIndex(quint32 location, float width);
    bool commitDecreaseColumnWidth();
    bool commitIncreaseColumnWidth();
    // `fittedWidth` measures what the column's title and cells need (the
    // window knows the fonts); 4 points are added.
    bool commitAdjustColumnWidth(const std::function<float(quint32 visibleIndex)> &fittedWidth);
    bool commitAlignColumn(quint32 alignment);
    bool commitAlignHeader(quint32 alignment);
    bool commitContinuousSpellChecking(bool on);
    bool commitDataEntryAssist(bool on);
    // The format goes to the concerned columns of its kind only; a number
    // format of another kind aligns them as that kind wants.
    bool commitUseNumberFormat(const QVFormatterPtr &formatter);
    bool commitUseDateFormat(const QString &dateFormat);
    bool commitUseTextFormat(const QString &textFormat);
    // Formats of the user's stores edited in the preferences: every
    // presentation of the list (the current one, the tasks', each column's
    // own) that shows a column with a change's former format shows it with
    // a copy of the new one, as a list made now would. Not undoable: the
    // list is marked changed. Answers how many column patterns changed.
    qint32 followFormatChanges(const std::vector<QVColumnFormatters::FormatChange> &changes);
    // The column's own text (foreground) or background colour, switched on
    // (QVListDocumentColumnColors.cpp).
    bool commitColumnColor(quint32 location, const QVColorValue &color, bool foreground);
    // Colours dropped on the grid (QVListDocumentStyleColors.cpp), each one
    // step ("couleur") that sets the current style's attributes and turns
    // on their switch. The style attributes a colour dropped on a grid row
    // sets (on the drawn text or beside it; Shift spares empty lines), none
    // for a row it does not colour.
    using StyleAttributeValues = std::vector<std::pair<QString, QVariant>>;
    StyleAttributeValues rowColorAttributes(quint32 gridRow, const QVColorValue &color, bool onValue,
                                            bool shiftDown) const;
    bool commitRowColor(quint32 gridRow, const QVColorValue &color, bool onValue, bool shiftDown);
    // The vertical grid lines.
    bool commitGridLineColor(const QVColorValue &color);
    // Any attributes of the current style, together, as one step ("couleur")
    // that marks the style changed; false when none changes.
    bool commitStyleAttributes(StyleAttributeValues values)
    {
        return commitStyleAttributes(std::move(values), "couleur", false);
    }

    // --- modified flags carried through undo and redo
    enum class DirtyComponent
    {
        Presentation,
        Style,
        Sheet,
        Label
    };
    // The flags of one component and of the task, before and after a step.
    struct DirtyFlags
    {
        DirtyComponent component = DirtyComponent::Presentation;
        bool oldComponent = false;
        bool newComponent = true;
        bool oldTask = false;
        bool newTask = false;
        bool recorded = false; // the old flags were read, on the first run
    };
    // A step's flags: the component modified; the task too when it already
    // was, when it keeps no component, or when it keeps this one.
    DirtyFlags prepareDirtyFlags(DirtyComponent component) const;
    // Sets the flags after a step (forward) or before it (backward); the
    // first forward run reads the flags it replaces.
    void carryDirtyFlags(DirtyFlags &flags, bool forward);

private:
    struct ColumnStep;
    enum ColumnRefresh : quint32
    {
        RefreshLayout = 0,   // widths, alignments, titles: the views only
        RefreshValues = 1,   // formatters: totals and break texts
        RefreshFormulas = 2, // columns come or go: formulas recompiled
        RefreshRows = 4,     // the displayed rows are rebuilt
    };
    // A change of columns applied forward (done, redone) or backward.
    using ColumnChange = std::function<void(bool forward)>;
    void applyColumnStep(const std::shared_ptr<ColumnStep> &step);
    // The changes (empty ones left out) as one Edit-menu step, refreshed
    // once each way (refresh: ColumnRefresh bits); the presentation's flags
    // travel with them unless `presentationFlags` is false. The selection
    // after it is what `selectAfter` answers once the changes are done, else
    // the present one. False, and nothing done, without any change.
    bool runColumnSteps(const char *actionKey, std::vector<ColumnChange> changes, quint32 refresh,
                        const std::function<QVDocumentSelection()> &selectAfter = {},
                        bool presentationFlags = true, std::optional<DirtyFlags> flags = {});
    // Widths: the new width of each concerned column (of `column` alone
    // when given), one step for those that change.
    bool commitColumnWidths(const char *actionKey, const std::function<float(quint32)> &newWidth,
                            std::optional<quint32> column = std::nullopt);
    // One whole-number attribute of the concerned columns.
    bool commitNumberAttribute(const char *actionKey, quint32 (QVList::*get)(quint32) const,
                               void (QVList::*set)(quint32, quint32), quint32 value);
    bool refuse() const
    {
        beep();
        return false;
    }

public:
    // --- the display (QVListDocumentDisplay.cpp)
    // What the window shows: display type 0 and 1 the list, 2 the list
    // style editor, 3 and 4 the label viewer and editor, 5 and 6 the sheet
    // viewer and editor (above 6: as the list); and which of its panes
    // (display mode: 0x100 always, 0x1 the docked editor, 0x10 the source
    // pane). Both are kept in the list, so that they are saved with it; a
    // list that stores no mode shows both panes (0x111).
    static constexpr quint32 kDisplayModeBase = 0x100;
    static constexpr quint32 kDisplayModeEditorPane = 0x1;
    static constexpr quint32 kDisplayModeSourcePane = 0x10;
    static constexpr quint32 kDisplayModeAll = 0x111;
    quint32 displayType() const;
    quint32 displayMode() const;
    // The types that are editors of a design (2, 4, 6) or show anything but
    // the list (2 to 6), and the family of a type: the design whose changes
    // are confirmed on leaving it (1 the style, 3 the label, 5 the sheet).
    static bool isEditorType(quint32 type) { return type == 2 || type == 4 || type == 6; }
    static bool isWorkType(quint32 type) { return type >= 2 && type <= 6; }
    static quint32 displayTypeFamily(quint32 type);
    // Sets the value and announces Display. With `registerUndo`, a change
    // is one step ("Document_Undo_Set_Display_Type", "..._Mode") whose undo
    // and redo set the other value at once, asking nothing: a design left
    // modified stays so, a docked editor hidden keeps its fields.
    void setDisplayType(quint32 type, bool registerUndo);
    void setDisplayMode(quint32 mode, bool registerUndo);
    // Which docked editor the window shows (1 the task editor, 2 the note
    // editor) and its tab, kept in the list for the next opening (no step:
    // the document is not changed by it).
    void setEditorState(quint32 identification, const QString &tab);
    // A number the window keeps in the list's preferences for the next
    // opening (the places of its dividers): no step, and the document is
    // not changed by it.
    void setFloatPreferencesForKey(float value, const QString &key);
    // The list's comment and note as the note editor writes them back: no
    // undo step (the editor's text keeps its own while it is edited), but a
    // text that differs from the list's marks the document edited, so that
    // closing asks to save. True when the text changed.
    bool setListComment(const std::optional<QVAttributedString> &comment);
    bool setListNote(const std::optional<QVAttributedString> &note);
    // The rows of the current task again: data rows and break rows shown,
    // the rows rebuilt (no step: nothing of the list changes).
    void applyCurrentTask();
    // The stored rows labels are printed for: the data rows in the order
    // shown, filtered as shown, without break rows
    // (QVListDocumentLabels.cpp).
    QVIntegerArray rowsForLabels() const;

    // --- the edit in progress
    // What cancels the edit in progress in a window (the window installs it).
    void setEditingCancel(std::function<void()> cancel) { mCancelEditing = std::move(cancel); }
    // Commands that go on even when the edit in progress refuses to end
    // cancel it first, so that its value lands in no other record.
    void endOrCancelEditing();

    // --- the task's changed flag after a change of components
    // The same as qvDocumentCurrentTaskCheckFlags(Dirty), under the names
    // the component commands use.
    bool currentTaskCheckFlags(quint32 flags) const { return qvDocumentCurrentTaskCheckFlags(flags); }
    bool currentTaskCheckFlagsDirty(quint32 flags) const
    {
        return qvDocumentCurrentTaskCheckFlagsDirty(flags);
    }

    // --- sort settings of the selected columns (QVListDocumentSortSettings.cpp)
    // Visible column index to its sort order (-1 ascending, 1 descending, 0
    // none) or rank (1 the main key, 0 none), for the selected columns or,
    // when none is selected, every visible column.
    QMap<quint32, qint32> sortOrderOfSelectedColumns() const;
    QMap<quint32, quint32> sortRankOfSelectedColumns() const;
    // Give the selected columns that order (with `clearOthers`, the only
    // keys, at rank 1) or that rank, as a change of sort (commitUseSort)
    // that keeps the sort's changed flag and marks the task changed when it
    // records a sort. Nothing without a selected column or a change.
    bool setSortOrderOfSelectedColumns(qint32 order, bool clearOthers);
    bool setSortRankOfSelectedColumns(quint32 rank);

    // --- fonts of whole selected rows (QVListDocumentRowFonts.cpp)
    // The kinds of row that have a font of their own.
    enum class RowFontKind
    {
        Data,
        Total,
        SubTotal,
        RunningSum,
    };
    // The kind of a grid row (the total row after the displayed rows); none
    // for an empty line or a page break.
    std::optional<RowFontKind> rowFontKindOfGridRow(quint32 gridRow) const;
    // The font the rows of a kind are drawn with.
    QVFontValue fontOfRowFontKind(RowFontKind kind) const;
    // The font of the whole selected rows, each kind contributing its font
    // once: the first one met; `multiple` is set when a later one differs.
    // Nothing when no whole row is selected.
    std::optional<QVFontValue> selectedRowsFont(bool *multiple = nullptr) const;
    // Each kind among the whole selected rows gets the font (its style switch
    // on), in the order the kinds are met, each kind one step of its own.
    bool setSelectedRowsFont(const QVFontValue &font);

    // --- presentation commands (QVListDocumentPresentation.cpp)
    // The per-column look attributes of the selected columns (every visible
    // column when none is selected): the columns that already have the new
    // value, or have none to compare, are left out; one step for the others
    // (none without any), whose undo gives each column its own attributes
    // back. They mark the presentation changed.
    enum class ColumnLook
    {
        HeaderTextFont,        // QVFontValue   "changer la police"
        HeaderText,            // bool          "changer la police"
        HeaderForegroundColor, // QVColorValue  "changer la couleur de texte"
        HeaderForeground,      // bool          "changer la couleur de texte"
        TextFont,              // QVFontValue   "changer la police"
        Text,                  // bool          "changer la police"
        ForegroundColor,       // QVColorValue  "changer la couleur de texte"
        Foreground,            // bool          "changer la couleur de texte"
        BackgroundColor,       // QVColorValue  "changer la couleur de fond"
        Background,            // bool          "changer la couleur de fond"
        Alternative,           // qint64        "changer l'alternative de la colonne"
    };
    bool setColumnLook(ColumnLook look, const QVariant &value);
    // The value a column shows for the look (invalid when it has none).
    QVariant columnLookOfColumnAtIndex(ColumnLook look, quint32 visibleIndex) const;
    bool setColumnHeaderTextFont(const QVFontValue &font)
    {
        return setColumnLook(ColumnLook::HeaderTextFont, QVariant::fromValue(font));
    }
    bool setColumnHeaderText(bool on) { return setColumnLook(ColumnLook::HeaderText, on); }
    bool setColumnHeaderForegroundColor(const QVColorValue &color)
    {
        return setColumnLook(ColumnLook::HeaderForegroundColor, QVariant::fromValue(color));
    }
    bool setColumnHeaderForeground(bool on) { return setColumnLook(ColumnLook::HeaderForeground, on); }
    bool setColumnTextFont(const QVFontValue &font)
    {
        return setColumnLook(ColumnLook::TextFont, QVariant::fromValue(font));
    }
    bool setColumnText(bool on) { return setColumnLook(ColumnLook::Text, on); }
    bool setColumnForegroundColor(const QVColorValue &color)
    {
        return setColumnLook(ColumnLook::ForegroundColor, QVariant::fromValue(color));
    }
    bool setColumnForeground(bool on) { return setColumnLook(ColumnLook::Foreground, on); }
    bool setColumnBackgroundColor(const QVColorValue &color)
    {
        return setColumnLook(ColumnLook::BackgroundColor, QVariant::fromValue(color));
    }
    bool setColumnBackground(bool on) { return setColumnLook(ColumnLook::Background, on); }
    bool setColumnAlternative(qint64 alternative)
    {
        return setColumnLook(ColumnLook::Alternative, QVariant::fromValue(alternative));
    }
    // Two attributes of one column's own look together (a colour dropped
    // with Alt: the switch and the colour), one step "changer l'attribut de
    // presentation" that touches no changed flag; false without a change.
    bool changeColumnCurrentPatternAttribute2(quint32 visibleIndex, const QString &name1,
                                              const QVariant &value1, const QString &name2,
                                              const QVariant &value2);
    // Attributes of the current style, as one step "changer l'attribut de
    // presentation" (the background image refitted when asked) that marks
    // the style changed; false when none changes.
    bool changeCurrentPatternAttribute(const QString &name, const QVariant &value,
                                       bool adjustBackgroundImage = false);
    bool changeCurrentPatternAttribute2(const QString &name1, const QVariant &value1, const QString &name2,
                                        const QVariant &value2, bool adjustBackgroundImage = false);
    bool changeCurrentPatternAttribute3(const QString &name1, const QVariant &value1, const QString &name2,
                                        const QVariant &value2, const QString &name3, const QVariant &value3,
                                        bool adjustBackgroundImage = false);
    // Another presentation ("utiliser la presentation"): unchanged itself,
    // the task changed when it records the presentation; undo gives back
    // the former presentation and both flags.
    void commitUsePattern(std::shared_ptr<QVPattern> pattern);

    // --- the task editor's palettes (QVListDocumentSortSearch.cpp)
    // The display order of the sort and search palettes: a column code, an
    // order and, for the hand-made order (0x20001 sort, 0x20000 search), the
    // column identifiers in order. One step "Changer le tri dans la palette
    // de recherche"; undoing and redoing post the palette's notification
    // (object: the list), doing it posts nothing.
    static constexpr qint32 kSortPaletteHandMadeCode = 0x20001;
    static constexpr qint32 kSearchPaletteHandMadeCode = 0x20000;
    static constexpr const char *kEditorSortSortColumnDidChangeNotification =
        "QVEditorSortSortColumnDidChangeNotification";
    static constexpr const char *kEditorSearchSortColumnDidChangeNotification =
        "QVEditorSearchSortColumnDidChangeNotification";
    void setEditorSortSortColumn(qint32 code, qint32 order, std::optional<QVariantList> columns = {});
    void setEditorSearchSortColumn(qint32 code, qint32 order, std::optional<QVariantList> columns = {});
    // The sort palette's key chosen from its menu: the order and the
    // hand-made columns stay. Not a step of the Edit menu, but the
    // document is changed.
    void setEditorSortKey(qint32 code);

private:
    struct LookStep;
    struct PaletteStep;
    struct UsePatternStep;
    void applyUsePatternStep(const std::shared_ptr<UsePatternStep> &step);
    void applyPaletteStep(const std::shared_ptr<PaletteStep> &step);
    void setPaletteOrder(bool sort, qint32 code, qint32 order, std::optional<QVariantList> columns);
    bool commitStyleAttributes(StyleAttributeValues values, const char *actionKey,
                               bool adjustBackgroundImage);
    void applyDisplayValue(bool type, quint32 value, bool registerUndo);
    std::function<void()> mCancelEditing;

public:
private:
    // Builds the tables' formula order and rows for the list just installed,
    // with the quick search it was saved with.
    void installListRows();
    // The quick search saved with the list becomes the one in force (none
    // when the list has none), without rebuilding the rows.
    void takeQuickSearchOfList();
    // What a file keeps of the quick search: the text in force and its
    // mode, or nothing when `inForce` is false or none is in force.
    void recordQuickSearchInList(bool inForce);
    // Whether the displayed rows a list was saved with show the quick search
    // in force: false when they hold every row it hides.
    bool savedRowsShowQuickSearch() const;
    void watchEditedState();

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
    // The rows a step left when it was first done, and what they were made
    // under. Every step ends with a mark that holds them: redoing the step
    // gives them back whatever rebuilt the rows since, so that each redo
    // shows what the step first showed, as long as the rows would still be
    // made the same way (the same quick search, sort, search, hidden rows
    // and stored rows).
    //
    // Every step also begins with a mark of what showed before it: undoing
    // the step gives that back, on the same terms, whatever rebuilt the rows
    // after it, so that each undo shows what was shown before the step.
    struct LeftLayout;
    struct LayoutMark;
    using LayoutMarkPtr = std::shared_ptr<const LayoutMark>;
    std::shared_ptr<const LeftLayout> leftLayout();
    bool fitsLeftLayout(const LeftLayout &left) const;
    bool showsLeftLayout(const LeftLayout &left) const;
    // The quick search's mode and words as they filter the rows (none when
    // it keeps every row).
    quint32 quickSearchFlagsInForce() const;
    std::vector<std::pair<qint32, QString>> quickSearchWordsInForce() const;
    // What shows now, as a mark.
    LayoutMarkPtr shownLayout();
    void markStepLayout();
    // The mark that ends a step (left) and the one that begins it (found).
    void applyLayoutMark(const LayoutMarkPtr &mark);
    void applyFoundMark(const LayoutMarkPtr &mark);
    // Gives the mark's rows back when they fit; what shows is then the rest.
    void giveBackMark(const LayoutMarkPtr &mark);
    // After a rebuilding of the rows that is no step's: what the next step finds.
    void noteRestLayout();
    // Installs the rows (they fit) unless they show already, and recomputes
    // what follows the display order.
    void giveBackLeftLayout(const LeftLayout &left);
    void rebuildRows(bool reloadRelations, std::optional<QVIntegerArray> plannedRows = std::nullopt,
                     std::optional<std::optional<QVBreaksLayout>> plannedBreaks = std::nullopt);
    // Registers the step's application as the undo (or redo) of what was
    // just done, under the action name of the string-table key.
    void registerStep(std::function<void()> apply, const char *actionKey);
    // The same for a step that changes only what the window shows (the
    // display type and mode, the task used): undoable, but no change of the
    // document, so the title gets no mark and closing asks nothing.
    void registerViewStep(std::function<void()> apply, const char *actionKey);

    // --- steps (one source file each, by concern)
    struct RelationChange;
    struct PatternChange;
    struct BreakChange;
    struct StyleAttributeStep;
    void applyStyleAttributeStep(const std::shared_ptr<StyleAttributeStep> &step);
    void applyRelationChange(const std::shared_ptr<RelationChange> &change);
    void applyCellEdit(const std::shared_ptr<QVList::CellEditRecord> &record);
    // After one data cell at a displayed row changed (QVListDocumentCellRefresh.cpp):
    // the column's total corrected for the cell where that gives what a
    // pass would, to the bit; the break values of the groups that hold the
    // cell; the formulas reading it, with their totals and the break values
    // they change. `before` is the cell's previous value.
    void refreshAfterCellEdit(QVColumn &column, quint32 row, quint32 storedRow, const QVariant &before);
    void computeTotalAfterCellEdit(QVColumn &column, quint32 storedRow, const QVariant &before);
    // The break values a change of the column's values from displayed row
    // `row` can change: around the row, or every one below it (`toEnd`); for
    // a formula total, those of the lines in (row, inputsEnd), where the
    // values its break rows read may have changed. Answers the end of the
    // displayed rows whose break values it may have changed.
    quint32 computeBreaksForColumnAfterRow(QVColumn &column, quint32 row, bool toEnd, quint32 inputsEnd);
    // A formula column's break values at the break rows among displayed
    // rows [first, end).
    void computeFormulaBreaksFrom(QVColumn &column, quint32 first, quint32 end = 0xFFFFFFFFu);
    // What the last pass of a sum or average total found, by column
    // identifier, for correcting it when one cell changes.
    struct ColumnSums;
    std::shared_ptr<ColumnSums> mColumnSums;
    void rememberColumnSum(const QVColumn &column, const QVTotals::DisplayedSum &sum, const QVariant &total);
    void commitPatternChange(const std::shared_ptr<PatternChange> &change, bool same);
    void makePatternChange(const std::shared_ptr<PatternChange> &change, bool same);
    void installPattern(PatternChange &change);
    void applyPatternChange(const std::shared_ptr<PatternChange> &change);
    // After the rows were rebuilt from `before`: each selected cell of a
    // data row moves to where that row now shows; a cell whose row no longer
    // shows, or that stood on a break row, is no longer selected.
    void selectCellsFollowingRows(const QVIntegerArray &before);
    void applyBreakChange(const std::shared_ptr<BreakChange> &change);
    void showBreakLine(BreakChange &change);
    void hideBreakLine(BreakChange &change);
    void settleBreakFlags();

    struct GroupMarker;
    void applyGroupMarker(const std::shared_ptr<GroupMarker> &marker);
    void flushAnnouncements();
    // The step of a replace that tells the find bar, when undone or redone,
    // what it shows: the find text, the replace text and the result.
    void registerReplaceTexts(std::shared_ptr<const QStringList> texts, bool shown);

    void evaluateSelected(quint32 flagsMask, qint32 first, qint32 end);
    // Runs `work` with `rows` (stored rows) as the displayed rows, then puts
    // the displayed rows back.
    void withDisplayedRows(QVIntegerArray rows, const std::function<void()> &work);

    std::shared_ptr<QVList> mList;
    std::unique_ptr<QVUndoManager> mUndoManager;
    QVFormulaOrder mOrder;
    QVRowPipelineOptions mRowOptions;
    // What is held (see holdRefreshes): the step whose rows are to be
    // rebuilt, under the quick search of the moment; the totals and break
    // values; the marks of what shows, taken again once all is installed.
    struct HeldRefresh
    {
        std::shared_ptr<RowsChange> rows;
        QVRowPipelineOptions options;
        int weekFirstDay = 0; // of the user defaults, read when held
        // The rows shown before the step held, whose selected cells follow
        // their rows once the rows are installed.
        std::optional<QVIntegerArray> selectionFollows;
        bool values = false;
        std::shared_ptr<LayoutMarkPtr> stepMark;
        bool restMark = false;
    };
    bool mHoldRefreshes = false;
    HeldRefresh mHeld;
    // Totals and break values, those planned taken as they are.
    void adjustTotalsWith(const RefreshPlan *plan);
    void adjustBreaksWith(const RefreshPlan *plan);
    // Installs the column's planned total or break values; false when the
    // plan has none for it (then worked out at once).
    bool installPlannedTotal(const RefreshPlan *plan, QVColumn &column);
    bool installPlannedBreakValues(const RefreshPlan *plan, const QVColumn &column);
    quint64 mGeneration = 0;                             // of the displayed rows
    quint64 mLastGeneration = 0;                         // the last one made
    std::vector<std::weak_ptr<RowsChange>> mRowsChanges; // those keeping a layout
    std::shared_ptr<const LeftLayout> mLastLeftLayout;   // shared by the marks while the rows stay
    LayoutMarkPtr mRestLayout;                           // what shows between steps; null while unknown

    QVDocumentSelection mSelection;
    std::function<bool()> mEndEditing;
    std::function<void()> mBeep;
    RowsCommandRunner mRowsCommandRunner;
    int mGroupDepth = 0;  // commands of several steps being done
    int mGroupReplay = 0; // groups being undone or redone
    std::vector<QVDocumentChange> mHeldChanges;
    std::shared_ptr<GroupMarker> mGroupOpener; // of the group being done

    void noteFileStamp() { mFileStamp = QVFileStamp::of(mFilePath); }

    QString mFilePath;
    QString mFileType = kQVDocumentType;
    QVFileStamp mFileStamp; // the file as the document last read or wrote it
    bool mHasSavedVersion = false;
};
