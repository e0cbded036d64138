#pragma once
// Documents for the window's and the program's tests: the grid's test list
// (a locked name, a sum of amounts, a subtotal after every city) written
// into a temporary folder by the core's own archive writer, and opened in
// a real document window with a scripted presenter.

#include "../table/GridTestList.h"

#include "model/QVListArchive.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <QFile>
#include <QTemporaryDir>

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

} // namespace DocumentTest
