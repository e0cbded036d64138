// The task, style, label and sheet menus of a list: which items they list,
// which one carries the check mark, and the customised entry that stands
// for a changed current task or design.
#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"

#include "document/QVComponentMenus.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVPreferredLabels.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ComponentKind = QVComponentMenuItem::Kind;

// Each item as "kind:title", "*" after a checked one.
QStringList described(const QVComponentMenus::Items &items)
{
    // Indexed by the number of the item's kind, so the order and count of these texts must match
    // the enumerators of QVComponentMenuItem::Kind. A kind added in the middle would shift the
    // words, and one past the ninth would read beyond the array.
    static const char *const kinds[] = {"-",   "heading", "all",    "item",    "custom",
                                        "new", "save",    "delete", "untitled"};
    QStringList out;
    for (const QVComponentMenuItem &item : items) {
        QString line = QString::fromLatin1(kinds[int(item.kind)]);
        // A separator stays a bare "-" whatever title it holds, which is why the expected lists
        // write it without a colon.
        if (item.kind != ComponentKind::Separator)
            line += QLatin1Char(':') + item.title;
        if (item.checked)
            line += QLatin1Char('*');
        out << line;
    }
    return out;
}

// One row of the table: the test runs prepare on a two-row list, asks for the task menu with flags
// and readOnly, and compares the whole result with expected, written in the notation of
// described().
struct TaskMenuCase
{
    // Also the suffix of the test's name, so it must be unique and hold only letters and digits. A
    // name that starts with "WithoutColumns" makes the test leave the list without a column.
    const char *name;
    std::function<void(QVList &)> prepare;
    quint32 flags;
    bool readOnly;
    QStringList expected;
};

// The task saved last becomes the current one, so cases that use this expect the check mark on
// Unpaid, not on By town.
void saveTasks(QVList &list)
{
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("By town"), 0x100);
    list.saveCurrentTaskWithNameInFlags(QStringLiteral("Unpaid"), 0x110);
}

std::vector<TaskMenuCase> taskMenuCases()
{
    // Does nothing to the list: the column is missing because the test body goes by the case's
    // name.
    const auto noColumns = [](QVList &) {};
    return {
        {"NewListShowsAllRows",
         [](QVList &) {},
         0x30,
         false,
         {"all:All rows*", "-", "-", "save:Save", "delete:Delete"}},
        {"WithoutColumns", noColumns, 0x30, false, {}},
        {"WithoutColumnsUntitled", noColumns, 0x1, false, {"untitled:All rows"}},
        {"CurrentSavedTask",
         saveTasks,
         0x30,
         false,
         {"all:All rows", "-", "item:By town", "item:Unpaid*", "-", "save:Save", "delete:Delete"}},
        {"ChangedSavedTask",
         [](QVList &list) {
             // Saving comes first so that the change falls on Unpaid. The check mark then moves to
             // the customised entry, which quotes that name, and item:Unpaid is listed without
             // one.
             saveTasks(list);
             list.setCurrentTaskDirty(true);
         },
         0,
         false,
         {"custom:Customised (Unpaid)*", "-", "all:All rows", "-", "item:By town", "item:Unpaid"}},
        {"ChangedUnnamedTask",
         [](QVList &list) { list.setCurrentTaskDirty(true); },
         0,
         false,
         {"custom:Customised (All rows)*", "-", "all:All rows", "-"}},
        // A list saved in another language keeps its all-rows task's name.
        {"AllRowsSavedInFrench",
         [](QVList &list) { list.currentTask()->setTaskName(QStringLiteral("Toutes les lignes")); },
         0x30,
         false,
         {"all:All rows*", "-", "-", "save:Save", "delete:Delete"}},
        {"AllRowsSavedInGerman",
         [](QVList &list) { list.currentTask()->setTaskName(QStringLiteral("Alle Zeilen")); },
         0,
         false,
         {"all:All rows*", "-"}},
        {"ChangedAllRowsSavedInFrench",
         [](QVList &list) {
             // Only the name changes here and nothing is saved, so the customised entry must still
             // show the English "All rows" instead of the stored French name.
             list.currentTask()->setTaskName(QStringLiteral("Toutes les lignes"));
             list.setCurrentTaskDirty(true);
         },
         0,
         false,
         {"custom:Customised (All rows)*", "-", "all:All rows", "-"}},
        // A saved task that bears such a name is that task.
        {"SavedTaskNamedAsAllRowsElsewhere",
         [](QVList &list) {
             // Unlike the renamed tasks above, this one goes through saving, so it gets an item of
             // its own and the all-rows entry loses the check mark.
             list.saveCurrentTaskWithNameInFlags(QStringLiteral("Todas las filas"), 0x100);
         },
         0,
         false,
         {"all:All rows", "-", "item:Todas las filas*"}},
        {"ReadOnlyHasNoCommands",
         saveTasks,
         0x30,
         true,
         {"all:All rows", "-", "item:By town", "item:Unpaid*"}},
    };
}

class TaskMenu : public ::testing::TestWithParam<TaskMenuCase>
{
protected:
    // Declared before the list, so it is constructed first and destroyed last: the language object
    // exists for the list's whole life.
    Language english{QStringLiteral("English")};
    std::unique_ptr<QVList> list = QVListFixtures::listWithRows(2);
};

TEST_P(TaskMenu, ListsTheSavedTasks)
{
    const TaskMenuCase &item = GetParam();
    // The column has to be there before prepare runs, since the saved tasks and the change flag
    // are meant to apply to a list that already has one.
    if (QString::fromLatin1(item.name).startsWith(QLatin1String("WithoutColumns")) == false)
        QVListFixtures::addColumn(*list, QVColumn::Text, {"a", "b"});
    item.prepare(*list);
    EXPECT_EQ(described(QVComponentMenus::taskMenu(*list, item.flags, item.readOnly)), item.expected);
}

// The generator turns the case's name into the test's name, giving for example
// Table/TaskMenu.ListsTheSavedTasks/CurrentSavedTask.
INSTANTIATE_TEST_SUITE_P(Table, TaskMenu, ::testing::ValuesIn(taskMenuCases()),
                         [](const auto &info) { return std::string(info.param.name); });

class DesignMenu : public ::testing::Test
{
protected:
    // The built-in labels are changed in memory only, and given back.
    void SetUp() override { mBuiltInLabels = QVBuiltInLabels::sharedManager().labels(); }
    // GoogleTest runs this even when a test stops at a failed ASSERT or is skipped, so tests may
    // replace the shared labels without restoring them.
    void TearDown() override { QVBuiltInLabels::sharedManager().setLabels(mBuiltInLabels); }
    std::vector<QVLabelPtr> mBuiltInLabels;

    // Each call takes a new identifier, so two styles made here are different designs even under
    // the same name.
    static QVStylePtr style(const QString &name)
    {
        auto made = QVStyle::defaultStyle()->mutableCopy();
        made->setStyleName(name);
        made->setStyleID(QVStyle::uniqueID());
        return made;
    }
    // The caller gives the identifier, so a test can make two separate objects that stand for the
    // same label.
    static QVLabelPtr label(const QString &name, const QString &identifier)
    {
        auto made = QVLabel::defaultLabel()->mutableCopy();
        made->setDesignName(name);
        made->setDesignID(identifier);
        return made;
    }
    // The items of the list's own section, up to the next heading.
    static QStringList listSection(const QVComponentMenus::Items &items)
    {
        const QStringList all = described(items);
        QStringList section;
        // Without the heading this is -1 and the loop ends at once, giving an empty section. With
        // the heading at 0, items at 1 and 2 and another heading at 3, it collects 1 and 2.
        const qsizetype start = all.indexOf(QStringLiteral("heading:In this list"));
        for (qsizetype i = start + 1;
             start >= 0 && i < all.size() && !all[i].startsWith(QLatin1String("heading")); ++i)
            section << all[i];
        return section;
    }

    Language english{QStringLiteral("English")};
    std::unique_ptr<QVList> list = QVListFixtures::listWithRows(2);
};

TEST_F(DesignMenu, CurrentStyleOfTheListIsChecked)
{
    list->addStyle(style(QStringLiteral("Blue")));
    list->addStyle(style(QStringLiteral("Green")));
    list->setCurrentStyle(list->styleWithName(QStringLiteral("Green")));
    list->setCurrentStyleDirty(false);
    const QVComponentMenus::Items items = QVComponentMenus::styleMenu(*list, 0);
    EXPECT_EQ(items.front().kind, ComponentKind::Heading);
    EXPECT_EQ(listSection(items), (QStringList{"item:Blue", "item:Green*"}));
    // Entry 0 is the heading and 1 is Blue, so entry 2 is Green. Its tag is the list's origin plus
    // its zero-based place among the list's styles, here 1.
    EXPECT_EQ(items[2].tag, QVComponentMenus::kListOrigin + 1);
}

TEST_F(DesignMenu, ChangedStyleComesFirst)
{
    list->addStyle(style(QStringLiteral("Green")));
    list->setCurrentStyle(list->styleWithName(QStringLiteral("Green")));
    list->setCurrentStyleDirty(true);
    const QStringList items = described(QVComponentMenus::styleMenu(*list, 0x70));
    // Stops the test before the indexing below could go out of range.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0], QStringLiteral("custom:Green (Customised)*"));
    EXPECT_EQ(items[1], QStringLiteral("-"));
    // What lies between the two ends depends on the built-in styles, so only the first two and
    // last four entries are compared.
    EXPECT_EQ(items.mid(items.size() - 4), (QStringList{"-", "new:New", "save:Save", "delete:Delete"}));
}

TEST_F(DesignMenu, StyleCopiesOfBuiltInsShowOnce)
{
    const QVStyleArray &builtIns = QVBuiltInStyles::sharedManager().styles();
    if (builtIns.empty())
        GTEST_SKIP() << "no built-in styles in the bundle";
    // A style keeps its identity through changes: the list's copy of a
    // built-in style is that style, listed among the built-ins only.
    auto changed = builtIns.front()->mutableCopy();
    // The copy now differs in content from the built-in style, so only its kept identity can match
    // the two.
    changed->setStyleAttribute(QStringLiteral("QVTestAttribute"), 1);
    list->addStyle(changed);
    EXPECT_TRUE(listSection(QVComponentMenus::styleMenu(*list, 0)).isEmpty());
}

TEST_F(DesignMenu, LabelsByListAndBuiltIns)
{
    QVBuiltInLabels::sharedManager().setLabels({label(QStringLiteral("Address"), QStringLiteral("B1"))});
    // Same name and identifier as the built-in label, yet it is expected in both sections, with
    // the list's copy titled as customised. Styles behave differently, as the test above shows.
    list->addLabel(label(QStringLiteral("Address"), QStringLiteral("B1")));
    list->addLabel(label(QStringLiteral("Badge"), QStringLiteral("L1")));
    // A separate object from the Badge added to the list: the check mark has to be found by what
    // the label says, not by its address.
    list->setCurrentLabel(label(QStringLiteral("Badge"), QStringLiteral("L1")));
    list->setCurrentLabelDirty(false);
    EXPECT_EQ(described(QVComponentMenus::labelMenu(*list, 0)),
              (QStringList{"heading:In this list", "item:Customised (Address)", "item:Badge*",
                           "heading:Supplied with Quirel", "item:Address"}));
}

TEST_F(DesignMenu, FavouriteLabelsHaveTheirSection)
{
    // The favourites are changed in memory only, and given back.
    QVPreferredLabels &favorites = QVPreferredLabels::sharedManager();
    // A copy, not a reference, so it keeps the old favourites when they are replaced below.
    const auto saved = favorites.designs();
    QVLabelPtr card = label(QStringLiteral("Card"), QStringLiteral("F1"));
    card->setDesignWorkingFlags(QVDesign::kOriginFavorite);
    favorites.setDesigns({card});
    // With no built-in labels the menu has no supplied section, and the expected lists hold only
    // what this test sets up. TearDown puts them back.
    QVBuiltInLabels::sharedManager().setLabels({});
    // The list carries its copy of the favourite it uses: listed among the
    // favourites only, checked there.
    list->setCurrentLabel(card);
    list->setCurrentLabelDirty(false);
    EXPECT_EQ(described(QVComponentMenus::labelMenu(*list, 0)),
              (QStringList{"heading:Favourites", "item:Card*"}));
    // A design of the list's own keeps its section beside them.
    list->addLabel(label(QStringLiteral("Badge"), QStringLiteral("L1")));
    EXPECT_EQ(described(QVComponentMenus::labelMenu(*list, 0)),
              (QStringList{"heading:In this list", "item:Badge", "heading:Favourites", "item:Card*"}));
    // TearDown does not restore the favourites. The EXPECT checks above carry on after a failure
    // and so reach this line; an ASSERT there would leave the test without restoring them.
    favorites.setDesigns(saved);
}

TEST_F(DesignMenu, SheetWithoutNameIsCustomised)
{
    // The change flag is cleared below, so the customised entry can only come from the sheet
    // itself, and its title has no name in brackets.
    list->setCurrentSheet(QVSheet::defaultSheet());
    list->setCurrentSheetDirty(false);
    const QStringList items = described(QVComponentMenus::sheetMenu(*list, 0));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front(), QStringLiteral("custom:Customised*"));
}

} // namespace
