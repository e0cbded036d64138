// The column commands of the headless document: each is done, undone and
// redone with the whole list compared, records nothing when it would change
// nothing, carries the presentation's modified flags, and names its columns
// by identifier so that the selection may change in between.
#include "document/QVListDocument.h"
#include "document/QVNameValidation.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVColumnFormatters.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

#include <random>

using namespace QVListFixtures;

namespace {

// Names a formatter by its kind and main pattern, so that two snapshots can be compared as text. A
// dynamic_cast of a null pointer gives null, so a column without a formatter falls through to
// "none". Of a number formatter only the type and the positive format are written; a change
// limited to anything else in it does not show in a snapshot.
QString formatterText(const QVFormatter *formatter)
{
    if (const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter))
        return QStringLiteral("number %1 %2").arg(number->type()).arg(number->positiveFormat());
    if (const auto *date = dynamic_cast<const QVDateFormatter *>(formatter))
        return QStringLiteral("date ") + date->dateFormat();
    if (const auto *text = dynamic_cast<const QVTextFormatter *>(formatter))
        return QStringLiteral("text ") + text->textFormat();
    return QStringLiteral("none");
}

// Writes the switch apart from the colour, because the two can differ: a switch that is on with no
// colour gives "1:none", one that is off with a colour still lists its components. A command that
// changed only one of the two is therefore seen.
QString colorText(bool on, const std::optional<QVColorValue> &color)
{
    if (!color)
        return QStringLiteral("%1:none").arg(on);
    return QStringLiteral("%1:%2/%3/%4/%5/%6/%7")
        .arg(on)
        .arg(color->space)
        .arg(color->red)
        .arg(color->green)
        .arg(color->blue)
        .arg(color->white)
        .arg(color->alpha);
}

// Everything the column commands may touch.
QString columnsSnapshot(QVList &list)
{
    // The result is plain text so that a failed comparison prints the differing line. A property a
    // command changes must appear here: roundTrip demands that the snapshots before and after
    // differ, and it can check undo only on what is written.
    QStringList lines;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i) {
        const QVColumnPtr column = list.columnAtIndex(i);
        QStringList cells;
        // Cells are read in storage order, not in the order the rows are shown in. A sort
        // therefore changes only the "rows" and "sort" lines below, and a change in the cell texts
        // means that values really changed.
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << column->objectValueAtLocation(r).toString();
        // The first two and the last two texts are each put in by a single call. Formats hold
        // percent signs themselves, as "%Y-%m-%d" does, and filling the formatter and the cells
        // together keeps the formatter's text from being searched for a place for the cells.
        lines << QStringLiteral("%1 '%2' type %3 width %4 align %5/%6 spell %7 assist %8 lock %9 %10 | %11")
                     .arg(column->identifier(), list.titleOfColumnAtIndex(i))
                     .arg(column->type())
                     .arg(list.widthOfColumnAtIndex(i))
                     .arg(list.alignmentOfColumnAtIndex(i))
                     .arg(list.headerAlignmentOfColumnAtIndex(i))
                     .arg(list.continuousSpellCheckingOfColumnAtIndex(i))
                     .arg(list.dataEntryAssistOfColumnAtIndex(i))
                     .arg(list.lockStateOfColumnAtIndex(i))
                     .arg(formatterText(list.formatterOfColumnAtIndex(i).get()),
                          cells.join(QLatin1Char(',')));
        lines << QStringLiteral("  text %1 background %2")
                     .arg(
                         colorText(list.foregroundOfColumnAtIndex(i), list.foregroundColorOfColumnAtIndex(i)),
                         colorText(list.backgroundOfColumnAtIndex(i),
                                   list.backgroundColorOfColumnAtIndex(i)));
    }
    // Identifiers of list.columns() are sorted, so this line compares which columns the list holds
    // and not the order it keeps them in. The visible order is already given by the lines above,
    // one pair for each visible column.
    QStringList all;
    for (const QVColumnPtr &column : list.columns())
        all << column->identifier();
    all.sort();
    lines << QStringLiteral("columns ") + all.join(QLatin1Char(' '));
    // The rows in their current order, which a deleted or converted sort column can change
    // although no remaining cell did.
    QStringList rows;
    for (qint32 row : toVector(list.currentRows()))
        rows << QString::number(row);
    lines << QStringLiteral("rows ") + rows.join(QLatin1Char(' '));
    // Order and rank are both kept for each sort column: undoing a deletion must give back the
    // place of the column in the sort, not merely its presence.
    QStringList sort;
    for (const auto &entry : list.currentSort()->columns())
        sort << QStringLiteral("%1:%2:%3")
                    .arg(entry->identifier())
                    .arg(entry->sortOrder())
                    .arg(entry->sortRank());
    lines << QStringLiteral("sort ") + sort.join(QLatin1Char(' '));
    // The modified flags are part of the snapshot, so a command that leaves the right columns but
    // the wrong flags after undo fails roundTrip, and a command that should do nothing may not set
    // a flag either.
    lines << QStringLiteral("dirty presentation %1 task %2")
                 .arg(list.isCurrentPatternDirty())
                 .arg(list.isCurrentTaskDirty());
    return lines.join(QLatin1Char('\n'));
}

// Four rows and four visible columns: a text at 0, a number at 1, a date at 2 and, at 3, a number
// column computed as twice column 1. Tests use these indexes directly, and their expected values
// rest on the cells given in SetUp, so a new column belongs at the end.
struct ColumnsFixture : ::testing::Test
{
    // Members are built in the order they are declared and destroyed in reverse, so this one is in
    // place before the document exists and outlives it. The test of the undo action name expects
    // the word "Format".
    Language english{QStringLiteral("English")};
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(4).release())};
    // A reference into the document declared just above, which must therefore stay before it.
    // Tests use it to set a starting state directly, without recording an undo step, while the
    // commands under test go through doc.
    QVList &list = doc.editableList();
    QVColumnPtr t, n, d, f;
    int beeps = 0;

    // Builds the columns and the formula, then wipes what the preparation left behind. The wiping
    // comes last because the formula is applied through a document command.
    void SetUp() override
    {
        t = addColumn(list, QVColumn::Text,
                      {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c")});
        n = addColumn(list, QVColumn::Number, {3.0, 1.0, 4.0, 2.0});
        d = addColumn(list, QVColumn::Date,
                      {day(2020, 1, 2), day(2021, 3, 4), day(2019, 5, 6), day(2022, 7, 8)});
        // Created without cells; the formula applied below fills it. With 3, 1, 4, 2 in the column
        // it reads, its cells become 6, 2, 8, 4, which is where the later expectations of 6 and 8
        // come from.
        f = addColumn(list, QVColumn::Number, {});
        list.setTitleOfColumnAtIndex(QStringLiteral("Name"), 0);
        list.setTitleOfColumnAtIndex(QStringLiteral("Count"), 1);
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, f), formula(refOf(n) + "*2"));
        // Without this the formula's step would still be on the stack, and the tests that undo
        // once and then expect canUndo() to be false would fail.
        doc.undoManager().removeAllActions();
        // Both flags start unset, so a test that finds one set afterwards knows that its own
        // command did it.
        list.setCurrentPatternDirty(false);
        list.setCurrentTaskDirty(false);
        // Counts the beeps, so a test can tell a command that refuses aloud from one that silently
        // has nothing to do.
        doc.setBeep([this] { ++beeps; });
    }

    // Replaces the whole selection: starting from a fresh QVDocumentSelection drops any cells
    // selected before, so only the given columns count. An empty list means no selection at all.
    void selectColumns(QList<int> columns)
    {
        QVDocumentSelection selection;
        selection.columns = std::move(columns);
        doc.setSelection(selection);
    }

    // Runs the command, which must record one step; then undo, redo and undo
    // again must give back the list before and after exactly.
    void roundTrip(const std::function<bool()> &command, const char *what)
    {
        // Names the command in every failure below, since the same lines serve many commands and
        // table cases.
        SCOPED_TRACE(what);
        const QString before = columnsSnapshot(list);
        const QVDocumentSelection selectionBefore = doc.selection();
        const bool couldUndo = doc.undoManager().canUndo();
        // An ASSERT in a helper leaves only the helper, not the test that called it. After a
        // failure here the calling test goes on with an unchanged list, so the first failure
        // reported is the one to read.
        ASSERT_TRUE(command());
        const QString after = columnsSnapshot(list);
        const QVDocumentSelection selectionAfter = doc.selection();
        // Guards the helper itself: if the snapshot did not show the change, comparing it after
        // undo and redo would prove nothing.
        ASSERT_NE(before, after);
        ASSERT_TRUE(doc.undoManager().canUndo());
        // Two rounds, because a step that gave away its saved state at the first undo or redo
        // would pass once and fail the second time.
        for (int round = 0; round < 2; ++round) {
            doc.undoManager().undo();
            EXPECT_EQ(columnsSnapshot(list), before);
            EXPECT_EQ(doc.selection(), selectionBefore);
            doc.undoManager().redo();
            EXPECT_EQ(columnsSnapshot(list), after);
            EXPECT_EQ(doc.selection(), selectionAfter);
        }
        // This one undo must bring back both the list and the earlier answer of canUndo(). A
        // command that split its work into two steps would leave the list half restored.
        doc.undoManager().undo();
        EXPECT_EQ(doc.undoManager().canUndo(), couldUndo) << "one Edit-menu step";
        EXPECT_EQ(columnsSnapshot(list), before);
        // The helper ends with the command in effect and its step on the stack. Callers depend on
        // it: they check the new state right after the call, and some then undo once to continue
        // from the old one.
        doc.undoManager().redo();
    }

    // The command must do nothing and record nothing.
    void nothing(const std::function<bool()> &command, const char *what)
    {
        // The opposite of roundTrip: the command must return false, and the list, its modified
        // flags included, must stay as it was. The selection is not compared here.
        SCOPED_TRACE(what);
        const QString before = columnsSnapshot(list);
        const bool couldUndo = doc.undoManager().canUndo();
        EXPECT_FALSE(command());
        EXPECT_EQ(columnsSnapshot(list), before);
        EXPECT_EQ(doc.undoManager().canUndo(), couldUndo);
    }

    // Reads a cell as a number; a value that cannot be converted reads as 0, so this suits only
    // cells expected to hold numbers.
    double cell(const QVColumnPtr &column, quint32 row) const
    {
        return column->objectValueAtLocation(row).toDouble();
    }
};

// --- name validation

TEST(NameValidation, ReservedUsedAndReplacedNames)
{
    using namespace QVNameValidation;
    // The two lists are handled differently by testName, which the table below shows: a name
    // already in use can be replaced after confirmation, a reserved one is refused.
    const QStringList used{QStringLiteral("Courses"), QStringLiteral("Travaux")};
    const QStringList reserved{QStringLiteral("Personnalisee"), QStringLiteral("Toutes les lignes")};
    struct Case
    {
        const char *text;
        State state;
    };
    // Reserved names are compared with the blanks around them removed, a no-break space included,
    // but used names as typed. So "Toutes les lignes " is still Reserved, while " Courses" is
    // Valid and makes a second name beside "Courses".
    const Case cases[] = {
        {"", State::Empty},
        {"Courses", State::Used},           // OK becomes "Remplacer"
        {"Coursesx", State::Valid},         // one more letter: OK again
        {"courses", State::Valid},          // names compare exactly
        {"Personnalisee", State::Reserved}, // refused
        {"personnalisee", State::Valid},    //
        {"Toutes les lignes", State::Reserved},
        {"Toutes les lignes ", State::Reserved}, // blanks around do not make another name
        {"\u00a0Toutes les lignes", State::Reserved},
        {"toutes les lignes", State::Valid},
        {" Courses", State::Valid},
    };
    // The texts go through fromUtf8 because one of them holds a no-break space, which a plain
    // Latin-1 reading would turn into two characters.
    for (const Case &c : cases)
        EXPECT_EQ(testName(QString::fromUtf8(c.text), used, reserved), c.state) << c.text;
    // A name both used and reserved is a replacement to confirm.
    EXPECT_EQ(testName(QStringLiteral("X"), {QStringLiteral("X")}, {QStringLiteral("X")}), State::Used);
    // A new name with no component flag gives NoContent, and a single flag is enough to make it
    // Valid. The used name is looked at first: "Courses" with no flag answers Used, not NoContent.
    EXPECT_EQ(testTaskName(QStringLiteral("Neuve"), used, reserved, 0), State::NoContent);
    EXPECT_EQ(testTaskName(QStringLiteral("Neuve"), used, reserved, QVTask::SortFlag), State::Valid);
    EXPECT_EQ(testTaskName(QStringLiteral("Courses"), used, reserved, 0), State::Used);

    // Four lists, told apart by the calls below: the first is searched when both switches are
    // false, the second when the last switch is true, the third when the first switch is true, and
    // the fourth holds the reserved names.
    DesignNames designs{{QStringLiteral("Mine")},
                        {QStringLiteral("Fav")},
                        {QStringLiteral("Classic")},
                        {QStringLiteral("Personnalise")}};
    EXPECT_EQ(testDesignName(QStringLiteral("Mine"), designs, false, false), State::Used);
    // The same name changes state with its destination. "Mine" is taken in the first list but free
    // once the last switch selects the second, where "Fav" is the one taken. The reserved name
    // stays refused in both, even with a no-break space after it.
    EXPECT_EQ(testDesignName(QStringLiteral("Mine"), designs, false, true), State::Valid);
    EXPECT_EQ(testDesignName(QStringLiteral("Fav"), designs, false, true), State::Used);
    EXPECT_EQ(testDesignName(QStringLiteral("Personnalise"), designs, false, false), State::Reserved);
    EXPECT_EQ(testDesignName(QStringLiteral("Personnalise\u00a0"), designs, false, true), State::Reserved);
    // Into the built-in collection: the built-in names only, no reserved name.
    EXPECT_EQ(testDesignName(QStringLiteral("Classic"), designs, true, false), State::Used);
    EXPECT_EQ(testDesignName(QStringLiteral("Personnalise"), designs, true, false), State::Valid);
    // The title follows the second list alone: a name found there asks for a replacement, any
    // other for a plain save.
    EXPECT_STREQ(favoritesTitle(QStringLiteral("Fav"), designs), kReplaceInFavorites);
    EXPECT_STREQ(favoritesTitle(QStringLiteral("Other"), designs), kSaveInFavorites);
}

// The text must be a whole number of points within both bounds, 40 and 5000 included. Out of range
// gives no value at all and is not brought to the nearest bound, unlike commitColumnWidth, which
// turns 30 into 40.
TEST(NameValidation, WidthSheetTakesWholePointsFrom40To5000)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // The loop uses EXPECT and not ASSERT, so a failed case cannot skip the restoring line and
    // leave later tests in French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    struct Case
    {
        const char *text;
        std::optional<int> width;
    };
    const Case cases[] = {{"40", 40},   {"39", {}},   {"5000", 5000}, {"5001", {}},
                          {"120", 120}, {"12,5", {}}, {"12.5", {}},   {"abc", {}},
                          {"", {}},     {" 80 ", 80}, {"-50", {}},    {"1\u202f000", 1000}};
    for (const Case &c : cases)
        EXPECT_EQ(QVNameValidation::widthFromText(QString::fromUtf8(c.text)), c.width) << c.text;
    QLocale::setDefault(before);
}

// --- places

TEST_F(ColumnsFixture, InsertColumnLocations)
{
    using P = QVListDocument::InsertColumnsOptions;
    // Each case gives the locked run, the selection and the side, then the index at which new
    // columns would go. Nothing is inserted, so the same four columns serve all cases.
    struct Case
    {
        std::vector<quint32> locked; // columns locked first
        QList<int> selected;
        P::Position position;
        quint32 expected;
    };
    // Before takes the leftmost selected column whatever order the selection lists them in: {2, 1}
    // gives 1. The result is then kept out of the locked run: with columns 0 and 1 locked and 0
    // selected, Before would be 0 and becomes 2, the first main-table column.
    const Case cases[] = {
        {{}, {}, P::After, 4},   // after the last column
        {{}, {}, P::Before, 0},  // before the first main-table column
        {{}, {1}, P::After, 2},  //
        {{}, {1}, P::Before, 1}, //
        {{}, {2, 1}, P::Before, 1},
        {{0}, {}, P::Before, 1}, // never inside the locked run
        {{0, 1}, {0}, P::Before, 2},
        {{0, 1}, {3}, P::After, 4},
        {{0, 1, 2, 3}, {}, P::Before, 4}, // no main-table column: after the locked run
        {{0, 1, 2, 3}, {}, P::After, 4},
    };
    for (const Case &c : cases) {
        // Every column is freed before the case locks its own, since the list is shared and the
        // locks of the case before would otherwise remain.
        for (quint32 i = 0; i < 4; ++i)
            list.setLockStateOfColumnAtIndex(0, i);
        for (quint32 i : c.locked)
            list.setLockStateOfColumnAtIndex(1, i);
        selectColumns(c.selected);
        EXPECT_EQ(doc.insertColumnLocation(c.position), c.expected)
            << c.locked.size() << " locked, position " << c.position;
    }
}

TEST_F(ColumnsFixture, InsertRowAndBreakPositions)
{
    // Rows: 0 1 [sub] 2 3 [sub], as breaks by hand leave them.
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    // This position counts the break added just before: after it the rows are 0, 1, break, 2, 3,
    // so 5 is the end, and the six items expected next are four rows and two breaks.
    ASSERT_TRUE(doc.commitAddBreak(5, QVBreakLine::Subtotal));
    ASSERT_EQ(list.currentRows().numberOfItems(), 6u);
    // A rectangle gives left, top, width and height in cells, so QRect(0, 3, 4, 2) covers rows 3
    // and 4 of all four columns. No rectangle stands for no selected cells.
    struct Case
    {
        std::optional<QRect> cells;
        bool above;
        quint32 row;
        qint32 breakRow;
    };
    // Without cells a row still has a place, first or last, while a break has none and gives -1.
    // With two rows selected from 3, below counts from the last of them and gives 5. Above the
    // total row the two answers part: a new row goes to 5, in front of the last subtotal, and a
    // break to 6, behind it.
    const Case cases[] = {
        {{}, true, 0, -1},
        {{}, false, 6, -1},
        {QRect(0, 1, 4, 1), true, 1, 1},
        {QRect(0, 1, 4, 1), false, 2, 2},
        {QRect(0, 2, 4, 1), true, 2, 2},  // above a subtotal: the end of the group above
        {QRect(0, 2, 4, 1), false, 3, 3}, // below a subtotal: the start of the next group
        {QRect(0, 5, 4, 1), false, 6, 6}, // below the last subtotal: the end
        {QRect(0, 3, 4, 2), false, 5, 5},
        {QRect(0, 6, 4, 1), true, 5, 6},  // the total row, after a break row
        {QRect(0, 6, 4, 1), false, 6, 6}, // below the total row: just above it
    };
    for (const Case &c : cases) {
        QVDocumentSelection selection;
        if (c.cells)
            selection.cells = {*c.cells};
        doc.setSelection(selection);
        // The argument is 1 for above and 2 for below, for both functions. The message shows the
        // top row of the case, or -1 for the cases without cells.
        EXPECT_EQ(doc.insertRowPosition(c.above ? 1 : 2), qint32(c.row))
            << (c.cells ? c.cells->y() : -1) << " above " << c.above;
        EXPECT_EQ(doc.insertBreakPosition(c.above ? 1 : 2), c.breakRow) << (c.cells ? c.cells->y() : -1);
    }
}

// --- widths

TEST_F(ColumnsFixture, WidthsAreClampedBeforeTheyAreRecorded)
{
    // A column shown with this format has a larger least width than the others: the table expects
    // 70 for it where an ordinary number column can go down to 40.
    auto score = std::make_shared<QVNumberFormatter>();
    score->setFormat(QStringLiteral("Score, 5"));
    struct Case
    {
        const char *what;
        bool scoreColumn;
        float start;
        std::function<bool(QVListDocument &)> command;
        // Empty when the width, once clamped, equals the current one. Narrowing from 40 would give
        // 39, is brought back to 40, and so changes nothing and must record nothing.
        std::optional<float> result; // nothing: no step
    };
    // Fitting adds four points to what the measuring function returns, so 60 gives 64; a measure
    // of 10 ends at the least width, 40. The lambdas receive the document as an argument and so
    // need to capture nothing.
    const Case cases[] = {
        {"narrow", false, 100, [](QVListDocument &doc) { return doc.commitDecreaseColumnWidth(); }, 99},
        {"narrow at 40", false, 40, [](QVListDocument &doc) { return doc.commitDecreaseColumnWidth(); }, {}},
        {"narrow score at 70",
         true,
         70,
         [](QVListDocument &doc) { return doc.commitDecreaseColumnWidth(); },
         {}},
        {"narrow score", true, 71, [](QVListDocument &doc) { return doc.commitDecreaseColumnWidth(); }, 70},
        {"widen", false, 100, [](QVListDocument &doc) { return doc.commitIncreaseColumnWidth(); }, 101},
        {"widen at 5000",
         false,
         5000,
         [](QVListDocument &doc) { return doc.commitIncreaseColumnWidth(); },
         {}},
        {"set 30", false, 100, [](QVListDocument &doc) { return doc.commitColumnWidth(30); }, 40},
        {"set 30 score", true, 100, [](QVListDocument &doc) { return doc.commitColumnWidth(30); }, 70},
        {"set 9000", false, 100, [](QVListDocument &doc) { return doc.commitColumnWidth(9000); }, 5000},
        {"set same", false, 100, [](QVListDocument &doc) { return doc.commitColumnWidth(100); }, {}},
        {"fit", false, 100,
         [](QVListDocument &doc) { return doc.commitAdjustColumnWidth([](quint32) { return 60.0f; }); }, 64},
        {"fit narrow", false, 100,
         [](QVListDocument &doc) { return doc.commitAdjustColumnWidth([](quint32) { return 10.0f; }); }, 40},
    };
    const quint32 column = visibleIndex(list, n);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The format is set before the starting width because the least width depends on it. These
        // setters work on the list directly and leave no undo step of their own.
        list.setFormatterOfColumnAtIndex(c.scoreColumn
                                             ? QVFormatterPtr(score)
                                             : QVColumnFormatters::defaultFormatterForType(QVColumn::Number),
                                         column);
        list.setWidthOfColumnAtIndex(c.start, column);
        // Makes sure the list took the starting width as given; otherwise the case would be
        // testing a different start from the one it names.
        ASSERT_EQ(list.widthOfColumnAtIndex(column), c.start);
        // Drops the step of the case before. With an empty stack, canUndo() is false at the start,
        // so a step recorded by mistake is noticed.
        doc.undoManager().removeAllActions();
        selectColumns({int(column)});
        // A case without a result must leave everything alone; the others make the full round trip
        // and then check the width, which roundTrip leaves applied.
        if (!c.result) {
            nothing([&] { return c.command(doc); }, c.what);
            continue;
        }
        roundTrip([&] { return c.command(doc); }, c.what);
        EXPECT_EQ(list.widthOfColumnAtIndex(column), *c.result);
    }
}

TEST_F(ColumnsFixture, AdjustingTwiceRecordsOnlyTheFirstTime)
{
    // Returns a different measure for each index, so that the columns do not all come to the same
    // width. It gives the same answers both times, hence the second fit finds every width in place
    // and returns false, and a single undo empties the stack.
    const auto fit = [](quint32 i) { return 50.0f + float(i); };
    ASSERT_TRUE(doc.commitAdjustColumnWidth(fit));
    EXPECT_FALSE(doc.commitAdjustColumnWidth(fit));
    doc.undoManager().undo();
    EXPECT_FALSE(doc.undoManager().canUndo());
}

// --- the per-column shape

TEST_F(ColumnsFixture, PerColumnValuesWithAndWithoutASelection)
{
    // A mixed start, with right, left, centre and right, so that giving every column one common
    // value on undo would be noticed.
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignRight, 0);
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignLeft, 1);
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignCenter, 2);
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignRight, 3);
    // Reads the alignments afresh at each call. In the literal vectors below 1 is AlignRight and 2
    // is AlignCenter.
    const auto alignments = [this] {
        std::vector<quint32> a;
        for (quint32 i = 0; i < 4; ++i)
            a.push_back(list.alignmentOfColumnAtIndex(i));
        return a;
    };
    const std::vector<quint32> before = alignments();
    // No selection: every visible column.
    selectColumns({});
    roundTrip([this] { return doc.commitAlignColumn(QVColumnPattern::AlignCenter); }, "all columns");
    EXPECT_EQ(alignments(), (std::vector<quint32>{2, 2, 2, 2}));
    // Undoing gives each column its own value, whatever is selected then.
    selectColumns({3});
    doc.undoManager().undo();
    EXPECT_EQ(alignments(), before);
    // Checks redo from that state as well, then leaves the original alignments in place, which the
    // next part needs: it expects column 0 still at AlignRight.
    doc.undoManager().redo();
    doc.undoManager().undo();

    selectColumns({1, 3});
    roundTrip([this] { return doc.commitAlignColumn(QVColumnPattern::AlignCenter); }, "selected columns");
    // Only columns 1 and 3 were asked for. Column 2 was centred from the start, and column 0 keeps
    // its 1.
    EXPECT_EQ(alignments(), (std::vector<quint32>{1, 2, 2, 2}));

    // Equal to every concerned column's value: nothing.
    nothing([this] { return doc.commitAlignColumn(QVColumnPattern::AlignCenter); }, "same alignment");
    // A selection of two columns that are not neighbours, used for the header, spell checking and
    // typing assistance in turn. Repeating the spell checking command with the same value finds
    // nothing to change.
    selectColumns({0, 3});
    roundTrip([this] { return doc.commitAlignHeader(QVColumnPattern::AlignRight); }, "header");
    roundTrip([this] { return doc.commitContinuousSpellChecking(true); }, "spell checking");
    nothing([this] { return doc.commitContinuousSpellChecking(true); }, "spell checking again");
    roundTrip([this] { return doc.commitDataEntryAssist(true); }, "typing assistance");
}

TEST_F(ColumnsFixture, ModifiedFlagsAcrossUndoRedoUndo)
{
    // The flags before a width change, the components the task has, and whether the task must
    // count as modified afterwards. The presentation itself must be modified in every case.
    struct Case
    {
        bool patternBefore;
        bool taskBefore;
        quint32 taskFlags;
        bool taskAfter;
    };
    // The task becomes modified when it has no component or has the presentation among them;
    // SortFlag alone leaves it as it was. In the fourth case it stays modified only because it was
    // so already, and undo must not clear it.
    const Case cases[] = {
        {false, false, 0, true},                 // a task without components
        {false, false, QVTask::SortFlag, false}, // a task without the presentation
        {false, false, QVTask::PresentationFlag, true},
        {true, true, QVTask::SortFlag, true}, // already modified
        {true, false, QVTask::SortFlag | QVTask::PresentationFlag, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.taskFlags);
        list.setCurrentPatternDirty(c.patternBefore);
        list.setCurrentTaskDirty(c.taskBefore);
        // The flags and the task's components are set on the list directly before the stack is
        // emptied, so the width change is the only step and what undo restores is exactly this
        // state.
        list.currentTask(false)->setTaskFlags(c.taskFlags);
        doc.undoManager().removeAllActions();
        const float width = list.widthOfColumnAtIndex(0);
        selectColumns({0});
        ASSERT_TRUE(doc.commitColumnWidth(width + 10));
        // Each round starts with the change applied: it checks that state, undoes, checks the old
        // one and redoes. Flags recomputed on undo instead of restored would fail on the cases
        // that start modified.
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(list.isCurrentPatternDirty());
            EXPECT_EQ(list.isCurrentTaskDirty(), c.taskAfter);
            doc.undoManager().undo();
            EXPECT_EQ(list.isCurrentPatternDirty(), c.patternBefore);
            EXPECT_EQ(list.isCurrentTaskDirty(), c.taskBefore);
            EXPECT_EQ(list.widthOfColumnAtIndex(0), width);
            doc.undoManager().redo();
        }
        // The loop ends redone, so one more undo takes the width back before the next case reads
        // it.
        doc.undoManager().undo();
    }
}

// --- commits

TEST_F(ColumnsFixture, InsertingColumnsThroughTheSheet)
{
    // With column 1 selected and After, the three new columns take 2, 3 and 4. The date column
    // moves from 2 to 5, four columns become seven, and the new ones end up selected.
    selectColumns({1});
    QVListDocument::InsertColumnsOptions options;
    options.type = QVColumn::Date;
    options.count = 3;
    options.position = QVListDocument::InsertColumnsOptions::After;
    roundTrip([&] { return doc.commitInsertColumns(options); }, "three date columns");
    EXPECT_EQ(list.numberOfVisibleColumns(), 7u);
    for (quint32 i = 2; i < 5; ++i)
        EXPECT_EQ(list.typeOfColumnAtIndex(i), quint32(QVColumn::Date));
    EXPECT_EQ(list.identifierOfColumnAtIndex(5), d->identifier());
    EXPECT_EQ(doc.selection().columns, (QList<int>{2, 3, 4}));
    EXPECT_TRUE(list.isConsistent());

    // A count of zero is refused with a beep. The total of one also shows that the insertion
    // above, with its undos and redos, did not beep.
    options.count = 0;
    nothing([&] { return doc.commitInsertColumns(options); }, "no column");
    EXPECT_EQ(beeps, 1);
}

TEST_F(ColumnsFixture, DeletingASortedColumnGivesBackItsSortAndPlace)
{
    // Two sort columns: the numbers at rank 1, the texts at rank 2. The numbers 3, 1, 4, 2 with
    // the greatest first put the rows in the order 2, 0, 3, 1; the texts would decide only between
    // equal numbers.
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by count"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(n->identifier(), 1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(t->identifier(), -1, 2);
    doc.commitUseSort(sort);
    doc.undoManager().removeAllActions();
    // 1 puts the greatest first.
    ASSERT_EQ(toVector(list.currentRows()), (std::vector<qint32>{2, 0, 3, 1}));

    // A formula reads the column: the window asks first.
    selectColumns({1});
    const QVListDocument::ColumnDeletionCheck check = doc.checkColumnDeletion();
    // Column 1 counts as related because the formula column, which is not selected, reads it. The
    // check returns that column together with its readers, so the question can name both.
    EXPECT_EQ(check.related, 1);
    EXPECT_EQ(check.first, n);
    ASSERT_EQ(check.firstReferrers.size(), 1u);
    EXPECT_EQ(check.firstReferrers.front(), f);

    // Deletion goes ahead although a formula still reads the column; the asking is left to the
    // caller of checkColumnDeletion.
    roundTrip([this] { return doc.commitDeleteColumns(); }, "delete");
    EXPECT_EQ(list.numberOfVisibleColumns(), 3u);
    // The column is gone from the list altogether, not just hidden.
    EXPECT_FALSE(list.columnWithIdentifier(n->identifier()));
    // Sorted by the text alone now, the other way.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{1, 0, 3, 2}));
    // Undo brings back the column's place, its order and rank in the sort, and the link to the
    // formula: row 2 holds 4 again, so the computed cell reads 8.
    doc.undoManager().undo();
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), n->identifier());
    EXPECT_EQ(list.sortOrderOfColumnAtIndex(1), 1);
    EXPECT_EQ(list.sortRankOfColumnAtIndex(1), 1u);
    EXPECT_EQ(cell(f, 2), 8.0);

    // Nothing selected, or locked columns only: nothing.
    selectColumns({});
    nothing([this] { return doc.commitDeleteColumns(); }, "nothing selected");
}

TEST_F(ColumnsFixture, ColumnDeletionCheckCountsDataAndRelatedColumns)
{
    // Gives the table a column without any data, at index 4 after the four of the fixture.
    const QVColumnPtr empty = addColumn(list, QVColumn::Text, {});
    doc.updateTableView(true);
    struct Case
    {
        QList<int> selected;
        qint32 related;
        qint32 withData;
    };
    // A column is counted once, as related if a column that stays reads it, otherwise as holding
    // data if it does. In {0, 1, 4} the numbers are related, the texts have data and the empty one
    // counts for nothing: 1 and 1. Deleting the formula along with the numbers leaves no reader,
    // so both count as data.
    const Case cases[] = {
        {{4}, 0, 0},       // empty: no confirmation
        {{0}, 0, 1},       //
        {{0, 2}, 0, 2},    //
        {{1}, 1, 0},       // read by the formula
        {{1, 3}, 0, 2},    // the formula goes too: data only
        {{0, 1, 4}, 1, 1}, //
    };
    for (const Case &c : cases) {
        selectColumns(c.selected);
        const auto check = doc.checkColumnDeletion();
        EXPECT_EQ(check.related, c.related) << c.selected.first();
        EXPECT_EQ(check.withData, c.withData) << c.selected.first();
        // Either count is enough to ask; only when both are zero may the deletion go without a
        // question.
        EXPECT_EQ(check.needsConfirmation(), c.related + c.withData > 0);
    }
}

TEST_F(ColumnsFixture, MovingWithinEachTable)
{
    // Locks columns 0 and 1, which leaves 2 and 3 as the main table. A move is accepted only when
    // both of its ends lie on the same side of that boundary.
    list.setLockStateOfColumnAtIndex(1, 0);
    list.setLockStateOfColumnAtIndex(1, 1);
    roundTrip([this] { return doc.commitMoveColumn(3, 2); }, "main table");
    // Each move stays applied after its round trip, so the later ones start from the new order.
    // The numbers and the texts then change places within the locked pair.
    EXPECT_EQ(list.identifierOfColumnAtIndex(2), f->identifier());
    roundTrip([this] { return doc.commitMoveColumn(0, 1); }, "locked table");
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), t->identifier());
    nothing([this] { return doc.commitMoveColumn(1, 3); }, "across the tables");
    nothing([this] { return doc.commitMoveColumn(2, 2); }, "in place");
}

TEST_F(ColumnsFixture, Titles)
{
    // Column 1 was titled "Count" in SetUp, so giving it that title again must not create a step.
    nothing([this] { return doc.commitColumnTitle(1, QStringLiteral("Count")); }, "same title");
    // Another column selected: renaming, undoing and redoing each select
    // the renamed column alone, where its title shows.
    selectColumns({3});
    // roundTrip does not fit here, as it expects undo to bring back the earlier selection. Undoing
    // a title selects the renamed column, 1, and not column 3, which was selected before.
    ASSERT_TRUE(doc.commitColumnTitle(1, QStringLiteral("Number")));
    EXPECT_EQ(list.titleOfColumnAtIndex(1), QStringLiteral("Number"));
    EXPECT_EQ(doc.selection().columns, QList<int>{1});
    for (int round = 0; round < 2; ++round) {
        doc.undoManager().undo();
        EXPECT_EQ(list.titleOfColumnAtIndex(1), QStringLiteral("Count"));
        EXPECT_EQ(doc.selection().columns, QList<int>{1});
        EXPECT_TRUE(doc.selection().cells.isEmpty());
        doc.undoManager().redo();
        EXPECT_EQ(list.titleOfColumnAtIndex(1), QStringLiteral("Number"));
        EXPECT_EQ(doc.selection().columns, QList<int>{1});
    }
    doc.undoManager().undo();
    EXPECT_FALSE(doc.undoManager().canUndo()) << "one Edit-menu step";
    doc.undoManager().redo();
    // Unlike a width or an alignment, a title leaves the presentation unmodified, even after the
    // redo.
    EXPECT_FALSE(list.isCurrentPatternDirty()) << "a title is the column's";
}

TEST_F(ColumnsFixture, HidingAndShowing)
{
    // Columns 0 and 2 are apart so that showing them again has to put each in its own place and
    // not side by side. After the show they are at 0 and 2 again, and selected.
    selectColumns({0, 2});
    roundTrip([this] { return doc.commitHideColumns(); }, "hide two apart");
    EXPECT_EQ(list.numberOfVisibleColumns(), 2u);
    selectColumns({});
    nothing([this] { return doc.commitHideColumns(); }, "nothing selected");
    roundTrip([this] { return doc.commitShowAllColumns(); }, "show all");
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), t->identifier());
    EXPECT_EQ(list.identifierOfColumnAtIndex(2), d->identifier());
    EXPECT_EQ(doc.selection().columns, (QList<int>{0, 2}));
    // With no column left hidden, the command must not record a step.
    nothing([this] { return doc.commitShowAllColumns(); }, "nothing hidden");
}

TEST_F(ColumnsFixture, ShowingNamedColumnsPutsThemBackWhereTheyWere)
{
    selectColumns({0, 2});
    ASSERT_TRUE(doc.commitHideColumns());
    // Leaves the hiding in force but no longer undoable, so roundTrip starts with an empty stack.
    doc.undoManager().removeAllActions();
    // One of the two, named by identifier; a shown or unknown one is no
    // reason for a step.
    roundTrip(
        [this] {
            // Only the hidden date column has something to change. The number column is visible
            // already and "nul" belongs to no column; both are passed over without spoiling the
            // command.
            return doc.commitShowColumns({d->identifier(), n->identifier(), QStringLiteral("nul")});
        },
        "show one");
    EXPECT_EQ(list.numberOfVisibleColumns(), 3u);
    // The date column was at 2 before the hiding. The text column in front of it is still hidden,
    // so its place among the visible columns is now 1, and that one is selected.
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), d->identifier());
    EXPECT_EQ(doc.selection().columns, QList<int>{1});
    nothing(
        [this] {
            return doc.commitShowColumns({d->identifier(), QStringLiteral("nul")});
        },
        "shown already");
    nothing([this] { return doc.commitShowColumns({}); }, "none named");
}

TEST_F(ColumnsFixture, AColumnsOwnColourAndItsSwitchChangeTogether)
{
    // The last argument of commitColumnColor chooses the text colour when true and the background
    // when false. Setting either also turns its switch on in the same step, and must leave the
    // other alone.
    const QVColorValue red = QVColorValue::rgb(1, 0, 0);
    roundTrip([&] { return doc.commitColumnColor(1, red, true); }, "text colour");
    EXPECT_TRUE(list.foregroundOfColumnAtIndex(1));
    EXPECT_EQ(list.foregroundColorOfColumnAtIndex(1), red);
    EXPECT_FALSE(list.backgroundOfColumnAtIndex(1));
    roundTrip([&] { return doc.commitColumnColor(1, QVColorValue::grey(0.5), false); }, "background");
    EXPECT_TRUE(list.backgroundOfColumnAtIndex(1));
    EXPECT_EQ(list.foregroundColorOfColumnAtIndex(1), red);
    nothing([&] { return doc.commitColumnColor(1, red, true); }, "the same colour");
    // Read just before the refused call, so the comparison concerns that call alone. The index
    // passed is the number of visible columns, one past the last.
    const quint32 beepsBefore = quint32(beeps);
    nothing([&] { return doc.commitColumnColor(list.numberOfVisibleColumns(), red, true); },
            "no such column");
    EXPECT_EQ(quint32(beeps), beepsBefore + 1);
}

TEST_F(ColumnsFixture, FixingAndFreeingColumns)
{
    // Fixing moves the columns to the front in the order they had: numbers, formula, texts, dates.
    // The selection follows them to 0 and 1.
    selectColumns({1, 3});
    roundTrip([this] { return doc.commitFixColumns(); }, "fix two apart");
    EXPECT_EQ(doc.lockedColumnCount(), 2u);
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), n->identifier());
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), f->identifier());
    EXPECT_EQ(doc.selection().columns, (QList<int>{0, 1}));
    // The same command frees columns that are locked. The first, once free, goes behind the one
    // still locked, so the two change places and the locked run stays without a gap.
    selectColumns({0});
    roundTrip([this] { return doc.commitFixColumns(); }, "free the first");
    EXPECT_EQ(doc.lockedColumnCount(), 1u);
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), f->identifier());
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), n->identifier());
    // Column 0 is locked and column 2 is not. The command could mean either direction here, so it
    // does nothing.
    selectColumns({0, 2});
    nothing([this] { return doc.commitFixColumns(); }, "mixed states");
}

TEST_F(ColumnsFixture, ChangingTypeGivesBackValuesFormatterAndAlignment)
{
    const quint32 column = visibleIndex(list, n);
    // Set directly before the type changes, so that the snapshot taken by roundTrip holds this
    // alignment and undo has a known value to give back.
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignLeft, column);
    nothing([&] { return doc.commitColumnType(column, QVColumn::Number); }, "same type");
    roundTrip([&] { return doc.commitColumnType(column, QVColumn::Text); }, "to text");
    EXPECT_EQ(list.typeOfColumnAtIndex(column), quint32(QVColumn::Text));
    EXPECT_EQ(list.alignmentOfColumnAtIndex(column), quint32(QVColumnPattern::AlignLeft));
    EXPECT_EQ(doc.selection().columns, QList<int>{int(column)});
    // Takes the column back to numbers. The formula that reads it must give its values again too:
    // 3 in row 0 makes 6.
    doc.undoManager().undo();
    EXPECT_EQ(cell(n, 0), 3.0);
    EXPECT_EQ(cell(f, 0), 6.0);
    // Text to numbers, through the document and its sort.
    roundTrip([this] { return doc.commitColumnType(0, QVColumn::Number); }, "letters to numbers");
    EXPECT_TRUE(list.isConsistent());
}

namespace {

// Each cell of the column as its kind stores it (NaN, the null date and the
// empty text told apart), for comparing two columns to the bit.
QStringList storedCells(const QVColumn &column)
{
    // Unlike the cells in columnsSnapshot, numbers are written with 17 significant digits, enough
    // to tell any two different doubles apart, and dates as milliseconds, so no display format can
    // hide a difference.
    QStringList cells;
    for (quint32 r = 0; r < column.nombre(); ++r) {
        const QVariant value = column.objectValueAtLocation(r);
        cells << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                  : value.typeId() == QMetaType::QDateTime
                      ? QString::number(value.toDateTime().toMSecsSinceEpoch())
                      : value.toString());
    }
    return cells;
}

} // namespace

// A type change converts once: its undo and redo exchange the column whole
// (the very cells and index it had, no copy, no conversion, no sort),
// and what each gives agrees with a plain conversion of a twin column,
// empty cells and words that do not convert included, in a list sorted by
// that column.
TEST(ColumnTypeExchange, UndoAndRedoGiveTheColumnsCellsWholeAsAPlainConversionMakesThem)
{
    constexpr quint32 kRows = 3000;
    struct Case
    {
        quint32 from, to;
    };
    // The six ordered pairs of the three types, each with its own document and its own twin list,
    // so no case starts from what another left.
    for (const Case c : {Case{QVColumn::Text, QVColumn::Number}, Case{QVColumn::Text, QVColumn::Date},
                         Case{QVColumn::Number, QVColumn::Text}, Case{QVColumn::Date, QVColumn::Text},
                         Case{QVColumn::Number, QVColumn::Date}, Case{QVColumn::Date, QVColumn::Number}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // Numbers and days with empty cells; as text, the numbers' and days'
        // own texts, words and blanks.
        std::mt19937 random(c.from * 64 + c.to);
        // The seed depends only on the two types, so a failing pair meets the same data again when
        // the test is repeated.
        QVariantList numbers, dates, texts;
        const QVFormatterPtr numberFormat = QVColumn::defaultFormatterForType(QVColumn::Number);
        const QVFormatterPtr dateFormat = QVColumnFormatters::naturalDateFormatter();
        for (quint32 r = 0; r < kRows; ++r) {
            // About one number in five is empty. The others are quarters from -2500 to 2499.75,
            // which a double holds exactly, so the plain conversion and the command start from
            // equal values.
            const double number = random() % 5 == 0 ? kEmpty : double(int(random() % 20000) - 10000) / 4;
            // Days stop at 28, which every month has, so each date made here is valid; the invalid
            // ones are exactly those meant to be empty.
            const QDateTime date = random() % 5 == 0 ? QDateTime()
                                                     : day(1990 + int(random() % 40), 1 + int(random() % 12),
                                                           1 + int(random() % 28));
            numbers << number;
            dates << (date.isValid() ? QVariant(date) : QVariant());
            // Text cells are of four sorts in about equal shares: the text of a number, the text
            // of a date, one of fifty words that cannot convert, and an empty text. A missing
            // number gives an empty text, a missing date a single blank. The repeated words give
            // the index many equal values.
            switch (random() % 4) {
            case 0:
                texts << (std::isnan(number) ? QString() : numberFormat->stringForObjectValue(number));
                break;
            case 1:
                texts << (date.isValid() ? dateFormat->stringForObjectValue(date) : QStringLiteral(" "));
                break;
            case 2:
                texts << QStringLiteral("mot %1").arg(random() % 50);
                break;
            default:
                texts << QString();
            }
        }
        const QVariantList &values = c.from == QVColumn::Text     ? texts
                                     : c.from == QVColumn::Number ? numbers
                                                                  : dates;
        QVListDocument doc{std::shared_ptr<QVList>(listWithRows(kRows).release())};
        QVList &list = doc.editableList();
        const QVColumnPtr column = addColumnSortedOnce(list, c.from, values);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by it"));
        // Sorts the list by the very column that changes type, so each conversion, undo and redo
        // must also bring the rows into the right order.
        sort->addColumnWithIdentifierInSortOrderInSortRank(column->identifier(), -1, 1);
        doc.updateTableView(true);
        doc.commitUseSort(sort);
        doc.undoManager().removeAllActions();

        // The twin, converted plainly.
        auto twinList = listWithRows(kRows);
        const QVColumnPtr twin = addColumnSortedOnce(*twinList, c.from, values);
        // The twin takes the formatter from the document's list while that column still has its
        // old type, so it must be done before the command runs. With the same formatter, both
        // columns read and write texts alike.
        twin->changeType(c.to, list.formatterOfColumnAtIndex(0).get(), nullptr);

        const QStringList before = storedCells(*column);
        const std::vector<qint32> indexBefore = toVector(column->index());
        const std::vector<qint32> rowsBefore = toVector(list.currentRows());
        const QString formatBefore = formatterText(list.formatterOfColumnAtIndex(0).get());
        const quint32 alignmentBefore = list.alignmentOfColumnAtIndex(0);
        // Only the address is kept, to be compared later. Equal contents would not show whether
        // undo had handed back the original cells or rebuilt them.
        const QVContaining *cellsBefore = column->contenu();

        ASSERT_TRUE(doc.commitColumnType(0, c.to));
        ASSERT_EQ(column->type(), c.to);
        const QStringList after = storedCells(*column);
        // The command must agree with the twin in its cells and also in its index, that is, in the
        // order given to equal and empty cells.
        EXPECT_EQ(after, storedCells(*twin));
        EXPECT_EQ(toVector(column->index()), toVector(twin->index()));
        EXPECT_TRUE(column->isIndexConsistent());
        const std::vector<qint32> rowsAfter = toVector(list.currentRows());
        const QString formatAfter = formatterText(list.formatterOfColumnAtIndex(0).get());
        const quint32 alignmentAfter = list.alignmentOfColumnAtIndex(0);
        const QVContaining *cellsAfter = column->contenu();

        // Undo and redo swap between two sets of cells, known by their addresses. The second round
        // shows that the swap can be repeated: neither set was used up or converted again in the
        // first.
        for (int round = 0; round < 2; ++round) {
            doc.undoManager().undo();
            EXPECT_EQ(column->type(), c.from);
            EXPECT_EQ(column->contenu(), cellsBefore) << "the cells it had, not a copy";
            EXPECT_EQ(storedCells(*column), before);
            EXPECT_EQ(toVector(column->index()), indexBefore);
            EXPECT_TRUE(column->isIndexConsistent());
            EXPECT_EQ(toVector(list.currentRows()), rowsBefore);
            EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(0).get()), formatBefore);
            EXPECT_EQ(list.alignmentOfColumnAtIndex(0), alignmentBefore);
            doc.undoManager().redo();
            EXPECT_EQ(column->type(), c.to);
            EXPECT_EQ(column->contenu(), cellsAfter) << "the cells converted once";
            EXPECT_EQ(storedCells(*column), after);
            EXPECT_TRUE(column->isIndexConsistent());
            EXPECT_EQ(toVector(list.currentRows()), rowsAfter);
            EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(0).get()), formatAfter);
            EXPECT_EQ(list.alignmentOfColumnAtIndex(0), alignmentAfter);
        }
    }
}

// A formula column in error for its type computes as soon as the column
// takes the type its result has: no second Apply.
TEST_F(ColumnsFixture, AFormulaColumnComputesOnceItTakesItsResultsType)
{
    // A text column, although the formula it is about to get yields numbers.
    const QVColumnPtr yearly = addColumn(list, QVColumn::Text, {});
    doc.updateTableView(true);
    const quint32 at = visibleIndex(list, yearly);
    // Applied as it stands, the number it gives fits no text cell.
    doc.commitUseColumnRelation(at, formula(refOf(n) + "*12"));
    // The formula is kept although it cannot run for this type. That is what lets the type change
    // below put it to work without its being given again.
    ASSERT_TRUE(yearly->relation());
    EXPECT_NE(yearly->relationType(), QVColumnFormula::kCompiled);
    doc.undoManager().removeAllActions();

    // Only the type changes, yet the formula compiles and fills the cells: 3, 1, 4, 2 become 36,
    // 12, 48, 24. Undo must return the formula to its uncompiled state along with the text type.
    ASSERT_TRUE(doc.commitColumnType(at, QVColumn::Number));
    EXPECT_EQ(yearly->relationType(), QVColumnFormula::kCompiled);
    for (quint32 r = 0; r < 4; ++r)
        EXPECT_EQ(cell(yearly, r), cell(n, r) * 12) << r;
    doc.undoManager().undo();
    EXPECT_EQ(yearly->type(), quint32(QVColumn::Text));
    EXPECT_NE(yearly->relationType(), QVColumnFormula::kCompiled);
}

TEST_F(ColumnsFixture, RebuildingAnIndexIsNotUndoable)
{
    // The call succeeds but leaves the undo stack empty, as SetUp left it. An index with no
    // column, such as 9, returns false.
    EXPECT_TRUE(doc.rebuildIndexOfColumn(0));
    EXPECT_FALSE(doc.undoManager().canUndo());
    EXPECT_TRUE(n->isIndexConsistent());
    EXPECT_FALSE(doc.rebuildIndexOfColumn(9));
}

// --- formats

TEST_F(ColumnsFixture, CheckBoxFormatCentresNumberColumnsInOneStep)
{
    // A second number column, so the command has two columns to change in one step besides the
    // text column, which it must pass over.
    const QVColumnPtr m = addColumn(list, QVColumn::Number, {1.0, 0.0, 1.0, 0.0});
    doc.updateTableView(true);
    doc.undoManager().removeAllActions();
    const quint32 a = visibleIndex(list, n), b = visibleIndex(list, m);
    auto check = std::make_shared<QVNumberFormatter>();
    check->setFormat(QStringLiteral("CheckBox, regular"));
    // The text column at 0 is selected too. It takes no number format, and its presence must not
    // stop the others or make a repeated command look like a change.
    selectColumns({int(a), int(b), 0});
    roundTrip([&] { return doc.commitUseNumberFormat(check); }, "check boxes");
    EXPECT_EQ(list.alignmentOfColumnAtIndex(a), quint32(QVColumnPattern::AlignCenter));
    EXPECT_EQ(list.alignmentOfColumnAtIndex(b), quint32(QVColumnPattern::AlignCenter));
    EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(0).get()), QStringLiteral("text % "))
        << "text untouched";
    // Each column has its own formatter object, so a later change to the one does not reach the
    // other.
    EXPECT_NE(list.formatterOfColumnAtIndex(a), list.formatterOfColumnAtIndex(b)) << "one copy each";
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Format"));
    nothing([&] { return doc.commitUseNumberFormat(check); }, "same format");

    // Another plain format keeps a user's alignment.
    doc.undoManager().undo();
    // The undo above removed the check boxes and the centring; this alignment is then set by hand.
    // The plain format that follows must change the format alone, where the check boxes also
    // changed the alignment.
    list.setAlignmentOfColumnAtIndex(QVColumnPattern::AlignLeft, a);
    auto plain = std::make_shared<QVNumberFormatter>();
    plain->setFormat(QStringLiteral("#,##0.000"));
    selectColumns({int(a)});
    roundTrip([&] { return doc.commitUseNumberFormat(plain); }, "plain");
    EXPECT_EQ(list.alignmentOfColumnAtIndex(a), quint32(QVColumnPattern::AlignLeft));
}

TEST_F(ColumnsFixture, DateAndTextFormatsTouchOnlyTheirKind)
{
    // One column of each kind is selected, so each format command has one column to change and two
    // to leave as they are.
    selectColumns({0, 1, 2});
    // Kept to show that the date format does not touch the number column, which is selected with
    // it.
    const QString numberFormat = formatterText(list.formatterOfColumnAtIndex(1).get());
    roundTrip([this] { return doc.commitUseDateFormat(QStringLiteral("%Y-%m-%d")); }, "date");
    EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(2).get()), QStringLiteral("date %Y-%m-%d"));
    EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(1).get()), numberFormat);
    nothing([this] { return doc.commitUseDateFormat(QStringLiteral("%Y-%m-%d")); }, "same date format");
    roundTrip([this] { return doc.commitUseTextFormat(QStringLiteral("%U")); }, "text");
    EXPECT_EQ(formatterText(list.formatterOfColumnAtIndex(0).get()), QStringLiteral("text %U"));
    // With only the number column selected, a text format finds no column of its kind and records
    // nothing.
    selectColumns({1});
    nothing([this] { return doc.commitUseTextFormat(QStringLiteral("%L")); }, "no text column");
}

TEST_F(ColumnsFixture, ARefusedEditStopsEveryCommand)
{
    // The gate answers no to every request. The four commands must then return false and leave
    // both the list and the undo stack untouched.
    doc.setEditingGate([] { return false; });
    selectColumns({0});
    nothing([this] { return doc.commitColumnWidth(200); }, "width");
    nothing([this] { return doc.commitHideColumns(); }, "hide");
    nothing([this] { return doc.commitColumnType(0, QVColumn::Number); }, "type");
    nothing([this] { return doc.commitInsertColumns({}); }, "insert");
}

TEST_F(ColumnsFixture, OneAnnouncementOfEachKind)
{
    std::vector<QVDocumentChange> changes;
    // The listener copies each change into the vector, so the announcements can be counted by kind
    // once a command has returned.
    QObject::connect(&doc, &QVListDocument::changed,
                     [&changes](const QVDocumentChange &change) { changes.push_back(change); });
    selectColumns({0, 1});
    // Two columns get a new width in one command, yet listeners must hear of the columns once and
    // of the presentation once, not once for each column.
    ASSERT_TRUE(doc.commitColumnWidth(150));
    const auto count = [&changes](QVDocumentChange::Kind kind) {
        return std::count_if(changes.begin(), changes.end(),
                             [kind](const auto &c) { return c.kind == kind; });
    };
    EXPECT_EQ(count(QVDocumentChange::Columns), 1);
    EXPECT_EQ(count(QVDocumentChange::Presentation), 1);
    // Forgets what the command announced, so the counts below belong to the undo alone. Undo also
    // restores the selection, hence one announcement of that kind.
    changes.clear();
    doc.undoManager().undo();
    EXPECT_EQ(count(QVDocumentChange::Columns), 1);
    EXPECT_EQ(count(QVDocumentChange::Selection), 1);
}

} // namespace
