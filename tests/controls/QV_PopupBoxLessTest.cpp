// The borderless pop-up box: which clicks it answers, what it shows, the
// menu it opens and the choice it reports, as a pop-up and as a pull-down.
#include "controls/QV_PopupBoxLess.h"
#include "support/TestNames.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PopupBoxItemsCase
{
    QStringList titles;
    bool alwaysShow;
    bool responds;
};

class PopupBoxRespondsTest : public testing::TestWithParam<PopupBoxItemsCase>
{
};

TEST_P(PopupBoxRespondsTest, OnlyAChoiceToOfferTakesTheClicks)
{
    const PopupBoxItemsCase &c = GetParam();
    QV_PopupBoxLess box;
    // Set in each case, so the table does not depend on the box's default.
    box.setAlwaysShowPopUp(c.alwaysShow);
    for (const QString &title : c.titles)
        box.addItem(title);
    EXPECT_EQ(box.isPopupRespondsToMouseAction(), c.responds);
    // With this attribute a click passes to the widget beneath instead of being swallowed by a box
    // that has nothing to offer.
    EXPECT_EQ(box.testAttribute(Qt::WA_TransparentForMouseEvents), !c.responds);
}

// A single item is no choice, so it takes clicks only when the pop-up is always shown; two items
// do so without that.
INSTANTIATE_TEST_SUITE_P(Items, PopupBoxRespondsTest,
                         testing::Values(PopupBoxItemsCase{{"Rouge"}, false, false},
                                         PopupBoxItemsCase{{"Rouge"}, true, true},
                                         PopupBoxItemsCase{{"Rouge", "Vert"}, false, true},
                                         PopupBoxItemsCase{{}, false, false}),
                         TestNames::by<PopupBoxItemsCase>([](const PopupBoxItemsCase &c) -> std::string {
                             // An empty list needs words of its own, as joining no titles would
                             // leave the test without a name.
                             return (c.titles.isEmpty() ? std::string("no items")
                                                        : c.titles.join(QLatin1Char(' ')).toStdString()) +
                                    (c.alwaysShow ? " always shown" : "");
                         }));

TEST(PopupBoxLess, ASecondItemMakesItRespondAndDrawItsArrow)
{
    QV_PopupBoxLess box;
    box.setAlwaysShowPopUp(false);
    box.addItem(QStringLiteral("Rouge"));
    // Wide enough for text and arrow, so the bounds are not cut off. "Rouge" stays the shown item,
    // so the arrow is the only thing that can widen them.
    box.resize(200, 20);
    const int narrow = box.popupBounds().width();
    box.addItem(QStringLiteral("Vert"));
    EXPECT_TRUE(box.isPopupRespondsToMouseAction());
    EXPECT_EQ(box.popupBounds().width(), narrow + QV_PopupBoxLess::kArrowWidth);
}

TEST(PopupBoxLess, FindsItemsByTextWithoutCaseOrAccents)
{
    QV_PopupBoxLess box;
    // Unlike the combo box, a pop-up has no title item: the first choice is index 0. It is also
    // selected without being asked, hence tag 10 at the end.
    box.addItem(QStringLiteral("Rouge"), 10);
    box.addItem(QStringLiteral("Écru"), 20);
    EXPECT_EQ(box.indexOfString(QStringLiteral("ecru")), 1);
    EXPECT_EQ(box.indexOfString(QStringLiteral("ROUGE")), 0);
    EXPECT_EQ(box.indexOfString(QString()), -1);
    EXPECT_EQ(box.indexOfString(QStringLiteral("Vert")), -1);
    EXPECT_EQ(box.indexOfItemWithTag(20), 1);
    EXPECT_EQ(box.selectedTag(), 10);
}

TEST(PopupBoxLess, AClickOpensTheMenuAndAChoiceBecomesTheLabel)
{
    QWidget window;
    window.resize(300, 120);
    QV_PopupBoxLess box(&window);
    box.addItem(QStringLiteral("Rouge"), 1);
    box.addItem(QStringLiteral("Vert"), 2);
    box.setGeometry(10, 10, 200, box.sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The spies have to be in place before the first click, or the opening would go uncounted.
    QSignalSpy shows(&box, &QV_PopupBoxLess::willShowPopUp);
    QSignalSpy chosen(&box, &QV_PopupBoxLess::activated);
    QSignalSpy dismissed(&box, &QV_PopupBoxLess::willDismissPopUp);

    // Beside the text nothing opens.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(190, 5));
    // Only the text and its arrow answer; x 190 in a box 200 wide lies beyond them.
    EXPECT_FALSE(box.openMenu());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box.openMenu());
    EXPECT_EQ(shows.size(), 1);
    EXPECT_TRUE(box.menu()->actions().at(0)->isChecked()) << "the chosen item is checked";
    // `trigger()` does not close the menu, so `close()` follows to bring about the dismissal.
    box.menu()->actions().at(1)->trigger();
    box.menu()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.size(), 1);
    // The signal carries the index, 1 for "Vert", and not its tag, 2.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_EQ(box.stringValue(), QStringLiteral("Vert"));
    EXPECT_EQ(box.selectedTag(), 2);
}

TEST(PopupBoxLess, APullDownShowsItsTitleAndKeepsItWhenEmptied)
{
    QV_PopupBoxLess box;
    box.addItem(QStringLiteral("Actions"));
    box.addItem(QStringLiteral("Trier"));
    box.addItem(QStringLiteral("Chercher"));
    // From here on item 0 serves as the title and the others as commands to run, so choosing one
    // leaves the shown text alone.
    box.setPullsDown(true);
    EXPECT_EQ(box.stringValue(), QStringLiteral("Actions"));
    box.selectItemAtIndex(2);
    EXPECT_EQ(box.stringValue(), QStringLiteral("Actions")) << "a pull-down runs items, it shows its title";
    // Three items become one: the title is kept, since a pull-down without it would have nothing
    // to show.
    box.removeAllItems();
    EXPECT_EQ(box.numberOfItems(), 1);
    EXPECT_EQ(box.stringValue(), QStringLiteral("Actions"));
    // As a pop-up the box holds nothing back: the former title goes too, and the text is empty.
    box.setPullsDown(false);
    box.removeAllItems();
    EXPECT_EQ(box.numberOfItems(), 0);
    EXPECT_EQ(box.stringValue(), QString());
}

} // namespace
