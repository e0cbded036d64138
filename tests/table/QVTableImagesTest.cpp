// Reference images of the grid (tests/data/table), compared with a small
// tolerance to catch regressions of the drawing; and screenshots of the
// whole pair for a developer to look at, written when QUIREL_SCREENSHOT_DIR
// names a folder.
//
// The references use flat special rows, which do not change when reliefs
// are drawn otherwise. QUIREL_UPDATE_REFERENCES=1 writes them anew.
#include "GridTestList.h"
#include "support/TestPaths.h"

#include "table/QVTableColumn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

using A = QVStyleAttributes;

// Draws the visible part of a table straight into an image, at one pixel for each unit. A new
// QImage has undefined content and is not filled here, so the pictures repeat from run to run only
// as long as drawRect paints the whole visible rectangle.
QImage renderOpaque(const QVTableView &table)
{
    const QRectF visible = table.visibleRect();
    QImage image(visible.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    // drawRect works in the table's content coordinates. Scrolled down to y 300, the content at
    // 300 has to land on pixel row 0.
    painter.translate(-visible.topLeft());
    table.drawRect(painter, visible);
    return image;
}

// Both tables side by side, as the pair shows them.
QImage renderPair(GridTest::Grid &grid)
{
    // A hidden locked table gives a null image of width and height 0, so the main table then
    // starts at x 0 and fills the picture alone.
    const QImage locked = grid.locked().isVisible() ? renderOpaque(grid.locked()) : QImage();
    const QImage main = renderOpaque(grid.main());
    QImage both(locked.width() + main.width(), std::max(locked.height(), main.height()),
                QImage::Format_RGB32);
    // White shows below the shorter table when the two heights differ.
    both.fill(Qt::white);
    QPainter painter(&both);
    if (!locked.isNull())
        painter.drawImage(0, 0, locked);
    painter.drawImage(locked.width(), 0, main);
    return both;
}

// The share of pixels that differ by more than the tolerance in a channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    // Images of different sizes count as wholly different. This also keeps the loop from reading
    // outside the second image.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The comparison adds 0 or 1, so a pixel counts once even when all three channels are
            // off. With a tolerance of 48, a channel that is 48 away still passes and one that is
            // 49 away counts.
            differing += std::abs(qRed(p) - qRed(q)) > tolerance ||
                         std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return double(differing) / double(a.width() * a.height());
}

// Checks a picture against its reference, or replaces the reference in update mode without
// comparing anything. It returns void because ASSERT and FAIL leave the function with a plain
// return; they do not end the calling test.
void compareWithReference(const QImage &image, const QString &name)
{
    const QString path = quirelTestData(QStringLiteral("/table/")) + name;
    if (qEnvironmentVariableIsSet("QUIREL_UPDATE_REFERENCES")) {
        QDir().mkpath(quirelTestData(QStringLiteral("/table")));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "missing reference " << path.toStdString();
    // Both sides go to RGB32, so the pixel format in which the file was loaded plays no part.
    const double share = differingShare(image.convertToFormat(QImage::Format_RGB32),
                                        reference.convertToFormat(QImage::Format_RGB32), 48);
    // The limit is a share of the picture: of 1000 by 500 pixels, 2000 may differ and 2001 fail.
    if (share > 0.004) {
        // The new drawing goes to the temporary folder, so the reference stays untouched and the
        // two can be laid side by side.
        const QString failed = QDir::temp().filePath(QStringLiteral("failed-") + name);
        image.save(failed);
        FAIL() << name.toStdString() << ": " << share * 100 << "% of pixels differ; drawn into "
               << failed.toStdString();
    }
}

// A grid in a window that is really shown, since the visible rectangles that renderPair draws
// depend on the size the widgets get.
struct Window
{
    GridTest::Grid grid;
    explicit Window(GridTest::Options options, QSize size = QSize(980, 520))
        : grid(GridTest::makeGrid(options))
    {
        grid.pair->resize(size);
        grid.pair->show();
        // Waits until the window is on screen. A timeout is reported as a failure, but the test
        // goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    }
    // Sets one attribute on the list behind the grid. The tests make all their style calls first
    // and then call grid.rebuild() once.
    void style(QLatin1StringView key, const QVariant &value)
    {
        grid.list().setCurrentStyleAttribute(QString(key), value);
    }
};

TEST(TableImages, ListWithBreaksTotalAndSelection)
{
    Window window({.rows = 40, .reliefs = false});
    // Selections are counted in cells as column, row, columns, rows: this one covers columns 1 to
    // 3 of rows 3 to 6. The next is a single cell apart from it.
    window.grid.main().tableSelections().addSelection(QRect(1, 3, 3, 4));
    window.grid.main().tableSelections().addSelection(QRect(5, 9, 1, 1));
    compareWithReference(renderPair(window.grid), QStringLiteral("grid-breaks-selection.png"));
}

TEST(TableImages, StyledGridScrolledToTheTotal)
{
    Window window({.rows = 40, .reliefs = false});
    window.style(A::kGridVerticalLineThickness, qint64(2));
    window.style(A::kGridHorizontalLineColor, GridTest::color(170, 190, 220));
    window.style(A::kContourThickness, qint64(2));
    window.style(A::kContourColor, GridTest::color(60, 80, 120));
    window.style(A::kContourShadow, qint64(3));
    window.style(A::kAlternateBackgroundFrequence, qint64(3));
    window.grid.rebuild();
    QVTableView &main = window.grid.main();
    // The row count is read after the rebuild, so the last row is that of the styled grid.
    main.scrollRowToVisible(main.numberOfRows() - 1);
    main.selectColumnIndexes({2}, false);
    compareWithReference(renderPair(window.grid), QStringLiteral("grid-styled-total.png"));
}

// Screenshots of the real widgets, for a look at the whole.
TEST(TableImages, Screenshots)
{
    const QString folder = qEnvironmentVariable("QUIREL_SCREENSHOT_DIR");
    // Without a folder the test is skipped, so an ordinary run writes no files. With one, it
    // checks only that each picture could be saved.
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    const auto save = [&folder](QWidget &widget, const char *name) {
        // Lets pending layout and paint events run before the widget is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    {
        Window window({.rows = 120});
        // A subtotal row in the middle of the view, nothing selected.
        QVTableView &main = window.grid.main();
        // Aims ten rows past the one found, so that the subtotal does not sit on the lower edge.
        main.scrollRowToVisible(window.grid.findRow(true, 1) + 10);
        save(*window.grid.pair, "grid-plain.png");
        // Back to the top, where rows 4 to 8 of the next selection lie.
        main.verticalScrollBar()->setValue(0);
        window.grid.main().tableSelections().addSelection(QRect(1, 4, 3, 5));
        // The selection was added to the set itself and not through a command of the table, so the
        // repaint is asked for here.
        window.grid.main().setNeedsDisplay();
        save(*window.grid.pair, "grid.png");
        main.scrollRowToVisible(main.numberOfRows() - 1);
        save(*window.grid.pair, "grid-end.png");
        main.qvSelectColumn(2);
        save(*window.grid.pair, "grid-column.png");
    }
    {
        // No locked column this time, and a narrower window, which leaves the main table something
        // to scroll sideways.
        Window window({.rows = 60, .lockedName = false}, QSize(700, 420));
        window.style(A::kGridVerticalLineThickness, qint64(3));
        window.style(A::kContourThickness, qint64(2));
        window.style(A::kContourShadow, qint64(3));
        window.style(A::kSelectionLine, true);
        window.style(A::kSelectionLineColor, GridTest::color(30, 110, 220));
        window.grid.rebuild();
        window.grid.main().selectRowIndexes({2, 3, 9}, false);
        window.grid.main().horizontalScrollBar()->setValue(200);
        save(*window.grid.pair, "grid-styled.png");
        // Nothing else changes between the last two pictures, so they differ by this switch alone.
        window.grid.main().setBorderDraw(true);
        save(*window.grid.pair, "grid-specimen.png");
    }
}

} // namespace
