/*
 * Edits a formula as text in which a column reference is one inline object character whose format
 * carries the column. A stored formula is cut into pieces that loadPieces() writes into the
 * document, and pieces() walks the document back into such a list for saving and copying.
 * displayedText() keeps one character per document position, so ranges found in the string apply
 * to the document unchanged. Edits reach didChangeText(), which recolours and tells the owner,
 * while mLoading, mColorizing and mSettingSelection keep the view's own changes out of these
 * paths. Key presses also drive the bracket flash, the binding of typed references and completion.
 */
#include "formula/views/QVRelation_TextView.h"

#include "formula/QVFunctions.h"
#include "formula/views/QVRelationTextAttachmentCell.h"
#include "formula/views/QVRelationTextTokenHandler.h"
#include "formula/views/QVRelation_TextView_Chooser.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVTimers.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using QVRelationTextForms::Piece;
using QVRelationTextForms::Range;

namespace {

QColor colourOfKind(QVRelationTextForms::ColourKind kind)
{
    switch (kind) {
    case QVRelationTextForms::ColourKind::Number:
        return QColor::fromRgbF(0, 0, 1);
    case QVRelationTextForms::ColourKind::Quoted:
        return QColor::fromRgbF(0.6f, 0.4f, 0.2f);
    case QVRelationTextForms::ColourKind::Function:
        return QColor::fromRgbF(1, 0, 1);
    case QVRelationTextForms::ColourKind::Constant:
        return QColor::fromRgbF(1, 0, 0);
    }
    // An invalid colour, reached only by a value outside the enumeration.
    return QColor();
}

// The document's raw text separates paragraphs with U+2029 and marks a break inside a paragraph
// with U+2028, so both count beside the plain line feed.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The completer of the platform-style completion, kept with its view.
class QVRelationTextCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;
    // The text to replace. cocoaComplete() sets it before each showing, and the activation handler
    // reads it when a word is chosen.
    Range range;
};

} // namespace

QVRelation_TextView::QVRelation_TextView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Tab leaves the field instead of typing a tab; event() takes the key first while the chooser
    // is open.
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Without tracking, move events come only while a button is held, and the hover would not
    // follow the mouse.
    viewport()->setMouseTracking(true);
    mTextFont = QApplication::font();
    // A font sized in pixels reports a point size of -1 and is left alone; a 9 point font becomes
    // 10.
    if (mTextFont.pointSizeF() > 0)
        mTextFont.setPointSizeF(std::max<qreal>(mTextFont.pointSizeF(), 10));
    document()->setDefaultFont(mTextFont);
    document()->setUndoRedoEnabled(true);
    mTokenHandler = new QVRelationTextTokenHandler(this);
    // The layout calls the handler for characters whose format has this object type, so
    // tokenFormat() and this registration must use the same type.
    document()->documentLayout()->registerHandler(QVRelationTextAttachmentCell::kTokenObjectType,
                                                  mTokenHandler);
    connect(document(), &QTextDocument::contentsChange, this, &QVRelation_TextView::contentsDidChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &QVRelation_TextView::selectionDidChange);
    // A line of the text is a line of the scroll.
    verticalScrollBar()->setSingleStep(12);
}

QVRelation_TextView::~QVRelation_TextView()
{
    // The timers go first because their callbacks hold this view. An open chooser is then closed
    // without writing into a text that is going away.
    mCompletionTimer.reset();
    mFlashTimer.reset();
    if (mCompletionChooser)
        mCompletionChooser->closeWithoutCompleting();
}

// ---- what the owner gives

void QVRelation_TextView::setList(const QVList *list)
{
    // The completion index was built from the former list's columns. It is only marked stale here
    // and rebuilt when candidates are next asked for.
    mList = list;
    mCompletionIndexValid = false;
}

void QVRelation_TextView::setListSelectedColumnIdentifier(const QString &identifier)
{
    // The edited column is left out of matching and handed to the completion index, so a new one
    // makes the index stale. Tokens already in the text are not looked at again.
    mListSelectedColumnIdentifier = identifier;
    mCompletionIndexValid = false;
}

std::vector<QVRelationTextForms::Column> QVRelation_TextView::formColumns() const
{
    // Titles are passed as the user wrote them; the conversions flatten them where needed. Without
    // a list there are no columns, so the references of a loaded formula become unmatched tokens
    // that keep their text.
    std::vector<QVRelationTextForms::Column> columns;
    if (!mList)
        return columns;
    columns.reserve(mList->columns().size());
    for (const QVColumnPtr &column : mList->columns())
        columns.push_back({column->identifier(), column->titre()});
    return columns;
}

// ---- loading

void QVRelation_TextView::loadPieces(const QList<Piece> &pieces)
{
    // A pending completion, an open chooser and a bracket flash all hold positions in the old
    // text, so they end before it is replaced.
    stopAutoCompletionTimer();
    closeCompletionChooser();
    mFlashTimer.reset();
    // While this is set, contentsDidChange() and selectionDidChange() return at once: the owner
    // hears of no edit, and no colouring happens. Callers that want the colours call
    // colorizeText() afterwards.
    mLoading = true;
    // A load is no edit of the user's: it leaves nothing to undo.
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    insertPieces(cursor, pieces);
    document()->setUndoRedoEnabled(true);
    mLoading = false;
    // Set directly and not through setHoveredToken(), which would look up the old position in the
    // new text.
    mHoveredToken = -1;
    QTextCursor caret(document());
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    mPreviousCaret = caret.position();
}

// Writes at the cursor, replacing its selection if it has one, and leaves the cursor behind the
// last piece. It opens no edit block; a caller that wants one undo step, such as a paste, opens
// it.
void QVRelation_TextView::insertPieces(QTextCursor &cursor, const QList<Piece> &pieces)
{
    const QTextCharFormat plainFormat;
    for (const Piece &piece : pieces) {
        if (piece.isToken) {
            cursor.insertText(
                QString(QChar::ObjectReplacementCharacter),
                QVRelationTextAttachmentCell::tokenFormat(piece.identifier, piece.title, piece.sourceText));
        } else {
            // The plain format is given explicitly, because text inserted after a token would
            // otherwise take over the token's format and be read back as part of it.
            cursor.insertText(piece.text, plainFormat);
        }
    }
    // With no selection this sets the format of what is inserted next, so typing after a final
    // token stays plain.
    cursor.setCharFormat(plainFormat);
}

void QVRelation_TextView::setFormule(const QString &formule)
{
    // An empty formula, or one that gives no pieces at all, goes to setString() and is shown as it
    // was given. In both cases the formula as received is what isOriginalText() compares with.
    if (!formule.isEmpty()) {
        const QList<Piece> displayed = tokenizedString(formule, QVRelationTextForms::StoredFormat);
        if (!displayed.isEmpty()) {
            setAttributedStringInString(displayed, formule);
            return;
        }
    }
    setString(formule);
}

void QVRelation_TextView::setString(const QString &text)
{
    // The text goes in as a single plain piece, so bracketed references in it stay ordinary
    // characters and are not turned into tokens.
    mOriginalText = text;
    loadPieces(text.isEmpty() ? QList<Piece>() : QList<Piece>{Piece::plain(text)});
    loadDidEnd();
    colorizeText();
}

void QVRelation_TextView::setAttributedStringInString(const QList<Piece> &pieces, const QString &recorded)
{
    // The pieces are what is shown and `recorded` is the text they came from. The two are kept
    // apart because the displayed form can drop characters, such as a "[" that is not closed.
    loadPieces(pieces);
    mOriginalText = recorded;
    loadDidEnd();
    colorizeText();
}

void QVRelation_TextView::setAttributedString(const QList<Piece> &pieces)
{
    // Replaces the text but keeps mOriginalText, so isOriginalText() goes on comparing with the
    // text recorded by an earlier load. It does not colour either.
    loadPieces(pieces);
    loadDidEnd();
}

void QVRelation_TextView::loadDidEnd()
{
    verticalScrollBar()->setSingleStep(12);
    viewport()->update();
}

bool QVRelation_TextView::isOriginalText() const
{
    // The comparison is made on the text as it stands, not on a modified flag, so typing a
    // character and deleting it again counts as original. An empty document is original only if
    // the recorded text was empty too.
    if (document()->isEmpty())
        return mOriginalText.isEmpty();
    return mOriginalText == storedText();
}

// ---- forms

QList<Piece> QVRelation_TextView::tokenizedString(const QString &text, quint32 format) const
{
    return QVRelationTextForms::tokenizedString(text, format, formColumns(), mListSelectedColumnIdentifier);
}

// Reads the document from `from` up to but not including `to` as plain pieces and tokens; a
// negative `to` means the end of the text. An empty or reversed range gives an empty list.
QList<Piece> QVRelation_TextView::pieces(int from, int to) const
{
    QList<Piece> result;
    // characterCount() includes the closing paragraph separator: "ab" counts 3, so the end is 2.
    const int end = to < 0 ? document()->characterCount() - 1 : to;
    if (end <= from)
        return result;
    // Adjoining plain runs are joined, so text split over several fragments or lines comes back as
    // one piece, and two plain pieces do not follow each other.
    const auto appendPlain = [&result](const QString &text) {
        if (text.isEmpty())
            return;
        if (!result.isEmpty() && !result.last().isToken)
            result.last().text += text;
        else
            result.append(Piece::plain(text));
    };
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < end;
         block = block.next()) {
        // A block that begins after `from` was reached across a line break, which has no fragment
        // of its own and is written here. In a text of "a", a break and "b", the range 1 to 3
        // gives the break and "b".
        if (block.position() > from)
            appendPlain(QStringLiteral("\n"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is clipped to the range asked for; one that lies wholly outside it ends
            // with stop at or before start and is skipped.
            const int start = std::max(from, fragment.position());
            const int stop = std::min(end, fragment.position() + fragment.length());
            if (stop <= start)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (QVRelationTextAttachmentCell::isToken(format)) {
                const QString identifier = QVRelationTextAttachmentCell::identifierOfFormat(format);
                // Neighbouring tokens with equal formats share one fragment, as when the same
                // column is named twice in a row. Going by character gives back one piece per
                // token.
                for (int i = start; i < stop; ++i) {
                    if (identifier.isEmpty())
                        result.append(
                            Piece::unmatched(QVRelationTextAttachmentCell::sourceTextOfFormat(format)));
                    else
                        result.append(
                            Piece::token(identifier, QVRelationTextAttachmentCell::titleOfFormat(format)));
                }
            } else {
                // Objects that are no tokens (there should be none) write nothing.
                QString text = fragment.text().mid(start - fragment.position(), stop - start);
                text.remove(QChar::ObjectReplacementCharacter);
                appendPlain(text);
            }
        }
    }
    return result;
}

QString QVRelation_TextView::untokenizedString(quint32 format, int from, int to) const
{
    // The list supplies titles for the pasteboard form. Without a list the title is empty, while
    // the identifier still comes from the token itself.
    const QVList *list = mList;
    return QVRelationTextForms::untokenizedString(
        pieces(from, to), format, [list](const QString &identifier) {
            return list ? list->titleOfColumnWithIdentifier(identifier) : QString();
        });
}

QString QVRelation_TextView::displayedText() const
{
    // toRawText() leaves no-break spaces as they are, which toPlainText() would change. Replacing
    // breaks one for one keeps every index equal to a document position, and tokens stay as
    // U+FFFC.
    QString text = document()->toRawText();
    for (QChar &c : text)
        if (isLineBreak(c))
            c = u'\n';
    return text;
}

// Replaces a range with one token for a column of the list, passing over the edited column. If the
// identifier is not found among the others, the first of them is used.
void QVRelation_TextView::addTokenInRange(const QString &identifier, int from, int length)
{
    QString chosen;
    QString title;
    if (mList) {
        for (const QVColumnPtr &column : mList->columns()) {
            if (column->identifier() == mListSelectedColumnIdentifier)
                continue;
            // The first eligible column is taken provisionally and an exact match replaces it.
            // With columns A (edited), B and C, asking for C takes B, then C, and stops; asking
            // for A or for an unknown identifier ends with B.
            if (chosen.isEmpty() || column->identifier() == identifier) {
                const bool exact = column->identifier() == identifier;
                chosen = column->identifier();
                title = QVStringAdditions::qvFlattenedColumnName(column->titre());
                if (exact)
                    break;
            }
        }
    }
    if (chosen.isEmpty())
        return; // an empty menu: the token would name nothing
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    // The insertion and the format reset make one undo step, and the change is reported once, when
    // the block ends.
    cursor.beginEditBlock();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      QVRelationTextAttachmentCell::tokenFormat(chosen, title));
    // Typing after the token must start plain, or it would carry the token's format.
    // setTextCursor() below hands this format on to the view's caret.
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Turns references typed as plain text into tokens and returns whether it bound one. Bracketed
// text that names no column stays as typed. The whole text is searched, so earlier references that
// have come to name a column are bound as well.
bool QVRelation_TextView::bindTypedReferences()
{
    if (!mList || isReadOnly())
        return false;
    const std::vector<QVRelationTextForms::Column> columns = formColumns();
    const QString text = displayedText();
    QList<std::pair<Range, QString>> bindings;
    for (const Range &range : QVRelationTextForms::typedReferenceRanges(text)) {
        // The brackets are cut off: "[Montant]" has length 9 and its content is the 7 characters
        // from location + 1.
        const QStringView content = QStringView(text).mid(range.location + 1, range.length - 2);
        if (const std::optional<QString> identifier = QVRelationTextForms::identifierOfTypedReference(
                content, columns, mListSelectedColumnIdentifier))
            bindings.append({range, *identifier});
    }
    if (bindings.isEmpty())
        return false;
    // The caret back from a bracket's flash first.
    if (mFlashTimer)
        endBracketFlash();
    // Taken before the loop, because addTokenInRange() moves the caret behind each token it
    // writes.
    int caret = textCursor().position();
    // From the last, so that the earlier ranges keep their places.
    for (auto binding = bindings.crbegin(); binding != bindings.crend(); ++binding) {
        const Range &range = binding->first;
        addTokenInRange(binding->second, int(range.location), int(range.length));
        // A caret behind the reference moves back by what the text loses. For "[Montant]" at 3, a
        // caret at 12 becomes 12 - 8 = 4, just behind the token. A caret inside the reference goes
        // to that same place, and one in front of it stays.
        if (caret >= range.location + range.length)
            caret -= int(range.length) - 1;
        else if (caret > range.location)
            caret = int(range.location) + 1;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(caret, document()->characterCount() - 1));
    setTextCursor(cursor);
    return true;
}

void QVRelation_TextView::changeTokenColumn(int position, const QString &identifier, const QString &title)
{
    // charFormat() answers for the character before the cursor's position, so the selection runs
    // forward over the token to read and replace that token's format.
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    if (!QVRelationTextAttachmentCell::isToken(cursor.charFormat()))
        return;
    // The hover goes before the title changes: the rectangle to repaint is computed from the
    // title, and the new one may have another width.
    setHoveredToken(-1);
    // The whole format is replaced, so an unmatched token becomes a matched one. The text keeps
    // its length and positions elsewhere still hold, yet the document reports a change and
    // didChangeText() runs.
    cursor.setCharFormat(QVRelationTextAttachmentCell::tokenFormat(identifier, title));
}

void QVRelation_TextView::removeCursorRects()
{
    setHoveredToken(-1);
}

// ---- tokens on screen

QRect QVRelation_TextView::tokenRect(int position) const
{
    // The last position counted by characterCount() is the closing separator, which can hold no
    // token. An empty rectangle is the answer for whatever is not a token on a laid out line.
    if (position < 0 || position + 1 > document()->characterCount() - 1)
        return QRect();
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !block.layout())
        return QRect();
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    if (!QVRelationTextAttachmentCell::isToken(format))
        return QRect();
    const QTextLayout *layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return QRect();
    // The size comes from the same call as the handler's intrinsicSize(), so the rectangle used
    // for the mouse covers what the layout reserved.
    const QSizeF size =
        QVRelationTextAttachmentCell::cellSize(QVRelationTextAttachmentCell::titleOfFormat(format));
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
    // The left edge is the caret's place before the token. The top is found from the line's
    // baseline, since a token can be lower than a line made taller by something else. Subtracting
    // the scroll values then turns document coordinates into viewport ones.
    const qreal x = origin.x() + line.cursorToX(inBlock);
    const qreal baseline = origin.y() + line.y() + line.ascent();
    const QRectF inDocument(x, baseline - QVRelationTextAttachmentCell::ascentInLine(format), size.width(),
                            size.height());
    const QPointF at =
        inDocument.topLeft() - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRect(QPoint(qRound(at.x()), qRound(at.y())), size.toSize());
}

QList<int> QVRelation_TextView::visibleTokenPositions() const
{
    QList<int> positions;
    const QRect visible = viewport()->rect();
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block).translated(-offset);
        // Lines wholly above or below the viewport are passed over before their fragments are
        // looked at; the tokens of the remaining lines are tested singly.
        if (blockRect.bottom() < visible.top() || blockRect.top() > visible.bottom())
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!QVRelationTextAttachmentCell::isToken(fragment.charFormat()))
                continue;
            for (int p = fragment.position(); p < fragment.position() + fragment.length(); ++p)
                if (tokenRect(p).intersects(visible))
                    positions.append(p);
        }
    }
    return positions;
}

// Gives the character under a point, or -1 behind the last one. cursorForPosition() answers the
// nearest gap between characters, not a character. On the right half of character 4 it gives gap
// 5, whose caret lies to the right of the point, so the answer is 4; on the left half it gives gap
// 4, and the answer is again 4.
int QVRelation_TextView::characterIndexAt(const QPoint &viewportPos) const
{
    const QTextCursor cursor = cursorForPosition(viewportPos);
    const int p = cursor.position();
    const QRect caret = cursorRect(cursor);
    if (viewportPos.x() < caret.x() && p > 0)
        return p - 1;
    return p < document()->characterCount() - 1 ? p : -1;
}

int QVRelation_TextView::tokenAt(const QPoint &viewportPos) const
{
    const QTextCursor cursor = cursorForPosition(viewportPos);
    // The nearest gap may be on either side of the token, so both neighbours are tried. The
    // rectangle test is needed because a point far to the right of a line still yields that line's
    // last gap.
    for (int p : {cursor.position() - 1, cursor.position()}) {
        if (p < 0)
            continue;
        const QRect rect = tokenRect(p);
        if (rect.isValid() && rect.contains(viewportPos))
            return p;
    }
    return -1;
}

void QVRelation_TextView::setHoveredToken(int position)
{
    if (position == mHoveredToken)
        return;
    // The old rectangle is taken before the member changes. Both old and new places are repainted
    // with a pixel around them, as drawObject() asks for the hovered position while it paints.
    const QRect old = mHoveredToken >= 0 ? tokenRect(mHoveredToken) : QRect();
    mHoveredToken = position;
    if (old.isValid())
        viewport()->update(old.adjusted(-1, -1, 1, 1));
    if (position >= 0)
        viewport()->update(tokenRect(position).adjusted(-1, -1, 1, 1));
    if (position >= 0)
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void QVRelation_TextView::popUpTokenMenu(int position, const QPoint &globalPos)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    if (!QVRelationTextAttachmentCell::isToken(cursor.charFormat()))
        return;
    // popup() returns at once, so the cell is a member that outlives this call; the next token's
    // menu replaces it. In a read-only view the cell is made but no menu is shown.
    mMenuCell = std::make_unique<QVRelationTextAttachmentCell>(this, cursor.charFormat(), position);
    if (!isReadOnly())
        mMenuCell->menu()->popup(globalPos);
}

QMenu *QVRelation_TextView::tokenMenu() const
{
    return mMenuCell ? mMenuCell->menu() : nullptr;
}

// ---- colouring

void QVRelation_TextView::setTextFont(const QFont &font)
{
    // A font given here is used as it is; the minimum of 10 points applies only to the application
    // font taken in the constructor.
    mTextFont = font;
    document()->setDefaultFont(font);
    colorizeText();
}

void QVRelation_TextView::colorizeText()
{
    // Marking contents dirty below can lead back here through the document's change signals, so a
    // nested call returns.
    if (mColorizing)
        return;
    mColorizing = true;
    QVFunctions &catalogue = QVFunctions::sharedManager();
    const QString text = displayedText();
    // Until the catalogue is loaded no word counts as a function; a later call, such as the one on
    // focus, colours them.
    const QList<QVRelationTextForms::ColourRange> ranges =
        QVRelationTextForms::colourRanges(text, [&catalogue](QStringView word) {
            return catalogue.isLoaded() && catalogue.index().findFunction(word) != nullptr;
        });
    // The colours are formats of the layout, not of the text: they leave
    // the typing undo alone and are never saved.
    qsizetype next = 0;
    // Ranges and blocks are both in text order, so `next` only moves forward and one pass serves
    // the whole text. A block's length includes its separator, so `end` is where the next block
    // starts.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int start = block.position();
        const int end = start + block.length();
        QList<QTextLayout::FormatRange> formats;
        while (next < ranges.size() && ranges[next].start < end) {
            const auto &range = ranges[next];
            QTextLayout::FormatRange format;
            // The range is cut to the block and made relative to it. A quoted text from 3 to 9
            // over blocks 0 to 6 and 6 to 12 gives start 3, length 3 in the first. `next` stays on
            // it, and the second block gets start 0, length 3.
            format.start = int(std::max<qsizetype>(range.start, start)) - start;
            format.length = int(std::min<qsizetype>(range.start + range.length, end) - start) - format.start;
            format.format.setForeground(colourOfKind(range.kind));
            formats.append(format);
            if (range.start + range.length > end)
                break; // a quoted text running into the next line
            ++next;
        }
        // Only lines whose colours differ are laid out and painted again, which keeps a keystroke
        // in a long formula cheap.
        if (block.layout()->formats() != formats) {
            block.layout()->setFormats(formats);
            document()->markContentsDirty(start, block.length());
        }
    }
    mColorizing = false;
}

// ---- changes

void QVRelation_TextView::contentsDidChange(int, int removed, int added)
{
    if (mColorizing || mLoading)
        return;
    // A change of format alone is reported with equal counts removed and added, so giving a token
    // another column passes this test and counts as an edit.
    if (removed == 0 && added == 0)
        return;
    didChangeText();
}

void QVRelation_TextView::didChangeText()
{
    colorizeText();
    // Positions may have shifted under the mouse; the next mouse move finds the hovered token
    // again. The delegate is told after this, and the signal comes last.
    setHoveredToken(-1);
    if (mOwnDelegate)
        mOwnDelegate->qvRelationTextDidChange(*this);
    emit formulaTextDidChange();
}

void QVRelation_TextView::removeTextUndoActions()
{
    document()->clearUndoRedoStacks();
}

// ---- selection

Range QVRelation_TextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    // The start is the lower end whichever way the selection was dragged.
    return Range{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void QVRelation_TextView::setSelectedRange(Range range)
{
    const int length = document()->characterCount() - 1;
    // Both ends are clamped to the text: location 8 with length 5 in a text of 10 characters
    // selects 8 to 10. The caret ends at the range's end.
    const int from = int(std::clamp<qsizetype>(range.location, 0, length));
    const int to = int(std::clamp<qsizetype>(range.location + range.length, from, length));
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void QVRelation_TextView::selectionDidChange()
{
    if (mSettingSelection || mLoading)
        return;
    const QTextCursor cursor = textCursor();
    const int p = cursor.position();
    // A caret that moved forward by exactly one during a key press is taken as one character
    // typed. The right arrow moving over a closing bracket meets the same test and flashes too.
    if (hasFocus() && mInKeyPress && !cursor.hasSelection() && p > 0 && p == mPreviousCaret + 1) {
        const QString text = displayedText();
        const QChar typed = p - 1 < text.size() ? text[p - 1] : QChar();
        if (typed == u')' || typed == u']' || typed == u'}') {
            if (const auto match = QVRelationTextForms::matchingBracket(text, p - 1))
                flashBracket(int(*match), p);
            else
                QVBeep();
        }
    }
    // Read again, because flashBracket() has moved the selection onto the bracket.
    // endBracketFlash() later records the real caret.
    mPreviousCaret = textCursor().selectionStart();
}

void QVRelation_TextView::flashBracket(int bracket, int caret)
{
    // Keeps selectionDidChange() from treating the flash's own selection as a move of the user's.
    mSettingSelection = true;
    QTextCursor cursor(document());
    cursor.setPosition(bracket);
    cursor.setPosition(bracket + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    mSettingSelection = false;
    // repaint() draws the selected bracket now, without waiting for the event loop.
    viewport()->repaint();
    // The caret comes back after the flash, from the event loop: nothing waits.
    mFlashCaret = caret;
    mFlashTimer = QVTimerFactory::current().createTimer(false, [this] { endBracketFlash(); });
    mFlashTimer->start(kBracketFlashDuration);
}

void QVRelation_TextView::endBracketFlash()
{
    // This may run inside the timer's own callback, so the timer is moved to a local that lives
    // until the return. The member is empty at once, which is how keyPressEvent() and
    // bindTypedReferences() know that no flash is on.
    auto timer = std::move(mFlashTimer);
    mSettingSelection = true;
    QTextCursor back(document());
    // The text may have become shorter since the caret was noted, hence the clamp.
    back.setPosition(std::clamp(mFlashCaret, 0, document()->characterCount() - 1));
    setTextCursor(back);
    mSettingSelection = false;
    mPreviousCaret = back.position();
}

// ---- completion

QString QVRelation_TextView::completionMotif(Range *range) const
{
    const QString text = displayedText();
    const auto word = QVRelationTextForms::completionWordRange(text, selectedRange());
    // With no word at hand the result is empty and `range` is left as it was, so callers test the
    // result before they use the range.
    if (!word)
        return QString();
    if (range)
        *range = *word;
    return text.mid(word->location, word->length);
}

void QVRelation_TextView::rebuildCompletionIndex() const
{
    QVFunctions &catalogue = QVFunctions::sharedManager();
    mCompletionIndex.setColumns(formColumns(), mListSelectedColumnIdentifier);
    mCompletionIndex.setFunctionNames(catalogue.functionsNames());
    // The load state is noted because function names may come after the index was built;
    // qvCompletionItemsForString() rebuilds when the state differs.
    mCompletionIndexHadCatalogue = catalogue.isLoaded();
    mCompletionIndexValid = true;
}

QList<QVRelationTextCompletionItem> QVRelation_TextView::qvCompletionItemsForString(const QString &word) const
{
    if (!mCompletionIndexValid || mCompletionIndexHadCatalogue != QVFunctions::sharedManager().isLoaded())
        rebuildCompletionIndex();
    return mCompletionIndex.candidates(word);
}

void QVRelation_TextView::qvHandleCompletionItem(const QVRelationTextCompletionItem &item)
{
    if (!shouldChangeText())
        return;
    Range range;
    // The word is looked up again at the time of insertion, so what was typed while the chooser
    // was open is replaced too. Without a word, the item replaces the selection or goes in at the
    // caret.
    if (completionMotif(&range).isEmpty())
        range = selectedRange();
    if (item.type() == QVRelationTextCompletionItem::ColumnType) {
        addTokenInRange(item.reference(), int(range.location), int(range.length));
        return;
    }
    Range parameter;
    // Gives the text to insert and its first parameter's place, counted from the start of that
    // text. An item the catalogue has no text for goes in as its bare title.
    const QString insertion =
        QVFunctions::sharedManager().functionInsertStringIoParamRange(item.title(), &parameter);
    QTextCursor cursor(document());
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    cursor.insertText(insertion.isEmpty() ? item.title() : insertion, QTextCharFormat());
    setTextCursor(cursor);
    // Inserted at 4 with a parameter at 5 of length 8, the selection becomes 9 to 17, so typing
    // replaces the placeholder.
    if (!insertion.isEmpty() && parameter.found())
        setSelectedRange(Range{range.location + parameter.location, parameter.length});
}

bool QVRelation_TextView::insertFunctionTemplate(const QString &name)
{
    if (!shouldChangeText())
        return false;
    Range parameter;
    const QString insertion = QVFunctions::sharedManager().functionInsertStringIoParamRange(name, &parameter);
    if (insertion.isEmpty())
        return false;
    // Noted before the insertion moves the caret, as the parameter's place counts from here.
    // Unlike a completion, this replaces the selection alone and not the word at the caret.
    const Range selection = selectedRange();
    QTextCursor cursor = textCursor();
    cursor.insertText(insertion, QTextCharFormat());
    setTextCursor(cursor);
    if (parameter.found())
        setSelectedRange(Range{selection.location + parameter.location, parameter.length});
    return true;
}

void QVRelation_TextView::setCompletionChooser(QVRelation_TextView_Chooser *chooser)
{
    mCompletionChooser = chooser;
}

QVRelation_TextView_Chooser *QVRelation_TextView::completionChooser() const
{
    return mCompletionChooser;
}

void QVRelation_TextView::closeCompletionChooser()
{
    // Once the pointer is null, keyPressEvent() gives the arrows, Return and Tab back to the text.
    if (mCompletionChooser)
        mCompletionChooser->closeWithoutCompleting();
    mCompletionChooser = nullptr;
}

void QVRelation_TextView::startAutoCompletionTimer()
{
    // Each keystroke starts the delay again.
    mCompletionTimer = QVTimerFactory::current().createTimer(false, [this] { autocomplete(); });
    mCompletionTimer->start(mAutoCompletionDelay);
}

void QVRelation_TextView::stopAutoCompletionTimer()
{
    mCompletionTimer.reset();
}

bool QVRelation_TextView::isAutoCompletionTimerActive() const
{
    return mCompletionTimer && mCompletionTimer->isActive();
}

void QVRelation_TextView::autocomplete()
{
    // The timer may fire when a chooser has already been opened by command; that one is left in
    // place.
    if (mCompletionChooser)
        return;
    Range range;
    const QString word = completionMotif(&range);
    // The last argument sets this call, made by the timer, apart from the one made by command in
    // corvanelComplete().
    if (!word.isEmpty())
        QVRelation_TextView_Chooser::lookupItemByTitle(word, range, this, true);
}

void QVRelation_TextView::complete()
{
    // Escape, Control+Space and the context menu all come through here, so mCompletion turns off
    // the three together.
    if (mCompletion)
        corvanelComplete();
}

void QVRelation_TextView::corvanelComplete()
{
    // An asked for completion takes the place of a pending or open one, so there are not two
    // choosers.
    stopAutoCompletionTimer();
    closeCompletionChooser();
    Range range;
    const QString word = completionMotif(&range);
    if (!word.isEmpty())
        QVRelation_TextView_Chooser::lookupItemByTitle(word, range, this, false);
}

Range QVRelation_TextView::rangeForUserCompletion() const
{
    return QVRelationTextForms::rangeForUserCompletion(displayedText(), selectedRange());
}

QStringList QVRelation_TextView::completionsForPartialWordRange(Range range) const
{
    // A location of -1 is how rangeForUserCompletion() says there is nothing to complete.
    if (range.location < 0 || range.length <= 0)
        return {};
    QStringList titles;
    if (mList)
        for (const QVColumnPtr &column : mList->columns())
            titles.append(column->titre());
    return QVRelationTextForms::completionsForPartialWord(displayedText().mid(range.location, range.length),
                                                          titles,
                                                          QVFunctions::sharedManager().functionsNames());
}

void QVRelation_TextView::cocoaComplete()
{
    const Range range = rangeForUserCompletion();
    const QStringList words = completionsForPartialWordRange(range);
    if (words.isEmpty()) {
        QVBeep();
        return;
    }
    // The completer is made once per view and found again among its children, so the activation is
    // connected a single time.
    auto *completer = findChild<QVRelationTextCompleter *>();
    if (!completer) {
        completer = new QVRelationTextCompleter(this);
        completer->setWidget(this);
        // The words were already chosen by their folded form; the completer's own prefix filter
        // could drop some of them.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
                [this, completer](const QString &word) {
                    QTextCursor cursor(document());
                    cursor.setPosition(int(completer->range.location));
                    cursor.setPosition(int(completer->range.end()), QTextCursor::KeepAnchor);
                    cursor.insertText(word, QTextCharFormat());
                    setTextCursor(cursor);
                });
    }
    completer->range = range;
    // The completer is the model's parent, so setModel() deletes the previous list when the new
    // one is set.
    completer->setModel(new QStringListModel(words, completer));
    QTextCursor at(document());
    at.setPosition(int(range.location));
    QRect rect = cursorRect(at);
    // complete() takes the popup's width from this rectangle, so it is widened to the longest word
    // plus the scroll bar.
    rect.setWidth(completer->popup()->sizeHintForColumn(0) +
                  completer->popup()->verticalScrollBar()->sizeHint().width());
    completer->complete(rect);
}

// ---- placeholders

void QVRelation_TextView::qvFormuleParameterNext()
{
    // When there is no placeholder ahead, the selection stays where it is.
    if (const auto range = QVRelationTextForms::nextPlaceholder(displayedText(), selectedRange()))
        setSelectedRange(*range);
}

void QVRelation_TextView::qvFormuleParameterPrevious()
{
    if (const auto range = QVRelationTextForms::previousPlaceholder(displayedText(), selectedRange()))
        setSelectedRange(*range);
}

QKeySequence QVRelation_TextView::parameterNextShortcut()
{
    return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_P);
}

QKeySequence QVRelation_TextView::parameterPreviousShortcut()
{
    return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_P);
}

// ---- events

bool QVRelation_TextView::event(QEvent *event)
{
    // The text undoes only its own typing: with none to undo (or redo), the
    // keys pass on to the window's Undo (Redo), as the Edit menu's items
    // would run.
    if (QVEventAdditions::passUndoKeysToWindow(event, document()))
        return false;
    // Tab would move the focus before keyPressEvent() saw it, so with the chooser open it is
    // passed there directly to complete the selected row.
    if (event->type() == QEvent::KeyPress && mCompletionChooser) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTextEdit::event(event);
}

void QVRelation_TextView::keyPressEvent(QKeyEvent *event)
{
    // A key during a bracket's flash first puts the caret back, so the key
    // never replaces the flashed bracket.
    if (mFlashTimer)
        endBracketFlash();
    const int key = event->key();
    // The keypad flag is dropped so that keypad keys compare like the others.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (mCompletionChooser) {
        switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
            stopAutoCompletionTimer();
            // Left and Right are used up by closing the chooser; the caret does not move until the
            // next press.
            closeCompletionChooser();
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            mCompletionChooser->passKeyToList(event);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            mCompletionChooser->completeWithSelectedRow();
            event->accept();
            return;
        // Other keys go on to the text with the chooser still open.
        default:
            break;
        }
    } else {
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            // Escape asks for completion, as the completion command does.
            stopAutoCompletionTimer();
            complete();
            event->accept();
            return;
        }
        if (key == Qt::Key_Space && modifiers == Qt::ControlModifier) {
            complete();
            event->accept();
            return;
        }
        // No return here: the arrow only cancels the pending completion and then moves the caret
        // as usual.
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            stopAutoCompletionTimer();
    }
    // The placeholder keys, also where no menu carries them (a window of
    // its own).
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    if (pressed == parameterNextShortcut() || pressed == parameterPreviousShortcut()) {
        if (pressed == parameterNextShortcut())
            qvFormuleParameterNext();
        else
            qvFormuleParameterPrevious();
        event->accept();
        return;
    }
    // A key with printable text may still change nothing, as in a read-only view, so the
    // document's revision and length are compared around the call.
    const int before = document()->characterCount();
    const int revision = document()->revision();
    // Lets selectionDidChange() flash brackets for caret moves made by this key and not for those
    // made by code or the mouse.
    mInKeyPress = true;
    QTextEdit::keyPressEvent(event);
    mInKeyPress = false;
    const QString typed = event->text();
    const bool inserted = !typed.isEmpty() && typed.at(0).isPrint() && !(modifiers & Qt::ControlModifier) &&
                          (document()->revision() != revision || document()->characterCount() != before);
    // A closing bracket typed binds the column reference it closes.
    if (inserted && typed == QStringLiteral("]") && bindTypedReferences()) {
        // A bound reference is complete, so no completion follows. If nothing was bound, the "]"
        // goes on to the timer like another character.
        stopAutoCompletionTimer();
        return;
    }
    if (inserted && mAutoCompletion && !mCompletionChooser)
        startAutoCompletionTimer();
}

void QVRelation_TextView::mousePressEvent(QMouseEvent *event)
{
    stopAutoCompletionTimer();
    closeCompletionChooser();
    if (event->button() == Qt::LeftButton) {
        // A press on a token opens its menu and is not passed on, so it neither moves the caret
        // nor starts a selection.
        const int token = tokenAt(event->position().toPoint());
        if (token >= 0) {
            popUpTokenMenu(token, event->globalPosition().toPoint());
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void QVRelation_TextView::mouseMoveEvent(QMouseEvent *event)
{
    setHoveredToken(tokenAt(event->position().toPoint()));
    QTextEdit::mouseMoveEvent(event);
}

void QVRelation_TextView::leaveEvent(QEvent *event)
{
    setHoveredToken(-1);
    QTextEdit::leaveEvent(event);
}

void QVRelation_TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QString text = displayedText();
        const int index = characterIndexAt(event->position().toPoint());
        if (index >= 0 && index < text.size() && QVRelationTextForms::isBracket(text[index])) {
            if (const auto match = QVRelationTextForms::matchingBracket(text, index)) {
                // The selection takes in both brackets, whichever was clicked: brackets at 2 and 7
                // give location 2, length 6.
                const qsizetype from = std::min<qsizetype>(index, *match);
                const qsizetype to = std::max<qsizetype>(index, *match) + 1;
                setSelectedRange(Range{from, to - from});
            } else {
                QVBeep();
            }
            event->accept();
            return;
        }
    }
    // The base class selects the word first; placeholderAroundSelection() needs that selection to
    // widen it to the whole placeholder.
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        if (const auto range =
                QVRelationTextForms::placeholderAroundSelection(displayedText(), selectedRange()))
            setSelectedRange(*range);
}

void QVRelation_TextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    colorizeText();
    // The caret may have been set while the view had no focus; starting from its present place
    // keeps the one-step test in selectionDidChange() right.
    mPreviousCaret = textCursor().selectionStart();
}

void QVRelation_TextView::focusOutEvent(QFocusEvent *event)
{
    stopAutoCompletionTimer();
    closeCompletionChooser();
    QTextEdit::focusOutEvent(event);
}

void QVRelation_TextView::resizeEvent(QResizeEvent *event)
{
    stopAutoCompletionTimer();
    closeCompletionChooser();
    QTextEdit::resizeEvent(event);
}

void QVRelation_TextView::scrollContentsBy(int dx, int dy)
{
    // A scroll made while QTextEdit::keyPressEvent() runs comes before keyPressEvent() starts the
    // completion delay, so it does not cancel the delay for that key.
    stopAutoCompletionTimer();
    closeCompletionChooser();
    setHoveredToken(-1);
    QTextEdit::scrollContentsBy(dx, dy);
}

void QVRelation_TextView::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    QAction *completion = menu->addAction(QVLocalizedString(QStringLiteral("QVRelation_Complete")), this,
                                          &QVRelation_TextView::complete);
    // Shown for information: keyPressEvent() handles the key itself, and this action lasts only as
    // long as the menu.
    completion->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Space));
    completion->setEnabled(!isReadOnly());
    QAction *next = menu->addAction(QVLocalizedString(QStringLiteral("QVRelation_Parameter_Next")), this,
                                    &QVRelation_TextView::qvFormuleParameterNext);
    next->setShortcut(parameterNextShortcut());
    next->setEnabled(hasFocus());
    QAction *previous = menu->addAction(QVLocalizedString(QStringLiteral("QVRelation_Parameter_Previous")),
                                        this, &QVRelation_TextView::qvFormuleParameterPrevious);
    previous->setShortcut(parameterPreviousShortcut());
    previous->setEnabled(hasFocus());
    // popup() returns while the menu is still open, so ownership is given up here and the menu
    // deletes itself on closing.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
}

// ---- clipboard

bool QVRelation_TextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(QString(kPboardType)) || source->hasText();
}

QMimeData *QVRelation_TextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    // Tokens are written out as bracketed references; the raw selection would hold just U+FFFC for
    // them. The same text goes out as plain text, so a copy pasted through another program can
    // still be read back.
    const QString text = untokenizedString(QVRelationTextForms::PasteboardFormat, cursor.selectionStart(),
                                           cursor.selectionEnd());
    auto *data = new QMimeData;
    data->setData(QString(kPboardType), text.toUtf8());
    data->setText(text);
    return data;
}

void QVRelation_TextView::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    // The view's own type is preferred, with plain text as the fallback; both are read as the
    // pasteboard form, so bracketed references from elsewhere become tokens too.
    const QString text = source->hasFormat(QString(kPboardType))
                             ? QString::fromUtf8(source->data(QString(kPboardType)))
                             : source->text();
    const QList<Piece> pasted = tokenizedString(text, QVRelationTextForms::PasteboardFormat);
    QTextCursor cursor = textCursor();
    // Removing the selection and inserting the pieces undo as one step, and the owner is told of a
    // single change when the block ends.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertPieces(cursor, pasted);
    cursor.endEditBlock();
    setTextCursor(cursor);
}
