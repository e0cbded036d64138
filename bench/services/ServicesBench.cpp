// The updater's and the crash panel's costs, each against what a user's
// system does with the same bytes:
//
// - the SHA-256 of a 200 MB archive computed as its bytes arrive (64 KiB
//   pieces, as downloads deliver them) against `sha256sum` on the same
//   file; and the updater's whole download stage (read through
//   QNetworkAccessManager from a local feed, written and digested) for
//   reference;
// - unpacking that archive in-process (libarchive, with the updater's
//   checks of every member) against `tar -xzf` into an empty folder;
// - the crash panel opened on a 20 MB crash log (read, decoded as ISO
//   Latin 1, shown in its fixed-pitch view) against a bare QPlainTextEdit
//   given that text.
// - the start's recovery of an update stopped once all its files were in
//   place: a journal of 500 files (a package of the program's size)
//   against one of 20,000 items (the most a journal holds: two folders and
//   19,998 files), and against a journal of a million files, which is
//   refused as damaged unread.
//
// Both sides of each pair do the same work and their results are compared
// (counter same_result). The archive is made once in the temporary folder.
//
// Run with: quirel_services_bench (a Release build; see the README).
#include "../BenchWindowMain.h"
#include "services/QVCrashReportPanel.h"
#include "services/QVInternetUpdate.h"
#include "services/QVPackageInstaller.h"
#include "services/QVSystemManager.h"
#include "services/QVUpdateArchive.h"

#include "../../tests/services/UpdateFixtures.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVTimers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr qint64 kArchiveBytes = 200LL * 1024 * 1024;
constexpr qint64 kLogBytes = 20LL * 1024 * 1024;
const QString kVersion = QStringLiteral("9.0");

QString benchFolder()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/quirel-services-bench");
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// A package of 200 MB once compressed: files of random bytes (which gzip
// cannot shrink, as in a real package's compressed parts) and of text.
QString archivePath()
{
    static const QString path = [] {
        const QString archive = benchFolder() + QLatin1Char('/') + QVUpdateCatalog::archiveFileName(kVersion);
        if (QFileInfo(archive).size() >= kArchiveBytes)
            return archive;
        QTemporaryDir tree;
        const QString package = tree.filePath(QVUpdateCatalog::packageFolderName(kVersion));
        QRandomGenerator random(7);
        qint64 written = 0;
        for (int i = 0; written < kArchiveBytes; ++i) {
            const QString file = package + QStringLiteral("/lib/part%1.bin").arg(i);
            QByteArray bytes(4 * 1024 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            UpdateFixtures::writeFile(file, bytes);
            written += bytes.size();
            if (i % 8 == 0) {
                QByteArray text;
                while (text.size() < 1024 * 1024)
                    text += "Quirel garde des listes dans des documents: colonnes, tâches, ruptures.\n";
                UpdateFixtures::writeFile(package + QStringLiteral("/share/text%1.txt").arg(i), text);
            }
        }
        QProcess tar;
        tar.setWorkingDirectory(tree.path());
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("-czf"), archive, QVUpdateCatalog::packageFolderName(kVersion)});
        tar.waitForFinished(-1);
        return archive;
    }();
    return path;
}

// Runs the event loop until `done` holds, checking after every pass (a
// test's wait sleeps between its checks, which would hold the download up).
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

QByteArray digestAsBytesArrive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVSha256 hash;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 read;
    while ((read = file.read(piece.data(), piece.size())) > 0)
        hash.addData(piece.constData(), read);
    return hash.result();
}

QByteArray sha256sum(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {path});
    process.waitForFinished(-1);
    return QByteArray::fromHex(process.readAllStandardOutput().left(64));
}

// The sizes and contents of everything under a folder, for comparing unpackings.
QByteArray treeSummary(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        lines.append(info.absoluteFilePath().mid(folder.size()) + QLatin1Char(' ') +
                     QString::number(info.size()));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n')).toUtf8();
}

void BM_Sha256AsBytesArrive(benchmark::State &state)
{
    const QString archive = archivePath();
    const QByteArray expected = sha256sum(archive);
    QByteArray digest;
    for (auto _ : state)
        digest = digestAsBytesArrive(archive);
    state.counters["same_result"] = digest == expected ? 1 : 0;
    state.counters["MB"] = double(QFileInfo(archive).size()) / 1e6;
}
BENCHMARK(BM_Sha256AsBytesArrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Sha256Sum(benchmark::State &state)
{
    const QString archive = archivePath();
    const QByteArray expected = digestAsBytesArrive(archive);
    QByteArray digest;
    for (auto _ : state)
        digest = sha256sum(archive);
    state.counters["same_result"] = digest == expected ? 1 : 0;
}
BENCHMARK(BM_Sha256Sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The updater itself: from Install to the end of the download, the archive
// read from a local feed, written to the updater's folder and digested.
void BM_UpdaterDownloadStage(benchmark::State &state)
{
    const QString archive = archivePath();
    QVManualTimerFactory timers;
    QTemporaryDir feed;
    QFile::link(archive, feed.filePath(QVUpdateCatalog::archiveFileName(kVersion)));
    UpdateFixtures::writeFile(feed.filePath(QStringLiteral("QuirelUpdate.plist")),
                              UpdateFixtures::catalog(kVersion, QByteArray(), digestAsBytesArrive(archive)));
    UpdateFixtures::writeFile(feed.filePath(QVUpdateCatalog::readMeFileName(kVersion, 2)), "<p>notes</p>");
    QVUserDefaults::setStringValueForKey(feed.path(), QLatin1String(QVInternetUpdate::kFeedUrlKey));
    QVInternetUpdate updater;
    updater.setInstalledVersion(QStringLiteral("1.0"));
    updater.setInstallPrefix(feed.path());
    updater.setInstallerProgram(QStringLiteral("/nonexistent"));
    updater.setUnsavedDocumentsQuery([] { return false; });
    const QString decompressing =
        QVLocalizedString(QStringLiteral("QVInternetUpdate_Progression_Decompressing"));
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        updater.check(false, nullptr);
        ok &= QTest::qWaitFor([&] { return updater.state() == QVInternetUpdate::ReadMeShown; }, 60000);
        state.ResumeTiming();
        updater.updateInstall();
        ok &= runUntil([&] { return updater.progressText()->text() == decompressing; });
        state.PauseTiming();
        // The unpacking goes on; wait for the end (the installer is missing).
        ok &= QTest::qWaitFor([&] { return updater.state() == QVInternetUpdate::Failed; }, 600000);
        // Failed for the missing installer only: the digest made as the
        // bytes arrived matched the catalog's, and the archive unpacked.
        ok &= updater.lastSearchResult().contains(
            QVLocalizedString(QStringLiteral("QVInternetUpdate_Installer_Missing")));
        updater.updateCancel();
        state.ResumeTiming();
    }
    state.counters["same_result"] = ok ? 1 : 0;
    QVUserDefaults::removeObjectForKey(QLatin1String(QVInternetUpdate::kFeedUrlKey));
}
BENCHMARK(BM_UpdaterDownloadStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QByteArray referenceTree()
{
    static const QByteArray summary = [] {
        QTemporaryDir folder;
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("-xzf"), archivePath(), QStringLiteral("-C"), folder.path()});
        tar.waitForFinished(-1);
        return treeSummary(folder.path());
    }();
    return summary;
}

void BM_UnpackInProcess(benchmark::State &state)
{
    const QString archive = archivePath();
    const QByteArray expected = referenceTree();
    QByteArray summary;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>(benchFolder() + QStringLiteral("/unpack-XXXXXX"));
        state.ResumeTiming();
        const QVUpdateArchive::Result result = QVUpdateArchive::unpack(
            archive, folder->path(), QVUpdateArchive::defaultSizeLimit(QFileInfo(archive).size()));
        state.PauseTiming();
        summary = result.ok() ? treeSummary(folder->path()) : QByteArray();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["same_result"] = summary == expected ? 1 : 0;
}
BENCHMARK(BM_UnpackInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TarXzf(benchmark::State &state)
{
    const QString archive = archivePath();
    const QByteArray expected = referenceTree();
    QByteArray summary;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>(benchFolder() + QStringLiteral("/unpack-XXXXXX"));
        state.ResumeTiming();
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), folder->path()});
        tar.waitForFinished(-1);
        state.PauseTiming();
        summary = treeSummary(folder->path());
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["same_result"] = summary == expected ? 1 : 0;
}
BENCHMARK(BM_TarXzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A crash log of 20 MB: a backtrace's lines over and over, some bytes
// beyond ASCII.
QString logFolder()
{
    static const QString folder = [] {
        const QString path = benchFolder() + QStringLiteral("/crashes");
        const QString log = path + QStringLiteral("/Quirel_2024-01-01-000000_1.crash");
        if (QFileInfo(log).size() < kLogBytes) {
            QByteArray bytes;
            bytes.reserve(kLogBytes + 200);
            for (int i = 0; bytes.size() < kLogBytes; ++i)
                bytes += "#" + QByteArray::number(i) +
                         " 0x00007f0c2c23c050 in QVDocument::commit (caf\xc3\xa9) at "
                         "window/QVDocumentEditing.cpp:412\n";
            UpdateFixtures::writeFile(log, bytes);
        }
        return path;
    }();
    return folder;
}

void BM_CrashPanelOnLog(benchmark::State &state)
{
    QVSystemManager::sharedManager().setCrashReportsFolder(logFolder());
    QVCrashReportPanel panel;
    qsizetype shown = 0;
    for (auto _ : state) {
        panel.showCrashReportPanel();
        QCoreApplication::processEvents();
        state.PauseTiming();
        shown = panel.crashReportTextView()->document()->characterCount();
        panel.window()->hide();
        panel.crashReportTextView()->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(shown);
    state.counters["same_result"] = shown > kLogBytes - 200 ? 1 : 0;
    QVSystemManager::sharedManager().setCrashReportsFolder(QString());
}
BENCHMARK(BM_CrashPanelOnLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BarePlainTextEdit(benchmark::State &state)
{
    QFile log(logFolder() + QStringLiteral("/Quirel_2024-01-01-000000_1.crash"));
    log.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(log.readAll());
    QPlainTextEdit edit;
    edit.resize(560, 300);
    edit.show();
    qsizetype shown = 0;
    for (auto _ : state) {
        edit.setPlainText(text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        shown = edit.document()->characterCount();
        edit.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(shown);
    state.counters["same_result"] = shown > kLogBytes - 200 ? 1 : 0;
}
BENCHMARK(BM_BarePlainTextEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A prefix with a stopped install whose journal names `items` files, all
// in place already.
void stageStoppedInstall(const QString &prefix, int items)
{
    QDir(prefix).removeRecursively();
    const QString staging = prefix + QStringLiteral("/.quirel-install-Bench1");
    QDir().mkpath(staging + QStringLiteral("/new/share/quirel"));
    QDir().mkpath(staging + QStringLiteral("/old/share/quirel"));
    QDir().mkpath(prefix + QStringLiteral("/share/quirel"));
    QByteArray journal = "quirel-install journal 1\nD1 share\nD1 share%2Fquirel\n";
    for (int i = 0; i < items; ++i)
        journal += "F0 share%2Fquirel%2Fitem" + QByteArray::number(i) + '\n';
    UpdateFixtures::writeFile(staging + QStringLiteral("/journal"), journal);
}

void recoverStoppedInstall(benchmark::State &state, QVPackageInstaller::Recovery::Outcome expected)
{
    const QString prefix = benchFolder() + QStringLiteral("/prefix");
    bool same = true;
    for (auto _ : state) {
        state.PauseTiming();
        stageStoppedInstall(prefix, int(state.range(0)));
        state.ResumeTiming();
        same = QVPackageInstaller::finishStoppedInstalls(prefix).outcome == expected && same;
    }
    state.counters["same_result"] = same;
    QDir(prefix).removeRecursively();
}

void BM_RecoverStoppedInstall(benchmark::State &state)
{
    recoverStoppedInstall(state, QVPackageInstaller::Recovery::Finished);
}
BENCHMARK(BM_RecoverStoppedInstall)
    ->Arg(500)
    ->Arg(QVPackageInstaller::kMaxJournalEntries - 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_RefuseMillionItemJournal(benchmark::State &state)
{
    recoverStoppedInstall(state, QVPackageInstaller::Recovery::Damaged);
}
BENCHMARK(BM_RefuseMillionItemJournal)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
