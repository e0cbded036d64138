/*
 * Answers two questions about the machine and keeps each answer: which program handles mail links,
 * and which crash log is newest. The mail name comes from running xdg-mime or from a replacement
 * query, the log from a walk through the reports folder. The setters drop the kept answer they
 * affect, so that the next call asks again.
 */
#include "services/QVSystemManager.h"

#include "services/QVCrashHandler.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

QVSystemManager &QVSystemManager::sharedManager()
{
    static QVSystemManager manager;
    return manager;
}

std::optional<QString> QVSystemManager::queryMailerName()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, {QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("x-scheme-handler/mailto")});
    // A program that fails to start, takes over three seconds, crashes or returns an error gives
    // nothing, which differs from "" (asked, and no handler set). The kill and the short wait end
    // the process before its QProcess is destroyed.
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    QString entry = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Only the first line counts; "mailer.desktop" becomes "mailer", the suffix being 8 characters
    // long.
    entry = entry.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (entry.endsWith(QLatin1String(".desktop")))
        entry.chop(8);
    return entry;
}

QString QVSystemManager::mailerName()
{
    // A failed query is kept too, as an empty name with mMailerNameAnswered false, so the wait for
    // xdg-mime is not repeated at each call. A replacement query always counts as answered.
    if (!mMailerNameKnown) {
        const std::optional<QString> answer = mMailerNameQuery ? mMailerNameQuery() : queryMailerName();
        mMailerNameAnswered = answer.has_value();
        QString name = answer.value_or(QString());
        if (name.contains(QLatin1String("Entourage"), Qt::CaseInsensitive))
            name = QStringLiteral("Entourage");
        mMailerName = name;
        mMailerNameKnown = true;
    }
    return mMailerName;
}

bool QVSystemManager::hasNoMailProgram()
{
    // mailerName() must stand first: it is the call that sets mMailerNameAnswered.
    return mailerName().isEmpty() && mMailerNameAnswered;
}

QString QVSystemManager::crashLogFilePath()
{
    if (!mCrashLogFilePath.isEmpty())
        return mCrashLogFilePath;
    const QString folder =
        mCrashReportsFolder.isEmpty() ? QVCrashHandler::crashReportsFolder() : mCrashReportsFolder;
    QStringList candidates;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    // The length of the folder's path and its slash, cut off to leave the relative path. The name
    // test runs on that: "Quirel_1/a.crash" passes, "old/Quirel_1.crash" does not.
    const qsizetype prefix = QFileInfo(folder).absoluteFilePath().size() + 1;
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString relative = QFileInfo(path).absoluteFilePath().mid(prefix);
        if (relative.startsWith(QLatin1String("Quirel_")) && relative.endsWith(QLatin1String(".crash")))
            candidates.append(path);
    }
    // Ties go to the first by name, whatever order the folder lists them in.
    std::sort(candidates.begin(), candidates.end());
    QString newest;
    QDateTime newestDate;
    for (const QString &path : candidates) {
        const QDateTime date = QFileInfo(path).lastModified();
        // Strictly later, so that of equal dates the first in the sorted list stays.
        if (newest.isEmpty() || date > newestDate) {
            newest = path;
            newestDate = date;
        }
    }
    if (newest.isEmpty())
        return QString();
    mCrashLogFilePath = newest;
    mCrashLogFileDate = newestDate;
    return mCrashLogFilePath;
}

void QVSystemManager::setCrashReportsFolder(const QString &folder)
{
    mCrashReportsFolder = folder;
    // A log kept from the former folder would otherwise still be returned.
    forgetCrashLog();
}

void QVSystemManager::setMailerNameQuery(std::function<QString()> query)
{
    mMailerNameQuery = std::move(query);
    // Clearing the flag is enough: the next mailerName() overwrites the name and whether it was
    // answered.
    mMailerNameKnown = false;
}

void QVSystemManager::forgetCrashLog()
{
    mCrashLogFilePath.clear();
    mCrashLogFileDate = QDateTime();
}
