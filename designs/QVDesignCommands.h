#pragma once
// Using, saving, reverting and deleting the designs of one kind (label
// designs or record sheets): one code for both sides of the document.
// Each change is one undo step holding what it replaced, so that the same
// step undoes and redoes it. Replacing a changed design asks first when
// the user default "gQVUserDefaultsSaveDecorConfirmation" asks.
//
// What differs between the kinds (the stores, the list's slot, the task
// component, the editor's display type, the texts, the name sheet) is
// QVDesignKind<Design>, given for QVLabel and QVSheet in the source file.
// What the side around the commands does (its canvas, its editor, its
// viewer and browser) comes in the Hooks.
//
// Saving into the built-in store (flag 0x20000000) writes only a file the
// user may write; otherwise an alert says so and nothing changes.

#include "window/QVDesignFamily.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QVDesignController;
class QVDocumentHost;
class QVGraphicViewInspector;
class QVList;
class QVLabelGraphicView;
class QWidget;

template <typename Design> struct QVDesignKind;

template <typename Design> class QVDesignCommands
{
public:
    using DesignPtr = std::shared_ptr<Design>;

    struct Hooks
    {
        // The canvas stops its cursor timer, ends in-place editing and
        // selects nothing (the editor is shown).
        std::function<void()> stopEditor;
        // The canvas ends in-place editing and selects nothing, without
        // an undo step.
        std::function<void()> endCanvasEditing;
        // The editor's work written into the design (the editor is shown).
        std::function<void()> saveEditor;
        // The design in use changed: the editor, viewer and browser reload.
        std::function<void()> reload;
        // After a design was made current (labels: the poses start again).
        std::function<void()> didUse;
        // After a save or a deletion, once all else is told (the inspector).
        std::function<void()> didStore;
    };

    // `owner` (the side) outlives the commands; its end ends the steps.
    QVDesignCommands(QVDocumentHost &document, QObject &owner, Hooks hooks);

    // Makes a copy of the design current, asking first about a changed one.
    void use(const DesignPtr &design);
    // The given new design made current, shown in the kind's editor.
    void useNewDesign(const DesignPtr &design);
    // The stored version of the current design. The save question's
    // "Ne pas enregistrer" (`toFile`) goes back to the version the
    // document's file holds when the file holds this design and work was
    // done on it since (in the design, or in the editor on show when
    // `editorHoldsWork`): only that work is dropped. With nothing done
    // since, the changes the file holds are what the question was about:
    // they are dropped as "Revenir" drops them, so that the question does
    // not come back each time the design is left.
    void revert(bool toFile = false, bool editorHoldsWork = false);
    // The document's file now holds the current design as it stands (the
    // window was opened over it, or the document was just written).
    void noteHeld();
    bool canRevert() const;
    // Asks a name, then saves under it.
    void save();
    // Saves under the current name when there is one, else asks one.
    void record();
    // Saves the current design under the name: into the list, the
    // favourites (0x10000000) or the built-in store (0x20000000). False,
    // after an alert, when a store could not be written.
    bool commitSave(const QString &name, quint32 flags);
    // Deletes the design from its stores, asking first when a task uses it
    // or the user default asks.
    void deleteDesign(const DesignPtr &design);
    void deleteCurrent();
    bool canDeleteCurrent() const;

    // The window's design family of the kind over these commands: the
    // controller's questions about a changed design, the browser's use and
    // delete, and `newDesign` for its +.
    QVDesignFamily family(QVDesignController *controller, std::function<void()> newDesign);
    // The inspector under the kind's editor, shown in `place` over `view`:
    // its design pop-up (the list's, the favourite and the built-in
    // designs) and buttons act through these commands; it follows the
    // view's selection and the design's changed state.
    std::unique_ptr<QVGraphicViewInspector> makeInspector(QVLabelGraphicView &view,
                                                          QVDesignController &controller, QWidget *place);

private:
    struct UseStep;
    struct SaveStep;
    struct DeleteStep;
    using Kind = QVDesignKind<Design>;

    bool editorShown() const;
    // Whether the current design stands as the document's file holds it,
    // changed flag included.
    bool isAsHeld() const;
    // The current design changed or was asked about: told everywhere.
    void designsDidChange();
    // Asks about the changed current design, then runs the step.
    void confirmThenUse(const std::shared_ptr<UseStep> &step);
    void commitUse(const std::shared_ptr<UseStep> &step);
    void applySave(const std::shared_ptr<SaveStep> &step, bool forward);
    void applyDelete(const std::shared_ptr<DeleteStep> &step, bool forward);
    quint32 recordFlags() const;
    // The name the current design is saved under without asking: the one
    // the person sees (a built-in design's in the running language), but
    // the built-in store's own into that store.
    QString recordName(quint32 flags) const;
    void storeErrorAlert(const QString &description);

    QVDocumentHost &mDocument;
    QPointer<QObject> mOwner;
    Hooks mHooks;
    // The current design as the document's file holds it (a copy), with its
    // changed flag, over the list it was read from; empty once a design was
    // used or saved by name since.
    DesignPtr mHeld;
    bool mHeldDirty = false;
    std::weak_ptr<const QVList> mHeldList;
};
