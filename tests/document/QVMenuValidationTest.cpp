// Menu validation over document states: each item's enabled state, check
// mark and title, from the document's own state and the window's part.
#include "EditFixture.h"

#include "document/QVMenuValidation.h"

#include "document/QVComponentMenus.h"
#include "model/QVQuickSearchItem.h"

#include <functional>

namespace {

using C = QVMenuCommand;

// One row of the table that ItemStateFollowsTheDocument runs: prepare the document, take its menu
// state, adjust that state, validate one command, then compare. Rows are written as positional
// braces, so the field order here must match the rows; moving or inserting a field shifts the
// values in the table.
struct ValidationCase
{
    const char *name;
    // Runs before the menu state is taken, so its effect reaches the validation only through what
    // menuState() reports.
    std::function<void(QVListDocument &)> prepare; // on the document
    // Runs on the state already taken from the document, so a value set here replaces whatever the
    // document reported.
    std::function<void(QVMenuState &)> adjust;     // the window's part
    C command;
    // Read together with the command: 2 is an alignment value for AlignHeader but a find action
    // for FindPanelAction. Commands that need no tag get 0.
    int tag;
    // Compared in each row, unlike the check mark and the title, which a row may leave open.
    bool enabled;
    // Left empty, the check mark is not compared. False also accepts an answer that carries no
    // check mark, because the test reads a missing one as false.
    std::optional<bool> checked;
    // Left empty, the title is not compared, so a row cannot state that a title must be empty.
    // Otherwise it has to equal the answer's titleKey exactly.
    QString title;
};

// Selects the single cell at column 1, row 1, and leaves the column list empty. That makes it
// useful both for commands that need some selection and for those that must refuse when no whole
// column is selected, such as FormatWithoutColumns.
void selectCell(QVListDocument &doc)
{
    QVDocumentSelection selection;
    selection.cells = {QRect(1, 1, 1, 1)};
    doc.setSelection(selection);
}

// Selects whole columns by index, with no cells. Setting a newly built selection drops whatever
// was selected before, so rows call this after their other changes to the document.
void selectColumns(QVListDocument &doc, QList<int> columns)
{
    QVDocumentSelection selection;
    selection.columns = columns;
    doc.setSelection(selection);
}

// Stands for "no preparation". The test calls prepare and adjust without checking them, and
// calling an empty std::function throws, so rows need a real callable here.
void nothing(QVListDocument &) {}
void asIs(QVMenuState &) {}

// Builds the rows once for the test registration. The lambdas capture nothing, so the copies kept
// in the rows stay valid after this function returns.
std::vector<ValidationCase> validationCases()
{
    // A document without columns is asked instead.
    const auto empty = [](QVListDocument &doc) { doc.setProperty("fresh", true); };
    const auto readOnly = [](QVMenuState &s) { s.readOnly = true; };
    const auto clipboard = [](QVMenuState &s) { s.clipboardCanPaste = true; };
    const auto sheetViewer = [](QVMenuState &s) { s.displayType = 5; };
    const auto withPreferences = [](QVMenuState &s) { s.preferencesAvailable = true; };
    // Sets both flags to show that being read-only does not turn DefineFormat off, while the same
    // flag does turn UseFormat off.
    const auto readOnlyWithPreferences = [](QVMenuState &s) {
        s.readOnly = true;
        s.preferencesAvailable = true;
    };
    // The three column choices differ in type: 0, 1 and 2 act as text here and 3 as a number.
    // Columns 0 and 2 together keep the Format submenu on, while 0 and 3 together turn it off.
    const auto oneColumn = [](QVListDocument &doc) { selectColumns(doc, {1}); };
    const auto twoTexts = [](QVListDocument &doc) { selectColumns(doc, {0, 2}); };
    const auto textAndNumber = [](QVListDocument &doc) { selectColumns(doc, {0, 3}); };
    // In the rows, {} in the check mark place gives an empty optional and {} in the title place an
    // empty string; both mean "do not compare".
    return {
        {"CopyNeedsASelection", nothing, asIs, C::Copy, 0, false, {}, {}},
        {"CopyOfACell", selectCell, asIs, C::Copy, 0, true, {}, {}},
        {"CopyInALabelViewer",
         selectCell,
         [](QVMenuState &s) { s.displayType = 3; },
         C::Copy,
         0,
         false,
         {},
         {}},
        {"CutOfACell", selectCell, asIs, C::Cut, 0, true, {}, {}},
        {"CutWhenReadOnly", selectCell, readOnly, C::Cut, 0, false, {}, {}},
        {"CutInTheLabelEditorAsksItsView",
         selectCell,
         [](QVMenuState &s) {
             // Display type 4 is the label editor. The cell is selected as well, so the row passes
             // with both the document's selection and graphicCanCut in favour of cutting.
             s.displayType = 4;
             s.graphicCanCut = true;
         },
         C::Cut,
         0,
         true,
         {},
         {}},
        {"PasteWithCellsOnTheClipboard", selectCell, clipboard, C::Paste, 0, true, {}, {}},
        {"PasteWithDataRowsHidden",
         [](QVListDocument &doc) { doc.editableList().setDatasHidden(true); },
         clipboard,
         C::Paste,
         0,
         false,
         {},
         {}},
        {"PasteWhenReadOnly",
         selectCell,
         [](QVMenuState &s) {
             // The clipboard is ready and a cell is selected, as in PasteWithCellsOnTheClipboard,
             // so the refusal can come only from the read-only flag.
             s.clipboardCanPaste = true;
             s.readOnly = true;
         },
         C::Paste,
         0,
         false,
         {},
         {}},
        {"PasteIntoAnEmptyList", empty, clipboard, C::Paste, 0, false, {}, {}},
        {"SaveATemplateBeingEdited",
         nothing,
         [](QVMenuState &s) { s.isTemplate = true; },
         C::SaveDocument,
         0,
         false,
         {},
         {}},
        {"SaveATemplateAs",
         nothing,
         [](QVMenuState &s) { s.isTemplate = true; },
         C::SaveDocumentAs,
         0,
         true,
         {},
         {}},
        {"ExportAnEmptyList", empty, asIs, C::Export, 0, false, {}, {}},
        {"ExportAList", nothing, asIs, C::Export, 0, true, {}, {}},
        {"SelectAllOfAList", nothing, asIs, C::SelectAll, 0, true, {}, {}},
        {"SelectAllOfAnEmptyList", empty, asIs, C::SelectAll, 0, false, {}, {}},
        {"FindNextWithoutText", nothing, asIs, C::FindPanelAction, 2, false, {}, {}},
        {"FindNextWithText",
         nothing,
         [](QVMenuState &s) { s.findText = QStringLiteral("x"); },
         C::FindPanelAction,
         2,
         true,
         {},
         {}},
        {"UseSelectionForFindOfOneCell", selectCell, asIs, C::FindPanelAction, 7, true, {}, {}},
        {"BreaksHiddenShowsTheirTitle",
         [](QVListDocument &doc) { doc.editableList().setBreaksHidden(true); },
         asIs,
         C::ShowHideBreaks,
         0,
         true,
         {},
         QStringLiteral("Afficher les intercalaires")},
        {"BreaksShownHideTitle",
         nothing,
         asIs,
         C::ShowHideBreaks,
         0,
         true,
         {},
         QStringLiteral("Masquer les intercalaires")},
        {"DataHiddenShowsTheirTitle",
         [](QVListDocument &doc) { doc.editableList().setDatasHidden(true); },
         asIs,
         C::ShowHideDatas,
         0,
         true,
         {},
         QStringLiteral("Afficher les donnees")},
        {"EditorInALabelViewer",
         nothing,
         [](QVMenuState &s) { s.displayType = 3; },
         C::ShowHideEditor,
         0,
         false,
         {},
         QStringLiteral("Afficher l'atelier")},
        {"AlignmentSharedIsChecked",
         [](QVListDocument &doc) {
             // The alignment comes first and the column index second: columns 0 and 1 both get
             // alignment 2. The item with tag 2 is therefore checked for the selection of both.
             doc.editableList().setHeaderAlignmentOfColumnAtIndex(2, 0);
             doc.editableList().setHeaderAlignmentOfColumnAtIndex(2, 1);
             selectColumns(doc, {0, 1});
         },
         asIs,
         C::AlignHeader,
         2,
         true,
         true,
         {}},
        {"AlignmentsThatDifferCheckNothing",
         [](QVListDocument &doc) {
             // Column 0 gets alignment 2 and column 1 gets alignment 1. The item with tag 2 stays
             // enabled, so the user can align both, but shows no check although one of the columns
             // matches it.
             doc.editableList().setHeaderAlignmentOfColumnAtIndex(2, 0);
             doc.editableList().setHeaderAlignmentOfColumnAtIndex(1, 1);
             selectColumns(doc, {0, 1});
         },
         asIs,
         C::AlignHeader,
         2,
         true,
         false,
         {}},
        {"FixWithDifferentLockStates",
         [](QVListDocument &doc) {
             // Locks column 0 only (state 1, index 0), so the selection of 0 and 1 mixes two lock
             // states. Unlike a mixed alignment, this turns the item off as well as leaving it
             // unchecked.
             doc.editableList().setLockStateOfColumnAtIndex(1, 0);
             selectColumns(doc, {0, 1});
         },
         asIs, C::FixColumn, 0, false, false, QStringLiteral("Fix_Left")},
        {"FixOfLockedColumns",
         [](QVListDocument &doc) {
             // The same lock as in the row above, but with only the locked column selected: one
             // shared state makes the item both enabled and checked.
             doc.editableList().setLockStateOfColumnAtIndex(1, 0);
             selectColumns(doc, {0});
         },
         asIs, C::FixColumn, 0, true, true, QStringLiteral("Fix_Left")},
        {"ColumnCommandsInALabelViewer",
         [](QVListDocument &doc) { selectColumns(doc, {0}); },
         [](QVMenuState &s) { s.displayType = 3; },
         C::HideColumn,
         0,
         false,
         {},
         {}},
        {"SpellCheckingOfANumberColumn",
         [](QVListDocument &doc) { selectColumns(doc, {3}); },
         asIs,
         C::SetContinuousSpellChecking,
         0,
         false,
         false,
         {}},
        {"TotalSumOfANumberColumn",
         [](QVListDocument &doc) { selectColumns(doc, {3}); },
         asIs,
         C::UseColumnTotal,
         16,
         true,
         false,
         {}},
        {"TotalSumOfATextColumn",
         [](QVListDocument &doc) { selectColumns(doc, {0}); },
         asIs,
         C::UseColumnTotal,
         16,
         false,
         false,
         {}},
        {"TotalSubmenuWithoutColumns", nothing, asIs, C::SubMenu, 7185, false, {}, {}},
        {"DeleteRowOfWholeRows",
         [](QVListDocument &doc) {
             // The rectangle starts at column 0, is 4 columns wide and covers rows 1 and 2. The
             // width has to reach across the fixture's columns, 0 to 3, for the cells to count as
             // whole rows.
             QVDocumentSelection selection;
             selection.cells = {QRect(0, 1, 4, 2)};
             doc.setSelection(selection);
         },
         asIs,
         C::DeleteRow,
         0,
         true,
         {},
         {}},
        {"BreakMenuItemsOfAnEmptyList", empty, asIs, C::Other, 1, false, {}, {}},
        {"DisplayTypeOfLabels",
         nothing,
         [](QVMenuState &s) { s.displayType = 4; },
         C::SetDisplayType,
         3,
         true,
         true,
         {}},
        {"NextPageOfAViewer",
         nothing,
         [](QVMenuState &s) {
             // Page 2 of 2 is the last page, as pages count from 1, so there is no next page to
             // move to.
             s.displayType = 5;
             s.viewerPage = 2;
             s.viewerPageCount = 2;
         },
         C::MoveToNextPage,
         0,
         false,
         {},
         {}},
        // The Format submenu and its formats: columns of one type.
        {"FormatOfATextColumn", oneColumn, asIs, C::SubMenu, 7135, true, {}, {}},
        {"FormatOfTwoTextColumns", twoTexts, asIs, C::SubMenu, 7135, true, {}, {}},
        {"FormatOfATextAndANumberColumn", textAndNumber, asIs, C::SubMenu, 7135, false, {}, {}},
        {"FormatWithoutColumns", selectCell, asIs, C::SubMenu, 7135, false, {}, {}},
        {"FormatInASheetViewer", oneColumn, sheetViewer, C::SubMenu, 7135, false, {}, {}},
        {"UseFormatOfATextColumn", oneColumn, asIs, C::UseFormat, 0, true, {}, {}},
        {"UseFormatOfMixedColumns", textAndNumber, asIs, C::UseFormat, 0, false, {}, {}},
        {"UseFormatWhenReadOnly", oneColumn, readOnly, C::UseFormat, 0, false, {}, {}},
        {"UseFormatInASheetViewer", oneColumn, sheetViewer, C::UseFormat, 0, false, {}, {}},
        {"DefineFormatOpensThePreferences", oneColumn, withPreferences, C::DefineFormat, 0, true, {}, {}},
        {"DefineFormatWhenReadOnly", oneColumn, readOnlyWithPreferences, C::DefineFormat, 0, true, {}, {}},
        {"DefineFormatWithoutPreferences", oneColumn, asIs, C::DefineFormat, 0, false, {}, {}},
        // The task and design submenus: tasks, styles, labels and sheets act.
        {"TaskSubMenu", nothing, asIs, C::SubMenu, 6601, true, {}, {}},
        {"StyleSubMenuWhenReadOnly", nothing, readOnly, C::SubMenu, 6610, true, {}, {}},
        {"AllRowsTask", nothing, asIs, C::UseEmptyTask, -1, true, {}, {}},
        {"AllRowsTaskWithoutColumns", empty, asIs, C::UseEmptyTask, -1, false, {}, {}},
        {"AllRowsTaskInALabelEditor",
         nothing,
         [](QVMenuState &s) { s.displayType = 4; },
         C::UseEmptyTask,
         -1,
         false,
         {},
         {}},
        // The toolbar's all-rows item: while another task, a changed one or a
        // quick search shows, whatever language the list was saved in.
        {"ToolbarAllRowsOnTheAllRowsTask", nothing, asIs, C::AllRowsTask, 0, false, {}, {}},
        {"ToolbarAllRowsOnTheAllRowsTaskOfAnotherLanguage",
         [](QVListDocument &doc) { doc.editableList().currentTask()->setTaskName(QStringLiteral("Alle Zeilen")); },
         asIs, C::AllRowsTask, 0, false, {}, {}},
        {"ToolbarAllRowsOnAChangedTask",
         [](QVListDocument &doc) { doc.editableList().setCurrentTaskDirty(true); },
         asIs, C::AllRowsTask, 0, true, {}, {}},
        {"ToolbarAllRowsOnASavedTask",
         [](QVListDocument &doc) { doc.commitSaveTask(QStringLiteral("Mine"), 0x111); },
         asIs, C::AllRowsTask, 0, true, {}, {}},
        {"ToolbarAllRowsWhileAQuickSearchFilters",
         [](QVListDocument &doc) {
             // The task itself is left as it was, and on the unchanged task the item is off. The
             // quick search words alone must turn it on.
             doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("b1"));
         },
         asIs, C::AllRowsTask, 0, true, {}, {}},
        {"ToolbarAllRowsInALabelEditor", nothing, [](QVMenuState &s) { s.displayType = 4; }, C::AllRowsTask, 0,
         false, {}, {}},
        {"ToolbarAllRowsWithoutColumns", empty, asIs, C::AllRowsTask, 0, false, {}, {}},
        {"UseTask", nothing, asIs, C::UseTask, 2, true, {}, {}},
        {"UseStyle", nothing, asIs, C::UseStyle, 0x1000000, true, {}, {}},
        {"UseLabel",
         nothing,
         [](QVMenuState &s) { s.availableDisplayTypes = 0x1B; },
         C::UseLabel,
         0x4000000,
         true,
         {},
         {}},
        {"UseSheet",
         nothing,
         [](QVMenuState &s) { s.availableDisplayTypes = 0x63; },
         C::UseSheet,
         0x4000000,
         true,
         {},
         {}},
        {"UseLabelWithoutLabelPages",
         nothing,
         [](QVMenuState &s) { s.availableDisplayTypes = 0x63; },
         C::UseLabel,
         0x4000000,
         false,
         {},
         {}},
        {"UseLabelInAPreview",
         nothing,
         [](QVMenuState &s) {
             // Bit n of the mask stands for display type n. 0x1B sets bits 0, 1, 3 and 4, which
             // includes the label viewer (3) and label editor (4), so only the read-only flag is
             // left to refuse the label.
             s.availableDisplayTypes = 0x1B;
             s.readOnly = true;
         },
         C::UseLabel,
         0x4000000,
         false,
         {},
         {}},
        // "Memoriser" and "Supprimer" of the task menus (tags: the item kinds).
        {"SaveTask", nothing, asIs, C::ComponentCommand, int(QVComponentMenuItem::Kind::Save), true, {}, {}},
        {"SaveTaskWhenReadOnly",
         nothing,
         readOnly,
         C::ComponentCommand,
         int(QVComponentMenuItem::Kind::Save),
         false,
         {},
         {}},
        {"DeleteTaskWithoutAStoredTask",
         nothing,
         asIs,
         C::ComponentCommand,
         int(QVComponentMenuItem::Kind::Delete),
         false,
         {},
         {}},
        {"DeleteStoredTask",
         nothing,
         [](QVMenuState &s) { s.canDeleteCurrentTask = true; },
         C::ComponentCommand,
         int(QVComponentMenuItem::Kind::Delete),
         true,
         {},
         {}},
        // Display types and modes: what the window cannot show yet is off.
        {"ListFamilyIsChecked", nothing, asIs, C::SetDisplayType, 1, true, true, {}},
        {"SheetFamilyNotShownYet", nothing, asIs, C::SetDisplayType, 5, false, false, {}},
        {"SheetFamilyOnceShown",
         nothing,
         [](QVMenuState &s) { s.availableDisplayTypes = 0x61; },
         C::SetDisplayType,
         5,
         true,
         false,
         {}},
        {"EditWithoutEditors", nothing, asIs, C::ToggleEdit, 0, false, false, {}},
        {"EditInTheSheetEditor",
         nothing,
         [](QVMenuState &s) { s.displayType = 6; },
         C::ToggleEdit,
         0,
         true,
         true,
         {}},
        {"EditFromTheListToTheStyleEditor",
         nothing,
         [](QVMenuState &s) {
             // From type 1, the list, editing leads to type 2, and 0x7 sets bits 0, 1 and 2, so
             // that editor can be shown. The item is enabled but unchecked because the list is not
             // itself an editor.
             s.displayType = 1;
             s.availableDisplayTypes = 0x7;
         },
         C::ToggleEdit,
         0,
         true,
         false,
         {}},
        {"EditFromTheLabelViewerWithoutItsEditor",
         nothing,
         [](QVMenuState &s) {
             // The label viewer is type 3 and its editor type 4. 0xF sets only bits 0 to 3, so the
             // viewer can be shown but its editor cannot, and the command is off.
             s.displayType = 3;
             s.availableDisplayTypes = 0xF;
         },
         C::ToggleEdit,
         0,
         false,
         false,
         {}},
        {"WorkshopWithoutAnyEditorToDock",
         nothing,
         [](QVMenuState &s) {
             // The list itself can be shown, yet without an editor to dock the command is off. Its
             // title is still filled in, so a disabled item keeps readable text.
             s.displayType = 1;
             s.editorsAvailable = false;
         },
         C::ShowHideEditor,
         0,
         false,
         {},
         "Afficher l'atelier"},
        {"ModeWithoutPanes",
         nothing,
         [](QVMenuState &s) { s.displayMode = 0x111; },
         C::SetDisplayMode,
         0x111,
         false,
         true,
         {}},
        {"ModeWithPanes",
         nothing,
         [](QVMenuState &s) {
             // The current mode is 0x111 and the item asks for 0x110: with panes it can be chosen,
             // but it is not checked because it is not the current one. The row above shows the
             // reverse, a current mode that is checked though disabled.
             s.displayMode = 0x111;
             s.panesAvailable = true;
         },
         C::SetDisplayMode,
         0x110,
         true,
         false,
         {}},
    };
}

// Joins the edit fixture, which supplies doc, with the table's rows as parameters. GoogleTest
// builds a new fixture object for each row, so what one row does to its document does not reach
// the next.
class MenuValidation : public EditFixture, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(MenuValidation, ItemStateFollowsTheDocument)
{
    const ValidationCase &item = GetParam();
    // Has to come before menuState() is called, or the state would miss the row's changes to the
    // document.
    item.prepare(doc);
    // Gets no content, so it serves as the list without columns. It is built for each row but used
    // only by those prepared with the "empty" lambda.
    QVListDocument fresh;
    // The "fresh" property is only a signal from the row to this test. On a document where it was
    // not set, property() returns an invalid QVariant, toBool() gives false, and the fixture's
    // document is asked.
    QVMenuState state = doc.property("fresh").toBool() ? fresh.menuState() : doc.menuState();
    item.adjust(state);
    // C::Other does not identify an item by itself, so its rows are validated as items of the
    // breaks menu. For example, BreakMenuItemsOfAnEmptyList passes tag 1 with that parent. A row
    // for another menu's Other item would need its own parent here.
    const int parent = item.command == C::Other ? QVMenuValidation::kBreaksParentTag : 0;
    const QVMenuItemState answer = QVMenuValidation::validate(state, item.command, item.tag, parent);
    EXPECT_EQ(answer.enabled, item.enabled);
    if (item.checked) {
        // An answer without a check mark counts as unchecked: an expected false passes for both an
        // empty value and false, while an expected true needs a real true.
        EXPECT_EQ(answer.checked.value_or(false), *item.checked);
    }
    if (!item.title.isEmpty()) {
        EXPECT_EQ(answer.titleKey, item.title);
    }
}

// The row's name becomes the last part of the test name, as in
// Table/MenuValidation.ItemStateFollowsTheDocument/CopyOfACell. GoogleTest needs these names to be
// unique and made of letters, digits or underscores, so a new row must not reuse a name or contain
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, MenuValidation, ::testing::ValuesIn(validationCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Works on a hand-built state without a document. The same state is carried through all the steps
// and flags are only added, so the order of the steps matters.
TEST(MenuValidationOfDesigns, NewSaveAndDeleteOfTheLabelAndSheetMenus)
{
    using Kind = QVComponentMenuItem::Kind;
    QVMenuState state;
    // Without the window's label and sheet pages, nothing of theirs.
    EXPECT_FALSE(
        QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::New), QVComponentMenus::LabelMenuTag)
            .enabled);
    // 0x7F sets bits 0 to 6, which brings in both the label types (3 and 4) and the sheet types (5
    // and 6).
    state.availableDisplayTypes = 0x7F;
    // The two menus share the command and the item kinds, so the parent tag alone tells them
    // apart. The casts give the braced list one element type, and the trace names the parent tag
    // when a check fails.
    for (const int parent : {int(QVComponentMenus::LabelMenuTag), int(QVComponentMenus::SheetMenuTag)}) {
        SCOPED_TRACE(parent);
        EXPECT_TRUE(QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::New), parent).enabled);
        EXPECT_TRUE(QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::Save), parent).enabled);
        // Delete is still off here because neither family's permission has been set, even though
        // its pages can be shown.
        EXPECT_FALSE(
            QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::Delete), parent).enabled);
    }
    // Each family's own question decides its delete.
    state.canDeleteCurrentLabel = true;
    EXPECT_TRUE(QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::Delete),
                                           QVComponentMenus::LabelMenuTag)
                    .enabled);
    // Only the label permission was set, so the same command under the sheet menu must stay off.
    // This would catch a validation that ignored the parent tag.
    EXPECT_FALSE(QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::Delete),
                                            QVComponentMenus::SheetMenuTag)
                     .enabled);
    // A preview changes nothing.
    state.readOnly = true;
    // The same question was answered with yes in the loop above, and the label pages are still
    // available, so the read-only flag is what turns it off.
    EXPECT_FALSE(
        QVMenuValidation::validate(state, C::ComponentCommand, int(Kind::New), QVComponentMenus::LabelMenuTag)
            .enabled);
}

// Checks that a graphic command needs two things at once: a design editor on display and its own
// bit in the editor's answers.
TEST(MenuValidationOfDesigns, GraphicCommandsFollowTheEditorsAnswers)
{
    QVMenuState state;
    // Bit n answers for the command with tag n, so tags 3 and 40 are allowed. The 1 must be
    // widened to quint64 first, since shifting a 32-bit int by 40 is undefined.
    state.graphicCommands = (quint64(1) << 3) | (quint64(1) << 40);
    // Outside the design editors nothing of theirs runs.
    EXPECT_FALSE(QVMenuValidation::validate(state, C::GraphicCommand, 3).enabled);
    // Types 4 and 6 are the label editor and the sheet editor. The mask stays the same, so the
    // change from the refusal above comes from the display type alone.
    for (const quint32 type : {4u, 6u}) {
        state.displayType = type;
        EXPECT_TRUE(QVMenuValidation::validate(state, C::GraphicCommand, 3).enabled);
        EXPECT_TRUE(QVMenuValidation::validate(state, C::GraphicCommand, 40).enabled);
        // Bit 4 is clear, so the command is off even inside an editor.
        EXPECT_FALSE(QVMenuValidation::validate(state, C::GraphicCommand, 4).enabled);
        // A 64-bit mask has bits 0 to 63, so tag 64 has no answer and must be refused. The range
        // has to be checked before shifting, because a shift by 64 is undefined and could land on
        // another command's bit.
        EXPECT_FALSE(QVMenuValidation::validate(state, C::GraphicCommand, 64).enabled);
    }
}

} // namespace
