// Keyword blocks written to and read from memory streams, the way undo snapshots and the
// clipboard carry them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "core/command_enabler.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "geometry/keyword_text.h"

// The object's "begin" ... "end" block as a memory stream holds it (with the end marker).
inline std::string memoryBlockText(CommandEnabler& object) {
    MemoryBlock block(16);
    MemCmdIO io(&object);
    io.setOutput(&block, 0);
    object.writeBlock(io);
    io.finishOutput();
    return std::string(block.data(), block.size());
}

// Reads a block written by memoryBlockText into target: 0, or the first error.
inline int readMemoryBlock(const std::string& text, CommandEnabler& target) {
    BlockReader reader(target);
    return reader.read(text);
}

// The text with the indentation of its lines removed.
inline std::string unindented(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == ' ') continue;
        lineStart = c == '\n';
        out += c;
    }
    return out;
}

// The lines an object writes into a memory stream, its whole block with
// wholeBlock (else only its own lines), without the stream's indentation;
// result takes what the writing answered.
inline std::string writtenLines(CommandEnabler& object, bool wholeBlock, int& result) {
    MemoryBlock out(0);
    MemCmdIO io(nullptr);
    io.setOutput(&out, 0);
    result = wholeBlock ? object.writeBlock(io) : object.writeCommands(io);
    return unindented(std::string(out.data(), static_cast<size_t>(io.outputOffset())));
}

// Reads keyword lines into target, which stays on top of the stream until
// its "end" line hands the stream back: 0, or the first error.
inline int readLinesToEnd(CommandEnabler& target, const std::string& text) {
    MemoryBlock input(text.size());
    std::copy(text.begin(), text.end(), input.data());
    MemCmdIO io(&target);
    io.setInput(&input, 0);
    int result = 0;
    while (io.isOpen() && io.depth() > 0 && result == 0) result = io.readNextCommand();
    return result == kStreamEnd ? 0 : result;
}

// Reads plain keyword lines (no begin/end) into target, as the lines of its block.
inline int readKeywordLines(const std::string& lines, CommandEnabler& target) {
    std::string text = "begin " + std::string(target.className()) + "\n" + lines + "end " +
                       target.className() + "\n";
    return readMemoryBlock(text, target);
}
