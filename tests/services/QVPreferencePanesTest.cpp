// The seven panes of the preferences window on the real window, offscreen,
// driven by QTest: each stores a change that a fresh read of the user
// defaults finds; General's undo and redo; the quick search's refusals;
// the format panes' list rules (delete, drag), the date token field and its
// menus, the number pattern builder and reader, duration names, and the
// label page preview.
#include "ServicesEntries.h"
#include "services/QVDateTokenField.h"
#include "services/QVFormatView.h"
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencePaneDurations.h"
#include "services/QVPreferencePaneEditor.h"
#include "services/QVPreferencePaneFormatList.h"
#include "services/QVPreferencePaneFormats.h"
#include "services/QVPreferencePaneGeneral.h"
#include "services/QVPreferencePaneNumbers.h"
#include "services/QVPreferencePaneQuickSearch.h"
#include "services/QVPreferencesController.h"
#include "support/TestPaths.h"
#include "values/gui/QVDragExecution.h"

#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "platform/QVCoding.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/QVCalendarFormat.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumbers.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "values/gui/QVTimers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using QVLocalized::text;

namespace {

// What a new read of the settings file finds under a key.
QVariant freshValue(const char *key)
{
    QVUserDefaults::standardUserDefaults().sync();
    QSettings fresh(QVUserDefaults::standardUserDefaults().fileName(),
                    QVUserDefaults::standardUserDefaults().format());
    return fresh.value(QString::fromLatin1(key));
}

int freshInt(const char *key)
{
    return QVUserDefaults::intValueOf(freshValue(key));
}

bool freshBool(const char *key)
{
    return QVUserDefaults::boolValueOf(freshValue(key));
}

using ServicesTest::dateEntry;

QVariantMap pageFormat(const char *name, int count)
{
    return {{QString(QVFormats::kNameKey), QString::fromLatin1(name)},
            {QString(QVFormats::kPageSizeHKey), 600.0},
            {QString(QVFormats::kPageSizeVKey), 800.0},
            {QString(QVFormats::kLabelSizeHKey), 190.0},
            {QString(QVFormats::kLabelSizeVKey), 95.0},
            {QString(QVFormats::kLabelNumberKey), count},
            {QString(QVFormats::kLabelNumberHKey), 3},
            {QString(QVFormats::kLabelNumberVKey), 8},
            {QString(QVFormats::kMarginSizeHKey), 15.0},
            {QString(QVFormats::kMarginSizeVKey), 20.0},
            {QString(QVFormats::kLabelFormKey), int(QVFormats::kFormRectangle)}};
}

const char *kResetKeys[] = {QVPreferencePaneGeneral::kCreateDocumentKey,
                            QVPreferencePaneGeneral::kCreateDocumentTypeKey,
                            QVPreferencePaneGeneral::kCreateDocumentModelKey,
                            QVPreferencePaneGeneral::kLastUsedDocumentsOpenKey,
                            QVPreferencePaneGeneral::kSaveTaskKey,
                            QVPreferencePaneGeneral::kSaveDecorKey,
                            QVPreferencePaneGeneral::kDeleteTaskKey,
                            QVPreferencePaneGeneral::kDeleteDecorKey,
                            QVPreferencePaneGeneral::kContrastSelectionKey,
                            QVPreferencePaneQuickSearch::kMaxRecentSearchesKey,
                            QVPreferencePaneQuickSearch::kListRecentSearchesKey,
                            QVPreferencePaneEditor::kGuidColorKey,
                            QVPreferencePaneEditor::kGuidCenterKey,
                            QVPreferencePaneEditor::kGuidBorderKey,
                            QVPreferencePaneEditor::kGuidEditorKey,
                            QVPreferencePaneEditor::kGridColorKey,
                            QVPreferencePaneEditor::kGridShowKey,
                            QVPreferencePaneEditor::kMeasureUnitKey,
                            QVPreferencePaneDates::kWeekFirstDayKey};

struct PanesTest : ::testing::Test
{
    QVManualTimerFactory timers;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVPreferencesController> controller;
    QVFixedKeyState keys;

    void SetUp() override
    {
        QVUserDefaults::registerDefaults({{QLatin1String(QVInternetUpdate::kFeedUrlKey), QString()}});
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        for (const char *key : kResetKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
        QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
        QVDates::sharedManager().saveDates(QVariantList{dateEntry("%d/%m/%Y"), dateEntry("%A %e %B %Y"),
                                                        dateEntry("%d/%m/%y"), dateEntry("%e %b %Y"),
                                                        dateEntry("%Y-%m-%d")});
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
        QVFormats::sharedManager().saveFormats(QVariantList{pageFormat("A", 24), pageFormat("B", 24)});
        QVKeyState::setCurrent(&keys);
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
    }
    void TearDown() override
    {
        controller.reset();
        QVKeyState::setCurrent(nullptr);
        for (const char *key : kResetKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
        QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
        QVDates::sharedManager().saveDates(std::nullopt);
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
        QVFormats::sharedManager().reset();
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    template <typename Pane> Pane *show(const char *nameKey)
    {
        controller->showPreferencesWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->preferencesWindow()));
        EXPECT_TRUE(controller->loadPreferencePaneNamed(text(nameKey)));
        auto *pane = dynamic_cast<Pane *>(controller->currentPreferencePane());
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    QMainWindow *window() const { return controller->preferencesWindow(); }
    bool edited() const { return window()->isWindowModified(); }
    // The event loop turns: the last change is a step of its own.
    void settle()
    {
        controller->undoManager().closeImplicitGroup();
        QCoreApplication::processEvents();
    }
    void undo()
    {
        settle();
        controller->undoAction()->trigger();
    }
    void redo()
    {
        settle();
        controller->redoAction()->trigger();
    }
};

// A click on a check box's own box, which takes clicks.
void clickBox(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Mouse events sent as the window system sends them, so that a drag's own
// loop sees them.
QPoint inWindow(QWidget *widget, const QPoint &point)
{
    return widget->mapTo(widget->window(), point);
}
void pressAt(QWidget *widget, const QPoint &point)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, point));
}
void moveTo(QWidget *widget, const QPoint &point)
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, point));
}
void releaseAt(QWidget *widget, const QPoint &point)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, point));
}

TEST_F(PanesTest, TheSevenPanesComeInTheirOrder)
{
    const QStringList expected = {text("QV_Preference_Pane_General"), text("QV_Preference_Pane_Quick_Search"),
                                  text("QV_Preference_Pane_Dates"),   text("QV_Preference_Pane_Durations"),
                                  text("QV_Preference_Pane_Numbers"), text("QV_Preference_Pane_Formats"),
                                  text("QV_Preference_Pane_Editor")};
    EXPECT_EQ(controller->panesOrder().mid(0, 7), expected);
    // Each shows, and each view fits its window.
    for (const QString &name : expected) {
        controller->showPreferencesWindow();
        ASSERT_TRUE(controller->loadPreferencePaneNamed(name)) << name.toStdString();
        EXPECT_EQ(window()->windowTitle(), name + QStringLiteral("[*]"));
        QWidget *view = controller->currentPreferencePane()->paneView();
        EXPECT_GE(window()->width(), view->minimumSizeHint().width()) << name.toStdString();
    }
}

// The window opens again on the pane used last after the program changed
// its language, run after run; a stored value that names no pane opens the
// first.
TEST_F(PanesTest, TheLastPaneIsShownAgainAfterTheLanguageChanged)
{
    const struct
    {
        const char *language;
        const char *paneKey; // shown in this language, then the window is closed
    } runs[] = {{"French", "QV_Preference_Pane_Dates"},
                {"German", "QV_Preference_Pane_Formats"},
                {"Spanish", "QV_Preference_Pane_Editor"},
                {"French", "QV_Preference_Pane_Quick_Search"},
                {"German", nullptr}};
    const char *last = nullptr;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.language);
        controller.reset();
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(run.language));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        controller->showPreferencesWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        if (last) {
            // The pane of the last run, under this language's title.
            EXPECT_EQ(window()->windowTitle(), text(last) + QStringLiteral("[*]"));
            ASSERT_TRUE(controller->toolbarItemNamed(text(last)));
            EXPECT_TRUE(controller->toolbarItemNamed(text(last))->isChecked());
        }
        if (run.paneKey) {
            controller->toolbarItemNamed(text(run.paneKey))->trigger();
            EXPECT_EQ(window()->windowTitle(), text(run.paneKey) + QStringLiteral("[*]"));
            last = run.paneKey;
        }
        window()->close();
    }
    // A title that names no pane in any language: the first pane.
    controller.reset();
    QVUserDefaults::setStringValueForKey(QStringLiteral("Nulle part"), QVPreferencesController::lastPaneKey());
    controller = std::make_unique<QVPreferencesController>();
    controller->setSheetPresenter(&presenter);
    controller->showPreferencesWindow();
    EXPECT_EQ(window()->windowTitle(), text("QV_Preference_Pane_General") + QStringLiteral("[*]"));
}

// Every pane's toolbar item shows the picture named after its class, at 1x
// and 2x, pixel for pixel as kept in the resources.
TEST_F(PanesTest, EveryToolbarItemShowsItsPaneIcon)
{
    controller->showPreferencesWindow();
    ASSERT_GE(controller->panesOrder().size(), 7);
    for (const QString &name : controller->panesOrder()) {
        const QString file = controller->paneNamed(name)->paneClassName();
        SCOPED_TRACE(qPrintable(file));
        QAction *item = controller->toolbarItemNamed(name);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->icon().isNull());
        for (int scale : {1, 2}) {
            const QString path =
                quirelSourceRoot(QStringLiteral("/resources/") + file +
                                 (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
            const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(expected.isNull()) << qPrintable(path);
            const QImage shown = item->icon()
                                     .pixmap(QSize(32, 32), scale)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_TRUE(shown == expected) << scale << "x";
        }
    }
}

TEST_F(PanesTest, GeneralStoresItsSettingsWithUndoAndRedo)
{
    auto *pane = show<QVPreferencePaneGeneral>("QV_Preference_Pane_General");
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->saveTask());
    clickBox(pane->saveTaskButton());
    EXPECT_TRUE(pane->saveTask());
    EXPECT_TRUE(edited());
    settle();
    // Turning the create-document box off disables the kind; undo brings both back.
    clickBox(pane->createDocumentButton());
    EXPECT_FALSE(pane->createDocument());
    EXPECT_FALSE(pane->createDocumentMenu()->isEnabled());
    undo();
    EXPECT_TRUE(pane->createDocument());
    EXPECT_TRUE(pane->createDocumentButton()->isChecked());
    EXPECT_TRUE(pane->createDocumentMenu()->isEnabled());
    EXPECT_TRUE(edited());
    redo();
    EXPECT_FALSE(pane->createDocument());
    undo();

    // Choosing the kind already shown is still a step.
    pane->createDocumentMenu()->setCurrentIndex(pane->createDocumentMenu()->findData(1));
    pane->createDocumentMenuAction();
    EXPECT_EQ(pane->createDocumentType(), 1);
    EXPECT_TRUE(controller->undoManager().canUndo());

    int posted = 0;
    const auto token = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVPreferencePaneGeneral::kListPreferencesDidChangeNotification), nullptr,
        [&](const QVNotification &) { ++posted; });
    controller->saveAction()->trigger();
    EXPECT_FALSE(edited());
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(freshBool(QVPreferencePaneGeneral::kSaveTaskKey));
    EXPECT_TRUE(freshBool(QVPreferencePaneGeneral::kCreateDocumentKey));
    EXPECT_EQ(freshInt(QVPreferencePaneGeneral::kCreateDocumentTypeKey), 1);
}

TEST_F(PanesTest, GeneralKindTwoTakesTheChosenTemplatesNameAndQuittingKeepsPendingChanges)
{
    QVPreferencePaneGeneral *pane = show<QVPreferencePaneGeneral>("QV_Preference_Pane_General");
    ASSERT_TRUE(pane);
    pane->createDocumentTypeActionInCreateDocumentModelInDirty(
        2, QStringLiteral("/tmp/Modèles/Carnet.quirelmodel"), true);
    EXPECT_EQ(pane->createDocumentMenu()->currentData().toInt(), 2);
    EXPECT_EQ(pane->createDocumentMenu()->currentText(),
              qvFormat(text("avec le modele '%@'"), {QStringLiteral("Carnet")}));
    undo();
    EXPECT_EQ(pane->createDocumentType(), 1);
    EXPECT_EQ(pane->createDocumentMenu()->currentData().toInt(), 1);
    // The chooser cancelled puts the pop-up back on the current kind.
    pane->createDocumentMenu()->setCurrentIndex(2);
    pane->qvModelSelectionWindowCanceled();
    EXPECT_EQ(pane->createDocumentMenu()->currentData().toInt(), 1);

    clickBox(pane->deleteDecorButton());
    EXPECT_TRUE(edited());
    EXPECT_TRUE(controller->shouldRelease());
    EXPECT_FALSE(freshBool(QVPreferencePaneGeneral::kDeleteDecorKey));
}

TEST_F(PanesTest, QuickSearchRefusesAMaximumOutsideOneToNinetyNine)
{
    auto *pane = show<QVPreferencePaneQuickSearch>("QV_Preference_Pane_Quick_Search");
    ASSERT_TRUE(pane);
    QLineEdit *field = pane->maxRecentSearchesText();
    EXPECT_EQ(field->text(), QStringLiteral("20"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0"));
    // Neither the stepper nor the edited mark move.
    EXPECT_EQ(pane->maxRecentSearchesStepper()->value(), 20);
    EXPECT_FALSE(edited());
    EXPECT_FALSE(controller->loadPreferencePaneNamed(text("QV_Preference_Pane_General")));
    EXPECT_EQ(controller->currentPreferencePane(), pane);
    EXPECT_FALSE(controller->shouldRelease());
    EXPECT_FALSE(window()->close());

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("30"));
    EXPECT_EQ(pane->maxRecentSearchesStepper()->value(), 30);
    EXPECT_TRUE(edited());
    QStringList posted;
    for (const char *name : {QVPreferencePaneQuickSearch::kMaxRecentSearchesKey,
                             QVPreferencePaneQuickSearch::kListRecentSearchesKey})
        QVNotificationCenter::defaultCenter().addObserver(
            pane, QString::fromLatin1(name), nullptr,
            [&posted](const QVNotification &n) { posted << n.name; });
    controller->saveAction()->trigger();
    EXPECT_EQ(freshInt(QVPreferencePaneQuickSearch::kMaxRecentSearchesKey), 30);
    EXPECT_EQ(posted, QStringList{QString::fromLatin1(QVPreferencePaneQuickSearch::kMaxRecentSearchesKey)});

    // Quitting with only the switch changed stores it and posts nothing.
    posted.clear();
    clickBox(pane->listRecentSearchesButton());
    EXPECT_TRUE(edited());
    EXPECT_TRUE(controller->shouldRelease());
    EXPECT_EQ(freshInt(QVPreferencePaneQuickSearch::kListRecentSearchesKey), 0);
    EXPECT_TRUE(posted.isEmpty());
    QVNotificationCenter::defaultCenter().removeObserver(pane);
}

TEST_F(PanesTest, EditorStoresUnderTheCrossedKeysAndComparesColoursByValue)
{
    auto *pane = show<QVPreferencePaneEditor>("QV_Preference_Pane_Editor");
    ASSERT_TRUE(pane);
    // The unit pop-up offers no points.
    EXPECT_EQ(pane->measureUnitPopUpButton()->findData(0x10001), -1);
    clickBox(pane->guidCenterButton());
    EXPECT_FALSE(pane->guidCenter());
    settle();
    // The same colour as another object is no change.
    pane->changeGuidColorWellActionInDirty(QColor(255, 0, 0), true);
    EXPECT_FALSE(controller->undoManager().canRedo());
    const int steps = controller->undoManager().undoActionName().isEmpty() ? 0 : 1;
    EXPECT_EQ(steps, 1);
    pane->changeGridColorWellActionInDirty(QColor(0, 128, 0), true);
    settle();
    clickBox(pane->gridShowButton());
    EXPECT_EQ(pane->gridShow(), 0);
    EXPECT_FALSE(pane->gridShowPopUpButton()->isEnabled());
    undo();
    EXPECT_EQ(pane->gridShow(), 2);
    EXPECT_TRUE(pane->gridShowPopUpButton()->isEnabled());
    controller->saveAction()->trigger();
    EXPECT_FALSE(freshBool(QVPreferencePaneEditor::kGuidCenterKey));
    EXPECT_EQ(QString::fromLatin1(QVPreferencePaneEditor::kGuidCenterKey),
              QStringLiteral("QVPreference_Editeur_Guid_Border"));
    EXPECT_TRUE(freshBool(QVPreferencePaneEditor::kGuidBorderKey));
    EXPECT_EQ(freshInt(QVPreferencePaneEditor::kGridShowKey), 2);
    pane->load();
    EXPECT_EQ(pane->gridColor(), QColor(0, 128, 0));
}

TEST_F(PanesTest, DatesAClickOnARowLoadsItAndEditingActsOnIt)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    QListView *view = pane->tableView();
    view->setFocus();
    pane->selectRow(0);
    EXPECT_EQ(pane->untokenizedString(), QStringLiteral("%d/%m/%Y"));
    // A click on the fourth row loads it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 0)).center());
    EXPECT_EQ(pane->selectedRow(), 3);
    EXPECT_EQ(pane->untokenizedString(), QStringLiteral("%e %b %Y"));
    // What is typed goes to the row clicked, and to no other.
    QVDateTokenField *field = pane->dateTokenField();
    field->setFocus();
    field->setCaretPosition(0);
    QTest::keyClicks(field, QStringLiteral("Le "));
    EXPECT_TRUE(QTest::qWaitFor([pane] {
        return pane->entries().at(3).toMap().value(QStringLiteral("QVDateFormat")).toString() ==
               QStringLiteral("Le %e %b %Y");
    }));
    EXPECT_EQ(pane->entries().at(0).toMap().value(QStringLiteral("QVDateFormat")).toString(),
              QStringLiteral("%d/%m/%Y"));
    // The arrow keys load their row as well.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(pane->selectedRow(), 2);
    EXPECT_EQ(pane->untokenizedString(), QStringLiteral("%d/%m/%y"));
}

TEST_F(PanesTest, DatesEditAFormatThroughItsTokensAndStoreTheFirstWeekday)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->entries().size(), 5);
    pane->selectRow(1);
    QVDateTokenField *field = pane->dateTokenField();
    EXPECT_EQ(field->objectValue().size(), 7);
    // Pick the month token's menu with the mouse: the short month name.
    const QRect month = field->elementRect(4);
    pressAt(field, month.center());
    releaseAt(field, month.center());
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->monthMenu()->isVisible(); }));
    QMenu *menu = pane->monthMenu();
    QAction *shortMonth = menu->actions().at(0);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(shortMonth).center());
    EXPECT_EQ(pane->entries().at(1).toMap().value(QStringLiteral("QVDateFormat")).toString(),
              QStringLiteral("%A %e %b %Y"));
    EXPECT_TRUE(edited());
    // Typing text goes in as text.
    field->setFocus();
    field->setCaretPosition(0);
    QTest::keyClicks(field, QStringLiteral("Le "));
    EXPECT_TRUE(QTest::qWaitFor([pane] {
        return pane->entries().at(1).toMap().value(QStringLiteral("QVDateFormat")).toString() ==
               QStringLiteral("Le %A %e %b %Y");
    }));
    EXPECT_TRUE(pane->dateSample()->text().startsWith(QStringLiteral("Le lundi")) ||
                pane->dateSample()->text().startsWith(QStringLiteral("Le ")));

    // The first weekday, undoable; undo keeps the window edited.
    const int sunday = pane->weekFirstDayPopUpButton()->findData(0);
    pane->weekFirstDayPopUpButton()->setCurrentIndex(sunday);
    emit pane->weekFirstDayPopUpButton()->activated(sunday);
    EXPECT_EQ(pane->weekFirstDay(), 0);
    undo();
    EXPECT_EQ(pane->weekFirstDay(), 1);
    EXPECT_TRUE(edited());
    redo();

    int weekPosted = 0;
    const auto token = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVPreferencePaneDates::kWeekFirstDidChangeNotification), nullptr,
        [&](const QVNotification &) { ++weekPosted; });
    controller->saveAction()->trigger();
    EXPECT_EQ(weekPosted, 1);
    EXPECT_EQ(freshInt(QVPreferencePaneDates::kWeekFirstDayKey), 0);
    EXPECT_EQ(QVDates::sharedManager().dates().at(1).toMap().value(QStringLiteral("QVDateFormat")).toString(),
              QStringLiteral("Le %A %e %b %Y"));
}

TEST_F(PanesTest, DeletingFollowsTheFamilysRules)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    // With five entries and the fourth selected, deleting selects the third.
    pane->selectRow(3);
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([pane] { return pane->entries().size() == 4; }));
    EXPECT_EQ(pane->selectedRow(), 2);
    // Cancel keeps the entry, and so does Escape.
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::AlternateReturn);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    EXPECT_EQ(pane->entries().size(), 4);
    presenter.answerAlertWithEscape(QStringLiteral("Quirel"));
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    EXPECT_EQ(pane->entries().size(), 4);
    // Alt deletes at once, without asking.
    const int asked = int(presenter.requests().size());
    keys.modifiers = Qt::AltModifier;
    pane->selectRow(3);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    EXPECT_EQ(pane->entries().size(), 3);
    EXPECT_EQ(pane->selectedRow(), 2);
    pane->selectRow(0);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    EXPECT_EQ(pane->selectedRow(), 0);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    EXPECT_EQ(pane->entries().size(), 1);
    // The last entry cannot be deleted.
    EXPECT_FALSE(pane->moinsButton()->isEnabled());
    EXPECT_EQ(int(presenter.requests().size()), asked);
    keys.modifiers = {};

    const struct
    {
        int removed, count, selected;
    } cases[] = {{3, 4, 2}, {4, 4, 3}, {0, 4, 0}, {1, 4, 1}, {0, 1, 0}, {1, 1, 0}, {0, 0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(QVPreferencePaneFormatList::selectionAfterDelete(c.removed, c.count), c.selected)
            << c.removed << " of " << c.count;
}

TEST(QVPreferencePaneFormatList, MovingAnEntryByDrag)
{
    const struct
    {
        int source, target;
        const char *order;
        int row;
    } cases[] = {
        {2, 3, "abcde", -1},                     // onto the position above the next row: nothing
        {2, 2, "abcde", -1}, {0, 5, "bcdea", 4}, // after the last row: to the end
        {4, 0, "eabcd", 0},  {1, 3, "acbde", 2}, {3, 1, "adbce", 1},
    };
    for (const auto &c : cases) {
        QVariantList entries;
        for (const char *n = "abcde"; *n; ++n)
            entries.append(QString(QChar(*n)));
        EXPECT_EQ(QVPreferencePaneFormatList::moveEntry(entries, c.source, c.target), c.row);
        QString order;
        for (const QVariant &v : entries)
            order += v.toString();
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.source << "->" << c.target;
    }
}

TEST_F(PanesTest, RealMouseDragsReorderTheListAndDropPaletteTokensInTheField)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    QListView *list = pane->tableView();
    QWidget *viewport = list->viewport();
    // The drag starts from the mouse; the offscreen platform has no drag
    // loop, so the runner carries its data to the target as the window
    // system would: enter, move, drop.
    QWidget *target = nullptr;
    QPoint targetPoint;
    int drops = 0;
    QVDragExecution::setRunner([&](QDrag &drag, Qt::DropActions actions, Qt::DropAction) {
        const Qt::DropAction action = actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
        QDragEnterEvent enter(targetPoint, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(targetPoint, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent dropped(targetPoint, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        ++drops;
        return dropped.isAccepted() ? action : Qt::IgnoreAction;
    });
    const QString first = pane->entries().at(0).toMap().value(QStringLiteral("QVDateFormat")).toString();
    const QPoint from = list->visualRect(list->model()->index(0, 0)).center();
    const QRect last = list->visualRect(list->model()->index(4, 0));
    target = viewport;
    targetPoint = QPoint(last.center().x(), last.bottom() - 1);
    pressAt(viewport, from);
    moveTo(viewport, from + QPoint(0, 12));
    moveTo(viewport, from + QPoint(0, 24));
    // The drag's own loop takes the button's release: the view gets none.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(pane->entries().last().toMap().value(QStringLiteral("QVDateFormat")).toString(), first);
    EXPECT_EQ(pane->selectedRow(), 4);
    EXPECT_TRUE(edited());
    // A drag from another list is refused.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(QVPreferencePaneDates::kDragType), QByteArray());
    QDragEnterEvent enter(targetPoint, Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());

    // A palette token dropped in the field with no format selected makes a new one.
    pane->deselectAll();
    QVDateTokenField *palette = pane->dayTokenField();
    QVDateTokenField *field = pane->dateTokenField();
    const QPoint grab = palette->elementRect(2).center(); // the year
    target = field;
    targetPoint = field->rect().center();
    pressAt(palette, grab);
    moveTo(palette, grab + QPoint(12, 0));
    moveTo(palette, grab + QPoint(24, 0));
    EXPECT_EQ(drops, 2);
    EXPECT_TRUE(QTest::qWaitFor([pane] {
        return pane->entries().size() == 6 &&
               pane->entries().last().toMap().value(QStringLiteral("QVDateFormat")).toString() ==
                   QStringLiteral("%Y");
    }));
    QVDragExecution::setRunner({});
    EXPECT_EQ(pane->selectedRow(), 5);
    ASSERT_EQ(field->objectValue().size(), 1);
    EXPECT_TRUE(field->objectValue().first().hasMenu);
}

TEST_F(PanesTest, TokensCopyAndPasteUnderTheirOwnType)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    pane->selectRow(0); // "%d/%m/%Y"
    QVDateTokenField *field = pane->dateTokenField();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    field->setCaretPosition(5);
    QTest::keyClicks(field, QStringLiteral(" "));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([pane] {
        return pane->entries().at(0).toMap().value(QStringLiteral("QVDateFormat")).toString() ==
               QStringLiteral("%d/%m/%Y %d/%m/%Y");
    }));
    // Damaged bytes under the type give nothing.
    QMimeData bad;
    bad.setData(QLatin1String(QVDateTokenField::kPasteboardType), QByteArray("\x00\x00\x00\x01\xff", 5));
    EXPECT_TRUE(QVDateTokenField::elementsFromMimeData(&bad).isEmpty());
}

TEST(QVPreferencePaneNumbers, BuildsAndReadsBackThePattern)
{
    const struct
    {
        int decimals;
        const char *affix;
        bool suffix, grouping, maskZero;
        int style;
        const char *format;
    } cases[] = {
        {2, "", false, true, false, 0, ",0.00;0.00;-,0.00"},
        {2, " €", true, true, false, 1, ",0.00 €;0.00 €;(,0.00 €)"},
        {0, "", false, false, false, 2, "0;0;0"},
        {1, "$", false, true, true, 0, "$,0.0;;-$,0.0"},
        {3, "%", true, false, false, 0, "0.000%;0.000%;-0.000%"},
    };
    for (const auto &c : cases) {
        const QString format = QVPreferencePaneNumbers::buildNumberFormat(
            c.decimals, QString::fromUtf8(c.affix), c.suffix, c.grouping, c.maskZero, c.style);
        EXPECT_EQ(format, QString::fromUtf8(c.format));
        const auto parts = QVPreferencePaneNumbers::readPositivePattern(format.section(u';', 0, 0));
        EXPECT_EQ(parts.decimals, c.decimals) << c.format;
        EXPECT_EQ(c.suffix ? parts.suffix : parts.prefix, QString::fromUtf8(c.affix)) << c.format;
    }
    // Patterns not in the program's own layout.
    const auto hashes = QVPreferencePaneNumbers::readPositivePattern(QStringLiteral("#,##0.00"));
    EXPECT_EQ(hashes.prefix, QStringLiteral("#,##"));
    EXPECT_EQ(hashes.decimals, 2);
    EXPECT_TRUE(QVPreferencePaneNumbers::isValidAffix(QStringLiteral("%")));
    EXPECT_TRUE(QVPreferencePaneNumbers::isValidAffix(QStringLiteral(" kg")));
    EXPECT_FALSE(QVPreferencePaneNumbers::isValidAffix(QStringLiteral("m2")));
    EXPECT_FALSE(QVPreferencePaneNumbers::isValidAffix(QStringLiteral("a.b")));
}

TEST_F(PanesTest, NumbersRebuildTheSelectedFormatFromTheControls)
{
    auto *pane = show<QVPreferencePaneNumbers>("QV_Preference_Pane_Numbers");
    ASSERT_TRUE(pane);
    ASSERT_GE(pane->entries().size(), 1);
    pane->selectRow(0);
    QLineEdit *decimals = pane->decimalNumberText();
    decimals->setFocus();
    decimals->selectAll();
    QTest::keyClicks(decimals, QStringLiteral("3"));
    EXPECT_EQ(pane->decimalNumberText()->text(), QStringLiteral("3"));
    EXPECT_TRUE(edited());
    controller->saveAction()->trigger();
    const auto stored = QVNumbers::sharedManager().numbers().at(0).formatter;
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->positiveFormat().endsWith(QStringLiteral("0.000")));
    // A fresh read of the archived store finds it too.
    QVNumbers::sharedManager().reloadNumbers();
    EXPECT_TRUE(QVNumbers::sharedManager().numbers().at(0).formatter->positiveFormat().endsWith(
        QStringLiteral("0.000")));
}

// A unit holding a digit ("k2") does not end its edit: nothing built from
// it is stored, a click on another control of the editor is refused with a
// beep and the keyboard goes back to the unit; the entry can still be
// deleted, which drops the unit being typed with it.
namespace {

class CountedBeeps : public QVBeeper
{
public:
    CountedBeeps() { QVBeeper::setCurrent(this); }
    ~CountedBeeps() override { QVBeeper::setCurrent(nullptr); }
    void beep() override { ++count; }
    int count = 0;
};

} // namespace

TEST_F(PanesTest, AUnitWithADigitIsNeitherStoredNorInTheWay)
{
    CountedBeeps beeps;
    auto *pane = show<QVPreferencePaneNumbers>("QV_Preference_Pane_Numbers");
    ASSERT_TRUE(pane);
    controller->preferencesWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->preferencesWindow()));
    pane->selectRow(0);
    const auto storedFormat = [pane](int row) {
        const auto formatter = qvObjectFromVariant<QVNumberFormatter>(
            pane->entries().at(row).toMap().value(QString(QVNumbers::kFormatterKey)));
        return formatter ? formatter->format() : QString();
    };
    const QString before = storedFormat(0);
    const qsizetype count = pane->entries().size();
    QLineEdit *unit = pane->suffixComboBox()->lineEdit();
    ASSERT_TRUE(unit);
    unit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([unit] { return unit->hasFocus(); }));
    unit->selectAll();
    QTest::keyClicks(unit, QStringLiteral("k2"));
    // "k" could be left, "k2" cannot: it is not stored.
    EXPECT_FALSE(storedFormat(0).contains(u'2')) << storedFormat(0).toStdString();
    const QString typed = storedFormat(0);
    // Another control: refused, the unit still being typed, the keyboard in it.
    QTest::mouseClick(pane->suffixCell(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedFormat(0), typed);
    EXPECT_FALSE(pane->suffixCell()->isChecked());
    EXPECT_GE(beeps.count, 1);
    EXPECT_EQ(pane->suffixComboBox()->currentText().toStdString(), "k2");
    EXPECT_TRUE(QTest::qWaitFor([unit] { return unit->hasFocus(); }));
    QTest::keyClick(unit, Qt::Key_Return);
    EXPECT_EQ(storedFormat(0), typed);
    EXPECT_NE(typed, before);
    // Deleted, asked first: the entry goes, and the next one shows.
    presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->entries().size(), count - 1);
    EXPECT_FALSE(pane->suffixComboBox()->currentText().contains(u'2'));
}

// A unit that may not be left keeps the keyboard whichever way the person
// tries to leave it (Tab, Shift+Tab, Return, a click on another field,
// closing the window): each try beeps once and says why under the unit, the
// refused character selected so that the next key replaces it.
TEST_F(PanesTest, AUnitWithADigitKeepsTheKeyboardAndSaysWhy)
{
    QVBeepCounter beeps;
    auto *pane = show<QVPreferencePaneNumbers>("QV_Preference_Pane_Numbers");
    ASSERT_TRUE(pane);
    QMainWindow *prefs = window();
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    pane->selectRow(0);
    QComboBox *unitBox = pane->suffixComboBox();
    QLineEdit *unit = unitBox->lineEdit();
    unit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([unit] { return unit->hasFocus(); }));
    unit->selectAll();
    QTest::keyClicks(unit, QStringLiteral("k2"));
    ASSERT_FALSE(pane->affixMessage()->isVisible());
    const QString said = text("Preference_Numbers_Affix_Refused");
    ASSERT_FALSE(said.isEmpty());
    const auto keptWithWhy = [&](const char *how) {
        SCOPED_TRACE(how);
        QCoreApplication::processEvents();
        EXPECT_EQ(beeps.count(), 1);
        beeps.reset();
        EXPECT_TRUE(QTest::qWaitFor([unit] { return unit->hasFocus(); }));
        EXPECT_EQ(unitBox->currentText(), QStringLiteral("k2"));
        EXPECT_EQ(unit->selectedText(), QStringLiteral("2"));
        EXPECT_TRUE(pane->affixMessage()->isVisible());
        EXPECT_EQ(pane->affixMessage()->text(), said);
        EXPECT_TRUE(prefs->isVisible());
    };
    // Keys go where the window sends them, as the person's keys do.
    QTest::keyClick(prefs->windowHandle(), Qt::Key_Tab);
    keptWithWhy("Tab");
    QTest::keyClick(prefs->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    keptWithWhy("Shift+Tab");
    QTest::keyClick(prefs->windowHandle(), Qt::Key_Return);
    keptWithWhy("Return");
    QTest::mouseClick(pane->decimalNumberText(), Qt::LeftButton);
    keptWithWhy("a click on the decimals");
    QTest::mouseClick(pane->suffixCell(), Qt::LeftButton);
    keptWithWhy("a click on a choice");
    prefs->close();
    keptWithWhy("closing the window");
    // The next key replaces the refused character; the unit then leaves.
    QTest::keyClick(prefs->windowHandle(), Qt::Key_G);
    EXPECT_EQ(unitBox->currentText(), QStringLiteral("kg"));
    EXPECT_FALSE(pane->affixMessage()->isVisible());
    QTest::keyClick(prefs->windowHandle(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(unit->hasFocus());
}

TEST(QVPreferencePaneDurations, NamesAndTheFormatText)
{
    EXPECT_TRUE(QVPreferencePaneDurations::isAcceptableName(QStringLiteral("Chrono")));
    EXPECT_FALSE(QVPreferencePaneDurations::isAcceptableName(QStringLiteral("  ")));
    EXPECT_FALSE(QVPreferencePaneDurations::isAcceptableName(QStringLiteral("a\u0001b")));
    EXPECT_FALSE(QVPreferencePaneDurations::isAcceptableName(QStringLiteral("a\u0002")));
    EXPECT_FALSE(QVPreferencePaneDurations::isAcceptableName(QStringLiteral("a\nb")));
    EXPECT_EQ(QVPreferencePaneDurations::uniqueName(QStringLiteral("Sans nom"), {}),
              QStringLiteral("Sans nom"));
    EXPECT_EQ(QVPreferencePaneDurations::uniqueName(QStringLiteral("Sans nom"), {QStringLiteral("Sans nom")}),
              QStringLiteral("Sans nom - 1"));
    EXPECT_EQ(QVPreferencePaneDurations::uniqueName(
                  QStringLiteral("Sans nom"), {QStringLiteral("Sans nom"), QStringLiteral("Sans nom - 1")}),
              QStringLiteral("Sans nom - 2"));

    QVPreferencePaneDurations::Values values;
    values.name = QStringLiteral("Chrono");
    values.baseUnit = 3;
    values.decimals = 2;
    values.separatorCode = 44;
    values.completeDay = 48;
    const QString format = QVPreferencePaneDurations::durationFormatText(values);
    QVNumberFormatter formatter;
    formatter.setFormat(format);
    EXPECT_EQ(formatter.type(), QVNumberFormatter::Duration);
    EXPECT_EQ(formatter.durationName(), QStringLiteral("Chrono"));
    EXPECT_EQ(formatter.durationBaseUnit(), 3);
    EXPECT_EQ(formatter.durationDecimalNumber(), 2);
    EXPECT_EQ(formatter.durationDecimalSeparator(), QChar(u','));
    EXPECT_EQ(formatter.durationShowCompleteDay(), 48);
    EXPECT_EQ(formatter.durationShowFractionDay(), 0);
    EXPECT_EQ(formatter.durationDayDuration(), 24);
}

TEST_F(PanesTest, DurationsAddNamedFormatsAndRefuseATakenName)
{
    auto *pane = show<QVPreferencePaneDurations>("QV_Preference_Pane_Durations");
    ASSERT_TRUE(pane);
    const int count = int(pane->entries().size());
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    ASSERT_EQ(pane->entries().size(), count + 2);
    const QString plain = text("Sans nom");
    EXPECT_EQ(pane->rowValue(pane->entries().at(count).toMap()).toString(), plain);
    EXPECT_EQ(pane->rowValue(pane->entries().at(count + 1).toMap()).toString(),
              plain + QStringLiteral(" - 1"));

    // The complete-day box on with no threshold sets 24 hours.
    clickBox(pane->showCompleteDayButton());
    EXPECT_EQ(pane->showCompleteDayText()->text(), QStringLiteral("24"));
    // Another entry's name is refused with the message.
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    pane->durationNameTextField()->setText(plain);
    EXPECT_FALSE(pane->nameShouldEndEditing());
    presenter.deliverAnswers();
    EXPECT_EQ(presenter.requests().size(), 1);
    pane->durationNameTextField()->setText(QStringLiteral("Chronomètre"));
    EXPECT_TRUE(pane->nameShouldEndEditing());
    pane->adjustDuration();
    controller->saveAction()->trigger();
    const auto &stored = QVDurations::sharedManager().durations();
    ASSERT_EQ(stored.size(), count + 2);
    EXPECT_EQ(stored.last().formatter->durationName(), QStringLiteral("Chronomètre"));
    EXPECT_EQ(stored.last().formatter->durationShowCompleteDay(), 24);
}

// The editor's units and thresholds, as a person sets them: a unit without
// seconds empties the decimals, whose next rebuild writes none; a threshold
// turned off writes 0; a name freed by a deletion is given again.
TEST_F(PanesTest, DurationsUnitsThresholdsAndAFreedName)
{
    auto *pane = show<QVPreferencePaneDurations>("QV_Preference_Pane_Durations");
    ASSERT_TRUE(pane);
    const int count = int(pane->entries().size());
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    ASSERT_EQ(pane->entries().size(), count + 1);
    EXPECT_EQ(QApplication::focusWidget(), pane->durationNameTextField());
    const auto formatter = [pane] {
        return qvObjectFromVariant<QVNumberFormatter>(
            pane->entries().at(pane->selectedRow()).toMap().value(QString(QVDurations::kFormatterKey)));
    };
    // Two decimals with a point, then whole hours (unit 2): the rebuild that
    // choice makes keeps them, the editor empties and disables them.
    QLineEdit *decimals = pane->decimalNumberText();
    decimals->setFocus();
    decimals->selectAll();
    QTest::keyClicks(decimals, QStringLiteral("2"));
    QTest::keyClick(decimals, Qt::Key_Tab);
    QComboBox *separator = pane->decimalSeparatorPopUpButton();
    const int point = separator->findData(46);
    separator->setCurrentIndex(point);
    emit separator->activated(point);
    EXPECT_EQ(formatter()->durationDecimalNumber(), 2);
    EXPECT_EQ(formatter()->durationDecimalSeparator(), QChar(u'.'));
    QComboBox *unit = pane->baseUnitPopUpButton();
    const int wholeHours = unit->findData(2);
    unit->setCurrentIndex(wholeHours);
    emit unit->activated(wholeHours);
    EXPECT_EQ(formatter()->durationBaseUnit(), 2);
    EXPECT_EQ(formatter()->durationDecimalNumber(), 2);
    EXPECT_TRUE(decimals->text().isEmpty());
    EXPECT_FALSE(decimals->isEnabled());
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_EQ(separator->currentIndex(), 0);
    // The next rebuild writes no decimals and the first item's separator.
    clickBox(pane->showCompleteDayButton());
    EXPECT_EQ(formatter()->durationDecimalNumber(), 0);
    EXPECT_EQ(formatter()->durationShowCompleteDay(), 24);
    // Turned off, the threshold is written as 0.
    clickBox(pane->showCompleteDayButton());
    EXPECT_EQ(formatter()->durationShowCompleteDay(), 0);
    // The editor, read again from it, shows the box off and no threshold.
    EXPECT_FALSE(pane->showCompleteDayButton()->isChecked());
    EXPECT_TRUE(pane->showCompleteDayText()->text().isEmpty());
    // The entry renamed to its own name is accepted.
    EXPECT_TRUE(pane->nameShouldEndEditing());

    // Deleted, its plain name is given to the next one added.
    const QString plain = text("Sans nom");
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    EXPECT_EQ(pane->rowValue(pane->entries().at(count + 1).toMap()).toString(),
              plain + QStringLiteral(" - 1"));
    pane->selectRow(count);
    keys.modifiers = Qt::AltModifier;
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    keys.modifiers = {};
    ASSERT_EQ(pane->entries().size(), count + 1);
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    EXPECT_EQ(pane->rowValue(pane->entries().last().toMap()).toString(), plain);
}

TEST_F(PanesTest, FormatsRecomputeATypedCountAndStoreIt)
{
    QVUserDefaults::setIntValueForKey(0x10001, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
    auto *pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->selectedRow(), 0);
    EXPECT_TRUE(pane->formatView()->isFormatValid());
    QLineEdit *count = pane->field(QVPreferencePaneFormats::LabelNumber);
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("7"));
    QTest::keyClick(count, Qt::Key_Return);
    const QVariantMap entry = pane->entries().at(0).toMap();
    EXPECT_EQ(entry.value(QString(QVFormats::kLabelNumberHKey)).toInt(), 1);
    EXPECT_EQ(entry.value(QString(QVFormats::kLabelNumberVKey)).toInt(), 7);
    EXPECT_EQ(pane->formatView()->labelsRects().size(), 7);
    // A count outside 1 to 10,000 is not taken.
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("20000"));
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(pane->entries().at(0).toMap().value(QString(QVFormats::kLabelNumberKey)).toInt(), 7);
    // A name taken by another format is refused.
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    pane->field(QVPreferencePaneFormats::Name)->setText(QStringLiteral("B"));
    EXPECT_FALSE(pane->nameShouldEndEditing());
    presenter.deliverAnswers();
    pane->field(QVPreferencePaneFormats::Name)->setText(QStringLiteral("A"));
    controller->saveAction()->trigger();
    ASSERT_TRUE(QVFormats::sharedManager().formats());
    EXPECT_EQ(QVFormats::sharedManager()
                  .formats()
                  ->at(0)
                  .toMap()
                  .value(QString(QVFormats::kLabelNumberKey))
                  .toInt(),
              7);
    QVFormats::sharedManager().reset();
    QVFormats::sharedManager().loadFormats();
    EXPECT_EQ(QVFormats::sharedManager()
                  .formats()
                  ->at(0)
                  .toMap()
                  .value(QString(QVFormats::kLabelNumberVKey))
                  .toInt(),
              7);
}

// A click on a row shows that format at once, its sizes in full: the
// store's own A4 formats, read from the program's resources in millimetres,
// show in centimetres with their second decimal.
TEST_F(PanesTest, FormatsFollowTheRowClickedAndShowSizesInFull)
{
    QVFormats::sharedManager().reset();
    QVUserDefaults::removeObjectForKey(QString(QVFormats::kDefaultsKey));
    QVUserDefaults::setIntValueForKey(0x30001, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
    auto *pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
    ASSERT_TRUE(pane);
    ASSERT_GE(pane->entries().size(), 3);
    QListView *list = pane->tableView();
    ASSERT_TRUE(list);
    const QLocale locale = QVCalendarFormat::runningLocale();
    for (int row : {2, 0, 1}) {
        SCOPED_TRACE(row);
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(pane->selectedRow(), row);
        const QVariantMap entry = pane->entries().at(row).toMap();
        EXPECT_EQ(pane->field(QVPreferencePaneFormats::Name)->text(),
                  entry.value(QString(QVFormats::kNameKey)).toString());
        const double width = QVFormats::valueOf(entry, QVFormats::kLabelSizeHKey) * 2.54 / 72;
        EXPECT_EQ(pane->field(QVPreferencePaneFormats::LabelSizeH)->text(), locale.toString(width, 'f', 2));
    }
    // The first of the store: 63.5 by 38.1 mm.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(pane->field(QVPreferencePaneFormats::LabelSizeH)->text(), locale.toString(6.35, 'f', 2));
    EXPECT_EQ(pane->field(QVPreferencePaneFormats::LabelSizeV)->text(), locale.toString(3.81, 'f', 2));
    QVFormats::sharedManager().reset();
}

// Typing the value shown again, or Return in a field left as it is, stores
// nothing and runs no rule; a computed value typed back keeps the format.
TEST_F(PanesTest, FormatsTakeTheSameValueTypedAgainAsNoChange)
{
    QVUserDefaults::setIntValueForKey(0x10001, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
    QVariantMap computed = pageFormat("A", 24);
    computed.insert(QString(QVFormats::kMarginSizeHKey), 15.00015);
    computed.insert(QString(QVFormats::kSpaceSizeHKey), 2.5);
    QVFormats::sharedManager().saveFormats(QVariantList{computed, pageFormat("B", 24)});
    auto *pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->selectedRow(), 0);
    const QVariantMap before = pane->entries().at(0).toMap();
    for (const auto which : {QVPreferencePaneFormats::MarginSizeH, QVPreferencePaneFormats::SpaceSizeH,
                             QVPreferencePaneFormats::LabelSizeH, QVPreferencePaneFormats::LabelNumber,
                             QVPreferencePaneFormats::PageSizeV}) {
        SCOPED_TRACE(int(which));
        QLineEdit *field = pane->field(which);
        const QString shown = field->text();
        // Return in the untouched field.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pane->entries().at(0).toMap(), before);
        // The same value typed again.
        field->selectAll();
        QTest::keyClicks(field, shown);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pane->entries().at(0).toMap(), before);
        EXPECT_EQ(field->text(), shown);
    }
    // The margin as a whole number: the field shows it as before.
    QLineEdit *margin = pane->field(QVPreferencePaneFormats::MarginSizeH);
    margin->selectAll();
    QTest::keyClicks(margin, QStringLiteral("15"));
    QTest::keyClick(margin, Qt::Key_Return);
    EXPECT_EQ(pane->entries().at(0).toMap(), before);
    EXPECT_FALSE(edited());
    // Another value is a change, and its rule runs.
    margin->selectAll();
    QTest::keyClicks(margin, QStringLiteral("20"));
    QTest::keyClick(margin, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(QVFormats::valueOf(pane->entries().at(0).toMap(), QVFormats::kMarginSizeHKey), 20.0);
    EXPECT_TRUE(edited());
}

// The unit the lengths are shown in, a new format (named "Nouveau", then
// "Nouveau 1", an A4 page with no labels yet), a name typed with blanks
// around it, the labels' shape, a label width that leaves the other fields
// as they show, a label wider than the page (no columns, no rows) and the
// deletion's question naming the format.
TEST_F(PanesTest, FormatsAddNameShapeAndSizeAsTheirRulesSay)
{
    const struct
    {
        int unit;
        const char *key;
    } units[] = {{0x20001, "QV_Preference_Pane_Formats_Unit_Inches"},
                 {0x30001, "QV_Preference_Pane_Formats_Unit_Centimeters"},
                 {0x10001, "QV_Preference_Pane_Formats_Unit_Unknown"}};
    QVPreferencePaneFormats *pane = nullptr;
    for (const auto &unit : units) {
        QVUserDefaults::setIntValueForKey(unit.unit, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->measureUnitTextField()->text(), text(unit.key)) << unit.unit;
    }
    // In points from here.
    const int count = int(pane->entries().size());
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    ASSERT_EQ(pane->entries().size(), count + 2);
    const QVariantMap added = pane->entries().at(count).toMap();
    EXPECT_EQ(added.value(QString(QVFormats::kNameKey)).toString(), text("Nouveau"));
    EXPECT_EQ(pane->entries().at(count + 1).toMap().value(QString(QVFormats::kNameKey)).toString(),
              qvFormat(text("Nouveau %d"), {1}));
    EXPECT_NEAR(QVFormats::valueOf(added, QVFormats::kPageSizeHKey), 21.0 * 72 / 2.54, 1e-3);
    EXPECT_NEAR(QVFormats::valueOf(added, QVFormats::kPageSizeVKey), 29.7 * 72 / 2.54, 1e-3);
    EXPECT_FALSE(added.contains(QString(QVFormats::kLabelNumberKey)));
    EXPECT_EQ(pane->selectedRow(), count + 1);
    EXPECT_TRUE(pane->field(QVPreferencePaneFormats::Name)->hasFocus());
    EXPECT_TRUE(pane->formatView()->labelsRects().isEmpty()) << "no label count, no labels";

    // The first format: a name with blanks around it.
    pane->selectRow(0);
    QLineEdit *name = pane->field(QVPreferencePaneFormats::Name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("  Planche 24  "));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(pane->entries().at(0).toMap().value(QString(QVFormats::kNameKey)).toString(),
              QStringLiteral("Planche 24"));
    EXPECT_EQ(pane->tableView()->model()->index(0, 0).data().toString(), QStringLiteral("Planche 24"));
    // The oval shape.
    QComboBox *shape = pane->labelForm();
    const int oval = shape->findData(QVFormats::kFormOval);
    ASSERT_GE(oval, 0);
    shape->setCurrentIndex(oval);
    emit shape->activated(oval);
    EXPECT_EQ(QVFormats::labelForm(pane->entries().at(0).toMap()), QVFormats::kFormOval);
    // A narrower label: laid out again, the other fields left as they show.
    QLineEdit *width = pane->field(QVPreferencePaneFormats::LabelSizeH);
    QLineEdit *margin = pane->field(QVPreferencePaneFormats::MarginSizeH);
    const QString marginShown = margin->text();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("150"));
    QTest::keyClick(width, Qt::Key_Return);
    const QVariantMap narrower = pane->entries().at(0).toMap();
    EXPECT_NEAR(QVFormats::valueOf(narrower, QVFormats::kMarginSizeHKey), (600 - 4 * (150 - 0.0001)) / 2,
                1e-6);
    EXPECT_EQ(narrower.value(QString(QVFormats::kLabelNumberHKey)).toInt(), 4);
    EXPECT_EQ(margin->text(), marginShown);
    // A wider page: laid out again, and the fields show it.
    QLineEdit *page = pane->field(QVPreferencePaneFormats::PageSizeH);
    page->setFocus();
    page->selectAll();
    QTest::keyClicks(page, QStringLiteral("750"));
    QTest::keyClick(page, Qt::Key_Return);
    const QVariantMap wider = pane->entries().at(0).toMap();
    EXPECT_NEAR(QVFormats::valueOf(wider, QVFormats::kMarginSizeHKey), (750 - 4 * (150 - 0.0001)) / 2, 1e-6);
    EXPECT_EQ(wider.value(QString(QVFormats::kLabelNumberVKey)).toInt(), 6);
    EXPECT_NE(margin->text(), marginShown);
    // A blank name cannot be left.
    name->setFocus();
    name->setText(QStringLiteral("   "));
    EXPECT_FALSE(pane->nameShouldEndEditing());
    name->setText(QStringLiteral("Planche 24"));
    // Wider than the page: no columns, no rows.
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("800"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(pane->entries().at(0).toMap().value(QString(QVFormats::kLabelNumberHKey)).toInt(), 0);
    EXPECT_EQ(pane->entries().at(0).toMap().value(QString(QVFormats::kLabelNumberVKey)).toInt(), 0);
    // The deletion asks, naming the format.
    presenter.answerAlert(QString(), QVAlert::AlternateReturn);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    ASSERT_FALSE(presenter.requests().isEmpty());
    EXPECT_EQ(presenter.requests().last().alert.informativeText,
              qvFormat(text("Confirm_Delete_Format"), {QStringLiteral("Planche 24")}));
    EXPECT_EQ(pane->entries().size(), count + 2);
}

TEST(QVFormatView, ScalesThePageIntoTheViewAndColoursTheFit)
{
    QVariantMap format = pageFormat("A", 24);
    const auto wide = QVFormatView::layoutFormat(format, QSizeF(200, 200));
    EXPECT_DOUBLE_EQ(wide.scale, 0.25);
    EXPECT_EQ(wide.page, QRectF(0, 0, 150, 200));
    const auto flat = QVFormatView::layoutFormat(format, QSizeF(400, 100));
    EXPECT_DOUBLE_EQ(flat.scale, 0.125);
    EXPECT_EQ(flat.page, QRectF(0, 0, 75, 100));
    EXPECT_TRUE(wide.valid);
    ASSERT_EQ(wide.labels.size(), 24);
    // Down each column first.
    EXPECT_LT(wide.labels.at(1).left(), wide.labels.at(8).left());
    EXPECT_NEAR(wide.labels.at(1).top(), (20 + 95) * 0.25, 1e-9);

    QVFormatView view;
    view.resize(200, 200);
    view.setFormat(format);
    EXPECT_TRUE(view.isFormatValid());
    EXPECT_EQ(view.color(), QColor(Qt::blue));
    format.insert(QString(QVFormats::kSpaceSizeHKey), 20.0);
    view.setFormat(format);
    EXPECT_FALSE(view.isFormatValid());
    EXPECT_EQ(view.color(), QColor(Qt::red));
    // No rows and columns: the last page stays, the answer too.
    QVariantMap none = format;
    none.insert(QString(QVFormats::kLabelNumberHKey), 0);
    view.setFormat(none);
    EXPECT_FALSE(view.isFormatValid());
    EXPECT_TRUE(view.labelsRects().isEmpty());
    EXPECT_EQ(view.pageRect(), QRectF(0, 0, 150, 200));

    // The preview lays out no more than columns × rows labels.
    QVariantMap more = pageFormat("A", 5000);
    EXPECT_EQ(QVFormatView::layoutFormat(more, QSizeF(200, 200)).labels.size(), 24);

    // Drawn: the outline black, the labels in the colour of the fit.
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QVFormatView::drawFormat(painter, wide.page, wide.labels, 0, Qt::blue);
    }
    EXPECT_EQ(image.pixelColor(0, 100), QColor(Qt::black));
    const QRectF label = wide.labels.at(0);
    EXPECT_EQ(image.pixelColor(int(label.left()) + 3, int(label.top())), QColor(Qt::blue));
}

// A format that cannot hold its labels shows so, whatever the format shown
// before: a page of no width, or a negative count of columns.
TEST(QVFormatView, APageOfNoWidthOrNegativeColumnsIsNotValid)
{
    const QVariantMap good = pageFormat("A", 24);
    const struct
    {
        const char *name;
        QLatin1StringView key;
        QVariant value;
    } cases[] = {{"page of no width", QVFormats::kPageSizeHKey, 0.0},
                 {"page of negative width", QVFormats::kPageSizeHKey, -10.0},
                 {"page of no height", QVFormats::kPageSizeVKey, 0.0},
                 {"negative columns", QVFormats::kLabelNumberHKey, -3},
                 {"negative rows", QVFormats::kLabelNumberVKey, -8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVFormatView view;
        view.resize(200, 200);
        view.setFormat(good);
        ASSERT_TRUE(view.isFormatValid());
        ASSERT_EQ(view.color(), QColor(Qt::blue));
        QVariantMap bad = good;
        bad.insert(QString(c.key), c.value);
        view.setFormat(bad);
        EXPECT_FALSE(view.isFormatValid());
        EXPECT_EQ(view.color(), QColor(Qt::red));
        EXPECT_TRUE(view.labelsRects().isEmpty());
        const auto layout = QVFormatView::layoutFormat(bad, QSizeF(200, 200));
        EXPECT_TRUE(layout.laidOut);
        EXPECT_FALSE(layout.valid);
        EXPECT_TRUE(layout.labels.isEmpty());
    }
}

// Pictures of every pane in French and English, for a developer to look
// at; skipped unless QUIREL_GALLERY names a folder to write them into.
TEST_F(PanesTest, GalleryOfThePanes)
{
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QDir().mkpath(folder);
    for (const char *language : {"French", "English"}) {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        controller->showPreferencesWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        int index = 0;
        for (const QString &name : controller->panesOrder()) {
            controller->loadPreferencePaneNamed(name);
            if (auto *dates = dynamic_cast<QVPreferencePaneDates *>(controller->currentPreferencePane()))
                dates->selectRow(1);
            QTest::qWait(100);
            EXPECT_TRUE(window()->grab().save(
                folder + QStringLiteral("/pane-%1-%2.png").arg(index++).arg(QString::fromLatin1(language))));
        }
    }
}

} // namespace
