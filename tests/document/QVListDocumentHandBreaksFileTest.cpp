// Break rows made or taken away by hand last in the file: a document saved
// after a break was inserted (a subtotal, a running sum, an empty line, a
// page break, above, below or around the selection) or deleted reopens with
// its rows as they showed; one saved after the step was undone reopens
// without it, and after it was redone with it again.
#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"

#include "document/QVListDocument.h"
#include "platform/QVUndoManager.h"

#include <QTemporaryDir>

using namespace DocumentFixtures;

namespace {

// The rows as they show: stored rows by number, break rows by their kind and
// the column that made them ("-" for a hand-made one).
QStringList shownRows(const QVList &list)
{
    QStringList rows;
    for (const qint32 entry : QVListFixtures::toVector(list.currentRows())) {
        if (entry >= 0) {
            rows << QString::number(entry);
            continue;
        }
        const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-entry));
        rows << (line ? QStringLiteral("break %1 %2")
                            .arg(line->breakMask())
                            .arg(line->breakColumn().isEmpty() ? QStringLiteral("-") : line->breakColumn())
                      : QStringLiteral("a break row without its line"));
    }
    return rows;
}

struct HandBreaks : ::testing::Test
{
    Language english{QStringLiteral("English")};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Breaks.quirel"));
    TotalsList made = totalsList(30);
    QVListDocument doc{QVDocumentFiles::ReadResult{made.list, {}, false, kQVDocumentType, {}, false}};
    QVList &list = doc.editableList();

    void step() { doc.undoManager().closeImplicitGroup(); }
    // Saved, then opened again as a new document: the rows it shows.
    QStringList reopened()
    {
        EXPECT_TRUE(doc.saveToFile(path).isNull());
        QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
        EXPECT_TRUE(read.list);
        if (!read.list)
            return {};
        QVListDocument again(std::move(read));
        return shownRows(again.list());
    }
    QVDocumentSelection cellAt(int row) const
    {
        QVDocumentSelection selection;
        selection.cells = {QRect(1, row, 1, 1)};
        return selection;
    }
    // The second data row of the second group.
    int aRowInsideAGroup() const
    {
        const QVIntegerArray &rows = list.currentRows();
        quint32 i = 0;
        while (rows.intAtLocation(i) >= 0)
            ++i;
        return int(i) + 2;
    }
};

TEST_F(HandBreaks, InsertedBreaksOfEveryKindAndPlaceReopenWhereTheyShowed)
{
    const struct
    {
        const char *name;
        QVListDocument::InsertBreakOptions options;
    } cases[] = {
        {"a subtotal below", {QVBreakLine::Subtotal, 2}},
        {"a running sum above", {QVBreakLine::RunningSum, 1}},
        {"an empty line and a page break below", {QVBreakLine::EmptyLine | QVBreakLine::PageBreak, 2}},
        {"a subtotal and an empty line around", {QVBreakLine::Subtotal | QVBreakLine::EmptyLine, 3}},
        {"a page break around", {QVBreakLine::PageBreak, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = shownRows(list);
        ASSERT_EQ(reopened(), before) << "a list sorted with its breaks reopens as it shows";
        ASSERT_FALSE(list.isListDirty());

        doc.setSelection(cellAt(aRowInsideAGroup()));
        ASSERT_TRUE(doc.insertBreakWithMasks(c.options));
        step();
        const QStringList after = shownRows(list);
        ASSERT_NE(after, before);
        EXPECT_TRUE(list.isListDirty());
        EXPECT_TRUE(list.hasManualBreaks());
        EXPECT_EQ(reopened(), after);

        doc.undoManager().undo();
        EXPECT_EQ(shownRows(list), before);
        EXPECT_FALSE(list.isListDirty()) << "undone, the rows are those a sort makes";
        EXPECT_FALSE(list.hasManualBreaks());
        EXPECT_EQ(reopened(), before);

        doc.undoManager().redo();
        EXPECT_EQ(shownRows(list), after);
        EXPECT_TRUE(list.isListDirty());
        EXPECT_EQ(reopened(), after);
        doc.undoManager().undo();
    }
}

// One break row at a time, as the grid's own commands insert and delete
// them; a computed subtotal deleted stays away too.
TEST_F(HandBreaks, BreakRowsAddedOrDeletedOneByOneLastInTheFile)
{
    const int place = aRowInsideAGroup();
    ASSERT_TRUE(doc.commitAddBreak(quint32(place), QVBreakLine::EmptyLine));
    step();
    ASSERT_TRUE(doc.commitAddBreak(quint32(place), QVBreakLine::Subtotal));
    step();
    const QStringList two = shownRows(list);
    EXPECT_EQ(reopened(), two);

    ASSERT_TRUE(doc.commitDeleteBreak(quint32(place + 1))); // the empty line
    step();
    const QStringList one = shownRows(list);
    EXPECT_EQ(reopened(), one);

    // A subtotal of the sort's own, taken away.
    qint32 computed = -1;
    for (quint32 p = 0; p < list.currentRows().numberOfItems() && computed < 0; ++p)
        if (const qint32 entry = list.currentRows().intAtLocation(p); entry < 0)
            if (!list.currentBreaks()->breakLineAtPosition(quint32(-entry))->breakColumn().isEmpty())
                computed = qint32(p);
    ASSERT_GE(computed, 0);
    ASSERT_TRUE(doc.commitDeleteBreak(quint32(computed)));
    step();
    EXPECT_EQ(reopened(), shownRows(list));

    // Deleted as a row among others.
    doc.setSelection(QVDocumentSelection{{QRect(0, place, int(list.numberOfVisibleColumns()), 1)}, {}});
    ASSERT_TRUE(doc.deleteSelectedRows());
    step();
    EXPECT_EQ(reopened(), shownRows(list));

    // Each undone, what shows is what reopens.
    for (int i = 0; i < 3; ++i) {
        doc.undoManager().undo();
        EXPECT_EQ(reopened(), shownRows(list)) << i;
    }
    EXPECT_EQ(shownRows(list), two);
}

} // namespace
