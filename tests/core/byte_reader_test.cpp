/*
 * Checks ByteReader over one shared ten-byte table. Big- and little-endian reads of each width
 * advance a single cursor, and a read that needs more bytes than remain returns zero, moves to the
 * end and leaves the reader failed.
 */
#include "core/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const std::uint8_t kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFE};

TEST(ByteReaderTest, ReadsBothByteOrders) {
    ByteReader big(kBytes, sizeof kBytes);
    EXPECT_EQ(big.u16(), 0x1234u);
    EXPECT_EQ(big.u32(), 0x56780000u);
    // After six bytes have been read, the last four are read big-endian as 0x803FFFFE, whose top
    // bit makes the signed value negative.
    EXPECT_EQ(big.s32(), static_cast<std::int32_t>(0x803FFFFEu));
    EXPECT_TRUE(big.ok());

    ByteReader little(kBytes, sizeof kBytes);
    EXPECT_EQ(little.u16LE(), 0x3412u);
    EXPECT_EQ(little.u16LE(), 0x7856u);
    EXPECT_EQ(little.f32LE(), 1.0f);
    // The bytes 0xFF, 0xFE read little-endian form 0xFEFF, which is -257 as a signed 16-bit value.
    EXPECT_EQ(little.s16LE(), -257);
    EXPECT_TRUE(little.atEnd());
    EXPECT_TRUE(little.ok());

    ByteReader at4(kBytes + 4, 4);
    EXPECT_EQ(at4.u32LE(), 0x3F800000u);
    ByteReader f(kBytes + 4, 4);
    EXPECT_EQ(f.s32LE(), 0x3F800000);
}

// A little-endian read past the end gives zero, moves to the end and fails the reader, like the
// big-endian ones.
TEST(ByteReaderTest, LittleEndianReadPastTheEndFails) {
    ByteReader r(kBytes, 3);
    EXPECT_EQ(r.u16LE(), 0x3412u);
    // Only one of the three bytes is left, so this two-byte read fails.
    EXPECT_EQ(r.u16LE(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.atEnd());
    ByteReader s(kBytes, 3);
    EXPECT_EQ(s.f32LE(), 0.0f);
    EXPECT_EQ(s.u32LE(), 0u);
    EXPECT_TRUE(s.failed());
}

}  // namespace
