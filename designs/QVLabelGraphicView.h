#pragma once
// The label editor's canvas (display type 4): the current label design
// drawn in the top-left corner of a larger sheet, its graphics selected,
// moved, resized, aligned, ordered, copied and pasted with the mouse, the
// keyboard and the menus, its texts edited in place. The record-sheet
// editor and viewer derive from it.
//
// - The canvas holds no graphics: it shows its controller's working list
//   (QVDesignController) and sends it every change of the list; graphics
//   change themselves undoably. Only selection changes are the canvas's
//   own undo steps. Selection lives here, never in the design.
// - It lies inside a QVLabelGraphicScrollView, which scrolls and zooms it:
//   the canvas paints the visible part through one transform (zoom and
//   scroll offset), in points, with the same drawing steps the pictures
//   and tests use (paintCanvas).
// - The mouse is a press, move, release state machine: no nested loop. A
//   move or a resize brackets its graphics' bounds changes, so a drag is
//   one undo step; a reload asked during a drag waits for the release.
//
// Source files: QVLabelGraphicView.cpp (state, design size, zoom, rulers,
// background, selection), QVLabelGraphicViewDrawing.cpp,
// QVLabelGraphicViewMouse.cpp (tracking, snapping, keys, in-place
// editing, creation), QVLabelGraphicViewCommands.cpp (align, order,
// delete, clipboard, drops, menu enabling).

#include "designs/QVDesignController.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"

#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QMimeData;
class QVDesign;
class QVLabelGraphicScrollView;
class QVLabelText;
struct QVAttributedString;
class QVLabelTextView;

class QVLabelGraphicView : public QVGraphicView
{
    Q_OBJECT
public:
    // The clipboard's graphics type.
    static constexpr const char *kPboardType = "QVLabelPboardType";
    // The largest graphics archive a paste reads.
    static constexpr qsizetype kMaxPasteBytes = 64 * 1024 * 1024;
    // Zoom limits, percent.
    static constexpr int kMinimumScale = 25;
    static constexpr int kMaximumScale = 800;
    // A drag starts this far from the press, points.
    static constexpr qreal kDragThreshold = 2;

    explicit QVLabelGraphicView(QWidget *parent = nullptr);
    ~QVLabelGraphicView() override;

    // --- the controller whose working list the canvas shows (not owned)
    void setController(QVDesignController *controller);
    QVDesignController *controller() const { return mController; }
    QList<QVLabelGraphicPtr> graphics() const override;
    // The design whose background the canvas draws.
    virtual QVDesign *design() const;
    bool isEditorDirty() const override;
    void setEditorDirty(bool dirty) override;
    QSizeF labelDocumentSize() const override;

    // --- user-defaults keys of this canvas
    virtual QString rulersUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Rulers");
    }
    virtual QString gridShowUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Grid");
    }
    virtual QString gridSpacingUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Grid - Spacing");
    }
    virtual QString gridColorUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Grid - Color");
    }
    virtual QString borderDrawUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Contour");
    }
    virtual QString borderColorUserDefaultsKey() const
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Contour - Color");
    }
    // Reads the six settings, the measure unit and the guides.
    void applyUserDefaults();
    // The grid and contour toggles: they write the setting and post the
    // editor preferences' change, on which every document reads it back.
    void toggleGrid();
    void toggleBorder();
    static constexpr const char *kEditorPreferencesDidChangeNotification =
        "QVEditorPreferencesDidChangeNotification";

    // --- snapping guides (the editor preferences)
    void loadGuidParameters();
    bool guidCenter() const { return mGuidCenter; }
    bool guidBorder() const { return mGuidBorder; }
    bool guidEditor() const { return mGuidEditor; }
    quint32 gridGuidShow() const { return mGridGuidShow; }
    void setGuides(bool centre, bool border, bool editor, quint32 gridShow);

    // --- the label's size and shape
    void setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format, quint32 orientation);
    const QVariantMap &labelFormat() const { return mLabelFormat; }
    quint32 labelOrientation() const { return mLabelOrientation; }
    QSizeF labelSize() const { return mLabelSize; }
    const QPainterPath &labelFormatPath() const { return mLabelFormatPath; }
    virtual void adjustLabelSize();
    void setLabelSize(const QSizeF &size);
    // The size of the sheet the canvas shows, points.
    virtual QSizeF contentSize() const;
    virtual void adjustViewSize();
    // The paper the design lies on: white under the background, the
    // outline its background and frame fill, the edges the editor guides
    // snap to. The label's outline here; a sheet's whole page.
    virtual QPainterPath paperPath() const { return mLabelFormatPath; }
    QRectF paperRect() const { return paperPath().boundingRect(); }

    // --- zoom and scrolling
    qint16 scale() const override { return qint16(mScale); }
    // Percent, kept within 25 … 800.
    void setScale(int percent);
    QTransform pointsToWidget() const override;
    // What the canvas shows of its sheet: a graphic made in the grey
    // beside it would not be drawn at all.
    QRectF creationArea() const override;
    QPointF pointFromWidget(const QPointF &widget) const;
    QVLabelGraphicScrollView *scrollView() const;
    void scrollRectToVisible(const QRectF &points);
    // The visible part of the label (of a sheet's printable area).

    // --- rulers
    bool rulersVisible() const override;
    void toggleRuler();
    void setRulersVisible(bool visible);
    void updateRulers() override;
    void beginEchoingMoveToRulers(const QRectF &rect) override;
    void continueEchoingMoveToRulers(const QRectF &rect) override;
    void stopEchoingMoveToRulers() override;
    // A ruler marker ("Left Edge", "Right Edge", "Top Edge", "Bottom Edge")
    // dragged to `location`: the first selected graphic follows; answers
    // where the marker may stand. Begin and end bracket a drag as one step.
    double rulerWillMoveMarker(const QString &marker, double location, bool keepSize);
    void rulerDidBeginMarkerDrag();
    void rulerDidEndMarkerDrag();
    void setMeasureUnit(quint32 unit) override;

    // --- the design's background, undoable
    bool canFill() const override { return true; }
    bool canStroke() const override { return true; }
    quint32 fill() const override;
    QColor fillColor() const override;
    QColor fillColor2() const override;
    float fillAngle() const override;
    QImage fillImage() const override;
    QString fillImageName() const override;
    quint32 fillImageOrigin() const override;
    quint32 fillImagePosition() const override;
    float fillImageColorAlpha() const override;
    quint32 stroke() const override;
    QImage strokeImage() const override;
    QString strokeImageName() const override;
    quint32 strokeImageOrigin() const override;
    void changeFill(quint32 fill, bool dirty) override;
    void changeFillColor(const QColor &color, bool dirty) override;
    void changeFillColor2(const QColor &color, bool dirty) override;
    void changeFillAngle(float angle, bool dirty) override;
    void changeFillImage(const QImage &image, bool dirty) override;
    void changeFillImageName(const QString &name, bool dirty) override;
    void changeFillImageOrigin(quint32 origin, bool dirty) override;
    void changeFillImagePosition(quint32 position, bool dirty) override;
    void changeFillImageColorAlpha(float alpha, bool dirty) override;
    void changeStroke(quint32 stroke, bool dirty) override;
    void changeStrokeImage(const QImage &image, bool dirty) override;
    void changeStrokeImageName(const QString &name, bool dirty) override;
    void changeStrokeImageOrigin(quint32 origin, bool dirty) override;

    // --- selection (undoable steps of their own)
    QList<QVLabelGraphicPtr> orderedSelectedGraphics() const;
    void selectGraphic(const QVLabelGraphicPtr &graphic);
    void deselectGraphic(const QVLabelGraphicPtr &graphic);
    void clearSelection();
    // Leaves the selection empty without an undo step (the editor is saved
    // or left).
    void clearSelectionWithoutUndo();
    void selectAll();
    void invalidateGraphic(QVLabelGraphic *graphic) override;
    void showHUDView();
    void updateInspector() override;
    void loadInspectorGraphic() override;
    // The inspector's refresh and graphic page (the record-sheet editor's
    // issue attaches the inspector).
    void setInspectorHooks(std::function<void()> update, std::function<void()> loadGraphic);

    // --- drawing
    // Every drawing step of the canvas over `area` (points), in any painter
    // already in points.
    virtual void paintCanvas(QPainter &painter, const QRectF &area);
    static void paintGrid(QPainter &painter, const QRectF &area, qreal step, const QColor &color);

    // --- mouse tracking
    enum class Tracking
    {
        None,
        Rubberband,
        Move,
        Knob,
        Absorb
    };
    Tracking tracking() const { return mTracking; }
    // Runs `action` now, or after the release of the drag running.
    void runAfterTracking(std::function<void()> action);
    QVLabelGraphicPtr graphicUnderPoint(const QPointF &point) const;
    QVLabelGraphicPtr selectedGraphicUnderPoint(const QPointF &point) const;
    QVLabelGraphicPtr graphicUnderPointUnderGraphics(const QPointF &point,
                                                     const QList<QVLabelGraphicPtr> &graphics) const;
    QList<QVLabelGraphicPtr> graphicsIntersectingRect(const QRectF &rect) const;
    QVLabelGraphicPtr graphicWithBoundsOrigin(const QPointF &point) const;
    QRectF rubberbandRect() const { return mRubberbandRect; }
    bool isMoving() const { return mMoving; }
    QPointF pasteCascadeDelta() const { return mPasteCascadeDelta; }
    // The knob cursors follow the pointer while the editor is shown.
    void cursorTimerStart() { mCursorTimer.start(); }
    void cursorTimerStop() { mCursorTimer.stop(); }

    // --- keys
    void moveSelectedGraphicsByPoint(const QPointF &delta);
    // Typed text goes into the text graphic being edited or selected.
    void insertText(const QString &text);

    // --- in-place editing and creation
    void startEditingGraphic(const QVLabelGraphicPtr &graphic);
    // Ends editing; a text stores what was typed as one step, named.
    void endEditing() override;
    // Ends editing ahead of a step of the window's Undo or Redo: what was
    // typed is a step of its own, and what the text's own undo could still
    // redo becomes a step the window's Redo brings back, so that one history
    // runs through the text and the design.
    void endEditingBeforeUndoStep();
    // Ends editing before graphics are added in front: an edited text's
    // editor lies over everything, and would hide the new graphics and take
    // their clicks. What was typed is a step of its own.
    void endEditingBeforeAdding();
    void saveEditing();
    // Sizes, places (10 points down and right of a graphic at the same
    // place), inserts at the front and selects a new graphic.
    QVLabelGraphicPtr createGraphic(const QVLabelGraphicPtr &graphic);
    // A column token into the text edited, the selected text or a new text.
    void createTextTokenColumn(const QString &identifier, const QString &title);
    // A function token (a page number, the date, ...) into the text edited,
    // the selected text or a new text, the selection kept.
    void createTextTokenFunction(const QString &name, quint32 code);

    // --- commands on the selection
    void alignLeftEdges();
    void alignRightEdges();
    void alignTopEdges();
    void alignBottomEdges();
    void alignHorizontalCenters();
    void alignVerticalCenters();
    void makeSameWidth();
    void makeSameHeight();
    void makeNaturalSize();
    void gridSelectedGraphics();
    void bringToFront();
    void sendToBack();
    void deleteSelection();
    void cut();
    void copy();
    void paste();
    void duplicate();
    bool canDelete() const;
    bool canCut() const { return canDelete(); }
    bool canPaste() const;
    bool canPasteMimeData(const QMimeData *data) const;
    // What the clipboard gets for graphics: the graphics type, PNG and PDF.
    QMimeData *mimeDataForGraphics(const QList<QVLabelGraphicPtr> &graphics) const;
    // Pastes graphics, one image file or image data; false (and nothing
    // changed) when there is nothing to paste; a graphics archive that
    // cannot be read, or picture bytes that do not read or would be too
    // large, are reported in an alert.
    bool pasteMimeData(const QMimeData *data);
    // Tells the user the clipboard held nothing that can be pasted.
    void showPasteError();
    // Where the `number`-th paste of graphics copied at `copied` goes on a
    // label (a printable area): `number` steps of the delta from there;
    // graphics copied elsewhere (number 0) that lie off the label come onto
    // it.
    static QPointF pasteCascadeOffset(const QRectF &copied, const QRectF &label, qint32 number,
                                      const QPointF &delta);
    // An image graphic of the picture at `at`, or in the middle of the
    // creation area; a picture larger than that area is shrunk to fit it.
    bool makeNewImageFromContentsOfFile(const QString &path, std::optional<QPointF> at);
    bool makeNewImage(const QImage &image, std::optional<QPointF> at);
    // Whether a pasted graphic goes in (a sheet's list block does not).
    virtual bool acceptsPastedGraphic(const QVLabelGraphic &graphic) const
    {
        Q_UNUSED(graphic);
        return true;
    }
    // How far from a point, in whole points, a graphic's origin counts as
    // standing there when a new graphic is placed.
    virtual qreal originTolerance() const { return 9; }
    // Whether a command of the canvas can run now ("alignLeftEdges:", ...).
    bool validateAction(const QString &action) const;

    // --- the fonts and colours of texts: the text edited in place (its
    // selection), else the selected texts, in groups too (one undo step)
    QList<std::shared_ptr<QVLabelText>> selectedTexts() const;
    // The token text view of the text edited in place; null when none.
    QVLabelTextView *textEditor() const;
    bool canChangeTextAttributes() const;
    void changeTextFont(const std::function<QFont(const QFont &)> &convert);
    void changeTextColor(const QColor &color);
    // Their font: one, or the first of several with `multiple` set; none
    // without a text.
    std::optional<QFont> textFont(bool *multiple = nullptr) const;

signals:
    void selectionDidChange();
    void scaleDidChange(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

    // The drop's operation: a colour over a graphic, one image file, image
    // data.
    Qt::DropAction dropActionFor(const QMimeData *data, const QPointF &at) const;
    void undoableBackground(std::function<void(QVDesign &)> set, std::function<void()> inverse, bool dirty);
    void selectionStep(const char *unused = nullptr);
    // Names the step that stored a text as editing ended, when it did.
    void nameContentsStep(const QVLabelText *text, const QVAttributedString &before);
    static constexpr const char *kContentsStepName = "Label_Editor_Undo_Set_Contents";
    // The text a token goes into: the one edited, the one selected (then
    // edited), else a new one.
    QVLabelText *textForToken(bool keepSelection);
    void keepTokenWithNewText(QVLabelText *text, qsizetype graphicsBefore);
    // The contour's path (the label's outline; a sheet's printable area).
    void setLabelFormatPath(const QPainterPath &path) { mLabelFormatPath = path; }
    // A page of that size whose contour is the printable area (the record
    // sheet's editor and viewer).
    void setPageWithPrintableArea(const QSizeF &page, const QRectF &printable)
    {
        QPainterPath path;
        path.addRect(printable);
        mLabelFormatPath = path;
        setLabelSize(page);
    }

private:
    // The drag of the selection running: the graphics, their union at the
    // press, the press point's offset from its origin, the last snapped
    // pointer, the axis kept with Alt.
    struct MoveState
    {
        QList<QVLabelGraphicPtr> graphics;
        QRectF startUnion;
        QPointF offset;
        QPointF previous;
        bool started = false;
        bool moved = false;
        bool constrain = false;
        int axis = 0; // 0 undecided, 1 horizontal, 2 vertical
        bool firstAfterStart = false;
    };
    // The drag of a knob running.
    struct KnobState
    {
        QVLabelGraphicPtr graphic;
        quint32 knob = 0;
        QRectF startBounds;
        bool editing = false;
    };
    void press(const QPointF &point, Qt::KeyboardModifiers modifiers, bool doubleClick);
    void selectAndTrack(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void startRubberband(const QPointF &point, bool deselecting);
    void startMove(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void startKnob(const QVLabelGraphicPtr &graphic, quint32 knob, const QPointF &point);
    void drag(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void release(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void dragRubberband(const QPointF &point);
    void dragMove(const QPointF &point);
    void dragKnob(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void resetGuides();
    void selectionDidChangeHere();
    QList<QVLabelGraphicPtr> snapOthers(const QList<QVLabelGraphicPtr> &moving) const;
    void setBoundsForAlign(const std::function<std::optional<QRectF>(const QVLabelGraphicPtr &)> &bounds,
                           const char *actionKey, const char *table = nullptr);
    void cursorTick();

    QPointer<QVDesignController> mController;
    // Tracking.
    Tracking mTracking = Tracking::None;
    std::vector<std::function<void()>> mAfterTracking;
    std::unique_ptr<MoveState> mMove;
    std::unique_ptr<KnobState> mKnob;
    QPointF mPressPoint;
    QRectF mRubberbandRect;
    QList<QVLabelGraphicPtr> mRubberbandGraphics;
    bool mRubberbandIsDeselecting = false;
    // Clipboard.
    qint64 mPasteboardChangeCount = -1;
    qint32 mPasteCascadeNumber = 0;
    QPointF mPasteCascadeDelta{10, 10};
    // Guides.
    QColor mGuidColor{Qt::red};
    bool mGuidCenter = true;
    bool mGuidBorder = true;
    bool mGuidEditor = true;
    quint32 mGridGuidShow = 2;
    QColor mGridGuidColor{Qt::cyan};
    bool mMoving = false;
    QPointF mMovingGridPointMin{-1, -1};
    QPointF mMovingGridPointMax{-1, -1};
    QPointF mMovingGuidPointMin{-1, -1};
    QPointF mMovingGuidPointMax{-1, -1};
    QPointF mMovingGuidPointMid{-1, -1};
    QPointF mMovingGuidPointMinX{-1, -1};
    QPointF mMovingGuidPointMaxX{-1, -1};
    QPointF mMovingGuidPointMidX{-1, -1};
    QPointF mMovingGuidPointMinY{-1, -1};
    QPointF mMovingGuidPointMaxY{-1, -1};
    QPointF mMovingGuidPointMidY{-1, -1};
    // The design.
    int mScale = 100;
    QVariantMap mLabelFormat;
    bool mHasLabelFormat = false;
    quint32 mLabelOrientation = 0;
    QSizeF mLabelSize;
    QPainterPath mLabelFormatPath;
    // Rulers.
    QRectF mEchoRect;
    bool mRulersInited = false;
    QRectF mMarkerDragStart;
    // The inspector's hooks.
    std::function<void()> mUpdateInspector;
    std::function<void()> mLoadInspectorGraphic;
    QTimer mCursorTimer;
    qint64 mClipboardSerial = 0;
};
