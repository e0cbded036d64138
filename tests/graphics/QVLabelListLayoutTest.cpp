// The list block's layouts over a real document window (the grid's test
// list: a locked name, breaks after every city, a total row): titles by
// page, columns at their widths or fitted to the block, rows that fit,
// placement by the alignments, the scale; and the block drawn, probed at
// places its own geometry gives and compared with the document's table.
#include "../window/DocumentFixture.h"
#include "support/TestPaths.h"

#include "graphics/QVLabelListLayout.h"
#include "graphics/QVLabelListTableColumn.h"
#include "table/QVTableDrawing.h"
#include "table/QVTableHeaderView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QScrollBar>

#include <cmath>
#include <numeric>
#include <optional>

namespace {

using Layout = QVLabelListLayout;
using Settings = QVLabelListLayout::Settings;

Settings settings(const QRectF &bounds, quint32 parameters, quint32 vertical = 0, quint32 horizontal = 0)
{
    return Settings{bounds, parameters, vertical, horizontal};
}

QList<qreal> widthsOf(const QVTableView &table)
{
    QList<qreal> widths;
    for (const auto &column : table.tableColumns())
        widths << column->width();
    return widths;
}

QStringList titlesOf(const QVTableView &table)
{
    QStringList titles;
    for (const auto &column : table.tableColumns())
        titles << column->title();
    return titles;
}

class ListBlock : public ::testing::Test
{
protected:
    DocumentTest::OpenedWindow window{60};
    QVTableView &main() { return window.doc().tableView(); }
    QVTableView &locked() { return window.doc().tableViewLocked(); }
    const QVTableRowGeometry &rows() { return main().dataSource()->rowGeometryOfTableView(main()); }
    qint32 documentRows() { return main().dataSource()->numberOfRowsInTableView(main()); }
    // The first displayed row of a kind at or after `from`: a break row
    // when `breakRow`, else a data row.
    qint32 rowOfKind(bool breakRow, qint32 from = 0)
    {
        for (qint32 r = from; r < documentRows(); ++r) {
            const QVTableRowInfo info = main().dataSource()->rowInfoOfTableView(main(), r);
            if ((info.kind == QVTableRowInfo::BreakRow) == breakRow && info.kind != QVTableRowInfo::TotalRow)
                return r;
        }
        return -1;
    }
    Layout layout;
};

TEST_F(ListBlock, TitlesByPageAndNibble)
{
    const QRectF bounds(20, 30, 500, 400);
    struct Case
    {
        quint32 header;
        qint32 firstRow;
        bool editor, expected;
    } cases[] = {
        {0, 0, true, false},  {1, 0, true, true},  {2, 0, true, true},   {1, 0, false, true},
        {1, 8, false, false}, {2, 8, false, true}, {0, 0, false, false}, {3, 8, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.header << " first row " << c.firstRow
                                        << (c.editor ? " editor" : " slice"));
        const Settings s = settings(bounds, c.header);
        if (c.editor)
            layout.loadTableView(&main(), &locked(), s);
        else
            layout.loadTableViewInAnchorColumns(&main(), &locked(), s, {0, c.firstRow, 3, 10}, false);
        EXPECT_EQ(layout.headerView() != nullptr, c.expected);
        if (c.expected) {
            EXPECT_EQ(layout.headerViewFrame().height(), main().headerHeight());
            EXPECT_EQ(layout.tableViewFrame().top(), bounds.top() + main().headerHeight());
        } else {
            EXPECT_TRUE(layout.headerViewFrame().isNull());
            EXPECT_EQ(layout.tableViewFrame().top(), bounds.top());
        }
        EXPECT_EQ(layout.tableFrame().top(), bounds.top());
    }
}

TEST_F(ListBlock, FixedColumnsAreCutAtTheBlocksWidthOrCentred)
{
    // The main table: Ville 100, Référence 80, Montant 90, Date 90, Payé 50, ...
    layout.loadTableView(&main(), &locked(), settings(QRectF(10, 10, 250, 300), 0x2));
    ASSERT_TRUE(layout.tableView());
    EXPECT_EQ(titlesOf(*layout.tableView()), (QStringList{"Ville", u"Référence"_qs, "Montant"}));
    EXPECT_EQ(widthsOf(*layout.tableView()), (QList<qreal>{100, 80, 250 - 101 - 81}));
    EXPECT_EQ(layout.tableFrame().width(), 250);
    EXPECT_EQ(layout.pageRect().numberOfColumns, 9);
    EXPECT_EQ(layout.tableViewScaleFactor(), 1.0f);

    // With the locked name first, at its width.
    layout.loadTableView(&main(), &locked(), settings(QRectF(10, 10, 250, 300), 0x202));
    EXPECT_EQ(titlesOf(*layout.tableView()), (QStringList{"Nom", "Ville", u"Référence"_qs}));
    EXPECT_EQ(widthsOf(*layout.tableView()), (QList<qreal>{120, 100, 250 - 121 - 101}));

    // A slice of narrow columns, centred or at the right.
    const QVLabelListPageRect narrow{4, 0, 2, 5}; // Payé 50, Note 80
    for (const auto &[align, left] :
         {std::pair{0u, 10.0}, {2u, 10 + (600 - 132) / 2.0}, {1u, 10 + 600 - 132.0}}) {
        layout.loadTableViewInAnchorColumns(&main(), &locked(),
                                            settings(QRectF(10, 10, 600, 300), 0x2, 0, align), narrow, false);
        EXPECT_EQ(titlesOf(*layout.tableView()), (QStringList{u"Payé"_qs, "Note"}));
        EXPECT_EQ(layout.columnsWidth(), 132);
        EXPECT_EQ(layout.tableViewFrame().left(), left) << align;
        EXPECT_EQ(layout.headerViewFrame().left(), left) << align;
        EXPECT_EQ(layout.tableFrame(), QRectF(left, 10, 131, layout.tableFrame().height()));
    }

    // Nothing is added once the width is used up, not even an empty column.
    layout.loadTableView(&main(), &locked(), settings(QRectF(0, 0, 181, 300), 0x2));
    EXPECT_EQ(widthsOf(*layout.tableView()), (QList<qreal>{100, 80}));
}

TEST_F(ListBlock, ToFitScalesColumnsRowsTitlesAndFonts)
{
    const QRectF bounds(0, 0, 600, 500);
    layout.loadTableView(&main(), &locked(), settings(bounds, 0x12));
    ASSERT_TRUE(layout.tableView());
    const qreal total = 780; // the main table's columns
    const float factor = float(600 / total);
    EXPECT_FLOAT_EQ(layout.tableViewScaleFactor(), factor);
    EXPECT_EQ(Layout::tableViewScaleFactorCompute(&main(), &locked(), settings(bounds, 0x12)), factor);
    // Every column, scaled; together they fill the block exactly.
    const QList<qreal> widths = widthsOf(*layout.tableView());
    ASSERT_EQ(widths.size(), 9);
    const qreal available = 600 - 8;
    EXPECT_EQ(widths[1], std::floor(80 * available / total));
    EXPECT_EQ(widths[8], std::floor(160 * available / total));
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0.0), available);
    EXPECT_EQ(layout.tableFrame().width(), 600);
    // Titles, rows, spacing and fonts at the scale.
    EXPECT_DOUBLE_EQ(layout.headerViewFrame().height(), main().headerHeight() * double(factor));
    EXPECT_DOUBLE_EQ(layout.heightOfRow(0), rows().heightOfRow(0) * double(factor));
    EXPECT_DOUBLE_EQ(layout.tableView()->intercellSpacing().height(),
                     main().intercellSpacing().height() * factor);
    const auto &first = *layout.tableView()->tableColumnAt(0);
    EXPECT_EQ(first.dataCell()->font().pixelSize(),
              std::lround(main().tableColumnAt(0)->dataCell()->font().pixelSize() * double(factor)));
    EXPECT_LT(first.titleFont().pixelSize(), main().tableColumnAt(0)->titleFont().pixelSize());
    const QVTableStyle &style = layout.tableView()->tableStyle();
    ASSERT_TRUE(style.total.font);
    EXPECT_LT(style.total.font->pixelSize(), main().tableStyle().total.font->pixelSize());
    EXPECT_FLOAT_EQ(layout.tableView()->specialBaseLinesOfTableView(*layout.tableView()).total,
                    main().dataSource()->specialBaseLinesOfTableView(main()).total * factor);

    // The locked columns too when they are shown: one spacing fewer per column.
    layout.loadTableView(&main(), &locked(), settings(bounds, 0x212));
    EXPECT_FLOAT_EQ(layout.tableViewScaleFactor(), float(600 / (total + 120)));
    const QList<qreal> both = widthsOf(*layout.tableView());
    ASSERT_EQ(both.size(), 10);
    EXPECT_EQ(std::accumulate(both.begin(), both.end(), 0.0), 600 - 9);
}

TEST_F(ListBlock, ScaleOneChangesNoSize)
{
    // Fixed columns, and fitted columns whose widths add up to the block.
    for (const quint32 parameters : {0x2u, 0x12u}) {
        SCOPED_TRACE(parameters);
        layout.loadTableView(&main(), &locked(), settings(QRectF(0, 0, 780, 500), parameters));
        EXPECT_EQ(layout.tableViewScaleFactor(), 1.0f);
        EXPECT_EQ(layout.headerViewFrame().height(), main().headerHeight());
        EXPECT_EQ(layout.tableView()->intercellSpacing(), main().intercellSpacing());
        for (qint32 r = 0; r < layout.numberOfRows(); ++r)
            EXPECT_EQ(layout.heightOfRow(r), rows().heightOfRow(quint32(r)));
        for (qint32 c = 0; c < layout.tableView()->numberOfColumns(); ++c) {
            EXPECT_EQ(layout.tableView()->tableColumnAt(c)->dataCell()->font(),
                      main().tableColumnAt(c)->dataCell()->font());
            EXPECT_EQ(layout.tableView()->tableColumnAt(c)->titleFont(),
                      main().tableColumnAt(c)->titleFont());
        }
        EXPECT_EQ(layout.tableView()->tableStyle().textFont, main().tableStyle().textFont);
    }
}

TEST_F(ListBlock, AFullRowEndsTheSliceEvenWhenASmallerOneFollows)
{
    // The data row above the first subtotal, which is the lower of the two.
    const qint32 tall = rowOfKind(true) - 1;
    ASSERT_GT(tall, 0);
    ASSERT_GT(rows().pitchOfRow(quint32(tall)), rows().pitchOfRow(quint32(tall + 1)));
    // Room for the rows above the tall row and for a data row, not for it.
    const qreal height = rows().topOfRow(quint32(tall)) + rows().pitchOfRow(quint32(tall + 1)) + 0.5;
    layout.loadTableView(&main(), &locked(), settings(QRectF(0, 0, 500, height), 0x0));
    EXPECT_EQ(layout.numberOfRows(), tall);
    EXPECT_EQ(layout.pageRect().numberOfRows, tall);
    // With the title strip, its height is taken first.
    layout.loadTableView(&main(), &locked(),
                         settings(QRectF(0, 0, 500, height + main().headerHeight()), 0x2));
    EXPECT_EQ(layout.numberOfRows(), tall);
    // Too small for a single row: the titles alone.
    layout.loadTableView(&main(), &locked(), settings(QRectF(0, 0, 500, main().headerHeight() + 2), 0x2));
    EXPECT_EQ(layout.numberOfRows(), 0);
    EXPECT_TRUE(layout.headerView());
    EXPECT_EQ(layout.tableFrame().height(), main().headerHeight());
}

TEST_F(ListBlock, AlignmentsPlaceShortContent)
{
    const QRectF bounds(40, 50, 500, 600);
    const QVLabelListPageRect page{0, 2, 4, 5};
    const qreal content = main().headerHeight() + [&] {
        qreal h = 0;
        for (quint32 r = 2; r < 7; ++r)
            h += rows().pitchOfRow(r);
        return h;
    }();
    for (const auto &[align, top] :
         {std::pair{0u, 50.0}, {1u, 50 + 600 - content}, {2u, 50 + (600 - content) / 2}}) {
        SCOPED_TRACE(align);
        layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(bounds, 0x2, align), page, false);
        ASSERT_EQ(layout.numberOfRows(), 5);
        EXPECT_DOUBLE_EQ(layout.headerViewFrame().top(), top);
        EXPECT_DOUBLE_EQ(layout.tableFrame().top(), top);
        EXPECT_DOUBLE_EQ(layout.tableFrame().height(), content);
        const QRectF last = layout.rectOfRow(4);
        // Row rectangles of the slice start at 0.
        EXPECT_EQ(layout.rectOfRow(0).top(), 0);
        if (align == 1) {
            EXPECT_DOUBLE_EQ(layout.tableViewFrame().top() + last.bottom(), bounds.bottom());
        }
    }
}

TEST_F(ListBlock, SlicesReadTheListFromTheirFirstRowToTheTotal)
{
    const qint32 count = documentRows();
    layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(QRectF(0, 0, 700, 2000), 0x202),
                                        {2, count - 4, 3, 4}, true);
    const QVLabelListTableView &table = *layout.tableView();
    // The locked name, then the slice's three columns.
    EXPECT_EQ(titlesOf(table), (QStringList{"Nom", "Montant", "Date", u"Payé"_qs}));
    EXPECT_EQ(table.rowDelta(), quint32(count - 4));
    ASSERT_EQ(table.numberOfRows(), 4);
    EXPECT_EQ(table.rowInfoOfTableView(table, 3).kind, QVTableRowInfo::TotalRow);
    // The grid draws the total's line on the last row of a table that ends
    // with the total, and only then.
    EXPECT_TRUE(table.hasRowTotal());
    for (qint32 r = 0; r < 4; ++r)
        EXPECT_EQ(table.objectValueForTableColumnRow(table, *table.tableColumnAt(1), r),
                  main().dataSource()->objectValueForTableColumnRow(main(), *main().tableColumnAt(2),
                                                                    count - 4 + r))
            << r;
    // Nothing per row of the list: the slice's geometry holds its own rows only.
    EXPECT_EQ(table.rowGeometryOfTableView(table).numberOfRows(), 4u);
    // Without the locked columns when the page does not show them.
    layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(QRectF(0, 0, 700, 2000), 0x102),
                                        {2, 10, 3, 4}, false);
    EXPECT_EQ(titlesOf(*layout.tableView()), (QStringList{"Montant", "Date", u"Payé"_qs}));
    EXPECT_FALSE(layout.tableView()->hasRowTotal());
}

TEST_F(ListBlock, DocumentWithoutColumnsShowsNothing)
{
    auto empty = std::make_shared<QVList>();
    QVScriptedSheetPresenter presenter;
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(empty);
    opening.document->updateTableView(true);
    QVDocument document(std::move(opening));
    document.setSheetPresenter(&presenter);
    const QRectF bounds(5, 6, 300, 200);
    layout.loadTableView(&document.tableView(), &document.tableViewLocked(), settings(bounds, 0x1202));
    EXPECT_FALSE(layout.tableView());
    EXPECT_FALSE(layout.headerView());
    EXPECT_EQ(layout.tableFrame(), bounds);
    EXPECT_EQ(layout.numberOfRows(), 0);
    EXPECT_EQ(Layout::tableViewScaleFactorCompute(&document.tableView(), &document.tableViewLocked(),
                                                  settings(bounds, 0x12)),
              1.0f);
    QImage image(320, 220, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.draw(painter);
}

// ---- drawing

// The block drawn into an image as large as the page part it covers.
QImage renderBlock(const Layout &layout, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.draw(painter);
    return image;
}

QImage renderTable(const QVTableView &table)
{
    const QRectF visible = table.visibleRect();
    QImage image(visible.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-visible.topLeft());
    table.drawRect(painter, visible);
    return image;
}

TEST_F(ListBlock, DrawsTheGridsOwnPixelsInsideTheTableFrame)
{
    // At scale 1 from the first row and column, the block's rows draw as the
    // document's table draws them.
    main().horizontalScrollBar()->setValue(0);
    main().verticalScrollBar()->setValue(0);
    const QRectF bounds(30, 20, 400, 500);
    layout.loadTableView(&main(), &locked(), settings(bounds, 0x2));
    const QImage block = renderBlock(layout, QSize(500, 600));
    const QImage document = renderTable(main());
    const QPointF origin = layout.tableViewFrame().topLeft();
    const QVLabelListTableView &table = *layout.tableView();
    const QColor verticalLine = *main().tableStyle().verticalLine;
    for (qint32 c = 0; c + 1 < table.numberOfColumns(); ++c) {
        // The vertical grid line at the column's right edge.
        const QRectF column = table.rectOfColumn(c);
        const int x = int(column.right()) - 1;
        for (qint32 r : {0, 3}) {
            const int y = int(table.rectOfRow(r).center().y());
            EXPECT_EQ(block.pixelColor(int(origin.x()) + x, int(origin.y()) + y), document.pixelColor(x, y))
                << c << "," << r;
        }
        EXPECT_EQ(
            block.pixelColor(int(origin.x()) + x, int(origin.y()) + int(table.rectOfRow(1).center().y())),
            verticalLine);
    }
    // A subtotal row's band, at the left of a cell, away from its text.
    const qint32 subtotal = rowOfKind(true);
    ASSERT_LT(subtotal, layout.numberOfRows());
    const QRectF band = table.rectOfRow(subtotal);
    EXPECT_EQ(block.pixelColor(int(origin.x() + table.rectOfColumn(2).left()) + 2,
                               int(origin.y() + band.center().y())),
              document.pixelColor(int(table.rectOfColumn(2).left()) + 2, int(band.center().y())));
    // The title strip: the document's header drawn by its own cells.
    const QImage header = main().headerView()->grab().toImage();
    const QRectF strip = layout.headerViewFrame();
    const QRectF first = table.rectOfColumn(0);
    for (const int dy : {2, int(strip.height()) / 2, int(strip.height()) - 3})
        EXPECT_EQ(block.pixelColor(int(strip.left() + first.left()) + 3, int(strip.top()) + dy),
                  header.pixelColor(int(first.left()) + 3, dy))
            << dy;
    // Nothing outside the table frame.
    const QRectF frame = layout.tableFrame();
    EXPECT_EQ(block.pixelColor(int(frame.right()) + 2, int(frame.center().y())), QColor(Qt::white));
    EXPECT_EQ(block.pixelColor(int(frame.center().x()), int(frame.bottom()) + 2), QColor(Qt::white));
}

TEST_F(ListBlock, TotalRowDrawsInTheStylesColourAtAnyScale)
{
    const qint32 count = documentRows();
    for (const quint32 parameters : {0x2u, 0x12u}) {
        SCOPED_TRACE(parameters);
        layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(QRectF(0, 0, 390, 400), parameters),
                                            {0, count - 3, 9, 3}, false);
        const QImage block = renderBlock(layout, QSize(400, 420));
        const QVLabelListTableView &table = *layout.tableView();
        const QRectF total = table.rectOfRow(2);
        const QPointF origin = layout.tableViewFrame().topLeft();
        // Left of the first cell's text: the total's band, not the data rows' white.
        const QColor band = block.pixelColor(int(origin.x()) + 2, int(origin.y() + total.top() + 3));
        const QColor data =
            block.pixelColor(int(origin.x()) + 2, int(origin.y() + table.rectOfRow(0).top() + 3));
        EXPECT_NE(band, data);
        EXPECT_LT(band.blue() - band.red(), 80);
        EXPECT_GT(band.blue(), band.red());
    }
}

// ---- printing

// One run of a poppler tool: its standard output, nothing when it failed.
std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

TEST_F(ListBlock, OnePagePrintedToPdfReadsBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    const qint32 count = documentRows();
    // The last page of the list, the list block inside the page's margins.
    const QRectF bounds(36, 72, 523, 700);
    layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(bounds, 0x1202), {0, count - 20, 4, 20},
                                        true);
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72);
        QPainter painter(&pdf);
        layout.draw(painter);
    }
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}).value_or(QByteArray()));
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo failed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89")) ||
                info.contains(QStringLiteral("595 x 842")));
    const QString text = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .value_or(QByteArray()));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    const QString titles = lines.value(0);
    for (const QString &title : {u"Nom"_qs, u"Ville"_qs, u"Référence"_qs, u"Montant"_qs, u"Date"_qs})
        EXPECT_TRUE(titles.contains(title)) << qPrintable(title);
    // Every row of the slice in its order, then nothing more: the locked name
    // starts each line and the amount is the line's value as the table shows it.
    QVTableDataSource &source = *main().dataSource();
    const auto digits = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("[^0-9]"))); };
    ASSERT_EQ(lines.size(), 21) << qPrintable(text);
    for (qint32 r = 0; r < 20; ++r) {
        const qint32 row = count - 20 + r;
        const QString line = lines.at(r + 1).simplified();
        const QString name =
            source.objectValueForTableColumnRow(locked(), *locked().tableColumnAt(0), row).toString();
        const double amount =
            source.objectValueForTableColumnRow(main(), *main().tableColumnAt(2), row).toDouble();
        SCOPED_TRACE(qPrintable(line));
        EXPECT_TRUE(line.startsWith(name)) << qPrintable(name);
        EXPECT_TRUE(digits(line).contains(QString::number(std::llround(amount * 100)))) << amount;
    }
    EXPECT_TRUE(lines.at(20).startsWith(QStringLiteral("TOTAL")));
    // A row before the slice is not on the page.
    const QString before =
        source.objectValueForTableColumnRow(main(), *main().tableColumnAt(1), 0).toString();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(text.contains(before)) << qPrintable(before);

    // Rasterised back, the title strip and the total row sit where the
    // layout put them.
    const QString png = folder.filePath(QStringLiteral("page"));
    ASSERT_TRUE(runTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), path, png}));
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    QImage drawn(page.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        layout.draw(painter);
    }
    const QVLabelListTableView &table = *layout.tableView();
    const QPointF origin = layout.tableViewFrame().topLeft();
    const QList<QPoint> probes{
        QPoint(int(layout.headerViewFrame().left()) + 3, int(layout.headerViewFrame().center().y())),
        QPoint(int(origin.x()) + 3, int(origin.y() + table.rectOfRow(table.numberOfRows() - 1).center().y())),
        QPoint(int(origin.x() + table.rectOfColumn(1).left()) + 3,
               int(origin.y() + table.rectOfRow(2).center().y())),
    };
    for (const QPoint &probe : probes) {
        const QColor a = page.pixelColor(probe), b = drawn.pixelColor(probe);
        EXPECT_LE(
            std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 30)
            << probe.x() << "," << probe.y();
    }
    EXPECT_EQ(page.pixelColor(int(bounds.right()) + 10, int(bounds.center().y())), QColor(Qt::white));
}

// ---- reference image

// The number of pixels whose colours differ by more than antialiasing does.
qint64 differingPixels(const QImage &a, const QImage &b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                96)
                ++differing;
        }
    return differing;
}

// The last page of the list fitted to a block with its titles and the
// locked names, centred, as a stored picture shows it. Rewrite the picture
// with QUIREL_UPDATE_REFERENCES=1 after a deliberate change of the drawing,
// and look at it before committing it.
TEST_F(ListBlock, LastPageMatchesTheReferenceImage)
{
    const qint32 count = documentRows();
    const QRectF bounds(10, 10, 460, 400);
    layout.loadTableViewInAnchorColumns(&main(), &locked(), settings(bounds, 0x1212, 2, 2),
                                        {0, count - 12, 5, 12}, true);
    ASSERT_TRUE(layout.tableView());
    QImage image(480, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layout.draw(painter);
    }
    const QString path = quirelTestData(QStringLiteral("/graphics/list-block-last-page.png"));
    if (qEnvironmentVariableIsSet("QUIREL_UPDATE_REFERENCES")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(image.save(path));
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << qPrintable(path);
    ASSERT_EQ(reference.size(), image.size());
    // Text may be smoothed a little differently by another font engine; the
    // grid, the bands and the placement may not move.
    const qint64 differing = differingPixels(image, reference);
    EXPECT_LE(differing, image.width() * image.height() / 200) << differing << " pixels differ";
}

// Pictures of the block for a developer to look at, written when
// QUIREL_SCREENSHOT_DIR names a folder.
TEST_F(ListBlock, Gallery)
{
    const QString folder = qEnvironmentVariable("QUIREL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SCREENSHOT_DIR is not set";
    struct Shot
    {
        const char *name;
        quint32 parameters, vertical, horizontal;
        QVLabelListPageRect page;
        bool slice, anchored;
    } shots[] = {
        {"list-block-editor", 0x1202, 0, 0, {}, false, false},
        {"list-block-fit", 0x1212, 0, 0, {}, false, false},
        {"list-block-last-page-centred", 0x1202, 2, 2, {3, documentRows() - 12, 3, 12}, true, true},
    };
    for (const Shot &shot : shots) {
        const QRectF bounds(20, 20, 560, 700);
        if (shot.slice)
            layout.loadTableViewInAnchorColumns(
                &main(), &locked(), settings(bounds, shot.parameters, shot.vertical, shot.horizontal),
                shot.page, shot.anchored);
        else
            layout.loadTableView(&main(), &locked(),
                                 settings(bounds, shot.parameters, shot.vertical, shot.horizontal));
        QImage image(600, 740, QImage::Format_RGB32);
        image.fill(QColor(236, 236, 236));
        QPainter painter(&image);
        painter.fillRect(bounds, Qt::white);
        layout.draw(painter);
        painter.setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        painter.drawRect(bounds);
        painter.end();
        EXPECT_TRUE(
            image.save(QDir(folder).filePath(QString::fromLatin1(shot.name) + QStringLiteral(".png"))));
    }
}

} // namespace
