// Fields of the format panes that a person leaves by a click or by Tab on
// the real preferences window: a date format emptied in its field cannot be
// left for another row (the entry keeps its format), and a margin or gap of
// a label page recomputes the grid by its rule, the preview showing
// whether the labels still fit the page.
#include "services/QVDateTokenField.h"
#include "ServicesEntries.h"
#include "services/QVFormatView.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencePaneEditor.h"
#include "services/QVPreferencePaneFormats.h"
#include "services/QVPreferencesController.h"

#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "values/QVCalendarFormat.h"
#include "values/QVDates.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using QVLocalized::text;

namespace {

using ServicesTest::dateEntry;

// A page of 600 by 800 points holding 24 labels of 190 by 95, three
// columns of eight rows centred.
QVariantMap pageFormat(const char *name)
{
    return {{QString(QVFormats::kNameKey), QString::fromLatin1(name)},
            {QString(QVFormats::kPageSizeHKey), 600.0},
            {QString(QVFormats::kPageSizeVKey), 800.0},
            {QString(QVFormats::kLabelSizeHKey), 190.0},
            {QString(QVFormats::kLabelSizeVKey), 95.0},
            {QString(QVFormats::kLabelNumberKey), 24},
            {QString(QVFormats::kLabelNumberHKey), 3},
            {QString(QVFormats::kLabelNumberVKey), 8},
            {QString(QVFormats::kMarginSizeHKey), 15.0},
            {QString(QVFormats::kMarginSizeVKey), 20.0},
            {QString(QVFormats::kLabelFormKey), int(QVFormats::kFormRectangle)}};
}

struct FormatFieldsTest : ::testing::Test
{
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVPreferencesController> controller;

    void SetUp() override
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
        QVDates::sharedManager().saveDates(QVariantList{dateEntry("%d/%m/%Y"), dateEntry("%A %e %B %Y"),
                                                        dateEntry("%d/%m/%y"), dateEntry("%e %b %Y")});
        QVFormats::sharedManager().saveFormats(QVariantList{pageFormat("A"), pageFormat("B")});
        QVUserDefaults::setIntValueForKey(0x30001, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
    }
    void TearDown() override
    {
        controller.reset();
        QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVPreferencePaneEditor::kMeasureUnitKey));
        QVDates::sharedManager().saveDates(std::nullopt);
        QVFormats::sharedManager().reset();
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    template <typename Pane> Pane *show(const char *nameKey)
    {
        controller->showPreferencesWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->preferencesWindow()));
        QApplication::setActiveWindow(controller->preferencesWindow());
        EXPECT_TRUE(controller->loadPreferencePaneNamed(text(nameKey)));
        auto *pane = dynamic_cast<Pane *>(controller->currentPreferencePane());
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    static void clickRow(QListView *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QCoreApplication::processEvents();
    }
    static QString formatOf(QVPreferencePaneDates *pane, int row)
    {
        return pane->entries().at(row).toMap().value(QString(QVDates::kFormatKey)).toString();
    }
    // Every element of the format deleted from the end, as a person does.
    static void emptyFormat(QVDateTokenField *field)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
        field->setCaretPosition(int(field->objectValue().size()));
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
};


TEST_F(FormatFieldsTest, AnEmptiedDateFormatCannotBeLeftForAnotherRow)
{
    auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
    ASSERT_TRUE(pane);
    QListView *list = pane->tableView();
    QVDateTokenField *field = pane->dateTokenField();
    clickRow(list, 1);
    ASSERT_EQ(pane->selectedRow(), 1);
    emptyFormat(field);
    ASSERT_TRUE(field->isEmpty());
    // A click on another row, or the arrow keys in the list: the row stays,
    // its format is not written blank, and the field has the keyboard again.
    clickRow(list, 3);
    EXPECT_EQ(pane->selectedRow(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->selectedRow(), 1);
    EXPECT_EQ(formatOf(pane, 1), QStringLiteral("%A %e %B %Y"));
    EXPECT_FALSE(list->model()->index(1, 0).data().toString().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 1000));
    // Nor for a new entry.
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    EXPECT_EQ(pane->entries().size(), 4);
    // Once it holds something again, it is left as usual.
    QTest::keyClicks(field, QStringLiteral("Le"));
    QCoreApplication::processEvents();
    clickRow(list, 3);
    EXPECT_EQ(pane->selectedRow(), 3);
    EXPECT_EQ(formatOf(pane, 1), QStringLiteral("Le"));

    // A new entry left empty cannot be left either, but can be deleted.
    QTest::mouseClick(pane->plusButton(), Qt::LeftButton);
    ASSERT_EQ(pane->entries().size(), 5);
    ASSERT_EQ(pane->selectedRow(), 4);
    clickRow(list, 0);
    EXPECT_EQ(pane->selectedRow(), 4);
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    QTest::mouseClick(pane->moinsButton(), Qt::LeftButton);
    presenter.deliverAnswers();
    EXPECT_EQ(pane->entries().size(), 4);
    clickRow(list, 0);
    EXPECT_EQ(pane->selectedRow(), 0);
}

// Each way of leaving an emptied date format (another row, another pane,
// closing the window) is refused with a beep and a line under the field
// that says why, in the running language; it goes once the format holds
// something again.
TEST_F(FormatFieldsTest, AnEmptiedDateFormatSaysWhyItCannotBeLeft)
{
    for (const char *language : {"French", "English", "German", "Spanish"}) {
        SCOPED_TRACE(language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
        ASSERT_TRUE(pane);
        QVDateTokenField *field = pane->dateTokenField();
        QLabel *message = pane->formatMessage();
        ASSERT_NE(message, nullptr);
        clickRow(pane->tableView(), 1);
        emptyFormat(field);
        ASSERT_TRUE(field->isEmpty());
        EXPECT_FALSE(message->isVisible());
        const std::pair<const char *, std::function<void()>> ways[] = {
            {"another row", [&] { clickRow(pane->tableView(), 3); }},
            {"another pane", [&] { controller->loadPreferencePaneNamed(text("QV_Preference_Pane_Numbers")); }},
            {"closing", [&] { controller->preferencesWindow()->close(); }},
        };
        for (const auto &[way, leave] : ways) {
            SCOPED_TRACE(way);
            QVBeepCounter beeps;
            leave();
            QCoreApplication::processEvents();
            EXPECT_EQ(controller->currentPreferencePane(), pane);
            EXPECT_TRUE(controller->preferencesWindow()->isVisible());
            EXPECT_EQ(pane->selectedRow(), 1);
            EXPECT_EQ(beeps.count(), 1);
            EXPECT_TRUE(message->isVisible());
            EXPECT_EQ(message->text(), text("Preference_Dates_Format_Empty_Refused"));
            EXPECT_NE(message->text(), QStringLiteral("Preference_Dates_Format_Empty_Refused"));
        }
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 1000));
        QTest::keyClicks(field, QStringLiteral("x"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(message->isVisible());
        clickRow(pane->tableView(), 3);
        EXPECT_EQ(pane->selectedRow(), 3);
        controller.reset();
    }
}

// A margin or gap typed in points, left with Tab: the worked example's left
// margin of 60 leaves two columns of twelve rows, which the preview shows
// as not fitting; what is typed next lays the grid out afresh first, then
// follows its own rule.
TEST_F(FormatFieldsTest, ALabelPagesMarginOrGapFollowsItsRule)
{
    QVUserDefaults::setIntValueForKey(0x10001, QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey));
    auto *pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->selectedRow(), 0);
    ASSERT_TRUE(pane->formatView()->isFormatValid());
    using F = QVPreferencePaneFormats;
    const struct
    {
        F::Field field;
        const char *typed; // points
        int columns, rows;
        double marginH, marginV, spaceH, spaceV;
        bool fits;
    } steps[] = {
        {F::MarginSizeH, "60", 2, 12, 60, 0, 0, 0, false},
        // Laid out afresh (3 × 8 centred), the top margin kept: the rows
        // share what is left.
        {F::MarginSizeV, "10", 3, 8, 15.00015, 10, 0, 20.0 / 7, true},
        // Three columns 20 points apart run past the page: two, recentred
        // vertically with no row gap.
        {F::SpaceSizeH, "20", 2, 12, 15.00015, 0, 20, 0, false},
        {F::SpaceSizeV, "5", 3, 8, 15.00015, 2.5, 0, 5, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        QLineEdit *field = pane->field(step.field);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(step.typed));
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QVariantMap entry = pane->entries().at(0).toMap();
        EXPECT_EQ(entry.value(QString(QVFormats::kLabelNumberHKey)).toInt(), step.columns);
        EXPECT_EQ(entry.value(QString(QVFormats::kLabelNumberVKey)).toInt(), step.rows);
        EXPECT_NEAR(QVFormats::valueOf(entry, QVFormats::kMarginSizeHKey), step.marginH, 1e-6);
        EXPECT_NEAR(QVFormats::valueOf(entry, QVFormats::kMarginSizeVKey), step.marginV, 1e-6);
        EXPECT_NEAR(QVFormats::valueOf(entry, QVFormats::kSpaceSizeHKey), step.spaceH, 1e-6);
        EXPECT_NEAR(QVFormats::valueOf(entry, QVFormats::kSpaceSizeVKey), step.spaceV, 1e-6);
        EXPECT_EQ(pane->formatView()->isFormatValid(), step.fits);
        // The fields show the format as it now is, in points to a tenth.
        EXPECT_EQ(pane->field(F::MarginSizeV)->text(),
                  QVCalendarFormat::runningLocale().toString(step.marginV, 'f', 1));
    }
}

// Never chosen, the first day of the week is the region's, and the
// weekdays are offered from it: Sunday in the United States, Monday in
// Britain and France.
TEST_F(FormatFieldsTest, TheWeekStartsOnTheRegionsFirstDay)
{
    const struct
    {
        const char *locale;
        const char *language;
        int first;
        const char *name;
    } cases[] = {
        {"en_US", "English", 0, "Sunday"},
        {"en_GB", "English", 1, "Monday"},
        {"fr_FR", "French", 1, "Lundi"},
    };
    QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVPreferencePaneDates::kWeekFirstDayKey));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        auto *pane = show<QVPreferencePaneDates>("QV_Preference_Pane_Dates");
        ASSERT_TRUE(pane);
        EXPECT_EQ(QVUserDefaults::weekFirstDay(), c.first);
        EXPECT_EQ(pane->weekFirstDay(), c.first);
        QComboBox *days = pane->weekFirstDayPopUpButton();
        EXPECT_EQ(days->itemData(0).toInt(), c.first);
        EXPECT_EQ(days->itemText(0), QString::fromLatin1(c.name));
        EXPECT_EQ(days->currentData().toInt(), c.first);
        controller.reset();
        QLocale::setDefault(previous);
    }
}

} // namespace
