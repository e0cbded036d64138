/*
 * Shows the last crash log beside a field for the user's description and keeps, in the user
 * defaults, the dates and the refusal that govern later offers. showCrashReportPanel brings the
 * window back to its starting state and loads the log through loadCrashLog. On sending, willSend
 * switches the window to its progress display, send passes description and log path to
 * QVReportMAIL, and didSend records the outcome. The log's path is asked of QVSystemManager each
 * time it is needed, not kept here.
 */
#include "services/QVCrashReportPanel.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "services/QVReportMAIL.h"
#include "services/QVSystemManager.h"
#include "values/QVClock.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimeZone>

using QVLocalized::text;

QVCrashReportPanel &QVCrashReportPanel::sharedPanel()
{
    static QVCrashReportPanel *panel = new QVCrashReportPanel; // lives for the whole run
    return *panel;
}

QVCrashReportPanel::QVCrashReportPanel()
{
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(text("QVCrashReportPanel_Heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    heading->setWordWrap(true);
    auto *explanation = new QLabel(text("QVCrashReportPanel_Explanation"));
    explanation->setWordWrap(true);
    mTabView = new QTabWidget;
    mTabView->setObjectName(QStringLiteral("tabView"));
    mCommentTextView = new QPlainTextEdit;
    mCommentTextView->setObjectName(QStringLiteral("commentText"));
    mCommentTextView->setTabChangesFocus(true);
    mCrashReportTextView = new QPlainTextEdit;
    mCrashReportTextView->setObjectName(QStringLiteral("crashLogText"));
    mCrashReportTextView->setReadOnly(true);
    // The log is never edited, so its insertion need not be recorded for undo.
    mCrashReportTextView->setUndoRedoEnabled(false);
    // Long lines wrap: without wrapping, the view would lay out the whole log
    // at once to learn its widest line.
    mCrashReportTextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mCrashReportTextView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mTabView->addTab(mCommentTextView, text("QVCrashReportPanel_Tab_Description"));
    mTabView->addTab(mCrashReportTextView, text("QVCrashReportPanel_Tab_Log"));
    mNeverShowWindowButton = new QCheckBox(text("QVCrashReportPanel_Never_Show"));
    mNeverShowWindowButton->setObjectName(QStringLiteral("neverShowButton"));
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addWidget(mTabView, 1);
    // The steps below use mWindow, mSaveButton and the button row, so they have to come after this
    // call.
    buildWindow(text("QVCrashReportPanel_Window_Title"), top);
    mWindow->setObjectName(QStringLiteral("QVCrashReportPanel"));
    // The check box under the address, Later before the other buttons.
    if (auto *main = qobject_cast<QBoxLayout *>(mWindow->layout()))
        main->insertWidget(main->count() - 1, mNeverShowWindowButton);
    mLaterButton = new QPushButton(text("QVCrashReportPanel_Button_Title_Later"));
    mLaterButton->setObjectName(QStringLiteral("laterButton"));
    mLaterButton->setAutoDefault(false);
    buttonRow()->insertWidget(buttonRow()->indexOf(mSaveButton), mLaterButton);
    mWindow->resize(600, 480);

    connect(mLaterButton, &QPushButton::clicked, this, &QVCrashReportPanel::laterButtonAction);
    // Tied to clicked and not to toggled: when showCrashReportPanel sets the box from the stored
    // value, clicked is not emitted and nothing is written back.
    connect(mNeverShowWindowButton, &QCheckBox::clicked, this,
            &QVCrashReportPanel::neverShowWindowButtonAction);
}

// Compares the log's date with that of the last report handed over. With a report sent at 10:00, a
// log of 9:59 counts as covered, one of 10:00 or later does not. A pending Later and the "never
// show" choice play no part here.
bool QVCrashReportPanel::checkApplicationRunning()
{
    QVSystemManager &system = QVSystemManager::sharedManager();
    if (system.crashLogFilePath().isEmpty())
        return false;
    const QDateTime logDate = system.crashLogFileDate();
    if (!logDate.isValid())
        return false;
    const QDateTime lastSend =
        QVUserDefaults::dateValueForKeyInDefaultValue(QLatin1String(kLastSendDateKey), QDateTime());
    return !lastSend.isValid() || logDate >= lastSend;
}

void QVCrashReportPanel::checkApplicationDidFinishLauching()
{
    if (QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kNeverShowWindowKey), false))
        return;
    QVSystemManager &system = QVSystemManager::sharedManager();
    if (system.crashLogFilePath().isEmpty() || !system.crashLogFileDate().isValid())
        return;
    const QDateTime logDate = system.crashLogFileDate();
    if (logDate < QDateTime(QDate(2008, 6, 20), QTime(0, 0)))
        return;
    const QDateTime next =
        QVUserDefaults::dateValueForKeyInDefaultValue(QLatin1String(kNextCheckDateKey), QDateTime());
    if (next.isValid() && next > QVClock::now())
        return;
    const QDateTime lastSend =
        QVUserDefaults::dateValueForKeyInDefaultValue(QLatin1String(kLastSendDateKey), QDateTime());
    if (lastSend.isValid() && logDate < lastSend)
        return;
    showCrashReportPanel();
}

void QVCrashReportPanel::showCrashReportPanel()
{
    refreshUI();
    // A panel already open is only brought forward: resetting it would throw away the description
    // being typed and read the log again.
    if (isOnScreen()) {
        bringToFront(nullptr);
        return;
    }
    // Undoes what willSend did for an earlier report, since the same window serves the whole run.
    mLaterButton->show();
    mSendProgressTextField->hide();
    mSendProgressIndicator->hide();
    mNeverShowWindowButton->setChecked(
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kNeverShowWindowKey), false));
    // The description tab must be the current one for its editor to receive the focus below.
    mTabView->setCurrentIndex(0);
    resetForOpening("QVCrashReportPanel_Button_Title_Send", "QVCrashReportPanel_Default_Comment");
    loadCrashLog();
    bringToFront(mCommentTextView);
}

// Clears the view first, so that a missing or unreadable log leaves it empty instead of showing an
// earlier one.
void QVCrashReportPanel::loadCrashLog()
{
    mCrashReportTextView->clear();
    const QString path = QVSystemManager::sharedManager().crashLogFilePath();
    if (path.isEmpty())
        return;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return;
    // The log goes in by pieces through one reused buffer: a long log is not
    // held three times over (its bytes, their text, the view's copy). One
    // edit block lays it out once, as a single setPlainText would; each byte
    // is its ISO Latin 1 character.
    QTextCursor cursor(mCrashReportTextView->document());
    cursor.beginEditBlock();
    // A piece's last carriage return waits for the next piece, so that a
    // CR LF cut in two still ends one line and not two.
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    QString piece;
    qint64 kept = 0;
    qint64 read;
    // New bytes go in behind the one kept back. If a piece ends in "A\r", only "A" is inserted and
    // '\r' moves to index 0; when the next read brings "\nB", the piece inserted is "\r\nB". At
    // most one byte is kept, so there is always room to read and a result of 0 means the end of
    // the file.
    while ((read = log.read(bytes.data() + kept, bytes.size() - kept)) > 0) {
        qint64 length = kept + read;
        kept = bytes.at(length - 1) == '\r' ? 1 : 0;
        length -= kept;
        piece.resize(length);
        // Read as unsigned: byte 0xE9 has to become U+00E9, while a signed char would be extended
        // to 0xFFE9.
        const auto *from = reinterpret_cast<const uchar *>(bytes.constData());
        char16_t *to = reinterpret_cast<char16_t *>(piece.data());
        for (qint64 i = 0; i < length; ++i)
            to[i] = from[i];
        cursor.insertText(piece);
        if (kept)
            bytes[0] = '\r';
    }
    // A log that ends in a carriage return still has it waiting here, with no further piece to
    // carry it.
    if (kept)
        cursor.insertText(QStringLiteral("\r"));
    cursor.endEditBlock();
    // The text inserted at the view's own cursor pushed it to the end; this brings the first line
    // back into view.
    mCrashReportTextView->moveCursor(QTextCursor::Start);
}

// Also reached by Escape, through cancelAction. The date is stored before the window closes: 86400
// seconds from now.
void QVCrashReportPanel::laterButtonAction()
{
    QVUserDefaults::setDateValueForKey(QVClock::now().addSecs(86400), QLatin1String(kNextCheckDateKey));
    mWindow->close();
}

// Stores the box's state at every click, so unticking it allows the offers again.
void QVCrashReportPanel::neverShowWindowButtonAction()
{
    QVUserDefaults::setBoolValueForKey(mNeverShowWindowButton->isChecked(),
                                       QLatin1String(kNeverShowWindowKey));
}

// These changes last beyond the sending; the next opening in showCrashReportPanel takes them back.
void QVCrashReportPanel::willSend()
{
    mLaterButton->hide();
    mSendProgressTextField->show();
    mSendProgressIndicator->show();
    // Shown before the hand-over, which may keep the program busy a moment.
    mWindow->repaint();
}

std::optional<QString> QVCrashReportPanel::send()
{
    return QVReportMAIL::sendCrashReport(mCommentTextView->toPlainText(),
                                         QVSystemManager::sharedManager().crashLogFilePath());
}

// The stored date is the moment of the hand-over, not the log's own, so any log written before it
// counts as covered. After a failure no date is stored and Send is enabled again at once, without
// waiting for an edit.
void QVCrashReportPanel::didSend(bool handedOver)
{
    if (handedOver)
        QVUserDefaults::setDateValueForKey(QVClock::now(), QLatin1String(kLastSendDateKey));
    else
        mSendButton->setEnabled(true);
}

QString QVCrashReportPanel::saveFileName() const
{
    return text("QVCrashReportPanel_Save_File_Name");
}

// Subject and description are written as UTF-8, then the log's bytes follow just as they are in
// the file, under a line with its name. Without a readable log the file holds the first part
// alone.
QByteArray QVCrashReportPanel::savedContents() const
{
    QByteArray contents = (QVReportMAIL::crashReportSubject() + QStringLiteral("\n\n") +
                           mCommentTextView->toPlainText() + QLatin1Char('\n'))
                              .toUtf8();
    const QString path = QVSystemManager::sharedManager().crashLogFilePath();
    QFile log(path);
    if (!path.isEmpty() && log.open(QIODevice::ReadOnly)) {
        contents += "\n----- " + QFileInfo(path).fileName().toUtf8() + " -----\n\n";
        contents += log.readAll();
    }
    return contents;
}
