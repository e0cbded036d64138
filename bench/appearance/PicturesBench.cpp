// The picture catalogues and the reading view, each against the plain Qt
// work it stands on (side by side in the same iterations; counters
// first_s, second_s and ratio, see BenchRatio.h):
//
// - loading 2,000 personal pictures (1,500 at the top, 500 in five
//   families) and building the pop-up of all pictures, against listing the
//   same folders with QDir (target: within 3x);
// - painting a 1,000 by 600 viewport 50 times with a built-in picture at
//   one size, through the manager's cache, against the style's own picture
//   (kind 3) scaled once and then cached (target: within 1.2x);
// - the reading view given a 1 MB HTML page, against QTextDocument::setHtml
//   alone (target: within 1.5x).
//
// Run with: quirel_appearance_bench (a Release build).
#include "../BenchRatio.h"

#include "appearance/QVImageManager.h"
#include "controls/QVTextViewHTML.h"
#include "model/QVStyleImageCache.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// Times each catalogue or view operation and its plain Qt counterpart one after the other in the
// same iteration, adding up seconds per side and passing both sums to report. The folders,
// pictures and page are prepared before the timing loops, and the folders go away with their
// QTemporaryDir objects. Each benchmark also sets same_result, which is 1 when the two sides
// reached matching results, so a ratio should be read only together with it. The program's entry
// point creates the QApplication before the benchmarks run, since they build widgets.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, width, height);
    ramp.setColorAt(0, QColor(220, 235, 250));
    ramp.setColorAt(1, QColor(120, 160, 210));
    painter.fillRect(image.rect(), ramp);
    return image;
}

void BM_PersonalPicturesPopUp(benchmark::State &state)
{
    // The catalogues' lambdas capture the temporary folders by reference, so both folders are
    // declared before the catalogues and outlive them.
    QTemporaryDir folder;
    QByteArray bytes;
    // Opening for writing is enough to create the file, and the temporary QFile closes it at once.
    // The files stay empty: there are names to list but no picture data to decode.
    for (int i = 0; i < 1500; ++i)
        QFile(folder.filePath(QStringLiteral("Photo %1.jpg").arg(i))).open(QIODevice::WriteOnly);
    for (int f = 0; f < 5; ++f) {
        QDir(folder.path()).mkdir(QStringLiteral("Famille %1").arg(f));
        for (int i = 0; i < 100; ++i)
            QFile(folder.filePath(QStringLiteral("Famille %1/Image %2.png").arg(f).arg(i)))
                .open(QIODevice::WriteOnly);
    }
    // The built-in side gets an empty folder, so the pictures in the pop-up come from the personal
    // one.
    QTemporaryDir empty;
    QVImageCatalogue builtIn(
        QVImageSide::Back, 1, [&empty](QVError *) { return empty.path(); }, true);
    QVImageCatalogue personal(
        QVImageSide::Back, 2, [&folder](QVError *) { return folder.path(); }, false);
    QVImageManager manager(QVImageSide::Back, builtIn, personal);
    QComboBox popUp;
    double ours = 0, listing = 0;
    qsizetype items = 0, files = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The same pop-up is filled again in each iteration. The count checked after the loop
        // holds only if a call replaces the earlier items instead of adding to them.
        manager.updatePopUpMenu(&popUp);
        ours += seconds(timer);
        items = popUp.count();
        timer.restart();
        files = 0;
        // AllEntries brings the folders along with the files: 1,505 entries here. A folder is not
        // counted itself but opened for its files, so the total is 1,500 + 5 * 100 = 2,000.
        const QFileInfoList top =
            QDir(folder.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : top) {
            if (entry.isDir())
                files += QDir(entry.filePath()).entryInfoList(QDir::Files, QDir::Name).size();
            else
                ++files;
        }
        listing += seconds(timer);
    }
    // With 2,000 files the pop-up must hold 2,008 items. Both counts are those of the last
    // iteration.
    state.counters["same_result"] = items == files + 2 + 6 ? 1 : 0; // "none", separator, six headers
    report(state, ours, listing);
}
BENCHMARK(BM_PersonalPicturesPopUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ViewportWithBuiltInPicture(benchmark::State &state)
{
    QTemporaryDir folder;
    const QImage source = picture(640, 480);
    // PNG is lossless, so the manager reads from the file the same pixels that the plain side
    // scales from memory.
    source.save(folder.filePath(QStringLiteral("Vagues.png")));
    QTemporaryDir empty;
    QVImageCatalogue builtIn(
        QVImageSide::Back, 1, [&folder](QVError *) { return folder.path(); }, true);
    QVImageCatalogue personal(
        QVImageSide::Back, 2, [&empty](QVError *) { return empty.path(); }, false);
    QVImageManager manager(QVImageSide::Back, builtIn, personal);
    // Lives outside the loop, so the smooth scaling happens once, in the first iteration, and
    // later draws find the copy.
    QVStyleImageCache<QImage> ownCopies;
    const QSize size(1000, 600);
    QImage viewport(size, QImage::Format_ARGB32_Premultiplied);
    double ours = 0, own = 0;
    bool same = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            // The inner block ends the painter before the time is read, and before the other side
            // opens its own: an image takes only one active painter at a time.
            QPainter painter(&viewport);
            for (int i = 0; i < 50; ++i)
                painter.drawImage(0, 0,
                                  manager.imageInNameInSize(1, QStringLiteral("Vagues.png"), QSizeF(size)));
        }
        ours += seconds(timer);
        // Read now, because the other side paints over the same viewport.
        const QRgb mine = viewport.pixel(500, 300);
        timer.restart();
        {
            QPainter painter(&viewport);
            for (int i = 0; i < 50; ++i) {
                // A miss answers null; only then is the source scaled and stored. Of the first 50
                // draws one misses and 49 hit.
                const QImage *found = ownCopies.find(size.width(), size.height());
                const QImage &copy = found ? *found
                                           : ownCopies.insert(size.width(), size.height(),
                                                              source.scaled(size, Qt::IgnoreAspectRatio,
                                                                            Qt::SmoothTransformation));
                painter.drawImage(0, 0, copy);
            }
        }
        own += seconds(timer);
        // Compares the blue of the centre pixel and allows 2 levels of difference for rounding.
        // The ramp runs from 250 to 210, so its centre is near 230. Once false, the result stays
        // false.
        same = same && qAbs(qBlue(mine) - qBlue(viewport.pixel(500, 300))) <= 2;
    }
    state.counters["same_result"] = same ? 1 : 0;
    report(state, ours, own);
}
BENCHMARK(BM_ViewportWithBuiltInPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QByteArray megabytePage()
{
    QByteArray html =
        "<html><head><title>Notes</title></head><body><a name=\"haut\"></a><h1>Notes de version</h1>";
    int section = 0;
    // The size is tested before a section is added, so the page passes 1 MiB by less than one
    // section, plus the closing tags.
    while (html.size() < 1024 * 1024) {
        // Accented letters are written as UTF-8 bytes. A \x escape swallows every hex digit that
        // follows it, so the letter after one must not be a to f; here they are g, s and o. Each
        // section adds one named anchor to the "haut" of the page's start.
        html +=
            "<h2><a name=\"s" + QByteArray::number(section) + "\"></a>Version " +
            QByteArray::number(section) +
            "</h2><p>Les r\xc3\xa9glages des <b>reliefs</b> et des <i>styles</i> sont conserv\xc3\xa9s &amp; "
            "les listes s\xe2\x80\x99ouvrent plus vite. <a href=\"#haut\">Haut de page</a></p><ul><li>Un</li>"
            "<li>Deux</li><li>Trois</li></ul>\n";
        ++section;
    }
    return html + "</body></html>";
}

void BM_ReadingViewMegabytePage(benchmark::State &state)
{
    const QByteArray html = megabytePage();
    const QString text = QString::fromUtf8(html);
    QVTextViewHTML view;
    view.resize(600, 400);
    double ours = 0, plain = 0;
    int ourLength = 0, plainLength = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view.setContentWithHTML(html);
        ours += seconds(timer);
        ourLength = view.document()->characterCount();
        timer.restart();
        // Made after the restart, so its construction counts as plain work; it is destroyed at the
        // end of the iteration, after the time has been taken.
        QTextDocument document;
        // The view is given bytes, so the decoding from UTF-8 belongs inside this side's timing
        // too.
        document.setHtml(QString::fromUtf8(html));
        plain += seconds(timer);
        plainLength = document.characterCount();
    }
    // The anchor list is a pointer that may be null, hence the test here and again before its size
    // is read.
    state.counters["same_result"] = ourLength == plainLength && view.anchorList() ? 1 : 0;
    state.counters["anchors"] = view.anchorList() ? double(view.anchorList()->size()) : 0;
    report(state, ours, plain);
}
BENCHMARK(BM_ReadingViewMegabytePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
