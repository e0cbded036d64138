// The About box as Help > About Quirel shows it, and the help buttons of the
// windows: each opens the help at its own place, an anchor or a search.
#include "../window/DocumentFixture.h"

#include "app/QVAboutPanel.h"
#include "app/QVHelp.h"
#include "app/QV_Help_Button.h"
#include "services/QVPreferencesController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrlQuery>

using namespace DocumentTest;

namespace {

// The pages the help would open, in the order asked.
struct OpenedPages
{
    QList<QUrl> urls;
    OpenedPages()
    {
        QVHelp::setUrlOpener([this](const QUrl &url) {
            urls.append(url);
            return true;
        });
    }
    ~OpenedPages() { QVHelp::setUrlOpener({}); }
};

QAction *helpItem(QVDocument &document, const char *name)
{
    QMenu *help = document.mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuHelp"));
    if (!help)
        return nullptr;
    emit help->aboutToShow();
    for (QAction *action : help->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

} // namespace

TEST(AboutBox, HelpMenuShowsTheNameTheVersionAndAPictureAndEscapeClosesIt)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    OpenedWindow window(3);
    QAction *about = helpItem(window.doc(), "actionAbout");
    ASSERT_NE(about, nullptr);
    // Its title as read, without the underlined letter of the keyboard.
    EXPECT_EQ(QString(about->text()).remove(u'&'), QStringLiteral("À propos de Quirel"));
    EXPECT_EQ(about->menuRole(), QAction::AboutRole);
    about->trigger();
    QVAboutPanel *panel = QVAboutPanel::shownPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_EQ(panel->applicationName(), QStringLiteral("Quirel"));
    EXPECT_EQ(panel->applicationVersion(), QStringLiteral("Version ") + QStringLiteral(QUIREL_VERSION));
    ASSERT_TRUE(panel->pictureLabel().pixmap().width() >= 64);
    const auto *text = panel->findChild<QLabel *>(QStringLiteral("QVAboutText"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text().isEmpty());
    EXPECT_NE(text->text(), QStringLiteral("QVAbout_Text"));
    // Asked again: the same box, in front.
    about->trigger();
    EXPECT_EQ(QVAboutPanel::shownPanel(), panel);
    // Escape closes it.
    QPointer<QVAboutPanel> alive(panel);
    QApplication::setActiveWindow(panel);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QVAboutPanel::shownPanel(); }));
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(HelpButton, OpensTheBookAtItsAnchorOrSearch)
{
    OpenedPages pages;
    const struct
    {
        const char *command;
        const char *fragment;
        const char *search;
    } cases[] = {{"Aide Quirel:#sort", "sort", ""},
                 {"Aide Quirel : %total", "", "total"},
                 {"Aide Quirel", "", ""},
                 {"Aide Quirel:#", "", ""}};
    for (const auto &c : cases) {
        QV_Help_Button button(QString::fromUtf8(c.command));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(pages.urls.size(), 1) << c.command;
        const QUrl url = pages.urls.takeFirst();
        EXPECT_TRUE(url.isLocalFile()) << c.command;
        EXPECT_TRUE(url.path().endsWith(QStringLiteral("/index.html"))) << c.command;
        EXPECT_EQ(url.fragment(), QString::fromUtf8(c.fragment)) << c.command;
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("search")), QString::fromUtf8(c.search))
            << c.command;
    }
    // A command given as the tool tip is taken and the tool tip goes.
    QV_Help_Button fromTip;
    fromTip.setToolTip(QStringLiteral("Aide Quirel:#keys"));
    fromTip.awakeFromNib();
    EXPECT_EQ(fromTip.helpCommand(), QStringLiteral("Aide Quirel:#keys"));
    EXPECT_NE(fromTip.toolTip(), QStringLiteral("Aide Quirel:#keys"));
    QTest::mouseClick(&fromTip, Qt::LeftButton);
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls.takeFirst().fragment(), QStringLiteral("keys"));
}

TEST(HelpButton, ThePreferencesWindowOpensItsSection)
{
    OpenedPages pages;
    QVPreferencesController &controller = QVPreferencesController::sharedController();
    controller.showPreferencesWindow();
    QWidget *window = controller.preferencesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *help = window->findChild<QV_Help_Button *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls.first().fragment(), QStringLiteral("services"));
    // Escape closes the window.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    QVPreferencesController::releaseController();
}
