// The task editor's sort-and-search button is nothing but its menu: a press
// opens it at once, with the columns' order marked; the keyboard opens it too.
#include "EditorFixture.h"

#include "controls/QVActionButton.h"

#include <QMenu>

using namespace EditorTest;

TEST(QVEditorMenuButtons, TheSortAndSearchButtonOpensItsMenuAsItIsPressed)
{
    EditorWindow window(20, QStringLiteral("2"));
    QVActionButton &button = window.task().sortSearchActionButton();
    QMenu &menu = window.task().sortSearchActionMenu();
    ASSERT_TRUE(button.isVisibleTo(&window.doc().mainWindow()));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.arrow());
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_TRUE(button.isDown());
    int checked = 0;
    for (QAction *item : menu.actions())
        checked += item->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    menu.close();
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button.isDown(); }));
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Down);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}
