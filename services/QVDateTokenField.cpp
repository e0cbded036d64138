/*
 * Edits a date format as a row of atoms: a token is one atom, literal text is one atom per QChar.
 * Caret and anchor are indices into that row, so moving, selecting and deleting treat a token like
 * a single letter. Callers deal in elements, where neighbouring literals form one; atomsOf and
 * elementsOf convert between the two. layoutAtoms gives the rectangles for painting and for hit
 * tests alike, which keeps them in step. Pastes and drops pass through insertElementsAtCaret,
 * where shouldAddObjects may replace what is added, while typed text goes in directly. A read-only
 * field still lets its tokens be copied or dragged out.
 */
#include "services/QVDateTokenField.h"

#include "values/gui/QVDragExecution.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDrag>
#include <QFontMetricsF>
#include <QIODevice>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// In widget units. layoutAtoms reserves this space and paintEvent draws within it, so a change
// here shifts the click targets as well.
constexpr qreal kTokenFieldPadding = 5;
constexpr qreal kTokenPadding = 6;
constexpr qreal kTokenArrowWidth = 10;
constexpr qreal kTokenGap = 2;

} // namespace

QVDateTokenField::QVDateTokenField(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Without this attribute the widget would not be sent the composed text that inputMethodEvent
    // takes.
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A token, the literal ", " and another token give four atoms. An empty literal gives none and so
// disappears.
QList<QVDateFormatToken> QVDateTokenField::atomsOf(const QList<QVDateFormatToken> &elements)
{
    QList<QVDateFormatToken> atoms;
    for (const QVDateFormatToken &element : elements) {
        if (element.isToken) {
            atoms.append(element);
        } else {
            for (const QChar c : element.displayName)
                atoms.append(QVDateFormatToken::literal(QString(c)));
        }
    }
    return atoms;
}

// Joins each run of literal atoms into one element; two tokens side by side stay two. The four
// atoms token, ',', ' ', token become three elements again.
QList<QVDateFormatToken> QVDateTokenField::elementsOf(const QList<QVDateFormatToken> &atoms)
{
    QList<QVDateFormatToken> elements;
    for (const QVDateFormatToken &atom : atoms) {
        if (!atom.isToken && !elements.isEmpty() && !elements.last().isToken)
            elements.last().displayName += atom.displayName;
        else
            elements.append(atom);
    }
    return elements;
}

QList<QVDateFormatToken> QVDateTokenField::objectValue() const
{
    return elementsOf(mAtoms);
}

// Puts the caret behind the last atom and forgets the active token, whose index belonged to the
// old content. textDidChange is not emitted: it tells of the user's edits.
void QVDateTokenField::setObjectValue(const QList<QVDateFormatToken> &elements)
{
    mAtoms = atomsOf(elements);
    mCaret = mAnchor = int(mAtoms.size());
    mActiveToken = -1;
    updateGeometry();
    update();
}

// Content, caret and selection stay as they are; the editing handlers test the flag themselves.
void QVDateTokenField::setReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
    setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    setAcceptDrops(!readOnly);
}

// The index counts elements, as mActiveToken does, not atoms. An index out of range or that of a
// literal is ignored. One atom replaces one atom, so caret and anchor remain valid; no signal is
// emitted.
void QVDateTokenField::setTokenAt(int index, const QVDateFormatToken &token)
{
    const int atom = firstAtomOfElement(index);
    if (atom < 0 || atom >= mAtoms.size() || !mAtoms.at(atom).isToken)
        return;
    mAtoms[atom] = token;
    update();
}

// The number of atoms is itself a valid position, the one behind the last atom.
void QVDateTokenField::setCaretPosition(int atom)
{
    mCaret = mAnchor = std::clamp(atom, 0, int(mAtoms.size()));
    update();
}

// An element starts at atom 0, at each token and at each atom that follows a token. For token,
// ',', ' ', token the atoms 0 to 3 give 0, 1, 1, 2. An atom past the end gives the last element,
// an empty field -1.
int QVDateTokenField::elementIndexOfAtom(int atom) const
{
    int element = -1;
    for (int i = 0; i <= atom && i < mAtoms.size(); ++i)
        if (mAtoms.at(i).isToken || i == 0 || mAtoms.at(i - 1).isToken)
            ++element;
    return element;
}

// The reverse way: in the same row element 1 gives atom 1 and element 2 gives atom 3; -1 when
// there is no such element. The test for a start must stay the same as in elementIndexOfAtom and
// agree with the way elementsOf joins literals.
int QVDateTokenField::firstAtomOfElement(int element) const
{
    int current = -1;
    for (int i = 0; i < mAtoms.size(); ++i) {
        if (mAtoms.at(i).isToken || i == 0 || mAtoms.at(i - 1).isToken)
            ++current;
        if (current == element)
            return i;
    }
    return -1;
}

// Places the atoms from left to right, one rectangle for each, in the order of mAtoms. A token
// with a menu whose name is 30 wide, first in the field, starts at 5 + 2 = 7, is 30 + 12 + 10 = 52
// wide and ends at 59; the next atom starts after the gap, at 61 if it is a literal.
QList<QRectF> QVDateTokenField::layoutAtoms() const
{
    QList<QRectF> rects;
    rects.reserve(mAtoms.size());
    const QFontMetricsF metrics(font());
    const qreal height = metrics.height() + 4;
    const qreal top = (this->height() - height) / 2;
    qreal x = kTokenFieldPadding;
    for (const QVDateFormatToken &atom : mAtoms) {
        qreal width;
        if (atom.isToken) {
            x += kTokenGap;
            width = metrics.horizontalAdvance(atom.displayName) + 2 * kTokenPadding +
                    (atom.hasMenu ? kTokenArrowWidth : 0);
        } else {
            width = metrics.horizontalAdvance(atom.displayName);
        }
        rects.append(QRectF(x, top, width, height));
        x += width + (atom.isToken ? kTokenGap : 0);
    }
    return rects;
}

// The union of the element's atoms, in widget coordinates and rounded outwards to whole pixels; an
// empty rectangle when no element has this index.
QRect QVDateTokenField::elementRect(int index) const
{
    const QList<QRectF> rects = layoutAtoms();
    QRectF united;
    for (int i = 0; i < mAtoms.size(); ++i)
        if (elementIndexOfAtom(i) == index)
            united = united.isNull() ? rects.at(i) : united.united(rects.at(i));
    return united.toAlignedRect();
}

// Gives a caret position, from 0 to the number of atoms, by the horizontal place alone. The middle
// of an atom decides: for one from 10 to 20, x = 14 gives the place before it and x = 15 the place
// behind it.
int QVDateTokenField::atomIndexAt(const QPoint &point) const
{
    const QList<QRectF> rects = layoutAtoms();
    for (int i = 0; i < rects.size(); ++i)
        if (point.x() < rects.at(i).center().x())
            return i;
    return int(rects.size());
}

// Unlike atomIndexAt, this needs the point to lie inside the token's rectangle; gaps, literals and
// empty space give -1, which the mouse handlers take as a click in the text.
int QVDateTokenField::tokenAtomAt(const QPoint &point) const
{
    const QList<QRectF> rects = layoutAtoms();
    for (int i = 0; i < rects.size(); ++i)
        if (mAtoms.at(i).isToken && rects.at(i).contains(point))
            return i;
    return -1;
}

QSize QVDateTokenField::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(260, int(metrics.height() + 14));
}

QSize QVDateTokenField::minimumSizeHint() const
{
    return QSize(80, sizeHint().height());
}

void QVDateTokenField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    // A read-only field can hold the focus, but its frame is not drawn as that of a field being
    // edited.
    if (mReadOnly)
        frame.state &= ~QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    // Keeps atoms that run past the edge from painting over the frame.
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));

    const QList<QRectF> rects = layoutAtoms();
    const QPalette pal = palette();
    const int from = std::min(mAnchor, mCaret);
    const int to = std::max(mAnchor, mCaret);
    const bool enabled = isEnabled();
    for (int i = 0; i < mAtoms.size(); ++i) {
        const QVDateFormatToken &atom = mAtoms.at(i);
        const QRectF r = rects.at(i);
        // The selection runs from `from` up to but not including `to`, and shows only while the
        // field has the focus.
        const bool selected = hasFocus() && i >= from && i < to;
        if (atom.isToken) {
            QColor fill = selected ? pal.color(QPalette::Highlight) : QColor(0xdd, 0xe7, 0xf8);
            QColor edge = selected ? fill.darker(120) : QColor(0x8e, 0xa9, 0xdb);
            if (!enabled) {
                fill = pal.color(QPalette::Disabled, QPalette::Button);
                edge = pal.color(QPalette::Disabled, QPalette::Mid);
            }
            QPainterPath path;
            // The half pixel centres the outline, one unit wide, on the pixel grid.
            path.addRoundedRect(r.adjusted(0.5, 1.5, -0.5, -1.5), r.height() / 2 - 2, r.height() / 2 - 2);
            painter.fillPath(path, fill);
            painter.setPen(QPen(edge, 1));
            painter.drawPath(path);
            painter.setPen(selected
                               ? pal.color(QPalette::HighlightedText)
                               : pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            QRectF textRect =
                r.adjusted(kTokenPadding, 0, -kTokenPadding - (atom.hasMenu ? kTokenArrowWidth : 0), 0);
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, atom.displayName);
            if (atom.hasMenu) {
                // The small arrow that says the token has a menu.
                const qreal cx = r.right() - kTokenPadding - kTokenArrowWidth / 2 + 2;
                const qreal cy = r.center().y();
                QPainterPath arrow;
                arrow.moveTo(cx - 3, cy - 1.5);
                arrow.lineTo(cx + 3, cy - 1.5);
                arrow.lineTo(cx, cy + 2);
                arrow.closeSubpath();
                painter.fillPath(arrow, selected ? pal.color(QPalette::HighlightedText) : edge.darker(140));
            }
        } else {
            if (selected)
                painter.fillRect(r, pal.color(QPalette::Highlight));
            painter.setPen(selected
                               ? pal.color(QPalette::HighlightedText)
                               : pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, atom.displayName);
        }
    }
    // While something is dragged over the field, the place of the drop takes precedence and shows
    // even without focus. Otherwise the caret shows only in a focused, editable field with nothing
    // selected; -1 draws none.
    const int caret =
        mDropCaret >= 0 ? mDropCaret : (hasFocus() && !mReadOnly && !hasSelection() ? mCaret : -1);
    if (caret >= 0) {
        // The place in an empty field. Next to a token the line moves half a gap away from it, so
        // that it stands clear of the outline.
        qreal x = kTokenFieldPadding;
        if (caret < rects.size())
            x = rects.at(caret).left() - (mAtoms.at(caret).isToken ? kTokenGap / 2 : 0);
        else if (!rects.isEmpty())
            x = rects.last().right() + (mAtoms.last().isToken ? kTokenGap / 2 : 0);
        const QFontMetricsF metrics(font());
        const qreal top = (height() - metrics.height()) / 2;
        painter.setPen(QPen(pal.color(QPalette::Text), 1));
        painter.drawLine(QPointF(x, top), QPointF(x, top + metrics.height()));
    }
}

// Leaves caret and anchor at the left end of what was removed. It neither repaints nor signals:
// callers go on to change the row and then do both once.
void QVDateTokenField::removeSelection()
{
    if (!hasSelection())
        return;
    const int from = std::min(mAnchor, mCaret);
    const int to = std::max(mAnchor, mCaret);
    mAtoms.remove(from, to - from);
    mCaret = mAnchor = from;
}

// Keeps the order of the list and leaves the caret alone; callers move it on by the number of
// atoms inserted.
void QVDateTokenField::insertAtoms(int at, const QList<QVDateFormatToken> &atoms)
{
    for (int i = 0; i < atoms.size(); ++i)
        mAtoms.insert(at + i, atoms.at(i));
}

// The selection goes first, so that the index given to shouldAddObjects refers to the content
// without it. Inside a literal this is the index of that literal; at the end it is the number of
// elements.
void QVDateTokenField::insertElementsAtCaret(const QList<QVDateFormatToken> &elements)
{
    removeSelection();
    // The element index the new ones go before, for the delegate.
    const int elementIndex =
        mCaret >= mAtoms.size() ? int(elementsOf(mAtoms).size()) : elementIndexOfAtom(mCaret);
    const QList<QVDateFormatToken> added =
        shouldAddObjects ? shouldAddObjects(elements, elementIndex) : elements;
    // The caret advances by what was really added, which may be more or fewer atoms than were
    // offered.
    const QList<QVDateFormatToken> atoms = atomsOf(added);
    insertAtoms(mCaret, atoms);
    mCaret = mAnchor = mCaret + int(atoms.size());
    update();
    emit objectsAdded();
    emit textDidChange();
}

// The order of the tests matters: Copy and Select All come before the read-only test and so work
// in any field, while Cut, Paste and the editing keys come after it.
void QVDateTokenField::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (mReadOnly) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event == QKeySequence::Cut) {
        cut();
        return;
    }
    if (event == QKeySequence::Paste) {
        paste();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    // With Shift the anchor stays behind and the selection grows or shrinks; without it the anchor
    // follows the caret and the selection ends. Home and End work alike.
    case Qt::Key_Left:
        mCaret = std::max(0, mCaret - 1);
        if (!shift)
            mAnchor = mCaret;
        update();
        return;
    case Qt::Key_Right:
        mCaret = std::min(int(mAtoms.size()), mCaret + 1);
        if (!shift)
            mAnchor = mCaret;
        update();
        return;
    case Qt::Key_Home:
        mCaret = 0;
        if (!shift)
            mAnchor = mCaret;
        update();
        return;
    case Qt::Key_End:
        mCaret = int(mAtoms.size());
        if (!shift)
            mAnchor = mCaret;
        update();
        return;
    // A token goes in one stroke, like a letter. Backspace at the start and Delete at the end
    // return before the signal, since nothing changed.
    case Qt::Key_Backspace:
        if (hasSelection())
            removeSelection();
        else if (mCaret > 0)
            mAtoms.remove(--mCaret), mAnchor = mCaret;
        else
            return;
        update();
        emit textDidChange();
        return;
    case Qt::Key_Delete:
        if (hasSelection())
            removeSelection();
        else if (mCaret < mAtoms.size())
            mAtoms.remove(mCaret);
        else
            return;
        update();
        emit textDidChange();
        return;
    // Left to the surroundings, where they press a dialog's buttons or move the focus.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Keys that carry no text or a control character fall through to QWidget.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        removeSelection();
        QList<QVDateFormatToken> atoms;
        for (const QChar c : typed)
            atoms.append(QVDateFormatToken::literal(QString(c)));
        insertAtoms(mCaret, atoms);
        mCaret = mAnchor = mCaret + int(atoms.size());
        update();
        emit textDidChange();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only committed text enters the row, in the same way as typed text.
void QVDateTokenField::inputMethodEvent(QInputMethodEvent *event)
{
    if (mReadOnly || event->commitString().isEmpty())
        return;
    removeSelection();
    QList<QVDateFormatToken> atoms;
    for (const QChar c : event->commitString())
        atoms.append(QVDateFormatToken::literal(QString(c)));
    insertAtoms(mCaret, atoms);
    mCaret = mAnchor = mCaret + int(atoms.size());
    update();
    emit textDidChange();
}

// A press on a token is only noted in mPressedAtom: whether it means a drag or a click is settled
// by mouseMoveEvent or mouseReleaseEvent. A press elsewhere places the caret at once, and Shift
// keeps the anchor so that the selection extends to it.
void QVDateTokenField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    mPressPosition = event->position().toPoint();
    mPressedAtom = tokenAtomAt(mPressPosition);
    if (mPressedAtom < 0) {
        mCaret = atomIndexAt(mPressPosition);
        if (!(event->modifiers() & Qt::ShiftModifier))
            mAnchor = mCaret;
    }
    update();
}

void QVDateTokenField::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint position = event->position().toPoint();
    // The press was in the text: the caret follows the pointer while the anchor stays, which
    // selects.
    if (mPressedAtom < 0) {
        if (!mReadOnly) {
            mCaret = atomIndexAt(position);
            update();
        }
        return;
    }
    if ((position - mPressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Drag the token: a copy out of the palette, a move inside a field.
    const int atom = mPressedAtom;
    // Cleared before the drag runs its own event loop, so that the release is not taken for a
    // click on the token as well.
    mPressedAtom = -1;
    QVDateFormatToken token = mAtoms.at(atom);
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeDataForElements({token}));
    const QRect r = layoutAtoms().at(atom).toAlignedRect();
    // Sized in device pixels, so that the picture of the token stays sharp on a scaled display.
    QPixmap image(r.size() * devicePixelRatioF());
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(r));
    drag->setPixmap(image);
    // Keeps the token under the pointer at the point where it was seized.
    drag->setHotSpot(mPressPosition - r.topLeft());
    if (mReadOnly) {
        QVDragExecution::exec(*drag, Qt::CopyAction, Qt::CopyAction);
        drag->deleteLater();
        return;
    }
    // Taken out first, so that a drop back into this field lands where it
    // is dropped; put back when the drag goes nowhere.
    mAtoms.remove(atom);
    mCaret = mAnchor = atom;
    update();
    const Qt::DropAction done = QVDragExecution::exec(*drag, Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    drag->deleteLater();
    // IgnoreAction means that no target took the token, so it returns to its old index with the
    // caret behind it. With any other result it stays out, even when another field answered with a
    // copy.
    if (done == Qt::IgnoreAction) {
        mAtoms.insert(atom, token);
        mCaret = mAnchor = atom + 1;
        update();
    } else {
        emit textDidChange();
    }
}

// mPressedAtom is still set only if the press hit a token and no drag began. The click then opens
// the token's menu, or, in a read-only field or for a token without one, selects that single atom,
// ready to be copied.
void QVDateTokenField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && mPressedAtom >= 0) {
        const int atom = mPressedAtom;
        mPressedAtom = -1;
        if (!mReadOnly && mAtoms.at(atom).hasMenu) {
            showMenuForAtom(atom);
        } else {
            mAnchor = atom;
            mCaret = atom + 1;
            update();
        }
    }
}

// Without a callback, or when it returns no menu, no token is active. The menu is not deleted
// here.
void QVDateTokenField::showMenuForAtom(int atom)
{
    mActiveToken = -1;
    QMenu *menu = menuForRepresentedObject ? menuForRepresentedObject(mAtoms.at(atom)) : nullptr;
    if (!menu)
        return;
    // Set before the menu opens, and as an element index. popup returns at once, so the value has
    // to outlast this call for the menu's actions to know their token.
    mActiveToken = elementIndexOfAtom(atom);
    const QRectF r = layoutAtoms().at(atom);
    menu->popup(mapToGlobal(QPoint(int(r.left()), int(r.bottom()) + 2)));
}

// Only the field's own format is taken; plain text can be pasted but not dropped. A drag from this
// same field is a move, one from elsewhere a copy.
void QVDateTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    if (!mReadOnly && event->mimeData()->hasFormat(QLatin1String(kPasteboardType))) {
        event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QVDateTokenField::dragMoveEvent(QDragMoveEvent *event)
{
    if (mReadOnly || !event->mimeData()->hasFormat(QLatin1String(kPasteboardType))) {
        event->ignore();
        return;
    }
    // Only the marker follows the pointer; the caret itself stays until the drop.
    mDropCaret = atomIndexAt(event->position().toPoint());
    event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    update();
}

void QVDateTokenField::dragLeaveEvent(QDragLeaveEvent *)
{
    mDropCaret = -1;
    update();
}

void QVDateTokenField::dropEvent(QDropEvent *event)
{
    mDropCaret = -1;
    const QList<QVDateFormatToken> elements = elementsFromMimeData(event->mimeData());
    if (mReadOnly || elements.isEmpty()) {
        event->ignore();
        update();
        return;
    }
    // Setting both ends clears any selection, which insertElementsAtCaret would otherwise delete
    // before inserting.
    mCaret = mAnchor = atomIndexAt(event->position().toPoint());
    event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    setFocus(Qt::OtherFocusReason);
    insertElementsAtCaret(elements);
}

// The caret and the selection are painted only with the focus, so gaining or losing it needs a
// repaint.
void QVDateTokenField::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void QVDateTokenField::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Carries the elements in two forms: the field's own format, which keeps the tokens, and plain
// text for other programs. The caller owns the result until it hands it to a drag or to the
// clipboard.
QMimeData *QVDateTokenField::mimeDataForElements(const QList<QVDateFormatToken> &elements)
{
    auto *data = new QMimeData;
    data->setData(QLatin1String(kPasteboardType), QVDateFormatTokens::pasteboardData(elements));
    data->setText(QVDateFormatTokens::untokenizedString(elements));
    return data;
}

// Null data and data without the field's own format both give an empty list, which paste takes as
// the sign to try plain text.
QList<QVDateFormatToken> QVDateTokenField::elementsFromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(kPasteboardType)))
        return {};
    return QVDateFormatTokens::elementsFromPasteboardData(data->data(QLatin1String(kPasteboardType)));
}

// With nothing selected the whole content is copied. The atoms are joined into elements first, so
// that a text is stored as one literal and not letter by letter.
void QVDateTokenField::copy()
{
    QList<QVDateFormatToken> atoms;
    if (hasSelection())
        atoms = mAtoms.mid(std::min(mAnchor, mCaret), std::abs(mAnchor - mCaret));
    else
        atoms = mAtoms;
    if (atoms.isEmpty())
        return;
    QApplication::clipboard()->setMimeData(mimeDataForElements(elementsOf(atoms)));
}

// Unlike copy, this does nothing without a selection, so it cannot empty the whole field by
// surprise.
void QVDateTokenField::cut()
{
    if (mReadOnly || !hasSelection())
        return;
    copy();
    removeSelection();
    update();
    emit textDidChange();
}

void QVDateTokenField::paste()
{
    if (mReadOnly)
        return;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QList<QVDateFormatToken> elements = elementsFromMimeData(data);
    // Text from elsewhere comes in as one literal without its line feeds, as the field has a
    // single line: "a\nb" becomes "ab". The field's own format is preferred because it brings the
    // tokens back.
    if (elements.isEmpty() && data && data->hasText() && !data->text().isEmpty())
        elements = {QVDateFormatToken::literal(data->text().remove(u'\n'))};
    if (elements.isEmpty())
        return;
    insertElementsAtCaret(elements);
}

// Leaves the caret at the end, so that Shift with an arrow key then shortens the selection from
// the right.
void QVDateTokenField::selectAll()
{
    mAnchor = 0;
    mCaret = int(mAtoms.size());
    update();
}
