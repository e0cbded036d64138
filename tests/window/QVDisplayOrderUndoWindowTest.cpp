// Undo and redo in a real window, with formulas that read the display
// order (the row number, the previous row plus a column): random sessions
// of edits typed into the grid's floating editor, sorts from the column
// action panel's command and the task editor's panes (with break rows),
// searches from the task editor, the toolbar's refresh, quick searches
// typed into the toolbar's field and cleared, breaks inserted from the
// menu through their sheet, and undo and redo from the Edit menu. After
// every undo and redo, each formula of the display order holds, in the
// grid, what a plain evaluation over the rows the grid shows gives; the
// grid shows the document's rows; and where the rows are the step's to
// give back, the grid shows what it showed before the step (undo) or after
// it (redo), hand-inserted break rows in their places.
#include "DocumentFixture.h"

#include "../document/ShownState.h"
#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "model/QVBreaks.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "controls/QVColumnActionPanel.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditor.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencePaneDates.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"
#include "window/sheets/QVGetInsertBreakFlags.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace DisplayOrderUndoTest {

using namespace DocumentTest;
using QVListFixtures::kEmpty;
using Controls = QVEditor_Task_Sort_Search_Controls;

const QVariantList kNumbers{-3.5, 0.0, 1.0, 2.0, 6.5, 22.0, kEmpty};
const QVariantList kTexts{QStringLiteral("été"), QStringLiteral("abc"), QStringLiteral("Zoé"),
                          QStringLiteral("b"), QString()};

QVariantList drawn(quint32 rows, QRandomGenerator &random, const QVariantList &kinds)
{
    QVariantList values;
    for (quint32 r = 0; r < rows; ++r)
        values << kinds[random.bounded(int(kinds.size()))];
    return values;
}

void settleDisplayOrder()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A column of the list being made: its title, type and values, or its
// formula (the formula's text names other columns by their place, "#n").
struct ColumnSpec
{
    QString title;
    quint32 type = QVColumn::Number;
    QVariantList values;
    QString formula;
    quint32 totalType = 0;
};

// The formulas that read the display order, by the columns' places: the
// row number, or the previous row's own value plus a column's.
struct OrderFormula
{
    int column = 0;
    int added = -1; // none: the row number
};

// The window over a list of the test's own, the task editor docked under
// it, and what the grid shows.
class OrderWindow
{
public:
    OrderWindow(quint32 rows, const std::vector<ColumnSpec> &specs)
    {
        auto list = std::shared_ptr<QVList>(QVListFixtures::listWithRows(rows).release());
        auto document = std::make_unique<QVListDocument>(list);
        for (const ColumnSpec &spec : specs) {
            const QVColumnPtr column = QVListFixtures::addColumn(*list, spec.type, spec.values);
            column->setTitre(spec.title);
            mColumns.push_back(column);
            if (spec.totalType)
                list->setTotalTypeOfColumnAtIndex(spec.totalType, quint32(mColumns.size() - 1));
        }
        for (size_t c = 0; c < specs.size(); ++c) {
            if (specs[c].formula.isEmpty())
                continue;
            QString text = specs[c].formula;
            for (size_t d = mColumns.size(); d-- > 0;)
                text.replace(QStringLiteral("#%1").arg(d), refOf(mColumns[d]));
            document->commitUseColumnRelation(quint32(c), formula(text));
        }
        mWindow = std::make_unique<OpenedWindow>(std::move(document));
        QApplication::setActiveWindow(&doc().mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&doc().mainWindow()));
        QVEditor_Task::installFactory();
        EXPECT_TRUE(doc().showTaskEditor(QStringLiteral("1")));
        mTask = qobject_cast<QVEditor_Task *>(doc().qvEditor());
        EXPECT_NE(mTask, nullptr);
        settleDisplayOrder();
        core().undoManager().removeAllActions();
    }
    ~OrderWindow() { QVEditor::setFactory(QVEditor::kTaskEditor, {}); }

    QVDocument &doc() { return mWindow->doc(); }
    QVListDocument &core() { return mWindow->core(); }
    const QVList &list() { return core().list(); }
    QVTableView &table() { return doc().tableView(); }
    QVEditor_Task &task() { return *mTask; }
    const QVColumnPtr &column(int c) const { return mColumns[size_t(c)]; }
    int columns() const { return int(mColumns.size()); }
    QString identifier(int c) const { return mColumns[size_t(c)]->identifier(); }
    // The column's place in the grid's main table (no column is locked).
    int gridColumn(int c)
    {
        return int(list().indexOfColumnWithIdentifier(identifier(c)));
    }

    // --- what the grid shows
    QVariant shownValue(int c, int row)
    {
        const QVTableColumn *tableColumn = table().tableColumnAt(gridColumn(c));
        return tableColumn ? doc().dataSource().objectValueForTableColumnRow(table(), *tableColumn, row)
                           : QVariant();
    }
    // Each row of the grid: the stored row or the break line (by identity)
    // with what every column shows; then the total row.
    QString shownState()
    {
        QStringList lines;
        const QVIntegerArray &rows = list().currentRows();
        for (int r = 0; r < table().numberOfRows(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns(); ++c)
                cells << ShownState::valueText(shownValue(c, r));
            if (quint32(r) >= rows.numberOfItems()) {
                lines << QStringLiteral("total: ") + cells.join(QLatin1Char(' '));
                continue;
            }
            const qint32 entry = rows.intAtLocation(quint32(r));
            if (entry >= 0) {
                lines << QStringLiteral("row %1: %2").arg(entry).arg(cells.join(QLatin1Char(' ')));
                continue;
            }
            const QVBreakLinePtr line = list().currentBreaks()->breakLineAtPosition(quint32(-entry));
            lines << QStringLiteral("line %1 mask %2: %3")
                         .arg(quintptr(line.get()), 0, 16)
                         .arg(line ? line->breakMask() : 0)
                         .arg(cells.join(QLatin1Char(' ')));
        }
        return lines.join(QLatin1Char('\n'));
    }
    // Where the grid does not show the document's rows: as many rows (and
    // the total row when there is one), each cell as the list holds it.
    std::optional<QString> gridFault()
    {
        const QVList &l = list();
        const quint32 displayed = l.numberOfDisplayedRows();
        if (displayed != l.currentRows().numberOfItems())
            return QStringLiteral("the list counts %1 displayed rows and holds %2")
                .arg(displayed)
                .arg(l.currentRows().numberOfItems());
        const QVRowPipelineOptions &options = core().rowOptions();
        if (quickSearch().quickSearchField() != options.quickSearchText.trimmed())
            return QStringLiteral("the quick search field shows '%1' where the rows are filtered by '%2'")
                .arg(quickSearch().quickSearchField(), options.quickSearchText);
        const int expected = int(displayed) + (core().hasRowTotal() ? 1 : 0);
        if (table().numberOfRows() != expected)
            return QStringLiteral("the grid shows %1 rows where the document has %2")
                .arg(table().numberOfRows())
                .arg(expected);
        for (int r = 0; r < int(displayed); ++r)
            for (int c = 0; c < columns(); ++c) {
                const QVIdentifierPtr id = l.identifierForVisibleColumnAtIndex(quint32(gridColumn(c)));
                const QVariant held = l.objectValueForIdentifierRow(*id, quint32(r));
                if (ShownState::valueText(held) != ShownState::valueText(shownValue(c, r)))
                    return QStringLiteral("row %1 of the grid shows %2 in %3 where the list holds %4")
                        .arg(r)
                        .arg(ShownState::valueText(shownValue(c, r)), identifier(c),
                             ShownState::valueText(held));
            }
        return std::nullopt;
    }
    // Where a formula of the display order shows, in the grid, another value
    // than a plain evaluation over the rows as the grid shows them.
    std::optional<QString> orderFormulaFault(const std::vector<OrderFormula> &formulas)
    {
        const auto at = [this](int c) {
            return [this, c](quint32 p) {
                const QVariant shown = shownValue(c, int(p));
                return shown.isValid() ? shown.toDouble() : kEmpty;
            };
        };
        for (const OrderFormula &f : formulas)
            if (std::optional<QString> fault = ShownState::orderFormulaFault(
                    list().currentRows(), QLatin1Char('\'') + column(f.column)->titre() + QLatin1Char('\''),
                    at(f.column), f.added >= 0 ? std::function<double(quint32)>(at(f.added)) : nullptr))
                return fault;
        return std::nullopt;
    }

    // --- what a person does
    QVTableViewEditor *editor()
    {
        QVTableViewEditor *open = doc().tableViewLocked().editionView();
        return open ? open : table().editionView();
    }
    QWidget *keyTarget()
    {
        if (QVTableViewEditor *open = editor())
            return open->control();
        return &table();
    }
    void key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    // Types the text into the widget key by key, letters with accents
    // included.
    void typeInto(QWidget *target, const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(target, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QCoreApplication::processEvents();
            // The first key opens the editor: the next ones go to it.
            target = keyTarget();
        }
    }
    void clickCell(int c, int row)
    {
        QVTableView &t = table();
        const int column = gridColumn(c);
        t.scrollRowToVisible(row);
        t.scrollColumnToVisible(column);
        const QPoint at =
            t.frameOfCellAtColumnRow(column, row).translated(-t.visibleRect().topLeft()).center().toPoint();
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // The cell selected by a click, no editor left open.
    void selectCell(int c, int row)
    {
        clickCell(c, row);
        if (editor())
            key(keyTarget(), Qt::Key_Escape);
    }
    // Types the value into the cell, as the column's format writes it, and
    // Return (the editor then opens on the row below, which `leaveOpen`
    // keeps; else Escape closes it). False when no editor opened.
    bool typeValue(int c, int row, const QVariant &value, bool leaveOpen)
    {
        clickCell(c, row);
        const bool empty =
            !value.isValid() || (value.typeId() == QMetaType::Double && std::isnan(value.toDouble())) ||
            (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        if (empty) {
            key(keyTarget(), Qt::Key_Delete);
        } else {
            const QVFormatterPtr formatter = list().formatterOfColumnAtIndex(quint32(gridColumn(c)));
            typeInto(keyTarget(), formatter ? formatter->stringForObjectValue(value) : value.toString());
        }
        if (!editor())
            return false;
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        runLate();
        QCoreApplication::processEvents();
        if (!leaveOpen && editor())
            key(keyTarget(), Qt::Key_Escape);
        settleDisplayOrder();
        return true;
    }
    // What runs once the next command's event is handled, before the event
    // loop comes back (and closes the command's step): a timer that fell due
    // meanwhile.
    void setLate(std::function<void()> late) { mLate = std::move(late); }
    void runLate()
    {
        if (std::function<void()> late = std::exchange(mLate, {}))
            late();
    }
    void undo()
    {
        doc().undoAction()->trigger();
        settleDisplayOrder();
    }
    void redo()
    {
        doc().redoAction()->trigger();
        settleDisplayOrder();
    }
    void refresh()
    {
        QAction *item = doc().commands().toolbarItem(QStringLiteral("Refresh"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        runLate();
        settleDisplayOrder();
    }
    QVQuickSearch &quickSearch() { return *doc().commands().quickSearch(); }
    // The toolbar's field, clicked as a person does before typing.
    QLineEdit &clickQuickSearchField()
    {
        QLineEdit &field = quickSearch().field();
        QTest::mouseClick(&field, Qt::LeftButton, {}, field.rect().center());
        QCoreApplication::processEvents();
        return field;
    }
    // Types the words into the toolbar's field and waits for its delay, or
    // presses Return, which searches at once.
    void typeQuickSearch(const QString &words, QVManualTimerFactory *time, bool returnKey = false)
    {
        QLineEdit &field = clickQuickSearchField();
        typeIntoField(field, words);
        if (returnKey) {
            QTest::keyClick(&field, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        waitForQuickSearch(time);
    }
    // Types the words into the toolbar's field; its delay runs.
    void typeQuickSearchOnly(const QString &words) { typeIntoField(clickQuickSearchField(), words); }
    // Empties the field as a person does: all selected, then Backspace; or
    // its clear button.
    void clearQuickSearch(QVManualTimerFactory *time, bool button = false)
    {
        QLineEdit &field = clickQuickSearchField();
        QAction *clear = field.findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        if (button && clear) {
            clear->trigger();
        } else {
            field.selectAll();
            QTest::keyClick(&field, Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
        waitForQuickSearch(time);
    }
    // The column's pane of the columns tab, the column selected.
    QVEditor_Task_Column_Facette_Sort_Search *columnSortPane(int c)
    {
        QVDocumentSelection selection;
        selection.columns = {gridColumn(c)};
        core().selectAndAnnounce(selection);
        settleDisplayOrder();
        task().selectTabViewItemWithIdentifier(QStringLiteral("1"));
        task().columnFacetteTableView().selectRow(3);
        settleDisplayOrder();
        return dynamic_cast<QVEditor_Task_Column_Facette_Sort_Search *>(task().columnFacetteEditor());
    }
    // The sort-and-search tab's pane on the column.
    QVEditor_Task_Sort_Search_Facette_Sort_Search *sortSearchPane(int c)
    {
        task().selectTabViewItemWithIdentifier(QStringLiteral("2"));
        settleDisplayOrder();
        task().sortSearchSelectColumnWithIdentifier(identifier(c));
        settleDisplayOrder();
        return dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task().sortSearchFacetteEditor());
    }
    // The item of the menu (by objectName) titled by the key, the menu shown
    // first as a person opens it; null when it is not enabled.
    QAction *menuItem(const char *menuName, const char *titleKey)
    {
        QMenu *menu = doc().commands().menuNamed(QString::fromLatin1(menuName));
        if (!menu)
            return nullptr;
        emit menu->aboutToShow();
        for (QAction *action : menu->actions())
            if (action->text() == localized(titleKey))
                return action->isEnabled() ? action : nullptr;
        return nullptr;
    }
    // Runs the item, as a click on it does; false when it is not enabled.
    bool choose(const char *menuName, const char *titleKey)
    {
        QAction *item = menuItem(menuName, titleKey);
        if (!item)
            return false;
        item->trigger();
        settleDisplayOrder();
        return true;
    }
    // The whole row selected: a click on its first cell, a Shift-click on its last.
    void selectRow(int row)
    {
        QVTableView &t = table();
        const int last = t.numberOfColumns() - 1;
        t.scrollRowToVisible(row);
        t.scrollColumnToVisible(0);
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                          t.frameOfCellAtColumnRow(0, row).translated(-t.visibleRect().topLeft()).center().toPoint());
        t.scrollColumnToVisible(last);
        QTest::mouseClick(
            t.viewport(), Qt::LeftButton, Qt::ShiftModifier,
            t.frameOfCellAtColumnRow(last, row).translated(-t.visibleRect().topLeft()).center().toPoint());
        QCoreApplication::processEvents();
    }
    // Inserts break rows from the Breaks menu: a cell of the row selected,
    // the sheet answered with the kinds and the position.
    bool insertBreak(int row, quint32 masks, quint32 position, QVScriptedSheetPresenter &presenter)
    {
        selectCell(0, row);
        QAction *item = menuItem("menuBreaks", "Intercaler…");
        if (!item)
            return false;
        presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [masks, position](QDialog &dialog) {
            auto &sheet = static_cast<QVGetInsertBreakFlags &>(dialog);
            for (int i = 0; i < 4; ++i)
                sheet.kindButton(i)->setChecked(masks & (1u << i));
            const int index = sheet.insertPositionMenu()->findData(position);
            if (index >= 0)
                sheet.insertPositionMenu()->setCurrentIndex(index);
            return int(QDialog::Accepted);
        });
        item->trigger();
        presenter.deliverAnswers();
        settleDisplayOrder();
        return true;
    }

private:
    void typeIntoField(QLineEdit &field, const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(&field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QCoreApplication::processEvents();
        }
    }
    // Waits for the delay to end (moving the hand-driven clock when there is
    // one): the words are searched, unless an edit refuses to end.
    void waitForQuickSearch(QVManualTimerFactory *time)
    {
        if (time)
            time->advance(QVQuickSearch::kLongDelayMs + 10);
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return !quickSearch().isTimerActive(); }, 3000));
        settleDisplayOrder();
    }

    std::unique_ptr<OpenedWindow> mWindow;
    std::vector<QVColumnPtr> mColumns;
    std::function<void()> mLate;
    QVEditor_Task *mTask = nullptr;
};

// The columns of the random sessions: numbers, texts with accents, a date,
// a check box, the row number and a running sum of another column.
constexpr int kNumber0 = 0, kRowNumber = 1, kText2 = 2, kRunning = 3, kDate4 = 4, kText5 = 5, kNumber6 = 6,
              kNumber7 = 7;

std::vector<ColumnSpec> sessionColumns(quint32 rows, QRandomGenerator &random, int added)
{
    QVariantList dates;
    for (quint32 r = 0; r < rows; ++r)
        dates << (random.bounded(4) == 0 ? QVariant(QDateTime())
                                         : QVariant(QVListFixtures::day(2024, 1 + int(random.bounded(3)),
                                                                        1 + int(random.bounded(28)))));
    // Totals of every kind, the formulas' own among them, so that break rows
    // show values.
    const quint32 numberTotals[] = {0, 2, 16, 32, 256};
    const auto total = [&] { return numberTotals[random.bounded(5)]; };
    const quint32 textTotal = random.bounded(2) ? 4096 : 1;
    return {
        {QStringLiteral("number 0"), QVColumn::Number, drawn(rows, random, kNumbers), {}, total()},
        {QStringLiteral("number 1"), QVColumn::Number, {}, QStringLiteral("Ligne()"), total()},
        {QStringLiteral("text 2"), QVColumn::Text, drawn(rows, random, kTexts), {}, textTotal},
        {QStringLiteral("number 3"), QVColumn::Number, {}, QStringLiteral("Précédent()+#%1").arg(added), total()},
        {QStringLiteral("date 4"), QVColumn::Date, dates, {}},
        {QStringLiteral("text 5"), QVColumn::Text, drawn(rows, random, kTexts), {}},
        {QStringLiteral("number 6"), QVColumn::Number, drawn(rows, random, {0.0, 1.0}), {}, total()},
        {QStringLiteral("number 7"), QVColumn::Number, drawn(rows, random, {1.0, 2.0, 3.0, kEmpty}), {}, total()},
    };
}

// One thing a person does in a session. Rows are picked among the data rows
// shown at the time (`pick` modulo their number), so that a session with
// some actions taken out still replays.
struct Action
{
    enum Kind
    {
        Type,       // a value typed into a cell, then Return
        PanelSort,  // the column action panel's sort button
        PaneSort,   // the columns tab's pane: an order, perhaps the only one, perhaps a break
        TabSort,    // the sort-and-search tab: an order, perhaps a break
        Search,     // the sort-and-search tab: an operator and its bounds
        Refresh,    // the toolbar's refresh
        Quick,      // a quick search typed into the toolbar's field
        QuickClear, // the field emptied
        Break,      // the Breaks menu's sheet
        Undo,       // the Edit menu's
        Redo,
        WeekFirst,  // the preferences' first day of the week changed
        Invalid,    // letters typed into a number cell and Return: refused, the editor stays
        BreakSame,  // the Breaks menu's same break again
        DeleteRow,  // a whole row selected (a break row when there is one), the Rows menu's delete
        InsertRow,  // the Rows menu's insertion below the row
        HideBreaks, // the List menu's hide or show of break rows
        AllRows,    // the toolbar's all-rows task
        QuickMode,  // the quick search's menu: in cells or in lines
        AllRowsMenu, // the List menu's all rows: no quick search, no search
        Reindex,    // the Columns menu's rebuilding of a column's index (the rows rebuilt, no step)
    };
    Kind kind = Undo;
    int column = 0;
    quint32 pick = 0;
    int row = -1; // a displayed row, instead of a data row picked
    QVariant value{};
    qint32 order = -1;
    bool only = false;
    quint32 mask = 0; // a break kind, or the sheet's kinds
    quint32 position = 0;
    QString bound{}, maximum{};
    bool leaveOpen = false;
    bool thenClear = false;
    // Typed into the quick search's field just before: its delay ends while
    // the action's step is still open.
    QString lateQuick{};

    QString where() const
    {
        return row >= 0 ? QStringLiteral("displayed row %1").arg(row) : QStringLiteral("data row #%1").arg(pick);
    }
    QString text(const OrderWindow &w) const
    {
        if (!lateQuick.isEmpty()) {
            Action plain = *this;
            plain.lateQuick.clear();
            return QStringLiteral("quick search %1 typed, its delay ending during %2")
                .arg(lateQuick, plain.text(w));
        }
        const QString title = w.column(column)->titre();
        switch (kind) {
        case Type:
            return QStringLiteral("type %1 in '%2' at %3%4")
                .arg(ShownState::valueText(value), title, where())
                .arg(leaveOpen ? QStringLiteral(" (editor left open)") : QString());
        case PanelSort:
            return QStringLiteral("panel sort '%1'").arg(title);
        case PaneSort:
            return QStringLiteral("pane sort '%1' %2%3 mask %4")
                .arg(title)
                .arg(order)
                .arg(only ? QStringLiteral(" only") : QString())
                .arg(mask);
        case TabSort:
            return QStringLiteral("tab sort '%1' %2 mask %3").arg(title).arg(order).arg(mask);
        case Search:
            return QStringLiteral("search '%1' op %2 '%3' '%4'").arg(title).arg(order).arg(bound, maximum);
        case Refresh:
            return QStringLiteral("refresh");
        case Quick:
            return QStringLiteral("quick search %1%2%3")
                .arg(bound, only ? QStringLiteral(" and Return") : QString(),
                     thenClear ? QStringLiteral(" then cleared") : QString());
        case QuickClear:
            return QStringLiteral("quick search cleared%1").arg(leaveOpen ? QStringLiteral(" by its button") : QString());
        case Break:
            return QStringLiteral("breaks %1 at %2 of %3").arg(mask).arg(position).arg(where());
        case Undo:
            return QStringLiteral("undo");
        case Redo:
            return QStringLiteral("redo");
        case WeekFirst:
            return QStringLiteral("first day of the week %1").arg(position);
        case Invalid:
            return QStringLiteral("letters typed in '%1' at %2").arg(title, where());
        case BreakSame:
            return QStringLiteral("same break at %1").arg(where());
        case DeleteRow:
            return QStringLiteral("delete %1row at %2").arg(only ? QStringLiteral("break ") : QString(), where());
        case InsertRow:
            return QStringLiteral("insert a row below %1").arg(where());
        case HideBreaks:
            return QStringLiteral("hide or show break rows");
        case AllRows:
            return QStringLiteral("all rows");
        case QuickMode:
            return QStringLiteral("quick search in %1").arg(only ? QStringLiteral("cells") : QStringLiteral("lines"));
        case AllRowsMenu:
            return QStringLiteral("the List menu's all rows");
        case Reindex:
            return QStringLiteral("index of '%1' rebuilt").arg(title);
        }
        return {};
    }
};

// What the actions act on.
constexpr int kSortable[] = {kNumber0, kText2, kRunning, kRowNumber, kNumber7, kDate4, kText5};
constexpr int kSearchable[] = {kNumber0, kText2, kRunning, kNumber7, kText5, kRowNumber};
constexpr int kEditable[] = {kNumber0, kNumber0, kNumber7, kText2, kText5};

std::vector<Action> randomActions(QRandomGenerator &random, int count)
{
    const auto pick = [&random](quint32 n) { return n == 0 ? 0u : random.bounded(n); };
    const QString words[] = {QStringLiteral("é"), QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("zo")};
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i) {
        Action a;
        switch (pick(20)) {
        case 0:
        case 1:
            a.kind = Action::Type;
            a.column = kEditable[pick(5)];
            a.pick = pick(1000);
            a.value = a.column == kText2 || a.column == kText5
                          ? kTexts[qsizetype(pick(quint32(kTexts.size())))]
                          : kNumbers[qsizetype(pick(quint32(kNumbers.size())))];
            a.leaveOpen = pick(2);
            break;
        case 2:
            a.kind = Action::PanelSort;
            a.column = kSortable[pick(7)];
            break;
        case 3:
            a.kind = Action::PaneSort;
            a.column = kSortable[pick(7)];
            a.order = pick(2) ? -1 : 1;
            a.only = pick(2);
            a.mask = pick(2) ? 1u << pick(4) : 0;
            break;
        case 4:
            a.kind = Action::TabSort;
            a.column = kSortable[pick(7)];
            a.order = pick(2) ? -1 : 1;
            a.mask = pick(2) ? 1u << pick(4) : 0;
            break;
        case 5: {
            a.kind = Action::Search;
            a.column = kSearchable[pick(6)];
            const bool text = a.column == kText2 || a.column == kText5;
            a.order = qint32(1 + pick(text ? 12 : 8));
            a.bound = text ? QStringList{QStringLiteral("é"), QStringLiteral("a"), QStringLiteral("Zoé"),
                                         QStringLiteral("b")}[pick(4)]
                           : QString::number(pick(4));
            a.maximum = QString::number(3 + pick(20));
            break;
        }
        case 6:
            a.kind = Action::Refresh;
            break;
        case 7:
            a.kind = pick(2) ? Action::Quick : Action::QuickClear;
            a.bound = words[pick(4)];
            a.thenClear = pick(3) != 0;
            a.only = pick(3) == 0;      // Return rather than the delay
            a.leaveOpen = pick(2) != 0; // the clear button rather than Backspace
            break;
        case 10:
            a.kind = Action::Invalid;
            a.column = pick(2) ? kNumber0 : kNumber7;
            a.pick = pick(1000);
            break;
        case 11:
            a.kind = Action::BreakSame;
            a.pick = pick(1000);
            break;
        case 12:
            a.kind = Action::DeleteRow;
            a.pick = pick(1000);
            a.only = pick(3) != 0;
            break;
        case 13:
            a.kind = Action::InsertRow;
            a.pick = pick(1000);
            break;
        case 14:
            a.kind = pick(2) ? Action::HideBreaks : Action::AllRows;
            break;
        case 16:
            a.kind = pick(2) ? Action::AllRowsMenu : Action::Reindex;
            a.column = kSortable[pick(7)];
            break;
        case 15:
            a.kind = Action::QuickMode;
            a.only = pick(2);
            break;
        case 9:
            a.kind = Action::WeekFirst;
            a.position = pick(7);
            break;
        case 8:
            a.kind = Action::Break;
            a.pick = pick(1000);
            a.mask = 1u + pick(15);
            a.position = 1 + pick(3);
            break;
        default:
            a.kind = pick(3) != 0 ? Action::Undo : Action::Redo;
            break;
        }
        if ((a.kind == Action::Type || a.kind == Action::PanelSort || a.kind == Action::Refresh) && pick(4) == 0)
            a.lateQuick = words[pick(4)];
        actions.push_back(a);
    }
    return actions;
}

struct SessionOptions
{
    bool realTimers = false;
};

// Runs actions in a window and checks, after each, that the grid shows the
// document's rows and that the formulas of the display order read them;
// after each undo and redo, also that the grid shows what it showed before
// the step (undo) or after it (redo) when the same quick search is in force.
// Actions that cannot be done at their moment (nothing to undo, no data
// row) are passed over.
class Session
{
public:
    Session(OrderWindow &window, std::vector<OrderFormula> formulas, QVManualTimerFactory *clock,
            QString title)
        : w(window), mFormulas(std::move(formulas)), mClock(clock), mTitle(std::move(title))
    {
        w.doc().setSheetPresenter(&mPresenter);
    }

    // The first fault of the action, with the actions that led to it.
    std::optional<QString> perform(const Action &a)
    {
        // A delay left running by an action passed over ends first.
        w.runLate();
        settleDisplayOrder();
        const QVIntegerArray &shownRows = w.list().currentRows();
        std::vector<int> dataRows;
        for (quint32 p = 0; p < shownRows.numberOfItems(); ++p)
            if (shownRows.intAtLocation(p) >= 0)
                dataRows.push_back(int(p));
        const int row = a.row >= 0 ? a.row : dataRows.empty() ? -1 : dataRows[a.pick % dataRows.size()];
        // The words typed just before the action, their delay ending while
        // its step is still open.
        const auto typeLate = [&] {
            if (a.lateQuick.isEmpty() || !mClock || !quickInForce().isEmpty() || w.quickSearch().isTimerActive())
                return;
            w.typeQuickSearchOnly(a.lateQuick);
            w.setLate([this] { mClock->advance(QVQuickSearch::kLongDelayMs + 10); });
        };
        switch (a.kind) {
        case Action::Type:
            if (row < 0)
                return std::nullopt;
            typeLate();
            act([&] { w.typeValue(a.column, row, a.value, a.leaveOpen); }, true);
            break;
        case Action::PanelSort:
            typeLate();
            act([&] {
                emit w.table().headerView()->sortRequested(w.gridColumn(a.column));
                w.runLate();
            });
            break;
        case Action::PaneSort: {
            auto *pane = w.columnSortPane(a.column);
            if (!pane)
                return fault(QStringLiteral("no sort pane"));
            if (QAbstractButton *button = pane->controls().orderMatrix().button(a.order))
                act([&] { QTest::mouseClick(button, Qt::LeftButton); });
            pane = w.columnSortPane(a.column);
            if (a.only && pane->controls().clearSortsButton().isEnabled()) {
                act([&] { QTest::mouseClick(&pane->controls().clearSortsButton(), Qt::LeftButton); });
                pane = w.columnSortPane(a.column);
            }
            if (a.mask && pane->controls().breakMaskPopup().isEnabled())
                act([&] { Controls::chooseItem(pane->controls().breakMaskPopup(), a.mask); });
            break;
        }
        case Action::TabSort: {
            auto *pane = w.sortSearchPane(a.column);
            if (!pane)
                return fault(QStringLiteral("no sort-and-search pane"));
            if (QAbstractButton *button = pane->controls().orderMatrix().button(a.order))
                act([&] { QTest::mouseClick(button, Qt::LeftButton); });
            pane = w.sortSearchPane(a.column);
            if (a.mask && pane && pane->controls().breakMaskPopup().isEnabled())
                act([&] { Controls::chooseItem(pane->controls().breakMaskPopup(), a.mask); });
            break;
        }
        case Action::Search: {
            auto *pane = w.sortSearchPane(a.column);
            if (!pane)
                return fault(QStringLiteral("no sort-and-search pane"));
            act([&] { Controls::chooseItem(pane->controls().operatorPopup(), a.order); });
            pane = w.sortSearchPane(a.column);
            if (pane && pane->controls().minimumField().isEnabled())
                act([&] {
                    pane->controls().minimumField().setText(a.bound);
                    emit pane->controls().minimumField().editingFinished();
                });
            pane = w.sortSearchPane(a.column);
            if ((a.order == 7 || a.order == 8) && pane && pane->controls().maximumField().isEnabled())
                act([&] {
                    pane->controls().maximumField().setText(a.maximum);
                    emit pane->controls().maximumField().editingFinished();
                });
            break;
        }
        case Action::Refresh:
            typeLate();
            act([&] { w.refresh(); });
            break;
        case Action::Quick:
            if (!quickInForce().isEmpty())
                return std::nullopt;
            w.typeQuickSearch(a.bound, mClock, a.only);
            if (a.thenClear)
                w.clearQuickSearch(mClock, a.leaveOpen);
            break;
        case Action::QuickClear:
            if (quickInForce().isEmpty())
                return std::nullopt;
            w.clearQuickSearch(mClock, a.leaveOpen);
            break;
        case Action::Break:
            if (row < 0)
                return std::nullopt;
            act([&] { w.insertBreak(row, a.mask, a.position, mPresenter); });
            break;
        case Action::WeekFirst:
            // What the preferences' dates pane does when its day is saved.
            QVUserDefaults::setIntValueForKey(int(a.position),
                                              QLatin1String(QVPreferencePaneDates::kWeekFirstDayKey));
            QVNotificationCenter::defaultCenter().postNotificationName(
                QLatin1String(QVPreferencePaneDates::kWeekFirstDidChangeNotification));
            settleDisplayOrder();
            break;
        case Action::Invalid:
            if (row < 0)
                return std::nullopt;
            act(
                [&] {
                    w.clickCell(a.column, row);
                    w.typeInto(w.keyTarget(), QStringLiteral("x1"));
                    if (w.editor())
                        w.key(w.keyTarget(), Qt::Key_Return);
                },
                true);
            break;
        case Action::BreakSame:
            if (row < 0)
                return std::nullopt;
            act([&] {
                w.selectCell(0, row);
                w.choose("menuBreaks", "Intercaler le meme");
            });
            break;
        case Action::DeleteRow: {
            std::vector<int> breakRows;
            for (quint32 p = 0; p < shownRows.numberOfItems(); ++p)
                if (shownRows.intAtLocation(p) < 0)
                    breakRows.push_back(int(p));
            const int target = a.only && !breakRows.empty() ? breakRows[a.pick % breakRows.size()] : row;
            if (target < 0)
                return std::nullopt;
            act([&] {
                w.selectRow(target);
                w.choose("menuRows", "Supprimer");
            });
            break;
        }
        case Action::InsertRow:
            if (row < 0)
                return std::nullopt;
            act([&] {
                w.selectCell(0, row);
                w.choose("menuRows", "Inserer une ligne en dessous");
                // The new row's first cell opens for typing: nothing is typed.
                if (w.editor())
                    w.key(w.keyTarget(), Qt::Key_Escape);
            });
            break;
        case Action::HideBreaks:
            act([&] {
                if (!w.choose("menuList", "Masquer les intercalaires"))
                    w.choose("menuList", "Afficher les intercalaires");
            });
            break;
        case Action::AllRows:
            act([&] {
                if (QAction *item = w.doc().commands().toolbarItem(QStringLiteral("AllRows")))
                    item->trigger();
            });
            break;
        case Action::QuickMode:
            act([&] {
                QMenu &menu = w.quickSearch().menu();
                emit menu.aboutToShow();
                for (QAction *item : menu.actions())
                    if (item->data().toInt() == (a.only ? 0x63656c6c : 0x6c696e65))
                        item->trigger();
                settleDisplayOrder();
            });
            break;
        case Action::AllRowsMenu:
            act([&] { w.choose("menuList", "QVToolbar_Item_All_Rows_Label"); });
            break;
        case Action::Reindex: {
            // No step: the list is changed, the rows rebuilt.
            QVDocumentSelection selection;
            selection.columns = {w.gridColumn(a.column)};
            w.core().selectAndAnnounce(selection);
            settleDisplayOrder();
            w.choose("menuColumns", "Reconstruire l'index");
            break;
        }
        case Action::Undo:
        case Action::Redo:
            if ((a.kind == Action::Undo ? mUndoable : mRedoable).empty())
                return std::nullopt;
            mDone << a.text(w);
            return stepBackOrForth(a.kind == Action::Undo);
        }
        mDone << a.text(w);
        // An action that did nothing leaves the delay to end now.
        w.runLate();
        settleDisplayOrder();
        if (mExtraSteps)
            return fault(QStringLiteral("one action made %1 steps").arg(mExtraSteps));
        return shownFault();
    }
    // Runs the action unless one before failed: the first fault stays.
    void run(const Action &a)
    {
        if (!mFault)
            mFault = perform(a);
    }
    // The first fault, undoing every step and redoing them all included.
    std::optional<QString> end()
    {
        if (!mFault)
            mFault = finish();
        return mFault;
    }
    // Something else a person does, told as `what`.
    void run(const QString &what, const std::function<void()> &action)
    {
        if (mFault)
            return;
        act(action);
        mDone << what;
        mFault = shownFault();
    }
    // Undoes every step, then redoes them all.
    std::optional<QString> finish()
    {
        w.runLate();
        settleDisplayOrder();
        while (!mUndoable.empty()) {
            mDone << QStringLiteral("undo");
            if (std::optional<QString> wrong = stepBackOrForth(true))
                return wrong;
        }
        while (!mRedoable.empty()) {
            mDone << QStringLiteral("redo");
            if (std::optional<QString> wrong = stepBackOrForth(false))
                return wrong;
        }
        return std::nullopt;
    }
    // The steps made so far, to undo.
    size_t undoableSteps() const { return mUndoable.size(); }
    // What was done, as the faults tell it.
    QString done() const { return mDone.join(QStringLiteral(", ")); }

private:
    // The quick search in force, its words and its mode (a task step undone
    // may give one back).
    QString quickInForce()
    {
        const QVRowPipelineOptions &options = w.core().rowOptions();
        return options.quickSearchText.isEmpty()
                   ? QString()
                   : QStringLiteral("%1 %2").arg(options.quickSearchFlags).arg(options.quickSearchText);
    }
    QString fault(const QString &what) const
    {
        return QStringLiteral("%1 after %2: %3").arg(mTitle, mDone.join(QStringLiteral(", ")), what);
    }
    std::optional<QString> shownFault()
    {
        if (const std::optional<QString> wrong = w.gridFault())
            return fault(*wrong);
        if (const std::optional<QString> wrong = w.orderFormulaFault(mFormulas))
            return fault(*wrong);
        return std::nullopt;
    }
    // Runs one action of a person; when it made a step, notes what the grid
    // showed before and after it. A value typed with Return on the last row
    // is two steps (the value, then the row it opened): Undo and Redo take
    // both for the action.
    void act(const std::function<void()> &action, bool typed = false)
    {
        const QString before = w.shownState();
        const QString quickBefore = quickInForce();
        // Counted by the steps Undo can take back: applying a task is a
        // step of the view alone, which leaves the change count as it was.
        const size_t steps = w.core().undoManager().undoStepCount();
        action();
        settleDisplayOrder();
        const int made = int(w.core().undoManager().undoStepCount()) - int(steps);
        if (made != 0) {
            mUndoable.push_back({before, w.shownState(), quickBefore, quickInForce(), made});
            mRedoable.clear();
        }
        const QString last = w.core().undoManager().undoActionName();
        const bool valueThenRow = typed && made == 2 && last == QVLocalized::text("Inserer une ligne");
        if (made > 1 && !valueThenRow)
            mExtraSteps = made;
    }
    // One step of the Edit menu's undo or redo; an edit that refuses to end
    // (letters in a number) holds it back until Escape.
    std::optional<QString> stepOnce(bool back)
    {
        const size_t steps = w.core().undoManager().undoStepCount();
        if (back)
            w.undo();
        else
            w.redo();
        if (std::optional<QString> wrong = shownFault())
            return wrong;
        if (w.core().undoManager().undoStepCount() == steps) {
            if (w.editor() && !mHeld) {
                mHeld = true;
                w.key(w.keyTarget(), Qt::Key_Escape);
                return stepOnce(back);
            }
            return fault(QStringLiteral("the Edit menu's %1 did nothing").arg(back ? "undo" : "redo"));
        }
        mHeld = false;
        return std::nullopt;
    }
    std::optional<QString> stepBackOrForth(bool back)
    {
        for (int step = 0; step < (back ? mUndoable : mRedoable).back().steps; ++step)
            if (std::optional<QString> wrong = stepOnce(back))
                return wrong;
        std::vector<Record> &from = back ? mUndoable : mRedoable;
        const Record record = from.back();
        from.pop_back();
        (back ? mRedoable : mUndoable).push_back(record);
        const QString &expected = back ? record.before : record.after;
        if ((back ? record.quickBefore : record.quickAfter) != quickInForce())
            return std::nullopt;
        const QStringList a = expected.split(QLatin1Char('\n'));
        const QStringList b = w.shownState().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString shouldBe = i < a.size() ? a[i] : QStringLiteral("(nothing)");
            const QString is = i < b.size() ? b[i] : QStringLiteral("(nothing)");
            if (shouldBe != is)
                return fault(QStringLiteral("line %1: expected %2, shows %3").arg(i).arg(shouldBe, is));
        }
        return std::nullopt;
    }

    struct Record
    {
        QString before, after, quickBefore, quickAfter;
        int steps = 1; // of the Edit menu's undo
    };
    // The first day of the week the session may change, given back after.
    struct WeekFirstKept
    {
        int was = QVUserDefaults::intValueForKeyInDefaultValue(
            QLatin1String(QVPreferencePaneDates::kWeekFirstDayKey), 1);
        ~WeekFirstKept()
        {
            QVUserDefaults::setIntValueForKey(was, QLatin1String(QVPreferencePaneDates::kWeekFirstDayKey));
        }
    } mWeekFirstKept;
    OrderWindow &w;
    std::vector<OrderFormula> mFormulas;
    QVManualTimerFactory *mClock;
    QString mTitle;
    QVScriptedSheetPresenter mPresenter;
    QStringList mDone;
    std::vector<Record> mUndoable, mRedoable;
    int mExtraSteps = 0;
    bool mHeld = false;
    std::optional<QString> mFault;
};

void expectNoFault(Session &session)
{
    const std::optional<QString> fault = session.end();
    EXPECT_FALSE(fault) << fault.value_or(QString()).toStdString();
}

// Runs the actions in a window over the seed's list.
std::optional<QString> sessionFault(quint32 seed, const std::vector<Action> &actions,
                                    const SessionOptions &options = {})
{
    QRandomGenerator random(seed);
    const quint32 rows = 12 + seed % 17;
    const int added = random.bounded(2) ? kNumber0 : kNumber7;
    std::optional<QVManualTimerFactory> time;
    if (!options.realTimers)
        time.emplace();
    OrderWindow w(rows, sessionColumns(rows, random, added));
    Session session(w, {{kRowNumber, -1}, {kRunning, added}}, time ? &*time : nullptr,
                    QStringLiteral("seed %1 (%2 rows, running sum of '%3')")
                        .arg(seed)
                        .arg(rows)
                        .arg(w.column(added)->titre()));
    for (const Action &a : actions)
        if (std::optional<QString> wrong = session.perform(a))
            return wrong;
    return session.finish();
}

// The seed's own actions.
std::vector<Action> sessionActions(quint32 seed, int count)
{
    QRandomGenerator random(seed * 7919u + 17u);
    return randomActions(random, count);
}

// Takes out every action whose absence keeps a fault, as long as one can go.
std::vector<Action> shrunk(quint32 seed, std::vector<Action> actions)
{
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = actions.size(); i-- > 0;) {
            std::vector<Action> fewer = actions;
            fewer.erase(fewer.begin() + qsizetype(i));
            if (sessionFault(seed, fewer)) {
                actions = std::move(fewer);
                progress = true;
            }
        }
    }
    return actions;
}

} // namespace DisplayOrderUndoTest

// QUIREL_WINDOW_SESSIONS sets how many sessions run, QUIREL_WINDOW_SESSIONS_FIRST
// the first seed, QUIREL_WINDOW_SESSIONS_COMMANDS their length;
// QUIREL_WINDOW_SESSIONS_REAL_TIME waits for the quick search's own delay;
// QUIREL_WINDOW_SESSIONS_SHRINK shrinks the first failure to its fewest actions.
TEST(DisplayOrderUndoWindow, RandomSessionsKeepTheFormulasOfTheDisplayOrderRightThroughUndoAndRedo)
{
    using namespace DisplayOrderUndoTest;
    const auto setting = [](const char *name, int fallback) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
    };
    const int sessions = setting("QUIREL_WINDOW_SESSIONS", 6);
    const int first = setting("QUIREL_WINDOW_SESSIONS_FIRST", 1);
    const int commands = setting("QUIREL_WINDOW_SESSIONS_COMMANDS", 30);
    SessionOptions options;
    options.realTimers = setting("QUIREL_WINDOW_SESSIONS_REAL_TIME", 0) != 0;
    int failures = 0;
    for (int seed = first; seed < first + sessions && failures < 3; ++seed) {
        const std::vector<Action> actions = sessionActions(quint32(seed), commands);
        if (const std::optional<QString> fault = sessionFault(quint32(seed), actions, options)) {
            ADD_FAILURE() << fault->toStdString();
            if (failures++ == 0 && setting("QUIREL_WINDOW_SESSIONS_SHRINK", 0)) {
                const std::vector<Action> few = shrunk(quint32(seed), actions);
                ADD_FAILURE() << "shrunk: " << sessionFault(quint32(seed), few).value_or(QString()).toStdString();
            }
        }
    }
}

namespace DisplayOrderUndoTest {

// The value, or another when the cell shown at the row already holds it
// (the edit must change the cell).
QVariant otherThanShown(OrderWindow &w, int column, int row, const QVariant &value)
{
    return ShownState::valueText(w.shownValue(column, row)) == ShownState::valueText(value) ? QVariant(kEmpty)
                                                                                           : value;
}

} // namespace DisplayOrderUndoTest

// 15 rows, 'number 1' the row number; sorted by 'number 0' then 'text 5'
// from the task editor; displayed row 10 of 'number 0' typed (6.5), the
// toolbar's refresh, displayed row 13 typed (22), a quick search of "é"
// typed then cleared; undo from the Edit menu: the row numbers count the
// rows as the grid shows them. Then every step is undone and redone.
TEST(DisplayOrderUndoWindow, UndoAfterAQuickSearchClearedNumbersTheRowsAsTheGridShowsThem)
{
    using namespace DisplayOrderUndoTest;
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QVManualTimerFactory time;
        OrderWindow w(15, sessionColumns(15, random, kNumber0));
        Session session(w, {{kRowNumber, -1}, {kRunning, kNumber0}}, &time,
                        QStringLiteral("data %1").arg(seed));
        session.run({.kind = Action::PaneSort, .column = kNumber0, .order = -1, .only = true});
        session.run({.kind = Action::PaneSort, .column = kText5, .order = -1});
        ASSERT_EQ(w.list().currentSort()->columnsSortedNumber(), 2u);
        session.run(
            {.kind = Action::Type, .column = kNumber0, .row = 10, .value = otherThanShown(w, kNumber0, 10, 6.5)});
        session.run({.kind = Action::Refresh});
        session.run(
            {.kind = Action::Type, .column = kNumber0, .row = 13, .value = otherThanShown(w, kNumber0, 13, 22.0)});
        session.run({.kind = Action::Quick, .bound = QStringLiteral("é"), .thenClear = true});
        // The two sorts, the two edits and the refresh.
        EXPECT_EQ(session.undoableSteps(), 5u) << session.done().toStdString();
        session.run({.kind = Action::Undo});
        expectNoFault(session);
    }
}

// 28 rows, 'number 3' the previous row plus 'number 0'; sorted by 'number 3'
// with a subtotal at each change, searched on 'number 0' (at least 3), the
// toolbar's refresh, searched on 'number 1' (at most 1); undo: the running
// sum adds the rows as the grid shows them. Then every step is undone and
// redone.
TEST(DisplayOrderUndoWindow, UndoingASearchOnARunningSumSortedOnItselfSumsTheRowsTheGridShows)
{
    using namespace DisplayOrderUndoTest;
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QVManualTimerFactory time;
        OrderWindow w(28, {{QStringLiteral("number 0"), QVColumn::Number, drawn(28, random, kNumbers), {}},
                           {QStringLiteral("number 1"), QVColumn::Number, drawn(28, random, kNumbers), {}},
                           {QStringLiteral("text 2"), QVColumn::Text, drawn(28, random, kTexts), {}},
                           {QStringLiteral("number 3"), QVColumn::Number, {}, QStringLiteral("Précédent()+#0")}});
        Session session(w, {{3, 0}}, &time, QStringLiteral("data %1").arg(seed));
        session.run(
            {.kind = Action::PaneSort, .column = 3, .order = -1, .only = true, .mask = QVBreakLine::Subtotal});
        ASSERT_EQ(w.list().currentSort()->columnWithIdentifier(w.identifier(3))->breakMask(), 1u);
        session.run({.kind = Action::Search,
                     .column = 0,
                     .order = QVSearchColumnPattern::AtLeast,
                     .bound = QStringLiteral("3")});
        session.run({.kind = Action::Refresh});
        session.run({.kind = Action::Search,
                     .column = 1,
                     .order = QVSearchColumnPattern::AtMost,
                     .bound = QStringLiteral("1")});
        ASSERT_EQ(w.list().currentSearch()->columnsSearchedNumber(), 2u);
        // The sort and its break, each search's operator and bound, the refresh.
        EXPECT_EQ(session.undoableSteps(), 7u) << session.done().toStdString();
        session.run({.kind = Action::Undo});
        expectNoFault(session);
    }
}

// The first day of the week changed in the preferences rebuilds the rows
// for weekly breaks: a row an edit had left first in a sorted list now
// shows where its value sorts it, and the row numbers and the running sum
// follow it in the grid, then through undo and redo.
TEST(DisplayOrderUndoWindow, TheFirstDayOfTheWeekChangedNumbersTheRowsAsTheGridShowsThem)
{
    using namespace DisplayOrderUndoTest;
    QRandomGenerator random(3);
    QVManualTimerFactory time;
    OrderWindow w(12, sessionColumns(12, random, kNumber7));
    Session session(w, {{kRowNumber, -1}, {kRunning, kNumber7}}, &time, QStringLiteral("week"));
    session.run({.kind = Action::PaneSort, .column = kNumber0, .order = -1, .only = true});
    const qint32 first = w.list().currentRows().intAtLocation(0);
    session.run({.kind = Action::Type, .column = kNumber0, .row = 0, .value = otherThanShown(w, kNumber0, 0, 22.0)});
    ASSERT_EQ(w.list().currentRows().intAtLocation(0), first) << "the edited row stays where it stood";
    session.run({.kind = Action::WeekFirst, .position = 3});
    EXPECT_NE(w.list().currentRows().intAtLocation(0), first) << "the rebuilt rows sort it again";
    session.run({.kind = Action::Undo});
    expectNoFault(session);
}

namespace DisplayOrderUndoTest {

// The keys and the pointer as the test moves them, in force while it lives.
struct PanelKeys : QVFixedKeyState
{
    PanelKeys() { QVKeyState::setCurrent(this); }
    ~PanelKeys() override { QVKeyState::setCurrent(nullptr); }
};

} // namespace DisplayOrderUndoTest

// The column action panel, opened by Alt held over a title, sorts by its
// column; an edit and the toolbar's refresh follow; undoing each, from the
// Edit menu, numbers and sums the rows as the grid shows them.
TEST(DisplayOrderUndoWindow, TheColumnPanelsSortUndoneNumbersTheRowsAsTheGridShowsThem)
{
    using namespace DisplayOrderUndoTest;
    QRandomGenerator random(5);
    OrderWindow w(15, sessionColumns(15, random, kNumber0));
    Session session(w, {{kRowNumber, -1}, {kRunning, kNumber0}}, nullptr, QStringLiteral("panel"));
    QVTableHeaderView &header = *w.table().headerView();
    {
        PanelKeys keys;
        keys.cursor =
            header.mapToGlobal(header.headerRectOfColumn(w.gridColumn(kNumber0)).center().toPoint());
        keys.modifiers = Qt::AltModifier;
        ASSERT_TRUE(QTest::qWaitFor([&] { return header.actionView() != nullptr; }, 5000));
        QVColumnActionPanel *panel = header.actionView();
        keys.modifiers = {};
        QToolButton *sort = panel->sortButton();
        keys.cursor = sort->mapToGlobal(sort->rect().center());
        session.run(QStringLiteral("the panel's sort of 'number 0'"),
                    [&] { QTest::mouseClick(sort, Qt::LeftButton, {}, sort->rect().center()); });
    }
    ASSERT_EQ(w.list().currentSort()->columnsSortedNumber(), 1u);
    session.run({.kind = Action::Type, .column = kNumber0, .row = 2, .value = otherThanShown(w, kNumber0, 2, 22.0)});
    session.run({.kind = Action::Refresh});
    EXPECT_EQ(session.undoableSteps(), 3u) << session.done().toStdString();
    session.run({.kind = Action::Undo});
    session.run({.kind = Action::Undo});
    expectNoFault(session);
}

// A quick search typed, a number cell left refusing the letters typed into
// it, then the field emptied: the editor refuses to end, so nothing is
// searched and the field shows again the search in force; a sort (which
// cancels the edit), a rebuilding for the week's first day, and two undos
// give back what the grid showed before the sort.
TEST(DisplayOrderUndoWindow, AQuickSearchClearedWhileAnEditRefusesToEndSearchesNothing)
{
    using namespace DisplayOrderUndoTest;
    const std::vector<Action> actions{{.kind = Action::Quick, .bound = QStringLiteral("b")},
                                      {.kind = Action::Invalid, .column = kNumber0, .pick = 643},
                                      {.kind = Action::QuickClear},
                                      {.kind = Action::PaneSort, .column = kRunning, .order = 1, .mask = 4},
                                      {.kind = Action::WeekFirst, .position = 4},
                                      {.kind = Action::Undo},
                                      {.kind = Action::Undo}};
    const std::optional<QString> fault = sessionFault(3193, actions);
    EXPECT_FALSE(fault) << fault.value_or(QString()).toStdString();
}

// Letters typed into a number cell leave its editor refusing to end. A
// quick search then typed into the toolbar's field, after a click on it,
// searches nothing: the field shows again the search in force, which the
// document keeps, and the rows stay. Once the edit is given up, the same
// words search; emptying the field while an edit refuses keeps them.
TEST(DisplayOrderUndoWindow, TheQuickSearchWaitsForTheEditInProgressToEnd)
{
    using namespace DisplayOrderUndoTest;
    QRandomGenerator random(4);
    QVManualTimerFactory time;
    OrderWindow w(16, sessionColumns(16, random, kNumber0));
    QLineEdit &field = w.quickSearch().field();
    const auto refuse = [&] {
        w.clickCell(kNumber0, 1);
        w.typeInto(w.keyTarget(), QStringLiteral("x1"));
        w.key(w.keyTarget(), Qt::Key_Return);
        ASSERT_NE(w.editor(), nullptr) << "the editor refuses letters";
        QTest::mouseClick(&field, Qt::LeftButton, {}, field.rect().center());
        settleDisplayOrder();
    };
    const QString rows = w.shownState();

    refuse();
    QTest::keyClick(QApplication::focusWidget(), 'b');
    time.advance(QVQuickSearch::kLongDelayMs + 10);
    settleDisplayOrder();
    EXPECT_EQ(w.core().rowOptions().quickSearchText, QString());
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(w.shownState(), rows);

    w.key(w.keyTarget(), Qt::Key_Escape);
    w.typeQuickSearch(QStringLiteral("b"), &time);
    EXPECT_EQ(w.core().rowOptions().quickSearchText, QStringLiteral("b"));
    const QString searched = w.shownState();
    EXPECT_NE(searched, rows);

    refuse();
    w.clearQuickSearch(&time);
    EXPECT_EQ(w.core().rowOptions().quickSearchText, QStringLiteral("b"));
    EXPECT_EQ(field.text(), QStringLiteral("b"));
    EXPECT_EQ(w.shownState(), searched);
}
