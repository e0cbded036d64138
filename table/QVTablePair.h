#pragma once
// The locked table and the main table side by side, as one pair: the links
// of the pair set, the locked pane as wide as its columns (hidden without
// them, and following a locked column sized by its title's edge), the two
// scrolled together vertically, the wheel over the locked columns handed to
// the main table, one title height for both, and the count of rows beside
// the main table's horizontal scroll bar. The list's columns are shown
// across both, the locked ones first: the pair maps a table's column to
// its place in the list, and back.

#include "table/QVTableView.h"

#include <QWidget>

#include <utility>

class QVTablePair : public QWidget
{
    Q_OBJECT
public:
    explicit QVTablePair(QWidget *parent = nullptr);

    QVTableView &mainTable() { return *mMain; }
    QVTableView &lockedTable() { return *mLocked; }

    // The place in the list of a column of one of the pair's tables: the
    // locked table's own index, or the main table's after the locked
    // table's columns.
    quint32 location(const QVTableView &table, qint32 column) const;
    // The table and its column that show the list's column at `location`.
    std::pair<QVTableView *, qint32> tableColumnOfLocation(quint32 location) const;

    void setDataSource(QVTableDataSource *source);
    void setDelegate(QVTableViewDelegate *delegate);
    // The locked pane's width; 0 hides it.
    void setLockedWidth(double width);
    // The locked pane as wide as its columns are now (one of them sized by
    // its title's edge, or given its width back).
    void fitLockedWidth();
    // Both tables read their rows again.
    void reloadData();
    // "shown of total" rows (see QVScrollView::updateLineCountInLineNumber).
    void updateLineCount(int shown, int total);

private:
    QVTableView *mLocked;
    QVTableView *mMain;
};
