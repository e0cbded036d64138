// The test programs' entry: every run gets its own scratch home, so settings,
// personal folders and documents never touch the developer's own, and pins
// the time zone and language so results do not depend on the machine. The
// zone is UTC unless the run names another in QUIREL_TEST_ZONE: the tests that
// touch dates run again under zones with summer time (see tests/CMakeLists.txt).
// The widget tests also get the fonts shipped in tests/data/fonts, so that
// their metrics and images never depend on the fonts the machine has.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QUIREL_TEST_GUI
#include "editors/QVEditor_Style.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>
using QuirelTestApplication = QApplication;
#else
using QuirelTestApplication = QCoreApplication;
#endif

#include <memory>
#include <utility>

#ifdef QUIREL_TEST_GUI
// Every test starts with no mouse button and no modifier key held. The
// toolkit's test library keeps the buttons it pressed from one call to the
// next, and its double click on a widget leaves the button down, for the
// application too; a click with Alt leaves Alt down in the application's
// state. A test after one would find its pointer moves taken for drags, or
// a command reading the keys held (Print with Alt prints without its
// dialog) doing another thing. What is still held is let go over a surface
// of its own.
class InputAtRest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons;
        const bool modifiers = QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier;
        if (held != Qt::NoButton || modifiers) {
            QWidget surface;
            surface.show();
            QTestPrivate::qtestMouseButtons = held;
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (held.testFlag(button))
                    QTest::mouseRelease(&surface, button);
            if (modifiers) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
                QSpontaneKeyEvent::setSpontaneous(&up);
                QApplication::instance()->notify(&surface, &up);
            }
        }
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        forgetTheDropTarget();
    }

    // A drag event sent through the application makes the widget that
    // accepted its entry the toolkit's drop target, which the toolkit keeps
    // until a drop or a leave, even after the widget is gone, and hands the
    // next test's moves and drops to. A widget of the tests' own, living as
    // long as the program, takes that place and lets it go again.
    static void forgetTheDropTarget()
    {
        class Sink : public QWidget
        {
        public:
            Sink() { setAcceptDrops(true); }

        protected:
            void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
        };
        static QWidget *const sink = new Sink;
        QMimeData data;
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sink, &enter);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(sink, &leave);
    }
};
#endif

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
    // The language is French whatever the caller's locale: every variable
    // that could override LANG (LC_ALL, one category, LANGUAGE) is cleared,
    // since Qt and the C library read them before LANG.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                             "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                             "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANGUAGE"})
        unsetenv(name);
    setenv("LANG", "fr_FR.UTF-8", 1);
    // A test may run its own program again under a region of its choosing
    // (a language whose dates follow another's conventions).
    for (const auto &[asked, name] : {std::pair{"QUIREL_TEST_LANG", "LANG"}, std::pair{"QUIREL_TEST_LC_TIME", "LC_TIME"}})
        if (const QByteArray value = qgetenv(asked); !value.isEmpty())
            setenv(name, value.constData(), 1);
    // Tests never need a display; a developer can still ask for a real one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
#ifdef QUIREL_TEST_GUI
    // No test starts the user's browser or mail program, whatever it opens
    // (a help page, a link, a mail): the desktop's opener they would go
    // through is one that opens nothing. Tests of opening replace the
    // program's own openers.
    if (QDir(home.path()).mkpath(QStringLiteral("bin"))) {
        QFile opener(home.filePath(QStringLiteral("bin/xdg-open")));
        if (opener.open(QIODevice::WriteOnly) && opener.write("#!/bin/sh\nexit 0\n") > 0) {
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QByteArray path = qgetenv("PATH");
            setenv("PATH", (root + "/bin" + (path.isEmpty() ? QByteArray() : ":" + path)).constData(), 1);
        }
    }
#endif

    std::unique_ptr<QCoreApplication> app = quirelTestApplication
                                                ? quirelTestApplication(argc, argv)
                                                : std::make_unique<QuirelTestApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quirel"));
#ifdef QUIREL_TEST_GUI
    if (const QStringList missing = TestFonts::load(); !missing.isEmpty()) {
        std::fprintf(stderr, "The test fonts did not load: %s\n",
                     qPrintable(missing.join(QStringLiteral(", "))));
        return 1;
    }
    // Text the tests do not give a font of its own is drawn in the shipped
    // family too, at the size the platform gives.
    QFont font = QGuiApplication::font();
    font.setFamily(TestFonts::kFamily);
    QGuiApplication::setFont(font);
    // Every list-style display has its style editor panel, as in the
    // program, whose start installs its factory.
    QVEditor_Style::installFactory();
#endif
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QUIREL_TEST_GUI
    ::testing::UnitTest::GetInstance()->listeners().Append(new InputAtRest);
#endif
    return RUN_ALL_TESTS();
}
