#include "window/QVDocumentSourceLists.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"
#include "window/QVStyles_OutlineView.h"

#include <QVBoxLayout>

QVDocumentSourceLists::QVDocumentSourceLists(QVDocument &document) : QObject(&document), mDocument(document)
{
    // Every open document follows the favourites, wherever they changed.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVPreferredStyles::kDidChangeNotification), nullptr,
        [this](const auto &) { preferredStylesDidChange(); });
}

QVDocumentSourceLists::~QVDocumentSourceLists() = default;

void QVDocumentSourceLists::install(QWidget *taskArea, QWidget *stylesArea)
{
    mTaskList = new QVOutlineView(*this, taskArea);
    mStylesList = new QVStyles_OutlineView(*this, stylesArea);
    for (auto [area, list] : {std::pair<QWidget *, QWidget *>{taskArea, mTaskList},
                              std::pair<QWidget *, QWidget *>{stylesArea, mStylesList}}) {
        auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
        if (!layout) {
            layout = new QVBoxLayout(area);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(list);
    }
    mTaskList->setSortOrderDefault(listDocument().list().intPreferencesForKeyInDefaultValue(
        QString(QVList::kOutlineViewSortOrderTaskKey), -1));
    mTaskList->load();
    mTaskList->updateTasksSelection(true);
    mStylesList->load();
    mStylesList->updateSelection(true);
}

qint32 QVDocumentSourceLists::tasksSortOrder() const
{
    return mTaskList ? mTaskList->sortOrder() : 0;
}

QVListDocument &QVDocumentSourceLists::listDocument()
{
    return mDocument.listDocument();
}

bool QVDocumentSourceLists::endEditing()
{
    return mDocument.endEditing();
}

bool QVDocumentSourceLists::isSourceListOfWindow(const QObject *list) const
{
    return list && (list == mTaskList.data() || list == mStylesList.data());
}

void QVDocumentSourceLists::remarkLists()
{
    if (mTaskList)
        mTaskList->updateTasksSelection(true);
    if (mStylesList)
        mStylesList->updateSelection(true);
}

void QVDocumentSourceLists::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::Task:
        if (mTaskList)
            mTaskList->updateTasks();
        emit taskMenusNeedUpdate();
        break;
    case QVDocumentChange::Style:
        if (mStylesList)
            mStylesList->update(true);
        if (mTaskList)
            mTaskList->updateTasksSelection(true);
        emit taskMenusNeedUpdate();
        break;
    case QVDocumentChange::Rows:
    case QVDocumentChange::SortSearch:
    case QVDocumentChange::Columns:
    case QVDocumentChange::Presentation:
        // A component changed (the task may now be changed), or a quick
        // search narrows the rows: the current task's mark follows.
        if (mTaskList)
            mTaskList->updateTasksSelection(true);
        emit taskMenusNeedUpdate();
        break;
    case QVDocumentChange::List:
        listDidChange();
        break;
    default:
        break;
    }
}

void QVDocumentSourceLists::listDidChange()
{
    if (mTaskList) {
        // A new list (a revert, a template chosen) shows its tasks in the
        // order it was stored with.
        mTaskList->setSortOrderDefault(listDocument().list().intPreferencesForKeyInDefaultValue(
            QString(QVList::kOutlineViewSortOrderTaskKey), -1));
        mTaskList->load();
    }
    if (mStylesList) {
        mStylesList->update(true);
        mStylesList->expandFirstItem(false);
    }
    emit taskMenusNeedUpdate();
}

void QVDocumentSourceLists::preferredStylesDidChange()
{
    if (mStylesList)
        mStylesList->update(true);
}

void QVDocumentSourceLists::showTaskEditor()
{
    // The docked task editor comes with its own issue.
}

void QVDocumentSourceLists::showListDisplayType() {}

void QVDocumentSourceLists::tasksSortOrderDidChange()
{
    emit taskMenusNeedUpdate();
}

void QVDocumentSourceLists::quickSearchTimerStop()
{
    if (QVQuickSearch *quick = mDocument.commands().quickSearch())
        quick->timerStop();
}

void QVDocumentSourceLists::adjustStylesListSaveDeleteButton()
{
    emit styleButtonsNeedUpdate();
}

void QVDocumentSourceLists::stylesUpdateStyleMenu()
{
    emit styleButtonsNeedUpdate();
}
