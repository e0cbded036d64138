/*
 * Fixes the exact results of the text functions: folding to capitals without accents, scanning
 * into words and numbers, whole word searches and replacements, clean-up, searches in ranges and
 * runs of attributes. Most tests walk a table of cases and put the input in the failure message,
 * so a changed rule shows as the row that broke. The tests share no state; the three helpers below
 * only convert texts. Two notions of equality run through the cases and must not be mixed up: some
 * functions ignore case alone, others ignore accents as well.
 */
#include "values/QVTextFolding.h"

#include <gtest/gtest.h>

using namespace QVStringAdditions;
using namespace Qt::StringLiterals;

namespace {

// Gives UTF-8, which gtest prints as readable text when a comparison fails.
std::string u8(QStringView text)
{
    return text.toString().toStdString();
}
// Turns a token list into one text that can be compared with a literal. An empty list and a list
// with one empty token both give an empty text, so the two cannot be told apart here.
std::string joined(const QStringList &list)
{
    return list.join(u'|').toStdString();
}
// Reads up to the terminating zero, so a literal with an embedded U+0000 would be cut there.
QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// ---- Folding table

TEST(QVTextFolding, FoldsEveryUnitAsTheTableSays)
{
    struct Case
    {
        char16_t in, out;
    };
    // The rows sit on the edges of the folded ranges. For example a and z fold, but their
    // neighbours ` and { stay, and 0x10D gives C while 0x10E stays as it is. Moving a bound by one
    // therefore breaks a row.
    const Case cases[] = {
        {u'a', u'A'},   {u'z', u'Z'},   {u'A', u'A'},   {u'0', u'0'},   {u'`', u'`'},     {u'{', u'{'},
        {0xC0, u'A'},   {0xC6, u'A'},   {0xE6, u'A'},   {0x100, u'A'},  {0x105, u'A'}, // À Æ æ Ā ą
        {0xC7, u'C'},   {0xE7, u'C'},   {0x106, u'C'},  {0x10D, u'C'},                 // Ç ç Ć č
        {0x10E, 0x10E}, {0x111, 0x111},                                                // Ď đ stay
        {0xC8, u'E'},   {0xEB, u'E'},   {0x112, u'E'},  {0x11B, u'E'},                 // È ë Ē ě
        {0x11C, 0x11C}, {0x127, 0x127},                                                // Ĝ ħ stay
        {0xCC, u'I'},   {0xEF, u'I'},   {0x128, u'I'},  {0x12D, u'I'},                 // Ì ï Ĩ ĭ
        {0x12E, 0x12E}, {0x142, 0x142},                                                // Į ł stay
        {0xD1, u'N'},   {0xF1, u'N'},   {0x143, u'N'},  {0x149, u'N'},                 // Ñ ñ Ń ŉ
        {0x14A, 0x14A}, {0x14B, 0x14B},                                                // Ŋ ŋ stay
        {0xD2, u'O'},   {0xF6, u'O'},   {0x14C, u'O'},  {0x152, u'O'},  {0x153, u'O'}, // Ò ö Ō Œ œ
        {0x154, 0x154}, {0x167, 0x167},                                                // Ŕ ŧ stay
        {0xD9, u'U'},   {0xFC, u'U'},   {0x168, u'U'},  {0x173, u'U'},                 // Ù ü Ũ ų
        {0x174, 0x174}, {0x175, 0x175},                                                // Ŵ ŵ stay
        {0xDD, u'Y'},   {0xFD, u'Y'},   {0xFE, u'Y'},   {0xFF, u'Y'},   {0x176, u'Y'},    {0x178, u'Y'},
        {0xDE, 0xDE},   {0xD0, 0xD0},   {0xF0, 0xF0},   {0xD8, 0xD8},   {0xF8, 0xF8}, // Þ Ð ð Ø ø
        {0xDF, 0xDF},   {0xD7, 0xD7},   {0xF7, 0xF7},   {0xB5, 0xB5},   {0xAA, 0xAA}, // ß × ÷ µ ª
        {0x179, 0x179}, {0x17F, 0x17F}, {0x3B1, 0x3B1}, {0x44F, 0x44F}, {0xFB01, 0xFB01}, {0xFFFF, 0xFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(Uppr_Unichar_NoDiac(c.in)), int(c.out)) << std::hex << "U+" << int(c.in);

    // Beyond Latin Extended-A nothing changes.
    for (int c = 0x17A; c <= 0xFFFF; ++c)
        ASSERT_EQ(int(Uppr_Unichar_NoDiac(char16_t(c))), c) << std::hex << "U+" << c;
    // This fails the build, not the run, if the function can no longer be evaluated as a constant
    // expression.
    static_assert(Uppr_Unichar_NoDiac(u'\u00E9') == u'E', "usable at compile time");
}

TEST(QVTextFolding, WordCharactersAreLatinLettersDigitsAndMicro)
{
    struct Case
    {
        char16_t c;
        bool alnum, letter;
    };
    // A letter is also alphanumeric in each row, and a digit is alphanumeric only. The micro sign
    // U+00B5 counts as a letter, while the Greek mu U+03BC, which looks the same, does not.
    // Letters that the folding table leaves alone, such as ß and ø, are not word characters, so
    // the scanners split words at them.
    const Case cases[] = {
        {u'a', true, true},    {u'Z', true, true},    {u'7', true, false},    {0xE9, true, true}, // é
        {0xB5, true, true},    {0x152, true, true},   {0xDF, false, false},   {0xF8, false, false}, // µ Œ ß ø
        {0x3BC, false, false}, {0x436, false, false}, {u'_', false, false},   {u' ', false, false}, // μ ж
        {0xB2, false, false},  {0xAA, false, false},  {0x0660, false, false}, {0, false, false}, // ² ª ٠
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QV_IsAlphaNum(c.c), c.alnum) << std::hex << "U+" << int(c.c);
        EXPECT_EQ(QV_IsLetter(c.c), c.letter) << std::hex << "U+" << int(c.c);
    }
}

TEST(QVTextFolding, FoldsWholeTexts)
{
    EXPECT_EQ(uppr_str_diac(q(u"Élève")), q(u"ELEVE"));
    EXPECT_EQ(uppr_str_diac(q(u"ELEVE")), q(u"ELEVE"));
    EXPECT_EQ(uppr_str_diac(q(u"Cœur d'Ægir")), q(u"COUR D'AGIR")); // ligatures give one letter
    // A unit without a fold is copied where it stands: Ω and ß stay while the letters around them
    // become capitals.
    EXPECT_EQ(uppr_str_diac(q(u"Ωmega ß Straße")), q(u"ΩMEGA ß STRAßE"));
    EXPECT_EQ(uppr_str_diac(q(u"日本 😀")), q(u"日本 😀")); // surrogates pass through
    // A null text stays null; for an empty text only the emptiness is checked.
    EXPECT_TRUE(uppr_str_diac(QString()).isNull());
    EXPECT_TRUE(uppr_str_diac(QStringLiteral("")).isEmpty());

    // In place over a raw buffer.
    char16_t buffer[] = u"àbç";
    // One unit in gives one unit out, so the result fits into the source buffer. The length 3
    // leaves out the terminating zero.
    uppr_str_diac(buffer, 3, buffer);
    EXPECT_EQ(QStringView(buffer, 3), u"ABC");

    // Only the first four characters are clipped to U+00BF.
    EXPECT_EQ(uppr_str_diac_latin1(q(u"ßaøΩßß")), q(u"\u00BFA\u00BF\u00BFßß"));
    // Folding comes before clipping: é is U+00E9, above the limit, and still gives E.
    EXPECT_EQ(uppr_str_diac_latin1(q(u"éa")), q(u"EA"));
    EXPECT_TRUE(uppr_str_diac_latin1(QString()).isEmpty());
}

TEST(QVTextFolding, ComparesFoldedCharactersThenLengths)
{
    struct Case
    {
        const char16_t *a, *b;
        // Exactly -1, 0 or 1, since the loop compares the value and not just its sign.
        int result;
    };
    // Length decides only when all shared positions are equal: abc comes before abcd, but b comes
    // after A whatever follows.
    const Case cases[] = {
        {u"eclair", u"Éclair", 0}, {u"abc", u"abcd", -1}, {u"abcd", u"abc", 1}, {u"", u"", 0},
        {u"", u"a", -1},           {u"b", u"A", 1},       {u"a", u"B", -1},     {u"Zoé", u"zoe", 0},
        {u"ß", u"t", 1},      // ß stays U+00DF, above every capital
        {u"Œuf", u"oeuf", 1}, // Œ is one O: "OUF" against "OEUF"
        {u"z", u"é", 1},      // é is E, not a letter after z
    };
    for (const Case &c : cases) {
        EXPECT_EQ(uppr_compare_string(QStringView(c.a), QStringView(c.b)), c.result)
            << u8(c.a) << " " << u8(c.b);
        // Swapping the sides must negate the result, so a sort built on the function sees a
        // consistent order. A result of 0 stays 0.
        EXPECT_EQ(uppr_compare_string(QStringView(c.b), QStringView(c.a)), -c.result);
    }
}

// ---- Scanners and tokens

TEST(QVTextFolding, ScannersSplitWordsNumbersAndPunctuation)
{
    enum Kind
    {
        Words,
        WordsAndNumbers,
        WordsPunctuationAndNumbers
    };
    struct Case
    {
        Kind kind;
        const char16_t *text;
        // The expected tokens in UTF-8 with a bar between them, the form that joined() returns. An
        // empty text means no token at all.
        const char *tokens;
    };
    // A number takes at most one comma or point, and only after a digit. In 1.5.3 the token 1.5
    // ends at the second point, which is dropped, and 3 starts anew; 12,,3 gives "12," and 3 in
    // the same way. The second scanner lets digits follow letters, so abc12 is one token, but a
    // token that begins with a digit ends at a letter, so 1a gives two. The third splits in both
    // directions, as 1h30 and µs2 show.
    const Case cases[] = {
        {Words, u"Straße", "Stra|e"},
        {Words, u"µm2", "µm2"},
        {Words, u"  hello, wörld!", "hello|wörld"},
        {Words, u"1.5 x_y", "1|5|x|y"},
        {Words, u"αβγ дом", ""},
        {Words, u"", ""},
        {WordsAndNumbers, u"abc12 12,5 3.", "abc12|12,5|3."},
        {WordsAndNumbers, u"12,,3", "12,|3"},
        {WordsAndNumbers, u"x1.5", "x1|5"},
        {WordsAndNumbers, u"1a", "1|a"},
        {WordsAndNumbers, u"1.5.3", "1.5|3"},
        {WordsPunctuationAndNumbers, u"1:30", "1|:|30"},
        {WordsPunctuationAndNumbers, u"1.5", "1.5"},
        {WordsPunctuationAndNumbers, u"1.5.3", "1.5|3"},
        {WordsPunctuationAndNumbers, u"2 1:30,5", "2|1|:|30,5"},
        {WordsPunctuationAndNumbers, u"1h30", "1|h|30"},
        {WordsPunctuationAndNumbers, u"12,", "12,"},
        {WordsPunctuationAndNumbers, u"µs2", "µs|2"},
        {WordsPunctuationAndNumbers, u"a+b-c", "a|+|b|-|c"},
        {WordsPunctuationAndNumbers, u"§\"~'^_@&#()<=>!", "§|\"|~|'|^|_|@|&|#|(|)|<|=|>|!"},
        {WordsPunctuationAndNumbers, u"x/y;z% ,.", "x|y|z"},
        {WordsPunctuationAndNumbers, u"ßa", "a"},
    };
    for (const Case &c : cases) {
        const QStringView text(c.text);
        // The third scanner also returns punctuation such as : or +, one unit per token, but drops
        // the slash, the semicolon, the percent sign and a comma or point outside a number. The
        // first two drop all of these.
        const QStringList tokens = c.kind == Words             ? wordArray(text)
                                   : c.kind == WordsAndNumbers ? wordAndNumberArray(text)
                                                               : wordPunctAndNumberArray(text);
        EXPECT_EQ(joined(tokens), c.tokens) << "kind " << c.kind << ": " << u8(text);
    }
}

TEST(QVTextFolding, ScannersHonourStartAndEndIndexes)
{
    const char16_t text[] = u"ab cd,ef";
    // Starts at a value that no expected result has, so the first check shows that the call writes
    // the length.
    qsizetype length = 99;
    // The arguments are the text, the end index, the start index and the length found. The result
    // is an index into the whole text, not counted from the start. A start inside a word is taken
    // as it is: from index 1 the rest of "ab" is the word b, with length 1.
    EXPECT_EQ(LX_MotSuivant(text, 4, 1, length), 1);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(LX_MotSuivant(text, 4, 2, length), 3);
    EXPECT_EQ(length, 1); // the end index cuts "cd"
    // With the start at the end nothing is left, so the index is -1 and the length is set back to
    // 0 instead of keeping the last value.
    EXPECT_EQ(LX_MotSuivant(text, 4, 4, length), -1);
    EXPECT_EQ(length, 0);
    // Index 5 is the comma, which follows no digit here and is skipped, so the word is "ef" at 6.
    EXPECT_EQ(LX_MotOuNombreSuivant(text, 8, 5, length), 6);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(LX_MotPunctOuNombreSuivant(text, 8, 9, length), -1);
    const char16_t number[] = u"12.5";
    EXPECT_EQ(LX_MotPunctOuNombreSuivant(number, 3, 0, length), 0);
    EXPECT_EQ(length, 3); // "12." within the end
}

TEST(QVTextFolding, CountsAndPicksWords)
{
    const QString text = q(u"un, deux; trois");
    EXPECT_EQ(wordCount(text), 3);
    EXPECT_EQ(wordCount(u""), 0);
    // Words count from 1. Numbers outside 1 to wordCount(), here 0 and 4, give a null text rather
    // than an empty one.
    EXPECT_EQ(wordNum(text, 2), QStringLiteral("deux"));
    EXPECT_EQ(wordNum(text, 3), QStringLiteral("trois"));
    EXPECT_TRUE(wordNum(text, 0).isNull());
    EXPECT_TRUE(wordNum(text, 4).isNull());
    QStringList seen;
    // The callback receives a view, so it copies the word in order to keep it.
    wordEnumerator(text, [&seen](QStringView word) { seen.append(word.toString()); });
    EXPECT_EQ(seen, wordArray(text));
}

TEST(QVTextFolding, TestsWholeTextsForDigitsNumbersAndWordCharacters)
{
    // An empty text passes, so a caller that needs at least one digit has to test for emptiness as
    // well. A sign or a decimal point fails.
    EXPECT_TRUE(isNumeric(u""));
    EXPECT_TRUE(isNumeric(u"0123"));
    EXPECT_FALSE(isNumeric(u"-1"));
    EXPECT_FALSE(isNumeric(u"1.2"));
    EXPECT_TRUE(isFloat(u"12.5", u'.'));
    EXPECT_TRUE(isFloat(u"12.", u'.'));
    // No digit is required: the rule is digits with at most one separator, which a lone separator
    // and an empty text both meet.
    EXPECT_TRUE(isFloat(u".", u'.'));
    EXPECT_TRUE(isFloat(u"", u'.'));
    EXPECT_FALSE(isFloat(u"1.2.3", u'.'));
    EXPECT_FALSE(isFloat(u"12,5", u'.'));
    // Without a second argument the separator is the comma, so 12,5 passes and 12.5 fails, the
    // reverse of the calls above.
    EXPECT_TRUE(isFloat(u"12,5"));
    EXPECT_FALSE(isFloat(u"12.5"));
    EXPECT_TRUE(isAlphaNumeric(u""));
    EXPECT_TRUE(isAlphaNumeric(u"Élève2µ"));
    EXPECT_FALSE(isAlphaNumeric(u"Straße"));
    EXPECT_FALSE(isAlphaNumeric(u"a b"));
}

TEST(QVTextFolding, TrimsBlanks)
{
    // The line separator U+2028 counts as a blank too. A text of blanks alone comes back empty but
    // not null.
    const QString onlyBlanks = trimBlanks(q(u" \t\n\u2028 "));
    EXPECT_TRUE(onlyBlanks.isEmpty());
    EXPECT_FALSE(onlyBlanks.isNull());
    EXPECT_EQ(trimBlanks(q(u" a b \r\n")), QStringLiteral("a b"));
}

// ---- Plain finds and replacements: case-blind only, accents count

TEST(QVTextFolding, PlainFindsAreCaseBlindButNotAccentBlind)
{
    EXPECT_TRUE(qvHasCaseInsensitivePrefix(u"Bonjour", u"bON"));
    // É and é differ only in case and match, while E and é in the next check differ by an accent
    // and do not.
    EXPECT_TRUE(qvHasCaseInsensitivePrefix(q(u"Été"), q(u"éT")));
    EXPECT_FALSE(qvHasCaseInsensitivePrefix(q(u"Ete"), q(u"été")));
    EXPECT_FALSE(qvHasCaseInsensitivePrefix(u"ab", u"abc"));
    // An empty prefix matches nothing here, unlike startsWith() in Qt, which accepts one. The
    // suffix function follows the same rule.
    EXPECT_FALSE(qvHasCaseInsensitivePrefix(u"ab", QStringView()));
    EXPECT_TRUE(qvHasCaseInsensitiveSuffix(u"Liste.TXT", u".txt"));
    EXPECT_FALSE(qvHasCaseInsensitiveSuffix(u"txt", u".txt"));
    EXPECT_FALSE(qvHasCaseInsensitiveSuffix(u"ab", QStringView()));

    EXPECT_TRUE(qvFindString(u"abc", u"bc"));
    EXPECT_FALSE(qvFindString(u"abc", u"BC"));
    // An empty search text counts as not found, although indexOf() in Qt would report it at 0.
    EXPECT_FALSE(qvFindString(u"abc", u""));
    EXPECT_TRUE(qvFindStringCaseInsensitive(u"abc", u"BC"));
    EXPECT_FALSE(qvFindStringCaseInsensitive(q(u"Éa"), u"ea"));
    EXPECT_FALSE(qvFindStringCaseInsensitive(u"abc", u""));
}

TEST(QVTextFolding, ReplacesEveryOccurrenceAndDeletesSpaces)
{
    EXPECT_EQ(qvStringByReplacingStringByString(u"a-b-c"_s, u"-", u"+"), u"a+b+c"_s);
    EXPECT_EQ(qvReplaceStringByString(u"Ab ab"_s, u"ab", u"x"), u"Ab x"_s);
    EXPECT_EQ(qvReplaceStringCaseInsensitiveByString(u"Ab ab AB"_s, u"ab", u"x"), u"x x x"_s);
    EXPECT_EQ(qvReplaceStringCaseInsensitiveByString(q(u"Éb eb"), u"eb", u"x"), q(u"Éb x"));
    EXPECT_TRUE(qvStringByReplacingStringByString(QString(), u"a", u"b").isEmpty());
    // An empty search text leaves the text as it is. QString::replace() would insert the
    // replacement around each character instead.
    EXPECT_EQ(qvStringByReplacingStringByString(u"abc"_s, u"", u"x"), u"abc"_s);

    // A space in the last position is kept and the others go: "a b " loses only the inner one, "a
    // " keeps one of three, and a text that is a single space stays unchanged.
    EXPECT_EQ(qvStringByDeletingSpaces(u"a b "_s), u"ab "_s);
    EXPECT_EQ(qvStringByDeletingSpaces(u" a b"_s), u"ab"_s);
    EXPECT_EQ(qvStringByDeletingSpaces(u"a   "_s), u"a "_s);
    EXPECT_EQ(qvStringByDeletingSpaces(u" "_s), u" "_s);
    EXPECT_TRUE(qvStringByDeletingSpaces(QString()).isEmpty());
}

// ---- Whole words

TEST(QVTextFolding, FindsWholeWordsAndWordBeginnings)
{
    // The searches differ in what bounds a match and in what counts as equal. The first two need a
    // boundary on both sides, WordNumeric looks only at neighbouring digits, and the last two need
    // a boundary on the left alone.
    enum Function
    {
        Word,
        WordCaseInsensitive,
        WordNumeric,
        WordBeginning,
        FoldedWordBeginning
    };
    struct Case
    {
        Function function;
        const char16_t *text, *word;
        bool found;
    };
    // A match with a word character beside it is a miss, and the search goes on one past its end.
    // In "abab ab" the match at 0 ends before index 2, the next search starts at 3 and finds the
    // word at 5. In "xa-a-" the match at 1 ends before 3, the next search starts at 4, and the
    // occurrence at 3 is passed over. WordNumeric accepts 12 in "a12b" because letters do not
    // extend a number.
    const Case cases[] = {
        {Word, u"x ab.", u"ab", true},
        {Word, u"xab", u"ab", false},
        {Word, u"ab", u"ab", true},
        {Word, u"abab ab", u"ab", true},
        {Word, u"Ab", u"ab", false},    // literal
        {Word, u"éab", u"ab", false},   // é is a word character
        {Word, u"ßab", u"ab", true},    // ß is not
        {Word, u"µab", u"ab", false},   // the micro sign is
        {Word, u"ab_x", u"ab", true},   // "_" separates words
        {Word, u"xa-a-", u"a-", false}, // after a miss the next search starts one past its end
        {Word, u"", u"ab", false},
        {Word, u"ab", u"", false},
        {WordCaseInsensitive, u"x AB.", u"ab", true},
        {WordCaseInsensitive, u"xAB", u"ab", false},
        {WordCaseInsensitive, u"x ÁB", u"ab", false}, // accents count
        {WordCaseInsensitive, u"x áb", u"ÁB", true},
        {WordNumeric, u"a12b", u"12", true},
        {WordNumeric, u"123", u"12", false},
        {WordNumeric, u"112 12", u"12", true},
        {WordBeginning, u"éclair clair", u"cla", true},
        {WordBeginning, u"Classe", u"cla", true},
        {WordBeginning, u"éclair", u"cla", false},
        {WordBeginning, u"déclare", u"cla", false},
        {WordBeginning, u"x-clar", u"CLA", true},
        {WordBeginning, u"ÉCLAIR", u"écl", true},  // case-blind
        {WordBeginning, u"ECLAIR", u"écl", false}, // not accent-blind
        {WordBeginning, u"a", u"", false},
        {FoldedWordBeginning, u"éclair clair", u"CLA", true},
        {FoldedWordBeginning, u"ECLAIR", u"écl", true}, // accent-blind too
        {FoldedWordBeginning, u"Éclair", u"ecl", true},
        {FoldedWordBeginning, u"déclare", u"cla", false},
        {FoldedWordBeginning, u"Straße", u"e", true}, // ß separates words
        {FoldedWordBeginning, u"µm", u"µ", true},
        {FoldedWordBeginning, u"xa a", u"a", true},
        {FoldedWordBeginning, u" aab", u"ab", false},
        {FoldedWordBeginning, u"ab", u"abc", false},
        {FoldedWordBeginning, u"--a", u"-a", false}, // the mismatching "-" is not a new beginning
        {FoldedWordBeginning, u"- -a", u"-a", true},
        {FoldedWordBeginning, u"", u"a", false},
        {FoldedWordBeginning, u"a", u"", false},
    };
    for (const Case &c : cases) {
        const QStringView text(c.text), word(c.word);
        // Stays false when no case of the switch applies, so a new Function value needs its own
        // case below.
        bool found = false;
        switch (c.function) {
        case Word:
            found = qvFindWord(text, word);
            break;
        case WordCaseInsensitive:
            found = qvFindWordCaseInsensitive(text, word);
            break;
        case WordNumeric:
            found = qvFindWordNumeric(text, word);
            break;
        case WordBeginning:
            found = qvFindWordBeginningWith(text, word);
            break;
        case FoldedWordBeginning:
            found = QVCFCharactersFindWordBeginningWith(text, word);
            break;
        }
        EXPECT_EQ(found, c.found) << "function " << c.function << ": " << u8(word) << " in " << u8(text);
    }

    // Each prefix must begin some word, in any order and in any case. In the next line "ont"
    // occurs only inside "dupont", so the whole call fails.
    EXPECT_TRUE(qvFindWordsBeginningWith(u"jean dupont", {u"dup"_s, u"JE"_s}));
    EXPECT_FALSE(qvFindWordsBeginningWith(u"jean dupont", {u"dup"_s, u"ont"_s}));
    // With no prefixes there is nothing to miss, so the result is true.
    EXPECT_TRUE(qvFindWordsBeginningWith(u"jean", {}));
}

TEST(QVTextFolding, ReplacesWholeWords)
{
    struct Case
    {
        bool caseInsensitive;
        const char16_t *text, *word, *replacement, *result;
    };
    // The search resumes after the inserted text, which is why a replacement that holds the word
    // ends. The left neighbour is read from the text as already changed: in "++" the first +
    // becomes a, so the second one follows a word character and stays. With - as the replacement
    // the boundary remains and both are replaced.
    const Case cases[] = {
        {false, u"a b a", u"a", u"a a", u"a a b a a"}, // the replacement holds the word: no endless loop
        {false, u"cat", u"cat", u"cat cat", u"cat cat"},
        {false, u"x", u"x", u"xx", u"xx"},
        {false, u"ab abc ab", u"ab", u"x", u"x abc x"},
        {false, u"abab ab", u"ab", u"x", u"abab x"},
        {false, u"ab", u"ab", u"", u""},
        {false, u"Ab ab", u"ab", u"x", u"Ab x"},
        {false, u"éab ab", u"ab", u"x", u"éab x"},
        {false, u"++", u"+", u"a", u"a+"}, // the second "+" now follows the inserted "a"
        {false, u"++", u"+", u"-", u"--"},
        {false, u"---", u"--", u"x", u"x-"}, // no overlap with a replaced occurrence
        {false, u"none here", u"ab", u"x", u"none here"},
        {false, u"", u"ab", u"x", u""},
        {true, u"Ab ab AB", u"ab", u"x", u"x x x"},
        {true, u"Áb ab", u"ab", u"x", u"Áb x"},
    };
    for (const Case &c : cases) {
        const QStringView text(c.text);
        const QString result = c.caseInsensitive
                                   ? qvReplaceWordCaseInsensitiveByString(text, c.word, c.replacement)
                                   : qvReplaceWordByString(text, c.word, c.replacement);
        // Compared as UTF-8, so a null result and an empty one count as equal.
        EXPECT_EQ(u8(result), u8(c.result)) << u8(c.word) << " in " << u8(text);
    }
}

TEST(QVTextFolding, ReplacesTheFirstOccurrenceOnlyWhenItIsAWholeWord)
{
    struct Case
    {
        const char16_t *text, *word;
        bool replaced;
        const char16_t *result;
    };
    // Only the first occurrence is examined. In "sub su" it is the one at 0, followed by b, so the
    // function returns false and leaves the text alone without trying the word at 4.
    const Case cases[] = {
        {u"sub sub", u"su", false, u"sub sub"},
        {u"sub su", u"su", false, u"sub su"}, // a later whole word does not count
        {u"su sub su", u"su", true, u"X sub su"},
        {u"(su)", u"su", true, u"(X)"},
        {u"abc", u"", false, u"abc"},
    };
    for (const Case &c : cases) {
        // The function changes its argument, so each row works on a fresh copy.
        QString text = q(c.text);
        EXPECT_EQ(qvReplaceWordByWord(text, c.word, u"X"), c.replaced) << u8(c.text);
        EXPECT_EQ(u8(text), u8(c.result));
    }
}

// ---- Flattening and clean-up

TEST(QVTextFolding, FlattensAndCleansUp)
{
    // Each line break or bracket unit and the semicolon gives one space, so \r\n leaves two. The
    // ends are trimmed afterwards, which removes the space left by U+2028.
    EXPECT_EQ(qvFlattenedColumnName(q(u" a\r\nb[c];d\u2028")), q(u"a  b c  d"));
    // A title keeps its brackets, its semicolon and U+2029; here the newline becomes a space and
    // the ends are trimmed.
    EXPECT_EQ(qvFlattenedColumnTitle(q(u"  a\nb[c];\u2029x ")), q(u"a b[c];\u2029x"));
    // No trimming here: the leading space stays, and U+2028 adds a space before the final one. A
    // tab is left alone.
    EXPECT_EQ(qvFlattenedString(q(u" a\rb\u2028 ")), q(u" a b  "));
    EXPECT_EQ(qvFlattenedString(q(u"a\tb")), q(u"a\tb"));
    EXPECT_TRUE(qvFlattenedColumnName(QString()).isEmpty());

    // The tab is dropped but still parts two runs of spaces. Each run shrinks to one space, which
    // leaves two.
    EXPECT_EQ(qvCleanedUpString(q(u"  a  \t b ")), q(u"a  b"));
    EXPECT_EQ(qvCleanedUpString(q(u"a     b")), q(u"a b"));
    // U+0001 and U+001E are removed without a space in their place, while U+001F is kept.
    EXPECT_EQ(qvCleanedUpString(q(u"a\u0001b\u001Ec\u001Fd")), q(u"abc\u001Fd"));
    const QString blank = qvCleanedUpString(q(u" \t "));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_FALSE(blank.isNull());
}

TEST(QVTextFolding, GreatestCommonPrefixFromAnIndex)
{
    struct Case
    {
        const char16_t *text, *other;
        // The number of leading units taken without comparison. With 1, "abcdef" against "xbcdef"
        // gives "a" although the first units differ, and the equal units after it do not lengthen
        // the prefix. A count beyond the text, such as 5 for "abc", gives the whole text.
        qsizetype n;
        const char16_t *prefix;
    };
    const Case cases[] = {
        {u"abcdef", u"abcxyz", 0, u"abc"}, {u"abcdef", u"abcxyz", 2, u"abc"},
        {u"abcdef", u"xbcdef", 1, u"a"},   {u"abcdef", u"xbcdef", 0, u""},
        {u"abc", u"abcdef", 1, u"abc"},    {u"abc", u"ab", 0, u"ab"},
        {u"abc", u"abc", 5, u"abc"},       {u"abc", u"", 0, u""},
        {u"abc", u"ab", 2, u"ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(u8(qvGreatestPrefixWithStringFromIndex(c.text, c.other, c.n)), u8(c.prefix))
            << u8(c.text) << " / " << u8(c.other) << " from " << c.n;
}

// ---- Searches in ranges

TEST(QVTextFolding, FindBarSearchSkipsTheSelectionAndWraps)
{
    const QStringView text = u"one two one two";
    struct Case
    {
        // A location and a length. The search leaves out the selected units and runs on from the
        // end of the selection, or back from its start.
        Range selection;
        unsigned options;
        bool wrap;
        // A default Range means that nothing was found.
        Range found;
    };
    // The word stands at 0 and 8. From the selection {8, 3} a forward search starts at 11 and
    // finds nothing, and with wrapping it goes on from the beginning and finds {0, 3}. An empty
    // selection at 0 excludes nothing, so the match at 0 counts.
    const Case cases[] = {
        {{0, 3}, 0, false, {8, 3}},
        {{8, 3}, 0, false, {}},
        {{8, 3}, 0, true, {0, 3}},
        {{8, 3}, BackwardsSearch, false, {0, 3}},
        {{0, 3}, BackwardsSearch, false, {}},
        {{0, 3}, BackwardsSearch, true, {8, 3}},
        {{0, 0}, 0, false, {0, 3}},
        {{100, 5}, 0, true, {0, 3}}, // a selection beyond the text is clamped
    };
    for (const Case &c : cases)
        EXPECT_EQ(findStringSelectedRangeOptionsWrap(text, u"one", c.selection, c.options, c.wrap), c.found)
            << c.selection.location << "," << c.selection.length << " options " << c.options;
    // Wrapping does not return the selected occurrence itself: with the whole text selected there
    // is nothing before or after it to search.
    EXPECT_FALSE(findStringSelectedRangeOptionsWrap(u"one", u"one", {0, 3}, 0, true).found());
}

TEST(QVTextFolding, RangeSearchOptions)
{
    struct Case
    {
        const char16_t *text, *find;
        unsigned options;
        Range found;
    };
    // The options are bits and combine. AnchoredSearch ties the match to the start of the range,
    // or to its end together with BackwardsSearch, so "abc" in "xabc" fails when anchored without
    // it.
    const Case cases[] = {
        {u"xONE", u"one", 0, {}},
        {u"xONE", u"one", CaseInsensitiveSearch, {1, 3}},
        {u"l'été", u"ete", 0, {}},
        {u"l'été", u"ete", DiacriticInsensitiveSearch, {2, 3}},
        {u"l'été", u"ETE", DiacriticInsensitiveSearch, {}}, // case still counts
        {u"l'été", u"ETE", DiacriticInsensitiveSearch | CaseInsensitiveSearch, {2, 3}},
        {u"abcabc", u"abc", BackwardsSearch, {3, 3}},
        {u"abcabc", u"abc", AnchoredSearch | BackwardsSearch, {3, 3}},
        {u"xabc", u"abc", AnchoredSearch, {}},
        {u"abc", u"", 0, {}},
    };
    for (const Case &c : cases) {
        const QStringView text(c.text);
        EXPECT_EQ(rangeOfStringOptionsRange(text, c.find, c.options, {0, text.size()}), c.found)
            << u8(c.find) << " in " << u8(text) << " options " << c.options;
    }
    // The range covers units 1 to 5, so the match at 0 is out of reach and the one at 3 just fits.
    // With length 4 in the next check the last c is cut off. The outer parentheses keep the comma
    // in the braces from splitting the macro argument.
    EXPECT_EQ(rangeOfStringOptionsRange(u"abcabc", u"abc", 0, {1, 5}), (Range{3, 3}));
    EXPECT_EQ(rangeOfStringOptionsRange(u"abcabc", u"abc", 0, {1, 4}), Range{});
}

TEST(QVTextFolding, RunsOfCharactersFromASet)
{
    const CharacterTest digits = characterSetWithCharactersInString(u"0123456789"_s);
    const CharacterTest letters = characterSetWithCharactersInString(u"a0123456789"_s);
    struct Case
    {
        const char16_t *text;
        // Points to one of the sets above, which must outlive the table.
        const CharacterTest *set;
        Range range, run;
    };
    // A run that begins with a digit may take one separator, even at its end: "12.5.6" gives 12.5
    // and "1,,2" gives "1,".
    const Case cases[] = {
        {u"ab 12.5 x", &digits, {0, 9}, {3, 4}},
        {u"12.5.6", &digits, {0, 6}, {0, 4}},
        {u"12,", &digits, {0, 3}, {0, 3}},
        {u"1,,2", &digits, {0, 4}, {0, 2}},
        {u"a1.5", &letters, {0, 4}, {0, 2}}, // a run that begins with a letter takes no separator
        {u"1234", &digits, {1, 2}, {1, 2}},  // stays within the range
        {u"x", &digits, {0, 1}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rangeOfPatternFromSetRange(c.text, *c.set, c.range), c.run) << u8(c.text);

    const CharacterTest dateLetters = characterSetWithCharactersInString(u"XWDMY"_s);
    EXPECT_EQ(rangeOfCharactersFromSet(u"aDMYb", dateLetters), (Range{1, 3}));
    EXPECT_EQ(rangeOfCharactersFromSet(u"abc", dateLetters), Range{});
    // The run goes on past the end of the range.
    EXPECT_EQ(rangeOfCharactersFromSetOptionsRange(u"aDMYb", dateLetters, LiteralSearch, {0, 2}),
              (Range{1, 3}));
    // The letters at 0 and 1 lie before the range and are ignored, so the run is the one at 3.
    EXPECT_EQ(rangeOfCharactersFromSetOptionsRange(u"DMaDM", dateLetters, LiteralSearch, {2, 3}),
              (Range{3, 2}));
    // The set holds capitals only, so lower case letters match through the option alone; the same
    // call without it finds nothing.
    EXPECT_EQ(rangeOfCharactersFromSetOptions(u"admyz", dateLetters, CaseInsensitiveSearch), (Range{1, 3}));
    EXPECT_EQ(rangeOfCharactersFromSetOptions(u"admyz", dateLetters, 0), Range{});
}

// ---- Attributed strings and lines

TEST(QVTextFolding, AppendsToAttributedStrings)
{
    QVAttributedString string;
    QVAttributedRun bold;
    bold.hasFont = true;
    bold.font = {QStringLiteral("Helvetica-Bold"), 12.0, 0};
    qvAppendStringAttributes(string, u"ab", bold);
    // The attributes equal those of the last run, so that run grows from 2 to 4 instead of a
    // second one being added.
    qvAppendStringAttributes(string, u"cd", bold);
    // A plain append does not inherit the bold font but opens a run without one. The empty append
    // after it adds no run.
    qvAppendString(string, u"e");
    qvAppendString(string, u"");
    EXPECT_EQ(string.string, QStringLiteral("abcde"));
    ASSERT_EQ(string.runs.size(), 2);
    EXPECT_EQ(string.runs[0].length, 4);
    EXPECT_TRUE(string.runs[0].hasFont);
    EXPECT_EQ(string.runs[1].length, 1);
    EXPECT_FALSE(string.runs[1].hasFont);
}

TEST(QVTextFolding, CountsLines)
{
    EXPECT_EQ(numberOfLines(u""), 1);
    EXPECT_EQ(numberOfLines(u"a"), 1);
    EXPECT_EQ(numberOfLines(u"a\nb"), 2);
    // \r\n is one break and a lone \r is another, which makes three lines.
    EXPECT_EQ(numberOfLines(u"a\r\nb\rc"), 3);
    // A break at the very end opens no further line.
    EXPECT_EQ(numberOfLines(u"a\n"), 1);
}
