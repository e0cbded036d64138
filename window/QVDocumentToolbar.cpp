// The window's toolbar "QVDocumentToolbar" and the find bar above the
// tables. Toolbar items are commands like the menus' (validated the same
// way before they run) and are enabled from the document's state each time
// it announces a change.
#include "window/QVDocumentCommands.h"

#include "appearance/QVAmbianceManager.h"
#include "app/QVHelp.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVDocument.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using C = QVMenuCommand;

// One button's fixed data, written as a literal at each add call in buildToolbar. The strings are
// kept as bare pointers, so they must be literals or otherwise outlive the call.
struct ToolbarItem
{
    // Becomes the action's object name, the only link by which validateToolbar and the ambiance
    // observer find the action again; a changed identifier must be changed there too.
    const char *identifier;
    const char *image;
    QStyle::StandardPixmap fallback;
    const char *label;
    const char *toolTip;
};

// The theme's image, else the style's.
QIcon itemIcon(const QWidget &widget, const char *image, QStyle::StandardPixmap fallback)
{
    // A null icon is how a missing theme image shows itself, and only then is the style asked.
    QIcon icon = QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(image));
    return icon.isNull() ? widget.style()->standardIcon(fallback) : icon;
}

} // namespace

// Wraps the present central widget and a new find bar in one container. The window's content must
// already be in place, since it is taken out and put back here.
void QVDocumentCommands::installFindBar()
{
    // The bar goes above the window's content.
    QMainWindow &window = mDocument.mainWindow();
    // Taking the widget out hands over its ownership; setting a new central widget over it would
    // have Qt delete the old one.
    QWidget *content = window.takeCentralWidget();
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("mFindSplitView"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mFindBar = new QVFindBar(mDocument, container);
    layout->addWidget(mFindBar);
    // The stretch of 1 gives the content all spare height, so the bar keeps its own height and
    // takes none while hidden.
    layout->addWidget(content, 1);
    window.setCentralWidget(container);
}

// Items appear in the order they are added. The last steps connect the document's change signal
// and validate once, so the buttons start out in the right state.
void QVDocumentCommands::buildToolbar()
{
    QMainWindow &window = mDocument.mainWindow();
    mToolbar = new QToolBar(&window);
    mToolbar->setObjectName(QStringLiteral("QVDocumentToolbar"));
    mToolbar->setWindowTitle(QVLocalizedString(QStringLiteral("QVToolbar_Title")));
    mToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mToolbar->setIconSize(QSize(32, 32));
    mToolbar->setMovable(false);
    window.addToolBar(Qt::TopToolBarArea, mToolbar);

    // Makes the command, then turns it into a toolbar item. The toolbar must become the action's
    // parent: adding an action does not do that, and the later findChild lookups search only the
    // toolbar's children.
    const auto add = [this](const ToolbarItem &item, C command, std::function<void()> run) {
        QVCommandAction *action = addCommand(nullptr, item.label, command, 0, std::move(run));
        action->setParent(mToolbar);
        action->setObjectName(QString::fromLatin1(item.identifier));
        action->setIcon(itemIcon(*mToolbar, item.image, item.fallback));
        action->setToolTip(QVLocalizedString(QString::fromLatin1(item.toolTip)));
        mToolbar->addAction(action);
        return action;
    };
    // A flexible gap expands and pushes what follows to the far end; a fixed one is 16 pixels
    // wide.
    const auto space = [this](bool flexible) {
        auto *gap = new QWidget;
        if (flexible)
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            gap->setFixedWidth(16);
        mToolbar->addWidget(gap);
    };
    add({"InsertColumn", "tb_insertcolumn.png", QStyle::SP_FileDialogNewFolder, "QVToolbar_Item_Insert_Column_Label",
         "QVToolbar_Item_Insert_Column_Tooltip"},
        C::InsertColumns, [this] { mDocument.listDocument().commitInsertColumns({}); });
    add({"InsertRow", "tb_insertrow.png", QStyle::SP_FileIcon, "QVToolbar_Item_Insert_Row_Label",
         "QVToolbar_Item_Insert_Row_Tooltip"},
        C::InsertRowBelow, [this] { mDocument.listDocument().insertRowBelow(); });
    add({"Remove", "tb_remove.png", QStyle::SP_TrashIcon, "QVToolbar_Item_Remove_Label",
         "QVToolbar_Item_Remove_Tooltip"},
        C::Delete, [this] {
            QVListDocument &document = mDocument.listDocument();
            // Whole rows are deleted when the document allows it, otherwise the selection is
            // cleared; validateToolbar enables the item when either is possible. The void casts
            // give both branches one type.
            document.canDeleteRows() ? void(document.deleteSelectedRows()) : void(document.clearSelection());
        });
    space(false);
    add({"AllRows", "tb_allrows.png", QStyle::SP_FileDialogDetailedView, "QVToolbar_Item_All_Rows_Label",
         "QVToolbar_Item_All_Rows_Tooltip"},
        C::Other, [this] { allRows(); });
    add({"AllColumns", "tb_allcolumns.png", QStyle::SP_FileDialogListView, "QVToolbar_Item_All_Columns_Label",
         "QVToolbar_Item_All_Columns_Tooltip"},
        C::Other, [this] { mDocument.listDocument().commitShowAllColumns(); });
    add({"Refresh", "tb_refresh.png", QStyle::SP_BrowserReload, "QVToolbar_Item_Refresh_Label",
         "QVToolbar_Item_Refresh_Tooltip"},
        C::ApplyCurrentTask, [this] {
            // An edit in progress has to end first; if it cannot, the rows are left as they are.
            if (mDocument.endEditing())
                mDocument.listDocument().updateTableViewRows(true);
        });
    space(true);
    mQuickSearch = std::make_unique<QVQuickSearch>(mDocument);
    QAction *field = mToolbar->addWidget(&mQuickSearch->field());
    field->setObjectName(QStringLiteral("QuickSearch"));
    // Filtering alone decides whether AllRows is enabled when no search is set, so a filter change
    // must validate the items again.
    connect(mQuickSearch.get(), &QVQuickSearch::filterDidChange, this, &QVDocumentCommands::validateToolbar);
    add({"Help", "tb_help.png", QStyle::SP_MessageBoxQuestion, "QVToolbar_Item_Help_Label",
         "QVToolbar_Item_Help_Tooltip"},
        C::Other, [] { QVHelp::showHelp(QString::fromLatin1(QVHelp::kBookName)); });

    // Icons are fetched once when an item is built, so a change of ambiance has to fetch them
    // again by name.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr, [this](const auto &) {
            const std::pair<const char *, const char *> images[] = {
                {"InsertColumn", "tb_insertcolumn.png"}, {"InsertRow", "tb_insertrow.png"},
                {"Remove", "tb_remove.png"},             {"Refresh", "tb_refresh.png"},
                {"AllRows", "tb_allrows.png"}};
            for (const auto &[identifier, image] : images)
                if (QAction *action = mToolbar->findChild<QAction *>(QString::fromLatin1(identifier))) {
                    QIcon icon = QVAmbianceManager::sharedManager().iconWithName(QString::fromLatin1(image));
                    // An ambiance without this image leaves the action its present icon.
                    if (!icon.isNull())
                        action->setIcon(icon);
                }
            validateToolbar();
        });
    connect(&mDocument.listDocument(), &QVListDocument::changed, this, &QVDocumentCommands::validateToolbar);
    validateToolbar();
}

// Brings the toolbar over to the list document now in place. The changed signal is bound to one
// object, so the connection made in buildToolbar does not cover a new one.
void QVDocumentCommands::listDocumentDidChange()
{
    // Reset comes before validation, which asks the quick search whether it is filtering. There is
    // none until the toolbar is built.
    if (mQuickSearch)
        mQuickSearch->reset();
    connect(&mDocument.listDocument(), &QVListDocument::changed, this, &QVDocumentCommands::validateToolbar);
    validateToolbar();
}

// Recomputes every enabled state from the document and keeps none of its own, so it may be called
// at any time, even before the toolbar exists.
void QVDocumentCommands::validateToolbar()
{
    if (!mToolbar)
        return;
    QVListDocument &document = mDocument.listDocument();
    const QVList &list = document.list();
    const quint32 type = mDocument.qvDisplayType();
    // Types 2 to 6 switch off inserting, removing and refreshing. With type 4, for example, those
    // four items are off while AllRows and AllColumns still follow their own conditions.
    const bool work = type >= 2 && type <= 6;
    const auto enable = [this](const char *identifier, bool enabled) {
        if (QAction *action = mToolbar->findChild<QAction *>(QString::fromLatin1(identifier)))
            action->setEnabled(enabled);
    };
    enable("InsertColumn", !work);
    enable("InsertRow", !work && document.canInsertRowAbove());
    enable("Remove", !work && (document.canDeleteRows() || document.canClear()));
    // There may be no current search, so the pointer is tested first; a search over zero columns
    // hides nothing and does not count.
    const bool searching = list.currentSearch() && list.currentSearch()->columnsSearchedNumber() > 0;
    enable("AllRows", (mQuickSearch && mQuickSearch->isFiltering()) || searching);
    // With 5 of 8 columns visible the item is enabled, with 8 of 8 it is not.
    enable("AllColumns", list.numberOfVisibleColumns() < list.numberOfColumns());
    enable("Refresh", !work);
    // The field needs at least one visible column. Unlike the items above it is off only for type
    // 2, and stays usable for 3 to 6.
    if (mQuickSearch)
        mQuickSearch->field().setEnabled(list.numberOfVisibleColumns() > 0 && type != 2);
}
