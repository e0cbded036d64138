// The document archive at scale: a list of 1,000,000 rows and 8 columns
// (3 text, plain numbers, check boxes, scores, 2 date columns) written to
// and read from a file, against writing and reading the same number of bytes
// plainly. Saving writes the archive onto the file as it is made
// (writeArchivedList); BM_ArchiveWriteFromMemory makes it in memory first.
// Counters: the file's size and the growth of the process's peak
// memory during the first iteration (ru_maxrss; it only grows, so run one
// benchmark at a time to read it).
//
// Run with: quirel_bench --benchmark_filter=Archive
#include "model/QVColumnPattern.h"
#include "model/QVListArchive.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <random>

namespace {

constexpr quint32 kArchiveRows = 1000000;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<QVList> makeList()
{
    auto list = std::make_unique<QVList>();
    std::mt19937 random(424242);
    auto add = [&list](quint32 type, std::unique_ptr<QVContaining> cells) {
        const QVColumnPtr column = list->addColumnOfDataType(type);
        column->changeContenu(std::move(cells));
        return column;
    };
    for (int c = 0; c < 3; ++c) {
        auto cells = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < kArchiveRows; ++r) {
            const int length = c == 2 ? 3 : 6 + int(random() % 11);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(u'a' + char16_t(random() % 26));
            cells->appendString(text);
        }
        add(QVColumn::Text, std::move(cells));
    }
    const char *numberFormats[] = {nullptr, "CheckBox", "Score"};
    for (int c = 0; c < 3; ++c) {
        auto cells = std::make_unique<QVDoubleArray>();
        for (quint32 r = 0; r < kArchiveRows; ++r)
            cells->appendDouble(c == 0 ? double(random()) / 7.0 : double(random() % (c == 1 ? 2 : 6)));
        const QVColumnPtr column = add(QVColumn::Number, std::move(cells));
        if (numberFormats[c]) {
            auto formatter = QVNumberFormatter::defaultFormatter();
            formatter->setFormat(QString::fromLatin1(numberFormats[c]));
            auto pattern = std::make_shared<QVColumnPattern>(QVColumn::Number, column->identifier());
            pattern->setFormatter(formatter);
            column->setColumnPattern(pattern);
        }
    }
    for (int c = 0; c < 2; ++c) {
        auto cells = std::make_unique<QVDateArray>();
        const double start = 631152000.0 - 978307200.0;
        for (quint32 r = 0; r < kArchiveRows; ++r)
            cells->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                         : start + double(random() % 14600) * 86400.0);
        add(QVColumn::Date, std::move(cells));
    }
    list->setNumberOfRecordedRows(kArchiveRows);
    QVIntegerArray rows(kArchiveRows);
    for (quint32 r = 0; r < kArchiveRows; ++r)
        rows.setIntAtLocation(qint32(r), r);
    list->setCurrentRows(rows);
    return list;
}

QVList &benchList()
{
    static std::unique_ptr<QVList> list = makeList();
    return *list;
}

QString filePath()
{
    return QDir::temp().filePath(QStringLiteral("quirel-archive-bench.bplist"));
}

void writeFile(const QByteArray &data)
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        std::abort();
}

// The archive's size, written once.
qsizetype archiveSize()
{
    static const qsizetype size = archivedDataWithList(benchList()).size();
    return size;
}

QByteArray readFile()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Saving: the archive written onto the file as it is made.
void BM_ArchiveWrite(benchmark::State &state)
{
    QVList &list = benchList();
    const double before = peakMegabytes();
    double grown = -1;
    qsizetype size = 0;
    for (auto _ : state) {
        QFile file(filePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeArchivedList(list, &file))
            std::abort();
        size = file.size();
        if (grown < 0)
            grown = peakMegabytes() - before;
    }
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_growth_MB"] = grown;
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The archive made in memory first, then written.
void BM_ArchiveWriteFromMemory(benchmark::State &state)
{
    QVList &list = benchList();
    for (auto _ : state)
        writeFile(archivedDataWithList(list));
    state.SetBytesProcessed(state.iterations() * archiveSize());
}
BENCHMARK(BM_ArchiveWriteFromMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveRead(benchmark::State &state)
{
    writeFile(archivedDataWithList(benchList()));
    const double before = peakMegabytes();
    double grown = -1;
    for (auto _ : state) {
        const std::shared_ptr<QVList> list = listWithArchivedData(readFile());
        if (!list || list->numberOfRecordedRows() != kArchiveRows)
            std::abort();
        if (grown < 0)
            grown = peakMegabytes() - before;
    }
    state.counters["peak_growth_MB"] = grown;
    state.SetBytesProcessed(state.iterations() * archiveSize());
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the archive's number of bytes, written and read as they are.
void BM_ArchivePlainWrite(benchmark::State &state)
{
    const QByteArray data(archiveSize(), 'x');
    for (auto _ : state)
        writeFile(data);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ArchivePlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchivePlainRead(benchmark::State &state)
{
    writeFile(QByteArray(archiveSize(), 'x'));
    for (auto _ : state)
        benchmark::DoNotOptimize(readFile());
    state.SetBytesProcessed(state.iterations() * archiveSize());
}
BENCHMARK(BM_ArchivePlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
