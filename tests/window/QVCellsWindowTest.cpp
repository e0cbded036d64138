// The cells of the list driven through the real window as a person drives
// them, with the mouse and the keyboard: a column cut and pasted under break
// rows, long texts in the cell editor, keys inside the editor, a click on a
// check box, drops of cells and colours, undo of a cell's value, Return on
// the last row and the recopy of the value above.
#include "../model/QVListFixtures.h"
#include "DocumentFixture.h"
#include "EditingWindow.h"
#include "support/RunningLanguage.h"

#include "model/QVBreakLine.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVIdentifier.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "table/QVCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderCell.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditionViewCheck.h"
#include "values/QVStringArray.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVDragExecution.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/QVCellsMimeData.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

using namespace DocumentTest;

namespace {

constexpr quint32 kCommentColumn = GridTest::Comment + 1; // its document column

void settleCells()
{
    QCoreApplication::processEvents();
}

// Every stored cell by column, and the displayed rows: what a round trip
// must leave as it found.
std::string storedState(const QVList &list)
{
    QStringList lines;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i) {
        const QVColumnPtr column = list.columnAtIndex(i);
        QStringList cells;
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << column->objectValueAtLocation(r).toString();
        lines << list.titleOfColumnAtIndex(i) + u':' + cells.join(u'|');
    }
    QStringList rows;
    for (quint32 r = 0; r < list.currentRows().numberOfItems(); ++r)
        rows << QString::number(list.currentRows().intAtLocation(r));
    lines << QStringLiteral("rows ") + rows.join(u' ');
    return lines.join(u'\n').toStdString();
}

// Clicks the title of a column of the main table.
void clickTitle(QVDocument &window, quint32 location)
{
    const auto [table, column] = window.tables().tableColumnOfLocation(location);
    QVTableHeaderView &header = *table->headerView();
    QTest::mouseClick(&header, Qt::LeftButton, {}, header.headerRectOfColumn(column).center().toPoint());
    settleCells();
}

void keyToWindow(QVDocument &window, int key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window.mainWindow(), Qt::Key(key), modifiers);
    settleCells();
}

} // namespace

// Sorted by town with a subtotal after each, the comment column chosen by its
// title, cut (Ctrl+X) and pasted back (Ctrl+V): every comment is in its own
// row again, no row is added, and Undo takes back the paste, then the cut.
TEST(CellsWindow, AColumnCutAndPastedUnderBreakRowsComesBackIntoItsRows)
{
    OpenedWindow w(15);
    const QVIntegerArray &shown = w.list().currentRows();
    ASSERT_LT(shown.numberOfPositiveValues(), shown.numberOfItems()) << "break rows shown";
    const std::string before = storedState(w.list());
    w.doc().tableView().setFocus();
    clickTitle(w.doc(), kCommentColumn);
    ASSERT_EQ(w.core().selection().columns, QList<int>{int(kCommentColumn)});

    keyToWindow(w.doc(), Qt::Key_X, Qt::ControlModifier);
    const std::string cut = storedState(w.list());
    ASSERT_NE(cut, before) << "the comments were cut";
    keyToWindow(w.doc(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.list().numberOfRecordedRows(), 15u);
    EXPECT_EQ(storedState(w.list()), before);

    w.doc().undoAction()->trigger();
    EXPECT_EQ(storedState(w.list()), cut);
    w.doc().undoAction()->trigger();
    EXPECT_EQ(storedState(w.list()), before);
}

// A title too long for its column, centred as titles are, reads from its
// start and ends with an ellipsis ("Comm…"), as the grid's cut dates and
// amounts do, rather than losing both ends to the column's edges ("ommand").
TEST(CellsWindow, ATitleTooLongForItsColumnEndsWithAnEllipsis)
{
    OpenedWindow w(15);
    const QString title = QStringLiteral("Commande");
    ASSERT_TRUE(w.core().commitColumnTitle(kCommentColumn, title));
    ASSERT_TRUE(w.core().commitColumnWidthAtIndex(kCommentColumn, 40));
    settleCells();
    const auto [table, column] = w.doc().tables().tableColumnOfLocation(kCommentColumn);
    QVTableHeaderView &header = *table->headerView();
    const QVTableHeaderCell cell = header.headerCellOfColumn(column);
    ASSERT_EQ(cell.stringValue(), title);
    ASSERT_EQ(cell.alignment(), 2u) << "titles are centred";
    const QRect frame = header.headerRectOfColumn(column).toAlignedRect();
    // The room the title has: its frame less the line under it and the
    // cell's margins.
    QRectF room = frame;
    room.setHeight(room.height() - cell.horizontalLineThickness());
    room = cell.rectsForDrawingInFrame(room).text;
    const QFontMetricsF metrics(cell.font());
    ASSERT_GT(metrics.horizontalAdvance(title), room.width());
    const QString ended = metrics.elidedText(title, Qt::ElideRight, room.width());
    ASSERT_TRUE(ended.endsWith(QChar(0x2026)) && ended.startsWith(u'C')) << ended.toStdString();

    // What the window draws, beside the same title cell holding the cut
    // title from its left edge.
    const QImage shown = header.grab().toImage().copy(frame);
    QVTableHeaderCell expectedCell = cell;
    expectedCell.setType(cell.type());
    expectedCell.setStringValue(ended);
    expectedCell.setAlignment(0);
    QImage expected(header.size(), shown.format());
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        expectedCell.drawInteriorWithFrame(painter, QRectF(frame));
    }
    // The title's room, its edges aside (the separator the header draws).
    const QRect inside = room.toAlignedRect().translated(-frame.topLeft()).intersected(shown.rect());
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_EQ(shown.copy(inside), expected.copy(frame).copy(inside));
}

// Ctrl+A in a cell's editor selects the editor's text, as in any text
// field: the edit goes on with what was typed, and Return commits it.
TEST(CellsWindow, SelectAllInACellEditorSelectsItsText)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    w.click(w.locked(), 1, row);
    w.typeText(QStringLiteral("Quimper"));
    ASSERT_NE(w.field(), nullptr);
    w.key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(w.field(), nullptr) << "the edit goes on";
    EXPECT_EQ(w.field()->text(), QStringLiteral("Quimper"));
    EXPECT_EQ(w.field()->selectedText(), QStringLiteral("Quimper"));
    EXPECT_EQ(w.single(), EditingTest::at('L', 1, row));
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Quimper"));
}

// The other keys a person uses inside a text field, or that the menus
// take, never drop what was typed in a cell's editor: after each, the edit
// goes on with the text, or the text has reached the cell.
TEST(CellsWindow, KeysUsedInsideACellEditorKeepWhatWasTyped)
{
    const QKeySequence keys[] = {
        QKeySequence(Qt::CTRL | Qt::Key_A),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
        QKeySequence(Qt::Key_Home),
        QKeySequence(Qt::Key_End),
        QKeySequence(Qt::SHIFT | Qt::Key_Home),
        QKeySequence(Qt::CTRL | Qt::Key_Left),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left),
        QKeySequence(Qt::CTRL | Qt::Key_Home),
        QKeySequence(Qt::CTRL | Qt::Key_End),
        QKeySequence(Qt::CTRL | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_C),
        QKeySequence(Qt::CTRL | Qt::Key_Insert),
        QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        QKeySequence(Qt::CTRL | Qt::Key_PageDown),
        QKeySequence(Qt::Key_PageUp),
        QKeySequence(Qt::ALT | Qt::Key_Left),
    };
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    for (const QKeySequence &sequence : keys) {
        SCOPED_TRACE(sequence.toString().toStdString());
        w.click(w.locked(), 1, row);
        w.typeText(QStringLiteral("Quimper"));
        ASSERT_NE(w.field(), nullptr);
        const QKeyCombination key = sequence[0];
        w.key(key.key(), key.keyboardModifiers());
        if (w.field())
            EXPECT_TRUE(w.field()->text().startsWith(QStringLiteral("Q")) || w.field()->text().contains(u'r'))
                << w.field()->text().toStdString();
        else
            EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Quimper"));
        if (w.field())
            w.key(Qt::Key_Escape);
        if (w.editor())
            w.key(Qt::Key_Escape);
        QApplication::setActiveWindow(&w.doc().mainWindow());
        settleCells();
    }
}

// A text pasted into a cell's editor is kept whole up to what a cell holds
// (65,535 characters, where the field's own limit would cut it at 32,767);
// past that the paste is refused with a beep and an alert that says why,
// the editor keeping its text and the edit going on.
TEST(CellsWindow, ACellEditorTakesAsMuchTextAsACellHoldsAndSaysWhenMoreIsRefused)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    const qsizetype most = qsizetype(QVStringArray::kMaxStringLength);
    for (const qsizetype length : {qsizetype(40003), most}) {
        SCOPED_TRACE(length);
        w.click(w.locked(), 1, row);
        w.key(Qt::Key_Enter);
        ASSERT_NE(w.field(), nullptr);
        QGuiApplication::clipboard()->setText(QString(length, u'x'));
        w.key(Qt::Key_V, Qt::ControlModifier);
        w.key(Qt::Key_Tab);
        EXPECT_EQ(w.value('L', 1, row).toString().size(), length);
        EXPECT_EQ(w.beeps.count(), 0);
        w.key(Qt::Key_Escape);
    }

    w.click(w.locked(), 1, row);
    w.typeText(QStringLiteral("Quimper"));
    QGuiApplication::clipboard()->setText(QString(most - 6, u'y'));
    w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    w.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.beeps.count(), 1);
    ASSERT_EQ(w.presenter.requests().size(), 1);
    const QString told = w.presenter.requests().front().alert.messageText;
    EXPECT_TRUE(told.contains(qvFigure(most)) && told.contains(qvFigure(most + 1))) << told.toStdString();
    w.presenter.deliverAnswers();
    settleCells();
    ASSERT_NE(w.field(), nullptr) << "the edit goes on";
    EXPECT_EQ(w.field()->text(), QStringLiteral("Quimper"));
    EXPECT_TRUE(w.field()->hasFocus());
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Quimper"));
}

// Meta+Return types a line break into a text cell's editor, where it shows
// as a space; Return then commits the text with its break and goes on to the
// next row. The break stays through a copy and a paste and through a save
// and a reopening. A number's editor refuses it with a beep.
TEST(CellsWindow, MetaReturnTypesALineBreakInATextCell)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    const QString moved = QStringLiteral("Moved from Ohio\nnew address");
    w.click(w.locked(), 1, row);
    w.typeText(QStringLiteral("Moved from Ohio"));
    w.key(Qt::Key_Return, Qt::MetaModifier);
    ASSERT_NE(w.field(), nullptr) << "the edit goes on";
    EXPECT_EQ(w.single(), EditingTest::at('L', 1, row));
    EXPECT_EQ(w.field()->displayText(), QStringLiteral("Moved from Ohio "));
    w.typeText(QStringLiteral("new address"));
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', 1, row).toString(), moved);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->editedRow(), row + 1);
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.beeps.count(), 0);

    // Opened again, the editor keeps the break.
    w.editing().selectCell(w.locked(), 1, row);
    w.key(Qt::Key_Enter);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), moved);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', 1, row).toString(), moved);
    w.key(Qt::Key_Escape);

    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("5"));
    w.key(Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(w.beeps.count(), 1);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("5"));
    w.key(Qt::Key_Escape);

    w.editing().selectCell(w.locked(), 1, row);
    w.key(Qt::Key_C, Qt::ControlModifier);
    w.editing().selectCell(w.locked(), 1, row + 2);
    w.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.value('L', 1, row + 2).toString(), moved);

    bool saved = false;
    w.doc().qvSaveDocument([&](bool ok) { saved = ok; });
    ASSERT_TRUE(saved);
    std::shared_ptr<QVList> reread = QVDocumentFiles::readFile(w.doc().filePath()).list;
    ASSERT_TRUE(reread);
    int breaks = 0;
    for (quint32 c = 0; c < reread->numberOfVisibleColumns(); ++c) {
        const QVColumnPtr column = reread->columnAtIndex(c);
        for (quint32 r = 0; column && r < column->nombre(); ++r)
            breaks += column->objectValueAtLocation(r).toString() == moved;
    }
    EXPECT_EQ(breaks, 2);
}

// Pasted onto a selected cell, no editor open, a text longer than a cell
// holds is refused, and the alert the window shows says why in the
// sentence made for it, in the running language: that sentence is the
// alert's text, under the window's title "Quirel", not the generic message
// with its code nor a second "Quirel" above it.
TEST(CellsWindow, APasteRefusedForItsLengthSaysWhyInItsAlert)
{
    EditingTest::Window w;
    w.doc().setSheetPresenter(nullptr); // the window's own alerts
    const int row = firstDataRow(w.doc());
    const QString before = w.value('L', 1, row).toString();
    const qint64 most = qint64(QVStringArray::kMaxStringLength);
    for (const char *language : {"French", "German"}) {
        SCOPED_TRACE(language);
        const RunningLanguage running(language);
        w.click(w.locked(), 1, row);
        ASSERT_EQ(w.editor(), nullptr);
        QGuiApplication::clipboard()->setText(QString(70000, u'x'));
        w.key(Qt::Key_V, Qt::ControlModifier);
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            5000));
        const QString sentence =
            qvFormatCounts(QVLocalizedString(QStringLiteral("QVPaste_Texte_Trop_Long")), {most, 70000});
        EXPECT_EQ(box->text(), sentence);
        EXPECT_TRUE(box->informativeText().isEmpty()) << box->informativeText().toStdString();
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(QVAlert::kApplicationAlertTitle));
        EXPECT_FALSE(box->text().contains(QStringLiteral("e0002")));
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), QVAlert::okButtonTitle());
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        settleCells();
        EXPECT_EQ(w.value('L', 1, row).toString(), before);
        EXPECT_FALSE(w.core().undoManager().canUndo());
    }
}

// Values pasted (Ctrl+V, no editor open) into number and date cells that
// cannot read them go in as empty cells, as before, and an alert says how
// many and in which columns, as the import does, in the running language;
// a paste that reads says nothing, and one Undo gives every value back.
TEST(CellsWindow, PastedValuesTheirColumnsCannotReadAreCounted)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    constexpr int amount = 0, date = 1;
    const QVList &list = w.core().list();
    const auto titleOf = [&](int column) {
        return list.titleOfColumnAtIndex(quint32(w.doc().tables().location(w.main(), column)));
    };
    // Whether the stored cell shown at (column, row) of the main table is empty.
    const auto isEmpty = [&](int column) {
        const QVColumnPtr stored = list.columnAtIndex(quint32(w.doc().tables().location(w.main(), column)));
        return stored
            ->stringValueAtLocationFormatter(quint32(list.currentRows().intAtLocation(quint32(row))),
                                             QVColumn::defaultFormatterForType(stored->type()).get())
            .isEmpty();
    };
    const QString titles = titleOf(amount) + QStringLiteral(", ") + titleOf(date);
    const struct
    {
        const char *language;
        const char *pasted;
        int selected; // the main table's column selected
        qint64 unreadable;
        QString columns;
    } cases[] = {
        {"French", "abc\t5 mars 2101", amount, 2, titles},
        {"German", "abc\t31/2/2025", amount, 2, titles},
        {"French", "12\t5 mars 2030", amount, 0, QString()},
        {"English", "5 mars 2101", date, 1, titleOf(date)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " \"" + c.pasted + '"');
        const RunningLanguage running(c.language);
        const QVariant amountBefore = w.value('M', amount, row), dateBefore = w.value('M', date, row);
        w.click(w.main(), c.selected, row);
        ASSERT_EQ(w.editor(), nullptr);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        const qsizetype asked = w.presenter.requests().size();
        w.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        w.key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.core().undoManager().canUndo(); }, 5000));
        settleCells();
        if (c.unreadable == 0) {
            EXPECT_EQ(w.presenter.requests().size(), asked);
            EXPECT_EQ(w.value('M', amount, row).toDouble(), 12);
        } else {
            ASSERT_EQ(w.presenter.requests().size(), asked + 1);
            const QVAlert &alert = w.presenter.requests().back().alert;
            EXPECT_EQ(alert.messageText, QVLocalizedCount(c.unreadable, "QVPaste_Valeur_Illisible",
                                                          "QVPaste_Valeurs_Illisibles"));
            EXPECT_EQ(alert.informativeText, qvFormat(QVLocalizedString(QString::fromLatin1(
                                                          c.unreadable == 1 ? "QVPaste_Colonne_Illisible"
                                                                            : "QVPaste_Colonnes_Illisibles")),
                                                      {c.columns}));
            EXPECT_TRUE(isEmpty(c.selected));
            if (c.unreadable == 2) {
                EXPECT_TRUE(isEmpty(date));
            }
            w.presenter.deliverAnswers();
            settleCells();
        }
        // One Undo: every value as it was.
        w.doc().undoAction()->trigger();
        settleCells();
        EXPECT_EQ(w.value('M', amount, row), amountBefore);
        EXPECT_EQ(w.value('M', date, row), dateBefore);
        EXPECT_FALSE(w.core().undoManager().canUndo());
    }
}

// A cell holding a line break, in a row of one line, shows the break as a
// space ("Moved from Ohio new address", never "Ohionew"); in a row the
// style makes high enough for two lines, its lines one under the other.
TEST(CellsWindow, ALineBreakInACellShowsAsABreakOrASpace)
{
    OpenedWindow w(10);
    const int row = firstDataRow(w.doc());
    const auto [table, column] = w.doc().tables().tableColumnOfLocation(kCommentColumn);
    ASSERT_NE(table, nullptr);
    w.core().setSelection({});
    // The comment cell as the grid draws it, without the grid's lines.
    const auto cell = [&, table = table, column = column] {
        settleCells();
        const QRectF frame = table->frameOfCellAtColumnRow(column, row).adjusted(0, 0, -1, -1);
        QImage image(frame.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(-frame.topLeft());
        table->drawRect(painter, frame);
        return image;
    };
    // The rows of the image where the text puts dark pixels: the first and the last.
    const auto inkRows = [](const QImage &image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return std::make_pair(first, last);
    };
    const auto put = [&](const QString &text) {
        ASSERT_TRUE(w.core().commitCellValue(quint32(row), kCommentColumn, text));
    };
    const QString lines[] = {QStringLiteral("Moved from Ohio\nnew address"),
                             QStringLiteral("Moved from Ohio\r\nnew address"),
                             QStringLiteral("Moved from Ohio\u2028new address")};
    put(QStringLiteral("Moved from Ohio new address"));
    const QImage spaced = cell();
    for (const QString &text : lines) {
        put(text);
        EXPECT_EQ(cell(), spaced) << text.toStdString();
    }

    // Rows two lines high: the second line under the first.
    put(QStringLiteral("Moved from Ohio"));
    const auto [top, bottom] = inkRows(cell());
    ASSERT_GE(top, 0);
    const int lineHeight =
        int(std::ceil(QFontMetricsF(table->tableColumnAt(column)->dataCell()->font()).height()));
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(QVStyleAttributes::kTextEase),
                                                       qint64(lineHeight + 2)));
    put(lines[0]);
    const auto [twoTop, twoBottom] = inkRows(cell());
    EXPECT_GT(twoBottom - twoTop, bottom - top + lineHeight / 2) << twoTop << " " << twoBottom;
    put(QStringLiteral("Moved from Ohio new address"));
    const auto [oneTop, oneBottom] = inkRows(cell());
    EXPECT_LT(oneBottom - oneTop, lineHeight) << "one line of text is centred in the row";
}

// While a sheet is up over the list (Fichier › Exporter…), the window
// inactive, its subtotal and total rows at the end of the list still draw
// their values, as they did while it was active.
TEST(CellsWindow, BreakAndTotalRowsDrawTheirValuesWhileASheetIsUp)
{
    OpenedWindow w(40);
    QVWindowSheetPresenter presenter(&w.doc().mainWindow());
    w.doc().setSheetPresenter(&presenter);
    QApplication::setActiveWindow(&w.doc().mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
    QVTableView &table = w.doc().tableView();
    const qint32 rows = table.numberOfRows();
    table.scrollRowToVisible(rows - 1);
    settleCells();
    // The last three rows (a data row, the last subtotal, the total).
    const auto lastRows = [&] {
        const QRectF area = table.rectOfRow(rows - 3).united(table.rectOfRow(rows - 1));
        QImage image(area.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        table.drawRect(painter, area);
        return image;
    };
    ASSERT_LT(w.list().currentRows().intAtLocation(quint32(rows - 2)), 0) << "a subtotal above the total";
    const QImage active = lastRows();
    w.doc().qvExport();
    QDialog *sheet = presenter.shownDialog();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QApplication::setActiveWindow(sheet);
    settleCells();
    EXPECT_FALSE(w.doc().mainWindow().isActiveWindow());
    EXPECT_EQ(lastRows(), active);
    const auto shows = [&](qint32 row, quint32 location) {
        const auto [in, column] = w.doc().tables().tableColumnOfLocation(location);
        return w.doc().dataSource().objectValueForTableColumnRow(*in, *in->tableColumnAt(column), row);
    };
    EXPECT_TRUE(shows(rows - 1, GridTest::Amount + 1).isValid());
    EXPECT_TRUE(shows(rows - 2, GridTest::Amount + 1).isValid());
    sheet->reject();
    settleCells();
}

// A count on the break rows and the total row is a number of rows in every
// column: in a duration column, a date column and an amount column the
// grid draws it, and the list's texts give it, as a whole number.
TEST(CellsWindow, ACountIsANumberInEveryColumn)
{
    OpenedWindow w(60);
    const quint32 quantity = GridTest::Quantity + 1, date = GridTest::Date + 1, amount = GridTest::Amount + 1;
    ASSERT_TRUE(GridTest::useDaysDurationFormat(w.core(), quantity));
    QVDocumentSelection columns;
    columns.columns = {int(date), int(amount)};
    w.core().setSelection(columns);
    ASSERT_TRUE(w.core().commitUseColumnTotal(QVColumnPattern::TotalCount));
    settleCells();
    QVTableView &main = w.doc().tableView();
    const qint32 locked = w.doc().tableViewLocked().numberOfColumns();
    const QVIntegerArray &rows = w.list().currentRows();
    int sinceBreak = 0, all = 0;
    for (qint32 row = 0; row <= qint32(rows.numberOfItems()); ++row) {
        const bool total = row == qint32(rows.numberOfItems());
        if (!total && rows.intAtLocation(quint32(row)) >= 0) {
            ++sinceBreak;
            ++all;
            continue;
        }
        const QString count = QString::number(total ? all : sinceBreak);
        sinceBreak = 0;
        for (const quint32 location : {quantity, date, amount}) {
            SCOPED_TRACE(location);
            SCOPED_TRACE(row);
            const qint32 at = qint32(location) - locked;
            const auto cell =
                std::dynamic_pointer_cast<QVCell>(main.tableColumnAt(at)->dataCellForRow(main, row));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->stringForValue(shown(w.doc(), at, row)), count);
            EXPECT_EQ(w.core().gridCellText(location, quint32(row)), count);
        }
    }
}

// Alt+click on a check box outside the selection toggles it, then that box
// alone is selected in both tables; inside the selection it toggles and the
// selection stays.
TEST(CellsWindow, AltClickOnACheckBoxOutsideTheSelectionSelectsItAlone)
{
    EditingTest::Window w;
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    const int row = firstDataRow(w.doc());
    constexpr int paid = 2;
    const int locked = w.locked().numberOfColumns();
    QVDocumentSelection block;
    block.cells = {QRect(0, row, 2, 3), QRect(locked + paid, row, 1, 2)};
    w.core().selectAndAnnounce(block);
    settleCells();

    // Inside the selection: toggled, the selection as it was.
    const double inside = w.value('M', paid, row + 1).toDouble();
    QVKeyState::setCurrent(&alt);
    w.click(w.main(), paid, row + 1, Qt::AltModifier);
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(w.value('M', paid, row + 1).toDouble(), inside == 0 ? 1.0 : 0.0);
    EXPECT_EQ(w.core().selection().cells.size(), 2);

    // Outside: toggled, and it alone is selected.
    const int outside = row + 5;
    const double was = w.value('M', paid, outside).toDouble();
    QVKeyState::setCurrent(&alt);
    w.click(w.main(), paid, outside, Qt::AltModifier);
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(w.value('M', paid, outside).toDouble(), was == 0 ? 1.0 : 0.0);
    EXPECT_EQ(w.core().selection().cells, QList<QRect>{QRect(locked + paid, outside, 1, 1)});
    EXPECT_TRUE(w.locked().tableSelections().isEmpty());
    EXPECT_EQ(w.single(), EditingTest::at('M', paid, outside));
    EXPECT_EQ(w.beeps.count(), 0);
}

// An empty check box (a number cell holding nothing) reads as 0: an
// Alt+click inside the selection, one outside it and the second press of an
// Alt+double click each tick it.
TEST(CellsWindow, AltClicksTickAnEmptyCheckBox)
{
    EditingTest::Window w;
    constexpr int paid = 2;
    const int row = firstDataRow(w.doc());
    const int locked = w.locked().numberOfColumns();
    const quint32 location = w.doc().tables().location(w.main(), paid);
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    const auto isEmpty = [&](int at) {
        bool number = false;
        const double value = w.value('M', paid, at).toDouble(&number);
        return !number || std::isnan(value);
    };
    enum Gesture
    {
        ClickInside,
        ClickOutside,
        DoubleClick
    };
    for (const Gesture gesture : {ClickInside, ClickOutside, DoubleClick}) {
        SCOPED_TRACE(int(gesture));
        const int target = row + 1;
        w.core().commitCellValue(quint32(target), location, std::nan(""));
        settleCells();
        ASSERT_TRUE(isEmpty(target));
        QVDocumentSelection selection;
        selection.cells = {gesture == ClickInside ? QRect(locked + paid, row, 1, 3)
                                                  : QRect(0, row + 8, 2, 2)};
        w.core().selectAndAnnounce(selection);
        settleCells();
        const QPoint at = w.cellCenter(w.main(), paid, target);
        QVKeyState::setCurrent(&alt);
        if (gesture == DoubleClick) {
            // The second press of a double click, on the box left empty.
            QMouseEvent press(QEvent::MouseButtonDblClick, at, w.main().viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
            QCoreApplication::sendEvent(w.main().viewport(), &press);
            QTest::mouseRelease(w.main().viewport(), Qt::LeftButton, Qt::AltModifier, at);
        } else {
            QTest::mouseClick(w.main().viewport(), Qt::LeftButton, Qt::AltModifier, at);
        }
        QVKeyState::setCurrent(nullptr);
        settleCells();
        EXPECT_EQ(w.value('M', paid, target).toDouble(), 1.0);
        EXPECT_EQ(w.beeps.count(), 0);
    }
}

// Alt+clicks on a check box leave the keys where they were, in the other
// table or in the quick search field. A click toggles the box once; a double
// click twice, its second press toggling again, each an undo step of its own.
// Outside the selection the box alone is selected, inside the selection stays.
TEST(CellsWindow, AltClicksOnACheckBoxToggleItAndLeaveTheKeysWhereTheyWere)
{
    struct Case
    {
        const char *name;
        bool keysInQuickSearch;
        bool inside;
        int clicks;
    };
    const Case cases[] = {
        {"click outside, keys in the locked table", false, false, 1},
        {"click outside, keys in the quick search", true, false, 1},
        {"click inside, keys in the locked table", false, true, 1},
        {"double click outside, keys in the locked table", false, false, 2},
        {"double click inside, keys in the quick search", true, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingTest::Window w;
        constexpr int paid = 2;
        const int row = firstDataRow(w.doc());
        const int locked = w.locked().numberOfColumns();
        QVDocumentSelection block;
        block.cells = {QRect(0, row, 2, 3), QRect(locked + paid, row, 1, 2)};
        w.core().selectAndAnnounce(block);
        QWidget *keys = &w.locked();
        if (c.keysInQuickSearch) {
            // Wide enough for the toolbar to show its field.
            w.doc().mainWindow().resize(1400, 600);
            keys = &w.doc().commands().quickSearch()->field();
            ASSERT_TRUE(QTest::qWaitFor([keys] { return keys->isVisible(); }));
        }
        keys->setFocus(Qt::MouseFocusReason);
        settleCells();
        ASSERT_TRUE(keys->hasFocus());

        const int target = c.inside ? row + 1 : row + 5;
        const double was = w.value('M', paid, target).toDouble();
        const QPoint at = w.cellCenter(w.main(), paid, target);
        QVFixedKeyState alt;
        alt.modifiers = Qt::AltModifier;
        QVKeyState::setCurrent(&alt);
        QTest::mouseClick(w.main().viewport(), Qt::LeftButton, Qt::AltModifier, at);
        if (c.clicks == 2) {
            settleCells();
            // The second press of a double click comes to the grid as the double click.
            QTest::mouseDClick(w.main().viewport(), Qt::LeftButton, Qt::AltModifier, at);
            QTest::mouseRelease(w.main().viewport(), Qt::LeftButton, Qt::AltModifier, at);
        }
        QVKeyState::setCurrent(nullptr);
        settleCells();

        const bool flipped = c.clicks % 2 == 1;
        EXPECT_EQ(w.value('M', paid, target).toDouble(), flipped == (was == 0) ? 1.0 : 0.0);
        if (c.inside) {
            EXPECT_EQ(w.core().selection().cells.size(), 2);
        } else {
            EXPECT_EQ(w.core().selection().cells, QList<QRect>{QRect(locked + paid, target, 1, 1)});
            EXPECT_TRUE(w.locked().tableSelections().isEmpty());
        }
        EXPECT_TRUE(keys->hasFocus());
        EXPECT_EQ(w.beeps.count(), 0);
        for (int undo = 0; undo < c.clicks; ++undo) {
            EXPECT_TRUE(w.core().undoManager().canUndo());
            w.doc().undoAction()->trigger();
            settleCells();
        }
        EXPECT_FALSE(w.core().undoManager().canUndo());
        EXPECT_EQ(w.value('M', paid, target).toDouble(), was);
    }
}

// Undo and Redo of a cell's value select that cell alone and bring it into
// view, each time, wherever the selection and the scroll were.
TEST(CellsWindow, UndoAndRedoOfACellSelectItAndShowIt)
{
    EditingTest::Window w;
    const int row = w.displayed() - 2;
    const int locked = w.locked().numberOfColumns();
    w.click(w.locked(), 1, row);
    w.typeText(QStringLiteral("Quimper"));
    w.key(Qt::Key_Enter);
    ASSERT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Quimper"));
    const auto awayAtTheTop = [&] {
        QVDocumentSelection block;
        block.cells = {QRect(locked, 0, 2, 2)};
        w.core().selectAndAnnounce(block);
        w.main().scrollRowToVisible(0);
        settleCells();
        ASSERT_FALSE(w.locked().visibleRect().intersects(w.locked().frameOfCellAtColumnRow(1, row)));
    };
    for (QAction *action : {w.doc().undoAction(), w.doc().redoAction(), w.doc().undoAction()}) {
        SCOPED_TRACE(action->text().toStdString());
        awayAtTheTop();
        action->trigger();
        settleCells();
        EXPECT_EQ(w.core().selection().cells, QList<QRect>{QRect(1, row, 1, 1)});
        EXPECT_EQ(w.single(), EditingTest::at('L', 1, row));
        EXPECT_TRUE(w.locked().visibleRect().contains(w.locked().frameOfCellAtColumnRow(1, row)));
    }
}

// Liste > Masquer les intercalaires and Masquer les données change the rows
// under the selection: done, undone with Ctrl+Z and redone, each leaves
// nothing selected, whatever was selected before: a cell, or a column chosen
// by a click on its title (neither table keeps a column selected).
TEST(CellsWindow, HidingAndShowingRowsLeavesNothingSelectedEachTime)
{
    struct Selecting
    {
        const char *name;
        std::function<void(EditingTest::Window &, int turn)> select;
    };
    const Selecting selectings[] = {
        {"a cell",
         [](EditingTest::Window &w, int) {
             // Data rows hidden, the cell is one of a break row.
             if (const int row = firstDataRow(w.doc()); row >= 0)
                 w.click(w.main(), 1, row);
             else
                 w.editing().selectCell(w.main(), 1, 0);
         }},
        {"a column's title",
         [](EditingTest::Window &w, int turn) {
             // Never the title clicked just before: a second click on it sorts.
             const int column = 1 + turn % 2;
             clickTitle(w.doc(), quint32(w.locked().numberOfColumns() + column));
             ASSERT_EQ(w.main().selectedColumnIndexes(), QList<qint32>{column});
         }},
    };
    const auto nothingSelected = [](EditingTest::Window &w) {
        EXPECT_TRUE(w.core().selection().isEmpty());
        EXPECT_EQ(w.single(), "");
        EXPECT_TRUE(w.main().selectedColumnIndexes().isEmpty());
        EXPECT_TRUE(w.locked().selectedColumnIndexes().isEmpty());
        EXPECT_TRUE(w.main().tableSelections().isEmpty());
    };
    for (const char *key : {"Masquer les intercalaires", "Masquer les donnees"}) {
        for (const Selecting &selecting : selectings) {
            SCOPED_TRACE(std::string(key) + ", " + selecting.name);
            EditingTest::Window w;
            int turn = 0;
            selecting.select(w, turn++);
            ASSERT_FALSE(w.core().selection().isEmpty());
            QAction *item = menuBarItemOfKeys(w.doc(), {"Liste", key});
            ASSERT_TRUE(item && item->isEnabled());
            const quint32 shown = w.core().list().numberOfDisplayedRows();
            item->trigger();
            settleCells();
            ASSERT_NE(w.core().list().numberOfDisplayedRows(), shown);
            nothingSelected(w);
            for (QAction *action : {w.doc().undoAction(), w.doc().redoAction()}) {
                SCOPED_TRACE(action->text().toStdString());
                selecting.select(w, turn++);
                ASSERT_FALSE(w.core().selection().isEmpty());
                action->trigger();
                settleCells();
                nothingSelected(w);
            }
            EXPECT_NE(w.core().list().numberOfDisplayedRows(), shown);
        }
    }
}

// A search of the task changes the rows under a selected cell: the cell
// follows its data row to where it now shows, or is no longer selected when
// its row is filtered out; never is the break row that took its place left
// selected. Undone, the cell follows its row back.
TEST(CellsWindow, ASelectedCellFollowsItsRowThroughASearchOrIsDeselected)
{
    struct Case
    {
        const char *name;
        qint32 op; // on the selected row's town
        bool kept;
    };
    const Case cases[] = {
        {"its town alone", QVSearchColumnPattern::Equal, true},
        {"every other town", QVSearchColumnPattern::Different, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingTest::Window w;
        const QVIntegerArray &rows = w.core().list().currentRows();
        int row = int(rows.numberOfItems()) - 1;
        while (row >= 0 && rows.intAtLocation(quint32(row)) < 0)
            --row;
        ASSERT_GT(row, firstDataRow(w.doc()));
        const qint32 entry = rows.intAtLocation(quint32(row));
        w.click(w.locked(), 1, row);
        ASSERT_EQ(w.single(), EditingTest::at('L', 1, row));
        const QString town = w.value('L', 1, row).toString();
        const QString identifier = w.locked().tableColumnAt(1)->identifier()->pattern()->identifier();
        w.core().commitUseSearch(QVListFixtures::searchOf(identifier, c.op, town));
        settleCells();
        const QVIntegerArray &now = w.core().list().currentRows();
        int place = -1;
        for (quint32 p = 0; p < now.numberOfItems(); ++p)
            if (now.intAtLocation(p) == entry)
                place = int(p);
        ASSERT_EQ(place >= 0, c.kept);
        if (c.kept) {
            ASSERT_NE(place, row) << "the row moved";
            EXPECT_EQ(w.core().selection().cells, QList<QRect>{QRect(1, place, 1, 1)});
            EXPECT_EQ(w.single(), EditingTest::at('L', 1, place));
            EXPECT_EQ(w.value('L', 1, place).toString(), town);
        } else {
            EXPECT_TRUE(w.core().selection().isEmpty());
            EXPECT_EQ(w.single(), "");
            EXPECT_TRUE(w.locked().tableSelections().isEmpty());
        }
        if (c.kept) {
            w.doc().undoAction()->trigger();
            settleCells();
            EXPECT_EQ(w.single(), EditingTest::at('L', 1, row));
        }
    }
}

// A row inserted from the Lignes menu or the toolbar's Ligne item has its
// first editable cell selected, and that cell's table (the locked one) takes
// the keys, wherever they were: typing goes into the new row.
TEST(CellsWindow, AnInsertedRowTakesTheKeysAtItsFirstEditableCell)
{
    struct Case
    {
        const char *name;
        std::function<QAction *(QVDocument &)> item;
        int offset; // of the new row from the selected one
    };
    const Case cases[] = {
        {"Insérer une ligne en dessous",
         [](QVDocument &doc) {
             return menuBarItemOfKeys(
                 doc, {"Liste", "QVContextual_Menu_Item_Line", "Inserer une ligne en dessous"});
         },
         1},
        {"Insérer une ligne au-dessus",
         [](QVDocument &doc) {
             return menuBarItemOfKeys(
                 doc, {"Liste", "QVContextual_Menu_Item_Line", "Inserer une ligne au-dessus"});
         },
         0},
        {"toolbar", [](QVDocument &doc) { return doc.commands().toolbarItem(QStringLiteral("InsertRow")); },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingTest::Window w;
        w.doc().mainWindow().resize(1400, 600);
        const int row = firstDataRow(w.doc()) + 1;
        w.click(w.main(), 1, row);
        QLineEdit &search = w.doc().commands().quickSearch()->field();
        ASSERT_TRUE(QTest::qWaitFor([&search] { return search.isVisible(); }));
        search.setFocus(Qt::MouseFocusReason);
        settleCells();
        ASSERT_TRUE(search.hasFocus());

        QAction *item = c.item(w.doc());
        ASSERT_TRUE(item && item->isEnabled());
        const int before = w.displayed();
        item->trigger();
        settleCells();
        ASSERT_EQ(w.displayed(), before + 1);
        EXPECT_EQ(w.single(), EditingTest::at('L', 0, row + c.offset));
        EXPECT_TRUE(w.locked().hasFocus());
        w.typeText(QStringLiteral("Neuf"));
        ASSERT_NE(w.field(), nullptr);
        EXPECT_EQ(w.editor()->editedRow(), row + c.offset);
        EXPECT_TRUE(search.text().isEmpty());
    }
}

// Ctrl+' with no edit in progress opens the editor of the one selected cell
// with the value of the data row above in it, for the person to check:
// Escape leaves the cell as it was, Enter commits. With only break rows
// above, the editor opens with the cell's own value; on row 0 the command
// is off.
TEST(CellsWindow, RecopyWithoutAnEditOpensTheEditorWithTheValueAbove)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc()) + 1;
    ASSERT_GE(w.core().list().currentRows().intAtLocation(quint32(row)), 0);
    constexpr int score = 3;
    const QString aboveReference = w.value('L', 2, row - 1).toString();
    const QString reference = w.value('L', 2, row).toString();
    ASSERT_NE(aboveReference, reference);
    const double aboveScore = w.value('M', score, row - 1).toDouble();
    const QByteArray before = w.archive();

    w.editing().selectCell(w.locked(), 2, row);
    w.key(Qt::Key_Apostrophe, Qt::ControlModifier);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.editor()->editedRow(), row);
    EXPECT_EQ(w.field()->text(), aboveReference);
    EXPECT_EQ(w.archive(), before) << "nothing written yet";
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.archive(), before);

    w.editing().selectCell(w.locked(), 2, row);
    w.key(Qt::Key_Apostrophe, Qt::ControlModifier);
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.value('L', 2, row).toString(), aboveReference);

    // Stars take the stars above.
    w.editing().selectCell(w.main(), score, row);
    w.key(Qt::Key_Apostrophe, Qt::ControlModifier);
    auto *stars = qobject_cast<QVTableViewEditionViewScore *>(w.editor());
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->score(), int(aboveScore));
    w.key(Qt::Key_Escape);

    // Only a break row above: the cell's own value.
    ASSERT_TRUE(w.core().commitAddBreak(0, QVBreakLine::EmptyLine));
    settleCells();
    w.editing().selectCell(w.locked(), 1, 1);
    const QString first = w.value('L', 1, 1).toString();
    w.key(Qt::Key_Apostrophe, Qt::ControlModifier);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), first);
    w.key(Qt::Key_Escape);

    // Row 0: off, a beep.
    ASSERT_TRUE(w.core().commitDeleteBreak(0));
    settleCells();
    w.editing().selectCell(w.locked(), 1, 0);
    w.beeps.reset();
    w.key(Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.beeps.count(), 1);
}

// Cells dragged within their own table without Alt are a move, which the
// document does not make: the drop changes nothing. With Alt, or from the
// other table of the pair, they are a copy, pasted at the drop row.
TEST(CellsWindow, CellsDraggedWithinTheirTableWithoutAltChangeNothing)
{
    struct Case
    {
        const char *what;
        bool fromLocked;
        bool alt;
        Qt::DropAction answered;
        bool pasted;
    };
    for (const Case &c : {Case{"within the table", false, false, Qt::MoveAction, false},
                          Case{"within the table with Alt", false, true, Qt::CopyAction, true},
                          Case{"from the locked table", true, false, Qt::CopyAction, true}}) {
        SCOPED_TRACE(c.what);
        OpenedWindow w(12);
        QVTableView &main = w.doc().tableView();
        QVDocumentSelection cells;
        cells.cells = {QRect(1, 0, 2, 2)};
        w.core().selectAndAnnounce(cells);
        const std::optional<QVClipboardContents> copied = w.core().copyCells();
        ASSERT_TRUE(copied);
        const std::string before = storedState(w.list());
        QVFixedKeyState keys;
        keys.modifiers = c.alt ? Qt::AltModifier : Qt::NoModifier;
        QVKeyState::setCurrent(&keys);
        const QPoint target =
            (main.frameOfCellAtColumnRow(0, 5).center() - main.visibleRect().topLeft()).toPoint();
        Qt::DropAction answered = Qt::IgnoreAction;
        bool accepted = false;
        QVDragExecution::setRunner([&](QDrag &drag, Qt::DropActions actions, Qt::DropAction) {
            QDragEnterEvent enter(target, actions, drag.mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(main.viewport(), &enter);
            answered = enter.dropAction();
            QDropEvent drop(target, actions, drag.mimeData(), Qt::LeftButton, {});
            drop.setAccepted(false);
            QCoreApplication::sendEvent(main.viewport(), &drop);
            accepted = drop.isAccepted();
            return accepted ? drop.dropAction() : Qt::IgnoreAction;
        });
        QWidget *source = c.fromLocked ? w.doc().tableViewLocked().viewport() : main.viewport();
        auto *drag = new QDrag(source);
        drag->setMimeData(new QVCellsMimeData(*copied));
        QVDragExecution::exec(*drag, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        delete drag;
        QVDragExecution::setRunner(nullptr);
        QVKeyState::setCurrent(nullptr);
        settleCells();
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(accepted, c.pasted);
        EXPECT_EQ(storedState(w.list()) != before, c.pasted);
        EXPECT_EQ(w.core().undoManager().canUndo(), c.pasted);
    }
}
