// The Edit menu's commands of the list, the List menu with its column, row
// and break submenus, the alignment and total submenus, and the tables'
// context menu. Submenus that depend on the selection (hidden columns,
// total types) are filled when they are about to show.
//
// Shortcuts: Command is Ctrl, Option is Alt. Where the mapped key is taken
// by Linux desktops (Command+Control is Ctrl+Meta, Command+Option+Backspace
// is Ctrl+Alt+Backspace) another one is used, listed in the help.
#include "window/QVDocumentCommands.h"

#include "values/gui/QVMenuMnemonics.h"

#include "app/QVAppCommands.h"
#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "platform/QVBundle.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewDelegate.h"
#include "window/QVDocument.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using C = QVMenuCommand;

using QVLocalized::text;

} // namespace

// Adds to an Edit menu that must already be in the menu bar under the name "menuEdit"; without it
// nothing is built, the find submenu and the preferences item included.
void QVDocumentCommands::buildEditMenu()
{
    QMenu *edit = menuNamed(QStringLiteral("menuEdit"));
    if (!edit)
        return;
    watchMenu(edit);
    edit->addSeparator();
    // The functions of these items act on cells. While a cell or title editor has the keyboard,
    // perform() applies Cut, Copy, Paste, Clear and Select All to its text and returns before
    // reaching them.
    addCommand(
        edit, "Couper", C::Cut, 0, [this] { cut(); }, QKeySequence::Cut);
    addCommand(
        edit, "Copier", C::Copy, 0, [this] { copy(); }, QKeySequence::Copy);
    addCommand(
        edit, "Coller", C::Paste, 0, [this] { paste(); }, QKeySequence::Paste);
    addCommand(edit, "Effacer", C::Clear, 0, [this] { mDocument.clearSelection(); });
    addCommand(
        edit, "Recopier la valeur du dessus", C::Recopy, 0, [this] { mDocument.recopy(); },
        QKeySequence(Qt::CTRL | Qt::Key_Apostrophe));
    addCommand(
        edit, "Tout sélectionner", C::SelectAll, 0, [this] { selectAll(); }, QKeySequence::SelectAll);
    addCommand(
        edit, "Tout désélectionner", C::DeselectAll, 0, [this] { deselectAll(); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    edit->addSeparator();
    // A plain submenu, not one from addSubMenu: its entry in Edit is no command item, so
    // validation leaves that entry alone. Its own items are still validated, through the watchMenu
    // call below.
    QMenu *find = new QMenu(text("Rechercher"), edit);
    find->setObjectName(QStringLiteral("menuFind"));
    edit->addMenu(find);
    watchMenu(find);
    // Makes the function for one find tag. The bar is looked up at each run because it does not
    // exist yet when this menu is built; until then the command does nothing.
    const auto findAction = [this](int tag) {
        return [this, tag] {
            if (mFindBar)
                mFindBar->performFindPanelAction(tag);
        };
    };
    // The tag is given twice on purpose: once for validation, once for the find bar. The two must
    // stay equal in each of these items.
    addCommand(find, "Rechercher…", C::FindPanelAction, 1, findAction(1), QKeySequence::Find);
    addCommand(find, "Rechercher le suivant", C::FindPanelAction, 2, findAction(2), QKeySequence::FindNext);
    addCommand(find, "Rechercher le précédent", C::FindPanelAction, 3, findAction(3),
               QKeySequence::FindPrevious);
    // Ctrl+E shows every row (the task submenu's "Toutes les lignes").
    addCommand(find, "Rechercher la sélection", C::FindPanelAction, 7, findAction(7),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    edit->addSeparator();
    // A plain action, outside the command framework: it is not validated, does not pass through
    // perform() and does not ask an open editor first.
    QAction *preferences =
        edit->addAction(text("Préférences…"), this, [] { QVAppCommands::qvShowPreferences(); });
    preferences->setObjectName(QStringLiteral("actionPreferences"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);
}

void QVDocumentCommands::buildListMenus()
{
    QMenuBar *bar = mDocument.mainWindow().menuBar();
    auto *list = new QMenu(text("Liste"), bar);
    list->setObjectName(QStringLiteral("menuList"));
    // This menu sits directly in the bar and has no command item to carry a tag, so the property
    // gives its direct items their parent tag. It must be set before the first addCommand on the
    // menu.
    list->setProperty("qvTag", 6500);
    // Before Help, which stays last.
    QMenu *help = menuNamed(QStringLiteral("menuHelp"));
    // Without a Help menu the null action makes insertMenu append at the end.
    bar->insertMenu(help ? help->menuAction() : nullptr, list);
    watchMenu(list);
    // Made without a menu, so it belongs to this object and lasts when the task submenu is cleared
    // and filled. Its shortcut is reached through the window.
    mAllRowsItem = addCommand(
        nullptr, "Toutes les lignes", C::UseEmptyTask, -1, [this] { mDocument.sourceLists().useEmptyTask(); },
        QKeySequence(Qt::CTRL | Qt::Key_E));
    // With no menu to take it from, the parent tag is set by hand, so that validation treats the
    // item as one of the task menu.
    mAllRowsItem->setParentTag(QVComponentMenus::TaskMenuTag);
    addComponentMenu(list, QVComponentMenus::TaskMenuTag, QVComponentMenus::AllCommands);
    addComponentMenu(list, QVComponentMenus::StyleMenuTag, QVComponentMenus::AllCommands);
    addComponentMenu(list, QVComponentMenus::SheetMenuTag, QVComponentMenus::AllCommands);
    addComponentMenu(list, QVComponentMenus::LabelMenuTag, QVComponentMenus::AllCommands);
    list->addSeparator();
    // The object names do more than identify these three submenus: the fill functions compare them
    // to decide whether to set shortcuts and add the items kept for the menu bar. Renaming one
    // here alone would drop both.
    fillColumnsMenu(addSubMenu(list, "QVContextual_Menu_Item_Column", 7100, "menuColumns"), true);
    fillRowsMenu(addSubMenu(list, "QVContextual_Menu_Item_Line", 7200, "menuRows"));
    fillBreaksMenu(addSubMenu(list, "QVContextual_Menu_Item_Break", 7000, "menuBreaks"));
    list->addSeparator();
    addCommand(list, "Masquer les intercalaires", C::ShowHideBreaks, 0,
               [this] { mDocument.listDocument().showHideBreaks(); });
    addCommand(list, "Masquer les donnees", C::ShowHideDatas, 0,
               [this] { mDocument.listDocument().showHideDatas(); });
    list->addSeparator();
    addCommand(list, "QVToolbar_Item_All_Rows_Label", C::AllRows, 0, [this] { allRows(); });
    list->addSeparator();
    addCommand(list, "QVToolbar_Customize", C::Other, 0, [this] { customizeToolbar(); });
}

// Fills the column commands for three places: the List menu, the tables' context menu and the
// titles' context menu. The menu's object name tells them apart, so it must be set before the
// call.
void QVDocumentCommands::fillColumnsMenu(QMenu *menu, bool insertionItems)
{
    // Shortcuts live on the menu bar's items only; the context menus show
    // the same commands without them.
    const bool main = menu->objectName() == QLatin1String("menuColumns");
    // The same key on two enabled actions of a window is ambiguous to Qt, which then triggers
    // neither. Giving keys to the menu bar's copy alone avoids that.
    const auto key = [main](QKeySequence sequence) { return main ? sequence : QKeySequence(); };
    QMenu *show = addSubMenu(menu, "Montrer", 7105, main ? "menuShowColumn" : nullptr);
    // addSubMenu has already connected a validation to this signal, and slots run in the order of
    // connection, so that one sees the items of the previous opening. The new ones need a
    // validation of their own after the fill.
    connect(show, &QMenu::aboutToShow, this, [this, show] {
        fillShowColumnMenu(show);
        validateMenu(*show);
    });
    addCommand(menu, "Masquer", C::HideColumn, 7110,
               [this] { mDocument.listDocument().commitHideColumns(); });
    addCommand(
        menu, "Tout selectionner", C::SelectAllColumns, 0,
        [this] {
            // The columns are split between two tables, so both are selected. The locked table is
            // given its indexes one by one, 0 to 2 for three columns, and is not called when it
            // has none.
            mDocument.tableView().qvSelectAllColumns();
            QList<qint32> locked;
            for (qint32 c = 0; c < mDocument.tableViewLocked().numberOfColumns(); ++c)
                locked << c;
            if (!locked.isEmpty())
                mDocument.tableViewLocked().selectColumnIndexes(locked, true);
        },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)));
    menu->addSeparator();
    fillAlignmentMenu(addSubMenu(menu, "Aligner le titre", 7101), C::AlignHeader);
    fillAlignmentMenu(addSubMenu(menu, "Aligner le contenu", 7102), C::AlignColumn);
    addFormatMenu(menu);
    // Toggles the help for the selected columns. A shared value other than 0 turns it off; a
    // shared 0, or no shared value, turns it on for them all.
    addCommand(menu, "Aider la saisie", C::SetDataEntryAssist, 7165, [this] {
        QVListDocument &document = mDocument.listDocument();
        const std::optional<quint32> shared = document.menuState().dataEntryAssist;
        document.commitDataEntryAssist(!(shared && *shared != 0));
    });
    QMenu *totals = addSubMenu(menu, "Totaliser", 7185);
    totals->setObjectName(main ? QStringLiteral("menuTotals") : QString());
    // Filled at each opening because the totals offered depend on the selection, then validated
    // again for the same reason as the hidden columns above.
    connect(totals, &QMenu::aboutToShow, this, [this, totals] {
        fillTotalMenu(totals);
        validateMenu(*totals);
    });
    // Also filled once now, so that the submenu has its items before its first opening if columns
    // are already selected.
    fillTotalMenu(totals);
    addCommand(menu, "Largeur…", C::SetWidth, 7165, [this] { mDocument.setColumnWidth(); });
    addCommand(
        menu, "Ajuster la largeur", C::AdjustColumnWidth, 7165, [this] { mDocument.adjustColumnWidth(); },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal)));
    addCommand(
        menu, "Augmenter la largeur", C::IncreaseColumnWidth, 7165,
        [this] { mDocument.listDocument().commitIncreaseColumnWidth(); },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus)));
    addCommand(
        menu, "Diminuer la largeur", C::DecreaseColumnWidth, 7165,
        [this] { mDocument.listDocument().commitDecreaseColumnWidth(); },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus)));
    if (insertionItems) {
        menu->addSeparator();
        // Returns the function for one side. An edit that cannot be ended stops the command before
        // anything is inserted. The options are made anew at each run, so nothing carries over
        // from one insertion to the next.
        const auto insert = [this](QVListDocument::InsertColumnsOptions::Position position) {
            return [this, position] {
                if (!mDocument.endEditing())
                    return;
                QVListDocument::InsertColumnsOptions options;
                options.position = position;
                mDocument.insertColumnsAndNameThem(options);
            };
        };
        addCommand(menu, "Inserer une colonne apres", C::InsertColumnAfter, 0,
                   insert(QVListDocument::InsertColumnsOptions::After),
                   key(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        addCommand(menu, "Inserer une colonne avant", C::InsertColumnBefore, 0,
                   insert(QVListDocument::InsertColumnsOptions::Before),
                   key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y)));
        addCommand(
            menu, "Inserer des colonnes…", C::InsertColumns, 0,
            [this] { mDocument.insertColumns(QVColumn::Text); },
            key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y)));
        // No key: Command+Option+Backspace would be Ctrl+Alt+Backspace, and
        // Ctrl+Shift+Backspace deletes rows.
        addCommand(menu, "Supprimer", C::DeleteColumn, 7175, [this] { mDocument.deleteColumn(); });
    }
    menu->addSeparator();
    addCommand(menu, "Fix_Left", C::FixColumn, 7195, [this] { mDocument.listDocument().commitFixColumns(); });
    if (!main)
        return;
    // The menu bar's own: the commands of the selected column that have no
    // other place in the window yet.
    menu->addSeparator();
    addCommand(menu, "Modifier le titre", C::EditColumnTitle, 0, [this] {
        // A negative index means no selected column. The test must come before the cast, since -1
        // as a quint32 would be 4294967295.
        if (const qint32 column = mDocument.listDocument().selectedColumn(); column >= 0)
            mDocument.editColumnTitle(quint32(column));
    });
    // The tag 0 matters: validateMenu enables a submenu without a tag when at least one of its
    // items is valid, so this one follows its three types.
    QMenu *types = addSubMenu(menu, "Type", 0, "menuColumnType");
    // The type's value is also the item's tag, which validation receives. The capture "type =
    // type" makes a plain copy, because C++17 does not allow a lambda to capture a structured
    // binding by name.
    for (const auto &[title, type] :
         {std::pair{"Texte", QVColumn::Text}, std::pair{"Nombre", QVColumn::Number},
          std::pair{"Date", QVColumn::Date}})
        addCommand(types, title, C::ChangeColumnType, int(type),
                   [this, type = type] { mDocument.changeColumnTypeOfSelectedColumn(type); });
    addCommand(menu, "Afficher toutes les colonnes", C::ShowAllColumns, 0,
               [this] { mDocument.showAllColumns(); });
    addCommand(menu, "Reconstruire l'index", C::RebuildColumnIndex, 0,
               [this] { mDocument.rebuildIndexOfSelectedColumn(); });
}

void QVDocumentCommands::fillAlignmentMenu(QMenu *menu, QVMenuCommand command)
{
    // The codes of left, centre and right.
    const std::pair<const char *, quint32> items[] = {{"A gauche", 0}, {"Au centre", 2}, {"A droite", 1}};
    // The code serves as the tag and as the value committed: "Au centre" has tag 2 and commits 2.
    // The codes do not follow the order shown, so they must not be replaced by the item's
    // position.
    for (const auto &[key, alignment] : items)
        addCommand(menu, key, command, int(alignment), [this, command, alignment = alignment] {
            QVListDocument &document = mDocument.listDocument();
            command == C::AlignHeader ? document.commitAlignHeader(alignment)
                                      : document.commitAlignColumn(alignment);
        });
}

// Builds the items anew from the document's list of totals. Without selected columns the menu is
// left empty.
void QVDocumentCommands::fillTotalMenu(QMenu *menu)
{
    // Clearing deletes the items that belong to the menu alone, so no pointer to one may be kept
    // from one opening to the next.
    menu->clear();
    // Nothing to total without selected columns.
    if (mDocument.listDocument().selection().columns.isEmpty())
        return;
    for (const auto &[key, totalType] : QVListDocument::totalMenuItems()) {
        // An entry with an empty key stands for a separator.
        if (key.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        // The bytes need a name because addCommand takes a plain pointer: they must live until it
        // returns, by which time the title has been made from them.
        const QByteArray utf8 = key.toUtf8();
        addCommand(menu, utf8.constData(), C::UseColumnTotal, int(totalType),
                   [this, type = totalType] { useColumnTotal(type); });
    }
}

// Lists the hidden columns in the order of the list's columns; with every column visible the menu
// is empty.
void QVDocumentCommands::fillShowColumnMenu(QMenu *menu)
{
    menu->clear();
    const QVList &list = mDocument.listDocument().list();
    for (const QVColumnPtr &column : list.columns()) {
        if (list.isColumnVisible(*column))
            continue;
        // The function keeps the identifier and not the column, which may be gone by the time the
        // item is chosen.
        const QString identifier = column->identifier();
        // The title starts empty because addCommand would look it up in the string table, and a
        // column's title is the user's own text. It is set just below.
        QVCommandAction *item = addCommand(menu, "", C::ShowColumn, 0, [this, identifier] {
            mDocument.listDocument().commitShowColumns({identifier});
        });
        QVMenuMnemonics::setPlainTitle(item, list.titleOfColumnWithIdentifier(identifier));
        // validate() reads this identifier to see whether the column is still hidden, so it must
        // be set before the menu is validated.
        item->setRepresentedObject(identifier);
    }
}

// As with the columns, the name "menuRows" marks the menu bar's copy, which alone gets the
// shortcuts and the moves through the list.
void QVDocumentCommands::fillRowsMenu(QMenu *menu)
{
    const bool main = menu->objectName() == QLatin1String("menuRows");
    const auto key = [main](QKeySequence sequence) { return main ? sequence : QKeySequence(); };
    addCommand(
        menu, "Inserer une ligne en dessous", C::InsertRowBelow, 0,
        [this] { mDocument.insertRowBelow(); }, key(QKeySequence(Qt::CTRL | Qt::Key_L)));
    addCommand(
        menu, "Inserer une ligne au-dessus", C::InsertRowAbove, 0,
        [this] { mDocument.insertRowAbove(); },
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)));
    addCommand(
        menu, "Inserer des lignes…", C::InsertRows, 0, [this] { mDocument.insertRows(); },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)));
    // Command+Option+Backspace would be Ctrl+Alt+Backspace, which ends an X
    // session on some desktops.
    addCommand(
        menu, "Supprimer", C::DeleteRow, 7215, [this] { mDocument.listDocument().deleteSelectedRows(); },
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace)));
    if (!main)
        return;
    // Moves through the list, by page or to either end.
    menu->addSeparator();
    // These moves change no data: perform() runs them without asking a docked editor to confirm
    // its changes.
    addCommand(
        menu, "Debut de la liste", C::MoveToBeginningOfDocument, 0,
        [this] { mDocument.qvMoveToBeginningOfDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_Home));
    addCommand(
        menu, "Page precedente", C::MoveToPreviousPage, 0, [this] { mDocument.qvMoveToPreviousPage(); },
        QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    addCommand(
        menu, "Page suivante", C::MoveToNextPage, 0, [this] { mDocument.qvMoveToNextPage(); },
        QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addCommand(
        menu, "Fin de la liste", C::MoveToEndOfDocument, 0, [this] { mDocument.qvMoveToEndOfDocument(); },
        QKeySequence(Qt::CTRL | Qt::Key_End));
}

// Both copies hold the same two commands; the menu bar's differs only by its shortcuts.
void QVDocumentCommands::fillBreaksMenu(QMenu *menu)
{
    const bool main = menu->objectName() == QLatin1String("menuBreaks");
    const auto key = [main](QKeySequence sequence) { return main ? sequence : QKeySequence(); };
    addCommand(
        menu, "Intercaler…", C::InsertBreak, 0, [this] { mDocument.insertBreak(); },
        key(QKeySequence(Qt::CTRL | Qt::Key_Asterisk)));
    addCommand(
        menu, "Intercaler le meme", C::InsertBreakSame, 0,
        [this] { mDocument.listDocument().insertBreakSame(); },
        key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Asterisk)));
}

void QVDocumentCommands::buildContextMenus()
{
    // Each table of the pair gets a menu of its own, a child of that table and deleted with it.
    // Both menus hold the same commands.
    for (QVTableView *table : {&mDocument.tableViewLocked(), &mDocument.tableView()}) {
        auto *menu = new QMenu(table);
        menu->setObjectName(QStringLiteral("tableActionMenu"));
        watchMenu(menu);
        // The task submenu must stay the first item: the read-only case below keeps item 0 and
        // hides the others by position.
        addComponentMenu(menu, QVComponentMenus::ShortTaskMenuTag, QVComponentMenus::SaveAndDeleteCommands);
        addComponentMenu(menu, QVComponentMenus::StyleMenuTag, QVComponentMenus::AllCommands);
        addComponentMenu(menu, QVComponentMenus::SheetMenuTag, QVComponentMenus::AllCommands);
        addComponentMenu(menu, QVComponentMenus::LabelMenuTag, QVComponentMenus::AllCommands);
        menu->addSeparator();
        fillColumnsMenu(addSubMenu(menu, "QVContextual_Menu_Item_Column", 7100), true);
        fillRowsMenu(addSubMenu(menu, "QVContextual_Menu_Item_Line", 7200));
        fillBreaksMenu(addSubMenu(menu, "QVContextual_Menu_Item_Break", 7000));
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, this, [this, table, menu](const QPoint &at) {
            // A read-only document offers its tasks and nothing that would
            // change the list.
            const bool readOnly = mDocument.listDocument().menuState().readOnly;
            const QList<QAction *> items = menu->actions();
            // Starts at 1 to keep the tasks. Visibility is set both ways at each request, so the
            // items come back once the document can be changed again.
            for (qsizetype i = 1; i < items.size(); ++i)
                items[i]->setVisible(!readOnly);
            // The point of this signal is in the viewport's coordinates for a scrolling view,
            // hence the viewport and not the table. popup() returns at once, without waiting for a
            // choice.
            menu->popup(table->viewport()->mapToGlobal(at));
        });
        buildHeaderContextMenu(*table);
    }
}

// Right-clicking a title already in the selection keeps the whole selection: with columns 2 to 4
// selected, a click on 3 offers commands for all three.
void QVDocumentCommands::buildHeaderContextMenu(QVTableView &table)
{
    // The titles' own menu: the column commands, the insertions included.
    QVTableHeaderView *header = table.headerView();
    auto *menu = new QMenu(header);
    menu->setObjectName(QStringLiteral("tableHeaderActionMenu"));
    watchMenu(menu);
    fillColumnsMenu(menu, true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        header, &QWidget::customContextMenuRequested, this, [this, &table, header, menu](const QPoint &at) {
            const qint32 column = header->columnAtPoint(at);
            // Nothing to offer beside the titles, nor in a list that cannot change.
            if (column < 0 || mDocument.listDocument().menuState().readOnly)
                return;
            // The commands act on the selected columns: a title outside the
            // selection is selected first, as a click on it would.
            if (!table.isColumnSelected(column)) {
                // The table's delegate may refuse the selection, as it may for an ordinary click.
                // No menu opens then, since its commands would act on other columns than the one
                // pointed at.
                const QVTableColumn *tableColumn = table.tableColumnAt(column);
                if (!tableColumn || (table.delegate() && !table.delegate()->tableViewShouldSelectTableColumn(
                                                             table, *tableColumn)))
                    return;
                // Must come before popup(): the menu is validated as it opens, from the selection
                // as it is then.
                table.qvSelectColumn(column);
            }
            menu->popup(header->mapToGlobal(at));
        });
}

void QVDocumentCommands::useColumnTotal(quint32 totalType)
{
    mDocument.listDocument().commitUseColumnTotal(totalType);
}

// Undoes both filters in turn, the quick search and then the list's search. If the edit in
// progress cannot be ended, neither is touched.
void QVDocumentCommands::allRows()
{
    // Every row of the list: no quick search and no search.
    if (!mDocument.endEditing())
        return;
    if (mQuickSearch)
        mQuickSearch->reset();
    QVListDocument &document = mDocument.listDocument();
    const QVSearchPatternPtr &search = document.list().currentSearch();
    // A search that looks in at least one column is removed by a commit. With no search, or one
    // that looks in 0 columns, there is nothing to remove, and the rows are only brought up to
    // date. The reference is to the list's own pointer, so it should not be read after the commit.
    if (search && search->columnsSearchedNumber() > 0)
        document.commitUseSearch(nullptr);
    else
        document.updateTableViewRows(true);
}
