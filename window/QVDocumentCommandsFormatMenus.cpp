// The Format submenu of the column menus and the task, style, sheet and
// label submenus of the List menu and of the tables' context menu. Their
// items come from the headless builders (document/QVFormatMenu,
// document/QVComponentMenus) each time the menu is about to show, and are
// validated like every other item.
#include "window/QVDocumentCommands.h"

#include "app/QVAppCommands.h"
#include "document/QVComponentMenus.h"
#include "document/QVFormatMenu.h"
#include "document/QVListDocument.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVPreferredStyles.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVMenuMnemonics.h"
#include "window/QVDocument.h"
#include "window/QVDocumentSourceLists.h"

#include <QMenu>

namespace {

using C = QVMenuCommand;

// An item that does nothing: a heading, or what the menu stands for now.
QAction *addPlainItem(QMenu *menu, const QString &title, bool checked)
{
    // The action starts without text because Qt reads an ampersand in an action's text as a
    // mnemonic marker. The title goes through setPlainTitle instead.
    QAction *item = menu->addAction(QString());
    QVMenuMnemonics::setPlainTitle(item, title);
    item->setEnabled(false);
    if (checked) {
        // A Qt action that is not checkable shows no mark, so checkable has to be switched on
        // along with the checked state. An unmarked item stays uncheckable.
        item->setCheckable(true);
        item->setChecked(true);
    }
    return item;
}

// The format of the item goes to the selected columns of its kind.
void useFormat(QVListDocument &document, const QVFormatMenuItem &entry)
{
    // A number format travels as a formatter object, a date or text format as its format value.
    // Whatever is neither number nor date is committed as text, so callers may pass only the three
    // format kinds, as fillFormatMenu does.
    if (entry.kind == QVFormatMenuItem::Kind::NumberFormat)
        document.commitUseNumberFormat(entry.formatter);
    else if (entry.kind == QVFormatMenuItem::Kind::DateFormat)
        document.commitUseDateFormat(entry.format);
    else
        document.commitUseTextFormat(entry.format);
}

// The style a style menu's item stands for: its tag is the origin plus the
// index in that collection; a customised copy is the list's own.
QVStylePtr styleOfMenuTag(const QVList &list, quint32 tag)
{
    // The low 24 bits are the index and bits 24 to 27 the origin. A tag ending in 000002 therefore
    // names the third style of whichever collection the origin selects.
    const quint32 index = tag & 0xFFFFFF;
    const quint32 origin = tag & 0x0F000000;
    // An origin that is neither favorite nor built-in falls through to the list's own styles.
    const QVStyleArray &styles =
        origin == QVComponentMenus::kFavoriteOrigin  ? QVPreferredStyles::sharedManager().styles()
        : origin == QVComponentMenus::kBuiltInOrigin ? QVBuiltInStyles::sharedManager().styles()
                                                     : list.styles();
    // The tag was stored when the menu was filled, but the collection is read when the item is
    // chosen, so the index is checked against its present size. The caller takes a null result as
    // nothing to do.
    if (index >= styles.size())
        return nullptr;
    // The working flags are set on the result of mutableCopy, not on the collection's entry. The
    // mask keeps the whole top byte of the tag, which is wider than the origin bits tested above.
    QVStylePtr style = styles[index]->mutableCopy();
    style->setStyleWorkingFlags(tag & 0xFF000000);
    return style;
}

// The label or sheet design a design menu's item stands for, found in the
// collection its tag names by its name and identifier.
template <typename BuiltIns, typename Favorites, typename Find>
std::shared_ptr<QVDesign> designOfMenuItem(const QVComponentMenuItem &entry, Find inList)
{
    // The origin bits are the same as in styleOfMenuTag, but the lookup goes by name and
    // identifier instead of by index, so a change of order between filling the menu and choosing
    // an item does not select another design. Any other origin asks the list through inList.
    switch (entry.tag & 0x0F000000) {
    case QVComponentMenus::kFavoriteOrigin:
        return Favorites::sharedManager().designWithNameInID(entry.name, entry.identifier);
    case QVComponentMenus::kBuiltInOrigin:
        return BuiltIns::sharedManager().designWithNameInID(entry.name, entry.identifier);
    default:
        return inList(entry.name, entry.identifier);
    }
}

// Touches only items that need a mark or have had one. A plain command must stay uncheckable,
// since Qt toggles a checkable action each time it is triggered.
void setChecked(QAction *item, bool checked)
{
    if (checked) {
        item->setCheckable(true);
        item->setChecked(true);
    } else if (item->isCheckable()) {
        // An item kept from one filling to the next loses its former mark.
        item->setChecked(false);
    }
}

} // namespace

QMenu *QVDocumentCommands::addFormatMenu(QMenu *into)
{
    QMenu *menu = addSubMenu(into, "Format", 7135);
    // Filling comes before validating, because the filling replaces the actions that validation
    // has to look at. Passing this as the context object ends the connection when the commands
    // object is destroyed.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        fillFormatMenu(menu);
        validateMenu(*menu);
    });
    return menu;
}

// Asks the headless builder for entries matching the selected columns and turns each one into an
// action. Entries finished inside the switch leave it with continue; those that leave with break
// share the title, represented object and mark set at the end of the loop.
void QVDocumentCommands::fillFormatMenu(QMenu *menu, bool fromPropertiesPane)
{
    menu->clear();
    QVListDocument &document = mDocument.listDocument();
    const QVList &list = document.list();
    QList<quint32> columns;
    // Negative indices are dropped before the cast, as -1 would become 4294967295. Indices beyond
    // the visible columns and repeats are dropped too: with five visible columns, a selection of
    // 2, -1, 2, 7 gives just 2.
    for (int column : document.selection().columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns() &&
            !columns.contains(quint32(column)))
            columns.append(quint32(column));
    const QVFormatMenu formats = QVFormatMenus::formatMenu(list, columns, QDateTime::currentDateTime());
    using Kind = QVFormatMenuItem::Kind;
    for (const QVFormatMenuItem &entry : formats.items) {
        QVCommandAction *item = nullptr;
        switch (entry.kind) {
        case Kind::Separator:
            menu->addSeparator();
            continue;
        case Kind::Current:
            addPlainItem(menu, entry.title, entry.checked);
            continue;
        case Kind::NumberFormat:
        case Kind::DateFormat:
        case Kind::TextFormat:
            // The entry is captured by value because the list of formats is gone by the time the
            // item is chosen. The document is fetched again at that moment.
            item = addCommand(menu, "", C::UseFormat, 0,
                              [this, entry] { useFormat(mDocument.listDocument(), entry); });
            // A sample of the user's format, not a command's title.
            if (entry.kind != Kind::TextFormat) {
                // The continue below keeps number and date samples away from the setText at the
                // end of the loop, which would replace the plain title with the raw one. Text
                // formats do go through it.
                QVMenuMnemonics::setPlainTitle(item, entry.title);
                item->setRepresentedObject(entry.format);
                setChecked(item, entry.checked);
                continue;
            }
            break;
        case Kind::DefineNumber:
        case Kind::DefineDate:
        case Kind::DefineDuration: {
            const bool dates = entry.kind == Kind::DefineDate;
            const QString pane =
                QString::fromLatin1(dates                              ? "QV_Preference_Pane_Dates"
                                    : entry.kind == Kind::DefineNumber ? "QV_Preference_Pane_Numbers"
                                                                       : "QV_Preference_Pane_Durations");
            // False in one case only: a date format defined from a menu that was not filled for
            // the properties pane. Numbers and durations give true from either place.
            const bool deselect = !dates || fromPropertiesPane;
            // The three define entries share one command, so the kind is passed as the tag that
            // tells them apart.
            item = addCommand(menu, "", C::DefineFormat, int(entry.kind),
                              [pane, deselect] { QVAppCommands::qvShowPreferencePane(pane, deselect); });
            break;
        }
        case Kind::SpellChecking:
            item = addCommand(menu, "", C::SetContinuousSpellChecking, 0, [this] {
                QVListDocument &document = mDocument.listDocument();
                // The state is read when the item is chosen, not when the menu is filled. A
                // missing shared value counts as off: no value or 0 commits true, any other value
                // commits false.
                const std::optional<quint32> shared = document.menuState().continuousSpellChecking;
                document.commitContinuousSpellChecking(!(shared && *shared != 0));
            });
            break;
        }
        item->setText(entry.title);
        item->setRepresentedObject(entry.format);
        setChecked(item, entry.checked);
    }
}

// The tag selects the title here and the builder in fillComponentMenu; a tag other than style,
// label or sheet gives the task menu. The flags are kept in the connection and handed on unchanged
// at each showing.
QMenu *QVDocumentCommands::addComponentMenu(QMenu *into, int tag, quint32 flags)
{
    const char *title = tag == QVComponentMenus::StyleMenuTag   ? "QVContextual_Menu_Item_Style"
                        : tag == QVComponentMenus::LabelMenuTag ? "QVContextual_Menu_Item_Label"
                        : tag == QVComponentMenus::SheetMenuTag ? "QVContextual_Menu_Item_Sheet"
                                                                : "QVContextual_Menu_Item_Task";
    QMenu *menu = addSubMenu(into, title, tag);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, tag, flags] {
        fillComponentMenu(menu, tag, flags);
        validateMenu(*menu);
    });
    return menu;
}

// Runs in three steps: the tag picks the builder and the command, the builder returns the entries,
// and each entry becomes an action with its own handler. The toolbar's Task pop-up calls this
// directly with its own menu and flags.
void QVDocumentCommands::fillComponentMenu(QMenu *menu, int tag, quint32 flags)
{
    // QMenu::clear deletes only actions that the menu owns and no other widget shows, so an
    // all-rows item belonging to the window outlives the refilling.
    menu->clear();
    QVListDocument &document = mDocument.listDocument();
    const QVList &list = document.list();
    QVComponentMenus::Items entries;
    C use = C::UseTask;
    switch (tag) {
    case QVComponentMenus::StyleMenuTag:
        entries = QVComponentMenus::styleMenu(list, flags);
        use = C::UseStyle;
        break;
    case QVComponentMenus::LabelMenuTag:
        entries = QVComponentMenus::labelMenu(list, flags);
        use = C::UseLabel;
        break;
    case QVComponentMenus::SheetMenuTag:
        entries = QVComponentMenus::sheetMenu(list, flags);
        use = C::UseSheet;
        break;
    default:
        // The source lists are asked for through the pointer form, so the menu can be filled when
        // there are none; the sort order is then 0.
        entries = QVComponentMenus::taskMenu(
            list, flags, document.menuState().readOnly,
            mDocument.sourceListsOrNull() ? mDocument.sourceListsOrNull()->tasksSortOrder() : 0);
        break;
    }
    // These flags, with the design family below, decide which handlers the entries get.
    const bool styles = tag == 6610;
    const bool tasks = tag == 6600 || tag == 6601;
    // The design family of a label or sheet submenu (0 for the others).
    const quint32 designs = tag == QVComponentMenus::LabelMenuTag   ? 3
                            : tag == QVComponentMenus::SheetMenuTag ? 5
                                                                    : 0;
    using Kind = QVComponentMenuItem::Kind;
    for (const QVComponentMenuItem &entry : entries) {
        QVCommandAction *item = nullptr;
        switch (entry.kind) {
        case Kind::Separator:
            menu->addSeparator();
            continue;
        case Kind::Heading:
        case Kind::Untitled:
            addPlainItem(menu, entry.title, false);
            continue;
        case Kind::AllRows:
            // The List menu's task submenu shows the item that carries the
            // key, which lives with the window.
            if (tag == QVComponentMenus::TaskMenuTag && (flags & QVComponentMenus::NewItem) && mAllRowsItem) {
                // Adding an existing action does not give the menu ownership of it. Other menus,
                // and this one while there is no such item, get a fresh action instead.
                item = mAllRowsItem;
                menu->addAction(item);
            } else {
                item = addCommand(menu, "", C::UseEmptyTask, -1,
                                  [this] { mDocument.sourceLists().useEmptyTask(); });
            }
            break;
        case Kind::Component:
        case Kind::Customised: {
            std::function<void()> run;
            // A task entry gets a handler whether or not it is customised. In style and design
            // menus only the Component entries do, and run stays empty for a customised copy.
            if (tasks) {
                const int itemTag = entry.kind == Kind::Customised ? 0 : int(entry.tag);
                run = [this, name = entry.name, itemTag] { mDocument.sourceLists().useTask(name, itemTag); };
            } else if (styles && entry.kind == Kind::Component) {
                // Only the tag is captured. The style is resolved against the list that is current
                // when the item is chosen, and a null result leaves the document as it was.
                run = [this, tagOfItem = entry.tag] {
                    if (const QVStylePtr style = styleOfMenuTag(mDocument.listDocument().list(), tagOfItem))
                        mDocument.sourceLists().useStyle(style);
                };
            } else if (designs && entry.kind == Kind::Component) {
                // The design is used as the labels and sheets browsers use it.
                run = [this, entry, family = designs] {
                    // The lookup functions below hold this list by reference, which works because
                    // designOfMenuItem calls them before the handler returns.
                    const QVList &current = mDocument.listDocument().list();
                    const std::shared_ptr<QVDesign> design =
                        family == 3 ? designOfMenuItem<QVBuiltInLabels, QVPreferredLabels>(
                                          entry,
                                          [&current](const QString &name, const QString &identifier) {
                                              return std::shared_ptr<QVDesign>(
                                                  current.labelWithNameInLabelID(name, identifier));
                                          })
                                    : designOfMenuItem<QVBuiltInSheets, QVPreferredSheets>(
                                          entry, [&current](const QString &name, const QString &identifier) {
                                              return std::shared_ptr<QVDesign>(
                                                  current.sheetWithNameInSheetID(name, identifier));
                                          });
                    // The design, the family and its use function may each be missing, and the
                    // item then does nothing.
                    const QVDesignFamily *commands = mDocument.designFamily(family);
                    if (design && commands && commands->use)
                        commands->use(design);
                };
            }
            // A customised entry is registered with tag 0, whatever tag the builder gave it.
            item = addCommand(menu, "", use, entry.kind == Kind::Customised ? 0 : int(entry.tag),
                              std::move(run));
            item->setRepresentedObject(entry.name);
            // The title is a name from the document or a collection, so it is set as plain text,
            // and the continue skips the setText after the switch.
            QVMenuMnemonics::setPlainTitle(item, entry.title);
            setChecked(item, entry.checked);
            continue;
        }
        case Kind::New:
        case Kind::Save:
        case Kind::Delete: {
            std::function<void()> run;
            // The handlers for tasks and styles keep a reference to this object, so the source
            // lists must live at least as long as the menu's actions.
            QVDocumentSourceLists &lists = mDocument.sourceLists();
            if (tasks) {
                if (entry.kind == Kind::Save)
                    run = [&lists] { lists.saveTask(); };
                else if (entry.kind == Kind::Delete)
                    run = [&lists] { lists.deleteCurrentTask(); };
            } else if (styles) {
                if (entry.kind == Kind::New)
                    run = [&lists] { lists.newStyle(); };
                else if (entry.kind == Kind::Save)
                    run = [&lists] { lists.saveStyle(); };
                else
                    run = [&lists] { lists.deleteCurrentStyle(); };
            } else if (designs) {
                // The family is looked up again when the item is chosen. Each of its functions is
                // tested before the call, so a family may leave some of them unset.
                run = [this, kind = entry.kind, family = designs] {
                    const QVDesignFamily *commands = mDocument.designFamily(family);
                    if (!commands)
                        return;
                    if (kind == Kind::New && commands->newDesign)
                        commands->newDesign();
                    else if (kind == Kind::Save && commands->askName)
                        commands->askName();
                    else if (kind == Kind::Delete && commands->deleteCurrent)
                        commands->deleteCurrent();
                };
            }
            // The kind serves as the tag, which lets validation tell New, Save and Delete apart
            // under the one command.
            item = addCommand(menu, "", C::ComponentCommand, int(entry.kind), std::move(run));
            break;
        }
        }
        // The all-rows entry and the three commands end here. For the all-rows item kept between
        // fillings, this call also clears a mark left from the last time.
        item->setText(entry.title);
        setChecked(item, entry.checked);
    }
}
