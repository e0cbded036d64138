// Memory that damaged and oversized files of the user's cost when they are
// read, set against what a sound file of the same kind costs:
// - the favourite designs: a sound store of a few thousand designs, and a
//   store of the same size that names one design a million times (refused
//   before its designs are made; "unguarded" reads it as a plain archive
//   would, making every design it names);
// - templates: one of about 100 MB read as the template chooser reads it,
//   as a document is opened, and copied whole into memory first; damaged
//   sparse files of 2 GB and 5 GB with a sound template's start, refused
//   from their first and last bytes, against reading 256 MB of one whole.
// Each figure is the growth of the process's peak resident memory while the
// reading runs (the kernel's high-water mark is reset before it; memory the
// process freed earlier and uses again does not count).
//
// Run with: quirel_bench --benchmark_filter=Files
#include "BenchMemory.h"
#include "document/QVDocumentFiles.h"
#include "model/QVDesignStore.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "values/QVIntegerArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <random>

namespace {

double statusMegabytes(const char *field)
{
    return processStatusKilobytes(field) / 1024.0;
}

// How far above what was resident the peak went while `work` ran.
double peakGrowth(const std::function<void()> &work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1; // no way to read a peak of one reading
    reset.close();
    const double before = statusMegabytes("VmRSS:");
    work();
    return statusMegabytes("VmHWM:") - before;
}

QTemporaryDir &folder()
{
    static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/quirel-files-bench-XXXXXX"));
    return made;
}

QString writeFile(const QString &name, const QByteArray &data, qint64 size = 0)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        (size > 0 && !file.resize(size)))
        std::abort();
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_FilesFavouritesPeakMemory(benchmark::State &state)
{
    static const QByteArray sound = [] {
        QVariantList designs;
        for (int i = 0; i < 4000; ++i) {
            auto label = std::make_shared<QVLabel>();
            label->setDesignName(QStringLiteral("Étiquette %1").arg(i));
            label->setDesignID(QStringLiteral("ID-%1").arg(i));
            designs.append(qvVariantFromObject(label));
        }
        return QVKeyedArchiver::archivedDataWithRootObject(QVariant(designs));
    }();
    static const QByteArray repeated = [] {
        auto label = std::make_shared<QVLabel>();
        label->setDesignName(QStringLiteral("Seule"));
        return QVKeyedArchiver::archivedDataWithRootObject(
            QVariant(QVariantList(1'000'000, qvVariantFromObject(label))));
    }();
    size_t soundDesigns = 0, repeatedDesigns = 0, unguardedDesigns = 0;
    double soundPeak = 0, repeatedPeak = 0, unguardedPeak = 0;
    for (auto _ : state) {
        soundPeak =
            peakGrowth([&] { soundDesigns = QVDesignStore<QVLabel>::designsFromArchive(sound).size(); });
        repeatedPeak = peakGrowth(
            [&] { repeatedDesigns = QVDesignStore<QVLabel>::designsFromArchive(repeated).size(); });
        // What reading it as a plain archive costs: every design it names.
        unguardedPeak = peakGrowth([&] {
            const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(
                repeated, {QStringLiteral("NSArray"), QStringLiteral("QVLabel")});
            std::vector<QVLabelPtr> designs;
            for (const QVariant &item : root.toList())
                designs.push_back(qvObjectFromVariant<QVLabel>(item));
            unguardedDesigns = designs.size();
        });
    }
    state.counters["sound_file_MB"] = double(sound.size()) / 1e6;
    state.counters["repeated_file_MB"] = double(repeated.size()) / 1e6;
    state.counters["sound_designs"] = double(soundDesigns);
    state.counters["repeated_designs"] = double(repeatedDesigns);
    state.counters["unguarded_designs"] = double(unguardedDesigns);
    state.counters["sound_peak_MB"] = soundPeak;
    state.counters["repeated_peak_MB"] = repeatedPeak;
    state.counters["unguarded_peak_MB"] = unguardedPeak;
    state.counters["unguarded_over_repeated"] = repeatedPeak > 0 ? unguardedPeak / repeatedPeak : 0;
}
BENCHMARK(BM_FilesFavouritesPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A template of one text column of 1,000,000 cells of 50 letters (about
// 100 MB of UTF-16).
const QString &soundTemplate()
{
    static const QString path = [] {
        QVList list;
        auto cells = std::make_unique<QVStringArray>();
        std::mt19937 random(53);
        constexpr quint32 rows = 1'000'000;
        for (quint32 r = 0; r < rows; ++r) {
            QString text(50, Qt::Uninitialized);
            for (QChar &c : text)
                c = QChar(u'a' + char16_t(random() % 26));
            cells->appendString(text);
        }
        list.addColumnOfDataType(QVColumn::Text)->changeContenu(std::move(cells));
        list.setNumberOfRecordedRows(rows);
        QVIntegerArray shown(rows);
        for (quint32 r = 0; r < rows; ++r)
            shown.setIntAtLocation(qint32(r), r);
        list.setCurrentRows(shown);
        const QString made = folder().filePath(QStringLiteral("Grand.quirelmodel"));
        if (!QVDocumentFiles::writeList(list, made, QVListArchiveKind::Template).isNull())
            std::abort();
        return made;
    }();
    return path;
}

void BM_FilesTemplatePeakMemory(benchmark::State &state)
{
    const QString path = soundTemplate();
    double chooser = 0, document = 0, inMemory = 0;
    bool same = true;
    for (auto _ : state) {
        std::shared_ptr<QVList> read, opened;
        chooser = peakGrowth([&] { read = QVDocumentFiles::readTemplate(path); });
        document = peakGrowth([&] { opened = QVDocumentFiles::readFile(path, QString()).list; });
        same = read && opened && read->numberOfRecordedRows() == opened->numberOfRecordedRows();
        read.reset();
        opened.reset();
        // The template copied whole into memory, then read from there.
        inMemory = peakGrowth([&] { read = listWithArchivedData(readFile(path)); });
        same = same && read;
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["chooser_peak_MB"] = chooser;
    state.counters["document_peak_MB"] = document;
    state.counters["in_memory_peak_MB"] = inMemory;
    state.counters["chooser_over_document"] = document > 0 ? chooser / document : 0;
    state.counters["same_result"] = same ? 1 : 0;
}
BENCHMARK(BM_FilesTemplatePeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FilesDamagedTemplatePeakMemory(benchmark::State &state)
{
    // A sound template's start, then nothing: the file's end is no archive's.
    QByteArray start = readFile(soundTemplate()).left(4096);
    const QString twoGB = writeFile(QStringLiteral("Énorme.quirelmodel"), start, qint64(2) << 30);
    const QString fiveGB = writeFile(QStringLiteral("Géant.quirelmodel"), start, qint64(5) << 30);
    const QString whole = writeFile(QStringLiteral("Lu en entier.quirelmodel"), start, qint64(256) << 20);
    double refusedTwo = 0, refusedFive = 0, readWhole = 0;
    bool refused = true;
    for (auto _ : state) {
        QVError error;
        refusedTwo = peakGrowth([&] { refused = !QVDocumentFiles::readTemplate(twoGB, &error); });
        refused = refused && error.code() == QVError::TemplateUnreadableError;
        refusedFive =
            peakGrowth([&] { refused = refused && !QVDocumentFiles::readTemplate(fiveGB, &error); });
        refused = refused && error.code() == QVError::TemplateUnreadableError;
        // What reading a damaged file whole before judging it costs.
        readWhole = peakGrowth([&] { benchmark::DoNotOptimize(readFile(whole).size()); });
    }
    QFile::remove(twoGB);
    QFile::remove(fiveGB);
    QFile::remove(whole);
    state.counters["refused_2GB_peak_MB"] = refusedTwo;
    state.counters["refused_5GB_peak_MB"] = refusedFive;
    state.counters["read_whole_256MB_peak_MB"] = readWhole;
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_FilesDamagedTemplatePeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
