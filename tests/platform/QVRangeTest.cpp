/*
 * Checks that compareRange orders ranges by start alone, first on single pairs with exact results,
 * then as the ordering of a sort over ranges unpacked from variants.
 */
#include "platform/QVRange.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(QVRange, CompareRangeIsTheDifferenceOfTheStarts)
{
    constexpr quint32 top = std::numeric_limits<quint32>::max();
    // The difference is held to the limits of qint32: 4294967295 against 0 gives 2147483647, where
    // a wrapped 32-bit subtraction would give -1 and reverse the order.
    const struct
    {
        const char *name;
        QVRange range, other;
        qint32 expected;
    } cases[] = {
        {"earlier", {3, 10}, {10, 1}, -7},
        {"later", {10, 1}, {3, 10}, 7},
        {"same start, other lengths", {5, 1}, {5, 100}, 0},
        {"both empty at zero", {0, 0}, {0, 0}, 0},
        {"largest start against zero", {top, 0}, {0, 0}, std::numeric_limits<qint32>::max()},
        {"zero against the largest start", {0, 0}, {top, 0}, std::numeric_limits<qint32>::min()},
        {"just inside 32 bits", {0x7FFFFFFF, 0}, {0, 0}, 0x7FFFFFFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compareRange(c.range, c.other), c.expected) << c.name;
}

TEST(QVRange, SortsRangesHeldInVariantsByTheirStarts)
{
    // The start 0xF0000000 is above the signed maximum, so a wrapped difference from 40 would be
    // negative and sort it too early.
    const QVariantList ranges{QVariant::fromValue(QVRange{40, 2}), QVariant::fromValue(QVRange{7, 9}),
                              QVariant::fromValue(QVRange{0xF0000000u, 1}),
                              QVariant::fromValue(QVRange{7, 1}), QVariant::fromValue(QVRange{0, 3})};
    std::vector<QVRange> sorted;
    for (const QVariant &value : ranges)
        sorted.push_back(value.value<QVRange>());
    // Ranges with equal starts compare as 0, so only a stable sort guarantees that {7, 9} stays
    // ahead of {7, 1}, as in the list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QVRange &a, const QVRange &b) { return compareRange(a, b) < 0; });
    const std::vector<QVRange> expected{{0, 3}, {7, 9}, {7, 1}, {40, 2}, {0xF0000000u, 1}};
    EXPECT_EQ(sorted, expected);
}
