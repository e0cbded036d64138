// Escape in every dialog the program opens over a window: each sheet shown
// through the window's real presenter is cancelled by Escape pressed where
// its keyboard focus is; each alert answers Escape with its cancelling
// button, or with its safe first one when it has none, and shows the icon
// of what it is (a question, a warning, an error); a refusal wraps inside
// its sheet.
#include "DocumentFixture.h"
#include "WindowSheets.h"

#include "editors/QVFunctionSelectionWindow.h"
#include "editors/QVGetNumberFormatter.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVProgressSheet.h"
#include "labels/QVGetPoseNumber.h"
#include "model/QVTask.h"
#include "services/QVCommentPanel.h"
#include "services/QVModelSaveWindow.h"
#include "services/QVReleaseNotesWindow.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/QVToolbarConfiguration.h"
#include "window/QVToolbarCustomizeSheet.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetInsertBreakFlags.h"
#include "window/sheets/QVGetInsertColumnFlags.h"
#include "window/sheets/QVGetInsertRowFlags.h"
#include "window/sheets/QVGetMultipleTaskComponents.h"
#include "window/sheets/QVGetSingleTaskComponents.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each case builds its own, so that no sheet or alert left by one case can stand over the window
// of the next.
struct Parent
{
    QWidget window;
    // Declared after the window it points to: members are built in order and destroyed in reverse,
    // so the window outlives its presenter.
    QVWindowSheetPresenter presenter{&window};
    Parent()
    {
        window.resize(700, 500);
        window.show();
        // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Escape pressed where the shown dialog's keyboard focus is.
void pressEscapeIn(QWidget *dialog)
{
    // focusWidget() only reports a widget of the active window, so the dialog has to be active
    // before the focus is read.
    QApplication::setActiveWindow(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget *focus = QApplication::focusWidget();
    // With no focus, or a focus left outside the dialog, the key goes to the dialog itself.
    // isAncestorOf() is false for the dialog too, so a dialog that holds its own focus takes the
    // same branch.
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
    // Runs what the key has queued. The dialog may still need longer to end, so callers wait for
    // the result rather than read it at once.
    QCoreApplication::processEvents();
}

using WindowSheets::Sheet;

// Each sheet, opened alone through the window's presenter, ends rejected
// when Escape is pressed in it.
void expectEachCancelledByEscape(const std::vector<Sheet> &sheets)
{
    for (const Sheet &sheet : sheets) {
        Parent parent;
        // A guarded pointer, because the dialog may be deleted while events run; the tests of it
        // below then read null instead of a dangling address.
        QPointer<QDialog> dialog = sheet.make(&parent.window);
        // Empty until the callback runs. QDialog::Rejected is 0, so a plain int starting at 0
        // would pass for a cancelled sheet that never ended.
        std::optional<int> result;
        parent.presenter.beginSheet(dialog, [&result](int code) { result = code; });
        // A failed ASSERT returns from this helper, so the sheets after the one named are not
        // tried.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); })) << sheet.name;
        pressEscapeIn(dialog);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); })) << sheet.name;
        EXPECT_EQ(result, std::optional<int>(QDialog::Rejected)) << sheet.name;
        // Ends the sheet before the next round opens its own; if it is already gone the pointer is
        // null, and deleting null does nothing.
        delete dialog.data();
    }
}

} // namespace

TEST(DialogsEscape, EverySheetOfTheWindowIsCancelledByEscape)
{
    expectEachCancelledByEscape(WindowSheets::all());
}

TEST(DialogsEscape, TheTemplateSaveSheetIsCancelledByEscapeAndItsRefusalWraps)
{
    Parent parent;
    QVModelSaveInfo info;
    info.modelName = QStringLiteral("Ventes");
    std::optional<int> ended;
    // The callback keeps the ending code alone; the template description handed back with it is
    // ignored.
    QPointer<QVModelSaveWindow> sheet = QVModelSaveWindow::showModelSaveWindow(
        &parent.window, parent.presenter, info, [&](int code, const QVModelSaveInfo &) { ended = code; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet && sheet->isVisible(); }));
    QTest::qWait(20);
    // A "/" typed once the sheet is up: the refusal shows every line of it.
    QLabel *error = sheet->errorTextField();
    // Checked before typing, so that the text found later can only come from the refused
    // character.
    EXPECT_TRUE(error->text().isEmpty());
    sheet->nameField()->setFocus();
    // Moves the caret to the end without selecting, so that the keys add to the name instead of
    // replacing it: "Ventes" becomes "Ventes/2026".
    sheet->nameField()->end(false);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("/2026"));
    QTest::qWait(20);
    // Fatal, because the height checks below would mean nothing on an empty label.
    ASSERT_FALSE(error->text().isEmpty());
    EXPECT_TRUE(error->wordWrap());
    // heightForWidth() is the height the wrapped text needs at the label's present width; a
    // smaller label would cut off its last lines.
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << error->text().toStdString();
    // The sheet itself must have room too: a label that grew inside a sheet that did not would
    // squeeze or hide the other rows.
    EXPECT_GE(sheet->height(), sheet->layout()->totalHeightForWidth(sheet->width()));
    pressEscapeIn(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }));
    // Any code but 1, the value of QDialog::Accepted, counts as cancelled here; the wait above has
    // already required that some code came.
    EXPECT_NE(ended, std::optional<int>(1));
}

TEST(DialogsEscape, AlertsAnswerEscapeAndShowTheIconOfWhatTheyAre)
{
    // "Supprimer" first: Escape answers the "Annuler" after it.
    QVAlert deletion =
        QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Supprimer la tâche « Membres » ?"),
                             QString(), QStringLiteral("Supprimer"), QStringLiteral("Annuler"));
    // Names the second button as the cancelling one. The "warning with a way on" case below also
    // has two buttons but no such mark, and there Escape is expected to give the first.
    deletion.cancelReturn = QVAlert::AlternateReturn;
    // The deletion of a column: a critical choice, whatever it asks.
    QVAlert columnDeletion =
        QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Supprimer la colonne « Ville » ?"),
                             QString(), QStringLiteral("Annuler"), QStringLiteral("Supprimer"));
    // The buttons are the same as in "deletion whose first answer cancels" below, and Escape gives
    // the same answer; with this flag the expected icon goes from Question to Critical.
    columnDeletion.critical = true;
    const struct
    {
        const char *name;
        QVAlert alert;
        int escapeAnswer;
        // The style does not settle the icon: among the alerts made with Style::Critical, the
        // table expects a warning, an error and a question.
        QMessageBox::Icon icon;
    } cases[] = {
        {"save question",
         QVAlert::saveConfirmation(
             QStringLiteral("Voulez-vous enregistrer les modifications de l’étiquette ?"),
             QStringLiteral("Vos modifications seront perdues.")),
         QVAlert::OtherReturn, QMessageBox::Question},
        {"warning with a way on",
         QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Quirel"),
                              QStringLiteral("La fonction ne donne pas un texte."),
                              QStringLiteral("D’accord"), QStringLiteral("Ignorer")),
         QVAlert::DefaultReturn, QMessageBox::Warning},
        {"failure",
         QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Le fichier est illisible."),
                              QString(), QStringLiteral("D’accord")),
         QVAlert::DefaultReturn, QMessageBox::Critical},
        {"application", QVAlert::applicationAlert(QStringLiteral("Le document n’existe plus.")),
         QVAlert::DefaultReturn, QMessageBox::Warning},
        {"deletion", deletion, QVAlert::AlternateReturn, QMessageBox::Question},
        {"deletion whose first answer cancels",
         QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Supprimer la ligne « Ville » ?"),
                              QString(), QStringLiteral("Annuler"), QStringLiteral("Supprimer")),
         QVAlert::DefaultReturn, QMessageBox::Question},
        {"critical deletion", columnDeletion, QVAlert::DefaultReturn, QMessageBox::Critical},
    };
    for (const auto &c : cases) {
        Parent parent;
        std::optional<int> answer;
        parent.presenter.beginAlert(c.alert, [&answer](int code) { answer = code; });
        // Read straight after beginAlert(), with no wait: the presenter must already hold the box,
        // and it must be a QMessageBox, or the cast gives null.
        auto *box = qobject_cast<QMessageBox *>(parent.presenter.shownDialog());
        ASSERT_NE(box, nullptr) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); })) << c.name;
        // Checked before Escape, since the box may not outlive its answer.
        EXPECT_EQ(box->icon(), c.icon) << c.name;
        pressEscapeIn(box);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); })) << c.name;
        EXPECT_EQ(answer, std::optional<int>(c.escapeAnswer)) << c.name;
    }
}

TEST(DialogsEscape, TheReleaseNotesAndTheCommentPanelCloseOnEscape)
{
    QVReleaseNotesWindow &notes = QVReleaseNotesWindow::sharedWindow();
    notes.showReleaseNotesWindow();
    // The window belongs to the shared instance, not to the test, and it is still read after
    // closing: Escape must hide it, not destroy it.
    QWidget *notesWindow = notes.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notesWindow));
    pressEscapeIn(notesWindow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notesWindow->isVisible(); }));

    // The comment panel has Annuler, and Escape does as it does.
    QVCommentPanel &comment = QVCommentPanel::sharedPanel();
    // The button comes first, then Escape on the same shared panel, so the second round also shows
    // that a cancelled panel can be opened again.
    for (const bool byButton : {true, false}) {
        comment.showCommentPanel();
        QWidget *panel = comment.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        ASSERT_NE(comment.cancelButton(), nullptr);
        EXPECT_TRUE(comment.cancelButton()->isVisible());
        if (byButton)
            QTest::mouseClick(comment.cancelButton(), Qt::LeftButton);
        else
            pressEscapeIn(panel);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); })) << byButton;
    }
}

TEST(DialogsEscape, TheTaskFunctionAndToolbarSheetsAreCancelledByEscape)
{
    const std::vector<Sheet> sheets{
        {"task components",
         [](QWidget *parent) {
             const QVariantMap info{{QStringLiteral("QVTaskSourceName"), QStringLiteral("Par ville")},
                                    {QStringLiteral("QVTaskDestinationName"), QStringLiteral("Impayés")}};
             return new QVGetSingleTaskComponents(info, QVTask::SortFlag | QVTask::StyleFlag, parent);
         }},
        {"tasks components",
         [](QWidget *parent) {
             const QVariantMap info{{QStringLiteral("QVTaskSourceName"), QStringLiteral("Par ville")},
                                    {QStringLiteral("QVTaskDestinationNames"),
                                     QStringList{QStringLiteral("Impayés"), QStringLiteral("Relances")}}};
             return new QVGetMultipleTaskComponents(info, QVTask::SortFlag, parent);
         }},
        {"functions", [](QWidget *parent) { return new QVFunctionSelectionWindow(parent); }},
        {"toolbar",
         [](QWidget *parent) {
             QVToolbarConfiguration configuration;
             configuration.items = QVToolbarConfiguration::defaultItems();
             return new QVToolbarCustomizeSheet(
                 configuration, [](const QString &identifier) { return identifier; }, parent);
         }},
    };
    expectEachCancelledByEscape(WindowSheets::all());
}

TEST(DialogsEscape, EscapeOnAProgressSheetCancelsTheJobAsItsButtonDoes)
{
    Parent parent;
    // Not deleted by the test: the last check expects the sheet to go by itself once its job has
    // ended.
    auto *sheet = new QVProgressSheet(QStringLiteral("Exportation…"), &parent.window);
    // Atomic because the job writes it while the test goes on handling events.
    std::atomic<bool> stopped{false};
    // Three states: empty while the job runs, then false for a job that ran to its end or true for
    // a cancelled one.
    std::optional<bool> cancelled;
    sheet->start(
        [&stopped](QVProgress &progress) {
            // A long job: it ends when it is told to stop, or after ten seconds.
            for (int i = 0; i < 1000 && !progress.isCancelled(); ++i)
                QThread::msleep(10);
            stopped = progress.isCancelled();
        },
        [&cancelled](bool wasCancelled) { cancelled = wasCancelled; });
    QPointer<QVProgressSheet> guarded(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guarded && guarded->isVisible(); }));
    pressEscapeIn(sheet);
    // Five seconds is shorter than the ten the job takes when left alone, so a job that simply ran
    // out cannot pass for a cancelled one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled.has_value(); }, 5000));
    EXPECT_EQ(cancelled, std::optional<bool>(true));
    // The callback reports what the sheet believes; this is what the job itself saw as its last
    // act before returning.
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarded.isNull(); }));
}

// The sheets that accept say so in the program's own word ("D'accord" in
// French), from the string tables, never the toolkit's "OK".
TEST(DialogsEscape, TheSheetsAcceptInTheProgramsOwnWord)
{
    // Set before any sheet is made, as the titles are read from sheets that are built but never
    // shown.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    const std::vector<Sheet> sheets{
        {"number format", [](QWidget *parent) { return new QVGetNumberFormatter(parent); }},
        {"pose", [](QWidget *parent) { return new QVGetPoseNumber(parent); }},
        {"toolbar",
         [](QWidget *parent) {
             QVToolbarConfiguration configuration;
             configuration.items = QVToolbarConfiguration::defaultItems();
             return new QVToolbarCustomizeSheet(
                 configuration, [](const QString &identifier) { return identifier; }, parent);
         }},
    };
    for (const Sheet &sheet : sheets) {
        Parent parent;
        // Declared after the parent window, so it is destroyed first and takes itself off the
        // window's children; the window then does not delete it a second time.
        std::unique_ptr<QDialog> dialog(sheet.make(&parent.window));
        QStringList titles;
        // The search goes down through nested widgets, and the mnemonic mark is removed from each
        // title, so that "D’&accord" compares equal to "D’accord".
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            titles << QString(button->text()).remove(u'&');
        EXPECT_TRUE(titles.contains(QVAlert::okButtonTitle()))
            << sheet.name << ": " << titles.join(u'|').toStdString();
        // Fixes the word itself: the check above would also pass if both the button and
        // okButtonTitle() said "OK".
        EXPECT_EQ(QVAlert::okButtonTitle(), QStringLiteral("D’accord"));
        EXPECT_FALSE(titles.contains(QStringLiteral("OK"))) << sheet.name;
    }
    // The main bundle is shared by the whole process, so the language must not stay set for later
    // tests. The loop uses only EXPECTs, which do not leave the test, so a wrong title still lets
    // this line run.
    QVBundle::mainBundle().setLanguageFolder(QString());
}
