#pragma once
// The document window's commands as QActions: each menu and toolbar item
// carries its command, its tag, the tag of the item its menu hangs from and
// a represented object, and asks menu validation (document/QVMenuValidation)
// for its state. Menus are validated when they are about to show; an item
// reached by its shortcut is validated before it runs, and a shortcut whose
// item is not valid beeps instead.
//
// Items stay enabled while their menu is closed so that their shortcuts
// reach them: validation decides when they run.
//
// Other parts of the window add their items to the named menus with
// addCommand (menu objectNames: "menuFile", "menuEdit", "menuList",
// "menuColumns", "menuRows", "menuBreaks", "menuHelp").
//
// The class is split by concern, one source file each:
// - QVDocumentCommands.cpp: the framework, the window's part of the menu
//   state.
// - QVDocumentCommandsEditMenus.cpp: the Edit and List menus, the context
//   menus.
// - QVDocumentCommandsFormatMenus.cpp: the Format submenu, the task, style,
//   sheet and label submenus.
// - QVDocumentCommandsClipboard.cpp: copy, cut and paste, and the Edit
//   menu's text commands on the text of an open cell or title editor.
// - QVDocumentCommandsToolbar.cpp: the toolbar and the find bar above the
//   tables.
// - QVDocumentCommandsDisplay.cpp: the View menu: panes, display types,
//   fonts.
// The find bar and the quick search are classes of their own (QVFindBar,
// QVQuickSearch).

#include "document/QVMenuValidation.h"

#include <QAction>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QToolBar;
class QVDocument;
class QVFindBar;
class QVQuickSearch;
class QVTableView;

class QVCommandAction : public QAction
{
    Q_OBJECT
public:
    QVCommandAction(const QString &title, QVMenuCommand command, int tag, QObject *parent);

    QVMenuCommand command() const { return mCommand; }
    int tag() const { return mTag; }
    int parentTag() const { return mParentTag; }
    void setParentTag(int tag) { mParentTag = tag; }
    QVariant representedObject() const { return data(); }
    void setRepresentedObject(const QVariant &object) { setData(object); }
    // What the item does once validated.
    void setRun(std::function<void()> run) { mRun = std::move(run); }
    void run() const
    {
        if (mRun)
            mRun();
    }

private:
    QVMenuCommand mCommand;
    int mTag;
    int mParentTag = 0;
    std::function<void()> mRun;
};

class QVDocumentCommands : public QObject
{
    Q_OBJECT
public:
    explicit QVDocumentCommands(QVDocument &document);
    ~QVDocumentCommands() override;

    // Builds the menus, the context menus, the find bar and the toolbar.
    void install();
    // The window shows another headless document (the file read again): the
    // quick search starts empty and the toolbar follows the new document.
    void listDocumentDidChange();

    // What validation reads: the document's part and the window's.
    QVMenuState menuState() const;
    // Adds to that state what a menu of a higher layer knows of the window
    // (the Objet menu: the text view with the focus).
    void addMenuStateFiller(std::function<void(QVMenuState &state)> fill);
    QVMenuItemState validate(const QVCommandAction &action) const;
    QVMenuItemState validate(const QVCommandAction &action, QVMenuState &state) const;
    // Validates every command item of the menu (not its submenus, which are
    // validated when they show).
    void validateMenu(QMenu &menu);

    // A new item at the end of `menu` (null: an item without menu, as the
    // toolbar's); `run` is what it does once validated. titleKey is the
    // string-table key of its title.
    QVCommandAction *addCommand(QMenu *menu, const char *titleKey, QVMenuCommand command, int tag,
                                std::function<void()> run, const QKeySequence &shortcut = {});
    // A submenu whose parent item takes part in validation (by its tag).
    QMenu *addSubMenu(QMenu *into, const char *titleKey, int tag, const char *objectName = nullptr);
    // --- the Format submenu and the task, style, sheet and label submenus
    // (QVDocumentCommandsFormatMenus.cpp), filled each time they are about
    // to show.
    QMenu *addFormatMenu(QMenu *into);
    // The define items open the preferences at the pane of their formats;
    // from the column properties pane, its selection is cleared for dates
    // as well as for numbers and durations.
    void fillFormatMenu(QMenu *menu, bool fromPropertiesPane = false);
    // tag: a QVComponentMenus::MenuTag; flags: QVComponentMenus::Flags.
    QMenu *addComponentMenu(QMenu *into, int tag, quint32 flags);
    void fillComponentMenu(QMenu *menu, int tag, quint32 flags);
    // The menu of the window with that objectName (nested menus included).
    QMenu *menuNamed(const QString &objectName) const;
    // Validates the menu each time it is about to show.
    void watchMenu(QMenu *menu);
    // Runs the action if its state allows, else beeps; true when it ran.
    bool perform(QVCommandAction &action);

    // --- the toolbar (QVDocumentCommandsToolbar.cpp)
    // The item of that identifier (pop-ups and the search field are widget
    // actions); null when the toolbar does not hold it.
    QAction *toolbarItem(const QString &identifier) const;
    // Lays the toolbar out again from the user's stored configuration.
    void layoutToolbar();
    // The customisation sheet; an accepted sheet changes every window's toolbar.
    void customizeToolbar();

    QVFindBar *findBar() const { return mFindBar; }
    QVQuickSearch *quickSearch() const { return mQuickSearch.get(); }
    QToolBar *toolbar() const { return mToolbar; }
    // The focused table of the pair (the main table when neither has focus).
    class QVTableView &focusedTable() const;

    // --- the commands behind the items
    void copy();
    void cut();
    void paste();
    void selectAll();
    void deselectAll();
    void useColumnTotal(quint32 totalType);
    void allRows();
    // Brings the toolbar's items up to date; done at each change the
    // headless document announces.
    void validateToolbar();
    // The display-type and pane items' pictures and tags, and the Edit
    // item's check, as the window shows now.
    void adjustDisplayToolbar();
    // The tag a short click on the display-type item sends: the next family
    // the window can show (list, sheets, labels).
    int displayTypeItemTag() const { return mDisplayTypeTag; }

signals:
    // The toolbar's items were brought up to date.
    void toolbarValidated();

private:
    void buildEditMenu();
    void buildDisplayMenu();
    // Whether the command changes what the docked editor shows, so that the
    // editor is asked first.
    static bool asksDockedEditor(QVMenuCommand command);
    void buildListMenus();
    void fillColumnsMenu(QMenu *menu, bool insertionItems);
    void fillRowsMenu(QMenu *menu);
    void fillBreaksMenu(QMenu *menu);
    void fillAlignmentMenu(QMenu *menu, QVMenuCommand command);
    void fillTotalMenu(QMenu *menu);
    void fillShowColumnMenu(QMenu *menu);
    void buildContextMenus();
    void buildHeaderContextMenu(QVTableView &table);
    void installFindBar();
    void buildToolbar();
    bool clipboardCanPaste() const;
    // The part of the state that a floating editor with the keyboard
    // decides (the Paste item reads the clipboard when it is validated),
    // and the Edit menu's text commands run on its text; false when no
    // editor has the keyboard or the command is another.
    void fillEditorTextState(QVMenuState &state) const;
    bool performOnEditorText(QVMenuCommand command);

    QVDocument &mDocument;
    QVFindBar *mFindBar = nullptr; // in the window
    std::unique_ptr<QVQuickSearch> mQuickSearch;
    QToolBar *mToolbar = nullptr; // in the window
    // The toolbar's items by identifier, made once and put in the toolbar
    // as its configuration says; spacers are made for each layout.
    QHash<QString, QAction *> mToolbarItems;
    QList<QAction *> mToolbarSpacers;
    QAction *makePopupItem(const char *identifier, const char *labelKey, const char *toolTipKey,
                           int fallbackIcon, std::function<void(QMenu &)> fill);
    int mDisplayTypeTag = 5;
    // "Toutes les lignes" of the List menu's task submenu: made once, so
    // that its key works before the submenu was ever opened.
    QVCommandAction *mAllRowsItem = nullptr;
    std::vector<std::function<void(QVMenuState &)>> mMenuStateFillers;
};
