#pragma once
// The data source and delegate of a document window's pair of tables: the
// read side (values, totals, row kinds and heights) is the grid's list
// source; this adds what the window sends back to the headless document:
// typed values become cell commits, the tables' selections are mirrored
// into the document's selection, and header clicks, column moves and
// column resizes are reported (by the list's column: the locked table's
// columns first, then the main table's, as the pair maps them).

#include "table/QVListTableDataSource.h"
#include "table/QVTableViewDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QVDocumentSelection;
class QVListDocument;
class QVTablePair;
class QVTableColumn;
class QVTableView;

class QVDocumentDataSource : public QObject, public QVListTableDataSource, public QVTableViewDelegate
{
    Q_OBJECT
public:
    QVDocumentDataSource(QVListDocument &document, QVListTableLayout &layout, QVTablePair &tables);

    // A value typed into a cell: committed on the headless document (which
    // registers the undo), nothing when the cell may not be edited or
    // already holds the value. True when something was committed.
    bool tableViewSetObjectValueForTableColumnRow(QVTableView &table, const QVTableColumn &column, qint32 row,
                                                  const QVariant &value);

    // What asks the docked editor before a cell is committed: true when the
    // commit may go on now; a refusing editor runs `resume` once it may.
    using EditorGate = std::function<bool(std::function<void()> resume)>;
    void setEditorGate(EditorGate gate) { mEditorGate = std::move(gate); }

    // The document's selection shown in the tables (after a command chose it).
    void applyDocumentSelection(const QVDocumentSelection &selection);
    // The tables show the selection, the document told nothing.
    void showSelectionInTables(const QVDocumentSelection &selection);

    // Header clicks (after the click selected): a click on the sole
    // selected column again within two seconds sorts by it, toggling its
    // order inside the current sort; with `alone` (Alt) the sort becomes
    // that column alone, at any time.
    void tableViewDidClickTableColumn(QVTableView &table, qint32 column, bool alone = false) override;
    void tableViewColumnDidMove(QVTableView &table, qint32 oldColumn, qint32 newColumn);
    // A title's edge dragged: the column's new width, to be recorded.
    void tableViewColumnDidResize(QVTableView &table, qint32 column, double oldWidth) override;

    // QVTableViewDelegate
    void tableViewSelectionDidChange(QVTableView &table) override;
    bool tableViewShouldEditTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                           int row) const override;

signals:
    // The tables' selection changed (by the user or by a command).
    void selectionDidChange();
    void columnClicked(qint32 displayIndex);
    void columnMoved(qint32 oldDisplayIndex, qint32 newDisplayIndex);
    void columnResized(qint32 displayIndex, double oldWidth, double newWidth);

private:
    QVListDocument &mListDocument;
    QVTablePair &mTables;
    QVTableView &mMain;
    QVTableView &mLocked;
    bool mApplying = false;
    EditorGate mEditorGate;
    // The last single click on a sole selected column, for the sorting click.
    QString mSelectedColumnIdentifier;
    QDateTime mSelectedColumnDate;
};
