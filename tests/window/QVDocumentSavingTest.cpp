// Saving a document through its window, with what lies around its file:
// the person's own files beside it stay, a file another program (or
// another instance) saved meanwhile is not replaced unasked, and Revert is
// offered only where the file holds a version the person opened or saved.
#include "DocumentFixture.h"
#include "ImportFixture.h"
#include "support/FileBytes.h"
#include "support/ProgressGate.h"
#include "support/ReadOnlyDisk.h"

#include "document/QVDocumentFiles.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "platform/QVFormat.h"
#include "platform/QVSaveFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace DocumentTest;

namespace {

using TestFiles::bytesOf;

// A window over the document read from `path`, as the program opens one.
struct FileWindow
{
    std::unique_ptr<QVDocument> document;
    QVScriptedSheetPresenter presenter;

    explicit FileWindow(const QString &path)
    {
        QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
        EXPECT_TRUE(read.ok());
        QVDocumentController::Opening opening;
        opening.filePath = read.filePath;
        opening.document = std::make_unique<QVListDocument>(std::move(read));
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->mainWindow().resize(1000, 600);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    }
    QVDocument &doc() { return *document; }
    void changeAmount(double value)
    {
        ASSERT_TRUE(type(doc(), GridTest::Amount, firstDataRow(doc()), value));
        QCoreApplication::processEvents();
    }
    double amount() { return shown(doc(), GridTest::Amount, firstDataRow(doc())).toDouble(); }
    // Ctrl+S typed in the window.
    void pressSave()
    {
        doc().mainWindow().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&doc().mainWindow()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &doc().tableView(), Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    bool revertOffered()
    {
        QAction *revert = menuBarItemOfKeys(doc(), {"Fichier", "Revenir à la version enregistrée"});
        EXPECT_NE(revert, nullptr);
        return revert && revert->isEnabled();
    }
};

// The amount of the first data row of the list saved at `path`.
double savedAmount(const QString &path)
{
    FileWindow reader(path);
    return reader.amount();
}

} // namespace

// Files a person keeps beside a document, named like it, stay when it is
// saved with Ctrl+S.
TEST(Saving, ThePersonsFilesBesideTheDocumentStay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(writeFixture(path, 20));
    const QStringList beside{path + QStringLiteral(".backup"), path + QStringLiteral(".ANCIEN"),
                             path + QStringLiteral(".Backup")};
    for (const QString &file : beside) {
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("mine");
    }
    FileWindow window(path);
    window.changeAmount(77);
    window.pressSave();
    EXPECT_FALSE(window.doc().isDocumentEdited());
    for (const QString &file : beside)
        EXPECT_EQ(bytesOf(file), "mine") << qPrintable(file);
}

// Two windows, as two instances of the program, over one file: B saves a
// change; A's save then asks before it replaces B's work. "Garder ma
// version" saves A's, "Prendre l'autre version" shows B's in A, "Annuler"
// writes nothing. A save with nothing changed on disk asks nothing.
TEST(Saving, AFileSavedByAnotherWindowIsNotReplacedUnasked)
{
    const struct
    {
        const char *name;
        int answer;
        double inFile;   // the amount the file holds afterwards
        double inWindow; // the amount A shows afterwards
        bool edited;     // A still changed
    } cases[] = {{"KeepMine", QVAlert::DefaultReturn, 222, 222, false},
                 {"TakeOther", QVAlert::AlternateReturn, 111, 111, false},
                 {"Cancel", QVAlert::OtherReturn, 111, 222, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Partagé.quirel"));
        ASSERT_TRUE(writeFixture(path, 20));
        FileWindow a(path);
        FileWindow b(path);
        b.changeAmount(111);
        b.pressSave();
        EXPECT_TRUE(b.presenter.requests().isEmpty());
        ASSERT_FALSE(b.doc().isDocumentEdited());

        a.changeAmount(222);
        a.presenter.answerAlert(QString(), c.answer);
        a.pressSave();
        a.presenter.deliverAnswers();
        ASSERT_EQ(a.presenter.requests().size(), 1);
        const QVAlert &asked = a.presenter.requests().first().alert;
        EXPECT_TRUE(asked.messageText.contains(QStringLiteral("Partagé"))) << qPrintable(asked.messageText);
        ASSERT_EQ(asked.buttons.size(), 3);
        EXPECT_EQ(asked.buttons.at(0).title, localized("Changed_File_Keep_Mine"));
        EXPECT_EQ(asked.buttons.at(1).title, localized("Changed_File_Take_Other"));
        EXPECT_EQ(asked.escapeReturn(), QVAlert::OtherReturn);
        EXPECT_DOUBLE_EQ(savedAmount(path), c.inFile);
        EXPECT_DOUBLE_EQ(a.amount(), c.inWindow);
        EXPECT_EQ(a.doc().isDocumentEdited(), c.edited);

        // Once A has written or read the file, its next save asks nothing.
        if (!c.edited) {
            a.changeAmount(333);
            a.pressSave();
            EXPECT_EQ(a.presenter.requests().size(), 1);
            EXPECT_DOUBLE_EQ(savedAmount(path), 333);
        }
    }
}

// Revert goes back to a version the person opened or saved: not to the
// list the program wrote itself beside an imported text file, until the
// person saves it.
TEST(Saving, RevertIsOfferedOnlyForAVersionThePersonOpenedOrSaved)
{
    ImportTest::Program program;
    const QString csv = program.write("Ventes.csv", "Nom;Montant\r\nAnne;12\r\nBruno;7\r\n");
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    ASSERT_NE(program.controller.openDocument(csv), nullptr);
    program.settle();
    QVDocument &made = *program.front();
    ASSERT_TRUE(QFileInfo::exists(made.filePath()));
    QVList &list = made.listDocument().editableList();
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    ASSERT_TRUE(type(made, 0, 0, QStringLiteral("Chloé")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(made.isDocumentEdited());
    const auto revertItem = [&made] {
        return menuBarItemOfKeys(made, {"Fichier", "Revenir à la version enregistrée"});
    };
    ASSERT_NE(revertItem(), nullptr);
    EXPECT_FALSE(revertItem()->isEnabled());
    std::optional<bool> reverted;
    made.revertDocumentToSaved([&](bool ok) { reverted = ok; });
    EXPECT_EQ(reverted, std::optional<bool>(false));
    EXPECT_TRUE(program.presenter.requests().size() <= 1); // the mapping sheet alone

    // Saved by the person, then changed: Revert goes back to that save.
    std::optional<bool> saved;
    made.qvSaveDocument([&](bool ok) { saved = ok; });
    ASSERT_EQ(saved, std::optional<bool>(true));
    ASSERT_TRUE(type(made, 0, 1, QStringLiteral("Denis")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(revertItem()->isEnabled());

    // A document opened from its file offers it once changed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(writeFixture(path, 5));
    FileWindow opened(path);
    EXPECT_FALSE(opened.revertOffered());
    opened.changeAmount(5);
    EXPECT_TRUE(opened.revertOffered());
}

namespace {

// Replaces the file at `path` by a link to `target`, as another program
// may while the document is open.
void replaceByLink(const QString &path, const QString &target)
{
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));
}

// A link that leads nowhere counts as an entry too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Whether a long job runs behind its sheet in the window.
bool running(QVDocument &document)
{
    return document.progressSheet() && !document.progressSheet()->hasEnded();
}

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
}

} // namespace

// The document's file replaced meanwhile by a link, to nothing or to
// another document in another folder: Ctrl+S asks first, naming where the
// link leads. "Garder ma version" puts the document back in its own place,
// in place of the link, and writes nothing where the link leads;
// "Prendre l'autre version" (offered only when the link leads to a
// document) shows that one; "Annuler" writes nothing.
TEST(Saving, AFileReplacedByALinkIsAskedAboutAndNothingIsWrittenWhereItLeads)
{
    const struct
    {
        const char *name;
        bool dangling;
        int answer;
        bool fileInPlace; // the path holds the document's own file afterwards
        double inWindow;  // the amount A shows afterwards
        bool edited;
    } cases[] = {{"NothingKeepMine", true, QVAlert::DefaultReturn, true, 222, false},
                 {"NothingCancel", true, QVAlert::OtherReturn, false, 222, true},
                 {"OtherKeepMine", false, QVAlert::DefaultReturn, true, 222, false},
                 {"OtherTakeOther", false, QVAlert::AlternateReturn, false, 111, false},
                 {"OtherCancel", false, QVAlert::OtherReturn, false, 222, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ailleurs")));
        const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
        const QString target = folder.filePath(QStringLiteral("ailleurs/Autre.quirel"));
        ASSERT_TRUE(writeFixture(path, 20));
        if (!c.dangling) {
            ASSERT_TRUE(writeFixture(target, 20));
            FileWindow other(target);
            other.changeAmount(111);
            other.pressSave();
        }
        const QByteArray otherBytes = c.dangling ? QByteArray() : bytesOf(target);
        FileWindow a(path);
        a.changeAmount(222);
        replaceByLink(path, target);

        a.presenter.answerAlert(QString(), c.answer);
        a.pressSave();
        a.presenter.deliverAnswers();
        ASSERT_EQ(a.presenter.requests().size(), 1) << "the save asks first";
        const QVAlert &asked = a.presenter.requests().first().alert;
        EXPECT_TRUE(asked.informativeText.contains(target)) << qPrintable(asked.informativeText);
        ASSERT_EQ(asked.buttons.size(), c.dangling ? 2 : 3);
        EXPECT_EQ(asked.buttons.at(0).title, localized("Changed_File_Keep_Mine"));
        EXPECT_EQ(asked.buttons.last().title, QVAlert::cancelButtonTitle());
        EXPECT_EQ(asked.escapeReturn(), QVAlert::OtherReturn);

        // Nothing was made, or changed, where the link leads.
        EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("ailleurs"))),
                  c.dangling ? QStringList() : QStringList{"Autre.quirel"});
        if (!c.dangling) {
            EXPECT_EQ(bytesOf(target), otherBytes);
        }
        EXPECT_EQ(QFileInfo(path).isSymLink(), !c.fileInPlace);
        if (c.fileInPlace) {
            EXPECT_DOUBLE_EQ(savedAmount(path), 222);
        }
        EXPECT_DOUBLE_EQ(a.amount(), c.inWindow);
        EXPECT_EQ(a.doc().isDocumentEdited(), c.edited);
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{"Clients.quirel", "ailleurs"}));
    }
}

// A save or an export onto a name that is a link to nothing creates no
// file where the link leads, and its alert says why: the name is a link to
// a place where there is nothing.
TEST(Saving, AWriteOntoALinkToNothingSaysWhyAndMakesNothingThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ailleurs")));
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(writeFixture(path, 20));
    FileWindow window(path);
    window.changeAmount(5);
    const struct
    {
        const char *name, *file;
        std::function<void(const QString &link)> write;
    } cases[] = {{"Save As", "Copie.quirel",
                  [&](const QString &link) {
                      window.presenter.answerSavePanel(link);
                      window.doc().qvSaveDocumentAs();
                  }},
                 {"Export as a page", "Page.html", [&](const QString &link) {
                      QVExportOptions options;
                      options.format = QVExportOptions::HTMLPage;
                      options.path = link;
                      window.doc().exportList(options);
                  }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = folder.filePath(QString::fromLatin1(c.file));
        const QString target = folder.filePath(QStringLiteral("ailleurs/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(QFile::link(target, link));
        const qsizetype from = window.presenter.requests().size();
        window.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        c.write(link);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window.presenter.deliverAnswers();
                return window.presenter.requests().size() > from &&
                       window.presenter.requests().last().kind == QVScriptedSheetPresenter::Kind::Alert;
            },
            10000));
        const QVAlert &alert = window.presenter.requests().last().alert;
        const QString why = qvFormat(localized("QVError_Reason_Dangling_Link"), {target});
        EXPECT_TRUE(alert.informativeText.contains(why)) << qPrintable(alert.informativeText);
        EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("ailleurs"))), QStringList());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(window.doc().filePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(window.doc().isDocumentEdited());
}

// Two windows, as two instances of the program, over one long file, each
// with its own change, saving at the same moment: A's save is still writing
// when B's is done. A's then does not replace B's file unasked: it asks,
// and what the person answers is what happens. Nothing is lost without a
// question, and B's next save asks in turn once A's version is there.
TEST(Saving, TwoWindowsSavingOneFileAtOnceLoseNothingUnasked)
{
    const quint32 rows = quint32(QVDocument::kLongJobRows) + 10;
    const struct
    {
        const char *name;
        int answer;
        double inFile, inA;
        bool aEdited;
    } cases[] = {{"KeepMine", QVAlert::DefaultReturn, 222, 222, false},
                 {"TakeOther", QVAlert::AlternateReturn, 111, 111, false},
                 {"Cancel", QVAlert::OtherReturn, 111, 222, true}};
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("Original.quirel"));
    ASSERT_TRUE(writeFixture(original, rows));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("Partagé.quirel"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(original, path));
        FileWindow a(path);
        FileWindow b(path);
        a.changeAmount(222);
        b.changeAmount(111);
        // A's save holds as soon as it has written its first bytes.
        auto gate = std::make_shared<ProgressGate>(1);
        a.doc().setLongJobProgress([gate]() -> std::shared_ptr<QVProgress> { return gate; });
        a.presenter.answerAlert(QString(), c.answer);
        a.pressSave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached(); }, 30000));
        b.pressSave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !running(b.doc()) && !b.doc().isDocumentEdited(); }, 60000));
        EXPECT_TRUE(b.presenter.requests().isEmpty());
        gate->open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                a.presenter.deliverAnswers();
                return !a.presenter.requests().isEmpty() && !running(a.doc());
            },
            60000));
        ASSERT_EQ(a.presenter.requests().size(), 1) << "A asks before it replaces B's work";
        EXPECT_EQ(a.presenter.requests().first().alert.buttons.size(), 3);
        EXPECT_DOUBLE_EQ(savedAmount(path), c.inFile);
        EXPECT_DOUBLE_EQ(a.amount(), c.inA);
        EXPECT_EQ(a.doc().isDocumentEdited(), c.aEdited);
        // B's version was replaced by the person's choice: B's next save
        // asks before it replaces A's.
        if (c.inFile == 222) {
            b.changeAmount(333);
            b.presenter.answerAlert(QString(), QVAlert::OtherReturn);
            b.pressSave();
            b.presenter.deliverAnswers();
            EXPECT_EQ(b.presenter.requests().size(), 1);
            EXPECT_DOUBLE_EQ(savedAmount(path), 222);
        }
        // Nothing of either save is left beside the file.
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{"Original.quirel", "Partagé.quirel"}));
    }
}

// A document whose file is marked read-only, saved by a person who may
// write it all the same (the superuser): the file keeps its mode exactly.
TEST(Saving, ASaveKeepsTheFilesPermissionsExactly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(writeFixture(path, 20));
    for (const mode_t mode : {mode_t(0444), mode_t(0640), mode_t(0600)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        FileWindow window(path);
        window.changeAmount(double(mode));
        window.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        window.pressSave();
        window.presenter.deliverAnswers();
        if (::geteuid() == 0) {
            EXPECT_FALSE(window.doc().isDocumentEdited());
            EXPECT_TRUE(window.presenter.requests().isEmpty());
            EXPECT_DOUBLE_EQ(savedAmount(path), double(mode));
        } else if (!(mode & S_IWUSR)) {
            // Refused, with the reason.
            ASSERT_EQ(window.presenter.requests().size(), 1);
            EXPECT_TRUE(window.presenter.requests().first().alert.informativeText.contains(
                QVSaveFile::systemReasonOf(EACCES)));
            EXPECT_TRUE(window.doc().isDocumentEdited());
        }
        EXPECT_EQ(modeOf(path), mode);
    }
}

// A document on a disk the system holds read-only: Ctrl+S ends with the
// alert saying the disk is read-only, in the program's language, not that
// the person may not write there; the file stays as it was.
TEST(Saving, ASaveOntoAReadOnlyDiskSaysTheDiskIsReadOnly)
{
    ReadOnlyDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.filePath(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(writeFixture(path, 20));
    ASSERT_TRUE(disk.makeReadOnly());
    const QByteArray before = bytesOf(path);
    FileWindow window(path);
    window.changeAmount(9);
    for (const char *language : {"French", "English", "German", "Spanish"}) {
        SCOPED_TRACE(language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        const qsizetype from = window.presenter.requests().size();
        window.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        window.pressSave();
        window.presenter.deliverAnswers();
        ASSERT_EQ(window.presenter.requests().size(), from + 1);
        const QString told = window.presenter.requests().last().alert.informativeText;
        EXPECT_TRUE(told.contains(localized("QVError_Reason_Read_Only"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(localized("QVError_Reason_Permission"))) << qPrintable(told);
        EXPECT_TRUE(window.doc().isDocumentEdited());
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
    EXPECT_EQ(bytesOf(path), before);
}
