/*
 * Converts formula text with bracketed column references into plain and token pieces and back, and
 * answers questions about positions in such text. tokenizedString cuts the text and resolves each
 * reference through matchReference; untokenizedString writes the pieces out again, while
 * displayedText shows each token as a single character. displayedRangeOfStoredRange carries a
 * range from the stored text to the displayed one. Further functions find colour ranges, matching
 * brackets, placeholders and the word to complete. No state is kept between calls, and a search
 * without result answers an empty optional, an empty list or a range at -1.
 */
#include "formula/views/QVRelationTextForms.h"

#include <algorithm>

namespace QVRelationTextForms {

namespace {

// Extends a plain piece at the end of the list instead of adding another, so tokenizedString
// yields neither empty plain pieces nor two plain ones in a row.
void appendPlain(QList<Piece> &pieces, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && !pieces.last().isToken)
        pieces.last().text += text;
    else
        pieces.append(Piece::plain(text.toString()));
}

// The column a reference names, or null.
const Column *matchReference(QStringView content, quint32 format, const std::vector<Column> &columns,
                             const QString &editedIdentifier)
{
    const Column *match = nullptr;
    if (format == PasteboardFormat) {
        const qsizetype separator = content.indexOf(u';');
        // Exactly one ";" is required: "Price;c1" splits into a title and an identifier, while
        // "Price" and "a;b;c1" name no column.
        if (separator < 0 || content.indexOf(u';', separator + 1) >= 0)
            return nullptr;
        const QStringView title = content.left(separator);
        const QStringView identifier = content.mid(separator + 1);
        for (const Column &column : columns) {
            if (column.identifier == editedIdentifier)
                continue;
            if (QVStringAdditions::qvFlattenedColumnName(column.title) != title)
                continue;
            // Among namesakes the column the reference came from wins, so a
            // paste within one list keeps its references.
            if (column.identifier == identifier)
                return &column;
            // Only kept in hand, as a later namesake may still have the right identifier. If none
            // has, the last namesake is the answer.
            match = &column;
        }
        return match;
    }
    // Any other format holds the bare identifier, compared exactly; if two columns shared it, the
    // last would win.
    for (const Column &column : columns) {
        if (column.identifier != editedIdentifier && column.identifier == content)
            match = &column;
    }
    return match;
}

// The text an unmatched reference is written back as. A reference read in
// the pasteboard form is bound by title only: "[Rang 1]" pasted from plain
// text names no column there, and must not name the column of that
// identifier once written in the stored form, so it takes a ";" that no
// column's identifier ends with.
QString unmatchedSourceText(QStringView content, quint32 format, const std::vector<Column> &columns)
{
    QString reference = content.toString();
    if (format == PasteboardFormat) {
        const auto namesAColumn = [&columns](const QString &identifier) {
            return std::any_of(columns.cbegin(), columns.cend(), [&identifier](const Column &column) {
                return column.identifier == identifier;
            });
        };
        // With a column identified as "Rang 1", the text becomes "[Rang 1;]". Another ";" follows
        // if that names a column too; the loop ends because the columns are finite and the name
        // grows each turn.
        while (namesAColumn(reference))
            reference += u';';
    }
    return u'[' + reference + u']';
}

qsizetype lastWhollyBefore(QStringView text, QStringView mark, qsizetype limit)
{
    // The last occurrence of `mark` that ends at or before `limit`.
    const qsizetype from = limit - mark.size();
    // lastIndexOf counts a negative start from the end, so without this test a limit of 1 and a
    // mark of two characters would search the whole text.
    if (from < 0)
        return -1;
    return text.lastIndexOf(mark, from);
}

} // namespace

QList<Piece> tokenizedString(QStringView text, quint32 format, const std::vector<Column> &columns,
                             const QString &editedIdentifier)
{
    QList<Piece> pieces;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype open = text.indexOf(u'[', pos);
        appendPlain(pieces, text.mid(pos, (open < 0 ? n : open) - pos));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) {
            // An unclosed "[" is dropped and the rest stays plain: "a[b" becomes "ab".
            appendPlain(pieces, text.mid(open + 1));
            break;
        }
        // For example "a[]b" gives the single plain piece "a]b".
        if (close == open + 1) {
            // Empty brackets: the "[" goes, the "]" starts the next plain piece.
            pos = open + 1;
            continue;
        }
        // The content runs to the first "]", so a "[" inside belongs to it: "[a[b]" is looked up
        // as "a[b".
        const QStringView content = text.mid(open + 1, close - open - 1);
        if (const Column *column = matchReference(content, format, columns, editedIdentifier))
            pieces.append(
                Piece::token(column->identifier, QVStringAdditions::qvFlattenedColumnName(column->title)));
        else
            pieces.append(Piece::unmatched(unmatchedSourceText(content, format, columns)));
        pos = close + 1;
    }
    return pieces;
}

std::optional<QString> identifierOfTypedReference(QStringView content, const std::vector<Column> &columns,
                                                  const QString &editedIdentifier)
{
    if (content.trimmed().isEmpty())
        return std::nullopt;
    // Each call goes through all columns before a looser rule is tried, so an inexact match early
    // in the list cannot win over an exact one further on. Within one rule the first column wins.
    const auto find = [&](const auto &matches) -> std::optional<QString> {
        for (const Column &column : columns)
            if (column.identifier != editedIdentifier && matches(column))
                return column.identifier;
        return std::nullopt;
    };
    const QString title = content.trimmed().toString();
    // The identifier is compared with the content as typed, blanks included; the two title rules
    // use the trimmed text.
    if (auto found = find([&](const Column &column) { return column.identifier == content; }))
        return found;
    if (auto found = find([&](const Column &column) {
            return QVStringAdditions::qvFlattenedColumnName(column.title) == title;
        }))
        return found;
    return find([&](const Column &column) {
        return QVStringAdditions::qvFlattenedColumnName(column.title).compare(title, Qt::CaseInsensitive) ==
               0;
    });
}

QList<QVStringAdditions::Range> typedReferenceRanges(QStringView displayed)
{
    QList<QVStringAdditions::Range> ranges;
    // The latest "[" replaces an earlier one, so "[a[b]" gives only the range at 2 of length 3. A
    // token character forgets the open bracket, so no range encloses a token.
    qsizetype open = -1;
    for (qsizetype i = 0; i < displayed.size(); ++i) {
        const QChar c = displayed.at(i);
        if (c == u'[')
            open = i;
        else if (c == kTokenCharacter)
            open = -1;
        else if (c == u']' && open >= 0) {
            ranges.append(QVStringAdditions::Range{open, i - open + 1});
            open = -1;
        }
    }
    return ranges;
}

QString untokenizedString(const QList<Piece> &pieces, quint32 format,
                          const std::function<QString(const QString &)> &titleOfIdentifier)
{
    QString result;
    // Unmatched tokens are tested before the format because they have no identifier to write;
    // their source text already has its brackets and goes out the same in both formats.
    for (const Piece &piece : pieces) {
        if (!piece.isToken)
            result += piece.text;
        else if (piece.isUnmatched())
            result += piece.sourceText;
        else if (format == PasteboardFormat)
            result += u'[' +
                      QVStringAdditions::qvFlattenedColumnName(
                          titleOfIdentifier ? titleOfIdentifier(piece.identifier) : QString()) +
                      u';' + piece.identifier + u']';
        else
            result += u'[' + piece.identifier + u']';
    }
    return result;
}

QString displayedText(const QList<Piece> &pieces)
{
    QString result;
    // One character per token is also what displayedRangeOfStoredRange counts; the two must agree.
    for (const Piece &piece : pieces)
        result += piece.isToken ? QString(QChar(kTokenCharacter)) : piece.text;
    return result;
}

// A range that touches the inside of a token covers the whole token. In "a+[c1]*2", shown as "a+",
// one token character and "*2", the stored range at 3 of length 1 becomes the displayed range at 2
// of length 1. A negative location comes back unchanged.
QVStringAdditions::Range displayedRangeOfStoredRange(const QList<Piece> &pieces,
                                                     QVStringAdditions::Range stored)
{
    // Each stored position's displayed position, and that of the end.
    const auto displayedPosition = [&pieces](qsizetype position, bool end) {
        qsizetype storedAt = 0;
        qsizetype shownAt = 0;
        for (const Piece &piece : pieces) {
            // Lengths are those of the stored form: the identifier and two brackets, or the source
            // text, which includes them.
            const qsizetype length =
                piece.isToken ? (piece.isUnmatched() ? piece.sourceText.size() : piece.identifier.size() + 2)
                              : piece.text.size();
            if (position < storedAt + length || (position == storedAt + length && !end && !piece.isToken)) {
                if (!piece.isToken)
                    return shownAt + (position - storedAt);
                // A start inside a token moves in front of it and an end inside moves behind it;
                // an end exactly at the token's beginning leaves it out.
                return end && position > storedAt ? shownAt + 1 : shownAt;
            }
            storedAt += length;
            shownAt += piece.isToken ? 1 : piece.text.size();
        }
        // Positions past the last piece land at the end of the displayed text.
        return shownAt;
    };
    if (stored.location < 0)
        return stored;
    const qsizetype from = displayedPosition(stored.location, false);
    // An empty range uses one position for both ends; mapped separately, a caret inside a token
    // would widen to select it.
    const qsizetype to = stored.length > 0 ? displayedPosition(stored.end(), true) : from;
    return QVStringAdditions::Range{from, std::max<qsizetype>(0, to - from)};
}

// ---- Colouring

bool isWordCharacter(QChar c)
{
    // Marks count, so a letter followed by a separate combining accent stays in one word.
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Reads from left to right and moves past each range it adds, so the ranges are in order and do
// not overlap. With SUM a function name, "SUM(12)" gives Function at 0 of length 3 and Number at 4
// of length 2.
QList<ColourRange> colourRanges(QStringView text, const std::function<bool(QStringView)> &isFunctionName)
{
    QList<ColourRange> ranges;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const QChar c = text[pos];
        const qsizetype h = pos;
        if (c == u'"') {
            // A quote that is never closed colours everything to the end of the text.
            const qsizetype close = text.indexOf(u'"', h + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            ranges.append({h, end - h, ColourKind::Quoted});
            pos = end;
            continue;
        }
        if (!isWordCharacter(c)) {
            // "[" and everything that starts nothing: reading goes on after it.
            ++pos;
            continue;
        }
        // A word runs over word characters, and over blanks that lie between
        // two runs of them.
        qsizetype end = h;
        while (true) {
            while (end < n && isWordCharacter(text[end]))
                ++end;
            qsizetype next = end;
            while (next < n && text[next].isSpace())
                ++next;
            // Blanks are taken in only when a word character follows, so those before a "(" stay
            // outside the word. A name of several words is thus tested as a whole.
            if (next > end && next < n && isWordCharacter(text[next]))
                end = next;
            else
                break;
        }
        const QStringView word = text.mid(h, end - h);
        bool digits = true;
        // Only 0 to 9 count, and a point ends the word: "12.5" gives two Number ranges, for 12 and
        // for 5.
        for (QChar d : word)
            digits = digits && d >= u'0' && d <= u'9';
        if (digits)
            ranges.append({h, end - h, ColourKind::Number});
        else if (isFunctionName && isFunctionName(word))
            ranges.append({h, end - h, ColourKind::Function});
        else if (word == u"nil")
            ranges.append({h, end - h, ColourKind::Constant});
        pos = end;
    }
    return ranges;
}

// ---- Brackets

bool isBracket(QChar c)
{
    return c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

// Reads forward from an opening bracket and backward from a closing one, with a stack of the kinds
// still open. In "(a[b])", position 0 answers 5 and position 5 answers 0.
std::optional<qsizetype> matchingBracket(QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return std::nullopt;
    const QChar start = text[position];
    static constexpr char16_t kOpening[] = u"([{";
    static constexpr char16_t kClosing[] = u")]}";
    const auto indexIn = [](const char16_t *set, QChar c) -> int {
        // Three characters are compared, not the array's terminating null, so a null character in
        // the text is no bracket.
        for (int i = 0; i < 3; ++i)
            if (set[i] == c)
                return i;
        return -1;
    };
    const bool forward = indexIn(kOpening, start) >= 0;
    if (!forward && indexIn(kClosing, start) < 0)
        return std::nullopt;
    const char16_t *sameSide = forward ? kOpening : kClosing;
    const char16_t *otherSide = forward ? kClosing : kOpening;
    // A fixed stack: deeper nesting is given up, as the view promises.
    int stack[kMaximumNesting];
    int depth = 0;
    stack[depth++] = indexIn(sameSide, start);
    const qsizetype step = forward ? 1 : -1;
    for (qsizetype i = position + step; i >= 0 && i < text.size(); i += step) {
        const QChar c = text[i];
        if (const int kind = indexIn(sameSide, c); kind >= 0) {
            // The starting bracket takes a place too, so at most kMaximumNesting brackets can be
            // open at once; this test keeps the write below inside the array.
            if (depth == kMaximumNesting)
                return std::nullopt;
            stack[depth++] = kind;
        } else if (const int other = indexIn(otherSide, c); other >= 0) {
            // Crossed pairs such as "([)]" have no match. The depth is at least 1 here, as the
            // function returns when it reaches 0.
            if (stack[depth - 1] != other)
                return std::nullopt;
            if (--depth == 0)
                return i;
        }
    }
    return std::nullopt;
}

// ---- Placeholders

std::optional<Range> nextPlaceholder(QStringView text, Range selection)
{
    // A selected placeholder begins at its own "<#", so a selection is searched from one character
    // further on. In "<#a#> <#b#>", selecting the first finds the one at 6, while a caret at 0
    // finds the first.
    const qsizetype start = selection.location < 0 ? 0 : selection.location + (selection.length > 0 ? 1 : 0);
    if (start >= text.size())
        return std::nullopt;
    const qsizetype open = text.indexOf(u"<#", start);
    if (open < 0)
        return std::nullopt;
    // Searching from behind the "<#" keeps its "#" from serving twice: "<#>" is no placeholder.
    const qsizetype close = text.indexOf(u"#>", open + 2);
    if (close < 0)
        return std::nullopt;
    return Range{open, close + 2 - open};
}

std::optional<Range> previousPlaceholder(QStringView text, Range selection)
{
    if (selection.location == 0)
        return std::nullopt;
    // A negative location searches back from the end of the text, as nextPlaceholder searches from
    // the beginning.
    qsizetype q = selection.location < 0 ? text.size() : selection.location;
    if (selection.length > 0)
        q -= 1;
    const qsizetype close = lastWhollyBefore(text, u"#>", q);
    if (close < 0)
        return std::nullopt;
    // The opening mark must end where the closing one begins or earlier, so the two cannot share a
    // "#".
    const qsizetype open = lastWhollyBefore(text, u"<#", close);
    if (open < 0)
        return std::nullopt;
    return Range{open, close + 2 - open};
}

std::optional<Range> placeholderAroundSelection(QStringView text, Range selection)
{
    // An empty selection has no answer, nor has one that reaches the end of the text, where no
    // "#>" could follow.
    if (selection.location < 0 || selection.length <= 0 || selection.end() >= text.size())
        return std::nullopt;
    // The marks must lie outside the selection: in "<#abc#>", selecting "abc" at 2 gives the whole
    // range at 0 of length 7.
    const qsizetype close = text.indexOf(u"#>", selection.end());
    const qsizetype open = lastWhollyBefore(text, u"<#", selection.location);
    if (close < 0 || open < 0 || open >= close)
        return std::nullopt;
    // A "#>" between the opening mark and the selection has already closed that placeholder: in
    // "<#a#> b #>", selecting "b" finds none.
    const qsizetype closeBefore = lastWhollyBefore(text, u"#>", selection.location);
    if (closeBefore >= 0 && closeBefore >= open)
        return std::nullopt;
    return Range{open, close + 2 - open};
}

// ---- Completion

std::optional<Range> completionWordRange(QStringView text, Range selection)
{
    const qsizetype n = text.size();
    if (n == 0 || selection.location < 0 || selection.location > n)
        return std::nullopt;
    if (selection.length > 0) {
        // A selection is clipped to the text and cut at its first line break: in two lines "ab"
        // and "cd", the range at 1 of length 4 becomes the one at 1 of length 1. One that begins
        // with a break gives nothing.
        qsizetype end = std::min(selection.end(), n);
        for (qsizetype i = selection.location; i < end; ++i) {
            const QChar c = text[i];
            if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) {
                end = i;
                break;
            }
        }
        if (end <= selection.location)
            return std::nullopt;
        return Range{selection.location, end - selection.location};
    }
    qsizetype p = selection.location;
    // The character after the caret is tried first, then the one before it, so a caret at 3 in
    // "sum(" still finds the word at 0 of length 3.
    if (!(p < n && isWordCharacter(text[p]))) {
        if (p > 0 && isWordCharacter(text[p - 1]))
            --p;
        else
            return std::nullopt;
    }
    qsizetype start = p;
    while (start > 0 && isWordCharacter(text[start - 1]))
        --start;
    qsizetype end = p;
    while (end < n && isWordCharacter(text[end]))
        ++end;
    return Range{start, end - start};
}

Range rangeForUserCompletion(QStringView text, Range selection)
{
    if (selection.location < 0 || selection.location > text.size())
        return Range{-1, 0};
    Range range = selection;
    if (selection.length == 0) {
        // Narrower than isWordCharacter: combining marks and digits beyond ASCII end the word
        // here.
        const auto accepted = [](QChar c) {
            return (c.unicode() < 128 && c.isDigit()) || c.isLetter() || c == u'_';
        };
        // Only what precedes the caret is taken: with the caret at 1 in "sum" the range has length
        // 1, where completionWordRange takes all three characters.
        qsizetype start = selection.location;
        while (start > 0 && accepted(text[start - 1]))
            --start;
        if (start == selection.location)
            return Range{-1, 0};
        range = Range{start, selection.location - start};
    }
    // An opening bracket just before the word joins the range: in "[Pr" with the caret at 3, the
    // range at 1 of length 2 becomes the one at 0 of length 3. This holds for a given selection
    // too.
    if (range.location > 0 && text[range.location - 1] == u'[')
        range = Range{range.location - 1, range.length + 1};
    return range;
}

QStringList completionsForPartialWord(QStringView partialWord, const QStringList &columnTitles,
                                      const QStringList &functionNames)
{
    QStringList result;
    if (partialWord.isEmpty())
        return result;
    const QString folded = QVStringAdditions::uppr_str_diac(partialWord.toString());
    // Matches keep the order of the lists given, titles before functions; nothing is sorted and
    // duplicates stay.
    for (const QStringList *names : {&columnTitles, &functionNames})
        for (const QString &name : *names)
            if (QVStringAdditions::uppr_str_diac(name).startsWith(folded))
                result.append(name);
    return result;
}

} // namespace QVRelationTextForms
