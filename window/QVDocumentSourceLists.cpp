/*
 * Builds the window's source lists of tasks, styles, label designs and sheet designs, and keeps
 * them in step with the document. install creates the lists and hands them this object; after that
 * documentDidChange turns a kind of change into the reloading and marking it calls for, while
 * notifications about favourites and the theme arrive through observers set in the constructor.
 * Work for menus and style buttons leaves as signals, so nothing here touches those directly. A
 * list may be missing at any of these moments, hence the null tests before each use.
 */
#include "window/QVDocumentSourceLists.h"

#include "appearance/QVAmbianceManager.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"
#include "window/QVStyles_OutlineView.h"

#include <QVBoxLayout>

// The document is the QObject parent and is also held by reference, so this object must not
// outlive it. The observers are registered before install has made a list: a notification arriving
// that early finds null pointers and does nothing.
QVDocumentSourceLists::QVDocumentSourceLists(QVDocument &document) : QObject(&document), mDocument(document)
{
    // Every open document follows the favourites, wherever they changed.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVPreferredStyles::kDidChangeNotification), nullptr,
        [this](const auto &) { preferredStylesDidChange(); });
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVPreferredLabels::kDidChangeNotification), nullptr, [this](const auto &) {
            if (mLabelsList)
                mLabelsList->update(true);
        });
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVPreferredSheets::kDidChangeNotification), nullptr, [this](const auto &) {
            if (mSheetsList)
                mSheetsList->update(true);
        });
    // A new theme: the rows' pictures are fetched again.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr, [this](const auto &) {
            if (mStylesList)
                mStylesList->ambianceDidChange();
            for (QVDesigns_OutlineView *designs : {designsList(3), designsList(5)})
                if (designs)
                    designs->ambianceDidChange();
        });
}

QVDocumentSourceLists::~QVDocumentSourceLists() = default;

// taskArea and stylesArea must not be null, since their layouts are read unconditionally. A null
// labelsArea or sheetsArea leaves that list uncreated, and designsList then gives null for its
// family.
void QVDocumentSourceLists::install(QWidget *taskArea, QWidget *stylesArea, QWidget *labelsArea,
                                    QWidget *sheetsArea)
{
    mTaskList = new QVOutlineView(*this, taskArea);
    mStylesList = new QVStyles_OutlineView(*this, stylesArea);
    std::vector<std::pair<QWidget *, QWidget *>> areas{{taskArea, mTaskList}, {stylesArea, mStylesList}};
    if (labelsArea) {
        mLabelsList = new QVLabels_OutlineView(*this, labelsArea);
        areas.emplace_back(labelsArea, mLabelsList);
    }
    if (sheetsArea) {
        mSheetsList = new QVSheets_OutlineView(*this, sheetsArea);
        areas.emplace_back(sheetsArea, mSheetsList);
    }
    for (auto [area, list] : areas) {
        // An area that already has a vertical box layout keeps it, margins included, and the list
        // is added at its end; an area without a layout gets one with no margins or spacing.
        auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
        if (!layout) {
            layout = new QVBoxLayout(area);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(list);
    }
    // The sort order is set before load, so that the first rows already come in the order kept
    // with the list. Marking the selection follows load because it needs the rows.
    mTaskList->setSortOrderDefault(listDocument().list().intPreferencesForKeyInDefaultValue(
        QString(QVList::kOutlineViewSortOrderTaskKey), -1));
    mTaskList->load();
    mTaskList->updateTasksSelection(true);
    mStylesList->load();
    mStylesList->updateSelection(true);
    for (QVDesigns_OutlineView *designs : {designsList(3), designsList(5)})
        if (designs) {
            designs->load();
            designs->updateSelection(true);
        }
}

// Takes the family number, not any display type: 3 gives the labels list and 5 the sheets list,
// while 4 or 6 fails both tests and gives null. The casts give both branches the common base type.
QVDesigns_OutlineView *QVDocumentSourceLists::designsList(quint32 family) const
{
    return family == 3   ? static_cast<QVDesigns_OutlineView *>(mLabelsList.data())
           : family == 5 ? static_cast<QVDesigns_OutlineView *>(mSheetsList.data())
                         : nullptr;
}

// Gives 0 while there is no task list.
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

// The null test comes first because a list that was not created is null too: without it, a null
// argument would match a missing labels list and be taken for a list of this window.
bool QVDocumentSourceLists::isSourceListOfWindow(const QObject *list) const
{
    return list && (list == mTaskList.data() || list == mStylesList.data() || list == mLabelsList.data() ||
                    list == mSheetsList.data());
}

// Marks the current task and style again without reloading rows; the design lists are left as they
// are.
void QVDocumentSourceLists::remarkLists()
{
    if (mTaskList)
        mTaskList->updateTasksSelection(true);
    if (mStylesList)
        mStylesList->updateSelection(true);
}

// Kinds not named here are ignored. The menu signal goes out in each handled case even when no
// list exists, and for List it is sent by listDidChange.
void QVDocumentSourceLists::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::Task:
        if (mTaskList)
            mTaskList->updateTasks();
        // A task brings its own designs: their rows are marked again.
        for (QVDesigns_OutlineView *designs : {designsList(3), designsList(5)})
            if (designs) {
                designs->updatePreferred(true);
                designs->updateSelection(true);
            }
        emit taskMenusNeedUpdate();
        break;
    case QVDocumentChange::Style:
        // A style change reloads the style rows, but the tasks are only marked again.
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

// Follows the same order as install, sort order before load. The style and design lists are
// updated before their first item is expanded, so that the item expanded belongs to the new list.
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
    for (QVDesigns_OutlineView *designs : {designsList(3), designsList(5)})
        if (designs) {
            designs->update(true);
            designs->expandFirstItem(false);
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

// There may be no quick search, in which case there is no timer to stop.
void QVDocumentSourceLists::quickSearchTimerStop()
{
    if (QVQuickSearch *quick = mDocument.commands().quickSearch())
        quick->timerStop();
}

void QVDocumentSourceLists::adjustStylesListSaveDeleteButton()
{
    emit styleButtonsNeedUpdate();
}

// Sends the same signal as adjustStylesListSaveDeleteButton, so a receiver cannot tell the two
// requests apart and has to refresh for both.
void QVDocumentSourceLists::stylesUpdateStyleMenu()
{
    emit styleButtonsNeedUpdate();
}
