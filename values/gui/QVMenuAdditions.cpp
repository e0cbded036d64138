/*
 * Builds, searches and empties Qt menus, keeping tags and represented objects on the actions
 * themselves. The functions that take a tag to look for search only the direct items of the
 * registered main menu. An added item finds its target's method by name when it is triggered, and
 * the functions that remove items share one helper that decides what may be deleted.
 */
#include "values/gui/QVMenuAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>

namespace QVMenuAdditions {

namespace {

// Held weakly: once the menu bar is destroyed, mainMenu() gives null and the lookups by tag find
// nothing.
QPointer<QWidget> &mainMenuPointer()
{
    static QPointer<QWidget> menu;
    return menu;
}

QAction *mainMenuItemWithTag(int wanted)
{
    QWidget *menu = mainMenu();
    if (!menu)
        return nullptr;
    for (QAction *item : menu->actions()) {
        // The first match wins. An item without a tag reads as 0, so looking for 0 finds the first
        // untagged item.
        if (tag(item) == wanted)
            return item;
    }
    return nullptr;
}

// Takes an item out of a menu and deletes it, with its submenu, when the
// menu owned it and nothing else shows it.
void removeItem(QWidget *menu, QAction *item)
{
    // Detaching comes first, so that the menu itself no longer counts among the objects that show
    // the item below.
    menu->removeAction(item);
    QMenu *submenu = QMenu::menuInAction(item);
    if (submenu && submenu->parent() == menu) {
        // A QMenu owns its menu action, so the item is gone after this line and must not be
        // touched again.
        delete submenu; // and its item with it
        return;
    }
    if (item->parent() == menu && item->associatedObjects().isEmpty())
        delete item;
}

// Calls the target's method named `name`, passing the item when the
// method takes one argument.
void sendAction(QObject *target, const QByteArray &name, QAction *item)
{
    const QMetaObject *meta = target->metaObject();
    // Inherited methods come first in this order, and the first one that fits is called. A name
    // with no fitting method does nothing.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name)
            continue;
        if (method.parameterCount() == 0) {
            method.invoke(target, Qt::DirectConnection);
            return;
        }
        // The parameter must be exactly QObject *; a method that takes a QAction * is passed over.
        if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QObject *>()) {
            method.invoke(target, Qt::DirectConnection, Q_ARG(QObject *, item));
            return;
        }
    }
}

} // namespace

int tag(const QAction *item)
{
    return item ? item->property(TagProperty).toInt() : 0;
}

void setTag(QAction *item, int tag)
{
    item->setProperty(TagProperty, tag);
}

QVariant representedObject(const QAction *item)
{
    return item ? item->data() : QVariant();
}

void setRepresentedObject(QAction *item, const QVariant &object)
{
    item->setData(object);
}

int qvIndexOfItemWithRepresentedObjectQVNumberFormatter(const QMenu *menu, const QVariant &formatter,
                                                        bool *nameFound, const DurationNameOf &durationNameOf)
{
    if (nameFound)
        *nameFound = false;
    if (!menu)
        return -1;
    const QString wantedName = durationNameOf ? durationNameOf(formatter) : QString();
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QVariant object = items[i]->data();
        // Items without an object are skipped, so an invalid formatter never matches here.
        if (!object.isValid())
            continue;
        // An equal object ends the search at once, but an earlier item of the same name may
        // already have set nameFound.
        if (object == formatter)
            return i;
        if (nameFound && durationNameOf) {
            // A null name marks an object that is no duration format; without this test two such
            // objects would count as having the same name.
            const QString name = durationNameOf(object);
            if (!name.isNull() && name == wantedName)
                *nameFound = true;
        }
    }
    return -1;
}

int qvIndexOfItemWithRepresentedObjectValue(const QMenu *menu, const QVariant &value)
{
    if (!menu)
        return -1;
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        // Unlike the search above, an invalid value matches the first item that has no represented
        // object.
        if (items[i]->data() == value)
            return i;
    }
    return -1;
}

void qvRemoveAllItems(QMenu *menu)
{
    qvRemoveAllItems(menu, 0);
}

void qvRemoveAllItems(QMenu *menu, int count)
{
    if (!menu)
        return;
    QList<QAction *> items = menu->actions();
    // Works on a copy of the list, from the end: with five items and a count of 2, the fifth,
    // fourth and third go. A negative count removes them all.
    while (items.size() > std::max(count, 0)) {
        removeItem(menu, items.takeLast());
    }
}

QKeySequence keySequenceForKeyEquivalent(const QString &keyEquivalent, Qt::KeyboardModifiers modifierMask)
{
    if (keyEquivalent.isEmpty())
        return QKeySequence();
    // Only the first character counts.
    const QChar c = keyEquivalent.at(0);
    Qt::KeyboardModifiers modifiers = modifierMask | Qt::ControlModifier;
    // Tested before the letter is raised to upper case below: "s" gives Ctrl+S, "S" gives
    // Ctrl+Shift+S.
    if (c.isUpper())
        modifiers |= Qt::ShiftModifier;
    Qt::Key key;
    switch (c.unicode()) {
    case 0x0D:
    case 0x03:
        key = Qt::Key_Return;
        break;
    case 0x08:
    case 0x7F:
        key = Qt::Key_Backspace;
        break;
    case 0x1B:
        key = Qt::Key_Escape;
        break;
    case 0x09:
        key = Qt::Key_Tab;
        break;
    default:
        // Qt's codes for letter keys are those of the capitals, so 's' must become 'S' to name a
        // key.
        key = Qt::Key(c.toUpper().unicode());
        break;
    }
    return QKeySequence(QKeyCombination(modifiers, key));
}

QAction *addItemWithTitleActionTargetKeyEquivalentModifierMaskTag(QMenu *menu, const QString &title,
                                                                  const QByteArray &action, QObject *target,
                                                                  const QString &keyEquivalent,
                                                                  Qt::KeyboardModifiers modifierMask, int tag)
{
    QAction *item = menu->addAction(title);
    // The command's name is recorded even without a target, though triggering the item then calls
    // nothing from here.
    if (!action.isEmpty())
        item->setProperty(ActionProperty, action);
    if (!keyEquivalent.isEmpty())
        item->setShortcut(keySequenceForKeyEquivalent(keyEquivalent, modifierMask));
    if (tag != 0)
        setTag(item, tag);
    if (target && !action.isEmpty()) {
        QPointer<QObject> guarded(target);
        // The target is also the connection's context, so the connection ends when either the
        // target or the item is destroyed.
        QObject::connect(item, &QAction::triggered, target, [guarded, action, item]() {
            if (guarded)
                sendAction(guarded, action, item);
        });
    }
    return item;
}

QAction *addItemWithTitleTag(QMenu *menu, const QString &title, int tag)
{
    return addItemWithTitleActionTargetKeyEquivalentModifierMaskTag(menu, title, QByteArray(), nullptr,
                                                                    QString(), Qt::NoModifier, tag);
}

QAction *addSeparator(QMenu *menu)
{
    QAction *item = menu->addSeparator();
    // Keeps separators apart from untagged items, whose tag reads as 0.
    setTag(item, -1);
    return item;
}

QMenu *addSubMenuWithTitle(QMenu *menu, const QString &title)
{
    return menu->addMenu(title);
}

void setMainMenu(QWidget *menuBar)
{
    mainMenuPointer() = menuBar;
}

QWidget *mainMenu()
{
    return mainMenuPointer().data();
}

QMenu *getSubmenuWithTag(int tag)
{
    QAction *item = mainMenuItemWithTag(tag);
    return item ? QMenu::menuInAction(item) : nullptr;
}

void emptySubMenuWithTag(int tag)
{
    // The submenu may be null when no item has the tag; qvRemoveAllItems accepts that.
    qvRemoveAllItems(getSubmenuWithTag(tag));
}

void removeSubMenuIfEmpty(int tag)
{
    QAction *item = mainMenuItemWithTag(tag);
    const QMenu *submenu = item ? QMenu::menuInAction(item) : nullptr;
    // Having found an item proves that the main menu exists. An item that carries no submenu is
    // left in place.
    if (submenu && submenu->actions().isEmpty())
        removeItem(mainMenu(), item);
}

} // namespace QVMenuAdditions
