/*
 * Puts one gate in front of the window's menu and toolbar commands: a snapshot of the window's
 * state decides whether an item may act, and only then does its function run. Menus take a fresh
 * snapshot as they open, to enable, check and retitle their items. A triggered item takes another
 * in perform(), which offers the command first to a floating editor, then to a docked one, then to
 * the page display, before the item's own function. The menu builders rely on addCommand and
 * addSubMenu here to pass down the tags that validation reads.
 */
#include "window/QVDocumentCommands.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVBeep.h"
#include "window/QVDocument.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>

QVCommandAction::QVCommandAction(const QString &title, QVMenuCommand command, int tag, QObject *parent)
    : QAction(title, parent), mCommand(command), mTag(tag)
{
}

QVDocumentCommands::QVDocumentCommands(QVDocument &document) : QObject(&document), mDocument(document) {}

// Defined here because the header only declares QVQuickSearch: the unique_ptr that owns it needs
// the complete class to delete it.
QVDocumentCommands::~QVDocumentCommands() = default;

void QVDocumentCommands::install()
{
    // The List and View menus are each inserted just before Help, so building List first puts it
    // to the left of View. The find bar comes after the menus, which is why the find items look at
    // mFindBar when they run and not when they are made.
    buildEditMenu();
    buildListMenus();
    buildDisplayMenu();
    buildContextMenus();
    installFindBar();
    buildToolbar();
}

// Built in layers: the headless document's answer, then the window's, then the bars', the floating
// editor's and the added fillers'. A later layer may overwrite an earlier one, so the order
// counts. The find bar and the quick search are skipped while they do not exist.
QVMenuState QVDocumentCommands::menuState() const
{
    QVMenuState state = mDocument.listDocument().menuState();
    mDocument.fillMenuState(state);
    if (mFindBar) {
        state.findText = mFindBar->findText();
        state.canReplace = mFindBar->canReplace();
    }
    if (mQuickSearch) {
        state.quickSearchCells = mQuickSearch->searchesCells();
        state.rowsFiltered = state.rowsFiltered || mQuickSearch->isFiltering();
    }
    // The moves by page and to either end go where the table can scroll.
    const QScrollBar *scroll = mDocument.tableView().verticalScrollBar();
    // With nothing to scroll, minimum, value and maximum are equal and both flags are true. With a
    // range of 0 to 40 and a value of 40, only lastRowVisible is.
    state.firstRowVisible = scroll->value() <= scroll->minimum();
    state.lastRowVisible = scroll->value() >= scroll->maximum();
    fillEditorTextState(state);
    for (const auto &fill : mMenuStateFillers)
        fill(state);
    return state;
}

void QVDocumentCommands::addMenuStateFiller(std::function<void(QVMenuState &state)> fill)
{
    if (fill)
        mMenuStateFillers.push_back(std::move(fill));
}

QVMenuItemState QVDocumentCommands::validate(const QVCommandAction &action) const
{
    QVMenuState state = menuState();
    return validate(action, state);
}

// The state is shared by the items of one menu, so that it is computed once. The fields that only
// one command needs are written into it here, just before the rules read them.
QVMenuItemState QVDocumentCommands::validate(const QVCommandAction &action, QVMenuState &state) const
{
    // Reading the clipboard costs a decoding: only the Paste item asks.
    if (action.command() == QVMenuCommand::Paste) {
        if (state.textEditorFocused)
            state.textEditorCanPaste = !QGuiApplication::clipboard()->text().isEmpty();
        else
            state.clipboardCanPaste = clipboardCanPaste();
    }
    // A hidden column's item shows its column: it acts while that column
    // is still hidden.
    if (action.command() == QVMenuCommand::ShowColumn) {
        // An identifier that no longer belongs to a column counts as visible, just as a column
        // shown in the meantime does.
        const QVList &list = mDocument.listDocument().list();
        const QString identifier = action.representedObject().toString();
        state.representedColumnVisible =
            !list.columnWithIdentifier(identifier) || list.isColumnWithIdentifierVisible(identifier);
    }
    return QVMenuValidation::validate(state, action.command(), action.tag(), action.parentTag());
}

void QVDocumentCommands::validateMenu(QMenu &menu)
{
    QVMenuState state = menuState();
    for (QAction *item : menu.actions()) {
        // Separators and plain actions, such as the preferences item, are no QVCommandAction and
        // keep their state.
        auto *command = qobject_cast<QVCommandAction *>(item);
        if (!command)
            continue;
        QVMenuItemState answer = validate(*command, state);
        // A submenu of our own (no tag of its own) is open while one of
        // its items is.
        if (command->command() == QVMenuCommand::SubMenu && command->tag() == 0 && command->menu()) {
            const QList<QAction *> items = command->menu()->actions();
            answer.enabled = std::any_of(items.begin(), items.end(), [&](QAction *each) {
                auto *inner = qobject_cast<QVCommandAction *>(each);
                return inner && validate(*inner, state).enabled;
            });
        }
        command->setEnabled(answer.enabled);
        // A QAction ignores setChecked until it is checkable, hence the order. Checking emits
        // toggled, not triggered, so it does not run the command. No answer leaves the mark as it
        // was.
        if (answer.checked) {
            command->setCheckable(true);
            command->setChecked(*answer.checked);
        }
        if (!answer.titleKey.isEmpty())
            command->setText(QVLocalizedString(answer.titleKey));
    }
}

QVCommandAction *QVDocumentCommands::addCommand(QMenu *menu, const char *titleKey, QVMenuCommand command,
                                                int tag, std::function<void()> run,
                                                const QKeySequence &shortcut)
{
    auto *action = new QVCommandAction(QVLocalizedString(QString::fromUtf8(titleKey)), command, tag,
                                       menu ? (QObject *)menu : this);
    action->setRun(std::move(run));
    // Adding the action to the window as well lets its shortcut work for an item that has no menu.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The window's shortcut, whichever of its views has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        mDocument.mainWindow().addAction(action);
    }
    // A menu made by addSubMenu hangs from a command item, whose tag is taken. One placed straight
    // in the menu bar gives its tag through the qvTag property: 6500 for items directly in List.
    // With neither, the parent tag stays 0.
    if (menu) {
        if (auto *parent = qobject_cast<QVCommandAction *>(menu->menuAction()))
            action->setParentTag(parent->tag());
        else if (menu->property("qvTag").isValid())
            action->setParentTag(menu->property("qvTag").toInt());
        menu->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, action] { perform(*action); });
    return action;
}

// The state is read again here, since a shortcut can arrive long after a menu was last validated.
// For a GraphicCommand with tag 5, bit 5 of focusedTextCommands tells whether it acts on the
// focused text; the bounds of 0 and 63 are tested before the shift.
bool QVDocumentCommands::perform(QVCommandAction &action)
{
    QVMenuState state = menuState();
    if (!validate(action, state).enabled) {
        QVBeep();
        return false;
    }
    // A command on the text being typed (the formula's placeholders) leaves
    // that text as it is: the editor that holds it is not asked.
    const bool onFocusedText = action.command() == QVMenuCommand::GraphicCommand && action.tag() >= 0 &&
                               action.tag() < 64 && ((state.focusedTextCommands >> action.tag()) & 1);
    // The text of a cell or a title being typed is the Edit menu's while
    // its editor has the keyboard: the edit goes on.
    if (performOnEditorText(action.command()))
        return true;
    // A docked editor holding unconfirmed changes runs the command again
    // once they are confirmed.
    if (!onFocusedText && asksDockedEditor(action.command())) {
        // The item may be deleted before the changes are confirmed, for instance when its menu is
        // cleared and filled again. The second run starts from the top, so it is validated against
        // the new state.
        QPointer<QVCommandAction> item(&action);
        if (!mDocument.shouldReleaseCurrentEditor([this, item] {
                if (item)
                    perform(*item);
            }))
            return false;
    }
    // A page command that is handled here never reaches run(). The ruler and grid items have no
    // function of their own and depend on this.
    if (mDocument.performPageCommand(action.command()))
        return true;
    action.run();
    return true;
}

// The list names the exceptions, so a command added to the enumeration asks the editor until it is
// listed here.
bool QVDocumentCommands::asksDockedEditor(QVMenuCommand command)
{
    using C = QVMenuCommand;
    switch (command) {
    case C::SaveDocument:
    case C::SaveDocumentAs:
    case C::RevertDocumentToSaved:
    case C::Copy:
    case C::SelectAll:
    case C::DeselectAll:
    case C::FindPanelAction:
    case C::ToggleRuler:
    case C::ToggleGrid:
    case C::ToggleBorder:
    case C::ShowHideSource:
    case C::ShowHideEditor:
    case C::ShowHideStyles:
    case C::SetDisplayType:
    case C::SetDisplayMode:
    case C::ToggleFullScreen:
    case C::ToggleEdit:
    case C::SubMenu:
    case C::QuickSearchMenu:
    case C::MoveToPreviousPage:
    case C::MoveToBeginningOfDocument:
    case C::MoveToNextPage:
    case C::MoveToEndOfDocument:
    case C::RunPageLayout:
    case C::PrintDocument:
    case C::Export:
    case C::DefineFormat:
        return false;
    default:
        return true;
    }
}

QMenu *QVDocumentCommands::addSubMenu(QMenu *into, const char *titleKey, int tag, const char *objectName)
{
    auto *menu = new QMenu(QVLocalizedString(QString::fromUtf8(titleKey)), into);
    if (objectName)
        menu->setObjectName(QString::fromLatin1(objectName));
    menu->setProperty("qvTag", tag);
    auto *item = new QVCommandAction(menu->title(), QVMenuCommand::SubMenu, tag, into);
    // setMenu makes this item the menu's menuAction, which is where addCommand finds the parent
    // tag of the items added later.
    item->setMenu(menu);
    into->addAction(item);
    watchMenu(menu);
    return menu;
}

QMenu *QVDocumentCommands::menuNamed(const QString &objectName) const
{
    return mDocument.mainWindow().menuBar()->findChild<QMenu *>(objectName);
}

void QVDocumentCommands::watchMenu(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(*menu); });
    // Closed, the items take their shortcuts again; validation decides
    // whether they run.
    connect(menu, &QMenu::aboutToHide, this, [menu] {
        // A disabled action does not answer its shortcut. Without this, an item found invalid at
        // the last opening would stay deaf to its key after the state had changed.
        for (QAction *item : menu->actions())
            if (qobject_cast<QVCommandAction *>(item))
                item->setEnabled(true);
    });
}

// The focus may be on the locked table itself or on a widget inside it, such as an open editor, so
// descendants count too.
QVTableView &QVDocumentCommands::focusedTable() const
{
    QVTableView &locked = mDocument.tableViewLocked();
    const QWidget *focus = mDocument.mainWindow().focusWidget();
    if (focus && (focus == &locked || locked.isAncestorOf(focus)))
        return locked;
    return mDocument.tableView();
}

void QVDocumentCommands::selectAll()
{
    focusedTable().selectAll();
}

void QVDocumentCommands::deselectAll()
{
    // Display type 2 has a table of its own to deselect; the list's selection is left alone.
    if (mDocument.qvDisplayType() == 2) {
        mDocument.listEditorTableDeselectAll(true);
        return;
    }
    for (QVTableView *table : {&mDocument.tableViewLocked(), &mDocument.tableView()}) {
        table->deselectAll();
        table->removeAllSelections();
        table->setNeedsDisplay();
    }
    // The headless document keeps its own selection, which menus such as the totals read, so it is
    // emptied along with the two tables.
    mDocument.listDocument().setSelection({});
}
