// Drops on the grid and the combo-box cells, driven through the real
// document window: colours dropped on rows, row handles and columns, copied
// cells dropped between rows, data that is not ours refused, the pop-up list
// of a combo-box cell opened by its arrow and a text picked from it, the
// title editor ending when the focus goes elsewhere. Every change is one
// undo step.
#include "DocumentFixture.h"

#include "document/QVDocumentFiles.h"
#include "model/QVColumn.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTableSelections.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUndoManager.h"
#include "support/TestNames.h"
#include "table/QVCell.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVComboBoxCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "values/gui/QVKeyState.h"
#include "window/QVCellsMimeData.h"
#include "window/QVDocumentComboCells.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

using namespace DocumentTest;
using A = QVStyleAttributes;

namespace {

// An untitled window over the grid's test list.
struct DropsWindow : OpenedWindow
{
    explicit DropsWindow(quint32 rows = 12) : OpenedWindow(rows) {}
    QVTableView &table() { return document->tableView(); }
    // The drag, drop and mouse events of these tests are sent to this widget and not to the table
    // view around it.
    QWidget &viewport() { return *table().viewport(); }
    // The point of the main table at the viewport's place of a table point.
    QPoint at(const QPointF &tablePoint) { return tablePoint.toPoint(); }
    QRectF cell(qint32 column, qint32 row) { return table().frameOfCellAtColumnRow(column, row); }

    // Drags the data over the point and drops it there: whether the drag
    // was accepted, and the drop.
    std::pair<bool, bool> dropAt(QMimeData &data, const QPointF &point)
    {
        // The drop is sent even when the drag was refused, so a caller that expects a refusal
        // checks both handlers independently. The event keeps a bare pointer to the data, which
        // the caller must keep alive until both events are delivered.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&viewport(), &enter);
        const bool dragged = enter.isAccepted();
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        // Cleared before sending, so that an accepted drop read afterwards can only have been
        // accepted during its delivery.
        drop.setAccepted(false);
        QCoreApplication::sendEvent(&viewport(), &drop);
        // Work that the drop left in the event queue runs here, before the caller reads the list.
        QCoreApplication::processEvents();
        // Both copy and move are offered, but only a copy counts as dropped: a drop accepted as a
        // move gives false here.
        return {dragged, drop.isAccepted() && drop.dropAction() == Qt::CopyAction};
    }
    // A text picture of the current style, made to be compared before and after a change. The
    // attributes come in the order of their keys, so equal styles give equal texts. The type name
    // stands beside the value, so a switch stored as a bool differs from the same word stored as a
    // string. A value that is neither a colour nor convertible to text adds only its type.
    std::string styleOf()
    {
        QStringList lines;
        const QVStylePtr &style = list().currentStyle();
        if (style && style->styleAttributes())
            for (auto it = style->styleAttributes()->cbegin(); it != style->styleAttributes()->cend(); ++it) {
                QString value = it.value().canConvert<QString>() ? it.value().toString() : QString();
                if (it.value().canConvert<QVColorValue>()) {
                    const QVColorValue color = it.value().value<QVColorValue>();
                    value = QStringLiteral("%1,%2,%3,%4")
                                .arg(color.red)
                                .arg(color.green)
                                .arg(color.blue)
                                .arg(color.alpha);
                }
                lines << it.key() + u'=' + QString::fromLatin1(it.value().typeName()) + u':' + value;
            }
        return lines.join(u'\n').toStdString();
    }
    // The whole grid as text, one line a row with its cells parted by bars, so that an inserted
    // row shows as well as a changed cell. The columns are counted across the list, the locked
    // ones included.
    std::string cellsOf()
    {
        QStringList lines;
        for (quint32 r = 0; r < core().numberOfGridRows(); ++r) {
            QStringList row;
            for (quint32 c = 0; c < core().numberOfGridColumns(); ++c)
                row << core().gridCellText(c, r);
            lines << row.join(u'|');
        }
        return lines.join(u'\n').toStdString();
    }
    // One step: undo gives back `before`, redo what it made.
    template <typename Read> void expectOneStep(Read read, const std::string &before, const char *what)
    {
        // The change must already be made when this is called; the caller took `before` ahead of
        // it.
        const std::string after = read();
        // A failure here returns from this helper only: the calling test is marked failed but goes
        // on with its next statement.
        ASSERT_NE(after, before) << what;
        doc().undoAction()->trigger();
        EXPECT_EQ(read(), before) << what << ": undo";
        doc().redoAction()->trigger();
        EXPECT_EQ(read(), after) << what << ": redo";
        // Ends undone, so the caller finds the list as it was before the change. If the change had
        // been recorded as two steps, the first undo above would have stopped half way and failed.
        doc().undoAction()->trigger();
    }
    // Walks down from the top and gives the first row that fits, or -1 when none does. The mask is
    // compared whole and not bit by bit: 1 finds a break row whose mask is exactly 1 and passes
    // over one with 3. A mask of 0 puts no condition on it.
    qint32 rowOfKind(QVTableRowInfo::Kind kind, quint32 mask = 0)
    {
        for (qint32 r = 0; r < table().numberOfRows(); ++r) {
            const QVTableRowInfo info = table().dataSource()->rowInfoOfTableView(table(), r);
            if (info.kind == kind && (mask == 0 || info.breakMask == mask))
                return r;
        }
        return -1;
    }
    // Saves the window (and the open pop-up over it) when the grabs folder
    // is asked for.
    void grab(const char *name, QWidget *over = nullptr)
    {
        const QString folder = qEnvironmentVariable("QUIREL_GRAB_DIR");
        if (folder.isEmpty())
            return;
        QImage image = doc().mainWindow().grab().toImage();
        if (over && over->isVisible()) {
            QPainter painter(&image);
            // An open pop-up is a window of its own and is missing from the grab of the main
            // window, so it is painted in at its place, carried over through screen coordinates.
            painter.drawPixmap(doc().mainWindow().mapFromGlobal(over->mapToGlobal(QPoint(0, 0))),
                               over->grab());
        }
        image.save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
};

// One drop of a colour and the attribute it must change. The fields with defaults come last, so
// that a case names them only where it departs from the Town column, alternate rows on and no
// check of the other attributes.
struct GridColorCase
{
    const char *what;
    QVTableRowInfo::Kind kind;
    // The break mask the row must have, or 0 for the first row of the kind.
    quint32 mask;
    // Where the colour lands in the cell of the Town column: 'h' the row
    // handle, 't' the text, 'b' beside it.
    char place;
    // The style attribute that must hold the colour after the drop.
    const char *key;
    // The main table's column it lands in.
    qint32 column = GridTest::Town;
    // The style's alternate rows turned off first.
    bool alternatingOff = false;
    // Only the colour's key changes (a data row's switches stay as they are).
    bool colourAlone = false;
};

class GridColorDropTest : public testing::TestWithParam<GridColorCase>
{
};

// The drop point is worked out from the cell's own drawing rectangle, so it follows the fonts and
// the alignment instead of fixed coordinates. The style is then compared before the drop, after
// it, and through undo and redo.
TEST_P(GridColorDropTest, TheColourGoesWhereItLands)
{
    const GridColorCase &c = GetParam();
    DropsWindow w;
    const qint32 row = w.rowOfKind(c.kind, c.mask);
    ASSERT_GE(row, 0) << c.what;
    const QRectF frame = w.cell(c.column, row);
    const QVTableColumn &column = *w.table().tableColumnAt(c.column);
    const QVariant value = w.table().dataSource()->objectValueForTableColumnRow(w.table(), column, row);
    // The row's cell may be made for the call: kept while it is used.
    const auto rowCell = column.dataCellForRow(w.table(), row);
    const auto *cell = dynamic_cast<const QVCell *>(rowCell.get());
    ASSERT_TRUE(cell);
    const QRectF text = cell->drawingRectForObjectValue(frame, value);
    // Beside the text: in the wider free part of the cell, above the row
    // handle.
    const qreal y = frame.top() + 3;
    // Takes the middle of the wider free side. In a cell from 0 to 100 with its text from 6 to 46,
    // the right side has 54 free against 6, so x is (46 + 100) / 2 = 73. With the text from 50 to
    // 96 the left side wins, and x is (0 + 12 + 50) / 2 = 31. A cell without text takes its
    // centre.
    const QPointF beside = text.isEmpty() ? QPointF(frame.center().x(), y)
                           : frame.right() - text.right() > text.left() - frame.left()
                               ? QPointF((text.right() + frame.right()) / 2, y)
                               : QPointF((frame.left() + 12 + text.left()) / 2, y);
    const QPointF point = c.place == 'h'   ? QPointF(frame.x() + 3, frame.bottom() - 3)
                          : c.place == 't' ? text.center()
                                           : beside;
    // Guards on the case itself: a tall text could reach the point meant to lie beside it, and an
    // empty one has no middle to drop on. Either would test another place than the one named.
    ASSERT_TRUE(c.place != 'b' || !text.contains(point)) << c.what;
    ASSERT_TRUE(c.place != 't' || !text.isEmpty()) << c.what;

    if (c.alternatingOff) {
        w.list().setCurrentStyleAttribute(QString(A::kAlternateBackground), false);
        w.doc().tableView().update();
    }
    // Read after the alternate rows are turned off, so that undoing the drop must come back to
    // this state and not to the one before the switch.
    const std::string before = w.styleOf();
    const QVStylePtr &style = w.list().currentStyle();
    // A copy by value, because the style is read again after the drop to find which attributes
    // changed.
    const QVariantMap attributesBefore =
        style && style->styleAttributes() ? *style->styleAttributes() : QVariantMap();
    QMimeData data;
    // Partly transparent on purpose, so that the check on the stored alpha proves something.
    data.setColorData(QColor(20, 120, 220, 100));
    const auto [dragged, dropped] = w.dropAt(data, point);
    EXPECT_TRUE(dragged) << c.what;
    EXPECT_TRUE(dropped) << c.what;
    if (c.colourAlone) {
        QStringList changed;
        // A key that was absent before reads as an invalid value and so counts as changed. Keys
        // that the drop removed are not looked for here; the undo check compares the whole style.
        for (auto it = style->styleAttributes()->cbegin(); it != style->styleAttributes()->cend(); ++it)
            if (attributesBefore.value(it.key()) != it.value())
                changed << it.key();
        EXPECT_EQ(changed, QStringList{QString::fromLatin1(c.key)}) << c.what;
    }
    const QVariant stored = w.list().currentStyleAttribute(QString::fromLatin1(c.key));
    ASSERT_TRUE(stored.canConvert<QVColorValue>()) << c.what;
    // Components are stored from 0 to 1, so a blue of 220 is expected near 0.8627.
    EXPECT_NEAR(stored.value<QVColorValue>().blue, 220 / 255.0, 1e-6) << c.what;
    EXPECT_DOUBLE_EQ(stored.value<QVColorValue>().alpha, 1) << c.what << ": made opaque";
    w.expectOneStep([&w] { return w.styleOf(); }, before, c.what);
}

// The two data background cases drop at the same place and differ only in the alternate rows: with
// them on the background colour changes, with them off the alternate background colour does. The
// subtotal and total cases leave `colourAlone` false, so other attributes may change along with
// theirs.
INSTANTIATE_TEST_SUITE_P(
    Places, GridColorDropTest,
    testing::Values(GridColorCase{"row handle", QVTableRowInfo::DataRow, 0, 'h',
                                  "kQVListPatternAttributeGridVerticalLineColor", GridTest::Town, false,
                                  true},
                    GridColorCase{"data text", QVTableRowInfo::DataRow, 0, 't',
                                  "kQVListPatternAttributeForegroundColor", GridTest::Town, false, true},
                    GridColorCase{"data background", QVTableRowInfo::DataRow, 0, 'b',
                                  "kQVListPatternAttributeBackgroundColor", GridTest::Town, false, true},
                    GridColorCase{"data background without alternate rows", QVTableRowInfo::DataRow, 0, 'b',
                                  "kQVListPatternAttributeAlternateBackgroundColor", GridTest::Town, true,
                                  true},
                    GridColorCase{"subtotal text", QVTableRowInfo::BreakRow, 1, 't',
                                  "kQVListPatternAttributeSousTotalForegroundColor", GridTest::Amount},
                    GridColorCase{"subtotal background", QVTableRowInfo::BreakRow, 1, 'b',
                                  "kQVListPatternAttributeSousTotalBackgroundColor", GridTest::Reference},
                    GridColorCase{"total background", QVTableRowInfo::TotalRow, 0, 'b',
                                  "kQVListPatternAttributeTotalBackgroundColor"}),
    TestNames::by<GridColorCase>([](const GridColorCase &c) -> std::string { return std::string(c.what); }));

// The window is made tall enough to leave an empty strip under the last row. The guard asks for
// more than 20 pixels there and the drop lands 10 below the row, well inside the strip.
TEST(GridDrops, AColourBelowTheRowsIsRefusedAndChangesNothing)
{
    DropsWindow w;
    w.doc().mainWindow().resize(1100, 900);
    QCoreApplication::processEvents();
    const QRectF last = w.table().rectOfRow(w.table().numberOfRows() - 1);
    ASSERT_LT(last.bottom() + 20, w.viewport().height()) << "room below the rows";
    const std::string before = w.styleOf();
    QMimeData data;
    data.setColorData(QColor(Qt::red));
    const auto [dragged, dropped] = w.dropAt(data, QPointF(40, last.bottom() + 10));
    EXPECT_FALSE(dragged);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(w.styleOf(), before);
    // A refused drop must not leave an empty step behind, which the comparison of the styles could
    // not show.
    EXPECT_FALSE(w.doc().undoAction()->isEnabled());
}

TEST(GridDrops, WithOptionAColourOnTheTextOfAMainColumnColoursThatColumn)
{
    DropsWindow w;
    // The drop events carry no modifiers; Option is told through the current key state. This
    // object is local, so the key state is set back to null before the checks, while it still
    // exists.
    QVFixedKeyState option;
    option.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&option);
    const qint32 row = w.rowOfKind(QVTableRowInfo::DataRow);
    const QVTableColumn &town = *w.table().tableColumnAt(GridTest::Town);
    const QRectF frame = w.cell(GridTest::Town, row);
    const auto *cell = dynamic_cast<const QVCell *>(town.dataCell().get());
    const QPointF onText =
        cell->drawingRectForObjectValue(
                frame, w.table().dataSource()->objectValueForTableColumnRow(w.table(), town, row))
            .center();
    QMimeData data;
    data.setColorData(QColor(10, 200, 10));
    const auto [dragged, dropped] = w.dropAt(data, onText);
    QVKeyState::setCurrent(nullptr);
    EXPECT_TRUE(dropped);
    // The list-wide column: the locked name column comes first.
    const quint32 location = w.doc().tables().location(w.table(), GridTest::Town);
    // The list is asked with this number and not with the main table's own, which does not count
    // the locked columns before it.
    EXPECT_EQ(location, 1u);
    EXPECT_TRUE(w.list().foregroundOfColumnAtIndex(location));
    // A colour on the text must leave the column's background unset.
    EXPECT_FALSE(w.list().backgroundOfColumnAtIndex(location));
}

// The cells type made by hand, for data that did not come from a copy.
QByteArray archivedCells(const QRect &rect)
{
    // Only the rectangle decides where the cells claim to come from, so a test can give one that
    // no copy would make. Each text tells its row and then its column: row 2, column 1 holds
    // "x21". The bounds are inclusive, as the bottom and right of a QRect are its last row and
    // column.
    auto selections = std::make_shared<QVTableSelections>();
    auto selection = std::make_shared<QVTableSelection>(rect);
    if (rect.width() > 0 && rect.height() > 0)
        for (int r = rect.top(); r <= rect.bottom(); ++r)
            for (int c = rect.left(); c <= rect.right(); ++c)
                selection->setCellStringValueAtRowAtColumn(QStringLiteral("x%1%2").arg(r).arg(c), r, c);
    selections->setSelections({selection});
    return QVKeyedArchiver::archivedDataWithRootObject(selections);
}

TEST(GridDrops, CopiedCellsDroppedOnARowArePastedThereAsOneStep)
{
    DropsWindow w;
    // Columns come first in the rectangle: this is columns 0 and 1 of rows 0 and 1, counted across
    // the list.
    QVDocumentSelection selection;
    selection.cells = {QRect(0, 0, 2, 2)};
    w.core().selectAndAnnounce(selection);
    const std::optional<QVClipboardContents> copied = w.core().copyCells();
    ASSERT_TRUE(copied);
    const std::string before = w.cellsOf();
    const quint32 rowsBefore = w.core().numberOfGridRows();

    QVCellsMimeData data(*copied);
    const QRectF target = w.cell(GridTest::Town, 4);
    // The two events are sent by hand here, since the drop mark exists only between them and must
    // be looked at in that time.
    QDragEnterEvent enter(target.center().toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          {});
    QCoreApplication::sendEvent(&w.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the document copies, it does not move";
    EXPECT_TRUE(w.table().isDragging());
    EXPECT_EQ(w.table().draggingRowDestination(), 4) << "the drop place is marked";
    EXPECT_EQ(w.doc().tableViewLocked().draggingRowDestination(), 4) << "in both tables";
    w.grab("drop-cells-highlight.png");
    QDropEvent drop(target.center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&w.viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The mark must go from both tables, or one of them would keep showing a drop place after the
    // drop.
    EXPECT_FALSE(w.table().isDragging());
    EXPECT_FALSE(w.doc().tableViewLocked().isDragging());
    // The copied rows are inserted, not written over those already there. Row 0 lies above the
    // insertion and has not moved, so it still holds the source text to compare with row 4. The
    // text lands in column 0, where it was copied, though the pointer was over Town.
    EXPECT_GT(w.core().numberOfGridRows(), rowsBefore);
    EXPECT_EQ(w.core().gridCellText(0, 4), w.core().gridCellText(0, 0));
    w.expectOneStep([&w] { return w.cellsOf(); }, before, "drop of cells");
}

// Data that a drop must turn away. When `rowsType` is set the data carries that type alone, and
// `cells` is ignored.
struct RefusedDataCase
{
    const char *what;
    QByteArray cells;
    const char *rowsType;
};

class RefusedDropTest : public testing::TestWithParam<RefusedDataCase>
{
};

TEST_P(RefusedDropTest, DataThatDoesNotDecodeIsRefused)
{
    const RefusedDataCase &c = GetParam();
    DropsWindow w;
    const std::string before = w.cellsOf();
    QMimeData data;
    if (c.rowsType)
        data.setData(QString::fromLatin1(c.rowsType), QByteArray("rows"));
    else
        data.setData(QString(QVClipboardContents::kCellsPboardType), c.cells);
    // The text that travels with it is never pasted in its place.
    data.setText(QStringLiteral("a\tb\nc\td"));
    const auto [dragged, dropped] = w.dropAt(data, w.cell(GridTest::Town, 3).center());
    EXPECT_FALSE(dragged) << c.what;
    EXPECT_FALSE(dropped) << c.what;
    EXPECT_EQ(w.cellsOf(), before) << c.what;
    EXPECT_FALSE(w.doc().undoAction()->isEnabled()) << c.what;
    EXPECT_FALSE(w.table().isDragging()) << c.what;
}

// The first two cases hold no archive to read. The next three are well-formed archives whose
// rectangle is wrong: one starts at column -1 though its second column is in the grid, one has
// three rows of no width, and one puts a single cell at row 1,073,741,824. The last is a type for
// rows, not cells.
INSTANTIATE_TEST_SUITE_P(
    Data, RefusedDropTest,
    testing::Values(RefusedDataCase{"not an archive", QByteArray("bplist00garbage"), nullptr},
                    RefusedDataCase{"empty", QByteArray(), nullptr},
                    RefusedDataCase{"negative place", archivedCells(QRect(-1, 0, 2, 2)), nullptr},
                    RefusedDataCase{"empty rectangle", archivedCells(QRect(0, 0, 0, 3)), nullptr},
                    RefusedDataCase{"beyond the grid's limits", archivedCells(QRect(0, (1 << 30), 1, 1)),
                                    nullptr},
                    RefusedDataCase{"rows", QByteArray(), QVDocument::kLinesPboardType}),
    TestNames::by<RefusedDataCase>([](const RefusedDataCase &c) -> std::string {
        return std::string(c.what);
    }));

// ---- combo-box cells

// Town with typing assistance: its cells become combo boxes.
void assistTown(DropsWindow &w)
{
    // The switch below names no column, so the selection is what tells it which one to change.
    w.table().qvSelectColumn(GridTest::Town);
    w.doc().setDataEntryAssist(true);
    QCoreApplication::processEvents();
    // The undo stack starts empty, so that a later undo cannot reach the change of the typing
    // assistance in place of the edit under test.
    w.core().undoManager().removeAllActions();
}

TEST(ComboCells, TextColumnsWithTypingAssistanceGetThem)
{
    DropsWindow w;
    const auto isCombo = [&w](qint32 column) {
        return dynamic_cast<const QVComboBoxCell *>(w.table().tableColumnAt(column)->dataCell().get()) !=
               nullptr;
    };
    EXPECT_FALSE(isCombo(GridTest::Town));
    assistTown(w);
    EXPECT_TRUE(isCombo(GridTest::Town));
    // These two columns were not selected, so they keep their cells.
    EXPECT_FALSE(isCombo(GridTest::Comment));
    EXPECT_FALSE(isCombo(GridTest::Amount));
    // Break and total rows draw plain, uneditable text.
    const qint32 subtotal = w.rowOfKind(QVTableRowInfo::BreakRow, 1);
    EXPECT_FALSE(dynamic_cast<const QVComboBoxCell *>(
        w.table().tableColumnAt(GridTest::Town)->dataCellForRow(w.table(), subtotal).get()));
}

// The arrow's place is asked of the cell class, and the texts are read from the open menu, so
// neither the layout nor the towns of the test list are written down here.
TEST(ComboCells, TheArrowOpensTheListAndAPickIsOneCellEdit)
{
    DropsWindow w;
    assistTown(w);
    const qint32 row = w.rowOfKind(QVTableRowInfo::DataRow);
    const QRectF frame = w.cell(GridTest::Town, row);
    const QString current = shown(w.doc(), GridTest::Town, row).toString();

    // A click on the text does not open the list.
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {},
                      QPointF(frame.x() + 12, frame.center().y()).toPoint());
    EXPECT_FALSE(QVDocumentComboCells::openPopup(w.table()));

    const std::string before = w.cellsOf();
    const QPoint arrow = QVComboBoxCell::hotZone(frame).center().toPoint();
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, arrow);
    QMenu *popup = QVDocumentComboCells::openPopup(w.table());
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    // Opening the list also selects that one cell, told by its column in the whole list and not in
    // the main table.
    EXPECT_EQ(w.core().selection().cells,
              QList<QRect>{QRect(int(w.doc().tables().location(w.table(), GridTest::Town)), row, 1, 1)});
    // The column's distinct texts, the cell's own checked.
    QStringList titles;
    QString checked;
    for (QAction *item : popup->actions()) {
        titles << item->text();
        if (item->isChecked())
            checked = item->text();
    }
    EXPECT_EQ(checked, current);
    // The call returns how many duplicates it took out, so 0 means that every text was distinct.
    EXPECT_EQ(titles.removeDuplicates(), 0);
    // With a single text there would be nothing else to pick below.
    EXPECT_GE(titles.size(), 2);
    EXPECT_GE(popup->geometry().top(), w.viewport().mapToGlobal(frame.bottomLeft().toPoint()).y())
        << "the list opens under the cell";
    w.grab("combo-popup-open.png", popup);

    // The loop does not stop at its first match, so this ends as the last text that differs from
    // the cell's own.
    QAction *other = nullptr;
    for (QAction *item : popup->actions())
        if (item->text() != current)
            other = item;
    ASSERT_TRUE(other);
    // Copied before the pick, so that the check does not depend on the menu item afterwards.
    const QString picked = other->text();
    other->trigger();
    // Triggering an action from code does not close its menu, as a click would.
    popup->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(w.doc(), GridTest::Town, row).toString(), picked);
    w.expectOneStep([&w] { return w.cellsOf(); }, before, "pick");
}

// ---- the title editor

TEST(TitleEditor, CommitsWhenTheFocusGoesElsewhere)
{
    DropsWindow w;
    // Somewhere for the focus to go. It is declared after the window and so destroyed before it;
    // the other way round, the parent would delete a widget that lives on the stack.
    QLineEdit elsewhere(w.doc().mainWindow().centralWidget());
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    elsewhere.show();
    w.doc().mainWindow().activateWindow();
    // Keyboard focus moves between widgets only in an active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
    const quint32 town = w.doc().tables().location(w.table(), GridTest::Town);
    w.doc().editColumnTitle(town);
    QVTableHeaderView &header = *w.table().headerView();
    ASSERT_TRUE(header.headerEditionView());
    QTest::keyClicks(header.headerEditionView()->editionTextView(), QStringLiteral("Commune"));
    elsewhere.setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(header.headerEditionView());
    // What was typed is expected to replace the old title, not to be added to it.
    EXPECT_EQ(w.list().titleOfColumnAtIndex(town), QStringLiteral("Commune"));
    EXPECT_TRUE(elsewhere.hasFocus()) << "the focus stays where the user took it";
    EXPECT_TRUE(w.doc().undoAction()->isEnabled());

    // Focus that leaves with the window keeps the edit open.
    w.doc().editColumnTitle(town);
    ASSERT_TRUE(header.headerEditionView());
    // Qt gives this reason when the whole window loses activation. The event is sent straight to
    // the editor, so the window itself stays active; the reason alone separates this case from the
    // click elsewhere above.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(header.headerEditionView()->editionTextView(), &out);
    QCoreApplication::processEvents();
    EXPECT_TRUE(header.headerEditionView());
    // Ends the edit that was kept open, without committing it.
    header.terminateEditionView(QVColumnTitleEditor::kEndCancel);
}

// ---- the header's height

TEST(HeaderHeight, AStyleReadWithTheOlderHeightShowsItAndKeepsItsExtraHeight)
{
    // The fonts are loaded first because the header is measured just below.
    GridTest::loadTestFonts();
    std::unique_ptr<QVListDocument> core = GridTest::makeDocument({.rows = 10});
    QVList &list = core->editableList();
    const double computed = QVTableHeaderView::computedHeaderHeightOfList(list);
    ASSERT_GT(computed, 10);
    list.setCurrentStyleAttribute(QString(A::kColumnHeaderTextHeight), computed + 12);
    // The older attribute holds the full height, the newer one only what exceeds the computed
    // height. With a computed height of 30, an older value of 42 becomes 12. The measuring
    // function is handed in by the caller.
    ASSERT_TRUE(
        QVDocumentFiles::convertOlderHeaderHeight(list, &QVTableHeaderView::computedHeaderHeightOfList));
    EXPECT_EQ(A::numberOf(list.currentStyleAttribute(QString(A::kColumnHeaderTextEase))), 12.0);

    QVDocumentController::Opening opening;
    // `core` is empty from here on, so the list is reached through the window afterwards.
    opening.document = std::move(core);
    opening.document->updateTableView(true);
    QVDocument window(std::move(opening));
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.mainWindow()));
    // Only the names of the attributes are kept, enough to see one added or removed; the extra
    // height has its own check at the end.
    const std::string styleBefore =
        QStringList(window.listDocument().list().currentStyle()->styleAttributes()->keys())
            .join(u',')
            .toStdString();
    // The computed height is rounded up before the extra is added: 30.4 gives 31 + 12 = 43, with
    // one pixel of tolerance either way.
    EXPECT_NEAR(window.tableView().headerHeight(), std::ceil(computed) + 12, 1.0);
    // Showing and measuring wrote nothing back.
    window.tableView().headerView()->preferredHeight();
    EXPECT_EQ(QStringList(window.listDocument().list().currentStyle()->styleAttributes()->keys())
                  .join(u',')
                  .toStdString(),
              styleBefore);
    EXPECT_EQ(
        A::numberOf(window.listDocument().list().currentStyleAttribute(QString(A::kColumnHeaderTextEase))),
        12.0);
}

} // namespace
