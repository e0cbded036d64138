// Undo and redo around a refresh of the rows (which is no step): undoing a
// step shows what was shown just before it, redoing it what it first showed,
// whatever rebuilt the rows in between: the rows in their order, the break
// rows (the very lines, hand-made ones included), the totals and every cell
// of the rows shown, those of formulas that read the display order
// (previous row, row number) included. Each recipe notes the state before
// and after each step as it is done, then undoes and redoes. After every
// undo and redo, each formula that reads the display order also holds what
// a plain evaluation over the rows as shown gives; random sessions of
// sorts with breaks, searches, edits, refreshes, quick searches and breaks
// inserted and deleted by hand check the same after every undo and redo.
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
#include <optional>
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
    // The formulas that read the display order: the row number, or the
    // previous row's own value plus a column's.
    struct OrderFormula
    {
        QVColumnPtr column;
        QVColumnPtr added; // none: Row()
    };
    std::vector<OrderFormula> orderFormulas;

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
    void setRowNumber(const QVColumnPtr &column)
    {
        setFormula(column, QStringLiteral("Row()"));
        orderFormulas.push_back({column, nullptr});
    }
    void setRunningSum(const QVColumnPtr &column, const QVColumnPtr &added)
    {
        setFormula(column, "Previous()+" + refOf(added));
        orderFormulas.push_back({column, added});
    }

    // Where a formula of the display order holds another value than a plain
    // evaluation over the rows as shown gives (ShownState::orderFormulaFault).
    std::optional<QString> orderFormulaFault() const
    {
        const QVIntegerArray &rows = list.currentRows();
        const auto at = [&rows](const QVColumnPtr &column) {
            return [&rows, column](quint32 p) {
                return column->objectValueAtLocation(quint32(rows.intAtLocation(p))).toDouble();
            };
        };
        for (const OrderFormula &f : orderFormulas)
            if (std::optional<QString> fault = ShownState::orderFormulaFault(
                    rows, f.column->identifier(), at(f.column),
                    f.added ? std::function<double(quint32)>(at(f.added)) : nullptr))
                return fault;
        return std::nullopt;
    }
    void expectOrderFormulas(const char *what, size_t step) const
    {
        if (const std::optional<QString> fault = orderFormulaFault())
            ADD_FAILURE() << what << " step " << step << ": " << fault->toStdString();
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
    // The number, or the empty number when the cell shown at the row holds it.
    double other(const QVColumnPtr &column, quint32 row, double number) const
    {
        const qint32 entry = list.currentRows().intAtLocation(row);
        return column->objectValueAtLocation(quint32(entry)).toDouble() == number ? kEmpty : number;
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
            expectOrderFormulas("after undoing", s + 1);
            ++undone;
        }
    }
    void redo(size_t count = 1)
    {
        for (size_t i = 0; i < count; ++i) {
            const size_t s = steps.size() - undone;
            doc.undoManager().redo();
            expectState(steps[s].after, "after redoing", s + 1);
            expectOrderFormulas("after redoing", s + 1);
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

// A rebuilding of the rows that asks only for the formulas reading today
// (as the first day of the week changing asks, for weekly breaks) numbers
// the rows as they now show when they come out in another order than
// before: an edit had left a row where it stood. Undoing the edit, and
// redoing it, number them as shown too.
TEST(ListDocumentRefreshRecipes, ARebuildingForTodayAloneNumbersTheRowsAsTheyNowShow)
{
    Shown x(6);
    const QVColumnPtr number0 = x.add(QVColumn::Number, {5.0, 4.0, 3.0, 2.0, 1.0, 0.0});
    const QVColumnPtr number1 = x.add(QVColumn::Number, {});
    const QVColumnPtr number2 = x.add(QVColumn::Number, {});
    x.setRowNumber(number1);
    x.setRunningSum(number2, number0);
    x.start();

    x.doc.commitUseSort(sortBy({{number0, QVSortColumnPattern::Ascending}}, 0));
    ASSERT_EQ(x.list.currentRows().intAtLocation(0), 5);
    ASSERT_TRUE(x.doc.commitCellValue(0, x.index(number0), 9.0));
    x.doc.undoManager().closeImplicitGroup();
    x.doc.updateTableViewRows(false);
    ASSERT_EQ(x.list.currentRows().intAtLocation(5), 5) << "the edited row now shows last";
    x.expectOrderFormulas("after the rebuilding", 0);
    x.doc.undoManager().undo();
    x.expectOrderFormulas("after undoing the edit", 2);
    x.doc.undoManager().redo();
    x.expectOrderFormulas("after redoing the edit", 2);
}

namespace {

// The rows' number column of the recipes below, and their texts (some with
// an accent, which a quick search of "é" finds).
const QVariantList kNumbers{-3.5, 0.0, 1.0, 2.0, 6.5, 22.0, kEmpty};
const QVariantList kTexts{QStringLiteral("été"), QStringLiteral("abc"), QStringLiteral("Zoé"),
                          QStringLiteral("b"), QString()};

} // namespace

// The row number of a list sorted on a number then a text: an edit before
// a refresh, one after it, then a quick search made and cleared; undoing
// the last edit gives back the rows the refresh showed, and their numbers.
TEST(ListDocumentRefreshRecipes, UndoAfterAQuickSearchClearedNumbersTheRowsAsShown)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Shown x(15);
        const QVColumnPtr number0 = x.add(QVColumn::Number, drawn(15, seed, kNumbers));
        const QVColumnPtr text5 = x.add(QVColumn::Text, drawn(15, seed + 100, kTexts));
        const QVColumnPtr number1 = x.add(QVColumn::Number, {});
        x.setRowNumber(number1);
        x.start();

        x.step([&] {
            x.doc.commitUseSort(sortBy(
                {{number0, QVSortColumnPattern::Ascending}, {text5, QVSortColumnPattern::Ascending}}, 0));
        });
        x.step([&] { ASSERT_TRUE(x.doc.commitCellValue(10, x.index(number0), x.other(number0, 10, 6.5))); });
        x.refresh();
        x.step([&] { ASSERT_TRUE(x.doc.commitCellValue(13, x.index(number0), x.other(number0, 13, 22.0))); });
        x.quickSearch(QStringLiteral("é"));
        x.quickSearch(QString());
        x.undo();
        x.undoAllThenRedoAll();
    }
}

// A running sum that is itself the sort's key, with subtotals: a search,
// a refresh, another search; undoing the last search gives back the rows
// the refresh showed, with the running sum they give.
TEST(ListDocumentRefreshRecipes, UndoingASearchOnARunningSumSortedOnItselfSumsTheRowsAsShown)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Shown x(28);
        const QVColumnPtr number0 = x.add(QVColumn::Number, drawn(28, seed, kNumbers));
        const QVColumnPtr number1 = x.add(QVColumn::Number, drawn(28, seed + 100, kNumbers));
        const QVColumnPtr number3 = x.add(QVColumn::Number, {});
        x.setRunningSum(number3, number0);
        x.start();

        x.step([&] { x.doc.commitUseSort(sortBy({{number3, QVSortColumnPattern::Ascending}}, 1)); });
        x.step([&] {
            x.doc.commitUseSearch(
                searchOf(number0->identifier(), QVSearchColumnPattern::AtLeast, QStringLiteral("3")));
        });
        x.refresh();
        x.step([&] {
            x.doc.commitUseSearch(
                searchOf(number1->identifier(), QVSearchColumnPattern::AtMost, QStringLiteral("1")));
        });
        x.undo();
        x.undoAllThenRedoAll();
    }
}

namespace {

// A random session on a list with a row number and a running sum: sorts
// (their keys the running sum among them) with every kind of break,
// searches, edits, refreshes, quick searches made and cleared, break rows
// inserted and deleted by hand, undo and redo. After every undo and redo
// the rows show what they showed at that point of the session and every
// formula of the display order what the rows as shown give. Answers the
// first fault, with the commands that led to it.
std::optional<QString> refreshSessionFault(quint32 seed, int commands)
{
    QRandomGenerator random(seed);
    const quint32 count = 12 + seed % 17;
    Shown x(count);
    const QVColumnPtr n0 = x.add(QVColumn::Number, drawn(count, seed, kNumbers));
    const QVColumnPtr t = x.add(QVColumn::Text, drawn(count, seed + 1000, kTexts));
    const QVColumnPtr n2 = x.add(QVColumn::Number, drawn(count, seed + 2000, {1.0, 2.0, 3.0, kEmpty}));
    const QVColumnPtr rowNumber = x.add(QVColumn::Number, {});
    const QVColumnPtr running = x.add(QVColumn::Number, {});
    x.list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, x.index(n0));
    x.list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, x.index(t));
    x.setRowNumber(rowNumber);
    x.setRunningSum(running, n2);
    x.start();

    QStringList done;
    QString quick; // the quick search in force
    struct Record
    {
        Shown::Step step;
        QString quickBefore, quickAfter;
    };
    std::vector<Record> undoable, redoable;
    const auto pick = [&random](quint32 n) { return n == 0 ? 0u : random.bounded(n); };
    const auto fault = [&](const QString &what) {
        return QStringLiteral("seed %1 after %2: %3").arg(seed).arg(done.join(QStringLiteral(", ")), what);
    };
    // Rows made under another quick search than the step saw are not the
    // step's to give back; the formulas must still read them as shown.
    const auto check = [&](const QString &expected, const QString &quickThen) -> std::optional<QString> {
        if (const std::optional<QString> wrong = x.orderFormulaFault())
            return fault(*wrong);
        if (quickThen != quick)
            return std::nullopt;
        const QStringList a = expected.split(QLatin1Char('\n'));
        const QStringList b = x.state().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString shouldBe = i < a.size() ? a[i] : QStringLiteral("(nothing)");
            const QString is = i < b.size() ? b[i] : QStringLiteral("(nothing)");
            if (shouldBe != is)
                return fault(QStringLiteral("expected %1, shows %2").arg(shouldBe, is));
        }
        return std::nullopt;
    };
    const quint32 masks[] = {0, 1, 2, 4, 8, 1 | 2, 1 | 4, 2 | 8};
    const QVColumnPtr keys[] = {n0, t, running, rowNumber, n2};
    for (int c = 0; c < commands; ++c) {
        const quint32 shown = x.list.currentRows().numberOfItems();
        std::vector<quint32> dataRows, breakRows;
        for (quint32 p = 0; p < shown; ++p)
            (x.list.currentRows().intAtLocation(p) < 0 ? breakRows : dataRows).push_back(p);
        const QString before = x.state();
        const int changes = x.doc.undoManager().changeCount();
        bool registered = false;
        switch (pick(10)) {
        case 0: {
            std::vector<std::pair<QVColumnPtr, qint32>> sortKeys;
            const quint32 first = pick(5);
            sortKeys.emplace_back(keys[first],
                                  pick(2) ? QVSortColumnPattern::Ascending : QVSortColumnPattern::Descending);
            if (pick(2))
                sortKeys.emplace_back(keys[(first + 1 + pick(4)) % 5], QVSortColumnPattern::Ascending);
            const quint32 mask = masks[pick(8)];
            done << QStringLiteral("sort on %1 key(s) mask %2").arg(sortKeys.size()).arg(mask);
            x.doc.commitUseSort(sortBy(sortKeys, mask));
            registered = true;
            break;
        }
        case 1: {
            const QVColumnPtr column = keys[pick(5)];
            const qint32 op = qint32(1 + pick(6));
            const QString value = QString::number(pick(4));
            done << QStringLiteral("search %1 op %2 %3").arg(column->identifier()).arg(op).arg(value);
            x.doc.commitUseSearch(searchOf(column->identifier(), op, value));
            registered = true;
            break;
        }
        case 2:
        case 3: {
            if (dataRows.empty())
                continue;
            const quint32 row = dataRows[pick(quint32(dataRows.size()))];
            const QVColumnPtr column = pick(3) ? n0 : n2;
            const QVariant value = kNumbers[qsizetype(pick(quint32(kNumbers.size())))];
            done << QStringLiteral("edit row %1 of %2").arg(row).arg(column->identifier());
            registered = x.doc.commitCellValue(row, x.index(column), value);
            break;
        }
        case 4:
            if (pick(2)) {
                done << QStringLiteral("refresh");
                x.refresh();
            } else {
                done << QStringLiteral("refresh with the columns");
                x.doc.updateTableView(true);
            }
            continue;
        case 5: {
            const QString words[] = {QStringLiteral("é"), QStringLiteral("b"), QStringLiteral("2")};
            const QString word = words[pick(3)];
            x.quickSearch(word);
            if (pick(3) == 0) {
                done << QStringLiteral("quick search %1").arg(word);
                quick = word;
            } else {
                done << QStringLiteral("quick search %1 then cleared").arg(word);
                x.quickSearch(QString());
                quick.clear();
            }
            continue;
        }
        case 6: {
            const quint32 place = pick(shown + 1);
            const quint32 mask = 1u << pick(4);
            done << QStringLiteral("break %1 at %2").arg(mask).arg(place);
            registered = x.doc.commitAddBreak(place, mask);
            break;
        }
        case 7: {
            if (breakRows.empty())
                continue;
            const quint32 row = breakRows[pick(quint32(breakRows.size()))];
            done << QStringLiteral("delete break row %1").arg(row);
            registered = x.doc.commitDeleteBreak(row);
            break;
        }
        case 8: {
            if (dataRows.empty())
                continue;
            const quint32 row = dataRows[pick(quint32(dataRows.size()))];
            const QVListDocument::InsertBreakOptions options{masks[1 + pick(7)], 1 + pick(3)};
            done << QStringLiteral("breaks %1 at %2 of row %3")
                        .arg(options.masks)
                        .arg(options.position)
                        .arg(row);
            QVDocumentSelection selection;
            selection.cells = {QRect(0, int(row), 1, 1)};
            x.doc.setSelection(selection);
            registered = x.doc.insertBreakWithMasks(options);
            break;
        }
        default: {
            const bool back = pick(3) != 0;
            std::vector<Record> &from = back ? undoable : redoable;
            if (from.empty())
                continue;
            done << QString::fromLatin1(back ? "undo" : "redo");
            if (back)
                x.doc.undoManager().undo();
            else
                x.doc.undoManager().redo();
            const Record record = from.back();
            from.pop_back();
            (back ? redoable : undoable).push_back(record);
            if (std::optional<QString> wrong = back ? check(record.step.before, record.quickBefore)
                                                    : check(record.step.after, record.quickAfter))
                return wrong;
            continue;
        }
        }
        x.doc.undoManager().closeImplicitGroup();
        // A sort or search equal to the one in force is no step.
        registered = registered && x.doc.undoManager().changeCount() != changes;
        if (registered) {
            undoable.push_back({{before, x.state()}, quick, quick});
            redoable.clear();
        }
        if (const std::optional<QString> wrong = x.orderFormulaFault())
            return fault(*wrong);
    }
    while (!undoable.empty()) {
        done << QStringLiteral("undo");
        x.doc.undoManager().undo();
        if (std::optional<QString> wrong = check(undoable.back().step.before, undoable.back().quickBefore))
            return wrong;
        redoable.push_back(undoable.back());
        undoable.pop_back();
    }
    while (!redoable.empty()) {
        done << QStringLiteral("redo");
        x.doc.undoManager().redo();
        if (std::optional<QString> wrong = check(redoable.back().step.after, redoable.back().quickAfter))
            return wrong;
        undoable.push_back(redoable.back());
        redoable.pop_back();
    }
    return std::nullopt;
}

} // namespace

// QUIREL_REFRESH_SESSIONS sets how many sessions run (120 by default);
// QUIREL_REFRESH_SESSIONS_FIRST the first seed.
TEST(ListDocumentRefreshRecipes, RandomSessionsKeepTheFormulasOfTheDisplayOrderRightThroughUndoAndRedo)
{
    const int sessions = qEnvironmentVariableIsSet("QUIREL_REFRESH_SESSIONS")
                             ? qEnvironmentVariableIntValue("QUIREL_REFRESH_SESSIONS")
                             : 120;
    int failures = 0;
    const int first = qEnvironmentVariableIsSet("QUIREL_REFRESH_SESSIONS_FIRST")
                          ? qEnvironmentVariableIntValue("QUIREL_REFRESH_SESSIONS_FIRST")
                          : 1;
    for (int seed = first; seed < first + sessions && failures < 3; ++seed)
        if (const std::optional<QString> fault = refreshSessionFault(quint32(seed), 30)) {
            ADD_FAILURE() << fault->toStdString();
            ++failures;
        }
}
