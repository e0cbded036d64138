// The open lists follow the user's edits of the date, number and duration
// formats they show: a format edited in its pane of the real preferences
// window, and saved, is the one their columns show at once, as a list made
// now would, in the grid and on the record sheets; a column of another
// format keeps its own.
#include "../graphics/GraphicsTestSupport.h"
#include "../graphics/PrintToFile.h"
#include "DocumentFixture.h"

#include "document/QVDisplayType.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVUserDefaults.h"
#include "services/QVDateTokenField.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencePaneDurations.h"
#include "services/QVPreferencePaneNumbers.h"
#include "services/QVPreferencesController.h"
#include "sheets/QVDocumentSheet.h"
#include "sheets/QVSheetViewerGraphicView.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"
#include "values/QVDateFormatter.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/gui/QVKeyState.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace DocumentTest;

namespace {

constexpr quint32 kFollowedAmount = 3; // visible indexes of the grid's list
constexpr quint32 kFollowedDate = 4;

QVariantMap followedDateEntry(const char *format)
{
    QVariantMap entry = QVDates::emptyDate();
    entry.insert(QString(QVDates::kFormatKey), QString::fromLatin1(format));
    return entry;
}

struct FollowTest : ::testing::Test
{
    QTemporaryDir settings;
    QVScriptedSheetPresenter presenter;
    QVFixedKeyState keys;
    std::unique_ptr<QVDocument> document;
    std::unique_ptr<QVPreferencesController> controller;

    void SetUp() override
    {
        QVDocumentSheet::installPages();
        QVUserDefaults::setStorageLocation(settings.filePath(QStringLiteral("settings.ini")));
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        QVKeyState::setCurrent(&keys);
        QVDates::sharedManager().saveDates(QVariantList{
            followedDateEntry("%a %d.%m.%Y"), followedDateEntry("%d/%m/%Y"), followedDateEntry("%e %B %Y")});
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
        ASSERT_TRUE(GridTest::loadTestFonts());
        // The dates in the store's first format, the amounts in the
        // number store's first format, as a new list would have them.
        std::unique_ptr<QVListDocument> list = GridTest::makeDocument({.rows = 20});
        list->editableList().setFormatterOfColumnAtIndex(
            std::make_shared<QVDateFormatter>(QStringLiteral("%a %d.%m.%Y"), true), kFollowedDate);
        list->editableList().setFormatterOfColumnAtIndex(
            QVNumbers::sharedManager().defaultColumnFormatter()->copy(), kFollowedAmount);
        QVDocumentController::Opening opening;
        opening.document = std::move(list);
        opening.document->updateTableView(true);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->mainWindow().resize(1000, 500);
        document->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
    }
    void TearDown() override
    {
        controller.reset();
        document.reset();
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
        QVDates::sharedManager().saveDates(std::nullopt);
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
        QVKeyState::setCurrent(nullptr);
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    template <typename Pane> Pane *show(const char *nameKey)
    {
        controller->showPreferencesWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->preferencesWindow()));
        EXPECT_TRUE(controller->loadPreferencePaneNamed(QVLocalized::text(nameKey)));
        return dynamic_cast<Pane *>(controller->currentPreferencePane());
    }
    // The main table's column of a visible column.
    int mainColumn(quint32 visible) const
    {
        return int(visible) - document->tableViewLocked().numberOfColumns();
    }
    // The value of the first data row of a visible column.
    QVariant valueAt(quint32 visible) const
    {
        return shown(*document, mainColumn(visible), firstDataRow(*document));
    }
    // The text the grid shows there, with the formatter its table column
    // draws with.
    QString shownText(quint32 visible) const
    {
        const auto &pattern =
            document->tableView().tableColumnAt(mainColumn(visible))->identifier()->pattern();
        return pattern && pattern->formatter() ? pattern->formatter()->stringForObjectValue(valueAt(visible))
                                               : QString();
    }
    // The text the record sheet's page shown draws there: its list
    // block's column of the same column of the list, with its cell's
    // formatter.
    QString sheetShownText(quint32 visible) const
    {
        const QVLabelList *block =
            QVDocumentSheet::of(*document)->sheetViewerGraphicView().page().listBlock();
        const QVTableView *table = block ? block->layout().tableView() : nullptr;
        if (!table)
            return QStringLiteral("(no list block)");
        const auto &identifier = document->tableView().tableColumnAt(mainColumn(visible))->identifier();
        for (const auto &column : table->tableColumns())
            if (column->identifier() == identifier && column->dataCell() && column->dataCell()->formatter())
                return column->dataCell()->formatter()->stringForObjectValue(valueAt(visible));
        return QStringLiteral("(no column)");
    }
    void clickRow(QListView *view, int row)
    {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // A click as the window system sends it, so that a menu it opens sees
    // the release.
    void click(QWidget *widget, const QPoint &point)
    {
        const QPoint at = widget->mapTo(widget->window(), point);
        QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, at);
    }
    // The selected date format's first token, a weekday, given its full
    // name from the token's menu.
    bool nameTheWeekdayInFull(QVPreferencePaneDates *pane)
    {
        QVDateTokenField *field = pane->dateTokenField();
        click(field, field->elementRect(0).center());
        if (!QTest::qWaitFor([pane] { return pane->dayMenu()->isVisible(); }))
            return false;
        QMenu *menu = pane->dayMenu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
        return !pane->dayMenu()->isVisible();
    }
};

TEST_F(FollowTest, AnEditedDateFormatIsShownByTheOpenList)
{
    const QString before = shownText(kFollowedDate);
    ASSERT_EQ(before.count(u'.'), 3) << before.toStdString(); // "lun. 08.01.2024"
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_NE(pane, nullptr);
    // Another row first, then the list's format clicked.
    clickRow(pane->tableView(), 2);
    clickRow(pane->tableView(), 0);
    ASSERT_EQ(pane->untokenizedString(), QStringLiteral("%a %d.%m.%Y"));
    // Its weekday token made the full name, from the token's menu.
    ASSERT_TRUE(nameTheWeekdayInFull(pane));
    ASSERT_EQ(pane->entries().at(0).toMap().value(QStringLiteral("QVDateFormat")).toString(),
              QStringLiteral("%A %d.%m.%Y"));
    // Not yet saved: the list shows what it showed.
    EXPECT_EQ(shownText(kFollowedDate), before);
    controller->saveAction()->trigger();
    const QString after = shownText(kFollowedDate);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.endsWith(before.section(u' ', 1))) << after.toStdString();
    EXPECT_GT(after.section(u' ', 0, 0).size(), before.section(u' ', 0, 0).size()) << after.toStdString();
    EXPECT_TRUE(document->isDocumentEdited());
    // The list's own presentation, and the column's format in it.
    const auto *formatter = dynamic_cast<const QVDateFormatter *>(
        document->listDocument().list().formatterOfColumnAtIndex(kFollowedDate).get());
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->dateFormat(), QStringLiteral("%A %d.%m.%Y"));
    // The amounts, of a number format, did not change.
    EXPECT_EQ(shownText(kFollowedAmount).count(u','), 1);
}

TEST_F(FollowTest, ThreeDecimalsOfTheFirstNumberFormatAreShownByTheOpenList)
{
    const QString before = shownText(kFollowedAmount);
    ASSERT_EQ(before.section(QRegularExpression(QStringLiteral("[,.]")), -1).size(), 2)
        << before.toStdString();
    auto *pane = show<QVPreferencePaneNumbers>("QV_Preference_Pane_Numbers");
    ASSERT_NE(pane, nullptr);
    clickRow(pane->tableView(), 0);
    QLineEdit *decimals = pane->decimalNumberText();
    ASSERT_TRUE(decimals->isEnabled());
    decimals->setFocus();
    decimals->selectAll();
    QTest::keyClicks(decimals, QStringLiteral("3"));
    QTest::keyClick(decimals, Qt::Key_Return);
    // Saved with the window's key.
    QTest::keySequence(controller->preferencesWindow(), QKeySequence::Save);
    const QString after = shownText(kFollowedAmount);
    EXPECT_EQ(after.section(QRegularExpression(QStringLiteral("[,.]")), -1).size(), 3) << after.toStdString();
    // A new list would have the same.
    const auto fresh = std::dynamic_pointer_cast<QVNumberFormatter>(
        QVColumnFormatters::defaultFormatterForType(QVColumn::Number));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->stringForObjectValue(valueAt(kFollowedAmount)), after);
}

TEST_F(FollowTest, AnEditedDurationFormatIsTheOneOfTheOpenListsColumns)
{
    // The amounts shown with the first duration format.
    const QVNumberFormatterConstPtr first = QVDurations::sharedManager().formatters().value(0);
    ASSERT_NE(first, nullptr);
    document->listDocument().editableList().setFormatterOfColumnAtIndex(
        QVColumnFormatters::copyFormatter(first.get()), kFollowedAmount);
    document->listDocument().updateTableView(true);
    auto *pane = show<QVPreferencePaneDurations>("QV_Preference_Pane_Durations");
    ASSERT_NE(pane, nullptr);
    clickRow(pane->tableView(), 1);
    clickRow(pane->tableView(), 0);
    // Whole days shown from another threshold.
    QCheckBox *days = pane->showCompleteDayButton();
    QTest::mouseClick(days, Qt::LeftButton, {}, QPoint(6, days->height() / 2));
    const QVNumberFormatterPtr edited = pane->durationFormatter();
    ASSERT_NE(edited->durationShowCompleteDay(), first->durationShowCompleteDay());
    controller->saveAction()->trigger();
    const auto *formatter = dynamic_cast<const QVNumberFormatter *>(
        document->listDocument().list().formatterOfColumnAtIndex(kFollowedAmount).get());
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->durationShowCompleteDay(), edited->durationShowCompleteDay());
    EXPECT_EQ(formatter->durationName(), first->durationName());
    EXPECT_TRUE(document->isDocumentEdited());
    // The grid draws with it.
    const auto &pattern =
        document->tableView().tableColumnAt(mainColumn(kFollowedAmount))->identifier()->pattern();
    ASSERT_TRUE(pattern && pattern->formatter());
    EXPECT_TRUE(QVColumnFormatters::showAlike(pattern->formatter().get(), formatter));
}

TEST_F(FollowTest, TheRecordSheetsShowAnEditedDateFormat)
{
    document->listDocument().editableList().setCurrentSheet(GraphicsTest::pageARowSheet());
    document->qvSetDisplayTypeUI32(QVDisplayType::SheetViewer);
    QCoreApplication::processEvents();
    const QString before = shownText(kFollowedDate);
    ASSERT_EQ(sheetShownText(kFollowedDate), before);
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_NE(pane, nullptr);
    clickRow(pane->tableView(), 0);
    ASSERT_TRUE(nameTheWeekdayInFull(pane));
    controller->saveAction()->trigger();
    const QString after = shownText(kFollowedDate);
    ASSERT_NE(after, before);
    // The page shown, at once.
    EXPECT_EQ(sheetShownText(kFollowedDate), after);
    // And the pages printed.
    PrintToFile print(QStringLiteral("fiches.pdf"));
    print.print(*document);
    ASSERT_TRUE(QTest::qWaitFor([&] { return print.printed.has_value(); }, 60000));
    const QString page = print.text(1);
    // Its weekday in full, as edited; the date reads from its start, cut
    // with an ellipsis where the sheet's column is narrower than it.
    const QString weekday = after.section(u' ', 0, 0);
    ASSERT_FALSE(weekday.isEmpty());
    EXPECT_TRUE(page.contains(after) || page.contains(weekday + u' ')) << page.toStdString();
    EXPECT_FALSE(page.contains(before)) << page.toStdString();
}

} // namespace
