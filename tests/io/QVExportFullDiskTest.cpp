// Both exports onto a disk that fills up or takes no file: the export says
// it failed and why, and what stood at the path stays whole.
#include "HTMLExportFixture.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVHTMLExport.h"
#include "support/FullDisk.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using TestFiles::bytesOf;

// One export under test, with its settings already bound, so that the same checks run over text
// files and HTML alike.
struct Writer
{
    const char *name;
    // True when the export writes a folder of files at the path rather than a single file; the
    // test then plants its old page inside that folder and sums the sizes of the files in it.
    bool site;
    std::function<bool(const QVList &, const QString &, const QVListRowTexts &, QVError *)> write;
};

std::vector<Writer> writers()
{
    // The separator and encoding are captured by value because the returned function outlives this
    // call.
    const auto text = [](const QString &separator, int encoding) {
        return [separator, encoding](const QVList &list, const QString &path, const QVListRowTexts &texts,
                                     QVError *error) {
            QVDelimitedTextExport::Options options;
            options.separator = separator;
            options.encoding = encoding;
            options.header = options.breaks = options.total = true;
            return QVDelimitedTextExport::writeList(list, path, options, &texts, nullptr, error);
        };
    };
    const auto html = [](bool site) {
        return [site](const QVList &list, const QString &path, const QVListRowTexts &texts, QVError *error) {
            QVHTMLExport::Options options;
            options.breaks = options.total = true;
            options.site = site;
            // Each relief gives the same 300 bytes, so picture data counts in the size without
            // varying from one run to the next.
            options.drawRelief = [](const QVHTMLExport::Relief &) { return QByteArray(300, 'p'); };
            return QVHTMLExport::writeList(list, path, options, &texts, error);
        };
    };
    return {{"semicolons, Mac OS Roman", false, text(QStringLiteral(";"), QVDelimitedTextExport::MacOSRoman)},
            {"tabs, UTF-8", false, text(QStringLiteral("\t"), QVDelimitedTextExport::UTF8)},
            {"tabs, UTF-16", false, text(QStringLiteral("\t"), QVDelimitedTextExport::UTF16)},
            {"HTML page", false, html(false)},
            {"HTML site", true, html(true)}};
}

} // namespace

TEST(ExportFullDisk, AnExportOntoAFullDiskFailsAndLeavesWhatStoodThere)
{
    HTMLExportFixture x;
    const QVListRowTexts texts(*x.list);
    // With the mark the export gives its pages, for the site's to be its own.
    const QByteArray old = "<meta name=\"Generator\" content=\"Quirel\">\nwhat the last export wrote\n";
    for (const Writer &writer : writers()) {
        QTemporaryDir folder;
        const QString path =
            folder.filePath(writer.site ? QStringLiteral("Clients.site") : QStringLiteral("Clients.txt"));
        const QString kept = writer.site ? path + QStringLiteral("/Clients.html") : path;
        // The ASSERT leaves only this lambda, not the test, when the file can't be opened.
        const auto putOld = [&] {
            QDir().mkpath(QFileInfo(kept).path());
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(old);
        };
        // How much the whole export writes, to stop it anywhere in between.
        putOld();
        QVError error;
        // This run has room enough and must succeed over the old file, or the failures below would
        // prove nothing about space.
        ASSERT_TRUE(writer.write(*x.list, path, texts, &error)) << writer.name;
        qint64 size = 0;
        QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            size += QFileInfo(files.next()).size();
        // A single file is measured here, since the iterator above lists what is inside a folder.
        if (!writer.site)
            size = QFileInfo(path).size();
        // A total of 1000 bytes gives rooms of 0, 1, 500 and 999: from nothing written at all to
        // only the last byte missing.
        for (const qint64 room : {qint64(0), qint64(1), size / 2, size - 1}) {
            SCOPED_TRACE(testing::Message() << writer.name << ", room for " << room << " bytes of " << size);
            putOld();
            error = QVError();
            // Starts true so that only a false returned by the export can pass the check.
            bool written = true;
            {
                // The block destroys this before the checks and before the next round puts the old
                // file back.
                const SpaceLeft space(room);
                written = writer.write(*x.list, path, texts, &error);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
            EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QVSaveFile::noSpaceReason());
            // A prefix is enough because a site can fail on a file inside its folder.
            EXPECT_TRUE(error.filePath().startsWith(path)) << error.filePath().toStdString();
            EXPECT_EQ(bytesOf(kept), old);
            // Hidden entries are listed too, so a partial or temporary file left beside the export
            // would show.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QFileInfo(path).fileName()});
        }
        SCOPED_TRACE(writer.name);
        // The system's own refusal, for the last small bytes too.
        putOld();
        bool written = true;
        onAFullDisk([&] { written = writer.write(*x.list, path, texts, &error); });
        EXPECT_FALSE(written);
        EXPECT_EQ(bytesOf(kept), old);
        // A folder that takes no file.
        const ReadOnlyFolder readOnly(folder.path());
        // The guard is declared after the temporary folder, so it is destroyed first, before the
        // folder is removed.
        EXPECT_FALSE(writer.write(*x.list, path, texts, &error));
        EXPECT_FALSE(error.userInfo().value(gQVReasonKey).toString().isEmpty());
        EXPECT_EQ(bytesOf(kept), old);
    }
}
