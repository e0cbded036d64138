/*
 * Folds, scans, searches and rewrites UTF-16 text on top of the header's constant tables. The
 * token scanners hand back an index and a length, and `scan` drives them in a loop in which the
 * word lists, the count and the enumeration are small visitors. The whole-word finds and
 * replacements get candidate positions from `find` and then test the neighbouring characters. The
 * range searches clamp their range first, then mostly walk it through `firstIndex`, with a test
 * that carries the search options. No state is kept between calls, so they need no order.
 */
#include "values/QVTextFolding.h"

namespace {

bool isPunctuation(char16_t c)
{
    using namespace QVTextFoldingTables;
    // The bound comes first because kClass has entries only below kFoldedRangeEnd; a larger unit
    // would read past its end.
    return c < kFoldedRangeEnd && (kClass[c] & Punctuation) != 0;
}

// A number: digits with at most one "." or "," after the first digit, a
// trailing one included ("12," is one token). Returns the end of the token.
qsizetype scanNumber(const char16_t *text, qsizetype end, qsizetype first)
{
    // The caller has found a digit at `first`, so the token is at least one unit long. In
    // "1.234,5" the "." is taken and the "," at index 5 ends the token: the result is 5, and a
    // scan that goes on from there finds "5" as a second number.
    qsizetype i = first + 1;
    bool separatorTaken = false;
    while (i < end) {
        const char16_t c = text[i];
        if (QV_IsDigit(c)) {
            ++i;
        } else if (!separatorTaken && (c == u'.' || c == u',')) {
            separatorTaken = true;
            ++i;
        } else {
            break;
        }
    }
    return i;
}

qsizetype noToken(qsizetype &length)
{
    length = 0;
    return -1;
}

qsizetype find(const char16_t *text, qsizetype length, qsizetype from, const char16_t *word,
               qsizetype wordLength, Qt::CaseSensitivity cs)
{
    // Besides a text that is too short, this catches a start past the end: the callers restart at
    // end + 1, which may be length + 1.
    if (from > length - wordLength)
        return -1;
    return QStringView(text, length).indexOf(QStringView(word, wordLength), from, cs);
}

// Whole-word search shared by the finds: `isWordCharacter` decides what may
// not touch the occurrence; `checkAfter` is off for word beginnings.
template <typename Test>
bool findWhole(const char16_t *text, qsizetype length, const char16_t *word, qsizetype wordLength,
               Qt::CaseSensitivity cs, Test isWordCharacter, bool checkAfter)
{
    if (wordLength <= 0 || length < wordLength)
        return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = find(text, length, from, word, wordLength, cs);
        if (i < 0)
            return false;
        const qsizetype end = i + wordLength;
        // The position tests guard the reads: text[i - 1] is read only when something stands
        // before the occurrence, text[end] only when something follows it.
        if ((i == 0 || !isWordCharacter(text[i - 1])) &&
            (!checkAfter || end == length || !isWordCharacter(text[end])))
            return true;
        from = end + 1;
    }
}

// The result is built in pieces: at each accepted occurrence the text since `copied`, then the
// replacement. A rejected occurrence moves only `from`, so it travels along with the next piece or
// the tail. With "a" -> "x" in "a ba a", the first "a" gives "x", the one in "ba" is rejected, and
// the last appends " ba " and "x": "x ba x".
QString replaceWhole(QStringView text, QStringView word, QStringView replacement, Qt::CaseSensitivity cs)
{
    if (word.isEmpty() || text.size() < word.size())
        return text.toString();
    const char16_t *h = text.utf16();
    const qsizetype length = text.size();
    QString result;
    qsizetype copied = 0; // text[0, copied) is in `result`, replacements included
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = find(h, length, from, word.utf16(), word.size(), cs);
        if (i < 0)
            break;
        const qsizetype end = i + word.size();
        // The test looks at the text as it stands after the earlier
        // replacements: right after one, the character before is the last
        // one inserted.
        bool wordBefore;
        // `i` is never below `copied`; when they are equal the source character before it has
        // already been replaced. With "+" -> "a" in "++", the second "+" therefore stands after
        // the inserted "a", a word character, and stays: "a+".
        if (i > copied)
            wordBefore = QV_IsAlphaNum(h[i - 1]);
        else
            wordBefore = !result.isEmpty() && QV_IsAlphaNum(result.back().unicode());
        const bool wordAfter = end < length && QV_IsAlphaNum(h[end]);
        if (!wordBefore && !wordAfter) {
            result.append(text.mid(copied, i - copied));
            result.append(replacement);
            copied = end;
            // Going on after the inserted text, never inside it: a
            // replacement that holds the word must not be replaced again.
            from = end;
        } else {
            from = end + 1;
        }
    }
    // An accepted occurrence sets `copied` to its end, at least 1 since the word is not empty, so
    // 0 means that nothing was replaced.
    if (copied == 0)
        return text.toString();
    result.append(text.mid(copied));
    return result;
}

QString emptyString()
{
    return QStringLiteral("");
}

// This set is smaller than the one `numberOfLines` counts, which also takes U+2029 and U+0085.
bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028;
}

// Characters are exchanged one for one, so the length and all positions stay as they were; CR LF
// becomes two spaces.
QString replacingLineBreaks(const QString &text, bool columnNameCharacters)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (isLineBreak(u) || (columnNameCharacters && (u == u'[' || u == u']' || u == u';')))
            c = QChar(u' ');
    }
    return result;
}

// A font or colour counts only where its flag is set, so a leftover value under a cleared flag
// does not keep two runs apart. The run lengths are not compared.
bool sameRunAttributes(const QVAttributedRun &a, const QVAttributedRun &b)
{
    return a.hasFont == b.hasFont && a.hasColor == b.hasColor && (!a.hasFont || a.font == b.font) &&
           (!a.hasColor || a.color == b.color);
}

} // namespace

// ---- Scanners

qsizetype LX_MotSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length)
{
    // A negative start counts as 0. A start inside a word gives the rest of that word: in "abc", 1
    // gives "bc".
    for (qsizetype i = qMax<qsizetype>(start, 0); i < end; ++i) {
        if (!QV_IsAlphaNum(text[i]))
            continue;
        qsizetype j = i + 1;
        while (j < end && QV_IsAlphaNum(text[j]))
            ++j;
        length = j - i;
        return i;
    }
    return noToken(length);
}

namespace {

// The next number or word; a word goes on while `continues` holds, and with
// `withPunctuation` a punctuation character is a token of its own.
template<bool withPunctuation, typename Continues>
qsizetype nextWordOrNumber(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length,
                           Continues continues)
{
    // Digits are tested before letters, and a word can only begin with a letter. So "12ab" gives
    // "12" and "ab" to both callers, while "ab12" is one token when `continues` accepts digits and
    // two when it accepts letters alone.
    for (qsizetype i = qMax<qsizetype>(start, 0); i < end; ++i) {
        const char16_t c = text[i];
        if (QV_IsDigit(c)) {
            length = scanNumber(text, end, i) - i;
            return i;
        }
        if (QV_IsLetter(c)) {
            qsizetype j = i + 1;
            while (j < end && continues(text[j]))
                ++j;
            length = j - i;
            return i;
        }
        // Punctuation is never gathered into runs: "<=" gives "<" and then "=".
        if (withPunctuation && isPunctuation(c)) {
            length = 1;
            return i;
        }
    }
    return noToken(length);
}

} // namespace

qsizetype LX_MotOuNombreSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length)
{
    return nextWordOrNumber<false>(text, end, start, length, [](char16_t c) { return QV_IsAlphaNum(c); });
}

qsizetype LX_MotPunctOuNombreSuivant(const char16_t *text, qsizetype end, qsizetype start, qsizetype &length)
{
    return nextWordOrNumber<true>(text, end, start, length, [](char16_t c) { return QV_IsLetter(c); });
}

// Only the first character of `word` has to stand at the beginning of a word; from there the match
// goes on across separators, so "de la" is found in "Casa de la Paz". Both sides are folded here,
// so the caller may pass `word` in any case.
bool QVCFCharactersFindWordBeginningWith(const char16_t *text, qsizetype textLength, const char16_t *word,
                                         qsizetype wordLength)
{
    using namespace QVTextFoldingTables;
    // This must precede the read of word[0], which an empty word does not have.
    if (wordLength <= 0 || textLength < wordLength)
        return false;
    const char16_t first = Uppr_Unichar_NoDiac(word[0]);
    qsizetype matched = 0; // word characters matched so far, 0 outside a match
    bool afterWordCharacter = false;
    for (qsizetype i = 0; i < textLength; ++i) {
        // One lookup gives both the folded form and the word-character test:
        // this loop runs over every cell of a column on each keystroke.
        const char16_t c = text[i];
        char16_t folded = c;
        bool wordCharacter = false;
        if (c < kFoldedRangeEnd) {
            // The cast keeps the low 16 bits, the folded form; the shift below brings down the
            // class. For "é" the entry is 0x10045: "E" and Letter.
            const std::uint32_t entry = kFoldAndClass[c];
            folded = char16_t(entry);
            wordCharacter = (entry >> 16) & (Letter | Digit);
        }
        if (matched > 0) {
            // One pass without backtracking: a mismatch drops the match and
            // that character is not tried as a new beginning.
            if (folded == Uppr_Unichar_NoDiac(word[matched])) {
                if (++matched == wordLength)
                    return true;
            } else {
                matched = 0;
            }
        } else if (!afterWordCharacter && folded == first) {
            if (wordLength == 1)
                return true;
            matched = 1;
        }
        // This is kept up to date during a match too, so that a separator which breaks one still
        // lets the next character begin another. For "ab" in "a ab" the space drops the first
        // match and the second "a" starts afresh.
        afterWordCharacter = wordCharacter;
    }
    return false;
}

namespace QVStringAdditions {

// ---- Folding and comparison

void uppr_str_diac(const char16_t *source, qsizetype length, char16_t *destination)
{
    // Each unit is read before its own place is written and yields exactly one unit, which is what
    // makes folding in place work.
    for (qsizetype i = 0; i < length; ++i)
        destination[i] = Uppr_Unichar_NoDiac(source[i]);
}

QString uppr_str_diac(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The buffer may start uninitialized because the fold writes every unit of it; the length
    // cannot change, as even "Œ" becomes a single "O".
    QString result(text.size(), Qt::Uninitialized);
    uppr_str_diac(QStringView(text).utf16(), text.size(), reinterpret_cast<char16_t *>(result.data()));
    return result;
}

QString uppr_str_diac_latin1(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = uppr_str_diac(text);
    const qsizetype limit = qMin<qsizetype>(4, result.size());
    // This works on the folded text: "É" has already become "E" and stays, while "Ø" (U+00D8),
    // which the folding leaves alone, becomes U+00BF.
    for (qsizetype i = 0; i < limit; ++i)
        if (result[i].unicode() > 0xBF)
            result[i] = QChar(0xBF);
    return result;
}

int uppr_compare_string(const char16_t *text, qsizetype length, const char16_t *other, qsizetype otherLength)
{
    // The first differing folded unit decides by its numeric value, so digits come before letters
    // and "ß" after "Z". When the common part is equal the shorter text comes first: "pen" before
    // "Peña".
    const qsizetype common = qMin(length, otherLength);
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = Uppr_Unichar_NoDiac(text[i]);
        const char16_t b = Uppr_Unichar_NoDiac(other[i]);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return length == otherLength ? 0 : (length > otherLength ? 1 : -1);
}

// ---- Trimming and tokens

QString trimBlanks(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.isEmpty() ? emptyString() : trimmed.toString();
}

namespace {
using Scanner = qsizetype (*)(const char16_t *, qsizetype, qsizetype, qsizetype &);

// `visit` answers false to stop. Each token is a view into the buffer of `text` and lives no
// longer than it. The loop moves on because a scanner that finds a token reports a length of at
// least 1.
template <typename Visit> void scan(QStringView text, Scanner scanner, Visit visit)
{
    const char16_t *h = text.utf16();
    const qsizetype end = text.size();
    qsizetype length = 0;
    for (qsizetype i = scanner(h, end, 0, length); i >= 0; i = scanner(h, end, i + length, length))
        if (!visit(text.mid(i, length)))
            return;
}

QStringList tokens(QStringView text, Scanner scanner)
{
    QStringList result;
    // Tokens are copied into strings of their own, so the list may outlive the text.
    scan(text, scanner, [&result](QStringView token) {
        result.append(token.toString());
        return true;
    });
    return result;
}
} // namespace

QStringList wordArray(QStringView text)
{
    return tokens(text, LX_MotSuivant);
}
QStringList wordAndNumberArray(QStringView text)
{
    return tokens(text, LX_MotOuNombreSuivant);
}
QStringList wordPunctAndNumberArray(QStringView text)
{
    return tokens(text, LX_MotPunctOuNombreSuivant);
}

void wordEnumerator(QStringView text, const std::function<void(QStringView)> &visit)
{
    // The callback has no way to stop the enumeration: the visitor goes on to the last word
    // whatever it does.
    scan(text, LX_MotSuivant, [&visit](QStringView word) {
        visit(word);
        return true;
    });
}

qsizetype wordCount(QStringView text)
{
    qsizetype count = 0;
    scan(text, LX_MotSuivant, [&count](QStringView) {
        ++count;
        return true;
    });
    return count;
}

QString wordNum(QStringView text, qsizetype n)
{
    QString result;
    // Without this test 0 would give the first word, since the countdown below stops as soon as n
    // is no longer positive.
    if (n < 1)
        return result;
    scan(text, LX_MotSuivant, [&](QStringView word) {
        // n counts down to the wanted word: for 2 the first word leaves 1 and the scan goes on,
        // the second leaves 0 and is taken.
        if (--n > 0)
            return true;
        result = word.toString();
        return false;
    });
    return result;
}

// ---- Character tests of whole texts

bool isNumeric(QStringView text)
{
    // Only 0 to 9 pass, so a sign, a space or a decimal separator makes the answer false.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return QV_IsDigit(c.unicode()); });
}

bool isFloat(QStringView text, char16_t separator)
{
    // The separator may stand anywhere, but once: "5,", ",5" and "," pass, "1,2,3" fails at its
    // second comma. No sign is accepted.
    bool separatorSeen = false;
    for (QChar c : text) {
        if (QV_IsDigit(c.unicode()))
            continue;
        if (c.unicode() != separator || separatorSeen)
            return false;
        separatorSeen = true;
    }
    return true;
}

bool isAlphaNumeric(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return QV_IsAlphaNum(c.unicode()); });
}

// ---- Plain finds and replacements

bool qvHasCaseInsensitivePrefix(QStringView text, QStringView prefix)
{
    // Only a null prefix is refused; one that is empty but not null begins every text.
    return !prefix.isNull() && prefix.size() <= text.size() && text.startsWith(prefix, Qt::CaseInsensitive);
}

bool qvHasCaseInsensitiveSuffix(QStringView text, QStringView suffix)
{
    return !suffix.isNull() && suffix.size() <= text.size() && text.endsWith(suffix, Qt::CaseInsensitive);
}

bool qvFindString(QStringView text, QStringView other)
{
    // An empty text is contained in every text as far as Qt is concerned, so that case has to be
    // ruled out first.
    return !other.isEmpty() && text.contains(other);
}

bool qvFindStringCaseInsensitive(QStringView text, QStringView other)
{
    return !other.isEmpty() && text.contains(other, Qt::CaseInsensitive);
}

namespace {
QString replacingAll(const QString &text, QStringView target, QStringView replacement, Qt::CaseSensitivity cs)
{
    QString result = text;
    // With an empty target Qt would insert the replacement around every character.
    if (!text.isEmpty() && !target.isEmpty())
        result.replace(target.data(), target.size(), replacement.data(), replacement.size(), cs);
    return result;
}
} // namespace

QString qvStringByReplacingStringByString(const QString &text, QStringView target, QStringView replacement)
{
    return replacingAll(text, target, replacement, Qt::CaseSensitive);
}

QString qvReplaceStringCaseInsensitiveByString(const QString &text, QStringView target,
                                               QStringView replacement)
{
    return replacingAll(text, target, replacement, Qt::CaseInsensitive);
}

QString qvStringByDeletingSpaces(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    // The loop stops before the last character, which is then copied whatever it is: "a b "
    // becomes "ab ". The test for an empty text above keeps this index from being -1.
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i)
        if (text[i] != u' ')
            result.append(text[i]);
    result.append(text[last]);
    return result;
}

// ---- Whole words

bool qvFindWord(const char16_t *text, qsizetype length, const char16_t *word, qsizetype wordLength)
{
    return findWhole(text, length, word, wordLength, Qt::CaseSensitive, QV_IsAlphaNum, true);
}

bool qvFindWordCaseInsensitive(const char16_t *text, qsizetype length, const char16_t *word,
                               qsizetype wordLength)
{
    return findWhole(text, length, word, wordLength, Qt::CaseInsensitive, QV_IsAlphaNum, true);
}

bool qvFindWordNumeric(const char16_t *text, qsizetype length, const char16_t *word, qsizetype wordLength)
{
    return findWhole(text, length, word, wordLength, Qt::CaseSensitive, QV_IsDigit, true);
}

bool qvFindWordBeginningWith(const char16_t *text, qsizetype length, const char16_t *word,
                             qsizetype wordLength)
{
    // Accents count here, unlike in QVCFCharactersFindWordBeginningWith: "ele" finds nothing in
    // "Élève".
    return findWhole(text, length, word, wordLength, Qt::CaseInsensitive, QV_IsAlphaNum, false);
}

bool qvFindWordsBeginningWith(QStringView text, const QStringList &words)
{
    // Each element is looked for from the start of the text on its own, so their order does not
    // matter and two may match the same word. An empty element makes the answer false.
    return std::all_of(words.begin(), words.end(),
                       [text](const QString &word) { return qvFindWordBeginningWith(text, word); });
}

QString qvReplaceWordByString(QStringView text, QStringView word, QStringView replacement)
{
    return replaceWhole(text, word, replacement, Qt::CaseSensitive);
}

QString qvReplaceWordCaseInsensitiveByString(QStringView text, QStringView word, QStringView replacement)
{
    return replaceWhole(text, word, replacement, Qt::CaseInsensitive);
}

bool qvReplaceWordByWord(QString &text, QStringView word, QStringView replacement)
{
    // An empty word would be found at index 0, and the replacement could then be inserted there.
    if (word.isEmpty())
        return false;
    const qsizetype i = QStringView(text).indexOf(word);
    if (i < 0)
        return false;
    const qsizetype end = i + word.size();
    if ((i > 0 && QV_IsAlphaNum(text[i - 1].unicode())) ||
        (end < text.size() && QV_IsAlphaNum(text[end].unicode())))
        return false;
    text.replace(i, word.size(), replacement.data(), replacement.size());
    return true;
}

// ---- Flattening and clean-up

QString qvFlattenedColumnName(const QString &text)
{
    // Replacing before trimming lets characters at the edges vanish: "[Name]" becomes " Name " and
    // then "Name". Inside the text they leave a space: "a;b" becomes "a b".
    return text.isEmpty() ? text : trimBlanks(replacingLineBreaks(text, true));
}

QString qvFlattenedColumnTitle(const QString &text)
{
    return text.isEmpty() ? text : trimBlanks(replacingLineBreaks(text, false));
}

QString qvFlattenedString(const QString &text)
{
    return text.isEmpty() ? text : replacingLineBreaks(text, false);
}

QString qvCleanedUpString(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QString trimmed = trimBlanks(text);
    QString collapsed;
    collapsed.reserve(trimmed.size());
    // A space is dropped only when the last character kept is a space. A tab between two spaces
    // keeps both, so "a \t b" ends up with two spaces once the tab is deleted below.
    for (QChar c : trimmed)
        if (c != u' ' || collapsed.isEmpty() || collapsed.back() != u' ')
            collapsed.append(c);
    // Controls go only now, so the spaces around a deleted tab stay apart.
    QString result = emptyString();
    result.reserve(collapsed.size());
    // Line breaks inside the text are deleted here without leaving a space: "a\nb" becomes "ab".
    // U+001F is kept.
    for (QChar c : collapsed)
        if (c.unicode() > 0x1E)
            result.append(c);
    return result;
}

QString qvGreatestPrefixWithStringFromIndex(QStringView text, QStringView other, qsizetype n)
{
    // Bounding n keeps the calls to first() within the text. For "Paris" against "Part" with n =
    // 1, m goes from 1 to 3 and the result is "Par"; against "Lyon" the first characters differ
    // and the result is "P".
    n = qBound<qsizetype>(0, n, text.size());
    qsizetype m = n;
    if (other.size() > n && text.first(n) == other.first(n))
        while (m < text.size() && m < other.size() && text[m] == other[m])
            ++m;
    return text.first(m).toString();
}

// ---- Searches in ranges

namespace {

// The start is bounded first, so the room left for the length is never negative. In a text of 5
// units {3, 10} becomes {3, 2}, and the not-found range {-1, 0} becomes {0, 0}. A negative
// location moves to 0 without shortening the length.
Range clamped(QStringView text, Range range)
{
    const qsizetype start = qBound<qsizetype>(0, range.location, text.size());
    const qsizetype length = qBound<qsizetype>(0, range.length, text.size() - start);
    return {start, length};
}

bool sameCharacter(char16_t a, char16_t b, unsigned options)
{
    if (a == b)
        return true;
    // The folding removes case along with accents, so a search that is accent-blind but not
    // case-blind compares the case separately: "é" matches "e" but not "E".
    if ((options & DiacriticInsensitiveSearch) && Uppr_Unichar_NoDiac(a) == Uppr_Unichar_NoDiac(b) &&
        ((options & CaseInsensitiveSearch) || QChar::isUpper(a) == QChar::isUpper(b)))
        return true;
    // This covers letters outside the folding table, such as Greek ones, and leaves accents
    // significant.
    return (options & CaseInsensitiveSearch) &&
           QChar::toCaseFolded(char32_t(a)) == QChar::toCaseFolded(char32_t(b));
}

bool inSet(const CharacterTest &set, char16_t c, unsigned options)
{
    if (set(c))
        return true;
    // The set is an opaque test, so it is asked about both case forms of the character instead of
    // being folded itself. A form above U+FFFF is not asked about, since the cast would cut it
    // down to another character.
    if (options & CaseInsensitiveSearch) {
        const char32_t lower = QChar::toLower(char32_t(c));
        const char32_t upper = QChar::toUpper(char32_t(c));
        return (lower <= 0xFFFF && set(char16_t(lower))) || (upper <= 0xFFFF && set(char16_t(upper)));
    }
    return false;
}

// The first (last, backwards) index of [start, end) that satisfies `test`;
// anchored, only the first (last) index is tried.
template <typename Test> qsizetype firstIndex(qsizetype start, qsizetype end, unsigned options, Test test)
{
    if (start >= end)
        return -1;
    // The backward loop can end below 0 when `start` is 0, which works because qsizetype is
    // signed.
    if (options & BackwardsSearch) {
        for (qsizetype i = end - 1; i >= start; --i) {
            if (test(i))
                return i;
            if (options & AnchoredSearch)
                break;
        }
    } else {
        for (qsizetype i = start; i < end; ++i) {
            if (test(i))
                return i;
            if (options & AnchoredSearch)
                break;
        }
    }
    return -1;
}

} // namespace

Range rangeOfStringOptionsRange(QStringView text, QStringView find, unsigned options, Range range)
{
    range = clamped(text, range);
    if (find.isEmpty() || find.size() > range.length)
        return {};
    const qsizetype n = find.size();
    // The indexes tried are beginnings of occurrences, the last of them end - n, hence the
    // exclusive bound one higher. For range {2, 5} and two characters, 2 to 5 are tried; backwards
    // and anchored, only 5 is, the occurrence that finishes exactly at the end of the range.
    const qsizetype at = firstIndex(range.location, range.end() - n + 1, options, [&](qsizetype i) {
        for (qsizetype k = 0; k < n; ++k)
            if (!sameCharacter(text[i + k].unicode(), find[k].unicode(), options))
                return false;
        return true;
    });
    return at < 0 ? Range{} : Range{at, n};
}

Range findStringSelectedRangeOptionsWrap(QStringView text, QStringView find, Range selectedRange,
                                         unsigned options, bool wrap)
{
    // With no selection, {-1, 0} clamps to {0, 0}: `before` is empty and `after` is the whole
    // text. The two sides are searched apart, so an occurrence that overlaps the selection is not
    // found in either.
    const Range selection = clamped(text, selectedRange);
    const Range before{0, selection.location};
    const Range after{selection.end(), text.size() - selection.end()};
    const bool backwards = options & BackwardsSearch;
    Range found = rangeOfStringOptionsRange(text, find, options, backwards ? before : after);
    if (!found.found() && wrap)
        found = rangeOfStringOptionsRange(text, find, options, backwards ? after : before);
    return found;
}

Range rangeOfPatternFromSetRange(QStringView text, const CharacterTest &set, Range range)
{
    range = clamped(text, range);
    const qsizetype end = range.end();
    for (qsizetype i = range.location; i < end; ++i) {
        if (!set(text[i].unicode()))
            continue;
        // The allowance for a separator depends on the first character alone. With a set of digits
        // "x12.5,3" gives {1, 4}: the "." is taken, the "," ends the run. A separator that belongs
        // to the set is accepted before this rule and does not use it up.
        const bool number = QV_IsDigit(text[i].unicode());
        bool separatorTaken = false;
        qsizetype j = i + 1;
        while (j < end) {
            const char16_t c = text[j].unicode();
            if (set(c)) {
                ++j;
            } else if (number && !separatorTaken && (c == u',' || c == u'.')) {
                separatorTaken = true;
                ++j;
            } else {
                break;
            }
        }
        return {i, j - i};
    }
    return {};
}

Range rangeOfCharactersFromSetOptionsRange(QStringView text, const CharacterTest &set, unsigned options,
                                           Range range)
{
    // The range limits only where the run may begin. Going forward in "ab12cd" with a set of
    // digits, the range {0, 3} still gives {2, 2}, although the run passes its end.
    range = clamped(text, range);
    const qsizetype start = firstIndex(range.location, range.end(), options,
                                       [&](qsizetype i) { return inSet(set, text[i].unicode(), options); });
    if (start < 0)
        return {};
    // The end is searched with the same options, up to the end of the whole
    // text, as the platform's own search would.
    const qsizetype stop = firstIndex(start, text.size(), options,
                                      [&](qsizetype i) { return !inSet(set, text[i].unicode(), options); });
    return {start, (stop < 0 ? text.size() : stop) - start};
}

Range rangeOfCharactersFromSetOptions(QStringView text, const CharacterTest &set, unsigned options)
{
    return rangeOfCharactersFromSetOptionsRange(text, set, options, {0, text.size()});
}

Range rangeOfCharactersFromSet(QStringView text, const CharacterTest &set)
{
    return rangeOfCharactersFromSetOptions(text, set, LiteralSearch);
}

// ---- Attributed strings and lines

void qvAppendStringAttributes(QVAttributedString &string, QStringView text, const QVAttributedRun &attributes)
{
    // Returning here keeps runs of length 0 out of the list.
    if (text.isEmpty())
        return;
    string.string.append(text);
    // Text with the attributes of the last run lengthens that run, so neighbours appended here
    // always differ. The length held in `attributes` is ignored: a new run gets that of the text,
    // which keeps the lengths in step with the string.
    if (!string.runs.isEmpty() && sameRunAttributes(string.runs.last(), attributes)) {
        string.runs.last().length += int(text.size());
        return;
    }
    QVAttributedRun run = attributes;
    run.length = int(text.size());
    string.runs.append(run);
}

void qvAppendString(QVAttributedString &string, QStringView text)
{
    qvAppendStringAttributes(string, text, QVAttributedRun());
}

qsizetype numberOfLines(QStringView text)
{
    qsizetype lines = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            continue; // CR LF is one break
        // A break counts only when something follows it. "a\r\nb\n" has 2 lines: the CR is passed
        // over, the first LF counts and the last one does not.
        if ((c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85) && i + 1 < n)
            ++lines;
    }
    return lines;
}

} // namespace QVStringAdditions
