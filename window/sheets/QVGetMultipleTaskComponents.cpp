/*
 * Lets the user copy task components to all destination tasks or to ticked ones.
 * mTaskDestinationAll holds the names from the info, mTaskDestinationSelected the ticked ones; the
 * table is only a picture of these two lists. Clicks change the selected list, then reloadTable
 * redraws the boxes and checkButtons decides on OK. Ticking also switches the filter to the ticked
 * tasks, and endInfo narrows the destination names only under that filter.
 */
#include "window/sheets/QVGetMultipleTaskComponents.h"

#include "values/gui/QVSheetPresenter.h"
#include "window/sheets/QVSheetSupport.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

using QVSheetSupport::text;

QVGetMultipleTaskComponents::QVGetMultipleTaskComponents(const QVariantMap &info, quint32 taskFlags,
                                                         QWidget *parent)
    : QVGetSingleTaskComponents(info, taskFlags, parent),
      mTaskDestinationAll(info.value(QString::fromLatin1(kDestinationNamesKey)).toStringList())
{
    setObjectName(QStringLiteral("QVGetMultipleTaskComponents"));
    messageField()->setText(
        text("Composants_Message_Multiple").arg(info.value(QString::fromLatin1(kSourceNameKey)).toString()));
    mTaskFilter = new QButtonGroup(this);
    auto *all = new QRadioButton(text("Composants_Toutes_Les_Taches"), this);
    all->setObjectName(QStringLiteral("allTasks"));
    auto *chosen = new QRadioButton(text("Composants_Taches_Cochees"), this);
    chosen->setObjectName(QStringLiteral("chosenTasks"));
    mTaskFilter->addButton(all, kAllTasks);
    mTaskFilter->addButton(chosen, kChosenTasks);
    // Checked before the signal is connected, so this first choice does not run checkButtons on a
    // half-built sheet.
    all->setChecked(true);
    // A switch emits twice, once for the button going off and once for the one going on; only the
    // second is acted on.
    connect(mTaskFilter, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            checkButtons();
    });

    mTaskTableView = new QTableWidget(0, 2, this);
    mTaskTableView->setObjectName(QStringLiteral("mTaskTableView"));
    mTaskTableView->setHorizontalHeaderLabels({QStringLiteral("\u2713"), text("Composants_Colonne_Tache")});
    mTaskTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mTaskTableView->horizontalHeader()->setStretchLastSection(true);
    mTaskTableView->horizontalHeader()->setSectionsClickable(true);
    mTaskTableView->verticalHeader()->hide();
    mTaskTableView->setSelectionMode(QAbstractItemView::NoSelection);
    mTaskTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTaskTableView->setMinimumHeight(140);
    // itemChanged also fires when reloadTable writes to the cells. Without the mReloading test
    // those writes would come back here and start another reload inside the first.
    connect(mTaskTableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (mReloading || item->column() != 0)
            return;
        setDestinationChecked(item->row(), item->checkState() == Qt::Checked);
    });
    connect(mTaskTableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == 0)
            toggleAllDestinations();
    });

    contentLayout()->addWidget(all);
    contentLayout()->addWidget(chosen);
    contentLayout()->addWidget(mTaskTableView);
    reloadTable();
    // Calls made while the base was being constructed could not reach this class's checkButtons,
    // so its extra rule is first applied here.
    checkButtons();
}

void QVGetMultipleTaskComponents::getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window,
                                                         const QVariantMap &info, quint32 taskFlags,
                                                         DidEnd didEnd)
{
    auto *sheet = new QVGetMultipleTaskComponents(info, taskFlags, window);
    presenter.beginSheet(sheet, [sheet, didEnd = std::move(didEnd)](int result) {
        // The info is read while the sheet still exists, and it is filled on Cancel as well; the
        // callback tells the cases apart by its second argument, 1 for accepted and 0 otherwise.
        // deleteLater leaves the deletion to the event loop, so the sheet is not destroyed inside
        // its own ending.
        const QVariantMap filled = sheet->endInfo();
        sheet->deleteLater();
        if (didEnd)
            didEnd(filled, result == QDialog::Accepted ? 1 : 0);
    });
}

int QVGetMultipleTaskComponents::taskFilter() const
{
    return mTaskFilter ? mTaskFilter->checkedId() : kAllTasks;
}

void QVGetMultipleTaskComponents::setTaskFilter(int tag)
{
    // Any tag other than kChosenTasks counts as all tasks. Choosing the button that is already on
    // emits nothing, hence the direct checkButtons call below.
    if (QAbstractButton *button = mTaskFilter->button(tag == kChosenTasks ? kChosenTasks : kAllTasks))
        button->setChecked(true);
    checkButtons();
}

void QVGetMultipleTaskComponents::setDestinationChecked(int row, bool checked)
{
    if (row < 0 || row >= mTaskDestinationAll.size())
        return;
    // Ticks are kept by name, not by row, so two rows with the same name are ticked and unticked
    // together.
    const QString name = mTaskDestinationAll[row];
    if (checked && !mTaskDestinationSelected.contains(name)) {
        // Added before the filter changes, because setTaskFilter runs checkButtons, which looks at
        // whether the selected list is empty.
        mTaskDestinationSelected.append(name);
        setTaskFilter(kChosenTasks);
    } else if (!checked) {
        // Unticking leaves the filter alone: once the last tick goes with the ticked tasks chosen,
        // OK is disabled. removeAll is needed since toggleAllDestinations may have copied a
        // repeated name.
        mTaskDestinationSelected.removeAll(name);
    }
    reloadTable();
    checkButtons();
}

void QVGetMultipleTaskComponents::toggleAllDestinations()
{
    // With two of three tasks ticked the sizes differ and all three become ticked; the next click
    // finds 3 and 3 and clears them.
    if (!mTaskDestinationAll.isEmpty() && mTaskDestinationSelected.size() == mTaskDestinationAll.size()) {
        mTaskDestinationSelected.clear();
    } else {
        mTaskDestinationSelected = mTaskDestinationAll;
        setTaskFilter(kChosenTasks);
    }
    checkButtons();
    reloadTable();
}

void QVGetMultipleTaskComponents::reloadTable()
{
    // Covers the whole refill, as both inserting an item and changing its check state can emit
    // itemChanged. It is a plain flag cleared at the end, so reloads must not be nested.
    mReloading = true;
    mTaskTableView->setRowCount(int(mTaskDestinationAll.size()));
    for (int row = 0; row < mTaskDestinationAll.size(); ++row) {
        auto *box = mTaskTableView->item(row, 0);
        // A cell has no item until its first fill; later reloads reuse it. The table owns the
        // items given to setItem.
        if (!box) {
            box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            mTaskTableView->setItem(row, 0, box);
        }
        box->setCheckState(mTaskDestinationSelected.contains(mTaskDestinationAll[row]) ? Qt::Checked
                                                                                       : Qt::Unchecked);
        auto *name = mTaskTableView->item(row, 1);
        if (!name) {
            name = new QTableWidgetItem;
            name->setFlags(Qt::ItemIsEnabled);
            mTaskTableView->setItem(row, 1, name);
        }
        name->setText(mTaskDestinationAll[row]);
    }
    mReloading = false;
}

QVariantMap QVGetMultipleTaskComponents::endInfo() const
{
    QVariantMap info = QVGetSingleTaskComponents::endInfo();
    if (taskFilter() == kChosenTasks) {
        // In the table's order.
        QStringList ticked;
        // Walks the full list because the selected one is in ticking order: with A, B, C shown,
        // ticking C and then A gives A, C.
        for (const QString &name : mTaskDestinationAll)
            if (mTaskDestinationSelected.contains(name))
                ticked.append(name);
        // Replaces the full list under the same key. Under the all-tasks filter this is skipped,
        // and ticks still present in the table have no effect on the result.
        info.insert(QString::fromLatin1(kDestinationNamesKey), ticked);
    }
    return info;
}

void QVGetMultipleTaskComponents::checkButtons()
{
    // Has to run first: the rule below only ever turns OK off, so enabling it again is left to the
    // base.
    QVGetSingleTaskComponents::checkButtons();
    if (okButton() && taskFilter() == kChosenTasks && mTaskDestinationSelected.isEmpty())
        okButton()->setEnabled(false);
}
