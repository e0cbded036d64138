#pragma once
// A family of designs the document window protects when its display types
// are left: the style (types 0 to 2), the label (3, 4) or the sheet (5, 6).
// The issues that build each family register it with the window
// (QVDocument::registerDesignFamily); a family without registration is
// never asked about.
//
// Leaving the family while its current design is modified asks the user
// (when the preference "gQVUserDefaultsSaveDecorConfirmation" is on):
// "Enregistrer" saves it under its name, or asks a name when it has none;
// "Ne pas enregistrer" reverts it (to the version the document's file holds
// when that one is changed); "Annuler" stays.

#include <QString>

#include <memory>

#include <functional>

class QVDesign;

struct QVDesignFamily
{
    std::function<bool()> isModified;
    // The design's name and whether it is a favourite (origin 2).
    std::function<QString()> name;
    std::function<bool()> isFavorite;
    // Saves the design under the name with the flags (0x10000000 for a
    // customised favourite).
    std::function<void(const QString &name, quint32 flags)> save;
    // Opens the name-entry save of the design.
    std::function<void()> askName;
    std::function<void()> revert;
    // The document was just written: its file holds the design as it stands,
    // which "Ne pas enregistrer" goes back to while it is changed.
    std::function<void()> noteHeld;
    // Writes the design's editor into it first (the list-style editor left
    // from type 2).
    std::function<void()> saveEditor;
    // --- the browser of the family's designs (labels and sheets)
    // Makes a copy of the design current, asking first about a changed one.
    std::function<void(const std::shared_ptr<QVDesign> &)> use;
    // The "+" of the source pane: a new design.
    std::function<void()> newDesign;
    // The "-" of the source pane: deletes the design (asking first).
    std::function<void(const std::shared_ptr<QVDesign> &)> deleteDesign;
    // The design menus' "Supprimer": the current design, when it can be.
    std::function<bool()> canDeleteCurrent;
    std::function<void()> deleteCurrent;
    // Writes the work of the design's editor on show into the design while
    // the editor stays as it is (the document is being saved).
    std::function<void()> recordEditor;
    // A text being edited in place in the design's editor on show ends
    // before the window's Undo or Redo runs, so that the step acts on what
    // the design holds.
    std::function<void()> endEditingBeforeUndoStep;
};
