// Room for large buffers: small requests as plain allocations, large ones
// on whole large pages; either way the room holds what is written to it.
#include "platform/QVLargePages.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

TEST(QVLargePages, RoomOfEverySizeHoldsItsBytes)
{
    const std::size_t minimum = QVLargePages::kLargePageBytes;
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(4096), minimum - 1, minimum,
                                    minimum + 12345, std::size_t(4000000), 3 * minimum}) {
        const std::size_t mappedBefore = QVLargePages::mappedBytes();
        void *room = QVLargePages::allocate(bytes);
        ASSERT_NE(room, nullptr) << bytes;
        if (bytes >= minimum) {
            EXPECT_EQ(std::uintptr_t(room) % QVLargePages::kLargePageBytes, 0u) << bytes;
#ifdef Q_OS_LINUX
            // Counted while held, so that memory figures can add what the allocator does not see.
            EXPECT_GE(QVLargePages::mappedBytes(), mappedBefore + bytes) << bytes;
#endif
        }
        auto *first = static_cast<unsigned char *>(room);
        if (bytes > 0) {
            std::memset(first, 0xA5, bytes);
            EXPECT_EQ(first[0], 0xA5);
            EXPECT_EQ(first[bytes - 1], 0xA5);
        }
        QVLargePages::release(room);
        EXPECT_EQ(QVLargePages::mappedBytes(), mappedBefore) << bytes;
    }
}

TEST(QVLargePages, VectorsGrowAndCopyAsPlainOnes)
{
    QVLargePages::Vector<quint32> numbers;
    const quint32 count = quint32(QVLargePages::kLargePageBytes / sizeof(quint32)) + 1000;
    for (quint32 k = 0; k < count; ++k)
        numbers.push_back(k);
    EXPECT_EQ(std::uintptr_t(numbers.data()) % QVLargePages::kLargePageBytes, 0u);
    const QVLargePages::Vector<quint32> copy = numbers;
    ASSERT_EQ(copy.size(), count);
    EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), quint64(0)), quint64(count) * (count - 1) / 2);
    numbers.resize(3);
    numbers.shrink_to_fit();
    EXPECT_EQ(numbers, (QVLargePages::Vector<quint32>{0, 1, 2}));
}

} // namespace
