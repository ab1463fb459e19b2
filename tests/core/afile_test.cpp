/*
 * Exercises AFile, a file wrapper that reads and writes big-endian integers, floats, bytes and
 * bools, reads text lines, and opens, marks, seeks and resets a single path. Each test makes files
 * under a TempFolder, fills or checks them with writeTestFile and readTestFile, and drives one
 * AFile through opening, reading or writing, and closing. The expectations pin down the return
 * codes: 0 for success, -1 for a failed read, open for reading or append, 1 for a failed create or
 * openReadWrite, and plain byte counts from read and write.
 */
#include "core/afile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/temp_folder.h"

namespace {

// Each unsigned char becomes one char of the string, so byte values above 0x7F can be listed and
// compared without narrowing.
std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

}  // namespace

TEST(AFile, WritesBigEndianValuesMostSignificantByteFirst) {
    TempFolder folder;
    std::string path = folder / "values.bin";
    AFile file(path.c_str());
    ASSERT_EQ(0, file.create());
    EXPECT_EQ(0, file.writeInt32BE(258));
    EXPECT_EQ(0, file.writeInt16BE(-2));
    EXPECT_EQ(0, file.writeFloatBE(1.0f));
    EXPECT_EQ(0, file.writeInt8(-1));
    EXPECT_EQ(0, file.writeBool(true));
    file.close();
    // 258 is 0x00000102, giving 00 00 01 02; -2 as a 16-bit two's complement value is FF FE; 1.0f
    // is the IEEE 754 pattern 3F 80 00 00; -1 as one byte is FF and true is written as 01.
    EXPECT_EQ(bytes({0x00, 0x00, 0x01, 0x02, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 0xFF, 0x01}),
              readTestFile(path));
}

TEST(AFile, ReadsBigEndianValues) {
    TempFolder folder;
    std::string path = folder / "values.bin";
    writeTestFile(path,
                  bytes({0xFF, 0xFE, 0x80, 0x00, 0x01, 0x02, 0xC0, 0x20, 0x00, 0x00, 0x05, 0x80}));
    AFile file(path.c_str());
    ASSERT_EQ(0, file.openRead());
    std::int16_t shortValue = 0;
    std::int32_t intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::int8_t byteValue = 0;
    EXPECT_EQ(0, file.readInt16BE(shortValue));
    EXPECT_EQ(-2, shortValue);
    EXPECT_EQ(0, file.readInt32BE(intValue));
    // The top bit of 80 00 01 02 is set, so the value read is negative; the cast builds the
    // expected signed value from the unsigned literal.
    EXPECT_EQ(static_cast<std::int32_t>(0x80000102u), intValue);
    EXPECT_EQ(0, file.readFloatBE(floatValue));
    EXPECT_EQ(-2.5f, floatValue);
    EXPECT_EQ(0, file.readBool(boolValue));
    EXPECT_TRUE(boolValue);  // any non-zero byte
    EXPECT_EQ(0, file.readInt8(byteValue));
    EXPECT_EQ(-128, byteValue);
}

TEST(AFile, ShortReadIsReportedAndLeavesTheValue) {
    TempFolder folder;
    std::string path = folder / "short.bin";
    writeTestFile(path, bytes({0x12, 0x34, 0x56}));
    AFile file(path.c_str());

    // Each openRead on the same object starts again at the first byte, so every part of this test
    // reads the same three bytes 12 34 56.
    ASSERT_EQ(0, file.openRead());
    std::int32_t intValue = 7;
    // Four bytes are asked for and only three exist, so the read fails and the target keeps its
    // old 7.
    EXPECT_EQ(-1, file.readInt32BE(intValue));
    EXPECT_EQ(7, intValue);

    ASSERT_EQ(0, file.openRead());
    float floatValue = 7;
    EXPECT_EQ(-1, file.readFloatBE(floatValue));
    EXPECT_EQ(7.0f, floatValue);

    ASSERT_EQ(0, file.openRead());
    std::int16_t shortValue = 7;
    EXPECT_EQ(0, file.readInt16BE(shortValue));
    EXPECT_EQ(0x1234, shortValue);
    EXPECT_EQ(-1, file.readInt16BE(shortValue));  // one byte left
    EXPECT_EQ(0x1234, shortValue);
    std::int8_t byteValue = 7;
    bool boolValue = true;
    // The failed two-byte read still used up the last byte 0x56, so nothing is left for this
    // one-byte read.
    EXPECT_EQ(-1, file.readInt8(byteValue));  // at the end
    EXPECT_EQ(7, byteValue);
    EXPECT_EQ(-1, file.readBool(boolValue));
    EXPECT_TRUE(boolValue);
}

TEST(AFile, WriteToAFileNotOpenIsReported) {
    AFile file("/nonexistent-folder/file.bin");
    EXPECT_EQ(-1, file.writeInt32BE(1));
    // write returns a count of bytes, so a file that was never opened reports 0 bytes written
    // rather than -1.
    EXPECT_EQ(0, file.write("abc", 3));
}

TEST(AFile, ReadLineSkipsLeadingBreaks) {
    TempFolder folder;
    std::string path = folder / "lines.txt";
    writeTestFile(path, "\r\n\r\nword\r\nsecond line\nlast");
    AFile file(path.c_str());
    ASSERT_EQ(0, file.openRead());
    char line[64];
    // Both leading CR LF pairs are skipped; n is 63 so the 64-byte buffer keeps room for the
    // terminator.
    EXPECT_EQ(4, file.readLine(line, 63));
    EXPECT_STREQ("word", line);
    EXPECT_EQ(6, file.readLine(line, 6));  // stops after n characters
    EXPECT_STREQ("second", line);
    // The rest of the interrupted line comes back as a line of its own, its leading space
    // included.
    EXPECT_EQ(5, file.readLine(line, 63));
    EXPECT_STREQ(" line", line);
    EXPECT_EQ(4, file.readLine(line, 63));
    EXPECT_STREQ("last", line);
    // At the end of the file the result is 0 and the buffer holds an empty string.
    EXPECT_EQ(0, file.readLine(line, 63));
    EXPECT_STREQ("", line);
}

TEST(AFile, ReadLineKeepBreakReadsAnEmptyLineAsOneBlank) {
    TempFolder folder;
    std::string path = folder / "lines.txt";
    writeTestFile(path, "first\n\nthird\r\n");
    AFile file(path.c_str());
    ASSERT_EQ(0, file.openRead());
    char line[64];
    EXPECT_EQ(5, file.readLineKeepBreak(line, 63));
    EXPECT_STREQ("first", line);
    // The empty line between two LFs comes back as a single blank of length 1, not as an empty
    // string.
    EXPECT_EQ(1, file.readLineKeepBreak(line, 63));
    EXPECT_STREQ(" ", line);
    EXPECT_EQ(5, file.readLineKeepBreak(line, 63));
    EXPECT_STREQ("third", line);
    // The LF of a CR LF pair reads as a line of its own.
    EXPECT_EQ(1, file.readLineKeepBreak(line, 63));
    EXPECT_STREQ(" ", line);
    EXPECT_EQ(0, file.readLineKeepBreak(line, 63));
}

TEST(AFile, OpenResults) {
    TempFolder folder;
    std::string existing = folder / "existing.txt";
    writeTestFile(existing, "old contents");
    std::string missing = folder / "missing.txt";
    std::string inMissingFolder = folder / "no-folder/file.txt";

    EXPECT_EQ(-1, AFile(missing.c_str()).openRead());
    EXPECT_EQ(-1, AFile(missing.c_str()).openAppend());
    EXPECT_EQ(-1, AFile(folder.path().c_str()).openRead());  // a folder is not a file
    EXPECT_EQ(-1, AFile(nullptr).openRead());
    // create and openReadWrite fail with 1.
    EXPECT_EQ(1, AFile(inMissingFolder.c_str()).create());
    EXPECT_EQ(1, AFile(inMissingFolder.c_str()).openReadWrite());
    EXPECT_EQ(1, AFile(folder.path().c_str()).create());

    AFile created(existing.c_str());
    EXPECT_EQ(0, created.create());
    EXPECT_EQ(0, created.size());  // emptied
    created.close();

    AFile readWrite(missing.c_str());
    // openReadWrite creates the missing file, unlike openRead and openAppend above.
    EXPECT_EQ(0, readWrite.openReadWrite());
    EXPECT_EQ(3, readWrite.write("abc", 3));
    readWrite.close();

    AFile appended(missing.c_str());
    EXPECT_EQ(0, appended.openAppend());
    // openAppend places the position at the current end, 3 bytes in, so the next write lands after
    // "abc".
    EXPECT_EQ(3, appended.tell());
    EXPECT_EQ(3, appended.write("def", 3));
    appended.close();
    EXPECT_EQ("abcdef", readTestFile(missing));
}

TEST(AFile, OpenIsExclusive) {
    TempFolder folder;
    std::string path = folder / "shared.txt";
    writeTestFile(path, "contents");
    AFile first(path.c_str());
    AFile second(path.c_str());
    ASSERT_EQ(0, first.openRead());
    // While first holds the file, a second AFile on the same path is refused for reading and for
    // creating.
    EXPECT_EQ(-1, second.openRead());
    EXPECT_EQ(1, second.create());
    EXPECT_EQ("contents", readTestFile(path));  // the refused create did not empty it
    first.close();
    // Once first is closed the same path opens again.
    EXPECT_EQ(0, second.openRead());
}

TEST(AFile, KeepsItsOwnCopyOfThePath) {
    TempFolder folder;
    std::string path = folder / "kept.txt";
    writeTestFile(path, "x");
    char buffer[kPathCapacity];
    std::strcpy(buffer, path.c_str());
    AFile file(buffer);
    std::strcpy(buffer, (folder / "other.txt").c_str());
    // The buffer was overwritten after construction, yet path() still returns the first path, so
    // AFile holds a copy of its own.
    EXPECT_STREQ(path.c_str(), file.path());
    EXPECT_EQ(0, file.openRead());
}

TEST(AFile, OverlongPathFailsInsteadOfNamingAnotherFile) {
    TempFolder folder;
    std::string prefix = folder.path() + "/";
    // Keeping the folder prefix short lets the next line count how many 'a' characters bring
    // cutPath to exactly kMaxPathLength characters.
    ASSERT_LT(prefix.size(), 200u);
    // The first kMaxPathLength characters of the long path name this file.
    std::string cutPath = prefix + std::string(kMaxPathLength - prefix.size(), 'a');
    std::string longPath = cutPath + "aaaaaaaaaa";
    writeTestFile(cutPath, "keep me");

    // Every open mode fails on the longer path instead of cutting it down to cutPath, and that
    // existing file keeps its contents.
    EXPECT_EQ(1, AFile(longPath.c_str()).create());
    EXPECT_EQ(-1, AFile(longPath.c_str()).openRead());
    EXPECT_EQ(-1, AFile(longPath.c_str()).openAppend());
    EXPECT_EQ(1, AFile(longPath.c_str()).openReadWrite());
    EXPECT_EQ("keep me", readTestFile(cutPath));
    EXPECT_EQ(0, AFile(cutPath.c_str()).openRead());  // the longest path that is allowed
}

TEST(AFile, MarkAndSeek) {
    TempFolder folder;
    std::string path = folder / "seek.bin";
    writeTestFile(path, "0123456789");
    AFile file(path.c_str());
    // size reports 0 and mark reports -1 while no file is open.
    EXPECT_EQ(0, file.size());  // not open
    EXPECT_EQ(-1, file.mark());
    ASSERT_EQ(0, file.openRead());
    EXPECT_EQ(10, file.size());
    char buffer[4] = {};
    EXPECT_EQ(3, file.read(buffer, 3));
    EXPECT_EQ(0, file.mark());
    // mark saved position 3, so seeking 4 past it lands at 7.
    EXPECT_EQ(0, file.seekFromMark(4));
    EXPECT_EQ(7, file.tell());
    EXPECT_EQ(3, file.read(buffer, 3));
    EXPECT_STREQ("789", buffer);
    EXPECT_EQ(0, file.read(buffer, 3));  // at the end
    // 3 - 4 would lie before the start of the file, so the seek fails.
    EXPECT_EQ(-1, file.seekFromMark(-4));
    EXPECT_EQ(0, file.reset());
    // reset clears the stored path as well as closing the file.
    EXPECT_STREQ("", file.path());
    EXPECT_FALSE(file.isOpen());
}
