#pragma once
// The base of every drawable object of a label or record-sheet design:
// shapes, texts, pictures, groups. A graphic holds its rectangle and its
// look (fill, outline, shadow, opacity, turn, lock, alignments), draws
// itself into any painter, answers the geometry the canvases ask while the
// user works with the mouse, and changes itself undoably.
//
// - Plain setters store a value and do nothing else: for building, reading
//   and copying. Every change the user makes goes through a change message
//   (changeFill, changeBounds, ...), which registers its inverse with the
//   undo manager of the canvas's document, sets the design's changed flag as
//   asked (an undo restores the earlier flag) and has the canvas redraw. A
//   drag is bracketed by startBoundsManipulation and stopBoundsManipulation
//   and becomes one undo step.
// - One drawing function per graphic, drawInViewIsSelected, in points on
//   any QPainter: canvases, printing, PDF, images and tests all call it.
//   The canvas is optional: without one a graphic draws as printed.
// - Colours are QColor (an invalid colour is "none"), pictures QImage whose
//   device pixel ratio gives their size in points; "the same object" of the
//   design's first platform means "an equal value" here.
// - Graphics live in shared pointers (designs hold them as archived
//   objects); undo closures own the graphic they change.
//
// The class is split by concern: QVLabelGraphic.cpp (fields, capabilities,
// copies), QVLabelGraphicArchive.cpp, QVLabelGraphicDrawing.cpp,
// QVLabelGraphicGeometry.cpp (knobs, hit test, mouse editing) and
// QVLabelGraphicChanges.cpp (the undoable changes).

#include "platform/QVCoding.h"
#include "platform/QVMutableCopying.h"

#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QVGraphicView;
class QVList;
class QVMergeContext;
class QVUndoManager;
class QVLabelGraphic;
using QVLabelGraphicPtr = std::shared_ptr<QVLabelGraphic>;

// A mouse event as a canvas hands it on: its phase, where it happened in the
// canvas's points, and the modifier keys held.
struct QVGraphicMouseEvent
{
    enum Phase
    {
        Press,
        Drag,
        Release
    };
    Phase phase = Press;
    QPointF location;
    Qt::KeyboardModifiers modifiers;
};

// Where graphics find the named background pictures of fill origins 1
// (built-in) and 2 (personal). Until the picture catalogues install one,
// named pictures are missing. Only bare file names are ever asked for.
class QVNamedPictureSource
{
public:
    virtual ~QVNamedPictureSource() = default;
    // The natural size in points; an empty size when there is none.
    virtual QSizeF imageSize(quint32 origin, const QString &name) = 0;
    // The picture made at that size in points; null when there is none.
    virtual QImage image(quint32 origin, const QString &name, const QSizeF &size) = 0;
};

class QVLabelGraphic : public QVCoding,
                       public QVMutableCopying,
                       public std::enable_shared_from_this<QVLabelGraphic>
{
public:
    // Fill codes.
    static constexpr quint32 kFillNone = 0;
    static constexpr quint32 kFillColor = 1;
    static constexpr quint32 kFillGradient = 2;
    static constexpr quint32 kFillImage = 3;
    static constexpr quint32 kFillColorImage = 4;
    // Stroke codes: solid, dashed with dash and gap 1, 3 or 6 times the
    // width, and the frame image of designs (which a graphic never draws).
    static constexpr quint32 kStrokeNone = 0;
    static constexpr quint32 kStrokeSolid = 0x10000;
    static constexpr quint32 kStrokeDash1 = 0x10001;
    static constexpr quint32 kStrokeDash3 = 0x10002;
    static constexpr quint32 kStrokeDash6 = 0x10003;
    static constexpr quint32 kStrokeFrameImage = 0x20000;
    // Picture origins: named built-in and personal pictures; any other
    // value the embedded picture.
    static constexpr quint32 kOriginBuiltIn = 1;
    static constexpr quint32 kOriginPersonal = 2;
    // Picture positions; 1 and any other value draw no picture.
    static constexpr quint32 kPositionFit = 0;
    static constexpr quint32 kPositionStretch = 2;
    static constexpr quint32 kPositionNatural = 3;
    static constexpr quint32 kPositionTile = 4;
    // Alignments: top or left, bottom or right, centred.
    static constexpr quint32 kAlignStart = 0;
    static constexpr quint32 kAlignEnd = 1;
    static constexpr quint32 kAlignCentre = 2;
    // Knobs: 1 top-left, 2 top-middle, 3 top-right, 4 middle-left, 5
    // middle-right, 6 bottom-left, 7 bottom-middle, 8 bottom-right; bit
    // 1 << n of the knob mask offers knob n.
    static constexpr quint32 kNoKnob = 0;
    static constexpr quint32 kAllKnobs = 0xFFFFFFFF;
    // Side of a knob's square and of its hit square, in screen pixels.
    static constexpr qreal kKnobSize = 5;
    static constexpr qreal kKnobHitHalf = 3;

    // Archive keys.
    static constexpr QLatin1StringView kBoundsKey{"QVLabel_Bounds"};
    static constexpr QLatin1StringView kProportionsKey{"QVLabel_Proportions"};
    static constexpr QLatin1StringView kFillKey{"QVLabel_Fill"};
    static constexpr QLatin1StringView kFillColorKey{"QVLabel_Fill_Color"};
    static constexpr QLatin1StringView kFillColor2Key{"QVLabel_Fill_Color_2"};
    static constexpr QLatin1StringView kFillAngleKey{"QVLabel_Fill_Angle"};
    static constexpr QLatin1StringView kFillImageOriginKey{"QVLabel_Fill_Image_Origin"};
    static constexpr QLatin1StringView kFillImageNameKey{"QVLabel_Fill_Image_Name"};
    static constexpr QLatin1StringView kFillImageKey{"QVLabel_Fill_Image"};
    static constexpr QLatin1StringView kFillImagePositionKey{"QVLabel_Fill_Image_Position"};
    static constexpr QLatin1StringView kFillImageAlphaKey{"QVLabel_Fill_Image_Alpha"};
    static constexpr QLatin1StringView kStrokeKey{"QVLabel_Stroke"};
    static constexpr QLatin1StringView kStrokeColorKey{"QVLabel_Stroke_Color"};
    static constexpr QLatin1StringView kStrokeWidthKey{"QVLabel_Stroke_Width"};
    static constexpr QLatin1StringView kShadowKey{"QVLabel_Shadow"};
    static constexpr QLatin1StringView kShadowColorKey{"QVLabel_Shadow_Color"};
    static constexpr QLatin1StringView kShadowAngleKey{"QVLabel_Shadow_Angle"};
    static constexpr QLatin1StringView kShadowOffsetKey{"QVLabel_Shadow_Offset"};
    static constexpr QLatin1StringView kShadowBlurKey{"QVLabel_Shadow_Blur"};
    static constexpr QLatin1StringView kShadowOpacityKey{"QVLabel_Shadow_Opacity"};
    static constexpr QLatin1StringView kOpacityKey{"QVLabel_Opacity"};
    static constexpr QLatin1StringView kRotationKey{"QVLabel_Rotation"};
    static constexpr QLatin1StringView kLockKey{"QVLabel_Lock"};
    static constexpr QLatin1StringView kVerticalAlignKey{"QVLabel_Vertical_Align"};
    static constexpr QLatin1StringView kHorizontalAlignKey{"QVLabel_Horizontal_Align"};
    static constexpr QLatin1StringView kListParametersKey{"QVLabel_List_Parameters"};

    // A new graphic: bounds (0, 0, 1, 1), no fill (white fill colour),
    // a solid black outline 1 point wide, no shadow (black, 315 degrees, 6
    // points, blur 10, 75%), opacity 100, picture opacity 50.
    QVLabelGraphic();
    ~QVLabelGraphic() override;
    QVLabelGraphic(const QVLabelGraphic &) = delete;
    QVLabelGraphic &operator=(const QVLabelGraphic &) = delete;

    // --- the canvas (not owned)
    QVGraphicView *graphicView() const;
    virtual void setGraphicView(QVGraphicView *view);
    // The canvas's document's undo manager; none without a canvas.
    QVUndoManager *undoManager() const;
    // Has the canvas redraw the graphic and refresh the inspector.
    void didChange();
    // The order of this graphic and another in the canvas's graphics: -1
    // when this comes first, 1 when later, 0 otherwise.
    int compareWithOrder(const QVLabelGraphic &other) const;

    // --- fields (plain accessors)
    virtual QRectF bounds() const { return mBounds; }
    virtual void setBounds(const QRectF &bounds);
    quint32 proportions() const { return mProportions; }
    void setProportions(quint32 proportions) { mProportions = proportions; }
    virtual quint32 fill() const { return mFill; }
    void setFill(quint32 fill) { mFill = fill; }
    virtual QColor fillColor() const { return mFillColor; }
    void setFillColor(const QColor &color) { mFillColor = color; }
    QColor fillColor2() const { return mFillColor2; }
    void setFillColor2(const QColor &color) { mFillColor2 = color; }
    float fillAngle() const { return mFillAngle; }
    void setFillAngle(float angle) { mFillAngle = angle; }
    QImage fillImage() const { return mFillImage; }
    void setFillImage(const QImage &image);
    // The picture together with the file it was read from, kept so that it
    // is archived as that file (a photograph stays a JPEG).
    void setFillImageData(const QImage &image, const QByteArray &fileData);
    QString fillImageName() const { return mFillImageName; }
    void setFillImageName(const QString &name) { mFillImageName = name; }
    quint32 fillImageOrigin() const { return mFillImageOrigin; }
    void setFillImageOrigin(quint32 origin) { mFillImageOrigin = origin; }
    quint32 fillImagePosition() const { return mFillImagePosition; }
    void setFillImagePosition(quint32 position) { mFillImagePosition = position; }
    float fillImageColorAlpha() const { return mFillImageColorAlpha; }
    void setFillImageColorAlpha(float alpha) { mFillImageColorAlpha = alpha; }
    virtual quint32 stroke() const { return mStroke; }
    virtual void setStroke(quint32 stroke) { mStroke = stroke; }
    virtual QColor strokeColor() const { return mStrokeColor; }
    virtual void setStrokeColor(const QColor &color) { mStrokeColor = color; }
    virtual float strokeLineWidth() const { return mStrokeWidth; }
    virtual void setStrokeWidth(float width) { mStrokeWidth = width; }
    virtual quint32 shadow() const { return mShadow; }
    virtual void setShadow(quint32 shadow) { mShadow = shadow; }
    virtual QColor shadowColor() const { return mShadowColor; }
    virtual void setShadowColor(const QColor &color) { mShadowColor = color; }
    virtual float shadowAngle() const { return mShadowAngle; }
    virtual void setShadowAngle(float angle) { mShadowAngle = angle; }
    virtual float shadowOffset() const { return mShadowOffset; }
    virtual void setShadowOffset(float offset) { mShadowOffset = offset; }
    virtual float shadowBlur() const { return mShadowBlur; }
    virtual void setShadowBlur(float blur) { mShadowBlur = blur; }
    virtual float shadowOpacity() const { return mShadowOpacity; }
    virtual void setShadowOpacity(float opacity) { mShadowOpacity = opacity; }
    virtual float opacity() const { return mOpacity; }
    virtual void setOpacity(float opacity) { mOpacity = opacity; }
    virtual float rotation() const { return mRotation; }
    virtual void setRotation(float rotation) { mRotation = rotation; }
    quint32 verticalAlign() const { return mVerticalAlign; }
    void setVerticalAlign(quint32 align) { mVerticalAlign = align; }
    quint32 horizontalAlign() const { return mHorizontalAlign; }
    void setHorizontalAlign(quint32 align) { mHorizontalAlign = align; }
    quint32 listParameters() const { return mListParameters; }
    void setListParameters(quint32 parameters) { mListParameters = parameters; }
    virtual quint32 lock() const { return mLock; }
    virtual void setLock(quint32 lock) { mLock = lock; }

    // --- derived answers and capabilities
    virtual bool isLocked() const { return lock() != 0; }
    virtual bool canDelete() const { return !isLocked(); }
    // Opacity exactly 0, or neither fill nor outline stored.
    virtual bool isInvisible() const;
    virtual bool canFill() const { return true; }
    virtual bool canStroke() const { return true; }
    virtual bool canShadow() const { return true; }
    virtual bool canOpacify() const { return true; }
    virtual bool canRotate() const { return false; }
    virtual bool canLock() const { return true; }
    virtual bool canGroup() const { return true; }
    virtual bool canUngroup() const { return true; }
    virtual bool isGrouped() const { return false; }
    virtual bool canMask() const { return false; }
    virtual bool isMasked() const { return false; }
    virtual bool canVerticalAlign() const { return false; }
    virtual bool canHorizontalAlign() const { return false; }
    virtual bool hasListParameters() const { return false; }
    virtual bool hasNaturalSize() const { return true; }
    virtual bool isEditable() const { return false; }
    virtual quint32 knobMask() const { return kAllKnobs; }

    // --- hooks that subclasses fill in
    virtual void startEditingWithEventInView(const QVGraphicMouseEvent *event, QVGraphicView *view);
    virtual void endEditingInView(QVGraphicView *view);
    virtual void saveEditingInView(QVGraphicView *view);
    virtual void makeEditorFirstResponder() {}
    virtual void setMaskGraphic(const QVLabelGraphicPtr &mask) { Q_UNUSED(mask); }
    virtual QVLabelGraphicPtr maskGraphic() const { return nullptr; }
    virtual void maskWithGraphic(const QVLabelGraphicPtr &mask) { Q_UNUSED(mask); }
    // The floating parameter panel under the graphic, in that canvas.
    virtual void showHUDView(QVGraphicView *view) { Q_UNUSED(view); }
    virtual void hideHUDView() {}
    virtual void makeNaturalSize() {}
    // Told that a resize has just mirrored the graphic.
    virtual void flipHorizontally() {}
    virtual void flipVertically() {}

    // --- drawing (QVLabelGraphicDrawing.cpp), in points
    // The outline before the turn; empty for none (the base draws nothing).
    virtual QPainterPath bezierPath() const { return {}; }
    // The turn about the centre of the bounds, when the graphic turns.
    QTransform affineTransform() const;
    // Paints the graphic, and its knobs when `selected`. The canvas may be
    // null (printing, images).
    virtual void drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected);
    // Only the fill (colours and gradients) or only the outline, with the
    // shadow as the full drawing casts it: for shapes that serve as masks.
    void drawFill(QPainter &painter);
    void drawStroke(QPainter &painter);
    // What marks the graphic as selected besides its knobs, drawn before
    // them (a group's frame); the base draws nothing.
    virtual void drawSelectionMarkInView(QPainter &, QVGraphicView *) {}
    // Knobs in black, in a colour, and one knob at a point.
    virtual void drawHandlesInView(QPainter &painter, QVGraphicView *view);
    void drawHandlesInViewInColor(QPainter &painter, QVGraphicView *view, const QColor &color);
    void drawHandleAtPointInViewInColor(QPainter &painter, const QPointF &point, QVGraphicView *view,
                                        const QColor &color);
    // The dashed placeholder of an invisible graphic, in editors only.
    void drawInvisible(QPainter &painter, QVGraphicView *view);
    // The area the drawing covers, shadow included; kept for the canvas.
    virtual QRectF drawingBounds() const;
    QRectF cachedDrawingBounds() const { return mDrawingBounds; }

    // The colour with the graphic's opacity put in place of its own alpha
    // (unchanged at 100).
    QColor colorWithOpacity(const QColor &color) const;
    // Where named pictures (origins 1 and 2) come from: the program's
    // background pictures unless another source is set (tests).
    static void setNamedPictureSource(QVNamedPictureSource *source);
    static QVNamedPictureSource *namedPictureSource();

    // --- geometry and mouse editing (QVLabelGraphicGeometry.cpp)
    static QPointF knobPoint(const QRectF &bounds, quint32 knob);
    virtual quint32 knobUnderPoint(const QPointF &point) const;
    virtual bool hitTestIsSelected(const QPointF &point, bool selected) const;
    virtual QCursor knobCursor(quint32 knob) const;
    static quint32 flipKnobHorizontal(quint32 knob, bool horizontal);
    // Drawing out a new graphic: the canvas sends the press, every drag and
    // the release (in one undo group); the release answers whether the
    // graphic has a size.
    bool createWithEventInView(const QVGraphicMouseEvent &event, QVGraphicView *view);
    // Drags knob `knob` to `point` (which a proportional resize may
    // change); answers the knob dragged afterwards (a flip changes it).
    virtual quint32 resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                                     Qt::KeyboardModifiers modifiers,
                                                                     const QRectF &originalBounds);
    static QRectF creatingBounds(const QVGraphicView *view);
    static QRectF maskingBoundsInGraphic(const QVGraphicView *view, const QVLabelGraphic &picture);

    // --- undoable changes (QVLabelGraphicChanges.cpp)
    virtual void changeBounds(const QRectF &bounds, bool dirty);
    void changeProportions(quint32 proportions, bool dirty);
    void changeFill(quint32 fill, bool dirty);
    void changeFillColor(QColor color, bool dirty);
    void changeFillColor2(QColor color, bool dirty);
    void changeFillAngle(float angle, bool dirty);
    void changeFillImage(QImage image, bool dirty);
    void changeFillImageName(QString name, bool dirty);
    void changeFillImageOrigin(quint32 origin, bool dirty);
    void changeFillImagePosition(quint32 position, bool dirty);
    void changeFillImageColorAlpha(float alpha, bool dirty);
    virtual void changeStroke(quint32 stroke, bool dirty);
    virtual void changeStrokeColor(QColor color, bool dirty);
    virtual void changeStrokeWidth(float width, bool dirty);
    virtual void changeShadow(quint32 shadow, bool dirty);
    virtual void changeShadowColor(QColor color, bool dirty);
    virtual void changeShadowAngle(float angle, bool dirty);
    virtual void changeShadowOffset(float offset, bool dirty);
    virtual void changeShadowBlur(float blur, bool dirty);
    virtual void changeShadowOpacity(float opacity, bool dirty);
    virtual void changeOpacity(float opacity, bool dirty);
    virtual void changeRotation(float rotation, bool dirty);
    virtual void changeLock(quint32 lock, bool dirty);
    virtual void changeVerticalAlign(quint32 align, bool dirty);
    virtual void changeHorizontalAlign(quint32 align, bool dirty);
    virtual void changeListParameters(quint32 parameters, bool dirty);
    virtual void startBoundsManipulation();
    virtual void stopBoundsManipulation();
    bool isManipulatingBounds() const { return mManipulating; }
    virtual void moveBy(const QPointF &offset);

    // --- copies
    // A copy in the same canvas, sharing nothing that can change.
    QVLabelGraphicPtr copy() const;
    // A copy without canvas; the parts that are graphics or tokens are
    // copied in turn.
    std::shared_ptr<QVMutableCopying> mutableCopy() const override;
    QVLabelGraphicPtr mutableCopyGraphic() const;
    template <typename T> std::shared_ptr<T> mutableCopyAs() const
    {
        return std::dynamic_pointer_cast<T>(mutableCopyGraphic());
    }
    // A copy drawn for one row of a list (a label of a page): its texts take
    // the row's values and the page's numbers, the document's from
    // `document`, then show every line in their boxes. Nothing for a
    // graphic without text.
    virtual void mergeRow(QVList * /*list*/, qint32 /*row*/, qint32 /*pageCount*/, qint32 /*pageIndex*/,
                          QVMergeContext * /*document*/)
    {
    }

    // --- keyed archive (QVLabelGraphicArchive.cpp)
    QString archiveClassName() const override { return QStringLiteral("QVLabelGraphic"); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // Reading does not start from the defaults of a new graphic: what the
    // archive does not set is 0, nothing or off (see the .cpp).
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    // A new graphic of the receiver's class, with its defaults.
    virtual QVLabelGraphicPtr newGraphic() const;
    // The fields a copy takes, in order; subclasses add theirs after.
    virtual void copyInto(QVLabelGraphic &copy, bool mutableCopy) const;
    // The base keys alone, for classes that write them for another state
    // (the picture with its mask detached).
    void encodeBaseWithCoder(QVKeyedArchiver &coder) const;
    void initBaseWithCoder(QVKeyedUnarchiver &coder);

    // Stores a change: registers the inverse unless unchanged, stores,
    // sets the changed flag, redraws. The inverse calls `again` with the
    // old value and the old flag.
    template <typename T>
    void applyChange(T &field, const T &value, bool dirty, void (QVLabelGraphic::*again)(T, bool));
    // Registers `inverse` with the undo manager, the graphic kept alive by
    // it; nothing without a manager or a shared owner.
    void registerUndo(std::function<void(QVLabelGraphic &)> inverse);
    // The canvas's changed flag, NO without a canvas.
    bool viewIsEditorDirty() const;
    void viewSetEditorDirty(bool dirty);

    // Drawing pieces for subclasses.
    struct Shadow
    {
        QColor color;
        qreal blur = 0;
        QPointF offset; // points, y downwards, not turned
    };
    // The shadow the graphic casts with its own (or forwarded) settings;
    // none when `shadow` answers 0.
    std::optional<Shadow> shadowObject() const;
    // Paints the shadow of what `paint` draws (in the painter's present
    // coordinates), then nothing else. `shape` tells what `paint` draws
    // wherever it lies (shadowShapeKey): a shadow of the same shape, scale
    // and colour is then the same picture, made once; empty, it is made
    // every time.
    static void drawShadow(QPainter &painter, const Shadow &shadow, const QTransform &unturned,
                           const QRectF &area, const std::function<void(QPainter &)> &paint,
                           const QByteArray &shape = {});
    // What a path drawn by `kind` (with `more`: its colour, its pen) is,
    // told from `origin`, the corner of the area its shadow is asked for.
    static QByteArray shadowShapeKey(char kind, const QPainterPath &path, const QPointF &origin,
                                     const QByteArray &more = {});
    // The fill by code, without the outline: `negateAngle` as the full
    // drawing.
    void paintFill(QPainter &painter, const QPainterPath &path, const std::optional<Shadow> &shadow,
                   const QTransform &unturned, bool pictures);
    void paintStroke(QPainter &painter, const QPainterPath &path, const std::optional<Shadow> &shadow,
                     const QTransform &unturned);
    // The picture of fill codes 3 and 4 at a fraction, clipped to the path.
    void paintPicture(QPainter &painter, const QPainterPath &path, qreal fraction, bool colourFirst);
    // The pen of an outline of that code, colour and width.
    static QPen strokePen(quint32 stroke, const QColor &color, qreal width);
    // The embedded picture, or the named one at that size in points.
    QImage pictureAtSize(const QSizeF &size) const;
    QSizeF pictureNaturalSize() const;
    // The device-pixel aligned rectangle of a knob's square.
    static QRectF centerScanRect(QPainter &painter, const QRectF &rect);
    // The canvas's zoom as a factor (1 without a canvas).
    qreal viewZoom(const QVGraphicView *view) const;

    QPointer<QVGraphicView> mGraphicView;
    QRectF mBounds{0, 0, 1, 1};
    mutable QRectF mDrawingBounds;
    bool mManipulating = false;
    QRectF mManipulationStart;
    quint32 mProportions = 0;
    quint32 mFill = kFillNone;
    QColor mFillColor{Qt::white};
    QColor mFillColor2;
    float mFillAngle = 0;
    QImage mFillImage;
    QByteArray mFillImageFileData; // the file mFillImage was read from, if known
    qint64 mFillImageFileKey = 0;  // the cacheKey of the image that file gave
    QString mFillImageName;
    quint32 mFillImageOrigin = 0;
    quint32 mFillImagePosition = kPositionFit;
    float mFillImageColorAlpha = 50;
    quint32 mStroke = kStrokeSolid;
    QColor mStrokeColor{Qt::black};
    float mStrokeWidth = 1;
    quint32 mShadow = 0;
    QColor mShadowColor{Qt::black};
    float mShadowAngle = 315;
    float mShadowOffset = 6;
    float mShadowBlur = 10;
    float mShadowOpacity = 75;
    float mOpacity = 100;
    float mRotation = 0;
    quint32 mVerticalAlign = kAlignStart;
    quint32 mHorizontalAlign = kAlignStart;
    quint32 mListParameters = 0;
    quint32 mLock = 0;
    // The knob being dragged while the graphic is drawn out.
    quint32 mCreatingKnob = 0;
    // The turn the hit test last used.
    struct HitTurn
    {
        float rotation = 0;
        double cosine = 1;
        double sine = 0;
    };
    mutable HitTurn mHitTurn;
};

template <typename T>
void QVLabelGraphic::applyChange(T &field, const T &value, bool dirty, void (QVLabelGraphic::*again)(T, bool))
{
    if (field == value)
        return;
    const T old = field;
    const bool oldDirty = viewIsEditorDirty();
    registerUndo([again, old, oldDirty](QVLabelGraphic &graphic) { (graphic.*again)(old, oldDirty); });
    field = value;
    viewSetEditorDirty(dirty);
    didChange();
}
