// The sorted set of a column's distinct texts that completion looks up.
#include "model/QVCompletionIndex.h"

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

// The list comes in the order of the column's sort: an accented letter right
// after its plain letter; a beginning counts the accent of its last letter.
TEST(CompletionIndex, ListsAccentedTextsRightAfterTheirPlainLetter)
{
    QVCompletionIndex index({u"Muro"_qs, u"Muñoz"_qs, u"Munoz"_qs, u"Zúñiga"_qs, u"Álvarez"_qs, u"Alvarez"_qs,
                             u"Azur"_qs, u"Mun\u0303eca"_qs});
    EXPECT_EQ(index.textsWithPrefix(u"mu"_qs, 10),
              (QStringList{u"Munoz"_qs, u"Mun\u0303eca"_qs, u"Muñoz"_qs, u"Muro"_qs}));
    EXPECT_EQ(index.textsWithPrefix(u"mun"_qs, 10), QStringList{u"Munoz"_qs});
    EXPECT_EQ(index.textsWithPrefix(u"MUÑ"_qs, 10), (QStringList{u"Mun\u0303eca"_qs, u"Muñoz"_qs}));
    EXPECT_EQ(index.textsWithPrefix(u"a"_qs, 10), (QStringList{u"Alvarez"_qs, u"Azur"_qs}));
    EXPECT_EQ(index.textsWithPrefix(QString(), 10, true),
              (QStringList{u"Alvarez"_qs, u"Azur"_qs, u"Álvarez"_qs, u"Munoz"_qs, u"Mun\u0303eca"_qs,
                           u"Muñoz"_qs, u"Muro"_qs, u"Zúñiga"_qs}));
}
