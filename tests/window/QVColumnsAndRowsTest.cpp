// The column and row commands driven through the real document window:
// the sheets answered by script as a user would fill them, the title
// editor typed into, the header dragged, a colour dropped; every command
// undone and redone, the list compared with what it was.
#include "DocumentFixture.h"

#include "document/QVDocumentFiles.h"
#include "model/QVColumn.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableColumn.h"
#include "table/QVTableCornerView.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"
#include "values/QVClock.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentCommands.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetInsertBreakFlags.h"
#include "window/sheets/QVGetInsertColumnFlags.h"
#include "window/sheets/QVGetInsertRowFlags.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>

using namespace DocumentTest;

namespace {

// An untitled window over the grid's test list.
struct Window : OpenedWindow
{
    explicit Window(quint32 rows = 40) : OpenedWindow(rows) {}
    // Everything the user sees of the list and what the commands may touch:
    // the visible columns with their settings, colours and shown texts,
    // every column's values, the displayed rows, the sort, the modified
    // flags. (The next column identifier, which an undo keeps moving on,
    // is left out.)
    std::string archive()
    {
        QStringList lines;
        QVList &l = list();
        auto color = [](bool on, const std::optional<QVColorValue> &value) {
            return on && value ? QStringLiteral("%1,%2,%3").arg(value->red).arg(value->green).arg(value->blue)
                               : QStringLiteral("-");
        };
        for (quint32 i = 0; i < l.numberOfVisibleColumns(); ++i) {
            QStringList shownTexts;
            for (quint32 r = 0; r < std::min<quint32>(core().numberOfGridRows(), 12); ++r)
                shownTexts << core().gridCellText(i, r);
            lines
                << QStringLiteral(
                       "%1 '%2' type %3 width %4 align %5/%6 spell %7 assist %8 lock %9 bg %10 fg %11 | %12")
                       .arg(l.columnAtIndex(i)->identifier(), l.titleOfColumnAtIndex(i))
                       .arg(l.columnAtIndex(i)->type())
                       .arg(l.widthOfColumnAtIndex(i))
                       .arg(l.alignmentOfColumnAtIndex(i))
                       .arg(l.headerAlignmentOfColumnAtIndex(i))
                       .arg(l.continuousSpellCheckingOfColumnAtIndex(i))
                       .arg(l.dataEntryAssistOfColumnAtIndex(i))
                       .arg(l.lockStateOfColumnAtIndex(i))
                       .arg(color(l.backgroundOfColumnAtIndex(i), l.backgroundColorOfColumnAtIndex(i)),
                            color(l.foregroundOfColumnAtIndex(i), l.foregroundColorOfColumnAtIndex(i)),
                            shownTexts.join(u'|'));
        }
        // Every column of the list, in no particular order.
        QStringList stored;
        for (const QVColumnPtr &column : l.columns()) {
            QStringList cells;
            for (quint32 r = 0; r < column->nombre(); ++r)
                cells << column->objectValueAtLocation(r).toString();
            stored << column->identifier() + u':' + cells.join(u',');
        }
        stored.sort();
        lines << stored;
        QStringList rows;
        for (quint32 r = 0; r < l.currentRows().numberOfItems(); ++r)
            rows << QString::number(l.currentRows().intAtLocation(r));
        lines << QStringLiteral("rows ") + rows.join(u' ');
        QStringList sort;
        for (const auto &entry : l.currentSort()->columns())
            sort << QStringLiteral("%1:%2:%3")
                        .arg(entry->identifier())
                        .arg(entry->sortOrder())
                        .arg(entry->sortRank());
        lines << QStringLiteral("sort ") + sort.join(u' ');
        lines << QStringLiteral("dirty %1 %2").arg(l.isCurrentPatternDirty()).arg(l.isCurrentTaskDirty());
        return lines.join(u'\n').toStdString();
    }
    // Lets the undo manager close the step and the sheets deliver.
    void settle()
    {
        presenter.deliverAnswers();
        QCoreApplication::processEvents();
    }
    // The command was one step: undo gives back `before`, redo `after`.
    void expectUndoRedo(const std::string &before, const char *what)
    {
        const std::string after = archive();
        ASSERT_NE(after, before) << what << ": nothing changed";
        ASSERT_TRUE(doc().undoAction()->isEnabled()) << what;
        doc().undoAction()->trigger();
        EXPECT_EQ(archive(), before) << what << ": undo";
        doc().redoAction()->trigger();
        EXPECT_EQ(archive(), after) << what << ": redo";
    }
    void selectColumn(quint32 location)
    {
        const auto [table, column] = doc().tables().tableColumnOfLocation(location);
        table->qvSelectColumn(column);
    }
    void selectCells(const QRect &cells)
    {
        QVDocumentSelection selection;
        selection.cells = {cells};
        core().selectAndAnnounce(selection);
    }
};

constexpr quint32 kAmount = GridTest::Amount + 1;
constexpr quint32 kQuantity = GridTest::Quantity + 1;
constexpr quint32 kComment = GridTest::Comment + 1;

// A point on a title's right edge, just inside the title.
QPoint edgeOf(const QVTableHeaderView &header, qint32 column)
{
    const QRectF title = header.headerRectOfColumn(column);
    return QPoint(int(std::lround(title.right())) - 2, int(title.center().y()));
}

// A title's edge dragged by `dx` as a person drags it, `midway` looked at
// before the button comes up.
void dragEdge(QVTableHeaderView &header, qint32 column, int dx, const std::function<void()> &midway = {})
{
    const QPoint from = edgeOf(header, column);
    QTest::mouseMove(&header, from);
    QTest::mousePress(&header, Qt::LeftButton, {}, from);
    QTest::mouseMove(&header, from + QPoint(dx / 2, 0));
    QTest::mouseMove(&header, from + QPoint(dx, 0));
    QCoreApplication::processEvents();
    if (midway)
        midway();
    QTest::mouseRelease(&header, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

QStringList titlesOf(const QVList &list)
{
    QStringList titles;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i)
        titles << list.titleOfColumnAtIndex(i);
    return titles;
}

} // namespace

TEST(ColumnsAndRows, InsertsTwoColumnsThroughTheSheet)
{
    Window w;
    const quint32 columns = w.list().numberOfVisibleColumns();
    w.selectColumn(kAmount);
    const std::string before = w.archive();
    w.presenter.answerSheet(QStringLiteral("QVGetInsertColumnFlags"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetInsertColumnFlags &>(dialog);
        EXPECT_EQ(sheet.columnNumberField()->value(), 1) << "the first use proposes one column";
        sheet.columnNumberField()->setValue(2);
        sheet.columnTypeMenu()->setCurrentIndex(sheet.columnTypeMenu()->findData(quint32(QVColumn::Number)));
        sheet.insertPositionMenu()->setCurrentIndex(1); // after
        return int(QDialog::Accepted);
    });
    w.doc().insertColumns();
    w.settle();
    ASSERT_EQ(w.list().numberOfVisibleColumns(), columns + 2);
    EXPECT_EQ(w.doc().tableView().numberOfColumns(), qint32(columns + 1));
    for (quint32 c : {kAmount + 1, kAmount + 2})
        EXPECT_EQ(w.list().columnAtIndex(c)->type(), QVColumn::Number) << c;
    EXPECT_EQ(w.core().selection().columns.size(), 2) << "the new columns are selected";
    w.expectUndoRedo(before, "insert columns");

    // The sheet proposes the count used last; a cancelled sheet changes nothing.
    const std::string now = w.archive();
    w.presenter.answerSheet(QStringLiteral("QVGetInsertColumnFlags"), [](QDialog &dialog) {
        EXPECT_EQ(static_cast<QVGetInsertColumnFlags &>(dialog).columnNumberField()->value(), 2);
        return int(QDialog::Rejected);
    });
    w.doc().insertColumns();
    w.settle();
    EXPECT_EQ(w.archive(), now);
}

TEST(ColumnsAndRows, InsertsSeveralRowsThroughTheSheet)
{
    Window w;
    const int row = firstDataRow(w.doc());
    const quint32 stored = w.list().numberOfRecordedRows();
    w.selectCells(QRect(kAmount, row, 1, 1));
    const std::string before = w.archive();
    w.presenter.answerSheet(QStringLiteral("QVGetInsertRowFlags"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetInsertRowFlags &>(dialog);
        EXPECT_EQ(sheet.rowNumberField()->value(), 1);
        EXPECT_EQ(sheet.insertPositionMenu()->currentData().toUInt(), 1u) << "above, the first time";
        sheet.rowNumberField()->setValue(0);
        EXPECT_FALSE(sheet.okButton()->isEnabled()) << "no rows, no OK";
        sheet.rowNumberField()->setValue(3);
        sheet.insertPositionMenu()->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    w.doc().insertRows();
    w.settle();
    EXPECT_EQ(w.list().numberOfRecordedRows(), stored + 3);
    w.expectUndoRedo(before, "insert rows");
    EXPECT_EQ(w.core().undoManager().undoActionName(), QVLocalized::text("Inserer une ligne"));
}

TEST(ColumnsAndRows, RenamesAColumnInTheTitleEditor)
{
    Window w;
    const std::string before = w.archive();
    w.doc().editColumnTitle(kAmount);
    QVTableHeaderView &header = *w.doc().tableView().headerView();
    QVColumnTitleEditor *editor = header.headerEditionView();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->column(), GridTest::Amount);
    EXPECT_EQ(editor->text(), w.list().titleOfColumnAtIndex(kAmount));
    const int opened = editor->height();
    const int bottom = editor->geometry().bottom();
    QPlainTextEdit *text = editor->editionTextView();
    QTest::keyClicks(text, QStringLiteral("Montant"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_GT(editor->height(), opened) << "a second line makes it grow";
    EXPECT_EQ(editor->geometry().bottom(), bottom) << "upward";
    QTest::keyClicks(text, QStringLiteral("TTC"));
    QTest::keyClick(text, Qt::Key_Enter, Qt::KeypadModifier);
    w.settle();
    EXPECT_FALSE(header.headerEditionView());
    EXPECT_EQ(w.list().titleOfColumnAtIndex(kAmount), QStringLiteral("Montant\nTTC"));
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(kAmount)});
    w.expectUndoRedo(before, "rename");

    // Escape keeps the title; Tab goes on to the next title.
    const std::string renamed = w.archive();
    w.doc().editColumnTitle(kAmount);
    QTest::keyClicks(header.headerEditionView()->editionTextView(), QStringLiteral("X"));
    QTest::keyClick(header.headerEditionView()->editionTextView(), Qt::Key_Escape);
    w.settle();
    EXPECT_EQ(w.archive(), renamed);
    w.doc().editColumnTitle(kAmount);
    QTest::keyClick(header.headerEditionView()->editionTextView(), Qt::Key_Tab);
    w.settle();
    ASSERT_TRUE(header.headerEditionView());
    EXPECT_EQ(header.headerEditionView()->column(), GridTest::Amount + 1);
    EXPECT_EQ(w.archive(), renamed) << "an unchanged title records nothing";
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
}

// Clicks on the titles as a person makes them, the clock pinned: a click
// selects a title; a second click on the one selected title within two
// seconds sorts by it inside the current sort (and a third turns its
// order); later it does nothing; Alt sorts by it alone at any time.
TEST(ColumnsAndRows, ASecondClickOnTheSoleSelectedTitleSortsByIt)
{
    Window w;
    QDateTime now(QDate(2024, 3, 9), QTime(10, 0));
    QVClock::setFixedNow(now);
    const auto later = [&](int seconds) {
        now = now.addSecs(seconds);
        QVClock::setFixedNow(now);
    };
    const auto click = [&](quint32 location, Qt::KeyboardModifiers modifiers = {}) {
        const auto [table, column] = w.doc().tables().tableColumnOfLocation(location);
        QVTableHeaderView &header = *table->headerView();
        QTest::mouseClick(&header, Qt::LeftButton, modifiers,
                          header.headerRectOfColumn(column).center().toPoint());
        w.settle();
    };
    // The sort keys in rank order, as "title order".
    const auto sortKeys = [&] {
        QStringList keys;
        std::vector<std::pair<quint32, QString>> ranked;
        for (const auto &entry : w.list().currentSort()->columns())
            if (entry->sortOrder() != 0) {
                const quint32 at = w.list().indexOfColumnWithIdentifier(entry->identifier());
                const QString title =
                    at == kQVNotFound ? entry->identifier() : w.list().titleOfColumnAtIndex(at);
                ranked.emplace_back(entry->sortRank(), title + u' ' + QString::number(entry->sortOrder()));
            }
        std::sort(ranked.begin(), ranked.end());
        for (const auto &key : ranked)
            keys << key.second;
        return keys.join(QStringLiteral(", ")).toStdString();
    };
    const auto breakRows = [&] {
        const QVIntegerArray &rows = w.list().currentRows();
        return rows.numberOfItems() - rows.numberOfPositiveValues();
    };
    const std::string byCity = sortKeys();
    const quint32 breaks = breakRows();
    ASSERT_GT(breaks, 1u);
    const QString amount = w.list().titleOfColumnAtIndex(kAmount);
    const QString name = w.list().titleOfColumnAtIndex(0);
    ASSERT_EQ(w.doc().tableViewLocked().numberOfColumns(), 1) << "the name is locked";

    // The first click selects; the second, a second later, sorts.
    click(kAmount);
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(kAmount)});
    EXPECT_EQ(sortKeys(), byCity);
    later(1);
    click(kAmount);
    EXPECT_EQ(sortKeys(), byCity + ", " + amount.toStdString() + " -1");
    EXPECT_EQ(breakRows(), breaks) << "the cities keep their subtotals";
    // Its title shows the mark at once: ascending, second key.
    const QVTableColumn *amountTitle = w.doc().tableView().tableColumnAt(GridTest::Amount);
    EXPECT_EQ(amountTitle->sortOrder(), -1);
    EXPECT_EQ(amountTitle->sortRank(), 2u);
    // A third click turns the order.
    later(1);
    click(kAmount);
    EXPECT_EQ(sortKeys(), byCity + ", " + amount.toStdString() + " 1");
    // Three seconds later a click only selects.
    later(3);
    click(kAmount);
    EXPECT_EQ(sortKeys(), byCity + ", " + amount.toStdString() + " 1");
    // Alt sorts by the column alone, at any time after a click.
    const QString quantity = w.list().titleOfColumnAtIndex(kQuantity);
    later(30);
    click(kQuantity);
    later(30);
    click(kQuantity, Qt::AltModifier);
    EXPECT_EQ(sortKeys(), quantity.toStdString() + " -1");
    EXPECT_EQ(breakRows(), 0u);
    EXPECT_EQ(w.doc().tableView().tableColumnAt(GridTest::Quantity)->sortRank(), 1u);
    EXPECT_EQ(w.doc().tableView().tableColumnAt(GridTest::Amount)->sortOrder(), 0);
    w.doc().undoAction()->trigger();
    EXPECT_EQ(sortKeys(), byCity + ", " + amount.toStdString() + " 1");
    EXPECT_EQ(breakRows(), breaks);

    // The locked column sorts the same, on two quick clicks.
    later(30);
    QVTableHeaderView &locked = *w.doc().tableViewLocked().headerView();
    const QPoint title = locked.headerRectOfColumn(0).center().toPoint();
    QTest::mouseClick(&locked, Qt::LeftButton, {}, title);
    QTest::mouseClick(&locked, Qt::LeftButton, {}, title);
    w.settle();
    EXPECT_EQ(w.core().selection().columns, QList<int>{0});
    EXPECT_EQ(sortKeys(), byCity + ", " + amount.toStdString() + " 1, " + name.toStdString() + " -1");
    EXPECT_FALSE(locked.headerEditionView()) << "no title editor";

    // A Ctrl-click that selects a second column, or takes it away again,
    // is no click on a sole selected title: the next click does not sort.
    later(30);
    const std::string before = sortKeys();
    click(kAmount);
    click(kQuantity, Qt::ControlModifier);
    EXPECT_EQ(w.core().selection().columns.size(), 2);
    click(kQuantity, Qt::ControlModifier);
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(kAmount)});
    click(kAmount);
    EXPECT_EQ(sortKeys(), before);
    QVClock::clearFixedNow();
}

// The title editor grows upward by a line and shrinks back, never below
// the height it opened with; a column without a title opens it empty.
TEST(ColumnsAndRows, TheTitleEditorShrinksBackAndOpensEmptyOnAColumnWithoutTitle)
{
    Window w;
    QVTableHeaderView &header = *w.doc().tableView().headerView();
    w.doc().editColumnTitle(kAmount);
    QVColumnTitleEditor *editor = header.headerEditionView();
    ASSERT_TRUE(editor);
    const QRect opened = editor->geometry();
    QPlainTextEdit *text = editor->editionTextView();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    const int line = editor->height() - opened.height();
    EXPECT_GT(line, 0);
    EXPECT_EQ(editor->geometry().bottom(), opened.bottom());
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(editor->geometry(), opened);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(editor->geometry(), opened) << "never below its opening height";
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
    w.settle();

    ASSERT_TRUE(w.core().commitColumnTitle(kQuantity, QString()));
    w.settle();
    w.doc().editColumnTitle(kQuantity);
    editor = header.headerEditionView();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QString());
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
}

// While the titles are editable (the corner's lock), a click on a title
// waits the double-click interval: two clicks on it within the interval
// open its editor; a single click selects the title at once and does the
// rest of its work (a second click on the sole selected title sorts by it)
// once the interval has passed; two clicks on two titles open nothing.
TEST(ColumnsAndRows, InTheTitleEditingModeTwoQuickClicksOpenTheEditorAndOneWaitsTheInterval)
{
    Window w;
    QVManualTimerFactory timers;
    QStyleHints *hints = QGuiApplication::styleHints();
    const int systemInterval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(300);
    QDateTime now(QDate(2024, 3, 9), QTime(10, 0));
    QVClock::setFixedNow(now);
    const auto restore = qScopeGuard([&] {
        hints->setMouseDoubleClickInterval(systemInterval);
        QVClock::clearFixedNow();
    });
    QVTableView &table = w.doc().tableView();
    QVTableHeaderView &header = *table.headerView();
    header.cornerView()->lockButton()->click();
    ASSERT_TRUE(table.columnsTitleEditable());
    const auto click = [&](int column) {
        QTest::mouseClick(&header, Qt::LeftButton, {}, header.headerRectOfColumn(column).center().toPoint());
        w.settle();
    };
    const auto sortOrder = [&](int column) { return table.tableColumnAt(column)->sortOrder(); };

    // Two clicks within the interval: the title's editor, nothing sorted.
    click(GridTest::Amount);
    EXPECT_FALSE(header.headerEditionView());
    timers.advance(200);
    click(GridTest::Amount);
    ASSERT_TRUE(header.headerEditionView());
    EXPECT_EQ(header.headerEditionView()->column(), GridTest::Amount);
    timers.advance(1000);
    EXPECT_EQ(sortOrder(GridTest::Amount), 0);
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
    w.settle();

    // Two quick clicks on two titles: the second replaces the first, and
    // neither opens an editor.
    click(GridTest::Town);
    timers.advance(100);
    click(GridTest::Quantity);
    timers.advance(1000);
    EXPECT_FALSE(header.headerEditionView());
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(kQuantity)});

    // One click selects at once; a second one, a second later, sorts by the
    // title once its interval has passed, and opens nothing.
    now = now.addSecs(30);
    QVClock::setFixedNow(now);
    click(GridTest::Amount);
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(kAmount)});
    timers.advance(300);
    now = now.addSecs(1);
    QVClock::setFixedNow(now);
    click(GridTest::Amount);
    timers.advance(299);
    EXPECT_EQ(sortOrder(GridTest::Amount), 0) << "the click waits the interval";
    timers.advance(1);
    w.settle();
    EXPECT_EQ(sortOrder(GridTest::Amount), -1);
    EXPECT_FALSE(header.headerEditionView());
    header.cornerView()->lockButton()->click();
    EXPECT_FALSE(table.columnsTitleEditable());
}

// Undoing or redoing a title change, whatever is selected and wherever the
// table is scrolled, selects the column alone and brings it into view with
// the title it has again; the locked column too.
TEST(ColumnsAndRows, UndoingATitleChangeSelectsTheColumnAndShowsItsTitle)
{
    Window w;
    w.doc().mainWindow().resize(520, 500);
    w.settle();
    struct Case
    {
        quint32 location;
        const char *typed;
    };
    for (const Case c : {Case{kComment, "Remarque"}, Case{0, "Nom complet"}}) {
        SCOPED_TRACE(c.typed);
        const auto [table, column] = w.doc().tables().tableColumnOfLocation(c.location);
        const QString former = w.list().titleOfColumnAtIndex(c.location);
        const QString typed = QString::fromUtf8(c.typed);
        w.doc().editColumnTitle(c.location);
        QVColumnTitleEditor *editor = table->headerView()->headerEditionView();
        ASSERT_TRUE(editor);
        editor->editionTextView()->selectAll();
        QTest::keyClicks(editor->editionTextView(), typed);
        QTest::keyClick(editor->editionTextView(), Qt::Key_Enter, Qt::KeypadModifier);
        w.settle();
        ASSERT_EQ(w.list().titleOfColumnAtIndex(c.location), typed);
        const auto check = [&, table = table, column = column](const QString &title, const char *when) {
            SCOPED_TRACE(when);
            w.settle();
            EXPECT_EQ(w.list().titleOfColumnAtIndex(c.location), title);
            EXPECT_EQ(table->tableColumnAt(column)->title(), title) << "the header shows it";
            EXPECT_EQ(w.core().selection().columns, QList<int>{int(c.location)});
            EXPECT_EQ(table->selectedColumnIndexes(), QList<qint32>{column});
            EXPECT_TRUE(table->visibleRect().intersects(table->rectOfColumn(column))) << "in view";
        };
        // Elsewhere: a cell of another column selected, the table scrolled
        // away from the renamed column.
        w.selectCells(QRect(c.location == 0 ? kAmount : 0, 3, 1, 1));
        w.doc().tableView().scrollColumnToVisible(c.location == kComment ? 0 : GridTest::Quantity);
        w.doc().undoAction()->trigger();
        check(former, "undone");
        w.selectCells(QRect(kAmount, 5, 1, 1));
        w.doc().tableView().scrollColumnToVisible(0);
        w.doc().redoAction()->trigger();
        check(typed, "redone");
    }
}

// Tab and back-Tab in a title's editor walk the titles of both tables as
// one row: from the last title to the locked first one and back, each
// title typed on the way kept.
TEST(ColumnsAndRows, TabInATitleEditorGoesAcrossBothTables)
{
    Window w;
    const quint32 titles = w.list().numberOfVisibleColumns();
    ASSERT_EQ(w.doc().tableViewLocked().numberOfColumns(), 1);
    // The open title editor, as "L0" or "M3"; "" when none.
    const auto open = [&]() -> std::string {
        for (QVTableView *table : {&w.doc().tableViewLocked(), &w.doc().tableView()})
            if (QVColumnTitleEditor *editor = table->headerView()->headerEditionView())
                return (table == &w.doc().tableViewLocked() ? "L" : "M") + std::to_string(editor->column());
        return "";
    };
    const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        for (QVTableView *table : {&w.doc().tableViewLocked(), &w.doc().tableView()})
            if (QVColumnTitleEditor *editor = table->headerView()->headerEditionView()) {
                QTest::keyClick(editor->editionTextView(), key, modifiers);
                break;
            }
        w.settle();
    };
    const std::string last = "M" + std::to_string(titles - 2);
    w.doc().editColumnTitle(titles - 1);
    ASSERT_EQ(open(), last);
    QTest::keyClicks(w.doc().tableView().headerView()->headerEditionView()->editionTextView(),
                     QStringLiteral("+"));
    key(Qt::Key_Tab);
    EXPECT_EQ(open(), "L0") << "the last title goes on to the locked first one";
    EXPECT_TRUE(w.list().titleOfColumnAtIndex(titles - 1).endsWith(u'+'));
    EXPECT_EQ(w.core().selection().columns, QList<int>{0});
    key(Qt::Key_Tab);
    EXPECT_EQ(open(), "M0");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(open(), "L0");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(open(), last) << "back from the first title to the last";
    key(Qt::Key_Escape);
    EXPECT_EQ(open(), "");
}

// The toolbar's Remove follows the selection made with the mouse, as the
// menu's item does: on for a selected column, off for a single cell.
TEST(ColumnsAndRows, TheToolbarsRemoveFollowsTheSelection)
{
    Window w;
    QAction *remove = w.doc().commands().toolbar()->findChild<QAction *>(QStringLiteral("Remove"));
    ASSERT_TRUE(remove);
    QVTableView &table = w.doc().tableView();
    const auto clickCell = [&](qint32 column, qint32 row) {
        const QPoint at = table.frameOfCellAtColumnRow(column, row)
                              .translated(-table.visibleRect().topLeft())
                              .center()
                              .toPoint();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
        w.settle();
    };
    clickCell(GridTest::Amount, firstDataRow(w.doc()));
    EXPECT_FALSE(remove->isEnabled());
    QVTableHeaderView &header = *table.headerView();
    QTest::mouseClick(&header, Qt::LeftButton, {},
                      header.headerRectOfColumn(GridTest::Amount).center().toPoint());
    w.settle();
    ASSERT_EQ(w.core().selection().columns, QList<int>{int(kAmount)});
    EXPECT_TRUE(remove->isEnabled());
    clickCell(GridTest::Comment, firstDataRow(w.doc()) + 1);
    EXPECT_FALSE(remove->isEnabled());
}

TEST(ColumnsAndRows, ChangesATypeAndAFormat)
{
    Window w;
    w.selectColumn(kQuantity);
    std::string before = w.archive();
    w.doc().changeColumnTypeOfSelectedColumn(QVColumn::Text);
    w.settle();
    EXPECT_EQ(w.list().columnAtIndex(kQuantity)->type(), QVColumn::Text);
    w.expectUndoRedo(before, "type");

    w.selectColumn(kAmount);
    before = w.archive();
    w.doc().useNumberFormat(QStringLiteral("#,##0.000"));
    w.settle();
    w.expectUndoRedo(before, "number format");
    EXPECT_EQ(w.core().undoManager().undoActionName(), QVLocalized::text("format"));
}

TEST(ColumnsAndRows, MovesAColumnByItsTitleAndHidesIt)
{
    Window w;
    QVTableHeaderView &header = *w.doc().tableView().headerView();
    const QString moved = w.list().titleOfColumnAtIndex(kAmount);
    const std::string before = w.archive();
    const QPoint from = header.headerRectOfColumn(GridTest::Amount).center().toPoint();
    const QPoint to = header.headerRectOfColumn(GridTest::Date).center().toPoint() + QPoint(10, 0);
    QTest::mousePress(&header, Qt::LeftButton, {}, from);
    QTest::mouseMove(&header, from + QPoint(8, 0));
    QTest::mouseMove(&header, to);
    QTest::mouseRelease(&header, Qt::LeftButton, {}, to);
    w.settle();
    EXPECT_EQ(w.list().titleOfColumnAtIndex(kAmount + 1), moved);
    w.expectUndoRedo(before, "move");

    const quint32 columns = w.list().numberOfVisibleColumns();
    w.selectColumn(kComment);
    const std::string shown = w.archive();
    w.doc().hideSelectedColumns();
    w.settle();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns - 1);
    w.expectUndoRedo(shown, "hide");
}

TEST(ColumnsAndRows, DeletesRowsAndAColumnAfterItsConfirmation)
{
    Window w;
    const quint32 stored = w.list().numberOfRecordedRows();
    const int row = firstDataRow(w.doc());
    w.selectCells(QRect(0, row, int(w.list().numberOfVisibleColumns()), 2));
    std::string before = w.archive();
    w.doc().performDelete();
    w.settle();
    EXPECT_EQ(w.list().numberOfRecordedRows(), stored - 2);
    w.expectUndoRedo(before, "delete rows");

    // A column holding data asks; "Annuler" keeps it, "Supprimer" deletes.
    const quint32 columns = w.list().numberOfVisibleColumns();
    w.selectColumn(kComment);
    before = w.archive();
    const QString title =
        qvFormat(QVLocalized::text("Delete_Column_Title_1"), {w.list().titleOfColumnAtIndex(kComment)});
    w.presenter.answerAlert(title, QVAlert::DefaultReturn);
    w.doc().performDelete();
    w.settle();
    EXPECT_EQ(w.archive(), before);
    w.presenter.answerAlert(title, QVAlert::AlternateReturn);
    w.doc().performDelete();
    w.settle();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns - 1);
    EXPECT_EQ(w.presenter.unansweredCount(), 0);
    w.expectUndoRedo(before, "delete column");
}

// The question the deletion of a column holding data asks is a critical
// alert on the window, "Annuler" its default answer: Escape keeps the column.
TEST(ColumnsAndRows, TheColumnDeletionQuestionIsACriticalAlert)
{
    Window w;
    w.doc().setSheetPresenter(nullptr); // the window's own sheets
    w.selectColumn(kComment);
    const std::string before = w.archive();
    w.doc().performDelete();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), qvFormat(QVLocalized::text("Delete_Column_Title_1"),
                                    {w.list().titleOfColumnAtIndex(kComment)}));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QVLocalized::text("Annuler"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    w.settle();
    EXPECT_EQ(w.archive(), before);
}

TEST(ColumnsAndRows, AColourDroppedOnATitleColoursTheColumn)
{
    Window w;
    QVTableHeaderView &header = *w.doc().tableView().headerView();
    const std::string before = w.archive();
    QMimeData data;
    data.setColorData(QColor(200, 40, 40, 128));
    const QPointF at = header.headerRectOfColumn(GridTest::Town).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&header, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&header, &drop);
    w.settle();
    const quint32 town = GridTest::Town + 1;
    EXPECT_TRUE(w.list().backgroundOfColumnAtIndex(town));
    ASSERT_TRUE(w.list().backgroundColorOfColumnAtIndex(town));
    EXPECT_NEAR(w.list().backgroundColorOfColumnAtIndex(town)->red, 200 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(w.list().backgroundColorOfColumnAtIndex(town)->alpha, 1) << "made opaque";
    w.expectUndoRedo(before, "colour");
    EXPECT_EQ(w.core().undoManager().undoActionName(), QVLocalized::text("couleur de colonne"));
}

TEST(ColumnsAndRows, WidthSheetAndWidthCommandsKeepTheLimits)
{
    Window w;
    w.selectColumn(kAmount);
    const std::string before = w.archive();
    w.presenter.answerSheet(QStringLiteral("QVGetAName.Width"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetAName &>(dialog);
        for (const char *refused : {"39", "5001", "12.5", "abc"}) {
            sheet.nameField()->setText(QString::fromLatin1(refused));
            sheet.testNameWithString(sheet.nameField()->text());
            EXPECT_FALSE(sheet.okButton()->isEnabled()) << refused;
            EXPECT_FALSE(sheet.errorField()->text().isEmpty()) << refused;
        }
        sheet.nameField()->setText(QStringLiteral("140"));
        sheet.testNameWithString(QStringLiteral("140"));
        EXPECT_TRUE(sheet.okButton()->isEnabled());
        return int(QDialog::Accepted);
    });
    w.doc().setColumnWidth();
    w.settle();
    EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(kAmount), 140);
    w.expectUndoRedo(before, "width");

    w.doc().increaseColumnWidth();
    w.settle();
    EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(kAmount), 141);
    w.list().setWidthOfColumnAtIndex(40, kAmount);
    const int steps = w.core().undoManager().changeCount();
    w.doc().decreaseColumnWidth();
    w.settle();
    EXPECT_EQ(w.core().undoManager().changeCount(), steps) << "a column at the limit records nothing";
    w.doc().adjustColumnWidth();
    w.settle();
    EXPECT_GT(w.list().widthOfColumnAtIndex(kAmount), 40);
}

// A title's right edge dragged, as a person sizes a column: the resize
// cursor over the edge, the column following the pointer, one step when
// the button comes up, which Undo and Redo take back and give again; the
// width is saved and read back; a column goes no narrower than its limit.
TEST(ColumnsAndRows, DraggingATitlesEdgeSizesItsColumnInOneStep)
{
    Window w;
    QVTableView &table = w.doc().tableView();
    QVTableHeaderView &header = *table.headerView();
    w.selectColumn(kQuantity);
    const QList<int> selected = w.core().selection().columns;
    const std::string before = w.archive();
    const float width = w.list().widthOfColumnAtIndex(kAmount);

    QTest::mouseMove(&header, header.headerRectOfColumn(GridTest::Amount).center().toPoint());
    EXPECT_NE(header.cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(&header, edgeOf(header, GridTest::Amount) + QPoint(5, 0));
    EXPECT_EQ(header.cursor().shape(), Qt::SplitHCursor) << "either side of the edge";

    dragEdge(header, GridTest::Amount, 40, [&] {
        EXPECT_EQ(table.tableColumnAt(GridTest::Amount)->width(), width + 40) << "the column follows";
        EXPECT_FALSE(w.core().undoManager().canUndo()) << "nothing recorded before the release";
    });
    w.settle();
    EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(kAmount), width + 40);
    EXPECT_EQ(table.tableColumnAt(GridTest::Amount)->width(), width + 40);
    EXPECT_EQ(w.core().selection().columns, selected) << "the edge selects nothing";
    EXPECT_EQ(w.core().undoManager().undoActionName(), QVLocalized::text("largeur de colonne"));
    EXPECT_TRUE(w.doc().isDocumentEdited());
    w.expectUndoRedo(before, "edge dragged");
    w.doc().undoAction()->trigger();
    EXPECT_FALSE(w.core().undoManager().canUndo()) << "one step";
    EXPECT_EQ(table.tableColumnAt(GridTest::Amount)->width(), width);
    w.doc().redoAction()->trigger();
    EXPECT_EQ(table.tableColumnAt(GridTest::Amount)->width(), width + 40);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Largeurs.quirel"));
    ASSERT_TRUE(w.core().saveToFile(path).isNull());
    {
        QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
        ASSERT_TRUE(read.list);
        OpenedWindow reopened(std::make_unique<QVListDocument>(std::move(read)));
        EXPECT_FLOAT_EQ(reopened.list().widthOfColumnAtIndex(kAmount), width + 40);
        EXPECT_EQ(reopened.doc().tableView().tableColumnAt(GridTest::Amount)->width(), width + 40);
    }

    // Dragged far to the left, a column stops at its limit, a score column
    // at a wider one.
    const struct
    {
        GridTest::MainColumn column;
        float limit;
    } limits[] = {{GridTest::Amount, 40}, {GridTest::Score, 70}};
    for (const auto &c : limits) {
        dragEdge(header, c.column, -300,
                 [&] { EXPECT_EQ(table.tableColumnAt(c.column)->width(), c.limit) << "while dragging"; });
        w.settle();
        EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(quint32(c.column) + 1), c.limit) << c.column;
    }
}

// The locked column's edge: the locked pane widens with it; a grid of
// thick vertical lines records the list's width, without the line.
TEST(ColumnsAndRows, DraggingTheLockedTitlesEdgeWidensTheLockedPane)
{
    Window w;
    ASSERT_TRUE(
        w.core().commitStyleAttributes({{QString(QVStyleAttributes::kGridVerticalLine), true},
                                        {QString(QVStyleAttributes::kGridVerticalLineThickness), 3}}));
    w.settle();
    w.core().undoManager().removeAllActions();
    QVTableView &locked = w.doc().tableViewLocked();
    QVTableHeaderView &header = *locked.headerView();
    const std::string before = w.archive();
    const float width = w.list().widthOfColumnAtIndex(0);
    ASSERT_EQ(locked.tableColumnAt(0)->width(), width + 2);
    const int pane = locked.width();

    dragEdge(header, 0, 30, [&] { EXPECT_EQ(locked.width(), pane + 30) << "the pane follows"; });
    w.settle();
    EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(0), width + 30);
    EXPECT_EQ(locked.tableColumnAt(0)->width(), width + 32);
    EXPECT_EQ(locked.width(), pane + 30);
    EXPECT_TRUE(w.core().selection().columns.isEmpty());
    w.expectUndoRedo(before, "locked edge dragged");
    w.doc().undoAction()->trigger();
    w.settle();
    EXPECT_EQ(locked.width(), pane);
}

// A press on an edge is no click on the title: it selects nothing, moves
// nothing and opens no title editor, in the title-editing mode too; an
// editor open over a title follows the title as the edges move.
TEST(ColumnsAndRows, APressOnATitlesEdgeNeitherSelectsNorMovesTheColumn)
{
    Window w;
    QVTableView &table = w.doc().tableView();
    QVTableHeaderView &header = *table.headerView();
    const std::string before = w.archive();
    for (const bool editable : {false, true}) {
        table.setColumnsTitleEditable(editable);
        const QPoint edge = edgeOf(header, GridTest::Town);
        QTest::mouseClick(&header, Qt::LeftButton, {}, edge);
        QTest::mouseDClick(&header, Qt::LeftButton, {}, edge);
        w.settle();
        EXPECT_TRUE(w.core().selection().columns.isEmpty()) << editable;
        EXPECT_FALSE(header.headerEditionView()) << editable;
        EXPECT_EQ(w.archive(), before) << editable;
    }
    table.setColumnsTitleEditable(false);
    EXPECT_FALSE(w.core().undoManager().canUndo());

    const QStringList titles = titlesOf(w.list());
    const float town = w.list().widthOfColumnAtIndex(GridTest::Town + 1);
    dragEdge(header, GridTest::Town, 150);
    w.settle();
    EXPECT_EQ(titlesOf(w.list()), titles) << "no column moved";
    EXPECT_FLOAT_EQ(w.list().widthOfColumnAtIndex(GridTest::Town + 1), town + 150);
    EXPECT_TRUE(w.core().selection().columns.isEmpty());

    w.doc().editColumnTitle(kAmount);
    QVColumnTitleEditor *editor = header.headerEditionView();
    ASSERT_TRUE(editor);
    const QRect opened = editor->geometry();
    dragEdge(header, GridTest::Amount, 30, [&] { EXPECT_EQ(editor->width(), opened.width() + 30); });
    w.settle();
    ASSERT_EQ(header.headerEditionView(), editor) << "still open";
    EXPECT_EQ(editor->geometry(), opened.adjusted(0, 0, 30, 0));
    dragEdge(header, GridTest::Town, -20);
    w.settle();
    ASSERT_EQ(header.headerEditionView(), editor);
    EXPECT_EQ(editor->geometry(), opened.adjusted(-20, 0, 10, 0));
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
}

TEST(ColumnsAndRows, TheBreakSheetInsertsTheChosenKinds)
{
    Window w;
    const int row = firstDataRow(w.doc()) + 1;
    w.selectCells(QRect(kAmount, row, 1, 1));
    const std::string before = w.archive();
    const quint32 displayed = w.list().currentRows().numberOfItems();
    w.presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetInsertBreakFlags &>(dialog);
        EXPECT_TRUE(sheet.kindButton(0)->isChecked()) << "a sub-total is proposed";
        sheet.kindButton(0)->setChecked(false);
        EXPECT_FALSE(sheet.okButton()->isEnabled()) << "no kind, no OK";
        sheet.kindButton(2)->setChecked(true);
        sheet.insertPositionMenu()->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    w.doc().insertBreak();
    w.settle();
    EXPECT_EQ(w.list().currentRows().numberOfItems(), displayed + 1);
    w.expectUndoRedo(before, "insert break");
}

TEST(ColumnsAndRows, InsertsOneColumnAndOneRowFromTheMenus)
{
    Window w;
    // The items the user chooses in the menu bar, their menus shown first.
    auto choose = [&](std::initializer_list<const char *> keys) {
        QAction *found = menuBarItemOfKeys(w.doc(), keys);
        ASSERT_TRUE(found) << *std::prev(keys.end());
        ASSERT_TRUE(found->isEnabled()) << *std::prev(keys.end());
        found->trigger();
    };
    w.selectColumn(kAmount);
    std::string before = w.archive();
    choose({"Liste", "QVContextual_Menu_Item_Column", "Inserer une colonne avant"});
    w.settle();
    EXPECT_EQ(w.list().titleOfColumnAtIndex(kAmount + 1), QStringLiteral("Montant"));
    w.expectUndoRedo(before, "insert column before");

    w.selectCells(QRect(kAmount, firstDataRow(w.doc()), 1, 1));
    before = w.archive();
    choose({"Liste", "QVContextual_Menu_Item_Line", "Inserer une ligne en dessous"});
    w.settle();
    w.expectUndoRedo(before, "insert row below");
}

// A column of the fixed pane on the left chosen by its title, "Insérer une
// colonne après" leaves the fixed run whole: the new column comes after
// the last column, as when no column of the main table is chosen.
TEST(ColumnsAndRows, InsertingAfterAFixedColumnLeavesTheFixedRunWhole)
{
    Window w;
    ASSERT_EQ(w.doc().tableViewLocked().numberOfColumns(), 1) << "the name is locked";
    const QString name = w.list().identifierOfColumnAtIndex(0);
    QVTableHeaderView &header = *w.doc().tableViewLocked().headerView();
    QTest::mouseClick(&header, Qt::LeftButton, {}, header.headerRectOfColumn(0).center().toPoint());
    w.settle();
    ASSERT_EQ(w.core().selection().columns, QList<int>{0});
    const quint32 count = w.list().numberOfVisibleColumns();
    QAction *after =
        menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Inserer une colonne apres"});
    ASSERT_TRUE(after);
    ASSERT_TRUE(after->isEnabled());
    after->trigger();
    w.settle();
    ASSERT_EQ(w.list().numberOfVisibleColumns(), count + 1);
    EXPECT_EQ(w.list().identifierOfColumnAtIndex(0), name);
    EXPECT_EQ(w.doc().tableViewLocked().numberOfColumns(), 1);
    EXPECT_EQ(w.core().selection().columns, QList<int>{int(count)});
}

TEST(ColumnsAndRows, RecopiesTheValueOfTheRowAboveIntoTheCell)
{
    Window w;
    const int row = firstDataRow(w.doc()) + 1;
    w.selectCells(QRect(kComment, row, 1, 1));
    const QVariant above = shown(w.doc(), GridTest::Comment, row - 1);
    const std::string before = w.archive();
    // With no edit in progress the cell's editor opens with the value
    // above, for the person to check: nothing is written until it ends.
    w.doc().recopy();
    w.settle();
    {
        const auto [table, column] = w.doc().tables().tableColumnOfLocation(kComment);
        auto *editor = dynamic_cast<QVTableViewEditionView *>(table->editionView());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->editedRow(), row);
        EXPECT_EQ(editor->text(), above.toString());
        EXPECT_EQ(w.archive(), before);
    }
    ASSERT_TRUE(w.doc().endEditing());
    w.settle();
    EXPECT_EQ(shown(w.doc(), GridTest::Comment, row), above);
    w.expectUndoRedo(before, "recopy");

    // While the cell is edited the text goes into the editor, to be
    // committed with the edit, and the clipboard keeps what it had.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const int next = row + 1;
    const QVariant aboveNext = shown(w.doc(), GridTest::Comment, row);
    const auto [table, column] = w.doc().tables().tableColumnOfLocation(kComment);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->editColumnRow(column, next, nullptr, true));
    w.doc().recopy();
    auto *editor = dynamic_cast<QVTableViewEditionView *>(table->editionView());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), aboveNext.toString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    ASSERT_TRUE(w.doc().endEditing());
    w.settle();
    EXPECT_EQ(shown(w.doc(), GridTest::Comment, next), aboveNext);

    // Row 0 has nothing above it.
    w.selectCells(QRect(kComment, 0, 1, 1));
    const std::string top = w.archive();
    w.doc().recopy();
    w.settle();
    EXPECT_EQ(w.archive(), top);
}
