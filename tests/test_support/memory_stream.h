// Keyword blocks written to and read from memory streams, the way undo snapshots and the
// clipboard carry them.
#pragma once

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

// Reads plain keyword lines (no begin/end) into target, as the lines of its block.
inline int readKeywordLines(const std::string& lines, CommandEnabler& target) {
    std::string text = "begin " + std::string(target.className()) + "\n" + lines + "end " +
                       target.className() + "\n";
    return readMemoryBlock(text, target);
}
