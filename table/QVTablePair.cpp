/*
 * Joins a locked and a main table view so that they act as one list. The constructor links the two
 * views and ties their vertical scroll bars together in both directions; the data source, the
 * delegate and reloads are then handed to both. The locked pane's width is kept apart from the
 * data: it changes when the locked header reports a column being resized or when a caller asks for
 * it, not on a reload.
 */
#include "table/QVTablePair.h"

#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

QVTablePair::QVTablePair(QWidget *parent)
    : QWidget(parent), mLocked(new QVTableView(this)), mMain(new QVTableView(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mLocked);
    layout->addWidget(mMain, 1);

    for (QVTableView *table : {mLocked, mMain}) {
        table->setTableView(mMain);
        table->setTableViewLocked(mLocked);
    }
    mMain->setTableViewLock(mLocked);

    // The main table scrolls both: the locked one shows no scroll bar, and
    // keeps room below its rows where the main one has its horizontal bar.
    mLocked->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mLocked->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMain->installLineCount();
    mLocked->setScrollViewUnlocked(mMain);
    connect(mMain->verticalScrollBar(), &QScrollBar::valueChanged, mLocked->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections form a loop that ends by itself: a scroll bar emits valueChanged only
    // when its value really changes, so the echo of a move goes no further.
    connect(mLocked->verticalScrollBar(), &QScrollBar::valueChanged, mMain->verticalScrollBar(),
            &QScrollBar::setValue);
    setLockedWidth(0);
    connect(mLocked->headerView(), &QVTableHeaderView::columnWidthChanging, this, &QVTablePair::fitLockedWidth);
}

quint32 QVTablePair::location(const QVTableView &table, qint32 column) const
{
    return quint32(&table == mMain ? column + mLocked->numberOfColumns() : column);
}

std::pair<QVTableView *, qint32> QVTablePair::tableColumnOfLocation(quint32 location) const
{
    const qint32 locked = mLocked->numberOfColumns();
    // With 2 locked columns, place 5 in the list is column 3 of the main table, and location()
    // turns that column back into 3 + 2 = 5.
    if (qint32(location) < locked)
        return {mLocked, qint32(location)};
    return {mMain, qint32(location) - locked};
}

void QVTablePair::setDataSource(QVTableDataSource *source)
{
    mLocked->setDataSource(source);
    mMain->setDataSource(source);
    reloadData();
}

void QVTablePair::setDelegate(QVTableViewDelegate *delegate)
{
    mLocked->setDelegate(delegate);
    mMain->setDelegate(delegate);
}

void QVTablePair::setLockedWidth(double width)
{
    mLocked->setVisible(width > 0);
    mLocked->setFixedWidth(std::max(0, int(std::ceil(width))));
}

void QVTablePair::fitLockedWidth()
{
    // As the list's layout makes it: the columns, their grid lines, and
    // one point for the pane's edge.
    double width = 0;
    for (const auto &column : mLocked->tableColumns())
        width += column->width() + mLocked->intercellSpacing().width();
    // Locked columns of 80.5 and 60 with a spacing of 1 add up to 142.5, so the pane gets
    // floor(143.5) = 143. Without columns the width is 0 and not the lone edge point, which would
    // leave the pane visible.
    setLockedWidth(mLocked->numberOfColumns() == 0 ? 0 : std::floor(width + 1));
}

void QVTablePair::reloadData()
{
    // Both heights are measured before either table is changed, and the larger goes to both, so
    // that unequal titles do not push the rows of one table below their other half.
    const int header = std::max(mLocked->preferredHeaderHeight(), mMain->preferredHeaderHeight());
    mLocked->setBottomMargin(mMain->horizontalScrollBar()->sizeHint().height());
    for (QVTableView *table : {mLocked, mMain}) {
        table->setMinimumHeaderHeight(header);
        table->reloadData();
    }
    mLocked->verticalScrollBar()->setValue(mMain->verticalScrollBar()->value());
}

void QVTablePair::updateLineCount(int shown, int total)
{
    mMain->updateLineCountInLineNumber(shown, total);
}
