// The titles of the list's columns in the document window: a column's own
// title colours and those of its alternative look, the titles of a style
// whose titles are white while they are editable, and the frame of the
// title editor as the window loses and regains the activation.
#include "EditingWindow.h"

#include "model/QVBuiltInStyles.h"
#include "model/QVStyleAttributes.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderCell.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/gui/QVColorAdditions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>

using namespace DocumentTest;
using A = QVStyleAttributes;

namespace {

// The header strip of a table as it shows.
QImage headerImage(QVTableView &table)
{
    QVTableHeaderView &header = *table.headerView();
    header.repaint();
    return header.grab().toImage();
}

// The pixels of the title of `column` that pass `test`.
int titlePixels(QVTableView &table, qint32 column, const std::function<bool(const QColor &)> &test)
{
    const QImage image = headerImage(table);
    const QRect title = table.headerView()->headerRectOfColumn(column).toAlignedRect() & image.rect();
    int count = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

bool near(const QColor &a, const QColor &b, int slack = 40)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack;
}

QVariant colourVariant(const QColor &color)
{
    return QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(color));
}

} // namespace

// Column 1 (Ville) has a title colour and a title background of its own,
// column 2 an alternative look whose title colour is blue, column 3 nothing:
// each title shows its own, the last the style's.
TEST(HeaderLooks, AColumnsOwnTitleColoursAndThoseOfItsAlternativeAreDrawn)
{
    const QColor red(200, 0, 0), blue(0, 0, 210), yellow(255, 230, 60);
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 12});
    QVList &list = made->editableList();
    list.setForegroundColorOfColumnHeaderAtIndex(QVColorAdditions::qvColorValueFromColor(red), 1);
    list.setBackgroundColorOfColumnHeaderAtIndex(QVColorAdditions::qvColorValueFromColor(yellow), 1);
    list.setAlternativeOfColumnAtIndex(3, 2);
    list.setCurrentStyleAttribute(A::alternativeKey(A::kColumnAlternativeHeaderForeground, 3), true);
    list.setCurrentStyleAttribute(A::alternativeKey(A::kColumnAlternativeHeaderForegroundColor, 3),
                                  colourVariant(blue));
    OpenedWindow window(std::move(made));
    QVTableView &table = window.doc().tableView();
    ASSERT_EQ(table.tableColumnAt(0)->title(), window.list().titleOfColumnAtIndex(1));
    const QColor styleText = table.tableStyle().headerForeground;

    const QVTableHeaderCell own = table.headerView()->headerCellOfColumn(0);
    EXPECT_EQ(own.textColor().rgb(), red.rgb());
    ASSERT_TRUE(own.columnHeaderColor());
    EXPECT_EQ(own.columnHeaderColor()->rgb(), yellow.rgb());
    EXPECT_EQ(table.headerView()->headerCellOfColumn(1).textColor().rgb(), blue.rgb());
    EXPECT_EQ(table.headerView()->headerCellOfColumn(2).textColor().rgb(), styleText.rgb());

    // And so they show.
    EXPECT_GT(titlePixels(table, 0, [&](const QColor &c) { return near(c, red); }), 10);
    EXPECT_GT(titlePixels(table, 0, [&](const QColor &c) { return near(c, yellow, 50); }), 100);
    EXPECT_GT(titlePixels(table, 1, [&](const QColor &c) { return near(c, blue); }), 10);
    EXPECT_EQ(titlePixels(table, 2, [&](const QColor &c) { return near(c, red) || near(c, blue); }), 0);

    // The column's own colour set in the column style pane's way shows at once.
    QVDocumentSelection third;
    third.columns = {3};
    window.core().selectAndAnnounce(third);
    ASSERT_TRUE(window.core().setColumnHeaderForegroundColor(QVColorAdditions::qvColorValueFromColor(red)));
    QCoreApplication::processEvents();
    EXPECT_GT(titlePixels(table, 2, [&](const QColor &c) { return near(c, red); }), 10);
    window.core().undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(titlePixels(table, 2, [&](const QColor &c) { return near(c, red); }), 0);
}

// A built-in style whose titles are white over a dark relief: while the
// titles are editable they stand in white boxes, and still read.
TEST(HeaderLooks, WhiteTitlesStayReadableWhileTheyAreEditable)
{
    OpenedWindow window(12);
    QVStylePtr slate;
    for (const QVStylePtr &style : QVBuiltInStyles::sharedManager().styles())
        if (style->styleName() == QStringLiteral("Ardoise"))
            slate = style;
    ASSERT_TRUE(slate);
    ASSERT_TRUE(window.core().commitUseStyle(slate));
    QCoreApplication::processEvents();
    QVTableView &table = window.doc().tableView();
    ASSERT_GT(table.tableStyle().headerForeground.lightness(), 200);
    const auto dark = [](const QColor &c) { return c.lightness() < 100; };
    const auto white = [](const QColor &c) { return c.lightness() > 240; };
    // At rest: white titles over the dark relief.
    EXPECT_GT(titlePixels(table, 0, white), 10);

    for (QVTableView *each : {&window.doc().tableViewLocked(), &table})
        each->setColumnsTitleEditable(true);
    QCoreApplication::processEvents();
    for (qint32 column = 0; column < 3; ++column)
        EXPECT_GT(titlePixels(table, column, dark), 10) << column;

    // A title colour that reads on white keeps its colour there.
    QVDocumentSelection first;
    first.columns = {1};
    window.core().selectAndAnnounce(first);
    ASSERT_TRUE(window.core().setColumnHeaderForegroundColor(QVColorValue::rgb(0, 0, 0.8)));
    QCoreApplication::processEvents();
    EXPECT_EQ(table.headerView()->headerCellOfColumn(0).drawnTextColor().rgb(), QColor(0, 0, 204).rgb());
}

// The title editor is framed in the list's edition line colour; while
// another window is active the frame is light grey, and it comes back black
// with the window.
TEST(HeaderLooks, TheTitleEditorsFrameGreysWhileTheWindowIsInactiveAndComesBackBlack)
{
    EditingTest::Window w;
    const QColor orange(240, 130, 0);
    ASSERT_TRUE(w.core().commitStyleAttributes(
        {{QString(A::kSelectionLine), true}, {QString(A::kSelectionLineColor), colourVariant(orange)}}));
    QCoreApplication::processEvents();
    QVTableHeaderView &header = *w.main().headerView();
    header.showEditionViewColumn(0);
    QVColumnTitleEditor *editor = header.headerEditionView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frameColor().rgb(), orange.rgb());
    const QImage shown = editor->grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, shown.height() / 2).rgb(), orange.rgb());

    w.deactivate();
    EXPECT_EQ(editor->frameColor(), QColor::fromRgbF(0.75f, 0.75f, 0.75f));
    w.activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->frameColor().rgb(), QColor(Qt::black).rgb());
    const QImage back = editor->grab().toImage();
    EXPECT_EQ(back.pixelColor(1, back.height() / 2).rgb(), QColor(Qt::black).rgb());
    EXPECT_TRUE(editor->editionTextView()->hasFocus());
}
