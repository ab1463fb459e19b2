/*
 * Tests for the keyword command stream. Objects write themselves as indented keyword lines through
 * a CommandIO back end and are read back by dispatching each keyword to a handler in the class's
 * static KeywordTable. "begin" pushes a new object onto the stream's stack, and "end" pops it. The
 * tests use four back ends: MemCmdIO for memory blocks, AFileIO for files read in chunks,
 * TerminalIO, and StringsIO for arrays of compiled C lines. They check byte-identical round trips,
 * token rules, number parsing, line numbers in error messages, skipping of unknown words, locale
 * independence and reporting of short writes. Error text is read back through commandMessage()
 * after a failing call.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/afile_io.h"
#include "core/command_enabler.h"
#include "core/mem_cmd_io.h"
#include "core/strings_io.h"
#include "core/terminal_io.h"
#include "test_support/name_lock.h"
#include "test_support/temp_folder.h"

namespace {

// A small tree of persistent classes that uses every kind of value the
// format has: a root holding leaves, one of them in an indexed slot.
class TestLeaf : public CommandEnabler {
public:
    // The name written after "begin" and "end"; it is also the name matched against the class name
    // in "end ClassName".
    const char* className() const override { return "TestLeaf"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    // Writes one line per field in the order the reader accepts. The stream adds indentation in
    // front of each line, as the round-trip tests show with "  real 1.500000".
    int writeCommands(CommandIO& io) override {
        io.writeFormatted("real %f\n", real);
        io.writeFormatted("short %g\n", shortReal);
        io.writeFormatted("count %d\n", count);
        io.writeFormatted("stamp %u\n", stamp);
        io.writeFormatted("big %lu\n", big);
        io.writeFormatted("vis \"%s\"\n", visible ? "on" : "off");
        io.writeFormatted("name \"%s\"\n", escapeQuotes(name.c_str()).c_str());
        io.writeFormatted("kind %s\n", kind.c_str());
        io.writeFormatted("position %g %g %g\n", position[0], position[1], position[2]);
        // The matrix line is built in pieces: the keyword, then " %g" for each of the 16 values,
        // then the line end.
        io.formatLine("matrix");
        for (double m : matrix) io.appendLine(" %g", m);
        io.appendLine("\n");
        io.writeFormatted("color %f %f %f %f\n", color[0], color[1], color[2], color[3]);
        // Hex data is written as a digit count (two per byte) on its own line, then the hex
        // digits. The section is left out entirely when `hex` is empty.
        if (!hex.empty()) {
            io.writeFormatted("hexData\n");
            io.writeFormatted("%d\n", static_cast<int>(hex.size()) * 2);
            io.formatHex(hex.data(), static_cast<int>(hex.size()));
            io.writeLine();
        }
        // Raw data is written as a byte count line followed by the bytes themselves, unescaped.
        // These bytes may hold NULs, quotes and line ends.
        if (!raw.empty()) {
            io.writeFormatted("rawData\n");
            io.writeFormatted("%d\n", static_cast<int>(raw.size()));
            io.writeBytes(raw.data(), static_cast<int>(raw.size()));
        }
        return 0;
    }

    double real = 0, shortReal = 0;
    int count = 0;
    unsigned stamp = 0;
    unsigned long big = 0;
    int visible = 0;
    std::string name, kind = "none";
    double position[3] = {0, 0, 0};
    double matrix[16] = {};
    float color[4] = {};
    std::string hex, raw;

private:
    int readReal(CommandIO& io) { return io.readDouble(&real); }
    int readShort(CommandIO& io) { return io.readDouble(&shortReal); }
    int readCount(CommandIO& io) { return io.readInt(&count); }
    int readStamp(CommandIO& io) { return io.readUnsigned(&stamp); }
    int readBig(CommandIO& io) { return io.readUnsignedLong(&big); }
    int readVis(CommandIO& io) { return io.readSwitch(&visible); }
    int readName(CommandIO& io) { return io.readToken(name); }
    int readKind(CommandIO& io) { return io.readToken(kind); }
    int readPosition(CommandIO& io) { return io.readVector3(position); }
    int readMatrix(CommandIO& io) { return io.readMatrix(matrix); }
    int readColor(CommandIO& io) { return io.readFloats(color, 4); }
    // The count must be even and non-negative, and the following token must have exactly that many
    // digits. `hex` is cleared only after both checks pass, so a failed read leaves the old value.
    int readHex(CommandIO& io) {
        int digits = 0;
        if (io.readInt(&digits) != 0 || digits < 0 || digits % 2 != 0) return -1;
        std::string text;
        if (io.readToken(text) != 0 || static_cast<int>(text.size()) != digits) return -1;
        hex.clear();
        for (int i = 0; i < digits; i += 2)
            hex += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return 0;
    }
    int readRaw(CommandIO& io) {
        int n = 0;
        // The count is checked against the bytes still available before any allocation, so a count
        // larger than the data, or a negative one, fails with -1.
        if (io.readInt(&n) != 0 || n < 0 || n > io.bytesLeft()) return -1;
        raw.assign(static_cast<size_t>(n), '\0');
        return io.readBytes(&raw[0], n);
    }
};

const KeywordTable& TestLeaf::keywords() {
    // Built once, on first use, as a function-local static. "begin" is refused because leaves hold
    // no nested blocks, and "end" closes the leaf's block.
    static const KeywordTable table({
        {"real", keywordHandler<TestLeaf, &TestLeaf::readReal>},
        {"short", keywordHandler<TestLeaf, &TestLeaf::readShort>},
        {"count", keywordHandler<TestLeaf, &TestLeaf::readCount>},
        {"stamp", keywordHandler<TestLeaf, &TestLeaf::readStamp>},
        {"big", keywordHandler<TestLeaf, &TestLeaf::readBig>},
        {"vis", keywordHandler<TestLeaf, &TestLeaf::readVis>},
        {"name", keywordHandler<TestLeaf, &TestLeaf::readName>},
        {"kind", keywordHandler<TestLeaf, &TestLeaf::readKind>},
        {"position", keywordHandler<TestLeaf, &TestLeaf::readPosition>},
        {"matrix", keywordHandler<TestLeaf, &TestLeaf::readMatrix>},
        {"color", keywordHandler<TestLeaf, &TestLeaf::readColor>},
        {"hexData", keywordHandler<TestLeaf, &TestLeaf::readHex>},
        {"rawData", keywordHandler<TestLeaf, &TestLeaf::readRaw>},
        {"begin", refuseBlockHandler},
        {"end", endBlockHandler},
    });
    return table;
}

// A TestLeaf under another class name. The root writes it as an indexed block with index 3.
class TestSlot : public TestLeaf {
public:
    const char* className() const override { return "TestSlot"; }
};

class TestRoot : public CommandEnabler {
public:
    const char* className() const override { return "TestRoot"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    // Writes the title, then each leaf as a nested block, then the slot as an indexed block when
    // one exists.
    int writeCommands(CommandIO& io) override {
        io.writeFormatted("title \"%s\"\n", escapeQuotes(title.c_str()).c_str());
        for (auto& leaf : leaves) leaf->writeBlock(io);
        if (slot) slot->writeIndexedBlock(io, 3);
        return 0;
    }

    std::string title;
    std::vector<std::unique_ptr<TestLeaf>> leaves;
    std::unique_ptr<TestSlot> slot;

private:
    int readTitle(CommandIO& io) { return io.readToken(title); }
    // Leaves are plain blocks; the slot is an indexed block with its index
    // after the class name.
    int readBegin(CommandIO& io) {
        std::string name;
        if (io.readToken(name) != 0) return -1;
        if (name == "TestLeaf") {
            leaves.push_back(std::make_unique<TestLeaf>());
            io.pushObject(leaves.back().get());
            return 0;
        }
        int index = 0;
        if (name != "TestSlot" || io.readInt(&index) != 0 || index != 3) return -1;
        slot = std::make_unique<TestSlot>();
        io.pushObject(slot.get());
        return 0;
    }
};

const KeywordTable& TestRoot::keywords() {
    static const KeywordTable table({
        {"title", keywordHandler<TestRoot, &TestRoot::readTitle>},
        {"begin", keywordHandler<TestRoot, &TestRoot::readBegin>},
    });
    return table;
}

// Each value that makes the format hard appears at least once. The title has escaped quotes and a
// trailing backslash. One name holds a line feed and a '#'. The kind has a '#' inside a plain
// token. The stamp is above INT_MAX. The hex bytes include 0x00 and 0xFF. The 17 raw bytes hold a
// NUL, quotes and CRLF. The slot has an empty name.
std::unique_ptr<TestRoot> makeTree() {
    auto root = std::make_unique<TestRoot>();
    root->title = "A \"quoted\" title with a back\\slash and a trailing one\\";
    for (int i = 0; i < 2; ++i) {
        auto leaf = std::make_unique<TestLeaf>();
        leaf->real = 1.5 + i;
        leaf->shortReal = 0.125;
        leaf->count = -42 + i;
        leaf->stamp = 4000000000u;
        leaf->big = 123456789ul;
        leaf->visible = i;
        leaf->name = i == 0 ? "plain" : "two\nlines and # not a comment";
        leaf->kind = "word#hash";
        leaf->position[0] = -1;
        leaf->position[1] = 2.5;
        leaf->position[2] = 1e-7;
        for (int m = 0; m < 16; ++m) leaf->matrix[m] = m * 0.25;
        leaf->color[0] = 0.25f;
        leaf->color[3] = 1;
        leaf->hex = std::string("\x00\x01\xfe\xff", 4);
        leaf->raw = std::string("raw\n\0bytes \"x\"\r\n", 17);
        root->leaves.push_back(std::move(leaf));
    }
    root->slot = std::make_unique<TestSlot>();
    root->slot->name = "";
    return root;
}

// Reads commands until one fails or the stream closes, and returns the last status. File input
// ends with 0 when it closes. Memory input ends with -3 at its end marker.
int readAll(CommandIO& io) {
    int status = 0;
    while (io.isOpen() && (status = io.readNextCommand()) == 0) {
    }
    return status;
}

// The memcpy is skipped for an empty text, so an empty block receives no copy at all.
MemoryBlock blockOf(const std::string& text) {
    MemoryBlock block;
    block.resize(text.size());
    if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
    return block;
}

std::string memText(const MemoryBlock& block) {
    return std::string(block.data(), block.size());
}

std::string writeToMemory(CommandEnabler& root) {
    // The block starts at 16 bytes, so writing the tree forces it to grow several times.
    MemoryBlock block(16);
    MemCmdIO io(&root);
    io.setOutput(&block, 0);
    root.writeCommands(io);
    // Appends the end-of-stream marker and a closing NUL, as the memory round trip expects.
    io.finishOutput();
    return memText(block);
}

std::string writeToFile(CommandEnabler& root, const std::string& path) {
    {
        AFileIO io(&root);
        EXPECT_EQ(0, io.openOutput(path.c_str()));
        root.writeCommands(io);
        EXPECT_FALSE(io.writeFailed());
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class KeywordStream : public ::testing::Test {
protected:
    TempFolder dir_;
};

TEST_F(KeywordStream, FileRoundTripIsByteIdentical) {
    auto tree = makeTree();
    std::string first = writeToFile(*tree, (dir_ / "a.txt"));
    // The output must show the indentation and the indexed-block form "begin TestSlot 3".
    EXPECT_NE(std::string::npos, first.find(" begin TestLeaf\n  real 1.500000\n"));
    EXPECT_NE(std::string::npos, first.find(" begin TestSlot 3\n"));

    TestRoot copy;
    AFileIO in(&copy);
    ASSERT_EQ(0, in.openInput((dir_ / "a.txt").c_str()));
    EXPECT_EQ(0, readAll(in)) << commandMessage();
    ASSERT_EQ(2u, copy.leaves.size());
    EXPECT_EQ(tree->title, copy.title);
    EXPECT_EQ("two\nlines and # not a comment", copy.leaves[1]->name);
    EXPECT_EQ(tree->leaves[1]->raw, copy.leaves[1]->raw);
    EXPECT_EQ(tree->leaves[0]->hex, copy.leaves[0]->hex);
    EXPECT_EQ(4000000000u, copy.leaves[0]->stamp);
    EXPECT_EQ(1, copy.leaves[1]->visible);
    ASSERT_TRUE(copy.slot);
    // Writing the read copy must give the first file's bytes exactly, so every value survives the
    // round trip unchanged.
    EXPECT_EQ(first, writeToFile(copy, (dir_ / "b.txt")));
}

TEST_F(KeywordStream, MemoryRoundTripIsByteIdentical) {
    auto tree = makeTree();
    std::string first = writeToMemory(*tree);
    // The bytes a file receives (raw payloads included), then the end
    // marker and the block's closing NUL.
    std::string file = writeToFile(*tree, (dir_ / "m.txt"));
    EXPECT_EQ(0u, first.find(" title "));
    // Memory output is the file's bytes, then " **EndOfStream**\n", then one NUL.
    EXPECT_EQ(file + " **EndOfStream**\n" + std::string(1, '\0'), first);

    MemoryBlock block = blockOf(first);
    TestRoot copy;
    MemCmdIO in(&copy);
    in.setInput(&block, 0);
    // Reading stops with -3 when the end marker is reached.
    EXPECT_EQ(-3, readAll(in)) << commandMessage();
    ASSERT_EQ(2u, copy.leaves.size());
    EXPECT_EQ(tree->leaves[1]->name, copy.leaves[1]->name);
    EXPECT_EQ(tree->leaves[1]->raw, copy.leaves[1]->raw);
    EXPECT_EQ(first, writeToMemory(copy));
}

TEST_F(KeywordStream, CrlfLineEndsReadLikeLf) {
    auto tree = makeTree();
    // Raw payloads are counted in bytes, and added carriage returns would change them.
    tree->leaves[1]->raw.clear();  // raw payloads are bytes, not lines
    tree->leaves[0]->raw.clear();
    // The two-line name is replaced, so no line end lies inside a quoted value.
    tree->leaves[1]->name = "one line";
    std::string text = writeToFile(*tree, (dir_ / "lf.txt"));
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    writeTestFile((dir_ / "crlf.txt"), crlf);
    TestRoot copy;
    AFileIO in(&copy);
    ASSERT_EQ(0, in.openInput((dir_ / "crlf.txt").c_str()));
    EXPECT_EQ(0, readAll(in)) << commandMessage();
    EXPECT_EQ(text, writeToFile(copy, (dir_ / "again.txt")));
}

TEST_F(KeywordStream, TokenStraddlingAChunkBoundaryReadsWhole) {
    for (int shift : {-3, -1, 0, 1, 5}) {
        SCOPED_TRACE(shift);
        // Padding of comments and blanks puts the quoted name and the
        // following plain token across the end of the first chunk.
        std::string text = "begin TestLeaf\n";
        // The header is 15 bytes and the comment line is `pad` bytes long. The quoted name
        // therefore starts at kChunkSize - 3 + shift, after "name ". With shift 0 its 21
        // characters cross the chunk end. The other shifts move the keyword, the quote and "kind
        // straddler" across that end as well.
        int pad = AFileIO::kChunkSize - static_cast<int>(text.size()) - 8 + shift;
        text += "# " + std::string(static_cast<size_t>(pad - 3), 'c') + "\n";
        text += "name \"across the boundary\" kind straddler\nend TestLeaf\n";
        writeTestFile((dir_ / "big.txt"), text);
        TestRoot root;
        AFileIO in(&root);
        ASSERT_EQ(0, in.openInput((dir_ / "big.txt").c_str()));
        EXPECT_EQ(0, readAll(in)) << commandMessage();
        ASSERT_EQ(1u, root.leaves.size());
        EXPECT_EQ("across the boundary", root.leaves[0]->name);
        EXPECT_EQ("straddler", root.leaves[0]->kind);
    }
}

// Number reads look at tokens in place where they lie inside the input
// window; every form must read as the general token scan reads it, in files
// (where numbers cross chunk ends) and in memory, with the same positions.
TEST_F(KeywordStream, NumbersReadTheSameInPlaceAndAcrossChunks) {
    struct Case {
        const char* text;
        int kind;  // 0 readDouble, 1 readInt, 2 readSwitch
        int status;
        double value;
    };
    // Every read takes one whole token, even when it fails or uses only a prefix. So after "12abc"
    // or "-.e5" the next case starts at the next token. "0x10" reads as hex. A quoted "3.5" reads
    // as a number. readInt fails on overflow. readSwitch takes "on", "off" or a number, and fails
    // on "onx".
    const Case cases[] = {
        {"1.5", 0, 0, 1.5},       {"-2.25e2", 0, 0, -225.0}, {"+7", 0, 0, 7.0},
        {"0x10", 0, 0, 16.0},     {"12abc", 0, 0, 12.0},     {"\"3.5\"", 0, 0, 3.5},
        {"-.e5", 0, -1, 0.0},     {"x", 0, -1, 0.0},         {"42", 1, 0, 42.0},
        {"-17", 1, 0, -17.0},     {"99999999999", 1, -1, 0}, {"on", 2, 0, 1.0},
        {"off", 2, 0, 0.0},       {"onx", 2, -1, 0.0},       {"-3", 2, 0, -3.0},
        {"# note\n8", 1, 0, 8.0},
    };
    std::string text;
    // Cases repeat until the text covers three chunks. The separators rotate between a line feed,
    // a space and "\t\r\n ", so numbers land at many offsets from the chunk ends.
    for (int i = 0; text.size() < 3 * static_cast<size_t>(AFileIO::kChunkSize); ++i) {
        const Case& c = cases[static_cast<size_t>(i) % (sizeof cases / sizeof cases[0])];
        text += c.text;
        text += i % 3 == 0 ? "\n" : i % 3 == 1 ? " " : "\t\r\n ";
    }
    writeTestFile((dir_ / "numbers.txt"), text);
    TestLeaf leaf;
    AFileIO file(&leaf);
    ASSERT_EQ(0, file.openInput((dir_ / "numbers.txt").c_str()));
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    MemCmdIO memory(&leaf);
    memory.setInput(&block, 0);
    // Both streams read the same sequence. After every case their byte positions must agree, so
    // reads that work in place and reads that cross chunk ends consume the same bytes.
    for (int i = 0; file.isOpen() && file.bytesLeft() > 0; ++i) {
        const Case& c = cases[static_cast<size_t>(i) % (sizeof cases / sizeof cases[0])];
        SCOPED_TRACE(std::to_string(i) + ": " + c.text);
        for (CommandIO* io : {static_cast<CommandIO*>(&file), static_cast<CommandIO*>(&memory)}) {
            double d = -1.0;
            int n = -1;
            int status = c.kind == 0   ? io->readDouble(&d)
                         : c.kind == 1 ? io->readInt(&n)
                                       : io->readSwitch(&n);
            ASSERT_EQ(c.status, status);
            if (status == 0) {
                EXPECT_EQ(c.value, c.kind == 0 ? d : n);
            }
        }
        ASSERT_EQ(file.bytePosition(), memory.bytePosition());
    }
}

// Keyword dispatch reads only frozen keyword tables: it runs while another
// thread holds the lock of the changeable name tables.
TEST(KeywordDispatch, TakesNoSharedLock) {
    TestLeaf leaf;
    std::string text = "count 12 kind dispatched";
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    // -9 marks a read that never ran, should the lambda not finish.
    int results[2] = {-9, -9};
    // The lambda runs while another thread holds the name-table lock. It returns true only when
    // both commands finish.
    EXPECT_TRUE(finishesWhileNameLockIsHeld([&] {
        MemCmdIO io(&leaf);
        io.setInput(&block, 0);
        results[0] = io.readNextCommand();
        results[1] = io.readNextCommand();
    }));
    EXPECT_EQ(0, results[0]);
    EXPECT_EQ(0, results[1]);
    EXPECT_EQ(12, leaf.count);
    EXPECT_EQ("dispatched", leaf.kind);
}

TEST(KeywordTokens, CommentsQuotesAndBlanks) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a b # comment c\nd", {"a", "b", "d"}},
        {"x#y #z\n", {"x#y"}},
        {"\t a \r\n\r\n  b  ", {"a", "b"}},
        {"\"say \\\"hi\\\"\" \"\"", {"say \"hi\"", ""}},
        {"\"a\\b\" \"c\\\\\"", {"a\\b", "c\\"}},
        {"\"one\"two", {"one", "two"}},
        {"\"# not a comment\"", {"# not a comment"}},
        {"plain\"quote", {"plain\"quote"}},
        // Bytes below '!' that are no blanks stay inside a token; so do
        // bytes above 127.
        {"abc\x01"
         "defghij klmnop\x0bqrstuvwx\tyz",
         {"abc\x01"
          "defghij",
          "klmnop\x0bqrstuvwx", "yz"}},
        {"\xc3\xa9t\xc3\xa9_long_token_of_many_bytes\n0123456789abcdefg h",
         {"\xc3\xa9t\xc3\xa9_long_token_of_many_bytes", "0123456789abcdefg", "h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryBlock block = blockOf(c.text);
        TestRoot root;
        MemCmdIO io(&root);
        io.setInput(&block, 0);
        std::vector<std::string> tokens;
        std::string token;
        while (io.readToken(token) == 0) tokens.push_back(token);
        EXPECT_EQ(c.tokens, tokens);
    }
}

TEST(KeywordTokens, LongTokensAreCutForFixedBuffers) {
    std::string text(300, 'k');
    MemoryBlock block = blockOf(text);
    TestRoot root;
    MemCmdIO io(&root);
    io.setInput(&block, 0);
    char buffer[256];
    // A 256-byte buffer receives the first 255 characters of the 300-character token, plus the
    // terminating NUL.
    ASSERT_EQ(0, io.readToken(buffer, sizeof buffer));
    EXPECT_EQ(std::string(255, 'k'), buffer);
}

TEST(EscapeQuotes, ReadsBackExactly) {
    const char* texts[] = {"",     "plain",   "a \"b\" c",     "ends\\", "ends\\\\",
                           "\\\"", "\\\\\"x", "C:\\dir\\file", "\""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each text is escaped, wrapped in quotes and tokenised, and must come back unchanged,
        // including texts that end in backslashes or consist of one quote.
        std::string line = "\"" + escapeQuotes(text) + "\"";
        MemoryBlock block = blockOf(line);
        TestRoot root;
        MemCmdIO io(&root);
        io.setInput(&block, 0);
        std::string token;
        ASSERT_EQ(0, io.readToken(token));
        EXPECT_EQ(text, token);
    }
    // Long texts are kept whole.
    std::string longText(300, 'q');
    longText[150] = '"';
    // One quote in 300 characters gains one backslash, giving 301. The output is not cut to a
    // fixed size.
    EXPECT_EQ(301u, escapeQuotes(longText.c_str()).size());
}

// Reads text through a memory stream with a TestLeaf on top of the stack.
int readLeafCommands(const std::string& text, TestLeaf& leaf) {
    MemoryBlock block = blockOf(text);
    TestRoot root;
    MemCmdIO io(&root);
    io.setInput(&block, 0);
    io.pushObject(&leaf);
    return io.readNextCommand();
}

TEST(KeywordDispatch, UnknownTokensAreSkippedUpToALimit) {
    std::string unknown;
    // Builds 99 unknown words, junk1 to junk99.
    for (int i = 1; i <= 99; ++i) unknown += "junk" + std::to_string(i) + " ";
    TestLeaf leaf;
    // Up to 99 unknown words are skipped with a warning that names the first one, and the command
    // after them still runs.
    EXPECT_EQ(0, readLeafCommands(unknown + "count 7", leaf));
    EXPECT_EQ(7, leaf.count);
    EXPECT_STREQ(
        "Warning: Recovering from scene data error for command <<junk1>> for class "
        "<<TestLeaf>> at byte 6, line 1.",
        commandMessage());

    // The 100th unknown word turns the warning into an error, so count 8 is never read and the
    // count stays 7.
    EXPECT_EQ(-1, readLeafCommands(unknown + "junk100 count 8", leaf));
    EXPECT_EQ(7, leaf.count);
    EXPECT_EQ(0, std::strncmp("Scene error: unknown command <<junk100>> for class <<TestLeaf>> at "
                              "byte ",
                              commandMessage(), 72))
        << commandMessage();
}

TEST(KeywordDispatch, ErrorsAndEndOfStream) {
    TestLeaf leaf;
    // A value that does not parse fails the command with -1.
    EXPECT_EQ(-1, readLeafCommands("count seven", leaf));
    EXPECT_EQ(0, std::strncmp("Error processing scene command <<count>> for class <<TestLeaf>>",
                              commandMessage(), 62))
        << commandMessage();

    // "end" with a class name other than the top object's fails.
    EXPECT_EQ(-1, readLeafCommands("end OtherClass", leaf));
    EXPECT_EQ(0, std::strncmp("Error processing scene command <<end>>", commandMessage(), 38));

    // The end marker gives -3 before the following command is read.
    EXPECT_EQ(-3, readLeafCommands("**EndOfStream** count 9", leaf));
    // Empty input returns 0.
    EXPECT_EQ(0, readLeafCommands("", leaf));
}

// Reads commands into a TestLeaf on top of the stream's stack until one
// fails; the stream's message then names where reading stopped.
std::string firstError(CommandIO& io) {
    TestLeaf leaf;
    io.pushObject(&leaf);
    while (io.isOpen()) {
        int status = io.readNextCommand();
        if (status != kStreamOk) break;
    }
    return commandMessage();
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(KeywordLines, ErrorsNameTheLineWhereReadingStopped) {
    // Line ends of both kinds, a quoted text across a line end and a comment
    // before the value that does not read, on line 5.
    const std::string text = "count 1\r\nname \"two\nlines\"\n# note\ncount seven\ncount 2\n";
    // Padding of 2,000 comment lines of 39 characters puts the bad line
    // (line 2,005) past the first read chunk of a file.
    std::string padding;
    for (int i = 0; i < 2000; ++i) padding += "# " + std::string(36, 'p') + "\n";
    ASSERT_GT(padding.size(), static_cast<size_t>(AFileIO::kChunkSize));
    struct Case {
        const char* label;
        std::string text;
        const char* expectedEnd;
    };
    // The same line must be reported from a memory block, a chunked file and a terminal stream.
    // This includes a CRLF line, a quoted value across a line end, a bad first line, and text with
    // no final line end.
    const Case cases[] = {
        {"short", text, ", line 5."},
        {"past one chunk", padding + text, ", line 2005."},
        {"bad first line", "count x\n", ", line 1."},
        {"no final line end", "count 1\ncount x", ", line 2."},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryBlock block = blockOf(c.text);
        TestRoot root;
        MemCmdIO memory(&root);
        memory.setInput(&block, 0);
        std::string message = firstError(memory);
        EXPECT_TRUE(endsWith(message, c.expectedEnd)) << message;
        EXPECT_NE(std::string::npos, message.find("<<count>>")) << message;

        writeTestFile(dir / "lines.txt", c.text);
        AFileIO file(&root);
        ASSERT_EQ(0, file.openInput((dir / "lines.txt").c_str()));
        message = firstError(file);
        EXPECT_TRUE(endsWith(message, c.expectedEnd)) << message;

        TerminalIO terminal(&root);
        ASSERT_EQ(0, terminal.openInput((dir / "lines.txt").c_str()));
        message = firstError(terminal);
        EXPECT_TRUE(endsWith(message, c.expectedEnd)) << message;
    }
}

TEST(KeywordLines, CompiledLinesAndUnknownWordsCountToo) {
    // Each compiled entry is one line.
    const char* lines[] = {"count 1", "name \"a\"", "count x", ""};
    TestRoot root;
    StringsIO compiled(&root);
    ASSERT_EQ(0, compiled.setInput(lines));
    std::string message = firstError(compiled);
    EXPECT_TRUE(endsWith(message, ", line 3.")) << message;

    // 100 words that are no keyword, the last on line 4.
    std::string unknown;
    for (int i = 1; i <= 100; ++i)
        unknown += "junk" + std::to_string(i) + (i % 33 == 0 ? "\n" : " ");
    MemoryBlock block = blockOf(unknown);
    MemCmdIO memory(&root);
    memory.setInput(&block, 0);
    message = firstError(memory);
    EXPECT_EQ(0u, message.find("Scene error: unknown command <<junk100>>")) << message;
    EXPECT_TRUE(endsWith(message, ", line 4.")) << message;
}

TEST(KeywordLines, PeekingAndPayloadsKeepTheCount) {
    // A line feed belongs to the line it ends: after a token and the line
    // feed taken with it, reading still stands on the token's line.
    MemoryBlock block = blockOf("title \"a\"\ntitle\n\"b\"\nrawData\n3\nA\nBcount x\n");
    TestRoot root;
    MemCmdIO io(&root);
    io.setInput(&block, 0);
    EXPECT_EQ(1, io.lineNumber());
    // The line feed after "a" is taken with the first command, yet the line number stays 1.
    ASSERT_EQ(0, io.readNextCommand());
    EXPECT_EQ(1, io.lineNumber());
    char token[16];
    ASSERT_EQ(0, io.peekToken(token, sizeof token));
    EXPECT_STREQ("title", token);
    EXPECT_EQ(1, io.lineNumber());  // a peek does not move
    ASSERT_EQ(0, io.readNextCommand());
    EXPECT_EQ("b", root.title);
    EXPECT_EQ(3, io.lineNumber());
    // The payload "A\nB" follows its count line; its own line feed counts
    // as the file shows it.
    TestLeaf leaf;
    io.pushObject(&leaf);
    ASSERT_EQ(0, io.readNextCommand());
    EXPECT_EQ("A\nB", leaf.raw);
    EXPECT_EQ(7, io.lineNumber());
    EXPECT_EQ(-1, io.readNextCommand());
    EXPECT_EQ(7, io.lineNumber());
    EXPECT_TRUE(endsWith(commandMessage(), ", line 7.")) << commandMessage();
}

TEST(KeywordDispatch, EmptyObjectStackIsReported) {
    std::string text = "end TestLeaf\nend TestRoot\ncount 1";
    MemoryBlock block = blockOf(text);
    TestLeaf leaf;
    // The constructor's object is the stack's first entry. "end TestLeaf" pops it, leaving depth
    // 0, so "end TestRoot" finds no object.
    MemCmdIO io(&leaf);
    io.setInput(&block, 0);
    EXPECT_EQ(0, io.readNextCommand());
    EXPECT_EQ(0, io.depth());
    EXPECT_EQ(-1, io.readNextCommand());
    EXPECT_STREQ("Error processing command stack while loading scene.", commandMessage());
}

class FailingWriter : public TestLeaf {
public:
    int writeCommands(CommandIO& io) override {
        io.writeFormatted("count 1\n");
        return -1;
    }
};

TEST(KeywordDispatch, BlockIsClosedEvenWhenWritingFails) {
    FailingWriter leaf;
    TestRoot root;
    MemoryBlock block;
    MemCmdIO io(&root);
    io.setOutput(&block, 0);
    // writeBlock writes "end" and pops even when writeCommands fails, and returns that failure.
    // The depth is back to the root's 1.
    EXPECT_EQ(-1, leaf.writeBlock(io));
    EXPECT_EQ(" begin TestLeaf\n  count 1\n end TestLeaf\n",
              std::string(block.data(), static_cast<size_t>(io.outputOffset())));
    EXPECT_EQ(1, io.depth());
}

// A second class adopts the idiom: its table extends its base's table.
class TestLeafPlus : public TestLeaf {
public:
    const char* className() const override { return "TestLeafPlus"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords() {
        // The extended table is built once, from the base table plus one entry. Lookups never add
        // entries.
        static const KeywordTable table(
            TestLeaf::keywords(),
            {
                {"extra", keywordHandler<TestLeafPlus, &TestLeafPlus::readExtra>},
            });
        return table;
    }
    int extra = 0;

private:
    int readExtra(CommandIO& io) { return io.readInt(&extra); }
};

TEST(KeywordRegistry, TablesAreBuiltOnceAndOnlyRead) {
    const KeywordTable& table = TestLeafPlus::keywords();
    int entries = table.count();
    EXPECT_EQ(TestLeaf::keywords().count() + 1, entries);
    // commandTable returns the same static table for every instance.
    EXPECT_EQ(&table, &TestLeafPlus().commandTable());

    TestLeafPlus leaf;
    // "nothing here" is two unknown words, skipped before "extra 5" runs.
    EXPECT_EQ(0, readLeafCommands("nothing here extra 5", leaf));
    EXPECT_EQ(0, readLeafCommands("count 3", leaf));
    EXPECT_EQ(5, leaf.extra);
    EXPECT_EQ(3, leaf.count);
    EXPECT_EQ(entries, table.count());
    // Lookup is exact and case-sensitive, so "Extra" is not found.
    EXPECT_EQ(nullptr, table.find("nothing"));
    EXPECT_EQ(nullptr, table.find("Extra"));
}

TEST(MemCmdIO, GrowsAndFinishes) {
    TestRoot root;
    MemoryBlock block(10);
    MemCmdIO io(&root);
    io.setOutput(&block, 0);
    // The line needs 27 bytes: indent, 25 x's and a line feed. A 10-byte block must grow, here to
    // 30 bytes.
    io.formatLine("%s\n", std::string(25, 'x').c_str());  // 1 + 25 + 1 bytes, one kept free
    io.writeLine();
    EXPECT_EQ(30u, block.size());
    io.finishOutput();
    // finishOutput leaves the block exactly one byte past the written data, for the closing NUL.
    EXPECT_EQ(static_cast<size_t>(io.outputOffset()) + 1, block.size());

    MemCmdIO in(&root);
    in.setInput(&block, 0);
    char a[64], b[64];
    // A peek returns the token without consuming it, so the read that follows gets the same text.
    EXPECT_EQ(0, in.peekToken(a, sizeof a));
    EXPECT_EQ(0, in.readToken(b, sizeof b));
    EXPECT_STREQ(a, b);
    // At the end marker, both peek and read give -3, and the stream closes.
    EXPECT_EQ(-3, in.peekToken(a, sizeof a));
    EXPECT_EQ(-3, in.readToken(b, sizeof b));
    EXPECT_FALSE(in.isOpen());
}

TEST(MemCmdIO, EmptyOutputBlockStillGrows) {
    TestRoot root;
    MemoryBlock block;
    MemCmdIO io(&root);
    io.setOutput(&block, 0);
    EXPECT_EQ(0, io.writeFormatted("keyword 1\n"));
    EXPECT_EQ(" keyword 1\n", std::string(block.data(), 11));
}

TEST(MemCmdIO, PayloadCountsAreCheckedAgainstTheData) {
    std::string text = " rawData\n 4\nabc";
    MemoryBlock block = blockOf(text);
    TestLeaf leaf;
    MemCmdIO io(&leaf);
    io.setInput(&block, 0);
    // The count 4 exceeds the 3 bytes left, so readRaw refuses the payload.
    EXPECT_EQ(-1, io.readNextCommand());

    MemCmdIO negative(&leaf);
    char buffer[4];
    negative.setInput(&block, 0);
    EXPECT_EQ(-1, negative.readBytes(buffer, -1));
}

TEST(StringsIO, ReadsCompiledLinesAndWritesCSource) {
    const char* nullFirst[] = {nullptr};
    TestRoot root;
    StringsIO io(&root);
    // A null first entry is rejected.
    EXPECT_EQ(-1, io.setInput(nullFirst));

    const char* emptyFirst[] = {"", "title \"never\""};
    EXPECT_EQ(0, io.setInput(emptyFirst));
    char token[64];
    // An empty first line means the input ends at once.
    EXPECT_EQ(-3, io.readToken(token, sizeof token));

    const char* lines[] = {" title \"Built \\\"in\\\"\"", " begin TestLeaf", "  count 3",
                           " end TestLeaf", ""};
    StringsIO in(&root);
    ASSERT_EQ(0, in.setInput(lines));
    while (in.isOpen() && in.readNextCommand() == 0) {
    }
    EXPECT_EQ("Built \"in\"", root.title);
    ASSERT_EQ(1u, root.leaves.size());
    EXPECT_EQ(3, root.leaves[0]->count);

    // toCStringLiteral escapes quotes and backslashes, writes a line feed as \n, and drops the
    // final line feed.
    EXPECT_EQ("name \\\"a\\\\b\\\"\\nrest", toCStringLiteral("name \"a\\b\"\nrest\n"));
}

TEST(AFileIO, RewindingToTheMarkPutsTheFileWhereTheStreamStopped) {
    // Keyword lines followed by bytes that the caller reads from the file
    // itself; the stream has read the whole small file ahead.
    TempFolder dir;
    std::string path = dir / "mixed.bin";
    // The stream reads ahead past the keyword lines into the trailing bytes. Rewinding must put
    // the file back just after the text the commands used, so the following "BIN" is read directly
    // from the file.
    writeTestFile(path, "title \"a\"\ntitle \"b\"\r\n\nBIN");
    for (bool markFirst : {true, false}) {
        SCOPED_TRACE(markFirst);
        AFile file(path.c_str());
        ASSERT_EQ(0, file.openRead());
        TestRoot root;
        AFileIO io(&root);
        ASSERT_EQ(0, io.useInput(&file));
        // Rewinding without a mark fails.
        EXPECT_EQ(-1, io.rewindToMark());  // no mark yet
        if (markFirst) {
            ASSERT_EQ(0, io.markInput());
        }
        ASSERT_EQ(0, io.readNextCommand());
        if (!markFirst) {
            ASSERT_EQ(0, io.markInput());
        }
        ASSERT_EQ(0, io.readNextCommand());
        EXPECT_EQ("b", root.title);
        ASSERT_EQ(0, io.rewindToMark());
        char bytes[4] = {};
        // After the second title's line end and the blank line, the file's next three bytes are
        // "BIN".
        EXPECT_EQ(3, file.read(bytes, 3));
        EXPECT_STREQ("BIN", bytes);
        EXPECT_EQ(-1, io.rewindToMark());  // the mark is used up
    }
}

TEST(StringsIO, ATextOfSeveralLinesSurvivesTheCompiledForm) {
    // The writer once cut the line at the text's first line feed, leaving
    // an unclosed quote in the C source.
    TempFolder dir;
    TestRoot root;
    root.title = "two\nlines\r";
    std::string path = dir / "lines.c";
    {
        StringsIO out(&root);
        ASSERT_EQ(0, out.openOutput(path.c_str()));
        root.writeCommands(out);
    }
    // Each command line becomes a C string literal followed by a comma. The embedded line feed and
    // carriage return are escaped, so the literal stays on one source line.
    EXPECT_EQ(" \"title \\\"two\\nlines\\r\\\"\",\n", readTestFile(path));
    // What the compiler makes of that literal reads back as the title.
    const char* compiled[] = {"title \"two\nlines\r\"", ""};
    TestRoot back;
    StringsIO in(&back);
    ASSERT_EQ(0, in.setInput(compiled));
    while (in.isOpen() && in.readNextCommand() == 0) {
    }
    EXPECT_EQ("two\nlines\r", back.title);
}

TEST_F(KeywordStream, NumbersIgnoreTheUsersLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale may return null, so "C" is used as the name to restore.
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        FAIL() << "the de_DE.UTF-8 locale is missing; tools/setup.sh installs it";
    TestLeaf leaf;
    leaf.real = 1.5;
    leaf.shortReal = 0.25;
    TestRoot root;
    MemoryBlock block;
    MemCmdIO io(&root);
    io.setOutput(&block, 0);
    leaf.writeCommands(io);
    std::string text(block.data(), static_cast<size_t>(io.outputOffset()));
    TestLeaf copy;
    int status = readLeafCommands(text, copy);
    // The locale is restored right after writing and reading, before any check runs.
    std::setlocale(LC_ALL, saved.c_str());
    // Under a decimal-comma locale, numbers are still written with a point and read back as 1.5.
    EXPECT_NE(std::string::npos, text.find(" real 1.500000\n"));
    EXPECT_NE(std::string::npos, text.find(" short 0.25\n"));
    EXPECT_EQ(0, status);
    EXPECT_EQ(1.5, copy.real);
}

// A file on a full disk: every write stores only part of its bytes.
class FullDiskFile : public AFile {
public:
    using AFile::AFile;
    // Stores half of each write, and nothing for a single byte, so every write comes up short.
    int write(const void*, int n) override { return n > 1 ? n / 2 : 0; }
};

TEST_F(KeywordStream, ShortWritesAreReported) {
    TestLeaf leaf;
    AFileIO io(&leaf);
    FullDiskFile full((dir_ / "full.txt").c_str());
    ASSERT_EQ(0, full.create());
    ASSERT_EQ(0, io.useOutput(&full));
    EXPECT_FALSE(io.writeFailed());
    // Unbuffered output reports a short write at once, with -1, and sets writeFailed.
    EXPECT_EQ(-1, io.writeFormatted("count 1\n"));
    EXPECT_TRUE(io.writeFailed());
    // openOutput fails with -1 when the folder does not exist.
    EXPECT_EQ(-1, io.openOutput((dir_ / "missing/folder/file").c_str()));
}

// Output written in blocks: a failure shows once the block is written, at
// the latest when the stream is asked or the output is closed.
TEST_F(KeywordStream, HeldBackOutputReportsItsFailure) {
    TestLeaf leaf;
    FullDiskFile full((dir_ / "full.txt").c_str());
    ASSERT_EQ(0, full.create());
    {
        AFileIO io(&leaf);
        // With buffered output the write itself returns 0. writeFailed still reports the failure,
        // which shows once the buffer is written.
        ASSERT_EQ(0, io.useOutput(&full, true));
        EXPECT_EQ(0, io.writeFormatted("count 1\n"));
        EXPECT_TRUE(io.writeFailed());
    }
    AFileIO io(&leaf);
    ASSERT_EQ(0, io.useOutput(&full, true));
    io.writeFormatted("count 1\n");
    // closeOutput writes the held data and returns -1 when that write comes up short.
    EXPECT_EQ(-1, io.closeOutput());

    // Lines past one block reach the file in order, whole.
    std::string path = dir_ / "blocks.txt";
    std::string expected;
    {
        AFileIO blocks(&leaf);
        ASSERT_EQ(0, blocks.openOutput(path.c_str()));
        // 20000 lines of varying length span many blocks. Each line gets a one-space indent, and
        // the file must match the lines in order.
        for (int i = 0; i < 20000; ++i) {
            blocks.writeFormatted("line %d %s\n", i, std::string(i % 13, 'x').c_str());
            expected += " line " + std::to_string(i) + " " + std::string(i % 13, 'x') + "\n";
        }
        EXPECT_EQ(0, blocks.closeOutput());
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(expected, text.str());
}

}  // namespace
