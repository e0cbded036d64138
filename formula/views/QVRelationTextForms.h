#pragma once
// The three forms of a formula and what the formula text view computes on
// its text, as plain functions of strings and column lists so that they are
// tested without a widget.
//
// - The stored form names a column by its identifier in brackets: "[Rang 1]".
// - The pasteboard form adds the column's flattened title: "[Prix;Rang 1]",
//   so that a reference pasted into another list finds the column of the same
//   title there.
// - The displayed form is what the view shows: plain text and tokens, one
//   token per reference.
//
// The displayed form is given here as a list of pieces; the view turns the
// pieces into text with inline objects and back.
//
// Positions are UTF-16 code units; in the displayed text a token takes one
// character (U+FFFC), as in the view's document.

#include "values/QVTextFolding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace QVRelationTextForms {

// The format codes of the conversions: 3 the pasteboard form, any other the
// stored form.
enum Format : quint32
{
    StoredFormat = 1,
    PasteboardFormat = 3
};

// The character a token takes in the displayed text.
inline constexpr char16_t kTokenCharacter = u'\uFFFC';

// A column as the conversions see it.
struct Column
{
    QString identifier;
    QString title; // as the user wrote it; flattened where it is shown
};

// One piece of the displayed form: plain text, or a token.
struct Piece
{
    bool isToken = false;
    QString text;       // plain text
    QString identifier; // a token's column; empty for an unmatched token
    QString title;      // a token's flattened title; empty for an unmatched token
    // An unmatched token's reference as it was read, brackets included
    // ("[Rang 9]", "[Qte;Rang 2]"): written back unchanged, so the formula
    // keeps the user's text and names no other column. One pasted that would
    // name a column by its identifier takes a ";" ("[Rang 1;]").
    QString sourceText;

    bool isUnmatched() const { return isToken && identifier.isEmpty(); }
    static Piece plain(const QString &text) { return Piece{false, text, {}, {}, {}}; }
    static Piece token(const QString &identifier, const QString &title)
    {
        return Piece{true, {}, identifier, title, {}};
    }
    static Piece unmatched(const QString &sourceText) { return Piece{true, {}, {}, {}, sourceText}; }
    bool operator==(const Piece &) const = default;
};

// Text to displayed form. `columns` are the list's columns in the list's
// order; the edited column (`editedIdentifier`) is never matched.
//
// A reference in the stored form matches the column of that identifier. One
// in the pasteboard form ("title;identifier") matches by flattened title:
// among several columns of that title, the one whose identifier the
// reference carries, else the last. A reference that matches nothing is an
// unmatched token. Empty brackets lose their "[" ("x[]y" shows "x]y"); a "["
// with no "]" after it is dropped ("x[y" shows "xy"). White space is kept
// as it stands, so a formula converted there and back is unchanged.
QList<Piece> tokenizedString(QStringView text, quint32 format, const std::vector<Column> &columns,
                             const QString &editedIdentifier);

// The column a reference typed by hand names ("[Montant]" typed between
// brackets): the column of that identifier, else of that flattened title,
// else of that title without regard to case; the edited column never.
// Nothing when none does.
std::optional<QString> identifierOfTypedReference(QStringView content, const std::vector<Column> &columns,
                                                  const QString &editedIdentifier);

// The bracketed references of a displayed text that hold plain text only
// (no token, no other bracket), each as the range of "[" to "]".
QList<QVStringAdditions::Range> typedReferenceRanges(QStringView displayed);

// Displayed form to text. `titleOfIdentifier` answers the title of a column
// of the list (empty when there is none) for the pasteboard form.
QString untokenizedString(const QList<Piece> &pieces, quint32 format,
                          const std::function<QString(const QString &)> &titleOfIdentifier);

// The displayed text of pieces: plain text, and one token character per token.
QString displayedText(const QList<Piece> &pieces);

// Where a range of the stored form (a compile error's place) lies in the
// displayed text: plain characters map one to one, and any part of a
// reference maps to its token. Clipped to the displayed text.
QVStringAdditions::Range displayedRangeOfStoredRange(const QList<Piece> &pieces,
                                                     QVStringAdditions::Range stored);

// ---- Colouring

enum class ColourKind
{
    Number,   // blue
    Quoted,   // brown
    Function, // magenta
    Constant  // red: nil
};
struct ColourRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    ColourKind kind = ColourKind::Number;
    bool operator==(const ColourRange &) const = default;
};
// The coloured ranges of a displayed text, in order. `isFunctionName` tells
// whether the catalogue knows a word (in any letter case).
QList<ColourRange> colourRanges(QStringView text, const std::function<bool(QStringView)> &isFunctionName);

// ---- Brackets

// The bracket that matches the one at `position`, searching forward from an
// opening bracket and backward from a closing one; nothing when the
// character is no bracket, when the brackets do not pair, or when more than
// `kMaximumNesting` are open at once.
inline constexpr int kMaximumNesting = 100;
std::optional<qsizetype> matchingBracket(QStringView text, qsizetype position);
bool isBracket(QChar c);

// ---- Parameter placeholders ("<#name#>")

using Range = QVStringAdditions::Range;
// The next placeholder from a selection (location -1: no position); nothing
// when there is none ahead.
std::optional<Range> nextPlaceholder(QStringView text, Range selection);
std::optional<Range> previousPlaceholder(QStringView text, Range selection);
// The whole placeholder around a double-clicked word, or nothing.
std::optional<Range> placeholderAroundSelection(QStringView text, Range selection);

// ---- Completion

// The word characters of the completion word: letters, marks, digits, and
// the underscore.
bool isWordCharacter(QChar c);
// The completion word's range: with a selection, the selection cut at the
// end of its first line; with a caret, the word at the caret or just before
// it. Nothing when there is none.
std::optional<Range> completionWordRange(QStringView text, Range selection);
// The range the platform-style completion completes: the selection, or the
// run of ASCII digits, letters and underscores ending at the caret, widened
// by one to the left over a "[". Location -1 when there is none.
Range rangeForUserCompletion(QStringView text, Range selection);
// Column titles (not flattened) then function names whose folded form
// begins with the folded partial word; unsorted.
QStringList completionsForPartialWord(QStringView partialWord, const QStringList &columnTitles,
                                      const QStringList &functionNames);

} // namespace QVRelationTextForms
