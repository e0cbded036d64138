// The installer program of the updates: copies an unpacked package over
// the install prefix, as the user who runs it.
//
//   quirel-install --package <folder> --target <prefix>
//
// Its output is the updater's: "installer:PHASE:<text>", "installer:%<fraction>"
// and, on failure, "installer: Error <why>" with exit status 1.
//
// For the tests that kill it half way, QUIREL_INSTALL_STOP_AT=<n> makes it
// stop itself (SIGSTOP) before its n-th step, where they kill it.
#include "services/QVPackageInstaller.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quirel"));
    QCommandLineParser parser;
    const QCommandLineOption package(QStringLiteral("package"), QStringLiteral("The unpacked package."),
                                     QStringLiteral("folder"));
    const QCommandLineOption target(QStringLiteral("target"), QStringLiteral("The install prefix."),
                                    QStringLiteral("folder"));
    parser.addOption(package);
    parser.addOption(target);
    parser.addHelpOption();
    parser.process(application);
    if (!parser.isSet(package) || !parser.isSet(target)) {
        std::fputs("installer: Error usage: quirel-install --package <folder> --target <prefix>\n", stdout);
        return 2;
    }
    QVPackageInstaller::Options options;
    bool stopping = false;
    const int stopAt = qEnvironmentVariableIntValue("QUIREL_INSTALL_STOP_AT", &stopping);
    if (stopping && stopAt > 0)
        options.beforeStep = [stopAt](int step) {
            if (step == stopAt)
                std::raise(SIGSTOP);
        };
    const bool installed = QVPackageInstaller::install(
        parser.value(package), parser.value(target),
        [](const QString &line) {
            const QByteArray bytes = line.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fflush(stdout);
        },
        options);
    return installed ? 0 : 1;
}
