// Saving a document through its window, with what lies around its file:
// the person's own files beside it stay, a file another program (or
// another instance) saved meanwhile is not replaced unasked, and Revert is
// offered only where the file holds a version the person opened or saved.
#include "DocumentFixture.h"
#include "ImportFixture.h"
#include "support/FileBytes.h"

#include "document/QVDocumentFiles.h"
#include "io/sheets/QVTextMappingSheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>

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
