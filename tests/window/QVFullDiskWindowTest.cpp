// The window's writers onto a disk that fills up: Save and the Export
// command end with the program's alert telling the file and the disk's
// reason, and the file that stood there stays whole to the byte.
#include "ImportFixture.h"

#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "platform/QVSaveFile.h"
#include "support/FullDisk.h"
#include "window/QVDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace ImportTest;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The alerts shown since request `from`.
QList<QVAlert> alertsSince(const QVScriptedSheetPresenter &presenter, qsizetype from)
{
    QList<QVAlert> alerts;
    for (qsizetype i = from; i < presenter.requests().size(); ++i)
        if (presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::Alert)
            alerts.append(presenter.requests()[i].alert);
    return alerts;
}

void expectTheDiskFullAlert(const QList<QVAlert> &alerts, const QString &file)
{
    ASSERT_EQ(alerts.size(), 1);
    const QString told = alerts[0].messageText + u'\n' + alerts[0].informativeText;
    EXPECT_TRUE(told.contains(QVSaveFile::noSpaceReason())) << told.toStdString();
    EXPECT_TRUE(told.contains(file)) << told.toStdString();
}

} // namespace

// Each format of the Export command, as the person runs it: the sheet, the
// save panel over the last export, and a disk that fills up half way.
TEST(FullDiskWindow, AnExportOntoAFullDiskEndsWithTheAlertAndKeepsTheLastExport)
{
    OpenList open;
    const QByteArray old = "the last export\n";
    const struct
    {
        QVExportOptions::Format format;
        const char *name, *kept;
    } cases[] = {{QVExportOptions::SemicolonText, "Clients.csv", "Clients.csv"},
                 {QVExportOptions::TabText, "Clients.txt", "Clients.txt"},
                 {QVExportOptions::HTMLPage, "Clients.html", "Clients.html"},
                 {QVExportOptions::HTMLSite, "Clients", "Clients/Clients.html"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = open.folder.filePath(QString::fromUtf8(c.name));
        const QString kept = open.folder.filePath(QString::fromUtf8(c.kept));
        put(kept, old);
        open.presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [&c](QDialog &dialog) {
            auto &sheet = *qobject_cast<QVExportSheet *>(&dialog);
            QVExportOptions options = sheet.options();
            options.format = c.format;
            sheet.setOptions(options);
            return int(QDialog::Accepted);
        });
        open.presenter.answerSavePanel(path);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = open.presenter.requests().size();
        {
            const SpaceLeft space(10);
            open.document->qvExport();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    open.settle();
                    return !alertsSince(open.presenter, from).isEmpty();
                },
                30000));
        }
        expectTheDiskFullAlert(alertsSince(open.presenter, from), path);
        EXPECT_EQ(fileBytes(kept), old);
        EXPECT_EQ(QDir(open.folder.path())
                      .entryList(QStringList{QStringLiteral(".*")},
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// Save over the document's own file: the alert, the old file whole, and the
// document still marked changed, so that nothing typed is lost.
TEST(FullDiskWindow, SavingOntoAFullDiskEndsWithTheAlertAndKeepsTheSavedFile)
{
    OpenList open;
    const QString path = open.folder.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(open.document->listDocument().saveToFile(path).isNull());
    const QByteArray saved = fileBytes(path);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(open.document->listDocument().commitCellValue(0, 0, QStringLiteral("Chloé")));
    ASSERT_TRUE(open.document->isDocumentEdited());
    for (const qint64 room : {qint64(0), qint64(saved.size() / 2)}) {
        SCOPED_TRACE(room);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = open.presenter.requests().size();
        std::optional<bool> written;
        {
            const SpaceLeft space(room);
            open.document->qvSaveDocument([&](bool ok) { written = ok; });
            open.settle();
        }
        ASSERT_TRUE(written.has_value());
        EXPECT_FALSE(*written);
        expectTheDiskFullAlert(alertsSince(open.presenter, from), QStringLiteral("Clients.quirel"));
        EXPECT_EQ(fileBytes(path), saved);
        EXPECT_TRUE(open.document->isDocumentEdited());
        EXPECT_EQ(QDir(open.folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Clients.quirel"});
    }
}
