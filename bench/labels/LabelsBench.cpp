// The label viewer and editor at scale, each measure set side by side:
// - Page/rows: a page of 30 labels (10 graphics, 4 tokens) of a list of
//   rows laid out and painted; 1,000,000 rows should take at most 1.5
//   times 1,000 (a page change re-sorts nothing: the rows are read once).
// - Print/pages: pages printed to PDF; the time per page at 1,000 pages
//   should be at most 1.5 times that at 10.
// - DragStep against PaintOnce: one mouse move of a drag over 500
//   graphics (snapping and the repaint), against painting them once; at
//   most 2 times.
// - OverflowingAddresses: a page of 24 address labels whose streets take
//   up to four lines, so that every text is set smaller to keep its lines
//   (or cut with "…"), laid out and painted, against the same page whose
//   addresses fit their box; at most 4 times.
// - RichLabelsPDF: 1,000 label pages printed to PDF whose labels each hold
//   a gradient rectangle and a picture, against the same labels with a
//   plain fill and no picture; the file within 1.5 times the size, the
//   print within 2 times the time.
//
// Run with: quirel_labels_bench (offscreen), in a Release build.
#include "../../tests/table/GridTestList.h"
#include "../../tests/window/MemberList.h"
#include "../BenchRatio.h"
#include "BenchLabelDesign.h"

#include "designs/QVLabelGraphicView.h"
#include "designs/QVPrintOperation.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelText.h"
#include "labels/QVLabelPrintOperation.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace {

// The same design with, on each label, a gradient rectangle behind the
// texts and a picture (rich), or a plainly filled rectangle (plain).
std::shared_ptr<QVLabel> richDesign(const QVList &list, bool rich)
{
    std::shared_ptr<QVLabel> label = BenchLabels::design(list);
    QVDesign::Graphics graphics = label->labelGraphics().value_or(QVDesign::Graphics{});
    auto ground = std::make_shared<QVLabelRectangle>();
    ground->setBounds(QRectF(2, 2, 186, 76));
    ground->setFillColor(QColor(250, 240, 200));
    ground->setFillColor2(QColor(120, 160, 230));
    ground->setFillAngle(30);
    ground->setFill(rich ? QVLabelGraphic::kFillGradient : QVLabelGraphic::kFillColor);
    graphics.append(ground);
    if (rich) {
        // A photograph-like picture: every pixel its own colour.
        QImage picture(240, 180, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
        auto image = std::make_shared<QVLabelImage>();
        image->setImage(picture);
        image->setBounds(QRectF(140, 40, 40, 30));
        graphics.prepend(image);
    }
    label->setLabelGraphics(graphics);
    return label;
}

struct Pages
{
    std::unique_ptr<QVListDocument> document;
    std::shared_ptr<QVLabel> label;
    std::unique_ptr<QVLabelViewerGraphicView> viewer;
    explicit Pages(quint32 rows, std::optional<bool> rich = std::nullopt)
    {
        document = GridTest::makeDocument({.rows = rows});
        label = rich ? richDesign(document->list(), *rich) : BenchLabels::design(document->list());
        viewer = std::make_unique<QVLabelViewerGraphicView>();
        viewer->setList(&document->editableList());
        viewer->setDesignSource([this] { return label.get(); });
        viewer->setRowsSource([this] { return document->rowsForLabels(); });
        viewer->setLabelFormatInLabelOrientation(label->labelFormat(), 0);
        viewer->load(1);
    }
};

Pages &pages(quint32 rows)
{
    static std::map<quint32, std::unique_ptr<Pages>> cache;
    auto &slot = cache[rows];
    if (!slot)
        slot = std::make_unique<Pages>(rows);
    return *slot;
}

void paintPage(Pages &p, qint64 page, QImage &image)
{
    p.viewer->setPageIndex(page);
    p.viewer->loadPage();
    QPainter painter(&image);
    QVLabelPageRenderer::paintCells(painter, p.viewer->pageSize(), p.viewer->labelViews(), p.label.get(), {});
}

void BM_PageOfRows(benchmark::State &state)
{
    Pages &small = pages(1000);
    Pages &large = pages(1000000);
    QImage image(595, 842, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    double a = 0, b = 0;
    qint64 page = 1;
    for (auto _ : state) {
        page = page % 30 + 1;
        timer.start();
        paintPage(large, large.viewer->pageNumber() / 2 + page, image);
        a += seconds(timer);
        timer.start();
        paintPage(small, page, image);
        b += seconds(timer);
    }
    report(state, a, b); // ratio: 1,000,000 rows against 1,000
}
BENCHMARK(BM_PageOfRows)->Unit(benchmark::kMillisecond);

double printPages(qint64 count)
{
    Pages &p = pages(quint32(count * 30));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("labels.pdf")));
    QVLabelPrintOperation::configureLabelPrinter(printer, p.viewer->renderer());
    QElapsedTimer timer;
    timer.start();
    QVLabelPrintOperation::printLabelPages(p.viewer->renderer(), printer, 1, count);
    return seconds(timer) / double(count);
}

void BM_PrintPerPage(benchmark::State &state)
{
    double many = 0, few = 0;
    for (auto _ : state) {
        many += printPages(1000);
        few += printPages(10);
    }
    report(state, many, few); // ratio: time per page at 1,000 pages against 10
}
BENCHMARK(BM_PrintPerPage)->Unit(benchmark::kSecond)->Iterations(1);

// The pages printed: 1,000, or QUIREL_BENCH_LABEL_PAGES (a shorter run to
// set the figures against an older build's).
qint64 richPages()
{
    const qint64 asked = qEnvironmentVariableIntValue("QUIREL_BENCH_LABEL_PAGES");
    return asked > 0 ? asked : 1000;
}

// Prints the pages of one design; answers the seconds and the bytes.
std::pair<double, qint64> printRich(Pages &p, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVLabelPrintOperation::configureLabelPrinter(printer, p.viewer->renderer());
    QElapsedTimer timer;
    timer.start();
    QVLabelPrintOperation::printLabelPages(p.viewer->renderer(), printer, 1, richPages());
    const double elapsed = seconds(timer);
    return {elapsed, QFileInfo(path).size()};
}

void BM_RichLabelsPDF(benchmark::State &state)
{
    Pages rich(quint32(richPages() * 30), true), plain(quint32(richPages() * 30), false);
    QTemporaryDir dir;
    double richTime = 0, plainTime = 0;
    qint64 richBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        const auto [rt, rb] = printRich(rich, dir.filePath(QStringLiteral("rich.pdf")));
        const auto [pt, pb] = printRich(plain, dir.filePath(QStringLiteral("plain.pdf")));
        richTime += rt;
        plainTime += pt;
        richBytes = rb;
        plainBytes = pb;
    }
    report(state, richTime, plainTime); // ratio: gradient and picture against plain
    state.counters["rich_bytes"] = double(richBytes);
    state.counters["plain_bytes"] = double(plainBytes);
    state.counters["size_ratio"] = double(richBytes) / double(std::max<qint64>(1, plainBytes));
    state.counters["pages"] = double(richPages());
}
BENCHMARK(BM_RichLabelsPDF)->Unit(benchmark::kSecond)->Iterations(1);

// The canvas over a plain list of graphics, without a document.
class BenchCanvas : public QVLabelGraphicView
{
public:
    QList<QVLabelGraphicPtr> mList;
    QList<QVLabelGraphicPtr> graphics() const override { return mList; }
};

void BM_DragStepAgainstPaintOnce(benchmark::State &state)
{
    BenchCanvas canvas;
    canvas.resize(900, 1200);
    canvas.setLabelFormatInLabelOrientation(
        QVariantMap{{QString(QVFormats::kLabelSizeHKey), 500.0}, {QString(QVFormats::kLabelSizeVKey), 700.0}},
        0);
    canvas.setGuides(true, true, true, 1);
    for (int i = 0; i < 500; ++i) {
        auto r = std::make_shared<QVLabelRectangle>();
        r->setBounds(QRectF((i % 25) * 20, (i / 25) * 30, 15, 20));
        r->setGraphicView(&canvas);
        canvas.mList.append(r);
    }
    const QVLabelGraphicPtr moved = canvas.mList.first();
    canvas.setSelectedGraphics({moved});
    QImage image(900, 1200, QImage::Format_ARGB32_Premultiplied);
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, p, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::MouseButtonPress, {7, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {30, 30}, Qt::LeftButton);
    QElapsedTimer timer;
    double drag = 0, paint = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        timer.start();
        send(QEvent::MouseMove, QPointF(30 + step % 400, 30 + (step * 7) % 500), Qt::LeftButton);
        {
            QPainter painter(&image);
            canvas.paintCanvas(painter, QRectF(0, 0, 900, 1200));
        }
        drag += seconds(timer);
        timer.start();
        {
            QPainter painter(&image);
            canvas.paintCanvas(painter, QRectF(0, 0, 900, 1200));
        }
        paint += seconds(timer);
    }
    send(QEvent::MouseButtonRelease, QPointF(30, 30), Qt::NoButton);
    report(state, drag, paint); // ratio: a drag step against painting once
}
BENCHMARK(BM_DragStepAgainstPaintOnce)->Unit(benchmark::kMillisecond);

// A sheet of 3 × 8 address labels of 70 × 37 mm over the member list, the
// streets long (up to four lines in the box) or short.
struct Addresses
{
    std::unique_ptr<QVListDocument> document;
    std::shared_ptr<QVLabel> label;
    std::unique_ptr<QVLabelViewerGraphicView> viewer;
    explicit Addresses(bool overflowing)
    {
        constexpr quint32 rows = 24;
        document = MemberTest::makeMemberList(rows);
        QVList &list = document->editableList();
        const auto column = [&list](int k) {
            for (const QVColumnPtr &each : list.columns())
                if (each->titre() == MemberTest::memberColumnTitles()[k])
                    return each;
            return QVColumnPtr();
        };
        auto streets = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < rows; ++r)
            streets->appendString(
                overflowing ? QStringLiteral("Résidence les Jardins du Parc, bâtiment C, escalier %1, "
                                             "appartement 12, 27 boulevard de la Libération")
                                  .arg(r)
                            : QStringLiteral("%1, rue des Lilas").arg(r));
        column(2)->changeContenu(std::move(streets));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        auto text = std::make_shared<QVLabelText>();
        text->setBounds(QRectF(8, 2, 186, 100));
        text->setVerticalAlign(QVLabelGraphic::kAlignCentre);
        text->setContents(QVLabelText::contentsWithFields(
            QStringLiteral("[Nom] [Prénom]\n[Adresse]\n[Code postal] [Ville]"), font,
            [&list](const QString &title) {
                for (const QVColumnPtr &each : list.columns())
                    if (each->titre() == title)
                        return each->identifier();
                return QString();
            }));
        label = std::make_shared<QVLabel>();
        label->setLabelFormat(QVariantMap{{QString(QVFormats::kPageSizeHKey), 595.28},
                                          {QString(QVFormats::kPageSizeVKey), 841.89},
                                          {QString(QVFormats::kLabelSizeHKey), 198.43},
                                          {QString(QVFormats::kLabelSizeVKey), 104.88},
                                          {QString(QVFormats::kMarginSizeHKey), 0.0},
                                          {QString(QVFormats::kMarginSizeVKey), 1.42},
                                          {QString(QVFormats::kSpaceSizeHKey), 0.0},
                                          {QString(QVFormats::kSpaceSizeVKey), 0.0},
                                          {QString(QVFormats::kLabelNumberHKey), 3},
                                          {QString(QVFormats::kLabelNumberVKey), 8},
                                          {QString(QVFormats::kLabelNumberKey), 24},
                                          {QString(QVFormats::kLabelFormKey), 0x10001}});
        label->setLabelGraphics(QVDesign::Graphics{text});
        viewer = std::make_unique<QVLabelViewerGraphicView>();
        viewer->setList(&list);
        viewer->setDesignSource([this] { return label.get(); });
        viewer->setRowsSource([this] { return document->rowsForLabels(); });
        viewer->setLabelFormatInLabelOrientation(label->labelFormat(), 0);
        viewer->load(1);
    }
    void paint(QImage &image)
    {
        viewer->loadPage();
        QPainter painter(&image);
        QVLabelPageRenderer::paintCells(painter, viewer->pageSize(), viewer->labelViews(), label.get(), {});
    }
};

void BM_OverflowingAddressesAgainstFitting(benchmark::State &state)
{
    Addresses overflowing(true), fitting(false);
    QImage image(596, 842, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    double a = 0, b = 0;
    for (auto _ : state) {
        timer.start();
        overflowing.paint(image);
        a += seconds(timer);
        timer.start();
        fitting.paint(image);
        b += seconds(timer);
    }
    report(state, a, b); // ratio: texts set smaller to keep their lines against texts that fit
}
BENCHMARK(BM_OverflowingAddressesAgainstFitting)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    GridTest::loadTestFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
