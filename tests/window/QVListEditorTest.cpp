// The list-style editor (display type 2) in a real document window: the
// specimen and the document's list, the contour, the scroll coupling, a
// preview that is never edited, the same pixels as the list display, style
// changes and their undo, the fonts of selected rows, and the preview's
// columns and rows as the style lays them out.
#include "DocumentFixture.h"

#include "document/QVListDocument.h"
#include "document/QVListPreview.h"
#include "document/QVMenuValidation.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocumentCommands.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace DocumentTest;
using A = QVStyleAttributes;

namespace {

// The user default that keeps whether the specimen's contour shows. It outlives a window, so one
// test's choice would reach the next unless it is cleared.
const QString kContour = QString::fromLatin1(QVDocument::kListEditorContourKey);

// Clears the contour default on entry and again on exit, even when an ASSERT leaves the test
// early. Declare it before the window: the key is then gone before the window opens, and is
// removed again only after the window has been destroyed.
struct ContourDefault
{
    ContourDefault() { QVUserDefaults::removeObjectForKey(kContour); }
    ~ContourDefault() { QVUserDefaults::removeObjectForKey(kContour); }
};

// A window showing the list-style editor.
struct EditorWindow : OpenedWindow
{
    // Opens a document with `rows` rows and turns it to display type 2. The undo stack is emptied
    // last, so a later canUndo() that is true means the test itself recorded something.
    explicit EditorWindow(quint32 rows = 60) : OpenedWindow(rows)
    {
        doc().qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(2, true, false, false);
        EXPECT_EQ(doc().qvDisplayType(), 2u);
        core().undoManager().removeAllActions();
    }
    QVTableView &main() { return doc().listEditorTableView(); }
    QVTableView &locked() { return doc().listEditorTableViewLocked(); }
    // The list behind the two tables. It is null when the specimen could not be loaded, and
    // switching the source replaces it, so read it again after a switch instead of keeping the
    // pointer.
    QVList *preview() { return doc().listEditorList(); }
};

// The first rows, as wide as `width` (the cells both tables show: the rows'
// backgrounds follow each table's viewport).
QImage renderRows(const QVTableView &table, qint32 rows, qreal width)
{
    // Needs at least one row. The union spans row 0 to the last row asked for; the width is
    // floored and cut by one more pixel, so a width of 240.6 gives an image 239 wide, clear of the
    // right edge.
    const QRectF area = table.rectOfRow(0).united(table.rectOfRow(rows - 1));
    const QRectF clip(0, area.top(), std::floor(width) - 1, area.height());
    QImage image(clip.size().toSize(), QImage::Format_ARGB32);
    // A fresh QImage holds undefined memory. With one known colour underneath, pixels a table
    // leaves unpainted compare equal between two images.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // Moves the clip's corner to the image's origin, since the table draws in its own coordinates.
    painter.translate(-clip.topLeft());
    table.drawRect(painter, clip);
    return image;
}

// The menu state is read again at each call, so the answer reflects the document as it is now and
// not as it was before the last command.
QVMenuItemState validated(QVDocument &document, QVMenuCommand command)
{
    QVMenuState state = document.commands().menuState();
    return QVMenuValidation::validate(state, command, 0, 0);
}

} // namespace

TEST(QVListEditor, OpensOnTheSpecimenWithItsContourUntilTheUserHidesIt)
{
    ContourDefault clean;
    {
        // This window closes with the inner scope. The second one, opened after it, can then know
        // of the hidden contour only through the stored default.
        EditorWindow w;
        ASSERT_TRUE(w.doc().listEditorSpecimen());
        ASSERT_TRUE(w.preview());
        // The specimen's columns, its locked client column apart.
        EXPECT_EQ(w.locked().numberOfColumns(), 1);
        // Eight scrolling columns and one locked make the specimen's nine.
        EXPECT_EQ(w.main().numberOfColumns(), 8);
        EXPECT_TRUE(w.main().hasRowTotal());
        EXPECT_TRUE(w.main().borderDraw());
        EXPECT_TRUE(w.doc().listEditorSpecimenButton()->isChecked());
        EXPECT_FALSE(w.doc().listEditorListButton()->isChecked());
        const QVMenuItemState item = validated(w.doc(), QVMenuCommand::ToggleBorder);
        EXPECT_TRUE(item.enabled);
        // The title names what the command would do next: the contour shows, so the entry offers
        // to hide it.
        EXPECT_EQ(item.titleKey, QStringLiteral("Masquer le contour"));
        w.doc().toggleBorder();
        EXPECT_FALSE(w.main().borderDraw());
        EXPECT_EQ(QVUserDefaults::objectForKey(kContour), QVariant(false));
    }
    EditorWindow again;
    EXPECT_TRUE(again.doc().listEditorSpecimen());
    EXPECT_FALSE(again.main().borderDraw());
}

TEST(QVListEditor, TheDocumentsListNeverShowsTheContour)
{
    ContourDefault clean;
    // With the default set to true, a missing contour can only come from the source being the
    // document's list, not from a stored choice to hide it.
    QVUserDefaults::setBoolValueForKey(true, kContour);
    EditorWindow w;
    w.doc().listEditorListButton()->click();
    EXPECT_FALSE(w.doc().listEditorSpecimen());
    EXPECT_FALSE(w.main().borderDraw());
    EXPECT_FALSE(validated(w.doc(), QVMenuCommand::ToggleBorder).enabled);
    // The preview is a copy: as many columns and rows as the list shows.
    ASSERT_TRUE(w.preview());
    EXPECT_NE(w.preview(), &w.core().list());
    EXPECT_EQ(w.preview()->currentRows().numberOfItems(), w.core().list().currentRows().numberOfItems());
    EXPECT_EQ(w.main().numberOfRows(), w.doc().tableView().numberOfRows());
}

TEST(QVListEditor, SwitchingSourcesMakesTheListAgainAndAStyleChangeKeepsIt)
{
    EditorWindow w;
    // The shared pointer keeps the first specimen alive to the end of the test. Without it, a new
    // list could be allocated at the freed address and the pointer comparisons below would prove
    // nothing.
    const std::shared_ptr<QVList> kept = w.doc().listEditorSharedList();
    QVList *specimen = kept.get();
    ASSERT_TRUE(specimen);
    // A selection in the specimen, then a style change: same rows, same selection.
    QVTableSelections selection;
    // Selections are rectangles of cells: x and width count columns, y and height count rows. This
    // one covers columns 2 and 3 of row 3, with the locked column counted as column 0.
    selection.addSelection(QRect(2, 3, 2, 1));
    w.doc().listEditorSetTableSelections(selection);
    // The row order is copied out, because the style change could rebuild the array it is read
    // from, and the comparison would then set the new rows against themselves.
    const std::vector<qint32> rows(specimen->currentRows().constData(),
                                   specimen->currentRows().constData() +
                                       specimen->currentRows().numberOfItems());
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kGridVerticalLineThickness), qint64(3)));
    EXPECT_EQ(w.preview(), specimen);
    EXPECT_EQ(std::vector<qint32>(w.preview()->currentRows().constData(),
                                  w.preview()->currentRows().constData() +
                                      w.preview()->currentRows().numberOfItems()),
              rows);
    EXPECT_EQ(w.doc().listEditorTableSelections().cells(), QRect(2, 3, 2, 1));
    // The copy of the document's list, then the specimen again: both made anew.
    w.doc().listEditorToggleList(false);
    // Held for the same reason as the first list: while it lives, no later list can share its
    // address.
    const std::shared_ptr<QVList> copy = w.doc().listEditorSharedList();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), specimen);
    w.doc().listEditorToggleList(true);
    EXPECT_NE(w.preview(), copy.get());
    EXPECT_EQ(w.preview()->numberOfColumns(), 9u);
}

TEST(QVListEditor, TheCopyIsMadeAgainForDataButNotForAStyle)
{
    EditorWindow w;
    w.doc().listEditorToggleList(false);
    const std::shared_ptr<QVList> copy = w.doc().listEditorSharedList();
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(4)));
    EXPECT_EQ(w.preview(), copy.get());
    EXPECT_EQ(A::numberOf(w.preview()->currentStyleAttribute(QString(A::kTextEase))),
              std::optional<double>(4));
    // A cell typed in the list shows in a new copy.
    const int row = firstDataRow(w.doc());
    // The preview takes no typing, so the cell is edited in the list display (type 1) and the
    // editor is shown again afterwards. That return must notice the changed data and build a new
    // copy.
    w.doc().qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(1, true, false, false);
    ASSERT_TRUE(type(w.doc(), 0, row, QStringLiteral("Zorro")));
    w.doc().qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(2, true, false, false);
    EXPECT_NE(w.preview(), copy.get());
    // Column 0 of the scrolling table is the list's column 1, as column 0 of the list is the
    // locked one. The identifier finds the same column in the copy.
    const QVColumnPtr town =
        w.preview()->columnWithIdentifier(w.core().list().columnAtIndex(1)->identifier());
    // currentRows() maps a displayed row to a stored one. An entry of zero or more is a stored
    // row, while a negative one stands for a break line; this row is a data row, so its entry can
    // be used as a location.
    const qint32 stored = w.preview()->currentRows().intAtLocation(quint32(row));
    EXPECT_EQ(town->objectValueAtLocation(quint32(stored)).toString(), QStringLiteral("Zorro"));
}

TEST(QVListEditor, ScrollingTheLockedTableMovesTheOtherVerticallyOnly)
{
    // Many rows, so that the tables are tall enough to scroll to 120; a scroll bar clamps a value
    // beyond its range.
    EditorWindow w(400);
    w.doc().listEditorToggleList(false);
    w.locked().verticalScrollBar()->setValue(120);
    EXPECT_EQ(w.main().verticalScrollBar()->value(), 120);
    w.main().verticalScrollBar()->setValue(40);
    EXPECT_EQ(w.locked().verticalScrollBar()->value(), 40);
    const int x = w.main().horizontalScrollBar()->value();
    w.locked().horizontalScrollBar()->setValue(30);
    EXPECT_EQ(w.main().horizontalScrollBar()->value(), x);
}

TEST(QVListEditor, APreviewCellIsNeverEditedNorDroppedOn)
{
    EditorWindow w;
    QVTableView &table = w.main();
    const QRectF cell = table.frameOfCellAtColumnRow(1, 0);
    // The cell's frame is in table coordinates and a mouse event wants viewport ones, so the
    // origin of the visible part is taken off.
    const QPoint at = (cell.center() - table.visibleRect().topLeft()).toPoint();
    // The archived bytes stand for the whole list, so a change anywhere in it shows, not just one
    // in the cell that was clicked.
    const QByteArray before = archiveOf(*w.preview());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(table.editionView(), nullptr);
    table.setFocus();
    QTest::keyClicks(&table, QStringLiteral("abc"));
    EXPECT_EQ(table.editionView(), nullptr);
    EXPECT_EQ(archiveOf(*w.preview()), before);
    EXPECT_FALSE(table.viewport()->acceptDrops());
    EXPECT_FALSE(w.core().undoManager().canUndo());
}

// A preview column sized by its title's edge: the preview shows it so and
// nothing is recorded.
TEST(QVListEditor, APreviewTitlesEdgeSizesItsColumnAndRecordsNothing)
{
    EditorWindow w;
    QVTableView &table = w.main();
    QVTableHeaderView &header = *table.headerView();
    ASSERT_GT(table.numberOfColumns(), 0);
    const double width = table.tableColumnAt(0)->width();
    const bool edited = w.doc().isDocumentEdited();
    const QByteArray before = archiveOf(*w.preview());
    const QRectF title = header.headerRectOfColumn(0);
    // Pressed two pixels inside the title's right edge, where the drag sizes the column. With an
    // edge at 90 the press is at 88 and the release at 113: the column grows by the 25 dragged,
    // not up to the pointer.
    const QPoint from(int(std::lround(title.right())) - 2, int(title.center().y()));
    QTest::mousePress(&header, Qt::LeftButton, {}, from);
    QTest::mouseMove(&header, from + QPoint(25, 0));
    QTest::mouseRelease(&header, Qt::LeftButton, {}, from + QPoint(25, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(table.tableColumnAt(0)->width(), width + 25);
    // The same press must not count as a click that selects the column.
    EXPECT_TRUE(table.selectedColumnIndexes().isEmpty());
    EXPECT_EQ(archiveOf(*w.preview()), before);
    EXPECT_FALSE(w.core().undoManager().canUndo());
    EXPECT_EQ(w.doc().isDocumentEdited(), edited);
}

TEST(QVListEditor, ThePreviewOfTheListPaintsWhatTheListDisplayPaints)
{
    ContourDefault clean;
    EditorWindow w;
    w.doc().listEditorToggleList(false);
    // Same columns, same rows, same geometry, same pixels.
    ASSERT_EQ(w.main().numberOfColumns(), w.doc().tableView().numberOfColumns());
    ASSERT_EQ(w.locked().numberOfColumns(), w.doc().tableViewLocked().numberOfColumns());
    for (qint32 r = 0; r < 12; ++r)
        EXPECT_EQ(w.main().rectOfRow(r).height(), w.doc().tableView().rectOfRow(r).height()) << r;
    for (QVTableView *pair : {&w.main(), &w.locked()}) {
        QVTableView &list = pair == &w.main() ? w.doc().tableView() : w.doc().tableViewLocked();
        // Compares only what both tables show: the narrower of the two viewports, and nothing
        // right of the last column, where the background depends on the size of the table.
        const qreal width = std::min({pair->visibleRect().width(), list.visibleRect().width(),
                                      pair->rectOfColumn(pair->numberOfColumns() - 1).right()});
        // Guards against a pass on a sliver: a very narrow image could match while showing hardly
        // any cell.
        ASSERT_GT(width, 100);
        const QImage preview = renderRows(*pair, 12, width);
        const QImage shown = renderRows(list, 12, width);
        ASSERT_EQ(preview.size(), shown.size());
        EXPECT_TRUE(preview == shown);
        // Saves both images for a look by eye, only when they differ and the variable is set. The
        // number in the name is 1 for the scrolling table and 0 for the locked one.
        if (preview != shown && qEnvironmentVariableIsSet("QUIREL_LIST_EDITOR_DUMP")) {
            preview.save(QStringLiteral("/tmp/preview-%1.png").arg(pair == &w.main()));
            shown.save(QStringLiteral("/tmp/shown-%1.png").arg(pair == &w.main()));
        }
    }
}

TEST(QVListEditor, AStyleChangeIsUndoneByTheWindowsUndoAndThePreviewFollows)
{
    EditorWindow w;
    const QString key(A::kTextEase);
    const QVariant before = w.preview()->currentStyleAttribute(key);
    const double rowHeight = w.main().rectOfRow(0).height();
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(key, qint64(9)));
    QTest::qWait(1); // the command's event ends
    EXPECT_EQ(A::numberOf(w.preview()->currentStyleAttribute(key)), std::optional<double>(9));
    // The ease adds to the height of a row, so a taller row shows that the layout was done again
    // and not just that the attribute was copied.
    EXPECT_GT(w.main().rectOfRow(0).height(), rowHeight);
    w.doc().undoAction()->trigger();
    EXPECT_EQ(w.preview()->currentStyleAttribute(key), before);
    EXPECT_EQ(w.main().rectOfRow(0).height(), rowHeight);
    QTest::qWait(1);
    w.doc().redoAction()->trigger();
    EXPECT_EQ(A::numberOf(w.preview()->currentStyleAttribute(key)), std::optional<double>(9));
}

TEST(QVListEditor, TheFontOfSelectedRowsIsOneStepPerKind)
{
    EditorWindow w;
    QVList &preview = *w.preview();
    // The first data row and the first subtotal row, across every column.
    const qint32 columns = w.main().numberOfColumns() + w.locked().numberOfColumns();
    qint32 subtotal = -1;
    for (quint32 i = 0; i < preview.currentRows().numberOfItems() && subtotal < 0; ++i) {
        const qint32 entry = preview.currentRows().intAtLocation(i);
        // A negative entry is a break line, found at the entry's opposite: -3 is the break line at
        // position 3. A mask of 1 picks out the subtotals. The loop ends at the first one, as
        // `subtotal` then leaves -1.
        if (entry < 0 && preview.currentBreaks()->breakLineAtPosition(quint32(-entry))->breakMask() == 1)
            subtotal = qint32(i);
    }
    // Row 0 is taken as the data row below, so the subtotal has to be another row.
    ASSERT_GT(subtotal, 0);
    QVTableSelections rows;
    rows.addSelection(QRect(0, 0, columns, 1));
    rows.addSelection(QRect(0, subtotal, columns, 1));
    w.doc().listEditorSetTableSelections(rows);
    EXPECT_EQ(w.doc().listEditorTableSelectionsNumberOfSelectedRows(), 2);
    const QFont chosen(QStringLiteral("DejaVu Sans"), 15);
    w.doc().listEditorSetSelectedRowsFont(chosen);
    const QVList &list = w.core().list();
    // Gives the size stored in the document's own list, not the preview's, and 0 when the style
    // holds no such font, which equals no size used here.
    const auto fontOf = [&list](QLatin1StringView key) {
        const auto value = A::fontOf(list.currentStyleAttribute(QString(key)));
        return value ? value->size : 0.0;
    };
    EXPECT_EQ(fontOf(A::kTextFont), 15);
    EXPECT_EQ(fontOf(A::kSousTotalTextFont), 15);
    // Choosing a font for subtotals also switches that font on; the size alone would leave the
    // attribute that enables it untouched.
    EXPECT_TRUE(A::isOn(list.currentStyleAttribute(QString(A::kSousTotalText))));
    // Two steps: the subtotal's undone first, then the data rows'.
    w.core().undoManager().undo();
    EXPECT_EQ(fontOf(A::kTextFont), 15);
    EXPECT_NE(fontOf(A::kSousTotalTextFont), 15);
    w.core().undoManager().undo();
    EXPECT_NE(fontOf(A::kTextFont), 15);
    EXPECT_FALSE(w.core().undoManager().canUndo());

    // A rectangle over some columns only selects no row: the font command does nothing.
    QVTableSelections some;
    // Columns 1 and 2 of nine: cells are selected, but no full row.
    some.addSelection(QRect(1, 0, 2, 1));
    w.doc().listEditorSetTableSelections(some);
    EXPECT_EQ(w.doc().listEditorTableSelectionsNumberOfSelectedRows(), 0);
    QVFontManager &manager = QVFontManager::sharedManager();
    manager.setTarget(&w.doc());
    manager.setSelectedFontIsMultiple(chosen, false);
    w.doc().changeFont(manager);
    EXPECT_FALSE(w.core().undoManager().canUndo());
}

TEST(QVListEditor, ArrowKeysMoveTheSelectionAcrossBothTables)
{
    EditorWindow w;
    const qint32 lockedColumns = w.locked().numberOfColumns();
    const qint32 columns = lockedColumns + w.main().numberOfColumns();
    QVTableSelections last;
    // Global columns count the locked table first, then the scrolling one. With one locked column
    // and eight others, the last is column 8.
    last.addSelection(QRect(columns - 1, 2, 1, 1));
    w.doc().listEditorSetTableSelections(last);
    w.main().setFocus();
    QTest::keyClick(&w.main(), Qt::Key_Right);
    // Past the last column: column 0, in the locked table.
    EXPECT_EQ(w.doc().listEditorTableSelections().cells(), QRect(0, 2, 1, 1));
    EXPECT_EQ(w.locked().tableSelections().cells(), QRect(0, 2, 1, 1));
    EXPECT_TRUE(w.main().tableSelections().isEmpty());
    // The key goes to the scrolling table though the selection is in the locked one, and still
    // moves it: global column 0 becomes 1, which is the scrolling table's own column 0.
    QTest::keyClick(&w.main(), Qt::Key_Tab);
    EXPECT_EQ(w.main().tableSelections().cells(), QRect(0, 2, 1, 1));
    // From row 2, the first two presses reach row 0 and the third wraps to the last row. The
    // column stays the same.
    QTest::keyClick(&w.main(), Qt::Key_Up);
    QTest::keyClick(&w.main(), Qt::Key_Up);
    QTest::keyClick(&w.main(), Qt::Key_Up);
    EXPECT_EQ(w.doc().listEditorTableSelections().cells(),
              QRect(lockedColumns, w.main().numberOfRows() - 1, 1, 1));
}

TEST(QVListEditor, SelectedColumnsAreCountedInGlobalColumns)
{
    EditorWindow w;
    // The table counts its own columns from 0 and the document adds the locked ones in front: with
    // one locked column, {2, 3} here reads as {3, 4} there.
    w.main().selectColumnIndexes({2, 3}, false);
    const qint32 lockedColumns = w.locked().numberOfColumns();
    EXPECT_EQ(w.doc().listEditorSelectedColumnIndexes(),
              (QList<qint32>{2 + lockedColumns, 3 + lockedColumns}));
    EXPECT_TRUE(w.doc().listEditorIsColumnSelected(3 + lockedColumns));
    // Global column 0 belongs to the locked table, so selecting it also has to empty the scrolling
    // table's selection.
    w.doc().listEditorSetSelectedColumnIndexes({0}, 0);
    EXPECT_EQ(w.locked().selectedColumnIndexes(), (QList<qint32>{0}));
    EXPECT_TRUE(w.main().selectedColumnIndexes().isEmpty());
}

// ---- the preview's columns and rows as the style lays them out

namespace {

// The specimen in the preview of a window, its style changed before a load.
struct Styled : EditorWindow
{
    // Writes straight to the document's list, so the load that follows is what brings the value
    // into the preview and lays out its rows and columns.
    void set(QLatin1StringView key, const QVariant &value)
    {
        core().editableList().setCurrentStyleAttribute(QString(key), value);
        doc().listEditorLoad();
    }
    const QVListTableLayout &layout() { return doc().listEditorLayout(); }
};

} // namespace

TEST(QVListEditorLayout, ColumnWidthsFollowTheGridThickness)
{
    Styled w;
    // The preview's own widths: the specimen's first scrolling column is 90 wide.
    struct Case
    {
        bool line;
        qint64 thickness;
        double width;
    };
    // A shown width is the column's width plus the grid spacing, less 1. A thickness of 3 gives 90
    // + 3 - 1 = 92. With the line off, or with a thickness of 0 or 15, the spacing falls back to 1
    // and the width stays 90.
    for (const Case &c : {Case{true, 3, 92}, Case{true, 0, 90}, Case{true, 15, 90}, Case{false, 3, 90}}) {
        SCOPED_TRACE(c.thickness);
        w.set(A::kGridVerticalLine, c.line);
        w.set(A::kGridVerticalLineThickness, c.thickness);
        EXPECT_EQ(w.main().tableColumnAt(0)->width(), c.width);
        EXPECT_EQ(w.layout().intercellSpacing().width(), c.line && c.thickness == 3 ? 3 : 1);
    }
    // A column narrower than 40 shows 40 wide.
    w.preview()->setWidthOfColumnAtIndex(12.4f, 1);
    w.doc().listEditorLoad();
    EXPECT_EQ(w.main().tableColumnAt(0)->width(), 40);
}

TEST(QVListEditorLayout, SortRanksShowWithTwoSortedColumnsOnly)
{
    EditorWindow w;
    // The specimen sorts by region and town: both ranks show.
    EXPECT_EQ(w.main().tableColumnAt(0)->sortRank(), 1u);
    EXPECT_EQ(w.main().tableColumnAt(1)->sortRank(), 2u);
    // The sort is changed on a copy and then set as a whole. The second sorted column gets order 0
    // and the number of sorted columns is worked out again; with one left, its rank is no longer
    // shown.
    auto sort = w.preview()->currentSort()->mutableCopy();
    sort->setSortOrderOfColumnAtIndex(0, 1);
    sort->adjustColumnsSortedNumber();
    w.preview()->setCurrentSort(sort);
    w.doc().listEditorLoad();
    EXPECT_EQ(w.main().tableColumnAt(0)->sortRank(), 0u);
}

TEST(QVListEditorLayout, TextEaseAndLevelAllowance)
{
    Styled w;
    // Measured with no ease, so the differences below come from the ease alone.
    w.set(A::kTextEase, qint64(0));
    const double height = w.layout().rowHeight();
    const float baseLine = w.layout().baseLine();
    w.set(A::kTextEase, qint64(5));
    EXPECT_EQ(w.layout().rowHeight(), height + 5);
    // The baseline moves by half the ease, rounded up: 5 / 2 = 2.5, so 3.
    EXPECT_EQ(w.layout().baseLine(), baseLine + 3);
    // Subtotals of the outer level (0) are 4 points taller per level below
    // the deepest (1); those of the deepest get nothing more.
    QVList &preview = *w.preview();
    double outer = 0, inner = 0;
    for (quint32 i = 0; i < preview.currentRows().numberOfItems(); ++i) {
        const qint32 entry = preview.currentRows().intAtLocation(i);
        if (entry >= 0)
            continue;
        const QVBreakLinePtr line = preview.currentBreaks()->breakLineAtPosition(quint32(-entry));
        if (line->breakMask() != 1)
            continue;
        (line->breakLevel() == 0 ? outer : inner) = w.layout().computeRowHeight(i);
    }
    EXPECT_EQ(outer, inner + 4);
}

TEST(QVListEditorLayout, LegacyHeightsBecomeEasesOfThePreviewsStyleOnly)
{
    Styled w;
    QVList &list = w.core().editableList();
    // No ease and no height: an ease of 0 is stored in the preview's copy.
    QVariantMap attributes = list.currentStyle()->styleAttributes().value_or(QVariantMap());
    // Taken out of the whole attribute map, so that the style truly lacks the key instead of
    // holding some value for it.
    attributes.remove(QString(A::kSousTotalTextEase));
    list.currentStyle()->setStyleAttributes(attributes);
    w.doc().listEditorLoad();
    EXPECT_EQ(w.preview()->currentStyle()->styleAttribute(QString(A::kSousTotalTextEase)),
              QVariant(qint64(0)));
    // The load fills in the missing ease for its own use only. Had it written to the document's
    // style, merely opening the editor would alter the document.
    EXPECT_FALSE(list.currentStyle()->styleAttribute(QString(A::kSousTotalTextEase)).isValid());

    // Only a legacy height of 30: the ease makes the rows 30 high.
    list.setCurrentStyleAttribute(QString(A::kSousTotalTextHeight), 30.0);
    // Both lines are switched off so that no line thickness is added, and the row can be exactly
    // as high as the legacy height.
    list.setCurrentStyleAttribute(QString(A::kSousTotalLine), false);
    list.setCurrentStyleAttribute(QString(A::kGridHorizontalLine), false);
    w.doc().listEditorLoad();
    const double lineHeight = w.layout().computedSousTotalHeight();
    const QVariant stored = w.preview()->currentStyle()->styleAttribute(QString(A::kSousTotalTextEase));
    // The ease is what the text leaves of the legacy height: for a text height of 17, 30 - 17 =
    // 13. The 0 stored by the earlier load does not stand in the way, since each load starts again
    // from the document's style.
    EXPECT_EQ(A::numberOf(stored), std::optional<double>(std::round(30 - lineHeight)));
    EXPECT_FALSE(list.currentStyle()->styleAttribute(QString(A::kSousTotalTextEase)).isValid());
    QVList &preview = *w.preview();
    for (quint32 i = 0; i < preview.currentRows().numberOfItems(); ++i) {
        const qint32 entry = preview.currentRows().intAtLocation(i);
        if (entry < 0) {
            const QVBreakLinePtr line = preview.currentBreaks()->breakLineAtPosition(quint32(-entry));
            // Only the deepest level is checked. An outer subtotal gets 4 points more for each
            // level below it, so it would not be 30 high.
            if (line->breakMask() == 1 && line->breakLevel() == 1) {
                EXPECT_EQ(w.layout().computeRowHeight(i), 30);
            }
        }
    }
}

TEST(QVListEditorLayout, AMissingSpecimenLeavesEmptyTables)
{
    EditorWindow w;
    const QString saved = QVBundle::mainBundle().resourcePath();
    QTemporaryDir empty;
    // An empty folder holds no specimen, so the switch below finds nothing to load. The bundle is
    // shared by the whole program, hence the path is put back right after the switch, before
    // anything is checked.
    QVBundle::mainBundle().setResourcePath(empty.path());
    w.doc().listEditorToggleList(true);
    QVBundle::mainBundle().setResourcePath(saved);
    EXPECT_EQ(w.preview(), nullptr);
    EXPECT_EQ(w.main().numberOfColumns(), 0);
    EXPECT_EQ(w.main().numberOfRows(), 0);
    // The style commands still work, and the preview still follows.
    EXPECT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(3)));
}

// ---- the style editor panel

#include "editors/QVEditor_Style.h"

#include <QMap>
#include <QToolButton>

namespace {

// A layout pane that counts its refreshes and may refuse to go.
class CountingPane : public QVEditor_Task_Pattern_Facette
{
public:
    // The counter and the flag belong to the test and have to outlive the pane. Being shared, the
    // count runs on when one pane replaces another, and a test can change the flag while a pane is
    // shown.
    CountingPane(quint32 number, int *refreshes, bool *stays)
        : mNumber(number), mRefreshes(refreshes), mStays(stays)
    {
        setView(new QWidget);
    }
    quint32 identification() const override { return mNumber; }
    void refreshUI() override { ++*mRefreshes; }
    // True lets the panel take the pane away; with the flag set, the pane refuses.
    bool shouldHide() override { return !*mStays; }

private:
    quint32 mNumber;
    int *mRefreshes;
    bool *mStays;
};

// Counting panes in place of the header and grid panes while the test
// lasts; the real ones (and the general look's, which the test may take
// away) come back after.
struct TestPanes
{
    using Registry = QVEditor_Task_Pattern_Facette::Registry;
    int refreshes = 0;
    bool stays = false;
    QMap<quint32, Registry::Factory> before;
    TestPanes()
    {
        // The real panes have to be registered first, or there would be no factories to keep for
        // the destructor.
        QVEditor_Task_Pattern_Facette::registerPanes();
        for (quint32 number : {1u, 3u, 8u})
            before.insert(number, Registry::factory(number));
        for (quint32 number : {3u, 8u})
            Registry::setFactory(number, [this, number] {
                // The factory captures this object, so it must be declared before the window whose
                // panel makes and refreshes the panes.
                return std::make_unique<CountingPane>(number, &refreshes, &stays);
            });
    }
    ~TestPanes()
    {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            Registry::setFactory(it.key(), it.value());
    }
};

} // namespace

TEST(QVEditorStyle, TheComponentsAndTheirPanes)
{
    TestPanes panes;
    EditorWindow w;
    auto *panel = qobject_cast<QVEditor_Style *>(w.doc().listEditorStyleEditor());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isInSuperView());
    ASSERT_EQ(panel->editors().size(), 10);
    // A component's row is not its identifier: row 7 holds 8 and row 9 holds 11. Panes are
    // registered by identifier, while the panel's table and loadEditor() go by row.
    EXPECT_EQ(panel->editors()[7].value(QStringLiteral("Identifier")).toString(), QStringLiteral("8"));
    EXPECT_EQ(panel->editors()[7].value(QStringLiteral("Title")).toString(), QStringLiteral("Grille"));
    EXPECT_EQ(panel->editors()[9].value(QStringLiteral("Identifier")).toString(), QStringLiteral("11"));
    // No pane until a component is chosen.
    EXPECT_EQ(panel->editor(), nullptr);
    panel->editorsTableView()->selectRow(7);
    ASSERT_TRUE(panel->editor());
    EXPECT_EQ(panel->editor()->identification(), 8u);
    QVEditor_Task_Pattern_Facette *grid = panel->editor();
    const int before = panes.refreshes;
    // Loading the component already shown keeps its pane and refreshes it once, instead of making
    // a new one.
    panel->loadEditor(7);
    EXPECT_EQ(panel->editor(), grid);
    EXPECT_EQ(panes.refreshes, before + 1);
    // A style change refreshes the shown pane.
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(2)));
    // At least one refresh more; how many a style change causes is left open.
    EXPECT_GT(panes.refreshes, before + 1);
    // A pane that will not go stays while the selection moves.
    panes.stays = true;
    panel->editorsTableView()->selectRow(2);
    EXPECT_EQ(panel->editor(), grid);
    panes.stays = false;
    // Row 2 is already selected after the refusal, so the load is asked for directly rather than
    // by selecting the row again.
    panel->loadEditor(2);
    EXPECT_EQ(panel->editor()->identification(), 3u);
    // A component without a pane leaves the area empty.
    QVEditor_Task_Pattern_Facette::Registry::setFactory(1, {});
    panel->editorsTableView()->selectRow(0);
    EXPECT_EQ(panel->editor(), nullptr);
}

TEST(QVEditorStyle, RecordRevertAndDeleteShowWhenTheyApply)
{
    EditorWindow w;
    auto *panel = qobject_cast<QVEditor_Style *>(w.doc().listEditorStyleEditor());
    ASSERT_TRUE(panel);
    // A named style of the list, unchanged: it can be deleted, there is
    // nothing to record or revert.
    ASSERT_TRUE(w.core().commitSaveStyle(QStringLiteral("Bleu nuit"), 0));
    w.doc().listEditorLoad();
    EXPECT_FALSE(w.core().list().isCurrentStyleDirty());
    EXPECT_EQ(panel->deleteButton()->isEnabled(), w.core().canDeleteCurrentStyle());
    EXPECT_TRUE(panel->deleteButton()->isEnabled());
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false
    // whenever a parent is not on screen.
    EXPECT_TRUE(panel->recordButton()->isHidden());
    EXPECT_TRUE(panel->revertButton()->isHidden());
    EXPECT_TRUE(panel->saveButton()->isEnabled());
    // Changed: no delete, record shows, revert shows since the style can be found again.
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(7)));
    EXPECT_TRUE(w.core().list().isCurrentStyleDirty());
    EXPECT_FALSE(panel->deleteButton()->isEnabled());
    EXPECT_FALSE(panel->recordButton()->isHidden());
    EXPECT_EQ(!panel->revertButton()->isHidden(), w.core().canRevertCurrentStyle());
    EXPECT_TRUE(w.core().canRevertCurrentStyle());
}

TEST(QVEditorStyle, TheTwoHeightRules)
{
    EditorWindow w;
    auto *panel = qobject_cast<QVEditor_Style *>(w.doc().listEditorStyleEditor());
    ASSERT_TRUE(panel);
    panel->view()->resize(panel->view()->width(), 200);
    panel->viewFrameDidChange();
    // The list of components follows the panel's height less 29: 200 gives 171 and 50 gives 21.
    // The pane's area keeps its 137 at both heights.
    EXPECT_EQ(panel->editorsTableScrollView()->height(), 171);
    EXPECT_EQ(panel->editorView()->height(), 137);
    panel->view()->resize(panel->view()->width(), 50);
    panel->viewFrameDidChange();
    EXPECT_EQ(panel->editorsTableScrollView()->height(), 21);
    EXPECT_EQ(panel->editorView()->height(), 137);
}

TEST(QVEditorStyle, ATitleCannotBeEdited)
{
    EditorWindow w;
    QVPattern_TableView &table =
        *qobject_cast<QVEditor_Style *>(w.doc().listEditorStyleEditor())->editorsTableView();
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The style pop-up reads as the item its menu ticks: a changed or unnamed
// style by the "Personnalisé" entry the menu puts first, a named style
// changed by its name with "Personnalisé", an unchanged one by its name.
TEST(QVEditorStyle, ThePopUpReadsAsItsTickedItem)
{
    EditorWindow w;
    auto *panel = qobject_cast<QVEditor_Style *>(w.doc().listEditorStyleEditor());
    ASSERT_TRUE(panel);
    QToolButton &popUp = *panel->stylePopUpButton();
    // Sends aboutToShow by hand, so that what the menu prepares on opening is done without popping
    // it up. Without a ticked item the result is an empty string, which matches none of the texts
    // expected below.
    const auto ticked = [&popUp] {
        QMenu *menu = popUp.menu();
        emit menu->aboutToShow();
        for (QAction *item : menu->actions())
            if (item->isChecked())
                return item->text();
        return QString();
    };
    const QString customised = QVLocalized::text("Personnalise");
    // The untitled style, unchanged and then changed.
    auto untitled = std::make_shared<QVStyle>();
    ASSERT_TRUE(w.core().commitUseStyle(untitled));
    w.doc().listEditorLoad();
    EXPECT_EQ(popUp.text(), customised);
    EXPECT_EQ(popUp.text(), ticked());
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(3)));
    EXPECT_EQ(popUp.text(), customised);
    EXPECT_EQ(popUp.text(), ticked());
    // A named style of the list, unchanged and then changed.
    ASSERT_TRUE(w.core().commitSaveStyle(QStringLiteral("Bleu nuit"), 0));
    w.doc().listEditorLoad();
    EXPECT_EQ(popUp.text(), QStringLiteral("Bleu nuit"));
    EXPECT_EQ(popUp.text(), ticked());
    ASSERT_TRUE(w.core().changeCurrentPatternAttribute(QString(A::kTextEase), qint64(5)));
    EXPECT_EQ(popUp.text(), QStringLiteral("Bleu nuit (%1)").arg(customised));
    EXPECT_EQ(popUp.text(), ticked());
}

// The specimen the style editor shows is written in the running language:
// its customers, places, titles and money are a merchant's of that language.
TEST(QVListEditor, TheSpecimenIsInTheRunningLanguage)
{
    // Folder and locale are set apart because both count: the two English cases share a folder,
    // yet differ in region, currency and the order of day and month.
    const struct
    {
        const char *folder;
        QLocale locale;
        const char *customer;
        const char *region;
        const char *amount;
        const char *ordered; // the fifth order's day, 9 March 2025
    } cases[] = {
        {"French", QLocale(QLocale::French, QLocale::France), "Client", "Alpes", "1\u202f240,50 €", "9 mars 2025"},
        {"English", QLocale(QLocale::English, QLocale::UnitedKingdom), "Customer", "Cornwall", "£1,240.50",
         "09/03/2025"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "Customer", "California", "$1,240.50",
         "3/9/25"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "Kunde", "Baden", "1.240,50 €", "9. März 2025"},
        {"Spanish", QLocale(QLocale::Spanish, QLocale::Spain), "Cliente", "Andalucía", "1.240,50 €",
         "9 mar 2025"},
    };
    // A default-made QLocale is a copy of the current default, so it has to be taken before the
    // loop changes that default.
    const QLocale before;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // Set before the window opens, since the specimen is loaded at that moment.
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.folder));
        // A failed ASSERT returns from the test at once; the guard still puts the language and
        // locale back, so later tests do not run in this one.
        const auto back = qScopeGuard([&before] {
            QVBundle::mainBundle().setLanguageFolder(QString());
            QLocale::setDefault(before);
        });
        {
            EditorWindow w;
            ASSERT_TRUE(w.doc().listEditorSpecimen());
            QVList *specimen = w.preview();
            ASSERT_TRUE(specimen);
            EXPECT_EQ(specimen->titleOfColumnAtIndex(0), QString::fromUtf8(c.customer));
            EXPECT_EQ(specimen->columnAtIndex(1)->objectValueAtLocation(0).toString(),
                      QString::fromUtf8(c.region));
            const QVFormatterPtr money = specimen->formatterOfColumnAtIndex(4);
            ASSERT_TRUE(money);
            // The amount is handed to the column's formatter directly, so this checks how money is
            // written, whatever amounts the specimen holds.
            EXPECT_EQ(money->stringForObjectValue(1240.5), QString::fromUtf8(c.amount));
            // Its dates as the language writes them ("9. März 2025" in German).
            const QVFormatterPtr days = specimen->formatterOfColumnAtIndex(3);
            ASSERT_TRUE(days);
            EXPECT_EQ(days->stringForObjectValue(specimen->columnAtIndex(3)->objectValueAtLocation(4)),
                      QString::fromUtf8(c.ordered));
        }
        QVBundle::mainBundle().setLanguageFolder(QString());
        QLocale::setDefault(before);
    }
}
