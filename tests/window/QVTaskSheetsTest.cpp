// The task-component sheets and the task and style name sheets, driven by
// QTest as a user would: the component boxes, the destinations' table and
// its header, the filter, OK and Cancel, through the scripted presenter.
#include "model/QVStyle.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/sheets/QVGetAStyleName.h"
#include "window/sheets/QVGetATaskName.h"
#include "window/sheets/QVGetMultipleStyle.h"
#include "window/sheets/QVGetMultipleTaskComponents.h"
#include "window/sheets/QVGetSingleTaskComponents.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks what the user can tick in the component and name sheets, when OK becomes available, and
// which flags and names the sheets report back. A sheet is built from an info map or a name
// request plus a set of component flags, then shown and waited for, because the helpers work out
// click positions from the laid-out widgets. Clicks change the boxes and rows, and the tests read
// the outcome from the OK button, the validation state and the returned info. The cancel test
// instead goes through the presenter and reads the result in a callback. The flag table lets the
// loops check unavailable components as well as available ones.
constexpr quint32 kFlags[] = {QVTask::PresentationFlag, QVTask::SearchFlag, QVTask::SortFlag,
                              QVTask::StyleFlag,        QVTask::SheetFlag,  QVTask::LabelFlag};

QVariantMap singleInfo()
{
    return {{QStringLiteral("QVTaskSourceName"), QStringLiteral("Par ville")},
            {QStringLiteral("QVTaskDestinationName"), QStringLiteral("Impayés")}};
}

// The order of the destination names matters: the tests address them by table row, so row 0 is
// "Impayés", row 1 "Clients" and row 2 "Relances".
QVariantMap multipleInfo()
{
    return {{QStringLiteral("QVTaskSourceName"), QStringLiteral("Par ville")},
            {QStringLiteral("QVTaskDestinationNames"),
             QStringList{QStringLiteral("Impayés"), QStringLiteral("Clients"), QStringLiteral("Relances")}}};
}

void clickBox(QCheckBox *box)
{
    // A check box reacts only over its indicator and label, so in a box stretched by its layout a
    // click at the centre could miss. Six pixels from the left edge, at mid-height, aims at the
    // indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Ticks the destination of the row by a click on its box.
void clickDestination(QVGetMultipleTaskComponents &sheet, int row)
{
    QTableWidget *table = sheet.taskTableView();
    // visualItemRect answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the table itself.
    const QRect cell = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void clickBoxHeader(QVGetMultipleTaskComponents &sheet)
{
    QHeaderView *header = sheet.taskTableView()->horizontalHeader();
    // The section's position already allows for horizontal scrolling. Adding half the section's
    // width keeps the click off the edges, where a header takes a press as the start of a resize.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
}

} // namespace

TEST(TaskComponentSheets, OnlyTheSourcesComponentsCanBeTickedAndOneIsNeeded)
{
    QVGetSingleTaskComponents sheet(singleInfo(),
                                    QVTask::PresentationFlag | QVTask::SortFlag | QVTask::StyleFlag);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (quint32 flag : kFlags) {
        // With presentation, sort and style recorded, those three boxes must be both ticked and
        // enabled; search, sheet and label must be neither.
        const bool recorded =
            flag == QVTask::PresentationFlag || flag == QVTask::SortFlag || flag == QVTask::StyleFlag;
        EXPECT_EQ(sheet.componentButton(flag)->isChecked(), recorded) << flag;
        EXPECT_EQ(sheet.componentButton(flag)->isEnabled(), recorded) << flag;
    }
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    EXPECT_TRUE(sheet.messageField()->text().contains(QStringLiteral("Impayés")));
    // The three boxes start ticked, so one click on each unticks them all. The flags fall to 0 and
    // OK goes off, although the boxes themselves stay usable.
    for (quint32 flag : {QVTask::PresentationFlag, QVTask::SortFlag, QVTask::StyleFlag})
        clickBox(sheet.componentButton(flag));
    EXPECT_EQ(sheet.checkedFlags(), 0u);
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    clickBox(sheet.componentButton(QVTask::SortFlag));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // Only sort was ticked again, so the info must carry that single flag and not the set the
    // sheet was opened with.
    EXPECT_EQ(sheet.endInfo().value(QStringLiteral("QVTaskFlags")).toULongLong(),
              qulonglong(QVTask::SortFlag));
}

TEST(TaskComponentSheets, TickingADestinationChoosesTheTickedTasks)
{
    QVGetMultipleTaskComponents sheet(multipleInfo(), QVTask::SearchFlag | QVTask::SortFlag);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The sheet opens on all tasks, so OK is available with no row ticked: two components are
    // ticked and the three destinations count as chosen.
    EXPECT_EQ(sheet.taskFilter(), QVGetMultipleTaskComponents::kAllTasks);
    EXPECT_EQ(sheet.taskTableView()->rowCount(), 3);
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // The ticked tasks, none ticked: OK waits for one.
    QTest::mouseClick(sheet.findChild<QRadioButton *>(QStringLiteral("chosenTasks")), Qt::LeftButton, {},
                      QPoint(6, 6));
    EXPECT_EQ(sheet.taskFilter(), QVGetMultipleTaskComponents::kChosenTasks);
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    // Going back to all tasks first makes the next check meaningful: the later switch to the
    // ticked tasks can then come only from the click on the row.
    QTest::mouseClick(sheet.findChild<QRadioButton *>(QStringLiteral("allTasks")), Qt::LeftButton, {},
                      QPoint(6, 6));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // Ticking one switches to the ticked tasks.
    clickDestination(sheet, 1);
    EXPECT_EQ(sheet.taskFilter(), QVGetMultipleTaskComponents::kChosenTasks);
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // Under the ticked tasks the info is narrowed to the ticked rows, so row 1 alone gives a list
    // holding just "Clients".
    EXPECT_EQ(sheet.endInfo().value(QStringLiteral("QVTaskDestinationNames")).toStringList(),
              QStringList{QStringLiteral("Clients")});
    // Unticking it again leaves nothing to do.
    clickDestination(sheet, 1);
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    // No component: OK off whatever the destinations.
    clickDestination(sheet, 0);
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // Row 0 is ticked at this point, so the destinations alone would allow OK. Unticking search
    // and then sort empties the components, and that is what turns it off.
    clickBox(sheet.componentButton(QVTask::SearchFlag));
    clickBox(sheet.componentButton(QVTask::SortFlag));
    EXPECT_FALSE(sheet.okButton()->isEnabled());
}

TEST(TaskComponentSheets, TheBoxColumnsHeaderTicksAllThenNone)
{
    QVGetMultipleTaskComponents sheet(multipleInfo(), QVTask::SearchFlag);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // No row is ticked yet, so the first click on the header ticks all three and, like a click on
    // a single row, moves the filter to the ticked tasks.
    clickBoxHeader(sheet);
    EXPECT_EQ(sheet.destinationsSelected().size(), 3);
    EXPECT_EQ(sheet.taskFilter(), QVGetMultipleTaskComponents::kChosenTasks);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(sheet.taskTableView()->item(row, 0)->checkState(), Qt::Checked) << row;
    clickBoxHeader(sheet);
    EXPECT_TRUE(sheet.destinationsSelected().isEmpty());
    // The search component is still ticked, so OK is off only because the filter stayed on the
    // ticked tasks with none left ticked.
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    // With every task chosen, the info keeps all the names it came with.
    sheet.setTaskFilter(QVGetMultipleTaskComponents::kAllTasks);
    EXPECT_EQ(sheet.endInfo().value(QStringLiteral("QVTaskDestinationNames")).toStringList().size(), 3);
}

TEST(TaskComponentSheets, CancelAnswersZeroWithTheInfoFilled)
{
    QWidget window;
    QVScriptedSheetPresenter presenter;
    presenter.answerSheet(QStringLiteral("QVGetMultipleTaskComponents"), [](QDialog &dialog) {
        auto &sheet = static_cast<QVGetMultipleTaskComponents &>(dialog);
        // Row 2 is ticked before the sheet is refused, so the callback can show that a cancelled
        // sheet still reports the choices made in it.
        clickDestination(sheet, 2);
        return int(QDialog::Rejected);
    });
    QVariantMap answered;
    // Rejected is 0, so the code starts at -1: a callback that never ran could not pass for a
    // cancel.
    int code = -1;
    QVGetMultipleTaskComponents::getTaskComponentsSheet(presenter, &window, multipleInfo(),
                                                        QVTask::SortFlag | QVTask::LabelFlag,
                                                        [&](const QVariantMap &info, int returnCode) {
                                                            answered = info;
                                                            code = returnCode;
                                                        });
    presenter.deliverAnswers();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answered.value(QStringLiteral("QVTaskFlags")).toULongLong(),
              qulonglong(QVTask::SortFlag | QVTask::LabelFlag));
    // The answer starts from all three names, and the tick on row 2 reduces it to "Relances". The
    // flags keep both initial components because no component box was clicked.
    EXPECT_EQ(answered.value(QStringLiteral("QVTaskDestinationNames")).toStringList(),
              QStringList{QStringLiteral("Relances")});
    EXPECT_EQ(answered.value(QStringLiteral("QVTaskSourceName")).toString(), QStringLiteral("Par ville"));
}

TEST(TaskComponentSheets, TheStyleSheetOffersTheDesignAlone)
{
    QVariantMap info = multipleInfo();
    // The style's name travels in the same info map as the task names, and the message shown to
    // the user must contain it.
    info.insert(QStringLiteral("QVStyleSource"), QStringLiteral("Océan"));
    QVGetMultipleStyle sheet(info, QVTask::StyleFlag);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (quint32 flag : kFlags) {
        EXPECT_EQ(sheet.componentButton(flag)->isChecked(), flag == QVTask::StyleFlag) << flag;
        EXPECT_EQ(sheet.componentButton(flag)->isEnabled(), flag == QVTask::StyleFlag) << flag;
    }
    EXPECT_TRUE(sheet.messageField()->text().contains(QStringLiteral("Océan")));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // The design is the one component this sheet enables, so unticking it leaves nothing to apply
    // and OK goes off.
    clickBox(sheet.componentButton(QVTask::StyleFlag));
    EXPECT_FALSE(sheet.okButton()->isEnabled());
}

TEST(NameSheets, TheTaskNameNeedsAComponent)
{
    QVGetAName::Request request;
    request.message = QStringLiteral("Nom de la tâche :");
    request.okButtonLabel = QStringLiteral("Mémoriser");
    request.defaultName = QStringLiteral("Tâche sans nom 1");
    // A name in the forbidden list can still be chosen, as a replacement: typing "Par ville" below
    // gives the Used state and changes the button's label.
    request.forbiddenNames = {QStringLiteral("Par ville")};
    request.reservedNames = {QStringLiteral("Toutes les lignes")};
    QVGetATaskName sheet(request, QVTask::SearchFlag | QVTask::StyleFlag);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.taskFlags(), quint32(QVTask::SearchFlag | QVTask::StyleFlag));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    clickBox(sheet.componentButton(QVTask::SearchFlag));
    clickBox(sheet.componentButton(QVTask::StyleFlag));
    // The default name is still in the field, so NoContent here comes from the empty set of
    // components and not from an empty name.
    EXPECT_EQ(sheet.state(), QVNameValidation::State::NoContent);
    EXPECT_FALSE(sheet.okButton()->isEnabled());
    // Label was not among the initial flags, yet its box can be ticked: this sheet does not limit
    // the choice to the components it was opened with.
    clickBox(sheet.componentButton(QVTask::LabelFlag));
    EXPECT_TRUE(sheet.okButton()->isEnabled());
    // A used name asks to replace it.
    sheet.nameField()->clear();
    QTest::keyClicks(sheet.nameField(), QStringLiteral("Par ville"));
    EXPECT_EQ(sheet.state(), QVNameValidation::State::Used);
    EXPECT_EQ(sheet.okButton()->text(), QVLocalizedString(QStringLiteral("Remplacer")));
    // Flags 0 leave presentation, search and sort ticked.
    QVGetATaskName plain(request, 0);
    EXPECT_EQ(plain.taskFlags(), quint32(QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag));
}

TEST(NameSheets, TheStyleNameTestsTheFavouritesWhenItsBoxIsOn)
{
    QVGetAName::Request request;
    request.message = QStringLiteral("Nom du décor :");
    request.defaultName = QStringLiteral("Bleu");
    request.reservedNames = {QStringLiteral("Personnalisé")};
    QVNameValidation::DesignNames names;
    // The three lists hold different names, so the state shows which list was consulted: "Bleu" is
    // used only in the list, "Vert" only in the favourites and "Ardoise" only among the built-in
    // styles.
    names.listNames = {QStringLiteral("Bleu")};
    names.favoriteNames = {QStringLiteral("Vert")};
    names.builtInNames = {QStringLiteral("Ardoise")};
    names.reservedNames = request.reservedNames;
    QVGetAStyleName sheet(request, 0, names);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_FALSE(sheet.preferredButton()->isChecked());
    EXPECT_EQ(sheet.state(), QVNameValidation::State::Used); // the list's own
    clickBox(sheet.preferredButton());
    // The name is still "Bleu". Ticking the box moves the test from the list's names to the
    // favourites, where "Bleu" is free, so Used becomes Valid without any typing.
    EXPECT_EQ(sheet.state(), QVNameValidation::State::Valid);
    EXPECT_EQ(sheet.styleFlags(), QVStyle::kSaveToFavorites);
    sheet.nameField()->clear();
    QTest::keyClicks(sheet.nameField(), QStringLiteral("Vert"));
    EXPECT_EQ(sheet.state(), QVNameValidation::State::Used);
    // With the box on, a name already among the favourites is announced on the box itself, whose
    // text changes to the replacing form.
    EXPECT_EQ(sheet.preferredButton()->text(),
              QVLocalizedString(QStringLiteral("Remplacer dans les favoris")));
    // Into the built-in styles: the box off and disabled, the built-in names tested.
    QVGetAStyleName builtIn(request, QVStyle::kSaveToBuiltIns, names);
    EXPECT_FALSE(builtIn.preferredButton()->isEnabled());
    EXPECT_FALSE(builtIn.preferredButton()->isChecked());
    EXPECT_EQ(builtIn.messageField()->text(), QVLocalizedString(QStringLiteral("Nom du decor Quirel :")));
    // "Bleu" is taken in the list but not among the built-in names, so it is Valid here. The
    // message also differs from the request's own, since the sheet puts its built-in wording in
    // its place.
    EXPECT_EQ(builtIn.state(), QVNameValidation::State::Valid);
    EXPECT_EQ(builtIn.styleFlags(), QVStyle::kSaveToBuiltIns);
    // A favourite proposes the box on.
    QVGetAStyleName favourite(request, QVStyle::kSaveToFavorites, names);
    EXPECT_TRUE(favourite.preferredButton()->isChecked());
}
