/*
 * Checks that a VividPresetStyle writes its thumbnail as hex text or as raw bytes according to the
 * process-wide hex switch, that either output reads back into an empty preset, and that a begin or
 * end naming the wrong class fails the read without changing the preset's gradient. The helpers
 * build a preset with a two-stop gradient and a 10 x 6 thumbnail, serialize it through a MemCmdIO
 * into a memory block, and drive a command-by-command read over text.
 */
#include "document/preset_style.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "materials/shaders/gradient.h"
#include "materials/thumbnail.h"

namespace {

// Two stops at 0.0 and 1.0 and one changed channel at pixel (4, 3) give the readers something to
// restore; gradient and thumbnail are both handed over to the preset.
std::unique_ptr<VividPresetStyle> presetWithPicture(const char* name) {
    auto gradient = std::make_unique<Gradient>();
    gradient->addColorStop(ColorStop(0.0, 65535, 0, 0));
    gradient->addColorStop(ColorStop(1.0, 0, 0, 65535));
    auto preset = std::make_unique<VividPresetStyle>(name, std::move(gradient));
    auto picture = std::make_unique<Thumbnail>(10, 6);
    picture->pixelAddress(4, 3)[1] = 180;
    preset->setThumbnail(std::move(picture));
    return preset;
}

// The block starts at 16 bytes and offset 0; the string's length comes from the IO's output
// offset, so only written bytes are compared. A nonzero writeCommands result is recorded as a
// failure, but the text is still returned.
std::string written(VividPresetStyle& preset) {
    MemoryBlock block(16);
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    EXPECT_EQ(0, preset.writeCommands(io));
    return std::string(block.data(), static_cast<size_t>(io.outputOffset()));
}

// With the preset pushed as the current object, commands are read until the object stack empties,
// the stream ends (counted as success) or a status other than kStreamOk comes back and is
// returned; the 1000-round cap stops a read that never finishes.
int readInto(VividPresetStyle& preset, const std::string& text) {
    MemoryBlock block(text.size() + 1);
    std::memcpy(block.data(), text.data(), text.size());
    MemCmdIO io(nullptr);
    io.setInput(&block, 0);
    io.pushObject(&preset);
    for (int round = 0; round < 1000 && io.depth() > 0; ++round) {
        int status = io.readNextCommand();
        if (status == kStreamEnd) return 0;
        if (status != kStreamOk) return status;
    }
    return 0;
}

// The number on the line after keyword.
long countAfter(const std::string& text, const std::string& keyword) {
    // Parsing starts just past the keyword's newline, so "JPEGThumbnail\n1400\n" gives 1400; -1
    // when the keyword never appears followed by a newline.
    size_t at = text.find(keyword + "\n");
    if (at == std::string::npos) return -1;
    return std::stol(text.substr(at + keyword.size() + 1));
}

}  // namespace

TEST(VividPresetStyle, TheThumbnailTextSwitchWritesTwoHexDigitsAByte) {
    auto preset = presetWithPicture("Ramp");
    const long jpegBytes = static_cast<long>(preset->thumbnail()->encodeJpeg().size());
    ASSERT_GT(jpegBytes, 0);

    setHexThumbnails(true);
    const std::string hex = written(*preset);
    // The switch goes back off before the second write, so that write takes the binary form.
    setHexThumbnails(false);
    EXPECT_EQ(0u, hex.find(" Name \"Ramp\"\n ThumbnailSize 10 6\n JPEGThumbnail\n")) << hex;
    // Two hex digits per byte: a 700-byte JPEG gives a count of 1400.
    EXPECT_EQ(2 * jpegBytes, countAfter(hex, "JPEGThumbnail"));
    EXPECT_EQ(std::string::npos, hex.find("JPEGBinaryThumbnail"));

    const std::string binary = written(*preset);
    EXPECT_EQ(jpegBytes, countAfter(binary, "JPEGBinaryThumbnail"));

    // Either form reads back into an empty record of the same kind.
    for (const std::string* text : {&hex, &binary}) {
        SCOPED_TRACE(text == &hex ? "hex" : "binary");
        // The reader starts with an empty name and a gradient with no stops, so the name, the
        // thumbnail and both stops must all come from the text.
        VividPresetStyle back("", std::make_unique<Gradient>());
        ASSERT_EQ(0, readInto(back, *text));
        EXPECT_EQ("Ramp", back.name());
        ASSERT_NE(nullptr, back.thumbnail());
        EXPECT_EQ(10, back.thumbnail()->width());
        EXPECT_EQ(2, static_cast<Gradient*>(back.object())->colorStops.count);
    }
}

TEST(VividPresetStyle, ABeginOfAnotherClassFailsAndLeavesTheObject) {
    auto gradient = std::make_unique<Gradient>();
    gradient->addColorStop(ColorStop(0.25, 1000, 2000, 3000));
    VividPresetStyle preset("Kept", std::move(gradient));
    const std::string block =
        "begin ColorStop\nPosition 0.75\nend ColorStop\nbegin Gradient\nend Gradient\n";
    for (const char* name : {"ColorStop", "gradient", "VividPresetStyle"}) {
        SCOPED_TRACE(name);
        std::string text = "begin " + std::string(name) + "\n" + block;
        // Even a begin of the preset's own class fails here, and the held gradient keeps its
        // single 0.25 stop, so nothing of the 0.75 stop was added.
        EXPECT_EQ(kStreamError, readInto(preset, text));
        auto* held = static_cast<Gradient*>(preset.object());
        ASSERT_EQ(1, held->colorStops.count);
        EXPECT_DOUBLE_EQ(0.25, held->colorStops[0].position);
    }
    // A wrong class at "end" fails too.
    EXPECT_EQ(kStreamError, readInto(preset, "end VividStyle\n"));
}
