// The program as a whole, offscreen: its application object and delegate,
// the document controller opening files by type with its error codes, the
// window of a document fixture, a typed value undone, a save into a
// temporary folder and the saved file opened again; the documents of the
// last run; the help opener.
#include "../io/Corvanel3Writer.h"
#include "../window/DocumentFixture.h"

#include "app/QVAppCommands.h"
#include "app/QVAppDelegate.h"
#include "app/QVApplication.h"
#include "app/QVDocumentController.h"
#include "app/QVHelp.h"
#include "document/QVDocumentFiles.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelText.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVLabel.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVStorageProblems.h"
#include "platform/QVUserDefaults.h"
#include "services/QVDocumentModel.h"
#include "support/PictureFixtures.h"
#include "support/ProgramLanguages.h"
#include "support/ProgressGate.h"
#include "support/RunningLanguage.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QtEndian>

#include <chrono>

// This test program runs under the program's own application object.
std::unique_ptr<QCoreApplication> quirelTestApplication(int &argc, char **argv)
{
    return std::make_unique<QVApplication>(argc, argv);
}

using namespace DocumentTest;

namespace {

// The program as main() sets it up, with scripted answers to its alerts.
struct Program
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    QVAppDelegate delegate;

    Program()
    {
        presenter.installAsApplicationPresenter();
        controller().setDocumentFactory([this](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller());
            document->setSheetPresenter(&presenter);
            return document;
        });
    }
    ~Program()
    {
        // Documents go without asking.
        while (!controller().documents().empty())
            controller().removeDocument(controller().documents().front().get());
        QCoreApplication::processEvents();
    }
    QVDocumentController &controller() { return delegate.documentController(); }
    QString path(const char *name) { return folder.filePath(QString::fromUtf8(name)); }
    QVDocument *front() const
    {
        auto &documents = const_cast<Program *>(this)->delegate.documentController().documents();
        return documents.empty() ? nullptr : dynamic_cast<QVDocument *>(documents.front().get());
    }
};

} // namespace

TEST(Program, RunsOnTheProgramsApplicationObject)
{
    ASSERT_NE(QVApplication::sharedApplication(), nullptr);
    EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
}

TEST(Program, OpensAFixtureEditsUndoesSavesAndReopensIt)
{
    Program program;
    const QString fixture = program.path("Fixture.quirel");
    ASSERT_TRUE(writeFixture(fixture, 200));
    program.delegate.applicationWillFinishLaunching(false);
    program.delegate.applicationDidFinishLaunching({fixture});
    ASSERT_EQ(program.controller().documents().size(), 1u);
    QVDocument &doc = *program.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doc.mainWindow()));

    // Its window shows the rows, the total row last.
    const QVList &list = doc.listDocument().list();
    EXPECT_EQ(doc.tableView().numberOfRows(), qint32(list.numberOfDisplayedRows()) + 1);
    EXPECT_GT(doc.tableView().visibleRect().height(), 200);
    const QByteArray original = archiveOf(list);

    // A typed value, undone.
    const int row = firstDataRow(doc);
    const QVariant before = shown(doc, GridTest::Amount, row);
    ASSERT_TRUE(type(doc, GridTest::Amount, row, 31415.0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.undoAction()->trigger();
    EXPECT_EQ(shown(doc, GridTest::Amount, row), before);
    EXPECT_EQ(archiveOf(list), original);

    // Saved into another folder, closed, opened again: the same list.
    // What the list showed, read before its document is closed with it.
    const qint32 shownRows = qint32(list.numberOfDisplayedRows()) + 1;
    const QString saved = program.path("Copie.quirel");
    program.presenter.answerSavePanel(saved);
    std::optional<bool> done;
    doc.qvSaveDocumentAs([&](bool ok) { done = ok; });
    program.presenter.deliverAnswers();
    ASSERT_EQ(done, std::optional<bool>(true));
    // The save also keeps where the window's dividers stand.
    const QByteArray written = archiveOf(list);
    EXPECT_EQ(doc.filePath(), QFileInfo(saved).absoluteFilePath());
    EXPECT_EQ(program.controller().recentDocumentPaths().first(), doc.filePath());
    doc.performClose();
    EXPECT_TRUE(program.controller().documents().empty());
    QCoreApplication::processEvents();

    QVControlledDocument *reopened = program.controller().openDocument(saved);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(archiveOf(reopened->listDocument().list()), written);
    EXPECT_EQ(program.front()->tableView().numberOfRows(), shownRows);
}

struct OpenCase
{
    const char *name;
    const char *file;
    const char *contents; // null: make a folder
    int code;
    bool withPath;
};

class ProgramOpen : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(ProgramOpen, FailureGivesItsCode)
{
    const OpenCase &c = GetParam();
    Program program;
    const QString path = program.path(c.file);
    if (!c.contents)
        QDir().mkpath(path);
    else if (*c.contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
    }
    QVError error;
    EXPECT_EQ(program.controller().openDocumentWithContentsOfUrl(path, true, &error), nullptr);
    EXPECT_EQ(error.code(), c.code);
    if (c.withPath) {
        EXPECT_TRUE(error.filePath().contains(QFileInfo(path).fileName())) << error.filePath().toStdString();
    }
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(program.controller().documents().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramOpen,
    ::testing::Values(
        OpenCase{"Missing", "Absent.quirel", "", QVError::FileDoesntExistError, true},
        OpenCase{"Folder", "Dossier.quirel", nullptr, QVError::FilePathIsFolderError, true},
        OpenCase{"Damaged", "Abime.quirel", "bplist00 not a list", QVError::UnarchiveError, true},
        OpenCase{"DamagedEarlier", "Ancien.crvnmodele", "garbage", QVError::UnarchiveError, false},
        OpenCase{"Spreadsheet", "Feuille.xls", "x", QVError::SpreadsheetFileError, false},
        OpenCase{"Xml", "Donnees.xml", "<a/>", QVError::XMLFileError, false},
        // Read, but holding no card: said so.
        OpenCase{"VCardWithoutCards", "Contacts.vcf", "pas une carte", QVError::VCardWithoutCardsError, true},
        OpenCase{"EmptyText", "Vide.csv", "\r\n\r\n", QVError::FileEmptyError, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Program, MissingFileIsToldInOneAlert)
{
    // Shown once, in the program's alert, with the file's name: the error's
    // sentence is what the alert says.
    Program program;
    program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    EXPECT_EQ(program.controller().openDocument(program.path("Nulle part.quirel")), nullptr);
    program.presenter.deliverAnswers();
    ASSERT_EQ(program.presenter.requests().size(), 1);
    EXPECT_TRUE(program.presenter.requests().first().alert.messageText.contains(u"Nulle part.quirel"));
}

TEST(Program, EarlierExtensionIsRenamedUnlessTaken)
{
    Program program;
    const QString older = program.path("Liste.crvn");
    ASSERT_TRUE(writeFixture(older, 5));
    QVControlledDocument *document = program.controller().openDocument(older);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(QFileInfo(document->filePath()).fileName(), QStringLiteral("Liste.quirel"));
    EXPECT_FALSE(QFileInfo::exists(older));

    // A second one whose new name is taken keeps its name.
    ASSERT_TRUE(writeFixture(older, 5));
    QVControlledDocument *second = program.controller().openDocument(older);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QFileInfo(second->filePath()).fileName(), QStringLiteral("Liste.crvn"));
}

TEST(Program, EarlierListFileIsConvertedBesideATakenNameOnlyWhenTheUserAgrees)
{
    Corvanel3Description d;
    d.version = 0x21;
    d.rows = 2;
    d.displayedRows = {0, 1};
    Corvanel3Column name;
    name.title = "Nom\r";
    name.texts = {"Anne", "Bruno"};
    d.columns = {name};
    for (const int answer : {QVAlert::DefaultReturn, QVAlert::AlternateReturn}) {
        Program program;
        const QString file = program.path("Agenda");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(writeCorvanel3(d));
        out.close();
        ASSERT_TRUE(writeFixture(program.path("Agenda.quirel"), 3));
        program.presenter.answerAlert(QString(), answer);
        // The question comes first: no document, no error yet.
        EXPECT_EQ(program.controller().openDocument(file), nullptr);
        program.presenter.deliverAnswers();
        ASSERT_EQ(program.presenter.requests().size(), 1) << "one question, no alert after it";
        EXPECT_TRUE(program.presenter.requests().first().alert.informativeText.contains(u"Agenda"));
        if (answer == QVAlert::DefaultReturn) { // "Annuler"
            EXPECT_EQ(program.front(), nullptr);
            EXPECT_FALSE(QFileInfo::exists(program.path("Agenda [copie 1].quirel")));
            continue;
        }
        ASSERT_NE(program.front(), nullptr);
        EXPECT_EQ(program.front()->filePath(), program.path("Agenda [copie 1].quirel"));
        EXPECT_EQ(program.front()->listDocument().list().numberOfRecordedRows(), 2u);
        EXPECT_FALSE(program.front()->isDocumentEdited());
    }
}

// A file's type is chosen by its name's extension whatever its case: a
// list named in capitals, as some disks and programs write names, opens as
// the same list in small letters does.
TEST(Program, ExtensionsInCapitalsOpenAsTheirTypes)
{
    const struct
    {
        const char *file;
        bool untitled;
    } cases[] = {{"MAJ.CRVN", false},       {"Liste.QUIREL", false},  {"Autre.Quirel", false},
                 {"MODELE.QUIRELMODEL", true}, {"Ancien.CrvnModele", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Program program;
        const QString file = program.path(c.file);
        ASSERT_TRUE(writeFixture(file, 4));
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        QVError error;
        QVControlledDocument *document = program.controller().openDocumentWithContentsOfUrl(file, true, &error);
        ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
        EXPECT_EQ(document->listDocument().list().numberOfRecordedRows(), 4u);
        EXPECT_EQ(document->filePath().isEmpty(), c.untitled);
        // An earlier document keeps its name in capitals: only "crvn" itself
        // is renamed.
        if (!c.untitled) {
            EXPECT_EQ(document->filePath(), file);
        }
    }
    EXPECT_EQ(QVDocumentController::typeForPath(QStringLiteral("/x/CONTACTS.VCF")), QStringLiteral("QVVCFFormat"));
    EXPECT_EQ(QVDocumentFiles::typeForFile(QStringLiteral("/x/MAJ.CRVN")), QStringLiteral("Corvanel 4"));
    EXPECT_EQ(QVDocumentFiles::typeForFile(QStringLiteral("/x/Ventes.CSV")), QStringLiteral("QVCSVFormat"));
}

// Converted again beside its first copy, an earlier-product list file is
// copied under a name in the program's language.
TEST(Program, AConvertedCopyIsNamedInTheRunningLanguage)
{
    Corvanel3Description d;
    d.version = 0x22;
    d.rows = 1;
    d.displayedRows = {0};
    Corvanel3Column name;
    name.title = "Nom\r";
    name.texts = {"Anne"};
    d.columns = {name};
    const struct
    {
        const char *language, *copy;
    } cases[] = {{"French", "Agenda [copie 1].quirel"},
                 {"English", "Agenda [copy 1].quirel"},
                 {"Spanish", "Agenda [copia 1].quirel"},
                 {"German", "Agenda [Kopie 1].quirel"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const RunningLanguage language(c.language);
        Program program;
        const QString file = program.path("Agenda.c3l");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(writeCorvanel3(d));
        out.close();
        // The first opening converts it beside itself at once; the second
        // asks, and "Convertir" makes a numbered copy.
        ASSERT_NE(program.controller().openDocument(file), nullptr);
        EXPECT_EQ(program.front()->filePath(), program.path("Agenda.quirel"));
        program.presenter.answerAlert(QString(), QVAlert::AlternateReturn);
        EXPECT_EQ(program.controller().openDocument(file), nullptr);
        program.presenter.deliverAnswers();
        ASSERT_EQ(program.presenter.requests().size(), 1);
        ASSERT_EQ(program.controller().documents().size(), 2u);
        EXPECT_EQ(program.controller().documents().back()->filePath(), program.path(c.copy));
        EXPECT_TRUE(QFileInfo::exists(program.path(c.copy)));
    }
}

// The open panel lists every file the program opens under its first
// filter, and each kind under a filter of its own: a text file needs no
// "all files".
TEST(Program, TheOpenPanelListsEveryKindOfFileTheProgramOpens)
{
    Program program;
    ASSERT_NE(program.controller().qvOpenUntitledDocumentAndDisplay(true), nullptr);
    QAction *open = program.front()->mainWindow().findChild<QAction *>(QStringLiteral("actionOpen"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_EQ(program.presenter.requests().size(), 1);
    const QStringList filters = program.presenter.requests().first().openPanel.nameFilters;
    ASSERT_EQ(filters.size(), 6);
    const auto patterns = [](const QString &filter) {
        const qsizetype from = filter.lastIndexOf(u'(') + 1;
        return filter.mid(from, filter.size() - from - 1).split(u' ', Qt::SkipEmptyParts);
    };
    const auto takes = [&](int filter, const char *name) {
        return QDir::match(patterns(filters.at(filter)), QString::fromLatin1(name));
    };
    const char *const opened[] = {"Clients.quirel", "Modele.quirelmodel", "Ancien.crvn", "Ancien.crvnmodele",
                                  "Ventes.csv",     "Notes.txt",          "Feuille.tab", "Export.tsv",
                                  "Contacts.vcf"};
    for (const char *name : opened)
        EXPECT_TRUE(takes(0, name)) << name;
    EXPECT_FALSE(takes(0, "Photo.png"));
    EXPECT_TRUE(takes(1, "Clients.quirel") && takes(1, "Modele.quirelmodel") && !takes(1, "Ventes.csv"));
    EXPECT_TRUE(takes(2, "Ancien.crvn") && !takes(2, "Clients.quirel"));
    EXPECT_TRUE(takes(3, "Ventes.csv") && takes(3, "Export.tsv") && !takes(3, "Contacts.vcf"));
    EXPECT_TRUE(takes(4, "Contacts.vcf") && !takes(4, "Notes.txt"));
    EXPECT_TRUE(takes(5, "sans-extension"));
    EXPECT_TRUE(filters.at(0).startsWith(QVLocalizedString(QStringLiteral("Open_Filter_Readable"))));
}

TEST(Program, TemplateOpensUntitledAndChanged)
{
    Program program;
    const QString model = program.path("Modele.quirelmodel");
    ASSERT_TRUE(writeFixture(model, 5));
    QVControlledDocument *document = program.controller().openDocument(model);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST(Program, CreateDocumentPreferenceChoosesTheNewDocument)
{
    Program program;
    const QString model = program.path("Depart.quirelmodel");
    ASSERT_TRUE(writeFixture(model, 7));
    const QString typeKey = QLatin1String(QVDocumentController::kCreateDocumentTypeKey);
    const QString modelKey = QLatin1String(QVDocumentController::kCreateDocumentModelKey);
    struct Case
    {
        int type;
        QString model;
        quint32 rows;
        bool edited;
    };
    // 0 empty; 2 with a template: its rows, changed; 2 without a path and
    // any unexpected value: an ordinary empty document.
    for (const Case &c :
         {Case{0, {}, 0, false}, Case{2, model, 7, true}, Case{2, {}, 0, false}, Case{7, model, 0, false}}) {
        QVUserDefaults::setIntValueForKey(c.type, typeKey);
        QVUserDefaults::setStringValueForKey(c.model, modelKey);
        QVControlledDocument *document = program.controller().openUntitledDocumentAndDisplay(false);
        ASSERT_NE(document, nullptr) << c.type;
        EXPECT_EQ(document->listDocument().list().numberOfRecordedRows(), c.rows) << c.type;
        EXPECT_EQ(document->isDocumentEdited(), c.edited) << c.type;
    }
    QVUserDefaults::removeObjectForKey(typeKey);
    QVUserDefaults::removeObjectForKey(modelKey);
}

// Started on files that cannot be read, the program tells why, each in its
// alert, and opens nothing else meanwhile; once they are answered it stays,
// with the window a start without files gives: the untitled document the
// preference asks for, else the open panel.
TEST(Program, FilesAskedAtStartThatDoNotOpenAreToldAndTheProgramStays)
{
    for (const bool untitled : {true, false}) {
        SCOPED_TRACE(untitled);
        Program program;
        const QString damaged = program.path("Endommagé.quirel");
        {
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("bplist00 plus rien de lisible", 29));
        }
        const QString missing = program.path("Absent.quirel");
        QVUserDefaults::setBoolValueForKey(untitled, QLatin1String(QVAppDelegate::kCreateDocumentKey));
        QVUserDefaults::setIntValueForKey(0, QLatin1String(QVDocumentController::kCreateDocumentTypeKey));
        program.delegate.applicationWillFinishLaunching(false);
        program.delegate.applicationDidFinishLaunching({damaged, missing});
        EXPECT_TRUE(program.controller().documents().empty());
        const auto &requests = program.presenter.requests();
        ASSERT_EQ(requests.size(), 2);
        for (const auto &request : requests)
            EXPECT_EQ(request.kind, QVScriptedSheetPresenter::Kind::Alert);
        EXPECT_TRUE(requests.at(0).alert.messageText.contains(QStringLiteral("Endommagé")))
            << requests.at(0).alert.messageText.toStdString();
        // Answered one by one: the window comes after the last.
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        program.presenter.deliverAnswers();
        QCoreApplication::processEvents();
        EXPECT_TRUE(program.controller().documents().empty());
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        program.presenter.deliverAnswers();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
        if (untitled) {
            ASSERT_EQ(program.controller().documents().size(), 1u);
            EXPECT_TRUE(program.front()->filePath().isEmpty());
            EXPECT_TRUE(program.front()->mainWindow().isVisible());
            EXPECT_EQ(program.presenter.requests().size(), 2);
        } else {
            ASSERT_EQ(program.presenter.requests().size(), 3);
            EXPECT_EQ(program.presenter.requests().last().kind, QVScriptedSheetPresenter::Kind::OpenPanel);
        }
    }
    QVUserDefaults::removeObjectForKey(QLatin1String(QVAppDelegate::kCreateDocumentKey));
    QVUserDefaults::removeObjectForKey(QLatin1String(QVDocumentController::kCreateDocumentTypeKey));
}

// Started on a vCard whose sheet is cancelled, the program does not end
// with its window: it stays, as after a file that does not open, with the
// untitled document the preference asks for, else the open panel; the
// empty document made beside the cards is gone.
TEST(Program, CancellingTheSheetOfTheFileOfTheStartLeavesTheProgramRunning)
{
    for (const bool untitled : {true, false}) {
        SCOPED_TRACE(untitled);
        Program program;
        const QString cards = program.path("Choristes.vcf");
        {
            QFile file(cards);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Peña;Lucía\r\nFN:Lucía Peña\r\nEND:VCARD\r\n");
        }
        QVUserDefaults::setBoolValueForKey(untitled, QLatin1String(QVAppDelegate::kCreateDocumentKey));
        QVUserDefaults::setIntValueForKey(0, QLatin1String(QVDocumentController::kCreateDocumentTypeKey));
        program.presenter.answerSheet(QString::fromLatin1(QVVCardMappingSheet::kObjectName),
                                      int(QDialog::Rejected));
        program.delegate.applicationWillFinishLaunching(false);
        program.delegate.applicationDidFinishLaunching({cards});
        ASSERT_EQ(program.controller().documents().size(), 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            program.presenter.deliverAnswers();
            return program.presenter.requests().size() >= 1 && program.presenter.requests().first().answered;
        }));
        QTest::qWait(50);
        EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
        EXPECT_FALSE(QFile::exists(program.path("Choristes.quirel")));
        if (untitled) {
            ASSERT_EQ(program.controller().documents().size(), 1u);
            EXPECT_TRUE(program.front()->filePath().isEmpty());
            EXPECT_TRUE(program.front()->mainWindow().isVisible());
        } else {
            EXPECT_TRUE(program.controller().documents().empty());
            ASSERT_EQ(program.presenter.requests().size(), 2);
            EXPECT_EQ(program.presenter.requests().last().kind, QVScriptedSheetPresenter::Kind::OpenPanel);
        }
    }
    QVUserDefaults::removeObjectForKey(QLatin1String(QVAppDelegate::kCreateDocumentKey));
    QVUserDefaults::removeObjectForKey(QLatin1String(QVDocumentController::kCreateDocumentTypeKey));
}

// File > New makes what the new-document preference asks for, as the start
// does: an empty list, the template chooser, or a copy of the template.
TEST(Program, FileNewFollowsTheNewDocumentPreference)
{
    Program program;
    const QString model = program.path("Depart.quirelmodel");
    ASSERT_TRUE(writeFixture(model, 7));
    const QString typeKey = QLatin1String(QVDocumentController::kCreateDocumentTypeKey);
    const QString modelKey = QLatin1String(QVDocumentController::kCreateDocumentModelKey);
    const QVAppCommands::Commands before = QVAppCommands::installed();
    int choosers = 0;
    QVAppCommands::Commands commands = before;
    commands.newDocumentFromModel = [&choosers](QVControlledDocument &) { ++choosers; };
    QVAppCommands::install(commands);
    QVControlledDocument *first = program.controller().qvOpenUntitledDocumentAndDisplay(true);
    ASSERT_NE(first, nullptr);
    QVDocument &window = *program.front();
    const struct
    {
        int type;
        quint32 rows;
        bool edited;
        int choosers;
    } cases[] = {{0, 0, false, 0}, {1, 0, false, 1}, {2, 7, true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        QVUserDefaults::setIntValueForKey(c.type, typeKey);
        QVUserDefaults::setStringValueForKey(model, modelKey);
        QAction *item = window.mainWindow().findChild<QAction *>(QStringLiteral("actionNew"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QVControlledDocument &made = *program.controller().documents().back();
        EXPECT_NE(&made, first);
        EXPECT_EQ(made.listDocument().list().numberOfRecordedRows(), c.rows);
        EXPECT_EQ(made.isDocumentEdited(), c.edited);
        EXPECT_EQ(choosers, c.choosers);
    }
    QVAppCommands::install(before);
    QVUserDefaults::removeObjectForKey(typeKey);
    QVUserDefaults::removeObjectForKey(modelKey);
}

// The template chooser cancelled at start leaves an empty untitled window;
// a file opened then takes its place, as does the list of an imported
// file. A window the person has changed, or one with a file, stays.
TEST(Program, AnUntouchedUntitledDocumentGivesWayToAFileOpened)
{
    Program program;
    const QVAppCommands::Commands before = QVAppCommands::installed();
    QVDocumentModel::installApplicationCommands();
    const QString typeKey = QLatin1String(QVDocumentController::kCreateDocumentTypeKey);
    QVUserDefaults::setIntValueForKey(1, typeKey);
    program.presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), int(QDialog::Rejected));
    program.delegate.applicationWillFinishLaunching(false);
    program.delegate.applicationDidFinishLaunching({});
    program.presenter.deliverAnswers();
    ASSERT_EQ(program.controller().documents().size(), 1u);
    QPointer<QWidget> untitled = program.front()->window();
    ASSERT_TRUE(program.front()->filePath().isEmpty());

    const QString one = program.path("Un.quirel");
    ASSERT_TRUE(writeFixture(one, 3));
    ASSERT_NE(program.controller().openDocument(one), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(program.controller().documents().size(), 1u);
    EXPECT_EQ(program.front()->filePath(), QFileInfo(one).absoluteFilePath());
    EXPECT_TRUE(!untitled || !untitled->isVisible());

    // Changed, an untitled document stays when a file opens.
    QVControlledDocument *changed = program.controller().qvOpenUntitledDocumentAndDisplay(true);
    ASSERT_NE(changed, nullptr);
    changed->listDocument().markEdited();
    const QString two = program.path("Deux.quirel");
    ASSERT_TRUE(writeFixture(two, 4));
    ASSERT_NE(program.controller().openDocument(two), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(program.controller().documents().size(), 3u);

    QVUserDefaults::removeObjectForKey(typeKey);
    QVAppCommands::install(before);
}

TEST(Program, QuitRecordsTheSavedDocumentsAndTheNextLaunchReopensThem)
{
    const QString key = QLatin1String(QVApplication::kLastUsedDocumentsKey);
    QStringList recorded;
    {
        Program program;
        const QString one = program.path("Un.quirel"), two = program.path("Deux.quirel");
        ASSERT_TRUE(writeFixture(one, 3) && writeFixture(two, 4));
        program.controller().openDocument(one);
        program.controller().openDocument(two);
        program.controller().qvOpenUntitledDocumentAndDisplay(true); // has no file: not recorded
        QFile::remove(two);                                          // gone by the next launch
        QVApplication::sharedApplication()->terminate();
        recorded = QVUserDefaults::objectValueForKeyInDefaultValue(key, QStringList()).toStringList();
        EXPECT_EQ(recorded,
                  (QStringList{QFileInfo(one).absoluteFilePath(), QFileInfo(two).absoluteFilePath()}));
        EXPECT_TRUE(program.controller().documents().empty());

        // The next launch: the first opens, the missing one gives one alert.
        Program next;
        next.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        next.delegate.applicationWillFinishLaunching();
        next.presenter.deliverAnswers();
        ASSERT_EQ(next.controller().documents().size(), 1u);
        EXPECT_EQ(next.controller().documents().front()->filePath(), recorded.first());
        EXPECT_EQ(next.presenter.requests().size(), 1);
    }
    QVUserDefaults::removeObjectForKey(key);
}

TEST(Program, ClosingTheLastWindowRecordsItsDocumentForTheNextLaunch)
{
    const QString key = QLatin1String(QVApplication::kLastUsedDocumentsKey);
    {
        Program program;
        const QString one = program.path("Seul.quirel");
        ASSERT_TRUE(writeFixture(one, 3));
        program.controller().openDocument(one);
        ASSERT_EQ(program.controller().documents().size(), 1u);
        QVUserDefaults::setObjectValueForKey(QStringList{QStringLiteral("/ailleurs/Vieux.quirel")}, key);
        program.front()->performClose();
        QCoreApplication::processEvents(); // the quit that follows the last window
        EXPECT_TRUE(program.controller().documents().empty());
        EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue(key, QStringList()).toStringList(),
                  QStringList{QFileInfo(one).absoluteFilePath()});

        // The next launch opens it again.
        Program next;
        next.delegate.applicationWillFinishLaunching();
        ASSERT_EQ(next.controller().documents().size(), 1u);
        EXPECT_EQ(next.controller().documents().front()->filePath(), QFileInfo(one).absoluteFilePath());
    }
    QVUserDefaults::removeObjectForKey(key);
}

TEST(Program, QuitIsRefusedByAnEditThatCannotEnd)
{
    Program program;
    QVDocument *document =
        dynamic_cast<QVDocument *>(program.controller().qvOpenUntitledDocumentAndDisplay(true));
    ASSERT_NE(document, nullptr);
    document->setEditingHooks([] { return false; }, [] {});
    QVApplication::sharedApplication()->terminate();
    EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
    EXPECT_EQ(program.controller().documents().size(), 1u);
    EXPECT_TRUE(document->mainWindow().isVisible());
}

// Quitting while a window's long job runs (a type change over a long
// list): the quit cancels the job and waits for its end; the window closes,
// and the program ends, only then, with nothing to ask (the cancelled job
// changed nothing).
TEST(Program, QuitWaitsForTheLongJobOfAWindow)
{
    Program program;
    const QString path = program.path("Longue.quirel");
    ASSERT_TRUE(writeFixture(path, quint32(QVDocument::kLongJobRows) + 10));
    ASSERT_NE(program.controller().openDocument(path), nullptr);
    QVDocument *document = program.front();
    ASSERT_NE(document, nullptr);
    auto gate = std::make_shared<ProgressGate>(1000);
    document->setLongJobProgress([gate]() -> std::shared_ptr<QVProgress> { return gate; });
    const QString names = document->listDocument().list().columnAtIndex(0)->identifier();
    document->convertColumnType(names, QVColumn::Number);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached(); }, 60000));

    QVApplication::sharedApplication()->terminate();
    EXPECT_TRUE(QVApplication::sharedApplication()->isTerminating());
    EXPECT_EQ(program.controller().documents().size(), 1u) << "the window waits for its job";
    EXPECT_TRUE(document->mainWindow().isVisible());
    EXPECT_TRUE(gate->isCancelled());
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.controller().documents().empty(); }, 60000));
    EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
    EXPECT_TRUE(program.presenter.requests().isEmpty());
    QCoreApplication::processEvents();
}

TEST(Program, HelpCommandsOpenTheBookAtTheirAnchors)
{
    const QUrl book = QVHelp::bookUrl();
    ASSERT_TRUE(book.isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(book.toLocalFile()));
    struct Case
    {
        const char *command;
        const char *fragment;
        const char *query;
        bool help;
    };
    for (const Case &c :
         {Case{"Aide Quirel:#sort", "sort", "", true}, Case{"Aide Quirel :%total", "", "search=total", true},
          Case{"Aide Quirel:#", "", "", true}, Case{"Aide Quirel", "", "", true},
          Case{"Autre:#sort", "", "", false}, Case{" Aide Quirel:#sort", "", "", false}}) {
        const QUrl url = QVHelp::helpUrlForCommand(QString::fromUtf8(c.command));
        EXPECT_EQ(!url.isEmpty(), c.help) << c.command;
        if (!c.help)
            continue;
        EXPECT_EQ(url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery), book) << c.command;
        EXPECT_EQ(url.fragment(), QString::fromUtf8(c.fragment)) << c.command;
        EXPECT_EQ(url.query(), QString::fromUtf8(c.query)) << c.command;
    }
    // Every anchor the book's contents name exists in each language's page.
    for (const char *language : {"English", "French", "Spanish", "German"}) {
        QFile page(QFileInfo(book.toLocalFile())
                       .dir()
                       .filePath(QStringLiteral("../%1/index.html").arg(QString::fromLatin1(language))));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << language;
        const QString html = QString::fromUtf8(page.readAll());
        for (const char *anchor :
             {"start", "documents", "list", "editing", "sort", "totals", "files", "keys"})
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(QString::fromLatin1(anchor))))
                << language << anchor;
    }
}

// Gives the bundle back its own language, and Qt its translations, when a
// test that switched them ends.
struct QtTranslationsRestored
{
    ~QtTranslationsRestored()
    {
        QVBundle::mainBundle().setLanguageFolder(QString());
        QVApplication::installQtTranslations();
    }
};

// Qt's own dialogs and buttons speak the program's language: a French
// desktop gets "Annuler" and French file panels, an English one Qt's own.
TEST(Program, QtsOwnTextsFollowTheProgramsLanguage)
{
    QVBundle &bundle = QVBundle::mainBundle();
    const QtTranslationsRestored restore;
    const auto texts = [] {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QFileDialog panel;
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setAcceptMode(QFileDialog::AcceptSave);
        return QStringList{buttons.button(QDialogButtonBox::Cancel)->text(),
                           buttons.button(QDialogButtonBox::Save)->text(),
                           panel.labelText(QFileDialog::LookIn), panel.labelText(QFileDialog::FileName)};
    };
    bundle.setLanguageFolder(QStringLiteral("French"));
    ASSERT_TRUE(QVApplication::installQtTranslations()) << "Qt's French translations are installed";
    const QStringList french = texts();
    EXPECT_EQ(QString(french.at(0)).remove(u'&'), QStringLiteral("Annuler"));
    EXPECT_EQ(QString(french.at(1)).remove(u'&'), QStringLiteral("Enregistrer"));
    for (const char *language : {"German", "Spanish"}) {
        bundle.setLanguageFolder(QString::fromLatin1(language));
        ASSERT_TRUE(QVApplication::installQtTranslations()) << language;
        EXPECT_NE(texts().at(0), french.at(0)) << language;
    }
    bundle.setLanguageFolder(QStringLiteral("English"));
    ASSERT_TRUE(QVApplication::installQtTranslations());
    const QStringList english = texts();
    EXPECT_EQ(QString(english.at(0)).remove(u'&'), QStringLiteral("Cancel"));
    for (int i = 0; i < english.size(); ++i)
        EXPECT_NE(english.at(i), french.at(i)) << english.at(i).toStdString();
}

// The printer's properties, Qt's own dialog, read in the program's language
// in full: its title and its "Advanced" page, which Qt's tables leave in
// English in some of the languages.
// The Open and Save dialogs say each file's kind in the running language:
// a folder's, and the program's own documents and templates by their names
// (the system's catalogue of file types knows them only as unknown data),
// the earlier product's written in capitals too.
TEST(Program, TheFileDialogsNameEveryKindInTheRunningLanguage)
{
    const QtTranslationsRestored restore;
    const QLocale locale;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archives")));
    const std::pair<const char *, const char *> files[] = {
        {"Chorale.quirel", "File_Kind_Document"},     {"Cotisations.quirelmodel", "File_Kind_Template"},
        {"MAJ.CRVN", "File_Kind_Earlier_Document"}, {"Ancien.crvnmodele", "File_Kind_Earlier_Template"},
        {"Archives", "File_Kind_Folder"}};
    for (const auto &[name, kind] : files) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        if (QString::fromUtf8(kind) != u"File_Kind_Folder") {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("bplist00") + QByteArray(56, '\0'));
        }
    }
    // The kinds the dialog's list shows, by file name.
    const auto kindsShown = [&](QDialog *dialog, int count) {
        QHash<QString, QString> kinds;
        auto *list = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
        EXPECT_TRUE(list);
        if (!list)
            return kinds;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return list->model() && list->model()->rowCount(list->rootIndex()) == count &&
                   !list->model()->index(0, 2, list->rootIndex()).data().toString().isEmpty();
        }));
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            kinds.insert(list->model()->index(row, 0, list->rootIndex()).data().toString(),
                         list->model()->index(row, 2, list->rootIndex()).data().toString());
        return kinds;
    };
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language.folder));
        QLocale::setDefault(QLocale(QString::fromLatin1(language.locale)));
        QVApplication::installQtTranslations();
        const auto expectKinds = [&](const QHash<QString, QString> &shown) {
            for (const auto &[name, kind] : files) {
                if (shown.contains(QString::fromUtf8(name))) {
                    EXPECT_EQ(shown.value(QString::fromUtf8(name)), QVLocalizedString(QString::fromLatin1(kind)))
                        << name;
                }
            }
            if (QString::fromLatin1(language.folder) != u"English") {
                EXPECT_NE(shown.value(QStringLiteral("Archives")), QStringLiteral("Folder"));
            }
        };

        // Fichier > Ouvrir…
        QVFileManager::sharedManager().adjustAfterOpenDocumentInReturnCode(folder.path(), 1);
        QVDocumentController controller;
        controller.openDocumentFromPanel();
        auto &application = dynamic_cast<QVWindowSheetPresenter &>(QVSheetPresenter::application());
        QPointer<QDialog> open = application.shownDialog();
        ASSERT_TRUE(open);
        expectKinds(kindsShown(open, int(std::size(files))));
        open->reject();

        // Fichier > Enregistrer sous…
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = 2});
        QVDocument document(std::move(opening));
        document.showWindow();
        document.qvSaveDocumentAs({});
        auto *window = dynamic_cast<QVWindowSheetPresenter *>(&document.sheetPresenter());
        ASSERT_TRUE(window);
        QPointer<QDialog> save = window->shownDialog();
        ASSERT_TRUE(save);
        qobject_cast<QFileDialog *>(save.data())->setDirectory(folder.path());
        // The folder and the program's documents, which it saves.
        const QHash<QString, QString> saved = kindsShown(save, 2);
        EXPECT_TRUE(saved.contains(QStringLiteral("Archives")) && saved.contains(QStringLiteral("Chorale.quirel")));
        expectKinds(saved);
        save->reject();
    }
    QLocale::setDefault(locale);
}

TEST(Program, ThePrintersPropertiesSpeakTheProgramsLanguage)
{
    QVBundle &bundle = QVBundle::mainBundle();
    const QtTranslationsRestored restore;
    const std::pair<const char *, const char *> texts[] = {{"QPrintPropertiesDialog", "Printer Properties"},
                                                           {"QPrintPropertiesWidget", "Advanced"}};
    for (const char *language : {"French", "German", "Spanish"}) {
        bundle.setLanguageFolder(QString::fromLatin1(language));
        ASSERT_TRUE(QVApplication::installQtTranslations()) << language;
        for (const auto &[context, source] : texts)
            EXPECT_NE(QCoreApplication::translate(context, source).toStdString(), std::string(source))
                << language << ": " << source;
        // Qt's other texts are still Qt's.
        EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print")) << language;
    }
    bundle.setLanguageFolder(QStringLiteral("English"));
    ASSERT_TRUE(QVApplication::installQtTranslations());
    for (const auto &[context, source] : texts)
        EXPECT_EQ(QCoreApplication::translate(context, source), QString::fromLatin1(source));
}

// Settings that cannot be written are told of in one alert of the program,
// naming the folder, and only once however many settings fail after.
TEST(Program, SettingsThatCannotBeWrittenAreToldOnce)
{
    Program program;
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVStorageProblems::sharedManager().reset();
    program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    const QString blocker = program.path("a file");
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString folder = blocker + QStringLiteral("/settings");
    QVUserDefaults::setStorageLocation(folder + QStringLiteral("/Quirel.conf"));
    QVUserDefaults::setBoolValueForKey(false, QLatin1String(QVAppDelegate::kCreateDocumentKey));
    QVUserDefaults::setIntValueForKey(3, QStringLiteral("Another setting"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.presenter.requests().isEmpty(); }, 5000));
    program.presenter.deliverAnswers();
    QVUserDefaults::setIntValueForKey(4, QStringLiteral("Another setting"));
    QTest::qWait(50);
    // The change holds for the run.
    EXPECT_FALSE(program.delegate.applicationShouldOpenUntitledFile());
    QVUserDefaults::setStorageLocation(QString());
    ASSERT_EQ(program.presenter.requests().size(), 1);
    const QVAlert &alert = program.presenter.requests().first().alert;
    EXPECT_EQ(alert.messageText, QStringLiteral("Quirel"));
    EXPECT_TRUE(alert.informativeText.contains(folder)) << qPrintable(alert.informativeText);
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("jusqu’à ce que vous quittiez Quirel")))
        << qPrintable(alert.informativeText);
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(Program, CancellingTheTemplateChooserAtStartLeavesTheProgramRunning)
{
    Program program;
    const QVAppCommands::Commands before = QVAppCommands::installed();
    QVDocumentModel::installApplicationCommands();
    const QString typeKey = QLatin1String(QVDocumentController::kCreateDocumentTypeKey);
    QVUserDefaults::setIntValueForKey(1, typeKey);

    // The only window: cancelled (Annuler or Escape), its empty list stays.
    program.presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), int(QDialog::Rejected));
    QVControlledDocument *first = program.controller().openUntitledDocumentAndDisplay(true);
    ASSERT_NE(first, nullptr);
    program.presenter.deliverAnswers();
    QTest::qWait(50);
    EXPECT_EQ(program.controller().documents().size(), 1u);
    EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
    EXPECT_TRUE(first->window()->isVisible());

    // With another window open, the new document goes with the chooser.
    program.presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), int(QDialog::Rejected));
    ASSERT_NE(program.controller().openUntitledDocumentAndDisplay(true), nullptr);
    program.presenter.deliverAnswers();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.controller().documents().size() == 1u; }));
    EXPECT_EQ(program.controller().documents().front().get(), first);

    QVUserDefaults::removeObjectForKey(typeKey);
    QVAppCommands::install(before);
}

TEST(Program, FiguresFollowTheProgramsLanguage)
{
    const QLocale saved;
    const struct
    {
        const char *language;
        QLocale::Language locale;
        const char *decimal;
    } cases[] = {{"French", QLocale::French, ","},
                 {"German", QLocale::German, ","},
                 {"English", QLocale::English, "."},
                 {"Spanish", QLocale::Spanish, ","}};
    for (const auto &c : cases) {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        QVApplication::installLanguageLocale();
        EXPECT_EQ(QLocale().language(), c.locale) << c.language;
        EXPECT_EQ(QLocale().decimalPoint(), QString::fromLatin1(c.decimal)) << c.language;
        // A number shown without a format of its own, in the grid.
        EXPECT_EQ(QLocale().toString(3.5, 'g', QLocale::FloatingPointShortest),
                  QStringLiteral("3") + QString::fromLatin1(c.decimal) + u'5')
            << c.language;
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
    QLocale::setDefault(saved);
}

namespace {

// A PNG file whose header gives a picture of `width` by 10 pixels, and
// nothing more: no pixel ever follows.
QByteArray pngHeaderOfWidth(quint32 width)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= uchar(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const QByteArray header =
        "IHDR" + bigEndian(width) + bigEndian(10) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray end = "IEND";
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + header + bigEndian(crc(header)) +
           bigEndian(0) + end + bigEndian(crc(end));
}

// What the program says on the terminal while a test runs.
struct TerminalLines
{
    static QStringList &lines()
    {
        static QStringList said;
        return said;
    }
    QtMessageHandler previous;
    TerminalLines()
    {
        lines().clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; });
    }
    ~TerminalLines() { qInstallMessageHandler(previous); }
};

} // namespace

// The favourite stores read at start refuse what is beyond the bounds of
// what they show: a text graphic of 10 MB, a picture whose header says it
// is three million pixels wide. Only the favourites holding them are set
// aside: the others stay, the file as it was is kept under another name
// (nothing of it lost), and the user is told once, in one alert naming the
// favourites set aside; nothing goes to the terminal.
TEST(Program, FavouritesHoldingOversizedGraphicsAreSetAsideAtStartAndTheOthersStay)
{
    Program program;
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVStorageProblems::sharedManager().reset();
    program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);

    auto text = std::make_shared<QVLabelText>();
    text->setContents(QString(10 * 1024 * 1024, u'x'));
    auto label = std::make_shared<QVLabel>();
    label->setDesignName(QStringLiteral("Bavarde"));
    label->setDesignGraphics(QVDesign::Graphics{text});
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    auto picture = std::make_shared<QVLabelImage>();
    picture->setImageData(small, pngHeaderOfWidth(3'000'000));
    auto sheet = std::make_shared<QVSheet>();
    sheet->setDesignName(QStringLiteral("Immense"));
    sheet->setDesignGraphics(QVDesign::Graphics{picture});
    // What can be shown still is: the same stores without those graphics.
    const auto plainLabel = std::make_shared<QVLabel>();
    plainLabel->setDesignName(QStringLiteral("Sobre"));

    QVPreferredLabels &labels = QVPreferredLabels::sharedManager();
    QVPreferredSheets &sheets = QVPreferredSheets::sharedManager();
    const QString labelsFile = labels.filePath();
    const QString sheetsFile = sheets.filePath();
    ASSERT_FALSE(labelsFile.isEmpty());
    ASSERT_FALSE(sheetsFile.isEmpty());
    const auto write = [](const QString &path, const QVariantList &designs) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(QVKeyedArchiver::archivedDataWithRootObject(QVariant(designs))) > 0;
    };
    ASSERT_TRUE(write(labelsFile, {qvVariantFromObject(plainLabel), qvVariantFromObject(label)}));
    ASSERT_TRUE(write(sheetsFile, {qvVariantFromObject(sheet)}));
    const QByteArray labelsBytes = [&] {
        QFile file(labelsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    {
        TerminalLines terminal;
        // As the start reads them, then the first window.
        labels.load();
        sheets.load();
        program.controller().openUntitledDocumentAndDisplay(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !program.presenter.requests().isEmpty(); }, 5000));
        program.presenter.deliverAnswers();
        QTest::qWait(50);
        for (const QString &line : TerminalLines::lines())
            EXPECT_FALSE(line.contains(QStringLiteral("libpng"), Qt::CaseInsensitive)) << qPrintable(line);
    }
    EXPECT_EQ(labels.designsNames(), QStringList{QStringLiteral("Sobre")});
    EXPECT_TRUE(sheets.designs().empty());
    QFile aside(labelsFile + QStringLiteral(" (old)"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), labelsBytes);
    EXPECT_TRUE(QFileInfo::exists(sheetsFile + QStringLiteral(" (old)")));
    ASSERT_EQ(program.presenter.requests().size(), 1);
    const QString told = program.presenter.requests().first().alert.informativeText;
    for (const QString &file : {labelsFile, sheetsFile})
        EXPECT_TRUE(told.contains(QFileInfo(file).fileName())) << qPrintable(told);
    for (const char *name : {"« Bavarde »", "« Immense »"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(name))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QStringLiteral("Sobre"))) << qPrintable(told);

    // The store's file holds what was kept, and reads again without a word.
    QVStorageProblems::sharedManager().reset();
    labels.load();
    EXPECT_EQ(labels.designsNames(), QStringList{QStringLiteral("Sobre")});
    EXPECT_FALSE(QVStorageProblems::sharedManager().hasPendingMessages());
    QFile::remove(labelsFile);
    labels.load();
    for (const QString &file : {labelsFile, sheetsFile})
        QFile::remove(file + QStringLiteral(" (old)"));
    QVStorageProblems::sharedManager().reset();
    QVBundle::mainBundle().setLanguageFolder(QString());
}

// A favourite store read at start holds SVG pictures: one that names a
// file of the user's reads and shows nothing of that file; one that would
// unpack to a gigabyte is refused at once, and its store set aside and
// told once, as a store holding a picture too large is.
TEST(Program, FavouriteStoresShowOnlyWhatTheirPicturesHold)
{
    Program program;
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVStorageProblems::sharedManager().reset();
    program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    QTemporaryDir folder;
    const QString secret = PictureFixtures::writeSecretPicture(folder.path());
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(PictureFixtures::ownColor());
    const auto designWith = [&](const QByteArray &pictureFile, const QString &name) {
        auto picture = std::make_shared<QVLabelImage>();
        picture->setBounds({10, 10, 64, 64});
        picture->setImageData(blue, pictureFile);
        auto label = std::make_shared<QVLabel>();
        label->setDesignName(name);
        label->setDesignGraphics(QVDesign::Graphics{picture});
        return label;
    };
    QVPreferredLabels &labels = QVPreferredLabels::sharedManager();
    QVPreferredSheets &sheets = QVPreferredSheets::sharedManager();
    const QString labelsFile = labels.filePath();
    const QString sheetsFile = sheets.filePath();
    const auto write = [](const QString &path, const QVariantList &designs) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(QVKeyedArchiver::archivedDataWithRootObject(QVariant(designs))) > 0;
    };
    ASSERT_TRUE(
        write(labelsFile, {qvVariantFromObject(designWith(PictureFixtures::svgsNaming(secret).front().svg,
                                                          QStringLiteral("Logo")))}));
    auto sheet = std::make_shared<QVSheet>();
    sheet->setDesignName(QStringLiteral("Énorme"));
    sheet->setDesignGraphics(designWith(PictureFixtures::svgzBomb(), QString())->designGraphics());
    ASSERT_TRUE(write(sheetsFile, {qvVariantFromObject(sheet)}));

    const auto started = std::chrono::steady_clock::now();
    labels.load();
    sheets.load();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    program.controller().openUntitledDocumentAndDisplay(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.presenter.requests().isEmpty(); }, 5000));
    program.presenter.deliverAnswers();

    ASSERT_EQ(labels.designsNames(), QStringList{QStringLiteral("Logo")});
    const auto picture =
        std::dynamic_pointer_cast<QVLabelImage>(labels.designs().front()->designGraphics()->value(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(PictureFixtures::shareOf(picture->image(), PictureFixtures::secretColor()), 0.0);
    EXPECT_GT(PictureFixtures::shareOf(picture->image(), PictureFixtures::ownColor()), 0.9);
    EXPECT_TRUE(sheets.designs().empty());
    EXPECT_TRUE(QFileInfo::exists(sheetsFile + QStringLiteral(" (old)")));
    ASSERT_EQ(program.presenter.requests().size(), 1);
    EXPECT_TRUE(program.presenter.requests().first().alert.informativeText.contains(
        QFileInfo(sheetsFile).fileName()));

    QFile::remove(labelsFile);
    labels.load();
    QFile::remove(sheetsFile + QStringLiteral(" (old)"));
    QVStorageProblems::sharedManager().reset();
    QVBundle::mainBundle().setLanguageFolder(QString());
}
