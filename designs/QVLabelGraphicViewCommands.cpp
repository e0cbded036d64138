// The canvas's commands on the selection as a whole: alignment, equal
// sizes, natural size, rounding to the grid, order, deletion, the
// clipboard ("QVLabelPboardType" with PNG and PDF pictures) and drops of
// colours, image files and images; and the enabling of its menu items.
// Each command is one undo step named after it.
#include "designs/QVLabelGraphicView.h"

#include "designs/QVDesignController.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVPicture.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
// Marks what this program put on the clipboard, so that a paste knows
// whether the clipboard still holds this canvas's copy.
constexpr const char *kCanvasCopySerialType = "application/x-quirel-copy-serial";
// Raised before each use, so a serial put on the clipboard is at least 1. That leaves 0 free to
// mean "no serial", which is what a paste reads when the format is absent. All canvases of the
// process share the counter, so two of them never hand out the same number.
qint64 gCanvasCopySerial = 0;
// Names the list whose editor copied the graphics: their fields name its
// columns by identifiers, which mean other columns in another list.
constexpr const char *kCanvasCopyListType = "application/x-quirel-copy-list";

// The value is only compared for equality. It joins the process id to the address of the list
// document, since an address alone could occur in two running programs: process 4321 and address
// 0x7f10 give "4321:7f10". Without a document it is empty.
QByteArray listIdentity(QVDocumentHost *document)
{
    if (!document)
        return {};
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(quintptr(&document->listDocument()), 16);
}

// The key is also the fallback text of the lookup, so a key absent from `table` still gives a
// readable name. With no table the name comes through QVLocalizedString, and without an undo
// manager the call does nothing.
void canvasNameStep(QVUndoManager *undo, const char *key, const char *table = nullptr)
{
    if (!undo)
        return;
    const QString k = QString::fromLatin1(key);
    undo->setActionName(
        table ? QVBundle::mainBundle().localizedStringForKeyValueTable(k, k, QString::fromLatin1(table))
              : QVLocalizedString(k));
}
} // namespace

// Asks `newBounds` for each selected graphic in turn and applies the answer at once, so later
// calls run when earlier graphics have already moved. A callback must therefore take its reference
// size or edge before this method is called. No value means the graphic stays.
void QVLabelGraphicView::setBoundsForAlign(
    const std::function<std::optional<QRectF>(const QVLabelGraphicPtr &)> &newBounds, const char *actionKey,
    const char *table)
{
    // Unchanged bounds do not count. QRectF compares approximately, so differences of mere
    // rounding cause no change either. If no graphic changes, no step is named.
    bool changed = false;
    for (const QVLabelGraphicPtr &graphic : selectedGraphics())
        if (const std::optional<QRectF> bounds = newBounds(graphic); bounds && *bounds != graphic->bounds()) {
            graphic->changeBounds(*bounds, true);
            changed = true;
        }
    if (changed)
        canvasNameStep(undoManager(), actionKey, table);
}

namespace {
// Where each alignment puts the graphics: on which axis they move, to
// which edge or centre of the reference, and the name of its step. The
// edges align with the bounds of the whole selection; the centres with the
// first graphic selected, which stays where it is. Locked graphics stay too.
struct AlignRule
{
    // Start is the left or top edge and End the right or bottom one, depending on the axis of the
    // rule.
    enum class At
    {
        Start,
        Centre,
        End
    };
    Qt::Orientation axis;
    At at;
    bool toFirstSelected;
    const char *actionKey;
};
// The values are indexes into kAlignRules, so a new kind needs its row at the same position there.
enum AlignKind
{
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignHorizontalCentres,
    AlignVerticalCentres
};
// One row for each AlignKind, in the same order: AlignBottom is 3 and so picks the fourth row,
// vertical and End.
constexpr AlignRule kAlignRules[] = {
    {Qt::Horizontal, AlignRule::At::Start, false, "Label_Editor_Undo_Set_Bounds_Align_Left"},
    {Qt::Horizontal, AlignRule::At::End, false, "Label_Editor_Undo_Set_Bounds_Align_Right"},
    {Qt::Vertical, AlignRule::At::Start, false, "Label_Editor_Undo_Set_Bounds_Align_Top"},
    {Qt::Vertical, AlignRule::At::End, false, "Label_Editor_Undo_Set_Bounds_Align_Bottom"},
    {Qt::Horizontal, AlignRule::At::Centre, true, "Label_Editor_Undo_Set_Bounds_Align_Horizontal"},
    {Qt::Vertical, AlignRule::At::Centre, true, "Label_Editor_Undo_Set_Bounds_Align_Vertical"},
};

// The new bounds of each graphic of `selection` under the rule of `kind`;
// none for one that stays, and for every one when fewer than two are
// selected.
std::function<std::optional<QRectF>(const QVLabelGraphicPtr &)>
alignedBounds(AlignKind kind, const QList<QVLabelGraphicPtr> &selection)
{
    // The callers need no check of their own: with this answer setBoundsForAlign changes nothing
    // and names no step.
    if (selection.size() < 2)
        return [](const QVLabelGraphicPtr &) -> std::optional<QRectF> { return std::nullopt; };
    const AlignRule &rule = kAlignRules[kind];
    const QVLabelGraphicPtr first = selection.first();
    // Measured once, before any graphic moves, and kept by value in the function returned.
    // Measured anew for each graphic, the reference could drift as the graphics move. Locked
    // graphics do not move but still count towards the bounds of the selection.
    const QRectF reference =
        rule.toFirstSelected ? first->bounds() : QVDesignController::boundsForGraphics(selection);
    return [rule, first, reference](const QVLabelGraphicPtr &g) -> std::optional<QRectF> {
        if (g->isLocked() || (rule.toFirstSelected && g == first))
            return std::nullopt;
        QRectF b = g->bounds();
        const bool across = rule.axis == Qt::Horizontal;
        // The size along the axis of movement; the other dimension plays no part in the result.
        const qreal length = across ? b.width() : b.height();
        qreal start = 0;
        switch (rule.at) {
        case AlignRule::At::Start:
            start = across ? reference.left() : reference.top();
            break;
        case AlignRule::At::End:
            // The far edges meet, so the start lies one length before them: a reference ending at
            // 200 and a graphic 50 wide give 150.
            start = (across ? reference.right() : reference.bottom()) - length;
            break;
        case AlignRule::At::Centre:
            // Half the length before the centre: a centre at 100 and a graphic 30 wide give 85, so
            // it spans 85 to 115.
            start = (across ? reference.center().x() : reference.center().y()) - length / 2;
            break;
        }
        // moveLeft and moveTop shift the rectangle and keep its size, whereas setLeft and setTop
        // would stretch it.
        if (across)
            b.moveLeft(start);
        else
            b.moveTop(start);
        return b;
    };
}
} // namespace

void QVLabelGraphicView::alignLeftEdges()
{
    setBoundsForAlign(alignedBounds(AlignLeft, selectedGraphics()), kAlignRules[AlignLeft].actionKey);
}

void QVLabelGraphicView::alignRightEdges()
{
    setBoundsForAlign(alignedBounds(AlignRight, selectedGraphics()), kAlignRules[AlignRight].actionKey);
}

void QVLabelGraphicView::alignTopEdges()
{
    setBoundsForAlign(alignedBounds(AlignTop, selectedGraphics()), kAlignRules[AlignTop].actionKey);
}

void QVLabelGraphicView::alignBottomEdges()
{
    setBoundsForAlign(alignedBounds(AlignBottom, selectedGraphics()), kAlignRules[AlignBottom].actionKey);
}

// The graphics move sideways until the x of their centres agrees with that of the first one
// selected; their vertical places stay.
void QVLabelGraphicView::alignHorizontalCenters()
{
    setBoundsForAlign(alignedBounds(AlignHorizontalCentres, selectedGraphics()),
                      kAlignRules[AlignHorizontalCentres].actionKey);
}

void QVLabelGraphicView::alignVerticalCenters()
{
    setBoundsForAlign(alignedBounds(AlignVerticalCentres, selectedGraphics()),
                      kAlignRules[AlignVerticalCentres].actionKey);
}

// The first graphic selected is the model. The others keep their left edge and grow or shrink on
// the right.
void QVLabelGraphicView::makeSameWidth()
{
    if (selectedGraphics().size() < 2)
        return;
    // Read before the loop starts. The lambda may hold it by reference because setBoundsForAlign
    // has finished calling it when it returns.
    const qreal width = selectedGraphics().first()->bounds().width();
    setBoundsForAlign(
        [&](const QVLabelGraphicPtr &g) -> std::optional<QRectF> {
            QRectF b = g->bounds();
            b.setWidth(width);
            return b;
        },
        "Make Same Width", "UndoStrings");
}

// Works as makeSameWidth does, with the top edges staying and the bottom edges moving.
void QVLabelGraphicView::makeSameHeight()
{
    if (selectedGraphics().size() < 2)
        return;
    const qreal height = selectedGraphics().first()->bounds().height();
    setBoundsForAlign(
        [&](const QVLabelGraphicPtr &g) -> std::optional<QRectF> {
            QRectF b = g->bounds();
            b.setHeight(height);
            return b;
        },
        "Make Same Height", "UndoStrings");
}

void QVLabelGraphicView::makeNaturalSize()
{
    if (selectedGraphics().isEmpty())
        return;
    for (const QVLabelGraphicPtr &graphic : selectedGraphics())
        graphic->makeNaturalSize();
    canvasNameStep(undoManager(), "Make Natural Size", "UndoStrings");
}

// Rounds all four edges to the grid rather than the origin and the size, so that the right and
// bottom edges land on grid lines too. A spacing of zero or less is turned away first, because the
// rounding divides by it.
void QVLabelGraphicView::gridSelectedGraphics()
{
    const qreal s = gridSpacing();
    if (selectedGraphics().isEmpty() || s <= 0)
        return;
    setBoundsForAlign(
        [s](const QVLabelGraphicPtr &g) -> std::optional<QRectF> {
            const QRectF b = g->bounds();
            // Adding a half and taking the floor rounds to the nearest line, with halves going up
            // even below zero. With a spacing of 10, edges at 13 and 36 become 10 and 40, so the
            // width changes from 23 to 30, while -15 becomes -10.
            const qreal x = s * std::floor(b.left() / s + 0.5), y = s * std::floor(b.top() / s + 0.5);
            const qreal r = s * std::floor(b.right() / s + 0.5),
                        bottom = s * std::floor(b.bottom() / s + 0.5);
            return QRectF(x, y, r - x, bottom - y);
        },
        "Grid Selected Graphics", "UndoStrings");
}

// Index 0 is the front of the controller's list. Plain use moves the selection all the way there;
// with Alt held each graphic moves forward by one place.
void QVLabelGraphicView::bringToFront()
{
    const QList<QVLabelGraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.isEmpty() || !mController)
        return;
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        // The index is looked up anew for each graphic, since the move before it may have shifted
        // the others. One already at index 0, or not found, is left alone.
        for (const QVLabelGraphicPtr &graphic : ordered)
            if (const qsizetype i = mController->indexOfGraphic(graphic.get()); i > 0)
                mController->moveGraphicToIndex(graphic, i - 1, true);
    } else {
        // Runs backwards because each graphic is put in front of the one before. With A and B
        // ordered so, B goes to 0 first and then A, which leaves A before B as they were.
        for (qsizetype i = ordered.size() - 1; i >= 0; --i)
            mController->moveGraphicToIndex(ordered[i], 0, true);
    }
    mController->setActionName("Label_Editor_Undo_Bring_To_Font");
}

void QVLabelGraphicView::sendToBack()
{
    const QList<QVLabelGraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.isEmpty() || !mController)
        return;
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        // Starts from the rearmost graphic, so that it is out of the way when its neighbour moves.
        // With A, B, C, D and both B and C selected, C passes D first and B then follows, giving
        // A, D, B, C.
        for (qsizetype k = ordered.size() - 1; k >= 0; --k) {
            const qsizetype i = mController->indexOfGraphic(ordered[k].get());
            // The last graphic cannot go further back. For the last but one, i + 2 equals the size
            // of the list, the same target that the branch below uses for the very end: with five
            // graphics, index 3 gives 5.
            if (i >= 0 && i < mController->graphics().size() - 1)
                mController->moveGraphicToIndex(ordered[k], i + 2, true);
        }
    } else {
        // Runs forwards, because each graphic goes behind the one moved before it, and so their
        // order among themselves is kept.
        for (const QVLabelGraphicPtr &graphic : ordered)
            mController->moveGraphicToIndex(graphic, mController->graphics().size(), true);
    }
    mController->setActionName("Label_Editor_Undo_Send_To_Back");
}

// One deletable graphic is enough, since deleteSelection leaves out the others. The two calls must
// yield iterators of one and the same list, so selectedGraphics() has to return a reference and
// not a copy.
bool QVLabelGraphicView::canDelete() const
{
    return std::any_of(selectedGraphics().begin(), selectedGraphics().end(),
                       [](const QVLabelGraphicPtr &g) { return g->canDelete(); });
}

void QVLabelGraphicView::deleteSelection()
{
    // A copy, so that striking out the graphics that may not be deleted does not alter the
    // selection itself.
    QList<QVLabelGraphicPtr> doomed = selectedGraphics();
    doomed.removeIf([](const QVLabelGraphicPtr &g) { return !g->canDelete(); });
    if (doomed.isEmpty() || !mController) {
        QVBeep();
        return;
    }
    for (const QVLabelGraphicPtr &graphic : doomed)
        mController->removeGraphic(graphic.get());
    mController->setActionName("Label_Editor_Undo_Delete");
}

// --- clipboard

QMimeData *QVLabelGraphicView::mimeDataForGraphics(const QList<QVLabelGraphicPtr> &graphics) const
{
    // The caller owns the result; copy() passes it on to the clipboard. The program's own format
    // is always there, but a picture that could not be made is left out, so that no other program
    // is offered an empty one.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kPboardType),
                  QVLabelGraphicsArchive::pasteboardDataWithGraphics(graphics));
    const QByteArray png = QVDesignController::pngRepresentationForGraphics(graphics);
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    const QByteArray pdf = QVDesignController::pdfRepresentationForGraphics(graphics);
    if (!pdf.isEmpty())
        data->setData(QStringLiteral("application/pdf"), pdf);
    return data;
}

// Sets up the paste that follows as well as the clipboard. An empty selection returns first,
// leaving both the clipboard and the state of the cascade as they were.
void QVLabelGraphicView::copy()
{
    const QList<QVLabelGraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.isEmpty())
        return;
    QMimeData *data = mimeDataForGraphics(ordered);
    mClipboardSerial = ++gCanvasCopySerial;
    data->setData(QString::fromLatin1(kCanvasCopySerialType), QByteArray::number(mClipboardSerial));
    data->setData(QString::fromLatin1(kCanvasCopyListType), listIdentity(document()));
    // The clipboard takes ownership of the data here, so all formats must be set before this call
    // and the pointer not used after it.
    QApplication::clipboard()->setMimeData(data);
    // The paste compares this member with the serial on the clipboard. As they agree and the
    // number starts at 1, the first paste lands at 10, 10 from the originals instead of on top of
    // them.
    mPasteboardChangeCount = mClipboardSerial;
    mPasteCascadeNumber = 1;
    mPasteCascadeDelta = {10, 10};
}

void QVLabelGraphicView::cut()
{
    copy();
    deleteSelection();
    // deleteSelection sets a name of its own, so the name of the cut has to come after it.
    canvasNameStep(undoManager(), "Label_Editor_Undo_Cut");
}

void QVLabelGraphicView::paste()
{
    if (pasteMimeData(QApplication::clipboard()->mimeData()))
        canvasNameStep(undoManager(), "Label_Editor_Undo_Paste");
}

// Goes through the clipboard and so replaces what was there. As copy() starts the cascade afresh,
// the duplicate lands one step from the original however many pastes came before.
void QVLabelGraphicView::duplicate()
{
    copy();
    paste();
    canvasNameStep(undoManager(), "Label_Editor_Undo_Duplicate");
}

namespace {
QStringList canvasImageSuffixes()
{
    QStringList suffixes;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        suffixes.append(QString::fromLatin1(format).toLower());
    return suffixes;
}
// Whether the data offers a picture's bytes (PNG, SVG, JPEG...).
bool canvasOffersPicture(const QMimeData *data)
{
    const QStringList formats = data->formats();
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QString &format) { return format.startsWith(QLatin1String("image/")); });
}
// Links that are not local files are passed over, so one file beside a web link still counts as
// one file. Null data gives an empty list.
QStringList canvasLocalFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}
// Goes by the suffix alone, in either case, so "photo.PNG" matches "png"; the contents are not
// read here.
bool canvasIsImageFile(const QString &path)
{
    return canvasImageSuffixes().contains(QFileInfo(path).suffix().toLower());
}
} // namespace

// `number` is how many steps away a paste lands: 3 with a delta of 10, 10 gives 30, 30. Zero means
// that the graphics were copied elsewhere, and they are then moved only as far as the label
// requires.
QPointF QVLabelGraphicView::pasteCascadeOffset(const QRectF &copied, const QRectF &label, qint32 number,
                                               const QPointF &delta)
{
    // A copy made here: each paste lands one more step away from the place
    // copied, even past the label's edge. Coming back onto the copied
    // graphics, a paste would hide behind them and seem to do nothing.
    if (number > 0)
        return number * delta;
    // Without a label area or any extent of the graphics there is nothing to fit, and they keep
    // their places.
    if (!(label.width() > 0 && label.height() > 0) || copied.isNull())
        return {};
    // Graphics copied elsewhere off this label (from a larger one) come
    // onto it.
    QPointF base;
    // Moves left just far enough, but not past the label's left edge. On a label from 0 to 100,
    // graphics at 120 to 150 move by -50 to 70 to 100. Those at 20 to 170 are too wide, so they
    // move by -20 only, start at 0 and overhang on the right.
    if (copied.right() > label.right())
        base.rx() = std::max(label.left() - copied.left(), label.right() - copied.right());
    else if (copied.left() < label.left())
        base.rx() = label.left() - copied.left();
    // The same on the other axis, decided on its own: a label from 0 to 50 and graphics at 60 to
    // 80 give -30.
    if (copied.bottom() > label.bottom())
        base.ry() = std::max(label.top() - copied.top(), label.bottom() - copied.bottom());
    else if (copied.top() < label.top())
        base.ry() = label.top() - copied.top();
    return base;
}

// Looks only at which formats are offered and does not unpack the graphics, so a paste may still
// fail after this says yes. The formats are tried in the order that pasteMimeData uses, and the
// two have to stay in step.
bool QVLabelGraphicView::canPasteMimeData(const QMimeData *data) const
{
    if (!data)
        return false;
    if (data->hasFormat(QString::fromLatin1(kPboardType)))
        return true;
    if (data->hasUrls()) {
        const QStringList files = canvasLocalFiles(data);
        return files.size() == 1 && canvasIsImageFile(files.first());
    }
    return data->hasImage() || canvasOffersPicture(data);
}

bool QVLabelGraphicView::canPaste() const
{
    return canPasteMimeData(QApplication::clipboard()->mimeData());
}

// The first kind of content present decides alone: the program's own graphics, then files, then a
// picture. If that kind cannot be used, the next is not tried. The result tells paste() whether to
// name a step.
bool QVLabelGraphicView::pasteMimeData(const QMimeData *data)
{
    if (!data || !mController)
        return false;
    if (data->hasFormat(QString::fromLatin1(kPboardType))) {
        const QByteArray bytes = data->data(QString::fromLatin1(kPboardType));
        QString reason;
        // The size is checked before the archive is read. Data over the limit is handled like data
        // that does not read: the user gets the alert, and neither the selection nor the cascade
        // changes.
        const std::optional<QList<QVLabelGraphicPtr>> pasted =
            bytes.size() > kMaxPasteBytes
                ? std::nullopt
                : QVLabelGraphicsArchive::graphicsWithPasteboardData(bytes, &reason);
        if (!pasted) {
            showPasteError();
            return false;
        }
        // A missing format reads as empty bytes and so as 0.
        const qint64 serial = data->data(QString::fromLatin1(kCanvasCopySerialType)).toLongLong();
        // New content restarts the cascade at 0, so the first paste keeps the copied place if it
        // fits the label. If another canvas copied with serial 7, that 7 is remembered, and the
        // second paste finds it equal and lands 10, 10 further. Content without a serial restarts
        // each time.
        if (serial == 0 || serial != mPasteboardChangeCount) {
            mPasteboardChangeCount = serial;
            mPasteCascadeNumber = 0;
            mPasteCascadeDelta = {10, 10};
        }
        if (pasted->isEmpty())
            return false;
        // Graphics from another list (another document, another program):
        // their fields take this list's columns of their titles, or show as
        // unknown; never silently another column.
        if (QVDocumentHost *doc = document();
            doc && data->data(QString::fromLatin1(kCanvasCopyListType)) != listIdentity(doc))
            QVLabelText::bindColumnTokensByTitle(*pasted, doc->listDocument().list());
        endEditingBeforeAdding();
        const QPointF delta = mPasteCascadeDelta;
        // Filtered before the offset is worked out, so that a graphic which is not taken has no
        // influence on where the others land.
        QList<QVLabelGraphicPtr> accepted;
        for (const QVLabelGraphicPtr &graphic : *pasted)
            if (acceptsPastedGraphic(*graphic))
                accepted.append(graphic);
        // One offset serves all the graphics, which keeps their distances from one another.
        const QPointF offset =
            pasteCascadeOffset(QVDesignController::boundsForGraphics(accepted),
                               mLabelFormatPath.boundingRect(), mPasteCascadeNumber, delta);
        clearSelection();
        // Each graphic goes in at the front, so the list is walked backwards and its first graphic
        // ends up foremost. This restores the order in which copy() wrote them.
        for (qsizetype i = accepted.size() - 1; i >= 0; --i) {
            const QVLabelGraphicPtr &graphic = accepted.at(i);
            if (!offset.isNull())
                graphic->setBounds(graphic->bounds().translated(offset));
            mController->insertGraphicAtIndex(graphic, 0);
            selectGraphic(graphic);
        }
        ++mPasteCascadeNumber;
        // Put back from the value read before the selection changed, so that the next paste takes
        // the same step whatever the calls in between did to the member.
        mPasteCascadeDelta = delta;
        return true;
    }
    if (data->hasUrls()) {
        const QStringList files = canvasLocalFiles(data);
        return files.size() == 1 && makeNewImageFromContentsOfFile(files.first(), QPointF(50, 50));
    }
    bool refused = false;
    const QImage image = QVPicture::imageFromMimeData(data, &refused);
    if (refused) {
        // Picture bytes that do not read, or would be too large: the user
        // hears that nothing was pasted.
        showPasteError();
        return false;
    }
    // Data without any picture gives a null image, which makeNewImage turns down without an alert.
    return makeNewImage(image, std::nullopt);
}

void QVLabelGraphicView::showPasteError()
{
    QVDocumentHost *doc = document();
    if (!doc)
        return;
    QVAlert alert;
    alert.style = QVAlert::Style::Warning;
    alert.messageText = QVLocalized::text("Label_Editor_Paste_Error_Title");
    alert.informativeText = QVLocalized::text("Label_Editor_Paste_Error_Text");
    alert.buttons = {{QVAlert::okButtonTitle(), QVAlert::DefaultReturn}};
    // The alert has a single button, so there is no answer to act on and the callback is empty.
    doc->sheetPresenter().beginAlert(alert, [](int) {});
}

// A null picture or one without extent is turned away before editing ends or the selection
// changes, so a false result leaves the canvas as it was.
bool QVLabelGraphicView::makeNewImage(const QImage &picture, std::optional<QPointF> at)
{
    if (picture.isNull() || !mController)
        return false;
    // The picture comes in at its own size, as the file gives it.
    const QSizeF size = QVPicture::pointSize(picture);
    if (!(size.width() > 0 && size.height() > 0))
        return false;
    endEditingBeforeAdding();
    QPointF origin;
    if (at) {
        origin = *at;
    } else {
        // Centred in what the canvas shows of its sheet, never above or
        // left of the label's corner.
        const QRectF shown = creationArea();
        // With the visible centre at x = 300, a picture 200 wide starts at 200; one 700 wide would
        // start at -50 and is held at 0.
        origin = {std::max<qreal>(0, shown.center().x() - size.width() / 2),
                  std::max<qreal>(0, shown.center().y() - size.height() / 2)};
    }
    auto image = std::make_shared<QVLabelImage>();
    image->setBounds(QRectF(origin, size));
    image->setImage(picture);
    // The selection changes inside the insertion's own group, so that they
    // do not name the step: the caller does, or leaves it unnamed.
    QVUndoManager *undo = undoManager();
    // Nothing between here and the end of the group may return early, or the group would stay
    // open.
    if (undo)
        undo->beginUndoGrouping();
    mController->insertGraphicAtIndex(image, 0);
    clearSelection();
    scrollRectToVisible(image->bounds());
    selectGraphic(image);
    if (undo)
        undo->endUndoGrouping();
    return true;
}

// The size is tested before reading, so an oversized file is never loaded into memory. Every
// failure gives false without an alert.
bool QVLabelGraphicView::makeNewImageFromContentsOfFile(const QString &path, std::optional<QPointF> at)
{
    if (!canvasIsImageFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPasteBytes)
        return false;
    const QImage picture = QVPicture::imageFromData(file.readAll());
    return makeNewImage(picture, at);
}

// --- drops

Qt::DropAction QVLabelGraphicView::dropActionFor(const QMimeData *data, const QPointF &at) const
{
    // Colours come before files and files before pictures, the order in which dropEvent handles
    // them. A colour needs a graphic under the pointer to fill, while files and pictures are
    // welcome anywhere.
    if (!data)
        return Qt::IgnoreAction;
    if (data->hasColor())
        return graphicUnderPoint(at) ? Qt::LinkAction : Qt::IgnoreAction;
    if (data->hasUrls())
        return Qt::CopyAction;
    if (data->hasImage() || canvasOffersPicture(data))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

void QVLabelGraphicView::dragEnterEvent(QDragEnterEvent *event)
{
    const Qt::DropAction action = dropActionFor(event->mimeData(), pointFromWidget(event->position()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void QVLabelGraphicView::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again at each move, because the answer for a colour changes as the pointer passes on
    // and off graphics.
    const Qt::DropAction action = dropActionFor(event->mimeData(), pointFromWidget(event->position()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Followed by accept() and not acceptProposedAction(), which would put the proposed action
    // back in place of this one.
    event->setDropAction(action);
    event->accept();
}

void QVLabelGraphicView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QPointF at = pointFromWidget(event->position());
    if (data->hasColor()) {
        if (const QVLabelGraphicPtr graphic = graphicUnderPoint(at)) {
            QColor color = qvariant_cast<QColor>(data->colorData());
            // The fill becomes fully opaque, whatever transparency the dragged colour has.
            color.setAlphaF(1.0);
            graphic->changeFillColor(color, true);
            canvasNameStep(undoManager(), "Label_Editor_Undo_Set_Fill_Color");
        }
    } else if (data->hasUrls()) {
        const QStringList files = canvasLocalFiles(data);
        // Only a single local file is placed, with its top left corner at the point of the drop.
        if (files.size() == 1)
            makeNewImageFromContentsOfFile(files.first(), at);
    } else {
        makeNewImage(QVPicture::imageFromMimeData(data), std::nullopt);
    }
    event->acceptProposedAction();
}

// --- menu enabling

bool QVLabelGraphicView::validateAction(const QString &action) const
{
    const qsizetype selected = selectedGraphics().size();
    if (action == QLatin1String("cut:"))
        return canCut();
    if (action == QLatin1String("paste:"))
        return canPaste();
    if (action == QLatin1String("delete:"))
        return canDelete();
    if (action == QLatin1String("selectAll:"))
        return !graphics().isEmpty();
    if (action == QLatin1String("qvDeselectAll:") || action == QLatin1String("duplicate:") ||
        action == QLatin1String("gridSelectedGraphicsAction:") || action == QLatin1String("bringToFront:") ||
        action == QLatin1String("sendToBack:") || action == QLatin1String("copy:"))
        return selected > 0;
    // One graphic with a natural size is enough to enable the item.
    if (action == QLatin1String("makeNaturalSize:"))
        return std::any_of(selectedGraphics().begin(), selectedGraphics().end(),
                           [](const QVLabelGraphicPtr &g) { return g->hasNaturalSize(); });
    // These commands do nothing with fewer than two graphics, so this list and the checks inside
    // them have to agree.
    static const QStringList twoOrMore = {
        QStringLiteral("alignLeftEdges:"),         QStringLiteral("alignRightEdges:"),
        QStringLiteral("alignTopEdges:"),          QStringLiteral("alignBottomEdges:"),
        QStringLiteral("alignHorizontalCenters:"), QStringLiteral("alignVerticalCenters:"),
        QStringLiteral("makeSameWidth:"),          QStringLiteral("makeSameHeight:")};
    if (twoOrMore.contains(action))
        return selected >= 2;
    return true;
}

// --- the fonts and colours of texts

namespace {
// Goes down into groups at any depth and adds texts in the order met; graphics of other kinds are
// passed over.
void gatherTexts(const QList<QVLabelGraphicPtr> &graphics, QList<std::shared_ptr<QVLabelText>> &texts)
{
    for (const QVLabelGraphicPtr &graphic : graphics) {
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(graphic))
            texts.append(text);
        else if (auto group = std::dynamic_pointer_cast<QVLabelGroup>(graphic))
            gatherTexts(group->graphics(), texts);
    }
}
} // namespace

QList<std::shared_ptr<QVLabelText>> QVLabelGraphicView::selectedTexts() const
{
    QList<std::shared_ptr<QVLabelText>> texts;
    gatherTexts(selectedGraphics(), texts);
    texts.removeIf([](const auto &text) { return text->isLocked(); });
    return texts;
}

// Gives null unless the graphic being edited is a text and its editor is of the matching type.
// Both casts accept null, so no separate check for "not editing" is needed.
QVLabelTextView *QVLabelGraphicView::textEditor() const
{
    return dynamic_cast<QVLabelText *>(editingGraphic()) ? qobject_cast<QVLabelTextView *>(editorView())
                                                         : nullptr;
}

bool QVLabelGraphicView::canChangeTextAttributes() const
{
    return textEditor() || !selectedTexts().isEmpty();
}

// `convert` receives an existing font and returns its replacement, so a command can change one
// trait and leave the rest of each font alone.
void QVLabelGraphicView::changeTextFont(const std::function<QFont(const QFont &)> &convert)
{
    if (QVLabelTextView *editor = textEditor()) {
        // Text edited in place: its selection takes the font, and the text
        // is stored as one change when editing ends.
        editor->changeFont(convert);
        return;
    }
    const QList<std::shared_ptr<QVLabelText>> texts = selectedTexts();
    if (texts.isEmpty())
        return;
    for (const auto &text : texts)
        text->replaceContents(QVLabelText::contentsWithFont(text->contents(), convert), true);
    canvasNameStep(undoManager(), "Label_Editor_Undo_Set_Font");
}

void QVLabelGraphicView::changeTextColor(const QColor &color)
{
    if (QVLabelTextView *editor = textEditor()) {
        editor->changeColor(color);
        return;
    }
    const QList<std::shared_ptr<QVLabelText>> texts = selectedTexts();
    if (texts.isEmpty() || !color.isValid())
        return;
    for (const auto &text : texts)
        text->replaceContents(QVLabelText::contentsWithColor(text->contents(), color), true);
    canvasNameStep(undoManager(), "Label_Editor_Undo_Set_Text_Color");
}

// Gives the first font found and reports through `multiple` whether others differ: texts in 10 and
// 12 points of one family give the 10 point font and true. `multiple` may be null.
std::optional<QFont> QVLabelGraphicView::textFont(bool *multiple) const
{
    // Cleared at the start, so that it also holds a definite value when no text is selected and no
    // font is returned.
    if (multiple)
        *multiple = false;
    if (QVLabelTextView *editor = textEditor())
        return editor->selectionFont(multiple);
    // Holds each distinct font once, so its size alone tells whether the texts are mixed.
    QList<QFont> fonts;
    for (const auto &text : selectedTexts())
        for (const QFont &font : QVLabelText::fontsOf(text->contents()))
            if (!fonts.contains(font))
                fonts.append(font);
    if (fonts.isEmpty())
        return std::nullopt;
    if (multiple)
        *multiple = fonts.size() > 1;
    return fonts.first();
}
