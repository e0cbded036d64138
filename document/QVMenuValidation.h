#pragma once
// Menu validation as a function of the document's state: for one menu item
// (its command and tag), whether it is enabled, its check mark and, for the
// toggles, its title (the string-table key of the action it will perform).
// The window builds its menus and toolbar from these identifiers and asks
// here when a menu is about to show and before a shortcut runs.
#include <QString>

#include <optional>
#include <vector>

// The commands of the menus, by what they do.
enum class QVMenuCommand
{
    // document and file
    SaveDocument,
    SaveDocumentAs,
    RevertDocumentToSaved,
    SaveDocumentAsModel,
    Import,
    Export,
    RunPageLayout,
    PrintDocument,
    // edit
    Cut,
    Copy,
    Paste,
    Clear,
    Delete,
    DeleteRow,
    DeleteColumn,
    InsertColumnBefore,
    InsertColumnAfter,
    InsertColumns,
    InsertRowAbove,
    InsertRowBelow,
    InsertRows,
    InsertBreak,
    InsertBreakSame,
    Recopy,
    SelectAll,
    DeselectAll,
    FindPanelAction, // tag: 1 show or hide the bar, 2 next, 3 previous, 7 use the selection
    Replace,
    // view toggles
    ToggleRuler,
    ToggleGrid,
    ToggleBorder,
    ShowHideSource,
    ShowHideEditor,
    ShowHideDatas,
    ShowHideBreaks,
    ShowHideStyles,
    // display state (tag: the type or mode of the item)
    SetDisplayType,
    SetDisplayMode,
    ToggleFullScreen,
    ToggleEdit,
    // columns
    SelectAllColumns,
    AlignHeader, // tag: the alignment
    AlignColumn,
    FixColumn,
    ShowColumn, // the item's column: QVMenuState::representedColumnVisible
    HideColumn,
    SetDataEntryAssist,
    SetContinuousSpellChecking,
    SetWidth,
    AdjustColumnWidth,
    IncreaseColumnWidth,
    DecreaseColumnWidth,
    ApplyCurrentTask,
    UseColumnTotal,     // tag: the total type
    ChangeColumnType,   // tag: the type (0 text, 16 number, 32 date)
    EditColumnTitle,    // the selected column's title editor
    ShowAllColumns,     // every hidden column shown again
    RebuildColumnIndex, // the selected column's sorted index made again
    AllRows,            // the quick search and the search given up: every row shown
                        // others
    SubMenu,            // tag: the submenu (6600 ... 7185)
    QuickSearchMenu,    // tag: kQuickSearchCells or kQuickSearchLines
    DeleteCurrentTask,
    MoveToPreviousPage,
    MoveToBeginningOfDocument,
    MoveToNextPage,
    MoveToEndOfDocument,
    // the Format submenu, the task and design submenus
    UseFormat,    // a number, date or text format of the selected columns
    DefineFormat, // the number, date and duration format sheets
    UseEmptyTask, // every row of the list
    AllRowsTask,  // the toolbar's: the all-rows task instead of another, changed or quick-searched one
    UseTask,      // a saved task
    UseStyle,     // a style, a label design, a sheet design
    UseLabel,
    UseSheet,
    ComponentCommand, // new, save or delete a task or a design
    GraphicCommand,   // a label or sheet editor's command (tag: a bit of QVMenuState::graphicCommands)
    Other,            // decided by the tag rules
};

struct QVMenuItemState
{
    bool enabled = false;
    std::optional<bool> checked; // nothing: the item has no check mark to set
    QString titleKey;            // empty: the item keeps its title
    bool operator==(const QVMenuItemState &) const = default;
};

// Everything validation reads. The document fills what it knows
// (QVListDocument::menuState); the window adds its own part (display type
// and mode, panes, editors, the find bar).
struct QVMenuState
{
    // The window's part.
    quint32 displayType = 0;             // 0, 1 and above 6 show the list; 2 to 6 are work types
    quint32 displayMode = 0x100;         // 0x100, 0x101, 0x110, 0x111
    quint32 availableDisplayTypes = 0x1; // bit n: the window can show display type n (the current one always)
    bool panesAvailable = false;         // the source pane and the docked editor have something to show
    bool sourcePaneShown = false;        // mode bit 0x10
    bool sourcePaneCollapsed = false;
    bool stylesUnfolded = false;
    bool editorPaneShown = false; // mode bit 0x1
    bool editorsAvailable = true; // a docked editor can be shown
    bool preferencesAvailable = false; // the program has a preferences window to open
    bool rulersVisible = false;   // of the label or sheet view of types 3 to 6
    bool gridShown = false;       // of the label or sheet editor (4, 6)
    bool borderDrawn = false;
    bool listEditorSpecimen = false;
    bool listEditorHasSelection = false;
    qint32 viewerPage = 0; // label and sheet viewers (3, 5): current page, from 1
    qint32 viewerPageCount = 0;
    bool graphicCanCut = false; // the label editor view (4)
    bool graphicCanDelete = false;
    bool graphicCanCopy = false;   // a graphic is selected
    bool graphicCanPaste = false;  // the clipboard holds graphics or a picture
    bool graphicHasGraphics = false;
    quint64 graphicCommands = 0; // bit n: the editor's graphic command of tag n can run
    // bit n: the graphic command of tag n runs on the text view that has the
    // focus, whatever the window shows (the formula's placeholders)
    quint64 focusedTextCommands = 0;
    bool firstRowVisible = true;
    bool lastRowVisible = true;
    // A floating editor has the window's keyboard: the Edit menu's Cut,
    // Copy, Paste, Clear and Select All act on the text of a cell's or a
    // title's editor, and are off for a check box or a score.
    bool textEditorFocused = false;
    bool controlEditorFocused = false;
    bool textEditorHasSelection = false; // a title or cell editor with selected text
    bool textEditorCanPaste = false;     // the clipboard holds text for it
    bool representedColumnVisible = true;
    bool quickSearchCells = true;
    bool canDeleteCurrentTask = false;
    bool canDeleteCurrentStyle = false;
    bool canDeleteCurrentLabel = false; // the label and sheet designs' commands (the window's part)
    bool canDeleteCurrentSheet = false;
    bool clipboardCanPaste = false; // QVListDocument::canPaste on the clipboard's contents
    QString findText;
    bool canReplace = false;

    // The document's part.
    bool isTemplate = false; // a template being edited
    bool readOnly = false;   // nothing may change the list
    bool hasUnsavedChanges = false;
    quint32 numberOfColumns = 0;        // in the list
    quint32 numberOfVisibleColumns = 0; // document columns
    quint32 numberOfRows = 0;           // rows of the main table (displayed rows, total row included)
    bool datasHidden = false;
    bool breaksHidden = false;
    bool hasSelection = false;
    bool hasCellSelection = false;
    bool singleCellSelected = false;
    quint32 numberOfSelectedColumns = 0;
    bool selectedWholeRows = false;
    bool selectedDataCells = false; // some selected cell is a data cell outside formula columns
    // The row and break insertion questions: where the selection gives a
    // place for the new rows, and the last break inserted can be repeated.
    bool canInsertRowAbove = false;
    bool canInsertRowBelow = false;
    bool canInsertBreak = false;
    bool canInsertBreakSame = false;
    bool canRecopy = false;    // a data row above the selected cell holds a value to copy
    bool rowsFiltered = false; // a search or the quick search hides rows
    // The unchanged all-rows task is the current one; the quick search filters.
    bool allRowsTaskShown = false;
    bool quickSearchFilters = false;
    // Shared values of the selected columns; nothing when they differ.
    std::optional<quint32> headerAlignment;
    std::optional<quint32> alignment;
    std::optional<quint32> lockState;
    std::optional<quint32> columnType;
    std::optional<quint32> dataEntryAssist;
    std::optional<quint32> continuousSpellChecking;
    // The total menu's answers, by total type (QVListDocument::validateColumnTotal).
    std::vector<std::pair<quint32, QVMenuItemState>> totalItems;
};

namespace QVMenuValidation {

constexpr quint32 kQuickSearchCells = 0x63656c6c; // 'cell'
constexpr quint32 kQuickSearchLines = 0x6c696e65; // 'line'
constexpr int kBreaksParentTag = 7000;
constexpr int kRowsParentTag = 7200;

// The state of the item of that command and tag; `parentTag` is the tag of
// the item its menu hangs from (0 for none).
QVMenuItemState validate(const QVMenuState &state, QVMenuCommand command, int tag = 0, int parentTag = 0);

} // namespace QVMenuValidation
