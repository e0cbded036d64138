#pragma once
// The document window of the editing tests: the grid's test list with the
// name, town and reference locked and amount, date, paid and score in the
// main table (the other columns hidden), shown and active, with helpers
// that type, click and read cells as a user would.
#include "DocumentFixture.h"

#include "document/QVDocumentFiles.h"
#include "document/QVDocumentSelection.h"
#include "platform/QVUndoManager.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVBeep.h"
#include "window/QVDocumentEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace EditingTest {

using namespace DocumentTest;

// The test list with the name, town and reference locked and amount, date,
// paid and score in the main table (the other columns hidden).
struct Window
{
    QTemporaryDir folder;
    std::unique_ptr<QVDocument> document;
    QVScriptedSheetPresenter presenter;
    QVBeepCounter beeps;
    // Another window of the program, to take the activation away.
    QWidget other;

    Window()
    {
        const QString path = folder.filePath(QStringLiteral("Clients.quirel"));
        EXPECT_TRUE(writeFixture(path, 40));
        QVError error;
        std::shared_ptr<QVList> list = QVDocumentFiles::readFile(path).list;
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(std::move(list));
        opening.document->updateTableView(true);
        opening.filePath = path;
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        QVListDocument &core = document->listDocument();
        QVDocumentSelection lock;
        lock.columns = {1, 2};
        core.setSelection(lock);
        EXPECT_TRUE(core.commitFixColumns());
        QVDocumentSelection hide;
        hide.columns = {7, 8, 9};
        core.setSelection(hide);
        EXPECT_TRUE(core.commitHideColumns());
        core.undoManager().removeAllActions();
        document->mainWindow().resize(1000, 600);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
        QApplication::setActiveWindow(&document->mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&document->mainWindow()));
        beeps.reset();
    }
    // Another window becomes the active one; then the document's again.
    void deactivate()
    {
        other.resize(200, 100);
        other.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        QCoreApplication::processEvents();
    }
    void activate()
    {
        document->mainWindow().activateWindow();
        QApplication::setActiveWindow(&document->mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&document->mainWindow()));
        QCoreApplication::processEvents();
    }
    QVDocument &doc() { return *document; }
    QVTableView &locked() { return document->tableViewLocked(); }
    QVTableView &main() { return document->tableView(); }
    QVTableView &table(char which) { return which == 'L' ? locked() : main(); }
    QVDocumentEditing &editing() { return document->editing(); }
    QVListDocument &core() { return document->listDocument(); }
    int displayed() { return int(core().list().numberOfDisplayedRows()); }
    QVTableViewEditor *editor()
    {
        QVTableViewEditor *open = locked().editionView();
        return open ? open : main().editionView();
    }
    QLineEdit *field()
    {
        auto *text = qobject_cast<QVTableViewEditionView *>(editor());
        return text ? &text->textField() : nullptr;
    }
    // Where the keys go: the open editor's control, else the focused table.
    QWidget *keyTarget()
    {
        if (QVTableViewEditor *open = editor())
            return open->control();
        return locked().hasFocus() ? static_cast<QWidget *>(&locked()) : &main();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    void typeText(const QString &text)
    {
        for (QChar c : text) {
            QTest::keyClick(keyTarget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    QPoint cellCenter(QVTableView &t, int column, int row)
    {
        t.scrollRowToVisible(row);
        t.scrollColumnToVisible(column);
        return t.frameOfCellAtColumnRow(column, row)
            .translated(-t.visibleRect().topLeft())
            .center()
            .toPoint();
    }
    void click(QVTableView &t, int column, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(t.viewport(), Qt::LeftButton, modifiers, cellCenter(t, column, row));
        QCoreApplication::processEvents();
    }
    // The selected single cell as "L2,5" / "M0,5", or "" when none.
    std::string single()
    {
        const auto cell = editing().singleCell();
        if (!cell)
            return "";
        return (cell->table == &locked() ? "L" : "M") + std::to_string(cell->cell.x()) + "," +
               std::to_string(cell->cell.y());
    }
    QVariant value(char which, int column, int row)
    {
        QVTableView &t = table(which);
        return doc().dataSource().objectValueForTableColumnRow(t, *t.tableColumnAt(column), row);
    }
    QByteArray archive() { return archiveOf(core().list()); }
    // Turns data-entry assistance on for the town column.
    bool assistTown()
    {
        QVDocumentSelection town;
        town.columns = {1};
        core().setSelection(town);
        return core().commitDataEntryAssist(true);
    }
};

inline std::string at(char table, int column, int row)
{
    return table + std::to_string(column) + "," + std::to_string(row);
}

} // namespace EditingTest
