// The README tells a user what the program does not do on this desktop:
// one short section, each point a behaviour and why, in a user's words.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

TEST(Readme, OneShortSectionSaysWhatTheProgramDoesNotDoOnLinux)
{
    QFile file(quirelSourceRoot(QStringLiteral("/README.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const QString heading = QStringLiteral("## What Quirel does not do on Linux\n");
    ASSERT_EQ(readme.count(heading), 1);
    QString section = readme.mid(readme.indexOf(heading) + heading.size());
    section = section.left(section.indexOf(QStringLiteral("\n## ")));

    // A point for each, bold first words, each with its reason.
    const QStringList points = section.split(QStringLiteral("\n- "), Qt::SkipEmptyParts).mid(1);
    EXPECT_GE(points.size(), 6);
    for (const QString &point : points) {
        EXPECT_TRUE(point.startsWith(QStringLiteral("**"))) << qPrintable(point);
        EXPECT_TRUE(point.contains(u':')) << "no reason: " << qPrintable(point);
    }
    for (const char *named :
         {"crash log to your desktop folder", "administrator", "web browser", "creator codes"})
        EXPECT_TRUE(section.contains(QString::fromUtf8(named))) << named;
    // In a user's words: nothing of how the program was specified or built.
    EXPECT_FALSE(section.contains(
        QRegularExpression(QStringLiteral("\\bParts?\\b|[Ss]pecif|\\bQV[A-Z]|\\bQt\\b|Cocoa"))))
        << qPrintable(section);
}
