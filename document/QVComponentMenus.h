#pragma once
// The task, style, label and sheet menus of the list, as lists of items the
// window turns into menu items: the list's saved tasks under "all rows";
// the designs by section (the list's own, the favourites, the built-ins),
// each section under its heading. The current task or design carries the
// check mark; when it is changed, or no item holds it, a "customised" item
// first stands for it, above a separator. Flags add the commands at the end
// (0x40 new, 0x10 save, 0x20 delete, a separator first).
#include <QString>

#include <vector>

class QVLabel;
class QVList;
class QVSheet;

struct QVComponentMenuItem
{
    enum class Kind
    {
        Separator,
        Heading,    // a section's title, disabled
        AllRows,    // every row of the list (the all-rows task)
        Component,  // a task or a design
        Customised, // the changed current task or design
        New,
        Save,
        Delete,
        Untitled, // nothing to list (flag 0x1)
    };
    QVComponentMenuItem(Kind kind = Kind::Separator, const QString &title = {}) : kind(kind), title(title) {}
    Kind kind;
    QString title; // localized
    bool checked = false;
    quint32 tag = 0;    // origin flags plus index for designs, 2 for tasks, -1 for all rows
    QString name;       // of the task or design
    QString identifier; // of the design
    bool operator==(const QVComponentMenuItem &) const = default;
};

namespace QVComponentMenus {

enum Flags : quint32
{
    UntitledWhenEmpty = 0x1,
    SaveItem = 0x10,
    DeleteItem = 0x20,
    NewItem = 0x40, // for tasks: "all rows" gets its key
    // The commands of the List menu's submenus, and of the shorter ones
    // (the tables' context menu and the toolbar) that create nothing.
    AllCommands = NewItem | SaveItem | DeleteItem,
    SaveAndDeleteCommands = SaveItem | DeleteItem,
};

// The tags of the submenus that list them (their items hang from them, and
// menu validation knows them by these): the tasks of the List menu and of
// the toolbar, the shorter task menu of the tables' context menu, and the
// styles, labels and sheets.
enum MenuTag : int
{
    TaskMenuTag = 6600,
    ShortTaskMenuTag = 6601,
    StyleMenuTag = 6610,
    LabelMenuTag = 6620,
    SheetMenuTag = 6630,
};

// Design origins (the high bits of a design item's tag).
constexpr quint32 kListOrigin = 0x1000000;
constexpr quint32 kFavoriteOrigin = 0x2000000;
constexpr quint32 kBuiltInOrigin = 0x4000000;
constexpr quint32 kCustomisedOrigin = 0x10000000;

using Items = std::vector<QVComponentMenuItem>;

// readOnly leaves out the save and delete commands. The tasks follow the
// task list's sort order: -1 ascending, 1 descending (letter case ignored),
// any other value the list's own order.
Items taskMenu(const QVList &list, quint32 flags, bool readOnly, qint32 sortOrder = 0);
Items styleMenu(const QVList &list, quint32 flags);
Items labelMenu(const QVList &list, quint32 flags);
Items sheetMenu(const QVList &list, quint32 flags);

// The name a label or sheet design shows in the running language: a
// built-in design's translated name outside French, its own name elsewhere.
QString shownLabelName(const QVLabel &label);
QString shownSheetName(const QVSheet &sheet);

} // namespace QVComponentMenus
