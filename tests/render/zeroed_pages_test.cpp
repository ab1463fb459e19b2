#include "render/zeroed_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/software/render_tile.h"

namespace {

bool allZero(const void* p, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0) return false;
    return true;
}

struct Planes {
    int kind = 7;
    float value = 0.5f;
};

}  // namespace

// Below and above the large-page size the memory comes zeroed, writable to
// its last byte, and a large buffer starts on a 2 MB boundary.
TEST(ZeroedPages, BuffersOnBothSidesOfTheLargeSize) {
    const std::size_t sizes[] = {1, 4095, kZeroedPagesMin - 1, kZeroedPagesMin,
                                 kZeroedPagesMin * 5 + 12345};
    for (std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(allocateZeroedPages(bytes));
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(allZero(p, bytes));
        if (bytes >= kZeroedPagesMin) {
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20));
        }
        p[0] = 1;
        p[bytes - 1] = 2;
        freeZeroedPages(p, bytes);
    }
    // A lower large size of the caller's own.
    void* small = allocateZeroedPages(kWorkerPagesMin, kWorkerPagesMin);
    EXPECT_TRUE(allZero(small, kWorkerPagesMin));
    freeZeroedPages(small, kWorkerPagesMin, kWorkerPagesMin);
}

// Large blocks given back are used again for buffers of the same size:
// whatever the last owner wrote, the next one gets zeros, from a single
// thread and from inside a team alike, and after a block was taken for
// overwriting.
TEST(ZeroedPages, BlocksUsedAgainComeBackZero) {
    const std::size_t bytes = kZeroedPagesMin * 3 + 100;
    for (int round = 0; round < 3; ++round) {
        auto* p = static_cast<unsigned char*>(allocateZeroedPages(bytes));
        ASSERT_TRUE(allZero(p, bytes));
        std::memset(p, 0xab, bytes);
        freeZeroedPages(p, bytes);
    }
    // A block taken for overwriting, written and given back, still comes
    // zeroed to the next caller that asks for zeros.
    auto* overwritten = static_cast<unsigned char*>(allocatePagesForOverwrite(bytes));
    std::memset(overwritten, 0xef, bytes);
    freeZeroedPages(overwritten, bytes);
    auto* zeroed = allocateZeroedPages(bytes);
    EXPECT_TRUE(allZero(zeroed, bytes));
    freeZeroedPages(zeroed, bytes);
    void* small = allocatePagesForOverwrite(100);
    std::memset(small, 1, 100);
    freeZeroedPages(small, 100);
    std::vector<int> dirty(4, 0);
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < 4; ++i) {
        auto* p =
            static_cast<unsigned char*>(allocateZeroedPages(kWorkerPagesMin, kWorkerPagesMin));
        dirty[i] = allZero(p, kWorkerPagesMin) ? 0 : 1;
        std::memset(p, 0xcd, kWorkerPagesMin);
        freeZeroedPages(p, kWorkerPagesMin, kWorkerPagesMin);
    }
    EXPECT_EQ(std::vector<int>(4, 0), dirty);
    auto* again =
        static_cast<unsigned char*>(allocateZeroedPages(kWorkerPagesMin, kWorkerPagesMin));
    EXPECT_TRUE(allZero(again, kWorkerPagesMin));
    freeZeroedPages(again, kWorkerPagesMin, kWorkerPagesMin);
}

// Arithmetic slots added by resize stay the zeros the memory came with;
// records are constructed as usual; values given are stored.
TEST(ZeroedPages, AllocatorLeavesNumbersZeroAndConstructsRecords) {
    std::vector<float, ZeroedPagesAllocator<float>> floats;
    floats.resize(kZeroedPagesMin / sizeof(float) + 3);
    EXPECT_TRUE(allZero(floats.data(), floats.size() * sizeof(float)));
    floats.assign(10, 2.5f);
    EXPECT_EQ(2.5f, floats[9]);

    std::vector<Planes, ZeroedPagesAllocator<Planes, kWorkerPagesMin>> records(20000);
    EXPECT_EQ(7, records.front().kind);
    EXPECT_EQ(0.5f, records.back().value);
    records.push_back(Planes{3, 1.0f});
    EXPECT_EQ(3, records.back().kind);
}

// The overwrite allocator takes a kept block as its last owner left it,
// but the vector still writes what it is asked for: resize makes zeros and
// assign the value given, however dirty the block was.
TEST(ZeroedPages, OverwriteAllocatorStillInitialisesWhatTheVectorMakes) {
    const std::size_t count = kWorkerPagesMin / sizeof(std::int32_t) * 4;
    for (int round = 0; round < 2; ++round) {
        auto* dirty = allocatePagesForOverwrite(count * sizeof(std::int32_t), kWorkerPagesMin);
        std::memset(dirty, 0x5a, count * sizeof(std::int32_t));
        freeZeroedPages(dirty, count * sizeof(std::int32_t), kWorkerPagesMin);
        std::vector<std::int32_t, OverwritePagesAllocator<std::int32_t, kWorkerPagesMin>> lists;
        if (round == 0) {
            lists.resize(count);
            EXPECT_TRUE(allZero(lists.data(), count * sizeof(std::int32_t)));
        } else {
            lists.assign(count, -1);
            EXPECT_EQ(std::vector<std::int32_t>(count, -1),
                      std::vector<std::int32_t>(lists.begin(), lists.end()));
        }
    }
}

TEST(ZeroedPages, ArrayIsZeroAndResets) {
    ZeroedArray<TileTriangle, kWorkerPagesMin> array;
    EXPECT_EQ(0u, array.size());
    EXPECT_EQ(nullptr, array.data());
    array.reset(50000);
    ASSERT_EQ(50000u, array.size());
    EXPECT_TRUE(allZero(array.data(), 50000 * sizeof(TileTriangle)));
    array.data()[49999].x[2] = 4.0f;
    array.reset(10);
    EXPECT_TRUE(allZero(array.data(), 10 * sizeof(TileTriangle)));
    array.reset(0);
    EXPECT_EQ(nullptr, array.data());
}

// Records keep their place while the pool grows past a block, and a reset
// pool hands out the same slots again.
TEST(ChunkedPool, RecordsStayAcrossBlocks) {
    ChunkedPool<SampleHit, 1000> pool;
    std::vector<const SampleHit*> places;
    for (int i = 0; i < 2500; ++i) {
        SampleHit hit;
        hit.element = i;
        hit.next = i - 1;
        ASSERT_EQ(i, pool.append(hit));
        places.push_back(&pool[i]);
    }
    for (int i = 0; i < 2500; ++i) {
        EXPECT_EQ(places[i], &pool[i]);
        EXPECT_EQ(i, pool[i].element);
        EXPECT_EQ(i - 1, pool[i].next);
    }
    pool.reset();
    EXPECT_EQ(0, pool.count());
    SampleHit first;
    first.element = -5;
    EXPECT_EQ(0, pool.append(first));
    EXPECT_EQ(places[0], &pool[0]);
    EXPECT_EQ(-5, pool[0].element);
}
