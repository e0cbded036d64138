// The program from the keyboard alone, on the real windows:
// - every menu title and item of the document window, the preferences
//   window and the release notes window has one mnemonic, no two alike in
//   one menu, in each of the four languages; F10, Alt and a title's letter
//   open the menus;
// - the document window's focus chain: Tab through the controls area after
//   area, the grid keeping Tab for its cells; Ctrl+Tab and F6 from area to
//   area, from the grid to the docked editor and back, from the label
//   editor's canvas to its inspector;
// - Escape closes the font panel.
#include "../labels/LabelWindowFixture.h"
#include "DocumentFixture.h"

#include "controls/QVActionMenuButton.h"
#include "controls/QVFontPanel.h"
#include "controls/QVHoldButton.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "editors/QVPattern_TableView.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "formula/QVFunctions.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextView.h"
#include "model/QVColumn.h"
#include "platform/QVUndoManager.h"
#include "services/QVPreferencesController.h"
#include "services/QVReleaseNotesWindow.h"
#include "sheets/QVDocumentSheet.h"
#include "support/RunningLanguage.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVMenuMnemonics.h"
#include "window/QVDocumentCommands.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace DocumentTest;

namespace {

// The mnemonics on, for the test's life.
struct MnemonicsOn
{
    MnemonicsOn() { QVMenuMnemonics::setInstalled(true); }
    ~MnemonicsOn() { QVMenuMnemonics::setInstalled(false); }
};

// Checks one menu as it shows now: each item that is a command (not a
// name, a sample or a heading) has one marker, on a letter or a digit, and
// no two items share theirs. `seen` gathers the markers of a menu over the
// states it is checked in, item by item.
void checkMenuMnemonics(const QString &where, const QList<QAction *> &items,
                        std::map<QString, std::set<QString>> *titles = nullptr)
{
    std::map<QString, QString> byLetter;
    for (QAction *item : items) {
        if (item->isSeparator() || !item->isVisible() || item->text().isEmpty() ||
            QVMenuMnemonics::hasPlainTitle(item))
            continue;
        const QString title = item->text();
        // The key that reaches it: an accented letter by its plain one.
        const QString letter = QVMenuMnemonics::mnemonicKeyOf(title);
        EXPECT_FALSE(letter.isEmpty())
            << where.toStdString() << ": \"" << title.toStdString() << "\" has no mnemonic";
        if (letter.isEmpty())
            continue;
        EXPECT_EQ(title.count(u'&') - 2 * title.count(QStringLiteral("&&")), 1)
            << where.toStdString() << ": " << title.toStdString();
        const QChar c = letter.at(0);
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            << where.toStdString() << ": \"" << title.toStdString() << "\" underlines "
            << letter.toStdString();
        const auto [at, added] = byLetter.emplace(letter, title);
        EXPECT_TRUE(added) << where.toStdString() << ": \"" << title.toStdString() << "\" and \""
                           << at->second.toStdString() << "\" share " << letter.toStdString();
        if (titles)
            (*titles)[where].insert(title);
    }
}

// A menu of names (functions) rather than commands: at least `least` items,
// each with a letter of its own rather than a plain title, which the walk
// of the menus would pass over.
void expectEveryItemMarked(const QMenu &menu, const QString &where, int least)
{
    int items = 0;
    for (QAction *item : menu.actions()) {
        if (item->isSeparator())
            continue;
        ++items;
        EXPECT_FALSE(QVMenuMnemonics::hasPlainTitle(item)) << where.toStdString() << ": "
                                                           << item->text().toStdString();
        EXPECT_FALSE(QVMenuMnemonics::mnemonicOf(item->text()).isEmpty())
            << where.toStdString() << ": \"" << item->text().toStdString() << "\" has no mnemonic";
    }
    EXPECT_GE(items, least) << where.toStdString();
}

// A menu and its submenus, each shown as the user opens it (filled and
// validated) before it is read.
void checkMenuTree(QMenu &menu, const QString &where, int *menusChecked)
{
    emit menu.aboutToShow();
    checkMenuMnemonics(where, menu.actions());
    for (QAction *item : menu.actions())
        if (item->menu() && item->isVisible())
            checkMenuTree(*item->menu(), where + QStringLiteral(" > ") + QString(item->text()).remove(u'&'),
                          menusChecked);
    emit menu.aboutToHide();
    ++*menusChecked;
}

// The menus of a window: its menu bar's titles, their menus, the context
// menus of the grid's cells and of its titles, and the menus of the buttons
// the window shows (the editors' Objet button and its neighbours).
void checkWindowMenus(QMainWindow &window, const QString &where, int *menusChecked, bool grid = true)
{
    if (!window.menuWidget())
        return;
    checkMenuMnemonics(where + QStringLiteral(" / menu bar"), window.menuWidget()->actions());
    for (QAction *title : window.menuWidget()->actions())
        if (title->menu())
            checkMenuTree(*title->menu(), where + QStringLiteral(" / ") + QString(title->text()).remove(u'&'),
                          menusChecked);
    for (const QString &name : {QStringLiteral("tableActionMenu"), QStringLiteral("tableHeaderActionMenu")}) {
        const QList<QMenu *> menus = window.findChildren<QMenu *>(name);
        EXPECT_EQ(menus.size(), grid ? 2 : 0) << where.toStdString() << ": " << name.toStdString();
        for (QMenu *context : menus)
            checkMenuTree(*context, where + QStringLiteral(" / ") + name, menusChecked);
    }
    for (QToolButton *button : window.findChildren<QToolButton *>())
        if (button->menu() && button->isVisibleTo(&window))
            checkMenuTree(*button->menu(),
                          where + QStringLiteral(" / button ") +
                              (button->text().isEmpty() ? button->objectName() : button->text()),
                          menusChecked);
    // The buttons that are menus or hold one (the family's button, the
    // editors' Objet and Aligner, the sort-and-search button, the
    // toolbar's icons), filled as their owner fills them before they open.
    for (QVHoldButton *button : window.findChildren<QVHoldButton *>())
        if (button->menu() && button->isVisibleTo(&window)) {
            emit button->willShowMenu(button->menu());
            checkMenuTree(*button->menu(),
                          where + QStringLiteral(" / button ") +
                              (button->text().isEmpty() ? button->objectName() : button->text()),
                          menusChecked);
        }
}

// Selects visible column `column` of the document, as a click on its title.
void selectVisibleColumn(QVDocument &document, int column)
{
    QVDocumentSelection selection;
    selection.columns = {column};
    document.listDocument().selectAndAnnounce(selection);
    QCoreApplication::processEvents();
}

// Runs the command item of a menu bar menu, as its click would.
void runMenuCommand(QVDocument &document, const char *menuName, QVMenuCommand command)
{
    QMenu *menu = document.commands().menuNamed(QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    emit menu->aboutToShow();
    for (QAction *item : menu->actions())
        if (auto *each = qobject_cast<QVCommandAction *>(item); each && each->command() == command) {
            document.commands().perform(*each);
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no item of command " << int(command) << " in " << menuName;
}

QWidget *focusAreaOf(QVDocument &document, QWidget *widget)
{
    for (QWidget *area : document.focusAreas())
        if (widget && (area == widget || area->isAncestorOf(widget)))
            return area;
    return nullptr;
}

} // namespace

TEST(Mnemonics, EveryMenuItemHasOneInEachLanguageNoTwoAlikeInAMenu)
{
    MnemonicsOn mnemonics;
    for (const char *folder : {"French", "English", "Spanish", "German"}) {
        SCOPED_TRACE(folder);
        RunningLanguage language(folder);
        QVDocumentSheet::installPages();
        // The sheet's pages go once the window has.
        const auto sheetPages = qScopeGuard([] {
            QVDocument::setDisplayPageFactory(5, {});
            QVDocument::setDisplayPageFactory(6, {});
            QVDocument::setDesignFamilyFactory(5, {});
        });
        LabelTest::LabelWindow w(20);
        int menus = 0;
        QVDocument &doc = w.doc();
        const QString name = QString::fromLatin1(folder);
        // In each display type, with a column of each kind selected, and
        // with every toggle of the View and List menus turned both ways.
        for (quint32 type : {0u, 2u, 3u, 4u, 5u, 6u, 0u}) {
            doc.qvSetDisplayTypeUI32(type);
            w.settle();
            checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" type %1").arg(type), &menus);
        }
        // The design editors' menus of functions (page, pages, document,
        // task, today): the sheet editor's Fonctions button and the menu of
        // a function's field in a label's text. Their names take letters as
        // commands do.
        {
            doc.qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
            w.settle();
            QVDocumentSheet *sheet = QVDocumentSheet::of(doc);
            ASSERT_NE(sheet, nullptr);
            QVActionMenuButton *functions = sheet->editorBar().tokenButton();
            ASSERT_TRUE(functions->isVisibleTo(&doc.mainWindow()) && functions->menu());
            emit functions->willShowMenu(functions->menu());
            expectEveryItemMarked(*functions->menu(), name + QStringLiteral(" sheet editor > Fonctions"), 5);
            checkMenuTree(*functions->menu(), name + QStringLiteral(" sheet editor > Fonctions"), &menus);

            w.showEditor();
            auto text = std::make_shared<QVLabelText>();
            text->setBounds(QRectF(10, 10, 200, 30));
            w.add({text});
            w.canvas().selectGraphic(text);
            w.canvas().startEditingGraphic(text);
            w.settle();
            QVLabelTextView *editor = w.canvas().textEditor();
            ASSERT_NE(editor, nullptr);
            editor->addFunctionTokenInRange(QVLabelTextFunctions::sharedManager().functionName(
                                                QVLabelTextFunctions::kPageIndex),
                                            QVLabelTextFunctions::kPageIndex, 0, 0);
            QMenu *field = editor->tokenMenu(0);
            ASSERT_NE(field, nullptr);
            expectEveryItemMarked(*field, name + QStringLiteral(" label text > function field"), 5);
            checkMenuTree(*field, name + QStringLiteral(" label text > function field"), &menus);
            w.canvas().endEditing();
            w.settle();
            doc.qvSetDisplayTypeUI32(0);
            w.settle();
        }
        for (int column : {0, 3, 4, 5, 6}) {
            selectVisibleColumn(doc, column);
            checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" column %1").arg(column), &menus);
        }
        // The task editor's panes with their buttons and pop-ups.
        QVEditor_Task::installFactory();
        const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
        for (const char *tab : {"1", "2", "3"}) {
            ASSERT_TRUE(doc.showTaskEditor(QString::fromLatin1(tab)));
            w.settle();
            // A text, a number and a date column: each kind's operators
            // and breaks.
            for (int column : {0, 3, 4}) {
                selectVisibleColumn(doc, column);
                w.settle();
                checkWindowMenus(
                    doc.mainWindow(),
                    name + QStringLiteral(" task editor %1 column %2").arg(QLatin1String(tab)).arg(column),
                    &menus);
            }
        }
        // The formula pane of a column without data: its Fonctions menu,
        // a submenu per family of the language's functions.
        {
            ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("1")));
            w.settle();
            auto *task = qobject_cast<QVEditor_Task *>(doc.qvEditor());
            ASSERT_NE(task, nullptr);
            QVListDocument::InsertColumnsOptions options;
            options.type = QVColumn::Text;
            ASSERT_TRUE(doc.listDocument().commitInsertColumns(options));
            w.settle();
            selectVisibleColumn(doc, doc.listDocument().selectedColumn());
            task->columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kFormule) - 1);
            w.settle();
            QToolButton *functions = doc.mainWindow().findChild<QToolButton *>(
                QStringLiteral("mColumnRelationFunctionsButton"));
            ASSERT_NE(functions, nullptr);
            ASSERT_TRUE(functions->isVisibleTo(&doc.mainWindow()) && functions->menu());
            int families = 0;
            for (QAction *family : functions->menu()->actions())
                families += family->menu() && !family->menu()->isEmpty() ? 1 : 0;
            EXPECT_GE(families, 5);
            checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" formula"), &menus);
            // Each function reads as its name: where a menu's letters run
            // out, the figure that reaches a function stands apart from it,
            // in the column of the items' keys.
            QSet<QString> names;
            for (const QVFunctions::Family &family : QVFunctions::sharedManager().menuFamilies())
                for (const QVFunctions::Entry &entry : family.functions)
                    names.insert(entry.menuTitle());
            for (QAction *family : functions->menu()->actions())
                if (family->menu())
                    for (QAction *item : family->menu()->actions()) {
                        const QString shown = QVMenuMnemonics::withoutMarker(item->text().section(u'\t', 0, 0));
                        EXPECT_TRUE(names.contains(shown)) << name.toStdString() << ": \""
                                                           << item->text().toStdString() << "\"";
                    }
        }
        for (QVMenuCommand toggle : {QVMenuCommand::ShowHideSource, QVMenuCommand::ShowHideEditor,
                                     QVMenuCommand::ShowHideStyles, QVMenuCommand::ToggleBorder}) {
            runMenuCommand(doc, "menuDisplay", toggle);
            checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" toggled"), &menus);
        }
        for (QVMenuCommand toggle : {QVMenuCommand::ShowHideBreaks, QVMenuCommand::ShowHideDatas}) {
            runMenuCommand(doc, "menuList", toggle);
            checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" toggled"), &menus);
            runMenuCommand(doc, "menuList", toggle);
        }
        // Something to undo and to redo: the Edit menu's titles with a name.
        selectVisibleColumn(doc, 3);
        ASSERT_TRUE(doc.listDocument().commitIncreaseColumnWidth());
        doc.listDocument().undoManager().closeImplicitGroup();
        checkWindowMenus(doc.mainWindow(), name + QStringLiteral(" undo"), &menus);
        const QString undoTitle = doc.undoAction()->text();
        EXPECT_FALSE(QVMenuMnemonics::mnemonicOf(undoTitle).isEmpty()) << undoTitle.toStdString();
        EXPECT_TRUE(
            QString(undoTitle).remove(u'&').contains(doc.listDocument().undoManager().undoActionName()))
            << undoTitle.toStdString();
        EXPECT_GT(menus, 40);

        auto controller = std::make_unique<QVPreferencesController>();
        controller->showPreferencesWindow();
        checkWindowMenus(*controller->preferencesWindow(), name + QStringLiteral(" preferences"), &menus,
                         false);
        controller.reset();
        QVReleaseNotesWindow notes;
        checkWindowMenus(*notes.window(), name + QStringLiteral(" release notes"), &menus, false);
    }
}

TEST(Mnemonics, TheMenusTablesMarkOneLetterOfTheirTitles)
{
    for (const QString &folder : QVBundle::languageFolders()) {
        const QHash<QString, QString> table =
            QVBundle::mainBundle().tableInLanguage(QString::fromLatin1(QVMenuMnemonics::kTable), folder);
        EXPECT_GT(table.size(), 100) << folder.toStdString();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QString plain = it.value();
            plain.remove(plain.indexOf(u'&'), 1);
            EXPECT_EQ(plain, it.key()) << folder.toStdString() << ": " << it.value().toStdString();
            EXPECT_EQ(it.value().count(u'&'), 1) << folder.toStdString() << ": " << it.value().toStdString();
        }
    }
}

TEST(Mnemonics, F10AltAndATitlesLetterOpenTheMenus)
{
    MnemonicsOn mnemonics;
    RunningLanguage language("French");
    OpenedWindow w(10);
    QMainWindow &window = w.doc().mainWindow();
    QMenuBar *bar = window.menuBar();
    ASSERT_EQ(bar->actions().first()->text(), QStringLiteral("&Fichier"));
    w.doc().tableView().setFocus();
    QApplication::setActiveWindow(&window);

    // F10: the first menu opens.
    QTest::keyClick(&w.doc().tableView(), Qt::Key_F10);
    QMenu *file = bar->actions().first()->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 2000));

    // Alt with a title's letter: that menu. Alt+E is "Édition", whose
    // accented letter the plain one reaches.
    w.doc().tableView().setFocus();
    QMenu *edit = bar->actions().at(1)->menu();
    ASSERT_EQ(QString(bar->actions().at(1)->text()).remove(u'&'), QStringLiteral("Édition"));
    const QString letter = QVMenuMnemonics::mnemonicKeyOf(bar->actions().at(1)->text());
    ASSERT_EQ(letter, QStringLiteral("e"));
    QTest::keyClick(&w.doc().tableView(), letter.at(0).toLatin1(), Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 2000));
    // In the open menu, an item's letter runs it: "Tout sélectionner".
    QAction *selectAll = nullptr;
    for (QAction *item : edit->actions())
        if (QString(item->text()).remove(u'&') == QVLocalizedString(QStringLiteral("Tout sélectionner")))
            selectAll = item;
    ASSERT_NE(selectAll, nullptr);
    bool ran = false;
    QObject::connect(selectAll, &QAction::triggered, [&ran] { ran = true; });
    QTest::keyClick(edit, QVMenuMnemonics::mnemonicOf(selectAll->text()).at(0).toLatin1());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
    EXPECT_FALSE(edit->isVisible());

    // Alt alone: the menu bar takes the keyboard, on its first title.
    w.doc().tableView().setFocus();
    QTest::keyPress(&w.doc().tableView(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&w.doc().tableView(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() != nullptr; }, 2000));
    QTest::keyClick(bar, Qt::Key_Escape);
}

// Alt and a title's letter open that menu in every language, whatever the
// window shows beside the menu bar: the task pop-up of the docked editor
// shows its task's name ("Alle Zeilen" in German) without the marker the
// name's menu item carries, so that it takes no Alt letter of its own.
TEST(Mnemonics, EachTitlesLetterOpensItsMenuInEveryLanguage)
{
    MnemonicsOn mnemonics;
    QVEditor_Task::installFactory();
    const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
    for (const char *folder : {"French", "English", "Spanish", "German"}) {
        SCOPED_TRACE(folder);
        RunningLanguage language(folder);
        OpenedWindow w(10);
        QMainWindow &window = w.doc().mainWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(w.doc().showTaskEditor(QStringLiteral("1")));
        QCoreApplication::processEvents();
        QToolButton *taskPopup = window.findChild<QToolButton *>(QStringLiteral("mTaskPopup"));
        ASSERT_NE(taskPopup, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return taskPopup->isVisible() && !taskPopup->text().isEmpty(); }, 2000));
        EXPECT_TRUE(QVMenuMnemonics::mnemonicOf(taskPopup->text()).isEmpty())
            << taskPopup->text().toStdString();
        for (QAction *title : window.menuBar()->actions()) {
            const QString letter = QVMenuMnemonics::mnemonicKeyOf(title->text());
            ASSERT_FALSE(letter.isEmpty()) << title->text().toStdString();
            w.doc().tableView().setFocus();
            QTest::keyClick(&w.doc().tableView(), letter.at(0).toLatin1(), Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return title->menu()->isVisible(); }, 2000))
                << title->text().toStdString();
            QTest::keyClick(title->menu(), Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !title->menu()->isVisible(); }, 2000));
        }
    }
}

// The task pop-up shows the current task by its name, an "&" in it too,
// rather than the changed task's first item.
TEST(Mnemonics, TheTaskPopupShowsATaskWhoseNameHoldsAnAmpersand)
{
    MnemonicsOn mnemonics;
    QVEditor_Task::installFactory();
    const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
    RunningLanguage language("French");
    OpenedWindow w(10);
    const QString name = QStringLiteral("Achats & ventes");
    ASSERT_TRUE(w.doc().listDocument().commitSaveTask(name, QVTask::SortFlag));
    ASSERT_TRUE(w.doc().showTaskEditor(QStringLiteral("1")));
    QCoreApplication::processEvents();
    auto *taskPopup = w.doc().mainWindow().findChild<QToolButton *>(QStringLiteral("mTaskPopup"));
    ASSERT_NE(taskPopup, nullptr);
    // A button shows "&&" as "&".
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return taskPopup->text() == QStringLiteral("Achats && ventes"); }, 2000))
        << taskPopup->text().toStdString();
}

TEST(Keyboard, CtrlTabGoesFromAreaToAreaAndTabFromControlToControl)
{
    RunningLanguage language("French");
    QVEditor_Task::installFactory();
    OpenedWindow w(20);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(doc.showTaskEditor(QStringLiteral("1")));
    QCoreApplication::processEvents();
    QVTableView &table = doc.tableView();
    QApplication::setActiveWindow(&doc.mainWindow());
    table.setFocus();
    // A cell selected: Tab goes from cell to cell, in the grid.
    QVDocumentSelection cell;
    cell.cells = {QRect(2, 1, 1, 1)};
    doc.listDocument().selectAndAnnounce(cell);
    QCoreApplication::processEvents();
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &table);
    EXPECT_EQ(doc.listDocument().selection().cells.value(0).x(), 3);

    // Ctrl+Tab: the docked editor, at the control last used there.
    QWidget *editorArea =
        focusAreaOf(doc, doc.mainWindow().findChild<QWidget *>(QStringLiteral("mEditorView")));
    ASSERT_NE(editorArea, nullptr);
    QTest::keyClick(&table, Qt::Key_Tab, Qt::ControlModifier);
    QWidget *inEditor = QApplication::focusWidget();
    ASSERT_NE(inEditor, nullptr);
    EXPECT_EQ(focusAreaOf(doc, inEditor), editorArea) << inEditor->metaObject()->className();
    // Tab from control to control of the editor, each once, then on to the
    // next area; Shift+Tab comes back to the last one.
    const QList<QWidget *> controls = doc.focusChainOfArea(editorArea);
    ASSERT_GE(controls.size(), 2);
    EXPECT_TRUE(controls.contains(inEditor));
    controls.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walked{controls.first()};
    for (int i = 0; i < 50; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (focusAreaOf(doc, focus) != editorArea)
            break;
        EXPECT_FALSE(walked.contains(focus)) << focus->metaObject()->className();
        walked.append(focus);
    }
    EXPECT_NE(focusAreaOf(doc, QApplication::focusWidget()), editorArea);
    EXPECT_GE(walked.size(), 3);
    EXPECT_EQ(walked.last(), controls.last());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), walked.last());

    // Ctrl+Tab goes round every area and back to the grid, where it was.
    table.setFocus();
    const QList<QWidget *> areas = doc.focusAreas();
    ASSERT_GE(areas.size(), 3);
    QList<QWidget *> visited;
    for (int i = 0; i < 10 && visited.size() < areas.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QWidget *area = focusAreaOf(doc, QApplication::focusWidget());
        ASSERT_NE(area, nullptr);
        if (area == focusAreaOf(doc, &table))
            break;
        visited.append(area);
    }
    EXPECT_EQ(QApplication::focusWidget(), &table);
    EXPECT_TRUE(visited.contains(editorArea));
    EXPECT_TRUE(visited.contains(
        focusAreaOf(doc, doc.mainWindow().findChild<QWidget *>(QStringLiteral("mSourcePane")))));
    // F6 as Ctrl+Tab, Shift+F6 back.
    QTest::keyClick(&table, Qt::Key_F6);
    EXPECT_EQ(focusAreaOf(doc, QApplication::focusWidget()), editorArea);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &table);
    QVEditor::setFactory(QVEditor::kTaskEditor, {});
}

TEST(Keyboard, CtrlTabGoesFromTheLabelCanvasToItsInspector)
{
    RunningLanguage language("French");
    LabelTest::LabelWindow w(10);
    w.showEditor();
    QVDocument &doc = w.doc();
    QApplication::setActiveWindow(&doc.mainWindow());
    QWidget *canvas = &w.canvas();
    canvas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    QWidget *inspector = w.side().inspector() ? w.side().inspector()->view() : nullptr;
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(inspector->isVisible());
    QTest::keyClick(canvas, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(inspector->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // And Ctrl+Shift+Tab back to the canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
}

TEST(Keyboard, EscapeClosesTheFontPanel)
{
    OpenedWindow w(10);
    w.doc().orderFrontFontPanel();
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLineEdit *field = panel.fontDialog().findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(&panel);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    // Shown again, whole.
    w.doc().orderFrontFontPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.fontDialog().isVisible());
    // Escape on the panel itself.
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
}

// A document's window, once shown, has the keys in its list (Down moves in
// the table), not in the first control of its focus chain, the styles'
// pop-up, which Down opened.
TEST(Keyboard, AShownWindowGivesTheKeysToItsList)
{
    OpenedWindow w(5);
    QVDocument &doc = w.doc();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&doc.mainWindow()));
    const QWidget *keys = doc.mainWindow().focusWidget();
    ASSERT_TRUE(keys);
    EXPECT_TRUE(keys == &doc.tableView() || doc.tableView().isAncestorOf(keys))
        << keys->metaObject()->className();
}
