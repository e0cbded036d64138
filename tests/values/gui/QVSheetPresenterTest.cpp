/*
 * Checks alerts as plain values, then two presenters that share one interface: one opens Qt
 * dialogs on a window, the other answers from scripts queued by the test. A request goes in with a
 * continuation, and its answer comes back through that continuation after the call has returned.
 * So each presenter test begins a request, acts on the dialog or lets scripts be delivered, then
 * reads what the continuation stored. Answers travel as button codes, dialog results or chosen
 * paths, and a cancelled panel still answers, with an empty path or list.
 */
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include "platform/QVBundle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The language of the texts for a scope.
class LanguageScope
{
public:
    // The folder is set on the shared main bundle, so it affects all texts looked up while the
    // scope lives. The destructor sets an empty folder, not the one found before, so an inner
    // scope would not bring back the language of an outer one.
    explicit LanguageScope(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    ~LanguageScope() { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

// Flattens each button to "title=code", so that one list comparison checks titles, codes and order
// together: a first button Save with code 1 becomes "Save=1".
QStringList titlesOf(const QVAlert &alert)
{
    QStringList titles;
    for (const QVAlert::Button &button : alert.buttons)
        titles << button.title + QLatin1Char('=') + QString::number(button.returnCode);
    return titles;
}

TEST(QVAlert, SaveConfirmationsAndApplicationAlertsTakeTheirButtonsFromTheStringTables)
{
    struct Case
    {
        QString language;
        QStringList save;
        QStringList ok;
    } cases[] = {
        {QStringLiteral("French"),
         {QStringLiteral("Enregistrer=1"), QStringLiteral("Ne pas enregistrer=0"),
          QStringLiteral("Annuler=-1")},
         {QStringLiteral("D’accord=1")}},
        {QStringLiteral("English"),
         {QStringLiteral("Save=1"), QStringLiteral("Don’t Save=0"), QStringLiteral("Cancel=-1")},
         {QStringLiteral("OK=1")}},
        {QStringLiteral("German"),
         {QStringLiteral("Sichern=1"), QStringLiteral("Nicht sichern=0"), QStringLiteral("Abbrechen=-1")},
         {QStringLiteral("OK=1")}},
    };
    for (const Case &c : cases) {
        // Comes before the alerts are made, so that the string tables of this language are in use
        // when their buttons get their titles.
        LanguageScope language(c.language);
        const QVAlert save =
            QVAlert::saveConfirmation(QStringLiteral("Enregistrer le décor ?"), QStringLiteral("…"));
        EXPECT_EQ(save.style, QVAlert::Style::Critical);
        EXPECT_EQ(save.messageText, QStringLiteral("Enregistrer le décor ?"));
        EXPECT_EQ(titlesOf(save), c.save) << c.language.toStdString();

        const QVAlert failure = QVAlert::applicationAlert(QStringLiteral("Le fichier est vide."));
        // The text passed in becomes the informative part, while the program's name takes the
        // place of the message in every language tried.
        EXPECT_EQ(failure.messageText, QStringLiteral("Quirel"));
        EXPECT_EQ(failure.informativeText, QStringLiteral("Le fichier est vide."));
        EXPECT_EQ(titlesOf(failure), c.ok) << c.language.toStdString();
    }
}

TEST(QVAlert, EmptyButtonTitlesAreLeftOut)
{
    // Codes belong to the place of a title, not to the count of buttons kept: the places give 1, 0
    // and -1. With the second title empty, the third button keeps -1 and does not move up to 0.
    const QVAlert alert = QVAlert::withButtons(QVAlert::Style::Informational, QStringLiteral("T"), QString(),
                                               QStringLiteral("Oui"), QString(), QStringLiteral("Non"));
    EXPECT_EQ(titlesOf(alert), (QStringList{QStringLiteral("Oui=1"), QStringLiteral("Non=-1")}));
}

// ---- the real presenter ----

class QVWindowSheetPresenterTest : public ::testing::Test
{
protected:
    // The dialogs open on this window, so it has to be on screen first. A failed assertion here
    // also keeps the test body from running.
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Null when no dialog is up, and also when the dialog up is a file panel or a plain sheet, so
    // callers assert it before use.
    QMessageBox *shownBox() { return qobject_cast<QMessageBox *>(presenter.shownDialog()); }
    // Finds a button by its exact visible text, which depends on the language in use; null when no
    // button has it.
    QAbstractButton *buttonTitled(QMessageBox *box, const QString &title)
    {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

    // The order of these members matters. The language is set before the others exist, and on the
    // way out the presenter, which points at the window, is destroyed before it.
    LanguageScope language{QStringLiteral("French")};
    QMainWindow window;
    QVWindowSheetPresenter presenter{&window};
};

TEST_F(QVWindowSheetPresenterTest, AnAlertIsAWindowModalSheetAnsweredByItsButtons)
{
    struct Case
    {
        QString click; // empty: Escape
        int expected;
    } cases[] = {
        {QStringLiteral("Enregistrer"), 1},
        {QStringLiteral("Ne pas enregistrer"), 0},
        {QStringLiteral("Annuler"), -1},
        {QString(), -1},
    };
    for (const Case &c : cases) {
        // An empty optional means not answered yet. A plain int could not tell that from 0, which
        // is the answer for not saving.
        std::optional<int> answer;
        presenter.beginAlert(QVAlert::saveConfirmation(QStringLiteral("Enregistrer ?"), QString()),
                             [&](int code) { answer = code; });
        EXPECT_FALSE(answer); // the call returns at once
        // Fetched anew in each round, since the box of the round before has been answered and is
        // no longer the presenter's sheet.
        QMessageBox *box = shownBox();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), &window);
        // A question, not an error.
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->text(), QStringLiteral("Enregistrer ?"));
        // The default button is the first one, the one that answers 1.
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Enregistrer"));
        if (c.click.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonTitled(box, c.click)->click();
        // An empty optional equals no number, so this also proves that the continuation has run by
        // the time the click or key press returns, with no turn of the event loop between.
        EXPECT_EQ(answer, c.expected) << c.click.toStdString();
        EXPECT_FALSE(presenter.hasSheet());
    }
}

TEST_F(QVWindowSheetPresenterTest, EscapeOnAnAlertOfOneButtonAnswersThatButton)
{
    std::optional<int> answer;
    // This alert has no button of code -1, so Escape falls to the only button there is and gives
    // its 1.
    presenter.beginAlert(QVAlert::applicationAlert(QStringLiteral("Rien")), [&](int code) { answer = code; });
    QMessageBox *box = shownBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Quirel"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(answer, 1);
}

TEST_F(QVWindowSheetPresenterTest, ASheetAskedForWhileAnotherIsUpWaitsForIt)
{
    QStringList answers;
    // Both alerts are begun before either is answered. The second call returns too, but its box
    // has to wait behind the first.
    presenter.beginAlert(QVAlert::applicationAlert(QStringLiteral("Un")),
                         [&](int) { answers << QStringLiteral("un"); });
    presenter.beginAlert(QVAlert::applicationAlert(QStringLiteral("Deux")),
                         [&](int) { answers << QStringLiteral("deux"); });
    // Still the box of the first request, as its informative text shows; the second request has
    // not replaced it.
    QMessageBox *first = shownBox();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->informativeText(), QStringLiteral("Un"));
    first->buttons().first()->click();
    // The next box is already up when the click on the first returns, so there is no wait here.
    QMessageBox *second = shownBox();
    ASSERT_TRUE(second);
    // The waiting alert gets a box of its own; the first is not filled again with other texts.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->informativeText(), QStringLiteral("Deux"));
    EXPECT_TRUE(presenter.hasSheet());
    second->buttons().first()->click();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("un"), QStringLiteral("deux")}));
    EXPECT_FALSE(presenter.hasSheet());
}

TEST_F(QVWindowSheetPresenterTest, ASheetOfTheProgramIsOpenedOnTheWindowAndMayBeShownAgain)
{
    // The test owns this dialog, unlike the boxes and panels, which the presenter makes itself. It
    // must therefore survive being answered, so that it can be begun a second time.
    QDialog sheet;
    QList<int> results;
    presenter.beginSheet(&sheet, [&](int result) { results << result; });
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), &window);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    sheet.accept();
    // The added 10 tells the two continuations apart: accepting gives 1 through the first,
    // rejecting gives 0 + 10 = 10 through the second. A first continuation left connected would
    // add a stray entry.
    presenter.beginSheet(&sheet, [&](int result) { results << result + 10; });
    sheet.reject();
    EXPECT_EQ(results, (QList<int>{QDialog::Accepted, QDialog::Rejected + 10}));
    // Beginning the sheet made the window its parent. The dialog lives on the stack, so the tie is
    // cut here and ownership stays with the test.
    sheet.setParent(nullptr);
}

TEST_F(QVWindowSheetPresenterTest, FilePanelsAnswerThePathsOrNothingWhenCancelled)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Liste.quirel"));
    std::optional<QString> saved;
    QVSavePanel save;
    save.title = QStringLiteral("Enregistrer");
    save.directory = folder.path();
    save.fileName = QStringLiteral("Liste");
    save.defaultSuffix = QStringLiteral("quirel");
    presenter.beginSavePanel(save, [&](const QString &chosen) { saved = chosen; });
    auto *panel = qobject_cast<QFileDialog *>(presenter.shownDialog());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    panel->selectFile(path);
    // QFileDialog keeps its own accept() protected. Going through the base class reaches the same
    // virtual function, so the panel still does its usual checks of the chosen name.
    static_cast<QDialog *>(panel)->accept();
    // Nothing is written at this path: the panel only answers a name. The same path can therefore
    // be chosen again below without a file being there already.
    EXPECT_EQ(saved, path);

    std::optional<QStringList> opened;
    presenter.beginOpenPanel(QVOpenPanel{QStringLiteral("Ouvrir"), folder.path(), {}, true, false, {}, false},
                             [&](const QStringList &paths) { opened = paths; });
    panel = qobject_cast<QFileDialog *>(presenter.shownDialog());
    ASSERT_TRUE(panel);
    // The one true among the fields of this request asks for several files, hence the plural mode.
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    panel->reject();
    // Cancelling still runs the continuation, with an empty list. Had it not run, the optional
    // would be empty and differ from that list.
    EXPECT_EQ(opened, QStringList());

    // An open panel with its check box: the box's state comes back with the file.
    QVOpenPanel withBox{QStringLiteral("Choisir une image"), folder.path(), {}, false, false,
                        QStringLiteral("Copier l'image"),    true};
    std::optional<std::pair<QStringList, bool>> chosen;
    presenter.beginOpenPanelWithCheckBox(
        withBox, [&](const QStringList &paths, bool checked) { chosen = std::make_pair(paths, checked); });
    panel = qobject_cast<QFileDialog *>(presenter.shownDialog());
    ASSERT_TRUE(panel);
    auto *box = panel->findChild<QCheckBox *>(QStringLiteral("QVOpenPanelCheckBox"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Copier l'image"));
    EXPECT_TRUE(box->isChecked());
    // The box starts checked, as the last field of the request says. Changing it makes sure that
    // the false that comes back is the state at the end, not the one at the start.
    box->setChecked(false);
    const QString picture = QDir(folder.path()).filePath(QStringLiteral("Plage.png"));
    // A panel that opens files accepts only one that exists, so an empty file is created before it
    // is selected.
    QFile(picture).open(QIODevice::WriteOnly);
    panel->selectFile(picture);
    static_cast<QDialog *>(panel)->accept();
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->second);

    // A save panel with its check box: the box's state comes back with the
    // path, and with nothing when the panel is cancelled.
    QVSavePanel keep = save;
    // The copy keeps the title, folder and suffix of the first save panel and adds only the box,
    // whose state starts unchecked.
    keep.checkBoxTitle = QStringLiteral("Garder les lignes");
    for (const bool accept : {true, false}) {
        std::optional<std::pair<QString, bool>> ended;
        presenter.beginSavePanelWithCheckBox(keep, [&](const QString &chosenPath, bool checked) {
            ended = std::make_pair(chosenPath, checked);
        });
        panel = qobject_cast<QFileDialog *>(presenter.shownDialog());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        auto *keepBox = panel->findChild<QCheckBox *>(QStringLiteral("QVSavePanelCheckBox"));
        ASSERT_TRUE(keepBox);
        EXPECT_EQ(keepBox->text(), QStringLiteral("Garder les lignes"));
        EXPECT_FALSE(keepBox->isChecked());
        keepBox->click();
        EXPECT_TRUE(keepBox->isChecked());
        // A path is selected in the cancelled round as well, so the empty path expected there
        // shows that cancelling drops the selection.
        panel->selectFile(path);
        if (accept)
            static_cast<QDialog *>(panel)->accept();
        else
            panel->reject();
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->first, accept ? path : QString());
        // The tick comes back even with a cancelled panel. Only the path tells the two endings
        // apart.
        EXPECT_TRUE(ended->second);
    }
}

// A save panel of folders of one extension (a site): the name of such a
// folder typed and confirmed chooses it, once the person agrees to replace
// it, instead of opening it to save inside.
TEST_F(QVWindowSheetPresenterTest, ASavePanelOfFoldersChoosesAnExistingOneWhole)
{
    QTemporaryDir folder;
    const QString site = QDir(folder.path()).filePath(QStringLiteral("Liste.site"));
    // Creating the inner folder creates the site around it too, so the name typed below belongs to
    // a folder that exists and has something in it.
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/Images")));
    QVSavePanel save;
    save.title = QStringLiteral("Exporter");
    save.directory = folder.path();
    save.fileName = QStringLiteral("Liste.site");
    save.defaultSuffix = QStringLiteral("site");
    // This field marks folders with the suffix as things to be chosen whole; the default suffix
    // above only concerns the name.
    save.packageSuffix = QStringLiteral("site");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        std::optional<QString> saved;
        presenter.beginSavePanel(save, [&](const QString &chosen) { saved = chosen; });
        auto *panel = qobject_cast<QFileDialog *>(presenter.shownDialog());
        ASSERT_TRUE(panel);
        // This is the object name Qt gives the name field in its own file dialog. A native dialog
        // would have no such child, and the test would stop at the assertion.
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("Liste.site"));
        // Confirms as a person would, with Return in the name field, because a folder's name
        // entered there is what would normally make the panel go into it.
        QTest::keyClick(name, Qt::Key_Return);
        // The panel stays in the folder that holds the site, and asks.
        EXPECT_EQ(QDir(panel->directory().absolutePath()), QDir(folder.path()));
        QMessageBox *question = nullptr;
        // The question may come up only after the event loop has turned, so it is waited for. The
        // lambda stores the box it finds in the outer variable, which is used after the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            question = panel->findChild<QMessageBox *>(QStringLiteral("QVSavePanelReplace"));
            return question && question->isVisible();
        }));
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        // The first title is the French one of the fixture's language; the other is asked of the
        // alert code, so it follows the string tables.
        QAbstractButton *answer = replace ? buttonTitled(question, QStringLiteral("Remplacer"))
                                          : buttonTitled(question, QVAlert::cancelButtonTitle());
        ASSERT_TRUE(answer);
        answer->click();
        // Lets whatever the click has queued run before the result is read, so that an answer
        // still missing in the first round is really missing and not just late.
        QCoreApplication::processEvents();
        if (replace) {
            EXPECT_EQ(saved, site);
        } else {
            // Still choosing.
            EXPECT_FALSE(saved);
            // Refusing to replace closes the question, not the panel. The panel is then cancelled
            // by hand; otherwise it would stay up and the panel of the next round would have to
            // wait behind it.
            ASSERT_EQ(presenter.shownDialog(), panel);
            panel->reject();
            EXPECT_EQ(saved, QString());
        }
    }
}

TEST_F(QVWindowSheetPresenterTest, DestroyingThePresenterDismissesItsSheetWithoutAnswer)
{
    bool answered = false;
    // This pointer turns null by itself when the dialog is deleted, so it can be looked at after
    // the presenter has gone.
    QPointer<QDialog> box;
    {
        // A presenter of its own, since the fixture's one lives until the test is over and its end
        // could not be watched.
        QVWindowSheetPresenter doomed(&window);
        doomed.beginAlert(QVAlert::applicationAlert(QStringLiteral("Adieu")), [&](int) { answered = true; });
        // One alert is on screen and one is waiting when the presenter goes. Both share the flag,
        // so neither continuation may run.
        doomed.beginAlert(QVAlert::applicationAlert(QStringLiteral("Jamais")), [&](int) { answered = true; });
        box = doomed.shownDialog();
        ASSERT_TRUE(box);
    }
    // Right after the destruction the box may still exist, waiting to be deleted, but it must no
    // longer be seen.
    EXPECT_TRUE(!box || !box->isVisible());
    // Deletions put off with deleteLater() are not carried out by a plain processEvents() at this
    // level, so they are sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    EXPECT_FALSE(answered);
}

TEST(QVSheetPresenter, TheApplicationsAlertsAreApplicationModal)
{
    QVSheetPresenter &application = QVSheetPresenter::application();
    // Also makes sure that no scripted presenter is standing in at this moment; the rest needs a
    // real dialog.
    auto *real = dynamic_cast<QVWindowSheetPresenter *>(&application);
    ASSERT_TRUE(real);
    std::optional<int> answer;
    real->beginAlert(QVAlert::applicationAlert(QStringLiteral("Échec")), [&](int code) { answer = code; });
    QDialog *box = real->shownDialog();
    ASSERT_TRUE(box);
    // With no window to attach to, the alert has no parent and blocks the whole program, where a
    // window's alert blocks only its own window.
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(box->parentWidget());
    // No language is set in this test, so the button is taken by its place and not by its title.
    qobject_cast<QMessageBox *>(box)->buttons().first()->click();
    EXPECT_EQ(answer, 1);
}

// ---- the scripted presenter ----

TEST(QVScriptedSheetPresenter, AScriptedAlertIsAnsweredWhenTheEventLoopRunsNeverInsideTheCall)
{
    QVScriptedSheetPresenter presenter;
    // The script is ready before the request is made, which makes the check below meaningful: even
    // then the call itself must not answer.
    presenter.answerAlert(QStringLiteral("Enregistrer ?"), 0);
    std::optional<int> answer;
    presenter.beginAlert(QVAlert::saveConfirmation(QStringLiteral("Enregistrer ?"), QString()),
                         [&](int code) { answer = code; });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(presenter.hasSheet());
    // An ordinary turn of the event loop is enough to deliver the answer, without a call to
    // deliverAnswers().
    QCoreApplication::processEvents();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(presenter.hasSheet());
    // The request stays on record after its answer, so a test can still look at what was asked.
    ASSERT_EQ(presenter.requests().size(), 1);
    const auto &request = presenter.requests().first();
    EXPECT_EQ(request.kind, QVScriptedSheetPresenter::Kind::Alert);
    EXPECT_EQ(request.alert.buttons.size(), 3);
    EXPECT_TRUE(request.answered);
}

TEST(QVScriptedSheetPresenter, ScriptsMatchByKindAndTitleInOrder)
{
    QVScriptedSheetPresenter presenter;
    // Each request takes the first unused script that fits it. The first "A" passes over the one
    // for "B" and takes the 5, the second "A" takes the 1, and "B" still finds its 7.
    presenter.answerAlert(QStringLiteral("B"), 7);
    presenter.answerAlert(QString(), 5); // any title
    presenter.answerAlert(QStringLiteral("A"), 1);
    presenter.answerSavePanel(QStringLiteral("/tmp/x.quirel"));
    QStringList log;
    auto alert = [](const QString &title) {
        return QVAlert::withButtons(QVAlert::Style::Warning, title, QString(), QStringLiteral("OK"));
    };
    presenter.beginAlert(alert(QStringLiteral("A")), [&](int c) { log << QStringLiteral("A%1").arg(c); });
    presenter.beginAlert(alert(QStringLiteral("A")), [&](int c) { log << QStringLiteral("A%1").arg(c); });
    presenter.beginAlert(alert(QStringLiteral("B")), [&](int c) { log << QStringLiteral("B%1").arg(c); });
    // The script for the save panel is matched by kind, so the alert scripts queued before it do
    // not stand in its way.
    presenter.beginSavePanel(QVSavePanel{}, [&](const QString &p) { log << p; });
    // Answers everything at once, without the event loop, and in the order of the requests, not of
    // the scripts.
    presenter.deliverAnswers();
    // The first "A" takes the script for any title, the one for "A" stays for the second.
    EXPECT_EQ(log, (QStringList{QStringLiteral("A5"), QStringLiteral("A1"), QStringLiteral("B7"),
                                QStringLiteral("/tmp/x.quirel")}));
    EXPECT_EQ(presenter.unusedScriptCount(), 0);
}

TEST(QVScriptedSheetPresenter, ARequestNoScriptFitsWaitsForALaterScript)
{
    QVScriptedSheetPresenter presenter;
    std::optional<QStringList> opened;
    presenter.beginOpenPanel(QVOpenPanel{QStringLiteral("Importer"), {}, {}, false, false, {}, false},
                             [&](const QStringList &paths) { opened = paths; });
    // Right kind but another title, so it does not fit the request.
    presenter.answerOpenPanel({QStringLiteral("/a")}, QStringLiteral("Ouvrir"));
    presenter.deliverAnswers();
    EXPECT_FALSE(opened);
    // Neither side is lost by the mismatch: the request goes on waiting and the script stays in
    // the queue.
    EXPECT_EQ(presenter.unansweredCount(), 1);
    EXPECT_EQ(presenter.unusedScriptCount(), 1);
    presenter.answerOpenPanel({}, QStringLiteral("Importer")); // cancelled
    // The waiting request is tried again and now finds its script, passing over the earlier one
    // for another title.
    presenter.deliverAnswers();
    EXPECT_EQ(opened, QStringList());
    EXPECT_EQ(presenter.unansweredCount(), 0);
}

TEST(QVScriptedSheetPresenter, ASheetIsFilledByTheScriptWhenItsAnswerIsDelivered)
{
    QVScriptedSheetPresenter presenter;
    QDialog sheet;
    sheet.setObjectName(QStringLiteral("QVNameSheet"));
    auto *field = new QLineEdit(&sheet);
    // Sheets are matched by object name. The function runs only at delivery: it fills the dialog
    // as a person would, and what it returns becomes the result.
    presenter.answerSheet(QStringLiteral("QVNameSheet"), [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(QStringLiteral("Clients"));
        return int(QDialog::Accepted);
    });
    QString name;
    // Neither Rejected (0) nor Accepted (1), so a continuation that never ran would show.
    int result = -1;
    presenter.beginSheet(&sheet, [&](int r) {
        result = r;
        // Reads the field inside the continuation, which works only if the script has filled the
        // dialog before the continuation is called.
        name = field->text();
    });
    EXPECT_TRUE(name.isEmpty());
    presenter.deliverAnswers();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(name, QStringLiteral("Clients"));
    // The result is stored in the dialog as well as passed on, so code that asks the dialog itself
    // gets the same answer.
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible()); // nothing is ever shown
}

TEST(QVScriptedSheetPresenter, AContinuationThatBeginsAnotherSheetIsAnsweredInTheSameDelivery)
{
    QVScriptedSheetPresenter presenter;
    presenter.answerAlert(QStringLiteral("Enregistrer ?"), QVAlert::DefaultReturn);
    presenter.answerSavePanel(QStringLiteral("/tmp/Liste.quirel"));
    QString savedTo;
    presenter.beginAlert(
        QVAlert::saveConfirmation(QStringLiteral("Enregistrer ?"), QString()), [&](int code) {
            if (code == QVAlert::DefaultReturn)
                presenter.beginSavePanel(QVSavePanel{}, [&](const QString &path) { savedTo = path; });
        });
    presenter.deliverAnswers();
    EXPECT_EQ(savedTo, QStringLiteral("/tmp/Liste.quirel"));
    EXPECT_EQ(presenter.requests().size(), 2);
}

TEST(QVScriptedSheetPresenter, ItStandsInForTheApplicationsPresenterWhileItLives)
{
    // Kept from before the scripted presenter is installed, to compare with at the end.
    QVSheetPresenter *real = &QVSheetPresenter::application();
    {
        QVScriptedSheetPresenter presenter;
        presenter.installAsApplicationPresenter();
        EXPECT_EQ(&QVSheetPresenter::application(), &presenter);
    }
    // Leaving the block was enough to bring the former presenter back: the destructor undoes the
    // installation.
    EXPECT_EQ(&QVSheetPresenter::application(), real);
}

} // namespace
