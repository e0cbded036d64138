// The About box as Help > About Quirel shows it, and the help buttons of the
// windows: each opens the help at its own place, an anchor or a search.
#include "../window/DocumentFixture.h"

#include "app/QVAboutPanel.h"
#include "app/QVHelp.h"
#include "app/QV_Help_Button.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencesController.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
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
    // The pane it showed is not remembered for the tests after.
    QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
}

// Without a browser to open it, the help says so, and which file the book
// is: from the Help menu, F1 in a document window and a window's "?". Tests
// never start a browser: the program's own opener is told to fail, and the
// desktop's launcher is one that fails as it does when no browser is set.
TEST(HelpButton, WithoutABrowserTheHelpSaysSoAndWhereTheBookIs)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
    QVScriptedSheetPresenter alerts;
    alerts.installAsApplicationPresenter();
    const QString book = QDir::toNativeSeparators(QVHelp::bookUrl().toLocalFile());
    ASSERT_TRUE(book.endsWith(QStringLiteral("Help/English/index.html"))) << qPrintable(book);
    const QString said = qvFormat(QVLocalizedString(QStringLiteral("QVHelp_No_Browser")), {book});
    const auto alertsSaid = [&] {
        QStringList texts;
        for (const auto &request : alerts.requests())
            texts << request.alert.informativeText;
        return texts;
    };
    QList<QUrl> asked;
    QVHelp::setUrlOpener([&asked](const QUrl &url) {
        asked.append(url);
        return false;
    });
    {
        OpenedWindow window(3);
        QMenu *help = window.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuHelp"));
        ASSERT_NE(help, nullptr);
        emit help->aboutToShow();
        QAction *contents = nullptr;
        for (QAction *action : help->actions())
            if (action->shortcut() == QKeySequence(QKeySequence::HelpContents))
                contents = action;
        ASSERT_NE(contents, nullptr);
        contents->trigger();
        EXPECT_EQ(alertsSaid(), QStringList{said});
        QApplication::setActiveWindow(&window.doc().mainWindow());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.doc().mainWindow()));
        QTest::keyClick(&window.doc().mainWindow(), Qt::Key_F1);
        EXPECT_EQ(alertsSaid(), (QStringList{said, said}));
    }
    QV_Help_Button button(QStringLiteral("Aide Quirel:#sort"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(alertsSaid().size(), 3);
    EXPECT_EQ(asked.size(), 3);

    // The desktop's launcher: one that is not there, and one that ends as
    // it does when no browser is set (status 3). A page that opens says
    // nothing.
    QVHelp::setUrlOpener({});
    QTemporaryDir folder;
    const auto launcher = [&folder](const char *name, const QByteArray &script) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(script) == script.size());
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    QVHelp::setBrowserLauncher(folder.filePath(QStringLiteral("no-such-launcher")));
    EXPECT_FALSE(QVHelp::showHelp(QStringLiteral("Aide Quirel")));
    EXPECT_EQ(alertsSaid().size(), 4);
    const QString opened = folder.filePath(QStringLiteral("opened"));
    QVHelp::setBrowserLauncher(launcher("opens", "#!/bin/sh\necho \"$1\" >> '" + opened.toUtf8() + "'\n"));
    const auto given = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    // The start page is given as it is; a page at an anchor, which the
    // launcher would drop, through a page that leads the browser on to it.
    EXPECT_TRUE(QVHelp::showHelp(QStringLiteral("Aide Quirel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return given().size() == 1; }));
    EXPECT_TRUE(QVHelp::showHelp(QStringLiteral("Aide Quirel:#sort")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return given().size() == 2; }));
    EXPECT_EQ(given().at(0), QVHelp::bookUrl().toString(QUrl::FullyEncoded));
    const QUrl leading(given().at(1));
    ASSERT_TRUE(leading.isLocalFile());
    EXPECT_FALSE(leading.hasFragment());
    QFile page(leading.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString whole =
        QVHelp::helpUrlForCommand(QStringLiteral("Aide Quirel:#sort")).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(whole.endsWith(QStringLiteral("#sort")));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("url=") + whole.toHtmlEscaped()));
    QTest::qWait(200);
    EXPECT_EQ(alertsSaid().size(), 4);
    QVHelp::setBrowserLauncher(launcher("no-browser", "#!/bin/sh\nexit 3\n"));
    EXPECT_TRUE(QVHelp::showHelp(QStringLiteral("Aide Quirel")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alertsSaid().size() == 5; }));
    EXPECT_EQ(alertsSaid().last(), said);
    for (const auto &request : alerts.requests())
        EXPECT_EQ(request.alert.buttons.size(), 1);

    QVHelp::setBrowserLauncher(QString());
    QVSheetPresenter::setApplication(nullptr);
    QVBundle::mainBundle().setLanguageFolder(QString());
}
