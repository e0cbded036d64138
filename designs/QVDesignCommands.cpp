/*
 * Runs the commands a document window offers for its current label or sheet design: using one,
 * starting a new one, going back, saving, recording and deleting. The bodies are written once
 * against QVDesignKind, whose two specialisations turn each operation into the matching QVList,
 * store and task calls. A command builds a shared step, may ask through an alert or a name sheet,
 * then applies the step, registers its opposite for undo and calls designsDidChange. Callbacks
 * that outlive a call capture `this` and test the owner first, since the commands live only as
 * long as it does. mHeld, set by noteHeld and dropped by saves and fresh uses, decides what revert
 * goes back to.
 */
#include "designs/QVDesignCommands.h"

#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelText.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/sheets/QVGetALabelName.h"
#include "window/sheets/QVGetASheetName.h"

#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>

namespace {

// A localisation key with its French text. Plain pointers to literals keep the type usable in the
// constexpr tables of the kinds below, so neither pointer is owned or freed.
struct Text
{
    const char *key;
    const char *french;
};

// Both members are read as UTF-8: the French texts hold accents, curly apostrophes and
// non-breaking spaces that a Latin-1 conversion would garble.
QString designText(const Text &text)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(text.key),
                                                                  QString::fromUtf8(text.french));
}

QString designText(const char *key, const char *french)
{
    return designText(Text{key, french});
}

// Overloaded for both kinds, so that the templates can write shownName(*q) without knowing which
// menu helper applies. The result is for display; recordName and save take designName() instead
// when the design goes to the built-in store.
QString shownName(const QVLabel &label)
{
    return QVComponentMenus::shownLabelName(label);
}

QString shownName(const QVSheet &sheet)
{
    return QVComponentMenus::shownSheetName(sheet);
}

} // namespace

// --- what differs between the kinds

template <> struct QVDesignKind<QVLabel>
{
    using BuiltIns = QVBuiltInLabels;
    using Favorites = QVPreferredLabels;
    using NameSheet = QVGetALabelName;
    // Bit tested against a task's taskFlags(): commitUse uses it to decide whether the current
    // task has changed, commitSave to skip the tasks that do not record this kind of design.
    static constexpr quint32 kComponent = QVTask::LabelFlag;
    // The display type that editorShown compares with the host's, and the one useNewDesign asks to
    // switch to.
    static constexpr quint32 kEditorType = QVDisplayType::LabelEditor;
    static constexpr quint32 kFamily = 3;
    // The label side tests for the current design before it stops the
    // editor, and writes the editor into the design before a new one.
    static constexpr bool kStopsEditorFirst = false;
    // Read by useNewDesign alone: when true the editor is written into the design before the
    // unsaved-changes test, so that work still in the editor can count in it.
    static constexpr bool kNewSavesEditor = true;
    static constexpr bool kBuiltInWithCtrlAlt = false;
    static constexpr const char *kCurrentDidChange = "QVCurrentLabelDidChangeNotification";
    static constexpr const char *kPreferredDidChange = "QVPreferredLabelsDidChangeNotification";
    static constexpr Text kConfirmSaveTitle{"Confirm_Save_Label_Title",
                                            "Enregistrer les modifications du décor ?"};
    static constexpr Text kConfirmSaveMessage{"Confirm_Save_Label_Message",
                                              "Sinon, vos modifications seront perdues."};
    // The %@ is replaced by the design's shown name in deleteDesign. It is a plain text
    // replacement, so a translation must keep the two characters exactly.
    static constexpr Text kConfirmDeleteTitle{"Confirm_Delete_Label_Title",
                                              "Supprimer le décor «\u00A0%@\u00A0» ?"};
    static constexpr Text kConfirmDeleteMessage{"Confirm_Delete_Label_Message",
                                                "Cette opération peut être annulée."};
    // Here %@ stands for the name of a task that uses the design, not for the design's own name.
    static constexpr Text kConfirmDeleteMessageTask{"Confirm_Delete_Label_Message_Task",
                                                    "La tâche «\u00A0%@\u00A0» utilise ce décor."};
    static constexpr Text kStoreErrorTitle{"Label_Save_Store_Error_Title",
                                           "Le décor n’a pas pu être enregistré."};
    // The name sheet's texts and the undo steps' names.
    // A label is named as a label, not with the styles' words.
    static constexpr Text kNamePrompt{"Label_Name_Prompt", "Nom de l’étiquette :"};
    static constexpr Text kUnnamed{"Label_Unnamed", "Étiquette sans nom"};
    // The %d is turned into %1 by save() and then filled by QString::arg; a translation without it
    // would give the same candidate for each number, and the search for a free name could not move
    // on.
    static constexpr Text kUnnamedNumbered{"Label_Unnamed_X", "Étiquette sans nom %d"};
    static constexpr Text kBuiltInNamePrompt{"Label_Name_Prompt_BuiltIn", "Nom de l’étiquette Quirel :"};
    static constexpr Text kUseActionName{"utiliser le format", "utiliser le format"};
    static constexpr Text kSaveActionName{"enregistrer le format", "enregistrer le format"};
    static constexpr Text kDeleteActionName{"supprimer le format", "supprimer le format"};

    // Hands back a reference to the pointer, not a copy. Code that still needs the old design
    // after changing the list has to copy the pointer first, as commitUse does.
    static const QVLabelPtr &current(const QVList &list) { return list.currentLabel(); }
    static void setCurrent(QVList &list, const QVLabelPtr &design) { list.setCurrentLabel(design); }
    static void useCurrent(QVList &list, const QVLabelPtr &design) { list.useCurrentLabel(design); }
    static bool isDirty(const QVList &list) { return list.isCurrentLabelDirty(); }
    static void setDirty(QVList &list, bool dirty) { list.setCurrentLabelDirty(dirty); }
    static bool saveCurrent(QVList &list, const QString &name, quint32 flags)
    {
        return list.saveCurrentLabelWithNameInFlags(name, flags);
    }
    static QVLabelPtr withName(const QVList &list, const QString &name) { return list.labelWithName(name); }
    static constexpr QVGraphicViewInspector::Kind kInspectorKind = QVGraphicViewInspector::Kind::Label;
    static QVComponentMenus::Items menu(const QVList &list) { return QVComponentMenus::labelMenu(list, 0); }
    // Looks a design up by name and identifier together, where withName goes by the name alone.
    // Using, reverting and deleting need the pair; commitSave looks by name, because a save
    // replaces the list's design of that name.
    static QVLabelPtr withNameInID(const QVList &list, const QString &name, const QString &identifier)
    {
        return list.labelWithNameInLabelID(name, identifier);
    }
    static void add(QVList &list, const QVLabelPtr &design) { list.addLabel(design); }
    static void addWithID(QVList &list, const QVLabelPtr &design) { list.addLabelWithID(design); }
    static void removeWithName(QVList &list, const QString &name) { list.removeLabelWithName(name); }
    static void removeWithNameInID(QVList &list, const QString &name, const QString &identifier)
    {
        list.removeLabelWithNameInLabelID(name, identifier);
    }
    static QStringList names(const QVList &list) { return list.labelsNames(); }
    static QVLabelPtr taskDesign(const QVTask &task) { return task.taskLabel(); }
    static void setTaskDesign(QVTask &task, const QVLabelPtr &design) { task.setTaskLabel(design); }
    static QVTaskPtr taskUsing(const QVList &list, const QString &name, const QString &identifier)
    {
        return list.taskWithLabelNameInLabelID(name, identifier);
    }
    static quint32 nameSheetFlags(const NameSheet &sheet) { return sheet.labelFlags(); }
};

// The sheet side has to offer the same member names as the label side: the templates reach them
// only through Kind, so one added for a single kind stops the other from compiling.
template <> struct QVDesignKind<QVSheet>
{
    using BuiltIns = QVBuiltInSheets;
    using Favorites = QVPreferredSheets;
    using NameSheet = QVGetASheetName;
    static constexpr quint32 kComponent = QVTask::SheetFlag;
    static constexpr quint32 kEditorType = QVDisplayType::SheetEditor;
    static constexpr quint32 kFamily = 5;
    // The sheet editor is stopped before the test; a new sheet leaves the
    // editor's work where it is; Ctrl+Alt while asking a name saves into
    // the built-in sheets.
    static constexpr bool kStopsEditorFirst = true;
    static constexpr bool kNewSavesEditor = false;
    static constexpr bool kBuiltInWithCtrlAlt = true;
    static constexpr const char *kCurrentDidChange = "QVCurrentSheetDidChangeNotification";
    static constexpr const char *kPreferredDidChange = "QVPreferredSheetsDidChangeNotification";
    static constexpr Text kConfirmSaveTitle{"Confirm_Save_Sheet_Title",
                                            "Voulez-vous enregistrer les modifications de la fiche ?"};
    static constexpr Text kConfirmSaveMessage{"Confirm_Save_Sheet_Message",
                                              "Sinon, vos modifications seront perdues."};
    static constexpr Text kConfirmDeleteTitle{"Confirm_Delete_Sheet_Title",
                                              "Supprimer la fiche «\u00A0%@\u00A0» ?"};
    static constexpr Text kConfirmDeleteMessage{"Confirm_Delete_Sheet_Message",
                                                "Vous pourrez annuler cette suppression."};
    static constexpr Text kConfirmDeleteMessageTask{"Confirm_Delete_Sheet_Message_Task",
                                                    "La tâche «\u00A0%@\u00A0» utilise cette fiche."};
    static constexpr Text kStoreErrorTitle{"Sheet_Save_Store_Error_Title",
                                           "La fiche n’a pas pu être enregistrée dans sa collection."};
    // A record sheet is named and its steps are named as a sheet, not with
    // the labels' words.
    static constexpr Text kNamePrompt{"Sheet_Name_Prompt", "Nom de la fiche :"};
    static constexpr Text kUnnamed{"Sheet_Unnamed", "Fiche sans nom"};
    static constexpr Text kUnnamedNumbered{"Sheet_Unnamed_X", "Fiche sans nom %d"};
    static constexpr Text kBuiltInNamePrompt{"Sheet_Name_Prompt_BuiltIn", "Nom de la fiche Quirel :"};
    static constexpr Text kUseActionName{"Sheet_Undo_Use", "utiliser le format"};
    static constexpr Text kSaveActionName{"Sheet_Undo_Save", "enregistrer le format"};
    static constexpr Text kDeleteActionName{"Sheet_Undo_Delete", "supprimer le format"};

    static const QVSheetPtr &current(const QVList &list) { return list.currentSheet(); }
    static void setCurrent(QVList &list, const QVSheetPtr &design) { list.setCurrentSheet(design); }
    static void useCurrent(QVList &list, const QVSheetPtr &design) { list.useCurrentSheet(design); }
    static bool isDirty(const QVList &list) { return list.isCurrentSheetDirty(); }
    static void setDirty(QVList &list, bool dirty) { list.setCurrentSheetDirty(dirty); }
    static bool saveCurrent(QVList &list, const QString &name, quint32 flags)
    {
        return list.saveCurrentSheetWithNameInFlags(name, flags);
    }
    static QVSheetPtr withName(const QVList &list, const QString &name) { return list.sheetWithName(name); }
    static constexpr QVGraphicViewInspector::Kind kInspectorKind = QVGraphicViewInspector::Kind::Sheet;
    static QVComponentMenus::Items menu(const QVList &list) { return QVComponentMenus::sheetMenu(list, 0); }
    static QVSheetPtr withNameInID(const QVList &list, const QString &name, const QString &identifier)
    {
        return list.sheetWithNameInSheetID(name, identifier);
    }
    static void add(QVList &list, const QVSheetPtr &design) { list.addSheet(design); }
    static void addWithID(QVList &list, const QVSheetPtr &design) { list.addSheetWithID(design); }
    static void removeWithName(QVList &list, const QString &name) { list.removeSheetWithName(name); }
    static void removeWithNameInID(QVList &list, const QString &name, const QString &identifier)
    {
        list.removeSheetWithNameInSheetID(name, identifier);
    }
    static QStringList names(const QVList &list) { return list.sheetsNames(); }
    static QVSheetPtr taskDesign(const QVTask &task) { return task.taskSheet(); }
    static void setTaskDesign(QVTask &task, const QVSheetPtr &design) { task.setTaskSheet(design); }
    static QVTaskPtr taskUsing(const QVList &list, const QString &name, const QString &identifier)
    {
        return list.taskWithSheetNameInSheetID(name, identifier);
    }
    static quint32 nameSheetFlags(const NameSheet &sheet) { return sheet.sheetFlags(); }
};

// --- the steps

template <typename Design> struct QVDesignCommands<Design>::UseStep
{
    DesignPtr next;     // the design made current
    // Also tells commitUse which way it runs: null means a design freshly used, set means a way
    // back (undo, redo or the file's version) whose dirty flags must be restored as recorded.
    DesignPtr previous; // the one it replaced
    bool previousDirty = false;
    bool previousTaskDirty = false;
    quint32 displayType = 0; // shown after the change, 0 for no switch
};

template <typename Design> struct QVDesignCommands<Design>::SaveStep
{
    // The name chosen for the save; undo removes the list's design of this name before putting
    // `replaced` back.
    QString name;
    quint32 flags = 0;
    // Changes sides at each undo and redo: after an undo it holds the saved design, and a redo
    // fills it again with a copy of the design then current.
    DesignPtr current;                                // the current design before the save
    DesignPtr replaced;                               // the list's design of that name before
    std::vector<std::pair<QString, DesignPtr>> tasks; // task id → its former design
};

template <typename Design> struct QVDesignCommands<Design>::DeleteStep
{
    // A copy taken before the question is asked, so the undo can put the design back whatever
    // happens to the original.
    DesignPtr design;
    quint32 origin = 0; // the stores it left
};

// The document must already have its list when the commands are made, because noteHeld reads the
// current design at once.
template <typename Design>
QVDesignCommands<Design>::QVDesignCommands(QVDocumentHost &document, QObject &owner, Hooks hooks)
    : mDocument(document), mOwner(&owner), mHooks(std::move(hooks))
{
    noteHeld();
}

// Takes the present state as the one revert returns to. The design is copied so later edits do not
// reach it; the dirty flag goes with it because a file may hold a design that was already changed;
// the list is remembered so that a design held for one list is not applied to another.
template <typename Design> void QVDesignCommands<Design>::noteHeld()
{
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &current = Kind::current(list);
    mHeld = current ? current->mutableCopy() : nullptr;
    mHeldDirty = Kind::isDirty(list);
    mHeldList = mDocument.listDocument().listPointer();
}

template <typename Design> bool QVDesignCommands<Design>::editorShown() const
{
    return mDocument.qvDisplayType() == Kind::kEditorType;
}

// The list is the notification's object, so an observer can tell which document's design changed.
// It is also called after a cancelled question, when nothing in the list has changed but the views
// may need to show the current design again.
template <typename Design> void QVDesignCommands<Design>::designsDidChange()
{
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(Kind::kCurrentDidChange),
                                                               &mDocument.listDocument().list());
    if (mHooks.reload)
        mHooks.reload();
    mDocument.designListsDidChange(Kind::kFamily, true);
}

// --- using

template <typename Design> void QVDesignCommands<Design>::use(const DesignPtr &design)
{
    // endEditing can refuse, for instance over an entry still being typed; the command is then
    // dropped before anything has changed.
    if (!design || !mDocument.endEditing())
        return;
    // Sheets leave the editor even when the test below finds nothing to do; labels leave it only
    // once the design is known to change.
    if (Kind::kStopsEditorFirst && editorShown() && mHooks.stopEditor)
        mHooks.stopEditor();
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &current = Kind::current(list);
    // Choosing the design already in use does nothing while it is unchanged. When it is dirty the
    // same choice goes on, and brings back the version that was chosen in place of the edited one.
    if (!Kind::isDirty(list) && current && current->designName() == design->designName() &&
        current->designID() == design->designID())
        return;
    if (editorShown()) {
        if (!Kind::kStopsEditorFirst && mHooks.stopEditor)
            mHooks.stopEditor();
        // Written before confirmThenUse reads the dirty flag, so the question takes the editor's
        // work into account.
        if (mHooks.saveEditor)
            mHooks.saveEditor();
    }
    auto step = std::make_shared<UseStep>();
    // The list gets its own copy: editing it later must not alter the design in the store or list
    // it was taken from, and the column binding below changes only this copy.
    step->next = design->mutableCopy();
    // A built-in or favourite design was made for other lists: its fields
    // name the columns of this one by their titles.
    if (!Kind::withNameInID(list, design->designName(), design->designID()))
        QVLabelText::bindColumnTokensByTitle(*step->next, list);
    confirmThenUse(step);
}

// Unlike use(), takes the design itself and not a copy, so the caller should not go on changing
// it. The step asks for the editor's display type, which commitUse switches to once the design is
// in place.
template <typename Design> void QVDesignCommands<Design>::useNewDesign(const DesignPtr &design)
{
    if (!design || !mDocument.endEditing())
        return;
    // For labels the editor is written before the dirty flag is read; for sheets the flag is read
    // as it stands.
    if (Kind::kNewSavesEditor && editorShown() && mHooks.saveEditor)
        mHooks.saveEditor();
    auto step = std::make_shared<UseStep>();
    step->next = design;
    step->displayType = Kind::kEditorType;
    confirmThenUse(step);
}

// Puts the step into effect at once or after a question. The question may be answered after this
// method has returned, which is why the step is shared with the callback and the owner is tested
// when the answer comes.
template <typename Design> void QVDesignCommands<Design>::confirmThenUse(const std::shared_ptr<UseStep> &step)
{
    // No question when nothing is unsaved or when the user has turned the confirmation off (it is
    // on by default). In the second case the unsaved changes go without a word, but the undo step
    // still holds the changed design.
    if (!Kind::isDirty(mDocument.listDocument().list()) ||
        !QVUserDefaults::boolValueForKeyInDefaultValue(
            QString::fromLatin1(QVDocumentHost::kSaveDecorConfirmationKey), true)) {
        commitUse(step);
        return;
    }
    QVAlert alert;
    alert.style = QVAlert::Style::Critical;
    alert.messageText = designText(Kind::kConfirmSaveTitle);
    alert.informativeText = designText(Kind::kConfirmSaveMessage);
    alert.buttons = {{designText("Enregistrer", "Enregistrer"), QVAlert::DefaultReturn},
                     {designText("Ne pas enregistrer", "Ne pas enregistrer"), QVAlert::AlternateReturn},
                     {designText("Annuler", "Annuler"), QVAlert::OtherReturn}};
    QPointer<QObject> owner = mOwner;
    mDocument.sheetPresenter().beginAlert(alert, [this, owner, step](int code) {
        if (!owner)
            return;
        if (code == QVAlert::DefaultReturn) {
            if (editorShown() && mHooks.saveEditor)
                mHooks.saveEditor();
            const DesignPtr q = Kind::current(mDocument.listDocument().list());
            // An untitled design has no name to save under, so save() asks for one and this step
            // is dropped: the user has to choose the other design again afterwards.
            if (QVDesignController::isUntitled(q.get())) {
                // The name sheet instead; the design is not replaced.
                save();
                return;
            }
            const quint32 flags = q->origin() == QVDesign::FavoriteOrigin ? 0x10000000 : 0;
            // A failed save stops the change of design, so the edited design stays current while
            // the user reads why it could not be stored.
            if (!commitSave(recordName(flags), flags))
                return;
            commitUse(step);
        } else if (code == QVAlert::AlternateReturn) {
            commitUse(step);
        } else {
            // Cancelled: the list is as before, but a control that already shows the design chosen
            // must be brought back to the current one.
            designsDidChange();
        }
    });
}

// The one place where the current design is replaced, for a first use, its undo and redo, and a
// return to the file's version. It registers a mirrored step that calls this method again, so undo
// and redo are the same code running on swapped data.
template <typename Design> void QVDesignCommands<Design>::commitUse(const std::shared_ptr<UseStep> &step)
{
    QVListDocument &core = mDocument.listDocument();
    QVList &list = core.editableList();
    if (mHooks.endCanvasEditing)
        mHooks.endCanvasEditing();
    if (editorShown() && mHooks.saveEditor)
        mHooks.saveEditor();
    // Do and redo put `next` in place of `previous`; undo swaps them back.
    const DesignPtr going = Kind::current(list);
    // Both flags are read, and the old pointer copied, before the list is touched: afterwards the
    // list answers for the new design and the way back would be lost.
    const bool goingDirty = Kind::isDirty(list);
    const bool goingTaskDirty = list.isCurrentTaskDirty();
    // A design used (not one brought back by undo, redo or going back to
    // the file's) starts afresh: going back means its stored version.
    if (!step->previous)
        mHeld = nullptr;
    // `next` is null when undoing the first design of a list that had none; the list is then left
    // without a current design again.
    if (step->next)
        Kind::useCurrent(list, step->next);
    else
        Kind::setCurrent(list, nullptr);
    // Right for a way back. For a fresh use the branch below clears it again, whatever the step
    // says.
    Kind::setDirty(list, step->previousDirty);
    if (!step->previous) {
        // Doing: the design taken is clean; the task that records this
        // component (or records nothing yet) is changed.
        Kind::setDirty(list, false);
        const QVTaskPtr &task = list.currentTask();
        // Example: a task that records only the sheet is not marked changed by using another
        // label, since the label is not part of it. A task with no flags yet, or no task at all,
        // is marked.
        if (!task || task->taskFlags() == 0 || (task->taskFlags() & Kind::kComponent))
            list.setCurrentTaskDirty(true);
    } else {
        list.setCurrentTaskDirty(step->previousTaskDirty);
    }
    // The step now holds the way back.
    auto back = std::make_shared<UseStep>();
    // `next` may be null here, when the list had no design; `previous` is the design just set, and
    // being non-null it makes the next run restore the flags instead of starting afresh.
    back->next = going;
    back->previous = Kind::current(list);
    back->previousDirty = goingDirty;
    back->previousTaskDirty = goingTaskDirty;
    if (mHooks.didUse)
        mHooks.didUse();
    const quint32 shown = mDocument.qvDisplayType();
    // Only a step that asked for a display remembers one. Example: a new design made while the
    // list view is shown asks for the editor; its undo asks for the list view, and the redo for
    // the editor again.
    back->displayType = step->displayType ? shown : 0;
    QPointer<QObject> owner = mOwner;
    core.undoManager().registerUndo(
        [this, owner, back] {
            if (owner)
                commitUse(back);
        },
        mOwner.data());
    core.undoManager().setActionName(designText(Kind::kUseActionName));
    designsDidChange();
    // Comes last, so the display that opens finds the new design and its flags already in the
    // list.
    if (step->displayType && step->displayType != shown)
        mDocument.qvSetDisplayTypeUI32(step->displayType);
}

// Whether the current design is still what noteHeld saw. The two are compared by their archived
// bytes, so whatever a design archives counts as a difference, and the dirty flag has to match as
// well. False when either design is missing.
template <typename Design> bool QVDesignCommands<Design>::isAsHeld() const
{
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &q = Kind::current(list);
    if (!q || !mHeld || Kind::isDirty(list) != mHeldDirty)
        return false;
    return QVKeyedArchiver::archivedDataWithRootObject(std::static_pointer_cast<QVCoding>(q)) ==
           QVKeyedArchiver::archivedDataWithRootObject(std::static_pointer_cast<QVCoding>(mHeld));
}

// Goes back to an earlier version without asking, but as an undoable step. With toFile the version
// noted by noteHeld is preferred; otherwise, or when that one does not apply, the stored version
// of the same name and identifier is used.
template <typename Design> void QVDesignCommands<Design>::revert(bool toFile, bool editorHoldsWork)
{
    if (!mDocument.endEditing())
        return;
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &q = Kind::current(list);
    // The held version counts only for the same list and the same name and identifier. Locking
    // mHeldList rules out a new list that happens to lie at a freed one's address. The last
    // condition lets a design that already equals the held one go on to its stored version, unless
    // the editor still holds work to be dropped.
    if (toFile && q && mHeld && mHeldList.lock().get() == &list && !q->designName().isEmpty() &&
        mHeld->designName() == q->designName() && mHeld->designID() == q->designID() &&
        (editorHoldsWork || !isAsHeld())) {
        // The document's file holds this design: only the changes made
        // since are dropped. The design stays as the file holds it, changed
        // or not (a built-in design keeps the columns its fields were given
        // when it was used), and the task keeps its state.
        auto step = std::make_shared<UseStep>();
        step->next = mHeld->mutableCopy();
        // Setting `previous` makes commitUse treat this as a way back: it keeps mHeld, so the user
        // can revert again later, and restores the two flags given here.
        step->previous = q;
        step->previousDirty = mHeldDirty;
        step->previousTaskDirty = list.isCurrentTaskDirty();
        commitUse(step);
        return;
    }
    DesignPtr replacement;
    if (q && !q->designName().isEmpty()) {
        // The built-in version wins over a favourite, and a favourite over the list's own.
        // canRevert consults the same three places.
        replacement = Kind::BuiltIns::sharedManager().designWithNameInID(q->designName(), q->designID());
        if (!replacement)
            replacement = Kind::Favorites::sharedManager().designWithNameInID(q->designName(), q->designID());
        if (!replacement)
            replacement = Kind::withNameInID(list, q->designName(), q->designID());
        // Nothing stored under that name: an untitled design starts again empty, a named one is
        // kept as it is and merely becomes clean through commitUse.
        if (!replacement)
            replacement = QVDesignController::isUntitled(q.get()) ? std::make_shared<Design>() : q;
    } else {
        replacement = std::make_shared<Design>();
    }
    auto step = std::make_shared<UseStep>();
    step->next = replacement->mutableCopy();
    // With no `previous` this runs as a fresh use, which clears the dirty flag and forgets the
    // held version.
    commitUse(step);
}

// Enables the command only for a changed design that has something to go back to: an untitled or
// absent one can always be emptied, a named one needs a stored version in one of the three places
// revert searches.
template <typename Design> bool QVDesignCommands<Design>::canRevert() const
{
    const QVList &list = mDocument.listDocument().list();
    if (!Kind::isDirty(list))
        return false;
    const DesignPtr &q = Kind::current(list);
    if (!q || QVDesignController::isUntitled(q.get()))
        return true;
    return Kind::BuiltIns::sharedManager().designWithNameInID(q->designName(), q->designID()) ||
           Kind::Favorites::sharedManager().designWithNameInID(q->designName(), q->designID()) ||
           Kind::withNameInID(list, q->designName(), q->designID());
}

// --- saving

template <typename Design> quint32 QVDesignCommands<Design>::recordFlags() const
{
    // A favourite is saved back among the favourites only while it is still there; once removed
    // from them, recording it gives 0 and asks for no store.
    const DesignPtr &q = Kind::current(mDocument.listDocument().list());
    return q && q->origin() == QVDesign::FavoriteOrigin &&
                   Kind::Favorites::sharedManager().designWithNameInID(q->designName(), q->designID())
               ? QVDesign::kSaveToFavorites
               : 0;
}

// The name to save under without asking. Empty for an untitled or absent design, which commitSave
// refuses, so a caller can pass the result on unchecked.
template <typename Design> QString QVDesignCommands<Design>::recordName(quint32 flags) const
{
    const DesignPtr &q = Kind::current(mDocument.listDocument().list());
    if (!q || QVDesignController::isUntitled(q.get()))
        return QString();
    return (flags & QVDesign::kSaveToBuiltIns) ? q->designName() : shownName(*q);
}

// Asks for a name and a destination, then hands both to commitSave. It returns as soon as the name
// sheet is up, so nothing has been saved yet when the caller goes on.
template <typename Design> void QVDesignCommands<Design>::save()
{
    if (!mDocument.endEditing())
        return;
    // The editor's work is written first, because the save takes the list's current design and not
    // what the editor shows.
    if (editorShown() && mHooks.saveEditor)
        mHooks.saveEditor();
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &q = Kind::current(list);
    quint32 flags = recordFlags();
    if (Kind::kBuiltInWithCtrlAlt) {
        const Qt::KeyboardModifiers held = QVKeyState::current().keyboardModifiers();
        if ((held & Qt::ControlModifier) && (held & Qt::AltModifier))
            flags |= QVDesign::kSaveToBuiltIns;
    }
    const QString unnamed = designText(Kind::kUnnamed);
    // A built-in design is offered under the name the user sees, unless it
    // goes back into the built-in designs, which are named in French.
    QString name = QVDesignController::isUntitled(q.get())    ? unnamed
                   : (flags & QVDesign::kSaveToBuiltIns) != 0 ? q->designName()
                                                              : shownName(*q);
    // Also true for a design really named like the unnamed text, which gets a number too.
    if (name == unnamed) {
        const QStringList used = Kind::names(list);
        const QString format =
            designText(Kind::kUnnamedNumbered).replace(QStringLiteral("%d"), QStringLiteral("%1"));
        // Takes the first number free in the list. Example for a label in French: with «Étiquette
        // sans nom 1» and «Étiquette sans nom 2» in the list, k runs 1, 2, 3 and the third name is
        // offered. Names in the favourites and the built-in designs are not looked at here.
        for (int k = 1;; ++k) {
            const QString candidate = format.arg(k);
            if (!used.contains(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    QVGetAName::Request request;
    request.message = designText(Kind::kNamePrompt);
    request.builtInMessage = designText(Kind::kBuiltInNamePrompt);
    request.okButtonLabel = designText("Memoriser", "Mémoriser");
    request.defaultName = name;
    QVNameValidation::DesignNames names;
    names.listNames = Kind::names(list);
    names.favoriteNames = Kind::Favorites::sharedManager().designsNames();
    names.builtInNames = Kind::BuiltIns::sharedManager().designsNames();
    // Words that already mean something else in the interface: a design so named could not be told
    // from a customised or an untitled one.
    names.reservedNames = {designText("Personnalise", "Personnalisé"), QVDesignController::untitledName()};
    request.reservedNames = names.reservedNames;
    auto *sheet = new typename Kind::NameSheet(request, flags, names, &mDocument.mainWindow());
    QPointer<QObject> owner = mOwner;
    mDocument.sheetPresenter().beginSheet(sheet, [this, owner, sheet](int code) {
        // Name and flags are read before the sheet is let go, and the sheet is let go before the
        // owner is tested, so it is released even when the commands are gone.
        const QString chosen = sheet->name();
        const quint32 chosenFlags = Kind::nameSheetFlags(*sheet);
        sheet->deleteLater();
        if (!owner)
            return;
        if (code == QDialog::Accepted)
            commitSave(chosen, chosenFlags);
        else
            designsDidChange();
    });
}

// Saves under the present name without asking; only an untitled design goes through the name
// sheet. A favourite is recorded among the favourites as well, as recordFlags decides.
template <typename Design> void QVDesignCommands<Design>::record()
{
    if (editorShown() && mHooks.saveEditor)
        mHooks.saveEditor();
    const DesignPtr &q = Kind::current(mDocument.listDocument().list());
    if (!QVDesignController::isUntitled(q.get())) {
        const quint32 flags = recordFlags();
        commitSave(recordName(flags), flags);
    } else {
        save();
    }
}

template <typename Design> void QVDesignCommands<Design>::storeErrorAlert(const QString &description)
{
    QVAlert alert;
    alert.style = QVAlert::Style::Warning;
    alert.messageText = designText(Kind::kStoreErrorTitle);
    alert.informativeText = description;
    alert.buttons = {{QVAlert::okButtonTitle(), QVAlert::DefaultReturn}};
    mDocument.sheetPresenter().beginAlert(alert, [](int) {});
}

// Saves the current design under `name` in the list and, by the flags, in a store; gives the same
// design to the tasks that use it; and registers the undo. False means the name was empty, there
// was no design, or a store refused it; in this last case the list may have changed all the same.
template <typename Design> bool QVDesignCommands<Design>::commitSave(const QString &name, quint32 flags)
{
    QVList &list = mDocument.listDocument().editableList();
    if (name.isEmpty() || !Kind::current(list))
        return false;
    typename Kind::BuiltIns &builtIns = Kind::BuiltIns::sharedManager();
    if (flags & QVDesign::kSaveToBuiltIns) {
        // The built-in file is the program's: where the user may not write
        // it, nothing is saved or marked saved.
        const QString path = builtIns.filePath();
        if (path.isEmpty() || !QVDesignStoreFile::isWritableByModeBits(path)) {
            storeErrorAlert(QVError::withFilePath(QVError::FileUnwritableError, path).localizedDescription());
            return false;
        }
    }
    // Kept to put the store's contents back if its file refuses the write; otherwise the program
    // would go on offering a built-in design that is not on disk.
    const auto builtInsBefore = builtIns.designs();
    auto step = std::make_shared<SaveStep>();
    step->name = name;
    step->flags = flags;
    // Copied before the save, because saveCurrent works on the current design itself.
    step->current = Kind::current(list)->mutableCopy();
    if (const DesignPtr before = Kind::withName(list, name))
        step->replaced = before->mutableCopy();
    // A refusal of the store is told by the command's own alert below: the
    // storage alert would tell it a second time.
    typename Kind::Favorites &favorites = Kind::Favorites::sharedManager();
    const bool tells = favorites.tellsWriteFailures();
    favorites.setTellsWriteFailures(false);
    // No return may come between the two calls that set tellsWriteFailures: the favourites manager
    // is shared, and would stay silent for other commands too.
    const bool written = Kind::saveCurrent(list, name, flags);
    // Saved by name, the design goes back to that version from now on.
    mHeld = nullptr;
    favorites.setTellsWriteFailures(tells);
    // A built-in store whose file refused the design does not hold it.
    if (!written && (flags & QVDesign::kSaveToBuiltIns))
        builtIns.setDesigns(builtInsBefore);
    Kind::setDirty(list, false);
    const DesignPtr &saved = Kind::current(list);
    // Runs after the save, since it compares with the identifier and origin the design has now.
    // Each task gets a copy of its own, so that changing one task's design leaves the others
    // alone.
    for (const QVTaskPtr &task : list.tasks()) {
        const DesignPtr former = Kind::taskDesign(*task);
        // A task is skipped when it has no identifier (the undo finds tasks by it), does not
        // record this kind, has no design, or has one with another identifier or origin. A
        // favourite and a list design with equal identifiers are thus kept apart.
        if (task->taskID().isEmpty() || !(task->taskFlags() & Kind::kComponent) || !former ||
            former->designID() != saved->designID() ||
            (former->designWorkingFlags() & QVDesign::kOriginMask) !=
                (saved->designWorkingFlags() & QVDesign::kOriginMask))
            continue;
        step->tasks.emplace_back(task->taskID(), former->mutableCopy());
        Kind::setTaskDesign(*task, saved->mutableCopy());
    }
    QPointer<QObject> owner = mOwner;
    QVUndoManager &undo = mDocument.listDocument().undoManager();
    // Registered even when a store refused the design, because the list and the tasks have changed
    // and the user must be able to take that back.
    undo.registerUndo(
        [this, owner, step] {
            if (owner)
                applySave(step, false);
        },
        mOwner.data());
    undo.setActionName(designText(Kind::kSaveActionName));
    if (flags & QVDesign::kSaveToFavorites)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(Kind::kPreferredDidChange), &list);
    designsDidChange();
    if (QVOutlineView *tasks = mDocument.sourceLists().taskList())
        tasks->updateTasksSelection(true);
    if (mHooks.didStore)
        mHooks.didStore();
    if (!written) {
        // A store that could not be written: the list keeps its copy, the
        // user learns that the store did not.
        if (flags & QVDesign::kSaveToBuiltIns) {
            storeErrorAlert(builtIns.lastError().localizedDescription());
        } else {
            // The favourites hold it until the program quits: told here,
            // in the one alert the person sees of this failure.
            storeErrorAlert(
                favorites.lastError().localizedDescription() + QStringLiteral("\n\n") +
                designText("Design_Store_Kept_Until_Quit",
                           "Vos favoris gardent ce changement jusqu’à ce que vous quittiez Quirel."));
        }
    }
    // confirmThenUse relies on this result: on false it leaves the current design in place.
    return written;
}

// Undoes (forward false) or redoes a save in the list and its tasks. Each run leaves in the step
// what it took out and registers the opposite direction, so the same step serves any number of
// undos and redos.
template <typename Design>
void QVDesignCommands<Design>::applySave(const std::shared_ptr<SaveStep> &step, bool forward)
{
    QVList &list = mDocument.listDocument().editableList();
    // What is current after either direction no longer answers to the version noted from the file,
    // so revert falls back on the stored versions.
    mHeld = nullptr;
    if (forward) {
        // Taken before saveCurrent, so that the next undo restores the design as it was just
        // before this redo.
        step->current = Kind::current(list) ? Kind::current(list)->mutableCopy() : nullptr;
        Kind::saveCurrent(list, step->name, step->flags & ~quint32(0x30000000));
        Kind::setDirty(list, false);
        // `design` is a reference into the step: storing the former design there is what makes the
        // next undo possible. A task deleted in the meantime is no longer found by its identifier
        // and is passed over.
        for (auto &[id, design] : step->tasks)
            if (const QVTaskPtr task = list.taskWithID(id)) {
                const DesignPtr former = Kind::taskDesign(*task);
                Kind::setTaskDesign(*task, Kind::current(list)->mutableCopy());
                design = former;
            }
    } else {
        // Removed first, then the earlier design of that name is added; the other way round, the
        // removal by name could take the restored design away.
        Kind::removeWithName(list, step->name);
        if (step->replaced)
            Kind::add(list, step->replaced);
        // A copy of the pointer, since setCurrent below changes what the list's accessor refers
        // to.
        const DesignPtr saved = Kind::current(list);
        if (step->current)
            Kind::setCurrent(list, step->current);
        step->current = saved;
        Kind::setDirty(list, false);
        // The same exchange as in the redo: the task gets its former design back and the step
        // keeps the one it had since the save.
        for (auto &[id, design] : step->tasks)
            if (const QVTaskPtr task = list.taskWithID(id)) {
                const DesignPtr now = Kind::taskDesign(*task);
                Kind::setTaskDesign(*task, design ? design->mutableCopy() : nullptr);
                design = now;
            }
    }
    QPointer<QObject> owner = mOwner;
    QVUndoManager &undo = mDocument.listDocument().undoManager();
    undo.registerUndo(
        [this, owner, step, forward] {
            if (owner)
                applySave(step, !forward);
        },
        mOwner.data());
    undo.setActionName(designText(Kind::kSaveActionName));
    designsDidChange();
    if (QVOutlineView *tasks = mDocument.sourceLists().taskList())
        tasks->updateTasksSelection(true);
    if (mHooks.didStore)
        mHooks.didStore();
}

// --- deleting

template <typename Design> bool QVDesignCommands<Design>::canDeleteCurrent() const
{
    const QVList &list = mDocument.listDocument().list();
    const DesignPtr &q = Kind::current(list);
    // A design with unsaved changes cannot be deleted: the stored version would go while its
    // edited form stayed current. Nameless designs have nothing stored to remove, and built-in
    // ones are not offered for deletion here.
    return !Kind::isDirty(list) && q && !q->designName().isEmpty() &&
           !(q->designWorkingFlags() & QVDesign::kOriginBuiltIn);
}

template <typename Design> void QVDesignCommands<Design>::deleteCurrent()
{
    if (const DesignPtr &q = Kind::current(mDocument.listDocument().list()))
        deleteDesign(q);
}

// Deletes any design, not just the current one. A design used by a task always brings up the
// question, with the task's name; one that no task uses is asked about only if the preference is
// on, as it is by default.
template <typename Design> void QVDesignCommands<Design>::deleteDesign(const DesignPtr &design)
{
    if (!design || !mDocument.endEditing())
        return;
    auto step = std::make_shared<DeleteStep>();
    step->design = design->mutableCopy();
    // Null when no task uses the design. If several do, the message names just the one found.
    const QVTaskPtr user =
        Kind::taskUsing(mDocument.listDocument().list(), design->designName(), design->designID());
    QString message;
    if (user) {
        message = designText(Kind::kConfirmDeleteMessageTask).replace(QStringLiteral("%@"), user->taskName());
    } else if (!QVUserDefaults::boolValueForKeyInDefaultValue(
                   QStringLiteral("gQVUserDefaultsDeleteDecorConfirmation"), true)) {
        applyDelete(step, true);
        return;
    } else {
        message = designText(Kind::kConfirmDeleteMessage);
    }
    QVAlert alert;
    alert.style = QVAlert::Style::Critical;
    alert.messageText =
        designText(Kind::kConfirmDeleteTitle).replace(QStringLiteral("%@"), shownName(*design));
    alert.informativeText = message;
    alert.buttons = {{designText("Supprimer", "Supprimer"), QVAlert::DefaultReturn},
                     {designText("Annuler", "Annuler"), QVAlert::AlternateReturn}};
    // Closing the alert without choosing a button counts as Cancel.
    alert.cancelReturn = QVAlert::AlternateReturn;
    QPointer<QObject> owner = mOwner;
    mDocument.sheetPresenter().beginAlert(alert, [this, owner, step](int code) {
        if (owner && code == QVAlert::DefaultReturn)
            applyDelete(step, true);
    });
}

// Deletes a design, or puts it back when forward is false. The step records which stores the
// design was in, so the undo returns it to those and to no others.
template <typename Design>
void QVDesignCommands<Design>::applyDelete(const std::shared_ptr<DeleteStep> &step, bool forward)
{
    QVList &list = mDocument.listDocument().editableList();
    const DesignPtr &d = step->design;
    typename Kind::BuiltIns &builtIns = Kind::BuiltIns::sharedManager();
    typename Kind::Favorites &favourites = Kind::Favorites::sharedManager();
    if (forward) {
        // Worked out afresh at each redo, as the stores may have changed since the first deletion.
        // If the design is found nowhere it stays 0, and the undo then adds nothing.
        step->origin = 0;
        if (builtIns.designWithNameInID(d->designName(), d->designID())) {
            builtIns.removeDesignWithNameInID(d->designName(), d->designID());
            step->origin = QVDesign::kOriginBuiltIn;
        } else {
            // Two separate tests, not an alternative: a design may be both a favourite and in the
            // list. Both bits are then set, and the undo adds it back in both places. A built-in
            // design never reaches this branch.
            if (favourites.designWithNameInID(d->designName(), d->designID())) {
                favourites.removeDesignWithNameInID(d->designName(), d->designID());
                step->origin |= QVDesign::kOriginFavorite;
            }
            if (Kind::withNameInID(list, d->designName(), d->designID())) {
                Kind::removeWithNameInID(list, d->designName(), d->designID());
                step->origin |= QVDesign::kOriginList;
            }
        }
    } else {
        // Copies are put back, so the step's own design stays untouched by later edits and can
        // serve another redo and undo.
        if (step->origin & QVDesign::kOriginBuiltIn) {
            builtIns.addDesign(d->mutableCopy());
        } else {
            if (step->origin & QVDesign::kOriginFavorite)
                favourites.addDesign(d->mutableCopy());
            if (step->origin & QVDesign::kOriginList)
                Kind::addWithID(list, d->mutableCopy());
        }
    }
    QPointer<QObject> owner = mOwner;
    QVUndoManager &undo = mDocument.listDocument().undoManager();
    // The direction is flipped for the next run, as in applySave.
    undo.registerUndo(
        [this, owner, step, forward] {
            if (owner)
                applyDelete(step, !forward);
        },
        mOwner.data());
    undo.setActionName(designText(Kind::kDeleteActionName));
    // The bit is set in both directions, so observers of the favourites hear of the deletion and
    // of its undo.
    if (step->origin & QVDesign::kOriginFavorite)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(Kind::kPreferredDidChange), &list);
    designsDidChange();
    if (QVOutlineView *tasks = mDocument.sourceLists().taskList())
        tasks->updateTasksSelection(true);
    if (mHooks.didStore)
        mHooks.didStore();
}

// --- the window's family and the inspector

template <typename Design>
QVDesignFamily QVDesignCommands<Design>::family(QVDesignController *controller,
                                                std::function<void()> newDesign)
{
    // The side owns the commands: while it lives, they do.
    QPointer<QObject> owner = mOwner;
    // Wraps a command so that it does nothing once the owner is gone. The owner is tested at each
    // call and not when the wrapper is made, because the window may keep these functions longer
    // than the side lives. It suits commands without a result; those that return something test
    // the owner themselves.
    const auto guarded = [owner](auto run) {
        return [owner, run](auto &&...arguments) {
            if (owner)
                run(std::forward<decltype(arguments)>(arguments)...);
        };
    };
    QVDesignController::FamilyCommands commands;
    commands.save = guarded([this](const QString &name, quint32 flags) { commitSave(name, flags); });
    commands.askName = guarded([this] { save(); });
    // From the window, revert prefers the version the file holds.
    commands.revert = guarded([this](bool editorHoldsWork) { revert(true, editorHoldsWork); });
    commands.noteHeld = guarded([this] { noteHeld(); });
    QVDesignFamily result = QVDesignController::designFamily(controller, std::move(commands));
    // The name the window's save question saves under, as the person sees it.
    result.name = [owner, this] { return owner ? recordName(0) : QString(); };
    // The window deals in plain QVDesign pointers. The cast gives null for a design of the other
    // kind, which use() and deleteDesign() ignore.
    result.use = guarded(
        [this](const std::shared_ptr<QVDesign> &design) { use(std::dynamic_pointer_cast<Design>(design)); });
    // newDesign has to hold a function: an empty std::function would throw when the command is
    // called, as only the owner is tested.
    result.newDesign = guarded(std::move(newDesign));
    result.deleteDesign = guarded([this](const std::shared_ptr<QVDesign> &design) {
        deleteDesign(std::dynamic_pointer_cast<Design>(design));
    });
    result.canDeleteCurrent = [owner, this] { return owner && canDeleteCurrent(); };
    result.deleteCurrent = guarded([this] { deleteCurrent(); });
    return result;
}

// Builds the inspector for the design shown in `view`, wires it to these commands and shows it in
// `place`. The caller owns the result; the functions handed out here keep only guarded pointers to
// it, so it can be destroyed before the view or the controller.
template <typename Design>
std::unique_ptr<QVGraphicViewInspector>
QVDesignCommands<Design>::makeInspector(QVLabelGraphicView &view, QVDesignController &controller,
                                        QWidget *place)
{
    auto made = std::make_unique<QVGraphicViewInspector>(Kind::kInspectorKind);
    QPointer<QVGraphicViewInspector> inspector(made.get());
    inspector->setGraphicView(&view);
    QPointer<QObject> owner = mOwner;
    QVDocumentHost *document = &mDocument;
    QVGraphicViewInspector::Design design;
    // With the owner gone the document is not touched, and -1 says that no entry is selected.
    design.fillMenu = [owner, document](QComboBox &popUp) {
        return owner ? QVDesignEditorBar::fillDesignPopUp(popUp, Kind::menu(document->listDocument().list()))
                     : -1;
    };
    // Read from the list at each call, so the inspector does not keep a copy of the state that
    // could grow stale.
    design.isDirty = [owner, document] { return owner && Kind::isDirty(document->listDocument().list()); };
    design.canRevert = [owner, this] { return owner && canRevert(); };
    design.canDelete = [owner, this] { return owner && canDeleteCurrent(); };
    design.revert = [owner, this] {
        if (owner)
            revert();
    };
    design.record = [owner, this] {
        if (owner)
            record();
    };
    design.deleteDesign = [owner, this] {
        if (owner)
            deleteCurrent();
    };
    design.save = [owner, this] {
        if (owner)
            save();
    };
    inspector->setDesign(design);
    inspector->loadInspectors();
    inspector->show(place);
    // A design chosen in the pop-up is looked for in the list, then among
    // the favourites, then among the built-in designs.
    QComboBox *popUp = inspector->formatPopUpButton();
    // `activated` comes from the user's choice and not from code that sets the index, so refilling
    // the pop-up after a change does not use a design again. With the inspector as context, the
    // connection ends when the inspector is destroyed.
    QObject::connect(popUp, &QComboBox::activated, inspector, [owner, this, popUp](int index) {
        // Entries whose tag is 0 or missing stand for no design and are ignored.
        if (!owner || popUp->itemData(index, QVDesignEditorBar::kDesignTagRole).toInt() == 0)
            return;
        const QString name = popUp->itemData(index).toString();
        const QString identifier =
            popUp->itemData(index, QVDesignEditorBar::kDesignIdentifierRole).toString();
        DesignPtr chosen = Kind::withNameInID(mDocument.listDocument().list(), name, identifier);
        if (!chosen)
            chosen = Kind::Favorites::sharedManager().designWithNameInID(name, identifier);
        if (!chosen)
            chosen = Kind::BuiltIns::sharedManager().designWithNameInID(name, identifier);
        // A design that has left all three places since the menu was filled is passed over without
        // a message.
        if (chosen)
            use(chosen);
    });
    // The view keeps these functions, possibly longer than the inspector lives, hence the test of
    // the guarded pointer in each.
    view.setInspectorHooks(
        [inspector] {
            if (inspector)
                inspector->update();
        },
        [inspector] {
            if (inspector)
                inspector->loadInspectorGraphic();
        });
    // The dirty state decides what the menu offers through isDirty, canRevert and canDelete above,
    // so the menu is refreshed whenever it changes.
    QObject::connect(&controller, &QVDesignController::dirtyDidChange, inspector, [inspector] {
        if (inspector)
            inspector->updateFormatMenu();
    });
    inspector->inspectorsTableView()->setCurrentRow(0);
    return made;
}

// The member bodies are in this source file, so other sources can link only against the kinds
// instantiated here. A further kind needs its own QVDesignKind and a line like these.
template class QVDesignCommands<QVLabel>;
template class QVDesignCommands<QVSheet>;
