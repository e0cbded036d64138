// Clear, Cut, Replace and Paste over many cells write each column at once;
// here each is set against the same cells committed one at a time (the
// document's own edit of one cell) on a twin document: every stored cell to
// the bit, every column's sorted index (which must also be what a fresh
// rebuild makes), the displayed rows, the break rows' values, the totals and
// the grid's texts, the running-sum formula that reads the written column
// included. Then undo gives back the document as it was before, and redo as
// it was after, each time with indexes a rebuild makes.
//
// The list: a text key sorted with a subtotal after each group, an amount
// (sum total), a date (some empty) and a running sum of the amount, so that
// whole columns and rectangles hold break rows and formula cells; the
// selections cover whole columns, parts of a column, several columns and a
// few cells (each way a column is written: cell by cell, merged into the
// index, sorted again).
#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"
#include "support/ProgressRecorder.h"
#include "support/TestNames.h"

#include "document/QVFindOptions.h"
#include "model/QVSearchColumnPattern.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr quint32 kCommandRows = 1200;

// The fixture's list, some dates empty, in a document.
std::unique_ptr<QVListDocument> commandDocument(quint32 rows = kCommandRows)
{
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(rows);
    for (quint32 r = 0; r < rows; r += 7)
        made.when->setObjectValueAtLocation(QVariant(), r);
    auto doc = std::make_unique<QVListDocument>(made.list);
    doc->updateTableView(true);
    doc->undoManager().removeAllActions();
    return doc;
}

QString storedCell(const QVColumn &column, quint32 row)
{
    if (column.type() == QVColumn::Text)
        return column.objectValueAtLocation(row).toString();
    double value = 0;
    std::memcpy(&value, column.contenu()->pointerToLocation(row), sizeof value);
    return QString::number(std::bit_cast<quint64>(value), 16);
}

// What the commands must agree on.
struct DocumentState
{
    QStringList cells;    // a line per column
    QStringList indexes;  // a line per column
    QByteArray rows;      // the displayed rows
    QString totalsBreaks; // totals and break rows' values, to the bit
    QStringList grid;     // the texts shown, total row included
    bool indexesFresh = true;

    explicit DocumentState(QVListDocument &doc)
    {
        QVList &list = doc.editableList();
        for (const QVColumnPtr &column : list.columns()) {
            QStringList line;
            for (quint32 r = 0; r < column->nombre(); ++r)
                line << storedCell(*column, r);
            cells << column->identifier() + QLatin1Char(':') + line.join(QLatin1Char('|'));
            const QByteArray index = column->index().integers();
            indexes << QString::fromLatin1(index.toHex());
            column->sortContenu();
            indexesFresh = indexesFresh && column->index().integers() == index;
        }
        rows = list.currentRows().integers();
        totalsBreaks = DocumentFixtures::totalsAndBreakRowsText(list);
        for (quint32 p = 0; p < doc.numberOfGridRows(); ++p) {
            QStringList line;
            for (quint32 c = 0; c < doc.numberOfGridColumns(); ++c)
                line << doc.gridCellText(c, p);
            grid << line.join(QLatin1Char('|'));
        }
    }
};

// The first line where two lists differ, to say where.
std::string firstDifference(const QStringList &a, const QStringList &b)
{
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k)
        if (k >= a.size() || k >= b.size() || a[k] != b[k])
            return "line " + std::to_string(k) + ": " + (k < a.size() ? a[k].left(160).toStdString() : "-") +
                   " / " + (k < b.size() ? b[k].left(160).toStdString() : "-");
    return "none";
}

void expectSameState(const DocumentState &got, const DocumentState &wanted, const std::string &when)
{
    EXPECT_TRUE(got.indexesFresh) << when << ": an index is not what a rebuild makes";
    EXPECT_TRUE(got.cells == wanted.cells) << when << ": cells, " << firstDifference(got.cells, wanted.cells);
    EXPECT_TRUE(got.indexes == wanted.indexes)
        << when << ": indexes, " << firstDifference(got.indexes, wanted.indexes);
    EXPECT_TRUE(got.rows == wanted.rows) << when << ": displayed rows";
    EXPECT_TRUE(got.totalsBreaks == wanted.totalsBreaks)
        << when << ": totals and breaks, "
        << firstDifference(got.totalsBreaks.split(QLatin1Char('\n')),
                           wanted.totalsBreaks.split(QLatin1Char('\n')));
    EXPECT_TRUE(got.grid == wanted.grid) << when << ": grid, " << firstDifference(got.grid, wanted.grid);
}

// On the twin, the cells that differ from the document's committed one at
// a time, in the grid's reading order; answers how many.
qint32 commitOneByOne(QVListDocument &twin, const QVListDocument &doc)
{
    qint32 committed = 0;
    const QVList &list = doc.list();
    const QVIntegerArray &rows = twin.list().currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0)
            continue;
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c) {
            const QVColumnPtr column = list.columnAtIndex(c);
            const QVColumnPtr own = twin.list().columnAtIndex(c);
            if (column->relationType() != 0 ||
                storedCell(*column, quint32(entry)) == storedCell(*own, quint32(entry)))
                continue;
            EXPECT_TRUE(twin.commitCellValue(p, c, column->objectValueAtLocation(quint32(entry))));
            ++committed;
        }
    }
    return committed;
}

enum class Command
{
    Clear,
    Cut,
    ReplaceTexts,   // every "1" of the keys becomes "x"
    ReplaceAmounts, // every empty cell becomes -500 (amounts, below the others)
    ReplaceDates,   // every empty cell becomes a day before the others (dates)
    PasteBlock,     // a copy of rows 10 to 409 pasted at row 700
    PasteOne,       // one text pasted into the selection
};

struct SelectionCase
{
    const char *name;
    QList<QRect> cells;
    QList<int> columns;
};

// Columns: 0 key, 1 amount, 2 date, 3 running sum (formula).
const SelectionCase kSelections[] = {
    {"the key column", {}, {0}},
    {"the amount column", {}, {1}},
    {"the date column", {}, {2}},
    {"every column", {}, {0, 1, 2, 3}},
    {"part of the amounts", {QRect(1, 40, 1, 300)}, {}},
    {"a block over break rows and the formula", {QRect(0, 100, 4, 400)}, {}},
    {"two blocks and a column", {QRect(0, 3, 1, 30), QRect(2, 500, 1, 200)}, {1}},
    {"eighteen amounts", {QRect(1, 200, 1, 18)}, {}},
    {"five cells", {QRect(0, 60, 1, 5)}, {}},
};

struct CommandCase
{
    Command command;
    SelectionCase selection;
};

std::string commandName(Command command)
{
    switch (command) {
    case Command::Clear:
        return "clear";
    case Command::Cut:
        return "cut";
    case Command::ReplaceTexts:
        return "replace texts";
    case Command::ReplaceAmounts:
        return "replace empty amounts";
    case Command::ReplaceDates:
        return "replace empty dates";
    case Command::PasteBlock:
        return "paste block";
    case Command::PasteOne:
        return "paste one";
    }
    return {};
}

class CellCommands : public ::testing::TestWithParam<CommandCase>
{
protected:
    Language english{QStringLiteral("English")};
};

// Runs the command on the document; false when it wrote nothing.
bool runCommand(QVListDocument &doc, Command command, std::optional<QVClipboardContents> *cut)
{
    switch (command) {
    case Command::Clear:
        return doc.clearSelection();
    case Command::Cut:
        *cut = doc.cutCells();
        return doc.undoManager().canUndo();
    case Command::ReplaceTexts:
        return doc.replaceCells({QStringLiteral("1"), QStringLiteral("x"), QVFindOptions::Contains, false},
                                false) > 0;
    case Command::ReplaceAmounts:
        return doc.replaceCells({QString(), QStringLiteral("-500"), QVFindOptions::Equals, false}, false) > 0;
    case Command::ReplaceDates: {
        const QString day = doc.list().columnPatternAtIndex(2)->formatter()->stringForObjectValue(
            QDateTime(QDate(2001, 2, 3), QTime(0, 0), Qt::LocalTime));
        return doc.replaceCells({QString(), day, QVFindOptions::Equals, false}, false) > 0;
    }
    case Command::PasteBlock: {
        const QVDocumentSelection target = doc.selection();
        QVDocumentSelection source;
        source.cells = {QRect(0, 10, 3, 400)};
        doc.setSelection(source);
        const std::optional<QVClipboardContents> copied = doc.copyCells();
        QVDocumentSelection anchor;
        anchor.cells = {QRect(target.cells.isEmpty() ? 0 : target.cells.front().left(), 700, 1, 1)};
        doc.setSelection(anchor);
        return copied && doc.pasteCells(*copied);
    }
    case Command::PasteOne: {
        QVClipboardContents one;
        one.text = QStringLiteral("zebra");
        return doc.pasteCells(one);
    }
    }
    return false;
}

TEST_P(CellCommands, AsTheCellsOneAtATimeAndBackAgain)
{
    const CommandCase c = GetParam();
    std::unique_ptr<QVListDocument> doc = commandDocument();
    std::unique_ptr<QVListDocument> twin = commandDocument();
    QVDocumentSelection selection;
    selection.cells = c.selection.cells;
    selection.columns = c.selection.columns;
    doc->setSelection(selection);
    const DocumentState before(*doc);
    ASSERT_TRUE(before.indexesFresh);
    const std::optional<QVClipboardContents> copied = doc->copyCells();
    ASSERT_FALSE(doc->list().isListDirty());

    std::optional<QVClipboardContents> cut;
    if (c.command == Command::Cut && !selection.wholeRowRects(4).isEmpty()) {
        // Whole rows are cut out of the list, as Delete takes them, in one step.
        twin->setSelection(selection);
        ASSERT_TRUE(twin->deleteSelectedRows());
        cut = doc->cutCells();
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(cut->tabSeparatedText(), copied->tabSeparatedText());
        EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("Cut"));
        expectSameState(DocumentState(*doc), DocumentState(*twin), "rows cut");
        doc->undoManager().undo();
        expectSameState(DocumentState(*doc), before, "rows cut undone");
        EXPECT_FALSE(doc->undoManager().canUndo());
        return;
    }
    if (!runCommand(*doc, c.command, &cut)) {
        // Nothing to write there (no text with a "1", no empty cell, a paste
        // into formula cells only): nothing changed.
        EXPECT_FALSE(doc->undoManager().canUndo());
        expectSameState(DocumentState(*doc), before, "nothing done");
        return;
    }
    const DocumentState after(*doc);
    // The list is marked changed (so that it reopens with its rows as they
    // show), and unmarked by undo.
    EXPECT_TRUE(doc->list().isListDirty());
    EXPECT_GT(commitOneByOne(*twin, *doc), 0);
    expectSameState(after, DocumentState(*twin), "done");
    if (c.command == Command::Cut) {
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(cut->tabSeparatedText(), copied->tabSeparatedText());
    }
    // The cells a clear or a cut empties are every selected data cell
    // outside formulas, and no other.
    if (c.command == Command::Clear || c.command == Command::Cut) {
        const QVIntegerArray &rows = doc->list().currentRows();
        qint32 wrong = 0;
        for (quint32 p = 0; p < rows.numberOfItems(); ++p)
            for (quint32 col = 0; col < 4; ++col) {
                const qint32 entry = rows.intAtLocation(p);
                if (entry < 0 || col == 3)
                    continue;
                const bool selected =
                    selection.columns.contains(int(col)) ||
                    std::any_of(selection.cells.begin(), selection.cells.end(),
                                [&](const QRect &r) { return r.contains(int(col), int(p)); });
                const QVColumnPtr column = doc->list().columnAtIndex(col);
                if (selected && !column->isEmptyAtLocation(quint32(entry)))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "selected cells left with a value";
    }

    // One step each way, twice over.
    for (int round = 0; round < 2; ++round) {
        doc->undoManager().undo();
        expectSameState(DocumentState(*doc), before, "undone " + std::to_string(round));
        EXPECT_FALSE(doc->undoManager().canUndo());
        EXPECT_FALSE(doc->list().isListDirty());
        doc->undoManager().redo();
        expectSameState(DocumentState(*doc), after, "redone " + std::to_string(round));
    }
}

std::vector<CommandCase> commandCases()
{
    std::vector<CommandCase> cases;
    for (const Command command : {Command::Clear, Command::Cut, Command::ReplaceTexts,
                                  Command::ReplaceAmounts, Command::ReplaceDates, Command::PasteOne})
        for (const SelectionCase &selection : kSelections)
            cases.push_back({command, selection});
    for (const SelectionCase &selection : {kSelections[3], kSelections[4]})
        cases.push_back({Command::PasteBlock, selection});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, CellCommands, ::testing::ValuesIn(commandCases()),
                         TestNames::by<CommandCase>([](const CommandCase &c) {
                             return commandName(c.command) + " " + c.selection.name;
                         }));

// Planned with a progress, as the window runs them behind the progress
// sheet: cancelled at any point nothing changes; let go, the same one step
// as the command run at once.
TEST(CellCommandPlans, CancelledChangeNothingWholeTheyAreTheCommand)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = commandDocument();
    std::unique_ptr<QVListDocument> twin = commandDocument();
    QVDocumentSelection selection;
    selection.columns = {0, 1, 2};
    doc->setSelection(selection);
    twin->setSelection(selection);
    const DocumentState before(*doc);
    for (const qint64 point : {qint64(0), qint64(1), qint64(5), ProgressRecorder::kAtTheLastStep}) {
        ProgressRecorder clearing(point);
        EXPECT_EQ(doc->planClearSelection(&clearing), nullptr) << point;
        ProgressRecorder cutting(point);
        EXPECT_EQ(doc->planCutCells(&cutting), nullptr) << point;
        EXPECT_FALSE(doc->undoManager().canUndo());
        expectSameState(DocumentState(*doc), before, "cancelled at " + std::to_string(point));
    }

    ProgressRecorder whole;
    std::shared_ptr<QVListDocument::ClearPlan> clear = doc->planClearSelection(&whole);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(whole.completed(), whole.total());
    EXPECT_TRUE(whole.stayedWithinTotal());
    expectSameState(DocumentState(*doc), before, "planned");
    EXPECT_TRUE(doc->applyClearPlan(std::move(*clear)));
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("Clear"));
    EXPECT_TRUE(twin->clearSelection());
    expectSameState(DocumentState(*doc), DocumentState(*twin), "cleared");
    doc->undoManager().undo();
    twin->undoManager().undo();
    expectSameState(DocumentState(*doc), before, "clear undone");

    ProgressRecorder cutting;
    std::shared_ptr<QVListDocument::CutPlan> cut = doc->planCutCells(&cutting);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cutting.completed(), cutting.total());
    EXPECT_TRUE(cutting.stayedWithinTotal());
    const std::optional<QVClipboardContents> planned = doc->applyCutPlan(std::move(*cut));
    const std::optional<QVClipboardContents> atOnce = twin->cutCells();
    ASSERT_TRUE(planned && atOnce);
    EXPECT_EQ(planned->tabSeparatedText(), atOnce->tabSeparatedText());
    EXPECT_EQ(doc->undoManager().undoActionName(), QStringLiteral("Cut"));
    expectSameState(DocumentState(*doc), DocumentState(*twin), "cut");
}

// A cut of cells that are all empty already copies them and changes
// nothing: no step, as a clear of them makes none.
TEST(CellCommandPlans, ACutOfEmptyCellsCopiesAndMakesNoStep)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = commandDocument();
    QVDocumentSelection selection;
    selection.cells = {QRect(0, 0, 1, 2)};
    doc->setSelection(selection);
    ASSERT_TRUE(doc->clearSelection());
    doc->undoManager().removeAllActions();
    const std::optional<QVClipboardContents> cut = doc->cutCells();
    ASSERT_TRUE(cut.has_value());
    EXPECT_FALSE(doc->undoManager().canUndo());
}

} // namespace

namespace {

// A list long enough that a replace looks at a column's cells, and a copy
// reads a block, in slices side by side.
constexpr quint32 kSlicedRows = 20000;

QString copiedCellText(const QVCopiedCell &cell)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(cell.text.isNull() ? QStringLiteral("(null)") : cell.text)
        .arg(cell.number ? QString::number(std::bit_cast<quint64>(*cell.number), 16) : QStringLiteral("-"))
        .arg(cell.date.isValid() ? QString::number(cell.date.toMSecsSinceEpoch()) : QStringLiteral("-"))
        .arg(cell.readsText);
}

// Each copied cell as copiedCellText gives it.
QStringList cellTextsOf(const QVCopiedCells &copied)
{
    QStringList texts;
    for (const QVCopiedCell &cell : copied.cells())
        texts << copiedCellText(cell);
    return texts;
}

// The first four columns of the grid's first rows copied 500 rows at a
// time: the texts joined, and the cells one after the other.
struct CopiedPieces
{
    QString text;
    QStringList cells;
};

CopiedPieces copiedInPieces(QVListDocument &doc, qint32 rows)
{
    CopiedPieces pieces;
    QStringList texts;
    for (qint32 first = 0; first < rows; first += 500) {
        QVDocumentSelection some;
        some.cells = {QRect(0, first, 4, std::min(500, rows - first))};
        doc.setSelection(some);
        const std::optional<QVClipboardContents> part = doc.copyCells();
        EXPECT_TRUE(part && part->copied);
        if (!part || !part->copied)
            return {};
        texts << part->tabSeparatedText();
        pieces.cells << cellTextsOf(*part->copied);
    }
    pieces.text = texts.join(QLatin1Char('\n'));
    return pieces;
}

} // namespace

// The whole grid copied at once (in slices) is the same text and the same
// cells as copied a few hundred rows at a time, break rows and the total
// row included.
TEST(CellCommandSlices, ACopyInSlicesIsTheCopyOfFewCells)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = commandDocument(kSlicedRows);
    const qint32 rows = qint32(doc->numberOfGridRows());
    ASSERT_TRUE(doc->hasRowTotal());
    QVDocumentSelection all;
    all.cells = {QRect(0, 0, 4, rows)};
    doc->setSelection(all);
    ProgressRecorder progress;
    const std::optional<QVClipboardContents> whole = doc->copyCells(&progress);
    ASSERT_TRUE(whole && whole->copied);
    EXPECT_EQ(progress.completed(), progress.total());
    EXPECT_TRUE(progress.stayedWithinTotal());

    const CopiedPieces pieces = copiedInPieces(*doc, rows);
    EXPECT_TRUE(whole->tabSeparatedText() == pieces.text);
    const QStringList wholeCells = cellTextsOf(*whole->copied);
    EXPECT_TRUE(wholeCells == pieces.cells) << firstDifference(wholeCells, pieces.cells);

    // Cancelled, it copies nothing.
    doc->setSelection(all);
    ProgressRecorder cancelling(3);
    EXPECT_FALSE(doc->copyCells(&cancelling).has_value());
}

// Many data cells copied (no break row, no total) keep their values and
// formats and make their cells and text when first read: what they make is
// what the cells held and showed when copied, the same as a copy of a few
// hundred rows at a time, whatever changed since (the cut's own clear, a new
// number format, an edited cell), and a paste of the cut puts every cell
// back.
TEST(CellCommandSlices, ACopyMadeWhenReadIsWhatTheCellsShowedWhenCopied)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = commandDocument(kSlicedRows);
    ASSERT_TRUE(doc->showHideBreaks());
    // Hiding is a step of its own, not one with the cut below.
    doc->undoManager().removeAllActions();
    const qint32 rows = qint32(doc->list().numberOfDisplayedRows());
    ASSERT_EQ(quint32(rows), kSlicedRows);
    const CopiedPieces pieces = copiedInPieces(*doc, rows);
    const auto sameAsThePieces = [&](const QVClipboardContents &contents, const char *what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(contents.tabSeparatedText() == pieces.text);
        const QStringList made = cellTextsOf(*contents.copied);
        EXPECT_TRUE(made == pieces.cells) << firstDifference(made, pieces.cells);
    };

    QVDocumentSelection all;
    all.cells = {QRect(0, 0, 4, rows)};
    doc->setSelection(all);
    const DocumentState before(*doc);
    ProgressRecorder progress;
    const std::optional<QVClipboardContents> copied = doc->copyCells(&progress);
    ASSERT_TRUE(copied && copied->copied);
    EXPECT_EQ(progress.completed(), progress.total());
    EXPECT_TRUE(progress.stayedWithinTotal());
    EXPECT_FALSE(copied->copied->isMade());
    EXPECT_EQ(copied->copied->count(), size_t(rows) * 4);

    // Cut: the rows, whole, go; undone, they come back, and the cut pasted
    // over them leaves every cell as it was.
    const std::optional<QVClipboardContents> cut = doc->cutCells();
    ASSERT_TRUE(cut && cut->copied);
    EXPECT_FALSE(cut->copied->isMade());
    EXPECT_EQ(doc->list().numberOfRecordedRows(), 0u);
    doc->undoManager().undo();
    expectSameState(DocumentState(*doc), before, "cut undone");
    QVDocumentSelection corner;
    corner.cells = {QRect(0, 0, 1, 1)};
    doc->setSelection(corner);
    ASSERT_TRUE(doc->pasteCells(*cut));
    expectSameState(DocumentState(*doc), before, "pasted back");

    doc->undoManager().undo();
    QVDocumentSelection amounts;
    amounts.columns = {1};
    doc->setSelection(amounts);
    auto format = std::make_shared<QVNumberFormatter>();
    format->setFormat(QStringLiteral("#,##0.000"));
    ASSERT_TRUE(doc->commitUseNumberFormat(format));
    ASSERT_TRUE(doc->commitCellValue(0, 0, QVariant(QStringLiteral("changed"))));
    sameAsThePieces(*copied, "copy");
    sameAsThePieces(*cut, "cut");
    // Archived for another run of the program: the type's bytes.
    EXPECT_FALSE(copied->cellsData().isEmpty());

    // Cancelled while it keeps the values, nothing.
    for (const qint64 point : {qint64(0), qint64(1), ProgressRecorder::kAtTheLastStep}) {
        doc->setSelection(all);
        ProgressRecorder cancelling(point);
        EXPECT_FALSE(doc->copyCells(&cancelling).has_value()) << point;
    }
}

// A long text column replaced in slices, each replacement made in place:
// every cell ends as a plain evaluation of the rule makes it (a matching
// cell's text replaced as QString::replace does, every occurrence left to
// right, none overlapping; other cells kept), for each mode, with any case,
// accents, repeats of the sought text and empty cells; undone, as it was.
TEST(CellCommandSlices, ATextColumnReplacedInSlicesIsEachCellReplacedByTheRule)
{
    using namespace QVStringAdditions;
    constexpr quint32 kRows = 40000;
    std::mt19937 random(20261216);
    const QString letters = QStringLiteral("aAéÉb ");
    auto cells = std::make_unique<QVStringArray>();
    std::vector<QString> before;
    for (quint32 r = 0; r < kRows; ++r) {
        QString text;
        for (int i = int(random() % 9); i > 0; --i)
            text += letters[qsizetype(random() % letters.size())];
        cells->appendString(text);
        before.push_back(text);
    }
    auto list = std::make_shared<QVList>();
    const QVColumnPtr column = list->addColumnOfDataType(QVColumn::Text);
    column->changeContenu(std::move(cells));
    list->insertColumnPatternAtIndex(column->columnPattern(), 0);
    list->setNumberOfRecordedRows(kRows);
    QVListDocument doc(list);
    doc.updateTableView(true);

    const QVFindOptions replaces[] = {
        {QStringLiteral("a"), QStringLiteral("zz"), QVFindOptions::Contains, false},
        {QStringLiteral("aa"), QStringLiteral("a"), QVFindOptions::Contains, false},
        {QStringLiteral("é"), QStringLiteral(""), QVFindOptions::Contains, true},
        {QStringLiteral("Ab"), QStringLiteral("<>"), QVFindOptions::Contains, true},
        {QStringLiteral("a"), QStringLiteral("début "), QVFindOptions::BeginsWith, true},
        {QStringLiteral("É "), QStringLiteral("!"), QVFindOptions::EndsWith, true},
        {QStringLiteral("b"), QStringLiteral("B"), QVFindOptions::EndsWith, false},
    };
    // In stored order, then shown in an order of their own (the list sorted
    // by the column, descending).
    for (const bool sorted : {false, true})
        for (const QVFindOptions &options : replaces) {
            SCOPED_TRACE((options.findText + QStringLiteral(" by ") + options.replaceText).toStdString() +
                         (sorted ? " sorted" : ""));
            if (sorted && doc.list().currentRows().intAtLocation(0) == 0) {
                QVDocumentSelection column0;
                column0.columns = {0};
                doc.setSelection(column0);
                ASSERT_TRUE(doc.setSortOrderOfSelectedColumns(1, true));
                ASSERT_NE(doc.list().currentRows().intAtLocation(0), 0);
            }
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            std::vector<QString> wanted = before;
            qint32 matched = 0;
            for (QString &text : wanted) {
                const QString &find = options.findText;
                bool match = false;
                if (options.mode == QVFindOptions::Contains)
                    match =
                        !text.isEmpty() && (options.caseInsensitive ? qvFindStringCaseInsensitive(text, find)
                                                                    : qvFindString(text, find));
                else if (options.mode == QVFindOptions::BeginsWith)
                    match =
                        !text.isEmpty() && (options.caseInsensitive ? qvHasCaseInsensitivePrefix(text, find)
                                                                    : text.startsWith(find));
                else
                    match =
                        !text.isEmpty() && (options.caseInsensitive ? qvHasCaseInsensitiveSuffix(text, find)
                                                                    : text.endsWith(find));
                if (!match)
                    continue;
                ++matched;
                if (options.mode == QVFindOptions::Contains)
                    text.replace(find, options.replaceText, cs);
                else if (options.mode == QVFindOptions::BeginsWith)
                    text = options.replaceText + text.mid(find.size());
                else
                    text = text.left(text.size() - find.size()) + options.replaceText;
            }
            QVDocumentSelection all;
            all.columns = {0};
            doc.setSelection(all);
            EXPECT_EQ(doc.replaceCells(options, false), matched);
            qint32 wrong = 0;
            for (quint32 r = 0; r < kRows; ++r)
                wrong += column->objectValueAtLocation(r).toString() != wanted[r];
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(column->isIndexConsistent());
            doc.undoManager().undo();
            for (quint32 r = 0; r < kRows; ++r)
                wrong += column->objectValueAtLocation(r).toString() != before[r];
            EXPECT_EQ(wrong, 0) << "undone";
        }
}

// A replace over whole columns (their cells looked at in slices) ends as the
// same replace made a few thousand rows at a time; undone, as it was.
TEST(CellCommandSlices, AReplaceInSlicesIsTheReplaceOfFewCells)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = commandDocument(kSlicedRows);
    std::unique_ptr<QVListDocument> twin = commandDocument(kSlicedRows);
    const qint32 rows = qint32(doc->list().numberOfDisplayedRows());
    const QString day = doc->list().columnPatternAtIndex(2)->formatter()->stringForObjectValue(
        QDateTime(QDate(2001, 2, 3), QTime(0, 0), Qt::LocalTime));
    const QVFindOptions replaces[] = {
        {QStringLiteral("1"), QStringLiteral("x"), QVFindOptions::Contains, false},
        {QString(), QStringLiteral("-500"), QVFindOptions::Equals, false},
        {QString(), day, QVFindOptions::Equals, false},
        {QStringLiteral("0"), QStringLiteral("1"), QVFindOptions::BeginsWith, true},
        {QStringLiteral("5"), QStringLiteral("55"), QVFindOptions::Equals, false},
    };
    for (const QVFindOptions &options : replaces) {
        SCOPED_TRACE(options.findText.toStdString() + " by " + options.replaceText.toStdString());
        const DocumentState before(*doc);
        QVDocumentSelection columns;
        columns.columns = {0, 1, 2, 3};
        doc->setSelection(columns);
        const qint32 count = doc->replaceCells(options, false);
        EXPECT_GT(count, 0);
        qint32 parts = 0;
        for (qint32 first = 0; first < rows; first += 3000) {
            QVDocumentSelection some;
            some.cells = {QRect(0, first, 4, std::min(3000, rows - first))};
            twin->setSelection(some);
            parts += std::max(0, twin->replaceCells(options, false));
        }
        EXPECT_EQ(count, parts);
        const DocumentState after(*doc);
        expectSameState(after, DocumentState(*twin), "replaced");
        doc->undoManager().undo();
        expectSameState(DocumentState(*doc), before, "undone");
        doc->undoManager().redo();
        expectSameState(DocumentState(*doc), after, "redone");
    }
}

namespace {

// The fixture's list without break rows, in stored order or sorted by its
// key (its displayed rows then in another order than the stored ones),
// with its total row or without.
std::unique_ptr<QVListDocument> unbrokenDocument(quint32 rows, bool sorted, bool totals)
{
    DocumentFixtures::TotalsList made = DocumentFixtures::totalsList(rows);
    for (quint32 r = 0; r < rows; r += 7)
        made.when->setObjectValueAtLocation(QVariant(), r);
    if (!totals)
        for (quint32 c = 0; c < made.list->numberOfVisibleColumns(); ++c)
            made.list->setTotalTypeOfColumnAtIndex(0, c);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("plain"));
    if (sorted) {
        sort->addColumnWithIdentifierInSortOrderInSortRank(made.key->identifier(), 1, 1);
        sort->adjustColumnsSortedNumber();
    }
    made.list->setCurrentSort(sort);
    auto doc = std::make_unique<QVListDocument>(made.list);
    doc->updateTableView(true);
    doc->undoManager().removeAllActions();
    return doc;
}

// The same copy, its cells made: what a paste cell by cell reads.
QVClipboardContents madeCopy(const QVClipboardContents &contents)
{
    QVClipboardContents made;
    made.copied = std::make_shared<const QVCopiedCells>(contents.copied->rects(), contents.copied->cells(),
                                                        contents.copied->text());
    return made;
}

QVDocumentSelection columnsSelected(QList<int> columns)
{
    QVDocumentSelection selection;
    selection.columns = std::move(columns);
    return selection;
}

QVDocumentSelection cellsSelected(QRect cells)
{
    QVDocumentSelection selection;
    selection.cells = {cells};
    return selection;
}

struct KeptPasteCase
{
    const char *name;
    bool sorted;
    bool totals;
    QVDocumentSelection copied;
    bool cut;
    QVDocumentSelection target;
    bool whole; // pasted from the kept columns, the copy never made
};

constexpr quint32 kKeptRows = 33000;

const KeptPasteCase kKeptPastes[] = {
    {"amounts cut and pasted back", false, true, columnsSelected({1}), true, columnsSelected({1}), true},
    {"amounts of a sorted list cut and pasted back", true, true, columnsSelected({1}), true,
     columnsSelected({1}), true},
    {"keys cut and pasted back", true, false, columnsSelected({0}), true, columnsSelected({0}), true},
    {"dates cut and pasted at their first cell", false, false, columnsSelected({2}), true,
     cellsSelected(QRect(2, 0, 1, 1)), true},
    {"amounts into part of their column", true, true, columnsSelected({1}), false,
     cellsSelected(QRect(1, 1000, 1, 5000)), true},
    {"a column and its total at the first cell", false, true, columnsSelected({1}), false,
     cellsSelected(QRect(1, 0, 1, 1)), false},
    {"amounts and dates onto the running sum", false, true, cellsSelected(QRect(1, 0, 2, int(kKeptRows))),
     false, cellsSelected(QRect(2, 0, 1, 1)), false},
    {"amounts and dates past the last row", false, false, cellsSelected(QRect(1, 0, 2, int(kKeptRows))),
     false, cellsSelected(QRect(1, 100, 1, 1)), false},
    {"amounts into the dates", false, true, columnsSelected({1}), false, columnsSelected({2}), false},
};

} // namespace

// A copy of a whole column keeps its values, and a paste of it as a block
// over data rows takes each column's values at once from them, without
// making the copy's cells; every cell, index, displayed row, total and grid
// text is what the same copy pasted cell by cell gives, undone and redone
// twice. Where the block meets rows to add, a column of another kind or a
// formula, the paste goes cell by cell as before. Planned with a progress,
// cancelled at its first, second or last step, nothing changes.
TEST(CellCommandSlices, AColumnPastedFromTheValuesItKeptIsTheCopyPastedCellByCell)
{
    Language english{QStringLiteral("English")};
    for (const KeptPasteCase &c : kKeptPastes) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QVListDocument> doc = unbrokenDocument(kKeptRows, c.sorted, c.totals);
        std::unique_ptr<QVListDocument> twin = unbrokenDocument(kKeptRows, c.sorted, c.totals);
        // A whole column and its total row, copied a few thousand rows at a
        // time (each copy made at once): what the kept copy makes.
        QStringList pieceTexts, pieceCells;
        if (c.copied.columns.size() == 1) {
            const qint32 rows = qint32(doc->numberOfGridRows());
            for (qint32 first = 0; first < rows; first += 5000) {
                doc->setSelection(
                    cellsSelected(QRect(c.copied.columns.front(), first, 1, std::min(5000, rows - first))));
                const std::optional<QVClipboardContents> piece = doc->copyCells();
                ASSERT_TRUE(piece && piece->copied && piece->copied->keptColumns().empty());
                pieceTexts << piece->tabSeparatedText();
                pieceCells << cellTextsOf(*piece->copied);
            }
        }
        std::optional<QVClipboardContents> contents, twinContents;
        for (auto [one, into] : {std::pair{doc.get(), &contents}, std::pair{twin.get(), &twinContents}}) {
            one->setSelection(c.copied);
            *into = c.cut ? one->cutCells() : one->copyCells();
            one->undoManager().removeAllActions();
            one->setSelection(c.target);
        }
        ASSERT_TRUE(contents && contents->copied && twinContents && twinContents->copied);
        ASSERT_FALSE(contents->copied->keptColumns().empty())
            << "a copy of many data cells keeps its columns";
        const QVClipboardContents cellByCell = madeCopy(*twinContents);
        if (!pieceTexts.isEmpty()) {
            EXPECT_TRUE(twinContents->tabSeparatedText() == pieceTexts.join(QLatin1Char('\n')));
            const QStringList made = cellTextsOf(*twinContents->copied);
            EXPECT_TRUE(made == pieceCells) << firstDifference(made, pieceCells);
        }
        const DocumentState before(*doc);

        for (const qint64 point : {qint64(0), qint64(1), ProgressRecorder::kAtTheLastStep}) {
            ProgressRecorder cancelling(point);
            const std::shared_ptr<QVListDocument::PastePlan> plan =
                doc->planPasteCells(*contents, &cancelling);
            EXPECT_FALSE(doc->applyPastePlan(*plan)) << "cancelled at " << point;
            EXPECT_FALSE(doc->undoManager().canUndo());
        }
        expectSameState(DocumentState(*doc), before, "cancelled");

        ProgressRecorder progress;
        const std::shared_ptr<QVListDocument::PastePlan> plan = doc->planPasteCells(*contents, &progress);
        EXPECT_EQ(progress.completed(), progress.total());
        EXPECT_TRUE(progress.stayedWithinTotal());
        ASSERT_TRUE(doc->applyPastePlan(*plan));
        ASSERT_TRUE(twin->pasteCells(cellByCell));
        EXPECT_EQ(!contents->copied->isMade(), c.whole) << "the copy's cells made";
        const DocumentState after(*doc);
        expectSameState(after, DocumentState(*twin), "pasted");
        EXPECT_EQ(doc->selection(), twin->selection());
        EXPECT_EQ(doc->undoManager().undoActionName(), twin->undoManager().undoActionName());
        for (int round = 0; round < 2; ++round) {
            doc->undoManager().undo();
            expectSameState(DocumentState(*doc), before, "undone " + std::to_string(round));
            EXPECT_FALSE(doc->undoManager().canUndo());
            doc->undoManager().redo();
            expectSameState(DocumentState(*doc), after, "redone " + std::to_string(round));
        }
    }
}

namespace {

// What a list shows around the columns of a round trip: subtotals after
// each key (the fixture's), the same under a search that hides some rows,
// or breaks put in by hand, one of them above the first row.
enum class RoundTripTask
{
    Subtotals,
    Searched,
    HandBreaks,
};

struct ColumnRoundTrip
{
    const char *name;
    quint32 rows;
    RoundTripTask task;
    QList<int> columns; // 0 key (the sort's), 1 amount, 2 date
};

const ColumnRoundTrip kColumnRoundTrips[] = {
    {"amounts of 15 rows", 15, RoundTripTask::Subtotals, {1}},
    {"keys of 15 rows", 15, RoundTripTask::Subtotals, {0}},
    {"dates of 15 rows searched", 15, RoundTripTask::Searched, {2}},
    {"amounts of 15 rows under hand breaks", 15, RoundTripTask::HandBreaks, {1}},
    {"amounts and dates of 1200 rows", 1200, RoundTripTask::Subtotals, {1, 2}},
    {"keys and dates of 1200 rows", 1200, RoundTripTask::Subtotals, {0, 2}},
    {"amounts of 1200 rows searched", 1200, RoundTripTask::Searched, {1}},
    {"keys of 1200 rows under hand breaks", 1200, RoundTripTask::HandBreaks, {0}},
    {"amounts of 40000 rows", 40000, RoundTripTask::Subtotals, {1}},
    {"keys and amounts of 40000 rows searched", 40000, RoundTripTask::Searched, {0, 1}},
};

// The grid's texts of the data rows in a column, top to bottom.
QStringList dataTextsOf(QVListDocument &doc, quint32 column)
{
    QStringList texts;
    const QVIntegerArray &rows = doc.list().currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p)
        if (rows.intAtLocation(p) >= 0)
            texts << doc.gridCellText(column, p);
    return texts;
}

} // namespace

// Whole columns copied or cut while break rows are shown hold their data
// rows' cells only, and pasted back over the same columns each goes into
// the data row it came from: the round trip leaves every cell, index,
// displayed row, break value, total and grid text as it was, adds no row,
// and undo gives back the cut and then the list before it, redo the same.
TEST(CellCommandSlices, AColumnCutUnderBreakRowsPastesBackIntoItsOwnRows)
{
    Language english{QStringLiteral("English")};
    for (const ColumnRoundTrip &c : kColumnRoundTrips) {
        SCOPED_TRACE(c.name);
        const auto made = [&c] {
            std::unique_ptr<QVListDocument> doc = commandDocument(c.rows);
            if (c.task == RoundTripTask::Searched)
                doc->commitUseSearch(QVListFixtures::searchOf(doc->list().columnAtIndex(1)->identifier(),
                                                              QVSearchColumnPattern::Greater,
                                                              QStringLiteral("10")));
            if (c.task == RoundTripTask::HandBreaks) {
                EXPECT_TRUE(doc->commitAddBreak(0, QVBreakLine::EmptyLine));
                EXPECT_TRUE(doc->commitAddBreak(3, QVBreakLine::Subtotal));
                EXPECT_TRUE(doc->commitAddBreak(4, QVBreakLine::RunningSum));
            }
            doc->undoManager().removeAllActions();
            return doc;
        };
        std::unique_ptr<QVListDocument> doc = made();
        const quint32 stored = doc->list().numberOfRecordedRows();
        ASSERT_LT(doc->list().currentRows().numberOfPositiveValues(),
                  doc->list().currentRows().numberOfItems())
            << "break rows shown";
        QVDocumentSelection columns;
        columns.columns = c.columns;
        doc->setSelection(columns);
        const DocumentState before(*doc);

        // The copy: a line per data row, each cell as the grid shows it.
        const std::optional<QVClipboardContents> copied = doc->copyCells();
        ASSERT_TRUE(copied);
        const QStringList lines = copied->tabSeparatedText().split(QLatin1Char('\n'));
        const QStringList firstColumn = dataTextsOf(*doc, quint32(c.columns.front()));
        EXPECT_EQ(lines.size(), firstColumn.size());
        for (qsizetype k = 0; k < std::min(lines.size(), firstColumn.size()); ++k)
            ASSERT_EQ(lines[k].section(QLatin1Char('\t'), 0, 0), firstColumn[k]) << "line " << k;

        const std::optional<QVClipboardContents> cut = doc->cutCells();
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->tabSeparatedText(), copied->tabSeparatedText());
        doc->undoManager().closeImplicitGroup();
        const DocumentState afterCut(*doc);
        EXPECT_EQ(doc->selection(), columns);
        ASSERT_TRUE(doc->pasteCells(*cut));
        doc->undoManager().closeImplicitGroup();
        EXPECT_EQ(doc->list().numberOfRecordedRows(), stored) << "no row added";
        expectSameState(DocumentState(*doc), before, "pasted back");
        // The same cut pasted into a twin cell by cell, from its cells made.
        {
            std::unique_ptr<QVListDocument> twin = made();
            twin->setSelection(columns);
            const std::optional<QVClipboardContents> twinCut = twin->cutCells();
            ASSERT_TRUE(twinCut && twinCut->copied);
            twin->setSelection(columns);
            ASSERT_TRUE(twin->pasteCells(madeCopy(*twinCut)));
            expectSameState(DocumentState(*twin), DocumentState(*doc), "pasted cell by cell");
        }

        doc->undoManager().undo();
        expectSameState(DocumentState(*doc), afterCut, "paste undone");
        doc->undoManager().undo();
        expectSameState(DocumentState(*doc), before, "cut undone");
        EXPECT_FALSE(doc->undoManager().canUndo());
        doc->undoManager().redo();
        doc->undoManager().redo();
        expectSameState(DocumentState(*doc), before, "redone");

        // The copy pasted over the same columns changes nothing.
        doc->setSelection(columns);
        doc->pasteCells(*copied);
        expectSameState(DocumentState(*doc), before, "copy pasted back");
    }
}

// A column copied with its total row and no break row, pasted over the same
// column once break rows show: each data row takes its own value again, the
// break rows nothing, and the total's line, with no data row left for it,
// adds no row.
TEST(CellCommandSlices, AColumnPastedOverBreakRowsAddsNoRow)
{
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVListDocument> doc = unbrokenDocument(40, false, true);
    QVDocumentSelection amounts;
    amounts.columns = {1};
    doc->setSelection(amounts);
    const std::optional<QVClipboardContents> copied = doc->copyCells();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->tabSeparatedText().count(QLatin1Char('\n')), 40) << "the total's line";
    const DocumentState before(*doc);
    ASSERT_TRUE(doc->clearSelection());
    ASSERT_TRUE(doc->commitAddBreak(10, QVBreakLine::EmptyLine));
    ASSERT_TRUE(doc->commitAddBreak(41, QVBreakLine::Subtotal));
    doc->undoManager().closeImplicitGroup();
    const DocumentState cleared(*doc);

    doc->setSelection(amounts);
    ASSERT_TRUE(doc->pasteCells(*copied));
    EXPECT_EQ(doc->list().numberOfRecordedRows(), 40u);
    const DocumentState pasted(*doc);
    EXPECT_TRUE(pasted.cells == before.cells) << firstDifference(pasted.cells, before.cells);
    EXPECT_TRUE(pasted.rows == cleared.rows);
    doc->undoManager().undo();
    expectSameState(DocumentState(*doc), cleared, "undone");
}
