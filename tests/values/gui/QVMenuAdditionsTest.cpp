/*
 * Checks helpers that let Qt menus carry tags, represented objects, key equivalents and actions
 * sent to a target. Items are built through the helpers and then found by object or by tag,
 * triggered or removed. The main menu is shared state: submenus are looked up by tag in whichever
 * bar was set last, so a test that sets one has to clear it again.
 */
#include "values/gui/QVMenuAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

using namespace QVMenuAdditions;

namespace {

// A stand-in for a number format: equal by format text, with a duration name.
struct FakeFormat
{
    QString format;
    QString durationName; // null: not a duration format
    // Leaves durationName out, so two formats with the same name but other decimals are different
    // objects.
    bool operator==(const FakeFormat &other) const { return format == other.format; }
};

// Handed to the search as a callback. An item without an object, or with one of another type,
// gives a null string and so counts as no duration.
QString durationNameOf(const QVariant &object)
{
    return object.canConvert<FakeFormat>() ? object.value<FakeFormat>().durationName : QString();
}

QAction *addFormat(QMenu &menu, const FakeFormat &format)
{
    QAction *item = addItemWithTitleTag(&menu, format.format, 0);
    setRepresentedObject(item, QVariant::fromValue(format));
    return item;
}

// Takes a QWidget so that it serves menus and menu bars alike.
QStringList titles(const QWidget &menu)
{
    QStringList result;
    for (const QAction *item : menu.actions())
        result << item->text();
    return result;
}

TEST(QVMenuAdditions, NumberFormatSearchAndSameNamedDurations)
{
    const FakeFormat wanted{"Duration=hours:2", "Heures"};
    QMenu menu;
    addItemWithTitleTag(&menu, "no object", 0);
    addFormat(menu, {"0.00", QString()});
    addFormat(menu, {"Duration=minutes:0", "Minutes"});
    // Starts as true so that the check below proves the search writes false, and does not merely
    // leave the variable alone.
    bool nameFound = true;
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectQVNumberFormatter(&menu, QVariant::fromValue(wanted),
                                                                  &nameFound, durationNameOf),
              -1);
    EXPECT_FALSE(nameFound);

    // The format text differs, so there is still no index, but the shared name "Heures" is now
    // reported.
    addFormat(menu, {"Duration=hours:1", "Heures"}); // same name, other decimals
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectQVNumberFormatter(&menu, QVariant::fromValue(wanted),
                                                                  &nameFound, durationNameOf),
              -1);
    EXPECT_TRUE(nameFound);

    addFormat(menu, wanted);
    // The items are "no object" at 0, "0.00" at 1, minutes at 2, hours:1 at 3 and the wanted one
    // at 4. The name result may be left out by passing null.
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectQVNumberFormatter(&menu, QVariant::fromValue(wanted), nullptr,
                                                                  durationNameOf),
              4);
    // nameFound is still true from the earlier search, so this also shows that a null menu resets
    // it.
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectQVNumberFormatter(nullptr, QVariant::fromValue(wanted),
                                                                  &nameFound, durationNameOf),
              -1);
    EXPECT_FALSE(nameFound);
}

TEST(QVMenuAdditions, RepresentedObjectsAndTags)
{
    QMenu menu;
    QAction *plain = addItemWithTitleTag(&menu, "plain", 0);
    QAction *tagged = addItemWithTitleTag(&menu, "tagged", 7);
    setRepresentedObject(tagged, 42);
    QAction *separator = addSeparator(&menu);
    EXPECT_EQ(tag(plain), 0);
    EXPECT_EQ(tag(tagged), 7);
    // A separator answers -1, which keeps it apart from an ordinary item tagged 0.
    EXPECT_EQ(tag(separator), -1);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectValue(&menu, 42), 1);
    EXPECT_EQ(qvIndexOfItemWithRepresentedObjectValue(&menu, 43), -1);
    EXPECT_EQ(representedObject(tagged), QVariant(42));

    QMenu *submenu = addSubMenuWithTitle(&menu, "Formats");
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(submenu->actions().isEmpty());
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("Formats"));
    EXPECT_EQ(QMenu::menuInAction(menu.actions().last()), submenu);
}

TEST(QVMenuAdditions, RemoveItems)
{
    QMenu menu;
    for (const char *title : {"a", "b", "c", "d"})
        addItemWithTitleTag(&menu, title, 0);
    // QPointer turns null when its object is deleted, which makes the submenu's end visible below.
    QPointer<QMenu> submenu = addSubMenuWithTitle(&menu, "e");
    // The number is the first index to go: of five items, 0 and 1 stay.
    qvRemoveAllItems(&menu, 2);
    EXPECT_EQ(titles(menu), (QStringList{"a", "b"}));
    EXPECT_TRUE(submenu.isNull()); // an owned submenu goes with its item
    // A start beyond the end, 5 with two items left, removes nothing.
    qvRemoveAllItems(&menu, 5);
    EXPECT_EQ(titles(menu).size(), 2);
    qvRemoveAllItems(&menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    // A null menu has to be accepted without a crash.
    qvRemoveAllItems(nullptr);
}

TEST(QVMenuAdditions, KeyEquivalentsAlwaysCarryCommand)
{
    // Control is added whatever the mask says, and a capital letter adds Shift. An empty key gives
    // no shortcut at all, even with a modifier in the mask.
    struct Case
    {
        const char *key;
        Qt::KeyboardModifiers mask;
        QKeySequence expected;
    } cases[] = {
        {"s", Qt::NoModifier, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"S", Qt::NoModifier, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"s", Qt::AltModifier, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"=", Qt::NoModifier, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"", Qt::AltModifier, QKeySequence()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keySequenceForKeyEquivalent(c.key, c.mask), c.expected) << c.key;

    QMenu menu;
    // A QAction serves as the receiver because it has a toggle slot with a visible result. It must
    // be checkable, or isChecked() would stay false.
    QAction target;
    target.setCheckable(true);
    QAction *item = addItemWithTitleActionTargetKeyEquivalentModifierMaskTag(&menu, "Save", "toggle", &target,
                                                                             "s", Qt::AltModifier, 3);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    EXPECT_EQ(tag(item), 3);
    EXPECT_EQ(item->property(ActionProperty).toByteArray(), QByteArray("toggle"));
    // Proves that the stored action name is really called on the target.
    item->trigger();
    EXPECT_TRUE(target.isChecked());
}

TEST(QVMenuAdditions, SubmenusOfTheMainMenu)
{
    QMenuBar bar;
    QMenu *file = bar.addMenu("Fichier");
    // The tag sits on the action that stands for the menu in the bar, not on the QMenu.
    setTag(file->menuAction(), 5);
    setTag(bar.addAction("no submenu"), 6);
    addItemWithTitleTag(file, "Ouvrir", 0);

    EXPECT_EQ(getSubmenuWithTag(5), nullptr); // no main menu yet
    setMainMenu(&bar);
    EXPECT_EQ(getSubmenuWithTag(5), file);
    // Tag 6 exists but opens no submenu, and tag 7 does not exist; both give null.
    EXPECT_EQ(getSubmenuWithTag(6), nullptr);
    EXPECT_EQ(getSubmenuWithTag(7), nullptr);

    // The menu still holds "Ouvrir", so it must stay.
    removeSubMenuIfEmpty(5);
    EXPECT_EQ(bar.actions().size(), 2);
    // Takes out the items but leaves the menu in the bar; only the next call removes it.
    emptySubMenuWithTag(5);
    EXPECT_TRUE(file->actions().isEmpty());
    removeSubMenuIfEmpty(5);
    // An item without a submenu does not count as an empty one and is kept.
    removeSubMenuIfEmpty(6);
    EXPECT_EQ(titles(bar), QStringList{"no submenu"});
    EXPECT_EQ(getSubmenuWithTag(5), nullptr);
    // The bar is local to this test, so the shared pointer must be cleared before it goes.
    setMainMenu(nullptr);
}

} // namespace
