#pragma once
// The program's crash handler. Installed first thing by main, it writes, when
// a fatal signal stops the program, a crash log "Quirel_<launch time>_<pid>.crash"
// (the signal, the program's version and the backtrace) into the folder
// "Crash Reports" of the application-data folder, then lets the signal end
// the process as it would have. The next run offers the log to be reported
// (QVSystemManager::crashLogFilePath, QVCrashReportPanel).
//
// Everything the handler needs (the file's path, the header's text) is made
// at installation; in the handler itself only async-signal-safe calls run.

#include <QString>

namespace QVCrashHandler {

// The folder of the crash logs.
QString crashReportsFolder();
// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
// SIGSYS, the log to be written into `folder` (crashReportsFolder() when
// empty), which is made if needed. False when the folder cannot be made.
bool install(const QString &folder = QString());
// The log a crash of this run would write; empty before install().
QString logFilePath();

} // namespace QVCrashHandler
