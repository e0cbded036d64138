// Find and replace: the four match modes with and without case, find next
// and previous wrapping around, and replace as one undoable step.
#include "EditFixture.h"

#include "support/ProgressRecorder.h"
#include "values/QVNumberFormatter.h"

namespace {

// Puts known texts in the first column of the grid that EditFixture prepares, so the position of
// each match can be worked out by hand.
struct FindFixture : EditFixture
{
    // The base must be set up first, since the texts are committed to the grid it prepares.
    void SetUp() override
    {
        EditFixture::SetUp();
        // Column a: apple, Apple pie, pineapple, "" (rows 0 to 3).
        const QStringList texts{"apple", "Apple pie", "pineapple", ""};
        for (quint32 r = 0; r < 4; ++r)
            doc.commitCellValue(r, 0, texts[int(r)]);
        // The commits above left undo steps. Without clearing them, the tests could not use
        // canUndo() to show that a replacement is one step, or that a cancelled one left none.
        doc.undoManager().removeAllActions();
    }
    // Here x is the column and y the displayed row: QPoint(0, 2) is the third row of the first
    // column.
    QPoint selected() const { return doc.selection().singleCell(); }
};

struct FindCase
{
    const char *name;
    // In the table 0 stands for equals, 1 for begins with, 2 for ends with and 3 for contains.
    quint32 mode;
    bool caseInsensitive;
    QString text;
    QPoint first; // from no selection; (-1, -1): nothing found
};

class FindModes : public FindFixture, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(FindModes, FindTheFirstMatchInReadingOrder)
{
    const FindCase &find = GetParam();
    const QVFindOptions options{find.text, QString(), find.mode, find.caseInsensitive};
    EXPECT_EQ(doc.findNext(options), find.first != QPoint(-1, -1));
    // After a failed search the selection says nothing about a match, so the expected value is
    // then compared with itself and only the result and the beep count.
    EXPECT_EQ(find.first == QPoint(-1, -1) ? QPoint(-1, -1) : selected(), find.first);
    // A search that finds nothing beeps once, and one that succeeds is silent.
    EXPECT_EQ(beeps, find.first == QPoint(-1, -1) ? 1 : 0);
}

// Several cases have a near miss in an earlier row. "apple p" passes over the shorter "apple" of
// row 0; "Apple" with exact case skips row 0 for its small a; "eapple" ends "pineapple" but not
// "apple". An empty text matches an empty cell in equals mode only: with begins with it finds
// nothing, though every text could be said to begin with it. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, FindModes,
                         ::testing::Values(FindCase{"EqualsAnyCase", 0, true, "APPLE", {0, 0}},
                                           FindCase{"EqualsExactCase", 0, false, "APPLE", {-1, -1}},
                                           FindCase{"EqualsEmptyFindsTheEmptyCell", 0, true, "", {0, 3}},
                                           FindCase{"EqualsNumberAsTheColumnWritesIt", 0, true, "30", {3, 2}},
                                           FindCase{"BeginsWithAnyCase", 1, true, "apple p", {0, 1}},
                                           FindCase{"BeginsWithExactCase", 1, false, "Apple", {0, 1}},
                                           FindCase{"BeginsWithEmptyFindsNothing", 1, true, "", {-1, -1}},
                                           FindCase{"EndsWith", 2, false, "eapple", {0, 2}},
                                           FindCase{"EndsWithAnyCase", 2, true, "PIE", {0, 1}},
                                           FindCase{"Contains", 3, false, "pie", {0, 1}},
                                           FindCase{"ContainsAnyCase", 3, true, "NEAP", {0, 2}},
                                           FindCase{"ContainsNothing", 3, true, "zzz", {-1, -1}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FindFixture, FindNextAndPreviousWrapAround)
{
    // Contains without regard to case matches rows 0, 1 and 2 of the first column, which gives the
    // order the steps below walk through.
    const QVFindOptions apple{QStringLiteral("apple"), QString(), QVFindOptions::Contains, true};
    // From the last cell of the grid, the search starts again at the first.
    select({QRect(3, 3, 1, 1)});
    ASSERT_TRUE(doc.findNext(apple));
    EXPECT_EQ(selected(), QPoint(0, 0));
    ASSERT_TRUE(doc.findNext(apple));
    EXPECT_EQ(selected(), QPoint(0, 1));
    // Going back starts before the selected cell, so from row 1 the match is row 0, not row 1
    // again.
    ASSERT_TRUE(doc.findPrevious(apple));
    EXPECT_EQ(selected(), QPoint(0, 0));
    ASSERT_TRUE(doc.findPrevious(apple));
    EXPECT_EQ(selected(), QPoint(0, 2)) << "before the first cell comes the last";
    // The only match, selected, is not found again from itself.
    const QVFindOptions pine{QStringLiteral("pine"), QString(), QVFindOptions::Contains, true};
    EXPECT_FALSE(doc.findNext(pine));
    // One beep in the whole test: going past either end of the grid makes no sound, only the
    // search that failed does.
    EXPECT_EQ(beeps, 1);
}

TEST_F(FindFixture, ALargerSelectionIsTheArea)
{
    const QVFindOptions apple{QStringLiteral("apple"), QString(), QVFindOptions::Contains, true};
    // Covers columns 0 to 2 and rows 1 to 3. The "apple" at (0, 0) would be the first match of the
    // grid, so finding (0, 1) shows that the search kept to the area.
    select({QRect(0, 1, 3, 3)});
    ASSERT_TRUE(doc.findNext(apple));
    EXPECT_EQ(selected(), QPoint(0, 1));
}

TEST_F(FindFixture, TheTotalRowIsFoundButNeverReplaced)
{
    // Set on the list directly and not by a command, so the sum has to be computed by the call
    // that follows before there is a text to find.
    doc.editableList().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 3);
    doc.adjustTotals();
    const QVFindOptions total{QStringLiteral("33"), QStringLiteral("5"), QVFindOptions::Equals, true};
    ASSERT_TRUE(doc.findNext(total));
    // The four data rows are 0 to 3, so the total is shown as row 4. No data cell reads 33, which
    // is why replacing all then counts nothing.
    EXPECT_EQ(selected(), QPoint(3, 4));
    EXPECT_EQ(doc.replaceCells(total, true), 0);
}

TEST_F(FindFixture, ReplaceAllIsOneStep)
{
    const QStringList before = grid();
    const QVFindOptions options{QStringLiteral("apple"), QStringLiteral("pear"), QVFindOptions::Contains,
                                true};
    EXPECT_TRUE(doc.canReplace(options, true));
    // Only the matched part is written over: "Apple pie" keeps " pie" and "pineapple" keeps
    // "pine". The replacement goes in as typed, so the capital of "Apple" is not carried over.
    EXPECT_EQ(doc.replaceCells(options, true), 3);
    const QStringList after = grid();
    // Each string of grid() is one row with its cells joined by bars, and section 0 is the first
    // column.
    EXPECT_EQ(after.at(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("pear pie"));
    EXPECT_EQ(after.at(2).section(QLatin1Char('|'), 0, 0), QStringLiteral("pinepear"));
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Replace"));
    EXPECT_EQ(QVListDocument::findResultText(3), QStringLiteral("3 cells replaced"));
    // The second round undoes what redo has restored, which would show a redo that recorded its
    // step badly. That nothing more can be undone shows the three cells are one step, as the
    // fixture cleared the earlier ones.
    for (int round = 0; round < 2; ++round) {
        doc.undoManager().undo();
        EXPECT_EQ(grid(), before);
        EXPECT_FALSE(doc.undoManager().canUndo());
        doc.undoManager().redo();
        EXPECT_EQ(grid(), after);
    }
    EXPECT_TRUE(doc.list().isConsistent());
}

TEST_F(FindFixture, AReplaceAllPlannedWithAProgressWritesTheSameOrNothingWhenCancelled)
{
    const QStringList before = grid();
    const QVFindOptions options{QStringLiteral("apple"), QStringLiteral("pear"), QVFindOptions::Contains,
                                true};
    // Cancelled at any point, the plan finds nothing and nothing changes.
    for (const qint64 point : {qint64(0), qint64(1), ProgressRecorder::kAtTheLastStep}) {
        // Tells the plan to stop at the given point: before any progress, just after the start,
        // and when all but the end is done.
        ProgressRecorder cancelling(point);
        EXPECT_EQ(doc.planReplaceCells(options, true, &cancelling), nullptr) << point;
        EXPECT_EQ(grid(), before);
        EXPECT_FALSE(doc.undoManager().canUndo());
    }
    // Whole, it counts every cell of the grid's data rows once, then the
    // rows of every column it may write (each worked out whole), and writes
    // what replaceCells writes, as the same one step.
    ProgressRecorder whole;
    const std::shared_ptr<QVListDocument::ReplacePlan> plan = doc.planReplaceCells(options, true, &whole);
    ASSERT_NE(plan, nullptr);
    // Only text columns without a relation can be written in this mode, so only they add their
    // rows. A grid of 4 columns by 4 rows counts 16 cells, and each such column then adds its own
    // number of rows.
    qint64 columnRows = 0;
    for (quint32 c = 0; c < doc.list().numberOfVisibleColumns(); ++c)
        if (const QVColumnPtr column = doc.list().columnAtIndex(c);
            column->type() == QVColumn::Text && column->relationType() == 0)
            columnRows += column->nombre();
    EXPECT_GT(columnRows, 0);
    EXPECT_EQ(whole.total(),
              qint64(doc.list().numberOfVisibleColumns()) * doc.list().numberOfDisplayedRows() + columnRows);
    EXPECT_EQ(whole.completed(), whole.total());
    // Reaching the total is not enough: the count must not have gone beyond it on the way either.
    EXPECT_TRUE(whole.stayedWithinTotal());
    EXPECT_EQ(grid(), before) << "planning writes nothing";
    // The plan is moved from, so it can be applied once only.
    EXPECT_EQ(doc.applyReplacePlan(std::move(*plan)), 3);
    const QStringList planned = grid();
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Replace"));
    // Going back to the first grid lets the direct replacement start from the same texts as the
    // plan, so that the two results can be compared.
    doc.undoManager().undo();
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(doc.replaceCells(options, true), 3);
    EXPECT_EQ(grid(), planned);
}

TEST_F(FindFixture, ReplaceFollowsTheModeAndTheCase)
{
    // Begins with ab, replaced by X: ABcd becomes Xcd only without regard to case.
    doc.commitCellValue(0, 1, QStringLiteral("ABcd"));
    // With false as the second argument the replacement keeps to the selection, here the one cell
    // in column 1, row 0. It stays selected for the calls that follow, each working on the text
    // the one before left.
    select({QRect(1, 0, 1, 1)});
    EXPECT_EQ(doc.replaceCells({QStringLiteral("ab"), QStringLiteral("X"), QVFindOptions::BeginsWith, false},
                               false),
              0);
    // The failed call before has left "ABcd" untouched. Now its first two characters match, and
    // only they give way to X.
    EXPECT_EQ(
        doc.replaceCells({QStringLiteral("ab"), QStringLiteral("X"), QVFindOptions::BeginsWith, true}, false),
        1);
    EXPECT_EQ(grid().at(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("Xcd"));
    // Ends with: the end replaced.
    EXPECT_EQ(
        doc.replaceCells({QStringLiteral("cd"), QStringLiteral("yz"), QVFindOptions::EndsWith, true}, false),
        1);
    EXPECT_EQ(grid().at(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("Xyz"));
}

TEST_F(FindFixture, NumberColumnsAreReplacedInEqualsModeOnly)
{
    const QVFindOptions contains{QStringLiteral("3"), QStringLiteral("4"), QVFindOptions::Contains, true};
    select({QRect(3, 0, 1, 4)});
    // Writing 4 over the 3 inside "30" would edit a part of a formatted text, and a number column
    // takes only whole values, so the command is refused before anything is written.
    EXPECT_FALSE(doc.canReplace(contains, false));
    const QVFindOptions equals{QStringLiteral("30"), QStringLiteral("4"), QVFindOptions::Equals, true};
    EXPECT_TRUE(doc.canReplace(equals, false));
    // The replacement text is read as a number, so the column stores 4 and not the text.
    EXPECT_EQ(doc.replaceCells(equals, false), 1);
    EXPECT_EQ(n->objectValueAtLocation(2).toDouble(), 4.0);
    // Equal texts: nothing to replace.
    EXPECT_FALSE(
        doc.canReplace({QStringLiteral("4"), QStringLiteral("4"), QVFindOptions::Equals, true}, false));
}

TEST_F(FindFixture, BreakRowsAreNeitherFoundNorReplaced)
{
    // The break takes displayed row 1 and pushes the data below it down by one: the empty cell of
    // row 3 is now in row 4. A break row has no text of its own, so an empty search text is what
    // would match it by mistake.
    ASSERT_TRUE(doc.commitAddBreak(1, QVBreakLine::EmptyLine));
    const QVFindOptions empty{QString(), QStringLiteral("filled"), QVFindOptions::Equals, true};
    ASSERT_TRUE(doc.findNext(empty));
    EXPECT_EQ(selected(), QPoint(0, 4)) << "the empty data cell, not the break row";
    EXPECT_EQ(doc.replaceCells(empty, true), 1);
}

TEST_F(EditFixture, ManyRowsAreSearchedThroughEachColumnsValues)
{
    // Past the first cells examined one by one, each column's distinct
    // values are matched once.
    QVList &list = doc.editableList();
    // Adds rows 4 to 2999, which makes 3000 with the first four. They go straight into the list,
    // so the displayed rows must be rebuilt before row 2900 can be committed to.
    for (quint32 r = 4; r < 3000; ++r)
        list.addRow(r);
    doc.updateTableView(true);
    doc.commitCellValue(2900, 2, QStringLiteral("needle"));
    const QVFindOptions needle{QStringLiteral("NEEDLE"), QString(), QVFindOptions::Equals, true};
    ASSERT_TRUE(doc.findNext(needle));
    EXPECT_EQ(doc.selection().singleCell(), QPoint(2, 2900));
    EXPECT_FALSE(doc.findPrevious(needle)) << "the only match is not found again from itself";
    // A text that no column holds makes the search go through all of them and still end.
    EXPECT_FALSE(doc.findNext({QStringLiteral("haystack"), QString(), QVFindOptions::Contains, true}));
}

TEST_F(EditFixture, NumbersAreFoundByTheLiteralTextOfTheirFormat)
{
    // Past the first cells examined one by one, a number column whose
    // format cannot write the find text is passed over; one whose format
    // writes it is searched.
    QVList &list = doc.editableList();
    for (quint32 r = 4; r < 3000; ++r)
        list.addRow(r);
    auto shared = std::dynamic_pointer_cast<QVNumberFormatter>(list.columnPatternAtIndex(3)->formatter());
    ASSERT_TRUE(shared);
    // The formatter is copied before it is changed, so whatever else holds the same one keeps its
    // format.
    std::shared_ptr<QVNumberFormatter> numbers = shared->copy();
    numbers->setFormat(QStringLiteral("0.0 kg"));
    // Fixed here so that the text is "12.5 kg" whatever separator the formatter had.
    numbers->setDecimalSeparator(QStringLiteral("."));
    list.columnPatternAtIndex(3)->setFormatter(numbers);
    doc.updateTableView(true);
    doc.commitCellValue(2900, 3, 12.5);
    ASSERT_EQ(doc.gridCellText(3, 2900), QStringLiteral("12.5 kg"));
    // Each search starts without a selection. Otherwise the only match, still selected, would not
    // be found again and the search would fail for the wrong reason.
    doc.setSelection({});
    ASSERT_TRUE(doc.findNext({QStringLiteral("5 KG"), QString(), QVFindOptions::Contains, true}));
    EXPECT_EQ(doc.selection().singleCell(), QPoint(3, 2900));
    doc.setSelection({});
    // The format writes "kg" in small letters, so with exact case "5 KG" cannot match, though the
    // same text was found just before.
    EXPECT_FALSE(doc.findNext({QStringLiteral("5 KG"), QString(), QVFindOptions::Contains, false}));
    doc.setSelection({});
    EXPECT_TRUE(doc.findNext({QStringLiteral("12.5 kg"), QString(), QVFindOptions::Equals, false}));
    doc.setSelection({});
    // The format ends in "kg" and has no s to write, so no value in the column could end in "kgs".
    EXPECT_FALSE(doc.findNext({QStringLiteral("kgs"), QString(), QVFindOptions::EndsWith, true}));
}

} // namespace
