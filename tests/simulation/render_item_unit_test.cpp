/*
 * Tests RenderItemUnit's keyword block. A full round trip must carry a raw binary chunk unchanged.
 * Unknown or oversized values must be handled on reading. Output file names must follow
 * buildOutputName's rules. A block that finishes reading must be handed to the unit's
 * RenderItemReceiver.
 */
#include "simulation/render_item_unit.h"

#include <gtest/gtest.h>

#include "test_support/memory_stream.h"

namespace {

TEST(RenderItemUnit, RoundTripsWithARawChunk) {
    RenderItemUnit r;
    EXPECT_EQ(kOutputPNG, r.outputType);  // no movie writer: pictures
    r.selected = true;
    r.renderStatus = kRendering;
    r.completedRenderStatus = kRenderedPartial;
    r.projectPath = "/projects/intro scene.qvp";
    r.outputPath = "/out/intro";
    r.outputType = kOutputTIF;
    // The chunk holds an embedded NUL, a 0xff byte, bare and doubled newlines and a CR, so it
    // survives only if written by length rather than as text lines. The sizeof − 1 drops the
    // literal's terminating NUL but keeps the embedded one.
    const char chunk[] = "cfg\n\0\x01\xff\n\nend\r\n";
    r.outputChunk.assign(chunk, chunk + sizeof chunk - 1);
    r.variableIndex = 4;
    std::string text = memoryBlockText(r);
    RenderItemUnit back(true);
    ASSERT_EQ(0, readMemoryBlock(text, back)) << commandMessage();
    EXPECT_EQ(r.outputChunk, back.outputChunk);
    EXPECT_STREQ("/projects/intro scene.qvp", back.projectPath.c_str());
    EXPECT_EQ(kOutputTIF, back.outputType);
    EXPECT_EQ(kRenderedPartial, back.completedRenderStatus);
    // Writing the read-back unit must reproduce the original text exactly.
    EXPECT_EQ(text, memoryBlockText(back));
}

TEST(RenderItemUnit, ReadingRules) {
    RenderItemUnit r;
    // "WMV" reads as MOV output, and "Finished" matches no status name. "OutputChunk 0" followed
    // by its blank line gives an empty chunk.
    ASSERT_EQ(0, readKeywordLines("RenderStatus RenderedError\nOutputType WMV\n"
                                  "CompletedRenderStatus Finished\nOutputChunk 0\n\n",
                                  r));
    EXPECT_EQ(kRenderedError, r.renderStatus);
    EXPECT_EQ(kNotRendered, r.completedRenderStatus);  // an unknown name
    EXPECT_EQ(kOutputMOV, r.outputType);
    EXPECT_TRUE(r.outputChunk.empty());

    // A chunk larger than the stream, and a path longer than 259 characters, are refused.
    RenderItemUnit big;
    // A declared size of 1000000000 exceeds the three bytes that follow, so the read fails and the
    // chunk stays empty.
    EXPECT_NE(0, readKeywordLines("OutputChunk 1000000000\n\nabc\n", big));
    EXPECT_TRUE(big.outputChunk.empty());
    RenderItemUnit path;
    // "/" plus 259 characters makes 260 and is refused, leaving the path empty. "/" plus 258 makes
    // 259, the longest accepted.
    EXPECT_NE(0, readKeywordLines("ProjectPath \"/" + std::string(259, 'p') + "\"\n", path));
    EXPECT_STREQ("", path.projectPath.c_str());
    EXPECT_EQ(0, readKeywordLines("ProjectPath \"/" + std::string(258, 'p') + "\"\n", path));
    EXPECT_EQ(259u, std::string(path.projectPath.c_str()).size());
}

TEST(RenderItemUnit, OutputNames) {
    struct Case {
        int kind;
        bool suffix;
        int frame;
        const char* text;
    };
    // Picture types append an underscore and the frame padded to four digits, with -1 shown as
    // 0000 and 12345 kept whole. Movie types ignore the frame. Without the suffix flag the
    // upper-case type name is returned, and the unknown kind 42 falls back to MOV.
    const Case cases[] = {
        {kOutputPNG, true, 7, "_0007.png"},
        {kOutputPNG, true, -1, "_0000.png"},
        {kOutputMOV, true, 12, ".mov"},
        {kOutputAVI, true, 3, ".avi"},
        {kOutputTIF, true, 12345, "_12345.tif"},
        {kOutputJPG, false, 7, "JPG"},
        {42, false, 0, "MOV"},
        {42, true, 5, ".mov"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, RenderItemUnit::buildOutputName(c.kind, c.suffix, c.frame)) << c.kind;
}

class Queue : public RenderItemReceiver {
public:
    // Records each unit handed over, so the test can check what arrived and how often.
    void receiveRenderItem(RenderItemUnit* item) override { received.push_back(item); }
    std::vector<RenderItemUnit*> received;
};

TEST(RenderItemUnit, FinishedBlocksGoToTheQueue) {
    Queue queue;
    RenderItemUnit r;
    r.setReceiver(&queue);
    // After the block is read, the receiver gets exactly one pointer: the unit itself, already
    // holding the value read.
    ASSERT_EQ(0, readKeywordLines("VariableIndex 3\n", r));
    ASSERT_EQ(1u, queue.received.size());
    EXPECT_EQ(&r, queue.received[0]);
    EXPECT_EQ(3, r.variableIndex);
}

}  // namespace
