/*
 * Compares the collation under test with Qt's QCollator, language by language. Each pair of texts
 * is ordered in two ways, by direct comparison and by sort keys, and both must give the collator's
 * answer. Another test reads the same keys in short pieces from each starting point and matches
 * them with the whole key. Languages are plain numbers from 0 to 4, which index the tables here,
 * and the random texts come from fixed seeds, so a failure repeats on the next run.
 */
#include "values/QVTextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Brings the collator's result down to -1, 0 or 1, since only its sign carries meaning and
// ASSERT_EQ needs an exact value.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The plain evaluation: the toolkit's collator of the language, case
// ignored. English orders as every language does where none has its own
// order (the toolkit's C locale compares units instead).
QCollator collatorOf(int language)
{
    // The position is the language number: 0 for other, then English, French, Spanish and German.
    // The index is not checked, so it must lie between 0 and 4.
    static const QLocale::Language languages[] = {QLocale::English, QLocale::English, QLocale::French,
                                                  QLocale::Spanish, QLocale::German};
    QCollator collator{QLocale(languages[language])};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

int compareKeys(const QVTextCollation &collation, const QString &a, const QString &b)
{
    std::vector<std::uint32_t> ka;
    std::vector<std::uint32_t> kb;
    // appendKey adds to the end of the vector, so each key needs an empty one of its own. The
    // length counts UTF-16 units, not characters: U+1F600 counts as two.
    collation.appendKey(reinterpret_cast<const char16_t *>(a.utf16()), std::size_t(a.size()), ka);
    collation.appendKey(reinterpret_cast<const char16_t *>(b.utf16()), std::size_t(b.size()), kb);
    // Vectors compare unit by unit, and a key that is the beginning of another sorts first. The
    // keys must therefore give the right order by this comparison alone.
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

// Texts that try every way of the weights: accents precomposed and apart,
// case, ñ, ß, œ and æ, digits, spaces, punctuation, the empty text, Greek and
// Cyrillic, a lone accent, characters the table leaves out.
QStringList trickyTexts()
{
    return {QString(), u""_qs, u" "_qs, u"a"_qs, u"A"_qs, u"á"_qs, u"a\u0301"_qs, u"Á"_qs, u"ab"_qs,
            u"Ab"_qs, u"áb"_qs, u"abc"_qs, u"Álvarez"_qs, u"Alvarez"_qs, u"Avilés"_qs, u"Azur"_qs,
            u"Bravo"_qs, u"Pérez"_qs, u"Perez"_qs, u"Penalva"_qs, u"Peña"_qs, u"Pen\u0303a"_qs,
            u"Pena"_qs, u"Pezuela"_qs, u"López"_qs, u"Lozano"_qs, u"Muñoz"_qs, u"Munoz"_qs, u"Muro"_qs,
            u"Straße"_qs, u"Strasse"_qs, u"STRASSE"_qs, u"Cœur"_qs, u"Coeur"_qs, u"cœur"_qs, u"Æsop"_qs,
            u"Aesop"_qs, u"Müller"_qs, u"Muller"_qs, u"Mueller"_qs, u"Öz"_qs, u"Oz"_qs, u"élève"_qs,
            u"Élève"_qs, u"eleve"_qs, u"Elève"_qs, u"côte"_qs, u"coté"_qs, u"côté"_qs, u"cote"_qs,
            u"a1"_qs, u"a10"_qs, u"a2"_qs, u"1"_qs, u"10"_qs, u"2"_qs, u"a b"_qs, u"a-b"_qs, u"ab-"_qs,
            u"a.b"_qs, u"a'b"_qs, u"(a)"_qs, u"Código postal"_qs, u"Cuota"_qs, u"Codigo"_qs,
            u"Ωμέγα"_qs, u"омега"_qs, u"Ёлка"_qs, u"Елка"_qs, u"\u0301"_qs, u"a\u0308\u0301"_qs,
            u"\u00E4\u0301"_qs, u"ǘ"_qs, u"u\u0308\u0301"_qs, u"日本"_qs, u"한국"_qs, u"a\u200Bb"_qs,
            u"\uFFFF"_qs, u"ab\uFFFF"_qs, u"ﬁ"_qs, u"fi"_qs, u"ŉ"_qs, u"ĳ"_qs, u"ij"_qs, u"Ø"_qs,
            u"O"_qs, u"Ł"_qs, u"L"_qs, u"Ð"_qs, u"þ"_qs, u"€"_qs, u"$"_qs, u"\t"_qs, u"a\tb"_qs,
            u"x\U0001F600"_qs, u"\U0001D400"_qs};
}

QString randomText(std::mt19937 &random)
{
    // Some pieces are combining marks or end in one, so chance also puts a mark at the start of a
    // text or stacks several on one letter.
    static const QStringList pieces{u"a"_qs, u"A"_qs, u"e"_qs, u"é"_qs, u"É"_qs, u"e\u0301"_qs,
                                    u"n"_qs, u"ñ"_qs, u"N"_qs, u"n\u0303"_qs, u"o"_qs, u"ö"_qs,
                                    u"œ"_qs, u"æ"_qs, u"ß"_qs, u"s"_qs, u"z"_qs, u"ç"_qs,
                                    u"c"_qs, u"h"_qs, u"l"_qs, u"1"_qs, u"9"_qs, u" "_qs,
                                    u"-"_qs, u"'"_qs, u"."_qs, u"\u0308"_qs, u"ü"_qs, u"ø"_qs,
                                    u"ł"_qs, u"Ω"_qs, u"д"_qs, u"\u00A0"_qs, u"ǘ"_qs, u"日"_qs};
    QString text;
    // From 0 to 6 pieces, so the empty text turns up too. The standard fixes the output of mt19937
    // but not that of its distributions, so a plain remainder gives the same texts with every
    // library.
    const int length = int(random() % 7);
    for (int i = 0; i < length; ++i)
        text += pieces[qsizetype(random() % quint32(pieces.size()))];
    return text;
}

// Carries only the language number; the tests fetch it with GetParam.
class QVTextCollationTest : public ::testing::TestWithParam<int>
{
};

// The table's weights and the library's own give the order the toolkit's
// collator gives, text against text: the tricky texts all against all, and
// many texts of chance.
TEST_P(QVTextCollationTest, OrdersAsTheToolkitsCollatorDoes)
{
    const int language = GetParam();
    const QVTextCollation &collation = QVTextCollation::forLanguage(language);
    const QCollator reference = collatorOf(language);
    const QStringList tricky = trickyTexts();
    std::vector<QString> texts(tricky.cbegin(), tricky.cend());
    // The seed differs by language, so each one meets its own random texts, and the same ones on
    // every run.
    std::mt19937 random(4711u + unsigned(language));
    for (int i = 0; i < 1500; ++i)
        texts.push_back(randomText(random));
    for (size_t i = 0; i < texts.size(); ++i) {
        // The tricky texts come first and number fewer than 120, so each of them meets every text,
        // while later ones meet 12 partners drawn by chance. If the tricky list grew past 120, its
        // tail would lose the full comparison.
        const size_t others = i < 120 ? texts.size() : 12;
        for (size_t k = 0; k < others; ++k) {
            const QString &a = texts[i];
            const QString &b = texts[i < 120 ? k : size_t(random() % texts.size())];
            const int expected = sign(reference.compare(a, b));
            // No sign() on this side: compare itself must answer exactly -1, 0 or 1.
            ASSERT_EQ(collation.compare(a, b), expected) << qPrintable(a) << " | " << qPrintable(b);
            ASSERT_EQ(compareKeys(collation, a, b), expected) << qPrintable(a) << " | " << qPrintable(b);
        }
    }
}

// The key read in pieces from any unit on is the whole key's.
TEST_P(QVTextCollationTest, KeysReadInPiecesAreTheWholeKey)
{
    const QVTextCollation &collation = QVTextCollation::forLanguage(GetParam());
    std::mt19937 random(99);
    QStringList texts = trickyTexts();
    for (int i = 0; i < 300; ++i)
        texts << randomText(random);
    for (const QString &text : texts) {
        const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
        const std::size_t length = std::size_t(text.size());
        std::vector<std::uint32_t> whole;
        collation.appendKey(units, length, whole);
        // Worked out once for a text and handed to each keyUnitsFrom call below, whatever the
        // starting point.
        const std::size_t plain = collation.plainBeginning(units, length, 254);
        // The loop runs one step past the end of the key, so that starting at the end and beyond
        // it must both give no units. An empty key is still tried at 0 and 1.
        for (std::size_t from = 0; from <= whole.size() + 1; ++from) {
            std::uint32_t got[3] = {};
            const std::size_t count = collation.keyUnitsFrom(units, length, plain, from, got, 3);
            // For a key of 5 units, starting at 3 leaves 2 and starting at 5 leaves 0. The test on
            // from guards the subtraction, which is unsigned and would wrap to a huge number.
            const std::size_t expected = from < whole.size() ? std::min<std::size_t>(3, whole.size() - from) : 0;
            ASSERT_EQ(count, expected) << qPrintable(text) << " from " << from;
            for (std::size_t k = 0; k < count; ++k)
                ASSERT_EQ(got[k], whole[from + k]) << qPrintable(text) << " from " << from;
        }
    }
}

std::string languageName(const ::testing::TestParamInfo<int> &info)
{
    // Indexed by the language number. GoogleTest builds test names from these, so they must be
    // distinct and hold only letters, digits and underscores.
    static const char *names[] = {"Other", "English", "French", "Spanish", "German"};
    return names[info.param];
}

// A new language number also needs an entry in the tables of collatorOf and languageName, which
// are read without a bounds check.
INSTANTIATE_TEST_SUITE_P(Languages, QVTextCollationTest, ::testing::Values(0, 1, 2, 3, 4), languageName);

// Surnames as a reader of each language orders them: accents break ties
// only, ñ is a letter of its own in Spanish alone.
TEST(QVTextCollation, NamesAsAReaderOfTheLanguageOrdersThem)
{
    struct Case
    {
        int language;
        // Texts in strictly rising order. The French row shows that accents are weighed from the
        // left: "coté" comes before "côte" because the first difference is at the "o".
        QStringList order;
    };
    // "Peña" shows the difference between languages. In Spanish ñ follows n, so "Penalva" comes
    // before "Peña". In French ñ weighs as n at first, so "Peña" reads as "pena", the beginning of
    // "penalva", and comes before it. In German ß weighs as ss, which puts "Straße" between
    // "Strasse" and "Strassen".
    const std::vector<Case> cases{
        {3, {u"Álvarez"_qs, u"Avilés"_qs, u"Azur"_qs, u"Bravo"_qs}},
        {3, {u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs, u"Pezuela"_qs}},
        {3, {u"López"_qs, u"Lozano"_qs}},
        {3, {u"Código postal"_qs, u"Cuota"_qs}},
        {3, {u"Munoz"_qs, u"Muñoz"_qs, u"Muro"_qs}},
        {2, {u"cote"_qs, u"coté"_qs, u"côte"_qs, u"côté"_qs}},
        {2, {u"Eleve"_qs, u"Élève"_qs, u"Elfe"_qs}},
        {2, {u"Pena"_qs, u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs}},
        {4, {u"Muller"_qs, u"Müller"_qs, u"Mulzer"_qs}},
        {4, {u"Strasse"_qs, u"Straße"_qs, u"Strassen"_qs}},
        {1, {u"Aesop"_qs, u"Æsop"_qs, u"Aesopus"_qs}},
    };
    for (const Case &one : cases) {
        const QVTextCollation &collation = QVTextCollation::forLanguage(one.language);
        // Only neighbours are compared, three comparisons for four texts. Each must be strictly
        // less, so a tie fails as well.
        for (qsizetype i = 0; i + 1 < one.order.size(); ++i)
            EXPECT_LT(collation.compare(one.order[i], one.order[i + 1]), 0)
                << one.language << ": " << qPrintable(one.order[i]) << " | " << qPrintable(one.order[i + 1]);
    }
    // Case does not even break a tie: the two texts are equal, not merely close.
    EXPECT_EQ(QVTextCollation::forLanguage(2).compare(u"ÉLÈVE"_qs, u"élève"_qs), 0);
    EXPECT_TRUE(QVTextCollation::forLanguage(3).lettersBeginWith(u"Pérez"_qs, u"pe"_qs));
    // The prefix test goes by letters, not by accents or case: "é" counts as "e" in the line
    // above. In Spanish ñ is another letter than n, so "pen" does not begin "Peña"; in French it
    // does.
    EXPECT_FALSE(QVTextCollation::forLanguage(3).lettersBeginWith(u"Peña"_qs, u"pen"_qs));
    EXPECT_TRUE(QVTextCollation::forLanguage(2).lettersBeginWith(u"Peña"_qs, u"pen"_qs));
}

} // namespace
