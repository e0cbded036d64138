#pragma once
// The data source and delegate of a document window's pair of tables: the
// read side (values, totals, row kinds and heights) is the grid's list
// source; this adds what the window sends back to the headless document:
// typed values become cell commits and the tables' selections are mirrored
// into the document's selection. What the user does to the titles goes
// from the headers to the window's column commands, not through here.

#include "table/QVListTableDataSource.h"
#include "table/QVTableViewDelegate.h"

#include <QObject>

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

    // QVTableViewDelegate
    void tableViewSelectionDidChange(QVTableView &table) override;
    bool tableViewShouldEditTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                           int row) const override;

signals:
    // The tables' selection changed (by the user or by a command).
    void selectionDidChange();
    // The user chose a new selection in the tables and the document took
    // it (told before selectionDidChange).
    void selectionChosen();

private:
    QVListDocument &mListDocument;
    QVTablePair &mTables;
    QVTableView &mMain;
    QVTableView &mLocked;
    bool mApplying = false;
    EditorGate mEditorGate;
};
