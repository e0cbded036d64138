// The sorted set of a column's distinct texts that completion looks up.
#include "model/QVCompletionIndex.h"

#include "support/RunningLanguage.h"

#include <gtest/gtest.h>

TEST(CompletionIndex, LooksUpPrefixesWithoutRegardToCaseAndCompletesWithIt)
{
    QVCompletionIndex index({u"Bordeaux"_qs, u"bordure"_qs, u"Annecy"_qs, u"Bordeaux"_qs, u""_qs, u"Brest"_qs,
                             u"Élan"_qs, u"écrin"_qs});
    EXPECT_EQ(index.count(), 6);
    struct Case
    {
        QString prefix;
        QStringList texts;
        QString completion;
    };
    const std::vector<Case> cases{
        {u"bor"_qs, {u"Bordeaux"_qs, u"bordure"_qs}, u"bordure"_qs},
        {u"Bor"_qs, {u"Bordeaux"_qs, u"bordure"_qs}, u"Bordeaux"_qs},
        {u"B"_qs, {u"Bordeaux"_qs, u"bordure"_qs, u"Brest"_qs}, u"Bordeaux"_qs},
        {u"x"_qs, {}, u""_qs},
        // Accents still count: a plain e is not an e with an acute accent.
        {u"e"_qs, {}, u""_qs},
        {u"é"_qs, {u"écrin"_qs, u"Élan"_qs}, u"écrin"_qs},
        {u""_qs, {}, u""_qs},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(index.textsWithPrefix(c.prefix, 10), c.texts) << c.prefix.toStdString();
        EXPECT_EQ(index.completionOfPrefix(c.prefix), c.completion) << c.prefix.toStdString();
    }
    EXPECT_EQ(index.textsWithPrefix(u"b"_qs, 1), QStringList{u"Bordeaux"_qs});
    EXPECT_EQ(index.textsWithPrefix(u""_qs, 2, true), (QStringList{u"Annecy"_qs, u"Bordeaux"_qs}));
}

TEST(CompletionIndex, FollowsEditsByCountingCells)
{
    QVCompletionIndex index({u"Lyon"_qs, u"Lyon"_qs, u"Nantes"_qs});
    index.replace(u"Lyon"_qs, u"Lille"_qs);
    EXPECT_TRUE(index.contains(u"Lyon"_qs)); // one cell still shows it
    index.replace(u"Lyon"_qs, u""_qs);
    EXPECT_FALSE(index.contains(u"Lyon"_qs));
    EXPECT_EQ(index.textsWithPrefix(u"l"_qs, 10), QStringList{u"Lille"_qs});
    index.remove(u"absent"_qs);
    EXPECT_EQ(index.count(), 2);
}

// The list comes in the order of the column's sort, the running language's:
// an accented letter among its letter's texts (Álvarez before Azur), ñ a
// letter of its own in Spanish alone; a beginning still counts accents,
// that of its last letter too.
TEST(CompletionIndex, ListsTextsInTheOrderOfTheRunningLanguage)
{
    const QStringList texts{u"Muro"_qs,    u"Muñoz"_qs,   u"Munoz"_qs, u"Zúñiga"_qs,        u"Álvarez"_qs,
                            u"Alvarez"_qs, u"Azur"_qs,    u"Pérez"_qs, u"Mun\u0303eca"_qs, u"Pezuela"_qs,
                            u"Peña"_qs,    u"Penalva"_qs, u"ALVAREZ"_qs};
    struct Case
    {
        const char *language;
        QString prefix;
        QStringList listed;
    };
    const std::vector<Case> cases{
        {"Spanish", u"mu"_qs, {u"Munoz"_qs, u"Mun\u0303eca"_qs, u"Muñoz"_qs, u"Muro"_qs}},
        {"French", u"mu"_qs, {u"Mun\u0303eca"_qs, u"Munoz"_qs, u"Muñoz"_qs, u"Muro"_qs}},
        {"Spanish", u"mun"_qs, {u"Munoz"_qs}},
        {"French", u"mun"_qs, {u"Munoz"_qs}},
        {"Spanish", u"MUÑ"_qs, {u"Mun\u0303eca"_qs, u"Muñoz"_qs}},
        {"Spanish", u"a"_qs, {u"ALVAREZ"_qs, u"Alvarez"_qs, u"Azur"_qs}},
        {"Spanish", u"á"_qs, {u"Álvarez"_qs}},
        {"Spanish", u"pe"_qs, {u"Penalva"_qs, u"Peña"_qs, u"Pezuela"_qs}},
        {"French", u"p"_qs, {u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs, u"Pezuela"_qs}},
        {"Spanish", u"p"_qs, {u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs, u"Pezuela"_qs}},
        {"German", QString(),
         {u"ALVAREZ"_qs, u"Alvarez"_qs, u"Álvarez"_qs, u"Azur"_qs, u"Mun\u0303eca"_qs, u"Munoz"_qs,
          u"Muñoz"_qs, u"Muro"_qs, u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs, u"Pezuela"_qs, u"Zúñiga"_qs}},
    };
    for (const Case &c : cases) {
        RunningLanguage language(c.language);
        const QVCompletionIndex index(texts);
        EXPECT_EQ(index.textsWithPrefix(c.prefix, 20, true), c.listed)
            << c.language << " " << c.prefix.toStdString();
    }
}
