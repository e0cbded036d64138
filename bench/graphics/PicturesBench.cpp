// The one reader of pictures from outside, set against the toolkit's
// readers given the same bytes (QImage::fromData):
// - SafeSvg against ToolkitSvg: an SVG of 400 shapes and a data: picture,
//   written again without what reaches outside it, then drawn; the cost of
//   the safety over drawing it as it is.
// - SafePng against ToolkitPng: a 512 x 512 photograph-like PNG, which goes
//   to the same reader once its kind is told.
// - SafeBomb against ToolkitBomb: a compressed SVG of 64 KB that unpacks to
//   64 MB; the toolkit unpacks and reads it whole, the safe reader stops
//   at its bound.
// Both sides of each pair give the same picture (counter same_result), but
// for the bomb, which the safe reader refuses.
//
// Run with: quirel_graphics_bench --benchmark_filter=Svg\|Png\|Bomb
// (offscreen), in a Release build.
#include "support/PictureFixtures.h"
#include "values/gui/QVSafeImageReader.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <zlib.h>

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray &svgOfShapes()
{
    static const QByteArray svg = [] {
        QRandomGenerator random(7);
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(Qt::red);
        QByteArray bytes =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "width=\"400\" height=\"400\">";
        for (int i = 0; i < 400; ++i)
            bytes += "<rect x=\"" + QByteArray::number(random.bounded(380)) + "\" y=\"" +
                     QByteArray::number(random.bounded(380)) + "\" width=\"20\" height=\"20\" fill=\"#" +
                     QByteArray::number(random.bounded(0x1000000), 16).rightJustified(6, '0') + "\"/>";
        bytes += "<image width=\"40\" height=\"40\" xlink:href=\"data:image/png;base64," +
                 pngOf(small).toBase64() + "\"/></svg>";
        return bytes;
    }();
    return svg;
}

const QByteArray &photographPng()
{
    static const QByteArray png = [] {
        QRandomGenerator random(11);
        QImage image(512, 512, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y,
                               qRgb((x + random.bounded(16)) & 255, (y + random.bounded(16)) & 255, 128));
        return pngOf(image);
    }();
    return png;
}

const QByteArray &bomb()
{
    static const QByteArray packed = [] {
        QByteArray plain = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                           "<rect width=\"64\" height=\"64\" fill=\"#0000ff\"/><!--";
        plain += QByteArray(64 * 1024 * 1024, ' ');
        plain += "--></svg>";
        return PictureFixtures::gzip(plain, Z_BEST_COMPRESSION, Z_RLE);
    }();
    return packed;
}

void readSafely(benchmark::State &state, const QByteArray &bytes)
{
    QImage image;
    for (auto _ : state) {
        image = QVSafeImageReader::fromData(bytes);
        benchmark::DoNotOptimize(image);
    }
    const QImage toolkit = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    state.counters["same_result"] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied) == toolkit;
}

void readByToolkit(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes);
        benchmark::DoNotOptimize(image);
    }
}

void BM_SafeSvg(benchmark::State &state)
{
    readSafely(state, svgOfShapes());
}
BENCHMARK(BM_SafeSvg)->Unit(benchmark::kMillisecond);

void BM_ToolkitSvg(benchmark::State &state)
{
    readByToolkit(state, svgOfShapes());
}
BENCHMARK(BM_ToolkitSvg)->Unit(benchmark::kMillisecond);

void BM_SafePng(benchmark::State &state)
{
    readSafely(state, photographPng());
}
BENCHMARK(BM_SafePng)->Unit(benchmark::kMillisecond);

void BM_ToolkitPng(benchmark::State &state)
{
    readByToolkit(state, photographPng());
}
BENCHMARK(BM_ToolkitPng)->Unit(benchmark::kMillisecond);

void BM_SafeBomb(benchmark::State &state)
{
    bomb();
    QVSafeImageReader::Outcome outcome = QVSafeImageReader::Outcome::Readable;
    for (auto _ : state)
        benchmark::DoNotOptimize(QVSafeImageReader::fromData(bomb(), &outcome));
    state.counters["refused"] = outcome == QVSafeImageReader::Outcome::TooLarge;
}
BENCHMARK(BM_SafeBomb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ToolkitBomb(benchmark::State &state)
{
    bomb();
    readByToolkit(state, bomb());
}
BENCHMARK(BM_ToolkitBomb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
