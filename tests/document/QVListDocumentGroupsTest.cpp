// Announcements to the views and commands of several steps: a group is one
// step of the Edit menu, refreshes once in each direction, holds its
// announcements until its last step has run, and gives back the selection
// from before it when undone.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

namespace {

// Counts the runs of the group's refresh beside the announcements, since a refresh that ran twice
// would leave the same figures and go unseen.
struct GroupRecorder
{
    std::vector<QVDocumentChange> changes;
    int refreshes = 0;
    int countOf(QVDocumentChange::Kind kind) const
    {
        return int(std::count_if(changes.begin(), changes.end(),
                                 [kind](const QVDocumentChange &c) { return c.kind == kind; }));
    }
};

struct GroupFixture : ::testing::Test
{
    Language english{QStringLiteral("English")};
    // listWithRows gives up its ownership here and the document's shared pointer takes it over, so
    // the list is deleted once.
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(3).release())};
    QVColumnPtr a;
    QVColumnPtr twice;
    GroupRecorder recorder;

    // The order matters: the columns are filled and the rows built before the formula is
    // committed, then the undo steps are cleared so that canUndo() speaks of the test's own
    // commands. Connecting last keeps all this out of the recorder.
    void SetUp() override
    {
        QVList &list = doc.editableList();
        a = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0});
        twice = addColumn(list, QVColumn::Number, {});
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, twice), formula(refOf(a) + "*2"));
        doc.undoManager().removeAllActions();
        QObject::connect(&doc, &QVListDocument::changed,
                         [this](const QVDocumentChange &change) { recorder.changes.push_back(change); });
    }

    // Two cell edits as one command that recomputes once.
    void editBothRows(const char *actionKey = "changement de valeur")
    {
        // The document keeps this closure with the group: it runs when the group ends and again at
        // each undo and redo. The formulas are evaluated before the totals, which add up their
        // results.
        doc.beginCommandGroup([this] {
            ++recorder.refreshes;
            doc.evaluateRelations();
            doc.adjustTotals();
        });
        doc.commitCellValue(0, visibleIndex(doc.editableList(), a), 10.0);
        EXPECT_TRUE(recorder.changes.empty()) << "held until the group ends";
        doc.commitCellValue(1, visibleIndex(doc.editableList(), a), 20.0);
        QVDocumentSelection after;
        after.cells = {QRect(0, 0, 1, 2)};
        // The selection passed here is set when the group ends and comes back on redo. The one
        // from before the group comes back on undo.
        doc.endCommandGroup(actionKey, after);
    }
    // Reads by location in the column. The list has three rows, so the bound is fixed.
    std::vector<double> column(const QVColumnPtr &c) const
    {
        std::vector<double> values;
        for (quint32 r = 0; r < 3; ++r)
            values.push_back(c->objectValueAtLocation(r).toDouble());
        return values;
    }
};

TEST_F(GroupFixture, OneMenuStepThatRefreshesOnceInEachDirection)
{
    QVDocumentSelection before;
    // Must differ from the selection the group leaves, or undo and redo could not be told apart by
    // it.
    before.cells = {QRect(1, 2, 1, 1)};
    doc.setSelection(before);

    editBothRows();
    EXPECT_EQ(recorder.refreshes, 1);
    // The first two rows give 10 * 2 and 20 * 2. The third was not edited and keeps 3 * 2.
    EXPECT_EQ(column(twice), (std::vector<double>{20, 40, 6}));
    EXPECT_EQ(doc.selection().cells, QList<QRect>{QRect(0, 0, 1, 2)});
    EXPECT_FALSE(doc.inCommandGroup());
    // Held announcements come once each, the selection among them.
    EXPECT_EQ(recorder.countOf(QVDocumentChange::Selection), 1);
    EXPECT_GE(recorder.countOf(QVDocumentChange::Cells), 1);
    ASSERT_TRUE(doc.undoManager().canUndo());

    for (int round = 0; round < 2; ++round) {
        // Cleared before each direction, so that the single selection announcement expected below
        // belongs to that undo alone.
        recorder.changes.clear();
        doc.undoManager().undo();
        // The group itself made refresh 1. The first round then brings the count to 2 and 3, the
        // second to 4 and 5, so a step that refreshed by itself would break the sequence.
        EXPECT_EQ(recorder.refreshes, 2 + 2 * round);
        EXPECT_EQ(column(a), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(column(twice), (std::vector<double>{2, 4, 6}));
        EXPECT_EQ(doc.selection(), before);
        EXPECT_EQ(recorder.countOf(QVDocumentChange::Selection), 1);
        EXPECT_FALSE(doc.inCommandGroup());
        EXPECT_FALSE(doc.undoManager().canUndo()) << "the whole group is one step";

        recorder.changes.clear();
        doc.undoManager().redo();
        EXPECT_EQ(recorder.refreshes, 3 + 2 * round);
        EXPECT_EQ(column(twice), (std::vector<double>{20, 40, 6}));
        EXPECT_EQ(doc.selection().cells, QList<QRect>{QRect(0, 0, 1, 2)});
        EXPECT_FALSE(doc.inCommandGroup());
        EXPECT_FALSE(doc.undoManager().canRedo());
    }
}

TEST_F(GroupFixture, TheGroupKeepsItsNameInBothDirections)
{
    // Its steps are named "changement de valeur"; the group's own name wins both ways.
    editBothRows("changement de formule");
    const QString name = doc.undoManager().undoActionName();
    // The key passed to the group is not shown as it is: the menu gives its text in the current
    // language, English in this fixture.
    EXPECT_EQ(name, QStringLiteral("Change Formula"));
    doc.undoManager().undo();
    EXPECT_EQ(doc.undoManager().redoActionName(), name);
    doc.undoManager().redo();
    EXPECT_EQ(doc.undoManager().undoActionName(), name);
}

TEST_F(GroupFixture, ASingleEditAnnouncesItsCellsTotalsAndFormulas)
{
    doc.commitCellValue(2, visibleIndex(doc.editableList(), a), 7.0);
    ASSERT_FALSE(recorder.changes.empty());
    // No group is open, so nothing is held back, and the cells are the first thing announced.
    const QVDocumentChange &cells = recorder.changes.front();
    EXPECT_EQ(cells.kind, QVDocumentChange::Cells);
    EXPECT_EQ(cells.firstRow, 2);
    EXPECT_EQ(cells.lastRow, 2);
    EXPECT_TRUE(cells.columns.contains(a->identifier()));
    // The formula column was not edited itself, but its value in the same row depends on the edit,
    // so a view must repaint it too.
    EXPECT_TRUE(cells.columns.contains(twice->identifier()));
    EXPECT_EQ(recorder.countOf(QVDocumentChange::Totals), 1);
}

TEST_F(GroupFixture, TheEditingGateAndTheBeepAreTheWindowsToInstall)
{
    EXPECT_TRUE(doc.endEditing()) << "no window, no edit in progress";
    // The answer of the installed function becomes the answer of endEditing(), so a window can
    // refuse to end an edit.
    doc.setEditingGate([] { return false; });
    EXPECT_FALSE(doc.endEditing());
    int beeps = 0;
    doc.beep(); // nothing installed: silent
    doc.setBeep([&beeps] { ++beeps; });
    doc.beep();
    // The beep made before anything was installed is lost, not kept for later, so only the second
    // one counts.
    EXPECT_EQ(beeps, 1);
}

} // namespace
