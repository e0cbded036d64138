// The updater's reading of the installer's output.
#include "services/QVInstallerOutputParser.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

struct Fed
{
    QVInstallerOutputParser parser;
    QList<double> bars; // the bar after each chunk
    explicit Fed(const QList<QByteArray> &chunks, bool finish = true)
    {
        for (const QByteArray &chunk : chunks) {
            parser.feed(chunk);
            bars.append(parser.progress());
        }
        if (finish)
            parser.finish();
    }
};

} // namespace

TEST(QVInstallerOutputParser, MovesTheBarForwardOnly)
{
    Fed fed(
        {"installer:%0.25\n", "installer:%0.10\ninstaller:%0.5\n", "installer:%0.4\n", "installer:%1.0\n"});
    EXPECT_EQ(fed.bars, (QList<double>{25, 50, 50, 100}));
    EXPECT_FALSE(fed.parser.failed());
}

TEST(QVInstallerOutputParser, ReadsPhasesAndIgnoresOtherLines)
{
    Fed fed({"installer:PHASE:copie des fichiers\nsomething else\ninstaller:%abc\n"});
    EXPECT_EQ(fed.parser.phase(), QStringLiteral("copie des fichiers"));
    EXPECT_EQ(fed.parser.progress(), 0);
}

TEST(QVInstallerOutputParser, AnErrorWinsOverEverythingAfterIt)
{
    Fed fed({"installer:%0.3\ninstaller: Error « bin/quirel » ne peut pas être écrit\n",
             "installer:%0.9\ninstaller:PHASE:terminée\n"});
    EXPECT_TRUE(fed.parser.failed());
    EXPECT_EQ(fed.parser.progress(), 30);
    EXPECT_TRUE(fed.parser.phase().isEmpty());
    EXPECT_EQ(fed.parser.errorLine(),
              QStringLiteral("installer: Error « bin/quirel » ne peut pas être écrit"));
}

TEST(QVInstallerOutputParser, ReadsLinesSplitAcrossChunksWhole)
{
    // A fraction cut after its first digit is not read as 0.4; a phase cut
    // inside a character comes out whole; an error cut in its word counts.
    const QByteArray phase = QByteArrayLiteral("installer:PHASE:vérification\n");
    const qsizetype inside = phase.indexOf("\xc3") + 1;
    Fed fed(
        {"installer:%0.4", "5\n", phase.left(inside), phase.mid(inside), "installer: Err", "or disk full"},
        false);
    EXPECT_EQ(fed.bars, (QList<double>{0, 45, 45, 45, 45, 45}));
    EXPECT_EQ(fed.parser.phase(), QStringLiteral("vérification"));
    EXPECT_FALSE(fed.parser.failed());
    // The last line, without its line end, is read when the output ends.
    EXPECT_TRUE(fed.parser.finish().error);
    EXPECT_TRUE(fed.parser.failed());
}

TEST(QVInstallerOutputParser, TakesCarriageReturnLineEnds)
{
    Fed fed({"installer:%0.5\r\ninstaller:PHASE:done\r\n"});
    EXPECT_EQ(fed.parser.progress(), 50);
    EXPECT_EQ(fed.parser.phase(), QStringLiteral("done"));
}
