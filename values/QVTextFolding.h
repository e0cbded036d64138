#pragma once
// Accent- and case-blind text operations.
//
// Quick search, completion, the formula text functions, the duration parser
// and the find bar compare text "without regard to case or accents". They all
// rest on one folding of UTF-16 code units, `Uppr_Unichar_NoDiac`, and on the
// word scanners and whole-word searches below. A character here always means
// one UTF-16 code unit, as positions and lengths do everywhere in the program.
//
// The character-level routines take a raw `const char16_t *` and a length so
// that callers can hand in pointers straight into a cell array's buffer; they
// never allocate. The QStringView overloads are conveniences over the same code.

#include "platform/QVFoundationValues.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>

namespace QVTextFoldingTables {

// The folding only changes ASCII letters, Latin-1 and part of Latin
// Extended-A; every unit from U+0180 up is its own folded form, so the table
// stops there and the lookup is one comparison and one load.
inline constexpr char16_t kFoldedRangeEnd = 0x180;

constexpr std::array<char16_t, kFoldedRangeEnd> makeFoldTable()
{
    std::array<char16_t, kFoldedRangeEnd> table{};
    for (int c = 0; c < kFoldedRangeEnd; ++c)
        table[c] = char16_t(c);
    for (int c = u'a'; c <= u'z'; ++c)
        table[c] = char16_t(c - 0x20);
    auto set = [&table](int first, int last, char16_t folded) {
        for (int c = first; c <= last; ++c)
            table[c] = folded;
    };
    // Deliberately a plain range table: Æ and æ fold to A, Œ and œ to O and
    // þ to Y, while Þ, Ð, ð, Ø, ø, ß, ×, ÷ and the Latin Extended-A letters
    // outside these ranges stay as they are. Stored texts and sort orders
    // depend on exactly this mapping.
    set(0xC0, 0xC6, u'A'), set(0xE0, 0xE6, u'A'), set(0x100, 0x105, u'A');
    set(0xC7, 0xC7, u'C'), set(0xE7, 0xE7, u'C'), set(0x106, 0x10D, u'C');
    set(0xC8, 0xCB, u'E'), set(0xE8, 0xEB, u'E'), set(0x112, 0x11B, u'E');
    set(0xCC, 0xCF, u'I'), set(0xEC, 0xEF, u'I'), set(0x128, 0x12D, u'I');
    set(0xD1, 0xD1, u'N'), set(0xF1, 0xF1, u'N'), set(0x143, 0x149, u'N');
    set(0xD2, 0xD6, u'O'), set(0xF2, 0xF6, u'O'), set(0x14C, 0x153, u'O');
    set(0xD9, 0xDC, u'U'), set(0xF9, 0xFC, u'U'), set(0x168, 0x173, u'U');
    set(0xDD, 0xDD, u'Y'), set(0xFD, 0xFF, u'Y'), set(0x176, 0x178, u'Y');
    return table;
}

inline constexpr std::array<char16_t, kFoldedRangeEnd> kFold = makeFoldTable();

// Classes of the scanners, by folded form.
enum : std::uint8_t
{
    Letter = 1,
    Digit = 2,
    Punctuation = 4
};

constexpr std::array<std::uint8_t, kFoldedRangeEnd> makeClassTable()
{
    std::array<std::uint8_t, kFoldedRangeEnd> table{};
    for (int c = 0; c < kFoldedRangeEnd; ++c) {
        const char16_t f = kFold[c];
        if ((f >= u'A' && f <= u'Z') || f == 0xB5)
            table[c] |= Letter;
        if (f >= u'0' && f <= u'9')
            table[c] |= Digit;
        for (char16_t p : u"+-<=>:!'(#@&\u00A7~)_^\"") // the terminating 0 is no Latin punctuation
            if (p != 0 && f == p)
                table[c] |= Punctuation;
    }
    return table;
}

inline constexpr std::array<std::uint8_t, kFoldedRangeEnd> kClass = makeClassTable();

// Both in one entry for the scans that need both: folded form in the low 16
// bits, class in the next 8.
constexpr std::array<std::uint32_t, kFoldedRangeEnd> makeFoldAndClassTable()
{
    std::array<std::uint32_t, kFoldedRangeEnd> table{};
    for (int c = 0; c < kFoldedRangeEnd; ++c)
        table[c] = std::uint32_t(kFold[c]) | (std::uint32_t(kClass[c]) << 16);
    return table;
}

inline constexpr std::array<std::uint32_t, kFoldedRangeEnd> kFoldAndClass = makeFoldAndClassTable();

} // namespace QVTextFoldingTables

// The folded form of one code unit: a to z and the accented Latin letters of
// the table become unaccented capitals, every other unit stays as it is.
constexpr char16_t Uppr_Unichar_NoDiac(char16_t c)
{
    return c < QVTextFoldingTables::kFoldedRangeEnd ? QVTextFoldingTables::kFold[c] : c;
}

// A word character: folded form A to Z, 0 to 9 or the micro sign. Every other
// character, letters the table leaves alone (ß, ø, Greek ...) included,
// separates words.
constexpr bool QV_IsAlphaNum(char16_t c)
{
    using namespace QVTextFoldingTables;
    return c < kFoldedRangeEnd && (kClass[c] & (Letter | Digit)) != 0;
}

constexpr bool QV_IsLetter(char16_t c)
{
    using namespace QVTextFoldingTables;
    return c < kFoldedRangeEnd && (kClass[c] & Letter) != 0;
}

constexpr bool QV_IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Token scanners. Each looks for the next token of `text` that begins at or
// after `start` and before `end`, returns its index and stores its length, or
// returns -1 (length 0) when there is none. Loop by restarting at index + length.
//  - LX_MotSuivant: runs of word characters.
//  - LX_MotOuNombreSuivant: a word beginning with a letter (it may go on with
//    digits), or a number: digits with at most one "." or "," after the first.
//  - LX_MotPunctOuNombreSuivant: a run of letters, a number as above, or one
//    character of + - < = > : ! ' ( # @ & § ~ ) _ ^ "; anything else is skipped.
qsizetype LX_MotSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length);
qsizetype LX_MotOuNombreSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length);
qsizetype LX_MotPunctOuNombreSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length);

// True when `word` (folded) matches the beginning of a word of `text` (folded),
// in one pass over the text: the quick search of text cells. An empty word
// matches nothing.
bool QVCFCharactersFindWordBeginningWith(const char16_t *text, qsizetype textLength, const char16_t *word,
                                         qsizetype wordLength);
inline bool QVCFCharactersFindWordBeginningWith(QStringView text, QStringView word)
{
    return QVCFCharactersFindWordBeginningWith(text.utf16(), text.size(), word.utf16(), word.size());
}

// The string operations. The receiver of each comes first.
namespace QVStringAdditions {

// ---- Folding and comparison

// Folds `length` units of `source` into `destination` (which may be `source`).
void uppr_str_diac(const char16_t *source, qsizetype length, char16_t *destination);
// Every character folded; the empty text comes back unchanged.
QString uppr_str_diac(const QString &text);
// The folded text, where each of the first four characters whose folded form
// lies above U+00BF becomes U+00BF (the texts it is used for go into Latin-1
// fields that only look at their start).
QString uppr_str_diac_latin1(const QString &text);

// -1, 0 or 1: the folded characters compared position by position, then the
// lengths. Not by locale: "eclair" and "Éclair" are the same.
int uppr_compare_string(const char16_t *text, qsizetype length, const char16_t *other, qsizetype otherLength);
inline int uppr_compare_string(QStringView text, QStringView other)
{
    return uppr_compare_string(text.utf16(), text.size(), other.utf16(), other.size());
}

// ---- Trimming and tokens

// Without leading and trailing white space and line breaks; "" when nothing remains.
QString trimBlanks(QStringView text);

QStringList wordArray(QStringView text);
QStringList wordAndNumberArray(QStringView text);
QStringList wordPunctAndNumberArray(QStringView text);
// The tokens of `wordArray`, one after the other, without building the list:
// `wordEnumerator(text, [](QStringView word) { ... })`.
void wordEnumerator(QStringView text, const std::function<void(QStringView)> &visit);
qsizetype wordCount(QStringView text);
// The n-th word, counting from 1; a null string when there are fewer (and for 0).
QString wordNum(QStringView text, qsizetype n);

// ---- Character tests of whole texts (each true for the empty text)

bool isNumeric(QStringView text);
bool isFloat(QStringView text, char16_t separator = u',');
bool isAlphaNumeric(QStringView text);

// The text equals the localized duration suffix (default string table,
// "DURATION_..._SUFFIX"), compared case-blind.
bool isYear(QStringView text);
bool isMonth(QStringView text);
bool isDay(QStringView text);
bool isHour(QStringView text);
bool isMinute(QStringView text);
bool isSecond(QStringView text);
bool isMilliSecond(QStringView text);
bool isMicroSecond(QStringView text);
bool isNanoSecond(QStringView text);

// ---- Plain finds and replacements (case-blind means accents still count)

// False for a null other text and for one longer than the receiver.
bool qvHasCaseInsensitivePrefix(QStringView text, QStringView prefix);
bool qvHasCaseInsensitiveSuffix(QStringView text, QStringView suffix);
// False for an empty other text.
bool qvFindString(QStringView text, QStringView other);
bool qvFindStringCaseInsensitive(QStringView text, QStringView other);
// Every occurrence replaced; the empty text (or an empty target) comes back unchanged.
QString qvStringByReplacingStringByString(const QString &text, QStringView target, QStringView replacement);
inline QString qvReplaceStringByString(const QString &text, QStringView target, QStringView replacement)
{
    return qvStringByReplacingStringByString(text, target, replacement);
}
QString qvReplaceStringCaseInsensitiveByString(const QString &text, QStringView target,
                                               QStringView replacement);
// Every space deleted except one that is the last character.
QString qvStringByDeletingSpaces(const QString &text);

// ---- Whole words
// An occurrence is a whole word when the characters around it (if any) are
// not word characters (QV_IsAlphaNum). After an occurrence that is not, the
// search goes on one character after its end.

bool qvFindWord(const char16_t *text, qsizetype length, const char16_t *word, qsizetype wordLength);
bool qvFindWordCaseInsensitive(const char16_t *text, qsizetype length, const char16_t *word,
                               qsizetype wordLength);
// With the digit test (0 to 9) around the occurrence: "12" is in "a12b", not in "123".
bool qvFindWordNumeric(const char16_t *text, qsizetype length, const char16_t *word, qsizetype wordLength);
// Case-blind; the occurrence only needs a non-word character (or nothing) before it.
bool qvFindWordBeginningWith(const char16_t *text, qsizetype length, const char16_t *word,
                             qsizetype wordLength);

inline bool qvFindWord(QStringView text, QStringView word)
{
    return qvFindWord(text.utf16(), text.size(), word.utf16(), word.size());
}
inline bool qvFindWordCaseInsensitive(QStringView text, QStringView word)
{
    return qvFindWordCaseInsensitive(text.utf16(), text.size(), word.utf16(), word.size());
}
inline bool qvFindWordNumeric(QStringView text, QStringView word)
{
    return qvFindWordNumeric(text.utf16(), text.size(), word.utf16(), word.size());
}
inline bool qvFindWordBeginningWith(QStringView text, QStringView word)
{
    return qvFindWordBeginningWith(text.utf16(), text.size(), word.utf16(), word.size());
}
// Every element begins a word of the text; true for an empty list.
bool qvFindWordsBeginningWith(QStringView text, const QStringList &words);

// A new text with every whole-word occurrence replaced. The scan goes on
// after the inserted text, so a replacement that holds the word itself
// ("a" -> "a a") is not replaced again.
QString qvReplaceWordByString(QStringView text, QStringView word, QStringView replacement);
QString qvReplaceWordCaseInsensitiveByString(QStringView text, QStringView word, QStringView replacement);
// Looks at the first occurrence only: replaced in place when it is a whole
// word (true); otherwise nothing changes (false), even if a later one would do.
bool qvReplaceWordByWord(QString &text, QStringView word, QStringView replacement);

// ---- Flattening and clean-up (the empty text comes back unchanged)

// Line breaks (CR, LF, U+2028), "[", "]" and ";" become spaces, then trimBlanks.
QString qvFlattenedColumnName(const QString &text);
// Line breaks become spaces, then trimBlanks.
QString qvFlattenedColumnTitle(const QString &text);
// Line breaks become spaces; not trimmed.
QString qvFlattenedString(const QString &text);
// trimBlanks, runs of spaces collapsed to one, then U+0000 to U+001E deleted
// (spaces that meet only after that deletion stay as they are).
QString qvCleanedUpString(const QString &text);

// The receiver's prefix of the greatest length m >= n such that its prefixes
// of lengths n+1 to m are all prefixes of `other` (length n is not tested).
QString qvGreatestPrefixWithStringFromIndex(QStringView text, QStringView other, qsizetype n);

// ---- Searches in ranges

// A range of UTF-16 units; `location` -1 means not found.
struct Range
{
    qsizetype location = -1;
    qsizetype length = 0;
    bool found() const { return location >= 0; }
    qsizetype end() const { return location + length; }
    bool operator==(const Range &) const = default;
};

// The platform's search options, with their values.
enum SearchOption : unsigned
{
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2,
    BackwardsSearch = 4,
    AnchoredSearch = 8,
    DiacriticInsensitiveSearch = 128,
};

// A character set: the listed characters, or any test.
using CharacterTest = std::function<bool(char16_t)>;
inline CharacterTest characterSetWithCharactersInString(const QString &characters)
{
    return [characters](char16_t c) { return characters.contains(QChar(c)); };
}

// `find` searched in `range` of `text` with the options (case-, accent-blind,
// backwards, anchored; every search is literal).
Range rangeOfStringOptionsRange(QStringView text, QStringView find, unsigned options, Range range);

// The find bar's search: forward from the end of the selection to the end of
// the text, backward from the start of the text to the selection; with wrap,
// then the other side. The selection itself is never searched.
Range findStringSelectedRangeOptionsWrap(QStringView text, QStringView find, Range selectedRange,
                                         unsigned options, bool wrap);

// The first run of characters of the set within the range. A run that begins
// with a digit takes in one "," or "." that follows one of its characters, and
// may go on after it. Length 0 (location -1) when there is none.
Range rangeOfPatternFromSetRange(QStringView text, const CharacterTest &set, Range range);

// The first character of the set within the range, extended to the first
// character not in the set, looked for with the same options from the run's
// start to the end of the whole text.
Range rangeOfCharactersFromSetOptionsRange(QStringView text, const CharacterTest &set, unsigned options,
                                           Range range);
Range rangeOfCharactersFromSetOptions(QStringView text, const CharacterTest &set, unsigned options);
Range rangeOfCharactersFromSet(QStringView text, const CharacterTest &set);

// Appends a plain text carrying the given font and colour (a run without
// either when none is given).
void qvAppendStringAttributes(QVAttributedString &string, QStringView text,
                              const QVAttributedRun &attributes);
void qvAppendString(QVAttributedString &string, QStringView text);

// 1 for the empty text, else the number of lines (a final line break opens no new line).
qsizetype numberOfLines(QStringView text);

} // namespace QVStringAdditions
