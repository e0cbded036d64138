// Undo and redo around a refresh of the rows (which is no step): undoing a
// step shows what was shown just before it, redoing it what it first showed,
// whatever rebuilt the rows in between: the rows in their order, the break
// rows (the very lines, hand-made ones included), the totals and every cell
// of the rows shown, those of formulas that read the display order
// (previous row, row number) included. Each recipe notes the state before
// and after each step as it is done, then undoes and redoes.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "ShownState.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "platform/QVUndoManager.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cmath>
#include <vector>

using namespace QVListFixtures;

namespace {

struct Shown
{
    Language english{QStringLiteral("English")};
    QVListDocument doc;
    QVList &list;
    std::vector<QVColumnPtr> columns;
    struct Step
    {
        QString before, after;
    };
    std::vector<Step> steps;
    size_t undone = 0; // of the last steps

    explicit Shown(quint32 rows)
        : doc(std::shared_ptr<QVList>(listWithRows(rows).release())), list(doc.editableList())
    {
    }

    QVColumnPtr add(quint32 type, const QVariantList &values)
    {
        columns.push_back(addColumn(list, type, values));
        return columns.back();
    }
    quint32 index(const QVColumnPtr &column) const { return visibleIndex(list, column); }
    // The formulas given at the start are no steps.
    void start()
    {
        doc.updateTableView(true);
        doc.undoManager().closeImplicitGroup();
        doc.undoManager().removeAllActions();
    }
    void setFormula(const QVColumnPtr &column, const QString &text)
    {
        doc.commitUseColumnRelation(index(column), formula(text));
    }

    // A step: the state before it, the command, the state after it.
    template <typename Command> void step(Command command)
    {
        const QString before = state();
        command();
        doc.undoManager().closeImplicitGroup();
        steps.push_back({before, state()});
    }
    // A rebuilding of the rows that is no step.
    void refresh() { doc.updateTableViewRows(true); }
    void quickSearch(const QString &words)
    {
        doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(words);
        doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
        doc.updateTableViewRows(true);
    }
    quint32 placeOf(qint32 storedRow) const { return quint32(list.whereIsDisplayedRecordedRow(storedRow)); }

    // Everything the tables show.
    QString state() const { return ShownState::of(list, columns); }

    void expectState(const QString &expected, const char *what, size_t step) const
    {
        const QStringList a = expected.split(QLatin1Char('\n'));
        const QStringList b = state().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString x = i < a.size() ? a[i] : QStringLiteral("(nothing)");
            const QString y = i < b.size() ? b[i] : QStringLiteral("(nothing)");
            if (x != y) {
                ADD_FAILURE() << what << " step " << step << "\n  expected " << x.toStdString()
                              << "\n       got " << y.toStdString();
                return;
            }
        }
    }
    // Undoes `count` steps, each to show what was shown before it; redoes
    // them, each to show what it showed when first done.
    void undo(size_t count = 1)
    {
        for (size_t i = 0; i < count; ++i) {
            const size_t s = steps.size() - undone - 1;
            doc.undoManager().undo();
            expectState(steps[s].before, "after undoing", s + 1);
            ++undone;
        }
    }
    void redo(size_t count = 1)
    {
        for (size_t i = 0; i < count; ++i) {
            const size_t s = steps.size() - undone;
            doc.undoManager().redo();
            expectState(steps[s].after, "after redoing", s + 1);
            --undone;
        }
    }
    void undoAllThenRedoAll()
    {
        undo(steps.size() - undone);
        ASSERT_FALSE(doc.undoManager().canUndo());
        redo(steps.size());
    }
};

QVSortPatternPtr sortBy(std::vector<std::pair<QVColumnPtr, qint32>> keys, quint32 lastBreakMask)
{
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("sort"));
    qint32 rank = 1;
    for (const auto &[column, order] : keys)
        sort->addColumnWithIdentifierInSortOrderInSortRank(column->identifier(), order, rank++);
    sort->setBreakMaskOfColumnAtIndex(lastBreakMask, quint32(keys.size() - 1));
    return sort;
}

// Values of a few kinds, one per row, drawn from a seed.
QVariantList drawn(quint32 rows, quint32 seed, const QVariantList &kinds)
{
    QRandomGenerator random(seed);
    QVariantList values;
    for (quint32 r = 0; r < rows; ++r)
        values << kinds[random.bounded(int(kinds.size()))];
    return values;
}

TEST(ListDocumentRefreshRecipes, UndoingTheDeletionOfAHandMadeBreakAfterARefreshShowsItAgain)
{
    Shown x(8);
    const QVColumnPtr a = x.add(QVColumn::Number, {3.0, 1.0, 2.0, 1.0, 5.0, 2.0, 4.0, 1.0});
    const QVColumnPtr t = x.add(
        QVColumn::Text, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                         QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")});
    const QVColumnPtr running = x.add(QVColumn::Number, {});
    x.list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, x.index(a));
    x.setFormula(running, "Previous()+" + refOf(a));
    x.start();

    x.step([&] {
        x.doc.commitUseSort(sortBy({{a, QVSortColumnPattern::Ascending}}, QVBreakLine::Subtotal));
    });
    x.step([&] { ASSERT_TRUE(x.doc.commitCellValue(x.placeOf(4), x.index(a), 0.5)); });
    x.quickSearch(QStringLiteral("2"));
    x.quickSearch(QString());
    x.step([&] { ASSERT_TRUE(x.doc.commitAddBreak(5, QVBreakLine::PageBreak)); });
    const qint32 pageBreak = x.list.currentRows().intAtLocation(5);
    ASSERT_LT(pageBreak, 0);
    const QVBreakLinePtr line = x.list.currentBreaks()->breakLineAtPosition(quint32(-pageBreak));
    x.step([&] { ASSERT_TRUE(x.doc.commitDeleteBreak(5)); });
    x.refresh();

    x.undo();
    const qint32 entry = x.list.currentRows().intAtLocation(5);
    ASSERT_LT(entry, 0) << "the page break shows again";
    EXPECT_EQ(x.list.currentBreaks()->breakLineAtPosition(quint32(-entry)), line);
    x.undoAllThenRedoAll();
}

} // namespace

// A formula reading the previous row, one of the sort's keys, with subtotal
// and running-sum rows on it: undoing a search made after a refresh gives
// back the rows the refresh showed and the values they showed; undoing the
// sort then gives back the rows from before it, whatever the refresh made.
TEST(ListDocumentRefreshRecipes, UndoingASearchAfterARefreshGivesBackWhatTheRefreshShowed)
{
    Shown x(29);
    const QVColumnPtr score = x.add(QVColumn::Number, drawn(29, 3, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, kEmpty}));
    const QVColumnPtr n = x.add(QVColumn::Number, drawn(29, 4, {-3.0, 0.5, 1.0, 2.0, 7.0, 2.5, kEmpty}));
    const QVColumnPtr t =
        x.add(QVColumn::Text,
              drawn(29, 5, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}));
    const QVColumnPtr number0 = x.add(QVColumn::Number, {});
    x.list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, x.index(number0));
    x.setFormula(number0, "Previous()+" + refOf(n));
    x.start();

    x.step([&] {
        x.doc.commitUseSort(
            sortBy({{score, QVSortColumnPattern::Descending}, {number0, QVSortColumnPattern::Ascending}},
                   QVBreakLine::Subtotal | QVBreakLine::RunningSum));
    });
    x.refresh();
    x.step([&] {
        x.doc.commitUseSearch(searchOf(t->identifier(), QVSearchColumnPattern::Equal, QStringLiteral("a")));
    });
    x.undoAllThenRedoAll();
}

// The row number of a list sorted on a number then a text formula: an edit
// made before a refresh and one made after it, undone and redone, each show
// the rows of their moment and the row numbers that go with them.
TEST(ListDocumentRefreshRecipes, EditsAroundARefreshUndoneAndRedoneShowTheirRowsAndRowNumbers)
{
    Shown x(15);
    const QVColumnPtr number0 =
        x.add(QVColumn::Number, drawn(15, 1, {-3.0, 0.0, 1.0, 2.0, 2.5, 7.0, kEmpty}));
    const QVColumnPtr t = x.add(
        QVColumn::Text,
        drawn(15, 2, {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Beta"), QString()}));
    const QVColumnPtr number1 = x.add(QVColumn::Number, {});
    const QVColumnPtr texts = x.add(QVColumn::Text, {});
    x.setFormula(number1, QStringLiteral("Row()"));
    x.setFormula(texts, "Concat(" + refOf(t) + ";\"-x\")");
    x.start();

    x.step([&] {
        x.doc.commitUseSort(
            sortBy({{number0, QVSortColumnPattern::Ascending}, {texts, QVSortColumnPattern::Ascending}}, 0));
    });
    x.step([&] { ASSERT_TRUE(x.doc.commitCellValue(x.placeOf(3), x.index(number0), 12.0)); });
    x.refresh();
    ASSERT_EQ(x.list.currentRows().intAtLocation(14), 3) << "the refresh takes stored row 3 last";
    x.step([&] { ASSERT_TRUE(x.doc.commitCellValue(x.placeOf(7), x.index(number0), -4.0)); });
    x.undoAllThenRedoAll();
}
