// The real preferences window, offscreen, with the update pane and panes of
// the test's own, driven by QTest: its width by language, the last pane
// remembered and read afresh, a pane refusing to go, Save, Revert, Undo and
// Redo over the panes' changes, the quit, and a save that the disk refuses.
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencePaneInternetUpdate.h"
#include "services/QVPreferencesController.h"
#include "services/QVServices.h"

#include "app/QVAppCommands.h"
#include "app/QVAppDelegate.h"
#include "app/QV_Help_Button.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVStorageProblems.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "values/gui/QVTimers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr const char *kValueKey = "QVTestPane Value";

// A pane of one text setting, following the panes' convention.
class TestPane : public QVPreferencePane
{
public:
    explicit TestPane(QString name = QStringLiteral("Essai")) : mName(std::move(name)) {}
    QString paneName() const override { return mName; }
    QString paneClassName() const override { return QStringLiteral("TestPane"); }
    void load() override
    {
        ++loads;
        mValue = QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kValueKey),
                                                                 QStringLiteral("rouge"));
        field->setText(mValue);
    }
    bool save() override
    {
        QVUserDefaults::setStringValueForKey(mValue, QLatin1String(kValueKey));
        ++saves;
        return true;
    }
    bool shouldClose() override { return allowClose; }
    void changeValueInDirty(const QString &value, bool dirty)
    {
        if (value == mValue)
            return;
        const QString old = mValue;
        undoManager()->registerUndo([this, old] { changeValueInDirty(old, true); }, this);
        undoManager()->setActionName(QStringLiteral("couleur"));
        mValue = value;
        field->setText(value);
        if (dirty)
            setEdited(true);
    }
    QString value() const { return mValue; }

    QLineEdit *field = nullptr;
    int loads = 0;
    int saves = 0;
    bool allowClose = true;

protected:
    QWidget *makeView() override
    {
        auto *view = new QWidget;
        auto *layout = new QVBoxLayout(view);
        field = new QLineEdit;
        layout->addWidget(field);
        view->setFixedSize(400, 200);
        mPaneFirstResponder = field;
        return view;
    }

private:
    QString mName;
    QString mValue;
};

// A pane whose view cannot be made.
class BrokenPane : public QVPreferencePane
{
public:
    QString paneName() const override { return QStringLiteral("Cassé"); }
};

struct PreferencesTest : ::testing::Test
{
    QVManualTimerFactory timers; // the updater searches only when told
    std::unique_ptr<QVPreferencesController> controller;
    TestPane *pane = nullptr;
    QVPreferencePaneInternetUpdate *update = nullptr;

    void SetUp() override
    {
        QVUserDefaults::registerDefaults({{QLatin1String(QVInternetUpdate::kFeedUrlKey), QString()}});
        // Whatever pane a test before left as the last one shown, the window
        // opens on its first.
        forgetSettings();
        useLanguage("French");
    }
    void TearDown() override
    {
        controller.reset();
        forgetSettings();
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    static void forgetSettings()
    {
        for (const QString &key : {QString::fromLatin1(kValueKey), QVPreferencesController::lastPaneKey(),
                                   QString::fromLatin1(QVInternetUpdate::kSearchKey),
                                   QString::fromLatin1(QVInternetUpdate::kSearchFrequencyKey)})
            QVUserDefaults::removeObjectForKey(key);
    }
    void useLanguage(const char *language)
    {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
    }
    // A controller of a broken pane, the test pane and the update pane, in that order.
    void makeController(bool broken = false)
    {
        std::vector<std::unique_ptr<QVPreferencePane>> panes;
        if (broken)
            panes.push_back(std::make_unique<BrokenPane>());
        auto test = std::make_unique<TestPane>();
        pane = test.get();
        panes.push_back(std::move(test));
        auto updatePane = std::make_unique<QVPreferencePaneInternetUpdate>();
        update = updatePane.get();
        panes.push_back(std::move(updatePane));
        controller = std::make_unique<QVPreferencesController>(std::move(panes));
    }
    QMainWindow *show()
    {
        controller->showPreferencesWindow();
        QMainWindow *window = controller->preferencesWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }
    QString updateName() const
    {
        return QVLocalizedString(QStringLiteral("QV_Preference_Pane_Internet_Update"));
    }
};

TEST_F(PreferencesTest, TakesThePanesWidthOrTheLanguagesSmallestWidthKeepingItsTopEdge)
{
    const struct
    {
        const char *language;
        int width;
    } cases[] = {{"French", 505}, {"Spanish", 480}, {"English", 400}, {"German", 400}};
    for (const auto &c : cases) {
        useLanguage(c.language);
        makeController();
        QMainWindow *window = show();
        EXPECT_EQ(controller->currentPreferencePane(), pane) << c.language;
        EXPECT_EQ(window->width(), c.width) << c.language;
        EXPECT_EQ(window->centralWidget()->height(), 200) << c.language;
        // The title is the pane's name; the toolbar shows every pane, and
        // the help at its end.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Essai[*]"));
        const QList<QAction *> items = controller->toolbar()->actions();
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](QAction *item) { return item->isCheckable(); }), 2);
        EXPECT_NE(controller->toolbar()->findChild<QV_Help_Button *>(), nullptr);
        EXPECT_TRUE(controller->toolbarItemNamed(QStringLiteral("Essai"))->isChecked());

        // To the update pane and back: each time the top edge stays.
        const int top = window->geometry().top();
        controller->toolbarItemNamed(updateName())->trigger();
        EXPECT_EQ(controller->currentPreferencePane(), update);
        EXPECT_EQ(window->geometry().top(), top);
        EXPECT_GE(window->width(), std::max(c.width, update->minSize().width()));
        controller->toolbarItemNamed(QStringLiteral("Essai"))->trigger();
        EXPECT_EQ(window->width(), c.width);
        EXPECT_EQ(window->geometry().top(), top);
        QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
        controller.reset();
    }
}

TEST_F(PreferencesTest, ReopensOnTheLastPaneWithItsValuesReadAfresh)
{
    makeController();
    QMainWindow *window = show();
    controller->toolbarItemNamed(updateName())->trigger();
    controller->toolbarItemNamed(QStringLiteral("Essai"))->trigger();
    EXPECT_EQ(
        QVUserDefaults::stringValueForKeyInDefaultValue(QVPreferencesController::lastPaneKey(), QString()),
        QStringLiteral("Essai"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    const int loads = pane->loads;
    QVUserDefaults::setStringValueForKey(QStringLiteral("vert"), QLatin1String(kValueKey));
    show();
    EXPECT_EQ(pane->loads, loads + 1);
    EXPECT_EQ(pane->field->text(), QStringLiteral("vert"));
    // A second show of a window on screen reads nothing.
    show();
    EXPECT_EQ(pane->loads, loads + 1);

    // The next run opens on the last pane shown.
    controller->toolbarItemNamed(updateName())->trigger();
    controller.reset();
    makeController();
    show();
    EXPECT_EQ(controller->currentPreferencePane(), update);
}

TEST_F(PreferencesTest, ClickingTheCurrentPanesItemOnlyFocusesIt)
{
    makeController();
    show();
    const int loads = pane->loads;
    controller->toolbarItemNamed(QStringLiteral("Essai"))->trigger();
    EXPECT_EQ(pane->loads, loads);
    EXPECT_TRUE(QTest::qWaitFor([this] { return pane->field->hasFocus(); }));
}

TEST_F(PreferencesTest, APaneRefusingToCloseKeepsTheWindowAndItsToolbarItem)
{
    makeController();
    QMainWindow *window = show();
    pane->allowClose = false;
    window->close();
    EXPECT_TRUE(window->isVisible());
    controller->toolbarItemNamed(updateName())->trigger();
    EXPECT_EQ(controller->currentPreferencePane(), pane);
    EXPECT_TRUE(controller->toolbarItemNamed(QStringLiteral("Essai"))->isChecked());
    EXPECT_FALSE(controller->toolbarItemNamed(updateName())->isChecked());
    pane->allowClose = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PreferencesTest, AStoredNameOfAnotherLanguageOpensItsPaneAndAnUnknownOneTheFirstThatLoads)
{
    // Last shown in English; now the program runs in French: the same pane.
    QVUserDefaults::setStringValueForKey(QStringLiteral("Updates"), QVPreferencesController::lastPaneKey());
    makeController(true);
    EXPECT_EQ(controller->panesOrder(),
              (QStringList{QStringLiteral("Cassé"), QStringLiteral("Essai"), updateName()}));
    show();
    EXPECT_EQ(controller->currentPreferencePane(), update);
    // Remembered from now on by a name of no language.
    EXPECT_EQ(
        QVUserDefaults::stringValueForKeyInDefaultValue(QVPreferencesController::lastPaneKey(), QString()),
        QStringLiteral("QV_Preference_Pane_Internet_Update"));
    // A name of no pane: the first that loads.
    controller.reset();
    QVUserDefaults::setStringValueForKey(QStringLiteral("Nowhere"), QVPreferencesController::lastPaneKey());
    makeController(true);
    show();
    EXPECT_EQ(controller->currentPreferencePane(), pane);
    EXPECT_EQ(
        QVUserDefaults::stringValueForKeyInDefaultValue(QVPreferencesController::lastPaneKey(), QString()),
        QStringLiteral("Essai"));
}

TEST_F(PreferencesTest, SaveFollowsAChangeAndRevertRestoresAndClearsUndo)
{
    makeController();
    QMainWindow *window = show();
    controller->validateMenuItems();
    EXPECT_FALSE(controller->saveAction()->isEnabled());
    EXPECT_FALSE(controller->revertAction()->isEnabled());
    EXPECT_FALSE(controller->undoAction()->isEnabled());

    pane->changeValueInDirty(QStringLiteral("bleu"), true);
    controller->undoManager().closeImplicitGroup();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(controller->saveAction()->isEnabled());
    EXPECT_TRUE(controller->revertAction()->isEnabled());
    EXPECT_TRUE(controller->undoAction()->isEnabled());
    EXPECT_EQ(controller->undoAction()->text(), QStringLiteral("Annuler couleur"));
    // Nothing reaches the settings before Save.
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kValueKey), QString()),
              QString());

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kValueKey), QString()),
              QStringLiteral("bleu"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(controller->saveAction()->isEnabled());

    pane->changeValueInDirty(QStringLiteral("jaune"), true);
    controller->undoManager().closeImplicitGroup();
    EXPECT_TRUE(controller->revertAction()->isEnabled());
    controller->revertAction()->trigger();
    EXPECT_EQ(pane->value(), QStringLiteral("bleu"));
    EXPECT_EQ(pane->field->text(), QStringLiteral("bleu"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(controller->undoManager().canUndo());
    EXPECT_FALSE(controller->undoAction()->isEnabled());
    EXPECT_FALSE(controller->saveAction()->isEnabled());
}

TEST_F(PreferencesTest, TheUpdateSettingsAreWrittenReadBackUndoneAndRedone)
{
    QVUserDefaults::setBoolValueForKey(true, QLatin1String(QVInternetUpdate::kSearchKey));
    QVUserDefaults::setIntValueForKey(7, QLatin1String(QVInternetUpdate::kSearchFrequencyKey));
    makeController();
    QMainWindow *window = show();
    controller->toolbarItemNamed(updateName())->trigger();
    ASSERT_EQ(controller->currentPreferencePane(), update);
    // A stored frequency out of range reads as every day.
    EXPECT_EQ(update->searchFrequency(), 1);
    EXPECT_EQ(update->searchFrequencyPopUpButton()->currentData().toInt(), 1);
    EXPECT_TRUE(update->isObserving());

    QComboBox *frequency = update->searchFrequencyPopUpButton();
    frequency->setCurrentIndex(frequency->findData(2));
    emit frequency->activated(frequency->currentIndex());
    EXPECT_EQ(update->searchFrequency(), 2);
    controller->undoManager().closeImplicitGroup();
    QTest::mouseClick(update->searchButton(), Qt::LeftButton, {},
                      QPoint(6, update->searchButton()->height() / 2));
    controller->undoManager().closeImplicitGroup();
    EXPECT_FALSE(update->search());
    EXPECT_FALSE(frequency->isEnabled());
    EXPECT_TRUE(window->isWindowModified());
    // The setting reaches the store only on Save.
    EXPECT_TRUE(
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchKey), false));

    controller->undoAction()->trigger();
    EXPECT_TRUE(update->search());
    EXPECT_TRUE(update->searchButton()->isChecked());
    EXPECT_TRUE(frequency->isEnabled());
    controller->undoAction()->trigger();
    EXPECT_EQ(update->searchFrequency(), 1);
    EXPECT_EQ(frequency->currentData().toInt(), 1);
    controller->redoAction()->trigger();
    EXPECT_EQ(update->searchFrequency(), 2);
    controller->redoAction()->trigger();
    EXPECT_FALSE(update->search());
    EXPECT_FALSE(update->searchButton()->isChecked());
    EXPECT_TRUE(window->isWindowModified());

    controller->saveDocument();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchKey), true));
    EXPECT_EQ(
        QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchFrequencyKey), 0),
        2);

    // Closed and shown again, the pane reads them back.
    window->close();
    EXPECT_FALSE(update->isObserving());
    show();
    EXPECT_FALSE(update->searchButton()->isChecked());
    EXPECT_EQ(frequency->currentData().toInt(), 2);
    EXPECT_FALSE(frequency->isEnabled());
    // With the search off there is no next search.
    EXPECT_FALSE(update->nextSearchDateField()->isVisible());
}

// The result of a search shows whole, however many lines it takes in the
// running language: the pane and the window grow to hold it.
TEST_F(PreferencesTest, TheResultOfASearchShowsWholeInEveryLanguage)
{
    const auto forgetSearches = [] {
        delete QVInternetUpdate::existingManager();
        for (const char *key :
             {QVInternetUpdate::kFeedUrlKey, QVInternetUpdate::kLastSearchDateKey,
              QVInternetUpdate::kLastSearchResultKey, QVInternetUpdate::kLastSearchMessageKey})
            QVUserDefaults::removeObjectForKey(QLatin1String(key));
    };
    for (const char *language : {"German", "French", "English", "Spanish"}) {
        SCOPED_TRACE(language);
        forgetSearches();
        QVUserDefaults::setStringValueForKey(QStringLiteral("http://exemple.test/mises-a-jour/quirel"),
                                             QLatin1String(QVInternetUpdate::kFeedUrlKey));
        useLanguage(language);
        makeController();
        QMainWindow *window = show();
        controller->toolbarItemNamed(updateName())->trigger();
        ASSERT_EQ(controller->currentPreferencePane(), update);
        // The search the pane starts when it opens on a day without one.
        QLabel *result = update->lastSearchResultField();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !result->text().isEmpty(); }));
        QTest::qWait(20);
        // More lines than one, each of them shown.
        EXPECT_GT(result->heightForWidth(result->width()), 2 * result->fontMetrics().height());
        EXPECT_GE(result->height(), result->heightForWidth(result->width()));
        const QRect shown(result->mapTo(window, QPoint(0, 0)), result->size());
        EXPECT_TRUE(window->rect().contains(shown));
        EXPECT_TRUE(update->paneView()->rect().contains(
            QRect(result->mapTo(update->paneView(), QPoint(0, 0)), result->size())));
        controller.reset();
    }
    forgetSearches();
}

// The last search is kept as what happened, not as a sentence of the
// language of its run: an English run shows in English what a German run
// found, and a sentence an earlier version stored is read for what it says.
TEST_F(PreferencesTest, TheLastSearchReadsInTheRunningLanguage)
{
    const auto run = [](const char *language, const std::function<void(QVInternetUpdate &)> &what) {
        delete QVInternetUpdate::existingManager();
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        what(QVInternetUpdate::sharedManager());
    };
    const auto stored = [] {
        return QVUserDefaults::stringValueForKeyInDefaultValue(
            QLatin1String(QVInternetUpdate::kLastSearchResultKey), QString());
    };
    const auto inLanguage = [](const char *key, const char *language) {
        return QVBundle::mainBundle().stringForKeyInLanguage(QString::fromLatin1(key), {}, {},
                                                             QString::fromLatin1(language));
    };
    // A German run searched with no source set.
    run("German", [](QVInternetUpdate &updater) { updater.check(false, nullptr); });
    ASSERT_EQ(stored(), inLanguage("QVInternetUpdate_No_Feed", "German"));

    // The next run is English.
    run("English", [](QVInternetUpdate &) {});
    makeController();
    show();
    controller->toolbarItemNamed(updateName())->trigger();
    ASSERT_EQ(controller->currentPreferencePane(), update);
    EXPECT_EQ(update->lastSearchResultField()->text(), inLanguage("QVInternetUpdate_No_Feed", "English"));
    controller.reset();

    // Sentences an earlier version stored, in the language of their run.
    struct Case
    {
        QString sentence;
        QString shown;
    } cases[] = {
        {inLanguage("QVInternetUpdate_Catalog_Version_UptoDate", "Spanish"),
         inLanguage("QVInternetUpdate_Catalog_Version_UptoDate", "English")},
        {qvFormat(inLanguage("QVInternetUpdate_Catalog_Error", "German"),
                  {inLanguage("QVInternetUpdate_Catalog_Bad_Data_1", "German")}),
         qvFormat(inLanguage("QVInternetUpdate_Catalog_Error", "English"),
                  {inLanguage("QVInternetUpdate_Catalog_Bad_Data_1", "English")})},
        {qvFormat(inLanguage("QVInternetUpdate_Feed_Refused", "French"),
                  {QStringLiteral("http://exemple.fr")}),
         qvFormat(inLanguage("QVInternetUpdate_Feed_Refused", "English"),
                  {QStringLiteral("http://exemple.fr")})},
        {qvFormat(inLanguage("QVInternetUpdate_Quirel_Error", "German"),
                  {qvFormat(inLanguage("QVInternetUpdate_Http_Status", "German"),
                            {404, QStringLiteral("Not Found")})}),
         qvFormat(inLanguage("QVInternetUpdate_Quirel_Error", "English"),
                  {qvFormat(inLanguage("QVInternetUpdate_Http_Status", "English"),
                            {404, QStringLiteral("Not Found")})})},
        // A sentence that is none of the updater's stays as it is.
        {QStringLiteral("Quelque chose d’autre"), QStringLiteral("Quelque chose d’autre")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.sentence));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVInternetUpdate::kLastSearchMessageKey));
        QVUserDefaults::setStringValueForKey(c.sentence,
                                             QLatin1String(QVInternetUpdate::kLastSearchResultKey));
        run("English", [](QVInternetUpdate &) {});
        EXPECT_EQ(QVInternetUpdate::sharedManager().lastSearchResult(), c.shown);
    }
    delete QVInternetUpdate::existingManager();
    for (const char *key : {QVInternetUpdate::kLastSearchDateKey, QVInternetUpdate::kLastSearchResultKey,
                            QVInternetUpdate::kLastSearchMessageKey})
        QVUserDefaults::removeObjectForKey(QLatin1String(key));
}

TEST_F(PreferencesTest, QuittingSavesWhatAPaneHoldsOrStopsWhenItRefuses)
{
    // The shared controller, as the program makes it, with the test pane
    // first in the place of the General pane, which comes back after.
    const QVPreferencesController::PaneFactory general =
        QVPreferencesController::paneFactory(QVPreferencesController::GeneralRank);
    QVPreferencesController::registerPaneFactory(QVPreferencesController::GeneralRank, [this] {
        auto test = std::make_unique<TestPane>();
        pane = test.get();
        return test;
    });
    QVServices::installApplicationCommands();
    QVPreferencesController::sharedController().showPreferencesWindow();
    QMainWindow *window = QVPreferencesController::sharedController().preferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(QVPreferencesController::sharedController().currentPreferencePane(), pane);
    pane->changeValueInDirty(QStringLiteral("violet"), true);

    // A pane that refuses: the quit stops, the window stays.
    class Refusing : public TestPane
    {
    public:
        bool shouldRelease() override { return false; }
    };
    // The base pane lets go, storing what it holds.
    EXPECT_TRUE(QVAppCommands::applicationShouldTerminate());
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kValueKey), QString()),
              QStringLiteral("violet"));
    EXPECT_EQ(QVPreferencesController::sharedController(false), nullptr);

    QVPreferencesController::registerPaneFactory(QVPreferencesController::GeneralRank,
                                                 [] { return std::make_unique<Refusing>(); });
    QVPreferencesController::sharedController().showPreferencesWindow();
    window = QVPreferencesController::sharedController().preferencesWindow();
    window->hide();
    EXPECT_FALSE(QVAppCommands::applicationShouldTerminate());
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(QVPreferencesController::sharedController(false), nullptr);
    QVPreferencesController::registerPaneFactory(QVPreferencesController::GeneralRank, general);
    delete QVPreferencesController::sharedController(false);
    QVAppCommands::install({});
}

// A setting changed in the preferences window and saved onto a full disk or
// into a read-only folder: the person sees one alert telling the folder and
// why, the settings file stays whole to the byte, nothing is left beside
// it, and the change holds for the run.
TEST_F(PreferencesTest, SavingOntoAFullDiskOrAReadOnlyFolderTellsItOnceAndKeepsTheSettingsFile)
{
    QVScriptedSheetPresenter presenter;
    presenter.installAsApplicationPresenter();
    QVAppDelegate delegate;
    const QString path = QVUserDefaults::standardUserDefaults().fileName();
    const QString folder = QFileInfo(path).absolutePath();
    makeController();
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        QVStorageProblems::sharedManager().reset();
        QVUserDefaults::setIntValueForKey(7, QLatin1String(QVInternetUpdate::kSearchFrequencyKey));
        show();
        controller->toolbarItemNamed(updateName())->trigger();
        ASSERT_EQ(controller->currentPreferencePane(), update);
        const QByteArray old = FullDisk::bytesOf(path);
        ASSERT_FALSE(old.isEmpty());
        const QStringList before = FullDisk::entriesOf(folder);
        QComboBox *frequency = update->searchFrequencyPopUpButton();
        frequency->setCurrentIndex(frequency->findData(2));
        emit frequency->activated(frequency->currentIndex());
        presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = presenter.requests().size();
        // The disk stays as it is until the person has seen the alert:
        // what is written afterwards is written whole.
        const auto saveAndLook = [&] {
            controller->saveDocument();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !FullDisk::alertsSince(presenter, from).isEmpty(); }, 5000));
            QTest::qWait(50);
            FullDisk::expectOneAlertTelling(FullDisk::alertsSince(presenter, from), folder,
                                            FullDisk::reasonOf(full));
            EXPECT_EQ(FullDisk::bytesOf(path), old);
            EXPECT_EQ(FullDisk::entriesOf(folder), before);
        };
        FullDisk::whileRefused(full, 0, folder, saveAndLook);
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(
                      QLatin1String(QVInternetUpdate::kSearchFrequencyKey), 0),
                  2);
        controller->preferencesWindow()->close();
    }
    QVStorageProblems::sharedManager().reset();
}

} // namespace
