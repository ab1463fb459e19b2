/*
 * Drives AviMovieWriter end to end: open with a target path, a period of 1000 and optionally a
 * size limit, add 24-bit frames built by TestFrame, close, then read the file back with readAvi
 * and probeAvi. While the writer is open, data goes to a file named as the target plus "@". The
 * target appears or changes only at close, and a writer destroyed without close removes the "@"
 * file and leaves the target as it was. addFrameWithOptions sets the rate and format once without
 * storing a frame, and a failed write latches so later calls return kAviErrError.
 */
#include "formats/avi_movie_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/avi_reading.h"
#include "test_support/temp_folder.h"

namespace {

// A bottom-up 24-bit frame of width x height whose bytes all hold shade
// (rows padded to four bytes), with its BITMAPINFOHEADER.
struct TestFrame {
    TestFrame(int width, int height, std::uint8_t shade) {
        // Rows round up to four bytes: width 5 gives 15 + 3 = 18, masked down to 16, and width 16
        // gives 48, so a 16 x 16 frame holds 768 bytes.
        const std::uint32_t stride = (width * 3 + 3) & ~3u;
        bits.assign(stride * height, shade);
        // Each byte becomes shade plus its index mod 7, so shade 10 gives 10, 11, ..., 16, 10, and
        // so on.
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::uint8_t(shade + i % 7);
        // Writes v little-endian into the four header bytes starting at at.
        auto put = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) header[at + i] = std::uint8_t(v >> (8 * i));
        };
        // biSize 40, width at 4, height at 8 and image size at 20; every other header byte stays
        // zero.
        put(0, 40);
        put(4, width);
        put(8, height);
        header[12] = 1;   // planes
        header[14] = 24;  // bits a pixel
        put(20, static_cast<std::uint32_t>(bits.size()));
    }
    AviFrame frame() const {
        return AviFrame{header.data(), header.size(), bits.data(), bits.size()};
    }
    // Forty zero bytes, set before the constructor body fills them in.
    std::vector<std::uint8_t> header = std::vector<std::uint8_t>(40, 0);
    std::vector<std::uint8_t> bits;
};

}  // namespace

TEST(AviMovieWriter, AMovieClosedWithoutFramesHoldsNoStream) {
    TempFolder folder;
    const std::string path = folder / "empty.avi";
    auto writer = AviMovieWriter::open(path.c_str(), 1000);
    ASSERT_NE(nullptr, writer);
    // The target does not exist until close.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(kAviOk, writer->close());
    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(0u, avi.streams);
    EXPECT_EQ(0u, avi.totalFrames);
    EXPECT_EQ("", avi.streamType);
    EXPECT_TRUE(avi.frames.empty());
    EXPECT_FALSE(std::filesystem::exists(path + "@"));
    EXPECT_EQ("0", probeAvi(path)["nb_streams"]);
}

TEST(AviMovieWriter, FramesAloneMakeAnUncompressedStreamAtOneFramePerPeriod) {
    TempFolder folder;
    const std::string path = folder / "alone.avi";
    // An odd width makes padded rows; an odd frame size a padded chunk.
    const TestFrame frames[] = {TestFrame(5, 3, 10), TestFrame(5, 3, 80), TestFrame(5, 3, 200)};
    auto writer = AviMovieWriter::open(path.c_str(), 1000);
    ASSERT_NE(nullptr, writer);
    for (const TestFrame& f : frames) ASSERT_EQ(kAviOk, writer->addFrame(f.frame()));
    EXPECT_EQ(3, writer->frameCount());
    ASSERT_EQ(kAviOk, writer->close());

    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(1u, avi.streams);
    EXPECT_EQ(3u, avi.totalFrames);
    // A period of 1000 gives scale 1000 and rate 1000, one frame a second, which is 1,000,000
    // microseconds per frame.
    EXPECT_EQ(1000000u, avi.microSecondsPerFrame);
    EXPECT_EQ("vids", avi.streamType);
    EXPECT_EQ(1000u, avi.scale);
    EXPECT_EQ(1000u, avi.rate);
    EXPECT_EQ(3u, avi.length);
    EXPECT_EQ(5u, avi.width);
    EXPECT_EQ(3u, avi.height);
    // The first frame's header becomes the stream format.
    EXPECT_EQ(frames[0].header, avi.format);
    ASSERT_EQ(3u, avi.frames.size());
    ASSERT_EQ(3u, avi.indexedFrames.size());
    for (int i = 0; i < 3; ++i) {
        // Both the movie chunks and the index must hold each frame's bits unchanged.
        EXPECT_EQ(frames[i].bits, avi.frames[i]) << i;
        EXPECT_EQ(frames[i].bits, avi.indexedFrames[i]) << i;
    }

    auto probe = probeAvi(path);
    EXPECT_EQ("video", probe["codec_type"]);
    EXPECT_EQ("rawvideo", probe["codec_name"]);
    EXPECT_EQ("bgr24", probe["pix_fmt"]);
    EXPECT_EQ("5", probe["width"]);
    EXPECT_EQ("3", probe["height"]);
    EXPECT_EQ("1/1", probe["r_frame_rate"]);
    EXPECT_EQ("3", probe["nb_read_frames"]);
}

TEST(AviMovieWriter, TheOptionsCallFixesTheRateOnce) {
    TempFolder folder;
    const std::string path = folder / "rate.avi";
    const TestFrame blank(8, 6, 0), other(4, 4, 0), picture(8, 6, 50);
    auto writer = AviMovieWriter::open(path.c_str(), 1000);
    // The options call stores no frame but sets rate 30000 over scale 1000, which is 30 frames a
    // second and 1,000,000 x 1000 / 30000 = 33333 microseconds. Its header becomes the format.
    ASSERT_EQ(kAviOk, writer->addFrameWithOptions(blank.frame(), 30000));
    EXPECT_EQ(0, writer->frameCount());
    // A second choice changes nothing and does not latch.
    EXPECT_EQ(kAviErrCompressor, writer->addFrameWithOptions(other.frame(), 5000));
    EXPECT_FALSE(writer->failed());
    // Frames matching the 8 x 6 format are accepted afterwards.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(kAviOk, writer->addFrame(picture.frame()));
    ASSERT_EQ(kAviOk, writer->close());

    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(30000u, avi.rate);
    EXPECT_EQ(1000u, avi.scale);
    EXPECT_EQ(33333u, avi.microSecondsPerFrame);
    EXPECT_EQ(blank.header, avi.format);
    auto probe = probeAvi(path);
    EXPECT_EQ("30/1", probe["r_frame_rate"]);
    EXPECT_EQ("4", probe["nb_read_frames"]);
    EXPECT_EQ("8", probe["width"]);
}

TEST(AviMovieWriter, AFrameWithoutAUsableHeaderIsRefusedWithoutLatching) {
    TempFolder folder;
    auto writer = AviMovieWriter::open((folder / "bad.avi").c_str(), 1000);
    TestFrame good(2, 2, 1);
    // Four bad frames: a 30-byte header, a biSize of 41 beyond the 40 bytes given, null bits, and
    // a default AviFrame.
    TestFrame shortHeader = good;
    shortHeader.header.resize(30);
    TestFrame longSize = good;
    longSize.header[0] = 41;  // biSize past the header handed over
    AviFrame noBits = good.frame();
    noBits.bits = nullptr;
    for (const AviFrame& bad : {shortHeader.frame(), longSize.frame(), noBits, AviFrame{}}) {
        EXPECT_EQ(kAviErrBadParam, writer->addFrame(bad));
        EXPECT_EQ(kAviErrBadParam, writer->addFrameWithOptions(bad, 1000));
    }
    // Refusals leave the writer usable.
    EXPECT_FALSE(writer->failed());
    EXPECT_EQ(kAviOk, writer->addFrame(good.frame()));
}

TEST(AviMovieWriter, AFramePastTheRiffSizesFailsAndLatches) {
    TempFolder folder;
    const std::string path = folder / "full.avi";
    const TestFrame f(16, 16, 9);  // 768 bytes of bits
    // Room for the headers and two frames with their index entries, not three.
    auto writer = AviMovieWriter::open(path.c_str(), 1000, 2200);
    ASSERT_EQ(kAviOk, writer->addFrame(f.frame()));
    ASSERT_EQ(kAviOk, writer->addFrame(f.frame()));
    // The third frame would pass the 2200-byte limit. The failure latches, so even a 1 x 1 frame
    // and the options call are refused.
    EXPECT_EQ(kAviErrError, writer->addFrame(f.frame()));
    EXPECT_TRUE(writer->failed());
    EXPECT_EQ(kAviErrError, writer->addFrame(TestFrame(1, 1, 0).frame()));
    EXPECT_EQ(kAviErrError, writer->addFrameWithOptions(f.frame(), 1000));
    // close still succeeds and writes a valid file holding the two frames that were taken.
    EXPECT_EQ(kAviOk, writer->close());
    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_LE(avi.riffSize, 2200u);
    EXPECT_EQ(2u, avi.totalFrames);
    EXPECT_EQ(2u, avi.frames.size());
}

TEST(AviMovieWriter, AMovieNeverClosedLeavesTheTargetAsItWas) {
    TempFolder folder;
    const std::string path = folder / "kept.avi";
    writeTestFile(path, "earlier movie");
    {
        // The writer is destroyed at the end of this block without close.
        auto writer = AviMovieWriter::open(path.c_str(), 1000);
        ASSERT_EQ(kAviOk, writer->addFrame(TestFrame(2, 2, 3).frame()));
        // Frames go to the "@" file while the old target stays in place.
        EXPECT_TRUE(std::filesystem::exists(path + "@"));
    }
    EXPECT_EQ("earlier movie", readTestFile(path));
    EXPECT_FALSE(std::filesystem::exists(path + "@"));
    // A path in a folder that does not exist makes open return nullptr.
    EXPECT_EQ(nullptr, AviMovieWriter::open((folder / "no/such/folder.avi").c_str(), 1000));
}
