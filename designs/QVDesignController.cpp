/*
 * Holds an editor's working copies of the current design's graphics and keeps them apart from the
 * design until they are saved. Loading copies the graphics out of the design and puts them on the
 * canvas; saving copies them back, so the two sides share no graphic object. Inserting, removing
 * and moving register their own inverse together with the changed flag as it was before, so one
 * step serves undo and redo. The changed flag itself lives in the list, while a snapshot taken
 * when the document stood unedited lets a dropped edit leave the document unedited again. The last
 * part binds all this into the callbacks the window uses around a changed design.
 */
#include "designs/QVDesignController.h"

#include "designs/QVLabelGraphicView.h"
#include "document/QVListDocument.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphicsArchive.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocumentHost.h"

QVDesignController::QVDesignController(QVDocumentHost &document, Kind kind, QObject *parent)
    : QObject(parent), mDocument(document), mKind(kind)
{
    // A change of the list itself is not the editor's work: dropping that
    // work no longer gives back the document as it was.
    connect(&document.listDocument(), &QVListDocument::changed, this, [this](const QVDocumentChange &change) {
        // The default branch covers kinds not named here, including one added later: the snapshot
        // is then dropped, and the document stays marked as edited rather than being wrongly
        // marked as unchanged.
        switch (change.kind) {
        case QVDocumentChange::Dirty:
        case QVDocumentChange::Display:
        case QVDocumentChange::Selection:
        case QVDocumentChange::Reveal:
            break;
        default:
            mCleanBase.reset();
            break;
        }
    });
}

QVDesignController::~QVDesignController()
{
    // Undo steps can share ownership of these graphics, so the end of the list need not end the
    // graphics; their HUD views are hidden explicitly.
    for (const QVLabelGraphicPtr &graphic : std::as_const(mGraphics))
        graphic->hideHUDView();
}

QVList *QVDesignController::list() const
{
    return &mDocument.listDocument().editableList();
}

// The returned pointer owns nothing and is null when there is no current design. Fetch it again
// after anything that can replace the current design instead of keeping it.
QVDesign *QVDesignController::currentDesign() const
{
    QVList *l = list();
    if (!l)
        return nullptr;
    if (mKind == Kind::Label)
        return l->currentLabel().get();
    return l->currentSheet().get();
}

QVUndoManager *QVDesignController::undoManager() const
{
    return &mDocument.listDocument().undoManager();
}

void QVDesignController::setActionName(const char *key) const
{
    if (QVUndoManager *undo = undoManager())
        undo->setActionName(QVLocalized::text(key));
}

// --- load, save, record

void QVDesignController::editorLoad()
{
    // The snapshot describes the stored design and the flags, not the working copies, so it can be
    // taken before either branch below. It stays empty when the document is already edited.
    noteCleanBase();
    // A design that holds what the editor holds (the editor was just saved
    // into it) keeps the working graphics: the steps the undo manager holds
    // act on them, and copies would leave those steps acting on graphics no
    // longer shown.
    if (mLoaded && holdsWorkingGraphics(currentDesign())) {
        // The graphics stay the same objects, but are attached again to the present canvas, and
        // both signals still go out so that listeners refresh.
        for (const QVLabelGraphicPtr &graphic : std::as_const(mGraphics))
            graphic->setGraphicView(mCanvas);
        emit graphicsDidChange();
        emit selectionDidChange();
        return;
    }
    for (const QVLabelGraphicPtr &graphic : std::as_const(mGraphics))
        graphic->hideHUDView();
    mGraphics.clear();
    if (QVDesign *design = currentDesign()) {
        if (design->designGraphics()) {
            for (const QVCodingPtr &item : *design->designGraphics()) {
                const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item);
                // Items of another type are passed over. A design with such an item never counts
                // as holding the working graphics, so loading it always makes fresh copies.
                if (!graphic)
                    continue;
                QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
                copy->setGraphicView(mCanvas);
                mGraphics.append(copy);
            }
        }
    }
    // Set even when there is no current design: the editor is then loaded with no graphics, and a
    // save finds no design to write into.
    mLoaded = true;
    emit graphicsDidChange();
    emit selectionDidChange();
}

namespace {
// Copies for the design, which must share nothing with the editor.
QVDesign::Graphics controllerDesignCopies(const QList<QVLabelGraphicPtr> &graphics)
{
    QVDesign::Graphics copies;
    copies.reserve(graphics.size());
    for (const QVLabelGraphicPtr &graphic : graphics)
        copies.append(std::static_pointer_cast<QVCoding>(graphic->mutableCopyGraphic()));
    return copies;
}
} // namespace

// Compares by content and order through the archived bytes, not by object, since design and editor
// hold separate copies. The count is checked first to spare the archiving. A design whose graphics
// were never set gives false even against an empty editor.
bool QVDesignController::holdsWorkingGraphics(const QVDesign *design) const
{
    if (!design || !design->designGraphics())
        return false;
    QList<QVLabelGraphicPtr> held;
    for (const QVCodingPtr &item : *design->designGraphics()) {
        const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item);
        if (!graphic)
            return false;
        held.append(graphic);
    }
    if (held.size() != mGraphics.size())
        return false;
    return QVLabelGraphicsArchive::archivedDataWithGraphics(held) ==
           QVLabelGraphicsArchive::archivedDataWithGraphics(mGraphics);
}

// Replaces the design's whole list of graphics with copies. The design keeps its own format when
// no format source is set, or when that source gives nothing or an empty map.
void QVDesignController::writeEditorInto(QVDesign &design) const
{
    // The page the editor showed is the design's from now on: a design of
    // no page takes the one offered first.
    if (mEditorFormat)
        if (const std::optional<QVariantMap> format = mEditorFormat(); format && !format->isEmpty())
            design.setDesignFormat(format);
    design.setDesignGraphics(controllerDesignCopies(mGraphics));
}

void QVDesignController::editorSave()
{
    // Without this check an editor that was never loaded, or was released, would overwrite the
    // design's graphics with an empty list.
    if (!mLoaded)
        return;
    // In-place editing ends before the graphics are copied, so that the copies are taken from a
    // settled state. The selection is cleared without adding an undo step.
    if (auto *canvas = qobject_cast<QVLabelGraphicView *>(mCanvas.data())) {
        canvas->endEditing();
        canvas->clearSelectionWithoutUndo();
    }
    if (QVDesign *design = currentDesign())
        writeEditorInto(*design);
}

// Writes the work into the design while the person goes on editing: the text being edited is
// stored through its graphic, but editing is not ended and the selection stays, unlike in
// editorSave.
void QVDesignController::editorRecord()
{
    if (!mLoaded)
        return;
    if (mCanvas && mCanvas->editingGraphic())
        mCanvas->editingGraphic()->saveEditingInView(mCanvas);
    if (QVDesign *design = currentDesign())
        writeEditorInto(*design);
}

// Writes the graphics into a design the caller chooses; the current design is not written to, and
// the given design's format stays as it is.
void QVDesignController::editorSaveInto(QVDesign &design)
{
    if (!mLoaded)
        return;
    if (auto *canvas = qobject_cast<QVLabelGraphicView *>(mCanvas.data())) {
        canvas->endEditing();
        canvas->clearSelectionWithoutUndo();
    }
    design.setDesignGraphics(controllerDesignCopies(mGraphics));
}

// Drops the working graphics without writing them, so work to be kept must be saved first.
// Afterwards the save methods do nothing until the next load.
void QVDesignController::editorRelease()
{
    for (const QVLabelGraphicPtr &graphic : std::as_const(mGraphics))
        graphic->hideHUDView();
    if (auto *canvas = qobject_cast<QVLabelGraphicView *>(mCanvas.data())) {
        canvas->endEditing();
        canvas->clearSelectionWithoutUndo();
    }
    mGraphics.clear();
    mLoaded = false;
    mCleanBase.reset();
    emit graphicsDidChange();
}

// Builds a byte string meant only for comparing two moments of the design. The zero bytes keep
// neighbouring parts apart: name "ab" with ID "c" differs from name "a" with ID "bc". The format
// map iterates in key order, so the same entries give the same bytes.
QByteArray QVDesignController::designState() const
{
    const QVDesign *design = currentDesign();
    if (!design)
        return {};
    QList<QVLabelGraphicPtr> graphics;
    if (design->designGraphics())
        for (const QVCodingPtr &item : *design->designGraphics())
            if (const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item))
                graphics.append(graphic);
    QByteArray state = design->designName().toUtf8() + '\0' + design->designID().toUtf8() + '\0' +
                       QByteArray::number(design->designOrientation()) + '\0';
    if (design->designFormat())
        for (auto it = design->designFormat()->cbegin(); it != design->designFormat()->cend(); ++it)
            state += it.key().toUtf8() + '=' + it.value().toString().toUtf8() + '\0';
    return state + QVLabelGraphicsArchive::archivedDataWithGraphics(graphics);
}

void QVDesignController::noteCleanBase()
{
    mCleanBase.reset();
    QVUndoManager *undo = undoManager();
    QVList *l = list();
    if (!undo || !l || undo->isDocumentEdited())
        return;
    // Both flags are stored rather than assumed false, because an unedited document can hold a
    // design that is flagged as changed.
    mCleanBase = CleanBase{designState(), isEditorDirty(), l->isCurrentTaskDirty()};
}

void QVDesignController::markCleanIfAsAtBase(const std::optional<CleanBase> &base)
{
    QVUndoManager *undo = undoManager();
    QVList *l = list();
    if (!base || !undo || !l || !undo->isDocumentEdited())
        return;
    // The two flags are compared first, so that the design is archived only when they already
    // match.
    if (isEditorDirty() == base->designDirty && l->isCurrentTaskDirty() == base->taskDirty &&
        designState() == base->design)
        undo->markSaved();
}

// --- the changed flag

bool QVDesignController::isEditorDirty() const
{
    QVList *l = list();
    if (!l)
        return false;
    return mKind == Kind::Label ? l->isCurrentLabelDirty() : l->isCurrentSheetDirty();
}

// The signal goes out only when the flag really changes, so setting the same value again is
// silent.
void QVDesignController::setEditorDirty(bool dirty)
{
    QVList *l = list();
    if (!l || dirty == isEditorDirty())
        return;
    if (mKind == Kind::Label)
        l->setCurrentLabelDirty(dirty);
    else
        l->setCurrentSheetDirty(dirty);
    emit dirtyDidChange(dirty);
}

// --- steps

void QVDesignController::registerStep(std::function<void(bool oldDirty)> inverse)
{
    QVUndoManager *undo = undoManager();
    if (!undo)
        return;
    // Read before the caller sets the new flag, so a step must be registered before
    // setEditorDirty. Inserting into an unchanged design stores false; undoing removes the graphic
    // with false and stores true in turn, which redo then gives back.
    const bool oldDirty = isEditorDirty();
    // The inverses capture the controller as a bare pointer; this guarded pointer is what keeps a
    // step from running on a controller that is gone.
    QPointer<QVDesignController> self(this);
    undo->registerUndo(
        [self, inverse = std::move(inverse), oldDirty] {
            if (self)
                inverse(oldDirty);
        },
        this);
}

void QVDesignController::registerRefresh()
{
    QVUndoManager *undo = undoManager();
    if (!undo)
        return;
    QPointer<QVDesignController> self(this);
    undo->registerUndo(
        [self] {
            if (!self)
                return;
            // Registers itself again while it runs, so that the selection is also refreshed when
            // the step is taken in the other direction.
            self->registerRefresh();
            emit self->selectionDidChange();
        },
        this);
}

void QVDesignController::invalidate(QVLabelGraphic *graphic)
{
    if (mCanvas)
        mCanvas->invalidateGraphic(graphic);
    emit graphicsDidChange();
}

qsizetype QVDesignController::indexOfGraphic(const QVLabelGraphic *graphic) const
{
    for (qsizetype i = 0; i < mGraphics.size(); ++i)
        if (mGraphics[i].get() == graphic)
            return i;
    return -1;
}

void QVDesignController::insertGraphicAtIndex(const QVLabelGraphicPtr &graphic, qsizetype index, bool dirty)
{
    if (!graphic)
        return;
    // Clamped before the step captures it, so the inverse removes from the place really used: with
    // three graphics, index 9 becomes 3, the end.
    index = std::clamp<qsizetype>(index, 0, mGraphics.size());
    registerStep([this, index](bool oldDirty) { removeGraphicAtIndex(index, oldDirty); });
    mGraphics.insert(index, graphic);
    graphic->setGraphicView(mCanvas);
    invalidate(graphic.get());
    setEditorDirty(dirty);
}

void QVDesignController::removeGraphicAtIndex(qsizetype index, bool dirty)
{
    if (index < 0 || index >= mGraphics.size())
        return;
    // The local pointer, and then the undo step, keep the graphic alive once it has left the list.
    // Undo puts back the same object, so older steps that act on it still apply.
    const QVLabelGraphicPtr graphic = mGraphics.takeAt(index);
    invalidate(graphic.get());
    registerStep([this, graphic, index](bool oldDirty) { insertGraphicAtIndex(graphic, index, oldDirty); });
    if (mCanvas && mCanvas->editingGraphic() == graphic.get())
        graphic->endEditingInView(mCanvas);
    graphic->hideHUDView();
    setEditorDirty(dirty);
}

void QVDesignController::removeGraphic(const QVLabelGraphic *graphic)
{
    const qsizetype index = indexOfGraphic(graphic);
    if (index >= 0)
        removeGraphicAtIndex(index, true);
}

void QVDesignController::moveGraphicToIndex(const QVLabelGraphicPtr &graphic, qsizetype index, bool dirty)
{
    const qsizetype current = indexOfGraphic(graphic.get());
    if (current < 0 || index == current)
        return;
    index = std::clamp<qsizetype>(index, 0, mGraphics.size());
    // The index is a gap counted before the graphic is taken out. Moving A in A B C D to 3 inserts
    // it at 2, giving B C A D, with 0 as the way back. Undoing that goes from 2 to 0 and stores 3,
    // so redo repeats the first move. When moving toward the front, the way back is one higher
    // because the graphic will then sit before its old place.
    const qsizetype back = current < index ? current : current + 1;
    registerStep([this, graphic, back](bool oldDirty) { moveGraphicToIndex(graphic, back, oldDirty); });
    mGraphics.removeAt(current);
    mGraphics.insert(current < index ? index - 1 : index, graphic);
    invalidate(graphic.get());
    setEditorDirty(dirty);
}

// --- geometry

QRectF QVDesignController::boundsForGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    // No graphics give a null rectangle. Bounds of 10 by 10 at (0, 0) and at (20, 5) unite to 30
    // by 15 at (0, 0).
    QRectF united;
    bool first = true;
    for (const QVLabelGraphicPtr &graphic : graphics) {
        united = first ? graphic->bounds() : united.united(graphic->bounds());
        first = false;
    }
    return united;
}

QRectF QVDesignController::drawingBoundsForGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    QRectF united;
    bool first = true;
    for (const QVLabelGraphicPtr &graphic : graphics) {
        united = first ? graphic->drawingBounds() : united.united(graphic->drawingBounds());
        first = false;
    }
    return united;
}

// --- the family of designs the window protects

QString QVDesignController::untitledName()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
}

// A missing design and an empty name count as untitled too, as does a name typed by hand that
// equals the localized default.
bool QVDesignController::isUntitled(const QVDesign *design)
{
    return !design || design->designName().isEmpty() || design->designName() == untitledName();
}

QVDesignFamily QVDesignController::designFamily(QVDesignController *controller, FamilyCommands commands)
{
    // The callbacks may outlive the controller, so they hold a guarded pointer and test it on each
    // call. Without a controller, the questions answer false or an empty name.
    QPointer<QVDesignController> self(controller);
    QVDesignFamily family;
    family.isModified = [self] { return self && self->isEditorDirty(); };
    family.name = [self] {
        const QVDesign *design = self ? self->currentDesign() : nullptr;
        return isUntitled(design) ? QString() : design->designName();
    };
    family.isFavorite = [self] {
        const QVDesign *design = self ? self->currentDesign() : nullptr;
        return design && design->origin() == QVDesign::FavoriteOrigin;
    };
    family.save = std::move(commands.save);
    family.askName = std::move(commands.askName);
    // "Ne pas enregistrer" drops the editor's work: with nothing else done
    // since the document stood unchanged, it stands unchanged again.
    family.revert = [self, revert = std::move(commands.revert)] {
        // Copied before the revert runs, because a list change during it can reset the member, and
        // the comparison afterwards needs the earlier state.
        std::optional<CleanBase> base = self ? self->mCleanBase : std::nullopt;
        // With no editor loaded there is no work to drop: an unchanged
        // document (the design as its file holds it, opened in a viewer)
        // stays unchanged.
        if (self && !self->mLoaded && !base) {
            self->noteCleanBase();
            base = self->mCleanBase;
        }
        // Worked out before the revert, which may replace the design being compared. It is true
        // only when the kind's editor is loaded, on show, and has graphics that differ from the
        // design's.
        const bool editorHoldsWork = self && self->isLoaded() &&
                                     self->document().qvDisplayType() == editorTypeOfKind(self->kind()) &&
                                     !self->holdsWorkingGraphics(self->currentDesign());
        if (revert)
            revert(editorHoldsWork);
        if (self)
            self->markCleanIfAsAtBase(base);
    };
    family.noteHeld = [self, noteHeld = std::move(commands.noteHeld)] {
        if (noteHeld)
            noteHeld();
        // Comes after the commands have noted the held design. The snapshot is taken only if the
        // document already counts as unedited at this point.
        if (self && self->mLoaded)
            self->noteCleanBase();
    };
    family.recordEditor = [self] {
        if (self && self->isLoaded() && self->document().qvDisplayType() == editorTypeOfKind(self->kind()))
            self->editorRecord();
    };
    family.endEditingBeforeUndoStep = [self] {
        // Ends editing on the canvas only; the design is not written here.
        if (self && self->isLoaded() && self->document().qvDisplayType() == editorTypeOfKind(self->kind()))
            if (auto *canvas = qobject_cast<QVLabelGraphicView *>(self->mCanvas.data()))
                canvas->endEditingBeforeUndoStep();
    };
    family.saveEditor = [self] {
        // Only an editor on show holds work the design lacks.
        if (self && self->isLoaded() && self->document().qvDisplayType() == editorTypeOfKind(self->kind()))
            self->editorSave();
    };
    return family;
}
