// The formula pane of the columns tab, driven in the real task editor over a
// real document: the lock over a data column, completion, functions and
// their placeholders, applying with undo and redo over the whole list,
// compile errors in a sheet, blank formulas, and the save prompt when the
// columns tab is left.
#include "EditorFixture.h"
#include "support/ProgramLanguages.h"
#include "support/RunningLanguage.h"

#include "designs/QVDesignMenu.h"
#include "editors/QVColumn_Sort_Search_TableView.h"
#include "editors/QVEditor_Task_Column_Facette_Formule.h"
#include "editors/QVFunctionOutlineView.h"
#include "editors/QVFunctionSelectionWindow.h"
#include "formula/QVExpression_Compiler.h"
#include "formula/QVFunctions.h"
#include "formula/QVRelation.h"
#include "formula/views/QVRelation_TextView_Chooser.h"
#include "labels/QVDocumentLabel.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormula.h"
#include "model/QVColumnPattern.h"
#include "model/QVTask.h"
#include "platform/QVFormat.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "values/QVDoubleArray.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QWindow>

#include <cmath>

using namespace EditorTest;
using Pane = QVEditor_Task_Column_Facette_Formule;
using Range = QVRelationTextForms::Range;

namespace {

// Visible indexes of the test list's columns.
constexpr int kAmount = 3;   // "Montant", retitled "Prix" here
constexpr int kQuantity = 7; // "Quantité"
constexpr int kDiscount = 8; // "Remise"

struct PaneWindow : EditorWindow
{
    PaneWindow()
    {
        QVFunctions::sharedManager().loadFunctions();
        list().columnAtIndex(kAmount)->setTitre(QStringLiteral("Prix"));
        Pane::installFactory();
    }
    void selectColumns(const QList<int> &columns)
    {
        QVDocumentSelection selection;
        selection.columns = columns;
        core().selectAndAnnounce(selection);
        QCoreApplication::processEvents();
    }
    Pane &showPane()
    {
        task().columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kFormule) - 1);
        auto *pane = dynamic_cast<Pane *>(task().columnFacetteEditor());
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    double cell(int visibleIndex, quint32 row)
    {
        const auto *values =
            dynamic_cast<const QVDoubleArray *>(list().columnAtIndex(visibleIndex)->contenu());
        return values ? values->doubleAtLocation(row) : std::nan("");
    }
    QVRelation_TextView &text(Pane &pane) { return pane.relationText(); }
    void focusText(Pane &pane)
    {
        doc().mainWindow().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&doc().mainWindow()));
        text(pane).setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(pane).hasFocus(); }));
    }
    // The pane of the discount, a data column, unlocked with its lock, the
    // text focused.
    Pane &unlockedDiscountPane()
    {
        selectColumns({kDiscount});
        Pane &pane = showPane();
        QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
        focusText(pane);
        return pane;
    }
};

void typeInto(PaneWindow &w, Pane &pane, const QString &typed)
{
    w.focusText(pane);
    QTest::keyClicks(&w.text(pane), typed);
}

QVColumnFormulaPtr formulaOf(PaneWindow &w, int visibleIndex)
{
    return w.list().relationOfColumnWithIdentifier(w.list().identifierOfColumnAtIndex(quint32(visibleIndex)));
}

} // namespace

TEST(QVFormulaPane, DataColumnIsLockedThenTypedCompletedAppliedUndoneAndRedone)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    EXPECT_EQ(pane.shownMessage(), QVLocalizedString(QStringLiteral("QVColumn_Formule_Data_Loss_Message")));
    EXPECT_FALSE(pane.lockButton().isHidden());
    EXPECT_FALSE(pane.lockText().isHidden());
    EXPECT_FALSE(pane.applyButton().isEnabled());
    EXPECT_FALSE(pane.columnsButton().isEnabled());
    EXPECT_TRUE(w.text(pane).isReadOnly());
    const QByteArray before = snapshot(w.list());

    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.shownMessage().isEmpty());
    EXPECT_TRUE(pane.lockButton().isHidden());
    EXPECT_FALSE(w.text(pane).isReadOnly());
    w.focusText(pane);

    // "pr", a pause: the chooser offers Prix; Return makes a token.
    QVManualTimerFactory clock;
    QTest::keyClicks(&w.text(pane), QStringLiteral("pr"));
    clock.advance(250);
    QVRelation_TextView_Chooser *chooser = w.text(pane).completionChooser();
    ASSERT_NE(chooser, nullptr);
    int prix = -1;
    for (int row = 0; row < chooser->numberOfRows(); ++row)
        if (chooser->items()[row].title() == QStringLiteral("Prix"))
            prix = row;
    ASSERT_GE(prix, 0);
    for (int row = 0; row < prix; ++row)
        QTest::keyClick(&w.text(pane), Qt::Key_Down);
    QTest::keyClick(&w.text(pane), Qt::Key_Return);
    const QString prixIdentifier = w.list().identifierOfColumnAtIndex(kAmount);
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]").arg(prixIdentifier));
    EXPECT_TRUE(pane.applyButton().isEnabled());
    EXPECT_TRUE(pane.revertButton().isEnabled());

    // A function from the menu; Next selects its next placeholder.
    QTest::keyClicks(&w.text(pane), QStringLiteral("*"));
    QAction *min = nullptr;
    for (QAction *family : pane.functionsButton().menu()->actions())
        if (family->menu())
            for (QAction *item : family->menu()->actions())
                if (item->data().toString() == QStringLiteral("Min"))
                    min = item;
    ASSERT_NE(min, nullptr);
    min->trigger();
    const QString shown = w.text(pane).displayedText();
    const Range first = w.text(pane).selectedRange();
    EXPECT_TRUE(shown.mid(first.location, first.length).startsWith(QStringLiteral("<#")));
    EXPECT_TRUE(shown.mid(first.location, first.length).endsWith(QStringLiteral("valeur1#>")));
    QTest::keyClicks(&w.text(pane), QStringLiteral("2"));
    w.text(pane).qvFormuleParameterNext();
    const Range second = w.text(pane).selectedRange();
    EXPECT_TRUE(w.text(pane)
                    .displayedText()
                    .mid(second.location, second.length)
                    .endsWith(QStringLiteral("valeur2#>")));
    QTest::keyClicks(&w.text(pane), QStringLiteral("3"));
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]*Min(2;3)").arg(prixIdentifier));

    // Apply: the column is recomputed.
    QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
    const quint32 rows = w.list().numberOfRecordedRows();
    for (quint32 row = 0; row < rows; ++row)
        EXPECT_DOUBLE_EQ(w.cell(kDiscount, row), w.cell(kAmount, row) * 2) << row;
    const QByteArray after = snapshot(w.list());
    // The pane shows the applied formula, unchanged: nothing to apply.
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]*Min(2;3)").arg(prixIdentifier));
    EXPECT_FALSE(pane.applyButton().isEnabled());
    EXPECT_FALSE(pane.revertButton().isEnabled());

    // Undo gives the values back, the whole list compared; redo again.
    w.core().undoManager().undo();
    EXPECT_EQ(snapshot(w.list()), before);
    w.core().undoManager().redo();
    EXPECT_EQ(snapshot(w.list()), after);
}

// In the task editor, where the pane's other controls follow the text in
// the focus chain, Tab and back-Tab complete with the chooser's row as
// Return does, and the caret stays in the text.
TEST(QVFormulaPane, TabAndBackTabCompleteInTheChooser)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    const QString prix = QStringLiteral("[%1]").arg(w.list().identifierOfColumnAtIndex(kAmount));
    QVManualTimerFactory clock;
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *typed;
        QString expected;
    };
    const Case cases[] = {{Qt::Key_Tab, {}, "prix", prix},
                          {Qt::Key_Backtab, Qt::ShiftModifier, "+prix", prix + QStringLiteral("+") + prix}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::keyClicks(&w.text(pane), QString::fromLatin1(c.typed));
        clock.advance(250);
        QVRelation_TextView_Chooser *chooser = w.text(pane).completionChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_EQ(chooser->numberOfRows(), 1);
        QTest::keyClick(&w.text(pane), c.key, c.modifiers);
        EXPECT_EQ(w.text(pane).completionChooser(), nullptr);
        EXPECT_EQ(w.text(pane).storedText(), c.expected);
        EXPECT_TRUE(w.text(pane).hasFocus());
        QCoreApplication::processEvents();
    }
    // With no chooser open, Tab goes on to the next control.
    QTest::keyClick(&w.text(pane), Qt::Key_Tab);
    EXPECT_FALSE(w.text(pane).hasFocus());
}

TEST(QVFormulaPane, TypingUndoStaysInTheTextView)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    w.text(pane).setFormule(QStringLiteral("4"));
    ASSERT_TRUE(pane.applyRelationAction());
    w.focusText(pane);
    QTextCursor end(w.text(pane).document());
    end.movePosition(QTextCursor::End);
    w.text(pane).setTextCursor(end);
    QTest::keyClicks(&w.text(pane), QStringLiteral("+1"));
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("4+1"));
    // Ctrl+Z while the text has the focus undoes the typing, not the
    // applied formula.
    QTest::keyClick(&w.text(pane), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("4"));
    EXPECT_EQ(w.cell(kDiscount, 0), 4);
    EXPECT_TRUE(w.core().undoManager().canUndo());
    // A refresh from the document clears the typing undo.
    QTest::keyClicks(&w.text(pane), QStringLiteral("2"));
    w.selectColumns({kDiscount});
    EXPECT_FALSE(w.text(pane).document()->isUndoAvailable());
}

// Right after a formula is applied the text has no typing to undo: Ctrl+Z
// in it undoes the formula as Édition > Annuler does, and Ctrl+Maj+Z gives
// it back; once something is typed, the keys undo the typing again.
TEST(QVFormulaPane, CtrlZInTheTextWithNothingTypedUndoesTheAppliedFormula)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    const QByteArray before = snapshot(w.list());
    QTest::keyClicks(&w.text(pane), QStringLiteral("4"));
    QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.cell(kDiscount, 0), 4);
    const QByteArray applied = snapshot(w.list());
    w.focusText(pane);
    ASSERT_FALSE(w.text(pane).document()->isUndoAvailable());
    QWindow *window = w.doc().mainWindow().windowHandle();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshot(w.list()), before);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshot(w.list()), applied);
    // Typing again: the keys are the text's.
    w.focusText(pane);
    QTextCursor end(w.text(pane).document());
    end.movePosition(QTextCursor::End);
    w.text(pane).setTextCursor(end);
    QTest::keyClicks(&w.text(pane), QStringLiteral("+1"));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("4"));
    EXPECT_EQ(snapshot(w.list()), applied);
}

// Apply pressed: the column stays chosen in the grid, as the pane still
// edits it, and the keyboard stays on the formula, never on the quick search
// where the next key would filter the list.
TEST(QVFormulaPane, ApplyingKeepsTheColumnChosenAndTheKeyboardOnTheFormula)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    QVTableView &table = w.doc().tableView();
    const qint32 shownColumn = kDiscount - w.doc().tableViewLocked().numberOfColumns();
    ASSERT_TRUE(table.isColumnSelected(shownColumn));
    QTest::keyClicks(&w.text(pane), QStringLiteral("4"));
    pane.applyButton().setFocus();
    QTest::keyClick(&pane.applyButton(), Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.cell(kDiscount, 0), 4);
    EXPECT_EQ(w.core().selection().columns, QList<int>{kDiscount});
    EXPECT_TRUE(table.isColumnSelected(shownColumn));
    EXPECT_TRUE(w.text(pane).hasFocus())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    // Undone and redone, the column stays chosen.
    w.core().undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.isColumnSelected(shownColumn));
    w.core().undoManager().redo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.isColumnSelected(shownColumn));
}

TEST(QVFormulaPane, CompileErrorsAreReportedWithTheFaultySelected)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    const QByteArray before = snapshot(w.list());
    const QString prix = w.list().identifierOfColumnAtIndex(kAmount);
    w.text(pane).setFormule(QStringLiteral("[%1]*)+2").arg(prix));
    w.text(pane).setOriginalText(QString());

    // "D'accord": nothing changes; the faulty characters are selected.
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    ASSERT_EQ(w.presenter.requests().size(), 1);
    EXPECT_FALSE(w.presenter.requests().first().alert.informativeText.isEmpty());
    const Range selection = w.text(pane).selectedRange();
    EXPECT_EQ(w.text(pane).displayedText().mid(selection.location, selection.length), QStringLiteral(")"));
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshot(w.list()), before);
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]*)+2").arg(prix));

    // "Ignorer": the formula is committed in error.
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::AlternateReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto relation =
            w.list().relationOfColumnWithIdentifier(w.list().identifierOfColumnAtIndex(kDiscount));
        return relation && relation->relationType() == QVColumnFormula::kCompileError;
    }));
    EXPECT_EQ(
        w.list().relationOfColumnWithIdentifier(w.list().identifierOfColumnAtIndex(kDiscount))->formule(),
        QStringLiteral("[%1]*)+2").arg(prix));
    // Unchanged and in error, it may be applied again.
    EXPECT_TRUE(pane.applyButton().isEnabled());
    EXPECT_FALSE(pane.revertButton().isEnabled());
    w.core().undoManager().undo();
    EXPECT_EQ(snapshot(w.list()), before);
}

TEST(QVFormulaPane, ForcedApplyIsDroppedWithTheWindow)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    w.text(pane).setFormule(QStringLiteral("1+"));
    w.text(pane).setOriginalText(QString());
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::AlternateReturn);
    pane.applyRelationAction();
    w.presenter.deliverAnswers();
    // The window closes before the event loop runs the forced apply: it
    // never runs on a pane or document that is gone.
    w.document.reset();
    QTest::qWait(20);
    SUCCEED();
}

TEST(QVFormulaPane, BlankTextLeavesADataColumnAndWarnsOfAFormulaTotal)
{
    PaneWindow w;
    w.selectColumns({kQuantity});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    const QByteArray before = snapshot(w.list());
    EXPECT_TRUE(pane.applyRelationAction());
    EXPECT_EQ(snapshot(w.list()), before);
    EXPECT_EQ(w.cell(kQuantity, 0), 1);

    // A formula column whose total is a formula total: removing asks first.
    w.text(pane).setFormule(QStringLiteral("7"));
    ASSERT_TRUE(pane.applyRelationAction());
    w.list().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, kQuantity);
    w.selectColumns({kQuantity});
    w.text(pane).setString(QStringLiteral("  "));
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.presenter.requests().last().alert.informativeText,
              QVLocalizedString(QStringLiteral("Le total de la colonne utilise la formule.")));
    EXPECT_EQ(w.cell(kQuantity, 0), 7);
}

// Applying an empty formula to a column that computes one takes the
// formula away with its results: every row shows the empty value, not the
// last results as if typed; undo gives the formula and its results back.
TEST(QVFormulaPane, RemovingAFormulaEmptiesItsColumnAndUndoGivesItBack)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    w.text(pane).setFormule(QStringLiteral("[%1]*2").arg(w.list().identifierOfColumnAtIndex(kAmount)));
    ASSERT_TRUE(pane.applyRelationAction());
    QCoreApplication::processEvents(); // the step ends with the event
    const quint32 rows = w.list().numberOfRecordedRows();
    const QByteArray computed = snapshot(w.list());
    std::vector<double> results;
    for (quint32 row = 0; row < w.list().numberOfRecordedRows(); ++row)
        results.push_back(w.cell(kDiscount, row));
    w.focusText(pane);
    QTest::keyClick(&w.text(pane), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w.text(pane), Qt::Key_Delete);
    ASSERT_TRUE(w.text(pane).storedText().isEmpty());
    QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(!formulaOf(w, kDiscount) ||
                formulaOf(w, kDiscount)->relationType() == QVColumnFormula::kNoFormula);
    for (quint32 row = 0; row < rows; ++row)
        EXPECT_TRUE(std::isnan(w.cell(kDiscount, row))) << row;
    w.core().undoManager().undo();
    for (quint32 row = 0; row < rows; ++row)
        EXPECT_EQ(w.cell(kDiscount, row), results[row]) << row;
    EXPECT_EQ(formulaOf(w, kDiscount)->relationType(), QVColumnFormula::kCompiled);
    EXPECT_EQ(snapshot(w.list()), computed);
}

TEST(QVFormulaPane, SeveralColumnsShowAMessageAndDisableEverything)
{
    PaneWindow w;
    w.selectColumns({kAmount, kDiscount});
    Pane &pane = w.showPane();
    EXPECT_EQ(pane.shownMessage(), QVLocalizedString(QStringLiteral("QVColumn_Formule_Multiple_Selection")));
    for (QWidget *control :
         std::initializer_list<QWidget *>{&pane.applyButton(), &pane.revertButton(), &pane.columnsButton(),
                                          &pane.functionsButton(), &pane.functionSelectionButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(pane.lockButton().isHidden());
    // One column again: its (empty) formula, and a columns menu without it.
    w.selectColumns({kAmount});
    EXPECT_TRUE(pane.shownMessage().isEmpty() || !pane.lockButton().isHidden());
}

TEST(QVFormulaPane, LeavingTheTabWithAChangeAsksToSave)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    QTest::keyClicks(&w.text(pane), QStringLiteral("1+1"));

    // "Annuler": the pane stays with its text.
    w.presenter.answerAlert(QString(), QVAlert::OtherReturn);
    w.task().taskSegmentedControlAction(1);
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.task().selectedTabViewItemIdentifier(), QStringLiteral("1"));
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("1+1"));
    EXPECT_EQ(w.presenter.requests().size(), 1);

    // "Ne pas enregistrer": the loaded text comes back and the tab switches once.
    int switches = 0;
    QObject::connect(&w.task().tabView(), &QVTabView::currentChanged, [&](int) { ++switches; });
    w.presenter.answerAlert(QString(), QVAlert::AlternateReturn);
    w.task().taskSegmentedControlAction(1);
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.task().selectedTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(w.presenter.requests().size(), 2);
    const auto relation =
        w.list().relationOfColumnWithIdentifier(w.list().identifierOfColumnAtIndex(kDiscount));
    EXPECT_TRUE(!relation || relation->relationType() == QVColumnFormula::kNoFormula);
}

TEST(QVFormulaPane, SavingOnLeavingAppliesThenGoesOn)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    QTest::keyClicks(&w.text(pane), QStringLiteral("5"));
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.task().taskSegmentedControlAction(1);
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.task().selectedTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(w.cell(kDiscount, 3), 5);
}

// A function or a column chosen from the pane's pull-down menus gives the
// keyboard back to the formula text: what is typed next goes there.
TEST(QVFormulaPane, AMenuChoiceGivesTheKeyboardBackToTheText)
{
    PaneWindow w;
    Pane &pane = w.unlockedDiscountPane();
    const QString quantity = w.list().identifierOfColumnAtIndex(kQuantity);
    QAction *min = nullptr;
    for (QAction *family : pane.functionsButton().menu()->actions())
        if (family->menu())
            for (QAction *item : family->menu()->actions())
                if (item->data().toString() == QStringLiteral("Min"))
                    min = item;
    QAction *column = nullptr;
    for (QAction *item : pane.columnsButton().menu()->actions())
        if (item->data().toString() == quantity)
            column = item;
    ASSERT_TRUE(min && column);
    for (QAction *item : {min, column}) {
        SCOPED_TRACE(item->text().toStdString());
        w.text(pane).setString(QString());
        // The keyboard elsewhere, as a menu leaves it.
        w.doc().tableView().setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.doc().tableView().hasFocus(); }));
        item->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.text(pane).hasFocus(); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        EXPECT_TRUE(w.text(pane).displayedText().contains(u'7'))
            << w.text(pane).displayedText().toStdString();
    }
}

TEST(QVFormulaPane, FunctionWindowInsertsTheChosenFunction)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    w.presenter.answerSheet(QStringLiteral("QVFunctionSelectionWindow"), [](QDialog &dialog) {
        auto &window = static_cast<QVFunctionSelectionWindow &>(dialog);
        window.searchField()->setText(QStringLiteral("racine"));
        window.select();
        return int(QDialog::Accepted);
    });
    pane.functionSelectionButtonAction();
    w.presenter.deliverAnswers();
    EXPECT_TRUE(w.text(pane).displayedText().startsWith(QStringLiteral("Racine(<#")))
        << w.text(pane).displayedText().toStdString();
}

TEST(QVFormulaPane, AFormulaShowsItsTokensAndTheColumnsMenuInsertsOne)
{
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    const QString prix = w.list().identifierOfColumnAtIndex(kAmount);
    const QString quantity = w.list().identifierOfColumnAtIndex(kQuantity);
    w.text(pane).setFormule(QStringLiteral("[%1]*").arg(prix));
    QTextCursor end(w.text(pane).document());
    end.movePosition(QTextCursor::End);
    w.text(pane).setTextCursor(end);
    QStringList titles;
    QAction *quantityItem = nullptr;
    for (QAction *item : pane.columnsButton().menu()->actions()) {
        titles.append(item->text());
        if (item->data().toString() == quantity)
            quantityItem = item;
    }
    EXPECT_FALSE(titles.contains(QStringLiteral("Remise")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Prix")));
    ASSERT_NE(quantityItem, nullptr);
    quantityItem->trigger();
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]*[%2]").arg(prix, quantity));
    ASSERT_TRUE(pane.applyRelationAction());
    // Loaded again from the document: the tokens come back.
    w.selectColumns({kDiscount});
    EXPECT_EQ(w.text(pane).displayedText(), QStringLiteral("\uFFFC*\uFFFC"));
    EXPECT_TRUE(w.text(pane).isOriginalText());
    EXPECT_FALSE(pane.applyButton().isEnabled());
    EXPECT_EQ(pane.columnRelationType(), QVColumnFormula::kCompiled);
}

// A column named by its title between brackets binds to that column.
TEST(QVFormulaPane, AColumnTitleTypedBetweenBracketsBindsToItsColumn)
{
    PaneWindow w;
    const QString amountTitle = w.list().columnAtIndex(kAmount)->titre();
    const QString amount = w.list().identifierOfColumnAtIndex(kAmount);
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);

    // The closing bracket makes a token of the column the title names.
    typeInto(w, pane, QLatin1Char('[') + amountTitle + QStringLiteral("]*2"));
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]*2").arg(amount));
    EXPECT_EQ(w.text(pane).displayedText(),
              QString(QChar(QVRelationTextForms::kTokenCharacter)) + QStringLiteral("*2"));
    // Applied without a word: the formula computes.
    QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.presenter.requests().isEmpty());
    ASSERT_TRUE(formulaOf(w, kDiscount));
    EXPECT_EQ(formulaOf(w, kDiscount)->relationType(), QVColumnFormula::kCompiled);
    EXPECT_EQ(formulaOf(w, kDiscount)->formule(), QStringLiteral("[%1]*2").arg(amount));
    EXPECT_EQ(pane.formulaStateToolTip(),
              QVLocalizedString(QStringLiteral("QVColumn_Formule_State_Compiled")));

    // In another letter case, and with a title that names nothing.
    w.text(pane).setString(QString());
    typeInto(w, pane, QLatin1Char('[') + amountTitle.toUpper() + QStringLiteral("]+[Nulle part]"));
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("[%1]+[Nulle part]").arg(amount));
}

TEST(QVFormulaPane, AFunctionOfAnotherTypeOffersTheTypeItNeeds)
{
    PaneWindow w;
    // A new column, of text as new columns are.
    QVListDocument::InsertColumnsOptions options;
    options.type = QVColumn::Text;
    ASSERT_TRUE(w.core().commitInsertColumns(options));
    QCoreApplication::processEvents(); // a command of its own
    const int added = w.core().selectedColumn();
    ASSERT_GE(added, 0);
    ASSERT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Text));
    w.selectColumns({added});
    Pane &pane = w.showPane();
    const QString amount = w.list().identifierOfColumnAtIndex(kAmount);
    const QString written = QStringLiteral("ArrondiDécimales([%1];1)").arg(amount);
    w.text(pane).setFormule(written);
    w.text(pane).setOriginalText(QString());

    // "D'accord" leaves everything as it was; the warning offers the type.
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    ASSERT_EQ(w.presenter.requests().size(), 1);
    const QVAlert &alert = w.presenter.requests().first().alert;
    ASSERT_EQ(alert.buttons.size(), 3);
    EXPECT_EQ(alert.buttons.last().returnCode, Pane::kChangeTypeReturn);
    EXPECT_TRUE(alert.buttons.last().title.contains(QVLocalizedString(QStringLiteral("Nombres"))))
        << alert.buttons.last().title.toStdString();
    EXPECT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Text));

    // Its button: the column becomes a number column computing the formula.
    w.presenter.answerAlert(QStringLiteral("Quirel"), Pane::kChangeTypeReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Number));
    ASSERT_TRUE(formulaOf(w, added));
    EXPECT_EQ(formulaOf(w, added)->relationType(), QVColumnFormula::kCompiled);
    EXPECT_EQ(formulaOf(w, added)->formule(), written);
    // One step back: the text column without formula.
    w.core().undoManager().undo();
    EXPECT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Text));
    EXPECT_TRUE(!formulaOf(w, added) || formulaOf(w, added)->relationType() == QVColumnFormula::kNoFormula);

    // A plain syntax error offers no type.
    w.selectColumns({added});
    Pane &again = w.showPane();
    w.text(again).setFormule(QStringLiteral("\"a\" \"b\""));
    w.text(again).setOriginalText(QString());
    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    EXPECT_FALSE(again.applyRelationAction());
    w.presenter.deliverAnswers();
    EXPECT_EQ(w.presenter.requests().last().alert.buttons.size(), 2);
}

// A formula whose result is of another type than its new text column's
// ("[Prix]*12") offers that type too; taken, the column becomes a number
// column whose cells the formula computes at once, in one step.
TEST(QVFormulaPane, AFormulaOfAnotherTypeOffersTheTypeItGives)
{
    PaneWindow w;
    QVListDocument::InsertColumnsOptions options;
    options.type = QVColumn::Text;
    ASSERT_TRUE(w.core().commitInsertColumns(options));
    QCoreApplication::processEvents();
    const int added = w.core().selectedColumn();
    ASSERT_GE(added, 0);
    w.selectColumns({added});
    Pane &pane = w.showPane();
    const QString written = QStringLiteral("[%1]*12").arg(w.list().identifierOfColumnAtIndex(kAmount));
    w.text(pane).setFormule(written);
    w.text(pane).setOriginalText(QString());

    w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    ASSERT_EQ(w.presenter.requests().size(), 1);
    const QVAlert &alert = w.presenter.requests().first().alert;
    ASSERT_EQ(alert.buttons.size(), 3);
    EXPECT_EQ(alert.buttons.last().returnCode, Pane::kChangeTypeReturn);
    EXPECT_TRUE(alert.buttons.last().title.contains(QVLocalizedString(QStringLiteral("Nombres"))))
        << alert.buttons.last().title.toStdString();

    w.presenter.answerAlert(QStringLiteral("Quirel"), Pane::kChangeTypeReturn);
    EXPECT_FALSE(pane.applyRelationAction());
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Number));
    ASSERT_TRUE(formulaOf(w, added));
    EXPECT_EQ(formulaOf(w, added)->relationType(), QVColumnFormula::kCompiled);
    for (int row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ(w.cell(added, row), w.cell(kAmount, row) * 12) << row;
    w.core().undoManager().undo();
    EXPECT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Text));
}

// The type the question offers, taken with the mouse: the column changes,
// and the keyboard is back in the formula, as after a choice in the
// Fonctions menu; the next key goes on with the formula, not into the quick
// search, where it would filter the list.
TEST(QVFormulaPane, AfterTheTypeIsChangedTheNextKeyGoesToTheFormula)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        PaneWindow w;
        QVListDocument::InsertColumnsOptions options;
        options.type = QVColumn::Text;
        ASSERT_TRUE(w.core().commitInsertColumns(options));
        QCoreApplication::processEvents();
        const int added = w.core().selectedColumn();
        ASSERT_GE(added, 0);
        w.selectColumns({added});
        Pane &pane = w.showPane();
        const QString written = QStringLiteral("[%1]*12").arg(w.list().identifierOfColumnAtIndex(kAmount));
        w.text(pane).setFormule(written);
        w.text(pane).setOriginalText(QString());
        w.focusText(pane);
        w.presenter.answerAlert(QStringLiteral("Quirel"), Pane::kChangeTypeReturn);
        QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
        w.presenter.deliverAnswers();
        QCoreApplication::processEvents();
        ASSERT_EQ(w.presenter.requests().size(), 1);
        ASSERT_EQ(w.list().typeOfColumnAtIndex(quint32(added)), quint32(QVColumn::Number));
        auto *shown = dynamic_cast<Pane *>(w.task().columnFacetteEditor());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.text(*shown).hasFocus(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        const QString before = w.text(*shown).displayedText();
        QTest::keyClick(w.doc().mainWindow().windowHandle(), '+');
        EXPECT_EQ(w.text(*shown).displayedText().size(), before.size() + 1);
        EXPECT_TRUE(w.doc().commands().quickSearch()->field().text().isEmpty());
    }
}

namespace {

// Which way a header's sort mark points as drawn: 1 up, -1 down, 0 none.
// The dark pixels of the room the style gives the mark, row by row: a mark
// pointing up is wider at its foot.
int sortMarkDirection(QHeaderView &header)
{
    const int section = header.sortIndicatorSection();
    if (!header.isSortIndicatorShown() || section < 0)
        return 0;
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.section = section;
    option.orientation = header.orientation();
    if (header.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.rect = QRect(header.sectionViewportPosition(section), 0, header.sectionSize(section), header.height());
    option.sortIndicator = QStyleOptionHeader::SortDown;
    const QRect room = header.style()->subElementRect(QStyle::SE_HeaderArrow, &option, &header);
    const QImage image = header.grab().toImage();
    QList<int> widths;
    for (int y = room.top(); y <= room.bottom(); ++y) {
        int dark = 0;
        for (int x = room.left(); x <= room.right(); ++x)
            dark += image.valid(x, y) && QColor(image.pixel(x, y)).lightness() < 160 ? 1 : 0;
        if (dark > 0)
            widths << dark;
    }
    if (widths.size() < 3)
        return 0;
    return widths.last() > widths.first() ? 1 : widths.last() < widths.first() ? -1 : 0;
}

} // namespace

// An ascending sort is marked pointing up in every header, as in the list's
// titles and the task editor's rows (▲), a descending one pointing down:
// the function window's list, and the table of Tri et recherche.
TEST(QVSortMarks, AscendingPointsUpInTheFunctionWindowAndTheSortAndSearchTable)
{
    PaneWindow w;
    QVFunctionSelectionWindow functions(&w.doc().mainWindow());
    functions.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&functions));
    QHeaderView &names = *functions.functionOutlineView()->header();
    ASSERT_EQ(names.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(sortMarkDirection(names), 1);
    functions.functionOutlineView()->changeSortColumn();
    ASSERT_EQ(names.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(sortMarkDirection(names), -1);
    functions.close();

    w.task().selectTabViewItemWithIdentifier(QStringLiteral("2"));
    QCoreApplication::processEvents();
    QHeaderView &columns = *w.task().columnsTableView().horizontalHeader();
    w.task().columnsTableViewDidClickTableColumn(QVColumn_Sort_Search_TableView::kTitleColumn);
    ASSERT_EQ(w.task().columnsTableViewSortOrder(), -1);
    EXPECT_EQ(sortMarkDirection(columns), 1);
    w.task().columnsTableViewDidClickTableColumn(QVColumn_Sort_Search_TableView::kTitleColumn);
    ASSERT_EQ(w.task().columnsTableViewSortOrder(), 1);
    EXPECT_EQ(sortMarkDirection(columns), -1);
}

namespace {

// The label pages make the window's Objet menu, as in the program.
struct LabelPages
{
    LabelPages() { QVDocumentLabel::installPages(); }
    ~LabelPages()
    {
        QVDocument::setDisplayPageFactory(3, {});
        QVDocument::setDisplayPageFactory(4, {});
        QVDocument::setDesignFamilyFactory(3, {});
    }
};

struct ObjetMenuWindow : LabelPages, PaneWindow
{
    // The item, and whether it shows enabled while the menu is open.
    std::pair<QVCommandAction *, bool> objetItem(int command)
    {
        QMenu *objet = doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuGraphics"));
        EXPECT_NE(objet, nullptr);
        if (!objet)
            return {nullptr, false};
        emit objet->aboutToShow();
        std::pair<QVCommandAction *, bool> found{nullptr, false};
        for (QAction *item : objet->actions())
            if (auto *action = qobject_cast<QVCommandAction *>(item);
                action && action->command() == QVMenuCommand::GraphicCommand && action->tag() == command)
                found = {action, action->isEnabled()};
        emit objet->aboutToHide();
        return found;
    }
    bool isEnabled(int command) { return objetItem(command).second; }
    void choose(int command)
    {
        if (QVCommandAction *item = objetItem(command).first)
            item->trigger();
    }
};

} // namespace

// The Objet menu's placeholder items and their keys work in the formula
// text of the list's window, without asking the pane about its unapplied
// text, and only while that text has the focus.
TEST(QVFormulaPane, TheObjetMenusPlaceholderItemsAndKeysWorkInTheFormulaText)
{
    ObjetMenuWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    w.text(pane).setString(QStringLiteral("Min(<#valeur1#>;<#valeur2#>)"));
    w.text(pane).setSelectedRange(Range{0, 0});
    QVCommandAction *next = w.objetItem(QVDesignMenu::NextPlaceholder).first;
    QVCommandAction *previous = w.objetItem(QVDesignMenu::PreviousPlaceholder).first;
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P));
    // The table has the focus: the items are off.
    w.doc().tableView().setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.doc().tableView().hasFocus(); }));
    EXPECT_FALSE(w.isEnabled(QVDesignMenu::NextPlaceholder));
    EXPECT_FALSE(w.isEnabled(QVDesignMenu::PreviousPlaceholder));

    w.focusText(pane);
    const auto selected = [&] {
        const Range range = w.text(pane).selectedRange();
        return w.text(pane).displayedText().mid(range.location, range.length);
    };
    EXPECT_TRUE(w.isEnabled(QVDesignMenu::NextPlaceholder));
    EXPECT_TRUE(w.isEnabled(QVDesignMenu::PreviousPlaceholder));
    w.choose(QVDesignMenu::NextPlaceholder);
    EXPECT_EQ(selected(), QStringLiteral("<#valeur1#>"));
    // The keys, typed in the window, go through its shortcuts.
    QWindow *window = w.doc().mainWindow().windowHandle();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(selected(), QStringLiteral("<#valeur2#>"));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringLiteral("<#valeur1#>"));
    w.choose(QVDesignMenu::NextPlaceholder);
    w.choose(QVDesignMenu::PreviousPlaceholder);
    EXPECT_EQ(selected(), QStringLiteral("<#valeur1#>"));
    // The text is as typed, still unapplied, and no sheet asked about it.
    EXPECT_EQ(w.text(pane).storedText(), QStringLiteral("Min(<#valeur1#>;<#valeur2#>)"));
    EXPECT_TRUE(w.text(pane).hasFocus());
    EXPECT_TRUE(w.presenter.requests().isEmpty());
}

// Every way of leaving the pane with an unapplied formula asks first:
// "Annuler" keeps the pane, its text and the column; "Ne pas enregistrer"
// lets the way go on, the formula left as it was.
TEST(QVFormulaPane, EveryWayOutAsksFirst)
{
    enum Way
    {
        QuickSearch,
        OtherCell,
        OtherTask,
        DisplaySwitch,
        Close
    };
    const struct
    {
        Way way;
        const char *name;
    } ways[] = {{QuickSearch, "the quick search after Tab"},
                {OtherCell, "a click on another column's cell"},
                {OtherTask, "a click on another task"},
                {DisplaySwitch, "the label viewer"},
                {Close, "closing"}};
    const QString question = QVLocalizedString(QStringLiteral("QVColumn_Formule_Save_Relation_Title"));
    for (const auto &way : ways) {
        for (const int answer : {int(QVAlert::OtherReturn), int(QVAlert::AlternateReturn)}) {
            SCOPED_TRACE(std::string(way.name) + (answer == QVAlert::OtherReturn ? ", Annuler" : ", Ne pas"));
            ObjetMenuWindow w; // the label pages: a display to switch to
            ASSERT_TRUE(w.core().commitSaveTask(QStringLiteral("Autre"), QVTask::SortFlag));
            ASSERT_TRUE(w.core().commitUseTask(w.core().allRowsTask()));
            QCoreApplication::processEvents();
            w.core().undoManager().removeAllActions();
            const quint32 display = w.doc().qvDisplayType();
            Pane &pane = w.unlockedDiscountPane();
            QTest::keyClicks(&w.text(pane), QStringLiteral("1+1"));
            const quint32 shown = w.list().currentRows().numberOfItems();
            w.presenter.answerAlert(question, answer);
            bool closed = false;
            QObject::connect(&w.doc().mainWindow(), &QObject::destroyed, [&closed] { closed = true; });
            switch (way.way) {
            case QuickSearch: {
                QTest::keyClick(&w.text(pane), Qt::Key_Tab);
                QLineEdit &field = w.doc().commands().quickSearch()->field();
                field.setFocus();
                QTest::keyClicks(&field, w.core().gridCellText(1, 0).left(3));
                QTest::keyClick(&field, Qt::Key_Return);
                break;
            }
            case OtherCell: {
                QVTableView &table = w.doc().tableView();
                const QRectF cell = table.rectOfRow(2).intersected(table.rectOfColumn(GridTest::Amount));
                QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                                  (cell.center() - QPointF(table.horizontalScrollBar()->value(),
                                                           table.verticalScrollBar()->value()))
                                      .toPoint());
                break;
            }
            case OtherTask: {
                QVOutlineView *tasks = w.doc().sourceLists().taskList();
                QVSourceListItem *row = tasks->itemOfTaskName(QStringLiteral("Autre"));
                ASSERT_TRUE(row);
                QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {},
                                  tasks->visualRect(tasks->indexOfItem(row)).center());
                break;
            }
            case DisplaySwitch:
                w.doc().qvSetDisplayType(3);
                break;
            case Close:
                w.doc().performClose();
                break;
            }
            w.presenter.deliverAnswers();
            QCoreApplication::processEvents();
            if (w.presenter.requests().isEmpty()) {
                ADD_FAILURE() << "no question";
                continue;
            }
            EXPECT_EQ(w.presenter.requests().first().title.toStdString(), question.toStdString());
            if (answer == QVAlert::OtherReturn) {
                // Nothing happened: the pane holds the text over the column.
                EXPECT_FALSE(closed);
                EXPECT_EQ(w.text(pane).storedText().toStdString(), "1+1");
                EXPECT_EQ(w.core().selection().columns, QList<int>{kDiscount});
                EXPECT_EQ(w.list().currentRows().numberOfItems(), shown);
                EXPECT_NE(w.list().currentTask()->taskName().toStdString(), "Autre");
                EXPECT_EQ(w.doc().qvDisplayType(), display);
            } else {
                // The way went on; the formula stayed as it was.
                const auto relation = formulaOf(w, kDiscount);
                EXPECT_TRUE(!relation || relation->relationType() == QVColumnFormula::kNoFormula);
                switch (way.way) {
                case QuickSearch:
                    EXPECT_LT(w.list().currentRows().numberOfItems(), shown);
                    break;
                case OtherCell:
                    EXPECT_TRUE(w.core().selection().columns.isEmpty());
                    break;
                case OtherTask:
                    EXPECT_EQ(w.list().currentTask()->taskName().toStdString(), "Autre");
                    break;
                case DisplaySwitch:
                    EXPECT_EQ(w.doc().qvDisplayType(), 3u);
                    break;
                case Close:
                    break;
                }
            }
        }
    }
}

// Applying a formula and renaming a column, with the list wider than the
// window and scrolled to its far right and down: the grid stays where the
// person works, the selected column in view.
TEST(QVFormulaPane, ApplyingAFormulaAndRenamingKeepTheGridWhereItWas)
{
    PaneWindow w;
    w.doc().mainWindow().resize(760, 560);
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QVTableView &table = w.doc().tableView();
    QScrollBar &across = *table.horizontalScrollBar();
    QScrollBar &down = *table.verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return across.maximum() > 0 && down.maximum() > 0; }));
    ASSERT_GT(across.maximum(), 0) << "the list is wider than the window";
    across.setValue(across.maximum());
    down.setValue(down.maximum() / 2);
    QCoreApplication::processEvents();
    const int x = across.value();
    const int y = down.value();
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    const qint32 shownColumn = kDiscount - w.doc().tableViewLocked().numberOfColumns();
    const auto columnInView = [&] { return table.visibleRect().intersects(table.rectOfColumn(shownColumn)); };
    ASSERT_TRUE(columnInView());

    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    w.text(pane).setFormule(QStringLiteral("4"));
    QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.cell(kDiscount, 0), 4);
    EXPECT_EQ(across.value(), x) << "after applying the formula";
    EXPECT_EQ(down.value(), y) << "after applying the formula";
    EXPECT_TRUE(columnInView());

    w.doc().editColumnTitle(quint32(kDiscount));
    QVColumnTitleEditor *editor = table.headerView()->headerEditionView();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->editionTextView(), QStringLiteral("Quatre"));
    QTest::keyClick(editor->editionTextView(), Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.list().titleOfColumnAtIndex(kDiscount), QStringLiteral("Quatre"));
    EXPECT_EQ(across.value(), x) << "after renaming";
    EXPECT_EQ(down.value(), y) << "after renaming";
    EXPECT_TRUE(columnInView());
}

// A formula that cannot work in its column's type names the type it needs
// and offers the change; every alert says what is wrong and where, in the
// program's four languages. "Previous() + [Prix]" in a text column is a
// number formula, as "[Prix]*2" is; "If([Ville] = "No"; [Prix]; 0)" in a
// number column compares texts with "=", which no type mends.
TEST(QVFormulaPane, ErrorsSayWhatIsWrongWhereAndTheTypeTheFormulaNeeds)
{
    struct Expected
    {
        const char *needsNumbers; // in the text column "Notes"
        const char *whereFormat;  // %1: the token, %2: its character
        const char *townNotNumbers;
        const char *compareFormat; // %1: the function that compares texts
    };
    const Expected expected[] = {
        {"This formula computes numbers, but the column “Notes” holds text.",
         "Where: “%1”, character %2 of the formula.", "The column “Ville” does not hold numbers.",
         "Texts are compared with the function %1."},
        {"Cette formule calcule des nombres, mais la colonne «\u00A0Notes\u00A0» contient du texte.",
         "Où : «\u00A0%1\u00A0», caractère %2 de la formule.",
         "La colonne «\u00A0Ville\u00A0» ne contient pas de nombres.",
         "Les textes se comparent avec la fonction %1."},
        {"Esta fórmula calcula números, pero la columna «Notes» contiene texto.",
         "Dónde: «%1», carácter %2 de la fórmula.", "La columna «Ville» no contiene números.",
         "Los textos se comparan con la función %1."},
        {"Diese Formel berechnet Zahlen, aber die Spalte „Notes“ enthält Text.",
         "Wo: „%1“, Zeichen %2 der Formel.", "Die Spalte „Ville“ enthält keine Zahlen.",
         "Texte werden mit der Funktion %1 verglichen."},
    };
    const QLocale locale;
    for (std::size_t l = 0; l < std::size(kProgramLanguages); ++l) {
        const ProgramLanguage &language = kProgramLanguages[l];
        const Expected &e = expected[l];
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        QLocale::setDefault(QLocale(QString::fromLatin1(language.locale)));
        const QVFunctions::Index *functions = QVExpression_Compiler::runningFunctions();
        ASSERT_TRUE(functions);
        const QString previous = functions->findFunctionInFunctionCode(1, 1)->name;
        const QString sameText = functions->findFunctionInFunctionCode(3, 6)->name;
        const QString ifName = functions->findFunctionInFunctionCode(5, 1)->name;
        const auto where = [&e](const QString &token, qsizetype character) {
            return QString::fromUtf8(e.whereFormat).arg(token).arg(character);
        };

        PaneWindow w;
        QVListDocument::InsertColumnsOptions options;
        options.type = QVColumn::Text;
        ASSERT_TRUE(w.core().commitInsertColumns(options));
        QCoreApplication::processEvents();
        const int notes = w.core().selectedColumn();
        ASSERT_GE(notes, 0);
        w.list().columnAtIndex(notes)->setTitre(QStringLiteral("Notes"));
        const QString prix = w.list().identifierOfColumnAtIndex(kAmount);
        const QString town = w.list().identifierOfColumnAtIndex(1);
        ASSERT_EQ(w.list().titleOfColumnAtIndex(1), QStringLiteral("Ville"));
        // The alert of the formula applied in the column, as the pane shows it.
        const auto alertOf = [&w](int column, const QString &formula, bool unlock) {
            w.selectColumns({column});
            Pane &pane = w.showPane();
            if (unlock)
                QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
            w.text(pane).setFormule(formula);
            w.text(pane).setOriginalText(QString());
            const qsizetype before = w.presenter.requests().size();
            w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
            EXPECT_FALSE(pane.applyRelationAction());
            w.presenter.deliverAnswers();
            EXPECT_EQ(w.presenter.requests().size(), before + 1);
            return std::make_pair(w.presenter.requests().last().alert, w.text(pane).displayedText());
        };
        const QString offer = qvFormat(QVLocalizedString(QStringLiteral("QVColumn_Formule_Change_Type")),
                                       {QVLocalizedString(QStringLiteral("Nombres"))});

        // A number formula in a text column, whatever the compiler met first.
        for (const QString &formula :
             {QStringLiteral("%1() + [%2]").arg(previous, prix), QStringLiteral("[%1]*2").arg(prix)}) {
            SCOPED_TRACE(formula.toStdString());
            const auto [alert, shown] = alertOf(notes, formula, false);
            EXPECT_TRUE(alert.informativeText.startsWith(QString::fromUtf8(e.needsNumbers)))
                << alert.informativeText.toStdString();
            const QString token = formula.startsWith(u'[') ? QStringLiteral("Prix") : QStringLiteral("+");
            const qsizetype at = token == u"+" ? shown.indexOf(u'+') : 0;
            EXPECT_TRUE(alert.informativeText.endsWith(where(token, at + 1)))
                << alert.informativeText.toStdString();
            EXPECT_FALSE(alert.informativeText.contains(QVLocalizedString(QStringLiteral("ErrSyntaxe"))));
            ASSERT_EQ(alert.buttons.size(), 3);
            EXPECT_EQ(alert.buttons.last().returnCode, Pane::kChangeTypeReturn);
            EXPECT_EQ(alert.buttons.last().title, offer);
        }

        // Texts compared with "=" in a number column: the column named, the
        // way to compare texts, the place; no type to offer.
        const auto [alert, shown] =
            alertOf(kDiscount, QStringLiteral("%1([%2] = \"No\"; [%3]; 0)").arg(ifName, town, prix), true);
        EXPECT_EQ(alert.informativeText, QString::fromUtf8(e.townNotNumbers) + u' ' +
                                             QString::fromUtf8(e.compareFormat).arg(sameText) + u' ' +
                                             where(QStringLiteral("Ville"), ifName.size() + 2));
        EXPECT_EQ(shown.mid(ifName.size() + 1, 1), QString(QChar(QChar::ObjectReplacementCharacter)));
        EXPECT_EQ(alert.buttons.size(), 2);
    }
    QLocale::setDefault(locale);
}

// A number written with the other language's decimal mark ("2.5" where
// the mark is ",") is reported as such, the mark selected, not as a
// bracket missing at the end of the formula; in every language, and before
// any question about the column's type (a number column given a formula
// of text), whose answers would apply it.
TEST(QVFormulaPane, AWrongDecimalMarkIsNamedAndSelected)
{
    const QLocale locale;
    for (const ProgramLanguage &language : kProgramLanguages) {
        for (const int column : {int(GridTest::Comment) + 1, kDiscount}) {
            SCOPED_TRACE(std::string(language.folder) + " column " + std::to_string(column));
            RunningLanguage running(language.folder);
            QLocale::setDefault(QLocale(QString::fromLatin1(language.locale)));
            const QChar mark = QVExpression_Compiler::defaultDecimalSeparator();
            const QChar wrong = mark == u'.' ? u',' : u'.';
            const QVFunctions::Index *functions = QVExpression_Compiler::runningFunctions();
            ASSERT_TRUE(functions);
            const QString text = functions->findFunctionInFunctionCode(3, 2)->name; // number to text
            PaneWindow w;
            w.selectColumns({column});
            ASSERT_EQ(w.list().typeOfColumnAtIndex(quint32(column)),
                      quint32(column == kDiscount ? QVColumn::Number : QVColumn::Text));
            Pane &pane = w.showPane();
            QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
            const QString formula = text + QStringLiteral("(2") + wrong + QStringLiteral("5)");
            w.text(pane).setFormule(formula);
            w.text(pane).setOriginalText(QString());
            w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
            EXPECT_FALSE(pane.applyRelationAction());
            w.presenter.deliverAnswers();
            ASSERT_EQ(w.presenter.requests().size(), 1);
            const QVAlert &alert = w.presenter.requests().first().alert;
            const QString message = alert.informativeText;
            const QString said =
                qvFormat(QVLocalizedString(QStringLiteral("ErrDecimalSeparator")), {QString(mark)});
            EXPECT_TRUE(message.startsWith(said)) << message.toStdString();
            EXPECT_TRUE(
                message.endsWith(qvFormat(QVLocalizedString(QStringLiteral("QVColumn_Formule_Error_Where")),
                                          {QString(wrong), QString::number(text.size() + 3)})))
                << message.toStdString();
            // No way on that would change the column's type and apply.
            EXPECT_EQ(alert.buttons.size(), 2);
            const Range selection = w.text(pane).selectedRange();
            EXPECT_EQ(w.text(pane).displayedText().mid(selection.location, selection.length), QString(wrong));
        }
    }
    QLocale::setDefault(locale);
}

// Applied with the mouse, the formula with the wrong decimal mark is
// refused; once the alert is answered the keyboard is back in the formula
// with the mark selected, so that the next key typed replaces it.
TEST(QVFormulaPane, AfterTheWrongDecimalMarkIsNamedTheNextKeyReplacesIt)
{
    const QLocale locale;
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        QLocale::setDefault(QLocale(QString::fromLatin1(language.locale)));
        const QChar mark = QVExpression_Compiler::defaultDecimalSeparator();
        const QChar wrong = mark == u'.' ? u',' : u'.';
        const QVFunctions::Index *functions = QVExpression_Compiler::runningFunctions();
        ASSERT_TRUE(functions);
        const QString text = functions->findFunctionInFunctionCode(3, 2)->name; // number to text
        PaneWindow w;
        w.selectColumns({int(GridTest::Comment) + 1});
        Pane &pane = w.showPane();
        QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
        w.text(pane).setFormule(text + QStringLiteral("(2") + wrong + QStringLiteral("5)"));
        w.text(pane).setOriginalText(QString());
        w.focusText(pane);
        w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
        QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
        w.presenter.deliverAnswers();
        QCoreApplication::processEvents();
        ASSERT_EQ(w.presenter.requests().size(), 1);
        EXPECT_TRUE(w.text(pane).hasFocus());
        // The key goes where the window sends it, as the person's does.
        QTest::keyClick(w.doc().mainWindow().windowHandle(), mark.toLatin1());
        EXPECT_EQ(w.text(pane).displayedText(), text + QStringLiteral("(2") + mark + QStringLiteral("5)"));
    }
    QLocale::setDefault(locale);
}

TEST(QVFormulaPaneGallery, ThePaneAndTheFunctionWindow)
{
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QDir().mkpath(folder);
    PaneWindow w;
    w.selectColumns({kDiscount});
    Pane &pane = w.showPane();
    QTest::qWait(50);
    EXPECT_TRUE(w.doc().mainWindow().grab().save(folder + QStringLiteral("/formula-pane-locked.png")));
    QTest::mouseClick(&pane.lockButton(), Qt::LeftButton);
    const QString prix = w.list().identifierOfColumnAtIndex(kAmount);
    const QString quantity = w.list().identifierOfColumnAtIndex(kQuantity);
    w.text(pane).setFormule(
        QStringLiteral("ArrondiDécimales([%1] * [%2] / 20;2) + Min([%2];3)").arg(prix, quantity));
    const bool applied = pane.applyRelationAction();
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.presenter.deliverAnswers();
    ASSERT_TRUE(applied) << w.presenter.requests().last().alert.informativeText.toStdString() << " "
                         << w.text(pane).storedText().toStdString() << " "
                         << w.text(pane).selectedRange().location;
    QTest::qWait(50);
    EXPECT_TRUE(w.doc().mainWindow().grab().save(folder + QStringLiteral("/formula-pane.png")));
    QVFunctionSelectionWindow window(&w.doc().mainWindow());
    window.show();
    QTest::qWait(50);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/function-window.png")));
}

// Plain text pasted into the formula binds references by title only: a
// reference holding another column's identifier names no column, shows as
// "Colonne inconnue" checked in its menu, and applying refuses it as a
// column the list lacks, in every language.
TEST(QVFormulaPane, APastedReferenceThatNamesNoColumnIsRefusedAsUnknown)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        PaneWindow w;
        ASSERT_EQ(w.list().titleOfColumnAtIndex(1), QStringLiteral("Ville"));
        const QString town = w.list().identifierOfColumnAtIndex(1);
        Pane &pane = w.unlockedDiscountPane();
        const QByteArray before = snapshot(w.list());
        QGuiApplication::clipboard()->setText(QStringLiteral("[%1]*2").arg(town));
        QTest::keyClick(&w.text(pane), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(w.text(pane).displayedText(),
                  QString(QChar(QChar::ObjectReplacementCharacter)) + QStringLiteral("*2"));

        w.text(pane).popUpTokenMenu(0, w.text(pane).mapToGlobal(w.text(pane).tokenRect(0).center()));
        QMenu *menu = w.text(pane).tokenMenu();
        ASSERT_TRUE(menu);
        const QAction *unknown = menu->actions().first();
        EXPECT_EQ(unknown->text(), QVLocalizedString(QStringLiteral("Colonne inconnue")));
        EXPECT_FALSE(unknown->isEnabled());
        EXPECT_TRUE(unknown->isChecked());
        menu->hide();

        w.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
        QTest::mouseClick(&pane.applyButton(), Qt::LeftButton);
        w.presenter.deliverAnswers();
        ASSERT_EQ(w.presenter.requests().size(), 1);
        const QString message = w.presenter.requests().first().alert.informativeText;
        EXPECT_TRUE(
            message.startsWith(QVLocalizedString(QStringLiteral("QVExpression_Error_Variable_Unknown"))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QVLocalizedString(QStringLiteral("Colonne inconnue"))))
            << message.toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(snapshot(w.list()), before);
    }
}
