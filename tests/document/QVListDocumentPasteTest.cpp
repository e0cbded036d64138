// Copy, cut and paste of cells: the paste modes by source and target size,
// strict reading of the cells type, pasted text, and one undo for all.
#include "EditFixture.h"
#include "support/ProgressRecorder.h"
#include "support/TestPaths.h"

#include "model/QVTableSelections.h"
#include "platform/QVKeyedArchiver.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace {

struct PasteCase
{
    const char *name;
    QString text;
    std::vector<QRect> selection;
    std::optional<quint32> atRow;
    QStringList after; // the grid's first three columns, row by row
    bool breakAtTwo = false;
    bool totalRow = false;
};

std::vector<PasteCase> pasteCases()
{
    const QString x = QStringLiteral("X");
    return {
        {"OneValueIntoEverySelectedCell",
         x,
         {QRect(0, 0, 1, 1), QRect(2, 1, 1, 2)},
         {},
         {"X|b0|c0", "a1|b1|X", "a2|b2|X", "a3|b3|c3"}},
        {"RowAtOneCell", "X\tY", {QRect(1, 2, 1, 1)}, {}, {"a0|b0|c0", "a1|b1|c1", "a2|X|Y", "a3|b3|c3"}},
        {"RowLargerThanTheColumnsLeft",
         "X\tY\tZ\tV",
         {QRect(1, 2, 1, 1)},
         {},
         {"a0|b0|c0", "a1|b1|c1", "a2|X|Y", "a3|b3|c3"}},
        {"RowAlongAColumn", "X\tY", {QRect(1, 0, 1, 3)}, {}, {"a0|X|Y", "a1|X|Y", "a2|X|Y", "a3|b3|c3"}},
        {"RowAlongARowSourceLarger",
         "X\tY\tZ",
         {QRect(0, 1, 2, 1)},
         {},
         {"a0|b0|c0", "X|Y|c1", "a2|b2|c2", "a3|b3|c3"}},
        {"RowAlongARowSourceSmaller",
         "X\tY",
         {QRect(0, 1, 3, 1)},
         {},
         {"a0|b0|c0", "X|Y|c1", "a2|b2|c2", "a3|b3|c3"}},
        {"RowIntoABlock", "X\tY", {QRect(0, 0, 3, 2)}, {}, {"X|Y|c0", "X|Y|c1", "a2|b2|c2", "a3|b3|c3"}},
        {"BlockAtOneCell",
         "X\tY\nZ\tW",
         {QRect(1, 2, 1, 1)},
         {},
         {"a0|b0|c0", "a1|b1|c1", "a2|X|Y", "a3|Z|W"}},
        {"BlockAppendsRowsPastTheEnd",
         "X\tY\nZ\tW\nU\tV",
         {QRect(0, 3, 1, 1)},
         {},
         {"a0|b0|c0", "a1|b1|c1", "a2|b2|c2", "X|Y|c3", "Z|W|", "U|V|"}},
        {"BlockWithoutSelectionAppends",
         "X\tY\nZ\tW",
         {},
         {},
         {"a0|b0|c0", "a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "X|Y|", "Z|W|"}},
        {"BlockDroppedBetweenRows", "X\tY", {}, 1u, {"a0|b0|c0", "X|Y|", "a1|b1|c1", "a2|b2|c2", "a3|b3|c3"}},
        {"BlockIntoSmallerSelection",
         "X\tY\nZ\tW\nU\tV",
         {QRect(0, 0, 2, 2)},
         {},
         {"X|Y|c0", "Z|W|c1", "a2|b2|c2", "a3|b3|c3"}},
        {"BlockIntoLargerSelection",
         "X\tY\nZ\tW",
         {QRect(0, 1, 3, 3)},
         {},
         {"a0|b0|c0", "X|Y|c1", "Z|W|c2", "a3|b3|c3"}},
        {"BreakRowsAreSkipped",
         "X\nY\nZ",
         {QRect(0, 1, 1, 1)},
         {},
         {"a0|b0|c0", "X|b1|c1", "#", "Y|b2|c2", "Z|b3|c3"},
         true},
        {"BlankLinesAreKept",
         "X\n\nY",
         {QRect(0, 0, 1, 1)},
         {},
         {"X|b0|c0", "a1|b1|c1", "Y|b2|c2", "a3|b3|c3"}},
        {"BlankFirstLineKeepsItsPlace",
         " \t \nX\tY",
         {QRect(0, 1, 1, 1)},
         {},
         {"a0|b0|c0", "a1|b1|c1", "X|Y|c2", "a3|b3|c3"}},
        {"BlankFirstFieldKeepsItsPlace",
         "\tX\n\tY",
         {QRect(0, 1, 1, 1)},
         {},
         {"a0|b0|c0", "a1|X|c1", "a2|Y|c2", "a3|b3|c3"}},
        {"CarriageReturnsEndLines",
         "X\r\nY\rZ",
         {QRect(0, 0, 1, 1)},
         {},
         {"X|b0|c0", "Y|b1|c1", "Z|b2|c2", "a3|b3|c3"}},
        {"AnchorOnTheTotalRowAppendsARow",
         "X\tY",
         {QRect(0, 4, 1, 1)},
         {},
         {"a0|b0|c0", "a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "X|Y|"},
         false,
         true},
    };
}

class PasteModes : public EditFixture, public ::testing::WithParamInterface<PasteCase>
{
};

// Contents of pasted text alone, as another program gives it.
QVClipboardContents textOf(const QString &text)
{
    return {QByteArray(), text, nullptr};
}

QStringList firstThree(const QStringList &rows)
{
    QStringList cut;
    for (const QString &row : rows)
        cut << (row == QStringLiteral("#") ? row : row.section(QLatin1Char('|'), 0, 2));
    return cut;
}

TEST_P(PasteModes, WriteWhatTheModeSaysAndUndoAsOneStep)
{
    const PasteCase &paste = GetParam();
    if (paste.breakAtTwo) {
        ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::EmptyLine));
    }
    if (paste.totalRow)
        doc.editableList().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, 3);
    doc.undoManager().removeAllActions();
    QVDocumentSelection selection;
    selection.cells = QList<QRect>(paste.selection.begin(), paste.selection.end());
    doc.setSelection(selection);
    const QStringList before = grid();
    const quint32 storedBefore = doc.list().numberOfRecordedRows();

    ASSERT_TRUE(doc.pasteCells(textOf(paste.text), paste.atRow));
    const QStringList after = grid();
    EXPECT_EQ(firstThree(after), paste.after);
    EXPECT_TRUE(doc.list().isConsistent());

    doc.undoManager().undo();
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(doc.list().numberOfRecordedRows(), storedBefore);
    EXPECT_EQ(doc.selection(), selection);
    EXPECT_FALSE(doc.undoManager().canUndo()) << "one step";
    doc.undoManager().redo();
    EXPECT_EQ(grid(), after);
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Paste"));
    EXPECT_TRUE(doc.list().isConsistent());
}

INSTANTIATE_TEST_SUITE_P(Table, PasteModes, ::testing::ValuesIn(pasteCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditFixture, OneValueWithNothingSelectedChangesNothing)
{
    EXPECT_FALSE(doc.canPaste(textOf(QStringLiteral("X"))));
    EXPECT_FALSE(doc.pasteCells(textOf(QStringLiteral("X"))));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(doc.undoManager().canUndo());
}

TEST_F(EditFixture, UnevenRowsAreRefusedWithAMessage)
{
    select({QRect(0, 0, 1, 1)});
    const QStringList before = grid();
    QVError error;
    EXPECT_FALSE(doc.canPaste(textOf(QStringLiteral("X\tY\nZ"))));
    EXPECT_FALSE(doc.pasteCells(textOf(QStringLiteral("X\tY\nZ")), {}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(error.description(),
              QStringLiteral("The lines of the pasted text do not all have the same number of columns."));
    EXPECT_EQ(grid(), before);
    EXPECT_FALSE(doc.undoManager().canUndo());
}

TEST_F(EditFixture, APastePlannedWithAProgressWritesTheSameOrNothingWhenCancelled)
{
    // Two rows of two columns, at b1: over b1 c1 and b2 c2.
    const QVClipboardContents contents = textOf(QStringLiteral("x\ty\nz\tw"));
    select({QRect(1, 1, 1, 1)});
    const QStringList before = grid();
    // Cancelled at any point, the plan writes nothing and says nothing.
    for (const qint64 point : {qint64(0), qint64(1), ProgressRecorder::kAtTheLastStep}) {
        ProgressRecorder cancelling(point);
        const std::shared_ptr<QVListDocument::PastePlan> plan = doc.planPasteCells(contents, &cancelling);
        ASSERT_NE(plan, nullptr);
        QVError error;
        EXPECT_FALSE(doc.applyPastePlan(*plan, &error)) << point;
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(grid(), before);
        EXPECT_FALSE(doc.undoManager().canUndo());
        EXPECT_EQ(beeps, 0);
    }
    // Whole, the progress counts the cells placed, the plan writes nothing
    // until applied, and applying it is the paste made at once.
    ProgressRecorder whole;
    const std::shared_ptr<QVListDocument::PastePlan> plan = doc.planPasteCells(contents, &whole);
    EXPECT_GT(whole.total(), 0);
    EXPECT_EQ(whole.completed(), whole.total());
    EXPECT_TRUE(whole.stayedWithinTotal());
    EXPECT_EQ(grid(), before);
    ASSERT_TRUE(doc.applyPastePlan(*plan));
    EXPECT_FALSE(doc.applyPastePlan(*plan)) << "a plan is written once";
    const QStringList planned = grid();
    const QVDocumentSelection selected = doc.selection();
    EXPECT_EQ(planned.at(1), QStringLiteral("a1|x|y|") + before.at(1).section(QLatin1Char('|'), 3));
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Paste"));
    doc.undoManager().undo();
    EXPECT_EQ(grid(), before);
    EXPECT_FALSE(doc.undoManager().canUndo()) << "one step";
    select({QRect(1, 1, 1, 1)});
    ASSERT_TRUE(doc.pasteCells(contents));
    EXPECT_EQ(grid(), planned);
    EXPECT_EQ(doc.selection(), selected);
    // Refusals come out of the plan as pasteCells gives them.
    QVError error;
    EXPECT_FALSE(doc.applyPastePlan(*doc.planPasteCells(textOf(QStringLiteral("X\tY\nZ"))), &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(EditFixture, CopiedCellsCarryTheirValuesAndText)
{
    // Two cells of one row with an unselected cell between them.
    select({QRect(0, 2, 1, 1), QRect(2, 2, 2, 1)});
    const std::optional<QVClipboardContents> copied = doc.copyCells();
    ASSERT_TRUE(copied);
    const QString thirty = doc.gridCellText(3, 2); // as the number column writes 30
    EXPECT_EQ(copied->tabSeparatedText(), QStringLiteral("a2\t\tc2\t") + thirty);
    ASSERT_TRUE(copied->copied);

    // The number goes into the number column as a number, into a text
    // column as the text the number column shows.
    select({QRect(0, 0, 1, 1)});
    ASSERT_TRUE(doc.pasteCells(*copied));
    EXPECT_EQ(grid().at(0), QStringLiteral("a2|b0|c2|") + thirty);
    EXPECT_EQ(n->objectValueAtLocation(0).toDouble(), 30.0);
    select({QRect(1, 1, 1, 1)});
    // From the bytes another program would read.
    ASSERT_TRUE(doc.pasteCells({copied->cellsData(), QString(), nullptr}));
    // c2 is no number: the number column is emptied; 30 falls right of the
    // last column and is dropped.
    EXPECT_EQ(grid().at(1), QStringLiteral("a1|a2|c1|"));
    EXPECT_TRUE(std::isnan(n->objectValueAtLocation(1).toDouble()));
}

TEST_F(EditFixture, TextOfDigitsIntoANumberColumn)
{
    select({QRect(3, 0, 1, 2)});
    ASSERT_TRUE(doc.pasteCells(textOf(QStringLiteral("12\nletters"))));
    EXPECT_EQ(n->objectValueAtLocation(0).toDouble(), 12.0);
    EXPECT_TRUE(std::isnan(n->objectValueAtLocation(1).toDouble()));
}

// A paste tells how many of the values it wrote their columns could not
// read (each written as the column's empty value) and in which columns: a
// value into several cells counts once per cell, an empty field and a
// number read from its text not at all; a drop tells the same.
TEST_F(EditFixture, ValuesTheColumnCannotReadAreReported)
{
    const QString number = doc.list().titleOfColumnAtIndex(3);
    const struct
    {
        QString text;
        std::vector<QRect> selection;
        std::optional<quint32> atRow;
        qint64 unreadable;
        QStringList columns;
    } cases[] = {
        {QStringLiteral("letters"), {QRect(3, 0, 1, 1), QRect(3, 2, 1, 2)}, {}, 3, {number}},
        {QStringLiteral("12\nletters\n "), {QRect(3, 0, 1, 1)}, {}, 1, {number}},
        {QStringLiteral("x\ty\tz\t7"), {QRect(0, 1, 1, 1)}, {}, 0, {}},
        {QStringLiteral("x\ty\tz\tw"), {}, 1u, 1, {number}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QVDocumentSelection selection;
        selection.cells = QList<QRect>(c.selection.begin(), c.selection.end());
        doc.setSelection(selection);
        QVListDocument::PasteReport report;
        report.unreadableValues = -1;
        ASSERT_TRUE(doc.pasteCells(textOf(c.text), c.atRow, nullptr, &report));
        EXPECT_EQ(report.unreadableValues, c.unreadable);
        EXPECT_EQ(report.unreadableColumns, c.columns);
        doc.undoManager().undo();
    }
}

// What a division by zero shows reads back: "∞" and "-∞" pasted into a
// number column are the infinities they show, as the grid shows them.
TEST_F(EditFixture, InfinitiesPasteIntoANumberColumn)
{
    select({QRect(3, 0, 1, 3)});
    ASSERT_TRUE(doc.pasteCells(textOf(QStringLiteral("\u221E\n-\u221E\n\u221E\u221E"))));
    EXPECT_EQ(n->objectValueAtLocation(0).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(n->objectValueAtLocation(1).toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(n->objectValueAtLocation(2).toDouble()));
    // Copied from the grid and pasted again, the same cells.
    EXPECT_EQ(doc.list().stringForRowColumn(0, 3), QStringLiteral("\u221E"));
    select({QRect(3, 3, 1, 1)});
    ASSERT_TRUE(doc.pasteCells(textOf(doc.list().stringForRowColumn(1, 3))));
    EXPECT_EQ(n->objectValueAtLocation(3).toDouble(), -std::numeric_limits<double>::infinity());
}

// Archives of the cells type that are not read: the text is pasted instead.
struct Refusal
{
    const char *name;
    std::function<QByteArray()> make;
};

QByteArray archiveOf(const QRect &cells, const QVariantMap &values)
{
    auto selections = std::make_shared<QVTableSelections>();
    auto selection = std::make_shared<QVTableSelection>(cells);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            selection->setCellStringValueAtRowAtColumn(it.value().toString(), 0, 0);
    selections->setSelections({selection});
    QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(selections);
    if (!values.isEmpty() && values.firstKey() != QStringLiteral("0, 0, S")) {
        // Rename the key inside the archive: same length keeps it valid.
        data.replace(QByteArray("0, 0, S"), values.firstKey().toUtf8());
    }
    return data;
}

class CellsTypeRefusals : public EditFixture, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(CellsTypeRefusals, FallBackOnTheText)
{
    select({QRect(1, 1, 1, 1)});
    ASSERT_TRUE(doc.pasteCells({GetParam().make(), QStringLiteral("T"), nullptr}));
    EXPECT_EQ(grid().at(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("a1|T|c1"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellsTypeRefusals,
    ::testing::Values(Refusal{"NegativeColumn", [] { return archiveOf(QRect(-1, 0, 1, 1), {}); }},
                      Refusal{"NegativeRow", [] { return archiveOf(QRect(0, -3, 1, 1), {}); }},
                      Refusal{"Huge", [] { return archiveOf(QRect(0, 0, 70000, 70000), {}); }},
                      Refusal{"UnknownKey",
                              [] {
                                  return archiveOf(QRect(0, 0, 1, 1), {{"0, 0, X", QStringLiteral("v")}});
                              }},
                      Refusal{"KeyOutsideItsRectangle",
                              [] {
                                  return archiveOf(QRect(0, 0, 1, 1), {{"0, 9, S", QStringLiteral("v")}});
                              }},
                      Refusal{"TextUnderANumberKey",
                              [] {
                                  return archiveOf(QRect(0, 0, 1, 1), {{"0, 0, N", QStringLiteral("v")}});
                              }},
                      Refusal{"AnotherClass",
                              [] {
                                  return QVKeyedArchiver::archivedDataWithRootObject(
                                      std::make_shared<QVTableSelection>(QRect(0, 0, 1, 1)));
                              }},
                      Refusal{"Garbage", [] { return QByteArray("bplist00 not really"); }},
                      // Two cells claimed, the value of one carried.
                      Refusal{"ClaimsMoreCellsThanItCarries",
                              [] {
                                  return archiveOf(QRect(0, 0, 2, 1), {{"0, 0, S", QStringLiteral("v")}});
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

// A small claim of a vast empty rectangle, as a hostile clipboard holds:
// refused without a cell blanked, whatever it claims.
TEST_F(EditFixture, AClaimedRectangleWithoutItsValuesIsRefused)
{
    const QByteArray claim = archiveOf(QRect(0, 0, 65536, 512), {});
    EXPECT_LT(claim.size(), 4096);
    const QStringList before = grid();
    for (const QRect &at : {QRect(0, 0, 1, 1), QRect(1, 2, 2, 2)}) {
        select({at});
        EXPECT_FALSE(doc.canPaste({claim, QString(), nullptr}));
        EXPECT_FALSE(doc.pasteCells({claim, QString(), nullptr}));
        EXPECT_EQ(grid(), before);
    }
    EXPECT_FALSE(doc.undoManager().canUndo());

    // This program's own copy carries every cell, empty ones included, and
    // its bytes paste whole: an empty number empties the cell it lands on.
    select({QRect(2, 2, 2, 2)});
    const std::optional<QVClipboardContents> copied = doc.copyCells();
    ASSERT_TRUE(copied);
    select({QRect(2, 0, 1, 1)});
    ASSERT_TRUE(doc.pasteCells({copied->cellsData(), QString(), nullptr}));
    EXPECT_EQ(grid().at(0).section(QLatin1Char('|'), 2, 2), QStringLiteral("c2"));
    EXPECT_EQ(n->objectValueAtLocation(0).toDouble(), 30.0);
    EXPECT_EQ(grid().at(1).section(QLatin1Char('|'), 2, 2), QStringLiteral("c3"));
    EXPECT_TRUE(std::isnan(n->objectValueAtLocation(1).toDouble()));
}

TEST_F(EditFixture, CutEmptiesTheCellsAsOneStep)
{
    select({QRect(0, 1, 2, 2)});
    const QStringList before = grid();
    const std::optional<QVClipboardContents> cut = doc.cutCells();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->tabSeparatedText(), QStringLiteral("a1\tb1\na2\tb2"));
    EXPECT_EQ(grid().at(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("||c1"));
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Cut"));
    doc.undoManager().undo();
    EXPECT_EQ(grid(), before);
}

TEST_F(EditFixture, ALargePasteOfNewValuesKeepsEveryIndexRight)
{
    // Enough writes in one column to sort its index once at the end.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QString::number(97 - i * 7 % 50);
    select({QRect(3, 0, 1, 1)});
    ASSERT_TRUE(doc.pasteCells(textOf(lines.join(QLatin1Char('\n')))));
    EXPECT_EQ(doc.list().numberOfRecordedRows(), 40u);
    EXPECT_TRUE(doc.list().isConsistent());
    doc.undoManager().undo();
    EXPECT_EQ(doc.list().numberOfRecordedRows(), 4u);
    EXPECT_TRUE(doc.list().isConsistent());
    EXPECT_EQ(n->objectValueAtLocation(2).toDouble(), 30.0);
}

} // namespace

namespace {

// The cells type naming one selection of `cells` `listings` times, each
// cell carrying its text "r,c".
QByteArray listedSelection(const QRect &cells, qsizetype listings)
{
    auto selection = std::make_shared<QVTableSelection>(cells);
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c)
            selection->setCellStringValueAtRowAtColumn(QStringLiteral("%1,%2").arg(r).arg(c), r, c);
    auto selections = std::make_shared<QVTableSelections>();
    selections->setSelections(std::vector<QVTableSelectionPtr>(size_t(listings), selection));
    return QVKeyedArchiver::archivedDataWithRootObject(selections);
}

} // namespace

// A selection named many times over in the cells type pastes as named once;
// a type that names more selections than any copy holds is refused and the
// text pasted instead.
TEST_F(EditFixture, TheCellsTypeNamingOneSelectionOverAndOverPastesItOnce)
{
    select({QRect(0, 0, 1, 1)});
    ASSERT_TRUE(doc.pasteCells({listedSelection(QRect(0, 0, 2, 2), 1), QString(), nullptr}));
    const QStringList once = grid();
    doc.undoManager().undo();
    select({QRect(0, 0, 1, 1)});
    const QVClipboardContents many{listedSelection(QRect(0, 0, 2, 2), 5000), QString(), nullptr};
    EXPECT_TRUE(doc.canPaste(many));
    ASSERT_TRUE(doc.pasteCells(many));
    EXPECT_EQ(grid(), once);
    doc.undoManager().undo();

    select({QRect(1, 1, 1, 1)});
    const QVClipboardContents tooMany{listedSelection(QRect(0, 0, 1, 1), (1 << 17) + 1), QStringLiteral("T"),
                                      nullptr};
    ASSERT_TRUE(doc.pasteCells(tooMany));
    EXPECT_EQ(grid().at(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("a1|T|c1"));
    doc.undoManager().undo();
    EXPECT_FALSE(doc.canPaste({tooMany.cells, QString(), nullptr}));
}

// Paste is enabled from a look at the cells type bounded in size: past the
// bound, an archive is taken at its word, and pasting what does not decode
// changes nothing (or pastes the text beside it).
TEST_F(EditFixture, PasteIsEnabledFromABoundedLookAtTheCellsType)
{
    select({QRect(1, 1, 1, 1)});
    QByteArray large("bplist00");
    large.append(QByteArray((1 << 20) + 1, 'x'));
    EXPECT_TRUE(doc.canPaste({large, QString(), nullptr}));
    const QStringList before = grid();
    EXPECT_FALSE(doc.pasteCells({large, QString(), nullptr}));
    EXPECT_EQ(grid(), before);
    EXPECT_FALSE(doc.undoManager().canUndo());
    ASSERT_TRUE(doc.pasteCells({large, QStringLiteral("T"), nullptr}));
    EXPECT_EQ(grid().at(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("a1|T|c1"));
    // Not an archive at all: decoded (and refused) as before.
    EXPECT_FALSE(doc.canPaste({QByteArray((1 << 20) + 9, 'x'), QString(), nullptr}));
}

// The seeds of the fuzz target of the cells type (tests/data/cellspasteboard),
// written with QUIREL_WRITE_REFERENCES=1, replayed by every test run: this
// program's copies (a block of every kind of cell, two rectangles, a block
// with an empty line), one selection named again and again, and refusals.
TEST_F(EditFixture, TheSeedsOfTheCellsTypeFuzzTargetAreWritten)
{
    const auto copyOf = [this](std::initializer_list<QRect> rects) {
        select(rects);
        const std::optional<QVClipboardContents> copied = doc.copyCells();
        return copied ? copied->cellsData() : QByteArray();
    };
    const QByteArray block = copyOf({QRect(0, 0, 4, 3)});
    const QByteArray two = copyOf({QRect(0, 0, 1, 2), QRect(2, 1, 2, 3)});
    EXPECT_TRUE(doc.commitAddBreak(2, QVBreakLine::EmptyLine));
    const QByteArray overBreak = copyOf({QRect(1, 0, 2, 5)});
    const std::pair<const char *, QByteArray> seeds[] = {
        {"block.bplist", block},
        {"two-rectangles.bplist", two},
        {"over-a-break-row.bplist", overBreak},
        {"one-selection-named-2000-times.bplist", listedSelection(QRect(0, 0, 2, 3), 2000)},
        {"claim-without-values.bplist", archiveOf(QRect(0, 0, 65536, 512), {})},
        {"key-outside-its-rectangle.bplist",
         archiveOf(QRect(0, 0, 1, 1), {{"0, 9, S", QStringLiteral("v")}})},
        {"not-an-archive.txt", QByteArray("bplist00 not really")},
    };
    const QString folder = quirelTestData(QStringLiteral("/cellspasteboard"));
    const bool write = !qEnvironmentVariableIsEmpty("QUIREL_WRITE_REFERENCES");
    for (const auto &[name, data] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(data.isEmpty());
        const QString path = folder + u'/' + QLatin1String(name);
        if (write) {
            QDir().mkpath(folder);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(data);
            continue;
        }
        EXPECT_TRUE(QFile::exists(path)) << "run with QUIREL_WRITE_REFERENCES=1 to write the seeds";
    }
}

// A pasted text longer than a cell holds is refused whole, with a message
// that says how long a cell's text may be, rather than kept cut short.
TEST_F(EditFixture, ATextLongerThanACellHoldsIsRefusedAndSaysWhy)
{
    const QString most(65535, u'x');
    select({QRect(0, 1, 1, 1)});
    ASSERT_TRUE(doc.pasteCells(textOf(most + QStringLiteral("\tY"))));
    EXPECT_EQ(a->objectValueAtLocation(1).toString(), most);
    doc.undoManager().undo();

    const QStringList before = grid();
    const QVClipboardContents longer = textOf(QStringLiteral("X\n") + most + QStringLiteral("yz"));
    EXPECT_TRUE(doc.canPaste(longer)) << "the paste says why";
    QVError error;
    EXPECT_FALSE(doc.pasteCells(longer, {}, &error));
    EXPECT_EQ(error.code(), QVError::PasteTextTooLongError);
    EXPECT_EQ(error.description(),
              QStringLiteral("Nothing was pasted: a cell holds at most 65,535 characters, "
                             "and a pasted text has 65,537."));
    EXPECT_FALSE(doc.pasteCells(longer, 2u, &error)) << "nor dropped";
    EXPECT_EQ(grid(), before);
    EXPECT_FALSE(doc.undoManager().canUndo());
}
