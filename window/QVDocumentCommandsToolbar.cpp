// The window's toolbar "QVDocumentToolbar" and the find bar above the
// tables. Toolbar items are commands like the menus' (validated the same
// way before they run) and are enabled from the document's state each time
// it announces a change.
#include "window/QVDocumentCommands.h"

#include "app/QVHelp.h"
#include "appearance/QVAmbianceManager.h"
#include "controls/QVPopupIcon.h"
#include "controls/QVToolbarItem.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"
#include "window/QVToolbarConfiguration.h"
#include "window/QVToolbarCustomizeSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

using C = QVMenuCommand;

// One row of the table below. The identifier does three jobs: it is the action's object name, the
// key in mToolbarItems and the name stored in the toolbar configuration. Label and tool tip are
// localisation keys, not texts, and the image may be null, as it is for the quick search.
struct ToolbarItem
{
    const char *identifier;
    const char *image;
    QStyle::StandardPixmap fallback;
    const char *label;
    const char *toolTip;
};

// The theme's image, else the style's.
QIcon itemIcon(const QWidget &widget, const char *image, QStyle::StandardPixmap fallback)
{
    QIcon icon = QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(image));
    return icon.isNull() ? widget.style()->standardIcon(fallback) : icon;
}

} // namespace

void QVDocumentCommands::installFindBar()
{
    // The bar goes above the list, on the list's page.
    QVBoxLayout &layout = mDocument.listPageLayout();
    // The bar gets the layout's parent widget as its parent, so the page owns it. Index 0 puts it
    // above whatever the layout already holds.
    mFindBar = new QVFindBar(mDocument, layout.parentWidget());
    layout.insertWidget(0, mFindBar);
}

namespace {

// The items' texts and pictures: the theme's image, else the style's.
const ToolbarItem kToolbarItems[] = {
    {"Task", "tb_task.tiff", QStyle::SP_FileDialogStart, "QVToolbar_Item_Task_Label",
     "QVToolbar_Item_Task_Tooltip"},
    {"InsertColumn", "tb_insertcolumn.png", QStyle::SP_FileDialogNewFolder,
     "QVToolbar_Item_Insert_Column_Label", "QVToolbar_Item_Insert_Column_Tooltip"},
    {"InsertRow", "tb_insertrow.png", QStyle::SP_FileIcon, "QVToolbar_Item_Insert_Row_Label",
     "QVToolbar_Item_Insert_Row_Tooltip"},
    {"Remove", "tb_remove.png", QStyle::SP_TrashIcon, "QVToolbar_Item_Remove_Label",
     "QVToolbar_Item_Remove_Tooltip"},
    {"DisplayType", "tb_type_list.tiff", QStyle::SP_DesktopIcon, "QVToolbar_Item_Display_Type_Label",
     "QVToolbar_Item_Display_Type_Tooltip"},
    {"Edit", "tb_edit.png", QStyle::SP_FileDialogInfoView, "QVToolbar_Item_Edit_Label",
     "QVToolbar_Item_Edit_Tooltip"},
    {"DisplayMode", "tb_mode_liste_source_editor.tiff", QStyle::SP_TitleBarNormalButton,
     "QVToolbar_Item_Display_Mode_Label", "QVToolbar_Item_Display_Mode_Tooltip"},
    {"QuickSearch", nullptr, QStyle::SP_FileDialogContentsView, "QVToolbar_Item_QuickSearch_Label",
     "QVToolbar_Item_QuickSearch_Tooltip"},
    {"Refresh", "tb_refresh.png", QStyle::SP_BrowserReload, "QVToolbar_Item_Refresh_Label",
     "QVToolbar_Item_Refresh_Tooltip"},
    {"AllRows", "tb_allrows.png", QStyle::SP_FileDialogDetailedView, "QVToolbar_Item_All_Rows_Label",
     "QVToolbar_Item_All_Rows_Tooltip"},
    {"AllColumns", "tb_allcolumns.png", QStyle::SP_FileDialogListView, "QVToolbar_Item_All_Columns_Label",
     "QVToolbar_Item_All_Columns_Tooltip"},
    {"Help", "tb_help.png", QStyle::SP_MessageBoxQuestion, "QVToolbar_Item_Help_Label",
     "QVToolbar_Item_Help_Tooltip"},
};

// An unknown identifier gives the first row, Task, so the reference is valid in every case but
// does not tell the caller that nothing matched. Names that may be absent from the table have to
// be tested beforehand.
const ToolbarItem &toolbarItemNamed(const QString &identifier)
{
    for (const ToolbarItem &item : kToolbarItems)
        if (identifier == QLatin1String(item.identifier))
            return item;
    return kToolbarItems[0];
}

// The shown name of an item or spacer in the customisation sheet.
QString toolbarItemTitle(const QString &identifier)
{
    // The spacers and the separator are tested first because they have no row in the table;
    // toolbarItemNamed would give them the Task label.
    if (identifier == QLatin1String(QVToolbarConfiguration::kSpace))
        return QVLocalizedString(QStringLiteral("QVToolbar_Space"));
    if (identifier == QLatin1String(QVToolbarConfiguration::kFlexibleSpace))
        return QVLocalizedString(QStringLiteral("QVToolbar_Flexible_Space"));
    if (identifier == QLatin1String(QVToolbarConfiguration::kSeparator))
        return QVLocalizedString(QStringLiteral("QVToolbar_Separator"));
    return QVLocalizedString(QString::fromLatin1(toolbarItemNamed(identifier).label));
}

// A pop-up item: the picture with its menu (QVToolbarItem's view), and the
// label under it as under the toolbar's buttons.
QVToolbarItem *popupItemOf(QAction *action)
{
    // Null for an ordinary action and for a null pointer, since qobject_cast accepts both.
    // layoutToolbar uses this to tell pop-ups from buttons.
    return qobject_cast<QVToolbarItem *>(action);
}

// Null as well when the item's view is something other than a pop-up icon. Callers can pass the
// result of a map lookup without testing it first.
QVPopupIcon *popupIconOf(QAction *action)
{
    QVToolbarItem *item = popupItemOf(action);
    return item ? qobject_cast<QVPopupIcon *>(item->view()) : nullptr;
}

// The pictures of the display-type and pane items.
const char *typeImageOf(quint32 type)
{
    if (type == QVDisplayType::LabelViewer || type == QVDisplayType::LabelEditor)
        return "tb_type_label.tiff";
    if (type == QVDisplayType::SheetViewer || type == QVDisplayType::SheetEditor)
        return "tb_type_sheet.tiff";
    // The types that are neither label nor sheet, the style editor among them, share the list
    // picture.
    return "tb_type_list.tiff";
}

// Expects a mode already reduced to its three pane digits: 0x100 for the list, 0x010 for the
// source pane, 0x001 for the editor. So 0x110 is the list with the source pane, and 0x111, like
// any value not named here, gets the picture with all three.
const char *modeImageOf(quint32 mode)
{
    switch (mode) {
    case 0x100:
        return "tb_mode_liste.tiff";
    case 0x101:
        return "tb_mode_liste_editor.tiff";
    case 0x110:
        return "tb_mode_liste_source.tiff";
    default:
        return "tb_mode_liste_source_editor.tiff";
    }
}

// If the theme lacks the image, the result is a null pixmap; unlike itemIcon, there is no fallback
// to the style.
QPixmap themePixmap(const char *image)
{
    return QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(image)).pixmap(QSize(32, 32));
}

} // namespace

// Builds an action whose view is a picture with a menu. The menu is created once and stays
// attached to the icon, while fill may put new items into it at each showing.
QAction *QVDocumentCommands::makePopupItem(const char *identifier, const char *labelKey,
                                           const char *toolTipKey, int fallbackIcon,
                                           std::function<void(QMenu &)> fill)
{
    auto *item = new QVToolbarItem(QString::fromLatin1(identifier), mToolbar);
    item->setLabel(QVLocalizedString(QString::fromLatin1(labelKey)));
    auto *icon = new QVPopupIcon;
    icon->setObjectName(item->objectName());
    icon->setToolTip(QVLocalizedString(QString::fromLatin1(toolTipKey)));
    // The object name, set from the identifier, finds the table row for the picture, so the
    // identifier must be one that the table knows.
    const QIcon picture =
        itemIcon(*mToolbar, toolbarItemNamed(item->objectName()).image, QStyle::StandardPixmap(fallbackIcon));
    icon->setImage(picture.pixmap(QSize(32, 32)));
    item->setView(icon);
    // The icon is the menu's parent, so the menu is deleted along with it.
    auto *menu = new QMenu(icon);
    menu->setObjectName(item->objectName() + QStringLiteral("Menu"));
    icon->setMenu(menu);
    // Validation runs after fill, so it sees the items about to be shown. Pop-ups with fixed items
    // pass an empty fill and still have them validated at each showing.
    connect(icon, &QVHoldButton::willShowMenu, this, [this, menu, fill = std::move(fill)] {
        fill(*menu);
        validateMenu(*menu);
    });
    return item;
}

// Creates each item once and keeps it in mToolbarItems, whether or not the user's configuration
// shows it. layoutToolbar then only places existing items, so a changed configuration needs no new
// commands or connections.
void QVDocumentCommands::buildToolbar()
{
    QMainWindow &window = mDocument.mainWindow();
    mToolbar = new QToolBar(&window);
    mToolbar->setObjectName(QStringLiteral("QVDocumentToolbar"));
    mToolbar->setWindowTitle(QVLocalizedString(QStringLiteral("QVToolbar_Title")));
    mToolbar->setMovable(false);
    window.addToolBar(Qt::TopToolBarArea, mToolbar);

    const auto add = [this](const char *identifier, C command, std::function<void()> run) {
        const ToolbarItem &item = toolbarItemNamed(QString::fromLatin1(identifier));
        // With no menu given, the action is not placed anywhere yet; it is parented to the
        // toolbar, which then owns it, and layoutToolbar adds it if the configuration names it.
        QVCommandAction *action = addCommand(nullptr, item.label, command, 0, std::move(run));
        action->setParent(mToolbar);
        action->setObjectName(QString::fromLatin1(item.identifier));
        action->setIcon(itemIcon(*mToolbar, item.image, item.fallback));
        action->setToolTip(QVLocalizedString(QString::fromLatin1(item.toolTip)));
        mToolbarItems.insert(action->objectName(), action);
    };
    // Shift inserts before (above), Alt asks how many, else one goes after
    // (below).
    add("InsertColumn", C::InsertColumns, [this] {
        // Editing has to end before the columns change. If endEditing returns false, nothing is
        // inserted.
        if (!mDocument.endEditing())
            return;
        // Alt is tested before Shift, so holding both asks for the number of columns.
        if (QVEventAdditions::isOptionKeyDown()) {
            mDocument.insertColumns(QVColumn::Text);
            return;
        }
        QVListDocument::InsertColumnsOptions options;
        if (QVEventAdditions::isShiftKeyDown())
            options.position = QVListDocument::InsertColumnsOptions::Before;
        mDocument.insertColumnsAndNameThem(options);
    });
    add("InsertRow", C::InsertRows, [this] {
        QVListDocument &document = mDocument.listDocument();
        // The tests run in order of precedence. Alt wins over Shift; Shift where no row can go
        // above falls through to below; and when a row cannot go below either, insertRowAbove is
        // still called as the last resort.
        if (QVEventAdditions::isOptionKeyDown())
            mDocument.insertRows();
        else if (QVEventAdditions::isShiftKeyDown() && document.canInsertRowAbove())
            mDocument.insertRowAbove();
        else if (document.canInsertRowBelow())
            mDocument.insertRowBelow();
        else
            mDocument.insertRowAbove();
    });
    // Whole rows, else the selected columns (after the user confirms).
    add("Remove", C::Delete, [this] { mDocument.performDelete(); });
    // The all-rows task, as the task menus' first item.
    add("AllRows", C::AllRowsTask, [this] { mDocument.sourceLists().useEmptyTask(); });
    add("AllColumns", C::ShowAllColumns, [this] { mDocument.showAllColumns(); });
    // The current task applied again, as one step.
    add("Refresh", C::ApplyCurrentTask, [this] { mDocument.sourceLists().applyCurrentTask(); });
    add("Edit", C::ToggleEdit, [this] { mDocument.qvToggleEdit(); });
    // The item selected while an editor type shows.
    mToolbarItems.value(QStringLiteral("Edit"))->setCheckable(true);
    add("Help", C::Other, [] { QVHelp::showHelp(QString::fromLatin1(QVHelp::kBookName)); });

    // The pop-ups have no click of their own yet (the commands they would
    // send come with the sheet and label views): a press opens the menu.
    mToolbarItems.insert(QStringLiteral("Task"),
                         makePopupItem("Task", "QVToolbar_Item_Task_Label", "QVToolbar_Item_Task_Tooltip",
                                       QStyle::SP_FileDialogStart, [this](QMenu &menu) {
                                           // This pop-up uses the same filling as the List menu's
                                           // task submenu, with other flags, so its entries are
                                           // built anew at each press.
                                           fillComponentMenu(&menu, QVComponentMenus::TaskMenuTag,
                                                             QVComponentMenus::SaveAndDeleteCommands);
                                       }));
    // The display type: a click goes on to the next family, a hold pulls
    // the menu of the three families down.
    QAction *displayType =
        makePopupItem("DisplayType", "QVToolbar_Item_Display_Type_Label",
                      "QVToolbar_Item_Display_Type_Tooltip", QStyle::SP_DesktopIcon, [](QMenu &) {});
    // Used without a null test because makePopupItem has just given this item a pop-up icon as its
    // view.
    QVPopupIcon *typeIcon = popupIconOf(displayType);
    QMenu *types = typeIcon->menu();
    // The tags are the display type families, the same 1, 5 and 3 that adjustDisplayToolbar steps
    // through. They differ from the order in which numbers would sort because the menu and the
    // click share the sequence list, sheet, label.
    const struct
    {
        const char *title;
        int tag;
        const char *image;
    } typeItems[] = {{"Display_Type_List", 1, "tb_type_list.tiff"},
                     {"Display_Type_Sheet", 5, "tb_type_sheet.tiff"},
                     {"Display_Type_Label", 3, "tb_type_label.tiff"}};
    for (const auto &entry : typeItems) {
        // The tag is copied into the handler, since entry refers to a local array that is gone
        // once this method returns.
        QVCommandAction *item =
            addCommand(types, entry.title, C::SetDisplayType, entry.tag,
                       [this, tag = entry.tag] { mDocument.qvSetDisplayType(quint32(tag)); });
        item->setIcon(QIcon(themePixmap(entry.image)));
    }
    // The tag is read at the moment of the click. adjustDisplayToolbar must have run after the
    // last change of type, or the click would go to an outdated family.
    connect(typeIcon, &QAbstractButton::clicked, this,
            [this] { mDocument.qvSetDisplayType(quint32(mDisplayTypeTag)); });
    mToolbarItems.insert(displayType->objectName(), displayType);
    // The panes: a click shows the list alone and back (Alt: the next of
    // the four layouts), a hold pulls the four down.
    QAction *displayMode =
        makePopupItem("DisplayMode", "QVToolbar_Item_Display_Mode_Label",
                      "QVToolbar_Item_Display_Mode_Tooltip", QStyle::SP_TitleBarNormalButton, [](QMenu &) {});
    QVPopupIcon *modeIcon = popupIconOf(displayMode);
    QMenu *modes = modeIcon->menu();
    // Each tag is the complete layout passed to qvSetDisplayMode, not a single pane to toggle:
    // 0x101 shows the list with the editor and without the source pane.
    const struct
    {
        const char *title;
        int tag;
        const char *image;
    } modeItems[] = {{"tb_mode_liste", 0x100, "tb_mode_liste.tiff"},
                     {"tb_mode_liste_source", 0x110, "tb_mode_liste_source.tiff"},
                     {"tb_mode_liste_editor", 0x101, "tb_mode_liste_editor.tiff"},
                     {"tb_mode_liste_source_editor", 0x111, "tb_mode_liste_source_editor.tiff"}};
    for (const auto &entry : modeItems) {
        QVCommandAction *item =
            addCommand(modes, entry.title, C::SetDisplayMode, entry.tag,
                       [this, tag = entry.tag] { mDocument.qvSetDisplayMode(quint32(tag)); });
        item->setIcon(QIcon(themePixmap(entry.image)));
    }
    connect(modeIcon, &QAbstractButton::clicked, this, [this] { mDocument.qvToggleFullScreenFromToolbar(); });
    mToolbarItems.insert(displayMode->objectName(), displayMode);

    // Has to exist before the layoutToolbar call at the end, which sets the height of its field
    // without testing the pointer.
    mQuickSearch = std::make_unique<QVQuickSearch>(mDocument);
    auto *field = new QWidgetAction(mToolbar);
    field->setObjectName(QStringLiteral("QuickSearch"));
    field->setText(toolbarItemTitle(field->objectName()));
    // The action carries one widget, so the field can be in one place at a time, unlike a button
    // that Qt creates for each toolbar.
    field->setDefaultWidget(&mQuickSearch->field());
    mToolbarItems.insert(field->objectName(), field);
    connect(mQuickSearch.get(), &QVQuickSearch::filterDidChange, this, &QVDocumentCommands::validateToolbar);

    // Customising, from the toolbar's own context menu.
    mToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *context = new QMenu(mToolbar);
    context->setObjectName(QStringLiteral("QVToolbarContextMenu"));
    context->addAction(QVLocalizedString(QStringLiteral("QVToolbar_Customize")), this,
                       &QVDocumentCommands::customizeToolbar);
    // The signal reports the position in the toolbar's own coordinates, while QMenu::popup needs
    // global ones.
    connect(mToolbar, &QWidget::customContextMenuRequested, this,
            [this, context](const QPoint &at) { context->popup(mToolbar->mapToGlobal(at)); });

    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    // customizeToolbar only saves the configuration and lays nothing out itself. The toolbar is
    // rebuilt here, when the change is announced.
    center.addObserver(this, QString::fromLatin1(QVToolbarConfiguration::kDidChangeNotification), nullptr,
                       [this](const auto &) { layoutToolbar(); });
    center.addObserver(
        this, QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr, [this](const auto &) {
            // After a change of theme these buttons are given their pictures again. The two
            // display pop-ups are handled by adjustDisplayToolbar below, because their pictures
            // also depend on the current type and mode.
            for (const char *identifier :
                 {"InsertColumn", "InsertRow", "Remove", "Edit", "Refresh", "AllRows"})
                if (QAction *action = mToolbarItems.value(QString::fromLatin1(identifier))) {
                    const ToolbarItem &item = toolbarItemNamed(action->objectName());
                    QIcon icon =
                        QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(item.image));
                    // A theme without this image leaves the button with the picture it has.
                    if (!icon.isNull())
                        action->setIcon(icon);
                }
            adjustDisplayToolbar();
            validateToolbar();
        });
    connect(&mDocument.listDocument(), &QVListDocument::changed, this, &QVDocumentCommands::validateToolbar);
    // Comes last because it takes its items from the map filled above. It also ends with a
    // validation, which gives the items their first enabled state.
    layoutToolbar();
}

// Answers only for items now placed in the toolbar. One that exists in the map but is left out by
// the configuration gives null, as does a call before the toolbar is built.
QAction *QVDocumentCommands::toolbarItem(const QString &identifier) const
{
    QAction *item = mToolbarItems.value(identifier);
    return item && mToolbar && mToolbar->actions().contains(item) ? item : nullptr;
}

void QVDocumentCommands::layoutToolbar()
{
    if (!mToolbar)
        return;
    // The configuration is loaded anew at each layout, so nothing about the former arrangement has
    // to be remembered.
    const QVToolbarConfiguration configuration = QVToolbarConfiguration::load();
    // QToolBar::clear takes the actions out without deleting them, so the items in the map can be
    // added again. Spacers and separators are made for one layout only and are deleted here by
    // hand; their list is emptied so that the next layout does not delete them twice.
    mToolbar->clear();
    qDeleteAll(mToolbarSpacers);
    mToolbarSpacers.clear();
    const int side = configuration.small ? 24 : 32;
    using Show = QVToolbarConfiguration::Show;
    mToolbar->setIconSize(QSize(side, side));
    mToolbar->setToolButtonStyle(configuration.show == Show::IconOnly   ? Qt::ToolButtonIconOnly
                                 : configuration.show == Show::TextOnly ? Qt::ToolButtonTextOnly
                                                                        : Qt::ToolButtonTextUnderIcon);
    mQuickSearch->field().setFixedHeight(configuration.small ? 26 : 32);
    for (const QString &identifier : configuration.items) {
        if (identifier == QLatin1String(QVToolbarConfiguration::kSeparator)) {
            // The separator's action is kept with the spacers so that the next layout deletes it
            // too.
            mToolbarSpacers << mToolbar->addSeparator();
            continue;
        }
        if (QVToolbarConfiguration::isSpacer(identifier)) {
            // A flexible gap takes up the free width and so pushes later items to the far side; a
            // fixed one is 16 pixels wide. The widget action owns the gap, so deleting the action
            // removes both.
            auto *gap = new QWidget;
            if (identifier == QLatin1String(QVToolbarConfiguration::kFlexibleSpace))
                gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                gap->setFixedWidth(16);
            auto *action = new QWidgetAction(mToolbar);
            action->setDefaultWidget(gap);
            mToolbar->addAction(action);
            mToolbarSpacers << action;
            continue;
        }
        // An identifier without an item is passed over, so a stored configuration may contain
        // names this toolbar does not have. If a name occurs twice, Qt moves the action, and it
        // ends up at the later place.
        QAction *item = mToolbarItems.value(identifier);
        if (!item)
            continue;
        // A pop-up draws its own picture and label, so the toolbar's button style and icon size do
        // not reach it. The same two settings are passed to it directly.
        if (QVToolbarItem *popup = popupItemOf(item))
            popup->configureForDisplayModeAndSizeMode(
                configuration.show == Show::IconOnly   ? QVToolbarItem::kDisplayModeIconOnly
                : configuration.show == Show::TextOnly ? QVToolbarItem::kDisplayModeLabelOnly
                                                       : QVToolbarItem::kDisplayModeIconAndLabel,
                configuration.small ? QVToolbarItem::kSizeModeSmall : QVToolbarItem::kSizeModeRegular);
        mToolbar->addAction(item);
    }
    validateToolbar();
}

// Shows the sheet with the saved configuration. It gets toolbarItemTitle as a function, so the
// shown names come from the same table as the toolbar's labels.
void QVDocumentCommands::customizeToolbar()
{
    auto *sheet = new QVToolbarCustomizeSheet(QVToolbarConfiguration::load(), toolbarItemTitle,
                                              &mDocument.mainWindow());
    // Each row with the item's picture, as the toolbar shows it.
    // Each row with the item's picture, as the toolbar shows it; spacers
    // get an empty one so that the titles line up.
    QListWidget &rows = sheet->itemList();
    // A new pixmap has undefined contents, hence the transparent fill before it is used.
    QPixmap blank(rows.iconSize());
    blank.fill(Qt::transparent);
    for (int i = 0; i < rows.count(); ++i) {
        // Each row holds its identifier under UserRole. Spacers have none in the map, so item is
        // null for them and they receive the blank picture.
        QAction *item = mToolbarItems.value(rows.item(i)->data(Qt::UserRole).toString());
        const QVPopupIcon *popup = item ? popupIconOf(item) : nullptr;
        // makePopupItem puts the picture on the icon and not on the action, so for pop-ups it is
        // read from there. Other items use the action's icon.
        const QIcon icon = popup ? QIcon(popup->image()) : item ? item->icon() : QIcon();
        rows.item(i)->setIcon(icon.isNull() ? QIcon(blank) : icon);
    }
    // Anything but Accepted leaves the saved configuration alone. The sheet is released with
    // deleteLater, which waits for the event loop, so it is not destroyed while still finishing.
    mDocument.sheetPresenter().beginSheet(sheet, [sheet](int result) {
        if (result == QDialog::Accepted)
            sheet->configuration().save();
        sheet->deleteLater();
    });
}

void QVDocumentCommands::listDocumentDidChange()
{
    // The headless document stays the same object with its new list: the
    // toolbar's connection to its changes, made once, still holds. The list
    // read again brought its own quick search, which the field shows.
    if (mQuickSearch)
        mQuickSearch->synchronizeWithDocument(true);
    validateToolbar();
}

void QVDocumentCommands::validateToolbar()
{
    if (!mToolbar)
        return;
    const QVList &list = mDocument.listDocument().list();
    const quint32 type = mDocument.qvDisplayType();
    // Looks the item up by name and does nothing if the map lacks it. Items left out of the
    // toolbar are in the map too, so they have the right state when they are placed later.
    const auto enable = [this](const char *identifier, bool enabled) {
        if (QAction *action = mToolbarItems.value(QString::fromLatin1(identifier)))
            action->setEnabled(enabled);
    };
    // The command items follow the menus' validation, which also decides
    // whether they run: enabled, an item acts.
    QVMenuState state = menuState();
    // The cast picks out the command items; pop-ups and the quick search are not commands and are
    // enabled separately below. as_const keeps the loop from detaching the Qt container.
    for (QAction *item : std::as_const(mToolbarItems))
        if (auto *command = qobject_cast<QVCommandAction *>(item))
            command->setEnabled(validate(*command, state).enabled);
    // Tasks need a column, hidden or not, whereas the quick search below needs a visible one. With
    // all columns hidden, Task stays enabled and the search field does not.
    enable("Task", list.numberOfColumns() > 0);
    enable("DisplayMode", !QVDisplayType::isWorkType(type));
    if (mQuickSearch)
        mQuickSearch->field().setEnabled(list.numberOfVisibleColumns() > 0 &&
                                         type != QVDisplayType::StyleEditor);
    // Sent after the last item is set, so a receiver reads the finished state.
    emit toolbarValidated();
}

// Brings the two display pop-ups and the Edit button in line with the window's current type and
// mode, and works out which family the next click on the display-type item will show.
void QVDocumentCommands::adjustDisplayToolbar()
{
    const quint32 type = mDocument.qvDisplayType();
    const quint32 mode = mDocument.qvDisplayMode();
    // A short click goes on to the next family the window can show.
    const quint32 family = QVListDocument::displayTypeFamily(type);
    const int order[] = {1, 5, 3};
    // The position of the current family in the order above; families other than 5 and 3 start
    // from the list.
    int at = family == 5 ? 1 : family == 3 ? 2 : 0;
    mDisplayTypeTag = int(family);
    // Goes round the ring and takes the first available family. From the sheet, family 5 at
    // position 1, it tries 3, then 1, then 5 itself. If none is available, the tag keeps the
    // current family set before the loop.
    for (int step = 1; step <= 3; ++step) {
        const int next = order[(at + step) % 3];
        if (mDocument.isDisplayTypeAvailable(quint32(next))) {
            mDisplayTypeTag = next;
            break;
        }
    }
    if (QVPopupIcon *icon = popupIconOf(mToolbarItems.value(QStringLiteral("DisplayType")))) {
        const QPixmap picture = themePixmap(typeImageOf(type));
        // Both pictures are replaced, so that neither still shows the former type.
        icon->setImage(picture);
        icon->setAlternateImage(picture);
    }
    if (QVPopupIcon *icon = popupIconOf(mToolbarItems.value(QStringLiteral("DisplayMode")))) {
        // The mask drops any bits beyond the three panes, because modeImageOf compares exact
        // values: 0x301 becomes 0x101 and gets the picture of the list with the editor.
        const QPixmap picture = themePixmap(modeImageOf(mode & 0x111));
        icon->setImage(picture);
        icon->setAlternateImage(picture);
    }
    // The mark follows the display type, not the clicks, so it is also right when the type was
    // changed from a menu. In Qt, setChecked does not emit triggered.
    if (QAction *edit = mToolbarItems.value(QStringLiteral("Edit")))
        edit->setChecked(QVListDocument::isEditorType(type));
}
