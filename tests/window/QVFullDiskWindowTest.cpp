// The window's writers onto a disk that fills up or a folder that cannot be
// written: Save, Save As, Save as Template and the Export command end with
// the program's alert telling the file and the disk's reason, and the file
// that stood there stays whole to the byte.
#include "ImportFixture.h"

#include "app/QVAppCommands.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVSaveFile.h"
#include "services/QVModelSaveWindow.h"
#include "services/QVServices.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"
#include "window/QVDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

using namespace ImportTest;

namespace {

void expectTheDiskFullAlert(const QList<QVAlert> &alerts, const QString &file)
{
    FullDisk::expectOneAlertTelling(alerts, file, QVSaveFile::noSpaceReason());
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
        ASSERT_TRUE(FullDisk::put(kept, old));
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
                    return !FullDisk::alertsSince(open.presenter, from).isEmpty();
                },
                30000));
        }
        expectTheDiskFullAlert(FullDisk::alertsSince(open.presenter, from), path);
        EXPECT_EQ(FullDisk::bytesOf(kept), old);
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
    const QByteArray saved = FullDisk::bytesOf(path);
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
        expectTheDiskFullAlert(FullDisk::alertsSince(open.presenter, from), QStringLiteral("Clients.quirel"));
        EXPECT_EQ(FullDisk::bytesOf(path), saved);
        EXPECT_TRUE(open.document->isDocumentEdited());
        EXPECT_EQ(QDir(open.folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Clients.quirel"});
    }
}

// "Enregistrer sous…" over an earlier document and "Enregistrer comme
// modèle…" over an earlier template, from the File menu, onto a disk that
// fills up half way and into a read-only folder: one alert telling the file
// and why, the earlier file whole to the byte, nothing left beside it, and
// a document saved under another name keeps its own.
TEST(FullDiskWindow, SaveAsAndSaveAsTemplateThatCannotWriteTellItOnceAndKeepTheEarlierFile)
{
    // The program's own commands, given back after: tests run later walk
    // the menus with none installed.
    const QVAppCommands::Commands installedBefore = QVAppCommands::installed();
    QVServices::installApplicationCommands();
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    const QString personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
    ASSERT_FALSE(personal.isEmpty());
    const auto cleanUp = qScopeGuard([personal, installedBefore] {
        QFile::remove(QDir(personal).filePath(QStringLiteral("Ventes.quirelmodel")));
        QVBundle::mainBundle().setLanguageFolder(QString());
        QVAppCommands::install(installedBefore);
    });
    enum class Command
    {
        SaveAs,
        SaveAsTemplate
    };
    enum class Failure
    {
        FullDisk,
        ReadOnly
    };
    const struct
    {
        Command command;
        Failure failure;
    } cases[] = {{Command::SaveAs, Failure::FullDisk},
                 {Command::SaveAs, Failure::ReadOnly},
                 {Command::SaveAsTemplate, Failure::FullDisk},
                 {Command::SaveAsTemplate, Failure::ReadOnly}};
    const QByteArray earlier = "an earlier file of the same name\n";
    for (const auto &c : cases) {
        const bool asTemplate = c.command == Command::SaveAsTemplate;
        SCOPED_TRACE(::testing::Message()
                     << (asTemplate ? "template" : "save as") << ", failure " << int(c.failure));
        OpenList open;
        const QString folder = asTemplate ? personal : open.folder.path();
        const QString path = QDir(folder).filePath(asTemplate ? QStringLiteral("Ventes.quirelmodel")
                                                              : QStringLiteral("Ventes.quirel"));
        ASSERT_TRUE(FullDisk::put(path, earlier));
        const QStringList before = FullDisk::entriesOf(folder);
        const QString documentPath = open.document->filePath();
        if (asTemplate)
            open.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), [](QDialog &dialog) {
                static_cast<QVModelSaveWindow &>(dialog).nameField()->setText(QStringLiteral("Ventes"));
                return int(QDialog::Accepted);
            });
        else
            open.presenter.answerSavePanel(path);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = open.presenter.requests().size();
        QAction *item = DocumentTest::menuBarItemOfKeys(
            *open.document, {"Fichier", asTemplate ? "Enregistrer comme modèle…" : "Enregistrer sous…"});
        ASSERT_TRUE(item);
        const auto run = [&] {
            item->trigger();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    open.settle();
                    return !FullDisk::alertsSince(open.presenter, from).isEmpty();
                },
                10000));
        };
        FullDisk::whileRefused(c.failure == Failure::FullDisk, 200, folder, run);
        open.settle();
        FullDisk::expectOneAlertTelling(FullDisk::alertsSince(open.presenter, from),
                                        QFileInfo(path).fileName(),
                                        FullDisk::reasonOf(c.failure == Failure::FullDisk));
        EXPECT_EQ(FullDisk::bytesOf(path), earlier);
        EXPECT_EQ(FullDisk::entriesOf(folder), before);
        EXPECT_EQ(open.document->filePath(), documentPath);
    }
}
