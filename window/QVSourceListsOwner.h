#pragma once
// What the task and design source lists of a document window send to their
// document: the window part implements it (QVDocumentSourceLists), tests
// give the lists a recorder. Every command goes through here; the lists
// read the document through listDocument() and change nothing themselves.
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "model/QVStyle.h"
#include "model/QVTask.h"
#include "model/QVTaskFolder.h"

#include <QString>

class QObject;
class QVListDocument;

class QVSourceListsOwner
{
public:
    virtual ~QVSourceListsOwner() = default;

    virtual QVListDocument &listDocument() = 0;
    // Ends the grid's edit in progress; false when it refuses to end.
    virtual bool endEditing() { return true; }

    // --- the task list
    // Uses the task (a copy of a stored task or the all-rows task), asking
    // first to save a changed one when the user wants it.
    virtual void useTaskFromSource(const QVTaskPtr &) {}
    virtual void deleteCurrentTask() {}
    virtual void renameTask(const QVTaskPtr &, const QString &) {}
    virtual void showTaskEditor() {}
    // The list table (display type 1).
    virtual void showListDisplayType() {}
    // The task list's order changed: the task menus and the task editor follow.
    virtual void tasksSortOrderDidChange() {}
    virtual void quickSearchTimerStop() {}
    // Drops on the task list.
    virtual void moveTaskFolder(const QVTaskFolderPtr &, quint32) {}
    // Components of one task to another (destination empty: to several).
    virtual void applyTaskNameComponent(const QString &, const QString &) {}
    // A style to a task (name empty: to several).
    virtual void applyStyle(const QVStylePtr &, const QString &) {}

    // A label or record-sheet design to a task (name empty: to several).
    virtual void applyLabel(const QVLabelPtr &, const QString &) {}
    virtual void applySheet(const QVSheetPtr &, const QString &) {}

    // --- the labels and sheets browsers: a copy of the design chosen
    virtual void useLabelFromSource(const QVLabelPtr &) {}
    virtual void useSheetFromSource(const QVSheetPtr &) {}

    // --- the styles list
    virtual void useStyleFromSource(const QVStylePtr &) {}
    // The "+" and "-" of the source pane's head and its style pop-up.
    virtual void adjustStylesListSaveDeleteButton() {}
    virtual void stylesUpdateStyleMenu() {}

    // Whether the list is one of the source lists of this window (drops
    // come only from those).
    virtual bool isSourceListOfWindow(const QObject *list) const = 0;
};
