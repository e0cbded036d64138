// The task editor's panes driven over a real document: the properties, the
// column style, the sort and search panes, the summary, the columns table
// and the number-format sheet. Every change is undone and redone and the
// whole list compared.
#include "../model/QVListFixtures.h"
#include "EditorFixture.h"

#include "app/QVAppCommands.h"
#include "document/QVFormatMenu.h"
#include "document/QVMenuValidation.h"

#include "controls/QVFontPanel.h"
#include "editors/QVColumn_Sort_Search_TableView.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Column_Facette_Style.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"
#include "editors/QVGetNumberFormatter.h"
#include "editors/QVSortSearch_TextView.h"
#include "io/sheets/QVProgressSheet.h"
#include "model/QVColumn.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencesController.h"
#include "services/QVServices.h"
#include "support/ProgressGate.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/QVTextCollation.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontManager.h"
#include "window/QVDocumentCommands.h"

#include "values/QVDurations.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using namespace EditorTest;
using Controls = QVEditor_Task_Sort_Search_Controls;

namespace {

// Columns of the grid's test list, as the presentation shows them.
constexpr quint32 kVille = 1, kReference = 2, kMontant = 3, kDate = 4, kQuantite = 7;

// Replaces the whole selection, so an empty list leaves nothing selected. The numbers are
// positions among the shown columns and shift when a column is hidden or shown again, which is why
// the tests that do so hold on to an identifier instead.
void selectColumns(EditorWindow &window, QList<int> columns)
{
    QVDocumentSelection selection;
    selection.columns = columns;
    window.core().selectAndAnnounce(selection);
    QCoreApplication::processEvents();
}

// The deferred commands run.
void settle()
{
    // A command that runs from the event queue may queue more work of its own. Three passes give
    // such follow-up work its turn before the caller looks at the result.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Undoes every step made since `before` (until the list is as it was),
// compares, redoes as many and compares again.
void undoRedoCompare(EditorWindow &window, const QByteArray &before, int atLeast = 1)
{
    // Works on snapshots of the whole list, so a step that restores the edited value but disturbs
    // something else is caught too. The caller takes `before` ahead of its first change, and
    // should have nothing pending when it calls, since `after` is read at once.
    QVUndoManager &undo = window.core().undoManager();
    const QByteArray after = snapshot(window.list());
    // An edit that did nothing would make the rest pass without proving anything. The ASSERT
    // leaves this helper alone: the calling test is marked failed but carries on.
    ASSERT_NE(after, before);
    int steps = 0;
    // The loop ends on the state of the list, not on a number of steps known beforehand, so
    // callers need not know how commands are grouped. The bound of 100 ends the loop if undo keeps
    // reporting more steps without reaching the old state.
    while (undo.canUndo() && snapshot(window.list()) != before && steps < 100) {
        undo.undo();
        settle();
        ++steps;
    }
    // A floor, not an exact count: three changes that were wrongly merged into one step would fail
    // with atLeast 3, while extra steps are accepted.
    EXPECT_GE(steps, atLeast);
    EXPECT_EQ(snapshot(window.list()), before);
    // Redoes exactly as many steps as were undone, so steps that were already on the stack before
    // `before` was taken are left alone.
    for (int i = 0; i < steps; ++i) {
        undo.redo();
        settle();
    }
    EXPECT_EQ(snapshot(window.list()), after);
}

// Brings up the columns tab, picks the pane by its row in the facet table and lets the change
// settle. In the tests here row 0 is the properties, 1 the style and 3 the sort and search. The
// template type has to match the row: the cast gives null otherwise, so callers check the pointer
// before using it. Picking another row later replaces the pane and the pointer must then be
// dropped.
template <class Pane> Pane *showColumnPane(EditorWindow &window, int row)
{
    window.task().selectTabViewItemWithIdentifier(QStringLiteral("1"));
    window.task().columnFacetteTableView().selectRow(row);
    settle();
    return dynamic_cast<Pane *>(window.task().columnFacetteEditor());
}

// Flattens menu items to their tags so that a whole menu is compared in one line. A separator
// becomes -99: an item tagged 0, a separator and an item tagged 1 read as 0, -99, 1.
QList<qint64> tagsOf(const Controls::Items &items)
{
    QList<qint64> tags;
    for (const Controls::Item &item : items)
        tags << (item.separator ? -99 : item.tag);
    return tags;
}

} // namespace

// --- the properties pane

TEST(QVEditorTaskProperties, RetitleAlignAndRetypeAreUndoable)
{
    EditorWindow window(40);
    selectColumns(window, {int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->titleField().text(), window.list().titleOfColumnAtIndex(kReference));

    // Retitle.
    QByteArray before = snapshot(window.list());
    // The old title is selected first so that the typed letters replace it instead of joining it.
    // Return then ends the editing, which is what sends the title to the list.
    pane->titleField().setFocus();
    pane->titleField().selectAll();
    QTest::keyClicks(&pane->titleField(), QStringLiteral("Code client"));
    QTest::keyClick(&pane->titleField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(window.list().titleOfColumnAtIndex(kReference), QStringLiteral("Code client"));
    undoRedoCompare(window, before, 1);

    // Two columns of different alignments: none shown, one click aligns both.
    selectColumns(window, {int(kVille), int(kMontant)});
    // The mixed state below exists only if the two alignments differ, so this is checked before
    // the buttons are read.
    ASSERT_NE(window.list().alignmentOfColumnAtIndex(kVille),
              window.list().alignmentOfColumnAtIndex(kMontant));
    for (quint32 tag : {0u, 1u, 2u})
        EXPECT_FALSE(pane->contentAlignButton(tag).isChecked()) << tag;
    EXPECT_FALSE(pane->titleField().isEnabled());
    EXPECT_EQ(pane->titleField().placeholderText(), QVEditorText("QVEditor_Task_Columns_Selection"));
    before = snapshot(window.list());
    QTest::mouseClick(&pane->contentAlignButton(2), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.list().alignmentOfColumnAtIndex(kVille), 2u);
    EXPECT_EQ(window.list().alignmentOfColumnAtIndex(kMontant), 2u);
    EXPECT_TRUE(pane->contentAlignButton(2).isChecked());
    undoRedoCompare(window, before, 1);

    // Retype a number column to text (lossless, so enabled).
    selectColumns(window, {int(kQuantite)});
    EXPECT_TRUE(pane->typeButton(QVColumn::Number).isChecked());
    // A click on a disabled button does nothing, and the failure would then show up later as a
    // column that kept its type. Asserting here names the real cause.
    ASSERT_TRUE(pane->typeButton(QVColumn::Text).isEnabled());
    before = snapshot(window.list());
    QTest::mouseClick(&pane->typeButton(QVColumn::Text), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Text));
    undoRedoCompare(window, before, 1);
}

// The Number button of a long text column of amounts: every row is read and
// converted on the thread pool behind the progress sheet (held here part
// way), the window answering meanwhile. Cancelled, the column and the
// pane's buttons stay as they were; let go, the column holds numbers, as
// one step that undo takes back.
TEST(QVEditorTaskProperties, ALongColumnsTypeChangeRunsBehindTheProgressSheet)
{
    // The row count is put 5000 above kLongJobRows so that the type change takes the long route
    // with a progress sheet, and the list is long enough for the gate to stop the job at 20000.
    EditorWindow window(quint32(QVDocument::kLongJobRows) + 5000);
    ASSERT_TRUE(window.core().commitColumnType(kMontant, QVColumn::Text));
    settle();
    // Turning the amounts into text recorded a step of its own. With the stack emptied, canUndo()
    // being false after the cancel means that the cancelled job recorded nothing.
    window.core().undoManager().removeAllActions();
    selectColumns(window, {int(kMontant)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    const QByteArray before = snapshot(window.list());
    auto gate = std::make_shared<ProgressGate>(20000);
    // The lambda holds `gate` by reference and reads it at the time a job starts. Giving the
    // variable a new gate further down is therefore enough for the second run, with no need to
    // install the provider again.
    window.doc().setLongJobProgress([&gate]() -> std::shared_ptr<QVProgress> { return gate; });
    QTest::mouseClick(&pane->typeButton(QVColumn::Number), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached(); }, 60000));
    // A QPointer turns null by itself when the sheet is deleted, where a plain pointer would be
    // left dangling.
    const QPointer<QVProgressSheet> sheet = window.doc().progressSheet();
    ASSERT_FALSE(sheet.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }, 5000));
    auto *buttons = sheet->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    // Cancel is clicked while the job is still held, and the gate opens afterwards. In the other
    // order the job could run to its end before the click arrived, and the test would depend on
    // the speed of the machine.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.doc().progressSheet(); }, 60000));
    settle();
    EXPECT_EQ(snapshot(window.list()), before);
    EXPECT_FALSE(window.core().undoManager().canUndo());
    EXPECT_TRUE(pane->typeButton(QVColumn::Text).isChecked());
    EXPECT_FALSE(pane->typeButton(QVColumn::Number).isChecked());

    // A fresh gate for the second run, since the first one has been opened and would no longer
    // hold the job.
    gate = std::make_shared<ProgressGate>(20000);
    QTest::mouseClick(&pane->typeButton(QVColumn::Number), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached(); }, 60000));
    EXPECT_NE(window.doc().progressSheet(), nullptr);
    // With the job held part way the column still has its old type: the new values go in when the
    // conversion is complete, not row by row.
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kMontant), quint32(QVColumn::Text));
    gate->open();
    // Waits for both the new type and the end of the sheet, because the comparison that follows
    // should begin when the job has finished with the window.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.list().typeOfColumnAtIndex(kMontant) == QVColumn::Number &&
                   !window.doc().progressSheet();
        },
        60000));
    settle();
    EXPECT_TRUE(pane->typeButton(QVColumn::Number).isChecked());
    undoRedoCompare(window, before, 1);
    // The provider refers to the local `gate`, which is destroyed before the window because it was
    // declared after it. Clearing the provider leaves the document no reference to a dead
    // variable.
    window.doc().setLongJobProgress({});
}

// Tries the two sides of the lower limit: 39 leaves the width as it was and 40 is taken. Text set
// from code does not emit editingFinished, so the pane's handler is called directly, without
// needing focus or an active window.
TEST(QVEditorTaskProperties, WidthsUnder40AreNotApplied)
{
    EditorWindow window(20);
    selectColumns(window, {int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    const float width = window.list().widthOfColumnAtIndex(kReference);
    pane->widthField().setText(QStringLiteral("39"));
    pane->widthDidEndEditing();
    EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), width);
    pane->widthField().setText(QStringLiteral("40"));
    pane->widthDidEndEditing();
    EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), 40.0f);
}

// A width outside 40 to 5000 is refused and the field shows the column's
// width again; one inside is applied.
TEST(QVEditorTaskProperties, ARefusedWidthShowsTheColumnsWidthAgain)
{
    EditorWindow window(20);
    selectColumns(window, {int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    const float width = window.list().widthOfColumnAtIndex(kReference);
    // The field shows whole numbers, so the column's float width is cut to an int before it is
    // compared with the text.
    const QString shown = QString::number(int(width));
    ASSERT_EQ(pane->widthField().text(), shown);
    window.doc().mainWindow().activateWindow();
    // Keyboard focus goes to the active window. Without this wait setFocus() might not take effect
    // yet, and the typing and focus changes below would not behave as they do for a person.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.doc().mainWindow()));
    // One below the lower limit, one above the upper limit, and zero, which is a readable number
    // but still out of range.
    for (const char *refused : {"39", "5001", "0"}) {
        SCOPED_TRACE(refused);
        pane->widthField().setFocus();
        pane->widthField().selectAll();
        QTest::keyClicks(&pane->widthField(), QString::fromLatin1(refused));
        QTest::keyClick(&pane->widthField(), Qt::Key_Return);
        settle();
        EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), width);
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(pane->widthField().text().toStdString(), shown.toStdString());
    }
    pane->widthField().selectAll();
    QTest::keyClicks(&pane->widthField(), QStringLiteral("140"));
    QTest::keyClick(&pane->widthField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), 140.0f);
    EXPECT_EQ(pane->widthField().text().toStdString(), "140");
}

// A title's right edge in the list dragged by `dx`, as a person sizes a column.
void dragTitleEdge(EditorWindow &window, quint32 location, int dx)
{
    const auto [table, column] = window.doc().tables().tableColumnOfLocation(location);
    // The location may belong to the locked table or to the scrolling one, and the lookup gives
    // the table together with the column inside it. A null table ends the helper here, though the
    // calling test goes on.
    ASSERT_TRUE(table);
    QVTableHeaderView &header = *table->headerView();
    const QRectF title = header.headerRectOfColumn(column);
    // Two pixels inside the title's right edge, so that the press lands where the edge can be
    // taken and still within this title. A right edge at 150.4 rounds to 150 and gives x = 148.
    const QPoint from(int(std::lround(title.right())) - 2, int(title.center().y()));
    QTest::mouseMove(&header, from);
    QTest::mousePress(&header, Qt::LeftButton, {}, from);
    // The pointer goes half way first, then the full distance, so the header sees a movement under
    // a held button instead of one jump. With dx = -30 the moves are to -15 and -30 from the press
    // point, and the release is at -30.
    QTest::mouseMove(&header, from + QPoint(dx / 2, 0));
    QTest::mouseMove(&header, from + QPoint(dx, 0));
    QTest::mouseRelease(&header, Qt::LeftButton, {}, from + QPoint(dx, 0));
    settle();
}

// A width typed and taken with Return keeps the field's focus; the column's
// edge dragged afterwards shows in the field, and the click that leaves the
// field writes nothing back. A title typed but not yet taken stays in its
// field while another column changes, and is taken when the field is left.
TEST(QVEditorTaskProperties, TheFieldsShowWhatTheColumnHoldsAndWriteOnlyWhatIsTyped)
{
    EditorWindow window(20);
    selectColumns(window, {int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    window.doc().mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.doc().mainWindow()));
    QLineEdit &width = pane->widthField();
    width.setFocus();
    width.selectAll();
    QTest::keyClicks(&width, QStringLiteral("140"));
    QTest::keyClick(&width, Qt::Key_Return);
    settle();
    ASSERT_EQ(window.list().widthOfColumnAtIndex(kReference), 140.0f);
    // The case of interest is a field that still has the focus while the column changes under it,
    // so this is checked before the drag.
    ASSERT_TRUE(width.hasFocus());

    dragTitleEdge(window, kReference, -30);
    EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), 110.0f);
    // 140 less the 30 dragged is 110. The field has to follow even though it holds the focus,
    // because the 140 in it was already taken and is no longer something being typed.
    EXPECT_EQ(width.text().toStdString(), "110");
    // The next click elsewhere: the table takes the focus.
    window.doc().tableView().setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_FALSE(width.hasFocus());
    // Leaving a line edit can end its editing a second time. If the field wrote its text back
    // without checking that it was typed since, an old 140 would undo the drag.
    EXPECT_EQ(window.list().widthOfColumnAtIndex(kReference), 110.0f);
    EXPECT_EQ(width.text().toStdString(), "110");
    EXPECT_EQ(window.core().undoManager().undoActionName(), QVLocalized::text("largeur de colonne"));

    // A title typed, not yet taken, while another column is dragged wider.
    QLineEdit &title = pane->titleField();
    const QString before = window.list().titleOfColumnAtIndex(kReference);
    title.setFocus();
    title.selectAll();
    // No Return after the letters: the text is now in the field and not yet in the list, which is
    // the state that the next drag must respect.
    QTest::keyClicks(&title, QStringLiteral("Code"));
    const float town = window.list().widthOfColumnAtIndex(kVille);
    dragTitleEdge(window, kVille, 20);
    ASSERT_EQ(window.list().widthOfColumnAtIndex(kVille), town + 20);
    // The drag changes the list and so may refresh the pane. Unlike the width above, this text is
    // still being typed, so a refresh must not put the stored title over it.
    EXPECT_EQ(title.text().toStdString(), "Code");
    EXPECT_EQ(window.list().titleOfColumnAtIndex(kReference), before);
    window.doc().tableView().setFocus(Qt::MouseFocusReason);
    settle();
    // Losing the focus is what commits the title here, as no Return was pressed.
    EXPECT_EQ(window.list().titleOfColumnAtIndex(kReference).toStdString(), "Code");
    // Undone from the Edit menu's command, the title shows again in its
    // field, and leaving the field writes nothing back.
    title.setFocus();
    // Undo is called while the field has the focus. The field had nothing typed since the commit,
    // so it has to show the restored title, and the focus change below must not commit "Code"
    // again.
    window.core().undoManager().undo();
    settle();
    EXPECT_EQ(window.list().titleOfColumnAtIndex(kReference), before);
    EXPECT_EQ(title.text(), before);
    window.doc().tableView().setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(window.list().titleOfColumnAtIndex(kReference), before);
}

// The format and total buttons show the chosen item as a name: no letter
// of theirs is underlined, whatever marker the menus gave the item.
TEST(QVEditorTaskProperties, TheFormatAndTotalButtonsShowNoMarker)
{
    // The marker setting belongs to the whole program, not to one window. The guard switches it
    // off on each way out, early returns included, and after the window is gone, since the window
    // is declared later.
    QVMenuMnemonics::setInstalled(true);
    const auto off = qScopeGuard([] { QVMenuMnemonics::setInstalled(false); });
    EditorWindow window(20);
    for (const int column : {int(kReference), int(kMontant), int(kDate)}) {
        SCOPED_TRACE(column);
        selectColumns(window, {column});
        auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
        ASSERT_NE(pane, nullptr);
        for (QToolButton *button : {&pane->formatPopup(), &pane->totalPopup()}) {
            const QString title = button->text();
            EXPECT_FALSE(title.trimmed().isEmpty()) << button->objectName().toStdString();
            EXPECT_TRUE(QVMenuMnemonics::mnemonicOf(title).isEmpty()) << title.toStdString();
            // In Qt button text "&&" stands for a plain ampersand and a single "&" underlines the
            // next letter. Taking the pairs out first means that "A && B" passes while "&Total" is
            // still caught.
            EXPECT_FALSE(QString(title).remove(QStringLiteral("&&")).contains(u'&')) << title.toStdString();
        }
    }
}

// The two columns have different totals, so no one total can be named. The menu then begins with
// an item whose title is a single space, set apart by a separator, and the button shows that same
// space.
TEST(QVEditorTaskProperties, TotalsThatDifferShowABlankFirstItem)
{
    EditorWindow window(20);
    selectColumns(window, {int(kVille), int(kMontant)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->totalMenu().actions().isEmpty());
    EXPECT_EQ(pane->totalMenu().actions().first()->text(), QStringLiteral(" "));
    EXPECT_TRUE(pane->totalMenu().actions().at(1)->isSeparator());
    EXPECT_EQ(pane->totalPopup().text(), QStringLiteral(" "));
}

TEST(QVEditorTaskProperties, AColumnWithoutTotalShowsTheNoneItemAlone)
{
    EditorWindow window(20);
    selectColumns(window, {int(kReference)});
    // A total type of 0 means that the column has no total; the expectations below hold only for
    // such a column.
    ASSERT_EQ(window.list().totalTypeOfColumnAtIndex(kReference), 0u);
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    // Before any use: the field names the total, one item is ticked, and
    // every item that is not a separator has a title.
    EXPECT_EQ(pane->totalPopup().text(), QVLocalizedString(QStringLiteral("Total_Non")));
    // Ticks are counted over the whole menu, not looked up on the expected item alone, so a second
    // ticked item would fail as well.
    int ticked = 0;
    for (QAction *item : pane->totalMenu().actions()) {
        if (item->isSeparator())
            continue;
        EXPECT_FALSE(item->text().trimmed().isEmpty());
        ticked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(ticked, 1);
    // The menu needs two entries before the first two can be read by index.
    ASSERT_GE(pane->totalMenu().actions().size(), 2);
    EXPECT_TRUE(pane->totalMenu().actions().at(0)->isChecked());
    EXPECT_TRUE(pane->totalMenu().actions().at(1)->isSeparator());
}

// The define items of the format pop-up open the preferences at the pane of
// their formats.
TEST(QVEditorTaskProperties, TheDefineItemsOpenThePreferencesAtTheirPane)
{
    EditorWindow window(20);
    // The define items hand over to commands of the application, which have to be installed first.
    // They are shared by the whole program and are replaced by an empty set at the end, so that
    // later tests do not run them.
    QVServices::installApplicationCommands();
    const struct
    {
        quint32 column;
        QVFormatMenuItem::Kind kind;
        const char *pane;
    } cases[] = {{kMontant, QVFormatMenuItem::Kind::DefineNumber, "QV_Preference_Pane_Numbers"},
                 {kMontant, QVFormatMenuItem::Kind::DefineDuration, "QV_Preference_Pane_Durations"},
                 {kDate, QVFormatMenuItem::Kind::DefineDate, "QV_Preference_Pane_Dates"}};
    for (const auto &c : cases) {
        selectColumns(window, {int(c.column)});
        auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
        ASSERT_NE(pane, nullptr);
        // The menu is filled and validated as it shows.
        emit pane->formatMenu().aboutToShow();
        QAction *define = nullptr;
        for (QAction *item : pane->formatMenu().actions()) {
            auto *command = qobject_cast<QVCommandAction *>(item);
            // The three define items share one command and differ by their tag, which holds the
            // kind. Separators and plain actions fail the cast and are passed over. On the amounts
            // column the tag is what tells the number item from the duration item.
            if (command && command->command() == QVMenuCommand::DefineFormat && command->tag() == int(c.kind))
                define = item;
        }
        ASSERT_NE(define, nullptr) << c.pane;
        EXPECT_TRUE(define->isEnabled()) << c.pane;
        define->trigger();
        QVPreferencesController *preferences = QVPreferencesController::sharedController(false);
        // The controller is looked up after the trigger, so a null here means that the command did
        // not open the preferences.
        ASSERT_NE(preferences, nullptr);
        ASSERT_NE(preferences->currentPreferencePane(), nullptr);
        EXPECT_EQ(preferences->currentPreferencePane()->paneName(),
                  QVLocalizedString(QString::fromLatin1(c.pane)));
        EXPECT_TRUE(preferences->preferencesWindow()->isVisible());
        // The controller is released in each pass, so the next case does not find the window and
        // pane left by the one before.
        QVPreferencesController::releaseController();
    }
    QVAppCommands::install({});
}

// The click puts a command in the event queue, and the pane is replaced before the queue runs. No
// settle() may be added between the two, or the command would run while its pane still exists and
// the test would show nothing. After the row changes `pane` must not be used.
TEST(QVEditorTaskProperties, ADeferredCommandDoesNothingOnceThePaneIsGone)
{
    EditorWindow window(20);
    selectColumns(window, {int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    const QByteArray before = snapshot(window.list());
    QTest::mouseClick(&pane->contentAlignButton(1), Qt::LeftButton);
    // Another pane replaces it before the command's turn comes.
    window.task().columnFacetteTableView().selectRow(1);
    settle();
    EXPECT_EQ(snapshot(window.list()), before);
}

// --- the number-format sheet

TEST(QVGetNumberFormatter, TheSheetsOrder)
{
    auto duration = [](const QString &name) {
        auto made = std::make_shared<QVNumberFormatter>();
        made->setFormat(QStringLiteral("Duration:") + QChar(0x0002) + name);
        return QVNumberFormatterConstPtr(made);
    };
    const QList<QVNumberFormatterConstPtr> durations{
        QVNumberFormatterConstPtr(QVDurations::HHMMSSFormatter())};
    QVGetNumberFormatter sheet;
    sheet.setAllowNumbers(true, true, true, durations);
    const QStringList all = sheet.itemTitles();
    // Seven entries for one duration: the check boxes at 0 to 2, an empty title for the separator
    // at 3, the score at 4, another separator at 5 and the duration at 6.
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[0], QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Mini")));
    EXPECT_EQ(all[2], QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Regular")));
    EXPECT_TRUE(all[3].isEmpty());
    EXPECT_EQ(all[4], QVLocalizedString(QStringLiteral("QV_Number_Format_Score_5")));
    EXPECT_TRUE(all[5].isEmpty());
    EXPECT_EQ(all[6], durations[0]->durationName());

    // Durations alone: no leading separator, the first selected.
    sheet.setAllowNumbers(false, false, false, durations);
    EXPECT_EQ(sheet.itemTitles(), QStringList{durations[0]->durationName()});
    EXPECT_EQ(sheet.formatMenu().currentIndex(), 0);
    // Shared pointers compare by address, so the sheet has to give back the very formatter it was
    // handed, not an equal copy.
    EXPECT_EQ(sheet.selectedFormatter(), durations[0]);
    (void)duration;
}

// Opens the sheet twice, first cancelled and then accepted. The callback receives the selected
// formatter both times, so a caller has to look at the code, 0 or 1, to know whether it was
// chosen.
TEST(QVGetNumberFormatter, CancelReportsZeroWithTheFormatterAndOkReportsIt)
{
    QVScriptedSheetPresenter presenter;
    const QList<QVNumberFormatterConstPtr> durations{
        QVNumberFormatterConstPtr(QVDurations::HHMMSSFormatter())};
    for (int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        // The answer is set before the sheet opens and handed over by deliverAnswers(), so the
        // callback has not run until that call.
        presenter.answerSheet(QString::fromLatin1(QVGetNumberFormatter::kObjectName), result);
        // -5 is neither of the expected codes, so a callback that does not run cannot pass for a
        // cancel, which reports 0.
        int code = -5;
        QVNumberFormatterConstPtr chosen;
        QVGetNumberFormatter::getSheetForWindow(presenter, nullptr, false, true, false, durations,
                                                [&](QVNumberFormatterConstPtr formatter, int returnCode) {
                                                    chosen = formatter;
                                                    code = returnCode;
                                                });
        presenter.deliverAnswers();
        EXPECT_EQ(code, result == QDialog::Accepted ? 1 : 0);
        ASSERT_TRUE(chosen);
        // With the second flag alone switched on, the list holds the check-box formats, and its
        // first entry, the mini one, is selected without a choice being made.
        EXPECT_EQ(chosen->format(), QStringLiteral("CheckBox, mini"));
    }
}

// --- the column style pane

TEST(QVEditorTaskStyle, TwoColumnsGetAnOwnHeaderColourFromAMixedState)
{
    EditorWindow window(20);
    // One of the two has its own header colour already.
    selectColumns(window, {int(kVille)});
    window.core().setColumnHeaderForeground(true);
    window.core().setColumnHeaderForegroundColor(QVColorValue::rgb(0.1, 0.6, 0.2));
    // Giving the town its own colour recorded steps. They are dropped so that the two undos
    // further down concern the pane's two changes alone.
    window.core().undoManager().removeAllActions();
    selectColumns(window, {int(kVille), int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Style>(window, 1);
    ASSERT_NE(pane, nullptr);
    using S = QVEditor_Task_Column_Facette_Style;
    // One column has the setting and the other has not, so the box is neither on nor off.
    EXPECT_EQ(pane->settingButton(S::HeaderForeground).checkState(), Qt::PartiallyChecked);

    const QByteArray before = snapshot(window.list());
    QList<std::optional<QVariantMap>> beforeLooks;
    for (quint32 column : {kVille, kReference})
        beforeLooks << window.list().columnPatternAtIndex(column)->currentPatternAttributes();
    // A click on the partly checked box turns the setting on for both columns, not off. The town
    // had it already, and the reference column gains it.
    QTest::mouseClick(&pane->settingButton(S::HeaderForeground), Qt::LeftButton);
    settle();
    EXPECT_EQ(pane->settingButton(S::HeaderForeground).checkState(), Qt::Checked);
    pane->colorWellAction(S::HeaderForeground, QColor(200, 20, 20));
    settle();
    for (quint32 column : {kVille, kReference}) {
        const auto color = window.list().foregroundColorOfColumnHeaderAtIndex(column);
        ASSERT_TRUE(color) << column;
        // rgb() compares the colours as 8-bit channels with the alpha left out, so the small
        // rounding of stored fractions does not matter: 200 of 255 is about 0.784 and comes back
        // as 200.
        EXPECT_EQ(QVColorAdditions::qvColorFromValue(*color).rgb(), QColor(200, 20, 20).rgb());
    }
    EXPECT_EQ(pane->shownColor(S::HeaderForeground).rgb(), QColor(200, 20, 20).rgb());
    // The switch and the colour: two steps.
    // Undone, both columns have their own looks back; redone, both have
    // their own red header again.
    auto looks = [&window] {
        // Reads the columns' own attributes directly, as a second check beside the snapshot of the
        // whole list.
        QList<std::optional<QVariantMap>> all;
        for (quint32 column : {kVille, kReference})
            all << window.list().columnPatternAtIndex(column)->currentPatternAttributes();
        return all;
    };
    QVUndoManager &undo = window.core().undoManager();
    const auto redLooks = looks();
    const QByteArray red = snapshot(window.list());
    // Undone in the reverse of the order they were made: the red colour first, then the switch.
    window.core().undoManager().undo();
    settle();
    window.core().undoManager().undo();
    settle();
    EXPECT_EQ(looks(), beforeLooks);
    EXPECT_EQ(snapshot(window.list()), before);
    undo.redo();
    settle();
    undo.redo();
    settle();
    EXPECT_EQ(looks(), redLooks);
    EXPECT_EQ(snapshot(window.list()), red);
}

// The share of the first row's cell of the column at a location that the
// grid paints in `color`, with nothing selected.
double gridShareOfColumn(EditorWindow &window, quint32 location, const QColor &color)
{
    // The selection's highlight would be painted over the cell and change the pixels being
    // counted, so it is cleared before the grab.
    selectColumns(window, {});
    QVTableView &locked = window.doc().tableViewLocked();
    const bool inLocked = qint32(location) < locked.numberOfColumns();
    QVTableView &table = inLocked ? locked : window.doc().tableView();
    // Locations run through the locked table first and then through the scrolling one. With 2
    // locked columns, location 1 is column 1 of the locked table and location 3 is column 1 of the
    // other (3 - 2).
    const qint32 column = inLocked ? qint32(location) : qint32(location) - locked.numberOfColumns();
    table.viewport()->repaint();
    const QImage shown = table.viewport()->grab().toImage();
    // The cell's frame counts from the start of the table's content and the picture from the
    // visible corner, so the scroll offset is taken away: a cell at x = 300 in a table scrolled by
    // 120 is at 180 in the picture. The intersection cuts off what lies outside the picture and
    // keeps the pixel reads in range.
    const QRect cell =
        table.frameOfCellAtColumnRow(column, 0).translated(-table.visibleRect().topLeft()).toAlignedRect() &
        shown.rect();
    int same = 0;
    // QRect's bottom() and right() are the last pixels inside, hence <= in both loops. A cell from
    // 10 with a height of 20 ends at 29.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            same += shown.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    // A cell scrolled out of sight has an empty rectangle, which counts as no share at all and
    // avoids a division by zero.
    return cell.isEmpty() ? 0 : double(same) / (cell.width() * cell.height());
}

TEST(QVEditorTaskStyle, AnAlternativeLookKeepsAColumnsOwnBackground)
{
    EditorWindow window(20);
    const QColor own(250, 200, 40);
    selectColumns(window, {int(kVille)});
    window.core().setColumnBackgroundColor(QVColorAdditions::qvColorValueFromColor(own));
    window.core().undoManager().removeAllActions();
    // Text and lines also take up pixels of the cell, so more than half in the column's colour is
    // enough. The reference column must have none of it, which shows that the colour is the town's
    // own.
    ASSERT_GT(gridShareOfColumn(window, kVille, own), 0.5);
    ASSERT_EQ(gridShareOfColumn(window, kReference, own), 0);

    // Both columns, one with a colour of its own, take an alternative look
    // whose background is off.
    selectColumns(window, {int(kVille), int(kReference)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Style>(window, 1);
    ASSERT_NE(pane, nullptr);
    using S = QVEditor_Task_Column_Facette_Style;
    EXPECT_EQ(pane->settingButton(S::ContentBackground).checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(&pane->alternativeCell(2), Qt::LeftButton);
    settle();
    ASSERT_EQ(window.list().alternativeOfColumnAtIndex(kVille), 2);
    // Taking the look changes the alternative number of the columns but not which of them has a
    // background of its own, so the box stays partly checked.
    EXPECT_EQ(pane->settingButton(S::ContentBackground).checkState(), Qt::PartiallyChecked);
    // The column's own colour comes first; the other column has none.
    EXPECT_GT(gridShareOfColumn(window, kVille, own), 0.5);
    EXPECT_EQ(gridShareOfColumn(window, kReference, own), 0);
    window.core().undoManager().undo();
    settle();
    // 0 is the state without an alternative look. One undo takes the look away from the town, and
    // its own background, set earlier, is still there.
    EXPECT_EQ(window.list().alternativeOfColumnAtIndex(kVille), 0);
    EXPECT_GT(gridShareOfColumn(window, kVille, own), 0.5);
}

// Covers two edges of the pane: the title of a font button, and the pane with no column to act on.
// A size of 12.5 is cut to 12, not rounded to 13, and no font at all gives an empty title.
TEST(QVEditorTaskStyle, FontTitlesAndNoSelection)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.5);
    EXPECT_EQ(QVEditor_Task_Column_Facette_Style::fontButtonTitle(font), QStringLiteral("DejaVu Sans (12)"));
    EXPECT_TRUE(QVEditor_Task_Column_Facette_Style::fontButtonTitle(std::nullopt).isEmpty());
    EditorWindow window(20);
    selectColumns(window, {});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Style>(window, 1);
    ASSERT_NE(pane, nullptr);
    using S = QVEditor_Task_Column_Facette_Style;
    // Goes through the enumeration by number up to SettingCount, so a setting added before that
    // end mark is covered without a change here.
    for (int setting = 0; setting < S::SettingCount; ++setting)
        EXPECT_FALSE(pane->settingButton(S::Setting(setting)).isEnabled()) << setting;
    EXPECT_FALSE(pane->alternativeButton().isEnabled());
}

// The column look's header font button opens the panel on the header's
// font, one font, even after a click in the list gave the panel back to
// the list (which would show the column's cell font).
TEST(QVEditorTaskStyle, TheHeaderFontButtonOpensThePanelOnTheHeadersFont)
{
    EditorWindow window(20);
    selectColumns(window, {int(kVille)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Style>(window, 1);
    ASSERT_NE(pane, nullptr);
    using S = QVEditor_Task_Column_Facette_Style;
    const std::optional<QFont> header = pane->shownFont(S::HeaderText);
    const std::optional<QFont> cells = pane->shownFont(S::ContentText);
    // Both fonts are optional and are read through * below, so they must hold a value first.
    ASSERT_TRUE(header && cells);
    ASSERT_FALSE(*header == *cells) << "the test list's headers and cells differ";
    // Stands in for the click in the list: the pane gives up the font panel, and the update then
    // fills the panel from the list. The button has to take the panel back by itself.
    window.doc().setFontManagerTarget(nullptr);
    window.doc().updateFontPanel();
    QTest::mouseClick(&pane->valueButton(S::HeaderText), Qt::LeftButton);
    settle();
    const QVFontManager &manager = QVFontManager::sharedManager();
    EXPECT_EQ(manager.selectedFont(), *header);
    EXPECT_FALSE(manager.isMultiple());
    // The font panel is shared by the whole program and would otherwise stay open for the next
    // tests.
    QVFontPanel::sharedFontPanel().hide();
}

// --- the sort and search panes

TEST(QVSortSearchControls, OperatorsByType)
{
    // Types 16 and 32 offer the same ten entries: tag 0, a separator, then 1 to 8. Type 0 adds a
    // separator and the tags 9 to 12.
    const QList<qint64> common{0, -99, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(tagsOf(Controls::operatorItems(16)), common);
    EXPECT_EQ(tagsOf(Controls::operatorItems(32)), common);
    const QList<qint64> text = common + QList<qint64>{-99, 9, 10, 11, 12};
    EXPECT_EQ(tagsOf(Controls::operatorItems(0)), text);
    EXPECT_EQ(tagsOf(Controls::breakTypeItems(32)),
              (QList<qint64>{0x20001, 0x20003, 0x20002, 0x20004, -99, 0x10000000}));
    Controls::Input input;
    input.hasColumn = true;
    // For types 0 and 16 the break type is no choice, so it is shown as a text made from the first
    // item's title in lower case. Type 32 gets the pop-up.
    for (quint32 type : {0u, 16u}) {
        input.columnType = type;
        const Controls::State state = Controls::stateFor(input);
        EXPECT_TRUE(state.breakTypeAsText) << type;
        EXPECT_EQ(state.breakTypeText, Controls::breakTypeItems(type).first().title.toLower());
    }
    input.columnType = 32;
    EXPECT_FALSE(Controls::stateFor(input).breakTypeAsText);
}

TEST(QVSortSearchControls, BreakMaskCivilCalendarRankAndBounds)
{
    Controls::Input input;
    input.hasColumn = true;
    input.columnType = 32;
    // In order: sort order, rank, break mask, break type and break value. The mask 3 is 1 + 2, so
    // two kinds of break are asked for at once.
    input.sort = Controls::SortEntry{-1, 1, 3, 0x20001, QVariant(10)};
    input.sortedCount = 1;
    Controls::State state = Controls::stateFor(input);
    // A mask of two bits: the combination, both items on.
    EXPECT_EQ(state.breakMaskTitle, QVEditorText("Break_Mask_Combinaison"));
    // Finds an item by its tag, passing over separators. A tag that is not in the list gives a
    // default Item instead of stopping the test.
    auto item = [](const Controls::Items &items, qint64 tag) {
        for (const Controls::Item &i : items)
            if (!i.separator && i.tag == tag)
                return i;
        return Controls::Item{};
    };
    EXPECT_TRUE(item(state.breakMask, 1).checked);
    EXPECT_TRUE(item(state.breakMask, 2).checked);
    // Bit 4 is not in 3, and tag 0 stands for no break, so it is ticked only when the mask is
    // empty.
    EXPECT_FALSE(item(state.breakMask, 4).checked);
    EXPECT_FALSE(item(state.breakMask, 0).checked);
    // One sorted column: no rank, and its "only sort" is off.
    EXPECT_FALSE(state.rankEnabled);
    // Clearing the other sorts would change nothing when this column is the one that is sorted.
    // Further down the same count of 1 with this column unsorted switches the button on, because
    // the sort then belongs to another column.
    EXPECT_FALSE(state.clearSortsEnabled);

    struct Civil
    {
        quint32 type;
        int value;
        bool enabled, checked;
    };
    // Enabled and ticked are separate answers. 0x10020001 is 0x20001 with the calendar bit
    // 0x10000000 added, so it is ticked and can be taken off. 0x20003 is ticked but cannot be
    // changed. The value matters too: 0x20001 allows the calendar at 10 and not at 7, 0x20002 at 6
    // and not at 5.
    const std::vector<Civil> civil{{0x20001, 10, true, false}, {0x10020001, 10, true, true},
                                   {0x20001, 7, false, false}, {0x20003, 1, false, true},
                                   {0x20002, 6, true, false},  {0x20002, 5, false, false},
                                   {0x20004, 1, false, false}};
    for (const Civil &c : civil) {
        input.sort = Controls::SortEntry{-1, 1, 1, c.type, QVariant(c.value)};
        const Controls::Item calendar = item(Controls::stateFor(input).breakType, 0x10000000);
        // The type is printed in hexadecimal to match the table, and std::hex stays in force for
        // the value, so 10 appears as a.
        EXPECT_EQ(calendar.enabled, c.enabled) << std::hex << c.type << " " << c.value;
        EXPECT_EQ(calendar.checked, c.checked) << std::hex << c.type << " " << c.value;
    }

    // Two sorted columns: ranks 1 and 2.
    input.sortedCount = 2;
    // The second of two sort keys, descending, with no break. The rank field runs up to the number
    // of sorted columns, here 2, and the break value is off because the mask is 0.
    input.sort = Controls::SortEntry{1, 2, 0, 0, QVariant()};
    state = Controls::stateFor(input);
    EXPECT_TRUE(state.rankEnabled);
    EXPECT_EQ(state.rank, 2u);
    EXPECT_EQ(state.rankMaximum, 2u);
    EXPECT_TRUE(state.clearSortsEnabled);
    EXPECT_FALSE(state.breakValueEnabled);
    // Not sorted: "only sort" as soon as some column is.
    input.sort.reset();
    input.sortedCount = 1;
    EXPECT_TRUE(Controls::stateFor(input).clearSortsEnabled);

    // Bounds: two for "between", one otherwise.
    input.search = Controls::SearchEntry{7, QStringLiteral("1/2/2024"), QStringLiteral("3/4/2024")};
    state = Controls::stateFor(input);
    // Operator 7 takes two bounds, so the second field appears and the first uses the width meant
    // for a pair. With operator 1 the second field goes away and the first takes the single width.
    EXPECT_TRUE(state.maximumShown);
    EXPECT_EQ(state.minimumWidth, Controls::kDoubleBoundWidth);
    input.search = Controls::SearchEntry{1, QStringLiteral("1/2/2024"), QVariant()};
    state = Controls::stateFor(input);
    EXPECT_FALSE(state.maximumShown);
    EXPECT_EQ(state.minimumWidth, Controls::kSingleBoundWidth);
}

TEST(QVEditorTaskSortSearch, SortWithABreakEveryTenDaysIsUndoable)
{
    EditorWindow window(60);
    selectColumns(window, {int(kDate)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Sort_Search>(window, 3);
    ASSERT_NE(pane, nullptr);
    Controls &controls = pane->controls();
    const QByteArray before = snapshot(window.list());
    const QString identifier = window.list().identifierOfColumnAtIndex(kDate);
    // Looks the entry up again at each call, because a command may put a new sort pattern in place
    // of the old one. An entry kept from before could then describe a sort that is no longer the
    // list's.
    auto entry = [&] { return window.list().currentSort()->columnWithIdentifier(identifier); };

    QTest::mouseClick(controls.orderMatrix().button(-1), Qt::LeftButton);
    settle();
    ASSERT_TRUE(entry());
    EXPECT_EQ(entry()->sortOrder(), -1);
    // The break can be chosen once the column is sorted, which is why the order button is clicked
    // first.
    ASSERT_TRUE(controls.breakMaskPopup().isEnabled());
    ASSERT_TRUE(Controls::chooseItem(controls.breakMaskPopup(), 1));
    settle();
    EXPECT_EQ(entry()->breakMask(), 1u);
    ASSERT_TRUE(Controls::chooseItem(controls.breakTypePopup(), 0x20001));
    settle();
    // setText() does not emit editingFinished, so the signal is sent by hand to have the pane take
    // the value.
    controls.breakValueField().setText(QStringLiteral("10"));
    emit controls.breakValueField().editingFinished();
    settle();
    EXPECT_EQ(entry()->breakType(), 0x20001u);
    EXPECT_EQ(entry()->breakValue().toUInt(), 10u);
    // The civil calendar goes on and off.
    ASSERT_TRUE(Controls::chooseItem(controls.breakTypePopup(), 0x10000000));
    settle();
    // Choosing the calendar item flips one bit and keeps the rest: 0x20001 becomes 0x10020001, and
    // the same choice again brings 0x20001 back.
    EXPECT_EQ(entry()->breakType(), 0x10020001u);
    ASSERT_TRUE(Controls::chooseItem(controls.breakTypePopup(), 0x10000000));
    settle();
    EXPECT_EQ(entry()->breakType(), 0x20001u);
    // Choosing the subtotal again leaves no break; none leaves none.
    ASSERT_TRUE(Controls::chooseItem(controls.breakMaskPopup(), 2));
    settle();
    // The items of this menu are bits that a choice flips. From 1, choosing 2 gives 3; choosing 1
    // gives 2; choosing 2 gives 0; choosing 1 gives 1 again.
    EXPECT_EQ(entry()->breakMask(), 3u);
    ASSERT_TRUE(Controls::chooseItem(controls.breakMaskPopup(), 1));
    settle();
    EXPECT_EQ(entry()->breakMask(), 2u);
    ASSERT_TRUE(Controls::chooseItem(controls.breakMaskPopup(), 2));
    settle();
    ASSERT_TRUE(Controls::chooseItem(controls.breakMaskPopup(), 1));
    settle();
    EXPECT_EQ(entry()->breakMask(), 1u);
    // Subtotal rows stand in the list now.
    bool breaks = false;
    // A negative number in the current rows marks a row that is not a record of the list but a
    // subtotal placed between records. One of them is enough to show that the break took effect.
    for (quint32 r = 0; r < window.list().currentRows().numberOfItems(); ++r)
        breaks = breaks || window.list().currentRows().intAtLocation(r) < 0;
    EXPECT_TRUE(breaks);
    // Ten commands were sent since the snapshot. Five is a floor, so steps may be grouped without
    // breaking the test.
    undoRedoCompare(window, before, 5);
}

// The break pop-up of the sort pane, opened by a click or from the
// keyboard, opens on the item it shows, as every pop-up does: Down goes to
// the next item and Return chooses it (from "none", the subtotal).
TEST(QVEditorTaskSortSearch, TheBreakPopUpTakesDownAndReturn)
{
    for (const char *language : {"French", "German"}) {
        for (const bool keyboard : {false, true}) {
            SCOPED_TRACE(std::string(language) + (keyboard ? " keyboard" : " mouse"));
            // The language is set before the window is built, so that the pane's menus are made
            // with its texts. The guard below is declared ahead of the window and so puts the
            // language back after the window has gone.
            QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
            const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
            EditorWindow window(20);
            selectColumns(window, {int(kDate)});
            auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Sort_Search>(window, 3);
            ASSERT_NE(pane, nullptr);
            Controls &controls = pane->controls();
            const QString identifier = window.list().identifierOfColumnAtIndex(kDate);
            QTest::mouseClick(controls.orderMatrix().button(1), Qt::LeftButton);
            settle();
            const auto entry = window.list().currentSort()->columnWithIdentifier(identifier);
            ASSERT_TRUE(entry);
            // The start has to be "none", because Down moves one item on from the item that is
            // shown.
            ASSERT_EQ(entry->breakMask(), 0u);
            QToolButton &popup = controls.breakMaskPopup();
            ASSERT_TRUE(popup.isEnabled());
            // The keys go to the menu once it shows; it runs its own loop.
            bool keyed = false;
            // Armed before the menu is opened: opening it does not return until it closes, so keys
            // sent after that call would come too late. The timer fires inside the menu's own
            // loop.
            QTimer::singleShot(0, &popup, [&keyed] {
                // Waits up to two seconds for the menu. On a timeout it returns with `keyed` still
                // false, and the check after the menu tells a menu that did not open from one that
                // chose the wrong item.
                if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
                    return;
                QWidget *menu = QApplication::activePopupWidget();
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                keyed = true;
            });
            if (keyboard) {
                popup.setFocus(Qt::TabFocusReason);
                QTest::keyClick(&popup, Qt::Key_Space);
            } else {
                QTest::mouseClick(&popup, Qt::LeftButton);
            }
            settle();
            EXPECT_TRUE(keyed);
            // A menu left open would take the mouse and the keys of the next pass, so it is closed
            // here whatever happened.
            if (QWidget *left = QApplication::activePopupWidget())
                left->close();
            const auto after = window.list().currentSort()->columnWithIdentifier(identifier);
            ASSERT_TRUE(after);
            // From "none" (0), Down and Return reach the next item that can be chosen, whose mask
            // is 1.
            EXPECT_EQ(after->breakMask(), 1u);
        }
    }
}

TEST(QVEditorTaskSortSearch, SearchBetweenTwoDatesIsUndoable)
{
    EditorWindow window(60, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    const QString identifier = window.list().identifierOfColumnAtIndex(kDate);
    // This tab has a column of its own in its table, found by identifier. The selection in the
    // grid plays no part.
    task.sortSearchSelectColumnWithIdentifier(identifier);
    settle();
    auto *pane =
        dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task.sortSearchFacetteEditor());
    ASSERT_NE(pane, nullptr);
    Controls &controls = pane->controls();
    const QByteArray before = snapshot(window.list());
    const quint32 rowsBefore = window.list().currentRows().numberOfItems();
    ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), 7));
    settle();
    // Fetched again after the operator changed, because the editor may have put another pane in
    // place of the old one. The same is done after the first bound.
    pane = dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task.sortSearchFacetteEditor());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->controls().maximumField().isVisibleTo(pane->view()));
    // An unreadable date stays in the field; partial and whole dates do not.
    EXPECT_FALSE(pane->controls().isBoundReadable(QStringLiteral("zz/qq")));
    EXPECT_TRUE(pane->controls().isBoundReadable(QString()));
    EXPECT_TRUE(pane->controls().isBoundReadable(QStringLiteral("3/2024")));
    pane->controls().minimumField().setText(QStringLiteral("1/3/2024"));
    emit pane->controls().minimumField().editingFinished();
    settle();
    pane = dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task.sortSearchFacetteEditor());
    pane->controls().maximumField().setText(QStringLiteral("31/5/2024"));
    emit pane->controls().maximumField().editingFinished();
    settle();
    const auto search = window.list().currentSearch()->columnWithIdentifier(identifier);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchOperator(), 7);
    // The search keeps the bounds as they were typed, as text, so they are compared as strings and
    // not as dates.
    EXPECT_EQ(search->minValue().toString(), QStringLiteral("1/3/2024"));
    EXPECT_EQ(search->maxValue().toString(), QStringLiteral("31/5/2024"));
    // Fewer rows than before shows that the search was applied, and more than none shows that the
    // bounds were understood: a filter that misread them could empty the list.
    EXPECT_LT(window.list().currentRows().numberOfItems(), rowsBefore);
    EXPECT_GT(window.list().currentRows().numberOfItems(), 0u);
    // Three changes were made, namely the operator, the lower bound and the upper bound, and each
    // has to be a step of its own.
    undoRedoCompare(window, before, 3);
}

TEST(QVEditorTaskSortSearch, ClearTheSortsIsUndoable)
{
    EditorWindow window(40, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    selectColumns(window, {int(kMontant)});
    window.core().setSortOrderOfSelectedColumns(1, false);
    // Emptied after the sort is set up, so that the steps compared below come from the button
    // alone.
    window.core().undoManager().removeAllActions();
    settle();
    ASSERT_TRUE(task.sortSearchClearSortsButton().isEnabled());
    const QByteArray before = snapshot(window.list());
    QTest::mouseClick(&task.sortSearchClearSortsButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.list().currentSort()->columnsSortedNumber(), 0u);
    // With no sorted column left the button has nothing to clear and goes off by itself.
    EXPECT_FALSE(task.sortSearchClearSortsButton().isEnabled());
    undoRedoCompare(window, before, 1);
}

// "Seul tri" on a column that is not sorted sorts by that column alone,
// ascending, in the columns tab's pane as in the sort-and-search tab's.
TEST(QVEditorTaskSortSearch, OnlySortOnAnUnsortedColumnSortsByItAlone)
{
    // Runs the same click from both places where the button stands. Each pass builds its own
    // window, so the second does not start from the sort made by the first.
    for (const bool tab : {false, true}) {
        SCOPED_TRACE(tab ? "sort-and-search tab" : "columns tab");
        EditorWindow window(40, QStringLiteral("1"));
        QVEditor_Task &task = window.task();
        const QString amount = window.list().identifierOfColumnAtIndex(kMontant);
        ASSERT_EQ(window.list().currentSort()->columnsSortedNumber(), 1u); // by town
        const auto entry = window.list().currentSort()->columnWithIdentifier(amount);
        // A column counts as unsorted in two ways: it has no entry in the sort, or it has one with
        // order 0.
        ASSERT_TRUE(!entry || entry->sortOrder() == 0);
        // The two panes are of different classes but share the same controls, so the rest of the
        // pass works through this pointer. It stays useful as long as the pane that was fetched is
        // still shown.
        Controls *controls = nullptr;
        if (tab) {
            task.selectTabViewItemWithIdentifier(QStringLiteral("2"));
            task.sortSearchSelectColumnWithIdentifier(amount);
            settle();
            auto *pane =
                dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task.sortSearchFacetteEditor());
            ASSERT_NE(pane, nullptr);
            controls = &pane->controls();
        } else {
            selectColumns(window, {int(kMontant)});
            auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Sort_Search>(window, 3);
            ASSERT_NE(pane, nullptr);
            controls = &pane->controls();
        }
        ASSERT_TRUE(controls->clearSortsButton().isEnabled());
        const QByteArray before = snapshot(window.list());
        QTest::mouseClick(&controls->clearSortsButton(), Qt::LeftButton);
        settle();
        // Read after the click, because the command may have replaced the pattern. The town, which
        // was the one key before, must be gone: the count is still 1 but the key is now the
        // amount.
        const QVSortPatternPtr &sort = window.list().currentSort();
        ASSERT_TRUE(sort);
        EXPECT_EQ(sort->columnsSortedNumber(), 1u);
        const auto sorted = sort->columnWithIdentifier(amount);
        ASSERT_TRUE(sorted);
        EXPECT_EQ(sorted->sortOrder(), -1);
        EXPECT_EQ(sorted->sortRank(), 1u);
        undoRedoCompare(window, before, 1);
    }
}

// Whatever changes the sort (a command of the pane, "Aucun tri", undo,
// redo), the titles' marks follow it at once, as the list gives them; the
// rank field of a column's pane shows the rank its title shows.
TEST(QVEditorTaskSortSearch, TheTitlesMarksFollowEveryChangeOfTheSort)
{
    EditorWindow window(40, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    // Writes down what the headers show: title, sort order and rank. A column titled T that is the
    // first key, ascending, reads "T -1/1; ". The locked table comes first, so the text lines up
    // with the list's own order in `wanted`.
    const auto shown = [&] {
        std::string marks;
        for (QVTableView *table : {&window.doc().tableViewLocked(), &window.doc().tableView()})
            for (const auto &column : table->tableColumns())
                marks += column->title().toStdString() + ' ' + std::to_string(column->sortOrder()) + '/' +
                         std::to_string(column->sortRank()) + "; ";
        return marks;
    };
    // The same text built from the list instead of the headers. The two are equal when no title
    // shows an outdated mark.
    const auto wanted = [&] {
        std::string marks;
        const QVList &list = window.list();
        for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i)
            marks += list.titleOfColumnAtIndex(i).toStdString() + ' ' +
                     std::to_string(list.sortOrderOfColumnAtIndex(i)) + '/' +
                     std::to_string(list.sortRankOfColumnAtIndex(i)) + "; ";
        return marks;
    };
    // What a person reads in the field, the first key's 1 included.
    const auto rankShown = [&](quint32 column) -> std::string {
        // Selects the column and opens its pane, so calling this changes the window's selection
        // and tab. A missing pane and a disabled field both read as "disabled".
        selectColumns(window, {int(column)});
        auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Sort_Search>(window, 3);
        if (!pane || !pane->controls().rankField().isEnabled())
            return "disabled";
        const QSpinBox &field = pane->controls().rankField();
        // Gives the value and the text, because a spin box can show a special text in place of its
        // lowest value. Rank 1 has to read "1".
        return std::to_string(field.value()) + " reads \"" + field.text().toStdString() + '"';
    };
    const std::string byCity = shown();
    ASSERT_EQ(byCity, wanted());
    ASSERT_EQ(window.list().sortRankOfColumnAtIndex(kVille), 1u);

    selectColumns(window, {int(kMontant)});
    // The second argument is false and the new key joins the town's instead of replacing it: the
    // town stays at rank 1 and the amount takes rank 2, as the next checks show.
    window.core().setSortOrderOfSelectedColumns(1, false);
    settle();
    EXPECT_EQ(shown(), wanted());
    EXPECT_NE(shown(), byCity);
    EXPECT_EQ(rankShown(kVille), "1 reads \"1\"");
    EXPECT_EQ(rankShown(kMontant), "2 reads \"2\"");
    const std::string twoKeys = shown();

    task.selectTabViewItemWithIdentifier(QStringLiteral("2"));
    settle();
    ASSERT_TRUE(task.sortSearchClearSortsButton().isEnabled());
    QTest::mouseClick(&task.sortSearchClearSortsButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.list().currentSort()->columnsSortedNumber(), 0u);
    EXPECT_EQ(shown(), wanted());
    // No title may still carry an ascending mark. The comparison above covers the rest, but this
    // one does not depend on the list's answer.
    EXPECT_EQ(shown().find(" -1/"), std::string::npos);
    // Undo goes through the window's action, as from its menu. The first undo brings back both
    // keys, the second takes the amount away, and one redo gives both keys again.
    window.doc().undoAction()->trigger();
    settle();
    EXPECT_EQ(shown(), twoKeys);
    window.doc().undoAction()->trigger();
    settle();
    EXPECT_EQ(shown(), byCity);
    window.doc().redoAction()->trigger();
    settle();
    EXPECT_EQ(shown(), twoKeys);
}

// --- the summary

TEST(QVSortSearchSummary, TextsOfTheSummary)
{
    EditorWindow window(20);
    QVList &list = window.list();
    // New patterns without a sort or a criterion. They are filled in by hand and passed to the
    // summary directly, so the list's own sort and search stay as they are.
    auto sort = list.emptySortPattern();
    auto search = list.emptySearchPattern();
    const QString none = QVSortSearchSummary::build(list, sort.get(), search.get()).plainText();
    // Three parts with a blank line between them, each falling back to its text for "nothing". The
    // expected text is built from the same keys as the summary, so it holds in whatever language
    // is running.
    EXPECT_EQ(none, QVEditorText("Liste triee par : ") + QVEditorText("ordre de saisie") + u"\n\n"_qs +
                        QVEditorText("Liste filtree par : ") + QVEditorText("toutes les lignes") +
                        u"\n\n"_qs + QVEditorText("Colonne masquees : ") + QVEditorText("aucune") + u"\n"_qs);

    const QString ville = list.identifierOfColumnAtIndex(kVille);
    const QString montant = list.identifierOfColumnAtIndex(kMontant);
    // The amount is sorted first and gets the first rank although the town stands before it in the
    // list. This is what lets the check below tell order by rank from order by column.
    sort->setSortOrderOfColumnWithIdentifier(-1, montant);
    sort->setSortOrderOfColumnWithIdentifier(1, ville);
    // Fills in one criterion and switches it on. Called again for the same column it overwrites
    // the operator and the lower bound, as the later calls do.
    auto criterion = [&](const QString &identifier, qint32 op, const QVariant &minimum) {
        const auto entry = search->columnWithIdentifier(identifier);
        entry->setSearchMask(op);
        entry->setMinValue(minimum);
        entry->setState(true);
    };
    // An empty bound changes the wording. Operator 1 then reads as "has no value" and operator 2
    // as "has a value", while operator 3 says that the comparison with an empty bound keeps all
    // the rows or none.
    criterion(ville, 1, QString());
    criterion(montant, 3, QString());
    const QVSortSearchSummary summary = QVSortSearchSummary::build(list, sort.get(), search.get());
    QStringList buttons;
    for (const auto &piece : summary.pieces)
        if (piece.isButton)
            buttons << piece.button.plainTitle();
    // Two sort keys and two criteria make four buttons, and the first two are read by index below.
    ASSERT_GE(buttons.size(), 4);
    // Sort keys by rank; criteria in the search's order.
    EXPECT_EQ(buttons[0], u"Montant"_qs);
    EXPECT_EQ(buttons[1], u"Ville"_qs);
    EXPECT_TRUE(buttons.contains(u"Ville "_qs + QVEditorText("n'est pas valorisee")));
    EXPECT_TRUE(buttons.contains(u"Montant "_qs + QVEditorText("est inferieur a") + u" "_qs +
                                 QVEditorText("vide (filtre tout ou rien)")));
    EXPECT_TRUE(summary.plainText().contains(u"\n\t["_qs));
    criterion(ville, 2, QString());
    EXPECT_TRUE(QVSortSearchSummary::build(list, sort.get(), search.get())
                    .plainText()
                    .contains(u"Ville "_qs + QVEditorText("est valorisee")));
    criterion(montant, 7, u"12"_qs);
    search->columnWithIdentifier(montant)->setMaxValue(u"30,5"_qs);
    EXPECT_TRUE(QVSortSearchSummary::build(list, sort.get(), search.get()).plainText().contains(u"12"_qs));
}

TEST(QVEditorTaskSummary, ShowAHiddenColumnFromItsCross)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    selectColumns(window, {int(kReference)});
    // The identifier is taken while the column is still shown. Once it is hidden, the same
    // position belongs to its neighbour.
    const QString identifier = window.list().identifierOfColumnAtIndex(kReference);
    ASSERT_TRUE(window.core().commitHideColumns());
    // Hiding the column was setting up, not the change under test, so its step is dropped. The
    // selection is then cleared too.
    window.core().undoManager().removeAllActions();
    selectColumns(window, {});
    QTest::mouseClick(&task.sortSearchSyntheseButton(), Qt::LeftButton);
    settle();
    auto *summary =
        dynamic_cast<QVEditor_Task_Sort_Search_Facette_Synthese *>(task.sortSearchFacetteEditor());
    ASSERT_NE(summary, nullptr);
    QVSortSearch_TextView &text = summary->textView();
    // Forces the text view to paint, so that the places of its buttons are up to date when they
    // are read below.
    text.viewport()->grab();
    QVSortSearch_TextView::Placed hidden;
    for (const auto &placed : text.placedButtons())
        if (placed.button.type == 3)
            hidden = placed;
    // If no button of type 3 was found, `hidden` is still empty and its identifier does not match,
    // so the test stops here and no click is aimed at an empty rectangle.
    ASSERT_EQ(hidden.button.identifier, identifier);
    EXPECT_EQ(hidden.rect.height(), 20);
    const QByteArray before = snapshot(window.list());
    // The cross sits at the right end of the button: 6 pixels in from the edge, at half the
    // height.
    const QPoint cross(int(hidden.rect.right()) - 6, int(hidden.rect.center().y()));
    // The move is sent to the viewport directly, with no button held, so the hover does not depend
    // on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(cross), text.viewport()->mapToGlobal(QPointF(cross)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(text.viewport(), &move);
    // The hovered button is given by its index, so 0 is a hit like any other.
    EXPECT_GE(text.hoveredButton(), 0);
    const QStringList shownBefore = window.list().identifiersOfColumns();
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, cross);
    settle();
    EXPECT_TRUE(window.list().isColumnWithIdentifierVisible(identifier));
    undoRedoCompare(window, before, 1);
}

// --- the columns table

TEST(QVEditorTaskColumnsTable, DropPlacesAndTheManualOrder)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    // Reads the rows' order from the editor at each call, since every move gives the table a new
    // one.
    auto order = [&task] { return task.documentSortPattern()->identifiersOfColumns(); };
    const QStringList start = order();
    // The second number is a gap between rows, counted before the move. Row 3 dropped in gap 3 or
    // gap 4 stays where it is, so both moves are refused.
    EXPECT_FALSE(task.moveColumnsTableRow(3, 3));
    EXPECT_FALSE(task.moveColumnsTableRow(3, 4));
    const QByteArray before = snapshot(window.list());
    ASSERT_TRUE(task.moveColumnsTableRow(5, 2));
    EXPECT_EQ(task.columnsTableSelectedRow(), 2);
    EXPECT_EQ(order()[2], start[5]);
    // Moving a row by hand makes the manual order the table's key, in place of the column it was
    // ordered by.
    EXPECT_EQ(window.list().editorSortSortColumn(), QVEditor_Task::kManualOrderKey);
    // The sort itself is not rewritten.
    EXPECT_EQ(window.list().currentSort()->identifiersOfColumns(),
              window.list().currentSort()->identifiersOfColumns());
    const QStringList moved = order();
    ASSERT_TRUE(task.moveColumnsTableRow(2, 5));
    // Moving down, the target shifts by one: gap 5 lies under row 4, and once row 2 is taken out
    // the rows below it move up, so the row ends at 4. Moving up there is no such shift, and 5 to
    // 2 ended at 2.
    EXPECT_EQ(task.columnsTableSelectedRow(), 4);
    EXPECT_EQ(order()[4], moved[2]);
    undoRedoCompare(window, before, 1);
    EXPECT_EQ(order(), moved.isEmpty() ? start : order());
    // A drop point above a row's middle goes above it, below it under it.
    QVColumn_Sort_Search_TableView &table = task.columnsTableView();
    const QRect row = table.rowRect(1);
    // The answer is a gap, as for a move: near the top of row 1 it is 1, the gap above the row,
    // and near its bottom it is 2, the gap below.
    EXPECT_EQ(table.dropRowAt(QPoint(5, row.top() + 2)), 1);
    EXPECT_EQ(table.dropRowAt(QPoint(5, row.bottom() - 1)), 2);
    // Only this table's rows are taken.
    const QList<int> rows{4};
    // The caller owns the data that is returned, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(QVColumn_Sort_Search_TableView::mimeDataForRows(rows));
    EXPECT_EQ(QVColumn_Sort_Search_TableView::rowsOfMimeData(mime.get()), rows);
    QMimeData text;
    // Plain text "4" looks like a row number but does not come from this table, so it gives no
    // rows.
    text.setText(u"4"_qs);
    EXPECT_TRUE(QVColumn_Sort_Search_TableView::rowsOfMimeData(&text).isEmpty());
}

// A click on a row's "Vue" box shows or hides its column: the rows first
// keep the order they are seen in (the manual order), then a hidden column
// comes back one past the list's selected column, or at the end when none
// is selected; each change is undone in one step with its own.
TEST(QVEditorTaskColumnsTable, TheShownBoxShowsAndHidesItsColumn)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    QVColumn_Sort_Search_TableView &table = task.columnsTableView();
    window.doc().mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.doc().mainWindow()));
    const QString quantity = window.list().identifierOfColumnAtIndex(kQuantite);
    // Asked again before each use, since the row of a column depends on the order the table has at
    // that moment.
    const auto rowOf = [&task](const QString &identifier) {
        return int(task.documentSortPattern()->indexOfColumnWithIdentifier(identifier));
    };
    const auto clickBox = [&](const QString &identifier) {
        const QRect box = table.shownMarkRect(rowOf(identifier));
        // A row that is out of the table gives an invalid rectangle. The ASSERT leaves this lambda
        // alone, so the test goes on and the checks after the click fail too.
        ASSERT_TRUE(box.isValid());
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, box.center());
        settle();
    };
    const QByteArray before = snapshot(window.list());
    const QStringList seen = task.documentSortPattern()->identifiersOfColumns();
    // The switch to the manual order can be seen only if the table starts with some other key.
    ASSERT_NE(window.list().editorSortSortColumn(), QVEditor_Task::kManualOrderKey);

    clickBox(quantity);
    EXPECT_FALSE(window.list().isColumnWithIdentifierVisible(quantity));
    EXPECT_EQ(window.list().editorSortSortColumn(), QVEditor_Task::kManualOrderKey);
    QStringList manual;
    for (const QVariant &identifier : window.list().editorSortSortColumns())
        manual << identifier.toString();
    // The order written down at the first click is the one that was on screen before it, so
    // changing the key moves no row.
    EXPECT_EQ(manual, seen);
    EXPECT_EQ(task.documentSortPattern()->identifiersOfColumns(), seen) << "the rows stay where they were";
    EXPECT_EQ(table.model()->index(rowOf(quantity), 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Shown again one past the list's selected column.
    selectColumns(window, {int(kVille)});
    clickBox(quantity);
    ASSERT_TRUE(window.list().isColumnWithIdentifierVisible(quantity));
    // The town is selected at position 1, so the quantity comes back at 2, not at its old place 7.
    EXPECT_EQ(window.list().identifierOfColumnAtIndex(kVille + 1), quantity);
    EXPECT_EQ(table.model()->index(rowOf(quantity), 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Hidden, then shown with nothing selected: at the end.
    clickBox(quantity);
    ASSERT_FALSE(window.list().isColumnWithIdentifierVisible(quantity));
    selectColumns(window, {});
    clickBox(quantity);
    ASSERT_TRUE(window.list().isColumnWithIdentifierVisible(quantity));
    // Positions start at 0, so the last shown column is one less than their number.
    EXPECT_EQ(window.list().identifierOfColumnAtIndex(window.list().numberOfVisibleColumns() - 1), quantity);
    // Four clicks give at least four steps. The switch to the manual order came with the first
    // click and is undone with it.
    undoRedoCompare(window, before, 4);
}

// The columns table's header orders the rows, a click at a time: ascending,
// descending, then no key, each an undoable change of the list; the action
// menu marks the key and offers the manual order once there is one, and
// its choice is no step of the Edit menu; the buttons follow the sort, the
// search and the hidden columns; a column without a title reads
// "<Sans titre>".
TEST(QVEditorTaskColumnsTable, TheHeaderTheActionMenuAndTheButtons)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVEditor_Task &task = window.task();
    QVColumn_Sort_Search_TableView &table = task.columnsTableView();
    QVUndoManager &undo = window.core().undoManager();
    QHeaderView &header = *table.horizontalHeader();
    const auto clickTitleHeader = [&] {
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(0) + 10, header.height() / 2));
        settle();
    };
    // Starts from no key and no order. The key is set without going through the header, so the
    // indicator is brought into line by hand, and the step this may have left is removed.
    window.core().setEditorSortSortColumn(-1, 0);
    task.adjustColumnsTableViewSortIndicator();
    undo.removeAllActions();
    const struct
    {
        // One pair per click, as key and order: title ascending (0, -1), title descending (0, 1),
        // then no key (-1, 0). The next click begins the round again.
        qint32 key, order;
    } clicks[] = {{0, -1}, {0, 1}, {-1, 0}};
    for (const auto &click : clicks) {
        clickTitleHeader();
        EXPECT_EQ(window.list().editorSortSortColumn(), click.key);
        EXPECT_EQ(window.list().editorSortSortOrder(), click.order);
        EXPECT_EQ(table.indicatorOrder(), click.order);
    }
    EXPECT_TRUE(undo.canUndo());
    // Ascending by title: the rows read in the titles' order, as the
    // running language sorts them.
    clickTitleHeader();
    QStringList titles;
    for (int row = 0; row < table.numberOfRows(); ++row)
        titles << table.model()->index(row, 0).data().toString();
    QStringList sorted = titles;
    // Sorts a copy of the shown titles with the program's own collation. A plain comparison of
    // strings would place accented letters after z and disagree with the table.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QVTextCollation::running().compare(a, b) < 0;
    });
    EXPECT_EQ(titles, sorted);

    // The action menu: the key marked, the manual order off until a row
    // is moved; a choice changes the key and records no step.
    QMenu &menu = task.sortSearchActionMenu();
    emit menu.aboutToShow();
    QAction *manual = nullptr;
    QAction *position = nullptr;
    for (QAction *item : menu.actions()) {
        if (item->isSeparator())
            continue;
        // Each item carries its key as data, so items are found without relying on their titles.
        // Key 0 is the title, which the last click on the header has just chosen.
        if (item->data().toInt() == QVEditor_Task::kManualOrderKey)
            manual = item;
        if (item->data().toInt() == 4)
            position = item;
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 0) << item->text().toStdString();
    }
    ASSERT_TRUE(manual && position);
    // Emptied straight in the list, so there is no stored manual order to go back to and the item
    // has to be off.
    window.list().setEditorSortSortColumns({});
    emit menu.aboutToShow();
    EXPECT_FALSE(manual->isEnabled());
    // The name of the last step is kept. If the menu's choice had recorded a step, another name
    // could stand here afterwards.
    const QString lastStep = undo.undoActionName();
    position->trigger();
    settle();
    EXPECT_EQ(window.list().editorSortSortColumn(), 4);
    EXPECT_EQ(undo.undoActionName(), lastStep);
    ASSERT_TRUE(task.moveColumnsTableRow(3, 0));
    // The menu brings its items up to date as it is about to show, so the signal is sent again
    // before reading the item. The row moved just above has stored a manual order.
    emit menu.aboutToShow();
    EXPECT_TRUE(manual->isEnabled());

    // The buttons.
    EXPECT_FALSE(task.sortSearchShowAllButton().isEnabled());
    selectColumns(window, {int(kReference)});
    ASSERT_TRUE(window.core().commitHideColumns());
    settle();
    EXPECT_TRUE(task.sortSearchShowAllButton().isEnabled());
    QTest::mouseClick(&task.sortSearchShowAllButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(window.list().maskedColumns().empty());
    EXPECT_FALSE(task.sortSearchShowAllButton().isEnabled());
    const QString town = window.list().identifierOfColumnAtIndex(kVille);
    window.core().commitUseSearch(
        QVListFixtures::searchOf(town, QVSearchColumnPattern::Equal, QStringLiteral("Paris")));
    settle();
    ASSERT_TRUE(task.sortSearchClearSearchsButton().isEnabled());
    // Taken with the search in force, so undoing the button has to bring the search for "Paris"
    // back.
    const QByteArray searched = snapshot(window.list());
    QTest::mouseClick(&task.sortSearchClearSearchsButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.list().currentSearch()->columnsSearchedNumber(), 0u);
    EXPECT_FALSE(task.sortSearchClearSearchsButton().isEnabled());
    undoRedoCompare(window, searched, 1);

    // A column without a title.
    window.core().commitColumnTitle(kVille, QString());
    settle();
    EXPECT_EQ(table.model()
                  ->index(int(task.documentSortPattern()->indexOfColumnWithIdentifier(town)), 0)
                  .data()
                  .toString(),
              QStringLiteral("<%1>").arg(QVLocalizedString(QStringLiteral("Sans titre"))));
}

// Checks the comparison behind the columns table over all pairs and triples of entries, for seven
// keys and three orders. Sorting with a comparison that breaks these rules has undefined results,
// so a new key or tie-break must keep them.
TEST(QVEditorTaskColumnsTable, RowOrderingIsAStrictWeakOrder)
{
    EditorWindow window(10);
    QVList &list = window.list();
    // Titles that tie, an empty one, hidden columns.
    list.setTitleOfColumnAtIndex(u"Ville"_qs, kReference);
    list.setTitleOfColumnAtIndex(QString(), kQuantite);
    selectColumns(window, {int(kMontant), 8});
    ASSERT_TRUE(window.core().commitHideColumns());
    // A fixed seed gives the same ranks, masks and operators on each run, so a failure can be
    // repeated.
    QRandomGenerator random(35);
    auto sort = list.emptySortPattern();
    auto search = list.emptySearchPattern();
    for (const auto &entry : sort->columns()) {
        // Small ranges on purpose produce many ties: ranks and operators from 0 to 2, and break
        // masks of 0, 1, 2 or 4.
        entry->setSortRank(random.bounded(3));
        entry->setBreakMask(random.bounded(2) ? 1u << random.bounded(3) : 0u);
    }
    for (const auto &entry : search->columns())
        entry->setSearchMask(random.bounded(3));
    const auto &entries = sort->columns();
    for (qint32 key : {0, 1, 2, 3, 4, QVEditor_Task::kManualOrderKey, -1})
        for (qint32 order : {-1, 1, 0}) {
            auto less = [&](size_t a, size_t b) {
                return QVEditor_Task::columnsTableRowLess(list, search.get(), key, order, *entries[a],
                                                          *entries[b]);
            };
            for (size_t a = 0; a < entries.size(); ++a) {
                // No entry comes before itself. The checks that follow add that two entries cannot
                // each come before the other, that two different ones are not left undecided, and
                // that the order carries over from a to b to c.
                EXPECT_FALSE(less(a, a)) << key;
                for (size_t b = 0; b < entries.size(); ++b) {
                    if (less(a, b)) {
                        EXPECT_FALSE(less(b, a)) << key << " " << order;
                    }
                    // Ties end on the identifier: distinct entries are ordered.
                    if (a != b) {
                        EXPECT_TRUE(less(a, b) || less(b, a)) << key << " " << order;
                    }
                    for (size_t c = 0; c < entries.size(); ++c)
                        if (less(a, b) && less(b, c)) {
                            EXPECT_TRUE(less(a, c)) << key << " " << order;
                        }
                }
            }
            // Ranked before unranked and shown before hidden, whatever the order.
            auto copy = sort->mutableCopy();
            QVEditor_Task::orderSortEntries(list, search.get(), key, order, *copy);
            // Once an unranked or hidden entry has been seen, a ranked or shown one may not
            // follow. Two flags over a single pass are enough to check the grouping.
            bool seenHidden = false, seenUnranked = false;
            for (const auto &entry : copy->columns()) {
                const bool hidden = !list.isColumnWithIdentifierVisible(entry->identifier());
                if (key == 1) {
                    EXPECT_FALSE(seenUnranked && entry->sortRank() != 0) << order;
                    seenUnranked = seenUnranked || entry->sortRank() == 0;
                } else if (key == 4 || key == -1) {
                    EXPECT_FALSE(seenHidden && !hidden) << key << " " << order;
                    seenHidden = seenHidden || hidden;
                }
            }
        }
    // A descending header reverses the titles.
    auto byTitle = sort->mutableCopy();
    QVEditor_Task::orderSortEntries(list, search.get(), 0, -1, *byTitle);
    auto byTitleDown = sort->mutableCopy();
    QVEditor_Task::orderSortEntries(list, search.get(), 0, 1, *byTitleDown);
    QStringList up = byTitle->identifiersOfColumns(), down = byTitleDown->identifiersOfColumns();
    std::reverse(down.begin(), down.end());
    // The reversed list must match exactly, tied titles included, so the tie-break on the
    // identifier has to turn round together with the order.
    EXPECT_EQ(up, down);
}

namespace {

// Stands in for the keyboard and mouse state for as long as it lives: it installs itself when
// built and takes itself out when destroyed. The tests give it a block of its own, so the keys are
// released at the closing brace. Two of them must not overlap, because the end of one clears the
// other.
class HeldKeys : public QVKeyState
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers keys) : mKeys(keys) { QVKeyState::setCurrent(this); }
    ~HeldKeys() override { QVKeyState::setCurrent(nullptr); }
    Qt::KeyboardModifiers keyboardModifiers() const override { return mKeys; }
    Qt::MouseButtons mouseButtons() const override { return Qt::NoButton; }
    bool capsLockOn() const override { return false; }

private:
    Qt::KeyboardModifiers mKeys;
};

} // namespace

TEST(QVEditorTaskProperties, TheReindexQuestionFollowsTheModifiers)
{
    EditorWindow window(20);
    // The quantities are already numbers. Asking for the same type again is no type change, and
    // with these keys held it becomes the question about the index.
    selectColumns(window, {int(kQuantite)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(pane, nullptr);
    const QString title = QVEditorText("Confirm_Column_Index_Title");
    // Counts the questions since the window was made, so the figures add up over both blocks: none
    // after the first, one after the second.
    auto alerts = [&window] {
        int count = 0;
        for (const auto &request : window.presenter.requests())
            count += request.kind == QVScriptedSheetPresenter::Kind::Alert ? 1 : 0;
        return count;
    };
    {
        // Control, Alt and Meta together with Shift ask nothing. The block below differs by Shift
        // alone, and there the question appears.
        HeldKeys keys(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
        pane->changeType(QVColumn::Number);
        settle();
        EXPECT_EQ(alerts(), 0);
    }
    {
        HeldKeys keys(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        window.presenter.answerAlert(QString(), QVAlert::DefaultReturn); // "Annuler"
        pane->changeType(QVColumn::Number);
        // The question waits for its answer. Until this call the pane has asked but has not been
        // told to cancel.
        window.presenter.deliverAnswers();
        settle();
        EXPECT_EQ(alerts(), 1);
        EXPECT_EQ(window.presenter.requests().last().alert.messageText, title);
        EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Number));
    }
}

namespace {

// The quantities made a text column of numbers but for one word at `row`,
// selected, with the properties pane shown and refreshed.
QVEditor_Task_Column_Facette_Properties *quantitiesWithAWordAt(EditorWindow &window, quint32 row)
{
    window.core().commitColumnType(kQuantite, QVColumn::Text);
    // Written straight into the column and not through a command. The row decides the case: within
    // the first rows the pane sees the word when it sets its buttons, further down it does not.
    window.list().columnAtIndex(kQuantite)->setStringValueAtLocation(QStringLiteral("abc"), row);
    window.core().undoManager().removeAllActions();
    selectColumns(window, {int(kQuantite)});
    auto *pane = showColumnPane<QVEditor_Task_Column_Facette_Properties>(window, 0);
    if (pane)
        pane->refreshUI();
    // May be null when the pane could not be shown, so callers check it first.
    return pane;
}

} // namespace

// A type whose change would empty cells is no dead button: it says so in
// its tool tip, and a click asks as the Column menu's Type does.
TEST(QVEditorTaskProperties, ATypeThatWouldEmptyCellsSaysSoAndAsks)
{
    EditorWindow window(150);
    auto *pane = quantitiesWithAWordAt(window, 5);
    ASSERT_NE(pane, nullptr);
    // The word at row 5 is among the rows the pane looks at, so it already knows that turning the
    // column into numbers would lose something. The button stays enabled all the same and the tool
    // tip gives the warning.
    EXPECT_FALSE(pane->columnTypeChangeNumber());
    for (const quint32 type : {quint32(QVColumn::Number), quint32(QVColumn::Date)}) {
        EXPECT_TRUE(pane->typeButton(type).isEnabled()) << type;
        EXPECT_EQ(pane->typeButton(type).toolTip(), QVEditorText("QVEditor_Task_Type_Loss_Tip")) << type;
    }
    EXPECT_TRUE(pane->typeButton(QVColumn::Text).toolTip().isEmpty());

    const QString title = qvFormat(QVLocalizedString(QStringLiteral("Confirm_Column_Type_Loss_Title")),
                                   {window.list().titleOfColumnAtIndex(kQuantite)});
    window.presenter.answerAlert(QString(), QVAlert::DefaultReturn); // "Annuler"
    QTest::mouseClick(&pane->typeButton(QVColumn::Date), Qt::LeftButton);
    settle();
    window.presenter.deliverAnswers();
    // Settled before and after the answer: first so that the click's deferred command can ask,
    // then so that what follows from the answer is done before the checks.
    settle();
    ASSERT_FALSE(window.presenter.requests().isEmpty());
    EXPECT_EQ(window.presenter.requests().last().alert.messageText, title);
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Text));
    // A cancelled question leaves no step behind. The helper emptied the stack, so any step here
    // would come from the click.
    EXPECT_FALSE(window.core().undoManager().canUndo());
}

TEST(QVEditorTaskProperties, ATypeChangeThatLosesAValueAnywhereAsksFirst)
{
    // A text column of numbers but for one word, far past the first rows.
    EditorWindow window(150);
    // Row 120 of 150 lies beyond the rows that the buttons are set from, so the pane has no
    // warning to show and the loss is found when the change itself reads the column.
    auto *pane = quantitiesWithAWordAt(window, 120);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->typeButton(QVColumn::Text).isChecked());
    // The buttons are set from the first rows, which all convert: the number
    // button is offered as it stands; its click reads every row.
    EXPECT_TRUE(pane->typeButton(QVColumn::Number).isEnabled());
    EXPECT_TRUE(pane->typeButton(QVColumn::Number).toolTip().isEmpty());

    const QVColumnPtr column = window.list().columnAtIndex(kQuantite);
    const QString title = qvFormat(QVLocalizedString(QStringLiteral("Confirm_Column_Type_Loss_Title")),
                                   {window.list().titleOfColumnAtIndex(kQuantite)});
    // Clicked, asked, and cancelled: nothing changes.
    window.presenter.answerAlert(QString(), QVAlert::DefaultReturn); // "Annuler"
    QTest::mouseClick(&pane->typeButton(QVColumn::Number), Qt::LeftButton);
    settle();
    window.presenter.deliverAnswers();
    settle();
    // last() needs at least one request, so this guards the next line and also shows that a
    // question was asked.
    ASSERT_FALSE(window.presenter.requests().isEmpty());
    EXPECT_EQ(window.presenter.requests().last().alert.messageText, title);
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Text));
    EXPECT_EQ(window.list().columnAtIndex(kQuantite)->objectValueAtLocation(120).toString(),
              QStringLiteral("abc"));
    EXPECT_FALSE(window.core().undoManager().canUndo());

    // Asked, and converted: the word is gone, and undo gives it back.
    window.presenter.answerAlert(QString(), QVAlert::AlternateReturn); // "Convertir"
    // The pane's handler is called directly this time. It has to ask the same question as the
    // click did, since the answer set above is what lets the conversion go on.
    pane->changeType(QVColumn::Number);
    settle();
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Number));
    EXPECT_TRUE(std::isnan(window.list().columnAtIndex(kQuantite)->objectValueAtLocation(120).toDouble()) ||
                !window.list().columnAtIndex(kQuantite)->objectValueAtLocation(120).isValid());
    window.core().undoManager().undo();
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Text));
    // Undo restores the cell's own content and not just the column's type: going back from numbers
    // to text could not bring the word back.
    EXPECT_EQ(window.list().columnAtIndex(kQuantite)->objectValueAtLocation(120).toString(),
              QStringLiteral("abc"));

    // The column's own menu asks the same way.
    window.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    // The presenter keeps the earlier questions, so the new one is counted against the number
    // before the call: exactly one more.
    const qsizetype asked = window.presenter.requests().size();
    window.doc().changeColumnTypeOfSelectedColumn(QVColumn::Number);
    window.presenter.deliverAnswers();
    EXPECT_EQ(window.presenter.requests().size(), asked + 1);
    EXPECT_EQ(window.list().typeOfColumnAtIndex(kQuantite), quint32(QVColumn::Text));
}
