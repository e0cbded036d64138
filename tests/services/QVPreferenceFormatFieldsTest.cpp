// Fields of the format panes that a person leaves by a click or by Tab on
// the real preferences window: a date format emptied in its field cannot be
// left for another row (the entry keeps its format), and a margin or gap of
// a label page changes only itself, the preview showing whether the labels
// still fit the page.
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

TEST_F(FormatFieldsTest, ALabelPagesMarginOrGapChangesOnlyItself)
{
    auto *pane = show<QVPreferencePaneFormats>("QV_Preference_Pane_Formats");
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->selectedRow(), 0);
    const QVariantMap before = pane->entries().at(0).toMap();
    const QList<QVPreferencePaneFormats::Field> lengths = {
        QVPreferencePaneFormats::PageSizeH,   QVPreferencePaneFormats::PageSizeV,
        QVPreferencePaneFormats::LabelSizeH,  QVPreferencePaneFormats::LabelSizeV,
        QVPreferencePaneFormats::MarginSizeH, QVPreferencePaneFormats::MarginSizeV,
        QVPreferencePaneFormats::SpaceSizeH,  QVPreferencePaneFormats::SpaceSizeV};
    const auto shownTexts = [&] {
        QStringList texts;
        for (const auto which : lengths)
            texts << pane->field(which)->text();
        return texts;
    };
    const struct
    {
        QVPreferencePaneFormats::Field field;
        QLatin1StringView key;
        const char *typed; // centimetres
        bool fits;
    } cases[] = {
        // Three columns 3 cm apart run past the page's right edge.
        {QVPreferencePaneFormats::SpaceSizeH, QVFormats::kSpaceSizeHKey, "3", false},
        {QVPreferencePaneFormats::SpaceSizeH, QVFormats::kSpaceSizeHKey, "0,1", true},
        {QVPreferencePaneFormats::MarginSizeH, QVFormats::kMarginSizeHKey, "2,5", false},
        {QVPreferencePaneFormats::MarginSizeH, QVFormats::kMarginSizeHKey, "0,3", true},
        {QVPreferencePaneFormats::SpaceSizeV, QVFormats::kSpaceSizeVKey, "1", false},
        {QVPreferencePaneFormats::SpaceSizeV, QVFormats::kSpaceSizeVKey, "0,05", true},
        {QVPreferencePaneFormats::MarginSizeV, QVFormats::kMarginSizeVKey, "1", true},
    };
    QVariantMap expected = before;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.key).toStdString() + " " + c.typed);
        QStringList texts = shownTexts();
        QLineEdit *field = pane->field(c.field);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const double points = QLocale(QLocale::French).toDouble(QString::fromLatin1(c.typed)) * 72.0 / 2.54;
        expected.insert(QString(c.key), points);
        const QVariantMap entry = pane->entries().at(0).toMap();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Double)
                EXPECT_NEAR(entry.value(it.key()).toDouble(), it.value().toDouble(), 1e-6) << it.key().toStdString();
            else
                EXPECT_EQ(entry.value(it.key()), it.value()) << it.key().toStdString();
        }
        // The other fields show what they showed.
        texts[lengths.indexOf(c.field)] = field->text();
        EXPECT_EQ(shownTexts(), texts);
        EXPECT_EQ(pane->formatView()->isFormatValid(), c.fits);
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
