#pragma once
// What the reports need to know of the machine: the desktop's mail program
// (the handler of "mailto:" links, as xdg-mime names it), the program's
// newest crash log in "Crash Reports" (QVCrashHandler) and its date.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QVSystemManager
{
public:
    static QVSystemManager &sharedManager();

    // The mail program's name (its desktop entry without ".desktop"), asked
    // once and kept for the run; "" when none is set.
    QString mailerName();
    // True when the desktop was asked and answered that no program handles
    // "mailto:" links; false when it has one or could not be asked.
    bool hasNoMailProgram();
    // The newest log of the folder and its sub-folders whose path relative to
    // the folder begins with "Quirel_" and ends with ".crash"; of logs of one
    // date, the first by name. Empty when there is none (the next call looks
    // again); kept once found.
    QString crashLogFilePath();
    // The date of that log, read when it was found; invalid before or when unreadable.
    QDateTime crashLogFileDate() const { return mCrashLogFileDate; }
    static bool isRunning10_5() { return true; }

    // Tests: where the logs are looked for (empty for the crash handler's
    // folder), what answers the mail program's name, and forgetting what was kept.
    void setCrashReportsFolder(const QString &folder);
    void setMailerNameQuery(std::function<QString()> query);
    void forgetCrashLog();

    // The default handler of "mailto:" links by xdg-mime; "" when none, and
    // nothing when xdg-mime is missing or fails.
    static std::optional<QString> queryMailerName();

private:
    QVSystemManager() = default;

    bool mMailerNameKnown = false;
    QString mMailerName;
    bool mMailerNameAnswered = false;
    QString mCrashLogFilePath;
    QDateTime mCrashLogFileDate;
    QString mCrashReportsFolder;
    std::function<QString()> mMailerNameQuery;
};
