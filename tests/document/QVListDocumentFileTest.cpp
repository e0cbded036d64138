// The document's life around its file: a cell committed, undone and redone
// with its total, break values and running sum recomputed, the whole list
// compared with its states; the edited state and its announcements; revert;
// the name shown.
#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"

#include "document/QVListDocument.h"

#include <QFile>
#include <QTemporaryDir>

using namespace DocumentFixtures;

namespace {

// Keeps the announcements in the order they came, so a test can count those of one kind and tell a
// change of state from a mere edit.
struct Recorder
{
    std::vector<QVDocumentChange> changes;
    int count(QVDocumentChange::Kind kind) const
    {
        return int(std::count_if(changes.begin(), changes.end(),
                                 [kind](const QVDocumentChange &change) { return change.kind == kind; }));
    }
};

// The members are built in the order they stand: the language before the list, the list before the
// document that takes it, the document before the reference into it. The tests commit through doc
// and read totals through made.amount, so they rely on the document working on these very columns,
// not on copies.
struct DocumentFile : ::testing::Test
{
    Language english{QStringLiteral("English")};
    TotalsList made = totalsList(80);
    QVListDocument doc{QVDocumentFiles::ReadResult{made.list, {}, false, kQVDocumentType, {}, false}};
    QVList &list = doc.editableList();
    Recorder recorder;

    // Connected only once the document is built, so whatever it announces while opening is not
    // counted and each test starts from zero.
    void SetUp() override
    {
        QObject::connect(&doc, &QVListDocument::changed,
                         [this](const QVDocumentChange &change) { recorder.changes.push_back(change); });
    }
    // Closes the undo group that edits fall into by themselves, so that the next edit starts a
    // step of its own. The tests call it after each commit, before they look at the change count
    // or undo.
    void step() { doc.undoManager().closeImplicitGroup(); }
    quint32 index(const QVColumnPtr &column) { return visibleIndex(list, column); }

    // The first displayed data row of the second group, and the subtotal
    // row that closes its group.
    std::pair<quint32, quint32> rowAndItsSubtotal()
    {
        // A displayed row holds a location in the columns when it is zero or more, and a break row
        // when it is negative.
        const QVIntegerArray &rows = list.currentRows();
        quint32 i = 0;
        // Stops at the break that closes the first group, so the row after it opens the second.
        // With rows 0 1 2 -1 3 4 -2, i is 3, row is 4 and subtotal is 6. The list must have at
        // least two groups, each closed by one break, for neither loop to run past the end.
        while (rows.intAtLocation(i) >= 0)
            ++i;
        const quint32 row = i + 1;
        quint32 subtotal = row;
        while (rows.intAtLocation(subtotal) >= 0)
            ++subtotal;
        return {row, subtotal};
    }
    double subtotalOf(quint32 displayed, const QVColumnPtr &column)
    {
        // The negated entry is the position of the break line: a row holding -2 shows the line at
        // position 2. Only a break row may be passed here.
        const QVBreakLinePtr line =
            list.currentBreaks()->breakLineAtPosition(quint32(-list.currentRows().intAtLocation(displayed)));
        return line->breakValueForColum(column->identifier()).toDouble();
    }
    double cell(quint32 displayed, const QVColumnPtr &column)
    {
        // The displayed row is turned into a location in the column first, since sorting moves the
        // rows shown and not the values stored. Only a data row may be passed: the negative entry
        // of a break would become a huge location.
        return column->objectValueAtLocation(quint32(list.currentRows().intAtLocation(displayed))).toDouble();
    }
};

TEST_F(DocumentFile, CommitUndoRedoRecomputesTotalsBreaksAndRunningSums)
{
    ASSERT_TRUE(list.hasComputedBreaks());
    const auto [row, subtotal] = rowAndItsSubtotal();
    // The last displayed row is a break, so last - 1 is the last data row, where the running sum
    // has taken in every amount.
    const quint32 last = list.currentRows().numberOfItems() - 1;
    // The archived bytes stand for the whole list, so comparing them also catches a difference in
    // something the test does not read by itself.
    const QByteArray before = archivedDataWithList(list);
    const double old = cell(row, made.amount);
    const double total = made.amount->total().toDouble();
    const double sub = subtotalOf(subtotal, made.amount);
    const double runningLast = cell(last - 1, made.running);
    EXPECT_FALSE(doc.isDocumentEdited());

    // An empty cell reads as NaN, which would spread to every expected figure, so it counts as 0.
    // An old value of 250 gives a delta of 750, an empty cell 1000. The total, the subtotal of the
    // group and the last running sum must all move by this same amount.
    const double delta = 1000 - (std::isnan(old) ? 0 : old);
    ASSERT_TRUE(doc.commitCellValue(row, index(made.amount), 1000.0));
    step();
    EXPECT_DOUBLE_EQ(made.amount->total().toDouble(), total + delta);
    EXPECT_DOUBLE_EQ(subtotalOf(subtotal, made.amount), sub + delta);
    EXPECT_DOUBLE_EQ(cell(last - 1, made.running), runningLast + delta);
    // The total of the running column is its last value, not the sum of its cells, hence the same
    // expected figure as the line before.
    EXPECT_DOUBLE_EQ(made.running->total().toDouble(), runningLast + delta);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_EQ(doc.changeCount(), 1);
    const QByteArray after = archivedDataWithList(list);

    // The whole list recomputed from nothing is the same.
    {
        QVListDocument fresh(listWithArchivedData(after));
        fresh.updateTableView(true);
        EXPECT_EQ(archivedDataWithList(fresh.list()), after);
    }

    // Undoing the only step brings the change count back to the clean state, so the edited mark
    // must go as well as the value.
    doc.undoManager().undo();
    EXPECT_EQ(archivedDataWithList(list), before);
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.undoManager().redo();
    EXPECT_EQ(archivedDataWithList(list), after);
    EXPECT_TRUE(doc.isDocumentEdited());
    // Edited, clean, edited: one Dirty announcement for each turn.
    EXPECT_EQ(recorder.count(QVDocumentChange::Dirty), 3);
    // Still none after the commit, the undo and the redo: all three recompute the figures inside
    // the rows already displayed.
    EXPECT_EQ(recorder.count(QVDocumentChange::Rows), 0) << "no rebuild of the rows";
}

TEST_F(DocumentFile, SaveRevertAndTheEditedState)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Stock.quirel"));
    ASSERT_TRUE(doc.saveToFile(file).isNull());
    const QByteArray saved = archivedDataWithList(list);
    // The document was clean before it was saved and is clean after, so there is no turn to
    // announce.
    EXPECT_EQ(recorder.count(QVDocumentChange::Dirty), 0);

    const auto [row, subtotal] = rowAndItsSubtotal();
    ASSERT_TRUE(doc.commitCellValue(row, index(made.amount), -5.0));
    step();
    ASSERT_TRUE(doc.commitCellValue(row + 1, index(made.amount), 7.0));
    step();
    EXPECT_EQ(doc.changeCount(), 2);
    // The second edit finds the document already edited, so two steps make a single announcement.
    EXPECT_EQ(recorder.count(QVDocumentChange::Dirty), 1);
    // Something must be selected here, or the empty selection expected after the revert would
    // prove nothing.
    doc.setSelection({{QRect(0, 1, 1, 1)}, {}});

    ASSERT_TRUE(doc.revertToSaved().isNull());
    EXPECT_EQ(archivedDataWithList(doc.list()), saved);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_FALSE(doc.undoManager().canUndo());
    EXPECT_TRUE(doc.selection().cells.isEmpty());
    EXPECT_EQ(recorder.count(QVDocumentChange::List), 1);
    // The second announcement is the return to the clean state. The first came with the first of
    // the two edits.
    EXPECT_EQ(recorder.count(QVDocumentChange::Dirty), 2);
    EXPECT_EQ(doc.filePath(), file);
    // The reverted list is the document's: commands work on it.
    ASSERT_TRUE(doc.commitCellValue(row, index(list.columns()[1]), 3.0));
    step();
    EXPECT_TRUE(doc.isDocumentEdited());

    // A file that has become unreadable leaves the document as it was.
    const QByteArray edited = archivedDataWithList(doc.list());
    {
        // Opening for writing alone empties the file first, so only these bytes are left. They
        // begin like a binary property list but cannot be read as one. The inner block closes the
        // file, and so writes it out, before the revert reads it.
        QFile damage(file);
        ASSERT_TRUE(damage.open(QIODevice::WriteOnly));
        damage.write("bplist00 no longer a list");
    }
    // The error carries the bare file name, without its folder. The edits and the undo steps
    // checked below survive only if the file is read in full before anything in the document is
    // replaced.
    const QVError error = doc.revertToSaved();
    EXPECT_EQ(error.code(), QVError::UnarchiveError);
    EXPECT_EQ(error.filePath(), QStringLiteral("Stock.quirel"));
    EXPECT_EQ(archivedDataWithList(doc.list()), edited);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_TRUE(doc.undoManager().canUndo());
}

// A list saved while modified keeps its displayed rows, a hand-inserted
// break included; one that was not is sorted again.
TEST_F(DocumentFile, OpeningKeepsTheRowsOfAModifiedList)
{
    // Neither the sort nor the groups would produce this break, so its presence tells rows that
    // were kept from rows that were built again.
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    const std::vector<qint32> shown = QVListFixtures::toVector(list.currentRows());

    // The mark is archived with the list, and it alone differs between the two documents opened
    // below.
    list.setListDirty(true);
    QVListDocument kept(QVDocumentFiles::ReadResult{
        listWithArchivedData(archivedDataWithList(list)), {}, false, kQVDocumentType, {}, false});
    EXPECT_EQ(QVListFixtures::toVector(kept.list().currentRows()), shown);
    EXPECT_TRUE(kept.list().currentRows().intAtLocation(2) < 0);

    list.setListDirty(false);
    QVListDocument rebuilt(QVDocumentFiles::ReadResult{
        listWithArchivedData(archivedDataWithList(list)), {}, false, kQVDocumentType, {}, false});
    EXPECT_NE(QVListFixtures::toVector(rebuilt.list().currentRows()), shown);
    // Exactly one row fewer: the inserted break is gone, while the data rows and the computed
    // breaks are all back.
    EXPECT_EQ(rebuilt.list().currentRows().numberOfItems(), shown.size() - 1);
}

TEST_F(DocumentFile, NamesShowTheDisplayType)
{
    // Without a file path the name passed in is returned as it is. Once there is a path, the name
    // comes from the file: the .quirel ending is dropped, while another ending such as .v2 stays
    // part of the name.
    EXPECT_EQ(doc.baseDisplayName(QStringLiteral("Sans titre 2")), QStringLiteral("Sans titre 2"));
    doc.setFilePath(QStringLiteral("/tmp/Clients.quirel"));
    EXPECT_EQ(doc.baseDisplayName({}), QStringLiteral("Clients"));
    doc.setFilePath(QStringLiteral("/tmp/Clients.v2"));
    EXPECT_EQ(doc.baseDisplayName({}), QStringLiteral("Clients.v2"));
    // Types 0 and 1 share a title, and a number outside the known ones, such as 9, falls back to
    // the plain list title.
    const struct
    {
        quint32 type;
        const char *title;
    } cases[] = {
        {0, "Clients [List]"},         {1, "Clients [List]"},         {2, "Clients [List, Edit]"},
        {3, "Clients [Labels]"},       {4, "Clients [Labels, Edit]"}, {5, "Clients [Record Sheets]"},
        {6, "Clients [Record Sheets, Edit]"}, {9, "Clients [List]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVListDocument::displayNameForDisplayType(QStringLiteral("Clients"), c.type),
                  QString::fromUtf8(c.title))
            << c.type;
    // With the last argument true the name comes back bare, even for type 4, which would otherwise
    // add its label.
    EXPECT_EQ(QVListDocument::displayNameForDisplayType(QStringLiteral("Clients"), 4, true),
              QStringLiteral("Clients"));
}

} // namespace
