#pragma once
// The window that offers to report the program's last crash: the user
// describes what happened, sees the crash log (read as ISO Latin 1, in a
// fixed-pitch read-only view) and sends both to the mail program. Later
// asks again in 24 hours, "never show" stops the offers; a report handed
// over stores its date, so that the same log is not offered again.

#include "services/QVReportPanel.h"

#include <QDateTime>

class QCheckBox;
class QTabWidget;

class QVCrashReportPanel : public QVReportPanel
{
    Q_OBJECT
public:
    static constexpr const char *kNeverShowWindowKey = "Crash Report Never Show Window";
    static constexpr const char *kNextCheckDateKey = "Crash Report Next Check Date";
    static constexpr const char *kLastSendDateKey = "Crash Report Last Send Date";

    static QVCrashReportPanel &sharedPanel();
    QVCrashReportPanel();

    QPushButton *laterButton() const { return mLaterButton; }
    QCheckBox *neverShowWindowButton() const { return mNeverShowWindowButton; }
    QTabWidget *tabView() const { return mTabView; }
    QPlainTextEdit *crashReportTextView() const { return mCrashReportTextView; }

    // Whether a crash log exists that no report has covered: a log with a
    // known date, and either no report sent yet or the log not older than
    // the last one sent.
    static bool checkApplicationRunning();
    // At launch: shows the panel when the user did not refuse the offers, a
    // log exists of this program's era that was not reported, and no Later
    // is pending. Nothing calls it: the Help menu offers the report.
    void checkApplicationDidFinishLauching();

public slots:
    void showCrashReportPanel();
    void laterButtonAction();
    void neverShowWindowButtonAction();

protected:
    // Escape: as Later.
    void cancelAction() override { laterButtonAction(); }
    std::optional<QString> send() override;
    void willSend() override;
    void didSend(bool handedOver) override;
    const char *closeTitleKey() const override { return "QVCrashReportPanel_Button_Title_Close"; }
    QString saveFileName() const override;
    QByteArray savedContents() const override;

private:
    void loadCrashLog();

    QPushButton *mLaterButton = nullptr;
    QCheckBox *mNeverShowWindowButton = nullptr;
    QTabWidget *mTabView = nullptr;
    QPlainTextEdit *mCrashReportTextView = nullptr;
};
