#include "table/QVTablePair.h"

#include "controls/QVSplitView.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

QVTablePair::QVTablePair(QWidget *parent)
    : QWidget(parent), mSplitView(new QVSplitView(Qt::Horizontal, this)), mLocked(new QVTableView),
      mMain(new QVTableView)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mSplitView);
    mSplitView->addWidget(mLocked);
    mSplitView->addWidget(mMain);
    // No divider: the locked pane is as wide as its columns, never dragged;
    // the main table gives way last and keeps at least 100 pixels.
    mSplitView->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 0);
    mSplitView->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 100, 0);
    mSplitView->qvSetStartReductionAtEnd(false);
    mSplitView->qvSetDividerThickness(0);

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
    connect(mLocked->verticalScrollBar(), &QScrollBar::valueChanged, mMain->verticalScrollBar(),
            &QScrollBar::setValue);
    setLockedWidth(0);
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
    // The locked pane is exactly as wide as its columns: that width is its
    // default, minimum and maximum; without columns it is hidden.
    const int pane = std::max(0, int(std::ceil(width)));
    mLocked->setVisible(pane > 0);
    mSplitView->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, pane, pane, pane);
    if (pane > 0)
        mSplitView->qvRestoreSubviewsSizeInStartAtEnd(pane, true);
}

void QVTablePair::reloadData()
{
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
