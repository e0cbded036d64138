// Chunks of work shared by the calling thread and the free threads of the
// application's pool: each chunk runs once, all have run when run() returns,
// with any number of helpers, none included.
#include "platform/QVPoolChunks.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

struct PoolChunksCase
{
    int count;
    int helpers;
};

class PoolChunksTest : public ::testing::TestWithParam<PoolChunksCase>
{
};

TEST_P(PoolChunksTest, EveryChunkRunsOnceBeforeRunReturns)
{
    const PoolChunksCase c = GetParam();
    for (int round = 0; round < 20; ++round) {
        const auto runs = std::make_unique<std::atomic<int>[]>(std::size_t(std::max(1, c.count)));
        std::vector<int> done(std::size_t(std::max(1, c.count)), 0);
        QVPoolChunks::run(c.count, c.helpers, [&](int k) {
            runs[std::size_t(k)].fetch_add(1);
            done[std::size_t(k)] = k + 1; // read below without any other synchronisation
        });
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(runs[std::size_t(k)].load(), 1) << "chunk " << k;
            EXPECT_EQ(done[std::size_t(k)], k + 1) << "chunk " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, PoolChunksTest,
                         ::testing::Values(PoolChunksCase{0, 7}, PoolChunksCase{1, 7}, PoolChunksCase{2, 0},
                                           PoolChunksCase{64, 0}, PoolChunksCase{64, 3},
                                           PoolChunksCase{1000, 7}, PoolChunksCase{3, 100}),
                         TestNames::by<PoolChunksCase>([](const PoolChunksCase &c) -> std::string {
                             return std::to_string(c.count) + " chunks " + std::to_string(c.helpers) +
                                    " helpers";
                         }));

TEST(PoolChunks, HelpersStayWithinWhatTheMachineRunsAndTheBound)
{
    EXPECT_EQ(QVPoolChunks::helpersFor(0), 0);
    EXPECT_LE(QVPoolChunks::helpersFor(7), 7);
    EXPECT_LE(QVPoolChunks::helpersFor(1000), std::max(0, QThread::idealThreadCount() - 1));
    EXPECT_GE(QVPoolChunks::helpersFor(7), 0);
}

} // namespace
