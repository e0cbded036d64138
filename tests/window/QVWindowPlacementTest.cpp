// Where document windows open: on the screen whatever frame was stored,
// smaller when the screen is, and a step down and right of the windows
// already open.
#include "DocumentFixture.h"

#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace DocumentTest;

namespace {

// One call of placedFrame and its result. `wanted` is the frame asked for and `others` the
// top-left corners of the windows already open; only corners are given, so their sizes play no
// part. `what` labels a failure.
struct PlacementCase
{
    const char *what;
    QRect wanted;
    QList<QPoint> others;
    QRect expected;
};

} // namespace

TEST(WindowPlacement, FramesAreKeptOnTheScreenAndCascaded)
{
    // The top starts at 30, not 0, so a result that ignored the available area's origin would fail
    // the cases pushed to the top edge.
    const QRect screen(0, 30, 1600, 970); // below a panel
    const int step = QVWindowPlacement::kCascadeStep;
    // The largest width and height a window may take once its decorations are set aside. A frame
    // wanted at 3000, 2500 with size 800 x 600 is pulled back to x = 1600 - kDecorationWidth - 800
    // and y = 30 + 970 - kDecorationHeight - 600, its size unchanged.
    const int roomWidth = 1600 - QVWindowPlacement::kDecorationWidth;
    const int roomHeight = 970 - QVWindowPlacement::kDecorationHeight;
    // The cascade repeats while a corner is taken: with windows at 100 and 100 + step, the third
    // goes to 100 + 2 * step. In the bottom right corner a further step would leave the screen, so
    // the frame is expected back at the top edge, two steps from the left.
    const PlacementCase cases[] = {
        {"inside, alone", QRect(100, 100, 800, 600), {}, QRect(100, 100, 800, 600)},
        {"off to the right and below",
         QRect(3000, 2500, 800, 600),
         {},
         QRect(roomWidth - 800, 30 + roomHeight - 600, 800, 600)},
        {"above and left of the screen", QRect(-500, -400, 800, 600), {}, QRect(0, 30, 800, 600)},
        {"larger than the screen", QRect(0, 0, 2500, 1800), {}, QRect(0, 30, roomWidth, roomHeight)},
        {"on a window",
         QRect(100, 100, 800, 600),
         {QPoint(100, 100)},
         QRect(100 + step, 100 + step, 800, 600)},
        {"on two windows",
         QRect(100, 100, 800, 600),
         {QPoint(100, 100), QPoint(100 + step, 100 + step)},
         QRect(100 + 2 * step, 100 + 2 * step, 800, 600)},
        {"in the corner, a window there",
         QRect(roomWidth - 800, 30 + roomHeight - 600, 800, 600),
         {QPoint(roomWidth - 800, 30 + roomHeight - 600)},
         QRect(2 * step, 30, 800, 600)},
    };
    for (const PlacementCase &c : cases) {
        const QRect placed = QVWindowPlacement::placedFrame(c.wanted, screen, c.others);
        EXPECT_EQ(placed, c.expected) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

// Real windows, from a stored frame far off the screen: each opens on the
// screen, the later ones clear of the first where the screen leaves room.
TEST(WindowPlacement, NewWindowsOpenOnTheScreen)
{
    // The value comes first, the key second. The text holds x, y, width and height, separated by
    // spaces.
    QVUserDefaults::setStringValueForKey(QStringLiteral("3000 2500 1200 900"),
                                         QLatin1String(QVDocument::kUntitledFrameKey));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Keeps the earlier windows open while the next one is placed; destroyed at each pass, they
    // would leave nothing to step away from.
    std::vector<std::unique_ptr<QVDocument>> windows;
    for (int i = 0; i < 3; ++i) {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = 5});
        opening.document->updateTableView(true);
        windows.push_back(std::make_unique<QVDocument>(std::move(opening)));
        QMainWindow &window = windows.back()->mainWindow();
        windows.back()->showWindow();
        // The frame geometry, which counts the decorations, is read only once the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << i << ": " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    }
    const QSize size = windows.front()->mainWindow().size();
    // On a small screen the windows may have to share a position, so the step is checked only
    // where there is room for it.
    if (available.width() - size.width() > 2 * QVWindowPlacement::kCascadeStep &&
        available.height() - size.height() > 2 * QVWindowPlacement::kCascadeStep + 40) {
        EXPECT_NE(windows[0]->mainWindow().pos(), windows[1]->mainWindow().pos());
    }
    // The far-off frame must not stay behind for later tests.
    QVUserDefaults::setStringValueForKey(QString(), QLatin1String(QVDocument::kUntitledFrameKey));
}

// Two documents of one name in two folders: each window's frame is kept
// under its own file's path, and each window comes back from its own.
TEST(WindowPlacement, DocumentsOfOneNameInTwoFoldersKeepAFrameEach)
{
    QTemporaryDir folder;
    const QString paths[] = {folder.filePath(QStringLiteral("Un/Liste.quirel")),
                             folder.filePath(QStringLiteral("Deux/Liste.quirel"))};
    // The whole path is in the key, so two files both called Liste.quirel differ by their folder.
    const auto keyOf = [](const QString &path) { return QStringLiteral("NSWindow Frame %1").arg(path); };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto open = [](const QString &path) {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = 5});
        opening.document->updateTableView(true);
        opening.filePath = path;
        auto doc = std::make_unique<QVDocument>(std::move(opening));
        doc->showWindow();
        // ASSERT_TRUE can't be used here: it returns nothing, and this lambda returns the
        // document.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&doc->mainWindow()));
        return doc;
    };
    QString left[2];
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<QVDocument> doc = open(paths[i]);
        // Offsets of 0, 0 and 3, 2 give each window a position of its own.
        doc->mainWindow().move(available.topLeft() + QPoint(3 * i, 2 * i));
        QCoreApplication::processEvents();
        // Read back rather than assumed, as the window system may not put the window exactly where
        // asked.
        const QPoint at = doc->mainWindow().pos();
        const QSize size = doc->mainWindow().size();
        left[i] = QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(size.width()).arg(size.height());
        doc->performClose();
        EXPECT_FALSE(doc->mainWindow().isVisible()) << i;
    }
    // With equal frames, the checks below would pass even if both documents shared one key.
    ASSERT_NE(left[0], left[1]);
    // Checked after both have closed, so that a shared key would show the second frame in place of
    // the first.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(keyOf(paths[i]), QString()), left[i]) << i;
    // Reopened, each from its own frame.
    for (int i = 0; i < 2; ++i) {
        const QStringList parts = left[i].split(u' ');
        const QRect stored(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        std::unique_ptr<QVDocument> doc = open(paths[i]);
        // No other corners are passed, since each document is destroyed before the next one opens.
        EXPECT_EQ(QRect(doc->mainWindow().pos(), doc->mainWindow().size()),
                  QVWindowPlacement::placedFrame(stored, available, {}))
            << i;
        doc->performClose();
    }
    for (const QString &path : paths)
        QVUserDefaults::setStringValueForKey(QString(), keyOf(path));
}
