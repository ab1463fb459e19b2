#include "app/global_memory_block.h"

#include <cstdint>

#include "win32_gtest.h"

TEST(GlobalMemoryBlock, AllocatesLockedMovableBlocksAndReplacesTheLastOne) {
    GlobalMemoryBlock block;
    EXPECT_EQ(nullptr, block.handle());
    auto* bytes = static_cast<unsigned char*>(block.allocateZeroed(16, 4));
    ASSERT_NE(nullptr, bytes);
    int zeros = 0;
    for (int i = 0; i < 64; ++i) zeros += bytes[i] == 0;
    EXPECT_EQ(64, zeros);
    EXPECT_EQ(64u, GlobalSize(block.handle()));

    ASSERT_NE(nullptr, block.allocate(10));
    EXPECT_EQ(10u, GlobalSize(block.handle()));
    // A size that overflows is refused, and the earlier block is gone.
    EXPECT_EQ(nullptr, block.allocateZeroed(SIZE_MAX / 2, 4));
    EXPECT_EQ(nullptr, block.handle());
    block.release();
    block.release();  // nothing held: nothing to free twice
}
