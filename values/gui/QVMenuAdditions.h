#pragma once
// Helpers on menus. A menu item is a QAction: its represented object is the
// action's data(), its tag the property "qvTag", and the command it sends
// the property "qvAction". The main menu is the window's menu bar, which
// the application registers with setMainMenu().

#include <QByteArray>
#include <QKeySequence>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace QVMenuAdditions {

inline constexpr const char *TagProperty = "qvTag";
inline constexpr const char *ActionProperty = "qvAction";

int tag(const QAction *item);
void setTag(QAction *item, int tag);
QVariant representedObject(const QAction *item);
void setRepresentedObject(QAction *item, const QVariant &object);

// The name of the duration format a represented object holds; a null
// QString when it is no duration format.
using DurationNameOf = std::function<QString(const QVariant &)>;

// The index of the first item whose represented object equals `formatter`;
// -1 when none does. `*nameFound` (when given) tells whether an item holds
// a duration format of the same name as `formatter` though not equal to it.
int qvIndexOfItemWithRepresentedObjectQVNumberFormatter(const QMenu *menu, const QVariant &formatter,
                                                        bool *nameFound,
                                                        const DurationNameOf &durationNameOf);
// The index of the first item whose represented object equals `value`; -1 when none.
int qvIndexOfItemWithRepresentedObjectValue(const QMenu *menu, const QVariant &value);

// Removes every item, or the items from the end until `count` remain.
void qvRemoveAllItems(QMenu *menu);
void qvRemoveAllItems(QMenu *menu, int count);

// Appends an item. The shortcut is the key equivalent with the command key
// (Ctrl) and the modifiers of `modifierMask`; an upper-case letter adds
// Shift. The tag is set when not 0; with a target, triggering the item calls
// the target's slot or invokable method named `action` (with the item as
// argument when the method takes one).
QAction *addItemWithTitleActionTargetKeyEquivalentModifierMaskTag(QMenu *menu, const QString &title,
                                                                  const QByteArray &action, QObject *target,
                                                                  const QString &keyEquivalent,
                                                                  Qt::KeyboardModifiers modifierMask,
                                                                  int tag);
QAction *addItemWithTitleTag(QMenu *menu, const QString &title, int tag);
// A separator, tagged -1.
QAction *addSeparator(QMenu *menu);
// Appends an item carrying a new empty submenu and returns the submenu.
QMenu *addSubMenuWithTitle(QMenu *menu, const QString &title);

// The shortcut a key equivalent and a modifier mask make.
QKeySequence keySequenceForKeyEquivalent(const QString &keyEquivalent, Qt::KeyboardModifiers modifierMask);

// The main menu: a QMenuBar (or a QMenu, in tests) whose items carry the submenus.
void setMainMenu(QWidget *menuBar);
QWidget *mainMenu();
// The submenu of the main menu's item with `tag`; null when there is none.
QMenu *getSubmenuWithTag(int tag);
void emptySubMenuWithTag(int tag);
// Removes the item of that submenu from the main menu when the submenu is empty.
void removeSubMenuIfEmpty(int tag);

} // namespace QVMenuAdditions
