// The presentation commands of the document: the per-column look commands
// from one table (no step without a change, every column without a
// selection, each column's own attributes back on undo), the style and
// presentation commands, the sort order and rank of the selected columns
// with the changed flags they leave, the font of whole selected rows by row
// kind, the caller's flags of a sort or search, the palettes' order, the
// display type and mode, and the edit in progress that a refused end
// cancels.
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "model/QVBreakLine.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTask.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;
using A = QVStyleAttributes;
using Look = QVListDocument::ColumnLook;

namespace PresentationTest {

// The new values the tests set. A test needs them to differ from what the fresh document shows,
// since a command given the present value returns false and records nothing.
const QVFontValue kCourier{QStringLiteral("Courier-Bold"), 13, 0};
const QVFontValue kTimes{QStringLiteral("Times-Roman"), 9, 0};
const QVColorValue kRed = QVColorValue::rgb(0.9, 0.1, 0.1);

// A list of three text columns and five rows, whose displayed rows are
// spelled by `layout` (d data, s subtotal, c running sum, e empty line),
// with a total row when `total`.
std::unique_ptr<QVListDocument> lookDocument(const char *layout = "ddddd", bool total = false)
{
    // The layout gives the row count as well as the breaks. "ddsdcde" holds four d, so the list
    // starts with four rows, and the other three letters become breaks below.
    const QString rows = QString::fromLatin1(layout);
    // release() gives up the list's first owner, so the shared pointer passed to the document
    // takes over its ownership.
    auto doc = std::make_unique<QVListDocument>(
        std::shared_ptr<QVList>(listWithRows(quint32(rows.count(u'd'))).release()));
    // Column 2 is the numeric one, and the only one to get a total when the test asks for a total
    // row.
    for (int i = 0; i < 3; ++i)
        addColumn(doc->editableList(), i == 2 ? QVColumn::Number : QVColumn::Text, {});
    if (total)
        doc->editableList().setTotalTypeOfColumnAtIndex(16, 2);
    // commitAddBreak() takes positions among the displayed rows, so these are brought up to date
    // before the first break is placed.
    doc->updateTableView(true);
    // Going from left to right keeps p equal to the final row. With "ddsdcde", the subtotal at 2
    // pushes the third data row to 3, the running sum at 4 pushes the fourth to 5, and the empty
    // line at 6 closes the list. In the other direction, later insertions would shift the breaks
    // already placed.
    for (qsizetype p = 0; p < rows.size(); ++p) {
        const quint32 mask = rows[p] == u's'   ? QVBreakLine::Subtotal
                             : rows[p] == u'c' ? QVBreakLine::RunningSum
                             : rows[p] == u'e' ? QVBreakLine::EmptyLine
                                               : quint32(0);
        if (mask) {
            // A refused break is reported here but doesn't stop the helper, so the test still gets
            // its document.
            EXPECT_TRUE(doc->commitAddBreak(quint32(p), mask));
        }
    }
    // Building the document must leave no trace: tests count steps by asking canUndo() after one
    // undo, and expect an undo to bring back a cleared flag. The flags of the sort and the search
    // aren't cleared here, so a test that checks them sets them itself first.
    doc->undoManager().removeAllActions();
    doc->editableList().setCurrentPatternDirty(false);
    doc->editableList().setCurrentStyleDirty(false);
    doc->editableList().setCurrentTaskDirty(false);
    return doc;
}

// The selection is built anew, so selected cells are dropped too. An empty list stands for no
// column selection.
void selectColumns(QVListDocument &doc, QList<int> columns)
{
    QVDocumentSelection selection;
    selection.columns = std::move(columns);
    doc.setSelection(selection);
}

// Both ends are included: rows 0 to 2 give a height of 3. The width is that of the whole grid,
// because narrower cells don't count as selected rows.
void selectRows(QVListDocument &doc, int first, int last)
{
    QVDocumentSelection selection;
    selection.cells = {QRect(0, first, int(doc.numberOfGridColumns()), last - first + 1)};
    doc.setSelection(selection);
}

// Each visible column's own attributes, as stored.
QString ownAttributes(const QVList &list)
{
    // One string holds the state of every visible column, so a single comparison shows whether an
    // undo brought all of it back.
    QStringList lines;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i) {
        // A column without attributes of its own gives an empty section but keeps its separator,
        // so section(u'|', 2) still finds column 2.
        const QVariantMap own =
            list.columnPatternAtIndex(i)->currentPatternAttributes().value_or(QVariantMap());
        QStringList entries;
        // A QVariantMap is walked in key order, so equal attributes give equal text whatever the
        // order they were set in.
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            QString value = it.value().toString();
            // Fonts are reduced to their name and colours to their red part. Two fonts that differ
            // in size alone read the same here, so test values have to differ in name or in red.
            if (it.value().canConvert<QVFontValue>())
                value = it.value().value<QVFontValue>().name;
            else if (it.value().canConvert<QVColorValue>())
                value = QString::number(it.value().value<QVColorValue>().red);
            entries << QString(it.key()).remove(QStringLiteral("kQVListPatternAttribute")) + u'=' + value;
        }
        lines << entries.join(u' ');
    }
    return lines.join(u'|');
}

// One row of the table: a look, a value no column of the prepared document has yet, and the undo
// name the command must leave.
struct LookCase
{
    Look look;
    QVariant value;
    const char *actionName;
};

class ColumnLookTest : public testing::TestWithParam<LookCase>
{
};

TEST_P(ColumnLookTest, SelectedColumnsTakeTheValueInOneStepAndGetTheirOwnBack)
{
    const LookCase &c = GetParam();
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    // Column 1 has an own look of its own before the change.
    list.setTextFontOfColumnAtIndex(kTimes, 1);
    list.setForegroundColorOfColumnAtIndex(QVColorValue::rgb(0, 0, 1), 1);
    // Set through the list and not through a document command, so no step is recorded. The 2
    // differs from the 3 of the Alternative case; with equal values column 1 would have nothing to
    // change.
    list.setAlternativeOfColumnAtIndex(2, 1);
    // Taken after column 1 got its looks: undo has to bring back exactly these, not the defaults
    // of the style.
    const QString before = ownAttributes(list);
    selectColumns(*doc, {0, 1});

    ASSERT_TRUE(doc->setColumnLook(c.look, c.value));
    // Ends the undo group of this command. Anything a later call recorded would then be a step of
    // its own and show up in canUndo() after the single undo below.
    doc->undoManager().closeImplicitGroup();
    // The expected names hold accents and a typographic apostrophe, so they are read as UTF-8.
    EXPECT_EQ(doc->undoManager().undoActionName(), QString::fromUtf8(c.actionName));
    EXPECT_TRUE(list.isCurrentPatternDirty());
    for (quint32 column : {0u, 1u})
        EXPECT_EQ(doc->columnLookOfColumnAtIndex(c.look, column).toString(), c.value.toString()) << column;
    const QString after = ownAttributes(list);
    EXPECT_NE(after, before);
    // Column 2 was not selected.
    EXPECT_EQ(after.section(u'|', 2), before.section(u'|', 2));

    // The same value again changes nothing and records nothing.
    EXPECT_FALSE(doc->setColumnLook(c.look, c.value));
    doc->undoManager().closeImplicitGroup();

    // The second round matters: each undo and redo records its own inverse, and only going through
    // them again shows that those inverses carry the right values.
    for (int round = 0; round < 2; ++round) {
        doc->undoManager().undo();
        EXPECT_EQ(ownAttributes(list), before);
        // The flag was clear before the command, so undo must put it back with the attributes.
        EXPECT_FALSE(list.isCurrentPatternDirty());
        EXPECT_FALSE(doc->undoManager().canUndo());
        doc->undoManager().redo();
        EXPECT_EQ(ownAttributes(list), after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLook, ColumnLookTest,
    testing::Values(
        LookCase{Look::HeaderTextFont, QVariant::fromValue(kCourier), "changer la police"},
        LookCase{Look::HeaderText, true, "changer la police"},
        LookCase{Look::HeaderForegroundColor, QVariant::fromValue(kRed), "changer la couleur du texte"},
        LookCase{Look::HeaderForeground, true, "changer la couleur du texte"},
        LookCase{Look::TextFont, QVariant::fromValue(kCourier), "changer la police"},
        LookCase{Look::Text, true, "changer la police"},
        LookCase{Look::ForegroundColor, QVariant::fromValue(kRed), "changer la couleur du texte"},
        LookCase{Look::Foreground, true, "changer la couleur du texte"},
        LookCase{Look::BackgroundColor, QVariant::fromValue(kRed), "changer la couleur de fond"},
        LookCase{Look::Background, true, "changer la couleur de fond"},
        LookCase{Look::Alternative, QVariant::fromValue(qint64(3)), "changer l’aspect de la colonne"}),
    [](const testing::TestParamInfo<LookCase> &info) {
        // A test name may hold only letters, digits and underscores and must be unique, which the
        // number of the look ensures as long as each look appears once in the table.
        return "Look" + std::to_string(int(info.param.look));
    });

TEST(ColumnLook, WithoutASelectionEveryVisibleColumnChanges)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    // Gives column 2 the target font in advance, so that only columns 0 and 1 have something to
    // change.
    list.setTextFontOfColumnAtIndex(kCourier, 2);
    ASSERT_TRUE(doc->setColumnTextFont(kCourier));
    for (quint32 i = 0; i < 3; ++i)
        EXPECT_EQ(list.textFontDrawingFontOfColumnAtIndex(i), kCourier) << i;
    doc->undoManager().undo();
    // Column 2 already had the font and was left out: it keeps it.
    EXPECT_EQ(list.textFontDrawingFontOfColumnAtIndex(2), kCourier);
    EXPECT_NE(list.textFontDrawingFontOfColumnAtIndex(0), kCourier);
}

TEST(ColumnLook, ColumnsWithoutAValueToCompareAreLeftOut)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    // No header font of their own, none in the style: nothing to compare.
    doc->editableList().setCurrentStyleAttribute(QString(A::kColumnHeaderTextFont), QVariant());
    // The precondition of the test: if a header font were still found, the command would have a
    // value to compare and would go ahead.
    ASSERT_FALSE(doc->list().textFontOfColumnHeaderAtIndex(0));
    selectColumns(*doc, {0});
    EXPECT_FALSE(doc->setColumnHeaderTextFont(kCourier));
    EXPECT_FALSE(doc->undoManager().canUndo());
}

// Each case gets a fresh document, because the task's changed flag and the looks of one case would
// alter the outcome of the next.
TEST(ColumnLook, TheTaskFollowsItsStyleBitTheAlternativeItsPresentationRule)
{
    struct Case
    {
        Look look;
        quint32 taskFlags;
        bool taskAfter;
    };
    // A text look marks the task only when the task has the style bit. The alternative marks it
    // with the presentation bit or with no bits at all, but not with the style bit alone.
    const Case cases[] = {
        {Look::Text, QVTask::StyleFlag, true},
        {Look::Text, QVTask::PresentationFlag, false},
        {Look::Text, 0, false},
        {Look::Alternative, QVTask::PresentationFlag, true},
        {Look::Alternative, 0, true}, // a task without components
        {Look::Alternative, QVTask::StyleFlag, false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QVListDocument> doc = lookDocument();
        // The bits must be in place before the command, which decides from them whether the task
        // is marked.
        doc->editableList().currentTask(false)->setTaskFlags(c.taskFlags);
        // The alternative is passed as a qint64, as in the table of looks above; the text look
        // takes a bool.
        const QVariant value = c.look == Look::Text ? QVariant(true) : QVariant::fromValue(qint64(1));
        ASSERT_TRUE(doc->setColumnLook(c.look, value));
        EXPECT_EQ(doc->list().isCurrentTaskDirty(), c.taskAfter) << int(c.look) << ' ' << c.taskFlags;
        doc->undoManager().undo();
        EXPECT_FALSE(doc->list().isCurrentTaskDirty());
    }
}

TEST(ColumnLook, TwoAttributesOfOneColumnSwapBackAndTouchNoFlag)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    const QString before = ownAttributes(list);
    // Two attributes change in one call and one step, so a single undo takes both back.
    ASSERT_TRUE(doc->changeColumnCurrentPatternAttribute2(1, QString(A::kColumnForeground), true,
                                                          QString(A::kColumnForegroundColor),
                                                          QVariant::fromValue(kRed)));
    EXPECT_TRUE(list.foregroundOfColumnAtIndex(1));
    // Unlike setColumnLook(), this command leaves the pattern's changed flag alone; a caller that
    // wants it set has to do so itself.
    EXPECT_FALSE(list.isCurrentPatternDirty());
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("changer la présentation"));
    doc->undoManager().undo();
    // The attributes it had none of are gone again.
    EXPECT_EQ(ownAttributes(list), before);
    // Both present values are read back and passed in again. With neither attribute different, the
    // call returns false.
    EXPECT_FALSE(doc->changeColumnCurrentPatternAttribute2(
        1, QString(A::kColumnForeground),
        list.currentPatternColumnAttribute(1, QString(A::kColumnForeground)),
        QString(A::kColumnForegroundColor),
        list.currentPatternColumnAttribute(1, QString(A::kColumnForegroundColor))));
}

TEST(StyleAttributes, OneStepPerChangeNoneWithoutAndAbsentValuesRemovedByUndo)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    const QString key(A::kSousTotalTextFont); // no default: absent once removed
    // An invalid QVariant removes the attribute. The former value is then absent, which undo has
    // to restore as absent and not as an empty entry.
    list.setCurrentStyleAttribute(key, QVariant());
    ASSERT_TRUE(doc->changeCurrentPatternAttribute2(QString(A::kSousTotalText), true, key,
                                                    QVariant::fromValue(kCourier)));
    EXPECT_TRUE(list.isCurrentStyleDirty());
    doc->undoManager().undo();
    EXPECT_FALSE(list.currentStyle()->styleAttribute(key).isValid());
    EXPECT_FALSE(list.isCurrentStyleDirty());
    // Starts the second half with an empty history, so that canUndo() speaks only of the call that
    // follows.
    doc->undoManager().removeAllActions();
    // A number set to its present value is no step.
    const QVariant present = list.currentStyleAttribute(QString(A::kGridVerticalLineThickness));
    EXPECT_FALSE(doc->changeCurrentPatternAttribute(QString(A::kGridVerticalLineThickness), present));
    EXPECT_FALSE(doc->undoManager().canUndo());
}

// Runs once with a task that records the presentation and once with one that records only the
// sort; the task may be marked in the first case only.
TEST(UsePattern, InstallsUnchangedMarksTheTaskThatRecordsItAndUndoes)
{
    for (const quint32 flags : {quint32(QVTask::PresentationFlag), quint32(QVTask::SortFlag)}) {
        std::unique_ptr<QVListDocument> doc = lookDocument();
        QVList &list = doc->editableList();
        list.currentTask(false)->setTaskFlags(flags);
        // Set beforehand so that both directions show: installing the pattern clears the flag, and
        // undo sets it again.
        list.setCurrentPatternDirty(true);
        const QVPatternPtr former = list.currentPattern();
        auto other = std::make_shared<QVPattern>();
        // The column goes in as a copy, so the new pattern doesn't share it with the former one.
        // With this single column, one visible column proves the switch.
        other->addColumn(former->columnPatternAtIndex(2)->mutableCopy());
        doc->commitUsePattern(other);
        EXPECT_EQ(list.numberOfVisibleColumns(), 1u);
        EXPECT_FALSE(list.isCurrentPatternDirty());
        EXPECT_EQ(list.isCurrentTaskDirty(), flags == QVTask::PresentationFlag);
        EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("utiliser la présentation"));
        doc->undoManager().undo();
        // Compares with the pattern held since before the command: undo puts that one back instead
        // of rebuilding it.
        EXPECT_EQ(list.currentPattern(), former);
        EXPECT_TRUE(list.isCurrentPatternDirty());
        EXPECT_FALSE(list.isCurrentTaskDirty());
    }
}

// --- sort settings of the selected columns

std::unique_ptr<QVListDocument> sortedDocument()
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    // The orders are set on an expanded copy, which is then installed straight into the list. That
    // records no step, so the tests start with an empty history. Column 0 ascends at rank 1,
    // column 1 descends at rank 2, and column 2 is not sorted.
    QVSortPatternPtr sort = list.currentSort()->mutableCopy();
    list.expandSortPattern(*sort);
    sort->setSortOrderOfColumnWithIdentifier(1, list.identifierOfColumnAtIndex(0));
    sort->setSortOrderOfColumnWithIdentifier(-1, list.identifierOfColumnAtIndex(1));
    list.setCurrentSort(sort);
    doc->updateTableViewRows(true);
    return doc;
}

TEST(SortSettings, OrderAndRankOfTheSelectedOrOfEveryColumn)
{
    std::unique_ptr<QVListDocument> doc = sortedDocument();
    // The maps go from column index to value, and 0 means the column is no sort key. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(doc->sortOrderOfSelectedColumns(), (QMap<quint32, qint32>{{0, 1}, {1, -1}, {2, 0}}));
    EXPECT_EQ(doc->sortRankOfSelectedColumns(), (QMap<quint32, quint32>{{0, 1}, {1, 2}, {2, 0}}));
    selectColumns(*doc, {1});
    EXPECT_EQ(doc->sortRankOfSelectedColumns(), (QMap<quint32, quint32>{{1, 2}}));
}

TEST(SortSettings, TheRankTheColumnsHaveRecordsNoStep)
{
    std::unique_ptr<QVListDocument> doc = sortedDocument();
    selectColumns(*doc, {1});
    // Column 1 already has rank 2, so there is nothing to do.
    EXPECT_FALSE(doc->setSortRankOfSelectedColumns(2));
    EXPECT_FALSE(doc->undoManager().canUndo());
    // Moving column 1 to the front pushes column 0 from rank 1 to rank 2: ranks shift and are not
    // shared.
    ASSERT_TRUE(doc->setSortRankOfSelectedColumns(1));
    EXPECT_EQ(doc->list().sortRankOfColumnAtIndex(1), 1u);
    EXPECT_EQ(doc->list().sortRankOfColumnAtIndex(0), 2u);
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("Changement de tri"));
    selectColumns(*doc, {});
    // Reading without a selection covers every column, but setting a rank without one changes
    // nothing.
    EXPECT_FALSE(doc->setSortRankOfSelectedColumns(3));
}

TEST(SortSettings, OrderWithClearingMakesTheOnlyKeyAtRankOne)
{
    std::unique_ptr<QVListDocument> doc = sortedDocument();
    QVList &list = doc->editableList();
    selectColumns(*doc, {2});
    // With clearing, columns 0 and 1 lose their orders, so column 2 moves up to rank 1 instead of
    // following them at rank 3.
    ASSERT_TRUE(doc->setSortOrderOfSelectedColumns(-1, true));
    EXPECT_EQ(doc->sortOrderOfSelectedColumns(), (QMap<quint32, qint32>{{2, -1}}));
    // With column 2 selected the map shows that column alone; dropping the selection lets the next
    // check see that the others were cleared.
    selectColumns(*doc, {});
    EXPECT_EQ(doc->sortOrderOfSelectedColumns(), (QMap<quint32, qint32>{{0, 0}, {1, 0}, {2, -1}}));
    EXPECT_EQ(list.sortRankOfColumnAtIndex(2), 1u);
    // Without clearing, a column already in that order changes nothing.
    selectColumns(*doc, {2});
    EXPECT_FALSE(doc->setSortOrderOfSelectedColumns(-1, false));
    // The refused call recorded nothing, so this undo takes back the clearing command and column 0
    // ascends again.
    doc->undoManager().undo();
    EXPECT_EQ(list.sortOrderOfColumnAtIndex(0), 1);
    EXPECT_EQ(list.sortOrderOfColumnAtIndex(2), 0);
}

TEST(SortSettings, TheSortKeepsItsFlagTheTaskFollowsItsSortBit)
{
    // All four combinations are tried, because the sort's flag must stay as it was from either
    // starting value, whatever the task records.
    for (const bool sortDirty : {false, true})
        for (const quint32 flags : {quint32(QVTask::SortFlag), quint32(QVTask::PresentationFlag)}) {
            std::unique_ptr<QVListDocument> doc = sortedDocument();
            QVList &list = doc->editableList();
            list.setCurrentSortDirty(sortDirty);
            list.setCurrentTaskDirty(false);
            list.currentTask(false)->setTaskFlags(flags);
            selectColumns(*doc, {1});
            // Column 1 goes from descending to ascending, a real change, so the unchanged sort
            // flag can't be put down to a refused command.
            ASSERT_TRUE(doc->setSortOrderOfSelectedColumns(1, false));
            EXPECT_EQ(list.isCurrentSortDirty(), sortDirty);
            EXPECT_EQ(list.isCurrentTaskDirty(), flags == QVTask::SortFlag);
            doc->undoManager().undo();
            EXPECT_EQ(list.isCurrentSortDirty(), sortDirty);
            EXPECT_FALSE(list.isCurrentTaskDirty());
        }
}

TEST(SortSearchFlags, TheCallersFlagsGoInAndUndoGivesTheFormerOnesBack)
{
    std::unique_ptr<QVListDocument> doc = sortedDocument();
    QVList &list = doc->editableList();
    list.setCurrentSortDirty(true);
    list.setCurrentTaskDirty(true);
    const QVSortPatternPtr former = list.currentSort();
    // Both flags are passed as the opposite of the present ones, so the checks show that the
    // caller's values were taken and not left over.
    doc->commitUseSort(list.emptySortPattern(), QVListDocument::ComponentFlags{false, false});
    EXPECT_FALSE(list.isCurrentSortDirty());
    EXPECT_FALSE(list.isCurrentTaskDirty());
    for (int round = 0; round < 2; ++round) {
        doc->undoManager().undo();
        EXPECT_EQ(list.currentSort(), former);
        EXPECT_TRUE(list.isCurrentSortDirty());
        EXPECT_TRUE(list.isCurrentTaskDirty());
        doc->undoManager().redo();
        EXPECT_FALSE(list.isCurrentSortDirty());
        EXPECT_FALSE(list.isCurrentTaskDirty());
    }

    // Now the other direction, from clear to set. The last redo above left the task's flag clear,
    // and undo must return to that.
    list.setCurrentSearchDirty(false);
    auto search = std::make_shared<QVSearchPattern>(QStringLiteral("S"));
    doc->commitUseSearch(search, QVListDocument::ComponentFlags{true, true});
    EXPECT_TRUE(list.isCurrentSearchDirty());
    doc->undoManager().undo();
    EXPECT_FALSE(list.isCurrentSearchDirty());
    EXPECT_FALSE(list.isCurrentTaskDirty());
}

// --- fonts of whole rows

TEST(RowFonts, KindsOfRowsAndTheirFonts)
{
    std::unique_ptr<QVListDocument> doc = lookDocument("ddsdcde", true);
    using K = QVListDocument::RowFontKind;
    // Expected kinds by grid row: the seven letters of the layout, then the total row at 7. The
    // empty line has no kind.
    const std::optional<K> kinds[] = {K::Data,       K::Data, K::SubTotal,  K::Data,
                                      K::RunningSum, K::Data, std::nullopt, K::Total};
    for (quint32 row = 0; row < 8; ++row)
        EXPECT_EQ(doc->rowFontKindOfGridRow(row), kinds[row]) << row;
    // Row 8 is one past the last row and gives no kind instead of failing.
    EXPECT_EQ(doc->rowFontKindOfGridRow(8), std::nullopt);

    struct Case
    {
        int first, last;
        bool found, multiple;
    };
    QVList &list = doc->editableList();
    // Gives the subtotal a font that the data rows don't have. Without it, rows 0 to 2 might share
    // one font and the second case would not be mixed.
    list.setCurrentStyleAttribute(QString(A::kSousTotalText), true);
    list.setCurrentStyleAttribute(QString(A::kSousTotalTextFont), QVariant::fromValue(kCourier));
    const Case cases[] = {
        {0, 1, true, false},  // data rows alone
        {0, 2, true, true},   // data and a subtotal of another font
        {2, 2, true, false},  // the subtotal alone
        {6, 6, false, false}, // an empty line has no font of its own
    };
    for (const Case &c : cases) {
        selectRows(*doc, c.first, c.last);
        // Starts as true, so the cases that expect false pass only if the call writes the result,
        // even when no font is found.
        bool multiple = true;
        const std::optional<QVFontValue> font = doc->selectedRowsFont(&multiple);
        EXPECT_EQ(bool(font), c.found) << c.first;
        EXPECT_EQ(multiple, c.multiple) << c.first;
        // Only the case starting at row 2 has a font set by this test; for the data rows it is
        // enough that one is found.
        if (font && c.first == 2) {
            EXPECT_EQ(*font, kCourier);
        }
    }
    // Cells that do not span whole rows give no row font.
    QVDocumentSelection cells;
    // One column wide in a grid of three, over two rows.
    cells.cells = {QRect(0, 0, 1, 2)};
    doc->setSelection(cells);
    EXPECT_FALSE(doc->selectedRowsFont());
}

TEST(RowFonts, DataAndTotalRowsTakeTheFontInTwoSteps)
{
    std::unique_ptr<QVListDocument> doc = lookDocument("ddd", true);
    QVList &list = doc->editableList();
    QVDocumentSelection selection;
    selection.cells = {QRect(0, 2, 3, 2)}; // the last data row and the total row
    doc->setSelection(selection);
    // The data font is the style's text font, so it changes for all data rows, not just the
    // selected one. It is committed before the total's font, as the order of the undos below
    // shows.
    ASSERT_TRUE(doc->setSelectedRowsFont(kTimes));
    EXPECT_EQ(list.textFontDrawingFontOfTotal(), kTimes);
    EXPECT_EQ(A::fontOf(list.currentStyleAttribute(QString(A::kTextFont))), kTimes);
    // The first undo reaches the total only. No group is closed in this test, so the command
    // itself must keep its two steps apart.
    doc->undoManager().undo();
    EXPECT_NE(list.textFontDrawingFontOfTotal(), kTimes);
    EXPECT_EQ(A::fontOf(list.currentStyleAttribute(QString(A::kTextFont))), kTimes);
    doc->undoManager().undo();
    EXPECT_NE(A::fontOf(list.currentStyleAttribute(QString(A::kTextFont))), kTimes);
    EXPECT_FALSE(doc->undoManager().canUndo());
}

// --- the palettes, the display

TEST(Palettes, TheHandMadeOrderTakesItsColumnsAndOnlyUndoAndRedoPost)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    QVList &list = doc->editableList();
    int posted = 0;
    // Filtered by this list as the sender, so notifications about other lists are not counted.
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVListDocument::kEditorSortSortColumnDidChangeNotification), &list,
        [&posted](const QVNotification &) { ++posted; });
    const QVariantList order{QStringLiteral("c"), QStringLiteral("a")};
    // The hand-made code is what makes the command store the columns passed with it. The direct
    // change posts nothing; the count moves only when the step is undone or redone.
    doc->setEditorSortSortColumn(QVListDocument::kSortPaletteHandMadeCode, 1, order);
    EXPECT_EQ(list.editorSortSortColumns(), order);
    EXPECT_EQ(posted, 0);
    doc->undoManager().closeImplicitGroup();
    // Another code keeps the columns.
    doc->setEditorSortSortColumn(0x10001, -1);
    EXPECT_EQ(list.editorSortSortColumn(), 0x10001);
    EXPECT_EQ(list.editorSortSortColumns(), order);
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("changer l’ordre de la palette"));
    // Takes back only the second change, since the group was closed in between: the palette
    // returns to the hand-made code.
    doc->undoManager().undo();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(list.editorSortSortColumn(), QVListDocument::kSortPaletteHandMadeCode);
    doc->undoManager().redo();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(list.editorSortSortOrder(), -1);
    // The search palette has its own code and notification.
    doc->setEditorSearchSortColumn(QVListDocument::kSearchPaletteHandMadeCode, 1, order);
    EXPECT_EQ(list.editorSearchSortColumns(), order);
    // Still 2: setting the search palette posts nothing under the sort palette's name.
    EXPECT_EQ(posted, 2);
}

TEST(Display, TypeAndModeAreStepsThatSwapBackAtOnce)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    int announced = 0;
    // Counts the display changes only. The document announces other kinds through the same signal,
    // and those would spoil the totals checked below.
    QObject::connect(doc.get(), &QVListDocument::changed, [&announced](const QVDocumentChange &change) {
        announced += change.kind == QVDocumentChange::Display ? 1 : 0;
    });
    EXPECT_EQ(doc->displayMode(), QVListDocument::kDisplayModeAll);
    doc->setDisplayType(3, true);
    // Without closing the group here, the type and the mode would fall into one step and the first
    // undo would take back both.
    doc->undoManager().closeImplicitGroup();
    doc->setDisplayMode(0x100, true);
    doc->undoManager().closeImplicitGroup();
    EXPECT_EQ(doc->list().listDisplayType(), 3u);
    EXPECT_EQ(doc->displayMode(), 0x100u);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("Changement de volets"));
    // The last step goes first: the mode returns while the type stays 3 until the second undo.
    doc->undoManager().undo();
    EXPECT_EQ(doc->displayMode(), QVListDocument::kDisplayModeAll);
    doc->undoManager().undo();
    EXPECT_EQ(doc->displayType(), 0u);
    doc->undoManager().redo();
    EXPECT_EQ(doc->displayType(), 3u);
    // Two commands, two undos and one redo: each of the five announced the display once.
    EXPECT_EQ(announced, 5);
    // The same value again lays out again but is no step.
    doc->undoManager().removeAllActions();
    doc->setDisplayType(3, true);
    EXPECT_FALSE(doc->undoManager().canUndo());
    EXPECT_EQ(announced, 6);
    // A change without undo is none either.
    doc->setDisplayType(5, false);
    EXPECT_FALSE(doc->undoManager().canUndo());
    // The family depends only on the number passed in, not on the type the document shows at the
    // moment, which is 5 here.
    EXPECT_EQ(QVListDocument::displayTypeFamily(6), 5u);
    EXPECT_EQ(QVListDocument::displayTypeFamily(4), 3u);
    EXPECT_EQ(QVListDocument::displayTypeFamily(9), 1u);
}

TEST(EditInProgress, ACommitThatGoesOnCancelsARefusedEdit)
{
    std::unique_ptr<QVListDocument> doc = lookDocument();
    int cancels = 0;
    bool refuses = true;
    // The gate answers whether the edit in progress may end; false is a refusal. The cancel
    // callback counts its calls and lifts the refusal, as a dropped edit no longer stands in the
    // way.
    doc->setEditingGate([&refuses] { return !refuses; });
    doc->setEditingCancel([&cancels, &refuses] {
        ++cancels;
        refuses = false;
    });
    // A refusal doesn't stop the command: the edit is cancelled, then the font is changed and the
    // call still returns true.
    ASSERT_TRUE(doc->setColumnTextFont(kCourier));
    EXPECT_EQ(cancels, 1);
    doc->undoManager().closeImplicitGroup();
    // The cancel callback lifted the refusal, so it is set again for the sort; otherwise the
    // second cancel would never come.
    refuses = true;
    QVSortPatternPtr sort = doc->list().currentSort()->mutableCopy();
    doc->list().expandSortPattern(*sort);
    sort->setSortOrderOfColumnWithIdentifier(1, doc->list().identifierOfColumnAtIndex(0));
    doc->commitUseSort(sort);
    EXPECT_EQ(cancels, 2);
    doc->undoManager().closeImplicitGroup();
    // An edit that ends is not cancelled.
    refuses = false;
    ASSERT_TRUE(doc->setColumnBackground(true));
    doc->undoManager().closeImplicitGroup();
    EXPECT_EQ(cancels, 2);
    // While a step is undone the edit is dropped, never committed into it.
    doc->undoManager().undo();
    EXPECT_EQ(cancels, 2); // the look's step cancels nothing on the way back
    // This undoes the sort. The gate would agree by now, as refuses is false, yet the edit is
    // cancelled: undo doesn't depend on the gate's answer.
    doc->undoManager().undo();
    EXPECT_EQ(cancels, 3);
}

} // namespace PresentationTest
