// A program that crashes on purpose: it installs the program's crash handler
// as main does, into the folder named by its argument (else the usual one),
// and raises SIGSEGV. The services' tests run it and read the log it leaves.
#include "services/QVCrashHandler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quirel"));
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!QVCrashHandler::install(folder))
        return 2;
    std::printf("%s\n", QVCrashHandler::logFilePath().toLocal8Bit().constData());
    std::fflush(stdout);
    std::raise(SIGSEGV);
    return 3;
}
