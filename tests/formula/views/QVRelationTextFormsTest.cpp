// The forms of a formula and the editing aids' plain functions, as tables.
#include "formula/views/QVRelationTextForms.h"
#include "formula/views/QVRelationCompletion.h"

#include <gtest/gtest.h>

using namespace QVRelationTextForms;

namespace {

// The third title holds the reference syntax's own delimiters, so it can only be written
// flattened, as "a b c".
const std::vector<Column> kColumns = {{QStringLiteral("Rang 1"), QStringLiteral("Prix")},
                                      {QStringLiteral("Rang 2"), QStringLiteral("Qte")},
                                      {QStringLiteral("Rang 3"), QStringLiteral("a;b[c]")}};

// Gives the current title for a reference being written. An identifier that no column has yields a
// null string, which ends up as an empty title.
QString titleOf(const QString &identifier)
{
    for (const Column &column : kColumns)
        if (column.identifier == identifier)
            return column.title;
    return QString();
}

Piece P(const char *text)
{
    return Piece::plain(QString::fromUtf8(text));
}
Piece T(const char *identifier, const char *title)
{
    return Piece::token(QString::fromUtf8(identifier), QString::fromUtf8(title));
}
Piece U(const char *source)
{
    return Piece::unmatched(QString::fromUtf8(source));
}

// One round trip: the text is read in the given format with the edited column left out, compared
// with the pieces, then written back in the stored form.
struct FormCase
{
    const char *text;
    quint32 format;
    const char *edited;
    QList<Piece> displayed;
    const char *storedBack; // null: the text itself
};

} // namespace

TEST(QVRelationTextForms, TextToDisplayedFormAndBack)
{
    // A "[" that opens no reference is dropped while a "]" stays: "x[]y" reads as "x]y", "x[y" as
    // "xy", and "[" alone as no pieces at all. Those rows therefore need their own storedBack, as
    // do the pasteboard ones, whose titles are not part of the stored form.
    const QList<FormCase> cases = {
        {"[Rang 1]*[Rang 2]", StoredFormat, "", {T("Rang 1", "Prix"), P("*"), T("Rang 2", "Qte")}, nullptr},
        {"[Prix;Rang 1]*[Qte;Rang 2]",
         PasteboardFormat,
         "",
         {T("Rang 1", "Prix"), P("*"), T("Rang 2", "Qte")},
         "[Rang 1]*[Rang 2]"},
        // The flattened title of a column with delimiters in its title.
        {"[Rang 3]", StoredFormat, "", {T("Rang 3", "a b c")}, nullptr},
        {"[a b c;Rang 3]", PasteboardFormat, "", {T("Rang 3", "a b c")}, "[Rang 3]"},
        {"[", StoredFormat, "", {}, ""},
        {"x[]y", StoredFormat, "", {P("x]y")}, "x]y"},
        {"x[y", StoredFormat, "", {P("xy")}, "xy"},
        {"[]", StoredFormat, "", {P("]")}, "]"},
        // Unmatched references keep the text they were read from.
        {"[Rang 9]+1", StoredFormat, "", {U("[Rang 9]"), P("+1")}, nullptr},
        // A pasted reference binds by title only: one holding a column's
        // identifier names no column, and is not written back as that column.
        {"[Rang 1]", PasteboardFormat, "", {U("[Rang 1;]")}, "[Rang 1;]"},
        {"[Rang 1]", PasteboardFormat, "Rang 1", {U("[Rang 1;]")}, "[Rang 1;]"},
        {"[Qte;Rang 2;x]", PasteboardFormat, "", {U("[Qte;Rang 2;x]")}, nullptr},
        // The edited column is never matched.
        {"[Rang 2]*2", StoredFormat, "Rang 2", {U("[Rang 2]"), P("*2")}, nullptr},
        {"[Qte;Rang 2]", PasteboardFormat, "Rang 2", {U("[Qte;Rang 2]")}, nullptr},
        // White space stays where it was.
        {" [Rang 1] * 2 ", StoredFormat, "", {P(" "), T("Rang 1", "Prix"), P(" * 2 ")}, nullptr},
        {"Si([Rang 1] > 2; \"a;b\"; \"c\")",
         StoredFormat,
         "",
         {P("Si("), T("Rang 1", "Prix"), P(" > 2; \"a;b\"; \"c\")")},
         nullptr},
    };
    for (const FormCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QList<Piece> displayed = tokenizedString(text, c.format, kColumns, QString::fromUtf8(c.edited));
        EXPECT_EQ(displayed, c.displayed) << c.text;
        // Written in StoredFormat whatever the row was read from, so "[Prix;Rang 1]" comes back as
        // "[Rang 1]".
        const QString back = untokenizedString(displayed, StoredFormat, titleOf);
        EXPECT_EQ(back, c.storedBack ? QString::fromUtf8(c.storedBack) : text) << c.text;
    }
}

TEST(QVRelationTextForms, PasteboardFormWritesFlattenedTitles)
{
    // The title written comes from titleOf, not from the token. Rang 8 is no column of kColumns,
    // so its token gives "[;Rang 8]" and "Vieux" is lost, while the unmatched piece is copied out
    // as its source text.
    const QList<Piece> displayed = {
        T("Rang 1", "Prix"),  P("*"),       T("Rang 2", "Qte"), P("+"), T("Rang 3", "a b c"),
        T("Rang 8", "Vieux"), U("[Rang 9]")};
    EXPECT_EQ(untokenizedString(displayed, PasteboardFormat, titleOf),
              QStringLiteral("[Prix;Rang 1]*[Qte;Rang 2]+[a b c;Rang 3][;Rang 8][Rang 9]"));
    EXPECT_EQ(untokenizedString({}, PasteboardFormat, titleOf), QString());
}

TEST(QVRelationTextForms, PastedReferencesBindByTitle)
{
    // Another list: Prix is Rang 7 there, and there is no Qte.
    const std::vector<Column> other = {{QStringLiteral("Rang 7"), QStringLiteral("Prix")},
                                       {QStringLiteral("Rang 8"), QStringLiteral("Total")}};
    // The title decides: Prix binds to Rang 7 although the reference says Rang 1. Qte has no
    // namesake here and keeps its whole source, title included, so that it can still bind when
    // pasted elsewhere.
    EXPECT_EQ(tokenizedString(u"[Prix;Rang 1]*[Qte;Rang 2]", PasteboardFormat, other, QString()),
              (QList<Piece>{T("Rang 7", "Prix"), P("*"), U("[Qte;Rang 2]")}));

    // Namesakes: the one the reference came from, else the last.
    const std::vector<Column> twins = {{QStringLiteral("Rang 1"), QStringLiteral("Prix")},
                                       {QStringLiteral("Rang 4"), QStringLiteral("Prix")},
                                       {QStringLiteral("Rang 5"), QStringLiteral("Prix")}};
    EXPECT_EQ(tokenizedString(u"[Prix;Rang 4]", PasteboardFormat, twins, QString()),
              (QList<Piece>{T("Rang 4", "Prix")}));
    EXPECT_EQ(tokenizedString(u"[Prix;Rang 1]", PasteboardFormat, twins, QString()),
              (QList<Piece>{T("Rang 1", "Prix")}));
    // Rang 9 is none of the three namesakes, so the last one, Rang 5, is taken.
    EXPECT_EQ(tokenizedString(u"[Prix;Rang 9]", PasteboardFormat, twins, QString()),
              (QList<Piece>{T("Rang 5", "Prix")}));
    // With Rang 5 edited, it is no candidate any more and the last namesake left is Rang 4.
    EXPECT_EQ(tokenizedString(u"[Prix;Rang 9]", PasteboardFormat, twins, QStringLiteral("Rang 5")),
              (QList<Piece>{T("Rang 4", "Prix")}));
}

TEST(QVRelationTextForms, ColourRanges)
{
    // Function names match in any case because this predicate says so; the constant nil is matched
    // by colourRanges() itself, in lower case only, which is why "NIL" has no range.
    const auto isFunction = [](QStringView word) {
        return word.compare(u"Somme", Qt::CaseInsensitive) == 0 ||
               word.compare(u"Si", Qt::CaseInsensitive) == 0;
    };
    using K = ColourKind;
    struct Case
    {
        const char16_t *text;
        QList<ColourRange> ranges;
    };
    // Each range is start, length and kind. A point is no word character, so "3.5" gives two
    // numbers of one digit, at 0 and 2. A doubled quote closes one string and opens the next:
    // "a""b" gives {0,3} and {3,3}. A string left open runs to the end of the text.
    const QList<Case> cases = {
        {u"1+nil", {{0, 1, K::Number}, {2, 3, K::Constant}}},
        {u"3.5", {{0, 1, K::Number}, {2, 1, K::Number}}},
        {u"SOMME(1;2)", {{0, 5, K::Function}, {6, 1, K::Number}, {8, 1, K::Number}}},
        {u"somme(x)", {{0, 5, K::Function}}},
        {u"sOmMe", {{0, 5, K::Function}}},
        {u"\"ab\" + 2", {{0, 4, K::Quoted}, {7, 1, K::Number}}},
        {u"1 & \"open", {{0, 1, K::Number}, {4, 5, K::Quoted}}},
        {u"\"a\"\"b\"", {{0, 3, K::Quoted}, {3, 3, K::Quoted}}},
        // A word runs over blanks between word characters: neither of
        // these is a number or a function.
        {u"1 2", {}},
        {u"si 1", {}},
        {u"[Rang 1]", {}},
        {u"\uFFFC*12", {{2, 2, K::Number}}},
        {u"x_1 nil", {}},
        {u"NIL", {}},
        {u"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(colourRanges(c.text, isFunction), c.ranges) << QString::fromUtf16(c.text).toStdString();
}

TEST(QVRelationTextForms, BracketMatches)
{
    struct Case
    {
        QString text;
        qsizetype position;
        std::optional<qsizetype> match;
    };
    // The search follows at most 100 nested brackets. The 100 pairs fill positions 0 to 199 and
    // their outermost two find each other; with 101 pairs, positions 0 to 201, the outermost two
    // find nothing from either end.
    QString deep(101, u'(');
    deep += QString(101, u')');
    QString hundred(100, u'(');
    hundred += QString(100, u')');
    // Brackets must close in the order they opened and by their own kind: in "([)]" the ")" meets
    // an open "[" and the search from 0 fails. A position holding no bracket has no match either.
    const QList<Case> cases = {
        {QStringLiteral("(a)"), 2, 0},
        {QStringLiteral("(a)"), 0, 2},
        {QStringLiteral("(a[b]c)"), 0, 6},
        {QStringLiteral("(a[b]c)"), 4, 2},
        {QStringLiteral("{x(y)}"), 5, 0},
        {QStringLiteral("a)"), 1, std::nullopt},
        {QStringLiteral("(a]"), 0, std::nullopt},
        {QStringLiteral("(a]"), 2, std::nullopt},
        {QStringLiteral("([)]"), 0, std::nullopt},
        {QStringLiteral("a"), 0, std::nullopt},
        {QStringLiteral("(("), 0, std::nullopt},
        {hundred, 0, 199},
        {hundred, 199, 0},
        {deep, 0, std::nullopt},
        {deep, 201, std::nullopt},
    };
    // Only the first 20 characters are printed, since the nested texts are over 200 long.
    for (const Case &c : cases)
        EXPECT_EQ(matchingBracket(c.text, c.position), c.match)
            << c.text.left(20).toStdString() << " @" << c.position;
}

TEST(QVRelationTextForms, Placeholders)
{
    const QString text = QStringLiteral("Si(<#test#>;<#a#>;<#sinon#>)");
    //                                    0123456789012345678901234567
    using R = Range;
    struct Case
    {
        const char *what;
        R selection;
        std::optional<R> next;
        std::optional<R> previous;
    };
    // The search starts from the selection and does not wrap round: after the last placeholder
    // there is no next, before the first no previous. A location of -1 means no selection, and
    // each direction then starts from its own end, giving {3,8} forwards and {18,9} backwards.
    const QList<Case> cases = {
        {"caret at start", R{0, 0}, R{3, 8}, std::nullopt},
        {"no position", R{-1, 0}, R{3, 8}, R{18, 9}},
        {"first selected", R{3, 8}, R{12, 5}, std::nullopt},
        {"one-letter selected", R{12, 5}, R{18, 9}, R{3, 8}},
        {"last selected", R{18, 9}, std::nullopt, R{12, 5}},
        {"caret at the end", R{28, 0}, std::nullopt, R{18, 9}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nextPlaceholder(text, c.selection), c.next) << c.what;
        EXPECT_EQ(previousPlaceholder(text, c.selection), c.previous) << c.what;
    }
    EXPECT_FALSE(nextPlaceholder(u"abc", R{0, 0}));
    // An opening mark without its closing one is no placeholder.
    EXPECT_FALSE(nextPlaceholder(u"<#abc", R{0, 0}));

    // Double-clicking a word of a placeholder selects the whole of it.
    EXPECT_EQ(placeholderAroundSelection(text, R{5, 4}), (R{3, 8}));
    // Position 14 is the "a" of the placeholder that starts at 12, so the selection grows by two
    // characters on each side.
    EXPECT_EQ(placeholderAroundSelection(text, R{14, 1}), (R{12, 5}));
    EXPECT_EQ(placeholderAroundSelection(text, R{0, 2}), std::nullopt);
    EXPECT_EQ(placeholderAroundSelection(u"<#a#> b", R{6, 1}), std::nullopt);
    // The "b" lies between a "<#" and a "#>", but the "#>" at 3 already closed that placeholder,
    // so the range must not stretch to the later one.
    EXPECT_EQ(placeholderAroundSelection(u"<#a#> b #>", R{6, 1}), std::nullopt);
}

TEST(QVRelationTextForms, CompletionWords)
{
    using R = Range;
    struct Case
    {
        const char16_t *text;
        R selection;
        std::optional<R> word;
    };
    // A caret takes the whole word around it, on both sides: in "1+prix*2" a caret at 3 gives
    // {2,4}. A selection starts the word at its own start and a line break ends it, so {1,5} over
    // "abc\ndef" gives only "bc".
    const QList<Case> cases = {
        {u"pr", R{2, 0}, R{0, 2}},       {u"1+pr", R{4, 0}, R{2, 2}},   {u"1+prix*2", R{3, 0}, R{2, 4}},
        {u"1+ ", R{3, 0}, std::nullopt}, {u"(", R{1, 0}, std::nullopt}, {u"été", R{3, 0}, R{0, 3}},
        {u"abc\ndef", R{1, 5}, R{1, 2}}, {u"", R{0, 0}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(completionWordRange(c.text, c.selection), c.word)
            << QString::fromUtf16(c.text).toStdString();

    // An opening bracket before the word belongs to the range, so that completing "[pr" replaces
    // the bracket too.
    EXPECT_EQ(rangeForUserCompletion(u"1+[pr", R{5, 0}), (R{2, 3}));
    EXPECT_EQ(rangeForUserCompletion(u"1+pr_2", R{6, 0}), (R{2, 4}));
    // With no word to complete the location is -1, not an empty range at the caret.
    EXPECT_EQ(rangeForUserCompletion(u"1+", R{2, 0}), (R{-1, 0}));
    // The range goes back to the bracket but ends with the selection, at 3, leaving out the "c".
    EXPECT_EQ(rangeForUserCompletion(u"[abc", R{1, 2}), (R{0, 3}));
    // Accents and case are ignored in the match. Columns come first and functions after, unlike
    // the index below, which sorts both together.
    EXPECT_EQ(completionsForPartialWord(u"pr", {QStringLiteral("Prix"), QStringLiteral("Qte")},
                                        {QStringLiteral("Précédent"), QStringLiteral("Min")}),
              (QStringList{QStringLiteral("Prix"), QStringLiteral("Précédent")}));
    // An empty word matches nothing, though it is a prefix of every title.
    EXPECT_TRUE(completionsForPartialWord(u"", {QStringLiteral("Prix")}, {}).isEmpty());
}

TEST(QVRelationTextForms, CompletionCandidates)
{
    QVRelationCompletionIndex index;
    // The last argument names the edited column, so Qte is left out of the candidates.
    index.setColumns({{QStringLiteral("Rang 1"), QStringLiteral("Prix")},
                      {QStringLiteral("Rang 2"), QStringLiteral("Qte")},
                      {QStringLiteral("Rang 3"), QStringLiteral("Solde")},
                      {QStringLiteral("Rang 4"), QStringLiteral("a;b[c]")},
                      {QStringLiteral("Rang 5"), QStringLiteral("Sommaire")}},
                     QStringLiteral("Rang 2"));
    index.setFunctionNames(
        {QStringLiteral("Somme"), QStringLiteral("Précédent"), QStringLiteral("Sin"), QStringLiteral("Min")});
    using I = QVRelationTextCompletionItem;
    struct Case
    {
        const char *word;
        QList<I> items;
    };
    // Columns and functions share one alphabetical order, so "pr" lists the function Précédent
    // before the column Prix, and "so" puts Sommaire before Somme. Columns are matched and offered
    // by their flattened title: "a b" finds "a b c".
    const QList<Case> cases = {
        {"so",
         {I(I::ColumnType, "Solde", "Rang 3"), I(I::ColumnType, "Sommaire", "Rang 5"),
          I(I::FunctionType, "Somme")}},
        {"SO",
         {I(I::ColumnType, "Solde", "Rang 3"), I(I::ColumnType, "Sommaire", "Rang 5"),
          I(I::FunctionType, "Somme")}},
        {"pre", {I(I::FunctionType, "Précédent")}},
        {"pr", {I(I::FunctionType, "Précédent"), I(I::ColumnType, "Prix", "Rang 1")}},
        {"q", {}}, // the edited column is never offered
        {"a b", {I(I::ColumnType, "a b c", "Rang 4")}},
        {"x", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(index.candidates(QString::fromUtf8(c.word)), c.items) << c.word;
}

TEST(QVRelationTextForms, StoredRangesMapOntoTheDisplayedText)
{
    // "[Rang 1]*+[Rang 2]" shows as T*+T.
    const QList<Piece> pieces = {T("Rang 1", "Prix"), P("*+"), T("Rang 2", "Qte")};
    using R = Range;
    struct Case
    {
        R stored;
        R displayed;
    };
    // A range that touches part of a reference maps to its whole token: {10,6} ends inside the
    // second reference and still gives {3,1}. From "*" to the end, {8,10} covers two plain
    // characters and one token, hence {1,3}. A location of -1 passes through unchanged.
    const QList<Case> cases = {
        {R{8, 1}, R{1, 1}},   // the "*"
        {R{9, 1}, R{2, 1}},   // the "+"
        {R{0, 8}, R{0, 1}},   // the whole first reference
        {R{10, 6}, R{3, 1}},  // inside the second reference
        {R{8, 10}, R{1, 3}},  // from "*" to the end
        {R{18, 0}, R{4, 0}},  // the end
        {R{30, 2}, R{4, 0}},  // past the end: clipped
        {R{-1, 0}, R{-1, 0}}, // before any token
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayedRangeOfStoredRange(pieces, c.stored), c.displayed)
            << c.stored.location << "," << c.stored.length;
}
