// Menu validation: the first rule that matches the command decides; a
// command that no rule names is decided by its tag.
#include "document/QVMenuValidation.h"

#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"

#include <algorithm>
#include <iterator>

namespace {

using C = QVMenuCommand;
using namespace QVDisplayType;

QVMenuItemState answer(bool enabled)
{
    return {enabled, std::nullopt, QString()};
}

QVMenuItemState toggle(bool enabled, bool on, const char *ifOn, const char *ifOff)
{
    return {enabled, std::nullopt, QString::fromUtf8(on ? ifOn : ifOff)};
}

QVMenuItemState checkedIf(bool enabled, bool on)
{
    return {enabled, on, QString()};
}

// A check mark on the item whose tag is the value shared by the selection.
QVMenuItemState sharedValueItem(bool enabled, const std::optional<quint32> &shared, int tag)
{
    return {enabled, shared && *shared == quint32(tag), QString()};
}

bool hasTable(const QVMenuState &s)
{
    return s.numberOfVisibleColumns > 0 && s.numberOfRows > 0;
}

// The commands on the list table that its selection decides (editAnswer);
// each changes the list.
constexpr C kTableEdits[] = {C::Paste,
                             C::Clear,
                             C::DeleteRow,
                             C::DeleteColumn,
                             C::InsertColumnBefore,
                             C::InsertColumnAfter,
                             C::InsertColumns,
                             C::InsertRowAbove,
                             C::InsertRowBelow,
                             C::InsertRows,
                             C::InsertBreak,
                             C::InsertBreakSame,
                             C::Recopy};

bool isTableEdit(C command)
{
    return std::find(std::begin(kTableEdits), std::end(kTableEdits), command) != std::end(kTableEdits);
}

// The commands that change the list: none on a read-only document.
bool changesList(C command)
{
    return isTableEdit(command) || command == C::Cut || command == C::Delete || command == C::Replace ||
           command == C::Import || command == C::UseColumnTotal || command == C::UseFormat ||
           command == C::ChangeColumnType || command == C::EditColumnTitle;
}

// The questions of the insertion and deletion commands, read from the
// selection: rows need a list with columns, deletions something selected.
bool editAnswer(const QVMenuState &s, C command)
{
    switch (command) {
    case C::Copy:
        return s.hasSelection;
    case C::Paste:
        return !s.datasHidden && s.clipboardCanPaste && s.numberOfVisibleColumns > 0;
    case C::Clear:
        return s.selectedDataCells;
    case C::Delete:
        // Whole rows, else selected columns.
        return s.selectedWholeRows || s.numberOfSelectedColumns > 0;
    case C::DeleteRow:
        return s.selectedWholeRows;
    case C::DeleteColumn:
        return s.numberOfSelectedColumns > 0;
    case C::InsertColumnBefore:
    case C::InsertColumnAfter:
    case C::InsertColumns:
        // Without a selected column the new one goes after the last or
        // before the first.
        return true;
    case C::InsertRowAbove:
        return s.canInsertRowAbove;
    case C::InsertRowBelow:
        return s.canInsertRowBelow;
    case C::InsertRows:
        return s.canInsertRowAbove || s.canInsertRowBelow;
    case C::InsertBreak:
        return s.canInsertBreak;
    case C::InsertBreakSame:
        return s.canInsertBreakSame;
    case C::Recopy:
        return !s.datasHidden && s.canRecopy;
    default:
        return false;
    }
}

QVMenuItemState findAnswer(const QVMenuState &s, int tag)
{
    if (!hasTable(s))
        return answer(false);
    switch (tag) {
    case 2:
    case 3:
        return answer(!s.findText.isEmpty());
    case 7:
        return answer(s.textEditorHasSelection || s.singleCellSelected);
    case 1:
        return answer(true);
    default:
        // Other find actions do nothing: an enabled item must act.
        return answer(false);
    }
}

QVMenuItemState subMenuAnswer(const QVMenuState &s, int tag)
{
    switch (tag) {
    case QVComponentMenus::TaskMenuTag:
    case QVComponentMenus::ShortTaskMenuTag:
    case QVComponentMenus::StyleMenuTag:
    case QVComponentMenus::LabelMenuTag:
    case QVComponentMenus::SheetMenuTag:
        return answer(true);
    case 7135:
        // Formats are offered for columns of one type.
        return answer(!isWorkType(s.displayType) && s.numberOfSelectedColumns > 0 &&
                      s.columnType.has_value());
    case 7101:
    case 7102:
    case 7185:
        return answer(!isWorkType(s.displayType) && s.numberOfSelectedColumns > 0);
    case 7105:
        return answer(!isWorkType(s.displayType));
    case 7110:
        return answer(!isWorkType(s.displayType) && s.numberOfSelectedColumns > 0);
    default:
        return answer(true);
    }
}

QVMenuItemState pageAnswer(const QVMenuState &s, bool towardsEnd)
{
    const quint32 type = s.displayType;
    if (type == LabelViewer || type == SheetViewer)
        return answer(towardsEnd ? s.viewerPage < s.viewerPageCount : s.viewerPage > 1);
    if (isDesignEditor(type))
        return answer(false);
    return answer(hasTable(s) && !(towardsEnd ? s.lastRowVisible : s.firstRowVisible));
}

// Whether the window shows the label (viewer 3) or sheet (viewer 5)
// designs: their viewer or editor is one of its display types.
bool showsDesigns(const QVMenuState &s, quint32 viewer)
{
    return (s.availableDisplayTypes & ((1u << viewer) | (1u << (viewer + 1)))) != 0;
}

// "Nouveau", "Memoriser" and "Supprimer" of the task, style, label and
// sheet submenus (tag: the item's kind, QVComponentMenuItem::Kind): a
// delete needs a task or design that can be deleted.
QVMenuItemState componentCommandAnswer(const QVMenuState &s, int tag, int parentTag)
{
    using Kind = QVComponentMenuItem::Kind;
    const bool styles = parentTag == QVComponentMenus::StyleMenuTag;
    const bool labels = parentTag == QVComponentMenus::LabelMenuTag;
    const bool sheets = parentTag == QVComponentMenus::SheetMenuTag;
    const bool tasks = parentTag == QVComponentMenus::TaskMenuTag ||
                       parentTag == QVComponentMenus::ShortTaskMenuTag || parentTag == 0;
    if (s.readOnly || (!styles && !tasks && !labels && !sheets))
        return answer(false);
    // A window without its label or sheet pages has no such designs to act on.
    if ((labels && !showsDesigns(s, LabelViewer)) || (sheets && !showsDesigns(s, SheetViewer)))
        return answer(false);
    if (tag == int(Kind::Delete))
        return answer(styles   ? s.canDeleteCurrentStyle
                      : labels ? s.canDeleteCurrentLabel
                      : sheets ? s.canDeleteCurrentSheet
                               : s.canDeleteCurrentTask);
    return answer(tag == int(Kind::Save) || (!tasks && tag == int(Kind::New)));
}

QVMenuItemState tagAnswer(const QVMenuState &s, int tag, int parentTag)
{
    if (tag == 7175)
        return answer(s.numberOfSelectedColumns > 0);
    if (tag == 7215)
        return answer(s.selectedWholeRows);
    if (parentTag == QVMenuValidation::kBreaksParentTag || parentTag == QVMenuValidation::kRowsParentTag)
        return answer(s.numberOfVisibleColumns > 0);
    return answer(true);
}

// The Edit menu's commands on the text of a floating editor.
bool isEditorTextCommand(C command)
{
    return command == C::Cut || command == C::Copy || command == C::Paste || command == C::Clear ||
           command == C::SelectAll;
}

QVMenuItemState validateCommand(const QVMenuState &s, C command, int tag, int parentTag)
{
    const quint32 type = s.displayType;
    const bool work = isWorkType(type);
    if ((s.textEditorFocused || s.controlEditorFocused) && isEditorTextCommand(command)) {
        if (!s.textEditorFocused)
            return answer(false);
        if (command == C::Paste)
            return answer(s.textEditorCanPaste);
        return answer(command == C::SelectAll || s.textEditorHasSelection);
    }
    // The design editors copy and paste graphics.
    if (isDesignEditor(type)) {
        if (command == C::Copy)
            return answer(s.graphicCanCopy);
        if (command == C::Paste)
            return answer(s.graphicCanPaste);
        if (command == C::SelectAll)
            return answer(s.graphicHasGraphics);
        if (command == C::DeselectAll)
            return answer(s.graphicCanCopy);
        // "Effacer" deletes the selected graphics, as the Delete key does.
        if (command == C::Clear)
            return answer(s.graphicCanDelete);
    }
    if (command == C::Copy || isTableEdit(command))
        return answer(!work && editAnswer(s, command));
    switch (command) {
    case C::SaveDocument:
        return answer(!s.isTemplate);
    case C::SaveDocumentAs:
        return answer(true);
    case C::RevertDocumentToSaved:
        return answer(!s.isTemplate && s.hasUnsavedChanges);
    case C::SaveDocumentAsModel:
    case C::Import:
        return answer(s.numberOfColumns > 0);
    case C::Export:
        return answer(hasTable(s));
    case C::RunPageLayout:
        // Wherever a page is printed (the list, the viewers) and where a
        // sheet's page is designed; the label editor's page is its format.
        return answer(type != StyleEditor && type != LabelEditor);
    case C::PrintDocument:
        if (type == StyleEditor || isDesignEditor(type))
            return answer(false);
        if (type == LabelViewer || type == SheetViewer)
            return answer(s.viewerPageCount > 0);
        return answer(hasTable(s));
    case C::Cut:
        if (isWorkType(type) && type != LabelEditor)
            return answer(false);
        if (type == LabelEditor)
            return answer(s.graphicCanCut);
        // Cutting empties the selected cells: something must be there to empty.
        return answer(s.hasSelection && s.selectedDataCells && !s.datasHidden);
    case C::Delete:
        if (isDesignEditor(type))
            return answer(s.graphicCanDelete);
        if (isWorkType(type))
            return answer(false);
        return answer(editAnswer(s, command));
    case C::SelectAll:
        return answer(!work && hasTable(s));
    case C::DeselectAll:
        if (type == StyleEditor)
            return answer(s.listEditorHasSelection);
        return answer(!work && s.hasSelection);
    case C::FindPanelAction:
        return work ? answer(false) : findAnswer(s, tag);
    case C::Replace:
        return answer(!work && hasTable(s) && s.canReplace && (!s.findText.isEmpty()));
    case C::ToggleRuler:
        if (isPageType(type))
            return toggle(true, s.rulersVisible, "Masquer les regles", "Afficher les regles");
        return toggle(false, false, "", "Afficher les regles");
    case C::ToggleGrid:
        if (isDesignEditor(type))
            return toggle(true, s.gridShown, "Masquer la grille", "Afficher la grille");
        return toggle(false, false, "", "Afficher la grille");
    case C::ToggleBorder:
        if (isPageType(type))
            return toggle(true, s.borderDrawn, "Masquer le contour", "Afficher le contour");
        if (type == StyleEditor && s.listEditorSpecimen)
            return toggle(true, s.borderDrawn, "Masquer le contour", "Afficher le contour");
        return toggle(false, false, "", "Afficher le contour");
    case C::ShowHideSource:
        return toggle(true, s.sourcePaneShown, "Masquer les raccourcis", "Afficher les raccourcis");
    case C::ShowHideEditor:
        if (type == LabelViewer || type == SheetViewer)
            return toggle(false, false, "", "Afficher l'atelier");
        // Without an editor to dock, showing the workshop would show nothing.
        return toggle(s.editorsAvailable || s.editorPaneShown, s.editorPaneShown, "Masquer l'atelier",
                      "Afficher l'atelier");
    case C::ShowHideDatas:
        if (work)
            return answer(false);
        return toggle(s.numberOfVisibleColumns > 0, !s.datasHidden, "Masquer les donnees",
                      "Afficher les donnees");
    case C::ShowHideBreaks:
        if (work)
            return answer(false);
        return toggle(s.numberOfVisibleColumns > 0, !s.breaksHidden, "Masquer les intercalaires",
                      "Afficher les intercalaires");
    case C::ShowHideStyles:
        return toggle(!s.sourcePaneCollapsed, s.stylesUnfolded, "Masquer les decors", "Afficher les decors");
    case C::SetDisplayType: {
        const int family = (type == LabelViewer || type == LabelEditor)   ? LabelViewer
                           : (type == SheetViewer || type == SheetEditor) ? SheetViewer
                                                                          : List;
        // A family the window cannot show yet is offered disabled.
        const quint32 available = s.availableDisplayTypes | (1u << std::min<quint32>(type, 31));
        const quint32 familyTypes = tag == 3 ? 0x18 : tag == 5 ? 0x60 : 0x3;
        return checkedIf((available & familyTypes) != 0, tag == family);
    }
    case C::SetDisplayMode:
        return checkedIf(s.panesAvailable, quint32(tag) == s.displayMode);
    case C::ToggleFullScreen:
        return checkedIf(s.panesAvailable,
                         s.displayMode != 0x101 && s.displayMode != 0x110 && s.displayMode != 0x111);
    case C::ToggleEdit: {
        // From an editor back to its viewer, or from a viewer (the list) to
        // its editor when the window can show it.
        const bool inEditor = type == StyleEditor || isDesignEditor(type);
        const quint32 paired = type == LabelViewer   ? LabelEditor
                               : type == SheetViewer ? SheetEditor
                                                     : StyleEditor;
        return checkedIf(inEditor || (s.availableDisplayTypes & (1u << paired)) != 0, inEditor);
    }
    case C::SelectAllColumns:
        return answer(!work && s.numberOfVisibleColumns > 0);
    case C::AlignHeader:
    case C::AlignColumn: {
        const bool enabled = !work && s.numberOfSelectedColumns > 0;
        if (!enabled)
            return answer(false);
        return sharedValueItem(true, command == C::AlignHeader ? s.headerAlignment : s.alignment, tag);
    }
    case C::FixColumn: {
        if (work || s.numberOfSelectedColumns == 0)
            return answer(false);
        QVMenuItemState state{bool(s.lockState), s.lockState && *s.lockState == 1,
                              QStringLiteral("Fix_Left")};
        return state;
    }
    case C::ShowColumn:
        return answer(!work && !s.representedColumnVisible);
    case C::HideColumn:
        return answer(!work && s.numberOfSelectedColumns > 0);
    case C::SetDataEntryAssist:
    case C::SetContinuousSpellChecking: {
        const bool textColumns = s.numberOfSelectedColumns > 0 && s.columnType && *s.columnType == 0;
        if (work || !textColumns)
            return checkedIf(false, false);
        const std::optional<quint32> &shared =
            command == C::SetDataEntryAssist ? s.dataEntryAssist : s.continuousSpellChecking;
        return checkedIf(true, shared && *shared != 0);
    }
    case C::SetWidth:
    case C::AdjustColumnWidth:
    case C::IncreaseColumnWidth:
    case C::DecreaseColumnWidth:
        return answer(!work && s.numberOfSelectedColumns > 0);
    case C::ApplyCurrentTask:
        return answer(!work);
    case C::ChangeColumnType:
        // One column changes type at a time: the check mark shows its type.
        if (work || s.numberOfSelectedColumns == 0)
            return checkedIf(false, false);
        return sharedValueItem(true, s.columnType, tag);
    case C::EditColumnTitle:
    case C::RebuildColumnIndex:
        return answer(!work && s.numberOfSelectedColumns > 0);
    case C::ShowAllColumns:
        return answer(!work && s.numberOfVisibleColumns < s.numberOfColumns);
    case C::AllRows:
        return answer(!work && s.rowsFiltered);
    case C::UseColumnTotal:
        if (work)
            return answer(false);
        for (const auto &[totalType, state] : s.totalItems)
            if (totalType == quint32(tag))
                return state;
        return answer(false);
    case C::SubMenu:
        return subMenuAnswer(s, tag);
    case C::QuickSearchMenu:
        return checkedIf(true, quint32(tag) == QVMenuValidation::kQuickSearchCells ? s.quickSearchCells
                                                                                   : !s.quickSearchCells);
    case C::DeleteCurrentTask:
        return answer(s.canDeleteCurrentTask);
    case C::MoveToPreviousPage:
    case C::MoveToBeginningOfDocument:
        return pageAnswer(s, false);
    case C::MoveToNextPage:
    case C::MoveToEndOfDocument:
        return pageAnswer(s, true);
    case C::UseFormat:
        return answer(!work && s.numberOfSelectedColumns > 0 && s.columnType.has_value());
    case C::UseEmptyTask:
        return answer(!work && s.numberOfColumns > 0);
    case C::AllRowsTask:
        return answer(s.numberOfColumns > 0 && (!s.allRowsTaskShown || s.quickSearchFilters));
    case C::UseTask:
    case C::UseStyle:
        return answer(true);
    case C::UseLabel:
    case C::UseSheet:
        // A design becomes the list's current one: not in a preview, and
        // only in a window that shows such designs.
        return answer(!s.readOnly && showsDesigns(s, command == C::UseLabel ? LabelViewer : SheetViewer));
    case C::ComponentCommand:
        return componentCommandAnswer(s, tag, parentTag);
    case C::GraphicCommand:
        if (tag < 0 || tag >= 64)
            return answer(false);
        return answer((((isDesignEditor(type) ? s.graphicCommands : 0) | s.focusedTextCommands) >> tag) & 1);
    case C::DefineFormat:
        // Opens the preferences at the pane of the formats: the list is not
        // touched, so even a read-only one may.
        return answer(s.preferencesAvailable);
    default: // Other, and the table edits answered above
        break;
    }
    return tagAnswer(s, tag, parentTag);
}

} // namespace

QVMenuItemState QVMenuValidation::validate(const QVMenuState &state, QVMenuCommand command, int tag,
                                           int parentTag)
{
    QVMenuItemState item = validateCommand(state, command, tag, parentTag);
    // A read-only document keeps the items' titles and check marks, and
    // offers nothing that would change the list.
    if (state.readOnly && changesList(command))
        item.enabled = false;
    return item;
}
