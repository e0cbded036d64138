/*
 * Turns clicks on the titles of two tables into signals, sorts and requests to edit a title.
 * titleClicked acts at once, or holds the click on a timer while titles are editable; a held click
 * that gets no partner reaches singleClick later. singleClick relies on the selection the click
 * has already made, then compares the column with the remembered identifier and time to decide
 * whether the document sorts.
 */
#include "window/QVColumnTitleClicks.h"

#include "document/QVListDocument.h"
#include "model/QVColumnPattern.h"
#include "model/QVIdentifier.h"
#include "model/QVList.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/QVClock.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentDataSource.h"

#include <QGuiApplication>
#include <QStyleHints>

QVColumnTitleClicks::QVColumnTitleClicks(QVListDocument &document, QVTablePair &tables,
                                         QVDocumentDataSource &source)
    : QObject(&source), mDocument(document), mTables(tables)
{
    for (QVTableView *table : {&tables.lockedTable(), &tables.mainTable()})
        connect(table->headerView(), &QVTableHeaderView::columnClicked, this,
                [this, table](qint32 column, bool alone) { titleClicked(*table, column, alone); });
    connect(&source, &QVDocumentDataSource::selectionChosen, this, &QVColumnTitleClicks::selectionChosen);
}

QVColumnTitleClicks::~QVColumnTitleClicks() = default;

bool QVColumnTitleClicks::isClickPending() const
{
    return mClickTimer && mClickTimer->isActive();
}

void QVColumnTitleClicks::titleClicked(QVTableView &table, qint32 column, bool alone)
{
    if (!table.columnsTitleEditable()) {
        singleClick(table, column, alone);
        return;
    }
    // The title-editing mode: the second click on the same title within the
    // double-click interval opens its editor.
    if (isClickPending() && mClickTable == &table && mClickColumn == column) {
        mClickTimer->stop();
        // The columns may have changed since the first click, so the index is checked before it
        // becomes a location.
        if (column < table.numberOfColumns())
            emit titleEditRequested(mTables.location(table, column));
        return;
    }
    mClickTable = &table;
    mClickColumn = column;
    mClickAlone = alone;
    // Table, column and Alt state are stored because the click acts only when the timer fires; a
    // table destroyed meanwhile leaves the pointer null and the click is dropped.
    mClickTimer = QVTimerFactory::current().createTimer(false, [this] {
        if (mClickTable)
            singleClick(*mClickTable, mClickColumn, mClickAlone);
    });
    mClickTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void QVColumnTitleClicks::singleClick(QVTableView &table, qint32 column, bool alone)
{
    const quint32 location = mTables.location(table, column);
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn)
        return;
    // Only a click that leaves one column selected over both tables counts:
    // a Ctrl-click that adds or removes a column forgets the one remembered.
    const qint32 selected =
        mTables.lockedTable().numberOfSelectedColumns() + mTables.mainTable().numberOfSelectedColumns();
    // A total of 1 is not enough: a Ctrl-click may deselect this column and leave another one
    // selected.
    if (selected != 1 || !table.isColumnSelected(column)) {
        mSelectedColumnIdentifier.clear();
        mSelectedColumnDate = QDateTime();
        return;
    }
    emit columnClicked(location);
    // A column without an identifier or pattern gives an empty string, which never matches, so its
    // clicks never sort.
    const QString identifier = tableColumn->identifier() && tableColumn->identifier()->pattern()
                                   ? tableColumn->identifier()->pattern()->identifier()
                                   : QString();
    const QDateTime now = QVClock::now();
    // With clicks on one title at 0, 1500 and 3600 ms, the second sorts (1500 apart) and the third
    // does not (2100 apart) unless Alt is held. Nothing is sorted when endEditing returns false.
    if (!identifier.isEmpty() && identifier == mSelectedColumnIdentifier && mDocument.endEditing() &&
        (alone || (mSelectedColumnDate.isValid() && mSelectedColumnDate.msecsTo(now) <= 2000)))
        mDocument.commitUseSort(
            mDocument.list().sortPatternUsingColumnInCompleCurrentPatten(location, !alone));
    // Each click is the one the next is timed from.
    mSelectedColumnIdentifier = identifier;
    mSelectedColumnDate = now;
}

void QVColumnTitleClicks::selectionChosen()
{
    // Clearing the identifier is enough, since the date is read only after an identifier has
    // matched.
    if (mDocument.selection().columns.size() != 1)
        mSelectedColumnIdentifier.clear();
}
