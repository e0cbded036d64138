/*
 * Runs numbered pieces through two callbacks, one that makes a piece's bytes, possibly on several
 * threads, and one that uses them strictly in order. The tests check that order, the limit on how
 * far making may run ahead of use, and that a false from either callback stops the run and makes
 * it return false.
 */
#include "io/QVOrderedPieces.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>
#include <random>

TEST(QVOrderedPieces, PiecesMadeSideBySideAreUsedInOrder)
{
    for (const int threads : {1, 3, 8}) {
        for (const int count : {1, 2, 7, 100}) {
            // Not guarded, unlike the atomic count beside it: the test relies on calls that use
            // pieces never overlapping.
            std::vector<int> used;
            std::atomic<int> made{0};
            const bool all = QVOrderedPieces::run(
                count, threads, 2 * threads,
                [&](int k, QByteArray &bytes) {
                    // Later pieces made first now and then.
                    if (k % 5 == 0)
                        QThread::usleep(200);
                    bytes = QByteArray::number(k);
                    ++made;
                    return true;
                },
                [&](int k, QByteArray &bytes) {
                    EXPECT_EQ(bytes, QByteArray::number(k));
                    used.push_back(k);
                    return true;
                });
            EXPECT_TRUE(all);
            EXPECT_EQ(made, count);
            ASSERT_EQ(int(used.size()), count);
            for (int k = 0; k < count; ++k)
                EXPECT_EQ(used[size_t(k)], k);
        }
    }
}

TEST(QVOrderedPieces, MakersStayWithinTheirLeadOnTheUser)
{
    // Starts at -1 so that piece 0 counts as one ahead: with a lead of 4, pieces 0 to 3 may be
    // made before any is used, as 3 - (-1) = 4.
    std::atomic<int> lastUsed{-1};
    std::atomic<int> furthest{0};
    const int ahead = 4;
    QVOrderedPieces::run(
        60, 3, ahead,
        [&](int k, QByteArray &) {
            furthest = std::max(furthest.load(), k - lastUsed.load());
            return true;
        },
        [&](int k, QByteArray &) {
            QThread::usleep(100);
            lastUsed = k;
            return true;
        });
    EXPECT_LE(furthest, ahead);
}

TEST(QVOrderedPieces, AFailureStopsTheWhole)
{
    // A piece that cannot be made: nothing from it on is used.
    std::vector<int> used;
    EXPECT_FALSE(QVOrderedPieces::run(
        50, 4, 8, [](int k, QByteArray &) { return k != 20; },
        [&](int k, QByteArray &) {
            used.push_back(k);
            return true;
        }));
    // Only the upper bound is checked; how many of the pieces before 20 get used is left open.
    for (const int k : used)
        EXPECT_LT(k, 20);

    // A piece that cannot be used: no later piece is used, and the makers
    // waiting for room end.
    used.clear();
    std::atomic<int> made{0};
    EXPECT_FALSE(QVOrderedPieces::run(
        50, 4, 4,
        [&](int, QByteArray &) {
            ++made;
            return true;
        },
        [&](int k, QByteArray &) {
            used.push_back(k);
            return k != 10;
        }));
    // Pieces 0 to 10: the refused one is recorded before its callback returns false.
    EXPECT_EQ(int(used.size()), 11);
    // At most the 11 pieces used, 4 made ahead and one more in the hands of each of the 4 makers.
    EXPECT_LE(made, 11 + 4 + 4);
}
