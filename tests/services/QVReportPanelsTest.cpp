// The comment and crash-report panels, offscreen, driven as a user would:
// Send follows the text, Later and Never show are stored, a failed
// hand-over gives Send back as each panel says, Save writes the report
// and the log.
#include "services/QVCommentPanel.h"
#include "services/QVCrashReportPanel.h"
#include "services/QVReportMAIL.h"
#include "services/QVSystemManager.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVClock.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// Takes the place of the desktop's mail program while it lives, keeps the links it is given and
// answers as accepts says. As a member of the fixture it is installed before SetUp runs and
// removed after TearDown.
struct HandOver : QVMailHandOver
{
    QList<QUrl> urls;
    bool accepts = true;
    HandOver() { QVMailHandOver::setCurrent(this); }
    ~HandOver() override { QVMailHandOver::setCurrent(nullptr); }
    bool openMailUrl(const QUrl &url) override
    {
        urls.append(url);
        return accepts;
    }
};

// French, a pinned clock, a crash log in a folder of the test's, and the
// panels' settings forgotten after.
struct PanelTest : ::testing::Test
{
    QTemporaryDir crashes;
    QString log;
    HandOver handOver;
    QVScriptedSheetPresenter presenter;
    // An exact time, so that a date reckoned from the clock can be compared for equality and not
    // within a tolerance.
    const QDateTime now{QDate(2024, 6, 3), QTime(14, 30)};

    // The language, the clock and the crash folder are all set before a test makes its panel,
    // since the panels' texts, dates and log depend on them. They are shared by the process, and
    // TearDown undoes each one.
    void SetUp() override
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        QVClock::setFixedNow(now);
        log = crashes.filePath(QStringLiteral("Quirel_2024-06-03-101500_77.crash"));
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The last line is "é" in UTF-8, the two bytes C3 A9. One test expects them shown as two
        // characters, another expects them saved unchanged.
        file.write("Quirel crash report\nSignal: 11 SIGSEGV (segmentation fault)\n\xc3\xa9\n");
        file.close();
        QVSystemManager::sharedManager().setCrashReportsFolder(crashes.path());
    }
    void TearDown() override
    {
        QVClock::clearFixedNow();
        QVSystemManager::sharedManager().setCrashReportsFolder(QString());
        // Stored settings outlast a panel. Left in place, a Never show or a mail address from one
        // test would change what the next one finds.
        for (const char *key :
             {QVCrashReportPanel::kNextCheckDateKey, QVCrashReportPanel::kNeverShowWindowKey,
              QVCrashReportPanel::kLastSendDateKey, QVReportPanel::kMailAddressKey})
            QVUserDefaults::removeObjectForKey(QLatin1String(key));
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    // Replaces the text through key events, as a user would, so the view sends its usual change
    // signals. The selection made first is what the first key replaces; an empty text sends no key
    // and leaves the view as it was.
    static void type(QPlainTextEdit *view, const QString &text)
    {
        view->setFocus();
        view->selectAll();
        QTest::keyClicks(view, text);
    }
};

TEST_F(PanelTest, ABlankCommentKeepsSendDisabled)
{
    QVCommentPanel panel;
    panel.showCommentPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    // The invitation is selected so that typing replaces it.
    EXPECT_EQ(panel.commentTextView()->textCursor().selectedText(),
              QVLocalizedString(QStringLiteral("QVSendComment_Default_Comment")));
    // The invitation counts as text: Send is enabled before the user has typed anything.
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    // Empty, spaces only, and a mix of line breaks, spaces and a tab: a test for an empty text
    // alone would let the last two through.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\n\n \t\n")}) {
        panel.commentTextView()->setPlainText(blank);
        EXPECT_FALSE(panel.sendButton()->isEnabled()) << qPrintable(blank);
    }
    type(panel.commentTextView(), QStringLiteral("Bravo"));
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    panel.window()->close();
}

TEST_F(PanelTest, ACommentIsHandedOverThenSendReadsClose)
{
    // Stored before the panel is shown, which must fill the address field from it.
    QVUserDefaults::setStringValueForKey(QStringLiteral("moi@example.org"),
                                         QLatin1String(QVReportPanel::kMailAddressKey));
    QVCommentPanel panel;
    panel.showCommentPanel();
    EXPECT_EQ(panel.mailAddressTextField()->text(), QStringLiteral("moi@example.org"));
    type(panel.commentTextView(), QStringLiteral("Il manque \"une\" colonne & un #total"));
    // Changed in the field only. The click on Send is what stores it, as the check on the setting
    // shows further down.
    panel.mailAddressTextField()->setText(QStringLiteral("autre@example.org"));
    panel.sendButton()->click();
    ASSERT_EQ(handOver.urls.size(), 1);
    EXPECT_EQ(QUrlQuery(handOver.urls[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Il manque \"une\" colonne & un #total"));
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(QVReportPanel::kMailAddressKey),
                                                              QString()),
              QStringLiteral("autre@example.org"));
    EXPECT_EQ(panel.sendProgressTextField()->text(),
              QVLocalizedString(QStringLiteral("QVSendComment_Success")));
    EXPECT_EQ(panel.sendButton()->text(),
              QVLocalizedString(QStringLiteral("QVSendComment_Button_Title_Close")));
    // Close closes; opened again, the panel starts afresh.
    panel.sendButton()->click();
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(handOver.urls.size(), 1);
    // Opening after a close resets the button's title and the progress text left by the last send.
    panel.showCommentPanel();
    EXPECT_EQ(panel.sendButton()->text(),
              QVLocalizedString(QStringLiteral("QVSendComment_Button_Title_Send")));
    EXPECT_TRUE(panel.sendProgressTextField()->text().isEmpty());
    // Shown again while on screen, it keeps its text.
    type(panel.commentTextView(), QStringLiteral("Second"));
    // The window is still visible here, so this call must not reset it: a comment being written
    // would be lost.
    panel.showCommentPanel();
    EXPECT_EQ(panel.commentTextView()->toPlainText(), QStringLiteral("Second"));
    panel.window()->close();
}

TEST_F(PanelTest, AFailedHandOverGivesSendBackAsEachPanelSays)
{
    // Both panels below share this hand-over, so both sends are refused.
    handOver.accepts = false;
    // The comment panel: only after the comment is edited again.
    QVCommentPanel comment;
    comment.showCommentPanel();
    type(comment.commentTextView(), QStringLiteral("Un avis"));
    comment.sendButton()->click();
    EXPECT_EQ(comment.sendProgressTextField()->text(),
              QVLocalizedString(QStringLiteral("QVSendComment_Failed")));
    // Send stays disabled although the text is not blank. The single key typed next is an edit,
    // and it brings the button back with its first title.
    EXPECT_FALSE(comment.sendButton()->isEnabled());
    QTest::keyClicks(comment.commentTextView(), QStringLiteral("!"));
    EXPECT_TRUE(comment.sendButton()->isEnabled());
    EXPECT_EQ(comment.sendButton()->text(),
              QVLocalizedString(QStringLiteral("QVSendComment_Button_Title_Send")));
    comment.window()->close();

    // The crash panel: at once, Later staying hidden, no date stored.
    QVCrashReportPanel crash;
    crash.showCrashReportPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(crash.window()));
    EXPECT_TRUE(crash.laterButton()->isVisible());
    type(crash.commentTextView(), QStringLiteral("J'importais"));
    crash.sendButton()->click();
    // Two links in all, one refused from each panel: the crash panel did reach the hand-over
    // before it failed.
    EXPECT_EQ(handOver.urls.size(), 2);
    EXPECT_TRUE(crash.sendButton()->isEnabled());
    EXPECT_FALSE(crash.laterButton()->isVisible());
    EXPECT_TRUE(crash.sendProgressTextField()->isVisible());
    // The default passed in is an invalid date, so an invalid answer shows that no send date was
    // stored for a report that never left.
    EXPECT_FALSE(QVUserDefaults::dateValueForKeyInDefaultValue(
                     QLatin1String(QVCrashReportPanel::kLastSendDateKey), QDateTime())
                     .isValid());
    EXPECT_TRUE(QVCrashReportPanel::checkApplicationRunning());
    crash.window()->close();
}

TEST_F(PanelTest, TheCrashPanelShowsTheLogAsLatin1InAFixedPitchReadOnlyView)
{
    QVCrashReportPanel panel;
    // The second tab is chosen before the panel is shown, to check that showing it brings the
    // first tab back.
    panel.tabView()->setCurrentIndex(1);
    panel.showCrashReportPanel();
    EXPECT_EQ(panel.tabView()->currentIndex(), 0);
    QPlainTextEdit *logView = panel.crashReportTextView();
    EXPECT_TRUE(logView->isReadOnly());
    // Fixed pitch as the reader sees it: narrow and wide letters take the
    // same room (some monospaced faces do not declare themselves so).
    const QFontMetricsF metrics(logView->font());
    // Equal widths for four i's and four W's hold only in a font of fixed pitch, whatever the font
    // says of itself.
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
                     metrics.horizontalAdvance(QStringLiteral("WWWW")));
    // The UTF-8 "é" of the log shows as its two ISO Latin 1 characters.
    EXPECT_TRUE(logView->toPlainText().endsWith(QStringLiteral("\u00c3\u00a9\n")));
    EXPECT_TRUE(logView->toPlainText().startsWith(QLatin1String("Quirel crash report\nSignal: 11")));
    panel.window()->close();
}

TEST_F(PanelTest, ALongLogShowsAsOneWholeTextWouldWithItsLineEndsAndEveryByte)
{
    // Longer than the pieces the log is read by, with a CR LF cut by a
    // piece's end, lone CRs, and every byte value.
    QByteArray bytes;
    // The 256 values come first, so zero, the control characters and the upper half of Latin 1 all
    // go through the reading.
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    while (bytes.size() < (1 << 20) - 1)
        bytes += "#12 0x00007f0c2c23c050 in QVDocument::commit at window/QVDocumentEditing.cpp:412\n";
    // Cut to 1,048,575 bytes, one short of 1 MiB. The carriage return added next is the last byte
    // of the first MiB and its line feed the first byte of the second, so a reader working in
    // pieces of that size must join them or show an extra line.
    bytes.truncate((1 << 20) - 1);
    bytes += "\r\nafter the cut\rlone\r\n";
    // One line of 300,000 letters with no break in it, then a lone carriage return as the very
    // last byte, which has nothing after it to pair with and must still end the line.
    bytes += QByteArray(300000, 'x') + "\r";
    {
        // The file is closed at the end of this block, so all the bytes are written before the
        // panel reads them. It replaces the short log from SetUp under the same path.
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The reference: the same bytes set in one go. Comparing with another view, not with the
    // string, applies the same treatment of line ends and special characters to both sides.
    QPlainTextEdit whole;
    whole.setPlainText(QString::fromLatin1(bytes));
    QVCrashReportPanel panel;
    panel.showCrashReportPanel();
    const QPlainTextEdit *logView = panel.crashReportTextView();
    EXPECT_EQ(logView->blockCount(), whole.blockCount());
    EXPECT_EQ(logView->toPlainText(), whole.toPlainText());
    // However the text was put in, the cursor ends at the beginning, so the log opens at its first
    // line.
    EXPECT_EQ(logView->textCursor().position(), 0);
    panel.window()->close();
}

TEST_F(PanelTest, LaterStoresADate24HoursAheadAndNeverShowIsStoredOnClick)
{
    QVCrashReportPanel panel;
    panel.showCrashReportPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    EXPECT_FALSE(panel.neverShowWindowButton()->isChecked());
    // On the box itself, at the left of the check box.
    const QPoint box(6, panel.neverShowWindowButton()->height() / 2);
    QTest::mouseClick(panel.neverShowWindowButton(), Qt::LeftButton, {}, box);
    // The default is the opposite of what is expected, here and in the second check: had the click
    // stored nothing, the default would come back and the test would fail.
    EXPECT_TRUE(QVUserDefaults::boolValueForKeyInDefaultValue(
        QLatin1String(QVCrashReportPanel::kNeverShowWindowKey), false));
    QTest::mouseClick(panel.neverShowWindowButton(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(QVUserDefaults::boolValueForKeyInDefaultValue(
        QLatin1String(QVCrashReportPanel::kNeverShowWindowKey), true));

    QTest::mouseClick(panel.laterButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.window()->isVisible());
    // The clock is pinned at 14:30 on the 3rd of June 2024, so the date stored is 14:30 on the
    // 4th, to the second.
    EXPECT_EQ(QVUserDefaults::dateValueForKeyInDefaultValue(
                  QLatin1String(QVCrashReportPanel::kNextCheckDateKey), QDateTime()),
              now.addSecs(24 * 3600));
    // The stored choices come back when the panel opens again.
    QVUserDefaults::setBoolValueForKey(true, QLatin1String(QVCrashReportPanel::kNeverShowWindowKey));
    panel.showCrashReportPanel();
    EXPECT_TRUE(panel.neverShowWindowButton()->isChecked());
    panel.window()->close();
}

TEST_F(PanelTest, SaveWritesTheReportAndTheLog)
{
    QTemporaryDir folder;
    QVCrashReportPanel crash;
    crash.setSheetPresenter(&presenter);
    crash.showCrashReportPanel();
    type(crash.commentTextView(), QStringLiteral("Je triais 10 000 lignes."));
    const QString crashFile = folder.filePath(QStringLiteral("plantage.txt"));
    // The answer is prepared before the click that asks for it, and deliverAnswers then hands it
    // to the panel. The file is looked for only after that.
    presenter.answerSavePanel(crashFile);
    crash.saveButton()->click();
    presenter.deliverAnswers();
    QFile saved(crashFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray contents = saved.readAll();
    EXPECT_TRUE(contents.contains("Je triais 10 000 lignes.")) << contents.constData();
    EXPECT_TRUE(contents.contains("Quirel_2024-06-03-101500_77.crash"));
    // The log is copied as bytes and not from the text shown: turned into Latin 1 characters and
    // saved as UTF-8, C3 A9 would become the four bytes C3 83 C2 A9.
    EXPECT_TRUE(
        contents.endsWith("Signal: 11 SIGSEGV (segmentation fault)\n\xc3\xa9\n")); // the log's own bytes
    // Stops the test if the count is wrong, since the next line reads the first request by its
    // index.
    ASSERT_EQ(presenter.requests().size(), 1);
    EXPECT_EQ(presenter.requests()[0].savePanel.fileName,
              QVLocalizedString(QStringLiteral("QVCrashReportPanel_Save_File_Name")));
    crash.window()->close();

    QVCommentPanel comment;
    comment.setSheetPresenter(&presenter);
    comment.showCommentPanel();
    comment.commentTextView()->setPlainText(QStringLiteral("Merci « beaucoup »"));
    const QString commentFile = folder.filePath(QStringLiteral("avis.txt"));
    presenter.answerSavePanel(commentFile);
    comment.saveButton()->click();
    presenter.deliverAnswers();
    QFile savedComment(commentFile);
    ASSERT_TRUE(savedComment.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(savedComment.readAll()).contains(QStringLiteral("Merci « beaucoup »")));

    // A place that cannot be written: an alert, nothing else.
    presenter.answerSavePanel(folder.filePath(QStringLiteral("missing/folder/avis.txt")));
    presenter.answerAlert(QString(), 1);
    comment.saveButton()->click();
    presenter.deliverAnswers();
    // Four requests in order: the save panel of the crash report, the two of the comment, then the
    // alert at index 3. One call of deliverAnswers covers both the failed save and the alert it
    // raises.
    ASSERT_EQ(presenter.requests().size(), 4);
    EXPECT_EQ(presenter.requests()[3].kind, QVScriptedSheetPresenter::Kind::Alert);
    comment.window()->close();
}

} // namespace
