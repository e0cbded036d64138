/*
 * Prepares, while the program is still healthy, all that is needed to write a crash log from a
 * signal handler, where allocating memory or calling Qt is not allowed. install turns the path and
 * the header into plain bytes in static buffers; handleSignal later writes them with the signal
 * and the backtrace through small helpers that use only the stack and write(). The buffers must be
 * complete before the first sigaction call, since a signal may arrive right after it.
 */
#include "services/QVCrashHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

// Filled at installation, only read by the handler.
char gLogPath[4096];
char gHeader[2048];
size_t gHeaderLength = 0;
QString gLogFilePath;
// sig_atomic_t is the type the language lets a signal handler write.
volatile sig_atomic_t gHandling = 0;
char gAlternateStack[64 * 1024];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    case SIGSYS:
        return "SIGSYS (bad system call)";
    default:
        return "unknown signal";
    }
}

// write may take fewer bytes than asked, so the loop goes on with the rest; an error or a zero
// result ends it and leaves the log cut short.
void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, strlen(text));
}

// Fills the buffer from its end, as the digits come out lowest first. The magnitude is computed
// unsigned because negating the smallest long would overflow. For -6 it is 6: '6' goes to index
// 23, '-' to 22, and two bytes are written from there. The do loop lets 0 print as one digit.
void writeNumber(int fd, long value)
{
    char digits[24];
    int i = sizeof digits;
    const bool negative = value < 0;
    unsigned long magnitude =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeAll(fd, digits + i, sizeof digits - size_t(i));
}

// The signal raised at the end is blocked while its handler runs, so it stays pending and strikes
// on return, when SA_RESETHAND has already restored the default action. gHandling keeps a second
// fatal signal, say from another thread, from truncating the log being written; that call goes
// straight to raise.
void handleSignal(int signal, siginfo_t *info, void *)
{
    if (!gHandling) {
        gHandling = 1;
        const int fd = open(gLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeAll(fd, gHeader, gHeaderLength);
            writeText(fd, "Signal: ");
            writeNumber(fd, signal);
            writeText(fd, " ");
            writeText(fd, signalName(signal));
            writeText(fd, "\nCode: ");
            writeNumber(fd, info ? info->si_code : 0);
            writeText(fd, "\n\nBacktrace:\n");
            void *frames[128];
            const int count = backtrace(frames, 128);
            backtrace_symbols_fd(frames, count, fd);
            close(fd);
        }
    }
    // The handler was reset to the default as it ran: the signal now ends
    // the process as it would have without us.
    raise(signal);
}

} // namespace

namespace QVCrashHandler {

QString crashReportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/Crash Reports");
}

bool install(const QString &folder)
{
    const QString target = folder.isEmpty() ? crashReportsFolder() : folder;
    if (!QDir().mkpath(target))
        return false;
    const QDateTime launch = QDateTime::currentDateTime();
    gLogFilePath = QStringLiteral("%1/Quirel_%2_%3.crash")
                       .arg(target, launch.toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                       .arg(QCoreApplication::applicationPid());
    const QByteArray path = QFile::encodeName(gLogFilePath);
    // Equal is refused too: the copy below takes the terminating null along, so the longest path
    // is 4095 bytes.
    if (size_t(path.size()) >= sizeof gLogPath)
        return false;
    memcpy(gLogPath, path.constData(), size_t(path.size()) + 1);

    const QByteArray header = QStringLiteral("Quirel crash report\n"
                                             "Version: %1\n"
                                             "Launched: %2\n"
                                             "Process: %3\n"
                                             "System: %4 (%5), Qt %6\n\n")
                                  .arg(QString::fromLatin1(QUIREL_VERSION), launch.toString(Qt::ISODate))
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                                       QString::fromLatin1(qVersion()))
                                  .toUtf8()
                                  .left(sizeof gHeader - 1);
    // At most 2047 bytes, copied without a terminating null; the handler goes by gHeaderLength.
    memcpy(gHeader, header.constData(), size_t(header.size()));
    gHeaderLength = size_t(header.size());

    // The first backtrace loads what it needs, which a signal handler
    // may not do.
    void *warmUp[4];
    backtrace(warmUp, 4);

    // A stack of its own, so that a stack overflow is logged too.
    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    // Alternate stacks belong to a thread: this one serves the thread that calls install.
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = handleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // The other fatal signals wait too while one of them is being handled.
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

QString logFilePath()
{
    return gLogFilePath;
}

} // namespace QVCrashHandler
