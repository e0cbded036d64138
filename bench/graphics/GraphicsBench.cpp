// The graphics of labels and record sheets, set against plain QPainter and
// QRectF work doing the same:
// - Draw/N: N default shapes (gradient, shadow, outline) drawn through the
//   graphics' own drawing; 10,000 should take at most 12 times 1,000.
// - HitTurned against RectContains: a point tested on 1,000 graphics
//   turned by 30 degrees, against QRectF::contains on the same graphics'
//   rectangles; the point is each graphic's centre, a hit on both sides.
// - Label against PlainLabel: one label merged with a row and drawn (five
//   texts with two tokens each, a picture, two shapes), against a plain
//   QPainter pass drawing the same shapes, picture and merged texts.
// - Shadowed against Unshadowed: one 200 x 200 rounded rectangle.
// - Merge/N: merging a text of N tokens (time per token should not grow).
// - ShapeSize: the memory of a plain shape (sizeof and its shared block),
//   under 512 bytes.
//
// Run with: quirel_graphics_bench (offscreen), in a Release build.
#include "../../tests/table/GridTestList.h"

#include "app/QVDocumentController.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// Times label graphics drawn into an in-memory image, next to plain QPainter or QRectF versions of
// the same work. The drawing and hit benchmarks take their shapes from helpers with a fixed seed,
// while the label, its plain twin and the merge share one LabelDesign, built on first use over a
// document of 200 rows. Canvases are made before the timing loops and painters inside them, so
// opening and ending a painter is part of each figure. The design holds a window, so it can be
// built only once the application exists and must be released before the application goes.
QImage canvasImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QList<QVLabelGraphicPtr> scatteredShapes(int count)
{
    // The fixed seed repeats the same positions, so the 1,000 shapes of the smaller run are also
    // the first 1,000 of the larger one.
    QRandomGenerator random(42);
    QList<QVLabelGraphicPtr> shapes;
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_shared<QVLabelRectangle>();
        // bounded(960) gives 0 to 959, so a 24-wide shape ends at 983 at most and its rectangle
        // stays inside the canvas of 1,000.
        shape->setBounds(QRectF(random.bounded(960), random.bounded(960), 24, 24));
        shapes.append(shape);
    }
    return shapes;
}

void BM_Draw(benchmark::State &state)
{
    const QList<QVLabelGraphicPtr> shapes = scatteredShapes(int(state.range(0)));
    QImage image = canvasImage(1000);
    for (auto _ : state) {
        QPainter painter(&image);
        // Drawn from last to first, which leaves the graphic at index 0 on top.
        for (qsizetype i = shapes.size() - 1; i >= 0; --i)
            shapes[i]->drawInViewIsSelected(painter, nullptr, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Draw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

QList<QVLabelGraphicPtr> turnedShapes()
{
    QList<QVLabelGraphicPtr> shapes = scatteredShapes(1000);
    // The list holds shared pointers, so the rotation changes the shapes themselves although the
    // loop variable is const.
    for (const QVLabelGraphicPtr &shape : shapes)
        shape->setRotation(30);
    return shapes;
}

void BM_HitTurned(benchmark::State &state)
{
    const QList<QVLabelGraphicPtr> shapes = turnedShapes();
    qint64 hits = 0;
    for (auto _ : state)
        for (const QVLabelGraphicPtr &shape : shapes) {
            const QRectF b = shape->bounds();
            // The answer is added as 0 or 1, so the sum counts the hits.
            hits += shape->hitTestIsSelected(b.center(), false);
        }
    // Every centre must hit: 50 iterations have to give 50,000. A miss is reported as an error, so
    // that a quick "no" does not pass for a fast hit test.
    if (hits != qint64(state.iterations()) * 1000)
        state.SkipWithError("a centre missed");
}
BENCHMARK(BM_HitTurned);

void BM_RectContains(benchmark::State &state)
{
    const QList<QVLabelGraphicPtr> shapes = turnedShapes();
    qint64 hits = 0;
    for (auto _ : state)
        for (const QVLabelGraphicPtr &shape : shapes) {
            // The rectangle is fetched inside the loop here too, so both sides pay for bounds()
            // and differ only in the test itself.
            const QRectF b = shape->bounds();
            hits += b.contains(b.center());
        }
    benchmark::DoNotOptimize(hits);
    if (hits != qint64(state.iterations()) * 1000)
        state.SkipWithError("a centre missed");
}
BENCHMARK(BM_RectContains);

// --- one label

struct LabelDesign
{
    // Declared first and therefore destroyed last, after the graphics that name its columns.
    std::unique_ptr<QVDocument> document;
    QList<QVLabelGraphicPtr> graphics;
    QList<QString> identifiers; // the two columns of each text
    QImage picture;

    LabelDesign()
    {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = 200});
        document = std::make_unique<QVDocument>(std::move(opening));
        QVList &list = document->listDocument().editableList();
        // The titles form the outer loop, so the identifiers come out in this order whatever the
        // order of the columns. The code below indexes 0 to 4, so each title must match a column.
        // fromUtf8 is needed for the accented one.
        for (const char *title : {"Nom", "Ville", "Référence", "Montant", "Commentaire"})
            for (const QVColumnPtr &column : list.columns())
                if (column->titre() == QString::fromUtf8(title))
                    identifiers << column->identifier();
        picture = QImage(60, 60, QImage::Format_ARGB32);
        picture.fill(QColor(120, 180, 240));
        for (int i = 0; i < 5; ++i) {
            auto text = std::make_shared<QVLabelText>();
            // Lines of 17 at steps of 18: the tops are 8, 26, 44, 62 and 80, and the last line
            // ends at 97, inside the frame that ends at 102.
            text->setBounds(QRectF(80, 8 + i * 18, 200, 17));
            QVAttributedString contents;
            // U+FFFC is the object replacement character and marks the place of an attachment. The
            // string has 5 units, and the runs below cover them as 1 + 3 + 1; a change to the text
            // needs matching run lengths.
            contents.string = QStringLiteral("\uFFFC : \uFFFC");
            QVAttributedRun run{.length = 1};
            run.hasFont = true;
            run.font = QVFontValue{QStringLiteral("DejaVu Sans"), 11, 0};
            // Copied after the font is set, so that all three runs carry it.
            QVAttributedRun first = run, between = run, second = run;
            first.hasAttachment = true;
            auto a = std::make_shared<QVLabelTextAttachmentCell>();
            a->setColumnIdentifier(identifiers[i]);
            first.attachment.cell = a;
            between.length = 3;
            second.hasAttachment = true;
            auto b = std::make_shared<QVLabelTextAttachmentCell>();
            // Wraps round: the first text shows columns 0 and 1, the last one 4 and 0.
            b->setColumnIdentifier(identifiers[(i + 1) % 5]);
            second.attachment.cell = b;
            contents.runs = {first, between, second};
            text->setContents(contents);
            graphics << text;
        }
        // The graphics are listed front to back: texts, picture, inner rectangle, frame. BM_Label
        // draws from the end, so a background added before the texts would cover them.
        auto image = std::make_shared<QVLabelImage>();
        image->setBounds(QRectF(10, 10, 60, 60));
        image->setImage(picture);
        graphics << image;
        auto inner = std::make_shared<QVLabelRectangle>();
        inner->setBounds(QRectF(8, 8, 64, 64));
        // No shadow on either shape, since the plain version draws none.
        inner->setShadow(0);
        graphics << inner;
        auto frame = std::make_shared<QVLabelRectangleRounded>();
        frame->setBounds(QRectF(2, 2, 286, 100));
        frame->setShadow(0);
        graphics << frame;
    }
    QVList &list() { return document->listDocument().editableList(); }
};

// Made on first use and gone before the application.
std::unique_ptr<LabelDesign> gDesign;
LabelDesign &design()
{
    // Built on the first call, not as a static object, because the window inside needs a running
    // application.
    if (!gDesign)
        gDesign = std::make_unique<LabelDesign>();
    return *gDesign;
}

void BM_Label(benchmark::State &state)
{
    LabelDesign &d = design();
    QImage image = canvasImage(300);
    qint32 row = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = d.graphics.size() - 1; i >= 0; --i) {
            // The row is merged into a copy, so the design's texts keep their tokens for the next
            // row. The cost of copying is part of the figure.
            const QVLabelGraphicPtr copy = d.graphics[i]->mutableCopyGraphic();
            // The cast is null for the picture and the shapes, which have nothing to merge.
            if (const auto text = std::dynamic_pointer_cast<QVLabelText>(copy))
                text->adjustTextStorage(&d.list(), row, 1, 1);
            copy->drawInViewIsSelected(painter, nullptr, false);
        }
        // Runs from 0 to 199 and back to 0, matching the 200 rows of the document.
        row = (row + 1) % 200;
    }
}
BENCHMARK(BM_Label)->Unit(benchmark::kMicrosecond);

// The same label drawn by hand: the two shapes with their gradient and
// outline, the picture, and each text's two values joined and laid out.
void BM_PlainLabel(benchmark::State &state)
{
    LabelDesign &d = design();
    QImage image = canvasImage(300);
    // Resolved once before the loop, so the plain side does not pay for the font on each label.
    const QFont font = QVFontAdditions::qvFontFromValue(QVFontValue{QStringLiteral("DejaVu Sans"), 11, 0});
    qint32 row = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto shape = [&](const QPainterPath &path) {
            QLinearGradient gradient(path.boundingRect().bottomLeft(), path.boundingRect().topRight());
            gradient.setColorAt(0, QColor(89, 139, 236));
            gradient.setColorAt(1, QColor(215, 255, 224));
            painter.fillPath(path, gradient);
            painter.strokePath(path, QPen(Qt::black, 1));
        };
        // Frame, inner rectangle, picture, then texts: the same back-to-front order as in
        // BM_Label.
        QPainterPath frame;
        frame.addRoundedRect(QRectF(2, 2, 286, 100), 5, 5);
        shape(frame);
        QPainterPath inner;
        inner.addRect(QRectF(8, 8, 64, 64));
        shape(inner);
        painter.drawImage(QRectF(10, 10, 60, 60), d.picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < 5; ++i) {
            // Joins the values of the same two columns, for the same row, that the tokens of text
            // i stand for.
            const QString text = QVLabelText::columnTokenValue(&d.list(), d.identifiers[i], row) +
                                 QStringLiteral(" : ") +
                                 QVLabelText::columnTokenValue(&d.list(), d.identifiers[(i + 1) % 5], row);
            // The text's rectangle drawn in by 1 on each side: 80, 8, 200, 17 becomes 81, 9, 198,
            // 15.
            painter.drawText(QRectF(81, 9 + i * 18, 198, 15), Qt::TextWordWrap, text);
        }
        row = (row + 1) % 200;
    }
}
BENCHMARK(BM_PlainLabel)->Unit(benchmark::kMicrosecond);

void shadowBench(benchmark::State &state, bool shadowed)
{
    auto shape = std::make_shared<QVLabelRectangleRounded>();
    // The rectangle ends at 220 on a canvas of 260, which leaves 40 pixels to the right and below
    // for a shadow to be drawn and not clipped.
    shape->setBounds(QRectF(20, 20, 200, 200));
    shape->setShadow(shadowed ? 1 : 0);
    QImage image = canvasImage(260);
    for (auto _ : state) {
        QPainter painter(&image);
        shape->drawInViewIsSelected(painter, nullptr, false);
    }
}
void BM_Shadowed(benchmark::State &state)
{
    shadowBench(state, true);
}
void BM_Unshadowed(benchmark::State &state)
{
    shadowBench(state, false);
}
BENCHMARK(BM_Shadowed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Unshadowed)->Unit(benchmark::kMicrosecond);

void BM_Merge(benchmark::State &state)
{
    LabelDesign &d = design();
    const int tokens = int(state.range(0));
    QVAttributedString contents;
    for (int i = 0; i < tokens; ++i) {
        // Each round adds 4 units and three runs of 2, 1 and 1, so run lengths and string stay in
        // step: 10 tokens make 40 units and 30 runs.
        contents.string += QStringLiteral("x \uFFFC ");
        QVAttributedRun run{.length = 2};
        QVAttributedRun token{.length = 1};
        token.hasAttachment = true;
        auto cell = std::make_shared<QVLabelTextAttachmentCell>();
        cell->setColumnIdentifier(d.identifiers[i % 5]);
        token.attachment.cell = cell;
        QVAttributedRun space{.length = 1};
        contents.runs << run << token << space;
    }
    QVLabelText text;
    qint32 row = 0;
    for (auto _ : state) {
        // Set again in each round so that every merge starts from text with its tokens; otherwise
        // a later round would work on text already merged. Setting the contents is therefore timed
        // as well.
        text.setContents(contents);
        text.adjustTextStorage(&d.list(), row, 1, 1);
        benchmark::DoNotOptimize(text.contents().string.size());
        row = (row + 1) % 200;
    }
    // Counting tokens, not merges, makes the rates for 10, 100 and 1,000 tokens directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * tokens);
}
BENCHMARK(BM_Merge)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The loop times one allocation, while the bytes counter is computed from sizeof. Two longs stand
// for the counts, 16 bytes where a long has 8; blocks that the members allocate for themselves are
// not in the figure.
void BM_ShapeSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<QVLabelRectangle>());
    // make_shared puts the object and its counts in one block.
    state.counters["bytes"] = double(sizeof(QVLabelRectangle) + 2 * sizeof(long));
}
BENCHMARK(BM_ShapeSize);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Comes after the application, which Qt's font database needs, and before any text is laid
    // out.
    GridTest::loadTestFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A global would otherwise be destroyed after main returns, when the local application is
    // already gone and the window can no longer be taken down properly.
    gDesign.reset();
    return 0;
}
