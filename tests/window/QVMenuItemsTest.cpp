// The window's menus and toolbar as a user meets them: every command once,
// in the menu bar where the user finds it; every item that validation
// enables does what it says, over a table of document states; the hidden
// columns' submenu shows its column; Save As has its key.
#include "DocumentFixture.h"

#include "controls/QVFontPanel.h"
#include "controls/QVSplitView.h"
#include "labels/QVDocumentLabel.h"
#include "platform/QVBundle.h"
#include "sheets/QVDocumentSheet.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVBeep.h"
#include "window/QVDocumentCommands.h"
#include "window/QVFindBar.h"
#include "window/QVQuickSearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>

using namespace DocumentTest;

namespace {

// A document window in one of the states of the table below.
struct StateWindow
{
    std::unique_ptr<QVDocument> document;
    QVScriptedSheetPresenter presenter;

    explicit StateWindow(std::unique_ptr<QVListDocument> list)
    {
        EXPECT_TRUE(GridTest::loadTestFonts());
        QVDocumentController::Opening opening;
        opening.document = std::move(list);
        opening.document->updateTableView(true);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->mainWindow().resize(1000, 420);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        document->listDocument().undoManager().removeAllActions();
    }
    QVListDocument &core() { return document->listDocument(); }
};

struct DocumentState
{
    const char *name;
    std::function<std::unique_ptr<QVListDocument>()> make;
    std::function<void(QVListDocument &)> select;
};

void PrintTo(const DocumentState &state, std::ostream *out)
{
    *out << state.name;
}

std::unique_ptr<QVListDocument> gridList(quint32 rows)
{
    return GridTest::makeDocument({.rows = rows});
}

QVDocumentSelection cellsSelection(const QRect &rect)
{
    QVDocumentSelection selection;
    selection.cells = {rect};
    return selection;
}

std::vector<DocumentState> documentStates()
{
    const auto none = [](QVListDocument &) {};
    return {
        {"NoColumns", [] { return std::make_unique<QVListDocument>(); }, none},
        {"EmptyList", [] { return gridList(0); }, none},
        {"RowsWithoutSelection", [] { return gridList(40); }, none},
        {"OneCellOfTheSecondRow", [] { return gridList(40); },
         [](QVListDocument &core) { core.selectAndAnnounce(cellsSelection(QRect(3, 1, 1, 1))); }},
        {"TwoWholeRows", [] { return gridList(40); },
         [](QVListDocument &core) {
             core.selectAndAnnounce(
                 cellsSelection(QRect(0, 1, int(core.list().numberOfVisibleColumns()), 2)));
         }},
        {"OneNumberColumn", [] { return gridList(40); },
         [](QVListDocument &core) {
             QVDocumentSelection selection;
             selection.columns = {int(GridTest::Amount) + 1};
             core.selectAndAnnounce(selection);
         }},
        {"OneTextColumnOfAnEmptyList", [] { return gridList(0); },
         [](QVListDocument &core) {
             QVDocumentSelection selection;
             selection.columns = {int(GridTest::Town) + 1};
             core.selectAndAnnounce(selection);
         }},
    };
}

// Everything a command can change that a user sees: the list and its
// undo, the selection, the scroll, the find bar, the quick search, the
// clipboard, a sheet or alert asked for, a title being edited.
std::string whatTheUserSees(StateWindow &w)
{
    QVDocument &doc = *w.document;
    QVListDocument &core = w.core();
    const QVDocumentSelection selection = core.selection();
    QStringList cells;
    for (const QRect &rect : selection.cells)
        cells
            << QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    QStringList columns;
    for (int column : selection.columns)
        columns << QString::number(column);
    bool titleEdited = false;
    QString cellEdited;
    for (QVTableView *table : {&doc.tableViewLocked(), &doc.tableView()}) {
        titleEdited = titleEdited || table->headerView()->headerEditionView();
        if (const QVTableViewEditor *editor = table->editionView())
            cellEdited = QStringLiteral("%1,%2").arg(editor->editedColumn()).arg(editor->editedRow());
    }
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QStringList lines{
        QString::fromLatin1(archiveOf(core.list()).toBase64()),
        QStringLiteral("undo %1 edited %2").arg(core.undoManager().changeCount()).arg(doc.isDocumentEdited()),
        QStringLiteral("hidden %1 %2").arg(core.list().breaksHidden()).arg(core.list().datasHidden()),
        QStringLiteral("selection %1 | %2").arg(cells.join(u' '), columns.join(u' ')),
        QStringLiteral("scroll %1").arg(doc.tableView().verticalScrollBar()->value()),
        QStringLiteral("find %1 '%2'")
            .arg(doc.commands().findBar()->isShown())
            .arg(doc.commands().findBar()->findText()),
        QStringLiteral("quick '%1'").arg(doc.commands().quickSearch()->field().text()),
        QStringLiteral("clipboard %1 '%2'")
            .arg(clipboard ? clipboard->formats().join(u',') : QString())
            .arg(QGuiApplication::clipboard()->text()),
        QStringLiteral("asked %1 title %2 cell %3")
            .arg(w.presenter.requests().size())
            .arg(titleEdited)
            .arg(cellEdited),
        // The panes and the font panel: the styles list folds or unfolds
        // over a short animation, which has begun once the item acted.
        QStringLiteral("styles %1 %2 fonts %3")
            .arg(doc.splitViewSource().qvSaveSubviewsSize(false))
            .arg(doc.splitViewSource().isSplitterAnimating())
            .arg(QVFontPanel::hasSharedFontPanel() && QVFontPanel::sharedFontPanel().isVisible()),
    };
    return lines.join(u'\n').toStdString();
}

struct Item
{
    QStringList path; // in the menu bar; or the toolbar's identifier alone
    bool toolbar = false;
};

// Every command the menus give once: no second set of column or row
// items, one "Format" submenu, nothing titled with a raw format code.
TEST(MenuItems, EachColumnAndRowCommandIsInTheMenuBarOnce)
{
    OpenedWindow w(20);
    w.doc().tableView().qvSelectColumn(GridTest::Amount);
    QMap<QString, int> seen;
    int formats = 0;
    QList<QAction *> reachable;
    // The Format submenu's own items are the user's formats, shown by the
    // number or date they make: two formats may look alike.
    const QString format = localized("Format");
    static const QRegularExpression rawCode(QStringLiteral("#,##|%[a-zA-Z]"));
    walkMenuBar(w.doc(), [&](QAction &item, const QStringList &path) {
        reachable << &item;
        if (!path.mid(0, path.size() - 1).contains(format))
            ++seen[path.join(QStringLiteral(" > "))];
        if (item.menu() && item.text() == format)
            ++formats;
        EXPECT_FALSE(item.text().contains(rawCode))
            << "a raw code as a title: " << path.join(QStringLiteral(" > ")).toStdString();
    });
    EXPECT_EQ(formats, 1);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // Every command item of the window is one the user can reach: in the
    // menu bar, the toolbar or the tables' context menus (of the cells and
    // of the titles).
    QList<QAction *> elsewhere = w.doc().commands().toolbar()->actions();
    for (QVTableView *table : {&w.doc().tableViewLocked(), &w.doc().tableView()})
        for (const QString &name :
             {QStringLiteral("tableActionMenu"), QStringLiteral("tableHeaderActionMenu")})
            if (auto *context = table->findChild<QMenu *>(name))
                walkMenu(*context, {}, [&](QAction &item, const QStringList &) { elsewhere << &item; });
    for (QVCommandAction *command : w.doc().mainWindow().findChildren<QVCommandAction *>()) {
        const bool inPopup = qobject_cast<QMenu *>(command->parent()) &&
                             !qobject_cast<QMenu *>(command->parent())->objectName().isEmpty() &&
                             qobject_cast<QMenu *>(command->parent())->objectName().endsWith(u"Menu");
        if (inPopup)
            continue; // the toolbar's pop-up menus
        EXPECT_TRUE(reachable.contains(command) || elsewhere.contains(command))
            << "no menu shows " << command->text().toStdString();
    }
    // The Columns submenu holds the items of the column commands once each.
    QAction *columns = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column"});
    ASSERT_TRUE(columns && columns->menu());
    QStringList titles;
    for (QAction *item : columns->menu()->actions())
        if (!item->isSeparator())
            titles << item->text();
    for (const char *key :
         {"Montrer", "Masquer", "Tout selectionner", "Aligner le titre", "Aligner le contenu", "Format",
          "Aider la saisie", "Totaliser", "Largeur…", "Ajuster la largeur", "Augmenter la largeur",
          "Diminuer la largeur", "Inserer une colonne apres", "Inserer une colonne avant",
          "Inserer des colonnes…", "Supprimer", "Fix_Left"})
        EXPECT_EQ(titles.count(localized(key)), 1) << key;
    // The type submenu opens while a column is selected to change.
    QAction *type = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Type"});
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->isEnabled());
    w.core().setSelection({});
    type = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Type"});
    ASSERT_TRUE(type);
    EXPECT_FALSE(type->isEnabled());
}

// Each menu and toolbar item that validation enables, chosen in a fresh
// window of each state, changes what the user sees (the list, its undo,
// the selection, the scroll, the find bar, the clipboard) or asks through a
// sheet. Exempt: an item whose check mark is on (choosing again what is
// in force); the toolbar's Refresh, which applies the task again and so
// changes nothing on a list that has not changed since; and Help, which
// opens the help in the browser (its address is checked with the program).
class MenuItemsByState : public ::testing::TestWithParam<DocumentState>
{
};

TEST_P(MenuItemsByState, AnEnabledItemActs)
{
    const DocumentState &state = GetParam();
    std::vector<Item> enabled;
    {
        // Each item is then tried with nothing on the clipboard, whatever a
        // test before this one copied: the items are listed so too.
        QGuiApplication::clipboard()->clear();
        StateWindow w(state.make());
        state.select(w.core());
        QCoreApplication::processEvents();
        walkMenuBar(*w.document, [&](QAction &item, const QStringList &path) {
            auto *command = qobject_cast<QVCommandAction *>(&item);
            if (!command || item.menu() || !item.isEnabled() || (item.isCheckable() && item.isChecked()))
                return;
            enabled.push_back({path, false});
        });
        for (QAction *item : w.document->commands().toolbar()->actions()) {
            auto *command = qobject_cast<QVCommandAction *>(item);
            if (command && command->isEnabled() && command->objectName() != QLatin1String("Refresh") &&
                command->objectName() != QLatin1String("Help"))
                enabled.push_back({{command->objectName()}, true});
        }
    }
    ASSERT_FALSE(enabled.empty());
    if (qEnvironmentVariableIsSet("QUIREL_LIST_ITEMS"))
        for (const Item &item : enabled)
            std::printf("%s: %s\n", state.name, qPrintable(item.path.join(QStringLiteral(" > "))));
    for (const Item &item : enabled) {
        const std::string name = item.path.join(QStringLiteral(" > ")).toStdString();
        StateWindow w(state.make());
        state.select(w.core());
        QGuiApplication::clipboard()->clear();
        // The font panel is shared: one item showed it, the next finds it hidden.
        if (QVFontPanel::hasSharedFontPanel())
            QVFontPanel::sharedFontPanel().hide();
        QCoreApplication::processEvents();
        QAction *action = nullptr;
        if (item.toolbar) {
            action = w.document->commands().toolbarItem(item.path.first());
            ASSERT_TRUE(action) << name;
            w.document->commands().validateToolbar();
        } else {
            action = menuBarItem(*w.document, item.path);
            ASSERT_TRUE(action) << name;
        }
        ASSERT_TRUE(action->isEnabled()) << name;
        const std::string before = whatTheUserSees(w);
        QVBeepCounter beeps;
        action->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(beeps.count(), 0) << state.name << ": " << name << " beeped";
        EXPECT_NE(whatTheUserSees(w), before) << state.name << ": " << name << " did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(States, MenuItemsByState, ::testing::ValuesIn(documentStates()),
                         [](const auto &info) { return std::string(info.param.name); });

// Liste > Colonnes > Montrer lists the hidden columns; an item shows its
// column, as one step that undo takes back.
TEST(MenuItems, TheShowSubmenuShowsItsHiddenColumnUndoably)
{
    OpenedWindow w(20);
    const quint32 columns = w.list().numberOfVisibleColumns();
    const QString hidden = w.list().titleOfColumnAtIndex(GridTest::Comment + 1);
    w.doc().tableView().qvSelectColumn(GridTest::Comment);
    QAction *hide = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Masquer"});
    ASSERT_TRUE(hide);
    ASSERT_TRUE(hide->isEnabled());
    hide->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.list().numberOfVisibleColumns(), columns - 1);
    const QByteArray whileHidden = archiveOf(w.list());

    QAction *show = menuBarItem(w.doc(), {localized("Liste"), localized("QVContextual_Menu_Item_Column"),
                                          localized("Montrer"), hidden});
    ASSERT_TRUE(show) << "the hidden column is listed";
    EXPECT_TRUE(show->isEnabled());
    QVBeepCounter beeps;
    show->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns);
    EXPECT_TRUE(w.list().isColumnWithIdentifierVisible(
        w.list().columnAtIndex(GridTest::Comment + 1)
            ? w.list().columnAtIndex(GridTest::Comment + 1)->identifier()
            : QString()));
    // Shown again, it is no longer listed.
    EXPECT_FALSE(menuBarItem(w.doc(), {localized("Liste"), localized("QVContextual_Menu_Item_Column"),
                                       localized("Montrer"), hidden}));
    w.doc().undoAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list().numberOfVisibleColumns(), columns - 1);
    EXPECT_EQ(archiveOf(w.list()), whileHidden);
}

// A right click on a column title, in either table, selects that column
// and opens the titles' menu: the column commands with the insertions.
TEST(MenuItems, ARightClickOnATitleOpensTheColumnCommands)
{
    OpenedWindow w(20);
    for (QVTableView *table : {&w.doc().tableViewLocked(), &w.doc().tableView()}) {
        const bool locked = table == &w.doc().tableViewLocked();
        SCOPED_TRACE(locked ? "locked table" : "main table");
        const qint32 column = locked ? 0 : GridTest::Comment;
        w.doc().commands().deselectAll();
        QCoreApplication::processEvents();
        ASSERT_FALSE(table->isColumnSelected(column));
        QVTableHeaderView *header = table->headerView();
        const QPoint at = header->headerRectOfColumn(column).center().toPoint();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, header->mapToGlobal(at));
        QApplication::sendEvent(header, &click);
        auto *menu = header->findChild<QMenu *>(QStringLiteral("tableHeaderActionMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        EXPECT_TRUE(table->isColumnSelected(column));
        // The titles' menu, not the cells'.
        for (QMenu *cells : table->findChildren<QMenu *>(QStringLiteral("tableActionMenu")))
            EXPECT_FALSE(cells->isVisible());
        QStringList titles;
        QAction *hide = nullptr;
        for (QAction *item : menu->actions()) {
            const QString title = QString(item->text()).remove(u'&');
            titles << title;
            if (title == localized("Masquer"))
                hide = item;
        }
        for (const char *key :
             {"Montrer", "Masquer", "Tout selectionner", "Aligner le titre", "Aligner le contenu", "Format",
              "Aider la saisie", "Totaliser", "Largeur…", "Ajuster la largeur", "Augmenter la largeur",
              "Diminuer la largeur", "Inserer une colonne apres", "Inserer une colonne avant",
              "Inserer des colonnes…", "Supprimer", "Fix_Left"})
            EXPECT_EQ(titles.count(localized(key)), 1) << key;
        EXPECT_FALSE(titles.contains(localized("QVContextual_Menu_Item_Task")));
        menu->hide();
        if (locked)
            continue;
        // Its commands act on the column clicked.
        const QString title = w.list().titleOfColumnAtIndex(quint32(column) + 1);
        const quint32 columns = w.list().numberOfVisibleColumns();
        ASSERT_TRUE(hide);
        emit menu->aboutToShow();
        ASSERT_TRUE(hide->isEnabled());
        hide->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.list().numberOfVisibleColumns(), columns - 1);
        for (quint32 c = 0; c < w.list().numberOfVisibleColumns(); ++c)
            EXPECT_NE(w.list().titleOfColumnAtIndex(c), title);
    }
}

// Save As has the desktop's key, Ctrl+Shift+S where the desktop names none.
TEST(MenuItems, SaveAsHasItsKey)
{
    OpenedWindow w(5);
    QAction *saveAs = menuBarItemOfKeys(w.doc(), {"Fichier", "Enregistrer sous…"});
    ASSERT_TRUE(saveAs);
    EXPECT_FALSE(saveAs->shortcut().isEmpty());
    EXPECT_TRUE(saveAs->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
}

// The keys of the help's table of shortcuts, in its order, read as key
// sequences (the French names of the keys turned into Qt's).
QList<QKeySequence> helpKeys(const QString &language)
{
    QFile page(QVBundle::mainBundle().resourcePath() + QStringLiteral("/Help/%1/index.html").arg(language));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(page.readAll());
    const qsizetype start = html.indexOf(QStringLiteral("<section id=\"keys\">"));
    const qsizetype end = html.indexOf(QStringLiteral("</section>"), start);
    const QString table = html.mid(start, end - start);
    static const QList<std::pair<QString, QString>> names{{u"Maj"_qs, u"Shift"_qs},
                                                          {u"Retour arrière"_qs, u"Backspace"_qs},
                                                          {u"Début"_qs, u"Home"_qs},
                                                          {u"Fin"_qs, u"End"_qs},
                                                          {u"Page préc."_qs, u"PgUp"_qs},
                                                          {u"Page suiv."_qs, u"PgDown"_qs},
                                                          {u"Umschalt"_qs, u"Shift"_qs},
                                                          {u"Strg"_qs, u"Ctrl"_qs},
                                                          {u"Rücktaste"_qs, u"Backspace"_qs},
                                                          {u"Pos1"_qs, u"Home"_qs},
                                                          {u"Ende"_qs, u"End"_qs},
                                                          {u"Bild auf"_qs, u"PgUp"_qs},
                                                          {u"Bild ab"_qs, u"PgDown"_qs},
                                                          {u"Mayús"_qs, u"Shift"_qs},
                                                          {u"Retroceso"_qs, u"Backspace"_qs},
                                                          {u"Inicio"_qs, u"Home"_qs},
                                                          {u"Fin"_qs, u"End"_qs},
                                                          {u"Re Pág"_qs, u"PgUp"_qs},
                                                          {u"Av Pág"_qs, u"PgDown"_qs},
                                                          {u"−"_qs, u"-"_qs}};
    QList<QKeySequence> keys;
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td>"));
    static const QRegularExpression key(QStringLiteral("<kbd>(.*?)</kbd>"));
    for (auto rows = row.globalMatch(table); rows.hasNext();) {
        QStringList parts;
        for (auto kbds = key.globalMatch(rows.next().captured(1)); kbds.hasNext();) {
            QString name = kbds.next().captured(1);
            for (const auto &[local, qt] : names)
                if (name == local)
                    name = qt;
            parts << name;
        }
        keys << QKeySequence::fromString(parts.join(u'+'));
    }
    return keys;
}

// The help's shortcuts are the menus': each key it gives is on a menu
// item, each item's key is in it, and every language gives the same keys.
// The window has the label and sheet pages, and so the Objet menu, as in
// the program.
// The List menu names the break rows with one word in every language: its
// submenu of breaks and the item that hides them ("Ocultar las rupturas"
// beside "Rupturas", not "Separadores").
TEST(MenuItems, TheBreaksHaveOneNameInTheListMenu)
{
    for (const char *folder : {"French", "English", "Spanish", "German"}) {
        SCOPED_TRACE(folder);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
        const auto language = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
        OpenedWindow w(5);
        QMenu *list = w.doc().commands().menuNamed(QStringLiteral("menuList"));
        ASSERT_NE(list, nullptr);
        emit list->aboutToShow();
        QString breaks;
        QString hide;
        for (QAction *item : list->actions()) {
            if (item->menu() && item->menu()->objectName() == u"menuBreaks")
                breaks = QString(item->text()).remove(u'&');
            if (auto *command = qobject_cast<QVCommandAction *>(item);
                command && command->command() == QVMenuCommand::ShowHideBreaks)
                hide = QString(item->text()).remove(u'&');
        }
        ASSERT_FALSE(breaks.isEmpty());
        ASSERT_FALSE(hide.isEmpty());
        EXPECT_TRUE(hide.contains(breaks, Qt::CaseInsensitive))
            << hide.toStdString() << " / " << breaks.toStdString();
    }
}

TEST(MenuItems, TheHelpGivesTheMenusKeysInEveryLanguage)
{
    QVDocumentLabel::installPages();
    QVDocumentSheet::installPages();
    const auto pages = qScopeGuard([] {
        for (quint32 type : {3u, 4u, 5u, 6u})
            QVDocument::setDisplayPageFactory(type, {});
        QVDocument::setDesignFamilyFactory(3, {});
        QVDocument::setDesignFamilyFactory(5, {});
    });
    OpenedWindow w(5);
    QList<QList<QKeySequence>> menuKeys;
    walkMenuBar(w.doc(), [&](QAction &item, const QStringList &) {
        if (!item.shortcuts().isEmpty())
            menuKeys << item.shortcuts();
    });
    const QList<QKeySequence> english = helpKeys(QStringLiteral("English"));
    ASSERT_GT(english.size(), 20);
    for (const QKeySequence &key : english) {
        const bool onAnItem =
            std::any_of(menuKeys.begin(), menuKeys.end(),
                        [&key](const QList<QKeySequence> &keys) { return keys.contains(key); });
        EXPECT_TRUE(onAnItem) << "the help gives " << key.toString().toStdString() << ", no menu has it";
    }
    for (const QList<QKeySequence> &keys : menuKeys)
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(),
                                [&english](const QKeySequence &key) { return english.contains(key); }))
            << "the help leaves out " << keys.first().toString().toStdString();
    const QDir help(QVBundle::mainBundle().resourcePath() + QStringLiteral("/Help"));
    const QStringList languages = help.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(languages.contains(QStringLiteral("French")));
    for (const QString &language : languages) {
        const QList<QKeySequence> keys = helpKeys(language);
        EXPECT_EQ(keys, english) << language.toStdString();
        QFile page(help.filePath(language + QStringLiteral("/index.html")));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // Nothing the program already does is promised for later, and the
        // sort is reached where it is.
        EXPECT_FALSE(html.contains(QStringLiteral("(in a later version)")) ||
                     html.contains(QStringLiteral("(dans une version prochaine)")))
            << language.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<kbd>Alt</kbd>"))) << language.toStdString();
    }
}

} // namespace
