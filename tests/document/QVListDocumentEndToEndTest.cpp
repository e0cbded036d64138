// A whole session on the headless document: formula columns that read one
// another, a formula change, a cell edit, a sort, a search and break rows,
// every formula cell checked against values computed here from the data
// columns and the displayed rows; then every step undone and redone, the
// whole list compared with its state after each step.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

#include <cmath>

using namespace QVListFixtures;

namespace {

constexpr quint32 kRows = 40;

bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Everything a user could see or undo: the displayed rows, every column's
// formula text, cells and total, and the values of every break line.
QVariantList snapshot(const QVList &list)
{
    QVariantList all;
    QVariantList shown;
    for (quint32 i = 0; i < list.currentRows().numberOfItems(); ++i)
        shown << list.currentRows().intAtLocation(i);
    all << QVariant(shown);
    for (const QVColumnPtr &column : list.columns()) {
        all << column->identifier() << (column->relation() ? column->relation()->formule() : QString())
            << column->relationType() << column->total();
        for (quint32 r = 0; r < column->nombre(); ++r)
            all << column->objectValueAtLocation(r);
    }
    for (const QVBreakLinePtr &line : list.currentBreaks()->breaksLines())
        all << line->breakMask() << line->breakLevel() << QVariant(line->breakValues());
    return all;
}

// NaN never equals itself in a QVariant comparison: compare as text.
QString describe(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &value : values) {
        if (value.typeId() == QMetaType::QVariantList)
            parts << QLatin1Char('(') + describe(value.toList()) + QLatin1Char(')');
        else if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                parts << it.key() + QLatin1Char('=') + describe({it.value()});
        } else
            parts << QStringLiteral("%1:%2").arg(value.typeName() ? value.typeName() : "-", value.toString());
    }
    return parts.join(QLatin1Char(','));
}

struct Session
{
    Language english{QStringLiteral("English")};
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(kRows).release())};
    QVList &list = doc.editableList();
    QVColumnPtr a, t, b, c, d, e, s;
    double factor = 2; // B is [A]*factor+1

    Session()
    {
        QVariantList numbers, keys;
        for (quint32 r = 0; r < kRows; ++r) {
            numbers << (r % 9 == 4 ? kEmpty : double((r * 37) % 23) - 5.0);
            keys << QStringLiteral("k%1").arg((r * 7) % 4);
        }
        a = addColumn(list, QVColumn::Number, numbers);
        t = addColumn(list, QVColumn::Text, keys);
        // Shown before the columns they read: the order must not follow display.
        s = addColumn(list, QVColumn::Text, {});
        d = addColumn(list, QVColumn::Number, {});
        c = addColumn(list, QVColumn::Number, {});
        b = addColumn(list, QVColumn::Number, {});
        e = addColumn(list, QVColumn::Number, {});
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, index(a));
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, index(t));
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, index(c));
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, index(b));
        doc.updateTableView(true);
    }
    quint32 index(const QVColumnPtr &column)
    {
        return list.indexOfColumnWithIdentifier(column->identifier());
    }
    void step() { doc.undoManager().closeImplicitGroup(); }
    void useFormula(const QVColumnPtr &column, const QString &text)
    {
        doc.commitUseColumnRelation(index(column), formula(text));
        step();
    }

    // Every formula cell of every displayed data row and every break value
    // of the formula columns, computed from A, T and the displayed rows.
    void expectComputed(const char *label)
    {
        const auto num = [](const QVColumnPtr &column, qint32 row) {
            return column->objectValueAtLocation(quint32(row)).toDouble();
        };
        double running = 0;
        double rowNumber = 0;
        double sumA = 0, sumC = 0;
        for (quint32 i = 0; i < list.currentRows().numberOfItems(); ++i) {
            const qint32 row = list.currentRows().intAtLocation(i);
            if (row < 0) {
                const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-row));
                ASSERT_TRUE(line);
                if (!line->showsValues())
                    continue;
                // B's formula total at a break row reads A's subtotal.
                const double subtotalA = line->breakValueForColum(a->identifier()).toDouble();
                EXPECT_TRUE(
                    sameNumber(line->breakValueForColum(b->identifier()).toDouble(), subtotalA * factor + 1))
                    << label << " break " << i;
                continue;
            }
            const double av = num(a, row);
            const double bv = std::isnan(av) ? 1.0 : av * factor + 1; // empty * n is empty; empty + 1 is 1
            const double cv = std::isnan(av) ? bv : bv - av;
            running += cv;
            ++rowNumber;
            if (!std::isnan(av))
                sumA += av;
            sumC += cv;
            EXPECT_EQ(num(b, row), bv) << label << " B at " << i;
            EXPECT_EQ(num(c, row), cv) << label << " C at " << i;
            EXPECT_EQ(num(d, row), running) << label << " D at " << i;
            EXPECT_EQ(num(e, row), rowNumber) << label << " E at " << i;
            EXPECT_EQ(s->objectValueAtLocation(quint32(row)).toString(),
                      t->objectValueAtLocation(quint32(row)).toString() + QLatin1Char('-') +
                          QString::number(qint64(rowNumber)))
                << label << " S at " << i;
        }
        EXPECT_EQ(a->total().toDouble(), sumA) << label;
        EXPECT_EQ(c->total().toDouble(), sumC) << label;
        EXPECT_EQ(b->total().toDouble(), sumA * factor + 1) << label;
        for (const QVColumnPtr &column : list.columns())
            EXPECT_TRUE(column->isIndexConsistent()) << label;
    }
};

TEST(ListDocumentSession, FormulasFollowEveryCommitAndEveryStepUndoesAndRedoes)
{
    Session x;
    std::vector<QVariantList> states{snapshot(x.list)};

    // One undo step each.
    for (const auto &[column, text] : std::vector<std::pair<QVColumnPtr, QString>>{
             {x.b, refOf(x.a) + "*2+1"},
             {x.c, refOf(x.b) + "-" + refOf(x.a)},
             {x.d, "Previous()+" + refOf(x.c)},
             {x.e, QStringLiteral("Row()")},
             {x.s, "Concat(" + refOf(x.t) + ";\"-\";Text(" + refOf(x.e) + "))"}}) {
        x.useFormula(column, text);
        states.push_back(snapshot(x.list));
    }
    x.expectComputed("formulas");

    // A formula change recomputes the formulas that read the column.
    x.useFormula(x.b, refOf(x.a) + "*3+1");
    x.factor = 3;
    x.expectComputed("formula change");
    states.push_back(snapshot(x.list));

    // A cell edit halfway down.
    ASSERT_TRUE(x.doc.commitCellValue(17, x.index(x.a), 100.0));
    x.step();
    EXPECT_EQ(x.doc.undoManager().undoActionName(), QStringLiteral("Change Value"));
    x.expectComputed("cell edit");
    states.push_back(snapshot(x.list));

    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by key"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.t->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(x.a->identifier(), 1, 2);
    x.doc.commitUseSort(sort);
    x.step();
    x.expectComputed("sort");
    states.push_back(snapshot(x.list));

    x.doc.commitUseSearch(searchOf(x.a->identifier(), 6, QStringLiteral("0"))); // at least 0
    x.step();
    ASSERT_LT(x.list.currentRows().numberOfItems(), kRows);
    x.expectComputed("search");
    states.push_back(snapshot(x.list));

    auto withBreaks = sort->mutableCopy();
    withBreaks->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal | QVBreakLine::RunningSum, 0);
    x.doc.commitUseSort(withBreaks);
    x.step();
    ASSERT_TRUE(x.list.hasComputedBreaks());
    x.expectComputed("breaks");
    states.push_back(snapshot(x.list));

    // A hand-made subtotal among the computed breaks, then taken away again.
    ASSERT_TRUE(x.doc.commitAddBreak(3, QVBreakLine::Subtotal));
    x.step();
    EXPECT_LT(x.list.currentRows().intAtLocation(3), 0);
    x.expectComputed("hand-made break");
    states.push_back(snapshot(x.list));
    ASSERT_TRUE(x.doc.commitDeleteBreak(3));
    x.step();
    x.expectComputed("hand-made break deleted");
    states.push_back(snapshot(x.list));

    // Back to the very beginning, then forward again, state by state.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(x.doc.undoManager().canUndo()) << i;
        x.doc.undoManager().undo();
        EXPECT_EQ(describe(snapshot(x.list)), describe(states[i - 1])) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(x.doc.undoManager().canUndo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(x.doc.undoManager().canRedo()) << i;
        x.doc.undoManager().redo();
        EXPECT_EQ(describe(snapshot(x.list)), describe(states[i])) << "redo to state " << i;
    }
    x.expectComputed("after redoing everything");
}

TEST(ListDocumentSession, HandMadeBreaksAreCheckedAndUndoable)
{
    Session x;
    x.useFormula(x.b, refOf(x.a) + "*2+1");
    x.useFormula(x.c, refOf(x.b) + "-" + refOf(x.a));
    x.useFormula(x.d, "Previous()+" + refOf(x.c));
    x.useFormula(x.e, QStringLiteral("Row()"));
    x.useFormula(x.s, "Concat(" + refOf(x.t) + ";\"-\";Text(" + refOf(x.e) + "))");
    ASSERT_FALSE(x.list.hasComputedBreaks());
    const QString before = describe(snapshot(x.list));
    const quint32 shown = x.list.currentRows().numberOfItems();

    // Refused: past the end, no single mask bit, a data row to delete.
    EXPECT_FALSE(x.doc.commitAddBreak(shown + 1, QVBreakLine::Subtotal));
    EXPECT_FALSE(x.doc.commitAddBreak(2, QVBreakLine::Subtotal | QVBreakLine::RunningSum));
    EXPECT_FALSE(x.doc.commitAddBreak(2, 16));
    EXPECT_FALSE(x.doc.commitDeleteBreak(2));
    EXPECT_FALSE(x.doc.commitDeleteBreak(shown));
    EXPECT_EQ(describe(snapshot(x.list)), before);

    // An empty line needs no values; a running sum makes the list compute break values.
    ASSERT_TRUE(x.doc.commitAddBreak(shown, QVBreakLine::EmptyLine));
    x.step();
    EXPECT_FALSE(x.list.hasComputedBreaks());
    ASSERT_TRUE(x.doc.commitAddBreak(10, QVBreakLine::RunningSum));
    x.step();
    EXPECT_TRUE(x.list.hasComputedBreaks());
    EXPECT_EQ(x.list.currentRows().numberOfItems(), shown + 2);
    x.expectComputed("hand-made running sum");

    x.doc.undoManager().undo();
    x.doc.undoManager().undo();
    EXPECT_FALSE(x.list.hasComputedBreaks());
    EXPECT_EQ(describe(snapshot(x.list)), before);
    x.expectComputed("undone");
    x.doc.undoManager().redo();
    x.doc.undoManager().redo();
    EXPECT_TRUE(x.list.hasComputedBreaks());
    x.expectComputed("redone");
}

} // namespace
