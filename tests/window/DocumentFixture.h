#pragma once
// Documents for the window's and the program's tests: the grid's test list
// (a locked name, a sum of amounts, a subtotal after every city) written
// into a temporary folder by the core's own archive writer, and opened in
// a real document window with a scripted presenter.

#include "../table/GridTestList.h"

#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace DocumentTest {

// Writes the test list of `rows` rows at `path`; false when it cannot.
inline bool writeFixture(const QString &path, quint32 rows = 60)
{
    std::unique_ptr<QVListDocument> document = GridTest::makeDocument({.rows = rows});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && writeArchivedList(document->list(), &file) && file.flush();
}

// The value a cell of the main table shows.
inline QVariant shown(QVDocument &document, int column, int row)
{
    QVTableView &table = document.tableView();
    return document.dataSource().objectValueForTableColumnRow(table, *table.tableColumnAt(column), row);
}

// Types a value into a cell of the main table, as the cell editor will.
inline bool type(QVDocument &document, int column, int row, const QVariant &value)
{
    QVTableView &table = document.tableView();
    return document.dataSource().tableViewSetObjectValueForTableColumnRow(table, *table.tableColumnAt(column),
                                                                          row, value);
}

// The first data row of the list.
inline int firstDataRow(QVDocument &document)
{
    const QVIntegerArray &rows = document.listDocument().list().currentRows();
    for (quint32 r = 0; r < rows.numberOfItems(); ++r)
        if (rows.intAtLocation(r) >= 0)
            return int(r);
    return -1;
}

inline QByteArray archiveOf(const QVList &list)
{
    return archivedDataWithList(list);
}

// An untitled window over the grid's test list, shown 1100 by 600 with a
// scripted presenter, nothing to undo yet.
struct OpenedWindow
{
    std::unique_ptr<QVDocument> document;
    QVScriptedSheetPresenter presenter;

    explicit OpenedWindow(quint32 rows) : OpenedWindow(GridTest::makeDocument({.rows = rows})) {}
    // A window over a list of the test's own.
    explicit OpenedWindow(std::unique_ptr<QVListDocument> made)
    {
        EXPECT_TRUE(GridTest::loadTestFonts());
        QVDocumentController::Opening opening;
        opening.document = std::move(made);
        opening.document->updateTableView(true);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->mainWindow().resize(1100, 600);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        document->listDocument().undoManager().removeAllActions();
    }
    QVDocument &doc() { return *document; }
    QVListDocument &core() { return document->listDocument(); }
    QVList &list() { return core().editableList(); }
};

// --- the menu bar as the user walks it

inline QString localized(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}

// Every item of the menu bar, walked as a user opens the menus: each menu
// shown (filled and validated) before its items are read. `path` gathers
// the titles leading to each item.
inline void walkMenu(QMenu &menu, QStringList path,
                     const std::function<void(QAction &, const QStringList &)> &visit)
{
    emit menu.aboutToShow();
    for (QAction *item : menu.actions()) {
        if (item->isSeparator())
            continue;
        QStringList here = path;
        here << item->text();
        visit(*item, here);
        if (item->menu())
            walkMenu(*item->menu(), here, visit);
    }
}

inline void walkMenuBar(QVDocument &document,
                        const std::function<void(QAction &, const QStringList &)> &visit)
{
    for (QAction *top : document.mainWindow().menuBar()->actions())
        if (top->menu())
            walkMenu(*top->menu(), {top->text()}, visit);
}

// The item at the end of `titles` in the menu bar, each menu on the way
// shown as the user opens it.
inline QAction *menuBarItem(QVDocument &document, const QStringList &titles)
{
    QList<QAction *> items = document.mainWindow().menuBar()->actions();
    QAction *found = nullptr;
    for (const QString &title : titles) {
        found = nullptr;
        for (QAction *item : items)
            if (item->text() == title) {
                found = item;
                break;
            }
        if (!found)
            return nullptr;
        if (QMenu *menu = found->menu()) {
            emit menu->aboutToShow();
            items = menu->actions();
        }
    }
    return found;
}

inline QAction *menuBarItemOfKeys(QVDocument &document, std::initializer_list<const char *> keys)
{
    QStringList titles;
    for (const char *key : keys)
        titles << localized(key);
    return menuBarItem(document, titles);
}

} // namespace DocumentTest
