// Writes the documents a developer looks at the window with (a thousand and
// a million rows of the grid's test list) into the folder named by
// QUIREL_SAMPLES_DIR; skipped without it:
//   QUIREL_SAMPLES_DIR=/tmp/samples build/tests/test_window --gtest_filter='Samples.*'
//   build/quirel --grab window.png /tmp/samples/Sample-1000000.quirel
#include "DocumentFixture.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(Samples, WritesTheSampleDocuments)
{
    const QString folder = qEnvironmentVariable("QUIREL_SAMPLES_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SAMPLES_DIR names no folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (quint32 rows : {1000u, 1000000u})
        EXPECT_TRUE(DocumentTest::writeFixture(
            QDir(folder).filePath(QStringLiteral("Sample-%1.quirel").arg(rows)), rows));
}
