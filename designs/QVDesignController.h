#pragma once
// The document's controller of a design being edited: the label design
// (display types 3 and 4) or the record-sheet design (5 and 6). It is the
// document's label and sheet sides of one code: what differs between the
// two kinds is only which current design of the list it reads and which
// changed flag it keeps (Kind).
//
// - The editor never edits the stored design: load copies the design's
//   graphics into a working list, which the canvas shows; save and record
//   give the design copies of the working graphics back.
// - Every change of the working list or of the design's page is undoable on
//   the document's undo manager: a step registers its inverse with the
//   changed flag it found and sets the flag it is given, so that undo
//   restores both the graphics and the earlier flag.
// - The canvas hears of each change through the signals; it registers
//   nothing of its own but its selection steps.
//
// Source files: QVDesignController.cpp (the working list and its steps),
// QVDesignControllerCommands.cpp (group, lock, mask, alignment, page),
// QVDesignControllerPictures.cpp (PNG and PDF of graphics).

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVError.h"
#include "window/QVDesignFamily.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QVDesign;
class QVDocumentHost;
class QVList;
class QVUndoManager;

class QVDesignController : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Label,
        Sheet
    };
    // The error of a picture of graphics that would be empty.
    static constexpr qint64 kEmptyPictureError = 0xA0001;

    QVDesignController(QVDocumentHost &document, Kind kind, QObject *parent = nullptr);
    ~QVDesignController() override;

    Kind kind() const { return mKind; }
    QVDocumentHost &document() const { return mDocument; }
    QVList *list() const;
    // The list's current design of the kind; null without one.
    QVDesign *currentDesign() const;
    QVUndoManager *undoManager() const;

    // The canvas that shows the working list (not owned).
    void setCanvas(QVGraphicView *canvas) { mCanvas = canvas; }
    QVGraphicView *canvas() const { return mCanvas; }

    // --- the working list, front to back (index 0 is drawn last, on top)
    const QList<QVLabelGraphicPtr> &graphics() const { return mGraphics; }
    bool isLoaded() const { return mLoaded; }
    // The current design's graphics copied in, for the canvas; the working
    // graphics stay when the design holds the same (the editor was saved
    // into it), so that undo keeps acting on what is shown.
    void editorLoad();
    // Copies of the working graphics into the design, in-place editing
    // ended and the selection cleared (leaving the editor, saving as,
    // closing).
    void editorSave();
    // The same while the editor stays (saving the document): the text being
    // edited is stored and stays edited, the selection stays.
    void editorRecord();
    // Copies of the working graphics into a design that is no longer the
    // current one (a task replaced it while the editor was shown), so that
    // its undo brings the work back with it.
    void editorSaveInto(QVDesign &design);
    // Empties the working list (the editor is left or the window closes).
    void editorRelease();
    // The page the editor shows selected (its page pop-up's item), which
    // saving and recording the editor give the design; none leaves the
    // design's page as it is.
    void setEditorFormat(std::function<std::optional<QVariantMap>()> format) { mEditorFormat = std::move(format); }

    // --- the design's changed flag
    bool isEditorDirty() const;
    void setEditorDirty(bool dirty);

    // --- undoable steps on the working list
    void insertGraphicAtIndex(const QVLabelGraphicPtr &graphic, qsizetype index, bool dirty = true);
    void removeGraphicAtIndex(qsizetype index, bool dirty = true);
    // Nothing for a graphic not in the list.
    void removeGraphic(const QVLabelGraphic *graphic);
    // The graphic lands before the one at `index` before the move (at the
    // end for the count); its inverse brings it back.
    void moveGraphicToIndex(const QVLabelGraphicPtr &graphic, qsizetype index, bool dirty);
    qsizetype indexOfGraphic(const QVLabelGraphic *graphic) const;

    // --- commands on the canvas's selection (one named step each)
    void lockSelection(bool lock);
    void groupSelection();
    void ungroupSelection();
    void verticalAlignSelection(quint32 alignment);
    // The texts' horizontal alignment (record sheets).
    void horizontalAlignSelection(quint32 alignment);
    void maskGraphic(const QVLabelGraphicPtr &graphic, const QVLabelGraphicPtr &mask, bool dirty);
    void unmaskGraphic(const QVLabelGraphicPtr &graphic, bool dirty);
    // What the selection allows: grouping two or more unlocked graphics
    // that can be grouped, ungrouping one unlocked group, locking an
    // unlocked one, unlocking a locked one.
    bool canGroupSelection() const;
    bool canUngroupSelection() const;
    bool canLockSelection() const;
    bool canUnlockSelection() const;
    // The one selected picture masked with a new shape of that tag (one of
    // maskShapeTags), the shape laid over the picture; and the mask taken
    // off again. Nothing when the selection does not allow it.
    bool canMaskSelection() const;
    bool canUnmaskSelection() const;
    void maskSelection(const QString &shapeTag);
    void unmaskSelection();
    // The shapes a picture can be masked with: "rect", "recr", "circ",
    // "tria", "trir", "poly".
    static const QStringList &maskShapeTags();
    // A new graphic of a creation menu's tag ("rect", "recr", "circ",
    // "tria", "trir", "poly", "line", "text"); null for another tag.
    static QVLabelGraphicPtr graphicWithTag(const QString &tag);

    // --- the design's page
    void changeFormat(const std::optional<QVariantMap> &format, bool dirty);
    void changeOrientation(quint32 orientation, bool dirty);
    // The design's graphics replaced as one step (the fields of a design
    // pointed at columns from the viewer); the working list follows when
    // the editor is loaded.
    void changeDesignGraphics(const QList<QVCodingPtr> &graphics, bool dirty, const char *actionName);

    // --- geometry and pictures of graphics
    static QRectF boundsForGraphics(const QList<QVLabelGraphicPtr> &graphics);
    static QRectF drawingBoundsForGraphics(const QList<QVLabelGraphicPtr> &graphics);
    // A PNG of the graphics on white at their drawing bounds; nothing and
    // the error 0xA0001 when they would be empty.
    static QByteArray pngRepresentationForGraphics(const QList<QVLabelGraphicPtr> &graphics,
                                                   QVError *error = nullptr);
    static QByteArray pdfRepresentationForGraphics(const QList<QVLabelGraphicPtr> &graphics);

    // --- the family of designs the window protects
    // What the window asks about when a command leaves or writes a changed
    // design of this kind (family 3 for labels, 5 for sheets): the changed
    // flag, the design's name (empty while untitled), whether it is a
    // favourite, and the editor written into the design when the document
    // shows it (type 4 or 6). The side that owns the designs' commands gives
    // saving under a name, asking a name, and reverting.
    struct FamilyCommands
    {
        std::function<void(const QString &name, quint32 flags)> save;
        std::function<void()> askName;
        // `editorHoldsWork`: the editor on show holds graphics its design
        // lacks.
        std::function<void(bool editorHoldsWork)> revert;
        std::function<void()> noteHeld;
    };
    static QVDesignFamily designFamily(QVDesignController *controller, FamilyCommands commands);
    static quint32 familyOfKind(Kind kind) { return kind == Kind::Label ? 3 : 5; }
    static quint32 editorTypeOfKind(Kind kind) { return kind == Kind::Label ? 4 : 6; }
    // The name of a design not yet named ("Decor sans titre" of the
    // "Unlocalizable" table), and whether a design has no name of its own.
    static QString untitledName();
    static bool isUntitled(const QVDesign *design);

    // Sets the undo step's name from the default string table.
    void setActionName(const char *key) const;

signals:
    // The working list or a graphic of it changed: the canvas redraws.
    void graphicsDidChange();
    // The buttons that follow the selection refresh.
    void selectionDidChange();
    // The design's format or orientation changed.
    void pageDidChange();
    // The changed flag turned.
    void dirtyDidChange(bool dirty);

private:
    // Registers `inverse`, which runs with the flag found now; nothing
    // without an undo manager.
    void registerStep(std::function<void(bool oldDirty)> inverse);
    // Registers the buttons' refresh, at both ends of an undo or redo.
    void registerRefresh();
    void invalidate(QVLabelGraphic *graphic);
    void textAlignSelection(bool horizontal, quint32 alignment);
    // The canvas's selection; empty without a canvas.
    QList<QVLabelGraphicPtr> selectedGraphics() const;
    bool canSetLockOfSelection(bool lock) const;
    // Whether the design's graphics are the working graphics' equals.
    bool holdsWorkingGraphics(const QVDesign *design) const;

    // The document as it stood unchanged when the editor's work began (the
    // editor loaded, or the document written or read while it shows): the
    // design then, and the task's changed flag. Dropping the editor's work
    // with nothing else done since gives that document back, unchanged.
    struct CleanBase
    {
        QByteArray design;
        bool designDirty = false;
        bool taskDirty = false;
    };
    // The design as the base compares it: its name, page and graphics.
    QByteArray designState() const;
    // Notes the base when the document is unchanged, else forgets it.
    void noteCleanBase();
    // After the editor's work was dropped: the document is marked
    // unchanged when it stands as at the base.
    void markCleanIfAsAtBase(const std::optional<CleanBase> &base);

    QVDocumentHost &mDocument;
    Kind mKind;
    QPointer<QVGraphicView> mCanvas;
    QList<QVLabelGraphicPtr> mGraphics;
    bool mLoaded = false;
    std::optional<CleanBase> mCleanBase;
    std::function<std::optional<QVariantMap>()> mEditorFormat;
    // The editor's work written into the design: its page, then copies of
    // its graphics.
    void writeEditorInto(QVDesign &design) const;
};
