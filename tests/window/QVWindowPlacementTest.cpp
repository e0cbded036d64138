// Where document windows open: on the screen whatever frame was stored,
// smaller when the screen is, and a step down and right of the windows
// already open.
#include "DocumentFixture.h"

#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

using namespace DocumentTest;

namespace {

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
    const QRect screen(0, 30, 1600, 970); // below a panel
    const int step = QVWindowPlacement::kCascadeStep;
    const int roomWidth = 1600 - QVWindowPlacement::kDecorationWidth;
    const int roomHeight = 970 - QVWindowPlacement::kDecorationHeight;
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
    QVUserDefaults::setStringValueForKey(QStringLiteral("3000 2500 1200 900"),
                                         QLatin1String(QVDocument::kUntitledFrameKey));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<std::unique_ptr<QVDocument>> windows;
    for (int i = 0; i < 3; ++i) {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = 5});
        opening.document->updateTableView(true);
        windows.push_back(std::make_unique<QVDocument>(std::move(opening)));
        QMainWindow &window = windows.back()->mainWindow();
        windows.back()->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << i << ": " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    }
    const QSize size = windows.front()->mainWindow().size();
    if (available.width() - size.width() > 2 * QVWindowPlacement::kCascadeStep &&
        available.height() - size.height() > 2 * QVWindowPlacement::kCascadeStep + 40) {
        EXPECT_NE(windows[0]->mainWindow().pos(), windows[1]->mainWindow().pos());
    }
    QVUserDefaults::setStringValueForKey(QString(), QLatin1String(QVDocument::kUntitledFrameKey));
}
