// Animation records written to and read from memory as keyword text.
#pragma once

#include <algorithm>
#include <string>

#include "core/command_enabler.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"

// The record's keyword lines (without its begin and end lines), one line
// each: the memory stream's extra line feeds are dropped.
inline std::string writtenLines(CommandEnabler& record, bool createMissing = false) {
    MemoryBlock out(0);
    MemCmdIO io(nullptr, createMissing);
    io.setOutput(&out, 0);
    record.writeCommands(io);
    std::string text(out.data(), static_cast<size_t>(io.outputOffset()));
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\n')) lines += text[i];
    return lines;
}

// Reads keyword lines into record until its "end" line; 0 or the first
// failing handler's result.
inline int readLines(CommandEnabler& record, const std::string& text, bool createMissing = false) {
    std::string input = text + "\n**EndOfStream**\n";
    MemoryBlock block(input.size());
    std::copy(input.begin(), input.end(), block.data());
    MemCmdIO io(&record, createMissing);
    io.setInput(&block, 0);
    int result = 0;
    while (io.depth() > 0 && result == 0) result = io.readNextCommand();
    return result == kStreamEnd ? 0 : result;
}

// Writes the record's lines and its end line, and reads them back into
// target.
inline int copyThroughText(CommandEnabler& source, CommandEnabler& target) {
    return readLines(target, writtenLines(source) + "end " + source.className() + "\n");
}
