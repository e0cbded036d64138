/*
 * Draws a text graphic, edits it in place and archives it, with tokens held as shared cell objects
 * inside the attributed text. Editing works on a deep copy: startEditingWithEventInView fills an
 * editor widget, qvLabelTextDidChange notes typing and grows the bounds, and saving or finishing
 * reads the editor back and hands a changed text to changeContents, which registers undo.
 * mEditorDidChange and mEditingStart together decide whether there is anything to record. A plain
 * copy of a text shares its cells, so contentsMutableCopy stands between texts that must not
 * affect each other.
 */
#include "graphics/QVLabelText.h"

#include "document/QVListDocument.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenCell.h"
#include "graphics/QVMergeContext.h"
#include "graphics/QVPicture.h"
#include "model/QVList.h"
#include "platform/QVArchiveException.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVFontAdditions.h"

#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <typeinfo>
#include <utility>

namespace {
QVRegisterClass<QVLabelText> textRegistration(QStringLiteral("QVLabelText"),
                                              {QStringLiteral("QVLabelText"),
                                               QStringLiteral("QVLabelGraphic"), QStringLiteral("NSObject")});

// Every token cell of a text, in order.
template <typename Function> void forEachToken(const QVAttributedString &text, Function function)
{
    for (const QVAttributedRun &run : text.runs)
        if (run.hasAttachment)
            if (const auto cell = std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell))
                function(*cell);
}
// The pointer is borrowed from the run's shared cell, so it must not outlive the runs that hold
// that cell. Plain characters and attachments of other kinds give null.
QVLabelTextTokenCell *tokenOf(const QVAttributedRun &run)
{
    return run.hasAttachment ? dynamic_cast<QVLabelTextTokenCell *>(run.attachment.cell.get()) : nullptr;
}

bool sameToken(const QVLabelTextTokenCell &a, const QVLabelTextTokenCell &b)
{
    // The exact types are compared first, which makes the static casts below valid: a column token
    // and a function token with the same title still differ.
    if (typeid(a) != typeid(b) || a.title() != b.title() || a.textFont() != b.textFont() ||
        a.textColor() != b.textColor())
        return false;
    if (const auto *column = dynamic_cast<const QVLabelTextAttachmentCell *>(&a))
        return column->columnIdentifier() ==
               static_cast<const QVLabelTextAttachmentCell &>(b).columnIdentifier();
    if (const auto *function = dynamic_cast<const QVLabelTextFunctionAttachmentCell *>(&a)) {
        const auto &other = static_cast<const QVLabelTextFunctionAttachmentCell &>(b);
        return function->functionCode() == other.functionCode() &&
               function->functionName() == other.functionName();
    }
    return true;
}

// Two texts read alike: the same characters and attributes, and tokens
// standing for the same things (a token pointed at another column in place
// is a change, though its cell is the same object).
bool sameText(const QVAttributedString &a, const QVAttributedString &b)
{
    // The comparison goes run by run, so the same characters cut differently, one run of 5 against
    // runs of 2 and 3, count as a change.
    if (a.string != b.string || a.runs.size() != b.runs.size())
        return false;
    for (qsizetype i = 0; i < a.runs.size(); ++i) {
        QVAttributedRun x = a.runs[i], y = b.runs[i];
        const QVLabelTextTokenCell *tx = tokenOf(x), *ty = tokenOf(y);
        if (tx || ty) {
            if (!tx || !ty || !sameToken(*tx, *ty))
                return false;
            // The tokens were compared by what they stand for, so both attachments are blanked and
            // the run comparison judges only the remaining attributes.
            x.attachment = y.attachment = QVTextAttachmentValue();
        }
        if (!(x == y))
            return false;
    }
    return true;
}
} // namespace

QVLabelText::QVLabelText()
{
    mStroke = kStrokeNone;
}

QVLabelText::~QVLabelText()
{
    // The view must drop its reference to this graphic and the editor before either is destroyed.
    if (mGraphicView && isEditedIn(mGraphicView))
        mGraphicView->setEditingGraphicEditorView(nullptr, nullptr);
    // An idle editor has no parent widget, so no parent would delete it.
    delete mEditor;
}

void QVLabelText::setContents(const QVAttributedString &contents)
{
    mContents = contents;
}

void QVLabelText::setContents(const QString &plain)
{
    mContents = QVLabelTextLayout::plainText(plain);
}

bool QVLabelText::isEditedIn(const QVGraphicView *view) const
{
    return view && view->editingGraphic() == this;
}

// Reads as 0 during editing because the editor is placed as an upright rectangle. The stored angle
// is untouched and shows again when editing ends.
float QVLabelText::rotation() const
{
    return isEditedIn(mGraphicView) ? 0.0f : QVLabelGraphic::rotation();
}

bool QVLabelText::isInvisible() const
{
    return QVLabelGraphic::isInvisible() && QVLabelTextLayout::isBlank(mContents);
}

// --- sizes

QSizeF QVLabelText::maxSize() const
{
    // The width is the room from the text's left edge to the page's right edge less
    // kPageRightRoom, but at least kMinimumWidth. A text without a view measures against the
    // default page. The height is in effect unlimited.
    const QSizeF page = mGraphicView ? mGraphicView->labelDocumentSize() : QVGraphicView::defaultPageSize();
    return QSizeF(std::max(kMinimumWidth, page.width() - bounds().x() - kPageRightRoom), 1000000);
}

QSizeF QVLabelText::requiredSize(qreal width) const
{
    if (mContents.string.isEmpty())
        return minSize();
    // The text is measured in the narrower of the asked width and the page's room. With an inset
    // of 1, a used width of 80.2 becomes 81 + 2 = 83, unless the least width is larger.
    const QSizeF used = QVLabelTextLayout::usedSize(mContents, std::min(width, maxSize().width()));
    // The text is drawn inside the bounds less a point on every side: the
    // bounds hold that frame too, so that no line wraps or drops again.
    return QSizeF(std::max(std::ceil(used.width()) + 2 * kTextInset, kMinimumWidth),
                  std::max(std::ceil(used.height()) + 2 * kTextInset, kMinimumHeight));
}

void QVLabelText::makeNaturalSize()
{
    // requiredSize cuts the 1000000 down to the room on the page, so a line wraps only where the
    // page leaves it no more space.
    changeBounds(QRectF(bounds().topLeft(), requiredSize(1000000)), true);
}

void QVLabelText::setBounds(const QRectF &bounds)
{
    // A size under the minimum is raised with the top-left corner kept, so the right and bottom
    // edges move.
    QVLabelGraphic::setBounds(QRectF(bounds.topLeft(), QSizeF(std::max(bounds.width(), kMinimumWidth),
                                                              std::max(bounds.height(), kMinimumHeight))));
    // The open editor is a separate widget and would stay at the old place if it were not moved
    // along.
    if (isEditedIn(mGraphicView))
        if (auto *editor = qobject_cast<QVLabelTextView *>(mGraphicView->editorView()))
            placeEditor(editor);
}

void QVLabelText::changeBounds(const QRectF &bounds, bool dirty)
{
    // The base goes first because placeEditor reads the new bounds.
    QVLabelGraphic::changeBounds(bounds, dirty);
    if (isEditedIn(mGraphicView))
        if (auto *editor = qobject_cast<QVLabelTextView *>(mGraphicView->editorView()))
            placeEditor(editor);
}

quint32 QVLabelText::resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                                      Qt::KeyboardModifiers modifiers,
                                                                      const QRectF &originalBounds)
{
    // The knob stops where the text would be smaller than its least size.
    const QRectF b = bounds();
    // Knobs 1, 4 and 6 move the left edge, 3, 5 and 8 the right, 1 to 3 the top and 6 to 8 the
    // bottom, so a corner knob meets two tests. With a right edge at 120 and a least width of 20,
    // a left knob dragged to 110 is put back to 100. The point is a reference, so the caller sees
    // the correction.
    if ((knob == 1 || knob == 4 || knob == 6) && b.x() + b.width() - point.x() < kMinimumWidth)
        point.setX(b.x() + b.width() - kMinimumWidth);
    if ((knob == 3 || knob == 5 || knob == 8) && point.x() - b.x() < kMinimumWidth)
        point.setX(b.x() + kMinimumWidth);
    if ((knob == 1 || knob == 2 || knob == 3) && b.y() + b.height() - point.y() < kMinimumHeight)
        point.setY(b.y() + b.height() - kMinimumHeight);
    if ((knob == 6 || knob == 7 || knob == 8) && point.y() - b.y() < kMinimumHeight)
        point.setY(b.y() + kMinimumHeight);
    return QVLabelGraphic::resizeByMovingKnobToPointInEventInOriginalBounds(knob, point, modifiers,
                                                                            originalBounds);
}

QPainterPath QVLabelText::bezierPath() const
{
    QPainterPath path;
    path.addRect(bounds());
    return path;
}

// --- editing in place

QVLabelTextView *QVLabelText::makeEditor(QVGraphicView *view) const
{
    // Made without a parent; startEditingWithEventInView gives it the view as parent.
    auto *editor = new QVLabelTextView;
    if (view && view->mergeContext())
        editor->setList(view->mergeContext()->listDocument().listPointer());
    return editor;
}

void QVLabelText::placeEditor(QVLabelTextView *editor) const
{
    if (!mGraphicView)
        return;
    const QRectF frame = bounds().adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset);
    // A box about as narrow as the minimum would break the text after a few letters, so the editor
    // then wraps at the page's room instead.
    editor->setContainerWidth(frame.width() > kMinimumWidth + 1 ? frame.width() : maxSize().width());
    // The view's scale is a percentage: 150 becomes a zoom of 1.5.
    editor->setZoom(mGraphicView->scale() / 100.0);
    // Rounding outwards to whole pixels keeps the widget from being smaller than the frame it
    // covers.
    editor->setGeometry(mGraphicView->pointsToWidget().mapRect(frame).toAlignedRect());
}

void QVLabelText::startEditingWithEventInView(const QVGraphicMouseEvent *event, QVGraphicView *view)
{
    if (!view)
        return;
    // The editor edits a copy of its own, whose tokens are new cells.
    const QVAttributedString copy = contentsMutableCopy(mContents);
    QVLabelTextView *editor = nullptr;
    // One editor is kept for reuse. If it is still busy with an edit, a second one is made for
    // this edit alone, and finishEditingInView deletes it afterwards.
    if (mEditorInUse && mEditor) {
        editor = makeEditor(view);
    } else {
        if (!mEditor)
            mEditor = makeEditor(view);
        mEditorInUse = true;
        editor = mEditor;
    }
    // The delegate stays off until the text is loaded and selected, so that filling the document
    // is not taken for typing.
    editor->setOwnDelegate(nullptr);
    QVLabelTextLayout::setDocumentText(*editor->document(), copy);
    // The editor's own undo goes back to the text as editing began, and no
    // further.
    editor->document()->clearUndoRedoStacks();
    // The starting text is read back from the document, not taken from the copy, so that later
    // comparisons set two texts side by side that went through the same conversion. Its own cells
    // keep it unchanged when a token in the editor is altered in place.
    mEditingStart = contentsMutableCopy(QVLabelTextLayout::textOfDocument(*editor->document()));
    editor->setParent(view);
    placeEditor(editor);
    view->setEditingGraphicEditorView(this, editor);
    editor->show();
    editor->selectAll();
    editor->setOwnDelegate(this);
    editor->setCompletionColumn(mEditorCompletionColumn);
    editor->setCompletionFunction(mEditorCompletionFunction);
    forEachToken(copy, [editor](QVLabelTextTokenCell &cell) { cell.setTextView(editor); });
    didChange();
    // Cleared after the set-up steps, so that an edit closed without typing records nothing.
    mEditorDidChange = false;
    editor->setFocus();
    if (event) {
        // The click that started editing places the insertion point.
        const QPointF at = view->pointsToWidget().map(event->location) - QPointF(editor->pos());
        // The click is in the view's pixels less the editor's position: a click at 130, 90 with
        // the editor at 100, 80 becomes 30, 10.
        editor->setTextCursor(editor->cursorAtViewportPoint(at));
    }
}

void QVLabelText::commitEditor(QVLabelTextView *editor)
{
    // Editing in which nothing was typed, or in which what was typed was
    // taken back, records nothing; what is stored while editing goes on is
    // not stored again unless the text changes once more.
    const QVAttributedString edited = QVLabelTextLayout::textOfDocument(*editor->document());
    if (!std::exchange(mEditorDidChange, false) || sameText(edited, mEditingStart))
        return;
    // Two separate copies are taken, because the editor stays open and may alter its tokens in
    // place. Neither the new starting text nor the stored contents may follow those changes.
    mEditingStart = contentsMutableCopy(edited);
    changeContents(contentsMutableCopy(edited), true);
}

void QVLabelText::endEditingInView(QVGraphicView *view)
{
    finishEditingInView(view, false);
}

std::optional<QVAttributedString> QVLabelText::endEditingKeepingRedoInView(QVGraphicView *view)
{
    return finishEditingInView(view, true);
}

// Ends the edit and stores the text if it changed. With keepRedo it also returns the text that the
// editor's redo steps lead to, if that differs from the text left behind. That text is only
// returned, not stored in the graphic.
std::optional<QVAttributedString> QVLabelText::finishEditingInView(QVGraphicView *view, bool keepRedo)
{
    if (!isEditedIn(view))
        return std::nullopt;
    auto *editor = qobject_cast<QVLabelTextView *>(view->editorView());
    // The editor is fetched before the view forgets it. From here isEditedIn is false, so a nested
    // call to end the edit returns at once.
    view->setEditingGraphicEditorView(nullptr, nullptr);
    if (!editor)
        return std::nullopt;
    editor->setOwnDelegate(nullptr);
    editor->removeCursorRects();
    editor->hide();
    // Read before the redo loop moves the document on. If "ab" was typed and undone to "a", the
    // text stored is "a" and the text returned is "ab".
    const QVAttributedString edited = QVLabelTextLayout::textOfDocument(*editor->document());
    std::optional<QVAttributedString> redone;
    if (keepRedo && editor->document()->isRedoAvailable()) {
        // No longer the graphic's: its text may run forward unheard.
        QTextDocument *document = editor->document();
        while (document->isRedoAvailable())
            document->redo();
        if (QVAttributedString ahead = QVLabelTextLayout::textOfDocument(*document); !sameText(ahead, edited))
            redone = contentsMutableCopy(ahead);
    }
    if (editor == mEditor) {
        // Taken out of the view, so that the view's destruction does not delete the editor kept
        // for the next edit.
        editor->setParent(nullptr);
        mEditorInUse = false;
    } else {
        // It may be handling the key that ended editing.
        editor->deleteLater();
    }
    if (std::exchange(mEditorDidChange, false) && !sameText(edited, mEditingStart))
        changeContents(contentsMutableCopy(edited), true);
    mEditingStart = QVAttributedString();
    view->setFocus();
    return redone;
}

// Stores the text typed so far and leaves the editor open. Ending the edit later records a further
// change only if the text has changed since.
void QVLabelText::saveEditingInView(QVGraphicView *view)
{
    if (!isEditedIn(view))
        return;
    if (auto *editor = qobject_cast<QVLabelTextView *>(view->editorView()))
        commitEditor(editor);
}

void QVLabelText::makeEditorFirstResponder()
{
    if (isEditedIn(mGraphicView) && mGraphicView->editorView())
        mGraphicView->editorView()->setFocus();
}

void QVLabelText::qvLabelTextDidChange(QVLabelTextView *view)
{
    const QRectF b = bounds();
    const QSizeF used = view->usedSize();
    // The editor lies a point inside the bounds on every side.
    const qreal needed = std::ceil(used.height()) + 2 * kTextInset;
    // The box only grows: with an inset of 1, a used height of 30.2 needs 31 + 2 = 33, so a box of
    // 20 becomes 33 and one of 40 stays. Deleting lines does not shrink it. The growth uses
    // setBounds, not the undoable changeBounds, and setBounds also moves the editor.
    if (needed > b.height()) {
        // The text grows downwards, never sideways.
        setBounds(QRectF(b.x(), b.y(), b.width(), needed));
        if (mGraphicView)
            mGraphicView->invalidateGraphic(this);
    }
    mEditorDidChange = true;
}

void QVLabelText::qvLabelTextEndEditing(QVLabelTextView *)
{
    if (mGraphicView)
        mGraphicView->endEditing();
}

void QVLabelText::changeContents(const QVAttributedString &contents, bool dirty)
{
    // The old text shares its cells with whatever else holds them, so altering a token in place
    // would also alter the text that undo returns to. Callers change tokens in a copy and pass
    // that.
    const QVAttributedString old = mContents;
    const bool oldDirty = viewIsEditorDirty();
    // Undo runs this same method with the old text and the old dirty mark, and that call registers
    // the step for redo. The mark is therefore read before viewSetEditorDirty replaces it.
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelText &>(graphic).changeContents(old, oldDirty);
    });
    mContents = contents;
    viewSetEditorDirty(dirty);
    didChange();
}

void QVLabelText::replaceContents(const QVAttributedString &contents, bool dirty)
{
    const QVAttributedString old = mContents;
    const bool oldDirty = viewIsEditorDirty();
    // Undo and redo stay within replaceContents, as those of changeContents do within that method.
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelText &>(graphic).replaceContents(old, oldDirty);
    });
    mContents = contents;
    viewSetEditorDirty(dirty);
    didChange();
}

namespace {
QFont runFont(const QVAttributedRun &run)
{
    return run.hasFont ? QVFontAdditions::qvFontFromValue(run.font) : QVLabelTextLayout::defaultFont();
}
} // namespace

QVAttributedString QVLabelText::contentsWithFont(const QVAttributedString &contents,
                                                 const std::function<QFont(const QFont &)> &convert)
{
    // The copy has its own cells, so the tokens of the text passed in keep their fonts. The
    // conversion runs once for each run: adding 2 points turns sizes 10 and 14 into 12 and 16, so
    // differences survive. A plain run without a font starts from the default one.
    QVAttributedString changed = contentsMutableCopy(contents);
    for (QVAttributedRun &run : changed.runs) {
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell)
                               : nullptr;
        // A token's value is set in its own font; its line takes it too.
        const QFont font = convert(token ? token->textFont().value_or(QVLabelTextTokenCell::defaultTextFont())
                                         : runFont(run));
        if (token)
            token->setTextFont(font);
        run.hasFont = true;
        run.font = QVFontAdditions::qvFontValueFromFont(font);
    }
    return changed;
}

// Each run gets an explicit colour, even one that had none, and a token takes it in its cell as
// well. The cells are copies, so the text passed in is unchanged.
QVAttributedString QVLabelText::contentsWithColor(const QVAttributedString &contents, const QColor &color)
{
    QVAttributedString changed = contentsMutableCopy(contents);
    for (QVAttributedRun &run : changed.runs) {
        if (run.hasAttachment)
            if (const auto token = std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell))
                token->setTextColor(color);
        run.hasColor = true;
        run.color = QVPicture::valueFromColor(color);
    }
    return changed;
}

QVAttributedString
QVLabelText::contentsWithFields(const QString &pattern, const QFont &font,
                                const std::function<QString(const QString &)> &identifierOf)
{
    QVAttributedString contents;
    const QVFontValue value = QVFontAdditions::qvFontValueFromFont(font);
    // Each piece adds its characters and one run of the same length, which keeps the runs covering
    // the string exactly.
    const auto append = [&](const QString &piece, const QVCodingPtr &token) {
        QVAttributedRun run{.length = int(piece.size())};
        run.hasFont = true;
        run.font = value;
        if (token) {
            run.hasAttachment = true;
            run.attachment.cell = token;
        }
        contents.string += piece;
        contents.runs.append(run);
    };
    // "Hi [Name]!" gives three runs: "Hi " of 3 characters, one replacement character carrying a
    // token titled "Name", and "!". The brackets themselves are dropped, and the search goes on
    // after the closing one.
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'[', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u']', open);
        // Without a closing bracket the rest is kept as plain characters: "A [B" becomes one run
        // of 4.
        if (close < 0) {
            append(pattern.mid(at), nullptr);
            break;
        }
        if (open > at)
            append(pattern.mid(at, open - at), nullptr);
        auto token = std::make_shared<QVLabelTextAttachmentCell>();
        const QString title = pattern.mid(open + 1, close - open - 1);
        token->setTitle(title);
        // Without a lookup function the token has its title but is given no column identifier.
        if (identifierOf)
            token->setColumnIdentifier(identifierOf(title));
        token->setTextFont(font);
        append(QString(QChar::ObjectReplacementCharacter), token);
        at = close + 1;
    }
    return contents;
}

// Lists each font once, in order of first use, taking a token's font from its cell and not from
// its run. An empty text gives the default font, so the list has at least one entry.
QList<QFont> QVLabelText::fontsOf(const QVAttributedString &contents)
{
    QList<QFont> fonts;
    for (const QVAttributedRun &run : contents.runs) {
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell)
                               : nullptr;
        const QFont font =
            token ? token->textFont().value_or(QVLabelTextTokenCell::defaultTextFont()) : runFont(run);
        if (!fonts.contains(font))
            fonts.append(font);
    }
    if (fonts.isEmpty())
        fonts.append(QVLabelTextLayout::defaultFont());
    return fonts;
}

void QVLabelText::setGraphicView(QVGraphicView *view)
{
    QVLabelGraphic::setGraphicView(view);
    // A record sheet's texts offer functions only.
    mEditorCompletionFunction = true;
    // Without a view, columns are offered too. These flags reach the editor when editing starts,
    // so an editor already open does not follow a later change.
    mEditorCompletionColumn = !view || view->offersColumnTokens();
    if (!view || !view->mergeContext())
        return;
    // Tokens show their columns' present titles; a field that names no
    // column says so in the running language, whatever the language of the
    // run that stored it.
    const QVList &list = view->mergeContext()->listDocument().list();
    // The titles are rewritten in the cells themselves, without undo or a dirty mark, so another
    // text sharing those cells shows them too.
    forEachToken(mContents, [&list](QVLabelTextTokenCell &cell) {
        auto *column = dynamic_cast<QVLabelTextAttachmentCell *>(&cell);
        if (!column)
            return;
        // A column the list knows gives its present title, so a renamed column shows its new name.
        // An unknown one with a field title is marked unknown, and one with neither keeps the
        // title it has.
        if (list.columnWithIdentifier(column->columnIdentifier()))
            column->setTitle(QVStringAdditions::qvFlattenedColumnTitle(
                list.titleOfColumnWithIdentifier(column->columnIdentifier())));
        else if (!column->fieldTitle().isEmpty())
            column->setTitle(QVLabelTextAttachmentCell::unknownColumnTitle());
    });
}

void QVLabelText::drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected)
{
    // The base is told the text is not selected, whatever the caller says, because the handles are
    // drawn at the end, over the text.
    QVLabelGraphic::drawInViewIsSelected(painter, view, false);
    painter.save();
    painter.setTransform(affineTransform(), true);
    const QRectF b = bounds();
    if (view && (isEditedIn(view) || view->creatingGraphic() == this)) {
        // The editor shows the text itself.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Dividing by the zoom keeps the outline's thickness on screen: at zoom 2 the pen is half
        // a point wide.
        painter.setPen(QPen(Qt::black, 1 / viewZoom(view)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(b.adjusted(-1, -1, 1, 1));
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Fitted to its box as the labels and their printing show it: a
        // line the system's font sets taller than the box is made smaller,
        // not left out (a band's caption).
        const QRectF room = b.adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset);
        QVLabelTextLayout::drawText(painter, QVLabelTextLayout::fittedText(mContents, room.size()), room,
                                    verticalAlign(), opacity());
    }
    painter.restore();
    // A null view counts as not editing, so drawing off a canvas adds handles only if the caller
    // passes selected.
    if (selected || isEditedIn(view))
        drawHandlesInView(painter, view);
}

// Copying the text alone copies pointers to the same cells, so each token is given a new cell.
// Attachments that are not tokens stay shared with the original.
QVAttributedString QVLabelText::contentsMutableCopy(const QVAttributedString &contents)
{
    QVAttributedString copy = contents;
    for (QVAttributedRun &run : copy.runs)
        if (run.hasAttachment)
            if (const auto cell = std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell))
                run.attachment.cell = cell->mutableCopyCell();
    return copy;
}

// --- archive and copies

void QVLabelText::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelGraphic::encodeWithCoder(coder);
    // An empty text writes no key, and initWithCoder reads a missing key as empty.
    if (!mContents.string.isEmpty()) {
        QVAttributedString storage = mContents;
        // The flag is set on a copy, so that archiving leaves the graphic's own text as it was.
        storage.textStorage = true;
        coder.encodeObjectForKey(QVariant::fromValue(storage), kContentsKey);
    }
}

void QVLabelText::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelGraphic::initWithCoder(coder);
    // Emptied before the early return, so that an archive without contents cannot leave an earlier
    // text in place.
    mContents = QVAttributedString();
    if (!coder.containsValueForKey(kContentsKey))
        return;
    const QVariant value =
        coder.decodeObjectOfClassesForKey({QStringLiteral("NSAttributedString")}, kContentsKey);
    // An attributed text is taken as it is and a bare string becomes plain text. A value of
    // another type leaves the text empty.
    if (value.metaType() == QMetaType::fromType<QVAttributedString>())
        mContents = value.value<QVAttributedString>();
    else if (value.typeId() == QMetaType::QString)
        mContents = QVLabelTextLayout::plainText(value.toString());
    // The limit holds only for a coder that asks for it, and a text of exactly the greatest length
    // passes. The text is dropped before the exception leaves, so the graphic does not keep it.
    if (coder.refusesOversizedContents() && mContents.string.size() > kMaxStoredContentsLength) {
        mContents = QVAttributedString();
        throw QVArchiveException(QVArchiveException::TooLarge,
                                 QStringLiteral("a text graphic's text is too long"));
    }
}

void QVLabelText::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelGraphic::copyInto(copy, mutableCopy);
    auto &text = static_cast<QVLabelText &>(copy);
    // A plain copy shares its token cells with this graphic; a mutable one gets its own, so its
    // tokens can be changed alone. The editor and the state of an edit are not carried over.
    text.mContents = mutableCopy ? contentsMutableCopy(mContents) : mContents;
}
