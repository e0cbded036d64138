// The test programs' entry: every run gets its own scratch home, so settings,
// personal folders and documents never touch the developer's own, and pins
// the time zone and language so results do not depend on the machine. The
// zone is UTC unless the run names another in QUIREL_TEST_ZONE: the tests that
// touch dates run again under zones with summer time (see tests/CMakeLists.txt).
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QUIREL_TEST_GUI
#include <QApplication>
using QuirelTestApplication = QApplication;
#else
using QuirelTestApplication = QCoreApplication;
#endif

#include <memory>

// A test program that needs the program's own application object defines
// this (the application layer's tests do); the others get the plain one.
__attribute__((weak)) std::unique_ptr<QCoreApplication> quirelTestApplication(int &argc, char **argv);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    const QByteArray zone = qgetenv("QUIREL_TEST_ZONE");
    setenv("TZ", zone.isEmpty() ? "UTC" : zone.constData(), 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    // Tests never need a display; a developer can still ask for a real one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QDir(home.path()).mkpath(QStringLiteral("Documents"));

    std::unique_ptr<QCoreApplication> app = quirelTestApplication
                                                ? quirelTestApplication(argc, argv)
                                                : std::make_unique<QuirelTestApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quirel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
