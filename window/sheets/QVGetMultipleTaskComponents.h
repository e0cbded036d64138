#pragma once
// The sheet that copies components of one task to every other task or to
// the ticked ones: the component boxes, a choice between all tasks and the
// ticked ones, and the table of the destination tasks (a box and the name).
// Ticking a task chooses the ticked tasks; a click on the box column's
// header ticks them all, or unticks them when all are ticked. With the
// ticked tasks chosen, the info's "QVTaskDestinationNames" becomes the
// ticked names; with all tasks it keeps every name it came with.
#include "window/sheets/QVGetSingleTaskComponents.h"

#include <QStringList>

class QButtonGroup;
class QTableWidget;

class QVGetMultipleTaskComponents : public QVGetSingleTaskComponents
{
    Q_OBJECT
public:
    // The filter's tags.
    static constexpr int kAllTasks = 0;
    static constexpr int kChosenTasks = 1;

    QVGetMultipleTaskComponents(const QVariantMap &info, quint32 taskFlags, QWidget *parent = nullptr);
    static void getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window, const QVariantMap &info,
                                       quint32 taskFlags, DidEnd didEnd);

    QVariantMap endInfo() const override;
    int taskFilter() const;
    void setTaskFilter(int tag);
    const QStringList &destinationsSelected() const { return mTaskDestinationSelected; }
    // Ticks or unticks a destination, as a click on its box does.
    void setDestinationChecked(int row, bool checked);
    // The header of the box column, clicked.
    void toggleAllDestinations();

    QTableWidget *taskTableView() const { return mTaskTableView; }
    QButtonGroup *taskFilterGroup() const { return mTaskFilter; }

protected:
    void checkButtons() override;

private:
    void reloadTable();

    QStringList mTaskDestinationAll;
    QStringList mTaskDestinationSelected;
    QButtonGroup *mTaskFilter = nullptr;
    QTableWidget *mTaskTableView = nullptr;
    bool mReloading = false;
};
