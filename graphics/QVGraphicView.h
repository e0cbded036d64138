#pragma once
// The base of the canvases that show label and record-sheet designs: the
// label and sheet editors and viewers. It holds what every canvas shares
// (the owning document, the inspector link, the measure unit, the grid, the
// design's border, the selection) and answers the messages that graphics,
// their floating panels and the inspector send to whatever canvas shows
// them. Every answer here is inert: a canvas that edits or shows a design
// overrides what it knows of.
//
// Coordinates: the canvas works in points, y growing downwards, the
// design's top-left corner at the origin. It draws them at `scale()`
// percent: a point (x, y) lies at (x, y) × scale / 100 in the widget, less
// the scrolled offset when the canvas scrolls its own contents
// (pointsToWidget).

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

#include <memory>

class QVDocumentHost;
class QVMergeContext;
class QVLabelGraphic;
class QV_Panel;
class QVUndoManager;

class QVGraphicView : public QWidget
{
    Q_OBJECT
public:
    // Units of rulers, grid and inspector fields.
    static constexpr quint32 kUnitPoints = 0x10001;
    static constexpr quint32 kUnitInches = 0x20001;
    static constexpr quint32 kUnitCentimeters = 0x30001;

    explicit QVGraphicView(QWidget *parent = nullptr);
    ~QVGraphicView() override;

    // --- the document
    // The window the canvas is shown in, for the design rooms above (the
    // graphics never ask it), and what the graphics read of its document;
    // both are the document's window, or none.
    QVDocumentHost *document() const { return mDocument; }
    QVMergeContext *mergeContext() const { return mMergeContext; }
    void setDocument(QVDocumentHost *document, QVMergeContext *context)
    {
        mDocument = document;
        mMergeContext = context;
    }
    // Where graphics register their undoable changes: the document's undo
    // manager, none without a document (a change is then a plain setter).
    virtual QVUndoManager *undoManager() const;

    // --- what graphics ask
    // YES for editors: graphics then draw placeholders of invisible ones.
    virtual bool editingView() const { return true; }
    // The design's graphics, front to back (index 0 is drawn last).
    virtual QList<std::shared_ptr<QVLabelGraphic>> graphics() const { return {}; }
    const QList<std::shared_ptr<QVLabelGraphic>> &selectedGraphics() const { return mSelectedGraphics; }
    void setSelectedGraphics(const QList<std::shared_ptr<QVLabelGraphic>> &graphics);
    virtual bool graphicIsSelected(const QVLabelGraphic *graphic) const;
    // Whether the rulers show the graphic's edges: it is selected, or it is
    // the mask of a selected picture, whose bounds are the mask's.
    bool graphicShowsOnRulers(const QVLabelGraphic *graphic) const;
    // Redraws; a graphic no longer among the graphics leaves the selection.
    virtual void invalidateGraphic(QVLabelGraphic *graphic);
    // The graphic edited in place and the widget that edits it; the graphic
    // sets and clears both.
    QVLabelGraphic *editingGraphic() const { return mEditingGraphic; }
    QWidget *editorView() const { return mEditorView; }
    virtual void setEditingGraphicEditorView(QVLabelGraphic *graphic, QWidget *editor);
    // The graphic being drawn out with the mouse, if any.
    virtual QVLabelGraphic *creatingGraphic() const { return nullptr; }
    // Ends in-place editing, storing what was edited.
    virtual void endEditing();
    // The changed flag of the design being edited, which every undoable
    // change of a graphic saves and restores.
    virtual bool isEditorDirty() const { return false; }
    virtual void setEditorDirty(bool dirty) { Q_UNUSED(dirty); }
    // The zoom in percent (100: actual size).
    virtual qint16 scale() const { return 100; }
    // Points to the widget's pixels: the zoom, and the scrolled offset of a
    // canvas that scrolls its contents itself.
    virtual QTransform pointsToWidget() const;
    // The part of the design the widget shows, in points.
    virtual QRectF visibleRect() const;
    // Where a new graphic goes: the visible part of the design.
    virtual QRectF creationArea() const { return visibleRect(); }
    // The size of the page the design lies on, margins removed: a text may
    // grow up to its right edge. By default the locale's paper (A4, or US
    // Letter where inches are the rule), printed without margins.
    virtual QSizeF labelDocumentSize() const;
    static QSizeF defaultPageSize();
    // Whether texts offer column tokens (a record sheet offers functions only).
    virtual bool offersColumnTokens() const { return true; }
    // A floating panel that follows the canvas: it stops following when
    // the canvas goes.
    void addFloatingPanel(QV_Panel *panel);
    // The floating panels placed again under their graphics, after the
    // canvas scrolled or zoomed.
    void updateFloatingPanels();

    // --- grid, border and unit
    bool gridShow() const { return mGridShow; }
    void setGridShow(bool show);
    // The step in points; when none is set, one inch or one centimetre for
    // those units, 25 points for points, kept for later calls.
    virtual float gridSpacing();
    void setGridSpacing(float spacing);
    QColor gridColor() const;
    void setGridColor(const QColor &color);
    bool borderDraw() const { return mBorderDraw; }
    void setBorderDraw(bool draw);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    quint32 measureUnit() const { return mMeasureUnit; }
    virtual void setMeasureUnit(quint32 unit);

    // --- rulers and inspector (nothing here)
    virtual bool rulersVisible() const { return false; }
    virtual void updateRulers() {}
    virtual void beginEchoingMoveToRulers(const QRectF &rect) { Q_UNUSED(rect); }
    virtual void continueEchoingMoveToRulers(const QRectF &rect) { Q_UNUSED(rect); }
    virtual void stopEchoingMoveToRulers() {}
    virtual void updateInspector() {}
    virtual void loadInspectorGraphic() {}

    // --- the design's own background and frame (the inspector shows them
    // when nothing is selected); nothing here
    virtual bool canFill() const { return false; }
    virtual quint32 fill() const { return 0; }
    virtual QColor fillColor() const { return {}; }
    virtual QColor fillColor2() const { return {}; }
    virtual float fillAngle() const { return 0; }
    virtual QImage fillImage() const { return {}; }
    virtual QString fillImageName() const { return {}; }
    virtual quint32 fillImageOrigin() const { return 0; }
    virtual quint32 fillImagePosition() const { return 0; }
    virtual float fillImageColorAlpha() const { return 0; }
    virtual void changeFill(quint32, bool) {}
    virtual void changeFillColor(const QColor &, bool) {}
    virtual void changeFillColor2(const QColor &, bool) {}
    virtual void changeFillAngle(float, bool) {}
    virtual void changeFillImage(const QImage &, bool) {}
    virtual void changeFillImageName(const QString &, bool) {}
    virtual void changeFillImageOrigin(quint32, bool) {}
    virtual void changeFillImagePosition(quint32, bool) {}
    virtual void changeFillImageColorAlpha(float, bool) {}
    virtual bool canStroke() const { return false; }
    virtual quint32 stroke() const { return 0; }
    virtual QImage strokeImage() const { return {}; }
    virtual QString strokeImageName() const { return {}; }
    virtual quint32 strokeImageOrigin() const { return 0; }
    virtual void changeStroke(quint32, bool) {}
    virtual void changeStrokeImage(const QImage &, bool) {}
    virtual void changeStrokeImageName(const QString &, bool) {}
    virtual void changeStrokeImageOrigin(quint32, bool) {}

private:
    QVDocumentHost *mDocument = nullptr;     // outlives its canvases
    QVMergeContext *mMergeContext = nullptr; // the same document
    quint32 mMeasureUnit;
    bool mGridShow = false;
    float mGridSpacing = 0;
    QColor mGridColor;
    bool mBorderDraw = false;
    QColor mBorderColor;
    QList<std::shared_ptr<QVLabelGraphic>> mSelectedGraphics;
    QVLabelGraphic *mEditingGraphic = nullptr; // cleared by the graphic, also when it goes
    QPointer<QWidget> mEditorView;
    QList<QPointer<QV_Panel>> mFloatingPanels;
};
