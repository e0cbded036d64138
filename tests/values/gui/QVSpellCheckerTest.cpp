// The words a spelling checker is asked about, and the program's checker
// over the system's Hunspell dictionaries (skipped where none is there).
#include "values/QVLocalization.h"
#include "values/gui/QVHunspellChecker.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Knows a few words; any other word is misspelled.
class SpellCheckerTestWords : public QVSpellChecker
{
public:
    // "l'eau" is one entry, so a checker that split words at the apostrophe would ask for parts
    // that are not here and report them.
    QSet<QString> words{QStringLiteral("le"),    QStringLiteral("café"),  QStringLiteral("est"),
                        QStringLiteral("chaud"), QStringLiteral("l'eau"), QStringLiteral("Zürich")};
    bool available = true;
    // Records each word asked about, in order. It is mutable because isCorrect() is const.
    mutable QStringList asked;
    bool isAvailable() const override { return available; }
    bool isCorrect(const QString &word) const override
    {
        asked.append(word);
        return words.contains(word);
    }
};

using Range = QVSpellChecker::Range;

} // namespace

TEST(SpellChecker, MisspelledRangesAskOnlyWordsWithLetters)
{
    // A range is a start and a length. In "12,5 kg A-42 le" the word kg gives {5, 2} and the A
    // before the hyphen gives {8, 1}, while 12,5 and 42 hold no letter and are not asked about.
    struct Case
    {
        const char *text;
        QList<Range> expected;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"le café est chaud", {}},
        {"le cafe est chaud", {{3, 4}}},
        {"lle café", {{0, 3}}},
        {"café, chaud; l'eau!", {}},
        {"12,5 kg A-42 le", {{5, 2}, {8, 1}}},
        {"  chaud  xqz", {{9, 3}}},
        {"Zürich zurich", {{7, 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SpellCheckerTestWords checker;
        // Positions count characters of the decoded string, not bytes: in "Zürich zurich" the
        // second word starts at 7, though the ü takes two bytes in the source text.
        EXPECT_EQ(checker.misspelledRanges(QString::fromUtf8(c.text)), c.expected);
        for (const QString &word : checker.asked)
            EXPECT_TRUE(std::any_of(word.begin(), word.end(), [](QChar ch) { return ch.isLetter(); }))
                << word.toStdString();
    }
}

TEST(SpellChecker, WithoutADictionaryNothingIsMisspelled)
{
    SpellCheckerTestWords checker;
    checker.available = false;
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("xqz wvk")).isEmpty());
    // The empty result does not come from asking and ignoring the answers: an unavailable checker
    // is not asked at all.
    EXPECT_TRUE(checker.asked.isEmpty());
}

TEST(SpellChecker, TheCheckerInUseIsTheOneATestInstalls)
{
    SpellCheckerTestWords checker;
    QVSpellChecker::setCurrent(&checker);
    EXPECT_EQ(&QVSpellChecker::current(), &checker);
    // Must happen before the checker goes out of scope, since the one in use is the object itself
    // and not a copy.
    QVSpellChecker::setCurrent(nullptr);
    EXPECT_NE(&QVSpellChecker::current(), &checker);
}

TEST(SpellChecker, AMissingDictionaryIsNotAvailableAndJudgesNothing)
{
    QVHunspellChecker checker({QStringLiteral("xx_NONE")});
    EXPECT_FALSE(checker.isAvailable());
    EXPECT_TRUE(checker.dictionaryPath().isEmpty());
    // Without a dictionary every word counts as correct, so a missing one leaves a text unmarked
    // instead of marking all of it.
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("qwxz")));
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("qwxz")).isEmpty());
}

TEST(SpellChecker, TheLanguagesOfTheProgramAskForTheirOwnDictionaries)
{
    // Only the first name, the one tried before others, is fixed here; a language may list more
    // names after it.
    EXPECT_EQ(QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::French).first(),
              QStringLiteral("fr_FR"));
    EXPECT_EQ(QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::German).first(),
              QStringLiteral("de_DE"));
    EXPECT_EQ(QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::Spanish).first(),
              QStringLiteral("es_ES"));
    EXPECT_EQ(QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::English).first(),
              QStringLiteral("en_US"));
}

// The real library, with whichever of the two dictionaries is installed.
TEST(SpellChecker, HunspellJudgesWordsOfItsDictionary)
{
    struct Case
    {
        // Names to try for one language, since the same dictionary may be installed under a longer
        // or a shorter name.
        QStringList names;
        const char *right;
        const char *wrong;
        const char *text;
        QList<Range> expected;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("en_US")}, "house", "hoouse", "the hoouse is red", {{4, 6}}},
        {{QStringLiteral("fr_FR"), QStringLiteral("fr")}, "maison", "maisonn", "une maisonn rouge", {{4, 7}}},
    };
    // Counts the dictionaries really tried. If none is installed the test reports itself as
    // skipped, where it would otherwise pass without having checked a word.
    int checked = 0;
    for (const Case &c : cases) {
        QVHunspellChecker checker(c.names);
        if (!checker.isAvailable())
            continue;
        SCOPED_TRACE(checker.dictionaryPath().toStdString());
        ++checked;
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(c.right)));
        EXPECT_FALSE(checker.isCorrect(QString::fromUtf8(c.wrong)));
        EXPECT_EQ(checker.misspelledRanges(QString::fromUtf8(c.text)), c.expected);
    }
    if (checked == 0)
        GTEST_SKIP() << "no Hunspell dictionary installed";
}
