// The dialogs' combo box: completion of typed text against its choices,
// erasing texts that are no choice, the data source's hooks and picking a
// choice from its menu.
#include "controls/QV_ComboBoxCell.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types each character as its own key press (the test library's own
// typing knows ASCII only).
void typeIntoCombo(QWidget &widget, const QString &text)
{
    // `sendEvent()` returns once the box has handled the key, so completion has run before the
    // next character arrives. For "ve", the "v" already leaves a completed title with its tail
    // selected, and the "e" then replaces that tail.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &release);
    }
}

// The choices get indexes 1, 2 and 3 because the title item holds index 0. Tags 10, 20 and 30
// differ from every index, so a mix-up of the two shows. "Écru" is there for the accent cases.
void addComboColours(QV_ComboBoxCell &combo)
{
    combo.addItem(QStringLiteral("Rouge"), 10);
    combo.addItem(QStringLiteral("Vert"), 20);
    combo.addItem(QStringLiteral("Écru"), 30);
}

struct ComboCompletionCase
{
    // Ends up in the test's name, so it holds only letters, digits or underscores and is unique
    // within its table.
    const char *name;
    QString typed;
    bool completes;
    bool backspaceAfter;
    QString text;
    // The tail that completion added, still selected so that the next key overwrites it. It is
    // empty when nothing was completed or the whole title was typed.
    QString selected;
};

class ComboCompletionTest : public testing::TestWithParam<ComboCompletionCase>
{
};

TEST_P(ComboCompletionTest, TypedTextIsCompletedAgainstTheTitles)
{
    const ComboCompletionCase &c = GetParam();
    QV_ComboBoxCell combo;
    addComboColours(combo);
    // Has to come before the typing: completion acts on each key and does not go back over text
    // already there.
    combo.setCompletes(c.completes);
    typeIntoCombo(combo, c.typed);
    // Backspace removes the selected tail: "Vert" with "rt" selected becomes "Ve". If deletion
    // completed too, "rt" would come straight back and the tail could never be erased.
    if (c.backspaceAfter)
        QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.text(), c.text);
    EXPECT_EQ(combo.selectedText(), c.selected);
}

// A title matches only from its start: "ou" occurs in "Rouge" but completes nothing. Case and
// accents are ignored, and the completed text takes the title's own spelling, which is why "rouge"
// ends as "Rouge".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboCompletionTest,
    testing::Values(ComboCompletionCase{"Prefix", "ve", true, false, "Vert", "rt"},
                    ComboCompletionCase{"UpperCase", "VE", true, false, "Vert", "rt"},
                    ComboCompletionCase{"Accent", "é", true, false, "Écru", "cru"},
                    ComboCompletionCase{"NoAccentTypedForAnAccentedTitle", "ec", true, false, "Écru", "ru"},
                    ComboCompletionCase{"WholeTitle", "rouge", true, false, "Rouge", ""},
                    ComboCompletionCase{"NoMatch", "bl", true, false, "bl", ""},
                    ComboCompletionCase{"NotInsideTheTitle", "ou", true, false, "ou", ""},
                    ComboCompletionCase{"OffByDefault", "ve", false, false, "ve", ""},
                    // The completed part is erased and stays erased.
                    ComboCompletionCase{"DeletionDoesNotComplete", "ve", true, true, "Ve", ""}),
    [](const testing::TestParamInfo<ComboCompletionCase> &info) { return std::string(info.param.name); });

struct ComboOnlyItemsCase
{
    const char *name;
    bool onlyMenuItems;
    QString typed;
    QString text;
};

class ComboOnlyItemsTest : public testing::TestWithParam<ComboOnlyItemsCase>
{
};

// Completion stays off here, so the text checked at the end is exactly what was typed or nothing
// at all.
TEST_P(ComboOnlyItemsTest, TextThatIsNoChoiceIsErasedWhenEditingEnds)
{
    const ComboOnlyItemsCase &c = GetParam();
    QV_ComboBoxCell combo;
    addComboColours(combo);
    EXPECT_FALSE(combo.useOnlyMenuItems());
    combo.setUseOnlyMenuItems(c.onlyMenuItems);
    typeIntoCombo(combo, c.typed);
    // Return ends the editing, and only then is the text judged. Judged at each key, the "r" of
    // "rouge" would be erased before the title was whole.
    QTest::keyClick(&combo, Qt::Key_Return);
    EXPECT_EQ(combo.text(), c.text);
}

// The whole text has to equal a title, without regard to case or accents. A text that passes is
// kept as typed: "ECRU" is not rewritten to "Écru".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboOnlyItemsTest,
    testing::Values(ComboOnlyItemsCase{"AChoiceStays", true, "rouge", "rouge"},
                    ComboOnlyItemsCase{"AChoiceWithoutItsAccentStays", true, "ECRU", "ECRU"},
                    ComboOnlyItemsCase{"OtherTextIsErased", true, "Bleu", ""},
                    ComboOnlyItemsCase{"APrefixIsNoChoice", true, "Ver", ""},
                    ComboOnlyItemsCase{"OffKeepsAnyText", false, "Bleu", "Bleu"}),
    [](const testing::TestParamInfo<ComboOnlyItemsCase> &info) { return std::string(info.param.name); });

TEST(ComboBoxCell, ChoicesAreCountedFromOneAfterTheTitleItem)
{
    QV_ComboBoxCell combo;
    EXPECT_EQ(combo.numberOfItems(), 1) << "the hidden title item";
    addComboColours(combo);
    EXPECT_EQ(combo.numberOfItems(), 4);
    // A null string finds nothing, not even the title item at 0.
    EXPECT_EQ(combo.indexOfString(QString()), -1);
    EXPECT_EQ(combo.indexOfString(QStringLiteral("ROUGE")), 1);
    EXPECT_EQ(combo.indexOfString(QStringLiteral("ecru")), 3);
    EXPECT_EQ(combo.indexOfString(QStringLiteral("Bleu")), -1);
    EXPECT_EQ(combo.indexOfItemWithTag(20), 2);
    // Adding choices selects none of them, so there is no tag to report yet.
    EXPECT_EQ(combo.selectedTag(), -1);
    combo.selectItemAtIndex(2);
    EXPECT_EQ(combo.text(), QStringLiteral("Vert"));
    EXPECT_EQ(combo.indexOfSelectedItem(), 2);
    EXPECT_EQ(combo.selectedTag(), 20);
    combo.selectItemAtIndex(0);
    EXPECT_EQ(combo.text(), QStringLiteral("Vert")) << "the title item is no choice";
}

TEST(ComboBoxCell, TheDataSourceCompletionReplacesTheBuiltInOneAndIsAskedOnce)
{
    QV_ComboBoxCell combo;
    addComboColours(combo);
    QStringList asked;
    QV_ComboBoxCellDataSource source;
    // "Violet" is no item of the box, so seeing it proves that the text came from this hook; the
    // built-in completion would have given "Vert".
    source.completedString = [&asked](QV_ComboBoxCell &, const QString &typed) -> std::optional<QString> {
        asked << typed;
        if (typed.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
            return QStringLiteral("Violet");
        return std::nullopt;
    };
    combo.setDataSource(source);

    typeIntoCombo(combo, QStringLiteral("v"));
    EXPECT_TRUE(asked.isEmpty()) << "completion is off";
    // Removes the "v" typed while completion was off; otherwise the hook would be asked about
    // "vv".
    combo.clear();
    combo.setCompletes(true);
    typeIntoCombo(combo, QStringLiteral("v"));
    EXPECT_EQ(combo.text(), QStringLiteral("Violet"));
    EXPECT_EQ(combo.selectedText(), QStringLiteral("iolet"));
    // Completing changes the text again; that change is not handled anew.
    EXPECT_EQ(asked, QStringList{QStringLiteral("v")});

    // The built-in completion would turn "r" into "Rouge". An empty answer from the hook must not
    // fall back on it.
    combo.clear();
    typeIntoCombo(combo, QStringLiteral("r"));
    EXPECT_EQ(combo.text(), QStringLiteral("r")) << "the data source's no is final";
}

// Writes the calls of all three hooks into one list, so a test checks their order as well as their
// number.
struct ComboHookLog
{
    QStringList calls;
    // The hooks hold `this`, so the log has to stay in place for as long as the box may call them.
    QV_ComboBoxCellDataSource source()
    {
        QV_ComboBoxCellDataSource source;
        source.willShowPopUp = [this](QV_ComboBoxCell &, QMenu &) { calls << QStringLiteral("show"); };
        source.willDismissPopUp = [this](QV_ComboBoxCell &, QMenu &) { calls << QStringLiteral("dismiss"); };
        source.didSelectString = [this](QV_ComboBoxCell &, const QString &title) {
            calls << QStringLiteral("select ") + title;
        };
        return source;
    }
};

class ComboMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 160);
        combo = new QV_ComboBoxCell(&window);
        addComboColours(*combo);
        combo->setGeometry(10, 10, 160, combo->sizeHint().height());
        window.show();
        // A fatal failure here keeps the test body from running. Without an exposed window the
        // clicks and the menu would tell nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Asks the box where its arrow is, so the tests don't depend on its drawn size.
    void clickArrow() { QTest::mouseClick(combo, Qt::LeftButton, {}, combo->hotZone().center()); }

    QWidget window;
    // Owned by `window` as its child; never deleted here.
    QV_ComboBoxCell *combo = nullptr;
    ComboHookLog log;
};

TEST_F(ComboMenuTest, PickingAChoiceSetsTheTextAndTellsTheDataSource)
{
    combo->setDataSource(log.source());
    // Lower case on purpose: the item "Rouge" must still be found and checked when the menu opens.
    combo->setText(QStringLiteral("rouge"));
    clickArrow();
    QMenu *menu = combo->openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("show")});
    EXPECT_TRUE(menu->actions().at(1)->isChecked()) << "the current choice is checked";

    // `trigger()` runs the action but leaves the menu open, so the test closes it itself. That
    // order puts "select" before "dismiss" in the log.
    menu->actions().at(2)->trigger();
    menu->close();
    // Lets anything the closing left to the event loop run before the menu is expected to be gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->openMenu());
    EXPECT_EQ(combo->text(), QStringLiteral("Vert"));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("show"), QStringLiteral("select Vert"),
                                      QStringLiteral("dismiss")}));
    // `openMenu()` is null by now, yet the menu object itself has to outlive its closing, as its
    // actions are still read here.
    EXPECT_FALSE(menu->actions().at(1)->isChecked()) << "the check mark goes with the menu";
    EXPECT_FALSE(menu->actions().at(2)->isCheckable()) << "choices are no switches";
}

TEST_F(ComboMenuTest, ClosingWithoutAChoiceKeepsTheText)
{
    combo->setDataSource(log.source());
    // "Bleu" is none of the choices, so a box that fell back on one of them when the menu closes
    // would be noticed.
    combo->setText(QStringLiteral("Bleu"));
    clickArrow();
    ASSERT_TRUE(combo->openMenu());
    combo->openMenu()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->text(), QStringLiteral("Bleu"));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("show"), QStringLiteral("dismiss")}));
}

TEST_F(ComboMenuTest, WithoutHooksAChoiceStillBecomesTheText)
{
    // No data source is set: opening, choosing and closing must each cope with hooks that are not
    // there. Action 3 is "Écru", after the title item at 0.
    clickArrow();
    ASSERT_TRUE(combo->openMenu());
    combo->openMenu()->actions().at(3)->trigger();
    combo->openMenu()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->text(), QStringLiteral("Écru"));
}

TEST_F(ComboMenuTest, OnlyTheArrowOfAnEditableBoxOpensTheMenu)
{
    combo->setDataSource(log.source());
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(20, combo->height() / 2));
    EXPECT_FALSE(combo->openMenu()) << "a click in the text places the cursor";
    // Read-only, the same click on the arrow opens nothing, and the empty log shows that no hook
    // is told of a menu that never appears.
    combo->setReadOnly(true);
    clickArrow();
    EXPECT_FALSE(combo->openMenu());
    EXPECT_TRUE(log.calls.isEmpty());
}

} // namespace
