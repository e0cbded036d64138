// The HTML page is written as it is made, a piece of rows at a time: the
// file holds the very bytes of the page made whole in one pass, whatever
// the pieces, with break rows, the total, empty cells, alternate rows and
// the site's style sheet and images; a cancelled or failed export leaves
// what stood at the path as it was, and nothing beside it.
#include "HTMLExportFixture.h"
#include "io/QVHTMLExport.h"

#include "support/FullDisk.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using A = QVStyleAttributes;

QByteArray bytesOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray reliefPNG(const QVHTMLExport::Relief &relief)
{
    return QByteArray("PNG ") + relief.fileName().toUtf8();
}

// Reliefs under the header and the total, drawn in a site.
void withReliefs(HTMLExportFixture &x)
{
    x.setStyle(A::kColumnHeaderRelief, 0x30001u);
    x.setStyle(A::kTotalRelief, 0x40001u);
}

struct Case
{
    bool header, breaks, total;
    int alternate;
};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const bool header : {false, true})
        for (const bool breaks : {false, true})
            for (const bool total : {false, true})
                for (const int alternate : {0, 2, 3})
                    cases.push_back({header, breaks, total, alternate});
    return cases;
}

QVHTMLExport::Options optionsOf(const Case &c, qsizetype pieceBytes, bool site)
{
    QVHTMLExport::Options options;
    options.header = c.header;
    options.breaks = c.breaks;
    options.total = c.total;
    options.site = site;
    options.pieceBytes = pieceBytes;
    if (site)
        options.drawRelief = reliefPNG;
    return options;
}

// Writes the list under each case, page and site, and checks the files
// against the page made whole.
void expectPiecesMakeThePage(HTMLExportFixture &x, const std::vector<Case> &cases,
                             std::initializer_list<qsizetype> pieceSizes)
{
    ASSERT_TRUE(x.document->hasRowTotal());
    const QVListRowTexts texts(*x.list);
    QTemporaryDir folder;
    for (const Case &c : cases) {
        x.alternateEvery(c.alternate);
        for (const qsizetype pieceBytes : pieceSizes) {
            for (const bool site : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "header " << c.header << ", breaks " << c.breaks << ", total " << c.total
                             << ", alternate " << c.alternate << ", pieces of " << pieceBytes
                             << (site ? ", site" : ", page"));
                const QVHTMLExport::Options options = optionsOf(c, pieceBytes, site);
                const QByteArray whole = QVHTMLExport::htmlBytesOfList(*x.list, options, &texts);
                const QString path =
                    folder.filePath(site ? QStringLiteral("Membres.site") : QStringLiteral("m.html"));
                ProgressRecorder progress;
                ASSERT_TRUE(QVHTMLExport::writeList(*x.list, path, options, &texts, nullptr, &progress));
                // A step a row written, as many while the disk takes the
                // bytes, and one for the file in its place.
                EXPECT_EQ(progress.total(), 2 * qint64(x.list->currentRows().numberOfItems()) + 1);
                EXPECT_EQ(progress.completed(), progress.total());
                EXPECT_TRUE(progress.stayedWithinTotal());
                if (!site) {
                    EXPECT_TRUE(bytesOfFile(path) == whole);
                    continue;
                }
                // An image under each title and total cell, which the style
                // sheet in the page lays under them.
                const QList<QVHTMLExport::Relief> reliefs = QVHTMLExport::reliefsOfList(*x.list, options);
                ASSERT_EQ(reliefs.size(), 2 * qsizetype(x.list->numberOfVisibleColumns()));
                QByteArray withImages = whole;
                withImages.replace(QVHTMLExport::pageOfList(*x.list, options).rules.toUtf8(),
                                   QVHTMLExport::pageOfList(*x.list, options, reliefs).rules.toUtf8());
                EXPECT_TRUE(withImages.contains("url(Images/"));
                EXPECT_TRUE(bytesOfFile(path + QStringLiteral("/Membres.html")) == withImages);
                for (const QVHTMLExport::Relief &relief : reliefs)
                    EXPECT_EQ(bytesOfFile(path + QStringLiteral("/Images/") + relief.fileName()), reliefPNG(relief));
            }
        }
    }
}

} // namespace

// Every case of a small list, each row a piece of its own.
TEST(HTMLExportWriting, APageWrittenPieceByPieceHoldsThePageMadeWhole)
{
    HTMLExportFixture x;
    withReliefs(x);
    expectPiecesMakeThePage(x, everyCase(), {1});
}

// A list large enough to be made on several threads at once, the pieces
// ending anywhere among the break rows.
TEST(HTMLExportWriting, PiecesMadeSideBySideAreWrittenInTheirOrder)
{
    HTMLExportFixture x(11000);
    withReliefs(x);
    expectPiecesMakeThePage(x, {{true, true, true, 3}, {false, false, true, 2}}, {1500});
}

TEST(HTMLExportWriting, ACancelledOrFailedExportLeavesWhatStoodThere)
{
    HTMLExportFixture x(11000);
    x.alternateEvery(2);
    const QVListRowTexts texts(*x.list);
    // An old page of the export's, with the mark it writes.
    const QByteArray old = "<meta name=\"Generator\" content=\"Quirel\">\n<p>l'ancienne page</p>\n";
    for (const bool site : {false, true}) {
        QTemporaryDir folder;
        const QString path =
            folder.filePath(site ? QStringLiteral("Membres.site") : QStringLiteral("Membres.html"));
        const QString kept = site ? path + QStringLiteral("/Membres.html") : path;
        const auto putOld = [&] {
            if (site) {
                ASSERT_TRUE(QDir().mkpath(path));
            }
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        };
        const auto expectOld = [&] {
            EXPECT_EQ(bytesOfFile(kept), old);
            // Nothing of the writing is left beside it.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QFileInfo(path).fileName()});
        };
        const QVHTMLExport::Options options = optionsOf({true, true, true, 2}, 4000, site);
        ProgressRecorder whole;
        putOld();
        ASSERT_TRUE(QVHTMLExport::writeList(*x.list, path, options, &texts, nullptr, &whole));
        ASSERT_GT(whole.advances(), 4);
        // The last: once every byte is written, before the file is in place.
        for (const qint64 point : {qint64(0), qint64(1), whole.advances() / 2, whole.advances() - 1}) {
            SCOPED_TRACE(testing::Message() << (site ? "site" : "page") << ", cancelled at " << point);
            putOld();
            ProgressRecorder progress(point);
            QVError error;
            EXPECT_FALSE(QVHTMLExport::writeList(*x.list, path, options, &texts, &error, &progress));
            EXPECT_TRUE(error.isNull());
            expectOld();
        }
        SCOPED_TRACE(site ? "site on a full disk" : "page on a full disk");
        putOld();
        bool written = true;
        QVError error;
        onAFullDisk([&] { written = QVHTMLExport::writeList(*x.list, path, options, &texts, &error); });
        EXPECT_FALSE(written);
        EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
        expectOld();
    }
}
