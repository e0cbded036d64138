/*
 * Holds the canvas's state and passes each change to the objects around it. The graphics and the
 * design are read from the controller at each call, and without one the answers are empty or
 * neutral. A label format becomes a size and an outline, the size gives the sheet, and the sheet's
 * size goes to the scroll view, which is looked up among the parents. The zoom percentage kept
 * here is sent there too, and the scroll offset comes back for the point-to-pixel transform.
 * Background and undoable selection changes register their inverse before they act, and the
 * inverse runs through the same public methods.
 */
#include "designs/QVLabelGraphicView.h"

#include "designs/QVDesignController.h"
#include "designs/QVLabelGeometry.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVRulerView.h"
#include "graphics/QVPicture.h"
#include "model/QVDesign.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"
#include "values/gui/QVColorAdditions.h"
#include "window/QVDocumentHost.h"

#include "model/QVFormats.h"

#include <QComboBox>
#include <QFocusEvent>

QVLabelGraphicView::QVLabelGraphicView(QWidget *parent) : QVGraphicView(parent)
{
    // Qt no longer erases the widget before a paint event, so the painting has to cover every
    // exposed pixel, the area beside the sheet included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus comes by click as well as by Tab; without it the canvas would get no key events.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Move events arrive with no button pressed too, not just during a drag.
    setMouseTracking(true);
    loadGuidParameters();
    // Only the interval is set here: the timer stands still until cursorTimerStart(), then calls
    // cursorTick() ten times a second.
    mCursorTimer.setInterval(100);
    connect(&mCursorTimer, &QTimer::timeout, this, &QVLabelGraphicView::cursorTick);
}

QVLabelGraphicView::~QVLabelGraphicView()
{
    mCursorTimer.stop();
    // The edited graphic is given this view, so editing has to end in the destructor's body, while
    // the members and the base class still exist.
    if (editingGraphic())
        editingGraphic()->endEditingInView(this);
}

void QVLabelGraphicView::setController(QVDesignController *controller)
{
    // The pointer is a QPointer and turns null when the controller is destroyed, which is why
    // every use of it tests it first.
    mController = controller;
    if (controller)
        controller->setCanvas(this);
    update();
}

QList<QVLabelGraphicPtr> QVLabelGraphicView::graphics() const
{
    return mController ? mController->graphics() : QList<QVLabelGraphicPtr>();
}

QVDesign *QVLabelGraphicView::design() const
{
    return mController ? mController->currentDesign() : nullptr;
}

bool QVLabelGraphicView::isEditorDirty() const
{
    return mController && mController->isEditorDirty();
}

void QVLabelGraphicView::setEditorDirty(bool dirty)
{
    if (mController)
        mController->setEditorDirty(dirty);
}

QSizeF QVLabelGraphicView::labelDocumentSize() const
{
    // A text may grow to the label's right edge, never past the sheet.
    if (!mLabelSize.isEmpty())
        return mLabelSize;
    // Reached while no label size is set, or when its width or height is zero or less.
    return QVGraphicView::labelDocumentSize();
}

// --- user defaults

namespace {
// Reads a stored colour. A key without a value gives the fallback untouched, without the trip
// through QVColorValue and back.
QColor canvasColorDefault(const QString &key, const QColor &fallback)
{
    if (!QVUserDefaults::objectForKey(key).isValid())
        return fallback;
    const QVColorValue value = QVUserDefaults::colorValueForKeyInDefaultValue(
        key, QVColorAdditions::qvColorValueFromColor(fallback));
    return QVColorAdditions::qvColorFromValue(value);
}
} // namespace

void QVLabelGraphicView::applyUserDefaults()
{
    // With no preference stored, the unit of the shared measure manager is taken.
    setMeasureUnit(quint32(QVUserDefaults::intValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Measure_Unit"), QVMeasure::sharedManager().measureUnit())));
    setRulersVisible(QVUserDefaults::boolValueForKeyInDefaultValue(rulersUserDefaultsKey(), true));
    setGridShow(QVUserDefaults::boolValueForKeyInDefaultValue(gridShowUserDefaultsKey(), false));
    // The grid's colour and spacing and the border's colour are set only when a value is stored;
    // otherwise those the canvas already has stay. The flags have fixed fallbacks instead: rulers
    // shown, grid and border not drawn.
    if (QVUserDefaults::objectForKey(gridColorUserDefaultsKey()).isValid())
        setGridColor(canvasColorDefault(gridColorUserDefaultsKey(), gridColor()));
    if (const QVariant spacing = QVUserDefaults::objectForKey(gridSpacingUserDefaultsKey());
        spacing.isValid())
        setGridSpacing(spacing.toFloat());
    setBorderDraw(QVUserDefaults::boolValueForKeyInDefaultValue(borderDrawUserDefaultsKey(), false));
    if (QVUserDefaults::objectForKey(borderColorUserDefaultsKey()).isValid())
        setBorderColor(canvasColorDefault(borderColorUserDefaultsKey(), borderColor()));
    loadGuidParameters();
}

void QVLabelGraphicView::toggleGrid()
{
    // Only the stored setting is inverted; gridShow() itself changes when applyUserDefaults() next
    // runs. The value therefore has to be written before the notification is posted, or a receiver
    // would read the old one.
    QVUserDefaults::setBoolValueForKey(!gridShow(), gridShowUserDefaultsKey());
    QVUserDefaults::synchronize();
    QVNotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(kEditorPreferencesDidChangeNotification), document());
}

void QVLabelGraphicView::toggleBorder()
{
    QVUserDefaults::setBoolValueForKey(!borderDraw(), borderDrawUserDefaultsKey());
    QVUserDefaults::synchronize();
    QVNotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(kEditorPreferencesDidChangeNotification), document());
}

// The fallbacks equal the initial values of the members in the class, so a canvas without stored
// preferences keeps its guides as they were built. Change both places together. It runs in the
// constructor and again from applyUserDefaults().
void QVLabelGraphicView::loadGuidParameters()
{
    // The centre flag is stored under the "Border" key and the edge flag
    // under the "Center" key, as the preference pane writes them.
    mGuidColor = canvasColorDefault(QStringLiteral("QVPreference_Editeur_Guid_Color"), Qt::red);
    mGuidCenter = QVUserDefaults::boolValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Guid_Border"), true);
    mGuidBorder = QVUserDefaults::boolValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Guid_Center"), true);
    mGuidEditor = QVUserDefaults::boolValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Guid_Editor"), true);
    mGridGuidColor = canvasColorDefault(QStringLiteral("QVPreference_Editeur_Grid_Color"), Qt::cyan);
    mGridGuidShow = quint32(
        QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("QVPreference_Editeur_Grid_Show"), 2));
}

// Sets the guides of this canvas alone: nothing is written to the user defaults, the two guide
// colours stay, and the next loadGuidParameters() replaces these values.
void QVLabelGraphicView::setGuides(bool centre, bool border, bool editor, quint32 gridShow)
{
    mGuidCenter = centre;
    mGuidBorder = border;
    mGuidEditor = editor;
    mGridGuidShow = gridShow;
}

// --- size and shape

void QVLabelGraphicView::setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format,
                                                          quint32 orientation)
{
    // An absent or empty format keeps the previous one in mLabelFormat and clears the flag.
    // adjustLabelSize() then returns at once, so the size and the outline also stay as they were,
    // while the new orientation is stored.
    mHasLabelFormat = format.has_value() && !format->isEmpty();
    if (mHasLabelFormat)
        mLabelFormat = *format;
    mLabelOrientation = orientation;
    adjustLabelSize();
}

void QVLabelGraphicView::adjustLabelSize()
{
    if (!mHasLabelFormat)
        return;
    // The size already takes the orientation into account, and the outline is built in a rectangle
    // of that same size from the origin. Outline and size therefore agree, with the label's corner
    // at point (0, 0).
    const QSizeF size = QVLabelGeometry::labelSize(mLabelFormat, mLabelOrientation);
    mLabelFormatPath =
        QVLabelGeometry::outline(QVFormats::labelForm(mLabelFormat), QRectF(QPointF(0, 0), size));
    setLabelSize(size);
}

void QVLabelGraphicView::setLabelSize(const QSizeF &size)
{
    // The sheet is computed from the label's size, so each new size has to go on to
    // adjustViewSize() or the scroll view would keep the old extent.
    mLabelSize = size;
    adjustViewSize();
}

QSizeF QVLabelGraphicView::contentSize() const
{
    return QVLabelGeometry::editorSheetSize(mLabelSize);
}

QRectF QVLabelGraphicView::creationArea() const
{
    const QRectF shown = visibleRect();
    // The part of the sheet in view. With a sheet of 600 by 800 points and a view showing x 500 to
    // 900 and y 0 to 300, the result is x 500 to 600, y 0 to 300. When no sheet is in view, the
    // visible rectangle itself is returned, so the area does not collapse to nothing.
    const QRectF onSheet = shown.intersected(QRectF(QPointF(0, 0), contentSize()));
    return onSheet.isEmpty() ? shown : onSheet;
}

void QVLabelGraphicView::adjustViewSize()
{
    if (QVLabelGraphicScrollView *scroll = scrollView())
        scroll->setContentSize(contentSize());
    update();
}

// --- zoom and scrolling

QVLabelGraphicScrollView *QVLabelGraphicView::scrollView() const
{
    // Finds the nearest enclosing scroll view. It is searched for at each call and not stored, so
    // a canvas given a new parent finds the right one; outside a scroll view the answer is null,
    // which the callers test.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QVLabelGraphicScrollView *>(w))
            return scroll;
    return nullptr;
}

void QVLabelGraphicView::setScale(int percent)
{
    // The limits apply before the comparison: asking for 1000 at a zoom of 800 gives 800, equal to
    // the current zoom, and nothing is sent.
    percent = std::clamp(percent, kMinimumScale, kMaximumScale);
    if (percent == mScale)
        return;
    // Stored before anything is told of the change, because pointsToWidget() computes from mScale
    // and has to give the new zoom to whoever asks during the calls below.
    mScale = percent;
    adjustViewSize();
    if (QVLabelGraphicScrollView *scroll = scrollView()) {
        // The scroll view counts in factors and the canvas in percent: 150 becomes 1.5. The pop-up
        // is then set to the percentage, so that it agrees when the zoom did not come from it.
        scroll->setScaleFactor(float(percent) / 100);
        scroll->selectScale(percent);
    }
    if (editingGraphic())
        editingGraphic()->setBounds(editingGraphic()->bounds());
    updateFloatingPanels();
    updateRulers();
    emit scaleDidChange(percent);
    update();
}

QTransform QVLabelGraphicView::pointsToWidget() const
{
    // The offset is in pixels, so it is subtracted after the scaling. At 200 % with an offset of
    // (30, 10), the point (50, 40) lands on pixel (70, 70): 50 × 2 − 30 and 40 × 2 − 10. Without a
    // scroll view the offset is zero.
    const qreal s = mScale / 100.0;
    QPointF offset;
    if (QVLabelGraphicScrollView *scroll = scrollView())
        offset = scroll->offset();
    return QTransform(s, 0, 0, s, -offset.x(), -offset.y());
}

QPointF QVLabelGraphicView::pointFromWidget(const QPointF &widget) const
{
    // The inverse exists because setScale() keeps the zoom at 25 % or more, so the matrix is not
    // singular. With the zoom and offset above, pixel (70, 70) gives back the point (50, 40).
    return pointsToWidget().inverted().map(widget);
}

void QVLabelGraphicView::scrollRectToVisible(const QRectF &points)
{
    if (QVLabelGraphicScrollView *scroll = scrollView())
        scroll->scrollToVisible(points);
}

// --- rulers

bool QVLabelGraphicView::rulersVisible() const
{
    QVLabelGraphicScrollView *scroll = scrollView();
    return scroll && scroll->rulersVisible();
}

void QVLabelGraphicView::setRulersVisible(bool visible)
{
    QVLabelGraphicScrollView *scroll = scrollView();
    if (!scroll)
        return;
    // Done once, the first time the rulers are to be shown. The return above comes before the flag
    // is set, so a call made before the canvas lies in a scroll view does not use up this setup.
    if (visible && !mRulersInited) {
        mRulersInited = true;
        for (QVRulerView *ruler : {scroll->horizontalRuler(), scroll->verticalRuler()}) {
            // The unit may have been set before the canvas had a scroll view, when
            // setMeasureUnit() could not reach the rulers.
            ruler->setMeasureUnit(measureUnit());
            ruler->moveMarker = [this](const QString &name, double at, bool keep) {
                return rulerWillMoveMarker(name, at, keep);
            };
            ruler->beginMarkerDrag = [this] { rulerDidBeginMarkerDrag(); };
            ruler->endMarkerDrag = [this] { rulerDidEndMarkerDrag(); };
        }
    }
    scroll->setRulersVisible(visible);
    updateRulers();
}

void QVLabelGraphicView::toggleRuler()
{
    setRulersVisible(!rulersVisible());
    // What is stored is the state read back from the scroll view, not the state asked for. Unlike
    // the grid and border toggles, this one acts on the canvas directly and posts no notification.
    QVUserDefaults::setBoolValueForKey(rulersVisible(), rulersUserDefaultsKey());
    QVUserDefaults::synchronize();
    updateInspector();
}

void QVLabelGraphicView::setMeasureUnit(quint32 unit)
{
    QVGraphicView::setMeasureUnit(unit);
    // The rulers take the unit even while hidden, so they are right when shown later.
    if (QVLabelGraphicScrollView *scroll = scrollView()) {
        scroll->horizontalRuler()->setMeasureUnit(unit);
        scroll->verticalRuler()->setMeasureUnit(unit);
    }
}

void QVLabelGraphicView::updateRulers()
{
    QVLabelGraphicScrollView *scroll = scrollView();
    if (!scroll)
        return;
    QList<QVRulerView::Marker> horizontal;
    QList<QVRulerView::Marker> vertical;
    // Edge markers stand for one graphic only; with none or several selected, the empty lists
    // remove them. The four names are the ones rulerWillMoveMarker() compares with, so they have
    // to stay the same in both places.
    if (selectedGraphics().size() == 1) {
        const QRectF b = selectedGraphics().first()->bounds();
        horizontal = {{QStringLiteral("Left Edge"), b.left()}, {QStringLiteral("Right Edge"), b.right()}};
        vertical = {{QStringLiteral("Bottom Edge"), b.bottom()}, {QStringLiteral("Top Edge"), b.top()}};
    }
    scroll->horizontalRuler()->setMarkers(horizontal);
    scroll->verticalRuler()->setMarkers(vertical);
    // A null rectangle means that no move is being echoed. QRectF is null only when width and
    // height are both zero, so a flat line being moved still shows its echo.
    if (mEchoRect.isNull()) {
        scroll->horizontalRuler()->clearEchoLines();
        scroll->verticalRuler()->clearEchoLines();
    } else {
        scroll->horizontalRuler()->setEchoLines(mEchoRect.left(), mEchoRect.right());
        scroll->verticalRuler()->setEchoLines(mEchoRect.top(), mEchoRect.bottom());
    }
}

void QVLabelGraphicView::beginEchoingMoveToRulers(const QRectF &rect)
{
    mEchoRect = rect;
    updateRulers();
}

void QVLabelGraphicView::continueEchoingMoveToRulers(const QRectF &rect)
{
    mEchoRect = rect;
    updateRulers();
}

void QVLabelGraphicView::stopEchoingMoveToRulers()
{
    // Back to the null rectangle, on which updateRulers() clears the echo lines.
    mEchoRect = QRectF();
    updateRulers();
}

void QVLabelGraphicView::rulerDidBeginMarkerDrag()
{
    if (selectedGraphics().isEmpty())
        return;
    const QVLabelGraphicPtr graphic = selectedGraphics().first();
    // The bounds at the press are kept so that the end of the drag can tell whether anything
    // changed. The graphic is the first selected, the same one that rulerWillMoveMarker() changes.
    mMarkerDragStart = graphic->bounds();
    graphic->startBoundsManipulation();
}

void QVLabelGraphicView::rulerDidEndMarkerDrag()
{
    // A null start rectangle means no drag was begun, or it was already ended.
    if (selectedGraphics().isEmpty() || mMarkerDragStart.isNull())
        return;
    const QVLabelGraphicPtr graphic = selectedGraphics().first();
    // One undoable change from the bounds at the press, which marks the
    // design changed.
    graphic->stopBoundsManipulation();
    // The action is named only when the bounds differ from those at the press: a marker pressed
    // and let go in place must not rename an earlier step.
    if (graphic->bounds() != mMarkerDragStart && mController)
        mController->setActionName("Label_Editor_Undo_Set_Bounds_Size_By_Knob");
    // Cleared so that a second end without a new begin does nothing.
    mMarkerDragStart = QRectF();
    updateRulers();
}

double QVLabelGraphicView::rulerWillMoveMarker(const QString &marker, double v, bool keepSize)
{
    if (selectedGraphics().isEmpty())
        return v;
    const QVLabelGraphicPtr graphic = selectedGraphics().first();
    QRectF b = graphic->bounds();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // With the size kept, the whole graphic shifts so that the named edge lies at `v`. With x 100
    // and width 50, moving the right edge to 180 puts the left edge at 130. Here `v` is not
    // limited.
    if (keepSize) {
        if (marker == QLatin1String("Left Edge"))
            b.moveLeft(v);
        else if (marker == QLatin1String("Right Edge"))
            b.moveLeft(v - w);
        else if (marker == QLatin1String("Top Edge"))
            b.moveTop(v);
        else if (marker == QLatin1String("Bottom Edge"))
            b.moveTop(v - h);
    } else {
        // Otherwise only the named edge moves and the opposite one stays, at least 5 points away,
        // so the graphic cannot collapse or turn over. With x 100 and width 50, the left edge
        // asked to 160 stops at 145, and the right edge asked to 90 stops at 105; both leave a
        // width of 5.
        if (marker == QLatin1String("Left Edge")) {
            v = std::min(v, x + w - 5);
            b = QRectF(v, y, x + w - v, h);
        } else if (marker == QLatin1String("Right Edge")) {
            v = std::max(v, x + 5);
            b.setWidth(v - x);
        } else if (marker == QLatin1String("Top Edge")) {
            v = std::min(v, y + h - 5);
            b = QRectF(x, v, w, y + h - v);
        } else if (marker == QLatin1String("Bottom Edge")) {
            v = std::max(v, y + 5);
            b.setHeight(v - y);
        }
    }
    // Between the begin and the end of a marker drag the change goes through changeBounds(), as
    // part of the manipulation opened there. A call outside such a drag sets the bounds directly.
    if (graphic->isManipulatingBounds())
        graphic->changeBounds(b, true);
    else
        graphic->setBounds(b);
    update();
    updateRulers();
    updateInspector();
    // The limited value goes back to the ruler, so the marker stops where the edge did. An unknown
    // marker name leaves the bounds alone and returns `v` as given.
    return v;
}

// --- the design's background

namespace {
QImage canvasImageOf(const QVariant &value)
{
    // canConvert alone would also accept other types Qt can turn into a QImage, such as a pixmap,
    // so the exact type is asked for as well.
    if (value.canConvert<QImage>() && value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>();
    // A picture may also be held as a QVImageValue, the form canvasImageValue() writes, and is
    // then turned into an image. Anything else, an unset value included, gives a null image.
    if (value.canConvert<QVImageValue>())
        return QVPicture::imageFromValue(value.value<QVImageValue>());
    return {};
}
QVariant canvasImageValue(const QImage &image)
{
    // No picture is stored as an invalid QVariant, which canvasImageOf() reads back as a null
    // image; undoing to "no picture" therefore restores the same state.
    if (image.isNull())
        return {};
    return QVariant::fromValue(QVPicture::valueFromImage(image));
}
QColor canvasColorOf(const std::optional<QVColorValue> &value)
{
    // An absent colour is shown as an invalid QColor, and canvasColorValue() turns that back into
    // an absent one, so "no colour" survives the way out and back.
    return value ? QVPicture::colorFromValue(*value) : QColor();
}
std::optional<QVColorValue> canvasColorValue(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    return QVPicture::valueFromColor(color);
}
} // namespace

quint32 QVLabelGraphicView::fill() const
{
    // This getter and those below read the design at each call and keep no copy. Without a design
    // they answer neutrally: 0, an invalid colour, a null image or an empty name.
    return design() ? design()->fill() : 0;
}
QColor QVLabelGraphicView::fillColor() const
{
    return design() ? canvasColorOf(design()->fillColor()) : QColor();
}
QColor QVLabelGraphicView::fillColor2() const
{
    return design() ? canvasColorOf(design()->fillColor2()) : QColor();
}
float QVLabelGraphicView::fillAngle() const
{
    return design() ? design()->fillAngle() : 0;
}
QImage QVLabelGraphicView::fillImage() const
{
    return design() ? canvasImageOf(design()->fillImage()) : QImage();
}
QString QVLabelGraphicView::fillImageName() const
{
    return design() ? design()->fillImageName() : QString();
}
quint32 QVLabelGraphicView::fillImageOrigin() const
{
    return design() ? design()->fillImageOrigin() : 0;
}
quint32 QVLabelGraphicView::fillImagePosition() const
{
    return design() ? design()->fillImagePosition() : 0;
}
float QVLabelGraphicView::fillImageColorAlpha() const
{
    return design() ? design()->fillImageColorAlpha() : 0;
}
quint32 QVLabelGraphicView::stroke() const
{
    return design() ? design()->stroke() : 0;
}
QImage QVLabelGraphicView::strokeImage() const
{
    return design() ? canvasImageOf(design()->strokeImage()) : QImage();
}
QString QVLabelGraphicView::strokeImageName() const
{
    return design() ? design()->strokeImageName() : QString();
}
quint32 QVLabelGraphicView::strokeImageOrigin() const
{
    return design() ? design()->strokeImageOrigin() : 0;
}

void QVLabelGraphicView::undoableBackground(std::function<void(QVDesign &)> set,
                                            std::function<void()> inverse, bool dirty)
{
    QVDesign *d = design();
    if (!d)
        return;
    if (QVUndoManager *undo = undoManager()) {
        // The flag is read before the change, since undo has to restore it along with the value.
        // If the design was unchanged and the fill goes from 0 to 1, undo brings back both fill 0
        // and the unchanged state.
        const bool oldDirty = isEditorDirty();
        // The undo manager may keep the step longer than the canvas lives, so the step holds a
        // guarded pointer.
        QPointer<QVLabelGraphicView> self(this);
        undo->registerUndo(
            [self, inverse, oldDirty] {
                if (!self)
                    return;
                // The inverse calls the same change method with the old value, which registers a
                // step in its turn, and sets the flag itself. The old flag therefore has to be
                // restored after it, not before.
                inverse();
                self->setEditorDirty(oldDirty);
            },
            this);
    }
    set(*d);
    // The caller's flag is applied after the value, and also when it is false: a background can be
    // changed without marking the design changed.
    setEditorDirty(dirty);
    update();
    updateInspector();
}

// The changes of the background: nothing when the value stays; else the
// inverse registered with the changed flag found, the value set, the flag
// given set.
#define QV_BACKGROUND_CHANGE(Method, Type, Getter, Equal, Set)                                               \
    void QVLabelGraphicView::Method(Type value, bool dirty)                                                  \
    {                                                                                                        \
        if (!design())                                                                                       \
            return;                                                                                          \
        const auto old = Getter();                                                                           \
        if (Equal)                                                                                           \
            return;                                                                                          \
        QPointer<QVLabelGraphicView> self(this);                                                             \
        undoableBackground([value](QVDesign &d) { Set; },                                                    \
                           [self, old] {                                                                     \
                               if (self)                                                                     \
                                   self->Method(old, self->isEditorDirty());                                 \
                           },                                                                                \
                           dirty);                                                                           \
    }

// Each line below defines one change method. The old value is read before the change and the new
// one is captured by copy, even where the parameter is a reference. The fill picture is compared
// by cacheKey, which tells whether two images share the same data, not whether their pixels match:
// the same file loaded twice counts as a change.
QV_BACKGROUND_CHANGE(changeFill, quint32, fill, old == value, d.setFill(value))
QV_BACKGROUND_CHANGE(changeFillColor, const QColor &, fillColor, old == value,
                     d.setFillColor(canvasColorValue(value)))
QV_BACKGROUND_CHANGE(changeFillColor2, const QColor &, fillColor2, old == value,
                     d.setFillColor2(canvasColorValue(value)))
QV_BACKGROUND_CHANGE(changeFillAngle, float, fillAngle, old == value, d.setFillAngle(value))
QV_BACKGROUND_CHANGE(changeFillImage, const QImage &, fillImage, old.cacheKey() == value.cacheKey(),
                     d.setFillImage(canvasImageValue(value)))
QV_BACKGROUND_CHANGE(changeFillImageName, const QString &, fillImageName, old == value,
                     d.setFillImageName(value))
QV_BACKGROUND_CHANGE(changeFillImageOrigin, quint32, fillImageOrigin, old == value,
                     d.setFillImageOrigin(value))
QV_BACKGROUND_CHANGE(changeFillImagePosition, quint32, fillImagePosition, old == value,
                     d.setFillImagePosition(value))
QV_BACKGROUND_CHANGE(changeFillImageColorAlpha, float, fillImageColorAlpha, old == value,
                     d.setFillImageColorAlpha(value))
QV_BACKGROUND_CHANGE(changeStroke, quint32, stroke, old == value, d.setStroke(value))
// A new frame picture always registers a change.
QV_BACKGROUND_CHANGE(changeStrokeImage, const QImage &, strokeImage, false,
                     d.setStrokeImage(canvasImageValue(value)))
QV_BACKGROUND_CHANGE(changeStrokeImageName, const QString &, strokeImageName, old == value,
                     d.setStrokeImageName(value))
QV_BACKGROUND_CHANGE(changeStrokeImageOrigin, quint32, strokeImageOrigin, old == value,
                     d.setStrokeImageOrigin(value))
#undef QV_BACKGROUND_CHANGE

// --- selection

QList<QVLabelGraphicPtr> QVLabelGraphicView::orderedSelectedGraphics() const
{
    // The selection is kept in the order in which graphics were picked; this returns it in the
    // order of the working list.
    const QList<QVLabelGraphicPtr> all = graphics();
    QList<QVLabelGraphicPtr> ordered = selectedGraphics();
    const auto indexOf = [&all](const QVLabelGraphicPtr &g) {
        // A graphic not in the list counts as standing after the last one. With the list A, B, C
        // and the selection C, X, A, the result is A, C, X; the stable sort keeps several such
        // graphics in their picked order.
        const qsizetype i = all.indexOf(g);
        return i < 0 ? all.size() : i;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const auto &a, const auto &b) { return indexOf(a) < indexOf(b); });
    return ordered;
}

// The argument is not used. The callers register their inverse first and then call this to name
// the step.
void QVLabelGraphicView::selectionStep(const char *)
{
    QVUndoManager *undo = undoManager();
    // Within a command's own group the command names the step, and so
    // does the end of a text's editing that the same click stored; undone
    // or redone, the step keeps the name it had.
    if (undo && undo->groupingLevel() <= 1 && !undo->isUndoing() && !undo->isRedoing() &&
        undo->undoActionName() != QVLocalized::text(kContentsStepName))
        undo->setActionName(QVLocalized::text("Label_Editor_Undo_Selection_Change"));
}

void QVLabelGraphicView::selectionDidChangeHere()
{
    // The floating panel is brought up to date before any listener runs. The change is then
    // announced twice, by the canvas and on the controller's own signal, for objects that are
    // connected only to the controller.
    showHUDView();
    emit selectionDidChange();
    if (mController)
        emit mController->selectionDidChange();
}

void QVLabelGraphicView::selectGraphic(const QVLabelGraphicPtr &graphic)
{
    if (!graphic)
        return;
    // A graphic already selected gets no undo step and keeps its place in the list, but the
    // listeners below are told all the same.
    if (!graphicIsSelected(graphic.get())) {
        if (QVUndoManager *undo = undoManager()) {
            QPointer<QVLabelGraphicView> self(this);
            // Selecting and deselecting are each other's inverse, and each registers the other, so
            // a step can be undone and redone. The step keeps its own QVLabelGraphicPtr, so it
            // does not depend on the graphic still being in the design.
            undo->registerUndo(
                [self, graphic] {
                    if (self)
                        self->deselectGraphic(graphic);
                },
                this);
        }
        selectionStep();
        QList<QVLabelGraphicPtr> selection = selectedGraphics();
        // Added at the end, so the first selected graphic, which a marker drag acts on, stays the
        // first.
        selection.append(graphic);
        setSelectedGraphics(selection);
        invalidateGraphic(graphic.get());
        // A changed selection starts the paste offset afresh at 10 points right and 10 down.
        mPasteCascadeDelta = {10, 10};
        updateInspector();
        updateRulers();
    }
    selectionDidChangeHere();
}

void QVLabelGraphicView::deselectGraphic(const QVLabelGraphicPtr &graphic)
{
    if (!graphic)
        return;
    if (graphicIsSelected(graphic.get())) {
        if (QVUndoManager *undo = undoManager()) {
            QPointer<QVLabelGraphicView> self(this);
            undo->registerUndo(
                [self, graphic] {
                    if (self)
                        self->selectGraphic(graphic);
                },
                this);
        }
        selectionStep();
        QList<QVLabelGraphicPtr> selection = selectedGraphics();
        selection.removeAll(graphic);
        setSelectedGraphics(selection);
        invalidateGraphic(graphic.get());
        mPasteCascadeDelta = {10, 10};
        updateInspector();
        updateRulers();
    }
    selectionDidChangeHere();
}

void QVLabelGraphicView::clearSelection()
{
    const QList<QVLabelGraphicPtr> selection = selectedGraphics();
    // Nothing selected means no undo step and no signal.
    if (selection.isEmpty())
        return;
    if (QVUndoManager *undo = undoManager()) {
        QPointer<QVLabelGraphicView> self(this);
        // One inverse for each graphic: undoing selects them again one by one through
        // selectGraphic(), which registers the way back.
        for (const QVLabelGraphicPtr &graphic : selection)
            undo->registerUndo(
                [self, graphic] {
                    if (self)
                        self->selectGraphic(graphic);
                },
                this);
    }
    selectionStep();
    setSelectedGraphics({});
    mPasteCascadeDelta = {10, 10};
    updateInspector();
    updateRulers();
    selectionDidChangeHere();
}

void QVLabelGraphicView::clearSelectionWithoutUndo()
{
    if (selectedGraphics().isEmpty())
        return;
    // Unlike clearSelection(), this leaves the paste offset as it is and does not call the
    // inspector's hook itself; the rulers and the listeners still follow.
    setSelectedGraphics({});
    updateRulers();
    selectionDidChangeHere();
}

void QVLabelGraphicView::selectAll()
{
    // Graphics already selected keep their place, and the others are added after them in list
    // order, each with an inverse of its own.
    for (const QVLabelGraphicPtr &graphic : graphics())
        selectGraphic(graphic);
}

void QVLabelGraphicView::invalidateGraphic(QVLabelGraphic *graphic)
{
    // Counted before the base class runs, because that call may take the graphic out of the
    // selection; a different count afterwards is how this is noticed. No undo step is registered
    // for it.
    const qsizetype selected = selectedGraphics().size();
    QVGraphicView::invalidateGraphic(graphic);
    // A graphic that left the design (deleted, cut, undone) left the
    // selection: the inspector, the rulers, the floating panel and the
    // window's items (the toolbar's Supprimer) follow.
    if (selectedGraphics().size() != selected) {
        updateInspector();
        updateRulers();
        selectionDidChangeHere();
    }
}

void QVLabelGraphicView::showHUDView()
{
    const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
    QVLabelGraphic *single = selection.size() == 1 ? selection.first().get() : nullptr;
    // The other graphics hide their panels first, so two panels are not up together when the
    // selection moves from one graphic to another. With several selected, every panel is hidden.
    for (const QVLabelGraphicPtr &graphic : graphics())
        if (graphic.get() != single)
            graphic->hideHUDView();
    // A canvas that is not on screen, itself or through a hidden parent, shows no panel.
    if (single && isVisible())
        single->showHUDView(this);
}

void QVLabelGraphicView::setInspectorHooks(std::function<void()> update, std::function<void()> loadGraphic)
{
    // The new hooks replace the earlier ones. Either may be empty, which is why both are tested
    // before they are called.
    mUpdateInspector = std::move(update);
    mLoadInspectorGraphic = std::move(loadGraphic);
}

void QVLabelGraphicView::updateInspector()
{
    if (mUpdateInspector)
        mUpdateInspector();
}

void QVLabelGraphicView::loadInspectorGraphic()
{
    if (mLoadInspectorGraphic)
        mLoadInspectorGraphic();
}

void QVLabelGraphicView::focusInEvent(QFocusEvent *event)
{
    QVGraphicView::focusInEvent(event);
    // The markers and echo lines are set again from this canvas's own selection when it takes the
    // focus.
    updateRulers();
}
