// Tokens of the token text view as bracketed text: writing the selection
// for the clipboard and drags, reading it back as tokens, and the bracket
// matcher of double clicks and of the flash after a closing bracket.
#include "graphics/QVLabelTextView.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenCell.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "values/QVTextFolding.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Splits the string at its brackets into plain and token pieces, in order. In the name form "Hi
// [City;c1]!" gives "Hi ", a token with name "City" and identifier "c1", and "!"; in the other
// form all between the brackets is the identifier. A name-form token without exactly one ";" is
// still returned, its parts empty and twoParts false, and insertTokenizedString makes an unknown
// column of it.
QList<QVLabelTextView::TokenPiece> QVLabelTextView::parseTokenString(const QString &string, int form)
{
    QList<TokenPiece> pieces;
    qsizetype at = 0;
    const qsizetype n = string.size();
    while (true) {
        const qsizetype open = string.indexOf(u'[', at);
        const QString plain = string.mid(at, open < 0 ? -1 : open - at);
        if (!plain.isEmpty())
            pieces.append({false, plain, {}, {}, false});
        if (open < 0)
            break;
        const qsizetype close = string.indexOf(u']', open + 1);
        if (close < 0) {
            // No closing bracket: the rest is plain text, the "[" dropped.
            const QString rest = string.mid(open + 1);
            if (!rest.isEmpty())
                pieces.append({false, rest, {}, {}, false});
            break;
        }
        const QString inner = string.mid(open + 1, close - open - 1);
        if (inner.isEmpty()) {
            // "[]" makes no token; the "]" starts the next plain text.
            at = close;
            continue;
        }
        TokenPiece token{true, {}, {}, {}, false};
        if (form == kNameForm) {
            const QStringList parts = inner.split(u';');
            if (parts.size() == 2) {
                token.twoParts = true;
                token.name = parts[0];
                token.identifier = parts[1];
            }
        } else {
            token.identifier = inner;
        }
        pieces.append(token);
        at = close + 1;
        if (at >= n)
            break;
    }
    return pieces;
}

namespace {
QVCodingPtr tokenStringCell(const QTextCharFormat &format)
{
    if (format.objectType() != QVLabelTextLayout::kTokenObjectType)
        return nullptr;
    return format.property(QVLabelTextLayout::kTokenCellProperty).value<QVCodingPtr>();
}
} // namespace

// Writes the characters from `from` up to but not including `to`, tokens in brackets. The
// identifier form gives "[c1]" for a column and "[Sum]" for a function, the name form "[City;c1]"
// and "[;Sum]", where the empty first part marks the function.
QString QVLabelTextView::untokenizedString(int form, int from, int to) const
{
    QString out;
    QTextCursor cursor(document());
    for (int i = from; i < to; ++i) {
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        const QString character = cursor.selectedText();
        if (character == QString(QChar::ObjectReplacementCharacter)) {
            const QVCodingPtr cell = tokenStringCell(cursor.charFormat());
            if (const auto column = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(cell)) {
                if (form == kNameForm) {
                    QString name;
                    // The name is the column's present one in the list, not the title the token
                    // shows; it stays empty when the column is not found.
                    if (mList)
                        if (const QVColumnPtr c = mList->columnWithIdentifier(column->columnIdentifier()))
                            name = QVStringAdditions::qvFlattenedColumnName(c->titre());
                    // Both values go in with one arg call, so a "%2" within a column's name is not
                    // taken for a place to fill.
                    out += QStringLiteral("[%1;%2]").arg(name, column->columnIdentifier());
                } else {
                    out += QStringLiteral("[%1]").arg(column->columnIdentifier());
                }
                continue;
            }
            if (const auto function = std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(cell)) {
                const QString name =
                    function->functionName().isEmpty()
                        ? QVLabelTextFunctions::sharedManager().functionName(function->functionCode())
                        : function->functionName();
                out +=
                    form == kNameForm ? QStringLiteral("[;%1]").arg(name) : QStringLiteral("[%1]").arg(name);
                continue;
            }
        }
        // Paragraph separators are line ends as text.
        if (character == QString(QChar::ParagraphSeparator))
            out += u'\n';
        else
            out += character;
    }
    return out;
}

// Replaces the selection with the pieces of the string and leaves the caret behind them. The edit
// block makes the removal and all insertions one undo step.
void QVLabelTextView::insertTokenizedString(const QString &string, int form)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextCharFormat plainFormat = cursor.charFormat();
    QVLabelTextFunctions &functions = QVLabelTextFunctions::sharedManager();
    for (const TokenPiece &piece : parseTokenString(string, form)) {
        if (!piece.token) {
            QTextCharFormat format = plainFormat;
            // The caret may stand right behind a token, whose format is then the one read above.
            // Object type and cell are taken out, or the plain text would carry that token's cell.
            format.setObjectType(QTextFormat::NoObject);
            format.clearProperty(QVLabelTextLayout::kTokenCellProperty);
            cursor.insertText(piece.text, format);
            continue;
        }
        QVCodingPtr cell;
        // A function named with an empty column part.
        if (form == kNameForm && piece.twoParts && piece.name.isEmpty() && !piece.identifier.isEmpty()) {
            // When no function has this name, `cell` stays null and the piece is treated as a
            // column below.
            const QVariantMap function = functions.findFunction(piece.identifier);
            if (!function.isEmpty()) {
                auto token = std::make_shared<QVLabelTextFunctionAttachmentCell>();
                const QString name = function.value(QStringLiteral("QVFunctionName")).toString();
                // The family fills the upper 16 bits and the function the lower: family 3 and
                // function 5 give 196613.
                const quint32 code = (function.value(QStringLiteral("QVFamilyCode")).toUInt() << 16) |
                                     function.value(QStringLiteral("QVFunctionCode")).toUInt();
                token->setFunctionName(name);
                token->setFunctionCode(code);
                token->setTitle(name);
                token->setTextView(this);
                cell = token;
            }
        }
        if (!cell) {
            auto token = std::make_shared<QVLabelTextAttachmentCell>();
            QString identifier;
            QString title;
            if (mList && (form != kNameForm || piece.twoParts)) {
                for (const QVColumnPtr &column : mList->columns()) {
                    // In the name form the piece's identifier is ignored, so "[City;c1]" finds a
                    // column titled City under any identifier. The loop runs on after a match: of
                    // several columns with the same name the last is taken.
                    const bool matches =
                        form == kNameForm
                            ? QVStringAdditions::qvFlattenedColumnName(column->titre()) == piece.name
                            : column->identifier() == piece.identifier;
                    if (matches) {
                        identifier = column->identifier();
                        title = QVStringAdditions::qvFlattenedColumnName(column->titre());
                    }
                }
            }
            // Without a match the token still enters the text, with an empty identifier and the
            // unknown title; its menu lets the user choose a column.
            if (identifier.isEmpty())
                title = QVLabelTextAttachmentCell::unknownColumnTitle();
            token->setColumnIdentifier(identifier);
            token->setTitle(title);
            token->setTextView(this);
            cell = token;
        }
        QTextCharFormat format = plainFormat;
        // The cell draws with its own font, so it is given the caret's to match the text around
        // it.
        if (const auto token = std::dynamic_pointer_cast<QVLabelTextTokenCell>(cell))
            token->setTextFont(plainFormat.font());
        format.setObjectType(QVLabelTextLayout::kTokenObjectType);
        // QVLabelTextTokenHandler works out the baseline for an object centred on the line; with
        // another alignment the names would sit off it.
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        format.setProperty(QVLabelTextLayout::kTokenCellProperty, QVariant::fromValue(cell));
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Finds the partner of the bracket at `position`, searching forwards from an opening bracket and
// backwards from a closing one. In "(a[b]c)" position 0 gives 6, and 6 gives 0. There is no result
// for a position outside the text, another character, a missing partner, or kinds that do not
// pair, as in "(a]".
std::optional<int> QVLabelTextView::findMatchingBrace(const QString &text, int position)
{
    if (position < 0 || position >= text.size())
        return std::nullopt;
    const QChar c = text.at(position);
    static const QString opening = QStringLiteral("([{"), closing = QStringLiteral(")]}");
    const bool forward = opening.contains(c);
    if (!forward && !closing.contains(c))
        return std::nullopt;
    constexpr int kMaxDepth = 100;
    // The starting bracket takes the first slot, so 99 more may be open at once; one beyond that
    // ends the search without a result.
    QChar stack[kMaxDepth];
    int depth = 0;
    stack[depth++] = c;
    const QString &same = forward ? opening : closing;
    const QString &other = forward ? closing : opening;
    // This relies on both strings listing the kinds of bracket in the same order.
    const auto counterpart = [&](QChar open) { return other.at(same.indexOf(open)); };
    for (int i = forward ? position + 1 : position - 1; forward ? i < text.size() : i >= 0;
         i += forward ? 1 : -1) {
        const QChar ch = text.at(i);
        if (same.contains(ch)) {
            if (depth >= kMaxDepth)
                return std::nullopt;
            stack[depth++] = ch;
        } else if (other.contains(ch)) {
            // The stack is never empty here, since the search returns as soon as the depth reaches
            // 0.
            const QChar popped = stack[--depth];
            if (counterpart(popped) != ch)
                return std::nullopt;
            if (depth == 0)
                return i;
        }
    }
    return std::nullopt;
}

QMimeData *QVLabelTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QString string = untokenizedString(kNameForm, cursor.selectionStart(), cursor.selectionEnd());
    auto *data = new QMimeData;
    // Both formats carry the same string: insertFromMimeData prefers this one, and the plain text
    // serves other programs.
    data->setData(QString::fromLatin1(kPboardType), string.toUtf8());
    data->setText(string);
    return data;
}

bool QVLabelTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && (source->hasFormat(QString::fromLatin1(kPboardType)) || source->hasText());
}

void QVLabelTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // Read as form-3 token strings: a token copied here comes back by its
    // column's name. One change, which undo takes back.
    const QString string = source->hasFormat(QString::fromLatin1(kPboardType))
                               ? QString::fromUtf8(source->data(QString::fromLatin1(kPboardType)))
                               : source->text();
    // Plain text from elsewhere goes through the same parser, so bracketed parts of it become
    // tokens too.
    insertTokenizedString(string, kNameForm);
    ensureCursorVisible();
}

void QVLabelTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // This is the nearest gap between characters, so a click on the right half of a bracket gives
    // the position behind it; hence at - 1 is tried as well. In "(a)" such a click on the ")"
    // gives 3, which is past the text; 2 then matches 0, and 0 to 3 is selected.
    const int at = cursorForPosition(event->position().toPoint()).position();
    const QString text = toPlainText();
    // A double click on a bracket selects it through its match.
    for (const int position : {at, at - 1}) {
        if (position < 0 || position >= text.size() || !QStringLiteral("()[]{}").contains(text.at(position)))
            continue;
        if (const std::optional<int> match = findMatchingBrace(text, position)) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(std::min(position, *match));
            cursor.setPosition(std::max(position, *match) + 1, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            // The base class is not called, as its selection of a word would replace this one.
            return;
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}
