#pragma once
// The window side of a document: the main window with the list's pair of
// tables, the data source and delegate of those tables, the file life of
// the document (save, save as, revert, close with its confirmation), its
// name in the title, and the Undo and Redo actions. The headless document
// (document/QVListDocument) holds the list and runs every command; this
// shows it, repaints what each of its change announcements names, and
// sends it the user's commands.
//
// Layout of the window:
//   mSplitViewVertical: the source pane | mTabView;
//   the source pane: mSplitViewSource, the task list above, below it the
//     head of the design lists (the family's pop-up, "+" and "-") over
//     mStylesTabView (pages "1" styles, "3" labels, "5" sheets);
//   mTabView (tabless): one page per display type, "1" the list (the find
//     bar over mSplitViewHorizontal: the tables | the docked editor area);
//     the pages "2" to "6" are registered by the views that show them;
//   the tables: QVTablePair, the locked table (as wide as its columns,
//     hidden without them) beside the main table with the row count.
// The display type chooses the page, the display mode which panes show
// (QVDocumentDisplay.cpp). The toolbar "QVDocumentToolbar" takes its place
// above them with its own items.
//
// Sheets, alerts and panels go through the window's presenter; tests give
// it a scripted one. Nothing here blocks in a nested event loop.
//
// The class is split by concern, one source file each:
// - QVDocument.cpp: set-up, the tables and their announcements, the title,
//   the read-only state.
// - QVDocumentSaving.cpp: save, save as, revert, close.
// - QVDocumentMenus.cpp: the File, Edit and Help menus.
// - QVDocumentColumnCommands.cpp: the column and row commands, their sheets
//   and the header's requests.
// - QVDocumentImport.cpp: new lists from files, the Import and Export
//   commands.
// - QVDocumentLongJobs.cpp: the long jobs behind the progress sheet, the
//   replace and the paste that may be long.
// - QVDocumentDisplay.cpp: display types and modes, pages, the source pane.
// - QVDocumentSplits.cpp: the places of the dividers, kept in the list.
// - QVDocumentEditor.cpp: the docked editor's slot.
// - QVDocumentFonts.cpp: the font panel's routes, the reliefs' reaction.
// - QVDocumentDesigns.cpp, QVDocumentPrint.cpp: the design controllers the
//   label and sheet pages register, printing and the page layout.
// The rooms above the window (editors, designs, labels, sheets) see it
// through QVDocumentHost only.
// Its menus' and toolbar's commands are QVDocumentCommands'; the events of
// its tables go through QVDocumentEventRouting, drops on them through
// QVDocumentDrops, the editing of cells through QVDocumentEditing.

#include "app/QVControlledDocument.h"
#include "app/QVDocumentController.h"
#include "document/QVDocumentChange.h"
#include "document/QVDocumentFiles.h"
#include "io/QVExportOptions.h"
#include "io/QVHTMLExport.h"
#include "io/sheets/QVProgressSheet.h"
#include "platform/QVPrintInfo.h"
#include "values/gui/QVFontManager.h"
#include "window/QVDesignFamily.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentPage.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QVDocumentCommands;
class QVDesignController;
class QVDocumentDataSource;
class QVDocumentEditing;
class QVDocumentEventRouting;
class QVDocumentSourceLists;
class QVEditor;
class QVListEditorDataSource;
class QVLongJobTie;
class QVListPreview;
class QVTableSelections;
struct QVClipboardContents;
struct QVFindOptions;
struct QVMenuState;
class QVList;
class QVListDocument;
class QVListTableLayout;
class QVProgress;
class QVTextImportOptions;
class QVFileParser;
class QVFileParserVCF;
class QVVCardMappingOptions;
class QVSheetPresenter;
class QVSplitView;
class QVTabView;
class QVTablePair;
class QVTableView;
class QVUndoActions;
class QToolButton;
class QVDecorButton;
class QVBoxLayout;
class QWidget;

// Where a document window opens: within the screen's available area
// (`available`), smaller when it must, and a step down and right of any
// other document window whose top left corner (`others`) is already there.
namespace QVWindowPlacement {
inline constexpr int kCascadeStep = 24;
inline constexpr int kDecorationWidth = 8;
inline constexpr int kDecorationHeight = 40;
QRect placedFrame(QRect wanted, const QRect &available, const QList<QPoint> &others);
} // namespace QVWindowPlacement

class QVDocument : public QVDocumentHost
{
    Q_OBJECT
public:
    // Display types (what the window shows) and display-mode bits.
    static constexpr quint32 kDisplayTypeList = 0;
    static constexpr quint32 kDisplayModeSourcePane = 0x10;
    static constexpr quint32 kDisplayModeEditorPane = 0x1;
    static constexpr quint32 kDisplayModeBase = 0x100;
    static constexpr quint32 kDefaultDisplayMode = 0x111;
    // Sizes of the panes, in points.
    static constexpr int kSourcePaneWidth = 200;
    static constexpr int kSourcePaneMinimum = 108;
    static constexpr int kWorkAreaMinimum = 100;
    static constexpr int kFoldedStylesHeight = 18;
    static constexpr int kUnfoldedStylesHeight = 150;
    // The least height a docked editor that can be resized is given back
    // from a file.
    static constexpr int kSmallestEditorPane = 40;
    // What the tables accept when something is dropped on them.
    static constexpr const char *kLinesPboardType = "CorvanelLinesPboardType";
    static constexpr const char *kCellsPboardType = "CorvanelCellsPboardType";
    // The frame of the next untitled window.
    static constexpr const char *kUntitledFrameKey = "NSWindow Frame Sans titre";
    // The user default that keeps the last frame of the window of a file:
    // under the file's whole path, so that two documents of one name in two
    // folders keep a frame each; the untitled key without a path.
    static QString windowFrameKeyForPath(const QString &path);

    QVDocument(QVDocumentController::Opening opening, QVDocumentController *controller = nullptr);
    ~QVDocument() override;
    // The controller of the program's documents; null for a document of its own.
    QVDocumentController *documentController() const { return mController; }

    // QVControlledDocument
    QVListDocument &listDocument() override { return *mDocument; }
    QString filePath() const override;
    QString displayName() const override;
    bool isDocumentEdited() const override;
    bool isUntouchedUntitled() const override;
    QWidget *window() const override;
    void showWindow() override;
    // Ends every edit in progress before a command: the column action
    // panels hide, a column title being typed is kept, a cell's value is
    // committed, a task being renamed is renamed. False when the cell
    // editor refuses its value.
    bool endEditing() override;
    // The same, the column action panels left shown when `keepActionPanels`
    // (the panel's own buttons, whose commands end the edits too).
    bool endEditing(bool keepActionPanels) override;
    void makeEditorKeyWindow() override;
    void canCloseDocument(std::function<void(bool closed)> done) override;

    QMainWindow &mainWindow() const override { return *mWindow; }
    QVTablePair &tables() const { return *mTables; }
    QVTableView &tableView() const override;
    QVTableView &tableViewLocked() const override;
    QVDocumentDataSource &dataSource() const { return *mDataSource; }
    QVListTableLayout &layout() const override { return *mLayout; }
    QVSplitView &splitViewVertical() const { return *mSplitViewVertical; }
    QVSplitView &splitViewHorizontal() const { return *mSplitViewHorizontal; }
    QAction *undoAction() const;
    QAction *redoAction() const;
    // The menus' and toolbar's commands, the find bar and the quick search
    // (window/QVDocumentCommands.h).
    QVDocumentCommands &commands() const override { return *mCommands; }
    // The task and styles source lists and the task and style commands'
    // front ends (window/QVDocumentSourceLists.h).
    QVDocumentSourceLists &sourceLists() const override { return *mSourceLists; }
    QVDocumentSourceLists *sourceListsOrNull() const { return mSourceLists; }
    QWidget &sourcePane() const { return *mSourcePane; }

    // A read-only document (a template's preview): its tables ignore the
    // mouse, take no focus from a click and edit no cell.
    bool isReadOnly() const override { return mReadOnly; }
    void setReadOnly(bool readOnly) override;

    // What the window shows now: the display type and mode laid out.
    quint32 qvDisplayType() const override { return mDisplayType; }
    quint32 qvDisplayMode() const { return mDisplayMode; }
    // The title: the display name with the display type ("Liste").
    QString windowTitle() const;

    // --- display types and modes (QVDocumentDisplay.cpp)
    // A display type's page; without one the type cannot be chosen (the
    // list's, types 0 and 1, is always there). A factory installed for a
    // type gives every window made afterwards that type's page.
    void registerDisplayPage(quint32 type, QVDocumentPage page);
    bool isDisplayTypeAvailable(quint32 type) const;
    // The design family of types 0 to 2 (1), 3 and 4 (3), 5 and 6 (5).
    void registerDesignFamily(quint32 family, QVDesignFamily designs);
    // The family registered under that number; null without one.
    const QVDesignFamily *designFamily(quint32 family) const
    {
        const auto found = mFamilies.find(family);
        return found == mFamilies.end() ? nullptr : &found->second;
    }
    // The label or sheet editor on show writes its work into its design,
    // staying as it is: whatever is saved next (the document, a task) holds
    // it.
    void recordDesignEditors();

    // The core routines: a mode (with undo or not), a type (keeping the
    // work of the type left when `save`, with undo or not, asking about a
    // modified design when `checkDecor`). A docked editor that holds
    // unconfirmed changes may refuse to hide: it runs the same routine
    // again once it may.
    void qvSetDisplayModeUI32InRegisterUndo(quint32 mode, bool registerUndo);
    void qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(quint32 type, bool save, bool registerUndo,
                                                              bool checkDecor);
    // Front ends.
    void qvSetDisplayModeUI32(quint32 mode) { qvSetDisplayModeUI32InRegisterUndo(mode, false); }
    // The menus' and the toolbar's: with undo; a mode that shows the docked
    // editor shows the one recorded in the list.
    void qvSetDisplayMode(quint32 mode);
    void qvShowHideEditor();
    void qvShowHideSource();
    // The list alone, and back to the panes it had (both the first time).
    void qvToggleFullScreen();
    // The toolbar's pane item: full screen; with Alt held, the next of the
    // four modes, without undo.
    void qvToggleFullScreenFromToolbar();
    quint32 displayModeBeforeFullScreen() const { return mDisplayModeBeforeFullScreen; }
    // A type with its work kept, without undo or check (set-up, tasks).
    void qvSetDisplayTypeUI32(quint32 type) override
    {
        qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(type, true, false, false);
    }
    // The menus' and the toolbar's (a family's tag: 1 list, 3 labels, 5
    // sheets): the edit in progress ends first; with undo and check.
    void qvSetDisplayType(quint32 type) override;
    // Between a viewer and its editor (the list and the list-style editor).
    void qvToggleEdit();
    // The source pane's edit button: to an editor with both panes shown.
    void stylesEditButtonAction();
    // The source pane's family buttons (1, 3, 5).
    void stylesTypeAction(int tag);
    // Data rows and break rows shown again, the task applied again.
    void qvApplyCurrentTask();
    // Folds or unfolds the design lists of the source pane.
    void toggleStyleList();
    // Writes the places of the dividers into the list, which a save then
    // keeps (QVDocumentSplits.cpp).
    void recordSplitPositions();
    bool stylesListUnfolded() const;
    // The least width of the source pane: kSourcePaneMinimum, or more when
    // a family's pop-up needs it to show its whole title beside "+" and "-"
    // ("Étiquettes", "Stile" in bold).
    int sourcePaneMinimum() const;
    // The family's pop-up of the source pane's head, and its "+" and "-".
    void adjustStylesDisplayTypeButtons(bool redraw);
    // Enables the "+" and "-" for the designs of the page shown.
    void adjustSourceHeadButtons();
    // The label (3) or sheet (5) designs changed: their browser rebuilds,
    // or only marks its rows again when just the changed flag turned.
    void designListsDidChange(quint32 family, bool rebuild) override;
    QVTabView &tabView() const { return *mTabView; }
    QVTabView &stylesTabView() const { return *mStylesTabView; }
    QVSplitView &splitViewSource() const { return *mSplitViewSource; }
    // The lower split of a type: the list's for 0, 1 and above 6, the
    // editor page's for 2, 4 and 6, none for 3 and 5.
    QVSplitView *lowerSplitForType(quint32 type) const;
    QVDecorButton *stylesPopUpButton(quint32 family) const;
    // Fills the menus of the three family buttons with their designs.
    void stylesUpdateMenus();
    // What the window adds to menu validation.
    void fillMenuState(QVMenuState &state) const;
    // A command the shown page performs itself; false when it does not.
    bool performPageCommand(QVMenuCommand command);

    // --- the designs of labels (family 3) and record sheets (5): the
    // controller of each family's design is one code over both kinds
    // (designs/QVDesignController); the family's pages make it with the
    // window and own it (QVDocumentDesigns.cpp). Null before.
    QVDesignController *designController(quint32 family) const override;
    void setDesignController(quint32 family, QVDesignController *controller) override;

    // --- the list-style editor, display type 2 (QVDocumentListEditor.cpp)
    // Whether the specimen shows its contour and watermark (absent: yes).
    static constexpr const char *kListEditorContourKey = "QVTableViewEditor - Contour";
    // The style editor panel's fixed height under the preview.
    static constexpr int kListEditorPaneHeight = 202;
    // The preview follows the document (only while type 2 shows): a copy of
    // the list made again when its data changed, else the new style.
    void listEditorUpdate();
    void listEditorLoad();
    // The strip's buttons: the specimen, or the document's list.
    void listEditorToggleList(bool specimen);
    bool listEditorSpecimen() const { return mListEditorSpecimen; }
    bool listEditorInited() const { return mListEditorInited; }
    // The preview list (null when it could not be made).
    QVList *listEditorList() const;
    std::shared_ptr<QVList> listEditorSharedList() const;
    QVTablePair &listEditorTables() const { return *mListEditorTables; }
    QVTableView &listEditorTableView() const;
    QVTableView &listEditorTableViewLocked() const;
    const QVListTableLayout &listEditorLayout() const { return *mListEditorLayout; }
    QToolButton *listEditorListButton() const { return mListEditorListButton; }
    QToolButton *listEditorSpecimenButton() const { return mListEditorSpecimenButton; }
    // Where the style editor panel goes, and the panel (made the first
    // time the list-style editor shows).
    QWidget *listEditorStyleArea() const { return mListEditorSubView1; }
    // The style editor panel (editors/QVEditor_Style), made by its factory.
    QVEditor *listEditorStyleEditor() const { return mListEditorStyleEditor.get(); }
    // The contour item: the specimen's contour (type 2), else the label or
    // sheet view's.
    void toggleBorder() override;
    // The other preview table follows the vertical position of `source`.
    void listEditorSynchronizeTableScrollViews(QVTableView *source);
    QRectF listEditorTableViewScrollRect() const;
    void listEditorTableViewScrollRectToVisible(const QRectF &rect);
    // Every style change is committed at once: nothing to save.
    void listEditorSave() {}
    // Selections in global column coordinates (the locked table's first).
    QVTableSelections listEditorTableSelections() const;
    void listEditorSetTableSelections(const QVTableSelections &selections, bool display = true);
    void listEditorTableSelectionsMoveDown(int n);
    void listEditorTableSelectionsMoveRight(int n);
    std::optional<QList<qint32>> listEditorTableSelectionsSelectedRowsIndexes() const;
    int listEditorTableSelectionsNumberOfSelectedRows() const;
    QList<qint32> listEditorSelectedColumnIndexes() const;
    void listEditorSetSelectedColumnIndexes(const QList<qint32> &indexes, int shift);
    int listEditorNumberOfSelectedColumns() const;
    bool listEditorIsColumnSelected(int column) const;
    void listEditorTableDeselectAll(bool display);
    void listEditorTableSelectionsScrollToVisible();
    // The font of the kinds of the selected rows (several when they differ).
    std::optional<QFont> listEditorSelectedRowsFont(bool *multiple = nullptr) const;
    // One undoable step per kind of the selected rows.
    void listEditorSetSelectedRowsFont(const QFont &font);
    void listEditorSetColumnTextFont(const QFont &font);
    void listEditorUpdateFontPanel();

    // --- the docked editor (QVDocumentEditor.cpp)
    QVEditor *qvEditor() const { return mEditor.get(); }
    QWidget &editorView() const override { return *mEditorView; }
    // Shows that editor at the tab (when given), in place of another one
    // that agrees to go; false when none can be made or the other refuses.
    bool showTaskEditor(const QString &tab = QString());
    bool showNoteEditor(const QString &tab = QString());
    // The editor recorded in the list, at its stored tab.
    void qvShowEditor();
    // From one editor to the other, at the tab the list stores for it.
    void qvShowNoteNextEditor() override;
    void qvShowTaskNextEditor() override;
    bool releaseCurrentEditor();
    // Commands that change what the editor shows (saving, closing, cell,
    // row and column commits) ask first; `resume` runs the command again
    // once a refusing editor may let go. True without an editor.
    bool shouldReleaseCurrentEditor(std::function<void()> resume = {});
    bool shouldHideCurrentEditor(std::function<void()> resume = {});

    // --- the font panel and reliefs (QVDocumentFonts.cpp)
    // A pane of the docked editor that owns the font panel (held weakly).
    void setFontManagerTarget(QObject *target) override;
    void clearFontManagerTarget(QObject *target) override;
    QObject *fontManagerTarget() const { return mFontManagerTarget; }
    // QVFontPanelTarget
    void changeFont(QVFontManager &manager) override;
    void updateFontPanel() override;
    // The Fonts item: the panel in front, for this document.
    void orderFrontFontPanel() override;
    void reliefsDidChange();

    // The window's presenter of sheets and alerts; tests install a scripted
    // one (not owned; null restores the window's own).
    QVSheetPresenter &sheetPresenter() const override;
    void setSheetPresenter(QVSheetPresenter *presenter) { mScriptedPresenter = presenter; }
    // What ends and cancels the edit in progress (the cell editor, when it
    // comes); by default there is none and both succeed.
    void setEditingHooks(std::function<bool()> end, std::function<void()> cancel);
    // The grid's editing: keys, floating editors, completion (installed as
    // the editing hooks when the window is set up).
    QVDocumentEditing &editing() const { return *mEditing; }

    // --- the file (QVDocumentSaving.cpp); `done` learns whether it happened
    void qvSaveDocument(std::function<void(bool saved)> done = {});
    void qvSaveDocumentAs(std::function<void(bool saved)> done = {});
    // Asks to confirm, then reads the file again; an edit that refuses to
    // end is cancelled first, so that no pending value lands in the list.
    void revertDocumentToSaved(std::function<void(bool reverted)> done = {});
    // The close button and the Close command.
    void performClose();

    // --- columns and rows (QVDocumentColumnCommands.cpp): the commands of
    // the column and row menus, the sheets they open and the header's
    // requests. Columns are list-wide display indexes (locked ones first).
    void insertColumnBefore(quint32 type = 0);
    void insertColumnAfter(quint32 type = 0);
    // Opens the insert-columns sheet.
    void insertColumns(quint32 type = 0);
    // Inserts the columns, then shows the task editor's properties pane
    // with the keyboard in the title field; false when nothing was inserted.
    bool insertColumnsAndNameThem(const QVListDocument::InsertColumnsOptions &options);
    // Deletes the selected columns, asking first when they hold data or
    // formulas read them (the alert's "Supprimer" answers 0).
    void deleteColumn();
    // The type of the selected column changed, every row checked first: a
    // change that would blank values asks before it converts. Over a long
    // list the check and the conversion run on the thread pool behind the
    // progress sheet, whose Cancel leaves the column as it was.
    void changeColumnTypeOfSelectedColumn(quint32 type);
    // What the check of every row found: whether the values go over whole,
    // and from text to numbers the duration formats that read them all.
    // The check alone (behind the sheet over a long list); `done` learns
    // what it found, or null when it was cancelled or the column is gone.
    void checkColumnType(const QString &identifier, quint32 type,
                         std::function<void(const ColumnTypeCheck *check)> done) override;
    // After the check: converts at once when nothing is lost, else asks
    // first ("Convertir" converts). `ended` learns whether the column was
    // converted (not when the question or the sheet was cancelled).
    void confirmColumnType(const QString &identifier, quint32 type, bool lossless,
                           const QVFormatterPtr &formatter = nullptr,
                           std::function<void(bool converted)> ended = {}) override;
    // The conversion (behind the sheet over a long list), as one step.
    void convertColumnType(const QString &identifier, quint32 type, const QVFormatterPtr &formatter = nullptr,
                           std::function<void(bool converted)> ended = {}) override;
    void rebuildIndexOfSelectedColumn() override;
    void hideSelectedColumns();
    // Every hidden column shown again; with Alt held, a new presentation
    // of every column ("Toutes les colonnes").
    void showAllColumns();
    void fixSelectedColumns() override;
    void decreaseColumnWidth();
    void increaseColumnWidth();
    void adjustColumnWidth() override;
    // Opens the width sheet for the selected columns.
    void setColumnWidth();
    void alignColumn(quint32 alignment) override;
    void alignHeader(quint32 alignment) override;
    void setContinuousSpellChecking(bool on);
    void setDataEntryAssist(bool on);
    void useNumberFormat(const QString &format);
    void useDateFormat(const QString &format);
    void useTextFormat(const QString &format);
    void selectAllColumns();
    void moveColumn(quint32 from, quint32 to);
    // A title's edge dragged to `width` (the grid's): the list's width of
    // the column as one step; when nothing is recorded the grid gives the
    // column its former width back.
    void columnDidResize(quint32 location, double oldWidth, double width);
    // Opens the title editor over the column's title.
    void editColumnTitle(quint32 location);
    // The column action panel's search and select: the column alone
    // selected, the task editor shown at the tab and told of the column.
    void showColumnInTaskEditor(QVTableView &table, qint32 column, const QString &tab);
    void dropColorOnColumn(quint32 location, const QColor &color, bool foreground);
    void insertRowAbove();
    void insertRowBelow();
    // Opens the insert-rows sheet.
    void insertRows();
    // Delete: the selected whole rows, else the selected columns.
    void performDelete();
    void deleteRows();
    void clearCells();
    void recopy();
    // Opens the insert-break sheet.
    void insertBreak();
    void qvMoveToBeginningOfDocument();
    void qvMoveToEndOfDocument();
    void qvMoveToPreviousPage();
    void qvMoveToNextPage();
    // The list page's box, where the find bar goes above the tables.
    QVBoxLayout &listPageLayout() const;
    // --- import and export (QVDocumentImport.cpp)
    // The mapping sheet of a delimited text or vCard file over this new,
    // empty document; OK makes the list and saves it beside the file,
    // Cancel closes the document.
    void makeListFromImportedFile(const QString &path, const QString &type) override;
    // The Import command: an open panel, then importFile.
    void qvImport();
    // A text file (through its mapping sheet) or an earlier product's list
    // appended to the list as one undoable step.
    void importFile(const QString &path);
    const QVListDocument::ImportReport &lastImportReport() const { return mLastImportReport; }
    // The Export command: the export sheet, then a save panel, then
    // exportList with the options chosen.
    void qvExport();
    // Writes the displayed list to options.path as the options say. A long
    // export runs on the thread pool behind the progress sheet, whose
    // Cancel leaves the file as it was; `done` learns whether the file was
    // written (a failure is told in an alert).
    void exportList(const QVExportOptions &options, std::function<void(bool written)> done = {});
    // The PNG image of a relief of an HTML site, as tall as the grid's row.
    QByteArray reliefImage(const QVHTMLExport::Relief &relief) const;
    // --- the long jobs over the list (QVDocumentLongJobs.cpp)
    // Lists of at least so many displayed rows are exported, searched and
    // replaced behind the progress sheet.
    static constexpr qint64 kLongJobRows = 50000;
    // Find and replace over the grid (the find bar's options): at once, or
    // for every cell of a long list on the thread pool behind the progress
    // sheet, the cells then written as one step; `done` learns how many
    // cells were replaced, -1 when cancelled (nothing changed).
    void replaceCells(const QVFindOptions &options, bool everyCell,
                      std::function<void(qint32 count)> done = {});
    // Copy, Clear and Cut of the selection: at once, or, from so many selected
    // cells on (kLongJobCells), the cells to empty and each column with
    // them emptied are worked out on the thread pool behind the progress
    // sheet, then installed as one step. `done` learns whether cells were
    // cleared (Cut: the cells put on the clipboard, none when cancelled);
    // a cancelled job changes nothing.
    void clearSelection(std::function<void(bool cleared)> done = {}) override;
    // Copy reads the cells alike (nothing changes; a cancelled copy leaves
    // the clipboard as it was: `done` learns nothing).
    void copyCells(std::function<void(std::optional<QVClipboardContents> contents)> done = {});
    void cutCells(std::function<void(std::optional<QVClipboardContents> contents)> done = {});
    // Pasting is as long as what is pasted: from so many cells on, the
    // cells are worked out on the thread pool behind the progress sheet,
    // then written as one step. `done` learns whether anything was pasted
    // (a refusal is told in an alert; a cancelled paste changes nothing).
    // Values their columns could not read, written empty, are told in an
    // alert after the paste.
    static constexpr qint64 kLongJobCells = 100000;
    void pasteCells(const QVClipboardContents &contents, std::function<void(bool pasted)> done = {});
    // Tells, when there are any, how many pasted values their columns could
    // not read and in which columns.
    void reportPaste(const QVListDocument::PasteReport &report);
    // A long job that must run on the window's thread (printing), in steps
    // behind the progress sheet: `step` does one step and answers false when
    // none is left; the sheet shows `counts` (string-table format of the
    // steps done and to do) and `finished` learns whether it was cancelled.
    void runJobInSteps(const QString &message, const QString &counts, qint64 total,
                       std::function<bool(QVProgress &)> step,
                       std::function<void(bool cancelled)> finished) override;
    // Rebuilds the displayed rows (the quick search's): over a long list
    // the rows are worked out on the thread pool behind the progress sheet,
    // then installed, unless `current` says by then that a later rebuild
    // took over. `done` learns whether it was cancelled (the rows then stay
    // as they were).
    void updateRows(const QString &message, std::function<bool()> current,
                    std::function<void(bool cancelled)> done);
    // The progress of the long jobs to come (tests give one that records
    // or holds the job); null: a plain one each time.
    void setLongJobProgress(std::function<std::shared_ptr<QVProgress>()> make)
    {
        mLongJobProgress = std::move(make);
    }
    // The progress sheet of the long job running (an import, an export), if
    // any (tests and benchmarks wait on it).
    QVProgressSheet *progressSheet() const { return mProgressSheet; }
    // Whether a long job runs behind its sheet. The window closes, and the
    // program quits, only once it has ended: a close asked meanwhile
    // cancels it and goes on when it has ended.
    bool isRunningLongJob() const;

    // --- the keyboard focus (QVDocumentFocus.cpp)
    // The areas of the window in the order they read (toolbar, source pane,
    // find bar, list or work area, docked editor or lower pane), those shown.
    QList<QWidget *> focusAreas() const;
    // The controls of an area that Tab reaches, in the window's order.
    QList<QWidget *> focusChainOfArea(QWidget *area) const;
    // Tab and Shift+Tab: the next control, area after area.
    bool focusNextInWindow(bool next);
    // Ctrl+Tab and F6 (Shift: back): the next area, at the control last
    // used there.
    bool focusNextArea(bool next);
    // The window becomes the active one and its grid takes the keyboard,
    // its first cell selected when nothing is: arrows and typing act on the
    // list at once (after a list replaced the window's, by a template).
    void giveGridTheKeyboard();

    // --- printing (QVDocumentPrint.cpp)
    // By display type: the label viewer (3) through the printer the labels
    // register for it, the sheet viewer (5) and the list (0 to 2, and above
    // 6) laid out over the current sheet; nothing in the editors (2 is the
    // list-style editor's preview, which prints the list too; 4 and 6
    // print nothing). `done` learns whether pages were printed.
    void printDocument(std::function<void(bool printed)> done = {}) override;
    void registerPrinter(quint32 type, Printer printer) override;
    // What printing and the page layout use: the current label's print
    // information in type 3, the current sheet's otherwise.
    QVPrintInfo printInfo() const;
    // Stored without undo: on the current label in type 3, nowhere in type
    // 4, on the current sheet otherwise.
    void setPrintInfo(const QVPrintInfo &info);
    // The page layout's change: in types 0 to 2 and from 6 on, an undoable
    // change of the current sheet's print information that marks it
    // modified; nothing in types 3 to 5.
    void changePrintInfo(const QVPrintInfo &info);
    // The undoable change itself, restoring the modified flag on undo.
    void changeSheetPrintInfoInDirty(const QVPrintInfo &info, bool dirty);
    // The page layout on a copy of printInfo, as a sheet of the window;
    // an accepted layout is stored by the type's rule. Nothing in type 4.
    void runPageLayout(std::function<void(bool accepted)> done = {}) override;
    // Tells the sheet displays that the current sheet's page changed.
    void setSheetPageDidChange(std::function<void()> handler) override
    {
        mSheetPageDidChange = std::move(handler);
    }

signals:
    // The title or the modified mark changed.
    void titleDidChange();
    // An import has ended (its list shown, its report told).
    void importDidEnd(bool done);
    // A new list built from a file is in the window, before it is saved.
    void importedListShown();
    void documentDidClose();

private:
    friend class QVDocumentWindow;
    void setUpWindow();
    void buildPanes();
    QWidget *buildSourcePane();
    void installDisplayPages();
    QVDocumentPage buildListEditorPage();
    void installListEditorSource();
    void listEditorDocumentDidChange(const QVDocumentChange &change);
    void listEditorCreateList();
    void listEditorInit();
    void listEditorBuildTableViewColumns();
    void listEditorReloadRows();
    void listEditorSelectionDidChange();
    QFont listEditorFontOfKind(int kind) const;
    void applyStoredDisplay();
    void applyStoredQuickSearch();
    // What the document's Display announcement asks: the type's page and
    // the mode's panes.
    void layoutDisplay();
    void layoutDisplayMode();
    // A double click on the source pane's divider folded or opened the
    // pane: the display mode follows it.
    void sourcePaneDividerDidToggle();
    void leaveDisplayType(quint32 type, bool save);
    void enterDisplayType(quint32 type);
    // The view that takes the keys when the display type is entered: the
    // main table for the list, the viewer or editor for the others.
    QWidget *keyViewOfDisplayType(quint32 type);
    // The label or sheet viewer or editor on show loads its design again
    // (after Save As).
    void reloadShownDesign();
    quint32 shownTypeOf(quint32 type) const;
    void confirmLeavingDesign(quint32 family, quint32 type, bool save, bool registerUndo);
    bool showEditor(quint32 identification, const QString &tab);
    // Records the docked editor and its tab in the list.
    void rememberEditor();
    void selectionDidChange() override;
    void connectDataSource();
    void windowDidBecomeMain();
    void installTables();
    void installSourceLists();
    void buildMenus();
    void updateRecentMenu();
    void connectDocument();
    // Open documents follow the preferences panes' changes.
    void observePreferences();
    void documentDidChange(const QVDocumentChange &change);
    void reloadColumns();
    // The same where the list stays the one shown: the grid keeps its
    // scroll position and the selected column stays in view.
    void reloadColumnsInPlace();
    void reloadRows();
    void repaintCells(const QVDocumentChange &change);
    void updateLineCount();
    void synchronizeWindowTitle();
    void askToSave(std::function<void(bool closed)> done);
    // The file was written by another program since this document read or
    // saved it: keep mine (save over it), take the other (read it into the
    // window, dropping what was done here), or cancel. A link put in the
    // file's place is told as such; keeping mine then puts the file back
    // in place of the link, never where the link leads.
    void askAboutChangedFile(std::function<void(bool saved)> done);
    void closeNow();
    // `replacing`: what the save may replace at the path (see
    // QVDocumentFiles::Replacing); another save landing there meanwhile
    // brings the changed file's question.
    void saveToPath(const QString &path, std::function<void(bool saved)> done,
                    QVDocumentFiles::Replacing replacing = {});
    // Writes the document's file: at once for a short list, else on the
    // thread pool behind the progress sheet, whose Cancel leaves the file
    // as it was. Once the file is whole it is the document's and the state
    // written the saved one; `written` then learns the error (none when
    // saved), whether the sheet's Cancel was used and whether the file
    // was left because it had changed meanwhile.
    void writeDocumentFile(
        const QString &path, const QVDocumentFiles::Replacing &replacing,
        std::function<void(const QVError &error, bool cancelled, bool changedMeanwhile)> written);
    void restoreWindowFrame();
    void storeWindowFrame();
    // The places of the dividers the list keeps, within the window.
    void restoreSplitPositions();
    // The docked editor's divider was dragged: the height it was given is
    // the one it keeps.
    void editorPaneWasMoved();
    // The docked editor's pane changed its height (a resize of the window,
    // a restore): it gets back the height it keeps as far as it can.
    void editorPaneDidResize();
    // Whether the docked editor's pane is shown and can be resized.
    bool editorPaneResizable() const;
    // The lower pane of a design editor that the person resizes (the sheet
    // editor's inspector) keeps the height its divider was dragged to, and
    // gets it back once the page has settled after a change of the window,
    // its first layout when a document opens in that editor included.
    void designPaneWasMoved(QVSplitView *split);
    void designPaneDidResize(QVSplitView *split);
    // The height the docked editor's pane is given back within an editor's
    // limits; 0 for none.
    int editorPaneHeight(int minimum, int maximum) const;
    void connectHeaders();
    void headerTitleEditTerminated(QVTableView &table, qint32 column, const QString &title,
                                   quint16 character);
    void importFailed(const QVError &error, bool closes);
    // The file is read (behind the progress sheet when large), then its
    // mapping sheet shows.
    void beginTextImport(const QString &path, const QString &type, bool intoList);
    void showTextMappingSheet(std::unique_ptr<QVFileParser> parser, const QString &path, bool intoList,
                              const QVTextImportOptions *guessed = nullptr);
    void beginVCardImport(const QString &path, const QString &type);
    void showVCardMappingSheet(std::shared_ptr<QVFileParserVCF> parser, const QString &path);
    void buildListFromVCardFile(const QString &path, std::shared_ptr<QVFileParserVCF> parser,
                                const QVVCardMappingOptions &options, std::shared_ptr<QVList> templateList);
    void runImportJob(const QString &path, std::function<void(QVProgress &)> job,
                      std::function<void(bool cancelled)> finished);
    // Runs the job at once on this thread, or, when it is long, on the
    // thread pool behind the progress sheet showing `message`; `finished`
    // runs on this thread once it has ended.
    void runLongJob(const QString &message, bool longJob, std::function<void(QVProgress &)> job,
                    std::function<void(bool cancelled)> finished);
    // A close asked while a long job runs: the job is cancelled, and the
    // close goes on (with its question) once the job has ended.
    void closeAfterLongJob(std::function<void(bool closed)> done);
    void longJobDidEnd();
    // The window goes: every job of the pool is cancelled and has ended
    // when this returns, so that none reads the list once it is gone.
    void abandonLongJobs();
    // Undoes or redoes the last step: over a long list the step itself is
    // made at once, what it then works out over the whole list (its rows
    // sorted again, totals and break values) on the thread pool behind the
    // progress sheet.
    void runUndoStep(bool redo);
    // A command of the document that sorts and searches the rows again (its
    // rows command runner): over a long list its step is made at once and
    // what it changes over every row worked out behind the progress sheet.
    void runRowsCommand(const std::function<void()> &command);
    // Works out behind the progress sheet, then installs, what the document
    // holds of the step just made; nothing when it holds nothing.
    void runHeldRefresh();
    // Whether a job over every displayed row is long enough for the sheet.
    bool isLongJobOverList() const;
    // Whether a job reading every stored row (a type change, a rebuilding
    // of the rows) is long, whatever the rows shown.
    bool isLongJobOverStoredRows() const;
    // Whether a job over the selected cells is (each selected data cell once).
    bool isLongJobOverSelection() const;
    // `templateList`: the template's list, the new document's own, that the
    // mapping's template mode fills.
    void buildListFromTextFile(const QString &path, std::shared_ptr<QVFileParser> parser,
                               const QVTextImportOptions &options,
                               std::shared_ptr<QVList> templateList = nullptr);
    void finishNewList(std::shared_ptr<QVList> list, const QVError &error, bool cancelled,
                       const QString &path);
    void saveBesideImportedFile(const QString &path);
    // The empty document file made beside an imported file for its list;
    // removed, and the document untitled, when the import does not end in it.
    void releaseImportFile();
    void importTextFile(const QString &path, std::shared_ptr<QVFileParser> parser,
                        const QVTextImportOptions &options);
    void importEarlierList(const QString &path);
    void reportImport(const QVListDocument::ImportReport &report, const QStringList &unmapped = {});

    QPointer<QVDocumentController> mController;
    std::unique_ptr<QVListDocument> mDocument;
    QString mUntitledName;
    // The empty file that waits for the list of an import (see releaseImportFile).
    QString mImportFile;
    // Made from a file whose list is not shown yet: closed meanwhile, the
    // opening came to nothing.
    bool mListFromFilePending = false;
    bool mTemplateEdited = false;
    quint32 mDisplayType = kDisplayTypeList;
    quint32 mDisplayMode = 0;
    bool mDocumentSaving = false;
    bool mClosing = false;

    std::unique_ptr<QMainWindow> mWindow;
    QVSplitView *mSplitViewVertical = nullptr;
    // The divider's double click is under way; then, whether it folded the
    // source pane, whose divider stays to open it again.
    bool mSourceDividerClicked = false;
    bool mSourceFoldedByDivider = false;
    QVSplitView *mSplitViewHorizontal = nullptr;
    // The height given to a docked editor that can be resized, kept while
    // it is hidden; 0 for none yet.
    int mEditorPaneHeight = 0;
    // The height of the editor's split when the editor was last given its
    // height back: a split no larger gives no more.
    int mEditorPaneGivenAt = -1;
    // The height of the resizable design editor's pane shown, read when the
    // editor is laid out (a layout made before the window has its size must
    // not change it), and the height of its split when it was last given.
    int mDesignPaneHeight = 0;
    int mDesignPaneGivenAt = -1;
    QWidget *mSourcePane = nullptr;
    QWidget *mEditorView = nullptr;
    QVTabView *mTabView = nullptr;
    QWidget *mListPage = nullptr;
    QVSplitView *mSplitViewSource = nullptr;
    QWidget *mTasksView = nullptr;
    QWidget *mStylesView = nullptr;
    QVDecorButton *mStylesStylePopUpMenu = nullptr;
    QVDecorButton *mStylesSheetPopUpMenu = nullptr;
    QVDecorButton *mStylesLabelPopUpMenu = nullptr;
    QToolButton *mStylesSaveButton = nullptr;
    QToolButton *mStylesDeleteButton = nullptr;
    QVTabView *mStylesTabView = nullptr;
    double mSplitViewSourceSBC = 0;
    std::map<quint32, QVDocumentPage> mPages;
    std::map<quint32, QVDesignFamily> mFamilies;
    std::map<quint32, QPointer<QObject>> mDesignControllers;
    quint32 mDisplayModeBeforeFullScreen = 0;
    // Whether the type left next keeps its work (a change that asked not to
    // save says so just before it is made).
    bool mSaveOnLeave = true;
    bool mDisplayLaidOut = false;
    std::unique_ptr<QVEditor> mEditor;
    QPointer<QObject> mFontManagerTarget;
    bool mReleasing = false;
    // Set once the window is built: the document's changes reach it.
    bool mHearsDocument = false;
    QVTablePair *mTables = nullptr;
    std::unique_ptr<QVListTableLayout> mLayout;
    std::unique_ptr<QVDocumentDataSource> mDataSource;
    std::unique_ptr<QVUndoActions> mUndoActions;
    QVDocumentCommands *mCommands = nullptr;       // a child of the document
    QVDocumentSourceLists *mSourceLists = nullptr; // a child of the document
    std::unique_ptr<QVSheetPresenter> mPresenter;
    QVSheetPresenter *mScriptedPresenter = nullptr;
    QMenu *mRecentMenu = nullptr;
    std::function<bool()> mEndEditing;
    std::function<void()> mCancelEditing;
    // Set while a command of the column action panel, or the title it
    // opened, ends the edits: the panel stays.
    bool mKeepActionPanels = false;
    // Set while a column sized by its title's edge is recorded: a title
    // being typed stays open, its editor following its title.
    bool mKeepTitleEditors = false;
    std::unique_ptr<QVDocumentEditing> mEditing;
    QVDocumentEventRouting *mEventRouting = nullptr; // a child of the document
    bool mReadOnly = false;
    // What the insert-columns sheet proposes next: the last count and place.
    quint32 mInsertColumnsNumber = 0;
    quint32 mInsertColumnsPosition = 0;
    QVListDocument::ImportReport mLastImportReport;
    QPointer<QVProgressSheet> mProgressSheet;
    std::function<std::shared_ptr<QVProgress>()> mLongJobProgress;
    std::vector<std::shared_ptr<QVLongJobTie>> mLongJobTies; // of the jobs of the pool
    std::vector<std::function<void(bool closed)>> mClosesAfterLongJob;

    // The list-style editor (display type 2).
    QWidget *mListEditorStrip = nullptr;
    QToolButton *mListEditorListButton = nullptr;
    QToolButton *mListEditorSpecimenButton = nullptr;
    QVTablePair *mListEditorTables = nullptr;
    QWidget *mListEditorSubView1 = nullptr;
    std::unique_ptr<QVListPreview> mListEditorPreview;
    std::shared_ptr<QVList> mListEditorEmptyList;
    std::unique_ptr<QVListTableLayout> mListEditorLayout;
    std::unique_ptr<QVListEditorDataSource> mListEditorSource;
    std::unique_ptr<QVEditor> mListEditorStyleEditor;
    bool mListEditorSpecimen = true;
    bool mListEditorInited = false;
    bool mListEditorCopyStale = true;
    std::map<quint32, Printer> mPrinters;
    std::function<void()> mSheetPageDidChange;
    void installPrintCommands();
    void installFocusKeys();
    QHash<QWidget *, QPointer<QWidget>> mAreaFocus;
};
