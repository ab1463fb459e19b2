/*
 * Checks ByteStream's one-level pushback, clamped seeks and skips, reads that stop at the end,
 * word reading, long reads at scattered offsets and streams that failed to open, plus ByteBuffer's
 * growth. The parameterised fixture runs each TEST_P twice, once over a memory buffer and once
 * over a file holding the same bytes, so both backings must give the same results.
 */
#include "core/byte_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace {

// Every behaviour is checked on a memory stream and on a file stream over the same bytes.
class ByteStreamTest : public ::testing::TestWithParam<bool> {
protected:
    // The bytes are kept in a member so the pointer given to the memory stream refers to storage
    // that lasts as long as the fixture; the file form writes them to a fresh file in the
    // temporary folder.
    std::unique_ptr<ByteStream> open(const std::string& bytes) {
        bytes_ = bytes;
        if (!GetParam()) return std::make_unique<ByteStream>(bytes_.data(), bytes_.size());
        std::string path = folder_ / "stream.bin";
        writeTestFile(path, bytes_);
        return std::make_unique<ByteStream>(path.c_str());
    }

private:
    TempFolder folder_;
    std::string bytes_;
};

}  // namespace

TEST_P(ByteStreamTest, UngetIsDeliveredFirst) {
    auto stream = open("abcdef");
    ASSERT_TRUE(stream->isValid());
    EXPECT_EQ('a', stream->readByte());
    EXPECT_EQ('b', stream->readByte());
    EXPECT_EQ(2, stream->tell());
    // Pushing back after two reads moves tell from 2 back to 1, and the next read returns the
    // pushed byte before c and d.
    stream->unget('X');
    EXPECT_EQ(1, stream->tell());
    // The buffer is zero-filled and one byte longer than the read, so STREQ finds a terminator.
    char out[4] = {};
    EXPECT_EQ(3, stream->read(out, 3));
    EXPECT_STREQ("Xcd", out);
    stream->unget('Y');
    stream->unget('Z');  // one level: replaces Y
    EXPECT_EQ('Z', stream->readByte());
    EXPECT_EQ('e', stream->readByte());
}

TEST_P(ByteStreamTest, SeekClampsAndDropsThePushedBackByte) {
    auto stream = open("0123456789");
    // The seek drops the pushed-back X, so the next byte is 0. Offsets below 0 clamp to 0, and
    // offsets past the end clamp to the length, 10.
    stream->unget('X');
    stream->seek(-5);
    EXPECT_EQ(0, stream->tell());
    EXPECT_EQ('0', stream->readByte());
    stream->seek(25);
    EXPECT_EQ(10, stream->tell());
    EXPECT_FALSE(stream->hasMore());
    stream->seek(7);
    EXPECT_EQ('7', stream->readByte());
    stream->skip(1);
    EXPECT_EQ('9', stream->readByte());
}

TEST_P(ByteStreamTest, ReadsStopAtTheEnd) {
    auto stream = open("0123456789");
    stream->seek(6);
    char out[10] = {};
    // From offset 6 only four of the ten requested bytes remain; once at the end, read returns 0
    // and readByte returns 0.
    EXPECT_EQ(4, stream->read(out, 10));
    EXPECT_EQ("6789", std::string(out, 4));
    EXPECT_FALSE(stream->hasMore());
    EXPECT_EQ(0, stream->read(out, 10));
    EXPECT_EQ(0, stream->readByte());
    stream->skip(5);
    EXPECT_EQ(10, stream->tell());
    // A pushed-back byte at the end is still delivered.
    stream->unget('!');
    EXPECT_TRUE(stream->hasMore());
    EXPECT_EQ(1, stream->read(out, 10));
    EXPECT_EQ('!', out[0]);
    // Skips clamp too: skipping 5 from 8 stops at 10.
    stream->seek(8);
    stream->skip(5);
    EXPECT_EQ(10, stream->tell());
}

TEST_P(ByteStreamTest, ReadWordSkipsBlanksAndNulBytes) {
    // The explicit length keeps the embedded NUL bytes, which the word reads skip like blanks.
    auto stream = open(std::string(" \t\0\n\0 word next\0last", 21));
    // One extra byte holds the terminator after a word of the maximum length.
    char word[ByteStream::kMaxWordLength + 1];
    EXPECT_EQ(0, stream->readWord(word));
    EXPECT_STREQ("word", word);
    EXPECT_EQ(10, stream->tell());  // the following blank is pushed back
    EXPECT_EQ(' ', stream->readByte());
    std::string text;
    stream->readWordInto(text);
    EXPECT_EQ("next", text);
    stream->readWordInto(text);
    EXPECT_EQ("last", text);
    stream->readWordInto(text);
    EXPECT_EQ("", text);
}

TEST_P(ByteStreamTest, OverlongWordKeepsItsStartAndSkipsTheRest) {
    // For a 300-byte run, the word keeps its first kMaxWordLength bytes and the rest of the run is
    // consumed, so the next word is "after".
    auto stream = open(std::string(300, 'w') + " after");
    std::string word;
    stream->readWordInto(word);
    EXPECT_EQ(std::string(ByteStream::kMaxWordLength, 'w'), word);
    stream->readWordInto(word);
    EXPECT_EQ("after", word);
}

TEST_P(ByteStreamTest, LargeStreamMatchesItsBytes) {
    std::string bytes(10000, '\0');
    // Adding the offset divided by 256 means the 256-byte blocks are not repeats of one another,
    // so a read from the wrong block shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
    auto stream = open(bytes);
    std::vector<char> out(5000);
    // Reads that cross chunk edges, a seek back into earlier data and one far ahead.
    struct Step {
        std::int64_t seekTo;
        int n;
    };
    // Reading 4095 bytes from 0 and then 2 from 4095 crosses offset 4096. Seeking to 9000 asks for
    // 5000 bytes, but only 1000 remain.
    const Step steps[] = {{0, 4095}, {4095, 2}, {100, 5000}, {9000, 5000}, {4096, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.seekTo);
        stream->seek(step.seekTo);
        // A read returns the request cut to the bytes left after the seek; for example, 10000 -
        // 9000 = 1000.
        int expected = std::min<int>(step.n, static_cast<int>(bytes.size() - step.seekTo));
        ASSERT_EQ(expected, stream->read(out.data(), step.n));
        EXPECT_EQ(bytes.substr(step.seekTo, expected), std::string(out.data(), expected));
        EXPECT_EQ(step.seekTo + expected, stream->tell());
    }
}

// The two instances are named Memory and File after the parameter.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ByteStreamTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(ByteStream, FailedStreamsReadNothing) {
    TempFolder folder;
    // The last path component alone is kMaxPathLength characters long, so the whole path is over
    // the limit.
    std::string overlong = folder.path() + "/" + std::string(kMaxPathLength, 'n');
    std::vector<std::unique_ptr<ByteStream>> streams;
    // Five streams that fail to open: a null path, a missing file, an overlong path, a null buffer
    // with a size, and a negative size.
    streams.push_back(std::make_unique<ByteStream>(nullptr));
    streams.push_back(std::make_unique<ByteStream>((folder / "missing").c_str()));
    streams.push_back(std::make_unique<ByteStream>(overlong.c_str()));
    streams.push_back(std::make_unique<ByteStream>(nullptr, 10));
    streams.push_back(std::make_unique<ByteStream>("abc", -1));
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i);
        ByteStream& stream = *streams[i];
        EXPECT_FALSE(stream.isValid());
        EXPECT_FALSE(stream.hasMore());
        EXPECT_EQ(0, stream.tell());
        char out[4];
        EXPECT_EQ(0, stream.read(out, 4));
        EXPECT_EQ(0, stream.readByte());
        // Seek, skip and the word read still run on a failed stream, and the word comes back
        // empty.
        stream.seek(3);
        stream.skip(2);
        std::string word = "x";
        stream.readWordInto(word);
        EXPECT_EQ("", word);
    }
}

TEST(ByteStream, FilePathIsNormalised) {
    TempFolder folder;
    writeTestFile(folder / "font.ttf", "data");
    // The name is joined with a backslash; the stream's path comes back in the folder's own form,
    // and the file still opens.
    std::string path = folder.path() + "\\font.ttf";
    ByteStream stream(path.c_str());
    EXPECT_STREQ((folder / "font.ttf").c_str(), stream.path().c_str());
    EXPECT_EQ('d', stream.readByte());
}

TEST(ByteBuffer, AllocateEnsureAndFree) {
    ByteBuffer buffer;
    EXPECT_EQ(nullptr, buffer.data());
    buffer.ensure(4);
    ASSERT_NE(nullptr, buffer.data());
    std::memcpy(buffer.data(), "abcd", 4);
    buffer.ensure(2);  // large enough already
    EXPECT_EQ(4, buffer.size());
    // Growing to 100 keeps the first four bytes, as the memcmp below checks.
    buffer.ensure(100);
    EXPECT_EQ(100, buffer.size());
    EXPECT_EQ(0, std::memcmp(buffer.data(), "abcd", 4));
    // allocate sets the size outright, here down to 8; free returns to a null pointer and size 0.
    buffer.allocate(8);
    EXPECT_EQ(8, buffer.size());
    buffer.free();
    EXPECT_EQ(nullptr, buffer.data());
    EXPECT_EQ(0, buffer.size());
}
