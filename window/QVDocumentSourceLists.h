#pragma once
// The window's side of tasks and styles: the task and styles source lists
// of the source pane, and the front ends of the task and style commands
// (the menus' "Task" and style items, "Memoriser", "Nouveau", "Supprimer",
// the source pane's "+" and "-", the drops between the lists) with the
// confirmations and sheets they open through the window's presenter. The
// headless document runs every command; this asks the user first and
// follows the document's announcements.
//
// The concerns are split: QVDocumentSourceLists.cpp (the lists and their
// reactions), QVDocumentSourceListsTasks.cpp (the task commands),
// QVDocumentSourceListsStyles.cpp (the style commands).
#include "document/QVDocumentChange.h"
#include "window/QVLabels_OutlineView.h"
#include "window/QVOutlineView.h"
#include "window/QVSheets_OutlineView.h"
#include "window/QVSourceListsOwner.h"
#include "window/QVStyles_OutlineView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QVDocument;

class QVDocumentSourceLists : public QObject, public QVSourceListsOwner
{
    Q_OBJECT
public:
    explicit QVDocumentSourceLists(QVDocument &document);
    ~QVDocumentSourceLists() override;

    // Makes the two lists (the task list's order from the list's
    // preference "OutlineView Sort Order Task") and loads them.
    // The labels and sheets browsers go in their own areas when given.
    void install(QWidget *taskArea, QWidget *stylesArea, QWidget *labelsArea = nullptr,
                 QWidget *sheetsArea = nullptr);
    QVOutlineView *taskList() const { return mTaskList; }
    QVStyles_OutlineView *stylesList() const { return mStylesList; }
    QVLabels_OutlineView *labelsList() const { return mLabelsList; }
    QVSheets_OutlineView *sheetsList() const { return mSheetsList; }
    // The browser of a design family: 3 labels, 5 sheets; null for others.
    QVDesigns_OutlineView *designsList(quint32 family) const;
    // The order of the task menus: the task list's.
    qint32 tasksSortOrder() const;

    // Follows the document: the lists rebuild or mark their rows again.
    void documentDidChange(const QVDocumentChange &change);
    // The favourites changed (in any document): the styles list rebuilds.
    void preferredStylesDidChange();
    // A new list in the document (a revert): both lists rebuild.
    void listDidChange();

    // --- tasks (QVDocumentSourceListsTasks.cpp)
    // A task menu's item: tag 0 the changed task (nothing), -1 every row,
    // another tag the task of that name.
    void useTask(const QString &name, int tag);
    void useEmptyTask();
    // "Refresh": hidden rows shown and the current task applied again.
    void applyCurrentTask();
    // "Memoriser": the task-name sheet (after the design confirmation).
    void saveTask();
    // The task editor's record: under the present name without asking.
    void recordTask();
    void revertTask();

    // --- label and sheet designs (QVDocumentSourceListsDesigns.cpp)
    // The family's designs changed (used, saved, deleted, reverted): its
    // browser rebuilds; only the changed flag turned: it marks its rows.
    void designsDidChange(quint32 family, bool rebuild);
    // The source pane's "+" on a family's page: a new design, or with Alt
    // the current one saved under a name.
    void newDesign(quint32 family);
    // The source pane's "-": the designs of the selected rows, else the
    // current design.
    void deleteSelectedDesigns(quint32 family);
    bool canDeleteSelectedDesigns(quint32 family) const;

    // --- styles (QVDocumentSourceListsStyles.cpp)
    void useStyle(const QVStylePtr &style);
    void newStyle();
    void revertStyle();
    void recordStyle();
    // "Memoriser": the style-name sheet.
    void saveStyle();
    // Saves the current style under the name; an alert tells the user when
    // the favourites could not take it (nothing changed then).
    bool commitSaveStyle(const QString &name, quint32 flags);
    // Asks first when the preference asks it, always when a task records it.
    void deleteStyle(const QVStylePtr &style);
    void deleteCurrentStyle();
    // The source pane's "-": the selected style, else the current one.
    void deleteSelectedStyle();
    bool canDeleteSelectedStyles() const;

    // QVSourceListsOwner
    QVListDocument &listDocument() override;
    bool endEditing() override;
    void useTaskFromSource(const QVTaskPtr &task) override;
    void deleteCurrentTask() override;
    void renameTask(const QVTaskPtr &task, const QString &name) override;
    void showTaskEditor() override;
    void showListDisplayType() override;
    void tasksSortOrderDidChange() override;
    void quickSearchTimerStop() override;
    void moveTaskFolder(const QVTaskFolderPtr &node, quint32 index) override;
    void applyTaskNameComponent(const QString &source, const QString &destination) override;
    void applyStyle(const QVStylePtr &style, const QString &taskName) override;
    void applyLabel(const QVLabelPtr &label, const QString &taskName) override;
    void applySheet(const QVSheetPtr &sheet, const QString &taskName) override;
    void useLabelFromSource(const QVLabelPtr &label) override;
    void useSheetFromSource(const QVSheetPtr &sheet) override;
    void useStyleFromSource(const QVStylePtr &style) override;
    void adjustStylesListSaveDeleteButton() override;
    void stylesUpdateStyleMenu() override;
    bool isSourceListOfWindow(const QObject *list) const override;

signals:
    // The "+" and "-" of the source pane's head should be validated again.
    void styleButtonsNeedUpdate();
    // The task menus and the toolbar's task pop-up should be filled again.
    void taskMenusNeedUpdate();

private:
    // Whether the docked editor lets a task be used now; when it holds the
    // choice back it runs `resume` once it may.
    bool dockedEditorLetsTaskGo(std::function<void()> resume);
    // Re-marks the current task and style in the lists.
    void remarkLists();
    // A changed style recorded by the current task is kept or reverted
    // first (when the preference asks), then `resume` runs again.
    bool confirmTaskDesign(const std::function<void()> &resume);
    void saveTaskWithName();
    // A design given to a task (or to several through the components sheet).
    void applyDesign(quint32 component, const QVDesignPtr &design, const QString &taskName);
    void useDesignFromSource(quint32 family, const QVDesignPtr &design);
    // The save confirmation of a changed current style before `use`.
    void confirmStyleThen(const std::function<void()> &use);

    QVDocument &mDocument;
    QPointer<QVOutlineView> mTaskList;
    QPointer<QVStyles_OutlineView> mStylesList;
    QPointer<QVLabels_OutlineView> mLabelsList;
    QPointer<QVSheets_OutlineView> mSheetsList;
};
