// The tokens of the token text view under the pointer: where each one lies,
// the lighter pill of the one hovered, the menu a click opens to point it at
// another column or function; the placeholders of the text; loading a text
// from a token string; and the font and colour panels on the selection,
// tokens included.
#include "graphics/QVLabelTextView.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenCell.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVMenuAdditions.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QAbstractTextDocumentLayout>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// The object type is tested first, so ordinary text gives null at once; the cast gives null too
// when the property is missing or holds something other than a token.
QVLabelTextTokenCellPtr tokenOfFormat(const QTextCharFormat &format)
{
    if (format.objectType() != QVLabelTextLayout::kTokenObjectType)
        return nullptr;
    return std::dynamic_pointer_cast<QVLabelTextTokenCell>(
        qvariant_cast<QVCodingPtr>(format.property(QVLabelTextLayout::kTokenCellProperty)));
}

// A cursor over the characters [from, to) of the document.
QTextCursor rangeCursor(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

// The token of the character at `position`; null for another character.
QVLabelTextTokenCellPtr tokenAtPosition(QTextDocument *document, int position)
{
    // With one character selected, charFormat answers for that character; a bare cursor at
    // `position` would answer for the one before it.
    return tokenOfFormat(rangeCursor(document, position, position + 1).charFormat());
}

// A stretch of characters with one format, within a range.
struct Stretch
{
    int from = 0;
    int to = 0;
    QTextCharFormat format;
};

// Cuts the fragments to the range: one from 5 to 15 gives {8, 12} for the range 8 to 12. The
// result is a snapshot, so a caller may change formats while walking it. Paragraph ends belong to
// no fragment and are left out.
QList<Stretch> stretchesIn(const QTextDocument &document, int from, int to)
{
    QList<Stretch> stretches;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                stretches.append({start, end, fragment.charFormat()});
        }
    return stretches;
}

} // namespace

// --- where the tokens lie

QList<QVLabelTextView::TokenPlace> QVLabelTextView::tokenPlaces() const
{
    // The places are worked out afresh on each call from the laid-out lines, in the unzoomed
    // points of the viewport. Null cells are kept out, which positionOf in tokenMenu relies on.
    QList<TokenPlace> places;
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVLabelTextTokenCellPtr cell = tokenOfFormat(fragment.charFormat());
            if (!cell)
                continue;
            // Adjoining characters of the same format share one fragment, so each character gets a
            // place of its own.
            for (int i = 0; i < fragment.length(); ++i) {
                const int inBlock = fragment.position() + i - block.position();
                const QTextLine line = layout->lineForTextPosition(inBlock);
                if (!line.isValid())
                    continue;
                // The width is the pill's but the height is the line's, so the pointer finds the
                // token over the full height of its line.
                const QRectF rect(layout->position().x() + line.cursorToX(inBlock),
                                  layout->position().y() + line.y(), cell->cellSize().width(), line.height());
                // A token at y 500 in a view scrolled down by 420 lies at y 80 of the viewport.
                places.append({fragment.position() + i, rect.translated(-scrolled), cell});
            }
        }
    }
    return places;
}

std::optional<QVLabelTextView::TokenPlace> QVLabelTextView::tokenAt(const QPointF &viewportPoint) const
{
    for (const TokenPlace &place : tokenPlaces())
        if (place.rect.contains(viewportPoint))
            return place;
    return std::nullopt;
}

// --- the pointer over tokens

void QVLabelTextView::setHoveredToken(const QVLabelTextTokenCellPtr &token)
{
    // The hovered token is held weakly, so hovering does not keep a deleted one alive. The early
    // return below saves a repaint for every move within the same token.
    const QVLabelTextTokenCellPtr old = mHoveredToken.lock();
    if (old == token)
        return;
    if (old)
        old->setMouseEntered(false);
    if (token)
        token->setMouseEntered(true);
    mHoveredToken = token;
    viewport()->setCursor(token ? Qt::ArrowCursor : Qt::IBeamCursor);
    viewport()->update();
}

void QVLabelTextView::removeCursorRects()
{
    // This clears the token known as hovered; the loop then clears the flag of the others in the
    // text as well.
    setHoveredToken(nullptr);
    for (const TokenPlace &place : tokenPlaces())
        place.cell->setMouseEntered(false);
}

void QVLabelTextView::mouseMoveEvent(QMouseEvent *event)
{
    // With a button down the move is a selection or a drag, and the hovered token stays as it was.
    if (event->buttons() == Qt::NoButton) {
        const std::optional<TokenPlace> place = tokenAt(event->position());
        setHoveredToken(place ? place->cell : nullptr);
    }
    QTextEdit::mouseMoveEvent(event);
}

bool QVLabelTextView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHoveredToken(nullptr);
    if (mZoom == 1)
        return QTextEdit::viewportEvent(event);
    // Zoomed, the pointer's place in the viewport's pixels becomes its
    // place in the laid-out text (the text edit's and the tokens' points).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // The text edit gets a copy of the event with its position divided by the zoom: at zoom 2
        // a pointer at (300, 80) reaches the text at (150, 40). The mouse handlers of this class
        // are called with the copy, so their positions suit tokenAt and cursorForPosition without
        // further conversion.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent inText(mouse->type(), mouse->position() / mZoom, mouse->scenePosition(),
                           mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                           mouse->pointingDevice());
        const bool handled = QTextEdit::viewportEvent(&inText);
        event->setAccepted(inText.isAccepted());
        return handled;
    }
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QPointF at = drop->position() / mZoom;
        std::unique_ptr<QDropEvent> inText;
        // The copy must be of the class that belongs to its type, since the text edit casts the
        // event by type.
        if (event->type() == QEvent::DragMove)
            inText = std::make_unique<QDragMoveEvent>(at.toPoint(), drop->possibleActions(), drop->mimeData(),
                                                      drop->buttons(), drop->modifiers());
        else
            inText = std::make_unique<QDropEvent>(at, drop->possibleActions(), drop->mimeData(),
                                                  drop->buttons(), drop->modifiers());
        const bool handled = QTextEdit::viewportEvent(inText.get());
        // The text edit answered on the copy; whoever sent the drag reads the action and the
        // acceptance from the original, so both are carried over.
        drop->setDropAction(inText->dropAction());
        drop->setAccepted(inText->isAccepted());
        return handled;
    }
    default:
        return QTextEdit::viewportEvent(event);
    }
}

// --- the token's menu

QMenu *QVLabelTextView::tokenMenu(int position)
{
    const QVLabelTextTokenCellPtr cell = tokenAtPosition(document(), position);
    if (!cell)
        return nullptr;
    if (mTokenMenu)
        mTokenMenu->deleteLater();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("QVLabelTextTokenMenu"));
    mTokenMenu = menu;
    // The items find their token again when chosen: the text may have
    // changed around it meanwhile.
    const std::weak_ptr<QVLabelTextTokenCell> weak = cell;
    const auto positionOf = [this, weak]() -> int {
        // An expired token locks to null, which equals no place's cell, so it gives -1, as does a
        // token that lives on but has left the text. Position 0 is valid, hence the tests for at
        // >= 0.
        const QVLabelTextTokenCellPtr token = weak.lock();
        for (const TokenPlace &place : tokenPlaces())
            if (place.cell == token)
                return place.position;
        return -1;
    };
    if (auto *function = dynamic_cast<QVLabelTextFunctionAttachmentCell *>(cell.get())) {
        QVLabelTextFunctions::sharedManager().fillMenuWithFunctions(menu, nullptr, QByteArray());
        for (QAction *item : menu->actions()) {
            const quint32 code = quint32(QVMenuAdditions::tag(item));
            const QString name = QVMenuAdditions::representedObject(item).toString();
            item->setCheckable(true);
            item->setChecked(code == function->functionCode());
            connect(item, &QAction::triggered, this, [this, positionOf, name, code] {
                if (const int at = positionOf(); at >= 0)
                    changeFunctionOfToken(at, name, code);
            });
        }
        return menu;
    }
    auto *column = dynamic_cast<QVLabelTextAttachmentCell *>(cell.get());
    if (!column)
        return menu;
    std::vector<QVColumnPtr> columns = mList ? mList->columns() : std::vector<QVColumnPtr>();
    // A copy is sorted, so the list's own column order stays as it is; the stable sort keeps
    // columns that compare equal in list order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const QVColumnPtr &a, const QVColumnPtr &b) { return a->compareWithName(*b) < 0; });
    bool known = false;
    for (const QVColumnPtr &each : columns) {
        QAction *item = menu->addAction(QString());
        // A column's name shows as it is written, its "&" included.
        QVMenuMnemonics::setPlainTitle(item, QVStringAdditions::qvFlattenedColumnName(each->titre()));
        const QString identifier = each->identifier();
        item->setCheckable(true);
        item->setChecked(identifier == column->columnIdentifier());
        known = known || item->isChecked();
        item->setData(identifier);
        connect(item, &QAction::triggered, this, [this, positionOf, identifier] {
            if (const int at = positionOf(); at >= 0)
                changeColumnOfToken(at, identifier);
        });
    }
    if (!known) {
        // A field of a column this list does not have: it says so, and the
        // user points it at one of the columns below.
        QAction *unknown = new QAction(QVLabelTextAttachmentCell::unknownColumnTitle(), menu);
        unknown->setEnabled(false);
        unknown->setCheckable(true);
        unknown->setChecked(true);
        // Read before the insertion, so that `first` is the first column. Without columns it is
        // null: insertAction then appends, and no separator is needed.
        const QList<QAction *> items = menu->actions();
        QAction *first = items.isEmpty() ? nullptr : items.first();
        menu->insertAction(first, unknown);
        if (first)
            menu->insertSeparator(first);
    }
    return menu;
}

// Points the token at another column in place: the cell held by the format is altered, the
// characters are not. Nothing happens when no column token stands at the position or the list
// lacks the column.
void QVLabelTextView::changeColumnOfToken(int position, const QString &identifier)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const auto token =
        std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(tokenOfFormat(cursor.charFormat()));
    const QVColumnPtr column = mList ? mList->columnWithIdentifier(identifier) : nullptr;
    if (!token || !column)
        return;
    const QString title = QVStringAdditions::qvFlattenedColumnName(column->titre());
    // The title is compared too, so choosing the same column after a renaming still refreshes the
    // shown name, while a choice that alters nothing reports no change.
    if (token->columnIdentifier() == identifier && token->title() == title)
        return;
    token->setColumnIdentifier(identifier);
    token->setTitle(title);
    tokenDidChange(position);
}

void QVLabelTextView::changeFunctionOfToken(int position, const QString &name, quint32 code)
{
    const auto token =
        std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(tokenAtPosition(document(), position));
    // A code of 0 is refused, so a menu item that carries no function code leaves the token as it
    // was.
    if (!token || code == 0 || (token->functionCode() == code && token->title() == name))
        return;
    token->setFunctionCode(code);
    token->setFunctionName(name);
    token->setTitle(name);
    tokenDidChange(position);
}

// The document sees no edit when a cell is altered, so layout, painting and the change notice are
// asked for here. Callers set the new values first, since the new layout reads the width from the
// cell.
void QVLabelTextView::tokenDidChange(int position)
{
    if (const QVLabelTextTokenCellPtr hovered = mHoveredToken.lock())
        hovered->setMouseEntered(false);
    mHoveredToken.reset();
    // Its name, and so its width, may have changed: its line is laid out
    // again.
    document()->markContentsDirty(position, 1);
    viewport()->update();
    textDidChange();
}

// --- placeholders

bool QVLabelTextView::qvFormuleParameterNext()
{
    // The plain text has one character for each document position, tokens included, so indexes
    // found in it serve as cursor positions.
    const QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart() + (cursor.hasSelection() ? 1 : 0);
    if (from >= text.size())
        return false;
    const qsizetype open = text.indexOf(QLatin1String("<#"), from);
    if (open < 0)
        return false;
    // Starting at open + 2 keeps "<#>" from passing as a placeholder whose two markers share the
    // "#".
    const qsizetype close = text.indexOf(QLatin1String("#>"), open + 2);
    if (close < 0)
        return false;
    setTextCursor(rangeCursor(document(), int(open), int(close + 2)));
    return true;
}

bool QVLabelTextView::qvFormuleParameterPrevious()
{
    const QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    if (start == 0)
        return false;
    const int before = start - (cursor.hasSelection() ? 1 : 0);
    // The end marker is looked for first. In "a <#x#> b <#y#>" with the second one selected from
    // 10, "#>" is found at 5, then the nearest "<#" before it at 2, and 2 to 7 is selected.
    const qsizetype close = text.left(before).lastIndexOf(QLatin1String("#>"));
    if (close < 0)
        return false;
    const qsizetype open = text.left(close).lastIndexOf(QLatin1String("<#"));
    if (open < 0)
        return false;
    setTextCursor(rangeCursor(document(), int(open), int(close + 2)));
    return true;
}

// --- loading

void QVLabelTextView::setString(const QString &string)
{
    mCompletionTimer.stop();
    closeChooser();
    mOriginalText = string;
    setPlainText(string);
    document()->clearUndoRedoStacks();
}

void QVLabelTextView::setFormule(const QString &tokenString)
{
    const QList<TokenPiece> pieces = parseTokenString(tokenString, kIdentifierForm);
    // A string whose brackets make no token is loaded as it is: "a[]b" stays whole, while its
    // pieces, "a" and "]b", would lose the "[".
    if (std::none_of(pieces.begin(), pieces.end(), [](const TokenPiece &piece) { return piece.token; })) {
        setString(tokenString);
        return;
    }
    mCompletionTimer.stop();
    closeChooser();
    clear();
    insertTokenizedString(tokenString, kIdentifierForm);
    mOriginalText = tokenString;
    // The insertion was recorded as an undo step; left there, undo would lead back to the empty
    // text.
    document()->clearUndoRedoStacks();
}

bool QVLabelTextView::isOriginalText() const
{
    // The last character of a document is its closing paragraph separator, which is no part of the
    // text; hence the minus one. Tokens are written in the identifier form, the one setFormule
    // takes.
    return untokenizedString(kIdentifierForm, 0, document()->characterCount() - 1) == mOriginalText;
}

// --- fonts and colours

std::pair<int, int> QVLabelTextView::attributeRange() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return {cursor.selectionStart(), cursor.selectionEnd()};
    return {0, std::max(0, document()->characterCount() - 1)};
}

void QVLabelTextView::changeFont(const std::function<QFont(const QFont &)> &convert)
{
    const auto [from, to] = attributeRange();
    // Taken before the first change, because merging formats splits and joins fragments; the
    // positions hold, since no character comes or goes. `convert` gets each stretch's own font, so
    // mixed fonts can keep what it does not alter.
    const QList<Stretch> stretches = stretchesIn(*document(), from, to);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const Stretch &stretch : stretches) {
        QTextCursor part = rangeCursor(document(), stretch.from, stretch.to);
        QTextCharFormat font;
        if (const QVLabelTextTokenCellPtr token = tokenOfFormat(stretch.format)) {
            // The token's value is set in its own font; the line around it
            // takes the font too.
            const QFont converted =
                convert(token->textFont().value_or(QVLabelTextTokenCell::defaultTextFont()));
            token->setTextFont(converted);
            font.setFont(converted, QTextCharFormat::FontPropertiesAll);
        } else {
            font.setFont(convert(stretch.format.font()), QTextCharFormat::FontPropertiesAll);
        }
        part.mergeCharFormat(font);
    }
    edit.endEditBlock();
    if (!textCursor().hasSelection()) {
        QTextCharFormat typing;
        typing.setFont(convert(currentCharFormat().font()), QTextCharFormat::FontPropertiesAll);
        mergeCurrentCharFormat(typing);
    }
    // A token's width comes from its cell, which the document does not watch, so the range is laid
    // out again.
    if (!stretches.isEmpty())
        document()->markContentsDirty(from, to - from);
    viewport()->update();
    textDidChange();
}

void QVLabelTextView::changeColor(const QColor &color)
{
    const auto [from, to] = attributeRange();
    const QList<Stretch> stretches = stretchesIn(*document(), from, to);
    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextCharFormat colour;
    colour.setForeground(color);
    for (const Stretch &stretch : stretches) {
        // The pill's name is drawn in the cell's colour, not the format's, so both are set.
        if (const QVLabelTextTokenCellPtr token = tokenOfFormat(stretch.format))
            token->setTextColor(color);
        rangeCursor(document(), stretch.from, stretch.to).mergeCharFormat(colour);
    }
    edit.endEditBlock();
    // Text typed next takes the colour as well; in an empty document, which has no stretches, this
    // alone carries it.
    if (!textCursor().hasSelection())
        mergeCurrentCharFormat(colour);
    viewport()->update();
    textDidChange();
}

// Gives the font of the first stretch selected, a token counting with its cell's font. `multiple`
// may be null; otherwise it tells whether a later stretch differs.
QFont QVLabelTextView::selectionFont(bool *multiple) const
{
    if (multiple)
        *multiple = false;
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return currentCharFormat().font();
    std::optional<QFont> first;
    for (const Stretch &stretch : stretchesIn(*document(), cursor.selectionStart(), cursor.selectionEnd())) {
        const QVLabelTextTokenCellPtr token = tokenOfFormat(stretch.format);
        const QFont font = token ? token->textFont().value_or(QVLabelTextTokenCell::defaultTextFont())
                                 : stretch.format.font();
        if (!first)
            first = font;
        else if (font != *first && multiple)
            *multiple = true;
    }
    // A selection of nothing but a paragraph end has no stretch, so the typing font answers for
    // it.
    return first.value_or(currentCharFormat().font());
}
